// Binary trees of depth 18 driven from C: a stretch tree of depth 19, a long-lived tree of depth 18
// held from a root, and for every even depth d from 4 to 18, 2^(22-d) trees of depth d built
// bottom-up and walked. On the collector the nodes are 32-byte objects allocated through
// `vorn_gc_alloc_obj` and linked through the field barrier, nursery and major collections
// included (partly built trees are held by this thread's stack, as a compiled program's would
// be); the peer is the same program on malloc and free.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstdlib>

#include "sgen-bench-heap.h"
#include "sgen/spaces/sgen-alloc.h"
#include "sgen/collection/sgen-gc-requests.h"
#include "sgen/collection/sgen-marksweep-sweep.h"
#include "sgen/spaces/sgen-marksweep.h"
#include "sgen/collection/sgen-roots.h"
#include "sgen/api/sgen-vorn-alloc.h"
#include "sgen/spaces/sgen-nursery-allocator.h"
#include "sgen/api/sgen-vorn-barriers.h"

namespace {

constexpr int kMinDepth = 4;
constexpr int kMaxDepth = 18;
constexpr int kLeftWord = 2, kRightWord = 3;

GCVTable *node_vtable;
GCObject *long_lived_root[1];

__attribute__((noinline)) GCObject *gc_bottom_up(int depth)
{
    if (depth == 0)
        return vorn_gc_alloc_obj(node_vtable, 32);
    GCObject *left = gc_bottom_up(depth - 1);
    GCObject *right = gc_bottom_up(depth - 1);
    GCObject *node = vorn_gc_alloc_obj(node_vtable, 32);
    GCObject **fields = (GCObject **)node;
    vorn_gc_wbarrier_set_field_internal((VornObject *)node, &fields[kLeftWord], (VornObject *)left);
    vorn_gc_wbarrier_set_field_internal((VornObject *)node, &fields[kRightWord], (VornObject *)right);
    return node;
}

long gc_check(GCObject *node)
{
    GCObject **fields = (GCObject **)node;
    return fields[kLeftWord] ? 1 + gc_check(fields[kLeftWord]) + gc_check(fields[kRightWord]) : 1;
}

struct MallocNode {
    void *header;
    void *sync;
    MallocNode *left, *right;
};
static_assert(sizeof(MallocNode) == 32);

__attribute__((noinline)) MallocNode *malloc_bottom_up(int depth)
{
    MallocNode *node = (MallocNode *)malloc(sizeof(MallocNode));
    node->header = node->sync = nullptr;
    node->left = depth ? malloc_bottom_up(depth - 1) : nullptr;
    node->right = depth ? malloc_bottom_up(depth - 1) : nullptr;
    return node;
}

long malloc_check(MallocNode *node) { return node->left ? 1 + malloc_check(node->left) + malloc_check(node->right) : 1; }

void malloc_free(MallocNode *node)
{
    if (node->left) {
        malloc_free(node->left);
        malloc_free(node->right);
    }
    free(node);
}

// The program on either allocator; returns the sum of all checks.
template <typename Make, typename Check, typename Drop, typename Keep>
long binary_trees(Make make, Check check, Drop drop, Keep keep)
{
    long total = 0;
    auto stretch = make(kMaxDepth + 1);
    total += check(stretch);
    drop(stretch);
    auto long_lived = make(kMaxDepth);
    keep(long_lived);
    for (int depth = kMinDepth; depth <= kMaxDepth; depth += 2) {
        int iterations = 1 << (kMaxDepth - depth + kMinDepth);
        for (int i = 0; i < iterations; ++i) {
            auto tree = make(depth);
            total += check(tree);
            drop(tree);
        }
    }
    total += check(long_lived);
    drop(long_lived);
    return total;
}

constexpr long expected_total()
{
    long total = (2L << (kMaxDepth + 1)) - 1 + (2L << kMaxDepth) - 1;
    for (int depth = kMinDepth; depth <= kMaxDepth; depth += 2)
        total += (1L << (kMaxDepth - depth + kMinDepth)) * ((2L << depth) - 1);
    return total;
}

void BM_BinaryTreesOnTheCollector(benchmark::State &state)
{
    sgen_bench::start_engine();
    sgen_register_root((char *)long_lived_root, sizeof long_lived_root, vorn_gc_make_root_descr_all_refs(1),
                       ROOT_TYPE_NORMAL, 0, nullptr, "bench long-lived tree");
    node_vtable = sgen_bench::node_vtable();
    int minor_before = vorn_gc_stats.minor_gc_count, major_before = vorn_gc_stats.major_gc_count;
    uint64_t freed_before = stat_major_blocks_freed;
    for (auto _ : state) {
        // Dropped trees are simply no longer referenced; the long-lived one is held by the root.
        long total = binary_trees(gc_bottom_up, gc_check, [](GCObject *) {},
                                  [](GCObject *tree) { long_lived_root[0] = tree; });
        long_lived_root[0] = nullptr;
        if (total != expected_total())
            state.SkipWithError("wrong node count");
    }
    state.counters["minor_gcs"] = (double)(vorn_gc_stats.minor_gc_count - minor_before) / (double)state.iterations();
    state.counters["major_gcs"] = (double)(vorn_gc_stats.major_gc_count - major_before) / (double)state.iterations();
    // Empty blocks given back to the system per run: each comes back later as fresh pages.
    state.counters["MiB_given_back"] =
        (double)(stat_major_blocks_freed - freed_before) * (double)ms_block_size / (1024.0 * 1024.0) / (double)state.iterations();
    state.counters["nursery_MiB"] = (double)sgen_nursery_size / (1024.0 * 1024.0);
    sgen_gc_collect(GENERATION_OLD);
    sgen_deregister_root((char *)long_lived_root);
}
// The nursery is the engine's: 4 MiB by default, and with SGEN_BENCH_NURSERY_MIB=32 one that
// holds a whole tree of depth 18 (16 MiB), so only the long-lived tree is promoted.
BENCHMARK(BM_BinaryTreesOnTheCollector)->Iterations(2)->Unit(benchmark::kMillisecond);

void BM_BinaryTreesOnMalloc(benchmark::State &state)
{
    for (auto _ : state) {
        long total = binary_trees(malloc_bottom_up, malloc_check, malloc_free, [](MallocNode *) {});
        if (total != expected_total())
            state.SkipWithError("wrong node count");
    }
}
BENCHMARK(BM_BinaryTreesOnMalloc)->Iterations(2)->Unit(benchmark::kMillisecond);

} // namespace
