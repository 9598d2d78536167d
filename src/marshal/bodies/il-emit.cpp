// Value kinds and indirect-access opcodes of types, for the wrapper bodies.
#include "marshal/bodies/il-emit.h"

#include "metadata/class/class-internals.h"
#include "metadata/class/class-members-query.h"
#include "metadata/types/element-type-facts.h"
#include "metadata/types/metadata-types.h"
#include "metadata/il/opcodes.h"
#include "metadata/types/type-equality.h"

namespace {

// Maps a type to the kind of value it is on the evaluation stack and to the opcodes that read and
// write it through an address. Both the kind query and the load query first peel enumerations
// here, and the store query derives its answer from the load query, so the three agree on enums. A
// by-reference type is not peeled, and the queries then look only at its element type, so callers
// deal with by-reference themselves.
VornType *strip_enum(VornType *t)
{
    while (!t->byref && t->type == VORN_TYPE_VALUETYPE && m_class_is_enumtype(t->data.klass)) {
        VornType *base = vorn_class_enum_basetype(t->data.klass);
        // An enum without a usable base is kept as it is, which also stops the loop from spinning
        // on a type that names itself.
        if (!base || base == t)
            break;
        t = base;
    }
    return t;
}

} // namespace

VornIlValueKind vorn_il_value_kind(VornType *t)
{
    t = strip_enum(t);
    switch (t->type) {
    case VORN_TYPE_GENERICINST:
        // One element type covers generic classes and generic structures, so the instance itself
        // has to be asked.
        return vorn_type_generic_inst_is_valuetype(t) ? VORN_IL_VALUE_STRUCT : VORN_IL_VALUE_REFERENCE;
    case VORN_TYPE_VOID:
        return VORN_IL_VALUE_VOID;
    default:
        break;
    }
    switch (vorn_element_type_facts(t->type).category) {
    case VornElementCategory::Primitive: return VORN_IL_VALUE_PRIMITIVE;
    case VornElementCategory::Reference: return VORN_IL_VALUE_REFERENCE;
    case VornElementCategory::Pointer: return VORN_IL_VALUE_POINTER;
    case VornElementCategory::ValueType: return VORN_IL_VALUE_STRUCT;
    default: return VORN_IL_VALUE_OTHER;
    }
}

int vorn_il_ldind_op(VornType *t)
{
    t = strip_enum(t);
    switch (t->type) {
    // Signedness matters on load because the value widens to 32 bits: byte 0xFF becomes 255 here
    // but -1 through the I1 case.
    case VORN_TYPE_BOOLEAN:
    case VORN_TYPE_U1:
        return VORN_CEE_LDIND_U1;
    case VORN_TYPE_I1:
        return VORN_CEE_LDIND_I1;
    case VORN_TYPE_CHAR:
    case VORN_TYPE_U2:
        return VORN_CEE_LDIND_U2;
    case VORN_TYPE_I2:
        return VORN_CEE_LDIND_I2;
    case VORN_TYPE_I4:
        return VORN_CEE_LDIND_I4;
    case VORN_TYPE_U4:
        return VORN_CEE_LDIND_U4;
    case VORN_TYPE_I8:
    case VORN_TYPE_U8:
        return VORN_CEE_LDIND_I8;
    case VORN_TYPE_R4:
        return VORN_CEE_LDIND_R4;
    case VORN_TYPE_R8:
        return VORN_CEE_LDIND_R8;
    case VORN_TYPE_I:
    case VORN_TYPE_U:
    case VORN_TYPE_PTR:
    case VORN_TYPE_FNPTR:
        return VORN_CEE_LDIND_I;
    default:
        return VORN_CEE_LDIND_REF;
    }
}

// Stores only truncate, so signed and unsigned loads of one width share a store. An enum over U1
// loads with LDIND_U1 and therefore stores with STIND_I1.
int vorn_il_stind_op(VornType *t)
{
    switch (vorn_il_ldind_op(t)) {
    case VORN_CEE_LDIND_U1:
    case VORN_CEE_LDIND_I1:
        return VORN_CEE_STIND_I1;
    case VORN_CEE_LDIND_U2:
    case VORN_CEE_LDIND_I2:
        return VORN_CEE_STIND_I2;
    case VORN_CEE_LDIND_I4:
    case VORN_CEE_LDIND_U4:
        return VORN_CEE_STIND_I4;
    case VORN_CEE_LDIND_I8:
        return VORN_CEE_STIND_I8;
    case VORN_CEE_LDIND_R4:
        return VORN_CEE_STIND_R4;
    case VORN_CEE_LDIND_R8:
        return VORN_CEE_STIND_R8;
    case VORN_CEE_LDIND_I:
        return VORN_CEE_STIND_I;
    default:
        return VORN_CEE_STIND_REF;
    }
}
