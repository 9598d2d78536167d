// Multiplications of operands of different widths (tests/jit/il/mul-widen.il) against C++: a
// float32 operand is widened to float64 before it meets a float64 one, and an int32 operand is
// sign-extended before it meets a native int, on either side and with a constant.
#include <gtest/gtest.h>

#include <cstdint>
#include <limits>

#include "e2e-support.h"

namespace {

struct JitE2eMulWiden : ::testing::Test {
    void SetUp() override { e2e::start(); }

    // The address comes back untyped, so each caller's cast has to match the IL signature; params
    // gives only the parameter count.
    static void *method(const char *name, int params)
    {
        return e2e::compile_unpublished_in("MulWiden", "K", name, params, e2e::default_opts());
    }
};

TEST_F(JitE2eMulWiden, Float32TimesFloat64MatchesCpp)
{
    auto r8r4 = reinterpret_cast<double (*)(double, int64_t)>(method("R8TimesR4", 2));
    auto r4r8 = reinterpret_cast<double (*)(double, int64_t)>(method("R4TimesR8", 2));
    auto r4c = reinterpret_cast<double (*)(int64_t)>(method("R4TimesR8Const", 1));
    ASSERT_TRUE(r8r4 && r4r8 && r4c);
    const double as[] = {1.0, -0.5, 3.25, 1e300, -2.0};
    // 16777217 is 2^24 + 1, which float32 rounds to 16777216, so a product that skipped the
    // narrowing would differ.
    const int64_t bs[] = {-9, 0, 1, 16777217, -757330650, std::numeric_limits<int64_t>::max()};
    for (double a : as) {
        for (int64_t b : bs) {
            // With a = 1e300 the largest b overflows to infinity on both sides, and equal
            // infinities still compare equal.
            double expected = a * double(float(b));
            EXPECT_EQ(r8r4(a, b), expected) << a << " * (float)" << b;
            EXPECT_EQ(r4r8(a, b), double(float(b)) * a) << "(float)" << b << " * " << a;
        }
    }
    for (int64_t b : bs)
        EXPECT_EQ(r4c(b), double(float(b)) * 2147483648.0) << b;
}

TEST_F(JitE2eMulWiden, Int32TimesNativeIntIsSignExtended)
{
    auto ni = reinterpret_cast<intptr_t (*)(intptr_t, int32_t)>(method("NintTimesI4", 2));
    auto in = reinterpret_cast<intptr_t (*)(intptr_t, int32_t)>(method("I4TimesNint", 2));
    auto nc = reinterpret_cast<intptr_t (*)(intptr_t)>(method("NintTimesI4Const", 1));
    ASSERT_TRUE(ni && in && nc);
    const intptr_t as[] = {0, 1, -1, 3, 1 << 20, -(intptr_t(1) << 40)};
    // The minimum int32 is left out: negated in 64 bits, as the model does, it gives +2^31, which
    // int32 cannot hold.
    const int32_t bs[] = {0, 1, -1, 7, -7, std::numeric_limits<int32_t>::max()};
    for (intptr_t a : as) {
        for (int32_t b : bs) {
            // The product is taken unsigned because -(2^40) times -(2^31 - 1) exceeds 64 bits; it
            // wraps to -(2^40). For a = 3, b = 7 the result is -21, where zero extension would
            // give 12884901867.
            intptr_t expected = intptr_t(uintptr_t(a) * uintptr_t(intptr_t(-int64_t(b))));
            EXPECT_EQ(ni(a, b), expected) << a << " * -" << b;
            EXPECT_EQ(in(a, b), expected) << "-" << b << " * " << a;
        }
        // Equals a * -1; a zero-extended constant would turn a = 1 into 4294967295.
        EXPECT_EQ(nc(a), intptr_t(0 - uintptr_t(a))) << a;
    }
}

} // namespace
