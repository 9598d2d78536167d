// Inlining in the transform: the check whether a direct call (or a constructor at a newobj) may
// be inlined, and the inline itself, a recursive import of the callee's body into the caller's
// compile context with the arguments taken from the caller's stack entries.
// An attempt that fails for any reason is undone completely: the caller's instructions, blocks,
// stack, variables, data items and tier-up slots are as before it, and no error escapes.
#include <cstring>

#include "eglib/glib.h"
#include "eglib/glist.h"
#include "eglib/gslist.h"
#include "interp/core/interp-options.h"
#include "interp/core/interp-types.h"
#include "interp/transform/transform.h"
#include "marshal/wrappers/wrapper-types.h"
#include "metadata/attrs/custom-attrs.h"
#include "metadata/class/class-internals.h"
#include "metadata/class/class-lookup.h"
#include "metadata/class/class-members-query.h"
#include "metadata/class/class-methods-slots.h"
#include "metadata/class/class-services.h"
#include "metadata/class/method-sig-body.h"
#include "metadata/il/method-header.h"
#include "metadata/il/method-header-summary.h"
#include "metadata/image/metadata-flags.h"
#include "metadata/image/metadata-update.h"
#include "metadata/types/inflate.h"
#include "metadata/types/method-signature.h"
#include "utils/diagnostics/vorn-error.h"
#include "vm/types/vtable.h"

namespace {

// The depth test is a strict greater-than, so a call found at depth 10 may still be inlined and
// one at depth 11 may not: counting from depth 0, up to 11 bodies can nest. The size limit is
// inclusive in the same way: 29 bytes of IL pass, while 30 need the aggressive-inlining flag or
// the intrinsic attribute.
constexpr int INLINE_MAX_DEPTH = 10;
constexpr uint32_t INLINE_MAX_IL_SIZE = 29;

// The attribute class, looked up once in the core library; null when the library lacks it.
VornClass *intrinsic_attribute_class()
{
    static VornClass *klass;
    static bool looked_up;
    // A separate flag marks the lookup as done because null is a valid result and could not tell
    // "absent" from "not tried". The release store of the flag pairs with this acquire load, so a
    // thread that sees the flag set also sees the class. Threads that race here may repeat the
    // lookup.
    if (!__atomic_load_n(&looked_up, __ATOMIC_ACQUIRE)) {
        VornClass *found =
            vorn_class_try_load_from_name(vorn_defaults.corlib, "System.Runtime.CompilerServices", "IntrinsicAttribute");
        __atomic_store_n(&klass, found, __ATOMIC_RELAXED);
        __atomic_store_n(&looked_up, true, __ATOMIC_RELEASE);
    }
    return __atomic_load_n(&klass, __ATOMIC_RELAXED);
}

bool has_intrinsic_attribute(VornMethod *method)
{
    return vorn_method_has_custom_attr(method, intrinsic_attribute_class());
}

// The class needs its static constructor and its vtable is not initialised yet (or cannot be made).
bool class_waits_for_cctor(VornMethod *method)
{
    if (!vorn_class_needs_cctor_run(method->klass, nullptr))
        return false;
    // An existing vtable is tried first and one is created only when there is none. The creation
    // error is dropped here, so a class whose vtable cannot be built merely turns the inline down,
    // and the null counts as waiting.
    VornVtable *vtable = vorn_class_try_get_vtable(method->klass);
    if (!vtable) {
        VornError error;
        error_init(&error);
        vtable = vorn_class_vtable_checked(method->klass, &error);
        vorn_error_cleanup(&error);
    }
    return !vtable || !vtable->initialized;
}

bool metadata_updates_forbid(InterpTransformState *td, VornMethod *method)
{
    // The global setting is asked for once: -1 means not asked yet, then 0 or 1 is kept for the
    // process. The per-method question goes by td->method, not by import_method, which changes
    // while a body is being inlined.
    static int enabled = -1;
    if (enabled < 0)
        enabled = vorn_metadata_update_enabled(nullptr) ? 1 : 0;
    return enabled && vorn_metadata_update_no_inline(td->method, method);
}

// What an inline attempt changes in the compile context, kept to put back.
struct InlineSaved {
    const unsigned char *ip, *cur_il_ins, *il_start;
    int32_t il_size;
    int32_t *il_to_code;
    VornMethod *import_method;
    VornError *error;
    int32_t stack_height;
    InterpStackSlot *args;
    int32_t nargs;
    // The last instruction emitted anywhere, and the current block's own last one (null when
    // the block is still empty: then td->last_ins lies in an earlier block).
    InterpInstr *last_ins, *block_last_ins;
    InterpBlock *cur_block, *cur_block_next, *entry_block;
    InterpBlock **il_to_block;
    GSList *imethod_slots;
    int32_t max_stack_depth, locals_count, data_count, block_count, all_blocks_count;
    bool inlined_one_call, inline_aggressive, refused, fallthru_throw_emitted;
};

InlineSaved save_for_inline(InterpTransformState *td, int32_t nargs)
{
    InlineSaved s{};
    s.ip = td->ip;
    s.cur_il_ins = td->cur_il_ins;
    s.il_start = td->il_start;
    s.il_size = td->il_size;
    s.il_to_code = td->il_to_code;
    s.import_method = td->import_method;
    s.error = td->error;
    s.stack_height = static_cast<int32_t>(td->sp - td->stack);
    s.nargs = nargs;
    // The entries are copied, not just their height, because the body can pop the arguments and
    // push its own values over them. The extra element keeps the array non-empty for a callee
    // without arguments. restore_after_inline frees it.
    s.args = g_new0(InterpStackSlot, nargs + 1);
    memcpy(s.args, td->sp - nargs, sizeof(InterpStackSlot) * static_cast<size_t>(nargs));
    s.last_ins = td->last_ins;
    s.block_last_ins = td->cur_block->last_ins;
    s.cur_block = td->cur_block;
    s.cur_block_next = td->cur_block->next_bb;
    s.entry_block = td->entry_block;
    s.il_to_block = td->il_to_block;
    s.imethod_slots = td->imethod_slots;
    s.max_stack_depth = td->max_stack_depth;
    s.locals_count = td->locals_count;
    s.data_count = td->data_count;
    s.block_count = td->block_count;
    s.all_blocks_count = td->all_blocks.count;
    s.inlined_one_call = td->inlined_one_call;
    s.inline_aggressive = td->inline_aggressive;
    s.refused = td->refused;
    s.fallthru_throw_emitted = td->fallthru_throw_emitted;
    return s;
}

// Undoes everything a failed attempt added to the caller's context.
void undo_inline(InterpTransformState *td, const InlineSaved &s)
{
    td->max_stack_depth = s.max_stack_depth;
    td->locals_count = s.locals_count;
    interp_truncate_data_items(td, s.data_count);
    // New slots sit at the head of the list, so popping up to the saved head removes just what the
    // attempt added: with A saved and C, B, A now, C and B go. Clearing next first keeps the free
    // from running on into the rest of the list.
    while (td->imethod_slots != s.imethod_slots) {
        GSList *added = td->imethod_slots;
        td->imethod_slots = added->next;
        added->next = nullptr;
        vorneg_g_slist_free(added);
    }
    td->sp = td->stack + s.stack_height;
    // The height alone is not enough: the argument entries get their old contents back, so that
    // the caller can still emit an ordinary call with them.
    memcpy(td->sp - s.nargs, s.args, sizeof(InterpStackSlot) * static_cast<size_t>(s.nargs));
    // This has to read next_bb before it is reset below. A successor other than the saved one was
    // added by the attempt, and its link from the caller's block must go as well.
    InterpBlock *body_entry = s.cur_block->next_bb;
    if (body_entry && body_entry != s.cur_block_next)
        interp_unlink_bblocks(s.cur_block, body_entry);
    s.cur_block->next_bb = s.cur_block_next;
    // Blocks are marked dead while the count still covers them, since something may still point to
    // them after they leave the array. With 5 blocks before and 8 now, items 5, 6 and 7 are marked
    // and the count returns to 5.
    for (int32_t i = s.all_blocks_count; i < td->all_blocks.count; ++i)
        td->all_blocks.items[i]->dead = 1;
    td->all_blocks.count = s.all_blocks_count;
    td->block_count = s.block_count;
    td->cur_block = s.cur_block;
    td->last_ins = s.last_ins;
    s.cur_block->last_ins = s.block_last_ins;
    // Cuts off what was emitted into the caller's own block. If the block was empty there is no
    // instruction to cut after, so its first pointer is cleared instead.
    if (s.block_last_ins)
        s.block_last_ins->next = nullptr;
    else
        s.cur_block->first_ins = nullptr;
    td->invalid_il = 0;
    td->refused = s.refused;
    td->fallthru_throw_emitted = s.fallthru_throw_emitted;
}

// Runs after success and failure alike, and puts back what describes the method being imported
// rather than the code produced. It must come after undo_inline, which still reads the saved
// arguments freed here, and must run once per save.
void restore_after_inline(InterpTransformState *td, const InlineSaved &s)
{
    td->ip = s.ip;
    td->cur_il_ins = s.cur_il_ins;
    td->il_start = s.il_start;
    td->import_method = s.import_method;
    td->error = s.error;
    td->il_size = s.il_size;
    td->il_to_block = s.il_to_block;
    td->entry_block = s.entry_block;
    td->inlined_one_call = s.inlined_one_call;
    td->inline_aggressive = s.inline_aggressive;
    td->il_to_code = s.il_to_code;
    vorneg_g_free(s.args);
}

// Every block of the inlined body reports the call's IL offset.
void mark_body_blocks(InterpBlock *body_entry, int32_t call_offset)
{
    for (InterpBlock *bb = body_entry; bb; bb = bb->next_bb)
        bb->il_offset = call_offset;
}

void print_inline_event(InterpTransformState *td, const char *what, VornMethod *method)
{
    if (td->verbose)
        vorneg_g_print("Inline %s method %s.%s\n", what, method->klass->name, method->name);
}

// An inflated method brings its own type arguments. A generic definition uses its container's
// context, where the parameters stand for themselves, and a method that is neither gets null.
VornGenericContext *body_generic_context(VornMethod *method)
{
    if (method->is_inflated)
        return vorn_method_get_context(method);
    VornGenericContainer *container = vorn_method_get_generic_container(method);
    return container ? &container->context : nullptr;
}

} // namespace

bool interp_method_check_inlining(InterpTransformState *td, VornMethod *method, VornMethodSignature *csignature)
{
    if (td->no_inlining || (method->flags & METHOD_ATTRIBUTE_REQSECOBJ))
        return false;
    if (csignature->call_convention == VORN_CALL_VARARG)
        return false;
    // The summary supplies the clause flag and the code size used below; if it cannot be obtained,
    // the call is not inlined.
    VornMethodHeaderSummary summary{};
    if (!vorn_method_get_header_summary(method, &summary))
        return false;
    if ((method->iflags & (METHOD_IMPL_ATTRIBUTE_NOINLINING | METHOD_IMPL_ATTRIBUTE_SYNCHRONIZED)) ||
        summary.has_clauses)
        return false;
    if (td->inline_depth > INLINE_MAX_DEPTH)
        return false;
    if (summary.code_size > INLINE_MAX_IL_SIZE && !(method->iflags & METHOD_IMPL_ATTRIBUTE_AGGRESSIVE_INLINING) &&
        !has_intrinsic_attribute(method))
        return false;
    // The order matters for side effects: the class test comes first and may create the vtable
    // even when the wrapper or coverage test then refuses.
    if (class_waits_for_cctor(method) || method->wrapper_type != VORN_WRAPPER_NONE || td->coverage_on)
        return false;
    if (metadata_updates_forbid(td, method))
        return false;
    return !vorneg_g_list_find(td->no_inline_methods, method);
}

bool interp_inline_method(InterpTransformState *td, VornMethod *target_method, VornMethodHeader *header,
                          VornError *error)
{
    if (!header || !header->code_size)
        return false;
    VornMethodSignature *sig = vorn_method_signature(target_method);
    // An instance method has one more stack entry than its parameters: two parameters and a
    // receiver need 3. A shorter stack is refused here, before the save copies that many entries
    // from below the top.
    int32_t nargs = sig ? sig->param_count + (sig->hasthis ? 1 : 0) : 0;
    if (!sig || td->sp - td->stack < nargs)
        return false;
    // From here on there is no early return: the context is switched to the callee, and both
    // outcomes must reach restore_after_inline.
    InlineSaved saved = save_for_inline(td, nargs);
    td->inlined_one_call = 0;
    td->import_method = target_method;
    // One entry per IL byte plus one for the offset just past the end, zeroed: a 29-byte body gets
    // 30 entries. The caller's own table is only set aside and comes back in restore_after_inline.
    td->il_to_code = static_cast<int32_t *>(interp_arena_alloc0(td, sizeof(int32_t) * (header->code_size + 1u)));
    td->il_size = static_cast<int32_t>(header->code_size);
    td->inline_aggressive = (target_method->iflags & METHOD_IMPL_ATTRIBUTE_AGGRESSIVE_INLINING) ||
                            has_intrinsic_attribute(target_method);
    print_inline_event(td, "start", target_method);
    td->inline_depth++;
    bool ok = generate_code(td, target_method, header, body_generic_context(target_method), error);
    td->inline_depth--;
    if (ok) {
        print_inline_event(td, "end", target_method);
        vorn_interp_stats.inlined_methods++;
        mark_body_blocks(saved.cur_block->next_bb, td->cur_il_offset);
    } else {
        // The callee's error is cleared, so the caller sees just a false result and can go on to
        // emit the call.
        vorn_interp_error_cleanup(error);
        print_inline_event(td, "aborted", target_method);
        undo_inline(td, saved);
        vorn_interp_stats.inline_failures++;
    }
    restore_after_inline(td, saved);
    return ok;
}

namespace {

// The caller's block and stack as they were before a constructor inline emitted anything.
struct NewobjMark {
    InterpInstr *last_ins;
    int32_t stack_height;
};

// Returns false so that a failing path can undo and report in one statement. It relies on
// cur_block being the block in which the mark was taken; undo_inline has put that back if a body
// import was tried.
bool undo_newobj(InterpTransformState *td, const NewobjMark &mark)
{
    td->sp = td->stack + mark.stack_height;
    td->last_ins = mark.last_ins;
    td->cur_block->last_ins = mark.last_ins;
    if (mark.last_ins)
        mark.last_ins->next = nullptr;
    else
        td->cur_block->first_ins = nullptr;
    return false;
}

// Inlines the constructor's body; the header's failure only cancels the attempt.
bool inline_constructor_body(InterpTransformState *td, VornMethod *method)
{
    VornError error;
    error_init(&error);
    VornMethodHeader *header = vorn_method_get_header_checked(method, &error);
    if (!header) {
        vorn_error_cleanup(&error);
        return false;
    }
    bool ok = interp_inline_method(td, method, header, &error);
    vorn_error_cleanup(&error);
    // The header is kept on both outcomes, since it goes to the list in the compile context and is
    // not released here.
    interp_keep_inlined_header(td, header);
    return ok;
}

} // namespace

bool interp_inline_newobj(InterpTransformState *td, VornMethod *method, VornMethodSignature *csignature, int ret_mt,
                          InterpStackSlot *sp_params, bool is_protected)
{
    VornClass *klass = method->klass;
    if (!(vorn_interp_opt & INTERP_OPT_INLINE) || !interp_method_check_inlining(td, method, csignature) ||
        klass->has_finalize || klass->has_weak_fields)
        return false;
    bool valuetype = m_class_is_valuetype(klass);
    int32_t size = 0;
    VornType *value_type = nullptr;
    if (valuetype) {
        value_type = get_type_from_stack(stack_type[ret_mt], klass);
        int align = 0;
        vorn_interp_type_size(value_type, ret_mt, &align);
        // Refused before anything is emitted, so a plain false is enough. After the mark below,
        // failures have to go through undo_newobj.
        if (align > MINT_STACK_SLOT_SIZE)
            return false;
        size = ret_mt == MINT_TYPE_VT ? vorn_class_value_size(klass, nullptr) : MINT_STACK_SLOT_SIZE;
    }
    NewobjMark mark{td->cur_block->last_ins, static_cast<int32_t>(td->sp - td->stack)};
    int value_var = -1;
    if (valuetype) {
        value_var = create_interp_local(td, value_type);
        // The constructor works on the value through its address, so the variable is counted as
        // accessed indirectly. The entry pushed next holds that address and serves as the
        // receiver.
        td->locals[value_var].indirects++;
        interp_add_ins(td, MINT_DEF)->dreg = value_var;
        push_simple_type(td, STACK_TYPE_I8);
    } else {
        push_type(td, STACK_TYPE_O, klass);
    }
    int this_var = td->sp[-1].local;
    int count = csignature->param_count;
    // Builds the layout the constructor's body expects: the receiver, then the parameters in
    // order. Room is made before the copy, as the entries go above the current top.
    ensure_stack(td, count);
    memcpy(td->sp, sp_params, sizeof(InterpStackSlot) * static_cast<size_t>(count));
    td->sp += count;
    InterpInstr *alloc;
    if (valuetype) {
        alloc = interp_add_ins(td, MINT_NEWOBJ_VT_INLINED);
        alloc->sregs[0] = value_var;
        // Rounds the size up to whole stack slots: if a slot is 8 bytes, a 12-byte value gives (12
        // + 7) & ~7 = 16.
        alloc->data[0] = static_cast<uint16_t>((size + MINT_STACK_SLOT_SIZE - 1) & ~(MINT_STACK_SLOT_SIZE - 1));
    } else {
        VornError error;
        error_init(&error);
        VornVtable *vtable = vorn_class_vtable_checked(klass, &error);
        vorn_error_cleanup(&error);
        // The receiver and parameters are already on the stack, so this failure needs the undo.
        // The error itself is dropped and the caller is left to handle the newobj another way.
        if (!vtable)
            return undo_newobj(td, mark);
        alloc = interp_add_ins(td, MINT_NEWOBJ_INLINED);
        alloc->data[0] = get_data_item_index(td, vtable);
    }
    alloc->dreg = this_var;
    if (is_protected)
        alloc->flags |= INTERP_INST_FLAG_PROTECTED_ALLOC;
    // A failed body import has already restored the state as it was after the allocation;
    // undo_newobj then takes away the allocation and the entries pushed for it.
    if (!inline_constructor_body(td, method))
        return undo_newobj(td, mark);
    if (valuetype) {
        // The result differs by kind: for a value type it is the variable's contents, not the
        // address in this_var, while a reference type's result is the receiver itself. The dummy
        // use names the variable once more after the body, which reached it by address.
        interp_add_ins(td, MINT_DUMMY_USE)->sregs[0] = value_var;
        push_var(td, value_var);
    } else {
        push_var(td, this_var);
    }
    return true;
}

void interp_keep_inlined_header(InterpTransformState *td, VornMethodHeader *header)
{
    td->inlined_headers = vorneg_g_slist_prepend(td->inlined_headers, header);
}
