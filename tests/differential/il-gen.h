// The differential test's generator: random straight-line and branching methods over int32,
// int64 and float64 (every opcode of il-eval.h, overflow checks whose exceptions the method
// catches), their expected outcome by the reference semantics, and the IL text of a program
// that runs them and checks itself. Everything follows from the seed: the same seed gives the
// same program on every machine (the generator draws from its own mt19937_64 arithmetic only).
//
// The program's exit code is 100 when every method's result matches, else 1 + the index of the
// first method that does not. Started with n > 0 arguments it reports one byte instead: for
// method (n - 1) / 9, byte (n - 1) % 9 of the result's 64 bits (0-7, low first) or, for 8, the
// exception code (0 none, 1 OverflowException, 2 DivideByZeroException, 3 ArithmeticException).
#pragma once

#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "differential/il-eval.h"

namespace difftest {

// One node of a method's expression: an argument, a constant, an opcode over one or two
// nodes, or a conditional: branch on `op` over children 0 (and 1), then child 2 or child 3.
struct Node {
    enum Kind : uint8_t { Arg, Const, Apply, Cond } kind = Const;
    StackType type = StackType::I4;
    Op op = Op::Add;
    int arg = 0;
    Value constant;
    int child[4] = {-1, -1, -1, -1};
    int temp = -1;  // the local a conditional's arms store into
};

// The straight-line form of a method, as emitted: one record per IL instruction.
struct Instr {
    enum Kind : uint8_t { LdArg, LdConst, Apply, Branch, Jump, Label, StLoc, LdLoc } kind;
    int n = 0;  // argument, local or label number
    Op op = Op::Add;
    Value constant;
};

constexpr int ARG_COUNT = 6;  // int32 a0 a1, int64 a2 a3, float64 a4 a5
StackType arg_type(int arg);

struct Method {
    std::vector<Node> nodes;
    int root = -1;
    std::vector<StackType> temps;
    Value args[ARG_COUNT];
    std::vector<Instr> code;
    Result expected;
};

// The exception code a program reports for an outcome (0 for a value).
int outcome_code(Outcome outcome);

// A method whose evaluation is fully specified (never Unspecified), with its code and result.
Method generate_method(std::mt19937_64 &rng, int max_depth);
// The tree evaluated in IL order: the reference result.
Result evaluate_tree(const Method &method);
// The emitted instructions run on a plain stack machine over the same semantics.
Result run_code(const Method &method);

std::string render_method_body(const Method &method, const std::string &name);
// A whole program of `count` methods from one seed.
std::string render_program(uint64_t seed, const std::vector<Method> &methods);
std::vector<Method> generate_program(uint64_t seed, int count);

} // namespace difftest
