// Super-instructions, read through the finished code of the fixture's Itp.Super bodies: which
// constants become immediates (and which do not fit), a division by a power of
// two that becomes a shift, and comparisons fused into the branch that reads them.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "interp-test-support.h"

using namespace interp_test;

namespace {

struct SuperCase {
    const char *method;
    std::vector<const char *> present; // opcodes the finished code has
    std::vector<const char *> absent;  // opcodes it no longer has
    const char *line;                  // a text of the line of the first present opcode, or null
};

const SuperCase super_cases[] = {
    {"RetU2Fits", {"ret.i4.imm"}, {"ret.u2", "ldc.i4"}, " 30000"},
    {"RetU2TooBig", {"ret.u2", "ldc.i4"}, {"ret.i4.imm"}, nullptr},
    {"Sub100", {"add.i4.imm"}, {"sub.i4"}, " -100"},
    {"SubMin16", {"sub.i4"}, {"add.i4.imm"}, nullptr},
    {"AddConstantFirst", {"add.i4.imm"}, {"add.i4"}, " 12"},
    {"DivUnBy8", {"shr.un.i4.imm"}, {"div.un.i4"}, " 3"},
    {"DivUnBy1", {"div.un.i4"}, {"shr.un.i4.imm"}, nullptr},
    {"DivUnByMinus128", {"div.un.i4"}, {"shr.un.i4.imm"}, nullptr},
    {"ShlBy3", {"shl.i4.imm"}, {"shl.i4"}, " 3"},
    {"BranchOnCltUnR8", {"blt.un.r8.s"}, {"clt.un.r8", "brtrue.i4", "brtrue.i4.s"}, nullptr},
    {"BranchOnCgtI4", {"ble.i4.s"}, {"cgt.i4", "brfalse.i4", "brfalse.i4.s"}, nullptr},
};

std::string line_of(const std::string &code, const std::string &opcode)
{
    size_t at = code.find(": " + opcode + " ");
    if (at == std::string::npos)
        return "";
    return code.substr(at, code.find('\n', at) - at);
}

TEST(InterpSuper, FusesWhatFitsAndLeavesTheRest)
{
    ASSERT_TRUE(load_fixture());
    for (const SuperCase &c : super_cases) {
        VornMethod *method = fixture_method("Super", c.method);
        ASSERT_NE(method, nullptr) << c.method;
        Transformed t = transform(method, true);
        ASSERT_TRUE(t.ok) << c.method << ": " << t.message;
        EXPECT_EQ(check_code(t.record), "") << c.method;
        std::vector<std::string> code = opcode_names(t.code);
        for (const char *name : c.present)
            EXPECT_GE(count_of(code, name), 1) << c.method << " lacks " << name << "\n" << t.code;
        for (const char *name : c.absent)
            EXPECT_EQ(count_of(code, name), 0) << c.method << " has " << name << "\n" << t.code;
        if (c.line) {
            EXPECT_NE(line_of(t.code, c.present[0]).find(c.line), std::string::npos) << c.method << "\n" << t.code;
        }
    }
}

} // namespace
