// Constraint checks of generic instantiations. An argument that is itself an uninitialised
// generic instance is checked recursively against its own definition; the recursion follows
// the nesting of the type arguments, which is bounded by a depth limit so a cyclic record
// cannot recurse without end.
#include "metadata/relations/generic-constraints.h"

#include <cstring>

#include "eglib/glib.h"
#include "metadata/relations/assignability.h"
#include "metadata/class/class-internals.h"
#include "metadata/class/class-methods-slots.h"
#include "metadata/types/generic-inst.h"
#include "metadata/types/inflate.h"
#include "metadata/image/metadata-flags.h"
#include "metadata/types/metadata-types.h"

#include "metadata/class/class-services.h"
namespace {

// Depth starts at 0 for the outermost instantiation and grows by one per nested argument, so
// levels 0 to 32 are examined and level 33 makes the whole check answer false.
constexpr int kMaxCheckDepth = 32;

// Compares the definition, not the instance, and requires the core library image, so a type of the
// same name in another assembly is not taken for it.
bool is_nullable(VornClass *klass)
{
    if (!vorn_class_is_ginst(klass))
        return false;
    VornClass *def = vorn_class_get_generic_class(klass)->container_class;
    return m_class_get_image(def) == vorn_get_corlib() && strcmp(m_class_get_name_space(def), "System") == 0 &&
           strcmp(m_class_get_name(def), "Nullable`1") == 0;
}

bool is_valid(VornGenericContainer *gc, VornGenericContext *context, VornGenericInst *ginst, int depth);

// Checks the argument's own type arguments in the argument's own context, one level deeper.
// Together with is_valid this forms the recursion that the depth limit bounds.
bool ginst_argument_is_valid(VornClass *klass, int depth)
{
    VornGenericClass *gclass = vorn_class_get_generic_class(klass);
    VornClass *def = gclass->container_class;
    if (!vorn_class_is_gtd(def))
        return true;
    return is_valid(vorn_class_get_generic_container(def), &gclass->context, gclass->context.class_inst, depth + 1);
}

bool special_constraints_hold(VornClass *klass, uint16_t flags)
{
    // A nullable is itself a value type, so it needs its own test: int satisfies the constraint,
    // int? does not.
    if ((flags & GENERIC_PARAMETER_ATTRIBUTE_VALUE_TYPE_CONSTRAINT) && (!m_class_is_valuetype(klass) || is_nullable(klass)))
        return false;
    if ((flags & GENERIC_PARAMETER_ATTRIBUTE_REFERENCE_TYPE_CONSTRAINT) && m_class_is_valuetype(klass))
        return false;
    // Value types pass without a constructor lookup; the lookup is made for reference types alone.
    if ((flags & GENERIC_PARAMETER_ATTRIBUTE_CONSTRUCTOR_CONSTRAINT) && !m_class_is_valuetype(klass) &&
        !vorn_class_has_default_constructor(klass, true))
        return false;
    return true;
}

bool constraint_classes_hold(VornClass *klass, VornGenericParam *param, VornGenericContext *context)
{
    // The list ends at a null entry, and a parameter without constraint classes may have a null
    // list.
    for (VornClass **c = param->constraints; c && *c; ++c) {
        VornError error;
        error_init(&error);
        // A constraint may mention the parameters being bound. With T bound to int, IComparable<T>
        // must become IComparable<int> before it can be compared with the argument.
        VornType *inflated = vorn_class_inflate_generic_type_checked(m_class_get_byval_arg(*c), context, &error);
        if (!inflated) {
            vorn_error_cleanup(&error);
            return false;
        }
        VornClass *constraint = vorn_class_from_vorn_type_internal(inflated);
        vorn_metadata_free_type(inflated);
        // Arguments may still be under construction here, so the variant that needs neither bitmap
        // nor vtable is used.
        if (!constraint || !vorn_class_is_assignable_from_slow(constraint, klass))
            return false;
    }
    return true;
}

// Tests the arguments in order and stops at the first that fails. A missing instantiation or a
// wrong argument count also answers false, which keeps the indexing of type_argv below in range.
bool is_valid(VornGenericContainer *gc, VornGenericContext *context, VornGenericInst *ginst, int depth)
{
    if (depth > kMaxCheckDepth || !ginst)
        return false;
    if (static_cast<int>(ginst->type_argc) != gc->type_argc)
        return false;
    for (int i = 0; i < gc->type_argc; ++i) {
        VornType *arg = ginst->type_argv[i];
        // An argument that is still a type parameter names no concrete class, so it is accepted
        // without looking at the constraints.
        if (arg->type == VORN_TYPE_VAR || arg->type == VORN_TYPE_MVAR)
            continue;
        VornClass *klass = vorn_class_from_vorn_type_internal(arg);
        if (!klass)
            return false;
        // An instance that is already initialised is not walked again; only its fit to this
        // parameter is tested below.
        if (vorn_class_is_ginst(klass) && !klass->inited && !ginst_argument_is_valid(klass, depth))
            return false;
        // A bare generic definition is accepted as an argument only while the instantiation itself
        // is open.
        if (vorn_class_is_gtd(klass) && arg->type != VORN_TYPE_GENERICINST && !ginst->is_open)
            return false;
        VornGenericParam *param = &gc->type_params[i];
        if (!param->constraints && !(param->flags & GENERIC_PARAMETER_ATTRIBUTE_SPECIAL_CONSTRAINT_MASK))
            continue;
        if (!special_constraints_hold(klass, param->flags) || !constraint_classes_hold(klass, param, context))
            return false;
    }
    return true;
}

} // namespace

bool vorn_verifier_class_is_valid_generic_instantiation(VornClass *klass)
{
    // The class must be a generic instance, because the result is dereferenced without a test.
    VornGenericClass *gclass = vorn_class_get_generic_class(klass);
    VornClass *def = gclass->container_class;
    if (!vorn_class_is_gtd(def))
        return true;
    return is_valid(vorn_class_get_generic_container(def), &gclass->context, gclass->context.class_inst, 0);
}

bool vorn_verifier_is_method_valid_generic_instantiation(VornMethod *method)
{
    if (!method->is_inflated)
        return true;
    // The cast is valid only after the is_inflated test above.
    auto *inflated = reinterpret_cast<VornMethodInflated *>(method);
    VornGenericContainer *container = vorn_method_get_generic_container(inflated->declaring);
    if (!container)
        return true;
    // Only the method's own type arguments are checked. Those of its declaring class, in
    // class_inst, serve just as context when constraints are inflated.
    return is_valid(container, &inflated->context, inflated->context.method_inst, 0);
}
