// Constrained calls (see jit-method-to-ir-constrained.h). The receiver comes from untrusted IL:
// anything but a pointer (managed, or a byref argument's native int) is invalid IL, never a load
// through an arbitrary value. A
// constraint that is a type variable of shared code is resolved only at run time; this unit
// gives up sharing there and is compiled again for the exact class.
#include "jit/front/jit-method-to-ir-constrained.h"

#include <cstring>

#include "eglib/glib.h"
#include "engine/jit-compile-services.h"
#include "icall/registry/jit-icall-reg.h"
#include "jit/front/jit-calls.h"
#include "jit/front/jit-import-emit.h"
#include "jit/ir/jit-ir.h"
#include "jit/front/jit-method-to-ir-objects.h"
#include "marshal/wrapper-types.h"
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
#include "metadata/types/metadata-types.h"
#include "metadata/il/opcodes.h"
#include "metadata/types/type-names.h"
#include "utils/vorn-error.h"
#include "engine/jump-info.h"
#include "jit/front/jit-import-helpers.h"
#include "metadata/types/method-signature.h"
#include "metadata/class/method-sig-body.h"
#include "sgen/api/sgen-vorn-info.h"
#include "vm/types/vtable.h"

namespace {

bool is_type_variable(VornClass *klass)
{
    int t = m_class_get_byval_arg(klass)->type;
    return t == VORN_TYPE_VAR || t == VORN_TYPE_MVAR;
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
    return mini_emit_box(cfg, load, klass, 0);
}

VornInst *load_reference(VornCfg *cfg, VornInst *addr)
{
    VornInst *load = import_emit_load(cfg, OP_LOAD_MEMBASE, addr->dreg, 0);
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
        if (shared_variable) {
            // Exact resolution needs the run-time class: compile this method unshared instead.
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

bool import_resolve_constrained(VornImportState *st, VornMethod **cmethod, VornClass **constrained_class)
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

VornInst *handle_constrained_call(VornCfg *cfg, VornMethod *cmethod, VornMethodSignature *fsig,
                                  VornClass *constrained_class, VornInst **sp, VornMethod **ref_cmethod,
                                  bool *ref_virtual, bool *ref_emit_widen, bool *bad_receiver)
{
    (void)fsig;
    (void)ref_cmethod;
    (void)ref_emit_widen;
    *bad_receiver = false;
    if (cmethod->flags & METHOD_ATTRIBUTE_STATIC)
        return nullptr;
    // A byref argument is typed native int on the stack; an object, a value or a 32-bit integer
    // is never an address to load through.
    if (sp[0]->type != EVAL_STACK_MANAGED_PTR && sp[0]->type != EVAL_STACK_NATIVE_INT) {
        *bad_receiver = true;
        return nullptr;
    }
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
    VornInst *typed = import_emit(cfg, OP_TYPED_OBJREF, vorn_alloc_ireg_ref(cfg), call_res->dreg, -1, 0);
    typed->type = EVAL_STACK_OBJECT;
    typed->klass = klass;
    cfg->flags |= CFG_NEEDS_DECOMPOSE;
    cfg->cbb->has_array_access = 1;
    return typed;
}

VornMethod *devirtualise_typed_receiver(VornInst *receiver, VornMethod *cmethod)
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

VornMethod *class_virtual_override(VornClass *klass, VornMethod *method)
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
