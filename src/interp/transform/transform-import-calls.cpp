// Import of the IL opcodes that leave or enter methods: the call opcodes (around the call
// transformation), ret, jmp, newobj in its forms (multi-dimensional arrays, strings, spans,
// objects and values, in optimized and unoptimized layout), method pointers, and the runtime's
// internal 0xF0 opcodes, which only wrappers the runtime builds contain.
#include <cstring>

#include "eglib/glib.h"
#include "engine/compile/jit-compile-on-demand.h"
#include "engine/generic-sharing/sharing-types.h"
#include "icall/registry/jit-icall-reg.h"
#include "interp/core/interp-options.h"
#include "interp/transform/transform.h"
#include "interp/transform/transform-simd.h"
#include "metadata/hooks/runtime-callbacks.h"
#include "marshal/ilgen/callconv-attrs.h"
#include "marshal/wrappers/function-pointers.h"
#include "marshal/wrappers/native-func-wrappers.h"
#include "marshal/ilgen/native-layout.h"
#include "marshal/wrappers/object-wrappers.h"
#include "marshal/wrappers/wrapper-types.h"
#include "metadata/relations/access-checks.h"
#include "metadata/class/class-init.h"
#include "metadata/class/class-internals.h"
#include "metadata/class/class-members-query.h"
#include "metadata/class/class-services.h"
#include "metadata/image/image.h"
#include "metadata/types/inflate.h"
#include "metadata/class/loader.h"
#include "metadata/image/metadata-flags.h"
#include "metadata/types/metadata-types.h"
#include "metadata/types/method-desc.h"
#include "metadata/il/method-header.h"
#include "metadata/class/method-sig-body.h"
#include "metadata/types/method-signature.h"
#include "metadata/il/opcodes.h"
#include "metadata/types/type-names.h"
#include "utils/data/vorn-bitset.h"
#include "vm/threads/threads.h"
#include "vm/types/vtable.h"

namespace {

// The two bits are tested together with a plain bitwise and in do_ret, so either one alone is
// enough to select the profiler form of the return.
constexpr int32_t PROFILER_CALL_LEAVE = 0x8 | 0x10;

// Rounds up with a mask, so align must be a power of two: align_up(20, 16) is 35 with the low four
// bits cleared, 32, and a value already aligned stays as it is.
int align_up(int value, int align) { return (value + align - 1) & ~(align - 1); }

// While a callee's body is being inlined, its tokens, signature and wrapper data belong to that
// callee and not to the method under translation. Handlers therefore go through this instead of
// reading td->method.
VornMethod *importing(InterpTransformState *td) { return td->import_method ? td->import_method : td->method; }

// Callers read the operand while ip still stands on the opcode and advance ip only afterwards.
uint32_t token_operand(InterpTransformState *td) { return static_cast<uint32_t>(interp_read32(interp_il_operand(td))); }

// The alignment is dropped and the size is not rounded; callers that need whole stack slots round
// it themselves.
int value_size(VornClass *klass)
{
    uint32_t align = 0;
    return vorn_class_value_size(klass, &align);
}

// Only sets a flag and does not unwind, so a caller must return right after it. Unlike
// interp_mark_invalid, it does not declare the IL itself bad.
void refuse(InterpTransformState *td) { td->refused = true; }

// Appends an instruction with at most one source; -1 stands for no register. Opcodes with a second
// source get sregs[1] set by the caller afterwards.
InterpInstr *emit(InterpTransformState *td, int opcode, int dreg, int s1 = -1)
{
    InterpInstr *ins = interp_add_ins(td, opcode);
    ins->dreg = dreg;
    ins->sregs[0] = s1;
    return ins;
}

// The end (offset plus size) of the entry on top, 0 for an empty stack.
int32_t stack_end(InterpTransformState *td) { return td->sp > td->stack ? td->sp[-1].offset + td->sp[-1].size : 0; }

// --- calls ----------------------------------------------------------------------------------------

void call_seq_point(InterpTransformState *td, int32_t after_offset)
{
    // A second call point marks the one before it as having a nested call, which is why the latest
    // point is remembered in last_call_seq_point.
    if (td->last_call_seq_point && !(importing(td)->flags & 0x1))
        td->last_call_seq_point->flags |= INTERP_INST_FLAG_SP_NESTED_CALL;
    InterpInstr *seq = interp_add_ins(td, MINT_SDB_SEQ_POINT);
    // The point carries the IL offset after the call, not the call's own, so it stands for the
    // place where execution resumes.
    seq->il_offset = after_offset;
    seq->flags = INTERP_INST_FLAG_SP_NONEMPTY_STACK;
    td->last_call_seq_point = seq;
}

// Translates call, callvirt and calli. Unlike the other handlers here it does not advance ip
// itself; that is left to interp_transform_call.
void do_call(InterpTransformState *td, bool *falls_through)
{
    td->cur_block->contains_call_instruction = 1;
    // Worked out before the call is transformed, while ip is still on the opcode: one opcode byte
    // plus a four-byte token, so a call at offset 10 gives 15. The offset may equal il_size, hence
    // the bound before the bitset is read.
    int32_t after = static_cast<int32_t>(td->ip - td->il_start) + 5;
    bool after_is_location = td->symbolic_seq_points && after < td->il_size &&
                             vorn_bitset_test(td->symbolic_seq_points, static_cast<uint32_t>(after));
    // The prefixes apply to this one call. Clearing them before the transformation keeps them from
    // leaking into the next instruction, on the failure path too.
    InterpPrefixes p = td->prefixes;
    td->prefixes = {};
    if (!interp_transform_call(td, importing(td), nullptr, td->generic_context, p.constrained_class, p.readonly_mark,
                               td->error, true, p.save_last_error, p.tail_mark)) {
        // A false result has three causes: an error was set, the IL was marked invalid, or
        // neither. Only the last needs the refusal recorded here, since the other two already left
        // their mark.
        if (is_ok(td->error) && !td->invalid_il)
            refuse(td);
        return;
    }
    // No extra point is added when the offset after the call is already one of the method's
    // sequence point locations, nor inside an inlined body.
    if (td->symbolic_seq_points && !after_is_location && !td->seq_points_without_debug_info && !td->import_method)
        call_seq_point(td, after);
    // A tail call leaves the method for good, so the code after it is not reached from here.
    if (td->last_ins && (td->last_ins->opcode == MINT_TAILCALL || td->last_ins->opcode == MINT_TAILCALL_VIRT))
        *falls_through = false;
}

// --- ret and jmp ----------------------------------------------------------------------------------

// The body's own stack holds exactly its return value, as at a top-level ret: a leftover or a
// missing entry would shift the caller's stack under the value it takes.
void ret_from_inlined(InterpTransformState *td, bool has_value)
{
    // body_stack_base counts the entries that lie below the inlined body. With a base of 3 and a
    // return value the depth must be exactly 4, and for a void body exactly 3.
    if (td->sp - td->stack - td->body_stack_base != (has_value ? 1 : 0))
        return interp_mark_invalid(td);
    InterpBlock *exit = td->inline_exit_block;
    td->ip += 1;
    // The order matters. The stack is fitted to the exit block before the branch, so that whatever
    // this emits runs before the jump. The exit block's state is taken while the return value is
    // still on the stack, and only then is the value popped here.
    fixup_newbb_stack_locals(td, exit);
    InterpInstr *br = interp_add_ins(td, MINT_BR);
    br->info.target_bb = exit;
    init_bb_stack_state(td, exit);
    interp_link_bblocks(td, td->cur_block, exit);
    if (has_value)
        td->sp--;
}

// Integers narrower than 32 bits have their own opcodes by width and sign; the remaining scalars
// and references share MINT_RET. Value types do not come here, because do_ret handles them with a
// size operand.
int ret_opcode(int mt)
{
    switch (mt) {
    case MINT_TYPE_I1: return MINT_RET_I1;
    case MINT_TYPE_U1: return MINT_RET_U1;
    case MINT_TYPE_I2: return MINT_RET_I2;
    case MINT_TYPE_U2: return MINT_RET_U2;
    case MINT_TYPE_VOID: return MINT_RET_VOID;
    default: return MINT_RET;
    }
}

// Converts the return value to the declared type first, then splits: an inlined body branches to
// its exit block, while a top-level body emits a real return instruction.
void do_ret(InterpTransformState *td)
{
    VornMethodSignature *sig = vorn_method_signature(importing(td));
    VornType *ret = mini_type_get_underlying_type(sig->ret);
    int mt = interp_mint_type(td, ret);
    bool has_value = mt != MINT_TYPE_VOID;
    if (has_value) {
        if (!check_stack(td, 1))
            return;
        // Done ahead of the inlining split, so the caller of an inlined body also receives a value
        // of the declared return type.
        emit_convert(td, td->sp - 1, ret);
    }
    if (td->import_method)
        return ret_from_inlined(td, has_value);
    if (td->sp - td->stack != (has_value ? 1 : 0))
        return interp_mark_invalid(td);
    // The variable has to be read before sp is reset to the empty stack.
    int value = has_value ? td->sp[-1].local : -1;
    td->sp = td->stack;
    // Placed ahead of the return instruction, so the exit point is reached while the frame still
    // exists.
    if (td->symbolic_seq_points) {
        InterpInstr *seq = interp_add_ins(td, MINT_SDB_SEQ_POINT);
        seq->flags |= INTERP_INST_FLAG_SP_METHOD_EXIT;
    }
    int size = mt == MINT_TYPE_VT ? value_size(vorn_class_from_vorn_type_internal(ret)) : 0;
    // The profiler form replaces the plain return for every return type. It stores the size as 32
    // bits, 0 for anything but a value type, so it needs no size check, whereas MINT_RET_VT has
    // only a 16-bit field and is checked first.
    if (td->rtm->prof_flags & PROFILER_CALL_LEAVE) {
        InterpInstr *ins = emit(td, has_value ? MINT_PROF_EXIT : MINT_PROF_EXIT_VOID, -1, value);
        ins->data[0] = 2;
        if (has_value)
            vorn_interp_write32(ins->data + 1, size);
    } else if (mt == MINT_TYPE_VT) {
        if (!interp_size_fits(td, size))
            return;
        emit(td, MINT_RET_VT, -1, value)->data[0] = static_cast<uint16_t>(size);
    } else {
        emit(td, ret_opcode(mt), -1, value);
    }
    td->ip += 1;
}

void do_jmp(InterpTransformState *td)
{
    // A jmp replaces the running frame. In an inlined body that frame would be the caller's, so
    // inlining is given up.
    if (td->import_method)
        return refuse(td);
    if (td->sp != td->stack)
        g_warning("CEE_JMP: stack must be empty");
    VornMethod *method = importing(td);
    VornMethod *target = vorn_get_method_checked(method->klass->image, token_operand(td), nullptr, td->generic_context,
                                                 td->error);
    if (!target)
        return;
    interp_add_ins(td, MINT_JMP)->data[0] = get_data_item_index_imethod(td, vorn_interp_get_imethod(target));
    td->ip += 5;
}

// --- newobj ---------------------------------------------------------------------------------------

struct NewObj {
    VornMethod *ctor;
    VornMethodSignature *sig;
    VornClass *klass;
    // Looked up during translation, so a class whose vtable cannot be built fails here, and
    // MINT_NEWOBJ can carry the vtable in its data.
    VornVtable *vtable;
    // The interpreter type of the constructed class, not of the constructor's void return.
    // MINT_TYPE_VT means the result itself lives on the stack.
    int ret_mt;
    // Whether the newobj lies in a protected region; it is passed on as
    // INTERP_INST_FLAG_PROTECTED_ALLOC.
    bool is_protected;
};

// Matches only the constructor taking a pointer and an int, for element types without references.
// Span<byte>(void*, int) qualifies; the one-argument array constructor and Span<string> do not and
// go through the ordinary constructor path.
bool is_core_span_ctor(NewObj *n)
{
    VornClass *klass = n->klass;
    if (klass->image != vorn_defaults.corlib || strcmp(klass->name_space, "System") != 0 ||
        (strcmp(klass->name, "Span`1") != 0 && strcmp(klass->name, "ReadOnlySpan`1") != 0))
        return false;
    VornGenericClass *gclass = vorn_class_try_get_generic_class(klass);
    if (!gclass || !gclass->context.class_inst || gclass->context.class_inst->type_argc != 1)
        return false;
    VornMethodSignature *sig = n->sig;
    return sig->param_count == 2 && sig->params[0]->type == VORN_TYPE_PTR && sig->params[1]->type == VORN_TYPE_I4 &&
           !type_has_references(gclass->context.class_inst->type_argv[0]);
}

void newobj_array(InterpTransformState *td, NewObj *n)
{
    int count = n->sig->param_count;
    if (!check_stack(td, count))
        return;
    // The arguments are array dimensions, so they are narrowed as indices instead of being
    // converted to the declared parameter types.
    for (int i = 0; i < count; ++i)
        interp_narrow_index(td, td->sp - count + i);
    td->sp -= count;
    // The popped slots are still intact above sp, so the list has to be collected before the
    // result is pushed over the first of them.
    int32_t *args = interp_arg_list(td, td->sp, count, 0);
    // Taken after the arguments are popped and before the result is pushed, so it is the offset
    // where the argument area begins. Only unoptimized code uses it; optimized code names its
    // arguments through arg_vars.
    int32_t offset = stack_end(td);
    push_type(td, STACK_TYPE_O, n->klass);
    InterpInstr *ins = emit(td, MINT_NEWOBJ_ARRAY, td->sp[-1].local, CALL_ARGS_SREG);
    ins->data[0] = get_data_item_index(td, n->klass);
    ins->data[1] = static_cast<uint16_t>(count);
    init_last_ins_call(td);
    ins->info.call_site->arg_vars = args;
    ins->info.call_site->args_offset = td->optimized ? 0 : offset;
}

void newobj_string(InterpTransformState *td, NewObj *n)
{
    int count = n->sig->param_count;
    if (!check_stack(td, count))
        return;
    td->cur_block->contains_call_instruction = 1;
    for (int i = 0; i < count; ++i)
        emit_convert(td, td->sp - count + i, n->sig->params[i]);
    uint16_t ctor = get_data_item_index_imethod(td, vorn_interp_get_imethod(n->ctor));
    // Unoptimized code passes its arguments by position, so the instruction needs just their total
    // byte size, which must be measured before sp drops.
    if (!td->optimized) {
        int size = get_stack_size(td, td->sp - count, count);
        td->sp -= count;
        push_type(td, STACK_TYPE_O, vorn_defaults.string_class);
        InterpInstr *ins = emit(td, MINT_NEWOBJ_STRING_UNOPT, td->sp[-1].local);
        ins->data[0] = ctor;
        ins->data[1] = static_cast<uint16_t>(size);
        return;
    }
    td->sp -= count;
    // The trailing 1 leaves a free entry at the front of the list. It is filled with a fresh
    // string variable in the position of `this`, and the explicit arguments follow it.
    int32_t *args = interp_arg_list(td, td->sp, count, 1);
    args[0] = create_interp_local(td, m_class_get_byval_arg(vorn_defaults.string_class));
    push_type(td, STACK_TYPE_O, vorn_defaults.string_class);
    InterpInstr *ins = emit(td, MINT_NEWOBJ_STRING, td->sp[-1].local, CALL_ARGS_SREG);
    ins->data[0] = ctor;
    init_last_ins_call(td);
    ins->info.call_site->arg_vars = args;
}

void newobj_span(InterpTransformState *td, NewObj *n)
{
    if (!check_stack(td, 2))
        return;
    // The length was pushed last, so it comes off first. The span is then built by a single
    // instruction, without calling the constructor.
    int length = pop_var(td);
    int pointer = pop_var(td);
    push_type_vt(td, n->klass, value_size(n->klass));
    InterpInstr *ins = emit(td, MINT_INTRINS_SPAN_CTOR, td->sp[-1].local, pointer);
    ins->sregs[1] = length;
}

// Unoptimized layout passes round_vt, so that a value type fills whole slots: with 8-byte slots, a
// 12-byte struct takes 16. Optimized code keeps the exact size.
void push_newobj_result(InterpTransformState *td, NewObj *n, bool round_vt)
{
    if (n->ret_mt == MINT_TYPE_VT) {
        int size = value_size(n->klass);
        push_type_vt(td, n->klass, round_vt ? align_up(size, MINT_STACK_SLOT_SIZE) : size);
    } else {
        push_type(td, stack_type[n->ret_mt], n->klass);
    }
}

// Emits the allocation and constructor call but leaves the arguments to the caller, who fills
// arg_vars or args_offset in the returned instruction's call site. A null return means that the IL
// was marked invalid.
InterpInstr *emit_newobj_opcode(InterpTransformState *td, NewObj *n, int dreg)
{
    InterpInstr *ins;
    // Classes with a finalizer or weak fields take the slow opcode, which carries only the
    // constructor. A value type cannot be allocated that way, so the combination is rejected.
    if (n->klass->has_finalize || n->klass->has_weak_fields) {
        if (m_class_is_valuetype(n->klass)) {
            interp_mark_invalid(td);
            return nullptr;
        }
        ins = emit(td, MINT_NEWOBJ_SLOW, dreg, CALL_ARGS_SREG);
    } else if (m_class_is_valuetype(n->klass)) {
        ins = emit(td, MINT_NEWOBJ_VT, dreg, CALL_ARGS_SREG);
        ins->data[1] = static_cast<uint16_t>(align_up(value_size(n->klass), MINT_STACK_SLOT_SIZE));
    } else {
        ins = emit(td, MINT_NEWOBJ, dreg, CALL_ARGS_SREG);
        ins->data[1] = get_data_item_index(td, n->vtable);
    }
    ins->data[0] = get_data_item_index_imethod(td, vorn_interp_get_imethod(n->ctor));
    // This works on the last instruction added, so nothing may be emitted between the opcode and
    // this call. After it, info.call_site can be written.
    init_last_ins_call(td);
    if (n->is_protected)
        ins->flags |= INTERP_INST_FLAG_PROTECTED_ALLOC;
    return ins;
}

// Tries the cheapest form first: a SIMD intrinsic, then inlining the constructor, and last a real
// constructor call.
void newobj_optimized(InterpTransformState *td, NewObj *n)
{
    int count = n->sig->param_count;
    if ((vorn_interp_opt & INTERP_OPT_SIMD) && interp_emit_simd_intrinsics(td, n->ctor, n->sig, true))
        return;
    // The arguments are copied aside because anything pushed after the pop overwrites their slots.
    // The extra entry keeps the allocation non-empty for a constructor without parameters.
    InterpStackSlot *saved = static_cast<InterpStackSlot *>(interp_arena_alloc0(td, sizeof(InterpStackSlot) * (count + 1u)));
    td->sp -= count;
    memcpy(saved, td->sp, sizeof(InterpStackSlot) * count);
    if (interp_inline_newobj(td, n->ctor, n->sig, n->ret_mt, saved, n->is_protected))
        return;
    // When this newobj is itself in an inlined body and its constructor could not be inlined, the
    // outer inlining is dropped, unless aggressive inlining was asked for.
    if (td->import_method && !td->inline_aggressive)
        return refuse(td);
    td->cur_block->contains_call_instruction = 1;
    push_newobj_result(td, n, false);
    int result = td->sp[-1].local;
    // Rebuilds the stack as result, `this`, arguments. For two arguments that is [result, this,
    // a0, a1]: create_call_args takes the top three and the pop by three leaves just the result. A
    // value type's `this` is an address, hence the I8 entry.
    if (n->ret_mt == MINT_TYPE_VT)
        push_simple_type(td, STACK_TYPE_I8);
    else
        push_type(td, stack_type[n->ret_mt], n->klass);
    // The rebuilt stack is two entries deeper than the IL's own, by the result and `this`, so room
    // must be secured before the copy.
    ensure_stack(td, count);
    memcpy(td->sp, saved, sizeof(InterpStackSlot) * count);
    td->sp += count;
    InterpInstr *ins = emit_newobj_opcode(td, n, result);
    if (!ins)
        return;
    int32_t *args = create_call_args(td, count + 1);
    td->sp -= count + 1;
    ins->info.call_site->arg_vars = args;
}

// Stack entries have fixed offsets here, so the arguments must physically move up to make room for
// the result and for `this` below them.
void newobj_unoptimized(InterpTransformState *td, NewObj *n)
{
    int count = n->sig->param_count;
    int32_t arg_end = stack_end(td);
    InterpStackSlot *first = td->sp - count;
    // Read now, like arg_start and params_size, because the pushed result reuses the first
    // argument's stack entry.
    bool simd_first = count && (td->locals[first->local].flags & INTERP_LOCAL_FLAG_ALIGN16);
    int params_size = get_stack_size(td, first, count);
    int32_t arg_start = count ? first->offset : arg_end;
    td->sp -= count;
    if (n->ret_mt == MINT_TYPE_VT) {
        // A value-type result lies below the moved arguments, so its rounded size is added before
        // the frame limit is raised. The IL's declared stack depth does not account for this extra
        // space.
        arg_end += align_up(value_size(n->klass), MINT_STACK_SLOT_SIZE);
        if (arg_end + 24 >= td->max_stack_size)
            td->max_stack_size = align_up(arg_end + 32, MINT_STACK_ALIGNMENT);
    } else if (arg_end + 32 >= td->max_stack_size) {
        td->max_stack_size = align_up(arg_end + 40, MINT_STACK_ALIGNMENT);
    }
    push_newobj_result(td, n, true);
    int result = td->sp[-1].local;
    int32_t area = align_up(stack_end(td), MINT_STACK_ALIGNMENT);
    if (count) {
        // With 8-byte slots, 16-byte alignment and two 8-byte arguments at 0 and 8, an object
        // result ends at 8 and area is 16. The shift is 16 - 0 + 8 = 24, so `this` sits at 16 and
        // the arguments at 24 and 32. A leading SIMD argument is placed a full alignment unit
        // above area instead.
        int moved = area - arg_start + (simd_first ? MINT_STACK_ALIGNMENT : MINT_STACK_SLOT_SIZE);
        InterpInstr *mov = interp_add_ins(td, MINT_MOV_STACK_UNOPT);
        mov->data[0] = static_cast<uint16_t>(arg_start);
        mov->data[1] = static_cast<uint16_t>(moved);
        mov->data[2] = static_cast<uint16_t>(params_size);
        // A shift that is not a multiple of the alignment, such as 24, would leave later SIMD
        // arguments misaligned, so these are handled separately. With a leading SIMD argument both
        // ends are aligned and the shift already is a multiple.
        if (!simd_first && moved % MINT_STACK_ALIGNMENT)
            interp_realign_simd_params(td, first, count, moved);
    }
    td->cur_block->contains_call_instruction = 1;
    InterpInstr *ins = emit_newobj_opcode(td, n, result);
    if (ins)
        ins->info.call_site->args_offset = area;
}

// Fills in the NewObj and checks it before any code is emitted. On false, either td->error is set
// or the IL is marked invalid.
bool resolve_newobj(InterpTransformState *td, NewObj *n)
{
    VornMethod *method = importing(td);
    n->is_protected = is_ip_protected(td->header, td->cur_il_offset);
    n->ctor = interp_get_method(method, token_operand(td), method->klass->image, td->generic_context, td->error);
    if (!n->ctor)
        return false;
    n->sig = vorn_method_signature(n->ctor);
    n->klass = n->ctor->klass;
    if (!n->sig) {
        interp_mark_invalid(td);
        return false;
    }
    if (!vorn_class_init_checked(n->klass, td->error))
        return false;
    // Initialization can succeed on a class that still carries a recorded load failure, so that
    // failure is turned into an error separately.
    if (vorn_class_has_failure(n->klass)) {
        vorn_error_set_for_class_failure(td->error, n->klass);
        return false;
    }
    n->vtable = vorn_class_vtable_checked(n->klass, td->error);
    if (!n->vtable)
        return false;
    if (vorn_class_get_flags(n->klass) & TYPE_ATTRIBUTE_ABSTRACT) {
        char *name = vorn_type_get_full_name(n->klass);
        vorn_error_set_member_access(td->error, "Cannot create an abstract class: %s", name);
        vorneg_g_free(name);
        return false;
    }
    n->ret_mt = interp_mint_type(td, m_class_get_byval_arg(n->klass));
    // A constructor must be an instance method. The depth check here also lets do_newobj read and
    // convert the arguments without checking again.
    if (n->sig->hasthis == 0 || !check_stack(td, n->sig->param_count)) {
        interp_mark_invalid(td);
        return false;
    }
    return true;
}

// Picks the form by class. The special cases come before the general conversion loop because each
// treats its arguments in its own way.
void do_newobj(InterpTransformState *td)
{
    NewObj n{};
    if (!resolve_newobj(td, &n))
        return;
    int count = n.sig->param_count;
    // For a native int the argument is already the result, so nothing is allocated: a 32-bit value
    // is sign-extended to 64 bits in place, so -1 stays -1, and the entry remains on the stack.
    if (n.klass == vorn_defaults.int_class && count == 1) {
        if (td->sp[-1].type == STACK_TYPE_I4)
            interp_add_conv(td, td->sp - 1, nullptr, STACK_TYPE_I8, MINT_CONV_I8_I4);
    } else if (n.klass->parent == vorn_defaults.array_class) {
        newobj_array(td, &n);
    } else if (n.klass == vorn_defaults.string_class) {
        newobj_string(td, &n);
    } else if (is_core_span_ctor(&n)) {
        newobj_span(td, &n);
    } else {
        for (int i = 0; i < count; ++i)
            emit_convert(td, td->sp - count + i, n.sig->params[i]);
        if (td->optimized)
            newobj_optimized(td, &n);
        else
            newobj_unoptimized(td, &n);
    }
    td->ip += 5;
}

// --- method pointers ------------------------------------------------------------------------------

bool next_is_delegate_newobj(InterpTransformState *td)
{
    // Skips the ldftn itself, two opcode bytes and a four-byte token, so ip must not have moved
    // yet. The bound then covers the five bytes of a newobj.
    const unsigned char *next = td->ip + 6;
    if (next + 5 > td->il_end || *next != VORN_CEE_NEWOBJ)
        return false;
    // This is only a look ahead, so a token that fails to resolve goes into a local error and does
    // not fail the method being translated.
    VornError error;
    error_init(&error);
    VornMethod *method = importing(td);
    VornMethod *ctor = interp_get_method(method, static_cast<uint32_t>(interp_read32(next + 1)), method->klass->image,
                                         td->generic_context, &error);
    vorn_error_cleanup(&error);
    return ctor && strcmp(ctor->name, ".ctor") == 0 && ctor->klass->parent == vorn_defaults.multicastdelegate_class;
}

// Zero has its own opcode without an operand; other values are written as 64 bits into the
// instruction's data.
void push_ldc_i8(InterpTransformState *td, int64_t value, int type)
{
    push_simple_type(td, type);
    InterpInstr *ins = emit(td, value ? MINT_LDC_I8 : MINT_LDC_I8_0, td->sp[-1].local);
    if (value)
        vorn_interp_write64(ins->data, value);
}

// A native-callable pointer for a wrapper: the runtime's function pointer of the method when
// start-up installed that service (so ldftn and RuntimeMethodHandle.GetFunctionPointer agree),
// else through the installed interpreter when one runs, else the wrapper's compiled code.
void *native_method_pointer(VornMethod *wrapper, VornError *error)
{
    if (VornRuntimeCallbacks *runtime = vorn_get_runtime_callbacks(); runtime && runtime->get_ftnptr)
        return runtime->get_ftnptr(wrapper, error);
    const VornEECallbacks *callbacks = mini_get_interp_callbacks();
    // The stub callbacks count as no interpreter at all, so that case falls through to compiled
    // code.
    if (callbacks && callbacks != &vorn_interp_stub_callbacks)
        return callbacks->create_method_pointer(wrapper, true, error);
    return vorn_jit_compile_method_jit_only(wrapper, error);
}

// ldftn of a method only native code may call: the pointer of its native-to-managed wrapper.
void ldftn_unmanaged_callers_only(InterpTransformState *td, VornMethod *target)
{
    if (target->flags & METHOD_ATTRIBUTE_PINVOKE_IMPL) {
        // The failure is raised when the instruction executes, not during translation. The zero
        // pushed after it keeps the stack in the shape the following IL expects.
        interp_generate_icall_throw(td, vorn_find_jit_icall_info(VORN_JIT_ICALL_vorn_throw_not_supported), nullptr, nullptr);
        return push_ldc_i8(td, 0, STACK_TYPE_MP);
    }
    // Unlike the other failures in this method, this one sets td->error during translation.
    if (next_is_delegate_newobj(td)) {
        vorn_error_set_not_supported(td->error, "Cannot create delegate from method with UnmanagedCallersOnlyAttribute");
        return;
    }
    VornError error;
    error_init(&error);
    VornMethod *wrapper = vorn_marshal_get_managed_wrapper(target, nullptr, 0, &error);
    void *address = wrapper ? native_method_pointer(wrapper, &error) : nullptr;
    if (!is_ok(&error) || !address) {
        // The error is used to build the throw before it is cleaned up; as above, a zero pointer
        // keeps the stack depth right.
        interp_generate_ipe_throw_with_msg(td, &error);
        vorn_error_cleanup(&error);
        return push_ldc_i8(td, 0, STACK_TYPE_MP);
    }
    push_ldc_i8(td, static_cast<int64_t>(reinterpret_cast<intptr_t>(address)), STACK_TYPE_MP);
}

void do_ldftn(InterpTransformState *td, bool is_virtual)
{
    VornMethod *method = importing(td);
    // The prefix is consumed up front, so that no early return can leave it set for a later
    // instruction.
    VornClass *constrained = td->prefixes.constrained_class;
    td->prefixes.constrained_class = nullptr;
    VornMethod *target = interp_get_method(method, token_operand(td), method->klass->image, td->generic_context, td->error);
    if (!target)
        return;
    // An access violation becomes a throw at run time, and translation carries on as if the access
    // were allowed.
    if (!vorn_method_can_access_method(method, target))
        interp_generate_icall_throw(td, vorn_find_jit_icall_info(VORN_JIT_ICALL_vorn_throw_method_access), method, target);
    // Ordinary code must get a pointer that takes the lock, hence the wrapper. Inside a wrapper
    // the plain method is kept, so that a synchronized wrapper can refer to the method it wraps.
    if (method->wrapper_type == VORN_WRAPPER_NONE && (target->iflags & METHOD_IMPL_ATTRIBUTE_SYNCHRONIZED))
        target = vorn_marshal_get_synchronized_wrapper(target);
    if (constrained) {
        target = vorn_get_method_constrained_with_method(method->klass->image, target, constrained, td->generic_context,
                                                         td->error);
        if (!target)
            return;
        if (vorn_class_has_dim_conflicts(constrained) && vorn_class_is_method_ambiguous(constrained, target))
            interp_generate_icall_throw(td, vorn_find_jit_icall_info(VORN_JIT_ICALL_vorn_throw_ambiguous_implementation),
                                        nullptr, nullptr);
    }
    if (!is_virtual && target->wrapper_type == VORN_WRAPPER_NONE && vorn_method_has_unmanaged_callers_only_attribute(target))
        return ldftn_unmanaged_callers_only(td, target);
    int obj = -1;
    // ldvirtftn takes the object off the stack before the pointer is pushed; for ldftn obj stays
    // -1, meaning no source.
    if (is_virtual) {
        if (!check_stack(td, 1))
            return;
        obj = pop_var(td);
    }
    push_simple_type(td, STACK_TYPE_F);
    InterpInstr *ins = emit(td, is_virtual ? MINT_LDVIRTFTN : MINT_LDFTN, td->sp[-1].local, obj);
    ins->data[0] = get_data_item_index_imethod(td, vorn_interp_get_imethod(target));
}

// --- internal opcodes -----------------------------------------------------------------------------

void *wrapper_item(InterpTransformState *td, uint32_t token)
{
    // Tokens of the internal opcodes index the wrapper's own data, not the image's metadata
    // tables. Callers must test for null, by which time the IL is already marked invalid.
    void *item = vorn_method_get_wrapper_data(importing(td), token);
    if (!item)
        interp_mark_invalid(td);
    return item;
}

VornJitICallInfo *helper_info(InterpTransformState *td, uint32_t id)
{
    // The id comes from the IL, so it is bounded before it indexes the table. A signature is
    // required as well, because callers read it without a further test.
    if (id >= VORN_JIT_ICALL_count || !vorn_jit_icall_info[id].sig) {
        interp_mark_invalid(td);
        return nullptr;
    }
    return vorn_find_jit_icall_info(id);
}

void do_vorn_icall(InterpTransformState *td, uint32_t id)
{
    VornJitICallInfo *info = helper_info(td, id);
    if (!info)
        return;
    VornMethodSignature *sig = info->sig;
    int count = sig->param_count;
    if (!check_stack(td, count))
        return;
    td->sp -= count;
    int32_t *args = interp_arg_list(td, td->sp, count, 0);
    int32_t offset = stack_end(td);
    bool returns = !(sig->ret->type == VORN_TYPE_VOID && !sig->ret->byref);
    // A value-type result is held as an I8. A void helper gets a dummy entry, popped again below,
    // just so that there is a destination variable for the instruction.
    if (returns)
        push_simple_type(td, stack_type[interp_mint_type(td, sig->ret) == MINT_TYPE_VT ? MINT_TYPE_I8
                                                                                         : interp_mint_type(td, sig->ret)]);
    else
        push_simple_type(td, STACK_TYPE_I4);
    int dreg = td->sp[-1].local;
    if (!returns)
        td->sp--;
    // Neither of these two helpers is called. Attaching sets a flag on the method and yields a
    // zero cookie; detaching emits nothing, but the attach must have been translated before it.
    if (id == VORN_JIT_ICALL_vorn_threads_detach_coop) {
        if (!td->rtm->needs_thread_attach)
            interp_mark_invalid(td);
        return;
    }
    if (id == VORN_JIT_ICALL_vorn_threads_attach_coop) {
        td->rtm->needs_thread_attach = 1;
        emit(td, MINT_LDC_I8_0, dreg);
        return;
    }
    // The signature is reduced to one of a fixed set of call shapes, which goes into data[0]. A
    // helper whose shape is not among them cannot be called and makes the IL invalid.
    int kind = interp_get_icall_sig(sig);
    if (kind == MINT_ICALLSIG_MAX)
        return interp_mark_invalid(td);
    InterpInstr *ins = emit(td, MINT_VORN_ICALL, dreg, CALL_ARGS_SREG);
    ins->data[0] = static_cast<uint16_t>(kind);
    ins->data[1] = get_data_item_index(td, info->func);
    init_last_ins_call(td);
    ins->info.call_site->arg_vars = td->optimized ? args : nullptr;
    ins->info.call_site->args_offset = td->optimized ? 0 : offset;
}

void do_vtaddr(InterpTransformState *td)
{
    if (!check_stack(td, 1))
        return;
    VornClass *klass = td->sp[-1].klass;
    if (!klass)
        return interp_mark_invalid(td);
    VornMethod *method = importing(td);
    VornMethodSignature *sig = vorn_method_signature(method);
    uint32_t align = 0;
    bool native = method->wrapper_type == VORN_WRAPPER_MANAGED_TO_NATIVE && sig &&
                  runtime_marshalling_enabled(method->klass->image->assembly);
    // In a managed-to-native wrapper with runtime marshalling enabled the value is in its native
    // layout, whose size can differ from the managed one.
    int size = native ? vorn_class_native_size(klass, &align) : value_size(klass);
    if (!interp_size_fits(td, size))
        return;
    // The value is copied into a variable of its own, so that the address pushed below outlives
    // the popped stack entry.
    int var = create_interp_local_explicit(td, m_class_get_byval_arg(klass), size);
    int value = pop_var(td);
    emit(td, MINT_MOV_VT, var, value)->data[0] = static_cast<uint16_t>(size);
    InterpInstr *ins = interp_add_ins(td, MINT_LDLOCA_S);
    ins->sregs[0] = var;
    // Records that the variable's address is taken, so later passes must not assume that every
    // access to it is direct.
    td->locals[var].indirects++;
    push_simple_type(td, STACK_TYPE_MP);
    ins->dreg = td->sp[-1].local;
}

void do_ldnativeobj(InterpTransformState *td, uint32_t token)
{
    auto *klass = static_cast<VornClass *>(wrapper_item(td, token));
    if (!klass || !m_class_is_valuetype(klass) || !check_stack(td, 1))
        return interp_mark_invalid(td);
    uint32_t align = 0;
    int size = vorn_class_native_size(klass, &align);
    if (!interp_size_fits(td, size))
        return;
    int address = pop_var(td);
    push_type_vt(td, klass, size);
    emit(td, MINT_LDOBJ_VT, td->sp[-1].local, address)->data[0] = static_cast<uint16_t>(size);
}

// vorn_get_sp followed by a helper call: the stack pointer the helper would be given is a zero
// cookie here.
void do_get_sp(InterpTransformState *td)
{
    // Looks past this two-byte opcode for the helper call, which is swallowed too: six bytes are
    // added at the end here and two by the caller, eight in all.
    const unsigned char *next = td->ip + 2;
    if (next + 6 > td->il_end || next[0] != VORN_CEE_PREFIX_INTERNAL ||
        next[1] != VORN_CEE_VORN_ICALL - VORN_CEE_INTERNAL_FIRST)
        return interp_mark_invalid(td);
    VornJitICallInfo *info = helper_info(td, static_cast<uint32_t>(interp_read32(next + 2)));
    if (!info)
        return;
    // A void helper consumes the cookie, so one entry is popped. Otherwise a zero cookie is pushed
    // as the helper's result and MINT_VORN_ENABLE_GCTRANS is added. In neither case is the helper
    // itself called.
    if (info->sig->ret->type == VORN_TYPE_VOID) {
        if (!check_stack(td, 1))
            return;
        td->sp--;
    } else {
        push_simple_type(td, STACK_TYPE_I8);
        emit(td, MINT_LDC_I8_0, td->sp[-1].local);
        interp_add_ins(td, MINT_VORN_ENABLE_GCTRANS);
    }
    td->ip += 6;
}

void push_ldptr(InterpTransformState *td, void *item, int type)
{
    push_simple_type(td, type);
    emit(td, MINT_VORN_LDPTR, td->sp[-1].local)->data[0] = get_data_item_index(td, item);
}

void do_unary_internal(InterpTransformState *td, int opcode, int result_type)
{
    if (!check_stack(td, 1))
        return;
    int source = pop_var(td);
    // A negative result_type means that the opcode pushes nothing.
    if (result_type >= 0) {
        push_simple_type(td, result_type);
        emit(td, opcode, td->sp[-1].local, source);
    } else {
        emit(td, opcode, -1, source);
    }
}

// Translates the internal opcode at ip; the operand is read from the bytes after its two opcode
// bytes. Answers the instruction's size, 0 for an opcode with no translation.
int internal_op(InterpTransformState *td, int op, bool *falls_through)
{
    const unsigned char *operand = td->ip + 2;
    // An opcode without an operand may be the last in the body, so the four bytes after it are
    // read only when the opcode table says they belong to it.
    uint32_t token = vorn_opcodes[op].argument == InlineNone ? 0 : static_cast<uint32_t>(interp_read32(operand));
    int size = vorn_opcodes[op].argument == InlineNone ? 2 : 6;
    switch (op) {
    case VORN_CEE_VORN_ICALL: do_vorn_icall(td, token); break;
    case VORN_CEE_VORN_OBJADDR:
        if (check_stack(td, 1)) {
            // An object reference already is an address, so only the entry's type changes and no
            // instruction is emitted.
            td->sp[-1].type = STACK_TYPE_MP;
            td->sp[-1].klass = nullptr;
        }
        break;
    case VORN_CEE_VORN_LDPTR: case VORN_CEE_VORN_CLASSCONST: case VORN_CEE_VORN_METHODCONST:
        if (void *item = wrapper_item(td, token))
            push_ldptr(td, item, STACK_TYPE_I8);
        break;
    case VORN_CEE_VORN_VTADDR: do_vtaddr(td); break;
    case VORN_CEE_VORN_NEWOBJ:
        if (void *item = wrapper_item(td, token)) {
            push_simple_type(td, STACK_TYPE_O);
            emit(td, MINT_VORN_NEWOBJ, td->sp[-1].local)->data[0] = get_data_item_index(td, item);
        }
        break;
    case VORN_CEE_VORN_RETOBJ:
        do_unary_internal(td, MINT_VORN_RETOBJ, -1);
        if (td->sp != td->stack)
            g_warning("CEE_VORN_RETOBJ: more values on stack: %d", static_cast<int>(td->sp - td->stack));
        *falls_through = false;
        break;
    case VORN_CEE_VORN_LDNATIVEOBJ: do_ldnativeobj(td, token); break;
    case VORN_CEE_VORN_SAVE_LMF: case VORN_CEE_VORN_RESTORE_LMF: case VORN_CEE_VORN_NOT_TAKEN: break;
    case VORN_CEE_VORN_MEMORY_BARRIER: interp_add_ins(td, MINT_VORN_MEMORY_BARRIER); break;
    case VORN_CEE_VORN_JIT_ICALL_ADDR:
        if (VornJitICallInfo *info = helper_info(td, token)) {
            push_simple_type(td, STACK_TYPE_I8);
            emit(td, MINT_LDFTN_ADDR, td->sp[-1].local)->data[0] = get_data_item_index(td, info->func);
        }
        break;
    case VORN_CEE_VORN_LDPTR_INT_REQ_FLAG: push_ldptr(td, &vorn_thread_interruption_request_flag, STACK_TYPE_MP); break;
    case VORN_CEE_VORN_CALLI_EXTRA_ARG:
        if (!check_stack(td, 2))
            break;
        // Removes the extra argument lying under the function pointer: [extra, ptr] becomes [ptr],
        // which the calli transformation then takes from the top.
        td->sp[-2] = td->sp[-1];
        td->sp--;
        if (!interp_transform_call(td, importing(td), nullptr, td->generic_context, nullptr, false, td->error, false,
                                   false, false) &&
            is_ok(td->error) && !td->invalid_il)
            refuse(td);
        // Tells interp_import_internal_op that the opcode was handled but that ip must not be
        // advanced again, since interp_transform_call takes care of it, as in do_call.
        return -1;
    case VORN_CEE_VORN_LDDOMAIN:
        push_simple_type(td, STACK_TYPE_I8);
        emit(td, MINT_VORN_LDDOMAIN, td->sp[-1].local);
        break;
    // Emits nothing; the flag waits in the prefixes until do_call picks it up and clears it.
    case VORN_CEE_VORN_SAVE_LAST_ERROR: td->prefixes.save_last_error = true; break;
    case VORN_CEE_VORN_LD_DELEGATE_METHOD_PTR: do_unary_internal(td, MINT_LD_DELEGATE_METHOD_PTR, STACK_TYPE_I8); break;
    case VORN_CEE_VORN_RETHROW:
        do_unary_internal(td, MINT_VORN_RETHROW, -1);
        // Drops only this body's entries. Those below body_stack_base belong to the method it is
        // being inlined into and must stay.
        td->sp = td->stack + td->body_stack_base;
        *falls_through = false;
        break;
    case VORN_CEE_VORN_GET_SP: do_get_sp(td); break;
    case VORN_CEE_VORN_PINVOKE_ADDR_CACHE:
        if (importing(td)->wrapper_type == VORN_WRAPPER_NONE)
            return interp_mark_invalid(td), size;
        // Each translated site gets its own zeroed, pointer-sized cell, whose address is pushed
        // for the wrapper to cache in.
        push_ldptr(td, imethod_alloc0(td, sizeof(void *)), STACK_TYPE_I8);
        break;
    case VORN_CEE_VORN_LDVIRTFTN_DELEGATE:
        if (check_stack(td, 2)) {
            int method = pop_var(td);
            int obj = pop_var(td);
            push_simple_type(td, STACK_TYPE_I8);
            emit(td, MINT_LDVIRTFTN_DELEGATE, td->sp[-1].local, obj)->sregs[1] = method;
        }
        break;
    default:
        if (op == VORN_CEE_VORN_TLS || op == VORN_CEE_VORN_ATOMIC_STORE_I4)
            g_warning("We shouldn't use managed allocator with interpreter");
        return 0;
    }
    return size;
}

} // namespace



// Returns whether op is one of the opcodes handled here, not whether its translation succeeded;
// failures are reported through the state in td.
bool interp_import_call_op(InterpTransformState *td, int op, bool *falls_through)
{
    switch (op) {
    case VORN_CEE_CALL: case VORN_CEE_CALLVIRT: case VORN_CEE_CALLI: do_call(td, falls_through); return true;
    case VORN_CEE_RET: do_ret(td); return true;
    case VORN_CEE_JMP: do_jmp(td); return true;
    case VORN_CEE_NEWOBJ: do_newobj(td); return true;
    case VORN_CEE_LDFTN: case VORN_CEE_LDVIRTFTN:
        do_ldftn(td, op == VORN_CEE_LDVIRTFTN);
        // Advanced here and not in do_ldftn, which has several early returns and, through
        // next_is_delegate_newobj, relies on ip still standing on the ldftn.
        td->ip += 6;
        return true;
    default:
        return false;
    }
}

bool interp_import_internal_op(InterpTransformState *td, int op, bool *falls_through)
{
    // A positive size is added to ip, -1 means that ip has already been dealt with, and 0 means
    // that there is no translation, the only case answered with false.
    int size = internal_op(td, op, falls_through);
    if (size > 0)
        td->ip += size;
    return size != 0;
}
