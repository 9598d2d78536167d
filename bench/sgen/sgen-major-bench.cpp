// A serial major collection of 2^21 live 32-byte objects in a complete binary tree (64 MiB),
// nursery empty, against a hand-written depth-first traversal with an explicit stack that marks
// an identical malloc'd tree; reports the collection's MB/s and the time of its sweep step.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstdlib>
#include <vector>

#include "sgen-bench-heap.h"
#include "sgen/spaces/sgen-alloc.h"
#include "sgen/collection/sgen-gc-requests.h"
#include "sgen/collection/sgen-major-collection.h"
#include "sgen/collection/sgen-marksweep-sweep.h"
#include "sgen/spaces/sgen-marksweep.h"
#include "sgen/collection/sgen-roots.h"

namespace {

constexpr int kDepth = 21;
// A complete tree of depth d has 2^d - 1 nodes, here 2,097,151, so at 32 bytes each it is one node
// short of 64 MiB.
constexpr size_t kNodes = ((size_t)1 << kDepth) - 1;
GCObject *tree_root[1];

// Puts the children in the third and fourth words, the same slots build_tree fills on the
// collector's heap, so both trees have one layout.
struct MallocNode {
    void *header;
    uintptr_t mark;
    MallocNode *left, *right;
};
static_assert(sizeof(MallocNode) == 32);

GCObject *build_tree(GCVTable *vt, int depth)
{
    GCObject *node = sgen_alloc_obj_mature(vt, 32);
    if (depth > 1) {
        ((GCObject **)node)[2] = build_tree(vt, depth - 1);
        ((GCObject **)node)[3] = build_tree(vt, depth - 1);
    }
    return node;
}

MallocNode *build_malloc_tree(int depth)
{
    // Zeroed memory matters twice: mark 0 differs from every epoch passed in, and a leaf's null
    // children end the traversal.
    MallocNode *node = (MallocNode *)calloc(1, sizeof(MallocNode));
    if (depth > 1) {
        node->left = build_malloc_tree(depth - 1);
        node->right = build_malloc_tree(depth - 1);
    }
    return node;
}

// A node counts as marked when its mark equals epoch, so a new epoch value unmarks the whole tree
// without a clearing pass. The root must not be null.
__attribute__((noinline)) size_t mark_malloc_tree(MallocNode *root, uintptr_t epoch, std::vector<MallocNode *> &stack)
{
    size_t marked = 0;
    stack.push_back(root);
    while (!stack.empty()) {
        MallocNode *n = stack.back();
        stack.pop_back();
        if (n->mark == epoch)
            continue;
        n->mark = epoch;
        ++marked;
        // The right child is pushed last and so visited first. At most one sibling per level
        // waits, so 21 levels need no more than 21 entries.
        if (n->left)
            stack.push_back(n->left);
        if (n->right)
            stack.push_back(n->right);
    }
    return marked;
}

void BM_MajorCollectionOfTrees(benchmark::State &state)
{
    sgen_bench::start_engine();
    sgen_register_root((char *)tree_root, sizeof tree_root, vorn_gc_make_root_descr_all_refs(1), ROOT_TYPE_NORMAL, 0,
                       nullptr, "bench tree");
    GCVTable *vt = sgen_bench::node_vtable();
    tree_root[0] = build_tree(vt, kDepth);
    // Runs before time_major_sweep is read, which keeps this first collection out of the reported
    // figures.
    sgen_gc_collect(GENERATION_OLD);
    int64_t sweep_before = time_major_sweep;
    double pause_total = 0;
    for (auto _ : state) {
        sgen_gc_collect(GENERATION_OLD);
        uint64_t last, since, max;
        sgen_gc_get_gctimeinfo(&last, &since, &max);
        // The pause comes in 100 ns ticks: 500,000 of them / 1e7 gives 0.05 s, the unit
        // SetIterationTime takes.
        pause_total += (double)last / 1e7;
        state.SetIterationTime((double)last / 1e7);
    }
    double mb = (double)(kNodes * 32) / (1024.0 * 1024.0);
    state.counters["MB_per_s"] = mb * (double)state.iterations() / pause_total;
    state.counters["sweep_us"] = (double)(time_major_sweep - sweep_before) / 10.0 / (double)state.iterations();
    // The slot is cleared first so that this collection no longer finds the tree through it.
    tree_root[0] = nullptr;
    sgen_gc_collect(GENERATION_OLD);
    sgen_deregister_root((char *)tree_root);
}
BENCHMARK(BM_MajorCollectionOfTrees)->UseManualTime()->Iterations(10)->Unit(benchmark::kMillisecond);

void BM_MallocTreeDepthFirstMark(benchmark::State &state)
{
    MallocNode *root = build_malloc_tree(kDepth);
    std::vector<MallocNode *> stack;
    // Enough for the whole traversal, so the stack doesn't reallocate while being timed.
    stack.reserve(64);
    uintptr_t epoch = 0;
    for (auto _ : state)
        benchmark::DoNotOptimize(mark_malloc_tree(root, ++epoch, stack));
    // kIsRate divides by the elapsed time, so the value given is the total over all iterations.
    state.counters["MB_per_s"] = benchmark::Counter((double)(kNodes * 32) / (1024.0 * 1024.0) * (double)state.iterations(),
                                                    benchmark::Counter::kIsRate);
}
BENCHMARK(BM_MallocTreeDepthFirstMark)->Iterations(10)->Unit(benchmark::kMillisecond);

} // namespace
