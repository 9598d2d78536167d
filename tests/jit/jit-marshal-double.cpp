// Doubles of the marshalling layer's store-opcode choice and string-constructor redirect, which
// are not built yet: the CEE_STIND_ opcode of each type kind, by-reference types as native int or
// reference stores; no constructor is redirected.
#include "eglib/glib.h"
#include "marshal/marshal-services.h"
#include "marshal/native-layout.h"
#include "metadata/class-services.h"
#include "metadata/metadata-types.h"
#include "metadata/opcodes.h"

int vorn_type_to_stind(VornType *type)
{
    if (type->byref)
        return vorn_type_is_reference(type) ? VORN_CEE_STIND_REF : VORN_CEE_STIND_I;
    switch (type->type) {
    case VORN_TYPE_BOOLEAN: case VORN_TYPE_I1: case VORN_TYPE_U1: return VORN_CEE_STIND_I1;
    case VORN_TYPE_CHAR: case VORN_TYPE_I2: case VORN_TYPE_U2: return VORN_CEE_STIND_I2;
    case VORN_TYPE_I4: case VORN_TYPE_U4: return VORN_CEE_STIND_I4;
    case VORN_TYPE_I8: case VORN_TYPE_U8: return VORN_CEE_STIND_I8;
    case VORN_TYPE_R4: return VORN_CEE_STIND_R4;
    case VORN_TYPE_R8: return VORN_CEE_STIND_R8;
    case VORN_TYPE_I: case VORN_TYPE_U: case VORN_TYPE_PTR: case VORN_TYPE_FNPTR: return VORN_CEE_STIND_I;
    case VORN_TYPE_STRING: case VORN_TYPE_CLASS: case VORN_TYPE_ARRAY: case VORN_TYPE_OBJECT:
    case VORN_TYPE_SZARRAY:
        return VORN_CEE_STIND_REF;
    case VORN_TYPE_VALUETYPE: case VORN_TYPE_TYPEDBYREF: return VORN_CEE_STOBJ;
    default:
        g_error("unknown type 0x%02x in type_to_stind", type->type);
    }
}

// No string constructor is redirected until the marshalling layer lands.
void *vorn_string_ctor_redirect_address(void) { return nullptr; }
