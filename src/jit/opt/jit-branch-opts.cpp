// Branch optimisation: repeated sweeps over the blocks outside exception clauses remove empty
// blocks, thread branches to branches, fold branches whose outcome constant folding decided,
// merge straight-line blocks and move throw blocks to the end of the layout. Each sweep is linear;
// the sweep budget (1000, or twice the block count for larger methods) bounds pathological
// graphs, which are then left as the last sweep made them.
#include "jit/opt/jit-branch-opts.h"

#include "eglib/glib.h"
#include "jit/ir/jit-cfg.h"
#include "jit/codegen/jit-codegen.h"
#include "jit/ir/jit-print.h"
#include "utils/threads/vorn-threads-coop.h"

namespace {

constexpr int32_t SAFEPOINT_INTERVAL = 1000;
// A block reached from a jump table of more targets stays: removing it walks the whole table and
// the switch block's successors, so each of a larger switch's targets would cost its size.
constexpr int32_t JUMP_TABLE_RETARGET_LIMIT = 256;

struct Sweeper {
    VornCfg *cfg;
    uint32_t visited;
    uint32_t sweeps;
    bool changed;
};

bool in_try(const VornBasicBlock *bb)
{
    return bb->region != -1 && (bb->region & 0xf0) == VORN_EH_REGION_TRY;
}

bool is_switch_table(const VornInst *ins)
{
    return ins->opcode == OP_SWITCH || ins->opcode == OP_JUMP_TABLE ||
           ((ins->opcode == OP_AOTCONST || ins->opcode == OP_GOT_ENTRY) && ins->inst_c1 == VORN_PATCH_INFO_SWITCH);
}

// Every branch target, handler call and jump-table entry of pred naming from names to instead.
void retarget(VornBasicBlock *pred, VornBasicBlock *from, VornBasicBlock *to)
{
    for (VornInst *ins = pred->code; ins; ins = ins->next) {
        if (vorn_is_cond_branch(ins->opcode)) {
            if (ins->inst_true_bb == from)
                ins->inst_true_bb = to;
            if (ins->inst_false_bb == from)
                ins->inst_false_bb = to;
        } else if (ins->opcode == OP_BR || ins->opcode == OP_CALL_HANDLER) {
            if (ins->inst_target_bb == from)
                ins->inst_target_bb = to;
        } else if (is_switch_table(ins) && ins->inst_p0) {
            auto *table = static_cast<VornSwitchTable *>(ins->inst_p0);
            for (int32_t i = 0; i < table->table_size; ++i)
                if (table->table[i] == from)
                    table->table[i] = to;
        }
    }
}

void append_br(VornCfg *cfg, VornBasicBlock *bb, VornBasicBlock *target)
{
    VornInst *br = vorn_inst_new(cfg, OP_BR);
    br->inst_target_bb = target;
    br->cil_code = bb->cil_code;
    add_ins(bb, br);
}

bool ends_in_switch(const VornBasicBlock *bb)
{
    VornInst *last = vorn_bb_last_inst(bb->last_ins);
    return last && (last->opcode == OP_SWITCH || last->opcode == OP_BR_REG);
}

// The block bb jumps to without doing anything, or null when it does something.
VornBasicBlock *useless_target(VornBasicBlock *bb)
{
    if (bb->not_useless)
        return nullptr;
    for (VornInst *ins = bb->code; ins; ins = ins->next) {
        if (ins->opcode == OP_NOP || ins->opcode == OP_IL_SEQ_POINT)
            continue;
        if (ins->opcode == OP_BR)
            return ins->inst_target_bb;
        bb->not_useless = 1;
        return nullptr;
    }
    return bb->out_count == 1 && bb->out_bb[0] == bb->next_bb ? bb->next_bb : nullptr;
}

bool falls_through(const VornBasicBlock *prev)
{
    VornInst *last = vorn_bb_last_inst(prev->last_ins);
    return prev->next_bb && prev->next_bb->region == prev->region && !(last && vorn_is_branch(last->opcode));
}

bool reached_from_large_switch(const VornBasicBlock *bb)
{
    for (int32_t i = 0; i < bb->in_count; ++i)
        if (bb->in_bb[i]->uses_jump_table && bb->in_bb[i]->out_count > JUMP_TABLE_RETARGET_LIMIT)
            return true;
    return false;
}

bool remove_block_if_useless(VornCfg *cfg, VornBasicBlock *bb, VornBasicBlock *prev)
{
    VornBasicBlock *target = useless_target(bb);
    if (!target || target == bb || ends_in_switch(prev) || in_try(prev) || reached_from_large_switch(bb))
        return false;
    if (prev == cfg->entry_bb && target != bb->next_bb)
        return false;
    if (cfg->verbose > 1)
        vorneg_g_print("remove_block_if_useless, removed BB%d\n", bb->block_number);
    for (int32_t i = 0; i < bb->in_count; ++i)
        retarget(bb->in_bb[i], bb, target);
    vorn_move_predecessors(cfg, bb, target);
    vorn_unlink_bblock(cfg, bb, target);
    if (prev != cfg->entry_bb && falls_through(prev) && vorn_bblocks_linked(prev, target))
        append_br(cfg, prev, target);
    prev->next_bb = bb->next_bb;
    bb->code = bb->last_ins = nullptr;
    bb->next_bb = nullptr;
    return true;
}

// Drops bb's layout successor when nothing reaches it.
bool nullify_unreachable_next(VornCfg *cfg, VornBasicBlock *bb)
{
    VornBasicBlock *n = bb->next_bb;
    if (!n || n->in_count || n == cfg->exit_bb || n->region != bb->region)
        return false;
    if (cfg->verbose > 2)
        vorneg_g_print("nullify block triggered %d\n", n->block_number);
    bb->next_bb = n->next_bb;
    while (n->out_count)
        vorn_unlink_bblock(cfg, n, n->out_bb[0]);
    n->code = n->last_ins = nullptr;
    n->next_bb = nullptr;
    return true;
}

// The target of t's first real instruction when it is a br, else null.
VornBasicBlock *br_target_of_first(VornBasicBlock *t)
{
    VornInst *first = vorn_bb_first_inst(t->code, VORN_FIRST_FILTER_IL_SEQ_POINT);
    return first && first->opcode == OP_BR ? first->inst_target_bb : nullptr;
}

void make_br(VornInst *branch, VornBasicBlock *target)
{
    branch->opcode = OP_BR;
    branch->inst_target_bb = target;
}

// One successor: a conditional branch becomes br; a br to the layout successor goes, and the
// successor merges in when bb is its only predecessor. True when the walk should continue.
bool one_successor(Sweeper &s, VornBasicBlock *bb)
{
    VornCfg *cfg = s.cfg;
    VornBasicBlock *succ = bb->out_bb[0];
    VornInst *last = bb->last_ins;
    if (last && vorn_is_cond_branch(last->opcode)) {
        if (cfg->verbose > 2)
            vorneg_g_print("cond branch removal triggered in %d %d\n", bb->block_number, succ->block_number);
        make_br(last, last->inst_true_bb);
        s.changed = true;
    }
    if (succ->region != bb->region || bb->next_bb != succ)
        return false;
    if (last && last->opcode == OP_BR && !succ->out_of_line) {
        if (cfg->verbose > 2)
            vorneg_g_print("br removal triggered %d -> %d\n", bb->block_number, succ->block_number);
        vorn_nullify_ins(last);
        s.changed = true;
    }
    if (succ->in_count == 1 && !bb->extended && succ != cfg->exit_bb) {
        if (cfg->verbose > 2)
            vorneg_g_print("block merge triggered %d -> %d\n", bb->block_number, succ->block_number);
        vorn_merge_basic_blocks(cfg, bb, succ);
        s.changed = true;
        return true;
    }
    return false;
}

bool thread_br(Sweeper &s, VornBasicBlock *bb)
{
    VornInst *last = bb->last_ins;
    if (bb->out_count != 1 || !last || last->opcode != OP_BR)
        return false;
    VornBasicBlock *t = last->inst_target_bb;
    if (t->region != bb->region)
        return false;
    VornBasicBlock *u = br_target_of_first(t);
    if (!u || u == t || u->region != bb->region)
        return false;
    if (s.cfg->verbose > 2)
        vorneg_g_print("branch to branch triggered %d -> %d -> %d\n", bb->block_number, t->block_number, u->block_number);
    vorn_unlink_bblock(s.cfg, bb, t);
    vorn_link_bblock(s.cfg, bb, u);
    last->inst_target_bb = u;
    s.changed = true;
    return true;
}

bool fold_decided(Sweeper &s, VornBasicBlock *bb, VornInst *branch)
{
    bool taken = branch->flags & VORN_INST_CFOLD_TAKEN, not_taken = branch->flags & VORN_INST_CFOLD_NOT_TAKEN;
    if (!taken && !not_taken)
        return false;
    VornBasicBlock *target = taken ? branch->inst_true_bb : branch->inst_false_bb;
    VornBasicBlock *other = taken ? branch->inst_false_bb : branch->inst_true_bb;
    make_br(branch, target);
    branch->flags &= static_cast<uint8_t>(~(VORN_INST_CFOLD_TAKEN | VORN_INST_CFOLD_NOT_TAKEN));
    if (!bb->extended && other && other != target)
        vorn_unlink_bblock(s.cfg, bb, other);
    s.changed = true;
    return true;
}

// A conditional branch to a block that only branches on: it goes straight to the final target.
bool thread_cbranch(Sweeper &s, VornBasicBlock *bb, VornInst *branch, bool true_arm)
{
    VornBasicBlock *t = true_arm ? branch->inst_true_bb : branch->inst_false_bb;
    if (!t || t->region != bb->region)
        return false;
    VornBasicBlock *u = br_target_of_first(t);
    if (!u || u == t || u->region != bb->region)
        return false;
    if (s.cfg->verbose > 2)
        vorneg_g_print(true_arm ? "cbranch1 to branch triggered %d -> (%d) %d (0x%02x)\n"
                                : "cbranch2 to branch triggered %d -> (%d) %d (0x%02x)\n",
                       bb->block_number, t->block_number, u->block_number, OP_BR);
    vorn_unlink_bblock(s.cfg, bb, branch->inst_true_bb);
    vorn_unlink_bblock(s.cfg, bb, branch->inst_false_bb);
    (true_arm ? branch->inst_true_bb : branch->inst_false_bb) = u;
    vorn_link_bblock(s.cfg, bb, branch->inst_true_bb);
    vorn_link_bblock(s.cfg, bb, branch->inst_false_bb);
    s.changed = true;
    return true;
}

bool merge_false_target(Sweeper &s, VornBasicBlock *bb, VornInst *branch)
{
    VornCfg *cfg = s.cfg;
    VornBasicBlock *f = branch->inst_false_bb;
    if (!f || f->region != bb->region || f->in_count != 1 || !cfg->enable_extended_bblocks || f == cfg->exit_bb ||
        bb->extended || f->out_of_line || vorn_bblocks_linked(f, bb))
        return false;
    g_assert(f->in_bb [0] == bb);
    if (cfg->verbose > 2)
        vorneg_g_print("merge false branch target triggered BB%d -> BB%d\n", bb->block_number, f->block_number);
    vorn_merge_basic_blocks(cfg, bb, f);
    s.changed = true;
    return true;
}

VornBasicBlock *last_block(VornCfg *cfg)
{
    VornBasicBlock *last = cfg->entry_bb;
    while (last->next_bb)
        last = last->next_bb;
    return last;
}

// The throw block a conditional branch falls into goes to the end of the layout; the branch is
// reversed so the common path falls through.
void move_throw_block_out(VornCfg *cfg, VornBasicBlock *bb, VornInst *branch)
{
    VornBasicBlock *f = branch->inst_false_bb;
    if (!f || !f->out_of_line || f->region != bb->region || cfg->disable_out_of_line_bblocks || f == cfg->exit_bb)
        return;
    branch->opcode = static_cast<uint16_t>(vorn_reverse_branch_op(branch->opcode));
    branch->inst_false_bb = branch->inst_true_bb;
    branch->inst_true_bb = f;
    VornBasicBlock *after = f->next_bb;
    if (after) {
        vorn_remove_bblock(cfg, f);
        VornBasicBlock *end = last_block(cfg);
        end->next_bb = f;
        f->next_bb = nullptr;
        VornInst *last = vorn_bb_last_inst(f->last_ins);
        if (!(last && (last->opcode == OP_NOT_REACHED || last->opcode == OP_BR || last->opcode == OP_BR_REG ||
                       vorn_is_cond_branch(last->opcode)))) {
            append_br(cfg, f, after);
            vorn_link_bblock(cfg, f, after);
        }
    }
    if (cfg->verbose > 2)
        vorneg_g_print("cbranch to throw block triggered %d.\n", bb->block_number);
}

bool two_successors(Sweeper &s, VornBasicBlock *bb)
{
    VornInst *branch = bb->last_ins;
    if (bb->out_count != 2 || !branch || !vorn_is_int_cond_branch(branch->opcode) || !branch->inst_true_bb ||
        !branch->inst_false_bb)
        return false;
    if (fold_decided(s, bb, branch) || thread_cbranch(s, bb, branch, true) || thread_cbranch(s, bb, branch, false) ||
        merge_false_target(s, bb, branch))
        return true;
    move_throw_block_out(s.cfg, bb, branch);
    return false;
}

// True when bb left the layout (the sweep goes on from prev).
bool visit(Sweeper &s, VornBasicBlock *bb, VornBasicBlock *prev)
{
    if (remove_block_if_useless(s.cfg, bb, prev)) {
        s.changed = true;
        return true;
    }
    if (nullify_unreachable_next(s.cfg, bb))
        s.changed = true;
    if (bb->out_count == 1 && one_successor(s, bb))
        return false;
    if (nullify_unreachable_next(s.cfg, bb)) {
        s.changed = true;
        return false;
    }
    if (!thread_br(s, bb))
        two_successors(s, bb);
    return false;
}

// One pass over the layout; a removed block's successor in the layout is visited next, so a
// chain of empty blocks goes in one sweep.
bool sweep(Sweeper &s)
{
    s.changed = false;
    for (VornBasicBlock *prev = s.cfg->entry_bb, *bb = prev->next_bb; bb; bb = prev->next_bb) {
        if (++s.visited % SAFEPOINT_INTERVAL == 0)
            vorn_threads_safepoint();
        if (!(bb->region == -1 && visit(s, bb, prev)))
            prev = bb;
    }
    ++s.sweeps;
    return s.changed;
}

} // namespace

void vorn_optimize_branches(VornCfg *cfg)
{
    if (!cfg->entry_bb || !cfg->entry_bb->next_bb)
        return;
    uint32_t budget = cfg->num_bblocks > 1000 ? 2 * cfg->num_bblocks : 1000;
    Sweeper s{cfg, 0, 0, false};
    while (budget-- && sweep(s)) {
    }
    cfg->stat_branch_opt_sweeps += s.sweeps;
}
