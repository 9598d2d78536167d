// Instruction replacement of the branch optimiser, used by the local passes to splice the
// instructions a rewrite emitted into a scratch block in place of the rewritten instruction.
// Declared here under its own name; branch optimisation defines it.
#pragma once

struct VornBasicBlock;
struct VornCfg;
struct VornInst;

// Replaces ins in bb by the instructions of the block chain first_bb..last_bb; *prev_slot
// receives the last instruction spliced in (the single-block case the local passes use).
void vorn_replace_ins(VornCfg *cfg, VornBasicBlock *bb, VornInst *ins, VornInst **prev_slot,
                      VornBasicBlock *first_bb, VornBasicBlock *last_bb);
