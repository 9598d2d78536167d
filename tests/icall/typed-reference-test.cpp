// TypedReference's object: a reference type answers the referenced object, pointers, function
// pointers, native integers and by-refs answer their word boxed as an unsigned native integer,
// any other type a box of the reference's class; an uninitialised reference is refused.
#include <gtest/gtest.h>

#include <cstdint>

#include "icall-test-support.h"
#include "icall/reflection/icall-field-info.h"
#include "metadata/class/class-constructed.h"
#include "metadata/class/class-internals.h"
#include "metadata/class/class-services.h"
#include "utils/diagnostics/vorn-error-services.h"
#include "vm/objects/object.h"

using namespace icall_test;

namespace {

// Each row pairs a reference with the class its object should have. The value is the address of
// the storage, so the string row passes the address of the variable, not the object.
TEST(TypedReferenceToObject, EachKindOfType)
{
    load_corlib();
    VornObject *str = new_string("held");
    // Sixty-four bits wide because the last branch below reads the boxed native integer back as an
    // int64_t.
    int64_t word = 0x1234;
    int32_t number = 42;
    VornClass *int32_class = vorn_defaults.int32_class;
    VornClass *pointer_class = vorn_class_create_ptr(m_class_get_byval_arg(int32_class));
    const struct {
        const char *name;
        // Being a by-ref shows only here: that row has the same klass as the int32 row, yet
        // expects an unsigned native integer.
        VornType *type;
        void *value;
        VornClass *klass;
        VornClass *expected_class;
    } cases[] = {
        {"string", m_class_get_byval_arg(vorn_defaults.string_class), &str, vorn_defaults.string_class,
         vorn_defaults.string_class},
        {"int32", m_class_get_byval_arg(int32_class), &number, int32_class, int32_class},
        {"pointer", m_class_get_byval_arg(pointer_class), &word, pointer_class, vorn_defaults.uint_class},
        {"native int", m_class_get_byval_arg(vorn_defaults.int_class), &word, vorn_defaults.int_class,
         vorn_defaults.uint_class},
        {"by-ref", m_class_get_this_arg(int32_class), &word, int32_class, vorn_defaults.uint_class},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        VornTypedRef tref{c.type, c.value, c.klass};
        VornError error;
        error_init(&error);
        // The result is a handle, a pointer to a slot that holds the object, so both the slot and
        // its content are checked.
        VornObject **obj = typed_reference_to_object(&tref, &error);
        ASSERT_TRUE(is_ok(&error));
        ASSERT_NE(obj, nullptr);
        ASSERT_NE(*obj, nullptr);
        EXPECT_EQ(vorn_object_get_class(*obj), c.expected_class);
        // Compares identity: a reference type has to give back the very same object, not a copy or
        // a box.
        if (c.expected_class == vorn_defaults.string_class)
            EXPECT_EQ(*obj, str);
        else if (c.expected_class == int32_class)
            EXPECT_EQ(*static_cast<int32_t *>(vorn_object_unbox_internal(*obj)), 42);
        else
            EXPECT_EQ(*static_cast<int64_t *>(vorn_object_unbox_internal(*obj)), 0x1234);
    }
}

TEST(TypedReferenceToObject, UninitialisedReferenceIsRefused)
{
    load_corlib();
    // Value initialisation leaves the type null, which makes this an uninitialised reference.
    VornTypedRef empty{};
    std::string message;
    // The raw form has no error parameter: it returns null and leaves a pending exception, which
    // is taken here for its message.
    EXPECT_EQ(typed_reference_to_object_raw(&empty), nullptr);
    ASSERT_TRUE(take_pending_exception(&message));
    EXPECT_NE(message.find("The TypedReference must be initialized."), std::string::npos) << message;
}

} // namespace
