// Bad input: IL, tokens, signatures and clauses are untrusted. Every malformed body fails its
// transform with InvalidProgramException (the record staying untransformed), never an abort or an
// out-of-bounds read; the 0xF0 opcodes are accepted only from wrappers the runtime builds.
#include <gtest/gtest.h>

#include <string>

#include "eglib/glib.h"
#include "interp-test-support.h"
#include "metadata/class/class-internals.h"
#include "metadata/class/class-services.h"
#include "metadata/image/mempool.h"
#include "synthetic-method.h"

using namespace interp_test;

namespace {

void expect_invalid(VornMethod *method)
{
    for (bool optimized : {true, false}) {
        Transformed t = transform(method, optimized, false);
        EXPECT_FALSE(t.ok) << (optimized ? "optimized" : "unoptimized");
        EXPECT_EQ(t.error_name, "System.InvalidProgramException") << t.message;
        EXPECT_EQ(t.record.transformed, 0);
    }
}

VornMethod *model() { return fixture_method("Emit", "LeaveToNext"); }

} // namespace

TEST(InterpBadInput, FixtureBodies)
{
    ASSERT_TRUE(load_fixture());
    const char *bad[] = {"SwitchCountTooLarge", "BranchOutside", "BranchIntoInstruction", "TruncatedTwoByte",
                         "InternalOpcode", "UnknownFe", "StoreLocalMismatch", "HugeValue", "CkfiniteInt",
                         "LdfldaOfValue", "NewarrFloat", "LdelemVoid", "StringPlusInt", "IntPlusDouble",
                         "RethrowOutside", "FastcallCalli", "FallsOffTheEnd"};
    for (const char *name : bad) {
        SCOPED_TRACE(name);
        VornMethod *method = fixture_method("Bad", name);
        ASSERT_TRUE(method);
        expect_invalid(method);
    }
}

TEST(InterpBadInput, TypeWithoutAMintType)
{
    ASSERT_TRUE(load_fixture());
    // The generic definition's parameter has no value kind of its own.
    expect_invalid(fixture_method("Emit", "Id"));
}

TEST(InterpBadInput, SyntheticBodies)
{
    ASSERT_TRUE(load_fixture());
    struct Case {
        const char *name;
        std::vector<uint8_t> code;
    } cases[] = {
        // switch whose count would carry its targets past the body, with a count near 2^32
        {"switch count", {0x16, 0x45, 0xFF, 0xFF, 0xFF, 0xFF, 0x2A}},
        {"switch target outside", {0x16, 0x45, 0x01, 0x00, 0x00, 0x00, 0x00, 0x10, 0x00, 0x00, 0x2A}},
        {"branch into the operand", {0x20, 0x01, 0x00, 0x00, 0x00, 0x26, 0x2B, 0xF9, 0x2A}},
        {"truncated prefix", {0x16, 0x26, 0xF0}},
        // a two-byte opcode without operand as the body's last bytes (no operand is read past it)
        {"ceq ending the body", {0x16, 0x16, 0xFE, 0x01}},
        {"unknown 0xF0", {0xF0, 0x30, 0x2A}},
        {"empty body", {}},
        {"endfinally outside a handler", {0xDC}},
        {"leave into nowhere", {0xDE, 0x7F}},
        {"ldarg beyond the arguments", {0x0E, 0x09, 0x26, 0x2A}},
        {"ldloc beyond the locals", {0x11, 0x09, 0x26, 0x2A}},
        {"endfilter of an empty stack", {0xFE, 0x11}},
        {"localloc under another value", {0x16, 0x16, 0xFE, 0x0F, 0x26, 0x26, 0x2A}},
        {"token of nothing", {0x28, 0x44, 0x33, 0x22, 0x0A, 0x2A}},
        {"stack underflow", {0x58, 0x2A}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        import_test::Synthetic s;
        s.code = c.code;
        VornMethod *method = s.build(model());
        for (bool optimized : {true, false}) {
            Transformed t = transform(method, optimized, false);
            EXPECT_FALSE(t.ok);
            EXPECT_FALSE(t.error_name.empty());
        }
    }
}

TEST(InterpBadInput, ClausesOutsideTheBody)
{
    ASSERT_TRUE(load_fixture());
    import_test::Synthetic s;
    s.code = {0xDE, 0x00, 0x2A};
    s.clauses.push_back({VORN_EXCEPTION_CLAUSE_FINALLY, 0, 2, 2, 90, {0}});
    expect_invalid(s.build(model()));
}

TEST(InterpBadInput, LiveCodeRunningIntoUnreachableCode)
{
    ASSERT_TRUE(load_fixture());
    // A finally whose last instruction falls through past the clause, reached by a leave into
    // the handler: the code after it is unreachable, and the handler would run off the end.
    import_test::Synthetic s;
    s.code = {0x00, 0xDE, 0x02, 0x00, 0x00, 0x00, 0x00, 0x2A};
    s.clauses.push_back({VORN_EXCEPTION_CLAUSE_FINALLY, 0, 3, 3, 3, {0}});
    expect_invalid(s.build(model()));
}

TEST(InterpBadInput, InternalOpcodesOnlyInRuntimeWrappers)
{
    ASSERT_TRUE(load_fixture());
    for (uint8_t wrapper : {uint8_t{0}, uint8_t{9}, uint8_t{14}}) {
        import_test::Synthetic s;
        s.code = {0xF0, 0x10, 0x00, 0x00, 0x00, 0x00, 0x2A}; // vorn_memory_barrier 0; ret
        s.wrapper_type = wrapper;
        VornMethod *method = s.build(model());
        Transformed t = transform(method, true, false);
        // Neither ordinary nor dynamic methods may use them; a runtime wrapper (kind 14) may.
        EXPECT_EQ(t.ok, wrapper == 14) << int{wrapper} << " " << t.message;
    }
}

TEST(InterpBadInput, DataItemOverflowIsReported)
{
    ASSERT_TRUE(load_fixture());
    VornError error;
    error_init(&error);
    InterpTransformState td{};
    td.method = model();
    td.arena = vorn_mempool_new();
    td.error = &error;
    uint16_t last = 0;
    for (uintptr_t i = 1; i <= 65536; ++i)
        last = get_data_item_index(&td, reinterpret_cast<void *>(i * 8));
    EXPECT_EQ(last, 65535);
    EXPECT_EQ(get_data_item_index(&td, reinterpret_cast<void *>(uintptr_t{8})), 0) << "a known item keeps its index";
    EXPECT_TRUE(is_ok(&error));
    EXPECT_FALSE(td.invalid_il);
    get_data_item_index(&td, reinterpret_cast<void *>(uintptr_t{65537 * 8}));
    EXPECT_TRUE(td.invalid_il);
    EXPECT_STREQ(vorn_error_get_exception_name(&error), "InvalidProgramException");
    EXPECT_EQ(error_text(&error),
              "Interpreter data item index 0x10000 for method 'Itp.Emit:LeaveToNext ()' overflows");
    // The wide static-field forms take indexes past the limit.
    EXPECT_EQ(get_data_item_index_wide(&td, reinterpret_cast<void *>(uintptr_t{65538 * 8})), 65537u);
    vorn_error_cleanup(&error);
    vorn_mempool_destroy(td.arena);
}
