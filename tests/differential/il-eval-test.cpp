// The reference semantics against cases worked out by hand from Partition III: shifts by the
// operand width or more, division by -1 and by zero, remainders of negative operands, the
// edges of every checked conversion, NaN in ordered and unordered compares and branches,
// overflow-checked arithmetic at its limits, and conversions to floating point.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "differential/il-eval.h"

namespace difftest {
namespace {

// NaN never equals itself, so check recognises an expected NaN with std::isnan and leaves its sign
// and payload out of the comparison.
const double NaN = std::numeric_limits<double>::quiet_NaN();
const double Inf = std::numeric_limits<double>::infinity();

// One row of a test table. For a unary operation b stays a default Value, which is still handed to
// evaluate.
struct Case {
    Op op;
    Value a, b;
    Outcome outcome;
    Value expected;  // when outcome is Value
};

// The overloads tell binary from unary rows by their argument count: with three values the second
// is operand b, with two the last is already the expected result.
Case value_case(Op op, Value a, Value b, Value expected) { return {op, a, b, Outcome::Value, expected}; }
Case value_case(Op op, Value a, Value expected) { return {op, a, {}, Outcome::Value, expected}; }
// A fault row leaves expected empty; check moves on to the next row before it would read it.
Case fault(Op op, Value a, Value b, Outcome outcome) { return {op, a, b, outcome, {}}; }
Case fault(Op op, Value a, Outcome outcome) { return {op, a, {}, outcome, {}}; }

// Evaluates the rows in order and compares the outcome first, then the parts of the value. It has
// to return void because ASSERT_EQ leaves the function with a plain return.
void check(const std::vector<Case> &cases)
{
    for (const Case &c : cases) {
        Result r = evaluate(c.op, c.a, c.b);
        // The trace is set after evaluate so that it can show the actual result. It lasts until
        // the end of the iteration, so a failure message names the row's operation, which the
        // shared table would otherwise hide.
        SCOPED_TRACE(std::string(op_name(c.op)) + " -> " + describe(r));
        // A wrong outcome ends the whole table, since the value checks below mean nothing without
        // a Value outcome. The EXPECT checks let later rows run.
        ASSERT_EQ(r.outcome, c.outcome);
        if (c.outcome != Outcome::Value)
            continue;
        EXPECT_EQ(r.value.type, c.expected.type);
        // The precision is checked apart from the number: 0.5 is the same number as float32 and
        // float64, so comparing numbers would not notice a result of the wrong width.
        EXPECT_EQ(r.value.single, c.expected.single);
        // The remaining values are compared through bits() and not with == on f, which would
        // accept 0.0 where a row expects -0.0.
        if (c.expected.type == StackType::F && std::isnan(c.expected.f))
            EXPECT_TRUE(std::isnan(r.value.f));
        else
            EXPECT_EQ(r.value.bits(), c.expected.bits());
    }
}

// Short names that keep the tables readable. Unsigned results are written as the signed number
// with the same bits, so I4(-1) also stands for 4294967295.
auto I4 = Value::i4;
auto I8 = Value::i8;
auto F = Value::r8;
auto R4 = Value::r4;

TEST(IlEval, ShiftsBelowTheWidthAndUnspecifiedFromIt)
{
    // The shift count is an I4 even when the shifted value is an I8. ShrUn of -1 by 28 keeps the
    // top four bits, giving 15, while Shr copies the sign bit. Shifting 3 left by 62 sets bits 62
    // and 63, which is INT64_MIN + 2^62. A count of -1 is outside the range just as 32 is.
    check({value_case(Op::Shl, I4(1), I4(31), I4(INT32_MIN)), value_case(Op::ShrUn, I4(-1), I4(28), I4(15)),
           value_case(Op::Shr, I4(-16), I4(2), I4(-4)), value_case(Op::Shr, I8(INT64_MIN), I4(63), I8(-1)),
           value_case(Op::ShrUn, I8(INT64_MIN), I4(63), I8(1)), value_case(Op::Shl, I8(3), I4(62), I8(INT64_MIN + (1LL << 62))),
           fault(Op::Shl, I4(1), I4(32), Outcome::Unspecified), fault(Op::Shr, I4(-1), I4(-1), Outcome::Unspecified),
           fault(Op::ShrUn, I8(1), I4(64), Outcome::Unspecified), fault(Op::Shl, I8(1), I4(1000), Outcome::Unspecified)});
}

TEST(IlEval, DivisionTruncatesAndFaults)
{
    // INT32_MIN / -1 would be 2^31, one more than an I4 holds, so it faults, while INT64_MIN + 1
    // still has a negation that fits. DivUn reads -7 as 4294967289, and half of that is
    // 2147483644, or 0x7FFFFFFC. Floating-point division by zero does not fault: it gives an
    // infinity, or NaN for 0 / 0.
    check({value_case(Op::Div, I4(14), I4(3), I4(4)), value_case(Op::Div, I4(14), I4(-3), I4(-4)),
           value_case(Op::Div, I4(-14), I4(3), I4(-4)), value_case(Op::Div, I4(-14), I4(-3), I4(4)),
           value_case(Op::Div, I4(7), I4(-1), I4(-7)), value_case(Op::Div, I8(INT64_MIN + 1), I8(-1), I8(INT64_MAX)),
           fault(Op::Div, I4(INT32_MIN), I4(-1), Outcome::Arithmetic),
           fault(Op::Div, I8(INT64_MIN), I8(-1), Outcome::Arithmetic),
           fault(Op::Div, I4(1), I4(0), Outcome::DivideByZero), fault(Op::DivUn, I8(1), I8(0), Outcome::DivideByZero),
           value_case(Op::DivUn, I4(-7), I4(2), I4(0x7FFFFFFC)), value_case(Op::DivUn, I4(INT32_MIN), I4(-1), I4(0)),
           value_case(Op::Div, F(1), F(0), F(Inf)), value_case(Op::Div, F(-1), F(0), F(-Inf)),
           value_case(Op::Div, F(0), F(0), F(NaN)), value_case(Op::Div, F(1), F(-Inf), F(-0.0))});
}

TEST(IlEval, RemainderTakesTheDividendsSign)
{
    // -10 / 6 truncates to -1, which leaves -10 + 6 = -4. The minimum value with -1 is Unspecified
    // here although Div gives Arithmetic for the same operands. For floating point a zero divisor
    // gives NaN, an infinite divisor returns the dividend unchanged, and a zero dividend keeps its
    // sign.
    check({value_case(Op::Rem, I4(10), I4(6), I4(4)), value_case(Op::Rem, I4(10), I4(-6), I4(4)),
           value_case(Op::Rem, I4(-10), I4(6), I4(-4)), value_case(Op::Rem, I4(-10), I4(-6), I4(-4)),
           value_case(Op::Rem, I8(-7), I8(2), I8(-1)), value_case(Op::RemUn, I4(-7), I4(2), I4(1)),
           fault(Op::Rem, I4(INT32_MIN), I4(-1), Outcome::Unspecified),
           fault(Op::Rem, I8(INT64_MIN), I8(-1), Outcome::Unspecified),
           fault(Op::Rem, I4(3), I4(0), Outcome::DivideByZero), fault(Op::RemUn, I4(3), I4(0), Outcome::DivideByZero),
           value_case(Op::Rem, F(-10), F(6), F(-4)), value_case(Op::Rem, F(10), F(-6), F(4)),
           value_case(Op::Rem, F(5.5), F(0), F(NaN)), value_case(Op::Rem, F(Inf), F(2), F(NaN)),
           value_case(Op::Rem, F(3.25), F(Inf), F(3.25)), value_case(Op::Rem, F(-0.0), F(3), F(-0.0))});
}

TEST(IlEval, CheckedConversionEdges)
{
    // The Un forms read the source as unsigned: I4(-1) is 4294967295, which fits U4 and I8 but not
    // I4. Floating-point sources are truncated before the range check, so 2147483647.9 and -0.9
    // pass while 2147483648.0 and -1 overflow. 18446744073709549568 is 2^64 - 2048, the largest
    // double below 2^64.
    check({value_case(Op::ConvOvfI1, I4(127), I4(127)), fault(Op::ConvOvfI1, I4(128), Outcome::Overflow),
           value_case(Op::ConvOvfI1, I4(-128), I4(-128)), fault(Op::ConvOvfI1, I4(-129), Outcome::Overflow),
           value_case(Op::ConvOvfU1, I8(255), I4(255)), fault(Op::ConvOvfU1, I8(-1), Outcome::Overflow),
           fault(Op::ConvOvfU4, I4(-1), Outcome::Overflow), value_case(Op::ConvOvfU4Un, I4(-1), I4(-1)),
           fault(Op::ConvOvfI4Un, I4(-1), Outcome::Overflow), value_case(Op::ConvOvfI8Un, I4(-1), I8(0xFFFFFFFFLL)),
           fault(Op::ConvOvfI8Un, I8(-1), Outcome::Overflow), value_case(Op::ConvOvfU8Un, I8(-1), I8(-1)),
           fault(Op::ConvOvfU8, I8(-1), Outcome::Overflow), value_case(Op::ConvOvfI8, I4(-5), I8(-5)),
           fault(Op::ConvOvfI4, I8(0x80000000LL), Outcome::Overflow), value_case(Op::ConvOvfU2Un, I4(65535), I4(65535)),
           value_case(Op::ConvOvfI4, F(2147483647.9), I4(INT32_MAX)), fault(Op::ConvOvfI4, F(2147483648.0), Outcome::Overflow),
           value_case(Op::ConvOvfI4, F(-2147483648.9), I4(INT32_MIN)), fault(Op::ConvOvfI4, F(NaN), Outcome::Overflow),
           value_case(Op::ConvOvfU8, F(-0.9), I8(0)), fault(Op::ConvOvfU8, F(-1), Outcome::Overflow),
           fault(Op::ConvOvfU8, F(18446744073709551616.0), Outcome::Overflow),
           value_case(Op::ConvOvfU8, F(18446744073709549568.0), I8(int64_t(0xFFFFFFFFFFFFF800ULL))),
           fault(Op::ConvOvfI8, F(9223372036854775808.0), Outcome::Overflow), fault(Op::ConvOvfU1, F(Inf), Outcome::Overflow)});
}

TEST(IlEval, UncheckedConversionsTruncateOrAreUnspecified)
{
    // Integer sources keep their low bits: 0x1FF ends in 0xFF, which is -1 as I1 and 255 as U1.
    // ConvI8 extends the sign of an I4 and ConvU8 fills with zeros. 16777217 is 2^24 + 1, halfway
    // between two float32 values, and goes to the even one, 16777216. A floating-point source
    // outside the target's range has no specified result, unlike in the checked forms.
    check({value_case(Op::ConvI1, I4(0x1FF), I4(-1)), value_case(Op::ConvU1, I4(0x1FF), I4(255)),
           value_case(Op::ConvI2, I4(0x18000), I4(-32768)), value_case(Op::ConvU2, I8(-1), I4(65535)),
           value_case(Op::ConvI4, I8(0x123456789LL), I4(0x23456789)), value_case(Op::ConvU4, I8(-1), I4(-1)),
           value_case(Op::ConvI8, I4(-1), I8(-1)), value_case(Op::ConvU8, I4(-1), I8(0xFFFFFFFFLL)),
           value_case(Op::ConvI4, F(-2.75), I4(-2)), value_case(Op::ConvU1, F(2.75), I4(2)),
           fault(Op::ConvI4, F(NaN), Outcome::Unspecified), fault(Op::ConvI4, F(3e9), Outcome::Unspecified),
           fault(Op::ConvU4, F(-1), Outcome::Unspecified), fault(Op::ConvI1, F(200), Outcome::Unspecified),
           value_case(Op::ConvR8, I4(-1), F(-1)), value_case(Op::ConvRUn, I4(-1), F(4294967295.0)),
           value_case(Op::ConvRUn, I8(-1), F(18446744073709551616.0)), value_case(Op::ConvR4, I4(16777217), R4(16777216.0f)),
           value_case(Op::ConvR4, F(1e300), R4(std::numeric_limits<float>::infinity())),
           value_case(Op::ConvR4, F(0.1), R4(0.1f)), value_case(Op::ConvR8, R4(0.1f), F(double(0.1f)))});
}

// Arithmetic on two float32 operands rounds to float32; one float64 operand makes it float64.
// The float32 results are worked out by hand: ulp(2^31..2^32) = 256, ulp(2^30..2^31) = 128.
TEST(IlEval, Float32ArithmeticRoundsToFloat32)
{
    // In the Mul row the exact product is 50331645; float32 values are 4 apart there, so it
    // becomes 50331644. The sum 6.0e38 is above the float32 maximum of about 3.4e38 and becomes
    // infinity. Ckfinite turns a float32 operand into a float64 result.
    check({// 2922765568 - (-1.5) = 2922765569.5, nearest float32 2922765568
           value_case(Op::Sub, R4(2922765568.0f), R4(-1.5f), R4(2922765568.0f)),
           value_case(Op::Sub, R4(2922765568.0f), F(-1.5), F(2922765569.5)),
           value_case(Op::Sub, F(2922765568.0), R4(-1.5f), F(2922765569.5)),
           // 696431808 - (-7) = 696431815, between 696431808 and 696431872 (ulp 64): 696431808
           value_case(Op::Sub, R4(696431808.0f), R4(-7.0f), R4(696431808.0f)),
           // 10 + -2^31 = -2147483638, nearer -2^31 than -2147483520
           value_case(Op::Add, R4(10.0f), R4(-2147483648.0f), R4(-2147483648.0f)),
           value_case(Op::Mul, R4(16777215.0f), R4(3.0f), R4(50331644.0f)),
           value_case(Op::Div, R4(1.0f), R4(3.0f), R4(1.0f / 3.0f)),
           value_case(Op::Rem, R4(10.5f), R4(3.0f), R4(1.5f)), value_case(Op::Neg, R4(0.5f), R4(-0.5f)),
           value_case(Op::Ckfinite, R4(0.5f), F(0.5)),
           value_case(Op::Add, R4(3.0e38f), R4(3.0e38f), R4(std::numeric_limits<float>::infinity())),
           value_case(Op::Ceq, R4(0.1f), F(double(0.1f)), I4(1))});
}

TEST(IlEval, NaNComparesOnlyUnorderedForms)
{
    // Branch operations evaluate to I4 1 when taken and 0 when not, so they share the table with
    // the compares. Un means "or unordered" for floating point but unsigned for integers, where -1
    // is greater than 1. The Brtrue operand 2^40 has 32 zero low bits, so a test of the low half
    // alone would give 0.
    check({value_case(Op::Ceq, F(NaN), F(NaN), I4(0)), value_case(Op::Cgt, F(NaN), F(1), I4(0)),
           value_case(Op::Clt, F(NaN), F(1), I4(0)), value_case(Op::CgtUn, F(NaN), F(1), I4(1)),
           value_case(Op::CltUn, F(1), F(NaN), I4(1)), value_case(Op::CgtUn, F(1), F(2), I4(0)),
           value_case(Op::Ceq, F(0.0), F(-0.0), I4(1)), value_case(Op::Beq, F(NaN), F(NaN), I4(0)),
           value_case(Op::BneUn, F(NaN), F(NaN), I4(1)), value_case(Op::Bge, F(NaN), F(1), I4(0)),
           value_case(Op::BgeUn, F(NaN), F(1), I4(1)), value_case(Op::Ble, F(1), F(NaN), I4(0)),
           value_case(Op::BleUn, F(1), F(NaN), I4(1)), value_case(Op::BltUn, F(NaN), F(NaN), I4(1)),
           value_case(Op::Bgt, F(2), F(1), I4(1)), value_case(Op::CgtUn, I4(-1), I4(1), I4(1)),
           value_case(Op::Cgt, I4(-1), I4(1), I4(0)), value_case(Op::BltUn, I8(1), I8(-1), I4(1)),
           value_case(Op::Brtrue, I8(1LL << 40), I4(1)), value_case(Op::Brfalse, I4(0), I4(1))});
}

TEST(IlEval, OverflowCheckedArithmeticAtItsLimits)
{
    // 2^32 * 2^31 is 2^63, one past INT64_MAX, while its negative is exactly INT64_MIN and fits.
    // Unsigned, 2^32 * (2^32 - 1) is 2^64 - 2^32, which still fits. Plain Add and Neg wrap instead
    // of faulting. Neg of 0.0 must flip the sign, since 0.0 - 0.0 would give 0.0.
    check({fault(Op::AddOvf, I4(INT32_MAX), I4(1), Outcome::Overflow), value_case(Op::AddOvf, I4(INT32_MAX - 1), I4(1), I4(INT32_MAX)),
           fault(Op::AddOvf, I4(INT32_MIN), I4(-1), Outcome::Overflow), fault(Op::AddOvfUn, I4(-1), I4(1), Outcome::Overflow),
           value_case(Op::AddOvfUn, I4(-2), I4(1), I4(-1)), fault(Op::SubOvfUn, I4(0), I4(1), Outcome::Overflow),
           fault(Op::SubOvf, I8(INT64_MIN), I8(1), Outcome::Overflow),
           fault(Op::MulOvf, I8(1LL << 32), I8(1LL << 31), Outcome::Overflow),
           value_case(Op::MulOvf, I8(-(1LL << 32)), I8(1LL << 31), I8(INT64_MIN)),
           fault(Op::MulOvfUn, I8(1LL << 32), I8(1LL << 32), Outcome::Overflow),
           value_case(Op::MulOvfUn, I8(1LL << 32), I8(0xFFFFFFFFLL), I8(int64_t(0xFFFFFFFF00000000ULL))),
           value_case(Op::Add, I4(INT32_MAX), I4(1), I4(INT32_MIN)), value_case(Op::Neg, I4(INT32_MIN), I4(INT32_MIN)),
           value_case(Op::Not, I8(0), I8(-1)), value_case(Op::Neg, F(0), F(-0.0)),
           fault(Op::Ckfinite, F(Inf), Outcome::Arithmetic), fault(Op::Ckfinite, F(NaN), Outcome::Arithmetic),
           value_case(Op::Ckfinite, F(-2.5), F(-2.5))});
}

TEST(IlEval, MismatchedOperandTypesAreInvalid)
{
    // A bad operand type is reported as an outcome of its own. Add needs matching integer widths,
    // while the bitwise, shift, integer overflow-checked and ConvRUn operations take no
    // floating-point value.
    check({fault(Op::Add, I4(1), I8(1), Outcome::Invalid), fault(Op::Not, F(1), Outcome::Invalid),
           fault(Op::AddOvf, F(1), F(1), Outcome::Invalid), fault(Op::Shl, F(1), I4(1), Outcome::Invalid),
           fault(Op::ConvRUn, F(1), Outcome::Invalid), fault(Op::And, F(1), F(1), Outcome::Invalid)});
}

} // namespace
} // namespace difftest
