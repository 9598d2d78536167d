// The collector's thread pool as the engine runs it: start-up made the sweep context and started
// the pool's one thread. Contexts and jobs live for the whole process, so every configuration runs
// in a fresh process of this binary (a death test's); checks inside a child end it with status 3.
#include <gtest/gtest.h>

#include <dirent.h>
#include <unistd.h>

#include <atomic>
#include <fstream>
#include <string>
#include <vector>

#include "sgen/sgen-child-expect.h"
#include "sgen/parts/sgen-parts-engine.h"
#include "sgen/core/sgen-thread-pool.h"
#include "utils/threads/vorn-threads-posix.h"


namespace {

// The threads of this process whose native name is name.
int threads_named(const char *name)
{
    int count = 0;
    DIR *tasks = opendir("/proc/self/task");
    if (!tasks)
        return -1;
    while (dirent *entry = readdir(tasks)) {
        if (entry->d_name[0] == '.')
            continue;
        std::string path = std::string("/proc/self/task/") + entry->d_name + "/comm";
        std::ifstream comm(path);
        std::string line;
        if (std::getline(comm, line) && line == name)
            ++count;
    }
    closedir(tasks);
    return count;
}

struct CountingJob {
    SgenThreadPoolJob job;
    std::atomic<int> *runs;
    std::atomic<int> *pool_thread;
};

std::atomic<int> job_runs[2000];
std::atomic<int> seen_threads[2000];

void counting_func(void *, SgenThreadPoolJob *job)
{
    CountingJob *cj = (CountingJob *)job;
    ++*cj->runs;
    cj->pool_thread->store(sgen_thread_pool_is_thread_pool_thread(vorn_native_thread_id_get()));
}

CountingJob *counting_job(int i)
{
    CountingJob *job = (CountingJob *)sgen_thread_pool_job_alloc("count", counting_func, sizeof(CountingJob));
    job->runs = &job_runs[i];
    job->pool_thread = &seen_threads[i];
    return job;
}

class ThreadPoolTest : public ::testing::Test {
protected:
    void SetUp() override { GTEST_FLAG_SET(death_test_style, "threadsafe"); }
};

// Start-up made the sweep context (0, one thread: the largest context) before it started the pool,
// which is started once for good; contexts made later are served by the threads it has. Jobs of
// both run once each, on the pool's thread, never on the caller's.
TEST_F(ThreadPoolTest, TheLargestContextAtStartSetsTheThreadCountAndEveryJobRunsOnce)
{
    EXPECT_EXIT(
        {
            constexpr int sweep = 0;
            CHILD_EXPECT(sgen_thread_pool_threads_num() == 1);
            CHILD_EXPECT(sgen_thread_pool_is_thread_pool_thread(vorn_native_thread_id_get()) == 0);
            int workers = sgen_thread_pool_create_context(4, nullptr, nullptr, nullptr, nullptr, nullptr);
            CHILD_EXPECT(workers == 1);
            CHILD_EXPECT(sgen_thread_pool_threads_num() == 1);
            for (int i = 0; i < 200; ++i)
                sgen_thread_pool_job_enqueue(sweep, &counting_job(i)->job);
            for (int i = 200; i < 1200; ++i)
                sgen_thread_pool_job_enqueue(workers, &counting_job(i)->job);
            sgen_thread_pool_wait_for_all_jobs(sweep);
            sgen_thread_pool_wait_for_all_jobs(workers);
            for (int i = 0; i < 1200; ++i) {
                CHILD_EXPECT(job_runs[i].load() == 1);
                CHILD_EXPECT(seen_threads[i].load() == 1);
            }
            // The pool thread registered when it started, whether or not it took a job.
            for (int wait = 0; wait < 1000 && threads_named("SGen worker") < 1; ++wait)
                usleep(10 * 1000);
            CHILD_EXPECT(threads_named("SGen worker") == 1);
            _exit(0);
        },
        ::testing::ExitedWithCode(0), "");
}

TEST_F(ThreadPoolTest, LimitsOnContextsAndThreads)
{
    // Start-up's sweep context is the first of the three.
    EXPECT_DEATH(
        {
            for (int i = 0; i < 3; ++i)
                sgen_thread_pool_create_context(1, nullptr, nullptr, nullptr, nullptr, nullptr);
        },
        "Maximum sgen thread pool contexts reached");
    EXPECT_DEATH(sgen_thread_pool_create_context(9, nullptr, nullptr, nullptr, nullptr, nullptr),
                 "Maximum sgen thread pool threads exceeded");
    EXPECT_EXIT(
        {
            sgen_thread_pool_create_context(1, nullptr, nullptr, nullptr, nullptr, nullptr);
            sgen_thread_pool_create_context(8, nullptr, nullptr, nullptr, nullptr, nullptr);
            _exit(0);
        },
        ::testing::ExitedWithCode(0), "");
    EXPECT_DEATH(sgen_thread_pool_job_wait(0, nullptr), "Where's the job\\?");
}

TEST_F(ThreadPoolTest, DeferredJobsFlushWhenTheArrayFills)
{
    EXPECT_EXIT(
        {
            int ctx = sgen_thread_pool_create_context(2, nullptr, nullptr, nullptr, nullptr, nullptr);
            for (int i = 0; i < 32; ++i)
                sgen_thread_pool_job_enqueue_deferred(ctx, &counting_job(i)->job);
            CHILD_EXPECT(sgen_thread_pool_have_deferred_jobs(ctx));
            CountingJob *last = counting_job(32);
            sgen_thread_pool_job_enqueue_deferred(ctx, &last->job); // the 33rd fills the array
            CHILD_EXPECT(!sgen_thread_pool_have_deferred_jobs(ctx));
            sgen_thread_pool_flush_deferred_jobs(ctx, true);
            sgen_thread_pool_wait_for_all_jobs(ctx);
            for (int i = 0; i <= 32; ++i)
                CHILD_EXPECT(job_runs[i].load() == 1);
            _exit(0);
        },
        ::testing::ExitedWithCode(0), "");
}

std::atomic<int> idle_rounds;
std::atomic<bool> idle_wanted;
void idle_func(void *) { ++idle_rounds; idle_wanted = idle_rounds.load() < 50; }
bool continue_idle(void *, int) { return idle_wanted.load(); }
bool keep_waiting(int ctx, int *threads_context) { return idle_wanted.load() || threads_context[0] == ctx; }

TEST_F(ThreadPoolTest, IdleWorkRunsUntilItsContinueFunctionSaysNo)
{
    EXPECT_EXIT(
        {
            int ctx = sgen_thread_pool_create_context(1, nullptr, idle_func, continue_idle, nullptr, nullptr);
            idle_wanted = true;
            sgen_thread_pool_idle_signal(ctx);
            sgen_thread_pool_idle_wait(ctx, keep_waiting);
            CHILD_EXPECT(idle_rounds.load() == 50);
            _exit(0);
        },
        ::testing::ExitedWithCode(0), "");
    EXPECT_DEATH(
        {
            int ctx = sgen_thread_pool_create_context(1, nullptr, nullptr, nullptr, nullptr, nullptr);
            sgen_thread_pool_idle_signal(ctx);
        },
        "Why are we signaling idle without an idle function\\?");
    EXPECT_DEATH(
        {
            int ctx = sgen_thread_pool_create_context(1, nullptr, nullptr, nullptr, nullptr, nullptr);
            sgen_thread_pool_idle_wait(ctx, keep_waiting);
        },
        "Why are we waiting for idle without an idle function\\?");
}

// Waits for a job's run count to reach one, for at most about 20 s.
bool ran_once(int i)
{
    for (int wait = 0; wait < 20000 && job_runs[i].load() == 0; ++wait)
        usleep(1000);
    return job_runs[i].load() == 1;
}

std::atomic<bool> endless_idle;
void endless_idle_func(void *) { usleep(100); }
bool continue_endless_idle(void *, int) { return endless_idle.load(); }
bool while_endless_idle(int ctx, int *threads_context) { return endless_idle.load() || threads_context[0] == ctx; }

// Idle work of a context gives way to a job of a lower context and to a job of its own; the
// thread goes back to the idle work afterwards, until its continue function says no.
TEST_F(ThreadPoolTest, IdleWorkGivesWayToQueuedJobs)
{
    EXPECT_EXIT(
        {
            int lower = sgen_thread_pool_create_context(1, nullptr, nullptr, nullptr, nullptr, nullptr);
            int idle = sgen_thread_pool_create_context(1, nullptr, endless_idle_func, continue_endless_idle,
                                                       nullptr, nullptr);
            endless_idle = true;
            sgen_thread_pool_idle_signal(idle);
            sgen_thread_pool_job_enqueue(lower, &counting_job(0)->job);
            CHILD_EXPECT(ran_once(0));
            sgen_thread_pool_job_enqueue(idle, &counting_job(1)->job);
            CHILD_EXPECT(ran_once(1));
            sgen_thread_pool_job_enqueue(0, &counting_job(2)->job);
            CHILD_EXPECT(ran_once(2));
            endless_idle = false;
            sgen_thread_pool_idle_wait(idle, while_endless_idle);
            _exit(0);
        },
        ::testing::ExitedWithCode(0), "");
}

std::atomic<bool> blocked_may_work;
bool blocked_should_work(void *) { return blocked_may_work.load(); }
std::atomic<int> blocked_runs_seen;
void observe_blocked_job(void *, SgenThreadPoolJob *) { blocked_runs_seen = job_runs[0].load(); }

// A context whose should-work function says no is passed over: a job of a higher context queued
// after its job runs first. Once it says yes, its job runs at the next wake-up.
TEST_F(ThreadPoolTest, AContextThatShouldNotWorkIsPassedOver)
{
    EXPECT_EXIT(
        {
            int blocked = sgen_thread_pool_create_context(1, nullptr, nullptr, nullptr, blocked_should_work, nullptr);
            int higher = sgen_thread_pool_create_context(1, nullptr, nullptr, nullptr, nullptr, nullptr);
            blocked_runs_seen = -1;
            sgen_thread_pool_job_enqueue(blocked, &counting_job(0)->job);
            sgen_thread_pool_job_enqueue(higher,
                                         sgen_thread_pool_job_alloc("observe", observe_blocked_job, sizeof(SgenThreadPoolJob)));
            sgen_thread_pool_wait_for_all_jobs(higher);
            CHILD_EXPECT(blocked_runs_seen.load() == 0);
            blocked_may_work = true;
            sgen_thread_pool_job_enqueue(higher, &counting_job(1)->job);
            sgen_thread_pool_wait_for_all_jobs(blocked);
            CHILD_EXPECT(ran_once(0));
            _exit(0);
        },
        ::testing::ExitedWithCode(0), "");
}

} // namespace
