// Floating-point emission run on the processor: compares and branches with NaN, conversions
// (unsigned 64-bit to double, truncations, the zeroed destination of low-lane writers), the square
// root, constants, negation and absolute value, and the finiteness check, whose failure path
// leaves rsp as it was.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <vector>

#include "amd64-calls-support.h"
#include "jit/amd64/amd64-emit.h"
#include "arch/amd64/amd64-encoder.h"
#include "jit/ir/jit-print.h"
#include "metadata/image/mempool.h"
#include "metadata/types/metadata-types.h"
#include "support/amd64-registers.h"

namespace {

using namespace amd64_regs;
// Checks floating-point code by calling it and comparing the result with what the host compiler or
// C library computes for the same input. Each test fills a CallUnit with a few instructions on
// fixed hardware registers, emits them, appends a ret by hand and casts the finished memory to a
// function type. The registers follow the System V convention: doubles arrive in xmm0 and xmm1,
// integers in rdi, and results leave in xmm0 or rax. Where the sign of zero matters, results are
// compared as bytes, since == treats 0.0 and -0.0 as equal.
const double nan_ = std::numeric_limits<double>::quiet_NaN();
const double inf = std::numeric_limits<double>::infinity();

// One instruction (dreg, sreg1, sreg2 hardware registers) followed by ret.
template <class F> F single(CallUnit &u, int opcode, int dreg, int sreg1, int sreg2 = -1, void *p0 = nullptr)
{
    // The instruction joins whatever the unit's block already holds, so a caller can queue a
    // longer sequence first and pass OP_NOP here just to finish it.
    VornInst *ins = u.ins(opcode, dreg, sreg1, sreg2);
    ins->inst_p0 = p0;
    u.emit();
    uint8_t *p = u.cfg->native_code + u.cfg->code_length;
    amd64_ret(p);
    // code_length must take in the ret: finish copies up to that length and writes its landing
    // there, which would otherwise replace the ret.
    u.cfg->code_length = (int32_t)(p - u.cfg->native_code);
    return reinterpret_cast<F>(u.finish());
}

// Compares a in xmm0 with b in xmm1 and returns all of rax, so stray upper bits left by the set
// instruction would show as a wrong result. A new unit per call keeps earlier instructions out of
// the block.
long set_result(int opcode, double a, double b)
{
    CallUnit u;
    return single<long (*)(double, double)>(u, opcode, RAX, 0, 1)(a, b);
}

// Single-precision counterpart of set_result, with both arguments passed as floats in the low
// lanes of xmm0 and xmm1.
long set_result_r4(int opcode, float a, float b)
{
    CallUnit u;
    return single<long (*)(float, float)>(u, opcode, RAX, 0, 1)(a, b);
}

// The processor's scalar compare reports a NaN operand by setting the zero, parity and carry flags
// together, which on the first and last alone looks like both equal and below. The table therefore
// gives each opcode its NaN answer separately from its answer for ordinary numbers.
TEST(Amd64FloatExec, CompareIntoRegisterWithNaN)
{
    struct Case {
        int opcode;
        long nan_result;
        // Reference for operands without NaN, where an opcode and its _UN form must agree; they
        // differ only in nan_result.
        bool (*ordered)(double, double);
    } cases[] = {
        {OP_FLOAT_CLT, 0, [](double a, double b) { return a < b; }},
        {OP_FLOAT_CLT_UN, 1, [](double a, double b) { return a < b; }},
        {OP_FLOAT_CEQ, 0, [](double a, double b) { return a == b; }},
        {OP_FLOAT_CNEQ, 1, [](double a, double b) { return a != b; }},
        {OP_FLOAT_CGT, 0, [](double a, double b) { return a > b; }},
        {OP_FLOAT_CGT_UN, 1, [](double a, double b) { return a > b; }},
        {OP_FLOAT_CGE, 0, [](double a, double b) { return a >= b; }},
        {OP_FLOAT_CLE, 0, [](double a, double b) { return a <= b; }},
    };
    const double values[] = {-1.5, 0.0, 2.0, inf, -inf};
    for (const Case &c : cases) {
        // NaN is tried on the left, on the right and on both sides, because code that swaps the
        // operands to reuse a flag condition must still give the same answer.
        EXPECT_EQ(set_result(c.opcode, nan_, 1.0), c.nan_result) << vorn_inst_name(c.opcode);
        EXPECT_EQ(set_result(c.opcode, 1.0, nan_), c.nan_result) << vorn_inst_name(c.opcode);
        EXPECT_EQ(set_result(c.opcode, nan_, nan_), c.nan_result) << vorn_inst_name(c.opcode);
        // All 25 ordered pairs run, including equal values and infinities of both signs.
        for (double a : values)
            for (double b : values)
                EXPECT_EQ(set_result(c.opcode, a, b), (long)c.ordered(a, b)) << vorn_inst_name(c.opcode) << " " << a << " " << b;
    }
    const float fnan = std::numeric_limits<float>::quiet_NaN();
    struct R4Case {
        int opcode;
        long nan_result;
        bool (*ordered)(float, float);
    } r4_cases[] = {
        {OP_R4_CEQ, 0, [](float a, float b) { return a == b; }},
        {OP_R4_CGT, 0, [](float a, float b) { return a > b; }},
        {OP_R4_CGT_UN, 1, [](float a, float b) { return a > b; }},
        {OP_R4_CLT, 0, [](float a, float b) { return a < b; }},
        {OP_R4_CLT_UN, 1, [](float a, float b) { return a < b; }},
    };
    for (const R4Case &c : r4_cases) {
        EXPECT_EQ(set_result_r4(c.opcode, fnan, 1.0f), c.nan_result) << vorn_inst_name(c.opcode);
        for (float a : {-1.0f, 0.5f, 3.0f})
            for (float b : {-1.0f, 0.5f, 3.0f})
                EXPECT_EQ(set_result_r4(c.opcode, a, b), (long)c.ordered(a, b)) << vorn_inst_name(c.opcode);
    }
}

// fcompare xmm0, xmm1; branch to T; fall through returns 0, T returns 1.
long branch_taken(int opcode, double a, double b)
{
    CallUnit u;
    // The compare only sets flags, so the branch has to follow it directly in the block.
    u.ins(OP_FCOMPARE, -1, 0, 1);
    VornBasicBlock *target = new_bb(u.cfg);
    VornInst *br = u.ins(opcode);
    br->inst_many_bb = static_cast<VornBasicBlock **>(vorn_mempool_alloc0(u.cfg->mempool, 2 * sizeof(VornBasicBlock *)));
    // Only the taken target is set; the other path is simply the code written after the block.
    br->inst_true_bb = target;
    u.emit();
    uint8_t *p = u.cfg->native_code + u.cfg->code_length;
    amd64_mov_reg_imm(p, RAX, 0);
    amd64_ret(p);
    // The target block is never emitted itself. Its offset is filled in by hand, before finish, so
    // that the branch's block patch resolves to the code returning 1.
    target->native_offset = (int32_t)(p - u.cfg->native_code);
    amd64_mov_reg_imm(p, RAX, 1);
    amd64_ret(p);
    u.cfg->code_length = (int32_t)(p - u.cfg->native_code);
    return reinterpret_cast<long (*)(double, double)>(u.finish())(a, b);
}

// Checks that NaN takes exactly the _UN branches. An equality branch testing the zero flag alone
// would be taken for NaN, yet OP_FLOAT_BEQ must fall through.
TEST(Amd64FloatExec, BranchesWithNaN)
{
    struct Case {
        int opcode;
        long nan_taken;
        bool (*ordered)(double, double);
    } cases[] = {
        {OP_FLOAT_BEQ, 0, [](double a, double b) { return a == b; }},
        {OP_FLOAT_BNE_UN, 1, [](double a, double b) { return a != b; }},
        {OP_FLOAT_BLT, 0, [](double a, double b) { return a < b; }},
        {OP_FLOAT_BLT_UN, 1, [](double a, double b) { return a < b; }},
        {OP_FLOAT_BGT, 0, [](double a, double b) { return a > b; }},
        {OP_FLOAT_BGT_UN, 1, [](double a, double b) { return a > b; }},
        {OP_FLOAT_BGE, 0, [](double a, double b) { return a >= b; }},
        {OP_FLOAT_BGE_UN, 1, [](double a, double b) { return a >= b; }},
        {OP_FLOAT_BLE, 0, [](double a, double b) { return a <= b; }},
        {OP_FLOAT_BLE_UN, 1, [](double a, double b) { return a <= b; }},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(branch_taken(c.opcode, nan_, 2.0), c.nan_taken) << vorn_inst_name(c.opcode);
        EXPECT_EQ(branch_taken(c.opcode, 2.0, nan_), c.nan_taken) << vorn_inst_name(c.opcode);
        for (double a : {-3.0, 2.0, 7.5})
            for (double b : {-3.0, 2.0, 7.5})
                EXPECT_EQ(branch_taken(c.opcode, a, b), (long)c.ordered(a, b)) << vorn_inst_name(c.opcode) << " " << a << " " << b;
    }
}

TEST(Amd64FloatExec, UnsignedLongToDouble)
{
    // The signed conversion instruction would read values with the top bit set as negative, so the
    // list crosses 2^63 and goes up to the largest 64-bit value.
    const uint64_t values[] = {0, 1, 12345, (1ull << 63) - 1, (1ull << 63), (1ull << 63) + 1, ~0ull, 0xFFFFFFFFFFFFF7FFull};
    CallUnit u;
    auto fn = single<double (*)(uint64_t)>(u, OP_LONG_CONV_TO_R_UN, 0, RDI);
    for (uint64_t v : values)
        EXPECT_EQ(fn(v), (double)v) << v;
    // Fixed answers that do not rest on the compiler's own conversion. Doubles near 2^63 are 2048
    // apart, so 2^63 + 1 rounds down to 2^63, while the all-ones value rounds up to 2^64.
    EXPECT_EQ(fn((1ull << 63) + 1), std::ldexp(1.0, 63));
    EXPECT_EQ(fn(~0ull), std::ldexp(1.0, 64));
}

// A 32-bit result leaves the upper half of the register to the writer: only the low half counts.
long low_bits(int opcode, long value)
{
    // A result of -3 written to eax reads back from rax as 4294967293; narrowing to 32 bits and
    // widening again restores -3. Other opcodes pass through whole, so their upper bits are
    // checked too.
    return opcode == OP_FLOAT_CONV_TO_I4 || opcode == OP_R4_CONV_TO_I4 ? (long)(int32_t)value : value;
}

// Covers truncation toward zero and wrapping into narrow types: 70000 as a 16-bit value is 70000 -
// 65536 = 4464, and -129 as an 8-bit value is 127. 4294967295 does not fit a signed 32-bit result,
// so the unsigned form needs a wider conversion.
TEST(Amd64FloatExec, TruncatingConversions)
{
    struct Case {
        int opcode;
        double in;
        long out;
    } cases[] = {
        {OP_FLOAT_CONV_TO_I4, -3.9, -3},        {OP_FLOAT_CONV_TO_I8, 1e15 + 0.5, 1000000000000000L},
        {OP_FLOAT_CONV_TO_U4, 4294967295.0, 4294967295L}, {OP_FLOAT_CONV_TO_I2, 70000.0, (int16_t)70000},
        {OP_FLOAT_CONV_TO_I1, -129.0, (int8_t)-129},        {OP_FLOAT_CONV_TO_U2, 65537.0, 1},
        {OP_FLOAT_CONV_TO_U1, 257.9, 1},
    };
    for (const Case &c : cases) {
        CallUnit u;
        EXPECT_EQ(low_bits(c.opcode, single<long (*)(double)>(u, c.opcode, RAX, 0)(c.in)), c.out) << vorn_inst_name(c.opcode);
    }
    struct R4Case {
        int opcode;
        float in;
        long out;
    } r4_cases[] = {
        {OP_R4_CONV_TO_U4, 3.9f, 3}, {OP_R4_CONV_TO_U4, 4294967040.0f, 4294967040L},
        {OP_R4_CONV_TO_I4, -7.99f, -7}, {OP_R4_CONV_TO_I8, 1e12f, 999999995904L},
        {OP_R4_CONV_TO_I1, 200.0f, (int8_t)200}, {OP_R4_CONV_TO_U2, -1.0f, 0xFFFF},
    };
    // The float inputs are exactly representable or already rounded: 1e12f is stored as
    // 999999995904, which is why that is the expected integer.
    for (const R4Case &c : r4_cases) {
        CallUnit u;
        EXPECT_EQ(low_bits(c.opcode, single<long (*)(float)>(u, c.opcode, RAX, 0)(c.in)), c.out) << vorn_inst_name(c.opcode);
    }
    // Out of range: the processor's integer indefinite, never a fault.
    CallUnit u;
    // The indefinite value for a 64-bit result has only the top bit set, which equals INT64_MIN.
    EXPECT_EQ(single<long (*)(double)>(u, OP_FLOAT_CONV_TO_I8, RAX, 0)(nan_), INT64_MIN);
}

TEST(Amd64FloatExec, SquareRootIsBitEqual)
{
    CallUnit u;
    auto fn = single<double (*)(double)>(u, OP_SQRT, 0, 0);
    // The inputs include a subnormal, 1e-310, and -0.0, whose root must keep its sign.
    for (double v : {0.0, -0.0, 2.0, 1e-310, 1e300, 0.1, inf}) {
        double a = fn(v), b = std::sqrt(v);
        EXPECT_EQ(std::memcmp(&a, &b, 8), 0) << v;
    }
    // Only NaN-ness is checked, since the sign and payload of a NaN may differ between
    // computations.
    EXPECT_TRUE(std::isnan(fn(-1.0)));
}

// xorps xmmN, xmmN (0F 57 /r, REX.RB for xmm8-15).
std::vector<uint8_t> zero_idiom(int xmm)
{
    // For xmm9 this gives 45 0F 57 C9 and for xmm1 0F 57 C9: the low three bits of the number fill
    // both register fields, and the prefix supplies the fourth.
    std::vector<uint8_t> bytes;
    if (xmm >= 8)
        bytes.push_back(0x45);
    for (int b : {0x0F, 0x57, 0xC0 | (xmm & 7) << 3 | (xmm & 7)})
        bytes.push_back((uint8_t)b);
    return bytes;
}

// An instruction writing only the low lane of a register other than its source zeroes that
// register first, so it never waits for the register's old value (in a loop, the previous
// iteration's); one whose destination is its own source keeps it. Run with a high destination
// whose old contents are whatever the caller left, the results stay exact.
TEST(Amd64FloatExec, LowLaneWritersStartFromAZeroedDestination)
{
    // sreg1 is a general register for the integer conversions and an xmm number for the rest. In
    // the two rows with zeroes false, source and destination are the same xmm register, so
    // clearing it would destroy the input.
    const struct {
        int opcode, dreg, sreg1;
        bool zeroes;
    } shapes[] = {
        {OP_INT_CONV_TO_R8, 1, RDI, true},     {OP_LONG_CONV_TO_R8, 9, RDI, true},
        {OP_INT_CONV_TO_R4, 0, RDI, true},     {OP_LONG_CONV_TO_R4, 14, RDI, true},
        {OP_LONG_CONV_TO_R_UN, 2, RDI, true},  {OP_SQRT, 1, 0, true},
        {OP_SQRT, 3, 3, false},                {OP_FLOAT_CONV_TO_R4, 8, 0, true},
        {OP_FLOAT_CONV_TO_R4, 0, 0, false},    {OP_R4_CONV_TO_R8, 2, 1, true},
    };
    for (const auto &s : shapes) {
        CallUnit u;
        u.ins(s.opcode, s.dreg, s.sreg1);
        std::vector<uint8_t> code = u.emit(), idiom = zero_idiom(s.dreg);
        // The size test keeps std::equal inside the emitted bytes and also requires an instruction
        // after the zeroing.
        bool starts = code.size() > idiom.size() && std::equal(idiom.begin(), idiom.end(), code.begin());
        EXPECT_EQ(starts, s.zeroes) << vorn_inst_name(s.opcode) << " xmm" << s.dreg << " from " << s.sreg1;
    }
    {
        CallUnit u;
        u.ins(OP_LONG_CONV_TO_R8, 9, RDI);
        // The function's result is read from xmm0, so the value computed in xmm9 has to be moved
        // there.
        u.ins(OP_FMOVE, 0, 9);
        auto fn = single<double (*)(long)>(u, OP_NOP, -1, -1);
        for (long v : {0L, -1L, 123456789012345L, INT64_MIN})
            EXPECT_EQ(fn(v), (double)v) << v;
    }
    CallUnit u;
    // Here the source xmm0 is left intact while xmm9 is cleared, so the root is still taken from
    // the real argument.
    u.ins(OP_SQRT, 9, 0);
    u.ins(OP_FMOVE, 0, 9);
    auto fn = single<double (*)(double)>(u, OP_NOP, -1, -1);
    for (double v : {0.0, 2.0, 1e-310, inf}) {
        double a = fn(v), b = std::sqrt(v);
        EXPECT_EQ(std::memcmp(&a, &b, 8), 0) << v;
    }
}

// roundpd by each mode immediate, then lane 0 read back, against the C library's rounding, in low
// and high xmm registers; lane 1 of a vector is read by movhlps.
TEST(Amd64FloatExec, RoundingThroughLaneZeroMatchesTheLibrary)
{
    // Mode 0 rounds to nearest with ties to even, like nearbyint in the default rounding mode: 2.5
    // gives 2 and 1.5 also gives 2. Modes 1 and 2 round down and up.
    const struct {
        int mode;
        double (*expected)(double);
    } modes[] = {{0, [](double v) { return std::nearbyint(v); }}, {1, [](double v) { return std::floor(v); }},
                 {2, [](double v) { return std::ceil(v); }}};
    // in is the argument's register, vec holds the vector being rounded and out receives lane 0.
    // The rows cover one register throughout, high registers throughout, and a high vector read
    // back into a low register.
    const struct {
        int in, vec, out;
    } regs[] = {{0, 0, 0}, {0, 9, 15}, {0, 8, 0}};
    for (const auto &m : modes) {
        for (const auto &r : regs) {
            CallUnit u;
            // When both are the same register the argument already sits in lane 0, so no move into
            // a vector is needed.
            if (r.in != r.vec)
                u.ins(OP_FCONV_TO_R8_X, r.vec, r.in);
            VornInst *round = u.ins(OP_ROUNDP, r.vec, r.vec);
            // The rounding mode travels in inst_c0 and the element type in inst_c1.
            round->inst_c0 = m.mode;
            round->inst_c1 = VORN_TYPE_R8;
            u.ins(OP_EXTRACT_R8, r.out, r.vec)->inst_c0 = 0;
            if (r.out != 0)
                u.ins(OP_FMOVE, 0, r.out);
            u.emit();
            uint8_t *p = u.cfg->native_code + u.cfg->code_length;
            amd64_ret(p);
            u.cfg->code_length = (int32_t)(p - u.cfg->native_code);
            auto fn = reinterpret_cast<double (*)(double)>(u.finish());
            for (double v : {0.5, 1.5, 2.5, -0.5, -1.5, -2.5, -0.0, 0.0, -0.3, 2.7, -2.7, 4503599627370495.5, 1e300,
                             1e-310, inf, -inf}) {
                // Compared as bytes because rounding -0.3 up must give -0.0, not 0.0.
                double a = fn(v), b = m.expected(v);
                EXPECT_EQ(std::memcmp(&a, &b, 8), 0) << "mode " << m.mode << " of " << v << " in xmm" << r.vec;
            }
            EXPECT_TRUE(std::isnan(fn(nan_)));
        }
    }
    // Lane 1: movhlps into a register of its own.
    CallUnit u;
    // Reads the upper lane of xmm1 into xmm0, the return register.
    u.ins(OP_EXTRACT_R8, 0, 1)->inst_c0 = 1;
    u.emit();
    uint8_t *p = u.cfg->native_code + u.cfg->code_length;
    amd64_ret(p);
    u.cfg->code_length = (int32_t)(p - u.cfg->native_code);
    using V2 = double __attribute__((vector_size(16)));
    // The leading double occupies xmm0 so that the vector argument arrives whole in xmm1.
    auto fn = reinterpret_cast<double (*)(double, V2)>(u.finish());
    V2 pair = {3.0, -7.25};
    // The lanes hold different values, so reading lane 0 by mistake would return 3.0.
    EXPECT_EQ(fn(0.0, pair), -7.25);
}

TEST(Amd64FloatExec, ConstantsNegationAbs)
{
    for (double v : {0.0, -0.0, 1.5, -1e300}) {
        static double value;
        // The instruction carries the address of this variable rather than its value, so the
        // variable must stay valid and unchanged until finish has copied the constant.
        value = v;
        CallUnit w;
        VornInst *c = w.ins(OP_R8CONST, 0, -1);
        c->inst_p0 = &value;
        w.emit();
        uint8_t *p = w.cfg->native_code + w.cfg->code_length;
        amd64_ret(p);
        w.cfg->code_length = (int32_t)(p - w.cfg->native_code);
        // True only for +0.0, whose bits are all clear and which therefore needs no stored
        // constant. -0.0 has its sign bit set and must be loaded from memory like 1.5.
        bool zero_bits = std::signbit(v) == false && v == 0.0;
        // A missing patch list shows that the constant was made without a memory load, which must
        // happen for +0.0 and for no other value here.
        EXPECT_EQ(w.cfg->patches == nullptr, zero_bits) << v;
        double r = reinterpret_cast<double (*)()>(w.finish())();
        EXPECT_EQ(std::memcmp(&r, &v, 8), 0) << v;
    }
    for (double v : {0.0, -0.0, 2.5, -inf}) {
        CallUnit n;
        double neg = single<double (*)(double)>(n, OP_FLOAT_NEG, 0, 0)(v);
        double want = -v;
        // Negating 0.0 must give -0.0; code that subtracted from zero would return +0.0 and fail
        // this byte comparison.
        EXPECT_EQ(std::memcmp(&neg, &want, 8), 0) << v;
        CallUnit a;
        double abs = single<double (*)(double)>(a, OP_ABS, 0, 0)(v);
        want = std::fabs(v);
        EXPECT_EQ(std::memcmp(&abs, &want, 8), 0) << v;
    }
    for (float v : {0.0f, 1.25f, -3.0f}) {
        CallUnit n;
        EXPECT_EQ(single<float (*)(float)>(n, OP_R4_NEG, 0, 0)(v), -v);
    }
}

// ckfinite xmm0 <- xmm1, then movq rax, xmm0; ret. A failure lands on the sentinel's `ret`,
// which only returns here when rsp is what it was at entry.
TEST(Amd64FloatExec, CkfiniteThrowsWithRspAsBefore)
{
    CallUnit u;
    // The checked value comes in xmm1, the second argument, and passes to xmm0 only as the
    // instruction's result.
    u.ins(OP_CKFINITE, 0, 1);
    // Moving the raw bits to rax lets both outcomes use one return type: the value's own bits on
    // success, or the sentinel from the landing on failure.
    u.ins(OP_MOVE_F_TO_I8, RAX, 0);
    u.emit();
    uint8_t *p = u.cfg->native_code + u.cfg->code_length;
    amd64_ret(p);
    u.cfg->code_length = (int32_t)(p - u.cfg->native_code);
    auto fn = reinterpret_cast<uint64_t (*)(double, double)>(u.finish());
    for (double v : {inf, -inf, nan_})
        EXPECT_EQ(fn(0.0, v), exec_exception_sentinel) << v;
    // The largest finite double and the smallest subnormal sit at the ends of the finite range, so
    // a check that is off by one exponent at the top would reject the former.
    for (double v : {0.0, -2.5, std::numeric_limits<double>::max(), std::numeric_limits<double>::denorm_min()}) {
        uint64_t got = fn(0.0, v), want;
        std::memcpy(&want, &v, 8);
        // Integer comparison of the bits shows that the value came through unchanged, including
        // the sign and the subnormal's single set bit.
        EXPECT_EQ(got, want) << v;
    }
    // Many failures in a row: a leak of 16 bytes each would have run off the stack long before.
    for (int i = 0; i < 100000; i++)
        ASSERT_EQ(fn(0.0, inf), exec_exception_sentinel);
}

} // namespace
