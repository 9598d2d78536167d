// Major-heap allocation of 10^6 32-byte objects against malloc(32), and 10^6 gray-queue pushes
// and pops against std::vector push_back/pop_back of the same 16-byte entries. Both sides run
// on memory they have touched before: the major heap's blocks return to the empty-block stack
// between rounds (zeroed, so touched), malloc's chunks are freed to its caches, the gray
// queue keeps its sections on its free list and the vector keeps its capacity.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <vector>

#include "sgen-bench-heap.h"
#include "sgen/sgen-driver-double.h"
#include "sgen/sgen-gray.h"
#include "sgen/sgen-marksweep.h"
#include "support/sgen-object-model.h"

namespace {

constexpr int kObjects = 1000000;

void setup_major_heap()
{
    static bool done;
    if (done)
        return;
    done = true;
    sgen_test::init_collector_basics();
    sgen_marksweep_init(&sgen_major_collector);
}

void BM_MajorAllocObject32(benchmark::State &state)
{
    setup_major_heap();
    VornVtable *vt = sgen_test::object_vtable(32, {});
    for (int i = 0; i < kObjects; ++i)
        benchmark::DoNotOptimize(major_alloc_object(vt, 32, false));
    sgen_bench::release_all_major_blocks();
    for (auto _ : state) {
        for (int i = 0; i < kObjects; ++i)
            benchmark::DoNotOptimize(major_alloc_object(vt, 32, false));
        state.PauseTiming();
        sgen_bench::release_all_major_blocks();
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
    sgen_test::init_collector_basics();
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

void sgen_bench::release_all_major_blocks()
{
    sgen_array_list_foreach(&allocated_blocks, [](volatile void **slot, uint32_t) {
        MarkSweepBlock *block = (MarkSweepBlock *)((uintptr_t)*slot & ~MS_BLOCK_FLAGS_MASK);
        if (!block)
            return;
        *slot = nullptr;
        ms_free_block(block);
        __atomic_sub_fetch(&num_major_sections, 1, __ATOMIC_SEQ_CST);
    });
    sgen_array_list_remove_nulls(&allocated_blocks);
    for (int type = 0; type < MS_NUM_BLOCK_TYPES; ++type) {
        for (int i = 0; i < num_block_obj_sizes; ++i)
            free_block_lists[type][i] = nullptr;
    }
}
