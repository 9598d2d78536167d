// Shutdown, exit code and entry assembly. Shutdown begins by one compare-and-swap, so racing
// callers agree on a single winner; the managed process-exit event runs only for it, and
// exceptions it throws are ignored.
#include "vm/domain/runtime-shutdown.h"

#include "eglib/glib.h"
#include "metadata/class/class-lookup.h"
#include "metadata/class/class-methods-slots.h"
#include "metadata/class/class-services.h"
#include "metadata/image/metadata-services.h"
#include "vm/domain/root-domain.h"
#include "vm/types/class-init.h"
#include "vm/objects/runtime-invoke.h"
#include "vm/threads/thread-internals.h"
#include "vm/threads/threads.h"
#include "vm/objects/object-services.h"

namespace {

// Runs the end-of-process sequence over a handful of process-wide variables. The caller that wins
// the start of shutdown looks up the managed event method, invokes it, and only then raises the
// runtime's and the thread layer's flags, so handlers run before this code has raised either. The
// exit code, entry assembly and quit hook are independent of that sequence and can be used before
// or after it.
VornDomainFunc quit_function;
int32_t shutdown_begun;
int32_t shutting_down;
int32_t exit_code;
VornAssembly *entry_assembly;
VornMethod *procexit_method;

VornMethod *process_exit_method(void)
{
    // The lookup result is kept, so later calls skip the class and method search. A failed lookup
    // or a missing method ends in an assertion message, not in a null return.
    if (procexit_method)
        return procexit_method;
    VornClass *app_context = vorn_class_load_from_name(vorn_get_corlib(), "System", "AppContext");
    VornError error;
    error_init(&error);
    VornMethod *method = vorn_class_get_method_from_name_checked(app_context, "OnProcessExit", 0, 0, &error);
    if (!is_ok(&error))
        vorneg_assertion_message("* Assertion at %s:%d, condition `is_ok (error)' not met, function:%s, %s\n", __FILE__,
                                 __LINE__, "vorn_runtime_fire_process_exit_event", vorn_error_get_message(&error));
    if (!method)
        vorn_assertion_message(__FILE__, __LINE__, "procexit_method");
    __atomic_store_n(&procexit_method, method, __ATOMIC_RELEASE);
    return method;
}

void fire_process_exit_event(void)
{
    VornMethod *method = process_exit_method();
    VornObject *exc = nullptr;
    VornError error;
    error_init(&error);
    // An exception thrown by a handler lands in exc, which is deliberately left unread; error
    // holds invocation failures and must still be cleaned up.
    vorn_runtime_try_invoke(method, nullptr, nullptr, &exc, &error);
    vorn_error_cleanup(&error);
}

}  // namespace

void vorn_install_runtime_cleanup(VornDomainFunc func) { quit_function = func; }

void vorn_runtime_quit_internal(void)
{
    if (quit_function)
        quit_function(vorn_get_root_domain(), nullptr);
}

bool vorn_runtime_try_shutdown(void)
{
    // The flag goes from 0 to 1 once and is never reset, so a second call returns false too. A
    // loser returns at once, without waiting for the winner's event to finish.
    int32_t expected = 0;
    if (!__atomic_compare_exchange_n(&shutdown_begun, &expected, 1, false, __ATOMIC_ACQ_REL, __ATOMIC_ACQUIRE))
        return false;
    fire_process_exit_event();
    __atomic_store_n(&shutting_down, 1, __ATOMIC_RELEASE);
    vorn_threads_set_shutting_down();
    return true;
}

// Relaxed order is enough because the value stands alone: reading it promises nothing about other
// memory.
int32_t vorn_environment_exitcode_get(void) { return __atomic_load_n(&exit_code, __ATOMIC_RELAXED); }
void vorn_environment_exitcode_set(int32_t value) { __atomic_store_n(&exit_code, value, __ATOMIC_RELAXED); }

VornAssembly *vorn_runtime_get_entry_assembly(void) { return entry_assembly; }

void vorn_runtime_ensure_entry_assembly(VornAssembly *assembly)
{
    // The first assembly wins: after A is stored, a call with B leaves A in place.
    if (assembly && !vorn_runtime_get_no_exec() && !entry_assembly)
        entry_assembly = assembly;
}

// Shutdown raises the thread layer's flag in the same step as the runtime's own.
bool vorn_runtime_is_shutting_down(void) { return vorn_threads_is_shutting_down(); }
