// Liveness on hand-built units: positions and ranges, the fixpoint, dead arguments, the
// init-locals clean-up, precise intervals and their limits, the interval operations, loop
// weights, and handler volatility.
#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "eglib/glib.h"
#include "jit/ir/jit-print.h"
#include "jit/regalloc/jit-liveness.h"
#include "metadata/class/class-services.h"
#include "metadata/il/method-header.h"
#include "metadata/types/method-desc.h"
#include "regalloc-unit.h"
#include "utils/data/vorn-bitset.h"

namespace {

// A coarse position holds the block's place in the high bits and an offset within the block in the
// low ones. Block 1 starts at 0x40000, so its offset 3 is the 0x40003 that the trace test expects.
// The cast comes before the shift to keep the arithmetic unsigned.
constexpr uint32_t base(int dfn) { return uint32_t(dfn) << VORN_BB_ID_SHIFT; }

TEST(Liveness, LiveOutReachesBlockEnd)
{
    RaUnit u(2);
    VornInst *a = u.var(OP_LOCAL, VORN_TYPE_I4);
    VornInst *b = u.var(OP_LOCAL, VORN_TYPE_I4);
    u.emit(0, OP_ICONST, a->dreg)->inst_c0 = 1;   // offset 2, write 3
    u.emit(0, OP_ICONST, b->dreg)->inst_c0 = 2;   // offset 4, write 5
    u.emit(0, OP_MOVE, b->dreg, b->dreg);         // offset 6
    u.emit(1, OP_MOVE, a->dreg, a->dreg);         // offset 2 in block 1
    u.link(0, 1);
    vorn_analyze_liveness(u.cfg);
    // Offsets start at 2 and advance by two per instruction: reads take the even slot and the
    // write takes the odd slot after it. The constant at offset 2 therefore defines a at 3, and
    // the move in block 1 reads a at 2 and writes it at 3, which ends the range.
    EXPECT_EQ(u.vmv(a)->range.first_use, base(0) + 3);
    EXPECT_EQ(u.vmv(a)->range.last_use, base(1) + 3);
    EXPECT_TRUE(vorn_bitset_test(u.blocks[0]->live_out_set, (uint32_t)a->inst_c0));
    // The move in block 1 reads a before writing it, so its own write does not hide the incoming
    // value and a is live on entry.
    EXPECT_TRUE(vorn_bitset_test(u.blocks[1]->live_in_set, (uint32_t)a->inst_c0));
    // b stays inside block 0.
    EXPECT_EQ(u.vmv(b)->range.first_use, base(0) + 5);
    EXPECT_EQ(u.vmv(b)->range.last_use, base(0) + 7);
    EXPECT_FALSE(vorn_bitset_test(u.blocks[0]->live_out_set, (uint32_t)b->inst_c0));
    EXPECT_TRUE(u.cfg->comp_done & VORN_COMP_LIVENESS);
}

TEST(Liveness, LiveThroughBlockSpansIt)
{
    // 0 -> 1 -> 2, a written in 0 and read in 2: live out of 0 and 1 reaches base + 0x3ffff.
    RaUnit u(3);
    VornInst *a = u.var(OP_LOCAL, VORN_TYPE_I4);
    u.emit(0, OP_ICONST, a->dreg);
    // Block 1 neither reads nor writes a, so its live-in bit can come only from its live-out set,
    // which in turn comes from block 2.
    u.emit(1, OP_NOP);
    u.emit(2, OP_MOVE, a->dreg, a->dreg);
    u.link(0, 1);
    u.link(1, 2);
    vorn_analyze_liveness(u.cfg);
    EXPECT_TRUE(vorn_bitset_test(u.blocks[1]->live_out_set, 0));
    EXPECT_TRUE(vorn_bitset_test(u.blocks[1]->live_in_set, 0));
    // The range keeps the greatest position seen. The ends of blocks 0 and 1 are both below the
    // write at offset 3 of block 2, so that write is the last use.
    EXPECT_EQ(u.vmv(a)->range.last_use, base(2) + 3);
    // A loop back edge 2 -> 1 keeps a live at the end of block 2.
    RaUnit l(3);
    VornInst *c = l.var(OP_LOCAL, VORN_TYPE_I4);
    l.emit(0, OP_ICONST, c->dreg);
    l.emit(1, OP_MOVE, c->dreg, c->dreg);
    l.emit(2, OP_NOP);
    l.link(0, 1);
    l.link(1, 2);
    // Without this edge block 2 would have no successor and c would not be live out of it. With
    // it, the read at the top of block 1 carries c across the no-op block.
    l.link(2, 1);
    vorn_analyze_liveness(l.cfg);
    EXPECT_TRUE(vorn_bitset_test(l.blocks[2]->live_out_set, 0));
    EXPECT_EQ(l.vmv(c)->range.last_use, base(2) + VORN_BB_LIVE_OUT_OFFSET);
}

TEST(Liveness, StoreBaseIsRead)
{
    RaUnit u(1);
    VornInst *p = u.var(OP_LOCAL, VORN_TYPE_I);
    VornInst *v = u.var(OP_LOCAL, VORN_TYPE_I4);
    // The store passes its base address in the dreg slot, where other instructions name their
    // result. If liveness took it for a definition, p would land in the kill set and its value
    // could be lost before the store.
    u.emit(0, OP_STOREI4_MEMBASE_REG, p->dreg, v->dreg);
    vorn_analyze_liveness(u.cfg);
    for (VornInst *var : {p, v}) {
        EXPECT_TRUE(vorn_bitset_test(u.blocks[0]->gen_set, (uint32_t)var->inst_c0));
        EXPECT_FALSE(vorn_bitset_test(u.blocks[0]->kill_set, (uint32_t)var->inst_c0));
        // Both variables end at offset 2, the read slot. A last use of 3 would mean that one of
        // them had been counted as written.
        EXPECT_EQ(u.vmv(var)->range.last_use, base(0) + 2);
    }
}

TEST(Liveness, ReadAndWriteInOneInstructionIsGen)
{
    RaUnit u(1);
    VornInst *a = u.var(OP_LOCAL, VORN_TYPE_I4);
    u.emit(0, OP_INT_ADD, a->dreg, a->dreg, a->dreg);
    vorn_analyze_liveness(u.cfg);
    EXPECT_TRUE(vorn_bitset_test(u.blocks[0]->gen_set, 0));
    // Kill records the write even though the same instruction reads the variable first. Gen alone
    // makes it live in, so a variable may be in both sets.
    EXPECT_TRUE(vorn_bitset_test(u.blocks[0]->kill_set, 0));
    // Read before written in the entry block: live in, from offset 0.
    EXPECT_EQ(u.vmv(a)->range.first_use, base(0));
    EXPECT_EQ(u.vmv(a)->range.last_use, base(0) + 3);
}

TEST(Liveness, NotReachedTakesNothingFromSuccessors)
{
    for (bool not_reached : {false, true}) {
        RaUnit u(2);
        VornInst *a = u.var(OP_LOCAL, VORN_TYPE_I4);
        u.emit(0, OP_ICONST, a->dreg);
        if (not_reached)
            u.emit(0, OP_NOT_REACHED);
        u.emit(1, OP_MOVE, a->dreg, a->dreg);
        u.link(0, 1);
        vorn_analyze_liveness(u.cfg);
        // The edge and the read in block 1 are the same in both rounds, so a is live into block 1
        // either way. Just the marker in block 0 stops that from flowing back into its live-out
        // set.
        EXPECT_EQ(vorn_bitset_test(u.blocks[0]->live_out_set, 0), !not_reached);
    }
}

TEST(Liveness, EmptyUnitStillMarked)
{
    RaUnit u(1);
    // With no variables the analysis allocates no block sets but still sets its done flag, so code
    // that checks the flag must not take it as proof that the sets exist.
    vorn_analyze_liveness(u.cfg);
    EXPECT_TRUE(u.cfg->comp_done & VORN_COMP_LIVENESS);
    EXPECT_EQ(u.blocks[0]->gen_set, nullptr);
}

TEST(LivenessDeathTest, SecondRunWithoutClearing)
{
    RaUnit u(1);
    u.var(OP_LOCAL, VORN_TYPE_I4);
    vorn_analyze_liveness(u.cfg);
    // The done flag must be cleared before a unit is analysed again, which is why the other tests
    // build a fresh unit for each run. The expected text is the flag's name in the failed check.
    EXPECT_DEATH(vorn_analyze_liveness(u.cfg), "VORN_COMP_LIVENESS");
}

// One reason for keeping or dropping an argument per row: flags are added to the argument's own,
// the three middle switches change the unit, and dead is the expected mark. The first row sets
// none of them and is the one that ends up dead.
struct DeadArgCase {
    const char *name;
    uint8_t flags;
    bool deadce_off;
    bool read;
    bool gshared_this;
    bool dead;
};

TEST(Liveness, DeadArguments)
{
    const DeadArgCase cases[] = {
        {"unread", 0, false, false, false, true},
        {"read", 0, false, true, false, false},
        {"elimination off", 0, true, false, false, false},
        {"volatile", VORN_INST_VOLATILE, false, false, false, false},
        {"indirect", VORN_INST_INDIRECT, false, false, false, false},
        {"shared this", 0, false, false, true, false},
    };
    for (const DeadArgCase &c : cases) {
        RaUnit u(1);
        VornInst *arg = u.var(OP_ARG, VORN_TYPE_OBJECT);
        VornInst *other = u.var(OP_ARG, VORN_TYPE_I4);
        VornInst *loc = u.var(OP_LOCAL, VORN_TYPE_I4);
        arg->flags |= c.flags;
        u.cfg->disable_deadce_vars = c.deadce_off;
        if (c.gshared_this) {
            // In shared generic code the this argument is kept although no instruction in the
            // block reads it.
            u.cfg->gshared = 1;
            u.cfg->this_var = arg;
        }
        // The no-op takes offset 2 and moves the next instruction to offset 4, which is where the
        // last use of other is expected below.
        u.emit(0, OP_NOP);
        u.emit(0, OP_MOVE, loc->dreg, other->dreg);
        if (c.read)
            u.emit(0, OP_MOVE, loc->dreg, arg->dreg);
        vorn_analyze_liveness(u.cfg);
        EXPECT_EQ((arg->flags & VORN_INST_IS_DEAD) != 0, c.dead) << c.name;
        EXPECT_FALSE(other->flags & VORN_INST_IS_DEAD) << c.name;
        // The local is written and not read, yet it is not marked: the dead flag is checked here
        // as something for arguments.
        EXPECT_FALSE(loc->flags & VORN_INST_IS_DEAD) << c.name;
        // Arguments hold their value from method entry, so their range starts at 0 even when
        // nothing reads them and they are marked dead.
        EXPECT_EQ(u.vmv(arg)->range.first_use, 0u) << c.name;
        EXPECT_EQ(u.vmv(other)->range.first_use, 0u) << c.name;
        EXPECT_EQ(u.vmv(other)->range.last_use, base(0) + 4) << c.name;
    }
}

// Each row describes one initialisation of a local and what could stop its removal: a later read
// in the block, a read in the next block, a flag, or keep_refs, which is tried with an object
// type. Removal is expected when the value is unread and nothing protects it.
struct InitCase {
    const char *name;
    int opcode;
    uint8_t type;
    bool read_in_block;
    bool live_out;
    uint8_t flags;
    bool keep_refs;
    bool removed;
};

TEST(Liveness, InitLocalsCleanUp)
{
    const InitCase cases[] = {
        {"iconst", OP_ICONST, VORN_TYPE_I4, false, false, 0, false, true},
        {"r4const", OP_R4CONST, VORN_TYPE_R4, false, false, 0, false, true},
        {"i8const", OP_I8CONST, VORN_TYPE_I8, false, false, 0, false, true},
        {"read later in the block", OP_ICONST, VORN_TYPE_I4, true, false, 0, false, false},
        {"live out", OP_ICONST, VORN_TYPE_I4, false, true, 0, false, false},
        {"volatile", OP_ICONST, VORN_TYPE_I4, false, false, VORN_INST_VOLATILE, false, false},
        {"indirect", OP_ICONST, VORN_TYPE_I4, false, false, VORN_INST_INDIRECT, false, false},
        {"object kept", OP_ICONST, VORN_TYPE_OBJECT, false, false, 0, true, false},
        {"object", OP_ICONST, VORN_TYPE_OBJECT, false, false, 0, false, true},
        {"move", OP_MOVE, VORN_TYPE_I4, false, false, 0, false, false},
    };
    for (const InitCase &c : cases) {
        // The initialisation goes into block 1, behind an empty entry block. LoopWeightsSaturate
        // depends on an unread constant in a lone entry block still being counted.
        RaUnit u(3);
        VornInst *loc = u.var(OP_LOCAL, c.type);
        VornInst *other = u.var(OP_LOCAL, VORN_TYPE_I4);
        loc->flags |= c.flags;
        u.cfg->disable_initlocals_opt_refs = c.keep_refs;
        // A move needs a source register, the constants take none. The move row is just as unread
        // as the constants but stays, because it is not a constant load.
        VornInst *init = u.emit(1, c.opcode, loc->dreg, c.opcode == OP_MOVE ? other->dreg : -1);
        u.emit(1, OP_ICONST, other->dreg);
        if (c.read_in_block)
            u.emit(1, OP_MOVE, other->dreg, loc->dreg);
        if (c.live_out) {
            // Block 2 reads the local before any write to it, which makes it live out of block 1.
            u.emit(2, OP_MOVE, other->dreg, loc->dreg);
        } else {
            // Overwriting the local first in block 2 ends the old value there, so it is not live
            // out of block 1. It also supplies the second write behind the spill cost below: 2
            // counted, 1 taken back, 1 left.
            u.emit(2, OP_ICONST, loc->dreg);
            u.emit(2, OP_MOVE, other->dreg, other->dreg);
        }
        u.link(0, 1);
        u.link(1, 2);
        vorn_analyze_liveness(u.cfg);
        // A removed initialisation stays in the block as a no-op with its destination cleared, so
        // later code sees no write to the register.
        EXPECT_EQ(init->opcode == OP_NOP, c.removed) << c.name;
        if (c.removed) {
            EXPECT_EQ(init->dreg, -1) << c.name;
            EXPECT_EQ(u.vmv(loc)->spill_cost, 1) << c.name; // two writes counted, one removed
        }
    }
    // Switched off: nothing is removed.
    RaUnit u(2);
    VornInst *loc = u.var(OP_LOCAL, VORN_TYPE_I4);
    u.cfg->disable_initlocals_opt = 1;
    // This constant is unread and sits in block 1, like the rows that are removed above, so the
    // switch is what saves it.
    VornInst *init = u.emit(1, OP_ICONST, loc->dreg);
    u.link(0, 1);
    vorn_analyze_liveness(u.cfg);
    EXPECT_EQ(init->opcode, OP_ICONST);
}

TEST(Liveness, LoopWeightsSaturate)
{
    // The weight of one access is 4 to the power of the loop depth: depth 2 gives 16 and depth 15
    // gives 2^30, which still fits in 32 signed bits. Depth 16 would be 2^32, so it is capped at
    // INT32_MAX, as are deeper loops.
    const struct {
        uint8_t depth;
        int32_t per_access;
    } cases[] = {{0, 1}, {1, 4}, {2, 16}, {15, 1 << 30}, {16, INT32_MAX}, {255, INT32_MAX}};
    for (const auto &c : cases) {
        RaUnit u(1);
        VornInst *a = u.var(OP_LOCAL, VORN_TYPE_I4);
        u.blocks[0]->loop_depth = c.depth;
        u.emit(0, OP_ICONST, a->dreg);
        vorn_analyze_liveness(u.cfg);
        EXPECT_EQ(u.vmv(a)->spill_cost, c.per_access) << int(c.depth);
        RaUnit v(1);
        VornInst *b = v.var(OP_LOCAL, VORN_TYPE_I4);
        v.blocks[0]->loop_depth = c.depth;
        v.emit(0, OP_ICONST, b->dreg);
        v.emit(0, OP_INT_ADD, b->dreg, b->dreg, b->dreg);
        vorn_analyze_liveness(v.cfg);
        // The sum is taken in 64 bits because it can pass the 32-bit limit where a single weight
        // does not: at depth 15 it is 4 * 2^30 = 2^32. This checks that adding up the costs is
        // capped too, not just the weight.
        int64_t sum = 4 * int64_t(c.per_access); // one write, two reads and a write
        EXPECT_EQ(v.vmv(b)->spill_cost, (int32_t)std::min<int64_t>(sum, INT32_MAX)) << int(c.depth);
    }
}

TEST(Liveness, LongBlockFlagsOverflow)
{
    // One instruction below the limit and exactly at it: reaching the limit already counts as
    // overflow. Offsets share a word with the block's place, so a block that is too long would run
    // into the positions of the next one.
    for (uint32_t n : {VORN_LIVENESS_MAX_COARSE_BLOCK_INS - 1, VORN_LIVENESS_MAX_COARSE_BLOCK_INS}) {
        RaUnit u(1);
        VornInst *a = u.var(OP_LOCAL, VORN_TYPE_I4);
        u.emit(0, OP_ICONST, a->dreg);
        // Starts at 1 because the constant above is the first of the n instructions.
        for (uint32_t i = 1; i < n; i++)
            u.emit(0, OP_NOP);
        // Ahead-of-time units get precise intervals, so a null interval below shows that the
        // overflow holds back the precise pass as well.
        u.cfg->compile_aot = 1;
        vorn_analyze_liveness(u.cfg);
        bool overflow = n >= VORN_LIVENESS_MAX_COARSE_BLOCK_INS;
        EXPECT_EQ((bool)u.cfg->live_ranges_overflow, overflow) << n;
        EXPECT_EQ(u.vmv(a)->interval == nullptr, overflow) << n;
    }
}

// --- precise intervals -------------------------------------------------------------------------

std::vector<std::pair<int32_t, int32_t>> ranges(const VornLiveInterval *iv)
{
    // A null interval and an interval without ranges both give an empty list. Tests for intervals
    // that were not built compare the pointer instead.
    std::vector<std::pair<int32_t, int32_t>> out;
    for (VornLiveRange *r = iv ? iv->first : nullptr; r; r = r->next)
        out.push_back({r->from, r->to});
    return out;
}

using Ranges = std::vector<std::pair<int32_t, int32_t>>;

TEST(LivenessPrecise, IntervalsOfTwoBlocks)
{
    RaUnit u(2);
    u.cfg->compile_aot = 1;
    VornInst *arg = u.var(OP_ARG, VORN_TYPE_I4);
    VornInst *a = u.var(OP_LOCAL, VORN_TYPE_I4);
    VornInst *t = u.var(OP_LOCAL, VORN_TYPE_I4);
    u.emit(0, OP_MOVE, a->dreg, arg->dreg);  // pos 3
    u.emit(0, OP_ICONST, t->dreg);           // pos 4: dead constant, removed
    u.emit(0, OP_MOVE, t->dreg, a->dreg);    // pos 5: dead move, one-position range
    u.emit(1, OP_MOVE, a->dreg, a->dreg);    // block 1 pos 3
    u.link(0, 1);
    vorn_analyze_liveness(u.cfg);
    // Precise positions advance by one per instruction from 3 and are signed, hence the cast.
    // Block 0 gives a the range [3, b1 + 1), the read in block 1 gives [b1 + 1, b1 + 3), and the
    // unread write gives the last position.
    int32_t b1 = (int32_t)base(1);
    // a: defined at 3, live out to the next block's entry, read at b1 + 3 and redefined there
    // (a definition nobody reads: [b1 + 3, b1 + 4)); the ranges touch and merge.
    EXPECT_EQ(ranges(u.vmv(a)->interval), (Ranges{{3, b1 + 4}}));
    // The argument is live from 0 up to its read at 3. The end is exclusive, so the range stops
    // where a's begins and both could use one register.
    EXPECT_EQ(ranges(u.vmv(arg)->interval), (Ranges{{0, 3}}));
    // The dead move still writes its register when it runs, so position 5 must stay reserved even
    // though nobody reads the result.
    EXPECT_EQ(ranges(u.vmv(t)->interval), (Ranges{{5, 6}}));
    // The dead constant becomes a no-op in place. It keeps position 4, which is why the move after
    // it is still at 5.
    EXPECT_EQ(u.blocks[0]->code->next->opcode, OP_NOP);
}

TEST(LivenessPrecise, R4ConstNeverRemovedAndSeqPointsStretch)
{
    RaUnit u(1);
    u.cfg->compile_aot = 1;
    VornInst *f = u.var(OP_LOCAL, VORN_TYPE_R4);
    VornInst *k = u.var(OP_LOCAL, VORN_TYPE_I4);
    VornInst *def = u.emit(0, OP_R4CONST, f->dreg); // pos 3
    u.emit(0, OP_IL_SEQ_POINT);
    u.emit(0, OP_IL_SEQ_POINT);
    k->flags |= VORN_INST_VOLATILE;
    VornInst *kdef = u.emit(0, OP_ICONST, k->dreg); // pos 6, volatile: kept
    // The clean-up does remove unread R4 constants, as its own test shows, so it is switched off
    // to leave the decision to the interval pass.
    u.cfg->disable_initlocals_opt = 1;
    vorn_analyze_liveness(u.cfg);
    EXPECT_EQ(def->opcode, OP_R4CONST);
    EXPECT_EQ(kdef->opcode, OP_ICONST);
    // An unread definition at 3 would normally cover [3, 4). The two sequence points after it, at
    // 4 and 5, stretch it to 6, while k has none behind it and keeps a single position.
    EXPECT_EQ(ranges(u.vmv(f)->interval), (Ranges{{3, 6}}));
    EXPECT_EQ(ranges(u.vmv(k)->interval), (Ranges{{6, 7}}));
}

TEST(LivenessPrecise, TooManyBlocksLeaveIntervalsUnset)
{
    // Interval positions are signed 32-bit and a block's exit lies just past the start of the next
    // block. With 8192 blocks the last exit would be past 8192 * 0x40000 = 2^31 and no longer fit;
    // with 8191 it does.
    for (int n : {8191, 8192}) {
        RaUnit u(n);
        u.cfg->compile_aot = 1;
        VornInst *a = u.var(OP_LOCAL, VORN_TYPE_I4);
        u.emit(0, OP_ICONST, a->dreg);
        vorn_analyze_liveness(u.cfg);
        EXPECT_EQ(u.vmv(a)->interval == nullptr, n > 8191) << n;
    }
}

TEST(LivenessPrecise, JitUnitsHaveNoIntervals)
{
    // The unit differs from the ones above in leaving compile_aot unset. The analysis still runs,
    // but without the precise pass.
    RaUnit u(1);
    VornInst *a = u.var(OP_LOCAL, VORN_TYPE_I4);
    u.emit(0, OP_ICONST, a->dreg);
    vorn_analyze_liveness(u.cfg);
    EXPECT_EQ(u.vmv(a)->interval, nullptr);
}

TEST(LivenessPreciseDeathTest, DisabledByEnvironment)
{
    // The setting is read once per process: the child sets it before the first use. The child
    // ends through exit with the engine's threads running: it starts afresh rather than as a fork
    // that lost those threads (and the per-thread records they hold).
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // The child reports through its exit code: 7 if the interval stayed null, 8 if it was built,
    // so a crash cannot pass for either. compile_aot is set there so that the environment is the
    // one thing holding the pass back.
    EXPECT_EXIT(
        {
            setenv("DISABLED", "1", 1);
            RaUnit u(1);
            u.cfg->compile_aot = 1;
            VornInst *a = u.var(OP_LOCAL, VORN_TYPE_I4);
            u.emit(0, OP_ICONST, a->dreg);
            vorn_analyze_liveness(u.cfg);
            std::exit(u.vmv(a)->interval == nullptr ? 7 : 8);
        },
        testing::ExitedWithCode(7), "");
}

// The ranges in before are added one by one through the function under test, so they must be given
// in a form that does not merge on the way in.
struct AddCase {
    const char *name;
    Ranges before;
    std::pair<int32_t, int32_t> add;
    Ranges after;
};

TEST(LiveInterval, AddRange)
{
    const AddCase cases[] = {
        {"into empty", {}, {4, 8}, {{4, 8}}},
        {"extends first downwards", {{8, 12}}, {4, 8}, {{4, 12}}},
        {"extends previous upwards", {{2, 4}}, {4, 6}, {{2, 6}}},
        {"before, apart", {{8, 12}}, {2, 4}, {{2, 4}, {8, 12}}},
        {"after, apart", {{2, 4}}, {8, 12}, {{2, 4}, {8, 12}}},
        {"between", {{2, 4}, {20, 24}}, {10, 12}, {{2, 4}, {10, 12}, {20, 24}}},
        {"touching next inside", {{2, 4}, {20, 24}}, {10, 20}, {{2, 4}, {10, 24}}},
        {"touching both: merges with previous only", {{2, 4}, {8, 10}}, {4, 8}, {{2, 8}, {8, 10}}},
    };
    for (const AddCase &c : cases) {
        RaUnit u(1);
        VornLiveInterval iv{};
        for (auto [from, to] : c.before)
            vorn_linterval_add_range(u.cfg, &iv, from, to);
        // In the last row [4, 8) touches both neighbours. The previous range grows to [2, 8) and
        // is not joined to [8, 10), so code that walks an interval must accept neighbours that
        // touch.
        vorn_linterval_add_range(u.cfg, &iv, c.add.first, c.add.second);
        EXPECT_EQ(ranges(&iv), c.after) << c.name;
        ASSERT_NE(iv.last, nullptr);
        // The last pointer has to stay right wherever the new range lands: in front, in the
        // middle, at the end or merged into a neighbour.
        EXPECT_EQ(iv.last->next, nullptr) << c.name;
        EXPECT_EQ(iv.last->to, c.after.back().second) << c.name;
    }
}

TEST(LiveIntervalDeathTest, InvertedRange)
{
    RaUnit u(1);
    VornLiveInterval iv{};
    // The check lets equal bounds through and stops the process only when the end lies below the
    // start.
    EXPECT_DEATH(vorn_linterval_add_range(u.cfg, &iv, 8, 4), "to >= from");
}

TEST(LiveInterval, CoversAndIntersect)
{
    RaUnit u(1);
    VornLiveInterval a{}, b{}, c{}, empty{};
    vorn_linterval_add_range(u.cfg, &a, 2, 4);
    vorn_linterval_add_range(u.cfg, &a, 10, 20);
    vorn_linterval_add_range(u.cfg, &b, 4, 10);
    vorn_linterval_add_range(u.cfg, &b, 15, 30);
    vorn_linterval_add_range(u.cfg, &c, 20, 25);
    // The cover test counts a range's end as covered: 4 and 20 are inside, 5 and 21 are not. The
    // intersection below treats the same end as exclusive, so the two must not be swapped for one
    // another.
    const struct {
        int32_t pos;
        bool covered;
    } cover_cases[] = {{1, false}, {2, true}, {4, true}, {5, false}, {10, true}, {20, true}, {21, false}};
    for (const auto &k : cover_cases)
        EXPECT_EQ(vorn_linterval_covers(&a, k.pos), k.covered) << k.pos;
    EXPECT_FALSE(vorn_linterval_covers(&empty, 0));
    // Walking the pairs, [2, 4) and [10, 20) only touch [4, 10), so the first shared position is
    // 15, where [15, 30) starts inside [10, 20). The result does not depend on the argument order,
    // and -1 means there is none.
    EXPECT_EQ(vorn_linterval_get_intersect_pos(&a, &b), 15);
    EXPECT_EQ(vorn_linterval_get_intersect_pos(&b, &a), 15);
    EXPECT_EQ(vorn_linterval_get_intersect_pos(&a, &c), -1); // [10, 20) and [20, 25) only touch
    EXPECT_EQ(vorn_linterval_get_intersect_pos(&b, &c), 20);
    EXPECT_EQ(vorn_linterval_get_intersect_pos(&a, &empty), -1);
}

TEST(Liveness, BitsetPrint)
{
    // Bit 129 is the last of the 130, and 64 and 129 lie beyond the first 64 bits, so the printing
    // has to cross into later parts of the set.
    VornBitSet *set = vorn_bitset_new(130, 0);
    for (uint32_t i : {1u, 64u, 129u})
        vorn_bitset_set(set, i);
    // The handler is a plain function pointer, so the lambda cannot capture and needs a string
    // with static storage. That string outlives the test, hence the clearing before use.
    static std::string printed;
    printed.clear();
    GPrintFunc old = vorneg_set_print_handler([](const char *text) { printed += text; });
    vorn_bitset_print(set);
    vorn_bitset_clear_all(set);
    vorn_bitset_print(set);
    // The old handler goes back before the check, so later output is not appended to the string.
    vorneg_set_print_handler(old);
    EXPECT_EQ(printed, "{1, 64, 129}\n{}\n");
    vorn_bitset_free(set);
}

// --- handlers --------------------------------------------------------------------------------

struct HandlerUnit {
    // Four blocks with one local apiece, so the volatile flag on a local tells whether its block
    // was pessimized.
    RaUnit u{4};
    VornMethodHeader *header;
    std::vector<VornInst *> vars;

    explicit HandlerUnit(std::vector<VornExceptionClause> clauses)
    {
        // The header and its clause array are allocated here and owned by this struct; the unit
        // just borrows the pointer.
        header = static_cast<VornMethodHeader *>(calloc(1, sizeof(VornMethodHeader)));
        header->num_clauses = (uint16_t)clauses.size();
        header->clauses = static_cast<VornExceptionClause *>(calloc(clauses.size(), sizeof(VornExceptionClause)));
        for (size_t i = 0; i < clauses.size(); i++)
            header->clauses[i] = clauses[i];
        u.cfg->method_header = header;
        for (int b = 0; b < 4; b++) {
            vars.push_back(u.var(OP_LOCAL, VORN_TYPE_I4));
            u.emit(b, OP_MOVE, vars.back()->dreg, vars.back()->dreg);
        }
    }
    ~HandlerUnit()
    {
        // The unit is a member and is destroyed after this body runs, so it must not be left
        // holding a pointer to freed memory.
        u.cfg->method_header = nullptr;
        free(header->clauses);
        free(header);
    }
    bool is_volatile(int b) const { return vars[(size_t)b]->flags & VORN_INST_VOLATILE; }
};

TEST(LivenessHandlers, HandlerAndWhatItReachesAreVolatile)
{
    // Block 0 outside, 1 the try of a catch clause, 2 the handler, 3 after both (reached from 2).
    HandlerUnit h({{0, 0, 10, 10, 5, {}}});
    // The region has the kind in the low bits and the clause above the low eight, where clause 0
    // is written as 1.
    h.u.blocks[1]->region = (1 << 8) | VORN_EH_REGION_TRY;
    h.u.blocks[2]->region = (1 << 8) | VORN_EH_REGION_CATCH;
    h.u.link(0, 1);
    // Block 3 follows both the try and the handler. Being reached from the handler is enough to
    // make its variable volatile, while block 1, which only leads there, stays as it was.
    h.u.link(1, 3);
    h.u.link(2, 3);
    vorn_liveness_handle_exception_clauses(h.u.cfg);
    EXPECT_FALSE(h.is_volatile(0));
    EXPECT_FALSE(h.is_volatile(1));
    EXPECT_TRUE(h.is_volatile(2));
    EXPECT_TRUE(h.is_volatile(3));
}

TEST(LivenessHandlers, TryInsideFinallyHandlerIsPessimized)
{
    // Clause 0: a catch whose try (offset 12) lies in clause 1's finally handler [10, 20).
    HandlerUnit h({{0, 12, 2, 14, 2, {}}, {2, 0, 10, 10, 10, {}}});
    // Block 1 is marked just as the try of clause 0. What pessimizes it is the clause table: the
    // try covers [12, 14), inside the finally handler's [10, 20).
    h.u.blocks[1]->region = (1 << 8) | VORN_EH_REGION_TRY;
    vorn_liveness_handle_exception_clauses(h.u.cfg);
    EXPECT_TRUE(h.is_volatile(1));
    // The same try outside the handler stays exempt.
    HandlerUnit k({{0, 30, 2, 32, 2, {}}, {2, 0, 10, 10, 10, {}}});
    k.u.blocks[1]->region = (1 << 8) | VORN_EH_REGION_TRY;
    vorn_liveness_handle_exception_clauses(k.u.cfg);
    EXPECT_FALSE(k.is_volatile(1));
}

TEST(LivenessHandlers, LongHandlerChainIsWalkedIteratively)
{
    // A handler followed by 200,000 chained blocks: a recursive walk would exhaust the stack.
    constexpr int n = 200000;
    RaUnit u(n);
    VornInst *v = u.var(OP_LOCAL, VORN_TYPE_I4);
    // The header and clause live on the stack and are declared after the unit, so they are gone
    // before it is destroyed. That is why the pointer is cleared at the end.
    VornMethodHeader header{};
    VornExceptionClause clause{0, 0, 1, 1, 1, {}};
    header.num_clauses = 1;
    header.clauses = &clause;
    u.cfg->method_header = &header;
    u.blocks[0]->region = (1 << 8) | VORN_EH_REGION_CATCH;
    for (int b = 0; b + 1 < n; b++)
        u.link(b, b + 1);
    // The variable appears in the last block alone, so its flag shows that the walk got through
    // the whole chain.
    u.emit(n - 1, OP_MOVE, v->dreg, v->dreg);
    vorn_liveness_handle_exception_clauses(u.cfg);
    EXPECT_TRUE(v->flags & VORN_INST_VOLATILE);
    u.cfg->method_header = nullptr;
}

} // namespace

namespace {

// Kept at namespace scope because the print handlers below are lambdas without captures.
std::string liveness_trace;

TEST(LivenessTrace, VerbosityTwoPrintsSetsAndRanges)
{
    RaUnit u(2);
    VornInst *a = u.var(OP_LOCAL, VORN_TYPE_I4);
    u.emit(0, OP_ICONST, a->dreg);
    u.emit(1, OP_MOVE, a->dreg, a->dreg);
    u.link(0, 1);
    u.cfg->verbose = 2;
    liveness_trace.clear();
    GPrintFunc old = vorneg_set_print_handler([](const char *text) { liveness_trace += text; });
    vorn_analyze_liveness(u.cfg);
    vorneg_set_print_handler(old);
    EXPECT_NE(liveness_trace.find("LIVE OUT BB0: {0}\n"), std::string::npos) << liveness_trace;
    // The range is printed in hex as whole positions: written at offset 3 of block 0, last touched
    // at offset 3 of block 1, which starts at 0x40000.
    EXPECT_NE(liveness_trace.find("V0: [0x3 - 0x40003]\n"), std::string::npos) << liveness_trace;
}

std::string traced_liveness(RaUnit &u, int verbose)
{
    u.cfg->verbose = verbose;
    liveness_trace.clear();
    GPrintFunc old = vorneg_set_print_handler([](const char *text) { liveness_trace += text; });
    vorn_analyze_liveness(u.cfg);
    // Restoring the handler here means a failed expectation in the caller is not captured. The
    // analysis runs once per call, so a unit can be passed in just once.
    vorneg_set_print_handler(old);
    return liveness_trace;
}

TEST(LivenessTrace, VerbosityTwoNamesEachStepOfBothPasses)
{
    // Block 0 defines a and a dead temporary; block 1 is a loop reading and redefining a.
    RaUnit u(2);
    u.method.klass = vorn_defaults.object_class;
    u.cfg->compile_aot = 1;
    u.cfg->disable_initlocals_opt = 1;
    VornInst *a = u.var(OP_LOCAL, VORN_TYPE_I4);
    VornInst *t = u.var(OP_LOCAL, VORN_TYPE_I4);
    u.emit(0, OP_ICONST, a->dreg);        // pos 3: a's definition
    u.emit(0, OP_ICONST, t->dreg);        // pos 4: never read, removed
    u.emit(0, OP_MOVE, t->dreg, a->dreg); // pos 5: never read, kept as a one-position range
    u.emit(1, OP_MOVE, a->dreg, a->dreg);
    u.link(0, 1);
    // The self-loop makes a live at the end of block 1 as well, and puts BB1 among its own
    // predecessors and successors in the printed lines.
    u.link(1, 1);
    char *name = vorn_method_get_full_name(&u.method);
    std::string method = name;
    vorneg_g_free(name);
    std::string ra = "R" + std::to_string(a->dreg), rt = "R" + std::to_string(t->dreg);
    // A block's exit is one past the start of the next block, so block 0 ends at 0x40001, the same
    // position where the range of a variable live on entry to block 1 begins.
    int32_t exit0 = (int32_t)base(1) + 1, b1 = (int32_t)base(1);
    auto hex = [](int32_t v) {
        char buf[16];
        snprintf(buf, sizeof buf, "%x", v);
        return std::string(buf);
    };
    std::string trace = traced_liveness(u, 2);
    // Each line is searched for on its own, so neither the order nor any other output is checked.
    // The register names and the method name are built from the unit, as their values depend on
    // its setup.
    const std::string lines[] = {
        "BLOCK BB0 (BB1, ):\n",
        "\tGEN: " + ra + "(0)\n",
        "\tKILL: " + ra + "(0)\n",
        "GEN  BB1: {0}\n",
        "KILL BB0: {0, 1}\n",
        "\nITERATION:",
        "P: BB1(1): IN: BB0 BB1 OUT: BB1\n",
        "\tADD: 1\n",
        "\tLIVE IN  BB1: {0}\n",
        "IT: 2 ",
        "LIVENESS 2 " + method + "\n",
        "LIVENESS BLOCK BB0:\n",
        "Var " + ra + " live at exit, set last_use to " + hex(exit0) + "\n",
        "\tdead def of " + rt + ", eliminated\n",
        "\tdead def of " + rt + ", add range to " + rt + ": [5, 6]\n",
        "\tlast use of " + ra + " set to " + hex(b1 + 3) + "\n",
        "\tadd range to " + ra + ": [3, " + hex(exit0) + ")\n",
        "Var " + ra + " live at enter, add range to " + ra + ": [" + hex(b1 + 1) + ", " + hex(b1 + 3) + ")\n",
    };
    for (const std::string &line : lines)
        EXPECT_NE(trace.find(line), std::string::npos) << line << "\n----\n" << trace;
}

TEST(LivenessTrace, QuietBelowVerbosityTwo)
{
    RaUnit u(1);
    VornInst *a = u.var(OP_LOCAL, VORN_TYPE_I4);
    u.emit(0, OP_ICONST, a->dreg);
    EXPECT_EQ(traced_liveness(u, 1), "");
}

TEST(LivenessTrace, HandlerBlocksNamedAtVerbosityThree)
{
    HandlerUnit h({{0, 0, 10, 10, 5, {}}});
    h.u.blocks[2]->region = (1 << 8) | VORN_EH_REGION_CATCH;
    h.u.cfg->verbose = 3;
    liveness_trace.clear();
    GPrintFunc old = vorneg_set_print_handler([](const char *text) { liveness_trace += text; });
    vorn_liveness_handle_exception_clauses(h.u.cfg);
    vorneg_set_print_handler(old);
    // The whole output is compared, so just the handler block may be named. Nothing is linked to
    // it here, and the text uses the block's own number rather than its index in the unit.
    EXPECT_EQ(liveness_trace, "pessimize variables in bb " + std::to_string(h.u.blocks[2]->block_number) + ".\n");
}

TEST(LivenessHandlersDeathTest, RegistersMustMatchTheirKinds)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // Each row adds one malformed instruction to the handler block, where the walk looks at its
    // registers: a branch given a destination, a constant without one, and a move without a
    // source. The first two trip the same check from opposite sides, and the messages are regular
    // expressions, hence the escaped brackets.
    const struct {
        int opcode, dreg, sreg1;
        const char *message;
    } cases[] = {
        {OP_BR, 20, -1, "\\(\\(ins->dreg == -1\\) && \\(regtype == ' '\\)\\)"},
        {OP_ICONST, -1, -1, "\\(\\(ins->dreg == -1\\) && \\(regtype == ' '\\)\\)"},
        {OP_MOVE, 20, -1, "sreg != -1"},
    };
    for (const auto &c : cases)
        EXPECT_DEATH(
            {
                HandlerUnit h({{0, 0, 10, 10, 5, {}}});
                h.u.blocks[2]->region = (1 << 8) | VORN_EH_REGION_CATCH;
                h.u.emit(2, c.opcode, c.dreg, c.sreg1);
                vorn_liveness_handle_exception_clauses(h.u.cfg);
            },
            c.message)
            << vorn_inst_name(c.opcode);
}

} // namespace
