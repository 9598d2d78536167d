// IL of the object-model wrappers (see object-bodies.h). Class fields are read at VornClass's
// own offsets, vtable and array fields at the managed layouts' (marshal-layouts.h).
#include "marshal/bodies/object-bodies.h"

#include <cstddef>

#include "eglib/goutput.h"
#include "marshal/bodies/il-emit.h"
#include "marshal/core/marshal-layouts.h"
#include "marshal/bodies/marshal-lightweight.h"
#include "marshal/core/marshal-services.h"
#include "marshal/ilgen/marshal-shared.h"
#include "marshal/bodies/method-builder.h"
#include "metadata/class/class-lookup.h"
#include "metadata/class/class-members-query.h"
#include "metadata/types/inflate.h"
#include "metadata/types/metadata-types.h"
#include "metadata/image/image-storage.h"
#include "metadata/class/method-sig-body.h"

namespace {

// Emits the IL bodies of wrappers that cast objects, store array elements, copy classes to and
// from native memory, compute element addresses, lock around a call and unbox a receiver. Each
// emit_*_ilgen function appends instructions to the builder it is given, and the small helpers
// above them append shared fragments. Forward branches are emitted first and their positions kept,
// then patched once the target is reached, so emission order is also the layout of the body.
// Fragments communicate through argument numbers, local numbers and the evaluation stack, so a
// change to one must keep the stack depth its callers expect.
constexpr int32_t CLASS_ELEMENT_CLASS = offsetof(VornClass, element_class);
constexpr int32_t CLASS_SUPERTYPES = offsetof(VornClass, supertypes);
constexpr int32_t CLASS_IDEPTH = offsetof(VornClass, idepth);
constexpr int32_t CLASS_INTERFACE_ID = offsetof(VornClass, interface_id);
// This is the offset of the sizes aggregate, yet it is read as element_size, so element_size must
// stay at its very start. The size assertion below checks only its width.
constexpr int32_t CLASS_ELEMENT_SIZE = offsetof(VornClass, sizes);
// The ldind opcode fixes how many bytes are read, so widening or narrowing one of these fields
// without changing its opcode would load a wrong value. These assertions turn that into a build
// error.
static_assert(sizeof(VornClass::idepth) == 2, "the array stores read idepth with ldind.u2");
static_assert(sizeof(VornClass::interface_id) == 4, "the array stores read interface_id with ldind.u4");
static_assert(sizeof(VornClass::sizes.element_size) == 4, "element addresses read element_size with ldind.i4");

// A class's rank is 8 bits wide.
constexpr int MAX_ARRAY_RANK = 255;

// Indexed by VornStelemrefKind, so the order must follow the enum. A kind added there without a
// name here would leave a null entry.
const char *const stelemref_kind_names[STELEMREF_KIND_COUNT] = {"object", "sealed_class", "class",
                                                                 "class_small_idepth", "interface", "complex"};

VornType *int_type() { return m_class_get_byval_arg(vorn_defaults.int_class); }

// Replaces the address on top of the stack with the value found offset bytes past it. Chained
// calls follow pointers, as in object to vtable to class. The ldind opcode must match the field's
// width and signedness.
void load_field(VornMethodBuilder *mb, int32_t offset, int ldind)
{
    vorn_mb_emit_ldflda(mb, offset);
    vorn_mb_emit_opcode(mb, ldind);
}

// Cast check with the call-site cache (locals 0 and 1). Answers the positions of the branches
// to F (not an instance), T (an instance) and N (null object); the helper's answer is left on
// the stack.
struct CastBranches {
    // Each position must be patched exactly once by the caller, which chooses the order of the
    // three targets. All three branches are taken with an empty evaluation stack.
    uint32_t to_null, to_false, to_true;
};

// Argument 0 is the object, 1 is passed on to the helper as the class, and 2 is the address of the
// cache word. The locals are addressed as 0 and 1, so the builder must have no locals yet. On
// return, emission stands just after the helper call on the miss path, and the caller must consume
// that result before it patches anything.
CastBranches emit_cast_check(VornMethodBuilder *mb)
{
    vorn_mb_add_local(mb, int_type());
    vorn_mb_add_local(mb, int_type());
    CastBranches b{};
    vorn_mb_emit_ldarg(mb, 0);
    b.to_null = vorn_mb_emit_branch(mb, VORN_CEE_BRFALSE);
    vorn_mb_emit_ldarg(mb, 0);
    load_field(mb, VORN_LAYOUT_OBJECT_VTABLE, VORN_CEE_LDIND_I);
    vorn_mb_emit_stloc(mb, 0);
    // The cache word is read once into local 1, so the vtable comparison and the later test of the
    // low bit see the same value even if another thread rewrites the cache in between.
    vorn_mb_emit_ldarg(mb, 2);
    vorn_mb_emit_byte(mb, VORN_CEE_LDIND_I);
    vorn_mb_emit_stloc(mb, 1);
    vorn_mb_emit_ldloc(mb, 1);
    // The cache word is a vtable address whose low bit records a negative answer. For vtable
    // 0x1000, a cached 0x1000 means instance and 0x1001 means not an instance, and both mask to
    // 0x1000. The conv.i widens -2 with its sign, so on 64 bits the mask clears bit 0 alone. This
    // relies on vtables having even addresses.
    vorn_mb_emit_icon(mb, -2);
    vorn_mb_emit_byte(mb, VORN_CEE_CONV_I);
    vorn_mb_emit_byte(mb, VORN_CEE_AND);
    vorn_mb_emit_ldloc(mb, 0);
    uint32_t to_miss = vorn_mb_emit_branch(mb, VORN_CEE_BNE_UN);
    vorn_mb_emit_ldloc(mb, 1);
    vorn_mb_emit_byte(mb, VORN_CEE_LDC_I4_1);
    vorn_mb_emit_byte(mb, VORN_CEE_CONV_U);
    vorn_mb_emit_byte(mb, VORN_CEE_AND);
    b.to_false = vorn_mb_emit_branch(mb, VORN_CEE_BRTRUE);
    b.to_true = vorn_mb_emit_branch(mb, VORN_CEE_BR);
    // The cache holds another vtable, or nothing usable, so the helper decides. It gets the cache
    // address too, not just the object and class.
    vorn_mb_patch_branch(mb, to_miss);
    vorn_mb_emit_ldarg(mb, 0);
    vorn_mb_emit_ldarg(mb, 1);
    vorn_mb_emit_ldarg(mb, 2);
    vorn_mb_emit_icall_id(mb, VORN_JIT_ICALL_vorn_marshal_isinst_with_cache);
    return b;
}

void emit_return_null(VornMethodBuilder *mb)
{
    vorn_mb_emit_byte(mb, VORN_CEE_LDNULL);
    vorn_mb_emit_byte(mb, VORN_CEE_RET);
}

void emit_return_arg0(VornMethodBuilder *mb)
{
    vorn_mb_emit_ldarg(mb, 0);
    vorn_mb_emit_byte(mb, VORN_CEE_RET);
}

// The element class of the array in argument 0: vtable, its class, that class's element class.
void emit_array_element_class(VornMethodBuilder *mb)
{
    vorn_mb_emit_ldarg(mb, 0);
    load_field(mb, VORN_LAYOUT_OBJECT_VTABLE, VORN_CEE_LDIND_I);
    load_field(mb, VORN_LAYOUT_VTABLE_KLASS, VORN_CEE_LDIND_I);
    load_field(mb, CLASS_ELEMENT_CLASS, VORN_CEE_LDIND_I);
}

// Leaves the class of the object in the given argument on the stack. It dereferences the object
// without a test, so callers branch away on null first.
void emit_value_class(VornMethodBuilder *mb, int arg)
{
    vorn_mb_emit_ldarg(mb, static_cast<uint32_t>(arg));
    load_field(mb, VORN_LAYOUT_OBJECT_VTABLE, VORN_CEE_LDIND_I);
    load_field(mb, VORN_LAYOUT_VTABLE_KLASS, VORN_CEE_LDIND_I);
}

// Expects the index in the argument right after the array. ldelema checks the array for null and
// the index against its length, so those errors come before any type test and also apply when a
// null is being stored.
void emit_element_slot(VornMethodBuilder *mb, int array_arg, int slot)
{
    vorn_mb_emit_ldarg(mb, static_cast<uint32_t>(array_arg));
    vorn_mb_emit_ldarg(mb, static_cast<uint32_t>(array_arg + 1));
    vorn_mb_emit_op(mb, VORN_CEE_LDELEMA, vorn_defaults.object_class);
    vorn_mb_emit_stloc(mb, static_cast<uint32_t>(slot));
}

// value class's supertypes[element class depth - 1] == element class, else branch (answered).
uint32_t emit_supertype_check(VornMethodBuilder *mb, int value_class, int element_class)
{
    vorn_mb_emit_ldloc(mb, static_cast<uint32_t>(value_class));
    load_field(mb, CLASS_SUPERTYPES, VORN_CEE_LDIND_I);
    vorn_mb_emit_ldloc(mb, static_cast<uint32_t>(element_class));
    load_field(mb, CLASS_IDEPTH, VORN_CEE_LDIND_U2);
    vorn_mb_emit_byte(mb, VORN_CEE_LDC_I4_1);
    vorn_mb_emit_byte(mb, VORN_CEE_SUB);
    vorn_mb_emit_icon(mb, static_cast<int32_t>(sizeof(void *)));
    vorn_mb_emit_byte(mb, VORN_CEE_MUL);
    vorn_mb_emit_byte(mb, VORN_CEE_ADD);
    vorn_mb_emit_byte(mb, VORN_CEE_LDIND_I);
    vorn_mb_emit_ldloc(mb, static_cast<uint32_t>(element_class));
    return vorn_mb_emit_branch(mb, VORN_CEE_BNE_UN);
}

// Branches when the value class is shallower than the element class. Such a class cannot derive
// from it, and its supertypes table may have no entry at the index emit_supertype_check reads.
uint32_t emit_depth_check(VornMethodBuilder *mb, int value_class, int element_class)
{
    vorn_mb_emit_ldloc(mb, static_cast<uint32_t>(value_class));
    load_field(mb, CLASS_IDEPTH, VORN_CEE_LDIND_U2);
    vorn_mb_emit_ldloc(mb, static_cast<uint32_t>(element_class));
    load_field(mb, CLASS_IDEPTH, VORN_CEE_LDIND_U2);
    return vorn_mb_emit_branch(mb, VORN_CEE_BLT_UN);
}

// Numbers of the locals that emit_store_prologue adds, kept because the later fragments load them
// by number.
struct StoreLocals {
    int slot, element_class, value_class;
};

// Slot, null test (answers the branch to S), element class and value class.
uint32_t emit_store_prologue(VornMethodBuilder *mb, StoreLocals *l)
{
    l->slot = vorn_mb_add_local(mb, m_class_get_this_arg(vorn_defaults.object_class));
    l->element_class = vorn_mb_add_local(mb, int_type());
    l->value_class = vorn_mb_add_local(mb, int_type());
    emit_element_slot(mb, 0, l->slot);
    vorn_mb_emit_ldarg(mb, 2);
    uint32_t to_store = vorn_mb_emit_branch(mb, VORN_CEE_BRFALSE);
    emit_array_element_class(mb);
    vorn_mb_emit_stloc(mb, static_cast<uint32_t>(l->element_class));
    emit_value_class(mb, 2);
    vorn_mb_emit_stloc(mb, static_cast<uint32_t>(l->value_class));
    return to_store;
}

// The store goes through the address computed earlier, so the array is not indexed a second time.
// stind.ref is used because the slot holds an object reference.
void emit_store_and_return(VornMethodBuilder *mb, int slot)
{
    vorn_mb_emit_ldloc(mb, static_cast<uint32_t>(slot));
    vorn_mb_emit_ldarg(mb, 2);
    vorn_mb_emit_byte(mb, VORN_CEE_STIND_REF);
    vorn_mb_emit_byte(mb, VORN_CEE_RET);
}

// S: store, return; F: ArrayTypeMismatchException. The branches given are patched to them.
void emit_store_tail(VornMethodBuilder *mb, int slot, const uint32_t *to_store, int nstore, const uint32_t *to_fail,
                     int nfail)
{
    for (int i = 0; i < nstore; i++)
        vorn_mb_patch_branch(mb, to_store[i]);
    emit_store_and_return(mb, slot);
    for (int i = 0; i < nfail; i++)
        vorn_mb_patch_branch(mb, to_fail[i]);
    vorn_mb_emit_exception(mb, "ArrayTypeMismatchException", nullptr);
}

// Tests the value's vtable rather than its supertypes, since interfaces are not in the parent
// chain. It keeps the vtable and the interface id in locals because both are used twice.
void emit_interface_store(VornMethodBuilder *mb)
{
    int slot = vorn_mb_add_local(mb, m_class_get_this_arg(vorn_defaults.object_class));
    int element_class = vorn_mb_add_local(mb, int_type());
    int vtable = vorn_mb_add_local(mb, int_type());
    int iid = vorn_mb_add_local(mb, m_class_get_byval_arg(vorn_defaults.int32_class));
    emit_element_slot(mb, 0, slot);
    vorn_mb_emit_ldarg(mb, 2);
    uint32_t to_store = vorn_mb_emit_branch(mb, VORN_CEE_BRFALSE);
    emit_array_element_class(mb);
    vorn_mb_emit_stloc(mb, static_cast<uint32_t>(element_class));
    vorn_mb_emit_ldarg(mb, 2);
    load_field(mb, VORN_LAYOUT_OBJECT_VTABLE, VORN_CEE_LDIND_I);
    vorn_mb_emit_stloc(mb, static_cast<uint32_t>(vtable));
    vorn_mb_emit_ldloc(mb, static_cast<uint32_t>(element_class));
    load_field(mb, CLASS_INTERFACE_ID, VORN_CEE_LDIND_U4);
    vorn_mb_emit_stloc(mb, static_cast<uint32_t>(iid));
    vorn_mb_emit_ldloc(mb, static_cast<uint32_t>(iid));
    vorn_mb_emit_ldloc(mb, static_cast<uint32_t>(vtable));
    load_field(mb, VORN_LAYOUT_VTABLE_MAX_INTERFACE_ID, VORN_CEE_LDIND_U4);
    uint32_t fail[2];
    // An id above the vtable's maximum has no bit in its bitmap, so this comparison must come
    // before the bitmap read to keep that read in bounds.
    fail[0] = vorn_mb_emit_branch(mb, VORN_CEE_BGT_UN);
    vorn_mb_emit_ldloc(mb, static_cast<uint32_t>(vtable));
    load_field(mb, VORN_LAYOUT_VTABLE_INTERFACE_BITMAP, VORN_CEE_LDIND_I);
    // Bit test in a byte array: id 21 lies in byte 21 >> 3 = 2, at bit 21 & 7 = 5, so the mask is
    // 1 << 5 = 32. A zero result means the interface is not implemented.
    vorn_mb_emit_ldloc(mb, static_cast<uint32_t>(iid));
    vorn_mb_emit_icon(mb, 3);
    vorn_mb_emit_byte(mb, VORN_CEE_SHR_UN);
    vorn_mb_emit_byte(mb, VORN_CEE_ADD);
    vorn_mb_emit_byte(mb, VORN_CEE_LDIND_U1);
    vorn_mb_emit_byte(mb, VORN_CEE_LDC_I4_1);
    vorn_mb_emit_ldloc(mb, static_cast<uint32_t>(iid));
    vorn_mb_emit_icon(mb, 7);
    vorn_mb_emit_byte(mb, VORN_CEE_AND);
    vorn_mb_emit_byte(mb, VORN_CEE_SHL);
    vorn_mb_emit_byte(mb, VORN_CEE_AND);
    fail[1] = vorn_mb_emit_branch(mb, VORN_CEE_BRFALSE);
    emit_store_tail(mb, slot, &to_store, 1, fail, 2);
}

// Both ends are inclusive, and a last below first emits nothing, which is what a static method
// without parameters produces.
void emit_ldargs(VornMethodBuilder *mb, int first, int last)
{
    for (int i = first; i <= last; i++)
        vorn_mb_emit_ldarg(mb, static_cast<uint32_t>(i));
}

// Without a context the method is returned unchanged. A failed inflation asserts, so callers
// receive no error to handle.
VornMethod *inflate_or_self(VornMethod *method, VornGenericContext *ctx)
{
    if (!ctx)
        return method;
    VornError error;
    error_init(&error);
    VornMethod *res = vorn_class_inflate_generic_method_checked(method, ctx, &error);
    g_assert(is_ok(&error));
    return res;
}

// Bounds record field of dimension dim: ldloc bounds, plus the field's offset, ldind.i4.
void emit_bound(VornMethodBuilder *mb, int bounds, int dim, int32_t field)
{
    vorn_mb_emit_ldloc(mb, static_cast<uint32_t>(bounds));
    int32_t offset = dim * VORN_LAYOUT_ARRAY_BOUNDS_SIZE + field;
    if (offset) {
        vorn_mb_emit_icon(mb, offset);
        vorn_mb_emit_byte(mb, VORN_CEE_ADD);
    }
    vorn_mb_emit_byte(mb, VORN_CEE_LDIND_I4);
}

} // namespace

// Returns null for a number outside the enum, including STELEMREF_KIND_COUNT itself. The string is
// static and must not be freed.
const char *vorn_stelemref_kind_name(int kind)
{
    return kind >= 0 && kind < STELEMREF_KIND_COUNT ? stelemref_kind_names[kind] : nullptr;
}

void emit_struct_to_ptr_ilgen(VornMethodBuilder *mb, VornClass *klass)
{
    // A blittable class has the same layout on both sides, so one block copy replaces
    // field-by-field conversion. The delete-old flag in argument 2 is not read on this path.
    if (klass->blittable) {
        uint32_t align = 0;
        // cpblk takes destination, source and byte count in that order. The source address skips
        // the object header, since the native copy holds only the fields.
        vorn_mb_emit_ldarg(mb, 1);
        vorn_mb_emit_ldarg(mb, 0);
        vorn_mb_emit_ldflda(mb, VORN_LAYOUT_OBJECT_HEADER);
        vorn_mb_emit_icon(mb, vorn_class_value_size(klass, &align));
        vorn_mb_emit_opcode(mb, VORN_CEE_CPBLK);
        vorn_mb_emit_byte(mb, VORN_CEE_RET);
        return;
    }
    // From here on this variable hides the int_type() helper of the same name.
    VornType *int_type = m_class_get_byval_arg(vorn_defaults.int_class);
    // The conversion emitter receives no local numbers, so the order is a convention with it:
    // local 0 is the source, local 1 the destination and local 2 the delete-old flag. Adding
    // another local before these would shift them.
    vorn_mb_add_local(mb, int_type);
    vorn_mb_add_local(mb, int_type);
    vorn_mb_add_local(mb, m_class_get_byval_arg(vorn_defaults.boolean_class));
    vorn_mb_emit_ldarg(mb, 2);
    vorn_mb_emit_stloc(mb, 2);
    vorn_mb_emit_ldarg(mb, 0);
    vorn_mb_emit_ldflda(mb, VORN_LAYOUT_OBJECT_HEADER);
    vorn_mb_emit_stloc(mb, 0);
    vorn_mb_emit_ldarg(mb, 1);
    vorn_mb_emit_stloc(mb, 1);
    vorn_marshal_shared_emit_struct_conv(mb, klass, false);
    vorn_mb_emit_byte(mb, VORN_CEE_RET);
}

void emit_ptr_to_struct_ilgen(VornMethodBuilder *mb, VornClass *klass)
{
    // The same block copy in the other direction: the destination is now the object's first field,
    // just past its header, and the source is the native pointer.
    if (klass->blittable) {
        uint32_t align = 0;
        vorn_mb_emit_ldarg(mb, 1);
        vorn_mb_emit_ldflda(mb, VORN_LAYOUT_OBJECT_HEADER);
        vorn_mb_emit_ldarg(mb, 0);
        vorn_mb_emit_icon(mb, vorn_class_value_size(klass, &align));
        vorn_mb_emit_opcode(mb, VORN_CEE_CPBLK);
        vorn_mb_emit_byte(mb, VORN_CEE_RET);
        return;
    }
    // Local 0 is again the source and local 1 the destination, but here the source is native
    // memory and the destination lies inside the object. The true passed below selects this
    // direction. There is no delete-old local.
    vorn_mb_add_local(mb, m_class_get_byval_arg(vorn_defaults.int_class));
    vorn_mb_add_local(mb, m_class_get_this_arg(klass));
    vorn_mb_emit_ldarg(mb, 0);
    vorn_mb_emit_stloc(mb, 0);
    vorn_mb_emit_ldarg(mb, 1);
    vorn_mb_emit_ldflda(mb, VORN_LAYOUT_OBJECT_HEADER);
    vorn_mb_emit_stloc(mb, 1);
    vorn_marshal_shared_emit_struct_conv(mb, klass, true);
    vorn_mb_emit_byte(mb, VORN_CEE_RET);
}

void emit_castclass_ilgen(VornMethodBuilder *mb)
{
    // The helper's answer decides the miss path: null falls to the exception, and anything else
    // falls through to the return of the object, which a cache hit also reaches. A null object
    // returns null without an exception.
    CastBranches b = emit_cast_check(mb);
    uint32_t to_false2 = vorn_mb_emit_branch(mb, VORN_CEE_BRFALSE);
    vorn_mb_patch_branch(mb, b.to_true);
    emit_return_arg0(mb);
    vorn_mb_patch_branch(mb, b.to_false);
    vorn_mb_patch_branch(mb, to_false2);
    vorn_mb_emit_exception(mb, "InvalidCastException", nullptr);
    vorn_mb_patch_branch(mb, b.to_null);
    emit_return_null(mb);
}

void emit_isinst_ilgen(VornMethodBuilder *mb)
{
    CastBranches b = emit_cast_check(mb);
    // The helper already answers with the object or null, so on a miss its result is returned as
    // it is. Only the cached answers and the null object need the returns below.
    vorn_mb_emit_byte(mb, VORN_CEE_RET);
    vorn_mb_patch_branch(mb, b.to_false);
    vorn_mb_patch_branch(mb, b.to_null);
    emit_return_null(mb);
    vorn_mb_patch_branch(mb, b.to_true);
    emit_return_arg0(mb);
}

// Arguments are the array, the index and the value. Each kind uses the cheapest test that is
// enough for its element class, and every case ends its own body, so nothing may be emitted after
// the switch.
void emit_virtual_stelemref_ilgen(VornMethodBuilder *mb, const char **param_names, int kind)
{
    vorn_mb_set_param_names(mb, param_names);
    StoreLocals l{};
    switch (kind) {
    // Any reference may go into an array of object, so there is no type test and null needs no
    // special path.
    case STELEMREF_OBJECT:
        vorn_mb_emit_ldarg(mb, 0);
        vorn_mb_emit_ldarg(mb, 1);
        vorn_mb_emit_op(mb, VORN_CEE_LDELEMA, vorn_defaults.object_class);
        vorn_mb_emit_ldarg(mb, 2);
        vorn_mb_emit_byte(mb, VORN_CEE_STIND_REF);
        vorn_mb_emit_byte(mb, VORN_CEE_RET);
        return;
    // A sealed class has no subclasses, so comparing the two class pointers settles the question.
    case STELEMREF_SEALED_CLASS: {
        uint32_t to_store = emit_store_prologue(mb, &l);
        vorn_mb_emit_ldloc(mb, static_cast<uint32_t>(l.element_class));
        vorn_mb_emit_ldloc(mb, static_cast<uint32_t>(l.value_class));
        uint32_t fail = vorn_mb_emit_branch(mb, VORN_CEE_BNE_UN);
        emit_store_tail(mb, l.slot, &to_store, 1, &fail, 1);
        return;
    }
    case STELEMREF_CLASS:
    case STELEMREF_CLASS_SMALL_IDEPTH: {
        uint32_t to_store = emit_store_prologue(mb, &l);
        uint32_t fail[2];
        int nfail = 0;
        // The two kinds differ only in this check. The small-depth kind goes straight to the
        // supertypes entry, which holds only if every class's table has a readable slot at that
        // index.
        if (kind == STELEMREF_CLASS)
            fail[nfail++] = emit_depth_check(mb, l.value_class, l.element_class);
        fail[nfail++] = emit_supertype_check(mb, l.value_class, l.element_class);
        emit_store_tail(mb, l.slot, &to_store, 1, fail, nfail);
        return;
    }
    case STELEMREF_INTERFACE:
        emit_interface_store(mb);
        return;
    case STELEMREF_COMPLEX: {
        uint32_t to_store[2];
        to_store[0] = emit_store_prologue(mb, &l);
        // Identical classes store at once and skip the runtime call. Every other pair is left to
        // the isinst helper, whose null answer means failure.
        vorn_mb_emit_ldloc(mb, static_cast<uint32_t>(l.value_class));
        vorn_mb_emit_ldloc(mb, static_cast<uint32_t>(l.element_class));
        to_store[1] = vorn_mb_emit_branch(mb, VORN_CEE_BEQ);
        vorn_mb_emit_ldarg(mb, 2);
        vorn_mb_emit_ldloc(mb, static_cast<uint32_t>(l.element_class));
        vorn_mb_emit_icall_id(mb, VORN_JIT_ICALL_vorn_object_isinst_icall);
        uint32_t fail = vorn_mb_emit_branch(mb, VORN_CEE_BRFALSE);
        emit_store_tail(mb, l.slot, to_store, 2, &fail, 1);
        return;
    }
    default:
        g_assert_not_reached();
    }
}

// Used without knowing the element class's kind. It tries the inline parent-chain test first. A
// mismatch there is not yet a failure, because the element class may be an interface or another
// type that this test cannot judge, so the helper has the last word.
void emit_stelemref_ilgen(VornMethodBuilder *mb)
{
    int element_class = vorn_mb_add_local(mb, int_type());
    int value_class = vorn_mb_add_local(mb, int_type());
    int slot = vorn_mb_add_local(mb, m_class_get_this_arg(vorn_defaults.object_class));
    emit_element_slot(mb, 0, slot);
    vorn_mb_emit_ldarg(mb, 2);
    uint32_t to_store = vorn_mb_emit_branch(mb, VORN_CEE_BRFALSE);
    emit_array_element_class(mb);
    vorn_mb_emit_stloc(mb, static_cast<uint32_t>(element_class));
    emit_value_class(mb, 2);
    vorn_mb_emit_stloc(mb, static_cast<uint32_t>(value_class));
    uint32_t to_slow[2];
    to_slow[0] = emit_depth_check(mb, value_class, element_class);
    to_slow[1] = emit_supertype_check(mb, value_class, element_class);
    vorn_mb_patch_branch(mb, to_store);
    // Taken right after the null branch is patched, so null values, passed inline checks and the
    // backward branch from the slow path all reach the same store.
    uint32_t store = vorn_mb_get_label(mb);
    emit_store_and_return(mb, slot);
    vorn_mb_patch_branch(mb, to_slow[0]);
    vorn_mb_patch_branch(mb, to_slow[1]);
    vorn_mb_emit_ldarg(mb, 2);
    vorn_mb_emit_ldloc(mb, static_cast<uint32_t>(element_class));
    vorn_mb_emit_icall_id(mb, VORN_JIT_ICALL_vorn_object_isinst_icall);
    vorn_mb_emit_branch_label(mb, VORN_CEE_BRTRUE, store);
    vorn_mb_emit_exception(mb, "ArrayTypeMismatchException", nullptr);
}

// The IL takes the array in argument 0 and one index per dimension from argument 1 on. It folds
// the indices in row-major order: with lengths 3 and 4 and lower bounds 0, [2, 1] gives 2 * 4 + 1
// = 9, and 8-byte elements put it 72 bytes past the start of the data.
void emit_array_address_ilgen(VornMethodBuilder *mb, int rank, int elem_size)
{
    int bounds = vorn_mb_add_local(mb, int_type());
    int ind = vorn_mb_add_local(mb, m_class_get_byval_arg(vorn_defaults.int32_class));
    int realidx = vorn_mb_add_local(mb, m_class_get_byval_arg(vorn_defaults.int32_class));
    // Guards the fixed array of branch positions below, which has one slot per dimension.
    g_assert(rank >= 1 && rank <= MAX_ARRAY_RANK);
    uint32_t to_range[MAX_ARRAY_RANK];

    vorn_mb_emit_ldarg(mb, 0);
    load_field(mb, VORN_LAYOUT_ARRAY_BOUNDS, VORN_CEE_LDIND_I);
    vorn_mb_emit_stloc(mb, static_cast<uint32_t>(bounds));
    vorn_mb_emit_ldarg(mb, 1);
    emit_bound(mb, bounds, 0, VORN_LAYOUT_ARRAY_BOUNDS_LOWER_BOUND);
    vorn_mb_emit_byte(mb, VORN_CEE_SUB);
    vorn_mb_emit_stloc(mb, static_cast<uint32_t>(ind));
    vorn_mb_emit_ldloc(mb, static_cast<uint32_t>(ind));
    emit_bound(mb, bounds, 0, VORN_LAYOUT_ARRAY_BOUNDS_LENGTH);
    // One unsigned comparison catches both ends. Index 4 with lower bound 5 gives -1, which as an
    // unsigned number is above any length, so it branches just as an index past the end does.
    to_range[0] = vorn_mb_emit_branch(mb, VORN_CEE_BGE_UN);
    for (int i = 1; i < rank; i++) {
        vorn_mb_emit_ldarg(mb, static_cast<uint32_t>(i + 1));
        emit_bound(mb, bounds, i, VORN_LAYOUT_ARRAY_BOUNDS_LOWER_BOUND);
        vorn_mb_emit_byte(mb, VORN_CEE_SUB);
        vorn_mb_emit_stloc(mb, static_cast<uint32_t>(realidx));
        vorn_mb_emit_ldloc(mb, static_cast<uint32_t>(realidx));
        emit_bound(mb, bounds, i, VORN_LAYOUT_ARRAY_BOUNDS_LENGTH);
        to_range[i] = vorn_mb_emit_branch(mb, VORN_CEE_BGE_UN);
        // Each index is checked before it is folded in, so a bad one cannot be hidden by the
        // others into an offset that looks valid.
        vorn_mb_emit_ldloc(mb, static_cast<uint32_t>(ind));
        emit_bound(mb, bounds, i, VORN_LAYOUT_ARRAY_BOUNDS_LENGTH);
        vorn_mb_emit_byte(mb, VORN_CEE_MUL);
        vorn_mb_emit_ldloc(mb, static_cast<uint32_t>(realidx));
        vorn_mb_emit_byte(mb, VORN_CEE_ADD);
        vorn_mb_emit_stloc(mb, static_cast<uint32_t>(ind));
    }
    vorn_mb_emit_ldarg(mb, 0);
    vorn_mb_emit_ldflda(mb, VORN_LAYOUT_ARRAY_DATA);
    vorn_mb_emit_ldloc(mb, static_cast<uint32_t>(ind));
    // A zero elem_size means the size is not fixed when the body is emitted, so the IL reads it
    // from the array's own class at run time.
    if (elem_size) {
        vorn_mb_emit_icon(mb, elem_size);
    } else {
        vorn_mb_emit_ldarg(mb, 0);
        load_field(mb, VORN_LAYOUT_OBJECT_VTABLE, VORN_CEE_LDIND_I);
        load_field(mb, VORN_LAYOUT_VTABLE_KLASS, VORN_CEE_LDIND_I);
        load_field(mb, CLASS_ELEMENT_SIZE, VORN_CEE_LDIND_I4);
    }
    vorn_mb_emit_byte(mb, VORN_CEE_MUL);
    vorn_mb_emit_byte(mb, VORN_CEE_ADD);
    vorn_mb_emit_byte(mb, VORN_CEE_RET);
    for (int i = 0; i < rank; i++)
        vorn_mb_patch_branch(mb, to_range[i]);
    vorn_mb_emit_exception(mb, "IndexOutOfRangeException", nullptr);
}

// Calls the method inside a try block whose finally releases the monitor, so the lock is given up
// on a normal return and on an exception alike. An instance method locks its receiver, a static
// one the Type object of its class. When ctx is given, container must be non-null, as its context
// is used to inflate the call target.
void emit_synchronized_wrapper_ilgen(VornMethodBuilder *mb, VornMethod *method, VornGenericContext *ctx,
                                     VornGenericContainer *container, VornMethod *enter_method,
                                     VornMethod *exit_method, VornMethod *gettypefromhandle_method)
{
    VornMethodSignature *sig = vorn_method_signature(method);
    bool void_ret = sig->ret->type == VORN_TYPE_VOID && !sig->ret->byref;
    int ret_local = void_ret ? -1 : vorn_mb_add_local(mb, sig->ret);
    // The receiver of a value type's instance method is an address, not an object with a monitor.
    // The class is marked as failed to load, and the body that is emitted takes no lock and does
    // not call the method.
    if (m_class_is_valuetype(method->klass) && sig->hasthis) {
        vorn_class_set_type_load_failure(method->klass, "%s", "");
        vorn_mb_emit_byte(mb, VORN_CEE_LDNULL);
        vorn_mb_emit_op(mb, VORN_CEE_ISINST, method->klass);
        vorn_mb_emit_byte(mb, VORN_CEE_POP);
        if (!void_ret)
            vorn_mb_emit_ldloc(mb, static_cast<uint32_t>(ret_local));
        vorn_mb_emit_byte(mb, VORN_CEE_RET);
        return;
    }
    int this_local = vorn_mb_add_local(mb, m_class_get_byval_arg(vorn_defaults.object_class));
    int taken_local = vorn_mb_add_local(mb, m_class_get_byval_arg(vorn_defaults.boolean_class));
    // Allocated from the image's storage, so nothing here frees it. The zero fill leaves the
    // fields that are not set below at zero.
    auto *clause = static_cast<VornExceptionClause *>(
        vorn_image_alloc0(mb->method->klass->image, sizeof(VornExceptionClause)));
    clause->flags = VORN_EXCEPTION_CLAUSE_FINALLY;
    if (!sig->hasthis) {
        vorn_mb_emit_op(mb, VORN_CEE_LDTOKEN, method->klass);
        vorn_mb_add_data(mb, vorn_defaults.typehandle_class);
        vorn_mb_emit_op(mb, VORN_CEE_CALL, gettypefromhandle_method);
    } else {
        vorn_mb_emit_ldarg(mb, 0);
    }
    // Kept in a local so that enter and exit get the same object, even if the method overwrites
    // its own argument.
    vorn_mb_emit_stloc(mb, static_cast<uint32_t>(this_local));

    // The enter call lies inside the try, so an exception raised after the lock is taken still
    // reaches the finally. The flag passed by address tells the handler whether there is anything
    // to release.
    clause->try_offset = vorn_mb_get_label(mb);
    vorn_mb_emit_ldloc(mb, static_cast<uint32_t>(this_local));
    vorn_mb_emit_ldloc_addr(mb, static_cast<uint32_t>(taken_local));
    vorn_mb_emit_op(mb, VORN_CEE_CALL, enter_method);
    // With a receiver and two parameters this loads arguments 0 to 2; for a static method with two
    // parameters, 0 and 1.
    emit_ldargs(mb, 0, sig->param_count + sig->hasthis - 1);
    VornMethod *target = ctx ? inflate_or_self(method, &container->context) : method;
    vorn_mb_emit_op(mb, VORN_CEE_CALL, target);
    if (!void_ret)
        vorn_mb_emit_stloc(mb, static_cast<uint32_t>(ret_local));
    // A try block can only be left with leave, which empties the evaluation stack. That is why the
    // result was stored in a local and is loaded again after the handler. The length is taken
    // after this instruction so that the block includes it.
    uint32_t pos_leave = vorn_mb_emit_branch(mb, VORN_CEE_LEAVE);
    clause->try_len = vorn_mb_get_pos(mb) - clause->try_offset;
    clause->handler_offset = vorn_mb_get_label(mb);
    vorn_mb_emit_ldloc(mb, static_cast<uint32_t>(taken_local));
    // Releasing a monitor the thread does not hold would raise a new exception and hide the first
    // one, so the exit call is skipped when the flag is false.
    uint32_t pos_not_taken = vorn_mb_emit_branch(mb, VORN_CEE_BRFALSE);
    vorn_mb_emit_ldloc(mb, static_cast<uint32_t>(this_local));
    vorn_mb_emit_op(mb, VORN_CEE_CALL, exit_method);
    vorn_mb_patch_branch(mb, pos_not_taken);
    vorn_mb_emit_byte(mb, VORN_CEE_ENDFINALLY);
    clause->handler_len = vorn_mb_get_pos(mb) - clause->handler_offset;
    vorn_mb_patch_branch(mb, pos_leave);
    if (!void_ret)
        vorn_mb_emit_ldloc(mb, static_cast<uint32_t>(ret_local));
    vorn_mb_emit_byte(mb, VORN_CEE_RET);
    vorn_mb_set_clauses(mb, 1, clause);
}

// Turns a boxed receiver into the address of the value inside it by stepping over the object
// header, then passes the remaining arguments unchanged. The receiver is argument 0, so the
// parameters are 1 to param_count.
void emit_unbox_wrapper_ilgen(VornMethodBuilder *mb, VornMethod *method)
{
    VornMethodSignature *sig = vorn_method_signature(method);
    vorn_mb_emit_ldarg(mb, 0);
    vorn_mb_emit_icon(mb, VORN_LAYOUT_OBJECT_HEADER);
    vorn_mb_emit_byte(mb, VORN_CEE_ADD);
    emit_ldargs(mb, 1, sig->param_count);
    vorn_mb_emit_op(mb, VORN_CEE_CALL, method);
    vorn_mb_emit_byte(mb, VORN_CEE_RET);
}

// Forwards every argument unchanged, including the receiver if the signature has one, and returns
// what the call leaves on the stack. The argument count comes from the sig passed in, so it must
// agree with the method called.
void emit_array_accessor_wrapper_ilgen(VornMethodBuilder *mb, VornMethod *method, VornMethodSignature *sig,
                                       VornGenericContext *ctx)
{
    emit_ldargs(mb, 0, sig->param_count + sig->hasthis - 1);
    VornMethod *target = method;
    if (ctx) {
        VornError error;
        error_init(&error);
        target = vorn_class_inflate_generic_method_checked(method, nullptr, &error);
        g_assert(is_ok(&error));
    }
    vorn_mb_emit_op(mb, VORN_CEE_CALL, target);
    vorn_mb_emit_byte(mb, VORN_CEE_RET);
}
