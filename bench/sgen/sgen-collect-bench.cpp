// Nursery collections in steady state: a touched 4 MiB nursery with about 10% (400 KiB)
// surviving as 32-byte objects in one linked list from one root, or with nothing surviving,
// reporting the median stop-to-restart pause; the survivors are promoted into old blocks touched
// before (each round's list is dropped and its blocks go back to the empty-block stack outside
// the timing). And 32-byte allocation with nothing kept, its nursery collections included,
// against malloc(32) + free, with the share spent collecting.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdlib>
#include <vector>

#include "sgen-bench-heap.h"
#include "sgen/spaces/sgen-alloc.h"
#include "sgen/collection/sgen-gc-requests.h"
#include "sgen/spaces/sgen-marksweep.h"
#include "sgen/spaces/sgen-nursery-allocator.h"
#include "sgen/collection/sgen-roots.h"
#include "sgen/api/sgen-vorn-alloc.h"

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
