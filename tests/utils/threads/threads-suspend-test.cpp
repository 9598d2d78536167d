// Tests of stopping threads: collector-style stop-the-world under each policy with eight
// threads mixing safepoint polls, cooperative mutex waits, GC-safe blocking and GC-safe native
// spins; the initiator's per-thread decisions; safe suspend-and-run; planted calls; the
// critical-location test; and the diagnostic dump when a thread never reports.
// Policies are read once per process, so each policy runs in a child process.
#include <gtest/gtest.h>

#include <unistd.h>

#include <atomic>
#include <chrono>
#include <csetjmp>
#include <cstdio>
#include <cstdlib>
#include <thread>
#include <vector>

#include "eglib/glib.h"
#include "utils/threads/threads-doubles.h"
#include "utils/threads/world.h"
#include "utils/locks/vorn-coop-sync.h"
#include "utils/threads/vorn-thread-interrupt.h"
#include "utils/threads/vorn-threads-coop.h"
#include "utils/threads/vorn-threads-posix.h"
#include "utils/threads/vorn-threads-state-machine.h"
#include "utils/threads/vorn-threads-suspend.h"

namespace {

#if defined(__SANITIZE_ADDRESS__)
constexpr int kWorldRounds = 200;
#else
constexpr int kWorldRounds = 1000;
#endif

// The child ends through _exit, which runs no exit handlers or static destructors. That matters
// here because a check can fail while the other threads are stopped, perhaps holding locks. Status
// 1 then fails the parent's EXPECT_EXIT, which wants 0.
#define CHILD_CHECK(cond)                                                                   \
    do {                                                                                    \
        if (!(cond)) {                                                                      \
            fprintf(stderr, "child check failed at line %d: %s\n", __LINE__, #cond);       \
            fflush(stderr);                                                                 \
            _exit(1);                                                                       \
        }                                                                                   \
    } while (0)

// WORKER_KINDS must stay last, since it doubles as the number of kinds. With i % WORKER_KINDS in
// start_workers, eight workers give two of each kind.
enum WorkerKind { POLLING, COOP_MUTEX, GC_SAFE_BLOCKING, GC_SAFE_SPIN, WORKER_KINDS };

// The atomics make a Worker neither copyable nor movable, and its thread keeps a reference to it.
// The vector therefore has to be built at its final size and must not be resized while the threads
// run.
struct Worker {
    WorkerKind kind;
    // Set by the worker itself once it has attached, and not reset when it detaches, so it may be
    // used only between start_workers and stop_workers.
    std::atomic<VornThreadInfo*> info{nullptr};
    // Compared at two moments of a stop; a difference means that GC-unsafe code ran while the
    // world was stopped.
    std::atomic<uint64_t> unsafe_count{0}; // raised only while GC-unsafe
    std::atomic<uint64_t> native_count{0}; // raised inside GC-safe regions
    std::thread thread;
};

// Shared by the COOP_MUTEX workers, so a stop can find one of them holding it and another waiting
// for it.
VornCoopMutex worker_mutex;
// Ends the workers' main loop and also cuts short the native spin, so that stop_workers does not
// wait for a full spin.
std::atomic<bool> workers_stop{false};

// One round of a worker's life. Whatever the kind, unsafe_count goes up outside any GC-safe region
// and the step ends with a safepoint.
void worker_step(Worker& w)
{
    switch (w.kind) {
    case POLLING:
        w.unsafe_count++;
        break;
    case COOP_MUTEX:
        vorn_coop_mutex_lock(&worker_mutex);
        w.unsafe_count++;
        vorn_coop_mutex_unlock(&worker_mutex);
        break;
    case GC_SAFE_BLOCKING:
        vorn_thread_info_usleep(20);
        w.unsafe_count++;
        break;
    case GC_SAFE_SPIN: {
        // The same stack data goes to the enter and the exit call, so it has to live for the whole
        // region.
        VORN_STACKDATA(stackdata);
        void* cookie = vorn_threads_enter_gc_safe_region_internal(&stackdata);
        // Relaxed order is enough, because the counter publishes no other data; only its movement
        // matters.
        for (int i = 0; i < 2000 && !workers_stop.load(std::memory_order_relaxed); i++)
            w.native_count.fetch_add(1, std::memory_order_relaxed);
        vorn_threads_exit_gc_safe_region_internal(cookie, &stackdata);
        // Raised after the exit call, not before it. Inside the region the thread may run on
        // during a coop stop, and run_world_stress would then see the count change in a stopped
        // world.
        w.unsafe_count++;
        break;
    }
    default:
        break;
    }
    // This poll is where a GC-unsafe worker notices a coop or hybrid stop request. Without it a
    // POLLING worker would never report, and world_stop would wait for it in vain.
    vorn_threads_safepoint();
}

// Returns once all the workers are attached, so the first stop already finds every one of them in
// the thread list.
void start_workers(std::vector<Worker>& workers)
{
    vorn_coop_mutex_init(&worker_mutex);
    // Cleared before the first thread starts; a worker that still saw true would detach without
    // doing a step.
    workers_stop = false;
    for (size_t i = 0; i < workers.size(); i++) {
        Worker& w = workers[i];
        w.kind = static_cast<WorkerKind>(i % WORKER_KINDS);
        // The reference to the vector's element stays in use until stop_workers has joined the
        // thread.
        w.thread = std::thread([&w] {
            w.info = vorn_thread_info_attach();
            while (!workers_stop.load(std::memory_order_relaxed))
                worker_step(w);
            vorn_thread_info_detach();
        });
    }
    // The stress reads info without a null check and counts on at least workers.size() stopped
    // threads, so neither may be missing when it starts.
    for (Worker& w : workers) {
        wait_or_abort([&] { return w.info.load(); });
    }
}

// Call it only with the world running: a stopped worker cannot see the flag, and the join would
// hang.
void stop_workers(std::vector<Worker>& workers)
{
    workers_stop = true;
    for (Worker& w : workers)
        w.thread.join();
}

// Tells whether a state counts as stopped under a policy. Coop accepts
// STATE_BLOCKING_SUSPEND_REQUESTED, where the thread still runs native code but cannot come back
// to GC-unsafe code. Hybrid refuses it, because by the end of world_stop the second phase must
// have turned it into STATE_BLOCKING_ASYNC_SUSPENDED.
bool state_allowed(VornThreadsSuspendPolicy policy, VornThreadState state)
{
    switch (policy) {
    case VORN_THREADS_SUSPEND_FULL_PREEMPTIVE:
        return state == STATE_ASYNC_SUSPENDED;
    case VORN_THREADS_SUSPEND_FULL_COOP:
        return state == STATE_SELF_SUSPENDED || state == STATE_BLOCKING_SELF_SUSPENDED ||
               state == STATE_BLOCKING_SUSPEND_REQUESTED;
    default:
        return state == STATE_ASYNC_SUSPENDED || state == STATE_SELF_SUSPENDED ||
               state == STATE_BLOCKING_ASYNC_SUSPENDED || state == STATE_BLOCKING_SELF_SUSPENDED;
    }
}

// The empty asm with a memory clobber keeps the compiler from removing the loop. The delay gives a
// thread that was wrongly left running time to move its counter.
void spin_a_little()
{
    for (int i = 0; i < 20000; i++)
        asm volatile("" ::: "memory");
}

// Runs the rounds; every check failure ends the child with status 1.
void run_world_stress(const char* policy_name)
{
    // Has to come before the initialization and before the first question for the policy, because
    // the value is read only once.
    setenv("VORN_THREADS_SUSPEND", policy_name, 1);
    threads_test_init();
    VornThreadsSuspendPolicy policy = vorn_threads_suspend_policy();
    std::vector<Worker> workers(8);
    start_workers(workers);
    // Threads keep attaching and detaching meanwhile: the set of threads must not change
    // during a stop.
    std::atomic<bool> churn_stop{false};
    // Counts the short-lived threads that were attached, detached and joined.
    std::atomic<int> churned{0};
    // The spawner itself never attaches, and it joins each churner before it starts the next. So
    // at most one extra attached thread exists at a time.
    std::thread spawner([&] {
        while (!churn_stop.load()) {
            std::thread churner([&] {
                vorn_thread_info_attach();
                for (int i = 0; i < 100; i++)
                    vorn_threads_safepoint();
                vorn_thread_info_detach();
            });
            churner.join();
            churned++;
        }
    });
    World world;
    // A plain array on the stack, filled while threads are stopped, when a heap allocation could
    // block on a lock held by a stopped thread. Its length has to match the number of workers.
    uint64_t before[8];
    // Bounded in time as well, for heavily loaded machines.
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(120);
    for (int round = 0; round < kWorldRounds && std::chrono::steady_clock::now() < deadline; round++) {
        world_stop(world);
        // Eight workers, plus one churner if it was attached when the stop began: 8 or 9. The
        // initiator is not in the list.
        CHILD_CHECK(world.stopped.size() == workers.size() || world.stopped.size() == workers.size() + 1);
        // One global suspend raises the polling count to 1 where threads stop at safepoints. The
        // preemptive policy needs no polls and leaves it at 0.
        CHILD_CHECK(vorn_polling_required == (policy == VORN_THREADS_SUSPEND_FULL_PREEMPTIVE ? 0 : 1));
        for (size_t i = 0; i < workers.size(); i++) {
            VornThreadInfo* info = workers[i].info.load();
            CHILD_CHECK(state_allowed(policy, vorn_thread_info_current_state(info)));
            // Taken after the stop is complete, so from here to world_restart the count has to
            // stand still.
            before[i] = workers[i].unsafe_count.load();
        }
        // The slow check runs in rounds 0, 10, 20 and so on, which is 100 times in 1000 rounds;
        // the state checks above run in every round.
        if (round % 10 == 0) {
            spin_a_little();
            for (size_t i = 0; i < workers.size(); i++) {
                CHILD_CHECK(workers[i].unsafe_count.load() == before[i]);
                // Outside the coop policy, GC-safe threads are stopped from outside too.
                if (policy != VORN_THREADS_SUSPEND_FULL_COOP) {
                    uint64_t native = workers[i].native_count.load();
                    spin_a_little();
                    CHILD_CHECK(workers[i].native_count.load() == native);
                }
            }
        }
        world_restart(world);
        CHILD_CHECK(vorn_polling_required == 0);
    }
    // Every worker runs between the stops. On a busy machine with few cores a worker may not
    // have been scheduled yet by the last round, so wait (bounded) with the world running.
    for (Worker& w : workers)
        CHILD_CHECK(test_wait::wait_bounded([&] { return w.unsafe_count.load() > 0; }));
    CHILD_CHECK(test_wait::wait_bounded([&] { return churned.load() > 0; }));
    // The churn ends before the workers do, and the spawner's join also covers the last churner.
    churn_stop = true;
    spawner.join();
    stop_workers(workers);
    // Comes after every worker and churner has detached and been joined, so none of them can still
    // be using an entry that waits to be freed.
    vorn_thread_hazardous_try_free_all();
    fprintf(stderr, "world stress done\n");
    // The parent checks both the status 0 and the line written to stderr, so a child that ends
    // early with status 0 does not pass.
    exit(0);
}

class WorldStress : public testing::TestWithParam<const char*> {};

TEST_P(WorldStress, EightThreadsThousandRounds)
{
    // In this style the child is a fresh run of the test binary, so it starts with no policy read
    // yet and without threads left over from other tests.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(run_world_stress(GetParam()), testing::ExitedWithCode(0), "world stress done");
}

INSTANTIATE_TEST_SUITE_P(Policies, WorldStress, testing::Values("preemptive", "coop", "hybrid"));

// --- The initiator's decisions, under the default (hybrid) policy -------------------------

struct Target {
    std::atomic<VornThreadInfo*> info{nullptr};
    std::atomic<int> mode{0}; // 0 poll, 1 stay GC-safe, 2 leave
    // Raised just before each safepoint, and only in mode 0. It stands still while the target is
    // stopped.
    std::atomic<uint64_t> polls{0};
    std::thread thread;

    // The mode is stored before the thread starts, because the thread looks at it once to decide
    // whether to enter the region. Later only a change to 2 has an effect; switching between 0 and
    // 1 does nothing. The constructor returns when the thread has reached the chosen state.
    explicit Target(int initial_mode)
    {
        mode = initial_mode;
        thread = std::thread([this] {
            VornThreadInfo* self = vorn_thread_info_attach();
            void* cookie = nullptr;
            VORN_STACKDATA(stackdata);
            if (mode.load() == 1)
                cookie = vorn_threads_enter_gc_safe_region_internal(&stackdata);
            // Published only after the region has been entered, so in mode 1 a test that goes on
            // after the constructor finds the thread already GC-safe.
            info = self;
            while (mode.load() != 2) {
                // A null cookie means the thread is outside a GC-safe region and must poll, or a
                // hybrid stop would wait for it without end.
                if (!cookie) {
                    polls++;
                    vorn_threads_safepoint();
                }
                std::this_thread::yield();
            }
            // The region has to be left before the detach. If the world is stopped at this point,
            // the exit holds the thread until the restart.
            if (cookie)
                vorn_threads_exit_gc_safe_region_internal(cookie, &stackdata);
            vorn_thread_info_detach();
        });
        wait_or_abort([&] { return info.load(); });
    }
    // The target must be running again by now. A stopped thread never sees mode 2, and the join
    // would wait for ever, so the tests resume it before the end of their scope.
    ~Target()
    {
        mode = 2;
        thread.join();
    }
};

TEST(ThreadSuspend, RunningThreadUnderHybridStopsAtItsSafepoint)
{
    threads_test_init();
    ASSERT_EQ(vorn_threads_suspend_policy(), VORN_THREADS_SUSPEND_HYBRID);
    Target t(0);
    // Held around the whole global suspend, in the same order as in world_stop and world_restart.
    vorn_thread_info_suspend_lock();
    vorn_threads_begin_global_suspend();
    // The answer says that no second phase is needed, not that the thread has already stopped. One
    // report is still pending, so the state is read only after the wait.
    EXPECT_EQ(vorn_thread_info_begin_suspend(t.info, VORN_THREAD_SUSPEND_PHASE_INITIAL), VORN_THREAD_BEGIN_SUSPEND_SUSPENDED);
    EXPECT_EQ(vorn_threads_pending_suspends(), 1);
    EXPECT_TRUE(vorn_threads_wait_pending_operations());
    EXPECT_EQ(vorn_thread_info_current_state(t.info), STATE_SELF_SUSPENDED);
    // A thread that stopped itself saves its context in the self-suspend slot; one stopped from
    // outside uses the async slot, as the next test shows.
    EXPECT_EQ(vorn_thread_info_get_suspend_state(t.info), &t.info.load()->thread_saved_state[SELF_SUSPEND_STATE_INDEX]);
    EXPECT_FALSE(vorn_thread_info_in_critical_location(t.info));
    // The target polls in a tight loop, so 5 ms would be ample to raise the count if it were still
    // running.
    uint64_t polls = t.polls.load();
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
    EXPECT_EQ(t.polls.load(), polls);
    EXPECT_TRUE(vorn_thread_info_begin_resume(t.info));
    // The first wait returned true because a report was due. Resuming a self-suspended thread
    // leaves no operation pending, so this one returns false.
    EXPECT_FALSE(vorn_threads_wait_pending_operations());
    vorn_threads_end_global_suspend();
    vorn_thread_info_suspend_unlock();
}

TEST(ThreadSuspend, GcSafeThreadUnderHybridNeedsTheSecondPhase)
{
    threads_test_init();
    Target t(1);
    vorn_thread_info_suspend_lock();
    vorn_threads_begin_global_suspend();
    // The first phase only marks the GC-safe thread as requested, and the thread runs on. It takes
    // the MOPUP phase to stop it from outside.
    EXPECT_EQ(vorn_thread_info_begin_suspend(t.info, VORN_THREAD_SUSPEND_PHASE_INITIAL),
              VORN_THREAD_BEGIN_SUSPEND_NEXT_PHASE);
    EXPECT_EQ(vorn_thread_info_current_state(t.info), STATE_BLOCKING_SUSPEND_REQUESTED);
    EXPECT_EQ(vorn_thread_info_begin_suspend(t.info, VORN_THREAD_SUSPEND_PHASE_MOPUP), VORN_THREAD_BEGIN_SUSPEND_SUSPENDED);
    EXPECT_EQ(vorn_thread_info_current_state(t.info), STATE_BLOCKING_ASYNC_SUSPENDED);
    VornThreadUnwindState* state = vorn_thread_info_get_suspend_state(t.info);
    EXPECT_EQ(state, &t.info.load()->thread_saved_state[ASYNC_SUSPEND_STATE_INDEX]);
    EXPECT_TRUE(state->valid);
    EXPECT_NE(state->ctx.gregs[VORN_AMD64_RIP], 0u);

    // A stack pointer outside the thread's stack counts as a critical location.
    EXPECT_FALSE(vorn_thread_info_in_critical_location(t.info));
    uint64_t sp = state->ctx.gregs[VORN_AMD64_RSP];
    // 64 bytes past the end of the stack is enough to fall outside it. The old value is kept in sp
    // and put back afterwards.
    state->ctx.gregs[VORN_AMD64_RSP] = reinterpret_cast<uint64_t>(t.info.load()->stack_end) + 64;
    EXPECT_TRUE(vorn_thread_info_in_critical_location(t.info));
    state->ctx.gregs[VORN_AMD64_RSP] = sp;
    // With the stack pointer restored, only this flag can make the next check true.
    thread_callback_counts.in_critical_region = true;
    EXPECT_TRUE(vorn_thread_info_in_critical_location(t.info));
    thread_callback_counts.in_critical_region = false;

    // A pulse lets it run on with the request pending.
    EXPECT_TRUE(vorn_thread_info_begin_pulse_resume_and_request_suspension(t.info));
    EXPECT_EQ(vorn_thread_info_current_state(t.info), STATE_BLOCKING_SUSPEND_REQUESTED);
    // This takes the pending request back, so the thread ends in plain STATE_BLOCKING and can
    // later leave its region when the target is destroyed.
    EXPECT_TRUE(vorn_thread_info_begin_resume(t.info));
    EXPECT_EQ(vorn_thread_info_current_state(t.info), STATE_BLOCKING);
    vorn_threads_end_global_suspend();
    vorn_thread_info_suspend_unlock();
}

TEST(ThreadSuspend, LeavingGcSafeDuringAStopWaitsForTheRestart)
{
    threads_test_init();
    Target t(1);
    World world;
    world_stop(world);
    t.mode = 2; // it tries to leave its GC-safe region now
    // Gives the target time to act on the new mode. It is stopped inside its loop and cannot even
    // read the mode, so its state must not change.
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
    VornThreadState state = vorn_thread_info_current_state(t.info);
    EXPECT_TRUE(state == STATE_BLOCKING_ASYNC_SUSPENDED) << vorn_thread_state_name(state);
    // Must run before the target goes out of scope, since its destructor joins a thread that can
    // only leave its region after the restart.
    world_restart(world);
}

// Its address also serves as the call's argument, which lets count_async_call check that the
// pointer arrived unchanged.
std::atomic<int> async_calls{0};
void count_async_call(void* data)
{
    EXPECT_EQ(data, &async_calls);
    async_calls++;
}

TEST(ThreadSuspend, SafeSuspendAndRunCallsTheFunctionOnceAndPlantsACall)
{
    threads_test_init();
    Target t(0);
    // Static because the callback is a plain function pointer, and a lambda that captures does not
    // convert to one.
    static VornThreadInfo* seen;
    seen = nullptr;
    async_calls = 0;
    vorn_thread_info_safe_suspend_and_run(vorn_thread_info_get_tid(t.info), false,
                                          [](VornThreadInfo* info, void*) {
                                              seen = info;
                                              EXPECT_EQ(vorn_thread_info_current_state(info), STATE_SELF_SUSPENDED);
                                              // Only planted here: the target is stopped during
                                              // the callback and runs the call after ResumeThread
                                              // lets it go.
                                              vorn_thread_info_setup_async_call(info, count_async_call, &async_calls);
                                              return static_cast<int>(ResumeThread);
                                          },
                                          nullptr);
    EXPECT_EQ(seen, t.info.load());
    // Waits up to about 2 seconds for the call. The 5 ms after the loop leave room for a wrong
    // second call to show up in the count.
    for (int i = 0; i < 2000 && async_calls.load() == 0; i++)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
    EXPECT_EQ(async_calls.load(), 1);
    // Cleared once the call was taken; a target still set would make the next
    // vorn_thread_info_setup_async_call fatal.
    EXPECT_EQ(t.info.load()->async_target, nullptr);
}

TEST(ThreadSuspend, SafeSuspendOfAnUnknownIdCallsNothingAndReleasesTheLock)
{
    threads_test_init();
    std::thread gone([] {});
    // Read before the join, after which the std::thread no longer holds the handle. The thread
    // never attached, so no thread info carries this id.
    VornNativeThreadId id = static_cast<VornNativeThreadId>(gone.native_handle());
    gone.join();
    bool called = false;
    vorn_thread_info_safe_suspend_and_run(id, false,
                                          [](VornThreadInfo*, void* data) {
                                              *static_cast<bool*>(data) = true;
                                              return static_cast<int>(ResumeThread);
                                          },
                                          &called);
    EXPECT_FALSE(called);
    vorn_thread_info_suspend_lock(); // would block for ever if still held
    vorn_thread_info_suspend_unlock();
}

TEST(ThreadSuspendDeathTest, BadCallbackAnswersAreFatal)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    auto run_with_answer = [](int answer) {
        threads_test_init();
        static int the_answer;
        the_answer = answer;
        // Not deleted, because the process is expected to die inside the next call.
        Target* t = new Target(0);
        vorn_thread_info_safe_suspend_and_run(vorn_thread_info_get_tid(t->info), false,
                                              [](VornThreadInfo*, void*) { return the_answer; }, nullptr);
    };
    // The default policy has safepoints enabled, so the first answer fails a condition that wants
    // them disabled. The answer 7 is refused as no valid answer at all.
    EXPECT_DEATH(run_with_answer(0x4321), "!vorn_threads_are_safepoints_enabled \\(\\)");
    EXPECT_DEATH(run_with_answer(7), "Invalid suspend_and_run callback return value 7");
}

// The suspend request leaves one report pending. No wait follows it, so the end of the global
// suspend finds the count at 1 and ends the process.
TEST(ThreadSuspendDeathTest, UnbalancedGlobalSuspendIsFatal)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_DEATH(
        {
            threads_test_init();
            Target* t = new Target(0);
            vorn_thread_info_suspend_lock();
            vorn_threads_begin_global_suspend();
            vorn_thread_info_begin_suspend(t->info, VORN_THREAD_SUSPEND_PHASE_INITIAL);
            vorn_threads_end_global_suspend();
        },
        "pending_suspends = 1, but must be 0");
}

// Under the hybrid policy a GC-unsafe thread is only asked to stop, and this one never polls. The
// wait inside world_stop therefore runs past the 100 ms limit set here, prints the state of each
// thread and aborts.
TEST(ThreadSuspendDeathTest, ThreadThatNeverReportsEndsTheProcessAfterTheDump)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_DEATH(
        {
            dup2(2, 1); // the dump goes to standard output
            setenv("VORN_SLEEP_ABORT_LIMIT", "100", 1);
            threads_test_init();
            std::atomic<bool> attached{false};
            std::thread* spinner = new std::thread([&] {
                vorn_thread_info_attach();
                // Set after the attach, so the stop is sure to find the spinner in the thread
                // list.
                attached = true;
                for (;;) {
                } // GC-unsafe and never at a safepoint
            });
            (void)spinner;
            wait_or_abort([&] { return attached.load(); });
            World world;
            world_stop(world);
        },
        "STATE CUE CARD: \\(\\? means a positive number, usually 1 or 2, \\* means any number\\)\n"
        "\t0x0\t- starting .*\t0x\\?09\t- blocking suspend requested \\(GOOD in coop; BAD in hybrid\\)\n"
        "(--thread 0x[0-9a-f]+ id 0x[0-9a-f]+ \\[0x[0-9a-f]+\\] \\(tid_[0-9a-f]+\\) state [0-9a-f]+  (GC INITIATOR)?\n)+"
        "WAITING for 1 threads, got 0 suspended\n"
        ".*suspend_thread suspend took [0-9]+ ms, which is more than the allowed 100 ms");
}

// --- Preemptive policy: outside suspension and redirection -------------------------------

jmp_buf redirect_target;
std::atomic<bool> redirected{false};

// Runs on the redirected thread itself. The jump is valid because the frame that called setjmp is
// still active, waiting in its loop.
void jump_back(void* env)
{
    longjmp(*static_cast<jmp_buf*>(env), 1);
}

void run_preemptive_redirect()
{
    setenv("VORN_THREADS_SUSPEND", "preemptive", 1);
    threads_test_init();
    CHILD_CHECK(vorn_threads_suspend_policy() == VORN_THREADS_SUSPEND_FULL_PREEMPTIVE);
    std::atomic<VornThreadInfo*> info{nullptr};
    // Stays false, so the planted jump is the only way out of the loop.
    std::atomic<bool> leave{false};
    std::thread t([&] {
        VornThreadInfo* self = vorn_thread_info_attach();
        // The buffer is filled before info is published. The initiator waits for info, so it
        // cannot plant the jump while the buffer is still empty.
        if (setjmp(redirect_target) == 0) {
            info = self;
            while (!leave.load()) {
            }
        } else {
            redirected = true;
        }
        vorn_thread_info_detach();
    });
    wait_or_abort([&] { return info.load(); });

    // Keep it stopped from outside, then plant a call that jumps back into its own frame.
    vorn_thread_info_safe_suspend_and_run(vorn_thread_info_get_tid(info), false,
                                          [](VornThreadInfo*, void*) {
                                              return static_cast<int>(KeepSuspended);
                                          },
                                          nullptr);
    // The thread loops without safepoints, so only a stop from outside can have brought it here,
    // and KeepSuspended left it in that state after the call returned.
    CHILD_CHECK(vorn_thread_info_current_state(info) == STATE_ASYNC_SUSPENDED);
    CHILD_CHECK(vorn_thread_info_get_suspend_state(info)->valid);
    // The call above has given the lock back, so it is taken again to plant the call and resume
    // the thread as one step.
    vorn_thread_info_suspend_lock();
    // Has to precede the resume; otherwise the thread would simply go on with its loop.
    vorn_thread_info_setup_async_call(info, jump_back, &redirect_target);
    CHILD_CHECK(vorn_thread_info_core_resume(info));
    vorn_thread_info_suspend_unlock();
    for (int i = 0; i < 5000 && !redirected.load(); i++)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    // Checked before the join, which would hang if the jump had not happened.
    CHILD_CHECK(redirected.load());
    t.join();
    fprintf(stderr, "redirect done\n");
    exit(0);
}

TEST(ThreadSuspendPreemptive, KeptSuspendedThreadIsRedirectedIntoThePlantedCall)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(run_preemptive_redirect(), testing::ExitedWithCode(0), "redirect done");
}

void no_op_async_call(void*) {}

// An initiator cannot suspend itself, read the saved state of a thread that is not stopped,
// plant a second call before the first ran, or, under the preemptive policy, plant a call on a
// thread that is not stopped.
TEST(ThreadSuspendDeathTest, InitiatorMisuseIsFatal)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // The run functions capture nothing, so they fit a plain function pointer. The policy is given
    // by name because each child sets it before its own initialization.
    struct Case {
        const char* name;
        const char* policy;
        void (*run)();
        const char* message;
    } cases[] = {
        {"suspending itself", "hybrid",
         [] {
             vorn_thread_info_safe_suspend_and_run(
                 vorn_native_thread_id_get(), false, [](VornThreadInfo*, void*) { return static_cast<int>(ResumeThread); },
                 nullptr);
         },
         "condition `id != vorn_native_thread_id_get \\(\\)' not met"},
        {"state of a running thread", "hybrid", [] { vorn_thread_info_get_suspend_state(vorn_thread_info_current()); },
         "Cannot read suspend state when target 0x[0-9a-f]+ is in the [A-Z_]+ state"},
        {"a second planted call", "hybrid",
         [] {
             // The first call is accepted under hybrid although the thread is running. It leaves
             // async_target set, which is what the second call trips over.
             vorn_thread_info_setup_async_call(vorn_thread_info_current(), no_op_async_call, nullptr);
             vorn_thread_info_setup_async_call(vorn_thread_info_current(), no_op_async_call, nullptr);
         },
         "condition `!info->async_target' not met"},
        {"a call planted on a running thread without safepoints", "preemptive",
         [] { vorn_thread_info_setup_async_call(vorn_thread_info_current(), no_op_async_call, nullptr); },
         "condition `vorn_thread_info_run_state \\(info\\) == STATE_ASYNC_SUSPENDED' not met"},
    };
    for (const Case& c : cases) {
        // Both the environment change and the initialization happen in the child, so one case's
        // policy cannot leak into the next.
        EXPECT_DEATH(
            {
                setenv("VORN_THREADS_SUSPEND", c.policy, 1);
                threads_test_init();
                c.run();
            },
            c.message)
            << c.name;
    }
}

} // namespace

// Batched builds compile the next file in the same scope.
#undef CHILD_CHECK
