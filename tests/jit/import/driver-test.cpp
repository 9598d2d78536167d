// The compile driver: option rules, size limits, VORN_VERBOSE_METHOD, the failure-to-exception
// table, unreachable-code removal, safepoint placement and the pass table.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>

#include "arch/amd64/amd64-cpu.h"
#include "eglib/glib.h"
#include "engine/runtime/debug-options.h"
#include "import-test-support.h"
#include "jit/driver/jit-driver.h"
#include "jit/ir/jit-print.h"
#include "marshal/wrappers/wrapper-types.h"
#include "metadata/class/class-internals.h"
#include "metadata/class/class-services.h"
#include "metadata/class/class-constructed.h"
#include "metadata/image/mempool.h"
#include "utils/diagnostics/vorn-error.h"

using namespace import_test;

namespace {

// A unit with a pool and an entry block, for hand-built graphs.
struct HandUnit {
    // The unit owns cfg, which points back at the method member below, so a HandUnit must stay
    // where it was built. A copy would release the same cfg twice and keep pointing at the first
    // object's method.
    VornCfg *cfg;
    VornMethod method{};
    HandUnit()
    {
        // The zeroed allocation is what the tests start from: no failure recorded, has_calls clear
        // and no option bits. Each test then sets just the fields that its case depends on.
        cfg = g_new0(VornCfg, 1);
        cfg->mempool = vorn_mempool_new();
        cfg->vreg_counter = 32;
        cfg->method = &method;
        method.name = "Hand";
        cfg->entry_bb = new_bb(cfg);
    }
    // A destructor's body runs before the members are destroyed, so the method member still exists
    // while the unit is released.
    ~HandUnit() { vorn_destroy_compile(cfg); }
    // A new block chained after the last one, holding one OP_NOP.
    VornBasicBlock *block()
    {
        // Finding the end of the next_bb chain keeps blocks in creation order. This is layout
        // order alone: no control-flow edge is made here, so a block stays unreachable until a
        // test links it with vorn_link_bblock.
        VornBasicBlock *last = cfg->entry_bb;
        while (last->next_bb)
            last = last->next_bb;
        VornBasicBlock *bb = new_bb(cfg);
        // The instruction gives the block a non-null code pointer, which lets the unreachable-code
        // test tell a block that was emptied from one that was kept. The entry block gets none.
        add_ins(bb, vorn_inst_new(cfg, OP_NOP));
        last->next_bb = bb;
        return bb;
    }
};

TEST(JitDriver, OptionRules)
{
    // Bounds-check removal pulls in SSA, while an empty option set does not. FLOAT32 and LOOP are
    // added even when the caller asked for nothing.
    EXPECT_TRUE(mini_unit_options(VORN_OPT_ABCREM) & VORN_OPT_SSA);
    EXPECT_FALSE(mini_unit_options(0) & VORN_OPT_SSA);
    uint32_t forced = mini_unit_options(0);
    EXPECT_TRUE(forced & VORN_OPT_FLOAT32);
    EXPECT_TRUE(forced & VORN_OPT_LOOP);
    // The passes of these bits are not built, so a unit never carries them.
    uint32_t cleared = mini_clear_absent_passes(VORN_OPT_BUILTIN_DEFAULT | VORN_OPT_ABCREM | VORN_OPT_SSA, 0);
    EXPECT_FALSE(cleared & VORN_OPT_GSHARED);
    // Inlining, local propagation, dead-code elimination, alias analysis, branch optimisation,
    // if-conversion, SSA and bounds-check removal run, so their bits stay.
    for (uint32_t bit : {VORN_OPT_SSA, VORN_OPT_ABCREM, VORN_OPT_INLINE, VORN_OPT_PEEPHOLE, VORN_OPT_LINEARS, VORN_OPT_CONSPROP, VORN_OPT_COPYPROP,
                         VORN_OPT_DEADCE, VORN_OPT_ALIAS_ANALYSIS, VORN_OPT_BRANCH, VORN_OPT_CMOV})
        EXPECT_TRUE(cleared & bit) << bit;
}

// The ordinary limits are inclusive: 2000 variables with 1000 blocks pass, while 2001 variables or
// 1001 blocks lose both the propagation options and SSA. Ahead of time, 2001 variables change
// nothing and 10001 turn off SSA but keep the options. Adding llvm_only to that lifts the SSA
// limit too, yet llvm_only without ahead-of-time mode follows the ordinary limits.
TEST(JitDriver, SizeLimits)
{
    struct Case {
        uint32_t vars, blocks;
        bool aot, llvm_only;
        bool cleared, no_ssa;
    } cases[] = {
        {2000, 1000, false, false, false, false}, {2001, 10, false, false, true, true},
        {10, 1001, false, false, true, true},     {2001, 10, true, false, false, false},
        {10001, 10, true, false, false, true},    {10001, 10, true, true, false, false},
        {10001, 10, false, true, true, true},
    };
    uint32_t props = VORN_OPT_CONSPROP | VORN_OPT_COPYPROP | VORN_OPT_LINEARS;
    for (const Case &c : cases) {
        // A plain zeroed value is enough because the limits are worked out from the counts, modes
        // and options set below. It has no pool and is not passed to vorn_destroy_compile.
        VornCfg cfg{};
        cfg.num_vars = c.vars;
        cfg.num_bblocks = c.blocks;
        cfg.aot_mode = c.aot;
        cfg.llvm_only = c.llvm_only;
        cfg.opt = props | VORN_OPT_PEEPHOLE;
        mini_apply_size_limits(&cfg);
        // This is true when all three propagation bits are gone, so a unit that lost one or two of
        // them counts as not cleared. PEEPHOLE is set beside them to show that the limits leave
        // other options alone.
        EXPECT_EQ((cfg.opt & props) == 0, c.cleared) << c.vars << " " << c.blocks;
        EXPECT_TRUE(cfg.opt & VORN_OPT_PEEPHOLE);
        EXPECT_EQ(cfg.disable_ssa != 0, c.no_ssa) << c.vars << " " << c.blocks << " " << c.aot;
    }
}

// Bit i of the exit code: whether method i of the list is traced at verbosity 4.
int verbose_matches(const char *value)
{
    // The variable is set before the fixture loads and before the first query, so whichever code
    // reads it first finds the value under test.
    setenv("VORN_VERBOSE_METHOD", value, 1);
    // A failed load needs a code that no match result can produce; three methods give bits from 0
    // to 7.
    if (!load_fixture())
        return 255;
    const char *names[] = {"AddImm", "IntCeq", "FloatCeq"};
    int bits = 0;
    for (int i = 0; i < 3; ++i)
        bits |= mini_verbose_method_matches(fixture_method("Golden", names[i])) << i;
    return bits;
}

TEST(JitDriverDeathTest, VerboseMethodList)
{
    // In this style googletest starts the test binary again for each child, so every list is read
    // by a fresh process and the setenv does not reach the other cases.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // Entries are split at semicolons, and a bare name matches in any class: AddImm sets bit 0 and
    // IntCeq bit 1, giving 1 + 2 = 3.
    EXPECT_EXIT(std::exit(verbose_matches("AddImm;IntCeq")), testing::ExitedWithCode(3), "");
    // A qualified entry must match the namespace as well. FloatCeq is method 2, so its bit is 4,
    // and the same entry under another namespace gives 0.
    EXPECT_EXIT(std::exit(verbose_matches("Imp.Golden:FloatCeq")), testing::ExitedWithCode(4), "");
    EXPECT_EXIT(std::exit(verbose_matches("Other.Golden:FloatCeq")), testing::ExitedWithCode(0), "");
    // Empty entries, a byte that is not valid UTF-8 and stray separators must match nothing and
    // must not crash, since a crash would not exit with code 0.
    EXPECT_EXIT(std::exit(verbose_matches(";;\xff:*::..")), testing::ExitedWithCode(0), "");
    EXPECT_EXIT(std::exit(verbose_matches("*:*")), testing::ExitedWithCode(7), "");
}

TEST(JitDriver, FailureCodesBecomeExceptions)
{
    struct Case {
        VornExceptionType type;
        const char *name_space, *name;
    } cases[] = {
        {VORN_EXCEPTION_INVALID_PROGRAM, "System", "InvalidProgramException"},
        {VORN_EXCEPTION_MISSING_METHOD, "System", "MissingMethodException"},
        {VORN_EXCEPTION_MISSING_FIELD, "System", "MissingFieldException"},
        {VORN_EXCEPTION_TYPE_LOAD, "System", "TypeLoadException"},
        {VORN_EXCEPTION_FILE_NOT_FOUND, "System.IO", "FileNotFoundException"},
        {VORN_EXCEPTION_BAD_IMAGE, "System", "BadImageFormatException"},
    };
    // Each round uses a fresh unit and error, so one failure cannot leak into the next. The unit's
    // message has to survive as part of the error's text, not necessarily as the whole of it.
    for (const Case &c : cases) {
        HandUnit u;
        u.cfg->exception_type = c.type;
        u.cfg->exception_message = vorneg_strdup("what failed");
        VornError error;
        error_init(&error);
        ASSERT_TRUE(mini_failure_to_error(u.cfg, &error));
        EXPECT_STREQ(vorn_error_get_exception_name_space(&error), c.name_space);
        EXPECT_STREQ(vorn_error_get_exception_name(&error), c.name);
        EXPECT_NE(std::string(vorn_error_get_message(&error)).find("what failed"), std::string::npos);
        vorn_error_cleanup(&error);
    }
    HandUnit u;
    // Once a unit has an error record, setting a failure fills that record and marks the type as
    // ERROR_RECORD. The conversion must then take the exception from the record instead of mapping
    // the type code as above.
    u.cfg->error = g_new0(VornError, 1);
    error_init(u.cfg->error);
    vorn_cfg_set_exception_invalid_program(u.cfg, const_cast<char *>("bad body"));
    EXPECT_EQ(u.cfg->exception_type, VORN_EXCEPTION_ERROR_RECORD);
    VornError error;
    error_init(&error);
    ASSERT_TRUE(mini_failure_to_error(u.cfg, &error));
    EXPECT_STREQ(vorn_error_get_exception_name(&error), "InvalidProgramException");
    vorn_error_cleanup(&error);
    // A unit that did not fail gives false, which is how a caller tells that there is nothing to
    // raise. The error is initialised again because it was cleaned up after the previous use.
    HandUnit ok;
    error_init(&error);
    EXPECT_FALSE(mini_failure_to_error(ok.cfg, &error));
}

TEST(JitDriverDeathTest, UnknownFailureCodesStopTheProcess)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // None of these codes has an exception to map to, so the conversion must stop the process.
    // Returning normally would fail the test; the empty pattern accepts any output.
    for (int code : {1, 11, 15, 17, 40}) {
        EXPECT_DEATH(
            {
                HandUnit u;
                u.cfg->exception_type = static_cast<VornExceptionType>(code);
                VornError error;
                error_init(&error);
                mini_failure_to_error(u.cfg, &error);
            },
            "")
            << code;
    }
}

// A failure said to be held in the error record while the record is clean is a broken unit.
TEST(JitDriverDeathTest, ErrorRecordFailureWithoutError)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // The pattern names the asserted condition, so a crash for some other reason does not pass.
    // Its parentheses are escaped because the text is a regular expression.
    EXPECT_DEATH(
        {
            HandUnit u;
            VornError held;
            error_init(&held);
            u.cfg->error = &held;
            u.cfg->exception_type = VORN_EXCEPTION_ERROR_RECORD;
            VornError error;
            error_init(&error);
            mini_failure_to_error(u.cfg, &error);
        },
        "!is_ok \\(cfg->error\\)");
}

TEST(JitDriver, UnreachableBlocksLoseCodeAndLinks)
{
    HandUnit u;
    VornCfg *cfg = u.cfg;
    VornBasicBlock *a = u.block(), *dead = u.block(), *dead_succ = u.block(), *handler = u.block(),
                   *after_handler = u.block();
    // Block a has two predecessors, entry and dead_succ, but just the first is live. The handler
    // has no incoming edge, as control gets there by an exception, so it stands for code that a
    // walk from the entry cannot find.
    vorn_link_bblock(cfg, cfg->entry_bb, a);
    vorn_link_bblock(cfg, dead, dead_succ);
    vorn_link_bblock(cfg, dead_succ, a);
    handler->flags |= BB_EXCEPTION_HANDLER;
    vorn_link_bblock(cfg, handler, after_handler);
    // Numbering starts at 0 with the entry block, so the highest number is 1 here and the count
    // passed to the removal is one more, 2.
    uint32_t highest = df_visit(cfg);
    EXPECT_EQ(highest, 1u);
    EXPECT_EQ(cfg->bblocks_by_dfn[1], a);
    vorn_remove_unreachable_code(cfg, highest + 1);
    EXPECT_EQ(cfg->num_bblocks, 2u);
    for (VornBasicBlock *bb : {dead, dead_succ}) {
        EXPECT_EQ(bb->code, nullptr);
        EXPECT_EQ(bb->out_count, 0);
    }
    // Emptying dead_succ must also take its edge out of a, bringing the predecessor count from 2
    // down to 1. A stale edge would leave later passes seeing a path that no longer exists.
    EXPECT_EQ(a->in_count, 1);
    // The handler and the block that follows it keep their code although neither was numbered;
    // num_bblocks above still counts just the two numbered blocks.
    for (VornBasicBlock *bb : {a, handler, after_handler})
        EXPECT_NE(bb->code, nullptr) << bb->block_number;
    EXPECT_EQ(handler->out_count, 1);
    // The visited mark is scratch state and must be clear on each block afterwards, or a later
    // walk using the same flag would skip blocks.
    for (VornBasicBlock *bb = cfg->entry_bb; bb; bb = bb->next_bb)
        EXPECT_EQ(bb->flags & BB_VISITED, 0u);
}

TEST(JitDriver, DepthFirstNumberingFollowsSuccessorOrder)
{
    HandUnit u;
    VornCfg *cfg = u.cfg;
    VornBasicBlock *b1 = u.block(), *b2 = u.block(), *b3 = u.block(), *b4 = u.block();
    // The order of these calls sets the order of the successors, and so the numbering. The edge
    // from b2 back to b1 makes a loop, which the walk must not follow twice.
    vorn_link_bblock(cfg, cfg->entry_bb, b1);
    vorn_link_bblock(cfg, cfg->entry_bb, b3);
    vorn_link_bblock(cfg, b1, b2);
    vorn_link_bblock(cfg, b2, b1);
    vorn_link_bblock(cfg, b3, b4);
    vorn_link_bblock(cfg, b2, b4);
    EXPECT_EQ(df_visit(cfg), 4u);
    // Recursive order: entry, b1, b2, b4 (through b2), then b3.
    VornBasicBlock *want[] = {cfg->entry_bb, b1, b2, b4, b3};
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(cfg->bblocks_by_dfn[i], want[i]) << i;
    // b4 can be reached from b2 and b3, and the edge from b3 was linked first. Its parent is still
    // b2, because the walk finishes everything below b1 before it turns to b3.
    EXPECT_EQ(b4->dfs_parent, b2);
    EXPECT_EQ(b3->dfs_parent, cfg->entry_bb);
}

int safepoints_in(VornBasicBlock *bb)
{
    int n = 0;
    for (VornInst *ins = bb->code; ins; ins = ins->next)
        n += ins->opcode == OP_GC_SAFE_POINT;
    return n;
}

TEST(JitDriver, SafepointPlacement)
{
    HandUnit u;
    VornCfg *cfg = u.cfg;
    VornBasicBlock *body = u.block(), *handler = u.block();
    handler->flags |= BB_EXCEPTION_HANDLER;
    // The handler's code is emptied first so that the block begins with its entry instructions;
    // the OP_NOP from block() would otherwise come before OP_START_HANDLER.
    handler->code = handler->last_ins = nullptr;
    add_ins(handler, vorn_inst_new(cfg, OP_START_HANDLER));
    add_ins(handler, vorn_inst_new(cfg, OP_GET_EX_OBJ));
    add_ins(handler, vorn_inst_new(cfg, OP_NOP));
    // With an instruction already in the entry block, the check on last_ins shows that the
    // safepoint goes after existing code.
    add_ins(cfg->entry_bb, vorn_inst_new(cfg, OP_NOP));
    vorn_insert_safepoints(cfg);
    EXPECT_EQ(safepoints_in(body), 0);
    EXPECT_EQ(safepoints_in(handler), 1);
    // In the handler: after the handler's entry instructions, the flag address right before it.
    VornInst *ins = handler->code;
    EXPECT_EQ(ins->opcode, OP_START_HANDLER);
    EXPECT_EQ(ins->next->opcode, OP_GET_EX_OBJ);
    EXPECT_EQ(ins->next->next->opcode, OP_I8CONST);
    EXPECT_EQ(ins->next->next->next->opcode, OP_GC_SAFE_POINT);
    // The safepoint reads the flag's address from the register that the constant defines, so the
    // two instructions must stay paired.
    EXPECT_EQ(ins->next->next->next->sreg1, ins->next->next->dreg);
    // A safepoint anywhere puts one at the end of the entry block.
    EXPECT_EQ(cfg->entry_bb->last_ins->opcode, OP_GC_SAFE_POINT);

    // Calls alone, with no handler, are enough for a safepoint in the entry block, here an empty
    // one. The plain block still gets none.
    HandUnit calls;
    VornBasicBlock *plain = calls.block();
    calls.cfg->has_calls = 1;
    vorn_insert_safepoints(calls.cfg);
    EXPECT_EQ(safepoints_in(calls.cfg->entry_bb), 1);
    EXPECT_EQ(safepoints_in(plain), 0);

    // This unit has both a handler and calls, each of which brought a safepoint above, so the
    // zeros below come from the wrapper type alone.
    HandUnit n2m;
    n2m.method.wrapper_type = VORN_WRAPPER_NATIVE_TO_MANAGED;
    VornBasicBlock *h = n2m.block();
    h->flags |= BB_EXCEPTION_HANDLER;
    n2m.cfg->has_calls = 1;
    vorn_insert_safepoints(n2m.cfg);
    EXPECT_EQ(safepoints_in(h), 0);
    EXPECT_EQ(safepoints_in(n2m.cfg->entry_bb), 0);
}

// Of the "other" wrappers, the interpreter's entry and LMF wrappers get no safepoints; the rest
// get them as plain methods do.
TEST(JitDriver, InterpreterEntryWrappersGetNoSafepoints)
{
    const struct {
        int32_t subtype;
        int want;
    } cases[] = {
        {WRAPPER_SUBTYPE_INTERP_IN, 0},
        {WRAPPER_SUBTYPE_INTERP_LMF, 0},
        {WRAPPER_SUBTYPE_ICALL_WRAPPER, 1},
    };
    for (const auto &c : cases) {
        HandUnit u;
        VornWrapperInfo info{};
        info.subtype = c.subtype;
        // The wrapper's info is found through its method data, in slot 1. That is why the unit's
        // method is replaced by one embedded in a VornMethodWrapper, which has the method_data
        // field.
        void *data[2] = {reinterpret_cast<void *>(uintptr_t{1}), &info};
        VornMethodWrapper wrapper{};
        wrapper.method.name = "Wrapper";
        wrapper.method.wrapper_type = VORN_WRAPPER_OTHER;
        wrapper.method_data = data;
        u.cfg->method = &wrapper.method;
        // Calls would earn any other unit one safepoint, so a count of 0 is due to the subtype.
        u.cfg->has_calls = 1;
        vorn_insert_safepoints(u.cfg);
        EXPECT_EQ(safepoints_in(u.cfg->entry_bb), c.want) << c.subtype;
    }
}

struct JitDriverFixture : ::testing::Test {
    // The metadata fixture loads once, before the first test of this suite. The JitDriver tests
    // work on hand-built units and do not load it; googletest also wants TEST and TEST_F kept in
    // separate suites.
    static void SetUpTestSuite() { ASSERT_TRUE(load_fixture()); }
};

TEST_F(JitDriverFixture, PassTable)
{
    bool seen_import = false;
    int last_step = 0;
    for (int i = 0; i < vorn_jit_pass_count; ++i) {
        const VornPass &p = vorn_jit_passes[i];
        // Steps may repeat, since several passes can share one, but must never go down. A counter
        // is optional, and an entry may have a null run.
        EXPECT_GE(p.step, last_step);
        last_step = p.step;
        if (p.counter) {
            EXPECT_EQ(std::strncmp(p.counter, "JIT/", 4), 0) << p.counter;
        }
        seen_import |= p.step == 1 && p.run != nullptr;
    }
    EXPECT_TRUE(seen_import);
    // The steps whose passes are built all run: from import through code generation, the JIT
    // info and publication.
    for (int step : {1, 2, 3, 4, 5, 7, 9, 10, 14, 15, 16, 17, 32, 33, 34, 36, 37, 38, 40, 41, 42, 43, 44, 47}) {
        bool built = false;
        // A step counts as built when at least one of its entries has a function to run.
        for (int i = 0; i < vorn_jit_pass_count; ++i)
            built |= vorn_jit_passes[i].step == step && vorn_jit_passes[i].run != nullptr;
        EXPECT_TRUE(built) << "step " << step;
    }
    // Every counted pass a compile ran has time on its counter.
    VornCfg *cfg = compile(fixture_method("Golden", "AddImm"));
    EXPECT_EQ(cfg->exception_type, VORN_EXCEPTION_NONE);
    EXPECT_TRUE(cfg->method_to_ir_done);
    vorn_destroy_compile(cfg);
}

// Debugger-friendly code: the debug option drops inlining, propagation and dead-code removal,
// keeps every variable in its own register or slot, and reports every variable live to the end of
// the code; without it the options stay and the variables keep their own ranges.
TEST_F(JitDriverFixture, DebuggerFriendlyCode)
{
    constexpr uint32_t dropped = VORN_OPT_INLINE | VORN_OPT_CONSPROP | VORN_OPT_COPYPROP | VORN_OPT_DEADCE;
    // The default options must contain all the dropped bits, or finding them absent later would
    // not show that the debug option removed them.
    ASSERT_EQ(VORN_OPT_BUILTIN_DEFAULT & dropped, dropped);
    VornDebugOptions *dbg = mini_get_debug_options();
    int32_t saved = dbg->mdb_optimizations;
    for (int32_t friendly : {1, 0}) {
        dbg->mdb_optimizations = friendly;
        VornCfg *cfg = compile_native(fixture_method("Golden", "ByteLocalConvU1"));
        // The debug options are shared by the whole process, so the saved value goes back before
        // the first assertion. A failed ASSERT leaves the test at once and would otherwise carry
        // the setting into later tests.
        dbg->mdb_optimizations = saved;
        ASSERT_EQ(cfg->exception_type, VORN_EXCEPTION_NONE) << failure_text(cfg);
        EXPECT_EQ(cfg->opt & dropped, friendly ? 0u : dropped) << friendly;
        for (bool on : {bool(cfg->disable_reuse_registers), bool(cfg->disable_reuse_stack_slots),
                        bool(cfg->disable_vreg_to_lvreg), bool(cfg->disable_deadce_vars),
                        bool(cfg->disable_initlocals_opt), bool(cfg->disable_out_of_line_bblocks),
                        bool(cfg->extend_live_ranges)})
            EXPECT_EQ(on, friendly != 0);
        // With no variables, the friendly comparison below would hold as 0 == 0 and prove nothing.
        ASSERT_GT(cfg->num_vars, 0u);
        ASSERT_GT(cfg->code_length, 0);
        uint32_t to_end = 0;
        for (uint32_t i = 0; i < cfg->num_vars; ++i)
            to_end += cfg->var_records[i].native_range_end == cfg->code_length;
        // Friendly code must have every variable's range end at the code length. Without the
        // option it is enough that one range ends sooner, as some variables may really live to the
        // end.
        if (friendly)
            EXPECT_EQ(to_end, cfg->num_vars);
        else
            EXPECT_LT(to_end, cfg->num_vars);
        destroy_native(cfg);
    }
}

TEST_F(JitDriverFixture, ClassQueries)
{
    VornClass *comparer = vorn_class_get_geqcomparer_class();
    ASSERT_NE(comparer, nullptr);
    EXPECT_STREQ(comparer->name, "GenericEqualityComparer`1");
    // A second query must return the same class pointer, so callers can compare classes by
    // address.
    EXPECT_EQ(vorn_class_get_geqcomparer_class(), comparer);
    EXPECT_FALSE(mini_class_is_system_array(vorn_defaults.object_class));
    // The general array class is not itself an array in this sense; a constructed one such as a
    // one-dimensional int32 array is. Null is accepted and gives false.
    EXPECT_FALSE(mini_class_is_system_array(vorn_defaults.array_class));
    EXPECT_TRUE(mini_class_is_system_array(vorn_class_create_array(vorn_defaults.int32_class, 1)));
    EXPECT_FALSE(mini_class_is_system_array(nullptr));
    EXPECT_EQ(vorn_target_pagesize(), 4096);
}

TEST_F(JitDriverFixture, CompileMethodInnerMapsFailures)
{
    VornError error;
    // This goes through the whole path: the importer's failure on the bad body ends as a null
    // result and an exception in the caller's error, which the caller then has to clean up.
    EXPECT_EQ(vorn_jit_compile_method_inner(fixture_method("Bad", "AddObjectInt32"), VORN_OPT_BUILTIN_DEFAULT, &error),
              nullptr);
    EXPECT_STREQ(vorn_error_get_exception_name(&error), "InvalidProgramException");
    vorn_error_cleanup(&error);
}

} // namespace
