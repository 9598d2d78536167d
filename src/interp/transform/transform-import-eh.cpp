// Import of exception regions (throw, rethrow, endfinally, endfilter, leave with the finally
// handlers it runs), the prefixes, block memory operations, stack allocation and the argument
// list of vararg methods. Misplaced region opcodes are invalid code; an inlined body refuses
// what it cannot carry (a throw, unless inlining is aggressive, and localloc).
#include "eglib/glib.h"
#include "engine/compile/jit-compile-services.h"
#include "interp/transform/transform.h"
#include "metadata/class/class-internals.h"
#include "metadata/il/method-header.h"
#include "metadata/il/opcodes.h"

namespace {

int32_t current_offset(InterpTransformState *td) { return static_cast<int32_t>(td->ip - td->il_start); }

// The clause whose handler covers the current instruction, or null.
VornExceptionClause *enclosing_handler(InterpTransformState *td, int *index)
{
    // The clause map is not consulted for an inlined body: the answer is null and *index keeps the
    // caller's -1, which makes rethrow and endfinally invalid there.
    if (td->import_method)
        return nullptr;
    *index = td->il_clause_index[current_offset(td)];
    return *index < 0 ? nullptr : &td->header->clauses[*index];
}

void do_throw(InterpTransformState *td, bool *falls_through)
{
    *falls_through = false;
    if (td->import_method && !td->inline_aggressive) {
        td->refused = true;
        return;
    }
    if (!check_stack(td, 1))
        return;
    InterpInstr *ins = interp_add_ins(td, MINT_THROW);
    ins->sregs[0] = pop_var(td);
    // Only this body's operands are dropped: an inlined body starts at body_stack_base, and the
    // slots below it belong to the code it is inlined into.
    td->sp = td->stack + td->body_stack_base;
    td->ip += 1;
}

void do_rethrow(InterpTransformState *td, bool *falls_through)
{
    *falls_through = false;
    int index = -1;
    VornExceptionClause *clause = enclosing_handler(td, &index);
    // Only a catch or filter handler has an exception to throw again.
    if (!clause || clause->flags == VORN_EXCEPTION_CLAUSE_FINALLY || clause->flags == VORN_EXCEPTION_CLAUSE_FAULT)
        return interp_mark_invalid(td);
    // The operand is the data offset of this clause, not its index, so nested handlers are told
    // apart. The stack can be cut back to its very bottom because an inlined body does not get
    // this far.
    interp_add_ins(td, MINT_RETHROW)->data[0] = static_cast<uint16_t>(td->rtm->clause_data_offsets[index]);
    td->sp = td->stack;
    td->ip += 2;
}

void do_endfinally(InterpTransformState *td, bool *falls_through)
{
    *falls_through = false;
    int index = -1;
    VornExceptionClause *clause = enclosing_handler(td, &index);
    if (!clause || (clause->flags != VORN_EXCEPTION_CLAUSE_FINALLY && clause->flags != VORN_EXCEPTION_CLAUSE_FAULT))
        return interp_mark_invalid(td);
    td->sp = td->stack;
    // The operand is the raw clause index, where rethrow stores a data offset.
    interp_add_ins(td, MINT_ENDFINALLY)->data[0] = static_cast<uint16_t>(index);
    td->ip += 1;
}

void do_endfilter(InterpTransformState *td, bool *falls_through)
{
    *falls_through = false;
    // The filter's verdict must be the sole operand and an I4. The depth test comes first, so
    // sp[-1] is read only when a slot exists.
    if (td->sp - td->stack != 1 || td->sp[-1].type != STACK_TYPE_I4)
        return interp_mark_invalid(td);
    interp_add_ins(td, MINT_ENDFILTER)->sregs[0] = pop_var(td);
    td->ip += 2;
}

// Half-open test: with start 10 and len 5, offsets 10 to 14 are inside and 15 is not. The sum is
// taken in 64 bits, so start 0xFFFFFFF0 with len 0x20 ends at 0x100000010 instead of wrapping to
// 0x10.
bool in_range(uint32_t offset, uint32_t start, uint32_t len)
{
    return offset >= start && static_cast<uint64_t>(offset) < static_cast<uint64_t>(start) + len;
}

// A leave becomes one MINT_CALL_HANDLER per finally it exits, in clause table order, followed by
// the branch to the target. An inlined body emits the branch alone.
void do_leave(InterpTransformState *td, int op, bool *falls_through)
{
    *falls_through = false;
    bool is_short = op == VORN_CEE_LEAVE_S;
    const unsigned char *operand = td->ip + 1;
    int size = is_short ? 2 : 5;
    // IL counts the distance from the next instruction, while the target here is counted from this
    // one, so the opcode's size is added: leave.s at offset 10 with operand 5 gives delta 7 and
    // target 17.
    int32_t delta = (is_short ? static_cast<int8_t>(*operand) : interp_read32(operand)) + size;
    int32_t offset = current_offset(td);
    int64_t target = static_cast<int64_t>(offset) + delta;
    td->sp = td->stack + td->body_stack_base;
    VornMethodHeader *header = td->header;
    for (int i = 0; !td->import_method && i < header->num_clauses; ++i) {
        VornExceptionClause *clause = &header->clauses[i];
        // A finally runs only if the jump starts inside its try range and lands outside it. A
        // target of -1 is compared as 4294967295.
        if (clause->flags != VORN_EXCEPTION_CLAUSE_FINALLY ||
            !in_range(static_cast<uint32_t>(offset), clause->try_offset, clause->try_len) ||
            in_range(static_cast<uint32_t>(target), clause->try_offset, clause->try_len))
            continue;
        handle_branch(td, MINT_CALL_HANDLER, static_cast<int32_t>(clause->handler_offset) - offset);
        if (td->invalid_il)
            return;
        // last_ins is taken to be the handler call just emitted, hence the test for invalid code
        // before it is written to.
        td->last_ins->data[2] = static_cast<uint16_t>(i);
        if (vorn_interp_tiering_enabled()) {
            // Each handler call gets a number that must fit the 16-bit operand, so a method that
            // reaches 65535 of them is rejected.
            if (++td->call_handler_count >= UINT16_MAX)
                return interp_mark_invalid(td);
            td->patchpoint_count++;
            interp_add_ins(td, MINT_TIER_PATCHPOINT_DATA)->data[0] = static_cast<uint16_t>(td->call_handler_count);
        }
    }
    bool in_handler = !td->import_method && td->il_clause_index[offset] != -1;
    handle_branch(td, in_handler ? MINT_LEAVE_CHECK : MINT_BR, delta);
    if (td->invalid_il)
        return;
    td->last_ins->info.target_bb->eh_entry = 1;
    td->ip += size;
}

// --- prefixes, block operations, stack allocation -------------------------------------------------

void do_cpblk(InterpTransformState *td)
{
    if (!check_stack(td, 3))
        return;
    bool is_volatile = td->prefixes.volatile_mark;
    if (is_volatile)
        interp_add_ins(td, MINT_VORN_MEMORY_BARRIER);
    int size = pop_var(td);
    int src = pop_var(td);
    int dst = pop_var(td);
    // Operands are popped from the top down, size first, and passed on as dst, src, size. A
    // volatile copy gets a barrier on both sides.
    interp_ins_set_sregs3(interp_add_ins(td, MINT_CPBLK), dst, src, size);
    if (is_volatile)
        interp_emit_memory_barrier(td, 3);
    td->prefixes.volatile_mark = false;
}

void do_initblk(InterpTransformState *td)
{
    td->prefixes.volatile_mark = false;
    if (!check_stack(td, 3))
        return;
    int size = pop_var(td);
    int value = pop_var(td);
    int address = pop_var(td);
    interp_ins_set_sregs3(interp_add_ins(td, MINT_INITBLK), address, value, size);
}

// The size reaches localloc whole, as a native unsigned integer: a 64-bit size is never cut to its
// low half, and a 32-bit one is zero-extended.
void do_localloc(InterpTransformState *td)
{
    if (td->import_method) {
        td->refused = true;
        return;
    }
    if (td->sp - td->stack != 1)
        return interp_mark_invalid(td);
    InterpStackSlot *size = td->sp - 1;
    // The slot is converted in place before it is popped, so sreg names the 64-bit value. An I4 of
    // -1 therefore asks for 4294967295 bytes.
    if (size->type == STACK_TYPE_I4)
        interp_add_conv(td, size, nullptr, STACK_TYPE_I8, MINT_CONV_I8_U4);
    else if (size->type != STACK_TYPE_I8)
        return interp_mark_invalid(td);
    int sreg = pop_var(td);
    push_simple_type(td, STACK_TYPE_MP);
    InterpInstr *ins = interp_add_ins(td, MINT_LOCALLOC);
    ins->sregs[0] = sreg;
    ins->dreg = td->sp[-1].local;
    td->uses_localloc = 1;
}

void do_constrained(InterpTransformState *td)
{
    uint32_t token = static_cast<uint32_t>(interp_read32(td->ip + 2));
    VornMethod *method = td->import_method ? td->import_method : td->method;
    VornClass *klass = mini_get_class(method, token, td->generic_context);
    if (!klass) {
        vorn_error_set_generic_error(td->error, "System", "TypeLoadException",
                                     "Could not resolve the constrained type of token 0x%08x", token);
        return;
    }
    if (vorn_class_has_failure(klass)) {
        vorn_error_set_for_class_failure(td->error, klass);
        return;
    }
    // The class waits in td->prefixes for a later instruction; nothing is emitted for the prefix
    // itself.
    td->prefixes.constrained_class = klass;
}

} // namespace

// Returns false, with td untouched, for an opcode not handled here. The region opcodes move td->ip
// themselves and return at once; the others break out and are stepped over by size, which is 2
// unless the prefix has an operand.
bool interp_import_eh_op(InterpTransformState *td, int op, bool *falls_through)
{
    int size = 2;
    switch (op) {
    case VORN_CEE_THROW: do_throw(td, falls_through); return true;
    case VORN_CEE_RETHROW: do_rethrow(td, falls_through); return true;
    case VORN_CEE_ENDFINALLY: do_endfinally(td, falls_through); return true;
    case VORN_CEE_ENDFILTER: do_endfilter(td, falls_through); return true;
    case VORN_CEE_LEAVE: case VORN_CEE_LEAVE_S: do_leave(td, op, falls_through); return true;
    case VORN_CEE_VOLATILE: td->prefixes.volatile_mark = true; break;
    // These two prefixes are skipped together with their one-byte operand and leave no mark.
    case VORN_CEE_UNALIGNED: case VORN_CEE_NO: size = 3; break;
    case VORN_CEE_TAIL: td->prefixes.tail_mark = true; break;
    case VORN_CEE_READONLY: td->prefixes.readonly_mark = true; break;
    case VORN_CEE_CONSTRAINED: do_constrained(td); size = 6; break;
    case VORN_CEE_CPBLK: do_cpblk(td); break;
    case VORN_CEE_INITBLK: do_initblk(td); break;
    case VORN_CEE_LOCALLOC: do_localloc(td); break;
    case VORN_CEE_ARGLIST:
        if (td->arglist_var < 0 || td->import_method)
            return interp_mark_invalid(td), true;
        load_local(td, td->arglist_var);
        break;
    default:
        return false;
    }
    td->ip += size;
    return true;
}
