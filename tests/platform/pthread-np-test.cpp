// The non-portable thread calls: relative monotonic waits, thread ids, stack bounds.
#include "platform/pthread-np.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <pthread.h>
#include <sys/syscall.h>
#include <thread>
#include <unistd.h>

namespace pthread_np_test {

// Exercises the thread calls against what Linux itself reports: the monotonic clock for waits,
// gettid and getpid for thread ids, and addresses of locals plus the C library's attributes for
// stack bounds. Stack addresses here mean the high end, so a thread's stack runs from high minus
// size up to high. Tests that involve a second thread share locals with it by reference, under a
// mutex or through join, and join it before those locals go away. This clock helper folds seconds
// and nanoseconds into milliseconds, so 2 s and 500000000 ns give 2500.0.
double monotonic_ms()
{
    struct timespec now;
    clock_gettime(CLOCK_MONOTONIC, &now);
    return now.tv_sec * 1e3 + now.tv_nsec / 1e6;
}

TEST(PthreadNp, RelativeTimedWaitTimesOutAfterTheInterval)
{
    pthread_mutex_t mutex = PTHREAD_MUTEX_INITIALIZER;
    pthread_cond_t cond = PTHREAD_COND_INITIALIZER;
    pthread_mutex_lock(&mutex);
    // 30 * 1000000 ns is 30 ms, counted from the call and not an absolute deadline.
    struct timespec wait = {0, 30 * 1000000};
    double start = monotonic_ms();
    int answer = pthread_cond_timedwait_relative_np(&cond, &mutex, &wait);
    double elapsed = monotonic_ms() - start;
    pthread_mutex_unlock(&mutex);
    EXPECT_EQ(answer, ETIMEDOUT);
    // The lower bound sits 1 ms under the interval, and the upper one is wide enough for a busy
    // machine.
    EXPECT_GE(elapsed, 29.0);
    EXPECT_LT(elapsed, 2000.0);

    // Nanoseconds must stay below one full second, so 1000000000 is the first value out of range.
    // The mutex is still held after the refusal and has to be unlocked.
    struct timespec bad = {0, 1000000000};
    pthread_mutex_lock(&mutex);
    EXPECT_EQ(pthread_cond_timedwait_relative_np(&cond, &mutex, &bad), EINVAL);
    pthread_mutex_unlock(&mutex);
}

TEST(PthreadNp, RelativeTimedWaitWakesOnSignal)
{
    pthread_mutex_t mutex = PTHREAD_MUTEX_INITIALIZER;
    pthread_cond_t cond = PTHREAD_COND_INITIALIZER;
    bool ready = false;
    std::thread signaller([&] {
        pthread_mutex_lock(&mutex);
        ready = true;
        pthread_cond_signal(&cond);
        pthread_mutex_unlock(&mutex);
    });
    pthread_mutex_lock(&mutex);
    struct timespec wait = {10, 0};
    int answer = 0;
    // If the signaller ran first, ready is already true and the wait is skipped, so no signal can
    // be missed. Otherwise the loop absorbs spurious wake-ups, and each new pass gets a fresh 10 s
    // because the interval is relative.
    while (!ready && answer == 0)
        answer = pthread_cond_timedwait_relative_np(&cond, &mutex, &wait);
    pthread_mutex_unlock(&mutex);
    signaller.join();
    EXPECT_EQ(answer, 0);
    EXPECT_TRUE(ready);
}

TEST(PthreadNp, ThreadIdStackBoundsAndMainThread)
{
    uint64_t id = 0;
    // A zero handle stands for the calling thread.
    ASSERT_EQ(pthread_threadid_np(pthread_t{}, &id), 0);
    EXPECT_EQ(id, static_cast<uint64_t>(syscall(SYS_gettid)));
    // On Linux the main thread's id equals the process id, which gives the expected answer
    // whichever thread runs the test.
    EXPECT_EQ(pthread_main_np(), syscall(SYS_gettid) == getpid() ? 1 : 0);

    int local = 0;
    char* high = static_cast<char*>(pthread_get_stackaddr_np(pthread_self()));
    size_t size = pthread_get_stacksize_np(pthread_self());
    ASSERT_NE(high, nullptr);
    EXPECT_GT(reinterpret_cast<char*>(&local), high - size);
    EXPECT_LT(reinterpret_cast<char*>(&local), high);

    pthread_t main_thread = pthread_self();
    std::thread other([&] {
        uint64_t other_id = 0;
        EXPECT_EQ(pthread_main_np(), 0);
        // The id of a thread other than the caller is refused with ESRCH, even though that thread
        // is alive.
        EXPECT_EQ(pthread_threadid_np(main_thread, &other_id), ESRCH);
        EXPECT_EQ(pthread_threadid_np(pthread_self(), &other_id), 0);
        EXPECT_NE(other_id, static_cast<uint64_t>(getpid()));
    });
    other.join();
}

// Each thread's answer for itself is its own stack, the same on every query (the bounds are kept
// per thread after the first read) and equal to what the C library reports for it.
TEST(PthreadNp, OwnStackBoundsAreEachThreadsOwnAndStable)
{
    // Plain results that a thread can hand back, so the expectations run on the test's thread
    // after the join.
    struct Reading {
        char* high;
        size_t size;
        bool holds_local;
        bool matches_library;
        bool stable;
    };
    // Has to run on the thread being measured, since it relies on pthread_self and on the address
    // of its own local.
    auto read_own = [] {
        int local = 0;
        Reading r{};
        r.high = static_cast<char*>(pthread_get_stackaddr_np(pthread_self()));
        r.size = pthread_get_stacksize_np(pthread_self());
        // The null test comes first, so no arithmetic is done on a missing address.
        r.holds_local = r.high && reinterpret_cast<char*>(&local) > r.high - r.size &&
                        reinterpret_cast<char*>(&local) < r.high;
        pthread_attr_t attr;
        void* low = nullptr;
        size_t size = 0;
        // If the attributes cannot be read, low and size stay zero and do not match a real stack.
        if (pthread_getattr_np(pthread_self(), &attr) == 0) {
            pthread_attr_getstack(&attr, &low, &size);
            pthread_attr_destroy(&attr);
        }
        // The library reports the lowest address, so the size is added to reach the high end.
        r.matches_library = static_cast<char*>(low) + size == r.high && size == r.size;
        r.stable = pthread_get_stackaddr_np(pthread_self()) == r.high &&
                   pthread_get_stacksize_np(pthread_self()) == r.size;
        return r;
    };
    Reading mine = read_own();
    EXPECT_TRUE(mine.holds_local);
    EXPECT_TRUE(mine.matches_library);
    EXPECT_TRUE(mine.stable);
    for (int i = 0; i < 2; i++) {
        Reading theirs{};
        std::thread other([&] { theirs = read_own(); });
        other.join();
        EXPECT_TRUE(theirs.holds_local) << "thread " << i;
        EXPECT_TRUE(theirs.matches_library) << "thread " << i;
        EXPECT_TRUE(theirs.stable) << "thread " << i;
        // Compared only with the test's own stack, which is live throughout; the second thread may
        // be given the stack the first one left.
        EXPECT_NE(theirs.high, mine.high) << "thread " << i;
    }
}

// Another thread's bounds are read from that thread, not from the caller's kept answer.
TEST(PthreadNp, AnotherThreadsStackBoundsAreItsOwn)
{
    // Asking for the caller's own bounds first means a kept answer exists that could wrongly be
    // returned for the other thread.
    char* mine = static_cast<char*>(pthread_get_stackaddr_np(pthread_self()));
    pthread_mutex_t mutex = PTHREAD_MUTEX_INITIALIZER;
    pthread_cond_t cond = PTHREAD_COND_INITIALIZER;
    bool done = false;
    char* their_local = nullptr;
    std::thread other([&] {
        int local = 0;
        pthread_mutex_lock(&mutex);
        // The address is published under the mutex, and the thread then waits for done, so its
        // stack and handle stay valid while they are examined.
        their_local = reinterpret_cast<char*>(&local);
        pthread_cond_broadcast(&cond);
        struct timespec wait = {10, 0};
        while (!done && pthread_cond_timedwait_relative_np(&cond, &mutex, &wait) == 0) {
        }
        pthread_mutex_unlock(&mutex);
    });
    pthread_mutex_lock(&mutex);
    struct timespec wait = {10, 0};
    while (!their_local && pthread_cond_timedwait_relative_np(&cond, &mutex, &wait) == 0) {
    }
    pthread_mutex_unlock(&mutex);
    ASSERT_NE(their_local, nullptr);
    char* high = static_cast<char*>(pthread_get_stackaddr_np(other.native_handle()));
    size_t size = pthread_get_stacksize_np(other.native_handle());
    EXPECT_NE(high, mine);
    EXPECT_GT(their_local, high - size);
    EXPECT_LT(their_local, high);
    pthread_mutex_lock(&mutex);
    // Set under the mutex, so the other thread cannot check the flag and then miss the broadcast.
    done = true;
    pthread_cond_broadcast(&cond);
    pthread_mutex_unlock(&mutex);
    other.join();
}

} // namespace
