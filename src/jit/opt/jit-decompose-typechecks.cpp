// Type-check expansion: each OP_ISINST / OP_CASTCLASS becomes inline code over the object's
// vtable and class, spliced in with vorn_replace_ins. The inline tests rely on the supertypes
// invariant (a table of max(idepth, 6) entries, null past idepth), so targets of depth 6 or less
// skip the depth test; interface ids above a vtable's maximum are rejected before the bitmap is
// read. Variant generic targets go through the caching wrappers. Shared code fetches the target
// class from the generic context; a target whose test depends on its kind (an interface, array,
// Nullable, sealed class or type parameter) goes through the caching wrappers there.
#include "jit/opt/jit-decompose-typechecks.h"

#include <cstddef>

#include "eglib/glib.h"
#include "engine/patch/jump-info.h"
#include "jit/front/jit-calls.h"
#include "jit/front/jit-import-emit.h"
#include "jit/front/jit-import-helpers.h"
#include "jit/front/jit-method-to-ir-objects.h"
#include "jit/ir/jit-replace-ins.h"
#include "jit/front/jit-rgctx-fetch.h"
#include "marshal/wrappers/object-wrappers.h"
#include "metadata/class/class-create.h"
#include "metadata/class/class-internals.h"
#include "metadata/class/class-members-query.h"
#include "metadata/class/class-services.h"
#include "metadata/image/metadata-flags.h"
#include "metadata/types/generic-inst.h"
#include "metadata/types/metadata-types.h"
#include "vm/objects/object-layout.h"

// The typed loads of the expansions read these fields at these widths.
static_assert(sizeof(VornVtable::rank) == 1 && sizeof(VornVtable::max_interface_id) == 4);
// A change to one of these widths would make a typed load read too few bytes or part of the next
// field, so it stops the build here instead.
static_assert(sizeof(VornClass::idepth) == 2 && sizeof(VornClass::rank) == 1 && sizeof(VornClass::class_kind) == 1 &&
              sizeof(VornClass::max_interface_id) == 4);

namespace {

constexpr const char *CAST_EXCEPTION = "InvalidCastException";
// Targets of this depth or less are read from any class's supertypes table unchecked.
constexpr uint16_t UNCHECKED_DEPTH = VORN_DEFAULT_SUPERTABLE_SIZE;
// A type parameter with either of these bits set in its flags is variant.
// mini_class_has_reference_variant_generic_argument skips the others.
constexpr uint16_t GPARAM_VARIANCE = 0x0003;

// --- small emitters ------------------------------------------------------------------------------

VornInst *load(VornCfg *cfg, int op, int32_t base, size_t offset)
{
    return vorn_jit_import_emit_load(cfg, op, base, static_cast<int64_t>(offset));
}

// The vtable pointer is the first word of an object, so this is the first read through the
// reference. Both callers emit a null test and branch before it.
VornInst *vtable_of(VornCfg *cfg, int32_t obj_reg)
{
    VornInst *vt = load(cfg, OP_LOAD_MEMBASE, obj_reg, 0);
    vt->flags |= VORN_INST_FAULT;
    return vt;
}

VornInst *class_of_vtable(VornCfg *cfg, int32_t vtable_reg)
{
    return load(cfg, OP_LOAD_MEMBASE, vtable_reg, offsetof(VornVtable, klass));
}

void branch_to(VornCfg *cfg, int op, VornBasicBlock *target) { vorn_jit_import_emit_branch_block(cfg, op, target); }

// Ends the current block with a jump. The branch instruction only names its target, so the flow
// edge has to be added separately. Code emitted afterwards belongs in a new block, which the
// callers open with start_bb.
void goto_block(VornCfg *cfg, VornBasicBlock *target)
{
    VornInst *br = vorn_inst_new(cfg, OP_BR);
    br->inst_target_bb = target;
    add_ins(cfg->cbb, br);
    vorn_link_bblock(cfg, cfg->cbb, target);
}

// A class or interface-id constant ahead of time (a patched constant); the JIT compares with
// immediates instead.
VornInst *aot_constant(VornCfg *cfg, int patch_type, const void *target)
{
    return vorn_jit_import_emit_object_constant(cfg, patch_type, target, target);
}

// Emits just the compare. The caller must follow it directly with the branch or exception check
// that uses the outcome.
void compare_with_class(VornCfg *cfg, int32_t reg, VornClass *klass)
{
    if (cfg->aot_mode) {
        VornInst *c = aot_constant(cfg, VORN_PATCH_INFO_CLASS, klass);
        vorn_jit_import_emit(cfg, OP_COMPARE, -1, reg, c->dreg, 0);
        return;
    }
    vorn_jit_import_emit(cfg, OP_COMPARE_IMM, -1, reg, -1, reinterpret_cast<intptr_t>(klass));
}

VornInst *class_constant(VornCfg *cfg, VornClass *klass)
{
    return vorn_jit_import_emit_object_constant(cfg, VORN_PATCH_INFO_CLASS, klass, klass);
}

bool is_sealed(VornClass *klass) { return vorn_class_get_flags(klass) & TYPE_ATTRIBUTE_SEALED; }
// Rank 1 alone is not enough, because a one-dimensional array with bounds has rank 1 too. The
// element type kind tells them apart.
bool is_vector(VornClass *klass) { return klass->rank == 1 && klass->byval_arg.type == VORN_TYPE_SZARRAY; }
VornClass *enum_class() { return vorn_defaults.enum_class; }
// System.Enum derives directly from System.ValueType, so the value type class is reached as its
// parent.
VornClass *valuetype_class() { return vorn_defaults.enum_class->parent; }

// The object's bounds pointer must be null (a vector, not a rank-1 multi-dimensional array).
void emit_vector_bounds_test(VornCfg *cfg, int32_t obj_reg, VornBasicBlock *false_target)
{
    // A multi-dimensional array points to its bounds here, even at rank 1, while a vector holds
    // null. A null false_target selects the throwing form, as in the other check builders.
    VornInst *bounds = load(cfg, OP_LOAD_MEMBASE, obj_reg, offsetof(VornArray, bounds));
    vorn_jit_import_emit(cfg, OP_COMPARE_IMM, -1, bounds->dreg, -1, 0);
    if (false_target)
        branch_to(cfg, OP_LONG_BNE_UN, false_target);
    else
        vorn_jit_import_emit_cond_exc(cfg, OP_COND_EXC_NE_UN, CAST_EXCEPTION);
}

// The supertypes entry of klass's depth, read from the class in klass_reg; with a false block
// a too shallow class branches there, without one it throws.
VornInst *supertype_at_depth(VornCfg *cfg, int32_t klass_reg, VornClass *klass, VornBasicBlock *false_target)
{
    // Called before idepth and the table are relied on, so that the depth read on the next line is
    // the final one.
    vorn_class_setup_supertypes(klass);
    uint16_t depth = klass->idepth;
    // Take a target of depth 8 and an object class of depth 3. The object's table has 6 entries,
    // so reading entry 7 would run past its end. The compare 3 < 8 rejects the class before that
    // read.
    if (depth > UNCHECKED_DEPTH) {
        VornInst *idepth = load(cfg, OP_LOADU2_MEMBASE, klass_reg, offsetof(VornClass, idepth));
        vorn_jit_import_emit(cfg, OP_COMPARE_IMM, -1, idepth->dreg, -1, depth);
        if (false_target)
            branch_to(cfg, OP_LONG_BLT_UN, false_target);
        else
            vorn_jit_import_emit_cond_exc(cfg, OP_COND_EXC_LT_UN, CAST_EXCEPTION);
    }
    VornInst *table = load(cfg, OP_LOAD_MEMBASE, klass_reg, offsetof(VornClass, supertypes));
    // Depth counts from 1, so a class of depth 3 sits at index 2, which is byte offset 16 with
    // 8-byte pointers. The loaded entry equals klass exactly when the tested class is klass or
    // derives from it.
    return load(cfg, OP_LOAD_MEMBASE, table->dreg, (depth - 1) * sizeof(VornClass *));
}

void iface_cast(VornCfg *cfg, int32_t base_reg, size_t max_iid_at, size_t bitmap_at, VornClass *klass,
                VornBasicBlock *false_target, VornBasicBlock *true_target)
{
    // The order matters: the maximum id is tested first, which keeps the bitmap read that follows
    // within its bounds.
    VornInst *max_iid = load(cfg, OP_LOADU4_MEMBASE, base_reg, max_iid_at);
    mini_emit_max_iid_check(cfg, max_iid->dreg, klass, false_target);
    int32_t bit = vorn_alloc_preg(cfg);
    mini_emit_interface_bitmap_check(cfg, bit, base_reg, static_cast<int32_t>(bitmap_at), klass);
    // The bitmap check leaves zero or a non-zero mask bit, not 0 or 1. With a true_target a set
    // bit branches there and a clear bit falls through, so the caller must supply the jump for the
    // miss. Without one a clear bit throws.
    vorn_jit_import_emit(cfg, OP_COMPARE_IMM, -1, bit, -1, 0);
    if (true_target)
        branch_to(cfg, OP_LONG_BNE_UN, true_target);
    else
        vorn_jit_import_emit_cond_exc(cfg, OP_COND_EXC_EQ, CAST_EXCEPTION);
}

// --- the caching wrappers ------------------------------------------------------------------------

// Fills args with (object, class, cache) for a wrapper call; false when the cache constant did
// not resolve (the unit's error is set).
bool emit_cached_check_args(VornCfg *cfg, VornInst *obj, VornClass *klass, int context_used, VornInst *args[3])
{
    args[0] = obj;
    if (context_used) {
        // The instantiation's cache cell, whose second word is its class.
        args[2] = mini_emit_get_rgctx_klass(cfg, context_used, klass, VORN_RGCTX_INFO_CAST_CACHE);
        args[1] = load(cfg, OP_LOAD_MEMBASE, args[2]->dreg, sizeof(void *));
        return true;
    }
    args[1] = class_constant(cfg, klass);
    // Every check outside shared code takes the next number as its key, so separate checks in a
    // method ask for separate caches. The pointer passed below is just this number and is not an
    // address.
    uint32_t site = ++cfg->castclass_cache_index;
    auto key = static_cast<uintptr_t>(site);
    args[2] = mini_emit_runtime_constant(cfg, VORN_PATCH_INFO_CASTCLASS_CACHE, reinterpret_cast<void *>(key));
    return args[2] != nullptr;
}

VornInst *call_cache_wrapper(VornCfg *cfg, bool castclass, VornInst *obj, VornClass *klass, int context_used)
{
    // The argument order is the wrapper's: object, class, cache. A null result means the arguments
    // or the call could not be emitted, and callers must stop building the check.
    VornInst *args[3];
    if (!emit_cached_check_args(cfg, obj, klass, context_used, args))
        return nullptr;
    VornMethod *wrapper = castclass ? vorn_marshal_get_castclass_with_cache() : vorn_marshal_get_isinst_with_cache();
    return vorn_emit_method_call(cfg, wrapper, args, nullptr);
}

// A target whose inline test shared code cannot fetch as one class.
bool is_complex_for_sharing(VornClass *klass)
{
    // handle_castclass and handle_isinst send these targets to the wrapper before emitting inline
    // code. A class fetched from the generic context therefore meets only the plain supertypes
    // test further down.
    uint8_t kind = m_class_get_byval_arg(klass)->type;
    return m_class_is_interface(klass) || klass->rank || vorn_class_is_nullable(klass) || is_sealed(klass) ||
           kind == VORN_TYPE_VAR || kind == VORN_TYPE_MVAR;
}

VornInst *fetch_class(VornCfg *cfg, VornClass *klass, int context_used)
{
    return mini_emit_get_rgctx_klass(cfg, context_used, klass, VORN_RGCTX_INFO_KLASS);
}

void move_into(VornCfg *cfg, int32_t dreg, VornInst *from)
{
    // Writes to a register chosen by the caller, so that a wrapper's result lands in the same
    // register as the inline paths' result.
    VornInst *mv = vorn_jit_import_emit(cfg, OP_MOVE, dreg, from->dreg, -1, 0);
    mv->type = EVAL_STACK_OBJECT;
}

// --- array element classes -----------------------------------------------------------------------

// isinst: the element class in E against the target array's cast class.
void isinst_element(VornCfg *cfg, VornInst *obj, int32_t eclass, VornClass *cast, int32_t result,
                    VornBasicBlock *false_bb, VornBasicBlock *is_null, VornBasicBlock *end)
{
    if (cast->is_array_special_interface) {
        VornInst *call = call_cache_wrapper(cfg, false, obj, cast, 0);
        if (!call)
            return;
        move_into(cfg, result, call);
        goto_block(cfg, end);
    } else if (cast == vorn_defaults.object_class) {
        // For a target of object[], string passes because its parent is neither the value type
        // class nor null. int has the value type class as parent and is not Enum, so it fails. An
        // element class without a parent passes unless it is a pointer.
        VornBasicBlock *pointer_check = new_bb(cfg);
        VornInst *parent = load(cfg, OP_LOAD_MEMBASE, eclass, offsetof(VornClass, parent));
        VornInst *kind = load(cfg, OP_LOADU1_MEMBASE, eclass, offsetof(VornClass, class_kind));
        mini_emit_class_check_branch(cfg, parent->dreg, valuetype_class(), OP_LONG_BNE_UN, pointer_check);
        // Enum has the value type class as its parent but is itself a reference type, so an array
        // of Enum still passes. The is_null block serves as the success exit here and below.
        mini_emit_class_check_branch(cfg, eclass, enum_class(), OP_LONG_BEQ, is_null);
        goto_block(cfg, false_bb);
        start_bb(cfg, pointer_check);
        vorn_jit_import_emit(cfg, OP_COMPARE_IMM, -1, parent->dreg, -1, 0);
        branch_to(cfg, OP_LONG_BNE_UN, is_null);
        vorn_jit_import_emit(cfg, OP_COMPARE_IMM, -1, kind->dreg, -1, VORN_CLASS_POINTER);
        branch_to(cfg, OP_LONG_BEQ, false_bb);
        goto_block(cfg, is_null);
    } else if (cast == valuetype_class()) {
        // Only arrays whose elements are declared as ValueType or Enum hold references that fit.
        // An int[] stores raw integers and is refused, although int derives from ValueType.
        mini_emit_class_check_branch(cfg, eclass, valuetype_class(), OP_LONG_BEQ, is_null);
        mini_emit_class_check_branch(cfg, eclass, enum_class(), OP_LONG_BEQ, is_null);
        goto_block(cfg, false_bb);
    } else if (cast == enum_class()) {
        mini_emit_class_check_branch(cfg, eclass, enum_class(), OP_LONG_BEQ, is_null);
        goto_block(cfg, false_bb);
    } else if (m_class_is_interface(cast)) {
        // Only the element's class is at hand, not an object of it, so the interface bitmap is
        // read from the class. A clear bit falls through to the jump to false_bb.
        mini_emit_iface_class_cast(cfg, eclass, cast, false_bb, is_null);
        goto_block(cfg, false_bb);
    } else {
        // A mismatch at the right depth falls through as well. Only a class that is too shallow
        // branches to false_bb by itself.
        mini_emit_isninst_cast_inst(cfg, eclass, cast, nullptr, false_bb, is_null);
        goto_block(cfg, false_bb);
    }
}

void isinst_array(VornCfg *cfg, VornInst *obj, int32_t vtable, VornClass *klass, int32_t result,
                  VornBasicBlock *false_bb, VornBasicBlock *is_null, VornBasicBlock *end)
{
    if (is_vector(klass))
        emit_vector_bounds_test(cfg, obj->dreg, false_bb);
    VornInst *rank = load(cfg, OP_LOADU1_MEMBASE, vtable, offsetof(VornVtable, rank));
    // Ranks must be equal: for an int[,] target the loaded value has to be 2, so an int[] takes
    // the false branch.
    vorn_jit_import_emit(cfg, OP_COMPARE_IMM, -1, rank->dreg, -1, klass->rank);
    branch_to(cfg, OP_LONG_BNE_UN, false_bb);
    VornInst *oklass = class_of_vtable(cfg, vtable);
    // The object's cast_class is loaded so that it can be compared with the target's own
    // cast_class. Both sides must use the same field.
    VornInst *eclass = load(cfg, OP_LOAD_MEMBASE, oklass->dreg, offsetof(VornClass, cast_class));
    isinst_element(cfg, obj, eclass->dreg, klass->cast_class, result, false_bb, is_null, end);
}

void isinst_interface(VornCfg *cfg, VornInst *obj, int32_t vtable, VornClass *klass, int32_t result,
                      VornBasicBlock *false_bb, VornBasicBlock *is_null, VornBasicBlock *end)
{
    VornBasicBlock *fail = new_bb(cfg);
    // A too large interface id branches to fail, a set bit to is_null, and a clear bit falls
    // through to the jump below. Both kinds of miss therefore meet in fail.
    mini_emit_iface_cast(cfg, vtable, klass, fail, is_null);
    goto_block(cfg, fail);
    start_bb(cfg, fail);
    if (klass->is_array_special_interface) {
        VornInst *rank = load(cfg, OP_LOADU1_MEMBASE, vtable, offsetof(VornVtable, rank));
        // For these interfaces a clear bit is not final for a rank-1 array, which goes on to the
        // wrapper. Any other object is a plain miss.
        vorn_jit_import_emit(cfg, OP_COMPARE_IMM, -1, rank->dreg, -1, 1);
        branch_to(cfg, OP_INT_BNE_UN, false_bb);
        // The context is 0 because shared code has already sent interface targets to the wrapper
        // in handle_isinst.
        VornInst *call = call_cache_wrapper(cfg, false, obj, klass, 0);
        if (!call)
            return;
        move_into(cfg, result, call);
        goto_block(cfg, end);
        // The jump to end closed the previous block. The jump to false_bb after this branch needs
        // a block to stand in, even though nothing leads to it.
        start_bb(cfg, new_bb(cfg));
    }
    goto_block(cfg, false_bb);
}

// --- castclass -----------------------------------------------------------------------------------

// castclass of an array target: the element class in E against the target's cast class.
void castclass_element(VornCfg *cfg, int32_t obj_reg, int32_t eclass, VornClass *cast, VornBasicBlock *success)
{
    if (cast->is_array_special_interface) {
        VornInst *obj = vorn_jit_import_emit(cfg, OP_MOVE, vorn_alloc_ireg_ref(cfg), obj_reg, -1, 0);
        obj->type = EVAL_STACK_OBJECT;
        call_cache_wrapper(cfg, true, obj, cast, 0);
    } else if (cast == vorn_defaults.object_class) {
        // For int the parent is the value type class and int is not Enum, so the second check
        // throws. For string the first branch goes to success. Pointer elements were already
        // refused by castclass_reject_pointer_elements.
        VornInst *parent = load(cfg, OP_LOAD_MEMBASE, eclass, offsetof(VornClass, parent));
        mini_emit_class_check_branch(cfg, parent->dreg, valuetype_class(), OP_LONG_BNE_UN, success);
        mini_emit_class_check(cfg, eclass, enum_class());
    } else if (cast == valuetype_class()) {
        // The branch accepts ValueType itself and the check after it accepts Enum. Everything else
        // throws, including int.
        mini_emit_class_check_branch(cfg, eclass, valuetype_class(), OP_LONG_BEQ, success);
        mini_emit_class_check(cfg, eclass, enum_class());
    } else if (cast == enum_class()) {
        mini_emit_class_check(cfg, eclass, enum_class());
    } else if (m_class_is_interface(cast)) {
        mini_emit_iface_class_cast(cfg, eclass, cast, nullptr, nullptr);
    } else {
        // The -1 says that no object is available, only its element class. For an int[][] target
        // the call handles int[] as an array again and leaves out the bounds test, which needs an
        // object.
        mini_emit_castclass_inst(cfg, -1, eclass, cast, nullptr, success);
    }
}

// A castclass of an object[] target also rejects pointer element classes, as isinst does: the
// elements of such an array would otherwise be read as references.
void castclass_reject_pointer_elements(VornCfg *cfg, int32_t eclass, VornClass *klass)
{
    // Other targets do not need this test. It matters for object because castclass_element accepts
    // an element class whose parent is not the value type class.
    if (klass->cast_class != vorn_defaults.object_class)
        return;
    VornInst *kind = load(cfg, OP_LOADU1_MEMBASE, eclass, offsetof(VornClass, class_kind));
    vorn_jit_import_emit(cfg, OP_COMPARE_IMM, -1, kind->dreg, -1, VORN_CLASS_POINTER);
    vorn_jit_import_emit_cond_exc(cfg, OP_COND_EXC_EQ, CAST_EXCEPTION);
}

VornInst *handle_castclass(VornCfg *cfg, VornClass *klass, VornInst *src, int context_used)
{
    // A null reference passes any castclass, so a literal null is returned without emitting a
    // test.
    if (src->opcode == OP_I8CONST && src->type == EVAL_STACK_OBJECT && src->inst_c0 == 0)
        return src;
    if (context_used && is_complex_for_sharing(klass)) {
        // The last argument is true where no null test has been emitted yet, as here and in
        // expand, and false below, where the null branch comes first.
        mini_save_cast_details(cfg, klass, src->dreg, true);
        VornInst *call = call_cache_wrapper(cfg, true, src, klass, context_used);
        mini_reset_cast_details(cfg);
        return call;
    }
    // Null outside shared code. The interface and sealed branches ignore it, which works because
    // shared code does not get past the wrapper call above for such targets.
    VornInst *klass_inst = context_used ? fetch_class(cfg, klass, context_used) : nullptr;
    int32_t obj_reg = src->dreg;
    VornBasicBlock *is_null = new_bb(cfg);
    vorn_jit_import_emit(cfg, OP_COMPARE_IMM, -1, obj_reg, -1, 0);
    // Null goes straight to the joining block, so the vtable is not loaded from a null reference.
    branch_to(cfg, OP_LONG_BEQ, is_null);
    mini_save_cast_details(cfg, klass, obj_reg, false);
    if (m_class_is_interface(klass)) {
        VornInst *vtable = vtable_of(cfg, obj_reg);
        if (klass->is_array_special_interface) {
            VornBasicBlock *fail = new_bb(cfg);
            mini_emit_iface_cast(cfg, vtable->dreg, klass, fail, is_null);
            goto_block(cfg, fail);
            start_bb(cfg, fail);
            VornInst *rank = load(cfg, OP_LOADU1_MEMBASE, vtable->dreg, offsetof(VornVtable, rank));
            vorn_jit_import_emit(cfg, OP_COMPARE_IMM, -1, rank->dreg, -1, 1);
            // After a bitmap miss only a rank-1 array can still implement the interface.
            // Everything else throws here, before the wrapper is called.
            vorn_jit_import_emit_cond_exc(cfg, OP_COND_EXC_NE_UN, CAST_EXCEPTION);
            // The wrapper's value is not used, since castclass yields src itself. The result is
            // tested only for a failure to emit the call.
            if (!call_cache_wrapper(cfg, true, src, klass, context_used))
                return nullptr;
        } else {
            // Two null targets choose the throwing form: a miss raises the exception and a hit
            // falls through to the jump below.
            mini_emit_iface_cast(cfg, vtable->dreg, klass, nullptr, nullptr);
        }
        goto_block(cfg, is_null);
    } else if (!klass->rank && is_sealed(klass)) {
        VornInst *vtable = vtable_of(cfg, obj_reg);
        VornInst *oklass = class_of_vtable(cfg, vtable->dreg);
        mini_emit_class_check(cfg, oklass->dreg, klass);
    } else {
        VornInst *vtable = vtable_of(cfg, obj_reg);
        VornInst *oklass = class_of_vtable(cfg, vtable->dreg);
        mini_emit_castclass_inst(cfg, obj_reg, oklass->dreg, klass, klass_inst, is_null);
    }
    // Null and every passed check join here. The reference is unchanged by a successful cast, so
    // src is the result.
    start_bb(cfg, is_null);
    mini_reset_cast_details(cfg);
    return src;
}

// --- the pass ------------------------------------------------------------------------------------

VornInst *source_var(VornCfg *cfg, int32_t sreg)
{
    // Looks up the variable that stands for the register. One that has none yet gets a local of
    // type object bound to the same register.
    VornInst *var = sreg >= 0 && sreg < cfg->vreg_to_var_size ? cfg->vreg_to_var_map[sreg] : nullptr;
    if (!var)
        var = vorn_compile_create_var_for_vreg(cfg, m_class_get_byval_arg(vorn_defaults.object_class), OP_LOCAL, sreg);
    g_assertf(var && var != reinterpret_cast<VornInst *>(-1), "%s", "source && source != (VornInst *) -1");
    return var;
}

// The expansion of one check into the unlinked chain starting at first_bb; null on a failure
// recorded in the unit.
VornInst *expand(VornCfg *cfg, VornInst *ins, VornInst *source, int context_used)
{
    bool is_isinst = ins->opcode == OP_ISINST;
    VornClass *klass = ins->klass;
    // Interface ids and supertypes identify exact instantiations. They cannot show that an
    // IEnumerable<string> may be used as an IEnumerable<object>, so variant targets of this kind
    // skip the inline code.
    if (mini_class_has_reference_variant_generic_argument(cfg, klass, context_used)) {
        if (is_isinst)
            return call_cache_wrapper(cfg, false, source, klass, context_used);
        mini_save_cast_details(cfg, klass, source->dreg, true);
        VornInst *call = call_cache_wrapper(cfg, true, source, klass, context_used);
        mini_reset_cast_details(cfg);
        return call;
    }
    return is_isinst ? handle_isinst(cfg, klass, source, context_used)
                     : handle_castclass(cfg, klass, source, context_used);
}

// Replaces ins; *resume is the instruction of bb the scan goes on after (null: bb's start) when
// the code stayed in one block, else the scan goes on in the next block, which holds the rest.
// Returns false when the unit failed (its exception is set).
bool decompose_one(VornCfg *cfg, VornBasicBlock *bb, VornInst *ins, bool *same_block, VornInst **resume)
{
    g_assertf(ins->opcode == OP_ISINST || ins->opcode == OP_CASTCLASS, "%s", "is_isinst || ins->opcode == OP_CASTCLASS");
    // Zero outside shared code, which selects class constants in place of generic context fetches
    // throughout the expansion.
    int context_used = cfg->gshared ? mini_class_check_context_used(cfg, ins->klass) : 0;
    VornInst *source = source_var(cfg, ins->sreg1);
    VornBasicBlock *first_bb = new_bb(cfg);
    // The emitters append to cfg->cbb, so this directs the whole expansion into a separate chain
    // that bb does not refer to yet.
    cfg->cbb = first_bb;
    VornInst *result = expand(cfg, ins, source, context_used);
    // On failure ins stays in bb and the half-built chain is left unlinked. The exception is
    // tested as well because handle_castclass can return src after a helper failed.
    if (!result || cfg->exception_type != VORN_EXCEPTION_NONE)
        return false;
    // Later instructions read ins's own dreg, so the result has to end up there before ins is
    // replaced.
    VornInst *mv = vorn_jit_import_emit(cfg, OP_MOVE, ins->dreg, result->dreg, -1, 0);
    mv->type = EVAL_STACK_OBJECT;
    g_assert(cfg->cbb->code || first_bb->code);
    *same_block = cfg->cbb == first_bb;
    // The chain runs from first_bb to cfg->cbb, the block in which the expansion ended.
    // *same_block was set first, while the two could still be compared.
    vorn_replace_ins(cfg, bb, ins, resume, first_bb, cfg->cbb);
    return true;
}

} // namespace

// --- check builders ------------------------------------------------------------------------------

void mini_emit_class_check_inst(VornCfg *cfg, int32_t klass_reg, VornClass *klass, VornInst *klass_inst)
{
    // Shared code passes the class it fetched at run time. Otherwise klass is loaded as a
    // constant. Either way the test compares two registers and throws when they differ.
    if (!klass_inst)
        klass_inst = class_constant(cfg, klass);
    vorn_jit_import_emit(cfg, OP_COMPARE, -1, klass_reg, klass_inst->dreg, 0);
    vorn_jit_import_emit_cond_exc(cfg, OP_COND_EXC_NE_UN, CAST_EXCEPTION);
}

void mini_emit_class_check(VornCfg *cfg, int32_t klass_reg, VornClass *klass)
{
    mini_emit_class_check_inst(cfg, klass_reg, klass, nullptr);
}

// The caller's branch_op decides the meaning: OP_LONG_BEQ leaves for target on a match,
// OP_LONG_BNE_UN on a mismatch. The other outcome falls through.
void mini_emit_class_check_branch(VornCfg *cfg, int32_t klass_reg, VornClass *klass, int branch_op,
                                  VornBasicBlock *target)
{
    compare_with_class(cfg, klass_reg, klass);
    branch_to(cfg, branch_op, target);
}

void mini_emit_max_iid_check(VornCfg *cfg, int32_t max_iid_reg, VornClass *klass, VornBasicBlock *false_target)
{
    if (cfg->aot_mode) {
        VornInst *iid = aot_constant(cfg, VORN_PATCH_INFO_IID, klass);
        vorn_jit_import_emit(cfg, OP_COMPARE, -1, max_iid_reg, iid->dreg, 0);
    } else {
        // An id equal to the maximum passes, since only "maximum below id" is rejected. With a
        // maximum of 12, id 12 goes on to the bitmap and id 20 is refused.
        vorn_jit_import_emit(cfg, OP_COMPARE_IMM, -1, max_iid_reg, -1, klass->interface_id);
    }
    if (false_target)
        branch_to(cfg, OP_LONG_BLT_UN, false_target);
    else
        vorn_jit_import_emit_cond_exc(cfg, OP_COND_EXC_LT_UN, CAST_EXCEPTION);
}

void mini_emit_interface_bitmap_check(VornCfg *cfg, int32_t intf_bit_reg, int32_t base_reg, int32_t offset,
                                      VornClass *klass)
{
    // The bitmap must not be read for ids above the maximum, so mini_emit_max_iid_check has to
    // come first, as iface_cast does it.
    VornInst *bitmap = load(cfg, OP_LOAD_MEMBASE, base_reg, static_cast<size_t>(offset));
    if (!cfg->aot_mode) {
        uint32_t id = klass->interface_id;
        // Id 21 reads byte 21 >> 3 = 2 and tests bit 21 & 7 = 5, which is mask 0x20. The byte is
        // loaded with its sign, but the mask removes the extended bits.
        VornInst *byte = load(cfg, OP_LOADI1_MEMBASE, bitmap->dreg, id >> 3);
        vorn_jit_import_emit(cfg, OP_AND_IMM, intf_bit_reg, byte->dreg, -1, 1 << (id & 7));
        return;
    }
    VornInst *iid = aot_constant(cfg, VORN_PATCH_INFO_IID, klass);
    // The id is not known while this code is compiled, so the same byte index and bit mask are
    // computed by emitted instructions from the patched id.
    VornInst *index = vorn_jit_import_emit(cfg, OP_SHR_UN_IMM, vorn_alloc_preg(cfg), iid->dreg, -1, 3);
    VornInst *addr = vorn_jit_import_emit(cfg, OP_LONG_ADD, vorn_alloc_preg(cfg), bitmap->dreg, index->dreg, 0);
    VornInst *byte = load(cfg, OP_LOADU1_MEMBASE, addr->dreg, 0);
    VornInst *low = vorn_jit_import_emit(cfg, OP_INT_AND_IMM, vorn_alloc_ireg(cfg), iid->dreg, -1, 7);
    VornInst *one = vorn_jit_import_emit_iconst(cfg, 1);
    // Builds 1 << (id & 7). The final AND leaves that bit or zero, so this path gives the same
    // kind of result as the immediate one.
    VornInst *mask = vorn_jit_import_emit(cfg, OP_INT_SHL, vorn_alloc_ireg(cfg), one->dreg, low->dreg, 0);
    vorn_jit_import_emit(cfg, OP_INT_AND, intf_bit_reg, byte->dreg, mask->dreg, 0);
}

void mini_emit_iface_cast(VornCfg *cfg, int32_t vtable_reg, VornClass *klass, VornBasicBlock *false_target,
                          VornBasicBlock *true_target)
{
    iface_cast(cfg, vtable_reg, offsetof(VornVtable, max_interface_id), offsetof(VornVtable, interface_bitmap),
               klass, false_target, true_target);
}

void mini_emit_iface_class_cast(VornCfg *cfg, int32_t klass_reg, VornClass *klass, VornBasicBlock *false_target,
                                VornBasicBlock *true_target)
{
    iface_cast(cfg, klass_reg, offsetof(VornClass, max_interface_id), offsetof(VornClass, interface_bitmap), klass,
               false_target, true_target);
}

void mini_emit_isninst_cast_inst(VornCfg *cfg, int32_t klass_reg, VornClass *klass, VornInst *klass_ins,
                                 VornBasicBlock *false_target, VornBasicBlock *true_target)
{
    // Falls through when the entry differs from klass, so a caller must follow this with its own
    // jump to the false block.
    VornInst *super = supertype_at_depth(cfg, klass_reg, klass, false_target);
    if (klass_ins)
        vorn_jit_import_emit(cfg, OP_COMPARE, -1, super->dreg, klass_ins->dreg, 0);
    else
        compare_with_class(cfg, super->dreg, klass);
    branch_to(cfg, OP_LONG_BEQ, true_target);
}

void mini_emit_castclass_inst(VornCfg *cfg, int32_t obj_reg, int32_t klass_reg, VornClass *klass,
                              VornInst *klass_inst, VornBasicBlock *object_is_null)
{
    // A target that is not an array needs one supertypes entry. Both the depth test and the
    // compare throw on a miss, so code after this call runs only for a passed cast.
    if (!klass->rank) {
        VornInst *super = supertype_at_depth(cfg, klass_reg, klass, nullptr);
        mini_emit_class_check_inst(cfg, super->dreg, klass, klass_inst);
        return;
    }
    // Shared code sends array targets to the wrapper, and the calls for element classes pass null,
    // so a fetched class does not arrive here.
    g_assert(!klass_inst);
    VornInst *rank = load(cfg, OP_LOADU1_MEMBASE, klass_reg, offsetof(VornClass, rank));
    vorn_jit_import_emit(cfg, OP_COMPARE_IMM, -1, rank->dreg, -1, klass->rank);
    vorn_jit_import_emit_cond_exc(cfg, OP_COND_EXC_NE_UN, CAST_EXCEPTION);
    VornInst *eclass = load(cfg, OP_LOAD_MEMBASE, klass_reg, offsetof(VornClass, cast_class));
    // Must come before castclass_element, whose branch for object would accept a pointer class.
    castclass_reject_pointer_elements(cfg, eclass->dreg, klass);
    VornBasicBlock *success = new_bb(cfg);
    castclass_element(cfg, obj_reg, eclass->dreg, klass->cast_class, success);
    goto_block(cfg, success);
    start_bb(cfg, success);
    // By now the rank is known to match, so the object is an array and has a bounds field to read.
    // For nested element classes obj_reg is -1 and there is no object to ask.
    if (is_vector(klass) && obj_reg != -1)
        emit_vector_bounds_test(cfg, obj_reg, nullptr);
    (void)object_is_null;
}

VornInst *handle_isinst(VornCfg *cfg, VornClass *klass, VornInst *src, int context_used)
{
    if (context_used && is_complex_for_sharing(klass))
        return call_cache_wrapper(cfg, false, src, klass, context_used);
    VornInst *klass_inst = context_used ? fetch_class(cfg, klass, context_used) : nullptr;
    int32_t result = vorn_alloc_ireg_ref(cfg);
    VornBasicBlock *is_null = new_bb(cfg), *false_bb = new_bb(cfg), *end = new_bb(cfg);
    // The result starts out as the source reference. Success therefore needs no further code, and
    // only the false block replaces the value with null.
    VornInst *moved = vorn_jit_import_emit(cfg, OP_MOVE, result, src->dreg, -1, 0);
    moved->type = EVAL_STACK_OBJECT;
    moved->klass = klass;
    vorn_jit_import_emit(cfg, OP_COMPARE_IMM, -1, src->dreg, -1, 0);
    branch_to(cfg, OP_INT_BEQ, is_null);
    int32_t vtable = vtable_of(cfg, src->dreg)->dreg;
    // The order of the cases matters. Interfaces and arrays come before the sealed test because
    // their checks are not a single class compare, and Nullable comes before it because its target
    // class is replaced.
    if (m_class_is_interface(klass)) {
        isinst_interface(cfg, src, vtable, klass, result, false_bb, is_null, end);
    } else if (klass->rank) {
        isinst_array(cfg, src, vtable, klass, result, false_bb, is_null, end);
    } else if (vorn_class_is_nullable(klass)) {
        VornInst *oklass = class_of_vtable(cfg, vtable);
        // Boxing a Nullable<T> produces a boxed T, so the object is tested against the cast class
        // and not against Nullable<T> itself.
        mini_emit_isninst_cast_inst(cfg, oklass->dreg, klass->cast_class, nullptr, false_bb, is_null);
        goto_block(cfg, false_bb);
    } else if (is_sealed(klass)) {
        VornInst *oklass = class_of_vtable(cfg, vtable);
        // A sealed class has no subclasses, so one compare settles it. is_null is again the
        // success exit, shared with the null source.
        mini_emit_class_check_branch(cfg, oklass->dreg, klass, OP_LONG_BNE_UN, false_bb);
        goto_block(cfg, is_null);
    } else {
        VornInst *oklass = class_of_vtable(cfg, vtable);
        // In shared code klass_inst is the class fetched at run time. Here klass itself supplies
        // only the depth at which to look.
        mini_emit_isninst_cast_inst(cfg, oklass->dreg, klass, klass_inst, false_bb, is_null);
        goto_block(cfg, false_bb);
    }
    // isinst_interface and isinst_array return nothing and stop early when a wrapper call fails,
    // so the failure has to be picked up from the unit.
    if (cfg->exception_type != VORN_EXCEPTION_NONE)
        return nullptr;
    start_bb(cfg, false_bb);
    // Writes the register that moved wrote above. Returning moved therefore gives the right dreg
    // for every path into end.
    VornInst *null = vorn_jit_import_emit(cfg, OP_I8CONST, result, -1, -1, 0);
    null->inst_c0 = 0;
    null->type = EVAL_STACK_OBJECT;
    // Jumps over is_null, which is empty and runs on into end with the source reference still in
    // the result register.
    goto_block(cfg, end);
    start_bb(cfg, is_null);
    start_bb(cfg, end);
    return moved;
}

bool mini_class_has_reference_variant_generic_argument(VornCfg *, VornClass *klass, int context_used)
{
    VornGenericClass *gclass = vorn_class_try_get_generic_class(klass);
    // An instance takes the type parameters from its generic definition, while a class that is not
    // an instance is asked directly.
    VornGenericContainer *container =
        vorn_class_try_get_generic_container(gclass ? gclass->container_class : klass);
    // A class without type parameters has no variance. An open definition counts only in shared
    // code, where its arguments are not known yet.
    if (!container || (!gclass && !context_used))
        return false;
    VornGenericInst *inst = gclass ? gclass->context.class_inst : nullptr;
    for (int i = 0; i < container->type_argc; ++i) {
        if (!(container->type_params[i].flags & GPARAM_VARIANCE))
            continue;
        // Without arguments to look at, one variant parameter is enough, since it may turn out to
        // be a reference type at run time.
        if (!inst)
            return true;
        // Variance applies to reference arguments only: IEnumerable<string> needs the wrapper,
        // while IEnumerable<int> can be tested inline.
        if (i < static_cast<int>(inst->type_argc) && vorn_type_is_reference(inst->type_argv[i]))
            return true;
    }
    return false;
}

void vorn_decompose_typechecks(VornCfg *cfg)
{
    bool replaced = false;
    for (VornBasicBlock *bb = cfg->entry_bb; bb; bb = bb->next_bb) {
        for (VornInst *ins = bb->code; ins;) {
            if (ins->opcode != OP_ISINST && ins->opcode != OP_CASTCLASS) {
                ins = ins->next;
                continue;
            }
            bool same_block = false;
            VornInst *resume = nullptr;
            // Stops the whole pass. Checks not reached yet remain in the code, and the failure is
            // left in the unit for the caller.
            if (!decompose_one(cfg, bb, ins, &same_block, &resume))
                return;
            replaced = true;
            // The rest of this block now lives in a later block, which the outer loop reaches
            // through next_bb. Going on from ins here would follow an instruction that was
            // replaced.
            if (!same_block)
                break;
            // The search continues with the code after the splice, or from the start of the block
            // when nothing precedes it.
            ins = resume ? resume->next : bb->code;
        }
    }
    // Prints the code only when something changed and the unit's verbosity is above 2.
    if (replaced && cfg->verbose > 2)
        vorn_print_code(cfg, "AFTER DECOMPOSE TYPE_CHECKS");
}
