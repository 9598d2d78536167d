// The block driver's line records: a unit with debug information opens each block at its native
// offset and records every instruction at the offset it starts at, across growth of the code
// buffer; a unit without debug information records no instruction.
#include <gtest/gtest.h>

#include "jit/amd64/amd64-block-unit.h"
#include "line-records-double.h"

namespace {

// A block unit whose line records start empty.
struct LineUnit : amd64_test::BlockUnit {
    explicit LineUnit(int code_size) : BlockUnit((line_records_double::reset(), code_size)) {}
};

TEST(Amd64LineRecords, LineRecordsAndBufferGrowth)
{
    LineUnit b(64);
    b.cfg->debug_info = &b;
    VornBasicBlock *target = b.block();
    target->native_offset = 1;
    b.cfg->code_length = 40;
    VornBasicBlock *bb = b.block();
    for (int i = 0; i < 10; i++)
        b.add(bb, OP_BR)->inst_target_bb = target;
    b.emit(bb);
    EXPECT_GE(b.cfg->code_size, b.cfg->code_length + 16);
    EXPECT_GT(b.cfg->stat_code_reallocs, 0u);
    ASSERT_EQ(line_records_double::line_records.size(), 10u);
    EXPECT_EQ(line_records_double::line_records[0].second, 40);
    EXPECT_EQ(line_records_double::line_records[1].second, 42);  // after one short jump
    EXPECT_EQ(line_records_double::opened_blocks.back(), 40);
}

TEST(Amd64LineRecords, NoLineRecordsWithoutDebugInformation)
{
    LineUnit b(256);
    VornBasicBlock *target = b.block();
    target->native_offset = 1;
    b.cfg->code_length = 8;
    VornBasicBlock *bb = b.block();
    for (int i = 0; i < 3; i++)
        b.add(bb, OP_BR)->inst_target_bb = target;
    b.emit(bb);
    EXPECT_GT(b.cfg->code_length, 8);
    EXPECT_TRUE(line_records_double::line_records.empty());
    ASSERT_EQ(line_records_double::opened_blocks.size(), 1u);
    EXPECT_EQ(line_records_double::opened_blocks[0], 8);
}

} // namespace
