// The differential test's generator (see il-gen.h). A method is built as an expression tree,
// kept only when the reference evaluation of its arguments is fully specified, then emitted in
// postfix order; a conditional stores each arm into its own local and joins on a load, with
// whatever the enclosing expression has already pushed still on the stack across the branch.
#include "differential/il-gen.h"

#include <cmath>
#include <cstring>
#include <limits>
#include <map>

namespace difftest {
namespace {

// How many trees generate_method tries before it settles for a method that just returns its first
// argument.
constexpr int MAX_ATTEMPTS = 200;
constexpr const char *CORLIB = "[System.Private.CoreLib]System.";

// A number in 0..n-1; n must not be 0. The plain remainder is used because the sequence of
// mt19937_64 is fixed by the C++ standard while the results of the standard distributions are not,
// and a seed has to give the same program everywhere.
uint64_t draw(std::mt19937_64 &rng, uint64_t n) { return rng() % n; }
bool chance(std::mt19937_64 &rng, int percent) { return int(draw(rng, 100)) < percent; }

template <typename T, size_t N> T pick(std::mt19937_64 &rng, const T (&items)[N]) { return items[draw(rng, N)]; }

double from_bits(uint64_t bits)
{
    double d;
    memcpy(&d, &bits, sizeof d);
    return d;
}

// Three times in four the value comes from a short list, so that special operands meet often:
// INT32_MIN with -1, for example, makes div end in Arithmetic, and a 0 divisor gives DivideByZero.
// Otherwise it is freshly drawn.
Value random_constant(std::mt19937_64 &rng, StackType type)
{
    static const int32_t i4s[] = {0, 1, -1, 2, 7, -7, 31, 32, 255, 256, 0x7FFF, 0x8000, INT32_MIN, INT32_MAX, -2};
    static const int64_t i8s[] = {0, 1, -1, 3, -9, 63, 64, 0x7FFFFFFF, 0x80000000LL, 0xFFFFFFFFLL, 0x100000000LL,
                                  INT64_MIN, INT64_MAX, -0x80000000LL};
    static const uint64_t fs[] = {0x0000000000000000, 0x8000000000000000, 0x3FF0000000000000, 0xBFF8000000000000,
                                  0x3FE0000000000000, 0x41DFFFFFFFC00000, 0x41E0000000000000, 0xC1E0000000200000,
                                  0x41F0000000000000, 0x43E0000000000000, 0x43F0000000000000, 0x7FE1CCF385EBC8A0,
                                  0xFFE1CCF385EBC8A0, 0x0000B8157268FDAF, 0x7FF8000000000000, 0x7FF0000000000000,
                                  0xFFF0000000000000, 0x405EDD2F1A9FBE77};
    // One draw per statement: the order of draws, and so the program, is the same with every compiler.
    bool fresh = chance(rng, 25);
    switch (type) {
    case StackType::I4: return Value::i4(fresh ? int32_t(uint32_t(rng())) : pick(rng, i4s));
    case StackType::I8: {
        if (!fresh)
            return Value::i8(pick(rng, i8s));
        uint64_t bits = rng();
        // Shifting by 0 to 63 places varies the magnitude: a shift of 60 leaves a value in 0..15,
        // where unshifted bits would nearly always be huge. The negation below is done unsigned,
        // so it cannot overflow.
        bits >>= draw(rng, 64);
        return Value::i8(int64_t(chance(rng, 50) ? bits : 0 - bits));
    }
    case StackType::F: {
        if (!fresh)
            return Value::r8(from_bits(pick(rng, fs)));
        // A whole number in -1000000..1000000, divided below by 1..64: -3 over 2 gives -1.5. The
        // result is always finite.
        double numerator = double(int64_t(draw(rng, 2000001)) - 1000000);
        return Value::r8(numerator / double(1 + draw(rng, 64)));
    }
    }
    return {};
}

StackType random_type(std::mt19937_64 &rng)
{
    static const StackType types[] = {StackType::I4, StackType::I8, StackType::F};
    return pick(rng, types);
}

// Grows a random typed tree inside the method's node list. Each function returns the index of the
// node it added, and parents refer to children by index because the vector may move its elements
// as it grows. All randomness comes from the shared generator, so adding, removing or reordering a
// draw changes every program that follows from a seed.
class Builder {
public:
    Builder(std::mt19937_64 &rng, Method &method, int max_depth) : rng_(rng), m_(method), max_depth_(max_depth) {}

    int build(StackType type, int depth)
    {
        // The chance of stopping early rises with depth: 20% at the root, 35% one level down, 80%
        // at depth 4. The depth limit is what guarantees that the recursion ends.
        if (depth >= max_depth_ || chance(rng_, 20 + 15 * depth))
            return leaf(type);
        switch (type) {
        case StackType::I4: return build_i4(depth);
        case StackType::I8: return build_i8(depth);
        case StackType::F: return build_f(depth);
        }
        return leaf(type);
    }

private:
    // Callers build the children first, so a child's index is always lower than its parent's and
    // the root is the last node.
    int add(Node node)
    {
        m_.nodes.push_back(node);
        return int(m_.nodes.size() - 1);
    }

    int leaf(StackType type)
    {
        Node node;
        node.type = type;
        if (chance(rng_, 55)) {
            node.kind = Node::Arg;
            // Arguments come in pairs by type: 0 and 1 are I4, 2 and 3 are I8, 4 and 5 are F. This
            // must agree with arg_type and with the parameter lists in the rendered text.
            node.arg = (type == StackType::I4 ? 0 : type == StackType::I8 ? 2 : 4) + int(draw(rng_, 2));
        } else {
            node.kind = Node::Const;
            node.constant = random_constant(rng_, type);
        }
        return add(node);
    }

    int constant(Value v)
    {
        Node node;
        node.kind = Node::Const;
        node.type = v.type;
        node.constant = v;
        return add(node);
    }

    // A b of -1 marks a one-operand instruction; eval_node and Emitter both test child[1] for a
    // negative index.
    int apply(StackType type, Op op, int a, int b = -1)
    {
        Node node;
        node.kind = Node::Apply;
        node.type = type;
        node.op = op;
        node.child[0] = a;
        node.child[1] = b;
        return add(node);
    }

    int binary(StackType type, Op op, int depth) { return binary_on(type, type, op, depth); }

    int shift(StackType type, int depth)
    {
        static const Op ops[] = {Op::Shl, Op::Shr, Op::ShrUn};
        Op op = pick(rng_, ops);
        int value = build(type, depth + 1);
        int raw = build(StackType::I4, depth + 1);
        // The mask keeps the amount below the operand's width: a raw -1 becomes 31 for I4 or 63
        // for I8. Without it most random amounts would be out of range, evaluate would answer
        // Unspecified and the whole method would be thrown away.
        int amount = apply(StackType::I4, Op::And, raw, constant(Value::i4(type == StackType::I4 ? 31 : 63)));
        return apply(type, op, value, amount);
    }

    int compare(int depth)
    {
        static const Op ops[] = {Op::Ceq, Op::Cgt, Op::CgtUn, Op::Clt, Op::CltUn};
        Op op = pick(rng_, ops);
        // Operands may be of any stack type, but the result is an I4 of 0 or 1 in each case.
        return binary_on(random_type(rng_), StackType::I4, op, depth);
    }

    int binary_on(StackType operands, StackType result, Op op, int depth)
    {
        // The operands are built in separate statements because C++ leaves the evaluation order of
        // function arguments open, and the order decides which draws each operand gets.
        int a = build(operands, depth + 1);
        int b = build(operands, depth + 1);
        return apply(result, op, a, b);
    }

    // A conversion to `type` from a random source; the .un checked forms take integers only.
    int conversion(StackType type, const Op *ops, size_t count, int depth)
    {
        Op op = ops[draw(rng_, count)];
        StackType source = random_type(rng_);
        // A range test on the enum, so it depends on the unsigned checked conversions standing
        // together in DIFFTEST_OPCODES.
        bool unsigned_source = op >= Op::ConvOvfI1Un && op <= Op::ConvOvfU8Un;
        // The evaluator gives Unspecified for a float source of a .un checked conversion and
        // Invalid for conv.r.un, so such a source is replaced by one of the integer types.
        if (source == StackType::F && (unsigned_source || op == Op::ConvRUn))
            source = chance(rng_, 50) ? StackType::I4 : StackType::I8;
        return apply(type, op, build(source, depth + 1));
    }

    // Children 0 and 1 are the operands of the condition, child 2 is the value when the branch is
    // taken and child 3 the value when it is not. Both arms have the type of the whole node, so
    // that one local can receive either.
    int conditional(StackType type, int depth)
    {
        static const Op compares[] = {Op::Beq, Op::BneUn, Op::Bge, Op::BgeUn, Op::Bgt, Op::BgtUn,
                                      Op::Ble, Op::BleUn, Op::Blt, Op::BltUn, Op::Brtrue, Op::Brfalse};
        Node node;
        node.kind = Node::Cond;
        node.type = type;
        node.op = pick(rng_, compares);
        StackType operands = random_type(rng_);
        // brtrue and brfalse on a float are Invalid in the evaluator.
        if (op_arity(node.op) == 1 && operands == StackType::F)
            operands = StackType::I8;
        node.child[0] = build(operands, depth + 1);
        if (op_arity(node.op) == 2)
            node.child[1] = build(operands, depth + 1);
        node.child[2] = build(type, depth + 1);
        node.child[3] = build(type, depth + 1);
        // The index is taken only after the children are built, because nested conditionals append
        // temps of their own. Taken earlier, it would name the local of a nested conditional.
        node.temp = int(m_.temps.size());
        m_.temps.push_back(type);
        return add(node);
    }

    int build_int(StackType type, int depth, const Op *convs, size_t conv_count)
    {
        static const Op arith[] = {Op::Add, Op::Sub, Op::Mul, Op::Div, Op::DivUn, Op::Rem, Op::RemUn, Op::And,
                                   Op::Or, Op::Xor, Op::AddOvf, Op::AddOvfUn, Op::SubOvf, Op::SubOvfUn,
                                   Op::MulOvf, Op::MulOvfUn};
        static const Op unary_ops[] = {Op::Neg, Op::Not};
        // Of ten equal cases, three are arithmetic, one a shift, one neg or not, two conversions
        // and two conditionals. The remaining one is a comparison for I4 and more arithmetic for
        // I8, as comparisons never yield an I8.
        switch (draw(rng_, 10)) {
        case 0: case 1: case 2: return binary(type, pick(rng_, arith), depth);
        case 3: return shift(type, depth);
        case 4: {
            Op op = pick(rng_, unary_ops);
            return apply(type, op, build(type, depth + 1));
        }
        case 5: return type == StackType::I4 ? compare(depth) : binary(type, pick(rng_, arith), depth);
        case 6: case 7: return conversion(type, convs, conv_count, depth);
        default: return conditional(type, depth);
        }
    }

    int build_i4(int depth)
    {
        // The conversions that leave an I4 on the stack, conv.u4 and its checked forms included.
        // An op listed here must have stack type I4 in the evaluator's target_of, or the node's
        // type would be wrong.
        static const Op convs[] = {Op::ConvI1, Op::ConvI2, Op::ConvI4, Op::ConvU1, Op::ConvU2, Op::ConvU4,
                                   Op::ConvOvfI1, Op::ConvOvfI2, Op::ConvOvfI4, Op::ConvOvfU1, Op::ConvOvfU2,
                                   Op::ConvOvfU4, Op::ConvOvfI1Un, Op::ConvOvfI2Un, Op::ConvOvfI4Un,
                                   Op::ConvOvfU1Un, Op::ConvOvfU2Un, Op::ConvOvfU4Un};
        return build_int(StackType::I4, depth, convs, std::size(convs));
    }

    int build_i8(int depth)
    {
        static const Op convs[] = {Op::ConvI8, Op::ConvU8, Op::ConvOvfI8, Op::ConvOvfU8, Op::ConvOvfI8Un, Op::ConvOvfU8Un};
        return build_int(StackType::I8, depth, convs, std::size(convs));
    }

    int build_f(int depth)
    {
        static const Op arith[] = {Op::Add, Op::Sub, Op::Mul, Op::Div, Op::Rem};
        static const Op convs[] = {Op::ConvR4, Op::ConvR8, Op::ConvRUn};
        // Out of eight: three arithmetic, one neg or ckfinite, two conversions and two
        // conditionals.
        switch (draw(rng_, 8)) {
        case 0: case 1: case 2: return binary(StackType::F, pick(rng_, arith), depth);
        case 3: {
            Op op = chance(rng_, 50) ? Op::Neg : Op::Ckfinite;
            return apply(StackType::F, op, build(StackType::F, depth + 1));
        }
        case 4: case 5: return conversion(StackType::F, convs, std::size(convs), depth);
        default: return conditional(StackType::F, depth);
        }
    }

    std::mt19937_64 &rng_;
    Method &m_;
    int max_depth_;
};

// A value stored into a local of its stack type and loaded again: a float32 becomes a float64
// (the locals are float64), which keeps its value.
Value through_local(Value v)
{
    if (v.type == StackType::F)
        v.single = false;
    return v;
}

// A failed outcome passes through as it is: the flag is cleared only on an F value, and the empty
// value beside a failure is an I4.
Result through_local(Result r)
{
    r.value = through_local(r.value);
    return r;
}

// Evaluates left to right and returns the first failure, as an exception would end the real
// method. The order has to match Emitter::emit: when the left operand divides by zero and the
// right one overflows, the result is DivideByZero.
Result eval_node(const Method &m, int index)
{
    const Node &node = m.nodes[size_t(index)];
    switch (node.kind) {
    case Node::Arg: return {Outcome::Value, m.args[node.arg]};
    case Node::Const: return {Outcome::Value, node.constant};
    case Node::Apply: {
        Result a = eval_node(m, node.child[0]);
        if (a.outcome != Outcome::Value)
            return a;
        if (node.child[1] < 0)
            return evaluate(node.op, a.value);
        Result b = eval_node(m, node.child[1]);
        return b.outcome != Outcome::Value ? b : evaluate(node.op, a.value, b.value);
    }
    case Node::Cond: {
        Result a = eval_node(m, node.child[0]);
        if (a.outcome != Outcome::Value)
            return a;
        Result taken;
        if (node.child[1] < 0) {
            taken = evaluate(node.op, a.value);
        } else {
            Result b = eval_node(m, node.child[1]);
            if (b.outcome != Outcome::Value)
                return b;
            taken = evaluate(node.op, a.value, b.value);
        }
        if (taken.outcome != Outcome::Value)
            return taken;
        // Only the chosen arm is evaluated, so a failing or unspecified operation in the other arm
        // does not affect the result. The value passes through a local here because the emitted
        // code stores and reloads it, which matters when an enclosing operation would otherwise
        // round to float32.
        return through_local(eval_node(m, node.child[taken.value.i ? 2 : 3]));
    }
    }
    return {Outcome::Invalid, {}};
}

// Flattens the tree into the method's code by appending, so it must run once per method. Label
// numbers come from a counter in this object and are therefore unique within one method, nested
// conditionals included.
class Emitter {
public:
    explicit Emitter(Method &m) : m_(m) {}
    void emit(int index)
    {
        const Node &node = m_.nodes[size_t(index)];
        switch (node.kind) {
        // Op::Add only fills the field in instructions that have no opcode of their own.
        case Node::Arg: push({Instr::LdArg, node.arg, Op::Add, {}}); break;
        case Node::Const: push({Instr::LdConst, 0, Op::Add, node.constant}); break;
        case Node::Apply:
            emit(node.child[0]);
            if (node.child[1] >= 0)
                emit(node.child[1]);
            push({Instr::Apply, 0, node.op, {}});
            break;
        case Node::Cond: {
            int then_label = labels_++, end_label = labels_++;
            emit(node.child[0]);
            if (node.child[1] >= 0)
                emit(node.child[1]);
            push({Instr::Branch, then_label, node.op, {}});
            // The arm for a false condition comes first, since that is where execution continues
            // when the branch is not taken. It has to jump over the other arm, while the taken arm
            // runs straight into the end label.
            emit(node.child[3]);
            push({Instr::StLoc, node.temp, Op::Add, {}});
            push({Instr::Jump, end_label, Op::Add, {}});
            push({Instr::Label, then_label, Op::Add, {}});
            emit(node.child[2]);
            push({Instr::StLoc, node.temp, Op::Add, {}});
            push({Instr::Label, end_label, Op::Add, {}});
            // Both paths arrive here with the same stack depth, because each arm's value was moved
            // into the local before the join.
            push({Instr::LdLoc, node.temp, Op::Add, {}});
            break;
        }
        }
    }

private:
    void push(Instr instr) { m_.code.push_back(instr); }
    Method &m_;
    int labels_ = 0;
};

const char *type_name(StackType type)
{
    return type == StackType::I4 ? "int32" : type == StackType::I8 ? "int64" : "float64";
}

std::string constant_text(Value v)
{
    char text[96];
    if (v.type == StackType::I4) {
        snprintf(text, sizeof text, "ldc.i4 %d", int32_t(v.i));
    } else if (v.type == StackType::I8) {
        snprintf(text, sizeof text, "ldc.i8 %lld", (long long)v.i);
    } else {
        // The exact bits, little-endian: NaNs, infinities and -0 included.
        uint64_t bits = v.bits();
        int n = snprintf(text, sizeof text, "ldc.r8 (");
        // Lowest byte first: 1.0 has the bits 0x3FF0000000000000 and is written as 00 00 00 00 00
        // 00 F0 3F. The finished text is 32 characters, well within the buffer.
        for (int i = 0; i < 8; i++)
            n += snprintf(text + n, sizeof text - size_t(n), i ? " %02X" : "%02X", unsigned(bits >> (8 * i)) & 0xFF);
        snprintf(text + n, sizeof text - size_t(n), ")");
    }
    return text;
}

std::string instr_text(const Instr &instr)
{
    switch (instr.kind) {
    case Instr::LdArg: return "ldarg " + std::to_string(instr.n);
    case Instr::LdConst: return constant_text(instr.constant);
    case Instr::Apply: return op_name(instr.op);
    case Instr::Branch: return std::string(op_name(instr.op)) + " L" + std::to_string(instr.n);
    case Instr::Jump: return "br L" + std::to_string(instr.n);
    case Instr::Label: return "L" + std::to_string(instr.n) + ":";
    // Local 0 of the rendered method is res, declared in render_method_body, so temp 0 is local 1.
    // run_code has no such slot and uses the index unshifted.
    case Instr::StLoc: return "stloc " + std::to_string(instr.n + 1);
    case Instr::LdLoc: return "ldloc " + std::to_string(instr.n + 1);
    }
    return "";
}

// The parameter types repeat those in render_method_body; a call finds its method only when name,
// return type and parameters all agree.
std::string signature(const std::string &name, StackType result)
{
    return std::string(type_name(result)) + " Program::" + name +
           "(int32, int32, int64, int64, float64, float64)";
}

// Writes RunN, which calls method N with its constant arguments, stores the result as 64 bits
// through the reference and returns the outcome code. Outcome is zeroed first because a method
// sets it only when it catches something, so an earlier method's code would otherwise remain. The
// reference is loaded before the arguments since stind.i8 expects the address below the value.
void render_run(std::string &out, const Method &m, size_t index)
{
    std::string name = "M" + std::to_string(index);
    out += "  .method public static int32 Run" + std::to_string(index) + "(int64& bits) cil managed noinlining\n  {\n";
    out += "    .locals init (float64 d)\n    ldc.i4.0 stsfld int32 Program::Outcome\n    ldarg.0\n";
    for (int a = 0; a < ARG_COUNT; a++)
        out += "    " + constant_text(m.args[a]) + "\n";
    out += "    call " + signature(name, m.nodes[size_t(m.root)].type) + "\n";
    StackType type = m.nodes[size_t(m.root)].type;
    // Brings the result to the form of Value::bits: an I4 is sign-extended, and a float is stored
    // in a local whose memory is read back as an int64. An I8 already has that form.
    if (type == StackType::I4)
        out += "    conv.i8\n";
    else if (type == StackType::F)
        out += "    stloc.0 ldloca.s d ldind.i8\n";
    out += "    stind.i8\n    ldsfld int32 Program::Outcome\n    ret\n  }\n";
}

// Check mode for method i: falls through when it matches, else returns i + 1.
void render_check(std::string &out, const Method &m, size_t index)
{
    std::string i = std::to_string(index), fail = "FAIL" + i, next = "NEXT" + i;
    out += "    ldloca.s bits call int32 Program::Run" + i + "(int64&) stloc.1\n";
    const Result &e = m.expected;
    if (e.outcome != Outcome::Value) {
        int code = outcome_code(e.outcome);
        if (e.outcome == Outcome::Arithmetic)  // an OverflowException is an ArithmeticException too
            out += "    ldloc.1 ldc.i4.1 beq " + next + "\n";
        // After an exception only the code is compared, not the bits.
        out += "    ldloc.1 ldc.i4 " + std::to_string(code) + " bne.un " + fail + "\n";
    } else if (e.value.type == StackType::F && std::isnan(e.value.f)) {
        out += "    ldloc.1 brtrue " + fail + "\n";
        // A NaN has all exponent bits set and a nonzero fraction. The first test rejects finite
        // numbers, the second rejects infinities, whose fraction is 0. Sign and payload stay
        // unchecked, as the reference does not fix them.
        out += "    ldloc.0 ldc.i8 0x7FF0000000000000 and ldc.i8 0x7FF0000000000000 bne.un " + fail + "\n";
        out += "    ldloc.0 ldc.i8 0x000FFFFFFFFFFFFF and ldc.i8 0 beq " + fail + "\n";
    } else {
        out += "    ldloc.1 brtrue " + fail + "\n";
        // The expected bits are printed as a signed decimal, so -0.0 appears as
        // -9223372036854775808 and is told apart from 0.0.
        out += "    ldloc.0 ldc.i8 " + std::to_string(int64_t(e.value.bits())) + " bne.un " + fail + "\n";
    }
    out += "    br " + next + "\n  " + fail + ":\n    ldc.i4 " + std::to_string(index + 1) + " ret\n  " + next + ":\n";
}

// Main has two modes, chosen by the number of command-line arguments. With none it runs the checks
// in order and returns 100 when all of them fall through. With n arguments it returns one byte of
// one method's result: (n - 1) / 9 selects the method and (n - 1) % 9 the byte, where 0 to 7 are
// the value from its lowest byte up and 8 is the outcome code. For n = 12, 11 / 9 = 1 and 11 % 9 =
// 2, so the exit code is bits 16 to 23 of M1.
void render_main(std::string &out, const std::vector<Method> &methods)
{
    out += "  .method public static int32 Main(string[] args) cil managed\n  {\n    .entrypoint\n";
    out += "    .locals init (int64 bits, int32 outcome, int32 n)\n";
    out += "    ldarg.0 ldlen conv.i4 stloc.2\n    ldloc.2 brtrue PROBE\n";
    for (size_t i = 0; i < methods.size(); i++)
        render_check(out, methods[i], i);
    out += "    ldc.i4.s 100 ret\n  PROBE:\n    ldloc.2 ldc.i4.1 sub ldc.i4.s 9 div\n    switch (";
    for (size_t i = 0; i < methods.size(); i++)
        out += (i ? ", R" : "R") + std::to_string(i);
    // Reached when the selected method does not exist, since switch falls through on an index
    // beyond its table.
    out += ")\n    ldc.i4 255 ret\n";
    for (size_t i = 0; i < methods.size(); i++)
        out += "  R" + std::to_string(i) + ": ldloca.s bits call int32 Program::Run" + std::to_string(i) +
               "(int64&) stloc.1 br BYTE\n";
    out += "  BYTE:\n    ldloc.2 ldc.i4.1 sub ldc.i4.s 9 rem ldc.i4.8 bne.un VALUE_BYTE\n    ldloc.1 ret\n";
    out += "  VALUE_BYTE:\n    ldloc.0 ldloc.2 ldc.i4.1 sub ldc.i4.s 9 rem ldc.i4.8 mul shr.un conv.u1 ret\n  }\n";
}

} // namespace

StackType arg_type(int arg) { return arg < 2 ? StackType::I4 : arg < 4 ? StackType::I8 : StackType::F; }

// The numbers the catch handlers in render_method_body store; the two must change together. A
// normal result is 0, the value RunN resets Outcome to.
int outcome_code(Outcome outcome)
{
    switch (outcome) {
    case Outcome::Overflow: return 1;
    case Outcome::DivideByZero: return 2;
    case Outcome::Arithmetic: return 3;
    default: return 0;
    }
}

// Retries continue with the same generator rather than a new seed, so each attempt differs from
// the last and the draws of rejected attempts still shift whatever is generated next.
Method generate_method(std::mt19937_64 &rng, int max_depth)
{
    for (int attempt = 0; attempt < MAX_ATTEMPTS; attempt++) {
        Method m;
        for (int a = 0; a < ARG_COUNT; a++)
            m.args[a] = random_constant(rng, arg_type(a));
        Builder builder(rng, m, max_depth);
        m.root = builder.build(random_type(rng), 0);
        m.expected = evaluate_tree(m);
        // Only the path these arguments take is judged. An arm that is not taken may still hold an
        // operation that would be unspecified if it ran.
        if (m.expected.outcome == Outcome::Unspecified || m.expected.outcome == Outcome::Invalid)
            continue;
        Emitter(m).emit(m.root);
        return m;
    }
    // Every attempt hit an unspecified case: a constant method is always specified.
    Method m;
    for (int a = 0; a < ARG_COUNT; a++)
        m.args[a] = Value::i4(0);
    m.args[2] = m.args[3] = Value::i8(0);
    m.args[4] = m.args[5] = Value::r8(0);
    // A tree of one node that loads argument 0, so the expected result is an I4 of 0.
    m.nodes.push_back(Node{Node::Arg, StackType::I4, Op::Add, 0, {}, {-1, -1, -1, -1}, -1});
    m.root = 0;
    m.expected = evaluate_tree(m);
    Emitter(m).emit(m.root);
    return m;
}

Result evaluate_tree(const Method &method) { return eval_node(method, method.root); }

// A plain stack machine over the emitted code. It uses evaluate for each operation, so it checks
// the emitter's order and control flow, not the arithmetic itself.
Result run_code(const Method &m)
{
    std::map<int, size_t> labels;
    // Labels are located beforehand because every jump the emitter makes goes forward, to a label
    // not yet passed.
    for (size_t pc = 0; pc < m.code.size(); pc++)
        if (m.code[pc].kind == Instr::Label)
            labels[m.code[pc].n] = pc;
    std::vector<Value> stack, locals(m.temps.size());
    auto pop = [&stack] {
        Value v = stack.back();
        stack.pop_back();
        return v;
    };
    for (size_t pc = 0; pc < m.code.size(); pc++) {
        const Instr &in = m.code[pc];
        switch (in.kind) {
        case Instr::LdArg: stack.push_back(m.args[in.n]); break;
        case Instr::LdConst: stack.push_back(in.constant); break;
        case Instr::StLoc: locals[size_t(in.n)] = through_local(pop()); break;
        case Instr::LdLoc: stack.push_back(locals[size_t(in.n)]); break;
        case Instr::Label: break;
        // Lands on the label itself; the loop's increment then moves on to the instruction after
        // it.
        case Instr::Jump: pc = labels.at(in.n); break;
        case Instr::Apply:
        case Instr::Branch: {
            Result r;
            if (op_arity(in.op) == 1) {
                r = evaluate(in.op, pop());
            } else {
                // The right operand was pushed last and comes off first. Declarators in one
                // declaration are evaluated in order, so b is popped before a: for 7 - 2 the pops
                // give 2, then 7.
                Value b = pop(), a = pop();
                r = evaluate(in.op, a, b);
            }
            // A failure ends the run at once, like an exception that leaves the try block and
            // discards the stack.
            if (r.outcome != Outcome::Value)
                return r;
            if (in.kind == Instr::Apply)
                stack.push_back(r.value);
            else if (r.value.i)
                pc = labels.at(in.n);
            break;
        }
        }
    }
    // Correct code leaves exactly the result; anything else means the emitted pushes and pops do
    // not balance.
    if (stack.size() != 1)
        return {Outcome::Invalid, {}};
    return {Outcome::Value, stack.back()};
}

std::string render_method_body(const Method &m, const std::string &name)
{
    StackType result = m.nodes[size_t(m.root)].type;
    std::string out = "  .method public static " + std::string(type_name(result)) + " " + name +
                      "(int32 a0, int32 a1, int64 a2, int64 a3, float64 a4, float64 a5) cil managed noinlining\n  {\n";
    out += "    .locals init (" + std::string(type_name(result)) + " res";
    for (size_t t = 0; t < m.temps.size(); t++)
        out += ", " + std::string(type_name(m.temps[t])) + " t" + std::to_string(t);
    out += ")\n    .try\n    {\n";
    for (const Instr &instr : m.code)
        out += (instr.kind == Instr::Label ? "    " : "      ") + instr_text(instr) + "\n";
    // IL does not allow ret inside a try block, so the result waits in res until END. After an
    // exception res still holds the zero given by locals init.
    out += "      stloc.0\n      leave END\n    }\n";
    // The order matters: the first two derive from ArithmeticException, and the first matching
    // handler wins, so with ArithmeticException in front every failure would be reported as 3.
    // Each handler stores its position plus one.
    static const char *const caught[] = {"OverflowException", "DivideByZeroException", "ArithmeticException"};
    for (int c = 0; c < 3; c++)
        out += std::string("    catch ") + CORLIB + caught[c] + " { pop ldc.i4." + std::to_string(c + 1) +
               " stsfld int32 Program::Outcome leave END }\n";
    out += "  END:\n    ldloc.0\n    ret\n  }\n";
    return out;
}

// One generator serves the whole program, so a method depends on all those before it. A larger
// count with the same seed keeps the earlier methods and appends more.
std::vector<Method> generate_program(uint64_t seed, int count)
{
    std::mt19937_64 rng(seed);
    std::vector<Method> methods;
    for (int i = 0; i < count; i++) {
        // A depth limit of 2 to 5, drawn afresh for each method.
        int depth = 2 + int(draw(rng, 4));
        methods.push_back(generate_method(rng, depth));
    }
    return methods;
}

// The seed only labels the program, in its leading comment and its assembly name; the methods must
// already have been generated. A method's position in the vector ties MN, RunN and the checks in
// Main together.
std::string render_program(uint64_t seed, const std::vector<Method> &methods)
{
    std::string out = "// Differential test program, seed " + std::to_string(seed) + ": " +
                      std::to_string(methods.size()) + " generated methods checked by Main.\n";
    out += ".assembly extern System.Private.CoreLib {}\n.assembly 'diff" + std::to_string(seed) + "' {}\n";
    out += ".class public auto ansi Program extends [System.Private.CoreLib]System.Object\n{\n";
    out += "  .field public static int32 Outcome\n";
    for (size_t i = 0; i < methods.size(); i++) {
        out += render_method_body(methods[i], "M" + std::to_string(i));
        render_run(out, methods[i], i);
    }
    render_main(out, methods);
    return out + "}\n";
}

} // namespace difftest
