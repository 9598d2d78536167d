// The constant folder: integer results are 32-bit and wrap, 32-bit shift counts are taken
// modulo 32, divisions that trap are never folded, compares are decided by their successor,
// and copy mode leaves the instruction alone.
#include <gtest/gtest.h>

#include <cstdint>

#include "jit-test-support.h"
#include "jit/opt/jit-cfold.h"
#include "jit/ir/jit-print.h"
#include "metadata/image/mem-manager.h"

namespace {

// This value lies far outside the 32-bit results of the table, so it cannot be mistaken for a real
// folded constant.
constexpr int64_t kNoFold = INT64_MIN; // expected: nothing folded

struct FoldCase {
    int op;
    int64_t a, b; // b is the immediate of _IMM forms, or unused for one operand
    int64_t want;
};

// Builds a constant definition without adding it to a block. The folder is handed the defining
// instructions as arguments, so for plain arithmetic no block is needed.
VornInst *iconst(TestUnit &unit, int64_t value, int dreg)
{
    VornInst *c = unit.ins(OP_ICONST, dreg);
    c->inst_c0 = value;
    return c;
}

// Both bounds are included, so this relies on the int immediate opcodes being numbered without a
// gap from ADD_IMM to SHR_UN_IMM. An opcode inserted between them that takes two registers would
// be built wrongly by the table test.
bool is_imm_form(int op) { return op >= OP_INT_ADD_IMM && op <= OP_INT_SHR_UN_IMM; }
bool is_unary(int op) { return op == OP_INT_NEG || op == OP_INT_NOT; }

// Runs every row twice, once returning a new instruction and once rewriting in place, with a fresh
// unit each time so that no rewrite leaks into the next run. Example: an unsigned right shift of
// -1 by 36 uses count 36 mod 32 = 4, and 0xffffffff >> 4 is 0x0fffffff. The unsigned remainder of
// -1 by 10 is 4294967295 % 10 = 5.
TEST(JitCfold, IntegerTable)
{
    const FoldCase cases[] = {
        {OP_INT_ADD, INT32_MAX, 1, INT32_MIN},          // wraps
        {OP_INT_ADD, -1, 1, 0},
        {OP_INT_SUB, INT32_MIN, 1, INT32_MAX},
        {OP_INT_MUL, 0x10000, 0x10000, 0},
        {OP_INT_MUL, -3, 7, -21},
        {OP_INT_AND, 0xff0, 0x0ff, 0xf0},
        {OP_INT_OR, 0xf00, 0x00f, 0xf0f},
        {OP_INT_XOR, -1, 0x0f, -16},
        {OP_INT_SHL, 1, 31, INT32_MIN},
        {OP_INT_SHL, 1, 32, 1},                         // counts modulo 32
        {OP_INT_SHL, 1, 33, 2},
        {OP_INT_SHR, -8, 33, -4},
        {OP_INT_SHR, INT32_MIN, 63, -1},
        {OP_INT_SHR_UN, -1, 36, 0x0fffffff},
        {OP_INT_SHR_UN, -1, 31, 1},
        {OP_INT_DIV, 7, -2, -3},
        {OP_INT_REM, 7, -2, 1},
        {OP_INT_REM, -7, 2, -1},
        {OP_INT_DIV_UN, -1, 2, INT32_MAX},
        {OP_INT_REM_UN, -1, 10, 5},
        {OP_INT_DIV, INT32_MIN, -1, kNoFold},           // traps at run time
        {OP_INT_REM, INT32_MIN, -1, kNoFold},
        {OP_INT_DIV_UN, INT32_MIN, -1, kNoFold},
        {OP_INT_DIV, 5, 0, kNoFold},
        {OP_INT_REM_UN, 5, 0, kNoFold},
        {OP_INT_DIV, 5, int64_t(1) << 32, kNoFold},     // the low 32 bits of the divisor are 0
        {OP_INT_ADD_IMM, INT32_MAX, 1, INT32_MIN},
        {OP_INT_SUB_IMM, 5, 7, -2},
        {OP_INT_MUL_IMM, 0x40000000, 4, 0},
        {OP_INT_SHL_IMM, 3, 32, 3},
        {OP_INT_SHL_IMM, 3, 30, INT32_MIN | 0x40000000},
        {OP_INT_SHR_IMM, INT32_MIN, 31, -1},
        {OP_INT_SHR_UN_IMM, INT32_MIN, 31, 1},
        {OP_INT_SHR_UN_IMM, -1, 0, -1},
        {OP_INT_DIV_IMM, -9, 2, -4},
        {OP_INT_REM_UN_IMM, 9, 4, 1},
        {OP_INT_DIV_IMM, INT32_MIN, -1, kNoFold},
        {OP_INT_REM_IMM, 3, 0, kNoFold},
        {OP_INT_DIV_UN_IMM, 3, 0, kNoFold},
        {OP_INT_NEG, INT32_MIN, 0, INT32_MIN},
        {OP_INT_NEG, 5, 0, -5},
        {OP_INT_NOT, 0, 0, -1},
    };
    for (const FoldCase &c : cases) {
        for (bool overwrite : {false, true}) {
            TestUnit unit;
            VornInst *a = iconst(unit, c.a, 20), *b = iconst(unit, c.b, 21);
            VornInst *ins = unit.ins(c.op, 22, 20, is_imm_form(c.op) || is_unary(c.op) ? -1 : 21);
            if (is_imm_form(c.op))
                ins->inst_imm = c.b;
            // One-operand and immediate forms pass null as the second definition, matching their
            // sreg2 of -1; the immediate itself travels in inst_imm.
            VornInst *arg2 = ins->sreg2 == -1 ? nullptr : b;
            VornInst *folded = vorn_constant_fold_ins(unit.cfg, ins, a, arg2, overwrite);
            const char *name = vorn_inst_name(c.op);
            // A refused fold returns null in both modes and leaves the opcode alone, so a division
            // that traps still does so at run time.
            if (c.want == kNoFold) {
                EXPECT_EQ(folded, nullptr) << name << " " << c.a << " " << c.b;
                EXPECT_EQ(ins->opcode, c.op) << name;
                continue;
            }
            ASSERT_NE(folded, nullptr) << name << " " << c.a << " " << c.b;
            // The identity of the result tells the modes apart: the same instruction when
            // overwriting, a separate one when copying. Either way it keeps the destination and
            // drops its sources, since a constant that still named sreg1 would keep that register
            // alive for nothing.
            EXPECT_EQ(folded == ins, overwrite) << name;
            EXPECT_EQ(folded->opcode, OP_ICONST) << name;
            EXPECT_EQ(folded->inst_c0, c.want) << name << " " << c.a << " " << c.b;
            EXPECT_EQ(folded->dreg, 22) << name;
            EXPECT_EQ(folded->sreg1, -1) << name;
            EXPECT_EQ(folded->sreg2, -1) << name;
            if (!overwrite) {
                EXPECT_EQ(ins->opcode, c.op) << name << ": copy mode changed the instruction";
            }
        }
    }
}

// Only the first operand is constant here, the second being a load. For a commutative operation
// the operands can be swapped, so 5 + R21 becomes R21 + 5 with sreg1 = 21 and the constant as the
// immediate.
TEST(JitCfold, CommutativeConstantBecomesImmediate)
{
    for (int op : {OP_INT_ADD, OP_INT_MUL, OP_INT_AND, OP_INT_OR, OP_INT_XOR}) {
        TestUnit unit;
        VornInst *a = iconst(unit, 5, 20);
        VornInst *load = unit.ins(OP_LOADI4_MEMBASE, 21, 30);
        VornInst *ins = unit.ins(op, 22, 20, 21);
        ASSERT_EQ(vorn_constant_fold_ins(unit.cfg, ins, a, load, true), ins);
        EXPECT_EQ(ins->opcode, vorn_op_to_op_imm(op));
        EXPECT_EQ(ins->sreg1, 21);
        EXPECT_EQ(ins->sreg2, -1);
        EXPECT_EQ(ins->inst_imm, 5);
    }
    TestUnit unit;
    VornInst *a = iconst(unit, 5, 20), *load = unit.ins(OP_LOADI4_MEMBASE, 21, 30);
    // Subtraction does not commute: 5 - R21 has no immediate form with the register first. The
    // instruction stays as it was; overwrite mode reports that by returning it, copy mode by
    // returning null.
    VornInst *sub = unit.ins(OP_INT_SUB, 22, 20, 21);
    EXPECT_EQ(vorn_constant_fold_ins(unit.cfg, sub, a, load, true), sub);
    EXPECT_EQ(sub->opcode, OP_INT_SUB);
    EXPECT_EQ(vorn_constant_fold_ins(unit.cfg, sub, a, load, false), nullptr);
}

struct CompareCase {
    int compare;
    int64_t a, b;
    int successor;
    int want; // 1 or 0: the relation holds or not
};

// A compare of two constants: branches get the fold flag and keep the compare, set-on-condition
// opcodes become the constant and the compare goes.
TEST(JitCfold, CompareDecidedBySuccessor)
{
    const CompareCase cases[] = {
        {OP_ICOMPARE, 3, 5, OP_INT_BLT, 1},     {OP_ICOMPARE, 3, 5, OP_INT_BGE, 0},
        {OP_ICOMPARE, -1, 1, OP_INT_BLT_UN, 0}, {OP_ICOMPARE, -1, 1, OP_INT_BGT_UN, 1},
        {OP_COMPARE, 7, 7, OP_INT_BEQ, 1},      {OP_ICOMPARE_IMM, 4, 9, OP_INT_BNE_UN, 1},
        {OP_ICOMPARE, 3, 5, OP_INT_CEQ, 0},     {OP_ICOMPARE, 5, 5, OP_CEQ, 1},
        {OP_ICOMPARE, -1, 0, OP_INT_CGT_UN, 1}, {OP_COMPARE_IMM, -1, 0, OP_CLT, 1},
        {OP_ICOMPARE, 2, 1, OP_INT_CLT_UN, 0},
    };
    for (const CompareCase &c : cases) {
        TestUnit unit;
        VornInst *a = iconst(unit, c.a, 20), *b = iconst(unit, c.b, 21);
        bool imm = c.compare == OP_ICOMPARE_IMM || c.compare == OP_COMPARE_IMM;
        VornInst *cmp = unit.ins(c.compare, -1, 20, imm ? -1 : 21);
        cmp->inst_imm = c.b;
        // Branches produce no value and get dreg -1, while set-on-condition opcodes write R23. The
        // range test needs the int branches to be numbered contiguously from BEQ to BLT_UN.
        VornInst *next = unit.ins(c.successor, c.successor >= OP_INT_BEQ && c.successor <= OP_INT_BLT_UN ? -1 : 23);
        // Unlike arithmetic, a compare must stand in a block with its reader right behind it: the
        // relation to evaluate is known only from that next instruction.
        add_ins(unit.cfg->cbb, cmp);
        add_ins(unit.cfg->cbb, next);
        const char *name = vorn_inst_name(c.successor);
        // Copy mode goes first because it must leave the compare untouched, which lets the
        // overwriting call below work on the same pair. For -1 and 1 before BLT_UN the operands
        // are read as unsigned, 4294967295 < 1 is false, and the copy holds 0.
        VornInst *copy = vorn_constant_fold_ins(unit.cfg, cmp, a, imm ? nullptr : b, false);
        ASSERT_NE(copy, nullptr) << name;
        EXPECT_EQ(copy->opcode, OP_ICONST);
        EXPECT_EQ(copy->inst_c0, c.want) << name;
        EXPECT_EQ(cmp->opcode, c.compare);
        EXPECT_EQ(vorn_constant_fold_ins(unit.cfg, cmp, a, imm ? nullptr : b, true), cmp);
        if (next->opcode >= OP_INT_BEQ && next->opcode <= OP_INT_BLT_UN) {
            EXPECT_EQ(cmp->opcode, c.compare) << name;
            EXPECT_EQ(next->flags, c.want ? VORN_INST_CFOLD_TAKEN : VORN_INST_CFOLD_NOT_TAKEN) << name;
        } else {
            EXPECT_EQ(cmp->opcode, OP_NOP) << name;
            EXPECT_EQ(next->opcode, OP_ICONST) << name;
            EXPECT_EQ(next->inst_c0, c.want) << name;
            EXPECT_EQ(next->dreg, 23) << name;
        }
    }
}

// What may go depends on the reader. A conditional exception whose condition is false (1 is not 2)
// can never be raised, so it and its compare both disappear; when the condition holds, both stay
// so that the exception is raised. Before an unconditional branch or a no-op the compare has no
// reader and is dropped only if that instruction ends the block.
TEST(JitCfold, CompareSpecialSuccessors)
{
    struct Case {
        int successor;
        int64_t a, b;
        bool last;
        bool compare_gone, successor_gone;
    };
    const Case cases[] = {
        {OP_COND_EXC_EQ, 1, 2, false, true, true},
        {OP_COND_EXC_EQ, 2, 2, false, false, false},
        {OP_COND_EXC_EQ, -1, 0xffffffff, false, false, false}, // the same 32-bit value
        {OP_BR, 1, 2, true, true, false},
        {OP_BR, 1, 2, false, false, false},
        {OP_NOP, 1, 1, true, true, false},
    };
    for (const Case &c : cases) {
        TestUnit unit;
        VornInst *a = iconst(unit, c.a, 20), *b = iconst(unit, c.b, 21);
        VornInst *cmp = unit.ins(OP_ICOMPARE, -1, 20, 21), *next = unit.ins(c.successor);
        add_ins(unit.cfg->cbb, cmp);
        add_ins(unit.cfg->cbb, next);
        if (!c.last)
            add_ins(unit.cfg->cbb, unit.ins(OP_ICONST, 30));
        // The compare itself is returned even when nothing changed, so a non-null result does not
        // mean that a fold took place; the opcodes have to be looked at.
        EXPECT_EQ(vorn_constant_fold_ins(unit.cfg, cmp, a, b, true), cmp);
        EXPECT_EQ(cmp->opcode == OP_NOP, c.compare_gone) << vorn_inst_name(c.successor) << c.a;
        // A successor that was a no-op from the start says nothing about removal, so it is
        // excluded here.
        EXPECT_EQ(next->opcode == OP_NOP && c.successor != OP_NOP, c.successor_gone) << vorn_inst_name(c.successor);
    }
    // Anything else after a compare of constants: nothing folds.
    TestUnit unit;
    VornInst *a = iconst(unit, 1, 20), *b = iconst(unit, 2, 21);
    VornInst *cmp = unit.ins(OP_ICOMPARE, -1, 20, 21);
    add_ins(unit.cfg->cbb, cmp);
    add_ins(unit.cfg->cbb, unit.ins(OP_INT_ADD, 22, 20, 21));
    EXPECT_EQ(vorn_constant_fold_ins(unit.cfg, cmp, a, b, true), nullptr);
    EXPECT_EQ(cmp->opcode, OP_ICOMPARE);
    // Two 64-bit constants before a long set-on-equal.
    VornInst *l1 = unit.ins(OP_I8CONST, 40), *l2 = unit.ins(OP_I8CONST, 41);
    // 1 << 40 has zero in its low 32 bits, so both constants need the full 64-bit compare to be
    // told apart from 0. The new pair is added behind the earlier instructions, and the folder
    // looks only at what directly follows lcmp.
    l1->inst_c0 = int64_t(1) << 40;
    l2->inst_c0 = int64_t(1) << 40;
    VornInst *lcmp = unit.ins(OP_COMPARE, -1, 40, 41), *ceq = unit.ins(OP_LONG_CEQ, 42);
    add_ins(unit.cfg->cbb, lcmp);
    add_ins(unit.cfg->cbb, ceq);
    EXPECT_EQ(vorn_constant_fold_ins(unit.cfg, lcmp, l1, l2, false)->inst_c0, 1);
    EXPECT_EQ(vorn_constant_fold_ins(unit.cfg, lcmp, l1, l2, true), lcmp);
    EXPECT_EQ(lcmp->opcode, OP_NOP);
    EXPECT_EQ(ceq->opcode, OP_ICONST);
    EXPECT_EQ(ceq->inst_c0, 1);
}

TEST(JitCfold, MovesWidenAndFloats)
{
    TestUnit unit;
    // Floating constants are held by pointer, so a folded one needs storage of its own, for which
    // the unit is given a memory manager. It is created once for the process and outlives the
    // unit.
    static VornMemManager *manager = vorn_mem_manager_new(nullptr, 0, false);
    unit.cfg->mem_manager = manager;
    VornInst *c = iconst(unit, -7, 20);
    VornInst *move = unit.ins(OP_MOVE, 21, 20);
    EXPECT_EQ(vorn_constant_fold_ins(unit.cfg, move, c, nullptr, true), move);
    EXPECT_EQ(move->opcode, OP_ICONST);
    EXPECT_EQ(move->inst_c0, -7);
    EXPECT_EQ(move->sreg1, -1);

    // Sign extension of a constant folds only in overwrite mode and only for values from 0 to
    // 65535; 65536 and -1 lie just outside and keep the extension.
    for (int64_t value : {int64_t(0), int64_t(65535), int64_t(65536), int64_t(-1)}) {
        VornInst *v = iconst(unit, value, 22);
        VornInst *sext = unit.ins(OP_SEXT_I4, 23, 22);
        EXPECT_EQ(vorn_constant_fold_ins(unit.cfg, sext, v, nullptr, false), nullptr);
        vorn_constant_fold_ins(unit.cfg, sext, v, nullptr, true);
        bool folds = value >= 0 && value <= 65535;
        EXPECT_EQ(sext->opcode, folds ? OP_I8CONST : OP_SEXT_I4) << value;
        if (folds) {
            EXPECT_EQ(sext->inst_c0, value);
        }
    }

    double x = 1.5, y = 2.25;
    VornInst *dx = unit.ins(OP_R8CONST, 24), *dy = unit.ins(OP_R8CONST, 25);
    dx->inst_p0 = &x;
    dy->inst_p0 = &y;
    for (int op : {OP_FLOAT_ADD, OP_FLOAT_MUL}) {
        VornInst *ins = unit.ins(op, 26, 24, 25);
        VornInst *folded = vorn_constant_fold_ins(unit.cfg, ins, dx, dy, false);
        ASSERT_NE(folded, nullptr);
        EXPECT_EQ(folded->opcode, OP_R8CONST);
        // 1.5 + 2.25 = 3.75 and 1.5 * 2.25 = 3.375. The result must not reuse the address of x:
        // other readers of that constant would see the new value.
        EXPECT_EQ(*static_cast<double *>(folded->inst_p0), op == OP_FLOAT_ADD ? 3.75 : 3.375);
        EXPECT_NE(folded->inst_p0, &x);
    }
    float fx = 0.5f, fy = 4.0f;
    VornInst *rx = unit.ins(OP_R4CONST, 27), *ry = unit.ins(OP_R4CONST, 28);
    rx->inst_p0 = &fx;
    ry->inst_p0 = &fy;
    VornInst *r4 = unit.ins(OP_R4_MUL, 29, 27, 28);
    EXPECT_EQ(vorn_constant_fold_ins(unit.cfg, r4, rx, ry, true), r4);
    EXPECT_EQ(r4->opcode, OP_R4CONST);
    EXPECT_EQ(*static_cast<float *>(r4->inst_p0), 2.0f);
    // One operand is a double constant and the other an integer constant. Reading the second
    // through inst_p0 would treat the integer as an address, so the pair must be refused.
    VornInst *mixed = unit.ins(OP_FLOAT_ADD, 30, 24, 20);
    EXPECT_EQ(vorn_constant_fold_ins(unit.cfg, mixed, dx, c, false), nullptr);
}

// Returns the exponent, or -1 when the value is not a power of two. Zero has no bit set and also
// gives -1. The argument is unsigned, so 1u << 31 is valid and gives 31.
TEST(JitCfold, PowerOfTwo)
{
    EXPECT_EQ(vorn_is_power_of_two(0), -1);
    EXPECT_EQ(vorn_is_power_of_two(6), -1);
    EXPECT_EQ(vorn_is_power_of_two(0xffffffffu), -1);
    for (int k = 0; k < 32; ++k)
        EXPECT_EQ(vorn_is_power_of_two(1u << k), k);
}

} // namespace
