// The generator: the same seed gives the same program, expected results are always specified,
// the emitted instruction sequence computes what the tree does (run on a plain stack machine),
// every opcode of the reference semantics is generated, and generated programs assemble with
// vorn-ilasm.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <set>
#include <string>

#include "differential/il-gen.h"

namespace difftest {
namespace {

// Two failures agree as soon as their outcomes do, since the value beside a failure carries
// nothing. The nominal float32 flag is not compared.
bool same_result(const Result &a, const Result &b)
{
    if (a.outcome != b.outcome)
        return false;
    if (a.outcome != Outcome::Value)
        return true;
    if (a.value.type != b.value.type)
        return false;
    // A NaN matches any other NaN, whatever its sign or payload. Everything else is matched by
    // bits below, so -0.0 and 0.0 count as different although == would call them equal.
    if (a.value.type == StackType::F && std::isnan(a.value.f))
        return std::isnan(b.value.f);
    return a.value.bits() == b.value.bits();
}

TEST(IlGen, SameSeedSameProgram)
{
    for (uint64_t seed : {1ull, 42ull, 0xDEADBEEFull}) {
        std::string first = render_program(seed, generate_program(seed, 10));
        EXPECT_EQ(first, render_program(seed, generate_program(seed, 10)));
        EXPECT_NE(first, render_program(seed + 1, generate_program(seed + 1, 10)));
    }
}

TEST(IlGen, ExpectedResultsAreSpecifiedAndMatchTheEmittedCode)
{
    for (uint64_t seed = 1; seed <= 300; seed++) {
        for (const Method &m : generate_program(seed, 10)) {
            ASSERT_NE(m.expected.outcome, Outcome::Unspecified) << "seed " << seed;
            ASSERT_NE(m.expected.outcome, Outcome::Invalid) << "seed " << seed;
            // run_code works from the flat instruction list and never looks at the tree or the
            // expected result, so swapped operands or a misplaced label from the emitter can show
            // up here as a mismatch.
            Result stack_machine = run_code(m);
            ASSERT_TRUE(same_result(m.expected, stack_machine))
                << "seed " << seed << ": tree " << describe(m.expected) << ", code " << describe(stack_machine) << "\n"
                << render_method_body(m, "M");
        }
    }
}

TEST(IlGen, EveryOpcodeAndOutcomeIsGenerated)
{
    std::set<Op> ops;
    std::set<Outcome> outcomes;
    std::set<StackType> results;
    for (uint64_t seed = 1; seed <= 300; seed++) {
        for (const Method &m : generate_program(seed, 10)) {
            outcomes.insert(m.expected.outcome);
            results.insert(m.nodes[size_t(m.root)].type);
            // Only Apply and Branch instructions carry a meaningful op. The other kinds hold
            // Op::Add as a filler, and counting them would mark add as covered without a single
            // add being generated.
            for (const Instr &in : m.code)
                if (in.kind == Instr::Apply || in.kind == Instr::Branch)
                    ops.insert(in.op);
        }
    }
    for (int op = 0; op < int(Op::Count); op++)
        EXPECT_TRUE(ops.count(Op(op))) << op_name(Op(op)) << " never generated";
    for (Outcome o : {Outcome::Value, Outcome::Overflow, Outcome::DivideByZero, Outcome::Arithmetic})
        EXPECT_TRUE(outcomes.count(o)) << "outcome " << int(o) << " never expected";
    // One for each StackType, taken from the root node, which gives the method its return type.
    EXPECT_EQ(results.size(), 3u);
}

TEST(IlGen, ProgramsAssemble)
{
    std::string dir = std::string(VORN_DIFFTEST_WORK_DIR);
    for (uint64_t seed = 1; seed <= 5; seed++) {
        std::string il = dir + "/gen-" + std::to_string(seed) + ".il";
        std::string exe = dir + "/gen-" + std::to_string(seed) + ".exe";
        // The stream is a temporary, destroyed at the end of this statement, so the file is
        // flushed and closed before the assembler reads it.
        std::ofstream(il) << render_program(seed, generate_program(seed, 20));
        std::string command = std::string("'") + VORN_ILASM_PATH + "' --exe -o '" + exe + "' '" + il + "'";
        EXPECT_EQ(std::system(command.c_str()), 0) << command;
        std::remove(il.c_str());
        std::remove(exe.c_str());
    }
}

} // namespace
} // namespace difftest
