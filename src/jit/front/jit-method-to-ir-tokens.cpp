// Importer handlers for ldstr, ldtoken (with the GetTypeFromHandle and get_IsValueType folds)
// and localloc, and the runtime-internal opcodes of wrappers (vorn_objaddr, vorn_ldptr,
// vorn_vtaddr, vorn_retobj, vorn_ldnativeobj, vorn_classconst, vorn_methodconst). Literal
// strings in JIT code are interned, pinned objects embedded as immediates; in blocks that end in
// a throw they are made only when the block runs. Tokens and #US indexes are untrusted: a failed
// lookup ends the import through the unit's error record, never with a null constant. Operands
// of the internal opcodes come from runtime-built wrappers and are checked by assertions.
#include <cstring>

#include "eglib/glib.h"
#include "engine/patch/jump-info.h"
#include "engine/patch/patch-resolve.h"
#include "engine/generic-sharing/sharing-types.h"
#include "icall/registry/jit-icall-reg.h"
#include "jit/front/jit-calls.h"
#include "jit/front/jit-import-emit.h"
#include "jit/front/jit-import-helpers.h"
#include "jit/front/jit-rgctx-fetch.h"
#include "jit/front/jit-import-state.h"
#include "jit/front/jit-profiler.h"
#include "jit/front/jit-inline.h"
#include "jit/front/jit-method-to-ir-fields.h"
#include "jit/front/jit-memory-access.h"
#include "marshal/wrappers/wrapper-types.h"
#include "metadata/class/class-init.h"
#include "metadata/class/class-internals.h"
#include "metadata/class/class-members-query.h"
#include "metadata/class/class-lookup.h"
#include "metadata/class/class-services.h"
#include "metadata/attrs/custom-attrs-services.h"
#include "metadata/types/generic-inst.h"
#include "metadata/types/inflate.h"
#include "metadata/types/metadata-types.h"
#include "metadata/il/method-header.h"
#include "metadata/class/method-sig-body.h"
#include "metadata/types/method-signature.h"
#include "metadata/il/opcodes.h"
#include "utils/diagnostics/vorn-error.h"
#include "utils/threads/vorn-threads.h"

// The metadata table of user-string tokens.
constexpr uint32_t USER_STRING_TABLE = 0x70;
// TypeRef and TypeDef tokens need no generic context.
constexpr uint32_t TYPEREF_TABLE = 0x01, TYPEDEF_TABLE = 0x02;
// First bytes of call and callvirt.
constexpr uint8_t CALL_BYTE = 0x28, CALLVIRT_BYTE = 0x6f;

static uint32_t row_index(uint32_t token) { return token & 0xffffff; }
static uint32_t token_table(uint32_t token) { return token >> 24; }

static VornImportResult error_exit(VornCfg *cfg, VornError *error)
{
    vorn_error_move(cfg->error, error);
    vorn_cfg_set_exception(cfg, VORN_EXCEPTION_ERROR_RECORD);
    return IMPORT_EXCEPTION;
}

static VornImportResult type_load_exit(VornCfg *cfg)
{
    vorn_cfg_set_exception(cfg, VORN_EXCEPTION_TYPE_LOAD);
    return IMPORT_EXCEPTION;
}

static VornImportResult push_typed(VornImportState *st, VornInst *ins, uint8_t type, VornClass *klass)
{
    ins->type = type;
    ins->klass = klass;
    return vorn_jit_import_push(st, ins) ? IMPORT_OK : IMPORT_UNVERIFIED;
}

static VornGenericContext *method_context(VornMethod *m)
{
    return m->is_inflated ? vorn_method_get_context(m) : nullptr;
}

// --- ldstr -------------------------------------------------------------------------------------

static VornInst *ldstr_in_cold_block(VornImportState *st)
{
    VornCfg *cfg = st->cfg;
    VornImage *image = st->method->klass->image;
    VornInst *index = vorn_jit_import_emit_iconst(cfg, static_cast<int32_t>(row_index(st->token)));
    if (image == vorn_get_corlib()) {
        VornInst *args[1] = {index};
        return &vorn_emit_jit_icall_id(cfg, VORN_JIT_ICALL_vorn_helper_ldstr_mscorlib, args)->inst;
    }
    VornInst *args[2] = {vorn_jit_import_emit_object_constant(cfg, VORN_PATCH_INFO_IMAGE, image, image), index};
    return &vorn_emit_jit_icall_id(cfg, VORN_JIT_ICALL_vorn_helper_ldstr, args)->inst;
}

static VornImportResult ldstr_in_wrapper(VornImportState *st)
{
    VornCfg *cfg = st->cfg;
    void *datum = vorn_wrapper_operand(st->method, st->token, vorn_defaults.string_class);
    if (!datum)
        return IMPORT_UNVERIFIED;
    if (st->method->wrapper_type == VORN_WRAPPER_DYNAMIC_METHOD)
        return push_typed(st, vorn_jit_import_emit_pconst(cfg, datum), EVAL_STACK_OBJECT, vorn_defaults.string_class);
    VornInst *args[1] = {vorn_jit_import_emit_object_constant(cfg, VORN_PATCH_INFO_LDSTR_LIT, datum, datum)};
    VornInst *str = &vorn_emit_jit_icall_id(cfg, VORN_JIT_ICALL_vorn_string_new_wrapper_internal, args)->inst;
    return push_typed(st, str, EVAL_STACK_OBJECT, vorn_defaults.string_class);
}

static VornImportResult op_ldstr(VornImportState *st)
{
    VornCfg *cfg = st->cfg;
    if (st->method->wrapper_type != VORN_WRAPPER_NONE)
        return ldstr_in_wrapper(st);
    if (token_table(st->token) != USER_STRING_TABLE)
        return IMPORT_UNVERIFIED;
    VornImage *image = st->method->klass->image;
    if (cfg->cbb->out_of_line)
        return push_typed(st, ldstr_in_cold_block(st), EVAL_STACK_OBJECT, vorn_defaults.string_class);
    // Ahead of time a patch; in JIT code the resolver interns the literal now (a pinned object).
    VornJumpInfoToken *target = vorn_jump_info_token_new2(cfg->mempool, image, st->token, nullptr);
    VornInst *ins = mini_emit_runtime_constant(cfg, VORN_PATCH_INFO_LDSTR, target);
    if (!ins)
        return IMPORT_EXCEPTION;
    if (!cfg->aot_mode && ins->inst_c0 == 0) {
        vorn_error_set_out_of_memory(cfg->error, "%s", "");
        vorn_cfg_set_exception(cfg, VORN_EXCEPTION_ERROR_RECORD);
        return IMPORT_EXCEPTION;
    }
    return push_typed(st, ins, EVAL_STACK_OBJECT, vorn_defaults.string_class);
}

// --- ldtoken -----------------------------------------------------------------------------------

struct TokenHandle {
    void *handle;
    VornClass *handle_class;
};

static bool is_handle_class(VornClass *klass)
{
    return klass && (klass == vorn_defaults.typehandle_class || klass == vorn_defaults.methodhandle_class ||
                     klass == vorn_defaults.fieldhandle_class);
}

static VornImportResult resolve_handle(VornImportState *st, TokenHandle *out)
{
    VornMethod *m = st->method;
    if (m->wrapper_type == VORN_WRAPPER_DYNAMIC_METHOD || m->wrapper_type == VORN_WRAPPER_SYNCHRONIZED) {
        out->handle = vorn_wrapper_operand(m, st->token, nullptr);
        out->handle_class = out->handle ? static_cast<VornClass *>(vorn_method_get_wrapper_data(m, st->token + 1)) : nullptr;
        if (!out->handle || !is_handle_class(out->handle_class))
            return IMPORT_UNVERIFIED;
        if (out->handle_class == vorn_defaults.typehandle_class)
            out->handle = m_class_get_byval_arg(static_cast<VornClass *>(out->handle));
        return IMPORT_OK;
    }
    VornError error;
    error_init(&error);
    out->handle = vorn_ldtoken_checked(m->klass->image, st->token, &out->handle_class, method_context(m), &error);
    if (!is_ok(&error))
        return error_exit(st->cfg, &error);
    if (!out->handle || !out->handle_class)
        return type_load_exit(st->cfg);
    return IMPORT_OK;
}

static int handle_context_used(VornImportState *st, const TokenHandle &h)
{
    VornCfg *cfg = st->cfg;
    uint32_t table = token_table(st->token);
    if (!cfg->gshared || table == TYPEREF_TABLE || table == TYPEDEF_TABLE)
        return 0;
    if (h.handle_class == vorn_defaults.typehandle_class)
        return mini_class_check_context_used(cfg, vorn_class_from_vorn_type(static_cast<VornType *>(h.handle)));
    if (h.handle_class == vorn_defaults.fieldhandle_class)
        return mini_class_check_context_used(cfg, m_field_get_parent(static_cast<VornClassField *>(h.handle)));
    return mini_method_check_context_used(cfg, static_cast<VornMethod *>(h.handle));
}

// The method a call at ip (a block of its own neither starting there nor later) resolves to when
// it is a method of the core Type class named `name`; the address after the call in *after.
static bool type_call_at(VornImportState *st, const uint8_t *ip, const char *name, bool allow_callvirt,
                         const uint8_t **after)
{
    VornCfg *cfg = st->cfg;
    int64_t offset = ip - st->start;
    if (offset >= static_cast<int64_t>(cfg->block_at_il_offset_len))
        return false;
    VornBasicBlock *bb = cfg->block_at_il_offset[offset];
    if (bb && bb != cfg->cbb)
        return false;
    uint32_t token = 0;
    *after = il_read_op_and_token(ip, st->end, CALL_BYTE, VORN_CEE_CALL, &token);
    if (!*after && allow_callvirt)
        *after = il_read_op_and_token(ip, st->end, CALLVIRT_BYTE, VORN_CEE_CALLVIRT, &token);
    if (!*after)
        return false;
    bool failed_before = !is_ok(cfg->error);
    VornMethod *callee = mini_get_method(cfg, st->method, token, method_context(st->method));
    if (!callee) {
        // A look-ahead whose call does not resolve matches nothing; the call reports its own
        // failure when it is imported, so the record is dropped here.
        if (!failed_before) {
            vorn_error_cleanup(cfg->error);
            error_init(cfg->error);
        }
        return false;
    }
    return callee->klass == vorn_defaults.systemtype_class && callee->name && strcmp(callee->name, name) == 0;
}

static bool class_is_fixed_size(VornCfg *cfg, VornClass *klass)
{
    return !(cfg->gsharedvt && mini_is_gsharedvt_variable_klass(klass)) &&
           !vorn_class_is_open_constructed_type(m_class_get_byval_arg(klass));
}

// ldtoken T; call Type.GetTypeFromHandle [; call Type.get_IsValueType]: the type object, or the
// value-type test, as a constant. Sets *matched when the calls follow.
static VornImportResult fold_type_from_handle(VornImportState *st, const TokenHandle &h, int context_used,
                                              bool *matched)
{
    VornCfg *cfg = st->cfg;
    *matched = false;
    const uint8_t *after_get = nullptr, *after_is_vt = nullptr;
    if (h.handle_class != vorn_defaults.typehandle_class || st->end - st->next_ip < 5 ||
        !type_call_at(st, st->next_ip, "GetTypeFromHandle", true, &after_get))
        return IMPORT_OK;
    *matched = true;
    auto *type = static_cast<VornType *>(h.handle);
    VornClass *klass = vorn_class_from_vorn_type(type);
    if (!klass || !vorn_class_init_internal(klass) || vorn_class_has_failure(klass))
        return type_load_exit(cfg);
    if (type_call_at(st, after_get, "get_IsValueType", false, &after_is_vt) && class_is_fixed_size(cfg, klass)) {
        st->next_ip = after_is_vt;
        return push_typed(st, vorn_jit_import_emit_iconst(cfg, m_class_is_valuetype(klass) ? 1 : 0), EVAL_STACK_INT32,
                          nullptr);
    }
    st->next_ip = after_get;
    if (context_used)
        return push_typed(st, mini_emit_get_rgctx_klass(cfg, context_used, klass, VORN_RGCTX_INFO_REFLECTION_TYPE),
                          EVAL_STACK_OBJECT, vorn_defaults.runtimetype_class);
    if (cfg->aot_mode) {
        VornJumpInfoToken *target = vorn_jump_info_token_new2(cfg->mempool, st->method->klass->image, st->token,
                                                              method_context(st->method));
        VornInst *ins = vorn_jit_import_emit_object_constant(cfg, VORN_PATCH_INFO_TYPE_FROM_HANDLE, target, nullptr);
        return push_typed(st, ins, EVAL_STACK_OBJECT, vorn_defaults.runtimetype_class);
    }
    VornError error;
    error_init(&error);
    VornObject *obj = vorn_type_get_object_checked(type, &error);
    if (!is_ok(&error))
        return error_exit(cfg, &error);
    if (!obj)
        return type_load_exit(cfg);
    return push_typed(st, vorn_jit_import_emit_pconst(cfg, obj), EVAL_STACK_OBJECT, vorn_defaults.runtimetype_class);
}

// Shared code: the instantiation's handle from the generic context.
static VornInst *shared_handle(VornCfg *cfg, const TokenHandle &h, int context_used)
{
    if (h.handle_class == vorn_defaults.typehandle_class)
        return mini_emit_get_rgctx_klass(cfg, context_used, vorn_class_from_vorn_type(static_cast<VornType *>(h.handle)),
                                         VORN_RGCTX_INFO_TYPE);
    if (h.handle_class == vorn_defaults.fieldhandle_class)
        return emit_get_rgctx_field(cfg, context_used, static_cast<VornClassField *>(h.handle),
                                    VORN_RGCTX_INFO_CLASS_FIELD);
    return emit_get_rgctx_method(cfg, context_used, static_cast<VornMethod *>(h.handle), VORN_RGCTX_INFO_METHOD);
}

// A handle struct in a local: its first word holds the handle.
static VornImportResult push_handle_struct(VornImportState *st, const TokenHandle &h, int context_used)
{
    VornCfg *cfg = st->cfg;
    VornInst *local = vorn_compile_create_var(cfg, m_class_get_byval_arg(h.handle_class), OP_LOCAL);
    VornInst *value;
    if (context_used) {
        value = shared_handle(cfg, h, context_used);
    } else if (cfg->aot_mode) {
        VornJumpInfoToken *target = vorn_jump_info_token_new2(cfg->mempool, st->method->klass->image, st->token,
                                                              method_context(st->method));
        value = vorn_jit_import_emit_object_constant(cfg, VORN_PATCH_INFO_LDTOKEN, target, nullptr);
    } else {
        value = vorn_jit_import_emit_pconst(cfg, h.handle);
    }
    VornInst *addr = vorn_jit_import_emit_ldaddr(cfg, local);
    VornInst *store = vorn_jit_import_emit(cfg, OP_STORE_MEMBASE_REG, addr->dreg, value->dreg, -1, 0);
    store->inst_offset = 0;
    VornInst *load = vorn_jit_import_load_var(cfg, local);
    if (h.handle_class == vorn_defaults.fieldhandle_class) {
        // The handle of a field keeps naming its field, for the span-over-static-data expansion;
        // the value-type decomposition turns it back into the move it is.
        load->opcode = OP_LDTOKEN_FIELD;
        load->inst_c0 = st->token;
        load->inst_p1 = h.handle;
        cfg->flags |= CFG_NEEDS_DECOMPOSE;
        cfg->cbb->has_array_access = 1;
    }
    return vorn_jit_import_push(st, load) ? IMPORT_OK : IMPORT_UNVERIFIED;
}

static VornImportResult op_ldtoken(VornImportState *st)
{
    VornCfg *cfg = st->cfg;
    TokenHandle h{};
    VornImportResult r = resolve_handle(st, &h);
    if (r != IMPORT_OK)
        return r;
    if (!vorn_class_init_internal(h.handle_class) || vorn_class_has_failure(h.handle_class))
        return type_load_exit(cfg);
    int context_used = handle_context_used(st, h);
    bool matched = false;
    r = fold_type_from_handle(st, h, context_used, &matched);
    if (matched || r != IMPORT_OK)
        return r;
    return push_handle_struct(st, h, context_used);
}

// --- localloc ----------------------------------------------------------------------------------

// What a localloc leaves on the stack at least: the frames that raise an exception (and that a
// handler then calls) run below the block.
constexpr int64_t localloc_stack_reserve = 64 * 1024;

// A size past what the thread's stack can still hold raises StackOverflowException before the
// stack pointer moves: room = rsp - (the stack's low end) - the reserve, compared unsigned, so a
// "negative" native-int size is refused too and a size that passes cannot wrap when the back end
// rounds it up.
static void emit_localloc_room_check(VornCfg *cfg, int32_t size_reg)
{
    VornInst *thread = vorn_create_tls_get(cfg, TLS_KEY_SGEN_THREAD_INFO);
    if (!thread)
        return;
    VornInst *low = vorn_jit_import_emit_load(cfg, OP_LOAD_MEMBASE, thread->dreg, offsetof(VornThreadInfo, stack_start_limit));
    VornInst *sp = vorn_jit_import_emit(cfg, OP_GET_SP, vorn_alloc_preg(cfg), -1, -1, 0);
    VornInst *room = vorn_jit_import_emit(cfg, OP_LONG_SUB, vorn_alloc_lreg(cfg), sp->dreg, low->dreg, 0);
    vorn_jit_import_emit(cfg, OP_LCOMPARE_IMM, -1, room->dreg, -1, localloc_stack_reserve);
    vorn_jit_import_emit_cond_exc(cfg, OP_COND_EXC_LT_UN, "StackOverflowException");
    VornInst *usable = vorn_jit_import_emit(cfg, OP_LONG_SUB_IMM, vorn_alloc_lreg(cfg), room->dreg, -1, localloc_stack_reserve);
    vorn_jit_import_emit(cfg, OP_LCOMPARE, -1, size_reg, usable->dreg, 0);
    vorn_jit_import_emit_cond_exc(cfg, OP_COND_EXC_GT_UN, "StackOverflowException");
}

static VornImportResult op_localloc(VornImportState *st)
{
    VornCfg *cfg = st->cfg;
    if (vorn_jit_inlining_non_wrapper(cfg)) {
        inline_failure(cfg, "localloc");
        return IMPORT_EXCEPTION;
    }
    int32_t result = vorn_alloc_preg(cfg);
    if (import_depth(st) != 1)
        return IMPORT_UNVERIFIED;
    VornInst *size = *--st->sp;
    if (size->type != EVAL_STACK_INT32 && size->type != EVAL_STACK_NATIVE_INT)
        return IMPORT_UNVERIFIED;
    int32_t size_reg = size->dreg;
    // Sizes are unsigned: an int32 size is zero-extended, never taken as negative.
    if (size->type == EVAL_STACK_INT32)
        size_reg = vorn_jit_import_emit(cfg, OP_ZEXT_I4, vorn_alloc_lreg(cfg), size->dreg, -1, 0)->dreg;
    VornBasicBlock *nonzero = new_bb(cfg), *done = new_bb(cfg);
    nonzero->region = done->region = -1;
    vorn_jit_import_emit(cfg, OP_COMPARE_IMM, -1, size_reg, -1, 0);
    vorn_jit_import_emit_branch_block(cfg, OP_LONG_BNE_UN, nonzero);
    vorn_jit_import_emit(cfg, OP_I8CONST, result, -1, -1, 0)->inst_c0 = 0;
    VornInst *br = vorn_inst_new(cfg, OP_BR);
    br->inst_target_bb = done;
    add_ins(cfg->cbb, br);
    vorn_link_bblock(cfg, cfg->cbb, done);
    start_bb(cfg, nonzero);
    emit_localloc_room_check(cfg, size_reg);
    VornInst *alloc = vorn_jit_import_emit(cfg, OP_LOCALLOC, result, size_reg, -1, 0);
    alloc->type = EVAL_STACK_NATIVE_INT;
    if (st->header->init_locals)
        alloc->flags |= VORN_INST_INIT;
    cfg->flags |= CFG_USES_ALLOCA;
    start_bb(cfg, done);
    VornInst *move = vorn_jit_import_emit(cfg, OP_MOVE, vorn_alloc_preg(cfg), result, -1, 0);
    return push_typed(st, move, EVAL_STACK_NATIVE_INT, nullptr);
}

// The handle of a variable-argument method's extra arguments: the back end stores the address of
// the caller's signature cookie into a RuntimeArgumentHandle temporary. Only a method with the
// variable-argument convention has a cookie.
static VornImportResult op_arglist(VornImportState *st)
{
    VornCfg *cfg = st->cfg;
    VornMethodSignature *sig = vorn_method_signature(st->method);
    if (!sig || sig->pinvoke || sig->call_convention != VORN_CALL_VARARG)
        return IMPORT_UNVERIFIED;
    VornClass *klass = vorn_defaults.argumenthandle_class;
    VornInst *handle = vorn_compile_create_var(cfg, m_class_get_byval_arg(klass), OP_LOCAL);
    VornInst *addr = vorn_jit_import_emit_ldaddr(cfg, handle);
    vorn_jit_import_emit(cfg, OP_ARGLIST, -1, addr->dreg, -1, 0);
    VornInst *value = vorn_jit_import_load_var(cfg, handle);
    return push_typed(st, value, EVAL_STACK_VALUETYPE, klass);
}

// --- internal opcodes --------------------------------------------------------------------------

static VornImportResult op_objaddr(VornImportState *st)
{
    VornCfg *cfg = st->cfg;
    VornInst *obj = *--st->sp;
    VornInst *move = vorn_jit_import_emit(cfg, OP_MOVE, vorn_alloc_preg(cfg), obj->dreg, -1, 0);
    if (cfg->compute_gc_maps)
        vorn_mark_vreg_as_mp(cfg, move->dreg);
    // Only an object value carries its class; any other operand gives a pointer of unknown target.
    return push_typed(st, move, EVAL_STACK_MANAGED_PTR, obj->type == EVAL_STACK_OBJECT ? obj->klass : nullptr);
}

static VornImportResult op_ldptr(VornImportState *st)
{
    VornCfg *cfg = st->cfg;
    void *datum = vorn_method_get_wrapper_data(st->method, st->token);
    if (cfg->verbose > 1)
        vorneg_g_print("AOT disabled: %s:%d\n", __FILE__, __LINE__);
    cfg->disable_aot = 1;
    vorn_jit_import_charge_call(st);
    return push_typed(st, vorn_jit_import_emit_pconst(cfg, datum), EVAL_STACK_NATIVE_INT, nullptr);
}

static VornImportResult op_vtaddr(VornImportState *st)
{
    VornCfg *cfg = st->cfg;
    VornInst *value = st->sp[-1];
    VornInst *var = value->dreg >= 0 && value->dreg < cfg->vreg_to_var_size ? cfg->vreg_to_var_map[value->dreg]
                                                                             : nullptr;
    if (!var)
        return IMPORT_UNVERIFIED;
    st->sp[-1] = vorn_jit_import_emit_ldaddr(cfg, var);
    return IMPORT_OK;
}

static VornImportResult op_runtime_constant(VornImportState *st)
{
    VornCfg *cfg = st->cfg;
    void *datum = vorn_method_get_wrapper_data(st->method, st->token);
    if (!datum)
        return IMPORT_UNVERIFIED;
    bool is_class = st->opcode == VORN_CEE_VORN_CLASSCONST;
    int kind = is_class ? VORN_PATCH_INFO_CLASS : VORN_PATCH_INFO_METHODCONST;
    return push_typed(st, vorn_jit_import_emit_object_constant(cfg, kind, datum, datum), EVAL_STACK_NATIVE_INT, nullptr);
}

// The class a wrapper's class operand names (trusted: wrappers are built by the runtime).
static VornClass *wrapper_class(VornImportState *st)
{
    auto *klass = static_cast<VornClass *>(vorn_method_get_wrapper_data(st->method, st->token));
    g_assert(klass);
    return klass;
}

// The native-layout value at the address on the stack becomes the method's return value.
static VornImportResult op_retobj(VornImportState *st)
{
    VornCfg *cfg = st->cfg;
    VornClass *klass = wrapper_class(st);
    g_assertf(cfg->ret, "%s", "cfg->ret");
    g_assertf(vorn_method_signature(st->method)->pinvoke, "%s", "vorn_method_signature_internal (method)->pinvoke");
    if (import_depth(st) != 1)
        return IMPORT_UNVERIFIED;
    VornInst *src = *--st->sp;
    VornInst *dest;
    if (cfg->vret_addr) {
        dest = vorn_jit_import_emit(cfg, OP_MOVE, vorn_alloc_preg(cfg), cfg->vret_addr->dreg, -1, 0);
        dest->type = EVAL_STACK_MANAGED_PTR;
    } else {
        g_assert(cfg->ret_var_is_local);
        dest = vorn_jit_import_emit_ldaddr(cfg, cfg->ret);
    }
    mini_emit_memory_copy(cfg, dest, src, klass, true, 0);
    if (!st->detached_before_ret)
        mini_profiler_emit_leave(cfg, src);
    VornInst *br = vorn_inst_new(cfg, OP_BR);
    br->inst_target_bb = cfg->exit_bb;
    add_ins(cfg->cbb, br);
    vorn_link_bblock(cfg, cfg->cbb, cfg->exit_bb);
    st->sp = st->stack_start;
    st->new_block_pending = 1;
    return IMPORT_OK;
}

// The native-layout value at the address on the stack, copied into a local of its class.
static VornImportResult op_ldnativeobj(VornImportState *st)
{
    VornCfg *cfg = st->cfg;
    VornClass *klass = wrapper_class(st);
    g_assertf(m_class_is_valuetype(klass), "%s", "m_class_is_valuetype (klass)");
    vorn_class_init_internal(klass);
    VornInst *src = st->sp[-1];
    VornInst *local = vorn_compile_create_var(cfg, m_class_get_byval_arg(klass), OP_LOCAL);
    local->flags |= VORN_INST_NATIVE_LAYOUT;
    VornInst *dest = vorn_jit_import_emit_ldaddr(cfg, local);
    mini_emit_memory_copy(cfg, dest, src, klass, true, 0);
    VornInst *value = vorn_jit_import_load_var(cfg, local);
    value->type = EVAL_STACK_VALUETYPE;
    value->klass = klass;
    st->sp[-1] = value;
    return IMPORT_OK;
}

void vorn_import_register_tokens(VornImportHandler *t)
{
    t[VORN_CEE_LDSTR] = op_ldstr;
    t[VORN_CEE_LDTOKEN] = op_ldtoken;
    t[VORN_CEE_LOCALLOC] = op_localloc;
    t[VORN_CEE_ARGLIST] = op_arglist;
    t[VORN_CEE_VORN_OBJADDR] = op_objaddr;
    t[VORN_CEE_VORN_LDPTR] = op_ldptr;
    t[VORN_CEE_VORN_VTADDR] = op_vtaddr;
    t[VORN_CEE_VORN_RETOBJ] = op_retobj;
    t[VORN_CEE_VORN_LDNATIVEOBJ] = op_ldnativeobj;
    t[VORN_CEE_VORN_CLASSCONST] = t[VORN_CEE_VORN_METHODCONST] = op_runtime_constant;
}
