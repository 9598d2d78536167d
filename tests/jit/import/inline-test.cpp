// Inlining through the importer: which callees are inlined (at and around the size limit,
// AggressiveInlining, getters through callvirt with their this-check, constructors, value-type
// methods, empty and throw-only bodies) and which are not (exception clauses, tail., NoInlining,
// Synchronized, recursion, an inner call, localloc, invalid IL, exception constructors, a class
// constructor not yet run, a NoOptimization caller, the nesting bound), the cost an inlined
// AggressiveInlining callee with three calls brings, the statistics, and the environment values
// (read in child processes, since they are read once per process).
#include <gtest/gtest.h>

#include <pthread.h>

#include <climits>
#include <cstring>
#include <cstdlib>
#include <string>
#include <vector>

#include "import-test-support.h"
#include "jit/front/jit-calls.h"
#include "jit/driver/jit-driver.h"
#include "jit/front/jit-import.h"
#include "jit/front/jit-inline.h"
#include "metadata/class/class-internals.h"
#include "metadata/class/class-services.h"
#include "metadata/il/method-header-summary.h"
#include "vm/objects/object-layout.h"
#include "vm/types/vtable.h"

using namespace import_test;

namespace {

// Compiles small fixture callers and judges inlining by the calls left in the unit: a callee
// counts as inlined when no call to it remains. InlineUnit compiles a method, owns the result and
// lists its instructions and calls; tests that need the import cost or the importer's raw output
// drive the importer directly. The fixture is loaded once for the suite. The environment tests
// instead run child processes, each of which sets its variable before loading the engine.
constexpr uint32_t OPTS_INLINE = VORN_OPT_BUILTIN_DEFAULT;

struct JitInline : ::testing::Test {
    static void SetUpTestSuite() { ASSERT_TRUE(load_fixture()); }
};

// Holds one unit and destroys it at the end of the scope, so an InlineUnit must not be copied. A
// test that swaps cfg has to destroy the old unit itself.
struct InlineUnit {
    VornCfg *cfg;
    explicit InlineUnit(VornMethod *m, uint32_t opts = OPTS_INLINE, uint32_t flags = 0)
    {
        EXPECT_NE(m, nullptr);
        // These passes are removed even when opts asks for them, so that constants, moves and dead
        // code left by inlining stay visible to the tests.
        cfg = mini_method_compile(m, opts & ~(VORN_OPT_CONSPROP | VORN_OPT_COPYPROP | VORN_OPT_DEADCE), flags, 1, -1);
    }
    ~InlineUnit() { vorn_destroy_compile(cfg); }
    std::vector<VornInst *> all() const { return instructions(cfg); }
    std::vector<VornCallInst *> calls() const
    {
        std::vector<VornCallInst *> out;
        // The cast is valid because is_call_opcode admits only opcodes whose instruction carries a
        // call record.
        for (VornInst *ins : all())
            if (is_call_opcode(ins->opcode))
                out.push_back(reinterpret_cast<VornCallInst *>(ins));
        return out;
    }
    int count(int opcode) const { return count_opcode(cfg, opcode); }
};

uint32_t code_size(VornMethod *m)
{
    VornMethodHeaderSummary s{};
    return vorn_method_get_header_summary(m, &s) ? s.code_size : 0;
}

// Pins the IL sizes the decision test rests on. The default limit of 20 is exclusive: 19 bytes are
// inlined, 20 are not, and 20 with AggressiveInlining are. If the fixture changes size, this fails
// and explains the other failures.
TEST_F(JitInline, CalleeSizesAroundTheLimit)
{
    ASSERT_EQ(code_size(inl_callee("Size19")), 19u);
    ASSERT_EQ(code_size(inl_callee("Size20")), 20u);
    ASSERT_EQ(code_size(inl_callee("Size20Aggressive")), 20u);
}

// Whether the one call of each caller is still there (not inlined) or gone (inlined).
TEST_F(JitInline, DecisionByCallee)
{
    struct Case {
        const char *caller;
        bool inlined;
    } cases[] = {
        {"Size19", true},     {"Size20", false},    {"Size20Aggressive", true}, {"Max", true},
        {"WithLocal", true},  {"Empty", true},      {"ThrowOnly", true},        {"WithClause", false},
        {"WithTail", false},  {"NoInline", false},  {"Synced", false},          {"InnerCall", false},
        {"ThreeCalls", true}, {"Rec", false},       {"BadIL", false},           {"UsesLocalloc", false},
        {"Getter", true},     {"Setter", true},     {"Virt", false},            {"StructGetter", true},
        {"NoOpt", false},
    };
    for (const Case &c : cases) {
        // The callee is learned from a compile with inlining off, where the first call must be the
        // one under test. The method pointer stays usable after that unit is destroyed.
        VornMethod *target = nullptr;
        {
            InlineUnit off(inl_caller(c.caller), OPTS_NO_INLINE);
            ASSERT_EQ(failure_text(off.cfg), "") << c.caller;
            ASSERT_FALSE(off.calls().empty()) << c.caller;
            target = off.calls().front()->method;
        }
        InlineUnit on(inl_caller(c.caller));
        ASSERT_EQ(failure_text(on.cfg), "") << c.caller;
        bool still_called = false;
        // Looks for the target instead of an empty call list, because an inlined body may bring
        // calls: ThreeCalls leaves three, yet counts as inlined.
        for (VornCallInst *call : on.calls())
            still_called |= call->method == target;
        EXPECT_EQ(!still_called, c.inlined) << c.caller;
    }
}

// Exactly three calls means the outer call was replaced by the callee's body and not kept beside
// it.
TEST_F(JitInline, InlinedCalleesBringTheirOwnCalls)
{
    InlineUnit three(inl_caller("ThreeCalls"));
    ASSERT_EQ(failure_text(three.cfg), "");
    ASSERT_EQ(three.calls().size(), 3u);
    for (VornCallInst *call : three.calls())
        EXPECT_EQ(call->method, inl_callee("NoInline"));
}

TEST_F(JitInline, CostOfAnAggressiveCalleeWithThreeCalls)
{
    struct Case {
        VornMethod *method;
        // The minimum for ThreeCalls is 10 + 30 + 50 = 90, and the check below accepts 90 to 149.
        // The caller has the same minimum as the callee, so the cost of an inlined body must reach
        // its caller.
        int min_cost;
    } cases[] = {{inl_callee("ThreeCalls"), 10 + 30 + 50}, {inl_caller("ThreeCalls"), 10 + 30 + 50}, {inl_callee("Size19"), 0}};
    for (const Case &c : cases) {
        VornCfg *cfg = mini_create_compile_unit(c.method, OPTS_INLINE, 0);
        int cost = vorn_method_to_ir(cfg, c.method, nullptr, nullptr, nullptr, nullptr, 0, false);
        EXPECT_GE(cost, c.min_cost) << failure_text(cfg);
        EXPECT_LT(cost, c.min_cost + 60);
        vorn_destroy_compile(cfg);
    }
}

// Inlining a callvirt removes the call that would have rejected a null receiver, so an explicit
// check has to take its place. A static callee has no receiver and gets none.
TEST_F(JitInline, CallvirtGetterIsNullCheckedAndStaticCallIsNot)
{
    InlineUnit getter(inl_caller("Getter"));
    EXPECT_TRUE(getter.calls().empty());
    EXPECT_EQ(getter.count(OP_CHECK_THIS), 1);
    EXPECT_TRUE(getter.cfg->flags & CFG_CHECKS_THIS);
    InlineUnit plain(inl_caller("Size19"));
    EXPECT_EQ(plain.count(OP_CHECK_THIS), 0);
}

TEST_F(JitInline, ThrowOnlyCalleeLeavesADefinedResult)
{
    // The importer's own output: the blocks after the throw are unreachable and a later pass
    // removes them.
    VornMethod *m = inl_caller("ThrowOnly");
    InlineUnit u(m);
    ASSERT_EQ(failure_text(u.cfg), "");
    EXPECT_TRUE(u.calls().empty());
    EXPECT_EQ(u.count(OP_THROW), 1);
    // The first unit is destroyed by hand before cfg is replaced; the destructor then takes care
    // of the second.
    vorn_destroy_compile(u.cfg);
    u.cfg = mini_create_compile_unit(m, OPTS_INLINE, 0);
    ASSERT_GE(vorn_method_to_ir(u.cfg, m, nullptr, nullptr, nullptr, nullptr, 0, false), 0);
    // The return variable's default is the zero constant the caller's load reads.
    int zero_dreg = -1;
    bool loaded = false;
    for (VornInst *ins : u.all()) {
        if (ins->opcode == OP_ICONST && ins->inst_c0 == 0)
            zero_dreg = ins->dreg;
        // Order matters: the move counts only if it reads the register of the latest zero constant
        // seen before it. The test for zero_dreg >= 0 keeps the initial -1 from matching.
        loaded |= zero_dreg >= 0 && ins->opcode == OP_MOVE && ins->sreg1 == zero_dreg;
    }
    EXPECT_GE(zero_dreg, 0);
    EXPECT_TRUE(loaded);
}

TEST_F(JitInline, ConstructorsAreInlinedExceptExceptionOnes)
{
    InlineUnit box(inl_caller("NewBox"));
    ASSERT_EQ(failure_text(box.cfg), "");
    // Other calls, such as the allocation, may remain; only a constructor call is a failure. A
    // call without a method is checked for first, as it has no name to compare.
    for (VornCallInst *call : box.calls())
        EXPECT_TRUE(!call->method || strcmp(call->method->name, ".ctor") != 0) << m_class_get_name(call->method->klass);
    InlineUnit exc(inl_caller("NewException"));
    ASSERT_EQ(failure_text(exc.cfg), "");
    bool ctor_called = false;
    for (VornCallInst *call : exc.calls())
        ctor_called |= call->method && !strcmp(m_class_get_name(call->method->klass), "MyException");
    EXPECT_TRUE(ctor_called);
}

// Callee.D0 is imported at depth 1, so the eleven callees D0 to D10 disappear and the call to D11
// is the only one left.
TEST_F(JitInline, NestingStopsAtTheBound)
{
    InlineUnit u(inl_caller("D0"));
    ASSERT_EQ(failure_text(u.cfg), "");
    ASSERT_EQ(u.calls().size(), 1u);
    // The caller is depth 0; Callee.D10 is imported at depth 11, where nothing more is inlined.
    EXPECT_EQ(u.calls().front()->method, inl_callee("D11"));
}

// Thread entry point: result points to the test's size_t. A failed compile stores 0, which cannot
// pass for the expected single call.
void *compile_chain(void *result)
{
    run_attached([result] {
        InlineUnit u(inl_caller("D0"));
        *static_cast<size_t *>(result) = failure_text(u.cfg).empty() ? u.calls().size() : 0;
    });
    return nullptr;
}

TEST_F(JitInline, DeepestChainCompilesOnASmallThread)
{
    pthread_attr_t attr;
    pthread_attr_init(&attr);
    // 256 * 1024 is 262144 bytes, which must hold the importer's recursion through the whole
    // chain.
    pthread_attr_setstacksize(&attr, 256 * 1024);
    size_t calls = 0;
    pthread_t thread;
    ASSERT_EQ(pthread_create(&thread, &attr, compile_chain, &calls), 0);
    // Joining comes before reading calls, since the thread writes to that local variable.
    join_gc_safe(thread);
    pthread_attr_destroy(&attr);
    EXPECT_EQ(calls, 1u);
}

// A callee that cannot be imported must not fail its caller: the attempt is dropped, the call
// stays, and the error appears only when the callee itself is compiled.
TEST_F(JitInline, InvalidCalleeIsCalledAndFailsOnItsOwn)
{
    InlineUnit u(inl_caller("BadIL"));
    EXPECT_EQ(failure_text(u.cfg), "");
    ASSERT_EQ(u.calls().size(), 1u);
    InlineUnit bad(inl_callee("BadIL"));
    std::string failure = failure_text(bad.cfg);
    EXPECT_NE(failure.find("InvalidProgramException"), std::string::npos) << failure;
    EXPECT_NE(failure.find("Invalid IL code in"), std::string::npos) << failure;
}

TEST_F(JitInline, ClassConstructorNotYetRun)
{
    // While class constructors may run at compile time, a BeforeFieldInit class whose constructor
    // has not run keeps the call.
    InlineUnit lazy(inl_caller("Lazy"), OPTS_INLINE, VORN_JIT_FLAG_RUN_CLASS_INIT);
    ASSERT_EQ(failure_text(lazy.cfg), "");
    EXPECT_EQ(lazy.calls().size(), 1u);
    // An AggressiveInlining callee of a precise-init class is inlined behind an initialisation
    // check; its constructor does not run at compile time.
    VornClass *precise = fixture_class("Inl", "Precise");
    InlineUnit p(inl_caller("Precise"), OPTS_INLINE, VORN_JIT_FLAG_RUN_CLASS_INIT);
    ASSERT_EQ(failure_text(p.cfg), "");
    bool calls_get = false;
    for (VornCallInst *call : p.calls())
        calls_get |= call->method == fixture_method_in("Inl", "Precise", "Get");
    EXPECT_FALSE(calls_get);
    VornVtable *vt = vorn_class_try_get_vtable(precise);
    // A missing vtable passes too, since a class without one cannot have been initialised.
    EXPECT_TRUE(!vt || !vt->initialized);
    // The check may appear as the class-init opcode or as a byte load of the vtable's initialized
    // field; both forms are added up and the sum must be one.
    int checks = p.count(OP_GENERIC_CLASS_INIT);
    for (VornInst *ins : p.all())
        checks += ins->opcode == OP_LOADU1_MEMBASE && ins->inst_offset == offsetof(VornVtable, initialized);
    EXPECT_EQ(checks, 1);
}

TEST_F(JitInline, StatisticsCountInlines)
{
    // The counters keep running across tests, so only differences are compared. The inlined count
    // must rise by exactly one, while the considered count may also stay where it was.
    int32_t inlined = vorn_jit_inline_counter(true);
    int32_t considered = vorn_jit_inline_counter(false);
    { InlineUnit u(inl_caller("Max")); }
    EXPECT_EQ(vorn_jit_inline_counter(true), inlined + 1);
    EXPECT_LE(vorn_jit_inline_counter(false), considered + 1);
    EXPECT_EQ(inl_callee("Max")->inline_info, 1u);
}

TEST_F(JitInline, InlineFailureMarksTheUnit)
{
    VornCfg *cfg = mini_create_compile_unit(inl_caller("Max"), OPTS_INLINE, 0);
    mini_set_inline_failure(cfg, "call");
    EXPECT_EQ(cfg->exception_type, VORN_EXCEPTION_INLINE_FAILED);
    vorn_destroy_compile(cfg);
}

// Null gives the default of 20, text without leading digits gives 0, and values out of range clamp
// to the int limits. The result is unsigned, so "-1" becomes 4294967295, a limit no callee size
// reaches.
TEST(JitInlineLimit, TextIsReadLikeAtoiWithoutOverflow)
{
    struct Case {
        const char *text;
        uint32_t limit;
    } cases[] = {
        {nullptr, 20u},         {"20", 20u},           {"0", 0u},
        {"-1", UINT32_MAX},     {"abc", 0u},           {"  42xyz", 42u},
        {"+7", 7u},             {"99999999999999999999", static_cast<uint32_t>(INT_MAX)},
        {"-99999999999999999999", static_cast<uint32_t>(INT_MIN)},
        {"", 0u},               {"-", 0u},             {"2147483648", static_cast<uint32_t>(INT_MAX)},
    };
    for (const Case &c : cases)
        EXPECT_EQ(vorn_parse_inline_limit(c.text), c.limit) << (c.text ? c.text : "(unset)");
}

// In a child: sets the variable, then compiles each caller and exits with a bit per inlined call.
int inlined_bits(const char *name, const char *value)
{
    // Must come before the engine starts, because the value is read once per process.
    setenv(name, value, 1);
    // 255 cannot be mistaken for a result, as the three bits add up to 7 at most.
    if (!load_fixture())
        return 255;
    int bits = 0, bit = 1;
    for (const char *c : {"Size19", "Size20", "Size20Aggressive"}) {
        InlineUnit u(inl_caller(c));
        // Size19 is worth 1, Size20 is worth 2 and Size20Aggressive 4.
        bits |= u.calls().empty() ? bit : 0;
        bit <<= 1;
    }
    return bits;
}

TEST(JitInlineEnvDeathTest, LimitFromTheEnvironment)
{
    // The threadsafe style runs the test binary afresh for each child, so a child does not inherit
    // an engine that has already read its environment.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // Limits 0 and "abc" (read as 0) leave only the aggressive callee, code 4. Limits -1 and 21
    // let all three in, 1 + 2 + 4 = 7.
    EXPECT_EXIT(std::exit(inlined_bits("VORN_INLINELIMIT", "0")), testing::ExitedWithCode(4), "");
    EXPECT_EXIT(std::exit(inlined_bits("VORN_INLINELIMIT", "-1")), testing::ExitedWithCode(7), "");
    EXPECT_EXIT(std::exit(inlined_bits("VORN_INLINELIMIT", "abc")), testing::ExitedWithCode(4), "");
    EXPECT_EXIT(std::exit(inlined_bits("VORN_INLINELIMIT", "21")), testing::ExitedWithCode(7), "");
    // The name matches as a prefix: Size19 is shut out despite its size, Size20 matches but is
    // still too large, and Size20Aggressive gives 4. A caller filter that matches none of the
    // callers gives 0.
    EXPECT_EXIT(std::exit(inlined_bits("VORN_INLINE_CALLED_METHOD_NAME_LIMIT", "Inl.Callee:Size2")),
                testing::ExitedWithCode(4), "");
    EXPECT_EXIT(std::exit(inlined_bits("VORN_INLINE_CALLER_METHOD_NAME_LIMIT", "Other")), testing::ExitedWithCode(0),
                "");
}

} // namespace
