// The compile unit: vreg marks, variable arrays, block links, insertion and regions.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "eglib/glib.h"

#include "jit-test-support.h"
#include "metadata/class/class-internals.h"
#include "metadata/class/class-services.h"
#include "metadata/image/mempool.h"
#include "metadata/types/metadata-types.h"
#include "metadata/il/method-header.h"
#include "engine/generic-sharing/sharing-types.h"
#include "engine/patch/jump-info.h"

namespace {

// Marking a vreg grows the array by doubling until the index fits, and the new slots are zero. The
// starting size shows in mp_vregs: marking 3 gives 32. Marking 100 therefore goes 32, 64, 128, and
// marking 128, one past the last slot, gives 256. The old marks must survive that copy, which is
// why slot 100 is read again afterwards.
TEST(JitCfg, RefVregsGrowByDoubling)
{
    TestUnit unit;
    vorn_mark_vreg_as_ref(unit.cfg, 100);
    EXPECT_EQ(unit.cfg->ref_vregs_size, 128);
    for (int i = 0; i < 128; ++i)
        EXPECT_EQ(unit.cfg->ref_vregs[i], i == 100 ? 1 : 0) << i;
    vorn_mark_vreg_as_ref(unit.cfg, 128);
    EXPECT_EQ(unit.cfg->ref_vregs_size, 256);
    EXPECT_EQ(unit.cfg->ref_vregs[100], 1);
    EXPECT_EQ(unit.cfg->ref_vregs[128], 1);
    vorn_mark_vreg_as_mp(unit.cfg, 3);
    EXPECT_EQ(unit.cfg->mp_vregs_size, 32);
    // A copy made from a marked vreg inherits the mark. Were it lost, a reference held only in the
    // copy would no longer be known as one.
    int copy = vorn_alloc_ireg_copy(unit.cfg, 100);
    EXPECT_EQ(unit.cfg->ref_vregs[copy], 1);
}

// Allocating an object vreg marks it as a reference only while compute_gc_maps is set; before that
// the array is not even allocated, so its size stays 0. Turning the flag on does not mark earlier
// vregs after the fact: plain keeps 0. Reading its slot is in bounds because marking the later,
// higher-numbered ref has grown the array past it.
TEST(JitCfg, GcMarksOnlyWithGcMaps)
{
    TestUnit unit;
    int plain = vorn_alloc_dreg(unit.cfg, EVAL_STACK_OBJECT);
    EXPECT_EQ(unit.cfg->ref_vregs_size, 0);
    unit.cfg->compute_gc_maps = 1;
    int ref = vorn_alloc_dreg(unit.cfg, EVAL_STACK_OBJECT);
    int mp = vorn_alloc_dreg(unit.cfg, EVAL_STACK_MANAGED_PTR);
    EXPECT_EQ(unit.cfg->ref_vregs[ref], 1);
    EXPECT_EQ(unit.cfg->ref_vregs[plain], 0);
    EXPECT_EQ(unit.cfg->mp_vregs[mp], 1);
}

TEST(JitCfgDeathTest, UnknownStackKind)
{
    TestUnit unit;
    EXPECT_DEATH(vorn_alloc_dreg(unit.cfg, static_cast<VornStackType>(9)), "Unknown stack type 9");
}

// Linking is idempotent: the second a to b link adds nothing to either side, so out_count and
// in_count both stay 1. Unlinking a pair that was never linked changes nothing, whichever of the
// two is the source. Each edge is stored twice, in out_bb of the source and in_bb of the target,
// and both sides are checked.
TEST(JitCfg, LinkTwiceUnlinkUnlinked)
{
    TestUnit unit;
    VornBasicBlock *a = new_bb(unit.cfg), *b = new_bb(unit.cfg), *c = new_bb(unit.cfg);
    vorn_link_bblock(unit.cfg, a, b);
    vorn_link_bblock(unit.cfg, a, b);
    EXPECT_EQ(a->out_count, 1);
    EXPECT_EQ(b->in_count, 1);
    EXPECT_TRUE(vorn_bblocks_linked(a, b));
    vorn_unlink_bblock(unit.cfg, a, c);
    vorn_unlink_bblock(unit.cfg, c, a);
    EXPECT_EQ(a->out_count, 1);
    EXPECT_EQ(a->in_count, 0);
    vorn_link_bblock(unit.cfg, a, c);
    // With b and c as successors, removing the first one moves c down into slot 0, so the array
    // stays dense. The assert on the count guards the read of that slot.
    vorn_unlink_bblock(unit.cfg, a, b);
    ASSERT_EQ(a->out_count, 1);
    EXPECT_EQ(a->out_bb[0], c);
    EXPECT_EQ(b->in_count, 0);
}

// A link recorded twice in one array is a broken graph: unlinking it is fatal, naming the side.
TEST(JitCfgDeathTest, UnlinkOfDuplicatedEntry)
{
    TestUnit unit;
    VornBasicBlock *a = new_bb(unit.cfg), *b = new_bb(unit.cfg);
    vorn_link_bblock(unit.cfg, a, b);
    // The duplicate is planted by pointing out_bb at a local array, since vorn_link_bblock refuses
    // to create one. Unlinking must remove exactly one entry; with b recorded twice, both match
    // and the count left over is not out_count - 1.
    VornBasicBlock *twice_b[2] = {b, b};
    a->out_bb = twice_b;
    a->out_count = 2;
    EXPECT_DEATH(vorn_unlink_bblock(unit.cfg, a, b), "pos == from->out_count - 1");
    // The death statement ran in a child process, so this process still has its graph untouched.
    // The out side is put back to one entry so that its check passes and the duplicated in side is
    // the one reported.
    VornBasicBlock *once_b[1] = {b};
    VornBasicBlock *twice_a[2] = {a, a};
    a->out_bb = once_b;
    a->out_count = 1;
    b->in_bb = twice_a;
    b->in_count = 2;
    EXPECT_DEATH(vorn_unlink_bblock(unit.cfg, a, b), "pos == to->in_count - 1");
}

// At verbosity 3 each new variable is announced with its number, vreg and type.
TEST(JitCfg, CreatedVariableIsAnnouncedWhenVerbose)
{
    // The handler is a plain function pointer, so the lambda cannot capture and writes to a static
    // string instead. Being static, it keeps its text between runs in one process and is cleared
    // first.
    static std::string printed;
    printed.clear();
    GPrintFunc saved = vorneg_set_print_handler([](const char *text) { printed += text; });
    TestUnit unit;
    VornType int_type{};
    int_type.type = VORN_TYPE_I;
    unit.cfg->verbose = 2;
    vorn_compile_create_var_for_vreg(unit.cfg, &int_type, OP_LOCAL, 40);
    // The snapshot is taken before the level rises, which separates what verbosity 2 printed from
    // what verbosity 3 prints. The first variable still took number 0, so the announced one is
    // temp 1.
    std::string quiet = printed;
    unit.cfg->verbose = 3;
    vorn_compile_create_var_for_vreg(unit.cfg, &int_type, OP_LOCAL, 41);
    vorneg_set_print_handler(saved);
    EXPECT_EQ(quiet, "");
    EXPECT_EQ(printed, "created temp 1 (R41) of type System.IntPtr\n");
}

// Predecessors are kept in link order, and capacity may be at most twice the count, which bounds
// the slack of a growing array. The count of 40000 is above 32767, so a signed 16-bit counter
// would fail here. Unlinking block 7 closes the gap: slot 7 then holds block 8, and the order of
// the others is unchanged.
TEST(JitCfg, ManyBlocksLinkedToOne)
{
    TestUnit unit;
    VornBasicBlock *exit = new_bb(unit.cfg);
    constexpr int count = 40000;
    std::vector<VornBasicBlock *> blocks;
    for (int i = 0; i < count; ++i) {
        blocks.push_back(new_bb(unit.cfg));
        vorn_link_bblock(unit.cfg, blocks.back(), exit);
    }
    ASSERT_EQ(exit->in_count, count);
    EXPECT_LE(exit->in_capacity, 2 * count);
    for (int i = 0; i < count; ++i)
        ASSERT_EQ(exit->in_bb[i], blocks[i]);
    vorn_unlink_bblock(unit.cfg, blocks[7], exit);
    EXPECT_EQ(exit->in_count, count - 1);
    EXPECT_EQ(exit->in_bb[7], blocks[8]);
}

// Collects the opcodes by walking forward, then counts the same list backward from last_ins. A
// wrong prev link or a stale last_ins makes the two lengths differ, so each caller checks both
// directions of the list as well as the order.
std::vector<int> opcodes(VornBasicBlock *bb)
{
    std::vector<int> out;
    for (VornInst *i = bb->code; i; i = i->next)
        out.push_back(i->opcode);
    int n = 0;
    for (VornInst *i = bb->last_ins; i; i = i->prev)
        ++n;
    EXPECT_EQ(n, static_cast<int>(out.size()));
    return out;
}

// Appending to a block means staying in front of whatever ends it. A trailing branch keeps its
// place, and when a compare feeds that branch the new instruction goes before the compare, because
// the pair must remain adjacent. A conditional branch without a compare only pushes the
// instruction before itself. In an empty block the instruction becomes both head and tail.
TEST(JitCfg, AddInsToEnd)
{
    TestUnit unit;
    VornBasicBlock *bb = new_bb(unit.cfg);
    add_ins(bb, unit.ins(OP_ICONST));
    add_ins(bb, unit.ins(OP_ICOMPARE));
    add_ins(bb, unit.ins(OP_INT_BEQ));
    vorn_add_ins_to_end(bb, unit.ins(OP_MOVE));
    EXPECT_EQ(opcodes(bb), (std::vector<int>{OP_ICONST, OP_MOVE, OP_ICOMPARE, OP_INT_BEQ}));

    VornBasicBlock *br = new_bb(unit.cfg);
    add_ins(br, unit.ins(OP_ICONST));
    add_ins(br, unit.ins(OP_BR));
    vorn_add_ins_to_end(br, unit.ins(OP_MOVE));
    EXPECT_EQ(opcodes(br), (std::vector<int>{OP_ICONST, OP_MOVE, OP_BR}));

    VornBasicBlock *nocmp = new_bb(unit.cfg);
    add_ins(nocmp, unit.ins(OP_LONG_BLT));
    vorn_add_ins_to_end(nocmp, unit.ins(OP_MOVE));
    EXPECT_EQ(opcodes(nocmp), (std::vector<int>{OP_MOVE, OP_LONG_BLT}));

    VornBasicBlock *empty = new_bb(unit.cfg);
    VornInst *only = unit.ins(OP_MOVE);
    vorn_add_ins_to_end(empty, only);
    EXPECT_EQ(empty->code, only);
    EXPECT_EQ(empty->last_ins, only);

    VornBasicBlock *plain = new_bb(unit.cfg);
    add_ins(plain, unit.ins(OP_ICONST));
    vorn_add_ins_to_end(plain, unit.ins(OP_MOVE));
    EXPECT_EQ(opcodes(plain), (std::vector<int>{OP_ICONST, OP_MOVE}));
}

// A null anchor means the head of the block for both calls: insert-before with null starts the
// empty block, and insert-after with null puts the no-op in front of everything. Traced: MOVE;
// ICONST, MOVE; ICONST, MOVE, BR; NOP, ICONST, MOVE, BR.
TEST(JitCfg, InsertBeforeAndAfter)
{
    TestUnit unit;
    VornBasicBlock *bb = new_bb(unit.cfg);
    VornInst *mid = unit.ins(OP_MOVE);
    vorn_bblock_insert_before_ins(bb, nullptr, mid);
    vorn_bblock_insert_before_ins(bb, mid, unit.ins(OP_ICONST));
    vorn_bblock_insert_after_ins(bb, mid, unit.ins(OP_BR));
    vorn_bblock_insert_after_ins(bb, nullptr, unit.ins(OP_NOP));
    EXPECT_EQ(opcodes(bb), (std::vector<int>{OP_NOP, OP_ICONST, OP_MOVE, OP_BR}));
}

TEST(JitCfg, StartBbLinksAndFallThrough)
{
    TestUnit unit;
    VornBasicBlock *first = unit.cfg->cbb;
    VornBasicBlock *target = new_bb(unit.cfg);
    VornInst *branch = unit.ins(OP_INT_BEQ);
    branch->inst_many_bb = static_cast<VornBasicBlock **>(vorn_mempool_alloc0(unit.cfg->mempool, 2 * sizeof(void *)));
    branch->inst_true_bb = target;
    add_ins(first, branch);
    // Only the true target was set on the branch. Starting the next block fills in the false
    // target, links the two blocks and makes the new one current, which is how a conditional
    // branch falls through.
    VornBasicBlock *next = new_bb(unit.cfg);
    start_bb(unit.cfg, next);
    EXPECT_EQ(branch->inst_false_bb, next);
    EXPECT_TRUE(vorn_bblocks_linked(first, next));
    EXPECT_EQ(first->next_bb, next);
    EXPECT_EQ(unit.cfg->cbb, next);
    // An unconditional jump never falls through, so starting another block after it must not
    // create an edge; a false edge would make the following block look reachable from here.
    VornInst *jump = unit.ins(OP_BR);
    add_ins(next, jump);
    VornBasicBlock *after = new_bb(unit.cfg);
    start_bb(unit.cfg, after);
    EXPECT_FALSE(vorn_bblocks_linked(next, after));
}

TEST(JitCfg, VariablesGrowAndStayValid)
{
    TestUnit unit;
    std::vector<VornInst *> vars;
    VornType int_type{};
    int_type.type = VORN_TYPE_I;
    std::vector<uint32_t> capacities;
    for (int i = 0; i < 130; ++i) {
        VornInst *var = vorn_compile_create_var_for_vreg(unit.cfg, &int_type, OP_LOCAL, vorn_alloc_preg(unit.cfg));
        vars.push_back(var);
        capacities.push_back(unit.cfg->vars_capacity);
    }
    // The 32nd, 64th and 128th variable each double the arrays.
    EXPECT_EQ(capacities[30], 32u);
    // Growth comes one variable early: 31 variables leave the capacity at 32, and the 32nd already
    // doubles it although it would still have fitted.
    EXPECT_EQ(capacities[31], 64u);
    EXPECT_EQ(capacities[62], 64u);
    EXPECT_EQ(capacities[63], 128u);
    EXPECT_EQ(capacities[127], 256u);
    for (int i = 0; i < 130; ++i) {
        EXPECT_EQ(unit.cfg->var_insts[i], vars[i]);
        EXPECT_EQ(vars[i]->inst_c0, i);
        EXPECT_EQ(vars[i]->opcode, OP_LOCAL);
        EXPECT_EQ(vars[i]->type, EVAL_STACK_NATIVE_INT);
        EXPECT_EQ(unit.cfg->var_records[i].idx, static_cast<uint32_t>(i));
        EXPECT_EQ(unit.cfg->var_records[i].reg, -1);
        // The upper 16 bits of first_use start at 0xffff, the highest value they can hold, so a
        // recorded use always starts no later. The cast to unsigned keeps the shift from smearing
        // the sign bit.
        EXPECT_EQ(static_cast<uint32_t>(unit.cfg->var_records[i].range.first_use) >> 16, 0xffffu);
        EXPECT_EQ(unit.cfg->vreg_to_var_map[vars[i]->dreg], vars[i]);
    }
}

// A region packs the 1-based clause number above bit 8 and the region kind below it. For a try
// region the function looks for the handler that encloses the try block: clause 1 starts at 12,
// inside the catch 10..15, so the answer is clause 0's catch, (1 << 8) | CATCH. The try at 0 lies
// in no handler and gives -1. Inputs that are not try regions come back unchanged.
TEST(JitCfg, RegionNotry)
{
    TestUnit unit;
    auto *header = static_cast<VornMethodHeader *>(calloc(1, sizeof(VornMethodHeader)));
    VornExceptionClause clauses[2] = {};
    clauses[0] = {0, 0, 10, 10, 5, {0}};   // try 0..10, catch 10..15
    clauses[1] = {2, 12, 2, 20, 4, {0}};   // try 12..14 (inside the catch), finally 20..24
    header->num_clauses = 2;
    header->clauses = clauses;
    unit.cfg->method_header = header;
    EXPECT_EQ(vorn_get_block_region_notry(unit.cfg, -1), -1);
    EXPECT_EQ(vorn_get_block_region_notry(unit.cfg, (1 << 8) | VORN_EH_REGION_CATCH), (1 << 8) | VORN_EH_REGION_CATCH);
    EXPECT_EQ(vorn_get_block_region_notry(unit.cfg, (1 << 8) | VORN_EH_REGION_TRY), -1);
    EXPECT_EQ(vorn_get_block_region_notry(unit.cfg, (2 << 8) | VORN_EH_REGION_TRY | 2), (1 << 8) | VORN_EH_REGION_CATCH);
    EXPECT_EQ(vorn_find_spvar_for_region(unit.cfg, (1 << 8)), nullptr);
    // The header is detached before it is freed, so the unit's destructor does not meet a dangling
    // pointer; its clauses live on this test's stack.
    unit.cfg->method_header = nullptr;
    free(header);
}

TEST(JitCfg, PatchInfoNew)
{
    TestUnit unit;
    int target = 0;
    VornJumpInfo *ji = vorn_patch_info_new(unit.cfg->mempool, 12, 13, &target);
    EXPECT_EQ(ji->ip.i, 12);
    EXPECT_EQ(ji->type, 13);
    EXPECT_EQ(ji->data.target, &target);
    EXPECT_EQ(ji->next, nullptr);
}

} // namespace

namespace {

struct RegionCase {
    int32_t try_clause; // 0-based clause whose try region is asked for
    int32_t want;
};

// Clauses: 0 filter (try 0..10, filter 10..14, handler 14..20), 1 fault (try 11..12, inside the
// filter block), 2 finally (try 15..16, inside clause 0's handler), 3 exception (try 30..40),
// 4 fault (try 41..42 handler 50..60), 5 exception (try 52..53, inside the fault handler).
TEST(JitCfg, RegionNotryKinds)
{
    TestUnit unit;
    auto *header = static_cast<VornMethodHeader *>(calloc(1, sizeof(VornMethodHeader)));
    VornExceptionClause clauses[6] = {};
    clauses[0] = {1, 0, 10, 14, 6, {10}};
    clauses[1] = {4, 11, 1, 22, 2, {0}};
    clauses[2] = {2, 15, 1, 24, 2, {0}};
    clauses[3] = {0, 30, 10, 40, 1, {0}};
    clauses[4] = {4, 41, 1, 50, 10, {0}};
    clauses[5] = {0, 52, 1, 61, 1, {0}};
    header->num_clauses = 6;
    header->clauses = clauses;
    unit.cfg->method_header = header;
    const RegionCase cases[] = {
        {1, (1 << 8) | VORN_EH_REGION_FILTER | 1},
        {2, (1 << 8) | VORN_EH_REGION_CATCH | 1},
        {3, -1},
        {5, (5 << 8) | VORN_EH_REGION_FAULT | 4},
    };
    // The clause index is turned into its 1-based number and joined with the clause's own flags:
    // case 1 asks for (2 << 8) | TRY | 4. The answer carries the flags of the enclosing clause
    // instead, here (1 << 8) | FILTER | 1, since offset 11 falls into the filter block 10..14.
    for (const RegionCase &c : cases) {
        int32_t region = ((c.try_clause + 1) << 8) | VORN_EH_REGION_TRY | static_cast<int32_t>(clauses[c.try_clause].flags);
        EXPECT_EQ(vorn_get_block_region_notry(unit.cfg, region), c.want) << c.try_clause;
    }
    // Number 7 would mean clause index 6, one past the last of the six, and the lookup dies rather
    // than reading beyond the array.
    EXPECT_DEATH(vorn_get_block_region_notry(unit.cfg, (7 << 8) | VORN_EH_REGION_TRY), "");
    unit.cfg->method_header = nullptr;
    free(header);
}

TEST(JitCfgDeathTest, TypeVariableWithoutSharing)
{
    TestUnit unit;
    VornType var{};
    var.type = VORN_TYPE_VAR;
    EXPECT_DEATH(vorn_compile_create_var(unit.cfg, &var, OP_LOCAL), "generic sharing is off");
}

} // namespace

namespace {

// Variables sort by the start of their first range; those without a range (no interval, or an
// empty one) go last and compare equal among themselves; the order holds across the sign bit.
TEST(JitCfg, IntervalStartOrder)
{
    // The third range starts at 0x80000000, which is negative as an int32_t. Starts must be
    // compared as unsigned, otherwise this variable would sort first instead of after 0x80001.
    VornLiveRange early{0x40000, 0x40010, nullptr}, late{0x80001, 0x80004, nullptr};
    VornLiveRange high{static_cast<int32_t>(0x80000000u), -1, nullptr};
    VornLiveInterval i_early{&early, &early}, i_late{&late, &late}, i_high{&high, &high}, empty{nullptr, nullptr};
    VornMethodVar a{}, b{}, c{}, d{}, e{};
    a.interval = &i_early;
    b.interval = &i_late;
    c.interval = &empty;
    d.interval = nullptr;
    e.interval = &i_high;
    EXPECT_EQ(compare_by_interval_start_pos_func(&a, &a), 0);
    EXPECT_LT(compare_by_interval_start_pos_func(&a, &b), 0);
    EXPECT_GT(compare_by_interval_start_pos_func(&b, &a), 0);
    EXPECT_LT(compare_by_interval_start_pos_func(&b, &e), 0);
    EXPECT_LT(compare_by_interval_start_pos_func(&e, &c), 0);
    EXPECT_GT(compare_by_interval_start_pos_func(&c, &a), 0);
    EXPECT_GT(compare_by_interval_start_pos_func(&d, &b), 0);
    EXPECT_EQ(compare_by_interval_start_pos_func(&c, &d), 0);
    GList *list = nullptr;
    for (VornMethodVar *v : {&d, &b, &c, &e, &a})
        list = vorneg_g_list_append(list, v);
    list = vorneg_g_list_sort(list, compare_by_interval_start_pos_func);
    std::vector<VornMethodVar *> order;
    for (GList *l = list; l; l = l->next)
        order.push_back(static_cast<VornMethodVar *>(l->data));
    vorneg_g_list_free(list);
    // Only the first three places are checked: c and d have no range, compare equal, and may end
    // in either order.
    ASSERT_EQ(order.size(), 5u);
    EXPECT_EQ(order[0], &a);
    EXPECT_EQ(order[1], &b);
    EXPECT_EQ(order[2], &e);
}

// Every variable created counts once in the unit's statistics, arguments and temporaries alike.
TEST(JitCfg, CreatedVariablesCounted)
{
    TestUnit unit;
    VornType int_type{};
    int_type.type = VORN_TYPE_I4;
    for (int i = 0; i < 5; ++i)
        vorn_compile_create_var(unit.cfg, &int_type, i < 2 ? OP_ARG : OP_LOCAL);
    vorn_compile_create_var_for_vreg(unit.cfg, &int_type, OP_LOCAL, -1);
    EXPECT_EQ(unit.cfg->stat_allocate_var, 6u);
    EXPECT_EQ(unit.cfg->num_vars, 6u);
}

} // namespace
