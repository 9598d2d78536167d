// Autorelease pools of natively run threads: without the pool class nothing is called and no
// flag is set; with it the creation runs once per init and sets the flag (even when the call
// fails), the drain runs only with the flag set and clears it, and a second drain does nothing;
// a flag without the class is fatal.
#include <atomic>
#include <thread>

#include "invoke-standins.h"
#include "metadata/class/class-lookup.h"
#include "metadata/class/class-methods-slots.h"
#include "metadata/class/class-services.h"
#include "support/host-start.h"
#include "threads-fixture.h"
#include "utils/diagnostics/vorn-error.h"
#include "vm/threads/thread-autorelease.h"

namespace threads_test {
namespace {

using Autorelease = ThreadsTest;

struct PoolCalls {
    std::thread::id caller;
    std::atomic<int> creates{0}, drains{0};
    bool create_fails = false;
};
PoolCalls calls;

VornClass *pool_class()
{
    VornImage *image = test_host_start::open_assembly_image(THREADS_FIXTURE_DIR "/ThreadStaticsFix.dll");
    EXPECT_NE(image, nullptr);
    return image ? vorn_class_try_load_from_name(image, "Fix", "Pool") : nullptr;
}

// Counts the calls made on the test's thread (the finalizer thread may make its own).
void stand_in(VornClass *klass, const char *name, std::atomic<int> *count, bool may_fail)
{
    Error error;
    VornMethod *method = vorn_class_get_method_from_name_checked(klass, name, 0, 0, error.get());
    ASSERT_NE(method, nullptr) << name;
    invoke_standins::register_method(method, [count, may_fail](void *, void **, VornObject **, VornError *err) {
        if (std::this_thread::get_id() != calls.caller)
            return (VornObject *)nullptr;
        ++*count;
        if (may_fail && calls.create_fails)
            vorn_error_set_generic_error(err, "System", "InvalidOperationException", "%s", "no pool");
        return (VornObject *)nullptr;
    });
}

bool pool_flag() { return (vorn_thread_internal_current()->flags & VORN_THREAD_FLAG_APPLE_AUTORELEASE_POOL) != 0; }

TEST_F(Autorelease, CreatedAndDrainedOnlyWithThePoolClass)
{
    VornClass *klass = pool_class();
    ASSERT_NE(klass, nullptr);
    calls.caller = std::this_thread::get_id();
    stand_in(klass, "CreateAutoreleasePool", &calls.creates, true);
    stand_in(klass, "DrainAutoreleasePool", &calls.drains, false);
    VornClass *saved = vorn_defaults.autoreleasepool_class;

    vorn_defaults.autoreleasepool_class = nullptr;
    vorn_thread_init_from_native();
    vorn_thread_cleanup_from_native();
    EXPECT_FALSE(pool_flag());
    EXPECT_EQ(calls.creates, 0);
    EXPECT_EQ(calls.drains, 0);

    vorn_defaults.autoreleasepool_class = klass;
    struct Case {
        bool create_fails;
    };
    constexpr Case CASES[] = {{false}, {true}};
    for (const Case &c : CASES) {
        calls.create_fails = c.create_fails;
        int creates = calls.creates, drains = calls.drains;
        vorn_thread_init_from_native();
        EXPECT_TRUE(pool_flag()) << c.create_fails;
        EXPECT_EQ(calls.creates, creates + 1);
        vorn_thread_cleanup_from_native();
        EXPECT_FALSE(pool_flag());
        EXPECT_EQ(calls.drains, drains + 1);
        vorn_thread_cleanup_from_native();
        EXPECT_EQ(calls.drains, drains + 1) << "no pool, no drain";
    }
    vorn_defaults.autoreleasepool_class = saved;
}

// A pool noted on the thread without the pool class can only come from a broken start-up.
TEST_F(Autorelease, DrainingWithoutThePoolClassIsFatal)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_DEATH(
        {
            vorn_defaults.autoreleasepool_class = nullptr;
            vorn_thread_internal_current()->flags |= VORN_THREAD_FLAG_APPLE_AUTORELEASE_POOL;
            vorn_thread_cleanup_from_native();
        },
        "vorn_defaults.autoreleasepool_class != NULL");
}

} // namespace
} // namespace threads_test
