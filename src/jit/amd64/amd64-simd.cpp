// Vector compare builders (amd64-simd.h). One row per element-size group holds its opcodes; the
// CPU features are the start-up hardware flags.
#include "jit/amd64/amd64-simd.h"

#include "eglib/glib.h"
#include "jit/ir/jit-cfg.h"
#include "jit/ir/jit-ir.h"
#include "metadata/types/metadata-types.h"
#include "utils/os/vorn-hwcap.h"

namespace {

// Builds packed integer compares out of ordinary SIMD instructions placed ahead of a given one.
// The lane width picks a row of opcodes, and a compare the processor lacks is composed from dword
// compares and shuffles, or, for unsigned order, from a maximum or a sign flip. The builders feed
// each other: unsigned greater-than ends in equality or signed greater-than, and emulated 64-bit
// greater-than uses the unsigned one for its low halves. The destination is written only by the
// last instruction, so it may equal a source.
struct LaneOps {
    int eq, gt, max_un, shl, sub;
    int sign_shift;
};

// -1 marks an opcode the row lacks. emit_simd_gt_un_op sends U1 through the maximum and 64-bit
// lanes through the sign flip, so neither this row's shift and subtract nor the 64-bit maximum is
// read.
constexpr LaneOps ops8 = {OP_PCMPEQB, OP_PCMPGTB, OP_PMAXB_UN, -1, -1, 0};
constexpr LaneOps ops16 = {OP_PCMPEQW, OP_PCMPGTW, OP_PMAXW_UN, OP_PSHLW, OP_PSUBW, 15};
constexpr LaneOps ops32 = {OP_PCMPEQD, OP_PCMPGTD, OP_PMAXD_UN, OP_PSHLD, OP_PSUBD, 31};
constexpr LaneOps ops64 = {OP_PCMPEQQ, OP_PCMPGTQ, -1, OP_PSHLQ, OP_PSUBQ, 63};

const LaneOps &ops_of(int type)
{
    switch (type) {
    case VORN_TYPE_I1:
    case VORN_TYPE_U1:
        return ops8;
    case VORN_TYPE_I2:
    case VORN_TYPE_U2:
        return ops16;
    case VORN_TYPE_I4:
    case VORN_TYPE_U4:
        return ops32;
    case VORN_TYPE_I8:
    case VORN_TYPE_U8:
    case VORN_TYPE_I:
    case VORN_TYPE_U:
        return ops64;
    default:
        g_assert_not_reached();
    }
}

bool is_64bit_lane(int type)
{
    return type == VORN_TYPE_I8 || type == VORN_TYPE_U8 || type == VORN_TYPE_I || type == VORN_TYPE_U;
}

// PSHUFD controls, two bits per destination dword from the low end: 0xB1 picks source dwords
// 1,0,3,2, 0xF5 picks 1,1,3,3 and 0xA0 picks 0,0,2,2.
constexpr uint8_t swap_dword_halves = 0xB1;
constexpr uint8_t high_dwords = 0xF5;
constexpr uint8_t low_dwords = 0xA0;

VornInst *build(VornCfg *cfg, VornBasicBlock *bb, VornInst *ins, int opcode, int dreg, int sreg1, int sreg2)
{
    VornInst *n = vorn_inst_new(cfg, opcode);
    n->type = EVAL_STACK_VALUETYPE;
    n->dreg = dreg;
    n->sreg1 = sreg1;
    n->sreg2 = sreg2;
    n->sreg3 = -1;
    n->cil_code = ins->cil_code;
    n->klass = ins->klass;
    // Inserting before ins each time keeps successive calls in program order, so a temporary is
    // defined ahead of the next instruction that reads it.
    vorn_bblock_insert_before_ins(bb, ins, n);
    return n;
}

int temp(VornCfg *cfg) { return vorn_alloc_ireg(cfg); }

void build_imm(VornCfg *cfg, VornBasicBlock *bb, VornInst *ins, int opcode, int dreg, int sreg1, int64_t imm,
               bool in_c0)
{
    VornInst *n = build(cfg, bb, ins, opcode, dreg, sreg1, -1);
    if (in_c0)
        n->inst_c0 = imm;
    else
        n->inst_imm = imm;
}

} // namespace

void emit_simd_comp_op(VornCfg *cfg, VornBasicBlock *bb, VornInst *ins, int type, int dreg, int sreg1, int sreg2)
{
    if (is_64bit_lane(type) && !vorn_hwcap_x86_has_sse42) {
        int t1 = temp(cfg), t2 = temp(cfg);
        build(cfg, bb, ins, OP_PCMPEQD, t1, sreg1, sreg2);
        // A 64-bit lane is equal only if both halves are. When just the high halves match, the
        // mask is ones:zeros, its swapped copy zeros:ones, and the AND clears the whole lane.
        build_imm(cfg, bb, ins, OP_PSHUFLED, t2, t1, swap_dword_halves, true);
        build(cfg, bb, ins, OP_ANDPD, dreg, t1, t2);
        return;
    }
    build(cfg, bb, ins, ops_of(type).eq, dreg, sreg1, sreg2);
}

void emit_simd_gt_op(VornCfg *cfg, VornBasicBlock *bb, VornInst *ins, int type, int dreg, int sreg1, int sreg2)
{
    if (is_64bit_lane(type) && !vorn_hwcap_x86_has_sse42) {
        // Greater when the high dwords are greater (signed), or equal and the low dwords greater
        // (unsigned).
        int hi = temp(cfg), eq = temp(cfg), lo = temp(cfg);
        build(cfg, bb, ins, OP_PCMPGTD, hi, sreg1, sreg2);
        build(cfg, bb, ins, OP_PCMPEQD, eq, sreg1, sreg2);
        // The low halves carry no sign: 0x80000000 must beat 1, which a signed dword compare would
        // deny.
        emit_simd_gt_un_op(cfg, bb, ins, VORN_TYPE_U4, lo, sreg1, sreg2);
        int hi2 = temp(cfg), lo2 = temp(cfg), eq2 = temp(cfg), lo3 = temp(cfg);
        build_imm(cfg, bb, ins, OP_PSHUFLED, hi2, hi, high_dwords, true);
        build_imm(cfg, bb, ins, OP_PSHUFLED, lo2, lo, low_dwords, true);
        build_imm(cfg, bb, ins, OP_PSHUFLED, eq2, eq, high_dwords, true);
        build(cfg, bb, ins, OP_ANDPD, lo3, lo2, eq2);
        build(cfg, bb, ins, OP_ORPD, dreg, hi2, lo3);
        return;
    }
    build(cfg, bb, ins, ops_of(type).gt, dreg, sreg1, sreg2);
}

void emit_simd_gt_un_op(VornCfg *cfg, VornBasicBlock *bb, VornInst *ins, int type, int dreg, int sreg1, int sreg2)
{
    bool max_method = type == VORN_TYPE_U1 ||
                      ((type == VORN_TYPE_U2 || type == VORN_TYPE_U4) && vorn_hwcap_x86_has_sse41);
    bool flip_method = type == VORN_TYPE_U8 || type == VORN_TYPE_U || type == VORN_TYPE_U2 || type == VORN_TYPE_U4;
    const LaneOps &ops = ops_of(type);
    if (max_method) {
        // max(a, b) == b exactly when a is not greater.
        int m = temp(cfg), e = temp(cfg), o = temp(cfg);
        build(cfg, bb, ins, ops.max_un, m, sreg1, sreg2);
        // For a = 5, b = 3 the maximum is 5, equality with b gives zeros, and the XOR with ones
        // yields all ones.
        emit_simd_comp_op(cfg, bb, ins, type, e, m, sreg2);
        build(cfg, bb, ins, OP_XONES, o, -1, -1);
        build(cfg, bb, ins, OP_XORPD, dreg, e, o);
    } else if (flip_method) {
        // Subtracting the sign bit flips it, mapping unsigned order onto signed order.
        int o = temp(cfg), s = temp(cfg), a = temp(cfg), b = temp(cfg);
        build(cfg, bb, ins, OP_XONES, o, -1, -1);
        // Shifting all ones left leaves just the sign bit, 0x8000 for 16-bit lanes. Then 0xFFFF
        // becomes 0x7FFF and 1 becomes 0x8001, which is negative, so the signed compare ranks them
        // correctly.
        build_imm(cfg, bb, ins, ops.shl, s, o, ops.sign_shift, false);
        build(cfg, bb, ins, ops.sub, a, sreg1, s);
        build(cfg, bb, ins, ops.sub, b, sreg2, s);
        emit_simd_gt_op(cfg, bb, ins, type, dreg, a, b);
    }
}
