// Plain mutexes, conditions and semaphores: types and priority inheritance, timed waits on
// the monotonic clock, the alertable and non-alertable semaphore waits, and the fatal
// messages of unexpected platform answers.
#include "utils/locks/vorn-os-mutex.h"
#include "utils/locks/vorn-os-semaphore.h"

#include "eglib/glib.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstring>
#include <sys/syscall.h>
#include <unistd.h>
#include <ctime>
#include <thread>
#include <vector>

namespace vorn_os_mutex_test {

double monotonic_ms()
{
    struct timespec now;
    clock_gettime(CLOCK_MONOTONIC, &now);
    return now.tv_sec * 1e3 + now.tv_nsec / 1e6;
}

// A priority-inheritance mutex keeps its owner's kernel thread id in its lock word, where a
// plain one keeps 1 or 2.
bool owner_id_in_lock_word(vorn_mutex_t* mutex)
{
    vorn_os_mutex_lock(mutex);
    int word;
    memcpy(&word, mutex, sizeof word);
    vorn_os_mutex_unlock(mutex);
    return word == static_cast<int>(syscall(SYS_gettid));
}

TEST(VornOsMutex, NormalAndRecursiveMutexesBehaveByType)
{
    vorn_mutex_t normal, recursive;
    vorn_os_mutex_init(&normal);
    vorn_os_mutex_init_recursive(&recursive);
    EXPECT_TRUE(owner_id_in_lock_word(&normal));
    EXPECT_TRUE(owner_id_in_lock_word(&recursive));

    vorn_os_mutex_lock(&recursive);
    EXPECT_EQ(vorn_os_mutex_trylock(&recursive), 0);
    vorn_os_mutex_unlock(&recursive);
    vorn_os_mutex_lock(&normal);
    int other_answer = -1;
    std::thread other([&] {
        other_answer = vorn_os_mutex_trylock(&normal);
        if (vorn_os_mutex_trylock(&recursive) == 0) // held by the main thread: must fail
            other_answer = 1000;
    });
    other.join();
    EXPECT_EQ(other_answer, EBUSY);
    vorn_os_mutex_unlock(&normal);
    vorn_os_mutex_unlock(&recursive);
    vorn_os_mutex_destroy(&normal);
    vorn_os_mutex_destroy(&recursive);
}

TEST(VornOsCond, TimedWaitRunsOutOrIsWoken)
{
    vorn_mutex_t mutex;
    vorn_cond_t cond;
    vorn_os_mutex_init(&mutex);
    vorn_os_cond_init(&cond);
    vorn_os_mutex_lock(&mutex);
    double start = monotonic_ms();
    EXPECT_EQ(vorn_os_cond_timedwait(&cond, &mutex, 30), -1);
    EXPECT_GE(monotonic_ms() - start, 29.0);
    EXPECT_EQ(vorn_os_cond_timedwait(&cond, &mutex, 0), -1);

    bool flag = false;
    std::thread waker([&] {
        vorn_os_mutex_lock(&mutex);
        flag = true;
        vorn_os_cond_broadcast(&cond);
        vorn_os_mutex_unlock(&mutex);
    });
    int answer = 0;
    while (!flag && answer == 0)
        answer = vorn_os_cond_timedwait(&cond, &mutex, VORN_INFINITE_WAIT);
    EXPECT_TRUE(flag);
    EXPECT_EQ(answer, 0);
    vorn_os_mutex_unlock(&mutex);
    waker.join();
    vorn_os_cond_signal(&cond);
    vorn_os_cond_destroy(&cond);
    vorn_os_mutex_destroy(&mutex);
}

TEST(VornOsMutexDeathTest, UnexpectedAnswersAreFatalWithTheOperationsName)
{
    vorn_mutex_t errorcheck;
    EXPECT_DEATH(
        {
            vorn_os_mutex_init_type(&errorcheck, PTHREAD_MUTEX_ERRORCHECK);
            vorn_os_mutex_unlock(&errorcheck);
        },
        "vorn_os_mutex_unlock: pthread_mutex_unlock failed with \".*\" \\(1\\)");
    EXPECT_DEATH(
        {
            vorn_os_mutex_init_type(&errorcheck, PTHREAD_MUTEX_ERRORCHECK);
            vorn_os_mutex_lock(&errorcheck);
            vorn_os_mutex_lock(&errorcheck);
        },
        "vorn_os_mutex_lock: pthread_mutex_lock failed with \".*\" \\(35\\)");
    // A timed wait on a mutex the caller does not hold: the platform answers EPERM, and the
    // wait prints the two objects before its fatal message with the wait time.
    EXPECT_DEATH(
        {
            vorn_cond_t cond;
            vorn_os_cond_init(&cond);
            vorn_os_mutex_init_type(&errorcheck, PTHREAD_MUTEX_ERRORCHECK);
            vorn_os_cond_timedwait(&cond, &errorcheck, 1005);
        },
        "cond: .* mutex: .*vorn_os_cond_timedwait: pthread_cond_timedwait_relative_np failed with \".*\" \\(1\\) 1 "
        "5000000 1005");
    vorn_mutex_t bad;
    EXPECT_DEATH(vorn_os_mutex_init_type(&bad, 77),
                 "vorn_os_mutex_init_type: pthread_mutexattr_settype failed with \".*\" \\(22\\)");
}

// The condition waits and the mutex destruction report a refusal by the platform under their
// own names: a wait on an error-checking mutex the caller does not hold is refused (EPERM), and
// so is the destruction of a mutex that is still held (EBUSY). The timed wait with no limit is
// the plain wait and fails under that name.
TEST(VornOsMutexDeathTest, RefusedWaitsAndDestructionAreFatalUnderTheirNames)
{
    struct Case {
        const char* what;
        void (*run)(vorn_cond_t* cond, vorn_mutex_t* mutex);
        const char* message;
    };
    const Case cases[] = {
        {"wait on a mutex not held", [](vorn_cond_t* cond, vorn_mutex_t* mutex) { vorn_os_cond_wait(cond, mutex); },
         "vorn_os_cond_wait: pthread_cond_wait failed with \".*\" \\(1\\)"},
        {"unlimited timed wait on a mutex not held",
         [](vorn_cond_t* cond, vorn_mutex_t* mutex) { vorn_os_cond_timedwait(cond, mutex, VORN_INFINITE_WAIT); },
         "vorn_os_cond_wait: pthread_cond_wait failed with \".*\" \\(1\\)"},
        {"destruction of a held mutex",
         [](vorn_cond_t*, vorn_mutex_t* mutex) {
             vorn_os_mutex_lock(mutex);
             vorn_os_mutex_destroy(mutex);
         },
         "vorn_os_mutex_destroy: pthread_mutex_destroy failed with \".*\" \\(16\\)"},
    };
    for (const Case& c : cases) {
        vorn_cond_t cond;
        vorn_mutex_t mutex;
        vorn_os_cond_init(&cond);
        vorn_os_mutex_init_type(&mutex, PTHREAD_MUTEX_ERRORCHECK);
        EXPECT_DEATH(c.run(&cond, &mutex), c.message) << c.what;
        vorn_os_mutex_destroy(&mutex);
        vorn_os_cond_destroy(&cond);
    }
}

TEST(VornOsSemaphore, CountsAndTimesOut)
{
    VornSemType sem;
    vorn_os_sem_init(&sem, 1);
    EXPECT_EQ(vorn_os_sem_wait(&sem, VORN_SEM_FLAGS_NONE), VORN_SEM_TIMEDWAIT_RET_SUCCESS);
    double start = monotonic_ms();
    EXPECT_EQ(vorn_os_sem_timedwait(&sem, 40, VORN_SEM_FLAGS_NONE), VORN_SEM_TIMEDWAIT_RET_TIMEDOUT);
    EXPECT_GE(monotonic_ms() - start, 39.0);
    vorn_os_sem_post(&sem);
    vorn_os_sem_post(&sem);
    EXPECT_EQ(vorn_os_sem_timedwait(&sem, 0, VORN_SEM_FLAGS_NONE), VORN_SEM_TIMEDWAIT_RET_SUCCESS);
    EXPECT_EQ(vorn_os_sem_timedwait(&sem, VORN_INFINITE_WAIT, VORN_SEM_FLAGS_NONE), VORN_SEM_TIMEDWAIT_RET_SUCCESS);
    vorn_os_sem_destroy(&sem);
}

void ignore_signal(int) {}

// Interrupts `waiter` with a handler installed without SA_RESTART until `done` is set. Bounded
// by time, not by a number of tries: a busy machine may not run the waiter for a long while, and
// an alertable wait with no timeout ends only by an interruption.
void interrupt_until(std::thread& waiter, std::atomic<bool>& done)
{
    double give_up = monotonic_ms() + 30000.0;
    while (!done.load() && monotonic_ms() < give_up) {
        pthread_kill(waiter.native_handle(), SIGUSR2);
        struct timespec pause = {0, 1000000};
        nanosleep(&pause, nullptr);
    }
}

class VornOsSemaphoreInterruptTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        struct sigaction action = {};
        action.sa_handler = ignore_signal;
        sigemptyset(&action.sa_mask);
        sigaction(SIGUSR2, &action, &previous_);
    }
    void TearDown() override { sigaction(SIGUSR2, &previous_, nullptr); }
    struct sigaction previous_;
};

TEST_F(VornOsSemaphoreInterruptTest, AlertableWaitsEndAsAlerted)
{
    VornSemType sem;
    vorn_os_sem_init(&sem, 0);
    std::atomic<int> timed{99}, untimed{99};
    std::atomic<bool> done{false};
    std::thread waiter([&] {
        timed = vorn_os_sem_timedwait(&sem, 10000, VORN_SEM_FLAGS_ALERTABLE);
        untimed = vorn_os_sem_wait(&sem, VORN_SEM_FLAGS_ALERTABLE);
        done = true;
    });
    interrupt_until(waiter, done);
    waiter.join();
    EXPECT_EQ(timed.load(), VORN_SEM_TIMEDWAIT_RET_ALERTED);
    EXPECT_EQ(untimed.load(), VORN_SEM_TIMEDWAIT_RET_ALERTED);
    vorn_os_sem_destroy(&sem);
}

TEST_F(VornOsSemaphoreInterruptTest, NonAlertableTimedWaitKeepsItsDeadlineAcrossInterruptions)
{
    VornSemType sem;
    vorn_os_sem_init(&sem, 0);
    std::atomic<int> result{99};
    std::atomic<bool> done{false};
    double start = monotonic_ms(), elapsed = 0;
    std::thread waiter([&] {
        result = vorn_os_sem_timedwait(&sem, 60, VORN_SEM_FLAGS_NONE);
        elapsed = monotonic_ms() - start;
        done = true;
    });
    interrupt_until(waiter, done);
    waiter.join();
    EXPECT_EQ(result.load(), VORN_SEM_TIMEDWAIT_RET_TIMEDOUT);
    EXPECT_GE(elapsed, 59.0);
    // Interruptions never restart the full timeout: a wait that restarted would last as long
    // as the interruptions go on (thirty seconds).
    EXPECT_LT(elapsed, 5000.0);

    // A post made while the waiter is being interrupted is still taken.
    done = false;
    result = 99;
    std::thread taker([&] {
        result = vorn_os_sem_timedwait(&sem, 5000, VORN_SEM_FLAGS_NONE);
        done = true;
    });
    for (int i = 0; i < 20; i++) {
        pthread_kill(taker.native_handle(), SIGUSR2);
        struct timespec pause = {0, 1000000};
        nanosleep(&pause, nullptr);
    }
    vorn_os_sem_post(&sem);
    taker.join();
    EXPECT_EQ(result.load(), VORN_SEM_TIMEDWAIT_RET_SUCCESS);
    vorn_os_sem_destroy(&sem);
}

// When the handler of the interrupting signal was entered and left (monotonic milliseconds).
std::atomic<double> handler_entered_at{0}, handler_left_at{0};

// Keeps the interrupted wait away for a while; only async-signal-safe calls.
void sleep_in_handler(int)
{
    handler_entered_at = monotonic_ms();
    struct timespec pause = {0, 300000000};
    nanosleep(&pause, nullptr);
    handler_left_at = monotonic_ms();
}

// A wait that the platform aborts only after its deadline has passed waits once more with no
// time left: that last wait still takes a count posted in the meantime, and without one the
// answer is timed out. A round counts only when the signal came during the wait and the post
// after the deadline but before the wait resumed; a loaded machine may need a few rounds.
TEST_F(VornOsSemaphoreInterruptTest, WaitAbortedAfterItsDeadlineTriesOnceMoreWithoutWaiting)
{
    struct sigaction action = {};
    action.sa_handler = sleep_in_handler;
    sigemptyset(&action.sa_mask);
    sigaction(SIGUSR2, &action, nullptr);
    const double timeout = 100;
    for (bool post : {true, false}) {
        bool checked = false;
        for (int round = 0; round < 5 && !checked; round++) {
            VornSemType sem;
            vorn_os_sem_init(&sem, 0);
            std::atomic<double> started_at{0};
            std::atomic<int> result{99};
            std::thread waiter([&] {
                started_at = monotonic_ms();
                result = vorn_os_sem_timedwait(&sem, static_cast<uint32_t>(timeout), VORN_SEM_FLAGS_NONE);
            });
            while (started_at.load() == 0)
                std::this_thread::yield();
            struct timespec pause = {0, 20000000};
            nanosleep(&pause, nullptr);
            pthread_kill(waiter.native_handle(), SIGUSR2);
            pause.tv_nsec = 150000000;
            nanosleep(&pause, nullptr);
            double posted_at = monotonic_ms();
            if (post)
                vorn_os_sem_post(&sem);
            waiter.join();
            double deadline = started_at.load() + timeout;
            bool aborted_in_time = handler_entered_at.load() >= started_at.load() && handler_entered_at.load() < deadline;
            bool posted_while_away = posted_at > deadline && posted_at < handler_left_at.load();
            if (aborted_in_time && (!post || posted_while_away)) {
                EXPECT_EQ(result.load(), post ? VORN_SEM_TIMEDWAIT_RET_SUCCESS : VORN_SEM_TIMEDWAIT_RET_TIMEDOUT)
                    << "posted: " << post;
                checked = true;
            }
            vorn_os_sem_destroy(&sem);
        }
        EXPECT_TRUE(checked) << "no round interrupted the wait in time; posted: " << post;
    }
}

TEST(VornOsSemaphoreDeathTest, UnexpectedAnswersAreFatal)
{
    VornSemType sem;
    vorn_os_sem_init(&sem, 0);
    vorn_os_sem_destroy(&sem);
    EXPECT_DEATH(vorn_os_sem_post(&sem), "vorn_os_sem_post: semaphore_signal failed with error 15");
    EXPECT_DEATH(vorn_os_sem_wait(&sem, 0), "vorn_os_sem_wait: semaphore_wait failed with error 15");
    EXPECT_DEATH(vorn_os_sem_timedwait(&sem, 5, 0), "vorn_os_sem_timedwait: semaphore_timedwait failed with error 15");
    EXPECT_DEATH(vorn_os_sem_destroy(&sem), "vorn_os_sem_destroy: semaphore_destroy failed with error 15");
    EXPECT_DEATH(vorn_os_sem_init(&sem, -1), "vorn_os_sem_init: semaphore_create failed with error 4");
}

TEST(VornOsSemaphore, ProducersAndConsumersUnderContention)
{
    VornSemType sem;
    vorn_os_sem_init(&sem, 0);
    constexpr int kThreads = 4, kPosts = 2000;
    std::atomic<int> taken{0};
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; t++) {
        threads.emplace_back([&] {
            for (int i = 0; i < kPosts; i++)
                vorn_os_sem_post(&sem);
        });
        threads.emplace_back([&] {
            for (int i = 0; i < kPosts; i++)
                taken += vorn_os_sem_timedwait(&sem, 10000, VORN_SEM_FLAGS_NONE) == VORN_SEM_TIMEDWAIT_RET_SUCCESS;
        });
    }
    for (auto& thread : threads)
        thread.join();
    EXPECT_EQ(taken.load(), kThreads * kPosts);
    vorn_os_sem_destroy(&sem);
}

} // namespace
