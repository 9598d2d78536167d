// Vector compare builders for the lowering pass: equality, signed greater-than and unsigned
// greater-than of packed integer lanes, built from the compares SSE has (equality and signed
// greater-than, 64-bit forms only with SSE4.1 / SSE4.2). Each inserts ordinary SIMD IR before
// `ins`; every result lane is all ones when the relation holds, else all zeros. The 64-bit
// emulation is chosen by the element type a builder is given, so the builders that call each other
// for 32-bit lanes never come back to the 64-bit path.
#pragma once

#include <cstdint>

struct VornCfg;
struct VornBasicBlock;
struct VornInst;

// `type` is an element type code (VORN_TYPE_I1 ... VORN_TYPE_U8, VORN_TYPE_I, VORN_TYPE_U).
void emit_simd_comp_op(VornCfg *cfg, VornBasicBlock *bb, VornInst *ins, int type, int dreg, int sreg1, int sreg2);
void emit_simd_gt_op(VornCfg *cfg, VornBasicBlock *bb, VornInst *ins, int type, int dreg, int sreg1, int sreg2);
// Builds nothing for a signed element type.
void emit_simd_gt_un_op(VornCfg *cfg, VornBasicBlock *bb, VornInst *ins, int type, int dreg, int sreg1, int sreg2);
