// The longest pause while a large live heap (SGEN_BENCH_LIVE_MIB, 1024 for the figure: a
// complete binary tree of 32-byte objects) is marked concurrently, against a serial major
// collection of the same heap in the same process. Run with SGEN_BENCH_PARAMS naming a
// concurrent major collector ("major=marksweep-conc"); the benchmark refuses any other.
// The concurrent cycle is started by an old-generation request that allows it; the mutator then
// allocates 32-byte garbage and rewrites a reference of the tree through the write barrier every
// 64 allocations (the same value back, so the heap stays what it was) until the cycle has
// finished. A pause is the wall time of an allocation (or of the request) during which a
// collection ran, world stop and restart included; the serial pause is timed the same way.
// Everything waits for the previous sweep first, so no pause includes finishing it.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <random>
#include <unistd.h>

#include "sgen-bench-heap.h"
#include "sgen/api/sgen-vorn-alloc.h"
#include "sgen/api/sgen-vorn-barriers.h"
#include "sgen/collection/sgen-gc-requests.h"
#include "sgen/collection/sgen-roots.h"
#include "sgen/spaces/sgen-alloc.h"
#include "sgen/spaces/sgen-marksweep.h"

namespace {

GCObject *live_root[1];

double now_ms()
{
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

// The depth of the largest complete tree of 32-byte nodes that fits the asked size.
int tree_depth()
{
    const char *mib = getenv("SGEN_BENCH_LIVE_MIB");
    size_t nodes = (size_t)(mib ? atol(mib) : 1024) * 1024 * 1024 / 32;
    int depth = 1;
    while (((size_t)2 << depth) - 1 <= nodes)
        ++depth;
    return depth;
}

GCObject *build_tree(GCVTable *vt, int depth)
{
    GCObject *node = sgen_alloc_obj_mature(vt, 32);
    if (depth > 1) {
        GCObject *left = build_tree(vt, depth - 1);
        vorn_gc_wbarrier_set_field_internal(node, &((GCObject **)node)[2], left);
        GCObject *right = build_tree(vt, depth - 1);
        vorn_gc_wbarrier_set_field_internal(node, &((GCObject **)node)[3], right);
    }
    return node;
}

// Waits (bounded) until the last major collection's sweep is done.
bool wait_for_sweep()
{
    for (int i = 0; i < 600000 && !sgen_major_collector.have_swept(); ++i)
        usleep(100);
    return sgen_major_collector.have_swept();
}

// Walks down a random path and stores the child it ends on back into its parent.
void rewrite_random_reference(std::mt19937 &rng, int depth)
{
    GCObject *node = live_root[0];
    int walk = 1 + (int)(rng() % (uint32_t)(depth - 1));
    for (int i = 1; i < walk; ++i)
        node = ((GCObject **)node)[2 + (rng() & 1)];
    GCObject **slot = &((GCObject **)node)[2 + (rng() & 1)];
    vorn_gc_wbarrier_set_field_internal(node, slot, *slot);
}

double timed_old_request(bool allow_concurrent)
{
    double start = now_ms();
    if (allow_concurrent) {
        sgen_gc_lock();
        sgen_perform_collection(0, GENERATION_OLD, "user request", false, true);
        sgen_gc_unlock();
    } else {
        sgen_gc_collect(GENERATION_OLD);
    }
    return now_ms() - start;
}

struct ConcurrentCycle {
    double longest_ms = 0, start_ms = 0, finish_ms = 0;
    int pauses = 0;
    long allocations = 0;
};

// Starts a concurrent cycle and runs the mutator until it has finished.
ConcurrentCycle run_concurrent_cycle(int depth)
{
    GCVTable *garbage = sgen_bench::data_vtable();
    std::mt19937 rng(7);
    ConcurrentCycle cycle;
    cycle.start_ms = cycle.longest_ms = timed_old_request(true);
    cycle.pauses = 1;
    while (sgen_get_concurrent_collection_in_progress()) {
        int minors = vorn_gc_stats.minor_gc_count, majors = vorn_gc_stats.major_gc_count;
        double start = now_ms();
        benchmark::DoNotOptimize(vorn_gc_alloc_obj(garbage, 32));
        double took = now_ms() - start;
        bool finished = !sgen_get_concurrent_collection_in_progress();
        if (finished || vorn_gc_stats.minor_gc_count != minors || vorn_gc_stats.major_gc_count != majors) {
            ++cycle.pauses;
            cycle.longest_ms = std::max(cycle.longest_ms, took);
            if (finished)
                cycle.finish_ms = took;
        }
        if (++cycle.allocations % 64 == 0)
            rewrite_random_reference(rng, depth);
    }
    return cycle;
}

void BM_ConcurrentMarkLongestPause(benchmark::State &state)
{
    sgen_bench::start_engine();
    if (!sgen_major_collector.is_concurrent) {
        state.SkipWithError("run with SGEN_BENCH_PARAMS=major=marksweep-conc");
        return;
    }
    sgen_register_root((char *)live_root, sizeof live_root, vorn_gc_make_root_descr_all_refs(1), ROOT_TYPE_NORMAL, 0,
                       nullptr, "bench live tree");
    int depth = tree_depth();
    live_root[0] = build_tree(sgen_bench::node_vtable(), depth);
    sgen_gc_collect(GENERATION_OLD); // settles whatever the building started
    double serial_ms = 0, longest_ms = 0, start_ms = 0, finish_ms = 0;
    int pauses = 0;
    for (auto _ : state) {
        if (!wait_for_sweep()) {
            state.SkipWithError("the sweep did not end");
            break;
        }
        double serial = timed_old_request(false);
        if (!wait_for_sweep()) {
            state.SkipWithError("the sweep did not end");
            break;
        }
        ConcurrentCycle cycle = run_concurrent_cycle(depth);
        serial_ms = std::max(serial_ms, serial);
        longest_ms = std::max(longest_ms, cycle.longest_ms);
        start_ms = std::max(start_ms, cycle.start_ms);
        finish_ms = std::max(finish_ms, cycle.finish_ms);
        pauses += cycle.pauses;
        state.SetIterationTime(cycle.longest_ms / 1000.0);
    }
    state.counters["live_MiB"] = (double)(((size_t)1 << depth) - 1) * 32 / (1024.0 * 1024.0);
    state.counters["serial_pause_ms"] = serial_ms;
    state.counters["longest_conc_pause_ms"] = longest_ms;
    state.counters["conc_start_ms"] = start_ms;
    state.counters["conc_finish_ms"] = finish_ms;
    state.counters["conc_pauses"] = pauses;
    state.counters["longest_over_serial"] = serial_ms > 0 ? longest_ms / serial_ms : 0;
    live_root[0] = nullptr;
    sgen_gc_collect(GENERATION_OLD);
    sgen_deregister_root((char *)live_root);
}
BENCHMARK(BM_ConcurrentMarkLongestPause)->UseManualTime()->Iterations(3)->Unit(benchmark::kMillisecond);

} // namespace
