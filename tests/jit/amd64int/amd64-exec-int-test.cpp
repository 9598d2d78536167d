// Emitted integer code run on the processor: arithmetic, shifts, division, min/max, extensions,
// every compare, set, conditional move, branch and conditional exception over pairs of edge
// values, and the atomics under contention, each against the same operation computed in C++.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <climits>
#include <cstring>
#include <functional>
#include <thread>
#include <vector>

#include "amd64int-exec.h"
#include "jit/ir/jit-print.h"
#include "support/amd64-registers.h"
#include "support/bounded-wait.h"

namespace {

using namespace amd64_regs;

using Fn2 = int64_t (*)(int64_t, int64_t);
using Fn3 = int64_t (*)(int64_t, int64_t, int64_t);

// Each table is crossed with itself, giving 49 operand pairs per opcode. The 32-bit values are
// held sign-extended, so a negative one arrives with its upper register half all ones, which a
// 32-bit instruction has to ignore.
const int64_t edges64[] = {INT64_MIN, -1, 0, 1, INT64_MAX, 0x123456789LL, -77};
const int64_t edges32[] = {INT32_MIN, -1, 0, 1, INT32_MAX, 0x12345, -77};

// Writing a 32-bit register clears the upper half, so a 32-bit result is expected in this form: -1
// comes back as 0xFFFFFFFF.
uint64_t zext32(int64_t v) { return (uint32_t)v; }

// rax = a; rcx = b; op rax, rax, rcx; [move rax from `result`]; ret.
Fn2 binary(int opcode, int result = RAX)
{
    // The builder is deleted before the function is ever called, so the finished code has to
    // outlive it.
    auto *b = new ExecBuilder;
    // The operands go where the fixed-register instructions want them: the dividend in rax and a
    // variable shift count in rcx.
    b->emit(OP_MOVE, RAX, RDI);
    b->emit(OP_MOVE, RCX, RSI);
    // A remainder is left in rdx by the divide, so that case names rdx as destination and the next
    // move brings it to rax. For every other opcode here that move is from rax to itself.
    b->emit(opcode, result == RDX ? RDX : RAX, RAX, RCX);
    b->emit(OP_MOVE, RAX, result);
    b->ret();
    Fn2 f = b->finish_as<Fn2>();
    delete b;
    return f;
}

// The flag wide picks the operand table, and expect computes the whole 64-bit register content,
// not just the low half.
struct BinCase {
    int opcode;
    bool wide;
    std::function<int64_t(int64_t, int64_t)> expect;
};

int64_t i32(int64_t v) { return (int32_t)v; }

// Sums and products are formed in unsigned types because signed overflow is undefined in C++.
// INT32_MAX + 1 is therefore expected as 0x80000000, a positive 64-bit value. For min and max the
// signedness decides the pick: of -1 and 1 the signed minimum is 0xFFFFFFFF after extension, the
// unsigned one is 1.
const BinCase bin_cases[] = {
    {OP_INT_ADD, false, [](int64_t a, int64_t b) { return (int64_t)zext32((uint32_t)a + (uint32_t)b); }},
    {OP_LONG_ADD, true, [](int64_t a, int64_t b) { return (int64_t)((uint64_t)a + (uint64_t)b); }},
    {OP_INT_SUB, false, [](int64_t a, int64_t b) { return (int64_t)zext32((uint32_t)a - (uint32_t)b); }},
    {OP_LONG_SUB, true, [](int64_t a, int64_t b) { return (int64_t)((uint64_t)a - (uint64_t)b); }},
    {OP_INT_MUL, false, [](int64_t a, int64_t b) { return (int64_t)zext32((uint32_t)a * (uint32_t)b); }},
    {OP_LONG_MUL, true, [](int64_t a, int64_t b) { return (int64_t)((uint64_t)a * (uint64_t)b); }},
    {OP_INT_AND, false, [](int64_t a, int64_t b) { return (int64_t)zext32(a & b); }},
    {OP_LONG_OR, true, [](int64_t a, int64_t b) { return a | b; }},
    {OP_INT_XOR, false, [](int64_t a, int64_t b) { return (int64_t)zext32(a ^ b); }},
    {OP_INT_MIN, false, [](int64_t a, int64_t b) { return (int64_t)zext32(std::min(i32(a), i32(b))); }},
    {OP_INT_MAX, false, [](int64_t a, int64_t b) { return (int64_t)zext32(std::max(i32(a), i32(b))); }},
    {OP_INT_MIN_UN, false, [](int64_t a, int64_t b) { return (int64_t)std::min(zext32(a), zext32(b)); }},
    {OP_INT_MAX_UN, false, [](int64_t a, int64_t b) { return (int64_t)std::max(zext32(a), zext32(b)); }},
    {OP_LONG_MIN, true, [](int64_t a, int64_t b) { return std::min(a, b); }},
    {OP_LONG_MAX, true, [](int64_t a, int64_t b) { return std::max(a, b); }},
    {OP_LONG_MIN_UN, true, [](int64_t a, int64_t b) { return (int64_t)std::min((uint64_t)a, (uint64_t)b); }},
    {OP_LONG_MAX_UN, true, [](int64_t a, int64_t b) { return (int64_t)std::max((uint64_t)a, (uint64_t)b); }},
};

TEST(ExecInt, BinaryOperations)
{
    for (const BinCase &c : bin_cases) {
        Fn2 f = binary(c.opcode);
        for (int64_t a : c.wide ? edges64 : edges32)
            for (int64_t b : c.wide ? edges64 : edges32)
                EXPECT_EQ(f(a, b), c.expect(a, b)) << vorn_inst_name(c.opcode) << " " << a << ", " << b;
    }
}

struct DivCase {
    int opcode;
    bool wide;
    int result;
    std::function<int64_t(int64_t, int64_t)> expect;
};

// C++ and the processor both truncate toward zero and give the remainder the sign of the dividend.
// So -77 % 0x12345 stays -77, and the 32-bit form returns it as 0xFFFFFFB3.
const DivCase div_cases[] = {
    {OP_INT_DIV, false, RAX, [](int64_t a, int64_t b) { return (int64_t)zext32(i32(a) / i32(b)); }},
    {OP_INT_REM, false, RDX, [](int64_t a, int64_t b) { return (int64_t)zext32(i32(a) % i32(b)); }},
    {OP_INT_DIV_UN, false, RAX, [](int64_t a, int64_t b) { return (int64_t)(zext32(a) / zext32(b)); }},
    {OP_INT_REM_UN, false, RDX, [](int64_t a, int64_t b) { return (int64_t)(zext32(a) % zext32(b)); }},
    {OP_LONG_DIV, true, RAX, [](int64_t a, int64_t b) { return a / b; }},
    {OP_LONG_REM, true, RDX, [](int64_t a, int64_t b) { return a % b; }},
    {OP_LONG_DIV_UN, true, RAX, [](int64_t a, int64_t b) { return (int64_t)((uint64_t)a / (uint64_t)b); }},
    {OP_LONG_REM_UN, true, RDX, [](int64_t a, int64_t b) { return (int64_t)((uint64_t)a % (uint64_t)b); }},
};

// Division by zero and MIN / -1 are checked before the division by the front end.
TEST(ExecInt, Division)
{
    for (const DivCase &c : div_cases) {
        Fn2 f = binary(c.opcode, c.result);
        bool is_signed = c.opcode == OP_INT_DIV || c.opcode == OP_INT_REM || c.opcode == OP_LONG_DIV ||
                         c.opcode == OP_LONG_REM;
        for (int64_t a : c.wide ? edges64 : edges32)
            for (int64_t b : c.wide ? edges64 : edges32) {
                // Either pair would raise a divide fault and end the test process, and the C++
                // expectation would be undefined too. The unsigned opcodes still run MIN with -1,
                // which there is the largest divisor: 0x80000000 / 0xFFFFFFFF is 0.
                if (b == 0 || (is_signed && b == -1 && (c.wide ? a == INT64_MIN : i32(a) == INT32_MIN)))
                    continue;
                EXPECT_EQ(f(a, b), c.expect(a, b)) << vorn_inst_name(c.opcode) << " " << a << ", " << b;
            }
    }
}

struct ShiftCase {
    int opcode, imm_opcode;
    bool wide;
    std::function<int64_t(int64_t, int)> expect; // count already masked
};

// The expectations shift by a masked count because C++ leaves a shift by the full width or more
// undefined, while the processor uses only the low five or six bits of the count.
const ShiftCase shift_cases[] = {
    {OP_INT_SHL, OP_INT_SHL_IMM, false, [](int64_t a, int n) { return (int64_t)zext32((uint32_t)a << n); }},
    {OP_INT_SHR, OP_INT_SHR_IMM, false, [](int64_t a, int n) { return (int64_t)zext32(i32(a) >> n); }},
    {OP_INT_SHR_UN, OP_INT_SHR_UN_IMM, false, [](int64_t a, int n) { return (int64_t)(zext32(a) >> n); }},
    {OP_LONG_SHL, OP_LONG_SHL_IMM, true, [](int64_t a, int n) { return (int64_t)((uint64_t)a << n); }},
    {OP_LONG_SHR, OP_LONG_SHR_IMM, true, [](int64_t a, int n) { return a >> n; }},
    {OP_LONG_SHR_UN, OP_LONG_SHR_UN_IMM, true, [](int64_t a, int n) { return (int64_t)((uint64_t)a >> n); }},
};

TEST(ExecInt, ShiftsByRegisterAndImmediate)
{
    // The counts lie on both sides of the masks: 33 acts as 1 on 32 bits but as 33 on 64, 63 acts
    // as 31 or 63, and 65 acts as 1 on both.
    const int counts[] = {0, 31, 33, 63, 65};
    for (const ShiftCase &c : shift_cases) {
        // The register form is built once and receives its count as the second argument. The
        // immediate form has the count baked into the code, so it is rebuilt for each one and
        // ignores its second argument.
        Fn2 by_reg = binary(c.opcode);
        for (int n : counts) {
            ExecBuilder b;
            b.emit(OP_MOVE, RAX, RDI);
            b.emit(c.imm_opcode, RAX, RAX, -1, n);
            b.ret();
            Fn2 by_imm = b.finish_as<Fn2>();
            int masked = n & (c.wide ? 63 : 31);
            for (int64_t a : c.wide ? edges64 : edges32) {
                EXPECT_EQ(by_reg(a, n), c.expect(a, masked)) << vorn_inst_name(c.opcode) << " " << a << " by " << n;
                EXPECT_EQ(by_imm(a, 0), c.expect(a, masked)) << vorn_inst_name(c.imm_opcode) << " " << a << " by " << n;
            }
        }
    }
}

TEST(ExecInt, MultiplyByConstant)
{
    const int64_t factors[] = {0, 1, 2, 3, 4, 5, 9, 10, -3, 1000};
    // Each factor is tried with a separate destination and with the source as destination. In the
    // second case, a sequence that wrote the destination before its last read of the source would
    // give a wrong product.
    for (int opcode : {OP_MUL_IMM, OP_INT_MUL_IMM})
        for (int64_t k : factors)
            for (int dreg : {RAX, RDI}) {
                ExecBuilder b;
                b.emit(opcode, dreg, RDI, -1, k);
                b.emit(OP_MOVE, RAX, dreg);
                b.ret();
                Fn2 f = b.finish_as<Fn2>();
                for (int64_t a : edges32) {
                    // The product is taken modulo 2^64 in unsigned arithmetic, so a wrap is
                    // defined and matches what the register holds.
                    int64_t wide = (int64_t)((uint64_t)a * (uint64_t)k);
                    // By 2, 3, 5 and 9 the 32-bit form computes in 64 bits; its low half is the result.
                    int64_t got = f(a, 0);
                    if (opcode == OP_INT_MUL_IMM) {
                        EXPECT_EQ(zext32(got), zext32(wide)) << k << " * " << a;
                    } else {
                        EXPECT_EQ(got, wide) << k << " * " << a;
                    }
                }
            }
}

// The 32-bit address form yields the low half of base + displacement, zero-extended; the 64-bit
// form the whole sum.
TEST(ExecInt, LeaOfABaseAndDisplacement)
{
    // The last two displacements are the limits of the signed 32-bit field. With a base of 0 and a
    // displacement of -1, the 32-bit form must return 0xFFFFFFFF and the 64-bit form -1.
    const int64_t displacements[] = {0, 1, -1, 0x7fffffff, -0x80000000LL};
    for (int opcode : {OP_X86_LEA_MEMBASE, OP_AMD64_LEA_MEMBASE})
        for (int64_t disp : displacements) {
            ExecBuilder b;
            b.emit(opcode, RAX, RDI, -1, disp);
            b.ret();
            Fn2 f = b.finish_as<Fn2>();
            for (int64_t a : edges64) {
                auto sum = (int64_t)((uint64_t)a + (uint64_t)disp);
                int64_t expected = opcode == OP_X86_LEA_MEMBASE ? (int64_t)zext32(sum) : sum;
                EXPECT_EQ(f(a, 0), expected) << vorn_inst_name(opcode) << " " << a << " + " << disp;
            }
        }
}

TEST(ExecInt, Extensions)
{
    struct Case {
        int opcode;
        std::function<int64_t(int64_t)> expect;
    };
    // The whole 64-bit register is checked, also for the opcodes named after int: 0x8000 through
    // OP_INT_CONV_TO_I2 must read 0xFFFFFFFFFFFF8000.
    const Case cases[] = {
        {OP_SEXT_I1, [](int64_t a) { return (int64_t)(int8_t)a; }},
        {OP_INT_CONV_TO_I2, [](int64_t a) { return (int64_t)(int16_t)a; }},
        {OP_SEXT_I4, [](int64_t a) { return (int64_t)(int32_t)a; }},
        {OP_LONG_CONV_TO_U1, [](int64_t a) { return (int64_t)(uint8_t)a; }},
        {OP_INT_CONV_TO_U2, [](int64_t a) { return (int64_t)(uint16_t)a; }},
        {OP_ZEXT_I4, [](int64_t a) { return (int64_t)(uint32_t)a; }},
    };
    // The values sit at the sign boundary of each width, such as 0x7f and 0x80, and the last has
    // upper bits that a narrow conversion must discard.
    const int64_t values[] = {0x80, 0x7f, 0xff, 0x8000, 0xffff, 0x80000000LL, -1, 0x1234567890abcdefLL};
    // The low bytes of rdi and rsi can be addressed only with a REX prefix; without it the same
    // encodings mean bh and dh. A missing prefix would therefore extend the wrong byte.
    for (const Case &c : cases)
        for (int src : {RDI, RSI}) {
            ExecBuilder b;
            b.emit(OP_MOVE, RSI, RDI);
            b.emit(c.opcode, RAX, src);
            b.ret();
            Fn2 f = b.finish_as<Fn2>();
            for (int64_t v : values)
                EXPECT_EQ(f(v, 0), c.expect(v)) << vorn_inst_name(c.opcode) << " " << v;
        }
}

// Relations in cc_table order with their C++ meaning over 64-bit values.
struct Relation {
    // A ceq_long of -1 marks a relation that has no 64-bit set opcode in this table; the test then
    // leaves out the set check and runs the other four.
    int ceq_long, cmov_long, cmov_int, branch_long, branch_int;
    std::function<bool(int64_t, int64_t)> holds;
};

// The order matters: the test takes rows from index 6 onward as the unsigned relations, so a new
// signed row has to go before them.
const Relation relations[] = {
    {OP_LONG_CEQ, OP_CMOV_LEQ, OP_CMOV_IEQ, OP_LONG_BEQ, OP_INT_BEQ, [](int64_t a, int64_t b) { return a == b; }},
    {-1, OP_CMOV_LNE_UN, OP_CMOV_INE_UN, OP_LONG_BNE_UN, OP_INT_BNE_UN, [](int64_t a, int64_t b) { return a != b; }},
    {OP_LONG_CGT, OP_CMOV_LGT, OP_CMOV_IGT, OP_LONG_BGT, OP_INT_BGT, [](int64_t a, int64_t b) { return a > b; }},
    {-1, OP_CMOV_LGE, OP_CMOV_IGE, OP_LONG_BGE, OP_INT_BGE, [](int64_t a, int64_t b) { return a >= b; }},
    {OP_LONG_CLT, OP_CMOV_LLT, OP_CMOV_ILT, OP_LONG_BLT, OP_INT_BLT, [](int64_t a, int64_t b) { return a < b; }},
    {-1, OP_CMOV_LLE, OP_CMOV_ILE, OP_LONG_BLE, OP_INT_BLE, [](int64_t a, int64_t b) { return a <= b; }},
    {OP_LONG_CGT_UN, OP_CMOV_LGT_UN, OP_CMOV_IGT_UN, OP_LONG_BGT_UN, OP_INT_BGT_UN,
     [](int64_t a, int64_t b) { return (uint64_t)a > (uint64_t)b; }},
    {-1, OP_CMOV_LGE_UN, OP_CMOV_IGE_UN, OP_LONG_BGE_UN, OP_INT_BGE_UN,
     [](int64_t a, int64_t b) { return (uint64_t)a >= (uint64_t)b; }},
    {OP_LONG_CLT_UN, OP_CMOV_LLT_UN, OP_CMOV_ILT_UN, OP_LONG_BLT_UN, OP_INT_BLT_UN,
     [](int64_t a, int64_t b) { return (uint64_t)a < (uint64_t)b; }},
    {-1, OP_CMOV_LLE_UN, OP_CMOV_ILE_UN, OP_LONG_BLE_UN, OP_INT_BLE_UN,
     [](int64_t a, int64_t b) { return (uint64_t)a <= (uint64_t)b; }},
};

// These pairs separate the condition codes. -1 is below 1 signed but above it unsigned, and
// comparing INT64_MIN with INT64_MAX overflows the subtraction, so a condition that looked at the
// sign flag alone would answer wrongly.
const int64_t compare_values[] = {INT64_MIN, -1, 0, 1, INT64_MAX};
const int64_t compare_values32[] = {INT32_MIN, -1, 0, 1, INT32_MAX};

// The compare has no destination and hands its result on only in the flags, so the set must follow
// it directly. Callers compare the full 64-bit return value, so the byte a setcc writes has to be
// widened to the register.
Fn2 set_on(int compare, int setcc)
{
    ExecBuilder b;
    b.emit(compare, -1, RDI, RSI);
    b.emit(setcc, RAX);
    b.ret();
    return b.finish_as<Fn2>();
}

Fn2 cmov_on(int compare, int cmov)
{
    ExecBuilder b;
    b.emit(compare, -1, RDI, RSI);
    // These constants are loaded between the compare and the conditional move, so loading them
    // must leave the flags alone. Zeroing rax with an xor would destroy the result of the compare.
    b.emit(OP_ICONST, RAX, -1, -1, 0);
    b.emit(OP_ICONST, RCX, -1, -1, 1);
    // rax already holds 0 and takes the 1 from rcx only if the relation holds, so the function
    // returns the relation itself.
    b.emit(cmov, RAX, RAX, RCX);
    b.ret();
    return b.finish_as<Fn2>();
}

Fn2 branch_on(int compare, int branch)
{
    ExecBuilder b;
    VornBasicBlock *taken = b.block();
    // The branch instruction stores a pointer to its target pair rather than the targets, so the
    // pair needs storage beyond this call. The 64 slots are reused in turn.
    static VornBasicBlock *targets[64][2];
    static int next_target;
    VornBasicBlock **pair = targets[next_target++ % 64];
    // Only the taken target is filled in; when the condition fails, control falls through to the
    // code emitted next.
    pair[0] = taken;
    b.emit(compare, -1, RDI, RSI);
    VornInst *br = b.u.ins(branch);
    br->inst_many_bb = pair;
    // The target has no position yet when the branch is emitted, so this also exercises a forward
    // reference that is resolved later.
    b.emit(br);
    b.emit(OP_ICONST, RAX, -1, -1, 0);
    b.ret();
    // The block begins at the current position. The ret just before it keeps the path that returns
    // 0 from running on into the one that returns 1.
    b.place(taken);
    b.emit(OP_ICONST, RAX, -1, -1, 1);
    b.ret();
    return b.finish_as<Fn2>();
}

TEST(ExecInt, SetMoveAndBranchOnEveryRelation)
{
    for (const Relation &r : relations) {
        size_t index = (size_t)(&r - relations);
        // Rows 0 to 5 are equality and the signed orders, rows 6 to 9 the unsigned ones.
        bool unsigned_rel = index >= 6;
        Fn2 set = r.ceq_long >= 0 ? set_on(OP_LCOMPARE, r.ceq_long) : nullptr;
        Fn2 cmov_l = cmov_on(OP_LCOMPARE, r.cmov_long);
        Fn2 cmov_i = cmov_on(OP_ICOMPARE, r.cmov_int);
        Fn2 br_l = branch_on(OP_LCOMPARE, r.branch_long);
        Fn2 br_i = branch_on(OP_ICOMPARE, r.branch_int);
        for (int64_t a : compare_values)
            for (int64_t b : compare_values) {
                int64_t want = r.holds(a, b);
                if (set) {
                    EXPECT_EQ(set(a, b), want) << vorn_inst_name(r.ceq_long) << " " << a << ", " << b;
                }
                EXPECT_EQ(cmov_l(a, b), want) << vorn_inst_name(r.cmov_long) << " " << a << ", " << b;
                EXPECT_EQ(br_l(a, b), want) << vorn_inst_name(r.branch_long) << " " << a << ", " << b;
            }
        for (int64_t a : compare_values32)
            for (int64_t b : compare_values32) {
                // The operands are first narrowed to what a 32-bit compare sees. For an unsigned
                // relation -1 becomes 4294967295, so it counts as greater than 1; for a signed one
                // it stays -1.
                int64_t want = unsigned_rel ? r.holds((int64_t)zext32(a), (int64_t)zext32(b)) : r.holds(i32(a), i32(b));
                EXPECT_EQ(cmov_i(a, b), want) << vorn_inst_name(r.cmov_int) << " " << a << ", " << b;
                EXPECT_EQ(br_i(a, b), want) << vorn_inst_name(r.branch_int) << " " << a << ", " << b;
            }
    }
}

TEST(ExecInt, IntSetOpcodes)
{
    struct Case {
        int opcode;
        std::function<bool(int32_t, int32_t)> holds;
    };
    const Case cases[] = {
        {OP_INT_CEQ, [](int32_t a, int32_t b) { return a == b; }},
        {OP_INT_CNEQ, [](int32_t a, int32_t b) { return a != b; }},
        {OP_INT_CGT, [](int32_t a, int32_t b) { return a > b; }},
        {OP_INT_CGE, [](int32_t a, int32_t b) { return a >= b; }},
        {OP_INT_CLT, [](int32_t a, int32_t b) { return a < b; }},
        {OP_INT_CLE, [](int32_t a, int32_t b) { return a <= b; }},
        {OP_INT_CGT_UN, [](int32_t a, int32_t b) { return (uint32_t)a > (uint32_t)b; }},
        {OP_INT_CGE_UN, [](int32_t a, int32_t b) { return (uint32_t)a >= (uint32_t)b; }},
        {OP_INT_CLT_UN, [](int32_t a, int32_t b) { return (uint32_t)a < (uint32_t)b; }},
        {OP_INT_CLE_UN, [](int32_t a, int32_t b) { return (uint32_t)a <= (uint32_t)b; }},
    };
    // The 32-bit set is covered for all ten relations, including those whose 64-bit entry in the
    // relations table is -1.
    for (const Case &c : cases) {
        Fn2 f = set_on(OP_ICOMPARE, c.opcode);
        for (int64_t a : compare_values32)
            for (int64_t b : compare_values32)
                EXPECT_EQ(f(a, b), (int64_t)c.holds((int32_t)a, (int32_t)b)) << vorn_inst_name(c.opcode) << " " << a << ", " << b;
    }
}

TEST(ExecInt, ConditionalExceptions)
{
    struct Case {
        int compare, opcode;
        std::function<bool(int64_t, int64_t)> throws;
    };
    // After a compare the carry flag means unsigned below, so the C case expects a < b on unsigned
    // values and NC the opposite.
    const Case cases[] = {
        {OP_LCOMPARE, OP_COND_EXC_EQ, [](int64_t a, int64_t b) { return a == b; }},
        {OP_LCOMPARE, OP_COND_EXC_LT, [](int64_t a, int64_t b) { return a < b; }},
        {OP_LCOMPARE, OP_COND_EXC_GT_UN, [](int64_t a, int64_t b) { return (uint64_t)a > (uint64_t)b; }},
        {OP_LCOMPARE, OP_COND_EXC_LE_UN, [](int64_t a, int64_t b) { return (uint64_t)a <= (uint64_t)b; }},
        {OP_LCOMPARE, OP_COND_EXC_C, [](int64_t a, int64_t b) { return (uint64_t)a < (uint64_t)b; }},
        {OP_LCOMPARE, OP_COND_EXC_NC, [](int64_t a, int64_t b) { return (uint64_t)a >= (uint64_t)b; }},
        {OP_ICOMPARE, OP_COND_EXC_IGT, [](int64_t a, int64_t b) { return i32(a) > i32(b); }},
        {OP_ICOMPARE, OP_COND_EXC_ILT_UN, [](int64_t a, int64_t b) { return zext32(a) < zext32(b); }},
    };
    for (const Case &c : cases) {
        ExecBuilder b;
        b.emit(c.compare, -1, RDI, RSI);
        VornInst *i = b.u.ins(c.opcode);
        // The instruction carries the exception name as a plain pointer, and the cast is there
        // because the field is not const.
        i->inst_p1 = const_cast<char *>("OverflowException");
        b.emit(i);
        b.emit(OP_ICONST, RAX, -1, -1, 0);
        b.ret();
        Fn2 f = b.finish_as<Fn2>();
        // The 64-bit values are used for the 32-bit compares as well. There INT64_MAX counts as -1
        // and INT64_MIN as 0, since only the low halves may take part.
        for (int64_t x : compare_values)
            for (int64_t y : compare_values)
                EXPECT_EQ(f(x, y) == (int64_t)exec_exception_sentinel, c.throws(x, y))
                    << vorn_inst_name(c.opcode) << " " << x << ", " << y;
    }
}

TEST(ExecInt, OverflowChecks)
{
    // Signed: imul then jo. Unsigned: with the register choices that move and save differently.
    Fn2 mul_ovf = binary(OP_LONG_MUL_OVF);
    Fn2 imul_ovf = binary(OP_INT_MUL_OVF);
    for (int64_t a : edges64)
        for (int64_t b : edges64) {
            int64_t r;
            // The builtin stores the wrapped product and reports whether the exact one did not
            // fit, which gives both the expected value and the expected exception.
            bool ovf = __builtin_mul_overflow(a, b, &r);
            EXPECT_EQ(mul_ovf(a, b), ovf ? (int64_t)exec_exception_sentinel : r) << a << " * " << b;
            int32_t r32;
            bool ovf32 = __builtin_mul_overflow((int32_t)a, (int32_t)b, &r32);
            // The 32-bit form sees only the low halves, so 0x123456789 times 1 is expected as
            // 0x23456789 without an exception. A product that fits comes back zero-extended.
            EXPECT_EQ(imul_ovf(a, b), ovf32 ? (int64_t)exec_exception_sentinel : (int64_t)(uint32_t)r32) << a << " * " << b;
        }
    struct Regs {
        int dreg, sreg1, sreg2;
    };
    // The unsigned mul takes one operand in rax and writes its product to rdx:rax. The rows place
    // the destination and either source inside and outside that pair, so each needs different
    // moves and saves. No source is rdi or rsi, so loading the first cannot spoil the second
    // argument.
    const Regs regs[] = {{RAX, R8, RCX}, {RDX, R8, RCX}, {R9, RCX, RAX}, {R10, RAX, R8},
                         {RAX, RAX, RCX}, {RDX, RCX, RAX}, {R9, RAX, RCX}};
    for (bool wide : {false, true})
        for (const Regs &r : regs) {
            ExecBuilder b;
            b.emit(OP_MOVE, r.sreg1, RDI);
            b.emit(OP_MOVE, r.sreg2, RSI);
            // A value in the register not involved shows whether the sequence preserved it.
            int witness = (r.dreg == RDX || r.sreg1 == RDX || r.sreg2 == RDX) ? R10 : RDX;
            if (r.dreg == R10 || r.sreg1 == R10 || r.sreg2 == R10)
                witness = RDX;
            // rdx is the witness wherever the row leaves it free, because mul overwrites it with
            // the high half of the product; rows that use rdx fall back to r10.
            b.emit(OP_I8CONST, witness, -1, -1, 0x1111);
            b.emit(wide ? OP_LONG_MUL_OVF_UN : OP_INT_MUL_OVF_UN, r.dreg, r.sreg1, r.sreg2);
            // Adding the witness to the product folds the check into the return value: if it was
            // clobbered, the sum is off.
            b.emit(OP_LONG_ADD, r.dreg, r.dreg, witness);
            // The sources are read again after the mul: each must still hold its operand.
            bool reread1 = r.sreg1 != r.dreg, reread2 = r.sreg2 != r.dreg && r.sreg2 != r.sreg1;
            // A source that shares the destination register has been replaced by the product and
            // is left out. The row {RAX, RAX, RCX} reads only rcx again.
            if (reread1)
                b.emit(OP_LONG_ADD, r.dreg, r.dreg, r.sreg1);
            if (reread2)
                b.emit(OP_LONG_ADD, r.dreg, r.dreg, r.sreg2);
            b.emit(OP_MOVE, RAX, r.dreg);
            b.ret();
            Fn2 f = b.finish_as<Fn2>();
            for (int64_t x : wide ? edges64 : edges32)
                for (int64_t y : wide ? edges64 : edges32) {
                    uint64_t p;
                    bool ovf;
                    if (wide) {
                        ovf = __builtin_mul_overflow((uint64_t)x, (uint64_t)y, &p);
                    } else {
                        uint32_t p32;
                        ovf = __builtin_mul_overflow((uint32_t)x, (uint32_t)y, &p32);
                        p = p32;
                    }
                    // The additions are 64-bit even for the int opcode, so the product must arrive
                    // zero-extended. For -1 times 1 with both sources reread, that is 0xFFFFFFFF +
                    // 0x1111 - 1 + 1 = 0x100001110.
                    uint64_t sum = p + 0x1111 + (reread1 ? (uint64_t)x : 0) + (reread2 ? (uint64_t)y : 0);
                    EXPECT_EQ(f(x, y), ovf ? (int64_t)exec_exception_sentinel : (int64_t)sum)
                        << (wide ? "long" : "int") << " dreg " << r.dreg << ": " << x << " * " << y;
                }
        }
}

TEST(ExecInt, AtomicAddFromFourThreads)
{
    ExecBuilder b;
    b.emit(OP_ATOMIC_ADD_I8, RAX, RDI, RSI);
    b.ret();
    Fn2 add = b.finish_as<Fn2>();
    ExecBuilder b2;
    // The result overwrites the address register here, so it has to be formed elsewhere while the
    // address is still needed.
    b2.emit(OP_ATOMIC_ADD_I8, RDI, RDI, RSI); // through r11
    b2.emit(OP_MOVE, RAX, RDI);
    b2.ret();
    Fn2 add_same = b2.finish_as<Fn2>();
    alignas(8) int64_t counter = 0;
    constexpr int threads = 4, iterations = 100000;
    std::vector<std::thread> pool;
    std::atomic<int> bad_results{0}, started{0};
    for (int t = 0; t < threads; t++)
        pool.emplace_back([&, t] {
            // All threads wait for each other before the first add, so that their loops overlap
            // and contend for the counter.
            test_wait::arrive_and_wait(started, threads);
            for (int i = 0; i < iterations; i++) {
                // Odd threads use the in-place form and even ones the separate form, so both
                // encodings update one counter and must be atomic against each other.
                int64_t after = (t & 1) ? add_same((int64_t)&counter, 1) : add((int64_t)&counter, 1);
                // The opcode returns the value after the add, so results lie between 1 and 400000.
                // Returning the old value instead would show up as 0 on the very first add.
                if (after < 1 || after > (int64_t)threads * iterations)
                    bad_results++;
            }
        });
    for (std::thread &th : pool)
        th.join();
    EXPECT_EQ(counter, (int64_t)threads * iterations);
    EXPECT_EQ(bad_results.load(), 0);
}

TEST(ExecInt, CompareExchangeCounterFromFourThreads)
{
    // cas(ptr, new, expected) returns the old value.
    ExecBuilder b;
    // The compare-exchange instruction compares memory with rax implicitly, so the expected value,
    // the third argument, is moved there first.
    b.emit(OP_MOVE, RAX, RDX);
    // rdi is the address, rsi the new value and sreg3 the expected one; the old value goes to r8,
    // apart from the operands.
    VornInst *cas = b.u.ins(OP_ATOMIC_CAS_I8, R8, RDI, RSI);
    cas->sreg3 = RAX;
    b.emit(cas);
    b.emit(OP_MOVE, RAX, R8);
    b.ret();
    Fn3 f = b.finish_as<Fn3>();
    alignas(8) int64_t counter = 0;
    constexpr int threads = 4, iterations = 100000;
    std::vector<std::thread> pool;
    std::atomic<int> started{0};
    for (int t = 0; t < threads; t++)
        pool.emplace_back([&] {
            test_wait::arrive_and_wait(started, threads);
            for (int i = 0; i < iterations; i++) {
                int64_t old;
                // The exchange took place only if the returned old value equals the expected one.
                // If two threads both read 5, one stores 6 and the other gets 6 back, so it reads
                // again and retries; a lost update would leave the total below 400000.
                do {
                    old = __atomic_load_n(&counter, __ATOMIC_RELAXED);
                } while (f((int64_t)&counter, old + 1, old) != old);
            }
        });
    for (std::thread &th : pool)
        th.join();
    EXPECT_EQ(counter, (int64_t)threads * iterations);
}

TEST(ExecInt, LoadsAndStores)
{
    alignas(8) uint8_t cell[16];
    // Every byte has its top bit set, so sign and zero extension differ at each width: the byte at
    // offset 8 is 0xF8, which loads as -8 or as 248.
    for (int i = 0; i < 16; i++)
        cell[i] = (uint8_t)(0xF0 + i);
    struct Case {
        int opcode;
        int64_t expect;
    };
    int64_t q;
    std::memcpy(&q, cell + 8, 8);
    const Case loads[] = {
        {OP_LOADI1_MEMBASE, (int8_t)cell[8]},   {OP_LOADU1_MEMBASE, cell[8]},
        {OP_LOADI2_MEMBASE, (int16_t)(q & 0xffff)}, {OP_LOADU2_MEMBASE, (uint16_t)q},
        {OP_LOADI4_MEMBASE, (int32_t)q},         {OP_LOADU4_MEMBASE, (int64_t)(uint32_t)q},
        {OP_LOADI8_MEMBASE, q},
    };
    for (const Case &c : loads) {
        ExecBuilder b;
        VornInst *ld = b.u.ins(c.opcode, RAX, RDI);
        // The nonzero offset shows that the displacement is used; without it the byte loads would
        // read 0xF0.
        ld->inst_offset = 8;
        b.emit(ld);
        b.ret();
        EXPECT_EQ(b.finish_as<Fn2>()((int64_t)cell, 0), c.expect) << vorn_inst_name(c.opcode);
    }
    struct Store {
        int opcode;
        int size;
    };
    for (Store s : {Store{OP_STOREI1_MEMBASE_REG, 1}, Store{OP_STOREI2_MEMBASE_REG, 2}, Store{OP_STOREI4_MEMBASE_REG, 4},
                    Store{OP_STOREI8_MEMBASE_REG, 8}}) {
        alignas(8) uint8_t out[16] = {};
        ExecBuilder b;
        // For a store the destination operand is the base address and the first source is the
        // value written.
        VornInst *st = b.u.ins(s.opcode, RDI, RSI);
        // Offset 4 leaves zeros on both sides even of the eight-byte store, which covers bytes 4
        // to 11.
        st->inst_offset = 4;
        b.emit(st);
        b.ret();
        b.finish_as<Fn2>()((int64_t)out, 0x0102030405060708LL);
        uint8_t want[16] = {};
        int64_t v = 0x0102030405060708LL;
        // The low-order bytes come first in memory, so the two-byte store must leave 0x08, 0x07.
        // Comparing all 16 bytes also catches a store that is too wide or lands elsewhere.
        std::memcpy(want + 4, &v, (size_t)s.size);
        EXPECT_EQ(std::memcmp(out, want, 16), 0) << vorn_inst_name(s.opcode);
    }
}

} // namespace
