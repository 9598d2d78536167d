// The array opcodes: newarr, ldlen, ldelema and the ldelem and stelem families. The array operand
// must be an object reference and an index or length an int32 or native int (ECMA-335 III.4);
// anything else is invalid IL. A stored value must be one a local of the element type accepts.
#include <cstring>

#include "eglib/glib.h"
#include "engine/compile/optimization-flags.h"
#include "jit/front/jit-calls.h"
#include "jit/front/jit-method-to-ir-vtypes.h"
#include "jit/front/jit-rgctx-fetch.h"
#include "jit/front/jit-import-helpers.h"
#include "jit/front/jit-import-state.h"
#include "jit/front/jit-import.h"
#include "jit/front/jit-method-to-ir-arrays.h"
#include "jit/front/jit-method-to-ir-fields.h"
#include "marshal/wrappers/wrapper-types.h"
#include "metadata/class/class-constructed.h"
#include "metadata/class/class-init.h"
#include "metadata/class/class-internals.h"
#include "metadata/class/class-members-query.h"
#include "metadata/class/class-services.h"
#include "metadata/image/image.h"
#include "metadata/types/inflate.h"
#include "metadata/class/loader.h"
#include "metadata/image/metadata-lookup.h"
#include "metadata/types/type-equality.h"
#include "metadata/types/metadata-types.h"
#include "engine/compile/jit-compile-services.h"
#include "engine/generic-sharing/sharing-types.h"
#include "sgen/api/sgen-vorn-info.h"
#include "sgen/binding/sgen-vorn-managed-alloc.h"
#include "utils/diagnostics/vorn-error.h"
#include "vm/objects/object-layout.h"
#include "vm/types/vtable.h"

namespace {

// Records the failure on the unit and returns IMPORT_EXCEPTION, which keeps a type that cannot be
// loaded apart from invalid IL, reported as IMPORT_UNVERIFIED.
VornImportResult type_load_failure(VornCfg *cfg)
{
    break_on_unverified();
    vorn_cfg_set_exception(cfg, VORN_EXCEPTION_TYPE_LOAD);
    return IMPORT_EXCEPTION;
}

// Resolves the current token to an initialised class, using the method's generic context when it
// is inflated. Any failure gives nullptr, which callers turn into type_load_failure.
VornClass *token_class(VornImportState *st)
{
    VornMethod *m = st->method;
    VornClass *klass = mini_get_class(m, st->token, m->is_inflated ? vorn_method_get_context(m) : nullptr);
    // The failure state is tested twice because initialisation can itself record a failure on the
    // class.
    if (!klass || vorn_class_has_failure(klass) || !vorn_class_init_internal(klass) || vorn_class_has_failure(klass))
        return nullptr;
    return klass;
}

bool is_index(VornInst *ins) { return ins->type == EVAL_STACK_INT32 || ins->type == EVAL_STACK_NATIVE_INT; }

// Element classes of the typed forms, ldelem.i1 to stelem.ref.
VornClass *array_access_to_klass(int op)
{
    // Stores have only signed forms, since writing a small integer needs no sign. Loads have both,
    // because the class decides whether the value is sign- or zero-extended. The forms with a
    // token must not get here; element_class sends them to token_class.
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
    // The typed forms have no token to read, and their class cannot be null; a null result
    // therefore means that a token failed to resolve.
    if (!tokened)
        return array_access_to_klass(st->opcode);
    return token_class(st);
}

// --- the InitializeArray idiom ------------------------------------------------------------------

// The natural size of an InitializeArray element type (I1 to R8, not boolean or char); 0 otherwise.
int32_t initialize_array_element_size(VornClass *klass)
{
    // Enums count as their base type; boolean and char never do.
    VornType *type = m_class_is_enumtype(klass) ? vorn_class_enum_basetype_internal(klass) : m_class_get_byval_arg(klass);
    switch (type->type) {
    case VORN_TYPE_I1: case VORN_TYPE_U1: return 1;
    case VORN_TYPE_I2: case VORN_TYPE_U2: return 2;
    case VORN_TYPE_I4: case VORN_TYPE_U4: case VORN_TYPE_R4: return 4;
    case VORN_TYPE_I8: case VORN_TYPE_U8: case VORN_TYPE_R8: return 8;
    default: return 0;
    }
}

// True when no basic block other than the current one starts at ip. A block there means that
// control can arrive from elsewhere, and instructions that are a branch target must not be folded
// away.
bool no_other_block_at(VornImportState *st, const uint8_t *ip)
{
    VornBasicBlock *bb = st->cfg->block_at_il_offset[ip - st->start];
    return !bb || bb == st->cfg->cbb;
}

bool is_initialize_array(VornMethod *callee)
{
    // Image and class are checked as well as the method name, so a user's own
    // RuntimeHelpers.InitializeArray is not mistaken for the core library's.
    return callee && callee->klass->image == vorn_get_corlib() && !strcmp(callee->name, "InitializeArray") &&
           !strcmp(m_class_get_name(callee->klass), "RuntimeHelpers");
}

// The field's data when the IL after newarr is dup; ldtoken field; call InitializeArray and the
// field's RVA data holds the whole array inside its section; *after is set past the call.
const char *initialize_array_data(VornImportState *st, VornClass *klass, int64_t length, uint32_t *size,
                                  const uint8_t **after)
{
    // Each step yields the position after the instruction it matched, or null, and a null skips
    // the remaining steps. So ip stands at ldtoken, call at the call instruction and end just past
    // it.
    const uint8_t *ip = il_read_op(st->next_ip, st->end, VORN_CEE_DUP, VORN_CEE_DUP);
    uint32_t field_token = 0;
    uint32_t method_token = 0;
    const uint8_t *call = ip ? il_read_op_and_token(ip, st->end, VORN_CEE_LDTOKEN, VORN_CEE_LDTOKEN, &field_token)
                             : nullptr;
    const uint8_t *end = call ? il_read_op_and_token(call, st->end, VORN_CEE_CALL, VORN_CEE_CALL, &method_token)
                              : nullptr;
    // Table 0x04 holds field definitions, so the low 24 bits are a row number usable below; a
    // member reference (0x0A) is not folded. The dup itself is checked for a block start by
    // fold_initialize_array.
    if (!end || (field_token >> 24) != 0x04 || !no_other_block_at(st, ip) || !no_other_block_at(st, call))
        return nullptr;
    VornMethod *m = st->method;
    VornImage *image = m->klass->image;
    VornGenericContext *context = m->is_inflated ? vorn_method_get_context(m) : nullptr;
    VornError error;
    error_init(&error);
    VornClass *field_class = nullptr;
    VornClassField *field = vorn_field_from_token_checked(image, field_token, &field_class, context, &error);
    VornMethod *callee = field ? vorn_get_method_checked(image, method_token, nullptr, context, &error) : nullptr;
    // A lookup error is dropped on purpose: giving up the fold leaves the IL to be imported in the
    // ordinary way, after a plain newarr.
    vorn_error_cleanup(&error);
    int32_t element = initialize_array_element_size(klass);
    if (!field || !is_initialize_array(callee) || !element || length < 0 || image->dynamic)
        return nullptr;
    // 64-bit count: the data must hold the whole array and lie inside its section.
    int64_t bytes = length * element;
    int32_t align = 0;
    // Three int32 elements need 12 bytes, so the field's type must have a size of at least 12. The
    // INT32_MAX limit also makes the narrowing casts to uint32_t below lossless.
    if (bytes > INT32_MAX || vorn_type_size(field->type, &align) < bytes)
        return nullptr;
    uint32_t rva = 0;
    uint32_t offset = 0;
    VornImage *field_image = m_class_get_image(m_field_get_parent(field));
    // Token rows count from 1 and the index passed here from 0: token 0x04000005 is row 5, index
    // 4.
    vorn_metadata_field_info(field_image, (field_token & 0xffffff) - 1, &offset, &rva, nullptr);
    // An RVA of zero means that the field has no initial data. The byte count goes along so that a
    // range running out of its section gives null.
    const char *data = rva ? vorn_image_rva_map_size(field_image, rva, static_cast<uint32_t>(bytes)) : nullptr;
    if (!data)
        return nullptr;
    *size = static_cast<uint32_t>(bytes);
    *after = end;
    return data;
}

// Appends a 64-bit constant typed as native int, the form in which a raw data address is passed to
// a call.
VornInst *emit_i8const(VornCfg *cfg, int64_t value)
{
    VornInst *ins = vorn_inst_new(cfg, OP_I8CONST);
    ins->dreg = vorn_alloc_preg(cfg);
    ins->inst_c0 = value;
    ins->type = EVAL_STACK_NATIVE_INT;
    add_ins(cfg->cbb, ins);
    return ins;
}

// newarr of a constant length followed by the idiom: one copy from the field's data.
void fold_initialize_array(VornImportState *st, VornInst *arr, VornClass *klass, VornInst *length)
{
    VornCfg *cfg = st->cfg;
    // The copy embeds the data's address in this process as a constant, which code compiled ahead
    // of time could not reuse, so AOT mode is excluded. The block test covers the dup, the first
    // instruction to be skipped.
    if (!(cfg->opt & VORN_OPT_INTRINS) || length->opcode != OP_ICONST || cfg->aot_mode ||
        !no_other_block_at(st, st->next_ip))
        return;
    uint32_t size = 0;
    const uint8_t *after = nullptr;
    const char *data = initialize_array_data(st, klass, length->inst_c0, &size, &after);
    if (!data)
        return;
    // Address of the first element: the array reference plus the offset of vector. The array was
    // allocated just before, so no null check is emitted.
    VornInst *dest = vorn_inst_new(cfg, OP_LONG_ADD_IMM);
    dest->dreg = vorn_alloc_preg(cfg);
    dest->sreg1 = arr->dreg;
    dest->inst_imm = offsetof(VornArray, vector);
    dest->type = EVAL_STACK_MANAGED_PTR;
    add_ins(cfg->cbb, dest);
    // Arguments in memcpy order: destination, source, byte count. The third is filled in below, so
    // that all three are in the block before the call.
    VornInst *args[3] = {dest, emit_i8const(cfg, reinterpret_cast<intptr_t>(data)), nullptr};
    args[2] = vorn_inst_new(cfg, OP_ICONST);
    args[2]->dreg = vorn_alloc_ireg(cfg);
    args[2]->inst_c0 = size;
    args[2]->type = EVAL_STACK_INT32;
    add_ins(cfg->cbb, args[2]);
    // The bytes are copied as they are: field data is stored little-endian, which is also the
    // amd64 order.
    vorn_emit_method_call(cfg, mini_get_memcpy_method(), args, nullptr);
    // Import resumes after the call. The skipped dup and the skipped call cancel out on the stack,
    // leaving the one array reference that newarr pushed.
    st->next_ip = after;
}

// Shared code allocates with the vtable of the instantiation's array class, fetched from the
// context: by the collector's array allocator when there is one, else by the runtime helper.
VornImportResult newarr_shared(VornImportState *st, VornClass *klass, VornInst *length, int context_used)
{
    VornCfg *cfg = st->cfg;
    VornClass *array_class = vorn_class_create_array(klass, 1);
    // Checked before anything is emitted, so a failing array class leaves no half-built allocation
    // in the block.
    if (!array_class || vorn_class_has_failure(array_class))
        return type_load_failure(cfg);
    // The vtable depends on the type arguments of the running instantiation, so it is fetched at
    // run time and not embedded as a constant.
    VornInst *vtable = mini_emit_get_rgctx_klass(cfg, context_used, array_class, VORN_RGCTX_INFO_VTABLE);
    if (!vtable)
        return IMPORT_EXCEPTION;
    VornInst *args[2] = {vtable, length};
    VornInst *ins;
    if (VornMethod *allocator = vorn_gc_get_managed_array_allocator(array_class))
        ins = vorn_emit_method_call(cfg, allocator, args, nullptr);
    else
        ins = &vorn_emit_jit_icall_id(cfg, VORN_JIT_ICALL_ves_icall_array_new_specific, args)->inst;
    // Emitting the call can fail by returning null or by recording an exception on the unit; both
    // end the import of this method.
    if (!ins || cfg->exception_type != VORN_EXCEPTION_NONE)
        return IMPORT_EXCEPTION;
    // Set here because the call's own return type says less: later opcodes see an object of this
    // exact array class.
    ins->type = EVAL_STACK_OBJECT;
    ins->klass = array_class;
    st->sp[-1] = ins;
    st->inline_cost += 1;
    return IMPORT_OK;
}

// Replaces the length on the stack with the new array. Dependent element types in shared code go
// to newarr_shared; the rest become one OP_NEWARR, which may be followed by the InitializeArray
// fold.
VornImportResult op_newarr(VornImportState *st)
{
    VornCfg *cfg = st->cfg;
    VornInst *length = st->sp[-1];
    if (!is_index(length))
        return IMPORT_UNVERIFIED;
    VornClass *klass = token_class(st);
    if (!klass)
        return type_load_failure(cfg);
    // A void element resolves as a class without trouble but cannot be an array element, so it is
    // rejected as invalid IL and not as a load failure.
    if (m_class_get_byval_arg(klass)->type == VORN_TYPE_VOID)
        return IMPORT_UNVERIFIED;
    // Zero means either that the code is not shared or that the element class does not depend on
    // the type arguments; the array class is then known now.
    if (int context_used = cfg->gshared ? mini_class_check_context_used(cfg, klass) : 0)
        return newarr_shared(st, klass, length, context_used);
    VornClass *array_class = vorn_class_create_array(klass, 1);
    if (!array_class || vorn_class_has_failure(array_class))
        return type_load_failure(cfg);
    VornError error;
    error_init(&error);
    // The vtable is not stored in the instruction. Creating it here brings out type errors while
    // they can still be reported through the unit's error record.
    VornVtable *vtable = vorn_class_vtable_checked(array_class, &error);
    if (!vtable || !is_ok(&error)) {
        // The move hands the error's contents to the unit, so the local record needs no cleanup on
        // this path.
        vorn_error_move(cfg->error, &error);
        vorn_cfg_set_exception(cfg, VORN_EXCEPTION_ERROR_RECORD);
        return IMPORT_EXCEPTION;
    }
    VornInst *ins = vorn_inst_new(cfg, OP_NEWARR);
    ins->dreg = vorn_alloc_ireg_ref(cfg);
    ins->sreg1 = length->dreg;
    // The two class fields differ: inst_p0 holds the element class, klass the class of the array
    // produced.
    ins->inst_p0 = klass;
    ins->klass = array_class;
    ins->type = EVAL_STACK_OBJECT;
    add_ins(cfg->cbb, ins);
    // OP_NEWARR is still a high-level opcode. These two marks tell later passes that the unit
    // needs decomposing and that this block holds array operations.
    cfg->flags |= CFG_NEEDS_DECOMPOSE;
    cfg->cbb->has_array_access = 1;
    st->sp[-1] = ins;
    st->inline_cost += 1;
    // Last, because the copy must follow the allocation in the block, and because the fold may
    // advance st->next_ip.
    fold_initialize_array(st, ins, klass, length);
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
    // The load doubles as the null check: reading max_length through a null array faults.
    ins->flags |= VORN_INST_FAULT;
    add_ins(cfg->cbb, ins);
    cfg->flags |= CFG_NEEDS_DECOMPOSE;
    cfg->cbb->has_array_access = 1;
    // Placed after the load, since only then is the array known not to be null; later code can
    // rely on that for the same register.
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
    // Array covariance makes this check necessary: a string[] can be held as object[], and an
    // address typed as object would let another class be stored into it. Value-type elements need
    // no check, and neither do the runtime's wrappers or an access under the readonly prefix.
    if (!m_class_is_valuetype(klass) && st->method->wrapper_type == VORN_WRAPPER_NONE && !st->readonly_prefix) {
        VornClass *array_class = vorn_class_create_array(klass, 1);
        if (!array_class || vorn_class_has_failure(array_class))
            return type_load_failure(cfg);
        if (!mini_emit_check_array_type(cfg, arr, array_class))
            return IMPORT_EXCEPTION;
    }
    // The prefix covers a single ldelema; left set, it would switch off the type check of the next
    // one.
    st->readonly_prefix = false;
    st->sp -= 2;
    return vorn_jit_import_push(st, mini_emit_ldelema_1_ins(cfg, klass, arr, index, true, false)) ? IMPORT_OK
                                                                                         : IMPORT_UNVERIFIED;
}

// Loads an element in one of two ways: a constant index gives a fixed offset from the array after
// a bounds check, while any other index goes through a computed element address.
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
    // Shared code may not know the element size at compile time, and then even a constant index
    // has no fixed offset.
    if (index->opcode == OP_ICONST && !mini_array_element_size_varies(cfg, klass)) {
        VornInst *wide = mini_emit_sext_index_reg(cfg, index);
        // Must be emitted before the load, which is appended only at the end; on this path nothing
        // else guards the access.
        mini_emit_bounds_check_offset(cfg, arr->dreg, offsetof(VornArray, max_length), wide->dreg,
                                      "IndexOutOfRangeException", index->type == EVAL_STACK_INT32);
        load->inst_basereg = arr->dreg;
        // Index 3 of an int32 array gives 4 * 3 = 12 bytes past vector. The cast makes the product
        // 64-bit, so a large constant index does not wrap.
        load->inst_offset = static_cast<int64_t>(vorn_class_array_element_size(klass)) * index->inst_c0 +
                            offsetof(VornArray, vector);
    } else {
        VornInst *addr = mini_emit_ldelema_1_ins(cfg, klass, arr, index, true, false);
        load->inst_basereg = addr->dreg;
        load->inst_offset = 0;
    }
    // Sets the stack kind of the load, from which the next line picks the register kind; the order
    // matters.
    mini_type_to_eval_stack_type(cfg, type, load);
    load->dreg = vorn_alloc_dreg(cfg, static_cast<VornStackType>(load->type));
    add_ins(cfg->cbb, load);
    st->sp -= 2;
    return vorn_jit_import_push(st, load) ? IMPORT_OK : IMPORT_UNVERIFIED;
}

VornImportResult op_stelem(VornImportState *st)
{
    VornCfg *cfg = st->cfg;
    VornClass *klass = element_class(st, st->opcode == VORN_CEE_STELEM);
    if (!klass)
        return type_load_failure(cfg);
    cfg->flags |= CFG_HAS_ELEMENT_ADDRESS;
    // A view of the three operands: sp[0] the array, sp[1] the index, sp[2] the value. st->sp
    // itself moves only after the store is emitted, and nothing is pushed.
    VornInst **sp = st->sp - 3;
    if (sp[0]->type != EVAL_STACK_OBJECT || !is_index(sp[1]))
        return IMPORT_UNVERIFIED;
    VornType *type = m_class_get_byval_arg(klass);
    // Converted before the compatibility test, so a value that differs only by an implicit
    // conversion is accepted. The result goes back into its slot, where mini_emit_array_store
    // picks it up.
    sp[2] = convert_value(cfg, type, sp[2]);
    if (target_type_is_incompatible(cfg, type, sp[2]))
        return IMPORT_UNVERIFIED;
    mini_emit_array_store(cfg, klass, sp, true);
    st->sp = sp;
    st->inline_cost += 1;
    // Emitting the store returns no status here; a failure shows only as an exception recorded on
    // the unit.
    return cfg->exception_type == VORN_EXCEPTION_NONE ? IMPORT_OK : IMPORT_EXCEPTION;
}

} // namespace

void vorn_import_register_arrays(VornImportHandler *t)
{
    t[VORN_CEE_NEWARR] = op_newarr;
    t[VORN_CEE_LDLEN] = op_ldlen;
    t[VORN_CEE_LDELEMA] = op_ldelema;
    // The ranges cover the typed forms alone and follow the IL numbering, in which loads begin
    // with i1 but stores with i. The two forms with a token lie outside and are set separately
    // below.
    for (int op = VORN_CEE_LDELEM_I1; op <= VORN_CEE_LDELEM_REF; ++op)
        t[op] = op_ldelem;
    for (int op = VORN_CEE_STELEM_I; op <= VORN_CEE_STELEM_REF; ++op)
        t[op] = op_stelem;
    t[VORN_CEE_LDELEM] = op_ldelem;
    t[VORN_CEE_STELEM] = op_stelem;
}
