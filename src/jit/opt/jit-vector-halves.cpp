// The halves pass (jit-vector-halves.h). Three walks over the code: the first collects the
// Vector256 vregs and the addresses of their variables, the second refuses every vreg with a use
// the rewrite does not know, the third rewrites. A split vreg v gets two xmm vregs, lower(v) and
// upper(v); every access of v becomes the same access of the halves, in the same place, so the
// halves hold what the 32-byte variable's two 16-byte halves would hold at every point. A move
// between a split vreg and one kept in memory copies through the kept one's variable.
#include "jit/opt/jit-vector-halves.h"

#include <unordered_map>
#include <unordered_set>

#include "jit/front/jit-import-emit.h"
#include "jit/front/jit-simd-families.h"
#include "jit/ir/jit-cfg.h"
#include "jit/ir/jit-ir.h"
#include "jit/ir/jit-print.h"
#include "metadata/class/class-internals.h"
#include "metadata/il/method-header.h"
#include "metadata/class/class-services.h"

namespace {

constexpr int kUpperOffset = 16;

struct HalfRegs {
    int32_t lower, upper;
};

struct HalvesState {
    VornCfg *cfg;
    std::unordered_map<int32_t, VornClass *> pairs;      // Vector256 vreg -> its class
    std::unordered_map<int32_t, VornInst *> addresses;   // address vreg -> the ldaddr of a Vector256 variable
    std::unordered_set<int32_t> kept;                    // Vector256 vregs that stay in memory
    std::unordered_map<int32_t, HalfRegs> halves;
};

// A Vector256 class whose halves are SIMD values.
bool is_pair(HalvesState &st, VornClass *klass)
{
    return vorn_jit_simd_is_vector_pair_class(klass) && vorn_jit_simd_half_class(st.cfg, klass);
}

VornInst *var_of_ldaddr(VornInst *ldaddr) { return static_cast<VornInst *>(ldaddr->inst_p0); }

VornInst *var_of_vreg(VornCfg *cfg, int32_t vreg)
{
    return vreg >= 0 && vreg < cfg->vreg_to_var_size ? cfg->vreg_to_var_map[vreg] : nullptr;
}

bool is_volatile(VornInst *ins) { return (ins->flags & VORN_INST_VOLATILE) != 0; }

// --- walk 1: the Vector256 vregs ------------------------------------------------------------------

void note_pair(HalvesState &st, int32_t vreg, VornClass *klass)
{
    if (vreg >= 0)
        st.pairs.emplace(vreg, klass);
}

void collect(HalvesState &st, VornInst *ins)
{
    switch (ins->opcode) {
    case OP_VMOVE:
        if (is_pair(st, ins->klass)) {
            note_pair(st, ins->dreg, ins->klass);
            note_pair(st, ins->sreg1, ins->klass);
        }
        break;
    case OP_VZERO: case OP_LOADV_MEMBASE:
        if (is_pair(st, ins->klass))
            note_pair(st, ins->dreg, ins->klass);
        break;
    case OP_STOREV_MEMBASE:
        if (is_pair(st, ins->klass))
            note_pair(st, ins->sreg1, ins->klass);
        break;
    case OP_LDADDR: {
        VornInst *var = var_of_ldaddr(ins);
        if (is_pair(st, var->klass)) {
            note_pair(st, var->dreg, var->klass);
            st.addresses.emplace(ins->dreg, ins);
        }
        break;
    }
    default:
        break;
    }
}

// --- walk 2: uses the rewrite knows -----------------------------------------------------------------

bool is_half_offset(int64_t offset) { return offset == 0 || offset == kUpperOffset; }

// An address of a Vector256 variable may only be defined by its ldaddr and serve as the base of
// a 16-byte access of one half.
bool address_use_known(VornInst *ins, int slot)
{
    switch (ins->opcode) {
    case OP_LDADDR: return slot == VORN_INST_DEST;
    case OP_LOADX_MEMBASE: return slot == VORN_INST_SRC1 && ins->dreg != ins->sreg1 && is_half_offset(ins->inst_offset);
    case OP_STOREX_MEMBASE: return slot == VORN_INST_DEST && ins->sreg1 != ins->dreg && is_half_offset(ins->inst_offset);
    default: return false;
    }
}

bool pair_use_known(VornInst *ins, int slot)
{
    switch (ins->opcode) {
    case OP_VMOVE: return slot == VORN_INST_DEST || slot == VORN_INST_SRC1;
    case OP_VZERO: return slot == VORN_INST_DEST;
    case OP_LOADV_MEMBASE: return slot == VORN_INST_DEST && !is_volatile(ins);
    case OP_STOREV_MEMBASE: return slot == VORN_INST_SRC1 && !is_volatile(ins);
    default: return false;
    }
}

int32_t operand(VornInst *ins, int slot)
{
    switch (slot) {
    case VORN_INST_DEST: return ins->dreg;
    case VORN_INST_SRC1: return ins->sreg1;
    case VORN_INST_SRC2: return ins->sreg2;
    default: return ins->sreg3;
    }
}

void check_uses(HalvesState &st, VornInst *ins)
{
    const char *spec = ins_get_spec(ins->opcode);
    for (int slot = VORN_INST_DEST; slot <= VORN_INST_SRC3; ++slot) {
        int32_t reg = operand(ins, slot);
        if (spec[slot] == VORN_KIND_NONE || reg < 0)
            continue;
        auto address = st.addresses.find(reg);
        if (address != st.addresses.end() && !(address->second == ins ? slot == VORN_INST_DEST : address_use_known(ins, slot)))
            st.kept.insert(var_of_ldaddr(address->second)->dreg);
        if (st.pairs.count(reg) && !pair_use_known(ins, slot))
            st.kept.insert(reg);
    }
}

// Arguments, the return value and variables the runtime reads stay in memory.
void keep_unsplittable_variables(HalvesState &st)
{
    VornCfg *cfg = st.cfg;
    for (const auto &pair : st.pairs) {
        VornInst *var = var_of_vreg(cfg, pair.first);
        if (var && (var->opcode != OP_LOCAL || is_volatile(var) || var == cfg->ret))
            st.kept.insert(pair.first);
    }
}

// --- walk 3: the rewrite ----------------------------------------------------------------------------

bool split(const HalvesState &st, int32_t vreg) { return st.pairs.count(vreg) && !st.kept.count(vreg); }

HalfRegs halves_of(HalvesState &st, int32_t vreg)
{
    auto it = st.halves.find(vreg);
    if (it != st.halves.end())
        return it->second;
    HalfRegs h = {alloc_dreg(st.cfg, EVAL_STACK_VALUETYPE), alloc_dreg(st.cfg, EVAL_STACK_VALUETYPE)};
    st.halves.emplace(vreg, h);
    return h;
}

int32_t half_reg(HalvesState &st, int32_t vreg, int64_t offset)
{
    HalfRegs h = halves_of(st, vreg);
    return offset == 0 ? h.lower : h.upper;
}

VornClass *half_class(HalvesState &st, int32_t vreg) { return vorn_jit_simd_half_class(st.cfg, st.pairs.at(vreg)); }

// Makes ins the instruction op with the given operands (a 16-byte value of class half).
void become(VornInst *ins, int op, int32_t dreg, int32_t sreg1, int64_t offset, VornClass *half)
{
    ins->opcode = op;
    ins->dreg = dreg;
    ins->sreg1 = sreg1;
    ins->sreg2 = ins->sreg3 = -1;
    ins->inst_offset = offset;
    ins->klass = half;
    ins->type = EVAL_STACK_VALUETYPE;
}

VornInst *add_after(VornCfg *cfg, VornBasicBlock *bb, VornInst *pos, int op, int32_t dreg, int32_t sreg1, int64_t offset,
                    VornClass *half)
{
    VornInst *ins = vorn_inst_new(cfg, op);
    become(ins, op, dreg, sreg1, offset, half);
    ins->cil_code = pos->cil_code;
    vorn_bblock_insert_after_ins(bb, pos, ins);
    return ins;
}

// The address of the variable behind a Vector256 vreg kept in memory, placed before pos.
VornInst *kept_address(HalvesState &st, VornBasicBlock *bb, VornInst *pos, int32_t vreg)
{
    VornCfg *cfg = st.cfg;
    VornInst *var = var_of_vreg(cfg, vreg);
    if (!var)
        var = vorn_compile_create_var_for_vreg(cfg, m_class_get_byval_arg(st.pairs.at(vreg)), OP_LOCAL, vreg);
    VornInst *addr = vorn_inst_new(cfg, OP_LDADDR);
    addr->inst_p0 = var;
    var->flags |= VORN_INST_INDIRECT;
    addr->type = EVAL_STACK_MANAGED_PTR;
    addr->klass = var->klass;
    addr->dreg = alloc_dreg(cfg, EVAL_STACK_MANAGED_PTR);
    addr->cil_code = pos->cil_code;
    cfg->address_taken = 1;
    vorn_bblock_insert_before_ins(bb, pos, addr);
    return addr;
}

void rewrite_vmove(HalvesState &st, VornBasicBlock *bb, VornInst *ins)
{
    int32_t d = ins->dreg, s = ins->sreg1;
    bool split_d = split(st, d), split_s = split(st, s);
    if (!split_d && !split_s)
        return;
    VornClass *half = half_class(st, split_d ? d : s);
    if (split_d && split_s) {
        become(ins, OP_XMOVE, half_reg(st, d, 0), half_reg(st, s, 0), 0, half);
        add_after(st.cfg, bb, ins, OP_XMOVE, half_reg(st, d, kUpperOffset), half_reg(st, s, kUpperOffset), 0, half);
    } else if (split_d) {
        VornInst *addr = kept_address(st, bb, ins, s);
        become(ins, OP_LOADX_MEMBASE, half_reg(st, d, 0), addr->dreg, 0, half);
        add_after(st.cfg, bb, ins, OP_LOADX_MEMBASE, half_reg(st, d, kUpperOffset), addr->dreg, kUpperOffset, half);
    } else {
        VornInst *addr = kept_address(st, bb, ins, d);
        become(ins, OP_STOREX_MEMBASE, addr->dreg, half_reg(st, s, 0), 0, half);
        add_after(st.cfg, bb, ins, OP_STOREX_MEMBASE, addr->dreg, half_reg(st, s, kUpperOffset), kUpperOffset, half);
    }
}

void rewrite_memory(HalvesState &st, VornBasicBlock *bb, VornInst *ins)
{
    bool load = ins->opcode == OP_LOADV_MEMBASE;
    int32_t vreg = load ? ins->dreg : ins->sreg1;
    if (!split(st, vreg))
        return;
    VornClass *half = half_class(st, vreg);
    int64_t offset = ins->inst_offset;
    uint8_t fault = ins->flags & VORN_INST_FAULT;
    if (load) {
        int32_t base = ins->sreg1;
        become(ins, OP_LOADX_MEMBASE, half_reg(st, vreg, 0), base, offset, half);
        add_after(st.cfg, bb, ins, OP_LOADX_MEMBASE, half_reg(st, vreg, kUpperOffset), base, offset + kUpperOffset, half)->flags |= fault;
    } else {
        int32_t base = ins->dreg;
        become(ins, OP_STOREX_MEMBASE, base, half_reg(st, vreg, 0), offset, half);
        add_after(st.cfg, bb, ins, OP_STOREX_MEMBASE, base, half_reg(st, vreg, kUpperOffset), offset + kUpperOffset, half)->flags |= fault;
    }
}

// A half access through a split variable's address becomes a move from or to that half.
void rewrite_half_access(HalvesState &st, VornInst *ins, int32_t address)
{
    auto it = st.addresses.find(address);
    if (it == st.addresses.end())
        return;
    int32_t vreg = var_of_ldaddr(it->second)->dreg;
    if (!split(st, vreg))
        return;
    VornClass *half = half_class(st, vreg);
    int32_t reg = half_reg(st, vreg, ins->inst_offset);
    if (ins->opcode == OP_LOADX_MEMBASE)
        become(ins, OP_XMOVE, ins->dreg, reg, 0, half);
    else
        become(ins, OP_XMOVE, reg, ins->sreg1, 0, half);
}

void rewrite(HalvesState &st, VornBasicBlock *bb, VornInst *ins)
{
    switch (ins->opcode) {
    case OP_VMOVE:
        rewrite_vmove(st, bb, ins);
        break;
    case OP_VZERO:
        if (split(st, ins->dreg)) {
            VornClass *half = half_class(st, ins->dreg);
            int32_t d = ins->dreg;
            become(ins, OP_XZERO, half_reg(st, d, 0), -1, 0, half);
            add_after(st.cfg, bb, ins, OP_XZERO, half_reg(st, d, kUpperOffset), -1, 0, half);
        }
        break;
    case OP_LOADV_MEMBASE: case OP_STOREV_MEMBASE:
        rewrite_memory(st, bb, ins);
        break;
    case OP_LDADDR:
        if (st.addresses.count(ins->dreg) && split(st, var_of_ldaddr(ins)->dreg))
            vorn_nullify_ins(ins);
        break;
    case OP_LOADX_MEMBASE:
        rewrite_half_access(st, ins, ins->sreg1);
        break;
    case OP_STOREX_MEMBASE:
        rewrite_half_access(st, ins, ins->dreg);
        break;
    default:
        break;
    }
}

bool pass_applies(VornCfg *cfg)
{
    bool clauses = cfg->method_header && cfg->method_header->num_clauses;
    return !clauses && !cfg->gen_sdb_seq_points && !cfg->gsharedvt;
}

}  // namespace

void vorn_split_vector_halves(VornCfg *cfg)
{
    if (!pass_applies(cfg))
        return;
    HalvesState st{cfg, {}, {}, {}, {}};
    for (VornBasicBlock *bb = cfg->entry_bb; bb; bb = bb->next_bb)
        for (VornInst *ins = bb->code; ins; ins = ins->next)
            collect(st, ins);
    if (st.pairs.empty())
        return;
    keep_unsplittable_variables(st);
    for (VornBasicBlock *bb = cfg->entry_bb; bb; bb = bb->next_bb)
        for (VornInst *ins = bb->code; ins; ins = ins->next)
            check_uses(st, ins);
    for (VornBasicBlock *bb = cfg->entry_bb; bb; bb = bb->next_bb)
        for (VornInst *ins = bb->code; ins; ins = ins->next)
            rewrite(st, bb, ins);
}
