// The marshalling IL component: its interface table and the dispatch of a (type, marshal spec)
// pair to the emitter of its kind. Every runtime service reaches the emitters through the one
// installed IlgenCallbacksToVorn table, stored once at start-up before any wrapper is built.
#include "marshal/ilgen/marshal-ilgen.h"

#include "eglib/goutput.h"
#include "marshal/ilgen/marshal-conv.h"
#include "marshal/ilgen/marshal-ilgen-emitters.h"
#include "marshal/bodies/marshal-lightweight.h"
#include "marshal/core/marshal-services.h"
#include "metadata/class/class-internals.h"
#include "metadata/types/marshal-descriptor.h"
#include "metadata/types/type-equality.h"
#include "metadata/hooks/component-interfaces.h"
#include "metadata/types/element-type-facts.h"

namespace {

// Null until ilgen_install_callbacks_vorn runs. The two class tests below read it directly, while
// marshal_ilgen_callbacks asserts that it is set, so installation must come before the first call
// of emit_marshal_ilgen.
IlgenCallbacksToVorn *installed_callbacks;

bool marshal_ilgen_available(void) { return true; }
void ilgen_init_internal(void) {}
void ilgen_install_callbacks_vorn(IlgenCallbacksToVorn *callbacks) { installed_callbacks = callbacks; }

// Adapter for the component table, whose signature carries the context, type and callbacks as void
// pointers. The casts check nothing, so the caller must pass objects of exactly these types.
int emit_marshal_ilgen_entry(void *m, int argnum, void *t, VornMarshalSpec *spec, int conv_arg, void **conv_arg_type,
                             int action, void *lightweight_cb)
{
    return emit_marshal_ilgen(static_cast<VornEmitMarshalContext *>(m), argnum, static_cast<VornType *>(t), spec,
                              conv_arg, reinterpret_cast<VornType **>(conv_arg_type), action,
                              static_cast<VornMarshalLightweightCallbacks *>(lightweight_cb));
}

// The initialisers follow the member order of VornComponentMarshalIlgen. The runtime is given only
// the address of the component member, so the table needs static lifetime.
VornComponentMarshalIlgen component_table = {
    {VORN_COMPONENT_ITF_VERSION, marshal_ilgen_available},
    ilgen_init_internal,
    emit_marshal_ilgen_entry,
    ilgen_install_callbacks_vorn,
};

// Compares class identity, so no subclass test is made. Reads t->data.klass and must therefore be
// called only for a type whose data holds a class. When the class cannot be found the answer is
// false and the type is treated as an ordinary value type.
bool is_handleref(VornType *t)
{
    VornClass *handleref = installed_callbacks->class_try_get_handleref_class();
    return handleref && t->data.klass == handleref;
}

// The subclass test is made with check_interfaces false, so only the parent chain counts. A
// missing safe handle class gives false, and the parameter then goes to the object emitter.
bool is_safehandle(VornType *t)
{
    VornClass *sh = installed_callbacks->class_try_get_safehandle_class();
    return sh && installed_callbacks->class_is_subclass_of_internal(t->data.klass, sh, false);
}

}  // namespace

IlgenCallbacksToVorn *marshal_ilgen_callbacks(void)
{
    g_assert(installed_callbacks);
    return installed_callbacks;
}

VornComponent *vorn_component_marshal_ilgen_init(void) { return &component_table.component; }

int emit_marshal_ilgen(VornEmitMarshalContext *m, int argnum, VornType *t, VornMarshalSpec *spec, int conv_arg,
                       VornType **conv_arg_type, int action, VornMarshalLightweightCallbacks *lightweight_cb)
{
    MarshalAction phase = static_cast<MarshalAction>(action);
    // A custom or as-any spec overrides the type, so both tests precede the switch: a string
    // parameter with a custom spec goes to the custom emitter and never reaches the string one.
    // Other specs are left to the emitter of the type.
    if (spec && spec->native == VORN_NATIVE_CUSTOM)
        return emit_marshal_custom_ilgen(m, argnum, t, spec, conv_arg, conv_arg_type, phase);
    if (spec && spec->native == VORN_NATIVE_ASANY)
        return emit_marshal_asany_ilgen(m, argnum, t, spec, conv_arg, conv_arg_type, phase);
    switch (t->type) {
    case VORN_TYPE_BOOLEAN:
        return emit_marshal_boolean_ilgen(m, argnum, t, spec, conv_arg, conv_arg_type, phase);
    case VORN_TYPE_CHAR:
    case VORN_TYPE_PTR:
        return emit_marshal_passthrough_ilgen(m, argnum, conv_arg, phase);
    case VORN_TYPE_STRING:
        return emit_marshal_string_ilgen(m, argnum, t, spec, conv_arg, conv_arg_type, phase);
    case VORN_TYPE_VALUETYPE:
        // The handle reference class is itself a value type, so it must be picked out before the
        // general structure emitter takes it.
        if (is_handleref(t))
            return emit_marshal_handleref_ilgen(m, argnum, t, spec, conv_arg, conv_arg_type, phase);
        return emit_marshal_vtype_ilgen(m, argnum, t, spec, conv_arg, conv_arg_type, phase);
    case VORN_TYPE_CLASS:
    case VORN_TYPE_OBJECT:
        // Only VORN_TYPE_CLASS is tested, because is_safehandle reads t->data.klass; a plain
        // object goes straight to the object emitter.
        if (t->type == VORN_TYPE_CLASS && is_safehandle(t))
            return emit_marshal_safehandle_ilgen(m, argnum, t, spec, conv_arg, conv_arg_type, phase);
        return emit_marshal_object_ilgen(m, argnum, t, spec, conv_arg, conv_arg_type, phase);
    case VORN_TYPE_ARRAY:
    case VORN_TYPE_SZARRAY:
        return emit_marshal_array_ilgen(m, argnum, t, spec, conv_arg, conv_arg_type, phase);
    case VORN_TYPE_GENERICINST:
        // A generic instance is either a structure or a reference, which its element type alone
        // does not tell.
        if (vorn_type_generic_inst_is_valuetype(t))
            return emit_marshal_vtype_ilgen(m, argnum, t, spec, conv_arg, conv_arg_type, phase);
        return emit_marshal_object_ilgen(m, argnum, t, spec, conv_arg, conv_arg_type, phase);
    default:
        // Numbers and function pointers (boolean, char and pointers have their cases above).
        if (vorn_element_is_primitive(t->type) || vorn_element_is_pointer(t->type))
            return lightweight_cb->emit_marshal_scalar(m, argnum, t, spec, conv_arg, conv_arg_type, action);
        // Any other type emits no code: the incoming conversion local is handed back and
        // conv_arg_type is not written.
        return conv_arg;
    }
}
