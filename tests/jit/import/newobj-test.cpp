// newobj through the importer (structs without allocation, classes with one class-init check per
// class, cold core-library exceptions as one helper call, arrays by rank and bounds, strings with
// a null `this`) and the call opcodes of runtime-generated wrappers, including the stack-balance
// check of P/Invoke wrappers and calls with a trailing extra argument.
#include <gtest/gtest.h>

#include <cstddef>
#include <cstdlib>
#include <string>
#include <vector>

#include "eglib/glib.h"
#include "import-test-support.h"
#include "icall/registry/jit-icall-reg.h"
#include "jit/front/jit-calls.h"
#include "jit/driver/jit-driver.h"
#include "jit/front/jit-import.h"
#include "marshal/wrappers/wrapper-types.h"
#include "metadata/class/class-internals.h"
#include "metadata/class/class-lookup.h"
#include "metadata/class/class-services.h"
#include "metadata/types/method-signature.h"
#include "metadata/types/metadata-types.h"

using namespace import_test;

namespace {

// The fixture image is loaded once for the suite, and a failed load fails the suite's setup. Each
// test then imports its own method, so the tests share no compile state.
struct JitImportNewobj : ::testing::Test {
    static void SetUpTestSuite() { ASSERT_TRUE(load_fixture()); }
};

bool is_call_or_tailcall(VornInst *ins)
{
    // Membership is decided by two opcode ranges, so it relies on the enum order: ordinary calls
    // must stay between OP_VOIDCALL and OP_VCALL_MEMBASE, and tail calls between OP_TAILCALL and
    // OP_TAILCALL_MEMBASE. A call opcode placed outside both ranges would disappear from every
    // count based on calls().
    return (ins->opcode >= OP_VOIDCALL && ins->opcode <= OP_VCALL_MEMBASE) ||
           (ins->opcode >= OP_TAILCALL && ins->opcode <= OP_TAILCALL_MEMBASE);
}

// The casts are valid only for opcodes accepted by is_call_or_tailcall, because a plain VornInst
// has none of the call fields. The result keeps the order of instructions(), which the tests rely
// on when they index c[0] and c[1]. The pointers belong to the compile, so they must not be used
// after it is destroyed.
std::vector<VornCallInst *> calls(VornCfg *cfg)
{
    std::vector<VornCallInst *> out;
    for (VornInst *ins : instructions(cfg))
        if (is_call_or_tailcall(ins))
            out.push_back(reinterpret_cast<VornCallInst *>(ins));
    return out;
}

// Compiles one method of the fixture class "New" and ties the compile to the scope. Instructions
// and calls taken from r.cfg are usable only while the NewRun lives.
struct NewRun {
    VornCfg *cfg;
    explicit NewRun(const char *method)
    {
        VornMethod *m = fixture_method("New", method);
        EXPECT_NE(m, nullptr) << method;
        cfg = compile(m);
    }
    ~NewRun() { vorn_destroy_compile(cfg); }
};

// An allocation takes one of two forms: the runtime helper, recognised by its icall id, or a
// managed allocator, recognised by its method. Accepting both keeps the tests independent of which
// one the importer chose.
bool is_allocation(VornCallInst *call)
{
    return call->icall_id == static_cast<int>(VORN_JIT_ICALL_ves_icall_object_new_specific) ||
           is_managed_allocator(call->method);
}

TEST_F(JitImportNewobj, StructIsTheInitialisedLocalWithoutAllocation)
{
    NewRun r("Struct");
    ASSERT_EQ(failure_text(r.cfg), "");
    std::vector<VornCallInst *> c = calls(r.cfg);
    // The constructor is the single call, which by itself rules out an allocation call for the
    // struct.
    ASSERT_EQ(c.size(), 1u);
    EXPECT_STREQ(c[0]->method->name, ".ctor");
    EXPECT_EQ(c[0]->inst.opcode, OP_VOIDCALL);
    ASSERT_NE(c[0]->args[0], nullptr);
    EXPECT_EQ(c[0]->args[0]->opcode, OP_LDADDR);
    // The constructor receives the address of a local as its `this`. The variable behind that
    // address is kept so that the loop below can look for a read of the same register.
    VornInst *local = c[0]->args[0]->data[0].var;
    EXPECT_EQ(count_opcode(r.cfg, OP_NOT_NULL), 0);
    // The value pushed is a load of the local after the constructor ran.
    bool loaded = false;
    // The walk follows next from the call, so it sees only instructions placed after the
    // constructor in the same block. A read of the local before the call would not count.
    for (VornInst *ins = c[0]->inst.next; ins; ins = ins->next)
        loaded |= ins->sreg1 == local->dreg;
    EXPECT_TRUE(loaded);
}

TEST_F(JitImportNewobj, ClassIsAllocatedThenConstructed)
{
    NewRun r("Leaf");
    ASSERT_EQ(failure_text(r.cfg), "");
    std::vector<VornCallInst *> c = calls(r.cfg);
    ASSERT_EQ(c.size(), 2u);
    EXPECT_TRUE(is_allocation(c[0]));
    EXPECT_STREQ(c[1]->method->name, ".ctor");
    // The constructor's `this` must be the very register the allocation wrote, which links the two
    // calls and not just their order.
    EXPECT_EQ(c[1]->args[0]->dreg, c[0]->inst.dreg);
    EXPECT_EQ(count_opcode(r.cfg, OP_NOT_NULL), 1);
}

TEST_F(JitImportNewobj, OneClassInitCheckPerClass)
{
    // Both methods construct two objects. With "TwoWithCctor" the second newobj must reuse the
    // check made for the first, giving 1; "TwoOfAClass" needs none, giving 0.
    struct Case {
        const char *method;
        long checks;
    } cases[] = {{"TwoWithCctor", 1}, {"TwoOfAClass", 0}};
    for (const Case &c : cases) {
        NewRun r(c.method);
        ASSERT_EQ(failure_text(r.cfg), "") << c.method;
        // The check can appear as an inline opcode or as a call to the init helper, so both forms
        // are added up before comparing.
        long checks = count_opcode(r.cfg, OP_GENERIC_CLASS_INIT);
        for (VornCallInst *call : calls(r.cfg))
            checks += call->icall_id == static_cast<int>(VORN_JIT_ICALL_vorn_generic_class_init);
        EXPECT_EQ(checks, c.checks) << c.method;
        long ctors = 0;
        // Method is tested first because a call to a runtime helper may carry no method to take a
        // name from.
        for (VornCallInst *call : calls(r.cfg))
            ctors += call->method && std::string(call->method->name) == ".ctor";
        EXPECT_EQ(ctors, 2) << c.method;
    }
}

// Kept at namespace scope because the print handler is a plain function pointer: the lambda that
// fills it cannot capture a local.
std::string newobj_trace;

// From verbose 3 on, the one check before the first allocation of a class is reported.
TEST_F(JitImportNewobj, ClassInitCheckBeforeAllocationIsReportedAtVerboseThree)
{
    const std::string line = "class Imp.WithCctor needs init call for ctor\n";
    // The two levels sit on either side of the threshold: 2 must stay silent and 3 must report.
    for (int verbose : {2, 3}) {
        SCOPED_TRACE(verbose);
        VornMethod *m = fixture_method("New", "TwoWithCctor");
        // The compile unit is created by hand instead of through NewRun because verbose has to be
        // set before the import runs.
        VornCfg *cfg = mini_create_compile_unit(m, VORN_OPT_BUILTIN_DEFAULT, 0);
        cfg->verbose = verbose;
        newobj_trace.clear();
        GPrintFunc saved = vorneg_set_print_handler([](const char *text) { newobj_trace += text; });
        int r = vorn_method_to_ir(cfg, m, nullptr, nullptr, nullptr, nullptr, 0, false);
        // The previous handler is put back straight after the import, so that only the importer's
        // output reaches the trace and later printing is unaffected.
        vorneg_set_print_handler(saved);
        EXPECT_GE(r, 0) << failure_text(cfg);
        size_t at = newobj_trace.find(line);
        EXPECT_EQ(at != std::string::npos, verbose == 3) << newobj_trace;
        if (at != std::string::npos) {
            // The second search starts just past the first match, so any further hit is a repeated
            // report for the same class.
            EXPECT_EQ(newobj_trace.find(line, at + line.size()), std::string::npos) << "one check per class";
        }
        vorn_destroy_compile(cfg);
    }
}

TEST_F(JitImportNewobj, AbstractClassFails)
{
    NewRun r("Abstract");
    std::string text = failure_text(r.cfg);
    EXPECT_NE(text.find("Cannot create an abstract class: Imp.AbstractThing"), std::string::npos) << text;
}

TEST_F(JitImportNewobj, CoreLibraryExceptionInAColdBlockIsOneHelperCall)
{
    NewRun cold("ExceptionCold");
    ASSERT_EQ(failure_text(cold.cfg), "");
    std::vector<VornCallInst *> c = calls(cold.cfg);
    ASSERT_FALSE(c.empty());
    // The last call is taken because the method may make other calls before it creates the
    // exception.
    VornCallInst *create = c.back();
    EXPECT_EQ(create->icall_id, static_cast<int>(VORN_JIT_ICALL_vorn_create_corlib_exception_1));
    ASSERT_EQ(create->args[0]->opcode, OP_ICONST);
    VornClass *ane = vorn_class_from_name(vorn_get_corlib(), "System", "ArgumentNullException");
    ASSERT_NE(ane, nullptr);
    // The helper gets the exception class as a constant metadata token and not as a class pointer,
    // so the constant is compared with the token of the class looked up by name.
    EXPECT_EQ(static_cast<uint32_t>(create->args[0]->inst_c0), ane->type_token);
    for (VornCallInst *call : c)
        EXPECT_FALSE(is_allocation(call));
    // The counterpart takes the ordinary path, an allocation followed by the constructor, which
    // shows that the helper is not used for every exception.
    NewRun warm("ExceptionWarm");
    ASSERT_EQ(failure_text(warm.cfg), "");
    c = calls(warm.cfg);
    ASSERT_EQ(c.size(), 2u);
    EXPECT_TRUE(is_allocation(c[0]));
    EXPECT_STREQ(c[1]->method->name, ".ctor");
}

TEST_F(JitImportNewobj, ArraysByRankAndBounds)
{
    NewRun two("Array2");
    ASSERT_EQ(failure_text(two.cfg), "");
    std::vector<VornCallInst *> c = calls(two.cfg);
    ASSERT_EQ(c.size(), 1u);
    EXPECT_EQ(c[0]->icall_id, static_cast<int>(VORN_JIT_ICALL_vorn_array_new_2));
    // The two lengths follow a leading argument, so they are found at indexes 1 and 2.
    EXPECT_EQ(c[0]->args[1]->inst_c0, 2);
    EXPECT_EQ(c[0]->args[2]->inst_c0, 3);
    // Stores are listed in emission order, and each slot is 8 bytes. An array constructor with
    // bounds takes a lower bound and a length per dimension, here 1, 2, 3, 4. The lower bounds 1
    // and 3 go to offsets 0 and 8, the lengths 2 and 4 to 16 and 24: all lower bounds first, then
    // all lengths.
    struct Case {
        const char *method;
        std::vector<std::pair<int64_t, int64_t>> stores; // (offset, stored constant)
    } cases[] = {
        {"Array2Bounds", {{0, 1}, {16, 2}, {8, 3}, {24, 4}}},
        {"Array5", {{0, 1}, {8, 1}, {16, 1}, {24, 1}, {32, 1}}},
    };
    for (const Case &k : cases) {
        NewRun r(k.method);
        ASSERT_EQ(failure_text(r.cfg), "") << k.method;
        c = calls(r.cfg);
        ASSERT_EQ(c.size(), 1u) << k.method;
        EXPECT_EQ(c[0]->icall_id, static_cast<int>(VORN_JIT_ICALL_vorn_array_new_n_icall)) << k.method;
        // The count passed is the number of constructor arguments, not the rank: "Array2Bounds"
        // passes 4 for two dimensions.
        EXPECT_EQ(c[0]->args[1]->inst_c0, static_cast<int64_t>(k.stores.size())) << k.method;
        std::vector<std::pair<int64_t, int64_t>> seen;
        std::vector<VornInst *> all = instructions(r.cfg);
        // Each stored register is traced back to the OP_ICONST that defines it. Stores whose
        // source is not such a constant are left out, so unrelated stores of other values do not
        // disturb the comparison.
        for (VornInst *ins : all)
            if (ins->opcode == OP_STORE_MEMBASE_REG)
                for (VornInst *def : all)
                    if (def->opcode == OP_ICONST && def->dreg == ins->sreg1)
                        seen.push_back({ins->inst_offset, def->inst_c0});
        EXPECT_EQ(seen, k.stores) << k.method;
        // The argument buffer is a single stack allocation, and the compile must be flagged as
        // using alloca along with it.
        EXPECT_EQ(count_opcode(r.cfg, OP_LOCALLOC_IMM), 1) << k.method;
        EXPECT_TRUE(r.cfg->flags & CFG_USES_ALLOCA);
    }
}

TEST_F(JitImportNewobj, StringConstructorGetsANullThisAndGivesItsResult)
{
    NewRun r("String");
    ASSERT_EQ(failure_text(r.cfg), "");
    std::vector<VornCallInst *> c = calls(r.cfg);
    ASSERT_EQ(c.size(), 1u);
    EXPECT_EQ(c[0]->inst.opcode, OP_CALL);
    // The call is typed as returning a string, which is why its opcode is OP_CALL and not
    // OP_VOIDCALL as for the other constructors.
    EXPECT_EQ(c[0]->signature->ret->type, VORN_TYPE_STRING);
    EXPECT_EQ(c[0]->args[0]->opcode, OP_I8CONST);
    EXPECT_EQ(c[0]->args[0]->inst_c0, 0);
    // Since `this` is deliberately null here, a null check on it would make every such call throw.
    EXPECT_EQ(count_opcode(r.cfg, OP_CHECK_THIS), 0);
    for (VornCallInst *call : c)
        EXPECT_FALSE(is_allocation(call));
    // The call's result is what the method returns.
    bool returned = false;
    for (VornInst *ins : instructions(r.cfg))
        returned |= ins->opcode == OP_MOVE && ins->sreg1 == c[0]->inst.dreg && r.cfg->ret && ins->dreg == r.cfg->ret->dreg;
    EXPECT_TRUE(returned);
}

TEST_F(JitImportNewobj, MalformedNewobj)
{
    // Both inputs must fail as an invalid program, with a message that names the opcode.
    for (const char *method : {"NotACtor", "TooFew"}) {
        NewRun r(method);
        std::string text = failure_text(r.cfg);
        EXPECT_NE(text.find("InvalidProgramException"), std::string::npos) << method << ": " << text;
        EXPECT_NE(text.find("newobj"), std::string::npos) << method << ": " << text;
    }
}

// --- wrapper opcodes ----------------------------------------------------------------------------------

void put32(std::vector<uint8_t> &code, uint32_t v)
{
    // IL operands are little-endian, so the low byte goes first: 0x12345678 is appended as 78 56
    // 34 12.
    for (int i = 0; i < 4; ++i)
        code.push_back(static_cast<uint8_t>(v >> (8 * i)));
}

VornMethodSignature *int_to_int_signature()
{
    // Built on first use and then shared by the tests for the life of the process, so callers must
    // neither change nor free it. The parameter types trail the struct, hence the size computed
    // with offsetof, and calloc leaves the fields not set here at zero.
    static VornMethodSignature *sig = [] {
        auto *s = static_cast<VornMethodSignature *>(calloc(1, offsetof(VornMethodSignature, params) + 2 * sizeof(VornType *)));
        s->ret = m_class_get_byval_arg(vorn_defaults.int32_class);
        s->param_count = 1;
        s->params[0] = m_class_get_byval_arg(vorn_defaults.int32_class);
        return s;
    }();
    return sig;
}

// Imports hand-written IL in place of a fixture body. The import's return value is not passed on,
// so callers check failure_text, and they must destroy the returned compile.
VornCfg *import_synthetic(Synthetic &s, bool check_pinvoke_callconv = false)
{
    VornMethod *m = s.build(fixture_method("Calls", "CallVoid"));
    VornCfg *cfg = mini_create_compile_unit(m, OPTS_NO_INLINE, 0);
    // Has to be set before the import, which decides then whether to emit the stack check.
    cfg->check_pinvoke_callconv = check_pinvoke_callconv;
    vorn_method_to_ir(cfg, m, nullptr, nullptr, nullptr, nullptr, 0, false);
    return cfg;
}

TEST_F(JitImportNewobj, VornIcallPopsTheHelperArgumentsAndPushesItsResult)
{
    Synthetic s;
    s.wrapper_type = VORN_WRAPPER_OTHER;
    s.dynamic = false;
    s.data = {nullptr};
    s.code = {0x17, 0x14, 0xF0, 0x00}; // ldc.i4.1, ldnull, vorn_icall
    // The operand is the helper's id itself, not an index into s.data. The helper takes the 1 and
    // the null and leaves one result, which the pop removes before ret.
    put32(s.code, VORN_JIT_ICALL_vorn_create_corlib_exception_1);
    s.code.insert(s.code.end(), {0x26, 0x2A}); // pop, ret
    VornCfg *cfg = import_synthetic(s);
    EXPECT_EQ(failure_text(cfg), "");
    std::vector<VornCallInst *> c = calls(cfg);
    ASSERT_EQ(c.size(), 1u);
    EXPECT_EQ(c[0]->icall_id, static_cast<int>(VORN_JIT_ICALL_vorn_create_corlib_exception_1));
    EXPECT_EQ(c[0]->inst.opcode, OP_CALL);
    EXPECT_EQ(c[0]->args[0]->opcode, OP_ICONST);
    EXPECT_EQ(c[0]->args[1]->type, EVAL_STACK_OBJECT);
    vorn_destroy_compile(cfg);
}

TEST_F(JitImportNewobj, CalliExtraArgCallsWithoutTheExtraArgument)
{
    Synthetic s;
    s.wrapper_type = VORN_WRAPPER_DELEGATE_INVOKE;
    s.dynamic = false;
    // The operand 2 in the code selects the second entry, the signature.
    s.data = {nullptr, int_to_int_signature()};
    s.code = {0x17, 0x18, 0x16, 0xD3, 0xF0, 0x18}; // ldc.i4.1, ldc.i4.2, ldc.i4.0, conv.i, vorn_calli_extra_arg
    put32(s.code, 2);
    s.code.insert(s.code.end(), {0x26, 0x2A});
    VornCfg *cfg = import_synthetic(s);
    EXPECT_EQ(failure_text(cfg), "");
    std::vector<VornCallInst *> c = calls(cfg);
    ASSERT_EQ(c.size(), 1u);
    EXPECT_EQ(c[0]->inst.opcode, OP_CALL_REG);
    // The stack holds 1, 2 and the target, but the signature has one parameter. The 1 stays as
    // args[0], and the 2 is not among the signature's arguments.
    EXPECT_EQ(c[0]->signature->param_count, 1);
    EXPECT_EQ(c[0]->args[0]->inst_c0, 1);
    // Exactly one bit is set, so a single integer register is taken by arguments; passing the 2 in
    // a register as well would set another.
    EXPECT_EQ(c[0]->used_int_regs, 1ull << 7);
    vorn_destroy_compile(cfg);
}

TEST_F(JitImportNewobj, PinvokeWrapperCalliChecksTheStackPointer)
{
    static VornWrapperInfo info{};
    info.subtype = WRAPPER_SUBTYPE_PINVOKE;
    for (bool check : {false, true}) {
        Synthetic s;
        s.wrapper_type = VORN_WRAPPER_MANAGED_TO_NATIVE;
        s.dynamic = false;
        s.data = {&info, int_to_int_signature()};
        s.code = {0x17, 0x16, 0xD3, 0x29}; // ldc.i4.1, ldc.i4.0, conv.i, calli
        put32(s.code, 2);
        s.code.insert(s.code.end(), {0x26, 0x2A});
        VornCfg *cfg = import_synthetic(s, check);
        EXPECT_EQ(failure_text(cfg), "");
        std::vector<VornInst *> all = instructions(cfg);
        std::vector<int> after;
        bool seen_call = false;
        for (VornInst *ins : all) {
            // The push comes before seen_call is updated, so the list starts with the instruction
            // after the call and leaves out the call itself.
            if (seen_call)
                after.push_back(ins->opcode);
            seen_call |= ins->opcode == OP_CALL_REG;
        }
        ASSERT_TRUE(seen_call);
        EXPECT_EQ(mini_should_check_stack_pointer(cfg), check);
        if (check) {
            ASSERT_GE(after.size(), 4u);
            // The order matters: the stack pointer is read, then restored, and only then compared,
            // so the exception is raised with the stack already put right.
            EXPECT_EQ(std::vector<int>(after.begin(), after.begin() + 4),
                      (std::vector<int>{OP_GET_SP, OP_SET_SP, OP_COMPARE, OP_COND_EXC_NE_UN}));
            // One read is in the sequence after the call; the other supplies the value it is
            // compared with.
            EXPECT_EQ(count_opcode(cfg, OP_GET_SP), 2);
            for (VornInst *ins : all) {
                if (ins->opcode == OP_COND_EXC_NE_UN) {
                    EXPECT_STREQ(ins->inst_exc_name, "ExecutionEngineException");
                }
            }
            EXPECT_NE(cfg->stack_balance_var, nullptr);
        } else {
            EXPECT_EQ(count_opcode(cfg, OP_GET_SP), 0);
        }
        vorn_destroy_compile(cfg);
    }
}

TEST_F(JitImportNewobj, ExtraArgumentCallWidensTheSignature)
{
    for (int params : {0, 13, 14}) {
        VornMethod *m = fixture_method("Calls", "CallVoid");
        VornCfg *cfg = mini_create_compile_unit(m, OPTS_NO_INLINE, 0);
        // No import runs in this test, so the block that the emitter appends to has to be supplied
        // by hand.
        cfg->cbb = new_bb(cfg);
        // The vector zeroes the header and leaves room for the trailing parameter types. With 0
        // parameters the extra argument becomes the only one, at index 0.
        std::vector<uint8_t> storage(offsetof(VornMethodSignature, params) + sizeof(VornType *) * (params + 1));
        auto *fsig = reinterpret_cast<VornMethodSignature *>(storage.data());
        fsig->ret = m_class_get_byval_arg(vorn_defaults.void_class);
        fsig->param_count = static_cast<uint16_t>(params);
        std::vector<VornInst *> args;
        for (int i = 0; i < params; ++i) {
            fsig->params[i] = m_class_get_byval_arg(vorn_defaults.int32_class);
            VornInst *v = vorn_inst_new(cfg, OP_ICONST);
            v->dreg = vorn_alloc_ireg(cfg);
            v->type = EVAL_STACK_INT32;
            args.push_back(v);
        }
        VornInst *target = vorn_inst_new(cfg, OP_I8CONST);
        target->dreg = vorn_alloc_preg(cfg);
        auto *call = reinterpret_cast<VornCallInst *>(
            mini_emit_extra_arg_calli(cfg, fsig, args.data(), vorn_alloc_preg(cfg), target));
        ASSERT_NE(call, nullptr);
        EXPECT_EQ(call->signature->param_count, params + 1);
        // The added parameter sits after the original ones and is by reference, while the original
        // arguments keep their indexes and their instructions.
        VornType *extra = call->signature->params[params];
        EXPECT_TRUE(extra->byref);
        EXPECT_EQ(call->args[params]->opcode, OP_MOVE);
        for (int i = 0; i < params; ++i)
            EXPECT_EQ(call->args[i], args[i]);
        EXPECT_EQ(call->inst.sreg1, target->dreg);
        // The widened signature is a heap block separate from fsig, so it is freed here, while the
        // call that points to it still exists.
        vorneg_g_free(call->signature);
        vorn_destroy_compile(cfg);
    }
}

} // namespace
