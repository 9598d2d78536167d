// The integer, compare, branch and memory emitters of the x86-64 back end and their dispatch.
// One row per opcode names its emitter and two parameters (an operation or condition code and an
// operand width); the dispatch table indexed by opcode is built from those rows at compile time,
// so a row is the only place an opcode's form is stated. Two-address forms require dreg == sreg1
// (the machine description fixes it); fixed registers (rax/rdx of division, rcx of shift counts,
// rax of compare-exchange) are asserted, not arranged, here.
#include "jit/amd64/amd64-emit-int.h"

#include <array>

#include "eglib/glib.h"
#include "engine/runtime/jit-tls.h"
#include "engine/patch/jump-info.h"
#include "icall/registry/jit-icall-reg.h"
#include "arch/amd64/amd64-cpu.h"
#include "jit/amd64/amd64-emit-call.h"
#include "jit/amd64/amd64-emit-services.h"
#include "jit/amd64/amd64-emit.h"
#include "jit/amd64/amd64-lower-branch.h"
#include "jit/amd64/amd64-patch.h"
#include "jit/amd64/amd64-prolog.h"
#include "jit/ir/jit-cfg.h"
#include "jit/ir/jit-ir.h"
#include "vm/objects/object-layout.h"

namespace {

// Turns single machine-level instructions of the IR into x86-64 bytes. amd64_register_int_emitters
// hands the opcodes in the rows to the block driver through one shared function, emit_by_row; this
// looks the opcode up again and runs the row's emitter with its two parameters. An emitter checks
// the register rules it depends on, then calls encoders that write at the cursor `code` and move
// it forward. Compares leave their result in the CPU flags, which a later conditional set, move,
// branch or exception reads, so whatever is emitted between the two must keep the flags. Addresses
// not yet known are recorded as patches at the current code offset.
constexpr int RAX = 0, RCX = 1, RDX = 2, RSP = 4, RDI = 7, R11 = 11;
// Must stay a power of two: the rounding below adds 15 and masks with -16, which works for no
// other kind of value.
constexpr int32_t frame_alignment = 16;
// localloc_imm zeroes blocks up to this size with one store per quadword.
constexpr int32_t localloc_inline_zero_limit = 48;

using Emitter = void (*)(VornCfg *cfg, VornBasicBlock *bb, VornInst *ins, uint8_t *&code, uint8_t arg, uint8_t size);

// The meaning of both parameters belongs to the emitter named in the row. Many emitters ignore one
// or both, and their rows put 0 there; emit_conv_ovf even reads `size` as a choice of limit, not
// as a width.
struct Row {
    uint16_t opcode;
    Emitter emit;
    uint8_t arg;  // X86AluOp, X86ShiftOp, X86UnaryOp, X86CondCode (| SIGNED) or a load/store form
    uint8_t size; // operand width in bytes
};

// Condition arguments carry the signedness of their map in bit 7.
constexpr uint8_t SIGNED = 0x80;
// Strips bit 7, so the condition must fit in the low seven bits. X86_CC_LT | SIGNED and plain
// X86_CC_LT give the same code here and differ in what signed_of returns.
constexpr X86CondCode cc_of(uint8_t arg) { return (X86CondCode)(arg & 0x7F); }
// Picks between the two maps of one condition: "less" is jl on signed operands and jb on unsigned
// ones. Equality and overflow rows leave the bit clear.
constexpr bool signed_of(uint8_t arg) { return (arg & SIGNED) != 0; }

// Patches and branches name places by their distance from the start of the method's code. Take the
// offset before emitting the instruction it describes, since each encoder moves `code`.
int32_t code_offset(VornCfg *cfg, const uint8_t *code) { return (int32_t)(code - cfg->native_code); }

// x86 overwrites its first operand, so a differing dreg would leave the result in sreg1 and
// destroy a value that may still be needed.
void check_two_address(const VornInst *ins) { g_assert(ins->dreg == ins->sreg1); }
int32_t imm32_of(const VornInst *ins)
{
    // Checked before the cast because the processor sign-extends a 32-bit immediate in a 64-bit
    // operation: 0x80000000 would arrive as -2^31.
    AMD64_EMIT_CHECK(amd64_is_imm32(ins->inst_imm), "amd64_is_imm32 (ins->inst_imm)");
    return (int32_t)ins->inst_imm;
}
int32_t offset32_of(const VornInst *ins)
{
    // A displacement is sign-extended like an immediate, so an offset outside the signed 32-bit
    // range would address a different place without any sign of it.
    AMD64_EMIT_CHECK(amd64_is_imm32(ins->inst_offset), "amd64_is_imm32 (ins->inst_offset)");
    return (int32_t)ins->inst_offset;
}

const char *const overflow_exception = "OverflowException";

// --- Arithmetic --------------------------------------------------------------------------------

void emit_alu_reg(VornCfg *, VornBasicBlock *, VornInst *ins, uint8_t *&code, uint8_t op, uint8_t size)
{
    // Add-with-carry and subtract-with-borrow also come through here. They read the carry left by
    // an earlier add or subtract, so nothing that changes the flags may be emitted between the two
    // halves.
    check_two_address(ins);
    amd64_alu_reg_reg(code, (X86AluOp)op, ins->sreg1, ins->sreg2, size);
}

// Same contract as the register form, with the second operand taken from inst_imm. For size 8 the
// immediate is widened with its sign, so and-ing with -16 keeps the upper 32 bits of the register.
void emit_alu_imm(VornCfg *, VornBasicBlock *, VornInst *ins, uint8_t *&code, uint8_t op, uint8_t size)
{
    check_two_address(ins);
    amd64_alu_reg_imm(code, (X86AluOp)op, ins->dreg, imm32_of(ins), size);
}

// The two-operand imul keeps the low half of the product, which is the same for signed and
// unsigned operands, so one emitter serves both. It leaves rax and rdx alone, unlike the
// one-operand form in emit_mul_ovf_un.
void emit_imul_reg(VornCfg *, VornBasicBlock *, VornInst *ins, uint8_t *&code, uint8_t, uint8_t size)
{
    check_two_address(ins);
    amd64_imul_reg_rm(code, ins->sreg1, amd64_reg_op(ins->sreg2), size);
}

// Negation sets the flags while not leaves them unchanged, so the two are not interchangeable
// between a compare and its reader.
void emit_unary(VornCfg *, VornBasicBlock *, VornInst *ins, uint8_t *&code, uint8_t op, uint8_t size)
{
    check_two_address(ins);
    amd64_unary(code, (X86UnaryOp)op, amd64_reg_op(ins->sreg1), size);
}

void emit_shift_cl(VornCfg *, VornBasicBlock *, VornInst *ins, uint8_t *&code, uint8_t op, uint8_t size)
{
    check_two_address(ins);
    // A variable shift takes its count from cl and from no other register, so the count has to be
    // in rcx already.
    AMD64_EMIT_CHECK(ins->sreg2 == RCX, "ins->sreg2 == AMD64_RCX");
    amd64_shift_cl(code, (X86ShiftOp)op, amd64_reg_op(ins->dreg), size);
}

void emit_shift_imm(VornCfg *, VornBasicBlock *, VornInst *ins, uint8_t *&code, uint8_t op, uint8_t size)
{
    check_two_address(ins);
    // The processor uses the low 5 bits of the count for 32-bit operands and the low 6 for 64-bit
    // ones: a count of 33 shifts an int by 1 and a long by 33.
    amd64_shift_imm(code, (X86ShiftOp)op, amd64_reg_op(ins->dreg), (uint8_t)ins->inst_imm, size);
}

// By 2 an add, by 3, 5 and 9 a scaled lea (both 64-bit whatever the opcode's width), by any other
// value imul with an immediate.
void emit_mul_imm(VornCfg *, VornBasicBlock *, VornInst *ins, uint8_t *&code, uint8_t, uint8_t size)
{
    // Unlike its neighbours this emitter accepts a dreg that differs from sreg1, since each of the
    // three ways below can write to a separate register.
    int64_t imm = ins->inst_imm;
    if (imm == 2) {
        // The add doubles dreg in place, so the source has to be there first. For an int the low
        // 32 bits come out right, and the upper half may hold carried bits.
        if (ins->dreg != ins->sreg1)
            amd64_mov_reg_reg(code, ins->dreg, ins->sreg1, 8);
        amd64_alu_reg_reg(code, X86_ADD, ins->dreg, ins->dreg, 8);
    } else if (imm == 3 || imm == 5 || imm == 9) {
        // The lea computes sreg1 + (sreg1 << shift), so the factor is 1 + 2^shift: shift 1 gives
        // 3, shift 2 gives 5, shift 3 gives 9. Lea also leaves the flags unchanged.
        int shift = imm == 3 ? 1 : imm == 5 ? 2 : 3;
        amd64_lea(code, ins->dreg, amd64_memindex(ins->sreg1, 0, ins->sreg1, shift));
    } else {
        // The three-operand imul reads sreg1 and writes dreg, so no copy is needed. Factors 0 and
        // 1 take this path too.
        amd64_imul_reg_rm_imm(code, ins->dreg, amd64_reg_op(ins->sreg1), imm32_of(ins), size);
    }
}

// Signed multiplication with a check: imul sets the overflow flag when the full product does not
// fit in `size` bytes. For int, 65536 * 65536 leaves 0 in the register and sets the flag. The
// conditional exception must follow directly, before anything changes the flag.
void emit_mul_ovf(VornCfg *cfg, VornBasicBlock *bb, VornInst *ins, uint8_t *&code, uint8_t, uint8_t size)
{
    check_two_address(ins);
    amd64_imul_reg_rm(code, ins->sreg1, amd64_reg_op(ins->sreg2), size);
    amd64_emit_cond_exc(cfg, bb, code, X86_CC_O, false, overflow_exception);
}

// Unsigned multiplication with overflow check: one-operand mul of rdx:rax. Every register but the
// destination keeps its value, a source held in rax included: rax and rdx are saved around the
// mul unless the result replaces them.
void emit_mul_ovf_un(VornCfg *cfg, VornBasicBlock *bb, VornInst *ins, uint8_t *&code, uint8_t, uint8_t size)
{
    // When dreg is rax or rdx, that register is about to receive the result; restoring it would
    // wipe the result out, so it is not saved.
    bool saved_rax = ins->dreg != RAX, saved_rdx = ins->dreg != RDX;
    if (saved_rax)
        amd64_push_reg(code, RAX);
    // Multiplication commutes, so either source may be the one in rax. If sreg2 is there, sreg1
    // becomes the multiplier and nothing is moved, because loading sreg1 into rax would destroy
    // sreg2.
    int multiplier = ins->sreg2;
    if (ins->sreg2 == RAX) {
        multiplier = ins->sreg1;
    } else if (ins->sreg1 != RAX) {
        // Comes after the push of rax, so that the old value is already on the stack when the
        // register is overwritten.
        amd64_mov_reg_reg(code, RAX, ins->sreg1, 8);
    }
    if (saved_rdx)
        amd64_push_reg(code, RDX);
    // One-operand mul puts the low half in rax and the high half in rdx, and sets the overflow
    // flag when the high half is not zero. For int, 0x80000000 * 2 leaves 0 in eax and 1 in edx,
    // so it overflows.
    amd64_unary(code, X86_MUL, amd64_reg_op(multiplier), size);
    // The product has to leave rax before the pop below brings back the old value. With dreg in
    // rdx it overwrites the high half, which is no longer needed because the flag holds the
    // outcome.
    if (ins->dreg != RAX)
        amd64_mov_reg_reg(code, ins->dreg, RAX, 8);
    // Pops run in the reverse order of the pushes. Neither pop nor mov changes the flags, so the
    // overflow from mul is still there for the check.
    if (saved_rdx)
        amd64_pop_reg(code, RDX);
    if (saved_rax)
        amd64_pop_reg(code, RAX);
    // Placed after the pops so that the stack is balanced and the saved registers are back on the
    // path that throws too.
    amd64_emit_cond_exc(cfg, bb, code, X86_CC_O, false, overflow_exception);
}

// Division: dividend in rax, quotient in rax, remainder in rdx. `op` is X86_IDIV or X86_DIV.
void emit_div(VornCfg *, VornBasicBlock *, VornInst *ins, uint8_t *&code, uint8_t op, uint8_t size)
{
    AMD64_EMIT_CHECK(ins->sreg1 == RAX, "ins->sreg1 == AMD64_RAX");
    // The instruction divides the double-width value rdx:rax, so rdx must be filled first: with
    // copies of the sign for a signed division, with zero for an unsigned one. A dividend of -7
    // needs rdx all ones; zero would make it a large positive number. The divisor must therefore
    // not be in rdx.
    if (op == X86_IDIV)
        amd64_cdq(code, size);
    else
        amd64_alu_reg_reg(code, X86_XOR, RDX, RDX, 8);
    // Quotient and remainder come from this one instruction, which is why the DIV and REM rows are
    // alike; what differs is the register the result is read from. A zero divisor raises a
    // processor fault here.
    amd64_unary(code, (X86UnaryOp)op, amd64_reg_op(ins->sreg2), size);
}

// Compares the two sources and replaces the first with the second when the second wins. For a
// minimum of 5 and 3 the condition is "greater": 5 > 3 holds, so 3 is moved in. With 3 and 5 it
// fails and 3 stays. Equal values need no move.
void emit_minmax(VornCfg *cfg, VornBasicBlock *, VornInst *ins, uint8_t *&code, uint8_t cc, uint8_t size)
{
    // There is no fallback without conditional moves, so this opcode may appear only when that
    // option is on.
    g_assert(cfg->opt & VORN_OPT_CMOV);
    check_two_address(ins);
    amd64_alu_reg_reg(code, X86_CMP, ins->sreg1, ins->sreg2, size);
    amd64_cmov(code, cc_of(cc), ins->sreg1, amd64_reg_op(ins->sreg2), size, signed_of(cc));
}

// Extensions: `size` is the source width, `arg` 1 for a sign extension.
void emit_widen(VornCfg *, VornBasicBlock *, VornInst *ins, uint8_t *&code, uint8_t is_signed, uint8_t size)
{
    // Extends to the full 64 bits for int opcodes as well: a source byte of 0x80 becomes
    // 0xFFFFFFFFFFFFFF80 when signed and 0x80 when not.
    amd64_widen(code, ins->dreg, amd64_reg_op(ins->sreg1), size, is_signed != 0, 8);
}

void emit_move(VornCfg *, VornBasicBlock *, VornInst *ins, uint8_t *&code, uint8_t, uint8_t)
{
    // Moves of a register to itself are dropped. Others copy 64 bits, since the opcode does not
    // say how wide the value is.
    if (ins->dreg != ins->sreg1)
        amd64_mov_reg_reg(code, ins->dreg, ins->sreg1, 8);
}

// The range check of a narrowing overflow conversion: compare with `limit`, throw on `cc`.
void emit_conv_ovf(VornCfg *cfg, VornBasicBlock *bb, VornInst *ins, uint8_t *&code, uint8_t cc, uint8_t limit_is_max)
{
    // `limit_is_max` arrives in the row's size column. In the OVF_I4_UN row the limit is INT32_MAX
    // with an unsigned "greater": 0x7FFFFFFF passes, 0x80000000 throws, and so does -1, which is
    // the largest value when read as unsigned.
    amd64_alu_reg_imm(code, X86_CMP, ins->sreg1, limit_is_max ? INT32_MAX : 0, 8);
    amd64_emit_cond_exc(cfg, bb, code, cc_of(cc), signed_of(cc), overflow_exception);
    // Follows the check because dreg may be sreg1. On the path that throws, dreg has not been
    // written.
    amd64_mov_reg_reg(code, ins->dreg, ins->sreg1, 8);
}

// Constants: mov r32, imm32 for every value an unsigned 32-bit integer holds (0 included, so the
// flags survive), the 10-byte form for all others.
void emit_const(VornCfg *, VornBasicBlock *, VornInst *ins, uint8_t *&code, uint8_t, uint8_t)
{
    // Writing a 32-bit register clears its upper half, so the short form gives the right 64-bit
    // value: 0xFFFFFFFF stays positive. The constant -1 is above the limit when read as unsigned
    // and takes the long form.
    if ((uint64_t)ins->inst_c0 <= UINT32_MAX)
        amd64_mov_reg_imm(code, ins->dreg, ins->inst_c0);
    else
        amd64_mov_reg_imm64(code, ins->dreg, (uint64_t)ins->inst_c0);
}

// --- Memory-operand arithmetic -------------------------------------------------------------------

// The forms that write memory keep their base in the destination column, as stores do (the opcode
// list fixes which columns the allocator fills): op [dreg+off], imm or sreg1.
void emit_alu_membase_imm(VornCfg *, VornBasicBlock *, VornInst *ins, uint8_t *&code, uint8_t op, uint8_t size)
{
    // A read, a change and a write in one instruction, without a lock prefix: other threads can
    // step in between, so this is no substitute for the atomic opcodes.
    amd64_alu_rm_imm(code, (X86AluOp)op, amd64_mem(ins->inst_destbasereg, offset32_of(ins)), imm32_of(ins), size);
}

// Here sreg1 is the value operand and the base is in inst_destbasereg. The compare and load forms
// differ: they take sreg1 as the base.
void emit_alu_membase_reg(VornCfg *, VornBasicBlock *, VornInst *ins, uint8_t *&code, uint8_t op, uint8_t size)
{
    amd64_alu_rm_reg(code, (X86AluOp)op, amd64_mem(ins->inst_destbasereg, offset32_of(ins)), ins->sreg1, size);
}

// Folds a load into the arithmetic: sreg1 is both the left operand and the result, and sreg2 is
// the base of the right operand. Nothing is written to memory.
void emit_alu_reg_membase(VornCfg *, VornBasicBlock *, VornInst *ins, uint8_t *&code, uint8_t op, uint8_t size)
{
    amd64_alu_reg_rm(code, (X86AluOp)op, ins->sreg1, amd64_mem(ins->sreg2, offset32_of(ins)), size);
}

// Like emit_alu_reg_membase, with imul, which has its own encoding and is not one of the X86AluOp
// operations.
void emit_imul_reg_membase(VornCfg *, VornBasicBlock *, VornInst *ins, uint8_t *&code, uint8_t, uint8_t size)
{
    amd64_imul_reg_rm(code, ins->sreg1, amd64_mem(ins->sreg2, offset32_of(ins)), size);
}

// inc (arg 0) or dec (arg 1) of memory or of dreg.
void emit_incdec_membase(VornCfg *, VornBasicBlock *, VornInst *ins, uint8_t *&code, uint8_t dec, uint8_t size)
{
    Amd64Operand m = amd64_mem(ins->inst_basereg, offset32_of(ins));
    // Increment and decrement leave the carry flag as it was, so code that needs a carry
    // afterwards must use an add or subtract opcode.
    dec ? amd64_dec(code, m, size) : amd64_inc(code, m, size);
}

// Shares the carry rule of the memory form: 0xFFFFFFFF + 1 wraps to 0 without setting the carry.
void emit_incdec_reg(VornCfg *, VornBasicBlock *, VornInst *ins, uint8_t *&code, uint8_t dec, uint8_t size)
{
    check_two_address(ins);
    dec ? amd64_dec(code, amd64_reg_op(ins->dreg), size) : amd64_inc(code, amd64_reg_op(ins->dreg), size);
}

void emit_lea_index(VornCfg *, VornBasicBlock *, VornInst *ins, uint8_t *&code, uint8_t, uint8_t)
{
    // The shift has two bits in the encoding, so the index can be scaled by 1, 2, 4 or 8.
    g_assert(ins->backend <= 3);
    // Computes sreg1 + (sreg2 << backend) + inst_imm without touching memory or flags. With 1000,
    // 3, shift 2 and displacement 16 the result is 1028.
    amd64_lea(code, ins->dreg, amd64_memindex(ins->sreg1, imm32_of(ins), ins->sreg2, (int)ins->backend));
}

// lea dreg, [sreg1 + imm]; the 32-bit form (no REX.W) keeps the low half of the address,
// zero-extended like every 32-bit result.
void emit_lea_membase(VornCfg *, VornBasicBlock *, VornInst *ins, uint8_t *&code, uint8_t, uint8_t size)
{
    // Encoded through the general routine so that the REX.W bit can follow `size`. The offset
    // comes from inst_imm here, not from inst_offset as in the loads.
    amd64_emit_op(code, 0, size == 8 ? AMD64_ENC_W : 0, 0x8D, 1, ins->dreg, amd64_mem(ins->sreg1, imm32_of(ins)));
}

void emit_xchg(VornCfg *, VornBasicBlock *, VornInst *ins, uint8_t *&code, uint8_t, uint8_t size)
{
    // Swaps two registers, so both sreg1 and sreg2 hold new values afterwards. With registers
    // alone this has no locking effect, unlike the exchange with memory further down.
    amd64_xchg(code, amd64_reg_op(ins->sreg1), ins->sreg2, size);
}

// And-ing a register with itself sets the zero flag exactly when it is 0. A conditional opcode
// that follows reads "equal" as null.
void emit_test_null(VornCfg *, VornBasicBlock *, VornInst *ins, uint8_t *&code, uint8_t, uint8_t size)
{
    amd64_test_rm_reg(code, amd64_reg_op(ins->sreg1), ins->sreg1, size);
}

void emit_bit_count(VornCfg *, VornBasicBlock *, VornInst *ins, uint8_t *&code, uint8_t is_lzcnt, uint8_t size)
{
    // For a zero source the leading-zero count is the operand width, 32 or 64, so callers need no
    // special case. Both instructions depend on processor support, which is not tested here.
    amd64_bit_op(code, is_lzcnt ? X86_LZCNT : X86_POPCNT, ins->dreg, amd64_reg_op(ins->sreg1), size);
}

// --- Compares, conditional sets and moves ------------------------------------------------------

void emit_cmp_reg(VornCfg *, VornBasicBlock *, VornInst *ins, uint8_t *&code, uint8_t, uint8_t size)
{
    // Sets the flags as if sreg2 were subtracted from sreg1 and stores no result, so there is no
    // two-address rule. The order matters to the readers: "less" means sreg1 < sreg2.
    amd64_alu_reg_reg(code, X86_CMP, ins->sreg1, ins->sreg2, size);
}

void emit_cmp_imm(VornCfg *, VornBasicBlock *, VornInst *ins, uint8_t *&code, uint8_t, uint8_t size)
{
    amd64_alu_reg_imm(code, X86_CMP, ins->sreg1, imm32_of(ins), size);
}

void emit_cmp_membase_imm(VornCfg *, VornBasicBlock *, VornInst *ins, uint8_t *&code, uint8_t, uint8_t size)
{
    // inst_offset and inst_imm are both in use here, one as displacement and one as the compared
    // value. At size 1 a single byte is compared.
    amd64_alu_rm_imm(code, X86_CMP, amd64_mem(ins->sreg1, offset32_of(ins)), imm32_of(ins), size);
}

// The memory value is the left operand, so a following "less" asks whether memory < sreg2.
// emit_cmp_reg_membase has it the other way round.
void emit_cmp_membase_reg(VornCfg *, VornBasicBlock *, VornInst *ins, uint8_t *&code, uint8_t, uint8_t size)
{
    amd64_alu_rm_reg(code, X86_CMP, amd64_mem(ins->sreg1, offset32_of(ins)), ins->sreg2, size);
}

// The register is the left operand here. Swapping this form with the previous one requires
// mirroring the condition that reads the flags.
void emit_cmp_reg_membase(VornCfg *, VornBasicBlock *, VornInst *ins, uint8_t *&code, uint8_t, uint8_t size)
{
    amd64_alu_reg_rm(code, X86_CMP, ins->sreg1, amd64_mem(ins->sreg2, offset32_of(ins)), size);
}

void emit_setcc(VornCfg *, VornBasicBlock *, VornInst *ins, uint8_t *&code, uint8_t cc, uint8_t)
{
    amd64_set(code, cc_of(cc), amd64_reg_op(ins->dreg), signed_of(cc));
    // The set instruction writes one byte and leaves the other 56 bits of dreg with their old
    // content, so the byte is zero-extended to give exactly 0 or 1. The register cannot be cleared
    // beforehand with xor, because that would destroy the flags being read.
    amd64_widen(code, ins->dreg, amd64_reg_op(ins->dreg), 1, false, 8);
}

void emit_setcc_membase(VornCfg *, VornBasicBlock *, VornInst *ins, uint8_t *&code, uint8_t cc, uint8_t)
{
    // Writes one byte, 0 or 1, directly to memory; the bytes next to it keep their values.
    amd64_set(code, cc_of(cc), amd64_mem(ins->inst_destbasereg, offset32_of(ins)), signed_of(cc));
}

// Conditional moves are 64-bit for the 32-bit compares too.
void emit_cmov(VornCfg *, VornBasicBlock *, VornInst *ins, uint8_t *&code, uint8_t cc, uint8_t)
{
    check_two_address(ins);
    // The width of the compare says nothing about the width of the value moved. A 32-bit
    // conditional move would clear the upper half of sreg1 even when the condition is false, which
    // would ruin a pointer or a long.
    amd64_cmov(code, cc_of(cc), ins->sreg1, amd64_reg_op(ins->sreg2), 8, signed_of(cc));
}

// --- Branches and conditional exceptions ---------------------------------------------------------

void emit_br_reg(VornCfg *, VornBasicBlock *, VornInst *ins, uint8_t *&code, uint8_t, uint8_t)
{
    // Jumps to the address held in sreg1; nothing is recorded for patching.
    amd64_jump_reg(code, ins->sreg1);
}

void emit_cond_branch(VornCfg *cfg, VornBasicBlock *, VornInst *ins, uint8_t *&code, uint8_t cc, uint8_t)
{
    // Emits the jump taken when the condition holds. The flags must come from the compare just
    // before, and the false edge gets no code here.
    amd64_emit_branch_to_bb(cfg, code, code_offset(cfg, code), ins->inst_true_bb, cc_of(cc), signed_of(cc));
}

void emit_cond_exc(VornCfg *cfg, VornBasicBlock *bb, VornInst *ins, uint8_t *&code, uint8_t cc, uint8_t)
{
    // The exception's class name travels in inst_p1. The work is shared with the overflow checks
    // above through amd64_emit_cond_exc.
    amd64_emit_cond_exc(cfg, bb, code, cc_of(cc), signed_of(cc), static_cast<const char *>(ins->inst_p1));
}

// --- Loads and stores --------------------------------------------------------------------------

// Load forms: the source width in `size`, `arg` 1 for a sign extension.
void emit_load_membase(VornCfg *, VornBasicBlock *, VornInst *ins, uint8_t *&code, uint8_t is_signed, uint8_t size)
{
    Amd64Operand m = amd64_mem(ins->sreg1, offset32_of(ins));
    // A 32-bit load already clears the upper half of the register, so the unsigned 4-byte case
    // needs no extension. A signed one does: 0xFFFFFFFF must become -1 in 64 bits.
    if (size == 8)
        amd64_mov_reg_rm(code, ins->dreg, m, 8);
    else if (size == 4 && !is_signed)
        amd64_mov_reg_rm(code, ins->dreg, m, 4);
    else
        amd64_widen(code, ins->dreg, m, size, is_signed != 0, is_signed ? 8 : 4);
}

void emit_load_memindex(VornCfg *, VornBasicBlock *, VornInst *ins, uint8_t *&code, uint8_t, uint8_t)
{
    // Plain base plus index: the scale is 1, and neither the offset nor the backend word of the
    // instruction is looked at.
    amd64_mov_reg_rm(code, ins->dreg, amd64_memindex(ins->sreg1, 0, ins->sreg2, 0), 8);
}

// The scaled indexed forms the peephole folds element addresses into: shift in `backend`,
// displacement in inst_offset; a load reads [sreg1 + sreg2 << shift], a store writes sreg2 to
// [dreg + sreg1 << shift].
Amd64Operand scaled_index(int base, int index, const VornInst *ins)
{
    g_assert(ins->backend <= 3 && index != 4); // rsp has no encoding as an index
    // For example base 0x1000, index 5, shift 3 and displacement 32 address 0x1048. The shift
    // shares the backend word with the barrier kind of atomic stores, so one instruction cannot
    // carry both.
    return amd64_memindex(base, offset32_of(ins), index, (int)ins->backend);
}

void emit_load_index(VornCfg *, VornBasicBlock *, VornInst *ins, uint8_t *&code, uint8_t is_signed, uint8_t size)
{
    // Follows the same width rules as emit_load_membase, with the scaled address in place of base
    // plus offset.
    Amd64Operand m = scaled_index(ins->sreg1, ins->sreg2, ins);
    if (size == 8 || (size == 4 && !is_signed))
        amd64_mov_reg_rm(code, ins->dreg, m, size);
    else
        amd64_widen(code, ins->dreg, m, size, is_signed != 0, is_signed ? 8 : 4);
}

void emit_store_index(VornCfg *, VornBasicBlock *, VornInst *ins, uint8_t *&code, uint8_t, uint8_t size)
{
    // The base takes the destination column, which moves the index to sreg1 and the value to
    // sreg2. In emit_store_reg the value is in sreg1.
    amd64_mov_rm_reg(code, scaled_index(ins->inst_destbasereg, ins->sreg1, ins), ins->sreg2, size);
}

// Stores: base in dreg. A barrier kind of 3 in the backend word adds mfence (atomic stores).
void emit_store_reg(VornCfg *, VornBasicBlock *, VornInst *ins, uint8_t *&code, uint8_t fenced, uint8_t size)
{
    amd64_mov_rm_reg(code, amd64_mem(ins->inst_destbasereg, offset32_of(ins)), ins->sreg1, size);
    // The fence comes after the store because x86 lets a later load overtake an earlier store to
    // another address; mfence stops that. Plain store rows pass 0 for `fenced`, so their backend
    // word is not consulted.
    if (fenced && ins->backend == 3)
        amd64_fence(code, X86_MFENCE);
}

void emit_store_imm(VornCfg *, VornBasicBlock *, VornInst *ins, uint8_t *&code, uint8_t, uint8_t size)
{
    int64_t imm = ins->inst_imm;
    // A 64-bit store has no 64-bit immediate; its 32 bits are sign-extended. Narrower stores keep
    // the low bytes alone, so 0xFFFFFFFF is fine at size 4 but would trip the assertion at size 8.
    if (size == 8)
        g_assert(amd64_is_imm32(imm));
    amd64_mov_rm_imm(code, amd64_mem(ins->inst_destbasereg, offset32_of(ins)), (int32_t)imm, size);
}

// Absolute loads: addresses below 2^31 as a sign-extended disp32, others through dreg.
void emit_load_mem(VornCfg *, VornBasicBlock *, VornInst *ins, uint8_t *&code, uint8_t is_signed, uint8_t size)
{
    uint64_t addr = (uint64_t)ins->inst_imm;
    // The limit keeps bit 31 clear, so sign extension of the displacement leaves the address
    // unchanged. 0x80000000 would turn into 0xFFFFFFFF80000000.
    bool low = addr < 0x80000000u;
    if ((size == 8 || (size == 4 && !is_signed)) && low) {
        // No base and no index: the displacement is the whole address. This path leaves dreg out
        // of the address.
        amd64_mov_reg_rm(code, ins->dreg, {Amd64Operand::MEM, AMD64_NO_REG, AMD64_NO_REG, 0, (int32_t)addr}, size);
        return;
    }
    // The destination doubles as the address register, so no scratch register is needed; the load
    // then replaces the address with the value. Low addresses with narrow or signed loads come
    // this way as well.
    amd64_mov_reg_imm(code, ins->dreg, (int64_t)addr);
    Amd64Operand m = amd64_mem(ins->dreg, 0);
    if (size == 8 || (size == 4 && !is_signed))
        amd64_mov_reg_rm(code, ins->dreg, m, size);
    else
        amd64_widen(code, ins->dreg, m, size, is_signed != 0, 8);
}

void emit_check_this(VornCfg *, VornBasicBlock *, VornInst *ins, uint8_t *&code, uint8_t, uint8_t)
{
    // The comparison is of no interest; what counts is reading the byte at the address, which
    // makes a null reference fault at this point. The flags change, so this cannot stand between a
    // compare and its reader.
    amd64_alu_rm_reg(code, X86_CMP, amd64_mem(ins->sreg1, 0), ins->sreg1, 1);
}

void emit_aotconst(VornCfg *cfg, VornBasicBlock *, VornInst *ins, uint8_t *&code, uint8_t, uint8_t)
{
    // Recorded before the load is emitted, so that the offset is that of the instruction's first
    // byte. The zero displacement below is filled in when the patch is resolved.
    vorn_add_patch_info(cfg, code_offset(cfg, code), (VornJumpInfoType)ins->inst_c1, ins->inst_p0);
    amd64_mov_reg_rm(code, ins->dreg, amd64_riprel(0), 8);
}

void emit_jump_table(VornCfg *cfg, VornBasicBlock *, VornInst *ins, uint8_t *&code, uint8_t, uint8_t)
{
    // As with emit_aotconst the patch must name the start of the instruction. Here the address
    // itself becomes the operand, so dreg gets it without a read from memory.
    vorn_add_patch_info(cfg, code_offset(cfg, code), (VornJumpInfoType)ins->inst_c1, ins->inst_p0);
    // The 10-byte form is requested explicitly: emit_const's choice for 0 would be the short one,
    // which has no room for a 64-bit address.
    amd64_mov_reg_imm64(code, ins->dreg, 0);
}

// --- Dynamic stack allocation --------------------------------------------------------------------

// The block starts above the outgoing argument area.
void emit_block_address(VornCfg *cfg, uint8_t *&code, int dreg)
{
    // Must run after the stack pointer has been lowered. Calls made later write their stack
    // arguments from rsp upwards, so a block starting at rsp itself would be overwritten by them.
    amd64_mov_reg_reg(code, dreg, RSP, 8);
    if (cfg->param_area)
        amd64_alu_reg_imm(code, X86_ADD, dreg, cfg->param_area, 8);
}

// The size in size_reg, rounded up to the frame alignment. The importer's room check has refused
// every size that could wrap here.
void emit_localloc_reg(VornCfg *cfg, VornInst *ins, uint8_t *&code, int size_reg)
{
    // Adds 15 and clears the low four bits: 20 becomes 35, then 32, while 32 stays 32 and 0 stays
    // 0. The size register is changed in place, so its old value is lost to later code.
    amd64_alu_reg_imm(code, X86_ADD, size_reg, frame_alignment - 1, 8);
    amd64_alu_reg_imm(code, X86_AND, size_reg, -frame_alignment, 8);
    // Comes before the address is computed for two reasons: rsp is not final until then, and dreg
    // may be the register holding the size.
    vorn_emit_stack_alloc(cfg, code, ins, size_reg);
    emit_block_address(cfg, code, ins->dreg);
}

void emit_localloc(VornCfg *cfg, VornBasicBlock *, VornInst *ins, uint8_t *&code, uint8_t, uint8_t)
{
    emit_localloc_reg(cfg, ins, code, ins->sreg1);
}

// Read by localloc's room check.
void emit_get_sp(VornCfg *, VornBasicBlock *, VornInst *ins, uint8_t *&code, uint8_t, uint8_t)
{
    // Gives the bare stack pointer, without the param_area that emit_block_address adds.
    amd64_mov_reg_reg(code, ins->dreg, RSP, 8);
}

// Small zeroed blocks take one store per quadword, counted from the block's start above the
// outgoing argument area (stores from rsp would leave the block's top param_area bytes dirty).
// A constant too large for an immediate (one the room check refuses when the code runs) takes
// the register form.
void emit_localloc_imm(VornCfg *cfg, VornBasicBlock *, VornInst *ins, uint8_t *&code, uint8_t, uint8_t)
{
    // Read as unsigned, a negative constant is huge and takes this path too. The margin of 16
    // means that adding 15 below stays within a signed 32-bit value.
    if ((uint64_t)ins->inst_imm > (uint64_t)INT32_MAX - frame_alignment) {
        amd64_mov_reg_imm(code, ins->dreg, ins->inst_imm);
        emit_localloc_reg(cfg, ins, code, ins->dreg);
        return;
    }
    // The same rounding as in the register form, done now instead of in the generated code: 20
    // gives 32.
    int64_t size = (ins->inst_imm + frame_alignment - 1) & ~(int64_t)(frame_alignment - 1);
    bool zero = ins->flags & VORN_INST_INIT;
    // Larger zeroed blocks go to the shared routine, which clears them with a string store. Its
    // size argument has to be in a register, and dreg is free until the result is written.
    if (zero && size > localloc_inline_zero_limit) {
        amd64_mov_reg_imm(code, ins->dreg, size);
        vorn_emit_stack_alloc(cfg, code, ins, ins->dreg);
    } else {
        // Reached by blocks that need no zeroing, whatever their size, and by zeroed blocks of up
        // to 48 bytes.
        amd64_emit_stack_probe_alloc(code, (int32_t)size);
        if (zero) {
            // dreg serves as the zero to store; the block's address overwrites it at the end. For
            // 32 bytes the stores go to param_area + 0, 8, 16 and 24, and for 0 bytes there are
            // none.
            amd64_alu_reg_reg(code, X86_XOR, ins->dreg, ins->dreg, 8);
            for (int32_t at = 0; at < size; at += 8)
                amd64_mov_membase_reg(code, RSP, cfg->param_area + at, ins->dreg, 8);
        }
    }
    emit_block_address(cfg, code, ins->dreg);
}

// --- Card-marking write barrier ----------------------------------------------------------------

// The stored value's nursery test: rdx = value >> nursery shift compared with the nursery start
// shifted alike; returns the jne to patch to the barrier's end.
uint8_t *emit_nursery_test(uint8_t *&code, int value_reg)
{
    int shift;
    size_t size;
    auto *start = static_cast<uint8_t *>(vorn_gc_get_nursery(&shift, &size));
    // The value is copied so that its own register survives. If it is already in rdx it is shifted
    // in place, which is allowed because the barrier clobbers rdx.
    if (value_reg != RDX)
        amd64_mov_reg_reg(code, RDX, value_reg, 8);
    amd64_shift_imm(code, X86_SHR, amd64_reg_op(RDX), (uint8_t)shift, 8);
    uint64_t start_bits = (uint64_t)(uintptr_t)start >> shift;
    // A 64-bit compare takes a sign-extended 32-bit immediate, so a larger start value has to be
    // in a register.
    if (start_bits <= 0x7fffffff) {
        amd64_alu_reg_imm(code, X86_CMP, RDX, (int32_t)start_bits, 8);
    } else {
        constexpr int RBX = 3;
        // rdx holds the shifted value and rax the field's address, so rbx is borrowed and kept in
        // the 8 bytes below rsp. This works even if the value came from rbx, since it has been
        // copied already.
        amd64_mov_membase_reg(code, RSP, -8, RBX, 8);
        amd64_mov_reg_imm64(code, RBX, start_bits);
        amd64_alu_reg_reg(code, X86_CMP, RDX, RBX, 8);
        // Restored by a mov, which leaves the flags of the compare intact for the jump that
        // follows.
        amd64_mov_reg_membase(code, RBX, RSP, -8, 8);
    }
    // The jump's own address is kept because its target, the end of the barrier, is not known yet.
    // A value outside the nursery skips the marking.
    uint8_t *jne = code;
    amd64_branch8(code, X86_CC_NE, 0, false);
    return jne;
}

// Marks the card of the field at rax (sreg1) written with sreg2; rdx is clobbered. Nothing for
// stores through or of rsp (stack slots are no heap fields).
void emit_card_barrier(VornCfg *cfg, VornBasicBlock *, VornInst *ins, uint8_t *&code, uint8_t, uint8_t)
{
    if (ins->sreg1 == RSP || ins->sreg2 == RSP)
        return;
    AMD64_EMIT_CHECK(ins->sreg1 == RAX, "ins->sreg1 == AMD64_RAX");
    // The test is generated only when the collector asks for it; otherwise each store through this
    // barrier marks its card. It must run before rdx is loaded with the field's address.
    uint8_t *skip = vorn_gc_card_table_nursery_check() ? emit_nursery_test(code, ins->sreg2) : nullptr;
    int shift;
    uintptr_t mask;
    uint8_t *table = vorn_gc_get_card_table(&shift, &mask);
    // rax is copied and not shifted in place, so the field's address is still there after the
    // barrier.
    amd64_mov_reg_reg(code, RDX, RAX, 8);
    amd64_shift_imm(code, X86_SHR, amd64_reg_op(RDX), (uint8_t)shift, 8);
    // A zero mask means the card index is used as it is; masking with 0 would send each store to
    // the first card.
    if (mask)
        amd64_alu_reg_imm(code, X86_AND, RDX, (int32_t)(uint32_t)mask, 8);
    // Recorded before the add so that it points at the instruction's start. The add reads the
    // table's address from memory near the code, which turns the card index in rdx into the
    // address of the card's byte.
    vorn_add_patch_info(cfg, code_offset(cfg, code), VORN_PATCH_INFO_GC_CARD_TABLE_ADDR, table);
    amd64_alu_reg_rm(code, X86_ADD, RDX, amd64_riprel(0), 8);
    amd64_mov_rm_imm(code, amd64_mem(RDX, 0), 1, 1);
    // The skip jump has an 8-bit displacement, so the marking code between it and this point must
    // stay within 127 bytes.
    if (skip)
        vorn_x86_patch(skip, code);
}

// The class-initialisation check of a vtable in rdi: the helper runs the class constructor
// only while the vtable's initialized byte is 0.
void emit_generic_class_init(VornCfg *cfg, VornBasicBlock *, VornInst *ins, uint8_t *&code, uint8_t, uint8_t)
{
    AMD64_EMIT_CHECK(ins->sreg1 == RDI, "ins->sreg1 == VORN_AMD64_ARG_REG1");
    // One byte is compared with 0, so a value other than 0 skips the call and the common case
    // costs a compare and a jump.
    amd64_alu_rm_imm(code, X86_CMP, amd64_mem(RDI, (int32_t)offsetof(VornVtable, initialized)), 0, 1);
    uint8_t *jne = code;
    amd64_branch8(code, X86_CC_NE, 0, false);
    // The vtable is already in the first argument register, so no move is needed. emit_call
    // returns the new cursor instead of advancing it, hence the assignment.
    code = emit_call(cfg, nullptr, code, VORN_JIT_ICALL_vorn_generic_class_init);
    // Patched after the call because the end is known only now; the call must fit in the 127 bytes
    // that the short jump can cross.
    vorn_x86_patch(jne, code);
}

// --- Atomics and barriers ------------------------------------------------------------------------

// lock xadd, then the addend again: the result is the new value. Through r11 when dreg is one of
// the sources.
void emit_atomic_add(VornCfg *, VornBasicBlock *, VornInst *ins, uint8_t *&code, uint8_t, uint8_t size)
{
    // The sources are needed after dreg's first write: sreg1 for the address, sreg2 for the second
    // add.
    int tmp = (ins->dreg == ins->sreg1 || ins->dreg == ins->sreg2) ? R11 : ins->dreg;
    amd64_mov_reg_reg(code, tmp, ins->sreg2, size);
    amd64_lock(code);
    // The exchange-and-add leaves the old memory value in the register. With 10 in memory and an
    // addend of 5, memory becomes 15 and tmp 10; the add below then makes tmp 15. Reading memory
    // again instead could return another thread's update.
    amd64_xadd(code, amd64_mem(ins->sreg1, offset32_of(ins)), tmp, size);
    amd64_alu_reg_reg(code, X86_ADD, tmp, ins->sreg2, size);
    if (tmp != ins->dreg)
        amd64_mov_reg_reg(code, ins->dreg, tmp, size);
}

void emit_atomic_exchange(VornCfg *, VornBasicBlock *, VornInst *ins, uint8_t *&code, uint8_t, uint8_t size)
{
    // The new value goes through r11 so that sreg2 keeps its content and dreg may be either
    // source.
    amd64_mov_reg_reg(code, R11, ins->sreg2, size);
    // An exchange with memory is locked by the processor without a prefix, which is why no
    // amd64_lock appears here. Afterwards r11 holds the old memory value, the result of the
    // opcode.
    amd64_xchg(code, amd64_mem(ins->sreg1, offset32_of(ins)), R11, size);
    amd64_mov_reg_reg(code, ins->dreg, R11, size);
}

void emit_atomic_cas(VornCfg *, VornBasicBlock *, VornInst *ins, uint8_t *&code, uint8_t, uint8_t size)
{
    // The instruction compares memory with rax implicitly, so the expected value has to be there.
    AMD64_EMIT_CHECK(ins->sreg3 == RAX, "ins->sreg3 == AMD64_RAX");
    // Since rax holds the expected value, it cannot also hold the address.
    AMD64_EMIT_CHECK(ins->sreg1 != RAX, "ins->sreg1 != AMD64_RAX");
    g_assert(ins->sreg1 != ins->sreg2);
    amd64_lock(code);
    amd64_cmpxchg(code, amd64_mem(ins->sreg1, offset32_of(ins)), ins->sreg2, size);
    // rax ends up with the old memory value in both cases: on success it equalled the expected
    // value, on failure the processor loads it. The caller learns the outcome by comparing the
    // result with what it expected.
    if (ins->dreg != RAX)
        amd64_mov_reg_reg(code, ins->dreg, RAX, size);
}

// Atomic loads are plain loads; 64-bit sign and zero extensions of the narrow forms.
void emit_atomic_load(VornCfg *, VornBasicBlock *, VornInst *ins, uint8_t *&code, uint8_t is_signed, uint8_t size)
{
    // No fence is needed for acquire order: x86 does not move later loads or stores ahead of a
    // load. Ordering against earlier stores is handled on the store side.
    Amd64Operand m = amd64_mem(ins->sreg1, offset32_of(ins));
    if (size == 8 || (size == 4 && !is_signed))
        amd64_mov_reg_rm(code, ins->dreg, m, size);
    else
        amd64_widen(code, ins->dreg, m, size, is_signed != 0, 8);
}

// Scalar float atomics: movss (size 4) or movsd (size 8); stores fence for kind 3.
void emit_atomic_load_fp(VornCfg *, VornBasicBlock *, VornInst *ins, uint8_t *&code, uint8_t, uint8_t size)
{
    // The prefix alone tells single from double here; the opcode byte is the same. Loaded from
    // memory, both forms clear the rest of the xmm register.
    amd64_sse_op(code, size == 4 ? X86_SSE_F3 : X86_SSE_F2, X86_SSE_MOVSD_LOAD, ins->dreg,
                 amd64_mem(ins->sreg1, offset32_of(ins)));
}

void emit_atomic_store_fp(VornCfg *, VornBasicBlock *, VornInst *ins, uint8_t *&code, uint8_t, uint8_t size)
{
    amd64_sse_op(code, size == 4 ? X86_SSE_F3 : X86_SSE_F2, X86_SSE_MOVSD_STORE, ins->sreg1,
                 amd64_mem(ins->inst_destbasereg, offset32_of(ins)));
    // The fence follows the store for the same reason as in emit_store_reg; this row has no
    // `fenced` parameter because both of its opcodes are atomic.
    if (ins->backend == 3)
        amd64_fence(code, X86_MFENCE);
}

void emit_memory_barrier(VornCfg *, VornBasicBlock *, VornInst *ins, uint8_t *&code, uint8_t, uint8_t)
{
    // Kinds other than 3 emit nothing: the processor's own ordering covers the weaker barriers.
    if (ins->backend == 3)
        amd64_fence(code, X86_MFENCE);
}

// The spin-wait hint: pause (F3 90).
void emit_relaxed_nop(VornCfg *, VornBasicBlock *, VornInst *, uint8_t *&code, uint8_t, uint8_t)
{
    *code++ = 0xF3;
    *code++ = 0x90;
}

// The stack pointer into the rsp word of the method's last-managed-frame record (a frame slot).
void emit_save_sp_to_lmf(VornCfg *cfg, VornBasicBlock *, VornInst *, uint8_t *&code, uint8_t, uint8_t)
{
    VornInst *lmf = cfg->lmf_var;
    g_assert(lmf);
    // The record is a stack variable, so its address is a base register plus an offset, to which
    // the place of the rsp word is added.
    amd64_mov_membase_reg(code, lmf->inst_basereg, (int32_t)lmf->inst_offset + (int32_t)offsetof(VornLmf, rsp), RSP, 8);
}

// A thread-local read: through fs at the value's offset from the thread pointer, or through gs
// at its slot.
void emit_tls_get(VornCfg *, VornBasicBlock *, VornInst *ins, uint8_t *&code, uint8_t, uint8_t)
{
    int32_t offset = static_cast<int32_t>(ins->inst_offset);
    // The two forms read the offset differently, so it must have been computed for the same choice
    // that amd64_tls_through_fs reports here.
    if (amd64_tls_through_fs())
        amd64_emit_tls_get_fs(code, ins->dreg, offset);
    else
        amd64_emit_tls_get(code, ins->dreg, offset);
}

// --- The rows ----------------------------------------------------------------------------------

constexpr uint8_t S = SIGNED;

// The CC forms of add and subtract share the plain rows because x86 sets carry and overflow on
// each of them anyway. To add an opcode, add one row; the index, the lookup and the registration
// follow from it. The order of the rows carries no meaning, and a second row for an opcode stops
// the build.
constexpr Row rows[] = {
    // Two-address arithmetic and logic.
    {OP_INT_ADD, emit_alu_reg, X86_ADD, 4}, {OP_INT_ADDCC, emit_alu_reg, X86_ADD, 4},
    {OP_LONG_ADD, emit_alu_reg, X86_ADD, 8}, {OP_ADDCC, emit_alu_reg, X86_ADD, 8}, {OP_LADDCC, emit_alu_reg, X86_ADD, 8},
    {OP_INT_SUB, emit_alu_reg, X86_SUB, 4}, {OP_INT_SUBCC, emit_alu_reg, X86_SUB, 4},
    {OP_LONG_SUB, emit_alu_reg, X86_SUB, 8}, {OP_SUBCC, emit_alu_reg, X86_SUB, 8}, {OP_LSUBCC, emit_alu_reg, X86_SUB, 8},
    {OP_INT_AND, emit_alu_reg, X86_AND, 4}, {OP_LONG_AND, emit_alu_reg, X86_AND, 8},
    {OP_INT_OR, emit_alu_reg, X86_OR, 4}, {OP_LONG_OR, emit_alu_reg, X86_OR, 8},
    {OP_INT_XOR, emit_alu_reg, X86_XOR, 4}, {OP_LONG_XOR, emit_alu_reg, X86_XOR, 8},
    {OP_INT_ADC, emit_alu_reg, X86_ADC, 4}, {OP_ADC, emit_alu_reg, X86_ADC, 8},
    {OP_INT_SBB, emit_alu_reg, X86_SBB, 4}, {OP_SBB, emit_alu_reg, X86_SBB, 8},
    {OP_INT_MUL, emit_imul_reg, 0, 4}, {OP_LONG_MUL, emit_imul_reg, 0, 8},
    {OP_INT_NEG, emit_unary, X86_NEG, 4}, {OP_LONG_NEG, emit_unary, X86_NEG, 8},
    {OP_INT_NOT, emit_unary, X86_NOT, 4}, {OP_LONG_NOT, emit_unary, X86_NOT, 8},
    {OP_INT_ADD_IMM, emit_alu_imm, X86_ADD, 4}, {OP_ADD_IMM, emit_alu_imm, X86_ADD, 8},
    {OP_LONG_ADD_IMM, emit_alu_imm, X86_ADD, 8},
    {OP_INT_SUB_IMM, emit_alu_imm, X86_SUB, 4}, {OP_SUB_IMM, emit_alu_imm, X86_SUB, 8},
    {OP_LONG_SUB_IMM, emit_alu_imm, X86_SUB, 8},
    {OP_INT_AND_IMM, emit_alu_imm, X86_AND, 4}, {OP_AND_IMM, emit_alu_imm, X86_AND, 8},
    {OP_LONG_AND_IMM, emit_alu_imm, X86_AND, 8},
    {OP_INT_OR_IMM, emit_alu_imm, X86_OR, 4}, {OP_OR_IMM, emit_alu_imm, X86_OR, 8},
    {OP_LONG_OR_IMM, emit_alu_imm, X86_OR, 8},
    {OP_INT_XOR_IMM, emit_alu_imm, X86_XOR, 4}, {OP_XOR_IMM, emit_alu_imm, X86_XOR, 8},
    {OP_LONG_XOR_IMM, emit_alu_imm, X86_XOR, 8},
    {OP_INT_ADC_IMM, emit_alu_imm, X86_ADC, 4}, {OP_ADC_IMM, emit_alu_imm, X86_ADC, 8},
    {OP_INT_SBB_IMM, emit_alu_imm, X86_SBB, 4}, {OP_SBB_IMM, emit_alu_imm, X86_SBB, 8},
    // Shifts.
    {OP_INT_SHL, emit_shift_cl, X86_SHL, 4}, {OP_LONG_SHL, emit_shift_cl, X86_SHL, 8},
    {OP_INT_SHR, emit_shift_cl, X86_SAR, 4}, {OP_LONG_SHR, emit_shift_cl, X86_SAR, 8},
    {OP_INT_SHR_UN, emit_shift_cl, X86_SHR, 4}, {OP_LONG_SHR_UN, emit_shift_cl, X86_SHR, 8},
    {OP_INT_SHL_IMM, emit_shift_imm, X86_SHL, 4}, {OP_SHL_IMM, emit_shift_imm, X86_SHL, 8},
    {OP_LONG_SHL_IMM, emit_shift_imm, X86_SHL, 8},
    {OP_INT_SHR_IMM, emit_shift_imm, X86_SAR, 4}, {OP_SHR_IMM, emit_shift_imm, X86_SAR, 8},
    {OP_LONG_SHR_IMM, emit_shift_imm, X86_SAR, 8},
    {OP_INT_SHR_UN_IMM, emit_shift_imm, X86_SHR, 4}, {OP_SHR_UN_IMM, emit_shift_imm, X86_SHR, 4},
    {OP_LONG_SHR_UN_IMM, emit_shift_imm, X86_SHR, 8},
    // Multiplication and division.
    {OP_MUL_IMM, emit_mul_imm, 0, 8}, {OP_LONG_MUL_IMM, emit_mul_imm, 0, 8}, {OP_INT_MUL_IMM, emit_mul_imm, 0, 4},
    {OP_INT_MUL_OVF, emit_mul_ovf, 0, 4}, {OP_LONG_MUL_OVF, emit_mul_ovf, 0, 8},
    {OP_INT_MUL_OVF_UN, emit_mul_ovf_un, 0, 4}, {OP_LONG_MUL_OVF_UN, emit_mul_ovf_un, 0, 8},
    {OP_INT_DIV, emit_div, X86_IDIV, 4}, {OP_INT_REM, emit_div, X86_IDIV, 4},
    {OP_INT_DIV_UN, emit_div, X86_DIV, 4}, {OP_INT_REM_UN, emit_div, X86_DIV, 4},
    {OP_LONG_DIV, emit_div, X86_IDIV, 8}, {OP_LONG_REM, emit_div, X86_IDIV, 8},
    {OP_LONG_DIV_UN, emit_div, X86_DIV, 8}, {OP_LONG_REM_UN, emit_div, X86_DIV, 8},
    // Minimum and maximum.
    {OP_INT_MIN, emit_minmax, X86_CC_GT | S, 4}, {OP_LONG_MIN, emit_minmax, X86_CC_GT | S, 8},
    {OP_INT_MAX, emit_minmax, X86_CC_LT | S, 4}, {OP_LONG_MAX, emit_minmax, X86_CC_LT | S, 8},
    {OP_INT_MIN_UN, emit_minmax, X86_CC_GT, 4}, {OP_LONG_MIN_UN, emit_minmax, X86_CC_GT, 8},
    {OP_INT_MAX_UN, emit_minmax, X86_CC_LT, 4}, {OP_LONG_MAX_UN, emit_minmax, X86_CC_LT, 8},
    // Extensions and moves.
    {OP_INT_CONV_TO_I1, emit_widen, 1, 1}, {OP_LONG_CONV_TO_I1, emit_widen, 1, 1}, {OP_SEXT_I1, emit_widen, 1, 1},
    {OP_INT_CONV_TO_I2, emit_widen, 1, 2}, {OP_LONG_CONV_TO_I2, emit_widen, 1, 2}, {OP_SEXT_I2, emit_widen, 1, 2},
    {OP_SEXT_I4, emit_widen, 1, 4},
    {OP_INT_CONV_TO_U1, emit_widen, 0, 1}, {OP_LONG_CONV_TO_U1, emit_widen, 0, 1},
    {OP_INT_CONV_TO_U2, emit_widen, 0, 2}, {OP_LONG_CONV_TO_U2, emit_widen, 0, 2},
    {OP_ZEXT_I4, emit_widen, 0, 4},
    {OP_MOVE, emit_move, 0, 8},
    {OP_LONG_CONV_TO_OVF_I4_UN, emit_conv_ovf, X86_CC_GT, 1},
    {OP_LONG_CONV_TO_OVF_U4, emit_conv_ovf, X86_CC_LT | S, 0},
    {OP_ICONST, emit_const, 0, 8}, {OP_I8CONST, emit_const, 0, 8},
    // Memory-operand arithmetic.
    {OP_X86_ADD_MEMBASE_IMM, emit_alu_membase_imm, X86_ADD, 4}, {OP_X86_SUB_MEMBASE_IMM, emit_alu_membase_imm, X86_SUB, 4},
    {OP_X86_AND_MEMBASE_IMM, emit_alu_membase_imm, X86_AND, 4}, {OP_X86_OR_MEMBASE_IMM, emit_alu_membase_imm, X86_OR, 4},
    {OP_X86_XOR_MEMBASE_IMM, emit_alu_membase_imm, X86_XOR, 4},
    {OP_AMD64_ADD_MEMBASE_IMM, emit_alu_membase_imm, X86_ADD, 8},
    {OP_AMD64_SUB_MEMBASE_IMM, emit_alu_membase_imm, X86_SUB, 8},
    {OP_AMD64_AND_MEMBASE_IMM, emit_alu_membase_imm, X86_AND, 8},
    {OP_AMD64_OR_MEMBASE_IMM, emit_alu_membase_imm, X86_OR, 8},
    {OP_AMD64_XOR_MEMBASE_IMM, emit_alu_membase_imm, X86_XOR, 8},
    {OP_X86_ADD_MEMBASE_REG, emit_alu_membase_reg, X86_ADD, 4}, {OP_X86_SUB_MEMBASE_REG, emit_alu_membase_reg, X86_SUB, 4},
    {OP_X86_AND_MEMBASE_REG, emit_alu_membase_reg, X86_AND, 4}, {OP_X86_OR_MEMBASE_REG, emit_alu_membase_reg, X86_OR, 4},
    {OP_X86_XOR_MEMBASE_REG, emit_alu_membase_reg, X86_XOR, 4},
    {OP_AMD64_ADD_MEMBASE_REG, emit_alu_membase_reg, X86_ADD, 8},
    {OP_AMD64_SUB_MEMBASE_REG, emit_alu_membase_reg, X86_SUB, 8},
    {OP_AMD64_AND_MEMBASE_REG, emit_alu_membase_reg, X86_AND, 8},
    {OP_AMD64_OR_MEMBASE_REG, emit_alu_membase_reg, X86_OR, 8},
    {OP_AMD64_XOR_MEMBASE_REG, emit_alu_membase_reg, X86_XOR, 8},
    {OP_X86_ADD_REG_MEMBASE, emit_alu_reg_membase, X86_ADD, 4}, {OP_X86_SUB_REG_MEMBASE, emit_alu_reg_membase, X86_SUB, 4},
    {OP_X86_AND_REG_MEMBASE, emit_alu_reg_membase, X86_AND, 4}, {OP_X86_OR_REG_MEMBASE, emit_alu_reg_membase, X86_OR, 4},
    {OP_X86_XOR_REG_MEMBASE, emit_alu_reg_membase, X86_XOR, 4},
    {OP_AMD64_ADD_REG_MEMBASE, emit_alu_reg_membase, X86_ADD, 8},
    {OP_AMD64_SUB_REG_MEMBASE, emit_alu_reg_membase, X86_SUB, 8},
    {OP_AMD64_AND_REG_MEMBASE, emit_alu_reg_membase, X86_AND, 8},
    {OP_AMD64_OR_REG_MEMBASE, emit_alu_reg_membase, X86_OR, 8},
    {OP_AMD64_XOR_REG_MEMBASE, emit_alu_reg_membase, X86_XOR, 8},
    {OP_X86_MUL_REG_MEMBASE, emit_imul_reg_membase, 0, 4}, {OP_AMD64_IMUL_REG_MEMBASE, emit_imul_reg_membase, 0, 8},
    {OP_X86_INC_MEMBASE, emit_incdec_membase, 0, 4}, {OP_X86_DEC_MEMBASE, emit_incdec_membase, 1, 4},
    {OP_X86_INC_REG, emit_incdec_reg, 0, 4}, {OP_X86_DEC_REG, emit_incdec_reg, 1, 4},
    {OP_X86_LEA, emit_lea_index, 0, 8},
    {OP_X86_LEA_MEMBASE, emit_lea_membase, 0, 4}, {OP_AMD64_LEA_MEMBASE, emit_lea_membase, 0, 8},
    {OP_X86_XCHG, emit_xchg, 0, 4},
    {OP_X86_TEST_NULL, emit_test_null, 0, 4}, {OP_AMD64_TEST_NULL, emit_test_null, 0, 8},
    {OP_LZCNT32, emit_bit_count, 1, 4}, {OP_LZCNT64, emit_bit_count, 1, 8},
    {OP_POPCNT32, emit_bit_count, 0, 4}, {OP_POPCNT64, emit_bit_count, 0, 8},
    // Compares.
    {OP_COMPARE, emit_cmp_reg, 0, 8}, {OP_LCOMPARE, emit_cmp_reg, 0, 8}, {OP_ICOMPARE, emit_cmp_reg, 0, 4},
    {OP_COMPARE_IMM, emit_cmp_imm, 0, 8}, {OP_LCOMPARE_IMM, emit_cmp_imm, 0, 8}, {OP_ICOMPARE_IMM, emit_cmp_imm, 0, 4},
    {OP_X86_COMPARE_MEMBASE8_IMM, emit_cmp_membase_imm, 0, 1},
    {OP_AMD64_ICOMPARE_MEMBASE_IMM, emit_cmp_membase_imm, 0, 4},
    {OP_AMD64_COMPARE_MEMBASE_IMM, emit_cmp_membase_imm, 0, 8},
    {OP_AMD64_ICOMPARE_MEMBASE_REG, emit_cmp_membase_reg, 0, 4},
    {OP_AMD64_COMPARE_MEMBASE_REG, emit_cmp_membase_reg, 0, 8},
    {OP_AMD64_ICOMPARE_REG_MEMBASE, emit_cmp_reg_membase, 0, 4},
    {OP_AMD64_COMPARE_REG_MEMBASE, emit_cmp_reg_membase, 0, 8},
    {OP_X86_COMPARE_REG_MEMBASE, emit_cmp_reg_membase, 0, 8},
    // Conditional sets.
    {OP_CEQ, emit_setcc, X86_CC_EQ, 0}, {OP_LONG_CEQ, emit_setcc, X86_CC_EQ, 0}, {OP_INT_CEQ, emit_setcc, X86_CC_EQ, 0},
    {OP_INT_CNEQ, emit_setcc, X86_CC_NE, 0},
    {OP_CGT, emit_setcc, X86_CC_GT | S, 0}, {OP_LONG_CGT, emit_setcc, X86_CC_GT | S, 0},
    {OP_INT_CGT, emit_setcc, X86_CC_GT | S, 0},
    {OP_CGT_UN, emit_setcc, X86_CC_GT, 0}, {OP_LONG_CGT_UN, emit_setcc, X86_CC_GT, 0},
    {OP_INT_CGT_UN, emit_setcc, X86_CC_GT, 0},
    {OP_CLT, emit_setcc, X86_CC_LT | S, 0}, {OP_LONG_CLT, emit_setcc, X86_CC_LT | S, 0},
    {OP_INT_CLT, emit_setcc, X86_CC_LT | S, 0},
    {OP_CLT_UN, emit_setcc, X86_CC_LT, 0}, {OP_LONG_CLT_UN, emit_setcc, X86_CC_LT, 0},
    {OP_INT_CLT_UN, emit_setcc, X86_CC_LT, 0},
    {OP_INT_CGE, emit_setcc, X86_CC_GE | S, 0}, {OP_INT_CLE, emit_setcc, X86_CC_LE | S, 0},
    {OP_INT_CGE_UN, emit_setcc, X86_CC_GE, 0}, {OP_INT_CLE_UN, emit_setcc, X86_CC_LE, 0},
    {OP_X86_SETEQ_MEMBASE, emit_setcc_membase, X86_CC_EQ, 0}, {OP_X86_SETNE_MEMBASE, emit_setcc_membase, X86_CC_NE, 0},
    // Conditional moves.
    {OP_CMOV_IEQ, emit_cmov, X86_CC_EQ, 0}, {OP_CMOV_LEQ, emit_cmov, X86_CC_EQ, 0},
    {OP_CMOV_INE_UN, emit_cmov, X86_CC_NE, 0}, {OP_CMOV_LNE_UN, emit_cmov, X86_CC_NE, 0},
    {OP_CMOV_IGE, emit_cmov, X86_CC_GE | S, 0}, {OP_CMOV_LGE, emit_cmov, X86_CC_GE | S, 0},
    {OP_CMOV_IGT, emit_cmov, X86_CC_GT | S, 0}, {OP_CMOV_LGT, emit_cmov, X86_CC_GT | S, 0},
    {OP_CMOV_ILE, emit_cmov, X86_CC_LE | S, 0}, {OP_CMOV_LLE, emit_cmov, X86_CC_LE | S, 0},
    {OP_CMOV_ILT, emit_cmov, X86_CC_LT | S, 0}, {OP_CMOV_LLT, emit_cmov, X86_CC_LT | S, 0},
    {OP_CMOV_IGE_UN, emit_cmov, X86_CC_GE, 0}, {OP_CMOV_LGE_UN, emit_cmov, X86_CC_GE, 0},
    {OP_CMOV_IGT_UN, emit_cmov, X86_CC_GT, 0}, {OP_CMOV_LGT_UN, emit_cmov, X86_CC_GT, 0},
    {OP_CMOV_ILE_UN, emit_cmov, X86_CC_LE, 0}, {OP_CMOV_LLE_UN, emit_cmov, X86_CC_LE, 0},
    {OP_CMOV_ILT_UN, emit_cmov, X86_CC_LT, 0}, {OP_CMOV_LLT_UN, emit_cmov, X86_CC_LT, 0},
    // Branches.
    {OP_BR_REG, emit_br_reg, 0, 0},
    {OP_INT_BEQ, emit_cond_branch, X86_CC_EQ, 0}, {OP_LONG_BEQ, emit_cond_branch, X86_CC_EQ, 0},
    {OP_INT_BNE_UN, emit_cond_branch, X86_CC_NE, 0}, {OP_LONG_BNE_UN, emit_cond_branch, X86_CC_NE, 0},
    {OP_INT_BGE, emit_cond_branch, X86_CC_GE | S, 0}, {OP_LONG_BGE, emit_cond_branch, X86_CC_GE | S, 0},
    {OP_INT_BGT, emit_cond_branch, X86_CC_GT | S, 0}, {OP_LONG_BGT, emit_cond_branch, X86_CC_GT | S, 0},
    {OP_INT_BLE, emit_cond_branch, X86_CC_LE | S, 0}, {OP_LONG_BLE, emit_cond_branch, X86_CC_LE | S, 0},
    {OP_INT_BLT, emit_cond_branch, X86_CC_LT | S, 0}, {OP_LONG_BLT, emit_cond_branch, X86_CC_LT | S, 0},
    {OP_INT_BGE_UN, emit_cond_branch, X86_CC_GE, 0}, {OP_LONG_BGE_UN, emit_cond_branch, X86_CC_GE, 0},
    {OP_INT_BGT_UN, emit_cond_branch, X86_CC_GT, 0}, {OP_LONG_BGT_UN, emit_cond_branch, X86_CC_GT, 0},
    {OP_INT_BLE_UN, emit_cond_branch, X86_CC_LE, 0}, {OP_LONG_BLE_UN, emit_cond_branch, X86_CC_LE, 0},
    {OP_INT_BLT_UN, emit_cond_branch, X86_CC_LT, 0}, {OP_LONG_BLT_UN, emit_cond_branch, X86_CC_LT, 0},
    // Conditional exceptions; carry and no-carry read the unsigned map (jb / jae).
    {OP_COND_EXC_EQ, emit_cond_exc, X86_CC_EQ, 0}, {OP_COND_EXC_IEQ, emit_cond_exc, X86_CC_EQ, 0},
    {OP_COND_EXC_NE_UN, emit_cond_exc, X86_CC_NE, 0}, {OP_COND_EXC_INE_UN, emit_cond_exc, X86_CC_NE, 0},
    {OP_COND_EXC_GT, emit_cond_exc, X86_CC_GT | S, 0}, {OP_COND_EXC_IGT, emit_cond_exc, X86_CC_GT | S, 0},
    {OP_COND_EXC_LT, emit_cond_exc, X86_CC_LT | S, 0}, {OP_COND_EXC_ILT, emit_cond_exc, X86_CC_LT | S, 0},
    {OP_COND_EXC_GE, emit_cond_exc, X86_CC_GE | S, 0}, {OP_COND_EXC_IGE, emit_cond_exc, X86_CC_GE | S, 0},
    {OP_COND_EXC_LE, emit_cond_exc, X86_CC_LE | S, 0}, {OP_COND_EXC_ILE, emit_cond_exc, X86_CC_LE | S, 0},
    {OP_COND_EXC_GE_UN, emit_cond_exc, X86_CC_GE, 0}, {OP_COND_EXC_IGE_UN, emit_cond_exc, X86_CC_GE, 0},
    {OP_COND_EXC_GT_UN, emit_cond_exc, X86_CC_GT, 0}, {OP_COND_EXC_IGT_UN, emit_cond_exc, X86_CC_GT, 0},
    {OP_COND_EXC_LE_UN, emit_cond_exc, X86_CC_LE, 0}, {OP_COND_EXC_ILE_UN, emit_cond_exc, X86_CC_LE, 0},
    {OP_COND_EXC_LT_UN, emit_cond_exc, X86_CC_LT, 0}, {OP_COND_EXC_ILT_UN, emit_cond_exc, X86_CC_LT, 0},
    {OP_COND_EXC_OV, emit_cond_exc, X86_CC_O, 0}, {OP_COND_EXC_IOV, emit_cond_exc, X86_CC_O, 0},
    {OP_COND_EXC_NO, emit_cond_exc, X86_CC_NO, 0}, {OP_COND_EXC_INO, emit_cond_exc, X86_CC_NO, 0},
    {OP_COND_EXC_C, emit_cond_exc, X86_CC_LT, 0}, {OP_COND_EXC_IC, emit_cond_exc, X86_CC_LT, 0},
    {OP_COND_EXC_NC, emit_cond_exc, X86_CC_GE, 0}, {OP_COND_EXC_INC, emit_cond_exc, X86_CC_GE, 0},
    // Loads and stores.
    {OP_LOAD_MEMBASE, emit_load_membase, 0, 8}, {OP_LOADI8_MEMBASE, emit_load_membase, 0, 8},
    {OP_LOADI4_MEMBASE, emit_load_membase, 1, 4}, {OP_LOADU4_MEMBASE, emit_load_membase, 0, 4},
    {OP_LOADI2_MEMBASE, emit_load_membase, 1, 2}, {OP_LOADU2_MEMBASE, emit_load_membase, 0, 2},
    {OP_LOADI1_MEMBASE, emit_load_membase, 1, 1}, {OP_LOADU1_MEMBASE, emit_load_membase, 0, 1},
    {OP_AMD64_LOADI8_MEMINDEX, emit_load_memindex, 0, 8},
    {OP_LOAD_MEMINDEX, emit_load_index, 0, 8}, {OP_LOADI8_MEMINDEX, emit_load_index, 0, 8},
    {OP_LOADI4_MEMINDEX, emit_load_index, 1, 4}, {OP_LOADU4_MEMINDEX, emit_load_index, 0, 4},
    {OP_LOADI2_MEMINDEX, emit_load_index, 1, 2}, {OP_LOADU2_MEMINDEX, emit_load_index, 0, 2},
    {OP_LOADI1_MEMINDEX, emit_load_index, 1, 1}, {OP_LOADU1_MEMINDEX, emit_load_index, 0, 1},
    {OP_STORE_MEMINDEX, emit_store_index, 0, 8}, {OP_STOREI8_MEMINDEX, emit_store_index, 0, 8},
    {OP_STOREI4_MEMINDEX, emit_store_index, 0, 4}, {OP_STOREI2_MEMINDEX, emit_store_index, 0, 2},
    {OP_STOREI1_MEMINDEX, emit_store_index, 0, 1},
    {OP_STORE_MEMBASE_REG, emit_store_reg, 0, 8}, {OP_STOREI8_MEMBASE_REG, emit_store_reg, 0, 8},
    {OP_STOREI4_MEMBASE_REG, emit_store_reg, 0, 4}, {OP_STOREI2_MEMBASE_REG, emit_store_reg, 0, 2},
    {OP_STOREI1_MEMBASE_REG, emit_store_reg, 0, 1},
    {OP_STORE_MEMBASE_IMM, emit_store_imm, 0, 8}, {OP_STOREI8_MEMBASE_IMM, emit_store_imm, 0, 8},
    {OP_STOREI4_MEMBASE_IMM, emit_store_imm, 0, 4}, {OP_STOREI2_MEMBASE_IMM, emit_store_imm, 0, 2},
    {OP_STOREI1_MEMBASE_IMM, emit_store_imm, 0, 1},
    {OP_LOAD_MEM, emit_load_mem, 0, 8}, {OP_LOADI8_MEM, emit_load_mem, 0, 8}, {OP_LOADU4_MEM, emit_load_mem, 0, 4},
    {OP_LOADI4_MEM, emit_load_mem, 1, 4}, {OP_LOADU1_MEM, emit_load_mem, 0, 1}, {OP_LOADU2_MEM, emit_load_mem, 0, 2},
    {OP_CHECK_THIS, emit_check_this, 0, 0},
    {OP_LOCALLOC, emit_localloc, 0, 0}, {OP_LOCALLOC_IMM, emit_localloc_imm, 0, 0}, {OP_GET_SP, emit_get_sp, 0, 0},
    {OP_AOTCONST, emit_aotconst, 0, 0}, {OP_JUMP_TABLE, emit_jump_table, 0, 0},
    // Atomics and barriers.
    {OP_ATOMIC_ADD_I4, emit_atomic_add, 0, 4}, {OP_ATOMIC_ADD_I8, emit_atomic_add, 0, 8},
    {OP_ATOMIC_EXCHANGE_I4, emit_atomic_exchange, 0, 4}, {OP_ATOMIC_EXCHANGE_I8, emit_atomic_exchange, 0, 8},
    {OP_ATOMIC_CAS_I4, emit_atomic_cas, 0, 4}, {OP_ATOMIC_CAS_I8, emit_atomic_cas, 0, 8},
    {OP_ATOMIC_LOAD_I1, emit_atomic_load, 1, 1}, {OP_ATOMIC_LOAD_I2, emit_atomic_load, 1, 2},
    {OP_ATOMIC_LOAD_I4, emit_atomic_load, 1, 4}, {OP_ATOMIC_LOAD_U1, emit_atomic_load, 0, 1},
    {OP_ATOMIC_LOAD_U2, emit_atomic_load, 0, 2}, {OP_ATOMIC_LOAD_U4, emit_atomic_load, 0, 4},
    {OP_ATOMIC_LOAD_I8, emit_atomic_load, 0, 8}, {OP_ATOMIC_LOAD_U8, emit_atomic_load, 0, 8},
    {OP_ATOMIC_LOAD_R4, emit_atomic_load_fp, 0, 4}, {OP_ATOMIC_LOAD_R8, emit_atomic_load_fp, 0, 8},
    {OP_ATOMIC_STORE_I1, emit_store_reg, 1, 1}, {OP_ATOMIC_STORE_U1, emit_store_reg, 1, 1},
    {OP_ATOMIC_STORE_I2, emit_store_reg, 1, 2}, {OP_ATOMIC_STORE_U2, emit_store_reg, 1, 2},
    {OP_ATOMIC_STORE_I4, emit_store_reg, 1, 4}, {OP_ATOMIC_STORE_U4, emit_store_reg, 1, 4},
    {OP_ATOMIC_STORE_I8, emit_store_reg, 1, 8}, {OP_ATOMIC_STORE_U8, emit_store_reg, 1, 8},
    {OP_ATOMIC_STORE_R4, emit_atomic_store_fp, 0, 4}, {OP_ATOMIC_STORE_R8, emit_atomic_store_fp, 0, 8},
    {OP_MEMORY_BARRIER, emit_memory_barrier, 0, 0}, {OP_RELAXED_NOP, emit_relaxed_nop, 0, 0},
    {OP_AMD64_SAVE_SP_TO_LMF, emit_save_sp_to_lmf, 0, 0}, {OP_TLS_GET, emit_tls_get, 0, 0},
    {OP_CARD_TABLE_WBARRIER, emit_card_barrier, 0, 0},
    {OP_GENERIC_CLASS_INIT, emit_generic_class_init, 0, 0},
};

// Row index + 1 per opcode (0: no emitter here), built from `rows` at compile time.
constexpr int row_count = (int)(sizeof rows / sizeof rows[0]);
// Opcodes start at OP_LOAD, which is subtracted to get an index from 0. Storing i + 1 keeps 0 free
// for "no row", so row 0 can be told from an absent one. An opcode outside the range would index
// past the array, which the compiler rejects in a constant expression.
constexpr std::array<uint16_t, VORN_IR_OPCODE_COUNT> build_index()
{
    std::array<uint16_t, VORN_IR_OPCODE_COUNT> index{};
    for (int i = 0; i < row_count; i++)
        index[rows[i].opcode - OP_LOAD] = (uint16_t)(i + 1);
    return index;
}
constexpr std::array<uint16_t, VORN_IR_OPCODE_COUNT> row_index = build_index();

// Counts the filled slots. Two rows with one opcode write the same slot, so the count falls below
// the number of rows: 3 rows for 2 opcodes fill 2 slots.
constexpr bool rows_unique()
{
    int seen = 0;
    for (uint16_t v : row_index)
        seen += v != 0;
    return seen == row_count;
}
static_assert(rows_unique(), "an opcode has two emitter rows");

// Opcodes outside the table's range are answered with null before the array is read, so any
// integer may be passed. A found index is lowered by 1 to undo the shift made in build_index.
const Row *row_of(int opcode)
{
    if (opcode < OP_LOAD || opcode >= OP_LAST)
        return nullptr;
    uint16_t i = row_index[opcode - OP_LOAD];
    return i ? &rows[i - 1] : nullptr;
}

} // namespace

// Asks the same table that the emission uses, so a true answer means that amd64_emit_int_ins will
// handle the opcode.
bool amd64_has_int_emitter(int opcode) { return row_of(opcode) != nullptr; }

// Returns false with `code` unmoved when the opcode has no row, so the caller can try another
// group of emitters.
bool amd64_emit_int_ins(VornCfg *cfg, VornBasicBlock *bb, VornInst *ins, uint8_t *&code)
{
    const Row *row = row_of(ins->opcode);
    if (!row)
        return false;
    row->emit(cfg, bb, ins, code, row->arg, row->size);
    return true;
}

// Adapts the table to the driver's emitter signature, which has no room for the two row
// parameters. The result can be dropped because registration covers only opcodes that have a row.
static void emit_by_row(VornCfg *cfg, VornBasicBlock *bb, VornInst *ins, uint8_t *&code)
{
    amd64_emit_int_ins(cfg, bb, ins, code);
}

void amd64_register_int_emitters(void)
{
    // The driver gets the same function for each opcode; the opcode inside the instruction selects
    // the row when it is called.
    for (const Row &row : rows)
        amd64_register_emitter(row.opcode, emit_by_row);
}

void amd64_emit_cond_exc(VornCfg *cfg, VornBasicBlock *bb, uint8_t *&code, X86CondCode cc, bool is_signed,
                         const char *exc_name)
{
    // If the exception can be reached as a branch within this method, the check becomes an
    // ordinary conditional jump to that branch's target block and no throw code is involved.
    VornInst *br = vorn_branch_optimize_exception_target(cfg, bb, exc_name);
    if (br) {
        amd64_emit_branch_to_bb(cfg, code, code_offset(cfg, code), br->inst_target_bb, cc, is_signed);
        return;
    }
    // The patch is tied to the offset of the jump, so it has to be added before the jump is
    // written. exc_name is kept as a pointer, so the string must outlive this call.
    vorn_add_patch_info(cfg, code_offset(cfg, code), VORN_PATCH_INFO_EXC, exc_name);
    // The long form is used because the distance to the throwing code is not known yet; the zero
    // displacement is replaced later.
    amd64_branch32(code, cc, 0, is_signed);
}

// Lowers the stack by the bytes in size_reg and zeroes the block if the instruction asks for it.
// The size must be a multiple of 8, which the callers here ensure by rounding to 16. When zeroing,
// size_reg is used up; the block's address is left to the caller.
void vorn_emit_stack_alloc(VornCfg *cfg, uint8_t *&code, VornInst *ins, int size_reg)
{
    amd64_emit_stack_probe_alloc_reg(code, size_reg);
    if (!(ins->flags & VORN_INST_INIT))
        return;
    // rep stosq needs rax, rcx and rdi; those that hold neither the result nor the size are kept.
    const int saved[] = {RAX, RCX, RDI};
    // Remembers what was pushed so that the pops match exactly; the set depends on which registers
    // hold the size and the result.
    bool pushed[3] = {};
    int32_t pushed_bytes = 0;
    for (int i = 0; i < 3; i++)
        if (saved[i] != ins->dreg && saved[i] != size_reg) {
            amd64_push_reg(code, saved[i]);
            pushed[i] = true;
            // The pushes land below the new block, and this sum is later added to rsp to find the
            // block again.
            pushed_bytes += 8;
        }
    // Turns bytes into quadwords, the unit of the string store: 64 bytes become a count of 8. A
    // size of 0 gives a count of 0, and the store then does nothing.
    amd64_shift_imm(code, X86_SHR, amd64_reg_op(size_reg), 3, 8);
    if (size_reg != RCX)
        amd64_mov_reg_reg(code, RCX, size_reg, 8);
    // Must follow the copy to rcx, since the size may have been in rax.
    amd64_alu_reg_reg(code, X86_XOR, RAX, RAX, 8);
    // The start is rsp plus the pushed bytes plus the outgoing argument area, the same address
    // emit_block_address yields once the pops are done. With two registers pushed and a param_area
    // of 32, rdi is rsp + 48. If the size was in rdi, it has already been copied.
    amd64_lea_membase(code, RDI, RSP, pushed_bytes);
    if (cfg->param_area)
        amd64_alu_reg_imm(code, X86_ADD, RDI, cfg->param_area, 8);
    // A clear direction flag makes the store run upwards from rdi; with the flag set it would
    // overwrite memory below the block.
    amd64_cld(code);
    amd64_rep_stos(code, 8);
    // Popped in reverse order of the pushes, which brings rsp back to the bottom of the
    // allocation.
    for (int i = 2; i >= 0; i--)
        if (pushed[i])
            amd64_pop_reg(code, saved[i]);
}
