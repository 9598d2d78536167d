// Frame slots of the local variables without a register. When liveness ran, variables of one
// slot class whose live ranges (or, in ahead-of-time units, intervals) do not overlap share a
// slot. Volatile and address-taken variables never share. Slot classes keep references apart
// from other values only where the unit asks for it; value types share only with their own class.
#pragma once

#include <cstdint>

struct VornCfg;

// An offset per variable (-1: no slot) from the unit's pool. backward: offsets are distances
// below the frame base (a slot occupies the bytes just above base - offset); otherwise they grow
// up from 0. *stack_size receives the area's size, *stack_align its alignment.
int32_t *vorn_allocate_stack_slots(VornCfg *cfg, bool backward, uint32_t *stack_size, uint32_t *stack_align);
