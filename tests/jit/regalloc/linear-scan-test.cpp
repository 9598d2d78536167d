// Linear scan over hand-set ranges and intervals: register pressure, expiry, the cost rule, both
// variants, the sorted-list helpers, and the driver step's refusal of overflowed ranges.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "eglib/glib.h"
#include "eglib/glist.h"
#include "jit/regalloc/jit-linear-scan.h"
#include "jit/regalloc/jit-liveness.h"
#include "metadata/class/class-services.h"
#include "metadata/image/mempool.h"
#include "metadata/types/method-desc.h"
#include "regalloc-unit.h"

namespace {

const std::vector<int> global_regs = {15, 14, 13, 12, 3};

GList *reg_list(const std::vector<int> &regs)
{
    GList *l = nullptr;
    for (int r : regs)
        l = vorneg_g_list_append(l, reinterpret_cast<void *>((intptr_t)r));
    return l;
}

struct Candidate {
    uint32_t first, last;
    int32_t cost;
    int opcode = OP_LOCAL;
};

struct Scan {
    RaUnit u;
    std::vector<VornInst *> vars;
    uint64_t mask = 0;

    explicit Scan(const std::vector<Candidate> &cs)
    {
        for (const Candidate &c : cs) {
            VornInst *v = u.var(c.opcode, VORN_TYPE_I4);
            u.vmv(v)->range = {c.first, c.last};
            u.vmv(v)->spill_cost = c.cost;
            vars.push_back(v);
        }
    }
    GList *candidates()
    {
        GList *l = nullptr;
        for (VornInst *v : vars)
            l = vorneg_g_list_append(l, u.vmv(v));
        return l;
    }
    void run(const std::vector<int> &regs = global_regs) { vorn_linear_scan(u.cfg, candidates(), reg_list(regs), &mask); }
    int reg(int i) { return vars[(size_t)i]->opcode == OP_REGVAR ? vars[(size_t)i]->dreg : -1; }
};

TEST(LinearScan, SevenOverlappingCandidatesCheapestStayInMemory)
{
    Scan s({{1, 1000, 10}, {2, 1000, 20}, {3, 1000, 30}, {4, 1000, 40}, {5, 1000, 50}, {6, 1000, 5}, {7, 1000, 60}});
    s.run();
    EXPECT_EQ(s.reg(0), -1); // lost its register to the seventh
    EXPECT_EQ(s.reg(5), -1); // cheaper than every holder
    EXPECT_EQ(s.reg(6), 15); // the first variable's register
    std::vector<int> got;
    for (int i : {1, 2, 3, 4})
        got.push_back(s.reg(i));
    EXPECT_EQ(got, (std::vector<int>{14, 13, 12, 3}));
    EXPECT_EQ(s.mask, (1u << 15) | (1u << 14) | (1u << 13) | (1u << 12) | (1u << 3));
    EXPECT_EQ(s.u.cfg->stat_n_regvars, 5u);
}

// With every register held, a costlier newcomer evicts the cheapest holder, not the one ending
// last: an accumulator read twice per iteration keeps its register against a bound read once.
// The newcomer joins the holders in last-use order, so a range starting after its end reuses
// its register.
TEST(LinearScan, NewcomerEvictsTheCheapestHolder)
{
    struct Case {
        const char *name;
        std::vector<Candidate> candidates;
        std::vector<int> regs;
    } cases[] = {
        {"cheap holder ends first", {{1, 1000, 20}, {2, 900, 4}, {3, 800, 17}}, {15, -1, 14}},
        {"cheap holder ends last", {{1, 900, 20}, {2, 1000, 4}, {3, 800, 17}}, {15, -1, 14}},
        {"nobody cheaper", {{1, 1000, 20}, {2, 900, 18}, {3, 800, 17}}, {15, 14, -1}},
        {"equal costs: the last ending goes", {{1, 900, 5}, {2, 1000, 5}, {3, 800, 17}}, {15, -1, 14}},
        {"expiry after an eviction", {{1, 1000, 20}, {2, 900, 4}, {3, 800, 17}, {801, 1200, 3}}, {15, -1, 14, 14}},
    };
    for (const Case &c : cases) {
        Scan s(c.candidates);
        s.run({15, 14});
        std::vector<int> got;
        for (size_t i = 0; i < c.candidates.size(); i++)
            got.push_back(s.reg((int)i));
        EXPECT_EQ(got, c.regs) << c.name;
    }
}

TEST(LinearScan, RangeStartingAtAnEndReusesTheRegister)
{
    Scan s({{1, 10, 10}, {10, 20, 10}});
    s.run({15});
    EXPECT_EQ(s.reg(0), 15);
    EXPECT_EQ(s.reg(1), 15);
    // Without register reuse the second finds the register taken.
    Scan n({{1, 10, 10}, {10, 20, 10}});
    n.u.cfg->disable_reuse_registers = 1;
    n.run({15});
    EXPECT_EQ(n.reg(0), 15);
    EXPECT_EQ(n.reg(1), -1);
}

struct CostCase {
    const char *name;
    int opcode;
    int32_t cost;
    bool save_lmf;
    bool allocated;
};

TEST(LinearScan, GainsMustExceedTheSaveCost)
{
    const CostCase cases[] = {
        {"local at cost", OP_LOCAL, 2, false, false}, {"local above", OP_LOCAL, 3, false, true},
        {"arg at cost", OP_ARG, 1, false, false},     {"arg above", OP_ARG, 2, false, true},
        {"local, lmf", OP_LOCAL, 2, true, true},      {"local at cost, lmf", OP_LOCAL, 1, true, false},
        {"arg, lmf", OP_ARG, 1, true, true},
    };
    for (const CostCase &c : cases) {
        Scan s({{1, 10, c.cost, c.opcode}});
        s.u.method.save_lmf = c.save_lmf;
        s.run();
        EXPECT_EQ(s.reg(0) != -1, c.allocated) << c.name;
        EXPECT_EQ(s.u.vmv(s.vars[0])->reg, c.allocated ? 15 : -1) << c.name;
        EXPECT_EQ(s.mask != 0, c.allocated) << c.name;
    }
}

TEST(LinearScan, SharedRegisterSumsGains)
{
    // Two cost-1 locals in turn: neither alone pays for the register, together they do.
    Scan s({{1, 10, 1}, {10, 20, 2}});
    s.run({15});
    EXPECT_EQ(s.reg(0), 15);
    EXPECT_EQ(s.reg(1), 15);
}

TEST(LinearScan, AlreadyRegvarIsNotCountedAgain)
{
    Scan s({{1, 10, 10}});
    s.vars[0]->opcode = OP_REGVAR;
    s.vars[0]->dreg = 7;
    s.run();
    EXPECT_EQ(s.vars[0]->dreg, 7);
    EXPECT_EQ(s.u.vmv(s.vars[0])->reg, -1);
    EXPECT_EQ(s.mask, 0u);
    EXPECT_EQ(s.u.cfg->stat_n_regvars, 0u);
}

TEST(LinearScan, NoCandidates)
{
    RaUnit u;
    uint64_t mask = 0x100;
    u.cfg->stat_n_regvars = 9;
    vorn_linear_scan(u.cfg, nullptr, reg_list(global_regs), &mask);
    EXPECT_EQ(mask, 0x100u);
    EXPECT_EQ(u.cfg->stat_n_regvars, 0u);
}

void add(RaUnit &u, VornInst *v, std::initializer_list<std::pair<int32_t, int32_t>> ranges)
{
    u.vmv(v)->interval = static_cast<VornLiveInterval *>(vorn_mempool_alloc0(u.cfg->mempool, sizeof(VornLiveInterval)));
    for (auto [from, to] : ranges)
        vorn_linterval_add_range(u.cfg, u.vmv(v)->interval, from, to);
}

TEST(LinearScanIntervals, HoleIsReused)
{
    Scan s({{0, 0, 10}, {0, 0, 10}, {0, 0, 2}, {0, 0, 10}});
    add(s.u, s.vars[0], {{0, 10}, {20, 30}});
    add(s.u, s.vars[1], {{11, 19}}); // inside the first one's hole
    add(s.u, s.vars[2], {{40, 50}}); // after everything
    add(s.u, s.vars[3], {{5, 25}});  // overlaps both
    s.run({15, 14});
    EXPECT_EQ(s.reg(0), 15);
    EXPECT_EQ(s.reg(3), 14);
    EXPECT_EQ(s.reg(1), 15);
    EXPECT_EQ(s.reg(2), 15);
    EXPECT_EQ(s.mask, (1u << 15) | (1u << 14));
}

TEST(LinearScanIntervals, GainsLoweredBySaveCost)
{
    const struct {
        int32_t cost;
        int opcode;
        bool save_lmf;
        bool allocated;
    } cases[] = {{2, OP_LOCAL, false, false}, {3, OP_LOCAL, false, true}, {1, OP_LOCAL, true, false},
                 {2, OP_LOCAL, true, true},   {3, OP_ARG, false, false},  {4, OP_ARG, false, true}};
    for (const auto &c : cases) {
        Scan s({{0, 0, c.cost, c.opcode}});
        s.u.method.save_lmf = c.save_lmf;
        add(s.u, s.vars[0], {{0, 5}});
        s.run();
        EXPECT_EQ(s.reg(0) != -1, c.allocated) << c.cost << " " << c.save_lmf;
    }
}

TEST(LinearScanIntervals, CostlierVariableEvictsTheFirstActive)
{
    // One register: the second, costlier overlapping variable takes it from the first but gets
    // none itself; the third, after both, takes it.
    Scan s({{0, 0, 5}, {0, 0, 50}, {0, 0, 10}});
    add(s.u, s.vars[0], {{0, 20}});
    add(s.u, s.vars[1], {{5, 15}});
    add(s.u, s.vars[2], {{30, 40}});
    s.run({15});
    EXPECT_EQ(s.reg(0), -1);
    EXPECT_EQ(s.reg(1), -1);
    EXPECT_EQ(s.reg(2), 15);
}

std::string scan_trace;

// The lines a scan prints at verbosity 3 (nothing below it).
std::string traced(Scan &s, const std::vector<int> &regs, int verbose = 3)
{
    s.u.cfg->verbose = verbose;
    scan_trace.clear();
    GPrintFunc old = vorneg_set_print_handler([](const char *text) { scan_trace += text; });
    s.run(regs);
    vorneg_set_print_handler(old);
    return scan_trace;
}

TEST(LinearScan, VerbosityThreeNamesEachDecision)
{
    // One register: the first holds it, the second (cheaper, overlapping) stays in memory, the
    // third reuses it after the first ends; the gains (12) pay for the register.
    Scan s({{1, 10, 10}, {2, 10, 1}, {20, 30, 2}});
    int32_t d0 = s.vars[0]->dreg, d2 = s.vars[2]->dreg;
    std::string want = "ALLOCATED R" + std::to_string(d0) + "(0) TO HREG 15 COST 10\n" + "NOT REGVAR: 1\n" +
                       "ALLOCATED R" + std::to_string(d2) + "(2) TO HREG 15 COST 2\n";
    EXPECT_EQ(traced(s, {15}), want);
    // A lone local whose cost does not exceed the register's save cost.
    Scan costly({{1, 10, 2}});
    EXPECT_EQ(traced(costly, {14}), "COSTLY: R0 C2 C2 r14\n");
    Scan quiet({{1, 10, 10}});
    EXPECT_EQ(traced(quiet, {15}, 2), "");
}

TEST(LinearScanIntervals, VerbosityThreeNamesEachRegisterVariable)
{
    Scan s({{0, 0, 10}, {0, 0, 5, OP_ARG}});
    add(s.u, s.vars[0], {{0, 10}});
    add(s.u, s.vars[1], {{2, 8}});
    int32_t d0 = s.vars[0]->dreg, d1 = s.vars[1]->dreg;
    // Gains per register index less the save cost of 2: 8 and 3; an argument costs 1.
    EXPECT_EQ(traced(s, {15, 14}),
              "REGVAR R" + std::to_string(d0) + " G8 C0 r15\n" + "REGVAR R" + std::to_string(d1) + " G3 C1 r14\n");
}

TEST(LinearScanIntervals, VerbosityThreeNamesEachCostlyVariable)
{
    // A lone local of cost 2: its register's gains drop to 0 after the save cost, so it stays in
    // memory; the line names the method being compiled.
    Scan s({{0, 0, 2}});
    s.u.method.klass = vorn_defaults.object_class;
    add(s.u, s.vars[0], {{0, 10}});
    int32_t d0 = s.vars[0]->dreg;
    char *name = vorn_method_get_full_name(&s.u.method);
    std::string want = std::string("COSTLY: ") + name + " R" + std::to_string(d0) + " G0 C0 r13\n";
    vorneg_g_free(name);
    EXPECT_EQ(traced(s, {13}), want);
    EXPECT_EQ(s.reg(0), -1);
    EXPECT_EQ(s.mask, 0u);
}

TEST(LinearScanDeathTest, RegisterNumbersBeyondTheGainsTableAreFatal)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_DEATH(
        {
            Scan s({{1, 10, 10}});
            s.run({64});
        },
        "regnum < G_N_ELEMENTS \\(gains\\)");
}

TEST(LinearScanDeathTest, IntervalScanWithoutRegistersIsFatal)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_DEATH(
        {
            Scan s({{0, 0, 10}});
            add(s.u, s.vars[0], {{0, 10}});
            s.run({});
        },
        "reg != -1");
}

TEST(LinearScanDeathTest, SortTypesOtherThanFirstUseAreUnreachable)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    for (int sort_type : {VORN_VARLIST_BY_LAST_USE, VORN_VARLIST_BY_COST})
        EXPECT_DEATH(
            {
                RaUnit u;
                VornMethodVar a{};
                vorn_varlist_sort(u.cfg, vorneg_g_list_append(nullptr, &a), sort_type);
            },
            "should not be reached")
            << sort_type;
}

TEST(LinearScan, InsertSorted)
{
    RaUnit u;
    VornMethodVar a{}, b{}, c{}, v{};
    a.range = {1, 10};
    a.spill_cost = 9;
    b.range = {5, 20};
    b.spill_cost = 5;
    c.range = {8, 30};
    c.spill_cost = 1;
    const struct {
        int sort_type;
        VornVarRange range;
        int32_t cost;
        size_t index;
    } cases[] = {
        {VORN_VARLIST_BY_LAST_USE, {0, 20}, 0, 1}, // ties go first
        {VORN_VARLIST_BY_LAST_USE, {0, 40}, 0, 3},
        {VORN_VARLIST_BY_COST, {0, 0}, 5, 1},
        {VORN_VARLIST_BY_COST, {0, 0}, 0, 3},
        {VORN_VARLIST_BY_FIRST_USE, {6, 0}, 0, 2},
        {VORN_VARLIST_BY_FIRST_USE, {0, 0}, 0, 0},
    };
    for (const auto &k : cases) {
        GList *l = reg_list({});
        for (VornMethodVar *e : {&a, &b, &c})
            l = vorneg_g_list_append(l, e);
        v.range = k.range;
        v.spill_cost = k.cost;
        l = vorn_varlist_insert_sorted(u.cfg, l, &v, k.sort_type);
        EXPECT_EQ(vorneg_g_list_nth_data(l, (int32_t)k.index), &v) << k.sort_type << " " << k.index;
        EXPECT_EQ(vorneg_g_list_length(l), 4u);
        vorneg_g_list_free(l);
    }
    GList *one = vorn_varlist_insert_sorted(u.cfg, nullptr, &v, VORN_VARLIST_BY_COST);
    EXPECT_EQ(vorneg_g_list_length(one), 1u);
    vorneg_g_list_free(one);
}

TEST(LinearScan, SortByFirstUseIsUnsigned)
{
    RaUnit u;
    VornMethodVar a{}, b{}, c{};
    a.range.first_use = 0x90000000u; // beyond INT32_MAX: a subtraction would misorder it
    b.range.first_use = 3;
    c.range.first_use = 0x10000000u;
    GList *l = nullptr;
    for (VornMethodVar *e : {&a, &b, &c})
        l = vorneg_g_list_append(l, e);
    l = vorn_varlist_sort(u.cfg, l, 0);
    EXPECT_EQ(vorneg_g_list_nth_data(l, 0), &b);
    EXPECT_EQ(vorneg_g_list_nth_data(l, 1), &c);
    EXPECT_EQ(vorneg_g_list_nth_data(l, 2), &a);
    vorneg_g_list_free(l);
}

TEST(LinearScan, OverflowedRangesSkipTheScan)
{
    RaUnit u(1);
    VornInst *a = u.var(OP_LOCAL, VORN_TYPE_I4);
    u.emit(0, OP_ICONST, a->dreg);
    for (uint32_t i = 0; i < VORN_LIVENESS_MAX_COARSE_BLOCK_INS; i++)
        u.emit(0, OP_MOVE, a->dreg, a->dreg);
    mini_analyze_liveness_step(u.cfg);
    ASSERT_TRUE(u.cfg->live_ranges_overflow);
    mini_linear_scan_step(u.cfg); // would ask the back end for candidates otherwise
    EXPECT_EQ(a->opcode, OP_LOCAL);
    EXPECT_EQ(u.cfg->used_global_int_regs, 0u);
}

} // namespace
