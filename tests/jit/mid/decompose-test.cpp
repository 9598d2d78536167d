// Decomposition of single instructions: golden IR of the rewrites, and the checked conversions run
// on a small evaluator of the emitted compares, conditional exceptions and moves, so the range
// checks are tested by the values they let through or reject, including the edge values.
#include <gtest/gtest.h>

#include <cstdint>
#include <map>
#include <string>

#include "jit/opt/jit-decompose.h"
#include "jit/ir/jit-options.h"
#include "jit/ir/jit-print.h"
#include "mid-unit.h"

namespace {

// These numbers reappear in the golden lines: 40 is the destination, 41 and 42 are the sources.
constexpr int D = 40, S1 = 41, S2 = 42;

// Builds one instruction in block 0 and decomposes it there. Both sources are set even for
// conversions, which need one. A rewrite that only changes the opcode therefore still lists 42,
// while a newly emitted instruction lists -1 in that place.
VornInst *decompose(MidUnit &u, int op, const char *carried = nullptr, uint8_t type = EVAL_STACK_INT32)
{
    VornInst *ins = u.add(0, op, D, S1, S2);
    ins->type = type;
    // The exception class a checked operation should raise travels in this data slot. With null,
    // the checked forms raise OverflowException.
    ins->data[0].p = const_cast<char *>(carried);
    VornInst *out = vorn_decompose_opcode(u.cfg, ins);
    // Later code refers to the result by its register and type, so the instruction handed back
    // must still define D with the type of the original.
    EXPECT_EQ(out->dreg, D) << vorn_inst_name(op);
    EXPECT_EQ(out->type, type) << vorn_inst_name(op);
    return out;
}

// --- an evaluator of the emitted sequences ---------------------------------------------------

struct Outcome {
    bool thrown;
    std::string exception;
    // Meaningful only when nothing was thrown; a thrown outcome carries 0.
    int64_t value;
};

bool is_cond_exc(int op)
{
    // Relies on the conditional exceptions forming two unbroken runs in the opcode numbering, one
    // ending in NC and one in INC.
    return (op >= OP_COND_EXC_EQ && op <= OP_COND_EXC_NC) || (op >= OP_COND_EXC_IEQ && op <= OP_COND_EXC_INC);
}

// The condition of a conditional exception, after a compare of a with b (unsigned forms compare
// the operands as unsigned values of the compare's width).
bool holds(int op, int64_t a, int64_t b, bool wide)
{
    // The width matters for negative values: -1 becomes 4294967295 after a 32-bit compare, but
    // 18446744073709551615 after a 64-bit one.
    uint64_t ua = wide ? static_cast<uint64_t>(a) : static_cast<uint32_t>(a);
    uint64_t ub = wide ? static_cast<uint64_t>(b) : static_cast<uint32_t>(b);
    switch (op) {
    case OP_COND_EXC_EQ: case OP_COND_EXC_IEQ: return a == b;
    case OP_COND_EXC_GT: case OP_COND_EXC_IGT: return a > b;
    case OP_COND_EXC_LT: case OP_COND_EXC_ILT: return a < b;
    case OP_COND_EXC_GT_UN: case OP_COND_EXC_IGT_UN: return ua > ub;
    case OP_COND_EXC_LE_UN: case OP_COND_EXC_ILE_UN: return ua <= ub;
    // A condition the evaluator does not model fails the test, so a new rewrite cannot pass by
    // being ignored. The same holds for unknown opcodes in compute.
    default: ADD_FAILURE() << "condition " << vorn_inst_name(op); return false;
    }
}

int64_t compute(const VornInst *i, int64_t s)
{
    switch (i->opcode) {
    case OP_MOVE: return s;
    case OP_SEXT_I4: return static_cast<int32_t>(s);
    case OP_ZEXT_I4: return static_cast<uint32_t>(s);
    case OP_INT_CONV_TO_I1: case OP_LONG_CONV_TO_I1: return static_cast<int8_t>(s);
    case OP_INT_CONV_TO_I2: case OP_LONG_CONV_TO_I2: return static_cast<int16_t>(s);
    // The 32-bit forms clear the upper half of the register, whereas OP_AND_IMM works on all 64
    // bits.
    case OP_INT_AND_IMM: return static_cast<uint32_t>(s & i->inst_imm);
    case OP_AND_IMM: return s & i->inst_imm;
    // The value is cut to 32 bits before the shift, so a shift by 0 is a plain zero extension:
    // 0x123456789 becomes 0x23456789.
    case OP_INT_SHR_UN_IMM: return static_cast<uint32_t>(s) >> i->inst_imm;
    default: ADD_FAILURE() << "opcode " << vorn_inst_name(i->opcode); return 0;
    }
}

Outcome run(const VornBasicBlock *bb, int64_t input)
{
    // Only the source register has a value at the start. Any other register reads as 0 until it is
    // written, because the map creates missing entries that way.
    std::map<int, int64_t> regs{{S1, input}};
    // These three stand in for the processor's flags. They keep the last compare until the next
    // one, so a conditional exception tests the compare most recently run before it.
    int64_t a = 0, b = 0;
    bool wide = false;
    for (const VornInst *i = bb->code; i; i = i->next) {
        switch (i->opcode) {
        case OP_NOP: break;
        case OP_ICOMPARE_IMM:
            // Both sides are cut to 32 bits and sign-extended, so the upper half of the source
            // register has no influence on this compare.
            a = static_cast<int32_t>(regs[i->sreg1]), b = static_cast<int32_t>(i->inst_imm), wide = false;
            break;
        case OP_COMPARE_IMM: case OP_LCOMPARE_IMM: a = regs[i->sreg1], b = i->inst_imm, wide = true; break;
        default:
            if (is_cond_exc(i->opcode)) {
                // A condition that holds ends the run at once, and the conversion behind it never
                // executes. Otherwise control goes on to the next check. For 128 to a signed byte,
                // 128 > 127 holds and the run stops at the first check.
                if (holds(i->opcode, a, b, wide))
                    return {true, i->inst_exc_name, 0};
            } else {
                regs[i->dreg] = compute(i, regs[i->sreg1]);
            }
        }
    }
    return {false, "", regs[D]};
}

struct ConvCase {
    int op;
    int64_t input; // an int32 source is held sign-extended
    bool throws;
    // Compared with the whole 64-bit register, which tells a zero extension from a sign extension:
    // -1 converted as unsigned must give 4294967295 and not -1. Ignored when the case throws.
    int64_t want;
};

TEST(JitDecompose, CheckedConversionsByValue)
{
    // Limits are tested from both sides, such as 127 and 128, or -128 and -129. In the unsigned
    // forms the source counts as unsigned, so -1 is out of range for a signed byte although the
    // plain form would accept it. The unchecked OP_LONG_CONV_TO_I4 keeps the low half: 0x180000000
    // leaves 0x80000000, which is INT32_MIN.
    const ConvCase cases[] = {
        {OP_INT_CONV_TO_OVF_U1, -1, true, 0},  // the pointer-width compare sees a large value
        {OP_INT_CONV_TO_OVF_U1, 255, false, 255},
        {OP_INT_CONV_TO_OVF_U1, 256, true, 0},
        {OP_INT_CONV_TO_OVF_U1_UN, -1, true, 0},
        {OP_INT_CONV_TO_OVF_I1, 127, false, 127},
        {OP_INT_CONV_TO_OVF_I1, 128, true, 0},
        {OP_INT_CONV_TO_OVF_I1, -128, false, -128},
        {OP_INT_CONV_TO_OVF_I1, -129, true, 0},
        {OP_INT_CONV_TO_OVF_I1_UN, -1, true, 0},
        {OP_INT_CONV_TO_OVF_I2, -32768, false, -32768},
        {OP_INT_CONV_TO_OVF_I2, 32768, true, 0},
        {OP_INT_CONV_TO_OVF_I2_UN, 32767, false, 32767},
        {OP_INT_CONV_TO_OVF_U2, 65535, false, 65535},
        {OP_INT_CONV_TO_OVF_U2, -1, true, 0},
        {OP_INT_CONV_TO_OVF_U4, -1, true, 0},
        {OP_INT_CONV_TO_OVF_U4, INT32_MAX, false, INT32_MAX},
        {OP_INT_CONV_TO_OVF_I4_UN, -1, true, 0}, // 4294967295 as unsigned
        {OP_INT_CONV_TO_OVF_U8, -1, true, 0},
        {OP_INT_CONV_TO_OVF_U8, 7, false, 7},
        {OP_INT_CONV_TO_OVF_U8_UN, -1, false, 4294967295LL},
        {OP_INT_CONV_TO_OVF_I_UN, -2, false, 4294967294LL},
        {OP_LONG_CONV_TO_U4, 0x123456789LL, false, 0x23456789},
        {OP_LONG_CONV_TO_OVF_I1, -129, true, 0},
        {OP_LONG_CONV_TO_OVF_I1, -1, false, -1},
        {OP_LONG_CONV_TO_OVF_I1_UN, -1, true, 0},
        {OP_LONG_CONV_TO_OVF_I2, 40000, true, 0},
        {OP_LONG_CONV_TO_OVF_I4, INT32_MIN, false, INT32_MIN},
        {OP_LONG_CONV_TO_OVF_I4, INT64_C(-2147483649), true, 0},
        {OP_LONG_CONV_TO_OVF_I4_UN, 2147483648LL, true, 0},
        {OP_LONG_CONV_TO_OVF_I4_UN, INT32_MAX, false, INT32_MAX},
        {OP_LONG_CONV_TO_OVF_U1, 255, false, 255},
        {OP_LONG_CONV_TO_OVF_U1_UN, -1, true, 0},
        {OP_LONG_CONV_TO_OVF_U2_UN, 65536, true, 0},
        {OP_LONG_CONV_TO_OVF_U4, -1, true, 0},
        {OP_LONG_CONV_TO_OVF_U4, 4294967296LL, true, 0},
        {OP_LONG_CONV_TO_OVF_U4, 4294967295LL, false, 4294967295LL},
        {OP_LONG_CONV_TO_OVF_U4_UN, -1, true, 0},
        {OP_LONG_CONV_TO_OVF_U, -1, true, 0},
        {OP_LONG_CONV_TO_OVF_U8, INT64_MAX, false, INT64_MAX},
        {OP_LONG_CONV_TO_OVF_I8_UN, -1, true, 0},
        {OP_LONG_CONV_TO_OVF_I_UN, 9, false, 9},
        {OP_INT_CONV_TO_I8, -5, false, -5},
        {OP_INT_CONV_TO_U8, -1, false, 4294967295LL},
        {OP_LONG_CONV_TO_I4, 0x180000000LL, false, INT32_MIN},
        {OP_LONG_CONV_TO_OVF_I8, -3, false, -3},
    };
    for (const ConvCase &c : cases) {
        // A new unit for each case keeps block 0 free of the previous case's instructions.
        MidUnit u;
        decompose(u, c.op);
        Outcome o = run(u.bbs[0], c.input);
        EXPECT_EQ(o.thrown, c.throws) << vorn_inst_name(c.op) << " of " << c.input;
        if (c.throws)
            EXPECT_EQ(o.exception, "OverflowException") << vorn_inst_name(c.op);
        else
            EXPECT_EQ(o.value, c.want) << vorn_inst_name(c.op) << " of " << c.input;
    }
}

struct GoldenCase {
    int op;
    const char *carried;
    // Each line reads opcode, destination, two sources, then the immediate or the exception name;
    // -1 marks an unused register.
    Lines want;
};

TEST(JitDecompose, GoldenRewrites)
{
    // Signed checked arithmetic tests the overflow condition, the unsigned forms test the carry.
    // The conversion of an int64 to a checked uint32 needs two signed compares: 4294967296 is
    // caught by the upper one, while -1 passes that and is caught by the compare with 0.
    const GoldenCase cases[] = {
        {OP_INT_ADD_OVF, nullptr, {"int_addcc 40 41 42 0", "cond_exc_iov -1 -1 -1 OverflowException"}},
        {OP_INT_SUB_OVF, nullptr, {"int_subcc 40 41 42 0", "cond_exc_iov -1 -1 -1 OverflowException"}},
        // Every checked add and sub raises the class its instruction carries (a wrapper may have
        // remapped it), at either width and signedness.
        {OP_INT_ADD_OVF, "ArithmeticException", {"int_addcc 40 41 42 0", "cond_exc_iov -1 -1 -1 ArithmeticException"}},
        {OP_INT_SUB_OVF, "ArithmeticException", {"int_subcc 40 41 42 0", "cond_exc_iov -1 -1 -1 ArithmeticException"}},
        {OP_INT_ADD_OVF_UN, "ArithmeticException", {"int_addcc 40 41 42 0", "cond_exc_ic -1 -1 -1 ArithmeticException"}},
        {OP_INT_SUB_OVF_UN, "ArithmeticException", {"int_subcc 40 41 42 0", "cond_exc_ic -1 -1 -1 ArithmeticException"}},
        {OP_LONG_ADD_OVF, "ArithmeticException", {"addcc 40 41 42 0", "cond_exc_ov -1 -1 -1 ArithmeticException"}},
        {OP_LONG_ADD_OVF_UN, "ArithmeticException", {"addcc 40 41 42 0", "cond_exc_c -1 -1 -1 ArithmeticException"}},
        {OP_LONG_SUB_OVF, "ArithmeticException", {"subcc 40 41 42 0", "cond_exc_ov -1 -1 -1 ArithmeticException"}},
        {OP_LONG_SUB_OVF_UN, "ArithmeticException", {"subcc 40 41 42 0", "cond_exc_c -1 -1 -1 ArithmeticException"}},
        {OP_LONG_SUB_OVF_UN, nullptr, {"subcc 40 41 42 0", "cond_exc_c -1 -1 -1 OverflowException"}},
        {OP_INT_CONV_TO_I, nullptr, {"sext_i4 40 41 42 0"}},
        {OP_INT_CONV_TO_U, nullptr, {"zext_i4 40 41 42 0"}},
        {OP_FLOAT_CONV_TO_R8, nullptr, {"fmove 40 41 42 0"}},
        {OP_LONG_CONV_TO_OVF_I, nullptr, {"move 40 41 42 0"}},
        {OP_INT_CONV_TO_OVF_I1, nullptr, {"icompare_imm -1 41 -1 127", "cond_exc_igt -1 -1 -1 OverflowException",
                                          "icompare_imm -1 41 -1 -128", "cond_exc_ilt -1 -1 -1 OverflowException",
                                          "int_conv_to_i1 40 41 -1 0"}},
        {OP_INT_CONV_TO_OVF_U1, nullptr, {"compare_imm -1 41 -1 255", "cond_exc_igt_un -1 -1 -1 OverflowException",
                                          "int_and_imm 40 41 -1 255"}},
        // An int32's sign is tested with a 32-bit compare (its register's upper half is zero).
        {OP_INT_CONV_TO_OVF_U8, nullptr, {"icompare_imm -1 41 -1 0", "cond_exc_ilt -1 -1 -1 OverflowException",
                                          "zext_i4 40 41 -1 0"}},
        {OP_INT_CONV_TO_OVF_U, nullptr, {"icompare_imm -1 41 -1 0", "cond_exc_ilt -1 -1 -1 OverflowException",
                                         "zext_i4 40 41 -1 0"}},
        {OP_LONG_CONV_TO_U4, nullptr, {"int_shr_un_imm 40 41 -1 0"}},
        {OP_LONG_CONV_TO_OVF_U4, nullptr, {"lcompare_imm -1 41 -1 4294967295", "cond_exc_gt -1 -1 -1 OverflowException",
                                           "lcompare_imm -1 41 -1 0", "cond_exc_lt -1 -1 -1 OverflowException",
                                           "move 40 41 -1 0"}},
        // Division reaches the back end as it is on this target.
        {OP_INT_DIV, nullptr, {"int_div 40 41 42 0"}},
        {OP_LONG_REM_UN, nullptr, {"long_rem_un 40 41 42 0"}},
        {OP_INT_ADD, nullptr, {"int_add 40 41 42 0"}},
    };
    for (const GoldenCase &c : cases) {
        MidUnit u;
        decompose(u, c.op, c.carried);
        EXPECT_EQ(listing(u.bbs[0]), c.want) << vorn_inst_name(c.op);
        // None of these rewrites may mark the unit as needing emulated operations.
        EXPECT_EQ(u.cfg->has_emulated_ops, 0u);
    }
}

TEST(JitDecompose, ExplicitDivisionChecksWhenTheBackEndAsks)
{
    MidUnit u;
    // This capability makes the decomposition emit the division checks as instructions of their
    // own.
    u.cfg->backend.caps = VORN_BACKEND_NEED_DIV_CHECK;
    u.cfg->vreg_counter = 100;
    decompose(u, OP_INT_DIV);
    // The divisor is checked for zero first. Then register 100 records whether the divisor is -1
    // and 101 whether the dividend is -2147483648. Only both together overflow, as the quotient
    // 2147483648 does not fit an int32, so the two are combined with an and before the exception
    // is tested.
    EXPECT_EQ(listing(u.bbs[0]),
              (Lines{"icompare_imm -1 42 -1 0", "cond_exc_ieq -1 -1 -1 DivideByZeroException",
                     "icompare_imm -1 42 -1 -1", "int_ceq 100 -1 -1 0", "icompare_imm -1 41 -1 -2147483648",
                     "int_ceq 101 -1 -1 0", "int_and 100 100 101 0", "icompare_imm -1 100 -1 1",
                     "cond_exc_ieq -1 -1 -1 OverflowException", "int_div 40 41 42 0"}));
    MidUnit v;
    v.cfg->backend.caps = VORN_BACKEND_NEED_DIV_CHECK;
    // An unsigned remainder cannot overflow, so the check for zero is enough and no fresh register
    // is needed.
    decompose(v, OP_INT_REM_UN);
    EXPECT_EQ(listing(v.bbs[0]), (Lines{"icompare_imm -1 42 -1 0", "cond_exc_ieq -1 -1 -1 DivideByZeroException",
                                        "int_rem_un 40 41 42 0"}));
}

TEST(JitDecompose, ImmediateToRegisterForms)
{
    // A result of -1 means there is no register form to offer, either for that immediate opcode or
    // because the opcode is not an immediate one, like OP_INT_ADD. The pointer-width OP_ADD_IMM
    // maps to the 64-bit add.
    const std::pair<int, int> map[] = {
        {OP_COMPARE_IMM, OP_COMPARE}, {OP_ADD_IMM, OP_LONG_ADD}, {OP_LONG_SHR_UN_IMM, OP_LONG_SHR_UN},
        {OP_INT_SBB_IMM, OP_INT_SBB}, {OP_SUBCC_IMM, OP_SUBCC}, {OP_SUB_IMM, -1}, {OP_MUL_IMM, -1},
        {OP_SHL_IMM, -1}, {OP_DIV_UN_IMM, -1}, {OP_INT_ADD, -1},
    };
    for (auto [imm, reg] : map)
        EXPECT_EQ(vorn_op_imm_to_op(imm), reg) << vorn_inst_name(imm);

    MidUnit u;
    u.cfg->vreg_counter = 100;
    u.add(0, OP_ICONST, 41)->inst_c0 = 3;
    VornInst *sub = u.add(0, OP_INT_SUB_IMM, 40, 41);
    sub->inst_imm = -7;
    VornInst *alloc = u.add(0, OP_LOCALLOC_IMM, 43);
    alloc->inst_imm = 64;
    // The immediate is loaded into a fresh register by a constant placed directly before the
    // instruction, which then takes that register as its next source: the second for the
    // subtraction, the first for localloc. The old immediate stays in the instruction and still
    // shows in the listing.
    vorn_decompose_op_imm(u.cfg, u.bbs[0], sub);
    vorn_decompose_op_imm(u.cfg, u.bbs[0], alloc);
    EXPECT_EQ(listing(u.bbs[0]), (Lines{"iconst 41 -1 -1 0", "iconst 100 -1 -1 0", "int_sub 40 41 100 -7",
                                        "iconst 101 -1 -1 0", "localloc 43 101 -1 64"}));
    // The listing prints 0 for constants, so the loaded value has to be read from the inserted
    // instruction itself.
    EXPECT_EQ(u.bbs[0]->code->next->inst_c0, -7);
    // The highest register now in use is 101, and the block's bound must lie one above it.
    EXPECT_EQ(u.bbs[0]->max_vreg, 102);
}

} // namespace
