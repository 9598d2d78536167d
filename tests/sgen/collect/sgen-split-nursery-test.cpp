// The split nursery on the whole engine, each case in a child started with "minor=split": objects
// age in the aging space and leave it at the promotion age, old slots to aging objects are
// remembered however they are met, an object too big for the aging space is promoted and counted,
// a copy of this collection is left where it is, a major-heap object moved through the promotion
// hook is not counted as promoted, and the rebuilt free list is split at the barrier so the two
// allocators never share a record.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "sgen/collect/sgen-collect-engine.h"
#include "sgen/collect/sgen-collect-support.h"
#include "sgen/collect/sgen-nursery-fixture.h"
#include "sgen/spaces/sgen-alloc.h"
#include "sgen/spaces/sgen-cardtable.h"
#include "sgen/spaces/sgen-nursery-allocator.h"
#include "sgen/spaces/sgen-split-nursery.h"
#include "sgen/collection/sgen-roots.h"
#include "sgen/collection/sgen-gc-requests.h"
#include "sgen/collection/sgen-marksweep-mark.h"

using namespace sgen_collect;

namespace {

constexpr char SPLIT_PARAMS[] = "major=marksweep,minor=split,nursery-size=4m";

std::string split_params(const char *extra) { return std::string(SPLIT_PARAMS) + extra; }

GCObject *roots[2];

void register_roots()
{
    sgen_register_root((char *)roots, sizeof roots, vorn_gc_make_root_descr_all_refs(2), ROOT_TYPE_NORMAL, 0,
                       nullptr, "split roots");
}

// Where an object is now, read in a frame of its own so no nursery address stays in the caller's
// frame for the next collection's conservative scan to pin.
struct Place {
    bool in_nursery, in_aging_space;
    int age;
    uint64_t payload;
};

__attribute__((noinline)) Place place_of(GCObject *obj)
{
    bool in_nursery = sgen_ptr_in_nursery(obj);
    return {in_nursery, in_nursery && (char *)obj >= sgen_split_nursery_promotion_barrier(),
            in_nursery ? sgen_split_nursery_age_of(obj) : -1, word(obj, 3)};
}

__attribute__((noinline)) Place place_of_root(int i) { return place_of(roots[i]); }
__attribute__((noinline)) Place place_of_child(int i) { return place_of(ref(roots[i], 2)); }

// No mutator fragment reaches above the barrier, no collector fragment below it.
bool fragments_split_at_barrier()
{
    char *barrier = sgen_split_nursery_promotion_barrier();
    for (SgenFragment *f = mutator_allocator.region_head; f; f = f->next_in_order)
        if (f->fragment_end > barrier)
            return false;
    for (SgenFragment *f = sgen_split_nursery_collector_allocator()->region_head; f; f = f->next_in_order)
        if (f->fragment_start < barrier)
            return false;
    return true;
}

// A root object and its child, both Ref32 with a payload in word 3, made on a thread that is gone
// by the collection.
void make_root_with_child(int i)
{
    on_other_thread([i] {
        GCVTable *vt = vtable("Ref32");
        GCObject *child = sgen_alloc_obj(vt, 32);
        word(child, 3) = 0xc0 + (uint64_t)i;
        GCObject *parent = sgen_alloc_obj(vt, 32);
        word(parent, 3) = 0xa0 + (uint64_t)i;
        ref(parent, 2) = child;
        roots[i] = parent;
    });
}

// With promotion age N a survivor spends N collections in the aging space, one age older each
// time, and leaves the nursery at collection N + 1, counted as promoted then.
TEST_F(NurseryCollectionTest, SurvivorsAgeUntilThePromotionAge)
{
    for (int promote_age : {1, 2, 3}) {
        std::string params = split_params((",promotion-age=" + std::to_string(promote_age)).c_str());
        expect_child_passes(params.c_str(), nullptr, [promote_age] {
            register_roots();
            make_root_with_child(0);
            int failures = 0;
            for (int n = 1; n <= promote_age + 1; ++n) {
                uint64_t promoted = sgen_total_promoted_size;
                collect();
                bool leaves = n > promote_age;
                for (Place p : {place_of_root(0), place_of_child(0)}) {
                    failures |= (p.in_nursery == leaves) << 0;
                    failures |= (!leaves && (!p.in_aging_space || p.age != n)) << 1;
                }
                failures |= (place_of_root(0).payload != 0xa0 || place_of_child(0).payload != 0xc0) << 2;
                failures |= (leaves && sgen_total_promoted_size - promoted < 64) << 3;
                failures |= !fragments_split_at_barrier() << 4;
            }
            return failures;
        });
    }
}

// Two old objects hold one young object: the first slot met copies it into the aging space, the
// second meets it forwarded; both slots follow it and both cards stay set while it ages.
TEST_F(NurseryCollectionTest, OldSlotsToAgingObjectsAreRemembered)
{
    expect_child_passes(split_params(",promotion-age=3").c_str(), nullptr, [] {
        GCVTable *vt = vtable("Ref24");
        roots[0] = sgen_alloc_obj_mature(vt, 24);
        roots[1] = sgen_alloc_obj_mature(vt, 24);
        register_roots();
        on_other_thread([] {
            GCObject *young = sgen_alloc_obj(vtable("Ref32"), 32);
            word(young, 3) = 0x5e;
            vorn_gc_wbarrier_generic_store_internal(&ref(roots[0], 2), young);
            vorn_gc_wbarrier_generic_store_internal(&ref(roots[1], 2), young);
        });
        int failures = 0;
        for (int n = 1; n <= 2; ++n) {
            collect();
            Place p = place_of_child(0);
            failures |= (!p.in_aging_space || p.age != n || p.payload != 0x5e) << 0;
            failures |= (ref(roots[0], 2) != ref(roots[1], 2)) << 1;
            for (GCObject *holder : roots)
                failures |= !sgen_card_table_address_is_marked((mword)&ref(holder, 2)) << 2;
        }
        return failures;
    });
}

// With the whole nursery but one granule given to allocation, an object of age 0 that needs more
// than that granule goes to the major heap and is counted as promoted.
TEST_F(NurseryCollectionTest, AnObjectTooBigForTheAgingSpaceIsPromotedAndCounted)
{
    expect_child_passes(split_params(",alloc-ratio=100").c_str(), nullptr, [] {
        register_roots();
        on_other_thread([] {
            roots[0] = sgen_alloc_obj(vtable("Plain1336"), 1336);
            word(roots[0], 3) = 0xb1;
        });
        uint64_t promoted = sgen_total_promoted_size;
        collect();
        int failures = 0;
        Place big = place_of_root(0);
        failures |= (big.in_nursery || big.payload != 0xb1) << 0;
        failures |= (sgen_total_promoted_size - promoted < 1336) << 1;
        failures |= (sgen_nursery_end - sgen_split_nursery_promotion_barrier() != 512) << 2;
        return failures;
    });
}

// After a collection the free aging room it copied into keeps its to-space bits: a survivor copied
// there is met as a copy of this collection. Both instances of the family leave a root slot to it
// unchanged (no second copy), and a slot of an old object to it is kept and remembered.
TEST_F(NurseryCollectionTest, ACopyOfThisCollectionIsLeftWhereItIs)
{
    expect_child_passes(SPLIT_PARAMS, nullptr, [] {
        register_roots();
        make_root_with_child(0);
        collect();
        int failures = 0;
        GCObject *copy = roots[0];
        CHILD_CHECK(failures, place_of_root(0).in_aging_space);
        CHILD_CHECK(failures, sgen_nursery_is_to_space(copy));
        const SgenObjectOperations *instances[] = {&sgen_minor_collector.serial_ops,
                                                   &sgen_minor_collector.serial_ops_with_concurrent_major};
        GCObject *holder = sgen_alloc_obj_mature(vtable("Ref24"), 24);
        for (const SgenObjectOperations *ops : instances) {
            GCObject *slot = copy;
            ops->copy_or_mark_object(&slot, nullptr);
            CHILD_CHECK(failures, slot == copy);
            ref(holder, 2) = copy;
            *sgen_card_table_get_card_address((mword)&ref(holder, 2)) = 0;
            sgen_current_collection_generation = GENERATION_NURSERY;
            ops->scan_ptr_field(holder, &ref(holder, 2), nullptr);
            sgen_current_collection_generation = -1;
            CHILD_CHECK(failures, ref(holder, 2) == copy);
            CHILD_CHECK(failures, sgen_card_table_address_is_marked((mword)&ref(holder, 2)));
        }
        CHILD_CHECK(failures, place_of_root(0).payload == 0xa0);
        GCObject *fresh = sgen_alloc_obj(vtable("Ref32"), 32);
        CHILD_CHECK(failures, !sgen_nursery_is_to_space(fresh));
        return failures;
    });
}

// The major collector's evacuation moves old objects through the promotion hook: they get
// major-heap room and are not counted as promoted.
TEST_F(NurseryCollectionTest, AMajorHeapObjectMovedThroughThePromotionHookIsNotCounted)
{
    expect_child_passes(SPLIT_PARAMS, nullptr, [] {
        GCVTable *vt = vtable("Ref24");
        GCObject *old = sgen_alloc_obj_mature(vt, 24);
        uint64_t promoted = sgen_total_promoted_size;
        GCObject *room = sgen_minor_collector.alloc_for_promotion(vt, old, 24, true);
        int failures = 0;
        CHILD_CHECK(failures, room && !sgen_ptr_in_nursery(room));
        CHILD_CHECK(failures, room && SGEN_LOAD_VTABLE(room) == vt);
        CHILD_CHECK(failures, sgen_total_promoted_size == promoted);
        return failures;
    });
}

TEST_F(NurseryCollectionTest, TheToSpaceTestRefusesAnObjectOutsideTheNursery)
{
    ScopedEnv params(GC_PARAMS_VARIABLE, SPLIT_PARAMS);
    EXPECT_DEATH(sgen_nursery_is_to_space(sgen_alloc_obj_mature(vtable("Ref24"), 24)),
                 "object 0x[0-9a-f]+ is not in nursery \\[0x[0-9a-f]+ - 0x[0-9a-f]+\\]");
}

struct Range {
    long start, end; // offsets from the barrier
};

// The fragment hook on hand-made rebuilt lists: fragments below stay the mutator's, one crossing
// the barrier is cut exactly there, and with nothing free below the barrier the mutator gets
// no fragment and the collector every record.
TEST(SplitNurseryFragments, TheRebuiltListIsSplitAtTheBarrier)
{
    struct Case {
        std::vector<Range> rebuilt, mutator, collector;
    } cases[] = {
        {{{-4096, -2048}, {-1024, 1024}, {2048, 4096}}, {{-4096, -2048}, {-1024, 0}}, {{0, 1024}, {2048, 4096}}},
        {{{-4096, -2048}, {1024, 4096}}, {{-4096, -2048}}, {{1024, 4096}}},
        {{{1024, 4096}, {8192, 9216}}, {}, {{1024, 4096}, {8192, 9216}}},
        {{{0, 4096}}, {}, {{0, 4096}}},
        {{{-4096, -2048}, {-1024, 0}}, {{-4096, -2048}, {-1024, 0}}, {}},
        {{}, {}, {}},
    };
    for (const Case &c : cases) {
        expect_child_passes(SPLIT_PARAMS, nullptr, [&c] {
            char *barrier = sgen_split_nursery_promotion_barrier();
            SgenFragmentAllocator rebuilt = {nullptr, nullptr};
            for (auto it = c.rebuilt.rbegin(); it != c.rebuilt.rend(); ++it)
                sgen_fragment_allocator_add(&rebuilt, barrier + it->start, barrier + it->end);
            sgen_minor_collector.build_fragments_finish(&rebuilt);
            auto ranges_of = [barrier](SgenFragmentAllocator *a) {
                std::vector<std::pair<long, long>> out;
                for (SgenFragment *f = a->alloc_head; f; f = f->next) {
                    if (f != a->region_head && out.empty())
                        return std::vector<std::pair<long, long>>{{-1, -1}};
                    out.push_back({f->fragment_start - barrier, f->fragment_end - barrier});
                }
                return out;
            };
            auto want = [](const std::vector<Range> &rs) {
                std::vector<std::pair<long, long>> out;
                for (Range r : rs)
                    out.push_back({r.start, r.end});
                return out;
            };
            int failures = 0;
            failures |= (ranges_of(&rebuilt) != want(c.mutator)) << 0;
            failures |= (ranges_of(sgen_split_nursery_collector_allocator()) != want(c.collector)) << 1;
            for (SgenFragment *m = rebuilt.region_head; m; m = m->next_in_order)
                for (SgenFragment *k = sgen_split_nursery_collector_allocator()->region_head; k; k = k->next_in_order)
                    failures |= (m == k) << 2;
            return failures;
        });
    }
}

} // namespace
