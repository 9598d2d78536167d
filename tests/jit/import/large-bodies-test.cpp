// Large but legal methods compile to native code with work that grows linearly with their size:
// nested loops and chains of empty blocks take a bounded number of branch-optimisation sweeps,
// nested try blocks a bounded number of region-marking steps per clause, and switches, locals and
// if/else chains far past the sizes that once took minutes compile within the test's bound.
// Timing belongs to bench/jit-import; these tests count work.
#include <gtest/gtest.h>

#include "import-test-support.h"
#include "jit/driver/jit-driver.h"
#include "join-cases.h"
#include "large-bodies.h"

using namespace import_test;

namespace {

struct JitLargeBodies : ::testing::Test {
    static void SetUpTestSuite() { ASSERT_TRUE(load_fixture()); }
};

struct Compiled {
    std::string failure;
    uint32_t sweeps, region_steps, blocks;
};

Compiled compile_large(LargeShape shape, uint32_t n)
{
    std::unique_ptr<Synthetic> body = large_body(shape, n);
    VornMethod *m = body->build(fixture_method("Golden", "Switch0"));
    VornCfg *cfg = compile_native(m);
    Compiled c{failure_text(cfg), cfg->stat_branch_opt_sweeps, cfg->stat_region_steps, cfg->num_bblocks};
    destroy_native(cfg);
    return c;
}

TEST_F(JitLargeBodies, EveryShapeCompiles)
{
    const struct {
        LargeShape shape;
        uint32_t n;
    } cases[] = {
        {LargeShape::switch_targets, 100000}, {LargeShape::locals, 60000}, {LargeShape::if_else_blocks, 20000},
        {LargeShape::nested_try_finally, 4000}, {LargeShape::nested_loops, 4000},
    };
    for (const auto &c : cases)
        EXPECT_EQ(compile_large(c.shape, c.n).failure, "") << large_shape_name(c.shape) << " " << c.n;
}

// Every loop header is an empty block ahead of the next one: the whole chain goes in one sweep,
// where one block per sweep made the sweeps grow with the nesting.
TEST_F(JitLargeBodies, BranchSweepsDoNotGrowWithNesting)
{
    for (uint32_t n : {100u, 1000u, 4000u}) {
        Compiled c = compile_large(LargeShape::nested_loops, n);
        ASSERT_EQ(c.failure, "") << n;
        EXPECT_LE(c.sweeps, 8u) << n;
    }
}

// Each clause's marking steps over the blocks of its own ranges and over each directly nested
// region once, not over every block of the clauses inside it.
TEST_F(JitLargeBodies, RegionMarkingIsLinearInTheClauses)
{
    for (uint32_t n : {100u, 1000u, 4000u}) {
        Compiled c = compile_large(LargeShape::nested_try_finally, n);
        ASSERT_EQ(c.failure, "") << n;
        EXPECT_LE(c.region_steps, 8 * n) << n;
    }
}

// Small bodies of every shape, as seeds of the jit-import fuzz target (written only when
// VORN_WRITE_FUZZ_SEEDS names a directory): a fuzz input holds at most 7 locals and 3 clauses.
TEST_F(JitLargeBodies, SmallBodiesCompileAsFuzzSeeds)
{
    std::vector<IlBody> seeds;
    for (LargeShape shape : {LargeShape::switch_targets, LargeShape::locals, LargeShape::nested_try_finally,
                             LargeShape::if_else_blocks, LargeShape::nested_loops}) {
        uint32_t n = shape == LargeShape::locals ? 7 : shape == LargeShape::nested_try_finally ? 3 : 64;
        std::unique_ptr<Synthetic> body = large_body(shape, n);
        IlBody seed{large_shape_name(shape), body->code, std::vector<uint8_t>(body->locals.size(), 0), body->clauses, 1};
        for (char &ch : seed.name)
            ch = ch == ' ' || ch == '/' ? '-' : ch;
        EXPECT_EQ(compile_large(shape, n).failure, "") << seed.name;
        seeds.push_back(std::move(seed));
    }
    write_fuzz_seeds(seeds, "large", true);
}

} // namespace
