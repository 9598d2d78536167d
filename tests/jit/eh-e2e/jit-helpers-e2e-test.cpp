// The engine's JIT helpers through compiled code (helpers.il): array constructors with lengths
// and lower bounds, stelem.ref checks, user strings, class constructors, method pointers and
// casts; a helper's failure reaches a compiled clause as its managed exception.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <limits>
#include <string>

#include "e2e-support.h"
#include "eh-e2e-support.h"
#include "engine/helpers/jit-helpers.h"
#include "metadata/class/class-members-query.h"
#include "metadata/class/class-methods-slots.h"
#include "metadata/class/class-internals.h"
#include "metadata/class/class-lookup.h"
#include "metadata/class/class-services.h"
#include "utils/diagnostics/vorn-error.h"
#include "vm/objects/object-layout.h"
#include "vm/objects/object-jit-helpers.h"
#include "vm/objects/object.h"
#include "vm/types/vtable.h"
#include "metadata/class/class-constructed.h"
#include "vm/threads/threads.h"

namespace {

// gtest runs SetUp before each test body, so the engine start is requested again for each test
// that runs in the same process.
struct JitHelpersE2e : ::testing::Test {
    void SetUp() override
    {
        // A helper's failure travels as the thread's pending exception, on the managed thread
        // the start attached.
        eh_e2e::start();
        eh_e2e::end_unwinding_at_stack_top(eh_e2e::exit_on_unhandled);
    }
};

// Method `name` of class Helpers, compiled, as a function pointer of type F.
template <typename F> F helpers_code_of(const char *name, int params)
{
    // Nothing checks F against the method's IL signature: return type, parameter types and
    // `params` must be kept in step with helpers.il by hand. A null from the compile passes
    // through the cast, which is why most tests assert on the pointer before calling it.
    return reinterpret_cast<F>(e2e::compile_of("Helpers", name, params));
}

using eh_e2e::class_name;

// The compiled methods return either the array they made or the exception they caught, both typed
// as VornObject. The class's rank tells them apart: it is 0 for an exception, so the caller gets
// null for that as well as for a null result.
VornArray *as_array(VornObject *obj)
{
    return obj && obj->vtable->klass->rank ? reinterpret_cast<VornArray *>(obj) : nullptr;
}

// Each character is cut down to one byte, so the result matches the string only while all
// characters are ASCII, as the fixture's greeting is.
std::string utf8(VornString *s)
{
    std::string out;
    for (int32_t i = 0; i < s->length; i++)
        out.push_back(static_cast<char>(s->chars[i]));
    return out;
}

// An allocation failure is recorded as a non-fatal expectation and the object is returned
// regardless, so the calling test carries on. The error is read before the cleanup releases it.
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
    auto f = helpers_code_of<VornObject *(*)(int32_t, int32_t)>("NewRect", 2);
    ASSERT_NE(f, nullptr);
    // The two cases with a zero dimension must still give a real array: 0x5 and 7x0 hold no
    // elements, yet each keeps both of its lengths in the bounds.
    const int32_t cases[][2] = {{2, 3}, {0, 5}, {1, 1}, {7, 0}};
    for (const auto &c : cases) {
        VornArray *a = as_array(f(c[0], c[1]));
        ASSERT_NE(a, nullptr) << c[0] << "x" << c[1];
        EXPECT_EQ(a->object.vtable->klass->rank, 2);
        // max_length counts the elements of all dimensions together: 2x3 gives 6, 0x5 gives 0.
        EXPECT_EQ(a->max_length, uint32_t(c[0] * c[1]));
        EXPECT_EQ(a->bounds[0].length, uint32_t(c[0]));
        EXPECT_EQ(a->bounds[1].length, uint32_t(c[1]));
        EXPECT_EQ(a->bounds[0].lower_bound, 0);
        EXPECT_EQ(a->bounds[1].lower_bound, 0);
    }
}

TEST_F(JitHelpersE2e, NegativeLengthsAreOverflows)
{
    auto f = helpers_code_of<VornObject *(*)(int32_t, int32_t)>("NewRect", 2);
    ASSERT_NE(f, nullptr);
    // A negative length is refused in either position. The smallest int32_t is included because
    // its negation does not fit in 32 bits, so a check that negates the value would miss it.
    const int32_t cases[][2] = {{-1, 3}, {3, -1}, {std::numeric_limits<int32_t>::min(), 1}};
    for (const auto &c : cases)
        EXPECT_STREQ(class_name(f(c[0], c[1])), "OverflowException") << c[0] << "x" << c[1];
}

TEST_F(JitHelpersE2e, FourArgumentsAreLowerBoundsThenLengths)
{
    auto f = helpers_code_of<VornObject *(*)(int32_t, int32_t, int32_t, int32_t)>("NewBounded", 4);
    ASSERT_NE(f, nullptr);
    // The arguments go in pairs, one per dimension, each a lower bound followed by a length. {1,
    // 2, 3, 4} makes a first dimension of 2 elements starting at 1 and a second of 4 starting at
    // 3, 8 elements in all. Only lengths must be non-negative: -5 is a valid lower bound.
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
    auto f = helpers_code_of<VornObject *(*)(int32_t, int32_t, int32_t)>("NewCube", 3);
    ASSERT_NE(f, nullptr);
    VornArray *a = as_array(f(2, 3, 4));
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(a->max_length, 24u);
    // The lengths passed were 2, 3 and 4, so dimension i has length i + 2; their product is the 24
    // checked above.
    for (int i = 0; i < 3; i++)
        EXPECT_EQ(a->bounds[i].length, uint32_t(i + 2));
    EXPECT_STREQ(class_name(f(2, -3, 4)), "OverflowException");
}

// The Set accessor of a two-dimensional reference array checks the value against the array's
// actual element class: a string array seen as object[,] refuses a plain object.
TEST_F(JitHelpersE2e, StoreRefChecksTheElementClass)
{
    auto f = helpers_code_of<VornObject *(*)(int32_t, VornObject *)>("StoreRef", 2);
    ASSERT_NE(f, nullptr);
    VornObject *plain = new_of("System", "Object");
    VornObject *text = reinterpret_cast<VornObject *>(helpers_code_of<VornString *(*)()>("Greeting", 0)());
    // `strings` selects the array the method creates: 1 for a string array seen as object[,], 0
    // for a plain object array. `stored` says whether the method returns the array or the
    // exception it caught.
    struct Case {
        int32_t strings;
        VornObject *value;
        bool stored;
    };
    // The same plain object is accepted by the object array and refused by the string array, so
    // the outcome depends on the array's own element class and not on the static type. Null fits
    // either kind of array.
    const Case cases[] = {{0, plain, true}, {0, text, true}, {1, text, true}, {1, nullptr, true}, {1, plain, false}};
    for (const Case &c : cases) {
        VornObject *r = f(c.strings, c.value);
        VornArray *a = as_array(r);
        if (c.stored) {
            ASSERT_NE(a, nullptr) << class_name(r);
            // The method stores into the first element, so the reference is read back from the
            // start of the element data.
            EXPECT_EQ(*reinterpret_cast<VornObject **>(a->vector), c.value);
        } else {
            EXPECT_STREQ(class_name(r), "ArrayTypeMismatchException");
        }
    }
}

TEST_F(JitHelpersE2e, UserStringsAreInterned)
{
    auto f = helpers_code_of<VornString *(*)()>("Greeting", 0);
    ASSERT_NE(f, nullptr);
    VornString *first = f();
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(utf8(first), "helpers: hello");
    // Compares pointers, not text: a second execution must give the very same string object.
    EXPECT_EQ(f(), first);
}

TEST_F(JitHelpersE2e, CastsPassInstancesAndRaiseInvalidCast)
{
    auto f = helpers_code_of<VornObject *(*)(VornObject *)>("CastToString", 1);
    ASSERT_NE(f, nullptr);
    VornObject *text = reinterpret_cast<VornObject *>(helpers_code_of<VornString *(*)()>("Greeting", 0)());
    // A successful cast returns the object it was given, and null passes the cast without an
    // exception.
    EXPECT_EQ(f(text), text);
    EXPECT_EQ(f(nullptr), nullptr);
    EXPECT_STREQ(class_name(f(new_of("System", "Object"))), "InvalidCastException");
    // Repeats the first cast after a failing one, so a refused object must not disturb the answer
    // for a string.
    EXPECT_EQ(f(text), text) << "a cached pass";
}

TEST_F(JitHelpersE2e, MethodPointersCallTheirMethod)
{
    auto f = helpers_code_of<int32_t (*)(int32_t)>("CallThroughPointer", 1);
    ASSERT_NE(f, nullptr);
    // The method reached through the pointer doubles its argument, so -7 gives -14.
    for (int32_t a : {0, 1, -7, 1000})
        EXPECT_EQ(f(a), 2 * a);
}

// The static field address helper runs the class constructor once before answering: the
// constructor is compiled from IL and run by the engine's runtime invoke, and counts its runs.
TEST_F(JitHelpersE2e, StaticFieldAddressRunsTheClassConstructor)
{
    VornClass *klass = vorn_class_from_name(e2e::fixture_image(), "", "Initialised");
    ASSERT_NE(klass, nullptr);
    VornError error;
    error_init(&error);
    VornMethod *cctor = vorn_class_get_method_from_name_checked(klass, ".cctor", 0, 0, &error);
    ASSERT_NE(cctor, nullptr);
    VornClassField *field = vorn_class_get_field_from_name_full(klass, "Value", nullptr);
    ASSERT_NE(field, nullptr);
    // This first address lookup is what triggers the constructor; 4242 is the value it leaves in
    // the field.
    auto *value = static_cast<int32_t *>(vorn_class_static_field_address(field));
    ASSERT_NE(value, nullptr);
    EXPECT_EQ(*value, 4242);
    *value = 7;
    // The field was overwritten with 7 just before this second lookup. Another constructor run
    // would put 4242 back, so finding 7 shows that the lookup only returned the address.
    EXPECT_EQ(vorn_class_static_field_address(field), value);
    EXPECT_EQ(*value, 7) << "the constructor runs once";
    VornClassField *runs = vorn_class_get_field_from_name_full(klass, "Runs", nullptr);
    ASSERT_NE(runs, nullptr);
    // The counter's address comes from the same helper, so this lookup too would run the
    // constructor if it were still due. A count of 1 covers all three lookups.
    EXPECT_EQ(*static_cast<int32_t *>(vorn_class_static_field_address(runs)), 1);
}

// --- The helpers called directly: their pending exceptions and caches ----------------------

// Takes the calling thread's pending exception.
VornObject *take_pending()
{
    // Stays null when nothing is pending, which the tests read as "no failure". Taking the
    // exception also empties the slot, so a test must take each expected exception before it
    // checks the next call.
    VornObject *exc = nullptr;
    vorn_thread_execute_interruption(&exc);
    return exc;
}

std::string full_name(VornObject *obj)
{
    if (!obj)
        return "(none)";
    VornClass *klass = obj->vtable->klass;
    return std::string(klass->name_space) + "." + klass->name;
}

VornClass *corlib_class(const char *name_space, const char *name)
{
    return vorn_class_load_from_name(vorn_get_corlib(), name_space, name);
}

TEST_F(JitHelpersE2e, ThrowHelpersLeaveTheirExceptionPending)
{
    // `raise` is a plain function pointer, so helpers that need arguments are wrapped in lambdas
    // without captures. That is why the method access case looks up its two methods inside its own
    // body.
    struct Case {
        void (*raise)();
        const char *exception;
    };
    const Case cases[] = {
        {vorn_throw_ambiguous_implementation, "System.Runtime.AmbiguousImplementationException"},
        {vorn_throw_bad_image, "System.BadImageFormatException"},
        {vorn_throw_not_supported, "System.NotSupportedException"},
        {vorn_throw_platform_not_supported, "System.PlatformNotSupportedException"},
        {[] { vorn_throw_invalid_program("bad stack"); }, "System.InvalidProgramException"},
        {[] {
             VornClass *klass = vorn_class_from_name(e2e::fixture_image(), "", "Helpers");
             VornError error;
             error_init(&error);
             VornMethod *a = vorn_class_get_method_from_name_checked(klass, "Twice", 1, 0, &error);
             VornMethod *b = vorn_class_get_method_from_name_checked(klass, "Greeting", 0, 0, &error);
             vorn_throw_method_access(a, b);
         },
         "System.MethodAccessException"},
    };
    for (const Case &c : cases) {
        // An exception left over from an earlier step would be credited to the next helper, so the
        // slot must be empty before each call.
        ASSERT_EQ(take_pending(), nullptr);
        c.raise();
        EXPECT_EQ(full_name(take_pending()), c.exception);
    }
    // These two helpers are expected to return normally and leave nothing pending.
    vorn_break();
    vorn_dummy_jit_icall();
    EXPECT_EQ(take_pending(), nullptr);
}

TEST_F(JitHelpersE2e, CorlibExceptionsAreCreatedNotThrown)
{
    const char *names[] = {"InvalidOperationException", "ArgumentException", "OverflowException"};
    for (const char *name : names) {
        VornClass *klass = corlib_class("System", name);
        // The helper gets only a type token, so the class must belong to the core library. It
        // hands the exception back as its result, and the pending slot must stay empty.
        VornObject *exc = vorn_create_corlib_exception_0(klass->type_token);
        ASSERT_NE(exc, nullptr) << name;
        EXPECT_EQ(exc->vtable->klass, klass);
        EXPECT_EQ(take_pending(), nullptr) << name;
    }
}

TEST_F(JitHelpersE2e, IsinstCacheAnswersWithoutATypeTest)
{
    VornClass *string_class = corlib_class("System", "String");
    VornObject *plain = new_of("System", "Object");
    VornObject *text = reinterpret_cast<VornObject *>(helpers_code_of<VornString *(*)()>("Greeting", 0)());
    // The cache is one word holding the vtable of the last object tested, with the lowest bit set
    // when the answer was no. This relies on vtable addresses being even. Zero means nothing is
    // cached yet.
    uintptr_t cache = 0;
    EXPECT_EQ(vorn_object_isinst_with_cache(plain, string_class, &cache), nullptr);
    EXPECT_EQ(cache, reinterpret_cast<uintptr_t>(plain->vtable) | 1);
    // The cache now holds the plain object's vtable with the "no" bit, which does not match a
    // string, so a full type test runs and its positive answer replaces the entry.
    EXPECT_EQ(vorn_object_isinst_with_cache(text, string_class, &cache), text);
    EXPECT_EQ(cache, reinterpret_cast<uintptr_t>(text->vtable));
    // A cached negative answer for the string vtable answers null: no type test ran.
    cache = reinterpret_cast<uintptr_t>(text->vtable) | 1;
    EXPECT_EQ(vorn_object_isinst_with_cache(text, string_class, &cache), nullptr);
    EXPECT_EQ(vorn_object_isinst_with_cache(nullptr, string_class, &cache), nullptr);
    EXPECT_EQ(take_pending(), nullptr);
}

TEST_F(JitHelpersE2e, CastclassCacheAndFailures)
{
    VornClass *string_class = corlib_class("System", "String");
    VornObject *plain = new_of("System", "Object");
    VornObject *text = reinterpret_cast<VornObject *>(helpers_code_of<VornString *(*)()>("Greeting", 0)());
    uintptr_t cache = 0;
    // Unlike the isinst cache, this one is expected to record successful casts only, as the vtable
    // without a marker bit.
    EXPECT_EQ(vorn_object_castclass_with_cache(text, string_class, &cache), text);
    EXPECT_EQ(cache, reinterpret_cast<uintptr_t>(text->vtable));
    EXPECT_EQ(vorn_object_castclass_with_cache(nullptr, string_class, &cache), nullptr);
    EXPECT_EQ(take_pending(), nullptr);
    // A failed cast returns null just as casting null does; the pending exception is what tells
    // the two apart.
    EXPECT_EQ(vorn_object_castclass_with_cache(plain, string_class, &cache), nullptr);
    EXPECT_EQ(full_name(take_pending()), "System.InvalidCastException");
    EXPECT_EQ(cache, reinterpret_cast<uintptr_t>(text->vtable)) << "a failure leaves the cache";
}

TEST_F(JitHelpersE2e, UnboxCastsBetweenAnEnumAndItsUnderlyingClass)
{
    VornClass *colour = vorn_class_from_name(e2e::fixture_image(), "", "Colour");
    ASSERT_NE(colour, nullptr);
    VornClass *int_class = corlib_class("System", "Int32");
    VornClass *long_class = corlib_class("System", "Int64");
    // One int32_t serves as the source for both boxes, because the enum's underlying class is
    // Int32.
    int32_t one = 1;
    VornError error;
    error_init(&error);
    VornObject *boxed_int = vorn_value_box_checked(int_class, &one, &error);
    VornObject *boxed_colour = vorn_value_box_checked(colour, &one, &error);
    ASSERT_TRUE(is_ok(&error));
    struct Case {
        VornObject *obj;
        VornClass *to;
        bool passes;
    };
    // A box of the enum and a box of its underlying class pass as each other in both directions,
    // and the result is the same object, not a new box. Int64 is refused for both.
    const Case cases[] = {{boxed_int, colour, true},    {boxed_colour, int_class, true},
                          {boxed_int, int_class, true}, {boxed_colour, colour, true},
                          {boxed_int, long_class, false}, {boxed_colour, long_class, false}};
    for (const Case &c : cases) {
        VornObject *r = vorn_object_castclass_unbox(c.obj, c.to);
        EXPECT_EQ(r, c.passes ? c.obj : nullptr) << c.obj->vtable->klass->name << " to " << c.to->name;
        EXPECT_EQ(full_name(take_pending()), c.passes ? "(none)" : "System.InvalidCastException");
    }
    EXPECT_EQ(vorn_object_castclass_unbox(nullptr, colour), nullptr);
}

// `params` selects among the array class's constructors: for rank 2, two parameters mean lengths
// only and four mean a lower bound and a length for each dimension. The lookup error is dropped,
// so a missing constructor shows up as a null result.
VornMethod *array_ctor(VornClass *element, int rank, int params)
{
    VornClass *array_class = vorn_class_create_array(element, (uint32_t)rank);
    VornError error;
    error_init(&error);
    VornMethod *ctor = vorn_class_get_method_from_name_checked(array_class, ".ctor", params, 0, &error);
    vorn_error_cleanup(&error);
    return ctor;
}

TEST_F(JitHelpersE2e, ArrayArgumentCountsThatDoNotFitFailCleanly)
{
    VornClass *int_class = corlib_class("System", "Int32");
    VornMethod *rect = array_ctor(int_class, 2, 2);
    ASSERT_NE(rect, nullptr);
    // Four words are supplied so that the deliberately wrong count of 3 still stays within the
    // buffer. The constructor takes two arguments, so counts of 3 and -1 and the one-argument
    // helper must all be refused. The final call with 2 uses just the first two words, giving 2 *
    // 3 = 6 elements.
    intptr_t words[4] = {2, 3, 4, 5};
    EXPECT_EQ(vorn_array_new_n_icall(rect, 3, words), nullptr);
    EXPECT_EQ(full_name(take_pending()), "System.InvalidProgramException");
    EXPECT_EQ(vorn_array_new_n_icall(rect, -1, words), nullptr);
    EXPECT_EQ(full_name(take_pending()), "System.InvalidProgramException");
    EXPECT_EQ(vorn_array_new_1(rect, 4), nullptr);
    EXPECT_EQ(full_name(take_pending()), "System.InvalidProgramException");
    VornArray *a = vorn_array_new_n_icall(rect, 2, words);
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(a->max_length, 6u);
    EXPECT_EQ(take_pending(), nullptr);
}

TEST_F(JitHelpersE2e, AllocationHelpersReportRefusalsAsPendingExceptions)
{
    VornClass *int_class = corlib_class("System", "Int32");
    VornError error;
    error_init(&error);
    // The array helper takes a vtable rather than a class, so the vtable of the one-dimensional
    // int array is obtained first.
    VornVtable *vector_vt = vorn_class_vtable_checked(vorn_class_create_array(int_class, 1), &error);
    ASSERT_NE(vector_vt, nullptr);
    VornArray *a = ves_icall_array_new_specific(vector_vt, 5);
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(a->max_length, 5u);
    EXPECT_EQ(ves_icall_array_new_specific(vector_vt, -1), nullptr);
    EXPECT_EQ(full_name(take_pending()), "System.OverflowException");
    VornString *s = ves_icall_string_alloc(3);
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(s->length, 3);
    // A negative length is reported differently here: the string helper raises
    // OutOfMemoryException where the array helper raised OverflowException.
    EXPECT_EQ(ves_icall_string_alloc(-1), nullptr);
    EXPECT_EQ(full_name(take_pending()), "System.OutOfMemoryException");
    VornObject *obj = ves_icall_object_new(corlib_class("System", "Object"));
    ASSERT_NE(obj, nullptr);
    EXPECT_EQ(ves_icall_object_new_specific(obj->vtable)->vtable, obj->vtable);
    EXPECT_EQ(take_pending(), nullptr);
}

TEST_F(JitHelpersE2e, CoreLibraryObjectsAndStringsByRow)
{
    VornClass *object_class = corlib_class("System", "Object");
    // A metadata token keeps its table number in the top byte and the row in the low 24 bits. The
    // helper wants just the row, so the mask removes the table: 0x02000005 would become 5.
    VornObject *obj = vorn_helper_newobj_mscorlib((int32_t)(object_class->type_token & 0xFFFFFF));
    ASSERT_NE(obj, nullptr);
    EXPECT_EQ(obj->vtable->klass, object_class);
    EXPECT_EQ(take_pending(), nullptr);
    // 0xFFFFFF is the largest row that 24 bits can express. The test requires a null result and
    // some pending exception but does not fix its class; the string lookup below is held to the
    // same terms.
    EXPECT_EQ(vorn_helper_newobj_mscorlib(0xFFFFFF), nullptr);
    EXPECT_NE(take_pending(), nullptr);
    EXPECT_EQ(vorn_helper_ldstr(e2e::fixture_image(), 0x7FFFFF), nullptr);
    EXPECT_NE(take_pending(), nullptr);
}

TEST_F(JitHelpersE2e, NullReceiversRaiseNullReference)
{
    VornClass *klass = corlib_class("System", "Object");
    VornError error;
    error_init(&error);
    VornMethod *to_string = vorn_class_get_method_from_name_checked(klass, "ToString", 0, 0, &error);
    ASSERT_NE(to_string, nullptr);
    EXPECT_EQ(vorn_ldvirtfn(nullptr, to_string), nullptr);
    EXPECT_EQ(full_name(take_pending()), "System.NullReferenceException");
    // This check returns no value, so the pending exception is the only sign that the null array
    // was refused.
    vorn_helper_stelem_ref_check(nullptr, new_of("System", "Object"));
    EXPECT_EQ(full_name(take_pending()), "System.NullReferenceException");
    // The same method with a real receiver gives a pointer and leaves nothing pending, which ties
    // the earlier failure to the null receiver.
    EXPECT_NE(vorn_ldvirtfn(new_of("System", "Object"), to_string), nullptr);
    EXPECT_EQ(take_pending(), nullptr);
}

} // namespace
