// The exception-instance callbacks of the error records: the error layer sits below the
// collector and the runtime core, so a record holds its exception object only through this
// table, which the runtime core registers when it starts.
#include "vm/exceptions/error-callbacks.h"

#include "utils/diagnostics/vorn-error-services.h"
#include "vm/objects/object-layout.h"

namespace {

VornGCHandle strong_handle(VornObject *obj) { return vorn_gchandle_new_internal(obj, false); }

// Read from the object's header here, so that registering the table links nothing of the
// object model beyond it.
VornClass *class_of(VornObject *obj) { return obj->vtable->klass; }

}  // namespace

void vorn_runtime_install_error_callbacks(void)
{
    static const VornErrorExceptionCallbacks callbacks = {
        strong_handle,
        vorn_gchandle_free_internal,
        vorn_gchandle_get_target_internal,
        class_of,
    };
    vorn_error_install_exception_callbacks(&callbacks);
}
