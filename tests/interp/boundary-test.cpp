// Tests of the interpreter's boundaries with native code: helper calls by signature kind (each
// argument count, results stored only for odd kinds, the GC-safe transition taken for exactly
// one call), native-callable entries (made once, callable as C functions, small results
// widened, exceptions raised back into the caller's dispatch), and runtime invoke.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>

#include "interp-test-support.h"
#include "engine/interp-glue/interp-switch.h"
#include "interp/entry/interp-entry.h"
#include "interp/entry/interp-exit.h"
#include "interp/core/interp-records.h"
#include "interp/core/interp-startup.h"
#include "metadata/class/class-internals.h"
#include "utils/diagnostics/vorn-error.h"
#include "vm/objects/object.h"

using namespace interp_test;

namespace {

using Word = uintptr_t;

// Each helper takes as many words as its name says, so one helper exists for each argument count
// from 0 to 6. sum0 has nothing to add and returns 1000, which no sum of the test's arguments (at
// most 63) can equal.
Word sum0() { return 1000; }
Word sum1(Word a) { return a; }
Word sum2(Word a, Word b) { return a + b; }
Word sum3(Word a, Word b, Word c) { return a + b + c; }
Word sum4(Word a, Word b, Word c, Word d) { return a + b + c + d; }
Word sum5(Word a, Word b, Word c, Word d, Word e) { return a + b + c + d + e; }
Word sum6(Word a, Word b, Word c, Word d, Word e, Word f) { return a + b + c + d + e + f; }

// The real table for one test (entries read frames through it), and the thread's context freed.
struct ContextScope {
    ContextScope() { mini_install_interp_callbacks(&vorn_interp_callbacks); }
    ~ContextScope()
    {
        // The context is freed while the real table is still installed; only then do the stub
        // callbacks return for the tests that follow.
        interp_free_context(get_context());
        mini_install_interp_callbacks(&vorn_interp_stub_callbacks);
    }
};

TEST(Boundary, HelperCallsByKind)
{
    ASSERT_TRUE(load_fixture());
    ContextScope scope;
    void *funcs[] = {reinterpret_cast<void *>(sum0), reinterpret_cast<void *>(sum1), reinterpret_cast<void *>(sum2),
                     reinterpret_cast<void *>(sum3), reinterpret_cast<void *>(sum4), reinterpret_cast<void *>(sum5),
                     reinterpret_cast<void *>(sum6)};
    // Powers of two give every subset its own sum, so a dropped or extra argument changes the
    // result. expected[n] is the sum of the first n arguments: 1 + 2 + 4 = 7 for n = 3.
    const Word args[6] = {1, 2, 4, 8, 16, 32};
    const Word expected[7] = {1000, 1, 3, 7, 15, 31, 63};
    InterpFrame frame{};
    // A kind packs two facts: kind / 2 is the argument count and the low bit says whether the
    // result is stored. Kinds 6 and 7 both call sum3, but 6 must leave ret alone while 7 stores 7.
    for (int kind = 0; kind < 14; ++kind) {
        // The marker equals no expected sum, so a store by an even kind would show.
        Word ret = 0xDEAD;
        bool gc_transition = false;
        do_icall_wrapper(&frame, nullptr, kind, &ret, const_cast<Word *>(args), funcs[kind / 2], false, &gc_transition);
        EXPECT_FALSE(get_context()->has_resume_state) << kind;
        EXPECT_EQ(ret, (kind & 1) ? expected[kind / 2] : Word{0xDEAD}) << "kind " << kind;
    }
}

TEST(Boundary, GcTransitionCoversOneCall)
{
    ASSERT_TRUE(load_fixture());
    ContextScope scope;
    InterpFrame frame{};
    Word ret = 0;
    Word args[1] = {5};
    // The flag goes in by address and the call itself clears it, so a later call sharing the
    // variable would run without the transition. Kind 3 is one argument with a stored result.
    bool gc_transition = true;
    do_icall_wrapper(&frame, nullptr, 3, &ret, args, reinterpret_cast<void *>(sum1), false, &gc_transition);
    EXPECT_EQ(ret, 5u);
    EXPECT_FALSE(gc_transition);
}

TEST(Boundary, NativeEntryIsMadeOnceAndRuns)
{
    ASSERT_TRUE(load_fixture());
    ContextScope scope;
    VornMethod *method = fixture_method("Exec", "Fib");
    ASSERT_NE(method, nullptr);
    VornError error;
    void *entry = interp_create_method_pointer(method, true, &error);
    ASSERT_TRUE(is_ok(&error));
    ASSERT_NE(entry, nullptr);
    // The second request differs in its boolean argument and must still give the same pointer.
    EXPECT_EQ(interp_create_method_pointer(method, false, &error), entry);
    // The recursive calls below push frames on this thread's interpreter stack; the pointer must
    // be back where it was once the outermost call returns.
    uint8_t *sp_before = get_context()->stack_pointer;
    auto fib = reinterpret_cast<int32_t (*)(int32_t)>(entry);
    EXPECT_EQ(fib(20), 6765);
    EXPECT_EQ(get_context()->stack_pointer, sp_before);
}

TEST(Boundary, NativeEntryWidensSmallResults)
{
    ASSERT_TRUE(load_fixture());
    ContextScope scope;
    VornError error;
    auto ret_i1 = reinterpret_cast<int32_t (*)(int32_t)>(
        interp_create_method_pointer(fixture_method("Exec", "RetI1"), true, &error));
    auto ret_u1 = reinterpret_cast<uint32_t (*)(int32_t)>(
        interp_create_method_pointer(fixture_method("Exec", "RetU1"), true, &error));
    ASSERT_TRUE(ret_i1 && ret_u1);
    // The casts keep the low byte: 0xFF read as a signed byte is -1, and -1 read as an unsigned
    // byte is 255.
    EXPECT_EQ(static_cast<int8_t>(ret_i1(0xFF)), -1);
    EXPECT_EQ(static_cast<uint8_t>(ret_u1(-1)), 255u);
}

TEST(Boundary, RuntimeInvokeReturnsBoxedResultAndCaughtException)
{
    ASSERT_TRUE(load_fixture());
    ContextScope scope;
    VornError error;
    int32_t a = 84, b = 2;
    // The array holds the addresses of a and b, not their values, so setting b to 0 below changes
    // the second invocation without rebuilding it.
    void *params[2] = {&a, &b};
    VornObject *exc = nullptr;
    VornObject *boxed = interp_runtime_invoke(fixture_method("Exec", "DivI4"), nullptr, params, &exc, &error);
    ASSERT_TRUE(is_ok(&error));
    ASSERT_EQ(exc, nullptr);
    ASSERT_NE(boxed, nullptr);
    int32_t value;
    memcpy(&value, vorn_object_unbox_internal(boxed), sizeof value);
    EXPECT_EQ(value, 42);
    b = 0;
    // The exception comes back through exc with a null result. No resume state may remain in the
    // context, or the next interpreted call on this thread would appear to have thrown.
    boxed = interp_runtime_invoke(fixture_method("Exec", "DivI4"), nullptr, params, &exc, &error);
    EXPECT_EQ(boxed, nullptr);
    ASSERT_NE(exc, nullptr);
    EXPECT_STREQ(m_class_get_name(vorn_object_get_class(exc)), "DivideByZeroException");
    EXPECT_FALSE(get_context()->has_resume_state);
}

} // namespace
