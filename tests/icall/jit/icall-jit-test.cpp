// Internal calls of the core library from compiled code (icall-jit.il): Array.Copy's fast copy
// for value, reference and overlapping ranges and the cases it leaves to the element path,
// Buffer.MemoryCopy's block move, Type.GetTypeFromHandle, element stores through object with
// their widening rules (strict from compiled code, relaxed through the entry itself),
// ValueType's field-wise Equals and GetHashCode, MemberwiseClone, Array.Initialize, the runtime
// helpers, and an internal call without a body raising MissingMethodException that the caller
// catches.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <mutex>
#include <utility>

#include "e2e-support.h"
#include "eh-e2e-support.h"
#include "engine/jit-tls.h"
#include "engine/startup.h"
#include "icall/icall.h"
#include "icall/reflection-objects.h"
#include "metadata/class-internals.h"
#include "metadata/class-lookup.h"
#include "metadata/class-members-query.h"
#include "utils/vorn-error.h"
#include "metadata/class-services.h"
#include "vm/array-icall-entries.h"
#include "vm/object-layout.h"
#include "vm/object.h"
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

struct IcallJit : ::testing::Test {
    void SetUp() override
    {
        e2e::start();
        static std::once_flag once;
        std::call_once(once, start_once);
        if (!vorn_thread_internal_current()) {
            ASSERT_NE(vorn_thread_internal_attach(nullptr), nullptr);
        }
        eh_e2e::end_unwinding_at_stack_top(eh_e2e::exit_on_unhandled);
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

TEST_F(IcallJit, ObjectsCopyIntoAnInt32ArrayElementByElement)
{
    auto copy = code_of<int32_t (*)()>("CopyObjectsToInts", 0);
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy(), 7);
}

TEST_F(IcallJit, AnInternalCallWithoutBodyRaisesMissingMethodExceptionInTheCaller)
{
    auto call = code_of<int32_t (*)()>("CallMissingInternalCall", 0);
    ASSERT_NE(call, nullptr);
    EXPECT_EQ(call(), 1);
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

namespace {

template <typename F> F values_code(const char *name, int params)
{
    return reinterpret_cast<F>(e2e::compile_of("Values", name, params));
}

// Array kinds and value kinds as MakeArray and MakeValue number them.
enum ArrayKind { kInt64, kInt16, kUInt32, kInt32, kSingle, kDouble, kBoolean, kString, kObject };
enum ValueKind { vInt32, vUInt16, vUInt32, vDouble, vSingle, vBoolean, vString, vChar, vInt64, vNull, vMinusOne };

struct StoreCase {
    int array, value;
    int32_t expected; // 1000 × (0 stored, 1 ArgumentException, 2 InvalidCastException) + element
};

TEST_F(IcallJit, ArraySetValueWidensByTheStrictRules)
{
    auto store = values_code<int32_t (*)(int32_t, int32_t)>("StoreCase", 2);
    ASSERT_NE(store, nullptr);
    const StoreCase cases[] = {
        {kInt64, vInt32, 7},          // Int32 widens to Int64
        {kInt64, vMinusOne, -1},      // sign-extended
        {kInt16, vInt32, 1003},       // too wide: refused, element unchanged
        {kUInt32, vInt32, 1003},      // signed into unsigned: refused under strict signs
        {kInt32, vUInt16, 7},         // 2 + 1 <= 4
        {kInt32, vUInt32, 1003},      // 4 + 1 > 4
        {kUInt32, vUInt16, 7},
        {kInt16, vChar, 1003},        // Char is unsigned: 2 + 1 > 2
        {kInt64, vChar, 97},
        {kInt32, vInt32, 7},          // an instance of the element class: copied
        {kSingle, vDouble, 1030},     // Double does not fit Single
        {kDouble, vSingle, 15},
        {kDouble, vInt64, 70},
        {kInt32, vDouble, 1003},      // floating into integer: refused
        {kInt64, vNull, 0},           // null clears the element
        {kBoolean, vInt32, 1000},     // a number into Boolean: argument error
        {kBoolean, vString, 2000},    // anything else: invalid cast
        {kBoolean, vBoolean, 1},
        {kString, vInt32, 2000},
        {kString, vString, 1},
        {kInt32, vString, 2003},      // a reference into a value array: invalid cast
        {kObject, vInt32, 1},
        {kInt64, vBoolean, 1003},     // Boolean into a number: argument error
    };
    for (const StoreCase &c : cases)
        EXPECT_EQ(store(c.array, c.value), c.expected) << "array " << c.array << " value " << c.value;
}

struct RelaxedCase {
    VornClass *VornDefaults::*element;
    VornClass *VornDefaults::*value;
    int64_t stored; // the element afterwards (the array starts at 3)
    bool raises;
};

int64_t read_element(VornArray *arr)
{
    const int32_t size = vorn_array_element_size(arr->object.vtable->klass);
    int64_t v = 0;
    memcpy(&v, arr->vector, static_cast<size_t>(size));
    if (size == 4)
        return static_cast<int32_t>(v);
    if (size == 2)
        return static_cast<int16_t>(v);
    return v;
}

// The relaxed entry (no caller in the core library yet) through the table's own function.
TEST_F(IcallJit, TheRelaxedStoreAcceptsSignChangesOfTheSameWidth)
{
    const RelaxedCase cases[] = {
        {&VornDefaults::uint32_class, &VornDefaults::int32_class, -1, false},
        {&VornDefaults::int32_class, &VornDefaults::uint32_class, -1, false},
        {&VornDefaults::int16_class, &VornDefaults::int32_class, 3, true},
        {&VornDefaults::int32_class, &VornDefaults::int64_class, 3, true},
    };
    for (const RelaxedCase &c : cases) {
        VornError error;
        VornArray *arr = vorn_array_new_checked(vorn_defaults.*c.element, 1, &error);
        ASSERT_NE(arr, nullptr);
        int64_t three = 3;
        memcpy(arr->vector, &three, static_cast<size_t>(vorn_array_element_size(arr->object.vtable->klass)));
        int64_t minus_one = -1;
        VornObject *box = vorn_value_box_checked(vorn_defaults.*c.value, &minus_one, &error);
        ASSERT_NE(box, nullptr);
        VornThreadInternal *thread = vorn_thread_internal_current();
        thread->pending_exception = nullptr;
        ves_icall_System_Array_SetValueRelaxedImpl_raw(&arr, &box, 0);
        EXPECT_EQ(thread->pending_exception != nullptr, c.raises);
        if (c.raises) {
            EXPECT_STREQ(thread->pending_exception->vtable->klass->name, "ArgumentException");
        }
        thread->pending_exception = nullptr;
        EXPECT_EQ(read_element(arr), c.stored);
    }
}

TEST_F(IcallJit, ValueTypeEqualsComparesFieldByField)
{
    auto equals = values_code<bool (*)(int32_t)>("EqualsCase", 1);
    ASSERT_NE(equals, nullptr);
    const struct {
        int which;
        bool expected;
        const char *what;
    } cases[] = {
        {0, true, "equal integers"},
        {1, false, "one integer differs"},
        {2, true, "NaN equals NaN"},
        {3, true, "+0 equals -0"},
        {4, true, "equal text in different strings"},
        {5, false, "null against the empty string"},
        {6, true, "the same reference, compared by managed code"},
        {7, false, "different references, compared by managed code"},
        {8, false, "an Int64 field differs"},
        {9, false, "another type"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(equals(c.which), c.expected) << c.what;
}

TEST_F(IcallJit, ValueTypeGetHashCodeXorsInt32FieldsIntoTheSeed)
{
    auto hash = values_code<int32_t (*)(int32_t, int32_t)>("HashInts", 2);
    ASSERT_NE(hash, nullptr);
    const auto seed = static_cast<uint32_t>(reinterpret_cast<uintptr_t>(vorn_defaults.int32_class));
    for (auto [a, b] : {std::pair{1, 2}, std::pair{0, 0}, std::pair{-5, 99}})
        EXPECT_EQ(static_cast<uint32_t>(hash(a, b)), seed ^ static_cast<uint32_t>(a) ^ static_cast<uint32_t>(b));
    auto alike = values_code<bool (*)()>("MixedHashesAlike", 0);
    ASSERT_NE(alike, nullptr);
    EXPECT_TRUE(alike());
}

TEST_F(IcallJit, ObjectAndRuntimeHelperCallsAnswer)
{
    auto initialize = values_code<int32_t (*)()>("InitializeCounted", 0);
    ASSERT_NE(initialize, nullptr);
    EXPECT_EQ(initialize(), 3 * 42);
    for (const char *name : {"CloneCopiesFields", "IdentityHashIsStable", "SufficientStack"}) {
        auto code = values_code<int32_t (*)()>(name, 0);
        ASSERT_NE(code, nullptr) << name;
        EXPECT_EQ(code(), 1) << name;
    }
}

} // namespace
