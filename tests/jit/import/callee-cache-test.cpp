// The compile unit's callee cache: a callee inlined at several sites is read once (one header,
// one split) and still inlined at every site with its own variables; refused and invalid callees
// are refused at every site; failures are never cached; the outermost method reads the unit's own
// header; the cache goes with the unit's pool. Units are never shared between threads: the
// concurrent import of many units is covered by the importer's stress test.
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "import-test-support.h"
#include "jit/front/jit-callee-cache.h"
#include "jit/front/jit-calls.h"
#include "jit/ir/jit-cfg.h"
#include "jit/driver/jit-driver.h"
#include "jit/front/jit-import.h"
#include "jit/front/jit-inline.h"
#include "metadata/class/class-internals.h"
#include "utils/diagnostics/vorn-error.h"

using namespace import_test;

namespace {

struct JitCalleeCache : ::testing::Test {
    static void SetUpTestSuite() { ASSERT_TRUE(load_fixture()); }
};

// A unit imported with inlining on (no later pass), destroyed with the test.
struct Imported {
    VornCfg *cfg;
    int cost;
    explicit Imported(VornMethod *m)
    {
        cfg = mini_create_compile_unit(m, VORN_OPT_BUILTIN_DEFAULT, 0);
        cost = cfg->exception_type ? -1 : vorn_method_to_ir(cfg, m, nullptr, nullptr, nullptr, nullptr, 0, false);
    }
    ~Imported() { vorn_destroy_compile(cfg); }
    size_t calls_of(VornMethod *target) const
    {
        size_t n = 0;
        for (VornInst *ins : instructions(cfg))
            n += is_call_opcode(ins->opcode) && reinterpret_cast<VornCallInst *>(ins)->method == target;
        return n;
    }
};

TEST_F(JitCalleeCache, CalleeAtThreeSitesIsReadOnceAndInlinedAtEach)
{
    int32_t inlined = vorn_jit_inline_counter(true);
    Imported u(inl_caller("MaxThrice"));
    ASSERT_GE(u.cost, 0) << failure_text(u.cfg);
    EXPECT_EQ(u.calls_of(inl_callee("Max")), 0u);
    EXPECT_EQ(count_opcode(u.cfg, OP_ICOMPARE), 3);
    EXPECT_EQ(vorn_jit_inline_counter(true), inlined + 3);
    // One record holds the one parse and split every site used.
    VornCalleeInfo *info = mini_callee_info(u.cfg, inl_callee("Max"));
    ASSERT_NE(info->header, nullptr);
    ASSERT_NE(info->simple_blocks, nullptr);
    EXPECT_EQ(info->body_rules, 1);
    EXPECT_EQ(info->throw_helper, 0);
    VornError error;
    EXPECT_EQ(mini_callee_header(u.cfg, inl_callee("Max"), &error), info->header);
    // The caller and the one callee.
    EXPECT_EQ(u.cfg->callee_cache->count, 2u);
}

TEST_F(JitCalleeCache, EachInlineOfACachedBodyGetsItsOwnLocals)
{
    Imported u(inl_caller("WithLocalTwice"));
    ASSERT_GE(u.cost, 0) << failure_text(u.cfg);
    EXPECT_EQ(u.calls_of(inl_callee("WithLocal")), 0u);
    std::set<int32_t> products;
    for (VornInst *ins : instructions(u.cfg))
        if (ins->opcode == OP_INT_MUL || ins->opcode == OP_INT_MUL_IMM)
            products.insert(ins->dreg);
    EXPECT_EQ(products.size(), 2u);
}

TEST_F(JitCalleeCache, RefusedAndInvalidCalleesStayCallsAtEverySite)
{
    Imported u(inl_caller("RefusedTwice"));
    ASSERT_GE(u.cost, 0) << failure_text(u.cfg);
    EXPECT_EQ(u.calls_of(inl_callee("NoInline")), 2u);
    EXPECT_EQ(u.calls_of(inl_callee("BadIL")), 2u);
    EXPECT_EQ(mini_callee_info(u.cfg, inl_callee("NoInline"))->body_rules, 0);
    // The invalid body passes the static rules; its import fails at each site.
    EXPECT_EQ(mini_callee_info(u.cfg, inl_callee("BadIL"))->body_rules, 1);
}

TEST_F(JitCalleeCache, TokensResolveOncePerBodyAndTokenCollisionsReplace)
{
    Imported u(inl_caller("MaxThrice"));
    ASSERT_GE(u.cost, 0) << failure_text(u.cfg);
    VornMethod *max = inl_callee("Max");
    EXPECT_EQ(mini_callee_resolved(u.cfg, u.cfg->method, max->token), max);
    // Entries are per body: the callee's own body never named the token.
    EXPECT_EQ(mini_callee_resolved(u.cfg, max, max->token), nullptr);
    // Two tokens on one slot: the later one replaces the earlier, never answers for it.
    uint32_t other = max->token + CALLEE_RESOLVED_SLOTS;
    mini_callee_remember_resolved(u.cfg, u.cfg->method, other, inl_callee("Empty"));
    EXPECT_EQ(mini_callee_resolved(u.cfg, u.cfg->method, other), inl_callee("Empty"));
    EXPECT_EQ(mini_callee_resolved(u.cfg, u.cfg->method, max->token), nullptr);
}

// An allowed access is remembered for its caller only; a refused one is refused at every site.
TEST_F(JitCalleeCache, AccessIsRememberedOnlyWhenAllowed)
{
    auto access_failures = [](VornCfg *cfg) {
        std::string dump = dump_blocks(cfg);
        size_t n = 0;
        for (size_t at = dump.find("throw_method_access"); at != std::string::npos;
             at = dump.find("throw_method_access", at + 1))
            ++n;
        return n;
    };
    VornMethod *hidden = inl_callee("Hidden");
    {
        Imported outside(inl_caller("HiddenTwice"));
        ASSERT_GE(outside.cost, 0) << failure_text(outside.cfg);
        EXPECT_EQ(access_failures(outside.cfg), 2u);
        EXPECT_EQ(mini_callee_info(outside.cfg, hidden)->accessible_from, nullptr);
    }
    Imported inside(inl_callee("HiddenTwiceInside"));
    ASSERT_GE(inside.cost, 0) << failure_text(inside.cfg);
    EXPECT_EQ(access_failures(inside.cfg), 0u);
    EXPECT_EQ(inside.calls_of(hidden), 2u);
    EXPECT_EQ(mini_callee_info(inside.cfg, hidden)->accessible_from, inl_callee("HiddenTwiceInside"));
}

TEST_F(JitCalleeCache, HeaderFailureIsAskedAgainAndNeverCached)
{
    VornMethod *no_body = fixture_method("IFace", "N");
    ASSERT_NE(no_body, nullptr);
    Imported u(inl_caller("Max"));
    for (int i = 0; i < 2; ++i) {
        VornError error;
        EXPECT_EQ(mini_callee_header(u.cfg, no_body, &error), nullptr);
        EXPECT_FALSE(is_ok(&error));
        vorn_error_cleanup(&error);
    }
    EXPECT_EQ(mini_callee_info(u.cfg, no_body)->header, nullptr);
}

TEST_F(JitCalleeCache, OutermostMethodReadsTheUnitsHeader)
{
    Imported u(inl_caller("MaxThrice"));
    ASSERT_NE(u.cfg->method_header, nullptr);
    VornError error;
    EXPECT_EQ(mini_callee_header(u.cfg, u.cfg->method, &error), u.cfg->method_header);
    EXPECT_EQ(mini_callee_info(u.cfg, u.cfg->method)->header, nullptr);
}

TEST_F(JitCalleeCache, ManyCalleesGrowTheTableAndEachKeepsItsRecord)
{
    Imported u(inl_caller("Max"));
    std::vector<VornMethod *> methods = corelib_methods();
    ASSERT_GT(methods.size(), 100u);
    std::vector<VornCalleeInfo *> records;
    for (size_t i = 0; i < 100; ++i) {
        records.push_back(mini_callee_info(u.cfg, methods[i]));
        records.back()->throw_helper = static_cast<int8_t>(i % 2);
    }
    for (size_t i = 0; i < 100; ++i) {
        EXPECT_EQ(mini_callee_info(u.cfg, methods[i]), records[i]);
        EXPECT_EQ(records[i]->method, methods[i]);
        EXPECT_EQ(records[i]->throw_helper, static_cast<int8_t>(i % 2));
    }
    EXPECT_GE(u.cfg->callee_cache->capacity, 2 * u.cfg->callee_cache->count);
}

// A restarted compile (vorn_empty_compile) starts with an empty cache in a fresh pool.
TEST_F(JitCalleeCache, EmptyingTheUnitDropsTheCache)
{
    VornCfg *cfg = mini_create_compile_unit(inl_caller("MaxThrice"), VORN_OPT_BUILTIN_DEFAULT, 0);
    ASSERT_GE(vorn_method_to_ir(cfg, cfg->method, nullptr, nullptr, nullptr, nullptr, 0, false), 0);
    ASSERT_NE(cfg->callee_cache, nullptr);
    vorn_empty_compile(cfg);
    EXPECT_EQ(cfg->callee_cache, nullptr);
    vorn_destroy_compile(cfg);
}

} // namespace
