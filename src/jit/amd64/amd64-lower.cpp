// Lowering and peephole passes of the x86-64 back end (amd64-lower.h). "Fits" is the port's one
// answer for immediates, vorn_arch_is_inst_imm (signed 32 bits, and never with the debug option
// that forbids immediate forms). Register numbers below 16 are hardware registers.
#include "jit/amd64/amd64-lower.h"

#include <utility>

#include "eglib/glib.h"
#include "arch/amd64/amd64-cpu.h"
#include "arch/amd64/amd64-encoder.h"
#include "jit/amd64/amd64-simd.h"
#include "jit/ir/jit-cfg.h"
#include "jit/ir/jit-ir.h"
#include "jit/ir/jit-print.h"
#include "metadata/types/metadata-types.h"
#include "utils/memory/vorn-code-region.h"
#include "utils/os/vorn-hwcap.h"
#include "utils/threads/vorn-threads-coop.h"

namespace {

constexpr int HARD_REG_COUNT = 16;

bool fits(int opcode, int64_t imm) { return vorn_arch_is_inst_imm(opcode, opcode, imm); }
bool is_vreg(int reg) { return reg >= HARD_REG_COUNT; }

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

// --- Vector lowering -----------------------------------------------------------------------------

int new_xreg(VornCfg *cfg) { return vorn_alloc_ireg(cfg); }

// The instruction kept as `opcode` of (sreg1, sreg2), a vector value with a first data word of 0.
void become(VornInst *ins, int opcode, int sreg1, int sreg2)
{
    ins->opcode = (uint16_t)opcode;
    ins->sreg1 = sreg1;
    ins->sreg2 = sreg2;
    ins->type = EVAL_STACK_VALUETYPE;
    ins->inst_c0 = 0;
}

bool is_unsigned_lane(int type)
{
    return type == VORN_TYPE_U1 || type == VORN_TYPE_U2 || type == VORN_TYPE_U4 || type == VORN_TYPE_U8 ||
           type == VORN_TYPE_U;
}

void lower_xcompare(VornCfg *cfg, VornBasicBlock *bb, VornInst *ins)
{
    int type = (int)ins->inst_c1, a = ins->sreg1, b = ins->sreg2, d = ins->dreg;
    int64_t rel = ins->inst_c0;
    // Relations 2 (LE) and 6 (LE_UN) are 3 (GE) and 7 (GE_UN) with the operands swapped.
    if (rel == CMP_LE || rel == CMP_LE_UN) {
        std::swap(a, b);
        rel = rel == CMP_LE ? CMP_GE : CMP_GE_UN;
    }
    switch (rel) {
    case CMP_EQ:
        emit_simd_comp_op(cfg, bb, ins, type, d, a, b);
        nullify(ins);
        return;
    case CMP_NE: {
        int t1 = new_xreg(cfg), t2 = new_xreg(cfg);
        emit_simd_comp_op(cfg, bb, ins, type, t1, a, b);
        VornInst *ones = vorn_inst_new(cfg, OP_XONES);
        ones->dreg = t2;
        ones->type = EVAL_STACK_VALUETYPE;
        vorn_bblock_insert_before_ins(bb, ins, ones);
        become(ins, OP_XORPD, t1, t2);
        return;
    }
    case CMP_GE: {
        int t1 = new_xreg(cfg), t2 = new_xreg(cfg);
        emit_simd_gt_op(cfg, bb, ins, type, t1, a, b);
        emit_simd_comp_op(cfg, bb, ins, type, t2, a, b);
        become(ins, OP_POR, t1, t2);
        return;
    }
    case CMP_LT:
        emit_simd_gt_op(cfg, bb, ins, type, d, b, a);
        nullify(ins);
        return;
    case CMP_GT:
        emit_simd_gt_op(cfg, bb, ins, type, d, a, b);
        nullify(ins);
        return;
    case CMP_GE_UN: {
        g_assert(is_unsigned_lane(type));
        bool narrow = type == VORN_TYPE_U1 || type == VORN_TYPE_U2 || type == VORN_TYPE_U4;
        if (narrow && vorn_hwcap_x86_has_sse41) {
            int max_op = type == VORN_TYPE_U1 ? OP_PMAXB_UN : type == VORN_TYPE_U2 ? OP_PMAXW_UN : OP_PMAXD_UN;
            VornInst *m = vorn_inst_new(cfg, max_op);
            m->dreg = new_xreg(cfg);
            m->sreg1 = a;
            m->sreg2 = b;
            m->type = EVAL_STACK_VALUETYPE;
            vorn_bblock_insert_before_ins(bb, ins, m);
            emit_simd_comp_op(cfg, bb, ins, type, d, m->dreg, a);
            nullify(ins);
            return;
        }
        int t1 = new_xreg(cfg), t2 = new_xreg(cfg);
        emit_simd_gt_un_op(cfg, bb, ins, type, t1, a, b);
        emit_simd_comp_op(cfg, bb, ins, type, t2, a, b);
        become(ins, OP_POR, t1, t2);
        return;
    }
    case CMP_LT_UN:
        emit_simd_gt_un_op(cfg, bb, ins, type, d, b, a);
        nullify(ins);
        return;
    case CMP_GT_UN:
        emit_simd_gt_un_op(cfg, bb, ins, type, d, a, b);
        nullify(ins);
        return;
    default:
        g_assert_not_reached();
    }
}

int lane_group(int type)
{
    switch (type) {
    case VORN_TYPE_I1:
    case VORN_TYPE_U1:
        return 0;
    case VORN_TYPE_I2:
    case VORN_TYPE_U2:
        return 1;
    case VORN_TYPE_I4:
    case VORN_TYPE_U4:
        return 2;
    case VORN_TYPE_I8:
    case VORN_TYPE_U8:
    case VORN_TYPE_I:
    case VORN_TYPE_U:
        return 3;
    default:
        g_assert_not_reached();
    }
}

// Min or max with an instruction of its own, or -1 when it needs the blend: signed 16-bit lanes
// always (SSE2); unsigned 16-bit, 8-bit and 32-bit lanes only with SSE4.1 (pminuw/pmaxuw are
// SSE4.1 instructions); 64-bit lanes never.
int min_max_opcode(bool is_max, int type)
{
    bool sse41 = vorn_hwcap_x86_has_sse41;
    switch (type) {
    case VORN_TYPE_I2:
        return is_max ? OP_PMAXW : OP_PMINW;
    case VORN_TYPE_U2:
        return sse41 ? (is_max ? OP_PMAXW_UN : OP_PMINW_UN) : -1;
    case VORN_TYPE_I1:
        return sse41 ? (is_max ? OP_PMAXB : OP_PMINB) : -1;
    case VORN_TYPE_U1:
        return sse41 ? (is_max ? OP_PMAXB_UN : OP_PMINB_UN) : -1;
    case VORN_TYPE_I4:
        return sse41 ? (is_max ? OP_PMAXD : OP_PMIND) : -1;
    case VORN_TYPE_U4:
        return sse41 ? (is_max ? OP_PMAXD_UN : OP_PMIND_UN) : -1;
    case VORN_TYPE_I8:
    case VORN_TYPE_U8:
    case VORN_TYPE_I:
    case VORN_TYPE_U:
        return -1;
    default:
        g_assert_not_reached();
    }
}

VornInst *insert_x(VornCfg *cfg, VornBasicBlock *bb, VornInst *ins, int opcode, int sreg1, int sreg2)
{
    VornInst *n = vorn_inst_new(cfg, opcode);
    n->dreg = new_xreg(cfg);
    n->sreg1 = sreg1;
    n->sreg2 = sreg2;
    n->type = EVAL_STACK_VALUETYPE;
    vorn_bblock_insert_before_ins(bb, ins, n);
    return n;
}

// m = a > b per lane (unsigned lanes compare unsigned); min keeps b where m is set, max keeps a.
void lower_min_max_blend(VornCfg *cfg, VornBasicBlock *bb, VornInst *ins, bool is_max, int type)
{
    int a = ins->sreg1, b = ins->sreg2, m = new_xreg(cfg);
    if (is_unsigned_lane(type))
        emit_simd_gt_un_op(cfg, bb, ins, type, m, a, b);
    else
        emit_simd_gt_op(cfg, bb, ins, type, m, a, b);
    VornInst *t1 = insert_x(cfg, bb, ins, is_max ? OP_PAND : OP_PANDN, m, a);
    VornInst *t2 = insert_x(cfg, bb, ins, is_max ? OP_PANDN : OP_PAND, m, b);
    VornInst *r = vorn_inst_new(cfg, OP_POR);
    r->dreg = ins->dreg;
    r->sreg1 = t1->dreg;
    r->sreg2 = t2->dreg;
    r->type = EVAL_STACK_VALUETYPE;
    vorn_bblock_insert_before_ins(bb, ins, r);
    nullify(ins);
}

void lower_xbinop(VornCfg *cfg, VornBasicBlock *bb, VornInst *ins)
{
    int op = (int)ins->inst_c0, type = (int)ins->inst_c1;
    static const int add_ops[4] = {OP_PADDB, OP_PADDW, OP_PADDD, OP_PADDQ};
    static const int sub_ops[4] = {OP_PSUBB, OP_PSUBW, OP_PSUBD, OP_PSUBQ};
    bool r8 = type == VORN_TYPE_R8;
    switch (op) {
    case OP_INT_ADD:
        become(ins, add_ops[lane_group(type)], ins->sreg1, ins->sreg2);
        return;
    case OP_INT_SUB:
        become(ins, sub_ops[lane_group(type)], ins->sreg1, ins->sreg2);
        return;
    case OP_INT_AND:
        become(ins, OP_ANDPD, ins->sreg1, ins->sreg2);
        return;
    case OP_INT_OR:
        become(ins, OP_ORPD, ins->sreg1, ins->sreg2);
        return;
    case OP_INT_XOR:
        become(ins, OP_XORPD, ins->sreg1, ins->sreg2);
        return;
    case OP_FLOAT_ADD:
        become(ins, r8 ? OP_ADDPD : OP_ADDPS, ins->sreg1, ins->sreg2);
        return;
    case OP_FLOAT_SUB:
        become(ins, r8 ? OP_SUBPD : OP_SUBPS, ins->sreg1, ins->sreg2);
        return;
    case OP_FLOAT_MUL:
        become(ins, r8 ? OP_MULPD : OP_MULPS, ins->sreg1, ins->sreg2);
        return;
    case OP_FLOAT_DIV:
        become(ins, r8 ? OP_DIVPD : OP_DIVPS, ins->sreg1, ins->sreg2);
        return;
    case OP_FMAX:
        become(ins, r8 ? OP_MAXPD : OP_MAXPS, ins->sreg1, ins->sreg2);
        return;
    case OP_FMIN:
        become(ins, r8 ? OP_MINPD : OP_MINPS, ins->sreg1, ins->sreg2);
        return;
    case OP_INT_MIN:
    case OP_INT_MAX: {
        bool is_max = op == OP_INT_MAX;
        int direct = min_max_opcode(is_max, type);
        if (direct >= 0)
            become(ins, direct, ins->sreg1, ins->sreg2);
        else
            lower_min_max_blend(cfg, bb, ins, is_max, type);
        return;
    }
    default:
        return;
    }
}

// All lanes equal: a lane-wise equality whose byte mask is all ones.
void lower_xequal(VornCfg *cfg, VornBasicBlock *bb, VornInst *ins)
{
    int type = (int)ins->inst_c1;
    int cmp_op = type == VORN_TYPE_R4 ? OP_COMPPS : type == VORN_TYPE_R8 ? OP_COMPPD : OP_PCMPEQD;
    VornInst *t1 = insert_x(cfg, bb, ins, cmp_op, ins->sreg1, ins->sreg2);
    t1->inst_c0 = 0;
    VornInst *mask = vorn_inst_new(cfg, OP_EXTRACT_MASK);
    mask->dreg = vorn_alloc_ireg(cfg);
    mask->sreg1 = t1->dreg;
    mask->type = EVAL_STACK_INT32;
    vorn_bblock_insert_before_ins(bb, ins, mask);
    VornInst *cmp = vorn_inst_new(cfg, OP_COMPARE_IMM);
    cmp->sreg1 = mask->dreg;
    cmp->inst_imm = 0xffff;
    vorn_bblock_insert_before_ins(bb, ins, cmp);
    ins->opcode = OP_CEQ;
    ins->sreg1 = ins->sreg2 = -1;
}

// Floating-point lane compares take the predicate immediate of cmpps / cmppd. Greater-than and
// greater-or-equal are less-than and less-or-equal with the operands swapped: the "not less"
// predicates would also hold for NaN lanes, which compare false.
void lower_xcompare_fp(VornInst *ins)
{
    static const int predicates[6] = {0, 4, 2, 2, 1, 1}; // EQ NE LE GE LT GT
    int64_t rel = ins->inst_c0;
    g_assert(rel >= 0 && rel < 6);
    if (rel == CMP_GE || rel == CMP_GT)
        std::swap(ins->sreg1, ins->sreg2);
    int type = (int)ins->inst_c1;
    ins->opcode = type == VORN_TYPE_R8 ? OP_COMPPD : OP_COMPPS;
    ins->inst_c0 = predicates[rel];
    ins->type = EVAL_STACK_VALUETYPE;
}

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
    int offset_reg = insert_const(cfg, bb, ins, ins->inst_offset);
    base = insert_op(cfg, bb, ins, OP_LONG_ADD, base, offset_reg, 0);
    ins->inst_offset = 0;
}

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
        if (!fits(ins->opcode, ins->inst_imm)) {
            ins->sreg1 = insert_const(cfg, bb, ins, ins->inst_imm);
            ins->opcode = OP_STOREI8_MEMBASE_REG;
        }
        break;
    case OP_LOAD_MEMBASE:
    case OP_LOADI8_MEMBASE:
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
    case OP_XCOMPARE:
        lower_xcompare(cfg, bb, ins);
        return;
    case OP_XCOMPARE_FP:
        lower_xcompare_fp(ins);
        return;
    case OP_XEQUAL:
        lower_xequal(cfg, bb, ins);
        return;
    case OP_XBINOP:
        lower_xbinop(cfg, bb, ins);
        return;
    case OP_XCAST:
        ins->opcode = OP_XMOVE;
        return;
    case OP_ROUNDP:
        // A vector's Ceiling or Floor (it carries the vector class) rounds every lane of a value on
        // the vector bank; Math's rounding of a double in lane 0 stays on the double bank.
        if (ins->klass)
            ins->opcode = OP_XROUND;
        return;
    case OP_EXPAND_I1: {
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

// --- Element addresses folded into the access ----------------------------------------------------
// An OP_X86_LEA (base + index << backend + inst_imm) whose only readers are the loads or stores
// right after it (one access, or the two halves of a 32-byte vector) becomes each access's scaled
// indexed form, shift in `backend` and displacement in inst_offset: a load reads
// [sreg1 + sreg2 << shift], a store writes sreg2 to [dreg + sreg1 << shift] (the register banks of
// the opcode list). Only block-local vregs remain at this point, so a vreg unread in the rest of
// its block is unread everywhere.

// The indexed form of a load or register store by base and offset (the opcode list's indexed
// column); -1 when there is none.
int indexed_form(int op) { return vorn_op_relations(op).indexed; }

bool is_indexed_store(int form) { return form <= OP_STORER8_MEMINDEX || form == OP_STOREX_MEMINDEX; }

bool reads_reg(const VornInst *ins, int reg)
{
    return ins->dreg == reg || ins->sreg1 == reg || ins->sreg2 == reg || ins->sreg3 == reg;
}

bool read_after(const VornInst *ins, int reg)
{
    for (const VornInst *i = ins->next; i; i = i->next) {
        if (reads_reg(i, reg))
            return true;
    }
    return false;
}

// The indexed register store standing in for a store of an immediate by base and offset; -1
// when there is none.
int indexed_immediate_store_form(int op)
{
    switch (op) {
    case OP_STORE_MEMBASE_IMM: return OP_STORE_MEMINDEX;
    case OP_STOREI8_MEMBASE_IMM: return OP_STOREI8_MEMINDEX;
    case OP_STOREI4_MEMBASE_IMM: return OP_STOREI4_MEMINDEX;
    case OP_STOREI2_MEMBASE_IMM: return OP_STOREI2_MEMINDEX;
    case OP_STOREI1_MEMBASE_IMM: return OP_STOREI1_MEMINDEX;
    default: return -1;
    }
}

// An immediate stored to an element has no indexed form with an immediate: the address's vreg
// carries the value instead (a constant the allocator places in any register), and the store
// becomes the indexed register store. The constant does not depend on the index, so it leaves
// the address computation's dependency chain.
void fold_element_immediate_store(VornInst *lea, VornInst *use)
{
    int form = indexed_immediate_store_form(use->opcode);
    int addr = lea->dreg, base = lea->sreg1, index = lea->sreg2;
    int64_t disp = lea->inst_imm + use->inst_offset;
    if (form < 0 || !is_vreg(addr) || base == index || use->dreg != addr || !amd64_is_imm32(disp) ||
        read_after(use, addr))
        return;
    bool wide = form == OP_STORE_MEMINDEX || form == OP_STOREI8_MEMINDEX;
    int64_t value = wide ? use->inst_imm : (int64_t)(int32_t)use->inst_imm;
    uint64_t shift = lea->backend;
    lea->opcode = wide ? OP_I8CONST : OP_ICONST;
    lea->sreg1 = lea->sreg2 = -1;
    lea->backend = 0;
    lea->inst_c0 = value;
    lea->inst_imm = 0;
    use->opcode = (uint16_t)form;
    use->dreg = base;
    use->sreg1 = index;
    use->sreg2 = addr;
    use->inst_offset = disp;
    use->inst_imm = 0;
    use->backend = shift;
}

// An access that can take the element address as its indexed form: it reads the address only as
// its base, its stored value is none of the address computation's registers, and the combined
// displacement fits.
bool takes_element_address(const VornInst *lea, const VornInst *use)
{
    int form = indexed_form(use->opcode);
    if (form < 0)
        return false;
    int addr = lea->dreg, base = lea->sreg1, index = lea->sreg2;
    bool store = is_indexed_store(form);
    int value = store ? use->sreg1 : -1;
    int address_reg = store ? use->dreg : use->sreg1;
    return address_reg == addr && value != addr && value != base && value != index &&
           amd64_is_imm32(lea->inst_imm + use->inst_offset);
}

// A load that writes the address or one of its sources ends the run: what follows would read the
// new value.
bool ends_run(const VornInst *lea, const VornInst *use)
{
    bool store = is_indexed_store(indexed_form(use->opcode));
    return !store && (use->dreg == lea->dreg || use->dreg == lea->sreg1 || use->dreg == lea->sreg2);
}

void fold_into_access(const VornInst *lea, VornInst *use)
{
    int form = indexed_form(use->opcode);
    use->opcode = (uint16_t)form;
    if (is_indexed_store(form)) {
        int value = use->sreg1;
        use->dreg = lea->sreg1;
        use->sreg1 = lea->sreg2;
        use->sreg2 = value;
    } else {
        use->sreg1 = lea->sreg1;
        use->sreg2 = lea->sreg2;
    }
    use->inst_offset = lea->inst_imm + use->inst_offset;
    use->backend = lea->backend;
}

// Up to this many accesses share one element address (a 32-byte vector's two halves).
constexpr int kMaxAccessRun = 2;

void fold_element_address(VornInst *lea)
{
    VornInst *use = next_real(lea);
    if (use && indexed_immediate_store_form(use->opcode) >= 0) {
        fold_element_immediate_store(lea, use);
        return;
    }
    if (!is_vreg(lea->dreg) || lea->sreg1 == lea->sreg2)
        return;
    VornInst *run[kMaxAccessRun];
    int count = 0;
    for (VornInst *u = use; u && count < kMaxAccessRun && takes_element_address(lea, u); u = next_real(u)) {
        run[count++] = u;
        if (ends_run(lea, u))
            break;
    }
    if (count == 0 || read_after(run[count - 1], lea->dreg))
        return;
    for (int i = 0; i < count; i++)
        fold_into_access(lea, run[i]);
    nullify(lea);
}

// base + (index << k), k at most 3, whose shifted index is read by nothing else becomes one
// OP_X86_LEA (and then, through fold_element_address, part of the access that reads it). The
// shift must be the instruction right before the add, so nothing between changes its source.
void scaled_add_to_lea(VornInst *add)
{
    VornInst *shl = prev_real(add);
    if (!shl || (shl->opcode != OP_LONG_SHL_IMM && shl->opcode != OP_SHL_IMM) || shl->inst_imm < 0 ||
        shl->inst_imm > 3 || !is_vreg(shl->dreg) || shl->sreg1 == shl->dreg || add->sreg1 == add->sreg2)
        return;
    int scaled = shl->dreg;
    int base = add->sreg2 == scaled ? add->sreg1 : (add->sreg1 == scaled ? add->sreg2 : -1);
    if (base < 0 || add->dreg == shl->sreg1 || read_after(add, scaled))
        return;
    add->opcode = OP_X86_LEA;
    add->sreg1 = base;
    add->sreg2 = shl->sreg1;
    add->inst_imm = 0;
    add->backend = (uint64_t)shl->inst_imm;
    nullify(shl);
}

bool is_int32_membase_load(int op) { return op == OP_LOADI4_MEMBASE || op == OP_LOADU4_MEMBASE; }

// The last instruction before `ins` that emits code: pseudo instructions that only record a fact
// (a register known non-null) are passed over.
VornInst *prev_emitting(VornInst *ins)
{
    VornInst *p = prev_real(ins);
    while (p && (p->opcode == OP_NOT_NULL || p->opcode == OP_NOP))
        p = prev_real(p);
    return p;
}

// An int32 loaded only to be compared (a loop bound read from an array's length word) is compared
// in memory: cmp reg, [base + disp] or cmp [base + disp], reg, keeping the operand order and so
// the branch's condition. Only a load right before the compare folds: nothing between can
// write the base or the memory, and the loaded vreg must be read nowhere after the compare. The
// compare inherits the load's fault, so a null base still raises where the load would have.
void fold_compared_load(VornInst *cmp)
{
    VornInst *load = prev_emitting(cmp);
    if (!load || !is_int32_membase_load(load->opcode) || !is_vreg(load->dreg) || load->sreg1 == load->dreg ||
        cmp->sreg1 == cmp->sreg2 || read_after(cmp, load->dreg) || !amd64_is_imm32(load->inst_offset))
        return;
    int value = load->dreg;
    if (cmp->sreg2 == value) {
        cmp->opcode = OP_AMD64_ICOMPARE_REG_MEMBASE;
        cmp->sreg2 = load->sreg1;
    } else if (cmp->sreg1 == value) {
        cmp->opcode = OP_AMD64_ICOMPARE_MEMBASE_REG;
        cmp->sreg1 = load->sreg1;
    } else {
        return;
    }
    cmp->inst_offset = load->inst_offset;
    cmp->flags |= load->flags & VORN_INST_FAULT;
    nullify(load);
}

// A commutative operation on a call's result and an older value takes the result first: the
// two-operand form then computes in the return register, and only the older value (often
// reloaded, having lived across the call) needs a register of its own.
void call_result_first(VornInst *ins)
{
    VornInst *last = prev_real(ins);
    if (last && vorn_op_is_call(last->opcode) && last->dreg == ins->sreg2 && ins->sreg1 != ins->sreg2 &&
        is_vreg(ins->sreg1) && is_vreg(ins->sreg2))
        std::swap(ins->sreg1, ins->sreg2);
}

void peephole_1_ins(VornInst *ins)
{
    if (vorn_op_is_commutative(ins->opcode))
        call_result_first(ins);
    switch (ins->opcode) {
    case OP_ADD_IMM:
    case OP_INT_ADD_IMM:
    case OP_LONG_ADD_IMM:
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
        if (ins->inst_imm == 0)
            ins->opcode = OP_AMD64_TEST_NULL;
        break;
    case OP_ICOMPARE_IMM:
        if (ins->inst_imm == 0)
            ins->opcode = OP_X86_TEST_NULL;
        break;
    case OP_LONG_ADD:
        scaled_add_to_lea(ins);
        if (ins->opcode == OP_X86_LEA)
            fold_element_address(ins);
        break;
    case OP_X86_LEA:
        fold_element_address(ins);
        break;
    case OP_ICOMPARE:
        fold_compared_load(ins);
        break;
    case OP_AMD64_ICOMPARE_MEMBASE_IMM: {
        // A compare of what the previous instruction just stored compares the stored register.
        VornInst *last = prev_real(ins);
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

// Every address of the code region reaches the executable's image rip-relatively; the polling
// flag lies there when the engine is linked into the executable.
bool poll_flag_in_reach()
{
    uintptr_t low = 0, high = 0;
    vorn_code_region_executable_bounds(&low, &high);
    uint8_t *start = nullptr;
    size_t size = 0;
    vorn_code_region_bounds(&start, &size);
    if (!start)
        return false;
    auto flag = reinterpret_cast<uintptr_t>(&vorn_polling_required);
    return flag >= low && flag + sizeof(vorn_polling_required) <= high;
}

// The flag's address loaded just for the safepoint goes: the safepoint tests the flag
// rip-relatively (sreg1 -1), keeping a register and a ten-byte move out of every loop.
void fold_poll_flag_address(VornInst *poll)
{
    VornInst *addr = prev_real(poll);
    if (!addr || addr->opcode != OP_I8CONST || addr->dreg != poll->sreg1 ||
        addr->inst_c0 != reinterpret_cast<intptr_t>(&vorn_polling_required))
        return;
    if (!poll_flag_in_reach())
        return;
    nullify(addr);
    poll->sreg1 = -1;
}

// True when `ins` leaves in its dreg a 32-bit value already sign-extended to 64 bits.
bool writes_sign_extended_int(const VornInst *ins)
{
    switch (ins->opcode) {
    case OP_LOADI4_MEMBASE:
    case OP_LOADI4_MEMINDEX:
    case OP_SEXT_I4:
        return true;
    default:
        return false;
    }
}

// A sign extension of a register in place right after the instruction that wrote it sign-extended
// (an int32 element widened to int64) changes nothing. Why that holds where it fires: each writer
// above is emitted as movsxd, so the register leaves it equal to the sign extension of its low
// half, and movsxd r, r32 of such a register rewrites the same value; the two are neighbours in
// one block with only sequence points between them, which emit nothing, so no other write and
// no jump target lies between. Past this pass the only rewrite of a writer is the prolog's reload
// elision, which turns an int32 argument reload into a sign extension of the argument register,
// keeping the writer sign-extending.
void drop_repeated_sign_extension(VornInst *ins)
{
    VornInst *prev = prev_real(ins);
    if (ins->dreg == ins->sreg1 && prev && prev->dreg == ins->sreg1 && writes_sign_extended_int(prev))
        nullify(ins);
}

void peephole_2_ins(VornInst *ins)
{
    switch (ins->opcode) {
    case OP_SEXT_I4:
        drop_repeated_sign_extension(ins);
        break;
    case OP_GC_SAFE_POINT:
        fold_poll_flag_address(ins);
        break;
    case OP_ICONST:
    case OP_I8CONST: {
        // xor clobbers the carry flag, so a constant feeding adc or sbb stays a mov.
        VornInst *next = next_real(ins);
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
            ins->opcode = OP_INT_XOR;
            forward_zero_stores(ins, true);
        }
        break;
    case OP_INT_ADD_IMM:
    case OP_INT_SUB_IMM:
        if (ins->inst_imm == 1 && ins->dreg == ins->sreg1)
            ins->opcode = ins->opcode == OP_INT_ADD_IMM ? OP_X86_INC_REG : OP_X86_DEC_REG;
        break;
    default:
        break;
    }
}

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
