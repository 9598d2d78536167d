// Loop-invariant hoisting over hand-built loops in the shape the front end gives a counted loop
// (a preheader branching to a header at the bottom that tests and branches back to the body):
// which array-length reads and sign extensions move to the preheader, what the loop reads
// instead, and every case that must stay (written variables, a length first read after
// something observable with no dereference on the way in, two entries, a preheader that also
// goes elsewhere, a non-array base).
#include <gtest/gtest.h>

#include <string>

#include "jit/opt/jit-loop-invariants.h"
#include "metadata/class/class-constructed.h"
#include "metadata/class/class-internals.h"
#include "metadata/class/class-services.h"
#include "mid-unit.h"

namespace {

constexpr int ARRAY = 40, INDEX = 41, OBJECT = 42, LIMIT = 43;
constexpr int LENGTH = 24; // offset of an array's length word

struct LoopInvariants : ::testing::Test {
    static void SetUpTestSuite() { ASSERT_TRUE(load_core_library_once()); }
};

VornType *type_of(VornClass *klass) { return m_class_get_byval_arg(klass); }

// Blocks: 0 entry, 1 preheader (branches to 3), 2 body, 3 header (tests, back to 2), 4 exit.
struct CountedLoop {
    MidUnit u{5};
    CountedLoop()
    {
        u.cfg->vreg_counter = 100;
        vorn_compile_create_var_for_vreg(u.cfg, type_of(vorn_class_create_array(vorn_defaults.int32_class, 1)),
                                         OP_LOCAL, ARRAY);
        vorn_compile_create_var_for_vreg(u.cfg, type_of(vorn_defaults.int32_class), OP_LOCAL, INDEX);
        vorn_compile_create_var_for_vreg(u.cfg, type_of(vorn_defaults.object_class), OP_LOCAL, OBJECT);
        vorn_compile_create_var_for_vreg(u.cfg, type_of(vorn_defaults.int32_class), OP_LOCAL, LIMIT);
        u.edges({{0, 1}, {1, 3}, {2, 3}, {3, 2}, {3, 4}});
        u.add(1, OP_ICONST, INDEX)->inst_c0 = 0;
        u.add(1, OP_BR)->inst_target_bb = u.bbs[3];
    }
    VornInst *load(int b, int dreg, int base, int offset = LENGTH)
    {
        VornInst *i = u.add(b, OP_LOADI4_MEMBASE, dreg, base);
        i->inst_offset = offset;
        i->flags |= VORN_INST_FAULT;
        return i;
    }
    VornInst *checked_compare(int b, int base, int index)
    {
        VornInst *i = u.add(b, OP_AMD64_ICOMPARE_MEMBASE_REG, -1, base, index);
        i->inst_offset = LENGTH;
        i->flags |= VORN_INST_FAULT;
        return i;
    }
    // The header: i < a.Length (or the given base).
    void header_reads_length(int base = ARRAY)
    {
        load(3, 60, base);
        u.add(3, OP_ICOMPARE, -1, INDEX, 60);
    }
    // The body: a[i] read, i incremented.
    void body_reads_element()
    {
        u.add(2, OP_SEXT_I4, 50, INDEX);
        checked_compare(2, ARRAY, 50);
        u.add(2, OP_X86_LEA, 51, ARRAY, 50);
        u.add(2, OP_LOADI4_MEMBASE, 52, 51);
        u.add(2, OP_INT_ADD_IMM, INDEX, INDEX)->inst_imm = 1;
    }
    int run() { return vorn_hoist_loop_invariants(u.cfg); }
    std::string var(int vreg) { return std::to_string(vreg); }
};

TEST_F(LoopInvariants, ArrayLengthReadByTheHeaderMovesToThePreheader)
{
    CountedLoop t;
    t.body_reads_element();
    t.header_reads_length();
    EXPECT_EQ(t.run(), 2);
    const int len = 100; // the first variable the pass makes
    EXPECT_EQ(listing(t.u.bbs[1]), (Lines{"iconst 41 -1 -1 0", "loadi4_membase " + t.var(len) + " 40 -1 0", "br -1 -1 -1 0"}));
    EXPECT_EQ(t.u.bbs[1]->code->next->inst_offset, LENGTH);
    EXPECT_EQ(listing(t.u.bbs[3]), (Lines{"icompare -1 41 " + t.var(len) + " 0"}));
    // The bounds check compares with the variable; the index's extension stays (i changes).
    EXPECT_EQ(listing(t.u.bbs[2]), (Lines{"sext_i4 50 41 -1 0", "icompare -1 " + t.var(len) + " 50 0",
                                          "x86_lea 51 40 50 0", "loadi4_membase 52 51 -1 0",
                                          "int_add_imm 41 41 -1 1"}));
}

TEST_F(LoopInvariants, ArrayDereferencedOnTheWayInMovesToo)
{
    // The header tests i < n; the body alone reads a.Length, which the entry already read.
    CountedLoop t;
    t.load(0, 61, ARRAY);
    t.body_reads_element();
    t.u.add(3, OP_ICOMPARE, -1, INDEX, LIMIT);
    EXPECT_EQ(t.run(), 1);
    EXPECT_EQ(listing(t.u.bbs[1]), (Lines{"iconst 41 -1 -1 0", "loadi4_membase 100 40 -1 0", "br -1 -1 -1 0"}));
    EXPECT_EQ(listing(t.u.bbs[2])[1], "icompare -1 100 50 0");
}

TEST_F(LoopInvariants, InvariantSignExtensionIsComputedOnce)
{
    CountedLoop t;
    t.u.add(2, OP_SEXT_I4, 54, LIMIT);
    t.u.add(2, OP_LONG_ADD, 55, 54, 54);
    t.u.add(2, OP_INT_ADD_IMM, INDEX, INDEX)->inst_imm = 1;
    t.u.add(3, OP_ICOMPARE, -1, INDEX, LIMIT);
    EXPECT_EQ(t.run(), 1);
    EXPECT_EQ(listing(t.u.bbs[1]), (Lines{"iconst 41 -1 -1 0", "sext_i4 100 43 -1 0", "br -1 -1 -1 0"}));
    EXPECT_EQ(listing(t.u.bbs[2]), (Lines{"long_add 55 100 100 0", "int_add_imm 41 41 -1 1"}));
}

TEST_F(LoopInvariants, ReadersAfterARedefinitionKeepTheirVreg)
{
    CountedLoop t;
    t.u.add(2, OP_SEXT_I4, 54, LIMIT);
    t.u.add(2, OP_LONG_ADD, 55, 54, 54);
    t.u.add(2, OP_I8CONST, 54)->inst_c0 = 7;
    t.u.add(2, OP_LONG_ADD, 56, 54, 55);
    t.u.add(3, OP_ICOMPARE, -1, INDEX, LIMIT);
    EXPECT_EQ(t.run(), 1);
    EXPECT_EQ(listing(t.u.bbs[2]),
              (Lines{"long_add 55 100 100 0", "i8const 54 -1 -1 0", "long_add 56 54 55 0"}));
}

// What must stay in the loop, each case on the counted loop with the header reading a.Length.
struct Kept {
    const char *name;
    void (*shape)(CountedLoop &);
};

const Kept kept_cases[] = {
    {"the array is written in the loop",
     [](CountedLoop &t) {
         t.header_reads_length();
         t.u.add(2, OP_MOVE, ARRAY, OBJECT);
     }},
    {"the array's address is taken",
     [](CountedLoop &t) {
         t.u.cfg->vreg_to_var_map[ARRAY]->flags |= VORN_INST_INDIRECT;
         t.header_reads_length();
     }},
    {"the array is volatile",
     [](CountedLoop &t) {
         t.u.cfg->vreg_to_var_map[ARRAY]->flags |= VORN_INST_VOLATILE;
         t.header_reads_length();
     }},
    {"the length is first read in the body, after the header may leave",
     [](CountedLoop &t) {
         t.body_reads_element();
         t.u.add(3, OP_ICOMPARE, -1, INDEX, LIMIT);
         // The body's extension of the changing index stays as well.
     }},
    {"the array is replaced after the entry dereferenced it",
     [](CountedLoop &t) {
         t.load(0, 61, ARRAY);
         VornInst *last = t.u.bbs[1]->last_ins;
         vorn_bblock_insert_before_ins(t.u.bbs[1], last, t.u.ins(OP_MOVE, ARRAY, OBJECT));
         t.body_reads_element();
         t.u.add(3, OP_ICOMPARE, -1, INDEX, LIMIT);
     }},
    {"the entry dereferences another array",
     [](CountedLoop &t) {
         t.u.add(0, OP_NOT_NULL, -1, OBJECT);
         t.body_reads_element();
         t.u.add(3, OP_ICOMPARE, -1, INDEX, LIMIT);
     }},
    {"an observable store comes first in the header",
     [](CountedLoop &t) {
         VornInst *store = t.u.add(3, OP_STOREI4_MEMBASE_REG, OBJECT, INDEX);
         store->inst_offset = 16;
         t.header_reads_length();
     }},
    {"the base is an object, not an array",
     [](CountedLoop &t) { t.header_reads_length(OBJECT); }},
    {"the load reads another word of the array",
     [](CountedLoop &t) {
         t.load(3, 60, ARRAY, 16);
         t.u.add(3, OP_ICOMPARE, -1, INDEX, 60);
     }},
    {"a second block enters the loop",
     [](CountedLoop &t) {
         t.header_reads_length();
         t.u.edges({{0, 2}});
     }},
    {"the preheader also leaves elsewhere",
     [](CountedLoop &t) {
         t.header_reads_length();
         t.u.edges({{1, 4}});
     }},
};

TEST_F(LoopInvariants, KeptInTheLoop)
{
    for (const Kept &k : kept_cases) {
        CountedLoop t;
        k.shape(t);
        std::vector<Lines> before;
        for (VornBasicBlock *bb : t.u.bbs)
            before.push_back(listing(bb));
        EXPECT_EQ(t.run(), 0) << k.name;
        for (size_t b = 0; b < t.u.bbs.size(); ++b)
            EXPECT_EQ(listing(t.u.bbs[b]), before[b]) << k.name << ", block " << b;
    }
}

TEST_F(LoopInvariants, HeaderOnlyFromItsPreheaderIsNoLoop)
{
    // No edge back from the body: the header is entered only from the preheader.
    MidUnit u(3);
    u.cfg->vreg_counter = 100;
    vorn_compile_create_var_for_vreg(u.cfg, type_of(vorn_defaults.int32_class), OP_LOCAL, LIMIT);
    u.edges({{0, 1}, {1, 2}});
    u.add(1, OP_BR)->inst_target_bb = u.bbs[2];
    u.add(2, OP_SEXT_I4, 54, LIMIT);
    u.add(2, OP_LONG_ADD, 55, 54, 54);
    EXPECT_EQ(vorn_hoist_loop_invariants(u.cfg), 0);
}

TEST_F(LoopInvariants, NestedLoopsHoistIntoTheInnerPreheader)
{
    // 0 entry, 1 outer preheader, 2 outer header (i < n), 3 inner preheader, 4 inner header
    // (j < n, extending n), 5 inner body, 6 outer latch, 7 exit.
    MidUnit u(8);
    u.cfg->vreg_counter = 100;
    for (int v : {INDEX, LIMIT, 44})
        vorn_compile_create_var_for_vreg(u.cfg, type_of(vorn_defaults.int32_class), OP_LOCAL, v);
    u.edges({{0, 1}, {1, 2}, {2, 3}, {2, 7}, {3, 4}, {4, 5}, {4, 6}, {5, 4}, {6, 2}});
    u.add(1, OP_BR)->inst_target_bb = u.bbs[2];
    u.add(3, OP_BR)->inst_target_bb = u.bbs[4];
    u.add(4, OP_SEXT_I4, 54, LIMIT);
    u.add(4, OP_LCOMPARE, -1, 54, 54);
    u.add(5, OP_INT_ADD_IMM, 44, 44)->inst_imm = 1;
    u.add(6, OP_INT_ADD_IMM, INDEX, INDEX)->inst_imm = 1;
    EXPECT_EQ(vorn_hoist_loop_invariants(u.cfg), 1);
    EXPECT_EQ(listing(u.bbs[3]), (Lines{"sext_i4 100 43 -1 0", "br -1 -1 -1 0"}));
    EXPECT_EQ(listing(u.bbs[4]), (Lines{"lcompare -1 100 100 0"}));
}

} // namespace
