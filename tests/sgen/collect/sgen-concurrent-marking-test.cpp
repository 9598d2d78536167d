// Concurrent and parallel marking on the whole engine: the slot rule of the concurrent marker
// (which references it leaves to the finishing pause as mod-union cards, and which it never
// records), the bounded drain, markers and copiers racing for one object, and the requests a
// running concurrent collection meets (its start, a nursery collection during marking, its
// finish) with and without precleaning; and the moved-object reports of serial and parallel
// copies. Each case runs in a child whose engine starts with the concurrent collector; the test
// thread calls the tracing operations itself, as a worker would, on objects it made.
#include <gtest/gtest.h>

#include <barrier>
#include <chrono>
#include <cstdio>
#include <map>
#include <utility>
#include <thread>
#include <unistd.h>
#include <vector>

#include "metadata/class/class-constructed.h"
#include "metadata/class/class-services.h"
#include "sgen/collect/sgen-collect-engine.h"
#include "sgen/collect/sgen-collect-support.h"
#include "sgen/collection/sgen-copy-object.h"
#include "sgen/collection/sgen-gc-requests.h"
#include "sgen/collection/sgen-marksweep-conc.h"
#include "sgen/collection/sgen-marksweep-trace.h"
#include "sgen/collection/sgen-pinning.h"
#include "sgen/collection/sgen-roots.h"
#include "sgen/core/sgen-workers.h"
#include "sgen/spaces/sgen-alloc.h"
#include "sgen/spaces/sgen-cardtable.h"
#include "sgen/spaces/sgen-los.h"
#include "sgen/spaces/sgen-marksweep.h"
#include "sgen/spaces/sgen-minor-collector.h"
#include "sgen/api/sgen-vorn-alloc.h"
#include "sgen/api/sgen-vorn-barriers.h"
#include "metadata/profiler/profiler.h"
#include "support/polling-wait.h"
#include "utils/diagnostics/vorn-error.h"
#include "vm/types/vtable.h"

using namespace sgen_collect;

namespace {

constexpr char CONC_PARAMS[] = "major=marksweep-conc,nursery-size=4m,no-lazy-sweep,no-concurrent-sweep";
constexpr char CONC_PAR_PARAMS[] = "major=marksweep-conc-par,minor=simple-par,nursery-size=4m";
constexpr int TARGET = 2; // Test.Ref24's reference word

GCObject **target_slot(GCObject *obj) { return &ref(obj, TARGET); }

// The mod-union card of a slot in a small or a large old object.
uint8_t mod_union_card(GCObject *container, GCObject **slot)
{
    if (sgen_los_is_valid_object((char *)container)) {
        uint8_t *cards = sgen_los_header_for_object(container)->mod_union;
        if (!cards)
            return 0;
        return cards[((mword)slot - sgen_card_table_align_pointer((mword)container)) >> CARD_BITS];
    }
    return *sgen_major_collector.get_cardtable_mod_union_for_reference((char *)slot);
}

// Objects of one class share cards: each case clears the card it reads first.
void clear_card(GCObject **slot) { *sgen_major_collector.get_cardtable_mod_union_for_reference((char *)slot) = 0; }

size_t queue_length(SgenGrayQueue *queue, bool par)
{
    size_t n = 0;
    GCObject *obj;
    SgenDescriptor desc;
    while (GRAY_OBJECT_DEQUEUE(queue, &obj, &desc, par))
        ++n;
    return n;
}

SgenDescriptor descriptor(GCObject *obj) { return sgen_vtable_get_descriptor(SGEN_LOAD_VTABLE(obj)); }

GCVTable *object_array_vtable()
{
    VornError error;
    error_init(&error);
    VornVtable *vt = vorn_class_vtable_checked(vorn_class_create_array(vorn_defaults.object_class, 1), &error);
    vorn_error_cleanup(&error);
    return vt;
}

// A nursery object whose cementing was forced, as a concurrent start forces it for a cemented
// object it finds pinned.
GCObject *force_cemented_nursery_object(GCVTable *vt)
{
    GCObject *obj = sgen_alloc_obj(vt, 24);
    for (uint32_t i = 0; i < SGEN_CEMENT_THRESHOLD; ++i)
        sgen_cement_lookup_or_register(obj);
    sgen_pin_stage_ptr((char *)obj + 8);
    sgen_optimize_pin_queue();
    sgen_cement_force_pinned();
    return obj;
}

// The concurrent slot rule, one case per row: what the marker scanning `container` (or a
// root slot, container null) records for the value in the slot.
TEST(ConcurrentMarkingTest, TheSlotRuleRecordsWhatTheFinishingPauseMustRevisit)
{
    expect_child_passes(CONC_PARAMS, nullptr, [] {
        int failures = 0;
        GCVTable *ref24 = vtable("Ref24");
        GCVTable *plain2296 = vtable("Plain2296");
        SgenGrayQueue queue;
        sgen_gray_object_queue_init(&queue, nullptr, true);

        // A major-to-nursery reference: the slot's card is set; nothing is pushed.
        GCObject *old_obj = sgen_alloc_obj_mature(ref24, 24);
        *target_slot(old_obj) = sgen_alloc_obj(ref24, 24);
        clear_card(target_slot(old_obj));
        major_scan_object_concurrent_with_evacuation(old_obj, descriptor(old_obj), &queue);
        CHILD_CHECK(failures, mod_union_card(old_obj, target_slot(old_obj)) == 1);
        CHILD_CHECK(failures, queue_length(&queue, false) == 0);

        // The same reference to a force-cemented nursery object: no card.
        GCObject *cemented_holder = sgen_alloc_obj_mature(ref24, 24);
        GCObject *cemented = force_cemented_nursery_object(ref24);
        CHILD_CHECK(failures, sgen_cement_is_forced(cemented));
        *target_slot(cemented_holder) = cemented;
        clear_card(target_slot(cemented_holder));
        major_scan_object_concurrent_with_evacuation(cemented_holder, descriptor(cemented_holder), &queue);
        CHILD_CHECK(failures, mod_union_card(cemented_holder, target_slot(cemented_holder)) == 0);
        sgen_cement_reset();
        sgen_cement_reset();

        // A reference into an evacuating block: the card is set and the target stays unmarked.
        GCObject *evacuee = sgen_alloc_obj_mature(plain2296, 2296);
        MarkSweepBlock *block = MS_BLOCK_FOR_OBJ(evacuee);
        CHILD_CHECK(failures, !block->has_pinned && !block->to_space);
        evacuate_block_obj_sizes[block->size_class] = 1;
        GCObject *evacuee_holder = sgen_alloc_obj_mature(ref24, 24);
        *target_slot(evacuee_holder) = evacuee;
        clear_card(target_slot(evacuee_holder));
        major_scan_object_concurrent_with_evacuation(evacuee_holder, descriptor(evacuee_holder), &queue);
        CHILD_CHECK(failures, mod_union_card(evacuee_holder, target_slot(evacuee_holder)) == 1);
        CHILD_CHECK(failures, !major_is_object_live(evacuee));

        // A null containing object (a root slot) never sets a card, even where the slot lies
        // inside an old object: neither for a nursery value nor for an evacuee.
        GCObject *root_like = sgen_alloc_obj_mature(ref24, 24);
        for (GCObject *value : {sgen_alloc_obj(ref24, 24), evacuee}) {
            *target_slot(root_like) = value;
            clear_card(target_slot(root_like));
            major_scan_ptr_field_concurrent_with_evacuation(nullptr, target_slot(root_like), &queue);
            CHILD_CHECK(failures, mod_union_card(root_like, target_slot(root_like)) == 0);
        }
        CHILD_CHECK(failures, !major_is_object_live(evacuee));
        evacuate_block_obj_sizes[block->size_class] = 0;

        // A slot in a large object sets that object's own card.
        const size_t length = 2000;
        GCObject *large =
            (GCObject *)vorn_gc_alloc_vector(object_array_vtable(), VORN_SIZEOF_VORN_ARRAY + length * 8, length);
        CHILD_CHECK(failures, sgen_los_is_valid_object((char *)large));
        GCObject **element = (GCObject **)((char *)large + VORN_SIZEOF_VORN_ARRAY) + 1500;
        *element = sgen_alloc_obj(ref24, 24);
        major_scan_object_concurrent_with_evacuation(large, descriptor(large), &queue);
        CHILD_CHECK(failures, mod_union_card(large, element) == 1);
        CHILD_CHECK(failures, mod_union_card(large, (GCObject **)((char *)large + VORN_SIZEOF_VORN_ARRAY)) == 0);
        queue_length(&queue, false);
        sgen_gray_object_queue_dispose(&queue);
        return failures;
    });
}

// A bounded drain scans 32 objects at most per call: 32 pointer-free objects take one call that
// reports work left and a second that finds the queue empty; 31 take one call.
TEST(ConcurrentMarkingTest, ABoundedDrainStopsAfter32Objects)
{
    expect_child_passes(CONC_PAR_PARAMS, nullptr, [] {
        int failures = 0;
        GCVTable *plain24 = vtable("Plain24");
        struct Case {
            bool (*drain)(SgenGrayQueue *);
            bool par;
        } drains[] = {{drain_gray_stack_concurrent, false}, {drain_gray_stack_concurrent_par, true},
                      {drain_gray_stack_par, true}};
        for (const Case &d : drains) {
            for (int count : {32, 31}) {
                SgenGrayQueue queue;
                sgen_gray_object_queue_init(&queue, nullptr, true);
                for (int i = 0; i < count; ++i) {
                    GCObject *obj = sgen_alloc_obj_mature(plain24, 24);
                    GRAY_OBJECT_ENQUEUE(&queue, obj, descriptor(obj), d.par);
                }
                bool first = d.drain(&queue);
                CHILD_CHECK(failures, first == (count < SGEN_BOUNDED_DRAIN_OBJECTS));
                if (!first)
                    CHILD_CHECK(failures, d.drain(&queue));
                CHILD_CHECK(failures, sgen_gray_object_queue_is_empty(&queue));
                sgen_gray_object_queue_dispose(&queue);
            }
        }
        return failures;
    });
}

constexpr int RACES = 300;

// Runs step(i, thread) on two threads for i in 0..RACES, both starting each i together.
template <typename Step>
void race_in_pairs(Step step)
{
    std::barrier start(2);
    auto run = [&](int thread) {
        for (int i = 0; i < RACES; ++i) {
            start.arrive_and_wait();
            step(i, thread);
        }
    };
    std::thread other([&] {
        test_host_start::enter_managed_thread();
        run(1);
        test_host_start::leave_managed_thread();
    });
    run(0);
    other.join();
}

// Two parallel markers on one unmarked object: one sets the bit and pushes it, the other does
// neither. Two parallel copiers of one nursery object: one copy wins, both slots end up holding
// it, the object is forwarded to it and only the winner pushes it.
TEST(ConcurrentMarkingTest, RacingMarkersAndCopiersSettleOnOneOutcome)
{
    expect_child_passes(CONC_PAR_PARAMS, nullptr, [] {
        int failures = 0;
        CHILD_CHECK(failures, sgen_major_collector.is_parallel && sgen_minor_collector.is_parallel);
        GCVTable *ref24 = vtable("Ref24");
        std::vector<GCObject *> old_objects, young_objects;
        for (int i = 0; i < RACES; ++i) {
            old_objects.push_back(sgen_alloc_obj_mature(ref24, 24));
            young_objects.push_back(sgen_alloc_obj(ref24, 24));
        }
        SgenGrayQueue queues[2];
        void *free_lists[2] = {nullptr, nullptr};
        for (SgenGrayQueue &q : queues)
            sgen_gray_object_queue_init(&q, nullptr, true);

        race_in_pairs([&](int i, int thread) {
            GCObject *slot = old_objects[i];
            major_copy_or_mark_object_concurrent_par_canonical(&slot, &queues[thread]);
        });
        size_t marked = 0;
        for (GCObject *obj : old_objects)
            marked += major_is_object_live(obj);
        CHILD_CHECK(failures, marked == RACES);
        CHILD_CHECK(failures, queue_length(&queues[0], true) + queue_length(&queues[1], true) == RACES);

        std::vector<GCObject *> slots[2] = {young_objects, young_objects};
        race_in_pairs([&](int i, int thread) {
            if (i == 0)
                sgen_init_block_free_lists(&free_lists[thread]);
            major_copy_or_mark_object_concurrent_par_finish_canonical(&slots[thread][i], &queues[thread]);
        });
        int settled = 0;
        for (int i = 0; i < RACES; ++i) {
            GCObject *winner = slots[0][i];
            settled += winner == slots[1][i] && !sgen_ptr_in_nursery(winner) &&
                       SGEN_OBJECT_IS_FORWARDED(young_objects[i]) == winner &&
                       SGEN_LOAD_VTABLE(winner) == ref24;
        }
        CHILD_CHECK(failures, settled == RACES);
        CHILD_CHECK(failures, queue_length(&queues[0], true) + queue_length(&queues[1], true) == RACES);
        // The copies and marks above were made outside a collection: end here, before any.
        _exit(failures);
        return failures;
    });
}

// Hidden from the conservative scan of the test thread's stack: the complement of an old
// object reachable only through the store made during marking.
uintptr_t hidden_target, hidden_dead;
GCObject *holder_root[2]; // the holder and the head of a long list

// The holder heads a list long enough that the workers are still marking it when the test's
// nursery request comes (a request finds them done only after some milliseconds of marking).
constexpr int LIST_LENGTH = 1 << 20;

__attribute__((noinline)) void make_objects(GCVTable *vt)
{
    holder_root[0] = sgen_alloc_obj_mature(vt, 24);
    hidden_target = ~(uintptr_t)sgen_alloc_obj_mature(vt, 24);
    hidden_dead = ~(uintptr_t)sgen_alloc_obj_mature(vt, 24);
    holder_root[1] = sgen_alloc_obj_mature(vt, 24);
    GCObject *tail = holder_root[1];
    for (int i = 0; i < LIST_LENGTH; ++i) {
        GCObject *next = sgen_alloc_obj_mature(vt, 24);
        *target_slot(tail) = next;
        tail = next;
    }
}

__attribute__((noinline)) void store_hidden_target(void)
{
    vorn_gc_wbarrier_set_field_internal(holder_root[0], target_slot(holder_root[0]), (GCObject *)~hidden_target);
}

__attribute__((noinline)) uint8_t holder_card(void)
{
    return mod_union_card(holder_root[0], target_slot(holder_root[0]));
}

__attribute__((noinline)) void request(int generation, const char *reason)
{
    scrub_stack_below();
    sgen_gc_lock();
    sgen_perform_collection(0, generation, reason, false, true);
    sgen_gc_unlock();
}

bool one_collection(int generation, const char *reason)
{
    auto &got = recorded_collections();
    bool ok = got.size() == 1 && got[0].generation == generation && got[0].reason == reason;
    if (!ok)
        fprintf(stderr, "expected one collection (%s), got %zu, first %s\n", reason, got.size(),
                got.empty() ? "-" : got[0].reason.c_str());
    got.clear();
    return ok;
}

// An old request starts the concurrent collection with a "Concurrent start" nursery collection;
// a nursery request while the workers mark first copies the card table's marks into the mod
// unions (the nursery collection then clears the cards), so the finishing pause still finds the
// old-to-old store made during marking and keeps its target.
TEST(ConcurrentMarkingTest, RequestsStartUpdateAndFinishTheConcurrentCollection)
{
    expect_child_passes(CONC_PARAMS, nullptr, [] {
        int failures = 0;
        sgen_register_root((char *)holder_root, sizeof holder_root, vorn_gc_make_root_descr_all_refs(2),
                           ROOT_TYPE_NORMAL, 0, nullptr, "holder");
        make_objects(vtable("Ref24"));
        record_collections_from_trace();
        request(GENERATION_OLD, "test old");
        CHILD_CHECK(failures, one_collection(GENERATION_NURSERY, "Concurrent start"));
        CHILD_CHECK(failures, sgen_get_concurrent_collection_in_progress());

        store_hidden_target();
        CHILD_CHECK(failures, holder_card() == 0);
        request(GENERATION_NURSERY, "test nursery");
        CHILD_CHECK(failures, one_collection(GENERATION_NURSERY, "test nursery"));
        CHILD_CHECK(failures, sgen_get_concurrent_collection_in_progress());
        CHILD_CHECK(failures, holder_card() == 1);

        request(GENERATION_OLD, "test finish");
        CHILD_CHECK(failures, !sgen_get_concurrent_collection_in_progress());
        // The target survived with its class; the unreferenced control object was swept away.
        CHILD_CHECK(failures, SGEN_LOAD_VTABLE((GCObject *)~hidden_target) == vtable("Ref24"));
        CHILD_CHECK(failures, word((GCObject *)~hidden_dead, 0) == 0);
        return failures;
    });
}

// Precleaning: once the workers have marked everything, they rescan the mod-union cards set so
// far and clear them, leaving the finishing pause less to do; with "no-precleaning" every card
// waits for the finishing pause. Either way the store's target survives.
TEST(ConcurrentMarkingTest, PrecleaningClearsTheCardsItRescannedAndNoPrecleaningLeavesThem)
{
    struct Case {
        const char *params;
        uint8_t card_when_done;
    } cases[] = {
        {"major=marksweep-conc,nursery-size=4m,no-lazy-sweep,no-concurrent-sweep", 0},
        {"major=marksweep-conc,nursery-size=4m,no-lazy-sweep,no-concurrent-sweep,no-precleaning", 1},
    };
    for (const Case &c : cases) {
        expect_child_passes(c.params, nullptr, [c] {
            int failures = 0;
            sgen_register_root((char *)holder_root, sizeof holder_root, vorn_gc_make_root_descr_all_refs(2),
                               ROOT_TYPE_NORMAL, 0, nullptr, "holder");
            make_objects(vtable("Ref24"));
            request(GENERATION_OLD, "test old");
            store_hidden_target();
            request(GENERATION_NURSERY, "test nursery");
            CHILD_CHECK(failures, sgen_get_concurrent_collection_in_progress());
            CHILD_CHECK(failures, holder_card() == 1);
            for (int i = 0; i < 10000 && !sgen_workers_all_done(); ++i)
                test_wait::poll_and_sleep(std::chrono::milliseconds(1));
            CHILD_CHECK(failures, sgen_workers_all_done());
            CHILD_CHECK(failures, holder_card() == c.card_when_done);
            request(GENERATION_OLD, "test finish");
            CHILD_CHECK(failures, !sgen_get_concurrent_collection_in_progress());
            CHILD_CHECK(failures, SGEN_LOAD_VTABLE((GCObject *)~hidden_target) == vtable("Ref24"));
            return failures;
        });
    }
}

// What the profiler was told of moved objects: (from, to) pairs.
std::vector<std::pair<uintptr_t, uintptr_t>> reported_moves;

void on_gc_moves(void *, VornObject *const *objects, uint64_t count)
{
    for (uint64_t i = 0; i + 1 < count; i += 2)
        reported_moves.emplace_back((uintptr_t)objects[i], (uintptr_t)objects[i + 1]);
}

constexpr int MOVE_LISTS = 64;
constexpr int MOVE_LIST_LENGTH = 500;
GCObject *move_roots[MOVE_LISTS];

// The lists' objects, in order; kept in malloc'd memory, which no collection scans.
__attribute__((noinline)) std::vector<uintptr_t> make_young_lists(GCVTable *vt)
{
    std::vector<uintptr_t> objects;
    for (int l = 0; l < MOVE_LISTS; ++l) {
        GCObject **link = &move_roots[l];
        for (int i = 0; i < MOVE_LIST_LENGTH; ++i) {
            GCObject *obj = sgen_alloc_obj(vt, 24);
            *link = obj;
            link = target_slot(obj);
            objects.push_back((uintptr_t)obj);
        }
    }
    return objects;
}

__attribute__((noinline)) std::vector<uintptr_t> walk_lists(void)
{
    std::vector<uintptr_t> objects;
    for (GCObject *head : move_roots)
        for (GCObject *obj = head; obj; obj = *target_slot(obj))
            objects.push_back((uintptr_t)obj);
    return objects;
}

// A profiler that asked for moves hears of every object a nursery collection promotes, from
// the collecting thread's serial copy and from the workers' parallel one alike, old address
// and new, once each.
TEST(ConcurrentMarkingTest, SerialAndParallelCopiesReportTheObjectsTheyMove)
{
    for (const char *params : {"major=marksweep,nursery-size=4m", "major=marksweep,minor=simple-par,nursery-size=16m",
                               "major=marksweep-conc-par,minor=simple-par,nursery-size=16m"}) {
        expect_child_passes(params, nullptr, [] {
            int failures = 0;
            profiler_events();
            vorn_profiler_list()->callbacks.gc_moves = on_gc_moves;
            __atomic_fetch_add(&vorn_profiler_counters.gc_moves_count, 1, __ATOMIC_ACQ_REL);
            sgen_register_root((char *)move_roots, sizeof move_roots, vorn_gc_make_root_descr_all_refs(MOVE_LISTS),
                               ROOT_TYPE_NORMAL, 0, nullptr, "move lists");
            std::vector<uintptr_t> before = make_young_lists(vtable("Ref24"));
            int minors = vorn_gc_stats.minor_gc_count;
            scrub_stack_below();
            sgen_gc_collect(GENERATION_NURSERY);
            CHILD_CHECK(failures, vorn_gc_stats.minor_gc_count == minors + 1);
            std::vector<uintptr_t> after = walk_lists();
            CHILD_CHECK(failures, after.size() == before.size());
            std::map<uintptr_t, uintptr_t> moved(reported_moves.begin(), reported_moves.end());
            CHILD_CHECK(failures, moved.size() == reported_moves.size());
            size_t matched = 0;
            for (size_t i = 0; i < before.size() && i < after.size(); ++i) {
                auto it = moved.find(before[i]);
                matched += it != moved.end() && it->second == after[i] && !sgen_ptr_in_nursery((void *)after[i]);
            }
            CHILD_CHECK(failures, matched == before.size());
            return failures;
        });
    }
}

} // namespace
