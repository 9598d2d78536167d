// Boxing, unboxing, Enum.HasFlag and cast details (see jit-method-to-ir-objects.h). A boxed value
// is an object whose payload follows the two-word header; unboxing checks the object's rank and
// element class before handing out the payload address. Code shared over value types learns what
// boxing means for its class only per instantiation, from the class's box type in the runtime
// info: a reference is its own box, a Nullable goes through the instantiation's Box or Unbox
// routine, any other value type is copied into or out of an object of run-time size. Code shared
// over reference types boxes into the instantiation's vtable from the context, checks unboxing
// against the context's element class, and reaches the Nullable routines through the context.
#include <cstdio>
#include <cstdlib>

#include "eglib/glib.h"
#include "engine/runtime/debug-options.h"
#include "engine/generic-sharing/generic-sharing.h"
#include "engine/runtime/jit-tls.h"
#include "engine/patch/jump-info.h"
#include "jit/front/jit-calls.h"
#include "jit/opt/jit-decompose-typechecks.h"
#include "jit/front/jit-import-emit.h"
#include "jit/front/jit-import-helpers.h"
#include "jit/front/jit-method-to-ir-fields.h"
#include "jit/front/jit-method-to-ir-objects.h"
#include "jit/front/jit-rgctx-fetch.h"
#include "metadata/class/class-internals.h"
#include "metadata/class/class-members-query.h"
#include "metadata/types/inflate.h"
#include "metadata/class/class-methods-slots.h"
#include "metadata/class/method-sig-body.h"
#include "metadata/class/class-services.h"
#include "metadata/types/generic-inst.h"
#include "metadata/image/mempool.h"
#include "metadata/image/metadata-services.h"
#include "metadata/types/metadata-types.h"
#include "metadata/types/method-signature.h"
#include "utils/diagnostics/vorn-error.h"
#include "utils/threads/vorn-threads.h"
#include "vm/objects/object-layout.h"
#include "metadata/errors/exception-errors.h"

static VornMethod *nullable_method(VornClass *klass, const char *name)
{
    VornMethod *m = vorn_class_get_method_from_name(klass, name, 1);
    if (!m)
        vorneg_g_error_noreturn("Could not lookup method %s in %s", name, klass->name);
    return m;
}

// A Nullable routine called from code shared over reference types: its code, and its context
// when it takes one, come from the runtime generic context of the instantiation.
static VornInst *call_shared_nullable_method(VornCfg *cfg, VornMethod *method, VornInst *arg, int context_used)
{
    VornInst *rgctx_arg = need_mrgctx_arg(cfg, method)
                              ? emit_get_rgctx_method(cfg, context_used, method, VORN_RGCTX_INFO_METHOD_RGCTX)
                              : nullptr;
    VornInst *code = emit_get_rgctx_method(cfg, context_used, method, VORN_RGCTX_INFO_GENERIC_METHOD_CODE);
    VornInst *args[1] = {arg};
    return mini_emit_calli_full(cfg, vorn_method_signature(method), args, code, nullptr, rgctx_arg, false);
}

// --- classes shared over value types ------------------------------------------------------------

// The three cases of a class shared over value types, chosen by its box type at run time; the
// value-type case falls through from the tests.
struct BoxTypeCases {
    VornBasicBlock *reference, *nullable, *end;
};

static BoxTypeCases branch_on_box_type(VornCfg *cfg, VornClass *klass)
{
    BoxTypeCases cases = {new_bb(cfg), new_bb(cfg), new_bb(cfg)};
    VornInst *box_type = mini_emit_get_gsharedvt_info_klass(cfg, klass, VORN_RGCTX_INFO_CLASS_BOX_TYPE);
    vorn_jit_import_emit(cfg, OP_COMPARE_IMM, -1, box_type->dreg, -1, VORN_GSHAREDVT_BOX_TYPE_REF);
    vorn_jit_import_emit_branch_block(cfg, OP_LONG_BEQ, cases.reference);
    vorn_jit_import_emit(cfg, OP_COMPARE_IMM, -1, box_type->dreg, -1, VORN_GSHAREDVT_BOX_TYPE_NULLABLE);
    vorn_jit_import_emit_branch_block(cfg, OP_LONG_BEQ, cases.nullable);
    return cases;
}

static void goto_block(VornCfg *cfg, VornBasicBlock *target)
{
    VornInst *br = vorn_inst_new(cfg, OP_BR);
    br->inst_target_bb = target;
    add_ins(cfg->cbb, br);
    vorn_link_bblock(cfg, cfg->cbb, target);
}

static VornInst *move_to(VornCfg *cfg, int32_t dreg, VornInst *from, VornStackType type)
{
    VornInst *mv = vorn_jit_import_emit(cfg, OP_MOVE, dreg, from->dreg, -1, 0);
    mv->type = type;
    return mv;
}

// A signature of one parameter for the Nullable routines, which the runtime info gives as
// addresses; it lives as long as the unit.
static VornMethodSignature *routine_signature(VornCfg *cfg, VornType *ret, VornType *param)
{
    size_t size = offsetof(VornMethodSignature, params) + sizeof(VornType *);
    auto *sig = static_cast<VornMethodSignature *>(vorn_mempool_alloc0(cfg->mempool, static_cast<uint32_t>(size)));
    sig->ret = ret;
    sig->param_count = 1;
    sig->params[0] = param;
    sig->sentinelpos = -1;
    return sig;
}

static VornInst *call_nullable_routine(VornCfg *cfg, VornClass *klass, int32_t info_type, VornType *ret,
                                       VornType *param, VornInst *arg)
{
    VornInst *code = mini_emit_get_gsharedvt_info_klass(cfg, klass, info_type);
    VornInst *args[1] = {arg};
    return mini_emit_calli(cfg, routine_signature(cfg, ret, param), args, code, nullptr, nullptr);
}

static VornInst *store_payload(VornCfg *cfg, VornInst *obj, VornInst *val, VornClass *klass)
{
    VornInst *store = vorn_inst_new(cfg, vorn_type_to_store_membase(cfg, m_class_get_byval_arg(klass)));
    store->inst_destbasereg = obj->dreg;
    store->inst_offset = VORN_OBJECT_HEADER_SIZE;
    store->sreg1 = val->dreg;
    store->klass = klass;
    add_ins(cfg->cbb, store);
    return store;
}

static VornInst *emit_box_gsharedvt(VornCfg *cfg, VornInst *val, VornClass *klass, int context_used)
{
    BoxTypeCases cases = branch_on_box_type(cfg, klass);
    int32_t dreg = vorn_alloc_ireg_ref(cfg);
    // The object's vtable is the instantiation's, whatever context the caller computed.
    if (!context_used)
        context_used = mini_class_check_context_used(cfg, klass);
    VornInst *obj = handle_alloc(cfg, klass, true, context_used);
    if (!obj)
        return nullptr;
    store_payload(cfg, obj, val, klass);
    move_to(cfg, dreg, obj, EVAL_STACK_OBJECT);
    goto_block(cfg, cases.end);

    // A reference: the value is the reference itself.
    start_bb(cfg, cases.reference);
    VornInst *addr = vorn_jit_import_emit_ldaddr(cfg, vorn_jit_import_variable_of(cfg, val, m_class_get_byval_arg(klass)));
    VornInst *ref = vorn_jit_import_emit(cfg, OP_LOAD_MEMBASE, dreg, addr->dreg, -1, 0);
    ref->inst_basereg = addr->dreg;
    ref->inst_offset = 0;
    ref->type = EVAL_STACK_OBJECT;
    goto_block(cfg, cases.end);

    start_bb(cfg, cases.nullable);
    VornInst *boxed = call_nullable_routine(cfg, klass, VORN_RGCTX_INFO_NULLABLE_CLASS_BOX,
                                            m_class_get_byval_arg(vorn_defaults.object_class),
                                            m_class_get_byval_arg(klass), val);
    VornInst *res = move_to(cfg, dreg, boxed, EVAL_STACK_OBJECT);
    res->klass = klass;
    goto_block(cfg, cases.end);
    start_bb(cfg, cases.end);
    return res;
}

VornInst *handle_unbox_gsharedvt(VornCfg *cfg, VornClass *klass, VornInst *obj)
{
    VornInst *args[2] = {obj, mini_emit_get_gsharedvt_info_klass(cfg, klass, VORN_RGCTX_INFO_KLASS)};
    VornInst *checked = &vorn_emit_jit_icall_id(cfg, VORN_JIT_ICALL_vorn_object_castclass_unbox, args)->inst;
    BoxTypeCases cases = branch_on_box_type(cfg, klass);
    int32_t addr_reg = vorn_alloc_dreg(cfg, EVAL_STACK_MANAGED_PTR);
    vorn_jit_import_emit(cfg, OP_ADD_IMM, addr_reg, checked->dreg, -1, VORN_OBJECT_HEADER_SIZE);
    goto_block(cfg, cases.end);

    // A reference: a temporary of the class's type holds it, and is what is loaded.
    start_bb(cfg, cases.reference);
    VornInst *temp = vorn_compile_create_var(cfg, m_class_get_byval_arg(klass), OP_LOCAL);
    move_to(cfg, addr_reg, vorn_jit_import_emit_ldaddr(cfg, temp), EVAL_STACK_MANAGED_PTR);
    VornInst *store = vorn_jit_import_emit(cfg, OP_STORE_MEMBASE_REG, -1, checked->dreg, -1, 0);
    store->inst_destbasereg = addr_reg;
    store->inst_offset = 0;
    goto_block(cfg, cases.end);

    start_bb(cfg, cases.nullable);
    VornInst *value = call_nullable_routine(cfg, klass, VORN_RGCTX_INFO_NULLABLE_CLASS_UNBOX,
                                            m_class_get_byval_arg(klass),
                                            m_class_get_byval_arg(vorn_defaults.object_class), checked);
    move_to(cfg, addr_reg, vorn_jit_import_emit_ldaddr(cfg, vorn_jit_import_variable_of(cfg, value, m_class_get_byval_arg(klass))), EVAL_STACK_MANAGED_PTR);
    goto_block(cfg, cases.end);

    start_bb(cfg, cases.end);
    VornType *type = m_class_get_byval_arg(klass);
    VornInst *load = vorn_inst_new(cfg, vorn_type_to_load_membase(cfg, type));
    mini_type_to_eval_stack_type(cfg, type, load);
    load->dreg = vorn_alloc_dreg(cfg, static_cast<VornStackType>(load->type));
    load->inst_basereg = addr_reg;
    load->inst_offset = 0;
    load->klass = klass;
    add_ins(cfg->cbb, load);
    return load;
}

// --- boxing ------------------------------------------------------------------------------------

VornInst *mini_emit_box(VornCfg *cfg, VornInst *val, VornClass *klass, int context_used)
{
    if (klass->is_byreflike) {
        vorn_error_set_bad_image(cfg->error, m_class_get_image(cfg->method->klass), "Cannot box IsByRefLike type '%s.%s'",
                                 m_class_get_name_space(klass), m_class_get_name(klass));
        vorn_cfg_set_exception(cfg, VORN_EXCEPTION_ERROR_RECORD);
        return nullptr;
    }
    if (cfg->gsharedvt && mini_is_gsharedvt_klass(klass))
        return emit_box_gsharedvt(cfg, val, klass, context_used);
    if (vorn_class_is_nullable(klass)) {
        VornMethod *box = nullable_method(klass, "Box");
        if (context_used)
            return call_shared_nullable_method(cfg, box, val, context_used);
        VornInst *args[1] = {val};
        return vorn_emit_method_call(cfg, box, args, nullptr);
    }
    // Shared over reference types, the payload has one layout in every instantiation: only the
    // vtable comes from the context.
    VornInst *obj = handle_alloc(cfg, klass, true, context_used);
    if (!obj)
        return nullptr;
    VornType *type = m_class_get_byval_arg(klass);
    VornInst *store = vorn_inst_new(cfg, vorn_type_to_store_membase(cfg, type));
    store->inst_destbasereg = obj->dreg;
    store->inst_offset = VORN_OBJECT_HEADER_SIZE;
    store->sreg1 = val->dreg;
    store->klass = klass;
    add_ins(cfg->cbb, store);
    obj->type = EVAL_STACK_OBJECT;
    obj->klass = klass;
    return obj;
}

// --- cast details ------------------------------------------------------------------------------

void mini_save_cast_details(VornCfg *cfg, VornClass *klass, int obj_reg, bool null_check)
{
    if (!mini_debug_options.casts)
        return;
    VornBasicBlock *skip = nullptr;
    if (null_check) {
        skip = new_bb(cfg);
        vorn_jit_import_emit(cfg, OP_COMPARE_IMM, -1, obj_reg, -1, 0);
        vorn_jit_import_emit_branch_block(cfg, OP_LONG_BEQ, skip);
    }
    VornInst *tls = vorn_create_tls_get(cfg, TLS_KEY_JIT_TLS);
    if (!tls) {
        fprintf(stderr, "error: --debug=casts not supported on this platform.\n.");
        exit(1);
    }
    VornInst *vtable = vorn_jit_import_emit_load(cfg, OP_LOAD_MEMBASE, obj_reg, 0);
    VornInst *from = vorn_jit_import_emit_load(cfg, OP_LOAD_MEMBASE, vtable->dreg, offsetof(VornVtable, klass));
    VornInst *store = vorn_jit_import_emit(cfg, OP_STORE_MEMBASE_REG, -1, from->dreg, -1, 0);
    store->inst_destbasereg = tls->dreg;
    store->inst_offset = offsetof(VornJitTls, class_cast_from);
    // Shared code names the instantiation's class, which only its generic context knows.
    int context_used = cfg->gshared ? mini_class_check_context_used(cfg, klass) : 0;
    VornInst *to = mini_emit_get_rgctx_klass(cfg, context_used, klass, VORN_RGCTX_INFO_KLASS);
    VornInst *store_to = vorn_jit_import_emit(cfg, OP_STORE_MEMBASE_REG, -1, to->dreg, -1, 0);
    store_to->inst_destbasereg = tls->dreg;
    store_to->inst_offset = offsetof(VornJitTls, class_cast_to);
    if (skip)
        start_bb(cfg, skip);
}

void mini_reset_cast_details(VornCfg *cfg)
{
    if (!mini_debug_options.casts)
        return;
    VornInst *tls = vorn_create_tls_get(cfg, TLS_KEY_JIT_TLS);
    if (!tls)
        return;
    VornInst *clear = vorn_jit_import_emit(cfg, OP_STORE_MEMBASE_IMM, -1, -1, -1, 0);
    clear->inst_destbasereg = tls->dreg;
    clear->inst_offset = offsetof(VornJitTls, class_cast_from);
}

// --- unboxing ----------------------------------------------------------------------------------

// The object's element class against the target's: the instantiation's from the context in
// shared code, a constant otherwise.
static void emit_unbox_class_check(VornCfg *cfg, VornClass *klass, VornInst *val, VornInst *eclass, int context_used)
{
    if (context_used) {
        VornInst *wanted = mini_emit_get_rgctx_klass(cfg, context_used, klass, VORN_RGCTX_INFO_ELEMENT_KLASS);
        vorn_jit_import_emit(cfg, OP_COMPARE, -1, eclass->dreg, wanted->dreg, 0);
        vorn_jit_import_emit_cond_exc(cfg, OP_COND_EXC_NE_UN, "InvalidCastException");
        return;
    }
    mini_save_cast_details(cfg, klass->element_class, val->dreg, false);
    mini_emit_class_check(cfg, eclass->dreg, klass->element_class);
    mini_reset_cast_details(cfg);
}

VornInst *mini_handle_unbox(VornCfg *cfg, VornClass *klass, VornInst *val, int context_used)
{
    // Callers refuse array classes (unverifiable IL) before asking for a payload address.
    g_assertf(klass->rank == 0, "%s", "m_class_get_rank (klass) == 0");
    if (cfg->explicit_null_checks)
        vorn_emit_null_check(cfg, val->dreg);
    VornInst *vtable = vorn_jit_import_emit_load(cfg, OP_LOAD_MEMBASE, val->dreg, 0);
    vtable->flags |= VORN_INST_FAULT;
    VornInst *rank = vorn_jit_import_emit_load(cfg, OP_LOADU1_MEMBASE, vtable->dreg, offsetof(VornVtable, rank));
    vorn_jit_import_emit(cfg, OP_COMPARE_IMM, -1, rank->dreg, -1, 0);
    vorn_jit_import_emit_cond_exc(cfg, OP_COND_EXC_NE_UN, "InvalidCastException");
    VornInst *oklass = vorn_jit_import_emit_load(cfg, OP_LOAD_MEMBASE, vtable->dreg, offsetof(VornVtable, klass));
    VornInst *eclass = vorn_jit_import_emit_load(cfg, OP_LOAD_MEMBASE, oklass->dreg, offsetof(VornClass, element_class));
    emit_unbox_class_check(cfg, klass, val, eclass, context_used);
    VornInst *addr = vorn_jit_import_emit(cfg, OP_ADD_IMM, vorn_alloc_dreg(cfg, EVAL_STACK_MANAGED_PTR), val->dreg, -1,
                             VORN_OBJECT_HEADER_SIZE);
    addr->type = EVAL_STACK_MANAGED_PTR;
    addr->klass = klass;
    return addr;
}

VornInst *handle_unbox_nullable(VornCfg *cfg, VornInst *val, VornClass *klass, int context_used)
{
    VornGenericClass *gclass = vorn_class_get_generic_class(klass);
    VornGenericInst *inst = gclass ? gclass->context.class_inst : nullptr;
    VornClass *arg = inst && inst->type_argc ? vorn_class_from_vorn_type(inst->type_argv[0]) : nullptr;
    const char *name = arg && m_class_is_enumtype(arg) ? "UnboxExact" : "Unbox";
    VornMethod *unbox = nullable_method(klass, name);
    if (context_used)
        return call_shared_nullable_method(cfg, unbox, val, context_used);
    VornInst *args[1] = {val};
    return vorn_emit_method_call(cfg, unbox, args, nullptr);
}

// --- Enum.HasFlag ------------------------------------------------------------------------------

static bool is_64bit_enum(VornClass *klass)
{
    switch (vorn_class_enum_basetype_internal(klass)->type) {
    case VORN_TYPE_I8: case VORN_TYPE_U8: case VORN_TYPE_I: case VORN_TYPE_U: return true;
    default: return false;
    }
}

VornInst *mini_handle_enum_has_flag(VornCfg *cfg, VornClass *klass, VornInst *enum_this, int enum_val_reg,
                                    VornInst *enum_flag)
{
    bool wide = is_64bit_enum(klass);
    if (enum_this) {
        VornType *base = vorn_class_enum_basetype_internal(klass);
        VornInst *load = vorn_jit_import_emit_load(cfg, vorn_type_to_load_membase(cfg, base), enum_this->dreg, 0);
        enum_val_reg = load->dreg;
    }
    g_assertf(enum_val_reg != -1, "%s", "enum_val_reg != -1");
    int32_t and_reg = wide ? vorn_alloc_lreg(cfg) : vorn_alloc_ireg(cfg);
    vorn_jit_import_emit(cfg, wide ? OP_LONG_AND : OP_INT_AND, and_reg, enum_val_reg, enum_flag->dreg, 0);
    vorn_jit_import_emit(cfg, wide ? OP_LCOMPARE : OP_ICOMPARE, -1, and_reg, enum_flag->dreg, 0);
    VornInst *ceq = vorn_jit_import_emit(cfg, wide ? OP_LONG_CEQ : OP_INT_CEQ, vorn_alloc_ireg(cfg), -1, -1, 0);
    ceq->type = EVAL_STACK_INT32;
    return ceq;
}
