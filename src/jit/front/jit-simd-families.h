// What the vector families share beside the IR builders of jit-simd.h: the sorted-name lookup,
// the trace, the support constants, and the entry of each family the router calls.
#pragma once

#include <cstddef>
#include <cstdint>

#include "jit/ir/jit-cfg.h"

struct VornClass;
struct VornMethod;
struct VornMethodSignature;

// Binary search of a strcmp-sorted name list.
bool vorn_jit_simd_name_listed(const char *const *names, size_t count, const char *name);
// "  SIMD intrinsic <full name>" when the unit is verbose.
void vorn_jit_simd_trace(VornCfg *cfg, VornMethod *cmethod);
// An int32 constant (support answers, counts).
VornInst *vorn_jit_simd_iconst(VornCfg *cfg, int value);
int vorn_jit_simd_element_size(VornClass *klass);
// Sixteen bytes with one in every lane of the element type.
void vorn_jit_simd_one_image(int type, uint8_t bytes[16]);
// No parameters, returning int32 (the shape of Count).
bool vorn_jit_simd_returns_int32(VornMethodSignature *fsig);

// System.Numerics Vector (static) and Vector`1 (jit-simd-numerics.cpp).
VornInst *vorn_jit_emit_numerics_vector(VornCfg *cfg, VornMethod *cmethod, VornMethodSignature *fsig, VornInst **args);
VornInst *vorn_jit_emit_numerics_vector_t(VornCfg *cfg, VornMethod *cmethod, VornMethodSignature *fsig, VornInst **args);
// The instruction-set classes of System.Runtime.Intrinsics.X86 (jit-simd-x86.cpp).
VornInst *emit_x86_intrinsics(VornCfg *cfg, VornMethod *cmethod, VornMethodSignature *fsig, VornInst **args);
// Vector256`1 and the static Vector256 members as two 128-bit halves (jit-simd-vector256.cpp).
// True for the core library's Vector256<T>: 32 bytes, a Vector128<T> at offsets 0 and 16.
bool vorn_jit_simd_is_vector_pair_class(VornClass *klass);
// Vector128<T>, the half class of such a Vector256<T>, when it is a SIMD class; else null.
VornClass *vorn_jit_simd_half_class(VornCfg *cfg, VornClass *pair);
VornInst *vorn_jit_emit_vector256(VornCfg *cfg, VornMethod *cmethod, VornMethodSignature *fsig, VornInst **args);
VornInst *vorn_jit_emit_vector256_t_member(VornCfg *cfg, VornMethod *cmethod, VornMethodSignature *fsig, VornInst **args);
