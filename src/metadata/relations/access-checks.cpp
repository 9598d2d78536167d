// Access checks (see access-checks.h). Family access and nesting compare classes by their
// generic definitions, so an instantiation is treated like its definition. Friend and
// access-check lists are loaded once per assembly by the assembly layer; nothing here takes a
// lock. Walks over enclosing classes and ancestors are bounded, so cyclic metadata ends in "no".
#include "metadata/relations/access-checks.h"

#include <cstring>

#include "eglib/glib.h"
#include "metadata/assembly/assembly-hooks.h"
#include "metadata/assembly/assembly.h"
#include "metadata/relations/assignability.h"
#include "metadata/class/class-create.h"
#include "metadata/class/class-internals.h"
#include "metadata/class/class-members-query.h"
#include "metadata/class/class-members.h"
#include "metadata/class/class-methods-slots.h"
#include "metadata/image/image.h"
#include "metadata/types/inflate.h"
#include "metadata/image/metadata-flags.h"
#include "metadata/image/nesting-limits.h"
#include "utils/diagnostics/vorn-logger.h"

namespace {

// A null class or image gives a null assembly, which ignores_access_checks_to answers with false.
VornAssembly *assembly_of(VornClass *klass)
{
    return klass && klass->image ? klass->image->assembly : nullptr;
}

VornClass *definition_of(VornClass *klass)
{
    return vorn_class_get_generic_type_definition(klass);
}

// True for a type parameter of a class (VAR) or of a method (MVAR).
bool is_gparam_class(VornClass *klass)
{
    return klass->byval_arg.type == VORN_TYPE_VAR || klass->byval_arg.type == VORN_TYPE_MVAR;
}

// The nearest class on the member class's chain (itself first) that is a generic instance.
VornClass *nearest_generic_instance(VornClass *klass)
{
    int depth = 0;
    for (VornClass *k = klass; k && depth < VORN_MAX_ACCESS_WALK_DEPTH; k = k->parent, ++depth)
        if (vorn_class_is_ginst(k))
            return k;
    // Running out of steps also ends here, so the caller then goes on without trying the generic
    // definitions.
    return nullptr;
}

// An entry without a token admits any assembly of that name. With a token, the accessing assembly
// must carry the same one, and an assembly that has none is refused. The name itself is compared
// by the caller.
bool token_matches(const VornAssemblyName *friend_name, VornAssembly *accessing)
{
    if (!friend_name->public_key_token[0])
        return true;
    const char *token = accessing->aname.public_key_token;
    return token[0] && vorneg_ascii_strcasecmp(token, friend_name->public_key_token) == 0;
}

// A null name matches nothing, not even another null.
bool names_equal(const char *a, const char *b)
{
    return a && b && vorneg_ascii_strcasecmp(a, b) == 0;
}

// Tries the check for the access class and then each enclosing class, innermost first.
template <typename Check>
bool for_access_class_or_enclosing(VornClass *access_klass, Check check)
{
    // Nested code has the rights of the classes around it. When Outer.Inner reads a private field
    // of Outer, the check fails for Inner and passes on the second step, with Outer as the access
    // class.
    int depth = 0;
    for (VornClass *k = access_klass; k && depth < VORN_MAX_ACCESS_WALK_DEPTH; k = k->nested_in, ++depth)
        if (check(k))
            return true;
    return false;
}

bool class_visible_to(VornClass *access_klass, VornClass *klass)
{
    return can_access_type(access_klass, klass);
}

bool can_access_type_depth(VornClass *access_klass, VornClass *member_klass, int depth);

// Passing depth + 1 is what ends the mutual recursion with can_access_type_depth if the nested_in
// links form a loop. A member class with no enclosing class is refused.
bool enclosing_visible(VornClass *access_klass, VornClass *member_klass, int depth)
{
    return member_klass->nested_in && can_access_type_depth(access_klass, member_klass->nested_in, depth + 1);
}

// Expects classes already reduced by can_access_type_depth, which has also granted access to types
// nested in the access class or in its direct encloser. What is left is decided by the visibility
// bits alone.
bool visible_by_attribute(VornClass *access_klass, VornClass *member_klass, VornAssembly *access_asm,
                          VornAssembly *member_asm, int depth)
{
    VornClass *outer = member_klass->nested_in;
    switch (vorn_class_get_flags(member_klass) & TYPE_ATTRIBUTE_VISIBILITY_MASK) {
    case TYPE_ATTRIBUTE_NOT_PUBLIC:
        return can_access_internals(access_asm, member_asm);
    case TYPE_ATTRIBUTE_PUBLIC:
        return true;
    case TYPE_ATTRIBUTE_NESTED_PUBLIC:
        // A nested public type is no more visible than the class around it: a public Inner in a
        // non-public Outer ends up at the can_access_internals test for Outer.
        return enclosing_visible(access_klass, member_klass, depth);
    case TYPE_ATTRIBUTE_NESTED_PRIVATE:
        // Here the access class must lie inside the member class itself. An entry in the accessing
        // assembly's ignore list grants access without looking at the enclosing classes.
        return (is_nesting_type(member_klass, access_klass) && enclosing_visible(access_klass, member_klass, depth)) ||
               ignores_access_checks_to(access_asm, member_asm);
    case TYPE_ATTRIBUTE_NESTED_FAMILY:
        // Derivation from the enclosing class is enough; that class's own visibility is not asked.
        return outer && vorn_class_has_parent_and_ignore_generics(access_klass, outer);
    case TYPE_ATTRIBUTE_NESTED_ASSEMBLY:
        return can_access_internals(access_asm, member_asm) && enclosing_visible(access_klass, member_klass, depth);
    case TYPE_ATTRIBUTE_NESTED_FAM_AND_ASSEM:
        return outer && can_access_internals(access_asm, assembly_of(outer)) &&
               vorn_class_has_parent_and_ignore_generics(access_klass, outer);
    case TYPE_ATTRIBUTE_NESTED_FAM_OR_ASSEM:
        return outer && (can_access_internals(access_asm, assembly_of(outer)) ||
                         vorn_class_has_parent_and_ignore_generics(access_klass, outer));
    }
    // The mask yields eight values and each has its case, so this line only completes the
    // function.
    return false;
}

bool can_access_type_depth(VornClass *access_klass, VornClass *member_klass, int depth)
{
    if (depth > VORN_MAX_ACCESS_WALK_DEPTH || !access_klass || !member_klass)
        return false;
    // Identity is tested before anything is reduced, so a class sees itself whatever its flags or
    // arguments.
    if (access_klass == member_klass)
        return true;
    // Arrays and other composed types are judged by their element: asking for Foo[] asks for Foo.
    // Enums keep their own class, so that the enum's own visibility bits are read below.
    if (!access_klass->enumtype && access_klass->element_class)
        access_klass = access_klass->element_class;
    if (!member_klass->enumtype && member_klass->element_class)
        member_klass = member_klass->element_class;
    // Taken after the reduction, so these are the assemblies of the element classes.
    VornAssembly *access_asm = assembly_of(access_klass);
    VornAssembly *member_asm = assembly_of(member_klass);
    if (is_gparam_class(member_klass))
        return true;
    // The arguments count as well: a public List<Secret> is refused when Secret is not visible.
    // The definition's own visibility is still tested below.
    if (vorn_class_is_ginst(member_klass) &&
        !can_access_instantiation(access_klass, vorn_class_get_generic_class(member_klass)->context.class_inst))
        return false;
    // Covers types nested at any level in the access class and, through its direct encloser, its
    // siblings. With A.B asking for A.C, nested_in is A and C lies in A, so even a private C is
    // visible. A itself passes too, as a class counts as nested in itself.
    if (is_nesting_type(access_klass, member_klass) ||
        (access_klass->nested_in && is_nesting_type(access_klass->nested_in, member_klass)))
        return true;
    // Flags that say "nested" on a class without an encloser contradict each other, and the answer
    // is no. Nested public sorts below nested private and is not caught by this comparison.
    uint32_t access_visibility = vorn_class_get_flags(access_klass) & TYPE_ATTRIBUTE_VISIBILITY_MASK;
    if (access_visibility >= TYPE_ATTRIBUTE_NESTED_PRIVATE && !access_klass->nested_in)
        return false;
    return visible_by_attribute(access_klass, member_klass, access_asm, member_asm, depth);
}

bool can_access_member_depth(VornClass *access_klass, VornClass *member_klass, VornClass *context_klass,
                             int access_level, int depth)
{
    if (depth > VORN_MAX_ACCESS_WALK_DEPTH || !access_klass || !member_klass)
        return false;
    // Code in a generic class is first judged by definitions. For a private member of List<int>
    // reached from List<T>, the classes differ as given, but both reduce to the same definition
    // and the private test holds.
    bool access_generic = (vorn_class_is_ginst(access_klass) || vorn_class_is_gtd(access_klass));
    VornClass *member_ginst = access_generic ? nearest_generic_instance(member_klass) : nullptr;
    if (member_ginst) {
        VornClass *access_def = definition_of(access_klass);
        VornClass *member_def = definition_of(member_ginst);
        // Only a yes ends the question here; after a no, the classes are tested again as they were
        // given.
        if (can_access_member_depth(access_def, member_def, context_klass, access_level, depth + 1))
            return true;
    }
    VornAssembly *access_asm = assembly_of(access_klass);
    VornAssembly *member_asm = assembly_of(member_klass);
    switch (access_level) {
    // Compares images rather than assemblies, so another module of the same assembly is refused.
    case METHOD_ATTRIBUTE_COMPILER_CONTROLLED:
        return access_klass->image == member_klass->image;
    case METHOD_ATTRIBUTE_PRIVATE:
        return access_klass == member_klass || ignores_access_checks_to(access_asm, member_asm);
    case METHOD_ATTRIBUTE_FAM_AND_ASSEM:
        return is_valid_family_access(access_klass, member_klass, context_klass) &&
               can_access_internals(access_asm, member_asm);
    case METHOD_ATTRIBUTE_ASSEM:
        return can_access_internals(access_asm, member_asm);
    case METHOD_ATTRIBUTE_FAMILY:
        return is_valid_family_access(access_klass, member_klass, context_klass);
    case METHOD_ATTRIBUTE_FAM_OR_ASSEM:
        return is_valid_family_access(access_klass, member_klass, context_klass) ||
               can_access_internals(access_asm, member_asm);
    case METHOD_ATTRIBUTE_PUBLIC:
        return true;
    }
    // The access mask can also yield 7, which names no level; that is refused.
    return false;
}

// Looks only at the interfaces listed on klass itself, not at those its interfaces list in turn.
bool declared_interface_definition_is(VornClass *klass, VornClass *iface)
{
    if (!class_interfaces_ready(klass))
        return false;
    for (int i = 0; i < klass->interface_count; ++i)
        if (klass->interfaces[i] && definition_of(klass->interfaces[i]) == iface)
            return true;
    return false;
}

} // namespace

bool vorn_method_can_access_field(VornMethod *method, VornClassField *field)
{
    VornError error;
    error_init(&error);
    // The access bits are read from the field's type, so the type must load first. A failed load
    // is logged and answered with no.
    VornType *type = vorn_field_get_type_checked(field, &error);
    if (!is_ok(&error) || !type) {
        vorn_trace(G_LOG_LEVEL_WARNING, VORN_TRACE_TYPE, "Could not load field's type due to %s",
                   is_ok(&error) ? "" : vorn_error_get_message(&error));
        vorn_error_cleanup(&error);
        return false;
    }
    int level = type->attrs & FIELD_ATTRIBUTE_FIELD_ACCESS_MASK;
    VornClass *member_klass = m_field_get_parent(field);
    // No context class is passed, so a family field is judged by derivation alone and not by the
    // instance it is read through.
    return for_access_class_or_enclosing(method->klass, [&](VornClass *k) {
        return can_access_member(k, member_klass, nullptr, level);
    });
}

// Both methods are replaced by the ones they were inflated from, so this form asks about the
// declarations and leaves method type arguments out. The full form takes the methods as given and
// can check those arguments.
bool vorn_method_can_access_method(VornMethod *method, VornMethod *called)
{
    if (method->is_inflated)
        method = reinterpret_cast<VornMethodInflated *>(method)->declaring;
    if (called->is_inflated)
        called = reinterpret_cast<VornMethodInflated *>(called)->declaring;
    return vorn_method_can_access_method_full(method, called, nullptr);
}

bool vorn_method_can_access_method_full(VornMethod *method, VornMethod *called, VornClass *context_klass)
{
    // A wrapper on either side passes before any member or type is looked at.
    if (method->wrapper_type || called->wrapper_type)
        return true;
    VornClass *member_klass = called->klass;
    int level = called->flags & METHOD_ATTRIBUTE_MEMBER_ACCESS_MASK;
    if (!for_access_class_or_enclosing(method->klass, [&](VornClass *k) {
            return can_access_member(k, member_klass, context_klass, level);
        }))
        return false;
    // Member access and type visibility are separate walks, so one enclosing class may grant the
    // first and another the second. Both must succeed.
    if (!for_access_class_or_enclosing(method->klass, [&](VornClass *k) { return class_visible_to(k, member_klass); }))
        return false;
    if (called->is_inflated) {
        VornGenericContext *context = vorn_method_get_context(called);
        // Method type arguments are judged from the method's own class, without trying its
        // enclosing classes.
        if (context && context->method_inst && !can_access_instantiation(method->klass, context->method_inst))
            return false;
    }
    return true;
}

bool can_access_member(VornClass *access_klass, VornClass *member_klass, VornClass *context_klass, int access_level)
{
    return can_access_member_depth(access_klass, member_klass, context_klass, access_level, 0);
}

bool can_access_type(VornClass *access_klass, VornClass *member_klass)
{
    return can_access_type_depth(access_klass, member_klass, 0);
}

// Every argument that names a class must be visible, and the first one that is not decides the
// answer. A null instantiation has no arguments and passes.
bool can_access_instantiation(VornClass *access_klass, VornGenericInst *ginst)
{
    if (!ginst)
        return true;
    for (uint32_t i = 0; i < ginst->type_argc; ++i) {
        VornType *type = ginst->type_argv[i];
        if (!type)
            continue;
        VornClass *klass = nullptr;
        // Arrays and pointers are reduced to what they hold: an argument Foo[] or Foo* is checked
        // as Foo. Primitives, type parameters and the other kinds in the default branch need no
        // check.
        switch (type->type) {
        case VORN_TYPE_SZARRAY:
            klass = type->data.klass;
            break;
        case VORN_TYPE_ARRAY:
            klass = type->data.array ? type->data.array->eklass : nullptr;
            break;
        case VORN_TYPE_PTR:
            klass = type->data.type ? vorn_class_from_vorn_type_internal(type->data.type) : nullptr;
            break;
        case VORN_TYPE_CLASS:
        case VORN_TYPE_VALUETYPE:
        case VORN_TYPE_GENERICINST:
            klass = vorn_class_from_vorn_type_internal(type);
            break;
        default:
            continue;
        }
        if (klass && !can_access_type(access_klass, klass))
            return false;
    }
    return true;
}

// The direction matters: the accessed assembly names its friends, while the ignore list tried last
// belongs to the accessing one.
bool can_access_internals(VornAssembly *accessing, VornAssembly *accessed)
{
    if (accessing == accessed)
        return true;
    if (!accessing || !accessed)
        return false;
    // The list below is filled by this call, so it must come before the loop.
    vorn_assembly_load_friends(accessed);
    for (GSList *l = accessed->friend_assembly_names; l; l = l->next) {
        auto *friend_name = static_cast<VornAssemblyName *>(l->data);
        if (names_equal(friend_name->name, accessing->aname.name) && token_matches(friend_name, accessing))
            return true;
    }
    return ignores_access_checks_to(accessing, accessed);
}

// Matches by name only and checks no token, unlike the friend list.
bool ignores_access_checks_to(VornAssembly *accessing, VornAssembly *accessed)
{
    if (!accessing || !accessed)
        return false;
    vorn_assembly_load_friends(accessing);
    for (GSList *l = accessing->ignores_checks_assembly_names; l; l = l->next) {
        auto *name = static_cast<VornAssemblyName *>(l->data);
        if (names_equal(name->name, accessed->aname.name))
            return true;
    }
    return false;
}

// First the access class must be related to the member's class; then, if a context class is given,
// the instance used must be of the access class or derived from it.
bool is_valid_family_access(VornClass *access_klass, VornClass *member_klass, VornClass *context_klass)
{
    bool access_iface = m_class_is_interface(access_klass);
    bool member_iface = m_class_is_interface(member_klass);
    bool ok;
    // A class can reach family members of an interface it implements. Between two different
    // interfaces, the accessing one must list the other directly. Other pairs need ordinary
    // derivation.
    if (member_iface && !access_iface)
        ok = class_implements_interface_ignore_generics(access_klass, member_klass);
    else if (member_iface && access_iface && access_klass != member_klass)
        ok = declared_interface_definition_is(access_klass, member_klass);
    else
        ok = vorn_class_has_parent_and_ignore_generics(access_klass, member_klass);
    if (!ok)
        return false;
    // With B derived from A, code in B may call a family method of A on a B or on a class below B,
    // but not on a plain A. The rule is dropped when access class and member class are the same.
    if (context_klass && access_klass != member_klass &&
        !vorn_class_has_parent_and_ignore_generics(context_klass, access_klass))
        return false;
    return true;
}

// Argument order matters: outer first. A class counts as nested in itself, and the nested_in links
// followed are those of the definitions.
bool is_nesting_type(VornClass *outer_klass, VornClass *inner_klass)
{
    outer_klass = definition_of(outer_klass);
    inner_klass = definition_of(inner_klass);
    int depth = 0;
    for (VornClass *k = inner_klass; k && depth < VORN_MAX_ACCESS_WALK_DEPTH; k = k->nested_in, ++depth)
        if (k == outer_klass)
            return true;
    return false;
}

bool vorn_class_has_parent_and_ignore_generics(VornClass *klass, VornClass *parent)
{
    klass = definition_of(klass);
    parent = definition_of(parent);
    // The table must exist before it is scanned; if it is still null, only the interface test
    // below can say yes.
    vorn_class_setup_supertypes(klass);
    // A class's own entry is the last in its table, so a class counts as its own parent here.
    for (int i = 0; klass->supertypes && i < klass->idepth; ++i)
        if (definition_of(klass->supertypes[i]) == parent)
            return true;
    // Reached when the table had no match, so that an implemented interface also counts as a
    // parent.
    if (m_class_is_interface(parent))
        return class_implements_interface_ignore_generics(klass, parent);
    return false;
}

bool class_implements_interface_ignore_generics(VornClass *klass, VornClass *iface)
{
    iface = definition_of(iface);
    int depth = 0;
    for (VornClass *k = klass; k && depth < VORN_MAX_ACCESS_WALK_DEPTH; k = k->parent, ++depth) {
        // The ordinary test runs first. It can miss instances, since IFoo<int> is not IFoo<T>; the
        // loop below compares definitions and finds those.
        if (vorn_class_is_assignable_from_internal(iface, k))
            return true;
        // Interfaces that cannot be made ready end the whole walk with no, without looking at
        // further ancestors.
        if (!class_interfaces_ready(k))
            return false;
        for (int i = 0; i < k->interface_count; ++i)
            if (k->interfaces[i] && definition_of(k->interfaces[i]) == iface)
                return true;
    }
    return false;
}
