// The interruption protocol: requests and the process-wide counter, abort-protected blocks
// (nested, and deeper than the word holds), checkpoints with pending exceptions and abort
// requests, Thread.Interrupt of running and waiting threads, and the end of an asynchronous abort.
#include <atomic>
#include <chrono>
#include <thread>

#include "icall/core/icall-services.h"
#include "threads-fixture.h"
#include "vm/exceptions/exception-handling.h"
#include "vm/threads/monitor.h"
#include "vm/threads/thread-internals.h"
#include "vm/threads/threads.h"

namespace threads_test {
namespace {

using Interruption = ThreadsTest;

// Runs body on a managed thread while the calling thread acts at the step the body reports.
struct Steps {
    // The step numbers have to rise. The atomic store in to and the load in wait_for also order
    // memory: plain variables written before to(n) can be read by the other thread after
    // wait_for(n).
    std::atomic<int> step{0};
    void to(int n) { step = n; }
    void wait_for(int n)
    {
        // The test is for less than n, so a waiter that looks late still passes when the other
        // side has already moved on.
        while (step.load() < n)
            poll_and_yield();
    }
};

// The new thread reports the odd steps and the test answers with the even ones: 1 inside both
// blocks, 2 requests made, 3 both blocks ended, 4 counter read, 5 checkpoint passed.
TEST_F(Interruption, AnAsyncRequestInsideTwoProtectedBlocksWaitsForTheOuterEnd)
{
    // The counter is shared by the whole process, so the tests compare it with its value at the
    // start and not with zero.
    int32_t base = interruption_counter();
    Steps s;
    VornThreadInternal *target = nullptr;
    // Both start as the opposite of what is expected, so a block end that was not reached cannot
    // pass for a right answer.
    bool inner_end = true, outer_end = false;
    std::thread t = managed_thread([&] {
        target = vorn_thread_internal_current();
        vorn_threads_begin_abort_protected_block();
        vorn_threads_begin_abort_protected_block();
        s.to(1);
        s.wait_for(2);
        inner_end = vorn_threads_end_abort_protected_block();
        // This end leaves the outermost block. It returns true because a request was waiting, and
        // the request enters the counter here, not when it was made.
        outer_end = vorn_threads_end_abort_protected_block();
        s.to(3);
        s.wait_for(4);
        EXPECT_EQ(vorn_thread_interruption_checkpoint(), nullptr) << "no exception rides on this request";
        s.to(5);
    });
    s.wait_for(1);
    // The request is recorded although the answer is false; false says that nothing can be
    // delivered now. The proof that it was kept is the true result of the outer end.
    EXPECT_TRUE(vorn_thread_request_interruption_internal(target) == false) << "masked inside a block";
    EXPECT_EQ(interruption_counter(), base);
    EXPECT_FALSE(vorn_thread_request_interruption_internal(target)) << "a repeat changes nothing";
    EXPECT_EQ(interruption_counter(), base);
    s.to(2);
    s.wait_for(3);
    EXPECT_FALSE(inner_end);
    EXPECT_TRUE(outer_end);
    // Two requests were made, but they share one pending state, so the counter rises by one.
    EXPECT_EQ(interruption_counter(), base + 1);
    // The target is held back until the counter has been read, because its checkpoint lowers the
    // counter again.
    s.to(4);
    s.wait_for(5);
    join_gc_safe(t);
    EXPECT_EQ(interruption_counter(), base) << "consumed once";
}

TEST_F(Interruption, ARepeatedRequestLeavesTheCounter)
{
    int32_t base = interruption_counter();
    // The native form acts on the calling thread. Outside a protected block the first request is
    // counted at once and answers true; the repeat finds it pending and answers false.
    EXPECT_TRUE(vorn_thread_request_interruption_native());
    EXPECT_FALSE(vorn_thread_request_interruption_native());
    EXPECT_EQ(interruption_counter(), base + 1);
    EXPECT_EQ(vorn_thread_interruption_checkpoint(), nullptr);
    EXPECT_EQ(interruption_counter(), base);
    // The checkpoint has already used up the request, so there is nothing to clear. A second
    // decrement here would put the process-wide counter below its start.
    EXPECT_FALSE(vorn_thread_clear_interruption_request(vorn_thread_internal_current()));
    EXPECT_EQ(interruption_counter(), base);
}

TEST_F(Interruption, ThreeHundredNestedBlocksDeliverAtTheOutermostEnd)
{
    // More levels than the 255 that fit in the thread's state word, so the rest must be counted
    // elsewhere.
    constexpr int kDepth = 300;
    int32_t base = interruption_counter();
    Steps s;
    VornThreadInternal *target = nullptr;
    int early_true = 0;
    bool last = false;
    int32_t overflow = 0;
    std::thread t = managed_thread([&] {
        target = vorn_thread_internal_current();
        for (int i = 0; i < kDepth; i++)
            vorn_threads_begin_abort_protected_block();
        overflow = vorn_threads_protected_overflow_depth();
        s.to(1);
        s.wait_for(2);
        // Adds up the answers of the first 299 ends. A single early true would make the sum
        // non-zero, and the true belongs to the 300th end.
        for (int i = 0; i < kDepth - 1; i++)
            early_true += vorn_threads_end_abort_protected_block();
        last = vorn_threads_end_abort_protected_block();
        EXPECT_FALSE(vorn_threads_is_current_thread_in_protected_block());
        // Uses up the request before the thread ends, so that the counter is back at its start
        // when the test compares it.
        vorn_thread_interruption_checkpoint();
    });
    s.wait_for(1);
    // 300 - 255 = 45 levels are held by the overflow depth.
    EXPECT_EQ(overflow, kDepth - 255);
    vorn_thread_request_interruption_internal(target);
    EXPECT_EQ(interruption_counter(), base);
    s.to(2);
    join_gc_safe(t);
    EXPECT_EQ(early_true, 0);
    EXPECT_TRUE(last);
    EXPECT_EQ(interruption_counter(), base);
}

TEST_F(Interruption, ACheckpointReturnsAPendingExceptionOnce)
{
    int32_t base = interruption_counter();
    VornObject *exc = new_object();
    vorn_set_pending_exception(exc);
    // Setting a pending exception raises the counter too, and the checkpoint that hands the
    // exception over lowers it again.
    EXPECT_EQ(interruption_counter(), base + 1);
    EXPECT_EQ(vorn_thread_pending_exception(), exc);
    EXPECT_EQ(vorn_thread_interruption_checkpoint(), exc);
    EXPECT_EQ(vorn_thread_interruption_checkpoint(), nullptr);
    EXPECT_EQ(interruption_counter(), base);
    // With false as the second argument an occupied slot is not overwritten: the second call
    // answers false, and the first exception is still the one taken at the end.
    EXPECT_TRUE(vorn_runtime_set_pending_exception(exc, false));
    EXPECT_FALSE(vorn_runtime_set_pending_exception(new_object(), false)) << "the slot is taken";
    EXPECT_EQ(take_pending(), exc);
}

// A set error becomes the thread's pending exception and is cleared; a clear record changes nothing.
TEST_F(Interruption, AnErrorRecordBecomesThePendingException)
{
    struct Case {
        const char *message;  // null: the record stays clear
        bool converted;
        const char *pending;
    } cases[] = {{nullptr, false, ""}, {"slot broken", true, "System.InvalidOperationException(slot broken)"}};
    for (const Case &c : cases) {
        Error error;
        // The message goes through %s, so a percent sign in it would not be read as a format.
        if (c.message)
            vorn_error_set_invalid_operation(error.get(), "%s", c.message);
        int32_t base = interruption_counter();
        EXPECT_EQ(vorn_error_set_pending_exception_slow(&error.error), c.converted) << c.pending;
        // Holds for both rows: the second record was set above, and the conversion must have
        // cleared it.
        EXPECT_TRUE(error.ok()) << c.pending;
        EXPECT_EQ(interruption_counter(), base + (c.converted ? 1 : 0)) << c.pending;
        // The empty text of the first row stands for no pending exception. Taking it also empties
        // the slot before the next row.
        EXPECT_EQ(describe(take_pending()), c.pending);
    }
}

TEST_F(Interruption, UnderARuntimeInvokeWrapperOnlyThePendingExceptionIsTaken)
{
    VornThreadEngineHooks hooks = {};
    // Makes the runtime believe that an invoke wrapper is on top of the stack. A pending exception
    // still passes the checkpoint; an abort has to wait.
    hooks.runtime_invoke_wrapper_on_top = [] { return true; };
    vorn_threads_set_engine_hooks(&hooks);
    VornObject *exc = new_object();
    vorn_set_pending_exception(exc);
    EXPECT_EQ(vorn_thread_interruption_checkpoint(), exc);

    // Read after the pending exception has been handed over, so the one extra count below belongs
    // to the abort request alone.
    int32_t base = interruption_counter();
    VornThreadInternal *self = vorn_thread_internal_current();
    // An abort consists of two parts here: the state flag says what is wanted, and the
    // interruption request makes a checkpoint look at it.
    vorn_thread_set_state(self, ThreadState_AbortRequested);
    vorn_thread_request_interruption_native();
    EXPECT_EQ(vorn_thread_interruption_checkpoint(), nullptr) << "the abort waits for the wrapper";
    EXPECT_EQ(interruption_counter(), base + 1) << "and stays requested";
    EXPECT_NE(vorn_thread_force_interruption_checkpoint_noraise(), nullptr) << "the forced checkpoint delivers";
    // Null takes the hooks out, so the next checkpoint sees no wrapper. AbortRequested is still
    // set, which is why a new request is enough to get the abort exception.
    vorn_threads_set_engine_hooks(nullptr);
    vorn_thread_request_interruption_native();
    EXPECT_EQ(describe(vorn_thread_interruption_checkpoint()), "System.Threading.ThreadAbortException()");
    // Clears the flag and drops the stored exception. Without it the test's own thread would stay
    // marked for an abort.
    vorn_thread_internal_reset_abort(self);
    EXPECT_FALSE(vorn_thread_test_state(self, ThreadState_AbortRequested));
    EXPECT_EQ(self->abort_exc, nullptr);
    EXPECT_EQ(interruption_counter(), base);
}

TEST_F(Interruption, TheUndeniableAbortNeedsNoWrapperOnTopAndTheThreshold)
{
    VornThreadInternal *self = vorn_thread_internal_current();
    EXPECT_EQ(vorn_thread_get_undeniable_exception(), nullptr) << "no abort";
    vorn_thread_set_state(self, ThreadState_AbortRequested);
    vorn_thread_request_interruption_native();
    VornObject *abort = vorn_thread_interruption_checkpoint();
    // An assertion that stops the test, because the next lines write through this pointer.
    ASSERT_NE(abort, nullptr);
    auto *exc = reinterpret_cast<VornException *>(abort);
    // Any non-null object will do, since the test looks at nothing but whether the field is null
    // afterwards.
    exc->stack_trace = reinterpret_cast<VornString *>(new_object());
    // Static, because the hooks are plain function pointers and a lambda with captures would not
    // convert to one.
    static bool wrapper_on_top, above_threshold;
    VornThreadEngineHooks hooks = {};
    hooks.runtime_invoke_wrapper_on_top = [] { return wrapper_on_top; };
    hooks.above_abort_threshold = [] { return above_threshold; };
    vorn_threads_set_engine_hooks(&hooks);
    struct Case {
        // All four combinations are tried. The exception is given out when no wrapper is on top
        // and the stack is above the threshold; either condition alone is not enough.
        bool wrapper, above, delivered;
    } cases[] = {{true, true, false}, {false, false, false}, {true, false, false}, {false, true, true}};
    for (const Case &c : cases) {
        wrapper_on_top = c.wrapper;
        above_threshold = c.above;
        EXPECT_EQ(vorn_thread_get_undeniable_exception(), c.delivered ? abort : nullptr) << c.wrapper << c.above;
    }
    EXPECT_EQ(exc->stack_trace, nullptr) << "the trace is cleared when it is delivered";
    vorn_threads_set_engine_hooks(nullptr);
    vorn_thread_internal_reset_abort(self);
    EXPECT_EQ(vorn_thread_get_undeniable_exception(), nullptr);
}

TEST_F(Interruption, InterruptingARunningThreadDoesNothing)
{
    int32_t base = interruption_counter();
    Steps s;
    VornThreadInternal *target = nullptr;
    std::thread t = managed_thread([&] {
        target = vorn_thread_internal_current();
        s.to(1);
        s.wait_for(2);
    });
    s.wait_for(1);
    // The target is polling its step, not waiting, so the interrupt must leave the counter alone.
    // The target is let go after the checks, so its pointer stays valid for this call.
    ves_icall_System_Threading_Thread_Interrupt_internal(target);
    EXPECT_EQ(interruption_counter(), base);
    ves_icall_System_Threading_Thread_Interrupt_internal(vorn_thread_internal_current());
    EXPECT_EQ(interruption_counter(), base) << "interrupting oneself does nothing";
    s.to(2);
    join_gc_safe(t);
}

// Interrupts the target once it sleeps in wait-sleep-join.
void interrupt_when_waiting(VornThreadInternal *const volatile *target)
{
    // The pointer is null until the target has published itself, and the null test runs first so
    // that the state is not read through it. Volatile forces a fresh read in each round.
    while (!*target || !(ves_icall_System_Threading_Thread_GetState(*target) & ThreadState_WaitSleepJoin))
        poll_and_yield();
    // The state is visible slightly before the thread is really asleep; the pause gives it time to
    // get there.
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
    ves_icall_System_Threading_Thread_Interrupt_internal(*target);
}

TEST_F(Interruption, InterruptingAWaiterEndsItsWait)
{
    VornObject *obj = new_object();
    VornThreadInternal *volatile target = nullptr;
    // -5 is neither true nor false as a number, so a wait that did not return would show.
    std::atomic<int> wait_result{-5};
    std::thread t = managed_thread([&] {
        vorn_monitor_enter_internal(obj);
        target = vorn_thread_internal_current();
        Error e;
        wait_result = ves_icall_System_Threading_Monitor_Monitor_wait(&obj, 20000, true, e.get());
        // Even an interrupted wait regains the lock before it returns, so the exit below is still
        // owed.
        EXPECT_TRUE(vorn_monitor_is_owned_by_current(obj));
        vorn_monitor_exit_internal(obj);
        vorn_thread_interruption_checkpoint();
    });
    auto start = std::chrono::steady_clock::now();
    interrupt_when_waiting(&target);
    join_gc_safe(t);
    EXPECT_EQ(wait_result.load(), 0);
    // The wait itself would last 20 seconds. Ending in less than 10 shows that the interrupt ended
    // it, not the timeout.
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(10));
}

TEST_F(Interruption, InterruptingAContendedEnterEndsIt)
{
    VornObject *obj = new_object();
    // The test holds the lock until the target has been joined, so the target has no way in and
    // must sleep.
    vorn_monitor_enter_internal(obj);
    VornThreadInternal *volatile target = nullptr;
    std::atomic<int> enter_result{-5};
    std::thread t = managed_thread([&] {
        target = vorn_thread_internal_current();
        enter_result = vorn_monitor_try_enter_internal(obj, 20000, true);
        vorn_thread_interruption_checkpoint();
    });
    interrupt_when_waiting(&target);
    join_gc_safe(t);
    // The result has three values: 1 for entered, 0 for out of time, and -1 for interrupted.
    EXPECT_EQ(enter_result.load(), -1);
    vorn_monitor_exit_internal(obj);
}

TEST_F(Interruption, AnInterruptedJoinWaitsOnlyForTheTimeLeft)
{
    std::atomic<bool> release{false};
    VornThreadInternal *sleeper = new_thread([&] {
        while (!release.load())
            poll_and_sleep(std::chrono::milliseconds(1));
    });
    Error error;
    ves_icall_System_Threading_Thread_StartInternal(sleeper, 0, error.get());
    ASSERT_TRUE(error.ok());
    VornThreadInternal *volatile target = nullptr;
    std::atomic<bool> joined{true};
    std::chrono::steady_clock::duration took{};
    std::thread t = managed_thread([&] {
        target = vorn_thread_internal_current();
        auto start = std::chrono::steady_clock::now();
        Error e;
        // An interrupt does not end this join. If it comes after 50 ms, the join sleeps on for the
        // remaining 250 ms and then answers false, because the sleeper is still running.
        joined = ves_icall_System_Threading_Thread_Join_internal(sleeper, 300, e.get());
        took = std::chrono::steady_clock::now() - start;
        vorn_thread_interruption_checkpoint();
    });
    interrupt_when_waiting(&target);
    join_gc_safe(t);
    EXPECT_FALSE(joined.load());
    // The lower limit allows 20 ms of clock error. A join that returned at the interrupt would be
    // far below it.
    EXPECT_GE(took, std::chrono::milliseconds(280));
    EXPECT_LT(took, std::chrono::milliseconds(3000));
    // The sleeper reads this local by reference, so it has to be released and joined before the
    // test returns.
    release = true;
    EXPECT_TRUE(ves_icall_System_Threading_Thread_Join_internal(sleeper, 10000, error.get()));
}

int guard_uninstalls;
void count_uninstall(void) { guard_uninstalls++; }

TEST_F(Interruption, FinishingAnAsyncAbortUninstallsTheGuardAndRequestsOnce)
{
    VornRuntimeExceptionHandlingCallbacks saved = *vorn_get_eh_callbacks();
    // A copy of the installed table with one entry replaced, so that the other callbacks keep
    // working while the test runs.
    VornRuntimeExceptionHandlingCallbacks eh = saved;
    eh.uninstall_current_handler_block_guard = count_uninstall;
    vorn_install_eh_callbacks(&eh);
    guard_uninstalls = 0;
    int32_t base = interruption_counter();
    bool protected_end = false, delivered = false;
    join_gc_safe(managed_thread([&] {
        VornThreadInternal *self = vorn_thread_internal_current();
        ves_icall_thread_finish_async_abort();
        // The mask picks the request bits out of the state word; just the asynchronous one may be
        // set.
        EXPECT_EQ(self->thread_state & INTERRUPT_REQUESTED_MASK, INTERRUPT_ASYNC_REQUESTED_BIT);
        EXPECT_EQ(interruption_counter(), base + 1);
        ves_icall_thread_finish_async_abort();
        EXPECT_EQ(interruption_counter(), base + 1) << "a second finish counts nothing";
        EXPECT_TRUE(vorn_thread_clear_interruption_request(self));
        EXPECT_EQ(interruption_counter(), base);
        // Inside a protected block the request waits, uncounted, for the block's end.
        vorn_threads_begin_abort_protected_block();
        ves_icall_thread_finish_async_abort();
        EXPECT_EQ(interruption_counter(), base);
        // Ending the block returns true and moves the waiting request into the counter, as an
        // ordinary request would.
        protected_end = vorn_threads_end_abort_protected_block();
        EXPECT_EQ(interruption_counter(), base + 1);
        delivered = vorn_thread_clear_interruption_request(self);
    }));
    // Each of the three finish calls uninstalls the guard, including the repeat and the one inside
    // the protected block, where no new request is counted.
    EXPECT_EQ(guard_uninstalls, 3);
    EXPECT_TRUE(protected_end);
    EXPECT_TRUE(delivered);
    EXPECT_EQ(interruption_counter(), base);
    vorn_install_eh_callbacks(&saved);
}

} // namespace
} // namespace threads_test
