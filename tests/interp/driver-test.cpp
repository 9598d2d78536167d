// The transformation driver: a method of a type that is not fully instantiated is refused and stays
// untransformed; threads transforming one record at once publish it once; a method the runtime
// implements is transformed through its wrapper; a failed transform leaves the record as it was.
#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

#include "interp-test-support.h"
#include "interp/core/interp-options.h"
#include "metadata/class/class-internals.h"
#include "metadata/class/class-methods-slots.h"
#include "metadata/class/class-services.h"
#include "support/host-start.h"
#include "utils/threads/vorn-threads.h"
#include "vm/tables/jit-info.h"
#include "vm/threads/threads.h"
#include "support/polling-wait.h"

using namespace interp_test;

TEST(InterpDriver, OpenGenericClassIsRefused)
{
    ASSERT_TRUE(load_fixture());
    // The backtick suffix marks a generic definition with one type parameter. Looked up by that
    // name, the class has no type argument bound, which is the state the transform must refuse.
    VornMethod *method = fixture_method("Open`1", "Count");
    ASSERT_TRUE(method);
    InterpMethod *imethod = vorn_interp_get_imethod(method);
    VornError error;
    vorn_interp_transform_method(imethod, nullptr, &error);
    ASSERT_FALSE(is_ok(&error));
    EXPECT_EQ(error_text(&error), "Could not execute the method because the containing type is not fully instantiated.");
    EXPECT_STREQ(vorn_error_get_exception_name(&error), "InvalidOperationException");
    vorn_error_cleanup(&error);
    EXPECT_EQ(imethod->transformed, 0);
    EXPECT_EQ(imethod->code, nullptr);
}

TEST(InterpDriver, RacingThreadsPublishOnce)
{
    ASSERT_TRUE(load_fixture());
    InterpMethod *imethod = vorn_interp_get_imethod(fixture_method("Golden", "Switch3"));
    // The count below needs a record nobody has transformed yet: on a finished one the eight calls
    // would add 0, not 1.
    ASSERT_EQ(imethod->transformed, 0);
    // The counter covers more than this record, so the test compares its growth, not its value.
    int64_t before = vorn_interp_stats.methods_transformed;
    constexpr int threads = 8;
    std::atomic<int> ready{0};
    std::atomic<bool> go{false};
    std::atomic<int> failures{0};
    // Worker i writes only slot i, and the slots are read after the joins, so plain pointers are
    // enough.
    uint16_t *seen[threads] = {};
    std::vector<std::thread> workers;
    for (int i = 0; i < threads; ++i)
        workers.emplace_back([&, i] {
            // Thread setup comes before the ready count, so that once the gate opens only the
            // transform itself is left to race.
            vorn_thread_internal_attach(nullptr);
            test_host_start::enter_managed_thread();
            ready++;
            while (!go.load())
                test_wait::poll_and_yield();
            VornError error;
            vorn_interp_transform_method(imethod, nullptr, &error);
            // Failures are counted here and checked on the main thread after the joins, since a
            // fatal assertion would return only from this lambda.
            if (!is_ok(&error)) {
                failures++;
                vorn_error_cleanup(&error);
            }
            // Read as soon as this thread's own call returns: a thread that lost the race must
            // already see the published code. Returning too early would leave null in its slot and
            // fail the comparison below.
            seen[i] = __atomic_load_n(&imethod->code, __ATOMIC_ACQUIRE);
            test_host_start::leave_managed_thread();
        });
    test_host_start::in_gc_safe([&] {
        while (ready.load() < threads)
            std::this_thread::yield();
        // Opened only when all eight workers have counted themselves in, so none starts ahead of
        // the others.
        go = true;
        for (std::thread &t : workers)
            t.join();
    });
    EXPECT_EQ(failures.load(), 0);
    EXPECT_EQ(vorn_interp_stats.methods_transformed - before, 1);
    EXPECT_EQ(imethod->transformed, 1);
    for (uint16_t *code : seen)
        EXPECT_EQ(code, imethod->code);
    EXPECT_EQ(imethod->method, fixture_method("Golden", "Switch3"));
    EXPECT_TRUE(imethod->jinfo && imethod->jinfo->is_interp);
}

TEST(InterpDriver, RuntimeImplementedMethodRunsThroughItsWrapper)
{
    ASSERT_TRUE(load_fixture());
    VornMethod *get_type = vorn_class_get_method_from_name(vorn_defaults.object_class, "GetType", 0);
    ASSERT_TRUE(get_type);
    Transformed t = transform(get_type, true);
    ASSERT_TRUE(t.ok) << t.message;
    ASSERT_TRUE(t.record.jinfo);
    // The record was requested for GetType, yet its jit info must name a different method.
    EXPECT_NE(vorn_jit_info_get_method(t.record.jinfo), get_type) << "the code is the wrapper's";
    EXPECT_EQ(check_code(t.record), "");
}

TEST(InterpDriver, FailedTransformLeavesTheRecordUntransformed)
{
    ASSERT_TRUE(load_fixture());
    InterpMethod *imethod = vorn_interp_get_imethod(fixture_method("Bad", "StringPlusInt"));
    // The same record is tried twice: the second pass must fail with the same exception, so the
    // first failure may not leave it looking finished.
    for (int attempt = 0; attempt < 2; ++attempt) {
        VornError error;
        vorn_interp_transform_method(imethod, nullptr, &error);
        ASSERT_FALSE(is_ok(&error));
        EXPECT_STREQ(vorn_error_get_exception_name(&error), "InvalidProgramException");
        vorn_error_cleanup(&error);
        EXPECT_EQ(imethod->transformed, 0);
        EXPECT_EQ(imethod->code, nullptr);
    }
}
