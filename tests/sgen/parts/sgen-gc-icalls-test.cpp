// The collector's internal calls as checked functions (bad managed values set the error and
// touch nothing), the finalizer filters of the debug options, reference queues, and the
// memory information, on the engine's heap with objects of the fixture's classes.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <mutex>
#include <thread>
#include <string>
#include <vector>

#include "sgen/parts/sgen-parts-engine.h"
#include "sgen/binding/sgen-vorn-client.h"
#include "sgen/collection/sgen-gc-requests.h"
#include "sgen/binding/sgen-finalizer-thread.h"
#include "sgen/collection/sgen-gchandles.h"
#include "sgen/spaces/sgen-memory-governor.h"
#include "sgen/api/sgen-vorn-info.h"
#include "sgen/api/sgen-vorn-finalize.h"
#include "sgen/api/sgen-vorn-gchandles.h"
#include "sgen/binding/sgen-vorn-icalls.h"
#include "sgen/binding/sgen-vorn-init.h"
#include "sgen/binding/sgen-vorn-refqueue.h"
#include "vm/tables/gc-handles-public.h"

using namespace sgen_parts;

namespace {

class GcIcallsTest : public ::testing::Test {
protected:
    void SetUp() override { GTEST_FLAG_SET(death_test_style, "threadsafe"); }
    static void collect() { sgen_gc_collect(GENERATION_NURSERY); }
    // Runs f on a new managed thread, so that no word of this thread's stack names what f
    // allocates.
    template <typename F>
    static void on_other_thread(F f)
    {
        std::thread([&] {
            test_host_start::enter_managed_thread();
            f();
            test_host_start::leave_managed_thread();
        }).join();
    }
    template <typename F>
    static void on_other_thread_gc_safe(F f)
    {
        test_host_start::in_gc_safe([&] { on_other_thread(f); });
    }
};

struct ErrorRecord {
    VornError error;
    ErrorRecord() { error_init(&error); }
    ~ErrorRecord() { vorn_error_cleanup(&error); }
    int code() { return vorn_error_get_error_code(&error); }
    std::string argument() { return ((VornErrorInternal *)&error)->first_argument ?: ""; }
    std::string message() { return ((VornErrorInternal *)&error)->full_message ?: ""; }
    std::string exception() { return is_ok(&error) ? "" : vorn_error_get_exception_name(&error); }
};

TEST_F(GcIcallsTest, HandleTypesOutsideZeroToThreeAreArgumentOutOfRange)
{
    GCObject *obj = new_fixture_object("Parts", "Plain32");
    ASSERT_NE(obj, nullptr);
    for (int32_t type : {-1, 4, 5, INT32_MIN, INT32_MAX}) {
        ErrorRecord e;
        EXPECT_EQ(vorn_gc_icall_handle_alloc(obj, type, &e.error), 0) << type;
        EXPECT_EQ(e.code(), VORN_ERROR_ARGUMENT_OUT_OF_RANGE) << type;
        EXPECT_EQ(e.argument(), "type") << type;
    }
    for (int32_t type : {0, 1, 2, 3}) {
        ErrorRecord e;
        intptr_t handle = vorn_gc_icall_handle_alloc(obj, type, &e.error);
        ASSERT_EQ(e.code(), VORN_ERROR_NONE) << type;
        EXPECT_EQ(vorn_gc_icall_handle_get(handle, &e.error), obj) << type;
        vorn_gc_icall_handle_free(handle, &e.error);
        EXPECT_EQ(e.code(), VORN_ERROR_NONE) << type;
    }
}

TEST_F(GcIcallsTest, ValuesNamingNoManagedHandleAreNotInitialized)
{
    GCObject *obj = new_fixture_object("Parts", "Plain32");
    ASSERT_NE(obj, nullptr);
    ErrorRecord ok;
    intptr_t freed = vorn_gc_icall_handle_alloc(obj, 2, &ok.error);
    vorn_gc_icall_handle_free(freed, &ok.error);
    // The runtime's own handle may take the freed slot: it must stay out of managed reach.
    VornGCHandle runtime_handle = vorn_gchandle_new_internal((VornObject *)obj, false);
    intptr_t live = vorn_gc_icall_handle_alloc(obj, 0, &ok.error);
    ASSERT_EQ(ok.code(), VORN_ERROR_NONE);
    const intptr_t bad_values[] = {0, 1, 0xE, live + 2 * 1024 * 1024, (intptr_t)1 << 40, -2, freed,
                                   (intptr_t)runtime_handle};
    for (intptr_t value : bad_values) {
        if (value == live)
            continue;
        ErrorRecord get, set, free;
        EXPECT_EQ(vorn_gc_icall_handle_get(value, &get.error), nullptr) << value;
        vorn_gc_icall_handle_set(value, nullptr, &set.error);
        vorn_gc_icall_handle_free(value, &free.error);
        for (ErrorRecord *e : {&get, &set, &free}) {
            EXPECT_EQ(e->exception(), "InvalidOperationException") << value;
            EXPECT_EQ(e->message(), "Handle is not initialized.") << value;
        }
    }
    EXPECT_EQ(vorn_gchandle_get_target_internal(runtime_handle), (VornObject *)obj);
    EXPECT_EQ(vorn_gc_icall_handle_get(live, &ok.error), obj);
    // A second free of a managed handle is refused too.
    vorn_gc_icall_handle_free(live, &ok.error);
    ErrorRecord twice;
    vorn_gc_icall_handle_free(live, &twice.error);
    EXPECT_EQ(twice.message(), "Handle is not initialized.");
    EXPECT_EQ(vorn_gchandle_get_target_internal(runtime_handle), (VornObject *)obj);
    vorn_gchandle_free_internal(runtime_handle);
}

// An embedder's handles (the public entry points) reach managed code, which reads, retargets and
// frees them; once the embedder frees one, managed code can no longer name it.
TEST_F(GcIcallsTest, HandlesOfThePublicEntryPointsAreManagedHandlesUntilFreed)
{
    GCObject *obj = new_fixture_object("Parts", "Plain32");
    ASSERT_NE(obj, nullptr);
    VornGCHandle strong = vorn_gchandle_new((VornObject *)obj, false);
    VornGCHandle weak = vorn_gchandle_new_weakref((VornObject *)obj, true);
    for (VornGCHandle handle : {strong, weak}) {
        ErrorRecord ok;
        EXPECT_EQ(vorn_gc_icall_handle_get((intptr_t)handle, &ok.error), obj);
        vorn_gc_icall_handle_set((intptr_t)handle, obj, &ok.error);
        EXPECT_EQ(ok.code(), VORN_ERROR_NONE);
    }
    ErrorRecord freed_by_managed;
    vorn_gc_icall_handle_free((intptr_t)weak, &freed_by_managed.error);
    EXPECT_EQ(freed_by_managed.code(), VORN_ERROR_NONE);
    vorn_gchandle_free(strong);
    for (VornGCHandle handle : {strong, weak}) {
        ErrorRecord refused;
        EXPECT_EQ(vorn_gc_icall_handle_get((intptr_t)handle, &refused.error), nullptr);
        EXPECT_EQ(refused.message(), "Handle is not initialized.");
    }
}

TEST_F(GcIcallsTest, NullObjectsAndNegativeGenerationsAreArgumentErrors)
{
    struct Case {
        const char *name;
        void (*call)(VornError *error);
        int code;
        const char *argument;
    };
    const Case cases[] = {
        {"suppress", [](VornError *e) { vorn_gc_icall_suppress_finalize(nullptr, e); }, VORN_ERROR_ARGUMENT_NULL,
         "obj"},
        {"reregister", [](VornError *e) { vorn_gc_icall_reregister_for_finalize(nullptr, e); },
         VORN_ERROR_ARGUMENT_NULL, "obj"},
        {"ephemeron", [](VornError *e) { vorn_gc_icall_register_ephemeron_array(nullptr, e); },
         VORN_ERROR_ARGUMENT_NULL, "array"},
        {"collect -1", [](VornError *e) { vorn_gc_icall_collect(-1, e); }, VORN_ERROR_ARGUMENT_OUT_OF_RANGE,
         "generation"},
        {"collect min", [](VornError *e) { vorn_gc_icall_collect(INT32_MIN, e); }, VORN_ERROR_ARGUMENT_OUT_OF_RANGE,
         "generation"},
    };
    for (const Case &c : cases) {
        ErrorRecord e;
        c.call(&e.error);
        EXPECT_EQ(e.code(), c.code) << c.name;
        EXPECT_EQ(e.argument(), c.argument) << c.name;
    }
}

TEST_F(GcIcallsTest, SuppressAndReRegisterChangeFinalization)
{
    clear_finalized();
    on_other_thread_gc_safe([&] {
        GCObject *a = new_fixture_object("Parts", "Finalizable", 1);
        GCObject *b = new_fixture_object("Parts", "Finalizable", 2);
        ASSERT_TRUE(a && b);
        vorn_object_register_finalizer(a);
        vorn_object_register_finalizer(b);
        ErrorRecord e;
        vorn_gc_icall_suppress_finalize(a, &e.error);
        EXPECT_EQ(e.code(), VORN_ERROR_NONE);
    });
    collect();
    wait_for_pending_finalizers();
    EXPECT_EQ(finalized_ids(), (std::vector<int64_t>{2}));
}

TEST_F(GcIcallsTest, CollectCountsTheRequestedGeneration)
{
    for (int generation : {0, 1, 7}) {
        int minor = vorn_gc_stats.minor_gc_count, major = vorn_gc_stats.major_gc_count;
        ErrorRecord e;
        vorn_gc_icall_collect(generation, &e.error);
        EXPECT_EQ(e.code(), VORN_ERROR_NONE);
        // A nursery collection may be followed by an old one the allowance asks for.
        if (generation > 0) {
            EXPECT_EQ(vorn_gc_stats.major_gc_count - major, 1) << generation;
        } else {
            EXPECT_EQ(vorn_gc_stats.minor_gc_count - minor, 1) << generation;
        }
    }
}

// --- finalizer filters ---

struct DebugOptions {
    bool saved_flag = do_not_finalize;
    std::vector<std::string> saved_names = do_not_finalize_class_names;
    ~DebugOptions()
    {
        do_not_finalize = saved_flag;
        do_not_finalize_class_names = saved_names;
    }
};

TEST_F(GcIcallsTest, DoNotFinalizeSkipsEveryClassOrTheListedOnes)
{
    struct Case {
        bool flag;
        std::vector<std::string> names;
        std::vector<bool> finalized;   // for NS.A, NS.B, NS.C, .Bare (empty namespace)
    };
    const Case cases[] = {
        {false, {}, {true, true, true, true}},
        {true, {}, {false, false, false, false}},
        {true, {"NS.A", "NS.B"}, {false, false, true, true}},
        {true, {".Bare"}, {true, true, true, false}},
        {true, {"NS", "NS.", "NSX.C", "NS.CC", "Bare"}, {true, true, true, true}},
    };
    const std::pair<const char *, const char *> classes[] = {{"NS", "A"}, {"NS", "B"}, {"NS", "C"}, {"", "Bare"}};
    DebugOptions restore;
    for (const Case &c : cases) {
        do_not_finalize = c.flag;
        do_not_finalize_class_names = c.names;
        for (size_t i = 0; i < 4; ++i) {
            GCObject *obj = new_fixture_object(classes[i].first, classes[i].second, (int64_t)i + 1);
            ASSERT_NE(obj, nullptr) << classes[i].second;
            // The object stays reachable from this frame: no collection finalizes it meanwhile.
            clear_finalized();
            sgen_client_run_finalize(obj);
            EXPECT_EQ(finalized_ids(), c.finalized[i] ? std::vector<int64_t>{(int64_t)i + 1} : std::vector<int64_t>{})
                << i;
            // Not finalized again when it dies.
            ErrorRecord suppress;
            vorn_gc_icall_suppress_finalize(obj, &suppress.error);
        }
    }
}

// --- reference queues ---

// The callbacks run on the finalizer thread: only it processes the queues (it alone removes
// entries), so the test never processes them itself but wakes that thread and waits for it.
std::mutex queue_calls_mutex;
std::vector<intptr_t> queue_calls;
void record_queue_call(void *user_data)
{
    std::lock_guard<std::mutex> guard(queue_calls_mutex);
    queue_calls.push_back((intptr_t)user_data);
}
std::vector<intptr_t> queue_calls_now()
{
    std::lock_guard<std::mutex> guard(queue_calls_mutex);
    return queue_calls;
}

// Waits until count callbacks ran, then until a whole round of the finalizer thread ended after
// that: the pass that ran the last of them has visited every other entry too, so no callback that
// pass owed can still come. False when either wait times out.
bool queue_round_after_calls(size_t count)
{
    vorn_gc_finalize_notify();
    if (!wait_until([&] { return queue_calls_now().size() >= count; }))
        return false;
    uint64_t rounds = sgen_finalizer_rounds();
    vorn_gc_finalize_notify();
    return wait_until([&] { return sgen_finalizer_rounds() > rounds; });
}

std::vector<intptr_t> sorted(std::vector<intptr_t> v)
{
    std::sort(v.begin(), v.end());
    return v;
}

TEST_F(GcIcallsTest, AReferenceQueueCallbackRunsOnceAfterItsObjectDied)
{
    VornReferenceQueue *queue = vorn_gc_reference_queue_new_internal(record_queue_call);
    VornGCHandle keep = 0;
    {
        std::lock_guard<std::mutex> guard(queue_calls_mutex);
        queue_calls.clear();
    }
    // Allocated on another thread, so that no word of this thread's stack keeps them.
    auto add_dead = [&](intptr_t id) {
        on_other_thread_gc_safe(
            [&] { vorn_gc_reference_queue_add_internal(queue, new_fixture_object("Parts", "Plain32", id), (void *)id); });
    };
    for (intptr_t i = 1; i <= 3; ++i)
        add_dead(i);
    on_other_thread_gc_safe([&] {
        GCObject *live = new_fixture_object("Parts", "Plain32", 99);
        keep = vorn_gchandle_new_internal((VornObject *)live, false);
        vorn_gc_reference_queue_add_internal(queue, live, (void *)99);
    });
    collect();
    ASSERT_TRUE(queue_round_after_calls(3));
    EXPECT_EQ(sorted(queue_calls_now()), (std::vector<intptr_t>{1, 2, 3}));
    // Entry 4 dies at the next collection: the round that reports it visited the older entries
    // after that collection too.
    add_dead(4);
    collect();
    ASSERT_TRUE(queue_round_after_calls(4));
    EXPECT_EQ(sorted(queue_calls_now()), (std::vector<intptr_t>{1, 2, 3, 4}))
        << "each callback ran once; the live entry stayed";
    // The survivor was promoted: only an old collection finds it dead.
    vorn_gchandle_free_internal(keep);
    sgen_gc_collect(GENERATION_OLD);
    ASSERT_TRUE(queue_round_after_calls(5));
    std::vector<intptr_t> all = queue_calls_now();
    ASSERT_EQ(all.size(), 5u);
    EXPECT_EQ(all.back(), 99);
}


std::atomic<int> drained_passes;
void count_drained_pass() { drained_passes.fetch_add(1); }
void ignore_entry(void *) {}

// An owner that batches the work of its callbacks hears of every pass, also of a pass in which
// no entry's object had died. The passes are the finalizer thread's own (only it may take entries
// off the queues), so the test wakes it and waits.
TEST_F(GcIcallsTest, AQueuesDrainedFunctionRunsAfterEveryPass)
{
    VornReferenceQueue *queue = vorn_gc_reference_queue_new_drained(ignore_entry, count_drained_pass);
    EXPECT_EQ(queue->drained, count_drained_pass);
    for (int pass = 1; pass <= 3; ++pass) {
        int before = drained_passes.load();
        vorn_gc_finalize_notify();
        EXPECT_TRUE(wait_until([&] { return drained_passes.load() > before; })) << pass;
    }
}

// The six outputs come from the governor's record, each in its own place. The collector lock is
// held throughout: a collection another thread starts (the finalizer thread allocates too) would
// rewrite the record between the test's stores and the read.
TEST_F(GcIcallsTest, MemoryInfoGivesTheGovernorsFiguresInOrder)
{
    sgen_gc_lock();
    SgenGCInfo saved = sgen_gc_info;
    sgen_gc_info.high_memory_load_threshold_bytes = 11;
    sgen_gc_info.memory_load_bytes = 22;
    sgen_gc_info.total_available_memory_bytes = 33;
    sgen_gc_info.total_committed_bytes = 44;
    sgen_gc_info.heap_size_bytes = 55;
    sgen_gc_info.fragmented_bytes = 66;
    int64_t out[6] = {-1, -1, -1, -1, -1, -1};
    vorn_gc_get_gcmemoryinfo(&out[0], &out[1], &out[2], &out[3], &out[4], &out[5]);
    EXPECT_EQ(std::vector<int64_t>(out, out + 6), (std::vector<int64_t>{11, 22, 33, 44, 55, 66}));
    sgen_gc_info = saved;
    sgen_gc_unlock();
}

} // namespace
