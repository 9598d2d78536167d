// Tests of the suspend policy and the GC-safe and GC-unsafe regions: the policy text (read once
// per process, so in child processes), the region cookies and modes, the stack copy, the caller's
// registers the position form records at the call, a thread that meets a suspend request while
// changing mode (both forms), and the marker checks.
#include <gtest/gtest.h>

#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <thread>

#include "support/blocked-in-syscall.h"
#include "utils/threads/threads-doubles.h"
#include "utils/threads/world.h"
#include "utils/threads/vorn-threads-coop.h"
#include "utils/threads/vorn-threads-posix.h"
#include "utils/threads/vorn-threads-state-machine.h"
#include "utils/threads/vorn-threads-suspend.h"

namespace {

// For code that runs in a death-test child, where a failed EXPECT would not reach the parent. The
// exit code 1 fails an expected exit of 0, and the printed text does not match an expected death
// message. _exit skips exit handlers and static destructors, which could otherwise run while other
// threads are still working.
#define CHILD_CHECK(cond)                                                                   \
    do {                                                                                    \
        if (!(cond)) {                                                                      \
            fprintf(stderr, "child check failed at line %d: %s\n", __LINE__, #cond);       \
            _exit(1);                                                                       \
        }                                                                                   \
    } while (0)

// One value of the variable with the answers expected from the policy queries. The safepoint query
// has no field because it is expected to agree with blocking.
struct PolicyCase {
    const char* value; // null: unset
    int policy;
    bool blocking, cooperative, hybrid;
};

class SuspendPolicy : public testing::TestWithParam<PolicyCase> {};

TEST_P(SuspendPolicy, IsReadFromTheEnvironment)
{
    // The child runs the binary afresh, so it reads the policy anew even if an earlier test in
    // this process has already fixed it. For the same reason the variable must be set before
    // threads_test_init. The null case removes it, so a value inherited from the shell cannot
    // decide the result.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    const PolicyCase& c = GetParam();
    EXPECT_EXIT(
        {
            if (c.value)
                setenv("VORN_THREADS_SUSPEND", c.value, 1);
            else
                unsetenv("VORN_THREADS_SUSPEND");
            threads_test_init();
            CHILD_CHECK(vorn_threads_suspend_policy() == c.policy);
            CHILD_CHECK(vorn_threads_is_blocking_transition_enabled() == c.blocking);
            CHILD_CHECK(vorn_threads_are_safepoints_enabled() == c.blocking);
            CHILD_CHECK(vorn_threads_is_cooperative_suspension_enabled() == c.cooperative);
            CHILD_CHECK(vorn_threads_is_hybrid_suspension_enabled() == c.hybrid);
            exit(0);
        },
        testing::ExitedWithCode(0), "");
}

// Unset and "hybrid" must give the same answers. Under hybrid, blocking transitions are on while
// the cooperative query is false, so the two queries cannot replace each other; under coop both
// are true, and under preemptive all three are false.
INSTANTIATE_TEST_SUITE_P(Values, SuspendPolicy,
                         testing::Values(PolicyCase{nullptr, 3, true, false, true}, PolicyCase{"hybrid", 3, true, false, true},
                                         PolicyCase{"coop", 2, true, true, false},
                                         PolicyCase{"preemptive", 1, false, false, false}));

TEST(SuspendPolicyDeathTest, UnknownTextIsFatal)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // The text must match exactly: a capital letter or a trailing blank is enough to be refused,
    // and the message quotes the value as it was given.
    for (const char* value : {"Coop", "", "hybrid "}) {
        EXPECT_DEATH(
            {
                setenv("VORN_THREADS_SUSPEND", value, 1);
                threads_test_init();
            },
            std::string("VORN_THREADS_SUSPEND environment variable set to '") + value +
                "', must be one of coop, hybrid, preemptive\\.");
    }
}

// Each check must pass before the last line is reached, where the poll fails its assertion. That
// failure is the death the test expects.
void run_preemptive_regions()
{
    setenv("VORN_THREADS_SUSPEND", "preemptive", 1);
    threads_test_init();
    VornThreadInfo* info = vorn_thread_info_current();
    // The whole word is compared and not just the state, so a change to anything else kept in it
    // would show too.
    uint32_t word = info->thread_state;
    VORN_STACKDATA(stackdata);
    // Enter gives a null cookie under this policy, and the matching exit must accept it and leave
    // the word alone.
    CHILD_CHECK(vorn_threads_enter_gc_safe_region_internal(&stackdata) == nullptr);
    CHILD_CHECK(info->thread_state == word);
    vorn_threads_exit_gc_safe_region_internal(nullptr, &stackdata);
    CHILD_CHECK(vorn_threads_enter_gc_unsafe_region_internal(&stackdata) == nullptr);
    vorn_threads_exit_gc_unsafe_region_internal(nullptr, &stackdata);
    CHILD_CHECK(info->thread_state == word);
    vorn_threads_coop_begin_global_suspend();
    // Even after a global suspend has begun, the polling flag stays 0 under this policy.
    CHILD_CHECK(vorn_polling_required == 0);
    vorn_threads_state_poll();
}

TEST(SuspendPolicyDeathTest, PreemptiveRegionsDoNothingAndPollingFails)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // The pattern is the condition asserted by the poll. A failed CHILD_CHECK earlier would print
    // other text, so it cannot pass for the expected death.
    EXPECT_DEATH(run_preemptive_regions(), "vorn_threads_is_blocking_transition_enabled \\(\\)");
}

// Asking for a cookie under the preemptive policy fails its assertion; a policy byte outside the
// three policies stops every region operation and the poll at their first test.
TEST(SuspendPolicyDeathTest, CookieUnderPreemptiveAndUnknownPolicyBytesFail)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_DEATH(
        {
            setenv("VORN_THREADS_SUSPEND", "preemptive", 1);
            threads_test_init();
            vorn_threads_enter_gc_unsafe_region_cookie();
        },
        "condition `vorn_threads_is_blocking_transition_enabled \\(\\)' not met");
    // The cases that need a marker declare it themselves, because a lambda without captures is
    // needed for the function pointer.
    struct Case {
        const char* name;
        void (*run)();
    } cases[] = {
        {"enter safe", [] { VORN_STACKDATA(stackdata); vorn_threads_enter_gc_safe_region_internal(&stackdata); }},
        {"exit safe", [] { VORN_STACKDATA(stackdata); vorn_threads_exit_gc_safe_region_internal(nullptr, &stackdata); }},
        {"enter unsafe", [] { VORN_STACKDATA(stackdata); vorn_threads_enter_gc_unsafe_region_internal(&stackdata); }},
        {"poll", [] { vorn_threads_state_poll(); }},
        {"predicate", [] { vorn_threads_is_blocking_transition_enabled(); }},
    };
    // The policy is overwritten only after threads_test_init, which needs a valid one. 7 lies
    // outside the values 1 to 3 that the policy cases use, so a switch over the policies matches
    // none of them.
    for (const Case& c : cases) {
        EXPECT_DEATH(
            {
                threads_test_init();
                vorn_threads_suspend_policy_hidden_dont_modify = 7;
                c.run();
            },
            "\\* Assertion: should not be reached at ")
            << c.name;
    }
}

// Follows one thread through safe, unsafe inside safe, back to safe, and out. The cookies are
// given back innermost first, each with the marker its region was entered with.
TEST(GcRegions, SafeRegionSavesTheStackAndNests)
{
    threads_test_init();
    VornThreadInfo* info = vorn_thread_info_current();
    ASSERT_EQ(vorn_thread_info_current_state(info), STATE_RUNNING);
    // The counters belong to the test doubles and keep running across tests, so only their growth
    // from here is checked.
    int saves = coop_save_count, blocking = coop_do_blocking_count;

    VORN_STACKDATA(outer);
    void* cookie = vorn_threads_enter_gc_safe_region_internal(&outer);
    // The cookie is the thread's own record; a null cookie means that the entry changed nothing
    // and the exit has nothing to undo.
    EXPECT_EQ(cookie, info);
    EXPECT_EQ(vorn_thread_info_current_state(info), STATE_BLOCKING);
    VornThreadUnwindState* state = &info->thread_saved_state[SELF_SUSPEND_STATE_INDEX];
    EXPECT_TRUE(state->valid);
    EXPECT_GT(state->gc_stackdata_size, 0);
    // The saved state does not own the copied stack. It points into the buffer of the record's
    // stackdata array, and the size must equal that array's length, so the copy is good only until
    // the buffer is filled again.
    EXPECT_EQ(state->gc_stackdata, info->stackdata->data);
    EXPECT_EQ(static_cast<int32_t>(info->stackdata->len), state->gc_stackdata_size);
    EXPECT_GT(coop_save_count, saves);
    EXPECT_EQ(coop_do_blocking_count, blocking + 1);

    // A GC-unsafe region inside makes the thread RUNNING and its leave makes it GC-safe again.
    VORN_STACKDATA(inner);
    void* unsafe_cookie = vorn_threads_enter_gc_unsafe_region_internal(&inner);
    EXPECT_EQ(unsafe_cookie, info);
    EXPECT_EQ(vorn_thread_info_current_state(info), STATE_RUNNING);
    // Once the thread runs again its stack moves on, so the saved state must no longer count as
    // valid.
    EXPECT_FALSE(state->valid);
    vorn_threads_exit_gc_unsafe_region_internal(unsafe_cookie, &inner);
    EXPECT_EQ(vorn_thread_info_current_state(info), STATE_BLOCKING);

    vorn_threads_exit_gc_safe_region_internal(cookie, &outer);
    EXPECT_EQ(vorn_thread_info_current_state(info), STATE_RUNNING);
    EXPECT_FALSE(state->valid);
}

TEST(GcRegions, UnsafeRegionWhileRunningChangesNothing)
{
    threads_test_init();
    VornThreadInfo* info = vorn_thread_info_current();
    VORN_STACKDATA(stackdata);
    // The thread is already RUNNING, so there is no mode to go back to and the cookie is null. The
    // exit with that null must leave it RUNNING.
    EXPECT_EQ(vorn_threads_enter_gc_unsafe_region_internal(&stackdata), nullptr);
    EXPECT_EQ(vorn_thread_info_current_state(info), STATE_RUNNING);
    vorn_threads_exit_gc_unsafe_region_internal(nullptr, &stackdata);
    EXPECT_EQ(vorn_thread_info_current_state(info), STATE_RUNNING);
    // Unlike the entry above, this form returns the record even though the thread is already
    // running.
    EXPECT_EQ(vorn_threads_enter_gc_unsafe_region_cookie(), info);

    // The bare stack-position forms used by generated wrappers.
    void* position = __builtin_frame_address(0);
    // The same nesting as with markers, but each call is given a bare stack address. One position
    // serves all four calls because they are made from the same frame.
    void* cookie = vorn_threads_enter_gc_safe_region_unbalanced(static_cast<void**>(position));
    EXPECT_EQ(cookie, info);
    EXPECT_EQ(vorn_thread_info_current_state(info), STATE_BLOCKING);
    void* unsafe = vorn_threads_enter_gc_unsafe_region_unbalanced(static_cast<void**>(position));
    EXPECT_EQ(vorn_thread_info_current_state(info), STATE_RUNNING);
    vorn_threads_exit_gc_unsafe_region_unbalanced(unsafe, static_cast<void**>(position));
    EXPECT_EQ(vorn_thread_info_current_state(info), STATE_BLOCKING);
    vorn_threads_exit_gc_safe_region_unbalanced(cookie, static_cast<void**>(position));
    EXPECT_EQ(vorn_thread_info_current_state(info), STATE_RUNNING);
}

TEST(GcRegions, UnattachedThreadsPassThrough)
{
    threads_test_init();
    // A new thread that never attaches has no record, so the entry yields a null cookie, and the
    // exit and the poll must simply return.
    std::thread t([] {
        VORN_STACKDATA(stackdata);
        EXPECT_EQ(vorn_threads_enter_gc_safe_region_internal(&stackdata), nullptr);
        vorn_threads_exit_gc_safe_region_internal(nullptr, &stackdata);
        vorn_threads_state_poll();
    });
    t.join();
}

// The two ways into a GC-safe region: with a marker (the stack between it and the operation is
// copied) and from a stack position (the caller's registers are recorded at the call).
struct SafeRegionForm {
    const char* name;
    void* (*enter)(VornStackData* stackdata);
    void (*exit)(void* cookie, VornStackData* stackdata);
};

const SafeRegionForm safe_region_forms[] = {
    {"marker", vorn_threads_enter_gc_safe_region_internal, vorn_threads_exit_gc_safe_region_internal},
    {"position",
     [](VornStackData* stackdata) { return vorn_threads_enter_gc_safe_region_unbalanced(&stackdata->stackpointer); },
     [](void* cookie, VornStackData* stackdata) {
         vorn_threads_exit_gc_safe_region_unbalanced(cookie, &stackdata->stackpointer);
     }},
};

class GcRegionForms : public testing::TestWithParam<SafeRegionForm> {};

// The form's name becomes part of the test name, so a new form needs a unique one made of letters,
// digits and underscores.
INSTANTIATE_TEST_SUITE_P(Forms, GcRegionForms, testing::ValuesIn(safe_region_forms),
                         [](const testing::TestParamInfo<SafeRegionForm>& info) { return std::string(info.param.name); });

// A running thread that enters a GC-safe region while a suspend is requested stops inside the
// entry and becomes GC-safe only once resumed.
TEST_P(GcRegionForms, EnteringSafeWithARequestPendingStopsFirst)
{
    threads_test_init();
    const SafeRegionForm form = GetParam();
    std::atomic<VornThreadInfo*> target{nullptr};
    // The two threads take turns through this number: 1 lets the target enter, 2 says that its
    // entry has returned, and 3 lets it leave.
    std::atomic<int> step{0};
    std::thread t([&] {
        target = vorn_thread_info_attach();
        wait_or_abort([&] { return step.load() == 1; });
        VORN_STACKDATA(stackdata);
        void* cookie = form.enter(&stackdata);
        step = 2;
        wait_or_abort([&] { return step.load() == 3; });
        form.exit(cookie, &stackdata);
        vorn_thread_info_detach();
    });
    wait_or_abort([&] { return target.load(); });
    // The suspend lock is held from before the request until after the resume, and the steps are
    // undone in reverse order below.
    vorn_thread_info_suspend_lock();
    vorn_threads_begin_global_suspend();
    // The target is spinning on step and has not stopped yet; the reply only says that the request
    // has been placed and must be waited for.
    EXPECT_EQ(vorn_thread_info_begin_suspend(target, VORN_THREAD_SUSPEND_PHASE_INITIAL), VORN_THREAD_BEGIN_SUSPEND_SUSPENDED);
    // The target may go on only after the request is in place, or it would enter the region
    // undisturbed. It must go on before the wait below, which needs it to reach the entry and stop
    // there.
    step = 1;
    vorn_threads_wait_pending_operations();
    // SELF_SUSPENDED and not a blocking state: the thread stopped while still counted as running,
    // before the switch to GC-safe.
    EXPECT_EQ(vorn_thread_info_current_state(target), STATE_SELF_SUSPENDED);
    // Gives a thread that did not really stop the time to set step to 2, which the next check
    // would catch.
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
    EXPECT_EQ(step.load(), 1);
    vorn_thread_info_begin_resume(target);
    vorn_threads_end_global_suspend();
    vorn_thread_info_suspend_unlock();
    wait_or_abort([&] { return step.load() == 2; });
    // The entry finishes its switch once resumed. The target waits for step 3 inside the region,
    // so the state holds still while it is read.
    EXPECT_EQ(vorn_thread_info_current_state(target), STATE_BLOCKING);
    step = 3;
    t.join();
}

// A running thread that enters a GC-unsafe region while a suspend is requested stops there as
// at a safepoint; once resumed it goes on running with a null cookie.
TEST(GcRegions, EnteringUnsafeWithARequestPendingPollsAndGivesNoCookie)
{
    threads_test_init();
    std::atomic<VornThreadInfo*> target{nullptr};
    // 1 lets the target enter, 2 says that the entry has returned.
    std::atomic<int> step{0};
    std::atomic<bool> null_cookie{false};
    std::thread t([&] {
        target = vorn_thread_info_attach();
        wait_or_abort([&] { return step.load() == 1; });
        VORN_STACKDATA(stackdata);
        void* cookie = vorn_threads_enter_gc_unsafe_region_internal(&stackdata);
        // Stored before step becomes 2, so the main thread reads a settled value after its wait.
        null_cookie = cookie == nullptr;
        step = 2;
        vorn_threads_exit_gc_unsafe_region_internal(cookie, &stackdata);
        vorn_thread_info_detach();
    });
    wait_or_abort([&] { return target.load(); });
    vorn_thread_info_suspend_lock();
    vorn_threads_begin_global_suspend();
    EXPECT_EQ(vorn_thread_info_begin_suspend(target, VORN_THREAD_SUSPEND_PHASE_INITIAL), VORN_THREAD_BEGIN_SUSPEND_SUSPENDED);
    // The request comes first and the wait for pending operations after this line, for the same
    // reasons as in the test of the safe entry.
    step = 1;
    vorn_threads_wait_pending_operations();
    // The entry acts as a safepoint here. The thread was running before and runs on afterwards, so
    // no mode changed and the cookie is null.
    EXPECT_EQ(vorn_thread_info_current_state(target), STATE_SELF_SUSPENDED);
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
    EXPECT_EQ(step.load(), 1);
    vorn_thread_info_begin_resume(target);
    vorn_threads_end_global_suspend();
    vorn_thread_info_suspend_unlock();
    wait_or_abort([&] { return step.load() == 2; });
    EXPECT_TRUE(null_cookie.load());
    t.join();
}

// Under coop a GC-safe thread is not waited for; when it leaves its region during the stop it
// stops itself until the restart.
void run_coop_leave_during_stop(const SafeRegionForm& form)
{
    // The policy is fixed once per process, so this body runs in a child and sets the variable
    // before the first use of the threads code.
    setenv("VORN_THREADS_SUSPEND", "coop", 1);
    threads_test_init();
    std::atomic<VornThreadInfo*> target{nullptr};
    std::atomic<int> step{0};
    std::thread t([&] {
        VornThreadInfo* self = vorn_thread_info_attach();
        VORN_STACKDATA(stackdata);
        void* cookie = form.enter(&stackdata);
        // Published only after the region is entered, so the stop below is certain to find the
        // thread GC-safe.
        target = self;
        wait_or_abort([&] { return step.load() == 1; });
        form.exit(cookie, &stackdata);
        step = 2;
        vorn_thread_info_detach();
    });
    wait_or_abort([&] { return target.load(); });
    World world;
    world_stop(world);
    // Nothing is pending right after the stop, so the stopper did not wait for this thread. The
    // request is only noted in its state, which the next check reads.
    CHILD_CHECK(vorn_threads_pending_suspends() == 0);
    CHILD_CHECK(vorn_thread_info_current_state(target) == STATE_BLOCKING_SUSPEND_REQUESTED);
    step = 1;
    // The thread must go from BLOCKING_SUSPEND_REQUESTED to BLOCKING_SELF_SUSPENDED by itself, on
    // its way out of the region. The wait is bounded so that a thread which never stops fails the
    // child instead of hanging it.
    CHILD_CHECK(test_wait::wait_bounded(
        [&] { return vorn_thread_info_current_state(target) == STATE_BLOCKING_SELF_SUSPENDED; }));
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
    // Still 1 means that the exit has not returned and the thread is held inside it until the
    // restart.
    CHILD_CHECK(step.load() == 1);
    world_restart(world);
    t.join();
    CHILD_CHECK(step.load() == 2);
    // The parent looks for this line as well as the exit code, so a child that ended early with
    // code 0 would not pass.
    fprintf(stderr, "coop leave done\n");
    exit(0);
}

TEST_P(GcRegionForms, CoopLeavingSafeDuringAStopWaitsForTheRestart)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(run_coop_leave_during_stop(GetParam()), testing::ExitedWithCode(0), "coop leave done");
}

// A call planted on a GC-safe thread while the world is stopped runs exactly once, on that
// thread, after the restart, whether the thread leaves its GC-safe region or enters a GC-unsafe
// one from it.
std::atomic<int> planted_calls{0};
std::atomic<VornNativeThreadId> planted_call_thread{0};

// The thread id is stored before the count goes up, so whoever sees a count of 1 also finds the id
// of the thread that ran it.
void planted_call(void* data)
{
    CHILD_CHECK(data == &planted_calls);
    planted_call_thread = vorn_native_thread_id_get();
    planted_calls++;
}

// The two ways in which a GC-safe thread starts running again, and so the two places where a
// planted call has to be noticed.
enum class LeaveSafeBy { ExitingSafe, EnteringUnsafe };

// The call is planted while the target is inside its region, the target is then let go and stops
// itself, and the restart releases it to run the call. Each variant needs a fresh process, since
// the count must start at 0.
void run_planted_call_on_leaving_safe(LeaveSafeBy how)
{
    setenv("VORN_THREADS_SUSPEND", "coop", 1);
    threads_test_init();
    std::atomic<VornThreadInfo*> target{nullptr};
    std::atomic<VornNativeThreadId> target_thread{0};
    std::atomic<int> step{0};
    std::thread t([&] {
        VornThreadInfo* self = vorn_thread_info_attach();
        target_thread = vorn_native_thread_id_get();
        VORN_STACKDATA(stackdata);
        void* cookie = vorn_threads_enter_gc_safe_region_internal(&stackdata);
        target = self;
        wait_or_abort([&] { return step.load() == 1; });
        // In this variant the stop happens inside the unsafe entry, and the planted call must have
        // run by the time that entry returns. The later exits happen after the restart and must
        // not run it again, so the final count is still 1.
        if (how == LeaveSafeBy::EnteringUnsafe) {
            void* unsafe_cookie = vorn_threads_enter_gc_unsafe_region_internal(&stackdata);
            CHILD_CHECK(unsafe_cookie == self);
            CHILD_CHECK(planted_calls.load() == 1);
            vorn_threads_exit_gc_unsafe_region_internal(unsafe_cookie, &stackdata);
        }
        vorn_threads_exit_gc_safe_region_internal(cookie, &stackdata);
        step = 2;
        vorn_thread_info_detach();
    });
    wait_or_abort([&] { return target.load(); });
    World world;
    world_stop(world);
    CHILD_CHECK(vorn_thread_info_current_state(target) == STATE_BLOCKING_SUSPEND_REQUESTED);
    // Planted only after the world is stopped, while the target is held at step 0 inside its
    // region and is not leaving it.
    vorn_thread_info_setup_async_call(target, planted_call, &planted_calls);
    step = 1;
    CHILD_CHECK(test_wait::wait_bounded(
        [&] { return vorn_thread_info_current_state(target) == STATE_BLOCKING_SELF_SUSPENDED; }));
    // The target has stopped itself but has not been released, so the call must still be waiting.
    CHILD_CHECK(planted_calls.load() == 0);
    world_restart(world);
    t.join();
    CHILD_CHECK(step.load() == 2);
    CHILD_CHECK(planted_calls.load() == 1);
    // The call has to run on the target itself, not on the thread that planted it.
    CHILD_CHECK(planted_call_thread.load() == target_thread.load());
    fprintf(stderr, "planted call done\n");
    exit(0);
}

TEST(GcRegionsCoop, PlantedCallRunsOnceWhenTheThreadLeavesItsSafeRegion)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // Two separate children, so the second variant does not see the count left by the first.
    EXPECT_EXIT(run_planted_call_on_leaving_safe(LeaveSafeBy::ExitingSafe), testing::ExitedWithCode(0),
                "planted call done");
    EXPECT_EXIT(run_planted_call_on_leaving_safe(LeaveSafeBy::EnteringUnsafe), testing::ExitedWithCode(0),
                "planted call done");
}

// Under coop, a safe suspension of a thread blocked in a system call inside a GC-safe region
// breaks it out of the call when asked to; it then stops itself when it leaves the region.
void run_coop_safe_suspend_aborts_syscall()
{
    setenv("VORN_THREADS_SUSPEND", "coop", 1);
    threads_test_init();
    // Nothing is ever written to the pipe, so the read can return only by being broken off.
    int fds[2];
    CHILD_CHECK(pipe(fds) == 0);
    std::atomic<VornThreadInfo*> target{nullptr};
    std::atomic<pid_t> tid{0};
    std::atomic<int> read_errno{0};
    std::thread t([&] {
        VornThreadInfo* self = vorn_thread_info_attach();
        VORN_STACKDATA(stackdata);
        void* cookie = vorn_threads_enter_gc_safe_region_internal(&stackdata);
        // Set before target, so once the main thread sees target the thread id it checks for the
        // blocked read is there too.
        tid = test_wait::current_tid();
        target = self;
        char c;
        ssize_t n = read(fds[0], &c, 1);
        // Errno is taken at once, before leaving the region can overwrite it. -1 records a read
        // that returned without an error, which keeps that case apart from both EINTR and the
        // initial 0.
        read_errno = n < 0 ? errno : -1;
        vorn_threads_exit_gc_safe_region_internal(cookie, &stackdata);
        vorn_thread_info_detach();
    });
    // Interrupting it before it reaches read would leave it blocked there for good.
    wait_or_abort([&] { return target.load() && test_wait::blocked_in_read(tid.load()); });
    // Static because the callback below captures nothing and so can reach only variables with
    // static storage.
    static std::atomic<int> calls;
    calls = 0;
    // The true argument asks for the blocked call to be broken off; without it the read would keep
    // the thread in the region and the join would not return.
    vorn_thread_info_safe_suspend_and_run(vorn_thread_info_get_tid(target), true,
                                          [](VornThreadInfo* info, void*) {
                                              calls++;
                                              VornThreadState state = vorn_thread_info_current_state(info);
                                              // Both states are right. The thread may still be in
                                              // its region when the callback looks, or it may
                                              // already have left the read and stopped itself at
                                              // the region's exit.
                                              CHILD_CHECK(state == STATE_BLOCKING_SUSPEND_REQUESTED ||
                                                          state == STATE_BLOCKING_SELF_SUSPENDED);
                                              return static_cast<int>(ResumeThread);
                                          },
                                          nullptr);
    CHILD_CHECK(calls.load() == 1);
    t.join();
    // EINTR shows that the read was interrupted, as opposed to having received data or the end of
    // the pipe.
    CHILD_CHECK(read_errno.load() == EINTR);
    // The descriptors are closed only after the join, when the reader is done with them.
    close(fds[0]);
    close(fds[1]);
    fprintf(stderr, "abort done\n");
    exit(0);
}

TEST(GcRegionsCoop, SafeSuspendBreaksABlockedCallOut)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(run_coop_safe_suspend_aborts_syscall(), testing::ExitedWithCode(0), "abort done");
}

// Under hybrid, a safe suspension stops a GC-safe thread from outside.
TEST(GcRegions, SafeSuspendOfAGcSafeThreadStopsItFromOutside)
{
    threads_test_init();
    std::atomic<VornThreadInfo*> target{nullptr};
    std::atomic<bool> leave{false};
    std::thread t([&] {
        VornThreadInfo* self = vorn_thread_info_attach();
        VORN_STACKDATA(stackdata);
        void* cookie = vorn_threads_enter_gc_safe_region_internal(&stackdata);
        target = self;
        // A bare loop that neither polls nor changes mode, so the thread cannot stop by its own
        // doing and has to be held from outside.
        while (!leave.load()) {
        }
        vorn_threads_exit_gc_safe_region_internal(cookie, &stackdata);
        vorn_thread_info_detach();
    });
    wait_or_abort([&] { return target.load(); });
    // Static so that the callback, which captures nothing, can store the state it saw.
    static VornThreadState seen;
    vorn_thread_info_safe_suspend_and_run(vorn_thread_info_get_tid(target), false,
                                          [](VornThreadInfo* info, void*) {
                                              seen = vorn_thread_info_current_state(info);
                                              return static_cast<int>(ResumeThread);
                                          },
                                          nullptr);
    // ASYNC_SUSPENDED is the difference from coop, where the same request leaves the thread
    // running in BLOCKING_SUSPEND_REQUESTED until it tries to leave.
    EXPECT_EQ(seen, STATE_BLOCKING_ASYNC_SUSPENDED);
    // Leave is still false, so the thread is certain to be in its region, and the resume must have
    // put it back to plain BLOCKING.
    EXPECT_EQ(vorn_thread_info_current_state(target), STATE_BLOCKING);
    leave = true;
    t.join();
}

} // namespace

// call_entry_with_registers (position, values, at_call): loads rbx, rbp, r12-r15 from values[0..5],
// stores in at_call[0] its stack pointer at the call (the caller's stack pointer after the return)
// and in at_call[1] the return address, and calls vorn_threads_enter_gc_safe_region_unbalanced
// with position; restores the registers and returns the cookie.
extern "C" void* call_entry_with_registers(void** position, const uint64_t* values, uint64_t* at_call);
// Position stays in rdi untouched until the call, and the cookie stays in rax through the pops. On
// entry the stack pointer is 8 off a 16-byte boundary; six pushes take 48 bytes and leave it so,
// and the extra 8 bytes give the alignment the ABI wants at a call. The offsets 0 to 40 load
// values[0] to values[5]. The cfi lines follow each stack change so that the frame can be unwound
// at any point.
__asm__(".pushsection .text\n"
        ".globl call_entry_with_registers\n"
        ".type call_entry_with_registers, @function\n"
        "call_entry_with_registers:\n"
        ".cfi_startproc\n"
        "pushq %rbx\n.cfi_adjust_cfa_offset 8\n"
        "pushq %rbp\n.cfi_adjust_cfa_offset 8\n"
        "pushq %r12\n.cfi_adjust_cfa_offset 8\n"
        "pushq %r13\n.cfi_adjust_cfa_offset 8\n"
        "pushq %r14\n.cfi_adjust_cfa_offset 8\n"
        "pushq %r15\n.cfi_adjust_cfa_offset 8\n"
        "subq $8, %rsp\n.cfi_adjust_cfa_offset 8\n"
        "movq 0(%rsi), %rbx\n"
        "movq 8(%rsi), %rbp\n"
        "movq 16(%rsi), %r12\n"
        "movq 24(%rsi), %r13\n"
        "movq 32(%rsi), %r14\n"
        "movq 40(%rsi), %r15\n"
        "movq %rsp, 0(%rdx)\n"
        "leaq 1f(%rip), %rax\n"
        "movq %rax, 8(%rdx)\n"
        "call vorn_threads_enter_gc_safe_region_unbalanced@PLT\n"
        "1:\n"
        "addq $8, %rsp\n.cfi_adjust_cfa_offset -8\n"
        "popq %r15\n.cfi_adjust_cfa_offset -8\n"
        "popq %r14\n.cfi_adjust_cfa_offset -8\n"
        "popq %r13\n.cfi_adjust_cfa_offset -8\n"
        "popq %r12\n.cfi_adjust_cfa_offset -8\n"
        "popq %rbp\n.cfi_adjust_cfa_offset -8\n"
        "popq %rbx\n.cfi_adjust_cfa_offset -8\n"
        "ret\n"
        ".cfi_endproc\n"
        ".size call_entry_with_registers, .-call_entry_with_registers\n"
        ".popsection\n");

namespace {

// The entry from a stack position records the caller as the call found it: its callee-saved
// registers, its stack pointer after the return and the return address, the unwind words from
// the record's thread-local copies, and no stack copy.
TEST(GcRegionsAtCallSite, RecordTheCallersRegistersAndStackPointer)
{
    threads_test_init();
    VornThreadInfo* info = vorn_thread_info_current();
    // The record belongs to the main thread and outlives this test, so its thread-local copies are
    // put back before the checks.
    void* saved_tls[TLS_KEY_NUM];
    memcpy(saved_tls, info->tls, sizeof saved_tls);
    int domain = 0, jit_tls = 0, lmf = 0;
    // The LMF entry holds the address of a word, and the recorded value is what that word
    // contains. This is why &lmf is expected below and not &lmf_word.
    void* lmf_word = &lmf;
    info->tls[TLS_KEY_DOMAIN] = &domain;
    info->tls[TLS_KEY_JIT_TLS] = &jit_tls;
    info->tls[TLS_KEY_LMF_ADDR] = &lmf_word;
    int saves = coop_save_count, blocking = coop_do_blocking_count;

    // Each value differs in its first and last digit, so two registers that were swapped or left
    // out show up in the comparison.
    const uint64_t values[6] = {0x1111000000000001, 0x2222000000000002, 0x3333000000000003,
                                0x4444000000000004, 0x5555000000000005, 0x6666000000000006};
    uint64_t at_call[2] = {};
    void* cookie = call_entry_with_registers(static_cast<void**>(__builtin_frame_address(0)), values, at_call);
    // Copied while the region is still open, because the exit marks the saved state as no longer
    // valid, as the last check confirms.
    VornThreadUnwindState state = info->thread_saved_state[SELF_SUSPEND_STATE_INDEX];
    VornThreadState mode = vorn_thread_info_current_state(info);
    // The region is left and the thread-local copies are restored before any EXPECT runs, so the
    // test library runs on a thread in its normal state even when a check fails.
    vorn_threads_exit_gc_safe_region_unbalanced(cookie, static_cast<void**>(__builtin_frame_address(0)));
    memcpy(info->tls, saved_tls, sizeof saved_tls);

    EXPECT_EQ(cookie, info);
    EXPECT_EQ(mode, STATE_BLOCKING);
    // The order must match the order in which the assembly loads values[0] to values[5].
    const int callee_saved[6] = {VORN_AMD64_RBX, VORN_AMD64_RBP, VORN_AMD64_R12,
                                 VORN_AMD64_R13, VORN_AMD64_R14, VORN_AMD64_R15};
    for (int i = 0; i < 6; i++)
        EXPECT_EQ(state.ctx.gregs[callee_saved[i]], values[i]) << "register " << callee_saved[i];
    // The stack pointer taken just before the call equals the one after the return, once the
    // return address has been popped.
    EXPECT_EQ(state.ctx.gregs[VORN_AMD64_RSP], at_call[0]);
    EXPECT_EQ(state.ctx.gregs[VORN_AMD64_RIP], at_call[1]);
    EXPECT_EQ(state.unwind_data[VORN_THREAD_UNWIND_DOMAIN], &domain);
    EXPECT_EQ(state.unwind_data[VORN_THREAD_UNWIND_LMF], &lmf);
    EXPECT_EQ(state.unwind_data[VORN_THREAD_UNWIND_JIT_TLS], &jit_tls);
    EXPECT_TRUE(state.valid);
    // Unlike the marker form, this one keeps no copy of the stack; the recorded registers and
    // stack pointer describe the caller instead.
    EXPECT_EQ(state.gc_stackdata, nullptr);
    EXPECT_EQ(state.gc_stackdata_size, 0);
    EXPECT_EQ(coop_save_count, saves + 1);
    EXPECT_EQ(coop_do_blocking_count, blocking + 1);
    EXPECT_EQ(vorn_thread_info_current_state(info), STATE_RUNNING);
    EXPECT_FALSE(info->thread_saved_state[SELF_SUSPEND_STATE_INDEX].valid);
}

void enter_from_a_position_below_the_caller()
{
    threads_test_init();
    const uint64_t values[6] = {};
    uint64_t at_call[2];
    // The stack grows downwards, so an address 1 MiB below this frame is also below the frame of
    // the entry it calls. The distance from the entry up to the position is then negative.
    char* below = static_cast<char*>(__builtin_frame_address(0)) - (1 << 20);
    call_entry_with_registers(reinterpret_cast<void**>(below), values, at_call);
}

TEST(GcRegionsAtCallSiteDeathTest, APositionBelowTheCallerIsFatal)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // The pattern insists on the minus sign, so a zero or positive size would not match.
    EXPECT_DEATH(enter_from_a_position_below_the_caller(),
                 "vorn_threads_enter_gc_safe_region_unbalanced stackdata_size = -[0-9]+, but must be > 0, "
                 "stackdata_begin = 0x[0-9a-f]+, stackdata_end = 0x[0-9a-f]+");
}

void enter_with_misaligned_marker()
{
    threads_test_init();
    // The buffer is 16-byte aligned, so buffer + 4 is 4 past a multiple of 8. That misaligns both
    // the marker's address and the position stored in it.
    alignas(16) char buffer[64];
    auto* marker = reinterpret_cast<VornStackData*>(buffer + 4);
    void* position = marker;
    const char* name = "misaligned_caller";
    // The two fields are written as bytes, since storing through a misaligned struct pointer is
    // undefined. The position goes first and the name directly after it, which has to follow the
    // layout of VornStackData.
    memcpy(buffer + 4, &position, sizeof position);
    memcpy(buffer + 4 + sizeof(void*), &name, sizeof name);
    vorn_threads_enter_gc_safe_region_internal(marker);
}

void enter_with_marker_below_the_caller()
{
    threads_test_init();
    VornStackData marker;
    // 16 is a multiple of 8, so the alignment check passes and the size check is the one that
    // fails. It is far below any stack address.
    marker.stackpointer = reinterpret_cast<void*>(16);
    marker.function_name = "low_caller";
    vorn_threads_enter_gc_safe_region_internal(&marker);
}

TEST(GcRegionsDeathTest, BadMarkersAreFatal)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // Both messages begin with the function name taken from the marker, which shows that the
    // report names the caller that supplied it. The second pattern leaves the sign of the size
    // open.
    EXPECT_DEATH(enter_with_misaligned_marker(), "misaligned_caller stackdata_begin \\(0x[0-9a-f]+\\) must be 8-byte aligned");
    EXPECT_DEATH(enter_with_marker_below_the_caller(),
                 "low_caller stackdata_size = -?[0-9]+, but must be > 0, stackdata_begin = 0x[0-9a-f]+, stackdata_end = 0x[0-9a-f]+");
}

} // namespace

// Batched builds compile the next file in the same scope.
#undef CHILD_CHECK
