// Importer handlers for call, callvirt, calli and jmp, the end-of-call step, and the importer's
// call helpers: method and signature lookup, the argument check, access failures, the return
// store. Tokens, signatures and stack contents come from untrusted IL: a lookup failure ends in
// the unit's error record, arguments that do not fit and stack underflow in invalid IL. A direct
// call the inline check accepts is inlined (jit-inline.cpp); inside an inlinee, the constructs the
// inliner cannot handle abort the inline. The compile is never shared here. A
// `tail.` call is honoured when the tail-call test accepts it and ret follows; otherwise it is an
// ordinary call, traced. Argument arrays are copied out of the evaluation stack because the call keeps
// them after the stack slots are reused.
#include <cstring>

#include "eglib/glib.h"
#include "engine/runtime/jit-mem-manager.h"
#include "engine/patch/jump-info.h"
#include "icall/registry/jit-icall-reg.h"
#include "jit/front/jit-calls.h"
#include "jit/front/jit-import-emit.h"
#include "jit/driver/jit-driver.h"
#include "jit/front/jit-import-helpers.h"
#include "jit/front/jit-import-state.h"
#include "jit/front/jit-method-to-ir-eh.h"
#include "jit/front/jit-method-to-ir-arrays.h"
#include "jit/front/jit-callee-cache.h"
#include "jit/front/jit-rgctx-fetch.h"
#include "jit/front/jit-method-to-ir-constrained.h"
#include "jit/front/jit-tailcall.h"
#include "jit/front/jit-profiler.h"
#include "jit/front/jit-import.h"
#include "jit/front/jit-inline.h"
#include "jit/front/jit-intrinsics.h"
#include "jit/ir/mini-type-services.h"
#include "marshal/wrappers/native-func-wrappers.h"
#include "marshal/wrappers/object-wrappers.h"
#include "marshal/wrappers/wrapper-types.h"
#include "metadata/image/metadata-flags.h"
#include "metadata/relations/access-checks.h"
#include "metadata/relations/assignability.h"
#include "metadata/class/class-init.h"
#include "metadata/class/class-internals.h"
#include "metadata/class/class-members-query.h"
#include "metadata/class/class-services.h"
#include "metadata/class/class-methods-slots.h"
#include "metadata/relations/vtable-setup.h"
#include "jit/front/jit-method-to-ir-fields.h"
#include "jit/front/jit-method-to-ir-objects.h"
#include "engine/generic-sharing/generic-sharing.h"
#include "metadata/types/inflate.h"
#include "metadata/types/method-full-name.h"
#include "metadata/class/loader.h"
#include "metadata/image/mem-manager.h"
#include "metadata/image/mempool.h"
#include "metadata/image/metadata-services.h"
#include "metadata/types/metadata-types.h"
#include "metadata/class/method-sig-body.h"
#include "metadata/types/method-signature.h"
#include "metadata/il/opcodes.h"
#include "metadata/types/type-equality.h"
#include "utils/diagnostics/vorn-error.h"
#include "metadata/errors/exception-errors.h"

// --- lookups ---------------------------------------------------------------------------------------

static VornMethod *lookup_method(VornMethod *method, uint32_t token, VornGenericContext *context, VornError *error)
{
    if (method->wrapper_type != VORN_WRAPPER_NONE) {
        auto *m = static_cast<VornMethod *>(vorn_wrapper_operand(method, token, vorn_defaults.methodhandle_class));
        if (m && context)
            m = vorn_class_inflate_generic_method_checked(m, context, error);
        return m;
    }
    return vorn_get_method_checked(method->klass->image, token, nullptr, context, error);
}

VornMethod *mini_get_method_allow_open(VornMethod *method, uint32_t token, VornGenericContext *context,
                                       VornError *error)
{
    return lookup_method(method, token, context, error);
}

// Outside a generic context a token of a body always names the same method: the unit resolves
// it once (failures are asked again, so each site reports its own).
VornMethod *mini_get_method(VornCfg *cfg, VornMethod *method, uint32_t token, VornGenericContext *context)
{
    if (!context)
        if (VornMethod *known = mini_callee_resolved(cfg, method, token))
            return known;
    VornMethod *m = lookup_method(method, token, context, cfg->error);
    if (m && !cfg->gshared && vorn_class_is_open_constructed_type(m_class_get_byval_arg(m->klass))) {
        vorn_error_set_bad_image(cfg->error, m_class_get_image(cfg->method->klass),
                                 "Method with open type while not compiling gshared");
        return nullptr;
    }
    if (m && !context)
        mini_callee_remember_resolved(cfg, method, token, m);
    return m;
}

VornMethodSignature *mini_get_signature(VornMethod *method, uint32_t token, VornGenericContext *context,
                                        VornError *error)
{
    VornMethodSignature *sig;
    if (method->wrapper_type == VORN_WRAPPER_NONE)
        sig = vorn_metadata_parse_signature_checked(method->klass->image, token, error);
    else
        sig = static_cast<VornMethodSignature *>(vorn_wrapper_operand(method, token, nullptr));
    // A dynamic method's signature is the one reference kind without a handle class.
    if (sig && method->wrapper_type == VORN_WRAPPER_DYNAMIC_METHOD && vorn_method_get_wrapper_data(method, token + 1))
        sig = nullptr;
    if (sig && context)
        sig = vorn_inflate_generic_signature(sig, context, error);
    return sig;
}

// --- argument check ----------------------------------------------------------------------------------

static bool stack_kind_fits(VornCfg *cfg, VornType *param, VornInst *arg, int depth)
{
    uint8_t k = arg->type;
    if (param->byref)
        return k == EVAL_STACK_MANAGED_PTR || k == EVAL_STACK_NATIVE_INT;
    VornType *t = mini_get_underlying_type(param);
    switch (t->type) {
    case VORN_TYPE_VOID: return false;
    case VORN_TYPE_BOOLEAN: case VORN_TYPE_CHAR:
    case VORN_TYPE_I1: case VORN_TYPE_U1: case VORN_TYPE_I2: case VORN_TYPE_U2: case VORN_TYPE_I4: case VORN_TYPE_U4:
        return k == EVAL_STACK_INT32 || k == EVAL_STACK_NATIVE_INT;
    case VORN_TYPE_I8: case VORN_TYPE_U8:
        return k == EVAL_STACK_INT32 || k == EVAL_STACK_INT64 || k == EVAL_STACK_NATIVE_INT;
    case VORN_TYPE_R4: return k == cfg->r4_stack_type;
    case VORN_TYPE_R8: return k == EVAL_STACK_FLOAT64;
    case VORN_TYPE_STRING: case VORN_TYPE_CLASS: case VORN_TYPE_ARRAY: case VORN_TYPE_OBJECT: case VORN_TYPE_SZARRAY:
        return k == EVAL_STACK_OBJECT;
    case VORN_TYPE_PTR: case VORN_TYPE_FNPTR:
        return k == EVAL_STACK_INT32 || k == EVAL_STACK_INT64 || k == EVAL_STACK_NATIVE_INT ||
               k == EVAL_STACK_MANAGED_PTR || k == EVAL_STACK_OBJECT;
    case VORN_TYPE_I: case VORN_TYPE_U:
        return k == EVAL_STACK_INT32 || k == EVAL_STACK_NATIVE_INT || k == EVAL_STACK_MANAGED_PTR ||
               k == EVAL_STACK_OBJECT;
    case VORN_TYPE_VALUETYPE: {
        VornClass *klass = t->data.klass;
        if (klass && vorn_class_is_enum(klass) && vorn_class_enum_basetype(klass) && depth < 8)
            return stack_kind_fits(cfg, vorn_class_enum_basetype(klass), arg, depth + 1);
        return k == EVAL_STACK_VALUETYPE;
    }
    case VORN_TYPE_TYPEDBYREF: case VORN_TYPE_VAR: case VORN_TYPE_MVAR: return k == EVAL_STACK_VALUETYPE;
    case VORN_TYPE_GENERICINST: {
        VornClass *klass = vorn_class_from_vorn_type(t);
        return klass && (m_class_is_valuetype(klass) ? k == EVAL_STACK_VALUETYPE : k == EVAL_STACK_OBJECT);
    }
    default:
        // Untrusted signatures: an element kind no parameter can have does not fit.
        return false;
    }
}

int check_call_signature(VornCfg *cfg, VornMethodSignature *fsig, VornInst **args)
{
    int first = 0;
    if (fsig->hasthis) {
        uint8_t k = args[0]->type;
        if (k != EVAL_STACK_NATIVE_INT && k != EVAL_STACK_MANAGED_PTR && k != EVAL_STACK_OBJECT)
            return 1;
        first = 1;
    }
    for (int i = 0; i < fsig->param_count; ++i)
        if (!stack_kind_fits(cfg, fsig->params[i], args[first + i], 0))
            return 1;
    return 0;
}

// --- runtime-generic-context values and helper calls --------------------------------------------------

// A constant of a runtime object (method, image, signature): its address in the JIT, a patched
// constant ahead of time.
static VornInst *emit_method_constant(VornCfg *cfg, const void *method, int patch_type)
{
    VornInst *ins;
    if (cfg->aot_mode) {
        ins = vorn_inst_new(cfg, OP_AOTCONST);
        ins->inst_p0 = const_cast<void *>(method);
        ins->inst_c1 = patch_type;
    } else {
        ins = vorn_inst_new(cfg, OP_I8CONST);
        ins->inst_c0 = reinterpret_cast<intptr_t>(method);
    }
    ins->type = EVAL_STACK_NATIVE_INT;
    ins->dreg = vorn_alloc_preg(cfg);
    add_ins(cfg->cbb, ins);
    return ins;
}

VornInst *emit_get_rgctx_method(VornCfg *cfg, int context_used, VornMethod *cmethod, int rgctx_type)
{
    if (context_used)
        return vorn_jit_emit_rgctx_method_fetch(cfg, context_used, cmethod, rgctx_type);
    switch (rgctx_type) {
    case VORN_RGCTX_INFO_METHOD: return emit_method_constant(cfg, cmethod, VORN_PATCH_INFO_METHODCONST);
    case VORN_RGCTX_INFO_METHOD_RGCTX: return vorn_jit_emit_rgctx_method_fetch(cfg, 0, cmethod, rgctx_type);
    case VORN_RGCTX_INFO_METHOD_FTNDESC: return emit_method_constant(cfg, cmethod, VORN_PATCH_INFO_METHOD_FTNDESC);
    default: g_assert_not_reached();
    }
}

VornInst *mini_emit_get_rgctx_method(VornCfg *cfg, int context_used, VornMethod *cmethod, int rgctx_type)
{
    return emit_get_rgctx_method(cfg, context_used, cmethod, rgctx_type);
}

void emit_invalid_program_with_msg(VornCfg *cfg, VornError *error_msg)
{
    g_assert(!is_ok(error_msg));
    const char *message = vorn_error_get_message(error_msg);
    VornMemManager *mm = cfg->mem_manager ? cfg->mem_manager : m_method_get_mem_manager(cfg->method);
    char *copy = vorn_mem_manager_strdup(mm, message ? message : "");
    VornInst *args[1] = {vorn_jit_import_emit_pconst(cfg, copy)};
    vorn_emit_jit_icall_id(cfg, VORN_JIT_ICALL_vorn_throw_invalid_program, args);
}

void emit_method_access_failure(VornCfg *cfg, VornMethod *caller, VornMethod *callee)
{
    VornInst *args[2];
    args[0] = emit_get_rgctx_method(cfg, 0, caller, VORN_RGCTX_INFO_METHOD);
    args[1] = emit_get_rgctx_method(cfg, 0, callee, VORN_RGCTX_INFO_METHOD);
    vorn_emit_jit_icall_id(cfg, VORN_JIT_ICALL_vorn_throw_method_access, args);
}

static bool in_corlib(VornMethod *method)
{
    return method->klass && m_class_get_image(method->klass) == vorn_get_corlib();
}

bool method_does_not_return(VornMethod *method)
{
    return in_corlib(method) && strcmp(m_class_get_name(method->klass), "ThrowHelper") == 0 &&
           strncmp(method->name, "Throw", 5) == 0 && !method->is_inflated;
}

bool method_needs_stack_walk(VornMethod *method)
{
    if (!in_corlib(method))
        return false;
    const char *klass = m_class_get_name(method->klass);
    if (strcmp(klass, "Type") == 0 && strcmp(m_class_get_name_space(method->klass), "System") == 0)
        return strcmp(method->name, "GetType") == 0;
    bool listed = !strcmp(klass, "Assembly") || !strcmp(klass, "AssemblyLoadContext") || !strcmp(klass, "Activator");
    return listed && strcmp(method->name, "op_Equality") != 0;
}

// --- return --------------------------------------------------------------------------------------------

void emit_setret(VornCfg *cfg, VornInst *val)
{
    VornType *ret_type = mini_get_underlying_type(vorn_method_signature(cfg->method)->ret);
    // A value whose size only the instantiation knows goes to the caller's buffer like a struct.
    bool variable_size = cfg->gsharedvt && mini_is_gsharedvt_variable_type(ret_type);
    if (!vorn_type_is_struct(ret_type) && !variable_size) {
        vorn_arch_emit_setret(cfg, cfg->method, val);
        return;
    }
    VornClass *klass = vorn_class_from_vorn_type(ret_type);
    if (cfg->vret_addr) {
        VornInst *addr = vorn_inst_new(cfg, OP_MOVE);
        addr->sreg1 = cfg->vret_addr->dreg;
        addr->dreg = alloc_dreg(cfg, EVAL_STACK_MANAGED_PTR);
        addr->type = EVAL_STACK_MANAGED_PTR;
        addr->klass = cfg->ret ? cfg->ret->klass : klass;
        add_ins(cfg->cbb, addr);
        bool simd = !variable_size && mini_class_is_simd(cfg->opt, klass) && vorn_class_value_size(klass, nullptr) == 16;
        VornInst *store = vorn_inst_new(cfg, simd ? OP_STOREX_MEMBASE : OP_STOREV_MEMBASE);
        store->dreg = addr->dreg;
        store->inst_offset = 0;
        store->sreg1 = val->dreg;
        store->klass = klass;
        add_ins(cfg->cbb, store);
        return;
    }
    VornInst *move = vorn_inst_new(cfg, vorn_type_to_regmove(cfg, ret_type));
    move->dreg = cfg->ret->dreg;
    move->sreg1 = val->dreg;
    move->klass = klass;
    add_ins(cfg->cbb, move);
}

// --- call and callvirt ------------------------------------------------------------------------------

static VornGenericContext *method_context(VornMethod *method)
{
    return method->is_inflated ? vorn_method_get_context(method) : nullptr;
}

static VornImportResult lookup_failed(VornImportState *st)
{
    if (is_ok(st->cfg->error))
        return IMPORT_UNVERIFIED;
    vorn_cfg_set_exception(st->cfg, VORN_EXCEPTION_ERROR_RECORD);
    return IMPORT_EXCEPTION;
}

static VornInst **pop_args(VornImportState *st, int n)
{
    st->sp -= n;
    auto **args = static_cast<VornInst **>(vorn_mempool_alloc0(st->cfg->mempool, sizeof(VornInst *) * (n + 1)));
    memcpy(args, st->sp, sizeof(VornInst *) * n);
    return args;
}

static bool skips_access_checks(VornMethod *method)
{
    return method->wrapper_type == VORN_WRAPPER_MANAGED_TO_NATIVE ||
           method->wrapper_type == VORN_WRAPPER_COMINTEROP_INVOKE ||
           method->wrapper_type == VORN_WRAPPER_COMINTEROP || method->skip_visibility;
}

// Access depends only on the two methods: an allowed pair is remembered on the callee's record.
void vorn_jit_import_check_method_access(VornImportState *st, VornMethod *cmethod)
{
    VornMethod *caller = st->method;
    if (skips_access_checks(caller))
        return;
    VornCalleeInfo *info = mini_callee_info(st->cfg, cmethod);
    if (info->accessible_from == caller)
        return;
    if (vorn_method_can_access_method(caller, cmethod)) {
        info->accessible_from = caller;
        return;
    }
    emit_method_access_failure(st->cfg, caller, cmethod);
}

static bool is_void(VornType *t) { return t->type == VORN_TYPE_VOID && !t->byref; }

static bool has_valuetype_param(VornMethodSignature *sig)
{
    for (int i = 0; i < sig->param_count; ++i)
        if (!sig->params[i]->byref && vorn_type_is_struct(sig->params[i]))
            return true;
    return false;
}

// A self call directly followed by ret becomes stores into the arguments and a jump back to the
// first block; value-type parameters keep the call.
static bool try_tail_recursion(VornImportState *st, VornMethod *cmethod, VornMethodSignature *fsig, VornInst **args)
{
    VornCfg *cfg = st->cfg;
    if (!((cfg->opt & VORN_OPT_TAILCALL) || st->tail_prefix) || st->opcode != VORN_CEE_CALL || cmethod != st->method)
        return false;
    if (st->next_ip >= st->end || st->next_ip[0] != VORN_CEE_RET || has_valuetype_param(fsig))
        return false;
    // The ret it replaces would be refused: values left below the arguments, or a protected block.
    if (import_depth(st) != 0 || vorn_il_offset_protected(st->header, st->ip - st->start))
        return false;
    int n = fsig->param_count + (fsig->hasthis ? 1 : 0);
    if (n > st->num_args)
        return false;
    if (vorn_jit_inlining_non_wrapper(cfg)) {
        inline_failure(cfg, "tailcall");
        return true;
    }
    for (int i = 0; i < n; ++i)
        vorn_jit_import_store_var(cfg, cfg->args[i], convert_value(cfg, cfg->args[i]->inst_vtype, args[i]));
    VornInst *br = vorn_inst_new(cfg, OP_BR);
    br->inst_target_bb = st->start_bb->next_bb;
    add_ins(cfg->cbb, br);
    vorn_link_bblock(cfg, cfg->cbb, st->start_bb->next_bb);
    return true;
}

// After a call that ends its block: the next ret is skipped when no other block reaches it.
static VornImportResult end_block_after_call(VornImportState *st, bool skip_ret)
{
    st->sp = st->stack_start;
    st->new_block_pending = 1;
    if (!skip_ret || st->next_ip >= st->end || st->next_ip[0] != VORN_CEE_RET)
        return IMPORT_OK;
    VornBasicBlock *bb = st->cfg->block_at_il_offset[st->next_ip - st->start];
    if (!bb || bb == st->cfg->cbb)
        st->next_ip += 1;
    return IMPORT_OK;
}

// The end of every call: the no-return mark, the pushed and widened result, the last-error store.
static VornImportResult finish_call(VornImportState *st, VornInst *ins, VornMethodSignature *fsig, bool noreturn,
                                    bool widen)
{
    VornCfg *cfg = st->cfg;
    if (!ins)
        return cfg->exception_type != VORN_EXCEPTION_NONE ? IMPORT_EXCEPTION : IMPORT_UNVERIFIED;
    if (noreturn)
        add_ins(cfg->cbb, vorn_inst_new(cfg, OP_NOT_REACHED));
    if (!is_void(fsig->ret)) {
        VornInst *result = widen ? vorn_emit_widen_call_res(cfg, ins, fsig) : ins;
        if (!vorn_jit_import_push(st, result))
            return IMPORT_UNVERIFIED;
    }
    if (st->save_last_error_pending) {
        vorn_emit_jit_icall_id(cfg, VORN_JIT_ICALL_vorn_marshal_set_last_error, nullptr);
        st->save_last_error_pending = false;
    }
    st->prefix_flags = 0;
    st->tail_prefix = false;
    if (cfg->exception_type != VORN_EXCEPTION_NONE)
        return IMPORT_EXCEPTION;
    vorn_jit_import_seq_point_after_call(st, true);
    return IMPORT_OK;
}

static bool ret_follows(VornImportState *st) { return st->next_ip < st->end && st->next_ip[0] == VORN_CEE_RET; }

// A `tail.` call the tail-call test accepted: the call ends the block and the following ret is
// skipped (the callee returns to the caller's caller).
static VornImportResult finish_tail_call(VornImportState *st, VornInst *ins)
{
    mini_test_tailcall(st->cfg, true);
    st->tail_prefix = false;
    st->prefix_flags = 0;
    if (!ins)
        return st->cfg->exception_type != VORN_EXCEPTION_NONE ? IMPORT_EXCEPTION : IMPORT_UNVERIFIED;
    return end_block_after_call(st, true);
}

// A `tail.` prefix a special call form loses.
static void missed_tail_call(VornImportState *st, const char *form, VornMethod *cmethod)
{
    if (!st->tail_prefix)
        return;
    vorn_tailcall_missed(form, st->method, cmethod);
    mini_test_tailcall(st->cfg, false);
    st->tail_prefix = false;
}

static bool is_abstract(VornMethod *m) { return (m->flags & METHOD_ATTRIBUTE_ABSTRACT) != 0; }
static bool is_virtual(VornMethod *m) { return (m->flags & METHOD_ATTRIBUTE_VIRTUAL) != 0; }
static bool is_final_or_sealed(VornMethod *m)
{
    return (m->flags & METHOD_ATTRIBUTE_FINAL) || (vorn_class_get_flags(m->klass) & TYPE_ATTRIBUTE_SEALED);
}

// The signature the call is made with: the callee's, without the native-convention bit for a
// native method. A managed-to-native wrapper takes exactly the managed form of its method's
// signature, so the call site needs no wrapper yet: the wrapper is made when the call's target
// is resolved.
static bool is_managed_vararg(VornMethodSignature *sig)
{
    return !sig->pinvoke && sig->call_convention == VORN_CALL_VARARG;
}

// A variable-argument call site carries its own signature (the fixed parameters, the sentinel and
// the extra arguments) in the token's MemberRef; null with the compile's error set when it does
// not load.
static VornMethodSignature *vararg_call_site_signature(VornImportState *st, VornMethod *cmethod)
{
    VornError error;
    VornMethodSignature *sig = vorn_method_get_signature_checked(
        cmethod, m_class_get_image(st->method->klass), st->token, method_context(st->method), &error);
    if (!sig) {
        vorn_cfg_set_exception(st->cfg, VORN_EXCEPTION_TYPE_LOAD);
        vorn_error_cleanup(&error);
    }
    return sig;
}

static VornMethodSignature *call_signature(VornImportState *st, VornMethod *cmethod, bool overridden)
{
    VornMethodSignature *fsig = vorn_method_signature(cmethod);
    if (fsig && is_managed_vararg(fsig) && !overridden && st->method->wrapper_type == VORN_WRAPPER_NONE)
        return vararg_call_site_signature(st, cmethod);
    if (!fsig || !fsig->pinvoke)
        return fsig;
    size_t size = offsetof(VornMethodSignature, params) + sizeof(VornType *) * (fsig->param_count ? fsig->param_count : 1);
    auto *copy = static_cast<VornMethodSignature *>(vorn_mempool_alloc0(st->cfg->mempool, size));
    memcpy(copy, fsig, size);
    copy->pinvoke = 0;
    return copy;
}

static bool devirtualisable_call(VornMethod *m) { return !is_virtual(m) || is_final_or_sealed(m); }

// Virtual dispatch reads the receiver's vtable (or the interface slots in front of it) at the
// callee's offsets, which the class of an unrelated object may not have: a receiver whose type on
// the stack does not prove it an instance of the callee's class (IL the verifier refuses, or a
// stack state that lost its class) is cast first, so such a call raises InvalidCastException.
static VornInst *checked_virtual_receiver(VornCfg *cfg, VornMethod *cmethod, VornInst *receiver)
{
    VornClass *target = cmethod->klass;
    if (receiver->type != EVAL_STACK_OBJECT || target == vorn_defaults.object_class)
        return receiver;
    if (receiver->klass && vorn_class_is_assignable_from(target, receiver->klass))
        return receiver;
    if (cfg->gshared && mini_class_check_context_used(cfg, target))
        return receiver;
    return mini_emit_castclass(cfg, receiver, target);
}

// With a `tail.` prefix: whether this call is made as a tail call. A refused one is traced and
// reported as a failed tail call; the call is then ordinary.
static bool tail_call_requested(VornImportState *st, VornMethod *cmethod, VornMethodSignature *fsig, bool virtual_,
                                bool extra_arg)
{
    if (!st->tail_prefix)
        return false;
    bool calli = false;
    bool tail = ret_follows(st) &&
                is_supported_tailcall(st->cfg, st->ip, st->method, cmethod, fsig, virtual_, extra_arg, &calli);
    if (!tail) {
        mini_test_tailcall(st->cfg, false);
        st->tail_prefix = false;
    } else if (!st->inlinee) {
        mini_profiler_emit_tail_call(st->cfg, cmethod);
    }
    return tail;
}

// --- inlining ------------------------------------------------------------------------------------

static bool is_aggressive(VornMethod *m) { return (m->iflags & METHOD_IMPL_ATTRIBUTE_AGGRESSIVE_INLINING) != 0; }

// Whether the call path tries to inline this call: the option is on, no `tail.` prefix, not a
// shared static virtual call, a callvirt only of a method that cannot be overridden, and the
// inline check accepts the callee.
static bool call_may_inline(VornImportState *st, VornMethod *cmethod, bool virtual_, VornClass *constrained)
{
    VornCfg *cfg = st->cfg;
    if (!(cfg->opt & VORN_OPT_INLINE) || st->tail_prefix)
        return false;
    if (constrained && cfg->gshared && (cmethod->flags & METHOD_ATTRIBUTE_STATIC))
        return false;
    if (virtual_ && !devirtualisable_call(cmethod))
        return false;
    return vorn_method_check_inlining(cfg, cmethod);
}

// The inlined call's end: its value (non-void) is on the stack; an empty body has no side effect.
static VornImportResult finish_inlined_call(VornImportState *st, VornMethodSignature *fsig, VornInst *result,
                                            bool empty)
{
    st->side_effect_free = empty;
    st->prefix_flags = 0;
    if (!is_void(fsig->ret) && (!result || !vorn_jit_import_push(st, result)))
        return IMPORT_UNVERIFIED;
    vorn_jit_import_seq_point_after_call(st, true);
    return IMPORT_OK;
}

// Inside a non-wrapper inlinee an ordinary call aborts the inline, unless aggressive inlining is
// asked for by the options, the inlinee or the callee, or the callee never returns.
static bool inline_refuses_call(VornImportState *st, VornMethod *cmethod, bool noreturn)
{
    VornCfg *cfg = st->cfg;
    if (!vorn_jit_inlining_non_wrapper(cfg) || (cfg->opt & VORN_OPT_AGGRESSIVE_INLINING) || is_aggressive(st->method) ||
        is_aggressive(cmethod) || noreturn)
        return false;
    inline_failure(cfg, "call");
    return true;
}

// A `tail.` call inside a non-wrapper inlinee aborts the inline.
static bool inline_refuses_tail_call(VornImportState *st)
{
    if (!st->tail_prefix || !vorn_jit_inlining_non_wrapper(st->cfg))
        return false;
    inline_failure(st->cfg, "tailcall");
    return true;
}

static bool string_ctor_call_allowed(VornMethod *caller)
{
    return caller->wrapper_type == VORN_WRAPPER_RUNTIME_INVOKE;
}

// What shared code changes in a call: the callee's dependence on the shared context, the method
// context a callee whose code may be shared receives in r10, and an IMT argument of an interface
// method that depends on the instantiation.
struct SharedCall {
    int context_used = 0;
    VornInst *rgctx_arg = nullptr;
    VornInst *imt_arg = nullptr;
    // The constraint of a shared static virtual call: the callee is found in it at run time.
    VornClass *static_virtual_on = nullptr;
};

// constrained. T call of a static interface member in shared code whose T only the instantiation
// knows: the implementation's code comes from the method context. A constraint shared over
// value types is made by the constrained-call helper instead.
static VornClass *shared_static_virtual_constraint(VornCfg *cfg, VornClass *constrained, VornMethod *cmethod)
{
    if (!constrained || !cfg->gshared || !(cmethod->flags & METHOD_ATTRIBUTE_STATIC))
        return nullptr;
    if (cfg->gsharedvt && mini_is_gsharedvt_klass(constrained))
        return nullptr;
    return mini_class_check_context_used(cfg, constrained) ? constrained : nullptr;
}

// A shared caller runs the class constructor of a shared callee's generic class itself: the callee
// may be reached through code that never checks it.
static void init_shared_callee_class(VornCfg *cfg, VornMethod *caller, VornMethod *cmethod)
{
    VornClass *k = cmethod->klass;
    if (cfg->gshared && k != caller->klass && vorn_class_is_ginst(k) && vorn_method_is_generic_sharable(cmethod, true) &&
        vorn_class_needs_cctor_run(k, caller))
        emit_class_init(cfg, k, false);
}

// Returns false with the unit failed.
static bool set_up_shared_call(VornImportState *st, VornMethod *cmethod, VornInst **args, bool *virtual_,
                               SharedCall *sc)
{
    VornCfg *cfg = st->cfg;
    init_shared_callee_class(cfg, st->method, cmethod);
    if (cfg->exception_type != VORN_EXCEPTION_NONE)
        return false;
    if (cfg->gshared)
        sc->context_used = mini_method_check_context_used(cfg, cmethod);
    if (sc->static_virtual_on) {
        // The code from the context is callable as it is: it carries its own method context.
        if (!sc->context_used)
            sc->context_used = mini_class_check_context_used(cfg, sc->static_virtual_on);
        return true;
    }
    if (sc->context_used && m_class_is_interface(cmethod->klass) && !(cmethod->flags & METHOD_ATTRIBUTE_STATIC)) {
        VornGenericContext *ctx = vorn_method_get_context_general(cmethod, true);
        if (!ctx || !ctx->method_inst)
            sc->imt_arg = emit_get_rgctx_method(cfg, sc->context_used, cmethod, VORN_RGCTX_INFO_METHOD);
    }
    // An interface call dispatched through the IMT carries the interface method in r10; the
    // implementation it reaches finds its own context, so no method context goes with it.
    bool through_imt = *virtual_ && m_class_is_interface(cmethod->klass) && !devirtualisable_call(cmethod);
    if (through_imt || !need_mrgctx_arg(cfg, cmethod))
        return true;
    if (!cfg->aot_mode) {
        vorn_class_setup_vtable(cmethod->klass);
        if (vorn_class_has_failure(cmethod->klass)) {
            vorn_cfg_set_exception(cfg, VORN_EXCEPTION_TYPE_LOAD);
            return false;
        }
    }
    sc->rgctx_arg = emit_get_rgctx_method(cfg, sc->context_used, cmethod, VORN_RGCTX_INFO_METHOD_RGCTX);
    if (!sc->rgctx_arg)
        return false;
    if (devirtualisable_call(cmethod) && !vorn_jit_is_delegate_invoke(cmethod)) {
        if (*virtual_)
            vorn_jit_emit_this_check(cfg, args[0]);
        *virtual_ = false;
    }
    return true;
}

// Shared code calling a callee that depends on the instantiation calls the code of the callee's
// actual instantiation, from the generic context: that code is the callee's shared code when it
// has some, else its own; the callee as named here is over shared type variables and has no code
// of its own.
static bool calls_through_context(VornMethod *cmethod, const SharedCall &sc, bool virtual_)
{
    if (sc.static_virtual_on)
        return true;
    if (!sc.context_used || sc.imt_arg || mini_class_is_system_array(cmethod->klass) || vorn_jit_is_delegate_invoke(cmethod))
        return false;
    return !virtual_ || devirtualisable_call(cmethod);
}

// Code shared over value types calls every callee that may see a shared parameter (its signature
// has one, or it is an instantiation) through an out adapter fetched from the generic context:
// the adapter passes the variable-size values on as the instantiation's code takes them.
static bool is_gsharedvt_call(VornCfg *cfg, VornMethod *cmethod, VornMethodSignature *fsig, bool virtual_)
{
    if (!cfg->gsharedvt)
        return false;
    VornClass *k = cmethod->klass;
    if (m_class_get_rank(k) > 1)
        return false;
    if (cfg->llvm_only && virtual_ && is_virtual(cmethod))
        return false;
    return mini_is_gsharedvt_signature(fsig) || cmethod->is_inflated || vorn_class_is_ginst(k);
}

// The call through the out adapter; null with the unit failed (a virtual call of an Object
// method cannot be adapted).
static VornInst *emit_gsharedvt_call(VornCfg *cfg, VornMethod *cmethod, VornMethodSignature *fsig, VornInst **args,
                                     bool virtual_, SharedCall *sc)
{
    bool virtual_call = virtual_ && is_virtual(cmethod);
    if (virtual_) {
        if (fsig->hasthis && cmethod->klass == vorn_defaults.object_class) {
            gsharedvt_failure(cfg, VORN_CEE_CALLVIRT, __FILE__, __LINE__);
            return nullptr;
        }
        bool needs_imt = fsig->generic_param_count || (m_class_is_interface(cmethod->klass) && !sc->imt_arg);
        if (needs_imt && !sc->imt_arg)
            sc->imt_arg = emit_get_rgctx_method(cfg, sc->context_used, cmethod, VORN_RGCTX_INFO_METHOD);
        sc->rgctx_arg = nullptr;
    }
    int kind = virtual_call ? VORN_RGCTX_INFO_METHOD_GSHAREDVT_OUT_TRAMPOLINE_VIRT
                            : VORN_RGCTX_INFO_METHOD_GSHAREDVT_OUT_TRAMPOLINE;
    VornInst *addr = emit_get_rgctx_gsharedvt_call(cfg, sc->context_used, fsig, cmethod, kind);
    return mini_emit_calli_full(cfg, fsig, args, addr, sc->imt_arg, sc->rgctx_arg, false);
}

// --- the ldarg look-ahead -----------------------------------------------------------------------

static bool is_ordinary_class_type(VornType *t)
{
    return t && !t->byref && t->type == VORN_TYPE_CLASS && t->data.klass && !vorn_class_is_gtd(t->data.klass);
}

// The offset starts no block other than the current one (or lies at the end of the body).
static bool continues_current_block(VornImportState *st, const uint8_t *ip)
{
    VornCfg *cfg = st->cfg;
    uint64_t offset = static_cast<uint64_t>(ip - st->start);
    if (offset >= cfg->block_at_il_offset_len)
        return true;
    VornBasicBlock *bb = cfg->block_at_il_offset[offset];
    return !bb || bb == cfg->cbb;
}

// The callvirt's method, resolved without touching the unit's error record: a failure here is
// reported by the callvirt itself.
static VornMethod *peek_callvirt_method(VornImportState *st, const uint8_t *callvirt)
{
    uint32_t token;
    memcpy(&token, callvirt + 1, sizeof token);
    VornError error;
    error_init(&error);
    VornMethod *m = mini_get_method_allow_open(st->method, token, method_context(st->method), &error);
    bool ok = is_ok(&error);
    vorn_error_cleanup(&error);
    if (!ok || !m || (!st->cfg->gshared && vorn_class_is_open_constructed_type(m_class_get_byval_arg(m->klass))))
        return nullptr;
    return m;
}

static bool takes_only_this(VornMethodSignature *sig)
{
    return sig && sig->hasthis && !sig->param_count && !sig->generic_param_count && !sig->has_type_parameters;
}

static bool is_il_body(VornMethod *m)
{
    return (m->iflags & METHOD_IMPL_ATTRIBUTE_CODE_TYPE_MASK) == 0 && !(m->iflags & METHOD_IMPL_ATTRIBUTE_INTERNAL_CALL) &&
           !(m->flags & METHOD_ATTRIBUTE_PINVOKE_IMPL);
}

VornMethod *try_prepare_objaddr_callvirt_optimization(VornImportState *st, VornType *param_type)
{
    VornCfg *cfg = st->cfg;
    const uint8_t *next = st->next_ip;
    if (cfg->compile_aot || cfg->llvm_only || !is_ordinary_class_type(param_type))
        return nullptr;
    if (next >= st->end || st->end - next < 5 || next[0] != VORN_CEE_CALLVIRT)
        return nullptr;
    // Another path into the callvirt would bring a receiver of another class.
    if (!continues_current_block(st, next) || !continues_current_block(st, next + 5))
        return nullptr;
    VornMethod *cmethod = peek_callvirt_method(st, next);
    if (!cmethod || cmethod->is_generic || cmethod->dynamic || !cmethod->name || !strcmp(cmethod->name, "GetHashCode") ||
        !is_il_body(cmethod) || !takes_only_this(vorn_method_signature(cmethod)))
        return nullptr;
    VornClass *klass = param_type->data.klass;
    if (!vorn_class_init_internal(klass) || !check_get_virtual_method_assumptions(klass, cmethod))
        return nullptr;
    // A callee that is already final or non-virtual is called directly by the call path itself.
    VornMethod *target = vorn_jit_class_virtual_override(klass, cmethod);
    if (!target || target == cmethod || !is_final_or_sealed(target))
        return nullptr;
    VornMethodSignature *tsig = vorn_method_signature(target);
    if (!tsig || tsig->has_type_parameters)
        return nullptr;
    if (!skips_access_checks(st->method) && !vorn_method_can_access_method(st->method, target))
        return nullptr;
    return target;
}

static VornImportResult op_call(VornImportState *st)
{
    VornCfg *cfg = st->cfg;
    VornMethod *method = st->method;
    bool virtual_ = st->opcode == VORN_CEE_CALLVIRT;
    VornMethod *cmethod = st->callvirt_override;
    bool overridden = cmethod != nullptr;
    st->callvirt_override = nullptr;
    VornClass *constrained = st->constrained_class;
    st->constrained_class = nullptr;
    if (cmethod) {
        virtual_ = false;
    } else {
        cmethod = mini_get_method(cfg, method, st->token, method_context(method));
        if (!cmethod)
            return lookup_failed(st);
    }
    if (cfg->verbose > 3) {
        char *name = vorn_method_full_name(cmethod, true);
        vorneg_g_print("cmethod = %s\n", name);
        vorneg_g_free(name);
    }
    // constrained. before call names a static member of an interface (a static virtual call).
    if (constrained && !virtual_ &&
        (!(cmethod->flags & METHOD_ATTRIBUTE_STATIC) || !m_class_is_interface(cmethod->klass)))
        return IMPORT_UNVERIFIED;
    VornClass *static_virtual_on = shared_static_virtual_constraint(cfg, constrained, cmethod);
    // Code shared over value types would call it through an adapter of the interface's member, on
    // a variable shared over references or over value types alike: such code is not shared.
    bool gsharedvt_static = constrained && cfg->gsharedvt && (cmethod->flags & METHOD_ATTRIBUTE_STATIC) &&
                            mini_is_gsharedvt_klass(constrained);
    if ((static_virtual_on || gsharedvt_static) && cfg->gsharedvt) {
        gsharedvt_failure(cfg, st->opcode, __FILE__, __LINE__);
        return IMPORT_EXCEPTION;
    }
    if (constrained && !static_virtual_on && !vorn_jit_import_resolve_constrained(st, &cmethod, &constrained))
        return IMPORT_EXCEPTION;
    vorn_jit_import_check_method_access(st, cmethod);
    if (!virtual_ && is_abstract(cmethod) && !static_virtual_on) {
        if (m_class_is_interface(method->klass))
            virtual_ = true;
        else
            vorn_emit_jit_icall_id(cfg, VORN_JIT_ICALL_vorn_throw_bad_image, nullptr);
    }
    if (!vorn_class_init_internal(cmethod->klass) || vorn_class_has_failure(cmethod->klass)) {
        vorn_cfg_set_exception(cfg, VORN_EXCEPTION_TYPE_LOAD);
        return IMPORT_EXCEPTION;
    }
    VornMethodSignature *fsig = call_signature(st, cmethod, overridden);
    if (!fsig) {
        vorn_cfg_set_exception(cfg, VORN_EXCEPTION_TYPE_LOAD);
        return IMPORT_EXCEPTION;
    }
    // A string constructor is reached through newobj; only a runtime-invoke wrapper calls one.
    if (cmethod->string_ctor && !string_ctor_call_allowed(method))
        return IMPORT_UNVERIFIED;
    int n = fsig->param_count + (fsig->hasthis ? 1 : 0);
    if (vorn_class_is_gtd(cmethod->klass) || cmethod->is_generic || import_depth(st) < n)
        return IMPORT_UNVERIFIED;
    if (virtual_ && !fsig->hasthis)
        return IMPORT_UNVERIFIED;
    VornInst **args = pop_args(st, n);
    // The look-ahead's callee keeps the null check of the callvirt it replaces.
    if (overridden)
        vorn_jit_emit_this_check(cfg, args[0]);
    if (virtual_ && is_virtual(cmethod) && !constrained)
        args[0] = checked_virtual_receiver(cfg, cmethod, args[0]);
    if (virtual_) {
        if (VornMethod *exact = vorn_jit_devirtualise_typed_receiver(args[0], cmethod)) {
            cmethod = exact;
            virtual_ = false;
        }
    }
    bool noreturn = method_does_not_return(cmethod);
    if (noreturn)
        cfg->cbb->out_of_line = 1;
    int first = fsig->hasthis ? 1 : 0;
    for (int i = 0; i < fsig->param_count; ++i)
        args[first + i] = convert_value(cfg, fsig->params[i], args[first + i]);
    if (constrained) {
        bool bad_receiver = false, widen = true;
        VornInst *made = handle_constrained_call(cfg, cmethod, fsig, constrained, args, &cmethod, &virtual_, &widen,
                                                 &bad_receiver);
        if (bad_receiver)
            return IMPORT_UNVERIFIED;
        if (cfg->exception_type != VORN_EXCEPTION_NONE)
            return IMPORT_EXCEPTION;
        if (made) {
            missed_tail_call(st, "constrained_class", cmethod);
            return finish_call(st, made, fsig, noreturn, widen);
        }
    }
    if (check_call_signature(cfg, fsig, args))
        return IMPORT_UNVERIFIED;
    bool type_set = false;
    if (VornInst *ins = mini_emit_inst_for_method(cfg, cmethod, fsig, args, &type_set)) {
        if (!is_void(fsig->ret) && !type_set)
            mini_type_to_eval_stack_type(cfg, fsig->ret, ins);
        missed_tail_call(st, "intrins", cmethod);
        return finish_call(st, ins, fsig, noreturn, false);
    }
    if (cfg->exception_type != VORN_EXCEPTION_NONE)
        return IMPORT_EXCEPTION;
    SharedCall sc;
    sc.static_virtual_on = static_virtual_on;
    if (!set_up_shared_call(st, cmethod, args, &virtual_, &sc))
        return IMPORT_EXCEPTION;
    // A callee that needs the generic context is called, never inlined.
    if (!sc.context_used && !sc.rgctx_arg && !sc.imt_arg && call_may_inline(st, cmethod, virtual_, constrained)) {
        bool empty = false;
        int costs = inline_method(cfg, cmethod, fsig, args, st->ip, static_cast<uint32_t>(cfg->outer_il_offset),
                                  false, &empty);
        if (costs) {
            st->inline_cost += costs;
            return finish_inlined_call(st, fsig, args[0], empty);
        }
    }
    // Generic virtual methods dispatch through the IMT with the method as the IMT argument.
    VornInst *imt_arg = nullptr;
    if (virtual_ && is_virtual(cmethod) && !is_final_or_sealed(cmethod) && fsig->generic_param_count &&
        !(cfg->gsharedvt && mini_is_gsharedvt_signature(fsig))) {
        if (!cmethod->is_inflated && !sc.context_used)
            return IMPORT_UNVERIFIED;
        if (vorn_jit_inlining_non_wrapper(cfg)) {
            inline_failure(cfg, "virtual generic call");
            return IMPORT_EXCEPTION;
        }
        if (inline_refuses_tail_call(st))
            return IMPORT_EXCEPTION;
        imt_arg = emit_get_rgctx_method(cfg, sc.context_used, cmethod, VORN_RGCTX_INFO_METHOD);
        bool tail = tail_call_requested(st, cmethod, fsig, true, true);
        VornInst *ins = mini_emit_method_call_full(cfg, cmethod, fsig, tail, args, args[0], imt_arg, nullptr);
        return tail ? finish_tail_call(st, ins) : finish_call(st, ins, fsig, noreturn, true);
    }
    if ((cmethod->iflags & METHOD_IMPL_ATTRIBUTE_INTERNAL_CALL) && mini_class_is_system_array(cmethod->klass)) {
        bool readonly = st->readonly_prefix;
        st->readonly_prefix = false;
        missed_tail_call(st, "array_rank", cmethod);
        VornInst *ins = mini_emit_array_accessor(cfg, cmethod, fsig, args, readonly);
        return finish_call(st, ins, fsig, noreturn, false);
    }
    if (try_tail_recursion(st, cmethod, fsig, args)) {
        if (cfg->exception_type != VORN_EXCEPTION_NONE)
            return IMPORT_EXCEPTION;
        if (st->tail_prefix)
            mini_test_tailcall(cfg, true);
        st->tail_prefix = false;
        return end_block_after_call(st, true);
    }
    vorn_jit_import_charge_call(st);
    // A synchronized wrapper calls the body it wraps through the inner wrapper (no second lock).
    if (method->wrapper_type == VORN_WRAPPER_SYNCHRONIZED) {
        VornMethod *wrapped = vorn_marshal_method_from_wrapper(method);
        VornMethod *declaring = cmethod->is_inflated ? reinterpret_cast<VornMethodInflated *>(cmethod)->declaring : cmethod;
        if (wrapped && (cmethod == wrapped || declaring == wrapped))
            cmethod = vorn_marshal_get_synchronized_inner_wrapper(cmethod);
    }
    if (VornInst *redirected = mini_redirect_call(cfg, cmethod, args, virtual_ ? args[0] : nullptr)) {
        missed_tail_call(st, "redirect", cmethod);
        return finish_call(st, redirected, fsig, noreturn, true);
    }
    if (cfg->exception_type != VORN_EXCEPTION_NONE)
        return IMPORT_EXCEPTION;
    if (inline_refuses_tail_call(st) || inline_refuses_call(st, cmethod, noreturn))
        return IMPORT_EXCEPTION;
    if (is_gsharedvt_call(cfg, cmethod, fsig, virtual_)) {
        missed_tail_call(st, "gsharedvt", cmethod);
        VornInst *ins = emit_gsharedvt_call(cfg, cmethod, fsig, args, virtual_, &sc);
        if (!ins)
            return IMPORT_EXCEPTION;
        if (virtual_ && vorn_jit_is_delegate_invoke(cmethod))
            vorn_jit_import_emit(cfg, OP_DUMMY_USE, -1, args[0]->dreg, -1, 0);
        return finish_call(st, ins, fsig, noreturn, true);
    }
    bool extra_arg = m_class_is_interface(cmethod->klass) || sc.rgctx_arg || sc.imt_arg;
    bool tail = tail_call_requested(st, cmethod, fsig, virtual_ && !devirtualisable_call(cmethod), extra_arg);
    if (calls_through_context(cmethod, sc, virtual_)) {
        if (fsig->hasthis)
            vorn_jit_emit_this_check(cfg, args[0]);
        VornInst *addr = sc.static_virtual_on
                             ? emit_get_rgctx_virt_method(cfg, sc.context_used, sc.static_virtual_on, cmethod,
                                                          VORN_RGCTX_INFO_VIRT_METHOD_CODE)
                             : emit_get_rgctx_method(cfg, sc.context_used, cmethod, VORN_RGCTX_INFO_GENERIC_METHOD_CODE);
        VornInst *ins = mini_emit_calli_full(cfg, fsig, args, addr, nullptr, sc.rgctx_arg, false);
        if (tail)
            mini_test_tailcall(cfg, false);
        st->tail_prefix = false;
        return finish_call(st, ins, fsig, noreturn, true);
    }
    VornInst *ins = mini_emit_method_call_full(cfg, cmethod, fsig, tail, args, virtual_ ? args[0] : nullptr,
                                               sc.imt_arg, sc.rgctx_arg);
    if (tail)
        return finish_tail_call(st, ins);
    if (ins && !is_void(fsig->ret))
        ins = handle_call_res_devirt(cfg, cmethod, ins);
    return finish_call(st, ins, fsig, noreturn, true);
}

// --- calli -------------------------------------------------------------------------------------------

// A constant helper address: the call becomes a direct call of the same patch.
static int constant_call_patch(VornInst *addr, const void **data)
{
    switch (addr->opcode) {
    case OP_JIT_ICALL_ADDR: *data = addr->inst_p0; return VORN_PATCH_INFO_JIT_ICALL_ADDR;
    case OP_ICALL_ADDR: *data = addr->inst_p0; return VORN_PATCH_INFO_ICALL_ADDR_CALL;
    case OP_AOTCONST: {
        int kind = static_cast<int>(addr->inst_c1);
        *data = addr->inst_p0;
        if (kind == VORN_PATCH_INFO_ICALL_ADDR)
            return VORN_PATCH_INFO_ICALL_ADDR_CALL;
        if (kind == VORN_PATCH_INFO_JIT_ICALL_ADDR || kind == VORN_PATCH_INFO_SPECIFIC_TRAMPOLINE_LAZY_FETCH_ADDR)
            return kind;
        return -1;
    }
    default: return -1;
    }
}

// A calli through an unmanaged signature from ordinary code: the call goes to the signature's
// native-function wrapper, which makes the GC-safe transition and takes the address as its first
// argument. A signature no wrapper can take (an instance or generic native signature) is invalid.
static VornImportResult calli_through_native_wrapper(VornImportState *st, VornMethodSignature *fsig, VornInst *addr)
{
    VornCfg *cfg = st->cfg;
    VornMethod *wrapper = vorn_marshal_get_native_func_wrapper_indirect(st->method->klass, fsig, false);
    VornMethodSignature *wsig = wrapper ? vorn_method_signature(wrapper) : nullptr;
    if (!wsig || wsig->hasthis || wsig->pinvoke || import_depth(st) < wsig->param_count - 1)
        return IMPORT_UNVERIFIED;
    VornInst **args = pop_args(st, wsig->param_count - 1);
    memmove(args + 1, args, sizeof(VornInst *) * (wsig->param_count - 1u));
    args[0] = addr;
    VornInst *ins = vorn_emit_method_call(cfg, wrapper, args, nullptr);
    return finish_call(st, ins, wsig, false, true);
}

static VornImportResult op_calli(VornImportState *st)
{
    VornCfg *cfg = st->cfg;
    VornMethod *method = st->method;
    if (import_depth(st) < 1)
        return IMPORT_UNVERIFIED;
    if (vorn_jit_inlining_non_wrapper(cfg)) {
        inline_failure(cfg, "indirect call");
        return IMPORT_EXCEPTION;
    }
    VornInst *addr = *--st->sp;
    VornMethodSignature *fsig = mini_get_signature(method, st->token, method_context(method), cfg->error);
    if (!fsig)
        return lookup_failed(st);
    // A native this-call passes `this` as its first parameter: it cannot have none. Checked
    // before the wrapper is chosen, so the caller's IL is refused rather than its wrapper's.
    if (fsig->call_convention == VORN_CALL_THISCALL && fsig->param_count == 0) {
        char message[] = "thiscall with 0 arguments";
        vorn_cfg_set_exception_invalid_program(cfg, message);
        return IMPORT_EXCEPTION;
    }
    if (!method->dynamic && fsig->pinvoke && method->wrapper_type == VORN_WRAPPER_NONE && !fsig->suppress_gc_transition)
        return calli_through_native_wrapper(st, fsig, addr);
    int n = fsig->param_count + (fsig->hasthis ? 1 : 0);
    if (import_depth(st) < n)
        return IMPORT_UNVERIFIED;
    VornInst **args = pop_args(st, n);
    // A dynamic method calling native code through a native signature goes through a wrapper
    // made at run time for the signature.
    if (method->dynamic && fsig->pinvoke) {
        VornInst *wrapper_args[3] = {
            emit_method_constant(cfg, m_class_get_image(method->klass), VORN_PATCH_INFO_IMAGE),
            emit_method_constant(cfg, fsig, VORN_PATCH_INFO_SIGNATURE), addr};
        addr = &vorn_emit_jit_icall_id(cfg, VORN_JIT_ICALL_vorn_get_native_calli_wrapper, wrapper_args)->inst;
    }
    bool trusted = method->wrapper_type != VORN_WRAPPER_NONE && !method->dynamic;
    if (!trusted && check_call_signature(cfg, fsig, args))
        return IMPORT_UNVERIFIED;
    vorn_jit_import_charge_call(st);
    if (st->save_last_error_pending)
        vorn_emit_jit_icall_id(cfg, VORN_JIT_ICALL_vorn_marshal_clear_last_error, nullptr);
    const void *data = nullptr;
    int patch = constant_call_patch(addr, &data);
    VornInst *ins;
    bool tail = false;
    if (st->tail_prefix) {
        bool calli = false;
        if (ret_follows(st))
            is_supported_tailcall(cfg, st->ip, method, nullptr, fsig, false, true, &calli);
        tail = calli && patch < 0;
        if (!tail) {
            mini_test_tailcall(cfg, false);
            st->tail_prefix = false;
        }
    }
    if (patch >= 0) {
        ins = mini_emit_abs_call(cfg, patch, data, fsig, args);
        vorn_nullify_ins(addr);
    } else {
        ins = mini_emit_calli_full(cfg, fsig, args, addr, nullptr, nullptr, tail);
    }
    return tail ? finish_tail_call(st, ins) : finish_call(st, ins, fsig, false, true);
}

// --- jmp ---------------------------------------------------------------------------------------------

static bool same_signature(VornMethodSignature *a, VornMethodSignature *b)
{
    if (a->param_count != b->param_count || a->hasthis != b->hasthis)
        return false;
    for (int i = 0; i < a->param_count; ++i)
        if (!vorn_metadata_type_equal(a->params[i], b->params[i]))
            return false;
    return vorn_metadata_type_equal(a->ret, b->ret);
}

static VornImportResult op_jmp(VornImportState *st)
{
    VornCfg *cfg = st->cfg;
    if (vorn_jit_inlining_non_wrapper(cfg)) {
        inline_failure(cfg, "jmp");
        return IMPORT_EXCEPTION;
    }
    // ECMA-335 III.3.37: an empty stack, and never out of a try, handler or filter block.
    if (import_depth(st) != 0 || vorn_il_offset_protected(st->header, st->ip - st->start))
        return IMPORT_UNVERIFIED;
    // The jump leaves with the caller's registers, so the callee would get no context of its own:
    // the method is compiled unshared.
    if (cfg->gshared) {
        vorn_cfg_set_exception(cfg, VORN_EXCEPTION_GENERIC_SHARING_FAILED);
        return IMPORT_EXCEPTION;
    }
    VornMethod *cmethod = mini_get_method(cfg, st->method, st->token, method_context(st->method));
    if (!cmethod)
        return lookup_failed(st);
    VornMethodSignature *fsig = vorn_method_signature(cmethod);
    // ECMA-335 III.3.37: the callee's signature must be the caller's; the arguments are the
    // caller's own, so another shape would read past them.
    if (!fsig || !same_signature(fsig, st->sig))
        return IMPORT_UNVERIFIED;
    int n = fsig->param_count + (fsig->hasthis ? 1 : 0);
    auto **args = static_cast<VornInst **>(vorn_mempool_alloc0(cfg->mempool, sizeof(VornInst *) * (n + 1)));
    for (int i = 0; i < n; ++i)
        args[i] = vorn_jit_import_load_var(cfg, cfg->args[i]);
    mini_profiler_emit_tail_call(cfg, cmethod);
    cfg->flags |= CFG_MAKES_CALLS;
    mini_emit_tailcall_parameters(cfg, fsig);
    VornCallInst *call = static_cast<VornCallInst *>(vorn_mempool_alloc0(cfg->mempool, sizeof(VornCallInst)));
    call->inst.opcode = OP_TAILCALL;
    call->inst.dreg = call->inst.sreg1 = call->inst.sreg2 = call->inst.sreg3 = -1;
    call->inst.cil_code = cfg->cur_ip;
    call->inst.flags |= VORN_INST_HAS_METHOD;
    call->inst.data[0].p = cmethod;
    call->method = cmethod;
    call->tail = 1;
    call->signature = fsig;
    call->args = args;
    if (vorn_type_is_struct(fsig->ret) && !fsig->ret->byref)
        call->vret_ins = cfg->vret_addr;
    vorn_arch_emit_call(cfg, call);
    if (static_cast<int32_t>(call->stack_usage) > cfg->param_area)
        cfg->param_area = static_cast<int32_t>(call->stack_usage);
    add_ins(cfg->cbb, &call->inst);
    cfg->has_calls = 1;
    st->sp = st->stack_start;
    st->new_block_pending = 1;
    return IMPORT_OK;
}

// --- tail. ---------------------------------------------------------------------------------------------

// The prefix must come right before call, callvirt or calli (ECMA-335 III.2.4).
static VornImportResult op_tail(VornImportState *st)
{
    const uint8_t *next = st->next_ip;
    if (next >= st->end || (next[0] != VORN_CEE_CALL && next[0] != VORN_CEE_CALLVIRT && next[0] != VORN_CEE_CALLI))
        return IMPORT_UNVERIFIED;
    st->tail_prefix = true;
    st->cfg->flags |= CFG_HAS_TAILCALL;
    st->inline_cost += 100000;
    return IMPORT_OK;
}

void vorn_import_register_calls(VornImportHandler *t)
{
    t[VORN_CEE_TAIL] = op_tail;
    t[VORN_CEE_CALL] = t[VORN_CEE_CALLVIRT] = op_call;
    t[VORN_CEE_CALLI] = op_calli;
    t[VORN_CEE_JMP] = op_jmp;
    vorn_import_register_constrained(t);
}
