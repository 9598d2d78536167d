// Methods reduced from failing programs of the differential test (tests/jit/il/difftest-reduced.il)
// against C++: 32-bit immediates combined across an add and a subtraction wrap in 32 bits, and
// float32 operands combined with each other round to float32 after each operation.
#include <gtest/gtest.h>

#include <cstdint>
#include <limits>

#include "e2e-support.h"

namespace {

// Runs small arithmetic methods over fixed int32 and int64 inputs and recomputes each result in
// C++ with the same widths and rounding points. method() compiles by name and parameter count, and
// each test casts the pointer to the signature it expects. Integer expectations use unsigned
// arithmetic, which wraps by definition.
struct JitE2eDifftestReduced : ::testing::Test {
    void SetUp() override { e2e::start(); }

    static void *method(const char *name, int params)
    {
        return e2e::compile_unpublished_in("Reduced", "K", name, params, e2e::default_opts());
    }
};

const int32_t int32s[] = {0, 1, -1, 7, -2056467470, 1941865227, std::numeric_limits<int32_t>::min(),
                          std::numeric_limits<int32_t>::max()};
// 16777217 is 2^24 + 1, the first positive integer float32 cannot hold; it rounds to 16777216.
const int64_t int64s[] = {0, 10, -775282032, 2147483647, 16777217, -9, std::numeric_limits<int64_t>::min(),
                          std::numeric_limits<int64_t>::max()};

TEST_F(JitE2eDifftestReduced, ImmediatesCombinedAcrossAddAndSubWrapIn32Bits)
{
    auto add_sub = reinterpret_cast<int32_t (*)(int32_t)>(method("AddSubWrap", 1));
    auto sub_add = reinterpret_cast<int32_t (*)(int32_t)>(method("SubAddWrap", 1));
    ASSERT_TRUE(add_sub && sub_add);
    for (int32_t a : int32s) {
        // For a = 0 the sum is 3148368701, whose low five bits are 29, so 7 >> 29 gives 0. The
        // mask keeps the shift count below 32.
        uint32_t amount = (uint32_t(a) + 2147483647u + 1000885054u) & 31;
        EXPECT_EQ(add_sub(a), int32_t(7u >> amount)) << a;
        // The two constants add up to 0xFFFFFFFF, so the result is a - 1 with wrapping: 0 gives -1
        // and INT32_MIN gives INT32_MAX.
        EXPECT_EQ(sub_add(a), int32_t(uint32_t(a) + 0x80000000u + 2147483647u)) << a;
    }
}

TEST_F(JitE2eDifftestReduced, Float32OperandsRoundToFloat32)
{
    auto sub = reinterpret_cast<double (*)(int64_t, int64_t)>(method("R4Sub", 2));
    auto sub_const = reinterpret_cast<double (*)(int32_t)>(method("R4SubConst", 1));
    auto add = reinterpret_cast<double (*)(int64_t)>(method("R4Add", 1));
    auto sub_r8 = reinterpret_cast<double (*)(int64_t)>(method("R4SubR8", 1));
    ASSERT_TRUE(sub && sub_const && add && sub_r8);
    for (int64_t a : int64s) {
        for (int64_t b : int64s) {
            // The subtraction wraps in 64 bits before the single rounding to float32.
            float difference = float(int64_t(uint64_t(b) - uint64_t(a)));
            EXPECT_EQ(sub(a, b), double(difference - -1.5f)) << b << " - " << a;
        }
        EXPECT_EQ(add(a), double(float(a) + -2147483648.0f)) << a;
        // Here only the operand is rounded and the subtraction stays in double: 16777217 gives
        // 16777217.5.
        EXPECT_EQ(sub_r8(a), double(float(a)) - -1.5) << a;
    }
    for (int32_t a : int32s)
        EXPECT_EQ(sub_const(a), double(696431824.0f - float(a))) << a;
}

} // namespace
