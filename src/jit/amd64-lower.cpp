// Lowering and peephole passes of the x86-64 back end (amd64-lower.h). "Fits" is the port's one
// answer for immediates, vorn_arch_is_inst_imm (signed 32 bits, and never with the debug option
// that forbids immediate forms). Register numbers below 16 are hardware registers.
#include "jit/amd64-lower.h"

#include "eglib/glib.h"
#include "jit/amd64-cpu.h"
#include "jit/amd64-encoder.h"
#include "jit/jit-cfg.h"
#include "jit/jit-ir.h"
#include "jit/jit-print.h"

namespace {

constexpr int HARD_REG_COUNT = 16;

bool fits(int opcode, int64_t imm) { return vorn_arch_is_inst_imm(opcode, opcode, imm); }
bool is_vreg(int reg) { return reg >= HARD_REG_COUNT; }

// Leaves the prev and next links alone, so a walk standing on the instruction can still go on.
// Registers become -1 so that it no longer names one.
void nullify(VornInst *ins)
{
    ins->opcode = OP_NOP;
    ins->dreg = ins->sreg1 = ins->sreg2 = ins->sreg3 = -1;
}

// A new i8const of `value` into a fresh integer vreg, inserted before `ins`; returns the vreg.
int insert_const(VornCfg *cfg, VornBasicBlock *bb, VornInst *ins, int64_t value)
{
    VornInst *c = vorn_inst_new(cfg, OP_I8CONST);
    c->type = EVAL_STACK_INT64;
    c->dreg = vorn_alloc_lreg(cfg);
    c->inst_c0 = value;
    vorn_bblock_insert_before_ins(bb, ins, c);
    return c->dreg;
}

// A new two-source instruction into a fresh vreg, inserted before `ins`; returns the vreg.
int insert_op(VornCfg *cfg, VornBasicBlock *bb, VornInst *ins, int opcode, int sreg1, int sreg2, int64_t imm)
{
    VornInst *n = vorn_inst_new(cfg, opcode);
    n->type = EVAL_STACK_INT64;
    n->dreg = vorn_alloc_lreg(cfg);
    n->sreg1 = sreg1;
    n->sreg2 = sreg2;
    n->inst_imm = imm;
    vorn_bblock_insert_before_ins(bb, ins, n);
    return n->dreg;
}

// Tests a range of opcode numbers, so it depends on the membase loads standing side by side in the
// opcode enumeration; a load outside that range has to be named here, as OP_LOADX_ALIGNED_MEMBASE
// is.
bool is_membase_load(int op)
{
    return (op >= OP_LOAD_MEMBASE && op <= OP_LOADX_MEMBASE) || op == OP_LOADX_ALIGNED_MEMBASE;
}
bool is_membase_store(int op)
{
    return (op >= OP_STORE_MEMBASE_REG && op <= OP_STOREI8_MEMBASE_IMM) || op == OP_STOREX_MEMBASE ||
           op == OP_STOREX_ALIGNED_MEMBASE || op == OP_STOREX_NTA_MEMBASE;
}

// A displacement beyond 32 bits moves into the base: base' = base + offset, offset 0. Field
// offsets and struct sizes come from images, so no displacement may reach the emitters' checks.
void split_displacement(VornCfg *cfg, VornBasicBlock *bb, VornInst *ins, int32_t &base)
{
    // For offset 0x100000000 and base R40 this yields R41 = 0x100000000, R42 = R40 + R41, and the
    // access becomes [R42 + 0]. The base is taken by reference because loads keep it in sreg1 and
    // stores in dreg.
    int offset_reg = insert_const(cfg, bb, ins, ins->inst_offset);
    base = insert_op(cfg, bb, ins, OP_LONG_ADD, base, offset_reg, 0);
    ins->inst_offset = 0;
}

// Cases that return are finished; cases that break go on to the displacement check at the end,
// since a store can need both a register for its value and a new base.
void lower_ins(VornCfg *cfg, VornBasicBlock *bb, VornInst *ins)
{
    switch (ins->opcode) {
    case OP_COMPARE_IMM:
    case OP_LCOMPARE_IMM:
        if (!fits(ins->opcode, ins->inst_imm)) {
            ins->sreg2 = insert_const(cfg, bb, ins, ins->inst_imm);
            ins->opcode = OP_COMPARE;
        }
        return;
    case OP_STORE_MEMBASE_IMM:
    case OP_STOREI8_MEMBASE_IMM:
        // x86-64 stores at most a sign-extended 32-bit immediate to memory, so a value such as
        // 0x123456789 goes through a register. The register form is still a membase store, which
        // is why the displacement is checked next.
        if (!fits(ins->opcode, ins->inst_imm)) {
            ins->sreg1 = insert_const(cfg, bb, ins, ins->inst_imm);
            ins->opcode = OP_STOREI8_MEMBASE_REG;
        }
        break;
    case OP_LOAD_MEMBASE:
    case OP_LOADI8_MEMBASE:
        // Here the wide offset becomes the index register, which saves the separate add that
        // split_displacement would insert.
        if (!amd64_is_imm32(ins->inst_offset)) {
            ins->sreg2 = insert_const(cfg, bb, ins, ins->inst_offset);
            ins->inst_offset = 0;
            ins->opcode = OP_AMD64_LOADI8_MEMINDEX;
        }
        return;
    case OP_DIV_IMM:
    case OP_REM_IMM:
    case OP_LONG_REM_IMM:
    case OP_INT_DIV_IMM:
    case OP_INT_DIV_UN_IMM:
    case OP_INT_REM_IMM:
    case OP_INT_REM_UN_IMM:
        vorn_decompose_op_imm(cfg, bb, ins);
        return;
    case OP_EXPAND_I1: {
        // Doubles a byte into 16 bits for OP_EXPAND_I2: 0xFFFFFFAB is cut to 0xAB, shifted to
        // 0xAB00 and or-ed to 0xABAB. Without the zero extension the upper bits of the source
        // would mix into the high byte.
        int t1 = insert_op(cfg, bb, ins, OP_INT_CONV_TO_U1, ins->sreg1, -1, 0);
        int t2 = insert_op(cfg, bb, ins, OP_SHL_IMM, t1, -1, 8);
        int t3 = insert_op(cfg, bb, ins, OP_LONG_OR, t2, t1, 0);
        ins->sreg1 = t3;
        ins->opcode = OP_EXPAND_I2;
        return;
    }
    default:
        break;
    }
    if (is_membase_load(ins->opcode) && !amd64_is_imm32(ins->inst_offset))
        split_displacement(cfg, bb, ins, ins->sreg1);
    else if (is_membase_store(ins->opcode) && !amd64_is_imm32(ins->inst_offset))
        split_displacement(cfg, bb, ins, ins->dreg);
}

VornInst *next_real(VornInst *ins)
{
    VornInst *n = ins->next;
    while (n && n->opcode == OP_IL_SEQ_POINT)
        n = n->next;
    return n;
}

VornInst *prev_real(VornInst *ins)
{
    VornInst *p = ins->prev;
    while (p && p->opcode == OP_IL_SEQ_POINT)
        p = p->prev;
    return p;
}

// Gives the register form of a 4- or 8-byte immediate store, or -1 for anything else; 1- and
// 2-byte stores keep their immediates and are merely passed over.
int zero_store_to_reg(int op)
{
    switch (op) {
    case OP_STORE_MEMBASE_IMM:
        return OP_STORE_MEMBASE_REG;
    case OP_STOREI4_MEMBASE_IMM:
        return OP_STOREI4_MEMBASE_REG;
    case OP_STOREI8_MEMBASE_IMM:
        return OP_STOREI8_MEMBASE_REG;
    default:
        return -1;
    }
}

// Opcodes that a zeroed register survives: a store writes memory and leaves registers as they
// were. The second pass accepts a few more opcodes than the first; anything unlisted ends the
// walk, so a new opcode is handled conservatively until it is added here.
bool passed_over(int op, bool second_pass)
{
    switch (op) {
    case OP_IL_SEQ_POINT:
    case OP_STORE_MEMBASE_REG:
    case OP_STOREI8_MEMBASE_REG:
    case OP_STOREI1_MEMBASE_IMM:
    case OP_STOREI2_MEMBASE_IMM:
        return true;
    case OP_STOREI4_MEMBASE_REG:
    case OP_LIVERANGE_START:
    case OP_GC_LIVENESS_DEF:
    case OP_GC_LIVENESS_USE:
        return second_pass;
    default:
        return false;
    }
}

// Walking forward from an instruction that zeroes `zero->dreg`: zero stores take the register,
// zero constants into it vanish, and the walk stops at anything it cannot pass.
void forward_zero_stores(VornInst *zero, bool second_pass)
{
    int reg = zero->dreg;
    for (VornInst *i = zero->next; i; i = i->next) {
        int to_reg = zero_store_to_reg(i->opcode);
        if (to_reg >= 0) {
            if (i->inst_imm != 0)
                return;
            i->opcode = (uint16_t)to_reg;
            i->sreg1 = reg;
        } else if ((i->opcode == OP_ICONST || i->opcode == OP_I8CONST) && i->dreg == reg && i->inst_c0 == 0) {
            nullify(i);
        } else if (!passed_over(i->opcode, second_pass)) {
            return;
        }
    }
}

bool is_zeroing_xor(const VornInst *ins)
{
    return (ins->opcode == OP_INT_XOR || ins->opcode == OP_LONG_XOR) && ins->sreg1 == ins->dreg &&
           ins->sreg2 == ins->dreg;
}

bool reads_carry(int op)
{
    switch (op) {
    case OP_INT_ADC:
    case OP_INT_ADC_IMM:
    case OP_INT_SBB:
    case OP_INT_SBB_IMM:
    case OP_ADC:
    case OP_ADC_IMM:
    case OP_SBB:
    case OP_SBB_IMM:
        return true;
    default:
        return false;
    }
}

void peephole_1_ins(VornInst *ins)
{
    switch (ins->opcode) {
    case OP_ADD_IMM:
    case OP_INT_ADD_IMM:
    case OP_LONG_ADD_IMM:
        // An add that reads a hardware register and writes a virtual one would need a copy first,
        // since x86 add overwrites its source; lea writes a separate destination.
        if (!is_vreg(ins->sreg1) && is_vreg(ins->dreg) && ins->inst_imm > 0)
            ins->opcode = ins->opcode == OP_INT_ADD_IMM ? OP_X86_LEA_MEMBASE : OP_AMD64_LEA_MEMBASE;
        break;
    case OP_INT_XOR:
    case OP_LONG_XOR:
        if (is_zeroing_xor(ins))
            forward_zero_stores(ins, false);
        break;
    case OP_COMPARE_IMM:
    case OP_LCOMPARE_IMM:
        // `test reg, reg` sets the zero, sign, carry and overflow flags just as a compare with 0
        // does, in a shorter encoding.
        if (ins->inst_imm == 0)
            ins->opcode = OP_AMD64_TEST_NULL;
        break;
    case OP_ICOMPARE_IMM:
        if (ins->inst_imm == 0)
            ins->opcode = OP_X86_TEST_NULL;
        break;
    case OP_AMD64_ICOMPARE_MEMBASE_IMM: {
        // A compare of what the previous instruction just stored compares the stored register.
        VornInst *last = prev_real(ins);
        // Base and offset must both match, and prev_real must find the store directly before, so
        // neither the memory nor the stored register can have changed in between.
        if (last && last->opcode == OP_STOREI4_MEMBASE_REG && last->inst_destbasereg == ins->inst_basereg &&
            last->inst_offset == ins->inst_offset) {
            ins->opcode = ins->inst_imm == 0 ? OP_X86_TEST_NULL : OP_ICOMPARE_IMM;
            ins->sreg1 = last->sreg1;
        }
        break;
    }
    default:
        break;
    }
}

void peephole_2_ins(VornInst *ins)
{
    switch (ins->opcode) {
    case OP_ICONST:
    case OP_I8CONST: {
        // xor clobbers the carry flag, so a constant feeding adc or sbb stays a mov.
        VornInst *next = next_real(ins);
        // next_real looks past sequence points, so an adc or sbb behind one is still found.
        if (ins->inst_c0 == 0 && !(next && reads_carry(next->opcode))) {
            ins->opcode = OP_INT_XOR;
            ins->sreg1 = ins->sreg2 = ins->dreg;
            forward_zero_stores(ins, true);
        }
        break;
    }
    case OP_LONG_XOR:
    case OP_INT_XOR:
        if (is_zeroing_xor(ins)) {
            // Writing a 32-bit register clears the upper 32 bits, so the int form zeroes all 64
            // bits without a REX.W prefix.
            ins->opcode = OP_INT_XOR;
            forward_zero_stores(ins, true);
        }
        break;
    case OP_INT_ADD_IMM:
    case OP_INT_SUB_IMM:
        // inc and dec work in place, hence dreg must equal sreg1.
        if (ins->inst_imm == 1 && ins->dreg == ins->sreg1)
            ins->opcode = ins->opcode == OP_INT_ADD_IMM ? OP_X86_INC_REG : OP_X86_DEC_REG;
        break;
    default:
        break;
    }
}

// Reads `next` before calling f, so f may replace or unlink the current instruction; instructions
// that f inserts before it are not visited.
template <class F> void for_each_ins(VornBasicBlock *bb, F f)
{
    for (VornInst *ins = bb->code, *next; ins; ins = next) {
        next = ins->next;
        f(ins);
    }
}

} // namespace

void vorn_arch_lowering_pass(VornCfg *cfg, VornBasicBlock *bb)
{
    for_each_ins(bb, [&](VornInst *ins) { lower_ins(cfg, bb, ins); });
    // Taken after the walk, because lowering allocates new virtual registers.
    bb->max_vreg = cfg->vreg_counter;
}

void vorn_arch_peephole_pass_1(VornCfg *, VornBasicBlock *bb)
{
    for_each_ins(bb, [&](VornInst *ins) {
        peephole_1_ins(ins);
        vorn_peephole_ins(bb, ins);
    });
}

void vorn_arch_peephole_pass_2(VornCfg *, VornBasicBlock *bb)
{
    for_each_ins(bb, [&](VornInst *ins) {
        peephole_2_ins(ins);
        vorn_peephole_ins(bb, ins);
    });
}
