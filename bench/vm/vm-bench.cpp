// Concurrent-table lookups against std::unordered_map on the same pointer keys probed in the
// same shuffled order (the table's light hazard read, and the same lookups with the reader's
// full fence), and 1,000 handle pushes closed by one frame against 1,000 std::vector push_backs
// and a clear. Runs on the whole engine started as the host starts it.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <mutex>
#include <random>
#include <unordered_map>
#include <vector>

#include "metadata/class/class-services.h"
#include "support/host-start.h"
#include "utils/lock-free/hazard-pointer.h"
#include "utils/diagnostics/vorn-error.h"
#include "vm/tables/conc-gc-hash-table.h"
#include "vm/tables/handle-stack.h"
#include "vm/objects/object-layout.h"
#include "vm/objects/object.h"

namespace {

// A benchmark thread inside the engine for one run: the engine is started once, by the first;
// a thread the benchmark library made attaches here and detaches when the run ends, the thread
// that started the engine stays attached. Every one is GC-unsafe while it runs.
class EngineThread {
public:
    EngineThread()
    {
        static std::once_flag once;
        std::call_once(once, [] {
            test_host_start::start_engine_as_host(VORN_CORELIB_DIR, VORN_CORELIB_DLL, "major=marksweep");
        });
        attached_here_ = vorn_thread_internal_current() == nullptr;
        test_host_start::enter_managed_thread();
    }
    ~EngineThread()
    {
        if (attached_here_)
            test_host_start::leave_managed_thread();
    }
    EngineThread(const EngineThread &) = delete;
    EngineThread &operator=(const EngineThread &) = delete;

private:
    bool attached_here_;
};

constexpr int kKeys = 4096;

std::vector<void *> &keys()
{
    static std::vector<void *> k = [] {
        std::vector<void *> v;
        for (int i = 1; i <= kKeys; i++)
            v.push_back(reinterpret_cast<void *>((uintptr_t)i * 48 + 0x10000));
        return v;
    }();
    return k;
}

// The keys in one fixed shuffled order: both tables are probed in the same unpredictable order.
std::vector<void *> &probe_order()
{
    static std::vector<void *> order = [] {
        std::vector<void *> v = keys();
        std::mt19937 random(12345);
        std::shuffle(v.begin(), v.end(), random);
        return v;
    }();
    return order;
}

VornConcGHashTable *conc_table()
{
    static VornConcGHashTable *table = [] {
        VornConcGHashTable *t =
            vorn_conc_g_hash_table_new_type(nullptr, nullptr, VORN_HASH_CONSERVATIVE_GC, VORN_ROOT_SOURCE_DOMAIN, nullptr, "bench");
        for (void *k : keys())
            vorn_conc_g_hash_table_insert(t, k, k);
        return t;
    }();
    return table;
}

void BM_ConcGHashTableLookup(benchmark::State &state)
{
    EngineThread engine;
    VornConcGHashTable *table = conc_table();
    const std::vector<void *> &k = probe_order();
    size_t i = (size_t)state.thread_index() * 97;
    for (auto _ : state) {
        benchmark::DoNotOptimize(vorn_conc_g_hash_table_lookup(table, k[i % kKeys]));
        i++;
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_ConcGHashTableLookup);
BENCHMARK(BM_ConcGHashTableLookup)->Threads(4);

// The same lookups with light reads switched to the fence, as where the system refuses the
// process barrier.
void BM_ConcGHashTableLookupFenced(benchmark::State &state)
{
    {
        EngineThread engine;
        conc_table();
    }
    bool light = vorn_hazard_pointer_set_process_barrier(false);
    BM_ConcGHashTableLookup(state);
    vorn_hazard_pointer_set_process_barrier(light);
}
BENCHMARK(BM_ConcGHashTableLookupFenced);

void BM_UnorderedMapLookup(benchmark::State &state)
{
    static std::unordered_map<void *, void *> map = [] {
        std::unordered_map<void *, void *> m;
        for (void *k : keys())
            m[k] = k;
        return m;
    }();
    const std::vector<void *> &k = probe_order();
    size_t i = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(map.find(k[i % kKeys])->second);
        i++;
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_UnorderedMapLookup);

void BM_HandlePushesAndFrameClose(benchmark::State &state)
{
    EngineThread engine;
    VornError error;
    error_init(&error);
    // A real object: the collector scans the handles (the benchmark thread's stack holds it too).
    VornObject *obj = vorn_object_new_checked(vorn_defaults.object_class, &error);
    vorn_error_cleanup(&error);
    for (auto _ : state) {
        VornHandleStackMark mark;
        vorn_stack_mark_record(nullptr, &mark);
        for (int i = 0; i < 1000; i++)
            benchmark::DoNotOptimize(vorn_handle_push(obj));
        vorn_stack_mark_pop(nullptr, &mark);
    }
    state.SetItemsProcessed(state.iterations() * 1000);
}
BENCHMARK(BM_HandlePushesAndFrameClose);

void BM_VectorPushBackAndClear(benchmark::State &state)
{
    std::vector<void *> v;
    void *obj = keys()[0];
    for (auto _ : state) {
        for (int i = 0; i < 1000; i++) {
            v.push_back(obj);
            benchmark::DoNotOptimize(v.back());
        }
        v.clear();
    }
    state.SetItemsProcessed(state.iterations() * 1000);
}
BENCHMARK(BM_VectorPushBackAndClear);

} // namespace
