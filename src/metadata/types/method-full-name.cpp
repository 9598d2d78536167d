// The method full name of error messages and stack traces: the IL-format name without return
// type, built inside a GC-unsafe region because the signature may be loaded on the way.
#include "metadata/types/method-full-name.h"

#include "metadata/types/method-desc.h"
#include "utils/threads/vorn-threads-coop.h"

char *vorn_method_full_name(VornMethod *method, bool signature)
{
    VORN_STACKDATA(stackdata);
    void *cookie = vorn_threads_enter_gc_unsafe_region_internal(&stackdata);
    char *name = vorn_method_get_name_full(method, signature, false, VORN_TYPE_NAME_FORMAT_IL);
    vorn_threads_exit_gc_unsafe_region_internal(cookie, &stackdata);
    return name;
}
