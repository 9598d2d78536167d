// Element addressing, bounds checks, the exact array-type check and the element store (see
// jit-method-to-ir-arrays.h). A sign-extended int32 index of a vector or string is compared
// unsigned with the 32-bit length word in memory: lengths never exceed INT32_MAX, so a negative
// index reads as at least 2^31 and fails, as it would at 64 bits. Any other index (native int, or
// after subtracting a lower bound) is compared whole with the zero-extended length, so a native-int
// index above 2^32 and a lower-bound adjusted index outside the array also raise
// IndexOutOfRangeException. Index times element size is computed at 64 bits.
#include "jit/front/jit-method-to-ir-arrays.h"

#include <cstring>

#include "engine/runtime/debug-options.h"
#include "engine/patch/jump-info.h"
#include "engine/compile/optimization-flags.h"
#include "engine/generic-sharing/sharing-types.h"
#include "jit/front/jit-calls.h"
#include "jit/front/jit-import-emit.h"
#include "jit/front/jit-import-helpers.h"
#include "jit/front/jit-method-to-ir-fields.h"
#include "jit/front/jit-method-to-ir-objects.h"
#include "jit/front/jit-rgctx-fetch.h"
#include "icall/registry/jit-icall-reg.h"
#include "jit/amd64/amd64-memcpy.h"
#include "marshal/core/metadata-hooks.h"
#include "marshal/wrappers/object-wrappers.h"
#include "metadata/class/method-sig-body.h"
#include "metadata/types/method-signature.h"
#include "metadata/class/class-constructed.h"
#include "metadata/class/class-init.h"
#include "metadata/class/class-internals.h"
#include "metadata/class/class-members-query.h"
#include "metadata/class/class-services.h"
#include "metadata/image/mempool.h"
#include "metadata/types/metadata-types.h"
#include "metadata/relations/vtable-setup.h"
#include "utils/diagnostics/vorn-error.h"
#include "vm/objects/object-layout.h"
#include "vm/types/vtable.h"

// Builds the IR that turns an array and its indexes into an element address, and the loads, stores
// and checks around that address. An index is first widened to 64 bits, then reduced by its lower
// bound where the array can have one, then checked, and only then scaled and added to the array
// pointer. The opcode store and the Get, Set and Address accessors share these address builders.
// Reference stores of anything but the null constant also need a covariance check, made by a
// called wrapper or a helper. The offsets asserted here are used as displacements in the emitted
// loads.
static_assert(offsetof(VornArray, bounds) == 16 && offsetof(VornArray, max_length) == 24);
static_assert(offsetof(VornArray, vector) == 32);
// Bounds records are addressed as dimension times 8, so dimension 1 has its length at byte 8 and
// its lower bound at byte 12 of the record array.
static_assert(offsetof(VornArrayBounds, length) == 0 && offsetof(VornArrayBounds, lower_bound) == 4 &&
              sizeof(VornArrayBounds) == 8);

// The widened instruction is typed INT64, so a caller that must know whether the index was an
// int32 has to look at the original instruction, not at the result. Sign extension keeps the low
// 32 bits unchanged, which the 32-bit compare in the bounds check relies on.
VornInst *mini_emit_sext_index_reg(VornCfg *cfg, VornInst *index)
{
    if (index->type != EVAL_STACK_INT32)
        return index;
    VornInst *wide = vorn_jit_import_emit(cfg, OP_SEXT_I4, vorn_alloc_lreg(cfg), index->dreg, -1, 0);
    wide->type = EVAL_STACK_INT64;
    return wide;
}

void mini_emit_bounds_check_offset(VornCfg *cfg, int32_t array_reg, int32_t length_offset, int32_t index_reg,
                                   const char *exception, bool int32_index)
{
    // Returning here also skips the explicit null check, which is emitted only by the expanded
    // form.
    if (cfg->opt & VORN_OPT_UNSAFE)
        return;
    if (cfg->opt & VORN_OPT_ABCREM) {
        // Kept whole for the removal pass; decomposition expands the ones that survive it.
        VornInst *check = vorn_jit_import_emit(cfg, OP_BOUNDS_CHECK, -1, array_reg, index_reg, length_offset);
        // The name is kept as a pointer and read again at decomposition, so it must live that
        // long; the callers here pass string literals.
        check->inst_p0 = const_cast<char *>(exception);
        // The check produces no value, so its type field is free to carry int32_index through to
        // the expansion.
        check->type = int32_index ? EVAL_STACK_INT32 : EVAL_STACK_INT64;
        check->flags |= VORN_INST_FAULT;
        cfg->flags |= CFG_NEEDS_DECOMPOSE;
        cfg->cbb->has_array_access = 1;
        return;
    }
    mini_emit_bounds_check_expanded(cfg, array_reg, length_offset, index_reg, exception, int32_index);
}

// The length is the left operand and the exception is raised on unsigned length <= index. With
// length 5, index 4 passes (5 <= 4 is false), index 5 throws, and -1 reads as the largest unsigned
// value and throws. With length 0 every index throws.
void mini_emit_bounds_check_expanded(VornCfg *cfg, int32_t array_reg, int32_t length_offset, int32_t index_reg,
                                     const char *exception, bool int32_index)
{
    // The null test has to come before the length is read through array_reg. Without explicit
    // checks that read is itself the null test, which is why it carries VORN_INST_FAULT.
    if (cfg->explicit_null_checks)
        vorn_emit_null_check(cfg, array_reg);
    if (int32_index) {
        // Only the low half of index_reg takes part in this compare, so it is valid only for a
        // sign-extended int32.
        VornInst *cmp = vorn_jit_import_emit(cfg, OP_AMD64_ICOMPARE_MEMBASE_REG, -1, array_reg, index_reg, 0);
        cmp->inst_offset = length_offset;
        cmp->flags |= VORN_INST_FAULT;
        vorn_jit_import_emit_cond_exc(cfg, OP_COND_EXC_LE_UN, exception);
        return;
    }
    // The zero-extending load allows a full 64-bit compare. A native-int index of 2^32 + 1 against
    // length 5 is rejected here, while its low half alone would read as 1 and pass.
    VornInst *length = vorn_jit_import_emit_load(cfg, OP_LOADU4_MEMBASE, array_reg, length_offset);
    length->flags |= VORN_INST_FAULT;
    vorn_jit_import_emit(cfg, OP_LCOMPARE, -1, length->dreg, index_reg, 0);
    vorn_jit_import_emit_cond_exc(cfg, OP_COND_EXC_LE_UN, exception);
}

// The shift for element sizes that an LEA can scale. Sizes such as 12 or 16 give -1 and send the
// caller to a multiplication.
static int log2_of_size(int32_t size)
{
    switch (size) {
    case 1: return 0;
    case 2: return 1;
    case 4: return 2;
    case 8: return 3;
    default: return -1;
    }
}

// index minus the first dimension's lower bound when the array has a bounds record.
static int32_t subtract_lower_bound(VornCfg *cfg, VornInst *arr, int32_t index)
{
    VornInst *bounds = vorn_jit_import_emit_load(cfg, OP_LOAD_MEMBASE, arr->dreg, offsetof(VornArray, bounds));
    int32_t real = vorn_alloc_lreg(cfg);
    // The index is copied before the branch so that the same register holds the result on both
    // paths: unchanged when the bounds pointer is null, reduced otherwise.
    vorn_jit_import_emit(cfg, OP_MOVE, real, index, -1, 0);
    VornBasicBlock *done = new_bb(cfg);
    vorn_jit_import_emit(cfg, OP_COMPARE_IMM, -1, bounds->dreg, -1, 0);
    vorn_jit_import_emit_branch_block(cfg, OP_LONG_BEQ, done);
    VornInst *lower = vorn_jit_import_emit_load(cfg, OP_LOADI4_MEMBASE, bounds->dreg, offsetof(VornArrayBounds, lower_bound));
    // Lower bounds are signed. Index 3 with lower bound -2 becomes 5; index 0 with lower bound 1
    // becomes -1, which the unsigned bounds check then rejects.
    VornInst *wide = vorn_jit_import_emit(cfg, OP_SEXT_I4, vorn_alloc_lreg(cfg), lower->dreg, -1, 0);
    vorn_jit_import_emit(cfg, OP_LONG_SUB, real, real, wide->dreg, 0);
    start_bb(cfg, done);
    return real;
}

bool mini_array_element_size_varies(VornCfg *cfg, VornClass *klass)
{
    return cfg->gsharedvt && mini_is_gsharedvt_variable_klass(klass);
}

VornInst *mini_emit_ldelema_1_ins(VornCfg *cfg, VornClass *klass, VornInst *arr, VornInst *index, bool bcheck,
                                  bool bounded)
{
    vorn_class_init_internal(klass);
    // An element whose size varies with the instantiation has its size read at run time.
    bool variable = mini_array_element_size_varies(cfg, klass);
    // The 0 for a varying size is a placeholder; that path forces shift to -1 and multiplies by
    // the size fetched at run time.
    int32_t size = variable ? 0 : vorn_class_array_element_size(klass);
    int32_t real = mini_emit_sext_index_reg(cfg, index)->dreg;
    if (bounded)
        real = subtract_lower_bound(cfg, arr, real);
    // After a lower bound is subtracted the value may no longer fit an int32, so the 32-bit
    // compare is ruled out. Index -2147483648 minus lower bound 2147483647 is -4294967295, whose
    // low half is 1 and would pass for a length of 5.
    if (bcheck)
        mini_emit_bounds_check_offset(cfg, arr->dreg, offsetof(VornArray, max_length), real, "IndexOutOfRangeException",
                                      index->type == EVAL_STACK_INT32 && !bounded);
    VornInst *addr;
    int shift = variable ? -1 : log2_of_size(size);
    if (shift >= 0) {
        // One instruction computes arr + (index << shift) + 32. For 4-byte elements and index 3
        // that is arr + 12 + 32 = arr + 44.
        addr = vorn_jit_import_emit(cfg, OP_X86_LEA, vorn_alloc_preg(cfg), arr->dreg, real, offsetof(VornArray, vector));
        addr->backend = static_cast<uint64_t>(shift);
    } else {
        // Other sizes need a multiply and two adds: 12-byte elements at index 3 give 36 + 32, so
        // arr + 68.
        int32_t scaled = vorn_alloc_lreg(cfg);
        if (variable) {
            g_assert(cfg->gshared);
            VornInst *elem_size = mini_emit_get_gsharedvt_info_klass(cfg, klass, VORN_RGCTX_INFO_ARRAY_ELEMENT_SIZE);
            // The index is a 64-bit value: a 64-bit product.
            vorn_jit_import_emit(cfg, OP_LONG_MUL, scaled, real, elem_size->dreg, 0);
        } else {
            vorn_jit_import_emit(cfg, OP_LONG_MUL_IMM, scaled, real, -1, size);
        }
        VornInst *sum = vorn_jit_import_emit(cfg, OP_LONG_ADD, vorn_alloc_preg(cfg), arr->dreg, scaled, 0);
        addr = vorn_jit_import_emit(cfg, OP_LONG_ADD_IMM, vorn_alloc_preg(cfg), sum->dreg, -1, offsetof(VornArray, vector));
    }
    // The result points inside the array object, so when GC maps are computed its register has to
    // be recorded as a managed pointer.
    if (cfg->compute_gc_maps)
        vorn_mark_vreg_as_mp(cfg, addr->dreg);
    addr->type = EVAL_STACK_MANAGED_PTR;
    addr->klass = klass;
    return addr;
}

bool mini_emit_check_array_type(VornCfg *cfg, VornInst *obj, VornClass *array_class)
{
    // In shared code the array class is the shared one; its exact vtable is the instantiation's,
    // fetched from the runtime generic context.
    int context_used = mini_class_check_context_used(cfg, array_class);
    // The cast details are recorded before the compare and reset only after it, so they are still
    // in place if the exception is raised.
    mini_save_cast_details(cfg, array_class, obj->dreg, false);
    if (cfg->explicit_null_checks)
        vorn_emit_null_check(cfg, obj->dreg);
    // The vtable is requested here only to find a failure while compiling: the error moves to cfg
    // and the unit is failed. The value compared below comes from mini_emit_get_rgctx_klass in
    // both cases.
    if (!context_used) {
        VornError error;
        error_init(&error);
        VornVtable *vtable = vorn_class_vtable_checked(array_class, &error);
        if (!vtable || !is_ok(&error)) {
            vorn_error_move(cfg->error, &error);
            vorn_cfg_set_exception(cfg, VORN_EXCEPTION_ERROR_RECORD);
            return false;
        }
    }
    VornInst *actual = vorn_jit_import_emit_load(cfg, OP_LOAD_MEMBASE, obj->dreg, 0);
    actual->flags |= VORN_INST_FAULT;
    VornInst *expected = mini_emit_get_rgctx_klass(cfg, context_used, array_class, VORN_RGCTX_INFO_VTABLE);
    if (!expected)
        return false;
    // This is an identity test, not an assignability test: a string[] checked against object[]
    // raises the exception.
    vorn_jit_import_emit(cfg, OP_COMPARE, -1, actual->dreg, expected->dreg, 0);
    vorn_jit_import_emit_cond_exc(cfg, OP_COND_EXC_NE_UN, "ArrayTypeMismatchException");
    mini_reset_cast_details(cfg);
    return true;
}

// Recognises only a literal null. A value that merely turns out null at run time still takes the
// checked path.
static bool is_null_constant(VornInst *ins) { return ins->opcode == OP_I8CONST && ins->inst_c0 == 0; }

// The stelemref wrapper of an array class, after the class's vtable gave it its slot (a wrapper
// made before any array vtable has none yet).
static VornMethod *placed_stelemref(VornClass *array_class)
{
    vorn_class_setup_vtable(array_class);
    return vorn_marshal_get_virtual_stelemref(array_class);
}

// A reference store with its covariance check: the stelemref method of the array class.
static VornInst *emit_stelemref_call(VornCfg *cfg, VornInst **sp)
{
    // Both the array and the value must be object references on the evaluation stack; null tells
    // the caller that nothing was stored.
    if (sp[0]->type != EVAL_STACK_OBJECT || sp[2]->type != EVAL_STACK_OBJECT)
        return nullptr;
    VornInst *args[3] = {sp[0], sp[1], sp[2]};
    VornClass *known = sp[0]->klass;
    // An array whose static element class is sealed, such as string[], cannot hide an array of a
    // derived element class, so its wrapper is known now and is called without an object to
    // dispatch on. An object[] may really be a string[], so it goes on to the dispatched call.
    if (known && known->rank == 1 && m_class_get_class_kind(known) == VORN_CLASS_ARRAY &&
        (vorn_class_get_flags(known->element_class) & TYPE_ATTRIBUTE_SEALED))
        return vorn_emit_method_call(cfg, placed_stelemref(known), args, nullptr);
    // The object[] class is created on the first use and reused by later compilations.
    static VornClass *object_array = vorn_class_create_array(vorn_defaults.object_class, 1);
    VornMethod *helper = placed_stelemref(object_array);
    // The call dispatches through the slot the array vtables give the wrapper.
    g_assertf(helper->slot >= 0, "%s", "helper->slot");
    return vorn_emit_method_call(cfg, helper, args, sp[0]);
}

VornInst *mini_emit_array_store(VornCfg *cfg, VornClass *klass, VornInst **sp, bool safety_checks)
{
    VornType *type = m_class_get_byval_arg(klass);
    bool reference = mini_type_is_reference(type);
    // Null fits every reference element type, so a null constant needs no covariance check and
    // continues to the inline store.
    if (safety_checks && reference && !is_null_constant(sp[2]))
        return emit_stelemref_call(cfg, sp);
    vorn_class_init_internal(klass);
    int32_t size = vorn_class_array_element_size(klass);
    // A constant index folds into the store's displacement, which needs an element size known now.
    // Unchecked reference stores are kept out because they need the barriers of the general path.
    // A reference that gets in here is therefore the null constant, and the path emits no barrier.
    if (sp[1]->opcode == OP_ICONST && !(reference && !safety_checks) && !mini_array_element_size_varies(cfg, klass)) {
        if (safety_checks) {
            VornInst *index = mini_emit_sext_index_reg(cfg, sp[1]);
            mini_emit_bounds_check_offset(cfg, sp[0]->dreg, offsetof(VornArray, max_length), index->dreg,
                                          "IndexOutOfRangeException", sp[1]->type == EVAL_STACK_INT32);
        }
        VornInst *store = vorn_inst_new(cfg, vorn_type_to_store_membase(cfg, type));
        store->inst_destbasereg = sp[0]->dreg;
        // With 8-byte elements and index 3 the displacement is 24 + 32 = 56.
        store->inst_offset = static_cast<int64_t>(size) * sp[1]->inst_c0 + offsetof(VornArray, vector);
        store->sreg1 = sp[2]->dreg;
        store->klass = klass;
        add_ins(cfg->cbb, store);
        return store;
    }
    VornInst *addr = mini_emit_ldelema_1_ins(cfg, klass, sp[0], sp[1], safety_checks, false);
    // The release barrier comes before the store so that a thread which sees the new reference
    // also sees the earlier writes to the object it points to.
    if (reference && !mini_debug_options.weak_memory_model)
        mini_emit_memory_barrier(cfg, VORN_MEMORY_BARRIER_REL);
    VornInst *store = vorn_inst_new(cfg, vorn_type_to_store_membase(cfg, type));
    store->inst_destbasereg = addr->dreg;
    store->inst_offset = 0;
    store->sreg1 = sp[2]->dreg;
    store->klass = klass;
    add_ins(cfg->cbb, store);
    if (reference)
        mini_emit_write_barrier(cfg, addr, sp[2]);
    return store;
}

// --- multi-dimensional addressing and array accessors --------------------------------------------

// The real index of one dimension of a rank-2 array, checked against its length: index minus the
// dimension's lower bound at 64 bits, compared unsigned with the zero-extended length.
static int32_t checked_dimension_index(VornCfg *cfg, VornInst *bounds, int dim, VornInst *index)
{
    int64_t record = static_cast<int64_t>(dim) * sizeof(VornArrayBounds);
    VornInst *wide = mini_emit_sext_index_reg(cfg, index);
    VornInst *lower = vorn_jit_import_emit_load(cfg, OP_LOADI4_MEMBASE, bounds->dreg,
                                       record + offsetof(VornArrayBounds, lower_bound));
    VornInst *lower_wide = vorn_jit_import_emit(cfg, OP_SEXT_I4, vorn_alloc_lreg(cfg), lower->dreg, -1, 0);
    VornInst *real = vorn_jit_import_emit(cfg, OP_LONG_SUB, vorn_alloc_lreg(cfg), wide->dreg, lower_wide->dreg, 0);
    VornInst *length = vorn_jit_import_emit_load(cfg, OP_LOADU4_MEMBASE, bounds->dreg, record + offsetof(VornArrayBounds, length));
    // With lower bound 1 and length 4, index 5 becomes 4 and throws (4 <= 4), and index 0 becomes
    // -1 and throws as a huge unsigned value. Indexes 1 to 4 pass.
    vorn_jit_import_emit(cfg, OP_COMPARE, -1, length->dreg, real->dreg, 0);
    vorn_jit_import_emit_cond_exc(cfg, OP_COND_EXC_LE_UN, "IndexOutOfRangeException");
    return real->dreg;
}

// Elements are laid out row by row, so the flat index is real1 * len2 + real2. In a 3 by 4 array
// of 8-byte elements, zero-based (2, 1) gives 2 * 4 + 1 = 9, then 72 + 32, so arr + 104. Each
// dimension is checked separately because a flat check alone would accept (0, 5) as an element of
// the next row.
static VornInst *emit_ldelema_2_ins(VornCfg *cfg, VornClass *eclass, VornInst *arr, VornInst *i1, VornInst *i2)
{
    int32_t size = vorn_class_array_element_size(eclass);
    if (cfg->explicit_null_checks)
        vorn_emit_null_check(cfg, arr->dreg);
    VornInst *bounds = vorn_jit_import_emit_load(cfg, OP_LOAD_MEMBASE, arr->dreg, offsetof(VornArray, bounds));
    // This is the first read through the array pointer, so a null array faults here when no
    // explicit check was emitted.
    bounds->flags |= VORN_INST_FAULT;
    int32_t real1 = checked_dimension_index(cfg, bounds, 0, i1);
    int32_t real2 = checked_dimension_index(cfg, bounds, 1, i2);
    VornInst *len2 = vorn_jit_import_emit_load(cfg, OP_LOADU4_MEMBASE, bounds->dreg,
                                      sizeof(VornArrayBounds) + offsetof(VornArrayBounds, length));
    VornInst *row = vorn_jit_import_emit(cfg, OP_LONG_MUL, vorn_alloc_lreg(cfg), real1, len2->dreg, 0);
    VornInst *index = vorn_jit_import_emit(cfg, OP_LONG_ADD, vorn_alloc_lreg(cfg), row->dreg, real2, 0);
    VornInst *scaled = vorn_jit_import_emit(cfg, OP_LONG_MUL_IMM, vorn_alloc_lreg(cfg), index->dreg, -1, size);
    VornInst *sum = vorn_jit_import_emit(cfg, OP_LONG_ADD, vorn_alloc_preg(cfg), arr->dreg, scaled->dreg, 0);
    VornInst *addr = vorn_jit_import_emit(cfg, OP_LONG_ADD_IMM, vorn_alloc_preg(cfg), sum->dreg, -1, offsetof(VornArray, vector));
    if (cfg->compute_gc_maps)
        vorn_mark_vreg_as_mp(cfg, addr->dreg);
    addr->type = EVAL_STACK_MANAGED_PTR;
    addr->klass = eclass;
    return addr;
}

VornInst *mini_emit_ldelema_ins(VornCfg *cfg, VornMethod *cmethod, VornInst **sp, bool is_set)
{
    VornMethodSignature *sig = vorn_method_signature(cmethod);
    // Set takes the value as its last parameter, which is not an index: Set(i, j, value) has three
    // parameters and rank 2.
    int rank = sig->param_count - (is_set ? 1 : 0);
    VornClass *eclass = cmethod->klass->element_class;
    vorn_class_init_internal(eclass);
    cfg->flags |= CFG_HAS_ELEMENT_ADDRESS;
    // A rank-1 class of type VORN_TYPE_ARRAY may have a lower bound, so it asks for the
    // subtraction; a plain vector does not.
    if (rank == 1)
        return mini_emit_ldelema_1_ins(cfg, eclass, sp[0], sp[1], true,
                                       m_class_get_byval_arg(cmethod->klass)->type == VORN_TYPE_ARRAY);
    bool variable = mini_is_gsharedvt_variable_klass(eclass);
    // Calls the address method for rank 3 and above, with intrinsics off, or when the element size
    // varies, in which case 0 is passed as the size.
    if (rank != 2 || !(cfg->opt & VORN_OPT_INTRINS) || variable) {
        int32_t size = variable ? 0 : vorn_class_array_element_size(eclass);
        VornMethod *address = vorn_marshal_get_array_address(rank, size);
        return vorn_emit_method_call(cfg, address, sp, nullptr);
    }
    return emit_ldelema_2_ins(cfg, eclass, sp[0], sp[1], sp[2]);
}

// The same test as is_null_constant; here it lets the accessor store skip both the covariance
// check and the write barrier.
static bool is_null_constant_value(VornInst *ins) { return ins->opcode == OP_I8CONST && ins->inst_c0 == 0; }

static VornInst *emit_accessor_set(VornCfg *cfg, VornMethod *cmethod, VornMethodSignature *fsig, VornInst **sp)
{
    VornType *vtype = fsig->params[fsig->param_count - 1];
    // sp[0] is the array, so parameter k sits at sp[k + 1] and the last one at sp[param_count].
    VornInst *value = sp[fsig->param_count];
    bool reference = mini_type_is_reference(vtype);
    if (reference && !is_null_constant_value(value)) {
        VornInst *args[2] = {sp[0], value};
        // The covariance check is emitted ahead of the address computation, so a wrong element
        // type is reported before an index out of range.
        vorn_emit_jit_icall_id(cfg, VORN_JIT_ICALL_vorn_helper_stelem_ref_check, args);
    }
    VornInst *addr = mini_emit_ldelema_ins(cfg, cmethod, sp, true);
    if (reference && !mini_debug_options.weak_memory_model)
        mini_emit_memory_barrier(cfg, VORN_MEMORY_BARRIER_REL);
    VornInst *store = vorn_inst_new(cfg, vorn_type_to_store_membase(cfg, vtype));
    store->inst_destbasereg = addr->dreg;
    store->inst_offset = 0;
    store->sreg1 = value->dreg;
    store->klass = vorn_class_from_vorn_type(vtype);
    add_ins(cfg->cbb, store);
    // The write barrier follows the store and is left out for a null constant, which adds no
    // reference for the collector to track.
    if (reference && cfg->gen_write_barriers && !is_null_constant_value(value))
        mini_emit_write_barrier(cfg, addr, value);
    return store;
}

VornInst *mini_emit_array_accessor(VornCfg *cfg, VornMethod *cmethod, VornMethodSignature *fsig, VornInst **sp,
                                   bool readonly)
{
    const char *name = cmethod->name ? cmethod->name : "";
    if (strcmp(name, "Set") == 0)
        return emit_accessor_set(cfg, cmethod, fsig, sp);
    if (strcmp(name, "Get") == 0) {
        VornInst *addr = mini_emit_ldelema_ins(cfg, cmethod, sp, false);
        VornInst *load = vorn_inst_new(cfg, vorn_type_to_load_membase(cfg, fsig->ret));
        // The stack type has to be set first, because the destination register is allocated
        // according to load->type.
        mini_type_to_eval_stack_type(cfg, fsig->ret, load);
        load->dreg = vorn_alloc_dreg(cfg, static_cast<VornStackType>(load->type));
        load->inst_basereg = addr->dreg;
        load->inst_offset = 0;
        add_ins(cfg->cbb, load);
        return load;
    }
    if (strcmp(name, "Address") == 0) {
        // A writable element address lets later code store through it without a covariance check,
        // so a reference array must have exactly the expected type. Readonly addresses and
        // value-type elements skip this.
        if (!m_class_is_valuetype(cmethod->klass->element_class) && !readonly &&
            !mini_emit_check_array_type(cfg, sp[0], cmethod->klass))
            return nullptr;
        return mini_emit_ldelema_ins(cfg, cmethod, sp, false);
    }
    return nullptr;
}
