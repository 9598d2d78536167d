// LIFO semaphore: the most recent waiter is served first, surplus signals wait as pending,
// timed-out waiters leave the list as it was, and wake-ups without a signal never restart the
// full timeout. Its waits are cooperative, so the thread layer is set up first.
#include "utils/locks/vorn-lifo-semaphore.h"

#include "utils/attached-thread.h"

#include <gtest/gtest.h>

#include <atomic>
#include <ctime>
#include <thread>

namespace {

double monotonic_ms()
{
    struct timespec now;
    clock_gettime(CLOCK_MONOTONIC, &now);
    return now.tv_sec * 1e3 + now.tv_nsec / 1e6;
}

int waiters_of(VornLifoSemaphore* semaphore)
{
    vorn_coop_mutex_lock(&semaphore->mutex);
    int count = 0;
    for (LifoSemaphoreWaitEntry* entry = semaphore->head; entry; entry = entry->next)
        count++;
    vorn_coop_mutex_unlock(&semaphore->mutex);
    return count;
}

// Bounded by time, not by a number of yields: a loaded machine may not run the waiting thread
// for a long while.
void wait_for_waiters(VornLifoSemaphore* semaphore, int count)
{
    double give_up = monotonic_ms() + 30000.0;
    while (waiters_of(semaphore) < count && monotonic_ms() < give_up)
        std::this_thread::yield();
    ASSERT_EQ(waiters_of(semaphore), count);
}

TEST(VornLifoSemaphore, ReleaseServesTheLatestWaiterFirstAndKeepsTheRest)
{
    utils_thread_layer_init();
    VornLifoSemaphore* semaphore = vorn_lifo_semaphore_init();
    EXPECT_EQ(semaphore->kind, 1);
    std::atomic<int> earlier{-1}, later{-1};
    std::thread first([&] { earlier = vorn_lifo_semaphore_timed_wait(semaphore, 10000); });
    wait_for_waiters(semaphore, 1);
    std::thread second([&] { later = vorn_lifo_semaphore_timed_wait(semaphore, 10000); });
    wait_for_waiters(semaphore, 2);

    vorn_lifo_semaphore_release(semaphore, 1);
    second.join();
    EXPECT_EQ(later.load(), 1);
    EXPECT_EQ(earlier.load(), -1);
    EXPECT_EQ(waiters_of(semaphore), 1);

    vorn_lifo_semaphore_release(semaphore, 2);
    first.join();
    EXPECT_EQ(earlier.load(), 1);
    EXPECT_EQ(semaphore->pending_signals, 1u);
    double start = monotonic_ms();
    EXPECT_EQ(vorn_lifo_semaphore_timed_wait(semaphore, 10000), 1);
    EXPECT_LT(monotonic_ms() - start, 5000.0); // served from the pending signal, not the timeout
    EXPECT_EQ(semaphore->pending_signals, 0u);
    vorn_lifo_semaphore_delete(semaphore);
}

TEST(VornLifoSemaphore, TimedOutWaitLeavesTheListAsItWas)
{
    utils_thread_layer_init();
    VornLifoSemaphore* semaphore = vorn_lifo_semaphore_init();
    std::atomic<int> result{-1};
    std::thread older([&] { result = vorn_lifo_semaphore_timed_wait(semaphore, 10000); });
    wait_for_waiters(semaphore, 1);
    LifoSemaphoreWaitEntry* head = semaphore->head;
    double start = monotonic_ms();
    EXPECT_EQ(vorn_lifo_semaphore_timed_wait(semaphore, 30), 0);
    EXPECT_GE(monotonic_ms() - start, 29.0);
    EXPECT_EQ(semaphore->head, head);
    EXPECT_EQ(head->previous, nullptr);
    EXPECT_EQ(head->next, nullptr);
    vorn_lifo_semaphore_release(semaphore, 1);
    older.join();
    EXPECT_EQ(result.load(), 1);
    EXPECT_EQ(vorn_lifo_semaphore_timed_wait(semaphore, 0), 0);
    vorn_lifo_semaphore_delete(semaphore);
}

// A waiter between an older and a newer one that times out joins its two neighbours to each
// other; the newer one is still served first and the older one next. The middle waiter's
// timeout leaves a busy machine two seconds to queue the newest; a round in which it timed out
// before that is tried again (at most three rounds).
TEST(VornLifoSemaphore, TimedOutWaiterBetweenTwoOthersJoinsItsNeighbours)
{
    utils_thread_layer_init();
    bool checked = false;
    for (int round = 0; round < 3 && !checked; round++) {
        VornLifoSemaphore* semaphore = vorn_lifo_semaphore_init();
        std::atomic<int> oldest{-1}, middle{-1}, newest{-1};
        std::thread first([&] { oldest = vorn_lifo_semaphore_timed_wait(semaphore, 30000); });
        wait_for_waiters(semaphore, 1);
        std::thread second([&] { middle = vorn_lifo_semaphore_timed_wait(semaphore, 2000); });
        wait_for_waiters(semaphore, 2);
        std::thread third([&] { newest = vorn_lifo_semaphore_timed_wait(semaphore, 30000); });
        double give_up = monotonic_ms() + 30000.0;
        bool all_queued = false;
        while (!all_queued && middle.load() == -1 && monotonic_ms() < give_up) {
            all_queued = waiters_of(semaphore) == 3;
            std::this_thread::yield();
        }
        second.join();
        EXPECT_EQ(middle.load(), 0);
        wait_for_waiters(semaphore, 2);

        vorn_coop_mutex_lock(&semaphore->mutex);
        LifoSemaphoreWaitEntry* head = semaphore->head;
        bool linked = head && head->next && !head->previous && head->next->previous == head && !head->next->next;
        vorn_coop_mutex_unlock(&semaphore->mutex);
        EXPECT_TRUE(linked);

        vorn_lifo_semaphore_release(semaphore, 1);
        third.join();
        if (all_queued) {
            EXPECT_EQ(newest.load(), 1);
            EXPECT_EQ(oldest.load(), -1);
            checked = true;
        }
        vorn_lifo_semaphore_release(semaphore, 1);
        first.join();
        EXPECT_EQ(oldest.load(), 1);
        vorn_lifo_semaphore_delete(semaphore);
    }
    EXPECT_TRUE(checked) << "the middle waiter always timed out before the newest was queued";
}

TEST(VornLifoSemaphore, WakeUpsWithoutASignalDoNotRestartTheTimeout)
{
    utils_thread_layer_init();
    VornLifoSemaphore* semaphore = vorn_lifo_semaphore_init();
    std::atomic<bool> done{false};
    double elapsed = 0;
    std::thread waiter([&] {
        double start = monotonic_ms();
        EXPECT_EQ(vorn_lifo_semaphore_timed_wait(semaphore, 80), 0);
        elapsed = monotonic_ms() - start;
        done = true;
    });
    wait_for_waiters(semaphore, 1);
    // Poke until the wait ends. A wait that restarted its timeout on every wake-up would last as
    // long as the pokes (ten seconds); the bound on elapsed leaves a busy machine plenty of room
    // to schedule the waiter after its 80 ms.
    double poke_until = monotonic_ms() + 10000.0;
    while (!done.load() && monotonic_ms() < poke_until) {
        vorn_coop_mutex_lock(&semaphore->mutex);
        if (semaphore->head)
            pthread_cond_signal(&semaphore->head->condition);
        vorn_coop_mutex_unlock(&semaphore->mutex);
        struct timespec pause = {0, 1000000};
        nanosleep(&pause, nullptr);
    }
    waiter.join();
    EXPECT_GE(elapsed, 79.0);
    EXPECT_LT(elapsed, 5000.0);
    vorn_lifo_semaphore_delete(semaphore);
}

TEST(VornLifoSemaphore, ManyWaitersAndReleasesLoseNoSignal)
{
    utils_thread_layer_init();
    VornLifoSemaphore* semaphore = vorn_lifo_semaphore_init();
    constexpr int kThreads = 6, kRounds = 300;
    std::atomic<int> taken{0};
    std::thread waiters[kThreads];
    for (auto& thread : waiters) {
        thread = std::thread([&] {
            for (int i = 0; i < kRounds; i++)
                taken += vorn_lifo_semaphore_timed_wait(semaphore, 10000);
        });
    }
    for (int i = 0; i < kThreads * kRounds; i += 3)
        vorn_lifo_semaphore_release(semaphore, 3);
    for (auto& thread : waiters)
        thread.join();
    EXPECT_EQ(taken.load(), kThreads * kRounds);
    EXPECT_EQ(semaphore->pending_signals, 0u);
    vorn_lifo_semaphore_delete(semaphore);
}

TEST(VornLifoSemaphoreDeathTest, DeletingWithAWaiterIsFatal)
{
    utils_thread_layer_init();
    EXPECT_DEATH(
        {
            VornLifoSemaphore* semaphore = vorn_lifo_semaphore_init();
            std::thread waiter([&] { vorn_lifo_semaphore_timed_wait(semaphore, -1); });
            waiter.detach();
            while (waiters_of(semaphore) == 0)
                std::this_thread::yield();
            vorn_lifo_semaphore_delete(semaphore);
        },
        "semaphore->head == NULL");
}

} // namespace
