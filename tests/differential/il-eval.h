// The reference semantics of the differential test: one IL arithmetic, comparison, shift,
// conversion or branch-condition instruction applied to evaluation-stack values, following
// ECMA-335 Partition III to the letter. Where Partition III leaves the result open (a shift by
// the operand width or more, a float converted to an integer it does not fit, the remainder of
// the minimum by -1) the outcome is Unspecified, so that generated programs avoid those inputs
// rather than test one engine's choice.
#pragma once

#include <cstdint>
#include <string>

namespace difftest {

// The three evaluation-stack types the generated methods use.
enum class StackType : uint8_t { I4, I8, F };

// An F value also carries its nominal type. The engine represents a float32 (the result of
// conv.r4) as a float32 on the stack, so an add, sub, mul, div or rem of two float32 operands is
// rounded to float32; with one float64 operand the other is widened and the result is float64.
// ECMA-335 lets the internal representation of F be any precision at least the nominal type's,
// so this is the one choice the evaluator must share with the engine under test.
struct Value {
    StackType type = StackType::I4;
    int64_t i = 0;  // I4 values are held sign-extended
    double f = 0;
    bool single = false;  // F only: nominal type float32, f holds a float32 value

    static Value i4(int32_t v) { return {StackType::I4, v, 0}; }
    static Value i8(int64_t v) { return {StackType::I8, v, 0}; }
    static Value r8(double v) { return {StackType::F, 0, v}; }
    static Value r4(float v) { return {StackType::F, 0, double(v), true}; }
    // The 64 bits a result is compared by: I4 sign-extended, F as its IEEE pattern.
    uint64_t bits() const;
};

// How an instruction ends. Arithmetic is ArithmeticException itself (any subclass is one too).
enum class Outcome : uint8_t { Value, Overflow, DivideByZero, Arithmetic, Unspecified, Invalid };

struct Result {
    Outcome outcome = Outcome::Value;
    Value value;
};

// Every opcode the generator emits and the evaluator knows. The branch conditions (B*) give an
// I4 0 or 1: whether the branch is taken.
#define DIFFTEST_OPCODES(X)                                                                      \
    X(Add, "add") X(Sub, "sub") X(Mul, "mul") X(Div, "div") X(DivUn, "div.un") X(Rem, "rem")     \
    X(RemUn, "rem.un") X(And, "and") X(Or, "or") X(Xor, "xor") X(AddOvf, "add.ovf")              \
    X(AddOvfUn, "add.ovf.un") X(SubOvf, "sub.ovf") X(SubOvfUn, "sub.ovf.un") X(MulOvf, "mul.ovf") \
    X(MulOvfUn, "mul.ovf.un") X(Shl, "shl") X(Shr, "shr") X(ShrUn, "shr.un") X(Neg, "neg")       \
    X(Not, "not") X(Ckfinite, "ckfinite") X(Ceq, "ceq") X(Cgt, "cgt") X(CgtUn, "cgt.un")         \
    X(Clt, "clt") X(CltUn, "clt.un") X(ConvI1, "conv.i1") X(ConvI2, "conv.i2")                   \
    X(ConvI4, "conv.i4") X(ConvI8, "conv.i8") X(ConvU1, "conv.u1") X(ConvU2, "conv.u2")          \
    X(ConvU4, "conv.u4") X(ConvU8, "conv.u8") X(ConvR4, "conv.r4") X(ConvR8, "conv.r8")          \
    X(ConvRUn, "conv.r.un") X(ConvOvfI1, "conv.ovf.i1") X(ConvOvfI2, "conv.ovf.i2")              \
    X(ConvOvfI4, "conv.ovf.i4") X(ConvOvfI8, "conv.ovf.i8") X(ConvOvfU1, "conv.ovf.u1")          \
    X(ConvOvfU2, "conv.ovf.u2") X(ConvOvfU4, "conv.ovf.u4") X(ConvOvfU8, "conv.ovf.u8")          \
    X(ConvOvfI1Un, "conv.ovf.i1.un") X(ConvOvfI2Un, "conv.ovf.i2.un")                            \
    X(ConvOvfI4Un, "conv.ovf.i4.un") X(ConvOvfI8Un, "conv.ovf.i8.un")                            \
    X(ConvOvfU1Un, "conv.ovf.u1.un") X(ConvOvfU2Un, "conv.ovf.u2.un")                            \
    X(ConvOvfU4Un, "conv.ovf.u4.un") X(ConvOvfU8Un, "conv.ovf.u8.un") X(Beq, "beq")              \
    X(BneUn, "bne.un") X(Bge, "bge") X(BgeUn, "bge.un") X(Bgt, "bgt") X(BgtUn, "bgt.un")         \
    X(Ble, "ble") X(BleUn, "ble.un") X(Blt, "blt") X(BltUn, "blt.un") X(Brtrue, "brtrue")        \
    X(Brfalse, "brfalse")

enum class Op : uint8_t {
#define DIFFTEST_OP_ENUM(name, text) name,
    DIFFTEST_OPCODES(DIFFTEST_OP_ENUM)
#undef DIFFTEST_OP_ENUM
        Count
};

const char *op_name(Op op);
// How many stack values the opcode takes: 1 or 2.
int op_arity(Op op);

// Applies op to a (and b for two-operand opcodes). Operand types the instruction does not accept
// give Invalid.
Result evaluate(Op op, Value a, Value b = {});

std::string describe(const Result &result);

} // namespace difftest
