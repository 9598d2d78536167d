// Autorelease pools of natively run threads; see the header.
#include "vm/threads/thread-autorelease.h"

#include "eglib/glib.h"
#include "metadata/class/class-methods-slots.h"
#include "metadata/class/class-services.h"
#include "utils/diagnostics/vorn-error-services.h"
#include "vm/objects/object-layout.h"
#include "vm/objects/runtime-invoke.h"
#include "vm/threads/threads.h"

// Looked up once per method; a lookup error is fatal, an invocation error is discarded.
static void invoke_pool_method(const char *name, VornMethod **cached)
{
    VornError error;
    error_init(&error);
    // The acquire load pairs with the release store below, so a thread that sees the pointer also
    // sees the method data written before it was published. Two threads that both find null each
    // do the lookup.
    VornMethod *method = __atomic_load_n(cached, __ATOMIC_ACQUIRE);
    if (!method) {
        method = vorn_class_get_method_from_name_checked(vorn_defaults.autoreleasepool_class, name, 0, 0, &error);
        if (!is_ok(&error) || !method)
            vorn_assertion_message(__FILE__, __LINE__, "is_ok (error)");
        __atomic_store_n(cached, method, __ATOMIC_RELEASE);
    }
    vorn_runtime_invoke_checked(method, nullptr, nullptr, &error);
    vorn_error_cleanup(&error);
}

void vorn_thread_init_from_native(void)
{
    static VornMethod *create;
    if (!vorn_defaults.autoreleasepool_class)
        return;
    invoke_pool_method("CreateAutoreleasePool", &create);
    vorn_thread_internal_current()->flags |= VORN_THREAD_FLAG_APPLE_AUTORELEASE_POOL;
}

void vorn_thread_cleanup_from_native(void)
{
    static VornMethod *drain;
    VornThreadInternal *thread = vorn_thread_internal_current();
    // Tested before the class: a thread whose init found no class has no flag and leaves here, so
    // a missing class is fatal just for a thread that has a pool to drain.
    if (!(thread->flags & VORN_THREAD_FLAG_APPLE_AUTORELEASE_POOL))
        return;
    if (!vorn_defaults.autoreleasepool_class)
        vorn_assertion_message(__FILE__, __LINE__, "vorn_defaults.autoreleasepool_class != NULL");
    invoke_pool_method("DrainAutoreleasePool", &drain);
    // Cleared after the drain, so a second cleanup on this thread returns at the flag test instead
    // of draining twice.
    thread->flags &= ~VORN_THREAD_FLAG_APPLE_AUTORELEASE_POOL;
}
