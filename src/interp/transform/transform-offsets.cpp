// Frame offsets: the offsets of a method's arguments, IL locals and clause variables, the fixed
// slots of variables whose address is taken or that live in more than one block, the packing of
// every other variable by its liveness inside its block together with the call-argument areas
// (optimized code), and the code-size estimates that let emission pick short branches. Liveness
// is per block with instruction indexes: variables crossing blocks have fixed slots already.
#include <cstring>

#include "eglib/glib.h"
#include "interp/transform/transform.h"
#include "metadata/class/class-internals.h"
#include "metadata/class/class-services.h"
#include "metadata/types/inflate.h"
#include "metadata/image/mempool.h"
#include "metadata/il/method-header.h"
#include "metadata/types/method-signature.h"

namespace {

// Rounds up to a multiple of align, which must be a power of two for the mask to work:
// align_up(13, 8) is 20 with its low three bits cleared, 16.
int align_up(int value, int align) { return (value + align - 1) & ~(align - 1); }

bool is_fixed(InterpTransformState *td, int var) { return td->locals[var].flags & INTERP_LOCAL_FLAG_FIXED_SLOT; }

// Takes the next slot at the end of the frame and moves frame_vars_size past it. A second call for
// the same variable would hand out another slot, so callers test is_fixed first.
void alloc_global_var(InterpTransformState *td, int var)
{
    InterpVarInfo *info = &td->locals[var];
    int offset = td->frame_vars_size;
    if (info->flags & INTERP_LOCAL_FLAG_ALIGN16)
        offset = align_up(offset, MINT_STACK_ALIGNMENT);
    info->offset = offset;
    info->flags |= INTERP_LOCAL_FLAG_FIXED_SLOT;
    td->frame_vars_size = align_up(offset + info->size, MINT_STACK_SLOT_SIZE);
}

// Calls f for each variable an instruction reads (a call's arguments for CALL_ARGS_SREG).
template <typename F>
void for_each_source(InterpInstr *ins, F f)
{
    // The per-opcode table, not the contents of sregs, says how many entries are meaningful. The
    // packed moves MINT_MOV_8_2 to MINT_MOV_8_4 also name variables in data, and those pairs are
    // not reported here.
    int count = vorn_interp_op_sregs[ins->opcode];
    for (int i = 0; i < count; ++i) {
        int var = ins->sregs[i];
        if (var == CALL_ARGS_SREG) {
            InterpCallSite *site = interp_ins_is_call(ins) ? ins->info.call_site : nullptr;
            // The argument list ends with -1, and a missing list counts as empty.
            for (int32_t *a = site ? site->arg_vars : nullptr; a && *a != -1; ++a)
                f(*a);
        } else if (var >= 0) {
            f(var);
        }
    }
}

bool has_dreg(InterpInstr *ins) { return vorn_interp_op_dregs[ins->opcode] && ins->dreg >= 0; }

// Remembers the first block that mentions a variable. A mention from a second block makes it
// global, because liveness indexes only have meaning inside one block.
void set_home(InterpTransformState *td, int var, int block)
{
    if (is_fixed(td, var))
        return;
    InterpVarInfo *info = &td->locals[var];
    if (info->home_block == -1) {
        info->home_block = block;
    } else if (info->home_block != block) {
        if (td->verbose)
            vorneg_g_print("alloc global var %d to offset %d\n", var, td->frame_vars_size);
        alloc_global_var(td, var);
    }
}

// --- the allocator's working lists ----------------------------------------------------------------

struct ActiveVar {
    // An entry of the active stack. A dead variable keeps its entry, with alive cleared, until
    // everything above it is dead too.
    int var;
    bool alive;
};

// Widens the variable's live range to include index. The last call wins for live_last, so indexes
// must be passed in ascending order.
void note_live(InterpTransformState *td, int var, int index)
{
    if (is_fixed(td, var))
        return;
    InterpVarInfo *info = &td->locals[var];
    if (info->live_first == -1)
        info->live_first = index;
    info->live_last = index;
}

bool is_newobj(int opcode)
{
    return opcode == MINT_NEWOBJ_SLOW || opcode == MINT_NEWOBJ_STRING || opcode == MINT_NEWOBJ || opcode == MINT_NEWOBJ_VT;
}

// An argument still to be copied: arg is the source, copy the new variable that stands in the
// call's argument list.
struct PendingCopy {
    int arg, copy;
};

// The new instruction goes directly in front of ins and takes over its IL offset. A loop already
// standing on ins will not visit it, so the caller has to account for its liveness and index.
InterpInstr *insert_before(InterpTransformState *td, InterpBlock *bb, InterpInstr *ins, int opcode)
{
    InterpInstr *move = interp_insert_ins_bb(td, bb, ins->prev, opcode);
    move->il_offset = ins->il_offset;
    return move;
}

// Emits the collected copies as a single instruction in front of the call. That instruction takes
// one liveness index however many pairs it carries; with no copies nothing is inserted and the
// index stays put.
void flush_copies(InterpTransformState *td, InterpBlock *bb, InterpInstr *call, PendingCopy *copies, int count, int *index)
{
    if (!count)
        return;
    // Liveness is recorded by hand because compute_liveness has already stepped past the place
    // where the move is inserted.
    for (int i = 0; i < count; ++i) {
        note_live(td, copies[i].arg, *index);
        note_live(td, copies[i].copy, *index);
    }
    if (count == 1) {
        InterpInstr *move = insert_before(td, bb, call, get_mov_for_type(td->locals[copies[0].arg].mint_type, false));
        move->dreg = copies[0].copy;
        move->sregs[0] = copies[0].arg;
    } else {
        // Indexed by the number of copies; the first two entries are fillers, since zero and one
        // are handled above.
        static const int opcodes[] = {0, 0, MINT_MOV_8_2, MINT_MOV_8_3, MINT_MOV_8_4};
        InterpInstr *move = insert_before(td, bb, call, opcodes[count]);
        for (int i = 0; i < count; ++i) {
            // Each pair is destination first, then source; Placement relies on this order when it
            // ends the sources' lives. The narrowing loses nothing because place_call_args queues
            // only indexes that fit in 16 bits.
            move->data[2 * i] = static_cast<uint16_t>(copies[i].copy);
            move->data[2 * i + 1] = static_cast<uint16_t>(copies[i].arg);
        }
    }
    (*index)++;
}

// Gives every argument of a call a variable that may live in the call's argument area, copying
// an argument that cannot.
void place_call_args(InterpTransformState *td, InterpBlock *bb, InterpInstr *call, int *index)
{
    PendingCopy copies[4];
    int pending = 0;
    for (int32_t *a = call->info.call_site->arg_vars; *a != -1; ++a) {
        int var = *a;
        InterpVarInfo *info = &td->locals[var];
        // An argument can be built directly in the call area only if this call is its sole reader.
        // A variable passed twice to one call has two reads, so both positions get a copy, as one
        // variable cannot have two offsets.
        bool own = !is_fixed(td, var) && td->local_ref_count && td->local_ref_count[var] <= 1 &&
                   !(info->flags & INTERP_LOCAL_FLAG_NOT_CALL_ARG);
        if (own) {
            info->flags |= INTERP_LOCAL_FLAG_CALL_ARGS;
            info->call_ins = call;
            continue;
        }
        int copy = create_interp_local_explicit(td, td->locals[var].type, td->locals[var].size);
        // Fetched again in case creating the copy moved the locals array, which would leave the
        // old pointer dangling.
        info = &td->locals[var];
        td->locals[copy].flags |= INTERP_LOCAL_FLAG_CALL_ARGS;
        td->locals[copy].call_ins = call;
        *a = copy;
        // Up to four copies that are not value types, with small enough indexes, are batched. A
        // fifth, a value type or a large index gets its own move, which ends up ahead of the batch
        // because the batch is inserted last.
        if (info->mint_type != MINT_TYPE_VT && pending < 4 && var <= UINT16_MAX && copy <= UINT16_MAX) {
            copies[pending++] = {var, copy};
            continue;
        }
        InterpInstr *move = insert_before(td, bb, call, get_mov_for_type(info->mint_type, false));
        move->dreg = copy;
        move->sregs[0] = var;
        if (move->opcode == MINT_MOV_VT)
            move->data[0] = static_cast<uint16_t>(info->size);
        // The original is read at the move, not at the call, so its slot can be freed one or more
        // instructions earlier. The index then advances for the inserted move.
        note_live(td, var, *index);
        note_live(td, copy, *index);
        (*index)++;
    }
    flush_copies(td, bb, call, copies, pending, index);
}

// Numbers the instructions of a block, skipping MINT_NOP, and records live ranges in those
// numbers. Placement::block counts the same way after the moves are inserted; if the two counts
// drifted apart, slots would be released at the wrong instruction.
void compute_liveness(InterpTransformState *td, InterpBlock *bb)
{
    int index = 0;
    for (InterpInstr *ins = bb->first_ins; ins; ins = ins->next) {
        if (ins->opcode == MINT_NOP)
            continue;
        // Set when the object is created, so a later call in the block that takes the result as an
        // argument finds the flag and copies it.
        if (is_newobj(ins->opcode) && ins->dreg >= 0)
            td->locals[ins->dreg].flags |= INTERP_LOCAL_FLAG_NOT_CALL_ARG;
        // Must come before the reads are noted: the argument list then names the copies, so the
        // call extends their lives and not those of the originals.
        if (interp_ins_is_call(ins) && ins->info.call_site->arg_vars && ins->info.call_site->arg_vars[0] != -1)
            place_call_args(td, bb, ins, &index);
        for_each_source(ins, [&](int var) { note_live(td, var, index); });
        if (has_dreg(ins))
            note_live(td, ins->dreg, index);
        index++;
    }
}

// Walks a block in order and packs its variables like a stack, while call arguments get offsets
// relative to a separate call area. One instance serves all blocks, so largest_end gathers the
// highest end over the whole method while the other state restarts per block.
struct Placement {
    InterpTransformState *td;
    InterpArenaArray<ActiveVar> active;
    // Calls with at least one argument already defined that have not been reached yet.
    InterpArenaArray<InterpInstr *> calls;
    // Finished calls that overlapped another active call; they wait for offsets until no call is
    // active.
    InterpArenaArray<InterpInstr *> deferred;
    int cur_offset = 0;
    int largest_end = 0;

    // Marks a variable dead if this is its last use. The space is not released here but in
    // compact, which can only shrink the stack from the top.
    void kill(int var, int index)
    {
        if (var < 0 || is_fixed(td, var) || td->locals[var].live_last != index)
            return;
        for (int i = 0; i < active.count; ++i)
            if (active.items[i].var == var)
                active.items[i].alive = false;
    }

    // Lays out the arguments after the highest end of the calls that were still active when this
    // one ran, so it cannot overwrite their half-built arguments. Those calls must be placed
    // first. With 8-byte slots and 16-byte alignment, a pending end of 32 puts two 8-byte
    // arguments at 32 and 40 and the new end at 48.
    void place_call(InterpInstr *call)
    {
        InterpCallSite *site = call->info.call_site;
        int start = 0;
        for (int32_t i = 0; i < site->pending_calls.count; ++i) {
            int end = site->pending_calls.items[i]->info.call_site->args_end_offset;
            if (end > start)
                start = end;
        }
        site->args_offset = start;
        for (int32_t *a = site->arg_vars; a && *a != -1; ++a) {
            InterpVarInfo *info = &td->locals[*a];
            if (info->flags & INTERP_LOCAL_FLAG_ALIGN16)
                start = align_up(start, MINT_STACK_ALIGNMENT);
            info->offset = start;
            start = align_up(start + info->size, MINT_STACK_SLOT_SIZE);
        }
        site->args_end_offset = align_up(start, MINT_STACK_ALIGNMENT);
    }

    // Called when the walk reaches the call itself. A call without arguments was never registered,
    // so the search may find nothing.
    void end_call(InterpInstr *call)
    {
        for (int i = 0; i < calls.count; ++i) {
            if (calls.items[i] != call)
                continue;
            // The last entry fills the hole; the order of the active calls does not matter.
            calls.items[i] = calls.items[--calls.count];
            break;
        }
        call->flags &= ~INTERP_INST_FLAG_CALL_ACTIVE;
        call->info.call_site->pending_calls = {};
        // Whatever is still active has arguments waiting in the call area, so this call must be
        // laid out above them and its placement is put off.
        if (calls.count) {
            for (int i = 0; i < calls.count; ++i)
                interp_array_push(td, &call->info.call_site->pending_calls, calls.items[i]);
            interp_array_push(td, &deferred, call);
            return;
        }
        // This call outlived all the deferred ones, so it goes at the bottom. Going backwards
        // works because a call's pending calls all ended after it: if C ends inside B and B inside
        // A, the order is A, B, C.
        place_call(call);
        // The deferred calls, the latest first.
        for (int32_t i = deferred.count - 1; i >= 0; --i)
            place_call(deferred.items[i]);
        deferred.count = 0;
    }

    // Pops dead entries off the top and moves cur_offset back to the lowest one popped. A dead
    // variable beneath a live one keeps its space: with slots at 0 and 8, the death of the first
    // frees nothing until the second dies too.
    void compact()
    {
        if (!active.count || active.items[active.count - 1].alive)
            return;
        while (active.count && !active.items[active.count - 1].alive) {
            cur_offset = td->locals[active.items[active.count - 1].var].offset;
            active.count--;
        }
    }

    void define(int var, int index)
    {
        InterpVarInfo *info = &td->locals[var];
        // A call argument gets no offset yet; its first definition only marks the call as active.
        // place_call decides the offset later.
        if (info->flags & INTERP_LOCAL_FLAG_CALL_ARGS) {
            InterpInstr *call = info->call_ins;
            if (!(call->flags & INTERP_INST_FLAG_CALL_ACTIVE)) {
                call->flags |= INTERP_INST_FLAG_CALL_ACTIVE;
                interp_array_push(td, &calls, call);
            }
            return;
        }
        // A later definition in the same block keeps the first slot, since the live range spans
        // all definitions and reads.
        if (is_fixed(td, var) || info->offset != -1)
            return;
        int offset = cur_offset;
        if (info->flags & INTERP_LOCAL_FLAG_ALIGN16)
            offset = align_up(offset, MINT_STACK_ALIGNMENT);
        info->offset = offset;
        cur_offset = align_up(offset + info->size, MINT_STACK_SLOT_SIZE);
        // Raised even for a result nobody reads, because the instruction still writes to that
        // slot.
        if (cur_offset > largest_end)
            largest_end = cur_offset;
        if (td->verbose)
            vorneg_g_print("alloc var %d to offset %d\n", var, offset);
        // A value not used after this instruction is not pushed, and its slot is available again
        // at once.
        if (info->live_last > index)
            interp_array_push(td, &active, ActiveVar{var, true});
        else
            cur_offset = offset;
    }

    void print_active()
    {
        vorneg_g_print("active :");
        for (int i = 0; i < active.count; ++i)
            if (active.items[i].alive)
                vorneg_g_print(" %d (end %d),", active.items[i].var, td->locals[active.items[i].var].live_last);
        vorneg_g_print("\n");
    }

    void block(InterpBlock *bb)
    {
        // Every block starts at the same offset and reuses the same space, which works because
        // variables without a fixed slot belong to a single block.
        cur_offset = td->frame_vars_size;
        active.count = 0;
        calls.count = 0;
        deferred.count = 0;
        int index = 0;
        for (InterpInstr *ins = bb->first_ins; ins; ins = ins->next) {
            if (ins->opcode == MINT_NOP)
                continue;
            if (td->verbose) {
                vorneg_g_print("\tins_index %d\t", index);
                dump_interp_inst(ins, td->data_slots);
            }
            // Sources end before the result is placed, so a result may take the slot of an operand
            // read for the last time here.
            for_each_source_direct(ins, index);
            // The call is finished before its result is defined. If the result is the first
            // argument of another call, that call becomes active only afterwards, and both
            // argument areas may start at the same offset.
            if (interp_ins_is_call(ins))
                end_call(ins);
            compact();
            if (has_dreg(ins))
                define(ins->dreg, index);
            if (td->verbose)
                print_active();
            index++;
        }
    }

    // Ends the lives of the variables read here. Call arguments are passed over because they have
    // no entry on the active stack.
    void for_each_source_direct(InterpInstr *ins, int index)
    {
        int count = vorn_interp_op_sregs[ins->opcode];
        for (int i = 0; i < count; ++i)
            if (ins->sregs[i] != CALL_ARGS_SREG)
                kill(ins->sregs[i], index);
        // The packed moves keep their sources in the odd entries of data, as flush_copies wrote
        // them.
        int pairs = ins->opcode == MINT_MOV_8_2 ? 2 : ins->opcode == MINT_MOV_8_3 ? 3 : ins->opcode == MINT_MOV_8_4 ? 4 : 0;
        for (int i = 0; i < pairs; ++i)
            kill(ins->data[2 * i + 1], index);
    }
};

// The reads of every variable, when propagation did not count them.
void count_reads(InterpTransformState *td)
{
    // Sized for the variables that exist now. Copies made later by place_call_args have no entry,
    // which holds up because each call's list is examined once, before the copies replace its
    // arguments.
    td->local_ref_count = static_cast<int32_t *>(interp_arena_alloc0(td, sizeof(int32_t) * (td->locals_count + 1u)));
    for (InterpBlock *bb = td->entry_block; bb; bb = bb->next_bb)
        for (InterpInstr *ins = bb->first_ins; ins; ins = ins->next)
            if (ins->opcode != MINT_NOP)
                for_each_source(ins, [&](int var) { td->local_ref_count[var]++; });
}

} // namespace

void interp_method_compute_offsets(InterpTransformState *td, InterpMethod *imethod, VornMethodSignature *sig,
                                   VornMethodHeader *header, VornError *error)
{
    int nargs = sig->param_count + (sig->hasthis ? 1 : 0);
    int offset = 0;
    // The locals' offsets and the clauses' exception slots, in one block of the method's memory.
    auto *offsets = static_cast<uint32_t *>(
        imethod_alloc0(td, sizeof(uint32_t) * (header->num_locals + 1u + header->num_clauses + 1u)));
    imethod->local_offsets = offsets;
    // The clause part starts after the locals and one spare entry: with 3 locals and 2 clauses the
    // block has 7 entries and the clauses begin at entry 4.
    imethod->clause_data_offsets = offsets + header->num_locals + 1;
    for (int i = 0; i < nargs; ++i) {
        VornType *type;
        // For a value type, this is passed as a pointer to the value, so its slot has the size of
        // a reference and not of the struct.
        if (sig->hasthis && i == 0)
            type = m_class_is_valuetype(td->method->klass) ? m_class_get_this_arg(td->method->klass)
                                                           : m_class_get_byval_arg(td->method->klass);
        else
            type = sig->params[i - (sig->hasthis ? 1 : 0)];
        int align = 0;
        int size = vorn_interp_type_size(type, interp_mint_type(td, type), &align);
        int var = create_interp_local_explicit(td, type, size);
        offset = align_up(offset, align);
        // Replaces the flags set at creation, keeping only the alignment request, and fixes the
        // slot so that the later passes leave it alone.
        td->locals[var].flags = (td->locals[var].flags & INTERP_LOCAL_FLAG_ALIGN16) | INTERP_LOCAL_FLAG_FIXED_SLOT;
        td->locals[var].offset = offset;
        offset += size;
    }
    td->il_locals_start = align_up(offset, MINT_STACK_ALIGNMENT);
    // Holds only if the arguments took variables 0 to nargs - 1, so no variable may be created
    // before the argument loop, nor between it and the locals.
    td->il_locals_first_var = nargs;
    offset = td->il_locals_start;
    for (int j = 0; j < header->num_locals; ++j) {
        VornType *type = header->locals[j];
        // Leaves with the error set before frame_vars_size and clause_vars are filled in, so the
        // caller must check error before using the frame layout.
        if (type->type == VORN_TYPE_VALUETYPE && type->data.klass && vorn_class_has_failure(type->data.klass)) {
            vorn_error_set_for_class_failure(error, type->data.klass);
            return;
        }
        int align = 0;
        int size = vorn_interp_type_size(type, interp_mint_type(td, type), &align);
        offset = align_up(offset, align);
        int var = create_interp_local_explicit(td, type, size);
        td->locals[var].flags = (td->locals[var].flags & INTERP_LOCAL_FLAG_ALIGN16) | INTERP_LOCAL_FLAG_FIXED_SLOT;
        td->locals[var].offset = offset;
        imethod->local_offsets[j] = static_cast<uint32_t>(offset);
        offset += size;
    }
    int end = align_up(offset, MINT_STACK_ALIGNMENT);
    // Includes the padding between locals and at the end.
    td->il_locals_bytes = end - td->il_locals_start;
    td->frame_vars_size = end;
    int clauses = header->num_clauses;
    td->clause_vars = static_cast<int32_t *>(interp_arena_alloc0(td, sizeof(int32_t) * (clauses + 1u)));
    for (int c = 0; c < clauses; ++c) {
        // One object-sized slot per clause. The offset is computed here rather than through
        // alloc_global_var because it is also stored in clause_data_offsets.
        int var = create_interp_local_explicit(td, m_class_get_byval_arg(vorn_defaults.object_class), MINT_STACK_SLOT_SIZE);
        InterpVarInfo *info = &td->locals[var];
        info->flags |= INTERP_LOCAL_FLAG_FIXED_SLOT;
        int at = td->frame_vars_size;
        if (info->flags & INTERP_LOCAL_FLAG_ALIGN16)
            at = align_up(at, MINT_STACK_ALIGNMENT);
        info->offset = at;
        td->frame_vars_size = align_up(at + info->size, MINT_STACK_SLOT_SIZE);
        imethod->clause_data_offsets[c] = static_cast<uint32_t>(at);
        td->clause_vars[c] = var;
    }
}

// Has to finish over the whole method before any block is packed: a variable's second block may
// come late in the list, and liveness skips only variables already marked fixed.
void initialize_global_vars(InterpTransformState *td)
{
    for (InterpBlock *bb = td->entry_block; bb; bb = bb->next_bb) {
        for (InterpInstr *ins = bb->first_ins; ins; ins = ins->next) {
            if (ins->opcode == MINT_NOP)
                continue;
            // Once its address is taken, a variable can be read or written through the pointer,
            // which the live ranges would not show.
            if (ins->opcode == MINT_LDLOCA_S) {
                int var = ins->sregs[0];
                if (!is_fixed(td, var)) {
                    if (td->verbose)
                        vorneg_g_print("alloc ldloca global var %d to offset %d\n", var, td->frame_vars_size);
                    alloc_global_var(td, var);
                }
            }
            for_each_source(ins, [&](int var) { set_home(td, var, bb->index); });
            if (has_dreg(ins))
                set_home(td, ins->dreg, bb->index);
        }
    }
    td->frame_vars_size = align_up(td->frame_vars_size, MINT_STACK_ALIGNMENT);
}

// Runs the optimized layout in order: fixed slots first, then the packed variables of each block,
// then the call area above them all. Argument offsets stay relative until the end of the packed
// variables is known.
void interp_alloc_offsets(InterpTransformState *td)
{
    if (td->verbose)
        vorneg_g_print("\nvar offset allocator iteration\n");
    if (!td->local_ref_count)
        count_reads(td);
    initialize_global_vars(td);
    Placement placement{td, {}, {}, {}};
    // Starts at the end of the fixed slots, so the call area lies above them even if no block
    // packs anything.
    placement.largest_end = td->frame_vars_size;
    for (InterpBlock *bb = td->entry_block; bb; bb = bb->next_bb) {
        if (td->verbose)
            vorneg_g_print("BB%d\n", bb->index);
        // Each block's ranges and argument copies must be complete before it is placed, since
        // define compares against live_last and kill matches it exactly.
        compute_liveness(td, bb);
        placement.block(bb);
    }
    td->call_area_offset = align_up(placement.largest_end, MINT_STACK_ALIGNMENT);
    int end = placement.largest_end;
    // The count now includes the copies made for calls. Arguments that received no offset are
    // skipped; for the others a relative 8 with the area at 96 becomes 104.
    for (int var = 0; var < td->locals_count; ++var) {
        InterpVarInfo *info = &td->locals[var];
        if (!(info->flags & INTERP_LOCAL_FLAG_CALL_ARGS) || info->offset < 0)
            continue;
        info->offset += td->call_area_offset;
        if (info->offset + info->size > end)
            end = info->offset + info->size;
    }
    td->frame_vars_size = align_up(end, MINT_STACK_ALIGNMENT);
}

// Adds up instruction lengths and records where each block is expected to start. For unoptimized
// code the same walk also hands out the remaining variable offsets, without any sharing of slots.
int compute_native_offset_estimates(InterpTransformState *td)
{
    int total = 0;
    auto give_offset = [&](int var) {
        if (var < 0)
            return;
        InterpVarInfo *info = &td->locals[var];
        // An offset other than -1 means the variable was placed before, so repeated mentions cost
        // nothing.
        if ((info->flags & INTERP_LOCAL_FLAG_EXECUTION_STACK) || info->offset != -1)
            return;
        info->offset = td->frame_vars_size;
        td->frame_vars_size = align_up(info->offset + info->size, MINT_STACK_SLOT_SIZE);
    };
    for (InterpBlock *bb = td->entry_block; bb; bb = bb->next_bb) {
        bb->estimated_offset = total;
        if (bb->emits_patchpoint)
            total += 2;
        for (InterpInstr *ins = bb->first_ins; ins; ins = ins->next) {
            int opcode = ins->opcode;
            // These opcodes are counted as taking no space, and variables named only by them get
            // no slot from this walk.
            if (opcode == MINT_NOP || opcode == MINT_DEF || opcode == MINT_IL_SEQ_POINT || opcode == MINT_DUMMY_USE)
                continue;
            total += interp_ins_len(ins);
            // In optimized code interp_alloc_offsets has already settled the offsets, so only the
            // size is needed.
            if (td->optimized)
                continue;
            for_each_source(ins, give_offset);
            if (opcode == MINT_LDLOCA_S)
                give_offset(ins->sregs[0]);
            if (has_dreg(ins))
                give_offset(ins->dreg);
        }
    }
    // The call area begins where the variables end. Optimized code keeps the value computed by
    // interp_alloc_offsets.
    if (!td->optimized) {
        td->frame_vars_size = align_up(td->frame_vars_size, MINT_STACK_ALIGNMENT);
        td->call_area_offset = td->frame_vars_size;
    }
    return total;
}
