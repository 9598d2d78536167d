// Helpers the coarse and precise liveness passes share; not for other passes.
#pragma once

#include <cstdint>

struct VornBasicBlock;
struct VornBitSet;
struct VornCfg;
struct VornInst;
struct VornMethodVar;

// The variable that owns vreg, or null.
VornInst *liveness_var_of_vreg(VornCfg *cfg, int32_t vreg);
// Lowers first_use / raises last_use to pos (unsigned).
void liveness_update_range(VornMethodVar *v, uint32_t pos);
// Whether bb is the block of the unit's depth-first array at its dfn.
bool liveness_in_block_array(VornCfg *cfg, const VornBasicBlock *bb);
// An empty set of one bit per variable, in the unit's pool.
VornBitSet *liveness_new_set(VornCfg *cfg);
// The precise pass (ahead-of-time units); gives up silently on its limits.
void liveness_compute_intervals(VornCfg *cfg);
