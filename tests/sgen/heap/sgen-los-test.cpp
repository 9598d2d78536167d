// The large object space: chunk runs and header placement, section and huge objects, freeing,
// the sweep that merges runs and returns empty sections, marking from two threads, pinning
// from the pin queue and card scans. Each test sweeps the whole space first (nothing is marked,
// so the sweep frees every large object), which a running engine must not be left after: each
// runs in a fresh process of the engine. The large objects are byte[] and object[] instances.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <thread>
#include <vector>

#include "sgen/heap/sgen-heap-engine.h"
#include "sgen/collection/sgen-gc-requests.h"
#include "sgen/spaces/sgen-los.h"
#include "sgen/spaces/sgen-marksweep.h"
#include "sgen/collection/sgen-pinning.h"
#include "sgen/core/sgen-pointer-queue.h"
#include "sgen/core/gc-profiler-hooks.h"
#include "vm/objects/object-layout.h"
#include "metadata/profiler/profiler.h"
#include "support/polling-wait.h"
#include "support/death-test-child.h"

using namespace sgen_heap;

namespace {

class LosTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (!in_fresh_process())
            return;
        GTEST_FLAG_SET(death_test_style, "threadsafe");
        // Start from an empty space: nothing marked, so a sweep frees everything.
        sgen_los_sweep();
        // While a sweep is unfinished the governor never asks for a major collection.
        sgen_major_collector.have_swept = [] { return false; };
        collections = vorn_gc_stats.minor_gc_count + vorn_gc_stats.major_gc_count;
    }
    int collections = 0;
    // A large byte[] of size bytes, or with refs an object[] of size bytes (32 + 8 n), from
    // the space's own allocation.
    static GCObject *alloc(size_t size, bool refs = false)
    {
        const HeapClasses &c = classes();
        GCObject *obj = sgen_los_alloc_large_inner(refs ? c.objects : c.bytes, size);
        if (obj)
            ((VornArray *)obj)->max_length =
                (uint32_t)(refs ? (size - VORN_SIZEOF_VORN_ARRAY) / 8 : size - VORN_SIZEOF_VORN_ARRAY);
        return obj;
    }
    static size_t run_count(size_t list)
    {
        size_t n = 0;
        for (LOSFreeRun *r = sgen_los_free_list(list); r; r = r->next_run)
            ++n;
        return n;
    }
};

TEST_F(LosTest, AnObjectTakesWholeChunksWithItsHeaderInsideTheSlack)
{
    SGEN_HEAP_FRESH_PROCESS();
    GCObject *obj = alloc(8008);
    ASSERT_NE(obj, nullptr);
    LOSObject *header = sgen_los_header_for_object(obj);
    uintptr_t chunk = (uintptr_t)header & ~(LOS_CHUNK_SIZE - 1);
    size_t offset = (uintptr_t)header - chunk;
    EXPECT_EQ(offset % 8, 0u);
    EXPECT_LT(offset, 168u);
    EXPECT_EQ(sgen_los_object_size(header), 8008u);
    EXPECT_EQ(sgen_safe_object_get_size(obj), 8008u);
    LOSSectionHeader *section = (LOSSectionHeader *)((uintptr_t)obj & ~(LOS_SECTION_SIZE - 1));
    EXPECT_EQ(section->num_free_chunks, 253u);
    EXPECT_EQ(sgen_los_memory_usage, 8008u);
    EXPECT_EQ(los_num_objects, 1);
    EXPECT_EQ(vorn_gc_stats.minor_gc_count + vorn_gc_stats.major_gc_count, collections);
    EXPECT_TRUE(sgen_los_is_valid_object((char *)obj));
    char *start = nullptr;
    EXPECT_TRUE(sgen_ptr_is_in_los((char *)obj + 5000, &start));
    EXPECT_EQ(start, (char *)obj);
    EXPECT_FALSE(sgen_ptr_is_in_los((char *)obj + 8008, nullptr));
}

TEST_F(LosTest, TheSectionLimitAndHugeObjects)
{
    SGEN_HEAP_FRESH_PROCESS();
    size_t total_before = sgen_los_memory_usage_total;
    GCObject *exact = alloc(LOS_SECTION_OBJECT_LIMIT);
    LOSObject *header = sgen_los_header_for_object(exact);
    EXPECT_EQ(((uintptr_t)header & (LOS_SECTION_SIZE - 1)), LOS_CHUNK_SIZE);
    EXPECT_EQ(sgen_los_memory_usage_total, total_before + LOS_SECTION_SIZE);
    GCObject *huge = alloc(LOS_SECTION_OBJECT_LIMIT + 8);
    LOSObject *huge_header = sgen_los_header_for_object(huge);
    EXPECT_LT((uintptr_t)huge_header % 4096, 4096u);
    EXPECT_EQ(sgen_los_memory_usage_total, total_before + LOS_SECTION_SIZE + ((LOS_SECTION_OBJECT_LIMIT + 8 + 16 + 4095) & ~(size_t)4095));
    testing::internal::CaptureStderr();
    sgen_gc_debug_level = 0;
    EXPECT_TRUE(vorn_sgen_los_describe_pointer((char *)huge + 24));
    EXPECT_TRUE(vorn_sgen_los_describe_pointer((char *)exact));
    std::string log = testing::internal::GetCapturedStderr();
    EXPECT_NE(log.find("huge-los-ptr (interior-ptr offset 24d size 1044472 pin 0)\n"), std::string::npos) << log;
    EXPECT_NE(log.find("los-ptr (size 1044464 pin 0)\n\n"), std::string::npos) << log;
    sgen_los_sweep();
    EXPECT_EQ(sgen_los_memory_usage_total, total_before);
    EXPECT_EQ(sgen_los_memory_usage, 0u);
}

TEST_F(LosTest, RunsAreTakenFromTheirListsAndMergedBySweeping)
{
    SGEN_HEAP_FRESH_PROCESS();
    GCObject *three = alloc(3 * 4096 - 16);
    ASSERT_NE(three, nullptr);
    EXPECT_EQ(run_count(0), 1u);
    EXPECT_EQ(sgen_los_free_list(0)->run_bytes, 252 * 4096u);
    GCObject *keep = alloc(9000);
    sgen_los_pin_object(keep);
    sgen_los_free_object(sgen_los_header_for_object(three));
    // The freed run is listed by its own chunk count until the next sweep.
    EXPECT_EQ(run_count(3), 1u);
    // The entry of the freed object must not be swept again.
    sgen_array_list_foreach(&sgen_los_object_array_list, [&](volatile void **slot, uint32_t) {
        if (((uintptr_t)*slot & ~(uintptr_t)1) == (uintptr_t)sgen_los_header_for_object(three))
            *slot = nullptr;
    });
    sgen_los_sweep();
    EXPECT_EQ(run_count(3), 1u);
    EXPECT_FALSE(sgen_los_object_is_pinned(keep));
    EXPECT_EQ(los_num_sections, 1);
    EXPECT_EQ(run_count(0), 1u);
    EXPECT_EQ(sgen_los_free_list(0)->run_bytes, 249 * 4096u);
}

TEST_F(LosTest, ASweepOfADeadSectionReturnsIt)
{
    SGEN_HEAP_FRESH_PROCESS();
    size_t total = sgen_los_memory_usage_total;
    int sections = los_num_sections;
    GCObject *a = alloc(20000);
    GCObject *b = alloc(30000, true);
    ASSERT_TRUE(a && b);
    EXPECT_EQ(sgen_los_memory_usage_total, total + LOS_SECTION_SIZE);
    sgen_los_sweep();
    EXPECT_EQ(sgen_los_memory_usage_total, total);
    EXPECT_EQ(los_num_sections, sections);
    EXPECT_EQ(los_num_objects, 0);
    EXPECT_EQ(sgen_los_object_array_list.next_slot, 0u);
}

TEST_F(LosTest, TwoThreadsMarkingOneObjectOneWins)
{
    SGEN_HEAP_FRESH_PROCESS();
    GCObject *obj = alloc(10000);
    for (int round = 0; round < 200; ++round) {
        sgen_los_header_for_object(obj)->size_word = 10000;
        std::atomic<int> go{0}, wins{0};
        auto mark = [&] {
            test_host_start::enter_managed_thread();
            test_wait::arrive_and_wait_polling(go, 2);
            if (sgen_los_pin_object_par(obj))
                ++wins;
            test_host_start::leave_managed_thread();
        };
        std::thread t1(mark), t2(mark);
        test_host_start::in_gc_safe([&] {
            t1.join();
            t2.join();
        });
        ASSERT_EQ(wins.load(), 1) << round;
        ASSERT_TRUE(sgen_los_object_is_pinned(obj));
    }
}

TEST_F(LosTest, PinningFromThePinQueue)
{
    SGEN_HEAP_FRESH_PROCESS();
    GCObject *with_refs = alloc(12000, true);
    GCObject *free_of_refs = alloc(12000, false);
    GCObject *unpinned = alloc(12000, true);
    sgen_init_pinning();
    sgen_finish_pinning();
    sgen_pin_stage_ptr((char *)free_of_refs + 11999);
    sgen_pin_stage_ptr((char *)with_refs + 100);
    sgen_optimize_pin_queue();
    SgenGrayQueue queue;
    sgen_gray_object_queue_init(&queue, nullptr, false);
    // The runtime core collects the pinned objects it is told of while a roots profiler
    // listens: the counter says one does.
    vorn_profiler_counters.gc_roots_count = 1;
    sgen_pointer_queue_clear(vorn_gc_pinned_objects());
    sgen_los_pin_objects(&queue, false);
    EXPECT_TRUE(sgen_los_object_is_pinned(with_refs));
    EXPECT_TRUE(sgen_los_object_is_pinned(free_of_refs));
    EXPECT_FALSE(sgen_los_object_is_pinned(unpinned));
    EXPECT_FALSE(SGEN_OBJECT_IS_PINNED(with_refs));
    GCObject *obj;
    SgenDescriptor desc;
    ASSERT_TRUE(GRAY_OBJECT_DEQUEUE(&queue, &obj, &desc, false));
    EXPECT_EQ(obj, with_refs);
    EXPECT_FALSE(GRAY_OBJECT_DEQUEUE(&queue, &obj, &desc, false));
    SgenPointerQueue *reported = vorn_gc_pinned_objects();
    ASSERT_EQ(reported->next_slot, 2u);
    std::vector<void *> told(reported->data, reported->data + 2);
    std::sort(told.begin(), told.end());
    std::vector<void *> pinned = {with_refs, free_of_refs};
    std::sort(pinned.begin(), pinned.end());
    EXPECT_EQ(told, pinned);
    vorn_profiler_counters.gc_roots_count = 0;
    sgen_los_pin_objects(&queue, true);
    EXPECT_DEATH(sgen_los_pin_objects(&queue, false), "LOS objects can only be pinned here after concurrent marking.");
    vorn_os_mutex_destroy(&queue.steal_mutex);
}

TEST_F(LosTest, IterationAndCardSupport)
{
    SGEN_HEAP_FRESH_PROCESS();
    GCObject *refs = alloc(16000, true);
    alloc(16000, false);
    std::vector<std::pair<char *, size_t>> ranges;
    static std::vector<std::pair<char *, size_t>> *out;
    out = &ranges;
    sgen_los_iterate_live_block_ranges([](char *start, size_t size) { out->emplace_back(start, size); });
    ASSERT_EQ(ranges.size(), 1u);
    EXPECT_EQ(ranges[0].first, (char *)refs);
    size_t objects = 0;
    sgen_los_iterate_objects([](GCObject *, size_t, void *data) { ++*(size_t *)data; }, &objects);
    EXPECT_EQ(objects, 2u);
    sgen_los_mark_mod_union_card(refs, (void **)((char *)refs + 1500));
    uint8_t *mod_union = sgen_los_header_for_object(refs)->mod_union;
    ASSERT_NE(mod_union, nullptr);
    size_t card = (((uintptr_t)refs + 1500) - ((uintptr_t)refs & ~(uintptr_t)511)) >> 9;
    EXPECT_EQ(mod_union[card], 1);
}

TEST_F(LosTest, AbsurdSizesFailQuietly)
{
    SGEN_HEAP_FRESH_PROCESS();
    GCVTable *vt = classes().bytes;
    EXPECT_EQ(sgen_los_alloc_large_inner(vt, (size_t)0x7ffffffffffff000ull), nullptr);
    EXPECT_DEATH(sgen_los_alloc_large_inner(vt, 8000), "size > SGEN_MAX_SMALL_OBJ_SIZE");
    EXPECT_DEATH(sgen_los_alloc_large_inner(vt, 8003), "\\(size & 1\\) == 0");
}

// Broken invariants of the space's own state are fatal: a large object with the pinned tag on
// its vtable word at the sweep, and an object freed twice (its chunks are free already).
TEST_F(LosTest, BrokenInvariantsAreFatal)
{
    SGEN_HEAP_FRESH_PROCESS();
    const test_death_child::FatalCase cases[] = {
        {"a pinned tag on a large object's vtable word",
         [] {
             GCObject *obj = alloc(20000);
             SGEN_PIN_OBJECT(obj);
             sgen_los_sweep();
         },
         "Who pinned a LOS object\\?"},
        {"freeing a section object twice",
         [] {
             GCObject *obj = alloc(20000);
             alloc(20000); // keeps the section in use
             // The first free may lay its free run over the header's words (where the header
             // sits in its chunk depends on the address); a second free of the same object reads
             // the header as it was.
             LOSObject *header = sgen_los_header_for_object(obj);
             const mword size_word = header->size_word;
             uint8_t *const mod_union = header->mod_union;
             sgen_los_free_object(header);
             header->size_word = size_word;
             header->mod_union = mod_union;
             sgen_los_free_object(header);
         },
         "!section->free_chunk_map \\[i\\]"},
    };
    test_death_child::expect_each_fatal(cases);
}

} // namespace
