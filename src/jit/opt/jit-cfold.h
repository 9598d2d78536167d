// The constant folder shared by local propagation and SSA constant propagation. Integer results
// are canonical int32 constants: the low 32 bits, sign-extended into the 64-bit word, exactly
// what the unfolded 32-bit instruction leaves in a register; shift counts of 32-bit shifts are
// taken modulo 32 as the processor does.
#pragma once

#include <cstdint>

struct VornCfg;
struct VornInst;

// Folds ins given the instructions that define its first and second source (arg2 null for one
// operand). With overwrite, ins (and for compares its successor) is rewritten in place and ins
// is returned; without, nothing changes and a new instruction describing the folded value is
// returned. Null when nothing can be folded.
VornInst *vorn_constant_fold_ins(VornCfg *cfg, VornInst *ins, VornInst *arg1, VornInst *arg2, bool overwrite);
// k when v is exactly 2^k, else -1 (also for 0).
int vorn_is_power_of_two(uint32_t v);
