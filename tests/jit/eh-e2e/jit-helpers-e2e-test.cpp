// The engine's JIT helpers through compiled code (helpers.il): array constructors with lengths
// and lower bounds, stelem.ref checks, user strings, class constructors, method pointers and
// casts; a helper's failure reaches a compiled clause as its managed exception.
#include <gtest/gtest.h>

#include <pthread.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <limits>
#include <mutex>
#include <string>

#include "e2e-support.h"
#include "eh-e2e-support.h"
#include "engine/jit-helpers.h"
#include "engine/jit-tls.h"
#include "metadata/class-members-query.h"
#include "metadata/class-methods-slots.h"
#include "vm/support/engine-double.h"
#include "metadata/class-internals.h"
#include "metadata/class-lookup.h"
#include "metadata/class-services.h"
#include "utils/vorn-error.h"
#include "vm/object-layout.h"
#include "vm/monitor.h"
#include "vm/object.h"
#include "vm/threads.h"
#include "vm/w32event.h"
#include "vm/w32handle.h"

namespace {

// A helper's failure travels as the thread's pending exception, which needs a managed thread:
// the thread layer is set up once and the test thread attached as one.
void attach_managed_thread()
{
    static std::once_flag once;
    std::call_once(once, [] {
        if (!vorn_defaults.thread_class)
            vorn_defaults.thread_class = vorn_class_try_load_from_name(vorn_get_corlib(), "System.Threading", "Thread");
        vorn_w32handle_init();
        vorn_w32event_init();
        vorn_monitor_init();
        vorn_thread_init(nullptr, nullptr);
    });
    if (!vorn_thread_internal_current()) {
        ASSERT_NE(vorn_thread_internal_attach(nullptr), nullptr);
    }
}

[[noreturn]] void abort_unhandled(VornObject *exc)
{
    fprintf(stderr, "unhandled %s reached the top\n", exc ? exc->vtable->klass->name : "(null)");
    fflush(stderr);
    _exit(3);
}

// The highest address of the calling thread's stack: every frame lies below it.
void *stack_top()
{
    pthread_attr_t attr;
    void *base = nullptr;
    size_t size = 0;
    pthread_getattr_np(pthread_self(), &attr);
    pthread_attr_getstack(&attr, &base, &size);
    pthread_attr_destroy(&attr);
    return static_cast<uint8_t *>(base) + size;
}

struct JitHelpersE2e : ::testing::Test {
    void SetUp() override
    {
        eh_e2e::start();
        attach_managed_thread();
        VornJitTls *jit_tls = vorn_tls_get_jit_tls();
        jit_tls->end_of_stack = stack_top();
        jit_tls->abort_func = abort_unhandled;
    }
};

template <typename F> F code_of(const char *name, int params)
{
    return reinterpret_cast<F>(e2e::compile_of("Helpers", name, params));
}

std::string class_name(VornObject *obj)
{
    return obj ? obj->vtable->klass->name : "(none)";
}

VornArray *as_array(VornObject *obj)
{
    return obj && obj->vtable->klass->rank ? reinterpret_cast<VornArray *>(obj) : nullptr;
}

std::string utf8(VornString *s)
{
    std::string out;
    for (int32_t i = 0; i < s->length; i++)
        out.push_back(static_cast<char>(s->chars[i]));
    return out;
}

VornObject *new_of(const char *name_space, const char *name)
{
    VornError error;
    error_init(&error);
    VornObject *obj = vorn_object_new_checked(vorn_class_load_from_name(vorn_get_corlib(), name_space, name), &error);
    EXPECT_TRUE(is_ok(&error));
    vorn_error_cleanup(&error);
    return obj;
}

TEST_F(JitHelpersE2e, RankTwoArraysGetTheirLengthsAndZeroBounds)
{
    auto f = code_of<VornObject *(*)(int32_t, int32_t)>("NewRect", 2);
    ASSERT_NE(f, nullptr);
    const int32_t cases[][2] = {{2, 3}, {0, 5}, {1, 1}, {7, 0}};
    for (const auto &c : cases) {
        VornArray *a = as_array(f(c[0], c[1]));
        ASSERT_NE(a, nullptr) << c[0] << "x" << c[1];
        EXPECT_EQ(a->object.vtable->klass->rank, 2);
        EXPECT_EQ(a->max_length, uint32_t(c[0] * c[1]));
        EXPECT_EQ(a->bounds[0].length, uint32_t(c[0]));
        EXPECT_EQ(a->bounds[1].length, uint32_t(c[1]));
        EXPECT_EQ(a->bounds[0].lower_bound, 0);
        EXPECT_EQ(a->bounds[1].lower_bound, 0);
    }
}

TEST_F(JitHelpersE2e, NegativeLengthsAreOverflows)
{
    auto f = code_of<VornObject *(*)(int32_t, int32_t)>("NewRect", 2);
    ASSERT_NE(f, nullptr);
    const int32_t cases[][2] = {{-1, 3}, {3, -1}, {std::numeric_limits<int32_t>::min(), 1}};
    for (const auto &c : cases)
        EXPECT_EQ(class_name(f(c[0], c[1])), "OverflowException") << c[0] << "x" << c[1];
}

TEST_F(JitHelpersE2e, FourArgumentsAreLowerBoundsThenLengths)
{
    auto f = code_of<VornObject *(*)(int32_t, int32_t, int32_t, int32_t)>("NewBounded", 4);
    ASSERT_NE(f, nullptr);
    const int32_t cases[][4] = {{1, 2, 3, 4}, {-5, 3, 10, 1}, {0, 0, 7, 2}};
    for (const auto &c : cases) {
        VornArray *a = as_array(f(c[0], c[1], c[2], c[3]));
        ASSERT_NE(a, nullptr) << c[0];
        EXPECT_EQ(a->bounds[0].lower_bound, c[0]);
        EXPECT_EQ(a->bounds[0].length, uint32_t(c[1]));
        EXPECT_EQ(a->bounds[1].lower_bound, c[2]);
        EXPECT_EQ(a->bounds[1].length, uint32_t(c[3]));
        EXPECT_EQ(a->max_length, uint32_t(c[1] * c[3]));
    }
}

TEST_F(JitHelpersE2e, RankThreeArrays)
{
    auto f = code_of<VornObject *(*)(int32_t, int32_t, int32_t)>("NewCube", 3);
    ASSERT_NE(f, nullptr);
    VornArray *a = as_array(f(2, 3, 4));
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(a->max_length, 24u);
    for (int i = 0; i < 3; i++)
        EXPECT_EQ(a->bounds[i].length, uint32_t(i + 2));
    EXPECT_EQ(class_name(f(2, -3, 4)), "OverflowException");
}

// The Set accessor of a two-dimensional reference array checks the value against the array's
// actual element class: a string array seen as object[,] refuses a plain object.
TEST_F(JitHelpersE2e, StoreRefChecksTheElementClass)
{
    auto f = code_of<VornObject *(*)(int32_t, VornObject *)>("StoreRef", 2);
    ASSERT_NE(f, nullptr);
    VornObject *plain = new_of("System", "Object");
    VornObject *text = reinterpret_cast<VornObject *>(code_of<VornString *(*)()>("Greeting", 0)());
    struct Case {
        int32_t strings;
        VornObject *value;
        bool stored;
    };
    const Case cases[] = {{0, plain, true}, {0, text, true}, {1, text, true}, {1, nullptr, true}, {1, plain, false}};
    for (const Case &c : cases) {
        VornObject *r = f(c.strings, c.value);
        VornArray *a = as_array(r);
        if (c.stored) {
            ASSERT_NE(a, nullptr) << class_name(r);
            EXPECT_EQ(*reinterpret_cast<VornObject **>(a->vector), c.value);
        } else {
            EXPECT_EQ(class_name(r), "ArrayTypeMismatchException");
        }
    }
}

TEST_F(JitHelpersE2e, UserStringsAreInterned)
{
    auto f = code_of<VornString *(*)()>("Greeting", 0);
    ASSERT_NE(f, nullptr);
    VornString *first = f();
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(utf8(first), "helpers: hello");
    EXPECT_EQ(f(), first);
}

TEST_F(JitHelpersE2e, CastsPassInstancesAndRaiseInvalidCast)
{
    auto f = code_of<VornObject *(*)(VornObject *)>("CastToString", 1);
    ASSERT_NE(f, nullptr);
    VornObject *text = reinterpret_cast<VornObject *>(code_of<VornString *(*)()>("Greeting", 0)());
    EXPECT_EQ(f(text), text);
    EXPECT_EQ(f(nullptr), nullptr);
    EXPECT_EQ(class_name(f(new_of("System", "Object"))), "InvalidCastException");
    EXPECT_EQ(f(text), text) << "a cached pass";
}

TEST_F(JitHelpersE2e, MethodPointersCallTheirMethod)
{
    auto f = code_of<int32_t (*)(int32_t)>("CallThroughPointer", 1);
    ASSERT_NE(f, nullptr);
    for (int32_t a : {0, 1, -7, 1000})
        EXPECT_EQ(f(a), 2 * a);
}

// The static field address helper runs the class constructor once before answering: the
// constructor is compiled from IL and run by the runtime-invoke stand-in.
TEST_F(JitHelpersE2e, StaticFieldAddressRunsTheClassConstructor)
{
    VornClass *klass = vorn_class_from_name(e2e::fixture_image(), "", "Initialised");
    ASSERT_NE(klass, nullptr);
    VornError error;
    error_init(&error);
    VornMethod *cctor = vorn_class_get_method_from_name_checked(klass, ".cctor", 0, 0, &error);
    ASSERT_NE(cctor, nullptr);
    // Compiled when it runs: compiling it earlier would already initialise the class.
    engine_double::register_method(cctor, [](void *, void **, VornObject **, VornError *) -> VornObject * {
        auto *body = reinterpret_cast<void (*)()>(e2e::compile_of("Initialised", ".cctor", 0));
        if (body)
            body();
        return nullptr;
    });
    VornClassField *field = vorn_class_get_field_from_name_full(klass, "Value", nullptr);
    ASSERT_NE(field, nullptr);
    auto *value = static_cast<int32_t *>(vorn_class_static_field_address(field));
    ASSERT_NE(value, nullptr);
    EXPECT_EQ(*value, 4242);
    *value = 7;
    EXPECT_EQ(vorn_class_static_field_address(field), value);
    EXPECT_EQ(*value, 7) << "the constructor runs once";
    EXPECT_EQ(engine_double::invocations(cctor), 1);
}

} // namespace
