// The clean-up of a block's IL sequence points before emission: of consecutive points, with only
// nops between them, the last stays; a point after any other instruction stays as well.
#include <gtest/gtest.h>

#include <vector>

#include "jit/codegen/jit-codegen.h"
#include "mid-unit.h"

namespace {

// Offsets come back in block order, so a comparison checks the order of the points as well as
// which ones stay.
std::vector<int64_t> points_of(const VornBasicBlock *bb)
{
    std::vector<int64_t> offsets;
    for (VornInst *ins = bb->code; ins; ins = ins->next)
        if (ins->opcode == OP_IL_SEQ_POINT)
            offsets.push_back(ins->inst_imm);
    return offsets;
}

VornInst *point(MidUnit &u, int64_t il_offset)
{
    VornInst *ins = u.add(0, OP_IL_SEQ_POINT);
    ins->inst_imm = il_offset;
    return ins;
}

TEST(SeqPointDedup, TheLastOfConsecutivePointsStays)
{
    struct Case {
        const char *name;
        void (*build)(MidUnit &u);
        // The IL offsets expected to remain, in block order.
        std::vector<int64_t> kept;
    };
    const Case cases[] = {
        {"nops between two points",
         [](MidUnit &u) {
             point(u, 1);
             u.add(0, OP_NOP);
             u.add(0, OP_NOP);
             point(u, 4);
         },
         {4}},
        {"three in a row, the first of the block",
         [](MidUnit &u) {
             // Point 0 heads the block, so dropping it also has to move the block's first
             // instruction; points_of starts its walk there.
             point(u, 0);
             point(u, 2);
             point(u, 5);
             u.add(0, OP_ICONST, 20);
         },
         {5}},
        {"an instruction between keeps both",
         [](MidUnit &u) {
             // The constant lies between the offsets, so point 1 is no longer directly followed by
             // point 3 and both remain.
             point(u, 1);
             u.add(0, OP_ICONST, 20);
             point(u, 3);
         },
         {1, 3}},
        {"a point last in the block",
         [](MidUnit &u) {
             // Point 7 is the block's final instruction, and point 6 goes because only a nop
             // separates them.
             u.add(0, OP_ICONST, 20);
             point(u, 6);
             u.add(0, OP_NOP);
             point(u, 7);
         },
         {7}},
    };
    for (const Case &c : cases) {
        MidUnit u;
        c.build(u);
        vorn_bb_deduplicate_op_il_seq_points(u.cfg, u.bbs[0]);
        EXPECT_EQ(points_of(u.bbs[0]), c.kept) << c.name;
        // Walks the next links to the real end instead of relying on last_ins, which would be
        // stale if the pass unlinked the tail without updating it.
        const VornInst *last = u.bbs[0]->code;
        while (last && last->next)
            last = last->next;
        EXPECT_EQ(u.bbs[0]->last_ins, last) << c.name << ": the block's last instruction is kept right";
    }
}

} // namespace
