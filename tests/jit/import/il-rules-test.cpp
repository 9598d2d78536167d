// The importer's rules for control flow and the evaluation stack: joins merge as ECMA-335
// III.1.8.1.3 says or the body is refused, every target and clause boundary starts an
// instruction, try blocks are entered only at their start with an empty stack and left only by
// leave (or a handler's ending opcode), and a ret never leaves a protected block. Refused bodies
// end in an InvalidProgramException; the valid neighbours of each rule compile to native code.
#include <gtest/gtest.h>

#include "import-test-support.h"
#include "jit/driver/jit-driver.h"
#include "metadata/class/class-internals.h"
#include "join-cases.h"

using namespace import_test;

namespace {

struct JitIlRules : ::testing::Test {
    static void SetUpTestSuite() { ASSERT_TRUE(load_fixture()); }
};

constexpr const char *INVALID_IL = "System.InvalidProgramException: Invalid IL code in";

VornMethod *void_model() { return fixture_method("Bad", "NotTaken"); }

// The body as a synthetic method modelled on a static void ().
VornMethod *build_body(Synthetic &s, const IlBody &body, uint16_t max_stack = 8)
{
    s.code = body.code;
    s.max_stack = max_stack;
    for (uint8_t selector : body.local_selectors)
        s.locals.push_back(local_type(selector));
    s.clauses = body.clauses;
    return s.build(void_model());
}

// The importer's verdict on a body: "" when it compiles, else the failure's text.
std::string import_verdict(const IlBody &body, uint16_t max_stack = 8)
{
    Synthetic s;
    VornCfg *cfg = compile(build_body(s, body, max_stack));
    std::string text = failure_text(cfg);
    vorn_destroy_compile(cfg);
    return text;
}

// The whole pipeline down to native code, the result discarded.
std::string native_verdict(const IlBody &body)
{
    Synthetic s;
    VornCfg *cfg = compile_native(build_body(s, body));
    std::string text = failure_text(cfg);
    destroy_native(cfg);
    return text;
}

TEST_F(JitIlRules, EveryMismatchedJoinIsRefused)
{
    std::vector<IlBody> joins = mismatched_joins();
    ASSERT_GT(joins.size(), 400u);
    write_fuzz_seeds(joins, "join", false);
    size_t accepted = 0;
    for (const IlBody &body : joins) {
        std::string text = import_verdict(body);
        bool refused = text.rfind(INVALID_IL, 0) == 0;
        accepted += !refused;
        EXPECT_TRUE(refused) << body.name << ": " << text;
    }
    EXPECT_EQ(accepted, 0u) << "of " << joins.size();
}

TEST_F(JitIlRules, EveryMergingJoinCompiles)
{
    std::vector<IlBody> joins = merging_joins();
    ASSERT_GT(joins.size(), 80u);
    write_fuzz_seeds(joins, "merge", true);
    for (const IlBody &body : joins)
        EXPECT_EQ(native_verdict(body), "") << body.name;
}

// Hand-written bodies: offsets in the comments; try ranges [start, end).
struct RuleCase {
    const char *name;
    std::vector<uint8_t> code;
    std::vector<VornExceptionClause> clauses;
    uint16_t max_stack;
};

VornExceptionClause finally_clause(uint32_t try_start, uint32_t try_end, uint32_t handler_end)
{
    return make_clause(VORN_EXCEPTION_CLAUSE_FINALLY, try_start, try_end - try_start, try_end, handler_end - try_end);
}

VornExceptionClause catch_clause(uint32_t try_start, uint32_t try_end, uint32_t handler_end)
{
    return make_clause(VORN_EXCEPTION_CLAUSE_NONE, try_start, try_end - try_start, try_end, handler_end - try_end, 0,
                       vorn_defaults.object_class);
}

TEST_F(JitIlRules, RefusedBodies)
{
    const RuleCase cases[] = {
        // 0 br.s 3 | 2 ldc.i4.s 42 (its operand byte is ret) | 4 pop | 5 ret
        {"branch into an operand", {0x2B, 0x01, 0x1F, 0x2A, 0x26, 0x2A}, {}, 8},
        // 0 ldc.i4.s 42 | 2 pop | 3 br.s 1 (the operand byte)
        {"backward branch into an operand", {0x1F, 0x2A, 0x26, 0x2B, 0xFC}, {}, 8},
        // 0 ldc.i4.0 | 1 switch (11) | 10 ldc.i4.s 42 | 12 pop | 13 ret
        {"switch target in an operand", {0x16, 0x45, 1, 0, 0, 0, 1, 0, 0, 0, 0x1F, 0x2A, 0x26, 0x2A}, {}, 8},
        // 0 ldc.i4.s 0 | 2 pop | 3 leave.s 6 | 5 endfinally | 6 ret
        {"try starting in an operand", {0x1F, 0x00, 0x26, 0xDE, 0x01, 0xDC, 0x2A}, {finally_clause(1, 5, 6)}, 8},
        {"try ending in an operand", {0x1F, 0x00, 0x26, 0xDE, 0x01, 0xDC, 0x2A},
         {make_clause(VORN_EXCEPTION_CLAUSE_FINALLY, 2, 2, 5, 1)}, 8},
        // 0 br.s 3 | try { 2 nop | 3 nop | 4 leave.s 7 } finally { 6 endfinally } | 7 ret
        {"branch into the middle of a try", {0x2B, 0x01, 0x00, 0x00, 0xDE, 0x01, 0xDC, 0x2A}, {finally_clause(2, 6, 7)}, 8},
        {"leave into the middle of a try", {0xDE, 0x01, 0x00, 0x00, 0xDE, 0x01, 0xDC, 0x2A}, {finally_clause(2, 6, 7)}, 8},
        // try { 0 br.s 5 | 2 leave.s 5 } finally { 4 endfinally } | 5 ret
        {"branch out of a try", {0x2B, 0x03, 0xDE, 0x01, 0xDC, 0x2A}, {finally_clause(0, 4, 5)}, 8},
        // try { 0 leave.s 4 } catch { 2 pop | 3 nop, falling out } | 4 ret
        {"catch falling through its end", {0xDE, 0x02, 0x26, 0x00, 0x2A}, {catch_clause(0, 2, 4)}, 8},
        // try { 0 leave.s 5 } catch { 2 pop | 3 br.s 5 } | 5 ret
        {"branch out of a catch", {0xDE, 0x03, 0x26, 0x2B, 0x00, 0x2A}, {catch_clause(0, 2, 5)}, 8},
        // try { 0 ret } finally { 1 endfinally } | 2 ret
        {"ret in a try", {0x2A, 0xDC, 0x2A}, {finally_clause(0, 1, 2)}, 8},
        // try { 0 leave.s 5 } catch { 2 pop | 3 leave.s 5 } | 5 ret, max_stack 0: no room for the exception
        {"handler entry past max_stack", {0xDE, 0x03, 0x26, 0xDE, 0x00, 0x2A}, {catch_clause(0, 2, 5)}, 0},
        // 0 volatile. | 2 nop | 3 ret
        {"volatile. before nop", {0xFE, 0x13, 0x00, 0x2A}, {}, 8},
        // 0 ldloca.s 0 | 2 unaligned. 1 | 5 unaligned. 1 | 8 ldind.i4: a prefix twice
        {"unaligned. twice", {0x12, 0x00, 0xFE, 0x12, 0x01, 0xFE, 0x12, 0x01, 0x4A, 0x26, 0x2A}, {}, 8},
        // 0 readonly. | 2 ret
        {"readonly. before ret", {0xFE, 0x1E, 0x2A}, {}, 8},
        // 0 ldloca.s 0 | 2 ldloc.0 | 3 brtrue.s 7 | 5 volatile. | 7 ldind.i4 (a target after a prefix)
        {"branch to a prefixed instruction", {0x12, 0x00, 0x06, 0x2D, 0x02, 0xFE, 0x13, 0x4A, 0x26, 0x2A}, {}, 8},
    };
    for (const RuleCase &c : cases) {
        IlBody body{c.name, c.code, {0}, c.clauses};
        std::string text = import_verdict(body, c.max_stack);
        EXPECT_EQ(text.rfind(INVALID_IL, 0), 0u) << c.name << ": " << text;
    }
}

TEST_F(JitIlRules, ValidNeighboursCompile)
{
    const RuleCase cases[] = {
        // 0 br.s 2 | try { 2 leave.s 5 } finally { 4 endfinally } | 5 ret
        {"branch to a try's start", {0x2B, 0x00, 0xDE, 0x01, 0xDC, 0x2A}, {finally_clause(2, 4, 5)}, 8},
        // 0 br.s 5 | try { 2 leave.s 5 } finally { 4 endfinally } | 5 ldc.i4.0 | 6 brtrue.s 2 | 8 ret
        {"loop back to a try's start", {0x2B, 0x03, 0xDE, 0x01, 0xDC, 0x16, 0x2D, 0xFA, 0x2A}, {finally_clause(2, 4, 5)}, 8},
        // try { 0 ldc.i4.0 | 1 brtrue.s 0 | 3 leave.s 6 } finally { 5 endfinally } | 6 ret
        {"loop inside a try to its start", {0x16, 0x2D, 0xFD, 0xDE, 0x01, 0xDC, 0x2A}, {finally_clause(0, 5, 6)}, 8},
        // try { 0 leave.s 5 } catch { 2 pop | 3 leave.s 5 } | 5 ret
        {"leave out of a catch", {0xDE, 0x03, 0x26, 0xDE, 0x00, 0x2A}, {catch_clause(0, 2, 5)}, 8},
        // 0 ldloca.s 0 | 2 unaligned. 1 | 5 volatile. | 7 ldind.i4 | 8 pop | 9 ret
        {"unaligned. volatile. ldind.i4", {0x12, 0x00, 0xFE, 0x12, 0x01, 0xFE, 0x13, 0x4A, 0x26, 0x2A}, {}, 8},
        // 0 ldloca.s 0 | 2 ldloc.0 | 3 brtrue.s 5 | 5 volatile. | 7 ldind.i4 (the prefix is the target)
        {"branch to a prefix", {0x12, 0x00, 0x06, 0x2D, 0x00, 0xFE, 0x13, 0x4A, 0x26, 0x2A}, {}, 8},
    };
    for (const RuleCase &c : cases) {
        IlBody body{c.name, c.code, {0}, c.clauses};
        EXPECT_EQ(native_verdict(body), "") << c.name;
    }
}

} // namespace
