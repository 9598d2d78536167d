// Managed threads: attach, start, join, names, priorities, exit callbacks and OS joins, and
// creation during shutdown.
#include <sched.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <thread>

#include "eglib/glib.h"
#include "threads-fixture.h"
#include "utils/vorn-threads.h"
#include "vm/thread-internals.h"
#include "vm/threads.h"

namespace threads_test {
namespace {

using Threads = ThreadsTest;

constexpr const char *kNotStarted = "System.Threading.ThreadStateException(Thread has not been started.)";

TEST_F(Threads, AttachingTwiceGivesTheSameObject)
{
    VornThreadInternal *first = vorn_thread_internal_current();
    ASSERT_NE(first, nullptr);
    int32_t id = first->managed_id;
    EXPECT_EQ(vorn_thread_internal_attach(nullptr), first);
    EXPECT_EQ(first->managed_id, id);
    EXPECT_EQ(first->internal_thread, first);
    EXPECT_EQ(vorn_thread_lookup(first->tid), first);
    EXPECT_EQ(first->priority, VORN_THREAD_PRIORITY_NORMAL);
    EXPECT_EQ(first->apartment_state, 2);
}

TEST_F(Threads, StartRunsTheBodyJoinWaitsAndStartingTwiceFails)
{
    std::atomic<int> ran{0};
    std::atomic<VornThreadInternal *> seen{nullptr};
    VornThreadInternal *thread = new_thread([&] {
        seen = vorn_thread_internal_current();
        ran++;
    });
    EXPECT_TRUE(ves_icall_System_Threading_Thread_GetState(thread) & ThreadState_Unstarted);
    Error error;
    ves_icall_System_Threading_Thread_StartInternal(thread, 0, error.get());
    ASSERT_TRUE(error.ok()) << error.exception();
    EXPECT_FALSE(ves_icall_System_Threading_Thread_GetState(thread) & ThreadState_Unstarted);
    ves_icall_System_Threading_Thread_StartInternal(thread, 0, error.get());
    EXPECT_EQ(error.exception(), "System.Threading.ThreadStateException(Thread has already been started.)");
    EXPECT_TRUE(ves_icall_System_Threading_Thread_Join_internal(thread, -1, error.get()));
    EXPECT_TRUE(error.ok());
    EXPECT_EQ(ran.load(), 1);
    EXPECT_EQ(seen.load(), thread);
    EXPECT_TRUE(ves_icall_System_Threading_Thread_GetState(thread) & ThreadState_Stopped);
    EXPECT_EQ(thread->apartment_state, 1) << "a started thread is MTA";
    EXPECT_TRUE(ves_icall_System_Threading_Thread_Join_internal(thread, 0, error.get())) << "joining again";
    vorn_threads_exiting();
    EXPECT_EQ(exit_callbacks(thread), 1);
    vorn_threads_exiting();
    EXPECT_EQ(exit_callbacks(thread), 1) << "the exit callback runs once";
}

TEST_F(Threads, JoinAndStartNeedAStartedOrConstructedThread)
{
    VornThreadInternal *unstarted = new_thread(nullptr);
    Error error;
    EXPECT_FALSE(ves_icall_System_Threading_Thread_Join_internal(unstarted, -1, error.get()));
    EXPECT_EQ(error.exception(), kNotStarted);
    EXPECT_FALSE(ves_icall_System_Threading_Thread_Join_internal(unstarted, -2, error.get()));
    EXPECT_EQ(error.exception().rfind("System.ArgumentOutOfRangeException(millisecondsTimeout", 0), 0u);
    // A Thread made without its constructor has no runtime side.
    VornThreadInternal *raw = new_thread(nullptr);
    vorn_thread_object_free(raw);
    raw->longlived = nullptr;
    raw->state = 0;
    EXPECT_FALSE(ves_icall_System_Threading_Thread_Join_internal(raw, -1, error.get()));
    EXPECT_EQ(error.exception(), kNotStarted);
    ves_icall_System_Threading_Thread_StartInternal(raw, 0, error.get());
    EXPECT_EQ(error.exception(), kNotStarted);
}

TEST_F(Threads, APermanentNameIsSetOnce)
{
    VornThreadInternal *thread = new_thread(nullptr);
    Error error;
    vorn_thread_set_name(thread, vorneg_g_strndup("first", 5), 5, VORN_THREAD_NAME_PERMANENT, error.get());
    EXPECT_TRUE(error.ok());
    vorn_thread_set_name(thread, vorneg_g_strndup("second", 6), 6, VORN_THREAD_NAME_PERMANENT, error.get());
    EXPECT_EQ(error.exception(), "System.InvalidOperationException(Thread.Name can only be set once.)");
    EXPECT_STREQ(thread->name_chars, "first");
    // The class library's setter resets the flag: any number of times.
    const uint16_t names[][3] = {{'a', 'b', 'c'}, {'x', 'y', 0}};
    for (auto &n : names) {
        ves_icall_System_Threading_Thread_SetName_icall(thread, n, n[2] ? 3 : 2, error.get());
        EXPECT_TRUE(error.ok());
    }
    EXPECT_STREQ(thread->name_chars, "xy");
    EXPECT_EQ(thread->name_length, 2);
    ves_icall_System_Threading_Thread_SetName_icall(thread, nullptr, 0, error.get());
    EXPECT_EQ(thread->name_chars, nullptr);
    const uint16_t lone_surrogate[] = {0xD800, 'q'};
    ves_icall_System_Threading_Thread_SetName_icall(thread, lone_surrogate, 2, error.get());
    EXPECT_TRUE(error.ok());
    EXPECT_STREQ(thread->name_chars, "\xEF\xBF\xBDq") << "a lone surrogate becomes U+FFFD";
    ves_icall_System_Threading_Thread_SetName_icall(thread, names[0], -1, error.get());
    EXPECT_FALSE(error.ok());
    vorn_thread_object_free(thread);
}

TEST_F(Threads, PrioritiesMapOntoThePolicyRange)
{
    struct Case {
        int policy, min, max;
        int32_t priority;
        bool ok;
        int expected;
    } cases[] = {
        {SCHED_OTHER, 15, 47, 4, true, 47}, {SCHED_OTHER, 15, 47, 0, true, 15}, {SCHED_OTHER, 15, 47, 2, true, 31},
        {SCHED_OTHER, 15, 47, 1, true, 23}, {SCHED_OTHER, 0, 0, 3, true, 0},    {SCHED_RR, 0, 0, 1, true, 50},
        {SCHED_FIFO, 5, 5, 4, true, 50},    {12345, 0, 0, 2, false, -1},
    };
    for (const Case &c : cases) {
        int os = -1;
        EXPECT_EQ(vorn_thread_priority_to_os(c.policy, c.min, c.max, c.priority, &os), c.ok);
        if (c.ok) {
            EXPECT_EQ(os, c.expected) << c.policy << " " << c.min << ".." << c.max << " p" << c.priority;
        }
    }
    VornThreadInternal *thread = new_thread(nullptr);
    Error error;
    for (int32_t bad : {-1, 5, 1000}) {
        ves_icall_System_Threading_Thread_SetPriority(thread, bad, error.get());
        EXPECT_FALSE(error.ok());
    }
    ves_icall_System_Threading_Thread_SetPriority(thread, 4, error.get());
    EXPECT_TRUE(error.ok());
    EXPECT_EQ(thread->priority, 4);
    vorn_thread_object_free(thread);
}

TEST_F(Threads, AnExitedThreadIsJoinedOnceWhileAnotherBlocksInJoin)
{
    std::atomic<bool> release{false};
    VornThreadInternal *thread = new_thread([&] {
        while (!release.load())
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
    });
    Error error;
    ves_icall_System_Threading_Thread_StartInternal(thread, 0, error.get());
    ASSERT_TRUE(error.ok());
    std::atomic<int> joined{0};
    std::thread joiner = managed_thread([&] {
        Error e;
        if (ves_icall_System_Threading_Thread_Join_internal(thread, 10000, e.get()))
            joined++;
    });
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    EXPECT_FALSE(ves_icall_System_Threading_Thread_Join_internal(thread, 10, error.get())) << "still running";
    release = true;
    EXPECT_TRUE(ves_icall_System_Threading_Thread_Join_internal(thread, 10000, error.get()));
    joiner.join();
    EXPECT_EQ(joined.load(), 1);
    vorn_threads_join_threads();
    EXPECT_EQ(vorn_threads_joinable_count(), 0);
    vorn_threads_exiting();
    EXPECT_EQ(exit_callbacks(thread), 1);
}

TEST_F(Threads, ARuntimeThreadRunsItsNativeFunction)
{
    static std::atomic<int> calls;
    static int three = 3;
    calls = 0;
    Error error;
    VornThreadInternal *thread = vorn_thread_create_internal([](void *arg) { calls += *static_cast<int *>(arg); },
                                                             &three, VORN_THREAD_CREATE_FLAGS_NONE, error.get());
    ASSERT_NE(thread, nullptr);
    EXPECT_TRUE(ves_icall_System_Threading_Thread_Join_internal(thread, 10000, error.get()));
    EXPECT_EQ(calls.load(), 3);
}

TEST_F(Threads, AForeignThreadEnteringManagedCodeIsAttachedAsBackground)
{
    VornThreadInternal *seen[2] = {};
    uint32_t state = 0;
    std::thread foreign([&] {
        for (auto &s : seen) {
            void *marker = nullptr;
            void *cookie = vorn_threads_attach_coop(nullptr, &marker);
            s = vorn_thread_internal_current();
            vorn_threads_detach_coop(cookie, &marker);
        }
        state = ves_icall_System_Threading_Thread_GetState(seen[0]);
        vorn_thread_detach_internal(seen[0]);
        vorn_thread_info_detach();
    });
    foreign.join();
    ASSERT_NE(seen[0], nullptr);
    EXPECT_EQ(seen[1], seen[0]) << "the second entry finds the thread attached";
    EXPECT_TRUE(state & ThreadState_Background);
    EXPECT_TRUE(ves_icall_System_Threading_Thread_GetState(seen[0]) & ThreadState_Stopped);
}

void create_during_shutdown(uint32_t flags)
{
    std::thread creator = managed_thread([flags] {
        vorn_threads_set_shutting_down();
        Error error;
        VornThreadInternal *thread = vorn_thread_create_internal([](void *) {}, nullptr, flags, error.get());
        // Reached only when creation was allowed.
        Error e;
        bool joined = thread && ves_icall_System_Threading_Thread_Join_internal(thread, 10000, e.get());
        _exit(joined ? 3 : 4);
    });
    creator.join();
    _exit(7); // the creator ended without returning from the creation
}

TEST(ThreadsShutdown, CreationDuringShutdownEndsTheCreatorUnlessForced)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT((start_runtime(), create_during_shutdown(VORN_THREAD_CREATE_FLAGS_NONE)), testing::ExitedWithCode(7), "");
    EXPECT_EXIT((start_runtime(), create_during_shutdown(VORN_THREAD_CREATE_FLAGS_FORCE_CREATE)),
                testing::ExitedWithCode(3), "");
}

} // namespace
} // namespace threads_test
