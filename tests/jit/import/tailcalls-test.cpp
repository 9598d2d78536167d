// Tail calls through the importer: the `tail.` calls the tail-call test accepts become tail-call
// instructions that end their block, the refused ones stay ordinary calls and the trace names the
// refusing condition, and under "test-tailcall-require" (in a child process) a refused one ends
// the process while an accepted one does not.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "engine/runtime/debug-options.h"
#include "import-test-support.h"
#include "jit/front/jit-calls.h"
#include "jit/driver/jit-driver.h"
#include "jit/front/jit-import.h"
#include "utils/diagnostics/vorn-logger.h"

using namespace import_test;

namespace {

struct JitImportTailCalls : ::testing::Test {
    static void SetUpTestSuite() { ASSERT_TRUE(load_fixture()); }
};

struct TailcallsUnit {
    VornCfg *cfg;
    explicit TailcallsUnit(const char *method) { cfg = compile(fixture_method("Tail", method)); }
    ~TailcallsUnit() { vorn_destroy_compile(cfg); }
    int tail_calls(int opcode) const
    {
        int n = 0;
        for (VornBasicBlock *bb = cfg->entry_bb; bb; bb = bb->next_bb)
            for (VornInst *ins = bb->code; ins; ins = ins->next)
                n += ins->opcode == opcode;
        return n;
    }
};

// Compiles method with the "tailcall" trace on and returns what it wrote.
std::string traced_compile(const char *method)
{
    int32_t level = vorn_internal_current_level;
    uint32_t mask = vorn_internal_current_mask;
    vorn_internal_current_level = G_LOG_LEVEL_DEBUG;
    vorn_internal_current_mask = VORN_TRACE_TAILCALL;
    ::testing::internal::CaptureStdout();
    ::testing::internal::CaptureStderr();
    { TailcallsUnit u(method); }
    fflush(stdout);
    fflush(stderr);
    std::string trace = ::testing::internal::GetCapturedStdout();
    trace += ::testing::internal::GetCapturedStderr();
    vorn_internal_current_level = level;
    vorn_internal_current_mask = mask;
    return trace;
}

TEST_F(JitImportTailCalls, MadeOrRefused)
{
    struct Case {
        const char *method;
        int tail_opcode; // -1: refused
    } cases[] = {
        {"VirtualRefs", OP_TAILCALL_MEMBASE}, {"EnumResult", OP_TAILCALL},  {"ByRefParam", -1},
        {"PointerParam", -1},                 {"FloatToDouble", -1},         {"InstanceCalli", -1},
        {"ValueTypeThis", -1},                {"MoreStackArguments", -1},
    };
    for (const Case &c : cases) {
        TailcallsUnit u(c.method);
        ASSERT_EQ(failure_text(u.cfg), "") << c.method;
        int made = u.tail_calls(OP_TAILCALL) + u.tail_calls(OP_TAILCALL_MEMBASE) + u.tail_calls(OP_TAILCALL_REG);
        EXPECT_EQ(made, c.tail_opcode >= 0 ? 1 : 0) << c.method;
        if (c.tail_opcode >= 0) {
            EXPECT_EQ(u.tail_calls(c.tail_opcode), 1) << c.method;
        }
        EXPECT_TRUE(u.cfg->flags & CFG_HAS_TAILCALL) << c.method;
    }
}

TEST_F(JitImportTailCalls, TraceNamesTheRefusingCondition)
{
    struct Case {
        const char *method;
        const char *condition;
    } cases[] = {
        {"ByRefParam", "(m_type_is_byref (fsig->params [i]) || fsig->params [i]->type == VORN_TYPE_PTR || "
                       "fsig->params [i]->type == VORN_TYPE_FNPTR):1"},
        {"PointerParam", "(m_type_is_byref (fsig->params [i]) ||"},
        {"InstanceCalli", " -> calli (!cmethod && fsig->hasthis):1"},
        {"ValueTypeThis", "(cmethod && fsig->hasthis && m_class_is_valuetype (cmethod->klass)):1"},
        {"FloatToDouble", "(mini_get_underlying_type (caller_signature->ret)->type != "},
        {"MoreStackArguments", "(!vorn_arch_tailcall_supported (cfg, caller_signature, callee_signature, virtual_)):1"},
        {"VirtualRefs", "tailcall:1 tailcall_calli:1 gshared:0 extra_arg:0 virtual_:1"},
        // The outcome of each requested tail call, with the caller's name.
        {"VirtualRefs", "tailcalllog success from Imp.Tail:VirtualRefs"},
        {"ByRefParam", "tailcalllog fail from Imp.Tail:ByRefParam"},
    };
    for (const Case &c : cases) {
        std::string trace = traced_compile(c.method);
        EXPECT_NE(trace.find(c.condition), std::string::npos) << c.method << ":\n" << trace;
    }
    // Without the category nothing is written.
    ::testing::internal::CaptureStderr();
    { TailcallsUnit u("ByRefParam"); }
    EXPECT_EQ(::testing::internal::GetCapturedStderr().find("tailcall"), std::string::npos);
}

TEST_F(JitImportTailCalls, PrefixBeforeANonCallIsInvalid)
{
    TailcallsUnit u("PrefixOnLdarg");
    EXPECT_EQ(failure_text(u.cfg).rfind("System.InvalidProgramException: Invalid IL code in Imp.Tail:PrefixOnLdarg", 0),
              0u)
        << failure_text(u.cfg);
}

using JitImportTailCallsDeathTest = JitImportTailCalls;

// Under "test-tailcall-require" a refused tail call stops the process; an honoured one does not.
TEST_F(JitImportTailCallsDeathTest, RequireOption)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            mini_get_debug_options()->test_tailcall_require = 1;
            TailcallsUnit u("VirtualRefs");
            std::exit(failure_text(u.cfg).empty() ? 0 : 3);
        },
        ::testing::ExitedWithCode(0), "");
    EXPECT_DEATH(
        {
            mini_get_debug_options()->test_tailcall_require = 1;
            TailcallsUnit u("ByRefParam");
        },
        "tailcall \\|\\| !mini_debug_options.test_tailcall_require.*tailcalllog fail from Imp.Tail:ByRefParam");
}

}  // namespace
