// Constrained calls of code shared over value types (see jit-helpers.h). The call record says
// how the call was resolved for the instantiation; an unresolved one is resolved here from the
// receiver's class and made through the runtime's invoke. Receivers, classes and parameter
// counts come from managed code and metadata: a null receiver raises NullReferenceException, a
// method the class cannot answer raises MissingMethodException, and a call with more parameters
// than the argument block holds raises NotSupportedException, never an abort.
#include "engine/helpers/jit-helpers.h"

#include <cstring>

#include "engine/generic-sharing/generic-sharing-values.h"
#include "marshal/wrappers/native-wrappers.h"
#include "metadata/image/metadata-flags.h"
#include "marshal/wrappers/wrapper-types.h"
#include "metadata/attrs/custom-attrs-services.h"
#include "metadata/class/class-internals.h"
#include "metadata/class/class-methods-slots.h"
#include "metadata/class/class-services.h"
#include "metadata/relations/vtable-setup.h"
#include "metadata/types/inflate.h"
#include "metadata/types/method-signature.h"
#include "metadata/class/method-sig-body.h"
#include "utils/diagnostics/vorn-error.h"
#include "vm/exceptions/exception.h"
#include "vm/objects/object.h"
#include "vm/objects/runtime-invoke.h"
#include "vm/threads/threads.h"

namespace {

// The argument block compiled code passes holds at most this many parameters.
constexpr uint32_t MAX_CONSTRAINED_PARAMS = 16;
constexpr size_t OBJECT_HEADER_SIZE = sizeof(VornObject);

VornObject *raise(VornError *error)
{
    vorn_error_set_pending_exception(error);
    return nullptr;
}

VornObject *raise_null_reference()
{
    vorn_set_pending_exception(vorn_get_exception_null_reference());
    return nullptr;
}

bool is_base_of_value_types(VornClass *klass)
{
    return klass == vorn_defaults.object_class || klass == vorn_defaults.enum_class ||
           klass == m_class_get_parent(vorn_defaults.enum_class);
}

bool is_static(VornMethod *m) { return (m->flags & METHOD_ATTRIBUTE_STATIC) != 0; }

// The override of cmethod in klass's vtable, inflated as cmethod is; null with error set.
VornMethod *vtable_target(VornClass *klass, VornMethod *cmethod, VornError *error)
{
    vorn_class_setup_vtable(klass);
    int slot = vorn_method_get_vtable_slot(cmethod);
    if (slot >= 0 && m_class_is_interface(cmethod->klass)) {
        bool variance = false;
        int offset = vorn_class_interface_offset_with_variance(klass, cmethod->klass, &variance);
        slot = offset < 0 ? -1 : slot + offset;
    }
    VornMethod *m = klass->vtable && slot >= 0 && slot < klass->vtable_size ? klass->vtable[slot] : nullptr;
    if (!m) {
        vorn_error_set_generic_error(error, "System", "MissingMethodException", "Method %s not found", cmethod->name);
        return nullptr;
    }
    if (cmethod->is_inflated && m->is_generic)
        m = vorn_class_inflate_generic_method_checked(m, vorn_method_get_context(cmethod), error);
    return m;
}

struct Resolved {
    VornMethod *method;
    void *receiver;
};

// Resolves a call the record left unresolved; false with an exception pending.
bool resolve(void *mp, VornMethod *cmethod, VornClass *klass, Resolved *out, VornError *error)
{
    bool from_interface = false;
    VornObject *obj = nullptr;
    if ((m_class_is_interface(klass) || !m_class_is_valuetype(klass)) && !is_static(cmethod)) {
        obj = mp ? *static_cast<VornObject **>(mp) : nullptr;
        if (!obj)
            return raise_null_reference(), false;
        from_interface = m_class_is_interface(klass);
        klass = vorn_object_get_class(obj);
    }
    VornMethodSignature *sig = vorn_method_signature(cmethod);
    out->method = sig && sig->pinvoke ? vorn_marshal_get_native_wrapper(cmethod, true, false)
                                      : vtable_target(klass, cmethod, error);
    if (!out->method)
        return raise(error), false;
    if (is_static(cmethod) || is_static(out->method)) {
        out->receiver = nullptr;
    } else if (m_class_is_valuetype(klass) && is_base_of_value_types(out->method->klass)) {
        out->receiver = obj ? obj : vorn_value_box_checked(klass, mp, error);
        if (!out->receiver)
            return raise(error), false;
    } else if (m_class_is_valuetype(klass)) {
        out->receiver = from_interface ? static_cast<uint8_t *>(static_cast<void *>(obj)) + OBJECT_HEADER_SIZE : mp;
    } else {
        out->receiver = obj;
    }
    return true;
}

} // namespace

VornObject *vorn_gsharedvt_constrained_call(void *mp, VornMethod *cmethod, VornClass *klass,
                                            VornGSharedVtConstrainedCallInfo *info, uint8_t *deref_args,
                                            void **args)
{
    VornError error;
    error_init(&error);
    VornMethodSignature *sig = vorn_method_signature(cmethod);
    uint32_t count = sig ? sig->param_count : 0;
    if (count >= MAX_CONSTRAINED_PARAMS) {
        vorn_error_set_not_supported(&error, "A constrained call in shared code with %u parameters (at most %u)",
                                     count, MAX_CONSTRAINED_PARAMS - 1);
        return raise(&error);
    }
    Resolved target = {nullptr, nullptr};
    if (info->call_type == VORN_CONSTRAINED_CALL_VTYPE_OWN) {
        target = {info->method, mp};
    } else if (info->call_type == VORN_CONSTRAINED_CALL_SEALED_REF) {
        target.method = info->method;
        if (!is_static(cmethod)) {
            target.receiver = mp ? *static_cast<VornObject **>(mp) : nullptr;
            if (!target.receiver)
                return raise_null_reference();
        }
    } else if (!cmethod->is_inflated && !cmethod->is_generic && strcmp(cmethod->name, "GetType") == 0) {
        VornObject *type = vorn_type_get_object_checked(m_class_get_byval_arg(klass), &error);
        return type ? type : raise(&error);
    } else if (!resolve(mp, cmethod, klass, &target, &error)) {
        return nullptr;
    }
    if (!target.method)
        return nullptr;
    // The receiver first for a native wrapper, which takes it as a parameter.
    void *params[MAX_CONSTRAINED_PARAMS + 1];
    uint32_t first = 0;
    if (target.method->wrapper_type == VORN_WRAPPER_MANAGED_TO_NATIVE)
        params[first++] = target.receiver;
    for (uint32_t i = 0; i < count; ++i) {
        void *arg = args[i];
        // A box type of 2 (a reference) was passed as the address of its variable.
        if (deref_args && (deref_args[i] == 2 || deref_args[i] > 3))
            arg = *static_cast<void **>(arg);
        params[first + i] = arg;
    }
    void *receiver = first ? nullptr : target.receiver;
    VornObject *res = vorn_runtime_invoke_checked(target.method, receiver, params, &error);
    return is_ok(&error) ? res : raise(&error);
}

void *vorn_gsharedvt_constrained_call_fast(void *mp, VornGSharedVtConstrainedCallInfo *info, void **receiver_out)
{
    switch (info->call_type) {
    case VORN_CONSTRAINED_CALL_VTYPE_OWN:
        *receiver_out = mp;
        return info->code;
    case VORN_CONSTRAINED_CALL_SEALED_REF:
        *receiver_out = *static_cast<void **>(mp);
        return info->code;
    case VORN_CONSTRAINED_CALL_VTYPE_BOXED: {
        VornError error;
        error_init(&error);
        VornObject *boxed = vorn_value_box_checked(info->klass, mp, &error);
        if (!boxed)
            return raise(&error);
        *receiver_out = boxed;
        return info->code;
    }
    default:
        return nullptr;
    }
}
