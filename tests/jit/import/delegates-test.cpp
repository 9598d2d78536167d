// Delegate construction through the importer: ldftn or dup;ldvirtftn followed by the delegate's
// newobj builds the delegate inline with its fields at their fixed offsets, the other forms call
// the function-pointer helpers, and targets or methods the inline form must refuse end in the
// ordinary path or the unit's failure. The engine's delegate services are this test's own
// functions: a trampoline record per call and a stand-in virtual-invoke implementation.
#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <vector>

#include "engine/trampolines/mini-trampolines.h"
#include "icall/registry/jit-icall-reg.h"
#include "import-test-support.h"
#include "jit/front/jit-calls.h"
#include "jit/driver/jit-driver.h"
#include "jit/front/jit-import.h"
#include "marshal/wrappers/wrapper-types.h"

using namespace import_test;

namespace {

// Records live as long as the process, as the engine's do (a fixed pool; the tests make a few).
VornDelegateTrampInfo *test_trampoline_info(VornClass *klass, VornMethod *method, bool is_virtual)
{
    static VornDelegateTrampInfo pool[64];
    static std::atomic<int> used{0};
    int index = used.fetch_add(1) % 64;
    VornDelegateTrampInfo *info = &pool[index];
    *info = VornDelegateTrampInfo{};
    info->klass = klass;
    info->method = method;
    info->is_virtual = is_virtual;
    return info;
}

void *test_virtual_invoke_impl(VornMethodSignature *, VornMethod *method)
{
    return method ? reinterpret_cast<void *>(0x7000) : nullptr;
}

struct JitImportDelegates : ::testing::Test {
    static void SetUpTestSuite()
    {
        ASSERT_TRUE(load_fixture());
        static const VornJitDelegateServices services = {test_trampoline_info, test_virtual_invoke_impl};
        vorn_jit_set_delegate_services(&services);
    }
};

struct DelegateUnit {
    VornCfg *cfg = nullptr;
    int result = -1;
    DelegateUnit(const char *method, int params)
    {
        (void)params;
        VornMethod *m = fixture_method("Delegates", method);
        EXPECT_NE(m, nullptr) << method;
        cfg = compile(m);
        result = cfg && cfg->exception_type == VORN_EXCEPTION_NONE ? 0 : -1;
    }
    ~DelegateUnit()
    {
        if (cfg)
            vorn_destroy_compile(cfg);
    }
    std::string failure() const { return failure_text(cfg); }
    std::vector<VornInst *> all() const { return instructions(cfg); }
    bool stores_at(int64_t offset) const
    {
        // The target goes through its field's address (for the write barrier).
        for (VornInst *ins : all())
            if (ins->opcode == OP_LONG_ADD_IMM && ins->inst_imm == offset)
                return true;
        for (VornInst *ins : all())
            if ((ins->opcode == OP_STORE_MEMBASE_REG || ins->opcode == OP_STOREI1_MEMBASE_IMM) &&
                ins->inst_offset == offset)
                return true;
        return false;
    }
    bool raises(const char *name) const
    {
        for (VornInst *ins : all())
            if (ins->opcode == OP_COND_EXC_EQ && ins->inst_exc_name && std::string(ins->inst_exc_name) == name)
                return true;
        return false;
    }
    bool calls_helper(VornJitICallId id) const
    {
        for (VornInst *ins : all())
            if (is_call_opcode(ins->opcode) &&
                reinterpret_cast<VornCallInst *>(ins)->icall_id == static_cast<int>(id))
                return true;
        return false;
    }
};

constexpr int64_t CODE = 16, INVOKE = 24, TARGET = 32, METHOD = 40, RECORD = 64, VIRTUAL_FLAG = 112;

TEST_F(JitImportDelegates, InlineConstructorFields)
{
    struct Case {
        const char *method;
        int params;
        bool target_stored, code_stored, virtual_flag, null_check, argument_check;
    } cases[] = {
        // A static target over the null constant: no check, no target store.
        {"StaticNull", 0, false, true, false, false, false},
        // A closed instance delegate: ArgumentException for a null target, then the store.
        {"ClosedInstance", 1, true, true, false, true, true},
        // dup;ldvirtftn: virtual, so the flag byte and no code pointer.
        {"VirtualDup", 1, true, false, true, true, false},
    };
    for (const Case &c : cases) {
        DelegateUnit u(c.method, c.params);
        ASSERT_EQ(u.failure(), "") << c.method;
        EXPECT_GE(u.result, 0) << c.method;
        EXPECT_FALSE(u.calls_helper(VORN_JIT_ICALL_vorn_ldftn)) << c.method;
        EXPECT_FALSE(u.calls_helper(VORN_JIT_ICALL_vorn_ldvirtfn)) << c.method;
        EXPECT_EQ(u.stores_at(TARGET), c.target_stored) << c.method;
        EXPECT_EQ(u.stores_at(CODE), c.code_stored) << c.method;
        EXPECT_EQ(u.stores_at(VIRTUAL_FLAG), c.virtual_flag) << c.method;
        EXPECT_TRUE(u.stores_at(INVOKE) && u.stores_at(METHOD) && u.stores_at(RECORD)) << c.method;
        EXPECT_EQ(u.raises("NullReferenceException"), c.null_check) << c.method;
        EXPECT_EQ(u.raises("ArgumentException"), c.argument_check) << c.method;
    }
}

TEST_F(JitImportDelegates, HelperForms)
{
    struct Case {
        const char *method;
        int params;
        VornJitICallId helper;
    } cases[] = {
        {"VirtualNoDup", 1, VORN_JIT_ICALL_vorn_ldvirtfn},
        // The byte before ldvirtftn is 0x25, but the instruction before it is ldloc.s.
        {"OperandLikeDup", 1, VORN_JIT_ICALL_vorn_ldvirtfn},
        {"LoneLdftn", 0, VORN_JIT_ICALL_vorn_ldftn},
        {"UnmanagedNativePtr", 0, VORN_JIT_ICALL_vorn_throw_not_supported},
    };
    for (const Case &c : cases) {
        DelegateUnit u(c.method, c.params);
        ASSERT_EQ(u.failure(), "") << c.method;
        EXPECT_TRUE(u.calls_helper(c.helper)) << c.method;
        EXPECT_FALSE(u.stores_at(RECORD)) << c.method;
    }
}

TEST_F(JitImportDelegates, RefusedSites)
{
    // A 32-bit integer target never reaches the inline constructor; the ordinary newobj refuses it.
    DelegateUnit target("IntTarget", 0);
    EXPECT_FALSE(target.stores_at(TARGET));
    EXPECT_EQ(target.failure().rfind("System.InvalidProgramException: Invalid IL code in Imp.Delegates:IntTarget", 0), 0u)
        << target.failure();
    DelegateUnit unmanaged("UnmanagedDelegate", 0);
    EXPECT_EQ(unmanaged.failure(),
              "System.NotSupportedException: Cannot create delegate from method with UnmanagedCallersOnlyAttribute");
}

// The wrapper opcode pushes the delegate's code pointer as a native int (the wrapper calls
// through it); a non-object operand is invalid IL.
TEST_F(JitImportDelegates, DelegateMethodPtrIsNativeInt)
{
    VornMethod *model = fixture_method("Delegates", "LoneLdftn");
    ASSERT_NE(model, nullptr);
    struct Case {
        std::vector<uint8_t> code;
        bool ok;
    } cases[] = {
        {{0x14, 0xF0, 0x1E, 0x2A}, true},  // ldnull; vorn_ld_delegate_method_ptr; ret
        {{0x16, 0xF0, 0x1E, 0x2A}, false}, // ldc.i4.0; vorn_ld_delegate_method_ptr; ret
    };
    for (const Case &c : cases) {
        Synthetic s;
        s.code = c.code;
        s.wrapper_type = VORN_WRAPPER_OTHER;
        s.dynamic = false;
        VornCfg *cfg = compile(s.build(model));
        EXPECT_EQ(cfg->exception_type == VORN_EXCEPTION_NONE, c.ok) << failure_text(cfg);
        bool native_load = false;
        for (VornBasicBlock *bb = cfg->entry_bb; bb; bb = bb->next_bb)
            for (VornInst *ins = bb->code; ins; ins = ins->next)
                native_load |= ins->opcode == OP_LOAD_MEMBASE && ins->inst_offset == CODE &&
                               ins->type == EVAL_STACK_NATIVE_INT;
        EXPECT_EQ(native_load, c.ok);
        vorn_destroy_compile(cfg);
    }
}

TEST_F(JitImportDelegates, GoldenIr)
{
    for (const char *method : {"StaticNull", "ClosedInstance", "VirtualDup"}) {
        DelegateUnit u(method, 0);
        ASSERT_EQ(u.failure(), "") << method;
        compare_with_golden(std::string("Delegates") + method, dump_blocks(u.cfg));
    }
}

}  // namespace
