// Internal calls of the core library from compiled code (icall-jit.il): Array.Copy's fast copy
// for value, reference and overlapping ranges and the cases it leaves to the managed path,
// Buffer.MemoryCopy's block move, Type.GetTypeFromHandle, and an internal call without a body
// raising MissingMethodException that the caller catches.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <mutex>

#include "e2e-support.h"
#include "eh-e2e-support.h"
#include "engine/jit-tls.h"
#include "engine/startup.h"
#include "icall/icall.h"
#include "icall/reflection-objects.h"
#include "metadata/class-internals.h"
#include "metadata/class-lookup.h"
#include "utils/vorn-error.h"
#include "vm/object-layout.h"
#include "vm/runtime-callbacks.h"
#include "vm/threads.h"

namespace {

void start_once()
{
    VornRuntimeCallbacks engine{};
    mini_fill_runtime_callbacks(&engine);
    vorn_get_runtime_callbacks()->runtime_invoke = engine.runtime_invoke;
    vorn_icall_init();
    if (!vorn_defaults.thread_class)
        vorn_defaults.thread_class = vorn_class_try_load_from_name(vorn_get_corlib(), "System.Threading", "Thread");
    vorn_thread_init(nullptr, nullptr);
}

[[noreturn]] void abort_unhandled(VornObject *exc)
{
    fprintf(stderr, "unhandled %s reached the top\n", exc ? exc->vtable->klass->name : "(null)");
    fflush(stderr);
    _exit(3);
}

struct IcallJit : ::testing::Test {
    void SetUp() override
    {
        e2e::start();
        static std::once_flag once;
        std::call_once(once, start_once);
        if (!vorn_thread_internal_current()) {
            ASSERT_NE(vorn_thread_internal_attach(nullptr), nullptr);
        }
        eh_e2e::end_unwinding_at_stack_top(abort_unhandled);
    }
};

template <typename F> F code_of(const char *name, int params)
{
    return reinterpret_cast<F>(e2e::compile_of("Calls", name, params));
}

struct CopyCase {
    int32_t src, dst, len, expected;
};

TEST_F(IcallJit, ArrayCopyOfInt32RangesTakesTheFastCopy)
{
    auto copy = code_of<int32_t (*)(int32_t, int32_t, int32_t)>("CopyInts", 3);
    ASSERT_NE(copy, nullptr);
    const CopyCase cases[] = {
        {1, 0, 3, 23400}, {0, 0, 5, 12345}, {4, 4, 1, 5}, {0, 2, 3, 123}, {2, 1, 0, 0},
    };
    for (const CopyCase &c : cases)
        EXPECT_EQ(copy(c.src, c.dst, c.len), c.expected) << c.src << "," << c.dst << "," << c.len;
}

TEST_F(IcallJit, OverlappingRangesOfOneArrayCopyAsIfThroughATemporary)
{
    auto copy = code_of<int32_t (*)(int32_t, int32_t, int32_t)>("CopyOverlapping", 3);
    ASSERT_NE(copy, nullptr);
    const CopyCase cases[] = {{0, 1, 4, 11234}, {1, 0, 4, 23455}, {0, 0, 5, 12345}, {3, 1, 2, 14545}};
    for (const CopyCase &c : cases)
        EXPECT_EQ(copy(c.src, c.dst, c.len), c.expected) << c.src << "," << c.dst << "," << c.len;
}

TEST_F(IcallJit, StringsCopyIntoAnObjectArray)
{
    auto copy = code_of<int32_t (*)()>("CopyStrings", 0);
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy(), 1);
}

TEST_F(IcallJit, RangesPastTheEndAreLeftToTheManagedChecks)
{
    auto copy = code_of<int32_t (*)(int32_t, int32_t, int32_t)>("CopyOutOfRange", 3);
    ASSERT_NE(copy, nullptr);
    // The destination has three elements: each of these ends past one array or the other.
    const CopyCase cases[] = {{0, 0, 4, 1}, {3, 0, 3, 1}, {0, 2, 2, 1}, {0, 0, 3, 0}};
    for (const CopyCase &c : cases)
        EXPECT_EQ(copy(c.src, c.dst, c.len), c.expected) << c.src << "," << c.dst << "," << c.len;
}

TEST_F(IcallJit, AnInternalCallWithoutBodyRaisesMissingMethodExceptionInTheCaller)
{
    auto copy = code_of<int32_t (*)()>("CopyObjectsToInts", 0);
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy(), 1);
}

TEST_F(IcallJit, BufferMemoryCopyMovesTheBytes)
{
    auto copy = code_of<void (*)(void *, void *, int64_t, int64_t)>("MemoryCopy", 4);
    ASSERT_NE(copy, nullptr);
    uint8_t src[64], dst[64];
    for (int i = 0; i < 64; i++)
        src[i] = static_cast<uint8_t>(i * 7 + 1);
    for (int64_t count : {0, 1, 7, 8, 33, 64}) {
        memset(dst, 0xAA, sizeof dst);
        copy(src, dst, 64, count);
        EXPECT_EQ(memcmp(src, dst, static_cast<size_t>(count)), 0) << count;
        for (int64_t i = count; i < 64; i++)
            ASSERT_EQ(dst[i], 0xAA) << count << " touched byte " << i;
    }
}

TEST_F(IcallJit, GetTypeFromHandleAnswersEachTypesOneObject)
{
    auto type_of = code_of<VornObject *(*)(int32_t)>("TypeOf", 1);
    ASSERT_NE(type_of, nullptr);
    VornObject *int_type = type_of(0);
    VornObject *string_type = type_of(1);
    ASSERT_NE(int_type, nullptr);
    ASSERT_NE(string_type, nullptr);
    EXPECT_NE(int_type, string_type);
    EXPECT_EQ(type_of(0), int_type);
    EXPECT_EQ(reinterpret_cast<VornReflectionType *>(int_type)->type, m_class_get_byval_arg(vorn_defaults.int32_class));
    EXPECT_EQ(reinterpret_cast<VornReflectionType *>(string_type)->type,
              m_class_get_byval_arg(vorn_defaults.string_class));
}

} // namespace
