// The intrinsic dispatcher of core-library calls (jit-intrinsics.h): Object's methods, Math's
// constant folding, and the x86-64 stage that turns Math methods into single instructions (SSE
// rounding when the CPU has SSE4.1). Only
// the `intrins` optimisation expands anything. Classes are recognised by pointer (the core
// classes) or looked up once by name in the core library; a class the core library lacks
// matches nothing.
#include "jit/jit-intrinsics.h"

#include <atomic>
#include <cmath>
#include <cstddef>
#include <cstring>

#include "engine/optimization-flags.h"
#include "jit/amd64-cpu.h"
#include "jit/jit-import-emit.h"
#include "jit/jit-ir.h"
#include "metadata/class-internals.h"
#include "metadata/class-lookup.h"
#include "metadata/class-services.h"
#include "metadata/mem-manager.h"
#include "metadata/method-signature.h"
#include "metadata/metadata-types.h"
#include "vm/math-round.h"
#include "vm/object-layout.h"

namespace {

// System.Math of the core library, looked up on first use; null when the library has none.
VornClass *math_class(void)
{
    static std::atomic<VornClass *> cached {nullptr};
    static std::atomic<bool> looked_up {false};
    if (!looked_up.load(std::memory_order_acquire)) {
        cached.store(vorn_class_try_load_from_name(vorn_defaults.corlib, "System", "Math"), std::memory_order_relaxed);
        looked_up.store(true, std::memory_order_release);
    }
    return cached.load(std::memory_order_relaxed);
}

bool is_math(VornClass *klass)
{
    return klass && klass == math_class();
}

bool param_is(VornMethodSignature *fsig, int index, int type)
{
    return fsig->param_count > index && fsig->params[index]->type == type && !fsig->params[index]->byref;
}

VornInst *emit_op(VornCfg *cfg, int op, int32_t dreg, int32_t sreg1, int32_t sreg2)
{
    VornInst *ins = vorn_inst_new(cfg, op);
    ins->dreg = dreg;
    ins->sreg1 = sreg1;
    ins->sreg2 = sreg2;
    add_ins(cfg->cbb, ins);
    return ins;
}

// --- Object ----------------------------------------------------------------------------------------

// GetType: the type object the receiver's vtable holds; a null receiver faults on the vtable load
// (or is checked first when null checks are explicit).
VornInst *emit_get_type(VornCfg *cfg, VornMethodSignature *fsig, VornInst *obj, bool *type_set)
{
    if (cfg->explicit_null_checks) {
        import_emit(cfg, OP_COMPARE_IMM, -1, obj->dreg, -1, 0);
        import_emit_cond_exc(cfg, OP_COND_EXC_EQ, "NullReferenceException");
    }
    VornInst *vtable = import_emit_load(cfg, OP_LOAD_MEMBASE, obj->dreg, 0);
    vtable->flags |= VORN_INST_FAULT;
    VornInst *type = import_emit_load(cfg, OP_LOAD_MEMBASE, vtable->dreg, offsetof(VornVtable, type));
    mini_type_to_eval_stack_type(cfg, fsig->ret, type);
    type->dreg = alloc_dreg(cfg, static_cast<VornStackType>(type->type));
    type->klass = vorn_defaults.runtimetype_class;
    *type_set = true;
    return type;
}

VornInst *emit_object_intrinsic(VornCfg *cfg, VornMethod *cmethod, VornMethodSignature *fsig, VornInst **args,
                                bool *type_set)
{
    int argc = fsig->param_count + (fsig->hasthis ? 1 : 0);
    if (strcmp(cmethod->name, "GetType") == 0 && argc == 1)
        return emit_get_type(cfg, fsig, args[0], type_set);
    if (strcmp(cmethod->name, ".ctor") == 0 && fsig->param_count == 0)
        return emit_op(cfg, OP_NOP, -1, -1, -1);
    return nullptr;
}

// --- Math constant folding -------------------------------------------------------------------------

// The folded value of name(x) when the method folds for x; false otherwise. The comparisons are
// ordinary floating-point ones: NaN fails every range condition but passes "not infinite".
bool fold_math(const char *name, VornMethodSignature *fsig, double x, double *result)
{
    bool finite_or_nan = !std::isinf(x);
    struct Row {
        const char *name;
        bool folds;
        double (*fn)(double);
    };
    const Row rows[] = {
        {"Abs", param_is(fsig, 0, VORN_TYPE_R8), [](double v) { return std::fabs(v); }},
        {"Asin", std::fabs(x) <= 1, [](double v) { return std::asin(v); }},
        {"Asinh", true, [](double v) { return std::asinh(v); }},
        {"Acos", std::fabs(x) <= 1, [](double v) { return std::acos(v); }},
        {"Acosh", x >= 1, [](double v) { return std::acosh(v); }},
        {"Atan", true, [](double v) { return std::atan(v); }},
        {"Atanh", std::fabs(x) < 1, [](double v) { return std::atanh(v); }},
        {"Cos", finite_or_nan, [](double v) { return std::cos(v); }},
        {"Cbrt", true, [](double v) { return std::cbrt(v); }},
        {"Cosh", true, [](double v) { return std::cosh(v); }},
        {"Round", true, [](double v) { return vorn_math_round_half_even(v); }},
        {"Sin", finite_or_nan, [](double v) { return std::sin(v); }},
        {"Sqrt", x >= 0, [](double v) { return std::sqrt(v); }},
        {"Sinh", true, [](double v) { return std::sinh(v); }},
        {"Tan", finite_or_nan, [](double v) { return std::tan(v); }},
        {"Tanh", true, [](double v) { return std::tanh(v); }},
    };
    for (const Row &row : rows) {
        if (strcmp(name, row.name) != 0)
            continue;
        if (!row.folds)
            return false;
        *result = row.fn(x);
        return true;
    }
    return false;
}

// A one-parameter Math method of a double constant: a new constant in memory of the method's
// memory manager, the argument's constant becoming a nop.
VornInst *emit_math_fold(VornCfg *cfg, VornMethod *cmethod, VornMethodSignature *fsig, VornInst **args)
{
    VornInst *arg = args[0];
    if (fsig->param_count != 1 || arg->opcode != OP_R8CONST || !cfg->mem_manager)
        return nullptr;
    char first = cmethod->name[0];
    double value;
    if (first < 'A' || first > 'T' || !fold_math(cmethod->name, fsig, *static_cast<double *>(arg->inst_p0), &value))
        return nullptr;
    auto *cell = static_cast<double *>(vorn_mem_manager_alloc(cfg->mem_manager, sizeof(double)));
    *cell = value;
    VornInst *ins = emit_op(cfg, OP_R8CONST, alloc_dreg(cfg, EVAL_STACK_FLOAT64), -1, -1);
    ins->type = EVAL_STACK_FLOAT64;
    ins->inst_p0 = cell;
    arg->opcode = OP_NOP;
    arg->dreg = arg->sreg1 = arg->sreg2 = -1;
    return ins;
}

// --- the x86-64 stage ------------------------------------------------------------------------------

VornInst *emit_sqrt_or_abs(VornCfg *cfg, VornMethod *cmethod, VornMethodSignature *fsig, VornInst **args)
{
    bool sqrt = strcmp(cmethod->name, "Sqrt") == 0 && fsig->param_count == 1;
    bool abs = strcmp(cmethod->name, "Abs") == 0 && fsig->param_count == 1 && param_is(fsig, 0, VORN_TYPE_R8);
    if (!sqrt && !abs)
        return nullptr;
    VornInst *ins = emit_op(cfg, sqrt ? OP_SQRT : OP_ABS, vorn_alloc_freg(cfg), args[0]->dreg, -1);
    ins->type = EVAL_STACK_FLOAT64;
    return ins;
}

// Min and Max of two integers as one conditional-move instruction, by the first parameter's type.
// A 32-bit operand pair gives a 32-bit result, signed or not: the value is pushed as the int32
// the signature returns.
VornInst *emit_min_max(VornCfg *cfg, VornMethod *cmethod, VornMethodSignature *fsig, VornInst **args)
{
    bool min = strcmp(cmethod->name, "Min") == 0, max = strcmp(cmethod->name, "Max") == 0;
    if ((!min && !max) || fsig->param_count != 2 || fsig->params[0]->byref)
        return nullptr;
    struct Row {
        int type, min_op, max_op;
        VornStackType result;
    };
    static const Row rows[] = {
        {VORN_TYPE_I4, OP_INT_MIN, OP_INT_MAX, EVAL_STACK_INT32},
        {VORN_TYPE_U4, OP_INT_MIN_UN, OP_INT_MAX_UN, EVAL_STACK_INT32},
        {VORN_TYPE_I8, OP_LONG_MIN, OP_LONG_MAX, EVAL_STACK_INT64},
        {VORN_TYPE_U8, OP_LONG_MIN_UN, OP_LONG_MAX_UN, EVAL_STACK_INT64},
    };
    for (const Row &row : rows) {
        if (fsig->params[0]->type != row.type)
            continue;
        int32_t dreg = row.result == EVAL_STACK_INT64 ? vorn_alloc_lreg(cfg) : vorn_alloc_ireg(cfg);
        VornInst *ins = emit_op(cfg, min ? row.min_op : row.max_op, dreg, args[0]->dreg, args[1]->dreg);
        ins->type = row.result;
        return ins;
    }
    return nullptr;
}

// Round, Floor and Ceiling of a double on a CPU with SSE4.1: the argument moves into lane 0 of a
// vector register, is rounded there in place by the mode the rounding instruction takes as its
// immediate, and lane 0 is read back. Without SSE4.1 the call stays.
VornInst *emit_sse41_round(VornCfg *cfg, VornMethod *cmethod, VornMethodSignature *fsig, VornInst **args)
{
    struct Row {
        const char *name;
        int mode;
    };
    static const Row rows[] = {{"Round", VORN_ROUND_NEAREST_EVEN}, {"Floor", VORN_ROUND_DOWN}, {"Ceiling", VORN_ROUND_UP}};
    if (!(mini_get_cpu_features(cfg) & VORN_CPU_X86_SSE41) || fsig->param_count != 1 || !param_is(fsig, 0, VORN_TYPE_R8))
        return nullptr;
    for (const Row &row : rows) {
        if (strcmp(cmethod->name, row.name) != 0)
            continue;
        VornInst *vector = emit_op(cfg, OP_FCONV_TO_R8_X, vorn_alloc_freg(cfg), args[0]->dreg, -1);
        VornInst *round = emit_op(cfg, OP_ROUNDP, vector->dreg, vector->dreg, -1);
        round->inst_c0 = row.mode;
        round->inst_c1 = VORN_TYPE_R8;
        VornInst *lane = emit_op(cfg, OP_EXTRACT_R8, vorn_alloc_freg(cfg), vector->dreg, -1);
        lane->inst_c0 = 0;
        lane->type = EVAL_STACK_FLOAT64;
        return lane;
    }
    return nullptr;
}

}  // namespace

uint32_t mini_get_cpu_features(VornCfg *cfg)
{
    (void)cfg;
    return vorn_arch_get_cpu_features();
}

VornInst *vorn_arch_emit_inst_for_method(VornCfg *cfg, VornMethod *cmethod, VornMethodSignature *fsig,
                                         VornInst **args)
{
    if (!is_math(cmethod->klass))
        return nullptr;
    if (VornInst *ins = emit_sqrt_or_abs(cfg, cmethod, fsig, args))
        return ins;
    if (cfg->opt & VORN_OPT_CMOV)
        if (VornInst *ins = emit_min_max(cfg, cmethod, fsig, args))
            return ins;
    return emit_sse41_round(cfg, cmethod, fsig, args);
}

VornInst *mini_emit_inst_for_method(VornCfg *cfg, VornMethod *cmethod, VornMethodSignature *fsig, VornInst **args,
                                    bool *type_set)
{
    *type_set = false;
    if (!(cfg->opt & VORN_OPT_INTRINS) || !cmethod->klass || !cmethod->name)
        return nullptr;
    VornClass *klass = cmethod->klass;
    if (klass == vorn_defaults.string_class || klass == vorn_defaults.array_class)
        return nullptr;
    if (klass == vorn_defaults.object_class)
        return emit_object_intrinsic(cfg, cmethod, fsig, args, type_set);
    if (is_math(klass))
        if (VornInst *folded = emit_math_fold(cfg, cmethod, fsig, args))
            return folded;
    return vorn_arch_emit_inst_for_method(cfg, cmethod, fsig, args);
}
