// Major-heap allocation of 10^6 32-byte objects against malloc(32), and 10^6 gray-queue pushes
// and pops against std::vector push_back/pop_back of the same 16-byte entries. Both sides run
// on memory they have touched before: the major heap's dead blocks return to the empty-block
// stack between rounds (zeroed, so touched), malloc's chunks are freed to its caches, the gray
// queue keeps its sections on its free list and the vector keeps its capacity. Also the engine
// start-up and classes of every collector benchmark (sgen-bench-heap.h).
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <string>
#include <unordered_set>
#include <vector>

#include "sgen-bench-heap.h"
#include "metadata/class/class-lookup.h"
#include "sgen/jit/sgen-jit-engine.h"
#include "sgen/jit/sgen-runtime-classes.h"
#include "sgen/collection/sgen-gc-requests.h"
#include "sgen/core/sgen-gray.h"
#include "sgen/collection/sgen-marksweep-sweep.h"
#include "sgen/core/sgen-workers.h"
#include "sgen/spaces/sgen-marksweep.h"
#include "support/host-start.h"
#include "utils/diagnostics/vorn-error.h"
#include "sgen/sgen-test-engine.h"
#include "vm/types/vtable.h"

namespace {

constexpr int kObjects = 1000000;

void BM_MajorAllocObject32(benchmark::State &state)
{
    sgen_bench::start_engine();
    GCVTable *vt = sgen_bench::data_vtable();
    sgen_bench::begin_major_round();
    for (int i = 0; i < kObjects; ++i)
        benchmark::DoNotOptimize(major_alloc_object(vt, 32, false));
    sgen_bench::release_round_major_blocks();
    for (auto _ : state) {
        sgen_bench::begin_major_round();
        for (int i = 0; i < kObjects; ++i)
            benchmark::DoNotOptimize(major_alloc_object(vt, 32, false));
        state.PauseTiming();
        sgen_bench::release_round_major_blocks();
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * kObjects);
}
BENCHMARK(BM_MajorAllocObject32)->Unit(benchmark::kMillisecond);

void BM_Malloc32(benchmark::State &state)
{
    std::vector<void *> ptrs(kObjects);
    for (int i = 0; i < kObjects; ++i)
        ptrs[(size_t)i] = malloc(32);
    for (void *p : ptrs)
        free(p);
    for (auto _ : state) {
        for (int i = 0; i < kObjects; ++i)
            ptrs[(size_t)i] = malloc(32);
        benchmark::DoNotOptimize(ptrs.data());
        state.PauseTiming();
        for (void *p : ptrs)
            free(p);
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * kObjects);
}
BENCHMARK(BM_Malloc32)->Unit(benchmark::kMillisecond);

void push_pop_all(SgenGrayQueue *queue)
{
    for (int i = 0; i < kObjects; ++i)
        GRAY_OBJECT_ENQUEUE(queue, (GCObject *)(uintptr_t)(i * 8), (SgenDescriptor)i, false);
    GCObject *obj;
    SgenDescriptor desc;
    uintptr_t sum = 0;
    while (GRAY_OBJECT_DEQUEUE(queue, &obj, &desc, false))
        sum += desc;
    benchmark::DoNotOptimize(sum);
}

void BM_GrayQueuePushPop(benchmark::State &state)
{
    sgen_bench::start_engine();
    SgenGrayQueue queue;
    sgen_gray_object_queue_init(&queue, nullptr, false);
    push_pop_all(&queue); // the sections stay on the queue's free list
    for (auto _ : state)
        push_pop_all(&queue);
    state.SetItemsProcessed(state.iterations() * kObjects);
    sgen_gray_object_queue_trim_free_list(&queue);
}
BENCHMARK(BM_GrayQueuePushPop)->Unit(benchmark::kMillisecond);

void vector_push_pop_all(std::vector<GrayQueueEntry> &stack)
{
    for (int i = 0; i < kObjects; ++i)
        stack.push_back(GrayQueueEntry{(GCObject *)(uintptr_t)(i * 8), (SgenDescriptor)i});
    uintptr_t sum = 0;
    while (!stack.empty()) {
        sum += stack.back().desc;
        stack.pop_back();
    }
    benchmark::DoNotOptimize(sum);
}

void BM_VectorPushPop(benchmark::State &state)
{
    std::vector<GrayQueueEntry> stack;
    vector_push_pop_all(stack); // the vector keeps its capacity
    for (auto _ : state)
        vector_push_pop_all(stack);
    state.SetItemsProcessed(state.iterations() * kObjects);
}
BENCHMARK(BM_VectorPushPop)->Unit(benchmark::kMillisecond);

} // namespace

namespace {

using sgen_engine::vtable_of;

} // namespace

void sgen_bench::start_engine()
{
    static bool started = [] {
        const char *mib = getenv("SGEN_BENCH_NURSERY_MIB");
        const char *collectors = getenv("SGEN_BENCH_PARAMS");
        std::string params = std::string(collectors && *collectors ? collectors : "major=marksweep,no-concurrent-sweep") +
                             ",nursery-size=" + (mib ? mib : "4") + "m";
        if (!sgen_jit::fixture_image(params.c_str()) || !node_vtable() || !data_vtable())
            abort();
        test_host_start::enter_managed_thread();
        return true;
    }();
    (void)started;
}

GCVTable *sgen_bench::node_vtable()
{
    static GCVTable *vtable = [] {
        VornImage *image = test_host_start::open_assembly_image(SGEN_BENCH_HEAP_FIXTURE);
        return image ? vtable_of(vorn_class_from_name(image, "", "TreeNode")) : nullptr;
    }();
    return vtable;
}

GCVTable *sgen_bench::data_vtable() { return sgen_jit::runtime_shadow_classes().plain[0][1]; }

// The blocks there were when the round began.
static std::unordered_set<MarkSweepBlock *> blocks_before_round;

static MarkSweepBlock *listed_block(volatile void **slot)
{
    return (MarkSweepBlock *)((uintptr_t)*slot & ~MS_BLOCK_FLAGS_MASK);
}

// Parallel promotions fill blocks from the workers' own free lists, kept across nursery
// collections: a round starts and ends with those empty as well.
static void clear_worker_free_lists()
{
    auto clear = [](SgenWorkerData *worker) { sgen_worker_clear_free_block_lists(worker->block_free_lists); };
    sgen_workers_foreach(GENERATION_NURSERY, clear);
    sgen_workers_foreach(GENERATION_OLD, clear);
}

void sgen_bench::begin_major_round()
{
    clear_worker_free_lists();
    blocks_before_round.clear();
    sgen_array_list_foreach(&allocated_blocks, [](volatile void **slot, uint32_t) {
        if (MarkSweepBlock *block = listed_block(slot))
            blocks_before_round.insert(block);
    });
    for (int type = 0; type < MS_NUM_BLOCK_TYPES; ++type)
        for (int i = 0; i < num_block_obj_sizes; ++i)
            free_block_lists[type][i] = nullptr;
}

void sgen_bench::release_round_major_blocks()
{
    // The round's blocks are the only ones on the free lists.
    clear_worker_free_lists();
    for (int type = 0; type < MS_NUM_BLOCK_TYPES; ++type)
        for (int i = 0; i < num_block_obj_sizes; ++i)
            free_block_lists[type][i] = nullptr;
    sgen_array_list_foreach(&allocated_blocks, [](volatile void **slot, uint32_t) {
        MarkSweepBlock *block = listed_block(slot);
        if (!block || blocks_before_round.count(block))
            return;
        *slot = nullptr;
        ms_free_block(block);
        __atomic_sub_fetch(&num_major_sections, 1, __ATOMIC_SEQ_CST);
    });
    sgen_array_list_remove_nulls(&allocated_blocks);
}
