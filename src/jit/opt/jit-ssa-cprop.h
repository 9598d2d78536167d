// Optimisations over SSA form (jit-ssa.h): sparse conditional constant propagation of int32
// constants, which marks the blocks that can execute (BB_REACHABLE), folds conditional branches
// and switches whose condition or index is constant and drops the edges they no longer take; and
// dead-code elimination, which forwards copies between versions and deletes definitions nothing
// reads. Both keep the unit in SSA form.
#pragma once

struct VornCfg;

void vorn_ssa_cprop(VornCfg *cfg);
void vorn_ssa_deadce(VornCfg *cfg);
// Rebuilds every version's definition, its block and its uses from the IR.
void vorn_ssa_create_def_use(VornCfg *cfg);
