// Conversion helpers: x86-64 truncation semantics for NaN, infinities and the edges of the
// 32- and 64-bit ranges, and the checked forms' ranges (the out-of-range results run on the
// whole engine, so the exception objects can be created; each becomes the thread's pending
// exception).
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

#include "engine/helpers/jit-helpers.h"
#include "engine/tramp/tramp-support.h"
#include "metadata/class/class-internals.h"
#include "vm/objects/object-layout.h"
#include "vm/objects/object.h"
#include "vm/threads/threads.h"

namespace {

// The class name of the calling thread's pending exception, which it takes; "" when none.
std::string take_pending_exception()
{
    // A thread unknown to the runtime has no pending exception to read, so it gives the empty
    // string as well.
    VornThreadInternal *thread = vorn_thread_internal_current();
    VornObject *pending = thread ? thread->pending_exception : nullptr;
    if (!pending)
        return "";
    // Taking clears the field, so the next call reports only what was raised in between and each
    // value in a loop has to raise its own exception.
    thread->pending_exception = nullptr;
    return vorn_object_get_class(pending)->name;
}

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kInf = std::numeric_limits<double>::infinity();
// 2^63 is exact as a double while INT64_MAX is not, so this is the smallest double too large for a
// signed 64-bit result.
constexpr double kTwo63 = 9223372036854775808.0;
constexpr double kTwo64 = 18446744073709551616.0;


// Negative values wrap as two's complement, so -2.5 truncates to -2 and is read as unsigned.
// Doubles from 2^63 up to 2^64 are 2048 apart, which makes 2^64 - 2048 the last one that fits. At
// -2^64 the expected 0x8000000000000000 is what x86-64's signed truncation gives for a value it
// cannot hold, whereas 2^64, infinity and NaN are expected to give 0.
TEST(JitHelpersConv, FconvU8)
{
    const struct {
        double in;
        uint64_t out;
    } cases[] = {
        {0.0, 0},
        {1.9, 1},
        {-1.0, 0xFFFFFFFFFFFFFFFFull},
        {-2.5, (uint64_t)-2ll},
        {kTwo63, 0x8000000000000000ull},
        {kTwo63 + 4096.0, 0x8000000000001000ull},
        {kTwo64 - 2048.0, 0xFFFFFFFFFFFFF800ull},
        {kTwo64, 0},
        {kNaN, 0},
        {kInf, 0},
        {-kTwo63, 0x8000000000000000ull},
        {-kTwo64, 0x8000000000000000ull},
    };
    for (const auto &c : cases) {
        EXPECT_EQ(vorn_fconv_u8(c.in), c.out) << c.in;
        // The float form is tried only where narrowing keeps the value: 1.9 changes, and 2^64 -
        // 2048 rounds up to 2^64, whose result is 0 instead. NaN never equals itself, so it needs
        // its own test to be included.
        if ((double)(float)c.in == c.in || std::isnan(c.in)) {
            EXPECT_EQ(vorn_rconv_u8((float)c.in), c.out) << c.in;
        }
    }
}

// The expected values are the low 32 bits of a signed 64-bit truncation: 4294967296.0 is
// 0x100000000 and leaves 0, -1.0 leaves all ones, and the out-of-range value 0x8000000000000000
// leaves 0 for NaN and the infinities.
TEST(JitHelpersConv, FconvU4)
{
    const struct {
        double in;
        uint32_t out;
    } cases[] = {
        {0.0, 0}, {4294967295.0, 0xFFFFFFFFu}, {4294967296.0, 0}, {-1.0, 0xFFFFFFFFu},
        {kNaN, 0}, {kInf, 0}, {-kInf, 0},     {3.99, 3},
    };
    for (const auto &c : cases) {
        EXPECT_EQ(vorn_fconv_u4(c.in), c.out) << c.in;
        // 4294967295.0 is skipped here, as it rounds to 4294967296.0 in a float.
        if ((double)(float)c.in == c.in || std::isnan(c.in)) {
            EXPECT_EQ(vorn_rconv_u4((float)c.in), c.out) << c.in;
        }
    }
}

TEST(JitHelpersConv, CheckedInRange)
{
    EXPECT_EQ(vorn_fconv_ovf_i8(-kTwo63), INT64_MIN);
    // Doubles just below 2^63 are 1024 apart, so this is the largest one in range.
    EXPECT_EQ(vorn_fconv_ovf_i8(kTwo63 - 1024.0), 0x7FFFFFFFFFFFFC00ll);
    EXPECT_EQ(vorn_fconv_ovf_i8(-3.7), -3);
    EXPECT_EQ(vorn_rconv_ovf_i8(-9.5f), -9);
    // The check applies to the truncated value, so anything above -1.0 becomes 0 without overflow;
    // -1.0 itself is rejected in the next test.
    EXPECT_EQ(vorn_fconv_ovf_u8(-0.5), 0u);
    EXPECT_EQ(vorn_fconv_ovf_u8(kTwo64 - 2048.0), 0xFFFFFFFFFFFFF800ull);
    EXPECT_EQ(vorn_fconv_ovf_u8(kTwo63), 0x8000000000000000ull);
    EXPECT_EQ(vorn_rconv_ovf_u8(7.9f), 7u);
}

TEST(JitHelpersConv, CheckedOutOfRangeGiveZero)
{
    tramp_test::start_runtime();
    // Below -2^63 the spacing of doubles is 2048, so -2^63 - 2048 is the first value under the
    // lower bound, as 2^63 is the first over the upper one.
    const double i8_bad[] = {kTwo63, kNaN, -kTwo63 - 2048.0, kInf, -kInf};
    for (double v : i8_bad) {
        EXPECT_EQ(vorn_fconv_ovf_i8(v), 0) << v;
        EXPECT_EQ(take_pending_exception(), "OverflowException") << v;
    }
    const double u8_bad[] = {-1.0, kTwo64, kNaN, kInf};
    for (double v : u8_bad) {
        EXPECT_EQ(vorn_fconv_ovf_u8(v), 0u) << v;
        EXPECT_EQ(take_pending_exception(), "OverflowException") << v;
    }
    EXPECT_EQ(vorn_rconv_ovf_u8(-1.0f), 0u);
    EXPECT_EQ(take_pending_exception(), "OverflowException");
}

TEST(JitHelpersConv, CkfiniteReturnsItsArgument)
{
    tramp_test::start_runtime();
    const double cases[] = {0.0, -1.5, 1e308};
    for (double v : cases)
        EXPECT_EQ(vorn_ckfinite(v), v);
    // One check after the loop is enough, since an exception raised by any of the finite values
    // would still be pending.
    EXPECT_EQ(take_pending_exception(), "");
    // The exception is left pending instead of unwinding the call, so the helper still returns,
    // and it returns the argument unchanged.
    EXPECT_EQ(vorn_ckfinite(kInf), kInf);
    EXPECT_EQ(take_pending_exception(), "ArithmeticException");
    EXPECT_TRUE(std::isnan(vorn_ckfinite(kNaN)));
    EXPECT_EQ(take_pending_exception(), "ArithmeticException");
}

TEST(JitHelpersConv, UnsignedToDoubleAndRemainder)
{
    EXPECT_EQ(vorn_conv_to_r8_un(0xFFFFFFFFu), 4294967295.0);
    // With the top bit set, a signed conversion would give -2147483648.0.
    EXPECT_EQ(vorn_conv_to_r8_un(0x80000000u), 2147483648.0);
    EXPECT_EQ(vorn_fmod(7.5, 2.0), 1.5);
    // The remainder takes the sign of the dividend: -7.5 is -3 times 2.0 plus -1.5.
    EXPECT_EQ(vorn_fmod(-7.5, 2.0), -1.5);
}

} // namespace
