// The block driver's line records: a unit with debug information opens each block at its native
// offset and records every instruction at the offset it starts at, across growth of the code
// buffer; a unit without debug information records no instruction.
#include <gtest/gtest.h>

#include <cstdlib>

#include "eglib/glib.h"
#include "jit/amd64-emit.h"
#include "jit/jit-cfg.h"
#include "line-records-double.h"
#include "metadata/mempool.h"

namespace {

// A compile unit with a zeroed heap code buffer the driver may grow; blocks chain in creation
// order.
struct LineUnit {
    VornCfg *cfg;
    VornBasicBlock *last = nullptr;

    explicit LineUnit(int code_size)
    {
        line_records_double::reset();
        cfg = g_new0(VornCfg, 1);
        cfg->mempool = vorn_mempool_new();
        cfg->vreg_counter = 16;
        cfg->code_size = code_size;
        cfg->native_code = static_cast<uint8_t *>(std::calloc(1, (size_t)code_size));
    }
    ~LineUnit()
    {
        std::free(cfg->native_code);
        cfg->native_code = nullptr;
        vorn_destroy_compile(cfg);
    }
    LineUnit(const LineUnit &) = delete;
    LineUnit &operator=(const LineUnit &) = delete;
    VornBasicBlock *block()
    {
        VornBasicBlock *bb = new_bb(cfg);
        if (last)
            last->next_bb = bb;
        last = bb;
        return bb;
    }
    VornInst *add(VornBasicBlock *bb, int opcode)
    {
        VornInst *ins = vorn_inst_new(cfg, opcode);
        add_ins(bb, ins);
        return ins;
    }
    void emit(VornBasicBlock *bb)
    {
        bb->native_offset = cfg->code_length;
        vorn_arch_output_basic_block(cfg, bb);
    }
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
