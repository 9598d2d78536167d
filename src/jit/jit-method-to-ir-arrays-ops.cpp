// The array opcodes: newarr, ldlen, ldelema and the ldelem and stelem families. The array operand
// must be an object reference and an index or length an int32 or native int (ECMA-335 III.4);
// anything else is invalid IL. A stored value must be one a local of the element type accepts.
#include "eglib/glib.h"
#include "jit/jit-import-helpers.h"
#include "jit/jit-import-state.h"
#include "jit/jit-import.h"
#include "jit/jit-method-to-ir-arrays.h"
#include "jit/jit-method-to-ir-fields.h"
#include "marshal/wrapper-types.h"
#include "metadata/class-constructed.h"
#include "metadata/class-init.h"
#include "metadata/class-internals.h"
#include "metadata/class-members-query.h"
#include "metadata/class-services.h"
#include "metadata/inflate.h"
#include "metadata/metadata-types.h"
#include "engine/jit-compile-services.h"
#include "engine/sharing-types.h"
#include "utils/vorn-error.h"
#include "vm/object-layout.h"
#include "vm/vtable.h"

namespace {

// Records a type-load exception on the unit and returns IMPORT_EXCEPTION, so callers can return
// its result directly. A class that cannot be loaded ends this way, while a badly typed operand
// ends in IMPORT_UNVERIFIED. The result of break_on_unverified is ignored because the trap is only
// a debugging aid.
VornImportResult type_load_failure(VornCfg *cfg)
{
    break_on_unverified();
    vorn_cfg_set_exception(cfg, VORN_EXCEPTION_TYPE_LOAD);
    return IMPORT_EXCEPTION;
}

// Resolves the instruction's token to an initialised class, or null on any failure, which callers
// turn into a type-load exception. An inflated method passes its generic context so that type
// parameters in the token become its actual arguments.
VornClass *token_class(VornImportState *st)
{
    VornMethod *m = st->method;
    VornClass *klass = mini_get_class(m, st->token, m->is_inflated ? vorn_method_get_context(m) : nullptr);
    // The failure test is repeated after initialisation because initialising a class can itself
    // record a failure.
    if (!klass || vorn_class_has_failure(klass) || !vorn_class_init_internal(klass) || vorn_class_has_failure(klass))
        return nullptr;
    return klass;
}

// A 64-bit integer on the stack is not accepted as an index or length, and neither is a float or a
// reference.
bool is_index(VornInst *ins) { return ins->type == EVAL_STACK_INT32 || ins->type == EVAL_STACK_NATIVE_INT; }

// Element classes of the typed forms, ldelem.i1 to stelem.ref.
VornClass *array_access_to_klass(int op)
{
    // Stores have no unsigned forms, since writing an element only truncates. Loads do, because
    // widening to int32 must choose between sign and zero extension. The ref forms give object
    // whatever the array really holds. The tokened opcodes must not get here, as they would hit
    // the assertion.
    switch (op) {
    case VORN_CEE_LDELEM_U1: return vorn_defaults.byte_class;
    case VORN_CEE_LDELEM_I1: case VORN_CEE_STELEM_I1: return vorn_defaults.sbyte_class;
    case VORN_CEE_LDELEM_I2: case VORN_CEE_STELEM_I2: return vorn_defaults.int16_class;
    case VORN_CEE_LDELEM_U2: return vorn_defaults.uint16_class;
    case VORN_CEE_LDELEM_I4: case VORN_CEE_STELEM_I4: return vorn_defaults.int32_class;
    case VORN_CEE_LDELEM_U4: return vorn_defaults.uint32_class;
    case VORN_CEE_LDELEM_I8: case VORN_CEE_STELEM_I8: return vorn_defaults.int64_class;
    case VORN_CEE_LDELEM_I: case VORN_CEE_STELEM_I: return vorn_defaults.int_class;
    case VORN_CEE_LDELEM_R4: case VORN_CEE_STELEM_R4: return vorn_defaults.single_class;
    case VORN_CEE_LDELEM_R8: case VORN_CEE_STELEM_R8: return vorn_defaults.double_class;
    case VORN_CEE_LDELEM_REF: case VORN_CEE_STELEM_REF: return vorn_defaults.object_class;
    default: g_assert_not_reached();
    }
}

VornClass *element_class(VornImportState *st, bool tokened)
{
    if (!tokened)
        return array_access_to_klass(st->opcode);
    return token_class(st);
}

VornImportResult op_newarr(VornImportState *st)
{
    VornCfg *cfg = st->cfg;
    VornInst *length = st->sp[-1];
    if (!is_index(length))
        return IMPORT_UNVERIFIED;
    VornClass *klass = token_class(st);
    if (!klass)
        return type_load_failure(cfg);
    if (m_class_get_byval_arg(klass)->type == VORN_TYPE_VOID)
        return IMPORT_UNVERIFIED;
    // Shared generic code has no single array class to embed when the element class depends on the
    // generic context, so compilation stops with a sharing failure.
    if (cfg->gshared && mini_class_check_context_used(cfg, klass)) {
        vorn_cfg_set_exception(cfg, VORN_EXCEPTION_GENERIC_SHARING_FAILED);
        return IMPORT_EXCEPTION;
    }
    VornClass *array_class = vorn_class_create_array(klass, 1);
    if (!array_class || vorn_class_has_failure(array_class))
        return type_load_failure(cfg);
    VornError error;
    error_init(&error);
    // The vtable is requested here so that a failure to build it surfaces during import. Its error
    // moves into the unit's record, which VORN_EXCEPTION_ERROR_RECORD refers to.
    VornVtable *vtable = vorn_class_vtable_checked(array_class, &error);
    if (!vtable || !is_ok(&error)) {
        vorn_error_move(cfg->error, &error);
        vorn_cfg_set_exception(cfg, VORN_EXCEPTION_ERROR_RECORD);
        return IMPORT_EXCEPTION;
    }
    VornInst *ins = vorn_inst_new(cfg, OP_NEWARR);
    ins->dreg = vorn_alloc_ireg_ref(cfg);
    ins->sreg1 = length->dreg;
    // The instruction carries both classes: inst_p0 is the element class and klass the array
    // class, which is also the static type of the result.
    ins->inst_p0 = klass;
    ins->klass = array_class;
    ins->type = EVAL_STACK_OBJECT;
    add_ins(cfg->cbb, ins);
    cfg->flags |= CFG_NEEDS_DECOMPOSE;
    cfg->cbb->has_array_access = 1;
    // The new array takes the slot of the length, so the stack depth stays the same.
    st->sp[-1] = ins;
    st->inline_cost += 1;
    return IMPORT_OK;
}

VornImportResult op_ldlen(VornImportState *st)
{
    VornCfg *cfg = st->cfg;
    VornInst *arr = st->sp[-1];
    if (arr->type != EVAL_STACK_OBJECT)
        return IMPORT_UNVERIFIED;
    VornInst *ins = vorn_inst_new(cfg, OP_LDLEN);
    ins->dreg = vorn_alloc_ireg(cfg);
    ins->sreg1 = arr->dreg;
    ins->inst_imm = offsetof(VornArray, max_length);
    ins->type = EVAL_STACK_INT32;
    // A null array is caught by the length load itself faulting, so no separate compare is
    // emitted.
    ins->flags |= VORN_INST_FAULT;
    add_ins(cfg->cbb, ins);
    cfg->flags |= CFG_NEEDS_DECOMPOSE;
    cfg->cbb->has_array_access = 1;
    // This must follow the length load: the array is known to be non-null only once that load has
    // completed.
    VornInst *not_null = vorn_inst_new(cfg, OP_NOT_NULL);
    not_null->sreg1 = arr->dreg;
    add_ins(cfg->cbb, not_null);
    st->sp[-1] = ins;
    return IMPORT_OK;
}

VornImportResult op_ldelema(VornImportState *st)
{
    VornCfg *cfg = st->cfg;
    VornInst *arr = st->sp[-2];
    VornInst *index = st->sp[-1];
    if (arr->type != EVAL_STACK_OBJECT || !is_index(index))
        return IMPORT_UNVERIFIED;
    cfg->flags |= CFG_HAS_ELEMENT_ADDRESS;
    VornClass *klass = token_class(st);
    if (!klass)
        return type_load_failure(cfg);
    // Arrays of references are covariant, so a string[] can arrive typed as object[]. A writable
    // object address into it would let a non-string be stored, hence the check of the array's
    // type. Value types have no such covariance, and the readonly prefix promises no write through
    // the address.
    if (!m_class_is_valuetype(klass) && st->method->wrapper_type == VORN_WRAPPER_NONE && !st->readonly_prefix) {
        VornClass *array_class = vorn_class_create_array(klass, 1);
        if (!array_class || vorn_class_has_failure(array_class))
            return type_load_failure(cfg);
        if (!mini_emit_check_array_type(cfg, arr, array_class))
            return IMPORT_EXCEPTION;
    }
    // The prefix covers a single instruction, so it is cleared before the next one is imported.
    st->readonly_prefix = false;
    st->sp -= 2;
    return import_push(st, mini_emit_ldelema_1_ins(cfg, klass, arr, index, true, false)) ? IMPORT_OK
                                                                                         : IMPORT_UNVERIFIED;
}

VornImportResult op_ldelem(VornImportState *st)
{
    VornCfg *cfg = st->cfg;
    VornClass *klass = element_class(st, st->opcode == VORN_CEE_LDELEM);
    if (!klass)
        return type_load_failure(cfg);
    VornInst *arr = st->sp[-2];
    VornInst *index = st->sp[-1];
    if (arr->type != EVAL_STACK_OBJECT || !is_index(index))
        return IMPORT_UNVERIFIED;
    cfg->flags |= CFG_HAS_ELEMENT_ADDRESS;
    VornType *type = m_class_get_byval_arg(klass);
    VornInst *load = vorn_inst_new(cfg, vorn_type_to_load_membase(cfg, type));
    // A constant index needs no address computation: after the bounds check, the load addresses
    // the element directly from the array register. For index 3 of an int32 array the offset is 4
    // * 3 = 12 plus the offset of the vector field.
    if (index->opcode == OP_ICONST) {
        VornInst *wide = mini_emit_sext_index_reg(cfg, index);
        mini_emit_bounds_check_offset(cfg, arr->dreg, wide->dreg);
        load->inst_basereg = arr->dreg;
        load->inst_offset = static_cast<int64_t>(vorn_class_array_element_size(klass)) * index->inst_c0 +
                            offsetof(VornArray, vector);
    } else {
        VornInst *addr = mini_emit_ldelema_1_ins(cfg, klass, arr, index, true, false);
        load->inst_basereg = addr->dreg;
        load->inst_offset = 0;
    }
    // The evaluation stack type must be set first, because it selects the kind of destination
    // register allocated next.
    mini_type_to_eval_stack_type(cfg, type, load);
    load->dreg = vorn_alloc_dreg(cfg, static_cast<VornStackType>(load->type));
    add_ins(cfg->cbb, load);
    st->sp -= 2;
    return import_push(st, load) ? IMPORT_OK : IMPORT_UNVERIFIED;
}

VornImportResult op_stelem(VornImportState *st)
{
    VornCfg *cfg = st->cfg;
    VornClass *klass = element_class(st, st->opcode == VORN_CEE_STELEM);
    if (!klass)
        return type_load_failure(cfg);
    cfg->flags |= CFG_HAS_ELEMENT_ADDRESS;
    // sp[0] is the array, sp[1] the index and sp[2] the value.
    VornInst **sp = st->sp - 3;
    if (sp[0]->type != EVAL_STACK_OBJECT || !is_index(sp[1]))
        return IMPORT_UNVERIFIED;
    VornType *type = m_class_get_byval_arg(klass);
    // The converted value replaces the operand in place, so both the compatibility test and the
    // store below see it.
    sp[2] = convert_value(cfg, type, sp[2]);
    if (target_type_is_incompatible(cfg, type, sp[2]))
        return IMPORT_UNVERIFIED;
    mini_emit_array_store(cfg, klass, sp, true);
    // All three operands are popped and nothing is pushed.
    st->sp = sp;
    st->inline_cost += 1;
    // The store helper's failures are read from the unit's exception_type, not from a return
    // value.
    return cfg->exception_type == VORN_EXCEPTION_NONE ? IMPORT_OK : IMPORT_EXCEPTION;
}

} // namespace

// Fills the array slots of the handler table, which is indexed by opcode. One handler serves a
// whole family and reads st->opcode to tell its members apart. The handlers do not check stack
// depth themselves, so their operands must already be on the stack.
void vorn_import_register_arrays(VornImportHandler *t)
{
    t[VORN_CEE_NEWARR] = op_newarr;
    t[VORN_CEE_LDLEN] = op_ldlen;
    t[VORN_CEE_LDELEMA] = op_ldelema;
    // Both loops rely on the typed forms being numbered contiguously, and each opcode in these
    // ranges needs a case in array_access_to_klass. The tokened forms lie outside them and are
    // registered separately.
    for (int op = VORN_CEE_LDELEM_I1; op <= VORN_CEE_LDELEM_REF; ++op)
        t[op] = op_ldelem;
    for (int op = VORN_CEE_STELEM_I; op <= VORN_CEE_STELEM_REF; ++op)
        t[op] = op_stelem;
    t[VORN_CEE_LDELEM] = op_ldelem;
    t[VORN_CEE_STELEM] = op_stelem;
}
