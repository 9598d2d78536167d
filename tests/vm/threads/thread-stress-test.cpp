// Thread stress, bounded in threads and rounds: interrupting threads while they wait in Wait and
// Join, inside and outside protected blocks (the counter returns to where it was, every word is
// clear), and many threads starting and joining threads (each runs and is joined once).
#include <atomic>
#include <chrono>
#include <thread>
#include <vector>

#include "threads-fixture.h"
#include "vm/threads/monitor.h"
#include "vm/threads/thread-internals.h"
#include "vm/threads/threads.h"

namespace threads_test {
namespace {

using ThreadStress = ThreadsTest;

// One round of a target: a short wait of each kind, some inside a protected block.
void target_round(int round, VornObject *lock, VornThreadInternal *sleeper)
{
    // Odd rounds run protected, and rounds divisible by three use Wait, so the mix repeats every
    // six rounds: 0 is a plain Wait, 3 a protected Wait, 2 and 4 plain Joins, 1 and 5 protected
    // Joins.
    bool protect = round % 2;
    if (protect)
        vorn_threads_begin_abort_protected_block();
    Error e;
    if (round % 3 == 0) {
        // Wait requires the caller to own the monitor, and it owns it again on return, hence the
        // matching exit. No other thread uses this target's lock, so the wait ends by its 2 ms
        // limit or by an interruption.
        vorn_monitor_enter_internal(lock);
        ves_icall_System_Threading_Monitor_Monitor_wait(&lock, 2, true, e.get());
        vorn_monitor_exit_internal(lock);
    } else {
        ves_icall_System_Threading_Thread_Join_internal(sleeper, 2, e.get());
    }
    if (protect)
        vorn_threads_end_abort_protected_block();
    // This runs after the protected block has ended, so a request still pending from the wait can
    // be consumed before the next round.
    vorn_thread_interruption_checkpoint();
}

TEST_F(ThreadStress, InterruptsInAndOutOfWaitsAreEachConsumed)
{
    constexpr int kTargets = 4;
    constexpr int kRounds = 1000;
    // The counter is process-wide, so the test compares against its starting value and not against
    // zero.
    int32_t base = interruption_counter();
    std::atomic<bool> release{false};
    // The sleeper stays alive until release is set, so a target's Join on it has to time out or be
    // interrupted.
    VornThreadInternal *sleeper = new_thread([&] {
        while (!release.load())
            poll_and_sleep(std::chrono::milliseconds(1));
    });
    Error error;
    ves_icall_System_Threading_Thread_StartInternal(sleeper, 0, error.get());
    ASSERT_TRUE(error.ok());
    VornObject *locks[kTargets];
    for (auto &l : locks)
        l = new_object();
    std::vector<VornThreadInternal *> targets(kTargets, nullptr);
    // finished counts targets and interrupters together, so it ends at 8 with four of each.
    std::atomic<int> ready{0}, finished{0};
    std::vector<std::thread> threads;
    for (int t = 0; t < kTargets; t++)
        threads.push_back(managed_thread([&, t] {
            // The slot is filled before ready rises; interrupters wait for ready to reach 4 and so
            // read no null target.
            targets[t] = vorn_thread_internal_current();
            ready++;
            for (int r = 0; r < kRounds; r++)
                target_round(r, locks[t], sleeper);
            finished++;
            // Targets stay attached until the interrupters are done too. No request can then reach
            // a thread that has exited, or arrive after the check of the state word below.
            while (finished.load() < kTargets * 2)
                poll_and_sleep(std::chrono::milliseconds(1));
            // Consumes a request that came in after the last round.
            vorn_thread_interruption_checkpoint();
            EXPECT_EQ(targets[t]->thread_state & INTERRUPT_REQUESTED_MASK, 0) << "every request consumed";
        }));
    for (int t = 0; t < kTargets; t++)
        threads.push_back(managed_thread([&, t] {
            while (ready.load() < kTargets)
                poll_and_yield();
            for (int r = 0; r < kRounds && finished.load() < kTargets; r++) {
                // Each interrupter moves round the targets from its own start: number 1 hits 1, 2,
                // 3, 0 and so on.
                ves_icall_System_Threading_Thread_Interrupt_internal(targets[(t + r) % kTargets]);
                poll_and_sleep(std::chrono::microseconds(200));
            }
            finished++;
        }));
    for (auto &th : threads)
        join_gc_safe(th);
    // Released after the targets have ended, since their Joins need a running sleeper.
    release = true;
    EXPECT_TRUE(ves_icall_System_Threading_Thread_Join_internal(sleeper, 10000, error.get()));
    EXPECT_EQ(interruption_counter(), base);
}

TEST_F(ThreadStress, StartingAndJoiningManyThreads)
{
    constexpr int kStarters = 8;
    constexpr int kPerStarter = 200;
    std::atomic<int> ran{0}, joined{0}, failures{0};
    std::vector<std::thread> starters;
    for (int s = 0; s < kStarters; s++)
        starters.push_back(managed_thread([&] {
            for (int i = 0; i < kPerStarter; i++) {
                VornThreadInternal *thread = new_thread([&] { ran++; });
                Error e;
                ves_icall_System_Threading_Thread_StartInternal(thread, 0, e.get());
                if (!e.ok()) {
                    // A thread that failed to start is counted and skipped, because there is
                    // nothing to join.
                    failures++;
                    continue;
                }
                if (ves_icall_System_Threading_Thread_Join_internal(thread, 20000, e.get()))
                    joined++;
            }
        }));
    for (auto &s : starters)
        join_gc_safe(s);
    EXPECT_EQ(failures.load(), 0);
    // 8 starters times 200 threads makes 1600 runs and as many joins; a Join that times out after
    // 20 s leaves joined short.
    EXPECT_EQ(ran.load(), kStarters * kPerStarter);
    EXPECT_EQ(joined.load(), kStarters * kPerStarter);
    vorn_threads_join_threads();
    EXPECT_EQ(vorn_threads_joinable_count(), 0) << "every OS thread joined";
    vorn_threads_exiting();
}

} // namespace
} // namespace threads_test
