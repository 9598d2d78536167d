// Type equality in two independent modes (signature-only, ignore-modifiers), the cache and
// structural hashes, and field and argument-slot sizes. Interned instances carry ids, so most
// instance comparisons are decided by ids alone. Equal tokens of one image's inline modifier
// lists need no resolving; a modifier that cannot be resolved makes two lists unequal, and
// function-pointer calling conventions outside the known set compare only with themselves in
// ignore-modifiers mode: both can come straight from a blob and must not end the process.
#include "metadata/types/type-equality.h"

#include "eglib/glib.h"
#include "metadata/types/generic-inst.h"
#include "metadata/image/image-storage.h"
#include "metadata/types/element-type-facts.h"
#include "metadata/types/metadata-types.h"
#include "metadata/types/method-signature.h"
#include "metadata/class/class-internals.h"
#include "metadata/class/class-members-query.h"
#include "metadata/class/class-services.h"
#include "metadata/types/inflate.h"

namespace {

// Decides whether two type records mean the same type, computes hashes for them, and measures
// types as stored values and as argument slots. do_vorn_metadata_type_equal is the hub: it settles
// identity, kind, byref and modifiers, then kind_equal hands the payload to a helper for classes,
// generic instances, parameters, arrays or function pointers, and these call back into the hub for
// nested types. Hashing recurses in a similar way through vorn_metadata_type_hash. The two size
// routines loop instead, replacing an enum by its base type or a parameter by its constraint until
// a size is known.
constexpr int32_t POINTER_SIZE = 8;
constexpr int32_t POINTER_ALIGN = 8;

bool vorn_metadata_class_equal(VornClass *c1, VornClass *c2, bool signature_only);
bool vorn_metadata_fnptr_equal(VornMethodSignature *s1, VornMethodSignature *s2, int equiv_flags);

// Different ids do not settle a signature-only comparison: parameters of different owners count as
// equal there, so two separately interned instances can still have the same signature and their
// arguments must be walked. In strict mode different ids end the comparison. If either id is 0,
// the arguments decide in both modes.
bool inst_equal_rule(VornGenericInst *i1, VornGenericInst *i2, bool signature_only)
{
    if (i1 == i2)
        return true;
    if (!i1 || !i2)
        return false;
    if (i1->id && i2->id) {
        if (i1->id == i2->id)
            return true;
        if (!signature_only)
            return false;
    }
    // The counts must agree before the loop, which indexes both argument vectors by the first
    // one's count.
    if (i1->type_argc != i2->type_argc || i1->is_open != i2->is_open)
        return false;
    int flags = signature_only ? VORN_TYPE_EQ_FLAGS_SIG_ONLY : VORN_TYPE_EQ_FLAGS_NONE;
    for (uint32_t i = 0; i < i1->type_argc; i++)
        if (!do_vorn_metadata_type_equal(i1->type_argv[i], i2->type_argv[i], flags))
            return false;
    return true;
}

// Compares the definition and the class arguments; context.method_inst plays no part. Unless both
// pointers are the same, neither may be null, because their fields are read right after the
// identity test.
bool generic_class_equal(VornGenericClass *g1, VornGenericClass *g2, bool signature_only)
{
    if (g1 == g2)
        return true;
    if (g1->is_dynamic != g2->is_dynamic)
        return false;
    if (!vorn_metadata_class_equal(g1->container_class, g2->container_class, signature_only))
        return false;
    if (!inst_equal_rule(g1->context.class_inst, g2->context.class_inst, signature_only))
        return false;
    return g1->is_tb_open == g2->is_tb_open;
}

// Two parameters without a constraint match, and one with and one without do not. Two constraints
// are compared in strict mode even when the caller is comparing signatures only.
bool shared_constraints_equal(VornGenericParam *p1, VornGenericParam *p2)
{
    if (!p1->shared_constraint && !p2->shared_constraint)
        return true;
    if (!p1->shared_constraint || !p2->shared_constraint)
        return false;
    return do_vorn_metadata_type_equal(p1->shared_constraint, p2->shared_constraint, VORN_TYPE_EQ_FLAGS_NONE);
}

// Parameter 0 of one method and parameter 0 of another have the same number but different owners:
// strict mode says unequal, signature-only mode says equal, provided their constraints agree.
// Numbers 0 and 1 differ in both modes.
bool vorn_metadata_generic_param_equal_internal(VornGenericParam *p1, VornGenericParam *p2, bool signature_only)
{
    if (p1 == p2)
        return true;
    if (p1->num != p2->num)
        return false;
    if (!shared_constraints_equal(p1, p2))
        return false;
    if (p1->owner == p2->owner)
        return true;
    return signature_only;
}

// Treats a generic definition as the instance over its own parameters. For a definition with
// parameters K and V, the instance over exactly K and V matches, while one over two concrete types
// fails in inst_equal_rule. The definition must be the first argument, so
// vorn_metadata_class_equal swaps its operands when they arrive the other way round.
bool gtd_equals_ginst(VornClass *gtd, VornClass *ginst, bool signature_only)
{
    VornGenericClass *gclass = vorn_class_try_get_generic_class(ginst);
    // An instance flagged is_tb_open stays distinct from its definition, in line with
    // generic_class_equal, which also separates instances by that flag.
    if (!gclass || gclass->is_tb_open)
        return false;
    if (!vorn_metadata_class_equal(gclass->container_class, gtd, signature_only))
        return false;
    VornGenericContainer *container = vorn_class_get_generic_container(gtd);
    return inst_equal_rule(gclass->context.class_inst, container->context.class_inst, signature_only);
}

// Rank and element class decide alone; no other field of the array record affects the result.
bool array_type_equal(VornArrayType *a1, VornArrayType *a2, bool signature_only)
{
    if (a1->rank != a2->rank)
        return false;
    return vorn_metadata_class_equal(a1->eklass, a2->eklass, signature_only);
}

// Handles the cases where two distinct class pointers can still mean the same type. In strict mode
// these are generic instances, a definition against an instance, and type parameters.
// Signature-only mode also looks inside pointers, arrays and function pointers. Other classes are
// equal by pointer alone.
bool vorn_metadata_class_equal(VornClass *c1, VornClass *c2, bool signature_only)
{
    for (;;) {
        if (c1 == c2)
            return true;
        if (!c1 || !c2)
            return false;
        bool ginst1 = vorn_class_is_ginst(c1), ginst2 = vorn_class_is_ginst(c2);
        if (ginst1 && ginst2)
            return generic_class_equal(vorn_class_try_get_generic_class(c1), vorn_class_try_get_generic_class(c2),
                                       signature_only);
        if (vorn_class_is_gtd(c1) && ginst2)
            return gtd_equals_ginst(c1, c2, signature_only);
        if (ginst1 && vorn_class_is_gtd(c2))
            return gtd_equals_ginst(c2, c1, signature_only);
        VornType *t1 = m_class_get_byval_arg(c1);
        VornType *t2 = m_class_get_byval_arg(c2);
        bool var1 = t1->type == VORN_TYPE_VAR || t1->type == VORN_TYPE_MVAR;
        if (var1 && t1->type == t2->type)
            return vorn_metadata_generic_param_equal_internal(t1->data.generic_param, t2->data.generic_param, signature_only);
        // Past this test both kinds are the same, so the switch may read the same data member from
        // both types.
        if (!signature_only || t1->type != t2->type)
            return false;
        switch (t1->type) {
        case VORN_TYPE_PTR:
            return do_vorn_metadata_type_equal(t1->data.type, t2->data.type, VORN_TYPE_EQ_FLAGS_SIG_ONLY);
        case VORN_TYPE_ARRAY:
            return array_type_equal(t1->data.array, t2->data.array, true);
        case VORN_TYPE_FNPTR:
            return vorn_metadata_fnptr_equal(t1->data.method, t2->data.method, VORN_TYPE_EQ_FLAGS_SIG_ONLY);
        // Peels one array level per pass. For two distinct classes of int[][] the first pass moves
        // on to their int[] classes and the second to the class of int, where pointer identity
        // ends the loop.
        case VORN_TYPE_SZARRAY:
            c1 = m_class_get_element_class(c1);
            c2 = m_class_get_element_class(c2);
            continue;
        default:
            return false;
        }
    }
}

// -1 managed, 1 unmanaged, 2 vararg; anything else is its own kind.
int call_convention_kind(int conv)
{
    switch (conv) {
    case VORN_CALL_DEFAULT:
        return -1;
    case VORN_CALL_C:
    case VORN_CALL_STDCALL:
    case VORN_CALL_THISCALL:
    case VORN_CALL_FASTCALL:
    case VORN_CALL_UNMANAGED:
        return 1;
    case VORN_CALL_VARARG:
        return 2;
    default:
        // The offset keeps a non-negative unlisted convention away from -1, 1 and 2: an unlisted
        // value n maps to n + 16, which only the same n produces.
        return 16 + conv;
    }
}

// Passes equiv_flags on whole, so the return and parameter types are compared in the caller's
// mode. The parameter counts are checked before the loop because it indexes both arrays by the
// first signature's count.
bool vorn_metadata_fnptr_equal(VornMethodSignature *s1, VornMethodSignature *s2, int equiv_flags)
{
    if (s1 == s2)
        return true;
    if (!s1 || !s2)
        return false;
    // When modifiers are ignored, the unmanaged conventions are interchangeable: STDCALL and
    // FASTCALL both map to 1 and match, while DEFAULT maps to -1 and matches neither. Without the
    // flag the exact values must agree.
    if (equiv_flags & VORN_TYPE_EQ_FLAGS_IGNORE_CMODS) {
        if (call_convention_kind(s1->call_convention) != call_convention_kind(s2->call_convention))
            return false;
    } else if (s1->call_convention != s2->call_convention) {
        return false;
    }
    if (s1->sentinelpos != s2->sentinelpos || s1->hasthis != s2->hasthis || s1->explicit_this != s2->explicit_this)
        return false;
    if (!do_vorn_metadata_type_equal(s1->ret, s2->ret, equiv_flags))
        return false;
    if (s1->param_count != s2->param_count)
        return false;
    for (int i = 0; i < s1->param_count; i++) {
        VornType *p1 = s1->params[i], *p2 = s2->params[i];
        if (!p1 || !p2)
            return p1 == p2;
        if (!do_vorn_metadata_type_equal(p1, p2, equiv_flags))
            return false;
    }
    return true;
}

// Returns null for a type without modifiers and for an aggregate list, which is not stored in
// mods.cmods. has_cmods is tested first so that the larger VornTypeFull view is read only for a
// type that claims to have modifiers.
VornCmodList *as_inline_cmods(VornType *t)
{
    auto *full = reinterpret_cast<VornTypeFull *>(t);
    return t->has_cmods && !full->is_aggregate ? &full->mods.cmods : nullptr;
}

// Compares position by position, so the same modifiers in another order make the lists unequal, as
// does a required modifier facing an optional one.
bool vorn_metadata_custom_modifiers_equal(VornType *t1, VornType *t2, bool signature_only)
{
    int count = vorn_type_custom_modifier_count(t1);
    if (count != vorn_type_custom_modifier_count(t2))
        return false;
    VornCmodList *inline1 = as_inline_cmods(t1), *inline2 = as_inline_cmods(t2);
    // A token has meaning only within its image, so the shortcut needs two inline lists from the
    // same one. Different tokens are not yet a mismatch: they may resolve to equal types, so they
    // take the slow path below.
    bool same_image = inline1 && inline2 && inline1->image == inline2->image;
    int flags = signature_only ? VORN_TYPE_EQ_FLAGS_SIG_ONLY : VORN_TYPE_EQ_FLAGS_NONE;
    for (int i = 0; i < count; i++) {
        if (same_image && inline1->modifiers[i].token == inline2->modifiers[i].token) {
            if (inline1->modifiers[i].required != inline2->modifiers[i].required)
                return false;
            continue;
        }
        // Each pair gets a fresh error, and the second lookup is skipped when the first fails, so
        // one error object never receives two failures.
        VornError error;
        error_init(&error);
        bool req1 = false, req2 = false;
        VornType *m1 = vorn_type_get_custom_modifier(t1, static_cast<uint8_t>(i), &req1, &error);
        VornType *m2 = m1 ? vorn_type_get_custom_modifier(t2, static_cast<uint8_t>(i), &req2, &error) : nullptr;
        if (!m1 || !m2) {
            // A modifier token that names no type (possible in an untrusted blob) makes the
            // lists unequal instead of ending the process.
            vorn_error_cleanup(&error);
            return false;
        }
        if (req1 != req2 || !do_vorn_metadata_type_equal(m1, m2, flags))
            return false;
    }
    return true;
}

// Requires that t1 and t2 have the same kind, which the hub has checked before calling. Only then
// is it valid to read the same data member from both.
bool kind_equal(VornType *t1, VornType *t2, int equiv_flags)
{
    bool signature_only = (equiv_flags & VORN_TYPE_EQ_FLAGS_SIG_ONLY) != 0;
    switch (t1->type) {
    case VORN_TYPE_VOID:
    case VORN_TYPE_BOOLEAN:
    case VORN_TYPE_CHAR:
    case VORN_TYPE_I1:
    case VORN_TYPE_U1:
    case VORN_TYPE_I2:
    case VORN_TYPE_U2:
    case VORN_TYPE_I4:
    case VORN_TYPE_U4:
    case VORN_TYPE_I8:
    case VORN_TYPE_U8:
    case VORN_TYPE_R4:
    case VORN_TYPE_R8:
    case VORN_TYPE_STRING:
    case VORN_TYPE_TYPEDBYREF:
    case VORN_TYPE_I:
    case VORN_TYPE_U:
    case VORN_TYPE_OBJECT:
        return true;
    case VORN_TYPE_PTR:
        return do_vorn_metadata_type_equal(t1->data.type, t2->data.type, equiv_flags);
    case VORN_TYPE_VALUETYPE:
    case VORN_TYPE_CLASS:
    case VORN_TYPE_SZARRAY:
        // Class-based kinds receive signature_only and not the full flags, so the ignore-modifiers
        // mode does not reach types nested in classes, arrays, parameters or generic instances.
        // The pointer and function-pointer cases do pass it on.
        return vorn_metadata_class_equal(t1->data.klass, t2->data.klass, signature_only);
    case VORN_TYPE_VAR:
    case VORN_TYPE_MVAR:
        return vorn_metadata_generic_param_equal_internal(t1->data.generic_param, t2->data.generic_param, signature_only);
    case VORN_TYPE_ARRAY:
        return array_type_equal(t1->data.array, t2->data.array, signature_only);
    case VORN_TYPE_GENERICINST:
        return generic_class_equal(t1->data.generic_class, t2->data.generic_class, signature_only);
    case VORN_TYPE_FNPTR:
        return vorn_metadata_fnptr_equal(t1->data.method, t2->data.method, equiv_flags);
    default:
        // A kind without a case is fatal, so a new element type needs a case here before such
        // types can be compared.
        g_error("implement type compare for %0x!", t1->type);
    }
}

// An unconstrained parameter with number 2 and no owner hashes to 8. The token is mixed in only
// for an owner that is not anonymous, so anonymous parameters hash by number and constraint alone.
uint32_t param_hash_core(VornGenericParam *p)
{
    uint32_t h = p->shared_constraint ? vorn_metadata_type_hash(p->shared_constraint) ^ (p->num * 124u)
                                      : p->num * 4u;
    if (p->owner && !p->owner->is_anonymous)
        h = (h * 31u) ^ p->token;
    return h;
}

} // namespace

// The entry point that the other comparisons and all nested types go through. Null equals only
// null. Kind and byref must agree before anything else is read, since the kind decides which data
// member is valid.
bool do_vorn_metadata_type_equal(VornType *t1, VornType *t2, int equiv_flags)
{
    if (t1 == t2)
        return true;
    if (!t1 || !t2)
        return false;
    if (t1->type != t2->type || t1->byref != t2->byref)
        return false;
    bool cmods_ok = true;
    if (!(equiv_flags & VORN_TYPE_EQ_FLAGS_IGNORE_CMODS)) {
        // Unless modifiers are ignored, a type that has them never equals one that has none.
        if (t1->has_cmods != t2->has_cmods)
            return false;
        if (t1->has_cmods && t2->has_cmods)
            cmods_ok = vorn_metadata_custom_modifiers_equal(t1, t2, (equiv_flags & VORN_TYPE_EQ_FLAGS_SIG_ONLY) != 0);
    }
    return kind_equal(t1, t2, equiv_flags) && cmods_ok;
}

bool vorn_metadata_type_equal(VornType *t1, VornType *t2)
{
    return do_vorn_metadata_type_equal(t1, t2, VORN_TYPE_EQ_FLAGS_NONE);
}

bool vorn_metadata_type_equal_full(VornType *t1, VornType *t2, bool signature_only)
{
    return do_vorn_metadata_type_equal(t1, t2, signature_only ? VORN_TYPE_EQ_FLAGS_SIG_ONLY : VORN_TYPE_EQ_FLAGS_NONE);
}

// Takes untyped, non-null keys. Ids decide when both are set; if either is missing, the arguments
// are compared strictly, so an instance that has no id yet can still be matched with an interned
// one.
bool vorn_metadata_generic_inst_equal(const void *ka, const void *kb)
{
    auto *i1 = static_cast<const VornGenericInst *>(ka);
    auto *i2 = static_cast<const VornGenericInst *>(kb);
    if (i1->id && i2->id)
        return i1->id == i2->id;
    if (i1->type_argc != i2->type_argc || i1->is_open != i2->is_open)
        return false;
    for (uint32_t i = 0; i < i1->type_argc; i++)
        if (!do_vorn_metadata_type_equal(i1->type_argv[i], i2->type_argv[i], VORN_TYPE_EQ_FLAGS_NONE))
            return false;
    return true;
}

// Compares the instances by pointer, so two separate copies with the same arguments are unequal.
// It gives a structural answer only for instances that are already interned.
bool vorn_metadata_generic_context_equal(const VornGenericContext *g1, const VornGenericContext *g2)
{
    return g1->class_inst == g2->class_inst && g1->method_inst == g2->method_inst;
}

// Leaves the owner out, which gives the same result as the internal rule in signature-only mode:
// parameter 0 of two different owners is equal here when the constraints agree.
bool vorn_metadata_generic_param_equal(VornGenericParam *p1, VornGenericParam *p2)
{
    if (p1 == p2)
        return true;
    return p1->num == p2->num && shared_constraints_equal(p1, p2);
}

bool vorn_generic_class_equal(const void *ka, const void *kb)
{
    return generic_class_equal(const_cast<VornGenericClass *>(static_cast<const VornGenericClass *>(ka)),
                               const_cast<VornGenericClass *>(static_cast<const VornGenericClass *>(kb)), false);
}

// Reads just these four fields and nothing behind data, so it suits keys that the four fields
// identify.
bool vorn_type_equal(const void *ka, const void *kb)
{
    auto *a = static_cast<const VornType *>(ka);
    auto *b = static_cast<const VornType *>(kb);
    return a->attrs == b->attrs && a->type == b->type && a->byref == b->byref && a->pinned == b->pinned;
}

uint32_t vorn_type_hash(const void *key)
{
    auto *t = static_cast<const VornType *>(key);
    if (t->type == VORN_TYPE_GENERICINST)
        return vorn_generic_class_hash(t->data.generic_class);
    // The kind takes the low bits, byref bit 8, and the attributes start at bit 9: attributes 1,
    // byref set and kind 2 give 512 + 256 + 2 = 770. pinned is not hashed, so keys that differ
    // only there share a hash and vorn_type_equal separates them.
    return (static_cast<uint32_t>(t->attrs) << 9) | (static_cast<uint32_t>(t->byref) << 8) | t->type;
}

uint32_t vorn_metadata_type_hash(VornType *t1)
{
    uint32_t acc = 0;
    // Only the pointer case continues, so the step to data.type is never taken for another kind. A
    // null pointee ends the loop with the value gathered so far.
    for (VornType *t = t1; t; t = t->data.type) {
        uint32_t kind = t->type | (t->byref * 64u);
        switch (t->type) {
        case VORN_TYPE_PTR:
            acc ^= kind * 31u;
            continue;
        case VORN_TYPE_VALUETYPE:
        case VORN_TYPE_CLASS:
        case VORN_TYPE_SZARRAY: {
            VornClass *klass = t->data.klass;
            uint32_t h = vorn_metadata_str_hash(m_class_get_name(klass));
            VornImage *image = m_class_get_image(klass);
            // For a class of a dynamic image the kind is left out, so the hash is the same whether
            // the type says CLASS or VALUETYPE.
            if (image && image->dynamic)
                return acc ^ (h | (t->byref * 64u));
            return acc ^ h ^ (kind * 31u);
        }
        case VORN_TYPE_VAR:
        case VORN_TYPE_MVAR:
            return acc ^ param_hash_core(t->data.generic_param) ^ (kind * 31u);
        case VORN_TYPE_ARRAY:
            return acc ^ vorn_metadata_type_hash(m_class_get_byval_arg(t->data.array->eklass)) ^ (kind * 31u);
        case VORN_TYPE_GENERICINST:
            return acc ^ vorn_generic_class_hash(t->data.generic_class) ^ (kind * 31u);
        default:
            // Kinds that end up here hash by kind and byref alone. That includes function
            // pointers: all their signatures share one hash per byref state, and equality has to
            // tell them apart.
            return acc ^ kind;
        }
    }
    return acc;
}

// The result depends on argument order: argument hashes 1 and 2 give 1 * 13 + 2 = 15, while 2 and
// 1 give 28. Null arguments are not allowed.
uint32_t vorn_metadata_generic_inst_hash(const void *data)
{
    auto *ginst = static_cast<const VornGenericInst *>(data);
    g_assert(ginst);
    uint32_t h = 0;
    for (uint32_t i = 0; i < ginst->type_argc; i++) {
        g_assert(ginst->type_argv[i]);
        h = h * 13u + vorn_metadata_type_hash(ginst->type_argv[i]);
    }
    return h ^ (ginst->is_open * 256u);
}

// A missing class instance contributes its own constant, and the multiply step runs only when
// there is a method instance, so class and method arguments have different roles in the result.
uint32_t vorn_metadata_generic_context_hash(const VornGenericContext *context)
{
    uint32_t h = context->class_inst ? vorn_metadata_generic_inst_hash(context->class_inst) ^ 0x43a1ddf9u
                                     : 0xc01dfee7u;
    if (context->method_inst)
        h = (h * 31u) ^ vorn_metadata_generic_inst_hash(context->method_inst);
    return h;
}

uint32_t vorn_metadata_generic_param_hash(VornGenericParam *p) { return param_hash_core(p); }

// Uses the definition's short name, so definitions of the same name in different namespaces
// collide when their arguments hash alike. is_dynamic is compared by generic_class_equal but not
// hashed.
uint32_t vorn_generic_class_hash(const void *data)
{
    auto *gclass = static_cast<const VornGenericClass *>(data);
    uint32_t h = vorn_metadata_str_hash(m_class_get_name(gclass->container_class));
    return h * 13u + vorn_metadata_generic_context_hash(&gclass->context) + (gclass->is_tb_open ? 1u : 0u);
}

// Null and the empty string both hash to 0. For "ab" the steps are 97, then 97 * 31 + 98 = 3105.
// Bytes are read as unsigned, so the result does not depend on whether char is signed.
uint32_t vorn_metadata_str_hash(const void *v1)
{
    uint32_t h = 0;
    for (auto *p = static_cast<const unsigned char *>(v1); p && *p; p++)
        h = h * 31u + *p;
    return h;
}

// Drops the low three bits, which are zero in an 8-byte-aligned address. Multiplying by an odd
// constant is reversible modulo 2^32, so addresses that differ within bits 3 to 31 get different
// hashes.
uint32_t vorn_aligned_addr_hash(const void *ptr)
{
    return (static_cast<uint32_t>(reinterpret_cast<uintptr_t>(ptr)) >> 3) * 0x9e3779b1u;
}

namespace {

// align must not be null. Its value starts at 1, so alignment is byte-wise if the class query
// leaves it alone.
int32_t value_size_of(VornClass *klass, int32_t *align)
{
    uint32_t a = 1;
    int32_t size = vorn_class_value_size(klass, &a);
    *align = static_cast<int32_t>(a);
    return size;
}

// The generic-instance definition's kind: 0 reference, 1 enum, 2 other value type.
int ginst_definition_kind(VornType *t)
{
    VornClass *def = t->data.generic_class->container_class;
    if (!m_class_is_valuetype(def))
        return 0;
    return m_class_is_enumtype(def) ? 1 : 2;
}

} // namespace

// Size of the type as a field or local. align must be valid, unlike in the stack variant, while a
// null type counts as size 0 with alignment 1. byref is tested before the kind because a reference
// is pointer-sized whatever it refers to.
int32_t vorn_type_size(VornType *t, int32_t *align)
{
    for (;;) {
        if (!t) {
            *align = 1;
            return 0;
        }
        if (t->byref) {
            *align = POINTER_ALIGN;
            return POINTER_SIZE;
        }
        // Zero means not a primitive and falls through to the switch. Kinds without a case there,
        // such as BOOLEAN or I, must get a nonzero size from this lookup or they reach the fatal
        // default.
        if (uint32_t size = vorn_primitive_value_size(t->type)) {
            *align = static_cast<int32_t>(size);
            return static_cast<int32_t>(size);
        }
        switch (t->type) {
        case VORN_TYPE_VOID:
            *align = 1;
            return 0;
        case VORN_TYPE_STRING:
        case VORN_TYPE_PTR:
        case VORN_TYPE_CLASS:
        case VORN_TYPE_ARRAY:
        case VORN_TYPE_FNPTR:
        case VORN_TYPE_OBJECT:
        case VORN_TYPE_SZARRAY:
            *align = POINTER_ALIGN;
            return POINTER_SIZE;
        case VORN_TYPE_VALUETYPE:
            if (m_class_is_enumtype(t->data.klass)) {
                // An enum is measured as its base type by another pass: one based on I4 comes back
                // as a primitive of size and alignment 4.
                t = vorn_class_enum_basetype_internal(t->data.klass);
                continue;
            }
            return value_size_of(t->data.klass, align);
        case VORN_TYPE_VAR:
        case VORN_TYPE_MVAR: {
            VornType *constraint = t->data.generic_param->shared_constraint;
            // Without a constraint, or with one of kind VALUETYPE, the parameter counts as
            // pointer-sized. A constraint of another kind takes its place and is measured by the
            // next pass.
            if (!constraint || constraint->type == VORN_TYPE_VALUETYPE) {
                *align = POINTER_ALIGN;
                return POINTER_SIZE;
            }
            t = constraint;
            continue;
        }
        case VORN_TYPE_GENERICINST: {
            int kind = ginst_definition_kind(t);
            if (kind == 0) {
                *align = POINTER_ALIGN;
                return POINTER_SIZE;
            }
            if (kind == 1) {
                t = vorn_class_enum_basetype_internal(t->data.generic_class->container_class);
                continue;
            }
            // The struct is measured through the class of the instance, not the definition,
            // because its arguments can change the field sizes.
            return value_size_of(vorn_class_from_vorn_type_internal(t), align);
        }
        case VORN_TYPE_TYPEDBYREF:
            return value_size_of(vorn_get_typed_reference_class(), align);
        default:
            g_error("vorn_type_size: type 0x%02x unknown", t->type);
        }
    }
}

namespace {

// Rounds size and alignment up to a multiple of 8, so a struct of 12 bytes takes 16, one of 16
// stays at 16, and one of 1 takes 8.
int32_t stack_slot_of_struct(VornClass *klass, int32_t *align)
{
    int32_t a = 1;
    int32_t size = value_size_of(klass, &a);
    *align = (a + 7) & ~7;
    return (size + 7) & ~7;
}

} // namespace

// Size of the type as an argument slot. align may be null here and t may not. With allow_open
// false, type parameters and open generic instances fail an assertion, but a byref one is still
// accepted because the byref test returns first.
int32_t vorn_type_stack_size_internal(VornType *t, int32_t *align, bool allow_open)
{
    int32_t scratch = 0;
    if (!align)
        align = &scratch;
    g_assert(t != NULL);
    for (;;) {
        if (t->byref) {
            *align = 8;
            return 8;
        }
        // STRING, OBJECT, CLASS, PTR and the array kinds have no case in the switch, so this
        // lookup has to report a nonzero size for them. In the result an I1 takes 8 bytes, an R4
        // takes 4 and an R8 takes 8.
        if (uint32_t size = vorn_element_stored_size(t->type)) {
            // A slot is a word, except that a float keeps its own size.
            int32_t slot = vorn_element_is_float(t->type) ? static_cast<int32_t>(size) : 8;
            *align = slot;
            return slot;
        }
        switch (t->type) {
        case VORN_TYPE_VALUETYPE:
            if (m_class_is_enumtype(t->data.klass)) {
                t = vorn_class_enum_basetype_internal(t->data.klass);
                g_assert(t != NULL);
                continue;
            }
            return stack_slot_of_struct(t->data.klass, align);
        case VORN_TYPE_VAR:
        case VORN_TYPE_MVAR: {
            g_assert(allow_open);
            VornType *constraint = t->data.generic_param->shared_constraint;
            if (!constraint || constraint->type == VORN_TYPE_VALUETYPE) {
                *align = 8;
                return 8;
            }
            t = constraint;
            continue;
        }
        case VORN_TYPE_GENERICINST: {
            VornGenericClass *gclass = t->data.generic_class;
            if (!allow_open)
                g_assert(!gclass->context.class_inst->is_open);
            int kind = ginst_definition_kind(t);
            if (kind == 0) {
                *align = 8;
                return 8;
            }
            if (kind == 1) {
                t = vorn_class_enum_basetype_internal(gclass->container_class);
                g_assert(t != NULL);
                continue;
            }
            return stack_slot_of_struct(vorn_class_from_vorn_type_internal(t), align);
        }
        case VORN_TYPE_TYPEDBYREF:
            *align = 8;
            // Three 8-byte words, fixed here, whereas vorn_type_size asks the typed-reference
            // class.
            return 24;
        default:
            g_error("type 0x%02x unknown", t->type);
        }
    }
}

int32_t vorn_type_stack_size(VornType *t, int32_t *align) { return vorn_type_stack_size_internal(t, align, false); }

// Answers from the generic definition, so no class has to be obtained for the instance. The caller
// must pass a GENERICINST type.
bool vorn_type_generic_inst_is_valuetype(VornType *type)
{
    g_assert(type->type == VORN_TYPE_GENERICINST);
    return m_class_is_valuetype(type->data.generic_class->container_class);
}
