// Dominators, frontiers and natural loops over hand-built graphs: idoms and tree children,
// frontier sets, loop bodies and depths (nested, self, repeated back edges, saturating depth),
// the loop-head mark in layout order, the comp_done bookkeeping, and the two fatal conditions.
#include <gtest/gtest.h>

#include <set>

#include "eglib/glib.h"
#include "jit/opt/jit-dominators.h"
#include "mid-unit.h"
#include "utils/data/vorn-bitset.h"

namespace {

std::set<int> blocks_of(MidUnit &u, const VornBitSet *set)
{
    std::set<int> out;
    for (int i = vorn_bitset_find_first(set, -1); i >= 0; i = vorn_bitset_find_first(set, i))
        if (static_cast<uint32_t>(i) < u.cfg->num_bblocks)
            out.insert(u.cfg->bblocks_by_dfn[i]->block_number);
    return out;
}

std::multiset<int> loop_of(const VornBasicBlock *bb)
{
    std::multiset<int> out;
    for (GList *l = bb->loop_blocks; l; l = l->next)
        out.insert(static_cast<VornBasicBlock *>(l->data)->block_number);
    return out;
}

std::set<int> children(const VornBasicBlock *bb)
{
    std::set<int> out;
    for (GSList *l = bb->dominated; l; l = l->next)
        out.insert(static_cast<VornBasicBlock *>(l->data)->block_number);
    return out;
}

void analyse(MidUnit &u)
{
    u.order();
    vorn_compile_dominator_info(u.cfg, VORN_COMP_DOM | VORN_COMP_IDOM | VORN_COMP_DFRONTIER);
    vorn_compute_natural_loops(u.cfg);
}

TEST(JitDominators, DiamondIdomsAndFrontiers)
{
    MidUnit u(4);
    u.edges({{0, 1}, {0, 2}, {1, 3}, {2, 3}});
    analyse(u);
    EXPECT_EQ(u.bbs[0]->idom, nullptr);
    for (int b : {1, 2, 3})
        EXPECT_EQ(u.bbs[b]->idom, u.bbs[0]) << b;
    EXPECT_EQ(children(u.bbs[0]), (std::set<int>{1, 2, 3}));
    EXPECT_EQ(blocks_of(u, u.bbs[1]->dfrontier), std::set<int>{3});
    EXPECT_EQ(blocks_of(u, u.bbs[2]->dfrontier), std::set<int>{3});
    EXPECT_TRUE(blocks_of(u, u.bbs[0]->dfrontier).empty());
    EXPECT_EQ(blocks_of(u, u.bbs[3]->dominators), (std::set<int>{0, 3}));
    for (auto *bb : u.bbs)
        EXPECT_EQ(bb->loop_depth, 0);
    EXPECT_EQ(u.cfg->comp_done, VORN_COMP_DOM | VORN_COMP_IDOM | VORN_COMP_DFRONTIER | VORN_COMP_LOOPS);
}

TEST(JitDominators, ChainDominatorSets)
{
    MidUnit u(5);
    u.edges({{0, 1}, {1, 2}, {1, 3}, {2, 4}, {3, 4}});
    analyse(u);
    EXPECT_EQ(blocks_of(u, u.bbs[2]->dominators), (std::set<int>{0, 1, 2}));
    EXPECT_EQ(blocks_of(u, u.bbs[4]->dominators), (std::set<int>{0, 1, 4}));
    EXPECT_EQ(u.bbs[4]->idom, u.bbs[1]);
    EXPECT_EQ(children(u.bbs[1]), (std::set<int>{2, 3, 4}));
}

TEST(JitDominators, SelfLoop)
{
    MidUnit u(3);
    u.edges({{0, 1}, {1, 1}, {1, 2}});
    analyse(u);
    EXPECT_EQ(loop_of(u.bbs[1]), std::multiset<int>{1});
    EXPECT_EQ(u.bbs[1]->loop_depth, 1);
    EXPECT_EQ(u.bbs[1]->is_loop_head, 1);
    EXPECT_EQ(u.bbs[2]->loop_depth, 0);
    EXPECT_EQ(u.bbs[0]->is_loop_head, 0);
}

TEST(JitDominators, NestedLoops)
{
    // 1 heads the outer loop (back edge 4->1), 2 the inner one (back edge 3->2); 5 leaves.
    MidUnit u(6);
    u.edges({{0, 1}, {1, 2}, {1, 5}, {2, 3}, {3, 2}, {3, 4}, {4, 1}});
    analyse(u);
    EXPECT_EQ(loop_of(u.bbs[1]), (std::multiset<int>{1, 2, 3, 4}));
    EXPECT_EQ(loop_of(u.bbs[2]), (std::multiset<int>{2, 3}));
    const int depth[] = {0, 1, 2, 2, 1, 0};
    for (int b = 0; b < 6; ++b)
        EXPECT_EQ(u.bbs[b]->loop_depth, depth[b]) << b;
    EXPECT_EQ(u.bbs[1]->is_loop_head, 1);
    EXPECT_EQ(u.bbs[2]->is_loop_head, 1);
    EXPECT_EQ(u.bbs[3]->is_loop_head, 0);
    // The join 1 is in the frontier of the outer back edge's source, 2 in its own.
    EXPECT_EQ(blocks_of(u, u.bbs[4]->dfrontier), std::set<int>{1});
    EXPECT_EQ(blocks_of(u, u.bbs[3]->dfrontier), (std::set<int>{1, 2}));
}

TEST(JitDominators, SecondBackEdgeFromLoopBlockAddsNothing)
{
    // Back edge 2->1 takes in 3 (a predecessor of 2); 3's own back edge 3->1 adds nothing.
    MidUnit u(4);
    u.edges({{0, 1}, {1, 2}, {1, 3}, {3, 2}, {2, 1}, {3, 1}});
    analyse(u);
    EXPECT_EQ(loop_of(u.bbs[1]), (std::multiset<int>{1, 2, 3}));
    for (int b : {1, 2, 3})
        EXPECT_EQ(u.bbs[b]->loop_depth, 1) << b;
}

TEST(JitDominators, LoopHeadIsFirstInLayout)
{
    // The header is block 2; its loop body's block 1 comes first in layout: a safepoint goes there.
    MidUnit u(4);
    u.edges({{0, 2}, {2, 1}, {1, 2}, {2, 3}});
    analyse(u);
    EXPECT_EQ(loop_of(u.bbs[2]), (std::multiset<int>{1, 2}));
    EXPECT_EQ(u.bbs[1]->is_loop_head, 1);
    EXPECT_EQ(u.bbs[2]->is_loop_head, 0);
}

TEST(JitDominators, IteratedFrontier)
{
    // Two diamonds in a row: the iterated frontier of the first arm reaches both joins.
    MidUnit u(8);
    u.edges({{0, 1}, {0, 2}, {1, 3}, {2, 3}, {3, 4}, {3, 5}, {4, 6}, {5, 6}, {6, 7}, {1, 6}});
    analyse(u);
    VornBitSet *set = vorn_bitset_new(u.cfg->num_bblocks, 0);
    vorn_bitset_set(set, static_cast<uint32_t>(u.bbs[4]->dfn));
    EXPECT_EQ(blocks_of(u, vorn_compile_iterated_dfrontier(u.cfg, set)), std::set<int>{6});
    vorn_bitset_clear_all(set);
    vorn_bitset_set(set, static_cast<uint32_t>(u.bbs[1]->dfn));
    EXPECT_EQ(blocks_of(u, vorn_compile_iterated_dfrontier(u.cfg, set)), (std::set<int>{3, 6}));
    vorn_bitset_free(set);
}

TEST(JitDominators, RepeatedRequestsAndRecompute)
{
    MidUnit u(4);
    u.edges({{0, 1}, {1, 2}, {2, 1}, {2, 3}});
    analyse(u);
    VornBitSet *frontier = u.bbs[2]->dfrontier;
    VornBitSet *doms = u.bbs[2]->dominators;
    vorn_compile_dominator_info(u.cfg, VORN_COMP_DOM | VORN_COMP_DFRONTIER);
    EXPECT_EQ(u.bbs[2]->dfrontier, frontier);
    EXPECT_EQ(u.bbs[2]->dominators, doms);
    vorn_free_loop_info(u.cfg);
    EXPECT_EQ(u.cfg->comp_done, VORN_COMP_DOM | VORN_COMP_DFRONTIER);
    EXPECT_EQ(u.bbs[1]->loop_blocks, nullptr);
    EXPECT_EQ(u.bbs[2]->loop_depth, 0);
    EXPECT_EQ(u.bbs[0]->dominated, nullptr);
    EXPECT_EQ(u.bbs[2]->idom, u.bbs[1]); // idoms and sets stay
    vorn_compute_natural_loops(u.cfg);
    EXPECT_EQ(loop_of(u.bbs[1]), (std::multiset<int>{1, 2}));
    EXPECT_EQ(u.bbs[2]->loop_depth, 1);
}

TEST(JitDominators, UnreachableBlocksStayOut)
{
    MidUnit u(4);
    u.edges({{0, 1}, {2, 1}, {1, 3}});
    analyse(u);
    EXPECT_EQ(u.cfg->num_bblocks, 3u);
    EXPECT_EQ(u.bbs[2]->idom, nullptr);
    EXPECT_EQ(u.bbs[1]->idom, u.bbs[0]);
    EXPECT_EQ(u.bbs[3]->idom, u.bbs[1]);
}

TEST(JitDominators, LoopDepthSaturates)
{
    // 300 nested loops: headers 1..300 in a chain, block 301 jumps back to each of them.
    constexpr int kLoops = 300;
    MidUnit u(kLoops + 3);
    for (int i = 0; i <= kLoops; ++i)
        u.edges({{i, i + 1}});
    for (int h = 1; h <= kLoops; ++h)
        u.edges({{kLoops + 1, h}});
    u.edges({{kLoops + 1, kLoops + 2}});
    analyse(u);
    EXPECT_EQ(u.bbs[100]->loop_depth, 100);
    EXPECT_EQ(u.bbs[255]->loop_depth, 255);
    EXPECT_EQ(u.bbs[kLoops]->loop_depth, 255);
    EXPECT_EQ(u.bbs[kLoops + 1]->loop_depth, 255);
    EXPECT_EQ(u.bbs[kLoops + 2]->loop_depth, 0);
}

} // namespace

namespace {

// Mend: dominator sets are quadratic in the blocks; a long chain keeps idoms and loops without
// them, and its loops are still found.
TEST(JitDominators, LongChainsSkipTheSetsButKeepLoops)
{
    constexpr int kBlocks = 100000;
    MidUnit u(kBlocks);
    for (int i = 0; i + 1 < kBlocks; ++i)
        u.edges({{i, i + 1}});
    u.edges({{kBlocks - 2, 5}, {kBlocks / 2, kBlocks / 2}});
    u.order();
    vorn_compile_dominator_info(u.cfg, VORN_COMP_DOM | VORN_COMP_IDOM);
    vorn_compute_natural_loops(u.cfg);
    EXPECT_EQ(u.bbs[kBlocks - 1]->dominators, nullptr);
    EXPECT_EQ(u.bbs[kBlocks - 1]->idom, u.bbs[kBlocks - 2]);
    EXPECT_EQ(u.bbs[4]->loop_depth, 0);
    EXPECT_EQ(u.bbs[5]->loop_depth, 1);
    EXPECT_EQ(u.bbs[kBlocks / 2]->loop_depth, 2);
    EXPECT_EQ(u.bbs[kBlocks - 2]->loop_depth, 1);
    EXPECT_EQ(u.bbs[kBlocks - 1]->loop_depth, 0);
    EXPECT_EQ(u.bbs[5]->is_loop_head, 1);
    EXPECT_EQ(vorneg_g_list_length(u.bbs[5]->loop_blocks), static_cast<uint32_t>(kBlocks - 2 - 5 + 1));
}

} // namespace

namespace {

std::string captured;
void capture(const char *text) { captured += text; }

// The trace at verbosity 2: predecessors, the dominator tree, and each loop's blocks.
TEST(JitDominators, VerboseTrace)
{
    MidUnit u(3);
    u.edges({{0, 1}, {1, 1}, {1, 2}});
    u.cfg->verbose = 2;
    u.order();
    captured.clear();
    GPrintFunc old = vorneg_set_print_handler(capture);
    vorn_compile_dominator_info(u.cfg, VORN_COMP_DOM | VORN_COMP_IDOM);
    vorn_compute_natural_loops(u.cfg);
    vorneg_set_print_handler(old);
    const std::string &out = captured;
    for (const char *want : {"BB0 IN: \n", "BB1 IN: 0 1 \n", "DTREE  0\n", "BB1(dfn=1) (IDOM=BB0): ",
                             "BB0(dfn=0) (IDOM=BB-1): ", "LOOP START 1\n", "\tBB1 1 "})
        EXPECT_NE(out.find(want), std::string::npos) << want << " in\n" << out;
}

// A numbered block that no numbered predecessor reaches, and loops asked for twice.
TEST(JitDominatorsDeathTest, FatalConditions)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_DEATH(
        {
            MidUnit u(3);
            u.edges({{0, 1}, {1, 2}});
            u.order();
            u.bbs[2]->in_count = 0; // the ordering numbered a block nothing leads into
            vorn_compile_dominator_info(u.cfg, VORN_COMP_DOM);
        },
        "condition `idom \\|\\| i == 0' not met.*idom");
    EXPECT_DEATH(
        {
            MidUnit u(2);
            u.edges({{0, 1}, {1, 1}});
            analyse(u);
            vorn_compute_natural_loops(u.cfg);
        },
        "!\\(cfg->comp_done & VORN_COMP_LOOPS\\)");
}

} // namespace
