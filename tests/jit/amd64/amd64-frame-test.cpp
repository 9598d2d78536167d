// Frame layout: the frame-pointer decision, global registers, the save area, the return slot,
// locals, argument homes and incoming stack arguments, and register costs. Compile units are
// real ones over signatures of the placement fixture, with their variables made by the unit.
#include <gtest/gtest.h>

#include <vector>

#include "eglib/glib.h"
#include "eglib/glist.h"
#include "jit/amd64/amd64-call-info.h"
#include "jit/amd64/amd64-frame.h"
#include "jit/amd64/amd64-sig-fixture.h"
#include "jit/ir/jit-cfg.h"
#include "metadata/class/class-internals.h"
#include "metadata/image/mempool.h"
#include "metadata/il/method-header.h"
#include "metadata/types/metadata-types.h"
#include "support/amd64-registers.h"

using namespace amd64_sig;

namespace {

using namespace amd64_regs;

// A compile unit over a method of the given signature: the return variable (unless void), one
// argument variable per parameter (`this` first), then the locals a test adds.
struct Unit {
    // Allocated zeroed in the constructor and handed to vorn_destroy_compile in the destructor. It
    // points back into this Unit (method, header, args), so a Unit has to stay where it was built
    // and must not be copied.
    VornCfg *cfg;
    VornMethod method = {};
    // Zeroed raw storage, aligned for the header type and viewed through the reference below. Zero
    // bytes mean no exception clauses until a test sets num_clauses.
    alignas(VornMethodHeader) unsigned char header_bytes[sizeof(VornMethodHeader)] = {};
    VornMethodHeader &header = *reinterpret_cast<VornMethodHeader *>(header_bytes);
    // cfg->args points at this vector's buffer, so nothing may be appended once the constructor
    // has run.
    std::vector<VornInst *> args;

    explicit Unit(VornMethodSignature *sig)
    {
        method.signature = sig;
        method.name = "Test";
        cfg = g_new0(VornCfg, 1);
        cfg->mempool = vorn_mempool_new();
        cfg->vreg_counter = 16;
        cfg->method = &method;
        cfg->method_header = &header;
        // The return variable comes before the arguments, so it shifts their indices by one. In a
        // void method argument 0 is variable 0, which the register cost test relies on.
        if (sig->ret->type != VORN_TYPE_VOID)
            cfg->ret = vorn_compile_create_var(cfg, sig->ret, OP_LOCAL);
        int nargs = sig->param_count + sig->hasthis;
        // With hasthis 1 and two parameters, i = 0 gives the object type, and i = 1 and 2 give
        // params[0] and params[1].
        for (int i = 0; i < nargs; i++)
            args.push_back(vorn_compile_create_var(cfg, i < sig->hasthis ? prim(VORN_TYPE_OBJECT) : sig->params[i - sig->hasthis], OP_ARG));
        cfg->args = args.data();
        // Variables made from here on count as locals. A void method with two arguments has
        // locals_start 2.
        cfg->locals_start = cfg->num_vars;
    }
    ~Unit()
    {
        // The header lives inside this Unit and not on the heap, so it is detached before the
        // compile unit is destroyed.
        cfg->method_header = nullptr;
        vorn_destroy_compile(cfg);
    }
    VornInst *var(int opcode, VornType *type) { return vorn_compile_create_var(cfg, type, opcode); }
    // inst_c0 of a variable is its index, the same one that selects its record.
    VornMethodVar &record(VornInst *v) { return cfg->var_records[v->inst_c0]; }
};

class FrameTest : public ::testing::Test {
protected:
    // A fatal failure in SetUp makes gtest skip the test body, so no test runs on an unprepared
    // fixture.
    void SetUp() override { ASSERT_TRUE(prepare()); }
};

TEST_F(FrameTest, LeafWithTwoIntsOmitsTheFramePointer)
{
    Unit u(sig(prim(VORN_TYPE_VOID), {prim(VORN_TYPE_I4), prim(VORN_TYPE_I4)}));
    vorn_arch_create_vars(u.cfg);
    vorn_arch_allocate_vars(u.cfg);
    EXPECT_TRUE(u.cfg->arch.omit_fp);
    EXPECT_EQ(u.cfg->frame_reg, RSP);
    EXPECT_TRUE(u.cfg->flags & CFG_SPILL_UP);
    EXPECT_EQ(u.cfg->arch.reg_save_area_offset, 0);
    GList *regs = vorn_arch_get_global_int_regs(u.cfg);
    std::vector<intptr_t> got;
    for (GList *l = regs; l; l = l->next)
        got.push_back(reinterpret_cast<intptr_t>(l->data));
    vorneg_g_list_free(regs);
    // With rsp as the frame register, rbp becomes a sixth allocatable register, listed after r15
    // to r12 and rbx.
    EXPECT_EQ(got, (std::vector<intptr_t>{15, 14, 13, 12, 3, RBP}));
    for (int i = 0; i < 2; i++) {
        EXPECT_EQ(u.args[i]->opcode, OP_REGOFFSET);
        EXPECT_EQ(u.args[i]->inst_basereg, RSP);
        // A 4-byte int still takes an 8-byte home. Offsets grow upwards from rsp: 0 and 8, which
        // makes a frame of 16.
        EXPECT_EQ(u.args[i]->inst_offset, 8 * i);
    }
    EXPECT_EQ(u.cfg->stack_offset, 16);

    // Saving rbx and r12 puts the homes after a 16-byte save area.
    Unit s(sig(prim(VORN_TYPE_VOID), {prim(VORN_TYPE_I4), prim(VORN_TYPE_I4)}));
    // The mask has one bit per hardware register number. Two saved registers take 2 * 8 = 16
    // bytes, so the homes move from 0 and 8 to 16 and 24.
    s.cfg->used_global_int_regs = (1 << 3) | (1 << 12);
    vorn_arch_allocate_vars(s.cfg);
    EXPECT_EQ(s.args[0]->inst_offset, 16);
    EXPECT_EQ(s.args[1]->inst_offset, 24);
}

TEST_F(FrameTest, EachReasonKeepsTheFramePointer)
{
    // Six integer arguments travel in registers, so seven is the smallest count that puts one on
    // the stack.
    std::vector<VornType *> seven(7, prim(VORN_TYPE_I4));
    struct Case {
        const char *why;
        VornMethodSignature *sig;
        // Applied after the Unit is built and before the layout, because the layout call makes the
        // frame-pointer decision. The last two cases need no change: their signature alone is the
        // reason.
        void (*set)(Unit &);
    } cases[] = {
        {"try block", sig(prim(VORN_TYPE_VOID), {prim(VORN_TYPE_I4)}), [](Unit &u) { u.header.num_clauses = 1; }},
        {"debug option", sig(prim(VORN_TYPE_VOID), {}), [](Unit &u) { u.cfg->disable_omit_fp = 1; }},
        {"alloca", sig(prim(VORN_TYPE_VOID), {}), [](Unit &u) { u.cfg->flags |= CFG_USES_ALLOCA; }},
        {"outgoing stack arguments", sig(prim(VORN_TYPE_VOID), {}), [](Unit &u) { u.cfg->param_area = 8; }},
        {"managed vararg", sig(prim(VORN_TYPE_VOID), {}, SIG_VARARG, 0), [](Unit &) {}},
        {"incoming stack argument", sig(prim(VORN_TYPE_VOID), seven), [](Unit &) {}},
    };
    for (const Case &c : cases) {
        Unit u(c.sig);
        c.set(u);
        vorn_arch_allocate_vars(u.cfg);
        EXPECT_FALSE(u.cfg->arch.omit_fp) << c.why;
        EXPECT_EQ(u.cfg->frame_reg, RBP) << c.why;
        GList *regs = vorn_arch_get_global_int_regs(u.cfg);
        EXPECT_EQ(vorneg_g_list_length(regs), 5u) << c.why;  // rbp is not global
        vorneg_g_list_free(regs);
    }
}

// A shared-by-value argument passed on the stack is addressed through rbp like any stack
// argument, so it keeps the frame pointer too (it would otherwise stop the layout).
TEST_F(FrameTest, SharedValueArgumentOnTheStackKeepsTheFramePointer)
{
    Unit u(sig(prim(VORN_TYPE_VOID), {prim(VORN_TYPE_I4), prim(VORN_TYPE_I4)}));
    // The call info is computed normally, then argument 1 is rewritten and the result stored in
    // the unit before the layout, which works from this stored copy.
    CallInfo *cinfo = get_call_info(u.cfg->mempool, u.method.signature);
    cinfo->args[1].storage = ArgGSharedVtOnStack;
    cinfo->args[1].offset = 8;
    u.cfg->arch.cinfo = cinfo;
    vorn_arch_allocate_vars(u.cfg);
    EXPECT_FALSE(u.cfg->arch.omit_fp);
    EXPECT_EQ(u.args[1]->opcode, OP_REGOFFSET);
    EXPECT_EQ(u.args[1]->inst_basereg, RBP);
    // The 16 bytes are the saved rbp and the return address, and 8 is the offset set above.
    // Argument 0 is still in a register, so its home is the first slot below rbp.
    EXPECT_EQ(u.args[1]->inst_offset, 16 + 8);
    EXPECT_EQ(u.args[0]->inst_offset, -8);
}

TEST_F(FrameTest, SeventhIntArgumentIsAboveTheReturnAddress)
{
    std::vector<VornType *> seven(7, prim(VORN_TYPE_I4));
    Unit u(sig(prim(VORN_TYPE_VOID), seven));
    vorn_arch_allocate_vars(u.cfg);
    EXPECT_EQ(u.args[6]->opcode, OP_REGOFFSET);
    EXPECT_EQ(u.args[6]->inst_basereg, RBP);
    EXPECT_EQ(u.args[6]->inst_offset, 16);
    EXPECT_EQ(u.args[0]->inst_offset, -8);
    // Register argument i gets its home at -8 * (i + 1), so the sixth ends at -48. The seventh is
    // not copied: it stays in the caller's slot at 16.
    EXPECT_EQ(u.args[5]->inst_offset, -48);
}

TEST_F(FrameTest, LmfMethodSavesRbxAndR12ToR15)
{
    Unit u(sig(prim(VORN_TYPE_VOID), {}));
    u.method.save_lmf = 1;
    u.cfg->disable_omit_fp = 1;
    u.cfg->used_global_int_regs = 1 << 12;
    vorn_arch_create_vars(u.cfg);
    vorn_arch_allocate_vars(u.cfg);
    // Bits 3 and 12 to 15. Only r12 was marked as used, yet saving the LMF forces all five, which
    // gives the 5 * 8 = 40 bytes checked next.
    EXPECT_EQ(u.cfg->arch.saved_iregs, 0xf008u);
    EXPECT_EQ(u.cfg->arch.reg_save_area_offset, -40);
    EXPECT_TRUE(u.cfg->create_lmf_var);
    EXPECT_TRUE(u.cfg->lmf_ir);
}

TEST_F(FrameTest, ReturnSlots)
{
    // Two-eightbyte native struct returned in registers: a 16-byte slot under the save area.
    Unit n(sig(fixture("DD"), {}, SIG_PINVOKE));
    n.cfg->disable_omit_fp = 1;
    n.cfg->used_global_int_regs = 1 << 3;
    vorn_arch_create_vars(n.cfg);
    vorn_arch_allocate_vars(n.cfg);
    EXPECT_TRUE(n.cfg->ret_var_is_local);
    EXPECT_EQ(n.cfg->ret->opcode, OP_REGOFFSET);
    // 8 bytes for the saved rbx, then the 16-byte slot. The offset names the low end of the slot,
    // hence -24.
    EXPECT_EQ(n.cfg->ret->inst_offset, -(8 + 16));

    // 24-byte struct returned through a buffer: its address gets an 8-byte slot.
    Unit b(sig(fixture("S24"), {prim(VORN_TYPE_I4)}));
    b.cfg->disable_omit_fp = 1;
    b.cfg->used_global_int_regs = (1 << 3) | (1 << 14);
    vorn_arch_create_vars(b.cfg);
    // Fatal, since the lines below dereference it. The variable appears in vorn_arch_create_vars,
    // so that call has to come before the layout, which turns it from an OP_ARG into a stack slot.
    ASSERT_NE(b.cfg->vret_addr, nullptr);
    EXPECT_EQ(b.cfg->vret_addr->opcode, OP_ARG);
    vorn_arch_allocate_vars(b.cfg);
    EXPECT_EQ(b.cfg->vret_addr->opcode, OP_REGOFFSET);
    EXPECT_EQ(b.cfg->vret_addr->inst_offset, -(16 + 8));
    // Saved rbx and r14 take 16 bytes, the buffer address 8 and the int argument 8: the address is
    // at -24 and the argument at -32.
    EXPECT_EQ(b.args[0]->inst_offset, -(16 + 8 + 8));

    // A scalar return lives in its register.
    Unit r(sig(prim(VORN_TYPE_R8), {}));
    vorn_arch_allocate_vars(r.cfg);
    EXPECT_EQ(r.cfg->ret->opcode, OP_REGVAR);
    EXPECT_EQ(r.cfg->ret->dreg, 0);
}

TEST_F(FrameTest, LocalsAndTwoRegisterStructHomes)
{
    Unit u(sig(prim(VORN_TYPE_VOID), {fixture("S12"), prim(VORN_TYPE_I8)}));
    VornInst *l0 = u.var(OP_LOCAL, prim(VORN_TYPE_I4));
    VornInst *l1 = u.var(OP_LOCAL, prim(VORN_TYPE_I8));
    u.cfg->disable_omit_fp = 1;
    u.cfg->used_global_int_regs = 1 << 3;
    vorn_arch_allocate_vars(u.cfg);
    // Save area 8, then the locals the slot allocator places downwards, 8 bytes each: 8 to 24.
    EXPECT_EQ(u.cfg->locals_min_stack_offset, -24);
    EXPECT_EQ(u.cfg->locals_max_stack_offset, -8);
    EXPECT_EQ(l0->inst_offset, -16);
    EXPECT_EQ(l1->inst_offset, -24);
    EXPECT_EQ(u.args[0]->inst_offset, -(24 + 16));  // two eightbytes
    EXPECT_EQ(u.args[1]->inst_offset, -(40 + 8));
    // stack_offset is the positive depth of the frame: 8 saved + 16 locals + 16 struct + 8 long =
    // 48, matching the last home at -48.
    EXPECT_EQ(u.cfg->stack_offset, 48);
}

TEST_F(FrameTest, VarargCookieOffset)
{
    Unit u(sig(prim(VORN_TYPE_VOID), {prim(VORN_TYPE_I4), prim(VORN_TYPE_I4)}, SIG_VARARG, 1));
    vorn_arch_allocate_vars(u.cfg);
    // The cookie takes the first incoming stack slot, at 16. Argument 1, past the fixed part,
    // follows it at 24 although argument registers are still free.
    EXPECT_EQ(u.cfg->sig_cookie_offset, 16);
    EXPECT_EQ(u.args[1]->inst_offset, 16 + 8);
}

TEST_F(FrameTest, SequencePointVariablesAreVolatileLocals)
{
    Unit u(sig(prim(VORN_TYPE_VOID), {}));
    u.cfg->gen_sdb_seq_points = 1;
    u.cfg->compile_aot = 1;
    vorn_arch_create_vars(u.cfg);
    for (VornInst *v : {u.cfg->seq_point_info_var, u.cfg->arch.ss_tramp_var, u.cfg->arch.bp_tramp_var}) {
        ASSERT_NE(v, nullptr);
        EXPECT_EQ(v->opcode, OP_LOCAL);
        EXPECT_TRUE(v->flags & VORN_INST_VOLATILE);
    }
}

TEST_F(FrameTest, AllocatableVariablesAndRegisterCost)
{
    Unit u(sig(prim(VORN_TYPE_VOID), {prim(VORN_TYPE_I4), prim(VORN_TYPE_R8)}));
    u.var(OP_LOCAL, prim(VORN_TYPE_I8));
    VornInst *dead = u.var(OP_LOCAL, prim(VORN_TYPE_I8));
    VornInst *volatile_local = u.var(OP_LOCAL, prim(VORN_TYPE_I8));
    u.var(OP_LOCAL, prim(VORN_TYPE_I8));  // live at one position only
    dead->flags = VORN_INST_IS_DEAD;
    volatile_local->flags = VORN_INST_VOLATILE;
    // Variables 0 and 1 are the arguments and 2 to 5 the locals in creation order. All get the
    // range 1 to 5 except the last, which starts and ends at 1, so each rejected variable has just
    // one reason to be left out.
    for (uint32_t i = 0; i < u.cfg->num_vars; i++)
        u.cfg->var_records[i].range = {1u, i == u.cfg->num_vars - 1 ? 1u : 5u};
    GList *list = vorn_arch_get_allocatable_int_vars(u.cfg);
    std::vector<int> idx;
    for (GList *l = list; l; l = l->next)
        idx.push_back(static_cast<VornMethodVar *>(l->data)->idx);
    vorneg_g_list_free(list);
    EXPECT_EQ(idx, (std::vector<int>{0, 2}));  // the int argument and the live local; not the double

    EXPECT_EQ(vorn_arch_regalloc_cost(u.cfg, &u.cfg->var_records[0]), 1u);
    EXPECT_EQ(vorn_arch_regalloc_cost(u.cfg, &u.cfg->var_records[2]), 2u);
    // An LMF method saves the callee-saved registers anyway, so using one no longer adds a save.
    // Both costs drop by one: the argument from 1 to 0, the local from 2 to 1.
    u.method.save_lmf = 1;
    EXPECT_EQ(vorn_arch_regalloc_cost(u.cfg, &u.cfg->var_records[0]), 0u);
    EXPECT_EQ(vorn_arch_regalloc_cost(u.cfg, &u.cfg->var_records[2]), 1u);
}

} // namespace
