// Double of the JIT front end's type services (jit/mini-type-services.h) until the front end
// lands: the back-end kind of a type from the type system, no generic sharing by value, and a
// tail-call reporter that records the last refused condition.
#include "jit/mini-type-services.h"

#include "metadata/class-internals.h"
#include "metadata/class-members-query.h"
#include "metadata/metadata-types.h"
#include "support/jit-front-end-double.h"

namespace {

VornType kind_type(uint8_t kind)
{
    VornType t = {};
    t.type = kind;
    return t;
}

VornType type_i = kind_type(VORN_TYPE_I);
VornType type_u1 = kind_type(VORN_TYPE_U1);
VornType type_u2 = kind_type(VORN_TYPE_U2);
VornType type_object = kind_type(VORN_TYPE_OBJECT);

} // namespace

const char *jit_front_end_double::last_refused_tailcall;

VornType *mini_get_underlying_type(VornType *type)
{
    for (int depth = 0; depth < 64; depth++) {
        if (type->byref)
            return &type_i;
        switch (type->type) {
        case VORN_TYPE_BOOLEAN:
            return &type_u1;
        case VORN_TYPE_CHAR:
            return &type_u2;
        case VORN_TYPE_STRING:
        case VORN_TYPE_CLASS:
        case VORN_TYPE_ARRAY:
        case VORN_TYPE_SZARRAY:
        case VORN_TYPE_OBJECT:
        case VORN_TYPE_VAR:
        case VORN_TYPE_MVAR:
            return &type_object;
        case VORN_TYPE_VALUETYPE:
        case VORN_TYPE_GENERICINST: {
            VornClass *klass = vorn_class_from_vorn_type(type);
            if (klass && vorn_class_is_enum(klass) && vorn_class_enum_basetype(klass)) {
                type = vorn_class_enum_basetype(klass);
                continue;
            }
            return type;
        }
        default:
            return type;
        }
    }
    return type;
}

bool mini_is_gsharedvt_type(VornType *) { return false; }
bool mini_is_gsharedvt_variable_type(VornType *) { return false; }
bool mini_is_gsharedvt_variable_signature(VornMethodSignature *) { return false; }

bool vorn_is_supported_tailcall_helper(bool condition, const char *text)
{
    if (!condition)
        jit_front_end_double::last_refused_tailcall = text;
    return condition;
}
