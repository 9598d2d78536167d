// GC handles beyond the collections that move their objects: the per-class statistics and their
// report, the root report of normal handles, predicate clearing of weak handles, freeing twice,
// the profiler's view of handle buckets, and the fatal inconsistencies of the tables.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <mutex>
#include <string>
#include <vector>

#include "sgen/collect/sgen-collect-engine.h"
#include "sgen/collect/sgen-collect-support.h"
#include "sgen/collect/sgen-nursery-fixture.h"
#include "sgen/collection/sgen-gchandles.h"
#include "sgen/spaces/sgen-nursery-allocator.h"
#include "sgen/spaces/sgen-alloc.h"
#include "sgen/collection/sgen-roots.h"

using namespace sgen_collect;

namespace {

using GCHandlesTest = NurseryCollectionTest;

// One line of the statistics report.
std::string stats_line(const char *name, long normal, long weak, long pinned)
{
    // The fixed columns take 97 characters (60, then three times 2 + 10, then the newline), so a
    // line fits as long as the class name stays within its 60. A longer name would shift the
    // columns, and snprintf would cut the line at 159.
    char line[160];
    snprintf(line, sizeof(line), "%-60s  %10ld  %10ld  %10ld\n", name, normal, weak, pinned);
    return line;
}

// Clearing the debug file sends the report to stderr, where the capture can read it. The file
// stays null afterwards, so a test that wants output in a file must set it again.
std::string stats_report()
{
    sgen_gc_debug_file = nullptr;
    testing::internal::CaptureStderr();
    sgen_gchandle_stats_report();
    return testing::internal::GetCapturedStderr();
}

TEST_F(GCHandlesTest, StatisticsCountEachClassByHandleType)
{
    GCObject *obj = alloc(vtable("Plain24"));
    GCObject *other = alloc(vtable("Plain32"));
    // The flag means pinned for sgen_gchandle_new but track for sgen_gchandle_new_weakref. For
    // Plain24 this gives 2 normal, 2 weak (one of each track value) and 3 pinned. The weak-fields
    // handle counts as the 1 weak of Plain32, and the null handle belongs to no class.
    std::vector<SgenGCHandle> handles = {
        sgen_gchandle_new(obj, false),          sgen_gchandle_new(obj, false),          sgen_gchandle_new_weakref(obj, false),
        sgen_gchandle_new_weakref(obj, true),   sgen_gchandle_new(obj, true),           sgen_gchandle_new(obj, true),
        sgen_gchandle_new(obj, true),           sgen_gchandle_new_weak_fields(other),   sgen_gchandle_new(nullptr, false),
    };
    // This must run before the enabling call below, as the later reports rely on the statistics
    // staying on.
    EXPECT_EQ(stats_report(), "") << "nothing is printed until the statistics are enabled";
    sgen_gchandle_stats_enable();
    std::string report = stats_report();
    char heading[160];
    snprintf(heading, sizeof(heading), "\n%-60s  %10s  %10s  %10s\n", "Class", "Normal", "Weak", "Pinned");
    // Searching backwards from position 0 can match only at the start, so the heading must open
    // the report, leading newline included.
    EXPECT_EQ(report.rfind(heading, 0), 0u) << report;
    EXPECT_NE(report.find(stats_line("Test.Plain24", 2, 2, 3)), std::string::npos) << report;
    EXPECT_NE(report.find(stats_line("Test.Plain32", 0, 1, 0)), std::string::npos) << report;
    for (SgenGCHandle handle : handles)
        sgen_gchandle_free(handle);
    report = stats_report();
    EXPECT_EQ(report.find("Test.Plain24"), std::string::npos) << "each report counts afresh:\n" << report;
}

TEST_F(GCHandlesTest, TheDebugOptionPrintsTheStatisticsAfterANurseryCollection)
{
    expect_child_passes(nullptr, "print-gchandles", [] {
        FILE *file = tmpfile();
        sgen_gc_debug_file = file;
        // The handle must stay allocated until the collection has printed its report, or the row
        // would not show 1 normal handle.
        SgenGCHandle handle = sgen_gchandle_new(alloc(vtable("Plain48")), false);
        sgen_gc_collect(GENERATION_NURSERY);
        sgen_gc_debug_file = nullptr;
        std::string text(4096, '\0');
        // The stream was last written, so it has to be repositioned before it may be read.
        rewind(file);
        text.resize(fread(text.data(), 1, text.size(), file));
        sgen_gchandle_free(handle);
        // The child passes by returning 0, so the comparison is inverted: finding the line gives
        // false.
        return text.find(stats_line("Test.Plain48", 1, 0, 0)) == std::string::npos;
    });
}

// A place outside the nursery standing for an old object: only its address is read.
alignas(8) uint64_t old_object[4];

struct Reported {
    std::vector<std::pair<void *, GCObject *>> roots;
};

TEST_F(GCHandlesTest, TheRootReportNamesEachNormalSlotHoldingAnObject)
{
    GCObject *obj = alloc(vtable("Plain24"));
    SgenGCHandle normal = sgen_gchandle_new(obj, false);
    SgenGCHandle empty = sgen_gchandle_new(nullptr, false);
    SgenGCHandle weak = sgen_gchandle_new_weakref(obj, false);
    Reported reported;
    // The callback is a plain function pointer and can capture nothing, so the collected pairs
    // travel through the data argument.
    sgen_gc_handles_report_roots(
        [](void *slot, GCObject *target, void *data) { ((Reported *)data)->roots.emplace_back(slot, target); }, &reported);
    // A handle holds its slot index above the low three bits; those bits hold the table number
    // plus one, as set_slot below decodes them.
    void *normal_slot = (void *)sgen_array_list_get_slot(&gc_handles[HANDLE_NORMAL].slots, normal >> 3);
    void *empty_slot = (void *)sgen_array_list_get_slot(&gc_handles[HANDLE_NORMAL].slots, empty >> 3);
    // Matches are counted instead of comparing the whole list, so handles that other code holds do
    // not disturb the test.
    int normal_seen = 0;
    for (auto &[slot, target] : reported.roots) {
        normal_seen += slot == normal_slot && target == obj;
        EXPECT_NE(slot, empty_slot) << "a slot without an object is no root";
        EXPECT_NE(target, nullptr);
    }
    EXPECT_EQ(normal_seen, 1);
    for (SgenGCHandle handle : {normal, empty, weak})
        sgen_gchandle_free(handle);
}

TEST_F(GCHandlesTest, PredicateClearingTouchesOnlyTheChosenTableAndGeneration)
{
    GCObject *young = alloc(vtable("Plain24"));
    ASSERT_TRUE(sgen_ptr_in_nursery(young));
    // This is no real object, so no collection may run while a handle refers to it; each pass of
    // the loop frees its handles before the next.
    GCObject *old = (GCObject *)old_object;
    struct Case {
        GCObject *target;
        bool track;       // the table the handle is in
        bool track_asked; // the table cleared
        int generation;
        bool cleared;
    } cases[] = {
        {young, false, false, GENERATION_NURSERY, true},
        {young, true, true, GENERATION_NURSERY, true},
        {young, true, false, GENERATION_NURSERY, false}, // the other table is left alone
        {old, false, false, GENERATION_NURSERY, false},  // outside the nursery in a nursery pass
        {old, false, false, GENERATION_OLD, true},
    };
    for (const Case &c : cases) {
        SgenGCHandle handle = sgen_gchandle_new_weakref(c.target, c.track);
        // The second handle sits in the same table but always targets the young object. In the
        // last case the predicate accepts only the old address, so this handle must survive a
        // clearing that empties its neighbour.
        SgenGCHandle spared = sgen_gchandle_new_weakref(young, c.track);
        struct Choice {
            GCObject *target;
            int asked;
        } choice = {c.target, 0};
        sgen_null_links_if(
            [](GCObject *obj, void *data) {
                auto *ch = (Choice *)data;
                ++ch->asked;
                return obj == ch->target && obj != nullptr;
            },
            &choice, c.generation, c.track_asked);
        // The spared handle shares the young target in some cases: only the other cases keep it.
        bool spared_cleared = c.cleared && c.target == young;
        EXPECT_EQ(sgen_gchandle_get_target(handle), c.cleared ? nullptr : c.target)
            << "track " << c.track << "/" << c.track_asked << " generation " << c.generation;
        EXPECT_EQ(sgen_gchandle_get_target(spared), spared_cleared ? nullptr : young);
        // A cleared handle reads as null but still owns its slot, so it has to be freed like any
        // other.
        EXPECT_TRUE(sgen_gchandle_is_occupied(handle)) << "clearing keeps the handle";
        sgen_gchandle_free(handle);
        sgen_gchandle_free(spared);
    }
}

TEST_F(GCHandlesTest, FreeingTwiceIsHarmlessAndEachFreeIsReported)
{
    ProfilerEvents &events = profiler_events();
    SgenGCHandle handle = sgen_gchandle_new(alloc(vtable("Plain24")), false);
    // The counter may already include earlier frees, so only the difference is compared.
    int before = events.handles_deleted;
    sgen_gchandle_free(handle);
    sgen_gchandle_free(handle);
    EXPECT_EQ(events.handles_deleted - before, 2);
    EXPECT_FALSE(sgen_gchandle_is_occupied(handle));
    EXPECT_EQ(sgen_gchandle_get_target(handle), nullptr);
    // The table must still hand out a working handle after the double free. A null target also
    // shows that occupancy does not depend on holding an object.
    SgenGCHandle next = sgen_gchandle_new(nullptr, false);
    EXPECT_TRUE(sgen_gchandle_is_occupied(next));
    sgen_gchandle_free(next);
}

TEST_F(GCHandlesTest, AProfilerHearsOfEachNewHandleBucketAsARoot)
{
    ProfilerEvents &events = profiler_events();
    struct Case {
        bool pinned;
        const char *name;
    } cases[] = {{false, "GC Handle Bucket (SGen, Normal)"}, {true, "GC Handle Bucket (SGen, Pinned)"}};
    for (const Case &c : cases) {
        SgenArrayList *list = &gc_handles[c.pinned ? HANDLE_PINNED : HANDLE_NORMAL].slots;
        uint32_t capacity = list->capacity;
        std::vector<SgenGCHandle> handles;
        // Null handles are enough to fill the table. The limit of 1,048,576 handles ends the loop
        // if the capacity never grows, and the assertion after it then fails.
        while (list->capacity == capacity && handles.size() < (1u << 20))
            handles.push_back(sgen_gchandle_new(nullptr, c.pinned));
        ASSERT_GT(list->capacity, capacity);
        // The bucket holding the last handle is the new one.
        uint32_t index = handles.back() >> 3;
        int bucket = 0;
        while (bucket + 1 < SGEN_ARRAY_LIST_MAX_BUCKETS && list->buckets[bucket + 1] &&
               (void *)sgen_array_list_get_slot(list, index) >= (void *)list->buckets[bucket + 1])
            ++bucket;
        const void *start = (const void *)list->buckets[bucket];
        std::vector<RootEvent> heard = events.root_events_at(start);
        ASSERT_FALSE(heard.empty()) << c.name;
        // The last event for this address is the one that counts, since the same memory may have
        // been registered and released before.
        EXPECT_TRUE(heard.back().registered);
        EXPECT_EQ(heard.back().source, (uint32_t)VORN_ROOT_SOURCE_GC_HANDLE);
        EXPECT_EQ(heard.back().name, c.name);
        for (SgenGCHandle handle : handles)
            sgen_gchandle_free(handle);
    }
}

TEST_F(GCHandlesTest, TheProfilersRootReportNamesRegisteredRootsAndHandlesInBuffersOf32)
{
    ProfilerEvents &events = profiler_events();
    GCVTable *vt = vtable("Plain24");
    // 40 entries exceed one buffer of 32, so the vector root alone forces a full buffer to be
    // sent.
    static GCObject *area[40];
    SgenGCHandle handle;
    // Allocating on another thread keeps direct pointers to the objects out of this thread's
    // frame, leaving the array and the handle to refer to them.
    on_other_thread([&] {
        for (GCObject *&slot : area)
            slot = sgen_alloc_obj(vt, 24);
        handle = sgen_gchandle_new(sgen_alloc_obj(vt, 24), false);
    });
    // The array keeps nothing alive until it is registered, so this has to precede the collection.
    sgen_register_root((char *)area, sizeof(area), vorn_gc_make_vector_descr(), ROOT_TYPE_NORMAL, 1, nullptr, "test");
    {
        // The reset comes right before the collection, so that what is read afterwards stems from
        // that collection alone.
        std::lock_guard<std::mutex> guard(events.roots_lock);
        events.reported.clear();
        events.largest_report = 0;
    }
    collect();
    std::vector<std::pair<const void *, void *>> reported;
    {
        // The list is copied under the lock, and the searches below work on the copy without
        // holding it.
        std::lock_guard<std::mutex> guard(events.roots_lock);
        reported = events.reported;
        EXPECT_EQ(events.largest_report, 32u) << "a full buffer is sent before it overflows";
    }
    auto heard = [&](const void *root, void *obj) {
        return std::count(reported.begin(), reported.end(), std::make_pair(root, obj));
    };
    // The slots are read after the collection, so each pair must carry the updated address. A
    // count of exactly 1 also rules out duplicate reports.
    for (GCObject *&slot : area)
        EXPECT_EQ(heard(&slot, slot), 1) << "each word of the vector root, with the object where it moved";
    void *handle_slot = (void *)sgen_array_list_get_slot(&gc_handles[HANDLE_NORMAL].slots, handle >> 3);
    EXPECT_EQ(heard(handle_slot, sgen_gchandle_get_target(handle)), 1) << "the normal handle's slot";
    // The array is static and outlives the test; left registered, it would keep its 40 objects
    // alive in later collections.
    sgen_deregister_root((char *)area);
    sgen_gchandle_free(handle);
}

// Corrupts the slot of a handle (for the death tests below).
void set_slot(SgenGCHandle handle, uintptr_t word)
{
    *sgen_array_list_get_slot(&gc_handles[(handle & 7) - 1].slots, handle >> 3) = (void *)word;
}

// Stands for a marker that loses its object, which the marking of normal handles must refuse.
void mark_to_null(GCObject **obj, void *) { *obj = nullptr; }
void mark_in_place(GCObject **, void *) {}

TEST_F(GCHandlesTest, InconsistentTablesAreFatal)
{
    // In the first case the handle is 2^31 + 3: the low bits 3 select table 2, and the index 2^28
    // lies beyond its allocated slots.
    struct Case {
        void (*action)();
        const char *message;
    } cases[] = {
        {[] { sgen_gchandle_get_target((1u << 28) * 8 + 3); }, "Why are we accessing an entry that is not allocated"},
        {[] {
             SgenGCHandle handle = sgen_gchandle_new(nullptr, false);
             sgen_gchandle_free(handle);
             sgen_gchandle_set_target(handle, nullptr);
         },
         "Why are we setting the target on an unoccupied slot\\?"},
        {[] {
             // The checked expression ties a nonzero slot word to occupancy. The word 2 is nonzero
             // without counting as occupied.
             set_slot(sgen_gchandle_new(nullptr, false), 2);
             sgen_mark_normal_gc_handles(nullptr, mark_in_place, nullptr);
         },
         "hidden \\? !!occupied : !occupied"},
        {[] {
             // The handle needs a real target, since the failure concerns what the marker leaves
             // behind for an object.
             sgen_gchandle_new(alloc(vtable("Plain24")), false);
             sgen_mark_normal_gc_handles(nullptr, mark_to_null, nullptr);
         },
         "revealed"},
        {[] {
             // With all bits set the slot looks in use, yet its pointer part reveals to null. The
             // null scan context is enough because the check fires first.
             set_slot(sgen_gchandle_new_weakref(nullptr, false), ~(uintptr_t)0);
             sgen_null_link_in_range(GENERATION_OLD, ScanCopyContext{nullptr, nullptr}, false);
         },
         "Why is the hidden pointer NULL\\?"},
    };
    // Each action runs in the death test's child process, so the damaged tables never reach the
    // parent. The messages are regular expressions, hence the escaped question marks.
    for (const Case &c : cases)
        EXPECT_DEATH(c.action(), c.message);
}

} // namespace
