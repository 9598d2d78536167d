// The call path's devirtualisation and redirection: a virtual call on EqualityComparer<T>.Default's
// typed result calls GenericEqualityComparer<T>'s override directly (and only when T implements
// IEquatable<T>), the typed reference is lowered back to a move, and String.FastAllocateString
// becomes a call of the collector's managed string allocator when one exists. A parameterless
// callvirt right after the load of a class-typed argument calls the final override of the
// argument's class directly, with the callvirt's null check, unless the callvirt can be reached
// another way or is GetHashCode.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "import-test-support.h"
#include "jit/opt/jit-decompose-vtypes.h"
#include "jit/driver/jit-driver.h"
#include "jit/front/jit-import.h"
#include "metadata/class/class-internals.h"
#include "metadata/class/class-services.h"

using namespace import_test;

namespace {

struct JitDevirt : ::testing::Test {
    static void SetUpTestSuite() { ASSERT_TRUE(load_fixture()); }
};

std::vector<VornCallInst *> calls_of(VornCfg *cfg)
{
    std::vector<VornCallInst *> out;
    for (VornBasicBlock *bb = cfg->entry_bb; bb; bb = bb->next_bb)
        for (VornInst *ins = bb->code; ins; ins = ins->next)
            if (ins->opcode >= OP_VOIDCALL && ins->opcode <= OP_VCALL_MEMBASE)
                out.push_back(reinterpret_cast<VornCallInst *>(ins));
    return out;
}

int count_of(VornCfg *cfg, int opcode)
{
    int n = 0;
    for (VornBasicBlock *bb = cfg->entry_bb; bb; bb = bb->next_bb)
        for (VornInst *ins = bb->code; ins; ins = ins->next)
            n += ins->opcode == opcode;
    return n;
}

TEST_F(JitDevirt, TypedComparerResultCallsTheOverrideDirectly)
{
    struct Case {
        const char *method;
        bool direct;
    } cases[] = {{"ComparerEquals", true}, {"PlainComparerEquals", false}};
    for (const Case &c : cases) {
        VornCfg *cfg = compile(fixture_method("Devirt", c.method));
        ASSERT_EQ(failure_text(cfg), "") << c.method;
        std::vector<VornCallInst *> calls = calls_of(cfg);
        ASSERT_EQ(calls.size(), 2u) << c.method;
        VornCallInst *equals = calls.back();
        EXPECT_EQ(equals->virtual_call == 0, c.direct) << c.method;
        if (c.direct) {
            EXPECT_STREQ(m_class_get_name(equals->method->klass), "GenericEqualityComparer`1");
            EXPECT_EQ(equals->inst.opcode, OP_CALL);
        }
        // The exact-class marker is a move once the array-access lowering has run.
        EXPECT_EQ(count_of(cfg, OP_TYPED_OBJREF), c.direct ? 1 : 0) << c.method;
        vorn_decompose_array_access_opts(cfg);
        EXPECT_EQ(count_of(cfg, OP_TYPED_OBJREF), 0) << c.method;
        vorn_destroy_compile(cfg);
    }
}

TEST_F(JitDevirt, FastAllocateStringCallsTheStringAllocator)
{
    struct Case {
        bool allocator;
    } cases[] = {{true}, {false}};
    for (const Case &c : cases) {
        VornCfg *cfg = [&] {
            if (c.allocator)
                return compile(fixture_method("Devirt", "Allocate"));
            NoManagedAllocators off;
            return compile(fixture_method("Devirt", "Allocate"));
        }();
        ASSERT_EQ(failure_text(cfg), "");
        bool to_allocator = false, to_method = false;
        for (VornCallInst *call : calls_of(cfg)) {
            to_allocator |= is_managed_allocator(call->method);
            to_method |= call->method && call->method->name && !strcmp(call->method->name, "FastAllocateString");
        }
        EXPECT_EQ(to_allocator, c.allocator);
        EXPECT_EQ(to_method, !c.allocator);
        vorn_destroy_compile(cfg);
    }
}

int null_checks_of(VornCfg *cfg)
{
    return count_of(cfg, OP_CHECK_THIS) + count_of(cfg, OP_COND_EXC_EQ);
}

TEST_F(JitDevirt, ArgumentLoadBeforeCallvirtCallsTheFinalOverride)
{
    struct Case {
        const char *method;
        const char *callee_class; // null: the call keeps its dispatch
    } cases[] = {{"ArgFinalGet", "ArgFinal"},  {"ArgSealedGet", "ArgSealed"}, {"ArgOpenGet", nullptr},
                 {"ArgFinalHash", nullptr},    {"ArgFinalTwice", nullptr},    {"ArgFinalJoin", nullptr}};
    for (const Case &c : cases) {
        VornCfg *cfg = compile(fixture_method("Devirt", c.method));
        ASSERT_EQ(failure_text(cfg), "") << c.method;
        std::vector<VornCallInst *> calls = calls_of(cfg);
        ASSERT_EQ(calls.size(), 1u) << c.method;
        VornCallInst *call = calls[0];
        EXPECT_EQ(call->virtual_call == 0, c.callee_class != nullptr) << c.method;
        if (c.callee_class) {
            EXPECT_STREQ(m_class_get_name(call->method->klass), c.callee_class) << c.method;
            EXPECT_EQ(call->inst.opcode, OP_CALL) << c.method;
            EXPECT_EQ(null_checks_of(cfg), 1) << c.method;
        } else {
            EXPECT_NE(call->inst.opcode, OP_CALL) << c.method;
        }
        vorn_destroy_compile(cfg);
    }
}

// The look-ahead never reports a bad callvirt itself: an unresolvable token fails the compile as
// it does without the argument load before it, and a callvirt cut by the end is invalid IL.
TEST_F(JitDevirt, ArgumentLoadBeforeBadCallvirtFailsAsTheCallvirtDoes)
{
    VornMethod *model = fixture_method("Devirt", "ArgFinalGet");
    auto failure_of = [&](std::vector<uint8_t> code) {
        Synthetic s;
        s.code = std::move(code);
        VornCfg *cfg = compile(s.build(model));
        std::string text = failure_text(cfg);
        vorn_destroy_compile(cfg);
        return text;
    };
    const std::vector<uint8_t> bad_token = {0x6F, 0xFF, 0xFF, 0x00, 0x0A, 0x2A};
    std::vector<uint8_t> after_ldarg = {0x02}, after_ldnull = {0x14};
    after_ldarg.insert(after_ldarg.end(), bad_token.begin(), bad_token.end());
    after_ldnull.insert(after_ldnull.end(), bad_token.begin(), bad_token.end());
    std::string expected = failure_of(after_ldnull);
    EXPECT_NE(expected, "");
    EXPECT_EQ(failure_of(after_ldarg), expected);
    EXPECT_NE(failure_of({0x02, 0x6F, 0x01}).find("InvalidProgramException"), std::string::npos);
}

} // namespace
