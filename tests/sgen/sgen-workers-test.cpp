// Worker contexts: their size and split counts, and whole tracing cycles on real pool threads
// with a drain that counts what it scans.
#include <gtest/gtest.h>

#include <atomic>

#include "sgen/sgen-child-expect.h"
#include "sgen/sgen-driver-double.h"
#include "sgen/sgen-gc-requests.h"
#include "sgen/sgen-marksweep.h"
#include "sgen/sgen-minor-collector.h"
#include "sgen/sgen-workers.h"

using namespace sgen_test;

namespace {

// Written by the pool threads and read by the driver after the join. The count shows lost or
// repeated entries; the sum also catches one entry lost while another is scanned twice.
std::atomic<long> drained_sum;
std::atomic<int> drained_count;

// The object pointer is never dereferenced, so the made-up addresses run_cycle enqueues will do;
// the descriptor carries the entry's number. The loop ends only when the queue yields nothing
// more, hence the constant true.
bool counting_drain(SgenGrayQueue *queue)
{
    GCObject *obj;
    SgenDescriptor desc;
    while (GRAY_OBJECT_DEQUEUE(queue, &obj, &desc, true)) {
        drained_sum += (long)desc;
        ++drained_count;
    }
    return true;
}

SgenObjectOperations counting_ops = {nullptr, nullptr, nullptr, nullptr, counting_drain};

class WorkersTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // In this style the child re-executes the binary and runs the test from its start, SetUp
        // included, rather than continuing in a fork of a process that may have threads.
        GTEST_FLAG_SET(death_test_style, "threadsafe");
        init_collector_basics();
    }
};

TEST_F(WorkersTest, ContextSizesAndSplitCounts)
{
    // Twelve workers are requested but eight are granted. One active worker gives a single split,
    // three give 12 (four each), and setting 0 makes all eight active again.
    EXPECT_EXIT(
        {
            sgen_workers_create_context(GENERATION_NURSERY, 12);
            SgenWorkerContext *context = sgen_workers_get_context(GENERATION_NURSERY);
            CHILD_EXPECT(context->worker_count == 8 && context->active_count == 8);
            sgen_workers_set_num_active_workers(GENERATION_NURSERY, 1);
            CHILD_EXPECT(sgen_workers_get_job_split_count(GENERATION_NURSERY) == 1);
            sgen_workers_set_num_active_workers(GENERATION_NURSERY, 3);
            CHILD_EXPECT(sgen_workers_get_job_split_count(GENERATION_NURSERY) == 12);
            sgen_workers_set_num_active_workers(GENERATION_NURSERY, 0);
            CHILD_EXPECT(sgen_workers_get_active_worker_count(GENERATION_NURSERY) == 8);
            CHILD_EXPECT(sgen_workers_all_done());
            _exit(0);
        },
        ::testing::ExitedWithCode(0), "");
    EXPECT_DEATH(
        {
            sgen_workers_create_context(GENERATION_OLD, 2);
            sgen_workers_set_num_active_workers(GENERATION_OLD, 3);
        },
        "We can't start more workers than we initialized");
    EXPECT_DEATH(
        {
            sgen_workers_create_context(GENERATION_OLD, 2);
            sgen_workers_create_context(GENERATION_OLD, 2);
        },
        "We can't init the worker context for a generation twice");
}

// One cycle: the driver spreads a gray queue over the distribution queue, the workers drain it
// (stealing from each other when the major collector is parallel) and the join finds every
// entry scanned exactly once.
void run_cycle(int workers, bool parallel, int entries)
{
    // These collector globals are changed for the whole process, so run_cycle is called only
    // inside an EXPECT_EXIT child.
    sgen_major_collector.is_concurrent = 1;
    sgen_major_collector.is_parallel = parallel;
    sgen_current_collection_generation = GENERATION_OLD;
    sgen_workers_create_context(GENERATION_OLD, workers);
    sgen_thread_pool_start();
    // All five cycles reuse one context and pool, so state left behind by a join would upset the
    // next cycle.
    for (int cycle = 0; cycle < 5; ++cycle) {
        drained_sum = 0;
        drained_count = 0;
        SgenGrayQueue queue;
        sgen_gray_object_queue_init(&queue, nullptr, false);
        long expected = 0;
        // Starting at 1 keeps null out of the queue, and multiples of 8 leave the low address bits
        // clear. With 5000 entries the expected sum is 12502500.
        for (int i = 1; i <= entries; ++i) {
            GRAY_OBJECT_ENQUEUE(&queue, (GCObject *)(uintptr_t)(i * 8), (SgenDescriptor)i, false);
            expected += i;
        }
        // The entries are handed over before the workers start, and the totals are read only after
        // the join, when no drain is still adding to them.
        sgen_workers_take_from_queue(GENERATION_OLD, &queue);
        sgen_workers_start_all_workers(GENERATION_OLD, &counting_ops, &counting_ops, nullptr);
        sgen_workers_join(GENERATION_OLD);
        CHILD_EXPECT(drained_count.load() == entries);
        CHILD_EXPECT(drained_sum.load() == expected);
        CHILD_EXPECT(sgen_workers_all_done());
        CHILD_EXPECT(!sgen_workers_get_context(GENERATION_OLD)->started);
    }
}

TEST_F(WorkersTest, OneWorkerDrainsAWholeCycle)
{
    EXPECT_EXIT(
        {
            run_cycle(1, false, 5000);
            _exit(0);
        },
        ::testing::ExitedWithCode(0), "");
}

TEST_F(WorkersTest, FourParallelWorkersShareACycle)
{
    // Which worker scans which entry varies between runs, so only the totals are compared.
    EXPECT_EXIT(
        {
            run_cycle(4, true, 20000);
            _exit(0);
        },
        ::testing::ExitedWithCode(0), "");
}

} // namespace
