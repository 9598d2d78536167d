// Copy and constant propagation, read through the transform's trace and finished code of the
// fixture's Itp.Cprop bodies: which operations fold and which must stay (those that raise at run
// time), branches on known values, collapsing moves, forwarding through the address of a local
// (stores only at the width they write), and the iteration numbering of the trace.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "interp-test-support.h"
#include "interp/core/interp-options.h"

using namespace interp_test;

namespace {

// The text that follows the first occurrence of marker up to the line end ("" when absent).
std::string text_after(const std::string &trace, const std::string &marker)
{
    size_t at = trace.find(marker);
    if (at == std::string::npos)
        return "";
    size_t start = at + marker.size();
    return trace.substr(start, trace.find('\n', start) - start);
}

// The method transformed in optimized mode with propagation but no super-instructions, so the
// code shows what propagation left.
Transformed optimized(const char *name)
{
    VornMethod *method = fixture_method("Cprop", name);
    EXPECT_NE(method, nullptr) << name;
    if (!method)
        return {};
    int32_t saved = vorn_interp_opt;
    vorn_interp_opt &= ~INTERP_OPT_SUPER_INSTRUCTIONS;
    Transformed t = transform(method, true);
    vorn_interp_opt = saved;
    EXPECT_TRUE(t.ok) << name << ": " << t.message;
    return t;
}

struct CodeCase {
    const char *method;
    std::vector<const char *> present; // opcodes the finished code keeps
    std::vector<const char *> absent;  // opcodes the finished code no longer has
    const char *code_text;             // a text the finished code holds, or null
};

const CodeCase code_cases[] = {
    {"AddWraps", {"ldc.i4", "ret"}, {"add1.i4", "add.i4"}, "-2147483648"},
    {"DivMinByMinusOne", {"div.i4"}, {}, nullptr},
    {"DivByZero", {"div.i4"}, {}, nullptr},
    {"ConvOvfU4Big", {"conv.ovf.u4.i8"}, {}, nullptr},
    {"ConvOvfI1Small", {"ldc.i4.s"}, {"conv.ovf.i1.i4"}, " -5"},
    {"ConvOvfI1Big", {"conv.ovf.i1.i4"}, {}, nullptr},
    {"ShlBy33", {"ldc.i4.2"}, {"shl.i4"}, nullptr},
    {"CeqI8", {"ldc.i4.1"}, {"ceq.i8", "ldc.i8"}, nullptr},
    {"AddI8", {"ldc.i8"}, {"add.i8"}, "4294967301"},
    {"MulByOne", {"ret"}, {"mul.i4", "ldc.i4.1"}, nullptr},
    {"OneTimes", {"ret"}, {"mul.i4", "ldc.i4.1"}, nullptr},
    {"DivByOne", {"ret"}, {"div.i4", "ldc.i4.1"}, nullptr},
    {"OneDividedBy", {"div.i4"}, {}, nullptr},
    {"BrtrueZero", {"ldc.i4.1"}, {"brtrue.i4", "brtrue.i4.s", "ldc.i4.2"}, nullptr},
    {"BrtrueOne", {"ldc.i4.2"}, {"brtrue.i4", "brtrue.i4.s", "ldc.i4.1"}, nullptr},
    {"BeqVarFirst", {"beq.i4.s"}, {}, nullptr},
};

TEST(InterpCprop, FoldsWhatCannotRaiseAndKeepsWhatCan)
{
    ASSERT_TRUE(load_fixture());
    for (const CodeCase &c : code_cases) {
        Transformed t = optimized(c.method);
        std::vector<std::string> code = opcode_names(t.code);
        for (const char *name : c.present)
            EXPECT_GE(count_of(code, name), 1) << c.method << " lost " << name << "\n" << t.code;
        for (const char *name : c.absent)
            EXPECT_EQ(count_of(code, name), 0) << c.method << " kept " << name << "\n" << t.code;
        if (c.code_text) {
            EXPECT_NE(t.code.find(c.code_text), std::string::npos) << c.method << "\n" << t.code;
        }
    }
}

struct RuleCase {
    const char *method;
    const char *rule;   // the trace line of the rule
    const char *result; // the opcode of the instruction the rule leaves
    const char *detail; // a text of that instruction's line, or null
};

const RuleCase rule_cases[] = {
    {"AddWraps", "Fold unop :\n\t", "ldc.i4 ", "-2147483648"},
    {"ShlBy33", "Fold binop :\n\t", "ldc.i4.2", nullptr},
    {"BrtrueZero", "Fold unop cond br :\n\t", "brtrue.i4", nullptr},
    {"MulByOne", "Replace idempotent binop :\n\t", "mov.4", nullptr},
    {"InitObj4", "Replace ldloca/initobj pair :\n\t", "ldc.i4.0", nullptr},
    {"InitObj8", "Replace ldloca/initobj pair :\n\t", "ldc.i8.0", nullptr},
    {"InitObj12", "Replace ldloca/initobj pair :\n\t", "initlocal", nullptr},
    // Offset 4, mint type 4 (int32).
    {"LdfldAt4", "Replace ldloca/ldfld pair :\n\t", "mov.src.off", "], 4,4"},
    {"LdindI2OfI4", "Replace ldloca/ldind pair :\n\t", "conv.i2.i4", nullptr},
    // A store narrower than the local writes only its own bytes: offset 0, mint type 0 (int8).
    {"StindI1IntoI4", "Replace ldloca/stind pair :\n\t", "mov.dst.off", "], 0,0"},
    {"StindI4IntoI4", "Replace ldloca/stind pair :\n\t", "mov.4", nullptr},
    {"StindI4IntoI1", "Replace ldloca/stind pair :\n\t", "mov.i4.i1", nullptr},
};

TEST(InterpCprop, RulesLeaveTheirInstruction)
{
    ASSERT_TRUE(load_fixture());
    for (const RuleCase &c : rule_cases) {
        Transformed t = optimized(c.method);
        std::string line = text_after(t.trace, c.rule);
        ASSERT_FALSE(line.empty()) << c.method << " never applied " << c.rule << "\n" << t.trace;
        EXPECT_NE(line.find(std::string(": ") + c.result), std::string::npos) << c.method << ": " << line;
        if (c.detail) {
            EXPECT_NE(line.find(c.detail), std::string::npos) << c.method << ": " << line;
        }
    }
}

TEST(InterpCprop, ForwardedAddressLoadsGoAway)
{
    ASSERT_TRUE(load_fixture());
    for (const char *name : {"InitObj4", "InitObj8", "StindI4IntoI4", "LdindI2OfI4"}) {
        Transformed t = optimized(name);
        std::vector<std::string> code = opcode_names(t.code);
        EXPECT_EQ(count_of(code, "ldloca.s"), 0) << name << "\n" << t.code;
        EXPECT_NE(t.trace.find("kill dead ins:\n\t"), std::string::npos) << name;
    }
}

TEST(InterpCprop, IterationsAreNumberedFromZero)
{
    ASSERT_TRUE(load_fixture());
    Transformed t = optimized("Temporaries");
    std::vector<int> numbers;
    const std::string header = "\ncprop iteration ";
    for (size_t at = t.trace.find(header); at != std::string::npos; at = t.trace.find(header, at + 1))
        numbers.push_back(std::stoi(t.trace.substr(at + header.size())));
    ASSERT_GE(numbers.size(), 2u) << t.trace;
    for (size_t i = 0; i < numbers.size(); ++i)
        EXPECT_EQ(numbers[i], static_cast<int>(i));
    EXPECT_NE(t.trace.find(" is local only\n"), std::string::npos);
}

TEST(InterpCprop, UnoptimizedCodeIsNotPropagated)
{
    ASSERT_TRUE(load_fixture());
    VornMethod *method = fixture_method("Cprop", "AddWraps");
    ASSERT_NE(method, nullptr);
    Transformed t = transform(method, false);
    EXPECT_EQ(t.trace.find("cprop iteration"), std::string::npos);
    EXPECT_EQ(count_of(opcode_names(t.code), "add1.i4"), 1);
}

} // namespace
