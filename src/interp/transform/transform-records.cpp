// The records of a transformation and the small operations that create and link them:
// instructions, blocks and their edges, variables, constant loads, data items, thrown helper
// calls and the opcode classifications the phases share. See transform.h.
#include <cstring>

#include "eglib/glib.h"
#include "icall/registry/jit-icall-reg.h"
#include "interp/core/interp-options.h"
#include "interp/transform/transform.h"
#include "metadata/class/class-internals.h"
#include "metadata/class/class-members-query.h"
#include "metadata/class/class-services.h"
#include "metadata/types/inflate.h"
#include "metadata/image/metadata-flags.h"
#include "metadata/image/mempool.h"
#include "metadata/types/metadata-types.h"
#include "metadata/types/method-full-name.h"
#include "metadata/types/method-signature.h"
#include "metadata/types/type-equality.h"

// Builds the intermediate form of one method in td's arena: instructions are chained into the
// current block, values are named by variable index, and pointers that instructions need sit in a
// table addressed by number. Appending goes through td->cur_block and td->last_ins, while pushes
// move td->sp and record the variable holding the value. The variable, data and edge arrays are
// replaced by larger copies when full, so indexes stay valid but pointers into them may not.
// Refusals come back as false, -1 or MINT_ICALLSIG_MAX; a data index too large for its operand
// marks the method invalid instead.
const char *const stack_type_string[8] = {"I4", "I8", "R4", "R8", "O ", "VT", "MP", "F "};
// Indexed by MINT_TYPE value, so the order must follow those constants. The five integer kinds of
// up to 32 bits share STACK_TYPE_I4: a byte and an int look alike on the evaluation stack.
const uint8_t stack_type[10] = {STACK_TYPE_I4, STACK_TYPE_I4, STACK_TYPE_I4, STACK_TYPE_I4, STACK_TYPE_I4,
                                STACK_TYPE_I8, STACK_TYPE_R4, STACK_TYPE_R8, STACK_TYPE_O,  STACK_TYPE_VT};

void *interp_arena_alloc0(InterpTransformState *td, size_t size)
{
    return vorn_mempool_alloc0(td->arena, static_cast<uint32_t>(size));
}

void *imethod_alloc0(InterpTransformState *td, size_t size) { return interp_method_alloc0(td->method, size); }

// --- instructions ---------------------------------------------------------------------------------

static InterpInstr *new_ins(InterpTransformState *td, int opcode, int len)
{
    // len counts 16-bit units including the opcode, so the operands need len - 1 of them: a length
    // of 3 adds 2 units, or 4 bytes. A length of 0 or 1 adds none.
    int data_units = len > 1 ? len - 1 : 0;
    auto *ins = static_cast<InterpInstr *>(interp_arena_alloc0(td, sizeof(InterpInstr) + 2u * data_units));
    ins->opcode = static_cast<uint16_t>(opcode);
    // Variable 0 is a real variable, which the zeroed memory would name by accident, so -1 stands
    // for no register.
    ins->dreg = -1;
    ins->sregs[0] = ins->sregs[1] = ins->sregs[2] = -1;
    return ins;
}

// Appends to td->cur_block, which must be set, and takes the IL offset being imported. It suits
// instructions whose length depends on their operands; interp_add_ins takes the length from the
// opcode table.
InterpInstr *interp_add_ins_explicit(InterpTransformState *td, int opcode, int len)
{
    InterpInstr *ins = new_ins(td, opcode, len);
    InterpBlock *bb = td->cur_block;
    ins->il_offset = td->cur_il_offset;
    ins->prev = bb->last_ins;
    if (bb->last_ins)
        bb->last_ins->next = ins;
    else
        bb->first_ins = ins;
    bb->last_ins = ins;
    // Later steps, such as the vector epilogue, find the instruction they must complete through
    // td->last_ins.
    td->last_ins = ins;
    return ins;
}

InterpInstr *interp_add_ins(InterpTransformState *td, int opcode)
{
    return interp_add_ins_explicit(td, opcode, vorn_interp_oplen[opcode]);
}

// Links a new instruction after prev, or at the head of bb when prev is null, and repairs
// first_ins and last_ins at the ends. It leaves td->last_ins alone and records -1 in place of an
// IL offset.
InterpInstr *interp_insert_ins_bb(InterpTransformState *td, InterpBlock *bb, InterpInstr *prev, int opcode)
{
    InterpInstr *ins = new_ins(td, opcode, vorn_interp_oplen[opcode]);
    ins->il_offset = -1;
    ins->prev = prev;
    ins->next = prev ? prev->next : bb->first_ins;
    if (prev)
        prev->next = ins;
    else
        bb->first_ins = ins;
    if (ins->next)
        ins->next->prev = ins;
    else
        bb->last_ins = ins;
    return ins;
}

// prev must be null or belong to td->cur_block, because that block's end pointers are the ones
// updated.
InterpInstr *interp_insert_ins(InterpTransformState *td, InterpInstr *prev, int opcode)
{
    return interp_insert_ins_bb(td, td->cur_block, prev, opcode);
}

// Replaces the opcode and leaves the record linked, so pointers to it and walks over the list stay
// valid. Registers and operands keep their old values, so test the opcode before reading them.
void interp_clear_ins(InterpInstr *ins) { ins->opcode = MINT_NOP; }

// Sequence points count as empty here, so the walks below step over them in their search for real
// code.
bool interp_ins_is_nop(const InterpInstr *ins) { return ins->opcode == MINT_NOP || ins->opcode == MINT_IL_SEQ_POINT; }

InterpInstr *interp_first_ins(InterpBlock *bb)
{
    InterpInstr *ins = bb->first_ins;
    while (ins && interp_ins_is_nop(ins))
        ins = ins->next;
    return ins;
}

InterpInstr *interp_last_ins(InterpBlock *bb)
{
    InterpInstr *ins = bb->last_ins;
    while (ins && interp_ins_is_nop(ins))
        ins = ins->prev;
    return ins;
}

// Steps back before testing, so the result is never ins itself; null means that no real
// instruction precedes it in the block.
InterpInstr *interp_prev_ins(InterpInstr *ins)
{
    ins = ins->prev;
    while (ins && interp_ins_is_nop(ins))
        ins = ins->prev;
    return ins;
}

int interp_ins_len(const InterpInstr *ins)
{
    // The length of a switch depends on its operand: the first two data units hold the number of
    // targets, and a target takes two units. Three targets give 4 + 2 * 3 = 10.
    if (ins->opcode == MINT_SWITCH)
        return 4 + 2 * static_cast<int>(static_cast<uint32_t>(vorn_interp_read32(ins->data)));
    return vorn_interp_oplen[ins->opcode];
}

// The flag also marks vector creations, which pass their lanes through a call site without calling
// anything.
bool interp_ins_is_call(const InterpInstr *ins) { return ins->flags & INTERP_INST_FLAG_HAS_CALL_SITE; }

// Relies on the opcode numbering: a conditional branch added outside this range would go
// unrecognised here and in interp_is_branch.
bool interp_is_cond_branch(int opcode) { return opcode >= MINT_BRFALSE_I4 && opcode <= MINT_BLT_UN_I8_IMM_SP; }

bool interp_is_branch(int opcode)
{
    return (opcode >= MINT_BR && opcode <= MINT_CALL_HANDLER_S) || interp_is_cond_branch(opcode);
}

// Maps a long branch to its short form by a constant distance, which works because long and short
// opcodes stand in the same order. The result is -1 for an opcode that has no mapping here.
int interp_short_branch(int opcode)
{
    switch (opcode) {
    case MINT_BR: return MINT_BR_S;
    case MINT_LEAVE_CHECK: return MINT_LEAVE_S_CHECK;
    case MINT_CALL_HANDLER: return MINT_CALL_HANDLER_S;
    default: break;
    }
    if (opcode >= MINT_BRFALSE_I4 && opcode <= MINT_BRTRUE_I8)
        return opcode + (MINT_BRFALSE_I4_S - MINT_BRFALSE_I4);
    if (opcode >= MINT_BEQ_I4 && opcode <= MINT_BLT_UN_R8)
        return opcode + (MINT_BEQ_I4_S - MINT_BEQ_I4);
    return -1;
}
// These compare the ends of the ranges, so an opcode inserted in one list and not in the other
// stops the build; a swap inside a list would go unnoticed.
static_assert(MINT_BRTRUE_I8_S - MINT_BRFALSE_I4_S == MINT_BRTRUE_I8 - MINT_BRFALSE_I4);
static_assert(MINT_BLT_UN_R8_S - MINT_BEQ_I4_S == MINT_BLT_UN_R8 - MINT_BEQ_I4);

// --- blocks ---------------------------------------------------------------------------------------

InterpBlock *interp_alloc_bb(InterpTransformState *td, int32_t il_offset)
{
    auto *bb = static_cast<InterpBlock *>(interp_arena_alloc0(td, sizeof(InterpBlock)));
    bb->il_offset = il_offset;
    // Zero is a valid offset and a valid stack depth, so -1 marks both as not known yet.
    bb->native_offset = -1;
    bb->entry_depth = -1;
    // Blocks are numbered in creation order, which need not be IL order.
    bb->index = td->block_count++;
    interp_array_push(td, &td->all_blocks, bb);
    return bb;
}

static bool contains(InterpBlock **list, int32_t count, InterpBlock *bb)
{
    for (int32_t i = 0; i < count; ++i)
        if (list[i] == bb)
            return true;
    return false;
}

// Appends to an edge list; lists grow by doubling in the arena.
static void append_edge(InterpTransformState *td, InterpBlock ***list, int32_t *count, int32_t *capacity,
                        InterpBlock *bb)
{
    // Capacities run 2, 4, 8 and so on. The outgrown array stays in the arena, so a list pointer
    // fetched before the call may show stale edges.
    if (*count == *capacity) {
        int32_t grown = *capacity ? *capacity * 2 : 2;
        auto *bigger = static_cast<InterpBlock **>(interp_arena_alloc0(td, sizeof(InterpBlock *) * grown));
        // A list that was never filled has a null pointer, which memcpy must not be given even for
        // zero bytes.
        if (*count)
            memcpy(bigger, *list, sizeof(InterpBlock *) * *count);
        *list = bigger;
        *capacity = grown;
    }
    (*list)[(*count)++] = bb;
}

// Records the edge at both ends and adds nothing where it exists already. A switch with two cases
// on the same block thus has one edge, which lets remove_edge stop at the first match.
void interp_link_bblocks(InterpTransformState *td, InterpBlock *from, InterpBlock *to)
{
    if (!contains(from->out_bb, from->out_count, to))
        append_edge(td, &from->out_bb, &from->out_count, &from->out_capacity, to);
    if (!contains(to->in_bb, to->in_count, from))
        append_edge(td, &to->in_bb, &to->in_count, &to->in_capacity, from);
}

static void remove_edge(InterpBlock **list, int32_t *count, InterpBlock *bb)
{
    for (int32_t i = 0; i < *count; ++i) {
        if (list[i] != bb)
            continue;
        // Closes the gap so that the remaining edges keep their order: removing A from A, B, C
        // moves two pointers.
        memmove(list + i, list + i + 1, sizeof(InterpBlock *) * (*count - i - 1));
        --*count;
        return;
    }
}

// Undoes interp_link_bblocks at both ends; an edge that is not there is ignored. The blocks
// themselves stay in td->all_blocks.
void interp_unlink_bblocks(InterpBlock *from, InterpBlock *to)
{
    remove_edge(from->out_bb, &from->out_count, to);
    remove_edge(to->in_bb, &to->in_count, from);
}

// --- variables ------------------------------------------------------------------------------------

static bool is_align16_type(VornType *type, int mt)
{
    if (mt != MINT_TYPE_VT)
        return false;
    VornClass *klass = vorn_class_from_vorn_type_internal(type);
    return klass && klass->simd_type;
}

// Adds a variable and returns its index, which stays valid while the table grows. A pointer into
// td->locals may refer to the abandoned copy after this call, so fetch it again. The size comes
// from the caller and is not compared with the type.
int create_interp_local_explicit(InterpTransformState *td, VornType *type, int size)
{
    if (td->locals_count == td->locals_alloc) {
        // The table lives in the arena: a copy twice the size replaces it.
        td->locals_alloc = td->locals_alloc ? td->locals_alloc * 2 : 64;
        auto *bigger = static_cast<InterpVarInfo *>(
            interp_arena_alloc0(td, sizeof(InterpVarInfo) * static_cast<size_t>(td->locals_alloc)));
        if (td->locals_count)
            memcpy(bigger, td->locals, sizeof(InterpVarInfo) * static_cast<size_t>(td->locals_count));
        td->locals = bigger;
    }
    int mt = interp_mint_type(td, type);
    InterpVarInfo *var = &td->locals[td->locals_count];
    memset(var, 0, sizeof *var);
    var->type = type;
    var->mint_type = mt;
    var->flags = is_align16_type(type, mt) ? uint32_t{INTERP_LOCAL_FLAG_ALIGN16} : 0u;
    // Offset, live range and home block are unknown at this point; -1 keeps them apart from offset
    // 0, position 0 and block 0.
    var->offset = -1;
    var->size = size;
    var->live_first = -1;
    var->live_last = -1;
    var->home_block = -1;
    return td->locals_count++;
}

int create_interp_local(InterpTransformState *td, VornType *type)
{
    // A 16-byte-aligned vector gets INTERP_LOCAL_FLAG_ALIGN16, which every placement honours.
    int align = 0;
    int size = vorn_interp_type_size(type, interp_mint_type(td, type), &align);
    return create_interp_local_explicit(td, type, size);
}

// Puts an existing variable on the evaluation stack without emitting code or making a copy: the
// slot just names it. Writing to the variable while the slot is in use therefore changes the
// stacked value too.
void push_var(InterpTransformState *td, int var)
{
    // Room comes first, because the slot is taken from td->sp right after it.
    ensure_stack(td, 1);
    InterpVarInfo *info = &td->locals[var];
    InterpStackSlot *entry = td->sp++;
    entry->type = stack_type[info->mint_type];
    entry->klass = vorn_class_from_vorn_type_internal(info->type);
    entry->flags = 0;
    entry->local = var;
    // Slots take multiples of 8 bytes: a size of 4 becomes 8 and 12 becomes 16.
    entry->size = (info->size + 7) & ~7;
    entry->offset = 0;
    int depth = static_cast<int>(td->sp - td->stack);
    if (depth > td->max_stack_depth)
        td->max_stack_depth = depth;
}

// --- constants ------------------------------------------------------------------------------------

bool interp_ins_is_ldc_i4(const InterpInstr *ins) { return ins->opcode >= MINT_LDC_I4_M1 && ins->opcode <= MINT_LDC_I4; }

int32_t interp_get_const_from_ldc_i4(InterpInstr *ins)
{
    switch (ins->opcode) {
    // The operand is a 16-bit unit, and the signed cast restores negative values: 0xFFFB reads
    // back as -5.
    case MINT_LDC_I4_S: return static_cast<int16_t>(ins->data[0]);
    case MINT_LDC_I4: return vorn_interp_read32(ins->data);
    default:
        g_assert(interp_ins_is_ldc_i4(ins));
        // The small constants have consecutive opcodes, so the distance from MINT_LDC_I4_0 is the
        // value: one below gives -1, and MINT_LDC_I4_8 gives 8.
        return ins->opcode - MINT_LDC_I4_0;
    }
}
static_assert(MINT_LDC_I4_M1 + 1 == MINT_LDC_I4_0 && MINT_LDC_I4_8 - MINT_LDC_I4_0 == 8);

// Picks the shortest form: 7 needs no operand, 100 takes one unit, and 200 lies outside the signed
// byte range and takes the 32-bit form.
static int ldc_i4_opcode_for(int32_t value)
{
    if (value >= -1 && value <= 8)
        return MINT_LDC_I4_0 + value;
    if (value >= -128 && value <= 127)
        return MINT_LDC_I4_S;
    return MINT_LDC_I4;
}

// Makes ins load value into dreg, or appends a new load when ins is null. The result may be a
// different record from ins, so callers must continue with the returned pointer.
InterpInstr *interp_get_ldc_i4_from_const(InterpTransformState *td, InterpInstr *ins, int32_t value, int dreg)
{
    int opcode = ldc_i4_opcode_for(value);
    if (!ins) {
        ins = interp_add_ins(td, opcode);
    } else if (vorn_interp_oplen[ins->opcode] >= vorn_interp_oplen[opcode]) {
        // The record was allocated for its old opcode, so it can be rewritten in place when the
        // new form needs no more units.
        ins->opcode = static_cast<uint16_t>(opcode);
    } else {
        InterpInstr *old = ins;
        // A longer form would write past the old record's data, so a new one goes right after it
        // and the old one becomes a no-op. For this, ins must lie in td->cur_block.
        ins = interp_insert_ins(td, old, opcode);
        interp_clear_ins(old);
    }
    ins->dreg = dreg;
    if (opcode == MINT_LDC_I4_S)
        ins->data[0] = static_cast<uint16_t>(static_cast<int16_t>(static_cast<int8_t>(value)));
    else if (opcode == MINT_LDC_I4)
        vorn_interp_write32(ins->data, value);
    return ins;
}

// Pushes a stack entry and emits the load of the value stored at address. Value types and
// references are refused before anything is pushed or emitted, so the caller can fall back on
// another way.
bool interp_emit_load_const(InterpTransformState *td, const void *address, int mt)
{
    if (mt == MINT_TYPE_VT || mt < MINT_TYPE_I1 || mt > MINT_TYPE_R8)
        return false;
    // The push creates the variable that the load then names as its destination, so it has to come
    // first.
    push_simple_type(td, stack_type[mt]);
    int dreg = td->sp[-1].local;
    int32_t small = 0;
    switch (mt) {
    // The pointer type decides the extension to 32 bits: the byte 0xFF gives -1 here and 255 in
    // the unsigned case below.
    case MINT_TYPE_I1: small = *static_cast<const int8_t *>(address); break;
    case MINT_TYPE_U1: small = *static_cast<const uint8_t *>(address); break;
    case MINT_TYPE_I2: small = *static_cast<const int16_t *>(address); break;
    case MINT_TYPE_U2: small = *static_cast<const uint16_t *>(address); break;
    case MINT_TYPE_I4: memcpy(&small, address, 4); break;
    case MINT_TYPE_I8: {
        InterpInstr *ins = interp_add_ins(td, MINT_LDC_I8);
        ins->dreg = dreg;
        memcpy(ins->data, address, 8);
        return true;
    }
    case MINT_TYPE_R4: {
        InterpInstr *ins = interp_add_ins(td, MINT_LDC_R4);
        ins->dreg = dreg;
        // Copying the bytes keeps the exact bit pattern of the float, including a NaN payload.
        memcpy(ins->data, address, 4);
        return true;
    }
    // The range check at the top leaves MINT_TYPE_R8 as the one kind that reaches this case.
    default: {
        InterpInstr *ins = interp_add_ins(td, MINT_LDC_R8);
        ins->dreg = dreg;
        memcpy(ins->data, address, 8);
        return true;
    }
    }
    interp_get_ldc_i4_from_const(td, nullptr, small, dreg);
    return true;
}

// Offers the constant in var as an immediate operand. var must have a known defining load and
// exactly one use, so that no other reader depends on the load once the constant is folded in. The
// load itself is left in place.
bool get_sreg_imm(InterpTransformState *td, int var, int16_t *imm, int range)
{
    InterpInstr *def = td->locals[var].def_ins;
    if (!def || !td->local_ref_count || td->local_ref_count[var] != 1)
        return false;
    int64_t value;
    if (interp_ins_is_ldc_i4(def))
        value = interp_get_const_from_ldc_i4(def);
    else if (def->opcode == MINT_LDC_I8_0)
        value = 0;
    else if (def->opcode == MINT_LDC_I8_S)
        value = static_cast<int16_t>(def->data[0]);
    else if (def->opcode == MINT_LDC_I8)
        value = vorn_interp_read64(def->data);
    else
        return false;
    // range selects a column: 0 for a signed byte, 1 for an unsigned byte, 2 for a signed 16-bit
    // value and 3 for a non-negative one. The value 200 passes with range 1 and fails with range
    // 0.
    static const int64_t low[] = {-128, 0, -32768, 0};
    static const int64_t high[] = {127, 255, 32767, 32767};
    if (range < 0 || range > 3 || value < low[range] || value > high[range])
        return false;
    *imm = static_cast<int16_t>(value);
    vorn_interp_stats.super_instructions++;
    return true;
}

// With extend, a small integer is widened again from its low 8 or 16 bits; without it, the 4-byte
// value is copied as it stands. Wider kinds ignore extend.
int get_mov_for_type(int mt, bool extend)
{
    switch (mt) {
    case MINT_TYPE_I1: return extend ? MINT_MOV_I4_I1 : MINT_MOV_4;
    case MINT_TYPE_U1: return extend ? MINT_MOV_I4_U1 : MINT_MOV_4;
    case MINT_TYPE_I2: return extend ? MINT_MOV_I4_I2 : MINT_MOV_4;
    case MINT_TYPE_U2: return extend ? MINT_MOV_I4_U2 : MINT_MOV_4;
    case MINT_TYPE_I4: case MINT_TYPE_R4: return MINT_MOV_4;
    case MINT_TYPE_I8: case MINT_TYPE_R8: case MINT_TYPE_O: return MINT_MOV_8;
    case MINT_TYPE_VT: return MINT_MOV_VT;
    default: g_assert_not_reached();
    }
}

// --- helper calls ---------------------------------------------------------------------------------

// Structures nest: the walk through first fields is bounded so a malformed image cannot loop.
static bool type_as_ptr(VornType *type, int depth)
{
    // Depth starts at 0, so the type itself and eight nested levels are examined before the answer
    // becomes false.
    constexpr int max_depth = 8;
    if (!type || depth > max_depth)
        return false;
    if (vorn_type_is_reference(type) || type->byref || type->type == VORN_TYPE_PTR || type->type == VORN_TYPE_FNPTR)
        return true;
    switch (type->type) {
    case VORN_TYPE_BOOLEAN: case VORN_TYPE_CHAR: case VORN_TYPE_I4: case VORN_TYPE_U4:
    case VORN_TYPE_I: case VORN_TYPE_U: case VORN_TYPE_I8: case VORN_TYPE_U8:
        return true;
    case VORN_TYPE_VALUETYPE:
        break;
    default:
        return false;
    }
    VornClass *klass = type->data.klass;
    if (!klass)
        return false;
    if (m_class_is_enumtype(klass))
        return true;
    uint32_t align = 0;
    int32_t size = vorn_class_value_size(klass, &align);
    // A structure passes when it fits in 8 bytes and wraps at most one instance field that passes
    // itself. One long qualifies, two ints are refused at the second field, and one double is
    // refused in the recursion.
    if (size < 1 || size > 8)
        return false;
    VornType *first = nullptr;
    int instance_fields = 0;
    void *iter = nullptr;
    while (VornClassField *field = vorn_class_get_fields_internal(klass, &iter)) {
        if (field->type->attrs & FIELD_ATTRIBUTE_STATIC)
            continue;
        if (++instance_fields > 1)
            return false;
        first = field->type;
    }
    return !first || type_as_ptr(vorn_type_get_underlying_type(first), depth + 1);
}

bool interp_type_as_ptr(VornType *type) { return type_as_ptr(type, 0); }

// Encodes a signature of pointer-like values as one number: twice the parameter count, plus one
// for a result. Two parameters with a result give 5, and no parameters without a result give 0.
// MINT_ICALLSIG_MAX means the shape has no code.
int interp_get_icall_sig(VornMethodSignature *sig)
{
    constexpr int max_params = 6;
    if (sig->param_count > max_params)
        return MINT_ICALLSIG_MAX;
    for (int i = 0; i < sig->param_count; ++i)
        if (!interp_type_as_ptr(sig->params[i]))
            return MINT_ICALLSIG_MAX;
    bool void_ret = sig->ret->type == VORN_TYPE_VOID && !sig->ret->byref;
    if (!void_ret && !interp_type_as_ptr(sig->ret))
        return MINT_ICALLSIG_MAX;
    return 2 * sig->param_count + (void_ret ? 0 : 1);
}

// Creates the shared sink for unwanted results on first use; td->discard_var must start out
// negative. Its slot is fixed at offset 0.
static int discard_var(InterpTransformState *td)
{
    if (td->discard_var < 0) {
        td->discard_var = create_interp_local_explicit(td, m_class_get_byval_arg(vorn_defaults.int_class), 8);
        td->locals[td->discard_var].flags = INTERP_LOCAL_FLAG_FIXED_SLOT;
        td->locals[td->discard_var].offset = 0;
    }
    return td->discard_var;
}

// Emits a call to a helper with up to two pointer constants as arguments and leaves the stack
// depth as it was. The helper must not take more than two parameters, because the pop below
// removes count entries.
void interp_generate_icall_throw(InterpTransformState *td, VornJitICallInfo *info, void *arg1, void *arg2)
{
    VornMethodSignature *sig = info->sig;
    int count = sig ? sig->param_count : 0;
    void *args[2] = {arg1, arg2};
    for (int i = 0; i < count && i < 2; ++i) {
        push_simple_type(td, STACK_TYPE_I8);
        InterpInstr *ldptr = interp_add_ins(td, MINT_VORN_LDPTR);
        ldptr->dreg = td->sp[-1].local;
        ldptr->data[0] = get_data_item_index(td, args[i]);
    }
    // The popped slots keep their contents until the next push, which is why interp_arg_list can
    // still read them from td->sp further down.
    td->sp -= count;
    InterpInstr *ins = interp_add_ins(td, MINT_VORN_ICALL);
    ins->dreg = discard_var(td);
    ins->sregs[0] = CALL_ARGS_SREG;
    ins->data[0] = static_cast<uint16_t>(sig ? interp_get_icall_sig(sig) : 0);
    ins->data[1] = get_data_item_index(td, info->func);
    ins->flags |= INTERP_INST_FLAG_HAS_CALL_SITE;
    auto *site = static_cast<InterpCallSite *>(interp_arena_alloc0(td, sizeof(InterpCallSite)));
    // Optimized code names the argument variables. Otherwise the arguments start where the
    // remaining stack ends: a top entry at offset 16 with size 8 gives 24.
    if (td->optimized) {
        site->arg_vars = interp_arg_list(td, td->sp, count, 0);
    } else {
        site->args_offset = td->sp > td->stack ? td->sp[-1].offset + td->sp[-1].size : 0;
    }
    ins->info.call_site = site;
}

// Lists the variables of count stack slots, ended by -1. The leading entries stay 0 for the caller
// to fill: two slots with one leading entry give 0, a, b, -1.
int32_t *interp_arg_list(InterpTransformState *td, const InterpStackSlot *from, int count, int leading)
{
    auto *args = static_cast<int32_t *>(interp_arena_alloc0(td, sizeof(int32_t) * (leading + count + 1u)));
    for (int i = 0; i < count; ++i)
        args[leading + i] = from[i].local;
    args[leading + count] = -1;
    return args;
}

// --- data items -----------------------------------------------------------------------------------

static uint32_t add_data_item(InterpTransformState *td, void *ptr)
{
    // Appends without looking for an equal pointer; sharing is decided in lookup_or_add_item.
    if (td->data_count == td->data_alloc) {
        td->data_alloc = td->data_alloc ? td->data_alloc * 2 : 16;
        auto **bigger = static_cast<void **>(interp_arena_alloc0(td, sizeof(void *) * static_cast<size_t>(td->data_alloc)));
        if (td->data_count)
            memcpy(bigger, td->data_slots, sizeof(void *) * static_cast<size_t>(td->data_count));
        td->data_slots = bigger;
    }
    td->data_slots[td->data_count] = ptr;
    return static_cast<uint32_t>(td->data_count++);
}

static uint32_t item_slot(const InterpItemIndex *table, void *ptr)
{
    // The mask works because capacities are powers of two: 32 at first, then doubled.
    uint32_t mask = table->capacity - 1;
    uint32_t slot = static_cast<uint32_t>((reinterpret_cast<uintptr_t>(ptr) >> 3) * 0x9E3779B1u) & mask;
    // Linear probing ends at the key or at a free slot, so the table must contain a free slot or
    // the loop would not end.
    while (table->keys[slot] && table->keys[slot] != ptr)
        slot = (slot + 1) & mask;
    return slot;
}

// Keeps the table at most half full; the old arrays stay in the arena.
static void grow_item_index(InterpTransformState *td, InterpItemIndex *table)
{
    InterpItemIndex bigger{};
    bigger.capacity = table->capacity ? table->capacity * 2 : 32;
    bigger.keys = static_cast<void **>(interp_arena_alloc0(td, sizeof(void *) * bigger.capacity));
    bigger.indexes = static_cast<uint32_t *>(interp_arena_alloc0(td, sizeof(uint32_t) * bigger.capacity));
    for (uint32_t i = 0; i < table->capacity; ++i) {
        if (!table->keys[i])
            continue;
        // Slots depend on the capacity, so the keys are placed anew, while their data indexes move
        // along unchanged.
        uint32_t slot = item_slot(&bigger, table->keys[i]);
        bigger.keys[slot] = table->keys[i];
        bigger.indexes[slot] = table->indexes[i];
    }
    bigger.count = table->count;
    *table = bigger;
}

static uint32_t lookup_or_add_item(InterpTransformState *td, void *ptr, bool *added)
{
    InterpItemIndex *table = &td->data_index;
    if (!ptr) {
        // A null key marks free slots: the null item's index is kept beside the table.
        *added = !table->null_index_plus_one;
        if (*added)
            table->null_index_plus_one = add_data_item(td, nullptr) + 1;
        // The stored number is one higher than the index, so a zeroed table means that there is no
        // null item.
        return table->null_index_plus_one - 1;
    }
    // Counts the key about to be added: with 32 slots, the 17th makes the table grow. A capacity
    // of 0 grows as well, so the first key creates the arrays. The slot must be searched after
    // this, since growing moves the keys.
    if (2 * (table->count + 1) > table->capacity)
        grow_item_index(td, table);
    uint32_t slot = item_slot(table, ptr);
    *added = table->keys[slot] == nullptr;
    if (!*added)
        return table->indexes[slot];
    uint32_t index = add_data_item(td, ptr);
    table->keys[slot] = ptr;
    table->indexes[slot] = index;
    table->count++;
    return index;
}

// A method needing more items than 16-bit operands can name cannot be transformed: the
// transform fails with the overflow message instead of stopping the process.
static uint16_t checked_index(InterpTransformState *td, uint32_t index)
{
    if (index <= UINT16_MAX)
        return static_cast<uint16_t>(index);
    if (is_ok(td->error)) {
        char *name = vorn_method_full_name(td->method, true);
        vorn_error_set_generic_error(td->error, "System", "InvalidProgramException",
                                     "Interpreter data item index 0x%x for method '%s' overflows", index, name);
        vorneg_g_free(name);
    }
    // Index 0 merely lets the caller finish its instruction; invalid_il and the error mark the
    // whole result as failed.
    td->invalid_il = 1;
    return 0;
}

uint16_t get_data_item_index(InterpTransformState *td, void *ptr)
{
    bool added;
    return checked_index(td, lookup_or_add_item(td, ptr, &added));
}

// For operands wider than 16 bits: the index is returned as it is, with no limit check and no
// error.
uint32_t get_data_item_index_wide(InterpTransformState *td, void *ptr)
{
    bool added;
    return lookup_or_add_item(td, ptr, &added);
}

// Also notes the index in td->imethod_slots when the method is new to the table and not optimized.
// The list stores the number itself in the pointer field, not an address. imethod must not be
// null, as its state is read.
uint16_t get_data_item_index_imethod(InterpTransformState *td, InterpMethod *imethod)
{
    bool added;
    uint32_t index = lookup_or_add_item(td, imethod, &added);
    if (added && !imethod->optimized && index <= UINT16_MAX)
        td->imethod_slots = vorneg_g_slist_prepend(td->imethod_slots, reinterpret_cast<void *>(uintptr_t{index}));
    return checked_index(td, index);
}

// Takes the data table back to its first count items. Indexes from count upward are handed out
// again afterwards, so instructions that hold them must be discarded as well.
void interp_truncate_data_items(InterpTransformState *td, int32_t count)
{
    if (count >= td->data_count)
        return;
    td->data_count = count;
    InterpItemIndex *table = &td->data_index;
    // The stored value is the index plus one: with count 5, a null item at index 5 is stored as 6
    // and dropped, while index 4 is stored as 5 and kept.
    if (table->null_index_plus_one > static_cast<uint32_t>(count))
        table->null_index_plus_one = 0;
    // Open addressing cannot drop keys in place: the kept entries move to fresh arrays.
    InterpItemIndex kept{};
    kept.capacity = table->capacity;
    kept.null_index_plus_one = table->null_index_plus_one;
    if (kept.capacity) {
        kept.keys = static_cast<void **>(interp_arena_alloc0(td, sizeof(void *) * kept.capacity));
        kept.indexes = static_cast<uint32_t *>(interp_arena_alloc0(td, sizeof(uint32_t) * kept.capacity));
    }
    for (uint32_t i = 0; i < table->capacity; ++i) {
        if (!table->keys[i] || table->indexes[i] >= static_cast<uint32_t>(count))
            continue;
        uint32_t slot = item_slot(&kept, table->keys[i]);
        kept.keys[slot] = table->keys[i];
        kept.indexes[slot] = table->indexes[i];
        kept.count++;
    }
    *table = kept;
}

// Reserves a new null slot on every call, outside the lookup table, so a value written there later
// is not seen through another item's index.
uint16_t get_data_item_index_nonshared(InterpTransformState *td)
{
    return checked_index(td, add_data_item(td, nullptr));
}
