// Division and remainder by constants (tests/jit/il/div-const.il) against the same operation in
// C++: every divisor of the table, signed and unsigned, int32 and int64, over edge dividends, with
// the optimisations that rewrite them (constant propagation, global register allocation) on and
// off. The dividend lives in two blocks, so global allocation may keep it in a callee-saved
// register while the divisor takes a division register.
#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <string>

#include "e2e-support.h"

namespace {

enum class DivOp { Div, Rem, DivUn, RemUn };
constexpr DivOp OPS[] = {DivOp::Div, DivOp::Rem, DivOp::DivUn, DivOp::RemUn};

const char *op_name(DivOp op)
{
    switch (op) {
    case DivOp::Div: return "Div";
    case DivOp::Rem: return "Rem";
    case DivOp::DivUn: return "DivUn";
    case DivOp::RemUn: return "RemUn";
    }
    return "";
}

// The method compiled for op, type and divisor: <op>_<I4|I8>_<divisor>, "m" for a minus sign.
std::string method_name(DivOp op, const char *type, int64_t divisor)
{
    std::string digits = divisor == std::numeric_limits<int64_t>::min() ? "9223372036854775808"
                                                                         : std::to_string(divisor < 0 ? -divisor : divisor);
    return std::string(op_name(op)) + "_" + type + "_" + (divisor < 0 ? "m" : "") + digits;
}

template <typename S> S reference(DivOp op, S x, S d)
{
    using U = std::make_unsigned_t<S>;
    switch (op) {
    case DivOp::Div: return x / d;
    case DivOp::Rem: return x % d;
    case DivOp::DivUn: return S(U(x) / U(d));
    case DivOp::RemUn: return S(U(x) % U(d));
    }
    return 0;
}

template <typename S> struct Table {
    const char *type;
    S divisors[12];
    S dividends[14];
};

using e2e::MAX32;
using e2e::MAX64;
using e2e::MIN32;
using e2e::MIN64;

constexpr Table<int32_t> I4_TABLE = {
    "I4",
    {1, -1, 2, 3, 7, -7, 4, 16, 1 << 30, MIN32, 641, MAX32},
    {0, 1, -1, 2, 3, -3, 5, -5, 100, -100, 123456789, -987654321, MIN32, MAX32}};
constexpr Table<int64_t> I8_TABLE = {
    "I8",
    {1, -1, 2, 3, 7, -7, 4, 16, int64_t(1) << 32, MIN64, 641, MAX64},
    {0, 1, -1, 2, 3, -3, 5, -5, 100, -100, 0x123456789ABCLL, -0x7654321FEDCBLL, MIN64, MAX64}};

uint32_t option_sets[] = {0, VORN_OPT_LINEARS, VORN_OPT_CONSPROP, VORN_OPT_LINEARS | VORN_OPT_CONSPROP};

template <typename S> void check_table(const Table<S> &table)
{
    using Fn = S (*)(S, int32_t);
    for (uint32_t off : option_sets) {
        uint32_t opts = e2e::default_opts() & ~off;
        for (DivOp op : OPS) {
            for (S d : table.divisors) {
                std::string name = method_name(op, table.type, d);
                auto f = reinterpret_cast<Fn>(e2e::compile_unpublished_in("DivConst", "K", name.c_str(), 2, opts));
                ASSERT_NE(f, nullptr) << name;
                for (S x : table.dividends) {
                    bool signed_op = op == DivOp::Div || op == DivOp::Rem;
                    if (signed_op && d == -1 && x == std::numeric_limits<S>::min())
                        continue;  // raises, tested elsewhere
                    EXPECT_EQ(f(x, 1), reference(op, x, d))
                        << name << "(" << x << ") with options 0x" << std::hex << opts;
                    EXPECT_EQ(f(x, 0), x) << name;
                }
            }
        }
    }
}

struct JitE2eDivConst : ::testing::Test {
    void SetUp() override { e2e::start(); }
};

TEST_F(JitE2eDivConst, Int32ByConstantsMatchesCpp) { check_table(I4_TABLE); }

TEST_F(JitE2eDivConst, Int64ByConstantsMatchesCpp) { check_table(I8_TABLE); }

} // namespace
