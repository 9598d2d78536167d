// Import helpers for memory access: indirect loads and stores, typed object loads and stores
// through addresses, barriers, static and thread-static fields, fields added by metadata
// updates, array elements and type checks. Value sizes and ranks that 16-bit operands cannot
// carry, and stack kinds these helpers have no form for, mark the body invalid.
#include <cstring>

#include "eglib/glib.h"
#include "interp/transform/transform.h"
#include "marshal/wrappers/wrapper-types.h"
#include "metadata/relations/access-checks.h"
#include "metadata/relations/assignability.h"
#include "metadata/class/class-init.h"
#include "metadata/class/class-internals.h"
#include "metadata/class/class-layout.h"
#include "metadata/class/class-members-query.h"
#include "metadata/class/class-services.h"
#include "metadata/image/image.h"
#include "metadata/types/inflate.h"
#include "metadata/class/loader.h"
#include "metadata/image/metadata-flags.h"
#include "metadata/types/method-desc.h"
#include "metadata/types/method-full-name.h"
#include "metadata/class/method-sig-body.h"
#include "metadata/types/metadata-types.h"
#include "vm/threads/thread-static-fields.h"
#include "vm/types/vtable.h"

namespace {

// Only the size is wanted; the alignment goes to a local because the query needs somewhere to
// write it. A result headed for a 16-bit operand must pass interp_size_fits first.
int value_size(VornClass *klass)
{
    uint32_t align = 0;
    return vorn_class_value_size(klass, &align);
}

// The volatile prefix covers one instruction, so the handlers that consume it reset it, even when
// the stack check fails; otherwise the mark would carry over to the next access.
void clear_volatile(InterpTransformState *td) { td->prefixes.volatile_mark = false; }

int temp_var(InterpTransformState *td, VornClass *klass) { return create_interp_local(td, m_class_get_byval_arg(klass)); }

// A register of -1 means the instruction has none, as the dreg of a store. Operands in data are
// left for the caller to fill in through the returned instruction.
InterpInstr *emit(InterpTransformState *td, int opcode, int dreg, int s1 = -1, int s2 = -1)
{
    InterpInstr *ins = interp_add_ins(td, opcode);
    ins->dreg = dreg;
    interp_ins_set_sregs2(ins, s1, s2);
    return ins;
}

} // namespace

// Pops count slots into a call site, for instructions whose number of sources varies. Callers push
// their result only afterwards, since that push reuses the first popped slot.
InterpCallSite *pop_call_args(InterpTransformState *td, int count)
{
    auto *site = static_cast<InterpCallSite *>(interp_arena_alloc0(td, sizeof(InterpCallSite)));
    td->sp -= count;
    // The slots are already popped, but their contents are still in place, so td->sp now points at
    // the first argument.
    site->arg_vars = interp_arg_list(td, td->sp, count, 0);
    // The arguments begin where the slot left on top ends: a remaining top at offset 16 with size
    // 8 gives 24, and an emptied stack gives 0.
    site->args_offset = td->sp > td->stack ? td->sp[-1].offset + td->sp[-1].size : 0;
    return site;
}

// Turns a 64-bit index into a 32-bit one in place, without a branch. An index in 0..0x7FFFFFFF is
// kept and any other becomes -1. Plain truncation would turn 0x100000002 into the valid-looking
// index 2; here the shift gives 2, outside is 1, the mask is -1 and the OR yields -1. For 5 the
// shift gives 0, the mask is 0 and 5 survives.
void interp_narrow_index(InterpTransformState *td, InterpStackSlot *entry)
{
    if (entry->type == STACK_TYPE_I4)
        return;
    if (entry->type != STACK_TYPE_I8 && entry->type != STACK_TYPE_MP)
        return interp_mark_invalid(td);
    // Saved before set_type_and_local gives the slot its new 32-bit local; the arithmetic must
    // still read the old one.
    int index = entry->local;
    int shift = temp_var(td, vorn_defaults.int32_class);
    int high = temp_var(td, vorn_defaults.int64_class);
    int zero = temp_var(td, vorn_defaults.int64_class);
    int outside = temp_var(td, vorn_defaults.int32_class);
    int mask = temp_var(td, vorn_defaults.int32_class);
    int low = temp_var(td, vorn_defaults.int32_class);
    interp_get_ldc_i4_from_const(td, nullptr, 31, shift);
    // The arithmetic shift by 31 leaves zero exactly when bits 31 to 63 are all clear, so one
    // comparison catches negative values as well as values that are too large.
    emit(td, MINT_SHR_I8, high, index, shift);
    emit(td, MINT_LDC_I8_0, zero);
    emit(td, MINT_CNE_I8, outside, high, zero);
    emit(td, MINT_NEG_I4, mask, outside);
    emit(td, MINT_MOV_8, low, index);
    // The slot is retyped where it stands rather than popped and pushed, because the index may lie
    // below other operands, such as the value of an element store.
    set_type_and_local(td, entry, STACK_TYPE_I4, nullptr);
    emit(td, MINT_OR_I4, entry->local, low, mask);
}

// The address is popped before the result is pushed, so the result takes over its stack slot. The
// IL position moves past the one-byte opcode even when the stack is too short.
void handle_ldind(InterpTransformState *td, int opcode, int type)
{
    if (check_stack(td, 1)) {
        int address = pop_var(td);
        push_simple_type(td, type);
        emit(td, opcode, td->sp[-1].local, address);
    }
    clear_volatile(td);
    td->ip += 1;
}

void handle_stind(InterpTransformState *td, int opcode)
{
    if (check_stack(td, 2)) {
        // IL pushes the address first and the value second, so the value comes off first.
        int value = pop_var(td);
        int address = pop_var(td);
        emit(td, opcode, -1, address, value);
    }
    clear_volatile(td);
    td->ip += 1;
}

// Gives -1 for a kind no single load can read, notably MINT_TYPE_VT, which callers must handle
// themselves. A reference is loaded as a plain 64-bit value.
int interp_get_ldind_for_mt(int mt)
{
    switch (mt) {
    case MINT_TYPE_I1: return MINT_LDIND_I1;
    case MINT_TYPE_U1: return MINT_LDIND_U1;
    case MINT_TYPE_I2: return MINT_LDIND_I2;
    case MINT_TYPE_U2: return MINT_LDIND_U2;
    case MINT_TYPE_I4: return MINT_LDIND_I4;
    case MINT_TYPE_I8: case MINT_TYPE_O: return MINT_LDIND_I8;
    case MINT_TYPE_R4: return MINT_LDIND_R4;
    case MINT_TYPE_R8: return MINT_LDIND_R8;
    default: return -1;
    }
}

// Signed and unsigned kinds share a store, since a narrowing store writes the same low bits for
// both. References get an opcode of their own, although their load shares the 64-bit one.
static int stind_for_mt(int mt)
{
    switch (mt) {
    case MINT_TYPE_I1: case MINT_TYPE_U1: return MINT_STIND_I1;
    case MINT_TYPE_I2: case MINT_TYPE_U2: return MINT_STIND_I2;
    case MINT_TYPE_I4: return MINT_STIND_I4;
    case MINT_TYPE_I8: return MINT_STIND_I8;
    case MINT_TYPE_R4: return MINT_STIND_R4;
    case MINT_TYPE_R8: return MINT_STIND_R8;
    case MINT_TYPE_O: return MINT_STIND_REF;
    default: return -1;
    }
}

// Replaces the address on top of the stack with the value it points to. A struct is copied by
// size, carried in a 16-bit operand; every other kind uses the indirect load of its mint type.
void interp_emit_ldobj(InterpTransformState *td, VornClass *klass)
{
    if (!check_stack(td, 1))
        return;
    int mt = interp_mint_type(td, m_class_get_byval_arg(klass));
    int address = pop_var(td);
    if (mt == MINT_TYPE_VT) {
        int size = value_size(klass);
        if (!interp_size_fits(td, size))
            return;
        push_type_vt(td, klass, size);
        emit(td, MINT_LDOBJ_VT, td->sp[-1].local, address)->data[0] = static_cast<uint16_t>(size);
        return;
    }
    int opcode = interp_get_ldind_for_mt(mt);
    if (opcode < 0)
        return interp_mark_invalid(td);
    push_type(td, stack_type[mt], klass);
    emit(td, opcode, td->sp[-1].local, address);
}

// Stores through an address, with both operands on the stack. Normally the address lies below the
// value; reverse_order is for a caller that computed the address last, as
// emit_thread_static_access does when the value was already there.
void interp_emit_stobj(InterpTransformState *td, VornClass *klass, bool reverse_order)
{
    if (!check_stack(td, 2))
        return;
    int mt = interp_mint_type(td, m_class_get_byval_arg(klass));
    int upper = pop_var(td);
    int deeper = pop_var(td);
    int address = reverse_order ? upper : deeper;
    int value = reverse_order ? deeper : upper;
    if (mt == MINT_TYPE_VT) {
        int size = value_size(klass);
        if (!interp_size_fits(td, size))
            return;
        // A struct holding references passes its class, so that the copy can know where they are;
        // one without passes only its byte count.
        if (type_has_references(m_class_get_byval_arg(klass)))
            emit(td, MINT_STOBJ_VT, -1, address, value)->data[0] = get_data_item_index(td, klass);
        else
            emit(td, MINT_STOBJ_VT_NOREF, -1, address, value)->data[0] = static_cast<uint16_t>(size);
        return;
    }
    int opcode = stind_for_mt(mt);
    if (opcode < 0)
        return interp_mark_invalid(td);
    emit(td, opcode, -1, address, value);
}

// Only kind 3 produces an instruction; for any other kind nothing is emitted.
void interp_emit_memory_barrier(InterpTransformState *td, int kind)
{
    constexpr int full_barrier = 3;
    if (kind == full_barrier)
        interp_add_ins(td, MINT_VORN_MEMORY_BARRIER);
}

// --- fields ---------------------------------------------------------------------------------------

VornClassField *interp_field_from_token(VornMethod *method, uint32_t token, VornClass **klass,
                                        VornGenericContext *context, VornError *error)
{
    VornClassField *field;
    // In a wrapper method the token is a key into the wrapper's own data, not a metadata token, so
    // the field is fetched directly and its class is taken from the field.
    if (method->wrapper_type != VORN_WRAPPER_NONE) {
        field = static_cast<VornClassField *>(vorn_method_get_wrapper_data(method, token));
        if (!field) {
            vorn_error_set_generic_error(error, "System", "InvalidProgramException", "%s", "");
            return nullptr;
        }
        *klass = m_field_get_parent(field);
        vorn_class_setup_fields(*klass);
    } else {
        field = vorn_field_from_token_checked(method->klass->image, token, klass, context, error);
        if (!field)
            return nullptr;
    }
    // Applies to both ways of finding the field, so a wrapper gets past it only through
    // skip_visibility or by really having access.
    if (!method->skip_visibility && !vorn_method_can_access_field(method, field)) {
        char *method_name = vorn_method_full_name(method, true);
        char *field_name = vorn_field_full_name(field);
        vorn_error_set_generic_error(error, "System", "FieldAccessException", "Field `%s' is inaccessible from method `%s'\n",
                                     field_name, method_name);
        // Both names belong to this function and are freed only after the error call has used
        // them.
        vorneg_g_free(method_name);
        vorneg_g_free(field_name);
        return nullptr;
    }
    return field;
}

// Null when the vtable has no static data; the field's offset must not be added to a null base,
// which would give a pointer that looks valid.
static void *static_field_address(VornVtable *vtable, VornClassField *field)
{
    auto *data = static_cast<uint8_t *>(vorn_vtable_get_static_field_data(vtable));
    return data ? data + field->offset : nullptr;
}

// The thread-static offset of a field, or 0 (with the body marked invalid) when it has none.
static uint32_t thread_static_offset(InterpTransformState *td, VornClassField *field)
{
    uint32_t offset = 0;
    // Zero is the failure result, so it is refused as an offset too. Refusing the top bit keeps
    // the accepted offset non-negative when emit_ldtsflda writes it as a signed 32-bit operand.
    if (!vorn_special_static_field_offset(field, &offset) || !offset || (offset & 0x80000000u)) {
        interp_mark_invalid(td);
        return 0;
    }
    return offset;
}

// The address of a thread-static field. ldtsflda itself never initialises the class, so while the
// declaring class is not initialised an ldsflda of its vtable (result unused) goes first: the
// first access on any thread runs the class constructor, on that thread.
static void emit_ldtsflda(InterpTransformState *td, VornVtable *vtable, uint32_t offset)
{
    if (!vtable->initialized) {
        push_simple_type(td, STACK_TYPE_MP);
        InterpInstr *init = interp_add_ins(td, MINT_LDSFLDA);
        init->dreg = td->sp[-1].local;
        init->data[0] = get_data_item_index(td, vtable);
        // The address operand simply repeats the vtable: the loaded address is dropped at once,
        // and the instruction is there for the class initialisation it triggers.
        init->data[1] = get_data_item_index(td, vtable);
        td->sp--;
    }
    push_simple_type(td, STACK_TYPE_MP);
    InterpInstr *ins = interp_add_ins(td, MINT_LDTSFLDA);
    ins->dreg = td->sp[-1].local;
    // The offset takes 32 bits and so fills both data[0] and data[1].
    vorn_interp_write32(ins->data, static_cast<int32_t>(offset));
}

// Pushes the address of a static field. If the vtable cannot be made, the error is set and nothing
// is pushed, so the caller has to check the error before relying on the stack.
void interp_emit_ldsflda(InterpTransformState *td, VornClassField *field, VornError *error)
{
    VornVtable *vtable = vorn_class_vtable_checked(m_field_get_parent(field), error);
    if (!vtable)
        return;
    if (vorn_class_field_is_special_static(field)) {
        // A zero offset means the body has already been marked invalid, so there is nothing to
        // emit.
        if (uint32_t offset = thread_static_offset(td, field))
            emit_ldtsflda(td, vtable, offset);
        return;
    }
    void *address = static_field_address(vtable, field);
    if (!address)
        return interp_mark_invalid(td);
    push_simple_type(td, STACK_TYPE_MP);
    InterpInstr *ins = interp_add_ins(td, MINT_LDSFLDA);
    ins->dreg = td->sp[-1].local;
    ins->data[0] = get_data_item_index(td, vtable);
    ins->data[1] = get_data_item_index(td, address);
}

// Replaces the load of a static readonly field by its present value. That holds only once the
// class is initialised, since until then its constructor may still assign the field. Structs and
// references are not folded, and false sends the caller on to the ordinary load.
static bool fold_init_only_load(InterpTransformState *td, VornClassField *field, VornVtable *vtable, int mt)
{
    if (!(vorn_field_get_flags(field) & FIELD_ATTRIBUTE_INIT_ONLY) || !vtable->initialized || mt == MINT_TYPE_VT ||
        mt == MINT_TYPE_O)
        return false;
    void *address = static_field_address(vtable, field);
    return address && interp_emit_load_const(td, address, mt);
}

static void emit_thread_static_access(InterpTransformState *td, VornClassField *field, VornVtable *vtable,
                                      VornClass *field_class, int mt, bool is_load)
{
    uint32_t offset = thread_static_offset(td, field);
    if (!offset)
        return;
    // This leaves the address on top. For a store the value was pushed earlier and lies beneath
    // it, hence the reversed order below; for a load the address is the only operand.
    emit_ldtsflda(td, vtable, offset);
    if (!is_load) {
        interp_emit_stobj(td, field_class, true);
        return;
    }
    interp_emit_ldobj(td, field_class);
    (void)mt;
}

// Loads or stores a static field, trying the special cases first: literal, thread-static, then a
// foldable readonly load. What remains goes through the vtable and the field's address, in a short
// or a wide encoding.
void interp_emit_sfld_access(InterpTransformState *td, VornClassField *field, VornClass *field_class, int mt,
                             bool is_load, VornError *error)
{
    VornVtable *vtable = vorn_class_vtable_checked(m_field_get_parent(field), error);
    if (!vtable)
        return;
    // A literal field exists only in metadata and has no storage, so this test must come before
    // any address is taken.
    if (vorn_field_get_flags(field) & FIELD_ATTRIBUTE_LITERAL) {
        vorn_error_set_generic_error(error, "System", "MissingFieldException", "Using static instructions with literal field");
        return;
    }
    if (vorn_class_field_is_special_static(field))
        return emit_thread_static_access(td, field, vtable, field_class, mt, is_load);
    if (is_load && fold_init_only_load(td, field, vtable, mt))
        return;
    void *address = static_field_address(vtable, field);
    if (!address)
        return interp_mark_invalid(td);
    uint32_t vtable_item = get_data_item_index_wide(td, vtable);
    uint32_t address_item = get_data_item_index_wide(td, address);
    InterpInstr *ins;
    // One index above 65535 is enough to choose the wide form: a vtable item of 12 with an address
    // item of 70000 takes it. Its opcode does not depend on the mint type, so the field's class is
    // passed instead, and no struct size has to fit 16 bits.
    if (vtable_item > UINT16_MAX || address_item > UINT16_MAX) {
        uint32_t class_item = get_data_item_index_wide(td, field_class);
        if (is_load) {
            push_mint_type(td, mt, field_class);
            ins = emit(td, MINT_LDSFLD_W, td->sp[-1].local);
        } else {
            if (!check_stack(td, 1))
                return;
            ins = emit(td, MINT_STSFLD_W, -1, pop_var(td));
        }
        // Three 32-bit operands take two data slots each: the vtable in 0 and 1, the address in 2
        // and 3, the class in 4 and 5.
        vorn_interp_write32(ins->data, static_cast<int32_t>(vtable_item));
        vorn_interp_write32(ins->data + 2, static_cast<int32_t>(address_item));
        vorn_interp_write32(ins->data + 4, static_cast<int32_t>(class_item));
        return;
    }
    int size = mt == MINT_TYPE_VT ? value_size(field_class) : 0;
    // Checked before the stack is touched, because the size becomes the third 16-bit operand of
    // the struct forms.
    if (mt == MINT_TYPE_VT && !interp_size_fits(td, size))
        return;
    if (is_load) {
        push_mint_type(td, mt, field_class);
        // The opcode is found by adding the mint type to the first opcode of the family, so the
        // opcodes must stand in the order of the mint types. Structs have a separate opcode
        // because they need the size.
        ins = emit(td, mt == MINT_TYPE_VT ? MINT_LDSFLD_VT : MINT_LDSFLD_I1 + mt, td->sp[-1].local);
    } else {
        if (!check_stack(td, 1))
            return;
        ins = emit(td, mt == MINT_TYPE_VT ? MINT_STSFLD_VT : MINT_STSFLD_I1 + mt, -1, pop_var(td));
    }
    ins->data[0] = static_cast<uint16_t>(vtable_item);
    ins->data[1] = static_cast<uint16_t>(address_item);
    if (mt == MINT_TYPE_VT)
        ins->data[2] = static_cast<uint16_t>(size);
}
// Ties the last opcode of each family to its mint type, so adding or removing an entry between
// them stops the build; the entries in between must keep the mint types' order as well.
static_assert(MINT_LDSFLD_O - MINT_LDSFLD_I1 == MINT_TYPE_O && MINT_STSFLD_O - MINT_STSFLD_I1 == MINT_TYPE_O);

// Replaces the object on the stack with the address of a field added by a metadata update. The
// instruction carries the field's type and token instead of an offset.
void interp_emit_metadata_update_ldflda(InterpTransformState *td, VornClassField *field)
{
    if (!check_stack(td, 1))
        return;
    if (!m_field_is_from_update(field) || field->type->byref)
        return interp_mark_invalid(td);
    int object = pop_var(td);
    push_simple_type(td, STACK_TYPE_MP);
    InterpInstr *ins = emit(td, MINT_METADATA_UPDATE_LDFLDA, td->sp[-1].local, object);
    ins->data[0] = get_data_item_index(td, field->type);
    uint32_t token = vorn_class_get_field_token(field);
    // The data item is the token's number itself, widened to pointer size; it must not be
    // dereferenced.
    ins->data[1] = get_data_item_index(td, reinterpret_cast<void *>(uintptr_t{token}));
}

// --- arrays ---------------------------------------------------------------------------------------

static void emit_element_access(InterpTransformState *td, int opcode, int operands, int type)
{
    if (!check_stack(td, operands))
        return;
    // The index is on top for a load (two operands) and one below the top for a store (three),
    // which this expression covers: sp - 1 or sp - 2.
    interp_narrow_index(td, td->sp - (operands - 1));
    int value = operands == 3 ? pop_var(td) : -1;
    int index = pop_var(td);
    int array = pop_var(td);
    if (type >= 0) {
        push_simple_type(td, type);
        emit(td, opcode, td->sp[-1].local, array, index);
    } else {
        // A store has three sources and no result, so the sources left at -1 by emit are
        // overwritten here with array, index and value.
        interp_ins_set_sregs3(emit(td, opcode, -1), array, index, value);
    }
}

void handle_ldelem(InterpTransformState *td, int opcode, int type)
{
    emit_element_access(td, opcode, 2, type);
    td->ip += 1;
}

void handle_stelem(InterpTransformState *td, int opcode)
{
    emit_element_access(td, opcode, 3, -1);
    td->ip += 1;
}

// Replaces an array and its indices with an element address. A null check_class asks for no type
// check, as array_get does; array_set passes the class of the value to be stored, so that a
// reference array of a more derived element type can be refused.
void interp_emit_ldelema(InterpTransformState *td, VornClass *array_class, VornClass *check_class)
{
    int rank = m_class_get_rank(array_class);
    VornClass *element_class = m_class_get_element_class(array_class);
    if (!check_stack(td, rank + 1))
        return;
    // With rank 2 the indices are at sp - 2 and sp - 1 and the array at sp - 3, which the loop
    // leaves alone.
    for (int i = 0; i < rank; ++i)
        interp_narrow_index(td, td->sp - rank + i);
    // Rank 1 alone is not enough: a one-dimensional array may also be of the general kind, which
    // can have a lower bound other than zero and takes the general form.
    bool is_vector = rank == 1 && m_class_get_byval_arg(array_class)->type == VORN_TYPE_SZARRAY;
    int size = vorn_class_array_element_size(element_class);
    InterpInstr *ins;
    // Value-type elements skip the check even when a class is given, because array covariance
    // applies only to reference elements.
    if (!check_class || m_class_is_valuetype(element_class)) {
        if (!interp_size_fits(td, size) || !interp_size_fits(td, rank))
            return;
        if (is_vector) {
            int index = pop_var(td);
            int array = pop_var(td);
            push_simple_type(td, STACK_TYPE_MP);
            ins = emit(td, MINT_LDELEMA1, td->sp[-1].local, array, index);
            ins->data[0] = static_cast<uint16_t>(size);
            return;
        }
        // The number of sources depends on the rank (three for rank 2: the array and two indices),
        // so they go into a call site, and CALL_ARGS_SREG with the flag says to look there.
        InterpCallSite *site = pop_call_args(td, rank + 1);
        push_simple_type(td, STACK_TYPE_MP);
        ins = emit(td, MINT_LDELEMA, td->sp[-1].local, CALL_ARGS_SREG);
        ins->data[0] = static_cast<uint16_t>(rank);
        ins->data[1] = static_cast<uint16_t>(size);
        ins->flags |= INTERP_INST_FLAG_HAS_CALL_SITE;
        ins->info.call_site = site;
        return;
    }
    // The checked form always uses a call site, for vectors too, and carries the class to check
    // instead of rank and size.
    InterpCallSite *site = pop_call_args(td, rank + 1);
    push_simple_type(td, STACK_TYPE_MP);
    ins = emit(td, MINT_LDELEMA_TC, td->sp[-1].local, CALL_ARGS_SREG);
    ins->data[0] = get_data_item_index(td, check_class);
    ins->flags |= INTERP_INST_FLAG_HAS_CALL_SITE;
    ins->info.call_site = site;
}

// --- type checks ----------------------------------------------------------------------------------

void interp_handle_isinst(InterpTransformState *td, VornClass *klass, bool isinst)
{
    int opcode;
    // Must come before the interface test: a variant interface can match through a conversion of
    // its type arguments, which needs the general opcode. Arrays and nullables also take the
    // general one.
    if (vorn_class_has_variant_generic_params(klass))
        opcode = isinst ? MINT_ISINST : MINT_CASTCLASS;
    else if (m_class_is_interface(klass))
        opcode = isinst ? MINT_ISINST_INTERFACE : MINT_CASTCLASS_INTERFACE;
    else if (m_class_get_rank(klass) || vorn_class_is_nullable(klass))
        opcode = isinst ? MINT_ISINST : MINT_CASTCLASS;
    else
        opcode = isinst ? MINT_ISINST_COMMON : MINT_CASTCLASS_COMMON;
    if (check_stack(td, 1)) {
        // Copied out, since the push below reuses the slot. After isinst the slot keeps its static
        // type, as the result is the same object or null; after castclass it has the target class.
        InterpStackSlot popped = *--td->sp;
        if (isinst)
            push_type(td, popped.type, popped.klass);
        else
            push_type(td, STACK_TYPE_O, klass);
        emit(td, opcode, td->sp[-1].local, popped.local)->data[0] = get_data_item_index(td, klass);
    }
    // One opcode byte and a four-byte token.
    td->ip += 5;
}

VornMethod *interp_get_method(VornMethod *method, uint32_t token, VornImage *image, VornGenericContext *context,
                              VornError *error)
{
    // As in interp_field_from_token, a wrapper's token is looked up in the wrapper's data; an
    // empty entry sets InvalidProgramException and returns null.
    if (method->wrapper_type != VORN_WRAPPER_NONE) {
        auto *m = static_cast<VornMethod *>(vorn_method_get_wrapper_data(method, token));
        if (!m)
            vorn_error_set_generic_error(error, "System", "InvalidProgramException", "%s", "");
        return m;
    }
    return vorn_get_method_checked(image, token, nullptr, context, error);
}

// Tells interp_emit_stobj whether a struct copy must take account of references. A reference type
// answers true at once, and a type that is neither a reference nor a struct answers false.
bool type_has_references(VornType *type)
{
    if (vorn_type_is_reference(type))
        return true;
    if (!vorn_type_is_struct(type))
        return false;
    VornClass *klass = vorn_class_from_vorn_type_internal(type);
    if (!klass)
        return false;
    VornError error;
    error_init(&error);
    // has_references can be relied on only after the class is initialised, so that is done first
    // if needed.
    if (!klass->inited && !vorn_class_init_checked(klass, &error)) {
        vorn_error_cleanup(&error);
        return false;
    }
    return klass->has_references;
}
