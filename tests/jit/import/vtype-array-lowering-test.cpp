// The value-type and array-access lowering passes over methods of tests/jit/il/passes.il: the
// unit is compiled to the driver's first stage, then the passes run on it directly. Golden IR in
// tests/jit/golden/Lower*.txt, plus the facts each lowering must show: no value-type or array
// opcode left, copies inline, a length read at the array's length field, allocation by helper.
#include <gtest/gtest.h>

#include <memory>

#include <cstddef>
#include <cstdio>
#include <string>
#include <vector>

#include "import-test-support.h"
#include "metadata/types/method-signature.h"
#include "jit/opt/jit-decompose-vtypes.h"
#include "jit/driver/jit-driver.h"
#include "jit/ir/jit-print.h"
#include "metadata/assembly/assembly-load-context.h"
#include "metadata/class/class-lookup.h"
#include "metadata/class/class-methods-slots.h"
#include "utils/diagnostics/vorn-error.h"
#include "vm/objects/object-layout.h"

using namespace import_test;

namespace {

VornMethod *vt_method(const char *name, int params, const char *class_name = "VT")
{
    static VornImage *image = open_fixture(JIT_IMPORT_FIXTURE_DIR "/JitPasses.dll");
    VornClass *klass = image ? vorn_class_from_name(image, "", class_name) : nullptr;
    if (!klass)
        return nullptr;
    VornError error;
    error_init(&error);
    VornMethod *m = vorn_class_get_method_from_name_checked(klass, name, params, 0, &error);
    vorn_error_cleanup(&error);
    return m;
}

struct JitLowering : ::testing::Test {
    static void SetUpTestSuite() { ASSERT_TRUE(load_fixture()); }
};

struct Lowered {
    VornCfg *cfg;
    std::vector<std::string> before, after;
    Lowered(const char *method, int params)
    {
        VornMethod *m = vt_method(method, params);
        EXPECT_NE(m, nullptr) << method;
        cfg = compile(m);
        EXPECT_EQ(cfg->exception_type, VORN_EXCEPTION_NONE) << method << ": " << failure_text(cfg);
        before = opcode_names(cfg);
        vorn_decompose_vtype_opts(cfg);
        vorn_decompose_array_access_opts(cfg);
        after = opcode_names(cfg);
    }
    ~Lowered() { vorn_destroy_compile(cfg); }
};

const char *const value_type_ops[] = {"vmove", "vzero", "dummy_vzero", "storev_membase", "loadv_membase",
                                      "outarg_vt", "outarg_vtretaddr", "vcall", "box", "ldtoken_field"};
const char *const array_ops[] = {"ldlen", "strlen", "newarr", "bounds_check", "typed_objref"};

TEST_F(JitLowering, NoValueTypeOrArrayOpcodeIsLeft)
{
    const std::pair<const char *, int> methods[] = {
        {"CopySum", 2}, {"PassByValue", 2}, {"Ret3", 1}, {"Ret16", 2}, {"Ret24", 1}, {"Make16", 2},
        {"ArrSum", 1},  {"StructArrSum", 1}, {"StructArrCopy", 3}, {"NewArrLen", 1},
    };
    for (auto [name, params] : methods) {
        Lowered l(name, params);
        ASSERT_EQ(l.cfg->exception_type, VORN_EXCEPTION_NONE) << name << ": " << failure_text(l.cfg);
        for (const char *op : value_type_ops)
            EXPECT_EQ(count_named(l.after, op), 0) << name << " keeps " << op;
        for (const char *op : array_ops)
            EXPECT_EQ(count_named(l.after, op), 0) << name << " keeps " << op;
        // Copies of these small structs are inline: no call to a block-copy method appears.
        EXPECT_EQ(count_named(l.after, "voidcall") - count_named(l.before, "voidcall"), 0) << name;
    }
}

// A struct copy is one load and one store per 8 bytes; the length is a 32-bit load at the
// array's length field; newarr is one helper call whose result is the array.
TEST_F(JitLowering, GoldenShapes)
{
    {
        Lowered l("CopySum", 2);
        EXPECT_GE(count_named(l.before, "vmove"), 1);
        EXPECT_GE(count_named(l.after, "loadi8_membase"), 2 * count_named(l.before, "vmove"));
        compare_with_golden("LowerStructCopy", dump_blocks(l.cfg));
    }
    {
        Lowered l("NewArrLen", 1);
        EXPECT_EQ(count_named(l.before, "newarr"), 1);
        EXPECT_EQ(count_named(l.after, "call"), 1);
        bool length_load = false;
        for (VornBasicBlock *bb = l.cfg->entry_bb; bb; bb = bb->next_bb)
            for (VornInst *ins = bb->code; ins; ins = ins->next)
                length_load |= ins->opcode == OP_LOADI4_MEMBASE && ins->inst_offset == offsetof(VornArray, max_length);
        EXPECT_TRUE(length_load);
        compare_with_golden("LowerNewArrLen", dump_blocks(l.cfg));
    }
}

// Each pass prints every block it lowers before and after, titled, above its verbosity: the
// value-type pass above 2, the array-access pass above 3.
TEST_F(JitLowering, BlocksArePrintedAroundEachPassByVerbosity)
{
    const char *const titles[] = {"BEFORE LOWER-VTYPE-OPTS ", "AFTER LOWER-VTYPE-OPTS ",
                                  "BEFORE DECOMPOSE-ARRAY-ACCESS-OPTS ", "AFTER DECOMPOSE-ARRAY-ACCESS-OPTS "};
    struct Case {
        int verbose;
        bool printed[4];
    } cases[] = {{2, {false, false, false, false}}, {3, {true, true, false, false}}, {4, {true, true, true, true}}};
    for (const Case &c : cases) {
        VornMethod *m = vt_method("NewArrLen", 1);
        ASSERT_NE(m, nullptr);
        VornCfg *cfg = compile(m);
        ASSERT_EQ(cfg->exception_type, VORN_EXCEPTION_NONE) << failure_text(cfg);
        cfg->verbose = c.verbose;
        ::testing::internal::CaptureStdout();
        ::testing::internal::CaptureStderr();
        vorn_decompose_vtype_opts(cfg);
        vorn_decompose_array_access_opts(cfg);
        fflush(stdout);
        fflush(stderr);
        std::string out = ::testing::internal::GetCapturedStdout();
        out += ::testing::internal::GetCapturedStderr();
        for (int i = 0; i < 4; ++i) {
            // A block print names the block after the title: "<title> <n>: [IN: ".
            size_t at = out.find(titles[i]);
            EXPECT_EQ(at != std::string::npos, c.printed[i]) << c.verbose << " " << titles[i];
            if (c.printed[i] && at != std::string::npos) {
                EXPECT_NE(out.find(": [IN: ", at), std::string::npos) << titles[i];
            }
        }
        vorn_destroy_compile(cfg);
    }
}

// With a vector allocator from the collector, newarr calls it with the vtable and the length in
// place of the helper, and the call's result is the array the length is read from.
TEST_F(JitLowering, NewArrCallsTheCollectorsVectorAllocator)
{
    struct Case {
        bool allocator;
        const char *callee;
    };
    const Case cases[] = {{false, "ves_icall_array_new_specific"}, {true, "the vector allocator"}};
    for (const Case &c : cases) {
        std::unique_ptr<NoManagedAllocators> off(c.allocator ? nullptr : new NoManagedAllocators);
        Lowered l("NewArrLen", 1);
        off.reset();
        ASSERT_EQ(l.cfg->exception_type, VORN_EXCEPTION_NONE) << failure_text(l.cfg);
        std::vector<VornCallInst *> calls;
        for (VornBasicBlock *bb = l.cfg->entry_bb; bb; bb = bb->next_bb)
            for (VornInst *ins = bb->code; ins; ins = ins->next)
                if (ins->opcode == OP_CALL)
                    calls.push_back(reinterpret_cast<VornCallInst *>(ins));
        ASSERT_EQ(calls.size(), 1u) << c.callee;
        VornCallInst *call = calls[0];
        EXPECT_EQ(is_managed_allocator(call->method), c.allocator) << c.callee;
        ASSERT_NE(call->signature, nullptr);
        EXPECT_EQ(call->signature->param_count, 2) << c.callee;
        EXPECT_EQ(count_named(l.after, "newarr"), 0) << c.callee;
    }
}

// A value-type result that comes back in a register is stored into its variable by width: 3 bytes
// with one 4-byte store, 12 bytes with one pointer-size store. This back end returns 3 bytes in
// rax (the call says so itself); the 12-byte call is told so by hand, as for a back end that
// returns it in one register.
TEST_F(JitLowering, AValueReturnedInARegisterIsStoredByItsWidth)
{
    struct Case {
        const char *caller;
        bool force_in_register;
        int store;
    };
    const Case cases[] = {{"Ret3", false, OP_STOREI4_MEMBASE_REG}, {"Ret12", true, OP_STORE_MEMBASE_REG}};
    for (const Case &c : cases) {
        VornMethod *m = vt_method(c.caller, 1, "VRet");
        ASSERT_NE(m, nullptr) << c.caller;
        VornCfg *cfg = compile(m);
        ASSERT_EQ(cfg->exception_type, VORN_EXCEPTION_NONE) << c.caller << ": " << failure_text(cfg);
        VornCallInst *vcall = nullptr;
        for (VornBasicBlock *bb = cfg->entry_bb; bb; bb = bb->next_bb)
            for (VornInst *ins = bb->code; ins; ins = ins->next)
                if (ins->opcode == OP_VCALL)
                    vcall = reinterpret_cast<VornCallInst *>(ins);
        ASSERT_NE(vcall, nullptr) << c.caller;
        EXPECT_EQ(vcall->vret_in_regs, c.force_in_register ? 0u : 1u) << c.caller;
        vcall->vret_in_regs = 1;
        vorn_decompose_vtype_opts(cfg);
        // The call's plain copy, then its result stored at offset 0 of the variable's address.
        VornInst *store = nullptr;
        for (VornBasicBlock *bb = cfg->entry_bb; bb; bb = bb->next_bb)
            for (VornInst *ins = bb->code; ins; ins = ins->next)
                if (ins->opcode == OP_CALL && reinterpret_cast<VornCallInst *>(ins)->method == vcall->method) {
                    for (store = ins->next; store && !vorn_is_store_membase(store->opcode); store = store->next) {}
                    ASSERT_NE(store, nullptr) << c.caller;
                    EXPECT_EQ(store->sreg1, ins->dreg) << c.caller;
                }
        ASSERT_NE(store, nullptr) << c.caller << ": no plain call of the callee";
        EXPECT_EQ(store->opcode, c.store) << c.caller << ": " << vorn_inst_name(store->opcode);
        EXPECT_EQ(store->inst_offset, 0) << c.caller;
        vorn_destroy_compile(cfg);
    }
}

} // namespace
