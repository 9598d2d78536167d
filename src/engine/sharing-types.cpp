// Type reductions for unshared code (see sharing-types.h).
#include "engine/sharing-types.h"

#include "eglib/glib.h"
#include "metadata/class-internals.h"
#include "metadata/class-layout.h"
#include "metadata/class-members-query.h"
#include "metadata/class-services.h"
#include "metadata/metadata-types.h"
#include "metadata/type-equality.h"

// Reduces types to the few forms the JIT distinguishes while generic sharing is off: byrefs become
// native int, reference types become object, and boolean and char become byte and uint16. The
// reference and value-type predicates reduce first and then ask, so a byref is never a reference
// to them. Type variables have no size or kind here, and meeting one ends the process through
// g_error.
static bool is_type_variable(const VornType *type)
{
    return type->type == VORN_TYPE_VAR || type->type == VORN_TYPE_MVAR;
}

static void reject_type_variable(const VornType *type)
{
    if (is_type_variable(type))
        g_error("type variable 0x%02x reached a JIT type helper while generic sharing is off", type->type);
}

VornType *mini_type_get_underlying_type(VornType *type)
{
    // Tested before the type variable check, so a byref to a type variable is accepted as a plain
    // pointer-sized value.
    if (type->byref)
        return m_class_get_byval_arg(vorn_defaults.int_class);
    reject_type_variable(type);
    type = vorn_type_get_basic_type_from_generic(vorn_type_get_underlying_type(type));
    switch (type->type) {
    case VORN_TYPE_STRING:
    case VORN_TYPE_CLASS:
    case VORN_TYPE_ARRAY:
    case VORN_TYPE_SZARRAY:
        return m_class_get_byval_arg(vorn_defaults.object_class);
    case VORN_TYPE_BOOLEAN:
        return m_class_get_byval_arg(vorn_defaults.byte_class);
    case VORN_TYPE_CHAR:
        return m_class_get_byval_arg(vorn_defaults.uint16_class);
    default:
        return type;
    }
}

VornType *mini_get_underlying_type(VornType *type)
{
    return mini_type_get_underlying_type(type);
}

bool mini_type_is_reference(VornType *type)
{
    return vorn_type_is_reference(mini_type_get_underlying_type(type));
}

bool mini_type_is_vtype(VornType *type)
{
    return vorn_type_is_struct(mini_type_get_underlying_type(type));
}

int32_t mini_type_stack_size(VornType *type, int32_t *align)
{
    reject_type_variable(type);
    int32_t ignored = 0;
    // Callers that don't need the alignment may pass null.
    return vorn_type_stack_size(type, align ? align : &ignored);
}

bool mini_is_gsharedvt_variable_klass(VornClass *klass)
{
    if (klass)
        reject_type_variable(m_class_get_byval_arg(klass));
    // A null class skips the check and gets the same answer.
    return false;
}
