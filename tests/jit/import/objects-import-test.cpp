// box, unbox, unbox.any, castclass and isinst through the importer: the peepholes that remove the
// allocation (box+brtrue/brfalse, box+isinst, box+ldnull+compare, box+unbox.any), the plain and
// enum boxes, the unbox checks (rank, element class), the type-check instructions, and the
// invalid operands.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "icall/registry/jit-icall-reg.h"
#include "import-test-support.h"
#include "jit/driver/jit-driver.h"
#include "jit/ir/jit-print.h"
#include "metadata/class/class-internals.h"
#include "metadata/class/class-members-query.h"

using namespace import_test;

namespace {

// Compiles small fixture methods and judges the importer by the instructions left in the compiled
// unit, since nothing here runs the generated code. The box tests go through BoxRun, which
// compiles one method, takes its opcode names and owns the unit until the end of the scope. Counts
// by printed name show what was removed or kept, while walks along next_bb and next reach
// operands, offsets and branch targets. The fixture must be loaded before a method is looked up:
// the suite set-up does it here, and the two FlagImport tests, having no such set-up, each do it
// themselves.
struct BoxImport : ::testing::Test {
    static void SetUpTestSuite() { ASSERT_TRUE(load_fixture()); }
};

// Owns cfg and destroys it in the destructor, so instructions obtained through find() must not be
// used after the BoxRun is gone. The names in ops are taken once, right after the compile, in the
// order opcode_names gives them.
struct BoxRun {
    VornCfg *cfg;
    std::vector<std::string> ops;
    explicit BoxRun(const char *method)
    {
        VornMethod *m = fixture_method("BoxOps", method);
        EXPECT_NE(m, nullptr) << method;
        cfg = compile(m);
        ops = opcode_names(cfg);
    }
    ~BoxRun() { vorn_destroy_compile(cfg); }
    long count(const char *op) const { return std::count(ops.begin(), ops.end(), std::string(op)); }
    bool ok() const { return cfg->exception_type == VORN_EXCEPTION_NONE; }
    // nth counts from zero and drops only on an opcode match, because the && tests the opcode
    // first. With nth = 1 the first match lowers it to 0 and the second is returned; too few
    // matches give nullptr.
    VornInst *find(int opcode, int nth = 0)
    {
        for (VornBasicBlock *bb = cfg->entry_bb; bb; bb = bb->next_bb)
            for (VornInst *ins = bb->code; ins; ins = ins->next)
                if (ins->opcode == opcode && nth-- == 0)
                    return ins;
        return nullptr;
    }
    // The constant returned: the iconst moved into the return vreg, if any.
    std::vector<int64_t> iconsts()
    {
        // Gathers each OP_ICONST of the unit in chain order, whether or not it is returned, so
        // comparing with a one-element list also proves that no other such constant is left.
        std::vector<int64_t> out;
        for (VornBasicBlock *bb = cfg->entry_bb; bb; bb = bb->next_bb)
            for (VornInst *ins = bb->code; ins; ins = ins->next)
                if (ins->opcode == OP_ICONST)
                    out.push_back(ins->inst_c0);
        return out;
    }
};

// The block holding `ldc.i4.1; ret` (the fall-through) or `ldc.i4.0; ret` (the target).
struct BranchCase {
    const char *method;
    int64_t reached; // the constant of the block the unconditional branch goes to
};

TEST_F(BoxImport, BoxThenBranchIsDecidedWithoutAllocating)
{
    // A box is never null: brfalse falls through to the block with 1, and brtrue goes to the block
    // with 0. The third row leaves the loop body early, so its reached value is not compared.
    const BranchCase cases[] = {{"BoxBrfalse", 1}, {"BoxBrtrue", 0}, {"BoxIsinstValueType", 0}};
    for (const BranchCase &c : cases) {
        SCOPED_TRACE(c.method);
        BoxRun r(c.method);
        ASSERT_TRUE(r.ok()) << failure_text(r.cfg);
        EXPECT_EQ(r.count("call"), 0);
        EXPECT_EQ(r.count("box"), 0);
        EXPECT_EQ(r.count("isinst"), 0);
        VornInst *br = nullptr;
        if (std::string(c.method) == "BoxIsinstValueType") {
            // The constant stays and the branch tests it.
            EXPECT_EQ(r.count("icompare_imm"), 1);
            continue;
        }
        // Branches to exit_bb are passed over, leaving the branch between body blocks that
        // replaced the conditional one. Only the outer loop stops on a find, so within that block
        // the last match wins.
        for (VornBasicBlock *bb = r.cfg->entry_bb; bb && !br; bb = bb->next_bb)
            for (VornInst *ins = bb->code; ins; ins = ins->next)
                if (ins->opcode == OP_BR && ins->inst_target_bb != r.cfg->exit_bb)
                    br = ins;
        ASSERT_NE(br, nullptr);
        VornInst *first = br->inst_target_bb->code;
        // The target block may begin with other instructions, so the check is on its first integer
        // constant.
        while (first && first->opcode != OP_ICONST)
            first = first->next;
        ASSERT_NE(first, nullptr);
        EXPECT_EQ(first->inst_c0, c.reached);
    }
}

struct ConstantCase {
    const char *method;
    int64_t value;
};

TEST_F(BoxImport, BoxComparedWithNullIsAConstant)
{
    // A box compared with null gives 1 for "greater than" and 0 for "equal". The last row expects
    // 0 because a failed isinst leaves null, and null is not greater than null.
    const ConstantCase cases[] = {{"BoxLdnullCgtUn", 1}, {"BoxLdnullCeq", 0}, {"BoxIsinstStringCgt", 0}};
    for (const ConstantCase &c : cases) {
        SCOPED_TRACE(c.method);
        BoxRun r(c.method);
        ASSERT_TRUE(r.ok()) << failure_text(r.cfg);
        EXPECT_EQ(r.count("call"), 0);
        EXPECT_EQ(r.count("cgt_un") + r.count("ceq") + r.count("compare"), 0);
        EXPECT_EQ(r.iconsts(), std::vector<int64_t>{c.value});
    }
}

TEST_F(BoxImport, BoxThenUnboxKeepsTheValue)
{
    for (const char *method : {"BoxUnboxAny", "BoxIsinstUnboxAny"}) {
        SCOPED_TRACE(method);
        BoxRun r(method);
        ASSERT_TRUE(r.ok()) << failure_text(r.cfg);
        // No call means no allocation, and no add_imm means no payload address was computed, as a
        // real unbox would do.
        EXPECT_EQ(r.count("call"), 0);
        EXPECT_EQ(r.count("castclass") + r.count("isinst") + r.count("add_imm"), 0);
    }
}

TEST_F(BoxImport, PlainBoxAllocatesAndStoresThePayload)
{
    BoxRun r("BoxPlain");
    ASSERT_TRUE(r.ok()) << failure_text(r.cfg);
    VornInst *call = r.find(OP_CALL);
    ASSERT_NE(call, nullptr);
    EXPECT_TRUE(is_managed_allocator(reinterpret_cast<VornCallInst *>(call)->method));
    VornInst *store = r.find(OP_STOREI4_MEMBASE_REG);
    ASSERT_NE(store, nullptr);
    // The store must be based on the register the allocator call defines, so the payload lands in
    // the new object. Its offset, 16, is the same one the unbox test expects to be added to reach
    // the payload.
    EXPECT_EQ(store->inst_destbasereg, call->dreg);
    EXPECT_EQ(store->inst_offset, 16);
}

TEST_F(BoxImport, EnumBoxStaysOneInstruction)
{
    BoxRun r("BoxEnum");
    ASSERT_TRUE(r.ok()) << failure_text(r.cfg);
    EXPECT_EQ(r.count("box"), 1);
    EXPECT_EQ(r.count("call"), 0);
    EXPECT_EQ(r.find(OP_BOX)->type, EVAL_STACK_OBJECT);
}

TEST_F(BoxImport, BoxOfAReferenceIsTheReference)
{
    BoxRun r("BoxString");
    ASSERT_TRUE(r.ok()) << failure_text(r.cfg);
    EXPECT_EQ(r.count("box") + r.count("call"), 0);
}

TEST_F(BoxImport, UnboxChecksRankThenElementClass)
{
    for (const char *method : {"UnboxInt", "UnboxAnyInt"}) {
        SCOPED_TRACE(method);
        BoxRun r(method);
        ASSERT_TRUE(r.ok()) << failure_text(r.cfg);
        // The neighbours are checked by position around the one-byte rank load, so an instruction
        // scheduled between them would fail the test even if the checks still worked.
        auto it = std::find(r.ops.begin(), r.ops.end(), "loadu1_membase");
        ASSERT_NE(it, r.ops.end());
        EXPECT_EQ(*(it - 1), "load_membase");
        EXPECT_EQ(*(it + 1), "compare_imm");
        EXPECT_EQ(*(it + 2), "cond_exc_ne_un");
        EXPECT_EQ(r.count("cond_exc_ne_un"), 2);
        VornInst *rank = r.find(OP_LOADU1_MEMBASE);
        EXPECT_EQ(rank->inst_offset, 52);
        VornInst *payload = r.find(OP_ADD_IMM);
        ASSERT_NE(payload, nullptr);
        EXPECT_EQ(payload->inst_imm, 16);
        EXPECT_EQ(payload->type, EVAL_STACK_MANAGED_PTR);
        // Index 1 picks the second of the two conditional throws, the one after the rank check.
        EXPECT_EQ(std::string(r.find(OP_COND_EXC_NE_UN, 1)->inst_exc_name), "InvalidCastException");
    }
}

TEST_F(BoxImport, TypeChecksMarkTheUnit)
{
    // The marked unit's checks are expanded by the first stage (no isinst/castclass is left); the
    // castclass raises InvalidCastException on a mismatch.
    BoxRun r("Casts");
    ASSERT_TRUE(r.ok()) << failure_text(r.cfg);
    EXPECT_EQ(r.count("castclass") + r.count("isinst"), 0);
    EXPECT_GE(r.count("cond_exc_ne_un"), 1);
    // The flag outlives the instructions that caused it: the expansion has removed them, yet the
    // unit stays marked.
    EXPECT_TRUE(r.cfg->flags & CFG_HAS_TYPE_CHECKS);
    BoxRun any("UnboxAnyString");
    EXPECT_TRUE(any.cfg->flags & CFG_HAS_TYPE_CHECKS);
    EXPECT_EQ(any.count("castclass"), 0);
    // Casting null to a reference type always succeeds, so neither a check nor the mark is
    // expected.
    BoxRun null("UnboxAnyNull");
    ASSERT_TRUE(null.ok());
    EXPECT_EQ(null.count("castclass"), 0);
    EXPECT_FALSE(null.cfg->flags & CFG_HAS_TYPE_CHECKS);
}

TEST_F(BoxImport, InvalidOperandsAreInvalidIL)
{
    for (const char *method : {"CastInt", "IsinstFloat", "UnboxAnyOfInt", "UnboxOfClass", "UnboxOfArray",
                               "BoxFloatAsInt", "BoxVoid"}) {
        BoxRun r(method);
        std::string text = failure_text(r.cfg);
        EXPECT_NE(text.find(std::string("Invalid IL code in Imp.BoxOps:") + method), std::string::npos)
            << method << ": " << text;
    }
}

TEST_F(BoxImport, BoxOfAByRefLikeStructFailsTheCompile)
{
    BoxRun r("BoxStackOnly");
    // This failure is reported as a recorded error with its own text, unlike the invalid IL cases
    // above.
    EXPECT_EQ(r.cfg->exception_type, VORN_EXCEPTION_ERROR_RECORD);
    std::string text = failure_text(r.cfg);
    EXPECT_NE(text.find("Cannot box IsByRefLike type 'Imp.StackOnly'"), std::string::npos) << text;
}

// A Nullable over an enum is unboxed by the routine that takes only the enum's own box; any
// other Nullable by the one that also takes the underlying type's.
TEST_F(BoxImport, NullableOfAnEnumUnboxesExactly)
{
    const std::pair<const char *, const char *> cases[] = {{"UnboxNullableEnum", "UnboxExact"},
                                                           {"UnboxNullableInt", "Unbox"}};
    for (const auto &[method, routine] : cases) {
        SCOPED_TRACE(method);
        BoxRun r(method);
        ASSERT_TRUE(r.ok()) << failure_text(r.cfg);
        VornCallInst *call = nullptr;
        // Calls without a method are skipped, and both loops stop at the first call that has one.
        for (VornBasicBlock *bb = r.cfg->entry_bb; bb && !call; bb = bb->next_bb)
            for (VornInst *ins = bb->code; ins && !call; ins = ins->next)
                if (vorn_op_is_call(ins->opcode) && reinterpret_cast<VornCallInst *>(ins)->method)
                    call = reinterpret_cast<VornCallInst *>(ins);
        ASSERT_NE(call, nullptr);
        EXPECT_STREQ(call->method->name, routine);
        // Unbox is a common name, so the declaring class is checked too.
        EXPECT_TRUE(vorn_class_is_nullable(call->method->klass));
    }
}

} // namespace

namespace {

struct FlagCase {
    const char *method;
    bool wide;
};

TEST(FlagImport, HasFlagIsAnInlineTestAtTheEnumWidth)
{
    ASSERT_TRUE(load_fixture());
    const FlagCase cases[] = {{"HasFlagLong", true}, {"HasFlagInt", false}};
    for (const FlagCase &c : cases) {
        SCOPED_TRACE(c.method);
        // BoxRun looks only in BoxOps, so the unit is compiled and destroyed by hand here.
        VornCfg *cfg = compile(fixture_method("FlagOps", c.method));
        ASSERT_EQ(failure_text(cfg), "");
        std::vector<std::string> ops = opcode_names(cfg);
        auto has = [&](const char *op) { return std::count(ops.begin(), ops.end(), std::string(op)); };
        // The call becomes (value & flag) == flag: one load of the value, one and, one compare and
        // one ceq, each at the enum's width.
        EXPECT_EQ(has("call") + has("box"), 0);
        EXPECT_EQ(has(c.wide ? "long_and" : "int_and"), 1);
        EXPECT_EQ(has(c.wide ? "lcompare" : "icompare"), 1);
        EXPECT_EQ(has(c.wide ? "long_ceq" : "int_ceq"), 1);
        EXPECT_EQ(has(c.wide ? "loadi8_membase" : "loadi4_membase"), 1);
        if (c.wide) {
            bool flag_constant = false;
            // The flag 1 << 32 lies outside the low 32 bits. Cut to 32 bits it would be 0, and
            // (value & 0) == 0 would hold for any value, so the constant itself is checked.
            for (VornBasicBlock *bb = cfg->entry_bb; bb; bb = bb->next_bb)
                for (VornInst *ins = bb->code; ins; ins = ins->next)
                    flag_constant |= ins->opcode == OP_I8CONST && ins->inst_c0 == (int64_t{1} << 32);
            EXPECT_TRUE(flag_constant);
        }
        vorn_destroy_compile(cfg);
    }
}

TEST(FlagImport, HasFlagNeedsTheValueAddressBelowTheFlag)
{
    ASSERT_TRUE(load_fixture());
    VornCfg *cfg = compile(fixture_method("FlagOps", "HasFlagWithoutPointer"));
    std::vector<std::string> ops = opcode_names(cfg);
    // The inline test must not be emitted for the bad operand, and the compile must fail as
    // invalid IL.
    EXPECT_EQ(std::count(ops.begin(), ops.end(), std::string("int_and")), 0);
    std::string text = failure_text(cfg);
    EXPECT_NE(text.find("Invalid IL code in Imp.FlagOps:HasFlagWithoutPointer"), std::string::npos) << text;
    vorn_destroy_compile(cfg);
}

} // namespace
