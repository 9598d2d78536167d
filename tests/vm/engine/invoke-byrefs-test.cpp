// Invocation with argument pointers: argument words by parameter type, constructors of value
// types on given storage (the returned box shows what the constructor made) and without
// storage, reference-type constructors, nullable constructors answered by boxing, and pointer
// results answered as managed Pointers.
#include <cstring>

#include "metadata/class/class-internals.h"
#include "invoke-standins.h"
#include "vm-types-fixture.h"
#include "vm/objects/invoke-byrefs.h"
#include "vm/objects/object.h"
#include "metadata/class/class-members-query.h"
#include "metadata/class/method-sig-body.h"
#include "vm/objects/field-access.h"
#include "vm/objects/reflection-object-hooks.h"

namespace vm_test {
namespace {

class InvokeByrefs : public TypesTest {
protected:
    // A test may register another body for the same constructor afterwards. The registry keeps one
    // body per method, so the later one replaces this one.
    void SetUp() override
    {
        TypesTest::SetUp();
        // Pair's constructor stores its two arguments into the storage it runs on.
        ctor = method_named(fixture_class("Pair"), ".ctor");
        // A fatal failure during set-up keeps the test body from running, so no test uses a null
        // ctor.
        ASSERT_NE(ctor, nullptr);
        invoke_standins::register_method(ctor, [this](void *self, void **params, VornObject **, VornError *) {
            seen_self = self;
            // For a value type, this points straight at the fields without an object header, so
            // Pair's two integers are elements 0 and 1.
            auto *pair = static_cast<int32_t *>(self);
            // Value-type arguments arrive as pointers to their values and have to be dereferenced.
            pair[0] = *static_cast<int32_t *>(params[0]);
            pair[1] = *static_cast<int32_t *>(params[1]);
            return nullptr;
        });
    }
    VornMethod *ctor = nullptr;
    void *seen_self = nullptr;
};

TEST_F(InvokeByrefs, AValueTypeConstructorOnStorageAnswersABoxOfWhatItMade)
{
    int32_t storage[2] = {0, 0};
    int32_t x = 3, y = 4;
    void *params[] = {&x, &y};
    Error error;
    VornObject **box = vorn_runtime_try_invoke_byrefs(ctor, storage, params, nullptr, error.get());
    ASSERT_TRUE(error.ok()) << error.message();
    // The constructor must run on the caller's own storage, not on a temporary copy.
    EXPECT_EQ(seen_self, storage);
    EXPECT_EQ(storage[0], 3);
    EXPECT_EQ(storage[1], 4);
    ASSERT_NE(*box, nullptr);
    EXPECT_EQ(vorn_object_get_class(*box), fixture_class("Pair"));
    auto *boxed = static_cast<int32_t *>(vorn_object_unbox_internal(*box));
    EXPECT_EQ(boxed[0], 3);
    EXPECT_EQ(boxed[1], 4);
}

TEST_F(InvokeByrefs, AValueTypeConstructorWithoutStorageRunsInANewBox)
{
    int32_t x = 7, y = 8;
    void *params[] = {&x, &y};
    Error error;
    VornObject **box = vorn_runtime_try_invoke_byrefs(ctor, nullptr, params, nullptr, error.get());
    ASSERT_NE(*box, nullptr) << error.message();
    // With no storage given, the box exists before the constructor runs, and the constructor
    // writes directly into its data.
    EXPECT_EQ(seen_self, vorn_object_unbox_internal(*box));
    auto *boxed = static_cast<int32_t *>(vorn_object_unbox_internal(*box));
    EXPECT_EQ(boxed[0], 7);
    EXPECT_EQ(boxed[1], 8);
}

TEST_F(InvokeByrefs, AReferenceConstructorAnswersItsObject)
{
    VornMethod *plain_ctor = method_named(fixture_class("Plain"), ".ctor");
    void *ran_on = nullptr;
    invoke_standins::register_method(plain_ctor, [&](void *self, void **, VornObject **, VornError *) {
        // For a reference type, this is the object itself, unlike the bare field pointer that
        // Pair's constructor gets.
        ran_on = self;
        return nullptr;
    });
    Error error;
    // A null object makes the invoker allocate one. The constructor returns nothing, so the answer
    // is the object it ran on.
    VornObject **fresh = vorn_runtime_try_invoke_byrefs(plain_ctor, nullptr, nullptr, nullptr, error.get());
    ASSERT_NE(*fresh, nullptr);
    EXPECT_EQ(ran_on, *fresh);
    VornObject *given = vorn_object_new_checked(fixture_class("Plain"), error.get());
    // An object that is passed in is constructed in place and comes back itself, with no new
    // allocation.
    VornObject **same = vorn_runtime_try_invoke_byrefs(plain_ctor, given, nullptr, nullptr, error.get());
    EXPECT_EQ(*same, given);
    EXPECT_EQ(ran_on, given);
}

TEST_F(InvokeByrefs, AThrowingMethodAnswersNullWithTheException)
{
    VornObject *thrown = nullptr;
    // Replaces the body from SetUp, so the storage is never written and the call ends in a managed
    // exception.
    invoke_standins::register_method(ctor, [&](void *, void **, VornObject **exc, VornError *) {
        Error inner;
        thrown = vorn_object_new_checked(corlib_class("System", "InvalidOperationException"), inner.get());
        *exc = thrown;
        return nullptr;
    });
    int32_t storage[2] = {0, 0}, x = 1, y = 2;
    void *params[] = {&x, &y};
    VornObject *exc = nullptr;
    Error error;
    VornObject **result = vorn_runtime_try_invoke_byrefs(ctor, storage, params, &exc, error.get());
    // Storage was given, but a constructor that throws gets no box.
    EXPECT_EQ(*result, nullptr);
    EXPECT_EQ(exc, thrown);
    // A managed exception travels through exc alone. The error record is not set for it.
    EXPECT_TRUE(error.ok());
}

// A method answering a native pointer gives a managed Pointer of its return type holding the
// pointer, a null one included; reading the pointer back goes through the class's own fields.
TEST_F(InvokeByrefs, APointerResultComesBackAsAManagedPointer)
{
    struct Case {
        const char *method;
        uintptr_t address;
    } cases[] = {{"Address", 0x1234}, {"NoAddress", 0}};
    VornClass *pointer_class = corlib_class("System.Reflection", "Pointer");
    ASSERT_NE(pointer_class, nullptr);
    VornClassField *ptr = vorn_class_get_field_from_name_full(pointer_class, "ptr", nullptr);
    VornClassField *ptr_type = vorn_class_get_field_from_name_full(pointer_class, "ptr_type", nullptr);
    ASSERT_TRUE(ptr && ptr_type);
    for (const Case &c : cases) {
        SCOPED_TRACE(c.method);
        VornMethod *method = method_named(fixture_class("Pointers"), c.method);
        ASSERT_NE(method, nullptr);
        Error error;
        VornObject **result = vorn_runtime_try_invoke_byrefs(method, nullptr, nullptr, nullptr, error.get());
        ASSERT_TRUE(error.ok()) << error.message();
        ASSERT_NE(*result, nullptr);
        EXPECT_EQ(vorn_object_get_class(*result), pointer_class);
        // For NoAddress the result is still an object, one whose ptr field holds 0. A null pointer
        // is thus not turned into a null result.
        EXPECT_EQ(*static_cast<uintptr_t *>(vorn_field_get_instance_addr(*result, ptr)), c.address);
        // The type is compared by identity, so the field must hold the very object that the
        // reflection hook gives for the method's return type.
        VornObject *type = *static_cast<VornObject **>(vorn_field_get_instance_addr(*result, ptr_type));
        VornObject *expected = vorn_reflection_object_hooks()->type_get_object(vorn_method_signature(method)->ret,
                                                                                error.get());
        EXPECT_EQ(type, expected);
    }
}

} // namespace
} // namespace vm_test
