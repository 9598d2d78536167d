// Scalar floating-point emission: SSE2 arithmetic, compares and branches that treat unordered
// (NaN) operands as the IL asks, conversions including unsigned 64-bit to double, constants,
// moves and memory; the finiteness check goes through the x87 unit. Doubles sit in the low 64
// bits of an xmm register, singles in the low 32; an instruction that writes only the low lane
// from another source zeroes its destination first, so it never waits on the register's old
// value. Generated code uses the 16 bytes below rsp as scratch (unsigned conversion, finiteness
// check).
#pragma once

#include <cstdint>

struct VornBasicBlock;
struct VornCfg;
struct VornInst;

// The constants that negation and absolute value address through rip (R8 / R4 patches).
extern const double amd64_float_sign_mask;
extern const double amd64_float_magnitude_mask;
extern const float amd64_r4_sign_mask;

// Start-up: registers the floating-point emitters with the block driver.
void amd64_register_float_emitters(void);
