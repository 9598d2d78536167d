// Instruction text (with a test machine description and without one), the generic peephole and
// the assembler-data dump.
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>

#include "eglib/glib.h"
#include "jit-test-support.h"
#include "engine/patch/jump-info.h"
#include "jit/ir/jit-print.h"
#include "metadata/class/class-services.h"
#include "metadata/image/mempool.h"
#include "utils/data/vorn-bitset.h"

namespace {

// Builds single instructions in a throwaway compile unit and compares their rendered text, first
// with a small machine description installed and then without one. The same kind of unit then
// feeds the peephole, which is judged by the opcode and registers it leaves behind and by what
// stays linked in the block, and later the block, block-set and assembler-data printers. The
// machine description, the engine print hooks and the print handler are set by calls that take no
// compile unit, so they outlast a test. Tests that install one therefore put the default or the
// saved value back at the end.
const char *test_regname(int reg)
{
    // The position is the x86-64 register number, so the order is not alphabetical: 5 gives %rbp
    // and 7 gives %rdi, which the store and call expectations below depend on.
    static const char *const names[] = {"%rax", "%rcx", "%rdx", "%rbx", "%rsp", "%rbp", "%rsi", "%rdi",
                                        "%r8", "%r9", "%r10", "%r11", "%r12", "%r13", "%r14", "%r15"};
    return reg >= 0 && reg < 16 ? names[reg] : "unknown";
}
const char *test_fregname(int reg) { return reg >= 0 && reg < 16 ? "s:xmmN" : "unknown"; }
const char *test_xregname(int reg) { return reg >= 0 && reg < 16 ? "p:xmmN" : "unknown"; }

// Rows: 1 OP_INT_ADD (i i i, clobber 1), 2 OP_STORE_MEMBASE_REG (b i), 3 OP_ICONST (i).
const char test_desc[] = {0, 0, 0, 0, 0, 0, 'i', 'i', 'i', 0, 3, '1', 'b', 'i', 0, 0, 7, 0, 'i', 0, 0, 0, 10, 0};

struct DescFixture : ::testing::Test {
    // Starts as all zeros, so an opcode that SetUp does not fill in selects row 0 of the table.
    uint16_t idx[VORN_IR_OPCODE_COUNT] = {};
    void SetUp() override
    {
        // Entries are addressed by the opcode's distance from OP_LOAD, the first IR opcode, and
        // not by the opcode itself.
        idx[OP_INT_ADD - OP_LOAD] = 1;
        idx[OP_STORE_MEMBASE_REG - OP_LOAD] = 2;
        idx[OP_ICONST - OP_LOAD] = 3;
        idx[VORN_IR_OPCODE_COUNT - 1] = VORN_DESC_IDX_SENTINEL;
        VornBackendInfo info{test_desc, idx, test_regname, test_fregname, test_xregname, nullptr};
        vorn_ir_set_backend_info(&info);
    }
    // Without this reset the plain JitPrint tests would find a machine description installed,
    // while their expected text is written for none.
    void TearDown() override { vorn_ir_set_backend_info(nullptr); }
    TestUnit unit;
};

// Copies the text out before the GString is freed, since freeing with true releases the character
// buffer as well. An index of 4 starts the line with a tab, the number and a space; an index of -1
// leaves just the space before the opcode name.
std::string text(int index, VornInst *ins)
{
    GString *s = vorn_print_ins_index_strbuf(index, ins);
    std::string out = s->str;
    vorneg_g_string_free(s, true);
    return out;
}

TEST_F(DescFixture, IntAddExample)
{
    // Numbers below 16 are hardware registers and go through test_regname, so 0 prints as %rax,
    // while 23 is virtual and prints as R23. The trailing "clobbers: 1" comes from the '1' in the
    // opcode's description row.
    VornInst *add = unit.ins(OP_INT_ADD, 0, 0, 23);
    EXPECT_EQ(text(4, add), "\t4  int_add %rax <- %rax R23 clobbers: 1");
    VornInst *vregs = unit.ins(OP_INT_ADD, 30, 31, 2);
    EXPECT_EQ(text(-1, vregs), " int_add R30 <- R31 %rdx clobbers: 1");
}

TEST_F(DescFixture, StoreAndConstantRows)
{
    // In a membase store dreg is the base address and not a result, which is why it appears inside
    // the brackets on the left of the arrow.
    VornInst *store = unit.ins(OP_STORE_MEMBASE_REG, 20, 21);
    store->inst_offset = 16;
    EXPECT_EQ(text(-1, store), " store_membase_reg [R20 + 0x10] <- R21");
    // A zero offset drops the "+ 0x" part altogether, and base register 5 now prints by its
    // hardware name.
    store->inst_offset = 0;
    store->dreg = 5;
    EXPECT_EQ(text(-1, store), " store_membase_reg [%rbp] <- R21");
    VornInst *iconst = unit.ins(OP_ICONST, 40);
    iconst->inst_c0 = -7;
    EXPECT_EQ(text(-1, iconst), " iconst R40 <- [-7]");
}

struct GoldenCase {
    VornInst *ins;
    const char *want;
};

TEST(JitPrint, MadeUpKindsAndSuffixes)
{
    // No description is installed here, so the printer must work out the columns from the opcode
    // alone. Registers are mostly numbered from 20 up so that they print as virtual ones.
    TestUnit unit;
    VornMemPool *mp = unit.cfg->mempool;
    VornBasicBlock *t = new_bb(unit.cfg), *f = new_bb(unit.cfg);
    std::vector<GoldenCase> cases;

    VornInst *i8 = unit.ins(OP_I8CONST, 30);
    // 2 to the 40th does not fit in 32 bits, so the expected 1099511627776 appears only if the
    // whole 64-bit constant is printed.
    i8->inst_c0 = 1LL << 40;
    cases.push_back({i8, " i8const R30 <- [1099511627776]"});
    static double r8 = 2.5;
    VornInst *r8c = unit.ins(OP_R8CONST, 31);
    // Floating constants are held by address: the printer has to read a double through inst_p0 for
    // r8const and a float for r4const, or the digits come out wrong.
    r8c->inst_p0 = &r8;
    cases.push_back({r8c, " r8const R31 <- [2.500000]"});
    static float r4 = 0.25f;
    VornInst *r4c = unit.ins(OP_R4CONST, 32);
    r4c->inst_p0 = &r4;
    cases.push_back({r4c, " r4const R32 <- [0.250000]"});
    VornInst *imm = unit.ins(OP_INT_ADD_IMM, 33, 34);
    imm->inst_imm = 9;
    cases.push_back({imm, " int_add_imm R33 <- R34 [9]"});
    VornInst *sp = unit.ins(OP_SEQ_POINT);
    sp->inst_imm = 0x1a;
    // The two flags land on different sides of the offset: "intr" before it and "nonempty-stack"
    // after it. The offset itself prints in hex.
    sp->flags = VORN_INST_SEQ_POINT_INTR | VORN_INST_SEQ_POINT_NONEMPTY;
    cases.push_back({sp, " seq_point intr il: 0x1a, nonempty-stack"});
    VornInst *il_sp = unit.ins(OP_IL_SEQ_POINT);
    il_sp->inst_imm = 3;
    cases.push_back({il_sp, " il_seq_point il: 0x3"});
    VornInst *beq = unit.ins(OP_INT_BEQ);
    // Room for two block pointers has to exist before the true and false targets are assigned. The
    // unit's entry block took number 0, so t and f print as B1 and B2.
    beq->inst_many_bb = static_cast<VornBasicBlock **>(vorn_mempool_alloc0(mp, 2 * sizeof(void *)));
    beq->inst_true_bb = t;
    beq->inst_false_bb = f;
    cases.push_back({beq, " int_beq [T:B1 F:B2]"});
    VornInst *blt = unit.ins(OP_LONG_BLT);
    // The zeroed array leaves the false target null here, and the printer then shows the single
    // target without the T: and F: labels.
    blt->inst_many_bb = static_cast<VornBasicBlock **>(vorn_mempool_alloc0(mp, 2 * sizeof(void *)));
    blt->inst_true_bb = t;
    cases.push_back({blt, " long_blt [B1]"});
    VornInst *br = unit.ins(OP_BR);
    br->inst_target_bb = f;
    cases.push_back({br, " br [B2]"});
    VornInst *exc = unit.ins(OP_COND_EXC_IOV);
    exc->inst_exc_name = "OverflowException";
    cases.push_back({exc, " cond_exc_iov OverflowException"});
    VornInst *phi = unit.ins(OP_PHI, 35);
    phi->inst_c0 = 4;
    // The first element is the number of arguments and the registers follow it, so {2, 17, 18}
    // prints as (R17, R18). The 4 ahead of them is inst_c0.
    static int32_t phi_args[] = {2, 17, 18};
    phi->inst_phi_args = phi_args;
    cases.push_back({phi, " phi R35 <- [4 (R17, R18)]"});
    VornInst *var = unit.ins(OP_LOCAL, 36);
    VornInst *addr = unit.ins(OP_LDADDR, 37);
    // The operand is the variable instruction itself; the printer shows that instruction's dreg,
    // R36.
    addr->inst_p0 = var;
    cases.push_back({addr, " ldaddr R37 <- R36"});
    VornInst *regoff = unit.ins(OP_REGOFFSET);
    regoff->inst_offset = 0x28;
    cases.push_back({regoff, " regoffset + 0x28"});
    VornInst *live = unit.ins(OP_GC_LIVENESS_DEF);
    // This marker names its register in inst_c1, so R44 is printed although dreg, sreg1 and sreg2
    // are all -1.
    live->inst_c1 = 44;
    cases.push_back({live, " gc_liveness_def R44"});
    VornInst *store = unit.ins(OP_STOREI4_MEMBASE_REG, 20, 21);
    cases.push_back({store, " storei4_membase_reg [R20] <- R21"});
    VornInst *store_imm = unit.ins(OP_STORE_MEMBASE_IMM, 20);
    store_imm->inst_offset = 8;
    store_imm->inst_imm = -3;
    cases.push_back({store_imm, " store_membase_imm [R20 + 0x8] <- [-3]"});
    // Register 3 is in the hardware range, and with no description installed there is no name for
    // it, hence "unknown" as the base.
    VornInst *atomic = unit.ins(OP_ATOMIC_STORE_I8, 3, 22);
    atomic->inst_offset = 8;
    cases.push_back({atomic, " atomic_store_i8 [unknown + 0x8] <- R22"});
    VornInst *three = unit.ins(OP_ATOMIC_CAS_I4, 40, 41, 42);
    three->sreg3 = 43;
    cases.push_back({three, " atomic_cas_i4 R40 <- R41 R42 R43"});

    for (const GoldenCase &c : cases)
        EXPECT_EQ(text(-1, c.ins), c.want);
}

// Type checks print the class name bare, vector moves print it in brackets, and a null class drops
// the suffix in both cases instead of failing.
TEST(JitPrint, ClassSuffixesOfTypeChecksAndVectorOps)
{
    TestUnit unit;
    const struct {
        int opcode;
        VornClass *klass;
        const char *want;
    } cases[] = {
        {OP_ISINST, vorn_defaults.string_class, " isinst R40 <- R41 System.String"},
        {OP_CASTCLASS, vorn_defaults.object_class, " castclass R40 <- R41 System.Object"},
        {OP_XMOVE, vorn_defaults.int32_class, " xmove R40 <- R41 [System.Int32]"},
        {OP_XMOVE, nullptr, " xmove R40 <- R41"},
        {OP_CASTCLASS, nullptr, " castclass R40 <- R41"},
    };
    for (const auto &c : cases) {
        VornInst *ins = unit.ins(c.opcode, 40, 41);
        ins->klass = c.klass;
        EXPECT_EQ(text(-1, ins), c.want);
    }
}

// The patch hook receives nothing but the jump info, so its calls are recorded in this global; a
// test clears it before counting.
std::vector<std::string> printed_jit_patches;
void record_ji(VornJumpInfo *ji) { printed_jit_patches.push_back(std::to_string(ji->type)); }
const char *icall_name(int32_t id) { return id == 7 ? "vorn_helper_seven" : nullptr; }

TEST_F(DescFixture, CallsWithArgumentRegisters)
{
    // 303 is the number of helper ids the printer accepts, so valid ids run from 0 to 302. Only id
    // 7 has a name in icall_name.
    VornEnginePrintHooks hooks{icall_name, 303, record_ji};
    vorn_ir_set_engine_print_hooks(&hooks);
    // A call needs the larger VornCallInst, which TestUnit::ins does not make, so it is allocated
    // by hand. Zeroed memory would leave the register fields at 0, a real register, so they are
    // set to -1 for "none".
    auto *call = static_cast<VornCallInst *>(vorn_mempool_alloc0(unit.cfg->mempool, sizeof(VornCallInst)));
    call->inst.opcode = OP_CALL;
    call->inst.dreg = call->inst.sreg1 = call->inst.sreg2 = call->inst.sreg3 = -1;
    call->icall_id = 7;
    // Each list entry packs two registers into one pointer-sized value: the virtual one in the low
    // 24 bits and the hardware one from bit 24 up. 20 + (7 << 24) therefore prints as [%rdi <-
    // R20].
    call->int_reg_args = vorneg_g_slist_prepend(nullptr, reinterpret_cast<void *>(uintptr_t(20) + (uintptr_t(7) << 24)));
    call->int_reg_args = vorneg_g_slist_append(call->int_reg_args, reinterpret_cast<void *>(uintptr_t(21) + (uintptr_t(6) << 24)));
    EXPECT_EQ(text(-1, &call->inst), " call [vorn_helper_seven] [%rdi <- R20] [%rsi <- R21]");
    call->inst.opcode = OP_VCALL;
    call->inst.dreg = 50;
    // The value-type call suffix names the result again after the destination column.
    EXPECT_EQ(text(-1, &call->inst), " vcall R50 <- R50 <- [vorn_helper_seven] [%rdi <- R20] [%rsi <- R21]");
    // The list nodes do not come from the unit's pool, so they are freed here, and the field is
    // cleared so the next print sees no arguments.
    vorneg_g_slist_free(call->int_reg_args);
    call->int_reg_args = nullptr;
    VornJumpInfo ji{};
    ji.type = VORN_PATCH_INFO_ABS;
    // With this bit set, target is read as a jump info. The patch takes precedence over the helper
    // name: icall_id is still 7, yet the name no longer appears, and record_ji is called once
    // instead.
    call->target_is_patch = 1;
    call->target = &ji;
    call->inst.opcode = OP_VOIDCALL;
    call->inst.dreg = -1;
    printed_jit_patches.clear();
    EXPECT_EQ(text(-1, &call->inst), " voidcall ");
    EXPECT_EQ(printed_jit_patches.size(), 1u);
    vorn_ir_set_engine_print_hooks(nullptr);
}

// --- peephole --------------------------------------------------------------------------------

struct Block {
    // Declared before bb because members are initialised in declaration order and new_bb needs the
    // finished unit.
    TestUnit unit;
    VornBasicBlock *bb = new_bb(unit.cfg);
    VornInst *add(int op, int dreg, int sreg1, int64_t offset = 0)
    {
        VornInst *i = unit.ins(op, dreg, sreg1);
        i->inst_offset = offset;
        add_ins(bb, i);
        return i;
    }
};

TEST(JitPeephole, StoreThenLoad)
{
    Block same;
    // Stores and loads use their fields differently: here dreg 5 is the base and sreg1 20 the
    // stored value, while in the load below sreg1 5 is the base and dreg 20 the result. Both touch
    // offset 16 from register 5.
    same.add(OP_STORE_MEMBASE_REG, 5, 20, 16);
    VornInst *load = same.add(OP_LOAD_MEMBASE, 20, 5, 16);
    // Register 20 already holds the stored value, so the load is redundant. It becomes a NOP and
    // is also unlinked, which leaves the store as the block's last instruction.
    vorn_peephole_ins(same.bb, load);
    EXPECT_EQ(load->opcode, OP_NOP);
    EXPECT_EQ(same.bb->last_ins->opcode, OP_STORE_MEMBASE_REG);
    EXPECT_EQ(same.bb->last_ins->next, nullptr);

    Block other;
    other.add(OP_STOREI4_MEMBASE_REG, 5, 20, 16);
    // The value is wanted in a different register, so the load turns into a move from the stored
    // register 20 and memory is not read.
    VornInst *load2 = other.add(OP_LOADI4_MEMBASE, 21, 5, 16);
    vorn_peephole_ins(other.bb, load2);
    EXPECT_EQ(load2->opcode, OP_MOVE);
    EXPECT_EQ(load2->sreg1, 20);
    EXPECT_EQ(load2->dreg, 21);

    Block elsewhere;
    elsewhere.add(OP_STORE_MEMBASE_REG, 5, 20, 8);
    VornInst *load3 = elsewhere.add(OP_LOAD_MEMBASE, 21, 5, 16);
    vorn_peephole_ins(elsewhere.bb, load3);
    EXPECT_EQ(load3->opcode, OP_LOAD_MEMBASE);

    Block narrow;
    narrow.add(OP_STOREI1_MEMBASE_REG, 5, 20, 4);
    // An IL sequence point between store and load does not hide the store from the peephole.
    narrow.add(OP_IL_SEQ_POINT, -1, -1);
    VornInst *byte = narrow.add(OP_LOADU1_MEMBASE, 21, 5, 4);
    vorn_peephole_ins(narrow.bb, byte);
    // Only the low byte of register 20 was stored, so a plain move could carry extra upper bits.
    // The unsigned byte load therefore becomes a zero-extending conversion.
    EXPECT_EQ(byte->opcode, OP_LONG_CONV_TO_U1);
    EXPECT_EQ(byte->sreg1, 20);
}

TEST(JitPeephole, LoadsAfterLoadsAndNarrowOrVectorStores)
{
    const int none = -1;
    // Each row gives the preceding instruction, the one under test, and the opcode and sreg1
    // expected afterwards. A row that ends in OP_NOP expects sreg1 to be -1, and a row where
    // nothing changes expects the original base register 5.
    const struct {
        int prev_op, prev_dreg, prev_sreg1, prev_offset;
        int op, dreg, sreg1, offset;
        int want_op, want_sreg1;
    } cases[] = {
        // A load of the slot the previous load read: gone when it fills the same register.
        {OP_LOAD_MEMBASE, 20, 5, 16, OP_LOAD_MEMBASE, 20, 5, 16, OP_NOP, -1},
        {OP_LOAD_MEMBASE, 21, 5, 16, OP_LOADI4_MEMBASE, 22, 5, 16, OP_MOVE, 21},
        {OP_LOADI4_MEMBASE, 21, 5, 16, OP_LOAD_MEMBASE, 22, 5, 16, OP_MOVE, 21},
        // The previous load overwrote its own base: the slot is another one now.
        {OP_LOAD_MEMBASE, 5, 5, 16, OP_LOAD_MEMBASE, 22, 5, 16, OP_LOAD_MEMBASE, 5},
        {OP_LOAD_MEMBASE, 21, 5, 8, OP_LOAD_MEMBASE, 22, 5, 16, OP_LOAD_MEMBASE, 5},
        // A store of another width says nothing about the slot's value.
        {OP_STORE_MEMBASE_REG, 5, 20, 16, OP_LOADI4_MEMBASE, 22, 5, 16, OP_LOADI4_MEMBASE, 5},
        {OP_STOREI1_MEMBASE_REG, 5, 20, 4, OP_LOADI1_MEMBASE, 21, 5, 4, OP_LONG_CONV_TO_I1, 20},
        {OP_STOREI2_MEMBASE_REG, 5, 20, 4, OP_LOADI2_MEMBASE, 21, 5, 4, OP_LONG_CONV_TO_I2, 20},
        {OP_STOREI2_MEMBASE_REG, 5, 20, 4, OP_LOADU2_MEMBASE, 21, 5, 4, OP_LONG_CONV_TO_U2, 20},
        {OP_STOREI2_MEMBASE_REG, 5, 20, 6, OP_LOADU2_MEMBASE, 21, 5, 4, OP_LOADU2_MEMBASE, 5},
        {OP_STOREX_MEMBASE, 5, 20, 32, OP_LOADX_MEMBASE, 21, 5, 32, OP_XMOVE, 20},
        {OP_STOREX_MEMBASE, 5, 20, 32, OP_LOADX_MEMBASE, 20, 5, 32, OP_NOP, -1},
        // A multiplication by one in place is nothing at all.
        {none, 0, 0, 0, OP_MUL_IMM, 40, 40, 0, OP_NOP, -1},
    };
    for (const auto &c : cases) {
        Block b;
        if (c.prev_op != none)
            b.add(c.prev_op, c.prev_dreg, c.prev_sreg1, c.prev_offset);
        VornInst *ins = b.add(c.op, c.dreg, c.sreg1, c.offset);
        // Only the multiplication depends on its immediate: multiplying by 1 with dreg equal to
        // sreg1 has no effect, so the instruction disappears.
        ins->inst_imm = c.op == OP_MUL_IMM ? 1 : ins->inst_imm;
        vorn_peephole_ins(b.bb, ins);
        EXPECT_EQ(ins->opcode, c.want_op) << vorn_inst_name(c.prev_op == none ? c.op : c.prev_op) << " then "
                                          << vorn_inst_name(c.op);
        EXPECT_EQ(ins->sreg1, c.want_sreg1) << vorn_inst_name(c.op);
    }
}

TEST(JitPeephole, LoadAfterLivenessDefStays)
{
    Block b;
    b.add(OP_STORE_MEMBASE_REG, 5, 20, 16);
    // Unlike an IL sequence point, a liveness marker stops the search for an earlier store. The
    // load stays even though the slot and the register both match.
    b.add(OP_GC_LIVENESS_DEF, -1, -1);
    VornInst *load = b.add(OP_LOAD_MEMBASE, 20, 5, 16);
    vorn_peephole_ins(b.bb, load);
    EXPECT_EQ(load->opcode, OP_LOAD_MEMBASE);
}

TEST(JitPeephole, MovesAndNops)
{
    Block b;
    // Register 21 takes the value of 22, so the move back from 21 to 22 changes nothing and can
    // go. The first move has to stay.
    VornInst *first = b.add(OP_MOVE, 1 + 20, 2 + 20);
    VornInst *back = b.add(OP_MOVE, 2 + 20, 1 + 20);
    VornInst *self = b.add(OP_FMOVE, 30, 30);
    VornInst *nop = b.add(OP_NOP, -1, -1);
    VornInst *mul = b.add(OP_MUL_IMM, 40, 41);
    mul->inst_imm = 1;
    // The walk reads i->next after the peephole may have unlinked i, so it depends on a removed
    // instruction keeping its next pointer. Otherwise it would stop at the first removal and never
    // reach the multiplication.
    for (VornInst *i = b.bb->code; i; i = i->next)
        vorn_peephole_ins(b.bb, i);
    EXPECT_EQ(first->opcode, OP_MOVE);
    EXPECT_EQ(back->opcode, OP_NOP);
    EXPECT_EQ(self->opcode, OP_NOP);
    EXPECT_EQ(nop->opcode, OP_NOP);
    // Multiplying by 1 into another register still has to copy the value, so this becomes a move
    // and not a NOP.
    EXPECT_EQ(mul->opcode, OP_MOVE);
    EXPECT_EQ(b.bb->code, first);
    // The three instructions between them are gone from the chain, which the NOP opcodes alone
    // would not prove.
    EXPECT_EQ(first->next, mul);
    EXPECT_EQ(b.bb->last_ins, mul);
}

TEST(JitPrint, DisassembleWritesLabelAndBytes)
{
    TestUnit unit;
    uint8_t code[70];
    for (int i = 0; i < 70; ++i)
        code[i] = static_cast<uint8_t>(i);
    // The id becomes an assembler label: the leading digit and the dot in "1a.b" are each replaced
    // by an underscore, giving "_a_b". The result is the path of a file left on disk.
    char *path = vorn_disassemble_code(unit.cfg, code, 70, "1a.b");
    ASSERT_NE(path, nullptr);
    std::ifstream in(path);
    std::stringstream all;
    all << in.rdbuf();
    std::string s = all.str();
    EXPECT_EQ(s.rfind("_a_b:\n\n.byte 0,1,2", 0), 0u) << s;
    // Each .byte line holds 64 values, so 70 bytes need a second line that starts at 64.
    EXPECT_NE(s.find(",63\n.byte 64,65"), std::string::npos);
    EXPECT_EQ(s.back(), '\n');
    // Both the file and the path string belong to the caller, and the path must still be valid
    // when the file is removed.
    remove(path);
    vorneg_g_free(path);
}

} // namespace

namespace {

TEST(JitPrintDeathTest, IcallIdBeyondCount)
{
    TestUnit unit;
    VornEnginePrintHooks hooks{nullptr, 303, nullptr};
    vorn_ir_set_engine_print_hooks(&hooks);
    auto *call = static_cast<VornCallInst *>(vorn_mempool_alloc0(unit.cfg->mempool, sizeof(VornCallInst)));
    call->inst.opcode = OP_CALL;
    call->inst.dreg = call->inst.sreg1 = call->inst.sreg2 = call->inst.sreg3 = -1;
    // The first id outside the range, since the count passed in the hooks is 303.
    call->icall_id = 303;
    // The death test runs the statement in a child process, so this process carries on and can
    // reset the hooks below.
    EXPECT_DEATH(text(-1, &call->inst), "index < VORN_JIT_ICALL_count");
    vorn_ir_set_engine_print_hooks(nullptr);
}

// The print handler takes only the text, so the output is gathered in this global; one printed
// line may arrive in several pieces.
std::string captured;
void capture(const char *text) { captured += text; }

TEST(JitPrint, BlocksAndBlockSets)
{
    GPrintFunc saved = vorneg_set_print_handler(capture);
    TestUnit unit;
    VornBasicBlock *entry = unit.cfg->entry_bb;
    VornBasicBlock *second = new_bb(unit.cfg);
    // The block listing shows both the block number and the dfn, as in "BB1(1)", so the second
    // block needs its dfn set here.
    second->dfn = 1;
    add_ins(entry, unit.ins(OP_NOP));
    // Starting the second block also links it to the entry block, which is where the OUT entry of
    // BB 0 and the IN entry of BB 1 come from.
    start_bb(unit.cfg, second);
    VornInst *iconst = unit.ins(OP_ICONST, 20);
    iconst->inst_c0 = 5;
    add_ins(second, iconst);
    captured.clear();
    vorn_print_code(unit.cfg, "BB");
    std::string out = captured;
    EXPECT_EQ(out, "BB 0: [IN: , OUT:  BB1(1) ]\n nop\nBB 1: [IN:  BB0(0), OUT:  ]\n iconst R20 <- [5]\n");

    // Bits in a block set are dfn values, and the printer turns them into blocks through this
    // array, so it needs an entry for each block that is printed.
    VornBasicBlock *by_dfn[2] = {entry, second};
    unit.cfg->bblocks_by_dfn = by_dfn;
    VornBitSet *set = vorn_bitset_new(64, 0);
    vorn_bitset_set(set, 0);
    vorn_bitset_set(set, 1);
    vorn_bitset_set(set, 40); // beyond the block count: not printed
    captured.clear();
    // The last argument picks the block shown in brackets. 1 is in the set and prints as [BB1]; 7
    // in the next call is not, so nothing is bracketed, and the null name drops the "DOM:" label.
    vorn_blockset_print(unit.cfg, set, "DOM", 1);
    vorn_blockset_print(unit.cfg, set, nullptr, 7);
    EXPECT_EQ(captured, "DOM: BB0 [BB1]\n BB0 BB1\n");
    vorn_bitset_free(set);
    vorneg_set_print_handler(saved);
    // The array lives on this stack frame, so the unit must not still point to it when it is
    // destroyed.
    unit.cfg->bblocks_by_dfn = nullptr;
}

TEST(JitPrint, NoSideEffectConstants)
{
    TestUnit unit;
    VornInst *aot = unit.ins(OP_AOTCONST, 20);
    // Each pair is a patch kind and whether loading that constant may be treated as free of side
    // effects. One instruction is reused, with the kind written to inst_c1 each time.
    const int kinds[][2] = {{VORN_PATCH_INFO_VTABLE, 1}, {VORN_PATCH_INFO_LDSTR, 1}, {VORN_PATCH_INFO_TYPE_FROM_HANDLE, 1},
                            {VORN_PATCH_INFO_METHOD_RGCTX, 1}, {VORN_PATCH_INFO_CLASS, 0}, {VORN_PATCH_INFO_SFLDA, 0}};
    for (auto &k : kinds) {
        aot->inst_c1 = k[0];
        EXPECT_EQ(vorn_ins_no_side_effects(aot), k[1] != 0) << vorn_patch_info_name(k[0]);
    }
    EXPECT_TRUE(vorn_ins_no_side_effects(unit.ins(OP_XZERO, 20)));
    EXPECT_FALSE(vorn_ins_no_side_effects(unit.ins(OP_CALL, 20)));
}

} // namespace
