// Clause blocks and regions: try, handler and filter blocks get their region words, handler
// blocks their entry code and exception variables; clause offsets outside the body are invalid IL.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "eglib/goutput.h"
#include "import-test-support.h"
#include "jit/driver/jit-driver.h"
#include "jit/front/jit-import-helpers.h"
#include "metadata/class/class-internals.h"

using namespace import_test;

namespace {

// The fixture assembly is loaded once, before the first test of the suite, because each test takes
// Bad.NotTaken from it as the model for its synthetic method.
struct JitImportRegions : ::testing::Test {
    static void SetUpTestSuite() { ASSERT_TRUE(load_fixture()); }
};

// Kept at namespace scope because the print handler is a plain function pointer, so the lambda
// passed to it can't capture a local string.
std::string region_trace;

// At verbose 2 each marked range names its first block; from 3 on every block's region word is
// listed after the import. Below 2 neither prints.
TEST_F(JitImportRegions, RegionsAreReportedByVerbosity)
{
    VornMethod *model = fixture_method("Bad", "NotTaken");
    Synthetic s;
    // 0: nop; 1: leave.s 6 | finally 3: nop; 4: nop; 5: endfinally | 6: ret
    s.code = {0x00, 0xDE, 0x03, 0x00, 0x00, 0xDC, 0x2A};
    // The try covers IL 0 up to 3 and the finally 3 up to 6, so the ret at 6 lies outside both.
    // The leave.s at 1 ends at 3, and its operand 3 takes it to 6.
    s.clauses = {make_clause(VORN_EXCEPTION_CLAUSE_FINALLY, 0, 3, 3, 3, 0, nullptr)};
    VornMethod *m = s.build(model);
    for (int verbose : {1, 2, 3}) {
        SCOPED_TRACE(verbose);
        // The unit is created by hand rather than through compile() because the verbosity has to
        // be set before the import runs.
        VornCfg *cfg = mini_create_compile_unit(m, VORN_OPT_BUILTIN_DEFAULT, 0);
        cfg->verbose = verbose;
        region_trace.clear();
        GPrintFunc saved = vorneg_set_print_handler([](const char *text) { region_trace += text; });
        int r = vorn_method_to_ir(cfg, m, nullptr, nullptr, nullptr, nullptr, 0, false);
        // The saved handler goes back before the assertion below, which returns from the test on
        // failure and would otherwise leave the capturing lambda installed.
        vorneg_set_print_handler(saved);
        ASSERT_GE(r, 0) << failure_text(cfg);
        VornBasicBlock *try_bb = cfg->block_at_il_offset[0], *handler = cfg->block_at_il_offset[3];
        std::string first = "FIRST BB for 3 is BB_" + std::to_string(handler->block_number) + "\n";
        char line[64];
        // The ID is the try block's region word in eight hex digits, the same 0x102 that the
        // finally row of the next test expects.
        snprintf(line, sizeof line, "REGION BB%d IL_%04x ID_00000102\n", try_bb->block_number,
                 static_cast<unsigned>(try_bb->outer_il_offset));
        EXPECT_EQ(region_trace.find(first) != std::string::npos, verbose >= 2) << region_trace;
        EXPECT_EQ(region_trace.find(line) != std::string::npos, verbose >= 3) << region_trace;
        vorn_destroy_compile(cfg);
    }
}

TEST_F(JitImportRegions, RegionWordsAndHandlerEntries)
{
    // In these words the low hex digit equals the clause flags (0 catch, 2 finally, 4 fault), the
    // next one tells the part (0 try, 1 finally, 2 catch, 4 fault), and 0x100 is common to the
    // single clause here. A fault handler is thus 0x100 + 0x40 + 4 = 0x144.
    struct Case {
        uint32_t flags;
        int32_t try_region, handler_region;
        int first_handler_op;
    } cases[] = {
        {VORN_EXCEPTION_CLAUSE_NONE, 0x100, 0x120, OP_GET_EX_OBJ},
        {VORN_EXCEPTION_CLAUSE_FINALLY, 0x102, 0x112, OP_START_HANDLER},
        {VORN_EXCEPTION_CLAUSE_FAULT, 0x104, 0x144, OP_START_HANDLER},
    };
    VornMethod *model = fixture_method("Bad", "NotTaken");
    for (const Case &c : cases) {
        Synthetic s;
        // 0: nop; 1: leave.s 6 | catch 3: pop; 4: leave.s 6, or finally/fault 3: nop; 4: nop; 5: endfinally | 6: ret
        bool is_catch = c.flags == VORN_EXCEPTION_CLAUSE_NONE;
        // Either handler body fills exactly three bytes, so the ret stays at 6 and one set of
        // clause offsets and block lookups serves all three kinds.
        s.code = {0x00, 0xDE, 0x03};
        if (is_catch)
            s.code.insert(s.code.end(), {0x26, 0xDE, 0x00, 0x2A});
        else
            s.code.insert(s.code.end(), {0x00, 0x00, 0xDC, 0x2A});
        s.clauses = {make_clause(c.flags, 0, 3, 3, 3, 0, is_catch ? vorn_defaults.object_class : nullptr)};
        VornCfg *cfg = compile(s.build(model));
        ASSERT_EQ(cfg->exception_type, VORN_EXCEPTION_NONE) << failure_text(cfg);
        VornBasicBlock *try_bb = cfg->block_at_il_offset[0], *handler = cfg->block_at_il_offset[3],
                       *after = cfg->block_at_il_offset[6];
        EXPECT_EQ(try_bb->region, c.try_region);
        EXPECT_TRUE(try_bb->starts_try);
        EXPECT_EQ(handler->region, c.handler_region);
        // A region of -1 marks a block outside every clause, as the ret after the handler and the
        // exit block are.
        EXPECT_EQ(after->region, -1);
        EXPECT_EQ(cfg->exit_bb->region, -1);
        EXPECT_TRUE(handler->flags & BB_EXCEPTION_HANDLER);
        EXPECT_EQ((handler->flags & BB_HANDLER_DROPS_EXCEPTION) != 0, c.flags == VORN_EXCEPTION_CLAUSE_NONE);
        EXPECT_EQ((handler->flags & BB_UNSAFE_HANDLER) != 0, c.flags == VORN_EXCEPTION_CLAUSE_FAULT);
        EXPECT_EQ(handler->code->opcode, c.first_handler_op);
        // Catch and finally handlers have an exception variable registered under their IL offset
        // 3; a fault handler has none.
        EXPECT_EQ(vorn_find_exvar_for_offset(cfg, 3) != nullptr, c.flags != VORN_EXCEPTION_CLAUSE_FAULT);
        // The handler is reached only by the exception mechanism, keeps its code and gets a safepoint.
        bool safepoint = false;
        for (VornInst *ins = handler->code; ins; ins = ins->next)
            safepoint |= ins->opcode == OP_GC_SAFE_POINT;
        EXPECT_TRUE(safepoint);
        vorn_destroy_compile(cfg);
    }
}

// Filter and handler each start with the exception on the stack, which their first pop consumes.
// Both must read it from one variable, and that variable is looked up by the handler's offset 7,
// not the filter's 3. Their region words differ only in the part digit: 8 for the filter, 2 for
// the handler.
TEST_F(JitImportRegions, FilterSharesTheHandlersVariable)
{
    VornMethod *model = fixture_method("Bad", "NotTaken");
    Synthetic s;
    // try 0: nop; 1: leave.s 10 | filter 3: pop; 4: ldc.i4.1; 5: endfilter | handler 7: pop; 8: leave.s 10 | 10: ret
    s.code = {0x00, 0xDE, 0x07, 0x26, 0x17, 0xFE, 0x11, 0x26, 0xDE, 0x00, 0x2A};
    s.clauses = {make_clause(VORN_EXCEPTION_CLAUSE_FILTER, 0, 3, 7, 3, 3)};
    VornCfg *cfg = compile(s.build(model));
    ASSERT_EQ(cfg->exception_type, VORN_EXCEPTION_NONE) << failure_text(cfg);
    VornBasicBlock *filter = cfg->block_at_il_offset[3], *handler = cfg->block_at_il_offset[7];
    EXPECT_EQ(filter->region, 0x181);
    EXPECT_EQ(handler->region, 0x121);
    EXPECT_EQ(filter->entry_stack[0], handler->entry_stack[0]);
    EXPECT_EQ(filter->entry_stack[0], vorn_find_exvar_for_offset(cfg, 7));
    vorn_destroy_compile(cfg);
}

TEST_F(JitImportRegions, ClauseOffsetsOutsideTheBody)
{
    VornMethod *model = fixture_method("Bad", "NotTaken");
    // The body is six bytes long, so offset 6 is the first one past its end; it is tried in turn
    // as the try, handler and filter start. In the last clause, offset 0xffffffff plus length 1
    // wraps to 0 in 32 bits, so a check of the wrapped end alone would accept it.
    VornExceptionClause bad[] = {make_clause(0, 6, 1, 0, 1), make_clause(0, 0, 1, 6, 1), make_clause(1, 0, 1, 2, 1, 6),
                                 make_clause(2, 0xffffffffu, 1, 0, 1)};
    for (const VornExceptionClause &c : bad) {
        Synthetic s;
        s.code = {0x00, 0x00, 0x00, 0x00, 0x00, 0x2A};
        s.clauses = {c};
        VornCfg *cfg = compile(s.build(model));
        EXPECT_NE(failure_text(cfg).find("Invalid IL code in"), std::string::npos) << failure_text(cfg);
        vorn_destroy_compile(cfg);
    }
}

} // namespace
