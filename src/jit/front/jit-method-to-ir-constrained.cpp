// Constrained calls (see jit-method-to-ir-constrained.h). The receiver comes from untrusted IL:
// anything but a pointer (managed, or a byref argument's native int) is invalid IL, never a load
// through an arbitrary value. A constraint that is a type variable of code shared over value
// types is resolved at run time: the call goes through a helper that makes it from the
// instantiation's constrained-call record, with the arguments passed by address. A type variable
// shared over references is the reference loaded from the pointer, called virtually; one
// partially shared (standing for a primitive, an enum over it or a struct) calls the override the
// method context names, on the pointer or on a box as that override's class needs. A static
// virtual member on a constraint the instantiation names is called by the call path, through the
// code the method context holds. Other shared code gives up sharing at a type-variable constraint
// and is compiled again for the exact class.
#include "jit/front/jit-method-to-ir-constrained.h"

#include <cstring>

#include "eglib/glib.h"
#include "engine/generic-sharing/generic-sharing.h"
#include "engine/generic-sharing/sharing-types.h"
#include "engine/compile/jit-compile-services.h"
#include "icall/registry/jit-icall-reg.h"
#include "jit/front/jit-calls.h"
#include "jit/front/jit-import-emit.h"
#include "jit/ir/jit-ir.h"
#include "jit/front/jit-method-to-ir-objects.h"
#include "jit/front/jit-rgctx-fetch.h"
#include "marshal/wrappers/wrapper-types.h"
#include "metadata/class/class-internals.h"
#include "metadata/image/metadata-flags.h"
#include "metadata/relations/assignability.h"
#include "metadata/class/class-lookup.h"
#include "metadata/class/class-members-query.h"
#include "metadata/class/class-methods-slots.h"
#include "metadata/relations/vtable-setup.h"
#include "metadata/class/class-init.h"
#include "metadata/class/class-services.h"
#include "metadata/types/inflate.h"
#include "metadata/class/loader.h"
#include "metadata/types/element-type-facts.h"
#include "metadata/types/metadata-types.h"
#include "metadata/types/method-full-name.h"
#include "metadata/il/opcodes.h"
#include "metadata/types/type-names.h"
#include "utils/diagnostics/vorn-error.h"
#include "engine/patch/jump-info.h"
#include "jit/front/jit-import-helpers.h"
#include "metadata/types/method-signature.h"
#include "metadata/class/method-sig-body.h"
#include "metadata/image/mempool.h"
#include "sgen/api/sgen-vorn-info.h"
#include "vm/types/vtable.h"

namespace {

bool is_type_variable(VornClass *klass)
{
    int t = m_class_get_byval_arg(klass)->type;
    return t == VORN_TYPE_VAR || t == VORN_TYPE_MVAR;
}

// The shared constraint of a type variable of shared code that stands for a value type, which only
// the instantiation names (an int32 variable may be an int32 or an enum over it); null for any
// other class.
VornType *partial_constraint(VornCfg *cfg, VornClass *klass)
{
    if (!cfg->gshared || !is_type_variable(klass) || mini_is_gsharedvt_klass(klass))
        return nullptr;
    VornType *type = m_class_get_byval_arg(klass);
    VornType *constraint = type->data.generic_param->shared_constraint;
    return constraint && !mini_type_is_reference(type) ? constraint : nullptr;
}

// A type variable of shared code that stands for reference types only: the receiver is the
// reference the pointer holds, called virtually.
bool reference_variable(VornCfg *cfg, VornClass *klass)
{
    return cfg->gshared && is_type_variable(klass) && !mini_is_gsharedvt_klass(klass) &&
           mini_type_is_reference(m_class_get_byval_arg(klass));
}

void print_constrained(VornCfg *cfg, const char *format, VornClass *klass)
{
    if (cfg->verbose < 3)
        return;
    char *name = vorn_type_get_full_name(klass);
    vorneg_g_print(format, name);
    vorneg_g_free(name);
}

bool is_corlib_class(VornClass *klass, const char *name)
{
    return m_class_get_image(klass) == vorn_defaults.corlib && strcmp(m_class_get_name_space(klass), "System") == 0 &&
           strcmp(m_class_get_name(klass), name) == 0;
}

// Object, ValueType and Enum: methods a value type inherits without overriding them.
bool is_base_of_value_types(VornClass *klass)
{
    return klass == vorn_defaults.object_class || klass == vorn_defaults.enum_class ||
           is_corlib_class(klass, "ValueType");
}

// The value at the receiver address, boxed; null with the unit's failure set.
VornInst *box_receiver(VornCfg *cfg, VornClass *klass, VornInst *addr)
{
    VornType *type = m_class_get_byval_arg(klass);
    VornInst *load = vorn_inst_new(cfg, vorn_type_to_load_membase(cfg, type));
    mini_type_to_eval_stack_type(cfg, type, load);
    load->dreg = vorn_alloc_dreg(cfg, static_cast<VornStackType>(load->type));
    load->inst_basereg = addr->dreg;
    load->inst_offset = 0;
    load->klass = klass;
    add_ins(cfg->cbb, load);
    // A class of shared code is the instantiation's: its vtable comes from the method context.
    int context_used = cfg->gshared ? mini_class_check_context_used(cfg, klass) : 0;
    return mini_emit_box(cfg, load, klass, context_used);
}

VornInst *load_reference(VornCfg *cfg, VornInst *addr)
{
    VornInst *load = vorn_jit_import_emit_load(cfg, OP_LOAD_MEMBASE, addr->dreg, 0);
    load->dreg = vorn_alloc_ireg_ref(cfg);
    load->type = EVAL_STACK_OBJECT;
    return load;
}

bool type_load(VornCfg *cfg)
{
    vorn_cfg_set_exception(cfg, VORN_EXCEPTION_TYPE_LOAD);
    return false;
}

}  // namespace

VornMethod *get_constrained_method(VornCfg *cfg, VornImage *image, uint32_t token, VornMethod *cil_method,
                                   VornClass *constrained_class, VornGenericContext *generic_context)
{
    VornMethod *method = cfg->current_method;
    bool shared_variable = cfg->gshared && is_type_variable(constrained_class);
    VornMethod *cmethod;
    if (method->wrapper_type != VORN_WRAPPER_NONE) {
        print_constrained(cfg, "DM Constrained call to %s\n", constrained_class);
        if (shared_variable)
            return cil_method;
        cmethod = vorn_get_method_constrained_with_method(image, cil_method, constrained_class, generic_context,
                                                          cfg->error);
    } else {
        print_constrained(cfg, "Constrained call to %s\n", constrained_class);
        if (shared_variable && cfg->gsharedvt && mini_is_gsharedvt_klass(constrained_class))
            return cil_method;
        // On a partially shared variable, an instance method of a reference type or an interface
        // is found at run time through the method context; on a variable shared over references,
        // through the loaded reference. Any other call on a type variable needs the exact class:
        // this method compiles unshared instead.
        bool instance = !(cil_method->flags & METHOD_ATTRIBUTE_STATIC);
        bool found_at_run_time = partial_constraint(cfg, constrained_class) || reference_variable(cfg, constrained_class);
        if (found_at_run_time && instance && !m_class_is_valuetype(cil_method->klass))
            return cil_method;
        if (shared_variable) {
            vorn_cfg_set_exception(cfg, VORN_EXCEPTION_GENERIC_SHARING_FAILED);
            return nullptr;
        }
        VornMethod *ignored = nullptr;
        cmethod = vorn_get_method_constrained_checked(image, token, constrained_class, generic_context, &ignored,
                                                      cfg->error);
    }
    if (!cmethod)
        vorn_cfg_set_exception(cfg, VORN_EXCEPTION_ERROR_RECORD);
    return cmethod;
}

bool vorn_jit_import_resolve_constrained(VornImportState *st, VornMethod **cmethod, VornClass **constrained_class)
{
    VornCfg *cfg = st->cfg;
    VornMethod *m = st->method;
    VornGenericContext *context = m->is_inflated ? vorn_method_get_context(m) : nullptr;
    VornMethod *cil_method = *cmethod;
    VornClass *klass = *constrained_class;
    VornMethod *target = get_constrained_method(cfg, m_class_get_image(m->klass), st->token, cil_method, klass, context);
    if (!target)
        return false;
    if (vorn_class_has_dim_conflicts(klass) && vorn_class_is_method_ambiguous(klass, cil_method))
        vorn_emit_jit_icall_id(cfg, VORN_JIT_ICALL_vorn_throw_ambiguous_implementation, nullptr);
    if (m_class_is_enumtype(klass) && strcmp(target->name, "GetHashCode") == 0) {
        VornType *base_type = vorn_class_enum_basetype(klass);
        VornClass *base = base_type ? vorn_class_from_vorn_type(base_type) : nullptr;
        VornMethod *hash = base ? vorn_class_get_method_from_name(base, "GetHashCode", 0) : nullptr;
        if (!hash)
            return type_load(cfg);
        klass = base;
        target = hash;
    }
    *cmethod = target;
    *constrained_class = klass;
    return true;
}

// --- constraints shared over value types -------------------------------------------------------------

namespace {

// The argument block of the call helper holds fewer parameters than this.
constexpr int MAX_BY_VALUE_PARAMS = 16;

bool is_primitive(VornType *t) { return !t->byref && vorn_element_is_primitive(t->type); }

bool is_enum_type(VornType *t)
{
    VornClass *k = t->byref ? nullptr : vorn_class_from_vorn_type(t);
    return k && m_class_is_enumtype(k);
}

// A value the helper carries by address (shared, primitive, struct) or as itself (references).
bool is_helper_param(VornType *t)
{
    return t->byref || is_primitive(t) || mini_type_is_reference(t) || vorn_type_is_struct(t) ||
           mini_is_gsharedvt_type(t);
}

bool is_helper_return(VornType *t)
{
    return t->type == VORN_TYPE_VOID || is_helper_param(t) || is_enum_type(t);
}

// The shapes the helper can make: a method of Object, an interface or a reference type outside
// the core library, parameters and result of the kinds above, fewer than 16 parameters.
bool by_value_call_supported(VornMethod *cmethod, VornMethodSignature *fsig)
{
    VornClass *k = cmethod->klass;
    bool receiver_ok = k == vorn_defaults.object_class || m_class_is_interface(k) ||
                       (!m_class_is_valuetype(k) && m_class_get_image(k) != vorn_defaults.corlib);
    if (!receiver_ok || !is_helper_return(fsig->ret) || fsig->param_count >= MAX_BY_VALUE_PARAMS)
        return false;
    bool is_static = (cmethod->flags & METHOD_ATTRIBUTE_STATIC) != 0;
    if (fsig->param_count == 0 || (is_static && fsig->param_count == 1))
        return true;
    for (int i = 0; i < fsig->param_count; ++i)
        if (!is_helper_param(fsig->params[i]))
            return false;
    return true;
}

// A block of size bytes in the method's frame, allocated once at entry for this call site.
VornInst *entry_block(VornCfg *cfg, int32_t size)
{
    VornInst *alloc = vorn_inst_new(cfg, OP_LOCALLOC_IMM);
    alloc->dreg = vorn_alloc_preg(cfg);
    alloc->inst_imm = size;
    alloc->type = EVAL_STACK_NATIVE_INT;
    add_ins(cfg->bb_init, alloc);
    cfg->flags |= CFG_USES_ALLOCA;
    return alloc;
}

void store_word(VornCfg *cfg, int op, VornInst *base, int32_t offset, int32_t sreg)
{
    VornInst *store = vorn_jit_import_emit(cfg, op, -1, sreg, -1, 0);
    store->inst_destbasereg = base->dreg;
    store->inst_offset = offset;
}

// The byte array of box types (null when no parameter is shared by value) and the array of
// argument addresses and references the helper reads.
void emit_helper_args(VornCfg *cfg, VornMethodSignature *fsig, VornInst **params, VornInst **bytes, VornInst **slots)
{
    int n = fsig->param_count;
    bool any_shared = false;
    for (int i = 0; i < n; ++i)
        any_shared |= mini_is_gsharedvt_type(fsig->params[i]);
    *bytes = any_shared ? entry_block(cfg, n) : vorn_jit_import_emit_pconst(cfg, nullptr);
    *slots = entry_block(cfg, n * int32_t(sizeof(void *)));
    for (int i = 0; i < n; ++i) {
        VornType *t = fsig->params[i];
        bool shared = mini_is_gsharedvt_type(t);
        if (shared) {
            VornInst *box_type = mini_emit_get_gsharedvt_info_klass(cfg, vorn_class_from_vorn_type(t),
                                                                    VORN_RGCTX_INFO_CLASS_BOX_TYPE);
            store_word(cfg, OP_STOREI1_MEMBASE_REG, *bytes, i, box_type->dreg);
        } else if (any_shared) {
            VornInst *zero = vorn_jit_import_emit(cfg, OP_STOREI1_MEMBASE_IMM, -1, -1, -1, 0);
            zero->inst_destbasereg = (*bytes)->dreg;
            zero->inst_offset = i;
        }
        bool by_address = shared || is_primitive(t) || (vorn_type_is_struct(t) && !t->byref);
        VornInst *slot = by_address ? vorn_jit_import_emit_ldaddr(cfg, vorn_jit_import_variable_of(cfg, params[i], t)) : params[i];
        store_word(cfg, OP_STORE_MEMBASE_REG, *slots, i * int32_t(sizeof(void *)), slot->dreg);
    }
}

// The helper's boxed result as the call's value.
VornInst *helper_result(VornCfg *cfg, VornType *ret, VornInst *res)
{
    if (ret->type == VORN_TYPE_VOID)
        return res;
    VornClass *k = vorn_class_from_vorn_type(ret);
    if (mini_is_gsharedvt_type(ret))
        return handle_unbox_gsharedvt(cfg, k, res);
    if (!is_primitive(ret) && !vorn_type_is_struct(ret) && !is_enum_type(ret))
        return res;
    VornInst *load = vorn_inst_new(cfg, vorn_type_to_load_membase(cfg, ret));
    mini_type_to_eval_stack_type(cfg, ret, load);
    load->dreg = vorn_alloc_dreg(cfg, static_cast<VornStackType>(load->type));
    load->inst_basereg = res->dreg;
    load->inst_offset = 2 * sizeof(void *);
    load->klass = k;
    add_ins(cfg->cbb, load);
    return load;
}

// The fast form applies to instance calls returning nothing, a primitive or a reference, with
// no parameter shared by value: the resolved code is called directly with the receiver the
// helper prepares.
bool has_fast_form(VornMethod *cmethod, VornMethodSignature *fsig)
{
    VornType *ret = fsig->ret;
    bool ret_ok = ret->type == VORN_TYPE_VOID || is_primitive(ret) || mini_type_is_reference(ret);
    return !(cmethod->flags & METHOD_ATTRIBUTE_STATIC) && ret_ok && !mini_is_gsharedvt_signature(fsig);
}

void goto_block(VornCfg *cfg, VornBasicBlock *target)
{
    VornInst *br = vorn_inst_new(cfg, OP_BR);
    br->inst_target_bb = target;
    add_ins(cfg->cbb, br);
    vorn_link_bblock(cfg, cfg->cbb, target);
}

// A result register both forms write; -1 for a void call.
int32_t result_reg(VornCfg *cfg, VornMethodSignature *fsig)
{
    if (fsig->ret->type == VORN_TYPE_VOID)
        return -1;
    VornInst probe = {};
    mini_type_to_eval_stack_type(cfg, fsig->ret, &probe);
    return vorn_alloc_dreg(cfg, static_cast<VornStackType>(probe.type));
}

VornInst *move_result(VornCfg *cfg, VornMethodSignature *fsig, int32_t dreg, VornInst *value)
{
    if (dreg < 0)
        return value;
    VornInst *mv = vorn_jit_import_emit(cfg, vorn_type_to_regmove(cfg, fsig->ret), dreg, value->dreg, -1, 0);
    mini_type_to_eval_stack_type(cfg, fsig->ret, mv);
    mv->klass = value->klass;
    return mv;
}

// A call of code on the receiver: each argument as given, the receiver replaced.
VornInst *call_code_on(VornCfg *cfg, VornMethodSignature *fsig, VornInst **sp, VornInst *receiver, VornInst *code)
{
    size_t size = sizeof(VornInst *) * (fsig->param_count + 1);
    VornInst **args = static_cast<VornInst **>(vorn_mempool_alloc0(cfg->mempool, size));
    args[0] = receiver;
    for (int i = 0; i < fsig->param_count; ++i)
        args[i + 1] = sp[i + 1];
    return mini_emit_calli(cfg, fsig, args, code, nullptr, nullptr);
}

// The fast form's call; the slow form follows in the block that becomes current, and the end
// block is returned.
VornBasicBlock *emit_fast_form(VornCfg *cfg, VornMethodSignature *fsig, VornInst **sp, VornInst *info, int32_t dreg)
{
    VornInst *receiver = vorn_compile_create_var(cfg, m_class_get_byval_arg(vorn_defaults.int_class), OP_LOCAL);
    vorn_jit_import_store_var(cfg, receiver, vorn_jit_import_emit_pconst(cfg, nullptr));
    VornInst *fast_args[3] = {sp[0], info, vorn_jit_import_emit_ldaddr(cfg, receiver)};
    VornInst *code = &vorn_emit_jit_icall_id(cfg, VORN_JIT_ICALL_vorn_gsharedvt_constrained_call_fast, fast_args)->inst;
    VornBasicBlock *slow = new_bb(cfg), *end = new_bb(cfg);
    vorn_jit_import_emit(cfg, OP_COMPARE_IMM, -1, code->dreg, -1, 0);
    vorn_jit_import_emit_branch_block(cfg, OP_LONG_BEQ, slow);
    VornInst *prepared = vorn_jit_import_emit_load(cfg, OP_LOAD_MEMBASE, fast_args[2]->dreg, 0);
    move_result(cfg, fsig, dreg, call_code_on(cfg, fsig, sp, prepared, code));
    goto_block(cfg, end);
    start_bb(cfg, slow);
    return end;
}

// The whole call of cmethod on a receiver whose class only the instantiation knows, made by the
// helper from the instantiation's constrained-call record; null with the unit failed.
VornInst *emit_by_value_constrained_call(VornCfg *cfg, VornMethod *cmethod, VornMethodSignature *fsig,
                                         VornClass *constrained_class, VornInst **sp)
{
    if (!by_value_call_supported(cmethod, fsig)) {
        gsharedvt_failure(cfg, VORN_CEE_CALLVIRT, __FILE__, __LINE__);
        return nullptr;
    }
    int context_used = mini_method_check_context_used(cfg, cmethod) |
                       mini_class_check_context_used(cfg, constrained_class);
    VornInst *info = emit_get_rgctx_virt_method(cfg, context_used, constrained_class, cmethod,
                                                VORN_RGCTX_INFO_GSHAREDVT_CONSTRAINED_CALL_INFO);
    bool is_static = (cmethod->flags & METHOD_ATTRIBUTE_STATIC) != 0;
    bool fast = has_fast_form(cmethod, fsig);
    int32_t dreg = fast ? result_reg(cfg, fsig) : -1;
    VornBasicBlock *end = fast ? emit_fast_form(cfg, fsig, sp, info, dreg) : nullptr;
    VornInst **params = is_static ? sp : sp + 1;
    VornInst *args[6];
    args[0] = is_static ? vorn_jit_import_emit_pconst(cfg, nullptr) : sp[0];
    args[1] = emit_get_rgctx_method(cfg, context_used, cmethod, VORN_RGCTX_INFO_METHOD);
    args[2] = mini_emit_get_rgctx_klass(cfg, context_used, constrained_class, VORN_RGCTX_INFO_KLASS);
    args[3] = info;
    if (fsig->param_count) {
        emit_helper_args(cfg, fsig, params, &args[4], &args[5]);
    } else {
        args[4] = vorn_jit_import_emit_pconst(cfg, nullptr);
        args[5] = vorn_jit_import_emit_pconst(cfg, nullptr);
    }
    VornInst *res = &vorn_emit_jit_icall_id(cfg, VORN_JIT_ICALL_vorn_gsharedvt_constrained_call, args)->inst;
    VornInst *value = helper_result(cfg, fsig->ret, res);
    if (!fast)
        return value;
    VornInst *merged = move_result(cfg, fsig, dreg, value);
    goto_block(cfg, end);
    start_bb(cfg, end);
    return merged;
}

// --- constraints partially shared ---------------------------------------------------------------------

// The override the instantiation's class uses, called on the managed pointer when its class is a
// value type and on a box of the value when the override belongs to a reference type (an
// inherited Object, ValueType or Enum method).
VornInst *emit_box_by_override(VornCfg *cfg, VornMethod *cmethod, VornMethodSignature *fsig, VornClass *klass,
                               VornInst **sp, int context_used, VornInst *code)
{
    VornInst *box_type =
        emit_get_rgctx_virt_method(cfg, context_used, klass, cmethod, VORN_RGCTX_INFO_VIRT_METHOD_BOX_TYPE);
    int32_t dreg = result_reg(cfg, fsig);
    VornBasicBlock *boxed_case = new_bb(cfg), *end = new_bb(cfg);
    vorn_jit_import_emit(cfg, OP_COMPARE_IMM, -1, box_type->dreg, -1, VORN_GSHAREDVT_BOX_TYPE_REF);
    vorn_jit_import_emit_branch_block(cfg, OP_LONG_BEQ, boxed_case);
    move_result(cfg, fsig, dreg, call_code_on(cfg, fsig, sp, sp[0], code));
    goto_block(cfg, end);
    start_bb(cfg, boxed_case);
    VornInst *boxed = box_receiver(cfg, klass, sp[0]);
    if (!boxed)
        return nullptr;
    VornInst *res = move_result(cfg, fsig, dreg, call_code_on(cfg, fsig, sp, boxed, code));
    goto_block(cfg, end);
    start_bb(cfg, end);
    return res;
}

// A constrained call on a partially shared type variable. Returns the finished call, or null when
// the caller emits it with the receiver and callee set here (or with the unit failed).
VornInst *emit_partial_constrained_call(VornCfg *cfg, VornMethod *cmethod, VornMethodSignature *fsig,
                                        VornClass *klass, VornType *constraint, VornInst **sp,
                                        VornMethod **ref_cmethod, bool *ref_virtual)
{
    // A value type's own method named on a type variable is invalid here: the method compiles
    // unshared, where the exact class is known.
    if (m_class_is_valuetype(cmethod->klass)) {
        vorn_cfg_set_exception(cfg, VORN_EXCEPTION_GENERIC_SHARING_FAILED);
        return nullptr;
    }
    bool object_method = cmethod->klass == vorn_defaults.object_class;
    if (is_primitive(constraint) && object_method && strcmp(cmethod->name, "GetHashCode") == 0) {
        // An enum's hash code is its underlying value's: the primitive's own method, called directly.
        VornMethod *hash = vorn_class_get_method_from_name(vorn_class_from_vorn_type(constraint), "GetHashCode", 0);
        if (!hash) {
            type_load(cfg);
            return nullptr;
        }
        if (cfg->verbose) {
            char *name = vorn_method_full_name(hash, true);
            vorneg_g_print(" -> %s\n", name);
            vorneg_g_free(name);
        }
        *ref_cmethod = hash;
        *ref_virtual = false;
        return nullptr;
    }
    if (!(cmethod->flags & METHOD_ATTRIBUTE_VIRTUAL) && is_base_of_value_types(cmethod->klass)) {
        if (VornInst *boxed = box_receiver(cfg, klass, sp[0]))
            sp[0] = boxed;
        return nullptr;
    }
    int context_used = mini_method_check_context_used(cfg, cmethod) | mini_class_check_context_used(cfg, klass);
    VornInst *code = emit_get_rgctx_virt_method(cfg, context_used, klass, cmethod, VORN_RGCTX_INFO_VIRT_METHOD_CODE);
    *ref_virtual = false;
    bool generic_abstract = vorn_class_is_ginst(cmethod->klass) && (cmethod->flags & METHOD_ATTRIBUTE_ABSTRACT);
    if (!generic_abstract)
        return emit_box_by_override(cfg, cmethod, fsig, klass, sp, context_used, code);
    // An abstract method of a generic interface: the value type implements it itself.
    if (!m_class_is_interface(cmethod->klass)) {
        vorn_cfg_set_exception(cfg, VORN_EXCEPTION_GENERIC_SHARING_FAILED);
        return nullptr;
    }
    return call_code_on(cfg, fsig, sp, sp[0], code);
}

} // namespace

VornInst *handle_constrained_call(VornCfg *cfg, VornMethod *cmethod, VornMethodSignature *fsig,
                                  VornClass *constrained_class, VornInst **sp, VornMethod **ref_cmethod,
                                  bool *ref_virtual, bool *ref_emit_widen, bool *bad_receiver)
{
    *bad_receiver = false;
    bool by_value = cfg->gsharedvt && mini_is_gsharedvt_klass(constrained_class);
    bool is_static = (cmethod->flags & METHOD_ATTRIBUTE_STATIC) != 0;
    // A byref argument is typed native int on the stack; an object, a value or a 32-bit integer
    // is never an address to load through.
    if (!is_static && sp[0]->type != EVAL_STACK_MANAGED_PTR && sp[0]->type != EVAL_STACK_NATIVE_INT) {
        *bad_receiver = true;
        return nullptr;
    }
    if (by_value) {
        *ref_emit_widen = false;
        *ref_virtual = false;
        return emit_by_value_constrained_call(cfg, cmethod, fsig, constrained_class, sp);
    }
    if (is_static)
        return nullptr;
    if (VornType *constraint = partial_constraint(cfg, constrained_class))
        return emit_partial_constrained_call(cfg, cmethod, fsig, constrained_class, constraint, sp, ref_cmethod,
                                             ref_virtual);
    if (!m_class_is_valuetype(constrained_class)) {
        sp[0] = load_reference(cfg, sp[0]);
        return nullptr;
    }
    bool inherited = is_base_of_value_types(cmethod->klass);
    if (inherited || cmethod->klass != constrained_class) {
        VornInst *boxed = box_receiver(cfg, constrained_class, sp[0]);
        if (!boxed)
            return nullptr;
        sp[0] = boxed;
        if (inherited)
            return nullptr;
    }
    *ref_virtual = false;
    return nullptr;
}

// --- result devirtualisation --------------------------------------------------------------------------

static bool is_default_comparer_getter(VornMethod *cmethod)
{
    VornClass *klass = cmethod->klass;
    return m_class_get_image(klass) == vorn_defaults.corlib && strcmp(cmethod->name, "get_Default") == 0 &&
           strcmp(m_class_get_name(klass), "EqualityComparer`1") == 0 &&
           strcmp(m_class_get_name_space(klass), "System.Collections.Generic") == 0 && vorn_class_get_generic_class(klass);
}

// IEquatable`1 and GenericEqualityComparer`1, looked up once; a race loads the same class twice.
static VornClass *corlib_class_once(VornClass **cache, const char *name_space, const char *name)
{
    VornClass *klass = __atomic_load_n(cache, __ATOMIC_ACQUIRE);
    if (!klass) {
        klass = vorn_class_try_load_from_name(vorn_defaults.corlib, name_space, name);
        __atomic_store_n(cache, klass, __ATOMIC_RELEASE);
    }
    return klass;
}

VornClass *mini_handle_call_res_devirt(VornMethod *cmethod)
{
    static VornClass *iequatable, *gcomparer;
    if (!is_default_comparer_getter(cmethod))
        return nullptr;
    VornGenericContext *context = vorn_class_get_context(cmethod->klass);
    if (!context || !context->class_inst || context->class_inst->type_argc != 1)
        return nullptr;
    VornClass *arg = vorn_class_from_vorn_type(context->class_inst->type_argv[0]);
    VornClass *itf = corlib_class_once(&iequatable, "System", "IEquatable`1");
    VornClass *comparer = corlib_class_once(&gcomparer, "System.Collections.Generic", "GenericEqualityComparer`1");
    if (!arg || !itf || !comparer || arg == vorn_defaults.string_class)
        return nullptr;
    VornError error;
    error_init(&error);
    VornClass *inst = vorn_class_inflate_generic_class_checked(itf, context, &error);
    bool equatable = inst && is_ok(&error) && vorn_class_is_assignable_from(inst, arg);
    vorn_error_cleanup(&error);
    if (!equatable)
        return nullptr;
    error_init(&error);
    VornClass *res = vorn_class_inflate_generic_class_checked(comparer, context, &error);
    vorn_error_cleanup(&error);
    return res;
}

VornInst *handle_call_res_devirt(VornCfg *cfg, VornMethod *cmethod, VornInst *call_res)
{
    VornClass *klass = mini_handle_call_res_devirt(cmethod);
    if (!klass)
        return call_res;
    // The array-access lowering turns the typed reference back into a move once the call path
    // has used the exact class.
    VornInst *typed = vorn_jit_import_emit(cfg, OP_TYPED_OBJREF, vorn_alloc_ireg_ref(cfg), call_res->dreg, -1, 0);
    typed->type = EVAL_STACK_OBJECT;
    typed->klass = klass;
    cfg->flags |= CFG_NEEDS_DECOMPOSE;
    cfg->cbb->has_array_access = 1;
    return typed;
}

VornMethod *vorn_jit_devirtualise_typed_receiver(VornInst *receiver, VornMethod *cmethod)
{
    if (!receiver || receiver->opcode != OP_TYPED_OBJREF || !receiver->klass)
        return nullptr;
    // Class virtual methods only, through their vtable slot in the exact class; interface and
    // generic virtual methods keep their dispatch.
    VornClass *klass = receiver->klass;
    if (m_class_is_interface(cmethod->klass) || cmethod->is_generic || vorn_method_signature(cmethod)->generic_param_count ||
        !vorn_class_is_assignable_from(cmethod->klass, klass) || !vorn_class_init_internal(klass))
        return nullptr;
    int slot = vorn_method_get_vtable_slot(cmethod);
    if (slot < 0 || static_cast<uint32_t>(slot) >= static_cast<uint32_t>(klass->vtable_size))
        return nullptr;
    return vorn_class_get_vtable_entry(klass, slot);
}

bool check_get_virtual_method_assumptions(VornClass *klass, VornMethod *method)
{
    if (vorn_class_get_flags(klass) & TYPE_ATTRIBUTE_ABSTRACT)
        return false;
    if (!(method->flags & METHOD_ATTRIBUTE_VIRTUAL) || (method->flags & METHOD_ATTRIBUTE_FINAL))
        return true;
    // An inflated method answers false whether or not it has a slot of its own.
    if (method->is_inflated)
        return false;
    vorn_class_setup_vtable(klass);
    vorn_class_setup_vtable(method->klass);
    if (vorn_class_has_failure(klass) || vorn_class_has_failure(method->klass) || !klass->vtable || method->slot < 0)
        return false;
    if (m_class_is_interface(method->klass)) {
        bool non_exact = false;
        if (vorn_class_interface_offset_with_variance(klass, method->klass, &non_exact) <= 0)
            return false;
    }
    return true;
}

VornMethod *vorn_jit_class_virtual_override(VornClass *klass, VornMethod *method)
{
    if (!(method->flags & METHOD_ATTRIBUTE_VIRTUAL) || (method->flags & METHOD_ATTRIBUTE_FINAL))
        return method;
    int slot = method->slot;
    if (m_class_is_interface(method->klass)) {
        bool non_exact = false;
        slot += vorn_class_interface_offset_with_variance(klass, method->klass, &non_exact);
    }
    if (slot < 0 || slot >= klass->vtable_size)
        return nullptr;
    return vorn_class_get_vtable_entry(klass, slot);
}

VornInst *mini_redirect_call(VornCfg *cfg, VornMethod *method, VornInst **args, VornInst *)
{
    VornClass *string_class = vorn_defaults.string_class;
    if (!string_class || method->klass != string_class || strcmp(method->name, "FastAllocateString") != 0)
        return nullptr;
    VornError error;
    error_init(&error);
    VornVtable *vtable = vorn_class_vtable_checked(string_class, &error);
    if (!vtable || !is_ok(&error)) {
        vorn_error_move(cfg->error, &error);
        vorn_cfg_set_exception(cfg, VORN_EXCEPTION_ERROR_RECORD);
        return nullptr;
    }
    VornMethod *allocator = vorn_gc_get_managed_allocator(string_class, false, false);
    if (!allocator)
        return nullptr;
    VornInst *vt = mini_emit_runtime_constant(cfg, VORN_PATCH_INFO_VTABLE, string_class);
    if (!vt)
        return nullptr;
    VornInst *alloc_args[2] = {vt, args[0]};
    return mini_emit_method_call_full(cfg, allocator, vorn_method_signature(allocator), false, alloc_args, nullptr,
                                      nullptr, nullptr);
}

// The prefix: the class is remembered for the next call; one that does not load ends the import.
static VornImportResult op_constrained(VornImportState *st)
{
    VornMethod *m = st->method;
    VornClass *klass = mini_get_class(m, st->token, m->is_inflated ? vorn_method_get_context(m) : nullptr);
    if (!klass || vorn_class_has_failure(klass)) {
        type_load(st->cfg);
        return IMPORT_EXCEPTION;
    }
    st->constrained_class = klass;
    st->side_effect_free = true;
    return IMPORT_OK;
}

void vorn_import_register_constrained(VornImportHandler *t) { t[VORN_CEE_CONSTRAINED] = op_constrained; }
