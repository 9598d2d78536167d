// Core-library intrinsics over types (jit-intrinsics.h): the equality of two type objects and
// Type.IsValueType decided at compile time where the classes settle it, Enum.HasFlag over two
// boxes of one enum, Activator.CreateInstance<T> of a value type as a zeroed value,
// Marshal.PtrToStructure<T> of a blittable T as one load, Debugger.Break as the debugger helper,
// and the rows only another code generator reaches (reflection objects of the running method,
// Objective-C selectors), which stay behind their conditions. A type object is known when it is
// the run-time type fetch of a class, the precompiled type-from-handle constant, or, in code
// compiled now, the type object constant itself.
#include <cstring>

#include "eglib/glib.h"
#include "engine/generic-sharing/generic-sharing.h"
#include "engine/compile/jit-compile-on-demand.h"
#include "engine/patch/jump-info.h"
#include "engine/compile/optimization-flags.h"
#include "engine/generic-sharing/sharing-types.h"
#include "icall/registry/jit-icall-reg.h"
#include "reflection/reflection-objects.h"
#include "jit/front/jit-calls.h"
#include "jit/front/jit-import-emit.h"
#include "jit/front/jit-import-helpers.h"
#include "jit/front/jit-inline.h"
#include "jit/front/jit-intrinsics.h"
#include "jit/ir/jit-ir.h"
#include "jit/front/jit-memory-access.h"
#include "jit/ir/jit-options.h"
#include "jit/front/jit-method-to-ir-objects.h"
#include "marshal/ilgen/native-layout.h"
#include "metadata/class/class-init.h"
#include "metadata/class/class-internals.h"
#include "metadata/class/class-lookup.h"
#include "metadata/class/class-members-query.h"
#include "metadata/class/class-methods-slots.h"
#include "metadata/class/class-services.h"
#include "metadata/types/generic-inst.h"
#include "metadata/image/image.h"
#include "metadata/types/inflate.h"
#include "metadata/types/method-signature.h"
#include "metadata/types/metadata-types.h"
#include "vm/objects/object-layout.h"
#include "vm/objects/string.h"

namespace {

bool named(VornMethod *m, const char *name) { return strcmp(m->name, name) == 0; }

bool is_type_var(VornType *t) { return t->type == VORN_TYPE_VAR || t->type == VORN_TYPE_MVAR; }

// The sharing constraint of a generic parameter type; null for other types.
VornType *sharing_constraint(VornType *t)
{
    return is_type_var(t) && t->data.generic_param ? t->data.generic_param->shared_constraint : nullptr;
}

// By-reference types are excluded first: a `ref int` is an address, and the folds below compare
// element types as if they described the value itself.
bool is_primitive(VornType *t) { return !t->byref && vorn_type_is_primitive(t); }

// The class a type object constant of code compiled now stands for: the constant must be an
// object whose class is RuntimeType.
VornClass *class_of_type_object_constant(VornInst *ins)
{
    // An OP_I8CONST can be a plain integer, so the instruction's klass must say RuntimeType before
    // inst_p0 is treated as an object pointer. Swapping these tests would dereference arbitrary
    // numbers.
    if (ins->opcode != OP_I8CONST || ins->klass != vorn_defaults.runtimetype_class || !ins->inst_p0)
        return nullptr;
    auto *object = static_cast<VornReflectionType *>(ins->inst_p0);
    // The object's own vtable confirms what the instruction claimed, and a type object without a
    // type is refused, since the class lookup below needs one.
    if (!object->object.vtable || object->object.vtable->klass != vorn_defaults.runtimetype_class || !object->type)
        return nullptr;
    return vorn_class_from_vorn_type(object->type);
}

// Replaces a call by its Boolean answer, an int constant 1 or 0, and traces the decision when
// verbose is above 2.
VornInst *print_fold(VornCfg *cfg, bool value)
{
    if (cfg->verbose > 2)
        vorneg_g_print(value ? "-> true\n" : "-> false\n");
    return vorn_jit_import_emit_iconst(cfg, value ? 1 : 0);
}

// op_Equality and op_Inequality of two type objects.
VornInst *emit_type_equality(VornCfg *cfg, VornMethod *cmethod, VornInst **args)
{
    bool equality = named(cmethod, "op_Equality");
    if (args[0]->klass != vorn_defaults.runtimetype_class || args[1]->klass != vorn_defaults.runtimetype_class)
        return nullptr;
    bool vt_constrained = false;
    VornRttypeRelation relation = get_rttype_ins_relation(cfg, args[0], args[1], &vt_constrained);
    // Comparing with `equality` serves both operators. For op_Inequality with a NOT_EQUAL
    // relation, (false) == false gives true, so the constant is 1; op_Equality with the same
    // relation gives 0.
    if (relation != VORN_RTTYPE_UNKNOWN)
        return print_fold(cfg, (relation == VORN_RTTYPE_EQUAL) == equality);
    VornClass *k1 = get_class_from_ldtoken_ins(cfg, args[0]);
    VornType *c = k1 ? sharing_constraint(m_class_get_byval_arg(k1)) : nullptr;
    // Reached only when the relation stayed unknown, so the unit is marked only if a run-time
    // comparison remains. The mark needs a shared unit and a type parameter whose constraint is
    // primitive.
    if (c && is_primitive(c) && cfg->gshared && !cfg->gsharedvt)
        cfg->vtype_constrained = 1;
    vorn_jit_import_emit(cfg, OP_COMPARE, -1, args[0]->dreg, args[1]->dreg, 0);
    VornInst *result = vorn_jit_import_emit(cfg, equality ? OP_LONG_CEQ : OP_INT_CNEQ, vorn_alloc_ireg(cfg), -1, -1, 0);
    result->type = EVAL_STACK_INT32;
    return result;
}

// get_IsValueType of a type parameter's type object, decided by its sharing constraint.
VornInst *emit_is_value_type(VornCfg *cfg, VornInst **args)
{
    if (args[0]->klass != vorn_defaults.runtimetype_class)
        return nullptr;
    VornClass *klass = get_class_from_ldtoken_ins(cfg, args[0]);
    VornType *c = klass ? sharing_constraint(m_class_get_byval_arg(klass)) : nullptr;
    if (!c || c->byref)
        return nullptr;
    // An Object constraint means the shared code serves reference types, so the answer is false. A
    // primitive constraint such as I4 gives true, and any other constraint leaves the call to
    // decide at run time.
    if (c->type == VORN_TYPE_OBJECT)
        return print_fold(cfg, false);
    if (is_primitive(c))
        return print_fold(cfg, true);
    return nullptr;
}

// HasFlag over `box x` and `box constant` of one enum class: the flag test on the unboxed value.
VornInst *emit_has_flag(VornCfg *cfg, VornInst **args)
{
    VornInst *box = args[0], *flag = args[1];
    // Both boxes must be of the same class, because the managed HasFlag rejects a flag of another
    // enum type, and folding a mismatch would lose that exception.
    if (box->opcode != OP_BOX || flag->opcode != OP_BOX_ICONST || box->klass != flag->klass || !box->klass)
        return nullptr;
    // The boxed constant is rewritten in place into a plain integer constant, so its instruction
    // now yields the flag's bits rather than an object. All refusals come before this, since a
    // call left in place would still need the box.
    flag->opcode = OP_ICONST;
    VornInst *result = mini_handle_enum_has_flag(cfg, box->klass, nullptr, box->sreg1, flag);
    // The box is removed only after its source register sreg1 has been handed to the flag test.
    // The test works on that unboxed value, so the allocation is no longer needed.
    vorn_nullify_ins(box);
    return result;
}

// The single method type argument of a call to a generic method instance, or null.
VornType *single_type_argument(VornMethod *cmethod)
{
    // Only an inflated method has a generic context to read. Exactly one method argument is
    // required, so a method generic only through its class, or one with two arguments, yields
    // null.
    if (!cmethod->is_inflated)
        return nullptr;
    VornGenericContext *ctx = vorn_method_get_context(cmethod);
    if (!ctx || !ctx->method_inst || ctx->method_inst->type_argc != 1)
        return nullptr;
    return ctx->method_inst->type_argv[0];
}

// True when shared code would need its run-time generic context to know the callee's type
// arguments. The callers then give up, because T is not settled at compile time.
bool uses_context(VornCfg *cfg, VornMethod *cmethod)
{
    return cfg->gshared && mini_method_check_context_used(cfg, cmethod) != 0;
}

// CreateInstance<T>() of a value type without a parameterless constructor: its zero value.
VornInst *emit_create_instance(VornCfg *cfg, VornMethod *cmethod, VornMethodSignature *fsig)
{
    VornType *t = fsig->param_count == 0 ? single_type_argument(cmethod) : nullptr;
    if (!t || uses_context(cfg, cmethod))
        return nullptr;
    VornClass *klass = vorn_class_from_vorn_type(t);
    // The order matters: the class is initialised before its methods are searched. A struct that
    // declares a parameterless constructor is refused, because zeroing it would skip that
    // constructor's code.
    if (!klass || t->byref || !m_class_is_valuetype(klass) || !vorn_class_init_internal(klass) ||
        vorn_class_get_method_from_name(klass, ".ctor", 0))
        return nullptr;
    VornType *u = mini_get_underlying_type(t);
    if (is_primitive(u)) {
        // The initialisation helper's return value is not used here, so the result is taken as the
        // block's last instruction. Emitting anything between these two lines would return the
        // wrong value.
        mini_emit_init_rvar(cfg, alloc_dreg(cfg, mini_type_to_stack_type(cfg, u)), u);
        return cfg->cbb->last_ins;
    }
    bool simd = mini_class_is_simd(cfg->opt, klass);
    VornInst *zero = vorn_jit_import_emit(cfg, simd ? OP_XZERO : OP_VZERO, alloc_dreg(cfg, EVAL_STACK_VALUETYPE), -1, -1, 0);
    zero->type = EVAL_STACK_VALUETYPE;
    // The stack type says only that this is some value type; klass tells later consumers which
    // one.
    zero->klass = klass;
    return zero;
}

// PtrToStructure<T>(ptr) of a natively blittable T: one load. A null pointer raises the
// ArgumentNullException the managed body raises.
VornInst *emit_ptr_to_structure(VornCfg *cfg, VornMethod *cmethod, VornMethodSignature *fsig, VornInst **args)
{
    VornType *t = fsig->param_count == 1 ? single_type_argument(cmethod) : nullptr;
    if (!t || uses_context(cfg, cmethod) || !vorn_type_is_native_blittable(t))
        return nullptr;
    // The compare and the conditional exception must stay adjacent, as the exception tests the
    // flags the compare sets, and both must precede the load. Otherwise a null pointer would fault
    // in the load instead of raising ArgumentNullException.
    vorn_jit_import_emit(cfg, OP_COMPARE_IMM, -1, args[0]->dreg, -1, 0);
    vorn_jit_import_emit_cond_exc(cfg, OP_COND_EXC_EQ, "ArgumentNullException");
    return mini_emit_memory_load(cfg, t, args[0], 0, 0);
}

VornInst *emit_debugger_break(VornCfg *cfg, VornMethod *method, VornMethodSignature *fsig)
{
    if (fsig->param_count != 0)
        return nullptr;
    if (mini_should_insert_breakpoint(method))
        return &vorn_emit_jit_icall_id(cfg, VORN_JIT_ICALL_vorn_debugger_agent_user_break, nullptr)->inst;
    // With no breakpoint wanted, a no-op is returned rather than null: null would mean "not
    // handled" and bring the call back.
    return vorn_jit_import_emit(cfg, OP_NOP, -1, -1, -1, 0);
}

// Assembly.GetExecutingAssembly and MethodBase.GetCurrentMethod, for the other code generator
// only (which has no stack walk to answer them).
VornInst *emit_reflection(VornCfg *cfg, VornMethod *cmethod, VornMethodSignature *fsig)
{
    if (!cfg->llvm_only || fsig->param_count != 0)
        return nullptr;
    VornClass *klass = cmethod->klass;
    if (strcmp(klass->name, "Assembly") == 0 && named(cmethod, "GetExecutingAssembly")) {
        VornImage *image = cfg->method->klass->image;
        VornInst *args[1] = {vorn_jit_import_emit_object_constant(cfg, VORN_PATCH_INFO_IMAGE, image, image)};
        return &vorn_emit_jit_icall_id(cfg, VORN_JIT_ICALL_vorn_get_assembly_object, args)->inst;
    }
    if (strcmp(klass->name, "MethodBase") == 0 && named(cmethod, "GetCurrentMethod")) {
        VornMethod *method = cfg->method;
        // A generic instance is replaced by the generic method it was made from, so the helper
        // receives the definition. For a `Foo<int>` being compiled, the constant is `Foo<T>`.
        if (method->is_inflated)
            method = reinterpret_cast<VornMethodInflated *>(method)->declaring;
        VornInst *args[1] = {vorn_jit_import_emit_object_constant(cfg, VORN_PATCH_INFO_METHODCONST, method, method)};
        // The constant names cfg->method, the outermost method being compiled. Inside an inlinee
        // current_method differs, and the answer would be the caller instead of the inlinee, so
        // the inline is aborted.
        if (cfg->current_method != cfg->method)
            inline_failure(cfg, "MethodBase:GetCurrentMethod ()");
        return &vorn_emit_jit_icall_id(cfg, VORN_JIT_ICALL_vorn_get_method_object, args)->inst;
    }
    return nullptr;
}

// The match is exact and case-sensitive, and a null assembly name matches nothing.
bool is_platform_binding(const char *assembly)
{
    static const char *const names[] = {"Quorvex.iOS",   "Quorvex.TVOS",   "Quorvex.MacCatalyst",   "Quorvex.Mac",
                                        "Halvergen.iOS", "Halvergen.tvOS", "Halvergen.MacCatalyst", "Halvergen.macOS"};
    for (const char *name : names)
        if (assembly && strcmp(assembly, name) == 0)
            return true;
    return false;
}

// Selector.GetHandle("literal") of a platform binding, when precompiled with selector loads: the
// selector reference itself. A non-literal argument stays a call.
VornInst *emit_selector(VornCfg *cfg, VornMethod *cmethod, VornMethodSignature *fsig, VornInst **args)
{
    VornClass *klass = cmethod->klass;
    bool selector_loads = cfg->compile_aot && (cfg->backend.caps & VORN_BACKEND_OBJC_SELECTOR);
    if (!(selector_loads || cfg->llvm_only) || strcmp(klass->name, "Selector") != 0 ||
        strcmp(klass->name_space, "ObjCRuntime") != 0 || !is_platform_binding(klass->image->assembly_name) ||
        !named(cmethod, "GetHandle") || fsig->param_count != 1)
        return nullptr;
    VornInst *arg = args[0];
    // Only a string literal loaded through a precompiled constant has its token at hand here; a
    // literal that arrives in another form also stays a call.
    if (arg->opcode != OP_AOTCONST || arg->inst_c1 != VORN_PATCH_INFO_LDSTR)
        return nullptr;
    auto *token = static_cast<VornJumpInfoToken *>(arg->inst_p0);
    VornError error;
    error_init(&error);
    // A metadata token keeps its table in the top byte and the index in the low 24 bits, so the
    // mask turns 0x70000015 into 0x15, the literal's place in the image's string heap.
    char *text = vorn_ldstr_utf8(token->image, token->token & 0xffffff, &error);
    if (!is_ok(&error)) {
        vorn_error_cleanup(&error);
        return nullptr;
    }
    // The literal's load is dropped only once its text has been decoded. On the error path above
    // it must survive, because the ordinary call still takes it as its argument.
    vorn_nullify_ins(arg);
    VornInst *ins = vorn_jit_import_emit(cfg, OP_OBJC_GET_SELECTOR, vorn_alloc_preg(cfg), -1, -1, 0);
    // The decoded text is not freed here, because the instruction keeps pointing at it for the
    // later stages.
    ins->inst_p0 = text;
    ins->type = EVAL_STACK_NATIVE_INT;
    return ins;
}

bool in_corlib_namespace(VornClass *klass, const char *name_space, const char *name)
{
    return klass->image == vorn_defaults.corlib && strcmp(klass->name_space, name_space) == 0 &&
           strcmp(klass->name, name) == 0;
}

}  // namespace

// Resolves the three forms a known type object can take and returns null for anything else, which
// callers read as "type not known at compile time".
VornClass *get_class_from_ldtoken_ins(VornCfg *cfg, VornInst *ins)
{
    (void)cfg;
    if (ins->opcode == OP_RTTYPE)
        return static_cast<VornClass *>(ins->inst_p0);
    if (ins->opcode == OP_AOTCONST && ins->inst_c1 == VORN_PATCH_INFO_TYPE_FROM_HANDLE) {
        auto *token = static_cast<VornJumpInfoToken *>(ins->inst_p0);
        VornClass *handle_class = nullptr;
        VornError error;
        error_init(&error);
        // The token is resolved in its own generic context when it has one, so a type that
        // mentions type parameters comes out instantiated. A token that fails to load here trips
        // the assertion rather than returning null.
        void *handle = vorn_ldtoken_checked(token->image, token->token, &handle_class,
                                            token->has_context ? &token->context : nullptr, &error);
        g_assert(is_ok(&error) && "is_ok (error)");
        return vorn_class_from_vorn_type(static_cast<VornType *>(handle));
    }
    return class_of_type_object_constant(ins);
}

// Answers EQUAL or NOT_EQUAL only when the types prove it; UNKNOWN is the fallback and costs just
// a run-time compare. Only the first operand's sharing constraint is examined, so a type parameter
// in second place generally ends in UNKNOWN.
VornRttypeRelation get_rttype_ins_relation(VornCfg *cfg, VornInst *ins1, VornInst *ins2, bool *vt_constrained)
{
    VornClass *k1 = get_class_from_ldtoken_ins(cfg, ins1), *k2 = get_class_from_ldtoken_ins(cfg, ins2);
    if (!k1 || !k2)
        return VORN_RTTYPE_UNKNOWN;
    VornType *t1 = m_class_get_byval_arg(k1), *t2 = m_class_get_byval_arg(k2);
    if (VornType *c = sharing_constraint(t1)) {
        // Code shared over references cannot be running with a primitive or a struct, so
        // `typeof(T) == typeof(int)` under an Object constraint is NOT_EQUAL. Against another
        // reference type the instance decides.
        if (c->type == VORN_TYPE_OBJECT)
            return is_primitive(t2) || vorn_type_is_struct(t2) ? VORN_RTTYPE_NOT_EQUAL : VORN_RTTYPE_UNKNOWN;
        if (!is_primitive(c))
            return VORN_RTTYPE_UNKNOWN;
        *vt_constrained = true;
        // With an I4 constraint, a second type of I8 or any reference type is NOT_EQUAL. A second
        // type of I4 falls through to UNKNOWN: a matching constraint is not taken as proof that
        // the types are the same.
        if ((is_primitive(t2) && t2->type != c->type) || vorn_type_is_reference(t2))
            return VORN_RTTYPE_NOT_EQUAL;
        return VORN_RTTYPE_UNKNOWN;
    }
    if (is_primitive(t1)) {
        // Two primitives are settled by their element types alone: I4 with I4 is EQUAL, I4 with U4
        // is NOT_EQUAL.
        if (is_primitive(t2))
            return t1->type == t2->type ? VORN_RTTYPE_EQUAL : VORN_RTTYPE_NOT_EQUAL;
        return vorn_type_is_struct(t2) ? VORN_RTTYPE_NOT_EQUAL : VORN_RTTYPE_UNKNOWN;
    }
    // Two structs, or two reference types, are left to run time even when both operands name the
    // same class.
    return is_primitive(t2) && vorn_type_is_struct(t1) ? VORN_RTTYPE_NOT_EQUAL : VORN_RTTYPE_UNKNOWN;
}

// Decides whether the native and managed forms of a type agree, so that a plain memory load can
// stand in for marshalling.
bool vorn_type_is_native_blittable(VornType *t)
{
    if (vorn_type_is_reference(t))
        return false;
    if (!t->byref && ((t->type >= VORN_TYPE_BOOLEAN && t->type <= VORN_TYPE_U8) || t->type == VORN_TYPE_I ||
                      t->type == VORN_TYPE_U))
        return true;
    VornClass *klass = vorn_class_from_vorn_type(t);
    // Initialisation must succeed before the blittable flag is read, so its test stands to the
    // left of it.
    if (!klass || t->byref || !m_class_is_valuetype(klass) || !vorn_class_init_internal(klass) || !klass->blittable)
        return false;
    uint32_t align;
    // The flag alone is not enough: if the native size differed from the managed one, a load of
    // the managed size would read the wrong number of bytes.
    return vorn_class_native_size(klass, &align) == vorn_class_value_size(klass, nullptr);
}

// Dispatches on the callee's class and name; null means the call is emitted as usual. Methods of
// System.Type are settled in the first branch and do not reach the later rows.
VornInst *vorn_emit_type_intrinsics(VornCfg *cfg, VornMethod *cmethod, VornMethodSignature *fsig, VornInst **args)
{
    VornClass *klass = cmethod->klass;
    if (klass == vorn_defaults.systemtype_class) {
        if ((named(cmethod, "op_Equality") || named(cmethod, "op_Inequality")) && fsig->param_count == 2)
            return emit_type_equality(cfg, cmethod, args);
        // For an instance method param_count leaves out `this`, so args[0] is the type object
        // although the count is 0. HasFlag below likewise has the enum in args[0] and the flag in
        // args[1].
        if (named(cmethod, "get_IsValueType") && fsig->hasthis && fsig->param_count == 0)
            return emit_is_value_type(cfg, args);
        return nullptr;
    }
    if (VornInst *ins = emit_selector(cfg, cmethod, fsig, args))
        return ins;
    if (klass == vorn_defaults.enum_class && named(cmethod, "HasFlag") && fsig->hasthis && fsig->param_count == 1)
        return emit_has_flag(cfg, args);
    if (in_corlib_namespace(klass, "System", "Activator") && named(cmethod, "CreateInstance"))
        return emit_create_instance(cfg, cmethod, fsig);
    if (in_corlib_namespace(klass, "System.Runtime.InteropServices", "Marshal") && named(cmethod, "PtrToStructure"))
        return emit_ptr_to_structure(cfg, cmethod, fsig, args);
    return nullptr;
}

VornInst *vorn_emit_diagnostics_intrinsics(VornCfg *cfg, VornMethod *cmethod, VornMethodSignature *fsig)
{
    VornClass *klass = cmethod->klass;
    if (in_corlib_namespace(klass, "System.Diagnostics", "Debugger"))
        return named(cmethod, "Break") ? emit_debugger_break(cfg, cmethod, fsig) : nullptr;
    if (in_corlib_namespace(klass, "System.Reflection", "Assembly") ||
        in_corlib_namespace(klass, "System.Reflection", "MethodBase"))
        return emit_reflection(cfg, cmethod, fsig);
    return nullptr;
}
