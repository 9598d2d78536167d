// Control-flow clean-up between import and register allocation: branch optimisation (empty
// blocks, branches to branches, decided conditions, straight-line merges, throw blocks moved out
// of line), if-conversion to conditional moves, and the block helpers both share with the front
// end. Every pass keeps the edge arrays and the branch targets of the instructions in step.
#pragma once

#include <cstdint>

struct VornBasicBlock;
struct VornCfg;
struct VornInst;

// Filter bits of vorn_bb_first_inst: skip sequence points, skip nops.
constexpr int VORN_FIRST_FILTER_IL_SEQ_POINT = 1;
constexpr int VORN_FIRST_FILTER_NOP = 2;

void vorn_optimize_branches(VornCfg *cfg);
void vorn_if_conversion(VornCfg *cfg);

// Appends bbn to bb: bb's only successor must be bbn and bbn's only predecessor bb (or bbn is
// the false target of bb's final conditional branch, which leaves bb extended).
void vorn_merge_basic_blocks(VornCfg *cfg, VornBasicBlock *bb, VornBasicBlock *bbn);
// Takes bb out of the layout list (it must be in it).
void vorn_remove_bblock(VornCfg *cfg, VornBasicBlock *bb);
// The first instruction from ins on that the filter does not skip; null when none.
VornInst *vorn_bb_first_inst(VornInst *ins, int filter);
// The last instruction from ins backwards that is neither a nop nor a sequence point.
VornInst *vorn_bb_last_inst(VornInst *ins);
// The unsigned form of a signed greater-than or less-or-equal branch.
int br_to_br_un(int opcode);

// Conditional branches: the integer and 64-bit families, and those plus the float family.
// Conditional branches, br, br_reg and switch.
bool vorn_is_branch(int opcode);
