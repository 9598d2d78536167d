// Coarse liveness (local sets, the backward fixpoint, ranges, dead arguments, the init-locals
// clean-up) and the handler walk; the precise intervals are in jit-liveness-precise.cpp. Sets and
// ranges live in the unit's pool; scratch arrays are freed before returning. Walks over blocks
// use explicit stacks: block graphs come from untrusted IL and may be as deep as the body.
#include "jit/regalloc/jit-liveness.h"

#include <algorithm>
#include <climits>
#include <cstring>
#include <unordered_set>
#include <vector>

#include "eglib/glib.h"
#include "jit/ir/jit-cfg.h"
#include "jit/regalloc/jit-liveness-internal.h"
#include "jit/ir/jit-print.h"
#include "metadata/class/class-internals.h"
#include "metadata/image/mempool.h"
#include "metadata/il/method-header.h"
#include "utils/data/vorn-bitset.h"

namespace {

// Lowers first_use / raises last_use to pos (unsigned).
void liveness_update_range(VornMethodVar *v, uint32_t pos)
{
    if (pos < v->range.first_use)
        v->range.first_use = pos;
    // Not an else branch: after reset_vars the first position seen has to set both bounds.
    if (pos > v->range.last_use)
        v->range.last_use = pos;
}

// Whether bb is the block of the unit's depth-first array at its dfn.
bool liveness_in_block_array(VornCfg *cfg, const VornBasicBlock *bb)
{
    // Edges can lead to blocks outside the array, which have no sets from this pass. Comparing the
    // pointer also rejects a block whose dfn belongs to another one.
    return bb->dfn >= 0 && (uint32_t)bb->dfn < cfg->num_bblocks && cfg->bblocks_by_dfn[bb->dfn] == bb;
}

// An empty set of one bit per variable, in the unit's pool.
VornBitSet *liveness_new_set(VornCfg *cfg)
{
    // The zeroed pool memory is what makes the set start empty.
    uint32_t bytes = vorn_bitset_alloc_size(cfg->num_vars, 0);
    return vorn_bitset_mem_new(vorn_mempool_alloc0(cfg->mempool, bytes), cfg->num_vars, 0);
}

// A variable never accessed keeps first_use above last_use, and last_use 0 is what
// mark_dead_arguments looks for. Clearing interval matters on a rerun: vorn_linear_scan would
// otherwise follow stale intervals when the precise pass gives up.
void reset_vars(VornCfg *cfg)
{
    for (uint32_t i = 0; i < cfg->num_vars; i++) {
        VornMethodVar *v = &cfg->var_records[i];
        v->range.first_use = 0xffffffffu;
        v->range.last_use = 0;
        v->spill_cost = 0;
        v->interval = nullptr;
    }
}

// Loop weight of one access: 1 << 2 * depth, saturated so deep nests cannot overflow.
int32_t loop_weight(const VornBasicBlock *bb)
{
    int depth = bb->loop_depth;
    // Depths 0, 1 and 3 weigh 1, 4 and 64. Depth 15 gives 1 << 30, the last weight that fits;
    // depth 16 would need 1 << 32.
    return depth >= 16 ? INT32_MAX : (int32_t)std::min<int64_t>(int64_t(1) << (2 * depth), INT32_MAX);
}

void add_cost(VornMethodVar *v, int32_t w)
{
    // The sum is formed in 64 bits and then clamped, so a heavily used variable stays at the
    // maximum instead of turning negative.
    v->spill_cost = (int32_t)std::min<int64_t>((int64_t)v->spill_cost + w, INT32_MAX);
}

void note_read(VornCfg *cfg, VornBasicBlock *bb, uint32_t idx, uint32_t pos)
{
    VornMethodVar *v = &cfg->var_records[idx];
    liveness_update_range(v, pos);
    // Only a read with no earlier write in the same block needs the value from a predecessor, so
    // kill_set must reflect just the instructions before this one.
    if (!vorn_bitset_test(bb->kill_set, idx))
        vorn_bitset_set(bb->gen_set, idx);
    add_cost(v, loop_weight(bb));
}

void note_write(VornCfg *cfg, VornBasicBlock *bb, uint32_t idx, uint32_t pos)
{
    VornMethodVar *v = &cfg->var_records[idx];
    // Writes sit one above the reads of the same instruction. For the third instruction, reads are
    // at offset 6 and the write at 7, which lets expire_ranges reuse the register of a source that
    // ends there.
    liveness_update_range(v, pos + 1);
    vorn_bitset_set(bb->kill_set, idx);
    add_cost(v, loop_weight(bb));
}

void note_vreg_read(VornCfg *cfg, VornBasicBlock *bb, int32_t vreg, uint32_t pos)
{
    VornInst *var = vorn_jit_liveness_var_of_vreg(cfg, vreg);
    // A vreg without a variable is local to its block and takes no part in global liveness.
    if (!var)
        return;
    if (cfg->verbose > 1)
        vorneg_g_print("\tGEN: R%d(%d)\n", vreg, (int)var->inst_c0);
    note_read(cfg, bb, (uint32_t)var->inst_c0, pos);
}

// Sources are noted before the destination. For x = x + 1 this puts x in the gen set; in the other
// order the kill would hide the read.
void visit_ins(VornCfg *cfg, VornBasicBlock *bb, VornInst *ins, uint32_t pos)
{
    if (cfg->verbose > 1)
        vorn_print_ins(ins);
    if (ins->opcode == OP_NOP)
        return;
    // The variable whose address is taken hangs off inst_p0 and is not a source register, so it
    // has to be counted as read here.
    if (ins->opcode == OP_LDADDR && ins->inst_p0) {
        auto *var = static_cast<VornInst *>(ins->inst_p0);
        note_vreg_read(cfg, bb, var->dreg, pos);
    }
    const char *op_kinds = ins_get_spec(ins->opcode);
    const int32_t sregs[3] = {ins->sreg1, ins->sreg2, ins->sreg3};
    for (int i = 0; i < 3; i++) {
        if (op_kinds[1 + i] != VORN_KIND_NONE)
            note_vreg_read(cfg, bb, sregs[i], pos);
    }
    if (op_kinds[0] == VORN_KIND_NONE)
        return;
    // The dreg is the base address of the store: it is read, and the variable is not killed.
    if (vorn_is_store_membase(ins->opcode)) {
        note_vreg_read(cfg, bb, ins->dreg, pos);
        return;
    }
    VornInst *var = vorn_jit_liveness_var_of_vreg(cfg, ins->dreg);
    if (!var)
        return;
    if (cfg->verbose > 1)
        vorneg_g_print("\tKILL: R%d(%d)\n", ins->dreg, (int)var->inst_c0);
    note_write(cfg, bb, (uint32_t)var->inst_c0, pos);
}

void print_block_head(VornCfg *cfg, VornBasicBlock *bb)
{
    if (cfg->verbose < 2)
        return;
    vorneg_g_print("BLOCK BB%d (", bb->block_number);
    for (int i = 0; i < bb->out_count; i++)
        vorneg_g_print("BB%d, ", bb->out_bb[i]->block_number);
    vorneg_g_print("):\n");
}

// Gen and kill sets of every block; also flags a block too long for the position encoding.
void compute_local_sets(VornCfg *cfg)
{
    for (uint32_t b = 0; b < cfg->num_bblocks; b++) {
        VornBasicBlock *bb = cfg->bblocks_by_dfn[b];
        bb->gen_set = liveness_new_set(cfg);
        bb->kill_set = liveness_new_set(cfg);
        // A null live-in set means "not computed yet" to solve_fixpoint, so sets of an earlier run
        // must be dropped.
        bb->live_in_set = bb->live_out_set = nullptr;
        print_block_head(cfg, bb);
        // Each instruction takes two positions, an even one for reads and the next for its write.
        // Starting at 2 leaves base itself for variables live on entry.
        uint32_t base = (uint32_t)bb->dfn << VORN_BB_ID_SHIFT, offset = 2, count = 0;
        for (VornInst *ins = bb->code; ins; ins = ins->next, offset += 2, count++)
            visit_ins(cfg, bb, ins, base + offset);
        if (count >= VORN_LIVENESS_MAX_COARSE_BLOCK_INS)
            cfg->live_ranges_overflow = 1;
        if (cfg->verbose > 1) {
            vorneg_g_print("GEN  BB%d: ", bb->block_number);
            vorn_bitset_print(bb->gen_set);
            vorneg_g_print("KILL BB%d: ", bb->block_number);
            vorn_bitset_print(bb->kill_set);
        }
    }
}

// live-in := (live-out - kill) | gen, into a set of the pool (reused when the block has one).
void compute_live_in(VornCfg *cfg, VornBasicBlock *bb)
{
    if (!bb->live_in_set)
        bb->live_in_set = liveness_new_set(cfg);
    uint64_t *in = bb->live_in_set->data;
    const uint64_t *out = bb->live_out_set->data, *kill = bb->kill_set->data, *gen = bb->gen_set->data;
    // With live-out {1, 2}, kill {2} and gen {3}, the result is {1, 3}.
    for (size_t w = 0, n = bb->gen_set->size / 64; w < n; w++)
        in[w] = (out[w] & ~kill[w]) | gen[w];
}

void set_union(VornBitSet *dest, const VornBitSet *src)
{
    for (size_t w = 0, n = dest->size / 64; w < n; w++)
        dest->data[w] |= src->data[w];
}

// The flags keep a block from being stacked twice, so the stack never holds more than num_bblocks
// entries.
struct WorkStack {
    std::vector<VornBasicBlock *> blocks;
    std::vector<uint8_t> on_stack; // by dfn
};

// Recomputes bb's live-out from its successors; true when it changed.
bool update_live_out(VornCfg *cfg, VornBasicBlock *bb, std::vector<uint64_t> &old_out)
{
    // A block without a live-in set counts as changed, so its live-in gets computed and its
    // predecessors are looked at. In that case old_out is not filled, and the return below does
    // not compare it.
    bool changed = bb->live_in_set == nullptr;
    size_t words = bb->live_out_set->size / 64;
    if (!changed)
        old_out.assign(bb->live_out_set->data, bb->live_out_set->data + words);
    // Control does not leave a block ending in OP_NOT_REACHED, so its successors keep nothing
    // alive in it. Their live-in sets are still created.
    bool not_reached = bb->last_ins && bb->last_ins->opcode == OP_NOT_REACHED;
    for (int i = 0; i < bb->out_count; i++) {
        VornBasicBlock *succ = bb->out_bb[i];
        if (!liveness_in_block_array(cfg, succ))
            continue;
        if (!succ->live_in_set)
            compute_live_in(cfg, succ);
        // Successor sets are only ever added to live-out, never removed. That steady growth is
        // what guarantees that the iteration ends.
        if (!not_reached)
            set_union(bb->live_out_set, succ->live_in_set);
    }
    return changed || std::memcmp(old_out.data(), bb->live_out_set->data, words * 8) != 0;
}

void push_preds(VornCfg *cfg, VornBasicBlock *bb, WorkStack &work)
{
    for (int i = 0; i < bb->in_count; i++) {
        VornBasicBlock *pred = bb->in_bb[i];
        if (!liveness_in_block_array(cfg, pred) || !pred->gen_set || work.on_stack[pred->dfn])
            continue;
        if (cfg->verbose > 1)
            vorneg_g_print("\tADD: %d\n", pred->block_number);
        work.on_stack[pred->dfn] = 1;
        work.blocks.push_back(pred);
    }
}

// The block taken from the work stack, with its predecessors and successors.
void print_edges_of(const VornBasicBlock *bb)
{
    vorneg_g_print("P: BB%d(%d): IN: ", bb->block_number, bb->dfn);
    for (int i = 0; i < bb->in_count; i++)
        vorneg_g_print("BB%d ", bb->in_bb[i]->block_number);
    vorneg_g_print("OUT:");
    for (int i = 0; i < bb->out_count; i++)
        vorneg_g_print(" BB%d", bb->out_bb[i]->block_number);
    vorneg_g_print("\n");
}

// Solves backward liveness with a work stack: a block is taken, its live-out is rebuilt, and on a
// change its predecessors are queued again.
void solve_fixpoint(VornCfg *cfg)
{
    WorkStack work;
    work.on_stack.assign(cfg->num_bblocks, 0);
    for (uint32_t b = 0; b < cfg->num_bblocks; b++) {
        VornBasicBlock *bb = cfg->bblocks_by_dfn[b];
        // Every block needs its live-out set before the iteration starts, because update_live_out
        // may compute the live-in of a successor not yet visited.
        bb->live_out_set = liveness_new_set(cfg);
        work.blocks.push_back(bb);
        work.on_stack[bb->dfn] = 1;
    }
    if (cfg->verbose > 1)
        vorneg_g_print("\nITERATION:\n");
    std::vector<uint64_t> old_out;
    int iterations = 0;
    while (!work.blocks.empty()) {
        VornBasicBlock *bb = work.blocks.back();
        work.blocks.pop_back();
        // Cleared before the block is processed, so a block that is its own predecessor can queue
        // itself again.
        work.on_stack[bb->dfn] = 0;
        if (cfg->verbose > 1)
            print_edges_of(bb);
        // Without successors live-out stays empty. The live-in set is built when a predecessor
        // asks for it, or by the loop at the end.
        if (bb->out_count == 0)
            continue;
        iterations++;
        if (update_live_out(cfg, bb, old_out)) {
            compute_live_in(cfg, bb);
            push_preds(cfg, bb, work);
        }
        if (cfg->verbose > 1) {
            vorneg_g_print("\tLIVE IN  BB%d: ", bb->block_number);
            vorn_bitset_print(bb->live_in_set);
        }
    }
    if (cfg->verbose > 1)
        vorneg_g_print("IT: %d %d.\n", (int)cfg->num_bblocks, iterations);
    for (uint32_t b = 0; b < cfg->num_bblocks; b++) {
        if (!cfg->bblocks_by_dfn[b]->live_in_set)
            compute_live_in(cfg, cfg->bblocks_by_dfn[b]);
    }
}

// Accesses alone do not show that a value survives a block, as around a loop. A variable live into
// and out of a block it never touches gets at least base to base + VORN_BB_LIVE_OUT_OFFSET. The
// result is one range without holes.
void widen_ranges_across_blocks(VornCfg *cfg)
{
    for (uint32_t b = 0; b < cfg->num_bblocks; b++) {
        VornBasicBlock *bb = cfg->bblocks_by_dfn[b];
        uint32_t base = (uint32_t)bb->dfn << VORN_BB_ID_SHIFT;
        for (int i = vorn_bitset_find_start(bb->live_in_set); i != -1; i = vorn_bitset_find_first(bb->live_in_set, i))
            liveness_update_range(&cfg->var_records[i], base);
        for (int i = vorn_bitset_find_start(bb->live_out_set); i != -1; i = vorn_bitset_find_first(bb->live_out_set, i))
            liveness_update_range(&cfg->var_records[i], base + VORN_BB_LIVE_OUT_OFFSET);
    }
}

// Must follow the widening, as last_use 0 is taken to mean that the argument is neither accessed
// nor live anywhere.
void mark_dead_arguments(VornCfg *cfg)
{
    for (uint32_t i = 0; i < cfg->num_vars; i++) {
        VornInst *ins = cfg->var_insts[i];
        VornMethodVar *v = &cfg->var_records[i];
        if (ins->opcode != OP_ARG)
            continue;
        bool keep_this = cfg->gshared && ins == cfg->this_var;
        if (v->range.last_use == 0 && !(ins->flags & (VORN_INST_VOLATILE | VORN_INST_INDIRECT)) &&
            !cfg->disable_deadce_vars && !keep_this)
            ins->flags |= VORN_INST_IS_DEAD;
        // An argument holds its value from the method's entry, so its range starts at 0 wherever
        // the first read is.
        v->range.first_use = 0;
    }
}

void print_results(VornCfg *cfg)
{
    for (int32_t b = (int32_t)cfg->num_bblocks - 1; b >= 0; b--) {
        VornBasicBlock *bb = cfg->bblocks_by_dfn[b];
        vorneg_g_print("LIVE IN  BB%d: ", bb->block_number);
        vorn_bitset_print(bb->live_in_set);
        vorneg_g_print("LIVE OUT BB%d: ", bb->block_number);
        vorn_bitset_print(bb->live_out_set);
    }
    for (uint32_t i = 0; i < cfg->num_vars; i++)
        vorneg_g_print("V%u: [0x%x - 0x%x]\n", i, cfg->var_records[i].range.first_use,
                       cfg->var_records[i].range.last_use);
}

bool is_const_opcode(int op)
{
    return op == OP_ICONST || op == OP_I8CONST || op == OP_R4CONST || op == OP_R8CONST || op == OP_XCONST;
}

// Vregs the init block reads (sources, and the base of its stores).
std::vector<uint8_t> vregs_read_in(VornCfg *cfg, VornBasicBlock *bb)
{
    // Indexed by vreg. The bounds check in mark drops -1, which stands for no register.
    std::vector<uint8_t> read((size_t)cfg->vreg_counter + 1, 0);
    auto mark = [&](int32_t vreg) {
        if (vreg >= 0 && (size_t)vreg < read.size())
            read[(size_t)vreg] = 1;
    };
    for (VornInst *ins = bb->code; ins; ins = ins->next) {
        const char *op_kinds = ins_get_spec(ins->opcode);
        const int32_t sregs[3] = {ins->sreg1, ins->sreg2, ins->sreg3};
        for (int i = 0; i < 3; i++) {
            if (op_kinds[1 + i] != VORN_KIND_NONE)
                mark(sregs[i]);
        }
        if (op_kinds[0] != VORN_KIND_NONE && vorn_is_store_membase(ins->opcode))
            mark(ins->dreg);
    }
    return read;
}

// The read test covers the whole block whatever the order: a constant that is overwritten only
// after a read stays, and so does one whose reads come after a second write.
bool removable_init(VornCfg *cfg, VornBasicBlock *bb, VornInst *ins, const std::vector<uint8_t> &read)
{
    VornInst *var = vorn_jit_liveness_var_of_vreg(cfg, ins->dreg);
    if (!var || !is_const_opcode(ins->opcode) || read[(size_t)ins->dreg])
        return false;
    // A value that is live out is needed by a later block, and the return variable is needed after
    // the body although no live-out set need name it.
    if (vorn_bitset_test(bb->live_out_set, (uint32_t)var->inst_c0) || var == cfg->ret)
        return false;
    if (var->flags & (VORN_INST_VOLATILE | VORN_INST_INDIRECT))
        return false;
    return !(var->type == EVAL_STACK_OBJECT && cfg->disable_initlocals_opt_refs);
}

// Constant stores of the local-initialisation block that nothing reads before the next write.
void remove_dead_init_stores(VornCfg *cfg)
{
    VornBasicBlock *bb = cfg->entry_bb ? cfg->entry_bb->next_bb : nullptr;
    // Only blocks in the depth-first array have the live-out set that removable_init tests.
    if (cfg->disable_initlocals_opt || !bb || !liveness_in_block_array(cfg, bb))
        return;
    std::vector<uint8_t> read = vregs_read_in(cfg, bb);
    for (VornInst *ins = bb->code; ins; ins = ins->next) {
        if (ins_get_spec(ins->opcode)[0] == VORN_KIND_NONE || vorn_is_store_membase(ins->opcode))
            continue;
        if (!removable_init(cfg, bb, ins, read))
            continue;
        VornMethodVar *v = &cfg->var_records[vorn_jit_liveness_var_of_vreg(cfg, ins->dreg)->inst_c0];
        vorn_nullify_ins(ins);
        // Takes back the weight of 1 that note_write added for this store at loop depth 0. The
        // coarse range is not narrowed, which costs precision but not correctness.
        v->spill_cost--;
    }
}

} // namespace

VornInst *vorn_jit_liveness_var_of_vreg(VornCfg *cfg, int32_t vreg)
{
    // A negative vreg or one beyond the map yields null, so callers can pass an unused register
    // field directly.
    return vreg >= 0 && vreg < cfg->vreg_to_var_size ? cfg->vreg_to_var_map[vreg] : nullptr;
}

void vorn_bitset_print(const VornBitSet *set)
{
    vorneg_g_print("{");
    const char *sep = "";
    for (int i = vorn_bitset_find_start(set); i != -1; i = vorn_bitset_find_first(set, i)) {
        vorneg_g_print("%s%d", sep, i);
        sep = ", ";
    }
    vorneg_g_print("}\n");
}

// Runs the passes in a fixed order, as each reads what the one before left: local sets, fixpoint,
// widened ranges, then dead arguments. The done bit must be clear on entry;
// mini_analyze_liveness_step clears it for a rerun.
void vorn_analyze_liveness(VornCfg *cfg)
{
    if (cfg->comp_done & VORN_COMP_LIVENESS)
        vorn_assertion_message(__FILE__, __LINE__, "!(cfg->comp_done & VORN_COMP_LIVENESS)");
    cfg->comp_done |= VORN_COMP_LIVENESS;
    cfg->live_ranges_overflow = 0;
    // With no variables the blocks' sets are not built.
    if (cfg->num_vars == 0)
        return;
    reset_vars(cfg);
    compute_local_sets(cfg);
    solve_fixpoint(cfg);
    widen_ranges_across_blocks(cfg);
    mark_dead_arguments(cfg);
    if (cfg->verbose > 1)
        print_results(cfg);
    // Comes before the precise pass, so that removed stores no longer appear in the instructions
    // it walks.
    remove_dead_init_stores(cfg);
    if (cfg->compile_aot)
        vorn_jit_liveness_compute_intervals(cfg);
}
