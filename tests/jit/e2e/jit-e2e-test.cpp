// Whole methods from IL to running code: the fixture assembly (e2e.il) is loaded with the real
// loader, each method compiled through the engine's compile entry and the real JIT driver into
// the code manager, and the code called through a C function pointer, table-driven. Calls
// between methods go through the patch resolver of e2e-resolver.cpp.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <thread>
#include <utility>
#include <vector>

#include "e2e-support.h"

namespace {

using I32 = int32_t (*)(int32_t, int32_t);
using I64 = int64_t (*)(int64_t, int64_t);
using F64 = double (*)(double, double);

struct JitE2e : ::testing::Test {
    void SetUp() override { e2e::start(); }
};

using e2e::code_of;
using e2e::MAX32;
using e2e::MAX64;
using e2e::MIN32;
using e2e::MIN64;

TEST_F(JitE2e, ConstantReturn)
{
    auto f = code_of<int32_t (*)()>("Ret42", 0);
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(f(), 42);
}

struct I32Case {
    const char *method;
    int32_t a, b, expected;
};

TEST_F(JitE2e, Int32Arithmetic)
{
    const I32Case cases[] = {
        {"Add", 2, 3, 5},           {"Add", MAX32, 1, MIN32},    {"Add", -1, 0, -1},
        {"Sub", 2, 3, -1},          {"Sub", MIN32, 1, MAX32},    {"Mul", -7, 6, -42},
        {"Mul", 65536, 65536, 0},   {"Div", 7, 2, 3},            {"Div", -7, 2, -3},
        {"Div", 100, -7, -14},      {"Rem", 7, 2, 1},            {"Rem", -7, 2, -1},
        {"Rem", 100, -7, 2},        {"DivUn", -1, 2, MAX32},     {"RemUn", -1, 10, 5},
        {"Shl", 1, 31, MIN32},      {"Shl", 1, 33, 2},           {"Shl", 3, 0, 3},
        {"Shr", -16, 2, -4},        {"Shr", MIN32, 31, -1},      {"ShrUn", -16, 28, 15},
        {"ShrUn", -1, 33, MAX32},   {"And", 0xF0F0, 0xFF00, 0xF000}, {"Or", 0xF0, 0x0F, 0xFF},
        {"Xor", -1, 0x55, ~0x55},   {"Neg", 5, 0, -5},           {"Neg", MIN32, 0, MIN32},
        {"Not", 0, 0, -1},          {"AddConst", -1000, 0, 0},   {"MulConst", 6, 0, 42},
        {"DivConst", -50, 0, -7},   {"DivConst", 49, 0, 7},      {"ShlConst", 5, 0, 40},
        {"AddOvf", 1, 2, 3},        {"MulOvfUn", 65535, 65537, -1}, {"ConvOvfU1", 255, 0, 255},
    };
    for (const I32Case &c : cases) {
        auto f = code_of<I32>(c.method, 2);
        ASSERT_NE(f, nullptr) << c.method;
        EXPECT_EQ(f(c.a, c.b), c.expected) << c.method << "(" << c.a << ", " << c.b << ")";
    }
}

struct I64Case {
    const char *method;
    int64_t a, b, expected;
};

TEST_F(JitE2e, Int64Arithmetic)
{
    const I64Case cases[] = {
        {"LAdd", MAX64, 1, MIN64},
        {"LAdd", 1LL << 40, 1LL << 40, 1LL << 41},
        {"LSub", 0, 1, -1},
        {"LMul", 1LL << 31, 1LL << 31, 1LL << 62},
        {"LMul", -3, 1LL << 40, -(3LL << 40)},
        {"LDiv", -(1LL << 40), 3, -(1LL << 40) / 3},
        {"LRem", -(1LL << 40) - 1, 7, (-(1LL << 40) - 1) % 7},
        {"LDivUn", -1, 2, MAX64},
        {"LShl", 1, 63, MIN64},
        {"LShl", 1, 65, 2},
        {"LShr", MIN64, 63, -1},
        {"LShrUn", MIN64, 63, 1},
        {"LXor", 0x0123456789abcdefLL, -1, ~0x0123456789abcdefLL},
        {"LConst", 1, 0, 0x12345678aLL},
        {"Widen", 0x1ffffffffLL, 0, -1},
        {"WidenUn", 0x1ffffffffLL, 0, 0xffffffffLL},
        {"Fact", 20, 0, 2432902008176640000LL},
        {"Fact", 1, 0, 1},
    };
    for (const I64Case &c : cases) {
        auto f = code_of<I64>(c.method, 2);
        ASSERT_NE(f, nullptr) << c.method;
        EXPECT_EQ(f(c.a, c.b), c.expected) << c.method << "(" << c.a << ", " << c.b << ")";
    }
}

TEST_F(JitE2e, ComparesAndBranches)
{
    // Compares return bool: only the low byte of the result register is defined.
    const I32Case compares[] = {
        {"Lt", 1, 2, 1},    {"Lt", 2, 1, 0},  {"Lt", -1, 0, 1}, {"LtUn", -1, 0, 0},
        {"LtUn", 0, -1, 1}, {"Eq", 5, 5, 1},  {"Eq", 5, 6, 0},  {"Gt", MAX32, MIN32, 1},
    };
    for (const I32Case &c : compares) {
        auto f = code_of<I32>(c.method, 2);
        ASSERT_NE(f, nullptr) << c.method;
        EXPECT_EQ(f(c.a, c.b) & 0xff, c.expected) << c.method << "(" << c.a << ", " << c.b << ")";
    }
    const I32Case branches[] = {
        {"Max", 3, 9, 9},     {"Max", 9, 3, 9},      {"Max", MIN32, MAX32, MAX32},
        {"Sign", -5, 0, -1},  {"Sign", 0, 0, 0},     {"Sign", 5, 0, 1},   {"Sign", MIN32, 0, -1},
        {"BelowUn", 1, 2, 1}, {"BelowUn", -1, 2, 0}, {"BelowUn", 2, -1, 1},
    };
    for (const I32Case &c : branches) {
        auto f = code_of<I32>(c.method, 2);
        ASSERT_NE(f, nullptr) << c.method;
        EXPECT_EQ(f(c.a, c.b), c.expected) << c.method << "(" << c.a << ", " << c.b << ")";
    }
    auto llt = code_of<bool (*)(int64_t, int64_t)>("LLt", 2);
    ASSERT_NE(llt, nullptr);
    EXPECT_TRUE(llt(MIN64, MAX64));
    EXPECT_FALSE(llt(1LL << 40, 1));
    auto bool_not = code_of<bool (*)(bool)>("BoolNot", 1);
    ASSERT_NE(bool_not, nullptr);
    EXPECT_FALSE(bool_not(true));
    EXPECT_TRUE(bool_not(false));
}

TEST_F(JitE2e, LoopsAndLocals)
{
    const I32Case cases[] = {
        {"SumTo", 0, 0, 0},   {"SumTo", 1, 0, 1},     {"SumTo", 100, 0, 5050}, {"SumTo", 65535, 0, 2147450880},
        {"Nested", 0, 5, 0},  {"Nested", 3, 4, 18},   {"Nested", 10, 10, 2025},
    };
    for (const I32Case &c : cases) {
        auto f = code_of<I32>(c.method, 2);
        ASSERT_NE(f, nullptr) << c.method;
        EXPECT_EQ(f(c.a, c.b), c.expected) << c.method << "(" << c.a << ", " << c.b << ")";
    }
}

TEST_F(JitE2e, SwitchOfTenCases)
{
    auto f = code_of<I32>("Switch10", 2);
    ASSERT_NE(f, nullptr);
    for (int32_t i = -2; i <= 11; ++i) {
        int32_t expected = i >= 0 && i < 10 ? 100 + i : -1;
        EXPECT_EQ(f(i, 0), expected) << i;
    }
    EXPECT_EQ(f(MIN32, 0), -1);
    EXPECT_EQ(f(MAX32, 0), -1);
}

TEST_F(JitE2e, NineArgumentsSomeOnTheStack)
{
    auto nine = code_of<int64_t (*)(int64_t, int64_t, int64_t, int64_t, int64_t, int64_t, int64_t, int64_t,
                                     int64_t)>("Nine", 9);
    ASSERT_NE(nine, nullptr);
    EXPECT_EQ(nine(1, 1, 1, 1, 1, 1, 1, 1, 1), 45);
    EXPECT_EQ(nine(1, 10, 100, 1000, 10000, 100000, 1000000, 10000000, 100000000), 987654321);
    auto call_nine = code_of<I64>("CallNine", 2);
    ASSERT_NE(call_nine, nullptr);
    for (int64_t x : {0LL, 1LL, -5LL, 1LL << 40}) {
        int64_t expected = 0;
        for (int k = 0; k < 9; ++k)
            expected += (x + k) * (k + 1);
        EXPECT_EQ(call_nine(x, 0), expected) << x;
    }
}

TEST_F(JitE2e, CallsAndRecursion)
{
    auto call_add = code_of<I32>("CallAdd", 2);
    ASSERT_NE(call_add, nullptr);
    EXPECT_EQ(call_add(20, 1), 42);
    auto fib = code_of<I32>("Fib", 2);
    ASSERT_NE(fib, nullptr);
    const int32_t expected[][2] = {{0, 0}, {1, 1}, {2, 1}, {10, 55}, {20, 6765}, {25, 75025}};
    for (const auto &e : expected)
        EXPECT_EQ(fib(e[0], 0), e[1]) << e[0];
}

TEST_F(JitE2e, Float64)
{
    struct Case {
        const char *method;
        double a, b, expected;
    };
    const Case cases[] = {
        {"FAdd", 0.5, 0.25, 0.75}, {"FSub", 1.0, 3.0, -2.0},  {"FMul", 1.5, -4.0, -6.0},
        {"FDiv", 1.0, 4.0, 0.25},  {"FNeg", 2.5, 0, -2.5},    {"FConst", 3.0, 0, 1.5},
        {"FMax", 1.0, 2.0, 2.0},   {"FMax", 2.0, 1.0, 2.0},
    };
    for (const Case &c : cases) {
        auto f = code_of<F64>(c.method, 2);
        ASSERT_NE(f, nullptr) << c.method;
        EXPECT_EQ(f(c.a, c.b), c.expected) << c.method << "(" << c.a << ", " << c.b << ")";
    }
    auto lt = code_of<bool (*)(double, double)>("FLt", 2);
    ASSERT_NE(lt, nullptr);
    EXPECT_TRUE(lt(1.0, 2.0));
    EXPECT_FALSE(lt(2.0, 1.0));
    EXPECT_FALSE(lt(std::nan(""), 1.0));
    auto from_int = code_of<double (*)(int32_t)>("FromInt", 1);
    ASSERT_NE(from_int, nullptr);
    EXPECT_EQ(from_int(-7), -7.0);
    auto to_int = code_of<int32_t (*)(double)>("ToInt", 1);
    ASSERT_NE(to_int, nullptr);
    EXPECT_EQ(to_int(-7.9), -7);
    auto geometric = code_of<double (*)(double, int32_t)>("Geometric", 2);
    ASSERT_NE(geometric, nullptr);
    EXPECT_EQ(geometric(2.0, 10), 1023.0);
    EXPECT_EQ(geometric(0.5, 3), 1.75);
}

// Fresh, unpublished copies compiled with and without linear scan compute the same.
TEST_F(JitE2e, SameResultsWithoutLinearScan)
{
    for (uint32_t opts : {e2e::default_opts(), e2e::default_opts() & ~VORN_OPT_LINEARS}) {
        auto fib = reinterpret_cast<I32>(e2e::compile_unpublished("Fib", 2, opts));
        ASSERT_NE(fib, nullptr) << opts;
        EXPECT_EQ(fib(20, 0), 6765) << opts;
        auto nested = reinterpret_cast<I32>(e2e::compile_unpublished("Nested", 2, opts));
        ASSERT_NE(nested, nullptr) << opts;
        EXPECT_EQ(nested(10, 10), 2025) << opts;
        auto fact = reinterpret_cast<I64>(e2e::compile_unpublished("Fact", 2, opts));
        ASSERT_NE(fact, nullptr) << opts;
        EXPECT_EQ(fact(20, 0), 2432902008176640000LL) << opts;
    }
}

TEST_F(JitE2e, SecondPublicationReturnsTheFirstCode)
{
    void *first = e2e::compile("Xor", 2);
    ASSERT_NE(first, nullptr);
    int32_t before = vorn_jit_discarded_method_code();
    void *again = e2e::compile_inner("Xor", 2, e2e::default_opts());
    EXPECT_EQ(again, first);
    EXPECT_EQ(vorn_jit_discarded_method_code(), before + 1);
}

TEST_F(JitE2e, EmulatedOpcodesCallTheirHelpers)
{
    auto frem = code_of<F64>("FRem", 2);
    ASSERT_NE(frem, nullptr);
    for (auto [a, b] : {std::pair{7.5, 2.0}, std::pair{-7.5, 2.0}, std::pair{1e300, 3.0}, std::pair{5.0, 0.0}}) {
        double expected = std::fmod(a, b);
        double got = frem(a, b);
        if (std::isnan(expected))
            EXPECT_TRUE(std::isnan(got)) << a << " % " << b;
        else
            EXPECT_EQ(got, expected) << a << " % " << b;
    }
    auto to_u8 = code_of<uint64_t (*)(double)>("DToU8", 1);
    ASSERT_NE(to_u8, nullptr);
    for (double d : {0.0, 1.5, 9007199254740992.0, 1.8e19})
        EXPECT_EQ(to_u8(d), static_cast<uint64_t>(d)) << d;
    auto u4_to_d = code_of<double (*)(int32_t)>("U4ToD", 1);
    ASSERT_NE(u4_to_d, nullptr);
    EXPECT_EQ(u4_to_d(-1), 4294967295.0);
    EXPECT_EQ(u4_to_d(7), 7.0);
}

TEST_F(JitE2e, NativeIntAndWideConstants)
{
    auto add_native = code_of<intptr_t (*)(int32_t, intptr_t)>("AddNative", 2);
    ASSERT_NE(add_native, nullptr);
    EXPECT_EQ(add_native(-1, 0), -1);
    EXPECT_EQ(add_native(-1, intptr_t(1) << 40), (intptr_t(1) << 40) - 1);
    auto above = code_of<I64>("AboveBig", 2);
    ASSERT_NE(above, nullptr);
    EXPECT_EQ(above(0x100000001LL, 0) & 0xffffffff, 1);
    EXPECT_EQ(above(0x100000000LL, 0) & 0xffffffff, 0);
    EXPECT_EQ(above(-0x200000000LL, 0) & 0xffffffff, 0);
}

// Two threads compile the same method at once through the driver's entry: both get the code
// published first, and one compilation counts as discarded.
TEST_F(JitE2e, TwoThreadsPublishingOneMethodShareTheFirstCode)
{
    int32_t before = vorn_jit_discarded_method_code();
    void *codes[2] = {};
    std::vector<std::thread> threads;
    for (int i = 0; i < 2; ++i)
        threads.emplace_back([&codes, i] {
            e2e::start();
            codes[i] = e2e::compile_inner("Nested", 2, e2e::default_opts());
            e2e::finish_thread();
        });
    e2e::join(threads);
    ASSERT_NE(codes[0], nullptr);
    EXPECT_EQ(codes[0], codes[1]);
    // A process that compiled the method before (other tests in the same run) discards both.
    EXPECT_GE(vorn_jit_discarded_method_code(), before + 1);
    EXPECT_EQ(reinterpret_cast<I32>(codes[0])(3, 4), 18);
}

} // namespace

namespace {

// ConstrainedOwn(&c, b) with c.v = a: Next(1) then Next(b) on the caller's value, never a boxed
// copy: (a + 1) + (a + 1 + b), and c.v ends as a + 1 + b.
TEST_F(JitE2e, ConstrainedCallsOnValueTypes)
{
    auto f = code_of<int32_t (*)(int32_t *, int32_t)>("ConstrainedOwn", 2);
    ASSERT_NE(f, nullptr);
    const int32_t cases[][2] = {{0, 0}, {10, 5}, {-1, -3}, {1000, -1000}};
    for (const auto &c : cases) {
        int32_t v = c[0];
        EXPECT_EQ(f(&v, c[1]), (c[0] + 1) + (c[0] + 1 + c[1])) << c[0] << ", " << c[1];
        EXPECT_EQ(v, c[0] + 1 + c[1]);
    }
}

} // namespace
