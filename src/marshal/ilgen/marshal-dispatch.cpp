// The per-parameter dispatch of the wrapper bodies: one phase of one parameter goes to the
// marshalling IL component when the calling assembly uses runtime marshalling; otherwise only
// scalar values cross, and a parameter that needs more turns into a throw at its first phase
// while its other phases keep the scalar step, so that the body stays consistent.
#include "eglib/goutput.h"
#include "marshal/ilgen/marshal-ilgen.h"
#include "marshal/bodies/marshal-lightweight.h"
#include "marshal/core/marshal-services.h"
#include "marshal/ilgen/native-layout.h"
#include "metadata/class/class-internals.h"
#include "metadata/class/class-members-query.h"
#include "metadata/image/metadata-flags.h"
#include "metadata/types/type-equality.h"
#include "metadata/hooks/component-interfaces.h"
#include "metadata/types/element-type-facts.h"

namespace {

constexpr const char *kByRefDisabled =
    "Cannot marshal managed references when the runtime marshalling system is disabled.";
constexpr const char *kAutoLayout = "Structures marked with [StructLayout(LayoutKind.Auto)] cannot be marshaled.";
constexpr const char *kManagedDisabled =
    "Cannot marshal managed types when the runtime marshalling system is disabled.";

bool has_own_layout(VornType *t)
{
    switch (t->type) {
    case VORN_TYPE_VALUETYPE:
    case VORN_TYPE_CLASS:
        return true;
    case VORN_TYPE_GENERICINST:
        return !t->byref;
    default:
        return false;
    }
}

// A value type that crosses as it is: no managed references; enumerations as their base type.
const char *value_type_message(VornClass *klass)
{
    if (m_class_is_enumtype(klass))
        return nullptr;
    if (klass->has_references)
        return kManagedDisabled;
    if ((vorn_class_get_flags(klass) & TYPE_ATTRIBUTE_LAYOUT_MASK) == 0)
        return kAutoLayout;
    return nullptr;
}

// What a parameter of the type cannot do without runtime marshalling, or null when it is scalar.
const char *disabled_message(VornType *t)
{
    if (t->byref)
        return kByRefDisabled;
    if (t->type == VORN_TYPE_VOID || vorn_element_is_primitive(t->type) || vorn_element_is_pointer(t->type))
        return nullptr;
    switch (t->type) {
    case VORN_TYPE_VALUETYPE:
        return value_type_message(t->data.klass);
    case VORN_TYPE_GENERICINST:
        if (vorn_type_generic_inst_is_valuetype(t))
            return value_type_message(vorn_class_from_vorn_type(t));
        return kManagedDisabled;
    default:
        return kManagedDisabled;
    }
}

}  // namespace

int vorn_emit_marshal(VornEmitMarshalContext *m, int argnum, VornType *t, VornMarshalSpec *spec, int conv_arg,
                      VornType **conv_arg_type, MarshalAction action)
{
    if (has_own_layout(t))
        vorn_marshal_load_type_info(vorn_class_from_vorn_type(t));
    VornMarshalLightweightCallbacks *lightweight = vorn_marshal_get_lightweight_callbacks();
    if (m->runtime_marshalling_enabled) {
        auto *component = reinterpret_cast<VornComponentMarshalIlgen *>(vorn_component_marshal_ilgen_init());
        return component->emit_marshal_ilgen(m, argnum, t, spec, conv_arg, reinterpret_cast<void **>(conv_arg_type),
                                             action, lightweight);
    }
    const char *msg = disabled_message(t);
    if (msg && (action == MARSHAL_ACTION_CONV_IN || action == MARSHAL_ACTION_CONV_RESULT)) {
        lightweight->emit_marshal_directive_exception(m, argnum, msg);
        return conv_arg;
    }
    return lightweight->emit_marshal_scalar(m, argnum, t, spec, conv_arg, conv_arg_type, action);
}
