// The machine description: its index covers every IR opcode with the sentinel last, every row
// agrees with the opcode list's operand kinds, lookups answer rows and lengths, and a table that
// names an operand the opcode list leaves blank (or lacks the sentinel) is found by the check.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "jit/amd64/amd64-desc.h"
#include "jit/ir/jit-print.h"

namespace {

TEST(Amd64Desc, IndexEndsWithTheSentinelAndRowZeroIsEmpty)
{
    EXPECT_EQ(vorn_amd64_desc_idx[1125], VORN_DESC_IDX_SENTINEL);
    EXPECT_EQ(OP_LAST - OP_LOAD, 1125);
    for (int c = 0; c < VORN_INST_MAX; c++)
        EXPECT_EQ(vorn_amd64_desc[c], 0) << c;
    // Every row is reached from exactly one opcode.
    std::vector<int> uses((size_t)vorn_amd64_desc_rows, 0);
    for (int op = OP_LOAD; op < OP_LAST; op++) {
        uint16_t row = vorn_amd64_desc_idx[op - OP_LOAD];
        ASSERT_LT(row, vorn_amd64_desc_rows) << vorn_inst_name(op);
        uses[row]++;
    }
    for (int row = 1; row < vorn_amd64_desc_rows; row++)
        EXPECT_EQ(uses[(size_t)row], 1) << row;
}

TEST(Amd64Desc, EveryRowAgreesWithTheOpcodeList)
{
    EXPECT_EQ(vorn_amd64_desc_first_inconsistent(vorn_amd64_desc, vorn_amd64_desc_idx), -1);
}

TEST(Amd64Desc, LookupGivesRowsAndLengths)
{
    struct Case {
        int opcode;
        const char *operands; // dest, src1, src2, src3 with '_' for none
        int len;
    };
    const Case cases[] = {
        {OP_BR, "____", 5},
        {OP_NOP, "____", 0},
        {OP_DUMMY_ICONST, "i___", 0},
        {OP_DUMMY_R8CONST, "f___", 0},
        {OP_NOT_NULL, "_i__", 0},
    };
    for (const Case &c : cases) {
        const char *row = vorn_amd64_ins_spec(c.opcode);
        ASSERT_NE(row, nullptr) << vorn_inst_name(c.opcode);
        for (int k = 0; k < 4; k++)
            EXPECT_EQ(row[k], c.operands[k] == '_' ? 0 : c.operands[k]) << vorn_inst_name(c.opcode) << " " << k;
        EXPECT_EQ(vorn_amd64_max_len(c.opcode), c.len) << vorn_inst_name(c.opcode);
    }
    // Opcodes without a row, and numbers that are no IR opcode.
    for (int op : {(int)OP_LOAD, (int)OP_SWITCH, (int)OP_X86_PUSH, (int)OP_LAST, 0, -1, 70000}) {
        EXPECT_EQ(vorn_amd64_ins_spec(op), nullptr) << op;
        EXPECT_EQ(vorn_amd64_max_len(op), 0) << op;
    }
}

// A copy of the tables a test may break.
struct TableCopy {
    std::vector<char> desc;
    std::vector<uint16_t> idx;
    TableCopy()
        : desc(vorn_amd64_desc, vorn_amd64_desc + (size_t)vorn_amd64_desc_rows * VORN_INST_MAX),
          idx(vorn_amd64_desc_idx, vorn_amd64_desc_idx + VORN_IR_OPCODE_COUNT)
    {
    }
    char *row(int opcode) { return &desc[(size_t)idx[(size_t)(opcode - OP_LOAD)] * VORN_INST_MAX]; }
};

TEST(Amd64Desc, CheckFindsOperandsTheOpcodeListLeavesBlank)
{
    struct Case {
        int opcode;
        int column;
    };
    // Each row gets a register in a column its opcode has none in.
    const Case cases[] = {{OP_NOP, VORN_INST_DEST}, {OP_BR, VORN_INST_SRC1}, {OP_NOT_NULL, VORN_INST_SRC2},
                          {OP_DUMMY_ICONST, VORN_INST_SRC1}};
    for (const Case &c : cases) {
        TableCopy t;
        t.row(c.opcode)[c.column] = 'i';
        EXPECT_EQ(vorn_amd64_desc_first_inconsistent(t.desc.data(), t.idx.data()), c.opcode) << vorn_inst_name(c.opcode);
    }
    // A third source is not compared; a clobber or length change is no inconsistency.
    TableCopy t;
    t.row(OP_NOT_NULL)[VORN_INST_SRC3] = 'i';
    t.row(OP_NOT_NULL)[VORN_INST_CLOB] = 'c';
    EXPECT_EQ(vorn_amd64_desc_first_inconsistent(t.desc.data(), t.idx.data()), -1);
}

TEST(Amd64Desc, CheckRefusesATableWithoutTheSentinel)
{
    TableCopy t;
    t.idx[(size_t)(OP_LAST - OP_LOAD)] = 0;
    EXPECT_EQ(vorn_amd64_desc_first_inconsistent(t.desc.data(), t.idx.data()), VORN_IR_OPCODE_COUNT);
}

TEST(Amd64Desc, InitHandsTheDescriptionToThePrinter)
{
    vorn_amd64_desc_init();
    EXPECT_EQ(vorn_jit_ins_get_desc(OP_BR), vorn_amd64_ins_spec(OP_BR));
    EXPECT_EQ(vorn_jit_ins_get_desc(OP_SWITCH), nullptr);
    vorn_ir_set_backend_info(nullptr);
}

} // namespace
