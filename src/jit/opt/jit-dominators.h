// Dominators, dominance frontiers and natural loops over the blocks of one compile unit. Blocks
// are indexed by their depth-first number `dfn` (bblocks_by_dfn, num_bblocks); results live in
// the unit's pool and in the blocks, stay valid until the graph changes, and `comp_done` records
// what was computed so repeated requests are free.
#pragma once

#include <cstdint>

struct VornCfg;
struct VornBitSet;

// Bits of the unit's `comp_done` word for these analyses.
constexpr uint32_t VORN_COMP_DOM = 1;
constexpr uint32_t VORN_COMP_IDOM = 2;
constexpr uint32_t VORN_COMP_DFRONTIER = 4;
constexpr uint32_t VORN_COMP_LOOPS = 0x100;

// Dominators (with immediate dominators and tree children) when dom_flags asks for
// VORN_COMP_DOM, then frontiers for VORN_COMP_DFRONTIER; what comp_done already has is skipped.
void vorn_compile_dominator_info(VornCfg *cfg, uint32_t dom_flags);
// A new pool set with the iterated dominance frontier of the blocks whose dfn is in set.
VornBitSet *vorn_compile_iterated_dfrontier(VornCfg *cfg, VornBitSet *set);
// Natural loops, loop depths and loop-body starts; needs dominators; once per unit unless
// vorn_free_loop_info ran in between.
void vorn_compute_natural_loops(VornCfg *cfg);
// Forgets dominator-tree children and loop information; sets, idoms and frontiers stay.
void vorn_free_loop_info(VornCfg *cfg);
