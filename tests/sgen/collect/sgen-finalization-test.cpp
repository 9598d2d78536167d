// Finalization on real nursery collections of the whole engine: registration staging, the two
// queues, survivors moving to the old table, eager finalization of weak-reference objects,
// weak-track handles, ephemeron arrays and toggle references. The engine's finalizer thread runs
// the finalizers (the fixture's Finalize methods are bound to a recorder of their id words); a
// test that reads the queues collects with the collector's lock held and reads them before it
// lets go, so the finalizer thread has taken nothing yet.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <fcntl.h>
#include <sched.h>
#include <string>
#include <unistd.h>
#include <vector>

#include "metadata/class/class-constructed.h"
#include "metadata/class/class-lookup.h"
#include "metadata/class/class-services.h"
#include "sgen/collect/sgen-collect-engine.h"
#include "sgen/collect/sgen-collect-support.h"
#include "sgen/collect/sgen-nursery-fixture.h"
#include "sgen/spaces/sgen-alloc.h"
#include "sgen/collection/sgen-fin-weak-hash.h"
#include "sgen/collection/sgen-gchandles.h"
#include "sgen/spaces/sgen-nursery-allocator.h"
#include "sgen/collection/sgen-roots.h"
#include "sgen/collection/sgen-toggleref.h"
#include "sgen/api/sgen-vorn-alloc.h"
#include "sgen/api/sgen-vorn-finalize.h"
#include "sgen/api/sgen-vorn-info.h"
#include "support/sgen-shadow-graph.h"
#include "utils/diagnostics/vorn-error.h"
#include "vm/domain/root-domain.h"
#include "vm/types/vtable.h"
#include "support/death-test-child.h"

using namespace sgen_collect;

namespace {

size_t count_in(SgenPointerQueue *queue, GCObject *obj)
{
    return (size_t)std::count(queue->data, queue->data + queue->next_slot, (void *)obj);
}

// The vtables of the fixture's finalizable classes, made before any test takes the collector's
// lock (making a vtable allocates).
GCVTable *finalizable_vt, *critical_vt;

// The fixture's finalizable objects the queue holds whose id word (word 2) is id.
std::vector<GCObject *> queued_with_id(SgenPointerQueue *queue, uint64_t id)
{
    std::vector<GCObject *> found;
    GCVTable *finalizable = finalizable_vt, *critical = critical_vt;
    for (size_t i = 0; i < queue->next_slot; ++i) {
        GCObject *obj = (GCObject *)queue->data[i];
        GCVTable *vt = SGEN_LOAD_VTABLE(obj);
        if ((vt == finalizable || vt == critical) && word(obj, 2) == id)
            found.push_back(obj);
    }
    return found;
}

size_t times_finalized(uint64_t id)
{
    std::vector<uint64_t> ids = finalized_ids();
    return (size_t)std::count(ids.begin(), ids.end(), id);
}

GCVTable *vtable_of(VornClass *klass)
{
    VornError error;
    error_init(&error);
    VornVtable *vt = klass ? vorn_class_vtable_checked(klass, &error) : nullptr;
    vorn_error_cleanup(&error);
    return vt;
}

GCVTable *weak_reference_vtable()
{
    return vtable_of(vorn_class_from_name(vorn_defaults.corlib, "System", "WeakReference"));
}

class FinalizationTest : public NurseryCollectionTest {
protected:
    static inline GCObject *roots[4];
    void SetUp() override
    {
        NurseryCollectionTest::SetUp();
        finalizable_vt = vtable("Finalizable");
        critical_vt = vtable("Critical");
        clear_finalized();
        sgen_register_root((char *)roots, sizeof roots, vorn_gc_make_root_descr_all_refs(4), ROOT_TYPE_NORMAL, 0,
                           nullptr, "finalization roots");
    }
    void TearDown() override
    {
        std::fill(std::begin(roots), std::end(roots), nullptr);
        sgen_deregister_root((char *)roots);
        NurseryCollectionTest::TearDown();
    }
    // A finalizable nursery object of the fixture with an id, made on another thread so that no
    // stack word of this one pins it; stored in *root when given, deregistered again when asked.
    static void finalizable(GCVTable *vt, uint64_t id, GCObject **root = nullptr, bool deregister = false)
    {
        on_other_thread([&] {
            GCObject *obj = alloc(vt);
            word(obj, 2) = id;
            vorn_object_register_finalizer(obj);
            if (deregister)
                sgen_object_register_for_finalization(obj, nullptr);
            if (root)
                *root = obj;
        });
    }
    // Nursery collections run with the collector's lock held, then inspect() while it is still
    // held: the finalizer thread takes nothing off the queues before inspect() has read them.
    // inspect() must not allocate.
    template <typename Inspect>
    static void collect_then(Inspect inspect, int collections = 1)
    {
        sgen_gc_lock();
        for (int i = 0; i < collections; ++i)
            sgen_perform_collection(0, GENERATION_NURSERY, "user request", true, true);
        inspect();
        sgen_gc_unlock();
    }
    // Waits, GC-safe and for at most 30 seconds, until done() holds and no finalizer is pending.
    template <typename Done>
    static bool finalizers_ran(Done done)
    {
        auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
        bool ok = false;
        test_host_start::in_gc_safe([&] {
            while (!(ok = done() && !sgen_have_pending_finalizers()) && std::chrono::steady_clock::now() < deadline)
                sched_yield();
        });
        return ok;
    }
};

TEST_F(FinalizationTest, AnUnreachableObjectIsQueuedOnceAndFinalizedOnce)
{
    GCVTable *vt = vtable("Finalizable");
    finalizable(vt, 4711);
    collect_then([] {
        std::vector<GCObject *> queued = queued_with_id(&fin_ready_queue, 4711);
        ASSERT_EQ(queued.size(), 1u);
        EXPECT_FALSE(sgen_ptr_in_nursery(queued[0])) << "kept alive once more, promoted";
        EXPECT_EQ(count_in(&fin_ready_queue, queued[0]), 1u);
        EXPECT_TRUE(sgen_have_pending_finalizers());
        sgen_perform_collection(0, GENERATION_NURSERY, "user request", true, true);
        EXPECT_EQ(queued_with_id(&fin_ready_queue, 4711).size(), 1u) << "a second collection does not queue it again";
    });
    EXPECT_TRUE(finalizers_ran([] { return times_finalized(4711) >= 1; }));
    EXPECT_EQ(times_finalized(4711), 1u);
    EXPECT_FALSE(sgen_have_pending_finalizers());
}

// Registration through a handle queues the object the handle holds, like the direct form.
TEST_F(FinalizationTest, RegisteringThroughAHandleQueuesItsObject)
{
    GCVTable *vt = vtable("Finalizable");
    on_other_thread([&] {
        GCObject *held = alloc(vt);
        word(held, 2) = 4712;
        vorn_object_register_finalizer_handle(&held);
    });
    collect_then([] { EXPECT_EQ(queued_with_id(&fin_ready_queue, 4712).size(), 1u); });
    EXPECT_TRUE(finalizers_ran([] { return times_finalized(4712) >= 1; }));
    EXPECT_EQ(times_finalized(4712), 1u);
}

TEST_F(FinalizationTest, CriticalFinalizersRunAfterTheReadyQueueIsEmpty)
{
    ASSERT_NE(vorn_defaults.critical_finalizer_object, nullptr);
    finalizable(vtable("Critical"), 101);
    finalizable(vtable("Finalizable"), 102);
    collect_then([] {
        EXPECT_EQ(queued_with_id(&fin_ready_queue, 102).size(), 1u);
        EXPECT_EQ(queued_with_id(&fin_ready_queue, 101).size(), 0u);
        EXPECT_EQ(queued_with_id(&critical_fin_queue, 101).size(), 1u);
        EXPECT_EQ(queued_with_id(&critical_fin_queue, 102).size(), 0u);
    });
    EXPECT_TRUE(finalizers_ran([] { return times_finalized(101) && times_finalized(102); }));
    EXPECT_EQ(finalized_ids(), (std::vector<uint64_t>{102, 101}));
}

TEST_F(FinalizationTest, The1025thRegistrationAppliesTheStagedEntriesItself)
{
    GCVTable *vt = vtable("Plain32");
    sgen_gc_lock();
    sgen_process_fin_stage_entries();
    sgen_gc_unlock();
    std::vector<GCObject *> objects;
    for (int i = 0; i < 1025; ++i)
        objects.push_back(sgen_alloc_obj_mature(vt, 32));
    for (int i = 0; i < 1024; ++i)
        vorn_object_register_finalizer(objects[(size_t)i]);
    EXPECT_FALSE(sgen_finalizable_table_contains(GENERATION_OLD, objects[0])) << "still staged";
    vorn_object_register_finalizer(objects[1024]);
    EXPECT_TRUE(sgen_finalizable_table_contains(GENERATION_OLD, objects[0]));
    EXPECT_TRUE(sgen_finalizable_table_contains(GENERATION_OLD, objects[1023]));
    EXPECT_FALSE(sgen_finalizable_table_contains(GENERATION_OLD, objects[1024])) << "staged after the flush";
    for (GCObject *obj : objects)
        sgen_object_register_for_finalization(obj, nullptr);
    sgen_gc_lock();
    sgen_process_fin_stage_entries();
    sgen_gc_unlock();
    EXPECT_FALSE(sgen_finalizable_table_contains(GENERATION_OLD, objects[0]));
}

// Finalizing everything (at shutdown) applies the staged registrations, empties both tables and
// queues every object but those the bridge marked, critical ones on their own queue. It runs in a
// child, whose finalizer thread is never woken for the queues: the engine's own finalizable
// objects, still in use, are queued too.
TEST_F(FinalizationTest, FinalizeAllQueuesEveryRegisteredObjectButTheBridgesMarkedOnes)
{
    expect_child_passes(nullptr, nullptr, [] {
        int failures = 0;
        finalizable(finalizable_vt, 201, &roots[0]);
        finalizable(critical_vt, 202, &roots[1]);
        sgen_gc_collect(GENERATION_NURSERY); // both now in the old table
        finalizable(finalizable_vt, 203, &roots[2]);
        finalizable(finalizable_vt, 204, &roots[3]);
        sgen_gc_lock();
        sgen_process_fin_stage_entries();
        sgen_mark_bridge_object(roots[3]);
        sgen_gc_unlock();
        finalizable(finalizable_vt, 205); // still staged
        CHILD_CHECK(failures, sgen_finalizable_table_contains(GENERATION_OLD, roots[0]));
        CHILD_CHECK(failures, sgen_finalizable_table_contains(GENERATION_NURSERY, roots[2]));
        sgen_finalize_all();
        sgen_gc_lock();
        for (GCObject *obj : roots)
            for (int generation : {GENERATION_NURSERY, GENERATION_OLD})
                CHILD_CHECK(failures, !sgen_finalizable_table_contains(generation, obj));
        for (uint64_t id : {201, 203, 205})
            CHILD_CHECK(failures, queued_with_id(&fin_ready_queue, id).size() == 1);
        CHILD_CHECK(failures, queued_with_id(&critical_fin_queue, 202).size() == 1);
        for (SgenPointerQueue *queue : {&fin_ready_queue, &critical_fin_queue})
            CHILD_CHECK(failures, queued_with_id(queue, 204).empty());
        sgen_gc_unlock();
        // Out at once: the clean-up of a normal exit would meet the engine's objects queued.
        fflush(stderr);
        _exit(failures);
        return failures;
    });
}

TEST_F(FinalizationTest, RegisterThenDeregisterLeavesItOutAndSurvivorsMoveToTheOldTable)
{
    GCVTable *vt = vtable("Finalizable");
    finalizable(vt, 110, nullptr, true);
    finalizable(vt, 111, &roots[0]);
    collect_then([] {
        EXPECT_EQ(queued_with_id(&fin_ready_queue, 110).size(), 0u);
        EXPECT_FALSE(sgen_finalizable_table_contains(GENERATION_NURSERY, roots[0]));
        EXPECT_TRUE(sgen_finalizable_table_contains(GENERATION_OLD, roots[0]));
        EXPECT_FALSE(sgen_ptr_in_nursery(roots[0]));
    });
    GCObject *survivor = roots[0];
    roots[0] = nullptr;
    collect_then([] {
        EXPECT_EQ(queued_with_id(&fin_ready_queue, 111).size(), 0u) << "the old table waits for a major collection";
    });
    EXPECT_TRUE(finalizers_ran([] { return true; }));
    EXPECT_EQ(times_finalized(110), 0u);
    EXPECT_EQ(times_finalized(111), 0u);
    // Left registered, it would be finalized by whichever later test's major collection finds it.
    sgen_object_register_for_finalization(survivor, nullptr);
}

// A weak-reference object's first field holds the runtime handle (the collector's × 2) and the
// track flag in bit 0.
TEST_F(FinalizationTest, EagerFinalizationOfWeakReferencesFreesOnlyTheirOwnHandle)
{
    GCVTable *wr_vt = weak_reference_vtable();
    ASSERT_NE(wr_vt, nullptr);
    size_t wr_size = instance_size(wr_vt);
    GCVTable *vt = vtable("Plain32");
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
    for (const Case &c : cases) {
        weak = sgen_gchandle_is_occupied(weak) ? weak : sgen_gchandle_new_weakref(target, false);
        GCObject *wr = sgen_alloc_obj_mature(wr_vt, wr_size);
        ((uintptr_t *)wr)[2] = c.field;
        bool normal_before = sgen_gchandle_is_occupied(normal);
        EXPECT_TRUE(sgen_client_object_finalize_eagerly(wr));
        EXPECT_EQ(((uintptr_t *)wr)[2], c.after) << std::hex << c.field;
        if (c.freed) {
            EXPECT_FALSE(sgen_gchandle_is_occupied(c.freed)) << std::hex << c.field;
        }
        EXPECT_EQ(sgen_gchandle_is_occupied(normal), normal_before);
    }
    EXPECT_FALSE(sgen_client_object_finalize_eagerly(target)) << "not a weak-reference object";
    sgen_gchandle_free(normal);
    if (sgen_gchandle_is_occupied(weak))
        sgen_gchandle_free(weak);
}

TEST_F(FinalizationTest, ADeadWeakReferenceIsNotQueuedAndAWeakTrackHandleSeesTheResurrectedObject)
{
    GCVTable *wr_vt = weak_reference_vtable();
    ASSERT_NE(wr_vt, nullptr);
    GCVTable *vt = vtable("Finalizable");
    SgenGCHandle weak = 0, track = 0, wr_handle = 0;
    on_other_thread([&] {
        GCObject *obj = alloc(vt);
        word(obj, 2) = 77;
        vorn_object_register_finalizer(obj);
        weak = sgen_gchandle_new_weakref(obj, false);
        track = sgen_gchandle_new_weakref(obj, true);
        GCObject *wr = alloc(wr_vt);
        wr_handle = sgen_gchandle_new_weakref(obj, false);
        ((uintptr_t *)wr)[2] = (uintptr_t)wr_handle << 1;
        vorn_object_register_finalizer(wr);
    });
    collect_then([&] {
        EXPECT_EQ(sgen_gchandle_get_target(weak), nullptr);
        GCObject *resurrected = sgen_gchandle_get_target(track);
        ASSERT_NE(resurrected, nullptr) << "kept for its finalizer, a weak-track handle still sees it";
        EXPECT_EQ(word(resurrected, 2), 77u);
        EXPECT_EQ(queued_with_id(&fin_ready_queue, 77), std::vector<GCObject *>{resurrected});
        for (SgenPointerQueue *queue : {&fin_ready_queue, &critical_fin_queue})
            for (size_t i = 0; i < queue->next_slot; ++i)
                EXPECT_NE(SGEN_LOAD_VTABLE((GCObject *)queue->data[i]), wr_vt)
                    << "the weak-reference object was finalized eagerly, not queued";
        EXPECT_FALSE(sgen_gchandle_is_occupied(wr_handle));
    });
    EXPECT_TRUE(finalizers_ran([] { return times_finalized(77) >= 1; }));
    EXPECT_EQ(times_finalized(77), 1u);
    collect();
    EXPECT_NE(sgen_gchandle_get_target(track), nullptr) << "old now: only a major collection lets it go";
    sgen_gchandle_free(weak);
    sgen_gchandle_free(track);
}

// The runtime core's ephemeron arrays (System.Runtime.CompilerServices.Ephemeron[]) and its
// tombstone; pairs of objects of the fixture's Ref32 with an id in word 3.
struct EphemeronWorld {
    GCVTable *array_vt;
    GCVTable *obj_vt;
    GCObject *tombstone;
};

EphemeronWorld ephemeron_world()
{
    static EphemeronWorld world = [] {
        EphemeronWorld made{};
        VornClass *pair = vorn_class_from_name(vorn_defaults.corlib, "System.Runtime.CompilerServices", "Ephemeron");
        made.array_vt = pair ? vtable_of(vorn_class_create_array(pair, 1)) : nullptr;
        made.obj_vt = vtable("Ref32");
        made.tombstone = (GCObject *)vorn_get_ephemeron_tombstone();
        return made;
    }();
    return world;
}

VornEphemeron *pairs_of(GCObject *array) { return (VornEphemeron *)((char *)array + VORN_SIZEOF_VORN_ARRAY); }

GCObject *new_object(uint64_t id)
{
    GCObject *obj = alloc(ephemeron_world().obj_vt);
    word(obj, 3) = id;
    return obj;
}

GCObject *new_ephemeron_array(size_t length)
{
    return (GCObject *)vorn_gc_alloc_vector(ephemeron_world().array_vt, VORN_SIZEOF_VORN_ARRAY + 16 * length, length);
}

TEST_F(FinalizationTest, EphemeronsKeepValuesOnlyThroughLiveKeys)
{
    EphemeronWorld w = ephemeron_world();
    ASSERT_NE(w.array_vt, nullptr);
    ASSERT_NE(w.tombstone, nullptr);
    on_other_thread([&] {
        GCObject *first = new_ephemeron_array(2);
        GCObject *second = new_ephemeron_array(5);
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
    collect();
    VornEphemeron *first = pairs_of(roots[1]), *second = pairs_of(roots[2]);
    EXPECT_EQ(first[0].key, roots[0]);
    ASSERT_NE(first[0].value, nullptr);
    EXPECT_EQ(word(first[0].value, 3), 2u);
    EXPECT_FALSE(sgen_ptr_in_nursery(first[0].value));
    EXPECT_EQ(second[0].key, first[0].value) << "a key alive through another ephemeron's value";
    ASSERT_NE(second[0].value, nullptr);
    EXPECT_EQ(word(second[0].value, 3), 3u);
    EXPECT_EQ(first[1].key, w.tombstone) << "a dead key leaves a tombstone pair";
    EXPECT_EQ(first[1].value, nullptr);
    EXPECT_EQ(second[1].key, nullptr);
    EXPECT_EQ(second[2].key, w.tombstone);
    EXPECT_EQ(second[3].key, roots[2]);
    EXPECT_EQ(word(second[3].value, 3), 7u);
    EXPECT_EQ(second[4].key, w.tombstone);
}

TEST_F(FinalizationTest, ADeadEphemeronArrayLeavesTheListEvenWithLiveKeys)
{
    EphemeronWorld w = ephemeron_world();
    ASSERT_NE(w.array_vt, nullptr);
    on_other_thread([&] {
        GCObject *array = new_ephemeron_array(1);
        ASSERT_TRUE(vorn_gc_ephemeron_array_add(array));
        roots[0] = new_object(1);
        pairs_of(array)[0] = {roots[0], new_object(2)};
    });
    collect();
    // The array's memory is garbage now; a node left behind would be read by the next rounds.
    sgen_test::scribble_free_nursery();
    collect();
    collect();
    EXPECT_EQ(word(roots[0], 3), 1u);
}

} // namespace

namespace {

// Toggle-reference statuses come from each object's word 2, counted calls from the callback.
int toggleref_calls;
VornToggleRefStatus status_from_word(GCObject *obj)
{
    ++toggleref_calls;
    return (VornToggleRefStatus)word(obj, 2);
}
VornToggleRefStatus drop_all(GCObject *) { return VORN_TOGGLE_REF_DROP; }

// The callback is process-wide and cannot be taken back: every case runs in a child.
int drop_all_case()
{
    int failures = 0;
    int32_t size = 0, capacity = 0;
    GCVTable *vt = vtable("Plain32");
    vorn_gc_toggleref_add(sgen_alloc_obj_mature(vt, 32), true);
    failures += sgen_toggleref_entries(&size, &capacity) != nullptr || size != 0;
    vorn_gc_toggleref_register_callback(drop_all);
    for (int i = 0; i < 32; ++i)
        vorn_gc_toggleref_add(sgen_alloc_obj_mature(vt, 32), i % 2);
    VornToggleRefEntry *entries = sgen_toggleref_entries(&size, &capacity);
    failures += size != 32 || capacity != 32;
    GCObject *first = entries[0].weak_ref;
    vorn_gc_toggleref_add(sgen_alloc_obj_mature(vt, 32), true);
    entries = sgen_toggleref_entries(&size, &capacity);
    failures += 2 * (size != 33 || capacity != 64 || entries[0].weak_ref != first || !entries[1].strong_ref);
    sgen_gc_collect(GENERATION_NURSERY);
    sgen_toggleref_entries(&size, &capacity);
    failures += 4 * (size != 0 || capacity != 64);
    return failures;
}

TEST_F(FinalizationTest, ToggleRefsWithoutACallbackAreIgnoredAndDropAllKeepsTheCapacity)
{
    expect_child_passes(nullptr, nullptr, drop_all_case);
}

// A weakly held object that nothing else holds has its entry cleared by the collection and
// dropped at the next one without a call; a strongly held one survives, moved out of the nursery.
int weak_and_strong_case(int generation)
{
    vorn_gc_toggleref_register_callback(status_from_word);
    GCVTable *vt = vtable("Plain32");
    on_other_thread([vt] {
        GCObject *weak = sgen_alloc_obj(vt, 32), *strong = sgen_alloc_obj(vt, 32);
        word(weak, 2) = VORN_TOGGLE_REF_WEAK;
        word(strong, 2) = VORN_TOGGLE_REF_STRONG;
        word(strong, 3) = 1234;
        vorn_gc_toggleref_add(weak, true);
        vorn_gc_toggleref_add(strong, false);
    });
    int failures = 0;
    sgen_gc_collect(generation);
    int32_t size = 0, capacity = 0;
    VornToggleRefEntry *entries = sgen_toggleref_entries(&size, &capacity);
    failures += toggleref_calls != 2 || size != 2;
    failures += 2 * (entries[0].strong_ref || entries[0].weak_ref); // the weak one died
    GCObject *kept = entries[1].strong_ref;
    failures += 4 * (!kept || sgen_ptr_in_nursery(kept) || word(kept, 3) != 1234);
    sgen_gc_collect(generation);
    sgen_toggleref_entries(&size, &capacity);
    failures += 8 * (toggleref_calls != 3 || size != 1); // the dead entry left without a call
    return failures;
}

TEST_F(FinalizationTest, WeakToggleRefsDieWithTheirObjectsAndStrongOnesKeepThem)
{
    for (int generation : {GENERATION_NURSERY, GENERATION_OLD}) {
        SCOPED_TRACE(generation == GENERATION_NURSERY ? "nursery collection" : "major collection");
        // A major collection needs the sweep state the fixture hides from nursery collections.
        expect_child_passes(nullptr, nullptr, [this, generation] {
            if (generation == GENERATION_OLD)
                sgen_major_collector.have_swept = saved_have_swept;
            return weak_and_strong_case(generation);
        });
    }
}

// Output of the test callback: standard output goes to a file while the child collects.
std::string stdout_of(void (*action)())
{
    char path[] = "/tmp/toggleref-test-XXXXXX";
    int fd = mkstemp(path);
    fflush(stdout);
    int saved = dup(1);
    dup2(fd, 1);
    action();
    fflush(stdout);
    dup2(saved, 1);
    close(saved);
    std::string text;
    char buffer[256];
    ssize_t got;
    lseek(fd, 0, SEEK_SET);
    while ((got = read(fd, buffer, sizeof buffer)) > 0)
        text.append(buffer, (size_t)got);
    close(fd);
    unlink(path);
    return text;
}

GCObject *toggle_test_object(int32_t status)
{
    GCObject *obj = sgen_alloc_obj_mature(vtable("ToggleTest"), instance_size(vtable("ToggleTest")));
    memcpy((char *)obj + 2 * sizeof(uint64_t), &status, sizeof status);
    return obj;
}

// The option "toggleref-test" installs a callback that prints and answers each object's
// "__test" field: a strong answer keeps the object held, a weak one lets it go.
TEST_F(FinalizationTest, TheTestCallbackAnswersFromTheObjectsTestField)
{
    struct Case {
        int32_t status;
        const char *printed;
        int32_t kept_strong;
    } cases[] = {
        {VORN_TOGGLE_REF_STRONG, "toggleref-cb obj 1\n", 1},
        {VORN_TOGGLE_REF_WEAK, "toggleref-cb obj 2\n", 0},
        {VORN_TOGGLE_REF_DROP, "toggleref-cb obj 0\n", 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.printed);
        expect_child_passes("major=marksweep,toggleref-test", nullptr, [&] {
            static int32_t status;
            status = c.status;
            vorn_gc_toggleref_add(toggle_test_object(status), true);
            std::string printed = stdout_of([] { sgen_gc_collect(GENERATION_NURSERY); });
            int32_t size = 0, capacity = 0;
            VornToggleRefEntry *entries = sgen_toggleref_entries(&size, &capacity);
            int strong = 0;
            for (int32_t i = 0; i < size; ++i)
                strong += entries[i].strong_ref != nullptr;
            int failures = printed != c.printed;
            failures += 2 * (strong != c.kept_strong);
            failures += 4 * (size != (c.status == VORN_TOGGLE_REF_DROP ? 0 : 1));
            if (failures)
                fprintf(stderr, "printed \"%s\", %d entries, %d strong\n", printed.c_str(), size, strong);
            return failures;
        });
    }
}

VornToggleRefStatus unknown_answer(GCObject *) { return (VornToggleRefStatus)3; }

TEST_F(FinalizationTest, ABrokenToggleRefAnswerIsFatal)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    const test_death_child::FatalCase cases[] = {
        {"an answer outside drop, strong and weak",
         [] {
             vorn_gc_toggleref_register_callback(unknown_answer);
             vorn_gc_toggleref_add(sgen_alloc_obj_mature(vtable("Plain32"), 32), true);
             sgen_gc_collect(GENERATION_NURSERY);
         },
         "should not be reached"},
        {"the test callback on a class without the test field",
         [] {
             sgen_register_test_toggleref_callback();
             vorn_gc_toggleref_add(sgen_alloc_obj_mature(vtable("Plain32"), 32), true);
             sgen_gc_collect(GENERATION_NURSERY);
         },
         "vorn_toggleref_test_field"},
    };
    test_death_child::expect_each_fatal(cases);
}

} // namespace
