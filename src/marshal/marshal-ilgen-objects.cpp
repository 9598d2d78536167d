// Emitters of the marshalling IL component for arrays, structures, SafeHandles, classes and
// custom marshalers. Until their conversions are emitted here, a wrapper that needs one throws
// MarshalDirectiveException when called and keeps a consistent stack in every phase.
#include "eglib/goutput.h"
#include "eglib/gstr.h"
#include "marshal/marshal-ilgen-emitters.h"
#include "metadata/opcodes.h"

namespace {

// Emits the IL for five kinds of parameter through one function, not_supported, which chooses
// instructions by the marshalling action alone. The phases of a wrapper are emitted in separate
// calls, so each has to leave the stack as the next one expects it. The emitters do not use the
// type, spec or local arguments, and they return conv_arg unchanged.
IlgenCallbacksToVorn *cb() { return marshal_ilgen_callbacks(); }

int not_supported(VornEmitMarshalContext *m, int conv_arg, MarshalAction action)
{
    VornMethodBuilder *mb = m->mb;
    switch (action) {
    case MARSHAL_ACTION_CONV_IN:
    case MARSHAL_ACTION_MANAGED_CONV_IN:
        cb()->mb_emit_exception_marshal_directive(mb, vorneg_strdup("Marshalling of this parameter type is not supported."));
        break;
    // The call still needs one argument for this parameter, so a native-int zero is pushed;
    // without it the stack would be one value short.
    case MARSHAL_ACTION_PUSH:
        cb()->mb_emit_byte(mb, VORN_CEE_LDC_I4_0);
        cb()->mb_emit_byte(mb, VORN_CEE_CONV_I);
        break;
    case MARSHAL_ACTION_CONV_RESULT:
    case MARSHAL_ACTION_MANAGED_CONV_RESULT:
        // The native result is on the stack at this point and is dropped before the throw, so that
        // nothing is left over.
        cb()->mb_emit_byte(mb, VORN_CEE_POP);
        cb()->mb_emit_exception_marshal_directive(mb, vorneg_strdup("Marshalling of this return type is not supported."));
        break;
    // The other actions emit nothing, which leaves the stack untouched.
    default:
        break;
    }
    return conv_arg;
}

}  // namespace

int emit_marshal_array_ilgen(VornEmitMarshalContext *m, int, VornType *, VornMarshalSpec *, int conv_arg,
                             VornType **, MarshalAction action)
{
    return not_supported(m, conv_arg, action);
}

int emit_marshal_vtype_ilgen(VornEmitMarshalContext *m, int, VornType *, VornMarshalSpec *, int conv_arg,
                             VornType **, MarshalAction action)
{
    return not_supported(m, conv_arg, action);
}

int emit_marshal_safehandle_ilgen(VornEmitMarshalContext *m, int, VornType *, VornMarshalSpec *, int conv_arg,
                                  VornType **, MarshalAction action)
{
    return not_supported(m, conv_arg, action);
}

int emit_marshal_object_ilgen(VornEmitMarshalContext *m, int, VornType *, VornMarshalSpec *, int conv_arg,
                              VornType **, MarshalAction action)
{
    return not_supported(m, conv_arg, action);
}

int emit_marshal_custom_ilgen(VornEmitMarshalContext *m, int, VornType *, VornMarshalSpec *, int conv_arg,
                              VornType **, MarshalAction action)
{
    return not_supported(m, conv_arg, action);
}
