// Internal calls of the core library from compiled code (icall-jit.il): Array.Copy's fast copy
// for value, reference and overlapping ranges and the cases it leaves to the element path,
// Buffer.MemoryCopy's block move, Type.GetTypeFromHandle, element stores through object with
// their widening rules (strict from compiled code, relaxed through the entry itself),
// ValueType's field-wise Equals and GetHashCode, MemberwiseClone, Array.Initialize, the runtime
// helpers, and an internal call without a body raising MissingMethodException that the caller
// catches. Then the entries called directly as the table holds them, with their refusals of
// what managed code may pass: array creation and element-type queries, the barriered bulk move,
// array initialisers and spans over image data, uninitialised objects, method preparation, enums,
// streams, value-type and nullable boxes, pinned arrays and class initialisers.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <mutex>
#include <string>
#include <utility>

#include "e2e-support.h"
#include "eglib/gmem.h"
#include "eh-e2e-support.h"
#include "engine/runtime/jit-tls.h"
#include "host/startup.h"
#include "icall/registry/icall.h"
#include "reflection/reflection-objects.h"
#include "metadata/class/class-internals.h"
#include "metadata/class/class-lookup.h"
#include "metadata/class/class-members-query.h"
#include "metadata/class/class-methods-slots.h"
#include "metadata/class/class-services.h"
#include "metadata/types/generic-inst.h"
#include "metadata/types/inflate.h"
#include "utils/diagnostics/vorn-error.h"
#include "vm/icalls/array-icall-entries.h"
#include "vm/icalls/object-icall-entries.h"
#include "vm/objects/object-layout.h"
#include "vm/objects/object.h"
#include "metadata/hooks/runtime-callbacks.h"
#include "vm/objects/string.h"
#include "vm/threads/threads.h"
#include "vm/types/vtable.h"

namespace {

// Each test below runs on this fixture because the code they share needs a started runtime:
// vorn_defaults, the compiler behind compile_of, and the current managed thread whose
// pending_exception slot the direct calls read. A test on the plain ::testing::Test would reach
// those before anything had set them up.
struct IcallJit : ::testing::Test {
    void SetUp() override
    {
        // Start-up set up the internal-call table and the engine's runtime invoke, and the
        // start attached the test thread as a managed thread.
        e2e::start();
        // The tests call compiled code straight from native frames, so an exception that no
        // managed frame catches has no managed caller left to unwind into. This sets where such an
        // unwind ends and hands over the function for that case.
        eh_e2e::end_unwinding_at_stack_top(eh_e2e::exit_on_unhandled);
    }
};

// Compiles the method of Calls picked by name and parameter count, then casts its address to F.
// Nothing checks F against the managed signature, so return type, widths and order of the
// parameters must be matched by hand. Callers test the result for null before they call it.
template <typename F> F code_of(const char *name, int params)
{
    return reinterpret_cast<F>(e2e::compile_of("Calls", name, params));
}

// One range copy: start index in the source, start index in the destination, element count, and
// what the managed method answers. That answer is the destination's digits read as one decimal
// number in the first two tests that use this, and a 0 or 1 in the out-of-range test.
struct CopyCase {
    int32_t src, dst, len, expected;
};

TEST_F(IcallJit, ArrayCopyOfInt32RangesTakesTheFastCopy)
{
    auto copy = code_of<int32_t (*)(int32_t, int32_t, int32_t)>("CopyInts", 3);
    ASSERT_NE(copy, nullptr);
    // The numbers fit a source of 1 2 3 4 5 and a zeroed destination of five, read as decimal
    // digits. Copying three from index 1 to index 0 gives 2 3 4 0 0, hence 23400; three from 0 to
    // 2 gives 0 0 1 2 3, hence 123. A length of zero must leave the destination all zero.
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
    // Source and destination are one array holding 1 2 3 4 5, so the direction of the copy
    // matters. Moving four from 0 to 1 must give 1 1 2 3 4, where a plain forward loop would smear
    // the first element into 11111. Moving four from 1 to 0 must give 2 3 4 5 5, where a backward
    // loop would give 55555. Having both rows catches a copy that works in one direction alone.
    const CopyCase cases[] = {{0, 1, 4, 11234}, {1, 0, 4, 23455}, {0, 0, 5, 12345}, {3, 1, 2, 14545}};
    for (const CopyCase &c : cases)
        EXPECT_EQ(copy(c.src, c.dst, c.len), c.expected) << c.src << "," << c.dst << "," << c.len;
}

TEST_F(IcallJit, StringsCopyIntoAnObjectArray)
{
    auto copy = code_of<int32_t (*)()>("CopyStrings", 0);
    ASSERT_NE(copy, nullptr);
    // The strings are compared in managed code, and just a flag comes back: 1 when they arrived.
    EXPECT_EQ(copy(), 1);
}

TEST_F(IcallJit, RangesPastTheEndAreLeftToTheManagedChecks)
{
    auto copy = code_of<int32_t (*)(int32_t, int32_t, int32_t)>("CopyOutOfRange", 3);
    ASSERT_NE(copy, nullptr);
    // The destination has three elements: each of these ends past one array or the other.
    const CopyCase cases[] = {{0, 0, 4, 1}, {3, 0, 3, 1}, {0, 2, 2, 1}, {0, 0, 3, 0}};
    // Index plus length decides each row. 0+4 and 2+2 both end past the three destination
    // elements; in the second row 0+3 fits the destination, so there the source is the array that
    // ends too early, at 3+3. The last row is the control: 0+3 fits exactly and must answer 0,
    // which shows that the bound itself is allowed.
    for (const CopyCase &c : cases)
        EXPECT_EQ(copy(c.src, c.dst, c.len), c.expected) << c.src << "," << c.dst << "," << c.len;
}

TEST_F(IcallJit, ObjectsCopyIntoAnInt32ArrayElementByElement)
{
    auto copy = code_of<int32_t (*)()>("CopyObjectsToInts", 0);
    ASSERT_NE(copy, nullptr);
    // An object array holds references while the target holds raw four-byte integers, so a block
    // copy would store pointer bits. The answer is right only if each element was unboxed.
    EXPECT_EQ(copy(), 7);
}

TEST_F(IcallJit, AnInternalCallWithoutBodyRaisesMissingMethodExceptionInTheCaller)
{
    auto call = code_of<VornString *(*)()>("CallMissingInternalCall", 0);
    ASSERT_NE(call, nullptr);
    // The compiled caller catches the exception itself and returns its message, so this call comes
    // back normally and nothing unwinds through the test's frame.
    VornString *message = call();
    ASSERT_NE(message, nullptr);
    // The UTF-8 text is a fresh buffer that the caller owns and gives back with vorneg_g_free. The
    // check in between is an EXPECT, which does not leave the function, so the buffer is released
    // on a mismatch too.
    char *text = vorn_string_to_utf8(message);
    EXPECT_STREQ(text, "Unregistered icall 'Calls:Unregistered ()'");
    vorneg_g_free(text);
}

TEST_F(IcallJit, BufferMemoryCopyMovesTheBytes)
{
    auto copy = code_of<void (*)(void *, void *, int64_t, int64_t)>("MemoryCopy", 4);
    ASSERT_NE(copy, nullptr);
    uint8_t src[64], dst[64];
    // The pattern steps by 7 and wraps at a byte, giving 64 different values, none of them 0xAA. A
    // copied byte can therefore not be mistaken for the filler that marks untouched bytes in dst.
    for (int i = 0; i < 64; i++)
        src[i] = static_cast<uint8_t>(i * 7 + 1);
    // The counts cover nothing, one byte, both sides of an eight-byte word, an odd length past 32
    // and the full buffer. For 0 the comparison holds trivially and the tail loop does the work;
    // for 64 the tail loop is empty.
    for (int64_t count : {0, 1, 7, 8, 33, 64}) {
        memset(dst, 0xAA, sizeof dst);
        // Buffer.MemoryCopy takes the source first, unlike memcpy, then the destination, the
        // destination's capacity and the bytes to copy. The capacity stays 64 and no count exceeds
        // it, so the overflow refusal is not part of this test.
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
    // Managed code compares Type objects by reference, so a second request for the same handle
    // must give the same pointer, not merely an equal object.
    EXPECT_EQ(type_of(0), int_type);
    // The object must also lead back to the class's own VornType. Later tests pass such objects to
    // entries that need to find the type behind them.
    EXPECT_EQ(reinterpret_cast<VornReflectionType *>(int_type)->type, m_class_get_byval_arg(vorn_defaults.int32_class));
    EXPECT_EQ(reinterpret_cast<VornReflectionType *>(string_type)->type,
              m_class_get_byval_arg(vorn_defaults.string_class));
}

} // namespace

namespace {

// The counterpart of code_of for the methods of Values; F is just as unchecked here.
template <typename F> F values_code(const char *name, int params)
{
    return reinterpret_cast<F>(e2e::compile_of("Values", name, params));
}

// Array kinds and value kinds as MakeArray and MakeValue number them.
enum ArrayKind { kInt64, kInt16, kUInt32, kInt32, kSingle, kDouble, kBoolean, kString, kObject };
// Both enums cross into compiled code as plain int32, so the order of the enumerators is part of
// the contract with the managed side: a new kind belongs at the end, or the later numbers shift.
// The two sets also share numbers (kInt64 and vInt32 are both 0) and StoreCase keeps them as int,
// so the compiler will not notice a swapped pair.
enum ValueKind { vInt32, vUInt16, vUInt32, vDouble, vSingle, vBoolean, vString, vChar, vInt64, vNull, vMinusOne };

// The managed method catches the exception and folds outcome and element into one number. 1003 is
// an ArgumentException with the element still at its starting 3, 2003 an InvalidCastException with
// the same 3, and -1 a successful store of minus one.
struct StoreCase {
    int array, value;
    int32_t expected; // 1000 × (0 stored, 1 ArgumentException, 2 InvalidCastException) + element
};

TEST_F(IcallJit, ArraySetValueWidensByTheStrictRules)
{
    auto store = values_code<int32_t (*)(int32_t, int32_t)>("StoreCase", 2);
    ASSERT_NE(store, nullptr);
    // Under strict signs an unsigned source needs one spare byte in a signed target: UInt16 into
    // Int32 passes as 2+1 <= 4, UInt32 into Int32 fails as 4+1 > 4. Floating elements come back
    // multiplied by ten so that a fraction survives the integer answer: 15 stands for 1.5, and
    // 1030 for a refused store with 3.0 left in place.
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

// The classes are given as pointers to members of VornDefaults and looked up in vorn_defaults when
// the loop uses them. For a refused row, stored is the starting value 3, which proves that the
// refusal wrote nothing.
struct RelaxedCase {
    VornClass *VornDefaults::*element;
    VornClass *VornDefaults::*value;
    int64_t stored; // the element afterwards (the array starts at 3)
    bool raises;
};

// Reads element 0 into a 64-bit integer. The bytes land in the low end of v, which assumes a
// little-endian machine and an element of at most eight bytes. Four- and two-byte elements are
// sign-extended whatever the array's signedness, so a UInt32 element of 0xFFFFFFFF reads as -1; a
// one-byte element would come back zero-extended.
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
    // The relaxed rules differ from the strict ones where widths are equal: Int32 into UInt32 and
    // back keep the bit pattern, so both elements read as -1. A wider source is still refused, as
    // with four bytes into two or eight into four.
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
        // Copies just the low bytes that the element holds, two or four here, so one 64-bit
        // variable can start an array of either width at 3.
        memcpy(arr->vector, &three, static_cast<size_t>(vorn_array_element_size(arr->object.vtable->klass)));
        // Minus one is all one bits at each width, so this single variable is a valid payload for
        // the Int32, UInt32 and Int64 boxes alike.
        int64_t minus_one = -1;
        VornObject *box = vorn_value_box_checked(vorn_defaults.*c.value, &minus_one, &error);
        ASSERT_NE(box, nullptr);
        VornThreadInternal *thread = vorn_thread_internal_current();
        thread->pending_exception = nullptr;
        // Called directly, the entry reports failure by leaving an exception in the thread's
        // pending slot and returning as usual. The slot is therefore emptied before the call and
        // again after the check, or one row's exception would be read as the next row's. Objects
        // are passed as the address of a reference, not as the reference itself.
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
    // The floating rows rule out two simpler ways to compare. A bytewise comparison would tell +0
    // from -0 by the sign bit, and a plain == would call NaN different from itself, yet both pairs
    // must be equal here. Strings compare by content, while null and an empty string stay
    // different.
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
    // The seed is the low 32 bits of the address of the Int32 class, the class of the fields. It
    // differs from run to run, so the expected hash has to be computed rather than written down.
    // For 1 and 2 it is seed ^ 3; for 0 and 0 it is the seed itself. XOR ignores order, so 2 and 1
    // would hash like 1 and 2.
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
    // Array.Initialize calls the element type's parameterless constructor on each element, and
    // elements left zeroed could not add up to 126.
    EXPECT_EQ(initialize(), 3 * 42);
    // Each of these does its own checks in managed code and answers 1 for success, so a failure
    // here gives just the method's name; the detail has to be sought in the method itself.
    for (const char *name : {"CloneCopiesFields", "IdentityHashIsStable", "SufficientStack"}) {
        auto code = values_code<int32_t (*)()>(name, 0);
        ASSERT_NE(code, nullptr) << name;
        EXPECT_EQ(code(), 1) << name;
    }
}

} // namespace

namespace {

// Looks a class up in the image of the compiled test code. A generic definition goes by its
// metadata name with the arity at the end, as in Generic`1.
VornClass *fixture_class(const char *name)
{
    return vorn_class_load_from_name(e2e::fixture_image(), "", name);
}

// Gives the Type object for a class. Most entries want the address of a reference, so callers
// first keep the result in a local and pass that local's address.
VornObject *type_object(VornClass *klass) { return vorn_type_get_object(m_class_get_byval_arg(klass)); }

// The name of the exception the last entry left pending ("" for none); the pending slot is cleared.
std::string take_pending()
{
    VornThreadInternal *thread = vorn_thread_internal_current();
    VornObject *exc = thread->pending_exception;
    // Emptying the slot makes each check cover just the calls since the last one. Call this after
    // each entry that may refuse, including where no exception is expected, or a leftover will
    // fail a later and unrelated check.
    thread->pending_exception = nullptr;
    return exc ? exc->vtable->klass->name : "";
}

using ClassRef = VornClass *VornDefaults::*;

TEST_F(IcallJit, CanChangePrimitiveFollowsTheWideningTable)
{
    // The question is about types, so no data moves and nothing is raised. Reliable narrows the
    // answer to equal widths: Byte into Int32 passes without it and fails with it, while Int32
    // into UInt32 passes even with it. That last pair is one the strict element store refuses.
    const struct {
        ClassRef src, dst;
        bool reliable, expected;
    } cases[] = {
        {&VornDefaults::int32_class, &VornDefaults::uint32_class, true, true},   // same width, either sign
        {&VornDefaults::byte_class, &VornDefaults::int32_class, false, true},
        {&VornDefaults::byte_class, &VornDefaults::int32_class, true, false},    // reliable: equal widths only
        {&VornDefaults::int32_class, &VornDefaults::int16_class, false, false},
        {&VornDefaults::single_class, &VornDefaults::double_class, false, true},
        {&VornDefaults::double_class, &VornDefaults::single_class, false, false},
        {&VornDefaults::char_class, &VornDefaults::uint16_class, false, true},
        {&VornDefaults::boolean_class, &VornDefaults::int32_class, false, false},
        {&VornDefaults::int32_class, &VornDefaults::int_class, false, false},    // IntPtr: past the table's columns
        {&VornDefaults::string_class, &VornDefaults::object_class, false, false}, // not primitives: false, no abort
    };
    for (const auto &c : cases) {
        VornObject *src = type_object(vorn_defaults.*c.src);
        VornObject *dst = type_object(vorn_defaults.*c.dst);
        EXPECT_EQ(ves_icall_System_Array_CanChangePrimitive(&src, &dst, c.reliable), c.expected)
            << (vorn_defaults.*c.src)->name << " -> " << (vorn_defaults.*c.dst)->name << " reliable " << c.reliable;
    }
    // A null type must answer false; there is no exception to report it.
    VornObject *none = nullptr;
    VornObject *int32 = type_object(vorn_defaults.int32_class);
    EXPECT_FALSE(ves_icall_System_Array_CanChangePrimitive(&none, &int32, false));
}

TEST_F(IcallJit, ElementTypeQueriesOfArrays)
{
    VornError error;
    VornArray *ints = vorn_array_new_checked(vorn_defaults.int32_class, 1, &error);
    VornArray *strings = vorn_array_new_checked(vorn_defaults.string_class, 1, &error);
    VornArray *bools = vorn_array_new_checked(vorn_defaults.boolean_class, 1, &error);
    VornArray *objects = vorn_array_new_checked(vorn_defaults.object_class, 1, &error);
    ASSERT_NE(ints, nullptr);
    ASSERT_NE(strings, nullptr);
    ASSERT_NE(bools, nullptr);
    ASSERT_NE(objects, nullptr);
    EXPECT_EQ(ves_icall_System_Array_GetCorElementTypeOfElementTypeInternal(&ints), VORN_TYPE_I4);
    EXPECT_EQ(ves_icall_System_Array_GetCorElementTypeOfElementTypeInternal(&strings), VORN_TYPE_STRING);
    EXPECT_EQ(ves_icall_System_Array_GetCorElementTypeOfElementTypeInternal(&bools), VORN_TYPE_BOOLEAN);
    VornObject *text = reinterpret_cast<VornObject *>(vorn_string_new_checked("x", &error));
    // The element-type test compares the value's exact class with the element class. A string is
    // thus not a match for an object array though it could be stored there, and null has no class,
    // so it fails even for a string array.
    VornObject *none = nullptr;
    EXPECT_TRUE(ves_icall_System_Array_IsValueOfElementTypeInternal(&strings, &text));
    EXPECT_FALSE(ves_icall_System_Array_IsValueOfElementTypeInternal(&objects, &text)); // exactly, not assignable
    EXPECT_FALSE(ves_icall_System_Array_IsValueOfElementTypeInternal(&strings, &none));
}

TEST_F(IcallJit, InternalCreateMakesArraysOfAnyShapeAndRefusesTheRest)
{
    VornType *int32 = m_class_get_byval_arg(vorn_defaults.int32_class);
    VornType *void_type = m_class_get_byval_arg(vorn_defaults.void_class);
    // These are the building blocks of the rows below. A lower bound of INT32_MAX - 1 with length
    // 3 comes to 2147483649, two past the largest Int32, so that row must be refused before
    // anything is allocated.
    int32_t three[] = {3, 4}, zero_bounds[] = {0, 0}, five[] = {5}, near_max[] = {INT32_MAX - 1};
    int32_t negative[] = {-1};
    // Rank 1 gives a plain vector when the bounds are null or zero; a lower bound of 5 needs the
    // general array form even at rank 1. The row of rank 33 passes just two lengths, so the entry
    // has to refuse the rank before it reads them. In the refused rows kind is never looked at.
    const struct {
        VornType *type;
        int32_t rank;
        int32_t *lengths, *bounds;
        const char *raised; // "" when an array is made
        uint8_t kind;
    } cases[] = {
        {int32, 1, three, nullptr, "", VORN_TYPE_SZARRAY},
        {int32, 1, three, zero_bounds, "", VORN_TYPE_SZARRAY},
        {int32, 1, three, five, "", VORN_TYPE_ARRAY},
        {int32, 2, three, zero_bounds, "", VORN_TYPE_ARRAY},
        {int32, 1, three, near_max, "ArgumentOutOfRangeException", 0},
        {void_type, 1, three, nullptr, "NotSupportedException", 0},
        {int32, 0, three, nullptr, "ArgumentException", 0},
        {int32, 33, three, nullptr, "ArgumentException", 0},
        {int32, 1, nullptr, nullptr, "ArgumentException", 0},
        {nullptr, 1, three, nullptr, "ArgumentException", 0},
        {int32, 1, negative, nullptr, "OverflowException", 0},
    };
    for (const auto &c : cases) {
        // Starts as null for each row, so a refusal can be seen to have left the result untouched.
        VornArray *made = nullptr;
        ves_icall_System_Array_InternalCreate(&made, c.type, c.rank, c.lengths, c.bounds);
        EXPECT_EQ(take_pending(), c.raised) << "rank " << c.rank;
        if (*c.raised) {
            EXPECT_EQ(made, nullptr);
            continue;
        }
        ASSERT_NE(made, nullptr);
        VornClass *klass = made->object.vtable->klass;
        EXPECT_EQ(m_class_get_byval_arg(klass)->type, c.kind);
        EXPECT_EQ(m_class_get_rank(klass), c.rank);
        // The element count is the product of the lengths: 3 × 4 = 12 for the row of rank 2, and 3
        // for the others that succeed.
        uint32_t total = 1;
        for (int i = 0; i < c.rank; i++)
            total *= static_cast<uint32_t>(c.lengths[i]);
        EXPECT_EQ(made->max_length, total);
        // The rows expected to give the general form all pass a bounds array, which is why
        // c.bounds[0] may be read here. A new row of this kind with null bounds would crash the
        // test.
        if (c.kind == VORN_TYPE_ARRAY) {
            ASSERT_NE(made->bounds, nullptr);
            EXPECT_EQ(made->bounds[0].lower_bound, c.bounds[0]);
            EXPECT_EQ(made->bounds[0].length, static_cast<uint32_t>(c.lengths[0]));
        }
    }
}

TEST_F(IcallJit, BulkMoveWithWriteBarrierCopiesReferencesAndValues)
{
    VornError error;
    VornArray *src = vorn_array_new_checked(vorn_defaults.string_class, 3, &error);
    VornArray *dst = vorn_array_new_checked(vorn_defaults.string_class, 3, &error);
    ASSERT_TRUE(src && dst);
    auto **from = reinterpret_cast<VornObject **>(src->vector);
    // The third source string is real, not null, so a copy that ran one element too far would show
    // up in to[2].
    for (int i = 0; i < 3; i++)
        from[i] = reinterpret_cast<VornObject *>(vorn_string_new_checked(i ? "b" : "a", &error));
    // The count is in elements, and the type tells the entry how large one is. Two of three
    // strings are moved, and the last slot of the destination must stay null.
    ves_icall_System_Buffer_BulkMoveWithWriteBarrier(dst->vector, src->vector, 2,
                                                     m_class_get_byval_arg(vorn_defaults.string_class));
    auto **to = reinterpret_cast<VornObject **>(dst->vector);
    EXPECT_EQ(to[0], from[0]);
    EXPECT_EQ(to[1], from[1]);
    EXPECT_EQ(to[2], nullptr);
    VornClass *pair = fixture_class("Pair");
    ASSERT_NE(pair, nullptr);
    int32_t values[6] = {1, 2, 3, 4, 5, 6}, into[6] = {};
    // The same call for a structure without references: two Pair elements are four int32, so 5 and
    // 6 must stay behind. Reading the count as bytes would move far too little, and reading it as
    // all of src would overwrite the two zeros.
    ves_icall_System_Buffer_BulkMoveWithWriteBarrier(reinterpret_cast<uint8_t *>(into),
                                                     reinterpret_cast<uint8_t *>(values), 2, m_class_get_byval_arg(pair));
    const int32_t expected[6] = {1, 2, 3, 4, 0, 0};
    EXPECT_EQ(memcmp(into, expected, sizeof into), 0);
}

// Gives the field's descriptor, not its value; the entries find the image data through it.
VornClassField *bodies_field(const char *name)
{
    return vorn_class_get_field_from_name_full(fixture_class("Bodies"), name, nullptr);
}

TEST_F(IcallJit, ArrayInitialisersAndSpansReadTheFieldsImageData)
{
    auto init_from = reinterpret_cast<int32_t (*)(int32_t)>(e2e::compile_of("Bodies", "InitFrom", 1));
    ASSERT_NE(init_from, nullptr);
    // The field's 16 bytes fill four int32 that add up to 10. With 1 the method takes a field of
    // 12 bytes for the same 16-byte array, and -1 reports that the initialiser was refused.
    EXPECT_EQ(init_from(0), 1 + 2 + 3 + 4);
    EXPECT_EQ(init_from(1), -1) << "a 12-byte field cannot fill four int32";

    // Begins at a value the entry could not produce, so the checks show that count was really
    // written. It is the field's size divided by the target's: 16 / 4 = 4 for int32, and 16 / 2 =
    // 8 for int16 below.
    int32_t count = -5;
    auto *data = static_cast<const int32_t *>(ves_icall_System_Runtime_CompilerServices_RuntimeHelpers_GetSpanDataFrom_raw(
        bodies_field("Sixteen"), m_class_get_byval_arg(vorn_defaults.int32_class), &count));
    EXPECT_EQ(take_pending(), "");
    ASSERT_NE(data, nullptr);
    EXPECT_EQ(count, 4);
    EXPECT_EQ(data[3], 4);
    count = -5;
    ves_icall_System_Runtime_CompilerServices_RuntimeHelpers_GetSpanDataFrom_raw(
        bodies_field("Sixteen"), m_class_get_byval_arg(vorn_defaults.int16_class), &count);
    EXPECT_EQ(count, 8);
    const struct {
        const char *field;
        VornClass *target;
        const char *raised;
    } refused[] = {
        {"NoData", vorn_defaults.int32_class, "ArgumentException"},        // no image data
        {"Sixteen", vorn_defaults.string_class, "ArgumentException"},     // a reference target
        {"Sixteen", fixture_class("Pair"), "ArgumentException"},          // a structure target
        {nullptr, vorn_defaults.int32_class, "ArgumentException"},        // no field at all
    };
    for (const auto &r : refused) {
        EXPECT_EQ(ves_icall_System_Runtime_CompilerServices_RuntimeHelpers_GetSpanDataFrom_raw(
                      r.field ? bodies_field(r.field) : nullptr, m_class_get_byval_arg(r.target), &count),
                  nullptr);
        EXPECT_EQ(take_pending(), r.raised) << (r.field ? r.field : "null");
    }
    VornError error;
    // One Pair takes eight bytes and the field has 16, so size cannot be the ground for this
    // refusal; the element being a structure is.
    VornArray *pairs = vorn_array_new_checked(fixture_class("Pair"), 1, &error);
    ves_icall_System_Runtime_CompilerServices_RuntimeHelpers_InitializeArray_raw(&pairs, bodies_field("Sixteen"));
    EXPECT_EQ(take_pending(), "ArgumentException") << "an array of structures";
}

TEST_F(IcallJit, UninitializedObjectsSkipConstructorsButRunClassInitialisers)
{
    VornClass *eager = fixture_class("Eager");
    VornClass *lazy = fixture_class("Lazy");
    ASSERT_TRUE(eager && lazy);
    VornObject *obj =
        ves_icall_System_Runtime_CompilerServices_RuntimeHelpers_GetUninitializedObjectInternal_raw(m_class_get_byval_arg(eager));
    EXPECT_EQ(take_pending(), "");
    ASSERT_NE(obj, nullptr);
    EXPECT_EQ(obj->vtable->klass, eager);
    // The field directly behind the object header is read into a variable holding -1, so a 0 must
    // have come from the object.
    int32_t x = -1;
    memcpy(&x, reinterpret_cast<uint8_t *>(obj) + sizeof(VornObject), sizeof x);
    EXPECT_EQ(x, 0) << "no constructor runs";
    // Reads the class's first static int32, which counts runs of its initialiser. Fetching the
    // vtable does not itself start the initialiser, as the 0 for Lazy shows, so the helper does
    // not disturb what it measures.
    auto runs = [](VornClass *klass) {
        VornError error;
        VornVtable *vt = vorn_class_vtable_checked(klass, &error);
        return *static_cast<int32_t *>(vorn_vtable_get_static_field_data(vt));
    };
    EXPECT_EQ(runs(eager), 1) << "a class without beforefieldinit is initialised first";
    obj = ves_icall_System_Runtime_CompilerServices_RuntimeHelpers_GetUninitializedObjectInternal_raw(m_class_get_byval_arg(lazy));
    ASSERT_NE(obj, nullptr);
    EXPECT_EQ(runs(lazy), 0) << "beforefieldinit: left for later";

    VornError error;
    VornType *int32 = m_class_get_byval_arg(vorn_defaults.int32_class);
    // The context holds the type arguments of the class first and those of the method second.
    // Nullable has one argument and no method is involved, hence the null.
    VornGenericContext context{vorn_metadata_get_generic_inst(1, &int32), nullptr};
    VornClass *nullable = vorn_class_inflate_generic_class_checked(
        vorn_class_try_load_from_name(vorn_defaults.corlib, "System", "Nullable`1"), &context, &error);
    ASSERT_NE(nullable, nullptr);
    obj = ves_icall_System_Runtime_CompilerServices_RuntimeHelpers_GetUninitializedObjectInternal_raw(
        m_class_get_byval_arg(nullable));
    ASSERT_NE(obj, nullptr);
    EXPECT_EQ(obj->vtable->klass, vorn_defaults.int32_class) << "Nullable<int> gives a boxed int";

    // Made just for its class: the array type Int32[] is one of the refused rows.
    VornArray *ints = vorn_array_new_checked(vorn_defaults.int32_class, 1, &error);
    // The exception tells two kinds of refusal apart. Strings, arrays, by-reference types and void
    // are not ordinary objects at all and give ArgumentException; Shape and the open Generic`1 are
    // classes that cannot have instances and give MemberAccessException. A null type has its own
    // exception.
    const struct {
        VornType *type;
        const char *raised;
    } refused[] = {
        {m_class_get_byval_arg(vorn_defaults.string_class), "ArgumentException"},
        {m_class_get_byval_arg(ints->object.vtable->klass), "ArgumentException"},
        {m_class_get_this_arg(eager), "ArgumentException"},
        {m_class_get_byval_arg(vorn_defaults.void_class), "ArgumentException"},
        {m_class_get_byval_arg(fixture_class("Shape")), "MemberAccessException"},
        {m_class_get_byval_arg(fixture_class("Generic`1")), "MemberAccessException"},
        {nullptr, "ArgumentNullException"},
    };
    for (const auto &r : refused) {
        EXPECT_EQ(ves_icall_System_Runtime_CompilerServices_RuntimeHelpers_GetUninitializedObjectInternal_raw(r.type),
                  nullptr);
        EXPECT_EQ(take_pending(), r.raised) << r.raised;
    }
}

TEST_F(IcallJit, PrepareMethodChecksTheTypeArgumentCount)
{
    VornClass *generic = fixture_class("Generic`1");
    VornClass *shape = fixture_class("Shape");
    ASSERT_TRUE(generic && shape);
    // The count must equal the type parameters of the class plus those of the method: Make on
    // Generic`1 needs 1 + 1 = 2, Plain needs 1, and ToString on Object needs 0. Area has the right
    // count and is refused all the same. If a lookup by name found nothing, its row would raise
    // ArgumentNullException and fail, not pass unnoticed.
    const struct {
        VornMethod *method;
        int32_t count;
        const char *raised;
    } cases[] = {
        {vorn_class_get_method_from_name(generic, "Make", 0), 2, ""},   // one of the class, one of the method
        {vorn_class_get_method_from_name(generic, "Make", 0), 1, "ArgumentException"},
        {vorn_class_get_method_from_name(generic, "Plain", 0), 1, ""},
        {vorn_class_get_method_from_name(generic, "Plain", 0), 0, "ArgumentException"},
        {vorn_class_get_method_from_name(shape, "Area", 0), 0, "ArgumentException"}, // abstract
        {vorn_class_get_method_from_name(vorn_defaults.object_class, "ToString", 0), 0, ""},
        {nullptr, 0, "ArgumentNullException"},
    };
    for (const auto &c : cases) {
        // The argument list is null in each row, even where the count is 2, so this tests the
        // count and not the arguments themselves.
        ves_icall_System_Runtime_CompilerServices_RuntimeHelpers_PrepareMethod_raw(c.method, nullptr, c.count);
        EXPECT_EQ(take_pending(), c.raised) << (c.method ? c.method->name : "null") << " " << c.count;
    }
    ves_icall_System_Runtime_CompilerServices_RuntimeHelpers_RunModuleConstructor_raw(e2e::fixture_image());
    EXPECT_EQ(take_pending(), "") << "an image without a module constructor: nothing to run";
    ves_icall_System_Runtime_CompilerServices_RuntimeHelpers_RunModuleConstructor_raw(nullptr);
    EXPECT_EQ(take_pending(), "ArgumentNullException");
}

VornObject *slot_type(const char *name) { return type_object(fixture_class(name)); }

TEST_F(IcallJit, EnumsBoxListAndAnswerTheirBaseType)
{
    VornObject *byte_enum = slot_type("ByteEnum");
    VornObject *sbyte_enum = slot_type("SByteEnum");
    // This entry takes the Type object itself; the other enum entries below take the address of a
    // reference to it.
    EXPECT_EQ(ves_icall_System_Enum_InternalGetCorElementType(byte_enum), VORN_TYPE_U1);
    EXPECT_EQ(ves_icall_System_Enum_InternalGetCorElementType(slot_type("LongEnum")), VORN_TYPE_I8);

    VornObject *boxed = nullptr;
    // 0x1FF does not fit a byte. The box keeps the low eight bits, 0xFF, and the value is read
    // from just behind the object header.
    ves_icall_System_Enum_InternalBoxEnum_raw(&byte_enum, &boxed, 0x1FF);
    EXPECT_EQ(take_pending(), "");
    ASSERT_NE(boxed, nullptr);
    EXPECT_EQ(boxed->vtable->klass, fixture_class("ByteEnum"));
    EXPECT_EQ(*(reinterpret_cast<uint8_t *>(boxed) + sizeof(VornObject)), 0xFF) << "truncated to the base type";

    VornObject *underlying = nullptr;
    ves_icall_System_Enum_InternalGetUnderlyingType_raw(&sbyte_enum, &underlying);
    EXPECT_EQ(underlying, type_object(vorn_defaults.sbyte_class));

    VornObject *values = nullptr, *names = nullptr;
    // Values and names are parallel arrays: entry i of one belongs to entry i of the other. Each
    // value is widened to 64 bits by the base type's sign, so the SByte -1 becomes all one bits,
    // and the name beside it is MinusOne.
    ves_icall_System_Enum_GetEnumValuesAndNames_raw(&sbyte_enum, &values, &names);
    EXPECT_EQ(take_pending(), "");
    ASSERT_TRUE(values && names);
    auto *v = reinterpret_cast<VornArray *>(values);
    auto *n = reinterpret_cast<VornArray *>(names);
    ASSERT_EQ(v->max_length, 2u);
    ASSERT_EQ(n->max_length, 2u);
    EXPECT_EQ(reinterpret_cast<uint64_t *>(v->vector)[0], 0xFFFFFFFFFFFFFFFFull) << "-1 sign-extended";
    EXPECT_EQ(reinterpret_cast<uint64_t *>(v->vector)[1], 0u);
    char *first = vorn_string_to_utf8(reinterpret_cast<VornString **>(n->vector)[0]);
    EXPECT_STREQ(first, "MinusOne");
    vorneg_g_free(first);

    ves_icall_System_Enum_GetEnumValuesAndNames_raw(&byte_enum, &values, &names);
    v = reinterpret_cast<VornArray *>(values);
    ASSERT_EQ(v->max_length, 3u);
    // A sorted list would read 1, 2, 255. Code that needs an order has to sort the values itself
    // and move the names along with them.
    const uint64_t in_order[3] = {1, 255, 2};
    EXPECT_EQ(memcmp(v->vector, in_order, sizeof in_order), 0) << "declaration order, unsorted";

    VornObject *not_enum = type_object(vorn_defaults.int32_class);
    VornObject *none = nullptr;
    // A type that is no enum and a null reference must be refused alike by all three entries. The
    // pending slot is taken after each call, so each refusal is seen by itself.
    for (VornObject **type : {&not_enum, &none}) {
        values = names = nullptr;
        ves_icall_System_Enum_GetEnumValuesAndNames_raw(type, &values, &names);
        EXPECT_EQ(take_pending(), "ArgumentException");
        ves_icall_System_Enum_InternalBoxEnum_raw(type, &boxed, 1);
        EXPECT_EQ(take_pending(), "ArgumentException");
        ves_icall_System_Enum_InternalGetUnderlyingType_raw(type, &underlying);
        EXPECT_EQ(take_pending(), "ArgumentException");
    }
    auto has_flag = reinterpret_cast<bool (*)(int32_t, int32_t)>(e2e::compile_of("Bodies", "ByteHasFlag", 2));
    ASSERT_NE(has_flag, nullptr);
    // All bits of the flag must be present: 0xFF & 0x81 is 0x81, but 0x0F & 0x81 is just 0x01, so
    // one shared bit is not enough.
    EXPECT_TRUE(has_flag(0xFF, 0x81));
    EXPECT_FALSE(has_flag(0x0F, 0x81));
}

TEST_F(IcallJit, StreamsReportWhichAsynchronousPairTheyOverride)
{
    // Each of the last two rows is named after one half of a Begin/End pair, and that half must be
    // enough for a yes. The other direction must stay false, which shows that reads and writes are
    // looked up separately.
    const struct {
        const char *klass;
        bool read, write;
    } cases[] = {
        {"PlainStream", false, false},
        {"EndReadStream", true, false},
        {"BeginWriteStream", false, true},
    };
    for (const auto &c : cases) {
        VornError error;
        VornObject *stream = vorn_object_new_checked(fixture_class(c.klass), &error);
        ASSERT_NE(stream, nullptr) << c.klass;
        EXPECT_EQ(ves_icall_System_IO_Stream_HasOverriddenBeginEndRead_raw(&stream), c.read) << c.klass;
        EXPECT_EQ(ves_icall_System_IO_Stream_HasOverriddenBeginEndWrite_raw(&stream), c.write) << c.klass;
        EXPECT_EQ(take_pending(), "");
    }
}

TEST_F(IcallJit, AllocateValueTypeCopiesThePayloadOrZeroes)
{
    VornClass *pair = fixture_class("Pair");
    VornObject *type = type_object(pair);
    VornError error;
    const int32_t payload[2] = {11, -3};
    VornObject *value = vorn_value_box_checked(pair, const_cast<int32_t *>(payload), &error);
    ASSERT_NE(value, nullptr);
    // Cleared before each of the three calls, so a non-null result must come from the call just
    // made, and a null after the refusal shows that nothing was handed out.
    VornObject *result = nullptr;
    ves_icall_System_RuntimeType_AllocateValueType_raw(&type, &value, &result);
    EXPECT_EQ(take_pending(), "");
    ASSERT_NE(result, nullptr);
    // The result must be a new box. Returning the one passed in would let a change to one show in
    // the other.
    EXPECT_NE(result, value);
    EXPECT_EQ(memcmp(reinterpret_cast<uint8_t *>(result) + sizeof(VornObject), payload, sizeof payload), 0);
    // Without a value to copy, the entry still gives a box of the type, with both fields zero.
    VornObject *none = nullptr;
    result = nullptr;
    ves_icall_System_RuntimeType_AllocateValueType_raw(&type, &none, &result);
    ASSERT_NE(result, nullptr);
    const int32_t zero[2] = {};
    EXPECT_EQ(memcmp(reinterpret_cast<uint8_t *>(result) + sizeof(VornObject), zero, sizeof zero), 0);
    // A boxed Int32 carries four bytes and Pair takes eight, so copying it would read past the end
    // of the box.
    VornObject *other = vorn_value_box_checked(vorn_defaults.int32_class, const_cast<int32_t *>(payload), &error);
    result = nullptr;
    ves_icall_System_RuntimeType_AllocateValueType_raw(&type, &other, &result);
    EXPECT_EQ(take_pending(), "InvalidCastException") << "a payload of another class is never copied";
    EXPECT_EQ(result, nullptr);
}

// Builds Nullable<param> from the open definition in the core library. The class constraint of
// Nullable calls for a value type as param.
VornClass *nullable_of(VornClass *param)
{
    VornError error;
    VornType *type = m_class_get_byval_arg(param);
    VornGenericContext context{vorn_metadata_get_generic_inst(1, &type), nullptr};
    return vorn_class_inflate_generic_class_checked(
        vorn_class_try_load_from_name(vorn_defaults.corlib, "System", "Nullable`1"), &context, &error);
}

TEST_F(IcallJit, PinnedArraysClassInitialisersAndNullableReboxes)
{
    VornError error;
    // An empty array is enough here: just its class, Int32[], is needed for the type object and
    // for the comparison with the pinned one.
    VornArray *probe = vorn_array_new_checked(vorn_defaults.int32_class, 0, &error);
    ASSERT_NE(probe, nullptr);
    VornObject *int_array_type = type_object(probe->object.vtable->klass);
    // The type passed is that of the array, not of its elements, which is why the plain Int32 type
    // is refused below.
    VornObject *pinned = ves_icall_System_GC_AllocPinnedArray_raw(&int_array_type, 5);
    EXPECT_EQ(take_pending(), "");
    ASSERT_NE(pinned, nullptr);
    EXPECT_EQ(pinned->vtable->klass, probe->object.vtable->klass);
    EXPECT_EQ(reinterpret_cast<VornArray *>(pinned)->max_length, 5u);
    VornObject *int_type = type_object(vorn_defaults.int32_class);
    const struct {
        VornObject **type;
        int32_t length;
        const char *raised;
    } refused[] = {
        {&int_type, 1, "ArgumentException"},  // not an array type
        {&int_array_type, -1, "OverflowException"},
    };
    for (const auto &r : refused) {
        EXPECT_EQ(ves_icall_System_GC_AllocPinnedArray_raw(r.type, r.length), nullptr);
        EXPECT_EQ(take_pending(), r.raised);
    }

    VornClass *eager = fixture_class("Eager");
    VornVtable *vt = vorn_class_vtable_checked(eager, &error);
    ASSERT_NE(vt, nullptr);
    // Another test may already have initialised Eager in the same process, so the counter starts
    // at 0 or 1 depending on what ran before. The check works for both: from 0 it must become 1,
    // and any other value must stay as it was.
    const int32_t before = *static_cast<int32_t *>(vorn_vtable_get_static_field_data(vt));
    ves_icall_System_Reflection_RuntimeConstructorInfo_InvokeClassConstructor_raw(m_class_get_byval_arg(eager));
    EXPECT_EQ(take_pending(), "");
    EXPECT_EQ(*static_cast<int32_t *>(vorn_vtable_get_static_field_data(vt)), before ? before : 1)
        << "runs once, at most";
    ves_icall_System_Reflection_RuntimeConstructorInfo_InvokeClassConstructor_raw(nullptr);
    EXPECT_EQ(take_pending(), "ArgumentNullException");

    VornClass *nullable = nullable_of(vorn_defaults.int32_class);
    ASSERT_NE(nullable, nullptr);
    VornObject *nullable_type = type_object(nullable);
    int32_t seven = 7;
    VornObject *boxed = vorn_value_box_checked(vorn_defaults.int32_class, &seven, &error);
    // Ordinary boxing turns a nullable into a boxed T or null. This entry instead gives a box
    // whose class is Nullable<int> itself, and the way back must return an Int32 box that still
    // holds 7.
    VornObject *to = ves_icall_System_RuntimeMethodHandle_ReboxToNullable_raw(&boxed, &nullable_type);
    EXPECT_EQ(take_pending(), "");
    ASSERT_NE(to, nullptr);
    EXPECT_EQ(to->vtable->klass, nullable);
    VornObject *back = ves_icall_System_RuntimeMethodHandle_ReboxFromNullable_raw(&to);
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(back->vtable->klass, vorn_defaults.int32_class);
    EXPECT_EQ(*reinterpret_cast<int32_t *>(reinterpret_cast<uint8_t *>(back) + sizeof(VornObject)), 7);
    VornObject *none = nullptr;
    // A null value becomes a box too, a nullable without a value, and turns into null on the way
    // back. The two calls thus undo each other for the empty case as well.
    VornObject *empty = ves_icall_System_RuntimeMethodHandle_ReboxToNullable_raw(&none, &nullable_type);
    ASSERT_NE(empty, nullptr);
    EXPECT_EQ(ves_icall_System_RuntimeMethodHandle_ReboxFromNullable_raw(&empty), nullptr) << "no value: null";
    EXPECT_EQ(ves_icall_System_RuntimeMethodHandle_ReboxFromNullable_raw(&boxed), boxed) << "not a nullable: as is";
    EXPECT_EQ(ves_icall_System_RuntimeMethodHandle_ReboxFromNullable_raw(&none), nullptr);
    VornObject *text = reinterpret_cast<VornObject *>(vorn_string_new_checked("x", &error));
    EXPECT_EQ(ves_icall_System_RuntimeMethodHandle_ReboxToNullable_raw(&text, &nullable_type), nullptr);
    EXPECT_EQ(take_pending(), "InvalidCastException") << "a value of another class than T";
    // Here the value is fine and the target type is wrong, so the exception is ArgumentException;
    // a wrong value for a proper nullable type gives InvalidCastException just above.
    EXPECT_EQ(ves_icall_System_RuntimeMethodHandle_ReboxToNullable_raw(&boxed, &int_type), nullptr);
    EXPECT_EQ(take_pending(), "ArgumentException") << "not a Nullable<T> type";
}

// The text of the exception the last entry left pending ("" for none); the pending slot is cleared.
std::string take_pending_message()
{
    VornThreadInternal *thread = vorn_thread_internal_current();
    auto *exc = reinterpret_cast<VornException *>(thread->pending_exception);
    thread->pending_exception = nullptr;
    // An exception without a message gives the same empty string as no exception at all, so this
    // suits checks against a definite text; whether anything was raised is a question for
    // take_pending.
    if (!exc || !exc->message)
        return "";
    char *text = vorn_string_to_utf8(exc->message);
    std::string message = text;
    vorneg_g_free(text);
    return message;
}

TEST_F(IcallJit, RefusalsOfArrayEnumAndInitialiserCallsCarryTheirMessages)
{
    VornError error;
    VornArray *four = vorn_array_new_checked(vorn_defaults.int32_class, 4, &error);
    VornArray *pairs = vorn_array_new_checked(fixture_class("Pair"), 1, &error);
    ASSERT_TRUE(four && pairs);
    // Four int32 need 16 bytes and the field has 12. In the next call one Pair needs just eight,
    // so that refusal must come from the element type, and its message says so.
    ves_icall_System_Runtime_CompilerServices_RuntimeHelpers_InitializeArray_raw(&four, bodies_field("Twelve"));
    EXPECT_EQ(take_pending_message(), "Field not large enough to fill array");
    ves_icall_System_Runtime_CompilerServices_RuntimeHelpers_InitializeArray_raw(&pairs, bodies_field("Twelve"));
    EXPECT_EQ(take_pending_message(), "Cannot initialize array of non-primitive type");
    int32_t count = 0;
    ves_icall_System_Runtime_CompilerServices_RuntimeHelpers_GetSpanDataFrom_raw(
        bodies_field("NoData"), m_class_get_byval_arg(vorn_defaults.int32_class), &count);
    EXPECT_EQ(take_pending_message(), "Field 'NoData' doesn't have an RVA");

    VornObject *not_enum = type_object(vorn_defaults.int32_class);
    VornObject *values = nullptr, *names = nullptr;
    ves_icall_System_Enum_GetEnumValuesAndNames_raw(&not_enum, &values, &names);
    EXPECT_EQ(take_pending_message(), "Type provided must be an Enum.");

    int32_t three[] = {3}, near_max[] = {INT32_MAX - 1};
    VornArray *made = nullptr;
    // 3 + 2147483646 is two more than Int32.MaxValue, the same row as in the InternalCreate test,
    // here checked for its text.
    ves_icall_System_Array_InternalCreate(&made, m_class_get_byval_arg(vorn_defaults.int32_class), 1, three, near_max);
    EXPECT_EQ(take_pending_message(), "Length + bound must not exceed Int32.MaxValue.");
    ves_icall_System_Array_InternalCreate(&made, m_class_get_byval_arg(vorn_defaults.void_class), 1, three, nullptr);
    EXPECT_EQ(take_pending_message(), "Arrays of System.Void are not supported.");
}

} // namespace
