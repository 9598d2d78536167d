// The reflection object cache on the real runtime core: one object per (entity, reflecting
// class) in a memory manager's table, failures and empty results left out, and racing threads
// (entering the runtime as foreign threads) publishing one object.
#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

#include "engine-test.h"
#include "support/polling-wait.h"
#include "icall-test-support.h"
#include "reflection/reflection-cache.h"
#include "metadata/class/class-internals.h"
#include "utils/diagnostics/vorn-error.h"
#include "utils/diagnostics/vorn-error-services.h"
#include "vm/tables/handle-stack.h"
#include "vm/objects/object.h"

using namespace icall_test;

namespace {

using namespace icall_engine_test;

// Counts the calls of construct_object, and is atomic because racing workers raise it together. It
// is not reset between tests, so a test compares it with a reading of its own.
std::atomic<int> constructed{0};

// Stands in for a real reflection constructor with a plain object of the reflecting class, or of
// System.Object when there is none. The item is ignored, so tests may use any pointer as the key.
VornObject **construct_object(VornClass *refclass, void *, void *, VornError *)
{
    constructed++;
    VornError error;
    // Pinned: the tests keep the objects' addresses where the collector does not update them.
    VornObject *obj = vorn_object_new_pinned(refclass ? refclass : vorn_defaults.object_class, &error);
    vorn_error_cleanup(&error);
    return vorn_handle_new(obj, nullptr);
}

// Fails as a real constructor would: the error is set and the handle itself is null.
VornObject **construct_failing(VornClass *, void *, void *, VornError *error)
{
    vorn_error_set_argument(error, "item", "cannot make it");
    return nullptr;
}

// Succeeds with nothing: the handle is valid but holds null, and no error is set, which sets it
// apart from construct_failing.
VornObject **construct_nothing(VornClass *, void *, void *, VornError *) { return vorn_handle_new(nullptr, nullptr); }

class ObjectCache : public ::testing::Test {
protected:
    static void SetUpTestSuite() { load_fixture(); }
    // Every test goes through this one memory manager, so entries made by one test are still there
    // for the next and each test needs keys of its own.
    static VornMemManager *manager() { return m_class_get_mem_manager(find_class(load_fixture(), "Tests", "Plain")); }
    // Gives the object itself, or null when there is no handle. Failure and an empty result look
    // alike here, so the test that tells them apart calls check_or_construct_handle directly.
    static VornObject *get(void *item, VornClass *refclass, VornReflectionConstruct construct = construct_object)
    {
        VornError error;
        VornObject **handle = check_or_construct_handle(manager(), false, refclass, item, nullptr, &error, construct);
        if (!handle) {
            vorn_error_cleanup(&error);
            return nullptr;
        }
        return *handle;
    }
};

TEST_F(ObjectCache, OneObjectPerEntityAndReflectingClass)
{
    VornClass *plain = find_class(load_fixture(), "Tests", "Plain");
    VornClass *outer = find_class(load_fixture(), "Tests", "Outer");
    // An entity of the test's own: the cache is the memory manager's, shared with the real
    // reflection objects of the fixture's methods, which other tests ask for.
    static int entity;
    void *method = &entity;
    VornObject *through_plain = get(method, plain);
    VornObject *through_outer = get(method, outer);
    ASSERT_NE(through_plain, nullptr);
    EXPECT_NE(through_plain, through_outer);
    // Read after both first requests, so the two repeated requests below must leave the count as
    // it is.
    const int made = constructed.load();
    EXPECT_EQ(get(method, plain), through_plain);
    EXPECT_EQ(get(method, outer), through_outer);
    EXPECT_EQ(constructed.load(), made) << "hits construct nothing";
}

TEST_F(ObjectCache, FailuresAndEmptyResultsAreNotCached)
{
    // A different variable from the one in the test above, although the name is the same. With
    // that one's address the cache would already hold an object and the failing constructor would
    // not run.
    static int entity;
    void *method = &entity;
    VornClass *plain = find_class(load_fixture(), "Tests", "Plain");
    VornError error;
    EXPECT_EQ(check_or_construct_handle(manager(), true, plain, method, nullptr, &error, construct_failing), nullptr);
    EXPECT_FALSE(is_ok(&error));
    vorn_error_cleanup(&error);
    VornObject **empty = check_or_construct_handle(manager(), true, plain, method, nullptr, &error, construct_nothing);
    ASSERT_NE(empty, nullptr);
    EXPECT_EQ(*empty, nullptr);
    // Same key as the two calls before: had either outcome been stored, this would return null
    // instead of constructing.
    EXPECT_NE(get(method, plain), nullptr) << "constructed now, nothing was cached before";
}

TEST_F(ObjectCache, RacingThreadsPublishOneObject)
{
    constexpr int kThreads = 8;
    for (int round = 0; round < 20; round++) {
        VornClass *refclass = find_class(load_fixture(), "Tests", "Plain");
        // A made-up key, new in each round, so that each round starts with a miss: 0x1000 in round
        // 0, 0x1010 in round 1, up to 0x1130 in round 19. It is used only as a key and is not
        // dereferenced by construct_object.
        auto *item = reinterpret_cast<void *>(static_cast<uintptr_t>(0x1000 + round * 16));
        std::vector<VornObject *> seen(kThreads);
        std::atomic<int> started{0};
        std::vector<std::thread> threads;
        for (int t = 0; t < kThreads; t++)
            threads.emplace_back([&, t] {
                in_foreign_thread([&] {
                    // Holds each worker until all eight have arrived, so that their lookups
                    // overlap.
                    test_wait::arrive_and_wait_polling(started, kThreads);
                    seen[t] = get(item, refclass);
                });
            });
        // The main thread waits GC-safe, because a collection started by a worker must be able to
        // stop it while it is blocked in join.
        in_gc_safe([&] {
            for (std::thread &thread : threads)
                thread.join();
        });
        // Only the published object is compared. Several workers may each construct one, so the
        // count in constructed is not checked here.
        for (int t = 1; t < kThreads; t++)
            EXPECT_EQ(seen[t], seen[0]) << "round " << round << " thread " << t;
        EXPECT_EQ(get(item, refclass), seen[0]);
    }
}

} // namespace
