// The generated opcode tables: every row is consistent, the rows the IR relies on hold, names
// resolve through both tables, and the census of the list is reported.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <map>

#include "jit/jit-ir.h"
#include "jit/jit-print.h"

TEST(JitTables, EveryRowPackedWithMatchingCount)
{
    for (int op = OP_LOAD; op < OP_LAST; ++op) {
        const char *row = ins_get_spec(op);
        int used = 0;
        bool blank_seen = false;
        for (int col = 1; col < 4; ++col) {
            bool blank = row[col] == VORN_KIND_NONE;
            EXPECT_FALSE(blank_seen && !blank) << vorn_inst_name(op);
            blank_seen = blank_seen || blank;
            used += !blank;
        }
        EXPECT_EQ(used, mini_op_sreg_count(op)) << vorn_inst_name(op);
        for (int col = 0; col < 4; ++col)
            EXPECT_NE(strchr(" ifvx", row[col]), nullptr) << vorn_inst_name(op);
    }
    for (int col = 0; col < 4; ++col)
        EXPECT_EQ(ins_get_spec(OP_LAST)[col], 0);
    EXPECT_EQ(mini_op_sreg_count(OP_LAST), 0);
}

struct TellingRow {
    int op;
    const char *kinds;
    int count;
};

TEST(JitTables, TellingRows)
{
    const TellingRow rows[] = {
        {OP_ICONST, "i   ", 0}, {OP_INT_ADD, "iii ", 2}, {OP_COMPARE, " ii ", 2},
        {OP_STOREI4_MEMBASE_REG, "ii  ", 1}, {OP_STORE_MEMBASE_IMM, "i   ", 0}, {OP_LOADR8_MEMBASE, "fi  ", 1},
        {OP_VCALL, "v   ", 0}, {OP_XBINOP, "xxx ", 2}, {OP_ATOMIC_CAS_I4, "iiii", 3}, {OP_MEMCPY, "    ", 0},
    };
    for (const TellingRow &row : rows) {
        EXPECT_EQ(std::string(ins_get_spec(row.op), 4), row.kinds) << vorn_inst_name(row.op);
        EXPECT_EQ(mini_op_sreg_count(row.op), row.count) << vorn_inst_name(row.op);
    }
}

TEST(JitTables, Names)
{
    EXPECT_STREQ(vorn_inst_name(330), "load");
    EXPECT_STREQ(vorn_inst_name(OP_INT_ADD), "int_add");
    EXPECT_STREQ(vorn_inst_name(1452), "bitwise_select");
    EXPECT_STREQ(vorn_inst_name(1453), "load");
    EXPECT_STREQ(vorn_inst_name(VORN_CEE_ADD), "add");
    EXPECT_STREQ(vorn_inst_name(OP_XMOVE), "xmove");
    EXPECT_STREQ(vorn_inst_name(OP_XEQUAL), "xequal");
}

TEST(JitTablesDeathTest, NameBeyondTableIsFatal)
{
    EXPECT_DEATH(vorn_inst_name(1454), "unknown opcode name for 1454");
    EXPECT_DEATH(vorn_inst_name(-1), "unknown opcode name for -1");
}

// The census of the list (destination kinds, source counts) for the closing note; the sums
// must cover every opcode exactly once.
TEST(JitTables, Census)
{
    std::map<char, int> dest;
    int sources[4] = {};
    for (int op = OP_LOAD; op < OP_LAST; ++op) {
        dest[ins_get_spec(op)[0]]++;
        sources[mini_op_sreg_count(op)]++;
    }
    printf("census: dest i %d f %d v %d x %d blank %d; sources 1:%d 2:%d 3:%d 0:%d\n", dest['i'], dest['f'],
           dest['v'], dest['x'], dest[' '], sources[1], sources[2], sources[3], sources[0]);
    EXPECT_EQ(dest['i'] + dest['f'] + dest['v'] + dest['x'] + dest[' '], 1123);
    EXPECT_EQ(sources[0] + sources[1] + sources[2] + sources[3], 1123);
}
