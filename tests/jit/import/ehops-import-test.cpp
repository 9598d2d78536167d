// Exception-handling opcodes (leave with its finally calls and pending-abort checks, throw,
// rethrow, endfinally, endfilter), the clause-table and transfer rules, and the invalid IL around
// them; string literals, ldtoken with its folds, and localloc.
#include <gtest/gtest.h>

#include <algorithm>

#include "eglib/glib.h"
#include "import-test-support.h"
#include "jit/front/jit-calls.h"
#include "jit/driver/jit-driver.h"
#include "jit/front/jit-import.h"
#include "jit/front/jit-import-helpers.h"
#include "jit/front/jit-method-to-ir-eh.h"
#include "icall/registry/jit-icall-reg.h"
#include "jit/front/jit-profiler.h"
#include "jit/ir/jit-print.h"
#include "marshal/wrappers/wrapper-types.h"
#include "metadata/class/class-internals.h"
#include "metadata/class/class-services.h"
#include "metadata/attrs/custom-attrs-services.h"
#include "utils/diagnostics/vorn-error.h"

using namespace import_test;

namespace {

// The fixture is loaded once for a suite, before its first test, and a failed load fails the suite
// instead of leaving its tests to run on null methods. The later fixtures repeat the same call, so
// a filtered run of one suite does not depend on another having run.
struct EhImport : ::testing::Test {
    static void SetUpTestSuite() { ASSERT_TRUE(load_fixture()); }
};

// Catch clauses here catch Exception.
VornExceptionClause clause(uint32_t flags, uint32_t try_offset, uint32_t try_len, uint32_t handler_offset,
                           uint32_t handler_len, uint32_t filter_offset = 0)
{
    // The argument order follows the clause record, not the IL layout: the handler range comes
    // before the filter offset although a filter's code precedes its handler. For example,
    // clause(FILTER, 0, 2, 7, 3, 2) is a try at [0,2), a filter starting at 2 and a handler at
    // [7,10). Clauses without a filter leave the offset 0.
    return make_clause(flags, try_offset, try_len, handler_offset, handler_len, filter_offset,
                       vorn_defaults.exception_class);
}

// The unit's instructions with the opcode, in chain order.
std::vector<VornInst *> instructions_with(VornCfg *cfg, int opcode)
{
    // The walk follows next_bb from the entry block, so a block that is not linked into that chain
    // is not searched. The pointers returned belong to the unit and die with
    // vorn_destroy_compile().
    std::vector<VornInst *> found;
    for (VornBasicBlock *bb = cfg->entry_bb; bb; bb = bb->next_bb)
        for (VornInst *ins = bb->code; ins; ins = ins->next)
            if (ins->opcode == opcode)
                found.push_back(ins);
    return found;
}

// Whether the instruction is a call by its opcode name, the call of a handler of the method
// excepted.
bool is_call_out(VornInst *ins)
{
    // Callers cast the instruction to VornCallInst on a yes. OP_CALL_HANDLER has "call" in its
    // name too, but it carries a clause list node and a target block instead of a callee, so
    // counting it would read fields it does not have.
    std::string name = vorn_inst_name(ins->opcode);
    return name.find("call") != std::string::npos && name != "call_handler";
}

// Calls of one helper.
long helper_calls(VornCfg *cfg, VornJitICallId id)
{
    // The is_call_out() test has to stand before the cast in the condition: icall_id is a field of
    // VornCallInst, and a plain VornInst must not be read as one.
    long n = 0;
    for (VornBasicBlock *bb = cfg->entry_bb; bb; bb = bb->next_bb)
        for (VornInst *ins = bb->code; ins; ins = ins->next)
            if (is_call_out(ins) && reinterpret_cast<VornCallInst *>(ins)->icall_id == static_cast<int32_t>(id))
                ++n;
    return n;
}

// A method's unit as compile() leaves it, destroyed with the test.
struct EhUnit {
    // Owned by this object, so an EhUnit must not be copied: both copies would destroy the same
    // unit. A failed import still yields a unit, with exception_type set and failure_text() giving
    // the message, which is why ok() is asserted before the instructions are looked at.
    VornCfg *cfg;
    explicit EhUnit(VornMethod *m) : cfg(compile(m)) {}
    ~EhUnit() { vorn_destroy_compile(cfg); }
    bool ok() const { return cfg->exception_type == VORN_EXCEPTION_NONE; }
};

VornMethod *eh_method(const char *name)
{
    // EXPECT is used here because gtest's fatal assertions can stand only in functions returning
    // void.
    VornMethod *m = fixture_method("EhOps", name);
    EXPECT_NE(m, nullptr) << name;
    return m;
}

// The clause list element an OP_CALL_HANDLER carries.
const VornExitedClause *called_clause(VornInst *call)
{
    // inst_p1 holds the list node, not the record. The node matters by itself: its links give the
    // order in which clauses are exited, and blocks refer to the same nodes through
    // try_hole_clauses.
    return static_cast<const VornExitedClause *>(static_cast<GList *>(call->inst_p1)->data);
}

TEST_F(EhImport, LeaveOutOfTwoFinallyPairsCallsInnerThenOuter)
{
    EhUnit c(eh_method("LeaveTwoFinally"));
    ASSERT_TRUE(c.ok()) << failure_text(c.cfg);
    std::vector<VornInst *> calls = instructions_with(c.cfg, OP_CALL_HANDLER);
    // The leave exits both pairs (the one after the inner pair is never reached).
    ASSERT_EQ(calls.size(), 2u);
    // Index 0 is the inner pair because a clause table lists an inner clause before the one
    // enclosing it. The calls must come in that order too, since an inner finally has to finish
    // before the outer one starts.
    EXPECT_EQ(called_clause(calls[0])->index, 0u);
    EXPECT_EQ(called_clause(calls[1])->index, 1u);
    VornMethodHeader *header = c.cfg->method_header;
    for (VornInst *call : calls) {
        const VornExitedClause *rec = called_clause(call);
        // The record points into the header's own clause array, so the comparison is by address;
        // an equal copy of the clause would fail. The call's target is the block that starts at
        // the handler's first IL offset.
        EXPECT_EQ(rec->clause, &header->clauses[rec->index]);
        EXPECT_EQ(call->inst_target_bb, c.cfg->block_at_il_offset[rec->clause->handler_offset]);
    }
    // A pending-abort finish after each call, none for catch handlers (there are none).
    EXPECT_EQ(helper_calls(c.cfg, VORN_JIT_ICALL_ves_icall_thread_finish_async_abort), 2);
    EXPECT_EQ(helper_calls(c.cfg, VORN_JIT_ICALL_vorn_thread_get_undeniable_exception), 0);
    // Holes: after the inner call the inner try only, after the outer call both.
    auto *first = static_cast<GList *>(calls[0]->inst_p1);
    // Both calls share one list: the inner clause's node is its head and the outer clause's node
    // follows. A separate list built for each call would break the link checked next.
    auto *second = static_cast<GList *>(calls[1]->inst_p1);
    EXPECT_EQ(first->next, second);
    EXPECT_EQ(first->prev, nullptr);
    int with_first = 0, with_second = 0;
    for (VornBasicBlock *bb = c.cfg->entry_bb; bb; bb = bb->next_bb) {
        with_first += bb->try_hole_clauses == first;
        with_second += bb->try_hole_clauses == second;
        if (bb->calls_handler) {
            // A block flagged calls_handler must still hold the call itself. If later work on the
            // blocks moved the OP_CALL_HANDLER and left the flag behind, the unit would fail here.
            bool holds_call = false;
            for (VornInst *ins = bb->code; ins; ins = ins->next)
                holds_call |= ins->opcode == OP_CALL_HANDLER;
            EXPECT_TRUE(holds_call);
        }
    }
    EXPECT_GE(with_first, 1);
    EXPECT_GE(with_second, 1);
}

TEST_F(EhImport, LeaveInsideTheSameTryOnlyBranches)
{
    EhUnit c(eh_method("LeaveInsideTry"));
    ASSERT_TRUE(c.ok()) << failure_text(c.cfg);
    // The single call belongs to the leave that exits the try. A leave whose target lies in the
    // same try exits no clause, so a second call would mean the finally ran while its try was
    // still active.
    EXPECT_EQ(instructions_with(c.cfg, OP_CALL_HANDLER).size(), 1u);
}

TEST_F(EhImport, LeaveOutOfAFaultPairCallsNothing)
{
    EhUnit c(eh_method("LeaveTryFault"));
    ASSERT_TRUE(c.ok()) << failure_text(c.cfg);
    // A fault handler runs when an exception passes through, never on a normal exit, and leave is
    // a normal exit. With no handler called there is also nothing for an abort finish to follow.
    EXPECT_TRUE(instructions_with(c.cfg, OP_CALL_HANDLER).empty());
    EXPECT_EQ(helper_calls(c.cfg, VORN_JIT_ICALL_ves_icall_thread_finish_async_abort), 0);
}

// Short branch operands count from the end of the two-byte instruction: DE 03 at offset 0 goes to
// 0 + 2 + 3 = 5, and DE 00 at offset 3 goes to 3 + 2 + 0 = 5. The byte tables further down use the
// same arithmetic.
TEST_F(EhImport, LeaveEndingACatchChecksForAPendingAbortExceptInTheInvokeWrapper)
{
    // 0: leave.s 5 | catch 2: pop; 3: leave.s 5 | 5: ret
    std::vector<uint8_t> code = {0xDE, 0x03, 0x26, 0xDE, 0x00, 0x2A};
    VornMethod *model = fixture_method("Bad", "NotTaken");
    for (uint8_t wrapper : {uint8_t{VORN_WRAPPER_NONE}, uint8_t{VORN_WRAPPER_RUNTIME_INVOKE}}) {
        Synthetic s;
        s.code = code;
        s.clauses = {clause(VORN_EXCEPTION_CLAUSE_NONE, 0, 2, 2, 3)};
        s.wrapper_type = wrapper;
        s.dynamic = wrapper == VORN_WRAPPER_NONE;
        EhUnit c(s.build(model));
        ASSERT_TRUE(c.ok()) << failure_text(c.cfg);
        // The IL has no throw of its own, so an OP_THROW in the unit can come only from the check,
        // which raises the pending exception it fetched. The two counts must therefore move
        // together: one of each for the plain method, none for the invoke wrapper.
        long checks = wrapper == VORN_WRAPPER_NONE ? 1 : 0;
        EXPECT_EQ(helper_calls(c.cfg, VORN_JIT_ICALL_vorn_thread_get_undeniable_exception), checks);
        EXPECT_EQ(static_cast<long>(instructions_with(c.cfg, OP_THROW).size()), checks);
    }
    EhUnit c(eh_method("LeaveCatch"));
    ASSERT_TRUE(c.ok()) << failure_text(c.cfg);
    EXPECT_EQ(helper_calls(c.cfg, VORN_JIT_ICALL_vorn_thread_get_undeniable_exception), 1);
}

TEST_F(EhImport, ThrowEndsTheBlockOutOfLine)
{
    EhUnit c(eh_method("ThrowNull"));
    ASSERT_TRUE(c.ok()) << failure_text(c.cfg);
    std::vector<VornInst *> throws = instructions_with(c.cfg, OP_THROW);
    ASSERT_EQ(throws.size(), 1u);
    // throws[0] must not be the last instruction: the marker after it states that control does not
    // continue, so the block needs no fall-through successor.
    ASSERT_NE(throws[0]->next, nullptr);
    EXPECT_EQ(throws[0]->next->opcode, OP_NOT_REACHED);
}

TEST_F(EhImport, RethrowReadsTheCatchVariable)
{
    EhUnit c(eh_method("Rethrow"));
    ASSERT_TRUE(c.ok()) << failure_text(c.cfg);
    std::vector<VornInst *> rethrows = instructions_with(c.cfg, OP_RETHROW);
    ASSERT_EQ(rethrows.size(), 1u);
    // IL's rethrow takes no operand, so the importer has to find the exception in the variable set
    // up for the handler, which is looked up by the handler's start offset. The checks below
    // follow the value: the load reads the variable's register, and the rethrow reads the register
    // the load wrote.
    VornInst *exvar = vorn_find_exvar_for_offset(c.cfg, static_cast<int>(c.cfg->method_header->clauses[0].handler_offset));
    ASSERT_NE(exvar, nullptr);
    VornInst *load = rethrows[0]->prev;
    ASSERT_NE(load, nullptr);
    EXPECT_EQ(load->sreg1, exvar->dreg);
    EXPECT_EQ(rethrows[0]->sreg1, load->dreg);
}

TEST_F(EhImport, EndfinallyWithValuesEmptiesTheStack)
{
    // endfinally discards whatever is left on the evaluation stack, so leftover values must not
    // make the method invalid as they would at a ret. The import has to succeed and still produce
    // one OP_ENDFINALLY.
    EhUnit c(eh_method("FinallyWithValue"));
    ASSERT_TRUE(c.ok()) << failure_text(c.cfg);
    EXPECT_EQ(instructions_with(c.cfg, OP_ENDFINALLY).size(), 1u);
}

TEST_F(EhImport, FilterAndNestedCatchRegions)
{
    {
        EhUnit c(eh_method("Filter"));
        ASSERT_TRUE(c.ok()) << failure_text(c.cfg);
        EXPECT_EQ(instructions_with(c.cfg, OP_ENDFILTER).size(), 1u);
    }
    EhUnit c(eh_method("CatchInCatch"));
    ASSERT_TRUE(c.ok()) << failure_text(c.cfg);
    VornMethodHeader *h = c.cfg->method_header;
    ASSERT_EQ(h->num_clauses, 2u);
    // Clause 0 is the inner pair inside clause 1's handler.
    EXPECT_EQ(c.cfg->block_at_il_offset[h->clauses[0].try_offset]->region, 0x220);
    // In these values the hundreds digit in hex is the clause index plus one. The inner try lies
    // in two clauses at once and is numbered for clause 1, whose handler contains it (0x220), not
    // for clause 0, whose try it is. The inner handler is numbered for clause 0 (0x120), and the
    // outer try for clause 1 (0x200).
    EXPECT_EQ(c.cfg->block_at_il_offset[h->clauses[0].handler_offset]->region, 0x120);
    EXPECT_EQ(c.cfg->block_at_il_offset[h->clauses[1].try_offset]->region, 0x200);
}

// --- invalid IL ----------------------------------------------------------------------------------

struct InvalidEh {
    const char *name;
    std::vector<uint8_t> code;
    std::vector<VornExceptionClause> clauses;
    const char *description; // the text after "Invalid IL code in Imp.Bad:Synthetic (): "
};

// Some rows share their bytes and differ only in the table. "Enclosing clause first" lists try
// [0,6) before try [0,3), while "overlapping try ranges" has [1,3) and [0,2), which meet at offset
// 1 without nesting. "Handler past the body" claims [2,11) in a body of 4 bytes, and "leave past
// the body" targets 0 + 2 + 16 = 18 in a body of 3.
TEST_F(EhImport, InvalidIlTable)
{
    const uint32_t NONE = VORN_EXCEPTION_CLAUSE_NONE, FILTER = VORN_EXCEPTION_CLAUSE_FILTER,
                   FINALLY = VORN_EXCEPTION_CLAUSE_FINALLY, FAULT = VORN_EXCEPTION_CLAUSE_FAULT;
    // The expected offset depends on what is wrong. A bad clause table is reported at the method's
    // first instruction, even if that instruction is harmless, such as the nop of "enclosing
    // clause first". A bad branch or leave is reported at the branch. A fall-through has no branch
    // to blame and is reported at the instruction it runs into, such as IL_0002 for the catch
    // entered from offset 1.
    const InvalidEh cases[] = {
        // ldc.i4.0; throw
        {"throw of int32", {0x16, 0x7A}, {}, "IL_0001: throw"},
        // try 0: leave.s 4 | fault 2: nop; 3: rethrow (2 bytes) | 5: ret  (leave.s 5)
        {"rethrow in a fault", {0xDE, 0x03, 0x00, 0xFE, 0x1A, 0x2A}, {clause(FAULT, 0, 2, 2, 3)}, "IL_0003: rethrow"},
        {"rethrow outside handlers", {0xFE, 0x1A, 0x2A}, {}, "IL_0000: rethrow"},
        {"endfinally outside finally", {0xDC, 0x2A}, {}, "IL_0000: endfinally"},
        // ldc.i4.1; endfilter; ret in a method without clauses
        {"endfilter in no filter", {0x17, 0xFE, 0x11, 0x2A}, {}, "IL_0001: endfilter"},
        // try 0: leave.s 10 | filter 2: pop; ldc.i4.1; conv.i8; endfilter | handler 7: pop; leave.s 10 | 10: ret
        {"endfilter of int64",
         {0xDE, 0x08, 0x26, 0x17, 0x6A, 0xFE, 0x11, 0x26, 0xDE, 0x00, 0x2A},
         {clause(FILTER, 0, 2, 7, 3, 2)},
         "IL_0005: endfilter"},
        // filter 2: pop; ldc.i4.1; endfilter; nop | handler 7
        {"endfilter not last",
         {0xDE, 0x08, 0x26, 0x17, 0xFE, 0x11, 0x00, 0x26, 0xDE, 0x00, 0x2A},
         {clause(FILTER, 0, 2, 7, 3, 2)},
         "IL_0004: endfilter"},
        // try 0: br.s 4 | catch 2: pop; nop; leave.s 6 | 6: ret
        {"branch into a catch", {0x2B, 0x02, 0x26, 0x00, 0xDE, 0x00, 0x2A}, {clause(NONE, 0, 2, 2, 4)}, "IL_0000: br.s"},
        {"branch to a catch's start", {0x2B, 0x00, 0x26, 0x00, 0xDE, 0x00, 0x2A}, {clause(NONE, 0, 2, 2, 4)},
         "IL_0000: br.s"},
        // try 0: nop; nop | catch 2 reached by falling through
        {"fall-through into a catch", {0x00, 0x00, 0x26, 0xDE, 0x00, 0x2A}, {clause(NONE, 0, 2, 2, 3)}, "IL_0002: pop"},
        // try 0: leave.s 5 | finally 2: leave.s 5; endfinally | 5: ret
        {"leave out of a finally", {0xDE, 0x03, 0xDE, 0x01, 0xDC, 0x2A}, {clause(FINALLY, 0, 2, 2, 3)},
         "IL_0002: leave.s"},
        // The nested finally pairs of LeaveTwoFinally-like code, outer clause listed first.
        {"enclosing clause first",
         {0x00, 0xDE, 0x04, 0xDC, 0xDE, 0x01, 0xDC, 0x2A},
         {clause(FINALLY, 0, 6, 6, 1), clause(FINALLY, 0, 3, 3, 1)},
         "IL_0000: nop"},
        {"overlapping try ranges",
         {0x00, 0xDE, 0x04, 0xDC, 0xDE, 0x01, 0xDC, 0x2A},
         {clause(FINALLY, 1, 2, 3, 1), clause(FINALLY, 0, 2, 6, 1)},
         "IL_0000: nop"},
        {"handler past the body", {0xDE, 0x01, 0xDC, 0x2A}, {clause(FINALLY, 0, 2, 2, 9)}, "IL_0000: leave.s"},
        {"leave past the body", {0xDE, 0x10, 0x2A}, {}, "IL_0000: leave.s"},
        // try 0: leave.s 4 | finally 2: nop | 3: nop; 4: ret (the finally falls out)
        {"fall-through out of a finally", {0xDE, 0x02, 0x00, 0x00, 0x2A}, {clause(FINALLY, 0, 2, 2, 1)},
         "IL_0003: nop"},
        {"empty try", {0xDE, 0x01, 0xDC, 0x2A}, {clause(FINALLY, 0, 0, 2, 1)}, "IL_0000: leave.s"},
    };
    VornMethod *model = fixture_method("Bad", "NotTaken");
    for (const InvalidEh &c : cases) {
        Synthetic s;
        s.code = c.code;
        s.clauses = c.clauses;
        EhUnit run(s.build(model));
        std::string text = failure_text(run.cfg);
        // rfind with start position 0 can match only at the front, so this is a prefix test.
        EXPECT_EQ(text.rfind("System.InvalidProgramException: Invalid IL code in Imp.Bad:Synthetic", 0), 0u)
            << c.name << " gave " << text;
        // The leading ": " ties the description to the text after the method's signature, so an
        // offset or opcode name elsewhere in the message does not count.
        EXPECT_NE(text.find(std::string(": ") + c.description), std::string::npos) << c.name << " gave " << text;
    }
}

TEST_F(EhImport, WellFormedClauseTables)
{
    // Same try with two catches, a finally around both, a filter: accepted.
    VornExceptionClause shared[] = {clause(VORN_EXCEPTION_CLAUSE_NONE, 0, 4, 4, 2),
                                    clause(VORN_EXCEPTION_CLAUSE_NONE, 0, 4, 6, 2),
                                    clause(VORN_EXCEPTION_CLAUSE_FINALLY, 0, 8, 8, 2),
                                    clause(VORN_EXCEPTION_CLAUSE_FILTER, 10, 2, 14, 2, 12)};
    // No method is compiled: the check needs the code size and the table alone. The ranges
    // accepted are try [0,4) with catches [4,6) and [6,8), a finally [8,10) whose try [0,8) covers
    // those three, and a separate try [10,12) with its filter [12,14) directly before its handler
    // [14,16).
    VornMethodHeader h{};
    h.code_size = 20;
    h.clauses = shared;
    h.num_clauses = 4;
    EXPECT_TRUE(vorn_clauses_well_formed(&h));
    // A handler inside an earlier clause's try, a filter after its handler, a try overlapping
    // its own handler: rejected.
    VornExceptionClause early_encloses[] = {clause(VORN_EXCEPTION_CLAUSE_FINALLY, 0, 8, 8, 2),
                                            clause(VORN_EXCEPTION_CLAUSE_NONE, 0, 4, 4, 2)};
    VornExceptionClause filter_after[] = {clause(VORN_EXCEPTION_CLAUSE_FILTER, 0, 2, 4, 2, 6)};
    // The numbers behind the rejections: in early_encloses, try [0,8) of clause 0 contains the
    // whole of clause 1, which should have come first; in filter_after, the filter starts at 6,
    // behind handler [4,6); here try [0,4) and handler [2,6) share offsets 2 and 3.
    VornExceptionClause try_over_handler[] = {clause(VORN_EXCEPTION_CLAUSE_FINALLY, 0, 4, 2, 4)};
    // Two catches of one try with the enclosing finally listed between them.
    VornExceptionClause group_split[] = {clause(VORN_EXCEPTION_CLAUSE_NONE, 0, 4, 4, 2),
                                         clause(VORN_EXCEPTION_CLAUSE_FINALLY, 0, 8, 8, 2),
                                         clause(VORN_EXCEPTION_CLAUSE_NONE, 0, 4, 6, 2)};
    // Two separate tries, [0,4) and [6,8), name the same handler [4,6). Several handlers may serve
    // one try, but one handler may not serve two.
    VornExceptionClause equal_handlers[] = {clause(VORN_EXCEPTION_CLAUSE_NONE, 0, 4, 4, 2),
                                            clause(VORN_EXCEPTION_CLAUSE_NONE, 6, 2, 4, 2)};
    // Each array travels with its count because it decays to a pointer inside the pair. The one
    // header is reused, so both fields have to be replaced on each round.
    for (auto [clauses, n] : {std::pair{early_encloses, 2u}, std::pair{filter_after, 1u}, std::pair{try_over_handler, 1u},
                              std::pair{group_split, 3u}, std::pair{equal_handlers, 2u}}) {
        h.clauses = clauses;
        h.num_clauses = static_cast<uint16_t>(n);
        EXPECT_FALSE(vorn_clauses_well_formed(&h));
    }
}

TEST_F(EhImport, TransferRules)
{
    // try [0,4) catch [4,8) finally [8,12) around both; filter clause try [12,14) filter [14,16) handler [16,18)
    VornExceptionClause clauses[] = {clause(VORN_EXCEPTION_CLAUSE_NONE, 0, 4, 4, 4),
                                     clause(VORN_EXCEPTION_CLAUSE_FINALLY, 0, 8, 8, 4),
                                     clause(VORN_EXCEPTION_CLAUSE_FILTER, 12, 2, 16, 2, 14)};
    VornMethodHeader h{};
    h.code_size = 20;
    h.clauses = clauses;
    h.num_clauses = 3;
    // A protected block or a catch may be left (1 to 18, 5 to 18), but a finally and a filter may
    // not (9 to 18, 15 to 19). A handler's first offset is refused even from inside the same
    // handler: 9 to 8 and 17 to 16 fail, while 5 to 6 and 9 to 10 pass. Filter code cannot be
    // entered from outside either, as 19 to 15 shows.
    struct Case {
        uint32_t from;
        int64_t to;
        bool allowed;
    } cases[] = {
        {0, 2, true},   {1, 18, true},  {5, 6, true},   {5, 18, true},   {0, 4, false}, {0, 5, false},
        {9, 10, true},  {9, 18, false}, {9, 8, false},  {14, 15, true},  {15, 19, false}, {13, 16, false},
        {17, 16, false}, {17, 19, true}, {19, 15, false},
    };
    for (const Case &c : cases)
        EXPECT_EQ(vorn_il_transfer_allowed(&h, c.from, c.to), c.allowed) << c.from << " -> " << c.to;
}

// --- internal opcodes ------------------------------------------------------------------------------

TEST_F(EhImport, RemappedOverflowNameAppliesToTheNextArithmeticOnly)
{
    static const char *name = "ArgumentOutOfRangeException";
    // vorn_remap_ovf_exc 2; ldarg.0; conv.ovf.i1; pop; ldarg.0; ldarg.0; add.ovf; ldarg.0;
    // add.ovf; pop; ret (a method of one int32 argument)
    Synthetic s;
    s.code = {0xF0, 0x23, 0x02, 0x00, 0x00, 0x00, 0x02, 0xB3, 0x26, 0x02, 0x02, 0xD6, 0x02, 0xD6, 0x26, 0x2A};
    s.wrapper_type = VORN_WRAPPER_OTHER;
    s.dynamic = false;
    // Operand 2 of the remap opcode selects the second element of this list, so operands count
    // from 1. The null first element only fills the slot; removing it would shift the name out of
    // reach of the operand.
    s.data = {nullptr, const_cast<char *>(name)};
    EhUnit c(s.build(fixture_method("Bad", "SwitchThirdPastEnd")));
    ASSERT_TRUE(c.ok()) << failure_text(c.cfg);
    // The checks are decomposed as they are imported: the conversion's range checks, then one
    // overflow condition per addition.
    std::vector<VornInst *> adds = instructions_with(c.cfg, OP_COND_EXC_IOV);
    // conv.ovf.i1 accepts -128 to 127, so it needs one check against the upper limit and one
    // against the lower. Both are found by their own condition and cannot be confused with the
    // overflow condition of the additions.
    std::vector<VornInst *> conv_high = instructions_with(c.cfg, OP_COND_EXC_IGT);
    std::vector<VornInst *> conv_low = instructions_with(c.cfg, OP_COND_EXC_ILT);
    ASSERT_EQ(adds.size(), 2u) << dump_blocks(c.cfg);
    ASSERT_EQ(conv_high.size(), 1u) << dump_blocks(c.cfg);
    ASSERT_EQ(conv_low.size(), 1u) << dump_blocks(c.cfg);
    // The conversion keeps its own name, the first addition takes the remapped one, the second
    // is back to the default.
    EXPECT_STREQ(conv_high[0]->inst_exc_name, "OverflowException");
    EXPECT_STREQ(conv_low[0]->inst_exc_name, "OverflowException");
    EXPECT_STREQ(adds[0]->inst_exc_name, name);
    EXPECT_STREQ(adds[1]->inst_exc_name, "OverflowException");
}

// Every checked addition and subtraction, 32- and 64-bit, signed and unsigned, raises the class a
// wrapper remapped for it (the remap names the class of the instruction that follows it).
TEST_F(EhImport, RemappedOverflowNameReachesEveryCheckedAddAndSub)
{
    static const char *name = "ArgumentOutOfRangeException";
    const std::vector<uint8_t> int32s = {0x02, 0x02};                                        // ldarg.0; ldarg.0
    const std::vector<uint8_t> int64s = {0x21, 1, 0, 0, 0, 0, 0, 0, 0, 0x21, 2, 0, 0, 0, 0, 0, 0, 0}; // ldc.i8 1; ldc.i8 2
    struct Case {
        const char *name;
        const std::vector<uint8_t> *operands;
        uint8_t opcode;
        int condition;
    } cases[] = {
        {"add.ovf int32", &int32s, 0xD6, OP_COND_EXC_IOV},  {"add.ovf.un int32", &int32s, 0xD7, OP_COND_EXC_IC},
        {"sub.ovf int32", &int32s, 0xDA, OP_COND_EXC_IOV},  {"sub.ovf.un int32", &int32s, 0xDB, OP_COND_EXC_IC},
        {"add.ovf int64", &int64s, 0xD6, OP_COND_EXC_OV},   {"add.ovf.un int64", &int64s, 0xD7, OP_COND_EXC_C},
        {"sub.ovf int64", &int64s, 0xDA, OP_COND_EXC_OV},   {"sub.ovf.un int64", &int64s, 0xDB, OP_COND_EXC_C},
    };
    for (const Case &k : cases) {
        Synthetic s;
        s.code = {0xF0, 0x23, 0x02, 0x00, 0x00, 0x00}; // vorn_remap_ovf_exc 2
        // The body is put together from three pieces: 6 bytes of remap, 2 or 18 bytes of operands,
        // and 3 bytes of operation, pop and ret, giving 11 or 27 bytes. The remap stays pending
        // across the operand loads, since they are not checked arithmetic.
        s.code.insert(s.code.end(), k.operands->begin(), k.operands->end());
        s.code.insert(s.code.end(), {k.opcode, 0x26, 0x2A}); // <op>; pop; ret
        s.wrapper_type = VORN_WRAPPER_OTHER;
        s.dynamic = false;
        s.data = {nullptr, const_cast<char *>(name)};
        EhUnit c(s.build(fixture_method("Bad", "SwitchThirdPastEnd")));
        ASSERT_TRUE(c.ok()) << k.name << ": " << failure_text(c.cfg);
        std::vector<VornInst *> conds = instructions_with(c.cfg, k.condition);
        ASSERT_EQ(conds.size(), 1u) << k.name << "\n" << dump_blocks(c.cfg);
        EXPECT_STREQ(conds[0]->inst_exc_name, name) << k.name;
    }
}

TEST_F(EhImport, LmfPushAndPopLinkTheRecord)
{
    for (bool deopt : {false, true}) {
        Synthetic s;
        s.code = {0x2A};
        // A complete method is compiled first merely to get a working unit. The record code is
        // then emitted by hand into a fresh block, which holds nothing else, so the counts below
        // need no filtering.
        EhUnit c(s.build(fixture_method("Bad", "NotTaken")));
        ASSERT_TRUE(c.ok());
        VornCfg *cfg = c.cfg;
        cfg->lmf_ir = 1;
        cfg->deopt_mode = deopt;
        VornBasicBlock *bb = new_bb(cfg);
        // The emit functions append to the current block, so cbb has to be set before they are
        // called. The push must also precede the pop, which unlinks the record that the push
        // linked.
        cfg->cbb = bb;
        emit_push_lmf(cfg);
        emit_pop_lmf(cfg);
        ASSERT_NE(cfg->lmf_var, nullptr);
        ASSERT_NE(cfg->lmf_address_var, nullptr);
        EXPECT_TRUE(cfg->lmf_var->flags & VORN_INST_LMF);
        // The totals cover push and pop together. Linking a record into a chain takes two stores,
        // the old head into the record and the record as new head, and unlinking it takes one,
        // which makes three. With deopt_mode set, two bit operations with immediate 2 come on top.
        long stores = 0, marks = 0;
        for (VornInst *ins = bb->code; ins; ins = ins->next) {
            stores += ins->opcode == OP_STORE_MEMBASE_REG;
            marks += (ins->opcode == OP_LONG_OR_IMM || ins->opcode == OP_LONG_XOR_IMM) && ins->inst_imm == 2;
        }
        EXPECT_EQ(stores, 3);
        EXPECT_EQ(marks, deopt ? 2 : 0);
        // Without an LMF in IR nothing is emitted.
        cfg->lmf_ir = 0;
        // The variables made by the first round still exist in the unit, so it is the cleared flag
        // alone that keeps this block empty.
        VornBasicBlock *empty = new_bb(cfg);
        cfg->cbb = empty;
        emit_push_lmf(cfg);
        emit_pop_lmf(cfg);
        EXPECT_EQ(empty->code, nullptr);
    }
}

// --- strings, tokens, localloc --------------------------------------------------------------------

int64_t literal_address(VornCfg *cfg, int nth)
{
    // nth counts from 0. The increment is the last term of the condition, so it runs only for
    // constants typed as strings, and other 64-bit constants do not use up a position. A result of
    // 0 means there is no such literal.
    int seen = 0;
    for (VornBasicBlock *bb = cfg->entry_bb; bb; bb = bb->next_bb)
        for (VornInst *ins = bb->code; ins; ins = ins->next)
            if (ins->opcode == OP_I8CONST && ins->klass == vorn_defaults.string_class && seen++ == nth)
                return ins->inst_c0;
    return 0;
}

TEST_F(EhImport, OneLiteralTokenIsOneAddress)
{
    EhUnit a(eh_method("TwoLiterals"));
    ASSERT_TRUE(a.ok()) << failure_text(a.cfg);
    int64_t first = literal_address(a.cfg, 0), second = literal_address(a.cfg, 1);
    // Needed before the comparison: two missing literals would both give 0 and compare equal.
    EXPECT_NE(first, 0);
    EXPECT_EQ(first, second);
    EhUnit b(eh_method("OtherLiteral"));
    ASSERT_TRUE(b.ok()) << failure_text(b.cfg);
    EXPECT_NE(literal_address(b.cfg, 0), first);
}

TEST_F(EhImport, LiteralInAThrowingBlockIsMadeWhenTheBlockRuns)
{
    EhUnit c(eh_method("LiteralInThrowingBlock"));
    ASSERT_TRUE(c.ok()) << failure_text(c.cfg);
    // Ordinary code uses the general helper. The core library has its own form, which
    // CorlibLiteralImport covers. No string constant may be left in the unit, because that would
    // mean the literal had been created during import although the block may never run.
    EXPECT_EQ(helper_calls(c.cfg, VORN_JIT_ICALL_vorn_helper_ldstr), 1);
    EXPECT_EQ(helper_calls(c.cfg, VORN_JIT_ICALL_vorn_helper_ldstr_mscorlib), 0);
    EXPECT_EQ(literal_address(c.cfg, 0), 0);
}

TEST_F(EhImport, LdstrWithAnotherTokenKindIsInvalid)
{
    // ldstr 0x02000001 (a TypeDef token); pop; ret
    Synthetic s;
    // A token is stored low byte first and its top byte is the kind: 01 00 00 02 reads as
    // 0x02000001. ldstr accepts kind 0x70, the one used in the core library test at the end.
    s.code = {0x72, 0x01, 0x00, 0x00, 0x02, 0x26, 0x2A};
    EhUnit c(s.build(fixture_method("Bad", "NotTaken")));
    EXPECT_NE(failure_text(c.cfg).find(": IL_0000: ldstr"), std::string::npos) << failure_text(c.cfg);
}

TEST_F(EhImport, IsValueTypeFoldsToAConstant)
{
    struct Case {
        const char *method;
        int64_t value;
    } cases[] = {{"StructIsValueType", 1}, {"ClassIsValueType", 0}};
    for (const Case &k : cases) {
        EhUnit c(eh_method(k.method));
        ASSERT_TRUE(c.ok()) << failure_text(c.cfg);
        bool found = false;
        for (VornBasicBlock *bb = c.cfg->entry_bb; bb; bb = bb->next_bb)
            for (VornInst *ins = bb->code; ins; ins = ins->next) {
                // Folding has to remove both steps, turning the handle into a type and asking the
                // type, so a call left anywhere in the unit means that one of them survived.
                EXPECT_FALSE(is_call_out(ins)) << k.method;
                found |= ins->opcode == OP_ICONST && ins->inst_c0 == k.value;
            }
        EXPECT_TRUE(found) << k.method;
    }
}

TEST_F(EhImport, TypeofIsTheTypeObjectWithoutACall)
{
    EhUnit c(eh_method("TypeOf"));
    ASSERT_TRUE(c.ok()) << failure_text(c.cfg);
    bool found = false;
    for (VornBasicBlock *bb = c.cfg->entry_bb; bb; bb = bb->next_bb)
        for (VornInst *ins = bb->code; ins; ins = ins->next) {
            EXPECT_FALSE(is_call_out(ins));
            // The constant must be typed as the runtime's own type class and be non-null. Its
            // exact address is compared in the box-then-GetType test, where the expected object is
            // fetched separately.
            found |= ins->opcode == OP_I8CONST && ins->klass == vorn_defaults.runtimetype_class && ins->inst_c0;
        }
    EXPECT_TRUE(found);
}

TEST_F(EhImport, TypeHandleIsBuiltThroughALocal)
{
    EhUnit c(eh_method("TypeHandle"));
    ASSERT_TRUE(c.ok()) << failure_text(c.cfg);
    VornClass *plain = fixture_class("Imp", "Plain");
    // The handle is a struct, so the type pointer cannot simply be left in a register as the
    // result. Three neighbouring instructions are looked for: the pointer constant, the address of
    // the local, and a store at offset 0 through that address. Taking the local's address is also
    // what sets address_taken.
    bool stored = false;
    for (VornBasicBlock *bb = c.cfg->entry_bb; bb; bb = bb->next_bb)
        for (VornInst *ins = bb->code; ins; ins = ins->next)
            if (ins->opcode == OP_STORE_MEMBASE_REG && ins->inst_offset == 0 && ins->prev &&
                ins->prev->opcode == OP_LDADDR && ins->prev->prev && ins->prev->prev->opcode == OP_I8CONST)
                stored = ins->prev->prev->inst_c0 == reinterpret_cast<intptr_t>(m_class_get_byval_arg(plain));
    EXPECT_TRUE(stored);
    EXPECT_TRUE(c.cfg->address_taken);
}

TEST_F(EhImport, LocallocOfZeroIsNullAndInitLocalsClears)
{
    for (bool init : {true, false}) {
        // ldarg.0 would need an argument: ldc.i4.0 stands for the size; localloc; pop; ret
        Synthetic s;
        s.code = {0x16, 0xFE, 0x0F, 0x26, 0x2A};
        s.init_locals = init;
        EhUnit c(s.build(fixture_method("Bad", "NotTaken")));
        ASSERT_TRUE(c.ok()) << failure_text(c.cfg);
        std::vector<VornInst *> allocs = instructions_with(c.cfg, OP_LOCALLOC);
        ASSERT_EQ(allocs.size(), 1u);
        // localloc memory is zeroed only when the method asks for initialised locals, so the flag
        // on the allocation must follow the header in both directions.
        EXPECT_EQ((allocs[0]->flags & VORN_INST_INIT) != 0, init);
        EXPECT_TRUE(c.cfg->flags & CFG_USES_ALLOCA);
        // The one branch is the run-time test of the size, which lets zero skip the allocation. It
        // is emitted even here, where the size is a constant 0.
        EXPECT_EQ(instructions_with(c.cfg, OP_LONG_BNE_UN).size(), 1u);
    }
    // Two values on the stack, and a float size: invalid.
    for (std::vector<uint8_t> code : {std::vector<uint8_t>{0x16, 0x16, 0xFE, 0x0F, 0x26, 0x26, 0x2A},
                                      std::vector<uint8_t>{0x22, 0, 0, 0, 0, 0xFE, 0x0F, 0x26, 0x2A}}) {
        Synthetic s;
        s.code = code;
        EhUnit c(s.build(fixture_method("Bad", "NotTaken")));
        EXPECT_NE(failure_text(c.cfg).find("localloc"), std::string::npos) << failure_text(c.cfg);
    }
}

} // namespace

namespace {

// Unnamed namespaces of one translation unit are the same namespace, so the helpers above, such as
// EhUnit and instructions_with(), stay usable in this block and the following ones.
struct VtImport : ::testing::Test {
    static void SetUpTestSuite() { ASSERT_TRUE(load_fixture()); }
};

// The cast makes the count signed, so comparing it with a plain integer literal gives no
// signedness warning.
long count_ops(VornCfg *cfg, int opcode) { return static_cast<long>(instructions_with(cfg, opcode).size()); }

long method_calls(VornCfg *cfg, const char *name)
{
    long n = 0;
    for (VornBasicBlock *bb = cfg->entry_bb; bb; bb = bb->next_bb)
        for (VornInst *ins = bb->code; ins; ins = ins->next)
            if (is_call_out(ins)) {
                // Calls to runtime helpers may have no method, so the pointer is tested before its
                // name is read. Matching is by bare name, without the declaring class.
                VornMethod *m = reinterpret_cast<VornCallInst *>(ins)->method;
                n += m && std::string(m->name) == name;
            }
    return n;
}

TEST_F(VtImport, InitobjIsInlineUpTo64BytesThenMemset)
{
    {
        EhUnit c(fixture_method("VtOps", "Init64"));
        ASSERT_TRUE(c.ok()) << failure_text(c.cfg);
        EXPECT_EQ(method_calls(c.cfg, "memset"), 0);
        // 64 bytes are cleared as 64 / 8 = 8 stores. One byte more, in Init65, passes the limit
        // and the whole struct goes to memset instead.
        EXPECT_EQ(count_ops(c.cfg, OP_STOREI8_MEMBASE_REG), 8) << dump_blocks(c.cfg);
    }
    EhUnit c(fixture_method("VtOps", "Init65"));
    ASSERT_TRUE(c.ok()) << failure_text(c.cfg);
    EXPECT_EQ(method_calls(c.cfg, "memset"), 1) << dump_blocks(c.cfg);
}

// An enum clears as its underlying integer: one store of that width.
TEST_F(VtImport, InitobjOfAnEnumClearsItsUnderlyingInteger)
{
    // The zero is an immediate of the store, as for a plain integer, whereas the struct of Init64
    // is cleared by register stores. An enum handled as a struct would therefore miss these
    // opcodes.
    const std::pair<const char *, int> cases[] = {{"InitByteEnum", OP_STOREI1_MEMBASE_IMM},
                                                  {"InitLongEnum", OP_STOREI8_MEMBASE_IMM}};
    for (const auto &[method, store] : cases) {
        SCOPED_TRACE(method);
        EhUnit c(fixture_method("VtOps", method));
        ASSERT_TRUE(c.ok()) << failure_text(c.cfg);
        EXPECT_EQ(count_ops(c.cfg, store), 1) << dump_blocks(c.cfg);
        EXPECT_EQ(method_calls(c.cfg, "memset"), 0);
    }
}

TEST_F(VtImport, InitobjOfAClassStoresNull)
{
    EhUnit c(fixture_method("VtOps", "InitClass"));
    ASSERT_TRUE(c.ok()) << failure_text(c.cfg);
    // For a reference type, initobj acts on the location and not on the object it refers to: one
    // pointer-sized null is stored and the object stays untouched.
    std::vector<VornInst *> stores = instructions_with(c.cfg, OP_STORE_MEMBASE_IMM);
    ASSERT_EQ(stores.size(), 1u);
    EXPECT_EQ(stores[0]->inst_imm, 0);
    EXPECT_EQ(method_calls(c.cfg, "memset"), 0);
}

TEST_F(VtImport, TypedReferencesCheckTheirClass)
{
    EhUnit c(fixture_method("VtOps", "RefAnyVal"));
    ASSERT_TRUE(c.ok()) << failure_text(c.cfg);
    // mkrefany writes the three words; refanyval compares the class and raises on a mismatch.
    EXPECT_EQ(count_ops(c.cfg, OP_STOREI8_MEMBASE_REG), 3);
    std::vector<VornInst *> checks = instructions_with(c.cfg, OP_COND_EXC_NE_UN);
    ASSERT_EQ(checks.size(), 1u);
    EXPECT_STREQ(checks[0]->inst_exc_name, "InvalidCastException");
    // A conditional exception tests the flags left by the instruction before it, so the compare
    // must be its direct predecessor; anything in between could overwrite them.
    VornInst *cmp = checks[0]->prev;
    ASSERT_TRUE(cmp && cmp->opcode == OP_COMPARE);
    EhUnit t(fixture_method("VtOps", "RefAnyType"));
    ASSERT_TRUE(t.ok()) << failure_text(t.cfg);
}

TEST_F(VtImport, InvalidOperands)
{
    for (const char *name : {"RefAnyValOfInt", "InitobjOfFloat"}) {
        EhUnit c(fixture_method("VtOps", name));
        std::string text = failure_text(c.cfg);
        EXPECT_EQ(text.rfind("System.InvalidProgramException: Invalid IL code in Imp.VtOps:", 0), 0u) << name << text;
    }
}

} // namespace

namespace {

struct ObjImport : ::testing::Test {
    static void SetUpTestSuite() { ASSERT_TRUE(load_fixture()); }
};

long ops_named(VornCfg *cfg, const char *name)
{
    std::vector<std::string> ops = opcode_names(cfg);
    return std::count(ops.begin(), ops.end(), std::string(name));
}

TEST_F(ObjImport, LdobjStobjOfOneTokenIsOneInlineCopy)
{
    // A ldobj whose value goes straight into a stobj of the same token is the same operation as
    // cpobj, so both methods must produce the same code, without loading the struct as a value in
    // between.
    for (const char *method : {"CopyPair", "CpobjPair"}) {
        EhUnit c(fixture_method("ObjOps", method));
        ASSERT_TRUE(c.ok()) << failure_text(c.cfg);
        // Imp.Pair: 8 bytes at alignment 4, no references: two 4-byte pairs, no value load.
        EXPECT_EQ(ops_named(c.cfg, "loadi4_membase"), 2) << method << dump_blocks(c.cfg);
        EXPECT_EQ(ops_named(c.cfg, "storei4_membase_reg"), 2) << method;
        EXPECT_EQ(ops_named(c.cfg, "loadv_membase"), 0) << method;
    }
}

// Imports only, with write barriers as the driver asks for them with a moving collector.
struct ImportedWithBarriers {
    VornCfg *cfg;
    explicit ImportedWithBarriers(VornMethod *m) : cfg(mini_create_compile_unit(m, VORN_OPT_BUILTIN_DEFAULT, 0))
    {
        // The flag has to be set after the unit exists and before the import, because the importer
        // decides on barriers while it emits each store. EhUnit offers no such gap, hence this
        // separate type. As there, the unit is owned and must not be copied.
        cfg->gen_write_barriers = 1;
        vorn_method_to_ir(cfg, m, nullptr, nullptr, nullptr, nullptr, 0, false);
    }
    ~ImportedWithBarriers() { vorn_destroy_compile(cfg); }
    bool ok() const { return cfg->exception_type == VORN_EXCEPTION_NONE; }
};

TEST_F(ObjImport, CopyOfAStructWithReferencesMarksEachReferenceSlot)
{
    ImportedWithBarriers c(fixture_method("ObjOps", "CopyRefPair"));
    ASSERT_TRUE(c.ok()) << failure_text(c.cfg);
    EXPECT_EQ(ops_named(c.cfg, "storei8_membase_reg"), 2) << dump_blocks(c.cfg);
    // Each barrier brings one dummy_use, which keeps the stored reference alive until the slot is
    // marked, so counting them counts the marked slots: two references, two stores, two marks.
    EXPECT_EQ(ops_named(c.cfg, "dummy_use"), 2) << dump_blocks(c.cfg);
}

TEST_F(ObjImport, LdobjThenStlocLoadsIntoTheLocal)
{
    EhUnit c(fixture_method("ObjOps", "LdobjStloc"));
    ASSERT_TRUE(c.ok()) << failure_text(c.cfg);
    std::vector<VornInst *> loads = instructions_with(c.cfg, OP_LOADV_MEMBASE);
    ASSERT_EQ(loads.size(), 1u) << dump_blocks(c.cfg);
    // The load's target is the local's own register. With the stloc folded into the load, no
    // temporary struct and no second copy are needed.
    EXPECT_EQ(loads[0]->dreg, c.cfg->locals[0]->dreg);
}

TEST_F(ObjImport, VolatileLdobjIsFollowedByAnAcquireBarrier)
{
    EhUnit c(fixture_method("ObjOps", "LdobjInt"));
    ASSERT_TRUE(c.ok()) << failure_text(c.cfg);
    std::vector<VornInst *> loads = instructions_with(c.cfg, OP_LOADI4_MEMBASE);
    ASSERT_EQ(loads.size(), 1u) << dump_blocks(c.cfg);
    ASSERT_NE(loads[0]->next, nullptr);
    EXPECT_EQ(loads[0]->next->opcode, OP_MEMORY_BARRIER);
    // The backend field holds the kind of barrier. Acquire after the load keeps later memory
    // accesses from being moved ahead of the volatile read; placed before the load it would not
    // give that order.
    EXPECT_EQ(loads[0]->next->backend, static_cast<uint64_t>(VORN_MEMORY_BARRIER_ACQ));
}

TEST_F(ObjImport, StobjOfAReferenceReleasesStoresAndMarks)
{
    ImportedWithBarriers c(fixture_method("ObjOps", "StobjObject"));
    ASSERT_TRUE(c.ok()) << failure_text(c.cfg);
    std::vector<VornInst *> stores = instructions_with(c.cfg, OP_STORE_MEMBASE_REG);
    ASSERT_EQ(stores.size(), 1u) << dump_blocks(c.cfg);
    ASSERT_NE(stores[0]->prev, nullptr);
    // The barrier stands before the store so that the writes that filled in the object are visible
    // before the reference to it. After the store, another thread could find the reference and
    // still see old contents.
    EXPECT_EQ(stores[0]->prev->opcode, OP_MEMORY_BARRIER);
    EXPECT_EQ(ops_named(c.cfg, "dummy_use"), 1);
}

TEST_F(ObjImport, InvalidOperands)
{
    for (const char *name : {"StobjFloatIntoInt", "LdobjOfFloat"}) {
        EhUnit c(fixture_method("ObjOps", name));
        std::string text = failure_text(c.cfg);
        EXPECT_EQ(text.rfind("System.InvalidProgramException: Invalid IL code in Imp.ObjOps:", 0), 0u) << name << text;
    }
}

} // namespace

namespace {

struct BoxTypeImport : ::testing::Test {
    static void SetUpTestSuite() { ASSERT_TRUE(load_fixture()); }
};

bool has_call(VornCfg *cfg)
{
    for (VornBasicBlock *bb = cfg->entry_bb; bb; bb = bb->next_bb)
        for (VornInst *ins = bb->code; ins; ins = ins->next)
            if (is_call_out(ins))
                return true;
    return false;
}

TEST_F(BoxTypeImport, BoxThenGetTypeIsTheTypeObject)
{
    EhUnit c(fixture_method("BoxTypeOps", "BoxGetType"));
    ASSERT_TRUE(c.ok()) << failure_text(c.cfg);
    EXPECT_FALSE(has_call(c.cfg)) << dump_blocks(c.cfg);
    VornError error;
    error_init(&error);
    // The comparison below is by address, which works because the runtime hands out one type
    // object per type. The constant in the code must be that very object, not an equal one.
    VornObject *expected = vorn_type_get_object_checked(m_class_get_byval_arg(vorn_defaults.int32_class), &error);
    bool found = false;
    for (VornInst *ins : instructions_with(c.cfg, OP_I8CONST))
        found |= ins->klass == vorn_defaults.systemtype_class && ins->inst_c0 == reinterpret_cast<intptr_t>(expected);
    EXPECT_TRUE(found) << dump_blocks(c.cfg);
}

TEST_F(BoxTypeImport, NullableIsNeverFolded)
{
    EhUnit c(fixture_method("BoxTypeOps", "NullableGetType"));
    ASSERT_TRUE(c.ok()) << failure_text(c.cfg);
    // Boxing a nullable gives a boxed value of the underlying type or, without a value, null. What
    // GetType does is known only at run time, so the call has to stay.
    EXPECT_TRUE(has_call(c.cfg)) << dump_blocks(c.cfg);
}

} // namespace

namespace {

struct MdImport : ::testing::Test {
    static void SetUpTestSuite() { ASSERT_TRUE(load_fixture()); }
};

long index_checks(VornCfg *cfg)
{
    long n = 0;
    // The length is compared with the index and the exception is raised when length <= index,
    // unsigned. One test covers both ends: an index of -1 becomes the largest unsigned value and
    // fails like one that is too large. The name is compared as well, since other checks may use
    // the same condition.
    for (VornInst *ins : instructions_with(cfg, OP_COND_EXC_LE_UN))
        n += std::string(ins->inst_exc_name) == "IndexOutOfRangeException";
    return n;
}

TEST_F(MdImport, RankTwoIsInlineWithBothBoundsChecked)
{
    for (const char *name : {"Get2", "Set2"}) {
        EhUnit c(fixture_method("MdOps", name));
        ASSERT_TRUE(c.ok()) << name << failure_text(c.cfg);
        EXPECT_FALSE(has_call(c.cfg)) << name << dump_blocks(c.cfg);
        EXPECT_EQ(index_checks(c.cfg), 2) << name;
        // The single multiplication is the first index times the length of the second dimension,
        // to which the second index is added. Scaling by the element size must not add another of
        // this opcode.
        EXPECT_EQ(count_ops(c.cfg, OP_LONG_MUL), 1) << name;
    }
    EhUnit c(fixture_method("MdOps", "Set2"));
    EXPECT_EQ(count_ops(c.cfg, OP_STOREI4_MEMBASE_REG), 1) << dump_blocks(c.cfg);
    // Unsafe code drops a vector's check, never a multi-dimensional array's.
    VornCfg *unsafe = compile(fixture_method("MdOps", "Get2"), VORN_OPT_UNSAFE);
    ASSERT_EQ(unsafe->exception_type, VORN_EXCEPTION_NONE) << failure_text(unsafe);
    EXPECT_EQ(index_checks(unsafe), 2) << dump_blocks(unsafe);
    vorn_destroy_compile(unsafe);
}

TEST_F(MdImport, RankThreeCallsTheArrayAddressMethod)
{
    EhUnit c(fixture_method("MdOps", "Get3"));
    ASSERT_TRUE(c.ok()) << failure_text(c.cfg);
    EXPECT_TRUE(has_call(c.cfg)) << dump_blocks(c.cfg);
    // Beyond rank two the bounds are left to the called method, so no check may be emitted inline
    // as well.
    EXPECT_EQ(index_checks(c.cfg), 0);
}

TEST_F(MdImport, AddressOfAReferenceElementChecksTheExactType)
{
    EhUnit c(fixture_method("MdOps", "Address2"));
    ASSERT_TRUE(c.ok()) << failure_text(c.cfg);
    std::vector<VornInst *> checks = instructions_with(c.cfg, OP_COND_EXC_NE_UN);
    ASSERT_EQ(checks.size(), 1u) << dump_blocks(c.cfg);
    // Arrays of references are covariant: a string[,] can be passed as an object[,]. A writable
    // address typed as object would let a wrong object into it, so taking the address requires the
    // exact element type, besides the two bounds checks.
    EXPECT_STREQ(checks[0]->inst_exc_name, "ArrayTypeMismatchException");
    EXPECT_EQ(index_checks(c.cfg), 2);
}

} // namespace

namespace {

struct WrapperOpsImport : ::testing::Test {
    static void SetUpTestSuite() { ASSERT_TRUE(load_fixture()); }
};

// Position of an instruction in the unit's chain order; -1 when absent.
long position_of(VornCfg *cfg, VornInst *wanted)
{
    // The count runs on from block to block, so positions in different blocks can be compared.
    long n = 0;
    for (VornBasicBlock *bb = cfg->entry_bb; bb; bb = bb->next_bb)
        for (VornInst *ins = bb->code; ins; ins = ins->next, ++n)
            if (ins == wanted)
                return n;
    return -1;
}

// The calls of one helper, in chain order.
std::vector<VornInst *> helper_call_list(VornCfg *cfg, VornJitICallId id)
{
    std::vector<VornInst *> found;
    for (VornBasicBlock *bb = cfg->entry_bb; bb; bb = bb->next_bb)
        for (VornInst *ins = bb->code; ins; ins = ins->next)
            if (is_call_out(ins) && reinterpret_cast<VornCallInst *>(ins)->icall_id == static_cast<int32_t>(id))
                found.push_back(ins);
    return found;
}

// A wrapper entered from native code attaches the thread first: its struct locals and the
// profiler's enter event follow the attach call; the leave event comes once, before the detach
// call, and the return adds none.
TEST_F(WrapperOpsImport, ThreadAttachAndDetachBracketTheProfilerEvents)
{
    // ldc.i4.0; conv.i; ldc.i4.0; conv.i; vorn_icall attach; pop;
    // ldc.i4.0; conv.i; ldc.i4.0; conv.i; vorn_icall detach; ret
    Synthetic s;
    s.code = {0x16, 0xD3, 0x16, 0xD3, 0xF0, 0x00, 0x02, 0x01, 0x00, 0x00, 0x26,
              0x16, 0xD3, 0x16, 0xD3, 0xF0, 0x00, 0x03, 0x01, 0x00, 0x00, 0x2A};
    // The helper numbers are written into the IL as raw bytes, low byte first: 02 01 00 00 is
    // 0x102. If the registry is renumbered, this stops the build instead of letting the test call
    // other helpers.
    static_assert(VORN_JIT_ICALL_vorn_threads_attach_coop == 0x102 && VORN_JIT_ICALL_vorn_threads_detach_coop == 0x103);
    // One struct local gives exactly one OP_VZERO, the clearing whose place relative to the attach
    // call is checked below.
    s.locals = {m_class_get_byval_arg(fixture_class("Imp", "Pair"))};
    s.wrapper_type = VORN_WRAPPER_NATIVE_TO_MANAGED;
    s.dynamic = false;
    s.data = {nullptr};
    VornMethod *m = s.build(fixture_method("Bad", "NotTaken"));
    VornCfg *cfg = mini_create_compile_unit(m, VORN_OPT_BUILTIN_DEFAULT, 0);
    // The profiler flags must be set before the import, which emits the events, so the unit is
    // made and imported in separate steps here.
    cfg->profiler_call_flags = VORN_PROFILER_CALL_ENTER | VORN_PROFILER_CALL_LEAVE;
    ASSERT_GE(vorn_method_to_ir(cfg, m, nullptr, nullptr, nullptr, nullptr, 0, false), 0) << failure_text(cfg);
    std::vector<VornInst *> attach = helper_call_list(cfg, VORN_JIT_ICALL_vorn_threads_attach_coop);
    std::vector<VornInst *> detach = helper_call_list(cfg, VORN_JIT_ICALL_vorn_threads_detach_coop);
    std::vector<VornInst *> enter = helper_call_list(cfg, VORN_JIT_ICALL_vorn_profiler_raise_method_enter);
    std::vector<VornInst *> leave = helper_call_list(cfg, VORN_JIT_ICALL_vorn_profiler_raise_method_leave);
    std::vector<VornInst *> zeroed = instructions_with(cfg, OP_VZERO);
    ASSERT_EQ(attach.size(), 1u) << dump_blocks(cfg);
    ASSERT_EQ(detach.size(), 1u);
    ASSERT_EQ(enter.size(), 1u) << dump_blocks(cfg);
    ASSERT_EQ(leave.size(), 1u) << dump_blocks(cfg);
    ASSERT_EQ(zeroed.size(), 1u) << dump_blocks(cfg);
    // Positions are compared only after each list is known to hold one element, so index 0 exists
    // and no second event can sit on the wrong side.
    EXPECT_LT(position_of(cfg, attach[0]), position_of(cfg, zeroed[0])) << dump_blocks(cfg);
    EXPECT_LT(position_of(cfg, attach[0]), position_of(cfg, enter[0])) << dump_blocks(cfg);
    EXPECT_LT(position_of(cfg, leave[0]), position_of(cfg, detach[0])) << dump_blocks(cfg);
    vorn_destroy_compile(cfg);
}

TEST_F(WrapperOpsImport, NativeObjectIsCopiedIntoALocal)
{
    // Static, because its address goes into the unit as a constant.
    static int32_t native_pair[2] = {3, 4};
    // vorn_ldptr 2; vorn_ldnativeobj 3; pop; vorn_classconst 3; pop; ret
    Synthetic s;
    s.code = {0xF0, 0x02, 0x02, 0x00, 0x00, 0x00, 0xF0, 0x06, 0x03, 0x00, 0x00, 0x00, 0x26,
              0xF0, 0x0B, 0x03, 0x00, 0x00, 0x00, 0x26, 0x2A};
    s.wrapper_type = VORN_WRAPPER_OTHER;
    s.dynamic = false;
    VornClass *pair = fixture_class("Imp", "Pair");
    s.data = {nullptr, native_pair, pair};
    EhUnit c(s.build(fixture_method("Bad", "NotTaken")));
    ASSERT_TRUE(c.ok()) << failure_text(c.cfg);
    // Pair is two 4-byte fields, so the copy out of native memory is two stores through the
    // address of one local.
    EXPECT_EQ(count_ops(c.cfg, OP_LDADDR), 1) << dump_blocks(c.cfg);
    EXPECT_EQ(count_ops(c.cfg, OP_STOREI4_MEMBASE_REG), 2) << dump_blocks(c.cfg);
    // Addresses of this process are now part of the code, so it cannot be saved and used in
    // another run.
    EXPECT_TRUE(c.cfg->disable_aot);
    bool class_constant = false;
    for (VornInst *ins : instructions_with(c.cfg, OP_I8CONST))
        class_constant |= ins->inst_c0 == reinterpret_cast<intptr_t>(pair);
    EXPECT_TRUE(class_constant);
}

} // namespace

namespace {

struct FtnImport : ::testing::Test {
    static void SetUpTestSuite() { ASSERT_TRUE(load_fixture()); }
};

TEST_F(FtnImport, FunctionPointersComeFromTheHelpers)
{
    {
        EhUnit c(fixture_method("FtnOps", "Ftn"));
        ASSERT_TRUE(c.ok()) << failure_text(c.cfg);
        EXPECT_EQ(helper_calls(c.cfg, VORN_JIT_ICALL_vorn_ldftn), 1) << dump_blocks(c.cfg);
    }
    EhUnit c(fixture_method("FtnOps", "VirtFtn"));
    ASSERT_TRUE(c.ok()) << failure_text(c.cfg);
    EXPECT_EQ(helper_calls(c.cfg, VORN_JIT_ICALL_vorn_ldvirtfn), 1) << dump_blocks(c.cfg);
    EhUnit bad(fixture_method("FtnOps", "VirtFtnOfInt"));
    // The object operand is an integer here. It is loaded by a one-byte instruction at offset 0,
    // which puts the rejected ldvirtftn at offset 1.
    EXPECT_NE(failure_text(bad.cfg).find(": IL_0001: ldvirtftn"), std::string::npos) << failure_text(bad.cfg);
}

} // namespace

namespace {

struct CorlibLiteralImport : ::testing::Test {
    static void SetUpTestSuite() { ASSERT_TRUE(load_fixture()); }
};

TEST_F(CorlibLiteralImport, ThrowingBlockOfTheCoreLibraryPassesOnlyTheRow)
{
    std::vector<VornMethod *> corlib = corelib_methods();
    ASSERT_FALSE(corlib.empty());
    // ldstr 0x70000001; throw
    Synthetic s;
    s.code = {0x72, 0x01, 0x00, 0x00, 0x70, 0x7A};
    // The body is built on a core library method so that its tokens belong to that library. The
    // throw after the literal makes this a throwing block, so the string is left to a helper
    // instead of being created during import.
    EhUnit c(s.build(corlib.front()));
    ASSERT_TRUE(c.ok()) << failure_text(c.cfg);
    EXPECT_EQ(helper_calls(c.cfg, VORN_JIT_ICALL_vorn_helper_ldstr_mscorlib), 1) << dump_blocks(c.cfg);
    EXPECT_EQ(helper_calls(c.cfg, VORN_JIT_ICALL_vorn_helper_ldstr), 0);
    bool row = false;
    // The row is the low three bytes of the token: 0x70000001 gives 1. It is enough by itself
    // because this helper reads from one fixed library, while the general helper has to be told
    // which image is meant.
    for (VornInst *ins : instructions_with(c.cfg, OP_ICONST))
        row |= ins->inst_c0 == 1;
    EXPECT_TRUE(row);
}

} // namespace
