// The IR the importer produces for small bodies, compared with the files in tests/jit/golden
// (VORN_JIT_GOLDEN_REGEN=1 rewrites them for review), plus the facts each file must show.
#include <gtest/gtest.h>

#include <cctype>

#include "icall/registry/jit-icall-reg.h"
#include "import-test-support.h"
#include "jit/driver/jit-driver.h"
#include "jit/front/jit-import.h"
#include "jit/ir/jit-print.h"

using namespace import_test;

namespace {

struct JitImportGolden : ::testing::Test {
    static void SetUpTestSuite() { ASSERT_TRUE(load_fixture()); }
};

// The dump with the " il: 0x..." offsets of sequence points removed.
std::string without_il_offsets(std::string text)
{
    for (size_t at = text.find(" il: 0x"); at != std::string::npos; at = text.find(" il: 0x", at)) {
        size_t end = at + 7;
        while (end < text.size() && std::isxdigit(static_cast<unsigned char>(text[end])))
            ++end;
        text.erase(at, end - at);
    }
    return text;
}

struct GoldenRun {
    VornCfg *cfg;
    std::vector<std::string> ops;
    explicit GoldenRun(const char *method)
    {
        VornMethod *m = fixture_method("Golden", method);
        EXPECT_NE(m, nullptr) << method;
        cfg = compile(m);
        EXPECT_EQ(cfg->exception_type, VORN_EXCEPTION_NONE) << method << ": " << failure_text(cfg);
        ops = opcode_names(cfg);
        compare_with_golden(method, dump_blocks(cfg));
    }
    ~GoldenRun() { vorn_destroy_compile(cfg); }
    // The first instruction with the opcode name.
    VornInst *find(const char *op)
    {
        for (VornBasicBlock *bb = cfg->entry_bb; bb; bb = bb->next_bb)
            for (VornInst *ins = bb->code; ins; ins = ins->next)
                if (std::string(vorn_inst_name(ins->opcode)) == op)
                    return ins;
        return nullptr;
    }
};

TEST_F(JitImportGolden, ConstantStoredIntoLocalRegister)
{
    GoldenRun r("StlocConst");
    VornInst *c = nullptr;
    for (VornBasicBlock *bb = r.cfg->entry_bb; bb && !c; bb = bb->next_bb)
        for (VornInst *ins = bb->code; ins; ins = ins->next)
            if (ins->opcode == OP_ICONST && ins->inst_c0 == 5)
                c = ins;
    ASSERT_NE(c, nullptr);
    EXPECT_EQ(c->dreg, r.cfg->locals[0]->dreg);
    EXPECT_EQ(count_named(r.ops, "move"), 0);
}

TEST_F(JitImportGolden, ConstantStoreIsAMoveInDeoptMode)
{
    VornMethod *m = fixture_method("Golden", "StlocConst");
    VornCfg *cfg = mini_create_compile_unit(m, VORN_OPT_BUILTIN_DEFAULT, 0);
    cfg->deopt_mode = 1;
    ASSERT_GE(vorn_method_to_ir(cfg, m, nullptr, nullptr, nullptr, nullptr, 0, false), 0) << failure_text(cfg);
    std::vector<std::string> ops = opcode_names(cfg);
    EXPECT_EQ(count_named(ops, "move"), 1);
    vorn_destroy_compile(cfg);
}

TEST_F(JitImportGolden, ConversionsOfAConstantFold)
{
    struct Case {
        const char *method;
        int64_t value;
    } cases[] = {{"ConvU8", 0xffffffffLL}, {"ConvI8", -1}};
    for (const Case &c : cases) {
        GoldenRun r(c.method);
        VornInst *k = r.find("i8const");
        ASSERT_NE(k, nullptr) << c.method;
        EXPECT_EQ(k->inst_c0, c.value) << c.method;
        EXPECT_EQ(k->type, EVAL_STACK_INT64);
        EXPECT_EQ(count_named(r.ops, "iconst"), 0) << c.method;
        EXPECT_EQ(count_named(r.ops, "i8const"), 1) << c.method;
    }
}

TEST_F(JitImportGolden, SmallIntegerStoresNarrowOnce)
{
    GoldenRun wide("ByteLocal300");
    EXPECT_EQ(count_named(wide.ops, "int_conv_to_u1"), 1);
    GoldenRun narrowed("ByteLocalConvU1");
    EXPECT_EQ(count_named(narrowed.ops, "int_conv_to_u1"), 1);
}

TEST_F(JitImportGolden, ImmediateForms)
{
    GoldenRun i32("AddImm");
    VornInst *add = i32.find("int_add_imm");
    ASSERT_NE(add, nullptr);
    EXPECT_EQ(add->inst_imm, 1);
    EXPECT_EQ(count_named(i32.ops, "iconst"), 0);
    EXPECT_GE(count_named(i32.ops, "nop"), 1);
    GoldenRun native("NativeAddImm");
    VornInst *ladd = native.find("long_add_imm");
    ASSERT_NE(ladd, nullptr);
    EXPECT_EQ(ladd->inst_imm, 1);
    EXPECT_EQ(count_named(native.ops, "iconst"), 1);
}

TEST_F(JitImportGolden, CompareIntoValue)
{
    GoldenRun f("FloatCeq");
    EXPECT_EQ(count_named(f.ops, "fcompare"), 0);
    VornInst *fceq = f.find("float_ceq");
    ASSERT_NE(fceq, nullptr);
    EXPECT_NE(fceq->sreg1, -1);
    EXPECT_NE(fceq->sreg2, -1);
    GoldenRun i("IntCeq");
    EXPECT_EQ(count_named(i.ops, "icompare"), 1);
    EXPECT_EQ(count_named(i.ops, "int_ceq"), 1);
}

TEST_F(JitImportGolden, CheckedConversionOfFloat)
{
    GoldenRun r("ConvOvfU4");
    // The first check converts to 64 bits; this back end has no instruction for it, so it is the
    // call of its registered emulation. The second, decomposed as imported, is a range check of the
    // 64-bit value against both ends of the unsigned 32-bit range.
    EXPECT_EQ(count_named(r.ops, "float_conv_to_ovf_u8"), 0);
    VornInst *convert = r.find("lcall");
    ASSERT_NE(convert, nullptr);
    auto *call = reinterpret_cast<VornCallInst *>(convert);
    ASSERT_GT(call->icall_id, 0);
    EXPECT_STREQ(vorn_find_jit_icall_info(static_cast<uint32_t>(call->icall_id))->name, "__emul_fconv_to_ovf_u8");
    EXPECT_EQ(count_named(r.ops, "long_conv_to_ovf_u4"), 0);
    EXPECT_EQ(count_named(r.ops, "cond_exc_gt"), 1);
    EXPECT_EQ(count_named(r.ops, "cond_exc_lt"), 1);
}

TEST_F(JitImportGolden, LdlocaInitobjFolds)
{
    GoldenRun r("LdlocaInitobj");
    EXPECT_EQ(count_named(r.ops, "ldaddr"), 0);
    VornInst *zero = r.find("vzero");
    ASSERT_NE(zero, nullptr);
    EXPECT_EQ(zero->dreg, r.cfg->locals[0]->dreg);
}

TEST_F(JitImportGolden, LdlocaInitobjNotFoldedAcrossABlockStart)
{
    VornCfg *cfg = compile(fixture_method("Golden", "LdlocaInitobjAcrossBlocks"));
    // Both paths take the address; initobj then clears through the merged address.
    ASSERT_EQ(failure_text(cfg), "");
    std::vector<std::string> ops = opcode_names(cfg);
    EXPECT_EQ(count_named(ops, "ldaddr"), 2);
    EXPECT_EQ(count_named(ops, "vzero"), 1); // the entry initialisation of the local only
    // Imp.Pair: two int32 fields, 4-byte aligned.
    EXPECT_EQ(count_named(ops, "storei4_membase_reg"), 2) << dump_blocks(cfg);
    vorn_destroy_compile(cfg);
}

TEST_F(JitImportGolden, ShortBranchEqualsLongBranch)
{
    GoldenRun l("Beq");
    GoldenRun s("BeqS");
    // Only the IL offsets of the sequence points after the branch differ.
    EXPECT_EQ(without_il_offsets(dump_blocks(l.cfg)), without_il_offsets(dump_blocks(s.cfg)));
    EXPECT_EQ(count_named(l.ops, "int_beq"), 1);
}

TEST_F(JitImportGolden, ValueUnderOperandsSpilledBeforeCompare)
{
    GoldenRun r("SpillBeforeCompare");
    // The extra value is stored into the shared temporary, then the compare and the branch follow.
    VornBasicBlock *bb = nullptr;
    for (VornBasicBlock *b = r.cfg->entry_bb; b; b = b->next_bb)
        if (b->last_ins && b->last_ins->opcode == OP_INT_BEQ)
            bb = b;
    ASSERT_NE(bb, nullptr);
    VornInst *cmp = bb->last_ins->prev;
    ASSERT_EQ(cmp->opcode, OP_ICOMPARE);
    ASSERT_NE(cmp->prev, nullptr);
    EXPECT_EQ(cmp->prev->opcode, OP_MOVE);
    int32_t temp = cmp->prev->dreg;
    // The fall-through path stores its sum into the same temporary.
    int stores = 0;
    for (VornBasicBlock *b = r.cfg->entry_bb; b; b = b->next_bb)
        for (VornInst *ins = b->code; ins; ins = ins->next)
            stores += ins->opcode == OP_MOVE && ins->dreg == temp;
    EXPECT_EQ(stores, 2);
}

TEST_F(JitImportGolden, Switches)
{
    GoldenRun none("Switch0");
    VornInst *check = none.find("int_bge_un");
    ASSERT_NE(check, nullptr);
    VornInst *cmp = none.find("icompare_imm");
    ASSERT_NE(cmp, nullptr);
    EXPECT_EQ(cmp->inst_imm, 0);
    GoldenRun two("Switch2");
    cmp = two.find("icompare_imm");
    ASSERT_NE(cmp, nullptr);
    EXPECT_EQ(cmp->inst_imm, 2);
    EXPECT_EQ(count_named(two.ops, "br_reg"), 1);
    EXPECT_EQ(count_named(two.ops, "jump_table"), 1);
}

} // namespace
