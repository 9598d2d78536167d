// Vector256`1<T> and the static Vector256 members as two 128-bit halves. A Vector256<T> is a
// 32-byte value type holding two Vector128<T> fields, the lower at offset 0 and the upper at 16.
// An expanded member reads each vector operand's halves (two 16-byte loads through the operand
// variable's address), runs the Vector128 expansion on each half and writes the result halves into
// a new variable (two 16-byte stores), whose value it returns; the halves pass
// (jit-vector-halves.h) then keeps such variables in two xmm values. A member expands only when
// every half operation expands, so it either expands whole or stays a call. The managed bodies
// call the same Vector128 members on the same halves, so both give the same bits.
#include <cstring>

#include "arch/amd64/amd64-cpu.h"
#include "engine/generic-sharing/sharing-types.h"
#include "jit/front/jit-import-emit.h"
#include "jit/front/jit-import-state.h"
#include "jit/front/jit-intrinsics.h"
#include "jit/front/jit-memory-access.h"
#include "jit/front/jit-simd-families.h"
#include "jit/front/jit-simd.h"
#include "jit/ir/jit-ir.h"
#include "metadata/class/class-init.h"
#include "metadata/class/class-internals.h"
#include "metadata/class/class-members-query.h"
#include "metadata/class/class-services.h"
#include "metadata/types/method-signature.h"
#include "metadata/types/metadata-types.h"

namespace {

constexpr int kUpperOffset = 16;

struct Halves {
    VornInst *lower, *upper;
};

// The classes of one expansion: Vector256<T>, its half Vector128<T> and T's type code.
struct PairTypes {
    VornClass *pair, *half;
    int element;
};

bool named(VornMethod *m, const char *name) { return strcmp(m->name, name) == 0; }

VornType *byval(VornClass *klass) { return m_class_get_byval_arg(klass); }

bool pair_types(VornCfg *cfg, VornClass *pair, PairTypes *out)
{
    if (!pair || cfg->gsharedvt)
        return false;
    VornClass *half = vorn_jit_simd_half_class(cfg, pair);
    if (!half)
        return false;
    VornType *e = get_vector_t_elem_type(pair);
    if (e->byref || !vorn_jit_is_vector_primitive_code(mini_get_underlying_type(e)->type))
        return false;
    *out = {pair, half, mini_get_underlying_type(e)->type};
    return true;
}

VornInst *load_half(VornCfg *cfg, VornClass *half, int base, int offset, uint8_t flags)
{
    VornInst *load = emit_simd_ins(cfg, half, OP_LOADX_MEMBASE, base, -1);
    load->inst_offset = offset;
    load->flags |= flags;
    return load;
}

void store_half(VornCfg *cfg, VornClass *half, int base, int offset, VornInst *value)
{
    VornInst *store = vorn_jit_import_emit(cfg, OP_STOREX_MEMBASE, base, value->dreg, -1, 0);
    store->inst_offset = offset;
    store->klass = half;
}

// The two halves of a Vector256 value on the evaluation stack.
Halves read_halves(VornCfg *cfg, const PairTypes &t, VornInst *value)
{
    VornInst *var = vorn_jit_import_variable_of(cfg, value, byval(t.pair));
    VornInst *addr = vorn_jit_import_emit_ldaddr(cfg, var);
    return {load_half(cfg, t.half, addr->dreg, 0, 0), load_half(cfg, t.half, addr->dreg, kUpperOffset, 0)};
}

// A new Vector256 value made of two halves.
VornInst *join_halves(VornCfg *cfg, const PairTypes &t, Halves h)
{
    VornInst *var = vorn_compile_create_var(cfg, byval(t.pair), OP_LOCAL);
    VornInst *addr = vorn_jit_import_emit_ldaddr(cfg, var);
    store_half(cfg, t.half, addr->dreg, 0, h.lower);
    store_half(cfg, t.half, addr->dreg, kUpperOffset, h.upper);
    return vorn_jit_import_load_var(cfg, var);
}

bool is_pair_param(VornType *type, VornClass *pair)
{
    return !type->byref && type->type == VORN_TYPE_GENERICINST && vorn_class_from_vorn_type(type) == pair;
}

// --- element-wise binary operators ----------------------------------------------------------------

// The element-wise statics expanded over the halves: all but Min and Max, which stay calls to
// their two-half bodies.
bool half_binary_static(const char *name, SimdBinaryOp *op)
{
    return vorn_jit_simd_static_binary(name, op) && *op != SIMD_MIN && *op != SIMD_MAX;
}

// What emit_simd_ins_for_binary_op expands for two vector operands.
bool binary_expands(SimdBinaryOp op, int type)
{
    if (op == SIMD_AND || op == SIMD_OR || op == SIMD_XOR || op == SIMD_ADD || op == SIMD_SUB)
        return true;
    return (op == SIMD_MUL || op == SIMD_DIV) && vorn_jit_simd_type_is_float(type);
}

VornInst *half_binary(VornCfg *cfg, const PairTypes &t, VornMethodSignature *fsig, SimdBinaryOp op, VornInst *a,
                      VornInst *b)
{
    VornInst *operands[2] = {a, b};
    VornInst *r = emit_simd_ins_for_binary_op(cfg, t.half, fsig, operands, t.element, op);
    g_assert(r && "a half operation the member test admitted");
    return r;
}

VornInst *emit_binary(VornCfg *cfg, const PairTypes &t, VornMethodSignature *fsig, VornInst **args, SimdBinaryOp op)
{
    if (fsig->param_count != 2 || !is_pair_param(fsig->params[0], t.pair) || !is_pair_param(fsig->params[1], t.pair) ||
        !binary_expands(op, t.element))
        return nullptr;
    Halves a = read_halves(cfg, t, args[0]), b = read_halves(cfg, t, args[1]);
    return join_halves(cfg, t, {half_binary(cfg, t, fsig, op, a.lower, b.lower), half_binary(cfg, t, fsig, op, a.upper, b.upper)});
}

// --- reductions -------------------------------------------------------------------------------------

// Sum of the lanes as the managed body adds them: Vector128.Sum(lower + upper). Float lanes only
// (the integer sums of narrow lanes do not all expand), so the halves join with a float add.
bool sum_expands(VornCfg *cfg, int type)
{
    return vorn_jit_simd_type_is_float(type) && (mini_get_cpu_features(cfg) & VORN_CPU_X86_SSE3);
}

VornInst *sum_of_halves(VornCfg *cfg, const PairTypes &t, Halves h)
{
    VornInst *joined = emit_simd_ins(cfg, t.half, OP_XBINOP, h.lower->dreg, h.upper->dreg);
    joined->inst_c0 = OP_FLOAT_ADD;
    joined->inst_c1 = t.element;
    VornInst *sum = emit_sum_vector(cfg, byval(t.half), t.element, joined);
    g_assert(sum && "a sum the member test admitted");
    return sum;
}

VornInst *emit_sum(VornCfg *cfg, const PairTypes &t, VornMethodSignature *fsig, VornInst **args)
{
    if (fsig->param_count != 1 || !is_pair_param(fsig->params[0], t.pair) || !sum_expands(cfg, t.element))
        return nullptr;
    return sum_of_halves(cfg, t, read_halves(cfg, t, args[0]));
}

// Dot(left, right) = Sum(left * right), as the managed body computes it.
VornInst *emit_dot(VornCfg *cfg, const PairTypes &t, VornMethodSignature *fsig, VornInst **args)
{
    if (fsig->param_count != 2 || !is_pair_param(fsig->params[0], t.pair) || !is_pair_param(fsig->params[1], t.pair) ||
        !sum_expands(cfg, t.element))
        return nullptr;
    Halves a = read_halves(cfg, t, args[0]), b = read_halves(cfg, t, args[1]);
    Halves product = {half_binary(cfg, t, fsig, SIMD_MUL, a.lower, b.lower), half_binary(cfg, t, fsig, SIMD_MUL, a.upper, b.upper)};
    return sum_of_halves(cfg, t, product);
}

// --- construction and memory ------------------------------------------------------------------------

// Create(T): one broadcast, used as both halves.
VornInst *emit_broadcast(VornCfg *cfg, const PairTypes &t, VornMethodSignature *fsig, VornInst **args)
{
    if (fsig->param_count != 1 || fsig->params[0]->byref || mini_get_underlying_type(fsig->params[0])->type != t.element)
        return nullptr;
    VornInst *b = emit_simd_ins(cfg, t.half, type_to_expand_op(t.element), vorn_jit_simd_scalar_reg(cfg, t.element, args[0]), -1);
    b->inst_c1 = t.element;
    return join_halves(cfg, t, {b, b});
}

VornInst *emit_constant(VornCfg *cfg, const PairTypes &t, int opcode)
{
    VornInst *c = emit_simd_ins(cfg, t.half, opcode, -1, -1);
    return join_halves(cfg, t, {c, c});
}

// source + elementOffset * sizeof(T), as the managed body computes it: one scaled-index address,
// which the lowering folds into the halves' loads or stores.
VornInst *element_address(VornCfg *cfg, VornInst *base, VornInst *element_offset, int element_type)
{
    VornInst *addr = vorn_jit_import_emit(cfg, OP_X86_LEA, vorn_alloc_preg(cfg), base->dreg, element_offset->dreg, 0);
    addr->backend = static_cast<uint64_t>(type_to_width_log2(element_type));
    addr->type = EVAL_STACK_MANAGED_PTR;
    if (cfg->compute_gc_maps)
        vorn_mark_vreg_as_mp(cfg, addr->dreg);
    return addr;
}

// A managed pointer to T (a byref type carries its element's code).
bool is_element_ref(VornType *type, int element) { return type->byref && type->type == element; }

bool is_native_uint(VornType *type) { return !type->byref && type->type == VORN_TYPE_U; }

// LoadUnsafe(ref T[, nuint]): one 32-byte load, which the halves pass splits.
VornInst *emit_load(VornCfg *cfg, const PairTypes &t, VornMethodSignature *fsig, VornInst **args)
{
    if (fsig->param_count < 1 || fsig->param_count > 2 || !is_element_ref(fsig->params[0], t.element) ||
        (fsig->param_count == 2 && !is_native_uint(fsig->params[1])))
        return nullptr;
    VornInst *addr = fsig->param_count == 2 ? element_address(cfg, args[0], args[1], t.element) : args[0];
    VornInst *load = mini_emit_memory_load(cfg, byval(t.pair), addr, 0, 0);
    load->klass = t.pair;
    return load;
}

// StoreUnsafe(vector, ref T[, nuint]): one 32-byte store.
VornInst *emit_store(VornCfg *cfg, const PairTypes &t, VornMethodSignature *fsig, VornInst **args)
{
    if (fsig->param_count < 2 || fsig->param_count > 3 || !is_pair_param(fsig->params[0], t.pair) ||
        !is_element_ref(fsig->params[1], t.element) || (fsig->param_count == 3 && !is_native_uint(fsig->params[2])))
        return nullptr;
    VornInst *addr = fsig->param_count == 3 ? element_address(cfg, args[1], args[2], t.element) : args[1];
    mini_emit_memory_store(cfg, byval(t.pair), addr, args[0], 0);
    return vorn_jit_import_emit(cfg, OP_NOP, -1, -1, -1, 0);
}

bool has_sse41(VornCfg *cfg) { return (mini_get_cpu_features(cfg) & VORN_CPU_X86_SSE41) != 0; }

// The vector type a static member works on: the stored vector, the reduced one, or the result.
VornType *static_member_vector(VornMethod *cmethod, VornMethodSignature *fsig, bool stores)
{
    bool reduces = named(cmethod, "Sum") || named(cmethod, "Dot");
    if (stores || reduces)
        return fsig->param_count ? fsig->params[0] : nullptr;
    return fsig->ret;
}

}  // namespace

bool vorn_jit_simd_is_vector_pair_class(VornClass *klass)
{
    return klass && klass->image == vorn_defaults.corlib && !strcmp(klass->name, "Vector256`1") &&
           !strcmp(klass->name_space, "System.Runtime.Intrinsics") && vorn_class_try_get_generic_class(klass) &&
           vorn_class_value_size(klass, nullptr) == 2 * kUpperOffset;
}

VornClass *vorn_jit_simd_half_class(VornCfg *cfg, VornClass *pair)
{
    if (!vorn_jit_simd_is_vector_pair_class(pair) || !vorn_class_init_internal(pair))
        return nullptr;
    VornClassField *lower = vorn_class_get_field_from_name_full(pair, "_lower", nullptr);
    VornClass *half = lower ? vorn_class_from_vorn_type(lower->type) : nullptr;
    if (!half || !mini_class_is_simd(cfg->opt, half) || vorn_class_value_size(half, nullptr) != kUpperOffset)
        return nullptr;
    return half;
}

VornInst *vorn_jit_emit_vector256(VornCfg *cfg, VornMethod *cmethod, VornMethodSignature *fsig, VornInst **args)
{
    // As the Vector128 statics, which the managed bodies call, expand only with SSE4.1.
    if (!has_sse41(cfg))
        return nullptr;
    bool stores = named(cmethod, "StoreUnsafe");
    VornType *vector = static_member_vector(cmethod, fsig, stores);
    PairTypes t;
    if (!vector || vector->byref || vector->type != VORN_TYPE_GENERICINST ||
        !pair_types(cfg, vorn_class_from_vorn_type(vector), &t))
        return nullptr;
    VornInst *ins = nullptr;
    SimdBinaryOp binary;
    if (half_binary_static(cmethod->name, &binary))
        ins = emit_binary(cfg, t, fsig, args, binary);
    else if (named(cmethod, "Sum"))
        ins = emit_sum(cfg, t, fsig, args);
    else if (named(cmethod, "Dot"))
        ins = emit_dot(cfg, t, fsig, args);
    else if (stores)
        ins = emit_store(cfg, t, fsig, args);
    else if (named(cmethod, "LoadUnsafe"))
        ins = emit_load(cfg, t, fsig, args);
    else if (named(cmethod, "Create"))
        ins = emit_broadcast(cfg, t, fsig, args);
    if (ins)
        vorn_jit_simd_trace(cfg, cmethod);
    return ins;
}

VornInst *vorn_jit_emit_vector256_t_member(VornCfg *cfg, VornMethod *cmethod, VornMethodSignature *fsig, VornInst **args)
{
    PairTypes t;
    if (!pair_types(cfg, cmethod->klass, &t))
        return nullptr;
    VornInst *ins = nullptr;
    SimdBinaryOp binary;
    if (vorn_jit_simd_operator_binary(cmethod->name, &binary))
        ins = emit_binary(cfg, t, fsig, args, binary);
    else if (fsig->param_count == 0 && (named(cmethod, "get_Zero") || named(cmethod, "get_AllBitsSet")))
        ins = emit_constant(cfg, t, named(cmethod, "get_Zero") ? OP_XZERO : OP_XONES);
    if (ins)
        vorn_jit_simd_trace(cfg, cmethod);
    return ins;
}
