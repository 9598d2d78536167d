// The IL import loop (`generate_code`): set-up of one body (its top level or an inlined callee),
// block discovery over the IL, the clause blocks, the per-instruction frame (block changes and
// their stack states, dead code, sequence points, coverage) around the translators of the opcode
// families, and the end of the body. IL is untrusted: every opcode is read through a bounded
// reader, every target and clause bound is checked against the body before a block is made at
// it, and every failure ends in the error record (invalid IL as InvalidProgramException).
#include <algorithm>
#include <cstring>

#include "eglib/glib.h"
#include "engine/runtime/debug-options.h"
#include "interp/core/interp-options.h"

#include "interp/transform/transform.h"
#include "marshal/wrappers/wrapper-types.h"
#include "metadata/class/class-internals.h"
#include "metadata/debug/debug-info.h"
#include "metadata/il/il-basic-blocks.h"
#include "metadata/il/il-disasm.h"
#include "metadata/image/image.h"
#include "metadata/types/method-desc.h"
#include "metadata/types/method-full-name.h"
#include "metadata/il/method-header.h"
#include "metadata/class/method-sig-body.h"
#include "metadata/types/method-signature.h"
#include "metadata/il/opcodes.h"
#include "metadata/debug/pdb-reader.h"
#include "utils/data/vorn-bitset.h"
#include "metadata/profiler/profiler.h"
#include "metadata/types/element-type-facts.h"

namespace {

// Profiler call-instrumentation requests.
constexpr int32_t PROFILER_CALL_ENTER = 0x2 | 0x4;

// What one body's import keeps in the transform state; an inlined body saves its caller's and
// puts it back when it ends.
struct BodyState {
    VornMethod *import_method;
    const unsigned char *il_start, *ip, *il_end, *cur_il_ins;
    int32_t il_size;
    InterpBlock **il_to_block;
    int32_t *arg_vars, *il_local_vars;
    InterpBlock *inline_exit_block;
    // Height of the evaluation stack when the body's first IL instruction is imported. For an
    // inlined body that is after its arguments were taken off, so the caller's remaining slots lie
    // below it.
    int32_t body_stack_base;
    VornBitSet *symbolic_seq_points;
    bool seq_points_without_debug_info;
    InterpInstr *last_call_seq_point;
    InterpPrefixes prefixes;
    VornGenericContext *generic_context;
    int32_t cur_il_offset;
};

// The initialiser is positional: its values must stay in the order in which BodyState declares its
// fields, and a field added there needs a line here and one in restore_body.
BodyState save_body(InterpTransformState *td)
{
    return {td->import_method, td->il_start, td->ip, td->il_end, td->cur_il_ins, td->il_size, td->il_to_block,
            td->arg_vars, td->il_local_vars, td->inline_exit_block, td->body_stack_base, td->symbolic_seq_points,
            td->seq_points_without_debug_info, td->last_call_seq_point, td->prefixes, td->generic_context,
            td->cur_il_offset};
}

void restore_body(InterpTransformState *td, const BodyState &s)
{
    td->import_method = s.import_method;
    td->il_start = s.il_start;
    td->ip = s.ip;
    td->il_end = s.il_end;
    td->cur_il_ins = s.cur_il_ins;
    td->il_size = s.il_size;
    td->il_to_block = s.il_to_block;
    td->arg_vars = s.arg_vars;
    td->il_local_vars = s.il_local_vars;
    td->inline_exit_block = s.inline_exit_block;
    td->body_stack_base = s.body_stack_base;
    td->symbolic_seq_points = s.symbolic_seq_points;
    td->seq_points_without_debug_info = s.seq_points_without_debug_info;
    td->last_call_seq_point = s.last_call_seq_point;
    td->prefixes = s.prefixes;
    td->generic_context = s.generic_context;
    td->cur_il_offset = s.cur_il_offset;
}

bool is_top_level(InterpTransformState *td) { return td->inline_depth == 0; }

// The set lives in the transform's arena, so nobody frees it on its own, and it starts with every
// bit clear.
VornBitSet *new_offset_set(InterpTransformState *td, uint32_t bits)
{
    void *memory = interp_arena_alloc0(td, vorn_bitset_alloc_size(bits, 0));
    return vorn_bitset_mem_new(memory, bits, 0);
}

// --- reading opcodes ------------------------------------------------------------------------------

constexpr int FE_FORMS = VORN_CEE_INTERNAL_FIRST - VORN_CEE_FE_FIRST;
// The byte after a prefix selects an opcode within that prefix's run of the enumeration, so the
// length of the run is the bound for that byte. Both lengths follow from the enumeration's order:
// the FE run, then the internal run, then VORN_CEE_LAST.
constexpr int INTERNAL_FORMS = VORN_CEE_LAST - VORN_CEE_INTERNAL_FIRST;

// The opcode at ip and its whole size; -1 for a truncated instruction or a second byte after a
// prefix that names no opcode of that prefix.
int read_opcode(const unsigned char *ip, const unsigned char *end, int *op)
{
    *op = -1;
    if (ip >= end)
        return -1;
    if (*ip == VORN_CEE_PREFIX_FE || *ip == VORN_CEE_PREFIX_INTERNAL) {
        // A prefix as the body's last byte has no second byte to read, so the length test has to
        // come before ip[1] is touched.
        if (end - ip < 2)
            return -1;
        int limit = *ip == VORN_CEE_PREFIX_FE ? FE_FORMS : INTERNAL_FORMS;
        if (ip[1] >= limit)
            return -1;
    }
    // The decoder takes the address of the pointer and may move it; the copy leaves the caller's
    // ip alone, and callers step on by the returned size.
    const unsigned char *cursor = ip;
    return vorn_opcode_value_and_size(&cursor, end, op);
}

// --- block discovery ------------------------------------------------------------------------------

struct Discovery {
    InterpTransformState *td;
    // One bit for each IL offset plus one for the body end. Set bits are places that control or a
    // clause bound names, and Loop::target_inside later uses them to reject an instruction that
    // straddles one.
    VornBitSet *targets;
    // Starts true and is only ever cleared, so one bad offset makes import_body reject the whole
    // body.
    bool ok = true;

    // Makes at most one block per offset, so several branches to one place share it. There is no
    // range check here: callers pass offsets below il_size.
    InterpBlock *block_at(uint32_t offset)
    {
        InterpBlock *&slot = td->il_to_block[offset];
        if (!slot)
            slot = interp_alloc_bb(td, static_cast<int32_t>(offset));
        return slot;
    }

    // A target is a block start; the body end is only marked.
    void target(int64_t offset)
    {
        // The offset is 64 bits wide so that adding a 32-bit displacement cannot wrap before this
        // test. An offset equal to il_size passes, since a clause may end there, but it gets no
        // block because no instruction starts there.
        if (offset < 0 || offset > td->il_size) {
            ok = false;
            return;
        }
        vorn_bitset_set(targets, static_cast<uint32_t>(offset));
        if (offset < td->il_size)
            block_at(static_cast<uint32_t>(offset));
    }

    // Starts a block after an instruction that ends one. No bit is set in targets: the offset
    // comes from the walk itself and is an instruction boundary already. At the body end there is
    // nothing to start.
    void follower(int64_t offset)
    {
        if (offset < td->il_size)
            block_at(static_cast<uint32_t>(offset));
    }

    void range(uint32_t start, uint32_t len)
    {
        // The length is compared with what remains after start, because start + len could wrap.
        // With il_size 100, start 90 and len 0xFFFFFFF0 the sum would wrap to 74 and look valid,
        // while the test len > 10 rejects it.
        if (start > static_cast<uint32_t>(td->il_size) || len > static_cast<uint32_t>(td->il_size) - start) {
            ok = false;
            return;
        }
        target(start);
        target(static_cast<int64_t>(start) + len);
    }

    void clauses(VornMethodHeader *header)
    {
        for (int i = 0; ok && i < header->num_clauses; ++i) {
            VornExceptionClause *c = &header->clauses[i];
            range(c->try_offset, c->try_len);
            range(c->handler_offset, c->handler_len);
            if (c->flags == VORN_EXCEPTION_CLAUSE_FILTER) {
                // Unlike a handler's start, a filter's start may not equal the body end:
                // set_up_clause_blocks uses the filter's block without a null test.
                if (c->data.filter_offset >= static_cast<uint32_t>(td->il_size))
                    ok = false;
                else
                    target(c->data.filter_offset);
            }
        }
    }

    // Branch displacements count from the end of the instruction. A five-byte branch at offset 5
    // with displacement -10 has next_offset 10 and so targets offset 0.
    void instruction(const unsigned char *ip, int op, int size)
    {
        const unsigned char *next = ip + size;
        int64_t next_offset = next - td->il_start;
        switch (vorn_opcodes[op].argument) {
        case InlineBrTarget:
            target(next_offset + interp_read32(next - 4));
            follower(next_offset);
            return;
        case ShortInlineBrTarget:
            // The single operand byte is signed. For a two-byte branch at offset 8 with operand
            // 0xFC, next_offset is 10 and the displacement -4, giving target 6.
            target(next_offset + static_cast<int8_t>(next[-1]));
            follower(next_offset);
            return;
        case InlineSwitch: {
            // The reader bounded the count by the body: every entry lies before next.
            uint32_t n = static_cast<uint32_t>(interp_read32(ip + 1));
            // The one-byte opcode is followed by a four-byte count and then the table, so entry i
            // lies at ip + 5 + 4 * i. With two entries they lie at 5 and 9 and next is ip + 13,
            // which is both the fall-through point and the base of each entry.
            target(next_offset);
            for (uint32_t i = 0; ok && i < n; ++i)
                target(next_offset + interp_read32(ip + 5 + 4 * i));
            return;
        }
        default:
            break;
        }
        // These opcodes carry no branch operand, so the switch above made no block for what
        // follows them. Control does not run on from them, hence the next instruction needs a
        // block of its own.
        if (op == VORN_CEE_THROW || op == VORN_CEE_ENDFINALLY || op == VORN_CEE_RETHROW)
            follower(next_offset);
    }

    // Decodes the body linearly from its first byte, unreachable code included, so a malformed
    // instruction anywhere fails the import. Each accepted size is at least one, so the walk ends.
    void walk()
    {
        const unsigned char *ip = td->il_start;
        while (ok && ip < td->il_end) {
            int op = -1;
            int size = read_opcode(ip, td->il_end, &op);
            if (size < 1) {
                ok = false;
                return;
            }
            instruction(ip, op, size);
            ip += size;
        }
    }
};

// --- set-up ---------------------------------------------------------------------------------------

// Handler blocks: catch, filter and fault handlers start with the exception object on the
// stack, a finally with nothing.
void set_up_clause_blocks(InterpTransformState *td, VornMethodHeader *header)
{
    // Maps each IL offset to the clause whose handler covers it, or -1. Where handlers nest, the
    // clause earlier in the table keeps the offset: with clause 0 handling 20 to 30 and clause 1
    // handling 10 to 40, offset 25 maps to 0 and offset 35 to 1. The indexing relies on
    // Discovery::clauses having checked the ranges.
    for (int32_t i = 0; i < td->il_size; ++i)
        td->il_clause_index[i] = -1;
    for (int c = 0; c < header->num_clauses; ++c) {
        VornExceptionClause *clause = &header->clauses[c];
        for (uint32_t off = clause->handler_offset; off < clause->handler_offset + clause->handler_len; ++off)
            if (td->il_clause_index[off] == -1)
                td->il_clause_index[off] = c;
    }
    for (int c = 0; c < header->num_clauses; ++c) {
        VornExceptionClause *clause = &header->clauses[c];
        InterpBlock *try_bb = td->il_to_block[clause->try_offset];
        InterpBlock *handler_bb = td->il_to_block[clause->handler_offset];
        // An empty range starting exactly at the body end passes Discovery::range yet has no
        // block, so both the try block and the handler block can be null.
        if (try_bb)
            try_bb->eh_entry = 1;
        if (!handler_bb)
            continue;
        handler_bb->eh_entry = 1;
        // Gives a block a recorded stack of one object slot that is backed by the clause's own
        // variable. copy_exception_object later checks for exactly this variable.
        auto with_exception = [&](InterpBlock *bb) {
            bb->entry_depth = 1;
            bb->entry_stack = static_cast<InterpStackSlot *>(interp_arena_alloc0(td, sizeof(InterpStackSlot)));
            bb->entry_stack[0].type = STACK_TYPE_O;
            bb->entry_stack[0].size = MINT_STACK_SLOT_SIZE;
            bb->entry_stack[0].local = td->clause_vars[c];
        };
        if (clause->flags == VORN_EXCEPTION_CLAUSE_FINALLY) {
            // Zero means a stack known to be empty. It differs from a negative depth, which
            // enter_block reads as no stack recorded yet.
            handler_bb->entry_depth = 0;
        } else {
            with_exception(handler_bb);
        }
        if (clause->flags == VORN_EXCEPTION_CLAUSE_FILTER) {
            InterpBlock *filter_bb = td->il_to_block[clause->data.filter_offset];
            filter_bb->eh_entry = 1;
            with_exception(filter_bb);
        }
        if (clause->flags == VORN_EXCEPTION_CLAUSE_NONE) {
            // interp_add_ins works on td->cur_block, so that field points to the handler for one
            // call and is then put back. The nop makes the catch block non-empty before its IL is
            // imported, which the first_ins tests in emit_seq_points and Loop::step will see.
            InterpBlock *saved = td->cur_block;
            td->cur_block = handler_bb;
            InterpInstr *nop = interp_add_ins(td, MINT_NOP);
            nop->il_offset = -1;
            td->cur_block = saved;
        }
    }
}

void set_up_symbolic_seq_points(InterpTransformState *td, VornMethod *method, VornMethodHeader *header)
{
    uint32_t code_size = header->code_size;
    VornDebugMethodInfo *minfo = vorn_debug_lookup_method(method);
    if (!minfo) {
        // An ordinary method without debug info, in an image that has some, gets an empty set
        // rather than none. The difference matters in emit_seq_points: an empty set matches no
        // offset, while a null one makes each offset with an empty stack a sequence point.
        if (method->wrapper_type == VORN_WRAPPER_NONE && !method->dynamic &&
            vorn_debug_image_has_debug_info(method->klass->image))
            td->symbolic_seq_points = new_offset_set(td, code_size);
        return;
    }
    td->symbolic_seq_points = new_offset_set(td, code_size);
    if (!vorn_debug_mark_seq_point_offsets(minfo, td->symbolic_seq_points, code_size))
        td->seq_points_without_debug_info = vorn_debug_generate_enc_seq_points_without_debug_info(minfo);
}

// Whether a debugger holds a breakpoint on the method's entry: no debugger agent runs in this
// engine, so none does.
bool debugger_breakpoint_in(VornMethod *) { return false; }

void emit_prologue(InterpTransformState *td, VornMethod *method, VornMethodHeader *header)
{
    // The set is made just before this call and for the top level alone, as generate_code clears
    // the field for each body. An inlined body therefore emits no method entry point.
    if (td->symbolic_seq_points) {
        InterpInstr *seq = interp_add_ins(td, MINT_SDB_SEQ_POINT);
        seq->flags |= INTERP_INST_FLAG_SP_METHOD_ENTRY;
    }
    if (!td->optimized)
        interp_add_ins(td, MINT_TIER_ENTER_METHOD);
    if (debugger_breakpoint_in(method))
        interp_add_ins(td, MINT_BREAKPOINT);
    // What follows concerns the frame of the method as a whole. An inlined body has no frame of
    // its own; set_up_inlined_args makes and clears its variables instead.
    if (!is_top_level(td))
        return;
    if (td->verbose) {
        char *name = vorn_method_full_name(method, true);
        vorneg_g_print("Method %s, optimized %d, original code:\n", name, static_cast<int>(td->optimized));
        char *listing = vorn_disasm_code(nullptr, method, header->code, header->code + header->code_size);
        vorneg_g_print("%s\n", listing);
        vorneg_g_free(listing);
        vorneg_g_free(name);
    }
    if (td->rtm->vararg) {
        td->arglist_var = create_interp_local(td, m_class_get_byval_arg(vorn_defaults.int_class));
        InterpInstr *ins = interp_add_ins(td, MINT_INIT_ARGLIST);
        ins->dreg = td->arglist_var;
        // The variable arguments follow the fixed ones where the caller packed them, which may
        // be below the 16-byte aligned start of the IL locals.
        int fixed_end = 0;
        // The variables before il_locals_first_var are the arguments, and the furthest end among
        // them is where the fixed part stops. With one at offset 0 of size 8 and one at offset 8
        // of size 4, fixed_end is 12.
        for (int i = 0; i < td->il_locals_first_var; ++i)
            fixed_end = std::max(fixed_end, td->locals[i].offset + td->locals[i].size);
        ins->data[0] = static_cast<uint16_t>(fixed_end);
        td->uses_localloc = 1;
    }
    if (header->num_locals) {
        // The IL locals occupy one contiguous area, so a single instruction carrying its start and
        // byte length covers all of them.
        InterpInstr *ins = interp_add_ins(td, MINT_INITLOCALS);
        ins->data[0] = static_cast<uint16_t>(td->il_locals_start);
        ins->data[1] = static_cast<uint16_t>(td->il_locals_bytes);
    }
    if (td->rtm->prof_flags & PROFILER_CALL_ENTER) {
        InterpInstr *ins = interp_add_ins(td, MINT_PROF_ENTER);
        ins->data[0] = 2;
    }
}

bool is_narrow_integer(VornType *type)
{
    // A byref parameter is a pointer whatever it refers to, so it is excluded before the element
    // type's size is looked at.
    return !type->byref && vorn_element_is_primitive(type->type) && vorn_primitive_value_size(type->type) < 4;
}

// An inlined body's IL locals start zeroed at each entry into the body, as a called method's do:
// the variables are the caller's, so a body inlined in a loop would otherwise see the values of
// its previous run, and the first run whatever the frame held.
void zero_inlined_local(InterpTransformState *td, int var)
{
    InterpInstr *ins = interp_add_ins(td, MINT_INITLOCAL);
    ins->dreg = var;
    // The size is cut to 16 bits here. set_up_inlined_args calls interp_size_fits on the variable
    // first and returns without emitting this when it fails.
    ins->data[0] = static_cast<uint16_t>(td->locals[var].size);
}

// An inlined body takes its arguments from the caller's stack, last parameter first, into fresh
// variables, and makes variables for its IL locals.
void set_up_inlined_args(InterpTransformState *td, VornMethod *method, VornMethodHeader *header)
{
    VornMethodSignature *sig = vorn_method_signature(method);
    int nargs = sig->param_count + (sig->hasthis ? 1 : 0);
    // The extra element keeps the allocation from being empty for a method without arguments. The
    // IL locals' array below does the same.
    td->arg_vars = static_cast<int32_t *>(interp_arena_alloc0(td, sizeof(int32_t) * (nargs + 1u)));
    if (!check_stack(td, nargs))
        return;
    // The last argument is on top of the stack, so the loop runs backwards and each store_local
    // exposes the next one. For an instance method with two parameters nargs is 3: i = 2 takes
    // params[1], i = 1 takes params[0] and i = 0 takes the receiver.
    for (int i = nargs - 1; i >= 0; --i) {
        InterpStackSlot *entry = td->sp - 1;
        bool is_this = sig->hasthis && i == 0;
        VornType *param = is_this ? nullptr : sig->params[i - (sig->hasthis ? 1 : 0)];
        // The receiver keeps the type of the variable it already sits in. Other arguments get the
        // type of what is on the stack, not the declared parameter type, unless the narrow case
        // below replaces it.
        VornType *type = is_this ? td->locals[entry->local].type : get_type_from_stack(entry->type, entry->klass);
        // A narrow parameter keeps its width: its loads cut what a store wrote to it.
        if (param && is_narrow_integer(param))
            type = param;
        int var = create_interp_local(td, type);
        store_local(td, var);
        td->arg_vars[i] = var;
    }
    td->il_local_vars = static_cast<int32_t *>(interp_arena_alloc0(td, sizeof(int32_t) * (header->num_locals + 1u)));
    td->il_local_count = header->num_locals;
    for (int i = 0; i < header->num_locals; ++i) {
        td->il_local_vars[i] = create_interp_local(td, header->locals[i]);
        if (!interp_size_fits(td, td->locals[td->il_local_vars[i]].size))
            return;
        zero_inlined_local(td, td->il_local_vars[i]);
    }
}

// --- the per-instruction frame --------------------------------------------------------------------

void take_recorded_stack(InterpTransformState *td, InterpBlock *bb)
{
    // Replaces the whole current stack by the one recorded for bb. Callers must first make sure
    // that entry_depth is not negative, because the byte count passed to memcpy would otherwise
    // become huge.
    td->sp = td->stack;
    ensure_stack(td, bb->entry_depth);
    if (bb->entry_depth)
        memcpy(td->stack, bb->entry_stack, sizeof(InterpStackSlot) * bb->entry_depth);
    td->sp = td->stack + bb->entry_depth;
}

// The clause whose catch, filter or fault handler (or filter) starts at offset, or -1.
int exception_clause_at(InterpTransformState *td, int32_t offset)
{
    // This is the header of the method being transformed, not of an inlined body, so the offset
    // must be a top-level one; enter_block makes sure of that before it calls
    // copy_exception_object.
    VornMethodHeader *header = td->header;
    for (int c = 0; c < header->num_clauses; ++c) {
        VornExceptionClause *clause = &header->clauses[c];
        if (clause->flags == VORN_EXCEPTION_CLAUSE_FINALLY)
            continue;
        if (clause->handler_offset == static_cast<uint32_t>(offset) ||
            (clause->flags == VORN_EXCEPTION_CLAUSE_FILTER && clause->data.filter_offset == static_cast<uint32_t>(offset)))
            return c;
    }
    return -1;
}

// In unoptimized code the exception object of a handler is copied into the execution stack.
void copy_exception_object(InterpTransformState *td, int32_t offset)
{
    int c = exception_clause_at(td, offset);
    // A result of -1 is normal: eh_entry is also set on blocks that start a try and on finally
    // handlers, and neither has an exception object to copy.
    if (c < 0 || td->sp - td->stack != 1)
        return;
    int exvar = td->clause_vars[c];
    if (td->stack[0].local != exvar) {
        td->invalid_il = 1;
        return;
    }
    // The recorded slot is dropped and a fresh one pushed in its place, so the handler's IL works
    // on an execution stack variable while the clause variable stays the source of the move.
    td->sp = td->stack;
    push_simple_type(td, STACK_TYPE_O);
    InterpInstr *mov = interp_add_ins(td, MINT_MOV_8);
    mov->dreg = td->sp[-1].local;
    mov->sregs[0] = exvar;
}

// Makes bb the current block and settles which stack it starts with. The previous block is chained
// to it through next_bb in either case, as that is the layout order, but a flow edge is added only
// when control really falls through.
void enter_block(InterpTransformState *td, InterpBlock *bb, bool falls_through, int32_t offset)
{
    InterpBlock *prev = td->cur_block;
    prev->next_bb = bb;
    if (falls_through) {
        interp_link_bblocks(td, prev, bb);
        // This runs while prev is still the current block and before the stack is replaced, so it
        // sees the values as the previous block left them.
        fixup_newbb_stack_locals(td, bb);
        td->cur_block = bb;
        // On fall-through a negative depth means no stack is recorded for bb yet, so its state is
        // set up from the current one. With a positive depth the recorded stack then becomes the
        // current one, and with a depth of zero any value still on the stack makes the IL invalid.
        if (bb->entry_depth < 0) {
            init_bb_stack_state(td, bb);
        } else if (bb->entry_depth > 0) {
            init_bb_stack_state(td, bb);
            take_recorded_stack(td, bb);
        } else {
            if (td->sp != td->stack)
                td->invalid_il = 1;
            td->sp = td->stack;
        }
    } else {
        td->cur_block = bb;
        // Without fall-through the old stack says nothing about bb, so a recorded one replaces it.
        // If none is recorded, td->sp stays as it was.
        if (bb->entry_depth >= 0)
            take_recorded_stack(td, bb);
    }
    if (!td->optimized && is_top_level(td) && bb->eh_entry)
        copy_exception_object(td, offset);
}

void emit_seq_points(InterpTransformState *td, int32_t offset)
{
    if (!td->want_seq_points || !is_top_level(td))
        return;
    // With a symbolic set the debug info decides; without one, every instruction reached with an
    // empty evaluation stack counts as a location.
    bool at_location = td->symbolic_seq_points ? vorn_bitset_test(td->symbolic_seq_points, static_cast<uint32_t>(offset))
                                               : td->sp == td->stack;
    if (!at_location)
        return;
    if (td->want_debugger_seq_points) {
        // The interruption location goes in front of the sequence point at the method's start and,
        // in methods with clauses, wherever the current block has no instruction yet.
        if (offset == 0 || (td->header->num_clauses && !td->cur_block->first_ins))
            interp_add_ins(td, MINT_SDB_INTR_LOC);
        interp_add_ins(td, MINT_SDB_SEQ_POINT);
    } else {
        interp_add_ins(td, MINT_IL_SEQ_POINT);
    }
}

void emit_coverage(InterpTransformState *td, int32_t offset)
{
    VornProfilerCoverageInfo *info = td->coverage;
    if (!info || static_cast<uint32_t>(offset) >= info->entries)
        return;
    // Each IL offset owns 16 bytes: the IL address is written into the first half now, and the
    // emitted instruction gets the address of the second half. For offset 3 the entry starts at
    // byte 48 and the instruction refers to byte 56. That address is embedded in the code, so
    // info->data must outlive it.
    uint8_t *entry = info->data + 16 * static_cast<size_t>(offset);
    const unsigned char *il_address = td->ip;
    memcpy(entry, &il_address, sizeof il_address);
    InterpInstr *ins = interp_add_ins(td, MINT_PROF_COVERAGE_STORE);
    vorn_interp_write64(ins->data, static_cast<int64_t>(reinterpret_cast<uintptr_t>(entry + 8)));
}

// Whether an IL opcode ends its block without falling into the next instruction.
bool never_falls_through(int op)
{
    // This supplies only the starting value of the flag; the translators receive a pointer to it
    // and can change it. Conditional branches and switch are absent because they can continue with
    // the next instruction.
    switch (op) {
    case VORN_CEE_RET: case VORN_CEE_THROW: case VORN_CEE_RETHROW: case VORN_CEE_ENDFINALLY:
    case VORN_CEE_ENDFILTER: case VORN_CEE_LEAVE: case VORN_CEE_LEAVE_S: case VORN_CEE_JMP:
    case VORN_CEE_BR: case VORN_CEE_BR_S: case VORN_CEE_VORN_RETHROW:
        return true;
    default:
        return false;
    }
}

// Translates one instruction; false when no family knows the opcode.
bool translate(InterpTransformState *td, int op, bool *falls_through)
{
    if (op >= VORN_CEE_INTERNAL_FIRST) {
        if (!interp_internal_opcodes_allowed(td->method)) {
            // True here means that the opcode was dealt with, not that it was translated. step
            // then stops on invalid_il instead of reporting the opcode as unknown.
            td->invalid_il = 1;
            return true;
        }
        return interp_import_internal_op(td, op, falls_through);
    }
    // The families are asked in turn and the first that returns true ends the chain, so a family
    // must return false for an opcode it does not handle.
    return interp_import_simple_op(td, op, falls_through) || interp_import_object_op(td, op, falls_through) ||
           interp_import_call_op(td, op, falls_through) || interp_import_eh_op(td, op, falls_through);
}

void report_unknown_opcode(InterpTransformState *td, int op)
{
    int32_t offset = static_cast<int32_t>(td->ip - td->il_start);
    if (op >= VORN_CEE_INTERNAL_FIRST)
        g_warning("transform: Unimplemented opcode: 0xF0 %02x at 0x%x\n", op - VORN_CEE_INTERNAL_FIRST, offset);
    else if (op >= VORN_CEE_FE_FIRST)
        g_warning("transform: Unimplemented opcode: 0xFE %02x (%s) at 0x%x\n", op - VORN_CEE_FE_FIRST,
                  vorn_opcode_name(op), offset);
    // An error set earlier, for example by a translator that then gave up, is kept, since it says
    // more than this general one.
    if (is_ok(td->error)) {
        if (op < VORN_CEE_FE_FIRST)
            vorn_error_set_generic_error(td->error, "System", "InvalidProgramException", "opcode 0x%02x not handled", op);
        else
            vorn_error_set_generic_error(td->error, "System", "InvalidProgramException", "%s", "");
    }
    td->invalid_il = 1;
}

// Imports a body one instruction at a time, in IL order. falls_through carries the outcome of the
// previous instruction into the next step, and it starts true because the entry block runs into
// offset 0.
struct Loop {
    InterpTransformState *td;
    VornBitSet *targets;
    VornIlBlock *il_block;
    bool falls_through = true;

    bool target_inside(int32_t offset, int size)
    {
        // Checks the bytes after the first one. A five-byte instruction at offset 10 is refused if
        // 11, 12, 13 or 14 is marked, whereas 15 is simply the next instruction. Otherwise a
        // branch or clause bound could point into an operand.
        for (int i = 1; i < size; ++i)
            if (static_cast<uint32_t>(offset + i) <= static_cast<uint32_t>(td->il_size) &&
                vorn_bitset_test(targets, static_cast<uint32_t>(offset + i)))
                return true;
        return false;
    }

    bool dead(int32_t offset)
    {
        // The splitter's list is followed forwards only, so dead must be called with rising
        // offsets; end is the first offset after a block. Code is dead if the splitter found it
        // unreachable or if the current block was marked dead during the import.
        while (il_block && offset >= il_block->end)
            il_block = il_block->next;
        return (il_block && il_block->dead) || td->cur_block->dead;
    }

    // One instruction; false ends the import.
    bool step()
    {
        if (td->invalid_il)
            return false;
        int32_t offset = static_cast<int32_t>(td->ip - td->il_start);
        // Inlined code leaves this field alone, so while a callee is imported it still holds the
        // offset of the instruction in the outermost method.
        if (is_top_level(td))
            td->cur_il_offset = offset;
        InterpBlock *bb = td->il_to_block[offset];
        if (bb && bb != td->cur_block)
            enter_block(td, bb, falls_through, offset);
        // Offsets in the middle of a block are recorded too, so that each imported instruction's
        // offset leads to the block that contains it.
        td->il_to_block[offset] = td->cur_block;
        td->cur_il_ins = td->ip;
        int op = -1;
        int size = read_opcode(td->ip, td->il_end, &op);
        // Decoding comes before the test for dead code, so even instructions that are skipped must
        // be well formed.
        if (size < 1 || target_inside(offset, size)) {
            td->invalid_il = 1;
            return false;
        }
        if (dead(offset)) {
            // Live code running into code no path reaches (a handler without its endfinally, say)
            // would run past the code the transform emits: the body is not valid IL.
            if (falls_through) {
                td->invalid_il = 1;
                return false;
            }
            if (td->verbose > 1)
                vorneg_g_print("SKIPPING DEAD OP at %x\n", offset);
            td->ip += size;
            falls_through = false;
            return true;
        }
        trace(offset, op);
        // Sequence points and coverage are emitted ahead of the translation, and after
        // enter_block, so they sit in the right block in front of the code they describe.
        emit_seq_points(td, offset);
        if (td->coverage_on)
            emit_coverage(td, offset);
        if (td->seq_points_without_debug_info && should_insert_seq_point(td))
            interp_add_ins(td, MINT_SDB_SEQ_POINT);
        const unsigned char *before = td->ip;
        // Cleared for every translated instruction, so that import_body, which reads it after the
        // loop, learns about the last one only.
        td->fallthru_throw_emitted = false;
        bool ft = !never_falls_through(op);
        if (!translate(td, op, &ft)) {
            report_unknown_opcode(td, op);
            return false;
        }
        // A translator can stop the import by marking the IL invalid, by refusing the body or by
        // setting an error. A refusal alone leaves the error record untouched.
        if (td->invalid_il || td->refused || !is_ok(td->error))
            return false;
        if (td->ip <= before) {
            // Every translator moves past its instruction; one that did not would loop.
            td->invalid_il = 1;
            return false;
        }
        // The instruction may have produced no code, as a plain nop could. The filler guarantees
        // that a block with imported IL has a first instruction.
        if (!td->cur_block->first_ins)
            interp_add_ins(td, MINT_NOP);
        falls_through = ft;
        return true;
    }

    void trace(int32_t offset, int op)
    {
        if (td->verbose <= 1)
            return;
        InterpStackSlot *top = td->sp > td->stack ? td->sp - 1 : nullptr;
        const char *klass = "";
        if (top && (top->type == STACK_TYPE_O || top->type == STACK_TYPE_VT))
            klass = top->klass ? top->klass->name : "?";
        vorneg_g_print("IL_%04lx %-10s, sp %ld, %s %-12s\n", static_cast<long>(offset), vorn_opcode_name(op),
                       static_cast<long>(td->sp - td->stack), top ? stack_type_string[top->type] : "  ", klass);
    }
};

void insert_interruption_locations(InterpTransformState *td)
{
    // Looks for places where several paths meet, such as loop heads, and that begin with a
    // debugger sequence point. It has to run after the whole body is imported, because in_count
    // grows as later branches are linked.
    for (InterpBlock *bb = td->entry_block ? td->entry_block->next_bb : nullptr; bb; bb = bb->next_bb) {
        if (bb->in_count > 1 && bb->first_ins && bb->first_ins->opcode == MINT_SDB_SEQ_POINT) {
            InterpBlock *saved = td->cur_block;
            td->cur_block = bb;
            interp_insert_ins(td, nullptr, MINT_SDB_INTR_LOC);
            td->cur_block = saved;
        }
    }
}

void set_invalid_program_error(InterpTransformState *td)
{
    if (is_ok(td->error))
        vorn_error_set_generic_error(td->error, "System", "InvalidProgramException", "%s", "");
}

// The block splitter reports malformed IL as unverifiable; the transform reports it as the
// invalid program it is, keeping the splitter's message.
void report_split_failure(InterpTransformState *td, VornError *split_error)
{
    const char *message = vorn_error_get_message(split_error);
    vorn_error_set_generic_error(td->error, "System", "InvalidProgramException", "%s", message ? message : "");
    // The message belongs to split_error, so the cleanup has to wait until it has been formatted
    // into td->error.
    vorn_error_cleanup(split_error);
}

bool import_body(InterpTransformState *td, VornMethod *method, VornMethodHeader *header, VornIlBlock *il_blocks)
{
    // One bit more than there are IL bytes, so that the body end itself can be marked.
    Discovery discovery{td, new_offset_set(td, static_cast<uint32_t>(td->il_size) + 1)};
    // Offset 0 gets its own block, apart from the entry block that generate_code made and that
    // receives the prologue. A branch back to offset 0 therefore does not run the prologue again.
    discovery.target(0);
    if (is_top_level(td)) {
        discovery.clauses(header);
        if (discovery.ok) {
            // A clause ends where a block starts, so its bounds convert to code offsets exactly.
            set_up_clause_blocks(td, header);
        }
    }
    discovery.walk();
    if (!discovery.ok) {
        td->invalid_il = 1;
        return false;
    }
    // This must come before emit_prologue, which looks at the set to decide on the method entry
    // point.
    if (is_top_level(td) && td->want_debugger_seq_points)
        set_up_symbolic_seq_points(td, method, header);
    emit_prologue(td, method, header);
    if (!is_top_level(td))
        set_up_inlined_args(td, method, header);
    if (td->invalid_il)
        return false;
    // Taken after the arguments were popped, so the base does not count them.
    td->body_stack_base = static_cast<int32_t>(td->sp - td->stack);
    Loop loop{td, discovery.targets, il_blocks};
    while (td->ip < td->il_end)
        if (!loop.step())
            return false;
    // Control may not run past the body's end (a conditional branch there throws at run time).
    if (td->ip != td->il_end || (loop.falls_through && !td->fallthru_throw_emitted)) {
        // A body whose last instruction can continue, such as a call, leaves falls_through true
        // and is rejected here; one that ends in ret or an unconditional branch passes.
        td->invalid_il = 1;
        return false;
    }
    if (!is_top_level(td)) {
        // The exit block becomes the current one, so the caller's import carries on in it, with
        // the stack recorded for it if there is one.
        InterpBlock *exit = td->inline_exit_block;
        td->cur_block->next_bb = exit;
        td->cur_block = exit;
        if (exit->entry_depth >= 0)
            take_recorded_stack(td, exit);
        // Nothing links to the exit when the inlined body never returns, for example because it
        // always throws. Marking it dead makes Loop::dead skip the caller's instructions that
        // follow in that block.
        if (!exit->in_count)
            exit->dead = 1;
    }
    if (td->symbolic_seq_points)
        insert_interruption_locations(td);
    return true;
}

} // namespace

int32_t interp_read32(const unsigned char *p)
{
    // Operands in IL are not aligned, so the value is copied bytewise rather than read through an
    // int32_t pointer.
    int32_t value;
    memcpy(&value, p, sizeof value);
    return value;
}

const unsigned char *interp_il_operand(InterpTransformState *td)
{
    // The operand follows the opcode, which takes two bytes with a prefix and one without.
    return td->ip + (*td->ip == VORN_CEE_PREFIX_FE || *td->ip == VORN_CEE_PREFIX_INTERNAL ? 2 : 1);
}

bool interp_internal_opcodes_allowed(VornMethod *method) { return vorn_method_may_use_internal_opcodes(method); }

// At the top level there is no map and argument n is simply variable n; an inlined body's
// arguments live in variables made for that one inlining.
int interp_arg_var(InterpTransformState *td, int n) { return td->arg_vars ? td->arg_vars[n] : n; }

int interp_il_local_var(InterpTransformState *td, int n)
{
    // At the top level the locals' variables are consecutive: with il_locals_first_var 3, local 1
    // is variable 4. An inlined body looks its variable up in the map instead.
    return td->il_local_vars ? td->il_local_vars[n] : td->il_locals_first_var + n;
}

// Imports one body, either the method itself or, while inline_depth is above zero, a callee at the
// current point of its caller. Returns true only if the whole body was imported without an error.
// After a false result the cause is in error, except when the body was merely refused.
bool generate_code(InterpTransformState *td, VornMethod *method, VornMethodHeader *header,
                   VornGenericContext *generic_context, VornError *error)
{
    BodyState saved = save_body(td);
    bool top = is_top_level(td);
    td->error = error;
    td->import_method = top ? nullptr : method;
    td->generic_context = generic_context;
    td->il_start = td->ip = header->code;
    td->il_size = static_cast<int32_t>(header->code_size);
    td->il_end = header->code + header->code_size;
    td->il_to_block =
        static_cast<InterpBlock **>(interp_arena_alloc0(td, sizeof(InterpBlock *) * (header->code_size + 1u)));
    td->symbolic_seq_points = nullptr;
    td->seq_points_without_debug_info = false;
    td->last_call_seq_point = nullptr;
    td->prefixes = {};
    if (top) {
        // Null maps select the direct numbering in interp_arg_var and interp_il_local_var. For an
        // inlined body set_up_inlined_args fills them in.
        td->arg_vars = nullptr;
        td->il_local_vars = nullptr;
    }
    VornError split_error;
    error_init(&split_error);
    VornIlBlock *il_blocks = header->code_size ? vorn_basic_block_split(method, &split_error, header) : nullptr;
    bool ok = false;
    if (!header->code_size) {
        td->invalid_il = 1;
    } else if (!il_blocks) {
        report_split_failure(td, &split_error);
    } else {
        InterpBlock *entry = interp_alloc_bb(td, 0);
        // For an inlined body the caller's stack, with the call's arguments on it, is still in
        // place, and its height is recorded as the entry depth.
        entry->entry_depth = static_cast<int32_t>(td->sp - td->stack);
        if (top) {
            td->entry_block = entry;
        } else {
            // The block holding the call flows into the callee's entry. The exit block is created
            // now so that it exists before any instruction of the body is translated.
            interp_link_bblocks(td, td->cur_block, entry);
            td->cur_block->next_bb = entry;
            td->inline_exit_block = interp_alloc_bb(td, 0);
        }
        td->cur_block = entry;
        // While its body is being imported the method is on the list of those not to inline, so a
        // recursive call cannot expand into itself without end. It is taken off again whether or
        // not the import succeeded.
        td->no_inline_methods = vorneg_g_list_prepend(td->no_inline_methods, method);
        ok = import_body(td, method, header, il_blocks);
        td->no_inline_methods = vorneg_g_list_remove(td->no_inline_methods, method);
    }
    if (il_blocks)
        vorn_basic_block_free(il_blocks);
    // A failure without invalid_il is a refusal or already has its error, so no
    // InvalidProgramException is added for it.
    if (!ok && td->invalid_il)
        set_invalid_program_error(td);
    ok = ok && is_ok(error) && !td->invalid_il;
    InterpBlock **il_to_block = td->il_to_block;
    // The caller resumes with its own IL pointer, maps and prefixes, even after a failed inlining.
    // At the top level nothing is put back, so the offset-to-block map of this body remains in td.
    if (!top)
        restore_body(td, saved);
    else
        td->il_to_block = il_to_block;
    return ok;
}
