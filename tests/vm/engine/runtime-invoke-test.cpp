// The public runtime invoke: nullable parameters given a box or null arrive as nullables, a
// by-reference nullable parameter comes back as a new box, and a managed exception goes to the
// caller's out-parameter.
#include <cstring>

#include "metadata/class/class-internals.h"
#include "invoke-standins.h"
#include "vm-types-fixture.h"
#include "vm/objects/object-public.h"
#include "vm/objects/object.h"
#include "vm/objects/runtime-invoke.h"

namespace vm_test {
namespace {

class RuntimeInvoke : public TypesTest {};

// A nullable of int32 as the method sees it: the flag byte, then the value at offset 4.
struct NullableInt {
    uint8_t has_value;
    int32_t value;
};

TEST_F(RuntimeInvoke, NullableArgumentsArriveUnboxedAndByRefOnesComeBackBoxed)
{
    VornClass *klass = fixture_class("Nullables");
    VornMethod *takes = method_named(klass, "Takes"), *takes_ref = method_named(klass, "TakesRef");
    std::vector<std::pair<int, int32_t>> seen;
    // One recorder serves both methods. It reads the value just when the flag is set and records 0
    // otherwise, so an empty nullable shows up as the pair (0, 0).
    auto record = [&](void *, void **params, VornObject **, VornError *) -> VornObject * {
        auto *n = static_cast<NullableInt *>(params[0]);
        seen.push_back({n->has_value, n->has_value ? n->value : 0});
        // The overwrite happens for both methods: with Takes it must not show in the caller's
        // array, with TakesRef it must come back as 99.
        n->has_value = 1;
        n->value = 99;
        return nullptr;
    };
    invoke_standins::register_method(takes, record);
    invoke_standins::register_method(takes_ref, record);

    void *none[] = {nullptr};
    vorn_runtime_invoke(takes, nullptr, none, nullptr);
    int32_t five = 5;
    void *boxed[] = {vorn_value_box(nullptr, vorn_defaults.int32_class, &five)};
    VornObject *original = static_cast<VornObject *>(boxed[0]);
    vorn_runtime_invoke(takes, nullptr, boxed, nullptr);
    // A by-value parameter leaves the caller's slot alone, although the recorder wrote 99 into its
    // nullable.
    EXPECT_EQ(boxed[0], original);
    ASSERT_EQ(seen.size(), 2u);
    EXPECT_EQ(seen[0], std::make_pair(0, 0));
    EXPECT_EQ(seen[1], std::make_pair(1, 5));

    void *by_ref[] = {nullptr};
    vorn_runtime_invoke(takes_ref, nullptr, by_ref, nullptr);
    ASSERT_NE(by_ref[0], nullptr);
    // The slot started as null, so this box was made by the invoke. Its class is int32 itself, not
    // the nullable.
    auto *result = static_cast<VornObject *>(by_ref[0]);
    EXPECT_EQ(vorn_object_get_class(result), vorn_defaults.int32_class);
    EXPECT_EQ(*static_cast<int32_t *>(vorn_object_unbox(result)), 99);
}

TEST_F(RuntimeInvoke, AManagedExceptionGoesToTheOutParameter)
{
    VornMethod *takes = method_named(fixture_class("Nullables"), "Takes");
    VornObject *thrown = nullptr;
    invoke_standins::register_method(takes, [&](void *, void **, VornObject **exc, VornError *) {
        Error error;
        thrown = vorn_object_new_checked(corlib_class("System", "InvalidOperationException"), error.get());
        *exc = thrown;
        return nullptr;
    });
    void *none[] = {nullptr};
    VornObject *exc = nullptr;
    EXPECT_EQ(vorn_runtime_invoke(takes, nullptr, none, &exc), nullptr);
    EXPECT_EQ(exc, thrown);
}

TEST_F(RuntimeInvoke, PublicFormsCleanUpTheirErrors)
{
    // 0x80000000 is one more than the largest int32. The public form has no error parameter, so
    // the caller sees the failure as null.
    EXPECT_EQ(vorn_array_new(nullptr, vorn_defaults.byte_class, 0x80000000u), nullptr);
    VornArray *array = vorn_array_new(nullptr, vorn_defaults.byte_class, 3);
    ASSERT_NE(array, nullptr);
    EXPECT_EQ(vorn_object_isinst(&array->object, vorn_defaults.array_class), &array->object);
    EXPECT_EQ(vorn_object_isinst(&array->object, vorn_defaults.string_class), nullptr);
}

// Initialising an object runs its class's parameterless constructor on it; a class without one
// ends the process with the class named.
TEST_F(RuntimeInvoke, ObjectInitRunsTheParameterlessConstructor)
{
    VornClass *plain = fixture_class("Plain");
    VornMethod *ctor = method_named(plain, ".ctor");
    ASSERT_NE(ctor, nullptr);
    void *seen = nullptr;
    invoke_standins::register_method(ctor, [&](void *self, void **, VornObject **, VornError *) -> VornObject * {
        seen = self;
        return nullptr;
    });
    Error error;
    VornObject *obj = vorn_object_new_checked(plain, error.get());
    ASSERT_NE(obj, nullptr);
    VornObject *handle = obj;
    EXPECT_TRUE(vorn_runtime_object_init_handle(&handle, error.get()));
    EXPECT_EQ(seen, obj);

    // The threadsafe style runs the death statement in a freshly executed process, since forking a
    // process that has several threads can hang.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // Creating the object succeeds without a constructor; the lookup fails later, during
    // initialisation.
    VornObject *without = vorn_object_new_checked(fixture_class("NoCctor"), error.get());
    ASSERT_NE(without, nullptr);
    EXPECT_DEATH(vorn_runtime_object_init_handle(&without, error.get()),
                 "Could not lookup zero argument constructor for class NoCctor");
}

} // namespace
} // namespace vm_test
