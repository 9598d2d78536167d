// The low-level monitor: timed waits that run out, waits woken by a signal, and the mutex
// excluding a second thread.
#include "native/libs/System.Native/low-level-monitor.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <thread>
#include <vector>

#include "support/bounded-wait.h"

namespace {

using Clock = std::chrono::steady_clock;

TEST(LowLevelMonitor, TimedWaitRunsOutAfterTheTimeout)
{
    LowLevelMonitor *monitor = SystemNative_LowLevelMonitor_Create();
    ASSERT_NE(monitor, nullptr);
    SystemNative_LowLevelMonitor_Acquire(monitor);
    auto start = Clock::now();
    EXPECT_EQ(SystemNative_LowLevelMonitor_TimedWait(monitor, 1500), 0);
    auto waited = Clock::now() - start;
    SystemNative_LowLevelMonitor_Release(monitor);
    EXPECT_GE(waited, std::chrono::milliseconds(1500));
    EXPECT_LT(waited, std::chrono::milliseconds(10000));

    SystemNative_LowLevelMonitor_Acquire(monitor);
    start = Clock::now();
    EXPECT_EQ(SystemNative_LowLevelMonitor_TimedWait(monitor, 0), 0);
    EXPECT_EQ(SystemNative_LowLevelMonitor_TimedWait(monitor, -20), 0);
    EXPECT_LT(Clock::now() - start, std::chrono::milliseconds(1000));
    SystemNative_LowLevelMonitor_Release(monitor);
    SystemNative_LowLevelMonitor_Destroy(monitor);
}

TEST(LowLevelMonitor, SignalWakesATimedWaiter)
{
    LowLevelMonitor *monitor = SystemNative_LowLevelMonitor_Create();
    ASSERT_NE(monitor, nullptr);
    bool ready = false; // guarded by the monitor
    std::atomic<int> woken{-1};
    std::atomic<bool> waiting{false};
    std::thread waiter([&] {
        SystemNative_LowLevelMonitor_Acquire(monitor);
        waiting = true;
        int result = 1;
        auto deadline = Clock::now() + std::chrono::seconds(20);
        while (!ready && result == 1 && Clock::now() < deadline)
            result = SystemNative_LowLevelMonitor_TimedWait(monitor, 20000);
        woken = ready ? result : -2;
        SystemNative_LowLevelMonitor_Release(monitor);
    });
    // The waiter holds the monitor from before it sets the flag until its wait releases it, so
    // once the flag is seen, taking the monitor means the waiter is inside the wait: the signal
    // below then wakes a real wait instead of arriving before it (a fixed sleep cannot promise
    // that on a busy machine).
    ASSERT_TRUE(test_wait::wait_bounded([&] { return waiting.load(); }));
    SystemNative_LowLevelMonitor_Acquire(monitor);
    ready = true;
    EXPECT_EQ(SystemNative_LowLevelMonitor_Signal_Release(monitor), 0);
    waiter.join();
    EXPECT_EQ(woken.load(), 1);
    SystemNative_LowLevelMonitor_Destroy(monitor);
}

TEST(LowLevelMonitor, UntimedWaitReturnsAfterSignal)
{
    LowLevelMonitor *monitor = SystemNative_LowLevelMonitor_Create();
    ASSERT_NE(monitor, nullptr);
    int phase = 0; // guarded by the monitor
    std::thread signaller([&] {
        // Keep signalling until the waiter has seen the change; each round is bounded.
        for (int round = 0; round < 2000; ++round) {
            SystemNative_LowLevelMonitor_Acquire(monitor);
            if (phase == 2) {
                SystemNative_LowLevelMonitor_Release(monitor);
                return;
            }
            phase = 1;
            SystemNative_LowLevelMonitor_Signal_Release(monitor);
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
    });
    EXPECT_EQ(SystemNative_LowLevelMonitor_Acquire(monitor), 0);
    while (phase == 0)
        EXPECT_EQ(SystemNative_LowLevelMonitor_Wait(monitor), 0);
    phase = 2;
    EXPECT_EQ(SystemNative_LowLevelMonitor_Release(monitor), 0);
    signaller.join();
    EXPECT_EQ(phase, 2);
    SystemNative_LowLevelMonitor_Destroy(monitor);
}

TEST(LowLevelMonitor, MutexExcludesOtherThreads)
{
    LowLevelMonitor *monitor = SystemNative_LowLevelMonitor_Create();
    ASSERT_NE(monitor, nullptr);
    long counter = 0;
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t) {
        threads.emplace_back([&] {
            for (int i = 0; i < 20000; ++i) {
                SystemNative_LowLevelMonitor_Acquire(monitor);
                long seen = counter;
                counter = seen + 1;
                SystemNative_LowLevelMonitor_Release(monitor);
            }
        });
    }
    for (auto &t : threads)
        t.join();
    EXPECT_EQ(counter, 80000);
    SystemNative_LowLevelMonitor_Destroy(monitor);
    SystemNative_LowLevelMonitor_Destroy(nullptr);
}

// Each call answers with the platform call's status: 0 throughout on a healthy monitor, and an
// error-checking failure (a lock the thread already holds) surfaces as its error number.
TEST(LowLevelMonitor, CallsPassThePlatformStatusThrough)
{
    LowLevelMonitor *monitor = SystemNative_LowLevelMonitor_Create();
    ASSERT_NE(monitor, nullptr);
    EXPECT_EQ(SystemNative_LowLevelMonitor_Acquire(monitor), 0);
    EXPECT_EQ(SystemNative_LowLevelMonitor_Release(monitor), 0);
    EXPECT_EQ(SystemNative_LowLevelMonitor_Acquire(monitor), 0);
    EXPECT_EQ(SystemNative_LowLevelMonitor_Signal_Release(monitor), 0);
    // Swap in an error-checking mutex so that a second lock by its owner fails instead of hanging.
    pthread_mutex_destroy(&monitor->mutex);
    pthread_mutexattr_t attributes;
    pthread_mutexattr_init(&attributes);
    pthread_mutexattr_settype(&attributes, PTHREAD_MUTEX_ERRORCHECK);
    ASSERT_EQ(pthread_mutex_init(&monitor->mutex, &attributes), 0);
    pthread_mutexattr_destroy(&attributes);
    EXPECT_EQ(SystemNative_LowLevelMonitor_Acquire(monitor), 0);
    EXPECT_EQ(SystemNative_LowLevelMonitor_Acquire(monitor), EDEADLK);
    EXPECT_EQ(SystemNative_LowLevelMonitor_Release(monitor), 0);
    EXPECT_EQ(SystemNative_LowLevelMonitor_Release(monitor), EPERM);
    EXPECT_EQ(SystemNative_LowLevelMonitor_Signal_Release(monitor), EPERM);
    SystemNative_LowLevelMonitor_Destroy(monitor);
}

} // namespace
