// Index extension removal over hand-built counted loops in the front end's shape (a preheader
// setting i = 0 and branching to a header at the bottom that tests i and branches back to the
// body): which header tests let the body's a[i] read i's register directly, and every case where
// i could be negative, could wrap, could be unwritten, or changes before the index is used; and
// an int64 counter truncated to the index, as in a sieve's inner loop.
#include <gtest/gtest.h>

#include <functional>

#include "jit/opt/jit-index-extension.h"
#include "metadata/class/class-constructed.h"
#include "metadata/class/class-internals.h"
#include "metadata/class/class-services.h"
#include "metadata/image/mempool.h"
#include "mid-unit.h"

// A named namespace: the unity build merges this file with others that use the same short names.
namespace index_extension_cases {

constexpr int ARRAY = 40, INDEX = 41, LIMIT = 43, LENGTH = 60;
constexpr int EXT = 50, ADDR = 51, ELEM = 52;

struct IndexExtension : ::testing::Test {
    static void SetUpTestSuite() { ASSERT_TRUE(load_core_library_once()); }
};

VornType *type_of(VornClass *klass) { return m_class_get_byval_arg(klass); }

// A conditional branch ending block b, over edges already linked.
VornInst *branch(MidUnit &u, int b, int op, int to_true, int to_false)
{
    VornInst *i = u.add(b, op);
    auto **targets = static_cast<VornBasicBlock **>(vorn_mempool_alloc0(u.cfg->mempool, 2 * sizeof(VornBasicBlock *)));
    targets[0] = u.bbs[to_true];
    targets[1] = u.bbs[to_false];
    i->inst_many_bb = targets;
    return i;
}

// Blocks: 0 entry, 1 preheader (i = 0, branch to 3), 2 body, 3 header (tests, back to 2), 4 exit.
struct CountedLoop {
    MidUnit u{5};
    VornInst *start;
    CountedLoop()
    {
        u.cfg->vreg_counter = 100;
        vorn_compile_create_var_for_vreg(u.cfg, type_of(vorn_class_create_array(vorn_defaults.int32_class, 1)),
                                         OP_LOCAL, ARRAY);
        for (int v : {INDEX, LIMIT, LENGTH})
            vorn_compile_create_var_for_vreg(u.cfg, type_of(vorn_defaults.int32_class), OP_LOCAL, v);
        u.edges({{0, 1}, {1, 3}, {2, 3}, {3, 2}, {3, 4}});
        start = u.add(1, OP_ICONST, INDEX);
        start->inst_c0 = 0;
        u.add(1, OP_BR)->inst_target_bb = u.bbs[3];
    }
    // The body: a bounds-checked a[i] read, then i += 1.
    void body(int step = 1)
    {
        u.add(2, OP_SEXT_I4, EXT, INDEX);
        u.add(2, OP_ICOMPARE, -1, LENGTH, EXT);
        u.add(2, OP_X86_LEA, ADDR, ARRAY, EXT);
        u.add(2, OP_LOADI4_MEMBASE, ELEM, ADDR);
        u.add(2, OP_INT_ADD_IMM, INDEX, INDEX)->inst_imm = step;
    }
    // The header: compare, then a branch that goes to the body when `to_body_when_true`.
    void header(int compare, int sreg1, int sreg2, int branch_op, bool to_body_when_true = true)
    {
        u.add(3, compare, -1, sreg1, sreg2);
        index_extension_cases::branch(u, 3, branch_op, to_body_when_true ? 2 : 4, to_body_when_true ? 4 : 2);
    }
    void counted() { header(OP_ICOMPARE, INDEX, LIMIT, OP_INT_BLT); }
    int run() { return vorn_drop_index_extensions(u.cfg); }
};

const Lines body_reading_i = {"icompare -1 60 41 0", "x86_lea 51 40 41 0", "loadi4_membase 52 51 -1 0",
                              "int_add_imm 41 41 -1 1"};

struct Shape {
    const char *name;
    std::function<void(CountedLoop &)> build;
};

// Header tests under which i < INT32_MAX on the way into the body.
const Shape dropped_cases[] = {
    {"i < n taken into the body", [](CountedLoop &t) { t.counted(); }},
    {"i >= n falling into the body", [](CountedLoop &t) { t.header(OP_ICOMPARE, INDEX, LIMIT, OP_INT_BGE, false); }},
    {"n > i taken into the body", [](CountedLoop &t) { t.header(OP_ICOMPARE, LIMIT, INDEX, OP_INT_BGT); }},
    {"n <= i falling into the body", [](CountedLoop &t) { t.header(OP_ICOMPARE, LIMIT, INDEX, OP_INT_BLE, false); }},
    {"i < 100", [](CountedLoop &t) {
         t.u.add(3, OP_ICOMPARE_IMM, -1, INDEX)->inst_imm = 100;
         branch(t.u, 3, OP_INT_BLT, 2, 4);
     }},
    {"starting at INT32_MAX - 1", [](CountedLoop &t) {
         t.start->inst_c0 = INT32_MAX - 1;
         t.counted();
     }},
};

TEST_F(IndexExtension, CountedIndexIsReadDirectly)
{
    for (const Shape &s : dropped_cases) {
        CountedLoop t;
        t.body();
        s.build(t);
        EXPECT_EQ(t.run(), 1) << s.name;
        EXPECT_EQ(listing(t.u.bbs[2]), body_reading_i) << s.name;
    }
}

// Where i may be negative or unwritten, or its extension is read as a 64-bit value.
const Shape kept_cases[] = {
    {"i starts at -1", [](CountedLoop &t) {
         t.start->inst_c0 = -1;
         t.counted();
     }},
    {"i steps by 2 (i < n leaves INT32_MAX - 1 + 2 possible)", [](CountedLoop &t) {
         t.u.bbs[2]->last_ins->inst_imm = 2;
         t.counted();
     }},
    {"the header's test is unsigned", [](CountedLoop &t) { t.header(OP_ICOMPARE, INDEX, LIMIT, OP_INT_BLT_UN); }},
    {"the header allows i == n (i <= n)", [](CountedLoop &t) { t.header(OP_ICOMPARE, INDEX, LIMIT, OP_INT_BLE); }},
    {"the header tests another variable", [](CountedLoop &t) { t.header(OP_ICOMPARE, LIMIT, LENGTH, OP_INT_BLT); }},
    {"the branch's both edges go to the body", [](CountedLoop &t) {
         t.counted();
         t.u.bbs[3]->last_ins->inst_false_bb = t.u.bbs[2];
     }},
    {"i is copied from another variable", [](CountedLoop &t) {
         t.counted();
         vorn_bblock_insert_before_ins(t.u.bbs[1], t.u.bbs[1]->last_ins, t.u.ins(OP_MOVE, INDEX, LIMIT));
     }},
    {"i is never written before the loop", [](CountedLoop &t) {
         vorn_nullify_ins(t.start);
         t.counted();
     }},
    {"the body is entered from the entry too", [](CountedLoop &t) {
         t.counted();
         t.u.edges({{0, 2}});
     }},
    {"i's address is taken", [](CountedLoop &t) {
         t.u.cfg->vreg_to_var_map[INDEX]->flags |= VORN_INST_INDIRECT;
         t.counted();
     }},
    {"the extension is read as a 64-bit operand", [](CountedLoop &t) {
         t.u.add(2, OP_LONG_ADD, 53, EXT, EXT);
         t.counted();
     }},
    {"i changes before the extension's last reader", [](CountedLoop &t) {
         t.u.add(2, OP_ICOMPARE, -1, LENGTH, EXT);
         t.counted();
     }},
};

TEST_F(IndexExtension, ExtensionStays)
{
    for (const Shape &s : kept_cases) {
        CountedLoop t;
        t.body();
        s.build(t);
        Lines before = listing(t.u.bbs[2]);
        EXPECT_EQ(t.run(), 0) << s.name;
        EXPECT_EQ(listing(t.u.bbs[2]), before) << s.name;
    }
}

// How the bottom test reads i: directly, or through a block-local copy taken after the
// increment (the front end's shape when it reads i again after storing it), before it, or after
// it but overwritten before the compare.
enum class TestReads { I, COPY_AFTER, COPY_BEFORE, COPY_OVERWRITTEN };
constexpr int COPY = 70;

// do { a[i]; i++; } while (i < n), i starting at `start`: the loop's own test guards the value
// its next round increments; only the first round's value comes from the start.
int bottom_tested_loop(int64_t start, Lines *body, TestReads reads = TestReads::I)
{
    MidUnit u(3);
    u.cfg->vreg_counter = 100;
    vorn_compile_create_var_for_vreg(u.cfg, type_of(vorn_class_create_array(vorn_defaults.int32_class, 1)),
                                     OP_LOCAL, ARRAY);
    for (int v : {INDEX, LIMIT})
        vorn_compile_create_var_for_vreg(u.cfg, type_of(vorn_defaults.int32_class), OP_LOCAL, v);
    u.edges({{0, 1}, {1, 1}, {1, 2}});
    u.add(0, OP_ICONST, INDEX)->inst_c0 = start;
    u.add(1, OP_SEXT_I4, EXT, INDEX);
    u.add(1, OP_X86_LEA, ADDR, ARRAY, EXT);
    if (reads == TestReads::COPY_BEFORE)
        u.add(1, OP_MOVE, COPY, INDEX);
    u.add(1, OP_INT_ADD_IMM, INDEX, INDEX)->inst_imm = 1;
    if (reads == TestReads::COPY_AFTER || reads == TestReads::COPY_OVERWRITTEN)
        u.add(1, OP_MOVE, COPY, INDEX);
    if (reads == TestReads::COPY_OVERWRITTEN)
        u.add(1, OP_INT_ADD_IMM, COPY, COPY)->inst_imm = -5;
    u.add(1, OP_ICOMPARE, -1, reads == TestReads::I ? INDEX : COPY, LIMIT);
    branch(u, 1, OP_INT_BLT, 1, 2);
    int dropped = vorn_drop_index_extensions(u.cfg);
    *body = listing(u.bbs[1]);
    return dropped;
}

TEST_F(IndexExtension, BottomTestedLoop)
{
    Lines body;
    EXPECT_EQ(bottom_tested_loop(5, &body), 1);
    EXPECT_EQ(body[0], "x86_lea 51 40 41 0");
    // From INT32_MAX the first increment wraps to INT32_MIN, read by the next round's index.
    EXPECT_EQ(bottom_tested_loop(INT32_MAX, &body), 0);
    EXPECT_EQ(body[0], "sext_i4 50 41 -1 0");
}

TEST_F(IndexExtension, BottomTestThroughACopyOfTheCounter)
{
    struct Case {
        const char *name;
        TestReads reads;
        int dropped;
    };
    const Case cases[] = {
        {"copy after the increment: the test bounds the value the next round increments", TestReads::COPY_AFTER, 1},
        {"copy before the increment: i may reach INT32_MAX and wrap next round", TestReads::COPY_BEFORE, 0},
        {"copy changed before the test", TestReads::COPY_OVERWRITTEN, 0},
    };
    for (const Case &c : cases) {
        Lines body;
        EXPECT_EQ(bottom_tested_loop(5, &body, c.reads), c.dropped) << c.name;
        EXPECT_EQ(body[0], c.dropped ? "x86_lea 51 40 41 0" : "sext_i4 50 41 -1 0") << c.name;
    }
}

// for (long j = (long)i * i; j < n; j += i) a[(int)j] = ...: the sieve's inner loop, its int64
// counter truncated to an int32 index. Blocks: 0 entry (i = 3, n = 1000), 1 preheader (the
// square, the step and the bound sign-extended), 2 body (truncation, index extension, bounds
// compare, address, j += step), 3 header (j < bound), 4 exit.
constexpr int J = 80, STEP = 81, BOUND = 82, SQUARED = 83, TRUNCATED = 84, OTHER = 85;

struct WideCounterLoop {
    MidUnit u{5};
    VornInst *square, *step_def, *bound_def, *compare, *branch_ins;
    WideCounterLoop()
    {
        u.cfg->vreg_counter = 100;
        vorn_compile_create_var_for_vreg(u.cfg, type_of(vorn_class_create_array(vorn_defaults.int32_class, 1)),
                                         OP_LOCAL, ARRAY);
        for (int v : {INDEX, LIMIT, LENGTH, OTHER})
            vorn_compile_create_var_for_vreg(u.cfg, type_of(vorn_defaults.int32_class), OP_LOCAL, v);
        for (int v : {J, STEP, BOUND})
            vorn_compile_create_var_for_vreg(u.cfg, type_of(vorn_defaults.int64_class), OP_LOCAL, v);
        u.edges({{0, 1}, {1, 3}, {2, 3}, {3, 2}, {3, 4}});
        u.add(0, OP_ICONST, INDEX)->inst_c0 = 3;
        u.add(0, OP_ICONST, LIMIT)->inst_c0 = 1000;
        u.add(0, OP_ICONST, OTHER)->inst_c0 = -5;
        u.add(1, OP_SEXT_I4, SQUARED, INDEX);
        square = u.add(1, OP_LONG_MUL, J, SQUARED, SQUARED);
        step_def = u.add(1, OP_SEXT_I4, STEP, INDEX);
        bound_def = u.add(1, OP_SEXT_I4, BOUND, LIMIT);
        u.add(1, OP_BR)->inst_target_bb = u.bbs[3];
        u.add(2, OP_SEXT_I4, TRUNCATED, J);
        u.add(2, OP_SEXT_I4, EXT, TRUNCATED);
        u.add(2, OP_ICOMPARE, -1, LENGTH, EXT);
        u.add(2, OP_X86_LEA, ADDR, ARRAY, EXT);
        u.add(2, OP_LONG_ADD, J, J, STEP);
        compare = u.add(3, OP_LCOMPARE, -1, J, BOUND);
        branch_ins = branch(u, 3, OP_LONG_BLT, 2, 4);
    }
    int run() { return vorn_drop_index_extensions(u.cfg); }
};

struct WideShape {
    const char *name;
    std::function<void(WideCounterLoop &)> change;
};

const WideShape wide_dropped_cases[] = {
    {"j < n", [](WideCounterLoop &) {}},
    {"j >= n falling into the body", [](WideCounterLoop &t) {
         t.branch_ins->opcode = OP_LONG_BGE;
         std::swap(t.branch_ins->inst_true_bb, t.branch_ins->inst_false_bb);
     }},
    {"n > j taken into the body", [](WideCounterLoop &t) {
         std::swap(t.compare->sreg1, t.compare->sreg2);
         t.branch_ins->opcode = OP_LONG_BGT;
     }},
    {"j < 1000", [](WideCounterLoop &t) {
         t.compare->opcode = OP_LCOMPARE_IMM;
         t.compare->sreg2 = -1;
         t.compare->inst_imm = 1000;
     }},
    {"j starts at a constant", [](WideCounterLoop &t) {
         t.square->opcode = OP_I8CONST;
         t.square->inst_c0 = 7;
     }},
    {"the bound is a sign-extended negative int32", [](WideCounterLoop &t) { t.bound_def->sreg1 = OTHER; }},
};

TEST_F(IndexExtension, WideCounterTruncatedToAnIndexIsReadDirectly)
{
    const Lines body_reading_j = {"icompare -1 60 80 0", "x86_lea 51 40 80 0", "long_add 80 80 81 0"};
    for (const WideShape &s : wide_dropped_cases) {
        WideCounterLoop t;
        s.change(t);
        EXPECT_EQ(t.run(), 2) << s.name;
        EXPECT_EQ(listing(t.u.bbs[2]), body_reading_j) << s.name;
    }
}

// Where j may be negative, may reach INT32_MAX or beyond at the truncation, or is unwritten.
const WideShape wide_kept_cases[] = {
    {"j starts at -1", [](WideCounterLoop &t) {
         t.square->opcode = OP_I8CONST;
         t.square->inst_c0 = -1;
     }},
    {"the step may be negative", [](WideCounterLoop &t) { t.step_def->sreg1 = OTHER; }},
    {"the header allows j == n (j <= n)", [](WideCounterLoop &t) { t.branch_ins->opcode = OP_LONG_BLE; }},
    {"the test is unsigned", [](WideCounterLoop &t) { t.branch_ins->opcode = OP_LONG_BLT_UN; }},
    {"the bound is past int32's range", [](WideCounterLoop &t) {
         t.bound_def->opcode = OP_I8CONST;
         t.bound_def->inst_c0 = int64_t{1} << 32;
     }},
    {"j < 2^31 as an immediate", [](WideCounterLoop &t) {
         t.compare->opcode = OP_LCOMPARE_IMM;
         t.compare->sreg2 = -1;
         t.compare->inst_imm = int64_t{1} << 31;
     }},
    {"j is a product of two values", [](WideCounterLoop &t) { t.square->sreg2 = STEP; }},
    {"j is never written before the loop", [](WideCounterLoop &t) { vorn_nullify_ins(t.square); }},
    {"j's address is taken", [](WideCounterLoop &t) { t.u.cfg->vreg_to_var_map[J]->flags |= VORN_INST_INDIRECT; }},
    {"j changes before the truncation", [](WideCounterLoop &t) {
         vorn_bblock_insert_before_ins(t.u.bbs[2], t.u.bbs[2]->code, t.u.ins(OP_LONG_ADD, J, J, STEP));
     }},
    {"the body is entered from the entry too", [](WideCounterLoop &t) { t.u.edges({{0, 2}}); }},
};

TEST_F(IndexExtension, WideCounterTruncationStays)
{
    for (const WideShape &s : wide_kept_cases) {
        WideCounterLoop t;
        s.change(t);
        Lines before = listing(t.u.bbs[2]);
        EXPECT_EQ(t.run(), 0) << s.name;
        EXPECT_EQ(listing(t.u.bbs[2]), before) << s.name;
    }
}

} // namespace index_extension_cases
