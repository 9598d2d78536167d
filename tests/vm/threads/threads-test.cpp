// Managed threads: attach, start, join, names, priorities, exit callbacks and OS joins, and
// creation during shutdown or without waiting for the new thread.
#include <sched.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "eglib/glib.h"
#include "metadata/class/class-lookup.h"
#include "metadata/class/class-methods-slots.h"
#include "support/host-start.h"
#include "threads-fixture.h"
#include "utils/threads/vorn-threads-state-machine.h"
#include "utils/threads/vorn-threads.h"
#include "vm/threads/thread-internals.h"
#include "vm/threads/threads.h"
#include "vm/domain/runtime-main.h"
#include "vm/domain/runtime-shutdown.h"
#include "vm/tables/gc-services.h"
#include "metadata/profiler/profiler.h"

namespace threads_test {
namespace {

using Threads = ThreadsTest;

// This is the exact text Error::exception() gives, in the form "Class(message)", so the tests
// compare class and message in one step. Joining an unstarted thread gives it, and so does joining
// or starting a thread that has no runtime side.
constexpr const char *kNotStarted = "System.Threading.ThreadStateException(Thread has not been started.)";

// The fixture's thread is attached before the test body runs. A second attach has to answer the
// existing record with its managed id unchanged, and a lookup by tid has to lead back to the same
// record.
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

// The body runs on the new thread and writes only atomics, which the test reads after the join.
// The state is a set of bits, so each check masks a single flag instead of comparing the whole
// value.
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
    // The second start comes before the join, so the thread may be running or already finished
    // here. Either way it has to be refused, and ran staying at 1 shows that the body did not run
    // again.
    ves_icall_System_Threading_Thread_StartInternal(thread, 0, error.get());
    EXPECT_EQ(error.exception(), "System.Threading.ThreadStateException(Thread has already been started.)");
    EXPECT_TRUE(ves_icall_System_Threading_Thread_Join_internal(thread, -1, error.get()));
    EXPECT_TRUE(error.ok());
    EXPECT_EQ(ran.load(), 1);
    EXPECT_EQ(seen.load(), thread);
    EXPECT_TRUE(ves_icall_System_Threading_Thread_GetState(thread) & ThreadState_Stopped);
    EXPECT_EQ(thread->apartment_state, 1) << "a started thread is MTA";
    // A timeout of 0 leaves no time to wait, so this succeeds only because the thread has already
    // stopped. A join does not use up the thread's ended state.
    EXPECT_TRUE(ves_icall_System_Threading_Thread_Join_internal(thread, 0, error.get())) << "joining again";
    EXPECT_EQ(exit_callbacks_once_run(thread), 1);
    // This further call comes after the callback has been counted once, and it must leave the
    // count at 1.
    vorn_threads_exiting();
    EXPECT_EQ(exit_callbacks(thread), 1) << "the exit callback runs once";
}

TEST_F(Threads, JoinAndStartNeedAStartedOrConstructedThread)
{
    VornThreadInternal *unstarted = new_thread(nullptr);
    Error error;
    // A timeout of -1 waits without limit, so the refusal has to come before the wait. Otherwise
    // the test would hang on a thread that is never started.
    EXPECT_FALSE(ves_icall_System_Threading_Thread_Join_internal(unstarted, -1, error.get()));
    EXPECT_EQ(error.exception(), kNotStarted);
    // The thread is still unstarted, yet the error is about the timeout: the range of the argument
    // is checked before the state of the thread. -1 is accepted as infinite, and -2 is the first
    // value below it.
    EXPECT_FALSE(ves_icall_System_Threading_Thread_Join_internal(unstarted, -2, error.get()));
    EXPECT_EQ(error.exception().rfind("System.ArgumentOutOfRangeException(millisecondsTimeout", 0), 0u);
    // A Thread made without its constructor has no runtime side.
    VornThreadInternal *raw = new_thread(nullptr);
    // The runtime side is freed first and the pointer cleared after it, so the later calls do not
    // find freed memory. Setting the state to 0 also drops the Unstarted bit, so the refusals
    // below cannot rest on that bit.
    vorn_thread_object_free(raw);
    raw->longlived = nullptr;
    raw->state = 0;
    EXPECT_FALSE(ves_icall_System_Threading_Thread_Join_internal(raw, -1, error.get()));
    EXPECT_EQ(error.exception(), kNotStarted);
    // Start reports the same "has not been started" text as join here, not the "already been
    // started" text that a second start gives.
    ves_icall_System_Threading_Thread_StartInternal(raw, 0, error.get());
    EXPECT_EQ(error.exception(), kNotStarted);
}

TEST_F(Threads, APermanentNameIsSetOnce)
{
    VornThreadInternal *thread = new_thread(nullptr);
    Error error;
    // The name is passed as a heap copy that the test does not free afterwards, neither here nor
    // after the refused call below.
    vorn_thread_set_name(thread, vorneg_g_strndup("first", 5), 5, VORN_THREAD_NAME_PERMANENT, error.get());
    EXPECT_TRUE(error.ok());
    vorn_thread_set_name(thread, vorneg_g_strndup("second", 6), 6, VORN_THREAD_NAME_PERMANENT, error.get());
    EXPECT_EQ(error.exception(), "System.InvalidOperationException(Thread.Name can only be set once.)");
    // The refused second name must leave the first one in place.
    EXPECT_STREQ(thread->name_chars, "first");
    // The class library's setter resets the flag: any number of times.
    const uint16_t names[][3] = {{'a', 'b', 'c'}, {'x', 'y', 0}};
    for (auto &n : names) {
        // The length is passed separately and does not come from a terminator. The trailing 0 in
        // the second row only tells this loop to pass 2, so the names set are "abc" and then "xy".
        ves_icall_System_Threading_Thread_SetName_icall(thread, n, n[2] ? 3 : 2, error.get());
        EXPECT_TRUE(error.ok());
    }
    EXPECT_STREQ(thread->name_chars, "xy");
    EXPECT_EQ(thread->name_length, 2);
    // A null name of length 0 clears the name: the stored pointer becomes null, not an empty
    // string.
    ves_icall_System_Threading_Thread_SetName_icall(thread, nullptr, 0, error.get());
    EXPECT_EQ(thread->name_chars, nullptr);
    // 0xD800 is the first half of a surrogate pair, and 'q' cannot be its second half. The
    // conversion replaces that unit with the three bytes EF BF BD and keeps the 'q', without
    // reporting an error.
    const uint16_t lone_surrogate[] = {0xD800, 'q'};
    ves_icall_System_Threading_Thread_SetName_icall(thread, lone_surrogate, 2, error.get());
    EXPECT_TRUE(error.ok());
    EXPECT_STREQ(thread->name_chars, "\xEF\xBF\xBDq") << "a lone surrogate becomes U+FFFD";
    // The characters are valid here, so the negative length alone causes the error.
    ves_icall_System_Threading_Thread_SetName_icall(thread, names[0], -1, error.get());
    EXPECT_FALSE(error.ok());
    // The thread was never started, so no exit path releases its runtime side and the test does
    // it.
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
    // With a non-empty range the expected values follow min + priority * (max - min) / 4. For
    // 15..47, priority 1 gives 15 + 32 / 4 = 23 and priority 4 gives 47. An empty range gives its
    // single value under SCHED_OTHER (0..0 gives 0), but 50 under SCHED_RR and SCHED_FIFO, even
    // for 5..5. A policy that is not known is refused.
    for (const Case &c : cases) {
        int os = -1;
        EXPECT_EQ(vorn_thread_priority_to_os(c.policy, c.min, c.max, c.priority, &os), c.ok);
        if (c.ok) {
            EXPECT_EQ(os, c.expected) << c.policy << " " << c.min << ".." << c.max << " p" << c.priority;
        }
    }
    VornThreadInternal *thread = new_thread(nullptr);
    Error error;
    // -1 and 5 lie just outside the accepted range of 0 to 4, and 1000 lies far outside it.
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
        // The body stays alive until release is set, so the short join below has to time out while
        // the other thread can be blocked in its own join.
        while (!release.load())
            poll_and_sleep(std::chrono::milliseconds(1));
    });
    Error error;
    ves_icall_System_Threading_Thread_StartInternal(thread, 0, error.get());
    ASSERT_TRUE(error.ok());
    std::atomic<int> joined{0};
    // The joiner has its own Error because it runs at the same time as the test thread, which
    // keeps using error.
    std::thread joiner = managed_thread([&] {
        Error e;
        if (ves_icall_System_Threading_Thread_Join_internal(thread, 10000, e.get()))
            joined++;
    });
    // The sleep gives the joiner time to block in its join. The result does not depend on it: a
    // joiner that comes late finds an ended thread, and that join succeeds too.
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    EXPECT_FALSE(ves_icall_System_Threading_Thread_Join_internal(thread, 10, error.get())) << "still running";
    release = true;
    EXPECT_TRUE(ves_icall_System_Threading_Thread_Join_internal(thread, 10000, error.get()));
    // The test thread waits GC-safe here, so a collection that starts meanwhile does not have to
    // wait for it.
    join_gc_safe(joiner);
    EXPECT_EQ(joined.load(), 1);
    // Both managed joins have returned by now. After this call no ended OS thread may be left
    // waiting to be joined, whichever of the two joins came first.
    vorn_threads_join_threads();
    EXPECT_EQ(vorn_threads_joinable_count(), 0);
    EXPECT_EQ(exit_callbacks_once_run(thread), 1);
}

// The threads mutex and a thread's lock may be held by a thread parked for a collection (a
// creator holds the new thread's lock across its wait for the start handshake; an attaching
// thread holds the threads mutex while the collector registers its thread-static chunks): a
// running thread that finds one taken waits GC-safe, so a stop of the world can still stop it.
// The waiter's state is polled until it has held for 100 ms, within two seconds.
struct HeldLock {
    const char *name;
    // Both entries share this signature. The threads mutex belongs to no single thread, so its
    // functions ignore the argument.
    void (*lock)(VornThreadInternal *thread);
    void (*unlock)(VornThreadInternal *thread);
    // Takes the lock on the waiting thread; true when it saw what the holder left.
    bool (*wait)(VornThreadInternal *thread);
};

// Each wait function calls an ordinary runtime function that needs the lock in question, so the
// wait is reached the way real callers reach it. GetState needs the thread's lock and
// vorn_thread_lookup needs the threads mutex.
const HeldLock held_locks[] = {
    {"a thread's lock", vorn_thread_lock, vorn_thread_unlock,
     [](VornThreadInternal *thread) {
         return (ves_icall_System_Threading_Thread_GetState(thread) & ThreadState_Background) != 0;
     }},
    {"the threads mutex", [](VornThreadInternal *) { vorn_threads_lock(); },
     [](VornThreadInternal *) { vorn_threads_unlock(); },
     [](VornThreadInternal *) {
         VornThreadInternal *self = vorn_thread_internal_current();
         return vorn_thread_lookup(self->tid) == self;
     }},
};

bool stays_blocking(VornThreadInfo *info)
{
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(2);
    // The value max() means that the last sample was not blocking. std::min then keeps the time of
    // the first blocking sample, and taking the minimum before subtracting keeps max() out of the
    // subtraction. If blocking is first seen at 5 ms and in each later sample, the function
    // answers true at about 105 ms; a running sample at 60 ms starts the count again.
    auto since = std::chrono::steady_clock::time_point::max();
    while (std::chrono::steady_clock::now() < deadline) {
        auto now = std::chrono::steady_clock::now();
        if (vorn_thread_info_current_state(info) != STATE_BLOCKING)
            since = std::chrono::steady_clock::time_point::max();
        else if ((since = std::min(since, now)), now - since >= std::chrono::milliseconds(100))
            return true;
        poll_and_sleep(std::chrono::milliseconds(1));
    }
    return false;
}

TEST_F(Threads, AThreadWaitingForAHeldThreadLockIsGcSafe)
{
    for (const HeldLock &held : held_locks) {
        SCOPED_TRACE(held.name);
        VornThreadInternal *thread = new_thread(nullptr);
        // The flag is set before the lock is taken, so the waiter's GetState finds it once the
        // lock is free. That is how saw becomes true for the first entry.
        vorn_thread_set_state(thread, ThreadState_Background);
        std::atomic<VornThreadInfo *> waiter{nullptr};
        std::atomic<bool> go{false}, done{false}, saw{false};
        std::thread other = managed_thread([&] {
            // The waiter publishes its own thread info first, because the test thread has to watch
            // its state from outside.
            waiter = vorn_thread_info_current_unchecked();
            while (!go)
                poll_and_sleep(std::chrono::milliseconds(1));
            saw = held.wait(thread);
            done = true;
        });
        while (!waiter)
            poll_and_sleep(std::chrono::milliseconds(1));
        // Polling for go leaves the waiter in the running state. Any blocking state seen later
        // therefore comes from the wait for the lock and not from the poll loop.
        EXPECT_EQ(vorn_thread_info_current_state(waiter), STATE_RUNNING);
        // The lock is taken before go is set; in the other order the waiter could get through
        // before the lock is held.
        held.lock(thread);
        go = true;
        EXPECT_TRUE(stays_blocking(waiter));
        EXPECT_FALSE(done) << "the lock was held";
        // The unlock has to come before the join, since the waiter cannot end while the lock is
        // held.
        held.unlock(thread);
        join_gc_safe(other);
        EXPECT_TRUE(done);
        EXPECT_TRUE(saw);
    }
}

TEST_F(Threads, ARuntimeThreadRunsItsNativeFunction)
{
    // Both are static because the lambda has to convert to a plain function pointer and so cannot
    // capture. calls is set to 0 by hand because a static keeps its value when the test is
    // repeated in one process.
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

// The thread enters and leaves twice. Leaving does not detach it, so the second entry finds the
// same record, and the explicit detach at the end is what marks it stopped.
TEST_F(Threads, AForeignThreadEnteringManagedCodeIsAttachedAsBackground)
{
    VornThreadInternal *seen[2] = {};
    uint32_t state = 0;
    std::thread foreign([&] {
        for (auto &s : seen) {
            // The address of marker is handed to both the attach and the detach of one entry, so
            // it has to stay in scope between the two calls.
            void *marker = nullptr;
            void *cookie = vorn_threads_attach_coop(nullptr, &marker);
            s = vorn_thread_internal_current();
            vorn_threads_detach_coop(cookie, &marker);
        }
        // The state is read before the detach, while the thread still counts as alive. The managed
        // record is detached before the low-level thread info.
        state = ves_icall_System_Threading_Thread_GetState(seen[0]);
        vorn_thread_detach_internal(seen[0]);
        vorn_thread_info_detach();
    });
    join_gc_safe(foreign);
    ASSERT_NE(seen[0], nullptr);
    EXPECT_EQ(seen[1], seen[0]) << "the second entry finds the thread attached";
    EXPECT_TRUE(state & ThreadState_Background);
    EXPECT_TRUE(ves_icall_System_Threading_Thread_GetState(seen[0]) & ThreadState_Stopped);
}

// Creation without waiting returns while this thread holds the threads lock, which the new thread
// needs before it counts as attached (a waiting creation would never return: the child's alarm
// ends it); once the lock is released the thread attaches and runs its function as a managed
// thread.
void create_without_waiting()
{
    alarm(60);
    static std::atomic<VornThreadInternal *> ran_as{nullptr};
    std::thread creator = managed_thread([] {
        vorn_threads_lock();
        Error error;
        VornThreadInternal *thread = vorn_thread_create_internal(
            [](void *) { ran_as = vorn_thread_internal_current(); }, nullptr, VORN_THREAD_CREATE_FLAGS_NO_WAIT,
            error.get());
        // This is sampled while the lock is still held. After the unlock the new thread may run at
        // any moment, and ran_as would no longer show whether creation returned early.
        bool unattached = thread && error.ok() && !ran_as.load();
        vorn_threads_unlock();
        // The limit of 30 seconds is below the alarm's 60, so a thread that never runs its
        // function ends the child with an exit code and not with a signal.
        test_wait::wait_bounded([&] { return ran_as.load() != nullptr; }, std::chrono::seconds(30));
        // The exit code is 0 on success. 1 means that creation failed or that the function had
        // already run under the lock, 2 that the function did not run as the created thread, and 3
        // both.
        _exit(!unattached + 2 * (ran_as.load() != thread));
    });
    join_gc_safe(creator);
    // This is reached only if the creator ended without calling _exit. 7 differs from each code
    // the creator can give.
    _exit(7);
}

// Root (de)registrations a profiler heard: (start, source, name); a deregistration has source 0.
struct HeardRoot {
    const void *start;
    uint32_t source;
    std::string name;
    bool operator==(const HeardRoot &) const = default;
};
// The callbacks run on whichever thread registers or drops a root, so the lock guards each access
// to heard.
std::mutex heard_lock;
std::vector<HeardRoot> heard;

void listen_for_roots()
{
    // The initialiser of a static runs once per process, so repeated calls do not install a second
    // listener that would record each event twice.
    static bool installed = [] {
        // Only the address of handle matters: it stands in for a profiler object that the
        // callbacks here never read.
        static int handle;
        vorn_profiler_install(reinterpret_cast<VornLegacyProfiler *>(&handle), nullptr);
        VornProfilerCallbacks &c = vorn_profiler_list()->callbacks;
        c.gc_root_register = [](void *, const uint8_t *start, uintptr_t, uint32_t source, const void *, const char *name) {
            std::lock_guard<std::mutex> guard(heard_lock);
            heard.push_back({start, source, name ? name : ""});
        };
        c.gc_root_unregister = [](void *, const uint8_t *start) {
            std::lock_guard<std::mutex> guard(heard_lock);
            heard.push_back({start, 0, ""});
        };
        // The callbacks are stored before the counts go up with release ordering. A thread that
        // reads a raised count with acquire ordering therefore also sees the callback pointers.
        __atomic_fetch_add(&vorn_profiler_counters.gc_root_register_count, 1, __ATOMIC_ACQ_REL);
        __atomic_fetch_add(&vorn_profiler_counters.gc_root_unregister_count, 1, __ATOMIC_ACQ_REL);
        return true;
    }();
    (void)installed;
}

TEST_F(Threads, AProfilerHearsOfEachThreadsStackAndHandleStackWhileItLives)
{
    listen_for_roots();
    for (bool started : {true, false}) {
        const void *stack = nullptr, *handles = nullptr;
        // The body notes the addresses of its own stack and handle stack. The test thread reads
        // them only after the join, so plain variables are enough.
        auto body = [&] {
            VornThreadInfo *info = vorn_thread_internal_current()->thread_info;
            stack = info->stack_start_limit;
            handles = info->handle_stack;
        };
        if (started) {
            VornThreadInternal *thread = new_thread(body);
            Error error;
            ves_icall_System_Threading_Thread_StartInternal(thread, 0, error.get());
            ASSERT_TRUE(error.ok()) << error.exception();
            EXPECT_TRUE(ves_icall_System_Threading_Thread_Join_internal(thread, -1, error.get()));
        } else {
            join_gc_safe(managed_thread(body));
        }
        // The order matters: the stack is registered before the handle stack, and both are dropped
        // in that same order.
        std::vector<HeardRoot> expected = {{stack, VORN_ROOT_SOURCE_STACK, "Thread Stack"},
                                           {handles, VORN_ROOT_SOURCE_HANDLE, "Handle Stack"},
                                           {stack, 0, ""},
                                           {handles, 0, ""}};
        std::vector<HeardRoot> seen;
        {
            std::lock_guard<std::mutex> guard(heard_lock);
            // Other threads' roots may have been heard too, so the list is filtered by address. It
            // is cleared afterwards because the next thread may get the same addresses, and old
            // entries would then match.
            for (const HeardRoot &root : heard)
                if (root.start == stack || root.start == handles)
                    seen.push_back(root);
            heard.clear();
        }
        EXPECT_EQ(seen, expected) << (started ? "a started thread" : "an attached thread");
    }
}

// Runs the fixture's empty entry point (the calling thread becomes the main thread), stores an
// exit code and leaves as a managed thread: the process ends with that code.
[[noreturn]] void exit_main_thread_with_stored_code()
{
    VornImage *image = test_host_start::open_assembly_image(THREADS_FIXTURE_DIR "/ThreadStaticsFix.dll");
    VornMethod *entry = image ? vorn_class_get_method_from_name(
                                    vorn_class_try_load_from_name(image, "Fix", "Entry"), "Main", 1)
                              : nullptr;
    if (!entry)
        _exit(90);
    Error error;
    // argv takes char *, so the path is held in a writable array and not in a string literal.
    static char program[] = THREADS_FIXTURE_DIR "/ThreadStaticsFix.dll";
    static char *argv[] = {program, nullptr};
    vorn_runtime_run_main_checked(entry, 1, argv, error.get());
    // The exit below ends the process only for the main thread, so the run must have made the
    // caller the main thread. Codes 90 to 92 tell the failed steps apart from the expected 7.
    if (!error.ok() || vorn_thread_get_main() != vorn_thread_internal_current()) {
        fprintf(stderr, "running the entry point: %s\n", error.exception().c_str());
        _exit(91);
    }
    vorn_environment_exitcode_set(7);
    vorn_thread_exit();
    _exit(92);
}

TEST_F(Threads, TheMainThreadExitingEndsTheProcessWithTheStoredExitCode)
{
    // In the threadsafe style the child runs the test binary again from its start and does not go
    // on from a fork of a process that already has threads.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(exit_main_thread_with_stored_code(), testing::ExitedWithCode(7), "");
}

TEST(ThreadsCreation, ARuntimeThreadCreatedWithoutWaitingAttachesOnItsOwn)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // This is a plain TEST without the fixture: the comma expression starts the runtime inside the
    // child, right before the creation it checks.
    EXPECT_EXIT((start_runtime(), create_without_waiting()), testing::ExitedWithCode(0), "");
}

void create_during_shutdown(uint32_t flags)
{
    std::thread creator = managed_thread([flags] {
        // The creator runs on a thread of its own because a refused creation ends its caller. The
        // join below then returns and the child exits with 7. A creation that is allowed gives 3
        // once the new thread has been joined, and 4 if that fails.
        vorn_threads_set_shutting_down();
        Error error;
        VornThreadInternal *thread = vorn_thread_create_internal([](void *) {}, nullptr, flags, error.get());
        // Reached only when creation was allowed.
        Error e;
        bool joined = thread && ves_icall_System_Threading_Thread_Join_internal(thread, 10000, e.get());
        _exit(joined ? 3 : 4);
    });
    join_gc_safe(creator);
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
