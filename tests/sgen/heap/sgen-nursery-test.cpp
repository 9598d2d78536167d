// Nursery fragments: rebuilding around pinned objects, fillers, range allocation, a fully
// pinned nursery, resizing a dynamic nursery, and two threads bumping one fragment. Each test
// puts a nursery of its own over test memory, so each runs in a fresh process of the engine;
// the pinned objects it places there are byte[] and System.Object instances.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <thread>
#include <vector>

#include "eglib/gmem.h"
#include "sgen/heap/sgen-heap-engine.h"
#include "sgen/binding/sgen-vorn-client.h"
#include "sgen/spaces/sgen-marksweep.h"
#include "sgen/spaces/sgen-minor-collector.h"
#include "sgen/spaces/sgen-nursery-allocator.h"
#include "sgen/collection/sgen-pinning.h"
#include "sgen/binding/sgen-vorn-client.h"
#include "vm/objects/object-layout.h"
#include "support/polling-wait.h"

using namespace sgen_heap;

namespace {

// Splits the range at start + sgen_nursery_size: the usable part becomes one fragment and whatever
// lies beyond it a second. The range must reach at least that limit, since the first fragment is
// added without comparing it with end.
void simple_init_nursery(SgenFragmentAllocator *allocator, char *start, char *end)
{
    char *usable = start + sgen_nursery_size;
    sgen_fragment_allocator_add(allocator, start, usable);
    // A nursery whose usable size equals its full size has nothing beyond the limit, and adding an
    // empty fragment is fatal, as InvalidSizesAndRangesAreFatal shows.
    if (usable < end)
        sgen_fragment_allocator_add(allocator, usable, end);
}

// An object of size bytes written at obj, as the runtime core lays it out: System.Object for
// 16 bytes, a byte[] otherwise.
void place_object(GCObject *obj, size_t size)
{
    // Only the header of an array is cleared, so its payload keeps whatever the memory held
    // before. A size other than 16 must be at least VORN_SIZEOF_VORN_ARRAY, or the length computed
    // below wraps around.
    memset(obj, 0, size == 16 ? 16 : VORN_SIZEOF_VORN_ARRAY);
    if (size == 16) {
        obj->vtable = (VornVtable *)classes().object;
        return;
    }
    obj->vtable = (VornVtable *)classes().bytes;
    ((VornArray *)obj)->max_length = (uint32_t)(size - VORN_SIZEOF_VORN_ARRAY);
}

// Fixture that gives each test its own nursery. A test calls make_nursery first, then either
// rebuild to place pinned objects or the fragment allocator directly, and reads the outcome
// through fragments().
class NurseryTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Outside the fresh process nothing is configured, so the settings below never reach the
        // process that launches the tests.
        if (!in_fresh_process())
            return;
        GTEST_FLAG_SET(death_test_style, "threadsafe");
        sgen_nursery_clear_policy = CLEAR_AT_TLAB_CREATION;
        // BoundsAndMembership finds a fragment straight after make_nursery, so this hook has to be
        // in place before a nursery is set up.
        sgen_minor_collector.init_nursery = simple_init_nursery;
    }
    // A nursery of max bytes (aligned to its size) of which initial bytes are usable.
    char *make_nursery(size_t initial, size_t max)
    {
        // Alignment to its own size lets a membership check compare addresses shifted right by
        // sgen_nursery_bits, so max has to be a power of two.
        char *start = (char *)aligned_block(max, max);
        GCMemSection *section = (GCMemSection *)aligned_block(sizeof(GCMemSection), 8);
        section->data = start;
        // The section ends at the usable limit, not at max; resizing moves this end, as the
        // dynamic nursery test checks.
        section->end_data = start + initial;
        // Counted over max and rounded up, so that the table still covers the nursery after it has
        // grown beyond its initial size.
        section->num_scan_start = (max + SGEN_SCAN_START_SIZE - 1) / SGEN_SCAN_START_SIZE;
        section->scan_starts = (char **)aligned_block(sizeof(char *) * section->num_scan_start, 8);
        sgen_nursery_section = section;
        // Fragments left from an earlier nursery would otherwise stay in the list beside the new
        // ones and hand out memory outside these bounds.
        sgen_fragment_allocator_release(&mutator_allocator);
        vorneg_g_free(sgen_space_bitmap); // bounds are set once per process outside tests
        sgen_nursery_allocator_set_nursery_bounds(start, initial, max);
        return start;
    }
    // Pins objects of the given sizes at the given offsets and rebuilds the fragments.
    size_t rebuild(char *start, const std::vector<std::pair<size_t, int32_t>> &pinned)
    {
        sgen_init_pinning();
        sgen_finish_pinning();
        // Offsets are bytes from the nursery start. The objects must not overlap and must end
        // inside the nursery, as nothing here checks it.
        for (auto [offset, size] : pinned) {
            GCObject *obj = (GCObject *)(start + offset);
            place_object(obj, (size_t)size);
            // Each object is both marked pinned in its header and staged for the pin queue. The
            // rebuild takes the header mark off again, which the gap test checks on the object at
            // offset 0.
            SGEN_PIN_OBJECT(obj);
            sgen_pin_stage_ptr(obj);
        }
        // The order is fixed: the staged pointers go into the queue, the queue is matched to the
        // section, and only then can the fragments be built around the pinned objects. The result
        // is the number of free bytes in the fragments.
        sgen_optimize_pin_queue();
        sgen_pinning_setup_section(sgen_nursery_section);
        return sgen_build_nursery_fragments(sgen_nursery_section);
    }
    static std::vector<std::pair<char *, char *>> fragments()
    {
        std::vector<std::pair<char *, char *>> out;
        // The two low bits of next are not part of the address and are masked off before following
        // it. Each pair starts at fragment_next, so it shows what is still free, and no thread may
        // be allocating during the walk.
        for (SgenFragment *f = mutator_allocator.alloc_head; f; f = (SgenFragment *)((uintptr_t)f->next & ~(uintptr_t)3))
            out.emplace_back(f->fragment_next, f->fragment_end);
        return out;
    }
};

TEST_F(NurseryTest, BoundsAndMembership)
{
    SGEN_HEAP_FRESH_PROCESS();
    char *start = make_nursery(1 * MiB, 1 * MiB);
    // 1 MiB is 2 to the power 20. The bitmap size of 256 checked next works out at one unit for
    // 4096 bytes of nursery.
    EXPECT_EQ(sgen_nursery_bits, 20);
    EXPECT_EQ(sgen_space_bitmap_size, 256u);
    EXPECT_TRUE(sgen_ptr_in_nursery(start));
    // The range is half open: the last byte belongs to the nursery, while the address just past it
    // and the one just before the start do not.
    EXPECT_TRUE(sgen_ptr_in_nursery(start + MiB - 1));
    EXPECT_FALSE(sgen_ptr_in_nursery(start + MiB));
    EXPECT_FALSE(sgen_ptr_in_nursery(start - 1));
    EXPECT_FALSE(sgen_ptr_in_nursery(nullptr));
    EXPECT_EQ(fragments().size(), 1u);
}

TEST_F(NurseryTest, GapsBelow512BytesBecomeFillersAndLargerOnesFragments)
{
    SGEN_HEAP_FRESH_PROCESS();
    char *start = make_nursery(64 * KiB, 64 * KiB);
    // Objects at 0 (64 bytes), 568 (a 504-byte gap before it), 1144 (a 512-byte gap) and
    // 1168 (a 24-byte gap, zeroed).
    memset(start, 0xcd, 64 * KiB);
    // The gaps run from 64 to 568 (504 bytes), 632 to 1144 (512), 1160 to 1184 (24) and 1248 to
    // the end. Only the second and the last reach 512 bytes, so the total is 512 + 65536 - 1248 =
    // 64800.
    size_t total = rebuild(start, {{0, 64}, {568, 64}, {1144, 16}, {1184, 64}});
    auto frags = fragments();
    ASSERT_EQ(frags.size(), 2u);
    EXPECT_EQ(frags[0], std::make_pair(start + 632, start + 1144));
    EXPECT_EQ(frags[1], std::make_pair(start + 1248, start + 64 * KiB));
    EXPECT_EQ(total, 512u + 64 * KiB - 1248);
    GCObject *filler = (GCObject *)(start + 64);
    // A filler looks like an ordinary array whose size spans the gap exactly, so a walk over the
    // nursery can step from the object at 0 to the one at 568.
    EXPECT_EQ(filler->vtable, (VornVtable *)sgen_client_array_fill_vtable());
    EXPECT_EQ(sgen_safe_object_get_size(filler), 504u);
    EXPECT_EQ(filler->synchronisation, (void *)~(uintptr_t)0);
    // A 24-byte gap gets no filler array. The memory was set to 0xcd beforehand, so zeros here can
    // only come from the rebuild.
    for (size_t i = 1160; i < 1184; ++i)
        EXPECT_EQ(start[i], 0) << i;
    EXPECT_FALSE(SGEN_OBJECT_IS_PINNED((GCObject *)start));
    EXPECT_EQ(sgen_nursery_section->scan_starts[0], start);
}

TEST_F(NurseryTest, RangeAllocationTakesTheLaterOfTheLargestFragments)
{
    SGEN_HEAP_FRESH_PROCESS();
    char *start = make_nursery(64 * KiB, 64 * KiB);
    sgen_fragment_allocator_release(&mutator_allocator);
    // A fragment is added at the head of the list, so adding from the highest address down leaves
    // the list in ascending order: 0, 10000, 20000.
    sgen_fragment_allocator_add(&mutator_allocator, start + 20000, start + 23000);
    sgen_fragment_allocator_add(&mutator_allocator, start + 10000, start + 13000);
    sgen_fragment_allocator_add(&mutator_allocator, start, start + 1000);
    size_t got = 0;
    // No fragment holds 4096 bytes, but the minimum of 40 allows a shorter result. Two fragments
    // tie at 3000 bytes and the one later in the list wins; it is used up whole and leaves.
    void *p = sgen_nursery_alloc_range(4096, 40, &got);
    EXPECT_EQ(p, start + 20000);
    EXPECT_EQ(got, 3000u);
    EXPECT_EQ(fragments().size(), 2u);
    // Here the first fragment holds all 800 bytes, so it is taken although a larger one exists.
    p = sgen_nursery_alloc_range(800, 40, &got);
    EXPECT_EQ(p, start);
    EXPECT_EQ(got, 800u);
    EXPECT_EQ(fragments().size(), 1u); // 200 bytes left: the first fragment is unlinked
}

TEST_F(NurseryTest, ExhaustedFragmentsLeaveTheListAndTheirRestBecomesAFiller)
{
    SGEN_HEAP_FRESH_PROCESS();
    char *start = make_nursery(64 * KiB, 64 * KiB);
    sgen_fragment_allocator_release(&mutator_allocator);
    sgen_fragment_allocator_add(&mutator_allocator, start + 8192, start + 8192 + 1600);
    sgen_fragment_allocator_add(&mutator_allocator, start, start + 1600);
    // 1600 - 1088 leaves exactly 512 bytes, the smallest rest that keeps a fragment listed. The
    // next allocation takes all of it, and only the fragment at 8192 remains.
    EXPECT_EQ(sgen_nursery_alloc(1088), start);
    EXPECT_EQ(fragments().size(), 2u); // 512 left: the fragment stays
    EXPECT_EQ(sgen_nursery_alloc(512), start + 1088);
    EXPECT_EQ(fragments().size(), 1u);
}

TEST_F(NurseryTest, LeavingLessThan512BytesUnlinks)
{
    SGEN_HEAP_FRESH_PROCESS();
    char *start = make_nursery(64 * KiB, 64 * KiB);
    sgen_fragment_allocator_release(&mutator_allocator);
    sgen_fragment_allocator_add(&mutator_allocator, start + 8192, start + 8192 + 1600);
    sgen_fragment_allocator_add(&mutator_allocator, start, start + 1600);
    // 1600 - 1096 leaves 504 bytes, just below the 512 limit, so the rest turns into a filler at
    // once.
    EXPECT_EQ(sgen_nursery_alloc(1096), start);
    auto frags = fragments();
    ASSERT_EQ(frags.size(), 1u);
    EXPECT_EQ(frags[0].first, start + 8192);
    GCObject *rest = (GCObject *)(start + 1096);
    EXPECT_EQ(rest->vtable, (VornVtable *)sgen_client_array_fill_vtable());
    EXPECT_EQ(sgen_safe_object_get_size(rest), 504u);
    // The filler is the right size for this request, but its memory has left the allocator, so the
    // object comes from the second fragment.
    EXPECT_EQ(sgen_nursery_alloc(504), start + 8192);
}

TEST_F(NurseryTest, AFullyPinnedNurseryHasNoFragments)
{
    SGEN_HEAP_FRESH_PROCESS();
    char *start = make_nursery(64 * KiB, 64 * KiB);
    std::vector<std::pair<size_t, int32_t>> pins;
    // Eight objects of 8000 bytes stand 8192 apart, leaving gaps of 192 bytes. All of those are
    // too short for a fragment and become fillers.
    for (size_t off = 0; off < 64 * KiB; off += 8192)
        pins.emplace_back(off, 8000);
    // The message is logged only at a raised debug level, and with no debug file set it arrives on
    // stderr, where the capture picks it up.
    sgen_gc_debug_level = 1;
    sgen_gc_debug_file = nullptr;
    testing::internal::CaptureStderr();
    size_t total = rebuild(start, pins);
    std::string log = testing::internal::GetCapturedStderr();
    sgen_gc_debug_level = 0;
    EXPECT_EQ(total, 0u);
    EXPECT_EQ(mutator_allocator.alloc_head, nullptr);
    // An empty fragment list gives null, not a fatal error.
    EXPECT_EQ(sgen_nursery_alloc(64), nullptr);
    EXPECT_NE(log.find(" Nursery fully pinned\n"), std::string::npos) << log;
    EXPECT_EQ(((GCObject *)(start + 8000))->vtable, (VornVtable *)sgen_client_array_fill_vtable());
}

TEST_F(NurseryTest, RebuildSplitsFreeRangesAtTheUsableLimit)
{
    SGEN_HEAP_FRESH_PROCESS();
    char *start = make_nursery(256 * KiB, 1 * MiB);
    // The object occupies 8000 to 8064. The free range above it crosses the usable limit at 256
    // KiB and is cut there, giving three fragments. The total counts the memory beyond the limit
    // too, so it is not the amount that can be allocated.
    size_t total = rebuild(start, {{1000 * 8, 64}});
    auto frags = fragments();
    ASSERT_EQ(frags.size(), 3u);
    EXPECT_EQ(frags[1], std::make_pair(start + 8064, start + 256 * KiB));
    EXPECT_EQ(frags[2], std::make_pair(start + 256 * KiB, start + MiB));
    EXPECT_EQ(total, MiB - 64);
    void *p = sgen_nursery_alloc(8000);
    // The first fragment holds one object of 8000 bytes and the second, with 254080 bytes, holds
    // 31, so the 33rd request fails. The loop allows 41 requests; if the upper 768 KiB were handed
    // out, the last of them would still succeed.
    for (int i = 0; i < 40 && p; ++i)
        p = sgen_nursery_alloc(8000);
    EXPECT_EQ(p, nullptr); // memory above the usable limit is never handed out
}

size_t test_sections;
// The collector hook is a plain function pointer and cannot capture, so the section count passes
// through a global that the test sets.
size_t num_sections() { return test_sections; }

TEST_F(NurseryTest, ADynamicNurseryGrowsWithTheOldGeneration)
{
    SGEN_HEAP_FRESH_PROCESS();
    make_nursery(512 * KiB, 2 * MiB);
    sgen_major_collector.block_bytes = 16384;
    sgen_major_collector.get_num_major_sections = num_sections;
    // 3 MiB is 192 sections of 16384 bytes and leaves the nursery at 512 KiB; 5 MiB, 320 sections,
    // doubles it.
    test_sections = 3 * MiB / 16384;
    sgen_resize_nursery(false);
    EXPECT_EQ(sgen_nursery_size, 512 * KiB);
    test_sections = 5 * MiB / 16384;
    sgen_resize_nursery(false);
    EXPECT_EQ(sgen_nursery_size, 1 * MiB);
    EXPECT_EQ(sgen_nursery_section->end_data - sgen_nursery_section->data, (ptrdiff_t)(1 * MiB));
    // With true the nursery halves even though the old generation still counts 5 MiB, and a second
    // call stops at the initial 512 KiB.
    sgen_resize_nursery(true);
    EXPECT_EQ(sgen_nursery_size, 512 * KiB);
    sgen_resize_nursery(true);
    EXPECT_EQ(sgen_nursery_size, 512 * KiB);
    sgen_major_collector.get_num_major_sections = nullptr;
}

TEST_F(NurseryTest, SerialRangeAllocation)
{
    SGEN_HEAP_FRESH_PROCESS();
    char *start = make_nursery(64 * KiB, 64 * KiB);
    // A separate allocator over the same memory. The fragment that make_nursery left in
    // mutator_allocator overlaps it, which is harmless only because this test allocates nothing
    // from there.
    SgenFragmentAllocator allocator = {};
    sgen_fragment_allocator_add(&allocator, start + 20000, start + 23000);
    sgen_fragment_allocator_add(&allocator, start + 10000, start + 13000);
    sgen_fragment_allocator_add(&allocator, start, start + 1000);
    size_t got = 0;
    EXPECT_EQ(sgen_fragment_allocator_serial_range_alloc(&allocator, 4096, 40, &got), start + 20000);
    EXPECT_EQ(got, 3000u);
    // The 1000-byte fragment is too small, so the one at 10000 serves the request and keeps 1000
    // bytes. After that no fragment reaches the minimum of 4000, and the last request returns
    // null.
    EXPECT_EQ(sgen_fragment_allocator_serial_range_alloc(&allocator, 2000, 40, &got), start + 10000);
    EXPECT_EQ(got, 2000u);
    EXPECT_EQ(sgen_fragment_allocator_serial_range_alloc(&allocator, 5000, 4000, &got), nullptr);
    sgen_fragment_allocator_release(&allocator);
}

TEST_F(NurseryTest, InvalidSizesAndRangesAreFatal)
{
    SGEN_HEAP_FRESH_PROCESS();
    make_nursery(64 * KiB, 64 * KiB);
    // An object of 16 bytes may lie in the nursery, as place_object puts one there, but allocating
    // that size is refused.
    EXPECT_DEATH(sgen_nursery_alloc(16), "Invalid nursery object size");
    EXPECT_DEATH(sgen_nursery_alloc(8009), "Invalid nursery object size");
    EXPECT_DEATH(sgen_clear_range((char *)64, (char *)32), "Invalid range");
    // An empty fragment, with equal start and end, is refused just like a reversed one.
    EXPECT_DEATH(sgen_fragment_allocator_add(&mutator_allocator, (char *)64, (char *)64),
                 "fragment->fragment_end > fragment->fragment_start");
}

TEST_F(NurseryTest, TwoThreadsBumpingOneFragmentNeverOverlap)
{
    SGEN_HEAP_FRESH_PROCESS();
    char *start = make_nursery(1 * MiB, 1 * MiB);
    for (int round = 0; round < 20; ++round) {
        // Rebuilding with no pinned objects makes the whole nursery one fragment again, so both
        // threads compete for the same bump pointer in each round.
        rebuild(start, {});
        std::vector<char *> got[2];
        std::atomic<int> started{0};
        std::thread threads[2];
        for (int t = 0; t < 2; ++t) {
            threads[t] = std::thread([&, t] {
                test_host_start::enter_managed_thread();
                // Neither thread allocates until both have arrived; otherwise the first could
                // empty the nursery before the second starts.
                test_wait::arrive_and_wait_polling(started, 2);
                // Unequal sizes make a lost or repeated bump show up as an overlap. Each thread
                // writes only its own vector, which is read after the join, so no lock is needed.
                size_t size = t ? 48 : 72;
                while (char *p = (char *)sgen_nursery_alloc(size))
                    got[t].push_back(p);
                test_host_start::leave_managed_thread();
            });
        }
        // The joining thread blocks, so it waits in a GC-safe state where it cannot hold up a
        // collection.
        test_host_start::in_gc_safe([&] {
            for (auto &th : threads)
                th.join();
        });
        std::vector<std::pair<char *, size_t>> all;
        for (char *p : got[0])
            all.emplace_back(p, 72);
        for (char *p : got[1])
            all.emplace_back(p, 48);
        // Once sorted by address, comparing neighbours is enough to rule out an overlap between
        // any two objects.
        std::sort(all.begin(), all.end());
        for (size_t i = 1; i < all.size(); ++i)
            ASSERT_GE(all[i].first, all[i - 1].first + all[i - 1].second) << round;
        // 1 MiB / 80 is 13107. Even if all objects had 72 bytes about 14500 would fit, so the
        // bound leaves room for the unusable tail but catches threads that stop early.
        ASSERT_GT(all.size(), (size_t)(1 * MiB / 80));
    }
}

} // namespace
