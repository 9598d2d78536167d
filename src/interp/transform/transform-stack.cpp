// The import's evaluation-stack model and the emitters that work on it alone: pushes and
// retyping, arguments and locals, block-entry stack states, branches, arithmetic with its
// implicit widenings, conversions and the run-time throws of invalid code. Every function that
// pops checks the depth first and marks the body invalid instead of emitting on underflow.
#include <cstring>

#include "eglib/glib.h"
#include "icall/registry/jit-icall-reg.h"
#include "interp/transform/transform.h"
#include "metadata/class/class-internals.h"
#include "metadata/class/class-members-query.h"
#include "metadata/class/class-services.h"
#include "metadata/types/inflate.h"
#include "metadata/types/method-desc.h"
#include "metadata/il/method-header.h"
#include "metadata/class/method-sig-body.h"
#include "metadata/types/method-signature.h"
#include "metadata/image/mem-manager.h"
#include "metadata/il/opcodes.h"
#include "marshal/wrappers/native-func-wrappers.h"
#include "marshal/ilgen/native-layout.h"
#include "metadata/image/image.h"
#include "utils/threads/vorn-threads-coop.h"

namespace {

// Rounds up to a multiple of align, which must be a power of two because the mask is built from
// align - 1: align_up(20, 16) is 35 & ~15 = 32, and a value already aligned, such as 32, stays as
// it is.
int align_up(int value, int align) { return (value + align - 1) & ~(align - 1); }

// I8 for the kinds that travel as 64-bit integers in comparisons and arithmetic.
int as_integer_type(int type)
{
    // Folding these three kinds lets a plain comparison of kinds accept a reference or pointer
    // beside an I8, and lets callers add the result to a family's first opcode. Other kinds come
    // back unchanged, STACK_TYPE_VT included, so callers still have to reject that one.
    return type == STACK_TYPE_MP || type == STACK_TYPE_O || type == STACK_TYPE_F ? STACK_TYPE_I8 : type;
}

// The size matters to MINT_MOV_VT alone and is cut to 16 bits there, so the argument and local
// emitters run interp_size_fits before they get here.
InterpInstr *add_move(InterpTransformState *td, int opcode, int dreg, int sreg, int size)
{
    InterpInstr *ins = interp_add_ins(td, opcode);
    ins->dreg = dreg;
    ins->sregs[0] = sreg;
    if (opcode == MINT_MOV_VT)
        ins->data[0] = static_cast<uint16_t>(size);
    return ins;
}

// The two entries on top, widened to a common kind where the rules allow it (an I4 beside an I8
// or pointer, an R4 beside an R8); answers the kind the operation uses and sets *mismatch when
// the kinds still differ.
} // namespace

// A branch's widenings carry IL offset -1: the IL instruction still begins with the branch.
int widen_operands(InterpTransformState *td, bool *mismatch, bool part_of_next)
{
    // Both entries must exist: the callers run check_stack(td, 2) first. Nothing is popped here; a
    // widened entry is retyped in place and gets a new variable.
    InterpStackSlot *a = td->sp - 2, *b = td->sp - 1;
    int ta = as_integer_type(a->type), tb = as_integer_type(b->type);
    *mismatch = false;
    auto widen = [&](InterpStackSlot *entry, int type, int opcode) {
        InterpInstr *conv = interp_add_conv(td, entry, nullptr, type, opcode);
        if (part_of_next)
            conv->il_offset = -1;
        return type;
    };
    // With an I8 or pointer below and an I4 on top, the top entry is converted and the operation
    // runs as I8. The mirrored case converts the lower entry, so the operand order is kept.
    if (ta == STACK_TYPE_I8 && tb == STACK_TYPE_I4)
        return widen(b, STACK_TYPE_I8, MINT_CONV_I8_I4);
    if (ta == STACK_TYPE_I4 && tb == STACK_TYPE_I8)
        return widen(a, STACK_TYPE_I8, MINT_CONV_I8_I4);
    if (ta == STACK_TYPE_R8 && tb == STACK_TYPE_R4)
        return widen(b, STACK_TYPE_R8, MINT_CONV_R8_R4);
    if (ta == STACK_TYPE_R4 && tb == STACK_TYPE_R8)
        return widen(a, STACK_TYPE_R8, MINT_CONV_R8_R4);
    *mismatch = ta != tb;
    // Two value types also count as matching, and on a mismatch the lower entry's kind is
    // returned. Callers therefore check both the mismatch flag and the range of the kind before
    // using it to pick an opcode.
    return ta;
}

namespace {

// Takes the I4 member that stands for its family. The families listed go on to R4 and R8 members;
// one that is not listed is treated as ending at I8, so float operands for it are refused.
bool is_float_family(int opcode)
{
    return opcode == MINT_ADD_I4 || opcode == MINT_SUB_I4 || opcode == MINT_MUL_I4 || opcode == MINT_DIV_I4 ||
           opcode == MINT_REM_I4 || opcode == MINT_NEG_I4;
}

// Whether a family starting at `first` has a member for the kind.
bool family_has(int type, bool floats)
{
    // Callers compute the opcode as first member plus kind, so this range test depends on the
    // integer and float kinds being numbered in the same order as the opcodes of a family. A kind
    // outside the range would select an opcode of some unrelated family.
    return type >= STACK_TYPE_I4 && type <= (floats ? STACK_TYPE_R8 : STACK_TYPE_I8);
}

} // namespace

// Sets the flag and nothing else: no error object is filled in and control returns, so the caller
// has to stop emitting by itself.
void interp_mark_invalid(InterpTransformState *td) { td->invalid_il = 1; }

bool check_stack(InterpTransformState *td, int n)
{
    // Entries below body_stack_base do not count, so a body cannot pop what was there before it.
    // With five entries and a base of 3, n = 2 passes and n = 3 marks the body invalid.
    if (td->sp - td->stack - td->body_stack_base >= n)
        return true;
    td->invalid_il = 1;
    return false;
}

int interp_mint_type(InterpTransformState *td, VornType *type)
{
    int mt = vorn_mint_type(type);
    // The body is marked invalid, yet a usable type is still returned, so that callers which index
    // stack_type with the answer can run to their end.
    if (mt == MINT_TYPE_NONE) {
        td->invalid_il = 1;
        return MINT_TYPE_I8;
    }
    return mt;
}

bool interp_size_fits(InterpTransformState *td, int64_t size)
{
    // Value sizes are stored in a 16-bit instruction operand. The upper bound is exclusive: 65534
    // fits, 65535 does not, and a negative size is refused as well.
    if (size >= 0 && size < UINT16_MAX)
        return true;
    td->invalid_il = 1;
    return false;
}

// Makes room for n more entries without pushing them. Growth moves the stack, so an
// InterpStackSlot pointer taken before the call may refer to the old copy afterwards; read td->sp
// again.
void ensure_stack(InterpTransformState *td, int n)
{
    int depth = static_cast<int>(td->sp - td->stack);
    if (depth + n > td->stack_capacity) {
        // An empty stack starts at 4 entries and doubles until the request fits: depth 4 with n =
        // 1 gives 8, depth 4 with n = 5 gives 16.
        int capacity = td->stack_capacity ? td->stack_capacity : 4;
        while (depth + n > capacity)
            capacity *= 2;
        // The stack lives in the arena: a larger copy replaces it.
        auto *bigger = static_cast<InterpStackSlot *>(
            interp_arena_alloc0(td, sizeof(InterpStackSlot) * static_cast<size_t>(capacity)));
        if (depth)
            memcpy(bigger, td->stack, sizeof(InterpStackSlot) * static_cast<size_t>(depth));
        td->stack = bigger;
        td->sp = td->stack + depth;
        td->stack_capacity = capacity;
    }
    // The high-water mark is raised even when no growth was needed, because it records the depth
    // used and not the capacity.
    if (depth + n > td->max_stack_depth)
        td->max_stack_depth = depth + n;
}

// Gives the type for the variable behind a stack entry. The class is required for STACK_TYPE_VT,
// merely refines STACK_TYPE_O, and is ignored for the other kinds.
VornType *get_type_from_stack(int type, VornClass *klass)
{
    switch (type) {
    case STACK_TYPE_I4: return m_class_get_byval_arg(vorn_defaults.int32_class);
    case STACK_TYPE_I8: return m_class_get_byval_arg(vorn_defaults.int64_class);
    case STACK_TYPE_R4: return m_class_get_byval_arg(vorn_defaults.single_class);
    case STACK_TYPE_R8: return m_class_get_byval_arg(vorn_defaults.double_class);
    case STACK_TYPE_O:
        // An O entry holds a reference even when its class is a value type. Using that class would
        // give the variable the value's type, so such an entry, like one without a class, becomes
        // a plain object.
        return m_class_get_byval_arg(klass && !m_class_is_valuetype(klass) ? klass : vorn_defaults.object_class);
    case STACK_TYPE_VT: return m_class_get_byval_arg(klass);
    case STACK_TYPE_MP: case STACK_TYPE_F: return m_class_get_byval_arg(vorn_defaults.int_class);
    default: g_assert_not_reached();
    }
}

void push_type_explicit(InterpTransformState *td, int type, VornClass *klass, int size)
{
    if (type == STACK_TYPE_VT && !klass) {
        // A value whose class two paths disagreed on: no variable type exists for it.
        td->invalid_il = 1;
        type = STACK_TYPE_I8;
    }
    // Has to come before td->sp is read, since growing the stack replaces the array it points
    // into.
    ensure_stack(td, 1);
    InterpStackSlot *entry = td->sp;
    entry->type = static_cast<uint8_t>(type);
    entry->klass = klass;
    entry->flags = 0;
    // The entry takes up whole slots, while the variable created below keeps the exact size.
    entry->size = align_up(size, MINT_STACK_SLOT_SIZE);
    int var = create_interp_local_explicit(td, get_type_from_stack(type, klass), size);
    td->locals[var].flags |= INTERP_LOCAL_FLAG_EXECUTION_STACK;
    entry->local = var;
    entry->offset = 0;
    // Unoptimized code gets its frame layout right here, each entry placed directly after the one
    // below it. In optimized code the entry's offset stays 0 and no stack_offset is assigned at
    // this point.
    if (!td->optimized) {
        int offset = entry == td->stack ? 0 : entry[-1].offset + entry[-1].size;
        // An aligned variable may leave a gap: if the entry below ends at 24 and the alignment is
        // 16, this one starts at 32.
        if (td->locals[var].flags & INTERP_LOCAL_FLAG_ALIGN16)
            offset = align_up(offset, MINT_STACK_ALIGNMENT);
        entry->offset = offset;
        td->locals[var].stack_offset = offset;
        // Keeps at least one spare slot above the highest entry, which is why an exact fit grows
        // too. With 8-byte slots and 16-byte alignment, an entry ending at 32 raises the maximum
        // to align_up(40, 16) = 48.
        if (offset + entry->size >= td->max_stack_size)
            td->max_stack_size = align_up(offset + entry->size + MINT_STACK_SLOT_SIZE, MINT_STACK_ALIGNMENT);
    }
    td->sp++;
}

void push_simple_type(InterpTransformState *td, int type) { push_type_explicit(td, type, nullptr, MINT_STACK_SLOT_SIZE); }

void push_type(InterpTransformState *td, int type, VornClass *klass)
{
    push_type_explicit(td, type, klass, MINT_STACK_SLOT_SIZE);
}

void push_type_vt(InterpTransformState *td, VornClass *klass, int size)
{
    push_type_explicit(td, STACK_TYPE_VT, klass, size);
}

void push_mint_type(InterpTransformState *td, int mt, VornClass *klass)
{
    if (mt == MINT_TYPE_VT) {
        uint32_t align = 0;
        push_type_vt(td, klass, vorn_class_value_size(klass, &align));
    } else {
        push_type(td, stack_type[mt], klass);
    }
}

void set_type_and_local(InterpTransformState *td, InterpStackSlot *entry, int type, VornClass *klass)
{
    // The replacement variable is one slot wide and the entry's size and offset are not
    // recomputed, so a value type can be neither the old kind nor the new one.
    if (entry->type == STACK_TYPE_VT || type == STACK_TYPE_VT) {
        td->invalid_il = 1;
        return;
    }
    entry->type = static_cast<uint8_t>(type);
    entry->flags = 0;
    entry->klass = klass;
    // A new variable is made instead of retyping the old one, because instructions already emitted
    // still refer to the old one with its old type.
    int var = create_interp_local_explicit(td, get_type_from_stack(type, klass), MINT_STACK_SLOT_SIZE);
    td->locals[var].flags |= INTERP_LOCAL_FLAG_EXECUTION_STACK;
    // The new variable takes over the entry's place in the frame, so the entries above it keep
    // their offsets.
    if (!td->optimized)
        td->locals[var].stack_offset = entry->offset;
    entry->local = var;
}

void interp_ins_set_dreg(InterpInstr *ins, int dreg) { ins->dreg = dreg; }
void interp_ins_set_sreg(InterpInstr *ins, int sreg) { ins->sregs[0] = sreg; }

void interp_ins_set_sregs2(InterpInstr *ins, int s1, int s2)
{
    ins->sregs[0] = s1;
    ins->sregs[1] = s2;
}

void interp_ins_set_sregs3(InterpInstr *ins, int s1, int s2, int s3)
{
    ins->sregs[0] = s1;
    ins->sregs[1] = s2;
    ins->sregs[2] = s3;
}

// Does no depth check; callers run check_stack first. The returned variable stays valid after the
// pop, since only td->sp moves.
int pop_var(InterpTransformState *td) { return (--td->sp)->local; }

InterpInstr *add_binary(InterpTransformState *td, int opcode, int result_type)
{
    // The right operand is on top and is popped first. For a subtraction with a pushed before b,
    // s1 is a and s2 is b; swapping the two pops would compute b - a.
    int s2 = pop_var(td);
    int s1 = pop_var(td);
    push_simple_type(td, result_type);
    InterpInstr *ins = interp_add_ins(td, opcode);
    interp_ins_set_sregs2(ins, s1, s2);
    ins->dreg = td->sp[-1].local;
    return ins;
}

// --- arguments and locals -------------------------------------------------------------------------

static VornType *arg_type(InterpTransformState *td, int n, bool *is_this)
{
    VornMethodSignature *sig = vorn_method_signature(td->method);
    *is_this = sig->hasthis && n == 0;
    if (*is_this)
        return m_class_get_byval_arg(td->method->klass);
    // The signature's parameter list leaves out the instance argument: with hasthis, argument 1 is
    // params[0]; without it, argument 1 is params[1].
    return sig->params[n - (sig->hasthis ? 1 : 0)];
}

static int vt_arg_size(InterpTransformState *td, VornClass *klass)
{
    uint32_t align = 0;
    VornMethodSignature *sig = vorn_method_signature(td->method);
    // A pinvoke signature in an assembly with runtime marshalling enabled has its value types
    // sized by their native layout, which can differ from the managed size used otherwise.
    if (sig->pinvoke && runtime_marshalling_enabled(td->method->klass->image->assembly))
        return vorn_class_native_size(klass, &align);
    return vorn_class_value_size(klass, &align);
}

void load_arg(InterpTransformState *td, int n)
{
    bool is_this = false;
    VornType *type = arg_type(td, n, &is_this);
    int mt = interp_mint_type(td, type);
    VornClass *klass = vorn_class_from_vorn_type_internal(type);
    int opcode;
    int size = 0;
    // Inside a value type's own method the instance argument is the address of the value, so eight
    // bytes are moved and the value itself is not copied.
    if (mt == MINT_TYPE_VT && is_this) {
        push_simple_type(td, STACK_TYPE_I8);
        opcode = MINT_MOV_8;
    } else if (mt == MINT_TYPE_VT) {
        size = vt_arg_size(td, klass);
        if (!interp_size_fits(td, size))
            return;
        push_type_vt(td, klass, size);
        opcode = MINT_MOV_VT;
    } else if (is_this || mt == MINT_TYPE_I8) {
        // Testing is_this before the general case matters for a value type that maps to a
        // primitive: its instance argument is still an address, and the last branch would load it
        // by the primitive's own type.
        push_simple_type(td, mt == MINT_TYPE_O ? STACK_TYPE_O : STACK_TYPE_I8);
        opcode = MINT_MOV_8;
    } else {
        push_type(td, stack_type[mt], mt == MINT_TYPE_O ? klass : nullptr);
        opcode = get_mov_for_type(mt, true);
    }
    add_move(td, opcode, td->sp[-1].local, interp_arg_var(td, n), size);
}

void store_arg(InterpTransformState *td, int n)
{
    if (!check_stack(td, 1))
        return;
    int var = interp_arg_var(td, n);
    InterpVarInfo *info = &td->locals[var];
    int mt = info->mint_type;
    // Checked before the pop, so a refused store leaves the stack as it was. The info pointer may
    // be kept this long because no variable is created in between.
    if (mt == MINT_TYPE_VT && !interp_size_fits(td, info->size))
        return;
    int sreg = pop_var(td);
    add_move(td, get_mov_for_type(mt, false), var, sreg, info->size);
}

// The variable table may move whenever a variable is made: what is needed of it is read first.
void load_local(InterpTransformState *td, int var)
{
    int mt = td->locals[var].mint_type;
    int size = td->locals[var].size;
    VornClass *klass = vorn_class_from_vorn_type_internal(td->locals[var].type);
    if (mt == MINT_TYPE_VT) {
        if (!interp_size_fits(td, size))
            return;
        push_type_vt(td, klass, size);
    } else {
        push_type(td, stack_type[mt], mt == MINT_TYPE_O ? klass : nullptr);
    }
    add_move(td, get_mov_for_type(mt, true), td->sp[-1].local, var, size);
}

void store_local(InterpTransformState *td, int var)
{
    if (!check_stack(td, 1))
        return;
    int mt = td->locals[var].mint_type;
    int size = td->locals[var].size;
    InterpStackSlot *top = td->sp - 1;
    // Brings the top entry to the local's kind where an implicit conversion exists. These tests
    // compare the entry's raw kind, so a reference or pointer is not converted. Integer locals up
    // to MINT_TYPE_I4 accept an I8, whose entry is retyped to I4 first.
    if (top->type == STACK_TYPE_I4 && mt == MINT_TYPE_I8)
        interp_add_conv(td, top, nullptr, STACK_TYPE_I8, MINT_CONV_I8_I4);
    else if (top->type == STACK_TYPE_I8 && mt <= MINT_TYPE_I4)
        interp_add_conv(td, top, nullptr, STACK_TYPE_I4, MINT_MOV_8);
    else if (top->type == STACK_TYPE_R4 && mt == MINT_TYPE_R8)
        interp_add_conv(td, top, nullptr, STACK_TYPE_R8, MINT_CONV_R8_R4);
    else if (top->type == STACK_TYPE_R8 && mt == MINT_TYPE_R4)
        interp_add_conv(td, top, nullptr, STACK_TYPE_R4, MINT_CONV_R4_R8);
    // A reference local counts as I8 because as_integer_type folds the top entry the same way.
    // References, pointers and 64-bit integers can thus be stored into one another's locals, while
    // an I8 into an R8 local is a mismatch.
    int local_type = mt == MINT_TYPE_O ? int{STACK_TYPE_I8} : int{stack_type[mt]};
    int top_type = as_integer_type(top->type);
    if (top_type != local_type) {
        // An error recorded earlier is kept; the flag below is set either way.
        if (is_ok(td->error))
            vorn_error_set_generic_error(td->error, "System", "InvalidProgramException",
                                         "%s.%s: Store local stack type mismatch %d %d", td->method->klass->name,
                                         td->method->name, local_type, top_type);
        td->invalid_il = 1;
        return;
    }
    // The move copies the local's size, so a smaller source would be read past its end: a 12-byte
    // value for a 16-byte local is refused, while the reverse copies 12 bytes.
    if (mt == MINT_TYPE_VT && (td->locals[top->local].size < size || !interp_size_fits(td, size))) {
        td->invalid_il = 1;
        return;
    }
    int sreg = pop_var(td);
    add_move(td, get_mov_for_type(mt, false), var, sreg, size);
}

// --- block entry states ---------------------------------------------------------------------------

void init_bb_stack_state(InterpTransformState *td, InterpBlock *bb)
{
    int depth = static_cast<int>(td->sp - td->stack);
    // A negative depth means no path has reached the block yet. The first one to arrive defines
    // its entry state, stored as a copy because td->stack goes on changing. An empty stack records
    // depth 0 and no array.
    if (bb->entry_depth < 0) {
        bb->entry_depth = depth;
        if (depth) {
            bb->entry_stack = static_cast<InterpStackSlot *>(interp_arena_alloc0(td, sizeof(InterpStackSlot) * depth));
            memcpy(bb->entry_stack, td->stack, sizeof(InterpStackSlot) * depth);
        }
        return;
    }
    if (bb->entry_depth != depth) {
        // Paths that meet with different stack depths: the body is not valid IL.
        td->invalid_il = 1;
        return;
    }
    for (int i = 0; i < depth; ++i) {
        // The class is cleared on both sides, so the block and the path being imported agree that
        // it is unknown. A reference then counts as plain object, while pushing a value type
        // without a class marks the body invalid.
        if (bb->entry_stack[i].klass != td->stack[i].klass)
            bb->entry_stack[i].klass = td->stack[i].klass = nullptr;
    }
}

void fixup_newbb_stack_locals(InterpTransformState *td, InterpBlock *bb)
{
    // Optimized code names stack entries by variable, and paths that meet may have used different
    // ones. On the first arrival there is nothing to match yet: init_bb_stack_state makes that
    // path's variables the block's own.
    if (!td->optimized || bb->entry_depth < 0)
        return;
    int depth = static_cast<int>(td->sp - td->stack);
    if (bb->entry_depth != depth) {
        td->invalid_il = 1;
        return;
    }
    for (int i = 0; i < depth; ++i) {
        int sloc = td->stack[i].local, dloc = bb->entry_stack[i].local;
        if (sloc == dloc)
            continue;
        InterpVarInfo *src = &td->locals[sloc], *dst = &td->locals[dloc];
        // Compares stack kinds and not exact types, so two small integer types that share a kind
        // can still meet. Different kinds or sizes cannot be joined by a move.
        if (stack_type[src->mint_type] != stack_type[dst->mint_type] || src->size != dst->size) {
            td->invalid_il = 1;
            return;
        }
        // If the block expects variable 7 and this path holds the value in 9, this emits a move
        // from 9 to 7. It has to precede the jump, or the block would read a variable this path
        // did not set.
        add_move(td, get_mov_for_type(src->mint_type, false), dloc, sloc, src->size);
    }
}

// --- branches -------------------------------------------------------------------------------------

static bool needs_safepoints(void)
{
    return vorn_threads_is_cooperative_suspension_enabled() || vorn_threads_is_hybrid_suspension_enabled();
}

// Shared by all branches here. Returns the instruction so the caller can fill in its operands, or
// null when the target is bad, in which case the body is already marked invalid.
static InterpInstr *emit_branch(InterpTransformState *td, int opcode, int32_t delta)
{
    // The delta counts from the start of the branch instruction, so callers add the instruction's
    // size to the IL offset. A 2-byte branch at 10 with offset 5 passes 7 and lands on 17. The sum
    // is taken in 64 bits so that it cannot overflow.
    int64_t target = (td->ip - td->il_start) + static_cast<int64_t>(delta);
    InterpBlock *target_bb = target >= 0 && target < td->il_size ? td->il_to_block[target] : nullptr;
    // Also catches a target that lies inside the body but where no block starts.
    if (!target_bb) {
        td->invalid_il = 1;
        return nullptr;
    }
    if (delta <= 0) {
        // A backward branch, or one to itself: a loop, which polls for safepoints.
        if (needs_safepoints())
            interp_add_ins(td, MINT_SAFEPOINT);
        // A loop head becomes a patchpoint only when it is reached with an empty stack and
        // import_method is unset. In optimized code keeps_patchpoint also guards the count, so two
        // backward branches to the same block add one.
        if (td->sp == td->stack && !td->import_method) {
            if (!td->optimized) {
                target_bb->emits_patchpoint = 1;
            } else if (vorn_interp_tiering_enabled() && !target_bb->keeps_patchpoint) {
                target_bb->keeps_patchpoint = 1;
                td->patchpoint_count++;
            }
        }
        fixup_newbb_stack_locals(td, target_bb);
    } else {
        // On a later arrival the values are first moved into the block's variables, then the entry
        // classes are merged. A backward branch does just the first half, leaving the recorded
        // entry state alone.
        fixup_newbb_stack_locals(td, target_bb);
        init_bb_stack_state(td, target_bb);
    }
    interp_link_bblocks(td, td->cur_block, target_bb);
    // Added last, so the safepoint poll and the moves above run before control leaves the block.
    InterpInstr *ins = interp_add_ins(td, opcode);
    ins->info.target_bb = target_bb;
    return ins;
}

void handle_branch(InterpTransformState *td, int opcode, int32_t delta) { emit_branch(td, opcode, delta); }

static void check_fallthru(InterpTransformState *td, int inst_size)
{
    // td->ip still points at the branch. If nothing follows it, the not-taken path would run off
    // the end of the body, so a throw is placed there: with il_end at 20, a 2-byte branch at 18
    // qualifies.
    if (td->ip + inst_size >= td->il_end)
        interp_generate_ipe_bad_fallthru(td);
}

void one_arg_branch(InterpTransformState *td, int opcode, int32_t offset, int inst_size)
{
    if (!check_stack(td, 1))
        return;
    int type = as_integer_type(td->sp[-1].type);
    if (type != STACK_TYPE_I4 && type != STACK_TYPE_I8) {
        td->invalid_il = 1;
        return;
    }
    int sreg = pop_var(td);
    // The target is the next instruction, so the outcome makes no difference and no block link is
    // needed. The operand has been popped all the same, as the IL requires.
    if (offset == 0) {
        interp_add_ins(td, MINT_NOP);
    } else if (InterpInstr *ins = emit_branch(td, opcode + type, offset + inst_size)) {
        ins->sregs[0] = sreg;
    }
    check_fallthru(td, inst_size);
}

void two_arg_branch(InterpTransformState *td, int opcode, int32_t offset, int inst_size)
{
    if (!check_stack(td, 2))
        return;
    bool mismatch = false;
    // Runs before the pops because it works on the entries in place; the variables popped below
    // are the widened ones.
    int type = as_integer_type(widen_operands(td, &mismatch, true));
    if (mismatch)
        g_warning("%s.%s: branch type mismatch %d %d", td->method->klass->name, td->method->name,
                  td->sp[-2].type, td->sp[-1].type);
    // Kinds that no widening reconciles (an integer against a float) have no comparison.
    if (mismatch || type > STACK_TYPE_R8) {
        td->invalid_il = 1;
        return;
    }
    int s2 = pop_var(td);
    int s1 = pop_var(td);
    if (offset == 0) {
        interp_add_ins(td, MINT_NOP);
    } else if (InterpInstr *ins = emit_branch(td, opcode + type, offset + inst_size)) {
        interp_ins_set_sregs2(ins, s1, s2);
    }
    check_fallthru(td, inst_size);
}

bool should_insert_seq_point(InterpTransformState *td)
{
    // With an empty stack any position qualifies. Otherwise the next opcode must be a nop or one
    // of the calls listed below, and the end check keeps the read inside the body.
    if (td->sp == td->stack)
        return true;
    if (td->ip >= td->il_end)
        return false;
    uint8_t op = *td->ip;
    return op == VORN_CEE_NOP || op == VORN_CEE_CALL || op == VORN_CEE_CALLI || op == VORN_CEE_CALLVIRT;
}

bool is_ip_protected(VornMethodHeader *header, int32_t il_offset)
{
    for (int i = 0; i < header->num_clauses; ++i) {
        VornExceptionClause *c = &header->clauses[i];
        // The range is half-open: try_offset 4 with try_len 6 covers 4 to 9. The end is summed in
        // 64 bits so it cannot wrap, and a negative offset becomes a huge number that fails the
        // second test. Handler ranges do not count.
        if (static_cast<uint32_t>(il_offset) >= c->try_offset &&
            static_cast<uint64_t>(il_offset) < static_cast<uint64_t>(c->try_offset) + c->try_len)
            return true;
    }
    return false;
}

static void throw_invalid_program(InterpTransformState *td, const char *message)
{
    // The generated throw keeps this pointer, and callers may free their text right after the
    // call, so the message is copied into the method's own memory.
    char *copy = vorn_mem_manager_strdup(td->mem_manager, message);
    interp_generate_icall_throw(td, vorn_find_jit_icall_info(VORN_JIT_ICALL_vorn_throw_invalid_program), copy,
                                nullptr);
}

void interp_generate_ipe_bad_fallthru(InterpTransformState *td)
{
    char *ins_text = vorn_disasm_code_one(nullptr, td->method, td->ip, nullptr);
    char *message = vorneg_g_strdup_printf("Invalid IL (conditional fallthru past end of method) due to: %s",
                                           ins_text ? ins_text : "");
    throw_invalid_program(td, message);
    // Records that the path past the end already has its throw.
    td->fallthru_throw_emitted = true;
    vorneg_g_free(message);
    vorneg_g_free(ins_text);
}

void interp_generate_ipe_throw_with_msg(InterpTransformState *td, VornError *error)
{
    const char *message = vorn_error_get_message(error);
    throw_invalid_program(td, message ? message : "");
}

// --- arithmetic and conversions -------------------------------------------------------------------

void binary_arith_op(InterpTransformState *td, int opcode)
{
    if (!check_stack(td, 2))
        return;
    // Read before the widening, which retypes entries, so that the warning shows the kinds the IL
    // really had.
    int a = td->sp[-2].type, b = td->sp[-1].type;
    // Needed ahead of widen_operands, which folds a reference into I8 and would let an object plus
    // an integer through as a 64-bit addition. Pointers are allowed and give an I8 result.
    if (a == STACK_TYPE_O || b == STACK_TYPE_O || a == STACK_TYPE_VT || b == STACK_TYPE_VT) {
        td->invalid_il = 1;
        return;
    }
    bool mismatch = false;
    int type = widen_operands(td, &mismatch, false);
    if (mismatch)
        g_warning("%s.%s: %04x arith type mismatch %s %d %d", td->method->klass->name, td->method->name,
                  td->cur_il_offset, vorn_interp_opname(opcode), a, b);
    // Kinds that no widening reconciles (an integer against a float) have no operation.
    if (mismatch || !family_has(type, is_float_family(opcode))) {
        td->invalid_il = 1;
        return;
    }
    add_binary(td, opcode + type, type);
}

void shift_op(InterpTransformState *td, int opcode)
{
    if (!check_stack(td, 2))
        return;
    // The shift amount is a separate I4 and is not widened to match: an I8 shifted by an I4 uses
    // the I8 member and gives an I8.
    int type = td->sp[-2].type == STACK_TYPE_MP ? int{STACK_TYPE_I8} : int{td->sp[-2].type};
    if (td->sp[-1].type != STACK_TYPE_I4)
        g_warning("%s.%s: shift type mismatch %d", td->method->klass->name, td->method->name, td->sp[-2].type);
    if (!family_has(type, false)) {
        td->invalid_il = 1;
        return;
    }
    add_binary(td, opcode + type, type);
}

void unary_arith_op(InterpTransformState *td, int opcode)
{
    if (!check_stack(td, 1))
        return;
    // A pointer is treated as I8. An R8 passes for MINT_NEG_I4, whose family has float members,
    // and is refused for families that end at I8.
    int type = td->sp[-1].type == STACK_TYPE_MP ? int{STACK_TYPE_I8} : int{td->sp[-1].type};
    if (!family_has(type, is_float_family(opcode))) {
        td->invalid_il = 1;
        return;
    }
    int sreg = pop_var(td);
    push_simple_type(td, type);
    InterpInstr *ins = interp_add_ins(td, opcode + type);
    ins->sregs[0] = sreg;
    ins->dreg = td->sp[-1].local;
}

// Converts an entry in place at any depth of the stack. The instruction goes to the end of the
// code when prev is null, otherwise it is inserted relative to prev.
InterpInstr *interp_add_conv(InterpTransformState *td, InterpStackSlot *entry, InterpInstr *prev, int type, int opcode)
{
    InterpInstr *ins = prev ? interp_insert_ins(td, prev, opcode) : interp_add_ins(td, opcode);
    // The source has to be read before set_type_and_local, which gives the entry a new variable;
    // that one then becomes the destination.
    ins->sregs[0] = entry->local;
    set_type_and_local(td, entry, type, nullptr);
    ins->dreg = entry->local;
    return ins;
}

void emit_convert(InterpTransformState *td, InterpStackSlot *entry, VornType *target)
{
    // A byref target is an address whatever it refers to, so the type behind it must not trigger a
    // conversion.
    if (target->byref)
        return;
    VornType *type = vorn_type_get_underlying_type(target);
    if (!type)
        return;
    switch (type->type) {
    case VORN_TYPE_I8: case VORN_TYPE_U8: case VORN_TYPE_I:
        // An unsigned 64-bit parameter is widened too: its upper half would otherwise be stale.
        if (entry->type == STACK_TYPE_I4)
            interp_add_conv(td, entry, nullptr, STACK_TYPE_I8, MINT_CONV_I8_I4);
        break;
    case VORN_TYPE_U: case VORN_TYPE_PTR: case VORN_TYPE_FNPTR:
        // Unsigned and pointer targets fill the upper half with zeros: an I4 of -1 becomes
        // 0x00000000FFFFFFFF here, where the signed case above gives all ones.
        if (entry->type == STACK_TYPE_I4)
            interp_add_conv(td, entry, nullptr, STACK_TYPE_I8, MINT_CONV_I8_U4);
        break;
    case VORN_TYPE_R4:
        if (entry->type == STACK_TYPE_R8)
            interp_add_conv(td, entry, nullptr, STACK_TYPE_R4, MINT_CONV_R4_R8);
        break;
    case VORN_TYPE_R8:
        if (entry->type == STACK_TYPE_R4)
            interp_add_conv(td, entry, nullptr, STACK_TYPE_R8, MINT_CONV_R8_R4);
        break;
    default:
        break;
    }
}
