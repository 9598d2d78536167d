// Calls through the importer: the call opcode by return type, the dispatch forms (devirtualised
// with the this-check, vtable slot, IMT slot with the IMT argument in r10, delegate invoke), the
// call cost, tail recursion, no-return callees, result widening, calli and jmp, and the malformed
// call sites that must end as invalid IL or a lookup failure, never a crash.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cstddef>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "eglib/glib.h"
#include "import-test-support.h"
#include "icall/registry/jit-icall-reg.h"
#include "jit/front/jit-calls.h"
#include "jit/driver/jit-driver.h"
#include "jit/front/jit-import.h"
#include "jit/ir/jit-print.h"
#include "marshal/wrappers/wrapper-types.h"
#include "metadata/class/class-internals.h"
#include "metadata/class/class-methods-slots.h"
#include "metadata/class/class-services.h"
#include "metadata/types/method-signature.h"
#include "vm/types/vtable.h"

using namespace import_test;

namespace {

// Compiles methods of the managed fixture and checks the instructions left in the unit's blocks.
// Most tests hold the unit in a Compiled, which frees it at the end of the scope. Tests that must
// set a unit's fields before the import, or read what vorn_method_to_ir returns, create the unit,
// import into it, walk the chain from entry_bb and destroy it themselves. A unit's failure is
// normally checked before its instructions, since those of a failed import prove nothing. The
// fixture is loaded once for the suite, before its first test.
struct JitImportCalls : ::testing::Test {
    static void SetUpTestSuite()
    {
        ASSERT_TRUE(load_fixture());
    }
};

// Owns one compiled unit; instruction pointers taken from it are good only while it lives. The
// two-argument form goes through the support helper compile(), which is not given the options.
// Passing options selects mini_method_compile instead, so adding them to a test changes the route
// as well as the flags.
struct Compiled {
    VornCfg *cfg;
    explicit Compiled(const char *klass, const char *method) : Compiled(klass, method, 0, true) {}
    Compiled(const char *klass, const char *method, uint32_t opts, bool importer_only = false)
    {
        VornMethod *m = fixture_method(klass, method);
        // An ASSERT macro returns from its function and cannot be used in a constructor, so a
        // missing method is only recorded here, with its name.
        EXPECT_NE(m, nullptr) << method;
        cfg = importer_only ? compile(m) : mini_method_compile(m, opts, 0, 1, -1);
    }
    ~Compiled() { vorn_destroy_compile(cfg); }
    std::string failure() const { return failure_text(cfg); }
    std::vector<VornInst *> all() const { return instructions(cfg); }
    std::vector<VornInst *> calls() const
    {
        std::vector<VornInst *> out;
        for (VornInst *ins : all())
            if ((is_call_opcode(ins->opcode)) ||
                (ins->opcode >= OP_TAILCALL && ins->opcode <= OP_TAILCALL_MEMBASE))
                out.push_back(ins);
        return out;
    }
    // A wrong count is recorded but does not stop the test: with several calls the last one is
    // returned, with none null, so callers assert the pointer before using it. The cast needs the
    // embedded inst to be the first member of VornCallInst.
    VornCallInst *only_call() const
    {
        std::vector<VornInst *> c = calls();
        EXPECT_EQ(c.size(), 1u);
        return c.empty() ? nullptr : reinterpret_cast<VornCallInst *>(c.back());
    }
    long count(int opcode) const { return count_opcode(cfg, opcode); }
    // Index of the first instruction with the opcode in block chain order, -1 when none.
    long index_of(int opcode) const
    {
        std::vector<VornInst *> a = all();
        auto it = std::find_if(a.begin(), a.end(), [&](VornInst *i) { return i->opcode == opcode; });
        return it == a.end() ? -1 : it - a.begin();
    }
};

// Tells whether the lowering put an argument in the given hard register. Each list entry is a
// number stored in the data pointer: the top 8 of its low 32 bits are the hard register, and the
// lower 24 bits are ignored here. For example, 0x0A000025 shifted right by 24 gives 10, which is
// r10.
bool binds(VornCallInst *call, int hreg)
{
    for (GSList *l = call->int_reg_args; l; l = l->next)
        if ((static_cast<uint32_t>(reinterpret_cast<uintptr_t>(l->data)) >> 24) == static_cast<uint32_t>(hreg))
            return true;
    return false;
}

TEST_F(JitImportCalls, GoldenIr)
{
    struct Case {
        const char *klass, *method;
    } cases[] = {{"Calls", "CallAdd"},      {"Calls", "CallPair"},      {"Calls", "CallByte"},
                 {"Calls", "VirtualSlot"},  {"Calls", "Interface"},     {"Calls", "DelegateInvoke"},
                 {"Calls", "VirtualFinal"}, {"Calls", "CalliConst"},    {"New", "Struct"},
                 {"New", "Leaf"},           {"New", "ExceptionCold"},   {"New", "Array2Bounds"}};
    for (const Case &c : cases) {
        Compiled r(c.klass, c.method);
        // Checked first so that a failed import is reported as such and not as a difference from
        // the golden text. The golden's name joins class and method, as in CallsCallAdd.
        ASSERT_EQ(r.failure(), "") << c.method;
        compare_with_golden(std::string(c.klass) + c.method, dump_blocks(r.cfg));
    }
}

TEST_F(JitImportCalls, CallOpcodeByReturnType)
{
    // Enums follow their underlying type, so the byte enum gives OP_CALL and the long enum
    // OP_LCALL. A managed pointer also gives OP_CALL, although it is as wide as a long.
    struct Case {
        const char *method;
        uint32_t opts;
        int opcode;
    } cases[] = {
        {"CallBool", OPTS_NO_INLINE, OP_CALL},     {"CallChar", OPTS_NO_INLINE, OP_CALL},
        {"CallByteEnum", OPTS_NO_INLINE, OP_CALL}, {"CallLongEnum", OPTS_NO_INLINE, OP_LCALL},
        {"CallByref", OPTS_NO_INLINE, OP_CALL},    {"CallFloat32", OPTS_NO_INLINE, OP_RCALL},
        {"CallFloat64", OPTS_NO_INLINE, OP_FCALL},
        {"CallPair", OPTS_NO_INLINE, OP_VCALL},    {"CallVoid", OPTS_NO_INLINE, OP_VOIDCALL},
        {"CallLong", OPTS_NO_INLINE, OP_LCALL},    {"CallInt", OPTS_NO_INLINE, OP_CALL},
    };
    for (const Case &c : cases) {
        // Inlining could replace a short callee by its body and leave no call for only_call to
        // find, hence the option in each row.
        Compiled r("Calls", c.method, c.opts);
        ASSERT_EQ(r.failure(), "") << c.method;
        VornCallInst *call = r.only_call();
        ASSERT_NE(call, nullptr) << c.method;
        EXPECT_EQ(call->inst.opcode, c.opcode) << c.method << ": " << vorn_inst_name(call->inst.opcode);
        EXPECT_EQ(call->virtual_call, 0u) << c.method;
        EXPECT_NE(call->method, nullptr) << c.method;
        // Comparing the two conditions checks both directions: a void call must have no result
        // register, and every other call must have one.
        EXPECT_EQ(call->inst.dreg == -1, c.opcode == OP_VOIDCALL) << c.method;
    }
}

TEST_F(JitImportCalls, Float32ResultInAUnitWithoutTheFloat32StackType)
{
    VornMethod *m = fixture_method("Calls", "CallFloat32");
    VornCfg *cfg = mini_create_compile_unit(m, OPTS_NO_INLINE, 0);
    // Both fields are set between creating the unit and importing, because the import picks the
    // call opcode from them. With float32 held as float64 on the evaluation stack, the method that
    // gives OP_RCALL in the table above must give OP_FCALL.
    cfg->float32_kept = 0;
    cfg->r4_stack_type = EVAL_STACK_FLOAT64;
    // The result is the cost of the imported code, so zero is a success too and only a negative
    // value means failure.
    ASSERT_GE(vorn_method_to_ir(cfg, m, nullptr, nullptr, nullptr, nullptr, 0, false), 0) << failure_text(cfg);
    int fcalls = 0, rcalls = 0;
    for (VornBasicBlock *bb = cfg->entry_bb; bb; bb = bb->next_bb)
        for (VornInst *ins = bb->code; ins; ins = ins->next) {
            fcalls += ins->opcode == OP_FCALL;
            rcalls += ins->opcode == OP_RCALL;
        }
    EXPECT_EQ(fcalls, 1);
    EXPECT_EQ(rcalls, 0);
    vorn_destroy_compile(cfg);
}

TEST_F(JitImportCalls, StructResultGetsATemporaryAddressedBeforeTheArguments)
{
    Compiled r("Calls", "CallPair");
    ASSERT_EQ(r.failure(), "");
    VornCallInst *call = r.only_call();
    ASSERT_NE(call, nullptr);
    ASSERT_NE(call->vret_ins, nullptr);
    // An 8-byte struct comes back in rax: call lowering drops the importer's address argument.
    EXPECT_EQ(call->vret_ins->opcode, OP_NOP);
    // The instruction keeps its operands after it is turned into a no-op: data[0] still names the
    // temporary and data[1] the call it belonged to.
    EXPECT_EQ(call->vret_ins->data[1].p, call);
    VornInst *temp = call->vret_ins->data[0].var;
    ASSERT_NE(temp, nullptr);
    EXPECT_EQ(temp->opcode, OP_LOCAL);
    // The call writes the temporary's own register, so the result reaches it without the address.
    EXPECT_EQ(call->inst.dreg, temp->dreg);
}

TEST_F(JitImportCalls, ArgumentsAreBoundByTheLowering)
{
    Compiled two("Calls", "CallAdd");
    ASSERT_EQ(two.failure(), "");
    VornCallInst *call = two.only_call();
    ASSERT_NE(call, nullptr);
    // One bit for each hard register, by its number: bit 7 is rdi and bit 6 is rsi, the first two
    // integer argument registers, so the mask is 0xC0.
    EXPECT_EQ(call->used_int_regs, (1ull << 7) | (1ull << 6));
    EXPECT_EQ(call->stack_usage, 0u);
    Compiled eight("Calls", "CallMany");
    ASSERT_EQ(eight.failure(), "");
    call = eight.only_call();
    ASSERT_NE(call, nullptr);
    // Six integer arguments fit in registers. The other two of the eight take 8 bytes each on the
    // stack, which makes 16.
    EXPECT_EQ(call->stack_usage, 16u);
    // The area belongs to the whole unit and not to this call, so it is only required to be large
    // enough.
    EXPECT_GE(eight.cfg->param_area, 16);
    EXPECT_TRUE(eight.cfg->flags & CFG_MAKES_CALLS);
}

TEST_F(JitImportCalls, DevirtualisedCallsCheckThis)
{
    // A direct call does not read the receiver's vtable, so a null receiver would enter the callee
    // unnoticed. Each method is therefore imported in both modes: with explicit null checks the
    // test is a conditional exception, without them it is OP_CHECK_THIS, and exactly one of the
    // two forms may appear.
    for (bool explicit_checks : {false, true}) {
        for (const char *method : {"VirtualOnLeaf", "VirtualFinal", "VirtualNonVirtual"}) {
            VornMethod *m = fixture_method("Calls", method);
            ASSERT_NE(m, nullptr);
            VornCfg *cfg = mini_create_compile_unit(m, OPTS_NO_INLINE, 0);
            cfg->explicit_null_checks = explicit_checks;
            ASSERT_GE(vorn_method_to_ir(cfg, m, nullptr, nullptr, nullptr, nullptr, 0, false), 0) << failure_text(cfg);
            int checks = 0, cond = 0, calls = 0;
            for (VornBasicBlock *bb = cfg->entry_bb; bb; bb = bb->next_bb)
                for (VornInst *ins = bb->code; ins; ins = ins->next) {
                    checks += ins->opcode == OP_CHECK_THIS;
                    cond += ins->opcode == OP_COND_EXC_EQ;
                    calls += ins->opcode == OP_CALL;
                    EXPECT_NE(ins->opcode, OP_CALL_MEMBASE) << method;
                }
            EXPECT_EQ(calls, 1) << method;
            EXPECT_EQ(checks, explicit_checks ? 0 : 1) << method;
            EXPECT_EQ(cond, explicit_checks ? 1 : 0) << method;
            // The flag is expected in both modes, whichever form the check takes.
            EXPECT_TRUE(cfg->flags & CFG_CHECKS_THIS) << method;
            vorn_destroy_compile(cfg);
        }
    }
}

TEST_F(JitImportCalls, VirtualCallThroughItsVtableSlot)
{
    Compiled r("Calls", "VirtualSlot");
    ASSERT_EQ(r.failure(), "");
    VornCallInst *call = r.only_call();
    ASSERT_NE(call, nullptr);
    EXPECT_EQ(call->inst.opcode, OP_CALL_MEMBASE);
    EXPECT_EQ(call->virtual_call, 1u);
    int index = vorn_method_get_vtable_index(call->method);
    ASSERT_GE(index, 0);
    // Slot 0 lies at offset 80 and each slot takes 8 bytes, so index 4 would be called through
    // offset 80 + 32 = 112.
    EXPECT_EQ(call->inst.inst_offset, 80 + 8 * index);
    EXPECT_FALSE(binds(call, VORN_ARCH_IMT_REG));
    // Reading the vtable already goes through the receiver, so no separate check is emitted.
    EXPECT_EQ(r.count(OP_CHECK_THIS), 0);
}

TEST_F(JitImportCalls, InterfaceCallThroughItsImtSlotWithTheMethodInR10)
{
    Compiled r("Calls", "Interface");
    ASSERT_EQ(r.failure(), "");
    VornCallInst *call = r.only_call();
    ASSERT_NE(call, nullptr);
    EXPECT_EQ(call->inst.opcode, OP_CALL_MEMBASE);
    EXPECT_EQ(call->virtual_call, 1u);
    int slot = vorn_method_get_imt_slot(call->method);
    // The 19 IMT slots lie just before the vtable, which makes their offsets negative: slot 0 is
    // at -152 and slot 18 at -8.
    EXPECT_EQ(call->inst.inst_offset, -(19 - slot) * 8);
    EXPECT_LT(call->inst.inst_offset, 0);
    // Several interface methods can share one IMT slot, so the call must also pass the method it
    // wants. A plain virtual call has its slot to itself and leaves r10 unbound.
    EXPECT_TRUE(binds(call, VORN_ARCH_IMT_REG));
    EXPECT_TRUE(call->needs_unbox_stub);
}

TEST_F(JitImportCalls, DelegateInvokeThroughTheInvokePointer)
{
    Compiled r("Calls", "DelegateInvoke");
    ASSERT_EQ(r.failure(), "");
    VornCallInst *call = r.only_call();
    ASSERT_NE(call, nullptr);
    EXPECT_EQ(call->inst.opcode, OP_CALL_MEMBASE);
    EXPECT_EQ(call->inst.inst_offset, 24);
    // The call goes through memory like a virtual one, but its base is the delegate itself and not
    // a vtable, so it is not marked virtual.
    EXPECT_EQ(call->virtual_call, 0u);
    EXPECT_EQ(call->inst.sreg1, call->args[0]->dreg);
    ASSERT_NE(call->inst.next, nullptr);
    // The dummy use reads the delegate's register right after the call, which keeps the delegate
    // alive until the call has returned.
    EXPECT_EQ(call->inst.next->opcode, OP_DUMMY_USE);
    EXPECT_EQ(call->inst.next->sreg1, call->args[0]->dreg);
}

TEST_F(JitImportCalls, CallCost)
{
    // The expected costs grow with the square of the number of calls, not by a flat 10 for each:
    // 10 * 1, 10 * 4 and 10 * 9.
    struct Case {
        const char *method;
        int cost;
    } cases[] = {{"CallVoid", 10}, {"TwoCalls", 40}, {"ThreeCalls", 90}};
    for (const Case &c : cases) {
        VornMethod *m = fixture_method("Calls", c.method);
        VornCfg *cfg = mini_create_compile_unit(m, OPTS_NO_INLINE, 0);
        // Only the call steps cost: the rest of these bodies (ret) is free.
        EXPECT_EQ(vorn_method_to_ir(cfg, m, nullptr, nullptr, nullptr, nullptr, 0, false), c.cost) << c.method;
        vorn_destroy_compile(cfg);
    }
}

TEST_F(JitImportCalls, SelfCallBeforeRetBecomesAJumpWithTailcOnly)
{
    Compiled plain("Calls", "SelfTail");
    ASSERT_EQ(plain.failure(), "");
    EXPECT_EQ(plain.calls().size(), 1u);
    Compiled tailc("Calls", "SelfTail", OPTS_NO_INLINE | VORN_OPT_TAILCALL);
    ASSERT_EQ(tailc.failure(), "");
    EXPECT_EQ(tailc.calls().size(), 0u);
    bool back = false;
    for (VornInst *ins : tailc.all())
        back |= ins->opcode == OP_BR && ins->inst_target_bb == tailc.cfg->entry_bb->next_bb;
    EXPECT_TRUE(back);
    // This method keeps its call with the same options, so the option alone does not turn a self
    // call into a jump.
    Compiled pair("Calls", "SelfTailPair", OPTS_NO_INLINE | VORN_OPT_TAILCALL);
    ASSERT_EQ(pair.failure(), "");
    EXPECT_EQ(pair.calls().size(), 1u);
}

// At verbosity 4 each call names its callee as it is resolved.
TEST_F(JitImportCalls, VerboseImportNamesTheCallee)
{
    VornMethod *m = fixture_method("Calls", "SelfTail");
    ASSERT_NE(m, nullptr);
    // Level 3 is just below the threshold and must not print the line, level 4 must. The
    // comparison with verbose == 4 covers both cases.
    for (int verbose : {3, 4}) {
        VornCfg *cfg = mini_create_compile_unit(m, OPTS_NO_INLINE, 0);
        cfg->verbose = verbose;
        ::testing::internal::CaptureStdout();
        ::testing::internal::CaptureStderr();
        vorn_method_to_ir(cfg, m, nullptr, nullptr, nullptr, nullptr, 0, false);
        fflush(stdout);
        fflush(stderr);
        std::string out = ::testing::internal::GetCapturedStdout();
        // The two streams are joined so that the test does not depend on which one the importer
        // prints to.
        out += ::testing::internal::GetCapturedStderr();
        EXPECT_EQ(out.find("cmethod = Imp.Calls:SelfTail (int)\n") != std::string::npos, verbose == 4) << out;
        vorn_destroy_compile(cfg);
    }
}

TEST_F(JitImportCalls, AbstractNonVirtualCall)
{
    Compiled from_class("Abs", "CallsAbstract");
    ASSERT_EQ(from_class.failure(), "");
    std::vector<VornInst *> calls = from_class.calls();
    // The abstract call made from a class stays in the code, but the helper that throws the
    // bad-image exception is called before it.
    ASSERT_EQ(calls.size(), 2u);
    EXPECT_EQ(reinterpret_cast<VornCallInst *>(calls[0])->icall_id, static_cast<int>(VORN_JIT_ICALL_vorn_throw_bad_image));
    EXPECT_EQ(calls[1]->opcode, OP_VOIDCALL);
    Compiled from_iface("IFace", "CallsAbstract");
    ASSERT_EQ(from_iface.failure(), "");
    VornCallInst *call = from_iface.only_call();
    ASSERT_NE(call, nullptr);
    // From the interface the same kind of call is dispatched virtually and needs no throwing
    // helper.
    EXPECT_EQ(call->inst.opcode, OP_VOIDCALL_MEMBASE);
    EXPECT_EQ(call->virtual_call, 1u);
}

TEST_F(JitImportCalls, ThrowHelperCallIsFollowedByNotReached)
{
    Compiled r("Calls", "Throws");
    ASSERT_EQ(r.failure(), "");
    bool found = false;
    for (VornInst *ins : r.calls()) {
        auto *call = reinterpret_cast<VornCallInst *>(ins);
        // Calls to runtime helpers may carry no method, so the pointer is tested before the name
        // is read.
        if (call->method && std::string(call->method->name) == "ThrowArgumentNullException") {
            found = true;
            ASSERT_NE(ins->next, nullptr);
            EXPECT_EQ(ins->next->opcode, OP_NOT_REACHED);
        }
    }
    // Without this the test would pass when the loop never meets the throw helper.
    EXPECT_TRUE(found);
}

TEST_F(JitImportCalls, SmallResultsAreWidened)
{
    Compiled byte_result("Calls", "CallByte");
    ASSERT_EQ(byte_result.failure(), "");
    EXPECT_EQ(byte_result.count(OP_INT_CONV_TO_U1), 1);
    long call = byte_result.index_of(OP_CALL), conv = byte_result.index_of(OP_INT_CONV_TO_U1);
    // Only the low 8 bits of a byte result count, so the conversion has to follow the call: a
    // register holding 0x1234 becomes 0x34. A full int result, checked below, needs none of the
    // four conversions.
    EXPECT_LT(call, conv);
    Compiled int_result("Calls", "CallInt");
    ASSERT_EQ(int_result.failure(), "");
    for (int op : {OP_INT_CONV_TO_U1, OP_INT_CONV_TO_I1, OP_INT_CONV_TO_U2, OP_INT_CONV_TO_I2})
        EXPECT_EQ(int_result.count(op), 0);
}

TEST_F(JitImportCalls, CalliThroughARegister)
{
    Compiled r("Calls", "CalliConst");
    ASSERT_EQ(r.failure(), "");
    VornCallInst *call = r.only_call();
    ASSERT_NE(call, nullptr);
    EXPECT_EQ(call->inst.opcode, OP_CALL_REG);
    // The target is known only as a value in a register, so sreg1 must hold it and the call names
    // no method.
    EXPECT_NE(call->inst.sreg1, -1);
    EXPECT_EQ(call->method, nullptr);
    EXPECT_EQ(call->tail, 0u);
}

TEST_F(JitImportCalls, DynamicMethodCallsNativeCodeThroughARuntimeWrapper)
{
    VornMethod *model = fixture_method("Calls", "CalliNative");
    ASSERT_NE(model, nullptr);
    // The dynamic method's calli names its native signature through its data: the one an
    // ordinary method's calli passes to its native-function wrapper, as the address and the
    // arguments after it.
    VornMethodSignature *native = nullptr;
    {
        // The first half imports the ordinary method only to get at its native signature, which
        // the synthetic method below reuses.
        VornCfg *plain = mini_create_compile_unit(model, OPTS_NO_INLINE, 0);
        ASSERT_GE(vorn_method_to_ir(plain, model, nullptr, nullptr, nullptr, nullptr, 0, false), 0) << failure_text(plain);
        for (VornBasicBlock *bb = plain->entry_bb; bb; bb = bb->next_bb)
            for (VornInst *ins = bb->code; ins; ins = ins->next) {
                EXPECT_NE(ins->opcode, OP_CALL_REG) << "ordinary code calls native code only through a wrapper";
                auto *call = reinterpret_cast<VornCallInst *>(ins);
                // The cast above is made before the instruction is known to be a call. The opcode
                // is tested first, so the method field is read only on a real call.
                if (ins->opcode != OP_CALL || !call->method)
                    continue;
                ASSERT_EQ(call->method->wrapper_type, VORN_WRAPPER_MANAGED_TO_NATIVE);
                VornWrapperInfo *info = vorn_marshal_get_wrapper_info(call->method);
                ASSERT_NE(info, nullptr);
                EXPECT_EQ(info->subtype, WRAPPER_SUBTYPE_NATIVE_FUNC_INDIRECT);
                // The signature is used after this unit is destroyed, so it must not belong to the
                // unit.
                native = info->d.managed_to_native.sig;
                // The wrapper takes the native address as its first parameter, a native int, and
                // then the one real argument, which makes two.
                ASSERT_EQ(call->signature->param_count, 2);
                EXPECT_EQ(call->signature->params[0]->type, VORN_TYPE_I);
            }
        vorn_destroy_compile(plain);
    }
    ASSERT_NE(native, nullptr);
    ASSERT_TRUE(native->pinvoke);
    Synthetic s;
    s.wrapper_type = VORN_WRAPPER_DYNAMIC_METHOD;
    s.dynamic = true;
    s.data = {native, nullptr}; // the signature's pair: no handle class
    // The four bytes after 0x29 are calli's operand in little-endian order: 1, the first entry of
    // the data above. The argument is pushed before the address because calli takes the address
    // from the top of the stack.
    s.code = {0x17, 0x02, 0x29, 1, 0, 0, 0, 0x2A}; // ldc.i4.1, ldarg.0, calli <1>, ret
    VornMethod *m = s.build(model);
    VornCfg *cfg = mini_create_compile_unit(m, OPTS_NO_INLINE, 0);
    ASSERT_GE(vorn_method_to_ir(cfg, m, nullptr, nullptr, nullptr, nullptr, 0, false), 0) << failure_text(cfg);
    std::vector<VornCallInst *> found;
    for (VornBasicBlock *bb = cfg->entry_bb; bb; bb = bb->next_bb)
        for (VornInst *ins = bb->code; ins; ins = ins->next)
            if (ins->opcode == OP_CALL || ins->opcode == OP_CALL_REG)
                found.push_back(reinterpret_cast<VornCallInst *>(ins));
    ASSERT_EQ(found.size(), 2u);
    // The first call asks the runtime for a wrapper, and the second calls the address it returned,
    // so the first's result register must be the second's target register.
    EXPECT_EQ(found[0]->icall_id, static_cast<int>(VORN_JIT_ICALL_vorn_get_native_calli_wrapper));
    EXPECT_EQ(found[1]->inst.opcode, OP_CALL_REG);
    EXPECT_EQ(found[1]->inst.sreg1, found[0]->inst.dreg);
    vorn_destroy_compile(cfg);
}

TEST_F(JitImportCalls, JmpToTheSameSignatureIsATailCall)
{
    Compiled r("BadCalls", "JmpSame");
    ASSERT_EQ(r.failure(), "");
    VornCallInst *call = r.only_call();
    ASSERT_NE(call, nullptr);
    EXPECT_EQ(call->inst.opcode, OP_TAILCALL);
    EXPECT_EQ(call->tail, 1u);
    EXPECT_EQ(r.count(OP_TAILCALL_PARAMETER), 1);
}

TEST_F(JitImportCalls, MalformedCallSites)
{
    struct Case {
        const char *method;
        const char *text; // part of the failure message
    } cases[] = {
        {"TooFewArgs", "IL_0001: call"},
        {"WrongArgKind", "IL_000a: call"},
        {"ThiscallNoArgs", "thiscall with 0 arguments"},
        {"ExtraAtRet", "IL_0002: ret"},
        {"JmpNonEmpty", "IL_0001: jmp"},
        {"JmpOtherSig", "IL_0000: jmp"},
        {"CallStringCtor", "call"},
        {"CallStaticViaCallvirt", "IL_0000: callvirt"},
    };
    // The offset in the message shows that the intended instruction was refused and not an earlier
    // one: IL_0001 means one byte of code was accepted before it. The exception name is checked
    // separately because the table's text does not hold it.
    for (const Case &c : cases) {
        Compiled r("BadCalls", c.method);
        std::string text = r.failure();
        EXPECT_NE(text, "") << c.method;
        EXPECT_NE(text.find(c.text), std::string::npos) << c.method << ": " << text;
        EXPECT_NE(text.find("InvalidProgramException"), std::string::npos) << c.method << ": " << text;
    }
}

TEST_F(JitImportCalls, OpenAndDefinitionCallees)
{
    Compiled open("BadCalls", "CallOpen");
    // The error here is the recorded one from the lookup, unlike the invalid-program failures of
    // the malformed call sites.
    EXPECT_EQ(open.cfg->exception_type, VORN_EXCEPTION_ERROR_RECORD);
    std::string text = open.failure();
    EXPECT_NE(text.find("Method with open type while not compiling gshared"), std::string::npos) << text;
    // The generic type definition is open too: the same lookup failure, not a call.
    Compiled definition("BadCalls", "CallDefinition");
    EXPECT_EQ(definition.cfg->exception_type, VORN_EXCEPTION_ERROR_RECORD);
    text = definition.failure();
    EXPECT_NE(text.find("Method with open type while not compiling gshared"), std::string::npos) << text;
}

TEST_F(JitImportCalls, UnresolvableTokenFailsWithTheLookupError)
{
    Compiled r("BadCalls", "BadToken");
    EXPECT_EQ(r.cfg->exception_type, VORN_EXCEPTION_ERROR_RECORD);
    // The message must carry the token itself: 0x0a selects the member-reference table and 0xffff
    // the row.
    EXPECT_NE(r.failure().find("0x0a00ffff"), std::string::npos) << r.failure();
}

using JitImportCallsDeathTest = JitImportCalls;

// The suite name ends in DeathTest so that googletest runs it before the other suites.
TEST_F(JitImportCallsDeathTest, HelperIdsEndBelowTheCount)
{
    VornMethod *m = fixture_method("Calls", "CallVoid");
    VornCfg *cfg = mini_create_compile_unit(m, OPTS_NO_INLINE, 0);
    // No import runs here, so the test has to supply the current block that the helper call is
    // appended to.
    cfg->cbb = new_bb(cfg);
    EXPECT_DEATH(vorn_emit_jit_icall_id(cfg, VORN_JIT_ICALL_count, nullptr), "VORN_JIT_ICALL_count");
    // The death check ran in a child process, so the unit is unchanged here and a valid id must
    // still produce a call.
    VornInst *call = &vorn_emit_jit_icall_id(cfg, VORN_JIT_ICALL_vorn_throw_bad_image, nullptr)->inst;
    EXPECT_EQ(call->opcode, OP_VOIDCALL);
    vorn_destroy_compile(cfg);
}

} // namespace
