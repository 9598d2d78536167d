// Coalescing of block-local values into the global register they end in, run on a block just
// before its local register allocation.
#pragma once

struct VornBasicBlock;
struct VornCfg;

// Where a block-local vreg is computed only to be moved or combined (two-address) into a global
// register G, and G is neither read nor written from the vreg's definition to that instruction,
// the vreg is renamed G: `t = x * k; G = t + c` becomes `G = x * k; G += c` with no copy. Methods
// with exception clauses are left alone (a handler may read G's variable in between), as are
// stretches holding a call.
void vorn_regalloc_coalesce_global_dests(VornCfg *cfg, VornBasicBlock *bb);
