// The lowering and peephole passes: immediates and displacements beyond 32 bits go through
// registers (all of them under "single-imm-size"), immediate division is handed to the front end's
// decomposition, zero stores are forwarded from one zeroing, and the register-level rewrites
// (lea, test, inc/dec, xor, element addresses folded into their access, a call's result taken
// first by a commutative operation) apply only where their conditions hold.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "amd64int-support.h"
#include "engine/runtime/debug-options.h"
#include "jit/amd64/amd64-lower.h"
#include "jit/ir/jit-print.h"
#include "metadata/image/mempool.h"
#include "support/amd64-registers.h"
#include "utils/threads/vorn-threads-coop.h"

namespace {

using namespace amd64_regs;

// A block under construction plus a textual view of it: a test appends instructions with add(),
// runs one pass over bb, and compares listing() or the fields of an instruction it kept a pointer
// to.
struct LowerUnit : EmitUnit {
    LowerUnit()
    {
        // Registers that a pass allocates are numbered from 100, so they show up in a listing as
        // 100, 101 and so on, and cannot be confused with the tests' own virtual registers in the
        // twenties and thirties or with hardware registers.
        cfg->vreg_counter = 100;
    }
    // Appends at the end of the block, so call order is program order. Constants take their value
    // in c0; memory operations take the displacement in c0 and an immediate in c1; other immediate
    // forms use c1. A register left at -1 is absent, whereas 0 would be RAX.
    VornInst *add(int opcode, int dreg = -1, int sreg1 = -1, int sreg2 = -1, int64_t c0 = 0, int64_t c1 = 0)
    {
        VornInst *i = ins(opcode, dreg, sreg1, sreg2);
        i->inst_c0 = c0;
        i->inst_c1 = c1;
        add_ins(bb, i);
        return i;
    }
    // The block as "name d s1 s2 c0 c1" lines, nops left out.
    std::vector<std::string> listing() const
    {
        std::vector<std::string> out;
        // The passes delete an instruction by turning it into OP_NOP and leave it linked. Skipping
        // those makes a removed instruction simply missing from the expected lines.
        for (VornInst *i = bb->code; i; i = i->next) {
            if (i->opcode == OP_NOP)
                continue;
            out.push_back(std::string(vorn_inst_name(i->opcode)) + " " + std::to_string(i->dreg) + " " +
                          std::to_string(i->sreg1) + " " + std::to_string(i->sreg2) + " " +
                          std::to_string(i->inst_c0) + " " + std::to_string(i->inst_c1));
        }
        return out;
    }
};

using Lines = std::vector<std::string>;

TEST(Lowering, CompareImmediates)
{
    struct Case {
        int64_t imm;
        bool single_imm_size;
        Lines expect;
    };
    // The limits are those of a sign-extended 32-bit immediate: 0x7fffffff still fits, while
    // 0x100000000 and -0x80000001 are outside. The last two rows use the same value 1 to show the
    // effect of the option alone. A rewritten compare keeps its old immediate in c1, which is why
    // the number appears twice.
    const Case cases[] = {
        {0x100000000LL, false, {"i8const 100 -1 -1 4294967296 0", "compare -1 20 100 0 4294967296"}},
        {0x7fffffff, false, {"compare_imm -1 20 -1 0 2147483647"}},
        {-0x80000001LL, false, {"i8const 100 -1 -1 -2147483649 0", "compare -1 20 100 0 -2147483649"}},
        {1, true, {"i8const 100 -1 -1 1 0", "compare -1 20 100 0 1"}},
        {1, false, {"compare_imm -1 20 -1 0 1"}},
    };
    for (const Case &c : cases) {
        LowerUnit u;
        // The option is a global, so it is switched off again right after the pass; otherwise it
        // would leak into later rows and tests.
        mini_debug_options.single_imm_size = c.single_imm_size;
        u.add(OP_COMPARE_IMM, -1, 20, -1, 0, c.imm);
        vorn_arch_lowering_pass(u.cfg, u.bb);
        mini_debug_options.single_imm_size = false;
        EXPECT_EQ(u.listing(), c.expect) << c.imm;
        // The pass may have allocated a register (the counter goes from 100 to 101 in the rows
        // with a constant), and the block's limit has to cover it.
        EXPECT_EQ(u.bb->max_vreg, u.cfg->vreg_counter);
    }
}

TEST(Lowering, StoreImmediateBeyond32Bits)
{
    LowerUnit u;
    // For a store, dreg is the base address and not a result. So 20 stays in place, and the
    // register holding 0x123456789 (4886718345) becomes sreg1.
    u.add(OP_STOREI8_MEMBASE_IMM, 20, -1, -1, 8, 0x123456789LL);
    vorn_arch_lowering_pass(u.cfg, u.bb);
    EXPECT_EQ(u.listing(), (Lines{"i8const 100 -1 -1 4886718345 0", "storei8_membase_reg 20 100 -1 8 4886718345"}));
}

TEST(Lowering, LoadDisplacementBeyond32BitsIsIndexed)
{
    LowerUnit u;
    // 0x80000000 is one more than INT32_MAX, so as a signed displacement it does not fit. It
    // becomes the index register 100 and the remaining displacement is 0.
    u.add(OP_LOAD_MEMBASE, 21, 20, -1, 0x80000000LL);
    vorn_arch_lowering_pass(u.cfg, u.bb);
    EXPECT_EQ(u.listing(), (Lines{"i8const 100 -1 -1 2147483648 0", "amd64_loadi8_memindex 21 20 100 0 0"}));
}

// Mend: every other load and store with such a displacement moves it into the base register, so
// no displacement from an image reaches the emitters' 32-bit checks.
TEST(Lowering, OtherDisplacementsBeyond32BitsMoveIntoTheBase)
{
    // The sum goes into a fresh register (101 = 20 + 100) instead of back into the base, because
    // 20 may still be read elsewhere. For the store the base is dreg, so 22 is replaced by 103
    // while the stored value 21 is untouched.
    LowerUnit u;
    u.add(OP_LOADI4_MEMBASE, 21, 20, -1, 0x100000000LL);
    u.add(OP_STOREI2_MEMBASE_REG, 22, 21, -1, -0x90000000LL);
    vorn_arch_lowering_pass(u.cfg, u.bb);
    EXPECT_EQ(u.listing(), (Lines{"i8const 100 -1 -1 4294967296 0", "long_add 101 20 100 0 0",
                                  "loadi4_membase 21 101 -1 0 0", "i8const 102 -1 -1 -2415919104 0",
                                  "long_add 103 22 102 0 0", "storei2_membase_reg 103 21 -1 0 0"}));
}

TEST(Lowering, ImmediateDivisionIsDecomposed)
{
    LowerUnit u;
    // The first two instructions each take a new register for the 7. The long division is expected
    // back unchanged, with its immediate and without a register of its own.
    u.add(OP_INT_DIV_IMM, 21, 20, -1, 0, 7);
    u.add(OP_LONG_REM_IMM, 22, 20, -1, 0, 7);
    u.add(OP_LONG_DIV_IMM, 23, 20, -1, 0, 7);
    vorn_arch_lowering_pass(u.cfg, u.bb);
    // The constant goes into a fresh register read as the second source.
    EXPECT_EQ(u.listing(), (Lines{"iconst 100 -1 -1 7 0", "int_div 21 20 100 0 7", "iconst 101 -1 -1 7 0",
                                  "long_rem 22 20 101 0 7", "long_div_imm 23 20 -1 0 7"}));
}

TEST(Lowering, ExpandI1WidensToTwoBytes)
{
    LowerUnit u;
    // The byte is doubled by (b << 8) | b, so 0x80 gives 0x8080, which expand_i2 then spreads. The
    // zero extension has to come first: from a sign-extended 0xFFFFFF80 the low 16 bits would come
    // out as 0xFF80.
    u.add(OP_EXPAND_I1, 30, 20);
    vorn_arch_lowering_pass(u.cfg, u.bb);
    EXPECT_EQ(u.listing(), (Lines{"int_conv_to_u1 100 20 -1 0 0", "shl_imm 101 100 -1 0 8", "long_or 102 101 100 0 0",
                                  "expand_i2 30 102 -1 0 0"}));
}

TEST(PeepholeOne, RegisterRewrites)
{
    struct Case {
        int opcode, dreg, sreg1;
        int64_t imm;
        const char *becomes;
    };
    // An addition becomes a lea when its source is RSP or RBP, its immediate is not 0 and its
    // destination is a virtual register; the third to fifth rows break one of these conditions
    // each. A comparison with 0 becomes a test of the register against itself, with the 32-bit
    // icompare kept apart from the 64-bit forms.
    const Case cases[] = {
        {OP_INT_ADD_IMM, 30, RSP, 8, "x86_lea_membase"},
        {OP_ADD_IMM, 30, RBP, 8, "amd64_lea_membase"},
        {OP_LONG_ADD_IMM, 30, RBP, 0, "long_add_imm"},
        {OP_LONG_ADD_IMM, 30, 20, 8, "long_add_imm"},
        {OP_LONG_ADD_IMM, RAX, RBP, 8, "long_add_imm"},
        {OP_COMPARE_IMM, -1, 20, 0, "amd64_test_null"},
        {OP_LCOMPARE_IMM, -1, 20, 0, "amd64_test_null"},
        {OP_ICOMPARE_IMM, -1, 20, 0, "x86_test_null"},
        {OP_ICOMPARE_IMM, -1, 20, 1, "icompare_imm"},
    };
    for (const Case &c : cases) {
        LowerUnit u;
        // Rewrites happen in place, so this pointer still refers to the instruction after the
        // pass.
        VornInst *i = u.add(c.opcode, c.dreg, c.sreg1, -1, 0, c.imm);
        vorn_arch_peephole_pass_1(u.cfg, u.bb);
        EXPECT_STREQ(vorn_inst_name(i->opcode), c.becomes) << vorn_inst_name(c.opcode) << " " << c.imm;
    }
}

// A commutative operation on the result of the call right before it takes that result first;
// other operations, other producers and operands already in that order stay as they are.
TEST(PeepholeOne, CallResultFirst)
{
    struct Case {
        int producer, opcode, sreg1, sreg2;
        const char *expect;
    };
    // The producer's result is register 30. Subtraction is not commutative, so 20 - 30 has to keep
    // its order. In the RBX row the first operand is a hardware register (3) and no swap is made;
    // in the last row 30 comes from a move and not from a call.
    const Case cases[] = {
        {OP_CALL, OP_INT_ADD, 20, 30, "31 30 20"},
        {OP_LCALL, OP_LONG_MUL, 20, 30, "31 30 20"},
        {OP_CALL, OP_INT_XOR, 20, 30, "31 30 20"},
        {OP_CALL, OP_INT_SUB, 20, 30, "31 20 30"},
        {OP_CALL, OP_INT_ADD, 30, 20, "31 30 20"},
        {OP_CALL, OP_INT_ADD, 30, 30, "31 30 30"},
        {OP_CALL, OP_INT_ADD, RBX, 30, "31 3 30"},
        {OP_MOVE, OP_INT_ADD, 20, 30, "31 20 30"},
    };
    for (const Case &c : cases) {
        LowerUnit u;
        // A whole call record is allocated, since a pass may treat an instruction with a call
        // opcode as a VornCallInst. The memory is zeroed, so the source registers must be set to
        // -1 by hand; 0 would read as RAX.
        auto *call = static_cast<VornCallInst *>(vorn_mempool_alloc0(u.cfg->mempool, sizeof(VornCallInst)));
        call->inst.opcode = static_cast<uint16_t>(c.producer);
        call->inst.dreg = 30;
        call->inst.sreg1 = call->inst.sreg2 = call->inst.sreg3 = -1;
        // A move needs a source; the call rows leave sreg1 absent.
        if (c.producer == OP_MOVE)
            call->inst.sreg1 = 22;
        add_ins(u.bb, &call->inst);
        VornInst *op = u.add(c.opcode, 31, c.sreg1, c.sreg2);
        vorn_arch_peephole_pass_1(u.cfg, u.bb);
        EXPECT_EQ(std::to_string(op->dreg) + " " + std::to_string(op->sreg1) + " " + std::to_string(op->sreg2), c.expect)
            << vorn_inst_name(c.producer) << " " << vorn_inst_name(c.opcode);
    }
}

TEST(PeepholeOne, CompareOfJustStoredValue)
{
    struct Case {
        int base, offset;
        int64_t imm;
        const char *becomes;
        int sreg1;
    };
    // The store puts register 21 at base 20, offset 8. A comparison of that same location reads 21
    // directly, and with an immediate of 0 it is reduced further to a register test. A different
    // offset (12) or base (22) may be other memory, so the comparison keeps its base in sreg1.
    const Case cases[] = {
        {20, 8, 5, "icompare_imm", 21},
        {20, 8, 0, "x86_test_null", 21},
        {20, 12, 5, "amd64_icompare_membase_imm", 20},
        {22, 8, 5, "amd64_icompare_membase_imm", 22},
    };
    for (const Case &c : cases) {
        LowerUnit u;
        u.add(OP_STOREI4_MEMBASE_REG, 20, 21, -1, 8);
        // The sequence point stands between the store and the comparison to show that it does not
        // break the match.
        u.add(OP_IL_SEQ_POINT);
        VornInst *cmp = u.add(OP_AMD64_ICOMPARE_MEMBASE_IMM, -1, c.base, -1, c.offset, c.imm);
        vorn_arch_peephole_pass_1(u.cfg, u.bb);
        EXPECT_STREQ(vorn_inst_name(cmp->opcode), c.becomes);
        EXPECT_EQ(cmp->sreg1, c.sreg1);
    }
}

// An element address (lea 30 <- base 20 + index 21 << 2 + 32) read only by the access right after
// it becomes that access's scaled indexed form; anything else keeps the lea. The listing shows
// "name d s1 s2 offset imm" and the shift of a folded access is its backend word.
TEST(PeepholeOne, ElementAddressFoldsIntoItsOnlyAccess)
{
    // For a load, dreg is the result and sreg1 the address; for a store, dreg is the address and
    // sreg1 the stored value.
    struct Access {
        int opcode, dreg, sreg1;
        int64_t offset;
    };
    struct Case {
        const char *what;
        int lea_dreg, lea_sreg1;
        int64_t lea_imm;
        std::vector<Access> after;
        Lines expect;
    };
    // Displacements are added, so 32 + 8 gives 40, and 32 + INT32_MAX no longer fits, which keeps
    // the lea. Up to two accesses may share the address if nothing else reads it. Since folding
    // moves the reads of 20 and 21 down to the accesses, a first load that writes 21 would leave
    // the second one with a wrong index. In the indexed store, dreg is the base, sreg1 the index
    // and sreg2 the value.
    const Case cases[] = {
        {"int32 load", 30, 20, 32, {{OP_LOADI4_MEMBASE, 31, 30, 0}}, {"loadi4_memindex 31 20 21 32 0"}},
        {"offset added", 30, 20, 32, {{OP_LOADU2_MEMBASE, 31, 30, 8}}, {"loadu2_memindex 31 20 21 40 0"}},
        {"double load", 30, 20, 32, {{OP_LOADR8_MEMBASE, 31, 30, 0}}, {"loadr8_memindex 31 20 21 32 0"}},
        {"sequence point between", 30, 20, 32, {{OP_IL_SEQ_POINT, -1, -1, 0}, {OP_LOAD_MEMBASE, 31, 30, 0}},
         {"il_seq_point -1 -1 -1 0 0", "load_memindex 31 20 21 32 0"}},
        {"int32 store", 30, 20, 32, {{OP_STOREI4_MEMBASE_REG, 30, 22, 0}}, {"storei4_memindex 20 21 22 32 0"}},
        {"float store", 30, 20, 32, {{OP_STORER4_MEMBASE_REG, 30, 22, 0}}, {"storer4_memindex 20 21 22 32 0"}},
        {"address read again", 30, 20, 32, {{OP_LOADI4_MEMBASE, 31, 30, 0}, {OP_MOVE, 32, 30, 0}},
         {"x86_lea 30 20 21 0 32", "loadi4_membase 31 30 -1 0 0", "move 32 30 -1 0 0"}},
        {"address stored", 30, 20, 32, {{OP_STORE_MEMBASE_REG, 30, 30, 0}},
         {"x86_lea 30 20 21 0 32", "store_membase_reg 30 30 -1 0 0"}},
        {"array stored", 30, 20, 32, {{OP_STORE_MEMBASE_REG, 30, 20, 0}},
         {"x86_lea 30 20 21 0 32", "store_membase_reg 30 20 -1 0 0"}},
        {"address not the base", 30, 20, 32, {{OP_LOADI4_MEMBASE, 31, 23, 0}},
         {"x86_lea 30 20 21 0 32", "loadi4_membase 31 23 -1 0 0"}},
        {"hardware register address", RAX, 20, 32, {{OP_LOADI4_MEMBASE, 31, RAX, 0}},
         {"x86_lea 0 20 21 0 32", "loadi4_membase 31 0 -1 0 0"}},
        {"base is the index", 30, 21, 32, {{OP_LOADI4_MEMBASE, 31, 30, 0}},
         {"x86_lea 30 21 21 0 32", "loadi4_membase 31 30 -1 0 0"}},
        {"displacement past 32 bits", 30, 20, 32, {{OP_LOADI4_MEMBASE, 31, 30, INT32_MAX}},
         {"x86_lea 30 20 21 0 32", "loadi4_membase 31 30 -1 2147483647 0"}},
        {"not an access", 30, 20, 32, {{OP_LONG_ADD, 31, 30, 0}},
         {"x86_lea 30 20 21 0 32", "long_add 31 30 -1 0 0"}},
        {"vector load", 30, 20, 0, {{OP_LOADX_MEMBASE, 31, 30, 0}}, {"loadx_memindex 31 20 21 0 0"}},
        {"vector store", 30, 20, 0, {{OP_STOREX_MEMBASE, 30, 22, 0}}, {"storex_memindex 20 21 22 0 0"}},
        {"both halves loaded", 30, 20, 8, {{OP_LOADX_MEMBASE, 31, 30, 0}, {OP_LOADX_MEMBASE, 32, 30, 16}},
         {"loadx_memindex 31 20 21 8 0", "loadx_memindex 32 20 21 24 0"}},
        {"both halves stored", 30, 20, 0, {{OP_STOREX_MEMBASE, 30, 22, 0}, {OP_STOREX_MEMBASE, 30, 23, 16}},
         {"storex_memindex 20 21 22 0 0", "storex_memindex 20 21 23 16 0"}},
        {"halves, then the address read again", 30, 20, 0,
         {{OP_LOADX_MEMBASE, 31, 30, 0}, {OP_LOADX_MEMBASE, 32, 30, 16}, {OP_MOVE, 33, 30, 0}},
         {"x86_lea 30 20 21 0 0", "loadx_membase 31 30 -1 0 0", "loadx_membase 32 30 -1 16 0", "move 33 30 -1 0 0"}},
        {"three accesses", 30, 20, 0,
         {{OP_LOADX_MEMBASE, 31, 30, 0}, {OP_LOADX_MEMBASE, 32, 30, 16}, {OP_LOADX_MEMBASE, 33, 30, 32}},
         {"x86_lea 30 20 21 0 0", "loadx_membase 31 30 -1 0 0", "loadx_membase 32 30 -1 16 0",
          "loadx_membase 33 30 -1 32 0"}},
        {"first load overwrites the index", 30, 20, 0, {{OP_LOAD_MEMBASE, 21, 30, 0}, {OP_LOAD_MEMBASE, 32, 30, 8}},
         {"x86_lea 30 20 21 0 0", "load_membase 21 30 -1 0 0", "load_membase 32 30 -1 8 0"}},
        {"second store's value is the base", 30, 20, 0, {{OP_STOREX_MEMBASE, 30, 22, 0}, {OP_STOREI8_MEMBASE_REG, 30, 20, 16}},
         {"x86_lea 30 20 21 0 0", "storex_membase 30 22 -1 0 0", "storei8_membase_reg 30 20 -1 16 0"}},
    };
    for (const Case &c : cases) {
        LowerUnit u;
        VornInst *lea = u.add(OP_X86_LEA, c.lea_dreg, c.lea_sreg1, 21, 0, c.lea_imm);
        // The backend word holds the shift count, so 2 scales the index by 4. It is not part of
        // the listing and is checked separately below.
        lea->backend = 2;
        // In the rows that fold, the final entry is an access, so after the loop this points at an
        // instruction that must carry the shift.
        VornInst *last = nullptr;
        for (const Access &a : c.after)
            last = u.add(a.opcode, a.dreg, a.sreg1, -1, a.offset);
        vorn_arch_peephole_pass_1(u.cfg, u.bb);
        EXPECT_EQ(u.listing(), c.expect) << c.what;
        // The lea has to disappear exactly when the expected code ends in an indexed access;
        // otherwise its register would be left undefined or computed for nothing.
        bool folded = lea->opcode == OP_NOP;
        EXPECT_EQ(folded, c.expect.back().find("memindex") != std::string::npos) << c.what;
        if (folded) {
            EXPECT_EQ(last->backend, 2u) << c.what;
        }
    }
}

// base + (index << k) computed by a shift and an add becomes one scaled-index address when the
// shifted index is read by nothing else, and then part of the access that reads it; listed as
// "name d s1 s2 c0 c1".
TEST(PeepholeOne, ShiftedIndexAddBecomesAScaledAddress)
{
    struct Step {
        int opcode, dreg, sreg1, sreg2;
        int64_t c0, c1;
    };
    struct Case {
        const char *what;
        std::vector<Step> code;
        Lines expect;
    };
    // One run of the pass has to do both steps: shift and add become a lea, and the lea then joins
    // the access. An x86 address can scale by 1, 2, 4 or 8, so a shift of 3 is accepted and 4 is
    // not. The add may name the shifted index on either side, but not on both, as no unshifted
    // base would remain. If 31 is read again, the shift has to stay and nothing is gained.
    const Case cases[] = {
        {"vector load", {{OP_LONG_SHL_IMM, 31, 21, -1, 0, 2}, {OP_LONG_ADD, 30, 20, 31, 0, 0}, {OP_LOADX_MEMBASE, 32, 30, -1, 0, 0}},
         {"loadx_memindex 32 20 21 0 0"}},
        {"shift first in the add", {{OP_LONG_SHL_IMM, 31, 21, -1, 0, 3}, {OP_LONG_ADD, 30, 31, 20, 0, 0}, {OP_LOADR8_MEMBASE, 32, 30, -1, 8, 0}},
         {"loadr8_memindex 32 20 21 8 0"}},
        {"address used as a value", {{OP_LONG_SHL_IMM, 31, 21, -1, 0, 2}, {OP_LONG_ADD, 30, 20, 31, 0, 0}, {OP_MOVE, 33, 30, -1, 0, 0}},
         {"x86_lea 30 20 21 0 0", "move 33 30 -1 0 0"}},
        {"shifted index read again", {{OP_LONG_SHL_IMM, 31, 21, -1, 0, 2}, {OP_LONG_ADD, 30, 20, 31, 0, 0}, {OP_MOVE, 33, 31, -1, 0, 0}},
         {"long_shl_imm 31 21 -1 0 2", "long_add 30 20 31 0 0", "move 33 31 -1 0 0"}},
        {"shift too wide", {{OP_LONG_SHL_IMM, 31, 21, -1, 0, 4}, {OP_LONG_ADD, 30, 20, 31, 0, 0}},
         {"long_shl_imm 31 21 -1 0 4", "long_add 30 20 31 0 0"}},
        {"shift not right before", {{OP_LONG_SHL_IMM, 31, 21, -1, 0, 2}, {OP_MOVE, 34, 22, -1, 0, 0}, {OP_LONG_ADD, 30, 20, 31, 0, 0}},
         {"long_shl_imm 31 21 -1 0 2", "move 34 22 -1 0 0", "long_add 30 20 31 0 0"}},
        {"add of the shift to itself", {{OP_LONG_SHL_IMM, 31, 21, -1, 0, 2}, {OP_LONG_ADD, 30, 31, 31, 0, 0}},
         {"long_shl_imm 31 21 -1 0 2", "long_add 30 31 31 0 0"}},
    };
    for (const Case &c : cases) {
        LowerUnit u;
        for (const Step &st : c.code)
            u.add(st.opcode, st.dreg, st.sreg1, st.sreg2, st.c0, st.c1);
        vorn_arch_peephole_pass_1(u.cfg, u.bb);
        EXPECT_EQ(u.listing(), c.expect) << c.what;
    }
}

// An immediate stored to an element: the address's vreg becomes the constant (an int32 one for the
// narrow widths, the sign-extended int64 for the wide ones) and the store the indexed register
// store of it, shift and displacement carried over; listed as "name d s1 s2 c0 c1".
TEST(PeepholeOne, ElementImmediateStoreBecomesIndexedRegisterStore)
{
    struct Case {
        const char *what;
        int store_opcode, store_base;
        int64_t offset, value;
        bool read_again;
        Lines expect;
    };
    // Reusing register 30 for the constant is possible because the address in it is no longer
    // needed. The byte row keeps the constant as 511 although the store writes just its low eight
    // bits, 0xff. Offsets add up as for loads: 32 + 8 = 40, and a sum with INT32_MAX does not fit.
    const Case cases[] = {
        {"byte", OP_STOREI1_MEMBASE_IMM, 30, 0, 0x1ff, false, {"iconst 30 -1 -1 511 0", "storei1_memindex 20 21 30 32 0"}},
        {"int16 with an offset", OP_STOREI2_MEMBASE_IMM, 30, 8, -2, false,
         {"iconst 30 -1 -1 -2 0", "storei2_memindex 20 21 30 40 0"}},
        {"int32", OP_STOREI4_MEMBASE_IMM, 30, 0, 0, false, {"iconst 30 -1 -1 0 0", "storei4_memindex 20 21 30 32 0"}},
        {"int64", OP_STOREI8_MEMBASE_IMM, 30, 0, -5, false, {"i8const 30 -1 -1 -5 0", "storei8_memindex 20 21 30 32 0"}},
        {"pointer", OP_STORE_MEMBASE_IMM, 30, 0, 0, false, {"i8const 30 -1 -1 0 0", "store_memindex 20 21 30 32 0"}},
        {"address read again", OP_STOREI1_MEMBASE_IMM, 30, 0, 1, true,
         {"x86_lea 30 20 21 0 32", "storei1_membase_imm 30 -1 -1 0 1", "move 32 30 -1 0 0"}},
        {"another base", OP_STOREI1_MEMBASE_IMM, 23, 0, 1, false,
         {"x86_lea 30 20 21 0 32", "storei1_membase_imm 23 -1 -1 0 1"}},
        {"displacement past 32 bits", OP_STOREI4_MEMBASE_IMM, 30, INT32_MAX, 1, false,
         {"x86_lea 30 20 21 0 32", "storei4_membase_imm 30 -1 -1 2147483647 1"}},
    };
    for (const Case &c : cases) {
        LowerUnit u;
        VornInst *lea = u.add(OP_X86_LEA, 30, 20, 21, 0, 32);
        // A shift of 3, that is a scale of 8, whatever the width stored: the scale belongs to the
        // address and must be carried over as it is.
        lea->backend = 3;
        VornInst *store = u.add(c.store_opcode, c.store_base, -1, -1, c.offset, c.value);
        // This move wants the address in 30. If the store were rewritten, it would receive the
        // stored constant instead.
        if (c.read_again)
            u.add(OP_MOVE, 32, 30);
        vorn_arch_peephole_pass_1(u.cfg, u.bb);
        EXPECT_EQ(u.listing(), c.expect) << c.what;
        if (store->opcode != c.store_opcode) {
            EXPECT_EQ(store->backend, 3u) << c.what;
        }
    }
}

// An int32 loaded right before an int32 compare and read nowhere after it is compared in memory,
// the operands kept in order; anything else leaves the load and the compare as they were.
TEST(PeepholeOne, LoadFoldsIntoItsCompare)
{
    struct Case {
        const char *what;
        int load_opcode, load_dreg, load_base;
        int64_t offset;
        std::vector<VornInst> between; // opcode, dreg, sreg1 of each
        int cmp_sreg1, cmp_sreg2;
        bool read_after;
        Lines expect;
    };
    // Builds a template whose opcode, dreg and sreg1 are later copied into a real instruction by
    // add(). The registers are set to -1 because the zero from the initializer would mean RAX.
    auto pseudo = [](int opcode, int sreg1) {
        VornInst i{};
        i.opcode = (uint16_t)opcode;
        i.dreg = -1;
        i.sreg1 = sreg1;
        i.sreg2 = i.sreg3 = -1;
        return i;
    };
    // Operand order decides the outcome of a later less-than or greater-than branch, so there are
    // two memory forms: reg_membase for a loaded right operand and membase_reg for a left one.
    // Folding moves the read down to the compare, so a store in between blocks it, since it could
    // change the loaded location. A non-null fact or a sequence point writes no memory and does
    // not block it.
    const Case cases[] = {
        {"length as right operand", OP_LOADI4_MEMBASE, 30, 20, 24, {}, 21, 30, false,
         {"amd64_icompare_reg_membase -1 21 20 24 0"}},
        {"length as left operand", OP_LOADI4_MEMBASE, 30, 20, 24, {}, 30, 21, false,
         {"amd64_icompare_membase_reg -1 20 21 24 0"}},
        {"unsigned load", OP_LOADU4_MEMBASE, 30, 20, 8, {}, 21, 30, false,
         {"amd64_icompare_reg_membase -1 21 20 8 0"}},
        {"non-null fact and sequence point between", OP_LOADI4_MEMBASE, 30, 20, 24,
         {pseudo(OP_NOT_NULL, 20), pseudo(OP_IL_SEQ_POINT, -1)}, 21, 30, false,
         {"not_null -1 20 -1 0 0", "il_seq_point -1 -1 -1 0 0", "amd64_icompare_reg_membase -1 21 20 24 0"}},
        {"value read after", OP_LOADI4_MEMBASE, 30, 20, 24, {}, 21, 30, true,
         {"loadi4_membase 30 20 -1 24 0", "icompare -1 21 30 0 0", "move 31 30 -1 0 0"}},
        {"store between", OP_LOADI4_MEMBASE, 30, 20, 24, {pseudo(OP_STOREI4_MEMBASE_IMM, 22)}, 21, 30, false,
         {"loadi4_membase 30 20 -1 24 0", "storei4_membase_imm -1 22 -1 0 0", "icompare -1 21 30 0 0"}},
        {"64-bit load", OP_LOADI8_MEMBASE, 30, 20, 24, {}, 21, 30, false,
         {"loadi8_membase 30 20 -1 24 0", "icompare -1 21 30 0 0"}},
        {"hardware register loaded", OP_LOADI4_MEMBASE, RAX, 20, 24, {}, 21, RAX, false,
         {"loadi4_membase 0 20 -1 24 0", "icompare -1 21 0 0 0"}},
        {"value compared with itself", OP_LOADI4_MEMBASE, 30, 20, 24, {}, 30, 30, false,
         {"loadi4_membase 30 20 -1 24 0", "icompare -1 30 30 0 0"}},
        {"another value compared", OP_LOADI4_MEMBASE, 30, 20, 24, {}, 21, 22, false,
         {"loadi4_membase 30 20 -1 24 0", "icompare -1 21 22 0 0"}},
        {"base is the value", OP_LOADI4_MEMBASE, 30, 30, 24, {}, 21, 30, false,
         {"loadi4_membase 30 30 -1 24 0", "icompare -1 21 30 0 0"}},
    };
    for (const Case &c : cases) {
        LowerUnit u;
        VornInst *load = u.add(c.load_opcode, c.load_dreg, c.load_base, -1, c.offset);
        // Marks the load as an instruction that may fault. Once the load is gone, the compare
        // performs the memory access and has to carry the mark.
        load->flags |= VORN_INST_FAULT;
        for (const VornInst &b : c.between)
            u.add(b.opcode, b.dreg, b.sreg1);
        VornInst *cmp = u.add(OP_ICOMPARE, -1, c.cmp_sreg1, c.cmp_sreg2);
        // A second reader of the loaded value; with the load removed, its register would never be
        // written.
        if (c.read_after)
            u.add(OP_MOVE, 31, c.load_dreg);
        vorn_arch_peephole_pass_1(u.cfg, u.bb);
        EXPECT_EQ(u.listing(), c.expect) << c.what;
        bool folded = load->opcode == OP_NOP;
        // Checks both directions: a folded compare must have gained the flag, and a compare left
        // alone must not have it.
        EXPECT_EQ(folded, (cmp->flags & VORN_INST_FAULT) != 0) << c.what << ": the compare faults as the load did";
    }
}

TEST(PeepholeTwo, ZeroConstantForwardsToStores)
{
    LowerUnit u;
    // The zero in RBX (3) becomes an xor, and the zero stores after it take their value from RBX,
    // also across the sequence point. The second zeroing of RBX is redundant and vanishes from the
    // listing. The store of 5 ends the run, so the zero store at -40 after it keeps its immediate.
    u.add(OP_ICONST, RBX, -1, -1, 0);
    u.add(OP_STOREI8_MEMBASE_IMM, RBP, -1, -1, -8, 0);
    u.add(OP_IL_SEQ_POINT);
    u.add(OP_STOREI4_MEMBASE_IMM, RBP, -1, -1, -16, 0);
    u.add(OP_STORE_MEMBASE_IMM, RBP, -1, -1, -24, 0);
    u.add(OP_I8CONST, RBX, -1, -1, 0);
    u.add(OP_STOREI8_MEMBASE_IMM, RBP, -1, -1, -32, 5);
    u.add(OP_STOREI8_MEMBASE_IMM, RBP, -1, -1, -40, 0);
    vorn_arch_peephole_pass_2(u.cfg, u.bb);
    EXPECT_EQ(u.listing(), (Lines{"int_xor 3 3 3 0 0", "storei8_membase_reg 5 3 -1 -8 0", "il_seq_point -1 -1 -1 0 0",
                                  "storei4_membase_reg 5 3 -1 -16 0", "store_membase_reg 5 3 -1 -24 0",
                                  "storei8_membase_imm 5 -1 -1 -32 5", "storei8_membase_imm 5 -1 -1 -40 0"}));
}

TEST(PeepholeTwo, ZeroBeforeCarryReaderStaysAConstant)
{
    // On x86, xor clears the carry flag while loading a constant leaves the flags alone. These
    // operations read a carry produced before the constant, so an xor in between would destroy it.
    // The sequence point shows that the reader is found even when it does not follow directly.
    for (int reader : {OP_INT_ADC, OP_INT_ADC_IMM, OP_INT_SBB, OP_INT_SBB_IMM, OP_ADC, OP_ADC_IMM, OP_SBB, OP_SBB_IMM}) {
        LowerUnit u;
        VornInst *c = u.add(OP_ICONST, RBX, -1, -1, 0);
        u.add(OP_IL_SEQ_POINT);
        u.add(reader, RAX, RAX, RBX);
        vorn_arch_peephole_pass_2(u.cfg, u.bb);
        EXPECT_EQ(c->opcode, OP_ICONST) << vorn_inst_name(reader);
    }
    // The counterpart: a plain add does not read the carry, so the xor is allowed.
    LowerUnit u;
    VornInst *c = u.add(OP_ICONST, RBX, -1, -1, 0);
    u.add(OP_INT_ADD, RAX, RAX, RBX);
    vorn_arch_peephole_pass_2(u.cfg, u.bb);
    EXPECT_EQ(c->opcode, OP_INT_XOR);
}

TEST(PeepholeTwo, IncDecAndXorNarrowing)
{
    struct Case {
        int opcode, dreg, sreg1, sreg2;
        int64_t imm;
        const char *becomes;
    };
    // inc and dec work on one register, so source and destination must agree and the immediate
    // must be 1. An xor of a register with itself can be narrowed because a 32-bit write clears
    // the upper half, giving the same 64-bit zero; with two different sources the upper half
    // matters.
    const Case cases[] = {
        {OP_INT_ADD_IMM, RAX, RAX, -1, 1, "x86_inc_reg"},
        {OP_INT_SUB_IMM, RAX, RAX, -1, 1, "x86_dec_reg"},
        {OP_INT_ADD_IMM, RAX, RBX, -1, 1, "int_add_imm"},
        {OP_INT_SUB_IMM, RAX, RAX, -1, 2, "int_sub_imm"},
        {OP_LONG_XOR, RAX, RAX, RAX, 0, "int_xor"},
        {OP_LONG_XOR, RAX, RAX, RBX, 0, "long_xor"},
    };
    for (const Case &c : cases) {
        LowerUnit u;
        VornInst *i = u.add(c.opcode, c.dreg, c.sreg1, c.sreg2, 0, c.imm);
        vorn_arch_peephole_pass_2(u.cfg, u.bb);
        EXPECT_STREQ(vorn_inst_name(i->opcode), c.becomes) << vorn_inst_name(c.opcode);
    }
}

TEST(PeepholeTwo, RepeatedSignExtensionGoes)
{
    struct Case {
        int writer, writer_dreg, dreg, sreg1;
        bool kept;
    };
    // The extension is redundant when the previous writer left the same register sign-extended.
    // The unsigned load zero-extends, so 0x80000000 would stay positive without it. With a writer
    // of RCX nothing is known about RAX, and with RCX as destination the extension also acts as
    // the copy from RAX.
    const Case cases[] = {
        {OP_LOADI4_MEMBASE, RAX, RAX, RAX, false}, {OP_LOADI4_MEMINDEX, RAX, RAX, RAX, false},
        {OP_SEXT_I4, RAX, RAX, RAX, false},        {OP_LOADU4_MEMBASE, RAX, RAX, RAX, true},
        {OP_LOADI4_MEMBASE, RCX, RAX, RAX, true},  {OP_LOADI4_MEMBASE, RAX, RCX, RAX, true},
    };
    for (const Case &c : cases) {
        LowerUnit u;
        // RBX serves as the base of the loads and as the source when the writer is itself a sign
        // extension.
        u.add(c.writer, c.writer_dreg, RBX);
        u.add(OP_IL_SEQ_POINT);
        VornInst *sext = u.add(OP_SEXT_I4, c.dreg, c.sreg1);
        vorn_arch_peephole_pass_2(u.cfg, u.bb);
        EXPECT_EQ(sext->opcode == OP_SEXT_I4, c.kept) << vorn_inst_name(c.writer) << " " << c.writer_dreg << " " << c.dreg;
    }
}

TEST(PeepholeTwo, SafepointTestsTheFlagInPlace)
{
    auto flag = reinterpret_cast<intptr_t>(&vorn_polling_required);
    // The second address, 8 bytes on, is not the polling flag. It shows that the rewrite depends
    // on the constant's value and not merely on a constant preceding the safepoint.
    for (intptr_t address : {flag, flag + 8}) {
        LowerUnit u;
        VornInst *c = u.add(OP_I8CONST, RAX, -1, -1, address);
        VornInst *poll = u.add(OP_GC_SAFE_POINT, -1, RAX);
        vorn_arch_peephole_pass_2(u.cfg, u.bb);
        bool folded = address == flag;
        // When folded, the safepoint needs no address register, so sreg1 becomes -1 and the
        // constant load is dropped. Otherwise both stay, because RAX still supplies the address.
        EXPECT_EQ(poll->sreg1, folded ? -1 : RAX);
        EXPECT_EQ(c->opcode, folded ? OP_NOP : OP_I8CONST);
    }
}

} // namespace
