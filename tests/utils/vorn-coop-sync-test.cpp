// Cooperative locks: a free mutex is taken without a region; a held one is waited for inside a
// GC-safe region; condition and semaphore waits run inside regions and leave them after.
#include "utils/vorn-coop-sync.h"

#include "utils/thread-services-double.h"

#include <gtest/gtest.h>

#include <atomic>
#include <ctime>
#include <string>
#include <thread>

namespace {

void pause_ms(int ms)
{
    struct timespec pause = {0, ms * 1000000L};
    nanosleep(&pause, nullptr);
}

TEST(VornCoopMutex, FreeMutexIsTakenWithoutEnteringARegion)
{
    VornCoopMutex mutex;
    vorn_coop_mutex_init(&mutex);
    uint64_t entries = test_gc_safe_entries();
    vorn_coop_mutex_lock(&mutex);
    EXPECT_EQ(vorn_coop_mutex_trylock(&mutex), EBUSY);
    vorn_coop_mutex_unlock(&mutex);
    EXPECT_EQ(test_gc_safe_entries(), entries);
    vorn_coop_mutex_destroy(&mutex);

    VornCoopMutex recursive;
    vorn_coop_mutex_init_recursive(&recursive);
    vorn_coop_mutex_lock(&recursive);
    vorn_coop_mutex_lock(&recursive);
    vorn_coop_mutex_unlock(&recursive);
    vorn_coop_mutex_unlock(&recursive);
    EXPECT_EQ(test_gc_safe_entries(), entries);
    vorn_coop_mutex_destroy(&recursive);
}

TEST(VornCoopMutex, HeldMutexIsWaitedForInsideAGcSafeRegion)
{
    VornCoopMutex mutex;
    vorn_coop_mutex_init(&mutex);
    vorn_coop_mutex_lock(&mutex);
    std::atomic<TestThreadRecord*> waiter_record{nullptr};
    std::atomic<int> depth_after{-1};
    std::string region_name;
    std::thread waiter([&] {
        waiter_record = test_thread_record_current();
        vorn_coop_mutex_lock(&mutex);
        depth_after = test_gc_safe_depth();
        region_name = test_last_gc_safe_region_name();
        vorn_coop_mutex_unlock(&mutex);
    });
    while (!waiter_record.load())
        std::this_thread::yield();
    bool seen_safe = false;
    for (int i = 0; i < 2000 && !seen_safe; i++) {
        seen_safe = test_gc_safe_depth_of(waiter_record.load()) == 1;
        pause_ms(1);
    }
    EXPECT_TRUE(seen_safe);
    vorn_coop_mutex_unlock(&mutex);
    waiter.join();
    EXPECT_EQ(depth_after.load(), 0);
    EXPECT_EQ(region_name, "vorn_coop_mutex_lock");
    vorn_coop_mutex_destroy(&mutex);
}

TEST(VornCoopCond, WaitsRunInsideRegionsAndEndThem)
{
    VornCoopMutex mutex;
    VornCoopCond cond;
    vorn_coop_mutex_init(&mutex);
    vorn_coop_cond_init(&cond);
    uint64_t entries = test_gc_safe_entries();
    vorn_coop_mutex_lock(&mutex);
    EXPECT_EQ(vorn_coop_cond_timedwait(&cond, &mutex, 20), -1);
    EXPECT_STREQ(test_last_gc_safe_region_name(), "vorn_coop_cond_timedwait");
    EXPECT_EQ(test_gc_safe_depth(), 0);
    bool ready = false;
    std::thread signaller([&] {
        vorn_coop_mutex_lock(&mutex);
        ready = true;
        vorn_coop_cond_signal(&cond);
        vorn_coop_cond_broadcast(&cond);
        vorn_coop_mutex_unlock(&mutex);
    });
    while (!ready) {
        vorn_coop_cond_wait(&cond, &mutex);
        EXPECT_STREQ(test_last_gc_safe_region_name(), "vorn_coop_cond_wait");
    }
    vorn_coop_mutex_unlock(&mutex);
    signaller.join();
    vorn_coop_cond_broadcast(&cond);
    EXPECT_STREQ(test_last_gc_safe_region_name(), "vorn_coop_cond_broadcast");
    vorn_coop_cond_signal(&cond);
    EXPECT_STREQ(test_last_gc_safe_region_name(), "vorn_coop_cond_signal");
    EXPECT_GE(test_gc_safe_entries(), entries + 3); // timed wait, signal, broadcast (and waits)
    EXPECT_EQ(test_gc_safe_depth(), 0);
    vorn_coop_cond_destroy(&cond);
    vorn_coop_mutex_destroy(&mutex);
}

TEST(VornCoopSem, WaitsRunInsideRegionsWithPlainResults)
{
    VornCoopSem sem;
    vorn_coop_sem_init(&sem, 1);
    uint64_t entries = test_gc_safe_entries();
    EXPECT_EQ(vorn_coop_sem_wait(&sem, VORN_SEM_FLAGS_NONE), VORN_SEM_TIMEDWAIT_RET_SUCCESS);
    EXPECT_STREQ(test_last_gc_safe_region_name(), "vorn_coop_sem_wait");
    EXPECT_EQ(vorn_coop_sem_timedwait(&sem, 20, VORN_SEM_FLAGS_NONE), VORN_SEM_TIMEDWAIT_RET_TIMEDOUT);
    EXPECT_STREQ(test_last_gc_safe_region_name(), "vorn_coop_sem_timedwait");
    vorn_coop_sem_post(&sem);
    EXPECT_EQ(vorn_coop_sem_timedwait(&sem, VORN_INFINITE_WAIT, VORN_SEM_FLAGS_NONE), VORN_SEM_TIMEDWAIT_RET_SUCCESS);
    EXPECT_EQ(test_gc_safe_entries(), entries + 3);
    EXPECT_EQ(test_gc_safe_depth(), 0);
    vorn_coop_sem_destroy(&sem);
}

} // namespace
