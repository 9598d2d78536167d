// Register utilities (see jit-regalloc.h).
#include "jit/jit-regalloc.h"

#include "jit/mini-type-services.h"
#include "metadata/metadata-types.h"
#include "metadata/type-equality.h"

// Judges the reduced type, not the declared one, so an enum is judged by its base type.
// Floating-point kinds and plain value types fall to the default and answer false.
bool vorn_is_regsize_var(VornType *type)
{
    VornType *t = mini_get_underlying_type(type);
    switch (t->type) {
    case VORN_TYPE_I1: case VORN_TYPE_U1: case VORN_TYPE_I2: case VORN_TYPE_U2: case VORN_TYPE_I4:
    case VORN_TYPE_U4: case VORN_TYPE_I8: case VORN_TYPE_U8: case VORN_TYPE_STRING: case VORN_TYPE_PTR:
    case VORN_TYPE_CLASS: case VORN_TYPE_ARRAY: case VORN_TYPE_I: case VORN_TYPE_U: case VORN_TYPE_FNPTR:
    case VORN_TYPE_OBJECT: case VORN_TYPE_SZARRAY:
        return true;
    case VORN_TYPE_GENERICINST:
        // A generic instance qualifies as a reference; a value-type instance does not.
        return !vorn_type_generic_inst_is_valuetype(t);
    default:
        return false;
    }
}
