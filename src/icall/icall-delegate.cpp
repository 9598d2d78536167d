// Internal calls of System.Delegate (see the header). The class comes from a managed object, so
// a class outside MulticastDelegate is an execution-engine error, never an assertion.
#include "icall/icall-delegate.h"

#include "icall/icall-wrappers.h"
#include "metadata/class-internals.h"
#include "vm/handle-stack.h"
#include "vm/object-layout.h"
#include "vm/object.h"

// The runtime core's delegate initialisation (the engine's callback). Weak: binaries on the
// runtime core's stand-in link this file through the internal-call table without calling it.
__attribute__((weak)) void vorn_runtime_callback_init_delegate(VornObject **delegate, VornObject **target, void *addr,
                                                               VornMethod *method, VornError *error);

namespace {

bool is_multicast(VornClass *klass)
{
    for (VornClass *k = klass; k; k = k->parent)
        if (k == vorn_defaults.multicastdelegate_class)
            return true;
    return false;
}

}  // namespace

VornObject **ves_icall_System_Delegate_AllocDelegateLike_internal(VornObject **delegate, VornError *error)
{
    if (!delegate || !*delegate) {
        vorn_error_set_argument_null(error, "d", "%s", "");
        return nullptr;
    }
    VornClass *klass = (*delegate)->vtable->klass;
    if (!vorn_defaults.multicastdelegate_class || !is_multicast(klass)) {
        vorn_error_set_generic_error(error, "System", "ExecutionEngineException", "%s",
                                     "The delegate's class does not derive from MulticastDelegate.");
        return nullptr;
    }
    VornObject *obj = vorn_object_new_checked(klass, error);
    if (!obj)
        return nullptr;
    VornObject **res = vorn_handle_new(obj, nullptr);
    vorn_runtime_callback_init_delegate(res, nullptr, nullptr, nullptr, error);
    return is_ok(error) ? res : nullptr;
}

VornObject *ves_icall_System_Delegate_AllocDelegateLike_internal_raw(VornObject **delegate)
{
    return VornIcallRaw<ves_icall_System_Delegate_AllocDelegateLike_internal>::call(delegate);
}
