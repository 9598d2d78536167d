// Constrained calls through the importer: the receiver each constraint needs (the value's own
// method on the managed pointer, a box for an inherited method, the reference behind the pointer
// for a class), the enum hash-code redirect, and the malformed sites that end as invalid IL or a
// load failure rather than a load through a non-pointer.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "import-test-support.h"
#include "jit/front/jit-calls.h"
#include "jit/driver/jit-driver.h"
#include "jit/front/jit-import.h"
#include "jit/front/jit-method-to-ir-constrained.h"
#include "metadata/class/class-internals.h"
#include "metadata/class/class-members-query.h"
#include "metadata/types/generic-inst.h"
#include "metadata/types/inflate.h"

using namespace import_test;

namespace {

struct JitImportConstrained : ::testing::Test {
    static void SetUpTestSuite() { ASSERT_TRUE(load_fixture()); }
};

struct ConstrainedUnit {
    VornCfg *cfg;
    explicit ConstrainedUnit(const char *method)
    {
        VornMethod *m = fixture_method("Constrained", method);
        EXPECT_NE(m, nullptr) << method;
        cfg = compile(m);
    }
    ~ConstrainedUnit() { vorn_destroy_compile(cfg); }
    std::vector<VornInst *> all() const { return instructions(cfg); }
    // The managed calls (helper calls carry no method).
    std::vector<VornCallInst *> method_calls() const
    {
        std::vector<VornCallInst *> out;
        for (VornInst *ins : all())
            if (is_call_opcode(ins->opcode)) {
                auto *call = reinterpret_cast<VornCallInst *>(ins);
                if (call->method)
                    out.push_back(call);
            }
        return out;
    }
    long count(int opcode) const { return count_opcode(cfg, opcode); }
};

TEST_F(JitImportConstrained, ReceiverFormByConstraint)
{
    struct Case {
        const char *method;
        const char *callee_class, *callee;
        bool virtual_call;
        bool boxes;
    } cases[] = {
        // Int32 and OwnStruct override ToString: a direct call on the managed pointer.
        {"IntToString", "Int32", "ToString", false, false},
        {"OwnToString", "OwnStruct", "ToString", false, false},
        // PlainStruct inherits ToString: boxed, the call stays virtual.
        {"PlainToString", "Object", "ToString", true, true},
        // A class: the reference is loaded from the pointer, the call stays virtual.
        {"ClassAnswer", "RefClass", "Answer", true, false},
        // An enum's hash code is its underlying type's, without a box.
        {"EnumHash", "Int32", "GetHashCode", false, false},
    };
    for (const Case &c : cases) {
        ConstrainedUnit u(c.method);
        ASSERT_EQ(failure_text(u.cfg), "") << c.method;
        std::vector<VornCallInst *> calls = u.method_calls();
        // A box allocates first: the allocator's call precedes the constrained call.
        ASSERT_EQ(calls.size(), c.boxes ? 2u : 1u) << c.method;
        VornCallInst *call = calls.back();
        EXPECT_STREQ(m_class_get_name(call->method->klass), c.callee_class) << c.method;
        EXPECT_STREQ(call->method->name, c.callee) << c.method;
        EXPECT_EQ(call->inst.opcode == OP_CALL_MEMBASE, c.virtual_call) << c.method;
        EXPECT_EQ(call->inst.opcode == OP_CALL, !c.virtual_call) << c.method;
    }
}

TEST_F(JitImportConstrained, ClassReceiverIsLoadedFromThePointer)
{
    ConstrainedUnit u("ClassAnswer");
    ASSERT_EQ(failure_text(u.cfg), "");
    std::vector<VornInst *> a = u.all();
    bool loaded = false;
    for (VornInst *ins : a)
        loaded |= ins->opcode == OP_LOAD_MEMBASE && ins->type == EVAL_STACK_OBJECT;
    EXPECT_TRUE(loaded);
}

// EqualityComparer<T>.Default's result carries GenericEqualityComparer<T> exactly when T
// implements IEquatable<T> and is not string.
TEST_F(JitImportConstrained, DefaultComparerResultType)
{
    struct Case {
        const char *method;
        const char *exact; // null: untyped
    } cases[] = {
        {"DefaultOfEquatable", "GenericEqualityComparer`1"}, {"DefaultOfString", nullptr}, {"DefaultOfPlain", nullptr},
    };
    for (const Case &c : cases) {
        ConstrainedUnit u(c.method);
        ASSERT_EQ(failure_text(u.cfg), "") << c.method;
        VornClass *typed = nullptr;
        for (VornInst *ins : u.all())
            if ((ins->opcode == OP_TYPED_OBJREF || ins->opcode == OP_MOVE) && ins->klass && ins->type == EVAL_STACK_OBJECT &&
                strcmp(m_class_get_name(ins->klass), "GenericEqualityComparer`1") == 0)
                typed = ins->klass;
        if (!c.exact) {
            EXPECT_EQ(typed, nullptr) << c.method;
            continue;
        }
        ASSERT_NE(typed, nullptr) << c.method;
        VornGenericContext *context = vorn_class_get_context(typed);
        ASSERT_NE(context, nullptr);
        EXPECT_STREQ(m_class_get_name(vorn_class_from_vorn_type(context->class_inst->type_argv[0])), "EqStruct");
        EXPECT_EQ(mini_handle_call_res_devirt(u.method_calls()[0]->method), typed) << c.method;
    }
}

TEST_F(JitImportConstrained, GoldenIr)
{
    for (const char *method : {"IntToString", "PlainToString", "ClassAnswer", "EnumHash"}) {
        ConstrainedUnit u(method);
        ASSERT_EQ(failure_text(u.cfg), "") << method;
        compare_with_golden(std::string("Constrained") + method, dump_blocks(u.cfg));
    }
}

TEST_F(JitImportConstrained, MalformedSites)
{
    struct Case {
        const char *method;
        const char *failure_start;
    } cases[] = {
        {"ObjectReceiver", "System.InvalidProgramException: Invalid IL code in Imp.Constrained:ObjectReceiver"},
        {"IntReceiver", "System.InvalidProgramException: Invalid IL code in Imp.Constrained:IntReceiver"},
        {"NotAssignable", "System.InvalidOperationException: constrained call: Imp.RefClass is not assignable from"},
        {"BadToken", "System.TypeLoadException"},
    };
    for (const Case &c : cases) {
        ConstrainedUnit u(c.method);
        std::string text = failure_text(u.cfg);
        EXPECT_EQ(text.rfind(c.failure_start, 0), 0u) << c.method << ": " << text;
    }
}

}  // namespace
