// Double of the branch optimiser's instruction replacement, which is not built yet: the single
// scratch-block case the local passes use. A NOP right after the replaced instruction goes
// first; the block's instructions take the replaced one's place; the last one lands in
// *prev_slot.
#include "jit/jit-cfg.h"
#include "jit/jit-replace-ins.h"

void vorn_replace_ins(VornCfg *cfg, VornBasicBlock *bb, VornInst *ins, VornInst **prev_slot,
                      VornBasicBlock *first_bb, VornBasicBlock *last_bb)
{
    if (first_bb != last_bb)
        __builtin_trap(); // several blocks: not needed by the local passes
    if (ins->next && ins->next->opcode == OP_NOP)
        vorn_delete_ins(bb, ins->next);
    while (first_bb->out_count)
        vorn_unlink_bblock(cfg, first_bb, first_bb->out_bb[0]);
    VornInst *before = ins->prev, *after = ins->next;
    VornInst *first = first_bb->code, *last = first_bb->last_ins;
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
    *prev_slot = last;
}
