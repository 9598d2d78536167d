// The core library's block copy and fill methods, which the JIT calls for copies and clears it
// does not expand inline: each looked up once, published with release order.
#include "jit/front/jit-method-to-ir-vtypes.h"

#include <atomic>

#include "eglib/glib.h"
#include "metadata/class/class-internals.h"
#include "metadata/class/class-methods-slots.h"
#include "metadata/class/class-services.h"

// The helper's class and name are fixed facts of the core library: a missing one is fatal.
static VornMethod *get_method_nofail(VornClass *klass, const char *name, int param_count)
{
    VornMethod *method = vorn_class_get_method_from_name(klass, name, param_count);
    if (!method)
        vorneg_g_error_noreturn("Could not lookup method %s in %s", name, m_class_get_name(klass));
    return method;
}

VornMethod *mini_get_memcpy_method(void)
{
    static std::atomic<VornMethod *> memcpy_method{nullptr};
    VornMethod *method = memcpy_method.load(std::memory_order_acquire);
    if (!method) {
        method = get_method_nofail(vorn_defaults.string_class, "memcpy", 3);
        memcpy_method.store(method, std::memory_order_release);
    }
    return method;
}

VornMethod *mini_get_memset_method(void)
{
    static std::atomic<VornMethod *> memset_method{nullptr};
    VornMethod *method = memset_method.load(std::memory_order_acquire);
    if (!method) {
        method = get_method_nofail(vorn_defaults.string_class, "memset", 3);
        memset_method.store(method, std::memory_order_release);
    }
    return method;
}

VornMethod *mini_get_bzero_method(void)
{
    static std::atomic<VornMethod *> bzero_method{nullptr};
    VornMethod *method = bzero_method.load(std::memory_order_acquire);
    if (!method) {
        method = get_method_nofail(vorn_defaults.string_class, "bzero_aligned_1", 2);
        bzero_method.store(method, std::memory_order_release);
    }
    return method;
}
