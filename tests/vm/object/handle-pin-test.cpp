// GC handles made from, compared with and stored through handles; pinned addresses of array
// elements, string characters and boxed data; reference copies between arrays and element reads
// into handles; the handle forms of string and array creation; and the checks of their
// arguments. Every case runs in a handle frame of its own.
#include <gtest/gtest.h>

#include <cstring>

#include "metadata/class/class-constructed.h"
#include "metadata/class/class-services.h"
#include "sgen/api/sgen-vorn-gchandles.h"
#include "support/host-start.h"
#include "utils/diagnostics/vorn-error.h"
#include "vm/objects/handle-pin.h"
#include "vm/objects/object-public.h"
#include "vm/objects/object.h"
#include "vm/objects/string.h"
#include "vm/tables/handle-stack.h"
#include "support/death-test-child.h"

namespace {

// The collector's table of a runtime GC handle (its value is slot index x 8 + type + 1).
int handle_type(VornGCHandle gchandle) { return (int)((vorn_gchandle_to_sgen(gchandle) - 1) % 8); }

// The handle goes into whichever handle frame is open at the call, so the result is usable only
// until that frame closes. A creation error is recorded as a non-fatal failure, and the handle is
// returned all the same.
VornObject **new_string(const char *text)
{
    VornError error;
    error_init(&error);
    VornObject **handle = vorn_string_new_handle(text, &error);
    EXPECT_TRUE(is_ok(&error));
    vorn_error_cleanup(&error);
    return handle;
}

VornArray **new_array(VornClass *element, uintptr_t length)
{
    VornError error;
    error_init(&error);
    VornObject **handle = vorn_array_new_handle(element, length, &error);
    EXPECT_TRUE(is_ok(&error));
    vorn_error_cleanup(&error);
    return reinterpret_cast<VornArray **>(handle);
}

// Boxing answers with a raw object pointer, unlike the two helpers above; the handle is made only
// in the return statement. Keep code that allocates out of the gap between the two.
VornObject **boxed_int(int32_t value)
{
    VornError error;
    error_init(&error);
    VornObject *box = vorn_value_box_checked(vorn_defaults.int32_class, &value, &error);
    EXPECT_TRUE(is_ok(&error));
    vorn_error_cleanup(&error);
    return vorn_handle_new(box, nullptr);
}

// The element size is fixed at that of a pointer, so this suits arrays of references only. The
// address is worked out afresh from the array's handle on each call, so callers need not keep an
// address into the array.
VornObject **element_slot(VornArray **array, uintptr_t index)
{
    return reinterpret_cast<VornObject **>(vorn_array_addr_with_size(*array, sizeof(void *), index));
}

class HandlePin : public testing::Test {
protected:
    void SetUp() override { test_host_start::enter_managed_thread(); }
};

TEST_F(HandlePin, GcHandlesMadeFromAHandleHoldItsObjectInTheirTable)
{
    VornHandleFrame frame;
    VornObject **obj = new_string("held");
    VornObject **other = new_string("other");
    struct Case {
        const char *what;
        // The lambdas capture nothing and so convert to this plain function pointer; they supply
        // the bool argument that separates a pinned handle from a normal one. The two weak makers
        // already have this signature.
        VornGCHandle (*make)(VornObject **);
        int type;
    } cases[] = {
        {"normal", [](VornObject **h) { return vorn_gchandle_from_handle(h, false); }, HANDLE_NORMAL},
        {"pinned", [](VornObject **h) { return vorn_gchandle_from_handle(h, true); }, HANDLE_PINNED},
        {"weak", vorn_gchandle_new_weakref_from_handle, HANDLE_WEAK},
        {"weak, tracking resurrection", vorn_gchandle_new_weakref_from_handle_track_resurrection,
         HANDLE_WEAK_TRACK},
    };
    // The steps build on each other: the GC handle starts on obj, is moved to other, is cleared,
    // and is freed only after the cleared state has been read.
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        VornGCHandle gchandle = c.make(obj);
        EXPECT_EQ(handle_type(gchandle), c.type);
        EXPECT_EQ(vorn_gchandle_get_target_internal(gchandle), *obj);
        EXPECT_TRUE(vorn_gchandle_target_equal(gchandle, obj));
        EXPECT_FALSE(vorn_gchandle_target_equal(gchandle, other));
        EXPECT_EQ(*vorn_gchandle_get_target_handle(gchandle), *obj);
        // What gets stored is the object that other refers to, not the address of its slot.
        vorn_gchandle_set_target_handle(gchandle, other);
        EXPECT_EQ(vorn_gchandle_get_target_internal(gchandle), *other);
        // A null handle clears the target but does not free the GC handle, which can still be read
        // and compared below.
        vorn_gchandle_set_target_handle(gchandle, nullptr);
        EXPECT_EQ(vorn_gchandle_get_target_internal(gchandle), nullptr);
        EXPECT_TRUE(vorn_gchandle_target_equal(gchandle, nullptr));
        EXPECT_TRUE(VORN_HANDLE_IS_NULL(vorn_gchandle_get_target_handle(gchandle)));
        vorn_gchandle_free_internal(gchandle);
    }
    // A null handle gives a handle on no object.
    VornGCHandle empty = vorn_gchandle_from_handle(nullptr, false);
    EXPECT_EQ(vorn_gchandle_get_target_internal(empty), nullptr);
    vorn_gchandle_free_internal(empty);
}

TEST_F(HandlePin, PinnedAddressesPointIntoTheirObjects)
{
    VornHandleFrame frame;
    VornArray **ints = new_array(vorn_defaults.int32_class, 10);
    VornString **text = reinterpret_cast<VornString **>(new_string("pin"));
    VornObject **box = boxed_int(42);
    VornGCHandle gchandle = 0;

    // With element size 4, index 3 lies 12 bytes past element 0. The pin keeps the array in place,
    // so the base read again from ints on the next line still matches the returned address.
    void *element = vorn_array_handle_pin_with_size(ints, 4, 3, &gchandle);
    EXPECT_EQ(element, vorn_array_addr_with_size(*ints, 4, 0) + 3 * 4);
    EXPECT_EQ(handle_type(gchandle), HANDLE_PINNED);
    EXPECT_EQ(vorn_gchandle_get_target_internal(gchandle), reinterpret_cast<VornObject *>(*ints));
    // The same variable receives the next pin, so this one has to be freed before its value is
    // overwritten.
    vorn_gchandle_free_internal(gchandle);

    uint16_t *chars = vorn_string_handle_pin_chars(text, &gchandle);
    EXPECT_EQ(chars[0], 'p');
    EXPECT_EQ(chars[2], 'n');
    EXPECT_EQ(handle_type(gchandle), HANDLE_PINNED);
    EXPECT_EQ(vorn_gchandle_get_target_internal(gchandle), reinterpret_cast<VornObject *>(*text));
    vorn_gchandle_free_internal(gchandle);

    // The address returned is that of the boxed value itself, past the object header, so it can be
    // read directly as an int32_t.
    int32_t *data = static_cast<int32_t *>(vorn_object_handle_pin_unbox(box, &gchandle));
    EXPECT_EQ(*data, 42);
    EXPECT_EQ(handle_type(gchandle), HANDLE_PINNED);
    EXPECT_EQ(vorn_gchandle_get_target_internal(gchandle), *box);
    vorn_gchandle_free_internal(gchandle);
}

TEST_F(HandlePin, ReferencesCopyBetweenArraysAndIntoHandles)
{
    VornHandleFrame frame;
    VornArray **source = new_array(vorn_defaults.object_class, 4);
    VornArray **dest = new_array(vorn_defaults.object_class, 4);
    const char *texts[] = {"a", "b", "c", "d"};
    for (uintptr_t i = 0; i < 4; ++i)
        *element_slot(source, i) = *new_string(texts[i]);
    // Two references go from source indexes 1 and 2 to dest indexes 2 and 3, leaving dest as null,
    // null, "b", "c". The checks compare object identity, not text: the copy shares the strings.
    vorn_array_handle_memcpy_refs(dest, 2, source, 1, 2);
    EXPECT_EQ(*element_slot(dest, 0), nullptr);
    EXPECT_EQ(*element_slot(dest, 1), nullptr);
    EXPECT_EQ(*element_slot(dest, 2), *element_slot(source, 1));
    EXPECT_EQ(*element_slot(dest, 3), *element_slot(source, 2));
    // The destination must be an existing handle: getref fills the slot made here instead of
    // returning a new one.
    VornObject **read = vorn_new_null();
    vorn_handle_array_getref(read, source, 3);
    EXPECT_EQ(*read, *element_slot(source, 3));
}

// The creations that answer in a handle push their result, a failed one as a handle on nothing.
TEST_F(HandlePin, CreationsAnswerInAHandle)
{
    VornHandleFrame frame;
    // The two bytes c3 a9 are the UTF-8 form of the single UTF-16 unit 0xe9, so three input bytes
    // give a length of 2.
    VornString *text = reinterpret_cast<VornString *>(*new_string("h\xc3\xa9"));
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(text->length, 2);
    EXPECT_EQ(text->chars[1], 0xe9);

    // Two rows by three columns make 6 elements. The lower bounds affect only the valid indexes: 1
    // to 2 in the first dimension and -4 to -2 in the second.
    uintptr_t lengths[] = {2, 3};
    intptr_t lower_bounds[] = {1, -4};
    VornError error;
    error_init(&error);
    VornArray **matrix = reinterpret_cast<VornArray **>(vorn_array_new_full_handle(
        vorn_class_create_array(vorn_defaults.int32_class, 2), lengths, lower_bounds, &error));
    EXPECT_TRUE(is_ok(&error));
    ASSERT_FALSE(VORN_HANDLE_IS_NULL(reinterpret_cast<VornObject **>(matrix)));
    ASSERT_NE((*matrix)->bounds, nullptr);
    EXPECT_EQ((*matrix)->max_length, 6u);
    EXPECT_EQ((*matrix)->bounds[0].length, 2u);
    EXPECT_EQ((*matrix)->bounds[0].lower_bound, 1);
    EXPECT_EQ((*matrix)->bounds[1].length, 3u);
    EXPECT_EQ((*matrix)->bounds[1].lower_bound, -4);

    // Each length fits in 32 bits, but their product, 0x80000000 x 2, is 2^32 elements, one more
    // than a 32-bit count can hold.
    uintptr_t too_long[] = {0x80000000u, 2};
    VornObject **refused = vorn_array_new_full_handle(vorn_class_create_array(vorn_defaults.int32_class, 2),
                                                      too_long, nullptr, &error);
    EXPECT_FALSE(is_ok(&error));
    // Two levels are checked: the handle itself exists, and the slot it points to holds null.
    ASSERT_NE(refused, nullptr);
    EXPECT_EQ(*refused, nullptr);
    vorn_error_cleanup(&error);
}

TEST_F(HandlePin, BrokenArgumentsAreFatal)
{
    // This style runs the test binary again for each death test instead of continuing from a bare
    // fork, which is unreliable once a process has several threads.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // Each entry holds a description, a body that must die, and a regular expression for the
    // message, hence the escaped parentheses and dots.
    const test_death_child::FatalCase cases[] = {
        {"an array pin without a place for the handle",
         [] { vorn_array_handle_pin_with_size(new_array(vorn_defaults.int32_class, 2), 4, 0, nullptr); },
         "gchandle != NULL"},
        {"a string pin without a place for the handle",
         [] { vorn_string_handle_pin_chars(reinterpret_cast<VornString **>(new_string("x")), nullptr); },
         "gchandle != NULL"},
        {"unboxing a null handle",
         [] {
             VornGCHandle gchandle;
             // The argument is a valid slot that holds null, not a null pointer, so the check has
             // to look through the handle.
             vorn_object_handle_pin_unbox(vorn_new_null(), &gchandle);
         },
         "!VORN_HANDLE_IS_NULL \\(obj\\)"},
        {"unboxing a reference object",
         [] {
             VornGCHandle gchandle;
             vorn_object_handle_pin_unbox(new_string("x"), &gchandle);
         },
         "m_class_is_valuetype \\(klass\\)"},
        {"reading an element into no handle",
         [] { vorn_handle_array_getref(nullptr, new_array(vorn_defaults.object_class, 1), 0); }, "dest\\.__raw"},
    };
    test_death_child::expect_each_fatal(cases);
}

} // namespace
