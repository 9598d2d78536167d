// The Tarjan bridge's stop-the-world step over a random graph of 10^5 bridged and 10^6 plain
// objects on the collector's heap, against a plain iterative Tarjan over the same graph held as
// adjacency arrays (offsets and targets), started from the bridged nodes in the same way.
// Kinds are mixed at random; every node references 0 to 3 random nodes (1.5 on average, so much
// of the graph is one large component). A recording client installed at the start keeps every
// component alive, so each major collection hands the same dead graph to the step again; the
// step is timed by wrapping the processor's slot. The client's bridged components are checked
// against the plain Tarjan's once, outside the timing. Run this benchmark in a process of its
// own (--benchmark_filter=Tarjan): the client stays installed for the rest of the process.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstring>
#include <random>
#include <vector>

#include "sgen-bench-heap.h"
#include "metadata/class/class-internals.h"
#include "metadata/class/class-lookup.h"
#include "metadata/class/class-members-query.h"
#include "sgen/api/sgen-vorn-barriers.h"
#include "sgen/binding/sgen-bridge.h"
#include "sgen/collection/sgen-fin-weak-hash.h"
#include "sgen/collection/sgen-gc-requests.h"
#include "sgen/collection/sgen-gchandles.h"
#include "sgen/spaces/sgen-alloc.h"
#include "support/host-start.h"
#include "support/sgen-bridge-recorder.h"
#include "utils/diagnostics/vorn-error.h"
#include "vm/types/vtable.h"

namespace {

constexpr int kBridges = 100000;
constexpr int kPlain = 1000000;
constexpr int kMaxOut = 3;

// The graph as adjacency arrays: node v references targets[offsets[v] .. offsets[v + 1]).
struct Adjacency {
    std::vector<bool> bridged;
    std::vector<int32_t> offsets, targets;
    int size() const { return (int)bridged.size(); }
};

Adjacency random_graph(unsigned seed)
{
    std::mt19937 rng(seed);
    Adjacency g;
    g.bridged.assign(kBridges + kPlain, false);
    std::fill(g.bridged.begin(), g.bridged.begin() + kBridges, true);
    std::shuffle(g.bridged.begin(), g.bridged.end(), rng);
    g.offsets.push_back(0);
    for (int v = 0; v < g.size(); ++v) {
        int out = (int)(rng() % (kMaxOut + 1));
        for (int k = 0; k < out; ++k)
            g.targets.push_back((int32_t)(rng() % (uint32_t)g.size()));
        g.offsets.push_back((int32_t)g.targets.size());
    }
    return g;
}

struct PlainTarjan {
    std::vector<int32_t> index, low, comp, stack;
    std::vector<bool> on_stack;
    std::vector<std::pair<int32_t, int32_t>> frames; // node, next edge
};

// Components of everything reachable from the bridged nodes; returns how many hold a bridge.
__attribute__((noinline)) int plain_tarjan(const Adjacency &g, PlainTarjan &t)
{
    int n = g.size(), counter = 0, comps = 0, bridged_comps = 0;
    t.index.assign(n, -1);
    t.low.assign(n, 0);
    t.comp.assign(n, -1);
    t.on_stack.assign(n, false);
    t.stack.clear();
    t.frames.clear();
    auto enter = [&](int32_t v) {
        t.index[v] = t.low[v] = counter++;
        t.stack.push_back(v);
        t.on_stack[v] = true;
        t.frames.push_back({v, g.offsets[v]});
    };
    for (int s = 0; s < n; ++s) {
        if (!g.bridged[s] || t.index[s] >= 0)
            continue;
        enter(s);
        while (!t.frames.empty()) {
            auto &[v, next] = t.frames.back();
            if (next < g.offsets[v + 1]) {
                int32_t w = g.targets[next++];
                if (t.index[w] < 0)
                    enter(w);
                else if (t.on_stack[w])
                    t.low[v] = std::min(t.low[v], t.index[w]);
                continue;
            }
            int32_t done = v;
            t.frames.pop_back();
            if (!t.frames.empty())
                t.low[t.frames.back().first] = std::min(t.low[t.frames.back().first], t.low[done]);
            if (t.low[done] != t.index[done])
                continue;
            bool bridged = false;
            for (;;) {
                int32_t w = t.stack.back();
                t.stack.pop_back();
                t.on_stack[w] = false;
                t.comp[w] = comps;
                bridged |= g.bridged[w];
                if (w == done)
                    break;
            }
            ++comps;
            bridged_comps += bridged;
        }
    }
    return bridged_comps;
}

// ---- the graph on the collector's heap ----

struct NodeClasses {
    GCVTable *bridge = nullptr, *plain = nullptr;
    int32_t field[kMaxOut] = {}, id_offset = 0;
};

NodeClasses node_classes;

bool is_bridge_node(VornClass *klass) { return !strcmp(klass->name, "BridgeNode"); }

int node_identity(GCObject *obj) { return *(int32_t *)((char *)obj + node_classes.id_offset); }

int keep_alive(int, const VornBridgeScc *) { return 1; }

GCVTable *fixture_vtable(VornImage *image, const char *name)
{
    VornClass *klass = vorn_class_from_name(image, "Test", name);
    if (!klass)
        return nullptr;
    VornError error;
    error_init(&error);
    VornVtable *vtable = vorn_class_vtable_checked(klass, &error);
    vorn_error_cleanup(&error);
    return vtable;
}

int32_t field_offset(VornClass *klass, const char *name)
{
    return m_field_get_offset(vorn_class_get_field_from_name_full(klass, name, nullptr));
}

// Installs the client before the node classes get their vtables (their bridge bits come then).
bool start_with_client()
{
    sgen_bench::start_engine();
    bridge_recorder::install({is_bridge_node, node_identity, keep_alive, nullptr});
    VornImage *image = test_host_start::open_assembly_image(SGEN_BENCH_BRIDGE_FIXTURE);
    if (!image)
        return false;
    node_classes.bridge = fixture_vtable(image, "BridgeNode");
    node_classes.plain = fixture_vtable(image, "PlainNode");
    if (!node_classes.bridge || !node_classes.plain)
        return false;
    const char *names[kMaxOut] = {"a", "b", "c"};
    for (int i = 0; i < kMaxOut; ++i)
        node_classes.field[i] = field_offset(node_classes.bridge->klass, names[i]);
    node_classes.id_offset = field_offset(node_classes.bridge->klass, "id");
    return field_offset(node_classes.plain->klass, "c") == node_classes.field[2] &&
           field_offset(node_classes.plain->klass, "id") == node_classes.id_offset;
}

// Builds the graph in the old generation; nothing keeps it alive once this returns.
void build_heap_graph(const Adjacency &g)
{
    std::vector<SgenGCHandle> handles((size_t)g.size());
    for (int v = 0; v < g.size(); ++v) {
        GCVTable *vt = g.bridged[v] ? node_classes.bridge : node_classes.plain;
        GCObject *obj = sgen_alloc_obj_mature(vt, (size_t)vt->klass->instance_size);
        *(int32_t *)((char *)obj + node_classes.id_offset) = v;
        if (g.bridged[v])
            sgen_object_register_for_finalization(obj, (void *)1);
        handles[(size_t)v] = sgen_gchandle_new(obj, false);
    }
    for (int v = 0; v < g.size(); ++v) {
        GCObject *src = sgen_gchandle_get_target(handles[(size_t)v]);
        for (int32_t e = g.offsets[v]; e < g.offsets[v + 1]; ++e) {
            int k = e - g.offsets[v];
            GCObject *dst = sgen_gchandle_get_target(handles[(size_t)g.targets[e]]);
            vorn_gc_wbarrier_set_field_internal(src, (char *)src + node_classes.field[k], dst);
        }
    }
    for (SgenGCHandle h : handles)
        sgen_gchandle_free(h);
}

// Overwrites the stack below the caller, so no stale slot keeps a node alive by pinning.
__attribute__((noinline)) void scrub_stack()
{
    volatile char buf[64 * 1024];
    for (size_t i = 0; i < sizeof buf; ++i)
        buf[i] = 0;
}

// The processor's step, timed.
void (*untimed_stw_step)(void);
double last_stw_step_ms;

void timed_stw_step(void)
{
    auto start = std::chrono::steady_clock::now();
    untimed_stw_step();
    last_stw_step_ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
}

int components_with_objects(const bridge_recorder::Call &call)
{
    int n = 0;
    for (const std::vector<int> &ids : call.sccs)
        n += !ids.empty();
    return n;
}

double median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v.empty() ? 0 : v[v.size() / 2];
}

void BM_TarjanBridgeStepAgainstPlainTarjan(benchmark::State &state)
{
    if (!start_with_client() || bridge_processor_selection != BRIDGE_PROCESSOR_TARJAN) {
        state.SkipWithError("the bridge fixture did not load, or the Tarjan processor is not selected");
        return;
    }
    Adjacency g = random_graph(1);
    build_heap_graph(g);
    scrub_stack();
    untimed_stw_step = bridge_processor.processing_stw_step;
    bridge_processor.processing_stw_step = timed_stw_step;
    PlainTarjan plain;
    int bridged_comps = plain_tarjan(g, plain);
    std::vector<double> step_ms, plain_ms;
    for (auto _ : state) {
        bridge_recorder::calls.clear();
        last_stw_step_ms = -1;
        sgen_gc_collect(GENERATION_OLD);
        if (bridge_recorder::calls.size() != 1 || last_stw_step_ms < 0 ||
            components_with_objects(bridge_recorder::calls[0]) != bridged_comps) {
            state.SkipWithError("the client was not handed the plain Tarjan's bridged components");
            break;
        }
        step_ms.push_back(last_stw_step_ms);
        auto start = std::chrono::steady_clock::now();
        benchmark::DoNotOptimize(plain_tarjan(g, plain));
        plain_ms.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
        state.SetIterationTime(last_stw_step_ms / 1000.0);
    }
    bridge_processor.processing_stw_step = untimed_stw_step;
    state.counters["stw_step_ms"] = median(step_ms);
    state.counters["plain_tarjan_ms"] = median(plain_ms);
    state.counters["step_over_plain"] = median(plain_ms) > 0 ? median(step_ms) / median(plain_ms) : 0;
    state.counters["bridged_components"] = bridged_comps;
}
BENCHMARK(BM_TarjanBridgeStepAgainstPlainTarjan)->UseManualTime()->Iterations(10)->Unit(benchmark::kMillisecond);

} // namespace
