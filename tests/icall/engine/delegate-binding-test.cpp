// Delegates bound from reflection on the whole engine: CreateDelegate_internal binds a delegate
// class to a target and a method object (a virtual method to the target's override) and refuses
// open generic methods and classes outside MulticastDelegate; GetVirtualMethod_internal answers
// the override a bound virtual method runs on its target.
#include <gtest/gtest.h>

#include <string>

#include "icall-test-support.h"
#include "icall/runtime/icall-delegate.h"
#include "reflection/reflection-objects.h"
#include "metadata/class/class-internals.h"
#include "metadata/attrs/custom-attrs-services.h"
#include "utils/diagnostics/vorn-error.h"
#include "vm/tables/handle-stack.h"
#include "vm/objects/object-layout.h"
#include "vm/objects/object.h"

using namespace icall_test;

namespace {

// Builds the arguments of the delegate calls as handles from classes of the fixture's Tests
// namespace, then checks which native method the resulting delegate holds. The helpers turn a
// class name into a type object, a method object or a new instance, and record a test failure if
// the engine reports an error. The tests pass these to CreateDelegate_internal and read the
// delegate's method and target fields directly, without invoking it. Fixture classes are looked up
// by name on each call, and the comparisons rely on getting the same method pointers every time.
VornObject **type_object(const char *name)
{
    VornError error;
    error_init(&error);
    VornObject *obj = vorn_type_get_object_checked(&find_class(load_fixture(), "Tests", name)->byval_arg, &error);
    EXPECT_TRUE(is_ok(&error));
    return vorn_handle_new(obj, nullptr);
}

VornObject **method_object(const char *klass, const char *method)
{
    VornClass *k = find_class(load_fixture(), "Tests", klass);
    VornError error;
    error_init(&error);
    // This call already returns a handle, so unlike the other helpers there is nothing to wrap.
    VornObject **obj = vorn_method_get_object_handle(find_method(k, method), k, &error);
    EXPECT_TRUE(is_ok(&error));
    return obj;
}

VornObject **new_object(const char *klass)
{
    VornError error;
    error_init(&error);
    VornObject *obj = vorn_object_new_checked(find_class(load_fixture(), "Tests", klass), &error);
    EXPECT_TRUE(is_ok(&error));
    return vorn_handle_new(obj, nullptr);
}

// Reads the native method pointer out of the delegate object, through the handle at the time of
// the call.
VornMethod *bound(VornObject **delegate)
{
    return static_cast<VornMethod *>(reinterpret_cast<VornDelegate *>(*delegate)->method);
}

TEST(DelegateBinding, AVirtualMethodBindsTheTargetsOverride)
{
    VornObject **target = new_object("Derived");
    VornError error;
    error_init(&error);
    VornObject **d = ves_icall_System_Delegate_CreateDelegate_internal(type_object("Getter"), target,
                                                                       method_object("Base", "Value"), true, &error);
    ASSERT_TRUE(is_ok(&error)) << vorn_error_get_message(&error);
    ASSERT_NE(d, nullptr);
    EXPECT_EQ(bound(d), find_method(find_class(load_fixture(), "Tests", "Derived"), "Value"));
    // Both handles are dereferenced here, at the comparison, to test that the two are one object.
    EXPECT_EQ(reinterpret_cast<VornDelegate *>(*d)->target, *target);

    // The same method on an instance of its own class stays itself.
    VornObject **own = ves_icall_System_Delegate_CreateDelegate_internal(type_object("Getter"), new_object("Base"),
                                                                         method_object("Base", "Value"), true, &error);
    ASSERT_NE(own, nullptr);
    EXPECT_EQ(bound(own), find_method(find_class(load_fixture(), "Tests", "Base"), "Value"));
}

TEST(DelegateBinding, TheVirtualMethodIsTheOverrideOnTheTarget)
{
    VornError error;
    error_init(&error);
    // Creation already binds Derived's override, so without the overwrite below the query could
    // just hand back the stored method and still pass.
    VornObject **d = ves_icall_System_Delegate_CreateDelegate_internal(type_object("Getter"), new_object("Derived"),
                                                                       method_object("Base", "Value"), true, &error);
    ASSERT_NE(d, nullptr);
    // Point the delegate back at the declaration: the query resolves it against the target.
    reinterpret_cast<VornDelegate *>(*d)->method = find_method(find_class(load_fixture(), "Tests", "Base"), "Value");
    VornObject **info = ves_icall_System_Delegate_GetVirtualMethod_internal(d, &error);
    ASSERT_TRUE(is_ok(&error));
    ASSERT_NE(info, nullptr);
    // The answer is a reflection object; the native method inside it is what can be compared with
    // the lookup.
    VornMethod *m = reinterpret_cast<VornReflectionMethod *>(*info)->method;
    EXPECT_EQ(m, find_method(find_class(load_fixture(), "Tests", "Derived"), "Value"));
    // A delegate without a target has no override to answer.
    reinterpret_cast<VornDelegate *>(*d)->target = nullptr;
    // Null without an error: a missing target is an ordinary answer here, not a failure.
    EXPECT_EQ(ves_icall_System_Delegate_GetVirtualMethod_internal(d, &error), nullptr);
    EXPECT_TRUE(is_ok(&error));
}

TEST(DelegateBinding, RefusesWhatCannotBeBound)
{
    struct Case {
        const char *delegate_class;
        const char *klass;
        const char *method;
        const char *message;
    };
    // The first row pairs a real delegate class with a method of another signature. The second
    // uses a class that is no delegate at all, and its message is the text of the failed
    // condition.
    const Case cases[] = {
        {"Getter", "Plain", "Take",
         " Cannot bind to the target method because its signature differs from that of the delegate type"},
        {"Plain", "Base", "Value",
         "delegate_class->parent == vorn_defaults.multicastdelegate_class"},
    };
    for (const Case &c : cases) {
        // A new error for each row, cleaned up at the end, so one refusal cannot be mistaken for
        // the next.
        VornError error;
        error_init(&error);
        VornObject **d = ves_icall_System_Delegate_CreateDelegate_internal(
            type_object(c.delegate_class), new_object("Base"), method_object(c.klass, c.method), true, &error);
        EXPECT_EQ(d, nullptr) << c.method;
        // Fatal, because the message is only meaningful once an error is set.
        ASSERT_FALSE(is_ok(&error)) << c.method;
        // Searched for as a part of the message, so text around it does not matter.
        EXPECT_NE(std::string(vorn_error_get_message(&error)).find(c.message), std::string::npos)
            << vorn_error_get_message(&error);
        vorn_error_cleanup(&error);
    }
    VornError error;
    error_init(&error);
    // With neither target nor method object the call still returns and reports through the error;
    // only the presence of an error is checked, not its wording.
    EXPECT_EQ(ves_icall_System_Delegate_CreateDelegate_internal(type_object("Getter"), nullptr, nullptr, true, &error),
              nullptr);
    EXPECT_FALSE(is_ok(&error));
    vorn_error_cleanup(&error);
}

} // namespace
