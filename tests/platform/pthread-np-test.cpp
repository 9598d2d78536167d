// The non-portable thread calls: relative monotonic waits, thread ids, stack bounds.
#include "platform/pthread-np.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <sys/syscall.h>
#include <thread>
#include <unistd.h>

namespace pthread_np_test {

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
    struct timespec wait = {0, 30 * 1000000};
    double start = monotonic_ms();
    int answer = pthread_cond_timedwait_relative_np(&cond, &mutex, &wait);
    double elapsed = monotonic_ms() - start;
    pthread_mutex_unlock(&mutex);
    EXPECT_EQ(answer, ETIMEDOUT);
    EXPECT_GE(elapsed, 29.0);
    EXPECT_LT(elapsed, 2000.0);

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
    ASSERT_EQ(pthread_threadid_np(pthread_t{}, &id), 0);
    EXPECT_EQ(id, static_cast<uint64_t>(syscall(SYS_gettid)));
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
        EXPECT_EQ(pthread_threadid_np(main_thread, &other_id), ESRCH);
        EXPECT_EQ(pthread_threadid_np(pthread_self(), &other_id), 0);
        EXPECT_NE(other_id, static_cast<uint64_t>(getpid()));
    });
    other.join();
}

} // namespace
