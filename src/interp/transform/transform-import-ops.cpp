// Import of the IL opcodes that move values between the evaluation stack, arguments, locals and
// memory, and compute, convert, compare and branch on them, with the constant fusions
// (ldc.i4.0 + ceq, ldc.i4.1 + add/sub, ldc.i4 + conv.i8/conv.u8). Argument and local numbers come
// from the IL and are checked against the method before use.
#include <array>
#include <cstring>

#include "eglib/glib.h"
#include "interp/transform/transform.h"
#include "metadata/class/class-internals.h"
#include "metadata/class/class-members-query.h"
#include "metadata/il/method-header.h"
#include "metadata/class/method-sig-body.h"
#include "metadata/types/method-signature.h"
#include "metadata/il/opcodes.h"
#include "utils/threads/vorn-threads-coop.h"

namespace {

// --- arguments and locals -------------------------------------------------------------------------

int arg_count(InterpTransformState *td)
{
    // When import_method is set, argument numbers in the IL are checked against that method's
    // signature and not against td->method.
    VornMethod *method = td->import_method ? td->import_method : td->method;
    VornMethodSignature *sig = vorn_method_signature(method);
    // The receiver counts as one more argument than param_count tells: an instance method with two
    // parameters accepts the numbers 0 to 2, a static one 0 and 1.
    return sig->param_count + (sig->hasthis ? 1 : 0);
}

int local_count(InterpTransformState *td)
{
    // The count must come from the same source as the variables: il_local_count goes with
    // il_local_vars, and the header's num_locals is the fallback when no such mapping exists.
    return td->il_local_vars ? static_cast<int>(td->il_local_count) : td->header->num_locals;
}

// Callers pass n from an unsigned byte, a uint16_t or an opcode distance of 0 to 3, so it cannot
// be negative and the upper bound is the one check needed.
void do_ldarg(InterpTransformState *td, int n)
{
    if (n >= arg_count(td))
        return interp_mark_invalid(td);
    // With arg_vars set, arguments are ordinary variables and the load goes through that mapping.
    // The check above has to come first because n indexes the array here.
    if (td->arg_vars)
        load_local(td, td->arg_vars[n]);
    else
        load_arg(td, n);
}

void do_starg(InterpTransformState *td, int n)
{
    if (n >= arg_count(td))
        return interp_mark_invalid(td);
    // This choice has to match the one in do_ldarg, or a value stored to an argument would not be
    // seen by the next load of the same number.
    if (td->arg_vars)
        store_local(td, td->arg_vars[n]);
    else
        store_arg(td, n);
}

void do_ldloc(InterpTransformState *td, int n)
{
    if (n >= local_count(td))
        return interp_mark_invalid(td);
    // The IL number is translated to a variable index after the range check, so
    // interp_il_local_var gets numbers below local_count.
    load_local(td, interp_il_local_var(td, n));
}

void do_stloc(InterpTransformState *td, int n)
{
    if (n >= local_count(td))
        return interp_mark_invalid(td);
    store_local(td, interp_il_local_var(td, n));
}

// Shared by ldarga and ldloca. Here var is an index into td->locals, already translated by the
// caller, and not the number from the IL.
void do_ldloca(InterpTransformState *td, int var)
{
    InterpInstr *ins = interp_add_ins(td, MINT_LDLOCA_S);
    ins->sregs[0] = var;
    // Each address taken is counted on the variable, since from then on it can be read or written
    // through a pointer as well as by name. The entry is looked up by index before the push,
    // because a push may move the table.
    td->locals[var].indirects++;
    push_simple_type(td, STACK_TYPE_MP);
    // The destination is known only after the push has created the new top entry, so this line
    // cannot move up.
    ins->dreg = td->sp[-1].local;
}

// Returns true for every opcode of this family, also when the number was out of range and the code
// was marked invalid. False means that nothing was emitted and td->ip has not moved.
bool import_var_op(InterpTransformState *td, int op)
{
    const unsigned char *operand = interp_il_operand(td);
    // Only the two-byte variable forms have a 16-bit operand: other 0xFE opcodes may end the body.
    uint16_t wide = 0;
    // The range test guards the index into vorn_opcodes. The operand has no alignment in the IL
    // stream, which is why its bytes are copied and not read through a uint16_t pointer.
    if (op >= 0 && op < VORN_CEE_LAST && vorn_opcodes[op].argument == InlineVar)
        memcpy(&wide, operand, 2);
    switch (op) {
    case VORN_CEE_LDARG_0: case VORN_CEE_LDARG_1: case VORN_CEE_LDARG_2: case VORN_CEE_LDARG_3:
        // This relies on the four opcodes being consecutive: ldarg.2 minus ldarg.0 gives argument
        // 2. The ldloc and stloc cases below work the same way.
        do_ldarg(td, op - VORN_CEE_LDARG_0); break;
    case VORN_CEE_LDLOC_0: case VORN_CEE_LDLOC_1: case VORN_CEE_LDLOC_2: case VORN_CEE_LDLOC_3:
        do_ldloc(td, op - VORN_CEE_LDLOC_0); break;
    case VORN_CEE_STLOC_0: case VORN_CEE_STLOC_1: case VORN_CEE_STLOC_2: case VORN_CEE_STLOC_3:
        do_stloc(td, op - VORN_CEE_STLOC_0); break;
    case VORN_CEE_LDARG_S: do_ldarg(td, *operand); break;
    case VORN_CEE_STARG_S: do_starg(td, *operand); break;
    case VORN_CEE_LDLOC_S: do_ldloc(td, *operand); break;
    case VORN_CEE_STLOC_S: do_stloc(td, *operand); break;
    case VORN_CEE_LDARG: do_ldarg(td, wide); break;
    case VORN_CEE_STARG: do_starg(td, wide); break;
    case VORN_CEE_LDLOC: do_ldloc(td, wide); break;
    case VORN_CEE_STLOC: do_stloc(td, wide); break;
    case VORN_CEE_LDARGA_S: case VORN_CEE_LDARGA: {
        int n = op == VORN_CEE_LDARGA ? wide : *operand;
        if (n >= arg_count(td))
            return interp_mark_invalid(td), true;
        do_ldloca(td, interp_arg_var(td, n));
        break;
    }
    case VORN_CEE_LDLOCA_S: case VORN_CEE_LDLOCA: {
        int n = op == VORN_CEE_LDLOCA ? wide : *operand;
        if (n >= local_count(td))
            return interp_mark_invalid(td), true;
        do_ldloca(td, interp_il_local_var(td, n));
        break;
    }
    default:
        return false;
    }
    // Counting from the operand and not from the opcode covers one-byte and two-byte opcodes
    // alike. What remains is the operand itself: 2 bytes for ldloc, 1 for ldloc.s, none for
    // ldloc.0.
    td->ip = operand + (vorn_opcodes[op].argument == InlineVar ? 2 : vorn_opcodes[op].argument == ShortInlineVar ? 1 : 0);
    return true;
}

// --- constants ------------------------------------------------------------------------------------

// Whether the instruction after the current one (at next) may fuse with it: it lies in the body,
// starts no other block, and the top of the stack is an I4.
bool may_fuse(InterpTransformState *td, const unsigned char *next, int bytes)
{
    // The bounds test comes first, and callers look at the bytes at next only after this function
    // has returned true, so nothing past il_end is read.
    if (next + bytes > td->il_end || td->sp == td->stack || td->sp[-1].type != STACK_TYPE_I4)
        return false;
    // If another block started at next, a branch could arrive there without having run the
    // constant, and a fused instruction would leave it no separate opcode to land on.
    InterpBlock *bb = td->il_to_block[next - td->il_start];
    return !bb || bb == td->cur_block;
}

// Replaces the top entry by an I4 result. The operand's variable is popped before the push, so the
// stack depth stays the same and the fused constant never gets an entry of its own.
void emit_unop_on_top(InterpTransformState *td, int opcode)
{
    int sreg = pop_var(td);
    push_simple_type(td, STACK_TYPE_I4);
    InterpInstr *ins = interp_add_ins(td, opcode);
    ins->sregs[0] = sreg;
    ins->dreg = td->sp[-1].local;
}

// Leaves the new instruction as td->last_ins. Callers whose constant has an operand fill in its
// data through that pointer directly afterwards, before anything else is added.
void push_ldc(InterpTransformState *td, int opcode, int type)
{
    push_simple_type(td, type);
    InterpInstr *ins = interp_add_ins(td, opcode);
    ins->dreg = td->sp[-1].local;
}

// Tries to absorb the constant into the opcode behind it. On success td->ip is past both; on
// failure nothing has changed and import_constant emits the plain load.
bool fuse_constant(InterpTransformState *td, int op)
{
    const unsigned char *next = td->ip + 1;
    // Comparing x with 0 becomes a one-operand test. The opcode ceq takes two bytes, the prefix
    // and its distance from VORN_CEE_FE_FIRST, so with the one-byte constant the step is 3.
    if (op == VORN_CEE_LDC_I4_0 && may_fuse(td, next, 2) && next[0] == VORN_CEE_PREFIX_FE &&
        next[1] == VORN_CEE_CEQ - VORN_CEE_FE_FIRST) {
        emit_unop_on_top(td, MINT_CEQ0_I4);
        td->ip += 3;
        return true;
    }
    // The constant would be on top, so the subtraction is x - 1 and not 1 - x, which is what
    // MINT_SUB1_I4 has to compute. Both opcodes are one byte long, hence the step of 2.
    if (op == VORN_CEE_LDC_I4_1 && may_fuse(td, next, 1) && (*next == VORN_CEE_ADD || *next == VORN_CEE_SUB)) {
        emit_unop_on_top(td, *next == VORN_CEE_ADD ? MINT_ADD1_I4 : MINT_SUB1_I4);
        td->ip += 2;
        return true;
    }
    return false;
}

bool import_constant(InterpTransformState *td, int op)
{
    const unsigned char *operand = interp_il_operand(td);
    switch (op) {
    case VORN_CEE_LDNULL:
        // Null is a 64-bit zero whose stack kind is O, so later opcodes treat it as a reference
        // and not as a number.
        push_ldc(td, MINT_LDC_I8_0, STACK_TYPE_O);
        td->ip += 1;
        return true;
    case VORN_CEE_LDC_I4_M1: case VORN_CEE_LDC_I4_0: case VORN_CEE_LDC_I4_1: case VORN_CEE_LDC_I4_2:
    case VORN_CEE_LDC_I4_3: case VORN_CEE_LDC_I4_4: case VORN_CEE_LDC_I4_5: case VORN_CEE_LDC_I4_6:
    case VORN_CEE_LDC_I4_7: case VORN_CEE_LDC_I4_8:
        if (fuse_constant(td, op))
            return true;
        // The opcode is found by distance: ldc.i4.5 lies 6 after ldc.i4.m1 and so selects the
        // entry 6 after MINT_LDC_I4_M1. Both runs must keep the same order.
        push_ldc(td, MINT_LDC_I4_M1 + (op - VORN_CEE_LDC_I4_M1), STACK_TYPE_I4);
        td->ip += 1;
        return true;
    case VORN_CEE_LDC_I4_S:
        push_ldc(td, MINT_LDC_I4_S, STACK_TYPE_I4);
        // The int8_t step extends the sign before the value is stored in 16 bits: operand 0xFF
        // becomes -1 and is stored as 0xFFFF. Without it the constant would be 255.
        td->last_ins->data[0] = static_cast<uint16_t>(static_cast<int16_t>(static_cast<int8_t>(*operand)));
        td->ip += 2;
        return true;
    case VORN_CEE_LDC_I4: case VORN_CEE_LDC_R4:
        push_ldc(td, op == VORN_CEE_LDC_I4 ? MINT_LDC_I4 : MINT_LDC_R4, op == VORN_CEE_LDC_I4 ? STACK_TYPE_I4 : STACK_TYPE_R4);
        // The four bytes are copied unchanged for both kinds, so a float keeps its exact bit
        // pattern. The step of 5 is the opcode byte plus this operand.
        memcpy(td->last_ins->data, operand, 4);
        td->ip += 5;
        return true;
    case VORN_CEE_LDC_I8: case VORN_CEE_LDC_R8:
        push_ldc(td, op == VORN_CEE_LDC_I8 ? MINT_LDC_I8 : MINT_LDC_R8, op == VORN_CEE_LDC_I8 ? STACK_TYPE_I8 : STACK_TYPE_R8);
        memcpy(td->last_ins->data, operand, 8);
        td->ip += 9;
        return true;
    default:
        return false;
    }
}
// Compares the lengths of the two runs that import_constant maps onto each other by distance. It
// does not check the order inside them.
static_assert(VORN_CEE_LDC_I4_8 - VORN_CEE_LDC_I4_M1 == MINT_LDC_I4_8 - MINT_LDC_I4_M1);

void do_dup(InterpTransformState *td)
{
    if (!check_stack(td, 1))
        return;
    // Pushing may move the variable table: what the copy needs is read first.
    InterpStackSlot top = td->sp[-1];
    int size = td->locals[top.local].size;
    int mt = td->locals[top.local].mint_type;
    // A value type is copied by size. The size travels in a 16-bit data word, so interp_size_fits
    // has to accept it before anything is pushed.
    if (top.type == STACK_TYPE_VT) {
        if (!interp_size_fits(td, size))
            return;
        push_type_vt(td, top.klass, size);
        InterpInstr *ins = interp_add_ins(td, MINT_MOV_VT);
        ins->data[0] = static_cast<uint16_t>(size);
        ins->sregs[0] = top.local;
        ins->dreg = td->sp[-1].local;
        return;
    }
    push_type(td, top.type, top.klass);
    // The move is chosen by the variable's own mint_type and not by the coarser stack kind. The
    // original entry stays in place, and the copy gets a variable of its own.
    InterpInstr *ins = interp_add_ins(td, get_mov_for_type(mt, false));
    ins->sregs[0] = top.local;
    ins->dreg = td->sp[-1].local;
}

// --- conversions ----------------------------------------------------------------------------------

// Each IL opcode's row in a table of rows keyed by il_op, or -1: the import finds a row without
// scanning the table.
template <typename Row, size_t N>
constexpr std::array<int8_t, VORN_CEE_LAST> rows_by_il_op(const Row (&rows)[N])
{
    // Row numbers are stored as int8_t with -1 for an absent row, so the highest row, N - 1, must
    // stay below 127.
    static_assert(N < 128);
    std::array<int8_t, VORN_CEE_LAST> index{};
    // A zero-filled array would send every opcode without a row to row 0, so all cells are set to
    // -1 first.
    for (int8_t &i : index)
        i = -1;
    for (size_t i = 0; i < N; ++i)
        index[static_cast<size_t>(rows[i].il_op)] = static_cast<int8_t>(i);
    return index;
}

// Returns null for an opcode without a row, which callers use to pass it on to the next family. A
// non-null result points into the table itself and stays valid as long as the table does.
template <typename Row, size_t N>
const Row *row_of(const Row (&rows)[N], const std::array<int8_t, VORN_CEE_LAST> &index, int op)
{
    if (op < 0 || op >= VORN_CEE_LAST || index[static_cast<size_t>(op)] < 0)
        return nullptr;
    return &rows[index[static_cast<size_t>(op)]];
}

// Cells of the conversion table: an opcode, or one of these.
constexpr int CONV_NONE = -1;   // nothing happens
// Used for references and managed pointers, whose entries already hold 64 bits, so that only the
// recorded kind has to change.
constexpr int CONV_RETYPE = -2; // the entry becomes an I8 without an instruction
constexpr int CONV_BAD = -3;    // no translation: invalid code

struct ConvRow {
    int il_op;
    int cells[6]; // by the entry's kind: I4, I8, R4, R8, O, MP
    // The stack kind after the conversion. It is handed to interp_add_conv, so cells that emit no
    // instruction do not use it.
    uint8_t result;
};

// Widening an I4 shows what separates the rows: conv.i8 turns -1 into -1, conv.u8 into 4294967295.
// Narrowing an I8 to 32 bits copies the whole slot and leaves the upper half stale. The checked
// conversions to U1 and U2 share cells with their unsigned-source forms, because a negative I4 is
// out of range under either reading; for I1 and I2 the source's sign matters, and the cells
// differ.
constexpr ConvRow conv_rows[] = {
    {VORN_CEE_CONV_I1, {MINT_CONV_I1_I4, MINT_CONV_I1_I8, MINT_CONV_I1_R4, MINT_CONV_I1_R8, CONV_BAD, CONV_BAD}, STACK_TYPE_I4},
    {VORN_CEE_CONV_U1, {MINT_CONV_U1_I4, MINT_CONV_U1_I8, MINT_CONV_U1_R4, MINT_CONV_U1_R8, CONV_BAD, CONV_BAD}, STACK_TYPE_I4},
    {VORN_CEE_CONV_I2, {MINT_CONV_I2_I4, MINT_CONV_I2_I8, MINT_CONV_I2_R4, MINT_CONV_I2_R8, CONV_BAD, CONV_BAD}, STACK_TYPE_I4},
    {VORN_CEE_CONV_U2, {MINT_CONV_U2_I4, MINT_CONV_U2_I8, MINT_CONV_U2_R4, MINT_CONV_U2_R8, CONV_BAD, CONV_BAD}, STACK_TYPE_I4},
    {VORN_CEE_CONV_I4, {CONV_NONE, MINT_MOV_8, MINT_CONV_I4_R4, MINT_CONV_I4_R8, CONV_BAD, MINT_MOV_8}, STACK_TYPE_I4},
    {VORN_CEE_CONV_U4, {CONV_NONE, MINT_MOV_8, MINT_CONV_U4_R4, MINT_CONV_U4_R8, CONV_BAD, MINT_MOV_8}, STACK_TYPE_I4},
    {VORN_CEE_CONV_I8, {MINT_CONV_I8_I4, CONV_NONE, MINT_CONV_I8_R4, MINT_CONV_I8_R8, CONV_BAD, CONV_RETYPE}, STACK_TYPE_I8},
    {VORN_CEE_CONV_U8, {MINT_CONV_I8_U4, CONV_NONE, MINT_CONV_U8_R4, MINT_CONV_U8_R8, CONV_BAD, CONV_RETYPE}, STACK_TYPE_I8},
    {VORN_CEE_CONV_I, {MINT_CONV_I8_I4, CONV_NONE, MINT_CONV_I8_R4, MINT_CONV_I8_R8, CONV_RETYPE, CONV_RETYPE}, STACK_TYPE_I8},
    {VORN_CEE_CONV_U, {MINT_CONV_I8_U4, CONV_NONE, MINT_CONV_U8_R4, MINT_CONV_U8_R8, CONV_RETYPE, CONV_RETYPE}, STACK_TYPE_I8},
    {VORN_CEE_CONV_R4, {MINT_CONV_R4_I4, MINT_CONV_R4_I8, CONV_NONE, MINT_CONV_R4_R8, CONV_BAD, CONV_BAD}, STACK_TYPE_R4},
    {VORN_CEE_CONV_R8, {MINT_CONV_R8_I4, MINT_CONV_R8_I8, MINT_CONV_R8_R4, CONV_NONE, CONV_BAD, CONV_BAD}, STACK_TYPE_R8},
    {VORN_CEE_CONV_R_UN, {MINT_CONV_R_UN_I4, MINT_CONV_R_UN_I8, MINT_CONV_R8_R4, CONV_NONE, CONV_BAD, CONV_BAD}, STACK_TYPE_R8},
    {VORN_CEE_CONV_OVF_I1, {MINT_CONV_OVF_I1_I4, MINT_CONV_OVF_I1_I8, MINT_CONV_OVF_I1_R4, MINT_CONV_OVF_I1_R8, CONV_BAD, CONV_BAD}, STACK_TYPE_I4},
    {VORN_CEE_CONV_OVF_I1_UN, {MINT_CONV_OVF_I1_U4, MINT_CONV_OVF_I1_U8, MINT_CONV_OVF_I1_R4, MINT_CONV_OVF_I1_R8, CONV_BAD, CONV_BAD}, STACK_TYPE_I4},
    {VORN_CEE_CONV_OVF_I2, {MINT_CONV_OVF_I2_I4, MINT_CONV_OVF_I2_I8, MINT_CONV_OVF_I2_R4, MINT_CONV_OVF_I2_R8, CONV_BAD, CONV_BAD}, STACK_TYPE_I4},
    {VORN_CEE_CONV_OVF_I2_UN, {MINT_CONV_OVF_I2_U4, MINT_CONV_OVF_I2_U8, MINT_CONV_OVF_I2_R4, MINT_CONV_OVF_I2_R8, CONV_BAD, CONV_BAD}, STACK_TYPE_I4},
    {VORN_CEE_CONV_OVF_I4, {CONV_NONE, MINT_CONV_OVF_I4_I8, MINT_CONV_OVF_I4_R4, MINT_CONV_OVF_I4_R8, CONV_BAD, CONV_BAD}, STACK_TYPE_I4},
    {VORN_CEE_CONV_OVF_I4_UN, {MINT_CONV_OVF_I4_U4, MINT_CONV_OVF_I4_U8, MINT_CONV_OVF_I4_R4, MINT_CONV_OVF_I4_R8, CONV_BAD, CONV_BAD}, STACK_TYPE_I4},
    {VORN_CEE_CONV_OVF_U1, {MINT_CONV_OVF_U1_I4, MINT_CONV_OVF_U1_I8, MINT_CONV_OVF_U1_R4, MINT_CONV_OVF_U1_R8, CONV_BAD, CONV_BAD}, STACK_TYPE_I4},
    {VORN_CEE_CONV_OVF_U1_UN, {MINT_CONV_OVF_U1_I4, MINT_CONV_OVF_U1_I8, MINT_CONV_OVF_U1_R4, MINT_CONV_OVF_U1_R8, CONV_BAD, CONV_BAD}, STACK_TYPE_I4},
    {VORN_CEE_CONV_OVF_U2, {MINT_CONV_OVF_U2_I4, MINT_CONV_OVF_U2_I8, MINT_CONV_OVF_U2_R4, MINT_CONV_OVF_U2_R8, CONV_BAD, CONV_BAD}, STACK_TYPE_I4},
    {VORN_CEE_CONV_OVF_U2_UN, {MINT_CONV_OVF_U2_I4, MINT_CONV_OVF_U2_I8, MINT_CONV_OVF_U2_R4, MINT_CONV_OVF_U2_R8, CONV_BAD, CONV_BAD}, STACK_TYPE_I4},
    {VORN_CEE_CONV_OVF_U4, {MINT_CONV_OVF_U4_I4, MINT_CONV_OVF_U4_I8, MINT_CONV_OVF_U4_R4, MINT_CONV_OVF_U4_R8, CONV_BAD, MINT_CONV_OVF_U4_I8}, STACK_TYPE_I4},
    {VORN_CEE_CONV_OVF_U4_UN, {CONV_NONE, MINT_CONV_OVF_U4_I8, MINT_CONV_OVF_U4_R4, MINT_CONV_OVF_U4_R8, CONV_BAD, MINT_CONV_OVF_U4_I8}, STACK_TYPE_I4},
    {VORN_CEE_CONV_OVF_I8, {MINT_CONV_I8_I4, CONV_NONE, MINT_CONV_OVF_I8_R4, MINT_CONV_OVF_I8_R8, CONV_BAD, CONV_BAD}, STACK_TYPE_I8},
    {VORN_CEE_CONV_OVF_I, {MINT_CONV_I8_I4, CONV_NONE, MINT_CONV_OVF_I8_R4, MINT_CONV_OVF_I8_R8, CONV_BAD, CONV_BAD}, STACK_TYPE_I8},
    {VORN_CEE_CONV_OVF_I8_UN, {MINT_CONV_I8_U4, MINT_CONV_OVF_I8_U8, MINT_CONV_OVF_I8_R4, MINT_CONV_OVF_I8_R8, CONV_BAD, CONV_BAD}, STACK_TYPE_I8},
    {VORN_CEE_CONV_OVF_I_UN, {MINT_CONV_I8_U4, MINT_CONV_OVF_I8_U8, MINT_CONV_OVF_I8_R4, MINT_CONV_OVF_I8_R8, CONV_BAD, CONV_BAD}, STACK_TYPE_I8},
    {VORN_CEE_CONV_OVF_U8, {MINT_CONV_OVF_U8_I4, MINT_CONV_OVF_U8_I8, MINT_CONV_OVF_U8_R4, MINT_CONV_OVF_U8_R8, CONV_BAD, CONV_BAD}, STACK_TYPE_I8},
    {VORN_CEE_CONV_OVF_U, {MINT_CONV_OVF_U8_I4, MINT_CONV_OVF_U8_I8, MINT_CONV_OVF_U8_R4, MINT_CONV_OVF_U8_R8, CONV_BAD, CONV_BAD}, STACK_TYPE_I8},
    {VORN_CEE_CONV_OVF_U8_UN, {MINT_CONV_I8_U4, CONV_NONE, MINT_CONV_OVF_U8_R4, MINT_CONV_OVF_U8_R8, CONV_BAD, CONV_BAD}, STACK_TYPE_I8},
    {VORN_CEE_CONV_OVF_U_UN, {MINT_CONV_I8_U4, CONV_NONE, MINT_CONV_OVF_U8_R4, MINT_CONV_OVF_U8_R8, CONV_BAD, CONV_BAD}, STACK_TYPE_I8},
};

constexpr std::array<int8_t, VORN_CEE_LAST> conv_index = rows_by_il_op(conv_rows);

const ConvRow *conv_row(int op) { return row_of(conv_rows, conv_index, op); }

// The kinds I4 to O serve directly as column numbers, so their values must match the order of
// ConvRow::cells. MP is mapped to the last column, and a kind without a column, such as a value
// type, gives -1.
int conv_column(int type)
{
    switch (type) {
    case STACK_TYPE_I4: case STACK_TYPE_I8: case STACK_TYPE_R4: case STACK_TYPE_R8: case STACK_TYPE_O: return type;
    case STACK_TYPE_MP: return 5;
    default: return -1;
    }
}

// ldc.i4 followed by conv.i8 or conv.u8 becomes one ldc.i8 of the extended constant.
bool fold_ldc_conv(InterpTransformState *td, int op)
{
    // The caller must have checked that the stack is not empty, since the top entry is read below.
    InterpInstr *last = td->last_ins;
    // The constant may be removed only if it is the latest instruction of the current block and
    // its destination is the top entry. Otherwise the top could come from another instruction or
    // from another block.
    if ((op != VORN_CEE_CONV_I8 && op != VORN_CEE_CONV_U8) || td->sp[-1].type != STACK_TYPE_I4 || !last ||
        last != td->cur_block->last_ins || !interp_ins_is_ldc_i4(last) || last->dreg != td->sp[-1].local)
        return false;
    int32_t value = interp_get_const_from_ldc_i4(last);
    // The constant -1 becomes -1 for conv.i8. For conv.u8 the cast through uint32_t gives
    // 4294967295, the same results as the MINT_CONV_I8_I4 and MINT_CONV_I8_U4 cells would produce
    // at run time.
    int64_t wide = op == VORN_CEE_CONV_I8 ? int64_t{value} : int64_t{static_cast<uint32_t>(value)};
    interp_clear_ins(last);
    // The old entry is dropped and a new one pushed, so the wide constant gets an I8 variable and
    // does not reuse the I4 one.
    td->sp--;
    push_ldc(td, MINT_LDC_I8, STACK_TYPE_I8);
    vorn_interp_write64(td->last_ins->data, wide);
    return true;
}

void do_conv(InterpTransformState *td, const ConvRow *row, int op)
{
    if (!check_stack(td, 1))
        return;
    // Folding goes first: once a conversion instruction has been added, the constant is no longer
    // the last instruction and could not be matched.
    if (fold_ldc_conv(td, op))
        return;
    InterpStackSlot *top = td->sp - 1;
    int column = conv_column(top->type);
    // Column -1 must be turned into CONV_BAD before the row is indexed.
    int cell = column < 0 ? CONV_BAD : row->cells[column];
    if (cell == CONV_BAD)
        return interp_mark_invalid(td);
    if (cell == CONV_RETYPE) {
        top->type = STACK_TYPE_I8;
        // The entry is a plain number from here on, so the class it carried as a reference or
        // pointer is dropped with the kind.
        top->klass = nullptr;
        return;
    }
    // In the CONV_NONE cells the entry already has the row's result kind, so neither an
    // instruction nor a change to the entry is needed.
    if (cell != CONV_NONE)
        interp_add_conv(td, top, nullptr, row->result, cell);
}

// --- comparisons and branches ---------------------------------------------------------------------

// An I4 beside an I8 and an R4 beside an R8 are widened first (a 32-bit slot's upper half is
// stale, so comparing it as 64 bits would be wrong); other mixed kinds are invalid.
void do_compare(InterpTransformState *td, int first)
{
    if (!check_stack(td, 2))
        return;
    bool mismatch = false;
    int type = widen_operands(td, &mismatch, false);
    // The kind is added to first below, so anything beyond R8 would select an opcode outside the
    // family of four.
    if (mismatch || type > STACK_TYPE_R8)
        return interp_mark_invalid(td);
    // Each comparison family must run in the order of the stack kinds: two I8 operands with
    // MINT_CEQ_I4 select the I8 form of ceq. The result is an I4 whatever was compared.
    add_binary(td, first + type, STACK_TYPE_I4);
}

// Returns the distance from the end of the branch and sets size to the length of opcode and
// operand. The short operand is signed: 0xFE is -2, and with a size of 2 that is a branch to
// itself.
int32_t branch_offset(InterpTransformState *td, int op, int *size)
{
    const unsigned char *operand = interp_il_operand(td);
    bool is_short = vorn_opcodes[op].argument == ShortInlineBrTarget;
    *size = is_short ? 2 : 5;
    return is_short ? static_cast<int8_t>(*operand) : interp_read32(operand);
}

// Indexed by the distance from beq or beq.s, so the order must follow the IL opcodes: bgt.s is 2
// after beq.s and selects MINT_BGT_I4.
constexpr int two_arg_families[] = {MINT_BEQ_I4, MINT_BGE_I4, MINT_BGT_I4, MINT_BLE_I4, MINT_BLT_I4,
                                    MINT_BNE_UN_I4, MINT_BGE_UN_I4, MINT_BGT_UN_I4, MINT_BLE_UN_I4, MINT_BLT_UN_I4};

// Writes falls_through only for the unconditional branch; conditional ones leave the caller's
// value alone. It returns false, with nothing changed, when op is not a branch handled here.
bool import_branch(InterpTransformState *td, int op, bool *falls_through)
{
    int size = 0;
    switch (op) {
    case VORN_CEE_BR: case VORN_CEE_BR_S: {
        int32_t offset = branch_offset(td, op, &size);
        // A br to the very next instruction needs no code: control simply runs on, and the caller
        // is told so.
        if (offset == 0) {
            *falls_through = true;
        } else {
            // The operand counts from the end of the branch, while handle_branch gets the distance
            // from its start, hence the added size.
            handle_branch(td, MINT_BR, offset + size);
            *falls_through = false;
        }
        break;
    }
    case VORN_CEE_BRFALSE: case VORN_CEE_BRFALSE_S: case VORN_CEE_BRTRUE: case VORN_CEE_BRTRUE_S: {
        int32_t offset = branch_offset(td, op, &size);
        bool is_false = op == VORN_CEE_BRFALSE || op == VORN_CEE_BRFALSE_S;
        one_arg_branch(td, is_false ? MINT_BRFALSE_I4 : MINT_BRTRUE_I4, offset, size);
        break;
    }
    default: {
        int index = -1;
        if (op >= VORN_CEE_BEQ_S && op <= VORN_CEE_BLT_UN_S)
            index = op - VORN_CEE_BEQ_S;
        else if (op >= VORN_CEE_BEQ && op <= VORN_CEE_BLT_UN)
            index = op - VORN_CEE_BEQ;
        if (index < 0)
            return false;
        int32_t offset = branch_offset(td, op, &size);
        two_arg_branch(td, two_arg_families[index], offset, size);
        break;
    }
    }
    // td->ip still points at the branch while the helpers above run and moves past it only here.
    td->ip += size;
    return true;
}
// Guarantees that an index computed above is at most 9, which fits the ten entries of
// two_arg_families.
static_assert(VORN_CEE_BLT_UN_S - VORN_CEE_BEQ_S == 9 && VORN_CEE_BLT_UN - VORN_CEE_BEQ == 9);

void do_switch(InterpTransformState *td)
{
    const unsigned char *operand = interp_il_operand(td);
    uint32_t n = static_cast<uint32_t>(interp_read32(operand));
    // One opcode byte, four bytes of count and four per target: three targets make 17 bytes. The
    // targets count from the end of all this, which is next.
    int size = 5 + 4 * static_cast<int>(n);
    const unsigned char *next = td->ip + size;
    if (!check_stack(td, 1))
        return;
    interp_narrow_index(td, td->sp - 1);
    // interp_narrow_index gets its chance first; an index that is still not an I4 afterwards makes
    // the code invalid.
    if (td->sp[-1].type != STACK_TYPE_I4)
        return interp_mark_invalid(td);
    // The index is popped before the targets are prepared, because their blocks start with the
    // stack as it is without it.
    int sreg = pop_var(td);
    // An empty switch still asks for one slot, so the allocation size is not zero.
    auto **table = static_cast<InterpBlock **>(interp_arena_alloc0(td, sizeof(InterpBlock *) * (n ? n : 1)));
    bool backward = false;
    for (uint32_t k = 0; k < n; ++k) {
        int32_t delta = interp_read32(operand + 4 + 4 * k);
        // The sum is formed in 64 bits so that an extreme delta cannot wrap around into the valid
        // range before the bounds test.
        int64_t target = (next - td->il_start) + static_cast<int64_t>(delta);
        InterpBlock *bb = target >= 0 && target < td->il_size ? td->il_to_block[target] : nullptr;
        // A target must be the start of a block. One outside the body or without a block entry is
        // rejected here, so the table holds no null.
        if (!bb)
            return interp_mark_invalid(td);
        table[k] = bb;
        // The comparison includes equality: a switch that targets itself is a loop too.
        backward |= target <= td->cur_il_ins - td->il_start;
        // Several cases may share a block. The mark limits the stack setup to the first of them,
        // and the linking loop below relies on it as well.
        if (bb->link_mark)
            continue;
        bb->link_mark = 1;
        fixup_newbb_stack_locals(td, bb);
        // A forward target can take its stack state from here. A backward one lies in IL already
        // passed, so it is not initialised from this switch.
        if (delta >= 0)
            init_bb_stack_state(td, bb);
    }
    // A switch that can jump back forms a loop, which polls for safepoints like a backward branch.
    if (backward && (vorn_threads_is_cooperative_suspension_enabled() || vorn_threads_is_hybrid_suspension_enabled()))
        interp_add_ins(td, MINT_SAFEPOINT);
    // Clearing the mark on first sight links each distinct block once: for targets A, B, A the
    // third pass finds A unmarked and skips it. It also leaves the marks clear for the next
    // switch.
    for (uint32_t k = 0; k < n; ++k) {
        if (!table[k]->link_mark)
            continue;
        table[k]->link_mark = 0;
        interp_link_bblocks(td, td->cur_block, table[k]);
    }
    // The length grows by two for each target, so three targets give 10. The data holds the count,
    // while the targets stay block pointers in target_table.
    InterpInstr *ins = interp_add_ins_explicit(td, MINT_SWITCH, 4 + 2 * static_cast<int>(n));
    ins->sregs[0] = sreg;
    vorn_interp_write32(ins->data, static_cast<int32_t>(n));
    ins->info.target_table = table;
    // An index beyond the last case continues at next, so a body that ends here has no instruction
    // to continue with.
    if (next >= td->il_end)
        interp_generate_ipe_bad_fallthru(td);
    td->ip = next;
}

// --- memory, arithmetic ---------------------------------------------------------------------------

struct IndirectOp {
    int il_op;
    int opcode;
    int8_t type; // pushed kind of a load; -1 for a store
};

// Loads of I4 and U4 share an opcode because a 32-bit entry fills its kind and records no sign.
// Native integers use the 64-bit forms, as do loaded references, while a stored reference has an
// opcode of its own.
constexpr IndirectOp indirect_ops[] = {
    {VORN_CEE_LDIND_I1, MINT_LDIND_I1, STACK_TYPE_I4}, {VORN_CEE_LDIND_U1, MINT_LDIND_U1, STACK_TYPE_I4},
    {VORN_CEE_LDIND_I2, MINT_LDIND_I2, STACK_TYPE_I4}, {VORN_CEE_LDIND_U2, MINT_LDIND_U2, STACK_TYPE_I4},
    {VORN_CEE_LDIND_I4, MINT_LDIND_I4, STACK_TYPE_I4}, {VORN_CEE_LDIND_U4, MINT_LDIND_I4, STACK_TYPE_I4},
    {VORN_CEE_LDIND_I8, MINT_LDIND_I8, STACK_TYPE_I8}, {VORN_CEE_LDIND_I, MINT_LDIND_I8, STACK_TYPE_I8},
    {VORN_CEE_LDIND_R4, MINT_LDIND_R4, STACK_TYPE_R4}, {VORN_CEE_LDIND_R8, MINT_LDIND_R8, STACK_TYPE_R8},
    {VORN_CEE_LDIND_REF, MINT_LDIND_I8, STACK_TYPE_O},
    {VORN_CEE_STIND_I1, MINT_STIND_I1, -1}, {VORN_CEE_STIND_I2, MINT_STIND_I2, -1},
    {VORN_CEE_STIND_I4, MINT_STIND_I4, -1}, {VORN_CEE_STIND_I8, MINT_STIND_I8, -1},
    {VORN_CEE_STIND_I, MINT_STIND_I8, -1},  {VORN_CEE_STIND_R4, MINT_STIND_R4, -1},
    {VORN_CEE_STIND_R8, MINT_STIND_R8, -1}, {VORN_CEE_STIND_REF, MINT_STIND_REF, -1},
};

constexpr std::array<int8_t, VORN_CEE_LAST> indirect_index = rows_by_il_op(indirect_ops);

// Unlike import_arith, this does not move td->ip itself, so the step past the opcode is left to
// the two handlers.
bool import_indirect(InterpTransformState *td, int op)
{
    const IndirectOp *entry = row_of(indirect_ops, indirect_index, op);
    if (!entry)
        return false;
    if (entry->type >= 0)
        handle_ldind(td, entry->opcode, entry->type);
    else
        handle_stind(td, entry->opcode);
    return true;
}

// Pairs an IL opcode with the I4 member of its family and with the helper that emits it. The
// helper gets only that first opcode and has to find the right one for the operands from the
// stack.
struct ArithOp {
    int il_op;
    int first;
    void (*emit)(InterpTransformState *td, int opcode);
};

constexpr ArithOp arith_ops[] = {
    {VORN_CEE_ADD, MINT_ADD_I4, binary_arith_op}, {VORN_CEE_SUB, MINT_SUB_I4, binary_arith_op},
    {VORN_CEE_MUL, MINT_MUL_I4, binary_arith_op}, {VORN_CEE_DIV, MINT_DIV_I4, binary_arith_op},
    {VORN_CEE_DIV_UN, MINT_DIV_UN_I4, binary_arith_op}, {VORN_CEE_REM, MINT_REM_I4, binary_arith_op},
    {VORN_CEE_REM_UN, MINT_REM_UN_I4, binary_arith_op}, {VORN_CEE_AND, MINT_AND_I4, binary_arith_op},
    {VORN_CEE_OR, MINT_OR_I4, binary_arith_op}, {VORN_CEE_XOR, MINT_XOR_I4, binary_arith_op},
    {VORN_CEE_ADD_OVF, MINT_ADD_OVF_I4, binary_arith_op}, {VORN_CEE_ADD_OVF_UN, MINT_ADD_OVF_UN_I4, binary_arith_op},
    {VORN_CEE_MUL_OVF, MINT_MUL_OVF_I4, binary_arith_op}, {VORN_CEE_MUL_OVF_UN, MINT_MUL_OVF_UN_I4, binary_arith_op},
    {VORN_CEE_SUB_OVF, MINT_SUB_OVF_I4, binary_arith_op}, {VORN_CEE_SUB_OVF_UN, MINT_SUB_OVF_UN_I4, binary_arith_op},
    {VORN_CEE_SHL, MINT_SHL_I4, shift_op}, {VORN_CEE_SHR, MINT_SHR_I4, shift_op},
    {VORN_CEE_SHR_UN, MINT_SHR_UN_I4, shift_op}, {VORN_CEE_NEG, MINT_NEG_I4, unary_arith_op},
    {VORN_CEE_NOT, MINT_NOT_I4, unary_arith_op},
};

constexpr std::array<int8_t, VORN_CEE_LAST> arith_index = rows_by_il_op(arith_ops);

bool import_arith(InterpTransformState *td, int op)
{
    const ArithOp *entry = row_of(arith_ops, arith_index, op);
    if (!entry)
        return false;
    entry->emit(td, entry->first);
    // The opcodes in this table are single bytes without operands, so one step fits them all.
    td->ip += 1;
    return true;
}

} // namespace

// Entry point that offers op to each family in turn; the first to recognise it ends the search.
// True means recognised, which includes code that was marked invalid. False means that nothing was
// emitted and td->ip has not moved, so the caller can handle the opcode itself.
bool interp_import_simple_op(InterpTransformState *td, int op, bool *falls_through)
{
    if (import_var_op(td, op) || import_constant(td, op) || import_indirect(td, op) || import_arith(td, op) ||
        import_branch(td, op, falls_through))
        return true;
    switch (op) {
    case VORN_CEE_NOP:
        td->last_call_seq_point = nullptr;
        td->ip += 1;
        return true;
    case VORN_CEE_BREAK:
        interp_add_ins(td, MINT_BREAK);
        td->ip += 1;
        return true;
    case VORN_CEE_DUP:
        do_dup(td);
        td->ip += 1;
        return true;
    case VORN_CEE_POP:
        // On an empty stack nothing is dropped, but the opcode still counts as handled and td->ip
        // moves on.
        if (check_stack(td, 1)) {
            interp_add_ins(td, MINT_NOP);
            td->sp--;
        }
        td->ip += 1;
        return true;
    case VORN_CEE_SWITCH:
        // do_switch sets td->ip itself, since the length depends on the number of targets.
        do_switch(td);
        return true;
    // The five comparisons leave the switch to share the step of 2 at the end, for the prefix and
    // the second opcode byte.
    case VORN_CEE_CEQ: do_compare(td, MINT_CEQ_I4); break;
    case VORN_CEE_CGT: do_compare(td, MINT_CGT_I4); break;
    case VORN_CEE_CGT_UN: do_compare(td, MINT_CGT_UN_I4); break;
    case VORN_CEE_CLT: do_compare(td, MINT_CLT_I4); break;
    case VORN_CEE_CLT_UN: do_compare(td, MINT_CLT_UN_I4); break;
    default:
        if (const ConvRow *row = conv_row(op)) {
            do_conv(td, row, op);
            // Opcodes numbered from VORN_CEE_FE_FIRST carry a prefix byte and so take two bytes;
            // the others take one.
            td->ip += op >= VORN_CEE_FE_FIRST ? 2 : 1;
            return true;
        }
        return false;
    }
    td->ip += 2;
    return true;
}
