// Facts the loop passes read off the vreg IR: the variable behind a vreg, whether an instruction
// writes its dreg, and the blocks a backward walk cannot pass through.
#pragma once

#include <cstdint>

struct VornCfg;
struct VornBasicBlock;
struct VornInst;

// The variable a vreg names, or null for a block-local vreg.
VornInst *vorn_var_of_vreg(VornCfg *cfg, int32_t vreg);

// Whether the instruction writes its dreg (a store by base and offset only reads it).
bool vorn_ins_writes_dreg(const VornInst *ins);

// A block whose values on entry are not those its predecessors leave: the method's entry, a
// handler's start, or a block with no predecessor.
bool vorn_bb_is_entry_like(VornCfg *cfg, VornBasicBlock *bb);
