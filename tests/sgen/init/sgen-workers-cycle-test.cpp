// Worker cycles on the nursery's worker context of a parallel nursery collector, driven directly
// in a child process outside any collection: tracing operations of the test's own hold each
// worker inside its drain until the test lets it go, so what the cycle does with the gray
// sections left in the distribution queue, with a finish callback and with a misuse is
// deterministic.
#include <gtest/gtest.h>

#include <atomic>
#include <csignal>
#include <ctime>
#include <thread>

#include "sgen/core/sgen-workers.h"
#include "sgen/init/sgen-child.h"
#include "sgen/init/sgen-init-engine.h"

namespace workers_cycle {

const char PARALLEL_NURSERY[] = "major=marksweep,minor=simple-par,nursery-size=16m";

std::atomic<int> drains_entered, jobs_run, finish_calls;
std::atomic<bool> drains_released;
// Stands for the objects of the gray entries: the operations never look at them.
char fake_objects[64][64];

void sleep_ms(long ms)
{
    struct timespec ts = {ms / 1000, (ms % 1000) * 1000000L};
    nanosleep(&ts, nullptr);
}

// Waits up to ten seconds for the condition.
template <typename Cond> bool wait_for(Cond cond)
{
    for (int i = 0; i < 10000 && !cond(); ++i)
        sleep_ms(1);
    return cond();
}

// Takes the worker's private queue empty, after waiting (bounded) to be let go.
bool holding_drain(SgenGrayQueue *queue)
{
    ++drains_entered;
    wait_for([] { return drains_released.load(); });
    GCObject *obj;
    SgenDescriptor desc;
    while (GRAY_OBJECT_DEQUEUE(queue, &obj, &desc, true))
        ;
    return true;
}

SgenObjectOperations holding_ops = {nullptr, nullptr, nullptr, nullptr, holding_drain};

SgenWorkerContext *nursery_workers(void) { return sgen_workers_get_context(GENERATION_NURSERY); }

// Moves 64 gray entries into the distribution queue, spread over the split count of sections.
void fill_distribution_queue(void)
{
    SgenGrayQueue queue;
    sgen_gray_object_queue_init(&queue, nullptr, false);
    for (auto &obj : fake_objects)
        sgen_gray_object_enqueue(&queue, (GCObject *)obj, 0, false);
    sgen_workers_take_from_queue(GENERATION_NURSERY, &queue);
}

int sections_waiting(void)
{
    SgenWorkerContext *context = nursery_workers();
    int n = 0;
    while (GrayQueueSection *section = sgen_section_gray_queue_dequeue(&context->distribute_queue)) {
        ++n;
        (void)section;
    }
    return n;
}

void abort_without_report(void)
{
    struct sigaction action {};
    action.sa_handler = SIG_DFL;
    sigemptyset(&action.sa_mask);
    sigaction(SIGABRT, &action, nullptr);
}

void start_child_engine(int active)
{
    start_engine_in_child();
    abort_without_report();
    sgen_workers_set_num_active_workers(GENERATION_NURSERY, active);
}

// Two active workers each hold one of eight sections in their drain while the cycle is stopped:
// the other six stay in the distribution queue, and the context is no longer started.
TEST(SgenWorkersCycle, StoppingEarlyLeavesSectionsInTheDistributionQueue)
{
    ChildResult r = run_child(PARALLEL_NURSERY, nullptr, [] {
        start_child_engine(2);
        fill_distribution_queue();
        sgen_workers_start_all_workers(GENERATION_NURSERY, &holding_ops, &holding_ops, nullptr);
        bool both_holding = wait_for([] { return drains_entered.load() == 2; });
        std::thread releaser([] {
            wait_for([] { return nursery_workers()->forced_stop != 0; });
            drains_released = true;
        });
        sgen_workers_stop_all_workers(GENERATION_NURSERY);
        releaser.join();
        SgenWorkerContext *context = nursery_workers();
        fprintf(stderr, "holding %d started %d drains %d left %d all done %d\n", (int)both_holding,
                (int)context->started, drains_entered.load(), sections_waiting(), (int)sgen_workers_all_done());
    });
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_NE(r.err.find("holding 1 started 0 drains 2 left 6 all done 1\n"), std::string::npos) << r.err;
}

SgenObjectOperations other_holding_ops = {nullptr, nullptr, nullptr, nullptr, holding_drain};

// One active worker traces with the serial operations from the start; three with the parallel
// ones. The split count follows: 1, then 12.
TEST(SgenWorkersCycle, OneActiveWorkerTracesSeriallyFromTheStart)
{
    for (int active : {1, 3}) {
        static int current;
        current = active;
        ChildResult r = run_child(PARALLEL_NURSERY, nullptr, [] {
            start_child_engine(current);
            fill_distribution_queue();
            sgen_workers_start_all_workers(GENERATION_NURSERY, &holding_ops, &other_holding_ops, nullptr);
            SgenObjectOperations *ops = nursery_workers()->idle_func_object_ops;
            drains_released = true;
            sgen_workers_join(GENERATION_NURSERY);
            fprintf(stderr, "%s %d\n", ops == &holding_ops ? "serial" : ops == &other_holding_ops ? "parallel" : "none",
                    sgen_workers_get_job_split_count(GENERATION_NURSERY));
        });
        ASSERT_EQ(r.status, 0) << r.err;
        EXPECT_EQ(r.err, active == 1 ? "serial 1\n" : "parallel 12\n") << active;
    }
}

void count_job(void *, SgenThreadPoolJob *) { ++jobs_run; }

// Run by the last worker to finish: enqueues a job for the workers' pool context.
void enqueue_a_job(void)
{
    ++finish_calls;
    sgen_workers_enqueue_job(GENERATION_NURSERY,
                             sgen_thread_pool_job_alloc("test job", count_job, sizeof(SgenThreadPoolJob)), true);
}

// The finish callback runs once, when the last of three workers runs out of work, and is
// cleared; the workers it woke finish again and the cycle can then be joined, its job done.
TEST(SgenWorkersCycle, TheFinishCallbackRunsOnceAndTheCycleThenEnds)
{
    ChildResult r = run_child(PARALLEL_NURSERY, nullptr, [] {
        start_child_engine(3);
        drains_released = true;
        sgen_workers_start_all_workers(GENERATION_NURSERY, &holding_ops, &holding_ops, enqueue_a_job);
        bool cleared = wait_for([] { return finish_calls.load() == 1 && !nursery_workers()->on_finish; });
        sgen_workers_join(GENERATION_NURSERY);
        fprintf(stderr, "cleared %d calls %d jobs %d started %d all done %d\n", (int)cleared, finish_calls.load(),
                jobs_run.load(), (int)nursery_workers()->started, (int)sgen_workers_all_done());
    });
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_NE(r.err.find("cleared 1 calls 1 jobs 1 started 0 all done 1\n"), std::string::npos) << r.err;
}

void never_called(void) {}

struct Misuse {
    const char *what;
    void (*body)(void);
    const char *message;
};

// Starts a cycle whose workers hold their sections until released, waits until one holds.
void start_holding_cycle(SgenWorkersFinishCallback callback)
{
    fill_distribution_queue();
    sgen_workers_start_all_workers(GENERATION_NURSERY, &holding_ops, &holding_ops, callback);
    wait_for([] { return drains_entered.load() > 0; });
}

const Misuse misuses[] = {
    {"a second start", [] {
         start_holding_cycle(nullptr);
         sgen_workers_start_all_workers(GENERATION_NURSERY, &holding_ops, &holding_ops, nullptr);
     }, "Why are we starting to work without finishing previous cycle"},
    {"joining before the finish callback ran", [] {
         start_holding_cycle(never_called);
         sgen_workers_join(GENERATION_NURSERY);
     }, "Why are we joining concurrent mark early"},
    {"filling the queue while workers work", [] {
         start_holding_cycle(nullptr);
         fill_distribution_queue();
     }, "We should fully populate the distribute gray queue before we start the workers"},
    {"a start with deferred jobs", [] {
         sgen_workers_enqueue_deferred_job(
             GENERATION_NURSERY, sgen_thread_pool_job_alloc("test job", count_job, sizeof(SgenThreadPoolJob)), true);
         sgen_workers_start_all_workers(GENERATION_NURSERY, &holding_ops, &holding_ops, nullptr);
     }, "All deferred jobs should have been flushed"},
    {"a distribution queue still full", [] {
         fill_distribution_queue();
         sgen_workers_assert_gray_queue_is_empty(GENERATION_NURSERY);
     }, "Why is the workers gray queue not empty?"},
};

TEST(SgenWorkersCycle, MisusesStopTheProcess)
{
    for (const Misuse &m : misuses) {
        static const Misuse *current;
        current = &m;
        ChildResult r = run_child(PARALLEL_NURSERY, nullptr, [] {
            start_child_engine(1);
            current->body();
            fprintf(stderr, "survived\n");
        });
        EXPECT_NE(r.status, 0) << m.what << r.err;
        EXPECT_NE(r.err.find(m.message), std::string::npos) << m.what << ": " << r.err;
        EXPECT_EQ(r.err.find("survived"), std::string::npos) << m.what;
    }
}

} // namespace workers_cycle
