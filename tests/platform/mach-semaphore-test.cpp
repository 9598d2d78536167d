// Futex-backed semaphores: counting, timed waits on the monotonic clock, interruption by a
// signal handler answering KERN_ABORTED, destruction and a bounded producer/consumer stress.
#include "platform/mach-semaphore.h"
#include "support/blocked-in-syscall.h"
#include "support/bounded-wait.h"

#include <gtest/gtest.h>

#include <atomic>
#include <csignal>
#include <ctime>
#include <pthread.h>
#include <thread>
#include <vector>

namespace mach_semaphore_test {

// Exercises counting semaphores made by make_semaphore, with zero timeouts to poll the count and
// long ones to keep a failing wait from hanging. The interruption and destruction tests run a
// second thread that publishes its thread id and later its answer through atomics, and they act
// only once that thread is seen asleep in the futex call. Elapsed time is measured on the
// monotonic clock, which changes to the wall clock do not disturb.
double monotonic_ms()
{
    struct timespec now;
    clock_gettime(CLOCK_MONOTONIC, &now);
    return now.tv_sec * 1e3 + now.tv_nsec / 1e6;
}

// Returns a semaphore with the given starting count, which the caller must destroy. The checks
// inside do not stop the test, so after a failed creation the caller may go on with the name 0.
semaphore_t make_semaphore(int value)
{
    semaphore_t sem = 0;
    EXPECT_EQ(semaphore_create(mach_task_self(), &sem, SYNC_POLICY_FIFO, value), KERN_SUCCESS);
    EXPECT_NE(sem, 0u);
    return sem;
}

TEST(MachSemaphore, CountsPostsAndWaits)
{
    semaphore_t sem = make_semaphore(2);
    mach_timespec_t none = {0, 0};
    EXPECT_EQ(semaphore_wait(sem), KERN_SUCCESS);
    EXPECT_EQ(semaphore_timedwait(sem, none), KERN_SUCCESS);
    // The count has gone 2, 1, 0 through the two waits above, so this poll finds nothing to take.
    EXPECT_EQ(semaphore_timedwait(sem, none), KERN_OPERATION_TIMED_OUT);
    EXPECT_EQ(semaphore_signal(sem), KERN_SUCCESS);
    EXPECT_EQ(semaphore_timedwait(sem, none), KERN_SUCCESS);
    EXPECT_EQ(semaphore_destroy(mach_task_self(), sem), KERN_SUCCESS);
    EXPECT_EQ(semaphore_signal(sem), KERN_INVALID_NAME);
    EXPECT_EQ(semaphore_destroy(mach_task_self(), sem), KERN_INVALID_NAME);
}

TEST(MachSemaphore, RejectsBadArgumentsAndNames)
{
    semaphore_t sem = 0;
    EXPECT_EQ(semaphore_create(mach_task_self(), &sem, SYNC_POLICY_FIFO, -1), KERN_INVALID_ARGUMENT);
    EXPECT_EQ(semaphore_create(mach_task_self(), nullptr, SYNC_POLICY_FIFO, 0), KERN_INVALID_ARGUMENT);
    EXPECT_EQ(semaphore_wait(0), KERN_INVALID_NAME);
    EXPECT_EQ(semaphore_signal(0xFFFFFFFFu), KERN_INVALID_NAME);
    sem = make_semaphore(0);
    // Nanoseconds must stay below 1000000000; a whole second there is refused and not carried into
    // the seconds.
    EXPECT_EQ(semaphore_timedwait(sem, mach_timespec_t{0, 1000000000}), KERN_INVALID_ARGUMENT);
    semaphore_destroy(mach_task_self(), sem);
}

TEST(MachSemaphore, TimedWaitLastsItsInterval)
{
    semaphore_t sem = make_semaphore(0);
    double start = monotonic_ms();
    EXPECT_EQ(semaphore_timedwait(sem, mach_timespec_t{0, 40 * 1000000}), KERN_OPERATION_TIMED_OUT);
    double elapsed = monotonic_ms() - start;
    // The wait asks for 40 ms. The lower bound leaves 1 ms of tolerance, and the wide upper one
    // allows for a loaded machine.
    EXPECT_GE(elapsed, 39.0);
    EXPECT_LT(elapsed, 2000.0);
    semaphore_destroy(mach_task_self(), sem);
}

// The handler has to exist even though it does nothing: the default action of SIGUSR2 ends the
// process, and an ignored signal would not interrupt the wait.
void ignore_signal(int) {}

TEST(MachSemaphore, SignalHandlerInterruptsTheWaitAsAborted)
{
    struct sigaction action = {}, previous;
    action.sa_handler = ignore_signal; // no SA_RESTART: the wait must end
    sigemptyset(&action.sa_mask);
    ASSERT_EQ(sigaction(SIGUSR2, &action, &previous), 0);
    semaphore_t sem = make_semaphore(0);
    // -1 means that no answer has come yet; the loop below polls for the change.
    std::atomic<kern_return_t> answer{-1};
    std::atomic<pid_t> tid{0};
    std::thread waiter([&] {
        tid = test_wait::current_tid();
        answer = semaphore_timedwait(sem, mach_timespec_t{10, 0});
    });
    // The signals go in once the waiter sleeps in the wait: sent before, they end nothing, and
    // the wait would run its ten seconds out.
    test_wait::wait_or_abort([&] { return tid.load() && test_wait::blocked_in_syscall(tid.load(), SYS_futex); });
    test_wait::wait_or_abort([&] {
        if (answer.load() != -1)
            return true;
        // The signal is repeated about every 2 ms until the answer shows, so the test does not
        // hang on a single delivery. Joining only after this loop keeps the thread handle valid
        // for pthread_kill.
        pthread_kill(waiter.native_handle(), SIGUSR2);
        struct timespec pause = {0, 2000000};
        nanosleep(&pause, nullptr);
        return false;
    });
    waiter.join();
    EXPECT_EQ(answer.load(), KERN_ABORTED);
    // The old disposition returns only after the join, when no SIGUSR2 can still be on its way to
    // the waiter.
    sigaction(SIGUSR2, &previous, nullptr);
    semaphore_destroy(mach_task_self(), sem);
}

TEST(MachSemaphore, DestroyEndsWaitersWithTerminated)
{
    semaphore_t sem = make_semaphore(0);
    std::atomic<kern_return_t> answer{-1};
    std::atomic<pid_t> tid{0};
    std::thread waiter([&] {
        tid = test_wait::current_tid();
        answer = semaphore_timedwait(sem, mach_timespec_t{10, 0});
    });
    // Destroyed before the waiter got to wait, the semaphore would be gone when it looks for it.
    test_wait::wait_or_abort([&] { return tid.load() && test_wait::blocked_in_syscall(tid.load(), SYS_futex); });
    EXPECT_EQ(semaphore_destroy(mach_task_self(), sem), KERN_SUCCESS);
    waiter.join();
    // Destroying succeeds although a thread is waiting, and it is the waiter that learns of it
    // through its own result.
    EXPECT_EQ(answer.load(), KERN_TERMINATED);
}

TEST(MachSemaphore, ProducersAndConsumersLoseNoPost)
{
    semaphore_t sem = make_semaphore(0);
    // Four producers and four consumers make 5000 calls each, so 20000 posts meet 20000 waits and
    // the count should end at 0.
    constexpr int kThreads = 4, kPosts = 5000;
    std::atomic<int> taken{0};
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; t++) {
        threads.emplace_back([&] {
            for (int i = 0; i < kPosts; i++)
                semaphore_signal(sem);
        });
        threads.emplace_back([&] {
            for (int i = 0; i < kPosts; i++) {
                // The time limit turns a lost post into a shortfall in taken; a plain wait would
                // leave the consumer stuck and the join hanging.
                if (semaphore_timedwait(sem, mach_timespec_t{10, 0}) == KERN_SUCCESS)
                    taken++;
            }
        });
    }
    for (auto& thread : threads)
        thread.join();
    EXPECT_EQ(taken.load(), kThreads * kPosts);
    // The total above shows that no post was lost, and this empty poll shows that none was left
    // over.
    EXPECT_EQ(semaphore_timedwait(sem, mach_timespec_t{0, 0}), KERN_OPERATION_TIMED_OUT);
    semaphore_destroy(mach_task_self(), sem);
}

TEST(MachSemaphore, NamesAreReusedAfterDestroy)
{
    std::vector<semaphore_t> names;
    for (int i = 0; i < 3000; i++)
        names.push_back(make_semaphore(i % 3));
    for (semaphore_t sem : names)
        EXPECT_EQ(semaphore_destroy(mach_task_self(), sem), KERN_SUCCESS);
    semaphore_t again = make_semaphore(0);
    bool reused = false;
    // A match with any of the 3000 freed names will do, so the test does not depend on the order
    // in which names are handed out again.
    for (semaphore_t sem : names)
        reused |= sem == again;
    EXPECT_TRUE(reused);
    semaphore_destroy(mach_task_self(), again);
}

} // namespace
