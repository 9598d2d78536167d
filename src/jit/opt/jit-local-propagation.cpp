// Local propagation and dead-code elimination (see jit-local-propagation.h). Propagation keeps,
// per vreg, the instruction of the current block that last defined it and its position; the
// tables are reset only for the vregs a block touches, so a run costs O(instructions). Rewrites
// that need several instructions emit them into a scratch block that then replaces the
// instruction. Dead-code elimination walks each block backwards with "used" and "defined" bits
// (a block with vector moves that lost instructions is walked a second time).
#include "jit/opt/jit-local-propagation.h"

#include <cstring>
#include <initializer_list>

#include "eglib/glib.h"
#include "engine/generic-sharing/sharing-types.h"
#include "jit/ir/jit-cfg.h"
#include "jit/opt/jit-cfold.h"
#include "jit/ir/jit-options.h"
#include "jit/ir/jit-print.h"
#include "jit/ir/jit-replace-ins.h"
#include "metadata/image/mempool.h"
#include "utils/data/vorn-bitset.h"

uint32_t vorn_stat_optimized_divisions;

static bool is_move(int op)
{
    return op == OP_MOVE || op == OP_FMOVE || op == OP_VMOVE || op == OP_RMOVE || op == OP_XMOVE;
}

static bool is_non_float_move(int op) { return op == OP_MOVE || op == OP_VMOVE || op == OP_XMOVE; }

static bool is_constant(int op) { return op == OP_ICONST || op == OP_I8CONST || op == OP_R8CONST; }

static VornInst *var_of(VornCfg *cfg, int32_t vreg)
{
    return vreg >= 0 && vreg < cfg->vreg_to_var_size ? cfg->vreg_to_var_map[vreg] : nullptr;
}

static bool is_volatile_vreg(VornCfg *cfg, int32_t vreg)
{
    VornInst *var = var_of(cfg, vreg);
    return var && (var->flags & (VORN_INST_VOLATILE | VORN_INST_INDIRECT));
}

// A vreg the allocators may place freely: not one of the 16 hardware registers of its bank.
static bool is_soft_reg(char kind, int32_t reg)
{
    if (kind == VORN_KIND_VREG)
        return true;
    return (kind == VORN_KIND_IREG || kind == VORN_KIND_FREG || kind == VORN_KIND_XREG) && reg >= 16;
}

static bool has_dest(const VornInst *ins)
{
    return ins->dreg != -1 && ins_get_spec(ins->opcode)[0] != VORN_KIND_NONE;
}

static VornInst *next_real(VornInst *ins)
{
    VornInst *next = ins->next;
    while (next && next->opcode == OP_IL_SEQ_POINT)
        next = next->next;
    return next;
}

static int32_t *sreg_slot(VornInst *ins, int pos)
{
    return pos == 0 ? &ins->sreg1 : (pos == 1 ? &ins->sreg2 : &ins->sreg3);
}

// --- propagation state ------------------------------------------------------------------------

namespace {
struct Cprop {
    VornCfg *cfg;
    VornInst **defs;
    int32_t *def_index;
    int32_t capacity;
    int32_t vregs_at_entry;
    VornBasicBlock *scratch;
    int32_t ins_index;
    int32_t last_call_index;
};
} // namespace

static VornInst *def_of(Cprop *st, int32_t vreg)
{
    return vreg >= 0 && vreg < st->capacity ? st->defs[vreg] : nullptr;
}

static bool is_float_kind(char kind) { return kind == VORN_KIND_FREG || kind == VORN_KIND_XREG; }

// The definition standing for source pos of ins, or null. The two banks' hardware registers share
// numbers (after global allocation r13 and xmm13 are both 13), and the tables keep one definition
// per number: a definition written to the other bank says nothing about this source.
static VornInst *source_def(Cprop *st, VornInst *ins, int pos)
{
    char kind = ins_get_spec(ins->opcode)[1 + pos];
    int32_t reg = *sreg_slot(ins, pos);
    VornInst *def = kind == VORN_KIND_NONE ? nullptr : def_of(st, reg);
    if (def && !is_soft_reg(kind, reg) && is_float_kind(ins_get_spec(def->opcode)[0]) != is_float_kind(kind))
        return nullptr;
    return def;
}

static void forget(Cprop *st, int32_t vreg)
{
    if (vreg >= 0 && vreg < st->capacity)
        st->defs[vreg] = nullptr;
}

// After a rewrite made new vregs: room for them, and as many again.
static void grow_tables(Cprop *st)
{
    VornCfg *cfg = st->cfg;
    if (cfg->vreg_counter <= st->capacity)
        return;
    int32_t size = 2 * cfg->vreg_counter - st->vregs_at_entry;
    auto *defs = static_cast<VornInst **>(vorn_mempool_alloc0(cfg->mempool, size * sizeof(VornInst *)));
    auto *index = static_cast<int32_t *>(vorn_mempool_alloc0(cfg->mempool, size * sizeof(int32_t)));
    memcpy(defs, st->defs, st->capacity * sizeof(VornInst *));
    memcpy(index, st->def_index, st->capacity * sizeof(int32_t));
    st->defs = defs;
    st->def_index = index;
    st->capacity = size;
}

// The source s of a definition is unchanged at the definition at position at.
static bool unchanged_since(Cprop *st, int32_t s, int32_t at)
{
    return !def_of(st, s) || st->def_index[s] < at;
}

// --- sources ------------------------------------------------------------------------------------

static void propagate_store_base(Cprop *st, VornInst *ins)
{
    int32_t base = ins->dreg;
    VornInst *def = def_of(st, base);
    if (!def || def->opcode != OP_MOVE)
        return;
    int32_t s = def->sreg1;
    if (!unchanged_since(st, s, st->def_index[base]) || is_volatile_vreg(st->cfg, s))
        return;
    if (st->cfg->verbose > 2)
        vorneg_g_print("CCOPY: R%d -> R%d\n", base, s);
    ins->dreg = s;
}

static bool propagate_copy(Cprop *st, int32_t *slot, VornInst *def)
{
    VornCfg *cfg = st->cfg;
    if (!is_move(def->opcode) || def->opcode == OP_FMOVE || def->sreg1 == -1)
        return false;
    int32_t s = def->sreg1;
    VornInst *s_def = def_of(st, s);
    if (!unchanged_since(st, s, st->def_index[*slot]) || is_volatile_vreg(cfg, s))
        return false;
    // A block-local vreg defined before a call is not carried past it.
    if (!var_of(cfg, s) && s_def && st->def_index[s] < st->last_call_index && def->opcode != OP_VMOVE)
        return false;
    // Reverse copy propagation removes a move that directly follows its source's definition.
    if (s_def && next_real(s_def) == def)
        return false;
    if (cfg->verbose > 2)
        vorneg_g_print("CCOPY/2: R%d -> R%d\n", *slot, s);
    *slot = s;
    return true;
}

static bool is_direct_call(int op) { return op == OP_VOIDCALL || op == OP_CALL || op == OP_FCALL || op == OP_LCALL; }

// Folding first, then the immediate form; true when the scan must restart at position 0.
static bool propagate_constant(Cprop *st, VornInst *ins, int pos, VornInst *def)
{
    VornCfg *cfg = st->cfg;
    int before = ins->opcode;
    VornInst *d1 = source_def(st, ins, 0);
    if (pos == 1) {
        if (ins->sreg1 != -1 && d1 && (d1->opcode == OP_ICONST || d1->opcode == OP_I8CONST))
            vorn_constant_fold_ins(cfg, ins, d1, source_def(st, ins, 1), true);
    } else if (pos == 0 && ins->sreg2 != -1) {
        if (VornInst *d2 = source_def(st, ins, 1)) {
            vorn_constant_fold_ins(cfg, ins, d1, d2, true);
            if (ins->opcode != before)
                return true;
        }
    } else if (pos == 0) {
        vorn_constant_fold_ins(cfg, ins, d1, nullptr, true);
    }
    int imm_op = vorn_op_to_op_imm(ins->opcode);
    if (imm_op != -1 && vorn_jit_ins_is_inst_imm(ins->opcode, imm_op, def->inst_c0) && (pos == 1 || ins->sreg2 == -1)) {
        ins->opcode = static_cast<uint16_t>(imm_op);
        ins->inst_imm = def->inst_c0;
        *sreg_slot(ins, pos) = -1;
        if (is_direct_call(imm_op))
            reinterpret_cast<VornCallInst *>(ins)->target = reinterpret_cast<void *>(def->inst_c0);
        return true;
    }
    if (ins->opcode == OP_X86_LEA && pos == 1) {
        ins->opcode = OP_LONG_ADD_IMM;
        ins->inst_imm += static_cast<int64_t>(static_cast<uint64_t>(def->inst_c0) << ins->backend);
        ins->sreg2 = -1;
    }
    int mem_op = pos == 0 ? vorn_load_membase_to_load_mem(ins->opcode) : -1;
    if (mem_op != -1 && vorn_jit_ins_is_inst_imm(ins->opcode, mem_op, def->inst_c0)) {
        ins->opcode = static_cast<uint16_t>(mem_op);
        ins->inst_imm = ins->inst_offset + def->inst_c0;
        ins->sreg1 = -1;
    }
    return false;
}

// A load from (x + imm) reads from x at a larger offset.
static void propagate_address(Cprop *st, VornInst *ins, VornInst *def)
{
    bool own_source = def->dreg == def->sreg1;
    if (def->sreg1 == st->cfg->frame_reg || (next_real(def) == ins && !own_source)) {
        ins->inst_basereg = def->sreg1;
        ins->inst_offset += def->inst_imm;
    }
}

static bool narrows_to(int store_op, int conv_op)
{
    if (store_op == OP_STOREI2_MEMBASE_REG)
        return conv_op == OP_LONG_CONV_TO_I2 || conv_op == OP_INT_CONV_TO_I2 || conv_op == OP_INT_CONV_TO_U2 ||
               conv_op == OP_SEXT_I4;
    return conv_op == OP_LONG_CONV_TO_U1 || conv_op == OP_INT_CONV_TO_I1 || conv_op == OP_INT_CONV_TO_U1 ||
           conv_op == OP_SEXT_I4;
}

static void propagate_by_opcode(Cprop *st, VornInst *ins, int pos, VornInst *def)
{
    VornCfg *cfg = st->cfg;
    int32_t *slot = sreg_slot(ins, pos);
    switch (ins->opcode) {
    case OP_INT_ADD_IMM: case OP_INT_SUB_IMM: {
        int inverse = ins->opcode == OP_INT_ADD_IMM ? OP_INT_SUB_IMM : OP_INT_ADD_IMM;
        if (def->opcode == inverse && next_real(def) == ins && def->dreg != def->sreg1) {
            // A 32-bit operation reads only the low 32 bits of its immediate: the combined one
            // is kept in int32 range, where the emitters' immediate forms can encode it.
            ins->sreg1 = def->sreg1;
            uint64_t combined = static_cast<uint64_t>(ins->inst_imm) - static_cast<uint64_t>(def->inst_imm);
            ins->inst_imm = static_cast<int32_t>(static_cast<uint32_t>(combined));
        }
        break;
    }
    case OP_COMPARE_IMM:
        if (pos == 0 && ins->inst_imm == 0 && def->opcode == OP_LDADDR) {
            VornInst address_is_set{}; // an address is never null
            address_is_set.opcode = OP_ICONST;
            address_is_set.inst_c0 = 1;
            vorn_constant_fold_ins(cfg, ins, &address_is_set, nullptr, true);
        }
        break;
    case OP_STOREI1_MEMBASE_REG: case OP_STOREI2_MEMBASE_REG:
        if (pos == 0 && narrows_to(ins->opcode, def->opcode) && unchanged_since(st, def->sreg1, st->def_index[*slot]))
            ins->sreg1 = def->sreg1;
        break;
    case OP_MOVE:
        if (def->opcode == OP_LDADDR) {
            auto *var = static_cast<VornInst *>(def->inst_p0);
            if (cfg->gsharedvt && mini_is_gsharedvt_variable_klass(var->klass))
                break;
            ins->opcode = OP_LDADDR;
            ins->inst_p0 = var;
            ins->klass = def->klass;
            ins->sreg1 = -1;
        }
        break;
    default:
        break;
    }
}

static void propagate_sources(Cprop *st, VornInst *ins)
{
    if (ins->opcode == OP_LDADDR && ins->inst_p0)
        forget(st, static_cast<VornInst *>(ins->inst_p0)->dreg);
    if (vorn_is_store_membase(ins->opcode))
        propagate_store_base(st, ins);
    for (int pos = 0; pos < mini_op_sreg_count(ins->opcode); ++pos) {
        int32_t *slot = sreg_slot(ins, pos);
        VornInst *def = source_def(st, ins, pos);
        if (!def)
            continue;
        if (propagate_copy(st, slot, def)) {
            pos = -1;
        } else if (is_constant(def->opcode)) {
            if (propagate_constant(st, ins, pos, def))
                pos = -1;
        } else if ((def->opcode == OP_ADD_IMM || def->opcode == OP_LONG_ADD_IMM) && vorn_is_load_membase(ins->opcode)) {
            if (pos == 0)
                propagate_address(st, ins, def);
        } else {
            propagate_by_opcode(st, ins, pos, def);
        }
    }
}

// --- rewrites of the instruction itself -------------------------------------------------------------

static VornInst *emit(VornCfg *cfg, int op, int32_t dreg, int32_t sreg1, int32_t sreg2, int64_t imm)
{
    VornInst *ins = vorn_inst_new(cfg, op);
    ins->dreg = dreg;
    ins->sreg1 = sreg1;
    ins->sreg2 = sreg2;
    ins->inst_imm = imm;
    add_ins(cfg->cbb, ins);
    return ins;
}

static void emit_i8const(VornCfg *cfg, int32_t dreg, int64_t value)
{
    emit(cfg, OP_I8CONST, dreg, -1, -1, 0)->inst_c0 = value;
}

static void become(VornInst *ins, int op, int64_t imm)
{
    ins->opcode = static_cast<uint16_t>(op);
    ins->inst_imm = imm;
}

static void become_zero(VornInst *ins, int op)
{
    ins->opcode = static_cast<uint16_t>(op);
    ins->inst_c0 = 0;
    ins->sreg1 = ins->sreg2 = ins->sreg3 = -1;
}

static bool fits_u32_power_of_two(int64_t imm, int *k)
{
    *k = imm >= 1 && imm <= 0xFFFFFFFFll ? vorn_is_power_of_two(static_cast<uint32_t>(imm)) : -1;
    return *k >= 0;
}

static void rewrite_mul(VornInst *ins)
{
    int64_t imm = ins->inst_imm;
    bool is_long = ins->opcode == OP_LONG_MUL_IMM;
    int k;
    if (imm == 1)
        ins->opcode = OP_MOVE;
    else if (imm == 0)
        become_zero(ins, is_long ? OP_I8CONST : OP_ICONST);
    else if (imm == -1 && ins->opcode != OP_MUL_IMM)
        ins->opcode = is_long ? OP_LONG_NEG : OP_INT_NEG;
    else if (fits_u32_power_of_two(imm, &k))
        become(ins, ins->opcode == OP_MUL_IMM ? OP_SHL_IMM : (is_long ? OP_LONG_SHL_IMM : OP_INT_SHL_IMM), k);
}

// x % 2^k, signed: bias negative dividends by 2^k - 1 so the mask rounds towards zero.
static void emit_signed_rem(VornCfg *cfg, VornInst *ins, int k)
{
    bool is_long = ins->opcode == OP_LONG_REM_IMM;
    int32_t x = ins->sreg1, d = ins->dreg, t = vorn_alloc_ireg(cfg);
    int32_t u = x;
    if (k >= 2) {
        emit(cfg, is_long ? OP_LONG_SHR_IMM : OP_INT_SHR_IMM, t, x, -1, is_long ? 63 : 31);
        u = t;
    }
    emit(cfg, is_long ? OP_LONG_SHR_UN_IMM : OP_INT_SHR_UN_IMM, t, u, -1, (is_long ? 64 : 32) - k);
    emit(cfg, is_long ? OP_LONG_ADD : OP_INT_ADD, d, x, t, 0);
    emit(cfg, is_long ? OP_LONG_AND_IMM : OP_AND_IMM, d, d, -1, (int64_t(1) << k) - 1);
    emit(cfg, is_long ? OP_LONG_SUB : OP_INT_SUB, d, d, t, 0);
}

static void emit_signed_div_pow2(VornCfg *cfg, VornInst *ins, int k)
{
    int32_t x = ins->sreg1, t = vorn_alloc_ireg(cfg);
    if (k == 1) {
        emit(cfg, OP_INT_SHR_UN_IMM, t, x, -1, 31);
    } else {
        emit(cfg, OP_INT_SHR_IMM, t, x, -1, 31);
        emit(cfg, OP_INT_SHR_UN_IMM, t, t, -1, 32 - k);
    }
    emit(cfg, OP_INT_ADD, t, t, x, 0);
    emit(cfg, OP_INT_SHR_IMM, ins->dreg, t, -1, k);
}

static void emit_unsigned_magic_div(VornCfg *cfg, VornInst *ins, uint32_t divisor)
{
    VornUnsignedMagic magic = vorn_unsigned_magic(divisor);
    int32_t t = vorn_alloc_lreg(cfg), c = vorn_alloc_lreg(cfg), d = ins->dreg;
    emit_i8const(cfg, t, magic.multiplier);
    emit(cfg, OP_ZEXT_I4, c, ins->sreg1, -1, 0);
    emit(cfg, OP_LONG_MUL, t, c, t, 0);
    if (magic.add) {
        emit(cfg, OP_LONG_SHR_UN_IMM, t, t, -1, 32);
        emit(cfg, OP_LONG_ADD, t, t, c, 0);
        emit(cfg, OP_LONG_SHR_UN_IMM, d, t, -1, magic.shift);
    } else {
        emit(cfg, OP_LONG_SHR_UN_IMM, d, t, -1, 32 + magic.shift);
    }
    __atomic_add_fetch(&vorn_stat_optimized_divisions, 1, __ATOMIC_RELAXED);
}

static void emit_signed_magic_div(VornCfg *cfg, VornInst *ins, int32_t divisor)
{
    VornSignedMagic magic = vorn_signed_magic(divisor);
    int32_t t = vorn_alloc_lreg(cfg), c = vorn_alloc_lreg(cfg), d = ins->dreg;
    emit_i8const(cfg, t, magic.multiplier);
    emit(cfg, OP_SEXT_I4, c, ins->sreg1, -1, 0);
    emit(cfg, OP_LONG_MUL, t, c, t, 0);
    bool add = divisor > 0 && magic.multiplier < 0, sub = divisor < 0 && magic.multiplier > 0;
    if (add || sub) {
        emit(cfg, OP_LONG_SHR_IMM, t, t, -1, 32);
        emit(cfg, add ? OP_LONG_ADD : OP_LONG_SUB, t, t, c, 0);
        emit(cfg, OP_LONG_SHR_IMM, t, t, -1, magic.shift);
    } else {
        emit(cfg, OP_LONG_SHR_IMM, t, t, -1, 32 + magic.shift);
    }
    emit(cfg, OP_LONG_SHR_UN_IMM, d, t, -1, 63);
    emit(cfg, OP_LONG_ADD, d, d, t, 0);
    __atomic_add_fetch(&vorn_stat_optimized_divisions, 1, __ATOMIC_RELAXED);
}

static void rewrite_div_un(VornCfg *cfg, VornInst *ins, bool div_with_mul)
{
    auto divisor = static_cast<uint32_t>(ins->inst_imm);
    int k = vorn_is_power_of_two(divisor);
    if (divisor == 0)
        return;
    if (k >= 0)
        become(ins, OP_INT_SHR_UN_IMM, k);
    else if (div_with_mul)
        emit_unsigned_magic_div(cfg, ins, divisor);
}

static void rewrite_div(VornCfg *cfg, VornInst *ins, bool div_with_mul)
{
    auto divisor = static_cast<int32_t>(ins->inst_imm);
    int k = divisor > 0 ? vorn_is_power_of_two(static_cast<uint32_t>(divisor)) : -1;
    if (divisor == 0 || divisor == -1)
        return;
    if (divisor == 1)
        ins->opcode = OP_MOVE;
    else if (k >= 1 && k <= 30)
        emit_signed_div_pow2(cfg, ins, k);
    else if (div_with_mul)
        emit_signed_magic_div(cfg, ins, divisor);
}

static void rewrite_rem(VornCfg *cfg, VornInst *ins, bool fast_div)
{
    int64_t imm = ins->inst_imm;
    int k;
    if (imm == 1) // a long remainder stays a 64-bit value
        become_zero(ins, ins->opcode == OP_LONG_REM_IMM ? OP_I8CONST : OP_ICONST);
    else if (imm >= 2 && fits_u32_power_of_two(imm, &k) && !fast_div)
        emit_signed_rem(cfg, ins, k);
}

static void rewrite_ins(VornCfg *cfg, VornInst *ins)
{
    bool fast_div = cfg->backend.caps & VORN_BACKEND_OPTIMIZED_DIV;
    bool div_with_mul = !(cfg->backend.caps & VORN_BACKEND_DISABLE_DIV_WITH_MUL);
    switch (ins->opcode) {
    case OP_ADD_IMM: case OP_SUB_IMM: case OP_INT_ADD_IMM: case OP_INT_SUB_IMM: case OP_LONG_ADD_IMM:
    case OP_LONG_SUB_IMM:
        if (ins->inst_imm == 0)
            ins->opcode = OP_MOVE;
        break;
    case OP_MOVE: case OP_XMOVE:
        if (ins->dreg == ins->sreg1)
            vorn_nullify_ins(ins);
        break;
    case OP_MUL_IMM: case OP_INT_MUL_IMM: case OP_LONG_MUL_IMM:
        rewrite_mul(ins);
        break;
    case OP_INT_REM_UN_IMM: {
        int k = vorn_is_power_of_two(static_cast<uint32_t>(ins->inst_imm));
        if (k >= 0)
            become(ins, OP_INT_AND_IMM, static_cast<int32_t>((uint64_t(1) << k) - 1));
        break;
    }
    case OP_INT_REM_IMM: case OP_LONG_REM_IMM:
        rewrite_rem(cfg, ins, fast_div);
        break;
    case OP_INT_DIV_UN_IMM:
        if (!fast_div)
            rewrite_div_un(cfg, ins, div_with_mul);
        break;
    case OP_INT_DIV_IMM:
        if (!fast_div)
            rewrite_div(cfg, ins, div_with_mul);
        break;
    default:
        break;
    }
}

// --- the block walk ---------------------------------------------------------------------------------

static void check_scratch_empty(VornCfg *cfg, VornBasicBlock *bb_opt)
{
    g_assert(cfg->cbb == bb_opt);
    g_assert(!bb_opt->code);
}

// Splices the scratch block's instructions in place of ins; returns where the scan goes on.
static VornInst *splice_rewrite(Cprop *st, VornBasicBlock *bb, VornInst *ins)
{
    VornBasicBlock *bb_opt = st->scratch;
    VornInst *first = bb_opt->code;
    bool was_first = bb->code == ins;
    VornInst *last = nullptr;
    vorn_replace_ins(st->cfg, bb, ins, &last, bb_opt, bb_opt);
    bb_opt->code = bb_opt->last_ins = nullptr;
    bb_opt->in_count = bb_opt->out_count = 0;
    st->cfg->cbb = bb_opt;
    return was_first ? first->next : first;
}

static void record_definition(Cprop *st, VornInst *ins)
{
    VornCfg *cfg = st->cfg;
    if (has_dest(ins)) {
        bool store = vorn_is_store_membase(ins->opcode);
        VornInst *def = def_of(st, ins->dreg);
        auto frame = cfg->frame_reg;
        if (store && def && def->opcode == OP_ADD_IMM && def->sreg1 == frame) {
            ins->dreg = frame;
            ins->inst_offset += def->inst_imm;
        }
        if (!store && !is_volatile_vreg(cfg, ins->dreg) && ins->dreg < st->capacity) {
            st->defs[ins->dreg] = ins;
            st->def_index[ins->dreg] = st->ins_index;
        }
    }
    if (vorn_op_is_call(ins->opcode))
        st->last_call_index = st->ins_index;
    st->ins_index++;
}

static void reset_block(Cprop *st, VornBasicBlock *bb)
{
    for (VornInst *ins = bb->code; ins; ins = ins->next) {
        forget(st, ins->dreg);
        forget(st, ins->sreg1);
        forget(st, ins->sreg2);
        forget(st, ins->sreg3);
    }
    st->ins_index = 0;
    st->last_call_index = -1;
}

// How far back a sign extension looks for an earlier one of the same source.
constexpr int kSignExtensionReach = 16;

static bool is_index_widening(int op) { return op == OP_SEXT_I4 || op == OP_ZEXT_I4; }

// sext E <- S; ...; sext D <- S becomes D <- E (a move copy propagation then removes) when neither
// S nor E is written in between: an int32 index used by several array accesses of one block is
// widened once. The same holds for zext (an index converted to native uint, as vector loads take
// it); only the same extension is reused. The search stops at a call, so E is never kept alive
// across one.
static void reuse_index_widening(Cprop *st, VornInst *ins)
{
    int32_t s = ins->sreg1;
    // Hardware registers are written implicitly (division, shifts), so only vregs are followed.
    if (s < 16 || ins->dreg < 16 || is_volatile_vreg(st->cfg, s))
        return;
    VornInst *p = ins->prev;
    for (int steps = 0; p && steps < kSignExtensionReach; p = p->prev, ++steps) {
        if (vorn_op_is_call(p->opcode) || (has_dest(p) && !vorn_is_store_membase(p->opcode) && p->dreg == s))
            return;
        if (p->opcode != ins->opcode || p->sreg1 != s || p->dreg == s)
            continue;
        int32_t e = p->dreg;
        if (e < 16 || def_of(st, e) != p || is_volatile_vreg(st->cfg, e))
            return;
        ins->opcode = OP_MOVE;
        ins->sreg1 = e;
        return;
    }
}

static void cprop_block(Cprop *st, VornBasicBlock *bb)
{
    reset_block(st, bb);
    VornInst *ins = bb->code;
    while (ins) {
        if (ins->opcode == OP_NOP) {
            VornInst *next = ins->next;
            vorn_delete_ins(bb, ins);
            ins = next;
            continue;
        }
        g_assert(ins->opcode > VORN_CEE_LAST);
        propagate_sources(st, ins);
        if (is_index_widening(ins->opcode))
            reuse_index_widening(st, ins);
        check_scratch_empty(st->cfg, st->scratch);
        rewrite_ins(st->cfg, ins);
        grow_tables(st);
        if (st->scratch->code) {
            ins = splice_rewrite(st, bb, ins);
            continue;
        }
        record_definition(st, ins);
        ins = ins->next;
    }
}

void vorn_local_cprop(VornCfg *cfg)
{
    Cprop st{};
    st.cfg = cfg;
    st.capacity = st.vregs_at_entry = cfg->vreg_counter;
    st.defs = static_cast<VornInst **>(vorn_mempool_alloc0(cfg->mempool, st.capacity * sizeof(VornInst *)));
    st.def_index = static_cast<int32_t *>(vorn_mempool_alloc0(cfg->mempool, st.capacity * sizeof(int32_t)));
    st.scratch = static_cast<VornBasicBlock *>(vorn_mempool_alloc0(cfg->mempool, sizeof(VornBasicBlock)));
    cfg->cbb = st.scratch;
    for (VornBasicBlock *bb = cfg->entry_bb; bb; bb = bb->next_bb)
        cprop_block(&st, bb);
}

// --- dead-code elimination ------------------------------------------------------------------------

namespace {
struct Deadce {
    VornCfg *cfg;
    VornBitSet *used;
    VornBitSet *defined;
};
} // namespace

static VornInst *prev_real_skipping_nops(VornInst *ins)
{
    VornInst *prev = ins->prev;
    while (prev && (prev->opcode == OP_NOP || prev->opcode == OP_IL_SEQ_POINT))
        prev = prev->prev;
    return prev;
}

static bool is_vector_insert(int op) { return op >= OP_INSERT_I1 && op <= OP_INSERTX_I8_SLOW; }

static void clear_block_bits(Deadce *st, VornBasicBlock *bb)
{
    // Only registers are read here: an IL opcode is reported by the backward walk.
    for (VornInst *ins = bb->code; ins; ins = ins->next) {
        if (ins->dreg != -1) {
            vorn_bitset_clear(st->used, ins->dreg);
            vorn_bitset_clear(st->defined, ins->dreg);
        }
        for (int32_t reg : {ins->sreg1, ins->sreg2, ins->sreg3})
            if (reg != -1)
                vorn_bitset_clear(st->used, reg);
    }
}

static bool reads_or_writes(const VornInst *ins, int32_t reg)
{
    return ins->dreg == reg || ins->sreg1 == reg || ins->sreg2 == reg || ins->sreg3 == reg;
}

// How far back a move looks for its source's definition past instructions that leave both
// registers alone; a bound keeps the backward walk linear in the block.
constexpr int kReverseCopyReach = 8;

// An instruction a moved definition may pass: one without side effects, or an element-wise vector
// operation (pure arithmetic on registers, which never faults).
static bool is_passable(VornInst *ins) { return vorn_ins_no_side_effects(ins) || ins->opcode == OP_XBINOP; }

// The definition of the move's source B, found behind the move past pure instructions that
// neither read B nor touch the move's destination A: giving that definition A as its destination
// then leaves every instruction in between reading the values it read before. Only instructions
// that cannot fault are passed, so a handler never sees A's new value early. Null when none.
static VornInst *source_definition(VornInst *move, VornInst *prev)
{
    int32_t a = move->dreg, b = move->sreg1;
    VornInst *ins = prev;
    for (int steps = 0; ins && steps < kReverseCopyReach; ++steps) {
        if (ins->dreg == b && has_dest(ins))
            return ins;
        if (reads_or_writes(ins, a) || reads_or_writes(ins, b) || !is_passable(ins) ||
            (ins->flags & VORN_INST_FAULT) || ins->opcode == OP_PHI)
            return nullptr;
        ins = prev_real_skipping_nops(ins);
    }
    return nullptr;
}

// B <- FOO; A <- B becomes A <- FOO when B is read nowhere else, FOO being the move's neighbour or
// separated from it only by instructions that leave A and B alone (source_definition).
static void reverse_copy(Deadce *st, VornBasicBlock *bb, VornInst *ins, VornInst *prev)
{
    VornCfg *cfg = st->cfg;
    int32_t b = ins->sreg1;
    if (is_non_float_move(ins->opcode) && prev && prev->dreg != b) {
        // A hardware register may be written implicitly by what lies between; a volatile variable
        // lives in memory that the engine may read at any instruction.
        bool movable = is_soft_reg(ins_get_spec(ins->opcode)[0], ins->dreg) && !is_volatile_vreg(cfg, ins->dreg);
        prev = movable ? source_definition(ins, prev) : nullptr;
    }
    if (!is_non_float_move(ins->opcode) || !prev || var_of(cfg, b) || !has_dest(prev) || prev->dreg != b ||
        vorn_bitset_test(st->used, b) || vorn_is_store_membase(prev->opcode) ||
        !is_soft_reg(ins_get_spec(ins->opcode)[0], b) || is_vector_insert(prev->opcode))
        return;
    if (cfg->verbose > 2) {
        vorneg_g_print("\tReverse copyprop in BB%d on ", bb->block_number);
        vorn_print_ins(ins);
    }
    prev->dreg = ins->dreg;
    vorn_delete_ins(bb, ins);
}

static void remove_dead_definition(Deadce *st, VornBasicBlock *bb, VornInst *ins, VornInst *prev)
{
    VornCfg *cfg = st->cfg;
    char kind = ins_get_spec(ins->opcode)[0];
    if (!has_dest(ins) || !is_soft_reg(kind, ins->dreg))
        return;
    int32_t d = ins->dreg;
    VornInst *var = var_of(cfg, d);
    bool redefined_later = !bb->extended && !is_volatile_vreg(cfg, d) && vorn_bitset_test(st->defined, d);
    if (!vorn_bitset_test(st->used, d) && (!var || redefined_later) && vorn_ins_no_side_effects(ins)) {
        if (prev && prev->opcode == OP_ICOMPARE_IMM) // left behind by a removed conditional move
            vorn_nullify_ins(prev);
        vorn_delete_ins(bb, ins);
        return;
    }
    vorn_bitset_clear(st->used, d);
}

static void mark_call_arguments(Deadce *st, VornInst *ins)
{
    auto *call = reinterpret_cast<VornCallInst *>(ins);
    for (GSList *list : {call->int_reg_args, call->float_reg_args})
        for (GSList *l = list; l; l = l->next)
            vorn_bitset_set(st->used, static_cast<uint32_t>(reinterpret_cast<uintptr_t>(l->data)) & 0xffffff);
}

static void note_uses(Deadce *st, VornInst *ins)
{
    if (has_dest(ins) && !vorn_is_store_membase(ins->opcode))
        vorn_bitset_set(st->defined, ins->dreg);
    for (int32_t reg : {ins->sreg1, ins->sreg2, ins->sreg3})
        if (reg != -1)
            vorn_bitset_set(st->used, reg);
    if (vorn_is_store_membase(ins->opcode) && ins->dreg != -1)
        vorn_bitset_set(st->used, ins->dreg);
    if (vorn_op_is_call(ins->opcode))
        mark_call_arguments(st, ins);
}

// Instructions of the block that are not no-ops, and whether one of them is a vector move.
static int real_length(VornBasicBlock *bb, bool *vector_moves)
{
    int n = 0;
    for (VornInst *ins = bb->code; ins; ins = ins->next) {
        n += ins->opcode != OP_NOP;
        *vector_moves = *vector_moves || ins->opcode == OP_XMOVE;
    }
    return n;
}

static void deadce_walk(Deadce *st, VornBasicBlock *bb)
{
    clear_block_bits(st, bb);
    VornInst *prev;
    for (VornInst *ins = bb->last_ins; ins; ins = prev) {
        prev = ins->prev;
        if (ins->opcode == OP_NOP) {
            vorn_delete_ins(bb, ins);
            continue;
        }
        g_assert(ins->opcode > VORN_CEE_LAST);
        VornInst *prev_f = prev_real_skipping_nops(ins);
        reverse_copy(st, bb, ins, prev_f);
        remove_dead_definition(st, bb, ins, prev_f);
        note_uses(st, ins);
    }
}

// A dead copy that reads a move's source (the stack temporary of a vector value split into
// halves) keeps the walk from retargeting that source's definition, and the walk removes the copy
// only after passing the move: a block with vector moves that lost instructions is walked again.
static void deadce_block(Deadce *st, VornBasicBlock *bb)
{
    bool vector_moves = false;
    int before = real_length(bb, &vector_moves);
    deadce_walk(st, bb);
    if (vector_moves && real_length(bb, &vector_moves) < before)
        deadce_walk(st, bb);
}

static VornBitSet *pool_bitset(VornCfg *cfg, uint32_t bits)
{
    void *memory = vorn_mempool_alloc(cfg->mempool, vorn_bitset_alloc_size(bits, 0));
    return vorn_bitset_mem_new(memory, bits, 0);
}

void vorn_local_deadce(VornCfg *cfg)
{
    Deadce st{cfg, nullptr, nullptr};
    auto bits = static_cast<uint32_t>(cfg->vreg_counter + 1);
    st.used = pool_bitset(cfg, bits);
    st.defined = pool_bitset(cfg, bits);
    for (VornBasicBlock *bb = cfg->entry_bb; bb; bb = bb->next_bb)
        deadce_block(&st, bb);
}

// --- magic numbers of division by constants ---------------------------------------------------------

VornSignedMagic vorn_signed_magic(int32_t divisor)
{
    const uint32_t two31 = 0x80000000u;
    auto d = static_cast<uint32_t>(divisor);
    uint32_t ad = divisor < 0 ? 0u - d : d;
    uint32_t t = two31 + (d >> 31);
    uint32_t anc = t - 1 - t % ad;
    uint32_t q1 = two31 / anc, r1 = two31 - q1 * anc;
    uint32_t q2 = two31 / ad, r2 = two31 - q2 * ad;
    uint32_t delta;
    int iterations = 0;
    do {
        ++iterations;
        q1 *= 2;
        r1 *= 2;
        if (r1 >= anc) {
            q1++;
            r1 -= anc;
        }
        q2 *= 2;
        r2 *= 2;
        if (r2 >= ad) {
            q2++;
            r2 -= ad;
        }
        delta = ad - r2;
    } while (q1 < delta || (q1 == delta && r1 == 0));
    uint32_t m = q2 + 1;
    return {static_cast<int32_t>(divisor < 0 ? 0u - m : m), iterations - 1};
}

VornUnsignedMagic vorn_unsigned_magic(uint32_t d)
{
    uint32_t nc = 0xffffffffu - (0u - d) % d;
    uint32_t q1 = 0x80000000u / nc, r1 = 0x80000000u % nc;
    uint32_t q2 = 0x7fffffffu / d, r2 = 0x7fffffffu % d;
    bool add = false;
    int went_on = 0;
    for (;;) {
        if (r2 + 1 >= d - r2) {
            add = add || q2 >= 0x7fffffffu;
            q2 = 2 * q2 + 1;
            r2 = 2 * r2 + 1 - d;
        } else {
            add = add || q2 >= 0x80000000u;
            q2 = 2 * q2;
            r2 = 2 * r2 + 1;
        }
        if (q1 >= 0x80000000u)
            break;
        bool carry = r1 >= nc - r1;
        q1 = 2 * q1 + carry;
        r1 = 2 * r1 - (carry ? nc : 0);
        uint32_t limit = d - 1 - r2;
        if (!(q1 < limit || (q1 == limit && r1 == 0)))
            break;
        ++went_on;
    }
    return {q2 + 1, went_on, add};
}
