// Vector-type expansion: the portable vector types of the core library (Vector128, Vector128`1,
// Vector256`1, System.Numerics Vector and Vector`1) and the x86 instruction-set classes become
// 16-byte SIMD IR, or stay calls. Declining is always safe: every managed body is a complete
// software implementation. No 32-byte code is generated: the hot 256-bit members expand as the
// same 128-bit operation on each half (jit-simd-vector256.cpp). The shared IR builders live in
// jit-simd-helpers.cpp.
#pragma once

#include <cstdint>

#include "jit/ir/jit-cfg.h"

struct VornClass;
struct VornMethod;
struct VornMethodSignature;
struct VornType;

// The SIMD register size of System.Numerics Vector`1, 0 until start-up then 16; the type loader
// reads vorn_simd_register_size for the class "Register".
extern int register_size;

// Element-type opcode tables; native-sized integers use the 64-bit rows. Any other code asserts.
int type_to_expand_op(int type);
int type_to_insert_op(int type);
int type_to_extract_op(int type);
int type_to_width_log2(int type);
// I1 ... R8, I and U: the element types a vector may hold.
bool vorn_jit_is_vector_primitive_code(int type);
bool vorn_jit_simd_type_is_unsigned(int type);
bool vorn_jit_simd_type_is_float(int type);

enum SimdBinaryOp { SIMD_ADD, SIMD_SUB, SIMD_MUL, SIMD_DIV, SIMD_MIN, SIMD_MAX, SIMD_AND, SIMD_OR, SIMD_XOR };
// The element-wise operation of a vector static named Add, Subtract, Multiply, Divide, Min, Max,
// BitwiseAnd, BitwiseOr or Xor, and of a vector operator (op_Addition ... op_ExclusiveOr);
// false for any other name.
bool vorn_jit_simd_static_binary(const char *name, SimdBinaryOp *op);
bool vorn_jit_simd_operator_binary(const char *name, SimdBinaryOp *op);
enum SimdCompare { SIMD_GT, SIMD_GE, SIMD_LT, SIMD_LE };

// A new instruction with a destination of its opcode's kind, appended to cbb.
VornInst *emit_simd_ins(VornCfg *cfg, VornClass *klass, int opcode, int sreg1, int sreg2);
// The same with the call's arguments as sources; c0 / type of -1 leave inst_c0 / inst_c1 unset.
VornInst *emit_simd_ins_for_sig(VornCfg *cfg, VornClass *klass, int opcode, int c0, int type,
                                VornMethodSignature *fsig, VornInst **args);
// Null when the operation does not expand for the element type.
VornInst *emit_simd_ins_for_binary_op(VornCfg *cfg, VornClass *klass, VornMethodSignature *fsig, VornInst **args,
                                      int type, SimdBinaryOp op);
VornInst *emit_simd_ins_for_unary_op(VornCfg *cfg, VornClass *klass, VornMethodSignature *fsig, VornInst **args,
                                     int type, bool negate);
VornInst *handle_mul_div_by_scalar(VornCfg *cfg, VornClass *klass, int type, int scalar_reg, int vector_reg,
                                   int scalar_op);
VornInst *emit_xconst_v128(VornCfg *cfg, VornClass *klass, const uint8_t bytes[16]);
VornInst *emit_xcompare_for_intrinsic(VornCfg *cfg, VornClass *klass, SimdCompare rel, int type, int sreg1, int sreg2);
VornInst *vorn_jit_emit_xcompare_eq(VornCfg *cfg, VornClass *klass, int type, int sreg1, int sreg2);
VornInst *emit_xequal(VornCfg *cfg, VornClass *klass, int sreg1, int sreg2);
VornInst *emit_not_xequal(VornCfg *cfg, VornClass *klass, int sreg1, int sreg2);
// Null when the sum does not expand (byte lanes, or SSE3 / SSSE3 missing).
VornInst *emit_sum_vector(VornCfg *cfg, VornType *vector_type, int type, VornInst *arg);
VornInst *extract_first_element(VornCfg *cfg, VornClass *klass, int type, int sreg);
// A double lane extract goes through a 64-bit integer register into the double bank.
VornInst *vorn_jit_simd_finish_r8_lane(VornCfg *cfg, int type, VornInst *extract);
// The scalar register a lane of `type` takes (float32 narrowed when the unit widens singles).
int vorn_jit_simd_scalar_reg(VornCfg *cfg, int type, VornInst *scalar);
VornInst *emit_vector_create_elementwise(VornCfg *cfg, VornMethodSignature *fsig, VornType *vector_type, int type,
                                         VornInst **args);
bool is_elementwise_create_overload(VornMethodSignature *fsig, VornType *element);
bool is_create_from_half_vectors_overload(VornMethodSignature *fsig);
VornType *get_vector_t_elem_type(VornClass *klass);
int get_underlying_type(VornType *type);
bool is_element_type_primitive(VornType *vector_type);
int load_simd_vreg(VornCfg *cfg, VornClass *klass, VornInst *src);
// ArgumentOutOfRangeException unless index_reg is below the array's length.
void vorn_jit_simd_emit_array_bounds_check(VornCfg *cfg, int array_reg, int index_reg);

// The router, after the core-library test: by namespace and class name to a family.
VornInst *arch_emit_simd_intrinsics(const char *name_space, const char *class_name, VornCfg *cfg, VornMethod *cmethod,
                                    VornMethodSignature *fsig, VornInst **args);
// Never takes over a field load or changes an instruction.
VornInst *vorn_emit_simd_field_load(VornCfg *cfg, struct VornClassField *field, VornInst *addr);
void vorn_simd_decompose_intrinsic(VornCfg *cfg, VornBasicBlock *bb, VornInst *ins);
