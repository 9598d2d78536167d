// System.Numerics Vector`1 (one SIMD register, 16 bytes) and the static class Vector as SIMD IR
// (jit-simd-families.h). The array constructor and CopyTo check their bounds in the emitted code,
// so bad indexes and short arrays throw exactly as the managed bodies do. Vector.ConvertToInt32
// truncates (cvttps2dq), as the managed conversion does.
#include <cstring>
#include <iterator>

#include "eglib/glib.h"
#include "engine/generic-sharing/sharing-types.h"
#include "jit/front/jit-import-emit.h"
#include "jit/front/jit-method-to-ir-arrays.h"
#include "jit/front/jit-simd-families.h"
#include "jit/front/jit-simd.h"
#include "jit/ir/jit-ir.h"
#include "jit/ir/jit-print.h"
#include "metadata/class/class-internals.h"
#include "metadata/class/class-members-query.h"
#include "metadata/types/method-signature.h"
#include "metadata/types/metadata-types.h"

namespace {

// Expands members of the 16-byte numeric vector and its static companion class into vector
// instructions. The two entry points at the end test the method name, derive the element type, and
// hand the argument registers to the emitters above them; a null result means the call is
// declined. For instance members args[0] is the address of the receiver, so the constructors write
// through it or straight into the local it names, and CopyTo loads its vector from it. The lane
// count rests on the shared register_size, which must have been set first.
bool named(VornMethod *m, const char *name) { return strcmp(m->name, name) == 0; }

// Searched by bisection, so entries stay in strcmp order: the dot sorts before capitals, and
// capitals before small letters. get_Item is listed but has no case of its own and ends at the
// final null.
const char *const vector_t_methods[] = {
    ".ctor", "CopyTo", "GreaterThan", "GreaterThanOrEqual", "LessThan", "LessThanOrEqual", "Max", "Min",
    "get_AllBitsSet", "get_Count", "get_IsSupported", "get_Item", "get_One", "get_Zero", "op_Addition",
    "op_BitwiseAnd", "op_BitwiseOr", "op_Division", "op_Equality", "op_ExclusiveOr", "op_Explicit",
    "op_Inequality", "op_Multiply", "op_Subtraction",
};
static_assert(std::size(vector_t_methods) == 24);

// Kept in strcmp order for the same search. Narrow, Widen and several conversions are listed yet
// still declined further down.
const char *const vector_methods[] = {
    "ConvertToDouble", "ConvertToInt32", "ConvertToInt64", "ConvertToSingle", "ConvertToUInt32",
    "ConvertToUInt64", "Narrow", "Widen", "get_IsHardwareAccelerated",
};
static_assert(std::size(vector_methods) == 9);

// Element operation of the arithmetic and bitwise members: float and integer column, -1 none.
struct VectorOp {
    const char *name;
    int float_op, int_op;
};
// A -1 marks a combination that is declined for that kind of element: integer multiply and divide,
// and the bitwise operators on floating-point lanes. Unlike the name lists, this table is scanned
// in order and needs no sorting.
constexpr VectorOp vector_ops[] = {
    {"op_Addition", OP_FLOAT_ADD, OP_INT_ADD}, {"op_Subtraction", OP_FLOAT_SUB, OP_INT_SUB},
    {"op_Multiply", OP_FLOAT_MUL, -1},         {"op_Division", OP_FLOAT_DIV, -1},
    {"op_BitwiseAnd", -1, OP_INT_AND},         {"op_BitwiseOr", -1, OP_INT_OR},
    {"op_ExclusiveOr", -1, OP_INT_XOR},        {"Max", OP_FMAX, OP_INT_MAX},
    {"Min", OP_FMIN, OP_INT_MIN},
};

// By-reference types are excluded first, because a reference to a vector has the same class as the
// vector but its register holds an address.
bool is_vector_type(VornType *t, VornClass *klass) { return !t->byref && vorn_class_from_vorn_type(t) == klass; }

VornInst *int_const(VornCfg *cfg, int value) { return vorn_jit_simd_iconst(cfg, value); }

// new Vector<E>(array[, index]) into the receiver's own variable.
VornInst *emit_ctor_from_array(VornCfg *cfg, VornClass *klass, VornMethodSignature *fsig, VornInst **args, int len)
{
    // The load below writes the variable's register directly, which is possible only when the
    // receiver is the address of a known local. Other receivers are declined before anything is
    // emitted.
    if (args[0]->opcode != OP_LDADDR)
        return nullptr;
    VornInst *array = args[1];
    // The signature's count leaves out the receiver, so with two parameters the index is args[2].
    // Without one, reading starts at element 0.
    VornInst *index = fsig->param_count == 2 ? args[2] : int_const(cfg, 0);
    // Both ends of the range need a check. With four lanes, an index of -1 gives an end of 2,
    // which alone would pass for an array of three elements or more.
    vorn_jit_simd_emit_array_bounds_check(cfg, array->dreg, index->dreg);
    // The last element read is index + len - 1. Four lanes from index 2 end at 5, so an array of
    // five elements fails the second check and one of six passes.
    VornInst *end = vorn_jit_import_emit(cfg, OP_INT_ADD_IMM, alloc_dreg(cfg, EVAL_STACK_INT32), index->dreg, -1, len - 1);
    end->type = EVAL_STACK_INT32;
    vorn_jit_simd_emit_array_bounds_check(cfg, array->dreg, end->dreg);
    VornClass *eklass = vorn_class_from_vorn_type(get_vector_t_elem_type(klass));
    VornInst *addr = mini_emit_ldelema_1_ins(cfg, eklass, array, index, false, false);
    auto *var = static_cast<VornInst *>(args[0]->inst_p0);
    // The destination is the local's own register, so the variable is initialized by this load. It
    // follows both checks; a bad index throws before the variable changes.
    VornInst *load = vorn_jit_import_emit(cfg, OP_LOADX_MEMBASE, var->dreg, addr->dreg, -1, 0);
    load->inst_offset = 0;
    load->klass = klass;
    load->type = EVAL_STACK_VALUETYPE;
    // A constructor yields no value. The non-null result only tells the caller that the call was
    // expanded.
    return args[0];
}

VornInst *emit_copy_to(VornCfg *cfg, VornClass *klass, VornMethodSignature *fsig, VornInst **args, int len)
{
    int v = load_simd_vreg(cfg, klass, args[0]);
    VornInst *array = args[1];
    VornInst *index = fsig->param_count == 2 ? args[2] : int_const(cfg, 0);
    // Comes before the room check, so an index outside the array raises the bounds exception and
    // not the ArgumentException below. It also ensures that the subtraction of the index can't go
    // negative.
    vorn_jit_simd_emit_array_bounds_check(cfg, array->dreg, index->dreg);
    VornInst *length = vorn_jit_import_emit(cfg, OP_LOADI4_MEMBASE, alloc_dreg(cfg, EVAL_STACK_INT32), array->dreg, -1, 0);
    // The offset of the element count inside the array object. It must agree with the runtime's
    // array layout, or the room check would compare against some other field.
    length->inst_offset = 24;
    length->type = EVAL_STACK_INT32;
    VornInst *rest = vorn_jit_import_emit(cfg, OP_INT_SUB, alloc_dreg(cfg, EVAL_STACK_INT32), length->dreg, index->dreg, 0);
    rest->type = EVAL_STACK_INT32;
    VornInst *cmp = vorn_jit_import_emit(cfg, OP_COMPARE_IMM, -1, rest->dreg, -1, 0);
    // Compares the room left with the lane count. For length 10 and index 7, three elements
    // remain, and a four-lane vector throws before anything is stored, so the array is never
    // partly written.
    cmp->inst_imm = len;
    vorn_jit_import_emit_cond_exc(cfg, OP_COND_EXC_LT, "ArgumentException");
    VornClass *eklass = vorn_class_from_vorn_type(get_vector_t_elem_type(klass));
    VornInst *addr = mini_emit_ldelema_1_ins(cfg, eklass, array, index, false, false);
    VornInst *store = vorn_jit_import_emit(cfg, OP_STOREX_MEMBASE, addr->dreg, v, -1, 0);
    store->inst_offset = 0;
    store->klass = klass;
    // CopyTo returns nothing to its caller; the store is handed back only as the sign that the
    // call was expanded.
    return store;
}

VornInst *emit_vector_op(VornCfg *cfg, VornClass *klass, VornMethodSignature *fsig, VornInst **args, int etype,
                         const VectorOp &op)
{
    // Both operands and the result must be this very vector type. Overloads that mix a vector with
    // a scalar, as multiplication has, are declined here.
    if (fsig->param_count != 2 || !is_vector_type(fsig->params[0], klass) || !is_vector_type(fsig->params[1], klass) ||
        !is_vector_type(fsig->ret, klass))
        return nullptr;
    VornInst *ins = emit_simd_ins(cfg, klass, OP_XBINOP, args[0]->dreg, args[1]->dreg);
    ins->inst_c1 = etype;
    int sub = vorn_jit_simd_type_is_float(etype) ? op.float_op : op.int_op;
    // The instruction is already in the stream when the table turns out to have no operation for
    // this element type. It is made a no-op with its registers cleared, so it neither reads nor
    // writes anything, and the managed body is called instead.
    if (sub < 0) {
        ins->opcode = OP_NOP;
        ins->dreg = ins->sreg1 = ins->sreg2 = ins->sreg3 = -1;
        return nullptr;
    }
    ins->inst_c0 = sub;
    return ins;
}

VornInst *emit_vector_compare(VornCfg *cfg, VornClass *klass, VornMethodSignature *fsig, VornInst **args, int etype,
                              SimdCompare rel)
{
    // The relation has already been fixed by the method's name, so another signature under that
    // name would break an assumption and stops the compiler instead of being declined.
    g_assert(fsig->param_count == 2 && is_vector_type(fsig->ret, klass));
    return emit_xcompare_for_intrinsic(cfg, klass, rel, etype, args[0]->dreg, args[1]->dreg);
}

// The receiver is an address other than a local's own (whose register the value can be written to).
bool receiver_is_pointer(const VornInst *receiver)
{
    return receiver->opcode != OP_LDADDR &&
           (receiver->type == EVAL_STACK_MANAGED_PTR || receiver->type == EVAL_STACK_NATIVE_INT);
}

// Tells the constructors apart by their first parameter: a scalar of the element type is copied
// into all lanes, while a one-dimensional array goes to emit_ctor_from_array. Other shapes are
// declined.
VornInst *emit_ctor(VornCfg *cfg, VornClass *klass, VornType *e, VornMethodSignature *fsig, VornInst **args, int len)
{
    int etype = mini_get_underlying_type(e)->type;
    if (fsig->param_count == 1 && fsig->params[0]->type == e->type) {
        VornInst *ins = emit_simd_ins(cfg, klass, type_to_expand_op(etype), vorn_jit_simd_scalar_reg(cfg, etype, args[1]), -1);
        ins->inst_c1 = etype;
        if (!receiver_is_pointer(args[0])) {
            // Redirects the broadcast so that its result lands in the receiver's own register,
            // which saves a separate move.
            ins->dreg = load_simd_vreg(cfg, klass, args[0]);
            return ins;
        }
        // A receiver reached through a pointer (a by-reference argument, a field, an element)
        // gets the value stored there: a register loaded from it would take the write alone.
        VornInst *store = vorn_jit_import_emit(cfg, OP_STOREX_MEMBASE, args[0]->dreg, ins->dreg, -1, 0);
        store->inst_offset = 0;
        store->klass = klass;
        return store;
    }
    if ((fsig->param_count == 1 || fsig->param_count == 2) && fsig->params[0]->type == VORN_TYPE_SZARRAY)
        return emit_ctor_from_array(cfg, klass, fsig, args, len);
    return nullptr;
}

}  // namespace

// The signature tests are made case by case. Where a wrong shape is possible the case returns
// null, and where the name admits only one shape it is asserted.
VornInst *vorn_jit_emit_numerics_vector_t(VornCfg *cfg, VornMethod *cmethod, VornMethodSignature *fsig, VornInst **args)
{
    VornClass *klass = cmethod->klass;
    if (!vorn_jit_simd_name_listed(vector_t_methods, std::size(vector_t_methods), cmethod->name))
        return nullptr;
    VornType *e = get_vector_t_elem_type(klass);
    if (e->byref || !vorn_jit_is_vector_primitive_code(e->type))
        return nullptr;
    int esize = vorn_jit_simd_element_size(klass);
    g_assert(esize > 0 && "size");
    // The number of lanes, used both as the answer of Count and as the length of the array
    // transfers: 16 / 2 gives 8 for 16-bit elements.
    int len = register_size / esize;
    int etype = mini_get_underlying_type(e)->type;
    vorn_jit_simd_trace(cfg, cmethod);
    const char *name = cmethod->name;
    if (named(cmethod, ".ctor"))
        return emit_ctor(cfg, klass, e, fsig, args, len);
    if (named(cmethod, "CopyTo")) {
        bool shape = (fsig->param_count == 1 || fsig->param_count == 2) && fsig->params[0]->type == VORN_TYPE_SZARRAY;
        return shape ? emit_copy_to(cfg, klass, fsig, args, len) : nullptr;
    }
    if (named(cmethod, "get_Count"))
        return vorn_jit_simd_returns_int32(fsig) ? vorn_jit_simd_iconst(cfg, len) : nullptr;
    if (named(cmethod, "get_IsSupported"))
        return vorn_jit_simd_iconst(cfg, 1);
    if (named(cmethod, "get_AllBitsSet"))
        return emit_simd_ins(cfg, klass, OP_XONES, -1, -1);
    if (named(cmethod, "get_Zero") || named(cmethod, "get_One")) {
        g_assert(fsig->param_count == 0 && is_vector_type(fsig->ret, klass));
        if (named(cmethod, "get_Zero"))
            return emit_simd_ins(cfg, klass, OP_XZERO, -1, -1);
        // The image buffer is exactly 16 bytes, so a wider register would leave lanes without a
        // value.
        g_assert(register_size == 16 && "register_size == 16");
        uint8_t image[16];
        vorn_jit_simd_one_image(etype, image);
        VornInst *ins = emit_xconst_v128(cfg, klass, image);
        ins->klass = klass;
        return ins;
    }
    // A matching name ends the search even if the emitter declines; the later cases are not tried
    // for it.
    for (const VectorOp &op : vector_ops)
        if (!strcmp(op.name, name))
            return emit_vector_op(cfg, klass, fsig, args, etype, op);
    static const struct {
        const char *name;
        SimdCompare rel;
    } compares[] = {{"GreaterThan", SIMD_GT}, {"GreaterThanOrEqual", SIMD_GE}, {"LessThan", SIMD_LT},
                    {"LessThanOrEqual", SIMD_LE}};
    for (const auto &c : compares)
        if (!strcmp(c.name, name))
            return emit_vector_compare(cfg, klass, fsig, args, etype, c.rel);
    if (named(cmethod, "op_Equality") || named(cmethod, "op_Inequality")) {
        g_assert(fsig->param_count == 2 && fsig->ret->type == VORN_TYPE_BOOLEAN);
        return named(cmethod, "op_Equality") ? emit_xequal(cfg, klass, args[0]->dreg, args[1]->dreg)
                                            : emit_not_xequal(cfg, klass, args[0]->dreg, args[1]->dreg);
    }
    // Reinterprets the bits under another element type and converts no values. Both sides must be
    // vectors of primitive elements.
    if (named(cmethod, "op_Explicit"))
        return fsig->param_count == 1 && is_element_type_primitive(fsig->ret) && is_element_type_primitive(fsig->params[0])
                   ? emit_simd_ins(cfg, klass, OP_XCAST, args[0]->dreg, -1)
                   : nullptr;
    return nullptr;  // get_Item
}

VornInst *vorn_jit_emit_numerics_vector(VornCfg *cfg, VornMethod *cmethod, VornMethodSignature *fsig, VornInst **args)
{
    if (!vorn_jit_simd_name_listed(vector_methods, std::size(vector_methods), cmethod->name))
        return nullptr;
    vorn_jit_simd_trace(cfg, cmethod);
    if (named(cmethod, "get_IsHardwareAccelerated"))
        return vorn_jit_simd_iconst(cfg, 1);
    // Every case below takes one generic vector. Narrow, which takes two, and Widen, which has
    // output parameters, are turned away here.
    if (fsig->param_count != 1 || fsig->params[0]->type != VORN_TYPE_GENERICINST)
        return nullptr;
    int etype = get_vector_t_elem_type(vorn_class_from_vorn_type(fsig->params[0]))->type;
    VornClass *ret_class = vorn_class_from_vorn_type(fsig->ret);
    if (named(cmethod, "ConvertToSingle")) {
        g_assert((etype == VORN_TYPE_I4 || etype == VORN_TYPE_U4) && "etype->type == VORN_TYPE_I4 || etype->type == VORN_TYPE_U4");
        // The instruction reads its lanes as signed. An unsigned 0xFFFFFFFF would come out as
        // -1.0, so unsigned vectors are left to the managed body.
        return etype == VORN_TYPE_I4 ? emit_simd_ins(cfg, ret_class, OP_CVTDQ2PS, args[0]->dreg, -1) : nullptr;
    }
    if (named(cmethod, "ConvertToInt32")) {
        g_assert(etype == VORN_TYPE_R4 && "etype->type == VORN_TYPE_R4");
        return emit_simd_ins(cfg, ret_class, OP_CVTTPS2DQ, args[0]->dreg, -1);
    }
    return nullptr;
}
