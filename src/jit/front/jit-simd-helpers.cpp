// The IR builders the vector expansions share (jit-simd.h): typed SIMD instructions from
// registers or from a call's arguments, the per-element-type broadcast / insert / extract opcodes,
// constants, compares, horizontal sums and element-wise creation. They only append to the unit's
// current block; a "none" answer tells the family to leave the call as it is.
#include <cstring>

#include "eglib/glib.h"
#include "jit/amd64/amd64-emit-simd.h"
#include "jit/front/jit-import-emit.h"
#include "jit/front/jit-intrinsics.h"
#include "jit/front/jit-simd.h"
#include "jit/ir/jit-ir.h"
#include "jit/ir/jit-print.h"
#include "engine/generic-sharing/sharing-types.h"
#include "metadata/class/class-internals.h"
#include "metadata/class/class-members-query.h"
#include "metadata/types/method-signature.h"
#include "metadata/types/metadata-types.h"
#include "arch/amd64/amd64-cpu.h"
#include "jit/front/jit-method-to-ir-arrays.h"
#include "metadata/image/mem-manager.h"
#include "metadata/image/mempool.h"
#include "eglib/goutput.h"

namespace {

// One row of the element-type table: the opcodes that broadcast a scalar, write one lane and read
// one lane, and the lane size as a power of two, so 2 means four-byte lanes.
struct ElementOps {
    int expand, insert, extract, width_log2;
};

// Signed and unsigned types of one width share a row, since moving lane bits does not depend on
// the sign; the builders pass the exact type on in inst_c1. Native integers use the 64-bit row.
// Any other type code aborts the compile, so filter with vorn_jit_is_vector_primitive_code before
// coming here.
const ElementOps &element_ops(int type)
{
    static const ElementOps i1{OP_EXPAND_I1, OP_INSERT_I1, OP_EXTRACT_I1, 0};
    static const ElementOps i2{OP_EXPAND_I2, OP_INSERT_I2, OP_EXTRACT_I2, 1};
    static const ElementOps i4{OP_EXPAND_I4, OP_INSERT_I4, OP_EXTRACT_I4, 2};
    static const ElementOps i8{OP_EXPAND_I8, OP_INSERT_I8, OP_EXTRACT_I8, 3};
    static const ElementOps r4{OP_EXPAND_R4, OP_INSERT_R4, OP_EXTRACT_R4, 2};
    // Doubles are read with the 64-bit integer extract, so the result lands in an integer
    // register. Whoever extracts a double lane has to pass it through vorn_jit_simd_finish_r8_lane
    // to get a floating-point value.
    static const ElementOps r8{OP_EXPAND_R8, OP_INSERT_R8, OP_EXTRACT_I8, 3};
    switch (type) {
    case VORN_TYPE_I1: case VORN_TYPE_U1: return i1;
    case VORN_TYPE_I2: case VORN_TYPE_U2: return i2;
    case VORN_TYPE_I4: case VORN_TYPE_U4: return i4;
    case VORN_TYPE_I8: case VORN_TYPE_U8: case VORN_TYPE_I: case VORN_TYPE_U: return i8;
    case VORN_TYPE_R4: return r4;
    case VORN_TYPE_R8: return r8;
    default: g_assert_not_reached();
    }
}

// Maps the destination character of an opcode's spec to the stack type of its result. INVALID
// means that the opcode defines no register, and emit_simd_ins then leaves dreg at -1.
VornStackType stack_type_of_kind(char kind)
{
    switch (kind) {
    case VORN_KIND_IREG: return EVAL_STACK_INT32;
    case 'l': return EVAL_STACK_INT64;
    case VORN_KIND_FREG: return EVAL_STACK_FLOAT64;
    case VORN_KIND_XREG: case VORN_KIND_VREG: return EVAL_STACK_VALUETYPE;
    default: return EVAL_STACK_INVALID;
    }
}

bool is_unsigned(int type)
{
    return type == VORN_TYPE_U1 || type == VORN_TYPE_U2 || type == VORN_TYPE_U4 || type == VORN_TYPE_U8 ||
           type == VORN_TYPE_U;
}

bool is_float(int type) { return type == VORN_TYPE_R4 || type == VORN_TYPE_R8; }

}  // namespace

int type_to_expand_op(int type) { return element_ops(type).expand; }
int type_to_insert_op(int type) { return element_ops(type).insert; }
int type_to_extract_op(int type) { return element_ops(type).extract; }
int type_to_width_log2(int type) { return element_ops(type).width_log2; }

// The range test relies on the metadata numbering, where the fixed-size numbers lie together from
// I1 to R8. Boolean and char come before I1 and are refused; the native integers lie outside the
// range and are named separately.
bool vorn_jit_is_vector_primitive_code(int type)
{
    return (type >= VORN_TYPE_I1 && type <= VORN_TYPE_R8) || type == VORN_TYPE_I || type == VORN_TYPE_U;
}

bool vorn_jit_simd_type_is_unsigned(int type) { return is_unsigned(type); }
bool vorn_jit_simd_type_is_float(int type) { return is_float(type); }

// Builds the instruction with its result type and register derived from the opcode's spec, then
// appends it to the current block. The sub-operation, element type and third source are not set
// here: callers fill inst_c0, inst_c1 and sreg3 on the returned instruction.
VornInst *emit_simd_ins(VornCfg *cfg, VornClass *klass, int opcode, int sreg1, int sreg2)
{
    VornInst *ins = vorn_inst_new(cfg, opcode);
    ins->dreg = ins->sreg1 = ins->sreg2 = ins->sreg3 = -1;
    ins->cil_code = cfg->cur_ip;
    char kind = ins_get_spec(opcode)[0];
    ins->type = stack_type_of_kind(kind);
    // The integer kind does not tell 32 from 64 bits. These two opcodes give 64-bit results, and
    // the type must be corrected before alloc_dreg below picks a register by it.
    if (kind == VORN_KIND_IREG && (opcode == OP_EXTRACT_I8 || opcode == OP_POPCNT64))
        ins->type = EVAL_STACK_INT64;
    if (ins->type != EVAL_STACK_INVALID)
        ins->dreg = alloc_dreg(cfg, (VornStackType)ins->type);
    ins->sreg1 = sreg1;
    ins->sreg2 = sreg2;
    ins->klass = klass;
    add_ins(cfg->cbb, ins);
    return ins;
}

// Maps the call's parameters in order to sreg1, sreg2 and sreg3, with at most three allowed. For
// c0 and type, -1 means "leave the field alone", so -1 cannot be passed as a real value.
VornInst *emit_simd_ins_for_sig(VornCfg *cfg, VornClass *klass, int opcode, int c0, int type,
                                VornMethodSignature *fsig, VornInst **args)
{
    g_assert(fsig->param_count <= 3 && "fsig->param_count <= 3");
    int s1 = fsig->param_count > 0 ? args[0]->dreg : -1;
    int s2 = fsig->param_count > 1 ? args[1]->dreg : -1;
    VornInst *ins = emit_simd_ins(cfg, klass, opcode, s1, s2);
    if (c0 != -1)
        ins->inst_c0 = c0;
    if (type != -1)
        ins->inst_c1 = type;
    if (fsig->param_count == 3)
        ins->sreg3 = args[2]->dreg;
    return ins;
}

// A float32 scalar is a double in registers unless the unit keeps singles: lanes take singles.
int vorn_jit_simd_scalar_reg(VornCfg *cfg, int type, VornInst *scalar)
{
    // No conversion is needed for other element types, in a unit that keeps singles, or when the
    // scalar is not on the stack as a double.
    if (type != VORN_TYPE_R4 || cfg->float32_kept || scalar->type != EVAL_STACK_FLOAT64)
        return scalar->dreg;
    // The narrowed value still gets a FLOAT64 stack type and register; only its contents change to
    // single precision.
    VornInst *conv = vorn_jit_import_emit(cfg, OP_FLOAT_CONV_TO_R4, alloc_dreg(cfg, EVAL_STACK_FLOAT64), scalar->dreg, -1, 0);
    conv->type = EVAL_STACK_FLOAT64;
    return conv->dreg;
}

// Returns null where no instruction is chosen: integer multiply and divide, unsigned minimum and
// maximum, and a float scalar divided by a vector. Nothing has been emitted in those cases, so the
// caller can still fall back to the ordinary call.
VornInst *emit_simd_ins_for_binary_op(VornCfg *cfg, VornClass *klass, VornMethodSignature *fsig, VornInst **args,
                                      int type, SimdBinaryOp op)
{
    int sub = -1;
    // Bitwise operations are settled before the float and integer split because they act on raw
    // bits, whatever the lane type.
    if (op == SIMD_AND || op == SIMD_OR || op == SIMD_XOR) {
        int forceint = op == SIMD_AND ? XBINOP_FORCEINT_AND : op == SIMD_OR ? XBINOP_FORCEINT_OR : XBINOP_FORCEINT_XOR;
        return emit_simd_ins_for_sig(cfg, klass, OP_XBINOP_FORCEINT, forceint, type, fsig, args);
    }
    if (is_float(type)) {
        // Only a generic instance counts as a vector here. For Multiply(Vector128<float>, float)
        // second_vec is false, and args[1] is broadcast to all lanes first.
        bool first_vec = fsig->params[0]->type == VORN_TYPE_GENERICINST;
        bool second_vec = fsig->param_count > 1 && fsig->params[1]->type == VORN_TYPE_GENERICINST;
        switch (op) {
        case SIMD_ADD: sub = OP_FLOAT_ADD; break;
        case SIMD_SUB: sub = OP_FLOAT_SUB; break;
        case SIMD_MIN: sub = OP_FMIN; break;
        case SIMD_MAX: sub = OP_FMAX; break;
        case SIMD_MUL:
            if (!second_vec)
                return handle_mul_div_by_scalar(cfg, klass, type, vorn_jit_simd_scalar_reg(cfg, type, args[1]), args[0]->dreg,
                                                OP_FLOAT_MUL);
            // Multiplication commutes, so a scalar on the left can be handed over as the right
            // operand.
            if (!first_vec)
                return handle_mul_div_by_scalar(cfg, klass, type, vorn_jit_simd_scalar_reg(cfg, type, args[0]), args[1]->dreg,
                                                OP_FLOAT_MUL);
            sub = OP_FLOAT_MUL;
            break;
        case SIMD_DIV:
            // Division does not commute, and handle_mul_div_by_scalar puts the broadcast on the
            // right, so scalar / vector is declined.
            if (!first_vec)
                return nullptr;
            if (!second_vec)
                return handle_mul_div_by_scalar(cfg, klass, type, vorn_jit_simd_scalar_reg(cfg, type, args[1]), args[0]->dreg,
                                                OP_FLOAT_DIV);
            sub = OP_FLOAT_DIV;
            break;
        default: g_assert_not_reached();
        }
    } else {
        switch (op) {
        case SIMD_ADD: sub = OP_INT_ADD; break;
        case SIMD_SUB: sub = OP_INT_SUB; break;
        case SIMD_MIN: case SIMD_MAX:
            // The sub-operations chosen below make no distinction of sign, so unsigned lanes are
            // declined rather than compared as signed ones.
            if (is_unsigned(type))
                return nullptr;
            sub = op == SIMD_MIN ? OP_INT_MIN : OP_INT_MAX;
            break;
        case SIMD_MUL: case SIMD_DIV: return nullptr;
        default: g_assert_not_reached();
        }
    }
    return emit_simd_ins_for_sig(cfg, klass, OP_XBINOP, sub, type, fsig, args);
}

// Passes -1 for c0 because the opcode alone names the operation; the element type still goes into
// inst_c1.
VornInst *emit_simd_ins_for_unary_op(VornCfg *cfg, VornClass *klass, VornMethodSignature *fsig, VornInst **args,
                                     int type, bool negate)
{
    return emit_simd_ins_for_sig(cfg, klass, negate ? OP_NEGATE : OP_ONES_COMPLEMENT, -1, type, fsig, args);
}

// Broadcasts the scalar, then computes vector op broadcast. The operand order matters for
// division: {8, 6, 4, 2} with scalar 2 gives {4, 3, 2, 1}. A single-precision scalar must already
// have been through vorn_jit_simd_scalar_reg.
VornInst *handle_mul_div_by_scalar(VornCfg *cfg, VornClass *klass, int type, int scalar_reg, int vector_reg,
                                   int scalar_op)
{
    VornInst *bcast = emit_simd_ins(cfg, klass, type_to_expand_op(type), scalar_reg, -1);
    bcast->inst_c1 = type;
    VornInst *ins = emit_simd_ins(cfg, klass, OP_XBINOP, vector_reg, bcast->dreg);
    ins->inst_c0 = scalar_op;
    ins->inst_c1 = type;
    return ins;
}

// The sixteen bytes are copied, so the caller may pass a local array.
VornInst *emit_xconst_v128(VornCfg *cfg, VornClass *klass, const uint8_t bytes[16])
{
    bool zero = true, ones = true;
    for (int i = 0; i < 16; i++) {
        zero &= bytes[i] == 0;
        ones &= bytes[i] == 0xFF;
    }
    // All-zero and all-ones patterns have opcodes of their own and need no stored constant. One
    // differing byte, such as fifteen 0xFF and one 0xFE, clears both flags and takes the path
    // below.
    if (zero || ones)
        return emit_simd_ins(cfg, klass, zero ? OP_XZERO : OP_XONES, -1, -1);
    VornInst *ins = vorn_inst_new(cfg, OP_XCONST);
    ins->type = EVAL_STACK_VALUETYPE;
    ins->dreg = alloc_dreg(cfg, EVAL_STACK_VALUETYPE);
    ins->sreg1 = ins->sreg2 = ins->sreg3 = -1;
    ins->cil_code = cfg->cur_ip;
    // The instruction holds a pointer to the bytes, not the bytes themselves, so they must outlive
    // this call. The method's memory manager is preferred; the unit's pool serves when there is
    // none.
    void *copy = cfg->mem_manager ? vorn_mem_manager_alloc(cfg->mem_manager, 16) : vorn_mempool_alloc0(cfg->mempool, 16);
    memcpy(copy, bytes, 16);
    ins->inst_p0 = copy;
    add_ins(cfg->cbb, ins);
    return ins;
}

// Lane-wise ordering compare. Signedness changes the answer: a byte lane 0xFF against 0x01 is
// greater as U1 but less as I1, where it is -1.
VornInst *emit_xcompare_for_intrinsic(VornCfg *cfg, VornClass *klass, SimdCompare rel, int type, int sreg1, int sreg2)
{
    // rel indexes both tables directly, so their order must stay in step with the SimdCompare
    // values. Equality has no entry; vorn_jit_emit_xcompare_eq covers it.
    static const int signed_rel[4] = {CMP_GT, CMP_GE, CMP_LT, CMP_LE};
    static const int unsigned_rel[4] = {CMP_GT_UN, CMP_GE_UN, CMP_LT_UN, CMP_LE_UN};
    VornInst *ins = emit_simd_ins(cfg, klass, is_float(type) ? OP_XCOMPARE_FP : OP_XCOMPARE, sreg1, sreg2);
    ins->inst_c0 = is_unsigned(type) ? unsigned_rel[rel] : signed_rel[rel];
    ins->inst_c1 = type;
    return ins;
}

// Equality needs no unsigned form, but floats keep their own opcode: NaN differs from itself and
// +0 equals -0, which a bit compare would get wrong.
VornInst *vorn_jit_emit_xcompare_eq(VornCfg *cfg, VornClass *klass, int type, int sreg1, int sreg2)
{
    VornInst *ins = emit_simd_ins(cfg, klass, is_float(type) ? OP_XCOMPARE_FP : OP_XCOMPARE, sreg1, sreg2);
    ins->inst_c0 = CMP_EQ;
    ins->inst_c1 = type;
    return ins;
}

// Gives one scalar answer for the whole vector instead of a mask per lane. The element type comes
// from klass, which must therefore be a generic instance.
VornInst *emit_xequal(VornCfg *cfg, VornClass *klass, int sreg1, int sreg2)
{
    VornInst *ins = emit_simd_ins(cfg, klass, OP_XEQUAL, sreg1, sreg2);
    ins->inst_c1 = get_vector_t_elem_type(klass)->type;
    return ins;
}

// Inverts emit_xequal by testing its answer against 0: an answer of 1 becomes 0, and 0 becomes 1.
VornInst *emit_not_xequal(VornCfg *cfg, VornClass *klass, int sreg1, int sreg2)
{
    VornInst *eq = emit_xequal(cfg, klass, sreg1, sreg2);
    VornInst *cmp = vorn_jit_import_emit(cfg, OP_COMPARE_IMM, -1, eq->dreg, -1, 0);
    cmp->inst_imm = 0;
    // This has no source registers: it takes its input from the compare just before it, so nothing
    // may be emitted between the two.
    VornInst *ceq = vorn_jit_import_emit(cfg, OP_CEQ, alloc_dreg(cfg, EVAL_STACK_INT32), -1, -1, 0);
    ceq->type = EVAL_STACK_INT32;
    return ceq;
}

// Reads lane 0. For doubles the returned instruction is the move into a floating-point register,
// not the extract itself.
VornInst *extract_first_element(VornCfg *cfg, VornClass *klass, int type, int sreg)
{
    VornInst *ins = emit_simd_ins(cfg, klass, type_to_extract_op(type), sreg, -1);
    ins->inst_c0 = 0;
    ins->inst_c1 = type;
    return vorn_jit_simd_finish_r8_lane(cfg, type, ins);
}

// Double lanes are read through an integer register, bit for bit: the lane extract of the back
// end works on the double bank, vectors live on the vector bank.
VornInst *vorn_jit_simd_finish_r8_lane(VornCfg *cfg, int type, VornInst *extract)
{
    if (type != VORN_TYPE_R8)
        return extract;
    // Relabelled as a 64-bit integer lane to match the integer extract. The move that follows
    // copies bits and does not convert: 1.0 travels as 0x3FF0000000000000 and arrives as 1.0.
    extract->inst_c1 = VORN_TYPE_I8;
    VornInst *move = vorn_jit_import_emit(cfg, OP_MOVE_I8_TO_F, alloc_dreg(cfg, EVAL_STACK_FLOAT64), extract->dreg, -1, 0);
    move->type = EVAL_STACK_FLOAT64;
    return move;
}

// Adds all lanes into one scalar. Returns null for byte elements, or when the processor features
// lack the horizontal add; both are decided before anything is emitted.
VornInst *emit_sum_vector(VornCfg *cfg, VornType *vector_type, int type, VornInst *arg)
{
    VornClass *klass = vorn_class_from_vorn_type(vector_type);
    uint32_t features = mini_get_cpu_features(cfg);
    int vreg = arg->dreg;
    if (type == VORN_TYPE_I8 || type == VORN_TYPE_U8 || type == VORN_TYPE_I || type == VORN_TYPE_U) {
        // With two 64-bit lanes a horizontal add is not needed: each half is brought down to the
        // low lane, the two are added, and lane 0 of the result is the total.
        VornInst *lo = emit_simd_ins(cfg, klass, OP_XLOWER, vreg, -1);
        VornInst *hi = emit_simd_ins(cfg, klass, OP_XUPPER, vreg, -1);
        VornInst *sum = emit_simd_ins(cfg, klass, OP_XBINOP, lo->dreg, hi->dreg);
        sum->inst_c0 = OP_INT_ADD;
        sum->inst_c1 = type;
        // The signed type serves unsigned and native elements too, since a full 64-bit lane needs
        // no widening.
        return extract_first_element(cfg, klass, VORN_TYPE_I8, sum->dreg);
    }
    int sub;
    switch (type) {
    // Wrapping addition gives the same bits for signed and unsigned lanes, so both use one
    // instruction.
    case VORN_TYPE_I2: case VORN_TYPE_U2: sub = SIMD_OP_SSSE3_PHADDW; break;
    case VORN_TYPE_I4: case VORN_TYPE_U4: sub = SIMD_OP_SSSE3_PHADDD; break;
    case VORN_TYPE_R4: sub = SIMD_OP_SSE3_HADDPS; break;
    case VORN_TYPE_R8: sub = SIMD_OP_SSE3_HADDPD; break;
    default: return nullptr;
    }
    // The float horizontal adds came with SSE3, the integer ones with SSSE3, so each group is
    // checked against its own feature bit.
    uint32_t needed = is_float(type) ? VORN_CPU_X86_SSE3 : VORN_CPU_X86_SSSE3;
    if (!(features & needed))
        return nullptr;
    int len = vorn_class_value_size(klass, nullptr) / vorn_class_value_size(vorn_class_from_vorn_type(get_vector_t_elem_type(klass)), nullptr);
    VornInst *z = emit_simd_ins(cfg, klass, OP_XZERO, -1, -1);
    if (len == 2 || len == 4 || len == 8) {
        // Each round adds neighbouring lanes and fills the rest from the zero vector, halving the
        // lanes that matter. {1, 2, 3, 4} becomes {3, 7, 0, 0}, then {10, 0, 0, 0}: two rounds for
        // four lanes. Floats are thus summed pairwise, which can round differently from a
        // left-to-right sum.
        for (int n = len; n > 1; n /= 2) {
            VornInst *h = emit_simd_ins(cfg, klass, OP_XOP_X_X_X, vreg, z->dreg);
            h->inst_c0 = sub;
            h->inst_c1 = type;
            vreg = h->dreg;
        }
    }
    return extract_first_element(cfg, klass, type, vreg);
}

// Starts from a zero vector and inserts the arguments one by one, so lanes without an argument
// stay zero. The caller must ensure that there are no more parameters than lanes.
VornInst *emit_vector_create_elementwise(VornCfg *cfg, VornMethodSignature *fsig, VornType *vector_type, int type,
                                         VornInst **args)
{
    VornClass *klass = vorn_class_from_vorn_type(vector_type);
    VornInst *ins = emit_simd_ins(cfg, klass, OP_XZERO, -1, -1);
    for (int i = 0; i < fsig->param_count; i++) {
        // Each insert takes the previous result as its source and defines a new register, so the
        // chain must be kept in order; the last instruction is the finished vector.
        ins = emit_simd_ins(cfg, klass, type_to_insert_op(type), ins->dreg, vorn_jit_simd_scalar_reg(cfg, type, args[i]));
        ins->inst_c0 = i;
        ins->inst_c1 = type;
    }
    return ins;
}

// True when there is at least one parameter and each has exactly the element's primitive type
// code. A single-parameter Create matches as well, so this alone does not tell a broadcast from a
// lane-by-lane creation.
bool is_elementwise_create_overload(VornMethodSignature *fsig, VornType *element)
{
    if (fsig->param_count < 1 || !vorn_jit_is_vector_primitive_code(fsig->params[0]->type) ||
        fsig->params[0]->type != element->type)
        return false;
    for (int i = 1; i < fsig->param_count; i++)
        if (fsig->params[i]->type != element->type)
            return false;
    return true;
}

// Matches Create(lower, upper), where both parameters are the same fixed-size vector class. Equal
// classes imply equal element types, so Vector64<int> with Vector64<float> is refused.
bool is_create_from_half_vectors_overload(VornMethodSignature *fsig)
{
    if (fsig->param_count != 2 || fsig->params[0]->type != VORN_TYPE_GENERICINST)
        return false;
    const char *name = vorn_class_from_vorn_type(fsig->params[0])->name;
    bool vector = !strcmp(name, "Vector64`1") || !strcmp(name, "Vector128`1") || !strcmp(name, "Vector256`1") ||
                  !strcmp(name, "Vector512`1");
    return vector && vorn_class_from_vorn_type(fsig->params[1]) == vorn_class_from_vorn_type(fsig->params[0]);
}

// Asserts on a class that is not a generic instance, such as Vector4, so callers must sort those
// out first.
VornType *get_vector_t_elem_type(VornClass *klass)
{
    VornGenericClass *generic = vorn_class_try_get_generic_class(klass);
    g_assert(generic && "vector_type->type == VORN_TYPE_GENERICINST");
    return generic->context.class_inst->type_argv[0];
}

// Looks through one level of pointer or vector: float* and Vector128<float> both give R4. A plain
// type gives its own underlying code.
int get_underlying_type(VornType *type)
{
    if (type->type == VORN_TYPE_PTR)
        return mini_get_underlying_type(type->data.type)->type;
    if (type->type == VORN_TYPE_GENERICINST)
        return mini_get_underlying_type(get_vector_t_elem_type(vorn_class_from_vorn_type(type)))->type;
    return mini_get_underlying_type(type)->type;
}

bool is_element_type_primitive(VornType *vector_type)
{
    // Only the first type argument is judged, so the caller must already know that the instance is
    // a vector. An argument that is still a type parameter is not primitive and gives false.
    if (vector_type->type == VORN_TYPE_GENERICINST) {
        VornType *e = get_vector_t_elem_type(vorn_class_from_vorn_type(vector_type));
        return !e->byref && vorn_jit_is_vector_primitive_code(e->type);
    }
    // A scalar in first place (Vector128.Multiply(T, Vector128<T>)) is no vector: the caller declines.
    VornClass *klass = vorn_class_from_vorn_type(vector_type);
    if (!klass || vector_type->byref)
        return false;
    // These types have no type argument to inspect; their lanes are fixed as float, so the name
    // decides.
    const char *name = klass->name;
    return !strcmp(name, "Plane") || !strcmp(name, "Quaternion") || !strcmp(name, "Vector2") ||
           !strcmp(name, "Vector3") || !strcmp(name, "Vector4");
}

// Finds the register that holds the vector src stands for, emitting a load only when src is merely
// an address. The result may be a variable's own register, so callers should read it and not write
// to it.
int load_simd_vreg(VornCfg *cfg, VornClass *klass, VornInst *src)
{
    // The address of a variable: its register is used directly, with no trip through memory. This
    // is tested before the pointer case below, which would emit a load.
    if (src->opcode == OP_LDADDR)
        return static_cast<VornInst *>(src->inst_p0)->dreg;
    // The source of a move already holds the same vector, so the copy is skipped.
    if (src->opcode == OP_XMOVE)
        return src->sreg1;
    if (ins_get_spec(src->opcode)[0] == VORN_KIND_XREG)
        return src->dreg;
    // A real address: the vector is loaded in the current block, so the read happens at the point
    // where this is called.
    if (src->type == EVAL_STACK_MANAGED_PTR || src->type == EVAL_STACK_NATIVE_INT) {
        VornInst *load = emit_simd_ins(cfg, klass, OP_LOADX_MEMBASE, src->dreg, -1);
        load->inst_offset = 0;
        return load->dreg;
    }
    // There is no "none" answer here: any other source logs its stack type and aborts.
    vorneg_g_log(nullptr, G_LOG_LEVEL_WARNING, "load_simd_vreg:: could not infer source simd (%d) vreg for op",
                 src->type);
    g_assert_not_reached();
}

// Emits only the check, not the access, so it must come before the load or store it guards. A bad
// index raises ArgumentOutOfRangeException instead of the IndexOutOfRangeException of ordinary
// array access.
void vorn_jit_simd_emit_array_bounds_check(VornCfg *cfg, int array_reg, int index_reg)
{
    mini_emit_bounds_check_offset(cfg, array_reg, 24, index_reg, "ArgumentOutOfRangeException", true);
}
