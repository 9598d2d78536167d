// Nursery collections on the fake object model, one hand-made case at a time: each root kind,
// conservative pinning, promotion failure, pin-queue edge cases (fillers, duplicates, no free
// fragment), the card scan of mark-and-sweep blocks, handles. The fake model stays here for
// shapes and states the runtime core does not produce on demand (hand-set weak-field bitmaps,
// objects placed on chosen cards and slots); random graphs over the runtime core's own classes
// are checked in test_sgen_jit and test_sgen_stress.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "sgen/sgen-alloc.h"
#include "sgen/sgen-cardtable.h"
#include "sgen/sgen-driver-double.h"
#include "sgen/sgen-gc-requests.h"
#include "sgen/sgen-gchandles.h"
#include "sgen/sgen-los.h"
#include "sgen/sgen-marksweep-scan.h"
#include "sgen/sgen-marksweep.h"
#include "sgen/sgen-memory-governor.h"
#include "sgen/sgen-nursery-allocator.h"
#include "sgen/sgen-pinning.h"
#include "sgen/sgen-roots.h"
#include "sgen/sgen-simple-nursery.h"
#include "support/sgen-object-model.h"
#include "sgen/sgen-collection-fixture.h"

using namespace sgen_test;

namespace {

TEST_F(NurseryCollectionTest, EachRootKindPromotesAndAConservativeRootPins)
{
    static GCObject *precise[2], *wbarrier[1], *pinned[1];
    sgen_register_root((char *)precise, sizeof precise, vorn_gc_make_root_descr_all_refs(2), ROOT_TYPE_NORMAL, 0,
                       nullptr, "precise");
    sgen_register_root((char *)wbarrier, sizeof wbarrier, vorn_gc_make_vector_descr(), ROOT_TYPE_WBARRIER, 0,
                       nullptr, "wbarrier");
    sgen_register_root((char *)pinned, sizeof pinned, 0, ROOT_TYPE_PINNED, 0, nullptr, "pinned");
    VornVtable *vt = object_vtable(32, {2});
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
// collection's true result makes the request follow with a major collection.
TEST_F(NurseryCollectionTest, AFailedPromotionPinsTheObjectAndAsksForAMajorCollection)
{
    EXPECT_EXIT(
        {
            record_collections_from_trace();
            sgen_memgov_init(SGEN_MIN_MAX_HEAP_SIZE, 0, false, 0, 0);
            static GCObject *roots[1];
            sgen_register_root((char *)roots, sizeof roots, vorn_gc_make_root_descr_all_refs(1), ROOT_TYPE_NORMAL, 0,
                               nullptr, "roots");
            VornVtable *holder_vt = object_vtable(24, {2});
            GCObject *holder = sgen_alloc_obj_mature(holder_vt, 24);
            roots[0] = holder;
            VornVtable *big = object_vtable(5000, {});
            while (major_alloc_object(big, 5000, false)) {
            }
            // Static data is no root: only the old field holds the young object.
            static GCObject *young;
            on_other_thread([&] {
                young = sgen_alloc_obj(big, 5000);
                ((uint64_t *)young)[2] = 77;
                vorn_gc_wbarrier_generic_store_internal(&((GCObject **)holder)[2], young);
            });
            sgen_gc_collect(GENERATION_NURSERY);
            int failures = 0;
            failures += ((GCObject **)holder)[2] != young;
            failures += 2 * (((uint64_t *)young)[2] != 77 || (*(mword *)young & SGEN_VTABLE_BITS_MASK));
            failures += 4 * !sgen_card_table_address_is_marked((mword) & ((GCObject **)holder)[2]);
            auto &req = driver_state().requests;
            failures += 8 * (req.size() != 2 || req[0].generation != GENERATION_NURSERY ||
                             req[1].generation != GENERATION_OLD || req[1].reason != "Minor overflow" ||
                             !req[1].overflow);
            exit(failures);
        },
        ::testing::ExitedWithCode(0), "");
}

TEST_F(NurseryCollectionTest, PinningSkipsFillersAndDuplicates)
{
    static void *pins[4];
    sgen_register_root((char *)pins, sizeof pins, 0, ROOT_TYPE_PINNED, 0, nullptr, "pins");
    VornVtable *vt = object_vtable(64, {});
    GCObject *gone = sgen_alloc_obj(vt, 64);
    GCObject *kept = sgen_alloc_obj(vt, 64);
    sgen_clear_range((char *)gone, (char *)gone + 64);
    pins[0] = (char *)gone + 40;
    pins[1] = kept;
    pins[2] = (char *)kept + 8;
    pins[3] = kept;
    collect();
    ASSERT_EQ(client_calls().pinned_nursery_objects.size(), 1u);
    EXPECT_EQ(client_calls().pinned_nursery_objects[0], kept);
    sgen_deregister_root((char *)pins);
}

TEST_F(NurseryCollectionTest, ANurseryWithNoFreeFragmentLeft)
{
    setup_nursery(64 * 1024);
    static void *held[64];
    sgen_register_root((char *)held, sizeof held, 0, ROOT_TYPE_PINNED, 0, nullptr, "held");
    VornVtable *vt = object_vtable(4000, {});
    for (int i = 0; i < 16; ++i)
        held[i] = sgen_alloc_obj(vt, 4000);
    sgen_gc_lock();
    sgen_perform_collection(0, GENERATION_NURSERY, "test", false, true);
    sgen_gc_unlock();
    EXPECT_NE(sgen_degraded_mode, 0u);
    sgen_degraded_mode = 0;
    sgen_deregister_root((char *)held);
}

// A fresh block of the size class, every slot allocated; its first object.
GCObject *fill_fresh_block(VornVtable *vt, size_t size)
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
        {16, {0}, {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12}},
        {5360, {15}, {1}},
        {5360, {15, 21}, {1, 2}},
        {5360, {31}, {2}},
        {512, {1}, {0, 1}},
    };
    for (const Case &c : cases) {
        VornVtable *vt = object_vtable((int32_t)c.size, {2});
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
    VornVtable *vt = object_vtable(40, {2});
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
}

} // namespace

namespace {

TEST_F(NurseryCollectionTest, FirstHandlesOfEachTypeAndInvalidValues)
{
    EXPECT_EXIT(
        {
            int failures = 0;
            failures += sgen_gchandle_new_weakref(nullptr, false) != 1;
            failures += sgen_gchandle_new_weakref(nullptr, true) != 2;
            failures += sgen_gchandle_new(nullptr, false) != 3;
            failures += sgen_gchandle_new(nullptr, true) != 4;
            failures += sgen_gchandle_new_weak_fields(nullptr) != 5;
            failures += sgen_gchandle_new(nullptr, false) != 11;
            for (SgenGCHandle bad : {0u, 6u, 7u, 14u, 15u}) {
                failures += sgen_gchandle_get_target(bad) != nullptr;
                sgen_gchandle_set_target(bad, (GCObject *)&failures);
                sgen_gchandle_free(bad);
                failures += sgen_gchandle_is_occupied(bad);
            }
            failures += !sgen_gchandle_is_occupied(11) || sgen_gchandle_is_occupied(19);
            exit(failures);
        },
        ::testing::ExitedWithCode(0), "");
}

TEST_F(NurseryCollectionTest, HandlesFollowTheirObjectsOrLetThemGo)
{
    VornVtable *vt = object_vtable(32, {2});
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
    int destroyed = client_calls().gchandles_destroyed;
    for (SgenGCHandle h : {normal, pinned, weak, weak_dead, retargeted})
        sgen_gchandle_free(h);
    EXPECT_EQ(client_calls().gchandles_destroyed - destroyed, 5);
    EXPECT_FALSE(sgen_gchandle_is_occupied(normal));
    EXPECT_EQ(sgen_gchandle_get_target(normal), nullptr);
}

TEST_F(NurseryCollectionTest, WeakFieldsHandlesClearDeadFieldsAndFreeDeadObjects)
{
    // Weak fields are no references of the descriptor; only word 4 is traced.
    VornVtable *holder_vt = object_vtable(40, {4});
    set_weak_fields(holder_vt, {2, 3});
    VornVtable *vt = object_vtable(32, {});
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
    VornVtable *vt = object_vtable(32, {});
    on_other_thread([&] {
        stale_roots[0] = sgen_alloc_obj(vt, 32);
        stale_roots[1] = sgen_alloc_obj(vt, 32);
        stale_target = stale_roots[0];
    });
    GCObject *second = stale_roots[1];
    collect_holding_the_second();
    EXPECT_EQ((char *)stale_target, sgen_nursery_start) << "the nursery's first object";
    EXPECT_NE(stale_roots[0], stale_target) << "a stale word below the collector's entry pinned the first object";
    EXPECT_FALSE(sgen_ptr_in_nursery(stale_roots[0]));
    EXPECT_EQ(stale_roots[1], second) << "a word of the collecting thread's caller pins";
    EXPECT_TRUE(sgen_ptr_in_nursery(stale_roots[1]));
    sgen_deregister_root((char *)stale_roots);
}

} // namespace
