// Cooperative locks on attached threads: a free mutex is taken without a thread-state change;
// a held one is waited for in the GC-safe state; condition and semaphore operations run inside
// GC-safe regions named after themselves and leave the thread GC-unsafe after. The region a
// blocking operation enters carries its name, which the thread layer's diagnostics report when
// the entry is refused (a thread that is GC-safe already).
#include "utils/locks/vorn-coop-sync.h"

#include "utils/attached-thread.h"
#include "utils/threads/vorn-threads-coop.h"
#include "utils/threads/vorn-threads-state-machine.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

namespace vorn_coop_sync_test {

// GC-safe region entries made by attached threads (the cooperative layer's own counter).
int32_t gc_safe_entries() { return __atomic_load_n(&coop_do_blocking_count, __ATOMIC_SEQ_CST); }

VornThreadState run_state(VornThreadInfo* info) { return vorn_thread_info_run_state(info); }

TEST(VornCoopMutex, FreeMutexIsTakenWithoutEnteringARegion)
{
    AttachedThread self;
    ASSERT_TRUE(vorn_threads_is_blocking_transition_enabled());
    VornCoopMutex mutex;
    vorn_coop_mutex_init(&mutex);
    int32_t entries = gc_safe_entries();
    vorn_coop_mutex_lock(&mutex);
    EXPECT_EQ(run_state(self.info()), STATE_RUNNING);
    EXPECT_EQ(vorn_coop_mutex_trylock(&mutex), EBUSY);
    vorn_coop_mutex_unlock(&mutex);
    EXPECT_EQ(gc_safe_entries(), entries);
    vorn_coop_mutex_destroy(&mutex);

    VornCoopMutex recursive;
    vorn_coop_mutex_init_recursive(&recursive);
    vorn_coop_mutex_lock(&recursive);
    vorn_coop_mutex_lock(&recursive);
    vorn_coop_mutex_unlock(&recursive);
    vorn_coop_mutex_unlock(&recursive);
    EXPECT_EQ(gc_safe_entries(), entries);
    EXPECT_EQ(run_state(self.info()), STATE_RUNNING);
    vorn_coop_mutex_destroy(&recursive);
}

TEST(VornCoopMutex, HeldMutexIsWaitedForInsideAGcSafeRegion)
{
    AttachedThread self;
    VornCoopMutex mutex;
    vorn_coop_mutex_init(&mutex);
    vorn_coop_mutex_lock(&mutex);
    std::atomic<VornThreadInfo*> waiter_record{nullptr};
    std::atomic<int> state_after{-1};
    std::thread waiter([&] {
        AttachedThread attached;
        waiter_record = attached.info();
        vorn_coop_mutex_lock(&mutex);
        state_after = run_state(attached.info());
        vorn_coop_mutex_unlock(&mutex);
    });
    // The waiter's record lives until it detaches, which it cannot do before the unlock below.
    bool seen_safe = wait_until_within([&] {
        VornThreadInfo* record = waiter_record.load();
        return record && run_state(record) == STATE_BLOCKING;
    });
    EXPECT_TRUE(seen_safe);
    vorn_coop_mutex_unlock(&mutex);
    waiter.join();
    EXPECT_EQ(state_after.load(), STATE_RUNNING);
    EXPECT_EQ(run_state(self.info()), STATE_RUNNING);
    vorn_coop_mutex_destroy(&mutex);
}

TEST(VornCoopCond, WaitsRunInsideRegionsAndEndThem)
{
    AttachedThread self;
    VornCoopMutex mutex;
    VornCoopCond cond;
    vorn_coop_mutex_init(&mutex);
    vorn_coop_cond_init(&cond);
    int32_t entries = gc_safe_entries();
    vorn_coop_mutex_lock(&mutex);
    EXPECT_EQ(vorn_coop_cond_timedwait(&cond, &mutex, 20), -1);
    EXPECT_EQ(run_state(self.info()), STATE_RUNNING);
    bool ready = false;
    // The mutex is free to the signaller only while this thread is inside a condition wait.
    std::atomic<int> waiter_state_seen{-1};
    std::thread signaller([&] {
        AttachedThread attached;
        vorn_coop_mutex_lock(&mutex);
        waiter_state_seen = run_state(self.info());
        ready = true;
        vorn_coop_cond_signal(&cond);
        vorn_coop_cond_broadcast(&cond);
        vorn_coop_mutex_unlock(&mutex);
    });
    while (!ready) {
        vorn_coop_cond_wait(&cond, &mutex);
        EXPECT_EQ(run_state(self.info()), STATE_RUNNING);
    }
    vorn_coop_mutex_unlock(&mutex);
    signaller.join();
    EXPECT_EQ(waiter_state_seen.load(), STATE_BLOCKING);
    vorn_coop_cond_broadcast(&cond);
    vorn_coop_cond_signal(&cond);
    EXPECT_GE(gc_safe_entries(), entries + 3); // timed wait, signal, broadcast (and waits)
    EXPECT_EQ(run_state(self.info()), STATE_RUNNING);
    vorn_coop_cond_destroy(&cond);
    vorn_coop_mutex_destroy(&mutex);
}

TEST(VornCoopSem, WaitsRunInsideRegionsWithPlainResults)
{
    AttachedThread self;
    VornCoopSem sem;
    vorn_coop_sem_init(&sem, 1);
    int32_t entries = gc_safe_entries();
    EXPECT_EQ(vorn_coop_sem_wait(&sem, VORN_SEM_FLAGS_NONE), VORN_SEM_TIMEDWAIT_RET_SUCCESS);
    EXPECT_EQ(vorn_coop_sem_timedwait(&sem, 20, VORN_SEM_FLAGS_NONE), VORN_SEM_TIMEDWAIT_RET_TIMEDOUT);
    vorn_coop_sem_post(&sem);
    EXPECT_EQ(vorn_coop_sem_timedwait(&sem, VORN_INFINITE_WAIT, VORN_SEM_FLAGS_NONE), VORN_SEM_TIMEDWAIT_RET_SUCCESS);
    EXPECT_EQ(gc_safe_entries(), entries + 3);
    EXPECT_EQ(run_state(self.info()), STATE_RUNNING);
    vorn_coop_sem_destroy(&sem);
}

// Runs the operation with the calling thread GC-safe already, where entering another GC-safe
// region is refused with the entered region's name.
template <typename Operation>
void run_while_gc_safe(Operation operation)
{
    VORN_STACKDATA(outer);
    void* cookie = vorn_threads_enter_gc_safe_region_internal(&outer);
    operation();
    vorn_threads_exit_gc_safe_region_internal(cookie, &outer);
}

#define VORN_COOP_SYNC_TEST_REFUSED(name) name " Cannot transition thread .* from STATE_BLOCKING with DO_BLOCKING"

TEST(VornCoopSyncDeathTest, BlockingOperationsEnterRegionsNamedAfterThemselves)
{
    AttachedThread self;
    VornCoopMutex mutex;
    VornCoopCond cond;
    VornCoopSem sem;
    vorn_coop_mutex_init(&mutex);
    vorn_coop_cond_init(&cond);
    vorn_coop_sem_init(&sem, 1);
    vorn_coop_mutex_lock(&mutex); // held: a second lock takes the blocking path
    EXPECT_DEATH(run_while_gc_safe([&] { vorn_coop_mutex_lock(&mutex); }),
                 VORN_COOP_SYNC_TEST_REFUSED("vorn_coop_mutex_lock"));
    EXPECT_DEATH(run_while_gc_safe([&] { vorn_coop_cond_wait(&cond, &mutex); }),
                 VORN_COOP_SYNC_TEST_REFUSED("vorn_coop_cond_wait"));
    EXPECT_DEATH(run_while_gc_safe([&] { vorn_coop_cond_timedwait(&cond, &mutex, 20); }),
                 VORN_COOP_SYNC_TEST_REFUSED("vorn_coop_cond_timedwait"));
    EXPECT_DEATH(run_while_gc_safe([&] { vorn_coop_cond_signal(&cond); }),
                 VORN_COOP_SYNC_TEST_REFUSED("vorn_coop_cond_signal"));
    EXPECT_DEATH(run_while_gc_safe([&] { vorn_coop_cond_broadcast(&cond); }),
                 VORN_COOP_SYNC_TEST_REFUSED("vorn_coop_cond_broadcast"));
    EXPECT_DEATH(run_while_gc_safe([&] { vorn_coop_sem_wait(&sem, VORN_SEM_FLAGS_NONE); }),
                 VORN_COOP_SYNC_TEST_REFUSED("vorn_coop_sem_wait"));
    EXPECT_DEATH(run_while_gc_safe([&] { vorn_coop_sem_timedwait(&sem, 20, VORN_SEM_FLAGS_NONE); }),
                 VORN_COOP_SYNC_TEST_REFUSED("vorn_coop_sem_timedwait"));
    // A free mutex is taken by a GC-safe thread without a second entry.
    vorn_coop_mutex_unlock(&mutex);
    run_while_gc_safe([&] { vorn_coop_mutex_lock(&mutex); });
    EXPECT_EQ(run_state(self.info()), STATE_RUNNING);
    vorn_coop_mutex_unlock(&mutex);
    vorn_coop_sem_destroy(&sem);
    vorn_coop_cond_destroy(&cond);
    vorn_coop_mutex_destroy(&mutex);
}

} // namespace vorn_coop_sync_test
