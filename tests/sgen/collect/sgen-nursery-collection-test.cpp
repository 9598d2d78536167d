// Nursery collections of the whole engine, one hand-made case at a time on objects of the
// fixture's classes: each root kind, conservative pinning, promotion failure, pin-queue edge cases
// (fillers, duplicates, no free fragment), the card scan of mark-and-sweep blocks, handles, weak
// fields and the collecting thread's own stack. Random graphs over the runtime core's classes
// are checked in test_sgen_jit and test_sgen_stress.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "metadata/class/class-internals.h"
#include "metadata/class/class-services.h"
#include "sgen/collect/sgen-collect-engine.h"
#include "sgen/collect/sgen-collect-support.h"
#include "sgen/collect/sgen-nursery-fixture.h"
#include "sgen/spaces/sgen-alloc.h"
#include "sgen/spaces/sgen-cardtable.h"
#include "sgen/core/sgen-gc.h"
#include "sgen/collection/sgen-gc-requests.h"
#include "sgen/collection/sgen-gchandles.h"
#include "sgen/spaces/sgen-los.h"
#include "sgen/collection/sgen-marksweep-scan.h"
#include "sgen/collection/sgen-marksweep-sweep.h"
#include "sgen/spaces/sgen-marksweep.h"
#include "sgen/spaces/sgen-memory-governor.h"
#include "sgen/spaces/sgen-nursery-allocator.h"
#include "sgen/collection/sgen-pinning.h"
#include "sgen/core/sgen-pointer-queue.h"
#include "sgen/collection/sgen-roots.h"
#include "sgen/core/gc-profiler-hooks.h"

using namespace sgen_collect;

namespace {

TEST_F(NurseryCollectionTest, EachRootKindPromotesAndAConservativeRootPins)
{
    static GCObject *precise[2], *wbarrier[1], *pinned[1];
    sgen_register_root((char *)precise, sizeof precise, vorn_gc_make_root_descr_all_refs(2), ROOT_TYPE_NORMAL, 0,
                       nullptr, "precise");
    sgen_register_root((char *)wbarrier, sizeof wbarrier, vorn_gc_make_vector_descr(), ROOT_TYPE_WBARRIER, 0,
                       nullptr, "wbarrier");
    sgen_register_root((char *)pinned, sizeof pinned, 0, ROOT_TYPE_PINNED, 0, nullptr, "pinned");
    GCVTable *vt = vtable("Ref32");
    // Allocated on a thread that is gone by the collection, so no stack word of this one holds
    // the objects.
    on_other_thread([&] {
        // A stale stack word naming the nursery's start (the sanitizer's frames leave some) may
        // pin the nursery's first object conservatively: that one is a filler.
        sgen_alloc_obj(vt, 32);
        GCObject *child = sgen_alloc_obj(vt, 32);
        ((uint64_t *)child)[3] = 0x1234;
        GCObject *c = sgen_alloc_obj(vt, 32);
        ((GCObject **)c)[2] = child;
        precise[0] = sgen_alloc_obj(vt, 32);
        vorn_gc_wbarrier_generic_store_internal(&wbarrier[0], sgen_alloc_obj(vt, 32));
        pinned[0] = c;
    });
    GCObject *c = pinned[0];
    collect();
    EXPECT_FALSE(sgen_ptr_in_nursery(precise[0]));
    EXPECT_FALSE(sgen_ptr_in_nursery(wbarrier[0]));
    EXPECT_EQ(pinned[0], c);
    EXPECT_TRUE(sgen_ptr_in_nursery(c));
    EXPECT_EQ(*(mword *)c & SGEN_VTABLE_BITS_MASK, 0u) << "a pinned object is untagged afterwards";
    GCObject *moved_child = ((GCObject **)c)[2];
    EXPECT_FALSE(sgen_ptr_in_nursery(moved_child));
    EXPECT_EQ(((uint64_t *)moved_child)[3], 0x1234u);
    // An old slot to the pinned object is remembered: its card is set after the collection.
    GCObject *old = precise[0];
    vorn_gc_wbarrier_generic_store_internal(&((GCObject **)old)[2], c);
    collect();
    EXPECT_EQ(((GCObject **)old)[2], c);
    EXPECT_TRUE(sgen_card_table_address_is_marked((mword) & ((GCObject **)old)[2]));
    sgen_deregister_root((char *)precise);
    sgen_deregister_root((char *)wbarrier);
    sgen_deregister_root((char *)pinned);
}

// The major heap is filled to the governor's limit; a nursery object held from an old object's
// field then cannot be promoted: it is pinned in place, the old slot is remembered, and the
// collection's true result makes the request follow with a major collection, forced as the
// request was.
TEST_F(NurseryCollectionTest, AFailedPromotionPinsTheObjectAndAsksForAMajorCollection)
{
    expect_child_passes(nullptr, nullptr, [] {
            record_collections_from_trace();
            sgen_memgov_init(SGEN_MIN_MAX_HEAP_SIZE, 0, false, 0, 0);
            static GCObject *roots[1];
            sgen_register_root((char *)roots, sizeof roots, vorn_gc_make_root_descr_all_refs(1), ROOT_TYPE_NORMAL, 0,
                               nullptr, "roots");
            GCVTable *holder_vt = vtable("Ref24");
            GCObject *holder = sgen_alloc_obj_mature(holder_vt, 24);
            roots[0] = holder;
            GCVTable *big = vtable("Plain5000");
            while (major_alloc_object(big, 5000, false)) {
            }
            // Static data is no root: only the old field holds the young object.
            static GCObject *young;
            on_other_thread([&] {
                young = sgen_alloc_obj(big, 5000);
                ((uint64_t *)young)[2] = 77;
                vorn_gc_wbarrier_generic_store_internal(&((GCObject **)holder)[2], young);
            });
            // A forced request: the overflow collection that follows is forced too, so it ends by
            // working out the next allowance from what survived: the trigger size, fresh from the
            // governor's start, moves by what survived.
            // The fixture's stand-in says the heap is never swept; the allowance needs the truth.
            sgen_major_collector.have_swept = major_have_swept;
            sgen_memgov_init(SGEN_MIN_MAX_HEAP_SIZE, 0, false, 0, 0);
            size_t trigger_before = sgen_memgov_major_collection_trigger_size();
            sgen_gc_lock();
            sgen_perform_collection(0, GENERATION_NURSERY, "user request", true, true);
            sgen_gc_unlock();
            int failures = 0;
            failures += 16 * (sgen_memgov_major_collection_trigger_size() == trigger_before);
            failures += ((GCObject **)holder)[2] != young;
            failures += 2 * (((uint64_t *)young)[2] != 77 || (*(mword *)young & SGEN_VTABLE_BITS_MASK));
            failures += 4 * !sgen_card_table_address_is_marked((mword) & ((GCObject **)holder)[2]);
            auto &req = recorded_collections();
            failures += 8 * (req.size() != 2 || req[0].generation != GENERATION_NURSERY ||
                             req[1].generation != GENERATION_OLD || req[1].reason != "Minor overflow" ||
                             !req[1].overflow);
            return failures;
    });
}

// Workers of a parallel nursery collection count what they promote on their own and add it to
// the promoted and major-allocated totals when they stop: after the collection both totals have
// grown by exactly what left the nursery, for a few objects (far below the amount at which a
// worker adds its count early) and for many (far above it).
TEST_F(NurseryCollectionTest, ParallelPromotionsAreCountedExactlyInTheTotals)
{
    constexpr int MAX_OBJECTS = 40000;
    for (int objects : {1, 300, MAX_OBJECTS}) {
        SCOPED_TRACE(objects);
        static int count;
        count = objects;
        expect_child_passes("major=marksweep,minor=simple-par,nursery-size=16m", nullptr, [] {
            static GCObject *roots[MAX_OBJECTS];
            sgen_register_root((char *)roots, sizeof roots, vorn_gc_make_root_descr_all_refs(MAX_OBJECTS),
                               ROOT_TYPE_NORMAL, 0, nullptr, "roots");
            GCVTable *vt = vtable("Ref32");
            sgen_gc_collect(GENERATION_NURSERY); // what start-up left in the nursery
            on_other_thread([vt] {
                for (int i = 0; i < count; ++i)
                    roots[i] = sgen_alloc_obj(vt, 32);
            });
            uint64_t promoted_before = sgen_total_promoted_size, allocated_before = sgen_total_allocated_major;
            sgen_gc_collect(GENERATION_NURSERY);
            uint64_t left = 0;
            for (int i = 0; i < count; ++i)
                left += !sgen_ptr_in_nursery(roots[i]);
            uint64_t slot = (uint64_t)block_obj_sizes[ms_find_block_obj_size_index(32)];
            int failures = 0;
            failures |= (left < (uint64_t)count / 2) << 0;
            failures |= (sgen_total_promoted_size - promoted_before != left * 32) << 1;
            failures |= (sgen_total_allocated_major - allocated_before != left * slot) << 2;
            return failures;
        });
    }
}

// The runtime keeps the pinned objects of each collection for a profiler that subscribed to the
// roots: the filler's interior pins nothing, and the object named three times is pinned once.
// (The engine's own threads may pin objects of their own beside them.)
TEST_F(NurseryCollectionTest, PinningSkipsFillersAndDuplicates)
{
    ProfilerEvents &events = profiler_events();
    static void *pins[4];
    sgen_register_root((char *)pins, sizeof pins, 0, ROOT_TYPE_PINNED, 0, nullptr, "pins");
    GCVTable *vt = vtable("Plain64");
    GCObject *gone = sgen_alloc_obj(vt, 64);
    GCObject *kept = sgen_alloc_obj(vt, 64);
    sgen_clear_range((char *)gone, (char *)gone + 64);
    pins[0] = (char *)gone + 40;
    pins[1] = kept;
    pins[2] = (char *)kept + 8;
    pins[3] = kept;
    events.pinned_seen.clear();
    collect();
    std::vector<void *> objects = events.pinned_seen;
    EXPECT_EQ(std::count(objects.begin(), objects.end(), (void *)kept), 1);
    for (void *obj : objects)
        EXPECT_FALSE((char *)obj >= (char *)gone && (char *)obj < (char *)gone + 64) << "a filler was pinned";
    EXPECT_TRUE(sgen_ptr_in_nursery(kept));
    sgen_deregister_root((char *)pins);
}

// A nursery of 64 KiB (in a child started with that size) filled with small objects held pinned
// (more than it holds): the allocations collect as they go, until every gap is taken and the
// collection that finds no free fragment left switches to degraded mode.
TEST_F(NurseryCollectionTest, ANurseryWithNoFreeFragmentLeft)
{
    expect_child_passes("major=marksweep,nursery-size=64k", nullptr, [] {
        constexpr int HELD = 4096;
        static void *held[HELD];
        sgen_register_root((char *)held, sizeof held, 0, ROOT_TYPE_PINNED, 0, nullptr, "held");
        GCVTable *vt = vtable("Plain24");
        int failures = sgen_nursery_size != 64 * KiB;
        for (int i = 0; i < HELD; ++i)
            held[i] = sgen_alloc_obj(vt, 24);
        sgen_gc_lock();
        sgen_perform_collection(0, GENERATION_NURSERY, "test", false, true);
        sgen_gc_unlock();
        failures += 2 * (sgen_degraded_mode == 0);
        return failures;
    });
}

// Records the objects a scan hands to scan_object (a test clears it before it scans).
std::vector<GCObject *> scanned;
void record_scan(GCObject *obj, SgenDescriptor, SgenGrayQueue *) { scanned.push_back(obj); }

// A fresh block of the size class, every slot allocated; its first object.
GCObject *fill_fresh_block(GCVTable *vt, size_t size)
{
    GCObject *first = nullptr;
    for (;;) {
        GCObject *obj = major_alloc_object(vt, size, true);
        MarkSweepBlock *block = MS_BLOCK_FOR_OBJ(obj);
        if (!first && (char *)obj == MS_BLOCK_FIRST_SLOT(block))
            first = obj;
        if (first && (char *)obj == MS_BLOCK_FIRST_SLOT(block) + (MS_BLOCK_OBJ_COUNT(block) - 1) * block->slot_size)
            return first;
    }
}

// The blocks are filled by the major collector's allocator directly; their objects are garbage
// the next major collection sweeps.
TEST_F(NurseryCollectionTest, BlockCardScansVisitTheSlotsOnDirtyCards)
{
    SgenObjectOperations ops = {};
    ops.scan_object = record_scan;
    ScanCopyContext ctx = {&ops, nullptr};
    struct Case {
        size_t size;
        std::vector<int> dirty_cards;
        std::vector<int> scanned_slots;
    } cases[] = {
        {24, {0}, {0, 1, 2, 3, 4, 5, 6, 7, 8}},
        {5360, {15}, {1}},
        {5360, {15, 21}, {1, 2}},
        {5360, {31}, {2}},
        {512, {1}, {0, 1}},
    };
    for (const Case &c : cases) {
        GCVTable *vt = vtable(("Ref" + std::to_string(c.size)).c_str());
        ASSERT_EQ(instance_size(vt), c.size);
        GCObject *first = fill_fresh_block(vt, c.size);
        MarkSweepBlock *block = MS_BLOCK_FOR_OBJ(first);
        memset(sgen_card_table_get_shadow_card_address((mword)block), 0, ms_block_size / CARD_SIZE_IN_BYTES);
        for (int card : c.dirty_cards)
            *sgen_card_table_get_shadow_card_address((mword)block + (mword)card * CARD_SIZE_IN_BYTES) = 1;
        scanned.clear();
        scan_card_table_for_block(block, CARDTABLE_SCAN_GLOBAL, ctx);
        std::vector<GCObject *> want;
        for (int slot : c.scanned_slots)
            want.push_back((GCObject *)(MS_BLOCK_FIRST_SLOT(block) + (size_t)slot * block->slot_size));
        EXPECT_EQ(scanned, want) << c.size << " " << c.dirty_cards.size();
        memset(sgen_card_table_get_shadow_card_address((mword)block), 0, ms_block_size / CARD_SIZE_IN_BYTES);
    }
}

TEST_F(NurseryCollectionTest, BlockInspectionFindsSlotsAndObjects)
{
    GCVTable *vt = vtable("Ref40");
    GCObject *first = fill_fresh_block(vt, 40);
    MarkSweepBlock *block = MS_BLOCK_FOR_OBJ(first);
    char *start = nullptr;
    bool pinned = true;
    EXPECT_TRUE(major_is_valid_object((char *)first));
    EXPECT_FALSE(major_is_valid_object((char *)first + 8));
    EXPECT_FALSE(major_is_valid_object((char *)block + 8)) << "a header address is no object";
    EXPECT_TRUE(ptr_is_in_major_block((char *)first + 45, &start, &pinned));
    EXPECT_EQ(start, (char *)first + 40);
    EXPECT_FALSE(pinned);
    EXPECT_TRUE(ptr_is_in_major_block((char *)block + 8, &start, &pinned));
    EXPECT_EQ(start, nullptr);
    EXPECT_FALSE(ptr_is_in_major_block((char *)block + ms_block_size + ms_block_size * 4096, &start, &pinned));
    EXPECT_EQ(major_describe_pointer((char *)first + 3), vt);
    long long total = 0, marked = 0;
    major_count_cards(&total, &marked);
    EXPECT_GE(total, (long long)(ms_block_size / CARD_SIZE_IN_BYTES));
    EXPECT_GE(total, marked);
    // The mod-union scans belong to concurrent marking; this collector marks serially.
    EXPECT_DEATH(major_scan_card_table(CARDTABLE_SCAN_MOD_UNION, ScanCopyContext{}, 0, 1, 1),
                 "scan_type == CARDTABLE_SCAN_GLOBAL");
}

} // namespace

namespace {

TEST_F(NurseryCollectionTest, FirstHandlesOfEachTypeAndInvalidValues)
{
    expect_child_passes(nullptr, nullptr, [] {
            int failures = 0;
            failures += sgen_gchandle_new_weakref(nullptr, false) != 1;
            failures += sgen_gchandle_new_weakref(nullptr, true) != 2;
            // Start-up made normal handles already: a new one has the type's code, not slot 0.
            SgenGCHandle normal = sgen_gchandle_new(nullptr, false);
            failures += (normal & 7) != 3;
            failures += sgen_gchandle_new(nullptr, true) != 4;
            failures += sgen_gchandle_new_weak_fields(nullptr) != 5;
            SgenGCHandle second = sgen_gchandle_new(nullptr, false);
            failures += (second & 7) != 3 || second == normal;
            for (SgenGCHandle bad : {0u, 6u, 7u, 14u, 15u}) {
                failures += sgen_gchandle_get_target(bad) != nullptr;
                sgen_gchandle_set_target(bad, (GCObject *)&failures);
                sgen_gchandle_free(bad);
                failures += sgen_gchandle_is_occupied(bad);
            }
            failures += !sgen_gchandle_is_occupied(normal) || !sgen_gchandle_is_occupied(second);
            failures += sgen_gchandle_is_occupied((4096u << 3) | 3);
            return failures;
    });
}

TEST_F(NurseryCollectionTest, HandlesFollowTheirObjectsOrLetThemGo)
{
    ProfilerEvents &events = profiler_events();
    GCVTable *vt = vtable("Ref32");
    SgenGCHandle normal, pinned, weak, weak_dead, retargeted;
    static GCObject *pinned_at;
    on_other_thread([&] {
        // A stale stack word naming the nursery's start (the sanitizer's frames leave some) may
        // pin the nursery's first object conservatively: that one is a filler.
        sgen_alloc_obj(vt, 32);
        normal = sgen_gchandle_new(sgen_alloc_obj(vt, 32), false);
        pinned_at = sgen_alloc_obj(vt, 32);
        pinned = sgen_gchandle_new(pinned_at, true);
        weak = sgen_gchandle_new_weakref(sgen_gchandle_get_target(normal), false);
        weak_dead = sgen_gchandle_new_weakref(sgen_alloc_obj(vt, 32), false);
        retargeted = sgen_gchandle_new(nullptr, false);
        sgen_gchandle_set_target(retargeted, sgen_alloc_obj(vt, 32));
        ((uint64_t *)sgen_gchandle_get_target(retargeted))[3] = 99;
    });
    EXPECT_TRUE(sgen_ptr_in_nursery(sgen_gchandle_get_target(normal)));
    collect();
    GCObject *moved = sgen_gchandle_get_target(normal);
    ASSERT_NE(moved, nullptr);
    EXPECT_FALSE(sgen_ptr_in_nursery(moved));
    EXPECT_EQ(sgen_gchandle_get_target(weak), moved) << "a weak handle follows its live object";
    EXPECT_EQ(sgen_gchandle_get_target(weak_dead), nullptr) << "and reads null when the object died";
    EXPECT_TRUE(sgen_gchandle_is_occupied(weak_dead)) << "the collector never frees a weak handle";
    EXPECT_EQ(sgen_gchandle_get_target(pinned), pinned_at) << "a pinned handle's object stays in place";
    EXPECT_EQ(((uint64_t *)sgen_gchandle_get_target(retargeted))[3], 99u);
    int destroyed = events.handles_deleted;
    for (SgenGCHandle h : {normal, pinned, weak, weak_dead, retargeted})
        sgen_gchandle_free(h);
    EXPECT_EQ(events.handles_deleted - destroyed, 5);
    EXPECT_FALSE(sgen_gchandle_is_occupied(normal));
    EXPECT_EQ(sgen_gchandle_get_target(normal), nullptr);
}

// The holder class of the fixture with words 2 and 3 marked as weak fields: the class's weak-field
// bitmap, kept in its property bag as the runtime keeps it (the loader sets none for our classes).
GCVTable *weak_holder_vtable()
{
    static GCVTable *vt = [] {
        GCVTable *holder = vtable("WeakHolder");
        VornClass *klass = holder->klass;
        static mword bits = (1u << 2) | (1u << 3);
        static VornWeakBitmap bitmap;
        bitmap.head.tag = PROP_WEAK_BITMAP;
        bitmap.nbits = 5;
        bitmap.bits = (uint8_t *)&bits;
        vorn_property_bag_add(&klass->infrequent_data, &bitmap);
        klass->has_weak_fields = 1;
        return holder;
    }();
    return vt;
}

TEST_F(NurseryCollectionTest, WeakFieldsHandlesClearDeadFieldsAndFreeDeadObjects)
{
    // Weak fields are no references of the descriptor (the holder's words 2 and 3 are plain
    // words to the runtime core); only word 4 is traced.
    GCVTable *holder_vt = weak_holder_vtable();
    GCVTable *vt = vtable("Plain32");
    SgenGCHandle live_holder, dead_holder, strong;
    on_other_thread([&] {
        // A stale stack word naming the nursery's start (the sanitizer's frames leave some) may
        // pin the nursery's first object conservatively: that one is a filler.
        sgen_alloc_obj(vt, 32);
        GCObject *holder = sgen_alloc_obj(holder_vt, 40);
        GCObject *kept = sgen_alloc_obj(vt, 32);
        ((uint64_t *)kept)[2] = 5;
        ((GCObject **)holder)[2] = sgen_alloc_obj(vt, 32); // weak, dies
        ((GCObject **)holder)[3] = kept;                   // weak, kept by a normal handle
        ((GCObject **)holder)[4] = sgen_alloc_obj(vt, 32); // strong
        strong = sgen_gchandle_new(kept, false);
        live_holder = sgen_gchandle_new_weak_fields(holder);
        sgen_gchandle_new(holder, false);
        dead_holder = sgen_gchandle_new_weak_fields(sgen_alloc_obj(holder_vt, 40));
    });
    collect();
    GCObject *holder = sgen_gchandle_get_target(live_holder);
    ASSERT_NE(holder, nullptr);
    EXPECT_FALSE(sgen_ptr_in_nursery(holder));
    EXPECT_EQ(((GCObject **)holder)[2], nullptr) << "a dead weak field reads null";
    EXPECT_EQ(((GCObject **)holder)[3], sgen_gchandle_get_target(strong)) << "a live one follows its object";
    EXPECT_FALSE(sgen_ptr_in_nursery(((GCObject **)holder)[4]));
    EXPECT_FALSE(sgen_gchandle_is_occupied(dead_holder)) << "a dead object's weak-fields handle is freed";
}

} // namespace

namespace {

GCObject *stale_target;

// Leaves stale_target in every word of 16 KiB of stack below the caller's frame, where the
// collector's frames are made next.
__attribute__((noinline)) void smear_stack_below()
{
    volatile uintptr_t words[2048];
    for (volatile uintptr_t &w : words)
        w = (uintptr_t)stale_target;
}

GCObject *stale_roots[2];

// Enters the collector itself (takes the GC lock) with stale_roots[1] in a local of this frame
// and stale words naming stale_roots[0] in the stack below it, where the collector's frames are
// made; nothing else of this frame names either object.
__attribute__((noinline)) void collect_holding_the_second()
{
    GCObject *volatile held = stale_roots[1];
    smear_stack_below();
    sgen_gc_lock();
    sgen_perform_collection(0, GENERATION_NURSERY, "user request", true, true);
    sgen_gc_unlock();
    (void)held;
}

// The collecting thread's stack is scanned from where it entered the collector (took the GC
// lock): stale words in the collector's frames pin nothing, while a word of the frame that
// entered it still pins.
TEST_F(NurseryCollectionTest, OnlyTheCollectingThreadsCallersPinNotTheCollectorsOwnFrames)
{
    sgen_register_root((char *)stale_roots, sizeof stale_roots, vorn_gc_make_root_descr_all_refs(2),
                       ROOT_TYPE_NORMAL, 0, nullptr, "stale-word roots");
    GCVTable *vt = vtable("Plain32");
    on_other_thread([&] {
        stale_roots[0] = sgen_alloc_obj(vt, 32);
        stale_roots[1] = sgen_alloc_obj(vt, 32);
        stale_target = stale_roots[0];
    });
    GCObject *second = stale_roots[1];
    collect_holding_the_second();
    EXPECT_NE(stale_roots[0], stale_target) << "a stale word below the collector's entry pinned the first object";
    EXPECT_FALSE(sgen_ptr_in_nursery(stale_roots[0]));
    EXPECT_EQ(stale_roots[1], second) << "a word of the collecting thread's caller pins";
    EXPECT_TRUE(sgen_ptr_in_nursery(stale_roots[1]));
    sgen_deregister_root((char *)stale_roots);
}

} // namespace
