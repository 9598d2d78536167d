// Call lowering over hand-built signatures: stack scalars before register moves, struct arguments
// as outarg_vt and their expansion, struct returns, the vararg cookie and the size limit.
#include <gtest/gtest.h>

#include "codegen-support.h"
#include "eglib/glib.h"
#include "ir-listing.h"
#include "jit/amd64/amd64-call-info.h"
#include "jit/amd64/amd64-lower-call.h"
#include "jit/amd64/amd64-sig-fixture.h"
#include "metadata/class/class-internals.h"
#include "metadata/class/class-members-query.h"
#include "metadata/class/class-services.h"
#include "metadata/image/mempool.h"
#include "utils/diagnostics/vorn-error.h"
#include "support/amd64-registers.h"

namespace {

using amd64_sig::fixture;
using amd64_sig::prim;
using amd64_sig::sig;

using namespace amd64_regs;

// Skipping in SetUp keeps the test body from running, so the tests may use fixture types without
// checking that they loaded.
struct CallFixture : ::testing::Test {
    void SetUp() override
    {
        if (!amd64_sig::prepare())
            GTEST_SKIP() << "core library or fixture not loaded";
    }
};

// A call built by hand from a signature, ready to lower into the unit's current block. Argument i
// is a placeholder instruction whose dreg is 10 + i, so a source register seen after lowering
// tells which argument it came from.
struct LoweredCall {
    CodegenUnit u;
    VornCallInst *call;
    explicit LoweredCall(VornMethodSignature *s)
    {
        // Signatures made while lowering (vararg cookies) belong to the compiled method's image.
        u.method.klass = vorn_defaults.object_class;
        // Starts well above the hand-picked register numbers (10 + i, 50), so that registers made
        // while lowering can be told apart from them.
        u.cfg->vreg_counter = 100;
        u.cfg->cbb = u.block();
        call = static_cast<VornCallInst *>(vorn_mempool_alloc0(u.cfg->mempool, sizeof(VornCallInst)));
        call->inst.opcode = OP_VOIDCALL;
        call->signature = s;
        // A this argument takes a slot of its own ahead of the parameters. The extra zeroed slot
        // in the array keeps the allocation non-empty for a call without arguments.
        int n = s->param_count + s->hasthis;
        call->args = static_cast<VornInst **>(vorn_mempool_alloc0(u.cfg->mempool, sizeof(VornInst *) * (n + 1)));
        for (int i = 0; i < n; ++i) {
            call->args[i] = vorn_inst_new(u.cfg, OP_NOP);
            call->args[i]->dreg = 10 + i;
        }
    }
    // The register-binding lists live in the unit's pool.
    LoweredCall(const LoweredCall &) = delete;
    LoweredCall &operator=(const LoweredCall &) = delete;
    uint32_t lower() { return vorn_arch_emit_call(u.cfg, call); }
    std::vector<std::string> listing() { return ir_listing(u.cfg->cbb, -1, -1); }
    // (vreg, hard register) pairs of one bank, in binding order.
    static std::vector<std::pair<int, int>> bound(GSList *list)
    {
        std::vector<std::pair<int, int>> out;
        for (GSList *l = list; l; l = l->next) {
            // Each list entry is an integer packed into the data pointer: the low 24 bits hold the
            // vreg, the bits above them the hard register. 0x07000069 decodes to vreg 105 bound to
            // register 7, rdi.
            auto v = reinterpret_cast<intptr_t>(l->data);
            out.push_back({(int)(v & 0xffffff), (int)(v >> 24)});
        }
        return out;
    }
    // Searches the current block, so it must run before a test points cbb at an expansion block.
    // Gives null when the opcode is absent.
    VornInst *first(int opcode)
    {
        for (VornInst *i = u.cfg->cbb->code; i; i = i->next)
            if (i->opcode == opcode)
                return i;
        return nullptr;
    }
};

TEST_F(CallFixture, EightIntsStoreTheStackArgumentsBeforeAnyRegisterMove)
{
    VornType *i4 = prim(VORN_TYPE_I4);
    LoweredCall c(sig(prim(VORN_TYPE_VOID), {i4, i4, i4, i4, i4, i4, i4, i4}));
    // Six of the eight ints go in registers; the other two take an 8-byte stack slot each, which
    // makes 16.
    EXPECT_EQ(c.lower(), 16u);
    EXPECT_EQ(c.call->stack_usage, 16u);
    EXPECT_EQ(c.listing(), (std::vector<std::string>{"store_membase_reg sp+0", "store_membase_reg sp+8", "move", "move",
                                                     "move", "move", "move", "move"}));
    VornInst *st = c.u.cfg->cbb->code;
    // Registers 16 and 17 are arguments 6 and 7, the first two that find no integer register.
    EXPECT_EQ(st->sreg1, 16);
    EXPECT_EQ(st->next->sreg1, 17);
    auto regs = LoweredCall::bound(c.call->int_reg_args);
    ASSERT_EQ(regs.size(), 6u);
    const int expected[] = {RDI, RSI, RDX, RCX, R8, R9};
    int i = 0;
    // Starts behind the two stores. The moves and the binding list must agree pairwise: the move
    // of argument i writes the vreg that is bound to the i-th argument register.
    for (VornInst *m = st->next->next; m; m = m->next, ++i) {
        EXPECT_EQ(m->sreg1, 10 + i);
        EXPECT_EQ(regs[(size_t)i], std::make_pair(m->dreg, expected[i]));
    }
}

TEST_F(CallFixture, FloatArgumentsAreBoundInReverseOrderAfterIntegers)
{
    LoweredCall c(sig(prim(VORN_TYPE_VOID), {prim(VORN_TYPE_R8), prim(VORN_TYPE_I4), prim(VORN_TYPE_R4)}));
    c.lower();
    // The integer move comes first although the I4 is the second parameter; then the floats follow
    // from last to first, the R4 before the R8.
    EXPECT_EQ(c.listing(), (std::vector<std::string>{"move", "amd64_set_xmmreg_r4", "fmove"}));
    auto fregs = LoweredCall::bound(c.call->float_reg_args);
    ASSERT_EQ(fregs.size(), 2u);
    EXPECT_EQ(fregs[0].second, 1);  // the R4 (third argument) in xmm1, bound first
    EXPECT_EQ(fregs[1].second, 0);
}

TEST_F(CallFixture, SixteenByteManagedStructExpandsToTwoLoadsInTwoRegisters)
{
    LoweredCall c(sig(prim(VORN_TYPE_VOID), {fixture("LL")}));
    c.lower();
    VornInst *vt = c.first(OP_OUTARG_VT);
    ASSERT_NE(vt, nullptr);
    EXPECT_EQ(vt->backend, 16u);
    EXPECT_EQ(vt->sreg1, 10);
    // The outarg instruction points back to its call, and the two register bindings checked below
    // are read from that call after the expansion.
    EXPECT_EQ(vt->inst_p0, c.call);
    auto *ainfo = static_cast<ArgInfo *>(vt->inst_p1);
    ASSERT_EQ(ainfo->storage, ArgValuetypeInReg);
    VornBasicBlock *expansion = c.u.block();
    // Expansion emits into the current block, so a fresh one keeps its instructions apart from
    // those of the lowering.
    c.u.cfg->cbb = expansion;
    vorn_arch_emit_outarg_vt(c.u.cfg, vt, c.call->args[0]);
    // 10 is the dreg of args[0], the source of the struct. Its two halves are loaded from offsets
    // 0 and 8, each followed by a move.
    EXPECT_EQ(ir_listing(expansion, -1, 10),
              (std::vector<std::string>{"load_membase s+0", "move", "load_membase s+8", "move"}));
    auto regs = LoweredCall::bound(c.call->int_reg_args);
    ASSERT_EQ(regs.size(), 2u);
    EXPECT_EQ(regs[0].second, RDI);
    EXPECT_EQ(regs[1].second, RSI);
}

TEST_F(CallFixture, StructsOnTheStackAreCopiedByMemcpyOrOneLoadAndStore)
{
    VornType *i8 = prim(VORN_TYPE_I8);
    struct Case {
        const char *name;
        std::vector<std::string> expected;
    };
    // S24 is copied in three 8-byte load and store pairs at offsets 0, 8 and 16; S8 needs a single
    // pair.
    const Case cases[] = {
        {"S24",
         {"loadi8_membase s+0", "storei8_membase_reg sp+0", "loadi8_membase s+8", "storei8_membase_reg sp+8",
          "loadi8_membase s+16", "storei8_membase_reg sp+16"}},
        {"S8", {"load_membase s+0", "store_membase_reg sp+0"}},
    };
    for (const Case &k : cases) {
        // Six longs take every integer register, so the struct goes to the stack.
        LoweredCall c(sig(prim(VORN_TYPE_VOID), {i8, i8, i8, i8, i8, i8, fixture(k.name)}));
        c.lower();
        VornInst *vt = c.first(OP_OUTARG_VT);
        ASSERT_NE(vt, nullptr) << k.name;
        ASSERT_EQ(static_cast<ArgInfo *>(vt->inst_p1)->storage, ArgOnStack);
        VornBasicBlock *expansion = c.u.block();
        c.u.cfg->cbb = expansion;
        vorn_arch_emit_outarg_vt(c.u.cfg, vt, c.call->args[6]);
        // 16 is the dreg of args[6], the struct behind the six longs.
        EXPECT_EQ(ir_listing(expansion, -1, 16), k.expected) << k.name;
    }
}

TEST_F(CallFixture, EightByteStructReturnComesBackInRax)
{
    LoweredCall c(sig(fixture("S8"), {}));
    VornInst *vret = vorn_inst_new(c.u.cfg, OP_OUTARG_VTRETADDR);
    vret->dreg = 50;
    add_ins(c.u.cfg->cbb, vret);
    // The return-address instruction has to be attached before lowering, which rewrites it.
    c.call->vret_ins = vret;
    c.lower();
    EXPECT_TRUE(c.call->vret_in_regs);
    // With the value in a register no return address is passed, so the instruction is neutralised,
    // its dreg is cleared and no address slot is created.
    EXPECT_EQ(vret->opcode, OP_NOP);
    EXPECT_EQ(vret->dreg, -1);
    EXPECT_EQ(c.u.cfg->vret_addr_loc, nullptr);
}

// Both calls are lowered in one unit because the slot belongs to the compiled method, not to a
// call. The first call creates it and the second must find the same one.
TEST_F(CallFixture, TwoDoubleNativeReturnsShareOneReturnAddressSlot)
{
    CodegenUnit u;
    u.cfg->vreg_counter = 100;
    u.cfg->cbb = u.block();
    VornMethodSignature *s = sig(fixture("DD"), {}, amd64_sig::SIG_PINVOKE);
    VornInst *slot = nullptr;
    for (int n = 0; n < 2; ++n) {
        auto *call = static_cast<VornCallInst *>(vorn_mempool_alloc0(u.cfg->mempool, sizeof(VornCallInst)));
        call->signature = s;
        VornInst *vret = vorn_inst_new(u.cfg, OP_OUTARG_VTRETADDR);
        vret->dreg = 60 + n;
        call->vret_ins = vret;
        vorn_arch_emit_call(u.cfg, call);
        EXPECT_FALSE(call->vret_in_regs);
        ASSERT_NE(u.cfg->vret_addr_loc, nullptr);
        if (!slot)
            slot = u.cfg->vret_addr_loc;
        EXPECT_EQ(u.cfg->vret_addr_loc, slot);
        EXPECT_TRUE(slot->flags & VORN_INST_VOLATILE);
        // The last instruction saves this call's return address, vreg 60 or 61, in the shared
        // slot's register.
        VornInst *move = u.cfg->cbb->last_ins;
        EXPECT_EQ(move->opcode, OP_MOVE);
        EXPECT_EQ(move->sreg1, 60 + n);
        EXPECT_EQ(move->dreg, slot->dreg);
    }
}

TEST_F(CallFixture, VarargCallWithoutVariableArgumentsStoresAnEmptyCookie)
{
    VornType *i4 = prim(VORN_TYPE_I4);
    // A sentinel at 2 with two parameters leaves no variable arguments, yet a cookie must still be
    // passed.
    LoweredCall c(sig(prim(VORN_TYPE_VOID), {i4, i4}, amd64_sig::SIG_VARARG, 2));
    c.lower();
    VornInst *cookie = c.first(OP_I8CONST);
    ASSERT_NE(cookie, nullptr);
    // The cookie is the address of a signature made during lowering, carried as a 64-bit constant.
    auto *tmp = reinterpret_cast<VornMethodSignature *>(cookie->inst_c0);
    EXPECT_EQ(tmp->param_count, 0);
    EXPECT_EQ(tmp->sentinelpos, 0);
    VornInst *store = cookie->next;
    ASSERT_NE(store, nullptr);
    EXPECT_EQ(store->opcode, OP_STORE_MEMBASE_REG);
    // The constant feeds the store directly behind it, which puts the cookie in memory.
    EXPECT_EQ(store->sreg1, cookie->dreg);
}

TEST_F(CallFixture, VarargCookieDescribesOnlyTheVariableArguments)
{
    VornType *i4 = prim(VORN_TYPE_I4), *r8 = prim(VORN_TYPE_R8);
    // With the sentinel at 1 the first I4 is fixed, so the cookie's signature lists just the R8
    // and the second I4.
    LoweredCall c(sig(prim(VORN_TYPE_VOID), {i4, r8, i4}, amd64_sig::SIG_VARARG, 1));
    c.lower();
    VornInst *cookie = c.first(OP_I8CONST);
    ASSERT_NE(cookie, nullptr);
    auto *tmp = reinterpret_cast<VornMethodSignature *>(cookie->inst_c0);
    ASSERT_EQ(tmp->param_count, 2);
    EXPECT_EQ(tmp->params[0], r8);
    EXPECT_EQ(tmp->params[1], i4);
}

TEST_F(CallFixture, OversizedStructArgumentFailsTheCompileAndLoweringGoesOn)
{
    VornType *big = fixture("Big");
    LoweredCall c(sig(prim(VORN_TYPE_VOID), {big, big}));
    // Pretend the struct is ten thousand bytes: the size comes from the class.
    VornClass *klass = vorn_class_from_vorn_type(big);
    uint32_t align;
    ASSERT_EQ(vorn_class_value_size(klass, &align), 4096);
    // The class is shared with other tests, so its size is put back right after lowering, ahead of
    // the checks.
    int32_t saved = klass->instance_size;
    // instance_size counts 16 bytes more than the value itself, so this yields the 10000 that the
    // message reports.
    klass->instance_size = 10000 + 16;
    c.lower();
    klass->instance_size = saved;
    EXPECT_EQ(c.u.cfg->exception_type, VORN_EXCEPTION_ERROR_RECORD);
    EXPECT_STREQ(vorn_error_get_exception_name(c.u.cfg->error), "InvalidProgramException");
    // rfind with position 0 can match only at the start, which makes this a prefix test; text
    // after the first sentence is not checked.
    EXPECT_EQ(std::string(vorn_error_get_message(c.u.cfg->error)).rfind("Passing an argument of size '10000'.", 0), 0u);
    // Both arguments still get their outarg instruction, so the error is recorded in the unit and
    // does not cut the lowering short.
    int outargs = 0;
    for (VornInst *i = c.u.cfg->cbb->code; i; i = i->next)
        outargs += i->opcode == OP_OUTARG_VT;
    EXPECT_EQ(outargs, 2);
}

} // namespace
