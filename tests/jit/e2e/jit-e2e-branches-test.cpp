// Branch optimisation and if-conversion on whole methods (class Branches of
// tests/jit/il/passes.il): every method is compiled twice, with the passes and without them,
// and both copies must agree with each other and with the same function written in C++ over a
// table of arguments at the int32 and int64 edges. The IR of the optimised unit shows the
// conditional moves and the merged blocks.
#include <gtest/gtest.h>

#include <climits>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "e2e-support.h"
#include "jit/ir/jit-cfg.h"

namespace {

// Calls compiled methods over edge values, or the full cross product of them for two arguments,
// and checks each result against a C++ lambda. The behaviour tests get callable pointers from
// code(), once with opts_on() and once with opts_off(), so a mismatch in one copy alone points at
// the passes. The shape test instead goes through shape_of(), which compiles under the same option
// sets but discards the code and counts conditional moves and blocks in the unit's IR. The fixture
// starts the runtime before each test, ahead of any method lookup or compile.
struct JitE2eBranches : ::testing::Test {
    void SetUp() override { e2e::start(); }
};

// Both bits are switched together: opts_on() adds them to the defaults and opts_off() removes just
// them, so the two copies differ in no other option.
constexpr uint32_t BRANCH_PASSES = VORN_OPT_BRANCH | VORN_OPT_CMOV;

uint32_t opts_on() { return e2e::default_opts() | BRANCH_PASSES; }
uint32_t opts_off() { return e2e::default_opts() & ~BRANCH_PASSES; }

// F must match the IL method's signature, because the cast checks nothing. Callers test the
// pointer before the first call.
template <typename F>
F code(const char *name, int params, uint32_t opts)
{
    return reinterpret_cast<F>(e2e::compile_unpublished_passes("Branches", name, params, opts));
}

// Negative entries double as huge unsigned values (-1 reads as 0xFFFFFFFF), and 10 and 11 sit on
// either side of the range checks' upper bound.
const std::vector<int32_t> int_edges = {INT32_MIN, INT32_MIN + 1, -11, -1, 0, 1, 2, 5, 10, 11, INT32_MAX - 1, INT32_MAX};
// 4294967296 and -4294967296 have a low half of zero, so code that compared only 32 bits would
// take them for 0.
const std::vector<int64_t> long_edges = {INT64_MIN, -4294967296LL, INT32_MIN, -1, 0, 1, 10, 11,
                                         INT32_MAX, 4294967295LL, 4294967296LL, INT64_MAX};

using I2 = int32_t (*)(int32_t, int32_t);
using I1 = int32_t (*)(int32_t);
using L2 = int64_t (*)(int64_t, int64_t);
using LtoI = int32_t (*)(int64_t);

struct Binary {
    const char *name;
    std::function<int32_t(int32_t, int32_t)> expect;
};

TEST_F(JitE2eBranches, Int32DiamondsAgreeWithAndWithoutThePasses)
{
    // PickUnsigned shows why the sign matters: for a = -1, b = 1 the unsigned compare holds and
    // gives 2, where a signed one would give 1.
    const Binary cases[] = {
        {"Max", [](int32_t a, int32_t b) { return a > b ? a : b; }},
        {"PickConstant", [](int32_t a, int32_t b) { return a < b ? 100 : -7; }},
        {"PickUnsigned", [](int32_t a, int32_t b) { return (uint32_t)a > (uint32_t)b ? 2 : 1; }},
    };
    for (const Binary &c : cases) {
        auto on = code<I2>(c.name, 2, opts_on()), off = code<I2>(c.name, 2, opts_off());
        ASSERT_TRUE(on && off) << c.name;
        for (int32_t a : int_edges)
            for (int32_t b : int_edges) {
                EXPECT_EQ(on(a, b), c.expect(a, b)) << c.name << "(" << a << ", " << b << ")";
                EXPECT_EQ(off(a, b), c.expect(a, b)) << c.name << "(" << a << ", " << b << ")";
            }
    }
}

TEST_F(JitE2eBranches, Int64DiamondsAndTrianglesAgree)
{
    // The results of LongPickUnsigned need all 64 bits: 0x100000000 cut to its low half would be
    // 0, so a conditional move of the wrong width changes the answer.
    struct Case {
        const char *name;
        std::function<int64_t(int64_t, int64_t)> expect;
    } cases[] = {
        {"LongMin", [](int64_t a, int64_t b) { return a < b ? a : b; }},
        {"LongPickUnsigned", [](int64_t a, int64_t b) { return (uint64_t)a < (uint64_t)b ? -3LL : 0x100000000LL; }},
        {"LongClampHigh", [](int64_t x, int64_t hi) { return x > hi ? hi : x; }},
    };
    for (const Case &c : cases) {
        auto on = code<L2>(c.name, 2, opts_on()), off = code<L2>(c.name, 2, opts_off());
        ASSERT_TRUE(on && off) << c.name;
        for (int64_t a : long_edges)
            for (int64_t b : long_edges) {
                EXPECT_EQ(on(a, b), c.expect(a, b)) << c.name << "(" << a << ", " << b << ")";
                EXPECT_EQ(off(a, b), c.expect(a, b)) << c.name << "(" << a << ", " << b << ")";
            }
    }
}

TEST_F(JitE2eBranches, SingleArgumentMethodsAgree)
{
    // Sums and products that can overflow go through uint32_t, since signed overflow is undefined
    // in C++. With x = INT32_MAX, ConstantCondition wraps to INT32_MIN and Chain to 2147483645.
    struct Case {
        const char *name;
        std::function<int32_t(int32_t)> expect;
    } cases[] = {
        {"ClampLow", [](int32_t x) { return x < 0 ? 0 : x; }},
        {"InRange", [](int32_t i) { return i < 0 || i > 10 ? -1 : i * 2; }},
        {"InRangeLe", [](int32_t i) { return i < 0 || i > 10 ? -1 : i; }},
        {"ConstantCondition", [](int32_t x) { return (int32_t)((uint32_t)x + 1u); }},
        {"Chain", [](int32_t x) { return x == 0 ? 11 : (int32_t)((uint32_t)x * 3u); }},
        {"Cases", [](int32_t x) { return x == 0 || x == 1 ? 10 : 20; }},
        {"Loop", [](int32_t n) {
             // Even steps subtract 3 and odd ones add i: n = 5 runs through -3, -2, -5, -2, -5 and
             // returns -5. A zero or negative n returns 0.
             int32_t s = 0;
             for (int32_t i = 0; i < n && i < 5000; ++i)
                 s = (i & 1) ? s + i : s - 3;
             return s;
         }},
    };
    for (const auto &c : cases) {
        auto on = code<I1>(c.name, 1, opts_on()), off = code<I1>(c.name, 1, opts_off());
        ASSERT_TRUE(on && off) << c.name;
        for (int32_t x : int_edges) {
            // The C++ loop stops after 5000 steps, so it stands for the method only up to that n.
            // Of the edges this drops INT32_MAX - 1 and INT32_MAX.
            if (std::string(c.name) == "Loop" && x > 5000)
                continue; // the loop runs n times
            EXPECT_EQ(on(x), c.expect(x)) << c.name << "(" << x << ")";
            EXPECT_EQ(off(x), c.expect(x)) << c.name << "(" << x << ")";
        }
    }
}

TEST_F(JitE2eBranches, Int64RangeCheckAgrees)
{
    auto on = code<LtoI>("LongInRange", 1, opts_on()), off = code<LtoI>("LongInRange", 1, opts_off());
    ASSERT_TRUE(on && off);
    for (int64_t i : long_edges) {
        // For 4294967296 the answer is 0, although its low half alone would pass as in range.
        int32_t expect = i < 0 || i > 10 ? 0 : 1;
        EXPECT_EQ(on(i), expect) << i;
        EXPECT_EQ(off(i), expect) << i;
    }
}

// The optimised unit's IR: conditional moves of the right width replace the diamonds and
// triangles, and the arms' blocks are gone. (Range checks are matched on immediate compares,
// which these units do not have before lowering: hand-built units test them.)
struct Shape {
    int cmovs_int = 0, cmovs_long = 0, blocks = 0;
};

// The counts are copied into the Shape while the unit is alive, as the blocks and instructions
// must not be read after vorn_destroy_compile. Failures are reported with EXPECT because ASSERT
// cannot be used in a function that returns a value; a method that is not found yields an all-zero
// Shape.
Shape shape_of(const char *name, int params, uint32_t opts)
{
    VornMethod *method = e2e::passes_method("Branches", name, params);
    EXPECT_NE(method, nullptr) << name;
    Shape s;
    if (!method)
        return s;
    VornCfg *cfg = mini_method_compile(method, opts, VORN_JIT_FLAG_DISCARD_RESULT, 0, -1);
    EXPECT_EQ(cfg->exception_type, VORN_EXCEPTION_NONE) << name;
    for (VornBasicBlock *bb = cfg->entry_bb; bb; bb = bb->next_bb) {
        ++s.blocks;
        for (VornInst *ins = bb->code; ins; ins = ins->next) {
            // Each comparison adds 0 or 1. The test relies on the int conditional moves having
            // consecutive opcodes from OP_CMOV_IEQ to OP_CMOV_ILT_UN, and the next line relies on
            // the same for the long ones.
            s.cmovs_int += ins->opcode >= OP_CMOV_IEQ && ins->opcode <= OP_CMOV_ILT_UN;
            s.cmovs_long += ins->opcode >= OP_CMOV_LEQ && ins->opcode <= OP_CMOV_LLT_UN;
        }
    }
    vorn_destroy_compile(cfg);
    return s;
}

TEST_F(JitE2eBranches, OptimisedShapes)
{
    struct Case {
        const char *name;
        int params, cmovs_int, cmovs_long;
    } cases[] = {
        {"Max", 2, 1, 0},     {"PickConstant", 2, 1, 0},     {"PickUnsigned", 2, 1, 0}, {"LongMin", 2, 0, 1},
        {"LongPickUnsigned", 2, 0, 1}, {"ClampLow", 1, 1, 0}, {"LongClampHigh", 2, 0, 1},
    };
    for (const Case &c : cases) {
        Shape on = shape_of(c.name, c.params, opts_on());
        Shape off = shape_of(c.name, c.params, opts_off());
        EXPECT_EQ(on.cmovs_int, c.cmovs_int) << c.name;
        EXPECT_EQ(on.cmovs_long, c.cmovs_long) << c.name;
        // Neither count can be negative, so a zero sum means that both are zero.
        EXPECT_EQ(off.cmovs_int + off.cmovs_long, 0) << c.name;
        EXPECT_LT(on.blocks, off.blocks) << c.name;
    }
    // The triangle needs dead-code elimination.
    Shape no_deadce = shape_of("ClampLow", 1, opts_on() & ~VORN_OPT_DEADCE);
    // The table above expects one int conditional move for this method with the full option set.
    EXPECT_EQ(no_deadce.cmovs_int, 0);
}

} // namespace
