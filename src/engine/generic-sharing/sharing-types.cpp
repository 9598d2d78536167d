// Type reductions for compiled code, shared or not (see sharing-types.h).
#include "engine/generic-sharing/sharing-types.h"

#include "eglib/glib.h"
#include "engine/generic-sharing/generic-sharing.h"
#include "metadata/class/class-internals.h"
#include "metadata/class/class-layout.h"
#include "metadata/class/class-members-query.h"
#include "metadata/class/class-services.h"
#include "metadata/types/inflate.h"
#include "metadata/types/metadata-types.h"
#include "metadata/types/type-equality.h"

static bool is_type_variable(const VornType *type)
{
    return type->type == VORN_TYPE_VAR || type->type == VORN_TYPE_MVAR;
}

// A type variable stands for its shared constraint, or for object without one.
static VornType *type_variable_representation(VornType *type)
{
    VornType *constraint = type->data.generic_param->shared_constraint;
    if (!constraint)
        return m_class_get_byval_arg(vorn_defaults.object_class);
    // Native int's parent is the general value type base class, which fixes no size or layout, so
    // a variable constrained to it can't be reduced here.
    g_assert(constraint != m_class_get_byval_arg(m_class_get_parent(vorn_defaults.int_class)));
    return m_class_get_byval_arg(vorn_class_from_vorn_type_internal(constraint));
}

VornType *mini_type_get_underlying_type(VornType *type)
{
    // Tested first because byref is a flag beside the type code: a string passed by reference is
    // an address and must give native int, while the switch below would make it object.
    if (type->byref)
        return m_class_get_byval_arg(vorn_defaults.int_class);
    // Has to come before the type-variable step, which would swap the parameter for its constraint
    // or object and lose the fact that its layout is unknown.
    if (mini_is_gsharedvt_gparam(type))
        return type;
    type = vorn_type_get_underlying_type(type);
    if (is_type_variable(type))
        type = vorn_type_get_underlying_type(type_variable_representation(type));
    else
        type = vorn_type_get_basic_type_from_generic(type);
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
    VornType *t = mini_type_get_underlying_type(type);
    // The second test catches variables that the reduction left as they are, whose values may be
    // structs of any size.
    return vorn_type_is_struct(t) || mini_is_gsharedvt_variable_type(t);
}

int32_t mini_type_stack_size(VornType *type, int32_t *align)
{
    int32_t ignored = 0;
    if (is_type_variable(type) && !type->byref)
        type = mini_type_get_underlying_type(type);
    // Shared code lays out instances over its shared type variables (S<T> with T standing for a
    // reference): open types are sized by their variables' shared constraints.
    return vorn_type_stack_size_internal(type, align ? align : &ignored, true);
}

bool mini_is_gsharedvt_variable_klass(VornClass *klass)
{
    // A null class gives false.
    return klass && mini_is_gsharedvt_variable_type(m_class_get_byval_arg(klass));
}
