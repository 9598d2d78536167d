// Static single assignment form over the unit's variables: every definition of a variable that is
// neither volatile nor indirect gets its own variable (a version), phis merge versions at the
// iterated dominance frontier where the variable is live, and every version records its defining
// instruction and block and its uses. Removal turns phis into moves at the ends of predecessors
// (versions keep their own variables) and unlinks the blocks SSA constant propagation found
// unreachable. Construction and the renaming walk are iterative: no recursion over the graph.
#pragma once

#include <cstdint>

struct VornBasicBlock;
struct VornCfg;
struct VornInst;

// Bits of the unit's comp_done word owned by SSA.
constexpr uint32_t VORN_COMP_SSA = 0x20;
constexpr uint32_t VORN_COMP_SSA_DEF_USE = 0x40;
constexpr uint32_t VORN_COMP_REACHABILITY = 0x80; // blocks carry BB_REACHABLE from propagation

// A use of a version, in its `uses` list (newest first, cells from the unit's pool).
struct VornSsaUse {
    VornBasicBlock *bb;
    VornInst *ins;
    VornSsaUse *next;
};

void vorn_ssa_compute(VornCfg *cfg);
void vorn_ssa_rename_vars(VornCfg *cfg, uint32_t max_vars, VornBasicBlock *root);
void vorn_ssa_remove(VornCfg *cfg);
void vorn_ssa_remove_gsharedvt(VornCfg *cfg);

// Shared by the SSA passes.
bool vorn_is_phi(int opcode);
// The variable instruction of a vreg that SSA versions (not volatile, not indirect), or null.
VornInst *vorn_ssa_tracked_var(VornCfg *cfg, int32_t vreg);
void vorn_ssa_add_use(VornCfg *cfg, uint32_t var_index, VornBasicBlock *bb, VornInst *ins);
// Removes the phi arguments of bb's predecessor at position pred_index from every phi at bb's head.
void vorn_ssa_drop_phi_arg(VornBasicBlock *bb, int32_t pred_index);
