// Instruction replacement (jit-replace-ins.h): the instructions a rewrite emitted into the
// scratch chain first_bb..last_bb take the place of one instruction. With one block the code
// is spliced in place; with several the block is split after the instruction, the chain goes
// between the two halves in layout order and takes over the control flow in between.
#include "jit/ir/jit-replace-ins.h"

#include "jit/ir/jit-cfg.h"

namespace {

// Puts first..last where ins stood in bb (ins stays out of every list).
void splice_over(VornBasicBlock *bb, VornInst *ins, VornInst *first, VornInst *last)
{
    VornInst *before = ins->prev, *after = ins->next;
    if (!first) {
        vorn_delete_ins(bb, ins);
        return;
    }
    first->prev = before;
    if (before)
        before->next = first;
    else
        bb->code = first;
    last->next = after;
    if (after)
        after->prev = last;
    else
        bb->last_ins = last;
}

void unlink_all_out(VornCfg *cfg, VornBasicBlock *bb)
{
    while (bb->out_count)
        vorn_unlink_bblock(cfg, bb, bb->out_bb[0]);
}

// Moves bb's out-edges to `to`.
void move_out_edges(VornCfg *cfg, VornBasicBlock *from, VornBasicBlock *to)
{
    while (from->out_count) {
        VornBasicBlock *succ = from->out_bb[0];
        vorn_unlink_bblock(cfg, from, succ);
        vorn_link_bblock(cfg, to, succ);
    }
}

void replace_with_chain(VornCfg *cfg, VornBasicBlock *bb, VornInst *ins, VornBasicBlock *first_bb,
                        VornBasicBlock *last_bb)
{
    for (VornBasicBlock *b = first_bb;; b = b->next_bb) {
        b->region = bb->region;
        if (b == last_bb)
            break;
    }
    // The tail after ins continues in last_bb, which takes over bb's successors.
    VornInst *tail = ins->next;
    VornInst *tail_last = tail ? bb->last_ins : nullptr;
    ins->next = nullptr;
    bb->last_ins = ins;
    if (tail) {
        tail->prev = last_bb->last_ins;
        if (last_bb->last_ins)
            last_bb->last_ins->next = tail;
        else
            last_bb->code = tail;
        last_bb->last_ins = tail_last;
    }
    move_out_edges(cfg, bb, last_bb);
    // bb ends with first_bb's code and its successors.
    VornInst *first = first_bb->code, *last = first_bb->last_ins;
    first_bb->code = first_bb->last_ins = nullptr;
    splice_over(bb, ins, first, last);
    move_out_edges(cfg, first_bb, bb);
    // first_bb is empty now; its successors in the chain stay linked after bb.
    VornBasicBlock *after = bb->next_bb;
    VornBasicBlock *chain_start = first_bb == last_bb ? nullptr : first_bb->next_bb;
    if (chain_start) {
        bb->next_bb = chain_start;
        last_bb->next_bb = after;
    }
}

} // namespace

void vorn_replace_ins(VornCfg *cfg, VornBasicBlock *bb, VornInst *ins, VornInst **prev_slot,
                      VornBasicBlock *first_bb, VornBasicBlock *last_bb)
{
    if (ins->next && ins->next->opcode == OP_NOP)
        vorn_delete_ins(bb, ins->next);
    if (first_bb == last_bb) {
        unlink_all_out(cfg, first_bb);
        VornInst *last = first_bb->last_ins;
        VornInst *before = ins->prev;
        splice_over(bb, ins, first_bb->code, last);
        *prev_slot = last ? last : before;
        return;
    }
    replace_with_chain(cfg, bb, ins, first_bb, last_bb);
    *prev_slot = nullptr;
}
