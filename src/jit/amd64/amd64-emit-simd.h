// SIMD emission: the SSE to SSE4.2 code of the 128-bit vector opcodes, and the sub-operation codes
// the vector expansions and the back end share. Vector values occupy whole xmm registers; xmm15 is
// the scratch. Which CPU features an opcode needs is checked by whoever creates it, never here.
#pragma once

#include <cstdint>

// Bitwise operations of OP_XBINOP_FORCEINT (inst_c0), whatever the element type.
enum VornXbinopForceint : int32_t { XBINOP_FORCEINT_AND = 0, XBINOP_FORCEINT_OR = 1, XBINOP_FORCEINT_XOR = 3 };

// Instruction sub-codes of OP_XOP_X_X and OP_XOP_X_X_X (inst_c0).
enum VornSimdOp : int32_t {
    SIMD_OP_SSE2_SQRTPD = 59,
    SIMD_OP_SSE_SQRTPS = 60,
    SIMD_OP_SSE3_HADDPS = 141,
    SIMD_OP_SSE3_HADDPD = 148,
    SIMD_OP_SSSE3_PHADDW = 171,
    SIMD_OP_SSSE3_PHADDD = 172,
};

// What OP_XEXTRACT (inst_c0) reduces a lane mask to.
enum VornSimdExtract : int32_t { SIMD_EXTR_IS_ANY_SET = 0, SIMD_EXTR_ARE_ALL_SET = 1 };

// Start-up: registers the vector emitters with the block driver.
void amd64_register_simd_emitters(void);
