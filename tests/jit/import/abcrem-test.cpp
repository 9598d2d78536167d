// Bounds-check removal over the methods of class Imp.Abc of tests/jit/il/intrinsics.il: each is
// compiled through the SSA passes (compile parts 3) with bounds-check removal on, and the bounds
// checks left are counted against what the facts of the method prove. Before the removal (parts
// 2) every access has its check, so a count of zero means checks went, not that none were made.
// Null checks go the same way where the value is known not to be null.
#include <gtest/gtest.h>

#include "engine/compile/optimization-flags.h"
#include "import-test-support.h"
#include "jit/ir/jit-cfg.h"
#include "jit/ir/jit-ir.h"
#include "jit/driver/jit-driver.h"

using namespace import_test;

namespace {

constexpr uint32_t kAbcOpts = VORN_OPT_ABCREM | VORN_OPT_SSA | VORN_OPT_CONSPROP | VORN_OPT_COPYPROP | VORN_OPT_DEADCE;

long checks_after(const char *method, uint32_t opts, int parts)
{
    VornCfg *cfg = mini_method_compile(fixture_method("Abc", method), opts, 0, parts, -1);
    EXPECT_EQ(failure_text(cfg), "") << method;
    long n = count_opcode(cfg, OP_BOUNDS_CHECK);
    vorn_destroy_compile(cfg);
    return n;
}

TEST(JitAbcRemoval, ChecksLeftAreThoseTheFactsCannotProve)
{
    ASSERT_TRUE(load_fixture());
    struct Case {
        const char *method;
        long made; // checks the importer emits
        long kept; // checks the removal must leave
    };
    const Case cases[] = {
        {"Loop", 1, 0},          // i < a.Length
        {"NewNine", 1, 0},       // 9 below the length 10
        {"NewTen", 1, 1},        // 10 is not
        {"Twice", 2, 1},         // the second access follows a kept check
        {"InTry", 1, 1},         // inside a protected region
        {"RemLength", 1, 0},     // h %un a.Length
        {"RemAny", 1, 1},        // h %un n, n possibly above 2^31 - 1
        {"CountDown", 1, 0},     // from a.Length - 1 down while i >= 0
        {"LoopLe", 1, 1},        // i <= a.Length
        {"UnsignedGuard", 1, 0}, // (uint)i < (uint)a.Length
        {"UnsignedElse", 1, 1},  // not (uint)i < (uint)a.Length, then i < b.Length
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.method);
        EXPECT_EQ(checks_after(c.method, kAbcOpts, 2), c.made);
        EXPECT_EQ(checks_after(c.method, kAbcOpts, 3), c.kept);
    }
}

// A null check on a value known not to be null (a fresh array) goes; one on an argument stays.
TEST(JitAbcRemoval, NullChecksGoOnlyOnValuesKnownNotNull)
{
    ASSERT_TRUE(load_fixture());
    struct Case {
        const char *method;
        long kept;
    };
    for (const Case &c : {Case{"FreshDataReference", 0}, Case{"ArgumentDataReference", 1}}) {
        SCOPED_TRACE(c.method);
        long counts[2];
        for (int parts : {2, 3}) {
            VornCfg *cfg = mini_method_compile(fixture_method("Abc", c.method), kAbcOpts | VORN_OPT_INTRINS, 0, parts, -1);
            ASSERT_EQ(failure_text(cfg), "");
            counts[parts - 2] = count_opcode(cfg, OP_CHECK_THIS);
            vorn_destroy_compile(cfg);
        }
        EXPECT_EQ(counts[0], 1) << "the expansion checks the array";
        EXPECT_EQ(counts[1], c.kept);
    }
}

TEST(JitAbcRemoval, WithoutTheOptimisationChecksAreExpandedAtOnce)
{
    ASSERT_TRUE(load_fixture());
    EXPECT_EQ(checks_after("Loop", VORN_OPT_SSA | VORN_OPT_CONSPROP, 3), 0);
    VornCfg *cfg = mini_method_compile(fixture_method("Abc", "Loop"), VORN_OPT_SSA, 0, 3, -1);
    ASSERT_EQ(failure_text(cfg), "");
    EXPECT_EQ(count_opcode(cfg, OP_COND_EXC_LE_UN), 1) << "the compare-and-throw form";
    vorn_destroy_compile(cfg);
}

} // namespace
