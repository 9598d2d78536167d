// Finding global vregs (see jit-global-vregs.h). One pool table per run records, per vreg, the
// single block that used it (block number + 1) or -1 once a second block did; hard registers
// (integer and float kinds below 16) are never made variables.
#include "jit/regalloc/jit-global-vregs.h"

#include <cstdint>

#include "eglib/glib.h"
#include "engine/generic-sharing/generic-sharing.h"
#include "jit/front/jit-rgctx-fetch.h"
#include "jit/ir/jit-cfg.h"
#include "jit/ir/jit-print.h"
#include "metadata/class/class-internals.h"
#include "metadata/class/class-services.h"
#include "metadata/image/mempool.h"
#include "metadata/types/metadata-types.h"

namespace {

constexpr int32_t kHardRegLimit = 16;
// Cannot clash with a recorded block, since those are stored as block number + 1, nor with 0,
// which means not seen yet.
constexpr int32_t kSeveralBlocks = -1;

VornInst *var_of(VornCfg *cfg, int32_t vreg)
{
    return vreg >= 0 && vreg < cfg->vreg_to_var_size ? cfg->vreg_to_var_map[vreg] : nullptr;
}

// A missing table, or a vreg beyond its end, counts as not a reference. There is no lower bound
// check, so vreg must not be negative.
bool is_ref_vreg(VornCfg *cfg, int32_t vreg)
{
    return cfg->ref_vregs && vreg < cfg->ref_vregs_size && cfg->ref_vregs[vreg];
}

// Picks the type of a new variable from the operand kind. Integer vregs marked in ref_vregs become
// object, so the variable is still typed as a reference; vector kinds take the class of ins, the
// use that revealed the second block.
VornType *type_for_kind(VornCfg *cfg, VornInst *ins, char kind, int32_t vreg)
{
    switch (kind) {
    case VORN_KIND_IREG:
        return m_class_get_byval_arg(is_ref_vreg(cfg, vreg) ? vorn_defaults.object_class : vorn_defaults.int_class);
    case 'l': return m_class_get_byval_arg(vorn_defaults.int64_class);
    case VORN_KIND_FREG: return m_class_get_byval_arg(vorn_defaults.double_class);
    case VORN_KIND_VREG: case VORN_KIND_XREG: return m_class_get_byval_arg(ins->klass);
    default: g_assert_not_reached();
    }
}

// Moves seen[vreg] from 0 to one block to kSeveralBlocks. For example, vreg 40 used in block 2
// stores 3; further uses there change nothing; a use in block 5 gives 6, which differs, so the
// vreg gets a variable if it has none and the entry becomes -1.
void note_use(VornCfg *cfg, int32_t *seen, VornBasicBlock *bb, VornInst *ins, char kind, int32_t vreg)
{
    g_assert(vreg != -1);
    // The + 1 keeps block 0 distinct from the zeroed table's unseen state.
    int32_t here = bb->block_number + 1;
    if (seen[vreg] == 0) {
        seen[vreg] = here;
        return;
    }
    if (seen[vreg] == kSeveralBlocks || seen[vreg] == here)
        return;
    // Returns without marking, so the entry of a hard register keeps its first block.
    if ((kind == VORN_KIND_IREG || kind == VORN_KIND_FREG) && vreg < kHardRegLimit)
        return;
    if (!var_of(cfg, vreg)) {
        if (cfg->verbose > 2)
            vorneg_g_print("VREG R%d used in BB%d and BB%d made global.\n", vreg, seen[vreg], bb->block_number);
        vorn_compile_create_var_for_vreg(cfg, type_for_kind(cfg, ins, kind, vreg), OP_LOCAL, vreg);
    }
    seen[vreg] = kSeveralBlocks;
}

void scan_block(VornCfg *cfg, int32_t *seen, VornBasicBlock *bb)
{
    cfg->cbb = bb;
    if (cfg->verbose > 2)
        vorneg_g_print("\nHANDLE-GLOBAL-VREGS BLOCK %d:\n", bb->block_number);
    for (VornInst *ins = bb->code; ins; ins = ins->next) {
        if (cfg->verbose > 2)
            vorn_print_ins(ins);
        g_assert(ins->opcode >= VORN_CEE_LAST);
        const char *op_kinds = ins_get_spec(ins->opcode);
        // In the order of the spec's kind characters. The dreg counts like the sources, so a
        // definition in one block and a use in another make a vreg global.
        const int32_t regs[4] = {ins->dreg, ins->sreg1, ins->sreg2, ins->sreg3};
        for (int i = 0; i < 4; ++i)
            if (op_kinds[i] != VORN_KIND_NONE)
                note_use(cfg, seen, bb, ins, op_kinds[i], regs[i]);
    }
}

bool register_candidate_type(const VornInst *var)
{
    switch (var->type) {
    case EVAL_STACK_INT32: case EVAL_STACK_INT64: case EVAL_STACK_NATIVE_INT: case EVAL_STACK_FLOAT64:
    case EVAL_STACK_MANAGED_PTR: case EVAL_STACK_OBJECT: case EVAL_STACK_VALUETYPE:
        return true;
    default:
        return false;
    }
}

// A variable used in one block only that may live in a register: it becomes a plain vreg.
bool becomes_vreg(VornCfg *cfg, const int32_t *seen, const VornInst *var)
{
    if (!register_candidate_type(var) || var->opcode == OP_ARG || var == cfg->ret)
        return false;
    if (var->flags & (VORN_INST_VOLATILE | VORN_INST_INDIRECT))
        return false;
    // The range test must come before the read of seen. An entry still 0 passes, so a variable no
    // instruction mentions is dropped as well.
    if (var->dreg < 0 || var->dreg >= cfg->vreg_counter || seen[var->dreg] == kSeveralBlocks)
        return false;
    if (var->inst_vtype && var->inst_vtype->type == VORN_TYPE_R4)
        return false;
    // The spilling pass reads the gsharedvt info and locals-area variables wherever a variable-size
    // local's address is taken, in any block: they keep their variables.
    if (var == cfg->gsharedvt_info_var || var == cfg->gsharedvt_locals_var)
        return false;
    return !cfg->disable_vreg_to_lvreg && var != cfg->lmf_var;
}

void convert_local_vars(VornCfg *cfg, const int32_t *seen)
{
    for (uint32_t i = 0; i < cfg->num_vars; ++i) {
        VornInst *var = cfg->var_insts[i];
        if (!becomes_vreg(cfg, seen, var))
            continue;
        if (cfg->verbose > 2)
            vorneg_g_print("CONVERTED R%d(%d) TO VREG.\n", var->dreg, static_cast<int>(var->inst_c0));
        var->flags |= VORN_INST_IS_DEAD;
        // From here var_of finds no variable for this vreg; the dead flag makes compact_vars drop
        // the var_insts entry.
        cfg->vreg_to_var_map[var->dreg] = nullptr;
    }
}

// Closes the gaps left by dead variables, in place and in order; pos never passes i, so no unread
// entry is overwritten. With locals_start 3, five variables and 1 and 3 dead, 0, 2 and 4 move to
// 0, 1 and 2, locals_start becomes 2 and num_vars 3.
void compact_vars(VornCfg *cfg)
{
    uint32_t pos = 0;
    uint32_t locals_start = cfg->locals_start;
    bool locals_moved = false;
    for (uint32_t i = 0; i < cfg->num_vars; ++i) {
        VornInst *var = cfg->var_insts[i];
        if (var->flags & VORN_INST_IS_DEAD)
            continue;
        // The first surviving local fixes the new boundary, even when the variable at the old one
        // died.
        if (i >= cfg->locals_start && !locals_moved) {
            locals_start = pos;
            locals_moved = true;
        }
        cfg->var_insts[pos] = var;
        cfg->var_records[pos] = cfg->var_records[i];
        // The index is also held in inst_c0 and in the record's idx, and both must follow the
        // move.
        var->inst_c0 = pos;
        cfg->var_records[pos].idx = pos;
        ++pos;
    }
    cfg->num_vars = pos;
    // If no local survived, locals_start still has its old value, which may lie past the shortened
    // array.
    cfg->locals_start = locals_start > pos ? pos : locals_start;
}

} // namespace

// Conversion needs the finished table, as any later block may still turn a vreg global. Variables
// made during the scan are marked kSeveralBlocks, so conversion does not undo them.
void vorn_handle_global_vregs(VornCfg *cfg)
{
    uint32_t count = static_cast<uint32_t>(cfg->vreg_counter) + 1;
    auto *seen = static_cast<int32_t *>(vorn_mempool_alloc0(cfg->mempool, count * sizeof(int32_t)));
    for (VornBasicBlock *bb = cfg->entry_bb; bb; bb = bb->next_bb)
        scan_block(cfg, seen, bb);
    convert_local_vars(cfg, seen);
    compact_vars(cfg);
}

// Fills a map per vreg: 0 for ordinary variables, -1 for variables below locals_start, and info
// index + 1 for locals.
void vorn_allocate_gsharedvt_vars(VornCfg *cfg)
{
    cfg->gsharedvt_vreg_to_idx =
        static_cast<int32_t *>(vorn_mempool_alloc0(cfg->mempool, sizeof(int32_t) * (size_t)cfg->vreg_counter));
    for (uint32_t i = 0; i < cfg->num_vars; i++) {
        VornInst *ins = cfg->var_insts[i];
        if (!mini_is_gsharedvt_variable_type(ins->inst_vtype))
            continue;
        if (i < cfg->locals_start) {
            cfg->gsharedvt_vreg_to_idx[ins->dreg] = -1;
            ins->opcode = OP_GSHAREDVT_ARG_REGOFFSET;
            continue;
        }
        g_assertf(cfg->gsharedvt_info, "%s", "info");
        uint32_t idx = mini_gshared_info_append(cfg, cfg->gsharedvt_info, VORN_RGCTX_INFO_LOCAL_OFFSET, ins->inst_vtype);
        // Index 0 is stored as 1 to stay apart from the 0 of ordinary vregs; inst_imm holds the
        // index without the shift.
        cfg->gsharedvt_vreg_to_idx[ins->dreg] = (int32_t)idx + 1;
        ins->opcode = OP_GSHAREDVT_LOCAL;
        ins->inst_imm = idx;
    }
}

