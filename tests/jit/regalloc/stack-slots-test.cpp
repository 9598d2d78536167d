// Stack slot allocation: sharing by slot class over coarse ranges and precise intervals, the
// variables that never share, placement in both directions, struct rounding, the LMF slot, and
// the units whose ranges overflowed.
#include <gtest/gtest.h>

#include <vector>

#include "../amd64/amd64-sig-fixture.h"
#include "engine/compile/optimization-flags.h"
#include "engine/runtime/jit-tls.h"
#include "jit/regalloc/jit-liveness.h"
#include "jit/regalloc/jit-stack-slots.h"
#include "metadata/class/class-internals.h"
#include "metadata/class/class-members-query.h"
#include "metadata/image/mempool.h"
#include "regalloc-unit.h"

namespace {

// Lays out hand-made locals with vorn_allocate_stack_slots and checks their offsets, the area's
// size and its alignment. Slots gathers the locals in vars, run does the allocation, and at
// translates a position in vars into the inst_c0 that indexes offsets, so at may be called only
// after run. Most tests write coarse ranges directly, the interval tests attach interval records
// as well, and the last one lets vorn_analyze_liveness compute the ranges.
struct Slots {
    RaUnit u;
    std::vector<VornInst *> vars;
    uint32_t size = 0, align = 0;
    int32_t *offsets = nullptr;

    VornInst *local(uint8_t type, uint32_t first, uint32_t last, uint8_t flags = 0)
    {
        VornInst *v = u.var(OP_LOCAL, type);
        u.vmv(v)->range = {first, last};
        // Added with OR, so flags the variable already got at creation survive.
        v->flags |= flags;
        vars.push_back(v);
        return v;
    }
    void run(bool backward = true, bool liveness = true)
    {
        // comp_done starts zeroed with the unit, so passing false leaves the liveness bit unset
        // even though the ranges are filled in.
        if (liveness)
            u.cfg->comp_done |= VORN_COMP_LIVENESS;
        offsets = vorn_allocate_stack_slots(u.cfg, backward, &size, &align);
    }
    int32_t at(int i) const { return offsets[vars[(size_t)i]->inst_c0]; }
};

struct ShareCase {
    const char *name;
    uint8_t type0, type1;
    uint8_t flags0, flags1;
    bool shared;
};

TEST(StackSlots, SharingByClassAndFlags)
{
    const ShareCase cases[] = {
        {"two objects", VORN_TYPE_OBJECT, VORN_TYPE_OBJECT, 0, 0, true},
        {"two int32", VORN_TYPE_I4, VORN_TYPE_I4, 0, 0, true},
        {"object and int32", VORN_TYPE_OBJECT, VORN_TYPE_I4, 0, 0, false},
        {"object and native int", VORN_TYPE_OBJECT, VORN_TYPE_I, 0, 0, true},
        {"int32 and int64", VORN_TYPE_I4, VORN_TYPE_I8, 0, 0, false},
        {"address taken first", VORN_TYPE_OBJECT, VORN_TYPE_OBJECT, VORN_INST_INDIRECT, 0, false},
        {"address taken second", VORN_TYPE_OBJECT, VORN_TYPE_OBJECT, 0, VORN_INST_INDIRECT, false},
        {"volatile first", VORN_TYPE_I4, VORN_TYPE_I4, VORN_INST_VOLATILE, 0, false},
        {"volatile second", VORN_TYPE_I4, VORN_TYPE_I4, 0, VORN_INST_VOLATILE, false},
    };
    for (const ShareCase &c : cases) {
        Slots s;
        s.local(c.type0, 10, 20, c.flags0);
        s.local(c.type1, 20, 30, c.flags1); // starts where the first ends
        s.run();
        EXPECT_EQ(s.at(0) == s.at(1), c.shared) << c.name;
        // An int32 takes a full eight bytes as well, so one shared slot gives 8 and two separate
        // ones give 16 for every pair of types above.
        EXPECT_EQ(s.size, c.shared ? 8u : 16u) << c.name;
    }
}

TEST(StackSlots, OverlappingNeverShare)
{
    Slots s;
    // The first range still covers 20, where the second starts, so they need two slots. At 25 only
    // the first has ended (21), so the third has just one slot it can take.
    s.local(VORN_TYPE_OBJECT, 10, 21);
    s.local(VORN_TYPE_OBJECT, 20, 30);
    s.local(VORN_TYPE_OBJECT, 25, 40); // after the first: takes its slot
    s.run();
    EXPECT_NE(s.at(0), s.at(1));
    EXPECT_EQ(s.at(2), s.at(0));
}

TEST(StackSlots, UnitSwitchesForbidSharing)
{
    const struct {
        const char *name;
        uint8_t type0, type1;
        // The lambdas capture nothing, which is what lets them convert to this plain function
        // pointer.
        void (*set)(VornCfg *);
        bool shared;
    } cases[] = {
        {"no reuse", VORN_TYPE_I4, VORN_TYPE_I4, [](VornCfg *c) { c->disable_reuse_stack_slots = 1; }, false},
        {"overflowed ranges", VORN_TYPE_I4, VORN_TYPE_I4, [](VornCfg *c) { c->live_ranges_overflow = 1; }, false},
        {"no reference reuse, objects", VORN_TYPE_OBJECT, VORN_TYPE_OBJECT,
         [](VornCfg *c) { c->disable_reuse_ref_stack_slots = 1; }, false},
        // Native integers share the references' pool: none of its slots is reused then.
        {"no reference reuse, native ints", VORN_TYPE_I, VORN_TYPE_I,
         [](VornCfg *c) { c->disable_reuse_ref_stack_slots = 1; }, false},
        {"no reference reuse, object then native int", VORN_TYPE_OBJECT, VORN_TYPE_I,
         [](VornCfg *c) { c->disable_reuse_ref_stack_slots = 1; }, false},
        {"no reference reuse, references apart: native ints", VORN_TYPE_I, VORN_TYPE_I,
         [](VornCfg *c) {
             c->disable_reuse_ref_stack_slots = 1;
             // This moves native ints out of the pool that the switch above closes to reuse, so
             // the ranges 10 to 20 and 20 to 30 can share again.
             c->disable_ref_noref_stack_slot_share = 1;
         },
         true},
        {"no reference reuse, int32s", VORN_TYPE_I4, VORN_TYPE_I4,
         [](VornCfg *c) { c->disable_reuse_ref_stack_slots = 1; }, true},
        {"references apart: object then native int", VORN_TYPE_OBJECT, VORN_TYPE_I,
         [](VornCfg *c) { c->disable_ref_noref_stack_slot_share = 1; }, false},
    };
    for (const auto &c : cases) {
        Slots s;
        s.local(c.type0, 10, 20);
        s.local(c.type1, 20, 30);
        // The switches must be set before run, which makes the allocation call.
        c.set(s.u.cfg);
        s.run();
        EXPECT_EQ(s.at(0) == s.at(1), c.shared) << c.name;
    }
}

TEST(StackSlots, LocalsAreaCountedInTheStatistics)
{
    Slots s;
    // A non-zero start tells adding from overwriting: 100 plus the 16 bytes of this area must give
    // 116.
    s.u.cfg->stat_locals_stack_size = 100;
    s.local(VORN_TYPE_I8, 10, 20);
    s.local(VORN_TYPE_I4, 10, 20);
    s.run();
    EXPECT_EQ(s.size, 16u);
    EXPECT_EQ(s.u.cfg->stat_locals_stack_size, 116u);
    // Without candidates the area is empty and the alignment still 8 (range variant).
    Slots none;
    none.run();
    EXPECT_EQ(none.size, 0u);
    EXPECT_EQ(none.align, 8u);
}

TEST(StackSlots, WithoutLivenessEveryLocalHasItsOwnSlot)
{
    Slots s;
    // These ranges are disjoint and of one type, so they could share; only the missing liveness
    // bit keeps them apart.
    s.local(VORN_TYPE_I4, 10, 20);
    s.local(VORN_TYPE_I4, 30, 40);
    s.run(true, false);
    EXPECT_NE(s.at(0), s.at(1));
}

TEST(StackSlots, Directions)
{
    Slots back;
    // Both variables have the same range, so they cannot share and the second offset shows the
    // step between slots.
    back.local(VORN_TYPE_I8, 10, 20);
    back.local(VORN_TYPE_I8, 10, 20);
    back.run(true);
    // Going backward, an offset includes the slot's own size: 0 + 8 = 8, then 8 + 8 = 16, so the
    // last offset equals the area's size.
    EXPECT_EQ(back.at(0), 8);
    EXPECT_EQ(back.at(1), 16);
    EXPECT_EQ(back.size, 16u);
    EXPECT_EQ(back.align, 8u);
    Slots fwd;
    fwd.local(VORN_TYPE_I8, 10, 20);
    fwd.local(VORN_TYPE_I8, 10, 20);
    fwd.run(false);
    // Going forward, an offset is where the slot starts, so the same two variables get 0 and 8
    // while the size stays 16.
    EXPECT_EQ(fwd.at(0), 0);
    EXPECT_EQ(fwd.at(1), 8);
    EXPECT_EQ(fwd.size, 16u);
}

TEST(StackSlots, ArgumentsDeadAndPlacedVariablesGetNone)
{
    Slots s;
    VornInst *arg = s.u.var(OP_ARG, VORN_TYPE_I4);
    // Everything created so far, here only the argument, falls below locals_start. The locals must
    // therefore be created after this line.
    s.u.cfg->locals_start = s.u.cfg->num_vars;
    s.local(VORN_TYPE_I4, 10, 20, VORN_INST_IS_DEAD);
    // The variable is created as a local and its opcode changed afterwards, so it lies in the
    // locals' part of the table and only the opcode rules it out.
    s.local(VORN_TYPE_I4, 10, 20)->opcode = OP_REGVAR;
    s.local(VORN_TYPE_I4, 10, 20)->opcode = OP_REGOFFSET;
    s.local(VORN_TYPE_I4, 10, 20);
    s.run();
    EXPECT_EQ(s.offsets[arg->inst_c0], -1);
    EXPECT_EQ(s.at(0), -1);
    EXPECT_EQ(s.at(1), -1);
    EXPECT_EQ(s.at(2), -1);
    // The one remaining candidate gets the first backward slot, so the skipped variables have used
    // up no space.
    EXPECT_EQ(s.at(3), 8);
    EXPECT_EQ(s.size, 8u);
}

TEST(StackSlots, LmfSlotIsTheRecordSize)
{
    Slots s;
    // The type alone would ask for a native int's slot; the LMF flag makes the slot as large as
    // VornLmf.
    s.local(VORN_TYPE_I, 10, 20, VORN_INST_VOLATILE | VORN_INST_LMF);
    s.local(VORN_TYPE_I4, 10, 20);
    s.run(false);
    EXPECT_EQ(s.at(0), 0);
    EXPECT_EQ(s.at(1), (int32_t)sizeof(VornLmf));
    EXPECT_EQ(s.size, sizeof(VornLmf) + 8);
}

struct StructSlots : testing::Test {
    // A fatal failure in SetUp keeps the test body from running, so the bodies can call fixture
    // without checking that the preparation worked.
    void SetUp() override { ASSERT_TRUE(amd64_sig::prepare()); }
};

TEST_F(StructSlots, TwelveByteStructTakesSixteenAlignedEight)
{
    Slots s;
    // Slots::local takes only primitive type codes, so a struct variable is created here directly.
    // Its range and its entry in vars must then be set by hand, or at would not find it.
    VornInst *v = vorn_compile_create_var(s.u.cfg, amd64_sig::fixture("S12"), OP_LOCAL);
    s.u.vmv(v)->range = {10, 20};
    s.vars.push_back(v);
    s.local(VORN_TYPE_I4, 10, 20);
    s.run(false);
    EXPECT_EQ(s.at(0), 0);
    // Twelve rounded up to a multiple of 8 is 16, so the int32 starts there and its eight bytes
    // end the area at 24.
    EXPECT_EQ(s.at(1), 16);
    EXPECT_EQ(s.size, 24u);
    EXPECT_EQ(s.align, 8u);
}

TEST_F(StructSlots, SixteenByteSimdStructAlignedToSixteenWithTheOptimisation)
{
    // A four-byte local first, then a 16-byte struct: aligned to 8, or to 16 when the struct is a
    // vector type and the "simd" optimisation is on.
    VornType *ll = amd64_sig::fixture("LL");
    VornClass *klass = vorn_class_from_vorn_type(ll);
    // The class record outlives each unit, so its flag is saved here and put back after the loop.
    // The checks in the loop are EXPECTs, which do not return; a failing ASSERT would skip the
    // restore.
    uint32_t was_simd = klass->simd_type;
    const struct {
        bool simd_type;
        uint32_t opt;
        int32_t offset;
        uint32_t align;
    } cases[] = {{false, VORN_OPT_SIMD, 8, 8}, {true, 0, 8, 8}, {true, VORN_OPT_SIMD, 16, 16}};
    for (const auto &c : cases) {
        klass->simd_type = c.simd_type;
        Slots s;
        s.u.cfg->opt = c.opt;
        s.local(VORN_TYPE_I4, 10, 20);
        VornInst *v = vorn_compile_create_var(s.u.cfg, ll, OP_LOCAL);
        s.u.vmv(v)->range = {10, 20};
        s.vars.push_back(v);
        s.run(false);
        EXPECT_EQ(s.at(1), c.offset) << c.simd_type << " " << c.opt;
        EXPECT_EQ(s.align, c.align) << c.simd_type << " " << c.opt;
        // The int32 fills bytes 0 to 8. A struct at 8 ends at 24; one aligned to 16 leaves a gap
        // of eight bytes and ends at 32.
        EXPECT_EQ(s.size, (uint32_t)c.offset + 16u);
    }
    klass->simd_type = was_simd;
}

TEST_F(StructSlots, StructsShareOnlyWithTheirOwnClass)
{
    Slots s;
    for (const char *name : {"S12", "S24", "S12"}) {
        VornInst *v = vorn_compile_create_var(s.u.cfg, amd64_sig::fixture(name), OP_LOCAL);
        s.vars.push_back(v);
    }
    // All three ranges are disjoint, so only the class decides. At 30 both earlier slots are free,
    // and the second S12 must go back to the first one's.
    s.u.vmv(s.vars[0])->range = {10, 20};
    s.u.vmv(s.vars[1])->range = {20, 30};
    s.u.vmv(s.vars[2])->range = {30, 40};
    s.run();
    EXPECT_NE(s.at(0), s.at(1));
    EXPECT_EQ(s.at(2), s.at(0));
}

// --- interval variant ------------------------------------------------------------------------

void interval(RaUnit &u, VornInst *v, std::initializer_list<std::pair<int32_t, int32_t>> ranges)
{
    // The zeroed record has no ranges, so an empty list gives a variable that has an interval but
    // is never live. The memory comes from the unit's mempool, and nothing here frees it.
    u.vmv(v)->interval = static_cast<VornLiveInterval *>(vorn_mempool_alloc0(u.cfg->mempool, sizeof(VornLiveInterval)));
    for (auto [from, to] : ranges)
        vorn_linterval_add_range(u.cfg, u.vmv(v)->interval, from, to);
}

TEST(StackSlotsIntervals, DisjointShareHoleDoesNotDonate)
{
    Slots s;
    // Every variable gets an interval record (the variant is chosen by the first one's).
    for (int i = 0; i < 4; i++)
        s.local(VORN_TYPE_OBJECT, 0, 0);
    interval(s.u, s.vars[0], {{0, 10}});
    interval(s.u, s.vars[1], {{20, 30}});           // after 0 ended: its slot
    interval(s.u, s.vars[2], {{22, 24}, {40, 50}}); // overlaps 1
    interval(s.u, s.vars[3], {});                   // never live: dead, no slot
    s.run();
    EXPECT_EQ(s.at(1), s.at(0));
    // At 22 the only slot so far is held by variable 1 until 30, so variable 2 needs a new one.
    EXPECT_NE(s.at(2), s.at(0));
    EXPECT_EQ(s.at(3), -1);
    // The local was created without this flag, so the allocation itself must have set it.
    EXPECT_TRUE(s.vars[3]->flags & VORN_INST_IS_DEAD);
    EXPECT_EQ(s.align, 8u); // the first placed variable's
}

TEST(StackSlotsIntervals, EmptyButVolatileKeepsASlot)
{
    Slots s;
    // The interval is as empty as variable 3's in the test above; the volatile flag is the only
    // reason this one stays alive and gets a slot.
    s.local(VORN_TYPE_I4, 0, 0, VORN_INST_VOLATILE);
    interval(s.u, s.vars[0], {});
    s.run();
    EXPECT_EQ(s.at(0), 8);
    EXPECT_FALSE(s.vars[0]->flags & VORN_INST_IS_DEAD);
}

TEST(StackSlots, LongBlockMethodGetsNoSharing)
{
    // End to end through liveness: two locals live one after the other share a slot, unless the
    // block is too long for the position encoding (131,071 instructions).
    for (uint32_t count : {1000u, VORN_LIVENESS_MAX_COARSE_BLOCK_INS}) {
        RaUnit u(1);
        VornInst *a = u.var(OP_LOCAL, VORN_TYPE_I4);
        VornInst *b = u.var(OP_LOCAL, VORN_TYPE_I4);
        // The first local is last used by the second instruction and the other is first set by the
        // third, so their live ranges do not meet.
        u.emit(0, OP_ICONST, a->dreg);
        u.emit(0, OP_MOVE, a->dreg, a->dreg);
        u.emit(0, OP_ICONST, b->dreg);
        // Counting starts at 4 for the three instructions above and the final move: a count of
        // 1000 adds 996 no-ops, and the block has exactly 1000 instructions.
        for (uint32_t i = 4; i < count; i++)
            u.emit(0, OP_NOP);
        u.emit(0, OP_MOVE, b->dreg, b->dreg);
        u.cfg->disable_initlocals_opt = 1;
        // This must precede the allocation: it computes the ranges, which are not set by hand
        // here, and sets live_ranges_overflow for the long block.
        vorn_analyze_liveness(u.cfg);
        // The limit itself already overflows, hence >= and not >.
        bool overflow = count >= VORN_LIVENESS_MAX_COARSE_BLOCK_INS;
        ASSERT_EQ((bool)u.cfg->live_ranges_overflow, overflow);
        uint32_t size = 0, align = 0;
        int32_t *offsets = vorn_allocate_stack_slots(u.cfg, true, &size, &align);
        EXPECT_EQ(offsets[a->inst_c0] == offsets[b->inst_c0], !overflow) << count;
    }
}

} // namespace
