// Branch optimisation and if-conversion over hand-built units, checked as golden listings of the
// whole layout (block, successors, instructions with their branch targets): empty blocks,
// branches to branches, decided conditions, the switch guard, throw blocks moved out of line,
// diamonds and triangles of int32 and int64 values, the return-register case and range checks.
#include <gtest/gtest.h>

#include <string>

#include "jit/opt/jit-branch-opts.h"
#include "jit/ir/jit-print.h"
#include "metadata/class/class-internals.h"
#include "metadata/image/mempool.h"
#include "mid-unit.h"

namespace {

// The core library is loaded once, before the first test of the suite. If that fails, the
// assertion reports it here rather than in a golden comparison.
struct JitBranchOpts : ::testing::Test {
    static void SetUpTestSuite() { ASSERT_TRUE(load_core_library_once()); }
};

// A unit of n blocks outside every clause, the last one the exit.
struct Graph : MidUnit {
    explicit Graph(int n, uint32_t opt) : MidUnit(n)
    {
        // Region -1 keeps the blocks outside every clause, so no exception region holds back a
        // merge or a move.
        for (VornBasicBlock *bb : bbs)
            bb->region = -1;
        cfg->exit_bb = bbs.back();
        cfg->opt = opt;
        // Fresh registers are numbered from 100, well clear of the hand-picked ones in the
        // forties. A register such as R100 in a golden listing is therefore one the pass created.
        cfg->vreg_counter = 100;
    }
    VornInst *konst(int b, int dreg, int64_t value)
    {
        VornInst *i = add(b, OP_ICONST, dreg);
        i->inst_c0 = value;
        return i;
    }
    VornInst *cmp_imm(int b, int op, int sreg, int64_t imm)
    {
        VornInst *i = add(b, op, -1, sreg);
        i->inst_imm = imm;
        return i;
    }
    // Sets the instruction's target and the flow edge together, because the passes read both and
    // the two must agree. A block built with this must not also get the same edge through edges().
    VornInst *br(int b, int target)
    {
        VornInst *i = add(b, OP_BR);
        i->inst_target_bb = bbs[target];
        edges({{b, target}});
        return i;
    }
    VornInst *cbr(int b, int op, int t, int f)
    {
        VornInst *i = add(b, op);
        // The two-entry target array comes from the unit's mempool, so it lives as long as the
        // unit and is not freed separately. Entry 0 is the target when the condition holds, entry
        // 1 the target when it does not.
        auto **targets = static_cast<VornBasicBlock **>(vorn_mempool_alloc0(cfg->mempool, 2 * sizeof(VornBasicBlock *)));
        targets[0] = bbs[t];
        targets[1] = bbs[f];
        i->inst_many_bb = targets;
        // The edge to the true target is added first, which fixes the order of successors in the
        // listings: cbr(1, op, 3, 2) gives "B1: B3 B2".
        edges({{b, t}, {b, f}});
        return i;
    }
};

std::string operands(const VornInst *i)
{
    // A register slot holding -1 is left out, so the printed registers are those in use, in the
    // order destination, first source, second source. A compare without a destination prints as
    // "icompare_imm R40 [0]".
    std::string s = std::string(" ") + vorn_inst_name(i->opcode);
    if (i->dreg != -1)
        s += " R" + std::to_string(i->dreg);
    if (i->sreg1 != -1)
        s += " R" + std::to_string(i->sreg1);
    if (i->sreg2 != -1)
        s += " R" + std::to_string(i->sreg2);
    if (i->opcode == OP_BR)
        s += " B" + std::to_string(i->inst_target_bb->block_number);
    else if (vorn_is_cond_branch(i->opcode))
        s += " B" + std::to_string(i->inst_true_bb->block_number) + " B" +
             (i->inst_false_bb ? std::to_string(i->inst_false_bb->block_number) : std::string("-"));
    else if (i->opcode == OP_ICONST)
        s += " [" + std::to_string(i->inst_c0) + "]";
    else if (i->opcode == OP_ICOMPARE_IMM || i->opcode == OP_LCOMPARE_IMM)
        s += " [" + std::to_string(i->inst_imm) + "]";
    return s + "\n";
}

// The layout: "B<n> -> succs" lines, then each instruction (nops left out).
std::string dump(const VornCfg *cfg)
{
    std::string out;
    // Follows the layout chain and not the edges. A block the pass unlinks disappears from the
    // text, and a block it moves shows up at its new place.
    for (const VornBasicBlock *bb = cfg->entry_bb; bb; bb = bb->next_bb) {
        out += "B" + std::to_string(bb->block_number) + ":";
        for (int32_t i = 0; i < bb->out_count; ++i)
            out += " B" + std::to_string(bb->out_bb[i]->block_number);
        out += "\n";
        // Nops are skipped so that a pass may either unlink an instruction or turn it into a nop
        // without changing the expected text.
        for (const VornInst *i = bb->code; i; i = i->next)
            if (i->opcode != OP_NOP)
                out += operands(i);
    }
    return out;
}

TEST_F(JitBranchOpts, EmptyBlockRemovedAndConditionalBranchThreaded)
{
    Graph g(5, VORN_OPT_BRANCH);
    g.edges({{0, 1}});
    g.cmp_imm(1, OP_ICOMPARE_IMM, 40, 0);
    g.cbr(1, OP_INT_BEQ, 3, 2);
    // B2 holds nothing but this branch, so B1's false target moves from B2 to B4 and B2 leaves the
    // layout. The branch ending B3 goes too, since B4 is the next block by then.
    g.br(2, 4);
    g.konst(3, 41, 2);
    g.br(3, 4);
    vorn_optimize_branches(g.cfg);
    EXPECT_EQ(dump(g.cfg), "B0: B1\n"
                           "B1: B3 B4\n icompare_imm R40 [0]\n int_beq B3 B4\n"
                           "B3: B4\n iconst R41 [2]\n"
                           "B4:\n");
}

TEST_F(JitBranchOpts, BranchToBranchFolded)
{
    // B1 only branches on but stays (after the entry, its target is not its layout successor).
    Graph g(5, VORN_OPT_BRANCH);
    g.edges({{0, 1}});
    g.br(1, 3);
    g.konst(2, 40, 7);
    // B1 only passes control on to B3, so this branch is retargeted there. B3 also follows B2 in
    // the layout, which makes the branch needless, and the listing shows B2 ending after its
    // constant.
    g.br(2, 1);
    g.cmp_imm(3, OP_ICOMPARE_IMM, 41, 0);
    g.cbr(3, OP_INT_BEQ, 2, 4);
    vorn_optimize_branches(g.cfg);
    EXPECT_EQ(dump(g.cfg), "B0: B1\n"
                           "B1: B3\n br B3\n"
                           "B2: B3\n iconst R40 [7]\n"
                           "B3: B2 B4\n icompare_imm R41 [0]\n int_beq B2 B4\n"
                           "B4:\n");
}

// With the condition decided, the untaken arm loses its only way in and is dropped, and the taken
// arm is merged into B1. For the taken mark this leaves R41 = 1 directly after the compare. The
// compare itself stays, as this pass does not remove it.
TEST_F(JitBranchOpts, DecidedConditionsBecomeBr)
{
    struct Case {
        uint8_t mark;
        bool extended;
        const char *expect;
    } cases[] = {
        {VORN_INST_CFOLD_TAKEN, false, "B0: B1\nB1: B4\n icompare_imm R40 [0]\n iconst R41 [1]\nB4:\n"},
        {VORN_INST_CFOLD_NOT_TAKEN, false, "B0: B1\nB1: B4\n icompare_imm R40 [0]\n iconst R41 [2]\nB4:\n"},
        // In an extended block the untaken edge stays: nothing merges.
        {VORN_INST_CFOLD_TAKEN, true,
         "B0: B1\nB1: B2 B3\n icompare_imm R40 [0]\n br B2\nB2: B4\n iconst R41 [1]\n br B4\n"
         "B3: B4\n iconst R41 [2]\nB4:\n"},
    };
    for (const Case &c : cases) {
        Graph g(5, VORN_OPT_BRANCH);
        g.edges({{0, 1}});
        g.cmp_imm(1, OP_ICOMPARE_IMM, 40, 0);
        // The mark sits on the branch instruction, and the pass trusts it without looking at the
        // compare. That is why the same compare serves both outcomes.
        g.cbr(1, OP_INT_BEQ, 2, 3)->flags |= c.mark;
        g.bbs[1]->extended = c.extended;
        g.konst(2, 41, 1);
        g.br(2, 4);
        g.konst(3, 41, 2);
        g.br(3, 4);
        vorn_optimize_branches(g.cfg);
        // The mark is cast to int because a uint8_t would be streamed as a character.
        EXPECT_EQ(dump(g.cfg), c.expect) << int(c.mark) << " " << c.extended;
    }
}

TEST_F(JitBranchOpts, EmptyBlockAfterASwitchStays)
{
    Graph g(5, VORN_OPT_BRANCH);
    g.edges({{0, 1}});
    // The jump goes through a register, so the instruction names no target that could be
    // redirected. The edges are added by hand, and B2 has to remain as a place to land although it
    // only branches to B4.
    g.add(1, OP_BR_REG, -1, 40);
    g.edges({{1, 2}, {1, 3}});
    g.br(2, 4);
    g.konst(3, 41, 1);
    g.br(3, 4);
    vorn_optimize_branches(g.cfg);
    EXPECT_EQ(dump(g.cfg), "B0: B1\nB1: B2 B3\n br_reg R40\nB2: B4\n br B4\nB3: B4\n iconst R41 [1]\nB4:\n");
}

void throw_shape(Graph &g)
{
    g.edges({{0, 1}});
    g.cmp_imm(1, OP_ICOMPARE_IMM, 40, 10);
    // The good path is the true target, while the throw block is the false target and directly
    // follows B1. Moving the throw block away therefore changes which block B1 falls through to.
    g.cbr(1, OP_INT_BLT, 3, 2);
    g.bbs[2]->out_of_line = 1;
    g.add(2, OP_NOT_REACHED);
    g.konst(3, 41, 1);
    g.br(3, 4);
}

// Once B2 sits behind B4, B3 follows B1. The condition is reversed from "below 10 goes to B3" to
// "10 or above goes to B2", so the false target is again the next block. The successor list keeps
// its old order, B3 before B2.
TEST_F(JitBranchOpts, ThrowBlockMovedToTheEnd)
{
    Graph g(5, VORN_OPT_BRANCH);
    throw_shape(g);
    vorn_optimize_branches(g.cfg);
    EXPECT_EQ(dump(g.cfg), "B0: B1\nB1: B3 B2\n icompare_imm R40 [10]\n int_bge B2 B3\n"
                           "B3: B4\n iconst R41 [1]\nB4:\nB2:\n not_reached\n");
    Graph kept(5, VORN_OPT_BRANCH);
    throw_shape(kept);
    // The same shape with moving switched off: B2 stays in place and the condition is not
    // reversed.
    kept.cfg->disable_out_of_line_bblocks = 1;
    vorn_optimize_branches(kept.cfg);
    EXPECT_EQ(dump(kept.cfg), "B0: B1\nB1: B3 B2\n icompare_imm R40 [10]\n int_blt B3 B2\n"
                              "B2:\n not_reached\nB3: B4\n iconst R41 [1]\nB4:\n");
}

// bb 1 compares R40 with R41 and branches to 2 or 3, each setting R42, joining at 4, which stores R42.
void diamond(Graph &g, int cmp_op, int branch_op)
{
    g.edges({{0, 1}});
    g.konst(1, 40, 3);
    g.konst(1, 41, 4);
    g.add(1, cmp_op, -1, 40, 41);
    g.cbr(1, branch_op, 2, 3);
    g.konst(2, 42, 1);
    g.br(2, 4);
    g.konst(3, 42, 2);
    g.br(3, 4);
    // The store reads R42 after the join, so the value chosen by the two arms is needed and the
    // conversion has to deliver it in that register.
    g.add(4, OP_STOREI4_MEMBASE_REG, 43, 42);
    g.br(4, 5);
}

// The true arm's constant goes to the fresh R100 and the false arm's to R42; the cmov then
// replaces R42 with R100 if the condition holds. For the signed greater-than case, 3 > 4 is false,
// so R42 stays 2. The constants are placed ahead of the compare, which leaves nothing between the
// compare and the cmov that uses its result.
TEST_F(JitBranchOpts, DiamondsOfIntAndLongBecomeOneCmov)
{
    struct Case {
        int cmp, branch;
        const char *cmov;
    } cases[] = {
        {OP_ICOMPARE, OP_INT_BGT, "cmov_igt"},     {OP_ICOMPARE, OP_INT_BLT_UN, "cmov_ilt_un"},
        {OP_ICOMPARE, OP_INT_BNE_UN, "cmov_ine_un"}, {OP_LCOMPARE, OP_LONG_BLE, "cmov_lle"},
        {OP_LCOMPARE, OP_LONG_BGE_UN, "cmov_lge_un"}, {OP_LCOMPARE, OP_LONG_BEQ, "cmov_leq"},
    };
    for (const Case &c : cases) {
        Graph g(6, VORN_OPT_CMOV);
        diamond(g, c.cmp, c.branch);
        vorn_if_conversion(g.cfg);
        std::string cmp = vorn_inst_name(c.cmp);
        // The final branch to B5 is still listed although B5 comes next, because only the
        // if-conversion runs here and it does not tidy branches.
        EXPECT_EQ(dump(g.cfg), "B0: B1\nB1: B5\n iconst R40 [3]\n iconst R41 [4]\n iconst R100 [1]\n iconst R42 [2]\n " +
                                   cmp + " R40 R41\n " + c.cmov + " R42 R42 R100\n storei4_membase_reg R43 R42\n br B5\nB5:\n")
            << c.cmov;
    }
}

TEST_F(JitBranchOpts, DiamondIntoTheReturnRegisterGoesThroughAFreshOne)
{
    Graph g(6, VORN_OPT_CMOV);
    diamond(g, OP_ICOMPARE, OP_INT_BGT);
    // Making R42 the return register is the one difference from the first diamond case. The choice
    // is now made in R100, with the true value in R101, and R42 is written once by the closing
    // move.
    g.cfg->ret = g.ins(OP_NOP, 42);
    vorn_if_conversion(g.cfg);
    EXPECT_EQ(dump(g.cfg), "B0: B1\nB1: B5\n iconst R40 [3]\n iconst R41 [4]\n iconst R101 [1]\n iconst R100 [2]\n"
                           " icompare R40 R41\n cmov_igt R100 R100 R101\n move R42 R100\n"
                           " storei4_membase_reg R43 R42\n br B5\nB5:\n");
}

TEST_F(JitBranchOpts, NoConversionWithoutCmovOrWhenTheCompareReadsTheResult)
{
    // Without the cmov option the unit must come out exactly as it was built.
    Graph off(6, 0);
    diamond(off, OP_ICOMPARE, OP_INT_BGT);
    std::string before = dump(off.cfg);
    vorn_if_conversion(off.cfg);
    EXPECT_EQ(dump(off.cfg), before);
    Graph reads(6, VORN_OPT_CMOV);
    diamond(reads, OP_ICOMPARE, OP_INT_BGT);
    // The instruction before the last is the compare. It now reads R42, which the conversion would
    // overwrite before the compare runs, so the compare would see an arm's constant instead of the
    // old value.
    reads.bbs[1]->last_ins->prev->sreg2 = 42;
    before = dump(reads.cfg);
    vorn_if_conversion(reads.cfg);
    EXPECT_EQ(dump(reads.cfg), before);
}

// bb 1 branches to 2 (code: R42 = 9) or straight to 3; 3 stores R42.
void triangle(Graph &g, bool code_on_true)
{
    g.edges({{0, 1}});
    // This is the value R42 keeps when B2 is skipped.
    g.konst(1, 42, 1);
    g.cmp_imm(1, OP_ICOMPARE_IMM, 40, 0);
    if (code_on_true)
        g.cbr(1, OP_INT_BLT, 2, 3);
    else
        g.cbr(1, OP_INT_BLT, 3, 2);
    g.konst(2, 42, 9);
    g.br(2, 3);
    g.add(3, OP_STOREI4_MEMBASE_REG, 43, 42);
    g.br(3, 4);
}

// If B2 is the true target, R42 becomes 9 when R40 is below 0, hence cmov_ilt. If B2 is the false
// target, it runs when R40 is not below 0, so the condition is reversed to cmov_ige. Either way
// R42 starts as 1 and R100 holds the 9.
TEST_F(JitBranchOpts, TriangleNeedsDeadCodeElimination)
{
    struct Case {
        bool code_on_true;
        const char *cmov;
    } cases[] = {{true, "cmov_ilt"}, {false, "cmov_ige"}};
    for (const Case &c : cases) {
        Graph g(5, VORN_OPT_CMOV | VORN_OPT_DEADCE);
        triangle(g, c.code_on_true);
        vorn_if_conversion(g.cfg);
        EXPECT_EQ(dump(g.cfg), std::string("B0: B1\nB1: B4\n iconst R42 [1]\n iconst R100 [9]\n icompare_imm R40 [0]\n ") +
                                   c.cmov + " R42 R42 R100\n storei4_membase_reg R43 R42\n br B4\nB4:\n")
            << c.cmov;
    }
    // The cmov option alone converts the diamonds but leaves a triangle untouched.
    Graph kept(5, VORN_OPT_CMOV);
    triangle(kept, true);
    std::string before = dump(kept.cfg);
    vorn_if_conversion(kept.cfg);
    EXPECT_EQ(dump(kept.cfg), before);
}

// i (R40) below 0 or above the limit goes to the failure block 2; 4 is the good path.
struct RangeShape {
    int cmp1, blt, cmp2, second;
    int64_t limit;
    bool length; // the limit is an array length (R44 from ldlen of R45)
};

void range(Graph &g, const RangeShape &r)
{
    g.edges({{0, 1}});
    g.cmp_imm(1, r.cmp1, 40, 0);
    g.cbr(1, r.blt, 2, 3);
    g.konst(2, 41, -1);
    g.br(2, 5);
    if (r.length) {
        // With a length as limit the second compare takes two registers, and cmp2 is not used.
        g.add(3, OP_LDLEN, 44, 45);
        g.add(3, OP_ICOMPARE, -1, 40, 44);
    } else {
        g.cmp_imm(3, r.cmp2, 40, r.limit);
    }
    // For "less or equal" the good path is the true target, for "greater" it is the false one. The
    // targets are swapped to match, so both forms reject the same values.
    bool le = r.second == OP_INT_BLE || r.second == OP_LONG_BLE;
    g.cbr(3, r.second, le ? 4 : 2, le ? 2 : 4);
    g.konst(4, 41, 1);
    g.br(4, 5);
}

// A negative index read as unsigned is larger than any non-negative limit, so one compare covers
// both ends. With limit 10, -1 becomes 4294967295 and goes to B2 just as 11 does, while 0 to 10
// reach B4. The compare with 0 goes and B3 is folded into B1, so in the length case ldlen runs
// before the index has been tested at all.
TEST_F(JitBranchOpts, RangeChecksBecomeOneUnsignedCompare)
{
    const char *tail = "B2: B5\n iconst R41 [-1]\n br B5\nB4: B5\n iconst R41 [1]\n br B5\nB5:\n";
    struct Case {
        RangeShape r;
        const char *body;
    } cases[] = {
        {{OP_ICOMPARE_IMM, OP_INT_BLT, OP_ICOMPARE_IMM, OP_INT_BGT, 10, false},
         "B1: B2 B4\n icompare_imm R40 [10]\n int_bgt_un B2 B4\n"},
        {{OP_ICOMPARE_IMM, OP_INT_BLT, OP_ICOMPARE_IMM, OP_INT_BLE, 10, false},
         "B1: B4 B2\n icompare_imm R40 [10]\n int_ble_un B4 B2\n"},
        {{OP_LCOMPARE_IMM, OP_LONG_BLT, OP_LCOMPARE_IMM, OP_LONG_BGT, 10, false},
         "B1: B2 B4\n lcompare_imm R40 [10]\n long_bgt_un B2 B4\n"},
        {{OP_ICOMPARE_IMM, OP_INT_BLT, 0, OP_INT_BGT, 0, true},
         "B1: B2 B4\n ldlen R44 R45\n icompare R40 R44\n int_bgt_un B2 B4\n"},
    };
    for (const Case &c : cases) {
        Graph g(6, VORN_OPT_CMOV);
        range(g, c.r);
        vorn_if_conversion(g.cfg);
        EXPECT_EQ(dump(g.cfg), std::string("B0: B1\n") + c.body + tail) << c.body;
    }
}

TEST_F(JitBranchOpts, RangeChecksKeptWhenTheShapeDiffers)
{
    // The limit of -1 shows why a negative limit is refused. The two signed checks reject every
    // index, but as unsigned the limit is 4294967295, which no 32-bit value exceeds, so a single
    // compare would let everything through. The remaining cases mix a 32-bit and a 64-bit check.
    const RangeShape kept[] = {
        // A 64-bit index below 0 tested against a 32-bit limit: the unsigned 32-bit compare would
        // see only the low half.
        {OP_LCOMPARE_IMM, OP_LONG_BLT, OP_ICOMPARE_IMM, OP_INT_BGT, 10, false},
        {OP_ICOMPARE_IMM, OP_INT_BLT, OP_LCOMPARE_IMM, OP_LONG_BGT, 10, false},
        {OP_ICOMPARE_IMM, OP_INT_BLT, OP_ICOMPARE_IMM, OP_INT_BGT, -1, false},
        {OP_LCOMPARE_IMM, OP_LONG_BLT, 0, OP_LONG_BGT, 0, true},
    };
    for (const RangeShape &r : kept) {
        Graph g(6, VORN_OPT_CMOV);
        range(g, r);
        std::string before = dump(g.cfg);
        vorn_if_conversion(g.cfg);
        EXPECT_EQ(dump(g.cfg), before) << vorn_inst_name(r.cmp1) << " " << r.limit;
    }
}

TEST_F(JitBranchOpts, BlockHelpers)
{
    Graph g(3, 0);
    g.add(1, OP_IL_SEQ_POINT);
    VornInst *nop = g.add(1, OP_NOP);
    VornInst *k = g.konst(1, 40, 1);
    g.add(1, OP_NOP);
    EXPECT_EQ(vorn_bb_first_inst(g.bbs[1]->code, VORN_FIRST_FILTER_IL_SEQ_POINT), nop);
    EXPECT_EQ(vorn_bb_first_inst(g.bbs[1]->code, VORN_FIRST_FILTER_IL_SEQ_POINT | VORN_FIRST_FILTER_NOP), k);
    // The filter names nops only, so the sequence point at the front already counts as the first
    // instruction.
    EXPECT_EQ(vorn_bb_first_inst(g.bbs[1]->code, VORN_FIRST_FILTER_NOP), g.bbs[1]->code);
    EXPECT_EQ(vorn_bb_last_inst(g.bbs[1]->last_ins), k);
    // Going backwards from the nop there is only the sequence point, and both are skipped, which
    // leaves null.
    EXPECT_EQ(vorn_bb_last_inst(nop), nullptr);
    const int pairs[][2] = {{OP_LONG_BGT, OP_LONG_BGT_UN}, {OP_LONG_BLE, OP_LONG_BLE_UN},
                            {OP_INT_BGT, OP_INT_BGT_UN},   {OP_INT_BLE, OP_INT_BLE_UN}};
    for (const auto &p : pairs)
        EXPECT_EQ(br_to_br_un(p[0]), p[1]);
    // Only the "greater" and "less or equal" branches used by the range checks have a mapping;
    // another condition aborts.
    EXPECT_DEATH(br_to_br_un(OP_INT_BLT), "");
    vorn_remove_bblock(g.cfg, g.bbs[1]);
    EXPECT_EQ(g.bbs[0]->next_bb, g.bbs[2]);
    // B1 is no longer in the layout chain, so the search for it ends in a failed assertion and not
    // in a silent return.
    EXPECT_DEATH(vorn_remove_bblock(g.cfg, g.bbs[1]), "tmp_bb");
}

TEST_F(JitBranchOpts, MergeAppendsCodeAndTakesTheSuccessors)
{
    Graph g(5, 0);
    g.edges({{0, 1}});
    g.konst(1, 40, 1);
    g.br(1, 3);
    g.konst(3, 41, 2);
    // B3 gets its edge to B4 without a branch, since it simply falls through to the next block.
    g.edges({{3, 4}});
    vorn_merge_basic_blocks(g.cfg, g.bbs[1], g.bbs[3]);
    // B3's code follows B1's; B1 now flows to B4, which is not its layout successor: a br goes there.
    EXPECT_EQ(dump(g.cfg), "B0: B1\nB1: B4\n iconst R40 [1]\n iconst R41 [2]\n br B4\nB2:\nB4:\n");
    // The merged block gives up its instructions, so none of them belongs to two blocks.
    EXPECT_EQ(g.bbs[3]->code, nullptr);
    Graph bad(3, 0);
    // B1 has a single successor, but B2 is also entered from B0. Merging would take B2's code away
    // from that second path, so it is fatal.
    bad.edges({{0, 1}, {0, 2}, {1, 2}});
    EXPECT_DEATH(vorn_merge_basic_blocks(bad.cfg, bad.bbs[1], bad.bbs[2]), "out_count == 1");
}

} // namespace
