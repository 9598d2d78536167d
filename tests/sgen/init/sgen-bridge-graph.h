// Object graphs for the bridge tests: a graph of bridged, plain, opaque and live nodes built on
// the collector's heap from the fixture's Test.BridgeNode, Test.PlainNode and Test.Pinned, and
// the test's own answer for it: the components a plain Tarjan finds over the dead, non-opaque
// nodes, with the bridged components each one reaches through bridgeless ones.
#pragma once

#include <algorithm>
#include <cstdio>
#include <functional>
#include <map>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "metadata/class/class-internals.h"
#include "metadata/class/class-members-query.h"
#include "sgen/api/sgen-vorn-barriers.h"
#include "sgen/collection/sgen-fin-weak-hash.h"
#include "sgen/collection/sgen-gchandles.h"
#include "sgen/spaces/sgen-alloc.h"
#include "sgen/init/sgen-init-engine.h"
#include "support/sgen-bridge-recorder.h"

namespace {

enum NodeKind { BRIDGE, PLAIN, OPAQUE, LIVE };
constexpr int MAX_OUT = 4;

struct Graph {
    std::vector<NodeKind> kind;
    std::vector<std::vector<int>> out;
    int add(NodeKind k)
    {
        kind.push_back(k);
        out.emplace_back();
        return (int)kind.size() - 1;
    }
    // An edge when the source has a free field (opaque nodes have none).
    void edge(int from, int to)
    {
        if (kind[from] != OPAQUE && out[from].size() < MAX_OUT)
            out[from].push_back(to);
    }
    int size() const { return (int)kind.size(); }
};

// Components as sorted identity lists, references as pairs of those.
struct Answer {
    std::set<std::vector<int>> sccs;
    std::multiset<std::pair<std::vector<int>, std::vector<int>>> xrefs;
};

// ---- the test's own answer: iterative Tarjan over the dead, non-opaque nodes ----

// The nodes that a live node keeps reachable (live ones included).
inline std::vector<bool> live_nodes(const Graph &g)
{
    std::vector<bool> live(g.size(), false);
    std::vector<int> work;
    for (int v = 0; v < g.size(); ++v)
        if (g.kind[v] == LIVE) {
            live[v] = true;
            work.push_back(v);
        }
    while (!work.empty()) {
        int v = work.back();
        work.pop_back();
        for (int w : g.out[v])
            if (!live[w]) {
                live[w] = true;
                work.push_back(w);
            }
    }
    return live;
}

inline std::vector<int> plain_tarjan(const Graph &g)
{
    std::vector<bool> live = live_nodes(g);
    auto walked = [&](const Graph &g, int v) { return (g.kind[v] == BRIDGE || g.kind[v] == PLAIN) && !live[v]; };
    int n = g.size(), counter = 0, comps = 0;
    std::vector<int> index(n, -1), low(n, 0), comp(n, -1), stack;
    std::vector<bool> on(n, false);
    std::vector<std::pair<int, size_t>> frames;
    for (int s = 0; s < n; ++s) {
        if (!walked(g, s) || index[s] >= 0)
            continue;
        frames.push_back({s, 0});
        index[s] = low[s] = counter++;
        stack.push_back(s);
        on[s] = true;
        while (!frames.empty()) {
            auto &[v, next] = frames.back();
            if (next < g.out[v].size()) {
                int w = g.out[v][next++];
                if (!walked(g, w))
                    continue;
                if (index[w] < 0) {
                    index[w] = low[w] = counter++;
                    stack.push_back(w);
                    on[w] = true;
                    frames.push_back({w, 0});
                } else if (on[w]) {
                    low[v] = std::min(low[v], index[w]);
                }
                continue;
            }
            int done = v;
            frames.pop_back();
            if (!frames.empty())
                low[frames.back().first] = std::min(low[frames.back().first], low[done]);
            if (low[done] == index[done]) {
                for (;;) {
                    int w = stack.back();
                    stack.pop_back();
                    on[w] = false;
                    comp[w] = comps;
                    if (w == done)
                        break;
                }
                ++comps;
            }
        }
    }
    return comp;
}

inline Answer expected_answer(const Graph &g)
{
    std::vector<int> comp = plain_tarjan(g);
    std::map<int, std::vector<int>> bridges_of;
    std::map<int, std::vector<int>> members_of;
    for (int v = 0; v < g.size(); ++v) {
        if (comp[v] < 0)
            continue;
        members_of[comp[v]].push_back(v);
        if (g.kind[v] == BRIDGE)
            bridges_of[comp[v]].push_back(v);
    }
    Answer answer;
    for (auto &[c, ids] : bridges_of)
        answer.sccs.insert(ids);
    for (auto &[c, ids] : bridges_of) {
        std::set<int> seen_comps = {c}, reached;
        std::vector<int> work = members_of[c];
        std::set<int> seen_nodes(work.begin(), work.end());
        while (!work.empty()) {
            int v = work.back();
            work.pop_back();
            for (int w : g.out[v]) {
                if (comp[w] < 0 || comp[w] == c || seen_nodes.count(w))
                    continue;
                if (bridges_of.count(comp[w])) {
                    reached.insert(comp[w]);
                    continue;
                }
                seen_nodes.insert(w);
                work.push_back(w);
            }
        }
        for (int r : reached)
            answer.xrefs.insert({ids, bridges_of[r]});
    }
    return answer;
}

inline Answer recorded_answer(const bridge_recorder::Call &call)
{
    Answer answer;
    std::vector<std::vector<int>> sorted;
    for (std::vector<int> ids : call.sccs) {
        std::sort(ids.begin(), ids.end());
        sorted.push_back(ids);
        answer.sccs.insert(ids);
    }
    for (auto [src, dst] : call.xrefs)
        answer.xrefs.insert({sorted[src], sorted[dst]});
    return answer;
}

// ---- generators ----

inline void add_chain(Graph &g, int length, bool closed)
{
    int first = g.size();
    for (int i = 0; i < length; ++i)
        g.add(i % 3 == 0 ? BRIDGE : PLAIN);
    for (int i = first; i + 1 < g.size(); ++i)
        g.edge(i, i + 1);
    if (closed)
        g.edge(g.size() - 1, first);
}

inline void add_clique(Graph &g, std::mt19937 &rng)
{
    int first = g.size();
    for (int i = 0; i <= MAX_OUT; ++i)
        g.add(rng() % 2 ? BRIDGE : PLAIN);
    for (int i = first; i < g.size(); ++i)
        for (int j = first; j < g.size(); ++j)
            if (i != j)
                g.edge(i, j);
}

// Plain rungs each referencing the next rung and a bridge of its own.
inline void add_ladder(Graph &g, int rungs)
{
    int prev = -1;
    for (int i = 0; i < rungs; ++i) {
        int rung = g.add(PLAIN), bridge = g.add(BRIDGE);
        if (prev >= 0)
            g.edge(prev, rung);
        g.edge(rung, bridge);
        prev = rung;
    }
}

// Random shapes joined by random edges, with opaque and live nodes and self loops mixed in.
inline Graph random_graph(int target, unsigned seed, bool mixed)
{
    std::mt19937 rng(seed);
    Graph g;
    while (g.size() < target) {
        switch (rng() % 6) {
        case 0: add_chain(g, 2 + (int)(rng() % 8), false); break;
        case 1: add_chain(g, 2 + (int)(rng() % 8), true); break;
        case 2: add_clique(g, rng); break;
        case 3: add_ladder(g, 1 + (int)(rng() % 6)); break;
        case 4: {
            int v = g.add(rng() % 2 ? BRIDGE : PLAIN);
            g.edge(v, v);
            break;
        }
        default: g.add(mixed ? (rng() % 2 ? OPAQUE : LIVE) : PLAIN); break;
        }
    }
    for (int i = 0; i < g.size() / 2; ++i)
        g.edge((int)(rng() % g.size()), (int)(rng() % g.size()));
    return g;
}

// ---- the graph on the heap ----

struct HeapClasses {
    GCVTable *bridge, *plain, *opaque;
    int32_t field[MAX_OUT], id_offset;
};

inline int32_t field_offset(VornClass *klass, const char *name)
{
    return m_field_get_offset(vorn_class_get_field_from_name_full(klass, name, nullptr));
}

inline HeapClasses heap_classes(void)
{
    HeapClasses c;
    c.bridge = fixture_vtable("BridgeNode");
    c.plain = fixture_vtable("PlainNode");
    c.opaque = fixture_vtable("Pinned");
    const char *names[MAX_OUT] = {"a", "b", "c", "d"};
    for (int i = 0; i < MAX_OUT; ++i)
        c.field[i] = field_offset(c.bridge->klass, names[i]);
    c.id_offset = field_offset(c.bridge->klass, "id");
    // Both node classes share their layout.
    if (field_offset(c.plain->klass, "d") != c.field[3] || field_offset(c.plain->klass, "id") != c.id_offset)
        abort();
    return c;
}

inline HeapClasses &classes(void)
{
    static HeapClasses c = heap_classes();
    return c;
}

inline int node_identity(GCObject *obj) { return *(int32_t *)((char *)obj + classes().id_offset); }

inline bool is_bridge_node_class(VornClass *klass) { return !strcmp(klass->name, "BridgeNode"); }

// Builds the graph; every node stays reachable through a normal handle until release_graph.
inline std::vector<SgenGCHandle> build_graph(const Graph &g)
{
    HeapClasses &c = classes();
    std::vector<SgenGCHandle> handles;
    for (int v = 0; v < g.size(); ++v) {
        GCVTable *vt = g.kind[v] == BRIDGE ? c.bridge : g.kind[v] == OPAQUE ? c.opaque : c.plain;
        GCObject *obj = sgen_alloc_obj(vt, (size_t)vt->klass->instance_size);
        if (g.kind[v] != OPAQUE)
            *(int32_t *)((char *)obj + c.id_offset) = v;
        if (g.kind[v] == BRIDGE)
            sgen_object_register_for_finalization(obj, (void *)1);
        handles.push_back(sgen_gchandle_new(obj, false));
    }
    for (int v = 0; v < g.size(); ++v) {
        for (size_t k = 0; k < g.out[v].size(); ++k) {
            GCObject *src = sgen_gchandle_get_target(handles[v]);
            GCObject *dst = sgen_gchandle_get_target(handles[g.out[v][k]]);
            vorn_gc_wbarrier_set_field_internal(src, (char *)src + c.field[k], dst);
        }
    }
    return handles;
}

// Overwrites the stack below the caller, so no stale slot of the building code keeps a node alive
// through the conservative stack scan.
__attribute__((noinline)) inline void scrub_stack(void)
{
    volatile char buf[64 * 1024];
    for (size_t i = 0; i < sizeof buf; ++i)
        buf[i] = 0;
}

// Drops the handles of every node but the live ones.
inline void release_graph(const Graph &g, std::vector<SgenGCHandle> &handles)
{
    for (int v = 0; v < g.size(); ++v)
        if (g.kind[v] != LIVE)
            sgen_gchandle_free(handles[v]);
    scrub_stack();
}

inline std::string describe(const Answer &a)
{
    std::string s = std::to_string(a.sccs.size()) + " components, " + std::to_string(a.xrefs.size()) + " references";
    return s;
}

} // namespace
