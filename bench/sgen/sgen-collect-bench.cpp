// Nursery collections in steady state: a touched 4 MiB nursery with about 10% (400 KiB)
// surviving as 32-byte objects in one linked list from one root, or with nothing surviving,
// reporting the median stop-to-restart pause; the survivors are promoted into old blocks touched
// before (each round's list is dropped and its blocks go back to the empty-block stack outside
// the timing). And 32-byte allocation with nothing kept, its nursery collections included,
// against malloc(32) + free, with the share spent collecting. And a nursery (64 MiB for the
// figure) in which half the objects survive in 4096 lists from root slots, collected serially or by
// parallel workers, depending on the collector options the process runs with.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <sched.h>
#include <cstdlib>
#include <vector>

#include "sgen-bench-heap.h"
#include "sgen/spaces/sgen-alloc.h"
#include "sgen/collection/sgen-gc-requests.h"
#include "sgen/core/sgen-workers.h"
#include "sgen/spaces/sgen-marksweep.h"
#include "sgen/spaces/sgen-minor-collector.h"
#include "sgen/spaces/sgen-nursery-allocator.h"
#include "sgen/collection/sgen-roots.h"
#include "sgen/api/sgen-vorn-alloc.h"
#include "utils/os/vorn-proclib.h"

namespace {

GCObject *list_root[1];

// Objects that fill the engine's nursery but for 128 KiB.
int nursery_objects() { return (int)(sgen_nursery_size / 32) - 4096; }

void setup()
{
    static bool done;
    sgen_bench::start_engine();
    if (done)
        return;
    done = true;
    sgen_register_root((char *)list_root, sizeof list_root, vorn_gc_make_root_descr_all_refs(1), ROOT_TYPE_NORMAL, 0,
                       nullptr, "bench list");
}

// Fills the nursery with 32-byte objects; every survive_every-th one joins the list (0: none).
__attribute__((noinline)) void fill_nursery(GCVTable *vt, int survive_every)
{
    list_root[0] = nullptr;
    int objects = nursery_objects();
    for (int i = 0; i < objects; ++i) {
        GCObject *obj = vorn_gc_alloc_obj(vt, 32);
        if (survive_every && i % survive_every == 0) {
            ((GCObject **)obj)[2] = list_root[0];
            list_root[0] = obj;
        }
    }
}

void BM_NurseryCollection(benchmark::State &state)
{
    setup();
    GCVTable *vt = sgen_bench::node_vtable();
    int survive_every = (int)state.range(0);
    // A first round touches the old blocks the promotions will use.
    sgen_bench::begin_major_round();
    fill_nursery(vt, survive_every);
    sgen_gc_collect(GENERATION_NURSERY);
    std::vector<double> pauses;
    for (auto _ : state) {
        state.PauseTiming();
        list_root[0] = nullptr;
        sgen_bench::release_round_major_blocks();
        sgen_bench::begin_major_round();
        fill_nursery(vt, survive_every);
        state.ResumeTiming();
        sgen_gc_collect(GENERATION_NURSERY);
        uint64_t last, since, max;
        sgen_gc_get_gctimeinfo(&last, &since, &max);
        pauses.push_back((double)last / 10.0);
    }
    list_root[0] = nullptr;
    sgen_bench::release_round_major_blocks();
    std::sort(pauses.begin(), pauses.end());
    double survived_mib = survive_every ? (double)nursery_objects() / survive_every * 32 / (1024.0 * 1024.0) : 0;
    state.counters["median_pause_us"] = pauses[pauses.size() / 2];
    state.counters["survived_KiB"] = survived_mib * 1024;
    if (survived_mib > 0)
        state.counters["us_per_surviving_MiB"] = pauses[pauses.size() / 2] / survived_mib;
}
BENCHMARK(BM_NurseryCollection)->Arg(10)->Arg(0)->Iterations(100)->Unit(benchmark::kMicrosecond);

// Objects that fill the engine's nursery but for 1 MiB (what the nursery keeps after a collection
// of a 64 MiB one exceeds 128 KiB).
int lists_nursery_objects() { return (int)((sgen_nursery_size - ((size_t)1 << 20)) / 32); }

constexpr int kLists = 4096;
GCObject *list_roots[kLists];

// Fills the nursery with 32-byte objects of which every other one survives, the survivors spread
// over kLists linked lists from as many root slots (survivor k at the head of list k % kLists).
// False when a collection came in between.
__attribute__((noinline)) bool fill_nursery_with_lists(GCVTable *vt)
{
    std::fill(std::begin(list_roots), std::end(list_roots), nullptr);
    int collections_before = vorn_gc_stats.minor_gc_count;
    int objects = lists_nursery_objects();
    for (int i = 0; i < objects; ++i) {
        GCObject *obj = vorn_gc_alloc_obj(vt, 32);
        if (i % 2)
            continue;
        GCObject **head = &list_roots[(i / 2) % kLists];
        ((GCObject **)obj)[2] = *head;
        *head = obj;
    }
    return vorn_gc_stats.minor_gc_count == collections_before;
}

// The processors this process may run on.
int usable_cores()
{
    cpu_set_t set;
    return sched_getaffinity(0, sizeof set, &set) == 0 ? CPU_COUNT(&set) : 0;
}

// Nursery collections of a nursery (SGEN_BENCH_NURSERY_MIB: 64 for the figure) in which half the
// objects survive in kLists lists, promoted into old blocks touched before; serial with
// "minor=simple", parallel with "minor=simple-par" in SGEN_BENCH_PARAMS and
// SGEN_BENCH_NURSERY_WORKERS workers (4 by default) active. Reports the median stop-to-restart
// work of the collection.
void BM_NurseryCollectionHalfSurviving(benchmark::State &state)
{
    setup();
    GCVTable *vt = sgen_bench::node_vtable();
    int workers = 0;
    if (sgen_minor_collector.is_parallel) {
        const char *asked = getenv("SGEN_BENCH_NURSERY_WORKERS");
        workers = asked ? atoi(asked) : 4;
        if (workers < 1 || workers > std::min(vorn_cpu_count(), SGEN_MAX_WORKERS)) {
            state.SkipWithError("SGEN_BENCH_NURSERY_WORKERS is out of the worker context's range");
            return;
        }
        sgen_workers_set_num_active_workers(GENERATION_NURSERY, workers);
    }
    sgen_register_root((char *)list_roots, sizeof list_roots, vorn_gc_make_root_descr_all_refs(kLists),
                       ROOT_TYPE_NORMAL, 0, nullptr, "bench lists");
    sgen_bench::begin_major_round();
    fill_nursery_with_lists(vt);
    sgen_gc_collect(GENERATION_NURSERY);
    std::vector<double> pauses;
    for (auto _ : state) {
        state.PauseTiming();
        std::fill(std::begin(list_roots), std::end(list_roots), nullptr);
        sgen_bench::release_round_major_blocks();
        sgen_bench::begin_major_round();
        bool clean = fill_nursery_with_lists(vt);
        state.ResumeTiming();
        if (!clean) {
            state.SkipWithError("a collection came in while the nursery was filled");
            break;
        }
        sgen_gc_collect(GENERATION_NURSERY);
        uint64_t last, since, max;
        sgen_gc_get_gctimeinfo(&last, &since, &max);
        pauses.push_back((double)last / 10.0);
    }
    std::fill(std::begin(list_roots), std::end(list_roots), nullptr);
    sgen_bench::release_round_major_blocks();
    sgen_deregister_root((char *)list_roots);
    if (pauses.empty())
        return;
    std::sort(pauses.begin(), pauses.end());
    state.counters["median_pause_us"] = pauses[pauses.size() / 2];
    state.counters["survived_MiB"] = (double)(lists_nursery_objects() / 2) * 32 / (1024.0 * 1024.0);
    state.counters["workers"] = workers;
    state.counters["cores"] = usable_cores();
}
BENCHMARK(BM_NurseryCollectionHalfSurviving)->Iterations(20)->Unit(benchmark::kMillisecond);

constexpr int kBatch = 100000;

void BM_VornGcAllocObj32WithCollections(benchmark::State &state)
{
    setup();
    GCVTable *vt = sgen_bench::data_vtable();
    int64_t collecting_before = vorn_gc_stats.minor_gc_time;
    int64_t ticks_before = sgen_timestamp();
    for (auto _ : state)
        for (int i = 0; i < kBatch; ++i)
            benchmark::DoNotOptimize(vorn_gc_alloc_obj(vt, 32));
    double total = (double)(sgen_timestamp() - ticks_before);
    state.counters["collecting_share"] = total > 0 ? (double)(vorn_gc_stats.minor_gc_time - collecting_before) / total : 0;
    state.SetItemsProcessed(state.iterations() * kBatch);
}
BENCHMARK(BM_VornGcAllocObj32WithCollections)->Unit(benchmark::kMicrosecond);

void BM_Malloc32FreePeer(benchmark::State &state)
{
    for (auto _ : state) {
        for (int i = 0; i < kBatch; ++i) {
            void *p = malloc(32);
            benchmark::DoNotOptimize(p);
            free(p);
        }
    }
    state.SetItemsProcessed(state.iterations() * kBatch);
}
BENCHMARK(BM_Malloc32FreePeer)->Unit(benchmark::kMicrosecond);

} // namespace
