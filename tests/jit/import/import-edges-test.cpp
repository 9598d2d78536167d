// Edge cases of the importer's value, memory and branch handlers, read from the IR the import
// alone makes: the compare family of one-operand branches, a branch to the next instruction, the
// inline cost of branches and switch, the float32 narrowing of stind.r4, the unaligned prefix's
// operand, and vorn_get_sp outside the runtime's wrappers.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "import-test-support.h"
#include "jit/driver/jit-driver.h"
#include "jit/front/jit-import.h"
#include "jit/ir/jit-print.h"
#include "metadata/class/class-internals.h"
#include "metadata/class/class-services.h"

using namespace import_test;

namespace {

struct JitImportEdges : ::testing::Test {
    static void SetUpTestSuite() { ASSERT_TRUE(load_fixture()); }
};

// A synthetic body (no arguments) imported alone; the unit and its inline cost.
struct Imported {
    Synthetic s;
    VornCfg *cfg = nullptr;
    int cost = -1;
    Imported(std::vector<uint8_t> code, std::vector<VornType *> locals = {})
    {
        VornMethod *model = fixture_method("Bad", "NotTaken");
        EXPECT_NE(model, nullptr);
        s.code = std::move(code);
        s.locals = std::move(locals);
        VornMethod *m = s.build(model);
        cfg = mini_create_compile_unit(m, OPTS_NO_INLINE, 0);
        cost = vorn_method_to_ir(cfg, m, nullptr, nullptr, nullptr, nullptr, 0, false);
    }
    ~Imported() { vorn_destroy_compile(cfg); }
    bool ok() const { return cfg->exception_type == VORN_EXCEPTION_NONE; }
    long count(int opcode) const { return count_opcode(cfg, opcode); }
};

VornType *byval(VornClass *klass) { return m_class_get_byval_arg(klass); }

// brtrue and brfalse compare their condition with zero in the condition's own width: 64 bits
// for int64 and object references, 32 for int32.
TEST_F(JitImportEdges, OneOperandBranchesCompareInTheConditionsWidth)
{
    struct Case {
        const char *name;
        std::vector<uint8_t> condition;
        uint8_t branch; // brtrue.s or brfalse.s
        int compare, typed_branch;
    } cases[] = {
        {"int64 brtrue", {0x21, 1, 0, 0, 0, 0, 0, 0, 0}, 0x2D, OP_LCOMPARE_IMM, OP_LONG_BNE_UN},
        {"object brtrue", {0x14}, 0x2D, OP_LCOMPARE_IMM, OP_LONG_BNE_UN},
        {"object brfalse", {0x14}, 0x2C, OP_LCOMPARE_IMM, OP_LONG_BEQ},
        {"int32 brtrue", {0x17}, 0x2D, OP_ICOMPARE_IMM, OP_INT_BNE_UN},
        {"int32 brfalse", {0x17}, 0x2C, OP_ICOMPARE_IMM, OP_INT_BEQ},
    };
    for (const Case &c : cases) {
        std::vector<uint8_t> code = c.condition;
        code.insert(code.end(), {c.branch, 0x01, 0x2A, 0x2A}); // <branch> +1; ret; ret
        Imported r(code);
        ASSERT_TRUE(r.ok()) << c.name << ": " << failure_text(r.cfg);
        EXPECT_EQ(r.count(c.compare), 1) << c.name;
        EXPECT_EQ(r.count(c.typed_branch), 1) << c.name;
    }
}

// "br" to the instruction right after it still ends its block with a branch of its own (the ret
// adds the second, to the end block).
TEST_F(JitImportEdges, BranchToTheNextInstructionIsABranch)
{
    Imported r({0x2B, 0x00, 0x2A}); // br.s +0; ret
    ASSERT_TRUE(r.ok()) << failure_text(r.cfg);
    EXPECT_EQ(r.count(OP_BR), 2);
}

// Each conditional branch costs 10 and a switch 20, over the same body with pops in their place.
TEST_F(JitImportEdges, BranchesAndSwitchAddTheirInlineCost)
{
    std::vector<uint8_t> branches, pops;
    for (int i = 0; i < 3; ++i) {
        branches.insert(branches.end(), {0x16, 0x2C, 0x00}); // ldc.i4.0; brfalse.s +0
        pops.insert(pops.end(), {0x16, 0x26});                // ldc.i4.0; pop
    }
    branches.insert(branches.end(), {0x16, 0x45, 0, 0, 0, 0, 0x2A}); // ldc.i4.0; switch (); ret
    pops.insert(pops.end(), {0x16, 0x26, 0x2A});
    Imported with(branches), without(pops);
    ASSERT_TRUE(with.ok()) << failure_text(with.cfg);
    ASSERT_TRUE(without.ok()) << failure_text(without.cfg);
    EXPECT_EQ(with.cost - without.cost, 3 * 10 + 20);
}

// stind.r4 of a float64 value narrows it first where float32 values are kept as such.
TEST_F(JitImportEdges, StindR4NarrowsAFloat64)
{
    // ldloca.s 0; ldc.r8 1.0; stind.r4; ret
    Imported r({0x12, 0x00, 0x23, 0, 0, 0, 0, 0, 0, 0xF0, 0x3F, 0x56, 0x2A}, {byval(vorn_defaults.single_class)});
    ASSERT_TRUE(r.ok()) << failure_text(r.cfg);
    ASSERT_TRUE(r.cfg->float32_kept);
    EXPECT_EQ(r.count(OP_FLOAT_CONV_TO_R4), 1);
}

// unaligned. makes a load byte-aligned whatever its operand says; without it the load is one
// plain load.
TEST_F(JitImportEdges, TheUnalignedOperandMakesNoDifference)
{
    VornType *i4 = byval(vorn_defaults.int32_class);
    auto body = [](std::vector<uint8_t> prefix) {
        std::vector<uint8_t> code = {0x12, 0x00}; // ldloca.s 0
        code.insert(code.end(), prefix.begin(), prefix.end());
        code.insert(code.end(), {0x4A, 0x26, 0x2A}); // ldind.i4; pop; ret
        return code;
    };
    Imported one(body({0xFE, 0x12, 0x01}), {i4}), four(body({0xFE, 0x12, 0x04}), {i4}), plain(body({}), {i4});
    for (Imported *r : {&one, &four, &plain})
        ASSERT_TRUE(r->ok()) << failure_text(r->cfg);
    EXPECT_EQ(opcode_names(one.cfg), opcode_names(four.cfg));
    EXPECT_NE(opcode_names(one.cfg), opcode_names(plain.cfg));
    EXPECT_EQ(plain.count(OP_LOADI4_MEMBASE), 1);
}

// vorn_get_sp pushes the address of a fresh native-int temporary in any method.
TEST_F(JitImportEdges, GetSpOutsideTheRuntimesWrappers)
{
    Imported r({0xF0, 0x20, 0x26, 0x2A}); // vorn_get_sp; pop; ret
    ASSERT_TRUE(r.ok()) << failure_text(r.cfg);
    EXPECT_EQ(r.count(OP_LDADDR), 1);
}

} // namespace
