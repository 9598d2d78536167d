// Importer handlers for ldftn and ldvirtftn: the function pointer of a method through the
// runtime's helpers, or, when the next instruction constructs a delegate from it, the delegate
// built inline from its trampoline record. The inline form is taken only for a constructor of
// (object, native int) and a target that is an object reference or the null constant, so a
// non-reference never lands in the delegate's target field; anything else takes the ordinary
// newobj. Method tokens are untrusted: a token that does not resolve ends the import with its
// error.
#include <cstddef>

#include "eglib/glib.h"
#include "engine/runtime/debug-options.h"
#include "engine/compile/jit-compile-services.h"
#include "engine/trampolines/mini-trampolines.h"
#include "jit/front/jit-import-emit.h"
#include "jit/front/jit-import-helpers.h"
#include "jit/front/jit-import.h"
#include "jit/front/jit-method-to-ir-constrained.h"
#include "jit/front/jit-method-to-ir-fields.h"
#include "jit/front/jit-method-to-ir-objects.h"
#include "metadata/class/class-lookup.h"
#include "metadata/class/class-members-query.h"
#include "metadata/attrs/custom-attrs.h"
#include "metadata/class/class-methods-slots.h"
#include "metadata/class/method-sig-body.h"
#include "metadata/image/metadata-flags.h"
#include "metadata/types/method-signature.h"
#include "marshal/wrappers/wrapper-types.h"
#include "marshal/wrappers/function-pointers.h"
#include "metadata/image/image-storage.h"
#include "metadata/types/metadata-types.h"
#include "vm/objects/object-layout.h"
#include "icall/registry/jit-icall-reg.h"
#include "jit/front/jit-calls.h"
#include "jit/front/jit-import-state.h"
#include "metadata/class/class-init.h"
#include "metadata/class/class-internals.h"
#include "metadata/class/class-services.h"
#include "metadata/types/inflate.h"
#include "metadata/il/opcodes.h"
#include "utils/diagnostics/vorn-error.h"

// The method a token names, its class initialised; null with the unit failed (or, for a token
// that resolves to nothing without an error, *invalid set).
static VornMethod *resolve_target(VornImportState *st, bool *invalid)
{
    VornCfg *cfg = st->cfg;
    VornMethod *m = st->method;
    *invalid = false;
    VornMethod *cmethod = mini_get_method(cfg, m, st->token, m->is_inflated ? vorn_method_get_context(m) : nullptr);
    if (!cmethod) {
        if (is_ok(cfg->error))
            *invalid = true;
        else
            vorn_cfg_set_exception(cfg, VORN_EXCEPTION_ERROR_RECORD);
        return nullptr;
    }
    if (!vorn_class_init_internal(cmethod->klass) || vorn_class_has_failure(cmethod->klass)) {
        vorn_cfg_set_exception(cfg, VORN_EXCEPTION_TYPE_LOAD);
        return nullptr;
    }
    // Shared code fetches the method from its generic context, which is not built: compile unshared.
    if (cfg->gshared && mini_method_check_context_used(cfg, cmethod)) {
        vorn_cfg_set_exception(cfg, VORN_EXCEPTION_GENERIC_SHARING_FAILED);
        return nullptr;
    }
    return cmethod;
}

static VornImportResult failed(bool invalid) { return invalid ? IMPORT_UNVERIFIED : IMPORT_EXCEPTION; }

// --- the inline delegate constructor -----------------------------------------------------------------

// The fields the inline constructor writes, where generated code finds them.
static_assert(offsetof(VornDelegate, method_ptr) == 16);
static_assert(offsetof(VornDelegate, invoke_impl) == 24);
static_assert(offsetof(VornDelegate, target) == 32);
static_assert(offsetof(VornDelegate, method) == 40);
static_assert(offsetof(VornDelegate, invoke_info) == 64);
static_assert(offsetof(VornDelegate, method_is_virtual) == 112);
static_assert(offsetof(VornDelegateTrampInfo, method_ptr) == 40);

static VornJitDelegateServices delegate_services;

void vorn_jit_set_delegate_services(const VornJitDelegateServices *services)
{
    __atomic_store_n(&delegate_services.create_trampoline_info, services->create_trampoline_info, __ATOMIC_RELEASE);
    __atomic_store_n(&delegate_services.get_virtual_invoke_impl, services->get_virtual_invoke_impl, __ATOMIC_RELEASE);
}

static VornMethod *find_invoke(VornClass *klass)
{
    VornError error;
    error_init(&error);
    VornMethod *invoke = vorn_class_get_method_from_name_checked(klass, "Invoke", -1, 0, &error);
    vorn_error_cleanup(&error);
    return invoke;
}

static bool is_virtual_method(VornMethod *m) { return (m->flags & METHOD_ATTRIBUTE_VIRTUAL) != 0; }

static bool is_null_constant(VornInst *ins) { return ins->opcode == OP_I8CONST && ins->inst_c0 == 0; }

static bool is_instance(VornMethod *m) { return !(m->flags & METHOD_ATTRIBUTE_STATIC); }

static void emit_store_field(VornCfg *cfg, int op, VornInst *obj, size_t offset, VornInst *value)
{
    VornInst *store = vorn_jit_import_emit(cfg, op, -1, value->dreg, -1, 0);
    store->inst_destbasereg = obj->dreg;
    store->inst_offset = static_cast<int64_t>(offset);
}

static void emit_store_target(VornCfg *cfg, VornInst *obj, VornInst *target, VornMethod *method)
{
    if (is_instance(method)) {
        vorn_jit_import_emit(cfg, OP_COMPARE_IMM, -1, target->dreg, -1, 0);
        vorn_jit_import_emit_cond_exc(cfg, OP_COND_EXC_EQ, "NullReferenceException");
    }
    VornInst *addr = vorn_jit_import_emit(cfg, OP_LONG_ADD_IMM, vorn_alloc_preg(cfg), obj->dreg, -1,
                                 static_cast<int64_t>(offsetof(VornDelegate, target)));
    addr->type = EVAL_STACK_MANAGED_PTR;
    mini_emit_storing_write_barrier(cfg, addr, target);
}

// The delegate of class klass over method and target, built inline; null when the inline form
// cannot be used (nothing emitted then, unless the unit failed).
VornInst *handle_delegate_ctor(VornCfg *cfg, VornClass *klass, VornInst *target, VornMethod *method,
                               int target_method_context_used, int invoke_context_used, bool virtual_)
{
    auto create_info = __atomic_load_n(&delegate_services.create_trampoline_info, __ATOMIC_ACQUIRE);
    auto virtual_impl = __atomic_load_n(&delegate_services.get_virtual_invoke_impl, __ATOMIC_ACQUIRE);
    if (target_method_context_used || invoke_context_used || cfg->aot_mode || cfg->llvm_only || !create_info ||
        !virtual_impl)
        return nullptr;
    VornMethod *invoke = find_invoke(klass);
    if (!invoke || !vorn_method_signature(invoke))
        return nullptr;
    if (virtual_ && !virtual_impl(vorn_method_signature(invoke), method))
        return nullptr;
    VornInst *obj = handle_alloc(cfg, klass, false, invoke_context_used);
    if (!obj)
        return nullptr;
    if (!is_null_constant(target))
        emit_store_target(cfg, obj, target, method);
    VornDelegateTrampInfo *info = create_info(klass, method, virtual_);
    VornInst *record = vorn_jit_import_emit_pconst(cfg, info);
    emit_store_field(cfg, OP_STORE_MEMBASE_REG, obj, offsetof(VornDelegate, invoke_info), record);
    VornInst *m = emit_get_rgctx_method(cfg, 0, method, VORN_RGCTX_INFO_METHOD);
    emit_store_field(cfg, OP_STORE_MEMBASE_REG, obj, offsetof(VornDelegate, method), m);
    VornInst *impl = vorn_jit_import_emit_load(cfg, OP_LOAD_MEMBASE, record->dreg, offsetof(VornDelegateTrampInfo, invoke_impl));
    emit_store_field(cfg, OP_STORE_MEMBASE_REG, obj, offsetof(VornDelegate, invoke_impl), impl);
    if (virtual_) {
        VornInst *flag = vorn_jit_import_emit(cfg, OP_STOREI1_MEMBASE_IMM, -1, -1, -1, 1);
        flag->inst_destbasereg = obj->dreg;
        flag->inst_offset = offsetof(VornDelegate, method_is_virtual);
    } else {
        VornInst *code = vorn_jit_import_emit_load(cfg, OP_LOAD_MEMBASE, record->dreg, offsetof(VornDelegateTrampInfo, method_ptr));
        emit_store_field(cfg, OP_STORE_MEMBASE_REG, obj, offsetof(VornDelegate, method_ptr), code);
    }
    obj->type = EVAL_STACK_OBJECT;
    obj->klass = klass;
    return obj;
}

// The delegate class whose constructor the newobj right after the current instruction calls,
// when that newobj lies in the current block, its class derives directly from MulticastDelegate
// and the constructor takes (object, native int); null otherwise.
static VornClass *delegate_newobj(VornImportState *st)
{
    uint32_t token = 0;
    if (!il_read_op_and_token(st->next_ip, st->end, VORN_CEE_NEWOBJ, VORN_CEE_NEWOBJ, &token))
        return nullptr;
    VornBasicBlock *bb = st->cfg->block_at_il_offset[st->next_ip - st->start];
    if (bb && bb != st->cfg->cbb)
        return nullptr;
    VornMethod *m = st->method;
    VornError error;
    error_init(&error);
    VornMethod *ctor = mini_get_method_allow_open(m, token, m->is_inflated ? vorn_method_get_context(m) : nullptr,
                                                  &error);
    vorn_error_cleanup(&error);
    if (!ctor || !ctor->klass || ctor->klass->parent != vorn_defaults.multicastdelegate_class)
        return nullptr;
    VornMethodSignature *sig = vorn_method_signature(ctor);
    if (!sig || !sig->hasthis || sig->param_count != 2 || sig->params[0]->byref || sig->params[1]->byref)
        return nullptr;
    int t0 = sig->params[0]->type, t1 = sig->params[1]->type;
    return t0 == VORN_TYPE_OBJECT && (t1 == VORN_TYPE_I || t1 == VORN_TYPE_U) ? ctor->klass : nullptr;
}

static bool delegate_target_ok(VornInst *target)
{
    return target->type == EVAL_STACK_OBJECT || is_null_constant(target);
}

// The delegate class's Invoke with its signature; null with a type-load failure set.
static VornMethod *delegate_invoke(VornCfg *cfg, VornClass *klass)
{
    VornMethod *invoke = find_invoke(klass);
    if (invoke && vorn_method_signature(invoke))
        return invoke;
    vorn_cfg_set_exception(cfg, VORN_EXCEPTION_TYPE_LOAD);
    return nullptr;
}

// ldftn/ldvirtftn then newobj of a delegate: the delegate replaces the target (and, for
// ldvirtftn, the duplicated object) and the newobj is skipped. IMPORT_OK with *done false when
// the ordinary path must run.
static VornImportResult try_delegate_fast_path(VornImportState *st, VornMethod *cmethod, bool virtual_, int pops,
                                               bool *done)
{
    VornCfg *cfg = st->cfg;
    *done = false;
    // A delegate over a dynamic method is made by the constructor, which ties the method's
    // managed object to the delegate.
    if (cmethod->wrapper_type == VORN_WRAPPER_DYNAMIC_METHOD)
        return IMPORT_OK;
    VornClass *klass = import_depth(st) >= pops ? delegate_newobj(st) : nullptr;
    if (!klass || !delegate_target_ok(st->sp[-pops]))
        return IMPORT_OK;
    VornMethod *invoke = delegate_invoke(cfg, klass);
    if (!invoke)
        return IMPORT_EXCEPTION;
    VornInst *target = st->sp[-pops];
    // A closed delegate over an instance method may not have a null target.
    if (!virtual_ && is_instance(cmethod) && vorn_method_signature(cmethod) &&
        vorn_method_signature(cmethod)->param_count == vorn_method_signature(invoke)->param_count) {
        vorn_jit_import_emit(cfg, OP_COMPARE_IMM, -1, target->dreg, -1, 0);
        vorn_jit_import_emit_cond_exc(cfg, OP_COND_EXC_EQ, "ArgumentException");
    }
    VornInst *delegate = handle_delegate_ctor(cfg, klass, target, cmethod, 0, 0, virtual_ && is_virtual_method(cmethod));
    if (!delegate)
        return cfg->exception_type != VORN_EXCEPTION_NONE ? IMPORT_EXCEPTION : IMPORT_OK;
    st->sp -= pops;
    *st->sp++ = delegate;
    st->next_ip += 5;
    *done = true;
    return IMPORT_OK;
}

// UnmanagedCallersOnlyAttribute on method (an attribute list that does not load counts as none).
static bool has_unmanaged_callers_only(VornMethod *method)
{
    static VornClass *attr =
        vorn_class_try_load_from_name(vorn_defaults.corlib, "System.Runtime.InteropServices", "UnmanagedCallersOnlyAttribute");
    return vorn_method_has_custom_attr(method, attr);
}

static VornImportResult op_ldftn(VornImportState *st)
{
    VornCfg *cfg = st->cfg;
    // A pending constrained. prefix belongs to this instruction: it names the class whose
    // implementation of a static interface method is loaded, and goes no further.
    VornClass *constrained = st->constrained_class;
    st->constrained_class = nullptr;
    bool invalid;
    VornMethod *cmethod = resolve_target(st, &invalid);
    if (!cmethod)
        return failed(invalid);
    if (constrained) {
        if (!(cmethod->flags & METHOD_ATTRIBUTE_STATIC) || !m_class_is_interface(cmethod->klass))
            return IMPORT_UNVERIFIED;
        // Over a type variable of shared code the implementation depends on the instantiation:
        // the method is then compiled unshared, as for a constrained call.
        if (!vorn_jit_import_resolve_constrained(st, &cmethod, &constrained))
            return IMPORT_EXCEPTION;
        // Code shared over value types keeps the interface's own method, which has no code: the
        // implementation is the instantiation's, so the method is compiled unshared.
        if (cfg->gsharedvt && (cmethod->flags & METHOD_ATTRIBUTE_ABSTRACT)) {
            vorn_cfg_set_exception(cfg, VORN_EXCEPTION_GENERIC_SHARING_FAILED);
            return IMPORT_EXCEPTION;
        }
    }
    vorn_jit_import_check_method_access(st, cmethod);
    bool unmanaged_only = st->method->wrapper_type == VORN_WRAPPER_NONE && has_unmanaged_callers_only(cmethod);
    if (unmanaged_only && import_depth(st) >= 1 && delegate_newobj(st)) {
        vorn_error_set_not_supported(cfg->error, "Cannot create delegate from method with UnmanagedCallersOnlyAttribute");
        vorn_cfg_set_exception(cfg, VORN_EXCEPTION_ERROR_RECORD);
        return IMPORT_EXCEPTION;
    }
    bool done = false;
    VornImportResult r = try_delegate_fast_path(st, cmethod, false, 1, &done);
    if (r != IMPORT_OK || done)
        return r;
    if (unmanaged_only && (cmethod->flags & METHOD_ATTRIBUTE_PINVOKE_IMPL)) {
        vorn_emit_jit_icall_id(cfg, VORN_JIT_ICALL_vorn_throw_not_supported, nullptr);
        vorn_jit_import_charge_call(st);
        VornInst *null_ptr = vorn_jit_import_emit(cfg, OP_I8CONST, vorn_alloc_preg(cfg), -1, -1, 0);
        null_ptr->type = EVAL_STACK_NATIVE_INT;
        return vorn_jit_import_push(st, null_ptr) ? IMPORT_OK : IMPORT_UNVERIFIED;
    }
    // Native code enters a method marked UnmanagedCallersOnlyAttribute through its reverse
    // wrapper; a method that cannot have one throws when the code runs, not when it compiles.
    if (unmanaged_only) {
        VornError error;
        error_init(&error);
        VornMethod *wrapper = vorn_marshal_get_managed_wrapper(cmethod, nullptr, 0, &error);
        if (!wrapper) {
            emit_invalid_program_with_msg(cfg, &error);
            vorn_error_cleanup(&error);
            vorn_jit_import_charge_call(st);
            VornInst *null_ptr = vorn_jit_import_emit(cfg, OP_I8CONST, vorn_alloc_preg(cfg), -1, -1, 0);
            null_ptr->type = EVAL_STACK_NATIVE_INT;
            return vorn_jit_import_push(st, null_ptr) ? IMPORT_OK : IMPORT_UNVERIFIED;
        }
        cmethod = wrapper;
    }
    VornInst *args[1] = {emit_get_rgctx_method(cfg, 0, cmethod, VORN_RGCTX_INFO_METHOD)};
    VornInst *ftn = &vorn_emit_jit_icall_id(cfg, VORN_JIT_ICALL_vorn_ldftn, args)->inst;
    ftn->type = EVAL_STACK_NATIVE_INT;
    vorn_jit_import_charge_call(st);
    return vorn_jit_import_push(st, ftn) ? IMPORT_OK : IMPORT_UNVERIFIED;
}

static VornImportResult op_ldvirtftn(VornImportState *st)
{
    VornCfg *cfg = st->cfg;
    bool invalid;
    VornMethod *cmethod = resolve_target(st, &invalid);
    if (!cmethod)
        return failed(invalid);
    if (st->sp[-1]->type != EVAL_STACK_OBJECT)
        return IMPORT_UNVERIFIED;
    if (st->prev_opcode == VORN_CEE_DUP) {
        bool done = false;
        VornImportResult r = try_delegate_fast_path(st, cmethod, true, 2, &done);
        if (r != IMPORT_OK || done)
            return r;
    }
    VornInst *obj = *--st->sp;
    VornInst *args[2] = {obj, emit_get_rgctx_method(cfg, 0, cmethod, VORN_RGCTX_INFO_METHOD)};
    VornInst *ftn = &vorn_emit_jit_icall_id(cfg, VORN_JIT_ICALL_vorn_ldvirtfn, args)->inst;
    ftn->type = EVAL_STACK_NATIVE_INT;
    vorn_jit_import_charge_call(st);
    return vorn_jit_import_push(st, ftn) ? IMPORT_OK : IMPORT_UNVERIFIED;
}

// --- internal opcodes of delegate wrappers ------------------------------------------------------------

// The delegate's code pointer, typed native int: the wrapper calls through it, and a 32-bit
// value's upper half would be undefined.
static VornImportResult op_ld_delegate_method_ptr(VornImportState *st)
{
    VornInst *delegate = st->sp[-1];
    if (delegate->type != EVAL_STACK_OBJECT)
        return IMPORT_UNVERIFIED;
    VornInst *ptr = vorn_jit_import_emit_load(st->cfg, OP_LOAD_MEMBASE, delegate->dreg, offsetof(VornDelegate, method_ptr));
    ptr->type = EVAL_STACK_NATIVE_INT;
    st->sp[-1] = ptr;
    return IMPORT_OK;
}

// The compiled code of the delegate's method as the object's class overrides it.
static VornImportResult op_ldvirtftn_delegate(VornImportState *st)
{
    if (st->sp[-1]->type != EVAL_STACK_OBJECT || st->sp[-2]->type != EVAL_STACK_OBJECT)
        return IMPORT_UNVERIFIED;
    st->sp -= 2;
    VornInst *args[2] = {st->sp[0], st->sp[1]};
    VornInst *code = &vorn_emit_jit_icall_id(st->cfg, VORN_JIT_ICALL_vorn_get_addr_compiled_method, args)->inst;
    code->type = EVAL_STACK_NATIVE_INT;
    *st->sp++ = code;
    return IMPORT_OK;
}

void vorn_import_register_ftn(VornImportHandler *t)
{
    t[VORN_CEE_VORN_LD_DELEGATE_METHOD_PTR] = op_ld_delegate_method_ptr;
    t[VORN_CEE_VORN_LDVIRTFTN_DELEGATE] = op_ldvirtftn_delegate;
    t[VORN_CEE_LDFTN] = op_ldftn;
    t[VORN_CEE_LDVIRTFTN] = op_ldvirtftn;
}
