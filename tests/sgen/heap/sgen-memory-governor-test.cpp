// The memory governor: trigger and allowance after a major collection, heap limits and their
// warnings, space reservations, and operating-system memory accounting. Settings are read
// once per process, so each configuration runs in a child process (a death test's, which
// starts the engine afresh with a 4 MiB nursery) that sets the governor up again; there the
// major collector's survivor and section counts are the test's own.
#include <gtest/gtest.h>

#include <cstdio>
#include <unistd.h>

#include "sgen/heap/sgen-heap-engine.h"
#include "sgen/spaces/sgen-marksweep.h"
#include "sgen/spaces/sgen-memory-governor.h"
#include "sgen/spaces/sgen-nursery-allocator.h"
#include "sgen/core/gc-profiler-hooks.h"
#include "sgen/core/sgen-thread-pool.h"
#include "metadata/profiler/profiler.h"
#include "sgen/sgen-child-expect.h"
#include "sgen/core/sgen-gc.h"
#include "sgen/core/sgen-internal.h"
#include "support/death-test-child.h"
#include "utils/diagnostics/vorn-logger.h"


using namespace sgen_heap;

namespace {

size_t survived_bytes;
size_t major_sections;
size_t survived(void) { return survived_bytes; }
size_t sections(void) { return major_sections; }
bool swept(void) { return true; }

void use_test_major_counts()
{
    sgen_major_collector.block_bytes = 16384;
    sgen_major_collector.get_bytes_survived_last_sweep = survived;
    sgen_major_collector.get_num_major_sections = sections;
    sgen_major_collector.have_swept = swept;
}

// A major collection that leaves `live` bytes, then the trigger computed from it.
size_t trigger_after_major(size_t live)
{
    survived_bytes = live;
    sgen_memgov_major_collection_start(false, "test");
    sgen_memgov_major_pre_sweep();
    sgen_memgov_major_collection_end(false, false, "test", false);
    bool forced;
    sgen_need_major_collection(0, &forced);
    return sgen_memgov_major_collection_trigger_size();
}

class MemoryGovernorTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        GTEST_FLAG_SET(death_test_style, "threadsafe");
        ASSERT_EQ(sgen_nursery_size, 4 * MiB);
    }
};

// The heap size the runtime core reports to a GC profiler at a world restart.
size_t reported_heap_size;
void record_resize(VornLegacyProfiler *, int64_t size) { reported_heap_size = (size_t)size; }
void record_gc(VornLegacyProfiler *, int, int) {}
void no_shutdown(VornLegacyProfiler *) {}

TEST_F(MemoryGovernorTest, TriggerIsTheSurvivorsPlusAThird)
{
    struct Case {
        size_t live, trigger;
    } cases[] = {
        {100 * MiB, 100 * MiB + (size_t)(100 * MiB * 0.33)},
        {1 * MiB, 1 * MiB + 16 * MiB},
        {0, 16 * MiB},
    };
    EXPECT_EXIT(
        {
            use_test_major_counts();
            sgen_memgov_init(0, 0, false, 0, 0);
            CHILD_EXPECT(sgen_memgov_major_collection_trigger_size() == 16 * MiB);
            for (const Case &c : cases)
                CHILD_EXPECT(trigger_after_major(c.live) == c.trigger);
            CHILD_EXPECT(trigger_after_major(100 * MiB) == 139460608);
            _exit(0);
        },
        ::testing::ExitedWithCode(0), "");
}

TEST_F(MemoryGovernorTest, ASmallMaximumHeapIsRaisedWithAWarning)
{
    EXPECT_EXIT(
        {
            use_test_major_counts();
            sgen_memgov_init(8 * MiB, 0, false, 0, 0);
            CHILD_EXPECT(sgen_memgov_max_heap_size() == 16 * MiB);
            _exit(0);
        },
        ::testing::ExitedWithCode(0),
        "Warning: In environment variable `VORN_GC_PARAMS': `max-heap-size` must be at least 4 times as large as "
        "`nursery size`. - Setting to minimum.");
    EXPECT_EXIT(
        {
            use_test_major_counts();
            sgen_memgov_init(20 * MiB, 40 * MiB, false, 0, 0);
            CHILD_EXPECT(sgen_memgov_max_heap_size() == 40 * MiB);
            _exit(0);
        },
        ::testing::ExitedWithCode(0),
        "`max-heap-size` must be at least as large as `soft-heap-limit`. - Setting to minimum.");
}

TEST_F(MemoryGovernorTest, ReservationsPastTheMaximumFailAndAskForAMajorCollection)
{
    EXPECT_EXIT(
        {
            use_test_major_counts();
            sgen_memgov_init(32 * MiB, 0, false, 0, 0);
            vorn_profiler_install(reinterpret_cast<VornLegacyProfiler *>(1), no_shutdown);
            vorn_profiler_install_gc(record_gc, record_resize);
            // The engine's heap already holds its blocks: all but 2 MiB of the rest is taken.
            size_t taken = sgen_memgov_available_free_space() - 2 * MiB;
            CHILD_EXPECT(taken > 16 * MiB);
            CHILD_EXPECT(sgen_memgov_try_alloc_space(taken, SPACE_MAJOR));
            vorn_sgen_gc_event_resize();
            CHILD_EXPECT(reported_heap_size == 30 * MiB);
            CHILD_EXPECT(!sgen_memgov_try_alloc_space(3 * MiB, SPACE_MAJOR));
            bool forced;
            CHILD_EXPECT(sgen_need_major_collection(3 * MiB, &forced));
            CHILD_EXPECT(!forced);
            sgen_memgov_release_space(taken, SPACE_MAJOR);
            CHILD_EXPECT(sgen_memgov_try_alloc_space(3 * MiB, SPACE_MAJOR));
            _exit(0);
        },
        ::testing::ExitedWithCode(0), "");
}

// A pool thread (a worker copying or marking) whose reservation is refused gets false like the
// mutator above, and the process goes on: the worker keeps the object where it is.
bool worker_refused;
void reserve_too_much(void *, SgenThreadPoolJob *)
{
    worker_refused = !sgen_memgov_try_alloc_space(sgen_memgov_available_free_space() + 1 * MiB, SPACE_MAJOR);
}

TEST_F(MemoryGovernorTest, AWorkerThreadRefusedSpaceGetsFalseAndGoesOn)
{
    EXPECT_EXIT(
        {
            sgen_memgov_init(32 * MiB, 0, false, 0, 0);
            size_t before = sgen_memgov_available_free_space();
            constexpr int sweep_context = 0;
            sgen_thread_pool_job_enqueue(sweep_context,
                                         sgen_thread_pool_job_alloc("reserve", reserve_too_much, sizeof(SgenThreadPoolJob)));
            sgen_thread_pool_wait_for_all_jobs(sweep_context);
            CHILD_EXPECT(worker_refused);
            CHILD_EXPECT(sgen_memgov_available_free_space() == before);
            _exit(0);
        },
        ::testing::ExitedWithCode(0), "");
}

// The collector's trace of collections, on from here on in this (child) process.
void trace_collections()
{
    vorn_trace_set_mask_string("gc");
    __atomic_store_n(&vorn_internal_current_level, (int32_t)G_LOG_LEVEL_DEBUG, __ATOMIC_SEQ_CST);
}

bool not_swept(void) { return false; }

// The governor's own consistency checks: printing the trace with the world still stopped, a
// trace record of no known type, and an allowance computed over a heap not yet swept.
TEST_F(MemoryGovernorTest, InconsistentCallsAreFatal)
{
    static const test_death_child::FatalCase cases[] = {
        {"the trace printed while the world is stopped",
         [] {
             trace_collections();
             world_is_stopped = 1;
             sgen_memgov_collection_end(GENERATION_NURSERY, 0);
         },
         "We can't log if the world is stopped"},
        {"a trace record of an unknown type",
         [] {
             trace_collections();
             auto *record = (SgenGCLogRecord *)sgen_alloc_internal(INTERNAL_MEM_LOG_ENTRY);
             record->type = 99;
             sgen_add_log_entry(record);
             sgen_memgov_collection_end(GENERATION_NURSERY, 0);
         },
         "Invalid log entry type"},
        {"the allowance of an unswept heap",
         [] {
             use_test_major_counts();
             sgen_major_collector.have_swept = not_swept;
             sgen_memgov_major_collection_start(false, "test");
             sgen_memgov_calculate_minor_collection_allowance();
         },
         "Can only calculate allowance if heap is swept"},
    };
    test_death_child::expect_each_fatal(cases);
}

TEST_F(MemoryGovernorTest, AllowanceRatioAppliesOnlyWithAMaximumHeap)
{
    EXPECT_EXIT(
        {
            use_test_major_counts();
            sgen_memgov_init(0, 0, false, 2.0, 0);
            CHILD_EXPECT(trigger_after_major(1 * MiB) == 17 * MiB);
            _exit(0);
        },
        ::testing::ExitedWithCode(0), "");
    EXPECT_EXIT(
        {
            use_test_major_counts();
            sgen_memgov_init(1024 * MiB, 0, false, 2.0, 0);
            CHILD_EXPECT(trigger_after_major(1 * MiB) == 9 * MiB);
            _exit(0);
        },
        ::testing::ExitedWithCode(0), "");
}

TEST_F(MemoryGovernorTest, OperatingSystemMemoryIsAccounted)
{
    // No sweep of an earlier collection runs beside it and frees memory meanwhile.
    SGEN_HEAP_FRESH_PROCESS();
    size_t before = sgen_gc_get_total_heap_allocation();
    void *p = sgen_alloc_os_memory(1 * MiB, SGEN_ALLOC_HEAP | SGEN_ALLOC_ACTIVATE, nullptr, VORN_MEM_ACCOUNT_SGEN_LOS);
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(sgen_gc_get_total_heap_allocation(), before + 1 * MiB);
    void *q = sgen_alloc_os_memory_aligned(1 * MiB, 1 * MiB, SGEN_ALLOC_HEAP | SGEN_ALLOC_ACTIVATE, "test",
                                           VORN_MEM_ACCOUNT_SGEN_LOS);
    EXPECT_EQ((uintptr_t)q % MiB, 0u);
    EXPECT_GE(sgen_memgov_total_alloc_max(), before + 2 * MiB);
    sgen_free_os_memory(p, 1 * MiB, SGEN_ALLOC_HEAP, VORN_MEM_ACCOUNT_SGEN_LOS);
    sgen_free_os_memory(q, 1 * MiB, SGEN_ALLOC_HEAP, VORN_MEM_ACCOUNT_SGEN_LOS);
    EXPECT_EQ(sgen_gc_get_total_heap_allocation(), before);
}

TEST_F(MemoryGovernorTest, MisuseAndExhaustion)
{
    EXPECT_DEATH(sgen_alloc_os_memory(4096, 4, nullptr, VORN_MEM_ACCOUNT_SGEN_LOS), "flags");
    EXPECT_EXIT(sgen_assert_memory_alloc(nullptr, 100, "debugging memory"), ::testing::ExitedWithCode(1),
                "Error: Garbage collector could not allocate 100u bytes of memory for debugging memory.");
    sgen_assert_memory_alloc(nullptr, 100, nullptr);
}

} // namespace
