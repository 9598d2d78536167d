// Importer handlers for throw, rethrow, leave, endfinally and endfilter and the runtime-internal
// vorn_rethrow, vorn_remap_ovf_exc, vorn_save_lmf and vorn_restore_lmf; the clause-table and
// transfer rules; the exited-clause lists of leave; the LMF push and pop in IR. Offsets are
// compared in 64 bits, so clause lengths near 2^32 never wrap.
#include "jit/front/jit-method-to-ir-eh.h"

#include <algorithm>
#include <vector>

#include "eglib/glib.h"
#include "engine/runtime/jit-tls.h"
#include "icall/registry/jit-icall-reg.h"
#include "jit/front/jit-callee-cache.h"
#include "jit/front/jit-calls.h"
#include "jit/front/jit-import-emit.h"
#include "jit/front/jit-import-helpers.h"
#include "jit/front/jit-import-state.h"
#include "jit/front/jit-method-to-ir-fields.h"
#include "jit/front/jit-profiler.h"
#include "marshal/wrappers/wrapper-types.h"
#include "metadata/image/mempool.h"
#include "metadata/types/metadata-types.h"
#include "metadata/il/method-header.h"
#include "metadata/class/method-sig-body.h"
#include "metadata/il/opcodes.h"
#include "utils/threads/vorn-threads.h"

// Checks a method's exception clauses and turns its exception-handling opcodes into IR. The
// clause-table check comes first in effect: it fixes that inner clauses precede the ones around
// them, and the later scans depend on that order to find the innermost handler and to run finally
// blocks from the inside out. The handlers share the import state and the unit's current block:
// the ones that end a block empty the evaluation stack and set new_block_pending, and a rejected
// opcode gives IMPORT_UNVERIFIED. Leave is the widest path, joining the transfer check, the
// exited-clause list, the handler calls and a final branch.
static_assert(offsetof(VornLmf, previous_lmf) == 0);

// The extended-record mark of a pushed LMF (deoptimisable methods).
constexpr int64_t LMF_EXTENDED_MARK = 2;

// --- ranges ------------------------------------------------------------------------------------

namespace {

// Half-open, so ranges that merely touch count as disjoint: [10, 20) and [20, 30) share no offset,
// and 20 belongs to the second one alone.
struct Range {
    int64_t start, end; // [start, end)
    bool contains(int64_t offset) const { return offset >= start && offset < end; }
    bool inside(const Range &outer) const { return start >= outer.start && end <= outer.end; }
    bool disjoint(const Range &o) const { return end <= o.start || o.end <= start; }
    bool operator==(const Range &o) const { return start == o.start && end == o.end; }
};

Range try_range(const VornExceptionClause *c) { return {c->try_offset, int64_t{c->try_offset} + c->try_len}; }
Range handler_range(const VornExceptionClause *c)
{
    return {c->handler_offset, int64_t{c->handler_offset} + c->handler_len};
}
bool is_filter(const VornExceptionClause *c) { return c->flags == VORN_EXCEPTION_CLAUSE_FILTER; }
// A filter clause stores no filter length: the block runs from its own offset up to the handler. A
// filter offset at or past the handler therefore gives an empty or negative range, which
// clause_alone_ok rejects.
Range filter_range(const VornExceptionClause *c) { return {c->data.filter_offset, c->handler_offset}; }

// The handler and (filter clauses) filter block: the blocks entered only by dispatch.
int dispatch_ranges(const VornExceptionClause *c, Range out[2])
{
    out[0] = handler_range(c);
    if (!is_filter(c))
        return 1;
    out[1] = filter_range(c);
    return 2;
}

// Blocks left only by their ending opcode or a throw: finally and fault handlers, filter blocks.
bool subroutine_range(const VornExceptionClause *c, Range *out)
{
    // Catch handlers are left out because leave may exit them; for a filter clause the restriction
    // covers its filter block and not its handler.
    if (c->flags == VORN_EXCEPTION_CLAUSE_FINALLY || c->flags == VORN_EXCEPTION_CLAUSE_FAULT) {
        *out = handler_range(c);
        return true;
    }
    if (!is_filter(c))
        return false;
    *out = filter_range(c);
    return true;
}

// Index 0 must stay the try range: clause_alone_ok compares the others with it, and the sweep
// marks a range as a try range by k == 0. Returns 2, or 3 for a filter clause.
int clause_ranges(const VornExceptionClause *c, Range out[3])
{
    out[0] = try_range(c);
    return 1 + dispatch_ranges(c, out + 1);
}

// Tests what one clause can show without the others: its ranges are non-empty, lie within the
// code, and its handler and filter stay clear of its own try range. The sweep in
// vorn_clauses_well_formed depends on the non-empty part.
bool clause_alone_ok(const VornExceptionClause *c, int64_t code_size)
{
    Range r[3];
    int n = clause_ranges(c, r);
    for (int i = 0; i < n; ++i)
        if (r[i].start < 0 || r[i].end > code_size || r[i].end <= r[i].start)
            return false;
    // Execution of a method starts at offset 0, so a handler or filter block there would be
    // entered without a dispatch.
    for (int i = 1; i < n; ++i)
        if (r[i].start == 0 || !r[i].disjoint(r[0]))
            return false;
    return true;
}

// One range of the table: its clause and whether it is a try range.
struct TaggedRange {
    Range range;
    uint32_t clause;
    bool is_try;
};

// An open range of the sweep; equal try ranges of several clauses share one entry, which keeps
// the smallest clause index of the group.
struct OpenRange {
    // While the entry is on the stack, the entries below it enclose it, from the outermost at the
    // bottom.
    Range range;
    uint32_t min_clause;
    bool is_try;
};

} // namespace

// The ranges form a nested family (two ranges are disjoint or one lies inside the other; only
// try ranges may be equal), and a range inside another belongs to an earlier clause than every
// clause of the enclosing range. One sweep over the ranges sorted by start, then by end
// descending, with a stack of the ranges still open: O(n log n) for n clauses.
bool vorn_clauses_well_formed(VornMethodHeader *header)
{
    int64_t code_size = header->code_size;
    std::vector<TaggedRange> ranges;
    // A clause adds at most three ranges: try, handler and filter.
    ranges.reserve(3 * static_cast<size_t>(header->num_clauses));
    for (uint32_t i = 0; i < header->num_clauses; ++i) {
        const VornExceptionClause *c = &header->clauses[i];
        if (!clause_alone_ok(c, code_size))
            return false;
        Range r[3];
        int n = clause_ranges(c, r);
        for (int k = 0; k < n; ++k)
            ranges.push_back({r[k], i, k == 0});
    }
    // With equal starts the longer range has to come first so that it is on the stack before what
    // it encloses. Otherwise [10, 20) would be pushed ahead of [10, 30), and the second would look
    // like an overlap.
    std::sort(ranges.begin(), ranges.end(), [](const TaggedRange &a, const TaggedRange &b) {
        return a.range.start != b.range.start ? a.range.start < b.range.start : a.range.end > b.range.end;
    });
    std::vector<OpenRange> open;
    for (const TaggedRange &r : ranges) {
        // The ends on the stack do not grow towards the top, so popping can stop at the first
        // range still open. Equality pops as well, because a range ending at 20 does not hold
        // offset 20.
        while (!open.empty() && open.back().range.end <= r.range.start)
            open.pop_back();
        if (!open.empty()) {
            OpenRange &outer = open.back();
            // The new range starts inside the top entry, so a larger end means they cross, as [10,
            // 20) and [15, 25) do.
            if (r.range.end > outer.range.end)
                return false; // overlap without nesting
            // Several clauses may guard one block, such as clauses 0 and 1 both with try [10, 20).
            // A handler or filter block equal to another range is refused, since dispatch could
            // not tell whose block it is entering.
            if (r.range == outer.range) {
                if (!(r.is_try && outer.is_try))
                    return false;
                // The clause joins the group: it too must come before what encloses the group.
                if (open.size() > 1 && r.clause >= open[open.size() - 2].min_clause)
                    return false;
                // The sort leaves equal ranges in no fixed order, so the minimum makes the result
                // independent of which came first. A range nested in the group must then precede
                // its earliest clause, and so the whole group.
                outer.min_clause = std::min(outer.min_clause, r.clause);
                continue;
            }
            // Take clause 0 with try [10, 20) and handler [20, 30), and clause 1 with try [5, 30)
            // and handler [30, 40). Both ranges of clause 0 lie in clause 1's try, and 0 < 1
            // passes; with the two clauses swapped, 1 >= 0 fails here.
            if (r.clause >= outer.min_clause)
                return false; // an enclosing clause listed before an inner one
        }
        open.push_back({r.range, r.clause, r.is_try});
    }
    return true;
}

// The rule for leave, and the first half of the rule for branches. It permits exits from try
// ranges and catch handlers, and looks at each clause separately, so one forbidden crossing is
// enough to refuse the transfer.
bool vorn_il_transfer_allowed(VornMethodHeader *header, uint32_t from, int64_t to)
{
    for (uint32_t i = 0; i < header->num_clauses; ++i) {
        const VornExceptionClause *c = &header->clauses[i];
        Range r[2];
        int n = dispatch_ranges(c, r);
        // The first offset of a handler or filter block is refused even from inside that block,
        // because dispatch enters there. Other offsets in the block are open to code already in
        // it: with a handler [20, 30), 26 to 22 passes, while 26 to 20 and 5 to 22 fail.
        for (int k = 0; k < n; ++k)
            if (r[k].contains(to) && (to == r[k].start || !r[k].contains(from)))
                return false;
        Range sub;
        if (subroutine_range(c, &sub) && sub.contains(from) && !sub.contains(to))
            return false;
        Range t = try_range(c);
        // A try range is entered from outside at its first instruction: for [10, 20), 5 to 10
        // passes and 5 to 12 fails, while a jump from 15 back to 12 stays inside and passes.
        if (t.contains(to) && !t.contains(from) && to != t.start)
            return false;
    }
    return true;
}

// Adds to the transfer rule that no try, handler or filter range may be left. With try [10, 20), a
// transfer from 15 to 40 can pass as a leave but fails as a branch, which would skip the finally
// calls that op_leave emits.
bool vorn_il_branch_allowed(VornMethodHeader *header, uint32_t from, int64_t to)
{
    if (!vorn_il_transfer_allowed(header, from, to))
        return false;
    for (uint32_t i = 0; i < header->num_clauses; ++i) {
        Range r[3];
        int n = clause_ranges(&header->clauses[i], r);
        for (int k = 0; k < n; ++k)
            if (r[k].contains(from) && !r[k].contains(to))
                return false;
    }
    return true;
}

// True inside a try, handler or filter range alike, not just inside try ranges.
bool vorn_il_offset_protected(VornMethodHeader *header, int64_t offset)
{
    for (uint32_t i = 0; i < header->num_clauses; ++i) {
        Range r[3];
        int n = clause_ranges(&header->clauses[i], r);
        for (int k = 0; k < n; ++k)
            if (r[k].contains(offset))
                return true;
    }
    return false;
}

// Lists, in clause order, the clauses whose try range holds ip but not target. On a well-formed
// table that is innermost first. Clauses of every kind are listed, so the caller picks out the
// finally ones. Null means that no try range is left or that the header could not be obtained.
GList *vorn_find_leave_clauses(VornCfg *cfg, const uint8_t *ip, const uint8_t *target)
{
    // The clauses of the method being imported (an inlined body's own, not its caller's): the
    // offsets are relative to its code. Its header is already in the unit's cache.
    VornError error;
    VornMethod *method = cfg->current_method ? cfg->current_method : cfg->method;
    VornMethodHeader *header = mini_callee_header(cfg, method, &error);
    if (!header) {
        vorn_error_cleanup(&error);
        return nullptr;
    }
    int64_t from = ip - cfg->il_code_start, to = target - cfg->il_code_start;
    GList *head = nullptr, *tail = nullptr;
    for (uint32_t i = 0; i < header->num_clauses; ++i) {
        VornExceptionClause *c = &header->clauses[i];
        Range t = try_range(c);
        // With clause 0 on try [10, 30) and clause 1 on try [5, 50), a leave from 28 to 40 exits
        // clause 0, and one from 28 to 60 exits both.
        if (!t.contains(from) || t.contains(to))
            continue;
        // Records and nodes come from the unit's pool because they outlive this call:
        // emit_finally_call stores the nodes in instructions and blocks. They must not be freed
        // one by one.
        auto *rec = static_cast<VornExitedClause *>(vorn_mempool_alloc0(cfg->mempool, sizeof(VornExitedClause)));
        rec->index = i;
        rec->clause = c;
        auto *node = static_cast<GList *>(vorn_mempool_alloc0(cfg->mempool, sizeof(GList)));
        node->data = rec;
        // Appending at the tail keeps clause order, and the back link lets a holder of one node
        // reach the clauses exited before it.
        node->prev = tail;
        (tail ? tail->next : head) = node;
        tail = node;
    }
    return head;
}

// --- LMF ---------------------------------------------------------------------------------------

static VornInst *native_int_local(VornCfg *cfg)
{
    return vorn_compile_create_var(cfg, m_class_get_byval_arg(vorn_defaults.int_class), OP_LOCAL);
}

// Creates the two variables on first use, so that push and pop work on the same pair however often
// they are emitted.
static void ensure_lmf_vars(VornCfg *cfg)
{
    if (!cfg->lmf_address_var)
        cfg->lmf_address_var = native_int_local(cfg);
    if (!cfg->lmf_var) {
        cfg->lmf_var = native_int_local(cfg);
        // The record's address is stored in the thread's LMF slot, so it is read and written
        // through memory and not just by name.
        cfg->lmf_var->flags |= VORN_INST_VOLATILE | VORN_INST_LMF;
    }
}

// Links this frame's record at the head of the thread's LMF chain. The slot's address is kept in
// lmf_address_var, which emit_pop_lmf reads again, so the push has to run before the pop.
void emit_push_lmf(VornCfg *cfg)
{
    if (!cfg->lmf_ir)
        return;
    ensure_lmf_vars(cfg);
    VornInst *addr_of_current = vorn_create_tls_get(cfg, TLS_KEY_LMF_ADDR);
    g_assertf(addr_of_current, "%s", "lmf_ins");
    vorn_jit_import_emit(cfg, OP_MOVE, cfg->lmf_address_var->dreg, addr_of_current->dreg, -1, 0);
    VornInst *record = vorn_jit_import_emit_ldaddr(cfg, cfg->lmf_var);
    VornInst *previous = vorn_jit_import_emit_load(cfg, OP_LOAD_MEMBASE, cfg->lmf_address_var->dreg, 0);
    // The mark travels in a low bit of the saved pointer: a previous record at 0x1000 is stored as
    // 0x1002. This needs that bit to be clear in the address itself.
    if (cfg->deopt_mode)
        vorn_jit_import_emit(cfg, OP_LONG_OR_IMM, previous->dreg, previous->dreg, -1, LMF_EXTENDED_MARK);
    // The link is written before the record goes into the slot. In the opposite order, a walk of
    // the chain between the two stores would meet a record with no valid link.
    VornInst *store = vorn_jit_import_emit(cfg, OP_STORE_MEMBASE_REG, record->dreg, previous->dreg, -1, 0);
    store->inst_offset = offsetof(VornLmf, previous_lmf);
    store = vorn_jit_import_emit(cfg, OP_STORE_MEMBASE_REG, cfg->lmf_address_var->dreg, record->dreg, -1, 0);
    store->inst_offset = 0;
}

// Undoes emit_push_lmf by writing the saved link back to the thread's slot, without fetching the
// slot's address from thread-local storage again.
void emit_pop_lmf(VornCfg *cfg)
{
    if (!cfg->lmf_ir)
        return;
    ensure_lmf_vars(cfg);
    VornInst *record = vorn_jit_import_emit_ldaddr(cfg, cfg->lmf_var);
    VornInst *previous = vorn_jit_import_emit_load(cfg, OP_LOAD_MEMBASE, record->dreg, offsetof(VornLmf, previous_lmf));
    // The exclusive or removes the bit that the push set, 0x1002 back to 0x1000. It must be
    // emitted under the same condition as the push, or it would put the mark into the slot instead
    // of clearing it.
    if (cfg->deopt_mode)
        vorn_jit_import_emit(cfg, OP_LONG_XOR_IMM, previous->dreg, previous->dreg, -1, LMF_EXTENDED_MARK);
    VornInst *store = vorn_jit_import_emit(cfg, OP_STORE_MEMBASE_REG, cfg->lmf_address_var->dreg, previous->dreg, -1, 0);
    store->inst_offset = 0;
}

// --- throw, rethrow ----------------------------------------------------------------------------

static VornImportResult end_in_throw(VornImportState *st, int op, int32_t value_reg)
{
    VornCfg *cfg = st->cfg;
    VornInst *ins = vorn_inst_new(cfg, op);
    ins->sreg1 = value_reg;
    add_ins(cfg->cbb, ins);
    // Marks the block as a cold path, as it ends in a throw.
    cfg->cbb->out_of_line = 1;
    add_ins(cfg->cbb, vorn_inst_new(cfg, OP_NOT_REACHED));
    // Control does not go on to the next instruction, so the exit block is the successor recorded
    // here.
    vorn_link_bblock(cfg, cfg->cbb, cfg->exit_bb);
    st->sp = st->stack_start;
    st->new_block_pending = 1;
    return IMPORT_OK;
}

// Serves two opcodes that both take the exception from the stack; st->opcode decides whether
// OP_THROW or OP_RETHROW is emitted. The CIL rethrow has no operand and goes through op_rethrow.
static VornImportResult op_throw(VornImportState *st)
{
    VornInst *value = *--st->sp;
    if (value->type != EVAL_STACK_OBJECT)
        return IMPORT_UNVERIFIED;
    return end_in_throw(st, st->opcode == VORN_CEE_THROW ? OP_THROW : OP_RETHROW, value->dreg);
}

static bool handler_contains(const VornExceptionClause *c, int64_t offset)
{
    return handler_range(c).contains(offset);
}

// The nearest catch, filter or fault handler holding the instruction must be a catch or filter
// handler: a fault handler has no exception to rethrow.
static VornImportResult op_rethrow(VornImportState *st)
{
    VornCfg *cfg = st->cfg;
    int64_t offset = st->ip - st->start;
    const VornExceptionClause *found = nullptr;
    // Inner clauses come first in the table, so the first match is the innermost. Finally handlers
    // are passed over: a rethrow in a finally nested in a catch handler finds that catch.
    for (uint32_t i = 0; i < st->header->num_clauses && !found; ++i) {
        const VornExceptionClause *c = &st->header->clauses[i];
        if (handler_contains(c, offset) && !(c->flags & VORN_EXCEPTION_CLAUSE_FINALLY))
            found = c;
    }
    cfg->cbb->flags |= BB_UNSAFE_HANDLER;
    if (!found || found->flags == VORN_EXCEPTION_CLAUSE_FAULT)
        return IMPORT_UNVERIFIED;
    // The exception comes from the variable kept for the handler's start offset, not from the
    // evaluation stack, which may have changed since the handler was entered.
    VornInst *exvar = vorn_find_exvar_for_offset(cfg, static_cast<int>(found->handler_offset));
    if (!exvar)
        return IMPORT_UNVERIFIED;
    VornInst *value = vorn_jit_import_load_var(cfg, exvar);
    return end_in_throw(st, OP_RETHROW, value->dreg);
}

// --- endfinally, endfilter ---------------------------------------------------------------------

static VornImportResult op_endfinally(VornImportState *st)
{
    VornCfg *cfg = st->cfg;
    if (!ip_in_finally_clause(st->header, static_cast<uint32_t>(st->ip - st->start)))
        return IMPORT_UNVERIFIED;
    if (import_depth(st))
        if (VornInst *seq = emit_seq_point(cfg, st->method, st->ip, false))
            st->last_seq_point = seq;
    // No successor is linked here: a finally block returns to whichever OP_CALL_HANDLER or
    // dispatch entered it.
    add_ins(cfg->cbb, vorn_inst_new(cfg, OP_ENDFINALLY));
    st->sp = st->stack_start;
    st->new_block_pending = 1;
    return IMPORT_OK;
}

// The filter clause whose filter block holds the instruction ending at `after`: the one with
// the smallest filter offset below it among those whose handler starts at or after it.
static const VornExceptionClause *nearest_filter(VornMethodHeader *header, int64_t after)
{
    const VornExceptionClause *nearest = nullptr;
    for (uint32_t i = 0; i < header->num_clauses; ++i) {
        const VornExceptionClause *c = &header->clauses[i];
        if (!is_filter(c) || c->data.filter_offset >= after || c->handler_offset < after)
            continue;
        if (!nearest || c->data.filter_offset < nearest->data.filter_offset)
            nearest = c;
    }
    return nearest;
}

static VornImportResult op_endfilter(VornImportState *st)
{
    VornCfg *cfg = st->cfg;
    // The stack must hold exactly the filter's int32 result. Popping it leaves the stack empty, so
    // no reset follows as in the other handlers.
    if (import_depth(st) != 1 || st->sp[-1]->type != EVAL_STACK_INT32)
        return IMPORT_UNVERIFIED;
    VornInst *value = *--st->sp;
    int64_t after = st->next_ip - st->start;
    const VornExceptionClause *c = nearest_filter(st->header, after);
    // Endfilter has to be the last instruction of the filter block. With a filter at 30 and its
    // handler at 40, one that ends at 40 is accepted, and one that ends at 36 is refused.
    if (!c || c->handler_offset != after)
        return IMPORT_UNVERIFIED;
    vorn_jit_import_emit(cfg, OP_ENDFILTER, -1, value->dreg, -1, 0);
    st->new_block_pending = 1;
    return IMPORT_OK;
}

// --- leave -------------------------------------------------------------------------------------

static void emit_pending_abort_check(VornCfg *cfg)
{
    // Asks the runtime for a pending exception; null branches to the continuation block, and a
    // non-null result is thrown from here. Later code goes into the continuation, so callers must
    // read cfg->cbb afresh.
    VornInst *exc = &vorn_emit_jit_icall_id(cfg, VORN_JIT_ICALL_vorn_thread_get_undeniable_exception, nullptr)->inst;
    VornBasicBlock *cont = new_bb(cfg);
    cont->region = -1;
    vorn_jit_import_emit(cfg, OP_COMPARE_IMM, -1, exc->dreg, -1, 0);
    vorn_jit_import_emit_branch_block(cfg, OP_LONG_BEQ, cont);
    vorn_jit_import_emit(cfg, OP_THROW, -1, exc->dreg, -1, 0);
    start_bb(cfg, cont);
}

// One check per typed-catch handler the leave ends (none in the runtime-invoke wrapper).
static void emit_pending_abort_checks(VornImportState *st)
{
    if (st->method->wrapper_type == VORN_WRAPPER_RUNTIME_INVOKE)
        return;
    int64_t offset = st->ip - st->start, end = st->next_ip - st->start;
    for (uint32_t i = 0; i < st->header->num_clauses; ++i) {
        const VornExceptionClause *c = &st->header->clauses[i];
        Range h = handler_range(c);
        // The handler must hold the whole leave instruction: a two-byte leave at 40 needs a
        // handler end of at least 42. A leave inside two nested typed-catch handlers gets two
        // checks.
        if (c->flags == VORN_EXCEPTION_CLAUSE_NONE && h.contains(offset) && h.end >= end)
            emit_pending_abort_check(st->cfg);
    }
}

// Emits the call of one finally handler, followed by a test of its exception variable. It ends in
// a new block, from which the next finally call or the final branch continues.
static void emit_finally_call(VornImportState *st, GList *element)
{
    VornCfg *cfg = st->cfg;
    auto *rec = static_cast<VornExitedClause *>(element->data);
    VornInst *exvar = vorn_find_exvar_for_offset(cfg, static_cast<int>(rec->clause->handler_offset));
    VornBasicBlock *handler = cfg->block_at_il_offset[rec->clause->handler_offset];
    // The handler's block and exception variable must have been made before the leave is imported;
    // a missing one is treated as an internal error, not as invalid IL.
    g_assertf(handler, "%s", "tblock");
    g_assertf(exvar, "%s", "exvar");
    vorn_link_bblock(cfg, cfg->cbb, handler);
    // Cleared before the call because the variable is tested afterwards: a value left from an
    // earlier use would wrongly lead to the abort call.
    VornInst *zero = vorn_jit_import_emit(cfg, OP_I8CONST, exvar->dreg, -1, -1, 0);
    zero->inst_c0 = 0;
    zero->type = EVAL_STACK_NATIVE_INT;
    VornInst *call = vorn_inst_new(cfg, OP_CALL_HANDLER);
    call->inst_target_bb = handler;
    // The list node is passed, not its record, so the neighbouring exited clauses can be reached
    // through prev and next.
    call->inst_p1 = element;
    add_ins(cfg->cbb, call);
    cfg->cbb->calls_handler = 1;
    VornBasicBlock *cont = new_bb(cfg);
    cont->region = -1;
    vorn_jit_import_emit(cfg, OP_COMPARE_IMM, -1, exvar->dreg, -1, 0);
    vorn_jit_import_emit_branch_block(cfg, OP_LONG_BEQ, cont);
    vorn_emit_jit_icall_id(cfg, VORN_JIT_ICALL_ves_icall_thread_finish_async_abort, nullptr);
    // Both the abort path and the continuation carry the node, as both run after this finally
    // handler has been called while their code still belongs to the leave inside the try.
    cfg->cbb->try_hole_clauses = element;
    start_bb(cfg, cont);
    cont->try_hole_clauses = element;
}

static VornImportResult op_leave(VornImportState *st)
{
    VornCfg *cfg = st->cfg;
    g_assertf(st->sp >= st->stack_start, "%s", "sp >= stack_start");
    int64_t from = st->ip - st->start, to = st->target - st->start;
    VornBasicBlock *target = vorn_jit_import_block_at(st, to);
    if (!target || !vorn_il_transfer_allowed(st->header, static_cast<uint32_t>(from), to))
        return IMPORT_UNVERIFIED;
    emit_pending_abort_checks(st);
    bool clause_events = mini_profiler_clause_events_wanted();
    // The list order runs inner finally blocks before outer ones. Catch, filter and fault clauses
    // are skipped, since a normal exit does not run their handlers. With an empty list, only the
    // branch below remains.
    for (GList *l = vorn_find_leave_clauses(cfg, st->ip, st->target); l; l = l->next) {
        auto *rec = static_cast<VornExitedClause *>(l->data);
        if (rec->clause->flags != VORN_EXCEPTION_CLAUSE_FINALLY)
            continue;
        if (clause_events)
            mini_profiler_emit_call_finally(cfg, st->header, st->ip, rec->index, rec->clause);
        emit_finally_call(st, l);
    }
    // Placed in the current block as it stands after the loop; the checks and finally calls may
    // have moved it on from the block where the leave began.
    VornInst *br = vorn_inst_new(cfg, OP_BR);
    br->inst_target_bb = target;
    add_ins(cfg->cbb, br);
    vorn_link_bblock(cfg, cfg->cbb, target);
    // Leave discards what is on the evaluation stack, so the target is entered with nothing
    // carried over.
    st->sp = st->stack_start;
    if (!vorn_jit_import_spill_stack(st, 0))
        return IMPORT_UNVERIFIED;
    st->new_block_pending = 1;
    st->inline_cost += 10;
    return IMPORT_OK;
}

// --- internal opcodes --------------------------------------------------------------------------

static VornImportResult op_remap_ovf_exc(VornImportState *st)
{
    // The token is used as an index into the wrapper's data. The name's pointer is kept and not
    // copied, so the string must live as long as the state uses it.
    auto *name = static_cast<const char *>(vorn_method_get_wrapper_data(st->method, st->token));
    if (!name)
        return IMPORT_UNVERIFIED;
    st->overflow_exception_name = name;
    st->side_effect_free = true;
    return IMPORT_OK;
}

// The save and restore opcodes emit no IR themselves; the chain is changed by the code from
// emit_push_lmf and emit_pop_lmf.
static VornImportResult op_lmf_marker(VornImportState *st)
{
    st->side_effect_free = true;
    return IMPORT_OK;
}

void vorn_import_register_eh(VornImportHandler *t)
{
    // The table is indexed by opcode, so it must reach the highest opcode set here. Short and long
    // leave can share a handler because op_leave works from the decoded target and next_ip.
    t[VORN_CEE_THROW] = t[VORN_CEE_VORN_RETHROW] = op_throw;
    t[VORN_CEE_RETHROW] = op_rethrow;
    t[VORN_CEE_ENDFINALLY] = op_endfinally;
    t[VORN_CEE_ENDFILTER] = op_endfilter;
    t[VORN_CEE_LEAVE] = t[VORN_CEE_LEAVE_S] = op_leave;
    t[VORN_CEE_VORN_REMAP_OVF_EXC] = op_remap_ovf_exc;
    t[VORN_CEE_VORN_SAVE_LMF] = t[VORN_CEE_VORN_RESTORE_LMF] = op_lmf_marker;
}
