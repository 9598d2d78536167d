// Assignability (see assignability.h). The general test is one loop over (target, candidate):
// arrays continue with their element classes and nullables with their type arguments, so
// nested shapes cost no recursion. Interface tests read the candidate's bitmap; classes not yet
// initialised get their supertypes and a bitmap-only interface table first. No lock is taken
// here; the set-up functions called take the loader lock.
#include "metadata/relations/assignability.h"

#include <cstring>

#include "eglib/glib.h"
#include "metadata/class/class-create.h"
#include "metadata/class/class-internals.h"
#include "metadata/class/class-lookup.h"
#include "metadata/class/class-members-query.h"
#include "metadata/class/class-members.h"
#include "metadata/class/class-methods-slots.h"
#include "metadata/class/class-init.h"
#include "metadata/image/image.h"
#include "metadata/types/inflate.h"
#include "metadata/relations/interface-offsets.h"
#include "metadata/image/metadata-flags.h"
#include "metadata/image/nesting-limits.h"
#include "metadata/types/type-equality.h"
#include "metadata/relations/type-relations-services.h"
#include "utils/locks/vorn-os-mutex.h"
#include "utils/threads/vorn-threads-coop.h"

#include "metadata/class/class-services.h"
#include "metadata/hooks/metadata-upcalls.h"
namespace {

constexpr int MAX_CHAIN = 4096; // arrays and nullables nest far less deeply in valid metadata

// Depth of nested assignability questions on this thread. Constraint lists may refer to each
// other (T : U, U : T) in malformed metadata; past the limit the answer is "not assignable".
thread_local int question_depth;

// vorn_class_is_assignable_from_general and vorn_gparam_is_assignable_from each hold one of these
// for their whole body. They can call each other, so they share one counter and one limit.
struct QuestionDepth : VornDepthGuard {
    QuestionDepth() : VornDepthGuard(question_depth, VORN_MAX_QUESTION_DEPTH) {}
    bool too_deep() const { return !ok; }
};

// Both are filled on first use without a lock. Threads may repeat the lookup, and a failed one
// leaves null, so the next call tries again.
VornClass *cached_valuetype_class;
VornClass *cached_ienumerator_class;

bool is_gparam_class(VornClass *klass)
{
    return klass->byval_arg.type == VORN_TYPE_VAR || klass->byval_arg.type == VORN_TYPE_MVAR;
}

VornGenericParam *gparam_of(VornClass *klass)
{
    return klass->byval_arg.data.generic_param;
}

// A missing parameter record reads as no flags, that is, as an unconstrained parameter.
uint16_t gparam_flags(VornClass *klass)
{
    VornGenericParam *param = gparam_of(klass);
    return param ? param->flags : 0;
}

VornClass **gparam_constraints(VornClass *klass)
{
    VornGenericParam *param = gparam_of(klass);
    return param ? param->constraints : nullptr;
}

VornClass *valuetype_class()
{
    if (!cached_valuetype_class) {
        VornClass *klass = vorn_class_try_load_from_name(vorn_get_corlib(), "System", "ValueType");
        // The barrier orders the writes: a thread that sees the cached pointer must also see the
        // class behind it.
        vorn_memory_barrier();
        cached_valuetype_class = klass;
    }
    return cached_valuetype_class;
}

VornClass *ienumerator_definition()
{
    if (!cached_ienumerator_class) {
        VornClass *klass = vorn_class_try_load_from_name(vorn_get_corlib(), "System.Collections.Generic", "IEnumerator`1");
        vorn_memory_barrier();
        cached_ienumerator_class = klass;
    }
    return cached_ienumerator_class;
}

// If ValueType could not be loaded, only Enum is recognised.
bool is_valuetype_or_enum_base(VornClass *klass)
{
    VornClass *vt = valuetype_class();
    return klass == vorn_defaults.enum_class || (vt && klass == vt);
}

// A class that has both its supertypes and its bitmap can be compared already, even if its full
// initialisation has not run.
void prepare_if_needed(VornClass *klass)
{
    if (!klass->inited && (!klass->supertypes || !klass->interface_bitmap))
        ensure_inited_for_assignable_check(klass);
}

// Tests derivation without a walk. The table runs from the root down to the class itself, so an
// ancestor of depth 3 can only sit in slot 2.
bool parent_test(VornClass *target, VornClass *candidate)
{
    if (!target->supertypes)
        vorn_class_setup_supertypes(target);
    if (!candidate->supertypes)
        vorn_class_setup_supertypes(candidate);
    // A depth of 0 would give index -1 below, so such a class is answered with no.
    if (!target->supertypes || !candidate->supertypes || target->idepth == 0)
        return false;
    // The depth comparison comes first: a target of depth 5 is refused for a candidate of depth 3
    // before slot 4, beyond its table, is read.
    return target->idepth <= candidate->idepth && candidate->supertypes[target->idepth - 1] == target;
}

// One bit per interface id: id 13 is bit 5 of byte 1. The comparison with max_interface_id keeps
// the read inside the bitmap.
bool bitmap_has(VornClass *candidate, uint32_t iid)
{
    return candidate->interface_bitmap && iid <= candidate->max_interface_id &&
           (candidate->interface_bitmap[iid >> 3] & (1u << (iid & 7)));
}

// Element class of an array under the signature rule (native ints compare as IntPtr).
VornClass *array_compare_class(VornClass *array_class, bool signature_assignment)
{
    VornClass *element = array_class->element_class;
    // The element is examined before the cast class is taken, so both native int kinds give the
    // same class here. Without the signature rule the cast class is used throughout.
    if (signature_assignment && element &&
        (element->byval_arg.type == VORN_TYPE_I || element->byval_arg.type == VORN_TYPE_U))
        return vorn_defaults.int_class;
    return array_class->cast_class;
}

// Null when the class is not an instance or has no arguments.
VornClass *first_type_argument_class(VornClass *klass)
{
    VornGenericClass *gclass = vorn_class_try_get_generic_class(klass);
    if (!gclass || !gclass->context.class_inst || gclass->context.class_inst->type_argc < 1)
        return nullptr;
    return vorn_class_from_vorn_type_internal(gclass->context.class_inst->type_argv[0]);
}

// 6.4: one-dimensional arrays implement the array-special generic interfaces of their elements.
bool array_special_interface_answer(VornClass *target, VornClass *candidate)
{
    // Only vectors qualify: a one-dimensional array of the general ARRAY kind also has rank 1 but
    // a different type code.
    if (!target->is_array_special_interface || candidate->rank != 1 ||
        candidate->byval_arg.type != VORN_TYPE_SZARRAY)
        return false;
    if (vorn_class_is_gtd(target))
        return false;
    // An array hands out enumerators but is not one, so IEnumerator<T> is refused even though it
    // may carry the flag.
    if (vorn_class_get_generic_type_definition(target) == ienumerator_definition())
        return false;
    VornClass *t = first_type_argument_class(target);
    VornClass *e = candidate->cast_class;
    if (!t || !e || vorn_class_is_nullable(t))
        return false;
    if (t->valuetype)
        t = t->cast_class;
    // No boxing inside an array: int[] is refused for IList<object>, while string[] goes on and is
    // accepted because object is assignable from string.
    if (e->valuetype && !t->valuetype)
        return false;
    // Asks the full question for the elements, so interfaces and nested arrays work as arguments
    // too.
    return vorn_class_is_assignable_from_internal(t, e);
}

// Target is an interface. Answers through *result; false when the caller must stop
// with the result as set (an error was reported).
void interface_target(VornClass *target, VornClass *candidate, bool *result, VornError *error)
{
    // A class with a managed counterpart and no bitmap cannot be answered from runtime tables, so
    // managed code is asked.
    if (vorn_class_get_ref_info_handle(candidate) && !candidate->interface_bitmap) {
        VornError inner;
        error_init(&inner);
        bool answer = *result;
        vorn_metadata_upcalls()->call_is_assignable_to(candidate, target, &answer, &inner);
        if (!is_ok(&inner)) {
            // The error of the call is handed to the caller, and the result stays as it was on
            // entry.
            vorn_error_move(error, &inner);
            return;
        }
        *result = answer;
        return;
    }
    if (!candidate->interface_bitmap) {
        *result = false;
        return;
    }
    // The bitmap covers interfaces implemented exactly; the array rule adds the ones arrays
    // implement by their element type.
    if (bitmap_has(candidate, target->interface_id) || array_special_interface_answer(target, candidate)) {
        *result = true;
        return;
    }
    // An exact id cannot find a variant match. For IEnumerable<object> and a List<string>, the
    // candidate's table holds IEnumerable<string>, which the loop accepts through covariance. This
    // costs a scan, so it comes last.
    if (vorn_class_is_ginst(target) && vorn_class_has_variant_generic_params(target)) {
        vorn_class_setup_interfaces(candidate, error);
        // The interface set-up reports through the caller's error; the result is still unset by
        // this branch.
        if (!is_ok(error))
            return;
        for (int i = 0; candidate->interfaces_packed && i < candidate->interface_offsets_count; ++i) {
            if (vorn_class_is_variant_compatible(target, candidate->interfaces_packed[i], false)) {
                *result = true;
                return;
            }
        }
    }
    *result = false;
}

// One matching constraint is enough, as whatever is put in for the parameter meets them all. The
// list ends with a null entry.
bool any_constraint_assignable(VornClass *target, VornClass *candidate)
{
    VornClass **constraints = gparam_constraints(candidate);
    for (int i = 0; constraints && constraints[i]; ++i) {
        VornError error;
        error_init(&error);
        bool r = false;
        vorn_class_is_assignable_from_general(target, constraints[i], false, &r, &error);
        // Errors are dropped here, so a constraint that fails to load counts as no match and the
        // next one is tried.
        vorn_error_cleanup(&error);
        if (r)
            return true;
    }
    return false;
}

// Either the "class" flag or a constraint on a real class will do. An interface constraint proves
// nothing, since value types implement interfaces as well.
bool satisfies_class_constraint(VornClass *candidate)
{
    if (gparam_flags(candidate) & GENERIC_PARAMETER_ATTRIBUTE_REFERENCE_TYPE_CONSTRAINT)
        return true;
    VornClass **constraints = gparam_constraints(candidate);
    for (int i = 0; constraints && constraints[i]; ++i) {
        VornClass *c = constraints[i];
        if (vorn_type_is_reference(&c->byval_arg) && !m_class_is_interface(c))
            return true;
    }
    return false;
}

bool satisfies_valuetype_constraint(VornClass *candidate)
{
    if (gparam_flags(candidate) & GENERIC_PARAMETER_ATTRIBUTE_VALUE_TYPE_CONSTRAINT)
        return true;
    VornClass **constraints = gparam_constraints(candidate);
    for (int i = 0; constraints && constraints[i]; ++i) {
        VornClass *c = constraints[i];
        if (!vorn_type_is_reference(&c->byval_arg) && !m_class_is_interface(c))
            return true;
    }
    return false;
}

// Looks for one constraint of the candidate that implies the target's. With a target constraint
// IDisposable, a candidate constrained to Stream passes.
bool candidate_constraint_satisfies(VornClass *target_constraint, VornClass *candidate)
{
    VornClass **constraints = gparam_constraints(candidate);
    for (int i = 0; constraints && constraints[i]; ++i) {
        VornClass *cc = constraints[i];
        if (vorn_class_is_assignable_from_internal(target_constraint, cc))
            return true;
        if (is_gparam_class(cc) && is_gparam_class(target_constraint) &&
            vorn_gparam_is_assignable_from(target_constraint, cc))
            return true;
    }
    return false;
}

// Replaces an enum, generic or not, by its underlying type, so that a reference to an int enum
// compares like a reference to int. If no underlying type is found, the type itself is kept.
VornType *reduce_enum(VornType *type)
{
    if (type->type == VORN_TYPE_VALUETYPE && type->data.klass && type->data.klass->enumtype) {
        VornType *base = vorn_class_enum_basetype_internal(type->data.klass);
        return base ? base : type;
    }
    if (type->type == VORN_TYPE_GENERICINST && type->data.generic_class &&
        type->data.generic_class->container_class->enumtype) {
        VornType *base = vorn_class_enum_basetype_internal(type->data.generic_class->container_class);
        return base ? base : type;
    }
    return type;
}

// Size of the value a (possibly by-reference) primitive type names.
int32_t byval_size(const VornType *type)
{
    // Works on a copy, so the caller's type keeps its flags. With byref cleared, the size is that
    // of the value and not of the reference.
    VornType value = *type;
    value.byref = 0;
    value.has_cmods = 0;
    int32_t align;
    return vorn_type_size(&value, &align);
}

// The native ints have codes outside the run from BOOLEAN to R8 and are tested one by one.
bool is_primitive_code(uint8_t code)
{
    return (code >= VORN_TYPE_BOOLEAN && code <= VORN_TYPE_R8) || code == VORN_TYPE_I || code == VORN_TYPE_U;
}

// Compares one pair of type arguments, a from the target and b from the candidate. Variance works
// only through reference conversions, so value types must be identical.
bool variant_args_compatible(VornClass *a, VornClass *b, uint16_t variance, bool check_reference_conv, bool slow)
{
    if (a->valuetype != b->valuetype)
        return false;
    if (a->valuetype && a != b)
        return false;
    if (a == b)
        return true;
    if (variance == GENERIC_PARAMETER_ATTRIBUTE_COVARIANT) {
        // When the caller asks for a proven reference conversion, a pair of type parameters needs
        // the "class" flag on the source side, because a bare parameter could stand for a value
        // type.
        if (!slow && check_reference_conv && is_gparam_class(a) && is_gparam_class(b) &&
            !(gparam_flags(b) & GENERIC_PARAMETER_ATTRIBUTE_REFERENCE_TYPE_CONSTRAINT))
            return false;
        return slow ? vorn_class_is_assignable_from_slow(a, b) : vorn_class_is_assignable_from_internal(a, b);
    }
    // The direction turns round: Action<object> fits Action<string>, since a is string, b is
    // object, and the question becomes whether object is assignable from string.
    if (variance == GENERIC_PARAMETER_ATTRIBUTE_CONTRAVARIANT) {
        if (!slow && check_reference_conv && is_gparam_class(b) && is_gparam_class(a) &&
            !(gparam_flags(a) & GENERIC_PARAMETER_ATTRIBUTE_REFERENCE_TYPE_CONSTRAINT))
            return false;
        return slow ? vorn_class_is_assignable_from_slow(b, a) : vorn_class_is_assignable_from_internal(b, a);
    }
    // An invariant parameter allows only the identical argument, which was accepted above.
    return false;
}

// Compares two instances argument by argument. The slow flag is passed down so that nested
// arguments use the same kind of test as the outer question.
bool variant_compatible(VornClass *klass, VornClass *oklass, bool check_reference_conv, bool slow)
{
    if (klass == oklass)
        return true;
    VornGenericClass *tg = vorn_class_try_get_generic_class(klass);
    VornGenericClass *cg = vorn_class_try_get_generic_class(oklass);
    // Variance relates instances of one definition only; a class that implements a variant
    // interface must be matched through its interface list by the caller.
    if (!tg || !cg || tg->container_class != cg->container_class)
        return false;
    VornGenericContainer *container = vorn_class_try_get_generic_container(tg->container_class);
    VornGenericInst *ti = tg->context.class_inst;
    VornGenericInst *ci = cg->context.class_inst;
    if (!container || !ti || !ci)
        return true;
    int count = container->type_argc;
    // Checked before the loop, which reads both argument lists up to the definition's parameter
    // count.
    if (count > static_cast<int>(ti->type_argc) || count > static_cast<int>(ci->type_argc))
        return false;
    for (int i = 0; i < count; ++i) {
        VornClass *a = vorn_class_from_vorn_type_internal(ti->type_argv[i]);
        VornClass *b = vorn_class_from_vorn_type_internal(ci->type_argv[i]);
        if (!a || !b)
            return false;
        // Variance belongs to the definition's parameters, not to the instance: for Func<in T, out
        // R>, the first pair is compared contravariantly and the second covariantly.
        uint16_t variance = container->type_params[i].flags & GENERIC_PARAMETER_ATTRIBUTE_VARIANCE_MASK;
        if (!variant_args_compatible(a, b, variance, check_reference_conv, slow))
            return false;
    }
    return true;
}

bool interface_walk_slow(VornClass *target, VornClass *candidate, bool variant, int depth);

// Tries the interface itself, then its variant form, then the interfaces it lists in turn. The
// step into interface_walk_slow raises the depth.
bool interface_matches_slow(VornClass *target, VornClass *iface, bool variant, int depth)
{
    if (iface == target)
        return true;
    if (variant && vorn_class_is_variant_compatible_slow(target, iface))
        return true;
    return interface_walk_slow(target, iface, variant, depth + 1);
}

bool interface_walk_slow(VornClass *target, VornClass *candidate, bool variant, int depth)
{
    // Ends the search when interfaces list each other in a circle.
    if (depth > 256)
        return false;
    // A class lists only its own interfaces, so the ancestors are visited as well.
    for (VornClass *k = candidate; k; k = k->parent) {
        if (k == target)
            return true;
        // If interfaces cannot be made ready, the answer is no, even if an ancestor further up
        // might match.
        if (!class_interfaces_ready(k))
            return false;
        for (int i = 0; i < k->interface_count; ++i)
            if (k->interfaces[i] && interface_matches_slow(target, k->interfaces[i], variant, depth))
                return true;
    }
    return false;
}

} // namespace

// Does the part of initialisation that a comparison needs: supertypes, interfaces, the bitmap and,
// for an interface, its id. Problems are recorded on the class and not returned, so callers look
// at has_failure afterwards.
void ensure_inited_for_assignable_check(VornClass *klass)
{
    if (klass->inited)
        return;
    // The definition is prepared before its instance.
    if (vorn_class_is_ginst(klass))
        ensure_inited_for_assignable_check(vorn_class_get_generic_class(klass)->container_class);
    vorn_class_setup_supertypes(klass);
    VornError error;
    error_init(&error);
    // Must succeed before the bitmap step below, which is skipped after a failure.
    vorn_class_setup_interfaces(klass, &error);
    if (!is_ok(&error)) {
        vorn_class_set_type_load_failure(klass, "Could not set up interfaces for %s.%s due to: %s",
                                         klass->name_space ? klass->name_space : "", klass->name ? klass->name : "",
                                         vorn_error_get_message(&error));
        vorn_error_cleanup(&error);
        return;
    }
    if (vorn_class_setup_interface_offsets_internal(klass, 0, VORN_INTERFACE_OFFSETS_BITMAP_ONLY) == -1) {
        vorn_class_set_type_load_failure(klass, "Setting up interface_bitmap for %s.%s failed",
                                         klass->name_space ? klass->name_space : "", klass->name ? klass->name : "");
        return;
    }
    // The bitmap test looks a target interface up by its id, so an interface needs one before it
    // can be a target.
    if (m_class_is_interface(klass))
        vorn_class_setup_interface_id(klass);
}

// One pass of the loop either answers or replaces the pair by a simpler one. The order of the
// cases matters: type parameters come before interfaces, and interfaces before the class shapes,
// so each case can rely on the earlier ones being ruled out.
void vorn_class_is_assignable_from_general(VornClass *klass, VornClass *oklass, bool signature_assignment,
                                           bool *result, VornError *error)
{
    g_assert(result);
    *result = false;
    QuestionDepth depth;
    // Too many nested questions give "no" without an error. The result was already cleared above.
    if (depth.too_deep())
        return;
    // The bound also stops chains that never get simpler; leaving the loop this way keeps the
    // result false.
    for (int step = 0; step < MAX_CHAIN; ++step) {
        // Identity comes before the failure checks, so a broken class is still assignable to
        // itself, with no error set.
        if (klass == oklass) {
            *result = true;
            return;
        }
        // Preparing may record a load failure on either class, so has_failure is read only after
        // this.
        prepare_if_needed(klass);
        prepare_if_needed(oklass);
        if (klass->has_failure) {
            vorn_error_set_for_class_failure(error, klass);
            *result = false;
            return;
        }
        if (oklass->has_failure) {
            vorn_error_set_for_class_failure(error, oklass);
            *result = false;
            return;
        }
        // Only another type parameter can be assigned to a type parameter; a concrete class never
        // is.
        if (is_gparam_class(klass)) {
            *result = is_gparam_class(oklass) && vorn_gparam_is_assignable_from(klass, oklass);
            return;
        }
        // The candidate is known only by its constraints: with T : Stream, T is assignable to
        // Stream and to what Stream is assignable to. The parent test adds what its own supertype
        // table shows.
        if (is_gparam_class(oklass)) {
            *result = any_constraint_assignable(klass, oklass) || parent_test(klass, oklass);
            return;
        }
        if (m_class_is_interface(klass)) {
            interface_target(klass, oklass, result, error);
            return;
        }
        // A variant delegate accepts compatible instances of its own definition; without a match,
        // plain derivation decides.
        if (klass->delegate) {
            *result = (vorn_class_is_ginst(klass) && vorn_class_has_variant_generic_params(klass) &&
                       vorn_class_is_variant_compatible(klass, oklass, false)) ||
                      parent_test(klass, oklass);
            return;
        }
        if (klass->rank) {
            // Rank alone is not enough: the type code separates a vector from a general array of
            // rank 1.
            if (klass->rank != oklass->rank || klass->byval_arg.type != oklass->byval_arg.type)
                return;
            VornClass *eclass = array_compare_class(klass, signature_assignment);
            VornClass *eoclass = array_compare_class(oklass, signature_assignment);
            if (!eclass || !eoclass)
                return;
            // Array elements are not boxed, so int[] is not assignable to object[], ValueType[] or
            // an array of interfaces.
            if (eoclass->valuetype && (is_valuetype_or_enum_base(eclass) || !eclass->valuetype))
                return;
            // An array of an unconstrained T may hold value types, so it is refused for an array
            // of interfaces or of another parameter unless T has the "class" flag.
            if ((m_class_is_interface(eclass) || is_gparam_class(eclass)) && is_gparam_class(eoclass) &&
                !(gparam_flags(eoclass) & GENERIC_PARAMETER_ATTRIBUTE_REFERENCE_TYPE_CONSTRAINT))
                return;
            // int?[] and int[] lay out their elements differently, so both sides must be nullable
            // or neither. This must come before the pair is replaced, because the nullable case
            // below accepts a plain int for int?.
            if (vorn_class_is_nullable(eclass) != vorn_class_is_nullable(eoclass))
                return;
            klass = eclass;
            oklass = eoclass;
            // The signature rule holds for the outermost array only; the elements follow the
            // ordinary rules on the next pass.
            signature_assignment = false;
            continue;
        }
        // Nullable<int> accepts both int and Nullable<int>: the wrapper is removed from the target
        // and, if present, from the candidate, and the next pass compares int with int.
        if (vorn_class_is_nullable(klass)) {
            if (vorn_class_is_nullable(oklass))
                oklass = oklass->cast_class;
            klass = klass->cast_class;
            signature_assignment = false;
            if (!klass || !oklass)
                return;
            continue;
        }
        if (klass->class_kind == VORN_CLASS_POINTER) {
            if (oklass->class_kind != VORN_CLASS_POINTER)
                return;
            // Function pointers have no element to compare, so their signatures must be equal.
            if (klass->byval_arg.type == VORN_TYPE_FNPTR) {
                *result = oklass->byval_arg.type == VORN_TYPE_FNPTR &&
                          vorn_metadata_signature_equal(klass->byval_arg.data.method, oklass->byval_arg.data.method);
                return;
            }
            g_assertf(klass->byval_arg.type == VORN_TYPE_PTR, "%s", "m_class_get_byval_arg (klass)->type == VORN_TYPE_PTR");
            // Data pointers need the same reduced element class. There is no derivation between
            // pointers, so the comparison is by identity.
            if (oklass->byval_arg.type != VORN_TYPE_PTR)
                return;
            *result = array_compare_class(klass, signature_assignment) == array_compare_class(oklass, signature_assignment);
            return;
        }
        // Everything but a pointer converts to object, interfaces included, which a parent test
        // might not show.
        if (klass == vorn_defaults.object_class) {
            *result = oklass->class_kind != VORN_CLASS_POINTER;
            return;
        }
        *result = parent_test(klass, oklass);
        return;
    }
}

void vorn_class_is_assignable_from_checked(VornClass *klass, VornClass *oklass, bool *result, VornError *error)
{
    vorn_class_is_assignable_from_general(klass, oklass, false, result, error);
}

void vorn_class_signature_is_assignable_from(VornClass *klass, VornClass *oklass, bool *result, VornError *error)
{
    vorn_class_is_assignable_from_general(klass, oklass, true, result, error);
}

// For callers that need only yes or no: an error is cleaned up and counts as no.
bool vorn_class_is_assignable_from_internal(VornClass *klass, VornClass *oklass)
{
    VornError error;
    error_init(&error);
    bool result = false;
    vorn_class_is_assignable_from_checked(klass, oklass, &result, &error);
    bool ok = is_ok(&error);
    vorn_error_cleanup(&error);
    return ok && result;
}

bool vorn_class_is_subclass_of(VornClass *klass, VornClass *klassc, bool check_interfaces)
{
    // The outer entry points run the internal test in a GC unsafe region, as it works on runtime
    // structures. The single path through the body keeps enter and exit paired.
    VORN_STACKDATA(stackdata);
    void *cookie = vorn_threads_enter_gc_unsafe_region_internal(&stackdata);
    bool result = vorn_class_is_subclass_of_internal(klass, klassc, check_interfaces);
    vorn_threads_exit_gc_unsafe_region_internal(cookie, &stackdata);
    return result;
}

bool vorn_class_is_assignable_from(VornClass *klass, VornClass *oklass)
{
    VORN_STACKDATA(stackdata);
    void *cookie = vorn_threads_enter_gc_unsafe_region_internal(&stackdata);
    bool result = vorn_class_is_assignable_from_internal(klass, oklass);
    vorn_threads_exit_gc_unsafe_region_internal(cookie, &stackdata);
    return result;
}

// Unlike the assignability test, this knows no variance, arrays or nullables: it asks for
// derivation and, on request, for listed interfaces.
bool vorn_class_is_subclass_of_internal(VornClass *klass, VornClass *klassc, bool check_interfaces)
{
    if (check_interfaces) {
        // Both must be initialised first: the bitmap of one and the interface id of the other are
        // read below.
        vorn_class_init_internal(klass);
        vorn_class_init_internal(klassc);
        bool k_iface = m_class_is_interface(klass);
        bool c_iface = m_class_is_interface(klassc);
        if (c_iface && !k_iface) {
            if (bitmap_has(klass, klassc->interface_id))
                return true;
        } else if (c_iface && k_iface) {
            // Between two interfaces, only those listed directly on klass count, and only by
            // identity.
            for (int i = 0; i < klass->interface_count; ++i)
                if (klass->interfaces[i] == klassc)
                    return true;
        }
    }
    // Note the argument order: parent_test takes the possible ancestor first.
    if (!m_class_is_interface(klass) && parent_test(klassc, klass))
        return true;
    // Every class counts as a subclass of object, including interfaces and object itself.
    return klassc == vorn_defaults.object_class;
}

// A reference can be written through as well as read, so the rules are tighter than for values:
// value types must be identical, and primitives must have the same size.
bool vorn_byref_type_is_assignable_from(VornType *type, VornType *ctype, bool signature_assignment)
{
    g_assertf(type->byref, "%s", "m_type_is_byref (type)");
    g_assertf(ctype->byref, "%s", "m_type_is_byref (ctype)");
    // Enums are reduced first, so the primitive test below sees their underlying types.
    VornType *t = reduce_enum(type);
    VornType *c = reduce_enum(ctype);
    if (is_primitive_code(t->type)) {
        if (!is_primitive_code(c->type))
            return false;
        // ref int accepts ref uint, both being 4 bytes, but not ref long with 8.
        return byval_size(t) == byval_size(c);
    }
    if (t->type == VORN_TYPE_PTR || t->type == VORN_TYPE_FNPTR)
        return c->type == t->type;
    // Type parameters match by kind and position: the first parameter of a method fits only the
    // first parameter of a method, never that of a class.
    if (t->type == VORN_TYPE_VAR || t->type == VORN_TYPE_MVAR)
        return c->type == t->type && t->data.generic_param && c->data.generic_param &&
               t->data.generic_param->num == c->data.generic_param->num;
    if (c->type == VORN_TYPE_VAR || c->type == VORN_TYPE_MVAR)
        return false;
    VornClass *klass = vorn_class_from_vorn_type_internal(t);
    VornClass *cklass = vorn_class_from_vorn_type_internal(c);
    if (!klass || !cklass)
        return false;
    if (klass->valuetype)
        return klass == cklass;
    if (cklass->valuetype)
        return false;
    // In signatures, reference types must match exactly. Otherwise the ordinary test is used.
    if (signature_assignment)
        return klass == cklass;
    return vorn_class_is_assignable_from_internal(klass, cklass);
}

bool vorn_class_is_variant_compatible(VornClass *klass, VornClass *oklass, bool check_for_reference_conv)
{
    return variant_compatible(klass, oklass, check_for_reference_conv, false);
}

bool vorn_class_is_variant_compatible_slow(VornClass *klass, VornClass *oklass)
{
    return variant_compatible(klass, oklass, false, true);
}

// The variance flags sit on the definition's container, as the instance holds only arguments. One
// variant parameter is enough; callers use this to skip the costly variance search.
bool vorn_class_has_variant_generic_params(VornClass *klass)
{
    VornGenericClass *gclass = vorn_class_try_get_generic_class(klass);
    if (!gclass)
        return false;
    VornGenericContainer *container = vorn_class_try_get_generic_container(gclass->container_class);
    for (int i = 0; container && i < container->type_argc; ++i)
        if (container->type_params[i].flags & GENERIC_PARAMETER_ATTRIBUTE_VARIANCE_MASK)
            return true;
    return false;
}

// Answers without the interface bitmap by walking parents and interface lists. Supertype tables
// are still used, and built by parent_test when absent.
bool vorn_class_is_assignable_from_slow(VornClass *target, VornClass *candidate)
{
    for (int step = 0; step < MAX_CHAIN; ++step) {
        if (target == candidate || target == vorn_defaults.object_class)
            return true;
        if (parent_test(target, candidate))
            return true;
        if (m_class_is_interface(target)) {
            bool variant = vorn_class_is_ginst(target) && vorn_class_has_variant_generic_params(target);
            // A candidate that is itself an interface can be a variant of the target directly; the
            // walk below tests only the interfaces it lists.
            if (variant && m_class_is_interface(candidate) && vorn_class_is_variant_compatible_slow(target, candidate))
                return true;
            return interface_walk_slow(target, candidate, variant, 0);
        }
        if (target->delegate && vorn_class_is_ginst(target) && vorn_class_has_variant_generic_params(target))
            return vorn_class_is_variant_compatible_slow(target, candidate);
        if (!target->rank)
            return false;
        if (target->rank != candidate->rank || target->byval_arg.type != candidate->byval_arg.type)
            return false;
        VornClass *e = target->cast_class;
        VornClass *f = candidate->cast_class;
        if (!e || !f)
            return false;
        // Keeps int[] from passing as object[] or ValueType[]. It must come before the next test,
        // which accepts any remaining element for object.
        if (f->valuetype && (is_valuetype_or_enum_base(e) || e == vorn_defaults.object_class))
            return false;
        if (e == f || e == vorn_defaults.object_class)
            return true;
        // Arrays of arrays go round again: string[][] against object[][] becomes string[] against
        // object[], then string against object, which is accepted.
        target = e;
        candidate = f;
    }
    return false;
}

// Gives the class whose members a value of the parameter is known to have. Expects a parameter
// with a real owner, as the assertions state.
VornClass *vorn_generic_param_get_base_type(VornClass *klass)
{
    VornType *type = &klass->byval_arg;
    g_assertf(type->type == VORN_TYPE_VAR || type->type == VORN_TYPE_MVAR, "%s", "vorn_type_is_generic_argument (type)");
    VornGenericParam *gparam = type->data.generic_param;
    g_assert(gparam->owner && !gparam->owner->is_anonymous);
    VornClass *base = vorn_defaults.object_class;
    for (int i = 0; gparam->constraints && gparam->constraints[i]; ++i) {
        VornClass *c = gparam->constraints[i];
        if (m_class_is_interface(c))
            continue;
        // There is no break, so with several constraints that are not interfaces the last one
        // wins.
        base = c;
    }
    // A "struct" constraint is a flag and not a listed class, so T : struct gives ValueType here.
    // If that class cannot be loaded, object remains.
    if (base == vorn_defaults.object_class && (gparam->flags & GENERIC_PARAMETER_ATTRIBUTE_VALUE_TYPE_CONSTRAINT)) {
        VornClass *vt = valuetype_class();
        if (vt)
            base = vt;
    }
    return base;
}

// The candidate must meet every constraint of the target and, beyond that, have a constraint that
// leads to the target itself. Two unrelated parameters with equal constraints are therefore not
// assignable.
bool vorn_gparam_is_assignable_from(VornClass *target, VornClass *candidate)
{
    if (target == candidate)
        return true;
    QuestionDepth depth;
    // Class and method parameters never mix here, so the kinds must agree.
    if (depth.too_deep() || target->byval_arg.type != candidate->byval_arg.type)
        return false;
    uint16_t tmask = gparam_flags(target);
    bool class_ok = satisfies_class_constraint(candidate);
    bool valuetype_ok = satisfies_valuetype_constraint(candidate);
    if ((tmask & GENERIC_PARAMETER_ATTRIBUTE_REFERENCE_TYPE_CONSTRAINT) && !class_ok)
        return false;
    if ((tmask & GENERIC_PARAMETER_ATTRIBUTE_VALUE_TYPE_CONSTRAINT) && !valuetype_ok)
        return false;
    // A value type can always be created without arguments, so it meets the constructor constraint
    // without the flag.
    if ((tmask & GENERIC_PARAMETER_ATTRIBUTE_CONSTRUCTOR_CONSTRAINT) && !(gparam_flags(candidate) & GENERIC_PARAMETER_ATTRIBUTE_CONSTRUCTOR_CONSTRAINT) && !valuetype_ok)
        return false;
    VornClass **tconstraints = gparam_constraints(target);
    for (int i = 0; tconstraints && tconstraints[i]; ++i) {
        VornClass *tc = tconstraints[i];
        // A target constrained by the candidate itself needs no further proof for that constraint.
        if (vorn_metadata_type_equal(&tc->byval_arg, &candidate->byval_arg))
            continue;
        if (!candidate_constraint_satisfies(tc, candidate))
            return false;
    }
    // This is the deciding step. For U : T, the target T is compared with U's constraint T, and
    // identity answers yes. A candidate without constraints ends with no.
    VornClass **cconstraints = gparam_constraints(candidate);
    for (int i = 0; cconstraints && cconstraints[i]; ++i)
        if (vorn_class_is_assignable_from_internal(target, cconstraints[i]))
            return true;
    return false;
}
