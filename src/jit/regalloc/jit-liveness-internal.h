// Helpers the coarse and precise liveness passes share; not for other passes.
#pragma once

#include <cstdint>

struct VornCfg;
struct VornInst;

// The variable that owns vreg, or null.
VornInst *vorn_jit_liveness_var_of_vreg(VornCfg *cfg, int32_t vreg);
// The precise pass (ahead-of-time units); gives up silently on its limits.
void vorn_jit_liveness_compute_intervals(VornCfg *cfg);
