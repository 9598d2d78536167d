// The lane functions behind the execution loop's 128-bit vector opcodes, in three tables by
// source count ("simd_intrins_p_p", "simd_intrins_p_pp", "simd_intrins_p_ppp"). The instruction's
// first data operand is the table index, fixed when the transform emits it, so the order of each
// list below is part of the code format. Every function takes the destination's address, then the
// sources' addresses in source order; vectors are 16 bytes, lanes little-endian, integer
// arithmetic wraps. All sources are read before the destination is written, so a destination may
// be one of its sources, and no address needs any alignment.
#pragma once

#include <cstdint>

// A scalar operand (a shift count, the value of a create) is read from the low bytes of its
// 8-byte variable; the equalities and extract_msb write a 32-bit result.
#define INTERP_SIMD_P_P_OPS(X)                                                                                     \
    X(I1_OP_NEGATION, i1_op_negation) X(I2_OP_NEGATION, i2_op_negation) X(I4_OP_NEGATION, i4_op_negation)         \
    X(OP_ONES_COMPLEMENT, op_ones_complement) X(U2_WIDEN_LOWER, u2_widen_lower)                                  \
    X(U2_WIDEN_UPPER, u2_widen_upper) X(I1_CREATE_SCALAR, i1_create_scalar) X(I2_CREATE_SCALAR, i2_create_scalar) \
    X(I4_CREATE_SCALAR, i4_create_scalar) X(I8_CREATE_SCALAR, i8_create_scalar) X(I1_EXTRACT_MSB, i1_extract_msb) \
    X(I2_EXTRACT_MSB, i2_extract_msb) X(I4_EXTRACT_MSB, i4_extract_msb) X(I8_EXTRACT_MSB, i8_extract_msb)         \
    X(I1_CREATE, i1_create) X(I2_CREATE, i2_create) X(I4_CREATE, i4_create) X(I8_CREATE, i8_create)

#define INTERP_SIMD_P_PP_OPS(X)                                                                                    \
    X(I1_OP_ADDITION, i1_op_addition) X(I2_OP_ADDITION, i2_op_addition) X(I4_OP_ADDITION, i4_op_addition)         \
    X(R4_OP_ADDITION, r4_op_addition) X(I1_OP_SUBTRACTION, i1_op_subtraction)                                    \
    X(I2_OP_SUBTRACTION, i2_op_subtraction) X(I4_OP_SUBTRACTION, i4_op_subtraction)                              \
    X(R4_OP_SUBTRACTION, r4_op_subtraction) X(OP_BITWISE_AND, op_bitwise_and) X(OP_BITWISE_OR, op_bitwise_or)     \
    X(OP_BITWISE_EQUALITY, op_bitwise_equality) X(OP_BITWISE_INEQUALITY, op_bitwise_inequality)                  \
    X(R4_FLOAT_EQUALITY, r4_float_equality) X(R8_FLOAT_EQUALITY, r8_float_equality)                              \
    X(OP_EXCLUSIVE_OR, op_exclusive_or) X(I1_OP_MULTIPLY, i1_op_multiply) X(I2_OP_MULTIPLY, i2_op_multiply)       \
    X(I4_OP_MULTIPLY, i4_op_multiply) X(R4_OP_MULTIPLY, r4_op_multiply) X(R4_OP_DIVISION, r4_op_division)         \
    X(I1_OP_LEFT_SHIFT, i1_op_left_shift) X(I2_OP_LEFT_SHIFT, i2_op_left_shift)                                  \
    X(I4_OP_LEFT_SHIFT, i4_op_left_shift) X(I8_OP_LEFT_SHIFT, i8_op_left_shift)                                  \
    X(I1_OP_RIGHT_SHIFT, i1_op_right_shift) X(I2_OP_RIGHT_SHIFT, i2_op_right_shift)                              \
    X(I4_OP_RIGHT_SHIFT, i4_op_right_shift) X(I1_OP_URIGHT_SHIFT, i1_op_uright_shift)                            \
    X(I2_OP_URIGHT_SHIFT, i2_op_uright_shift) X(I4_OP_URIGHT_SHIFT, i4_op_uright_shift)                          \
    X(I8_OP_URIGHT_SHIFT, i8_op_uright_shift) X(U1_NARROW, u1_narrow) X(U1_GREATER_THAN, u1_greater_than)         \
    X(I1_LESS_THAN, i1_less_than) X(U1_LESS_THAN, u1_less_than) X(I2_LESS_THAN, i2_less_than)                    \
    X(I1_EQUALS, i1_equals) X(I2_EQUALS, i2_equals) X(I4_EQUALS, i4_equals) X(R4_EQUALS, r4_equals)               \
    X(I8_EQUALS, i8_equals) X(AND_NOT, and_not) X(U2_LESS_THAN_EQUAL, u2_less_than_equal)                        \
    X(I1_SHUFFLE, i1_shuffle) X(I2_SHUFFLE, i2_shuffle) X(I4_SHUFFLE, i4_shuffle) X(I8_SHUFFLE, i8_shuffle)

#define INTERP_SIMD_P_PPP_OPS(X) X(CONDITIONAL_SELECT, conditional_select)

// The table indexes, by the functions' names (INTERP_SIMD_R4_OP_ADDITION is 3).
#define INTERP_SIMD_INDEX(id, name) INTERP_SIMD_##id,
enum InterpSimdOpP_P : uint16_t { INTERP_SIMD_P_P_OPS(INTERP_SIMD_INDEX) INTERP_SIMD_P_P_COUNT };
enum InterpSimdOpP_PP : uint16_t { INTERP_SIMD_P_PP_OPS(INTERP_SIMD_INDEX) INTERP_SIMD_P_PP_COUNT };
enum InterpSimdOpP_PPP : uint16_t { INTERP_SIMD_P_PPP_OPS(INTERP_SIMD_INDEX) INTERP_SIMD_P_PPP_COUNT };
#undef INTERP_SIMD_INDEX

using InterpSimdP_P = void (*)(void *res, const void *v1);
using InterpSimdP_PP = void (*)(void *res, const void *v1, const void *v2);
using InterpSimdP_PPP = void (*)(void *res, const void *v1, const void *v2, const void *v3);

extern const InterpSimdP_P interp_simd_p_p_table[INTERP_SIMD_P_P_COUNT];
extern const InterpSimdP_PP interp_simd_p_pp_table[INTERP_SIMD_P_PP_COUNT];
extern const InterpSimdP_PPP interp_simd_p_ppp_table[INTERP_SIMD_P_PPP_COUNT];

// What "simd_v128_iN_create" computes: lane i is the low lane_size bytes of the 8-byte slot i that
// follows first_slot (16 / lane_size slots).
void interp_v128_create_from_slots(void *res, const void *first_slot, int lane_size);
