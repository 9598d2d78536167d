// The generated opcode tables: every row is consistent, the rows the IR relies on hold, names
// resolve through both tables, and the census of the list is reported.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>

#include "jit/ir/jit-ir.h"
#include "jit/ir/jit-print.h"

// Reads the four-column register row of every opcode from OP_LOAD up to OP_LAST and checks it
// against the separately reported source count. A handful of rows and names are then pinned to
// literal values, and the last test walks the opcode range family by family while it counts
// destination kinds and sources. The families use literal opcode numbers, so adding or moving an
// opcode means changing their ranges, the numbers in the name tests and the total of 1125
// together.
TEST(JitTables, EveryRowPackedWithMatchingCount)
{
    for (int op = OP_LOAD; op < OP_LAST; ++op) {
        const char *row = ins_get_spec(op);
        int used = 0;
        // Sources must fill columns 1 to 3 from the left with no gap: "iii " passes, while "i i "
        // fails because a filled column follows a blank one.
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
    // OP_LAST itself can still be looked up. Its row holds zero bytes, not the blanks of a real
    // row, and it reports no sources.
    for (int col = 0; col < 4; ++col)
        EXPECT_EQ(ins_get_spec(OP_LAST)[col], 0);
    EXPECT_EQ(mini_op_sreg_count(OP_LAST), 0);
}

struct TellingRow {
    int op;
    // Destination first, then the three sources. A membase store keeps its base address in the
    // destination column, so OP_STOREI4_MEMBASE_REG is "ii  " with one source.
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
        // Taking exactly four characters keeps trailing blanks in the comparison and does not
        // require the row to be terminated.
        EXPECT_EQ(std::string(ins_get_spec(row.op), 4), row.kinds) << vorn_inst_name(row.op);
        EXPECT_EQ(mini_op_sreg_count(row.op), row.count) << vorn_inst_name(row.op);
    }
}

TEST(JitTables, Names)
{
    EXPECT_STREQ(vorn_inst_name(330), "load");
    EXPECT_STREQ(vorn_inst_name(OP_INT_ADD), "int_add");
    EXPECT_STREQ(vorn_inst_name(1452), "bitwise_select");
    EXPECT_STREQ(vorn_inst_name(1453), "loadx_memindex");
    EXPECT_STREQ(vorn_inst_name(1454), "storex_memindex");
    // One past the last opcode still has a name, and it is "load" again; the first number that is
    // fatal is 1456.
    EXPECT_STREQ(vorn_inst_name(1455), "load");
    EXPECT_STREQ(vorn_inst_name(VORN_CEE_ADD), "add");
    EXPECT_STREQ(vorn_inst_name(OP_XMOVE), "xmove");
    EXPECT_STREQ(vorn_inst_name(OP_XEQUAL), "xequal");
}

TEST(JitTablesDeathTest, NameBeyondTableIsFatal)
{
    EXPECT_DEATH(vorn_inst_name(1456), "unknown opcode name for 1456");
    EXPECT_DEATH(vorn_inst_name(-1), "unknown opcode name for -1");
}

// The census of the list (destination kinds, source counts) for the closing note, overall and
// per family of the numbering; the family ranges must tile the IR opcodes exactly.
struct Family {
    // Both ends are inclusive, so a family that ends at 364 must be followed by one that starts at
    // 365.
    int first, last;
    const char *name;
};

const Family families[] = {
    {330, 364, "pseudo-ops, variables, compares"}, {365, 386, "calls"}, {387, 395, "constants"},
    {396, 403, "placement, label, switch, throw"}, {404, 433, "membase loads/stores"},
    {434, 450, "memindex"}, {451, 456, "absolute loads/stores"}, {457, 466, "moves"},
    {467, 479, "generic immediates"}, {480, 485, "br, tail calls, break"}, {486, 490, "ceq family"},
    {491, 518, "conditional exceptions"}, {519, 604, "long"}, {605, 697, "int"},
    {698, 717, "float branches"}, {718, 833, "float arithmetic/conversions"},
    {834, 946, "runtime services"}, {947, 1225, "simd"}, {1226, 1256, "barriers, atomics"},
    {1257, 1276, "cmov"}, {1277, 1285, "gc markers, class init"}, {1286, 1362, "x86/x86-64 forms"},
    {1363, 1368, "runtime services 2"}, {1369, 1452, "generic vector, bit counts"},
    {1453, 1454, "vector memindex"},
};

struct Census {
    int dest[5] = {}; // i f v x blank
    int sources[4] = {};
    void add(int op)
    {
        // The position of the kind in "ifvx " is the index into dest: 'f' counts in slot 1 and a
        // blank in slot 4. The destination column must be one of these five characters.
        dest[strchr("ifvx ", ins_get_spec(op)[0]) - "ifvx "]++;
        sources[mini_op_sreg_count(op)]++;
    }
    void print(const char *what) const
    {
        printf("census %-32s dest i %3d f %3d v %d x %3d blank %3d; sources 1:%3d 2:%3d 3:%2d 0:%3d\n", what, dest[0],
               dest[1], dest[2], dest[3], dest[4], sources[1], sources[2], sources[3], sources[0]);
    }
};

TEST(JitTables, Census)
{
    Census all;
    int next = OP_LOAD;
    for (const Family &f : families) {
        // A gap or an overlap shows up here, at the first family whose start is not one past the
        // end of the previous one.
        EXPECT_EQ(f.first, next) << f.name;
        Census part;
        for (int op = f.first; op <= f.last; ++op) {
            part.add(op);
            all.add(op);
        }
        part.print(f.name);
        next = f.last + 1;
    }
    EXPECT_EQ(next, OP_LAST);
    all.print("all");
    // Opcodes 330 to 1454 make 1125, and each one adds one to a destination slot and one to a
    // source slot, so both sums must reach that number.
    EXPECT_EQ(all.dest[0] + all.dest[1] + all.dest[2] + all.dest[3] + all.dest[4], 1125);
    EXPECT_EQ(all.sources[0] + all.sources[1] + all.sources[2] + all.sources[3], 1125);
}
