// Global vregs and spilling over hand-built units with core-library types: vregs crossing blocks
// become variables of their kind's type, single-block locals become vregs with a dense table, and
// frame-slot variables are loaded, stored and fused into memory operands.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "jit/regalloc/jit-global-vregs.h"
#include "jit/ir/jit-print.h"
#include "jit/regalloc/jit-spill.h"
#include "metadata/class/class-internals.h"
#include "metadata/class/class-services.h"
#include "mid-unit.h"
#include "support/amd64-registers.h"

namespace {

using namespace amd64_regs;

// Runs the global-vreg pass and the spill pass over small instruction lists built by hand, then
// compares the variable table or the rewritten listing with what is expected; no code is generated
// or executed. The core library is loaded before the first test because the variable types come
// from the classes in vorn_defaults. The tests number their own vregs below 100 and set
// vreg_counter to 100, so a vreg of 100 or more in a result was created by the pass. Variables are
// bound to vregs first, then instructions name those vregs, and the pass runs last.
struct JitGlobalVregs : ::testing::Test {
    static void SetUpTestSuite() { ASSERT_TRUE(load_core_library_once()); }
    static VornType *int32_type() { return m_class_get_byval_arg(vorn_defaults.int32_class); }
    static VornType *single_type() { return m_class_get_byval_arg(vorn_defaults.single_class); }
};

// Binds a new variable to the vreg without giving it a place. Tests that need it in a register or
// in the frame overwrite its opcode afterwards, which stands in for the allocation that would
// normally come before spilling.
VornInst *local(MidUnit &u, VornType *type, int vreg, int opcode = OP_LOCAL)
{
    return vorn_compile_create_var_for_vreg(u.cfg, type, opcode, vreg);
}

// A variable placed in the frame at rbp + offset.
VornInst *slot(MidUnit &u, VornType *type, int vreg, int offset)
{
    VornInst *var = local(u, type, vreg);
    // The opcode marks the variable as living in memory, and base and offset say where. The
    // variable's type then decides the width of the accesses: an int32 slot is read with
    // loadi4_membase, an object slot with load_membase.
    var->opcode = OP_REGOFFSET;
    var->inst_basereg = RBP;
    var->inst_offset = offset;
    return var;
}

// Follows the next links from the block's first instruction, adding one for each match; an empty
// block gives 0.
int count_op(const VornBasicBlock *bb, int op)
{
    int n = 0;
    for (VornInst *i = bb->code; i; i = i->next)
        n += i->opcode == op;
    return n;
}

TEST_F(JitGlobalVregs, CrossBlockVregsBecomeVariablesOfTheirKind)
{
    MidUnit u(2);
    u.cfg->vreg_counter = 100;
    u.add(0, OP_ICONST, 40);
    u.add(0, OP_R8CONST, 42);
    // Vregs 40 and 43 both cross from block 0 to block 1, but only 43 carries the reference mark,
    // and it must come out as EVAL_STACK_OBJECT where 40 becomes a native int.
    vorn_mark_vreg_as_ref(u.cfg, 43);
    u.add(0, OP_MOVE, 43, 44);
    u.add(0, OP_INT_ADD, 45, 44, 44);     // used in one block only
    u.add(1, OP_INT_ADD, 41, 40, 40);
    u.add(1, OP_FMOVE, 46, 42);
    u.add(1, OP_MOVE, 47, 43);
    vorn_handle_global_vregs(u.cfg);
    struct Want {
        int vreg;
        uint8_t type;
    };
    // One vreg of each kind, all touched in both blocks: 40 comes from an integer constant, 42
    // from a double constant, and 43 is the marked reference.
    for (Want w : {Want{40, EVAL_STACK_NATIVE_INT}, Want{42, EVAL_STACK_FLOAT64}, Want{43, EVAL_STACK_OBJECT}}) {
        ASSERT_LT(w.vreg, u.cfg->vreg_to_var_size);
        VornInst *var = u.cfg->vreg_to_var_map[w.vreg];
        ASSERT_NE(var, nullptr) << w.vreg;
        EXPECT_EQ(var->opcode, OP_LOCAL);
        EXPECT_EQ(var->type, w.type) << w.vreg;
    }
    // These appear in a single block, so they must have no variable. The map may be shorter than
    // the vreg number, and an index past its end counts as no variable too.
    for (int vreg : {41, 44, 45, 46, 47})
        EXPECT_TRUE(vreg >= u.cfg->vreg_to_var_size || !u.cfg->vreg_to_var_map[vreg]) << vreg;
    // Created variables are used in two blocks: a second run keeps them.
    vorn_handle_global_vregs(u.cfg);
    // The three are the variables for 40, 42 and 43; a higher count would mean the second run had
    // created duplicates, a lower one that it had dropped some.
    EXPECT_EQ(u.cfg->num_vars, 3u);
}

TEST_F(JitGlobalVregs, SingleBlockLocalsBecomeVregsAndTheTableStaysDense)
{
    MidUnit u(2);
    u.cfg->vreg_counter = 100;
    VornInst *arg = local(u, int32_type(), 50, OP_ARG);
    // Index 0 is the argument, so locals begin at 1. Vreg 50 is used in block 0 only, like 52, yet
    // the argument has to survive.
    u.cfg->locals_start = 1;
    VornInst *global = local(u, int32_type(), 51);
    local(u, int32_type(), 52);                          // one block: becomes a vreg
    local(u, int32_type(), 53);                          // unused: becomes a vreg
    VornInst *vol = local(u, int32_type(), 54);
    // Vreg 54 appears in block 1 alone and would qualify for conversion; the volatile flag is what
    // keeps it a variable.
    vol->flags |= VORN_INST_VOLATILE;
    VornInst *single = local(u, single_type(), 55);      // float32 stays a variable
    u.add(0, OP_INT_ADD, 51, 50, 52);
    u.add(0, OP_MOVE, 52, 51);
    u.add(1, OP_MOVE, 54, 51);
    u.add(1, OP_RMOVE, 55, 55);
    vorn_handle_global_vregs(u.cfg);
    ASSERT_EQ(u.cfg->num_vars, 4u);
    VornInst *kept[] = {arg, global, vol, single};
    // Removing 52 and 53 closes the gap they leave: vol moves from index 4 to 2 and single from 5
    // to 3. The index kept in inst_c0, the record's idx and the record's vreg must all follow the
    // move, or later lookups by index would reach the wrong variable.
    for (uint32_t i = 0; i < 4; ++i) {
        EXPECT_EQ(u.cfg->var_insts[i], kept[i]) << i;
        EXPECT_EQ(u.cfg->var_insts[i]->inst_c0, static_cast<int64_t>(i));
        EXPECT_EQ(u.cfg->var_records[i].idx, i);
        EXPECT_EQ(u.cfg->var_records[i].vreg, kept[i]->dreg);
    }
    EXPECT_EQ(u.cfg->locals_start, 1u);
    EXPECT_EQ(u.cfg->vreg_to_var_map[52], nullptr);
    EXPECT_EQ(u.cfg->vreg_to_var_map[53], nullptr);
    EXPECT_EQ(u.cfg->vreg_to_var_map[51], global);
}

TEST_F(JitGlobalVregs, DestMembaseTableKeepsTheSlotWidth)
{
    // The store opcode gives the slot's width and op is the instruction whose result would be
    // stored. The expected value is the single opcode that replaces both, OP_NOP when the store
    // alone does the work of a move, or -1 when the two cannot be fused.
    struct Case {
        int store, op, want;
    };
    const Case cases[] = {
        {OP_STOREI4_MEMBASE_REG, OP_INT_ADD, OP_X86_ADD_MEMBASE_REG},
        {OP_STOREI4_MEMBASE_REG, OP_INT_XOR_IMM, OP_X86_XOR_MEMBASE_IMM},
        {OP_STOREI4_MEMBASE_REG, OP_MOVE, OP_NOP},
        {OP_STOREI4_MEMBASE_REG, OP_LONG_ADD, -1},          // 8-byte update of a 4-byte slot
        {OP_STOREI4_MEMBASE_REG, OP_ADD_IMM, -1},
        {OP_STOREI8_MEMBASE_REG, OP_INT_SUB, -1},           // 4-byte update of an 8-byte slot
        {OP_STOREI8_MEMBASE_REG, OP_LONG_SUB, OP_AMD64_SUB_MEMBASE_REG},
        {OP_STORE_MEMBASE_REG, OP_ADD_IMM, OP_AMD64_ADD_MEMBASE_IMM},
        {OP_STORE_MEMBASE_REG, OP_LONG_OR_IMM, OP_AMD64_OR_MEMBASE_IMM},
        {OP_STORE_MEMBASE_REG, OP_INT_AND, -1},
        {OP_STOREI1_MEMBASE_REG, OP_INT_ADD, -1},
        {OP_STOREI8_MEMBASE_REG, OP_INT_MUL, -1},
    };
    for (const Case &c : cases)
        EXPECT_EQ(op_to_op_dest_membase(c.store, c.op), c.want) << vorn_inst_name(c.store) << " " << vorn_inst_name(c.op);
}

struct SpillCase {
    const char *name;
    // A plain function pointer, so the lambdas cannot capture anything; they rely on the fixed
    // vregs 60 to 63 that the test loop sets up before calling build.
    void (*build)(MidUnit &u);
    // Each line reads opcode, dreg, sreg1, sreg2, constant, with -1 for an unused register.
    // Register 5 is rbp, and in a store or memory-destination form the base register stands in the
    // dreg position, so "x86_add_membase_reg 5 20 -1 0" adds vreg 20 to a slot in the frame.
    Lines want;
};

TEST_F(JitGlobalVregs, SpillRewrites)
{
    const SpillCase cases[] = {
        {"add in place becomes one memory-destination add",
         [](MidUnit &u) { u.add(0, OP_INT_ADD, 60, 60, 20); },
         {"x86_add_membase_reg 5 20 -1 0"}},
        {"immediate add in place", [](MidUnit &u) { u.add(0, OP_INT_ADD_IMM, 60, 60)->inst_imm = 3; },
         {"x86_add_membase_imm 5 -1 -1 3"}},
        {"a move becomes one store", [](MidUnit &u) { u.add(0, OP_MOVE, 60, 20); }, {"storei4_membase_reg 5 20 -1 0"}},
        {"a constant becomes an immediate store", [](MidUnit &u) { u.add(0, OP_ICONST, 60)->inst_c0 = 7; },
         {"storei4_membase_imm 5 -1 -1 7"}},
        {"a 64-bit add into an int32 slot is not fused", [](MidUnit &u) { u.add(0, OP_LONG_ADD, 60, 60, 20); },
         {"loadi4_membase 101 5 -1 0", "long_add 100 101 20 0", "storei4_membase_reg 5 100 -1 0"}},
        {"a compare of a slot is one memory compare", [](MidUnit &u) { u.add(0, OP_ICOMPARE, -1, 60, 20); },
         {"amd64_icompare_membase_reg -1 5 20 0"}},
        {"a second operand in a slot", [](MidUnit &u) { u.add(0, OP_INT_SUB, 21, 20, 60); },
         {"x86_sub_reg_membase 21 20 5 0"}},
        {"a move from a slot loads into the move's destination", [](MidUnit &u) { u.add(0, OP_MOVE, 21, 60); },
         {"loadi4_membase 21 5 -1 0"}},
        {"a register variable takes its register", [](MidUnit &u) { u.add(0, OP_INT_ADD, 21, 61, 61); },
         {"int_add 21 3 3 0"}},
        {"a store through a slot-held base", [](MidUnit &u) { u.add(0, OP_STOREI4_MEMBASE_REG, 60, 20); },
         {"loadi4_membase 100 5 -1 0", "storei4_membase_reg 100 20 -1 0"}},
        // Mend: an immediate store's base is read, not defined.
        {"an immediate store through a slot-held base",
         [](MidUnit &u) { u.add(0, OP_STOREI4_MEMBASE_IMM, 60)->inst_imm = 9; },
         {"loadi4_membase 100 5 -1 0", "storei4_membase_imm 100 -1 -1 9"}},
        {"a compare result into a byte slot", [](MidUnit &u) { u.add(0, OP_INT_CEQ, 62); },
         {"x86_seteq_membase 5 -1 -1 0"}},
        // The 64-bit forms, over a slot of Int64.
        {"Int64 slot: an add in place", [](MidUnit &u) { u.add(0, OP_LONG_ADD, 63, 63, 20); },
         {"amd64_add_membase_reg 5 20 -1 0"}},
        {"Int64 slot: an immediate add in place", [](MidUnit &u) { u.add(0, OP_LONG_ADD_IMM, 63, 63)->inst_imm = 3; },
         {"amd64_add_membase_imm 5 -1 -1 3"}},
        {"Int64 slot: a second operand", [](MidUnit &u) { u.add(0, OP_LONG_XOR, 21, 20, 63); },
         {"amd64_xor_reg_membase 21 20 5 0"}},
        {"Int64 slot: a compare of it", [](MidUnit &u) { u.add(0, OP_LCOMPARE, -1, 63, 20); },
         {"amd64_compare_membase_reg -1 5 20 0"}},
        {"Int64 slot: a compare against it", [](MidUnit &u) { u.add(0, OP_LCOMPARE, -1, 20, 63); },
         {"amd64_compare_reg_membase -1 20 5 0"}},
        {"a compare of a 32-bit slot with an immediate", [](MidUnit &u) { u.add(0, OP_ICOMPARE_IMM, -1, 60)->inst_imm = 4; },
         {"amd64_icompare_membase_imm -1 5 -1 4"}},
    };
    for (const SpillCase &c : cases) {
        MidUnit u;
        u.cfg->vreg_counter = 100;
        // Every case gets the same four variables: 60 is an int32 at rbp - 16, 61 lives in
        // hardware register 3, 62 is a byte at rbp - 24 and 63 an Int64 at rbp - 32. The distinct
        // offsets let the loop below tell which slot was accessed.
        slot(u, int32_type(), 60, -16);
        VornInst *reg = local(u, int32_type(), 61);
        reg->opcode = OP_REGVAR;
        reg->dreg = 3;
        slot(u, m_class_get_byval_arg(vorn_defaults.byte_class), 62, -24);
        slot(u, m_class_get_byval_arg(vorn_defaults.int64_class), 63, -32);
        c.build(u);
        // Starts as true so that the check for false proves the pass writes the flag even when it
        // has nothing to report.
        bool need = true;
        vorn_spill_global_vars(u.cfg, &need);
        EXPECT_EQ(listing(u.bbs[0]), c.want) << c.name;
        EXPECT_FALSE(need) << c.name;
        // The listing does not show frame offsets: a load from rbp - 16 prints 0 as its last
        // number. They are therefore checked here on each instruction that uses rbp.
        for (VornInst *i = u.bbs[0]->code; i; i = i->next) {
            if (i->opcode != OP_NOP && (i->dreg == RBP || i->sreg1 == RBP || i->sreg2 == RBP)) {
                int32_t want = i->opcode == OP_X86_SETEQ_MEMBASE ? -24 : -16;
                // The case name selects the expected offset, so a row working on vreg 63 must keep
                // the "Int64 slot:" prefix, which is exactly 11 characters long.
                if (strncmp(c.name, "Int64 slot:", 11) == 0)
                    want = -32;
                EXPECT_EQ(i->inst_offset, want) << c.name;
            }
        }
    }
}

// The first read loads the slot into vreg 100 and the second multiply reuses it. The cached copy
// is not carried across the call, so the third read loads again, into 101.
TEST_F(JitGlobalVregs, ReadsLoadOnceUntilACall)
{
    MidUnit u;
    u.cfg->vreg_counter = 100;
    slot(u, int32_type(), 60, -16);
    u.add(0, OP_INT_MUL, 21, 60, 20);
    u.add(0, OP_INT_MUL, 22, 60, 21);
    u.add(0, OP_CALL, 23);
    u.add(0, OP_INT_MUL, 24, 60, 23);
    bool need = false;
    vorn_spill_global_vars(u.cfg, &need);
    EXPECT_EQ(listing(u.bbs[0]), (Lines{"loadi4_membase 100 5 -1 0", "int_mul 21 100 20 0", "int_mul 22 100 21 0",
                                        "call 23 -1 -1 0", "loadi4_membase 101 5 -1 0", "int_mul 24 101 23 0"}));
    EXPECT_EQ(count_op(u.bbs[0], OP_LOADI4_MEMBASE), 2);
}

// The multiply writes to the fresh vreg 100, which is then stored to the slot. Both later operands
// read 100 directly, so the listing has no load at all.
TEST_F(JitGlobalVregs, ADefinitionIsReusedByLaterReads)
{
    MidUnit u;
    u.cfg->vreg_counter = 100;
    slot(u, int32_type(), 60, -16);
    u.add(0, OP_INT_MUL, 60, 20, 21);
    u.add(0, OP_INT_MUL, 22, 60, 60);
    bool need = false;
    vorn_spill_global_vars(u.cfg, &need);
    EXPECT_EQ(listing(u.bbs[0]),
              (Lines{"int_mul 100 20 21 0", "storei4_membase_reg 5 100 -1 0", "int_mul 22 100 100 0"}));
}

// With precise GC maps, register variables become tracked and slot accesses get liveness marks
// naming the variable's vreg.
TEST_F(JitGlobalVregs, GcLivenessMarks)
{
    MidUnit u;
    u.cfg->vreg_counter = 100;
    u.cfg->compute_gc_maps = 1;
    VornInst *obj = slot(u, m_class_get_byval_arg(vorn_defaults.object_class), 60, -16);
    obj->flags |= VORN_INST_GC_TRACKED;
    // This variable is an int32 and is not flagged here; the tracked flag tested below has to come
    // from the pass.
    VornInst *reg = local(u, int32_type(), 61);
    reg->opcode = OP_REGVAR;
    reg->dreg = 3;
    u.add(0, OP_MOVE, 21, 60);
    u.add(0, OP_MOVE, 60, 22);
    bool need = false;
    vorn_spill_global_vars(u.cfg, &need);
    EXPECT_TRUE(reg->flags & VORN_INST_GC_TRACKED);
    // Each mark follows the access it describes, the use after the load and the def after the
    // store, and its last number is the vreg 60 rather than a register or an offset.
    EXPECT_EQ(listing(u.bbs[0]), (Lines{"load_membase 21 5 -1 0", "gc_liveness_use -1 -1 -1 60",
                                        "store_membase_reg 5 22 -1 0", "gc_liveness_def -1 -1 -1 60"}));
}

TEST_F(JitGlobalVregs, LdaddrOfAFrameVariable)
{
    MidUnit u;
    u.cfg->vreg_counter = 100;
    VornInst *var = slot(u, int32_type(), 60, -16);
    var->flags |= VORN_INST_INDIRECT;
    u.add(0, OP_LDADDR, 21)->data[0].var = var;
    bool need = false;
    vorn_spill_global_vars(u.cfg, &need);
    // The address is plain arithmetic on the frame register, rbp + -16, with no memory access. The
    // flag ends up true here, unlike in the cases of SpillRewrites.
    EXPECT_EQ(listing(u.bbs[0]), (Lines{"add_imm 21 5 -1 -16"}));
    EXPECT_TRUE(need);
}

// The same kind of double read that costs one load in ReadsLoadOnceUntilACall must cost two here,
// even with no call in between: a variable whose address is taken can change through a pointer, so
// a copy in a vreg could be stale.
TEST_F(JitGlobalVregs, IndirectVariablesAreNotCached)
{
    MidUnit u;
    u.cfg->vreg_counter = 100;
    VornInst *var = slot(u, int32_type(), 60, -16);
    var->flags |= VORN_INST_INDIRECT;
    u.add(0, OP_INT_MUL, 21, 60, 20);
    u.add(0, OP_INT_MUL, 22, 60, 20);
    bool need = false;
    vorn_spill_global_vars(u.cfg, &need);
    EXPECT_EQ(count_op(u.bbs[0], OP_LOADI4_MEMBASE), 2);
}

std::string printed;
// The handler receives only the text, so the output has to collect in a variable outside the test;
// it is cleared before each run to keep the two passes' output apart.
void keep_printed(const char *text) { printed += text; }

// At verbosity 3 both passes narrate: blocks, vregs made global, variables made vregs, operand
// kinds, and the reuse of a loaded slot.
TEST_F(JitGlobalVregs, VerboseLines)
{
    MidUnit u(2);
    u.cfg->vreg_counter = 100;
    u.cfg->verbose = 3;
    local(u, int32_type(), 52);
    u.add(0, OP_ICONST, 40);
    u.add(0, OP_MOVE, 52, 40);
    u.add(1, OP_INT_ADD, 41, 40, 40);
    printed.clear();
    GPrintFunc old = vorneg_set_print_handler(keep_printed);
    vorn_handle_global_vregs(u.cfg);
    // The previous handler goes back before the expectations run, so nothing printed after the
    // pass ends up in the captured text.
    vorneg_set_print_handler(old);
    for (const char *want : {"\nHANDLE-GLOBAL-VREGS BLOCK 0:\n", "\nHANDLE-GLOBAL-VREGS BLOCK 1:\n",
                             "VREG R40 used in BB1 and BB1 made global.\n", "CONVERTED R52(0) TO VREG.\n"})
        EXPECT_NE(printed.find(want), std::string::npos) << want << " in\n" << printed;

    MidUnit v;
    v.cfg->vreg_counter = 100;
    v.cfg->verbose = 3;
    slot(v, int32_type(), 60, -16);
    v.add(0, OP_INT_MUL, 21, 60, 20);
    v.add(0, OP_INT_MUL, 22, 60, 21);
    printed.clear();
    old = vorneg_set_print_handler(keep_printed);
    bool need = false;
    vorn_spill_global_vars(v.cfg, &need);
    vorneg_set_print_handler(old);
    // The operand line gives the kinds of dreg, sreg1 and sreg2, all integer here, followed by
    // their numbers before rewriting. The last text comes from the second multiply, which finds
    // slot variable 60 already loaded in vreg 100.
    for (const char *want : {"\nSPILL BLOCK 0:\n", "\t iii 21 60 20\n", "\t\tUse lvreg R100 for R60.\n"})
        EXPECT_NE(printed.find(want), std::string::npos) << want << " in\n" << printed;
}

} // namespace
