// SSA form over the methods of class Imp.Ssa of tests/jit/il/intrinsics.il, looked at after SSA
// construction (compile parts 2) and after the SSA passes and removal (parts 3): a variable
// assigned in both arms of an if gets one phi at the join, merging the base variable and a new
// version; one assigned once, or whose address is taken, gets none; a reassigned argument gets a
// version while earlier reads keep the argument; constant propagation across blocks turns a
// constant test into a jump and drops the edge to the arm that cannot run; a phi of two equal
// constants is that constant; no phi survives removal; each fatal condition of construction,
// renaming, def-use building and removal stops the process with its text.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "engine/compile/optimization-flags.h"
#include "import-test-support.h"
#include "jit/ir/jit-cfg.h"
#include "jit/ir/jit-ir.h"
#include "jit/driver/jit-driver.h"
#include "jit/opt/jit-ssa.h"
#include "jit/opt/jit-ssa-cprop.h"

using namespace import_test;

namespace {

VornCfg *compile_parts(const char *method, uint32_t opts, int parts)
{
    return mini_method_compile(fixture_method("Ssa", method), opts, 0, parts, -1);
}

std::vector<VornInst *> phis(VornCfg *cfg)
{
    std::vector<VornInst *> out;
    for (VornInst *ins : instructions(cfg))
        if (vorn_is_phi(ins->opcode))
            out.push_back(ins);
    return out;
}

bool is_cond_branch(int op) { return op >= OP_INT_BEQ && op <= OP_INT_BLT_UN; }

TEST(JitSsa, PhisGoWhereVersionsMerge)
{
    ASSERT_TRUE(load_fixture());
    struct Case {
        const char *method;
        size_t phis;
    };
    for (const Case &c : {Case{"Join", 1}, Case{"Once", 0}, Case{"Indirect", 0}}) {
        SCOPED_TRACE(c.method);
        VornCfg *cfg = compile_parts(c.method, VORN_OPT_SSA, 2);
        ASSERT_EQ(failure_text(cfg), "");
        EXPECT_TRUE(cfg->comp_done & VORN_COMP_SSA);
        std::vector<VornInst *> found = phis(cfg);
        ASSERT_EQ(found.size(), c.phis);
        if (c.phis) {
            VornInst *phi = found[0];
            int32_t base = cfg->locals[0]->dreg;
            ASSERT_EQ(phi->inst_phi_args[0], 2);
            std::vector<int32_t> args = {phi->inst_phi_args[1], phi->inst_phi_args[2]};
            EXPECT_NE(args[0], args[1]);
            EXPECT_EQ(std::count(args.begin(), args.end(), base), 1) << "the first assignment keeps the base";
            EXPECT_NE(phi->dreg, base) << "the phi defines a version of its own";
            EXPECT_EQ(phi->inst_c0, cfg->locals[0]->inst_c0);
        }
        vorn_destroy_compile(cfg);
    }
}

TEST(JitSsa, AnAssignedArgumentGetsAVersion)
{
    ASSERT_TRUE(load_fixture());
    VornCfg *cfg = compile_parts("ArgAssigned", VORN_OPT_SSA, 2);
    ASSERT_EQ(failure_text(cfg), "");
    int32_t arg = cfg->args[0]->dreg;
    long reads_of_arg = 0, writes_of_arg = 0, versions = 0;
    for (uint32_t i = 0; i < cfg->num_vars; ++i)
        versions += cfg->var_records[i].reg == (int32_t)cfg->args[0]->inst_c0;
    for (VornInst *ins : instructions(cfg)) {
        reads_of_arg += ins->sreg1 == arg || ins->sreg2 == arg;
        writes_of_arg += ins_get_spec(ins->opcode)[0] != ' ' && ins->dreg == arg;
    }
    EXPECT_EQ(versions, 1);
    EXPECT_EQ(writes_of_arg, 0) << "the incoming value keeps the argument's own variable";
    EXPECT_GE(reads_of_arg, 1);
    vorn_destroy_compile(cfg);
}

TEST(JitSsa, PropagationFoldsAConstantTestAndDropsTheEdgeToTheDeadArm)
{
    ASSERT_TRUE(load_fixture());
    struct Case {
        uint32_t opts;
        bool folded;
    };
    for (const Case &c : {Case{VORN_OPT_SSA | VORN_OPT_CONSPROP, true}, Case{VORN_OPT_SSA, false}}) {
        VornCfg *cfg = compile_parts("ConstantAcrossBlocks", c.opts, 3);
        ASSERT_EQ(failure_text(cfg), "");
        long branches = 0;
        for (VornInst *ins : instructions(cfg))
            branches += is_cond_branch(ins->opcode);
        EXPECT_EQ(branches == 0, c.folded) << c.opts;
        EXPECT_EQ(phis(cfg).size(), 0u);
        EXPECT_FALSE(cfg->comp_done & VORN_COMP_SSA);
        // The arm the test never takes loses its only incoming edge.
        long orphans = 0;
        for (uint32_t d = 1; d < cfg->num_bblocks; ++d)
            orphans += cfg->bblocks_by_dfn[d]->in_count == 0;
        EXPECT_EQ(orphans > 0, c.folded);
        vorn_destroy_compile(cfg);
    }
}

// A switch over a constant before lowering: its range test folds, so the fall-through loses its
// only incoming edge, while the switch itself keeps all its targets (only a lowered jump-table
// sequence selects one); without propagation nothing is dropped.
TEST(JitSsa, PropagationFoldsTheRangeTestOfASwitchOverAConstant)
{
    ASSERT_TRUE(load_fixture());
    struct Case {
        uint32_t opts;
        long orphans;
    };
    for (const Case &c : {Case{VORN_OPT_SSA | VORN_OPT_CONSPROP, 1}, Case{VORN_OPT_SSA, 0}}) {
        VornCfg *cfg = compile_parts("SwitchOverConstant", c.opts, 3);
        ASSERT_EQ(failure_text(cfg), "");
        long orphans = 0;
        for (uint32_t d = 1; d < cfg->num_bblocks; ++d)
            orphans += cfg->bblocks_by_dfn[d]->in_count == 0;
        EXPECT_EQ(orphans, c.orphans) << c.opts;
        vorn_destroy_compile(cfg);
    }
}

// The phi's meet: two equal constants give that constant, so the sum after the join folds (100);
// two different ones do not, and the addition stays; without constant propagation nothing folds.
TEST(JitSsa, APhiOfEqualConstantsIsThatConstant)
{
    ASSERT_TRUE(load_fixture());
    struct Case {
        const char *method;
        uint32_t opts;
        bool folded;
    };
    constexpr uint32_t sccp = VORN_OPT_SSA | VORN_OPT_CONSPROP;
    for (const Case &c : {Case{"JoinSame", sccp, true}, Case{"JoinDiffer", sccp, false},
                          Case{"JoinSame", VORN_OPT_SSA, false}}) {
        SCOPED_TRACE(std::string(c.method) + " " + std::to_string(c.opts));
        VornCfg *cfg = compile_parts(c.method, c.opts, 3);
        ASSERT_EQ(failure_text(cfg), "");
        long sums = 0, hundreds = 0;
        for (VornInst *ins : instructions(cfg)) {
            sums += ins->opcode == OP_INT_ADD_IMM || ins->opcode == OP_INT_ADD;
            hundreds += ins->opcode == OP_ICONST && ins->inst_c0 == 100;
        }
        EXPECT_EQ(sums == 0, c.folded);
        EXPECT_EQ(hundreds > 0, c.folded);
        vorn_destroy_compile(cfg);
    }
}

TEST(JitSsa, NoPhiSurvivesRemoval)
{
    ASSERT_TRUE(load_fixture());
    for (uint32_t opts : {(uint32_t)VORN_OPT_SSA, VORN_OPT_SSA | VORN_OPT_CONSPROP | VORN_OPT_COPYPROP | VORN_OPT_DEADCE}) {
        VornCfg *cfg = compile_parts("Join", opts, 3);
        ASSERT_EQ(failure_text(cfg), "");
        EXPECT_EQ(phis(cfg).size(), 0u) << opts;
        EXPECT_GE(count_opcode(cfg, OP_MOVE) + count_opcode(cfg, OP_ICONST), 2) << "each arm hands its value over";
        vorn_destroy_compile(cfg);
    }
}

// Join in SSA form, its one phi, and a broken state for each fatal condition.
struct SsaFatal {
    const char *text; // a regular expression over the fatal message
    void (*act)(VornCfg *cfg, VornInst *phi);
};

void run_fatal(const SsaFatal &c)
{
    load_fixture();
    VornCfg *cfg = compile_parts("Join", VORN_OPT_SSA, 2);
    std::vector<VornInst *> found = phis(cfg);
    c.act(cfg, found.empty() ? nullptr : found[0]);
}

TEST(JitSsaDeathTest, FatalConditionsNameThemselves)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    const SsaFatal cases[] = {
        {"!\\(cfg->comp_done & VORN_COMP_SSA\\)", [](VornCfg *cfg, VornInst *) { vorn_ssa_compute(cfg); }},
        {"!cfg->disable_ssa",
         [](VornCfg *cfg, VornInst *) {
             cfg->comp_done &= ~VORN_COMP_SSA;
             cfg->disable_ssa = 1;
             vorn_ssa_compute(cfg);
         }},
        {"!\\(cfg->comp_done & VORN_COMP_SSA_DEF_USE\\)", [](VornCfg *cfg, VornInst *) { vorn_ssa_create_def_use(cfg); }},
        {"ins->inst_phi_args \\[i\\] != -1",
         [](VornCfg *cfg, VornInst *phi) {
             phi->inst_phi_args[1] = -1;
             cfg->comp_done &= ~VORN_COMP_SSA_DEF_USE;
             vorn_ssa_create_def_use(cfg);
         }},
        {"ins->inst_phi_args \\[0\\] == bb->in_count",
         [](VornCfg *cfg, VornInst *phi) {
             phi->inst_phi_args[0] = 5;
             vorn_ssa_remove(cfg);
         }},
        {"idx < max_vars", [](VornCfg *cfg, VornInst *) { vorn_ssa_rename_vars(cfg, 0, cfg->entry_bb); }},
        {"cfg->comp_done & VORN_COMP_SSA",
         [](VornCfg *cfg, VornInst *) {
             vorn_ssa_remove(cfg);
             vorn_ssa_remove(cfg);
         }},
    };
    for (const SsaFatal &c : cases)
        EXPECT_DEATH(run_fatal(c), c.text) << c.text;
}

} // namespace
