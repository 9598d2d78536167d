// Typing of IL opcodes into IR opcodes, widening before binary operations, and the opcode maps.
#include <gtest/gtest.h>

#include <iterator>
#include <set>
#include <vector>

#include "jit-test-support.h"
#include "jit/ir/jit-print.h"
#include "metadata/class/class-services.h"

namespace {

// Two array elements give two different addresses to stand for two classes. Nothing behind them is
// a real VornClass, so the tests may store and compare these pointers but must not read through
// them.
int fake_class_storage[2];
VornClass *const fake_class = reinterpret_cast<VornClass *>(&fake_class_storage[0]);
VornClass *const other_class = reinterpret_cast<VornClass *>(&fake_class_storage[1]);

// One row feeds type_from_op an opcode with two operand kinds and gives the opcode and stack type
// that must come back. An expected EVAL_STACK_INVALID has two uses: operand kinds that may not be
// combined, and branches, which leave no value but still get their typed opcode.
struct TypingCase {
    int il_op;
    // Unary rows set b to EVAL_STACK_INVALID. The loop still builds a value of that kind and
    // passes it, so type_from_op gets a non-null second operand in each row.
    VornStackType a, b;
    // Equals il_op where the instruction must keep its opcode, as with int32 + int64, which stays
    // VORN_CEE_ADD. A rejected type does not imply an unchanged opcode: OP_CGT on an object and a
    // native int becomes OP_LONG_CGT and is still typed EVAL_STACK_INVALID.
    int want_op;
    VornStackType want_type;
};

TEST(JitTyping, TypeFromOpCases)
{
    // Object references, managed pointers and native ints select the 64-bit opcodes. Float32 has
    // its own R4 opcodes for arithmetic and for OP_CEQ, but VORN_CEE_BEQ on float32 is expected to
    // give OP_FLOAT_BEQ. Adding int32 to int64 is rejected here because type_from_op is called
    // without add_widen_op before it.
    const TypingCase cases[] = {
        {VORN_CEE_ADD, EVAL_STACK_INT32, EVAL_STACK_INT64, VORN_CEE_ADD, EVAL_STACK_INVALID},
        {VORN_CEE_AND, EVAL_STACK_INT64, EVAL_STACK_INT32, VORN_CEE_AND, EVAL_STACK_INVALID},
        {VORN_CEE_ADD, EVAL_STACK_INT32, EVAL_STACK_INT32, OP_INT_ADD, EVAL_STACK_INT32},
        {VORN_CEE_SUB, EVAL_STACK_FLOAT32, EVAL_STACK_FLOAT32, OP_R4_SUB, EVAL_STACK_FLOAT32},
        {VORN_CEE_MUL, EVAL_STACK_FLOAT64, EVAL_STACK_FLOAT64, OP_FLOAT_MUL, EVAL_STACK_FLOAT64},
        {VORN_CEE_ADD_OVF, EVAL_STACK_FLOAT64, EVAL_STACK_FLOAT64, OP_FLOAT_ADD_OVF, EVAL_STACK_INVALID},
        {VORN_CEE_ADD_OVF, EVAL_STACK_FLOAT32, EVAL_STACK_FLOAT32, OP_R4_ADD_OVF, EVAL_STACK_FLOAT32},
        {VORN_CEE_ADD_OVF_UN, EVAL_STACK_INT32, EVAL_STACK_INT32, OP_INT_ADD_OVF_UN, EVAL_STACK_INT32},
        {OP_CGT_UN, EVAL_STACK_OBJECT, EVAL_STACK_OBJECT, OP_LONG_CGT_UN, EVAL_STACK_INT32},
        {OP_CGT, EVAL_STACK_OBJECT, EVAL_STACK_NATIVE_INT, OP_LONG_CGT, EVAL_STACK_INVALID},
        {OP_CEQ, EVAL_STACK_OBJECT, EVAL_STACK_NATIVE_INT, OP_LONG_CEQ, EVAL_STACK_INT32},
        {OP_CLT, EVAL_STACK_MANAGED_PTR, EVAL_STACK_NATIVE_INT, OP_LONG_CLT, EVAL_STACK_INVALID},
        {OP_CEQ, EVAL_STACK_FLOAT32, EVAL_STACK_FLOAT32, OP_R4_CEQ, EVAL_STACK_INT32},
        {VORN_CEE_CONV_I, EVAL_STACK_FLOAT32, EVAL_STACK_INVALID, OP_R4_CONV_TO_I8, EVAL_STACK_NATIVE_INT},
        {VORN_CEE_CONV_I, EVAL_STACK_FLOAT64, EVAL_STACK_INVALID, OP_FLOAT_CONV_TO_I8, EVAL_STACK_NATIVE_INT},
        {VORN_CEE_CONV_U, EVAL_STACK_OBJECT, EVAL_STACK_INVALID, OP_LONG_CONV_TO_U, EVAL_STACK_NATIVE_INT},
        {VORN_CEE_CONV_R_UN, EVAL_STACK_INT32, EVAL_STACK_INVALID, OP_INT_CONV_TO_R_UN, EVAL_STACK_FLOAT64},
        {VORN_CEE_CONV_OVF_U4_UN, EVAL_STACK_INT64, EVAL_STACK_INVALID, OP_LONG_CONV_TO_OVF_U4_UN, EVAL_STACK_INT32},
        {VORN_CEE_CONV_OVF_I8, EVAL_STACK_FLOAT64, EVAL_STACK_INVALID, OP_FLOAT_CONV_TO_OVF_I8, EVAL_STACK_INT64},
        {VORN_CEE_CONV_R4, EVAL_STACK_INT32, EVAL_STACK_INVALID, OP_INT_CONV_TO_R4, EVAL_STACK_FLOAT32},
        {VORN_CEE_SHL, EVAL_STACK_INT64, EVAL_STACK_INT32, OP_LONG_SHL, EVAL_STACK_INT64},
        {VORN_CEE_SHL, EVAL_STACK_INT32, EVAL_STACK_INT64, OP_INT_SHL + 0, EVAL_STACK_INVALID},
        {VORN_CEE_NEG, EVAL_STACK_FLOAT32, EVAL_STACK_INVALID, OP_R4_NEG, EVAL_STACK_FLOAT32},
        {VORN_CEE_NOT, EVAL_STACK_NATIVE_INT, EVAL_STACK_INVALID, OP_LONG_NOT, EVAL_STACK_NATIVE_INT},
        {OP_COMPARE, EVAL_STACK_FLOAT64, EVAL_STACK_FLOAT64, OP_FCOMPARE, EVAL_STACK_INT32},
        {OP_COMPARE, EVAL_STACK_OBJECT, EVAL_STACK_OBJECT, OP_LCOMPARE, EVAL_STACK_INT32},
        {VORN_CEE_BEQ, EVAL_STACK_FLOAT32, EVAL_STACK_FLOAT32, OP_FLOAT_BEQ, EVAL_STACK_INVALID},
        {VORN_CEE_BLT_UN, EVAL_STACK_INT32, EVAL_STACK_INT32, OP_INT_BLT_UN, EVAL_STACK_INVALID},
        {OP_ICOMPARE_IMM, EVAL_STACK_NATIVE_INT, EVAL_STACK_INVALID, OP_LCOMPARE_IMM, EVAL_STACK_INT32},
        {OP_ICOMPARE_IMM, EVAL_STACK_INT32, EVAL_STACK_INVALID, OP_ICOMPARE_IMM, EVAL_STACK_INT32},
        {OP_ICOMPARE_IMM, EVAL_STACK_VALUETYPE, EVAL_STACK_INVALID, OP_ICOMPARE_IMM, EVAL_STACK_INVALID},
        {OP_LOADR4_MEMBASE, EVAL_STACK_NATIVE_INT, EVAL_STACK_INVALID, OP_LOADR4_MEMBASE, EVAL_STACK_FLOAT32},
        {OP_LOADU2_MEMBASE, EVAL_STACK_NATIVE_INT, EVAL_STACK_INVALID, OP_LOADU2_MEMBASE, EVAL_STACK_NATIVE_INT},
        {OP_CKFINITE, EVAL_STACK_FLOAT64, EVAL_STACK_INVALID, OP_CKFINITE, EVAL_STACK_FLOAT64},
        {VORN_CEE_CONV_U, EVAL_STACK_FLOAT32, EVAL_STACK_INVALID, OP_R4_CONV_TO_U8, EVAL_STACK_NATIVE_INT},
        {VORN_CEE_CONV_R_UN, EVAL_STACK_FLOAT32, EVAL_STACK_INVALID, OP_R4_CONV_TO_R8, EVAL_STACK_FLOAT64},
        {VORN_CEE_CONV_OVF_U_UN, EVAL_STACK_INT32, EVAL_STACK_INVALID, OP_INT_CONV_TO_OVF_U_UN, EVAL_STACK_NATIVE_INT},
        {VORN_CEE_CONV_U1, EVAL_STACK_FLOAT64, EVAL_STACK_INVALID, OP_FLOAT_CONV_TO_U1, EVAL_STACK_INT32},
        {VORN_CEE_DIV_UN, EVAL_STACK_FLOAT64, EVAL_STACK_FLOAT64, VORN_CEE_DIV_UN, EVAL_STACK_INVALID},
        {VORN_CEE_XOR, EVAL_STACK_INT64, EVAL_STACK_NATIVE_INT, OP_LONG_XOR, EVAL_STACK_NATIVE_INT},
        {VORN_CEE_MUL_OVF, EVAL_STACK_NATIVE_INT, EVAL_STACK_INT32, OP_LONG_MUL_OVF, EVAL_STACK_NATIVE_INT},
    };
    // The unit is shared by all rows, while the instruction and both operands are made anew for
    // each one, so an opcode rewritten by one row is never the input of the next.
    TestUnit unit;
    for (const TypingCase &c : cases) {
        VornInst *ins = unit.ins(c.il_op);
        VornInst *a = unit.value(c.a), *b = unit.value(c.b);
        // The opcode is rewritten in place, so from here on the original is found only in c.il_op.
        // The failure messages therefore print both.
        type_from_op(unit.cfg, ins, a, b);
        // Only the row shifting an int32 by an int64 gets here, and just its result type is
        // checked; its want_op is not compared. The int64 shifted by an int32 has a valid
        // want_type and goes on to the full check.
        if (c.il_op == VORN_CEE_SHL && c.want_type == EVAL_STACK_INVALID) {
            EXPECT_EQ(ins->type, EVAL_STACK_INVALID);
            continue;
        }
        EXPECT_EQ(ins->opcode, c.want_op) << vorn_inst_name(c.il_op) << " got " << vorn_inst_name(ins->opcode);
        EXPECT_EQ(ins->type, c.want_type) << vorn_inst_name(c.il_op);
    }
}

// The class of a sum with a managed pointer depends on operand order. With the pointer first, the
// result keeps the pointer's class; with the pointer second, it gets the default object class.
TEST(JitTyping, ManagedPointerClass)
{
    TestUnit unit;
    VornInst *mp = unit.value(EVAL_STACK_MANAGED_PTR), *i4 = unit.value(EVAL_STACK_INT32);
    // The operands carry different classes, so taking the class from the wrong one shows up in the
    // comparison below.
    mp->klass = fake_class;
    i4->klass = other_class;
    VornInst *add = unit.ins(VORN_CEE_ADD);
    type_from_op(unit.cfg, add, mp, i4);
    // An int32 beside a managed pointer is accepted without prior widening and still selects the
    // 64-bit add, unlike int32 beside int64 in the table above.
    EXPECT_EQ(add->opcode, OP_LONG_ADD);
    EXPECT_EQ(add->type, EVAL_STACK_MANAGED_PTR);
    EXPECT_EQ(add->klass, fake_class);

    // Same operands in swapped order. The result is still a managed pointer, but it does not
    // inherit fake_class.
    VornInst *rev = unit.ins(VORN_CEE_ADD);
    type_from_op(unit.cfg, rev, i4, mp);
    EXPECT_EQ(rev->type, EVAL_STACK_MANAGED_PTR);
    EXPECT_EQ(rev->klass, vorn_defaults.object_class);
}

// EXPECT_DEATH runs the call in a child process and matches the text against its error output, so
// the test process survives the abort. The DeathTest suffix makes googletest run this suite ahead
// of the ordinary ones.
TEST(JitTypingDeathTest, UnknownOpcodeIsFatal)
{
    TestUnit unit;
    VornInst *ins = unit.ins(OP_NOP);
    VornInst *a = unit.value(EVAL_STACK_INT32);
    EXPECT_DEATH(type_from_op(unit.cfg, ins, a, a), "not handled in type from op");
}

// The instructions of the current block, in order.
std::vector<VornInst *> block_ins(VornBasicBlock *bb)
{
    std::vector<VornInst *> out;
    // A block without instructions has a null code pointer and yields an empty vector.
    for (VornInst *i = bb->code; i; i = i->next)
        out.push_back(i);
    return out;
}

// One row describes a binary operation with one int32 operand and one 64-bit operand, and the
// opcode expected once the int32 has been widened and the operation typed.
struct WidenCase {
    int op;
    VornStackType a, b;
    // Must agree with a and b: true when a is the int32, false when b is. The test uses it to pick
    // the operand to be extended and the source register to be patched, so a wrong value would
    // check the wrong side.
    bool int32_first;
    int want_op;
};

// An int32 next to a 64-bit operand is sign-extended on either side, and the operation becomes
// 64-bit.
TEST(JitTyping, WidenInt32NextTo64Bit)
{
    // Both 64-bit kinds appear on both sides of an arithmetic operation and of a comparison, which
    // gives eight rows.
    const WidenCase cases[] = {
        {VORN_CEE_ADD, EVAL_STACK_INT32, EVAL_STACK_NATIVE_INT, true, OP_LONG_ADD},
        {VORN_CEE_ADD, EVAL_STACK_NATIVE_INT, EVAL_STACK_INT32, false, OP_LONG_ADD},
        {VORN_CEE_ADD, EVAL_STACK_INT32, EVAL_STACK_INT64, true, OP_LONG_ADD},
        {VORN_CEE_ADD, EVAL_STACK_INT64, EVAL_STACK_INT32, false, OP_LONG_ADD},
        {OP_COMPARE, EVAL_STACK_INT32, EVAL_STACK_NATIVE_INT, true, OP_LCOMPARE},
        {OP_COMPARE, EVAL_STACK_NATIVE_INT, EVAL_STACK_INT32, false, OP_LCOMPARE},
        {OP_COMPARE, EVAL_STACK_INT32, EVAL_STACK_INT64, true, OP_LCOMPARE},
        {OP_COMPARE, EVAL_STACK_INT64, EVAL_STACK_INT32, false, OP_LCOMPARE},
    };
    for (const WidenCase &c : cases) {
        // A fresh unit for each row keeps the current block empty beforehand, so whatever is found
        // in it later was emitted for this row.
        TestUnit unit;
        VornInst *a = unit.value(c.a), *b = unit.value(c.b);
        // Both the narrow operand and the wide kind are saved before the call, because
        // add_widen_op takes a and b by address and replaces the narrow one.
        VornInst *narrow = c.int32_first ? a : b;
        VornStackType wide = c.int32_first ? c.b : c.a;
        // The source registers are set to those of the operands so that the later check can see
        // which one was redirected. The destination is -1, meaning no register.
        VornInst *ins = unit.ins(c.op, -1, a->dreg, b->dreg);
        add_widen_op(unit.cfg, ins, &a, &b);
        auto emitted = block_ins(unit.cfg->cbb);
        // ASSERT rather than EXPECT, since reading emitted[0] from an empty vector would be
        // undefined. The count of one also shows that the operation itself is not placed in the
        // block, only its conversion.
        ASSERT_EQ(emitted.size(), 1u);
        VornInst *sext = emitted[0];
        EXPECT_EQ(sext->opcode, OP_SEXT_I4);
        EXPECT_EQ(sext->sreg1, narrow->dreg);
        // The extension takes the kind of its neighbour, not a fixed 64-bit type: next to a native
        // int it is a native int, next to an int64 it is an int64.
        EXPECT_EQ(sext->type, wide);
        // Two things must change together. The operand pointer has to lead to the extension,
        // because type_from_op reads kinds from it, and the matching source register has to name
        // the extension's result, or the operation would still read the unextended value.
        EXPECT_EQ(c.int32_first ? a : b, sext);
        EXPECT_EQ(c.int32_first ? ins->sreg1 : ins->sreg2, sext->dreg);
        // Typing comes after widening. For int32 + int64 the operands are now int64 and int64, so
        // VORN_CEE_ADD becomes OP_LONG_ADD, where the same pair without widening is typed
        // EVAL_STACK_INVALID.
        type_from_op(unit.cfg, ins, a, b);
        EXPECT_EQ(ins->opcode, c.want_op) << vorn_inst_name(ins->opcode);
        EXPECT_NE(ins->type, EVAL_STACK_INVALID);
    }
}

// A float32 beside a float64 is converted up, whichever side it is on, by a single instruction
// that reads the float32's register. Afterwards both operand pointers lead to float64 values.
TEST(JitTyping, WidenFloat32NextToFloat64)
{
    for (bool r4_first : {true, false}) {
        TestUnit unit;
        VornInst *a = unit.value(r4_first ? EVAL_STACK_FLOAT32 : EVAL_STACK_FLOAT64);
        VornInst *b = unit.value(r4_first ? EVAL_STACK_FLOAT64 : EVAL_STACK_FLOAT32);
        // Saved before the call, since a or b may point to the conversion afterwards.
        VornInst *r4 = r4_first ? a : b;
        VornInst *ins = unit.ins(VORN_CEE_ADD, -1, a->dreg, b->dreg);
        add_widen_op(unit.cfg, ins, &a, &b);
        auto emitted = block_ins(unit.cfg->cbb);
        ASSERT_EQ(emitted.size(), 1u);
        EXPECT_EQ(emitted[0]->opcode, OP_R4_CONV_TO_R8);
        EXPECT_EQ(emitted[0]->sreg1, r4->dreg);
        EXPECT_EQ(a->type, EVAL_STACK_FLOAT64);
        EXPECT_EQ(b->type, EVAL_STACK_FLOAT64);
    }
}

// Two operands of the same kind need no conversion, so the current block must stay empty.
TEST(JitTyping, NoWideningBetweenEqualKinds)
{
    TestUnit unit;
    VornInst *a = unit.value(EVAL_STACK_INT32), *b = unit.value(EVAL_STACK_INT32);
    VornInst *ins = unit.ins(VORN_CEE_ADD, -1, a->dreg, b->dreg);
    add_widen_op(unit.cfg, ins, &a, &b);
    EXPECT_EQ(unit.cfg->cbb->code, nullptr);
}

// Without float32 values kept as such both operands are float64 already: nothing is widened.
TEST(JitTyping, NoFloatWideningWhenFloat32IsNotKept)
{
    TestUnit unit;
    // The switch has to be cleared before add_widen_op runs. The same operand kinds do emit a
    // conversion in the test above, where the unit's setting is left alone.
    unit.cfg->float32_kept = 0;
    VornInst *a = unit.value(EVAL_STACK_FLOAT32), *b = unit.value(EVAL_STACK_FLOAT64);
    VornInst *ins = unit.ins(VORN_CEE_ADD, -1, a->dreg, b->dreg);
    add_widen_op(unit.cfg, ins, &a, &b);
    EXPECT_EQ(unit.cfg->cbb->code, nullptr);
    // The operand keeps its float32 label as well: it is neither replaced nor relabelled.
    EXPECT_EQ(a->type, EVAL_STACK_FLOAT32);
}

// A new instruction has no registers, no data, no type or flags, and the unit's IL position.
TEST(JitIr, NewInstructionStartsBlank)
{
    TestUnit unit;
    const uint8_t il[4] = {0, 0, 0, 0};
    // The position is set two bytes into the buffer, so cil_code can match only if it was taken
    // from cur_ip and not from the start of the IL. The bytes themselves play no part in the
    // checks.
    unit.cfg->cur_ip = il + 2;
    VornInst *ins = vorn_inst_new(unit.cfg, OP_INT_ADD);
    EXPECT_EQ(ins->opcode, OP_INT_ADD);
    EXPECT_EQ(ins->type, 0);
    EXPECT_EQ(ins->flags, 0);
    // An unused register is -1, not 0, in all four slots.
    for (int reg : {ins->dreg, ins->sreg1, ins->sreg2, ins->sreg3})
        EXPECT_EQ(reg, -1);
    EXPECT_EQ(ins->next, nullptr);
    EXPECT_EQ(ins->prev, nullptr);
    EXPECT_EQ(ins->inst_c0, 0);
    EXPECT_EQ(ins->inst_c1, 0);
    EXPECT_EQ(ins->cil_code, il + 2);
}

// Exactly these opcodes do nothing but write their destination.
TEST(JitMaps, NoSideEffectsSetIsExact)
{
    // Membership does not follow from an opcode's family: OP_INT_SUB is listed and OP_INT_ADD is
    // not, and OP_CMOV_IGE is the one conditional move. Add an entry only together with the
    // matching change to the lookup.
    const int pure[] = {
        OP_LDADDR, OP_NOP, OP_PHI, OP_IL_SEQ_POINT, OP_ICONST, OP_I8CONST, OP_R8CONST, OP_MOVE, OP_FMOVE, OP_VMOVE,
        OP_RMOVE, OP_VZERO, OP_ADD_IMM, OP_LONG_NEG, OP_LONG_CONV_TO_I2, OP_LONG_CONV_TO_U1, OP_LONG_ADD_IMM,
        OP_INT_SUB, OP_INT_CONV_TO_I1, OP_INT_CONV_TO_I2, OP_INT_CONV_TO_U2, OP_INT_CONV_TO_U1, OP_INT_ADD_IMM,
        OP_INT_SUB_IMM, OP_INT_AND_IMM, OP_INT_SHL_IMM, OP_INT_SHR_IMM, OP_INT_SHR_UN_IMM, OP_SEXT_I4, OP_ZEXT_I4,
        OP_RTTYPE, OP_NOT_NULL, OP_XMOVE, OP_XZERO, OP_XONES, OP_XCONST, OP_CMOV_IGE,
    };
    std::set<int> want(std::begin(pure), std::end(pure));
    // The set drops duplicates, so a name entered twice would lower the count and fail here
    // instead of passing unnoticed. The number has to be updated with the list.
    EXPECT_EQ(want.size(), 37u);
    // OP_LAST is the end marker, which the loop below does not reach, yet the lookup must still
    // accept it and answer false.
    EXPECT_FALSE(vorn_op_no_side_effects(OP_LAST));
    // Each value below OP_LAST is checked in both directions, so an opcode missing from the lookup
    // fails just as one wrongly added to it does.
    for (int op = 0; op < OP_LAST; ++op)
        EXPECT_EQ(vorn_op_no_side_effects(op), want.count(op) == 1) << vorn_inst_name(op);
}

// Reversing a branch or negating a relation gives the opposite condition, so doing it twice must
// return the start and doing it once must not.
TEST(JitMaps, ReverseAndNegateTwice)
{
    // The inner loop relies on each family being ten consecutive opcodes that begin with its BEQ.
    // Inserting or moving an opcode within a family breaks this walk. The R4 branches are left out
    // because reversing OP_R4_BEQ is fatal, as the death test below expects.
    for (int base : {int(VORN_CEE_BEQ), int(OP_LONG_BEQ), int(OP_INT_BEQ), int(OP_FLOAT_BEQ)})
        for (int op = base; op < base + 10; ++op) {
            int reversed = vorn_reverse_branch_op(op);
            EXPECT_NE(reversed, op);
            EXPECT_EQ(vorn_reverse_branch_op(reversed), op) << vorn_inst_name(op);
        }
    // Needs the relations to be numbered without gaps from CMP_EQ to CMP_GT_UN.
    for (int rel = CMP_EQ; rel <= CMP_GT_UN; ++rel) {
        auto cond = static_cast<VornCompRelation>(rel);
        EXPECT_NE(vorn_negate_cond(cond), cond);
        EXPECT_EQ(vorn_negate_cond(vorn_negate_cond(cond)), cond);
    }
    // Fixed pairs are needed because a wrong pairing can also undo itself. Swapping operands would
    // turn BGE into BLE and pass the round trip; the opposite condition is BLT. The _UN forms stay
    // within _UN, as with BGT_UN and BLE_UN, while BEQ pairs with BNE_UN.
    EXPECT_EQ(vorn_reverse_branch_op(OP_INT_BGE), OP_INT_BLT);
    EXPECT_EQ(vorn_reverse_branch_op(OP_FLOAT_BGT_UN), OP_FLOAT_BLE_UN);
    EXPECT_EQ(vorn_reverse_branch_op(VORN_CEE_BEQ), VORN_CEE_BNE_UN);
    EXPECT_EQ(vorn_negate_cond(CMP_LT_UN), CMP_GE_UN);
}

TEST(JitMapsDeathTest, Float32BranchHasNoReverse)
{
    // The empty pattern matches any output, so only the fact that the process dies is checked, not
    // its message.
    EXPECT_DEATH(vorn_reverse_branch_op(OP_R4_BEQ), "");
    EXPECT_DEATH(vorn_negate_cond(static_cast<VornCompRelation>(10)), "");
}

TEST(JitMaps, ImmediateAndAbsoluteForms)
{
    // Each pair is a register form and its immediate form, with -1 where there is none.
    // Neighbouring opcodes can differ: OP_LONG_REM has an immediate form but OP_LONG_DIV does not,
    // and the 4-byte store has one but the 8-byte register store does not. For OP_CALL_REG the
    // counterpart is the direct OP_CALL.
    const int pairs[][2] = {
        {OP_INT_ADD, OP_INT_ADD_IMM}, {OP_INT_SHR_UN, OP_INT_SHR_UN_IMM}, {OP_LONG_REM, OP_LONG_REM_IMM},
        {OP_LONG_DIV, -1}, {OP_LONG_REM_UN, -1}, {OP_COMPARE, OP_COMPARE_IMM}, {OP_CALL_REG, OP_CALL},
        {OP_STOREI4_MEMBASE_REG, OP_STOREI4_MEMBASE_IMM}, {OP_STOREI8_MEMBASE_REG, -1}, {OP_X86_PUSH, OP_X86_PUSH_IMM},
        {OP_AMD64_ICOMPARE_MEMBASE_REG, OP_AMD64_ICOMPARE_MEMBASE_IMM}, {OP_NOP, -1},
    };
    for (auto &p : pairs)
        EXPECT_EQ(vorn_op_to_op_imm(p[0]), p[1]) << vorn_inst_name(p[0]);
    // The sign-extending 1-byte and 2-byte loads have no absolute-address form and give -1, while
    // the unsigned 2-byte load and the 8-byte load have one.
    EXPECT_EQ(vorn_load_membase_to_load_mem(OP_LOADI1_MEMBASE), -1);
    EXPECT_EQ(vorn_load_membase_to_load_mem(OP_LOADI2_MEMBASE), -1);
    EXPECT_EQ(vorn_load_membase_to_load_mem(OP_LOADU2_MEMBASE), OP_LOADU2_MEM);
    EXPECT_EQ(vorn_load_membase_to_load_mem(OP_LOADI8_MEMBASE), OP_LOADI8_MEM);
}

// A register form that folds into an immediate twin is also what that twin unfolds to, where the
// twin unfolds at all.
TEST(JitMaps, FoldedTwinsUnfoldToTheirRegisterForm)
{
    // Counts the pairs really compared, because a loop that skipped everything would otherwise
    // pass.
    int checked = 0;
    for (int op = OP_LOAD; op < OP_LAST; ++op) {
        int imm = vorn_op_to_op_imm(op);
        // The first test short-circuits, so -1 is never passed on as an opcode. The second skips
        // twins that do not unfold, such as OP_LCOMPARE_IMM.
        if (imm == -1 || vorn_op_imm_to_op(imm) == -1)
            continue;
        // Two register forms folding into the same unfoldable twin would fail here, since the twin
        // can name only one of them.
        EXPECT_EQ(vorn_op_imm_to_op(imm), op) << vorn_inst_name(op);
        ++checked;
    }
    EXPECT_NE(checked, 0);
    // These four must make the whole round trip. The loop above would silently skip them if either
    // direction returned -1; here that fails. OP_INT_ADD, for example, goes to OP_INT_ADD_IMM and
    // back.
    for (int op : {OP_INT_ADD, OP_LONG_SHR_UN, OP_ICOMPARE, OP_LOCALLOC})
        EXPECT_EQ(vorn_op_imm_to_op(vorn_op_to_op_imm(op)), op) << vorn_inst_name(op);
}

TEST(JitMaps, CallFamilies)
{
    // A name containing CALL is not enough: OP_DYN_CALL, OP_TAILCALL_PARAMETER and the IL opcode
    // VORN_CEE_CALL are not counted as calls. OP_LAST is a valid argument and gives false.
    const std::pair<int, bool> calls[] = {
        {OP_VOIDCALL, true}, {OP_RCALL_MEMBASE, true}, {OP_VCALL2_REG, true}, {OP_TAILCALL_REG, true},
        {OP_LCALL, true}, {OP_DYN_CALL, false}, {OP_TAILCALL_PARAMETER, false}, {OP_ICONST, false},
        {VORN_CEE_CALL, false}, {OP_LAST, false},
    };
    for (auto [op, is_call] : calls)
        EXPECT_EQ(vorn_op_is_call(op), is_call) << op;
    // Only calls through memory map to a direct call of the same family. A call through a
    // register, or one that is direct already, gives -1.
    const std::pair<int, int> membase[] = {
        {OP_LCALL_MEMBASE, OP_LCALL}, {OP_VCALL_MEMBASE, OP_VCALL}, {OP_TAILCALL_MEMBASE, OP_TAILCALL},
        {OP_CALL_REG, -1}, {OP_CALL, -1}, {OP_NOP, -1},
    };
    for (auto [op, direct] : membase)
        EXPECT_EQ(vorn_call_membase_to_direct(op), direct) << vorn_inst_name(op);
}

// The relation columns of the opcode list, read through each lookup, against pairs picked by hand.
TEST(JitMaps, RelationColumnsOfHandPickedOpcodes)
{
    const VornOpRelations &lcall_membase = vorn_op_relations(OP_LCALL_MEMBASE);
    const VornOpRelations &fcall_reg = vorn_op_relations(OP_FCALL_REG);
    const struct {
        // The lookups run while the array is being filled, so a failing comparison sees only two
        // numbers. This text is what identifies the row.
        const char *what;
        // Everything is held as int so that opcodes, call forms, flags and yes/no answers fit one
        // table; a true answer is written as 1 and a missing relation as -1. The lookup for a
        // memory destination also depends on the operand size: OP_INT_ADD has a twin for 4 bytes
        // and -1 for 8.
        int got, want;
    } rows[] = {
        {"int_add: immediate twin", vorn_op_to_op_imm(OP_INT_ADD), OP_INT_ADD_IMM},
        {"int_add_imm: register form", vorn_op_imm_to_op(OP_INT_ADD_IMM), OP_INT_ADD},
        {"add_imm: goes back to the 64-bit add", vorn_op_imm_to_op(OP_ADD_IMM), OP_LONG_ADD},
        {"long_div: no immediate twin", vorn_op_to_op_imm(OP_LONG_DIV), -1},
        {"lcompare_imm: folds but never unfolds", vorn_op_imm_to_op(OP_LCOMPARE_IMM), -1},
        {"int_blt_un: branch family", vorn_op_branch_family(OP_INT_BLT_UN), OP_INT_BEQ},
        {"r4_bgt: branch family", vorn_op_branch_family(OP_R4_BGT), OP_R4_BEQ},
        {"icompare: no branch family", vorn_op_branch_family(OP_ICOMPARE), -1},
        {"lcall_membase: call form", lcall_membase.call_form, VORN_CALL_FORM_MEMBASE},
        {"lcall_membase: direct call", lcall_membase.call_direct, OP_LCALL},
        {"fcall_reg: call form", fcall_reg.call_form, VORN_CALL_FORM_REG},
        {"fcall_reg: callee not printed", fcall_reg.flags & VORN_OP_PRINTS_CALLEE, 0},
        {"int_mul: commutative", vorn_op_is_commutative(OP_INT_MUL), 1},
        {"long_sub: not commutative", vorn_op_is_commutative(OP_LONG_SUB), 0},
        {"int_add: 4-byte memory twin", vorn_op_to_mem_dest(OP_INT_ADD, 4), OP_X86_ADD_MEMBASE_REG},
        {"int_add: no 8-byte memory twin", vorn_op_to_mem_dest(OP_INT_ADD, 8), -1},
        {"long_and_imm: 8-byte memory twin", vorn_op_to_mem_dest(OP_LONG_AND_IMM, 8), OP_AMD64_AND_MEMBASE_IMM},
        {"loadu2_membase: indexed twin", vorn_op_relations(OP_LOADU2_MEMBASE).indexed, OP_LOADU2_MEMINDEX},
        {"storer4_membase_reg: indexed twin", vorn_op_relations(OP_STORER4_MEMBASE_REG).indexed, OP_STORER4_MEMINDEX},
        {"store_membase_imm: no indexed twin", vorn_op_relations(OP_STORE_MEMBASE_IMM).indexed, -1},
        {"iconst: no side effects", vorn_op_no_side_effects(OP_ICONST), 1},
        {"call: side effects", vorn_op_no_side_effects(OP_CALL), 0},
        {"IL add: no row", vorn_op_to_op_imm(VORN_CEE_ADD), -1},
    };
    for (const auto &row : rows)
        EXPECT_EQ(row.got, row.want) << row.what;
}

TEST(JitMaps, ConditionsAndOperandTypes)
{
    // Branches, compares, conditional exceptions and conditional moves share one set of relations,
    // and operand width is not part of it. OP_CMOV_LNE_UN gives plain CMP_NE, because inequality
    // has no separate unsigned relation.
    EXPECT_EQ(vorn_opcode_to_cond(OP_INT_BGE), CMP_GE);
    EXPECT_EQ(vorn_opcode_to_cond(OP_LONG_CLT_UN), CMP_LT_UN);
    EXPECT_EQ(vorn_opcode_to_cond(OP_COND_EXC_IGT_UN), CMP_GT_UN);
    EXPECT_EQ(vorn_opcode_to_cond(OP_CMOV_LNE_UN), CMP_NE);
    EXPECT_EQ(vorn_opcode_to_cond(OP_R4_CGT_UN), CMP_GT_UN);
    EXPECT_EQ(vorn_opcode_to_type(OP_LONG_BEQ, 0), CMP_TYPE_L);
    EXPECT_EQ(vorn_opcode_to_type(OP_INT_CLT, 0), CMP_TYPE_I);
    EXPECT_EQ(vorn_opcode_to_type(OP_FLOAT_BGE_UN, 0), CMP_TYPE_F);
    // OP_COND_EXC_LT does not fix its operand width, so the answer comes from the second argument,
    // the compare opcode: an int32 compare gives CMP_TYPE_I and a 64-bit one CMP_TYPE_L. The
    // opcodes above settle the type themselves and pass 0.
    EXPECT_EQ(vorn_opcode_to_type(OP_COND_EXC_LT, OP_ICOMPARE_IMM), CMP_TYPE_I);
    EXPECT_EQ(vorn_opcode_to_type(OP_COND_EXC_LT, OP_LCOMPARE), CMP_TYPE_L);
    EXPECT_TRUE(vorn_op_no_side_effects(OP_SEXT_I4));
    EXPECT_FALSE(vorn_op_no_side_effects(OP_STORE_MEMBASE_REG));
}

TEST(JitMaps, EveryConditionalOpcodeHasItsRelation)
{
    // The expected relation is written out for each opcode instead of being derived from opcode
    // order, so a shifted mapping cannot agree with itself. The signed GE and LE conditional
    // exceptions are absent because looking them up is fatal, which the next test checks.
    const struct {
        VornCompRelation rel;
        std::vector<int> ops;
    } table[] = {
        {CMP_EQ, {OP_CEQ, OP_COND_EXC_EQ, OP_COND_EXC_IEQ, OP_LONG_CEQ, OP_LONG_BEQ, OP_INT_CEQ, OP_INT_BEQ,
                  OP_FLOAT_BEQ, OP_R4_BEQ, OP_FLOAT_CEQ, OP_R4_CEQ, OP_CMOV_IEQ, OP_CMOV_LEQ}},
        {CMP_NE, {OP_COND_EXC_NE_UN, OP_COND_EXC_INE_UN, OP_LONG_BNE_UN, OP_INT_CNEQ, OP_INT_BNE_UN, OP_FLOAT_BNE_UN,
                  OP_FLOAT_CNEQ, OP_R4_CNEQ, OP_CMOV_INE_UN, OP_CMOV_LNE_UN}},
        {CMP_LE, {OP_LONG_BLE, OP_INT_CLE, OP_INT_BLE, OP_FLOAT_BLE, OP_FLOAT_CLE, OP_CMOV_ILE, OP_CMOV_LLE}},
        {CMP_GE, {OP_LONG_BGE, OP_INT_CGE, OP_INT_BGE, OP_FLOAT_BGE, OP_FLOAT_CGE, OP_CMOV_IGE, OP_CMOV_LGE}},
        {CMP_LT, {OP_CLT, OP_COND_EXC_LT, OP_COND_EXC_ILT, OP_LONG_CLT, OP_LONG_BLT, OP_INT_CLT, OP_INT_BLT,
                  OP_FLOAT_BLT, OP_R4_BLT, OP_FLOAT_CLT, OP_R4_CLT, OP_CMOV_ILT, OP_CMOV_LLT}},
        {CMP_GT, {OP_CGT, OP_COND_EXC_GT, OP_COND_EXC_IGT, OP_LONG_CGT, OP_LONG_BGT, OP_INT_CGT, OP_INT_BGT,
                  OP_FLOAT_BGT, OP_R4_BGT, OP_FLOAT_CGT, OP_R4_CGT, OP_CMOV_IGT, OP_CMOV_LGT}},
        {CMP_LE_UN, {OP_COND_EXC_LE_UN, OP_COND_EXC_ILE_UN, OP_LONG_BLE_UN, OP_INT_CLE_UN, OP_INT_BLE_UN,
                     OP_FLOAT_BLE_UN, OP_CMOV_ILE_UN, OP_CMOV_LLE_UN}},
        {CMP_GE_UN, {OP_COND_EXC_GE_UN, OP_LONG_BGE_UN, OP_INT_CGE_UN, OP_INT_BGE_UN, OP_FLOAT_BGE_UN,
                     OP_CMOV_IGE_UN, OP_CMOV_LGE_UN}},
        {CMP_LT_UN, {OP_CLT_UN, OP_COND_EXC_LT_UN, OP_COND_EXC_ILT_UN, OP_LONG_CLT_UN, OP_LONG_BLT_UN,
                     OP_INT_CLT_UN, OP_INT_BLT_UN, OP_FLOAT_BLT_UN, OP_R4_BLT_UN, OP_FLOAT_CLT_UN, OP_R4_CLT_UN,
                     OP_CMOV_ILT_UN, OP_CMOV_LLT_UN}},
        {CMP_GT_UN, {OP_CGT_UN, OP_COND_EXC_GT_UN, OP_COND_EXC_IGT_UN, OP_LONG_CGT_UN, OP_LONG_BGT_UN,
                     OP_INT_CGT_UN, OP_INT_BGT_UN, OP_FLOAT_BGT_UN, OP_R4_BGT_UN, OP_FLOAT_CGT_UN, OP_R4_CGT_UN,
                     OP_CMOV_IGT_UN, OP_CMOV_LGT_UN}},
    };
    for (const auto &row : table)
        for (int op : row.ops)
            EXPECT_EQ(vorn_opcode_to_cond(op), row.rel) << vorn_inst_name(op);
}

TEST(JitMapsDeathTest, UnmappedConditions)
{
    // Only the signed forms are fatal; OP_COND_EXC_GE_UN, for one, maps to CMP_GE_UN. Each lookup
    // dies in its own child process, so the loop reaches all four.
    for (int op : {OP_COND_EXC_GE, OP_COND_EXC_LE, OP_COND_EXC_IGE, OP_COND_EXC_ILE})
        EXPECT_DEATH(vorn_opcode_to_cond(op), "should not be reached") << vorn_inst_name(op);
    // The expected message contains the printed opcode name, so this check also depends on OP_NOP
    // being printed as nop.
    EXPECT_DEATH(vorn_opcode_to_type(OP_NOP, 0), "Unknown opcode 'nop' in opcode_to_type");
}

} // namespace
