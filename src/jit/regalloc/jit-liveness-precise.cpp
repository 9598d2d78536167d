// Precise live intervals of ahead-of-time units and the interval operations. Blocks are walked
// from the last to the first and instructions backwards, so a new range usually extends the
// first range of its interval. In a block, the entry is offset 1 and the n-th instruction sits at
// offset 3 + n; a variable live out reaches offset 1 of the next block in the array.
#include "jit/regalloc/jit-liveness.h"

#include <algorithm>
#include <cstdlib>
#include <vector>

#include "eglib/genv.h"
#include "eglib/glib.h"
#include "jit/ir/jit-cfg.h"
#include "jit/regalloc/jit-liveness-internal.h"
#include "jit/ir/jit-print.h"
#include "metadata/image/mempool.h"
#include "metadata/types/method-desc.h"
#include "utils/data/vorn-bitset.h"

namespace {

// "DISABLED" in the environment turns the pass off; read once per process.
bool disabled_by_environment()
{
    // Initialising a function-local static is thread-safe in C++, so units compiled in parallel
    // agree on the answer.
    static const bool disabled = vorneg_g_hasenv("DISABLED");
    return disabled;
}

// On false the intervals stay null, as reset_vars left them, and vorn_linear_scan falls back to
// the coarse ranges.
bool within_limits(VornCfg *cfg)
{
    if (disabled_by_environment() || cfg->num_bblocks > VORN_LIVENESS_MAX_PRECISE_BLOCKS || cfg->live_ranges_overflow)
        return false;
    for (uint32_t b = 0; b < cfg->num_bblocks; b++) {
        uint32_t count = 0;
        for (VornInst *ins = cfg->bblocks_by_dfn[b]->code; ins; ins = ins->next) {
            // The count is raised before the test, so a block with exactly the limit is already
            // refused.
            if (++count >= VORN_LIVENESS_MAX_PRECISE_BLOCK_INS)
                return false;
        }
    }
    return true;
}

// These opcodes have no effect beyond their destination, so dropping one whose result is unread
// loses nothing else.
bool is_dead_removable_const(int op)
{
    return op == OP_ICONST || op == OP_I8CONST || op == OP_R8CONST || op == OP_XCONST;
}

// State of the backward walk. last_use, indexed by variable, holds the end of the range being
// built, or 0 while the variable is not live. Zero is free for that meaning because a block's
// entry already sits at offset 1.
struct BlockWalk {
    VornCfg *cfg;
    std::vector<int32_t> &last_use;
};

VornLiveInterval *interval_of(VornCfg *cfg, VornInst *var) { return cfg->var_records[var->inst_c0].interval; }

// A definition nobody reads: removed when it is a plain constant, else a one-position range
// (stretched over the sequence points right after it). Returns true when removed.
bool handle_dead_def(BlockWalk &w, VornInst *ins, VornInst *var, int32_t pos)
{
    VornCfg *cfg = w.cfg;
    // The return variable is read after the body ends, and volatile or indirect variables can be
    // read in ways the walk does not see, so their definitions stay.
    if (!cfg->disable_deadce_vars && var != cfg->ret && !(var->flags & (VORN_INST_VOLATILE | VORN_INST_INDIRECT)) &&
        is_dead_removable_const(ins->opcode)) {
        if (cfg->verbose > 1)
            vorneg_g_print("\tdead def of R%d, eliminated\n", ins->dreg);
        vorn_nullify_ins(ins);
        return true;
    }
    // The instruction still writes its destination, so the register has to be reserved at that
    // point. A definition at 0x45 followed by two sequence points gets [0x45, 0x48].
    int32_t to = pos + 1;
    for (VornInst *n = ins->next; n && n->opcode == OP_IL_SEQ_POINT; n = n->next)
        to++;
    if (cfg->verbose > 1)
        vorneg_g_print("\tdead def of R%d, add range to R%d: [%x, %x]\n", ins->dreg, ins->dreg, pos, to);
    vorn_linterval_add_range(cfg, interval_of(cfg, var), pos, to);
    return false;
}

// Returns true when the instruction was removed (its sources are then not reads).
bool handle_dest(BlockWalk &w, VornInst *ins, int32_t pos)
{
    VornCfg *cfg = w.cfg;
    if (ins_get_spec(ins->opcode)[0] == VORN_KIND_NONE)
        return false;
    VornInst *var = vorn_jit_liveness_var_of_vreg(cfg, ins->dreg);
    if (!var)
        return false;
    int32_t &last = w.last_use[(size_t)var->inst_c0];
    // The dreg of such a store is the base address, so it counts as a read and opens a range
    // instead of closing one.
    if (vorn_is_store_membase(ins->opcode)) {
        if (last == 0) {
            last = pos;
            if (cfg->verbose > 1)
                vorneg_g_print("\tlast use of R%d set to %x\n", ins->dreg, pos);
        }
        return false;
    }
    // Walking backwards, the definition is where the range begins. Resetting last to 0 lets an
    // earlier use start a separate range, which is how holes arise.
    if (last > 0) {
        if (cfg->verbose > 1)
            vorneg_g_print("\tadd range to R%d: [%x, %x)\n", ins->dreg, pos, last);
        vorn_linterval_add_range(cfg, interval_of(cfg, var), pos, last);
        last = 0;
        return false;
    }
    return handle_dead_def(w, ins, var, pos);
}

void handle_sources(BlockWalk &w, VornInst *ins, int32_t pos)
{
    const char *op_kinds = ins_get_spec(ins->opcode);
    const int32_t sregs[3] = {ins->sreg1, ins->sreg2, ins->sreg3};
    for (int i = 0; i < 3; i++) {
        VornInst *var = op_kinds[1 + i] != VORN_KIND_NONE ? vorn_jit_liveness_var_of_vreg(w.cfg, sregs[i]) : nullptr;
        // A nonzero entry means a later use was already seen, and the range must reach that one.
        if (!var || w.last_use[(size_t)var->inst_c0] != 0)
            continue;
        w.last_use[(size_t)var->inst_c0] = pos;
        if (w.cfg->verbose > 1)
            vorneg_g_print("\tlast use of R%d set to %x\n", sregs[i], pos);
    }
}

void process_block(BlockWalk &w, uint32_t b)
{
    VornCfg *cfg = w.cfg;
    VornBasicBlock *bb = cfg->bblocks_by_dfn[b];
    int32_t base = bb->dfn << VORN_BB_ID_SHIFT, entry = base + 1;
    // Ending at the next block's entry position makes the ranges of adjacent blocks touch, so
    // vorn_linterval_add_range can join them into one.
    int32_t exit = b + 1 < cfg->num_bblocks ? (cfg->bblocks_by_dfn[b + 1]->dfn << VORN_BB_ID_SHIFT) + 1
                                            : base + (int32_t)VORN_BB_LIVE_OUT_OFFSET;
    if (cfg->verbose > 1)
        vorneg_g_print("LIVENESS BLOCK BB%d:\n", bb->block_number);
    std::fill(w.last_use.begin(), w.last_use.end(), 0);
    for (int i = vorn_bitset_find_start(bb->live_out_set); i != -1; i = vorn_bitset_find_first(bb->live_out_set, i)) {
        w.last_use[(size_t)i] = exit;
        if (cfg->verbose > 1)
            vorneg_g_print("Var R%d live at exit, set last_use to %x\n", cfg->var_insts[i]->dreg, exit);
    }
    // The return variable counts as live at the end of every block, so its last store is not taken
    // for a dead definition.
    if (cfg->ret)
        w.last_use[(size_t)cfg->ret->inst_c0] = exit;
    int32_t count = 0;
    for (VornInst *ins = bb->code; ins; ins = ins->next)
        count++;
    // Position of the last instruction: with 5 instructions the walk starts at base + 7 and
    // reaches base + 3 at the first. Skipped instructions still use up their position.
    int32_t pos = base + 3 + count - 1;
    for (VornInst *ins = bb->last_ins; ins; ins = ins->prev, pos--) {
        if (cfg->verbose > 1) {
            vorneg_g_print("\t%x: ", pos);
            vorn_print_ins(ins);
        }
        if (ins->opcode == OP_NOP || ins->opcode == OP_IL_SEQ_POINT)
            continue;
        // The destination goes first. For x = x + 1 at p, it closes the range starting at p, and
        // the source then opens an earlier one ending at p; the other order would lose the second
        // range.
        if (!handle_dest(w, ins, pos))
            handle_sources(w, ins, pos);
    }
    // Whatever is still open was not defined in this block, so it is live from the entry on.
    for (uint32_t i = 0; i < cfg->num_vars; i++) {
        if (w.last_use[i] == 0)
            continue;
        if (cfg->verbose > 1)
            vorneg_g_print("Var R%d live at enter, add range to R%d: [%x, %x)\n", cfg->var_insts[i]->dreg,
                           cfg->var_insts[i]->dreg, entry, w.last_use[i]);
        vorn_linterval_add_range(cfg, cfg->var_records[i].interval, entry, w.last_use[i]);
    }
}

} // namespace

// Needs the live-out sets of the coarse pass. The zeroed records allocated here are empty
// intervals.
void vorn_jit_liveness_compute_intervals(VornCfg *cfg)
{
    if (!within_limits(cfg))
        return;
    if (cfg->verbose > 1) {
        char *name = vorn_method_get_full_name(cfg->method);
        vorneg_g_print("LIVENESS 2 %s\n", name);
        vorneg_g_free(name);
    }
    for (uint32_t i = 0; i < cfg->num_vars; i++)
        cfg->var_records[i].interval =
            static_cast<VornLiveInterval *>(vorn_mempool_alloc0(cfg->mempool, sizeof(VornLiveInterval)));
    std::vector<int32_t> last_use(cfg->num_vars, 0);
    BlockWalk w{cfg, last_use};
    for (int32_t b = (int32_t)cfg->num_bblocks - 1; b >= 0; b--)
        process_block(w, (uint32_t)b);
    for (uint32_t i = 0; i < cfg->num_vars; i++) {
        // An argument holds its value before the first block begins. The range [0, 1] joins one
        // that starts at the entry of block 0, and gives even an unread argument an interval.
        if (cfg->var_insts[i]->opcode == OP_ARG)
            vorn_linterval_add_range(cfg, cfg->var_records[i].interval, 0, 1);
    }
}

// Keeps the ranges sorted by start and interval->last on the final node. Touching ranges are
// joined where possible: adding [0x33, 0x41] in front of [0x41, 0x50] yields [0x33, 0x50].
void vorn_linterval_add_range(VornCfg *cfg, VornLiveInterval *interval, int32_t from, int32_t to)
{
    if (to < from)
        vorn_assertion_message(__FILE__, __LINE__, "to >= from");
    VornLiveRange *first = interval->first;
    if (first && first->from > from && first->from == to) {
        first->from = from;
        return;
    }
    VornLiveRange *prev = nullptr, *next = first;
    while (next && next->from <= from) {
        prev = next;
        next = next->next;
    }
    if (prev && prev->to == from) {
        prev->to = to;
    } else if (next && next->from == to) {
        next->from = from;
    } else {
        auto *r = static_cast<VornLiveRange *>(vorn_mempool_alloc(cfg->mempool, sizeof(VornLiveRange)));
        *r = {from, to, next};
        if (prev)
            prev->next = r;
        else
            interval->first = r;
        // The other branches only change bounds of existing nodes, so last moves only when a node
        // is appended.
        if (!next)
            interval->last = r;
    }
}

// The end counts as covered: [0x10, 0x14] covers 0x14 but not 0x15. A variable ending at pos
// therefore stays active and blocks its register for one starting there.
bool vorn_linterval_covers(const VornLiveInterval *interval, int32_t pos)
{
    for (const VornLiveRange *r = interval->first; r; r = r->next) {
        if (r->from > pos)
            return false;
        if (pos <= r->to)
            return true;
    }
    return false;
}

// Returns the first position the intervals share, or -1. Ends are exclusive here, unlike in
// vorn_linterval_covers: [0x10, 0x20] and [0x18, 0x30] meet at 0x18, while [0x10, 0x14] and [0x14,
// 0x20] do not meet.
int32_t vorn_linterval_get_intersect_pos(const VornLiveInterval *a, const VornLiveInterval *b)
{
    for (const VornLiveRange *r = a->first; r; r = r->next) {
        for (const VornLiveRange *s = b->first; s; s = s->next) {
            if (s->to > r->from && s->from < r->to)
                return std::max(r->from, s->from);
        }
    }
    return -1;
}
