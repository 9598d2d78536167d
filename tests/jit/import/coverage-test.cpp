// Coverage profiling in the importer: the driver asks the profilers' coverage filters for each
// unit, a covered unit inlines no ordinary callee, a unit whose record the profiler layer does not
// make compiles without counters, and coverage ahead of time ends the process. A profiler stays
// registered for the life of a process, so every case runs in a child.
#include <gtest/gtest.h>

#include <csignal>

#include "import-test-support.h"
#include "jit/front/jit-calls.h"
#include "jit/driver/jit-driver.h"
#include "jit/ir/jit-options.h"
#include "support/child-process.h"
#include "metadata/profiler/profiler.h"

using namespace import_test;

namespace {

VornMethod *covered_method;

bool cover_selected(void *, VornMethod *method) { return method == covered_method; }

// Registers a profiler whose coverage filter selects covered_method.
void install_coverage_filter()
{
    static int handle;
    vorn_profiler_install(reinterpret_cast<VornLegacyProfiler *>(&handle), nullptr);
    vorn_profiler_list()->coverage_filter = cover_selected;
}

bool calls_method(VornCfg *cfg, VornMethod *target)
{
    for (VornInst *ins : instructions(cfg))
        if (is_call_opcode(ins->opcode) && reinterpret_cast<VornCallInst *>(ins)->method == target)
            return true;
    return false;
}

VornMethod *getter_callee(VornMethod *caller)
{
    VornCfg *cfg = compile(caller);
    VornMethod *target = nullptr;
    for (VornInst *ins : instructions(cfg))
        if (!target && is_call_opcode(ins->opcode))
            target = reinterpret_cast<VornCallInst *>(ins)->method;
    vorn_destroy_compile(cfg);
    return target;
}

struct JitCoverage : ::testing::Test {
    static void SetUpTestSuite() { ASSERT_TRUE(load_fixture()); }
};

// Exit codes of the child: 0 when every check held, else the number of the first that failed.
TEST_F(JitCoverage, FilterDecidesPerUnitAndACoveredUnitInlinesNoOrdinaryCallee)
{
    VornMethod *caller = fixture_method_in("Inl", "Caller", "Getter");
    ASSERT_NE(caller, nullptr);
    VornMethod *callee = getter_callee(caller);
    ASSERT_NE(callee, nullptr);
    child::End end = child::run([&] {
        install_coverage_filter();
        struct Case {
            VornMethod *covered;
            bool coverage_enabled;
            bool still_called;
        } cases[] = {
            {nullptr, false, false}, // nothing covered: the getter is inlined
            {caller, true, true},    // the caller covered: its inlinee is refused
            {callee, false, true},   // the callee covered: the call-path gate keeps the call
        };
        int check = 0;
        for (const Case &c : cases) {
            covered_method = c.covered;
            VornCfg *cfg = mini_method_compile(caller, VORN_OPT_BUILTIN_DEFAULT, 0, 1, -1);
            bool ok = cfg->exception_type == VORN_EXCEPTION_NONE && cfg->coverage_enabled == c.coverage_enabled &&
                      calls_method(cfg, callee) == c.still_called && !cfg->coverage_info &&
                      count_opcode(cfg, OP_ATOMIC_ADD_I4) == 0 && count_opcode(cfg, OP_STORE_MEMBASE_IMM) == 0;
            vorn_destroy_compile(cfg);
            ++check;
            if (!ok)
                return check;
        }
        return 0;
    });
    EXPECT_EQ(child::exit_code(end), 0) << end.output;
}

TEST_F(JitCoverage, CoverageAheadOfTimeEndsTheProcess)
{
    VornMethod *caller = fixture_method_in("Inl", "Caller", "Getter");
    ASSERT_NE(caller, nullptr);
    child::End end = child::run([&] {
        install_coverage_filter();
        covered_method = caller;
        mini_method_compile(caller, OPTS_NO_INLINE, VORN_JIT_FLAG_AOT, 1, -1);
        return 0;
    });
    EXPECT_TRUE(child::exit_code(end) < -1000) << end.output;
    EXPECT_TRUE(child::has(end.output, "Coverage profiling is not supported with AOT.")) << end.output;
}

} // namespace
