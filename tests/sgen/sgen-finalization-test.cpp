// Finalization on real nursery collections: registration staging, the two queues, survivors
// moving to the old table, eager finalization of weak-reference objects, weak-track handles, and
// ephemeron arrays.
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "sgen/sgen-collection-fixture.h"
#include "sgen/sgen-fin-weak-hash.h"
#include "sgen/sgen-gchandles.h"
#include "sgen/sgen-roots.h"
#include "sgen/sgen-toggleref.h"
#include "sgen/sgen-vorn-alloc.h"
#include "sgen/sgen-vorn-finalize.h"
#include "sgen/sgen-vorn-info.h"
#include "support/sgen-shadow-graph.h"
#include "vm/root-domain.h"

using namespace sgen_test;

namespace {

// Drives real nursery collections over small object graphs and checks what becomes of objects that
// little or nothing keeps alive. Objects that must be able to die or move are made on a helper
// thread, because an address on the test's own stack would pin them. Afterwards they are found by
// an id in their words, through a handle or through the registered roots, which the collector
// updates. Most of the queue tests register, collect, inspect the queues and then run the
// finalizers. The toggle-reference cases run in child processes and add their failed checks up
// into the exit status.
size_t count_in(SgenPointerQueue *queue, GCObject *obj)
{
    return (size_t)std::count(queue->data, queue->data + queue->next_slot, (void *)obj);
}

// The object the queue holds whose id word (word 2) is id, or null.
GCObject *queued_with_id(SgenPointerQueue *queue, uint64_t id)
{
    // Slots from next_slot on hold no entries. The id is compared because it is copied along with
    // a promoted object, while an address noted before the collection would be out of date.
    for (size_t i = 0; i < queue->next_slot; ++i)
        if (((uint64_t *)queue->data[i])[2] == id)
            return (GCObject *)queue->data[i];
    return nullptr;
}

class FinalizationTest : public NurseryCollectionTest {
protected:
    // Static, so that the helper-thread lambdas and the static finalizable can reach it. A
    // collection rewrites the slots when it moves their objects, so a test reads the new address
    // here.
    static inline GCObject *roots[4];
    void SetUp() override
    {
        NurseryCollectionTest::SetUp();
        // The descriptor covers four references and has to change together with the length of
        // roots.
        sgen_register_root((char *)roots, sizeof roots, vorn_gc_make_root_descr_all_refs(4), ROOT_TYPE_NORMAL, 0,
                           nullptr, "finalization roots");
    }
    void TearDown() override
    {
        // Emptied and deregistered before the base class finalizes and collects, so that its last
        // collection keeps nothing through these slots.
        std::fill(std::begin(roots), std::end(roots), nullptr);
        sgen_deregister_root((char *)roots);
        NurseryCollectionTest::TearDown();
    }
    // A finalizable nursery object with an id, made on another thread so that no stack word of
    // this one pins it; stored in *root when given, deregistered again when asked.
    static void finalizable(VornVtable *vt, uint64_t id, GCObject **root = nullptr, bool deregister = false)
    {
        on_other_thread([&] {
            GCObject *obj = sgen_alloc_obj(vt, 32);
            ((uint64_t *)obj)[2] = id;
            // A non-null second argument registers the object, and null withdraws it again.
            sgen_object_register_for_finalization(obj, (void *)1);
            if (deregister)
                sgen_object_register_for_finalization(obj, nullptr);
            if (root)
                *root = obj;
        });
    }
};

TEST_F(FinalizationTest, AnUnreachableObjectIsQueuedOnceAndFinalizedOnce)
{
    VornVtable *vt = object_vtable(32, {});
    finalizable(vt, 4711);
    collect();
    GCObject *queued = queued_with_id(&fin_ready_queue, 4711);
    ASSERT_NE(queued, nullptr);
    EXPECT_FALSE(sgen_ptr_in_nursery(queued)) << "kept alive once more, promoted";
    EXPECT_EQ(count_in(&fin_ready_queue, queued), 1u);
    collect();
    // Looked up afresh by id. If the entry had vanished, the null result would be counted zero
    // times and the expectation below would fail.
    queued = queued_with_id(&fin_ready_queue, 4711);
    EXPECT_EQ(count_in(&fin_ready_queue, queued), 1u) << "a second collection does not queue it again";
    EXPECT_TRUE(sgen_have_pending_finalizers());
    EXPECT_EQ(sgen_gc_invoke_finalizers(), 1);
    ASSERT_EQ(client_calls().finalized.size(), 1u);
    EXPECT_EQ(((uint64_t *)client_calls().finalized[0])[2], 4711u);
    EXPECT_FALSE(sgen_have_pending_finalizers());
}

TEST_F(FinalizationTest, CriticalFinalizersRunAfterTheReadyQueueIsEmpty)
{
    VornClass *base = make_class("System.Runtime.ConstrainedExecution", "CriticalFinalizerObject", 16);
    VornClass *derived = make_class("Test", "Critical", 32);
    // Static because the classes keep pointing at these arrays after the test has returned.
    static VornClass *base_supers[1], *derived_supers[2];
    base_supers[0] = base;
    derived_supers[0] = base;
    derived_supers[1] = derived;
    // The tables are built by hand so that a subclass check by depth works: a class of depth n
    // stands at index n - 1 of its own table, and the base at index 0 of both.
    base->idepth = 1;
    base->supertypes = base_supers;
    derived->idepth = 2;
    derived->supertypes = derived_supers;
    VornClass *saved = vorn_defaults.critical_finalizer_object;
    vorn_defaults.critical_finalizer_object = base;
    VornVtable *critical_vt = make_vtable(derived, vorn_gc_make_descr_for_object(nullptr, 0, 32));
    VornVtable *plain_vt = object_vtable(32, {});
    // The critical object is registered first, so the expected order 2, 1 cannot simply come from
    // the order of registration.
    finalizable(critical_vt, 1);
    finalizable(plain_vt, 2);
    collect();
    EXPECT_EQ(fin_ready_queue.next_slot, 1u);
    EXPECT_EQ(critical_fin_queue.next_slot, 1u);
    EXPECT_EQ(sgen_gc_invoke_finalizers(), 2);
    ASSERT_EQ(client_calls().finalized.size(), 2u);
    EXPECT_EQ(((uint64_t *)client_calls().finalized[0])[2], 2u);
    EXPECT_EQ(((uint64_t *)client_calls().finalized[1])[2], 1u);
    vorn_defaults.critical_finalizer_object = saved;
}

TEST_F(FinalizationTest, The1025thRegistrationAppliesTheStagedEntriesItself)
{
    VornVtable *vt = object_vtable(32, {});
    sgen_gc_lock();
    // Applies whatever is still staged, so that the count to 1024 starts from an empty stage. The
    // collector's lock must be held for this.
    sgen_process_fin_stage_entries();
    sgen_gc_unlock();
    std::vector<GCObject *> objects;
    // Allocated directly in the old generation: the addresses in the vector stay valid, and the
    // entries belong in the old table.
    for (int i = 0; i < 1025; ++i)
        objects.push_back(sgen_alloc_obj_mature(vt, 32));
    for (int i = 0; i < 1024; ++i)
        sgen_object_register_for_finalization(objects[(size_t)i], (void *)1);
    EXPECT_FALSE(sgen_finalizable_table_contains(GENERATION_OLD, objects[0])) << "still staged";
    // The stage is full with 1024 entries, so this call first applies them and then stages its
    // own. That is why objects[1023] is in the table and objects[1024] is not.
    sgen_object_register_for_finalization(objects[1024], (void *)1);
    EXPECT_TRUE(sgen_finalizable_table_contains(GENERATION_OLD, objects[0]));
    EXPECT_TRUE(sgen_finalizable_table_contains(GENERATION_OLD, objects[1023]));
    EXPECT_FALSE(sgen_finalizable_table_contains(GENERATION_OLD, objects[1024])) << "staged after the flush";
    // One entry is still staged, so 1023 withdrawals fill the stage, the next one flushes it, and
    // two remain for the explicit flush below.
    for (GCObject *obj : objects)
        sgen_object_register_for_finalization(obj, nullptr);
    sgen_gc_lock();
    sgen_process_fin_stage_entries();
    sgen_gc_unlock();
    EXPECT_FALSE(sgen_finalizable_table_contains(GENERATION_OLD, objects[0]));
}

TEST_F(FinalizationTest, RegisterThenDeregisterLeavesItOutAndSurvivorsMoveToTheOldTable)
{
    VornVtable *vt = object_vtable(32, {});
    // Both requests are staged before the collection and applied in their order, so the withdrawal
    // wins.
    finalizable(vt, 10, nullptr, true);
    finalizable(vt, 11, &roots[0]);
    collect();
    EXPECT_EQ(queued_with_id(&fin_ready_queue, 10), nullptr);
    EXPECT_FALSE(sgen_finalizable_table_contains(GENERATION_NURSERY, roots[0]));
    EXPECT_TRUE(sgen_finalizable_table_contains(GENERATION_OLD, roots[0]));
    EXPECT_FALSE(sgen_ptr_in_nursery(roots[0]));
    // The object is dead from here on, but its entry now sits in the old table, which a nursery
    // collection does not search.
    roots[0] = nullptr;
    collect();
    EXPECT_EQ(queued_with_id(&fin_ready_queue, 11), nullptr) << "the old table waits for a major collection";
}

// A weak-reference object's first field holds the runtime handle (the collector's × 2) and the
// track flag in bit 0.
TEST_F(FinalizationTest, EagerFinalizationOfWeakReferencesFreesOnlyTheirOwnHandle)
{
    VornVtable *wr_vt = object_vtable(32, {});
    // The bit belongs to the vtable, so weak-reference objects need one of their own; vt stays an
    // ordinary type.
    wr_vt->flags2 |= (uint8_t)(SGEN_GC_BIT_WEAKREF << VORN_VTABLE_GC_BITS_SHIFT);
    VornVtable *vt = object_vtable(32, {});
    GCObject *target = sgen_alloc_obj_mature(vt, 32);
    SgenGCHandle weak = sgen_gchandle_new_weakref(target, false);
    SgenGCHandle track = sgen_gchandle_new_weakref(target, true);
    SgenGCHandle normal = sgen_gchandle_new(target, false);
    struct Case {
        uintptr_t field;
        uintptr_t after;
        SgenGCHandle freed;
    } cases[] = {
        {(uintptr_t)weak << 1, 0, weak},
        {((uintptr_t)track << 1) | 1, 1, track},
        {(uintptr_t)normal << 1, 0, 0},          // someone else's handle, not a weak one
        {((uintptr_t)weak << 1) | 1, 1, 0},       // the flag disagrees with the handle's type
        {((uintptr_t)0x7ffffff1 << 1) | 1, 1, 0}, // names no slot
        {~(uintptr_t)0, 1, 0},
        {0, 0, 0},
    };
    // In each case the handle part of the field ends as zero and bit 0 survives: (track << 1) | 1
    // becomes 1, and weak << 1 becomes 0. A handle is freed only where its type agrees with the
    // flag; freed is 0 where none should be.
    for (const Case &c : cases) {
        // The first case frees weak, so a new one is made and the later cases again run beside an
        // occupied weak handle.
        weak = sgen_gchandle_is_occupied(weak) ? weak : sgen_gchandle_new_weakref(target, false);
        GCObject *wr = sgen_alloc_obj_mature(wr_vt, 32);
        ((uintptr_t *)wr)[2] = c.field;
        bool normal_before = sgen_gchandle_is_occupied(normal);
        // The result tells only that the object is of the weak-reference kind; it is true even for
        // a field that names no slot.
        EXPECT_TRUE(sgen_client_object_finalize_eagerly(wr));
        EXPECT_EQ(((uintptr_t *)wr)[2], c.after) << std::hex << c.field;
        if (c.freed) {
            EXPECT_FALSE(sgen_gchandle_is_occupied(c.freed)) << std::hex << c.field;
        }
        EXPECT_EQ(sgen_gchandle_is_occupied(normal), normal_before);
    }
    EXPECT_FALSE(sgen_client_object_finalize_eagerly(target)) << "not a weak-reference object";
    sgen_gchandle_free(normal);
}

TEST_F(FinalizationTest, ADeadWeakReferenceIsNotQueuedAndAWeakTrackHandleSeesTheResurrectedObject)
{
    VornVtable *wr_vt = object_vtable(32, {});
    wr_vt->flags2 |= (uint8_t)(SGEN_GC_BIT_WEAKREF << VORN_VTABLE_GC_BITS_SHIFT);
    VornVtable *vt = object_vtable(32, {});
    // Only the handle numbers come back to this stack. They are not addresses, so they cannot pin
    // the object.
    SgenGCHandle weak = 0, track = 0, wr_handle = 0;
    on_other_thread([&] {
        GCObject *obj = sgen_alloc_obj(vt, 32);
        ((uint64_t *)obj)[2] = 77;
        sgen_object_register_for_finalization(obj, (void *)1);
        weak = sgen_gchandle_new_weakref(obj, false);
        track = sgen_gchandle_new_weakref(obj, true);
        GCObject *wr = sgen_alloc_obj(wr_vt, 32);
        // A handle of the object's own without tracking, which is why bit 0 of the stored field
        // stays clear.
        wr_handle = sgen_gchandle_new_weakref(obj, false);
        ((uintptr_t *)wr)[2] = (uintptr_t)wr_handle << 1;
        sgen_object_register_for_finalization(wr, (void *)1);
    });
    collect();
    EXPECT_EQ(sgen_gchandle_get_target(weak), nullptr);
    GCObject *resurrected = sgen_gchandle_get_target(track);
    ASSERT_NE(resurrected, nullptr) << "kept for its finalizer, a weak-track handle still sees it";
    EXPECT_EQ(((uint64_t *)resurrected)[2], 77u);
    // Two objects were registered, but only the one with id 77 reaches the queue.
    EXPECT_EQ(fin_ready_queue.next_slot, 1u) << "the weak-reference object was finalized eagerly";
    EXPECT_FALSE(sgen_gchandle_is_occupied(wr_handle));
    EXPECT_EQ(sgen_gc_invoke_finalizers(), 1);
    collect();
    EXPECT_NE(sgen_gchandle_get_target(track), nullptr) << "old now: only a major collection lets it go";
    // wr_handle is not freed here, because the eager finalization has already done it.
    sgen_gchandle_free(weak);
    sgen_gchandle_free(track);
}

struct EphemeronWorld {
    VornVtable *array_vt;
    VornVtable *obj_vt;
    GCObject *tombstone;
};

// Builds the shared types once per process, with array_vt as the sign that this has happened. The
// tombstone is allocated in the old generation, so nursery collections do not move it and tests
// can compare its address.
EphemeronWorld ephemeron_world()
{
    static EphemeronWorld world;
    if (!world.array_vt) {
        VornDomain *domain = (VornDomain *)aligned_block(sizeof(VornDomain), 8);
        // Word 2 is a reference in this type, so new_object puts the id in word 3.
        world.obj_vt = object_vtable(32, {2});
        world.tombstone = sgen_alloc_obj_mature(world.obj_vt, 32);
        domain->ephemeron_tombstone = world.tombstone;
        // Pairs are no references of the descriptor: only the ephemeron rules reach them.
        world.array_vt = array_vtable(16, {}, 1, "Ephemeron[]");
        // The tombstone belongs to the domain, and the array's vtable is what leads to that
        // domain.
        world.array_vt->domain = domain;
    }
    return world;
}

// The pairs follow the array header directly, each a key and a value of 8 bytes, which matches the
// element size of 16.
VornEphemeron *pairs_of(GCObject *array) { return (VornEphemeron *)((char *)array + VORN_SIZEOF_VORN_ARRAY); }

GCObject *new_object(uint64_t id)
{
    GCObject *obj = sgen_alloc_obj(ephemeron_world().obj_vt, 32);
    ((uint64_t *)obj)[3] = id;
    return obj;
}

TEST_F(FinalizationTest, EphemeronsKeepValuesOnlyThroughLiveKeys)
{
    EphemeronWorld w = ephemeron_world();
    on_other_thread([&] {
        // The size passed is the header plus 16 bytes for each pair and has to agree with the
        // length given after it.
        GCObject *first = (GCObject *)vorn_gc_alloc_vector(w.array_vt, VORN_SIZEOF_VORN_ARRAY + 16 * 2, 2);
        GCObject *second = (GCObject *)vorn_gc_alloc_vector(w.array_vt, VORN_SIZEOF_VORN_ARRAY + 16 * 5, 5);
        ASSERT_TRUE(vorn_gc_ephemeron_array_add(first));
        ASSERT_TRUE(vorn_gc_ephemeron_array_add(second));
        GCObject *key = new_object(1), *middle = new_object(2);
        roots[0] = key;
        roots[1] = first;
        roots[2] = second;
        // Registered last, the second array is marked first: its key is alive only through the
        // first array's value, so a second round is needed.
        pairs_of(second)[0] = {middle, new_object(3)};
        pairs_of(first)[0] = {key, middle};
        pairs_of(first)[1] = {new_object(4), new_object(5)}; // dead key
        pairs_of(second)[1] = {nullptr, new_object(6)};       // free pair
        pairs_of(second)[2] = {w.tombstone, nullptr};         // removed pair
        pairs_of(second)[3] = {second, new_object(7)};        // the array as its own key
        pairs_of(second)[4] = {w.tombstone, new_object(8)};
    });
    // In the first round object 2 is not yet marked when the second array is visited. The first
    // array's live key then keeps object 2, and the next round finds it alive as a key and keeps
    // object 3.
    collect();
    // Both arrays have moved, so the pairs are reached through the roots and not through earlier
    // addresses.
    VornEphemeron *first = pairs_of(roots[1]), *second = pairs_of(roots[2]);
    EXPECT_EQ(first[0].key, roots[0]);
    ASSERT_NE(first[0].value, nullptr);
    EXPECT_EQ(((uint64_t *)first[0].value)[3], 2u);
    EXPECT_FALSE(sgen_ptr_in_nursery(first[0].value));
    EXPECT_EQ(second[0].key, first[0].value) << "a key alive through another ephemeron's value";
    ASSERT_NE(second[0].value, nullptr);
    EXPECT_EQ(((uint64_t *)second[0].value)[3], 3u);
    EXPECT_EQ(first[1].key, w.tombstone) << "a dead key leaves a tombstone pair";
    EXPECT_EQ(first[1].value, nullptr);
    EXPECT_EQ(second[1].key, nullptr);
    EXPECT_EQ(second[2].key, w.tombstone);
    // The array is alive through roots[2], so a pair keyed by the array itself keeps its value,
    // and the key follows the move.
    EXPECT_EQ(second[3].key, roots[2]);
    EXPECT_EQ(((uint64_t *)second[3].value)[3], 7u);
    EXPECT_EQ(second[4].key, w.tombstone);
}

TEST_F(FinalizationTest, ADeadEphemeronArrayLeavesTheListEvenWithLiveKeys)
{
    EphemeronWorld w = ephemeron_world();
    on_other_thread([&] {
        GCObject *array = (GCObject *)vorn_gc_alloc_vector(w.array_vt, VORN_SIZEOF_VORN_ARRAY + 16, 1);
        ASSERT_TRUE(vorn_gc_ephemeron_array_add(array));
        // Only the key is rooted. The array is held by nothing but the ephemeron list, which must
        // not keep it alive.
        roots[0] = new_object(1);
        pairs_of(array)[0] = {roots[0], new_object(2)};
    });
    collect();
    // The array's memory is garbage now; a node left behind would be read by the next rounds.
    scribble_free_nursery();
    collect();
    collect();
    // The key was promoted by the first collection, so overwriting the free nursery leaves its id
    // intact.
    EXPECT_EQ(((uint64_t *)roots[0])[3], 1u);
}

} // namespace

namespace {

// Toggle-reference statuses come from each object's word 2, counted calls from the callback.
int toggleref_calls;
// The count shows how many entries a collection asked about, which a test cannot see from the
// entries themselves.
VornToggleRefStatus status_from_word(GCObject *obj)
{
    ++toggleref_calls;
    return (VornToggleRefStatus)((uint64_t *)obj)[2];
}
VornToggleRefStatus drop_all(GCObject *) { return VORN_TOGGLE_REF_DROP; }

// The callback is process-wide and cannot be taken back: every case runs in a child.
int drop_all_case()
{
    int failures = 0;
    int32_t size = 0, capacity = 0;
    // Added before a callback exists, so it must leave no entry array and a size of 0.
    vorn_gc_toggleref_add(sgen_alloc_obj_mature(object_vtable(32, {}), 32), true);
    failures += sgen_toggleref_entries(&size, &capacity) != nullptr || size != 0;
    vorn_gc_toggleref_register_callback(drop_all);
    VornVtable *vt = object_vtable(32, {});
    // Even entries are added weak and odd ones strong, which is why entry 0 is later read through
    // weak_ref and entry 1 through strong_ref. The 32 entries exactly fill the first capacity.
    for (int i = 0; i < 32; ++i)
        vorn_gc_toggleref_add(sgen_alloc_obj_mature(vt, 32), i % 2);
    VornToggleRefEntry *entries = sgen_toggleref_entries(&size, &capacity);
    failures += size != 32 || capacity != 32;
    GCObject *first = entries[0].weak_ref;
    // The 33rd entry doubles the capacity to 64. The entries are fetched again because growing may
    // move the array, and the first two must have been carried over.
    vorn_gc_toggleref_add(sgen_alloc_obj_mature(vt, 32), true);
    entries = sgen_toggleref_entries(&size, &capacity);
    failures += 2 * (size != 33 || capacity != 64 || entries[0].weak_ref != first || !entries[1].strong_ref);
    // The callback answers drop for all 33 entries: the size falls to 0 while the capacity stays
    // at 64.
    sgen_gc_collect(GENERATION_NURSERY);
    sgen_toggleref_entries(&size, &capacity);
    failures += 4 * (size != 0 || capacity != 64);
    return failures;
}

TEST_F(FinalizationTest, ToggleRefsWithoutACallbackAreIgnoredAndDropAllKeepsTheCapacity)
{
    // The fixture selects the threadsafe style, so the child runs the test anew with its own
    // set-up, and the callback registered there ends with it. Status 0 means that no check failed.
    EXPECT_EXIT(exit(drop_all_case()), ::testing::ExitedWithCode(0), "");
}

int weak_and_strong_case()
{
    vorn_gc_toggleref_register_callback(status_from_word);
    VornVtable *vt = object_vtable(32, {});
    // Started directly because on_other_thread is a protected member of the fixture, which a free
    // function cannot call.
    std::thread([vt] {
        register_test_thread();
        GCObject *weak = sgen_alloc_obj(vt, 32), *strong = sgen_alloc_obj(vt, 32);
        ((uint64_t *)weak)[2] = VORN_TOGGLE_REF_WEAK;
        ((uint64_t *)strong)[2] = VORN_TOGGLE_REF_STRONG;
        ((uint64_t *)strong)[3] = 1234;
        // Each object is added with the opposite of the strength its status asks for, so the
        // outcome must come from the callback and not from the flag given here.
        vorn_gc_toggleref_add(weak, true);
        vorn_gc_toggleref_add(strong, false);
        vorn_thread_info_detach();
    }).join();
    int failures = 0;
    sgen_gc_collect(GENERATION_NURSERY);
    int32_t size = 0, capacity = 0;
    VornToggleRefEntry *entries = sgen_toggleref_entries(&size, &capacity);
    // The entry of the dead object still counts in the size after this collection, with both of
    // its references null.
    failures += toggleref_calls != 2 || size != 2;
    failures += 2 * (entries[0].strong_ref || entries[0].weak_ref); // the weak one died
    GCObject *kept = entries[1].strong_ref;
    // The strong object must have been promoted. Its id is in word 3 because word 2 holds the
    // status.
    failures += 4 * (!kept || sgen_ptr_in_nursery(kept) || ((uint64_t *)kept)[3] != 1234);
    sgen_gc_collect(GENERATION_NURSERY);
    sgen_toggleref_entries(&size, &capacity);
    // The second collection asks only about the surviving entry, so the calls go from 2 to 3 and
    // the size from 2 to 1.
    failures += 8 * (toggleref_calls != 3 || size != 1); // the dead entry left without a call
    return failures;
}

TEST_F(FinalizationTest, WeakToggleRefsDieWithTheirObjectsAndStrongOnesKeepThem)
{
    // Each check has its own power of two, so the status names the failed ones: 10 is 2 + 8, the
    // dead entry's references and the final counts.
    EXPECT_EXIT(exit(weak_and_strong_case()), ::testing::ExitedWithCode(0), "");
}

} // namespace
