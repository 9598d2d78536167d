// Division, remainder, shifts, the unsigned overflow-checked multiply and compare-exchange
// compiled from IL through
// the real local allocator (tests/jit/il/fixed-regs.il), with both sources still read after the
// fixed-register instruction, against C++ over edge values.
#include <gtest/gtest.h>

#include <cstdint>
#include <limits>

#include "e2e-support.h"

namespace {

struct JitE2eFixedRegs : ::testing::Test {
    void SetUp() override { e2e::start(); }

    static void *method(const char *name, int params)
    {
        return e2e::compile_unpublished_in("FixedRegs", "K", name, params, e2e::default_opts());
    }
};

constexpr int32_t I32_MIN = std::numeric_limits<int32_t>::min(), I32_MAX = std::numeric_limits<int32_t>::max();
constexpr int64_t I64_MIN = std::numeric_limits<int64_t>::min(), I64_MAX = std::numeric_limits<int64_t>::max();

int32_t wrap32(uint32_t v) { return static_cast<int32_t>(v); }
int64_t wrap64(uint64_t v) { return static_cast<int64_t>(v); }

TEST_F(JitE2eFixedRegs, DivisionAndRemainderKeepTheirSources)
{
    auto div = reinterpret_cast<int32_t (*)(int32_t, int32_t)>(method("DivLive", 2));
    auto div_un = reinterpret_cast<int32_t (*)(int32_t, int32_t)>(method("DivUnLive", 2));
    auto ldiv = reinterpret_cast<int64_t (*)(int64_t, int64_t)>(method("LongDivLive", 2));
    ASSERT_TRUE(div && div_un && ldiv);
    const int32_t as[] = {0, 1, -1, 7, -7, 100, I32_MAX, I32_MIN + 1, 123456789};
    const int32_t bs[] = {1, -1, 2, 3, -3, 7, 1000, I32_MAX, I32_MIN};
    for (int32_t a : as) {
        for (int32_t b : bs) {
            uint32_t ua = uint32_t(a), ub = uint32_t(b);
            uint32_t q = uint32_t(a / b), r = uint32_t(a % b);
            EXPECT_EQ(div(a, b), wrap32(((q + ua + ub) ^ r) + (ub - ua))) << a << " " << b;
            EXPECT_EQ(div_un(a, b), wrap32((((ua / ub) * (ua % ub)) ^ ua) + ub)) << a << " " << b;
            int64_t la = int64_t(a) << 20, lb = b;
            uint64_t lq = uint64_t(la / lb), lr = uint64_t(la) % uint64_t(lb);
            EXPECT_EQ(ldiv(la, lb), wrap64(((lq ^ lr) + uint64_t(la)) - uint64_t(lb))) << la << " " << lb;
        }
    }
    EXPECT_EQ(ldiv(I64_MAX, I64_MIN), wrap64(((0 ^ uint64_t(I64_MAX)) + uint64_t(I64_MAX)) - uint64_t(I64_MIN)));
}

TEST_F(JitE2eFixedRegs, ShiftsKeepValueAndCount)
{
    auto shift = reinterpret_cast<int32_t (*)(int32_t, int32_t)>(method("ShiftLive", 2));
    auto lshift = reinterpret_cast<int64_t (*)(int64_t, int32_t)>(method("LongShiftLive", 2));
    ASSERT_TRUE(shift && lshift);
    const int64_t values[] = {0, 1, -1, 0x12345678, I32_MIN, I32_MAX, I64_MIN, I64_MAX, -0x123456789ALL};
    for (int64_t v : values) {
        for (int32_t n : {0, 1, 5, 31}) {
            uint32_t a = uint32_t(v);
            uint32_t r = (a << n) ^ uint32_t(int32_t(a) >> n) ^ (a >> n);
            EXPECT_EQ(shift(int32_t(a), n), wrap32(r + a + uint32_t(n))) << v << " " << n;
        }
        for (int32_t n : {0, 1, 33, 63}) {
            uint64_t a = uint64_t(v);
            uint64_t r = (((a << n) ^ uint64_t(v >> n)) + (a >> n)) ^ a;
            EXPECT_EQ(lshift(v, n), wrap64(r + uint64_t(int64_t(n)))) << v << " " << n;
        }
    }
}

TEST_F(JitE2eFixedRegs, UnsignedCheckedMultiplyKeepsItsSources)
{
    auto mul = reinterpret_cast<int32_t (*)(int32_t, int32_t)>(method("MulOvfUnLive", 2));
    auto lmul = reinterpret_cast<int64_t (*)(int64_t, int64_t)>(method("LongMulOvfUnLive", 2));
    ASSERT_TRUE(mul && lmul);
    // Pairs whose unsigned product fits, at and near the limits.
    const uint32_t pairs32[][2] = {{0, 0}, {1, 0xFFFFFFFFu}, {0xFFFFu, 0x10001u}, {65536, 65535}, {3, 0x55555555u},
                                   {12345, 6789}, {0xFFFFFFFFu, 1}, {2, 0x7FFFFFFFu}};
    for (const auto &p : pairs32)
        EXPECT_EQ(mul(int32_t(p[0]), int32_t(p[1])), wrap32((p[0] * p[1] + p[0]) ^ p[1])) << p[0] << " " << p[1];
    const uint64_t pairs64[][2] = {{0, 0}, {1, ~0ull}, {0xFFFFFFFFull, 0x100000001ull}, {3, 0x5555555555555555ull},
                                   {1ull << 32, 0xFFFFFFFFull}, {~0ull, 1}, {123456789, 987654321}};
    for (const auto &p : pairs64)
        EXPECT_EQ(lmul(int64_t(p[0]), int64_t(p[1])), wrap64((p[0] * p[1] - p[0]) ^ p[1])) << p[0] << " " << p[1];
}

// The old value comes back and the location changes only when it held the comparand; value and
// comparand are both read again afterwards.
TEST_F(JitE2eFixedRegs, CompareExchangeKeepsValueAndComparand)
{
    auto cas = reinterpret_cast<int32_t (*)(int32_t, int32_t, int32_t)>(method("CasLive", 3));
    auto lcas = reinterpret_cast<int64_t (*)(int64_t, int64_t, int64_t)>(method("LongCasLive", 3));
    ASSERT_TRUE(cas && lcas);
    const int64_t values[] = {0, 1, -1, 42, I32_MIN, I32_MAX, I64_MIN, I64_MAX};
    for (int64_t v : values)
        for (int64_t value : values)
            for (int64_t comparand : {v, v ^ 1, value}) {
                uint32_t v32 = uint32_t(v), val32 = uint32_t(value), cmp32 = uint32_t(comparand);
                uint32_t loc32 = v32 == cmp32 ? val32 : v32;
                EXPECT_EQ(cas(int32_t(v32), int32_t(val32), int32_t(cmp32)), wrap32(((v32 ^ loc32) + val32) ^ cmp32))
                    << v << " " << value << " " << comparand;
                uint64_t v64 = uint64_t(v), val64 = uint64_t(value), cmp64 = uint64_t(comparand);
                uint64_t loc64 = v64 == cmp64 ? val64 : v64;
                EXPECT_EQ(lcas(v, value, comparand), wrap64(((v64 ^ loc64) + val64) - cmp64))
                    << v << " " << value << " " << comparand;
            }
}

// A dividend or shift count that is the stack pointer itself (the address of the frame's only
// local, at offset 0 from it) is copied into the fixed register like any other source.
TEST_F(JitE2eFixedRegs, StackPointerSourcesReachTheFixedRegisters)
{
    auto rem = reinterpret_cast<int64_t (*)(int64_t)>(method("LocalAddressRem", 1));
    auto div_check = reinterpret_cast<int64_t (*)(int64_t)>(method("LocalAddressDivCheck", 1));
    auto shift = reinterpret_cast<int64_t (*)(int64_t)>(method("ShiftByLocalAddress", 1));
    ASSERT_TRUE(rem && div_check && shift);
    EXPECT_EQ(rem(8), 0); // an int64 local is 8-aligned
    for (int64_t d : {int64_t{1}, int64_t{3}, int64_t{7}, int64_t{8}, int64_t{1000}, int64_t{65537}, I64_MAX}) {
        EXPECT_GE(rem(d), 0) << d;
        EXPECT_LT(rem(d), d) << d;
        EXPECT_EQ(div_check(d), 0) << d;
    }
    // Whatever the count, an arithmetic shift keeps 0 and -1 and the sign of the minimum.
    EXPECT_EQ(shift(0), 0);
    EXPECT_EQ(shift(-1), -1);
    EXPECT_LT(shift(I64_MIN), 0);
}

} // namespace
