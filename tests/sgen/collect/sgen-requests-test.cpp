// Collection requests on the whole engine: which collection an allocator's request chooses,
// explicit collections, the memory-pressure budget and the once-per-period degraded-allocation
// warning. The collections each request ran are read from the collector's GC trace, which a
// child process takes over.
#include <gtest/gtest.h>

#include <cstdio>

#include "sgen/collect/sgen-collect-engine.h"
#include "sgen/collect/sgen-collect-support.h"
#include "sgen/spaces/sgen-alloc.h"
#include "sgen/collection/sgen-gc-requests.h"
#include "sgen/spaces/sgen-cardtable.h"
#include "sgen/spaces/sgen-marksweep.h"
#include "sgen/spaces/sgen-minor-collector.h"
#include "sgen/spaces/sgen-memory-governor.h"
#include "sgen/collection/sgen-stw.h"
#include "sgen/binding/sgen-vorn-threads.h"

using namespace sgen_collect;

namespace {

bool sweep_done() { return true; }
// A major collector's have_swept while its sweep is unfinished: the governor then never asks
// for a major collection.
bool sweep_unfinished() { return false; }

class RequestsTest : public ::testing::Test {
protected:
    // A major collection is due exactly when asked for more than the heap can give.
    static void governor_answers(bool major)
    {
        sgen_major_collector.have_swept = major ? sweep_done : sweep_unfinished;
    }
};

// Runs in a child: the governor gets a small maximum heap there, so a request larger than it
// makes a major collection due.
TEST_F(RequestsTest, EnsureFreeSpaceChoosesTheCollectionAndReason)
{
    struct Case {
        int generation;
        bool degraded, major;
        int collected;
        const char *reason;
    } cases[] = {
        {GENERATION_NURSERY, false, false, GENERATION_NURSERY, "Nursery full"},
        {GENERATION_NURSERY, false, true, GENERATION_OLD, "Minor allowance"},
        {GENERATION_OLD, false, true, GENERATION_OLD, "LOS overflow"},
        {GENERATION_NURSERY, true, true, GENERATION_OLD, "Degraded mode overflow"},
        {GENERATION_OLD, false, false, -1, nullptr},
        {GENERATION_NURSERY, true, false, -1, nullptr},
    };
    expect_child_passes(nullptr, nullptr, [&] {
            sgen_memgov_init(SGEN_MIN_MAX_HEAP_SIZE, 0, false, 0, 0);
            record_collections_from_trace();
            int failures = 0;
            for (const Case &c : cases) {
                recorded_collections().clear();
                governor_answers(c.major);
                sgen_degraded_mode = c.degraded;
                sgen_gc_lock();
                sgen_ensure_free_space(2 * SGEN_MIN_MAX_HEAP_SIZE, c.generation);
                sgen_gc_unlock();
                auto &got = recorded_collections();
                bool ok = c.reason ? got.size() == 1 && got[0].generation == c.collected && got[0].reason == c.reason
                                   : got.empty();
                if (!ok || sgen_is_world_stopped()) {
                    fprintf(stderr, "case %s: %zu requests, first %s\n", c.reason ? c.reason : "none", got.size(),
                            got.empty() ? "-" : got[0].reason.c_str());
                    ++failures;
                }
            }
            return failures;
    });
}

TEST_F(RequestsTest, ExplicitCollectionsClampTheGeneration)
{
    struct Case {
        int asked, collected;
    } cases[] = {{0, GENERATION_NURSERY}, {1, GENERATION_OLD}, {2, GENERATION_OLD}};
    expect_child_passes(nullptr, nullptr, [&] {
            record_collections_from_trace();
            int failures = 0;
            for (const Case &c : cases) {
                recorded_collections().clear();
                int gen0 = sgen_gc_collection_count(0);
                int major = sgen_gc_collection_count(1);
                sgen_gc_collect(c.asked);
                auto &got = recorded_collections();
                failures += got.size() != 1 || got[0].generation != c.collected || got[0].reason != "user request";
                // Every collection collects generation 0, a major one included.
                failures += sgen_gc_collection_count(0) - gen0 != 1;
                failures += sgen_gc_collection_count(1) - major != (c.collected == GENERATION_OLD ? 1 : 0);
            }
            return failures;
    });
}

TEST_F(RequestsTest, MemoryPressureBelowTheMinimumBudgetTriggersNothing)
{
    expect_child_passes(nullptr, nullptr, [] {
            record_collections_from_trace();
            sgen_gc_collect(0); // a pause exists, so the time test lets a trigger through
            recorded_collections().clear();
            sgen_memory_pressure_reset();
            int failures = 0;
            for (int mib = 1; mib <= 4; ++mib) {
                sgen_add_memory_pressure(1024 * 1024);
                failures += !recorded_collections().empty();
            }
            sgen_add_memory_pressure(1024 * 1024);
            auto &got = recorded_collections();
            failures += 10 * (got.size() != 1 || got[0].generation != GENERATION_OLD || got[0].reason != "user request");
            return failures;
    });
}

TEST_F(RequestsTest, DegradedWarningsComeOncePerMajorPeriod)
{
    int before = sgen_degraded_warning_count();
    auto majors = vorn_gc_stats.major_gc_count;
    for (int period = 0; period < 3; ++period) {
        for (int i = 0; i < 4; ++i)
            sgen_client_degraded_allocation();
        EXPECT_EQ(sgen_degraded_warning_count() - before, period + 1);
        ++vorn_gc_stats.major_gc_count;
    }
    vorn_gc_stats.major_gc_count = majors;
}

} // namespace

namespace {

// The getters hand out the operation tables the collector's initialisation filled: the card
// table's barriers, the mark-and-sweep major collector (its block size) and a minor collector
// with a promotion allocator. A store recorded through the first is found by it.
TEST(CollectorTables, TheGettersReturnTheInitialisedTables)
{
    SgenRememberedSet *tables_remset = sgen_get_remset();
    ASSERT_NE(tables_remset->record_pointer, nullptr);
    ASSERT_NE(tables_remset->find_address, nullptr);
    EXPECT_GT(sgen_get_major_collector()->block_bytes, 0u);
    EXPECT_NE(sgen_get_major_collector()->alloc_object, nullptr);
    EXPECT_NE(sgen_get_minor_collector()->alloc_for_promotion, nullptr);
    // A spare card marked: harmless, the next nursery collection only scans a little more.
    static void *old_slot;
    sgen_gc_lock();
    tables_remset->record_pointer(&old_slot);
    EXPECT_TRUE(tables_remset->find_address((char *)&old_slot));
    sgen_gc_unlock();
}

} // namespace
