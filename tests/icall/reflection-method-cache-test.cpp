// The per-class cache of method objects in front of the memory manager's table: a method
// reflected through its own class lands in its class's slot and is answered from there as the
// same object the table holds, for a plain class and a generic instance; a method reflected
// through another class, or an instance of a generic method, never answers from a slot (the
// instance never takes its definition's slot); threads racing for a method's first object all
// get one object, the one the slot holds.
#include <gtest/gtest.h>

#include <thread>
#include <vector>

#include "icall-test-support.h"
#include "reflection/reflection-method-cache.h"
#include "reflection/reflection-objects.h"
#include "reflection/reflection-type-lookup.h"
#include "metadata/class/class-internals.h"
#include "metadata/class/class-lookup.h"
#include "metadata/class/class-members-query.h"
#include "metadata/class/class-methods-slots.h"
#include "metadata/class/class-services.h"
#include "metadata/types/generic-inst.h"
#include "metadata/types/inflate.h"
#include "support/host-start.h"
#include "support/polling-wait.h"

using namespace icall_test;

namespace {

VornObject *object_of(VornMethod *method, VornClass *refclass)
{
    VornError error;
    VornObject **handle = vorn_method_get_object_handle(method, refclass, &error);
    EXPECT_TRUE(is_ok(&error));
    return handle ? *handle : nullptr;
}

class MethodObjectCache : public ::testing::Test {
protected:
    static void SetUpTestSuite() { load_fixture(); }
    static VornClass *fixture_class(const char *name_space, const char *name)
    {
        return find_class(load_fixture(), name_space, name);
    }
};

TEST_F(MethodObjectCache, AnOwnMethodIsAnsweredFromItsClassAsTheTablesObject)
{
    VornClass *mid = fixture_class("Tests", "Outer/Mid");
    VornMethod *shallow = find_method(mid, "Shallow");
    ASSERT_NE(shallow, nullptr);
    EXPECT_EQ(vorn_method_object_cache_get(shallow, mid), nullptr) << "nothing reflected it yet";
    VornObject *obj = object_of(shallow, nullptr);
    ASSERT_NE(obj, nullptr);
    EXPECT_EQ(vorn_method_object_cache_get(shallow, mid), obj);
    EXPECT_EQ(object_of(shallow, mid), obj);
    EXPECT_EQ(vorn_method_get_object(shallow, nullptr), obj);
    EXPECT_EQ(vorn_method_get_object(shallow, mid), obj);
    EXPECT_EQ(reinterpret_cast<VornReflectionMethod *>(obj)->method, shallow);
}

TEST_F(MethodObjectCache, AMethodOfAGenericInstanceIsCachedInTheInstance)
{
    VornType *int32 = m_class_get_byval_arg(vorn_defaults.int32_class);
    VornClass *box_int = vorn_class_bind_generic_parameters(fixture_class("Tests", "Box`1"), 1, &int32, false);
    ASSERT_NE(box_int, nullptr);
    VornMethod *put = vorn_class_get_method_from_name(box_int, "Put", 1);
    ASSERT_NE(put, nullptr);
    ASSERT_EQ(put->klass, box_int);
    VornObject *obj = object_of(put, box_int);
    ASSERT_NE(obj, nullptr);
    EXPECT_EQ(vorn_method_object_cache_get(put, box_int), obj);
    EXPECT_EQ(vorn_method_get_object(put, box_int), obj);
}

TEST_F(MethodObjectCache, OtherReflectingClassesAndGenericMethodInstancesTakeTheTable)
{
    VornClass *plain = fixture_class("Tests", "Plain");
    VornClass *outer = fixture_class("Tests", "Outer");
    VornMethod *take = find_method(plain, "Take");
    ASSERT_NE(take, nullptr);
    VornType *int32 = m_class_get_byval_arg(vorn_defaults.int32_class);
    VornGenericContext context = {nullptr, vorn_metadata_get_generic_inst(1, &int32)};
    VornError error;
    VornMethod *take_int = vorn_class_inflate_generic_method_checked(take, &context, &error);
    ASSERT_TRUE(is_ok(&error));
    ASSERT_NE(take_int, nullptr);
    ASSERT_EQ(take_int->token, take->token);
    ASSERT_EQ(take_int->klass, plain);
    // The instance is reflected first: were it to take the slot of its definition's row, the
    // definition would never be answered from it.
    VornObject *instance = object_of(take_int, nullptr);
    VornObject *definition = object_of(take, nullptr);
    ASSERT_NE(instance, nullptr);
    ASSERT_NE(definition, nullptr);
    EXPECT_NE(instance, definition);
    EXPECT_EQ(vorn_method_object_cache_get(take_int, plain), nullptr);
    EXPECT_EQ(vorn_method_object_cache_get(take, plain), definition);
    EXPECT_EQ(object_of(take_int, nullptr), instance);
    EXPECT_EQ(vorn_method_get_object(take_int, nullptr), instance);
    VornObject *through_outer = object_of(take, outer);
    ASSERT_NE(through_outer, nullptr);
    EXPECT_NE(through_outer, definition);
    EXPECT_EQ(vorn_method_object_cache_get(take, outer), nullptr);
    EXPECT_EQ(vorn_method_get_object(take, outer), through_outer);
    EXPECT_EQ(vorn_method_get_object(take, plain), definition);
}

// Each round races for a method of System.Math nothing reflected before; half the threads use
// the handle form, half the public one.
TEST_F(MethodObjectCache, RacingThreadsAllGetTheOneObjectTheSlotHolds)
{
    constexpr int kThreads = 8;
    VornClass *math = vorn_class_load_from_name(vorn_defaults.corlib, "System", "Math");
    ASSERT_NE(math, nullptr);
    void *iter = nullptr;
    int rounds = 0;
    for (VornMethod *method; rounds < 24 && (method = vorn_class_get_methods(math, &iter));) {
        if (vorn_method_object_cache_get(method, math))
            continue;
        rounds++;
        std::vector<VornObject *> seen(kThreads);
        std::atomic<int> started{0};
        std::vector<std::thread> threads;
        for (int t = 0; t < kThreads; t++)
            threads.emplace_back([&, t] {
                test_host_start::enter_managed_thread();
                test_wait::arrive_and_wait_polling(started, kThreads);
                seen[t] = t % 2 ? vorn_method_get_object(method, math) : object_of(method, math);
                test_host_start::leave_managed_thread();
            });
        // A collection one of them starts stops this thread while it waits.
        test_host_start::in_gc_safe([&] {
            for (std::thread &thread : threads)
                thread.join();
        });
        ASSERT_NE(seen[0], nullptr) << method->name;
        for (int t = 1; t < kThreads; t++)
            EXPECT_EQ(seen[t], seen[0]) << method->name << " thread " << t;
        EXPECT_EQ(vorn_method_object_cache_get(method, math), seen[0]) << method->name;
        EXPECT_EQ(object_of(method, math), seen[0]) << method->name;
    }
    EXPECT_EQ(rounds, 24) << "System.Math has enough methods";
}

} // namespace
