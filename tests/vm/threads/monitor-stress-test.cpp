// Monitor stress, bounded in threads and rounds: mutual exclusion with exact totals, racing
// inflation (first enter, recursion and hash requests on fresh objects), and a Wait/PulseAll
// queue whose every item is consumed once.
#include <array>
#include <atomic>
#include <barrier>
#include <thread>
#include <vector>

#include "threads-fixture.h"
#include "vm/threads/monitor.h"

namespace threads_test {
namespace {

using MonitorStress = ThreadsTest;

constexpr int kThreads = 8;

TEST_F(MonitorStress, EnterExitLosesNoUpdate)
{
    constexpr int kRounds = 10000;
    constexpr int kObjects = 4;
    VornObject *objects[kObjects];
    for (auto &o : objects)
        o = new_object();
    // Plain integers, each guarded by the monitor of the object with the same index. Exact totals
    // therefore depend on mutual exclusion alone.
    int64_t counters[kObjects] = {};
    std::vector<std::thread> workers;
    for (int t = 0; t < kThreads; t++)
        workers.push_back(managed_thread([&, t] {
            for (int i = 0; i < kRounds; i++) {
                // Spreads the threads over the objects: thread 3 in round 6 uses object 1. Each
                // thread visits every object 2500 times.
                int k = (i + t) % kObjects;
                vorn_monitor_enter_internal(objects[k]);
                int64_t v = counters[k];
                // Since 64 is a multiple of 4, these rounds fall on object t % 4, so two threads
                // pause on each object and none is left out.
                if (i % 64 == 0)
                    poll_and_yield(); // widen the window a lost update would need
                counters[k] = v + 1;
                vorn_monitor_exit_internal(objects[k]);
            }
        }));
    for (auto &w : workers)
        join_gc_safe(w);
    // 8 * 10000 / 4 = 20000 updates for each object.
    for (int k = 0; k < kObjects; k++)
        EXPECT_EQ(counters[k], (int64_t)kThreads * kRounds / kObjects) << "object " << k;
    EXPECT_EQ(take_pending(), nullptr);
}

TEST_F(MonitorStress, RacingInflationAgreesOnHashes)
{
    constexpr int kRounds = 300;
    std::array<VornObject *, kRounds> objects;
    for (auto &o : objects)
        o = new_object();
    // One row for each object and one column for each thread. No two threads write the same
    // element, so the table needs no lock.
    std::array<std::array<int32_t, kThreads>, kRounds> hashes{};
    std::barrier sync(kThreads);
    std::atomic<int> errors{0};
    std::vector<std::thread> workers;
    for (int t = 0; t < kThreads; t++)
        workers.push_back(managed_thread([&, t] {
            for (int r = 0; r < kRounds; r++) {
                // Lets all threads go at the same moment in every round. Without it they would
                // drift apart, and most objects would be inflated without a race.
                sync.arrive_and_wait();
                VornObject *obj = objects[r];
                // Odd threads ask for the hash before they enter, even threads while they hold the
                // lock twice. The request thus meets free, held and already inflated objects.
                if (t % 2)
                    hashes[r][t] = vorn_object_hash_internal(obj);
                vorn_monitor_enter_internal(obj);
                vorn_monitor_enter_internal(obj);
                if (t % 2 == 0)
                    hashes[r][t] = vorn_object_hash_internal(obj);
                vorn_monitor_exit_internal(obj);
                vorn_monitor_exit_internal(obj);
                // Pending exceptions belong to a thread, so each worker has to look at its own.
                if (take_pending())
                    errors++;
            }
        }));
    for (auto &w : workers)
        join_gc_safe(w);
    EXPECT_EQ(errors.load(), 0);
    for (int r = 0; r < kRounds; r++) {
        for (int t = 0; t < kThreads; t++)
            ASSERT_EQ(hashes[r][t], hashes[r][0]) << "round " << r << " thread " << t;
        EXPECT_EQ(vorn_object_hash_internal(objects[r]), hashes[r][0]);
        EXPECT_FALSE(vorn_monitor_is_owned_by_current(objects[r]));
    }
}

TEST_F(MonitorStress, WaitPulseAllQueueConsumesEachItemOnce)
{
    constexpr int kSides = 4;
    constexpr int kItems = 10000; // per producer, and per consumer
    constexpr size_t kCapacity = 8;
    VornObject *lock = new_object();
    std::vector<int> queue;
    // 4 * 10000 counters, one for each item number, all starting at zero.
    std::vector<std::atomic<int>> seen(kSides * kItems);
    std::atomic<int> errors{0};
    // Must be called with the lock held. The result is ignored because both callers test their
    // condition again, and the 1000 ms limit keeps a missed pulse from hanging the test.
    auto wait = [&] {
        Error e;
        ves_icall_System_Threading_Monitor_Monitor_wait(&lock, 1000, true, e.get());
        if (!e.ok())
            errors++;
    };
    // Producers and consumers wait on the same lock, so a single pulse could wake the wrong side;
    // waking all lets each one check for itself.
    auto pulse_all = [&] {
        Error e;
        ves_icall_System_Threading_Monitor_Monitor_pulse_all(&lock, e.get());
        if (!e.ok())
            errors++;
    };
    std::vector<std::thread> workers;
    for (int p = 0; p < kSides; p++)
        workers.push_back(managed_thread([&, p] {
            for (int i = 0; i < kItems; i++) {
                vorn_monitor_enter_internal(lock);
                while (queue.size() >= kCapacity)
                    wait();
                // Numbers are unique across producers: producer 2 in round 5 adds 20005. They run
                // from 0 to 39999 and index seen directly.
                queue.push_back(p * kItems + i);
                pulse_all();
                vorn_monitor_exit_internal(lock);
            }
        }));
    for (int c = 0; c < kSides; c++)
        workers.push_back(managed_thread([&] {
            for (int i = 0; i < kItems; i++) {
                vorn_monitor_enter_internal(lock);
                while (queue.empty())
                    wait();
                int item = queue.front();
                queue.erase(queue.begin());
                pulse_all();
                vorn_monitor_exit_internal(lock);
                // Done after the exit, since the counters are atomic and need no lock.
                seen[item]++;
            }
        }));
    for (auto &w : workers)
        join_gc_safe(w);
    EXPECT_EQ(errors.load(), 0);
    EXPECT_TRUE(queue.empty());
    int wrong = 0;
    for (auto &s : seen)
        wrong += s.load() != 1;
    EXPECT_EQ(wrong, 0);
}

} // namespace
} // namespace threads_test
