// Object allocation: the buffer paths and their byte accounting, large objects, canaries,
// pinned and mature objects, sizes that cannot be aligned, and the collect-before-allocs hook.
#include <gtest/gtest.h>

#include <cstring>
#include <thread>
#include <vector>

#include "sgen/sgen-alloc.h"
#include "sgen/sgen-driver-double.h"
#include "sgen/sgen-gc-requests.h"
#include "sgen/sgen-los.h"
#include "sgen/sgen-marksweep.h"
#include "sgen/sgen-memory-governor.h"
#include "sgen/sgen-nursery-allocator.h"
#include "sgen/sgen-roots.h"
#include "sgen/sgen-vorn-alloc.h"
#include "sgen/sgen-vorn-threads.h"
#include "support/sgen-object-model.h"

using namespace sgen_test;

namespace {

// Allocates through the real allocator and the mark-sweep major collector, then judges each result
// by the space the object lies in, the thread's buffer pointers and the bytes charged to the
// thread. Every test starts from a new nursery with the per-allocation hooks and degraded mode
// off. Most tests read the buffer state through the record of the thread that runs them, kept in
// self. The two tests that count collections run in a child process and return their number of
// failed checks as its exit code.
class AllocTest : public ::testing::Test {
protected:
    static inline SgenMajorCollector saved, saved_marksweep;
    static void SetUpTestSuite()
    {
        init_collector_basics();
        // Kept before sgen_marksweep_init overwrites the global table, so that TearDownTestSuite
        // can put back the collector that was there before this suite.
        saved = sgen_major_collector;
        sgen_marksweep_init(&sgen_major_collector);
        saved_marksweep = sgen_major_collector;
    }
    static void TearDownTestSuite() { sgen_major_collector = saved; }
    SgenClientThreadInfo *self = nullptr;
    void SetUp() override
    {
        GTEST_FLAG_SET(death_test_style, "threadsafe");
        init_collector_basics();
        reset_driver_state();
        sgen_nursery_clear_policy = CLEAR_AT_TLAB_CREATION;
        setup_nursery(NURSERY);
        self = sgen_thread_info_current();
        ASSERT_NE(self, nullptr);
        // These switches are process-wide and change which path an allocation takes, so a value
        // left by an earlier test would make the buffer checks meaningless.
        sgen_has_per_allocation_action = 0;
        sgen_collect_before_allocs = 0;
        sgen_degraded_mode = 0;
        sgen_alloc_reset_counters();
    }
    void TearDown() override
    {
        enable_nursery_canaries = false;
        sgen_has_per_allocation_action = 0;
        sgen_collect_before_allocs = 0;
    }
    // Bytes handed out from the current buffer are not yet in total_bytes_allocated; they are
    // added when the buffer is given up. The sum of both therefore rises with each allocation, and
    // with no buffer both pointers are null and add nothing.
    uint64_t thread_total() { return self->total_bytes_allocated + (uint64_t)(self->tlab_next - self->tlab_start); }
    size_t buffer_rest() { return (size_t)(self->tlab_real_end - self->tlab_next); }
};

TEST_F(AllocTest, SizesChooseTheSpace)
{
    struct Case {
        size_t size;
        // The limit lies between 8000 and 8001 bytes: 8000 is still a nursery object, while one
        // byte more makes it a large object.
        bool nursery, los;
    } cases[] = {{16, true, false}, {4096, true, false}, {8000, true, false}, {8001, false, true}, {20000, false, true}};
    for (const Case &c : cases) {
        GCObject *obj = sgen_alloc_obj(object_vtable((int32_t)c.size, {}), c.size);
        ASSERT_NE(obj, nullptr) << c.size;
        EXPECT_EQ(sgen_ptr_in_nursery(obj), c.nursery) << c.size;
        EXPECT_EQ(sgen_ptr_is_in_los((char *)obj, nullptr), c.los) << c.size;
        EXPECT_EQ(SGEN_LOAD_VTABLE(obj)->klass->instance_size, (int32_t)c.size);
    }
}

TEST_F(AllocTest, AFirstBufferSizedRequestFillsAFreshBuffer)
{
    VornVtable *vt = object_vtable(4096, {});
    GCObject *obj = sgen_alloc_obj(vt, 4096);
    ASSERT_NE(obj, nullptr);
    EXPECT_EQ((char *)obj, self->tlab_start);
    EXPECT_EQ(self->tlab_real_end - self->tlab_start, 4096);
    // The object takes the whole 4096-byte buffer, so nothing is left and even a 16-byte request
    // needs a new one.
    EXPECT_EQ(self->tlab_next, self->tlab_real_end);
    char *first = self->tlab_start;
    sgen_alloc_obj(object_vtable(16, {}), 16);
    EXPECT_NE(self->tlab_start, first); // the next small request replaces the buffer
}

TEST_F(AllocTest, WithCanariesABufferSizedRequestIsTakenDirectly)
{
    enable_nursery_canaries = true;
    uint64_t before = self->total_bytes_allocated;
    GCObject *obj = sgen_alloc_obj(object_vtable(4096, {}), 4096);
    ASSERT_NE(obj, nullptr);
    EXPECT_EQ(self->tlab_start, nullptr);
    EXPECT_EQ(memcmp((char *)obj + 4096, "koupepia", 8), 0);
    // The 8 canary bytes behind the object are charged too: 4096 + 8 = 4104. That is more than a
    // 4096-byte buffer holds, so the object gets nursery memory of its own and its bytes go
    // straight to the total.
    EXPECT_EQ(self->total_bytes_allocated - before, 4104u);
}

// A request that does not fit the rest of the buffer either leaves the buffer in use and is served
// elsewhere, or retires it for a new one. The cases put the limit at 512 bytes: a rest of 520 is
// worth keeping, a rest of 512 is given up.
TEST_F(AllocTest, WasteDecidesBetweenKeepingAndRetiringTheBuffer)
{
    struct Case {
        size_t left, request;
        bool kept;
    } cases[] = {{600, 700, true}, {400, 700, false}, {520, 600, true}, {512, 600, false}};
    for (const Case &c : cases) {
        setup_nursery(NURSERY);
        sgen_alloc_obj(object_vtable(16, {}), 16);
        // Sized so that exactly c.left bytes remain. In a 4096-byte buffer the 16-byte object
        // leaves 4080, so for a rest of 600 the filler takes 3480.
        size_t fill = buffer_rest() - c.left;
        sgen_alloc_obj(object_vtable((int32_t)fill, {}), fill);
        ASSERT_EQ(buffer_rest(), c.left);
        char *buffer = self->tlab_start;
        GCObject *obj = sgen_alloc_obj(object_vtable((int32_t)c.request, {}), c.request);
        ASSERT_NE(obj, nullptr);
        EXPECT_EQ(self->tlab_start == buffer, c.kept) << c.left;
        // A new buffer starts with the object that asked for it; if the old one was kept, the
        // object lies somewhere else.
        EXPECT_EQ(c.kept, (char *)obj != self->tlab_start) << c.left;
    }
}

TEST_F(AllocTest, TheThreadTotalCountsEveryAllocationAtOnce)
{
    uint64_t expected = thread_total();
    // The sizes mix buffer, direct and large-object allocations, and some are unaligned: 3 is
    // charged as 8, 700 as 704 and 500 as 504.
    size_t sizes[] = {16, 24, 1000, 4000, 700, 8000, 9000, 3, 4096, 500};
    for (size_t size : sizes) {
        ASSERT_NE(sgen_alloc_obj(object_vtable((int32_t)size, {}), size), nullptr);
        expected += sgen_align_up(size);
        EXPECT_EQ(thread_total(), expected) << size;
    }
    // Clearing the buffers moves the used part into total_bytes_allocated, so from here the field
    // alone must equal the expected sum.
    sgen_clear_tlabs();
    EXPECT_EQ(self->tlab_start, nullptr);
    EXPECT_EQ(self->total_bytes_allocated, expected);
    EXPECT_EQ(vorn_gc_get_allocated_bytes_for_current_thread(), expected);
    uint64_t before = sgen_get_total_allocated_bytes(false);
    // Only a lower bound, since the process-wide figure may include the allocations of other
    // threads.
    EXPECT_GE(before, expected);
}

TEST_F(AllocTest, SizesThatCannotBeAlignedGiveNull)
{
    VornVtable *vt = object_vtable(16, {});
    // Rounding up to 8 adds 7 first, and SIZE_MAX - 6 is the smallest size for which that wraps to
    // 0. SIZE_MAX - 7 is itself a multiple of 8. Each entry point must return null instead of
    // going on with a tiny wrapped size.
    for (size_t size : {SIZE_MAX, SIZE_MAX - 6}) {
        EXPECT_EQ(sgen_alloc_obj(vt, size), nullptr);
        EXPECT_EQ(sgen_alloc_obj_pinned(vt, size), nullptr);
        EXPECT_EQ(sgen_alloc_obj_mature(vt, size), nullptr);
        EXPECT_EQ(sgen_alloc_obj_nolock(vt, size), nullptr);
    }
}

TEST_F(AllocTest, PinnedAndMatureObjectsLiveOutsideTheNursery)
{
    uint64_t before = thread_total();
    GCObject *pinned = sgen_alloc_obj_pinned(object_vtable(64, {2}), 60);
    GCObject *large_pinned = sgen_alloc_obj_pinned(object_vtable(9000, {}), 9000);
    GCObject *mature = sgen_alloc_obj_mature(object_vtable(64, {}), 64);
    ASSERT_TRUE(pinned && large_pinned && mature);
    EXPECT_FALSE(sgen_ptr_in_nursery(pinned));
    EXPECT_TRUE(MS_BLOCK_FOR_OBJ(pinned)->pinned_block);
    EXPECT_TRUE(sgen_ptr_is_in_los((char *)large_pinned, nullptr));
    EXPECT_FALSE(MS_BLOCK_FOR_OBJ(mature)->pinned_block);
    // The 60-byte pinned request is charged as 64, its aligned size.
    EXPECT_EQ(thread_total() - before, 64u + 9000 + 64);
}

TEST_F(AllocTest, CollectBeforeAllocsCollectsEveryNthAllocation)
{
    EXPECT_EXIT(
        {
            record_collections_from_trace();
            sgen_has_per_allocation_action = 1;
            sgen_collect_before_allocs = 10;
            VornVtable *vt = object_vtable(32, {});
            int failures = 0;
            for (int i = 1; i <= 35; ++i) {
                failures += sgen_alloc_obj(vt, 32) == nullptr;
                // The collection comes before the allocation that completes a group of ten, so the
                // count must already be right when that call returns: 0 after the ninth, 1 after
                // the tenth, 3 at the end.
                failures += driver_state().requests.size() != (size_t)(i / 10);
            }
            for (const CollectionRecord &r : driver_state().requests)
                failures += r.generation != GENERATION_NURSERY || r.reason != "collect-before-alloc-triggered";
            exit(failures);
        },
        ::testing::ExitedWithCode(0), "");
}

// Objects held by a pinned root fill the nursery: the collection frees nothing, finds no free
// fragment and turns degraded mode on; the next allocation goes to the major heap.
TEST_F(AllocTest, AFullNurseryCollectsAndAnEmptyOneDegrades)
{
    EXPECT_EXIT(
        {
            record_collections_from_trace();
            setup_nursery(64 * 1024);
            // While a sweep is unfinished the governor never asks for a major collection.
            sgen_major_collector.have_swept = sweep_unfinished;
            static void *held[64];
            sgen_register_root((char *)held, sizeof held, 0, ROOT_TYPE_PINNED, 0, nullptr,
                               "held");
            VornVtable *vt = object_vtable(4000, {});
            int failures = 0;
            for (int i = 0; i < 40 && driver_state().requests.empty(); ++i) {
                // Storing each object in the pinned root keeps it alive for the collection that a
                // later allocation triggers. At most 16 objects of 4000 bytes fit in 64 KB, so the
                // nursery is full well before the bound of 40.
                held[i] = sgen_alloc_obj(vt, 4000);
                failures += held[i] == nullptr;
            }
            failures += driver_state().requests.empty() || driver_state().requests[0].reason != "Nursery full";
            failures += sgen_degraded_mode == 0;
            size_t collections = driver_state().requests.size();
            GCObject *obj = sgen_alloc_obj(vt, 4000);
            failures += obj == nullptr || sgen_ptr_in_nursery(obj) || driver_state().requests.size() != collections;
            exit(failures);
        },
        ::testing::ExitedWithCode(0), "");
}

TEST_F(AllocTest, VectorsArraysAndStringsGetTheirFields)
{
    uint64_t before = thread_total();
    VornString *empty = vorn_gc_alloc_string(string_vtable(), 22, 0);
    ASSERT_NE(empty, nullptr);
    EXPECT_EQ(empty->length, 0);
    EXPECT_EQ(thread_total() - before, 24u); // an empty string takes 24 bytes
    VornString *str = vorn_gc_alloc_string(string_vtable(), 22 + 2 * 5, 5);
    EXPECT_EQ(str->length, 5);
    VornArray *vector = vorn_gc_alloc_vector(array_vtable(8, {}), 32 + 8 * 3, 3);
    EXPECT_EQ(vector->max_length, 3u);
    EXPECT_EQ(vector->bounds, nullptr);
    // The size is 32 bytes of header, 6 elements of 4 bytes and 16 bytes of bounds, 72 in all. The
    // bounds come last, at offset 32 + 24 = 56.
    VornArray *array = vorn_gc_alloc_array(array_vtable(4, {}, 2), 32 + 4 * 6 + 16, 6, 16);
    EXPECT_EQ(array->max_length, 6u);
    EXPECT_EQ((char *)array->bounds, (char *)array + 32 + 24);
    VornArray *pinned = vorn_gc_alloc_pinned_vector(array_vtable(8, {}), 32 + 8 * 2, 2);
    EXPECT_EQ(pinned->max_length, 2u);
    EXPECT_FALSE(sgen_ptr_in_nursery(pinned));
    // The size wraps when aligned, so null must come back before any length field is written.
    EXPECT_EQ(vorn_gc_alloc_vector(array_vtable(8, {}), SIZE_MAX - 3, 1), nullptr);
    EXPECT_EQ(vorn_gc_alloc_string(string_vtable(), SIZE_MAX, 1), nullptr);
}

// Each thread writes only to its own element of got, which has its full size before the threads
// start, so no lock is needed. The addresses are compared after all threads have been joined.
TEST_F(AllocTest, EightThreadsAllocatingNeverOverlap)
{
    constexpr int THREADS = 8, PER_THREAD = 2000;
    std::vector<std::vector<std::pair<char *, size_t>>> got(THREADS);
    std::vector<std::thread> threads;
    for (int t = 0; t < THREADS; ++t)
        threads.emplace_back([&, t] {
            register_test_thread();
            for (int i = 0; i < PER_THREAD; ++i) {
                // Multiples of 8 from 16 to 328. As 7 and 40 share no factor, each thread runs
                // through all 40 sizes, starting at a different one.
                size_t size = 16 + 8 * (size_t)((i * 7 + t) % 40);
                GCObject *obj = sgen_alloc_obj(object_vtable((int32_t)size, {}), size);
                if (obj)
                    got[t].emplace_back((char *)obj, size);
            }
            vorn_thread_info_detach();
        });
    for (auto &t : threads)
        t.join();
    std::vector<std::pair<char *, size_t>> all;
    for (auto &v : got)
        all.insert(all.end(), v.begin(), v.end());
    // A failed allocation is skipped in the loop and shows up here as a missing entry.
    EXPECT_EQ(all.size(), (size_t)THREADS * PER_THREAD);
    std::sort(all.begin(), all.end());
    // After sorting by address, checking neighbours is enough to rule out any overlap; objects may
    // touch, hence less or equal.
    for (size_t i = 1; i < all.size(); ++i)
        EXPECT_LE(all[i - 1].first + all[i - 1].second, all[i].first);
}

} // namespace
