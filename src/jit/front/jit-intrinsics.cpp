// The intrinsic dispatcher of core-library calls (jit-intrinsics.h): String's length and indexer,
// Object's methods, Array's length, rank, element size and generic element access,
// RuntimeHelpers' type questions, vtable flags and spans over static data, MemoryMarshal's array
// data, Math's constant folding, the hand-over to the threading, Unsafe/span and type files, and
// the fallback chain (SIMD, the common hook, the core-library constants, the x86-64 stage that
// turns Math methods into single instructions). Only the `intrins` optimisation expands anything.
// Classes are recognised by pointer (the core classes) or looked up once by name in the core
// library; a class the core library lacks matches nothing. Element and span indexes are always
// checked; a span over static data is made only when the data lies whole inside its image.
#include "jit/front/jit-intrinsics.h"

#include <atomic>
#include <cmath>
#include <cstddef>
#include <cstring>

#include "engine/compile/optimization-flags.h"
#include "arch/amd64/amd64-cpu.h"
#include "engine/generic-sharing/generic-sharing.h"
#include "engine/generic-sharing/sharing-types.h"
#include "jit/front/jit-import-emit.h"
#include "jit/ir/jit-ir.h"
#include "jit/front/jit-import-state.h"
#include "jit/front/jit-memory-access.h"
#include "jit/front/jit-method-to-ir-arrays.h"
#include "engine/runtime/debug-options.h"
#include "engine/patch/jump-info.h"
#include "metadata/image/metadata-flags.h"
#include "vm/objects/object-helpers.h"
#include "metadata/class/class-init.h"
#include "metadata/class/class-internals.h"
#include "metadata/class/class-members-query.h"
#include "metadata/types/generic-inst.h"
#include "metadata/types/inflate.h"
#include "metadata/class/class-lookup.h"
#include "metadata/class/class-services.h"
#include "metadata/image/mem-manager.h"
#include "metadata/types/method-signature.h"
#include "metadata/types/element-type-facts.h"
#include "metadata/types/metadata-types.h"
#include "vm/icalls/math-round.h"
#include "vm/objects/object-layout.h"

namespace {

// System.Math of the core library, looked up on first use; null when the library has none.
VornClass *vorn_class_try_get_math_class(void)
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
    return klass && klass == vorn_class_try_get_math_class();
}

bool param_is(VornMethodSignature *fsig, int index, int type)
{
    return fsig->param_count > index && fsig->params[index]->type == type && !fsig->params[index]->byref;
}

VornInst *emit_op(VornCfg *cfg, int op, int32_t dreg, int32_t sreg1, int32_t sreg2)
{
    return vorn_jit_import_emit(cfg, op, dreg, sreg1, sreg2, 0);
}

// --- Object ----------------------------------------------------------------------------------------

// GetType: the type object the receiver's vtable holds; a null receiver faults on the vtable load
// (or is checked first when null checks are explicit).
VornInst *emit_get_type(VornCfg *cfg, VornMethodSignature *fsig, VornInst *obj, bool *type_set)
{
    if (cfg->explicit_null_checks) {
        vorn_jit_import_emit(cfg, OP_COMPARE_IMM, -1, obj->dreg, -1, 0);
        vorn_jit_import_emit_cond_exc(cfg, OP_COND_EXC_EQ, "NullReferenceException");
    }
    VornInst *vtable = vorn_jit_import_emit_load(cfg, OP_LOAD_MEMBASE, obj->dreg, 0);
    vtable->flags |= VORN_INST_FAULT;
    VornInst *type = vorn_jit_import_emit_load(cfg, OP_LOAD_MEMBASE, vtable->dreg, offsetof(VornVtable, type));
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

// --- String and Array -----------------------------------------------------------------------------

static_assert(offsetof(VornString, length) == 16 && offsetof(VornString, chars) == 20);
static_assert(offsetof(VornArray, max_length) == 24 && offsetof(VornArray, vector) == 32);

int arg_count(VornMethodSignature *fsig)
{
    return fsig->param_count + (fsig->hasthis ? 1 : 0);
}

void explicit_null_check(VornCfg *cfg, VornInst *obj)
{
    if (cfg->explicit_null_checks) {
        vorn_jit_import_emit(cfg, OP_COMPARE_IMM, -1, obj->dreg, -1, 0);
        vorn_jit_import_emit_cond_exc(cfg, OP_COND_EXC_EQ, "NullReferenceException");
    }
}

// The receiver's vtable, the load faulting on a null receiver.
VornInst *load_vtable(VornCfg *cfg, VornInst *obj)
{
    VornInst *vtable = vorn_jit_import_emit_load(cfg, OP_LOAD_MEMBASE, obj->dreg, 0);
    vtable->flags |= VORN_INST_FAULT;
    return vtable;
}

VornInst *emit_int32_load(VornCfg *cfg, int op, int32_t base, int64_t offset)
{
    VornInst *ins = vorn_jit_import_emit(cfg, op, vorn_alloc_ireg(cfg), base, -1, 0);
    ins->inst_offset = offset;
    ins->type = EVAL_STACK_INT32;
    return ins;
}

// Get/SetGenericValueImpl(this, index, ref T): the element at index, read into or written from
// the location. The index is checked against the length (an element outside the array is never
// touched); stores of references get their barriers.
VornInst *emit_array_generic_access(VornCfg *cfg, VornType *location_type, VornInst **args, bool is_set)
{
    VornClass *eklass = vorn_class_from_vorn_type(location_type);
    if (!eklass)
        return nullptr;
    VornType *etype = m_class_get_byval_arg(eklass);
    VornInst *addr = mini_emit_ldelema_1_ins(cfg, eklass, args[0], args[1], true, false);
    VornInst *from = is_set ? args[2] : addr, *to = is_set ? addr : args[2];
    VornInst *value = mini_emit_memory_load(cfg, etype, from, 0, 0);
    mini_emit_memory_store(cfg, etype, to, value, is_set ? VORN_INST_NONULLCHECK : 0);
    cfg->cbb->last_ins->klass = eklass;
    return cfg->cbb->last_ins;
}

// get_Chars: the index, widened, checked against the length, then the UTF-16 unit it selects.
VornInst *emit_string_chars(VornCfg *cfg, VornInst *str, VornInst *index)
{
    VornInst *wide = vorn_jit_import_emit(cfg, OP_SEXT_I4, vorn_alloc_lreg(cfg), index->dreg, -1, 0);
    wide->type = EVAL_STACK_INT64;
    mini_emit_bounds_check_offset(cfg, str->dreg, offsetof(VornString, length), wide->dreg, "IndexOutOfRangeException",
                                  index->type == EVAL_STACK_INT32);
    VornInst *addr = vorn_jit_import_emit(cfg, OP_X86_LEA, vorn_alloc_preg(cfg), str->dreg, wide->dreg, offsetof(VornString, chars));
    addr->backend = 1;  // index scaled by 2
    addr->type = EVAL_STACK_MANAGED_PTR;
    return emit_int32_load(cfg, OP_LOADU2_MEMBASE, addr->dreg, 0);
}

VornInst *emit_string_intrinsic(VornCfg *cfg, VornMethod *cmethod, VornMethodSignature *fsig, VornInst **args)
{
    int argc = arg_count(fsig);
    if (strcmp(cmethod->name, "get_Chars") == 0 && argc == 2)
        return emit_string_chars(cfg, args[0], args[1]);
    if (strcmp(cmethod->name, "get_Length") == 0 && argc == 1) {
        VornInst *ins = vorn_jit_import_emit(cfg, OP_STRLEN, vorn_alloc_ireg(cfg), args[0]->dreg, -1, 0);
        ins->type = EVAL_STACK_INT32;
        ins->flags |= VORN_INST_FAULT;
        cfg->cbb->has_array_access = 1;
        cfg->flags |= CFG_NEEDS_DECOMPOSE;
        return ins;
    }
    return nullptr;
}

VornInst *emit_array_intrinsic(VornCfg *cfg, VornMethod *cmethod, VornMethodSignature *fsig, VornInst **args)
{
    int argc = arg_count(fsig);
    const char *name = cmethod->name;
    bool get = strcmp(name, "GetGenericValueImpl") == 0, set = strcmp(name, "SetGenericValueImpl") == 0;
    if ((get || set) && argc == 3 && !cfg->gsharedvt)
        return emit_array_generic_access(cfg, fsig->params[1], args, set);
    if (strcmp(name, "GetElementSize") == 0) {
        explicit_null_check(cfg, args[0]);
        VornInst *klass = vorn_jit_import_emit_load(cfg, OP_LOAD_MEMBASE, load_vtable(cfg, args[0])->dreg,
                                           offsetof(VornVtable, klass));
        return emit_int32_load(cfg, OP_LOADI4_MEMBASE, klass->dreg, offsetof(VornClass, sizes.element_size));
    }
    if (strcmp(name, "get_Rank") == 0 && argc == 1) {
        explicit_null_check(cfg, args[0]);
        return emit_int32_load(cfg, OP_LOADU1_MEMBASE, load_vtable(cfg, args[0])->dreg, offsetof(VornVtable, rank));
    }
    if (strcmp(name, "get_Length") == 0 && argc == 1) {
        explicit_null_check(cfg, args[0]);
        VornInst *length = emit_int32_load(cfg, OP_LOADI4_MEMBASE, args[0]->dreg, offsetof(VornArray, max_length));
        length->flags |= VORN_INST_FAULT;
        return length;
    }
    return nullptr;
}

// --- RuntimeHelpers --------------------------------------------------------------------------------

// System.Runtime.CompilerServices.RuntimeHelpers of the core library, looked up once.
VornClass *runtime_helpers_class(void)
{
    static std::atomic<VornClass *> cached {nullptr};
    VornClass *klass = cached.load(std::memory_order_acquire);
    if (!klass) {
        klass = vorn_class_try_load_from_name(vorn_defaults.corlib, "System.Runtime.CompilerServices", "RuntimeHelpers");
        cached.store(klass, std::memory_order_release);
    }
    return klass;
}

bool is_primitive(VornType *type)
{
    return !type->byref && ((type->type >= VORN_TYPE_BOOLEAN && type->type <= VORN_TYPE_R8) ||
                            type->type == VORN_TYPE_I || type->type == VORN_TYPE_U);
}

// The single method type argument of a generic method call; null when the call has another shape.
VornType *method_type_argument(VornMethod *cmethod)
{
    VornGenericContext *ctx = cmethod->is_inflated ? vorn_method_get_context(cmethod) : nullptr;
    if (!ctx || !ctx->method_inst || ctx->method_inst->type_argc != 1)
        return nullptr;
    return ctx->method_inst->type_argv[0];
}

// IsReferenceOrContainsReferences<T> as a constant; null (the call stays) when shared code must
// ask the runtime, or the class fails to initialise.
VornInst *emit_is_ref_or_contains_refs(VornCfg *cfg, VornType *t)
{
    VornType *u = mini_get_underlying_type(t);
    if (mini_type_is_reference(u))
        return vorn_jit_import_emit_iconst(cfg, 1);
    if (is_primitive(u))
        return vorn_jit_import_emit_iconst(cfg, 0);
    if (u->type == VORN_TYPE_VAR || u->type == VORN_TYPE_MVAR)
        return mini_type_var_is_vt(u) ? nullptr : vorn_jit_import_emit_iconst(cfg, 1);
    VornClass *klass = vorn_class_from_vorn_type(u);
    if (!klass || !vorn_class_init_internal(klass))
        return nullptr;
    return vorn_jit_import_emit_iconst(cfg, klass->has_references ? 1 : 0);
}

bool is_bitwise_equatable(VornType *t)
{
    VornType *u = mini_get_underlying_type(t);
    return !u->byref && vorn_element_is_integer(u->type);
}

// The address offset bytes into obj, after obj's null check: a null object raises
// NullReferenceException, as the managed body's field or element address does.
VornInst *emit_null_checked_address(VornCfg *cfg, VornInst *obj, int32_t offset)
{
    if (cfg->explicit_null_checks) {
        explicit_null_check(cfg, obj);
    } else {
        vorn_jit_import_emit(cfg, OP_CHECK_THIS, -1, obj->dreg, -1, 0);
        cfg->flags |= CFG_CHECKS_THIS;
    }
    VornInst *ins = vorn_jit_import_emit(cfg, OP_LONG_ADD_IMM, vorn_alloc_preg(cfg), obj->dreg, -1, offset);
    ins->type = EVAL_STACK_MANAGED_PTR;
    return ins;
}

// ObjectHasComponentSize / ObjectHasReferences: one bit of the vtable's flags byte.
VornInst *emit_vtable_flag(VornCfg *cfg, VornInst *obj, int flag)
{
    VornInst *flags = emit_int32_load(cfg, OP_LOADU1_MEMBASE, load_vtable(cfg, obj)->dreg, offsetof(VornVtable, flags));
    VornInst *bit = vorn_jit_import_emit(cfg, OP_INT_AND_IMM, vorn_alloc_ireg(cfg), flags->dreg, -1, flag);
    bit->type = EVAL_STACK_INT32;
    vorn_jit_import_emit(cfg, OP_COMPARE_IMM, -1, bit->dreg, -1, 0);
    VornInst *result = vorn_jit_import_emit(cfg, OP_INT_CGT, vorn_alloc_ireg(cfg), -1, -1, 0);
    result->type = EVAL_STACK_INT32;
    return result;
}

int32_t span_field_offset(VornClass *span, const char *name)
{
    VornClassField *field = vorn_class_get_field_from_name_full(span, name, nullptr);
    return field ? m_field_get_offset(field) - (int32_t)sizeof(VornObject) : -1;
}

// The start of a field's static data and the number of elements of u it holds; null when the
// field has none or its data does not lie whole inside its image.
const char *static_data_of(VornClassField *field, VornType *u, int32_t *count)
{
    VornType *ftype = field ? field->type : nullptr;
    if (!ftype || !(ftype->attrs & FIELD_ATTRIBUTE_HAS_FIELD_RVA))
        return nullptr;
    return vorn_get_span_data_from_field(field, ftype, u, count);
}

// CreateSpan<T>(ldtoken field): a span over the field's data in its image, built in a local.
VornInst *emit_create_span(VornCfg *cfg, VornMethodSignature *fsig, VornType *t, VornInst *arg)
{
    VornType *u = mini_get_underlying_type(t);
    if (mini_type_is_reference(u) || vorn_type_is_struct(u) || arg->opcode != OP_LDTOKEN_FIELD)
        return nullptr;
    auto *field = static_cast<VornClassField *>(arg->inst_p1);
    int32_t count = 0;
    const char *data = static_data_of(field, u, &count);
    VornClass *span = vorn_class_from_vorn_type(fsig->ret);
    int32_t reference = span ? span_field_offset(span, "_reference") : -1;
    int32_t length = span ? span_field_offset(span, "_length") : -1;
    if (!data || reference < 0 || length < 0)
        return nullptr;
    VornInst *local = vorn_compile_create_var(cfg, fsig->ret, OP_LOCAL);
    if (!local)
        return nullptr;
    VornInst *addr = vorn_jit_import_emit_ldaddr(cfg, local);
    VornInst *pointer;
    if (cfg->aot_mode) {
        pointer = vorn_inst_new(cfg, OP_AOTCONST);
        pointer->inst_p0 = field;
        pointer->inst_c1 = VORN_PATCH_INFO_RVA;
        pointer->dreg = vorn_alloc_preg(cfg);
        pointer->type = EVAL_STACK_NATIVE_INT;
        add_ins(cfg->cbb, pointer);
    } else {
        pointer = vorn_jit_import_emit_pconst(cfg, data);
    }
    vorn_jit_import_emit(cfg, OP_STOREI8_MEMBASE_REG, addr->dreg, pointer->dreg, -1, 0)->inst_offset = reference;
    VornInst *store_length = vorn_jit_import_emit(cfg, OP_STOREI4_MEMBASE_IMM, addr->dreg, -1, -1, count);
    store_length->inst_offset = length;
    return vorn_jit_import_load_var(cfg, local);
}

VornInst *emit_runtime_helpers_intrinsic(VornCfg *cfg, VornMethod *cmethod, VornMethodSignature *fsig,
                                         VornInst **args)
{
    const char *name = cmethod->name;
    if (strcmp(name, "CreateSpan") == 0 && fsig->param_count == 1) {
        VornType *t = method_type_argument(cmethod);
        return t ? emit_create_span(cfg, fsig, t, args[0]) : nullptr;
    }
    if (strcmp(name, "GetRawData") == 0 && fsig->param_count == 1)
        return emit_null_checked_address(cfg, args[0], sizeof(VornObject));
    bool object_param = fsig->param_count == 1 && fsig->params[0]->type == VORN_TYPE_OBJECT;
    if (strcmp(name, "ObjectHasComponentSize") == 0 && object_param)
        return emit_vtable_flag(cfg, args[0], VORN_VT_FLAG_ARRAY_OR_STRING);
    if (strcmp(name, "ObjectHasReferences") == 0 && object_param)
        return emit_vtable_flag(cfg, args[0], VORN_VT_FLAG_HAS_REFERENCES);
    VornType *t = fsig->param_count == 0 ? method_type_argument(cmethod) : nullptr;
    if (!t)
        return nullptr;
    if (strcmp(name, "IsReferenceOrContainsReferences") == 0)
        return emit_is_ref_or_contains_refs(cfg, t);
    if (strcmp(name, "IsBitwiseEquatable") == 0)
        return vorn_jit_import_emit_iconst(cfg, is_bitwise_equatable(t) ? 1 : 0);
    return nullptr;
}

// --- the fallback chain's core-library constants ---------------------------------------------------

bool in_corlib(VornClass *klass)
{
    return klass->image == vorn_defaults.corlib;
}

// get_IsHardwareAccelerated of Vector (System.Numerics) or of any class of System.Runtime.Intrinsics*
// that the vector expansion declined (no simd, or no SSE4.1): vector code takes its scalar paths.
VornInst *emit_hardware_acceleration(VornCfg *cfg, VornMethod *cmethod)
{
    VornClass *klass = cmethod->klass;
    if (!in_corlib(klass) || strcmp(cmethod->name, "get_IsHardwareAccelerated") != 0)
        return nullptr;
    const char *ns = klass->name_space;
    bool vector = strcmp(ns, "System.Numerics") == 0 && strcmp(klass->name, "Vector") == 0;
    if (!vector && strncmp(ns, "System.Runtime.Intrinsics", strlen("System.Runtime.Intrinsics")) != 0)
        return nullptr;
    return vorn_jit_import_emit_iconst(cfg, 0);
}

// System.Runtime.InteropServices.MemoryMarshal of the core library, looked up once; may be absent.
VornClass *memory_marshal_class(void)
{
    static std::atomic<VornClass *> cached {nullptr};
    static std::atomic<bool> looked_up {false};
    if (!looked_up.load(std::memory_order_acquire)) {
        cached.store(vorn_class_try_load_from_name(vorn_defaults.corlib, "System.Runtime.InteropServices", "MemoryMarshal"),
                     std::memory_order_relaxed);
        looked_up.store(true, std::memory_order_release);
    }
    return cached.load(std::memory_order_relaxed);
}

// GetArrayDataReference(array): the address of element 0.
VornInst *emit_array_data_reference(VornCfg *cfg, VornInst *array)
{
    return emit_null_checked_address(cfg, array, offsetof(VornArray, vector));
}

bool in_corlib_class(VornClass *klass, const char *name_space, const char *name)
{
    return in_corlib(klass) && strcmp(klass->name_space, name_space) == 0 && strcmp(klass->name, name) == 0;
}

// RuntimeFeature's answers for fully precompiled code (which this engine never produces).
VornInst *emit_runtime_feature(VornCfg *cfg, VornMethod *cmethod)
{
    if (!cfg->full_aot || !in_corlib_class(cmethod->klass, "System.Runtime.CompilerServices", "RuntimeFeature"))
        return nullptr;
    if (strcmp(cmethod->name, "get_IsDynamicCodeCompiled") == 0)
        return vorn_jit_import_emit_iconst(cfg, 0);
    if (strcmp(cmethod->name, "get_IsDynamicCodeSupported") == 0 && !cfg->interp)
        return vorn_jit_import_emit_iconst(cfg, 0);
    return nullptr;
}

// The twelve element types of the vector types.
bool is_vector_element_type(VornType *t)
{
    return !t->byref && ((t->type >= VORN_TYPE_I1 && t->type <= VORN_TYPE_R8) || t->type == VORN_TYPE_I ||
                         t->type == VORN_TYPE_U);
}

// ThrowHelper's checks of a vector element type: nothing to do for a supported type.
VornInst *emit_throw_helper(VornCfg *cfg, VornMethod *cmethod)
{
    static const char *const checks[] = {
        "ThrowForUnsupportedNumericsVectorBaseType", "ThrowForUnsupportedIntrinsicsVector64BaseType",
        "ThrowForUnsupportedIntrinsicsVector128BaseType", "ThrowForUnsupportedIntrinsicsVector256BaseType"};
    if (!in_corlib_class(cmethod->klass, "System", "ThrowHelper"))
        return nullptr;
    for (const char *check : checks) {
        if (strcmp(cmethod->name, check) != 0)
            continue;
        VornGenericContext *ctx = cmethod->is_inflated ? vorn_method_get_context(cmethod) : nullptr;
        g_assert(ctx && "ctx");
        g_assert(ctx->method_inst && "ctx->method_inst");
        if (is_vector_element_type(ctx->method_inst->type_argv[0]))
            return vorn_jit_import_emit(cfg, OP_NOP, -1, -1, -1, 0);
        return nullptr;
    }
    return nullptr;
}

// The stages after the class tables: SIMD, the common hook, the core library's constants, and
// the x86-64 stage, in that order.
VornInst *emit_fallback_chain(VornCfg *cfg, VornMethod *cmethod, VornMethodSignature *fsig, VornInst **args)
{
    if (cfg->opt & VORN_OPT_SIMD)
        if (VornInst *ins = vorn_emit_simd_intrinsics(cfg, cmethod, fsig, args))
            return ins;
    if (VornInst *ins = vorn_emit_common_intrinsics(cfg, cmethod, fsig, args))
        return ins;
    if (in_corlib(cmethod->klass)) {
        if (VornInst *ins = emit_hardware_acceleration(cfg, cmethod))
            return ins;
        if (VornInst *ins = emit_runtime_feature(cfg, cmethod))
            return ins;
        if (VornInst *ins = emit_throw_helper(cfg, cmethod))
            return ins;
    }
    return vorn_arch_emit_inst_for_method(cfg, cmethod, fsig, args);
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

VornInst *mini_emit_inst_for_field_load(VornCfg *cfg, VornClassField *field)
{
    VornClass *klass = m_field_get_parent(field);
    if (!klass || !in_corlib(klass) || !field->name)
        return nullptr;
    if (strcmp(field->name, "IsLittleEndian") == 0 && strcmp(klass->name_space, "System") == 0 &&
        strcmp(klass->name, "BitConverter") == 0)
        return vorn_jit_import_emit_iconst(cfg, 1);
    if (strcmp(field->name, "Zero") == 0 &&
        (klass == vorn_defaults.int_class || klass == vorn_defaults.uint_class))
        return vorn_jit_import_emit_pconst(cfg, nullptr);
    return nullptr;
}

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

VornInst *vorn_emit_common_intrinsics(VornCfg *, VornMethod *, VornMethodSignature *, VornInst **)
{
    return nullptr;
}

VornInst *mini_emit_inst_for_ctor(VornCfg *cfg, VornMethod *ctor, VornMethodSignature *fsig, VornInst **args)
{
    if (!(cfg->opt & VORN_OPT_INTRINS))
        return nullptr;
    if (cfg->opt & VORN_OPT_SIMD)
        if (VornInst *ins = vorn_emit_simd_intrinsics(cfg, ctor, fsig, args))
            return ins;
    return vorn_emit_common_intrinsics(cfg, ctor, fsig, args);
}

namespace {

bool is_span_class(VornClass *klass)
{
    return in_corlib(klass) && strcmp(klass->name_space, "System") == 0 &&
           (strcmp(klass->name, "Span`1") == 0 || strcmp(klass->name, "ReadOnlySpan`1") == 0);
}

// Every class but String, Object, Array and RuntimeHelpers: the class tables in order, then the
// fallback chain for whatever they leave undecided.
VornInst *emit_other_class(VornCfg *cfg, VornMethod *cmethod, VornMethodSignature *fsig, VornInst **args)
{
    VornClass *klass = cmethod->klass;
    if (klass == memory_marshal_class()) {
        if (strcmp(cmethod->name, "GetArrayDataReference") == 0 && fsig->param_count == 1)
            return emit_array_data_reference(cfg, args[0]);
        return emit_fallback_chain(cfg, cmethod, fsig, args);
    }
    if (klass == vorn_defaults.monitor_class || klass == vorn_defaults.thread_class ||
        in_corlib_class(klass, "System.Threading", "Interlocked") || in_corlib_class(klass, "System.Threading", "Volatile"))
        return vorn_emit_threading_intrinsic(cfg, cmethod, fsig, args);
    if (in_corlib_class(klass, "System.Diagnostics", "Debugger") || in_corlib_class(klass, "System.Reflection", "Assembly") ||
        in_corlib_class(klass, "System.Reflection", "MethodBase"))
        return vorn_emit_diagnostics_intrinsics(cfg, cmethod, fsig);
    if (is_math(klass)) {
        if (VornInst *folded = emit_math_fold(cfg, cmethod, fsig, args))
            return folded;
        return emit_fallback_chain(cfg, cmethod, fsig, args);
    }
    if (VornInst *ins = vorn_emit_type_intrinsics(cfg, cmethod, fsig, args))
        return ins;
    if (is_span_class(klass))
        if (VornInst *ins = emit_span_intrinsics(cfg, cmethod, args))
            return ins;
    if (in_corlib_class(klass, "System.Runtime.CompilerServices", "Unsafe"))
        return emit_unsafe_intrinsics(cfg, cmethod, fsig, args);
    if (in_corlib_class(klass, "System.Runtime.CompilerServices", "JitHelpers"))
        return emit_jit_helpers_intrinsics(cfg, cmethod, fsig, args);
    return emit_fallback_chain(cfg, cmethod, fsig, args);
}

}  // namespace

VornInst *mini_emit_inst_for_method(VornCfg *cfg, VornMethod *cmethod, VornMethodSignature *fsig, VornInst **args,
                                    bool *type_set)
{
    *type_set = false;
    if (!(cfg->opt & VORN_OPT_INTRINS) || !cmethod->klass || !cmethod->name)
        return nullptr;
    VornClass *klass = cmethod->klass;
    if (klass == vorn_defaults.string_class)
        return emit_string_intrinsic(cfg, cmethod, fsig, args);
    if (klass == vorn_defaults.object_class)
        return emit_object_intrinsic(cfg, cmethod, fsig, args, type_set);
    if (klass == vorn_defaults.array_class)
        return emit_array_intrinsic(cfg, cmethod, fsig, args);
    if (klass == runtime_helpers_class())
        return emit_runtime_helpers_intrinsic(cfg, cmethod, fsig, args);
    return emit_other_class(cfg, cmethod, fsig, args);
}
