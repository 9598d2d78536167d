// Inlining end to end: each caller of tests/jit/il/inline.il is compiled with inlining on and off
// and run over a table of arguments; both codes must give the result the C++ model computes
// (helpers with branches and locals, callees that keep their own calls, recursion, the deepest
// AggressiveInlining chain, value-type getters, and a mixed body), so inlining never changes a
// result. Object allocation is not wired into this binary: constructors and object getters are
// covered by the importer tests.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <functional>

#include "e2e-support.h"

namespace {

struct JitE2eInline : ::testing::Test {
    void SetUp() override { e2e::start(); }
};

constexpr uint32_t OPTS_ON = VORN_OPT_BUILTIN_DEFAULT;
constexpr uint32_t OPTS_OFF = VORN_OPT_BUILTIN_DEFAULT & ~VORN_OPT_INLINE;

using Fn2 = int32_t (*)(int32_t, int32_t);
using Fn1 = int32_t (*)(int32_t);
using Fn0 = int32_t (*)();

struct Case {
    const char *method;
    int params;
    std::function<int32_t(int32_t, int32_t)> model;
};

int32_t call(void *code, int params, int32_t a, int32_t b)
{
    switch (params) {
    case 0: return reinterpret_cast<Fn0>(code)();
    case 1: return reinterpret_cast<Fn1>(code)(a);
    default: return reinterpret_cast<Fn2>(code)(a, b);
    }
}

TEST_F(JitE2eInline, SameResultsWithInliningOnAndOff)
{
    const Case cases[] = {
        {"Size19", 1, [](int32_t a, int32_t) { return a + 7; }},
        {"Size20", 1, [](int32_t a, int32_t) { return a + 7; }},
        {"Size20Aggressive", 1, [](int32_t a, int32_t) { return a + 7; }},
        {"Max", 2, [](int32_t a, int32_t b) { return std::max(a, b); }},
        {"WithLocal", 1, [](int32_t a, int32_t) { return 2 * a; }},
        {"InnerCall", 1, [](int32_t a, int32_t) { return a; }},
        {"ThreeCalls", 1, [](int32_t a, int32_t) { return a; }},
        {"Rec", 1, [](int32_t, int32_t) { return 0; }},
        {"D0", 1, [](int32_t a, int32_t) { return a + 1; }},
        {"StructGetter", 1, [](int32_t a, int32_t) { return a; }},
        {"Lazy", 0, [](int32_t, int32_t) { return 3; }},
        {"Mixed", 2, [](int32_t a, int32_t b) { return 2 * std::max(a, b) + b + 7 + a + 1; }},
    };
    const int32_t args[][2] = {{0, 0}, {5, 3}, {-4, 9}, {12, 12}, {100, -100}};
    for (const Case &c : cases) {
        void *on = e2e::compile_unpublished_in("Inl", "Caller", c.method, c.params, OPTS_ON);
        void *off = e2e::compile_unpublished_in("Inl", "Caller", c.method, c.params, OPTS_OFF);
        ASSERT_NE(on, nullptr) << c.method;
        ASSERT_NE(off, nullptr) << c.method;
        for (const auto &a : args) {
            int32_t x = c.method[0] == 'R' ? std::abs(a[0]) % 20 : a[0];
            EXPECT_EQ(call(on, c.params, x, a[1]), c.model(x, a[1])) << c.method << "(" << x << ", " << a[1] << ")";
            EXPECT_EQ(call(off, c.params, x, a[1]), c.model(x, a[1])) << c.method << " without inlining";
        }
    }
}

} // namespace
