// SSA construction (phi placement, the renaming walk over the dominator tree) and removal
// (jit-ssa.h). The renaming walk keeps one current version per variable and an undo history of
// the versions each block replaced, restored when the walk leaves the block, so the walk needs
// an explicit stack of frames and no native recursion however deep the dominator tree is.
#include "jit/opt/jit-ssa.h"

#include <vector>

#include "eglib/glib.h"
#include "engine/generic-sharing/generic-sharing.h"
#include "jit/ir/jit-cfg.h"
#include "jit/ir/jit-ir.h"
#include "jit/opt/jit-dominators.h"
#include "jit/regalloc/jit-liveness.h"
#include "metadata/class/class-internals.h"
#include "metadata/class/class-services.h"
#include "metadata/image/mempool.h"
#include "metadata/types/metadata-types.h"
#include "utils/data/vorn-bitset.h"

namespace {

VornMethodVar &var_record(VornCfg *cfg, uint32_t index) { return cfg->var_records[index]; }

// Volatile and indirect variables stay out of SSA form: they get no phis and no versions, and
// vorn_ssa_tracked_var hides them from the passes that work on versions.
bool excluded(const VornInst *var) { return var->flags & (VORN_INST_VOLATILE | VORN_INST_INDIRECT); }

VornInst *var_of(VornCfg *cfg, int32_t vreg)
{
    return vreg >= 0 && vreg < cfg->vreg_to_var_size ? cfg->vreg_to_var_map[vreg] : nullptr;
}

bool has_dest(const VornInst *ins) { return ins_get_spec(ins->opcode)[0] != VORN_KIND_NONE; }

int32_t *sreg_slot(VornInst *ins, int i) { return i == 0 ? &ins->sreg1 : i == 1 ? &ins->sreg2 : &ins->sreg3; }

// Picks the phi opcode by the variable's stack type. move_for_phi has to know each opcode returned
// here, as it asserts on any other.
int phi_opcode(VornCfg *cfg, VornInst *var)
{
    switch (var->type) {
    case EVAL_STACK_FLOAT64:
    case EVAL_STACK_FLOAT32: // a float register: an integer phi would move it as an integer
        return OP_FPHI;
    case EVAL_STACK_VALUETYPE:
        return mini_class_is_simd(cfg->opt, var->klass) ? OP_XPHI : OP_VPHI;
    default:
        return OP_PHI;
    }
}

int move_for_phi(VornCfg *cfg, const VornInst *phi)
{
    switch (phi->opcode) {
    case OP_PHI:
        return OP_MOVE;
    case OP_FPHI:
        // Both float sizes share OP_FPHI, so the type stored on the phi decides whether the value
        // is moved as a 32-bit float.
        return phi->type == EVAL_STACK_FLOAT32 && cfg->float32_kept ? OP_RMOVE : OP_FMOVE;
    case OP_VPHI:
        return OP_VMOVE;
    case OP_XPHI:
        return OP_XMOVE;
    default:
        g_assert_not_reached();
    }
}

// The phi starts out writing the base register, so the renaming walk treats it like any other
// definition. inst_c0 keeps the variable's index, which fill_successor_phis needs after dreg has
// been renamed.
void insert_phi(VornCfg *cfg, VornBasicBlock *bb, VornInst *var)
{
    VornInst *phi = vorn_inst_new(cfg, phi_opcode(cfg, var));
    phi->inst_c0 = var->inst_c0;
    phi->dreg = var->dreg;
    phi->type = var->type;
    phi->klass = var->inst_vtype && var->inst_vtype->byref ? vorn_defaults.int_class : var->klass;
    // Element 0 holds the count and element i + 1 belongs to in_bb[i], so a block with three
    // predecessors needs four integers. The value -1 marks an argument not filled in yet.
    auto *args = static_cast<int32_t *>(vorn_mempool_alloc(cfg->mempool, sizeof(int32_t) * (bb->in_count + 1)));
    args[0] = bb->in_count;
    for (int32_t i = 1; i <= bb->in_count; ++i)
        args[i] = -1;
    phi->inst_phi_args = args;
    // Phis go to the front of the block. fill_successor_phis and vorn_ssa_drop_phi_arg stop at the
    // first instruction that is not a phi and would miss one placed further down.
    if (bb->code)
        vorn_bblock_insert_before_ins(bb, bb->code, phi);
    else
        add_ins(bb, phi);
}

// Per variable, the dfns of the blocks that define it (arguments: the entry block too).
std::vector<VornBitSet *> definition_blocks(VornCfg *cfg)
{
    std::vector<VornBitSet *> defs(cfg->num_vars);
    for (uint32_t i = 0; i < cfg->num_vars; ++i) {
        defs[i] = vorn_bitset_new(cfg->num_bblocks, 0);
        if (cfg->var_insts[i]->opcode == OP_ARG)
            vorn_bitset_set(defs[i], 0);
    }
    for (uint32_t d = 0; d < cfg->num_bblocks; ++d) {
        for (VornInst *ins = cfg->bblocks_by_dfn[d]->code; ins; ins = ins->next) {
            if (ins->opcode == OP_NOP || vorn_is_store_membase(ins->opcode) || !has_dest(ins))
                continue;
            if (VornInst *var = var_of(cfg, ins->dreg))
                vorn_bitset_set(defs[var->inst_c0], d);
        }
    }
    return defs;
}

void place_phis(VornCfg *cfg, uint32_t index, VornBitSet *defs)
{
    VornInst *var = cfg->var_insts[index];
    // With a single defining block no two definitions can meet, so no phi is needed. An argument
    // that is also assigned in block 3 has the set {0, 3} and does qualify.
    if (excluded(var) || vorn_bitset_count(defs) < 2)
        return;
    VornBitSet *frontier = vorn_compile_iterated_dfrontier(cfg, defs);
    if (cfg->verbose >= 4 && vorn_bitset_count(frontier))
        vorneg_g_print("\tR%d needs PHI functions in ", var->dreg);
    for (int d = vorn_bitset_find_first(frontier, -1); d >= 0; d = vorn_bitset_find_first(frontier, d)) {
        VornBasicBlock *bb = cfg->bblocks_by_dfn[d];
        if (cfg->verbose >= 4)
            vorneg_g_print("BB%d ", bb->block_number);
        // A block where the variable is not live on entry gets no phi, since nothing would read
        // it. Without a live-in set that cannot be told, and the phi is inserted.
        if (bb == cfg->exit_bb || (bb->live_in_set && !vorn_bitset_test(bb->live_in_set, index)))
            continue;
        insert_phi(cfg, bb, var);
    }
    if (cfg->verbose >= 4 && vorn_bitset_count(frontier))
        vorneg_g_print("\n");
}

// --- renaming ----------------------------------------------------------------------------------

struct HistoryEntry {
    VornInst *previous;
    uint32_t index;
};

// One block on the current path of the dominator tree. Entries of the history from history_start
// onwards were made by this block or by blocks below it.
struct RenameFrame {
    VornBasicBlock *bb;
    GSList *next_child; // the child to visit after the current one
    size_t history_start;
};

// State of one renaming walk. Only variables with an index below max_vars are renamed; the
// versions created on the way get variables of their own and are not versioned again.
struct Renamer {
    VornCfg *cfg;
    uint32_t max_vars;
    std::vector<VornInst *> current; // per variable: its current version (null: none yet)
    std::vector<bool> base_used;
    // The register that now stands for an untracked one that was defined again, or 0 while it
    // keeps its own number.
    std::vector<int32_t> lvreg_replacement;
    std::vector<bool> lvreg_defined;
    std::vector<HistoryEntry> history;

    bool lvreg_known(int32_t vreg) const { return vreg >= 0 && (size_t)vreg < lvreg_defined.size(); }
};

// Redirects one operand to the version current at this point and records the use. If no version
// exists yet, the operand keeps the base register and the use is booked on the base variable.
void read_reg(Renamer &r, VornBasicBlock *bb, VornInst *ins, int32_t *reg)
{
    VornCfg *cfg = r.cfg;
    VornInst *var = var_of(cfg, *reg);
    if (!var) {
        if (r.lvreg_known(*reg) && r.lvreg_replacement[*reg])
            *reg = r.lvreg_replacement[*reg];
        return;
    }
    if (excluded(var) || (uint32_t)var->inst_c0 >= r.max_vars)
        return;
    VornInst *version = r.current[var->inst_c0];
    if (version)
        *reg = version->dreg;
    vorn_ssa_add_use(cfg, version ? (uint32_t)version->inst_c0 : (uint32_t)var->inst_c0, bb, ins);
}

// Makes the instruction define a new version. The first definition the walk meets keeps the base
// register and later ones get a fresh local, so a local R40 written twice may end up as R40 and
// R57. base_used is not undone on leaving a block, so a sibling block cannot define the base
// register a second time.
void write_var(Renamer &r, VornBasicBlock *bb, VornInst *ins, VornInst *var)
{
    VornCfg *cfg = r.cfg;
    uint32_t idx = (uint32_t)var->inst_c0;
    g_assertf(idx < r.max_vars, "%s", "idx < max_vars");
    if (var->opcode == OP_ARG && !r.base_used[idx])
        r.base_used[idx] = true; // the incoming value keeps the base variable
    // Saved before current changes, so that undo_block can bring back the version that was valid
    // above this block.
    r.history.push_back({r.current[idx], idx});
    VornInst *version = var;
    if (r.base_used[idx]) {
        version = vorn_compile_create_var(cfg, var->inst_vtype, OP_LOCAL);
        g_assert(version);
        version->flags = var->flags;
        version->klass = var->klass;
        // Links the version to the variable it came from; vorn_ssa_remove resets the link.
        var_record(cfg, (uint32_t)version->inst_c0).reg = (int32_t)idx;
        if (cfg->verbose >= 4)
            vorneg_g_print("  R%d -> R%d\n", var->dreg, version->dreg);
        ins->dreg = version->dreg;
    } else {
        r.base_used[idx] = true;
    }
    r.current[idx] = version;
    VornMethodVar &rec = var_record(cfg, (uint32_t)version->inst_c0);
    rec.def = ins;
    rec.def_bb = bb;
}

// Gives a register that is no variable a fresh number from its second definition on, and read_reg
// redirects later reads to it. The replacement is not part of the history, so a register redefined
// in one block must not be expected to have its earlier value in a sibling block.
void write_local_vreg(Renamer &r, VornInst *ins)
{
    int32_t vreg = ins->dreg;
    if (!r.lvreg_known(vreg))
        return;
    if (vreg >= 16 && r.lvreg_defined[vreg]) {
        // A register known to hold a reference must be replaced by one allocated as a reference
        // too, or that knowledge would be lost with the new number.
        bool is_ref = vreg < r.cfg->ref_vregs_size && r.cfg->ref_vregs && r.cfg->ref_vregs[vreg];
        int32_t fresh = is_ref ? vorn_alloc_ireg_ref(r.cfg) : vorn_alloc_preg(r.cfg);
        r.lvreg_replacement[vreg] = fresh;
        ins->dreg = fresh;
    } else {
        r.lvreg_defined[vreg] = true;
    }
}

// Sources are renamed before the destination, so that x = x + 1 reads the old version and defines
// the new one.
void rename_instruction(Renamer &r, VornBasicBlock *bb, VornInst *ins)
{
    const char *spec = ins_get_spec(ins->opcode);
    for (int i = 0; i < VORN_MAX_SRC_REGS; ++i)
        if (spec[1 + i] != VORN_KIND_NONE)
            read_reg(r, bb, ins, sreg_slot(ins, i));
    bool store = vorn_is_store_membase(ins->opcode);
    // A store defines no register. Its dreg is an address, so it is renamed as a read.
    if (store) {
        read_reg(r, bb, ins, &ins->dreg);
        return;
    }
    if (spec[0] == VORN_KIND_NONE)
        return;
    VornInst *var = var_of(r.cfg, ins->dreg);
    if (var && !excluded(var))
        write_var(r, bb, ins, var);
    else if (!var)
        write_local_vreg(r, ins);
}

// The arguments this block hands to the phis of its successors.
void fill_successor_phis(Renamer &r, VornBasicBlock *bb)
{
    VornCfg *cfg = r.cfg;
    for (int32_t s = 0; s < bb->out_count; ++s) {
        VornBasicBlock *succ = bb->out_bb[s];
        int32_t j = 0;
        while (j < succ->in_count && succ->in_bb[j] != bb)
            ++j;
        g_assert(j < succ->in_count);
        for (VornInst *phi = succ->code; phi && vorn_is_phi(phi->opcode); phi = phi->next) {
            uint32_t idx = (uint32_t)phi->inst_c0;
            // On a path without any definition the base variable itself is passed, so that the
            // argument does not stay -1.
            VornInst *version = r.current[idx] ? r.current[idx] : cfg->var_insts[idx];
            phi->inst_phi_args[j + 1] = version->dreg;
            // The use is entered under the successor, because that is the block the phi sits in.
            vorn_ssa_add_use(cfg, (uint32_t)version->inst_c0, succ, phi);
            if (cfg->verbose >= 4)
                vorneg_g_print("\tAdd PHI R%d <- R%d to BB%d\n", phi->dreg, version->dreg, succ->block_number);
        }
    }
}

void rename_block(Renamer &r, VornBasicBlock *bb)
{
    if (r.cfg->verbose >= 4)
        vorneg_g_print("\nRENAME VARS BLOCK %d:\n", bb->block_number);
    for (VornInst *ins = bb->code; ins; ins = ins->next)
        if (ins->opcode != OP_NOP)
            rename_instruction(r, bb, ins);
    fill_successor_phis(r, bb);
}

void undo_block(Renamer &r, size_t history_start)
{
    // Taken back newest first, so a variable written twice in the block ends at the version it had
    // before the first write.
    while (r.history.size() > history_start) {
        HistoryEntry e = r.history.back();
        r.history.pop_back();
        r.current[e.index] = e.previous;
    }
}

// --- removal -----------------------------------------------------------------------------------

void resolve_phi(VornCfg *cfg, VornBasicBlock *bb, VornInst *phi)
{
    int32_t *args = phi->inst_phi_args;
    g_assertf(args[0] == bb->in_count, "%s", "ins->inst_phi_args [0] == bb->in_count");
    int move = move_for_phi(cfg, phi);
    bool all_same = bb->in_count > 1;
    for (int32_t i = 2; all_same && i <= bb->in_count; ++i)
        all_same = args[i] == args[1];
    // All predecessors pass the same register, so the phi itself can become one move and the
    // predecessors need no code.
    if (all_same) {
        if (move == OP_VMOVE)
            g_assertf(phi->klass, "%s", "ins->klass");
        phi->opcode = (uint16_t)move;
        phi->sreg1 = args[1];
        return;
    }
    for (int32_t i = 0; i < bb->in_count; ++i) {
        VornBasicBlock *pred = bb->in_bb[i];
        if (cfg->verbose >= 4)
            vorneg_g_print("\tADD R%d <- R%d in BB%d\n", phi->dreg, args[i + 1], pred->block_number);
        // No move is needed if the predecessor already holds the value in the phi's register, and
        // none is possible for an argument that was not filled in.
        if (args[i + 1] == phi->dreg || args[i + 1] == -1)
            continue;
        VornInst *mv = vorn_inst_new(cfg, move);
        mv->dreg = phi->dreg;
        mv->sreg1 = args[i + 1];
        mv->type = phi->type;
        if (move == OP_VMOVE) {
            g_assertf(phi->klass, "%s", "ins->klass");
            mv->klass = phi->klass;
        }
        vorn_add_ins_to_end(pred, mv);
    }
    vorn_nullify_ins(phi);
}

// Resolves the phis for which keep returns false. The whole block is walked, because a phi turned
// into a move no longer ends the run of phis at the front, and others may follow it.
template <typename Keep>
void resolve_phis(VornCfg *cfg, Keep keep)
{
    for (uint32_t d = 0; d < cfg->num_bblocks; ++d) {
        VornBasicBlock *bb = cfg->bblocks_by_dfn[d];
        if (cfg->verbose >= 4)
            vorneg_g_print("\nREMOVE SSA %d:\n", bb->block_number);
        for (VornInst *ins = bb->code; ins; ins = ins->next)
            if (vorn_is_phi(ins->opcode) && !keep(ins))
                resolve_phi(cfg, bb, ins);
    }
}

// Removes the last edge until none is left, which ends because unlinking lowers the count.
void unlink_edges(VornCfg *cfg, VornBasicBlock *bb)
{
    while (bb->in_count)
        vorn_unlink_bblock(cfg, bb->in_bb[bb->in_count - 1], bb);
    while (bb->out_count)
        vorn_unlink_bblock(cfg, bb, bb->out_bb[bb->out_count - 1]);
}

// Blocks propagation never reached leave the chain and the graph.
void unlink_unreachable(VornCfg *cfg)
{
    if (cfg->verbose >= 2)
        vorneg_g_print("\nUNLINK UNUSED BBLOCKS:\n");
    // The position moves on only when the next block is reachable, so several unreachable blocks
    // in a row are all taken out.
    for (VornBasicBlock *bb = cfg->entry_bb; bb && bb->next_bb;) {
        if (!(bb->next_bb->flags & BB_REACHABLE))
            bb->next_bb = bb->next_bb->next_bb;
        else
            bb = bb->next_bb;
    }
    // Begins at 1 because the entry block, at position 0, stays in the graph.
    for (uint32_t d = 1; d < cfg->num_bblocks; ++d) {
        VornBasicBlock *bb = cfg->bblocks_by_dfn[d];
        if (bb->flags & BB_REACHABLE)
            continue;
        unlink_edges(cfg, bb);
        if (cfg->verbose >= 2)
            vorneg_g_print("\tUnlinked BB%d\n", bb->block_number);
    }
}

} // namespace

bool vorn_is_phi(int opcode)
{
    return opcode == OP_PHI || opcode == OP_FPHI || opcode == OP_VPHI || opcode == OP_XPHI;
}

// Returns null for a register that belongs to no variable as well as for an excluded variable.
// Callers that must tell the two apart look into vreg_to_var_map themselves.
VornInst *vorn_ssa_tracked_var(VornCfg *cfg, int32_t vreg)
{
    VornInst *var = var_of(cfg, vreg);
    return var && !excluded(var) ? var : nullptr;
}

// Prepends without looking for duplicates, so an instruction has as many entries as it has
// operands reading the variable. The entry is allocated from the unit's memory pool.
void vorn_ssa_add_use(VornCfg *cfg, uint32_t var_index, VornBasicBlock *bb, VornInst *ins)
{
    auto *use = static_cast<VornSsaUse *>(vorn_mempool_alloc(cfg->mempool, sizeof(VornSsaUse)));
    VornMethodVar &rec = var_record(cfg, var_index);
    *use = {bb, ins, static_cast<VornSsaUse *>(rec.uses)};
    rec.uses = use;
}

// pred_index counts from 0 as in in_bb. With arguments {3, a, b, c} and pred_index 1, c moves down
// and the result is {2, a, c}. Call it together with the removal of the edge, since resolve_phi
// asserts that the count equals in_count.
void vorn_ssa_drop_phi_arg(VornBasicBlock *bb, int32_t pred_index)
{
    for (VornInst *phi = bb->code; phi && vorn_is_phi(phi->opcode); phi = phi->next) {
        int32_t *args = phi->inst_phi_args;
        for (int32_t i = pred_index + 1; i < args[0]; ++i)
            args[i] = args[i + 1];
        args[0]--;
    }
}

// The order of steps matters: place_phis needs the live-in sets and the dominance frontiers, and
// the renaming walk needs the phis in place to fill in their arguments.
void vorn_ssa_compute(VornCfg *cfg)
{
    g_assert(!(cfg->comp_done & VORN_COMP_SSA));
    g_assert(!cfg->disable_ssa);
    if (cfg->verbose >= 4)
        vorneg_g_print("\nCOMPUTE SSA %d (R%d-)\n\n", cfg->num_vars, cfg->vreg_counter);
    if (!(cfg->comp_done & VORN_COMP_LIVENESS))
        vorn_analyze_liveness(cfg);
    vorn_compile_dominator_info(cfg, VORN_COMP_DOM | VORN_COMP_IDOM | VORN_COMP_DFRONTIER);
    // Taken before renaming, which creates further variables for the versions, so that only the
    // original ones are renamed.
    uint32_t num_vars = cfg->num_vars;
    std::vector<VornBitSet *> defs = definition_blocks(cfg);
    for (uint32_t i = 0; i < num_vars; ++i)
        place_phis(cfg, i, defs[i]);
    for (VornBitSet *set : defs)
        vorn_bitset_free(set);
    vorn_ssa_rename_vars(cfg, num_vars, cfg->entry_bb);
    if (cfg->verbose >= 4)
        vorneg_g_print("\nEND COMPUTE SSA.\n\n");
    cfg->comp_done |= VORN_COMP_SSA;
}

// Walks the dominator tree from root in preorder. A block is renamed when its frame is pushed, and
// its versions are undone after its last child is finished, so a child sees exactly the
// definitions that dominate it.
void vorn_ssa_rename_vars(VornCfg *cfg, uint32_t max_vars, VornBasicBlock *root)
{
    Renamer r{cfg, max_vars, std::vector<VornInst *>(max_vars), std::vector<bool>(max_vars),
              std::vector<int32_t>((size_t)cfg->vreg_counter + 1), std::vector<bool>((size_t)cfg->vreg_counter + 1), {}};
    r.history.reserve(10240);
    std::vector<RenameFrame> frames;
    frames.reserve(16);
    rename_block(r, root);
    frames.push_back({root, root->dominated, 0});
    while (!frames.empty()) {
        RenameFrame &top = frames.back();
        if (top.next_child) {
            auto *child = static_cast<VornBasicBlock *>(top.next_child->data);
            // Advanced before the push, because pushing onto frames may move its storage and leave
            // top dangling. The loop fetches the reference again on its next round.
            top.next_child = top.next_child->next;
            // Noted before the child is renamed, so that the child's own writes are undone along
            // with its frame.
            size_t start = r.history.size();
            rename_block(r, child);
            frames.push_back({child, child->dominated, start});
            continue;
        }
        undo_block(r, top.history_start);
        frames.pop_back();
    }
    // The walk has recorded definitions and uses as it went, so the first pass after it does not
    // have to call vorn_ssa_create_def_use.
    cfg->comp_done |= VORN_COMP_SSA_DEF_USE;
}

// Phis are resolved before unreachable blocks are unlinked. Cutting the edges first would lower
// in_count without shortening the phi arguments, and the check in resolve_phi would fail.
void vorn_ssa_remove(VornCfg *cfg)
{
    g_assert(cfg->comp_done & VORN_COMP_SSA);
    resolve_phis(cfg, [](VornInst *) { return false; });
    if (cfg->verbose >= 4)
        for (VornBasicBlock *bb = cfg->entry_bb; bb; bb = bb->next_bb)
            vorn_print_bb(bb, "AFTER REMOVE SSA:");
    for (uint32_t i = 0; i < cfg->num_vars; ++i)
        cfg->var_records[i].reg = -1;
    if (cfg->comp_done & VORN_COMP_REACHABILITY)
        unlink_unreachable(cfg);
    // Liveness is dropped as well, because the new moves in the predecessors change where
    // registers are live.
    cfg->comp_done &= ~(VORN_COMP_LIVENESS | VORN_COMP_SSA);
}

// Resolves only the value-type phis whose class is a gsharedvt variable type. The other phis stay,
// so the unit still counts as being in SSA form and vorn_ssa_remove has to deal with the rest
// later.
void vorn_ssa_remove_gsharedvt(VornCfg *cfg)
{
    g_assert(cfg->comp_done & VORN_COMP_SSA);
    resolve_phis(cfg, [cfg](VornInst *phi) {
        return phi->opcode != OP_VPHI || !phi->klass ||
               !mini_is_gsharedvt_variable_type(m_class_get_byval_arg(phi->klass));
    });
}
