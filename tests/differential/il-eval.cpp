// The reference semantics of the differential test (see il-eval.h). Integer arithmetic is done
// on unsigned 64-bit values and narrowed, so no C++ overflow is ever undefined; floating point
// uses the host's IEEE double operations, which x86-64 performs without extra precision.
#include "differential/il-eval.h"

#include <cmath>
#include <cstring>
#include <limits>

namespace difftest {
namespace {

constexpr double TWO_63 = 9223372036854775808.0;
constexpr double TWO_64 = 18446744073709551616.0;

Result value(Value v) { return {Outcome::Value, v}; }
Result fail(Outcome outcome) { return {outcome, {}}; }

bool is_int(Value v) { return v.type != StackType::F; }

// An I4 or I8 result from 64 bits: I4 keeps the low 32 bits, sign-extended.
Value make_int(StackType type, uint64_t bits)
{
    if (type == StackType::I4)
        return Value::i4(int32_t(uint32_t(bits)));
    return Value::i8(int64_t(bits));
}

uint64_t as_unsigned(Value v) { return v.type == StackType::I4 ? uint64_t(uint32_t(v.i)) : uint64_t(v.i); }

int64_t min_of(StackType type) { return type == StackType::I4 ? INT32_MIN : INT64_MIN; }
int64_t max_of(StackType type) { return type == StackType::I4 ? INT32_MAX : INT64_MAX; }
uint64_t umax_of(StackType type) { return type == StackType::I4 ? UINT32_MAX : UINT64_MAX; }

Result int_binary(Op op, Value a, Value b)
{
    StackType t = a.type;
    uint64_t x = uint64_t(a.i), y = uint64_t(b.i);
    uint64_t ux = as_unsigned(a), uy = as_unsigned(b);
    switch (op) {
    case Op::Add: return value(make_int(t, x + y));
    case Op::Sub: return value(make_int(t, x - y));
    case Op::Mul: return value(make_int(t, x * y));
    case Op::And: return value(make_int(t, x & y));
    case Op::Or: return value(make_int(t, x | y));
    case Op::Xor: return value(make_int(t, x ^ y));
    case Op::Div:
    case Op::Rem:
        if (b.i == 0)
            return fail(Outcome::DivideByZero);
        if (a.i == min_of(t) && b.i == -1)  // div must throw; rem may throw or give 0
            return fail(op == Op::Div ? Outcome::Arithmetic : Outcome::Unspecified);
        return value(make_int(t, uint64_t(op == Op::Div ? a.i / b.i : a.i % b.i)));
    case Op::DivUn:
    case Op::RemUn:
        if (uy == 0)
            return fail(Outcome::DivideByZero);
        return value(make_int(t, op == Op::DivUn ? ux / uy : ux % uy));
    default: break;
    }
    return fail(Outcome::Invalid);
}

Result int_overflow_checked(Op op, Value a, Value b)
{
    StackType t = a.type;
    if (op == Op::AddOvf || op == Op::SubOvf || op == Op::MulOvf) {
        __int128 x = a.i, y = b.i;
        __int128 r = op == Op::AddOvf ? x + y : op == Op::SubOvf ? x - y : x * y;
        if (r < min_of(t) || r > max_of(t))
            return fail(Outcome::Overflow);
        return value(make_int(t, uint64_t(int64_t(r))));
    }
    unsigned __int128 x = as_unsigned(a), y = as_unsigned(b);
    if (op == Op::SubOvfUn)
        return x < y ? fail(Outcome::Overflow) : value(make_int(t, uint64_t(x - y)));
    unsigned __int128 r = op == Op::AddOvfUn ? x + y : x * y;
    if (r > umax_of(t))
        return fail(Outcome::Overflow);
    return value(make_int(t, uint64_t(r)));
}

double float_operation(Op op, double x, double y)
{
    switch (op) {
    case Op::Add: return x + y;
    case Op::Sub: return x - y;
    case Op::Mul: return x * y;
    case Op::Div: return x / y;
    // Truncating remainder: NaN for a zero divisor or an infinite dividend, x for an infinite
    // divisor; fmod is exactly that.
    default: return std::fmod(x, y);
    }
}

// Two float32 operands give a float32 result. The operation done in double and then rounded
// to float is the correctly rounded float32 result: double's 53 bits are more than twice
// float's 24 plus 2, so the two roundings never differ from one (and fmod is exact).
Result float_binary(Op op, Value a, Value b)
{
    if (op != Op::Add && op != Op::Sub && op != Op::Mul && op != Op::Div && op != Op::Rem)
        return fail(Outcome::Invalid);
    double r = float_operation(op, a.f, b.f);
    return value(a.single && b.single ? Value::r4(float(r)) : Value::r8(r));
}

Result shift(Op op, Value a, Value amount)
{
    if (!is_int(a) || amount.type != StackType::I4)
        return fail(Outcome::Invalid);
    uint32_t width = a.type == StackType::I4 ? 32 : 64;
    uint32_t n = uint32_t(amount.i);
    if (n >= width)
        return fail(Outcome::Unspecified);
    switch (op) {
    case Op::Shl: return value(make_int(a.type, uint64_t(a.i) << n));
    case Op::Shr: return value(make_int(a.type, uint64_t(a.i >> n)));
    default: return value(make_int(a.type, as_unsigned(a) >> n));
    }
}

// Three-way order of two values of one type; unordered (a NaN) is 2.
int order(Value a, Value b, bool unsigned_ints)
{
    if (a.type == StackType::F) {
        if (std::isnan(a.f) || std::isnan(b.f))
            return 2;
        return a.f < b.f ? -1 : a.f > b.f ? 1 : 0;
    }
    if (unsigned_ints) {
        uint64_t x = as_unsigned(a), y = as_unsigned(b);
        return x < y ? -1 : x > y ? 1 : 0;
    }
    return a.i < b.i ? -1 : a.i > b.i ? 1 : 0;
}

// Compares and conditional branches: the condition as 0 or 1. ".un" on floats also holds
// when the operands are unordered; on integers it compares them unsigned.
Result condition(Op op, Value a, Value b)
{
    bool un = op == Op::CgtUn || op == Op::CltUn || op == Op::BneUn || op == Op::BgeUn || op == Op::BgtUn ||
              op == Op::BleUn || op == Op::BltUn;
    int o = order(a, b, un);
    bool unordered = o == 2;
    bool taken = false;
    switch (op) {
    case Op::Ceq: case Op::Beq: taken = o == 0; break;
    case Op::BneUn: taken = o != 0; break;
    case Op::Cgt: case Op::Bgt: taken = o == 1; break;
    case Op::CgtUn: case Op::BgtUn: taken = o == 1 || unordered; break;
    case Op::Clt: case Op::Blt: taken = o == -1; break;
    case Op::CltUn: case Op::BltUn: taken = o == -1 || unordered; break;
    case Op::Bge: taken = o == 0 || o == 1; break;
    case Op::BgeUn: taken = o == 0 || o == 1 || unordered; break;
    case Op::Ble: taken = o == 0 || o == -1; break;
    case Op::BleUn: taken = o == 0 || o == -1 || unordered; break;
    default: return fail(Outcome::Invalid);
    }
    return value(Value::i4(taken ? 1 : 0));
}

struct IntTarget {
    StackType stack;
    int64_t min;
    uint64_t max;  // as unsigned: for signed targets the positive maximum
};

IntTarget target_of(Op op)
{
    switch (op) {
    case Op::ConvI1: case Op::ConvOvfI1: case Op::ConvOvfI1Un: return {StackType::I4, INT8_MIN, INT8_MAX};
    case Op::ConvI2: case Op::ConvOvfI2: case Op::ConvOvfI2Un: return {StackType::I4, INT16_MIN, INT16_MAX};
    case Op::ConvI4: case Op::ConvOvfI4: case Op::ConvOvfI4Un: return {StackType::I4, INT32_MIN, INT32_MAX};
    case Op::ConvI8: case Op::ConvOvfI8: case Op::ConvOvfI8Un: return {StackType::I8, INT64_MIN, INT64_MAX};
    case Op::ConvU1: case Op::ConvOvfU1: case Op::ConvOvfU1Un: return {StackType::I4, 0, UINT8_MAX};
    case Op::ConvU2: case Op::ConvOvfU2: case Op::ConvOvfU2Un: return {StackType::I4, 0, UINT16_MAX};
    case Op::ConvU4: case Op::ConvOvfU4: case Op::ConvOvfU4Un: return {StackType::I4, 0, UINT32_MAX};
    default: return {StackType::I8, 0, UINT64_MAX};
    }
}

// The integer the target type holds, pushed on the stack: small types extended to int32 by
// their signedness, unsigned int32 keeps its bits.
Value narrow(const IntTarget &target, uint64_t bits)
{
    if (target.stack == StackType::I8)
        return Value::i8(int64_t(bits));
    switch (target.max) {
    case UINT8_MAX: return Value::i4(int32_t(uint8_t(bits)));
    case UINT16_MAX: return Value::i4(int32_t(uint16_t(bits)));
    case INT8_MAX: return Value::i4(int8_t(bits));
    case INT16_MAX: return Value::i4(int16_t(bits));
    default: return Value::i4(int32_t(uint32_t(bits)));
    }
}

bool is_overflow_conv(Op op) { return op >= Op::ConvOvfI1 && op <= Op::ConvOvfU8Un; }
bool is_unsigned_source(Op op) { return op >= Op::ConvOvfI1Un && op <= Op::ConvOvfU8Un; }

// Whether the truncated float t lies in the target's range.
bool float_fits(const IntTarget &target, double t)
{
    if (target.min < 0)
        return t >= double(target.min) && (target.max == UINT64_MAX >> 1 ? t < TWO_63 : t <= double(target.max));
    return t >= 0 && (target.max == UINT64_MAX ? t < TWO_64 : t <= double(target.max));
}

Result float_to_int(Op op, double x)
{
    IntTarget target = target_of(op);
    if (is_unsigned_source(op))
        return fail(Outcome::Unspecified);  // not a conversion the generated code makes
    double t = std::trunc(x);
    if (std::isnan(x) || !float_fits(target, t))
        return fail(is_overflow_conv(op) ? Outcome::Overflow : Outcome::Unspecified);
    uint64_t bits = target.min < 0 ? uint64_t(int64_t(t)) : uint64_t(t);
    return value(narrow(target, bits));
}

Result int_to_int(Op op, Value a)
{
    IntTarget target = target_of(op);
    if (!is_overflow_conv(op)) {
        // Truncation; to int64, an int32 source is sign-extended by conv.i8, zero-extended by conv.u8.
        uint64_t bits = op == Op::ConvU8 ? as_unsigned(a) : uint64_t(a.i);
        return value(narrow(target, bits));
    }
    if (is_unsigned_source(op)) {
        uint64_t u = as_unsigned(a);
        uint64_t limit = target.min < 0 ? uint64_t(target.max) : target.max;
        return u > limit ? fail(Outcome::Overflow) : value(narrow(target, u));
    }
    int64_t s = a.i;
    bool fits = target.min < 0 ? s >= target.min && s <= int64_t(target.max) : s >= 0 && uint64_t(s) <= target.max;
    return fits ? value(narrow(target, uint64_t(s))) : fail(Outcome::Overflow);
}

Result convert(Op op, Value a)
{
    switch (op) {
    case Op::ConvR4:
        if (a.type == StackType::F)
            return value(Value::r4(float(a.f)));
        return value(Value::r4(a.type == StackType::I4 ? float(int32_t(a.i)) : float(a.i)));
    case Op::ConvR8:
        return value(Value::r8(a.type == StackType::F ? a.f : double(a.i)));
    case Op::ConvRUn:
        if (a.type == StackType::F)
            return fail(Outcome::Invalid);
        return value(Value::r8(double(as_unsigned(a))));
    default: break;
    }
    return a.type == StackType::F ? float_to_int(op, a.f) : int_to_int(op, a);
}

Result unary(Op op, Value a)
{
    switch (op) {
    case Op::Neg:
        if (a.type == StackType::F)
            return value(a.single ? Value::r4(-float(a.f)) : Value::r8(-a.f));
        return value(make_int(a.type, 0 - uint64_t(a.i)));
    case Op::Not:
        return is_int(a) ? value(make_int(a.type, ~uint64_t(a.i))) : fail(Outcome::Invalid);
    case Op::Ckfinite:
        if (a.type != StackType::F)
            return fail(Outcome::Invalid);
        // The checked value is float64, whatever its nominal type was.
        return std::isfinite(a.f) ? value(Value::r8(a.f)) : fail(Outcome::Arithmetic);
    case Op::Brtrue:
    case Op::Brfalse: {
        if (!is_int(a))
            return fail(Outcome::Invalid);
        bool nonzero = a.i != 0;
        return value(Value::i4(nonzero == (op == Op::Brtrue) ? 1 : 0));
    }
    default: return convert(op, a);
    }
}

Result binary(Op op, Value a, Value b)
{
    if (op == Op::Shl || op == Op::Shr || op == Op::ShrUn)
        return shift(op, a, b);
    if (a.type != b.type)
        return fail(Outcome::Invalid);
    if ((op >= Op::Ceq && op <= Op::CltUn) || (op >= Op::Beq && op <= Op::BltUn))
        return condition(op, a, b);
    if (op >= Op::AddOvf && op <= Op::MulOvfUn)
        return is_int(a) ? int_overflow_checked(op, a, b) : fail(Outcome::Invalid);
    if (a.type == StackType::F)
        return float_binary(op, a, b);
    return int_binary(op, a, b);
}

} // namespace

uint64_t Value::bits() const
{
    if (type != StackType::F)
        return uint64_t(i);
    uint64_t out;
    memcpy(&out, &f, sizeof out);
    return out;
}

const char *op_name(Op op)
{
    static const char *const names[] = {
#define DIFFTEST_OP_NAME(name, text) text,
        DIFFTEST_OPCODES(DIFFTEST_OP_NAME)
#undef DIFFTEST_OP_NAME
    };
    return op < Op::Count ? names[size_t(op)] : "?";
}

int op_arity(Op op)
{
    switch (op) {
    case Op::Neg: case Op::Not: case Op::Ckfinite: case Op::Brtrue: case Op::Brfalse: return 1;
    default: return op >= Op::ConvI1 && op <= Op::ConvOvfU8Un ? 1 : 2;
    }
}

Result evaluate(Op op, Value a, Value b)
{
    if (op >= Op::Count)
        return fail(Outcome::Invalid);
    return op_arity(op) == 1 ? unary(op, a) : binary(op, a, b);
}

std::string describe(const Result &result)
{
    char text[64];
    switch (result.outcome) {
    case Outcome::Overflow: return "OverflowException";
    case Outcome::DivideByZero: return "DivideByZeroException";
    case Outcome::Arithmetic: return "ArithmeticException";
    case Outcome::Unspecified: return "unspecified";
    case Outcome::Invalid: return "invalid";
    case Outcome::Value: break;
    }
    if (result.value.type == StackType::F)
        snprintf(text, sizeof text, "F%s %.17g (0x%016llx)", result.value.single ? "(float32)" : "", result.value.f,
                 (unsigned long long)result.value.bits());
    else
        snprintf(text, sizeof text, "%s %lld", result.value.type == StackType::I4 ? "I4" : "I8",
                 (long long)result.value.i);
    return text;
}

} // namespace difftest
