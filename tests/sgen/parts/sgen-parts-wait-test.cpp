// The shared wait of the collector's part tests on the engine's thread states: its condition runs
// GC-unsafe, so a condition that takes a cooperative lock held by another thread waits for it
// in the lock's own GC-safe region. Evaluated inside a GC-safe region instead, the lock's
// contended path would end the process (a thread cannot enter a GC-safe region it is already
// in), which only showed when another thread happened to hold the lock.
#include <gtest/gtest.h>

#include <atomic>
#include <sched.h>
#include <thread>

#include "sgen/parts/sgen-parts-engine.h"
#include "utils/locks/vorn-coop-sync.h"
#include "utils/threads/vorn-threads-state-machine.h"
#include "utils/threads/vorn-threads.h"

using namespace sgen_parts;

namespace {

// Waits (bounded) until flag is set, on a thread the engine does not know.
bool spin_until_set(const std::atomic<bool> &flag)
{
    for (int i = 0; i < 20000 && !flag; ++i)
        usleep(1000);
    return flag;
}

TEST(PartsWait, AConditionTakingAHeldCooperativeLockWaitsForItGcSafe)
{
    VornCoopMutex mutex;
    vorn_coop_mutex_init(&mutex);
    VornThreadInfo *waiter = vorn_thread_info_current_unchecked();
    ASSERT_NE(waiter, nullptr);
    std::atomic<bool> held{false}, released{false};
    std::atomic<VornThreadState> waiter_state_at_release{STATE_STARTING};
    // The holder lets go only once the waiter blocks in the lock, so the first try always finds
    // it held.
    std::thread holder([&] {
        vorn_os_mutex_lock(&mutex);
        held = true;
        for (int i = 0; i < 20000 && vorn_thread_info_current_state(waiter) != STATE_BLOCKING; ++i)
            usleep(1000);
        waiter_state_at_release = vorn_thread_info_current_state(waiter);
        released = true;
        vorn_os_mutex_unlock(&mutex);
    });
    bool was_held = spin_until_set(held);
    int tries = 0;
    bool met = wait_until([&] {
        ++tries;
        vorn_coop_mutex_lock(&mutex);
        bool done = released;
        vorn_coop_mutex_unlock(&mutex);
        return done;
    });
    test_host_start::in_gc_safe([&] { holder.join(); });
    vorn_coop_mutex_destroy(&mutex);
    ASSERT_TRUE(was_held);
    EXPECT_TRUE(met);
    EXPECT_EQ(tries, 1) << "the first try waits for the lock instead of failing";
    EXPECT_EQ(waiter_state_at_release.load(), STATE_BLOCKING) << "the waiter blocks GC-safe in the lock";
    EXPECT_EQ(vorn_thread_info_current_state(waiter), STATE_RUNNING) << "and leaves it GC-unsafe";
}

} // namespace
