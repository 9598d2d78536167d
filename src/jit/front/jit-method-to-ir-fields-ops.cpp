// The six field opcodes. Tokens, operands and classes are untrusted: a field that does not
// resolve, a failed class, an instance field at offset 0 or an operand of the wrong kind ends in
// a type-load failure or invalid IL, never in a read of the class's layout. Static addresses are
// tried in a fixed order: literal, thread static inline, thread static by helper, plain static.
#include <cstring>

#include "arch/amd64/amd64-cpu.h"
#include "eglib/glib.h"
#include "engine/runtime/debug-options.h"
#include "engine/generic-sharing/sharing-types.h"
#include "engine/patch/jump-info.h"
#include "jit/front/jit-import-emit.h"
#include "jit/front/jit-calls.h"
#include "jit/driver/jit-driver.h"
#include "jit/front/jit-import-helpers.h"
#include "jit/front/jit-import.h"
#include "jit/front/jit-import-state.h"
#include "jit/front/jit-inline.h"
#include "jit/front/jit-intrinsics.h"
#include "jit/front/jit-memory-access.h"
#include "jit/front/jit-method-to-ir-fields.h"
#include "jit/front/jit-rgctx-fetch.h"
#include "marshal/wrappers/wrapper-types.h"
#include "metadata/relations/access-checks.h"
#include "metadata/relations/assignability.h"
#include "metadata/class/class-internals.h"
#include "metadata/class/class-init.h"
#include "metadata/class/class-layout.h"
#include "metadata/class/class-members-query.h"
#include "metadata/class/class-methods-slots.h"
#include "metadata/class/class-services.h"
#include "metadata/types/inflate.h"
#include "metadata/class/loader.h"
#include "metadata/image/mem-manager.h"
#include "metadata/image/mempool.h"
#include "metadata/types/metadata-types.h"
#include "metadata/class/method-sig-body.h"
#include "utils/diagnostics/vorn-error.h"
#include "utils/threads/vorn-threads.h"
#include "vm/types/class-init.h"
#include "vm/objects/object-layout.h"
#include "vm/threads/thread-static-fields.h"
#include "vm/types/vtable.h"
#include "metadata/errors/exception-errors.h"

namespace {

// What the opcode works on once its field is resolved.
struct FieldAccess {
    VornImportState *st;
    VornClassField *field;
    VornClass *klass;
    VornType *ftype;
    int op;
    VornInst *obj;
    VornInst *value;
    int64_t foffset;
};

bool is_instance_op(int op) { return op == VORN_CEE_LDFLD || op == VORN_CEE_LDFLDA || op == VORN_CEE_STFLD; }

int static_counterpart(int op)
{
    switch (op) {
    case VORN_CEE_LDFLD: return VORN_CEE_LDSFLD;
    case VORN_CEE_LDFLDA: return VORN_CEE_LDSFLDA;
    default: return VORN_CEE_STSFLD;
    }
}

VornImportResult type_load_failure(VornCfg *cfg)
{
    break_on_unverified();
    vorn_cfg_set_exception(cfg, VORN_EXCEPTION_TYPE_LOAD);
    return IMPORT_EXCEPTION;
}

VornImportResult error_failure(VornCfg *cfg, VornError *error)
{
    vorn_error_move(cfg->error, error);
    vorn_cfg_set_exception(cfg, VORN_EXCEPTION_ERROR_RECORD);
    return IMPORT_EXCEPTION;
}

VornInst *new_ins(VornCfg *cfg, int op, int32_t dreg, int32_t sreg1, int64_t imm)
{
    VornInst *ins = vorn_inst_new(cfg, op);
    ins->dreg = dreg;
    ins->sreg1 = sreg1;
    ins->inst_imm = imm;
    add_ins(cfg->cbb, ins);
    return ins;
}

VornInst *emit_load_membase(VornCfg *cfg, int op, int32_t base, int64_t offset, VornStackType type)
{
    VornInst *ins = vorn_inst_new(cfg, op);
    ins->dreg = vorn_alloc_dreg(cfg, type);
    ins->inst_basereg = base;
    ins->inst_offset = offset;
    ins->type = type;
    add_ins(cfg->cbb, ins);
    return ins;
}

VornInst *pointer_constant(VornCfg *cfg, const void *p)
{
    VornInst *ins = new_ins(cfg, OP_I8CONST, vorn_alloc_preg(cfg), -1, 0);
    ins->inst_c0 = reinterpret_cast<intptr_t>(p);
    ins->type = EVAL_STACK_NATIVE_INT;
    return ins;
}

bool operand_kind_ok(int op, VornInst *obj)
{
    switch (obj->type) {
    case EVAL_STACK_INT32: case EVAL_STACK_INT64: case EVAL_STACK_FLOAT64: case EVAL_STACK_FLOAT32:
        return false;
    case EVAL_STACK_VALUETYPE:
        return op == VORN_CEE_LDFLD;
    default:
        return obj->type != EVAL_STACK_INVALID;
    }
}

// Resolves the token; null with the failure set.
VornClassField *resolve_field(VornImportState *st, VornClass **klass)
{
    VornCfg *cfg = st->cfg;
    VornMethod *m = st->method;
    if (m->wrapper_type != VORN_WRAPPER_NONE) {
        auto *field = static_cast<VornClassField *>(vorn_wrapper_operand(m, st->token, vorn_defaults.fieldhandle_class));
        *klass = field ? m_field_get_parent(field) : nullptr;
        if (!field)
            type_load_failure(cfg);
        return field;
    }
    VornError error;
    error_init(&error);
    VornGenericContext *context = m->is_inflated ? vorn_method_get_context(m) : nullptr;
    VornClassField *field = vorn_field_from_token_checked(m->klass->image, st->token, klass, context, &error);
    if (!is_ok(&error)) {
        error_failure(cfg, &error);
        return nullptr;
    }
    if (!field || !*klass || vorn_class_has_failure(*klass)) {
        type_load_failure(cfg);
        return nullptr;
    }
    return field;
}

// --- instance fields ---------------------------------------------------------------------------

bool needs_explicit_null_check(VornCfg *cfg, int64_t foffset)
{
    return cfg->explicit_null_checks || foffset > vorn_target_pagesize();
}

void mark_access(FieldAccess *a, VornInst *ins)
{
    ins->flags |= static_cast<uint8_t>(a->st->prefix_flags);
    if (a->obj->opcode != OP_LDADDR)
        ins->flags |= VORN_INST_FAULT;
}

bool is_null_constant(VornInst *ins) { return ins->opcode == OP_I8CONST && ins->inst_c0 == 0; }

VornImportResult emit_stfld(FieldAccess *a)
{
    VornCfg *cfg = a->st->cfg;
    a->value = convert_value(cfg, a->ftype, a->value);
    if (target_type_is_incompatible(cfg, a->ftype, a->value))
        return IMPORT_UNVERIFIED;
    if (needs_explicit_null_check(cfg, a->foffset))
        vorn_emit_null_check(cfg, a->obj->dreg);
    if (a->st->prefix_flags & PREFIX_VOLATILE)
        mini_emit_memory_barrier(cfg, VORN_MEMORY_BARRIER_REL);
    bool barrier = cfg->gen_write_barriers && mini_type_to_stind(cfg, a->ftype) == VORN_CEE_STIND_REF &&
                   !is_null_constant(a->value);
    VornInst *store;
    if (barrier) {
        VornInst *ptr = new_ins(cfg, OP_LONG_ADD_IMM, vorn_alloc_preg(cfg), a->obj->dreg, a->foffset);
        store = mini_emit_storing_write_barrier(cfg, ptr, a->value);
    } else {
        if (vorn_type_is_struct(a->ftype)) {
            vorn_emit_null_check(cfg, a->obj->dreg);
            cfg->flags |= CFG_CHECKS_THIS;
        }
        store = vorn_inst_new(cfg, vorn_type_to_store_membase(cfg, a->ftype));
        store->inst_destbasereg = a->obj->dreg;
        store->inst_offset = a->foffset;
        store->sreg1 = a->value->dreg;
        store->klass = vorn_class_from_vorn_type(a->ftype);
        mini_type_to_eval_stack_type(cfg, a->ftype, store);
        add_ins(cfg->cbb, store);
    }
    mark_access(a, store);
    return IMPORT_OK;
}

// A value-type object becomes the address of the variable behind its vreg; false when that
// variable holds another type (invalid IL).
bool address_valuetype_object(FieldAccess *a)
{
    VornCfg *cfg = a->st->cfg;
    VornInst *var = vorn_jit_import_variable_of(cfg, a->obj, m_class_get_byval_arg(a->klass));
    if (!var || var->klass != a->klass)
        return false;
    VornInst *addr = vorn_inst_new(cfg, OP_LDADDR);
    addr->inst_p0 = var;
    var->flags |= VORN_INST_INDIRECT;
    addr->type = EVAL_STACK_MANAGED_PTR;
    addr->klass = var->klass;
    addr->dreg = vorn_alloc_preg(cfg);
    if (cfg->compute_gc_maps)
        vorn_mark_vreg_as_mp(cfg, addr->dreg);
    cfg->address_taken = 1;
    add_ins(cfg->cbb, addr);
    a->obj = addr;
    return true;
}

VornImportResult emit_ldflda(FieldAccess *a)
{
    VornCfg *cfg = a->st->cfg;
    if (a->obj->type == EVAL_STACK_OBJECT || a->obj->type == EVAL_STACK_NATIVE_INT)
        vorn_emit_null_check(cfg, a->obj->dreg);
    VornInst *ins = new_ins(cfg, OP_LONG_ADD_IMM, vorn_alloc_dreg(cfg, EVAL_STACK_MANAGED_PTR), a->obj->dreg,
                            a->foffset);
    ins->type = EVAL_STACK_MANAGED_PTR;
    ins->klass = vorn_class_from_vorn_type(a->ftype);
    return vorn_jit_import_push(a->st, ins) ? IMPORT_OK : IMPORT_UNVERIFIED;
}

VornImportResult emit_ldfld(FieldAccess *a)
{
    VornCfg *cfg = a->st->cfg;
    if (needs_explicit_null_check(cfg, a->foffset))
        vorn_emit_null_check(cfg, a->obj->dreg);
    VornInst *load = vorn_inst_new(cfg, vorn_type_to_load_membase(cfg, a->ftype));
    mini_type_to_eval_stack_type(cfg, a->ftype, load);
    load->dreg = vorn_alloc_dreg(cfg, static_cast<VornStackType>(load->type));
    load->inst_basereg = a->obj->dreg;
    load->inst_offset = a->foffset;
    add_ins(cfg->cbb, load);
    mark_access(a, load);
    return vorn_jit_import_push(a->st, load) ? IMPORT_OK : IMPORT_UNVERIFIED;
}

// An object whose static class is unrelated to the field's class (a string given to another
// class's field) has another layout: the access would read or write outside the field. A class
// related either way is left to the object's run-time class, as unverifiable code may.
bool object_class_related(FieldAccess *a)
{
    VornInst *obj = a->obj;
    if (obj->type != EVAL_STACK_OBJECT || !obj->klass || a->st->cfg->gshared || m_class_is_valuetype(a->klass))
        return true;
    return vorn_class_is_assignable_from_internal(a->klass, obj->klass) ||
           vorn_class_is_assignable_from_internal(obj->klass, a->klass);
}

// In code shared over value types a field of a class whose layout depends on the instantiation
// lies at the offset its runtime info holds (stored plus one, so that 0 is never a value): the
// access goes through the field's address.
VornImportResult emit_gsharedvt_instance(FieldAccess *a)
{
    VornCfg *cfg = a->st->cfg;
    if (a->op != VORN_CEE_STFLD && a->obj->type == EVAL_STACK_VALUETYPE && !address_valuetype_object(a))
        return IMPORT_UNVERIFIED;
    if (a->obj->type == EVAL_STACK_OBJECT || a->obj->type == EVAL_STACK_NATIVE_INT)
        vorn_emit_null_check(cfg, a->obj->dreg);
    VornInst *stored = emit_get_gsharedvt_info(cfg, a->field, VORN_RGCTX_INFO_FIELD_OFFSET);
    VornInst *offset = new_ins(cfg, OP_LONG_SUB_IMM, vorn_alloc_preg(cfg), stored->dreg, 1);
    offset->type = EVAL_STACK_NATIVE_INT;
    VornInst *addr = new_ins(cfg, OP_LONG_ADD, vorn_alloc_dreg(cfg, EVAL_STACK_MANAGED_PTR), a->obj->dreg, 0);
    addr->sreg2 = offset->dreg;
    addr->type = EVAL_STACK_MANAGED_PTR;
    addr->klass = vorn_class_from_vorn_type(a->ftype);
    if (a->op == VORN_CEE_LDFLDA)
        return vorn_jit_import_push(a->st, addr) ? IMPORT_OK : IMPORT_UNVERIFIED;
    a->obj = addr;
    a->foffset = 0;
    return a->op == VORN_CEE_STFLD ? emit_stfld(a) : emit_ldfld(a);
}

VornImportResult emit_instance(FieldAccess *a)
{
    if (a->st->cfg->gsharedvt && mini_is_gsharedvt_klass(a->klass))
        return emit_gsharedvt_instance(a);
    // A loaded class's instance fields lie after the object header: offset 0 means a broken layout.
    if (a->field->offset <= 0)
        return type_load_failure(a->st->cfg);
    a->foffset = a->field->offset - (m_class_is_valuetype(a->klass) ? VORN_OBJECT_HEADER_SIZE : 0);
    // The address of a variable of another type would read past or across that variable.
    if (a->obj->opcode == OP_LDADDR && static_cast<VornInst *>(a->obj->inst_p0)->klass != a->klass)
        return IMPORT_UNVERIFIED;
    if (!object_class_related(a))
        return IMPORT_UNVERIFIED;
    if (a->op == VORN_CEE_STFLD)
        return emit_stfld(a);
    if (a->obj->type == EVAL_STACK_VALUETYPE && !address_valuetype_object(a))
        return IMPORT_UNVERIFIED;
    return a->op == VORN_CEE_LDFLDA ? emit_ldflda(a) : emit_ldfld(a);
}

// --- static fields -----------------------------------------------------------------------------

// chunk = table[offset & 0x3f]; address = chunk + ((offset >> 6) & 0x1ffffff).
VornInst *emit_thread_static_address(VornCfg *cfg, VornInst *thread, uint32_t offset)
{
    VornInst *table = emit_load_membase(cfg, OP_LOAD_MEMBASE, thread->dreg, offsetof(VornThreadInternal, static_data),
                                        EVAL_STACK_NATIVE_INT);
    VornInst *chunk = emit_load_membase(cfg, OP_LOAD_MEMBASE, table->dreg,
                                        (offset & SPECIAL_STATIC_CHUNK_MASK) * sizeof(void *), EVAL_STACK_NATIVE_INT);
    VornInst *addr = new_ins(cfg, OP_ADD_IMM, vorn_alloc_preg(cfg), chunk->dreg,
                             (offset >> SPECIAL_STATIC_OFFSET_SHIFT) & SPECIAL_STATIC_OFFSET_MASK);
    addr->type = EVAL_STACK_NATIVE_INT;
    return addr;
}

// The encoded offset known only at run time (encoded_reg), split there.
VornInst *emit_runtime_thread_static_address(VornCfg *cfg, VornInst *thread, int32_t encoded_reg)
{
    VornInst *table = emit_load_membase(cfg, OP_LOAD_MEMBASE, thread->dreg, offsetof(VornThreadInternal, static_data),
                                        EVAL_STACK_NATIVE_INT);
    int32_t offset = vorn_alloc_preg(cfg);
    new_ins(cfg, OP_INT_AND_IMM, offset, encoded_reg, 0x7fffffff);
    int32_t index = vorn_alloc_preg(cfg);
    new_ins(cfg, OP_INT_AND_IMM, index, offset, SPECIAL_STATIC_CHUNK_MASK);
    new_ins(cfg, OP_SHL_IMM, index, index, 3);
    VornInst *slot = new_ins(cfg, OP_LONG_ADD, vorn_alloc_preg(cfg), table->dreg, 0);
    slot->sreg2 = index;
    VornInst *chunk = emit_load_membase(cfg, OP_LOAD_MEMBASE, slot->dreg, 0, EVAL_STACK_NATIVE_INT);
    int32_t byte = vorn_alloc_preg(cfg);
    new_ins(cfg, OP_SHR_UN_IMM, byte, offset, SPECIAL_STATIC_OFFSET_SHIFT);
    new_ins(cfg, OP_INT_AND_IMM, byte, byte, SPECIAL_STATIC_OFFSET_MASK);
    VornInst *addr = new_ins(cfg, OP_LONG_ADD, vorn_alloc_preg(cfg), chunk->dreg, 0);
    addr->sreg2 = byte;
    addr->type = EVAL_STACK_NATIVE_INT;
    return addr;
}

// Precompiled: the offset is a patched value.
VornInst *emit_patched_thread_static_address(VornCfg *cfg, VornInst *thread, VornClassField *field)
{
    VornInst *encoded = mini_emit_runtime_constant(cfg, VORN_PATCH_INFO_SFLDA, field);
    return encoded ? emit_runtime_thread_static_address(cfg, thread, encoded->dreg) : nullptr;
}

VornInst *emit_special_static_address(FieldAccess *a, uint32_t offset)
{
    VornCfg *cfg = a->st->cfg;
    if (!(offset & SPECIAL_STATIC_OFFSET_TYPE_BIT)) {
        if (VornInst *thread = vorn_create_tls_get(cfg, TLS_KEY_THREAD))
            return cfg->aot_mode ? emit_patched_thread_static_address(cfg, thread, a->field)
                                 : emit_thread_static_address(cfg, thread, offset);
    }
    if (cfg->aot_mode) {
        VornInst *field = mini_emit_runtime_constant(cfg, VORN_PATCH_INFO_FIELD, a->field);
        if (!field)
            return nullptr;
        VornInst *args[1] = {field};
        return &vorn_emit_jit_icall_id(cfg, VORN_JIT_ICALL_vorn_class_static_field_address, args)->inst;
    }
    VornInst *args[1] = {new_ins(cfg, OP_ICONST, vorn_alloc_ireg(cfg), -1, 0)};
    args[0]->inst_c0 = offset;
    args[0]->type = EVAL_STACK_INT32;
    return &vorn_emit_jit_icall_id(cfg, VORN_JIT_ICALL_vorn_get_special_static_data, args)->inst;
}

bool already_checked(VornImportState *st, VornClass *klass)
{
    for (VornCheckedClass *c = st->init_checked_classes; c; c = c->next)
        if (c->klass == klass)
            return true;
    return false;
}

// Class constructor handling of a plain static: a check once per block, or a run now.
bool ensure_class_initialised(FieldAccess *a, VornVtable *vtable)
{
    VornImportState *st = a->st;
    VornCfg *cfg = st->cfg;
    if (mini_field_access_needs_cctor_run(cfg, st->method, a->klass, vtable)) {
        if (already_checked(st, a->klass))
            return true;
        emit_class_init(cfg, a->klass, true);
        if (cfg->verbose >= 3)
            vorneg_g_print("class %s.%s needs init call for %s\n", m_class_get_name_space(a->klass),
                           m_class_get_name(a->klass), a->field->name);
        auto *entry = static_cast<VornCheckedClass *>(vorn_mempool_alloc0(cfg->mempool, sizeof(VornCheckedClass)));
        entry->klass = a->klass;
        entry->next = st->init_checked_classes;
        st->init_checked_classes = entry;
        return cfg->exception_type == VORN_EXCEPTION_NONE;
    }
    // Not needed, or this block already checks the class: a constructor never runs at compile
    // time ahead of the method's own earlier effects.
    if (!cfg->run_class_init || already_checked(st, a->klass) || vtable->initialized)
        return true;
    bool inlining = st->method != cfg->method && st->method->wrapper_type == VORN_WRAPPER_NONE;
    if (inlining && vorn_class_needs_cctor_run(a->klass, nullptr)) {
        inline_failure(cfg, "class init");
        return false;
    }
    VornError error;
    error_init(&error);
    if (!vorn_runtime_class_init_full(vtable, &error)) {
        error_failure(cfg, &error);
        return false;
    }
    return true;
}

VornInst *emit_static_address(FieldAccess *a, VornVtable *vtable)
{
    VornCfg *cfg = a->st->cfg;
    // A thread static belongs to its class like any static: the class constructor runs first.
    if (!ensure_class_initialised(a, vtable))
        return nullptr;
    if (vorn_class_field_is_special_static(a->field)) {
        uint32_t offset = 0;
        if (!vorn_special_static_field_offset(a->field, &offset)) {
            type_load_failure(cfg);
            return nullptr;
        }
        return emit_special_static_address(a, offset);
    }
    if (cfg->aot_mode)
        return mini_emit_runtime_constant(cfg, VORN_PATCH_INFO_SFLDA, a->field);
    auto *data = static_cast<uint8_t *>(vorn_vtable_get_static_field_data(vtable));
    if (!data) {
        type_load_failure(cfg);
        return nullptr;
    }
    return pointer_constant(cfg, data + a->field->offset);
}

// The current value of an init-only static of an initialised class as a constant; null when the
// type is one that is never folded.
VornInst *fold_readonly(FieldAccess *a, VornVtable *vtable)
{
    VornCfg *cfg = a->st->cfg;
    if (!(vorn_field_get_flags(a->field) & FIELD_ATTRIBUTE_INIT_ONLY) || cfg->aot_mode || !vtable->initialized ||
        vorn_class_field_is_special_static(a->field))
        return nullptr;
    auto *data = static_cast<uint8_t *>(vorn_vtable_get_static_field_data(vtable));
    if (!data)
        return nullptr;
    const uint8_t *p = data + a->field->offset;
    VornType *t = a->ftype;
    if (t->type == VORN_TYPE_VALUETYPE && m_class_is_enumtype(vorn_class_from_vorn_type(t)))
        t = vorn_class_enum_basetype_internal(vorn_class_from_vorn_type(t));
    if (t->byref)
        return nullptr;
    int64_t value;
    int op = OP_ICONST;
    VornStackType stack = EVAL_STACK_INT32;
    switch (t->type) {
    case VORN_TYPE_BOOLEAN: case VORN_TYPE_U1: value = *p; break;
    case VORN_TYPE_I1: value = static_cast<int8_t>(*p); break;
    case VORN_TYPE_CHAR: case VORN_TYPE_U2: { uint16_t v; memcpy(&v, p, 2); value = v; break; }
    case VORN_TYPE_I2: { int16_t v; memcpy(&v, p, 2); value = v; break; }
    case VORN_TYPE_I4: case VORN_TYPE_U4: { int32_t v; memcpy(&v, p, 4); value = v; break; }
    case VORN_TYPE_I8: case VORN_TYPE_U8:
        memcpy(&value, p, 8);
        op = OP_I8CONST;
        stack = EVAL_STACK_INT64;
        break;
    case VORN_TYPE_PTR: case VORN_TYPE_I: case VORN_TYPE_U: case VORN_TYPE_FNPTR:
        memcpy(&value, p, 8);
        op = OP_I8CONST;
        stack = EVAL_STACK_NATIVE_INT;
        break;
    default:
        // Floats, value types and references (the collector moves objects) stay loads.
        return nullptr;
    }
    VornInst *ins = new_ins(cfg, op, vorn_alloc_dreg(cfg, stack), -1, 0);
    ins->inst_c0 = value;
    ins->type = stack;
    return ins;
}

// A thread static of shared code: each instantiation has its own field, whose encoded offset
// the context holds (plus one); split inline when the thread is at hand. Code shared over value
// types, whose class's fields only the instantiation knows, asks the helper with the context's
// field instead.
VornInst *emit_shared_thread_static_address(FieldAccess *a, int context_used)
{
    VornCfg *cfg = a->st->cfg;
    bool variable_class = cfg->gsharedvt && mini_is_gsharedvt_klass(a->klass);
    VornInst *thread = variable_class ? nullptr : vorn_create_tls_get(cfg, TLS_KEY_THREAD);
    if (thread) {
        VornInst *stored = emit_get_rgctx_field(cfg, context_used, a->field, VORN_RGCTX_INFO_FIELD_OFFSET);
        VornInst *encoded = new_ins(cfg, OP_LONG_SUB_IMM, vorn_alloc_preg(cfg), stored->dreg, 1);
        return emit_runtime_thread_static_address(cfg, thread, encoded->dreg);
    }
    VornInst *args[1] = {emit_get_rgctx_field(cfg, context_used, a->field, VORN_RGCTX_INFO_CLASS_FIELD)};
    return &vorn_emit_jit_icall_id(cfg, VORN_JIT_ICALL_vorn_class_static_field_address, args)->inst;
}

// Shared code: the instantiation's static data from the generic context, after the class
// constructor of that instantiation has run.
VornInst *emit_shared_static_address(FieldAccess *a, int context_used)
{
    VornCfg *cfg = a->st->cfg;
    if (vorn_class_needs_cctor_run(a->klass, a->st->method)) {
        emit_class_init(cfg, a->klass, true);
        if (cfg->exception_type != VORN_EXCEPTION_NONE)
            return nullptr;
    }
    if (vorn_class_field_is_special_static(a->field))
        return emit_shared_thread_static_address(a, context_used);
    VornInst *base = mini_emit_get_rgctx_klass(cfg, context_used, a->klass, VORN_RGCTX_INFO_STATIC_DATA);
    if (cfg->gsharedvt && mini_is_gsharedvt_klass(a->klass)) {
        // The layout of the instantiation's static data: the offset from the runtime info.
        VornInst *stored = emit_get_gsharedvt_info(cfg, a->field, VORN_RGCTX_INFO_FIELD_OFFSET);
        VornInst *offset = new_ins(cfg, OP_LONG_SUB_IMM, vorn_alloc_preg(cfg), stored->dreg, 1);
        offset->type = EVAL_STACK_NATIVE_INT;
        VornInst *addr = new_ins(cfg, OP_LONG_ADD, vorn_alloc_preg(cfg), base->dreg, 0);
        addr->sreg2 = offset->dreg;
        addr->type = EVAL_STACK_NATIVE_INT;
        return addr;
    }
    if (!a->field->offset)
        return base;
    VornInst *addr = new_ins(cfg, OP_ADD_IMM, vorn_alloc_preg(cfg), base->dreg, a->field->offset);
    addr->type = EVAL_STACK_NATIVE_INT;
    return addr;
}

VornInst *emit_unshared_static_address(FieldAccess *a, VornInst **constant)
{
    VornCfg *cfg = a->st->cfg;
    VornError error;
    error_init(&error);
    VornVtable *vtable = vorn_class_vtable_checked(a->klass, &error);
    if (!is_ok(&error)) {
        error_failure(cfg, &error);
        return nullptr;
    }
    if (!vtable) {
        type_load_failure(cfg);
        return nullptr;
    }
    if (a->op == VORN_CEE_LDSFLD && (*constant = fold_readonly(a, vtable)))
        return nullptr;
    return emit_static_address(a, vtable);
}

// The statics of a class whose memory manager can be unloaded live in the collector's heap, so
// a stored reference (or a struct holding one) needs the write barrier there.
bool statics_in_collected_heap(FieldAccess *a)
{
    VornClass *parent = m_field_get_parent(a->field);
    if (!m_class_get_mem_manager(parent)->collectible)
        return false;
    VornClass *fclass = vorn_class_from_vorn_type(a->ftype);
    return mini_type_is_reference(a->ftype) || (fclass && m_class_has_references(fclass));
}

VornImportResult emit_static(FieldAccess *a, int context_used)
{
    VornImportState *st = a->st;
    VornCfg *cfg = st->cfg;
    if (vorn_field_get_flags(a->field) & FIELD_ATTRIBUTE_LITERAL) {
        vorn_error_set_field_missing(cfg->error, m_field_get_parent(a->field), a->field->name, nullptr,
                                     "Using static instructions with literal field");
        vorn_cfg_set_exception(cfg, VORN_EXCEPTION_ERROR_RECORD);
        return IMPORT_EXCEPTION;
    }
    VornInst *constant = nullptr;
    VornInst *addr = context_used ? emit_shared_static_address(a, context_used)
                                  : emit_unshared_static_address(a, &constant);
    if (constant)
        return vorn_jit_import_push(st, constant) ? IMPORT_OK : IMPORT_UNVERIFIED;
    if (!addr)
        return IMPORT_EXCEPTION;
    if (a->op == VORN_CEE_LDSFLDA) {
        addr->klass = vorn_class_from_vorn_type(a->ftype);
        return vorn_jit_import_push(st, addr) ? IMPORT_OK : IMPORT_UNVERIFIED;
    }
    if (a->op == VORN_CEE_STSFLD) {
        a->value = convert_value(cfg, a->ftype, a->value);
        if (target_type_is_incompatible(cfg, a->ftype, a->value))
            return IMPORT_UNVERIFIED;
        if ((st->prefix_flags & PREFIX_VOLATILE) ||
            (!mini_debug_options.weak_memory_model && mini_type_is_reference(a->ftype)))
            mini_emit_memory_barrier(cfg, VORN_MEMORY_BARRIER_REL);
        if (statics_in_collected_heap(a)) {
            mini_emit_memory_store(cfg, a->ftype, addr, a->value, 0);
            return IMPORT_OK;
        }
        VornInst *store = vorn_inst_new(cfg, vorn_type_to_store_membase(cfg, a->ftype));
        store->inst_destbasereg = addr->dreg;
        store->inst_offset = 0;
        store->sreg1 = a->value->dreg;
        store->klass = vorn_class_from_vorn_type(a->ftype);
        store->flags |= static_cast<uint8_t>(st->prefix_flags);
        add_ins(cfg->cbb, store);
        return IMPORT_OK;
    }
    VornInst *load = vorn_inst_new(cfg, vorn_type_to_load_membase(cfg, a->ftype));
    mini_type_to_eval_stack_type(cfg, a->ftype, load);
    load->dreg = vorn_alloc_dreg(cfg, static_cast<VornStackType>(load->type));
    load->inst_basereg = addr->dreg;
    load->inst_offset = 0;
    load->flags |= static_cast<uint8_t>(st->prefix_flags);
    add_ins(cfg->cbb, load);
    return vorn_jit_import_push(st, load) ? IMPORT_OK : IMPORT_UNVERIFIED;
}

// Wrappers that reach native code, and methods built to skip visibility (dynamic methods and
// runtime-built helpers), read any field. The setting is the importing method's own, so an
// inlined callee keeps its checks and a skipping callee keeps its rights.
bool skip_access_checks(VornImportState *st) { return st->no_verify || st->method->skip_visibility; }

VornImportResult dispatch_field(FieldAccess *a)
{
    VornImportState *st = a->st;
    VornCfg *cfg = st->cfg;
    if (!skip_access_checks(st) && !vorn_method_can_access_field(st->method, a->field)) {
        field_access_failure(cfg, st->method, a->field);
        return IMPORT_EXCEPTION;
    }
    vorn_class_init_internal(a->klass);
    vorn_class_setup_fields(a->klass);
    if (vorn_class_has_failure(a->klass))
        return type_load_failure(cfg);
    a->ftype = vorn_field_get_type_internal(a->field);
    if (!a->ftype)
        return type_load_failure(cfg);
    if (is_instance_op(a->op) && (vorn_field_get_flags(a->field) & FIELD_ATTRIBUTE_STATIC))
        a->op = static_counterpart(a->op);
    // Over reference types a shared class has the layout of every instantiation: instance fields
    // keep their offsets; statics live in each instantiation's own data. Code shared over value
    // types reads field offsets from its runtime info.
    int context_used = cfg->gshared ? mini_class_check_context_used(cfg, a->klass) : 0;
    if (a->op == VORN_CEE_LDSFLD)
        if (VornInst *known = mini_emit_inst_for_field_load(cfg, a->field))
            return vorn_jit_import_push(st, known) ? IMPORT_OK : IMPORT_UNVERIFIED;
    return is_instance_op(a->op) ? emit_instance(a) : emit_static(a, context_used);
}

VornImportResult op_field(VornImportState *st)
{
    FieldAccess a{};
    a.st = st;
    a.op = st->opcode;
    if (a.op == VORN_CEE_STFLD || a.op == VORN_CEE_STSFLD)
        a.value = *--st->sp;
    if (is_instance_op(a.op)) {
        a.obj = *--st->sp;
        if (!operand_kind_ok(a.op, a.obj))
            return IMPORT_UNVERIFIED;
    }
    a.field = resolve_field(st, &a.klass);
    if (!a.field)
        return IMPORT_EXCEPTION;
    VornImportResult r = dispatch_field(&a);
    if (r == IMPORT_OK && (a.op == VORN_CEE_LDFLD || a.op == VORN_CEE_LDSFLD) && (st->prefix_flags & PREFIX_VOLATILE))
        mini_emit_memory_barrier(st->cfg, VORN_MEMORY_BARRIER_ACQ);
    st->prefix_flags = 0;
    return r;
}

// The runtime-internal read of a thread-local key.
VornImportResult op_vorn_tls(VornImportState *st)
{
    if (st->n < 0 || st->n >= TLS_KEY_NUM)
        return IMPORT_UNVERIFIED;
    VornInst *ins = vorn_create_tls_get(st->cfg, static_cast<int>(st->n));
    if (!ins)
        return st->cfg->exception_type != VORN_EXCEPTION_NONE ? IMPORT_EXCEPTION : IMPORT_UNVERIFIED;
    ins->type = EVAL_STACK_NATIVE_INT;
    return vorn_jit_import_push(st, ins) ? IMPORT_OK : IMPORT_UNVERIFIED;
}

} // namespace

void vorn_import_register_fields(VornImportHandler *t)
{
    for (int op = VORN_CEE_LDFLD; op <= VORN_CEE_STSFLD; ++op)
        t[op] = op_field;
    t[VORN_CEE_VORN_TLS] = op_vorn_tls;
}
