// Worker contexts: their size and split counts. Contexts live for the whole process: every check
// runs in a fresh process of this binary (a death test's).
#include <gtest/gtest.h>

#include "sgen/sgen-child-expect.h"
#include "sgen/parts/sgen-parts-engine.h"
#include "sgen/core/sgen-gc.h"
#include "sgen/core/sgen-workers.h"

namespace {

// Creates worker contexts for a generation, changes how many of their workers are active and reads
// back the counts that follow. One child walks a nursery context through several active counts and
// must exit with 0; two more children must die with the named message.
class WorkersTest : public ::testing::Test {
protected:
    void SetUp() override { GTEST_FLAG_SET(death_test_style, "threadsafe"); }
};

TEST_F(WorkersTest, ContextSizesAndSplitCounts)
{
    // The request for 12 workers is cut to 8. One active worker gives a split count of 1, three
    // give 12, and setting 0 brings back all 8.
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
    // The context made by the check above lived in another process, so here the second create call
    // is the one that dies.
    EXPECT_DEATH(
        {
            sgen_workers_create_context(GENERATION_OLD, 2);
            sgen_workers_create_context(GENERATION_OLD, 2);
        },
        "We can't init the worker context for a generation twice");
}

} // namespace
