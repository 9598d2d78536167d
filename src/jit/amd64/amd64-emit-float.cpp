// Scalar floating-point emitters (see amd64-emit-float.h). Compares read comisd / comiss of
// sreg2 against sreg1, so "sreg1 < sreg2" is the unsigned "above"; unordered operands set ZF, PF
// and CF, and the parity jumps pick the IL's answer for them.
#include "jit/amd64/amd64-emit-float.h"

#include <bit>
#include <initializer_list>
#include <cstring>

#include "eglib/goutput.h"
#include "engine/patch/jump-info.h"
#include "jit/amd64/amd64-emit-int.h"
#include "jit/amd64/amd64-emit-services.h"
#include "jit/amd64/amd64-emit.h"
#include "jit/ir/jit-cfg.h"
#include "jit/ir/jit-ir.h"
#include "metadata/types/metadata-types.h"

const double amd64_float_sign_mask = -0.0;
const double amd64_float_magnitude_mask = std::bit_cast<double>(0x7fffffffffffffffull);
const float amd64_r4_sign_mask = -0.0f;

namespace {

constexpr int RAX = 0, RCX = 1, RSP = 4, XMM15 = 15;

int offset_of(VornCfg *cfg, const uint8_t *code) { return (int)(code - cfg->native_code); }

// An SSE instruction reading [rip + disp32] that the stub emitter points at `data`.
void sse_rip(VornCfg *cfg, uint8_t *&code, X86SsePrefix prefix, uint32_t op, int reg, int kind, const void *data)
{
    vorn_add_patch_info(cfg, offset_of(cfg, code), kind, data);
    amd64_sse_op(code, prefix, op, reg, amd64_riprel(0));
}

struct Arith {
    int opcode;
    X86SsePrefix prefix;
    uint8_t op;
};
constexpr Arith arith_ops[] = {
    {OP_FLOAT_ADD, X86_SSE_F2, X86_SSE_ADD}, {OP_FLOAT_SUB, X86_SSE_F2, X86_SSE_SUB},
    {OP_FLOAT_MUL, X86_SSE_F2, X86_SSE_MUL}, {OP_FLOAT_DIV, X86_SSE_F2, X86_SSE_DIV},
    {OP_R4_ADD, X86_SSE_F3, X86_SSE_ADD},    {OP_R4_SUB, X86_SSE_F3, X86_SSE_SUB},
    {OP_R4_MUL, X86_SSE_F3, X86_SSE_MUL},    {OP_R4_DIV, X86_SSE_F3, X86_SSE_DIV},
};

const Arith &arith_of(int opcode)
{
    for (const Arith &a : arith_ops)
        if (a.opcode == opcode)
            return a;
    g_assert_not_reached();
}

void emit_arith(VornCfg *, VornBasicBlock *, VornInst *ins, uint8_t *&code)
{
    const Arith &a = arith_of(ins->opcode);
    amd64_sse_op(code, a.prefix, a.op, ins->dreg, amd64_reg_op(ins->sreg2));
}

void emit_float_neg(VornCfg *cfg, VornBasicBlock *, VornInst *ins, uint8_t *&code)
{
    if (ins->dreg != ins->sreg1)
        vorn_assertion_message(__FILE__, __LINE__, "ins->dreg == ins->sreg1");
    sse_rip(cfg, code, X86_SSE_66, X86_SSE_XOR, ins->sreg1, VORN_PATCH_INFO_R8, &amd64_float_sign_mask);
}

void emit_r4_neg(VornCfg *cfg, VornBasicBlock *, VornInst *ins, uint8_t *&code)
{
    sse_rip(cfg, code, X86_SSE_F3, X86_SSE_MOVSD_LOAD, XMM15, VORN_PATCH_INFO_R4, &amd64_r4_sign_mask);
    amd64_sse_op(code, X86_SSE_NONE, X86_SSE_XOR, ins->sreg1, amd64_reg_op(XMM15));
}

void emit_abs(VornCfg *cfg, VornBasicBlock *, VornInst *ins, uint8_t *&code)
{
    sse_rip(cfg, code, X86_SSE_66, X86_SSE_AND, ins->sreg1, VORN_PATCH_INFO_R8, &amd64_float_magnitude_mask);
}

// Conversions and the square root write only the low lane of dreg, so they wait for whatever last
// wrote dreg: in a loop that is a chain through the previous iteration's unrelated value. Zeroing
// dreg first (xorps, which the processor treats as having no input) starts a fresh value; not when
// dreg is also the source.
void break_dependency(uint8_t *&code, int dreg)
{
    amd64_sse_op(code, X86_SSE_NONE, X86_SSE_XOR, dreg, amd64_reg_op(dreg));
}

// sqrtsd: correctly rounded like the x87 form, without the round trip through memory.
void emit_sqrt(VornCfg *, VornBasicBlock *, VornInst *ins, uint8_t *&code)
{
    if (ins->dreg != ins->sreg1)
        break_dependency(code, ins->dreg);
    amd64_sse_op(code, X86_SSE_F2, X86_SSE_SQRT, ins->dreg, amd64_reg_op(ins->sreg1));
}

void emit_compare(VornCfg *, VornBasicBlock *, VornInst *ins, uint8_t *&code)
{
    X86SsePrefix prefix = ins->opcode == OP_FCOMPARE ? X86_SSE_66 : X86_SSE_NONE;
    amd64_sse_op(code, prefix, X86_SSE_COMISD, ins->sreg2, amd64_reg_op(ins->sreg1));
}

// Float branches: a jump on parity first (over the main jump, or to the target), then the main
// condition (unsigned), each to the target by the block driver's branch rule.
enum ParityRule : uint8_t { NO_PARITY, PARITY_OVER, PARITY_TO_TARGET_FIRST, PARITY_TO_TARGET_AFTER };
struct FloatBranch {
    int opcode;
    X86CondCode cc;
    ParityRule parity;
};
constexpr FloatBranch float_branches[] = {
    {OP_FLOAT_BEQ, X86_CC_EQ, PARITY_OVER},          {OP_FLOAT_BNE_UN, X86_CC_NE, PARITY_TO_TARGET_AFTER},
    {OP_FLOAT_BLT, X86_CC_GT, NO_PARITY},            {OP_FLOAT_BLT_UN, X86_CC_GT, PARITY_TO_TARGET_FIRST},
    {OP_FLOAT_BGT, X86_CC_LT, PARITY_OVER},          {OP_FLOAT_BGT_UN, X86_CC_LT, NO_PARITY},
    {OP_FLOAT_BGE, X86_CC_LE, PARITY_OVER},          {OP_FLOAT_BGE_UN, X86_CC_LE, NO_PARITY},
    {OP_FLOAT_BLE, X86_CC_GE, PARITY_OVER},          {OP_FLOAT_BLE_UN, X86_CC_GE, PARITY_TO_TARGET_FIRST},
};

void branch_to(VornCfg *cfg, uint8_t *&code, VornInst *ins, X86CondCode cc)
{
    amd64_emit_branch_to_bb(cfg, code, offset_of(cfg, code), ins->inst_true_bb, cc, false);
}

void emit_float_branch(VornCfg *cfg, VornBasicBlock *, VornInst *ins, uint8_t *&code)
{
    for (const FloatBranch &b : float_branches) {
        if (b.opcode != ins->opcode)
            continue;
        if (b.parity == PARITY_TO_TARGET_FIRST)
            branch_to(cfg, code, ins, X86_CC_P);
        if (b.parity == PARITY_OVER) {
            amd64_branch8(code, X86_CC_P, 0, false);
            uint8_t *after = code;
            branch_to(cfg, code, ins, b.cc);
            after[-1] = (uint8_t)(code - after);
            return;
        }
        branch_to(cfg, code, ins, b.cc);
        if (b.parity == PARITY_TO_TARGET_AFTER)
            branch_to(cfg, code, ins, X86_CC_P);
        return;
    }
    g_assert_not_reached();
}

// Compare into a register: the operand order, the set condition and what unordered gives.
struct FloatSet {
    int opcode;
    bool single;
    bool sreg1_first;  // comisd sreg1, sreg2 instead of sreg2, sreg1
    X86CondCode cc;
    ParityRule parity;  // PARITY_OVER: unordered gives 0; PARITY_TO_TARGET_FIRST: gives 1
};
constexpr FloatSet float_sets[] = {
    {OP_FLOAT_CEQ, false, true, X86_CC_EQ, PARITY_OVER},
    {OP_FLOAT_CNEQ, false, true, X86_CC_NE, PARITY_TO_TARGET_FIRST},
    {OP_FLOAT_CGT, false, false, X86_CC_LT, PARITY_OVER},
    {OP_FLOAT_CGT_UN, false, false, X86_CC_LT, NO_PARITY},
    {OP_FLOAT_CLT, false, false, X86_CC_GT, NO_PARITY},
    {OP_FLOAT_CLT_UN, false, false, X86_CC_GT, PARITY_TO_TARGET_FIRST},
    {OP_FLOAT_CGE, false, false, X86_CC_LE, PARITY_OVER},
    {OP_FLOAT_CLE, false, false, X86_CC_GE, PARITY_OVER},
    {OP_R4_CEQ, true, false, X86_CC_EQ, PARITY_OVER},
    {OP_R4_CGT, true, false, X86_CC_LT, PARITY_OVER},
    {OP_R4_CGT_UN, true, false, X86_CC_LT, PARITY_TO_TARGET_FIRST},
    {OP_R4_CLT, true, false, X86_CC_GT, NO_PARITY},
    {OP_R4_CLT_UN, true, false, X86_CC_GT, PARITY_TO_TARGET_FIRST},
};

void emit_float_set(VornCfg *, VornBasicBlock *, VornInst *ins, uint8_t *&code)
{
    const FloatSet *s = nullptr;
    for (const FloatSet &f : float_sets)
        if (f.opcode == ins->opcode)
            s = &f;
    g_assert(s);
    amd64_alu_reg_reg(code, X86_XOR, ins->dreg, ins->dreg, 8);
    int a = s->sreg1_first ? ins->sreg1 : ins->sreg2, b = s->sreg1_first ? ins->sreg2 : ins->sreg1;
    amd64_sse_op(code, s->single ? X86_SSE_NONE : X86_SSE_66, X86_SSE_COMISD, a, amd64_reg_op(b));
    uint8_t *after_jp = nullptr;
    if (s->parity != NO_PARITY) {
        amd64_branch8(code, X86_CC_P, 0, false);
        after_jp = code;
    }
    amd64_set(code, s->cc, amd64_reg_op(ins->dreg), false);
    if (s->parity == PARITY_OVER) {
        after_jp[-1] = (uint8_t)(code - after_jp);
    } else if (s->parity == PARITY_TO_TARGET_FIRST) {
        amd64_jump8(code, 0);
        uint8_t *after_jmp = code;
        after_jp[-1] = (uint8_t)(code - after_jp);
        amd64_inc(code, amd64_reg_op(ins->dreg), 8);
        after_jmp[-1] = (uint8_t)(code - after_jmp);
    }
}

// The 16 bytes are given back before the jump (lea keeps the flags), so the throw, or a handler
// in this method, starts from the rsp the method had.
void emit_ckfinite(VornCfg *cfg, VornBasicBlock *bb, VornInst *ins, uint8_t *&code)
{
    amd64_alu_reg_imm(code, X86_SUB, RSP, 16, 8);
    amd64_sse_op(code, X86_SSE_F2, X86_SSE_MOVSD_STORE, ins->sreg1, amd64_mem(RSP, 0));
    amd64_fld_mem(code, amd64_mem(RSP, 0), 8);
    amd64_push_reg(code, RAX);
    amd64_fp_unary(code, X86_FXAM);
    amd64_fp_unary(code, X86_FNSTSW_AX);
    amd64_alu_reg_imm(code, X86_AND, RAX, 0x4100, 8);
    amd64_alu_reg_imm(code, X86_CMP, RAX, 0x100, 8);
    amd64_pop_reg(code, RAX);
    amd64_fstp_st(code, 0);
    amd64_lea_membase(code, RSP, RSP, 16);
    amd64_emit_cond_exc(cfg, bb, code, X86_CC_EQ, false, "OverflowException");
    if (ins->dreg != ins->sreg1)
        amd64_sse_op(code, X86_SSE_F2, X86_SSE_MOVSD_LOAD, ins->dreg, amd64_reg_op(ins->sreg1));
}

// Truncating conversions to integers: source precision, 64-bit form, then a widening of the
// low 8 or 16 bits (0 none).
struct ToInt {
    int opcode;
    bool single;
    bool wide;
    int widen;
    bool is_signed;
};
constexpr ToInt to_int[] = {
    {OP_FLOAT_CONV_TO_I4, false, false, 0, true}, {OP_FLOAT_CONV_TO_I8, false, true, 0, true},
    {OP_FLOAT_CONV_TO_U4, false, true, 0, true},  {OP_FLOAT_CONV_TO_I2, false, false, 2, true},
    {OP_FLOAT_CONV_TO_I1, false, false, 1, true}, {OP_FLOAT_CONV_TO_U2, false, false, 2, false},
    {OP_FLOAT_CONV_TO_U1, false, false, 1, false}, {OP_R4_CONV_TO_I4, true, false, 0, true},
    {OP_R4_CONV_TO_I8, true, true, 0, true},      {OP_R4_CONV_TO_U4, true, true, 0, true},
    {OP_R4_CONV_TO_I2, true, false, 2, true},     {OP_R4_CONV_TO_I1, true, false, 1, true},
    {OP_R4_CONV_TO_U2, true, false, 2, false},    {OP_R4_CONV_TO_U1, true, false, 1, false},
};

void emit_to_int(VornCfg *, VornBasicBlock *, VornInst *ins, uint8_t *&code)
{
    for (const ToInt &t : to_int) {
        if (t.opcode != ins->opcode)
            continue;
        amd64_sse_op(code, t.single ? X86_SSE_F3 : X86_SSE_F2, X86_SSE_CVTTSD2SI, ins->dreg, amd64_reg_op(ins->sreg1), t.wide);
        if (t.widen)
            amd64_widen(code, ins->dreg, amd64_reg_op(ins->dreg), t.widen, t.is_signed, 8);
        return;
    }
    g_assert_not_reached();
}

void emit_long_conv_to_r_un(VornCfg *, VornBasicBlock *, VornInst *ins, uint8_t *&code)
{
    int d = ins->dreg, s = ins->sreg1;
    break_dependency(code, d);
    amd64_test_rm_reg(code, amd64_reg_op(s), s, 8);
    amd64_branch8(code, X86_CC_LT, 0, true);  // js: the sign flag alone decides "less than zero"
    uint8_t *to_halve = code;
    amd64_sse_op(code, X86_SSE_F2, X86_SSE_CVTSI2SD, d, amd64_reg_op(s), true);
    amd64_jump8(code, 0);
    uint8_t *to_end = code;
    to_halve[-1] = (uint8_t)(code - to_halve);
    amd64_mov_membase_reg(code, RSP, -8, RAX, 8);
    amd64_mov_membase_reg(code, RSP, -16, RCX, 8);
    amd64_mov_reg_reg(code, RCX, s, 8);
    amd64_mov_reg_reg(code, RAX, s, 8);
    amd64_alu_reg_imm(code, X86_AND, RCX, 1, 8);
    amd64_shift_imm(code, X86_SHR, amd64_reg_op(RAX), 1, 8);
    amd64_alu_reg_reg(code, X86_OR, RAX, RCX, 8);
    amd64_sse_op(code, X86_SSE_F2, X86_SSE_CVTSI2SD, d, amd64_reg_op(RAX), true);
    amd64_sse_op(code, X86_SSE_F2, X86_SSE_ADD, d, amd64_reg_op(d));
    amd64_mov_reg_membase(code, RCX, RSP, -16, 8);
    amd64_mov_reg_membase(code, RAX, RSP, -8, 8);
    to_end[-1] = (uint8_t)(code - to_end);
}

// Register-to-register forms: prefix, opcode, REX.W, whether an equal pair emits nothing, and
// whether the instruction merges into dreg's upper lane (a conversion: dreg is zeroed first).
struct Move {
    int opcode;
    X86SsePrefix prefix;
    uint8_t op;
    bool wide;
    bool skip_same;
    bool gpr_is_rm;  // the integer operand is sreg1 (to xmm) in the r/m field
    bool gpr_is_dest;
    bool merges = false;
};
constexpr Move moves[] = {
    {OP_FLOAT_CONV_TO_R4, X86_SSE_F2, X86_SSE_CVTSD2SS, false, false, false, false, true},
    {OP_R4_CONV_TO_R8, X86_SSE_F3, X86_SSE_CVTSD2SS, false, false, false, false, true},
    {OP_R4_CONV_TO_R4, X86_SSE_F3, X86_SSE_MOVSD_LOAD, false, true, false, false},
    {OP_INT_CONV_TO_R8, X86_SSE_F2, X86_SSE_CVTSI2SD, false, false, true, false, true},
    {OP_LONG_CONV_TO_R8, X86_SSE_F2, X86_SSE_CVTSI2SD, true, false, true, false, true},
    {OP_INT_CONV_TO_R4, X86_SSE_F3, X86_SSE_CVTSI2SD, false, false, true, false, true},
    {OP_LONG_CONV_TO_R4, X86_SSE_F3, X86_SSE_CVTSI2SD, true, false, true, false, true},
    {OP_MOVE_F_TO_I4, X86_SSE_66, X86_SSE_MOVD_FROM_XMM, true, false, false, true},
    {OP_MOVE_F_TO_I8, X86_SSE_66, X86_SSE_MOVD_FROM_XMM, true, false, false, true},
    {OP_MOVE_I4_TO_F, X86_SSE_66, X86_SSE_MOVD_TO_XMM, true, false, true, false},
    {OP_MOVE_I8_TO_F, X86_SSE_66, X86_SSE_MOVD_TO_XMM, true, false, true, false},
    {OP_FMOVE, X86_SSE_F2, X86_SSE_MOVSD_LOAD, false, true, false, false},
    {OP_AMD64_SET_XMMREG_R8, X86_SSE_F2, X86_SSE_MOVSD_LOAD, false, true, false, false},
    {OP_RMOVE, X86_SSE_F3, X86_SSE_MOVSD_LOAD, false, true, false, false},
    {OP_AMD64_SET_XMMREG_R4, X86_SSE_F3, X86_SSE_MOVSD_LOAD, false, true, false, false},
    {OP_FCONV_TO_R8_X, X86_SSE_F2, X86_SSE_MOVSD_LOAD, false, false, false, false},
};

void emit_move(VornCfg *, VornBasicBlock *, VornInst *ins, uint8_t *&code)
{
    for (const Move &m : moves) {
        if (m.opcode != ins->opcode)
            continue;
        if (m.skip_same && ins->dreg == ins->sreg1)
            return;
        // An integer source is never dreg, whatever the numbers say: the banks differ.
        if (m.merges && (m.gpr_is_rm || ins->dreg != ins->sreg1))
            break_dependency(code, ins->dreg);
        // movd/movq to a general register name the xmm in the reg field.
        if (m.gpr_is_dest)
            amd64_sse_op(code, m.prefix, m.op, ins->sreg1, amd64_reg_op(ins->dreg), m.wide);
        else
            amd64_sse_op(code, m.prefix, m.op, ins->dreg, amd64_reg_op(ins->sreg1), m.wide);
        return;
    }
    g_assert_not_reached();
}

void emit_r8const(VornCfg *cfg, VornBasicBlock *, VornInst *ins, uint8_t *&code)
{
    uint64_t bits;
    std::memcpy(&bits, ins->inst_p0, 8);
    if (bits == 0)
        amd64_sse_op(code, X86_SSE_66, X86_SSE_XOR, ins->dreg, amd64_reg_op(ins->dreg));
    else
        sse_rip(cfg, code, X86_SSE_F2, X86_SSE_MOVSD_LOAD, ins->dreg, VORN_PATCH_INFO_R8, ins->inst_p0);
}

void emit_r4const(VornCfg *cfg, VornBasicBlock *, VornInst *ins, uint8_t *&code)
{
    uint32_t bits;
    std::memcpy(&bits, ins->inst_p0, 4);
    if (bits == 0)
        amd64_sse_op(code, X86_SSE_NONE, X86_SSE_XOR, ins->dreg, amd64_reg_op(ins->dreg));
    else
        sse_rip(cfg, code, X86_SSE_F3, X86_SSE_MOVSD_LOAD, ins->dreg, VORN_PATCH_INFO_R4, ins->inst_p0);
}

void emit_memory(VornCfg *, VornBasicBlock *, VornInst *ins, uint8_t *&code)
{
    auto disp = (int32_t)ins->inst_offset;
    switch (ins->opcode) {
    case OP_LOADR8_MEMBASE:
        amd64_sse_op(code, X86_SSE_F2, X86_SSE_MOVSD_LOAD, ins->dreg, amd64_mem(ins->sreg1, disp));
        break;
    case OP_LOADR4_MEMBASE:
        amd64_sse_op(code, X86_SSE_F3, X86_SSE_MOVSD_LOAD, ins->dreg, amd64_mem(ins->sreg1, disp));
        break;
    case OP_STORER8_MEMBASE_REG:
        amd64_sse_op(code, X86_SSE_F2, X86_SSE_MOVSD_STORE, ins->sreg1, amd64_mem(ins->dreg, disp));
        break;
    default:
        amd64_sse_op(code, X86_SSE_F3, X86_SSE_MOVSD_STORE, ins->sreg1, amd64_mem(ins->dreg, disp));
        break;
    }
}

// The scaled indexed forms of the element-address peephole: shift in `backend`, displacement in
// inst_offset; a load reads [sreg1 + sreg2 << shift], a store writes sreg2 to [dreg + sreg1 << shift].
void emit_memory_index(VornCfg *, VornBasicBlock *, VornInst *ins, uint8_t *&code)
{
    bool load = ins->opcode == OP_LOADR8_MEMINDEX || ins->opcode == OP_LOADR4_MEMINDEX;
    bool wide = ins->opcode == OP_LOADR8_MEMINDEX || ins->opcode == OP_STORER8_MEMINDEX;
    int base = load ? ins->sreg1 : ins->dreg, index = load ? ins->sreg2 : ins->sreg1;
    g_assert(ins->backend <= 3 && index != 4); // rsp is no index
    AMD64_EMIT_CHECK(amd64_is_imm32(ins->inst_offset), "amd64_is_imm32 (ins->inst_offset)");
    Amd64Operand m = amd64_memindex(base, (int32_t)ins->inst_offset, index, (int)ins->backend);
    if (load)
        amd64_sse_op(code, wide ? X86_SSE_F2 : X86_SSE_F3, X86_SSE_MOVSD_LOAD, ins->dreg, m);
    else
        amd64_sse_op(code, wide ? X86_SSE_F2 : X86_SSE_F3, X86_SSE_MOVSD_STORE, ins->sreg2, m);
}

// SSE4.1 roundps / roundpd (66 0F 3A 08 / 09 ib) and movhlps (0F 12).
constexpr uint32_t kRoundps = 0x3A08, kRoundpd = 0x3A09;
constexpr uint32_t kMovhlps = 0x12;

// roundps / roundpd dreg, sreg1, mode by the element type (roundp on the double bank, xround on
// the vector bank).
void emit_roundp(VornCfg *, VornBasicBlock *, VornInst *ins, uint8_t *&code)
{
    uint32_t op = ins->inst_c1 == VORN_TYPE_R4 ? kRoundps : kRoundpd;
    amd64_sse_op_imm(code, X86_SSE_66, op, ins->dreg, amd64_reg_op(ins->sreg1), (uint8_t)ins->inst_c0);
}

// Lane 0: movsd dreg, sreg1 (nothing when they are one register); lane 1: movhlps dreg, sreg1.
void emit_extract_r8(VornCfg *, VornBasicBlock *, VornInst *ins, uint8_t *&code)
{
    if (ins->inst_c0 == 0) {
        if (ins->dreg != ins->sreg1)
            amd64_sse_op(code, X86_SSE_F2, X86_SSE_MOVSD_LOAD, ins->dreg, amd64_reg_op(ins->sreg1));
        return;
    }
    amd64_sse_op(code, X86_SSE_NONE, kMovhlps, ins->dreg, amd64_reg_op(ins->sreg1));
}

} // namespace

void amd64_register_float_emitters(void)
{
    for (const Arith &a : arith_ops)
        amd64_register_emitter(a.opcode, emit_arith);
    for (const FloatBranch &b : float_branches)
        amd64_register_emitter(b.opcode, emit_float_branch);
    for (const FloatSet &s : float_sets)
        amd64_register_emitter(s.opcode, emit_float_set);
    for (const ToInt &t : to_int)
        amd64_register_emitter(t.opcode, emit_to_int);
    for (const Move &m : moves)
        amd64_register_emitter(m.opcode, emit_move);
    for (int op : {OP_LOADR8_MEMBASE, OP_LOADR4_MEMBASE, OP_STORER8_MEMBASE_REG, OP_STORER4_MEMBASE_REG})
        amd64_register_emitter(op, emit_memory);
    for (int op : {OP_LOADR8_MEMINDEX, OP_LOADR4_MEMINDEX, OP_STORER8_MEMINDEX, OP_STORER4_MEMINDEX})
        amd64_register_emitter(op, emit_memory_index);
    amd64_register_emitter(OP_FLOAT_NEG, emit_float_neg);
    amd64_register_emitter(OP_R4_NEG, emit_r4_neg);
    amd64_register_emitter(OP_ABS, emit_abs);
    amd64_register_emitter(OP_SQRT, emit_sqrt);
    amd64_register_emitter(OP_ROUNDP, emit_roundp);
    amd64_register_emitter(OP_XROUND, emit_roundp);
    amd64_register_emitter(OP_EXTRACT_R8, emit_extract_r8);
    amd64_register_emitter(OP_FCOMPARE, emit_compare);
    amd64_register_emitter(OP_RCOMPARE, emit_compare);
    amd64_register_emitter(OP_CKFINITE, emit_ckfinite);
    amd64_register_emitter(OP_LONG_CONV_TO_R_UN, emit_long_conv_to_r_un);
    amd64_register_emitter(OP_R8CONST, emit_r8const);
    amd64_register_emitter(OP_R4CONST, emit_r4const);
}
