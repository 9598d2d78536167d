// Helper-call wrappers (see icall-wrappers.h). An entry's `wrapper` is written once after a full
// fence (or by the compile driver under its locks) and `trampoline` once under the loader lock;
// readers take both without a lock. Trampolines and compilation are reached through the runtime
// core's callbacks, which start-up fills, so code generation links this file alone.
#include "engine/helpers/icall-wrappers.h"

#include <cstring>

#include "eglib/glib.h"
#include "icall/registry/jit-icall-reg.h"
#include "marshal/wrappers/native-wrappers.h"
#include "metadata/class/loader.h"
#include "utils/diagnostics/vorn-error.h"
#include "vm/domain/runtime-callback-calls.h"

namespace {

void *load_word(void *const *word) { return __atomic_load_n(word, __ATOMIC_ACQUIRE); }

void *compiled_wrapper(VornJitICallInfo *callinfo)
{
    VornError error;
    error_init(&error);
    void *code = vorn_compile_method_checked(vorn_icall_get_wrapper_method(callinfo), &error);
    g_assertf(is_ok(&error), "%s", "is_ok (error)");
    __atomic_thread_fence(__ATOMIC_SEQ_CST);
    __atomic_store_n(&callinfo->wrapper, code, __ATOMIC_RELEASE);
    return code;
}

void *wrapper_trampoline(VornJitICallInfo *callinfo)
{
    if (void *tramp = load_word(&callinfo->trampoline))
        return tramp;
    VornError error;
    error_init(&error);
    void *code = vorn_runtime_callback_create_jit_trampoline(vorn_icall_get_wrapper_method(callinfo), &error);
    g_assert(is_ok(&error));
    void *tramp = vorn_create_ftnptr(code);
    vorn_loader_lock();
    if (!callinfo->trampoline)
        __atomic_store_n(&callinfo->trampoline, tramp, __ATOMIC_RELEASE);
    vorn_loader_unlock();
    return callinfo->trampoline;
}

} // namespace

VornMethod *vorn_icall_get_wrapper_method(VornJitICallInfo *callinfo)
{
    // Entries are named after their functions; the name keeps this file off the registry's table.
    bool check_exceptions = !callinfo->name || strcmp(callinfo->name, "vorn_thread_interruption_checkpoint") != 0;
    return vorn_marshal_get_icall_wrapper(callinfo, check_exceptions);
}

void *vorn_icall_get_wrapper_full(VornJitICallInfo *callinfo, bool do_compile)
{
    if (void *wrapper = load_word(&callinfo->wrapper))
        return wrapper;
    if (do_compile)
        return compiled_wrapper(callinfo);
    return wrapper_trampoline(callinfo);
}

void *vorn_icall_get_wrapper(VornJitICallInfo *callinfo) { return vorn_icall_get_wrapper_full(callinfo, false); }
