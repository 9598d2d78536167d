// Import goldens in both modes: the instructions the import makes of each fixture shape (the
// trace's "Unoptimized IR" text), compared with tests/interp/golden/NAME.{opt,unopt}.txt and
// checked for the instruction the shape is about.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "interp-test-support.h"
#include "interp/core/interp-tiering.h"

using namespace interp_test;

namespace {

// Transforms small fixture methods and asserts on the opcode names in the resulting texts. Each
// table row pairs a method with a check; the parameterized Shapes test transforms every row's
// method in one mode, validates the record, runs the check and then compares the whole IR text
// with its golden. The standalone tests below cover single properties, several of them differences
// between the two modes, and read either the IR or the final code. Each test loads the fixture
// first, because methods are looked up in it by name.
struct GoldenCase {
    // A plain function pointer, so a row's lambda cannot capture; whatever it needs must come
    // through t or the two name lists.
    const char *method;
    void (*check)(const Transformed &t, const std::vector<std::string> &ir, const std::vector<std::string> &code);
};

// The names in order of those in `wanted` that occur in names.
std::vector<std::string> subsequence(const std::vector<std::string> &names, std::initializer_list<const char *> wanted)
{
    std::vector<std::string> out;
    // Repeats are kept and unlisted names dropped, so comparing the result with an exact vector
    // checks order and count together. A name put in wanted but left out of the expected vector is
    // thereby asserted absent. Listing a name twice in wanted would push each occurrence twice.
    for (const std::string &n : names)
        for (const char *w : wanted)
            if (n == w)
                out.push_back(n);
    return out;
}

const GoldenCase golden_cases[] = {
    {"CeqZero", [](const Transformed &, const std::vector<std::string> &ir, const std::vector<std::string> &) {
         EXPECT_EQ(count_of(ir, "ceq0.i4"), 1);
         EXPECT_EQ(count_of(ir, "ceq.i4"), 0);
         EXPECT_EQ(count_of(ir, "ldc.i4.0"), 0);
     }},
    {"CeqZeroTarget", [](const Transformed &, const std::vector<std::string> &ir, const std::vector<std::string> &) {
         // The counterpart of CeqZero: here the zero load and the two-operand compare must both
         // survive unfused.
         EXPECT_EQ(count_of(ir, "ceq0.i4"), 0);
         EXPECT_EQ(count_of(ir, "ldc.i4.0"), 1);
         EXPECT_EQ(count_of(ir, "ceq.i4"), 1);
     }},
    {"LdcConvI8", [](const Transformed &t, const std::vector<std::string> &ir, const std::vector<std::string> &) {
         EXPECT_EQ(count_of(ir, "ldc.i4"), 0);
         EXPECT_EQ(count_of(ir, "ldc.i8"), 1);
         EXPECT_NE(t.ir.find("ldc.i8         ["), std::string::npos);
         EXPECT_NE(t.ir.find("], 5\n"), std::string::npos) << t.ir;
     }},
    {"LdcM1ConvU8", [](const Transformed &t, const std::vector<std::string> &ir, const std::vector<std::string> &) {
         EXPECT_EQ(count_of(ir, "ldc.i4.m1"), 0);
         // The 32-bit -1 is zero-extended, giving 0xFFFFFFFF = 4294967295; sign extension would
         // print another value.
         EXPECT_NE(t.ir.find("], 4294967295\n"), std::string::npos) << t.ir;
     }},
    {"CltMixed", [](const Transformed &, const std::vector<std::string> &ir, const std::vector<std::string> &) {
         std::vector<std::string> want = {"conv.i8.i4", "clt.i8"};
         // Exactly one operand is widened, and clt.i4 is listed so that a 32-bit compare fails the
         // row.
         EXPECT_EQ(subsequence(ir, {"conv.i8.i4", "clt.i8", "clt.i4"}), want);
     }},
    {"BoxUnboxAny", [](const Transformed &, const std::vector<std::string> &ir, const std::vector<std::string> &) {
         EXPECT_EQ(count_of(ir, "box"), 0);
         EXPECT_EQ(count_of(ir, "unbox"), 0);
     }},
    {"TypeIsValueType", [](const Transformed &, const std::vector<std::string> &ir, const std::vector<std::string> &) {
         // The query folds to the constant 1, so neither the call nor the load of its type
         // argument may remain.
         EXPECT_EQ(count_of(ir, "ldc.i4.1"), 1);
         EXPECT_EQ(count_of(ir, "call"), 0);
         EXPECT_EQ(count_of(ir, "vorn_ldptr"), 0);
     }},
    {"LeaveTwoFinally", [](const Transformed &, const std::vector<std::string> &ir, const std::vector<std::string> &) {
         EXPECT_EQ(count_of(ir, "call_handler"), 2);
         EXPECT_EQ(count_of(ir, "endfinally"), 2);
     }},
    {"VolatileCpblk", [](const Transformed &, const std::vector<std::string> &ir, const std::vector<std::string> &) {
         std::vector<std::string> want = {"vorn_memory_barrier", "cpblk", "vorn_memory_barrier"};
         EXPECT_EQ(subsequence(ir, {"vorn_memory_barrier", "cpblk"}), want);
     }},
    {"SealedCallvirt", [](const Transformed &, const std::vector<std::string> &ir, const std::vector<std::string> &) {
         std::vector<std::string> want = {"cknull", "call"};
         // Listing callvirt.fast makes leftover virtual dispatch fail; the explicit null check has
         // to precede the direct call.
         EXPECT_EQ(subsequence(ir, {"cknull", "call", "callvirt.fast"}), want);
     }},
    {"TailCall", [](const Transformed &, const std::vector<std::string> &ir, const std::vector<std::string> &) {
         // The tail call stands for both the call and the return after it.
         EXPECT_EQ(count_of(ir, "tailcall"), 1);
         EXPECT_EQ(count_of(ir, "call"), 0);
         EXPECT_EQ(count_of(ir, "ret"), 0);
     }},
    {"ConstrainedToString", [](const Transformed &, const std::vector<std::string> &ir, const std::vector<std::string> &) {
         std::vector<std::string> want = {"ldloca.s", "box.ptr", "callvirt.fast"};
         EXPECT_EQ(subsequence(ir, {"ldloca.s", "box.ptr", "callvirt.fast"}), want);
     }},
    {"MultiDim", [](const Transformed &, const std::vector<std::string> &ir, const std::vector<std::string> &) {
         std::vector<std::string> want = {"ldelema", "stind.i4", "ldelema", "ldelema", "ldind.i4"};
         // Including call shows that the element accesses are expanded inline and not made through
         // accessor methods.
         EXPECT_EQ(subsequence(ir, {"ldelema", "stind.i4", "ldind.i4", "call"}), want);
     }},
};

class InterpImportGolden : public ::testing::TestWithParam<bool> {};

} // namespace

TEST_P(InterpImportGolden, Shapes)
{
    ASSERT_TRUE(load_fixture());
    // Stays in scope for the whole loop, so rows that expect a call opcode do not depend on
    // whether the callee could be inlined.
    InliningOff inlining_off;
    bool optimized = GetParam();
    for (const GoldenCase &c : golden_cases) {
        SCOPED_TRACE(c.method);
        Transformed t = transform(fixture_method("Golden", c.method), optimized);
        // A failed transform ends the test here, leaving later rows unrun, whereas a failed EXPECT
        // inside a check lets the loop go on.
        ASSERT_TRUE(t.ok) << t.error_name << ": " << t.message;
        EXPECT_EQ(check_code(t.record), "");
        c.check(t, opcode_names(t.ir), opcode_names(t.code));
        compare_with_golden(std::string(c.method) + (optimized ? ".opt" : ".unopt"), t.ir);
    }
}

INSTANTIATE_TEST_SUITE_P(BothModes, InterpImportGolden, ::testing::Values(true, false),
                         [](const ::testing::TestParamInfo<bool> &info) { return info.param ? "Optimized" : "Unoptimized"; });

TEST(InterpImport, UnoptimizedCodeEntersTheTierCheck)
{
    ASSERT_TRUE(load_fixture());
    Transformed unopt = transform(fixture_method("Golden", "Callee"), false);
    Transformed opt = transform(fixture_method("Golden", "Callee"), true);
    ASSERT_TRUE(unopt.ok && opt.ok);
    EXPECT_EQ(opcode_names(unopt.code).front(), "tier_enter_method");
    EXPECT_EQ(count_of(opcode_names(opt.code), "tier_enter_method"), 0);
}

TEST(InterpImport, NativeIntIndexIsCheckedWhole)
{
    ASSERT_TRUE(load_fixture());
    for (bool optimized : {true, false}) {
        Transformed t = transform(fixture_method("Golden", "LoadElementWide"), optimized);
        ASSERT_TRUE(t.ok);
        std::vector<std::string> want = {"shr.i8", "cne.i8", "or.i4", "ldelem.i4"};
        // The upper half of the index must be tested before the load. An index of 1 << 32 has a
        // low half of 0, so a check of the low 32 bits alone would accept it as element 0.
        EXPECT_EQ(subsequence(opcode_names(t.ir), {"shr.i8", "cne.i8", "or.i4", "ldelem.i4"}), want);
    }
}

TEST(InterpImport, LocallocKeepsANativeIntSize)
{
    ASSERT_TRUE(load_fixture());
    Transformed t = transform(fixture_method("Golden", "LocallocSize"), true);
    ASSERT_TRUE(t.ok);
    std::vector<std::string> want = {"conv.i8.u4", "localloc", "ret.localloc"};
    // Names match whole, so listing ret makes a plain return fail without matching ret.localloc.
    EXPECT_EQ(subsequence(opcode_names(t.code), {"conv.i8.u4", "localloc", "ret.localloc", "ret"}), want);
}

TEST(InterpImport, BackwardBranchMarksAPatchpointInUnoptimizedCode)
{
    ASSERT_TRUE(load_fixture());
    bool saved = vorn_interp_tiering_flag;
    vorn_interp_tiering_init();
    Transformed unopt = transform(fixture_method("Emit", "Loop"), false);
    Transformed opt = transform(fixture_method("Emit", "Loop"), true);
    // Restored before the assertions, since a failing ASSERT returns at once and would leave the
    // changed flag to later tests.
    vorn_interp_tiering_flag = saved;
    ASSERT_TRUE(unopt.ok && opt.ok) << unopt.message << opt.message;
    EXPECT_EQ(count_of(opcode_names(unopt.code), "tier_patchpoint"), 1);
    EXPECT_EQ(count_of(opcode_names(opt.code), "tier_patchpoint"), 0);
    // Optimized code keeps the loop head's offset in its patchpoint map instead.
    ASSERT_TRUE(opt.record.patchpoint_data);
    // The single loop head takes up the first two entries, so the end marker must sit at index 2.
    EXPECT_EQ(opt.record.patchpoint_data[2], INTERP_PATCHPOINT_END);
}
