// The cross-runtime bridge on the whole engine: each case builds an object graph in a child
// process, installs the recording client, drops the graph's roots and collects, then compares
// what the client was handed with the test's own components and references. Both finders run:
// "new", and "tarjan" in compare mode (which also checks it against "new" and stops on any
// difference), with precise merging and bridgeless components not handed over.
#include <gtest/gtest.h>

#include "sgen/binding/sgen-tarjan-bridge.h"
#include "sgen/collection/sgen-gc-requests.h"
#include "sgen/init/sgen-bridge-graph.h"
#include "sgen/init/sgen-child.h"

namespace {

struct Finder {
    const char *name, *params, *debug;
};

const Finder finders[] = {
    {"new", "major=marksweep,bridge-implementation=new", "do-not-finalize"},
    {"tarjan", "major=marksweep,bridge-implementation=tarjan,bridge-require-precise-merge",
     "do-not-finalize,bridge-compare-to=new"},
};

// Starts the engine and installs the recording client with the given verdict.
void start_with_client(int (*alive)(int, const VornBridgeScc *) = nullptr, void (*inside)(void) = nullptr)
{
    start_engine_in_child();
    bridge_recorder::install({is_bridge_node_class, node_identity, alive, inside});
    classes();
}

// Builds the graph, drops its roots, collects the old generation once; the first call's answer.
// Exits with a message when the client was not called exactly once.
Answer collect_graph(const Graph &g)
{
    std::vector<SgenGCHandle> handles = build_graph(g);
    release_graph(g, handles);
    bridge_recorder::calls.clear();
    sgen_gc_collect(GENERATION_OLD);
    if (bridge_recorder::calls.size() != 1) {
        fprintf(stderr, "the client was called %zu times\n", bridge_recorder::calls.size());
        _exit(3);
    }
    return recorded_answer(bridge_recorder::calls[0]);
}

// Exits non-zero with both answers described when they differ.
void expect_answer(const Answer &got, const Answer &want)
{
    if (got.sccs == want.sccs && got.xrefs == want.xrefs)
        return;
    fprintf(stderr, "got %s, want %s\n", describe(got).c_str(), describe(want).c_str());
    _exit(got.sccs == want.sccs ? 4 : 5);
}

void run_graph_case(const Finder &f, const std::string &what, Graph (*make)(void), unsigned seconds = 120)
{
    static Graph (*maker)(void);
    maker = make;
    ChildResult r = run_child(f.params, f.debug, [] {
        start_with_client();
        Graph g = maker();
        expect_answer(collect_graph(g), expected_answer(g));
    }, seconds);
    EXPECT_EQ(r.status, 0) << f.name << " " << what << ": " << r.err;
}

// ---- agreement over random graphs ----

struct RandomCase {
    int size;
    unsigned seed;
    bool mixed;
};

const RandomCase random_cases[] = {
    {100, 1, false}, {100, 2, true}, {1000, 3, true}, {1000, 4, false}, {10000, 5, true}, {100000, 6, true},
};

TEST(SgenBridge, BothFindersAgreeWithAPlainTarjanOverRandomGraphs)
{
    for (const Finder &f : finders) {
        for (const RandomCase &c : random_cases) {
            static RandomCase current;
            current = c;
            run_graph_case(f, "random " + std::to_string(c.size) + (c.mixed ? " mixed" : ""),
                           [] { return random_graph(current.size, current.seed, current.mixed); });
        }
    }
}

// Walks one after another in one process, each on a new graph and larger or smaller than the one
// before: records left by an earlier walk never leak into a later answer.
TEST(SgenBridge, SuccessiveWalksInOneProcessGiveEachGraphsOwnAnswer)
{
    for (const Finder &f : finders) {
        ChildResult r = run_child(f.params, f.debug, [] {
            start_with_client();
            const RandomCase walks[] = {{10000, 7, true}, {100, 8, true}, {3000, 9, false}, {20000, 10, true}};
            for (const RandomCase &c : walks) {
                Graph g = random_graph(c.size, c.seed, c.mixed);
                expect_answer(collect_graph(g), expected_answer(g));
            }
        });
        EXPECT_EQ(r.status, 0) << f.name << ": " << r.err;
    }
}

// ---- small shapes ----

struct ShapeCase {
    const char *what;
    Graph (*make)(void);
    size_t sccs, xrefs;
};

Graph shape(std::initializer_list<NodeKind> kinds, std::initializer_list<std::pair<int, int>> edges)
{
    Graph g;
    for (NodeKind k : kinds)
        g.add(k);
    for (auto [a, b] : edges)
        g.edge(a, b);
    return g;
}

const ShapeCase shape_cases[] = {
    {"A->X->B", [] { return shape({BRIDGE, PLAIN, BRIDGE}, {{0, 1}, {1, 2}}); }, 2, 1},
    {"mutual bridges", [] { return shape({BRIDGE, BRIDGE}, {{0, 1}, {1, 0}}); }, 1, 0},
    {"A->X->Y->B", [] { return shape({BRIDGE, PLAIN, PLAIN, BRIDGE}, {{0, 1}, {1, 2}, {2, 3}}); }, 2, 1},
    {"A->X->{B,C}", [] { return shape({BRIDGE, PLAIN, BRIDGE, BRIDGE}, {{0, 1}, {1, 2}, {1, 3}}); }, 3, 2},
    {"self loop", [] { return shape({BRIDGE, PLAIN}, {{0, 1}, {1, 1}}); }, 1, 0},
    {"live object stops the walk", [] { return shape({BRIDGE, LIVE, BRIDGE}, {{0, 1}, {1, 2}}); }, 1, 0},
    {"opaque object is not entered", [] { return shape({BRIDGE, OPAQUE, BRIDGE}, {{0, 1}}); }, 2, 0},
    {"cycle through plain objects", [] { return shape({BRIDGE, PLAIN, BRIDGE, PLAIN}, {{0, 1}, {1, 2}, {2, 3}, {3, 0}}); },
     1, 0},
};

TEST(SgenBridge, SmallShapesGiveTheirComponentsAndReferences)
{
    for (const Finder &f : finders) {
        for (const ShapeCase &c : shape_cases) {
            static const ShapeCase *current;
            current = &c;
            ChildResult r = run_child(f.params, f.debug, [] {
                start_with_client();
                Graph g = current->make();
                Answer got = collect_graph(g);
                expect_answer(got, expected_answer(g));
                _exit(got.sccs.size() != current->sccs ? 6 : got.xrefs.size() != current->xrefs ? 7 : 0);
            });
            EXPECT_EQ(r.status, 0) << f.name << " " << c.what << ": " << r.err;
        }
    }
}

// ---- the mends ----

// A bridge at the head of half a million plain rungs, each referencing the next rung and a bridge
// of its own (a million objects): the head reaches every bridge through a chain of bridgeless
// components as long as the ladder, which neither the walk nor the gathering may recurse along.
TEST(SgenBridge, AMillionObjectLadderIsWalkedWithoutRecursion)
{
    for (const Finder &f : finders) {
        ChildResult r = run_child(f.params, f.debug, [] {
            start_with_client();
            Graph g;
            int head = g.add(BRIDGE);
            add_ladder(g, 500000);
            g.edge(head, head + 1);
            Answer got = collect_graph(g);
            int status = got.sccs.size() != 500001 ? 6 : got.xrefs.size() != 500000 ? 7 : 0;
            if (status)
                fprintf(stderr, "got %s, want 500001 components, 500000 references\n", describe(got).c_str());
            _exit(status);
        }, 600);
        EXPECT_EQ(r.status, 0) << f.name << ": " << r.err;
    }
}

// Visiting indices near the top of a 27-bit range: components stay right.
TEST(SgenBridge, TarjanIndicesPastTwoToThe26KeepComponentsRight)
{
    ChildResult r = run_child(finders[1].params, finders[1].debug, [] {
        start_with_client();
        sgen_tarjan_bridge_set_first_object_index((1 << 26) - 300);
        Graph g = random_graph(2000, 11, true);
        expect_answer(collect_graph(g), expected_answer(g));
    });
    EXPECT_EQ(r.status, 0) << r.err;
}

SgenGCHandle weak_probe;
int weak_reads_inside;

void read_weak_handle_inside(void)
{
    sgen_gchandle_get_target(weak_probe);
    ++weak_reads_inside;
}

TEST(SgenBridge, AClientCallbackThatReadsAWeakHandleReturns)
{
    for (const Finder &f : finders) {
        ChildResult r = run_child(f.params, f.debug, [] {
            start_with_client(nullptr, read_weak_handle_inside);
            Graph g = shape({BRIDGE, PLAIN, BRIDGE}, {{0, 1}, {1, 2}});
            std::vector<SgenGCHandle> handles = build_graph(g);
            weak_probe = sgen_gchandle_new_weakref(sgen_gchandle_get_target(handles[0]), false);
            release_graph(g, handles);
            sgen_gc_collect(GENERATION_OLD);
            _exit(weak_reads_inside != 1);
        }, 30);
        EXPECT_EQ(r.status, 0) << f.name << ": " << r.err;
    }
}

// ---- verdicts and weak links ----

int even_first_alive(int, const VornBridgeScc *scc) { return node_identity(scc->objs[0]) % 2 == 0; }

// After a major collection weak handles to dead components' objects read null (tracking or
// not); live components are offered again by the next collection, dead ones never.
TEST(SgenBridge, DeadComponentsLoseTheirWeakLinksAndLiveOnesAreOfferedAgain)
{
    for (const Finder &f : finders) {
        ChildResult r = run_child(f.params, f.debug, [] {
            start_with_client(even_first_alive);
            Graph g = random_graph(300, 21, false);
            std::vector<SgenGCHandle> handles = build_graph(g), weak, track;
            for (SgenGCHandle h : handles) {
                weak.push_back(sgen_gchandle_new_weakref(sgen_gchandle_get_target(h), false));
                track.push_back(sgen_gchandle_new_weakref(sgen_gchandle_get_target(h), true));
            }
            release_graph(g, handles);
            sgen_gc_collect(GENERATION_OLD);
            if (bridge_recorder::calls.size() != 1)
                _exit(3);
            std::set<std::vector<int>> alive_sccs;
            int failures = 0;
            for (const std::vector<int> &ids : bridge_recorder::calls[0].sccs) {
                bool alive = ids[0] % 2 == 0;
                std::vector<int> sorted = ids;
                std::sort(sorted.begin(), sorted.end());
                if (alive)
                    alive_sccs.insert(sorted);
                for (int id : ids) {
                    bool cleared = !sgen_gchandle_get_target(weak[id]) && !sgen_gchandle_get_target(track[id]);
                    failures += alive == cleared;
                }
            }
            bridge_recorder::calls.clear();
            sgen_gc_collect(GENERATION_OLD);
            std::set<std::vector<int>> offered;
            for (const bridge_recorder::Call &call : bridge_recorder::calls)
                for (std::vector<int> ids : call.sccs) {
                    std::sort(ids.begin(), ids.end());
                    offered.insert(ids);
                }
            std::set<int> alive_ids, offered_ids;
            for (auto &ids : alive_sccs)
                alive_ids.insert(ids.begin(), ids.end());
            for (auto &ids : offered)
                offered_ids.insert(ids.begin(), ids.end());
            if (alive_ids.empty() || offered_ids != alive_ids)
                failures += 100;
            if (failures)
                fprintf(stderr, "failures %d\n", failures);
            _exit(failures ? 1 : 0);
        });
        EXPECT_EQ(r.status, 0) << f.name << ": " << r.err;
    }
}

int all_alive(int, const VornBridgeScc *) { return 1; }

// The walk borrows object headers: afterwards every header is as before, the tag bits and the
// synchronisation word included.
TEST(SgenBridge, HeadersAreBitIdenticalAfterTheWalk)
{
    for (const Finder &f : finders) {
        ChildResult r = run_child(f.params, f.debug, [] {
            start_with_client(all_alive);
            Graph g = random_graph(500, 31, false);
            std::vector<SgenGCHandle> handles = build_graph(g), weak;
            for (int v = 0; v < g.size(); ++v) {
                GCObject *obj = sgen_gchandle_get_target(handles[v]);
                obj->synchronisation = (void *)(uintptr_t)(((uintptr_t)v << 8) | 0x5);
                weak.push_back(sgen_gchandle_new_weakref(obj, false));
            }
            release_graph(g, handles);
            sgen_gc_collect(GENERATION_OLD);
            int checked = 0, failures = 0;
            for (int v = 0; v < g.size(); ++v) {
                GCObject *obj = sgen_gchandle_get_target(weak[v]);
                if (!obj)
                    continue;
                ++checked;
                failures += obj->synchronisation != (void *)(uintptr_t)(((uintptr_t)v << 8) | 0x5);
                failures += (sgen_vtable_word(obj) & SGEN_VTABLE_BITS_MASK) != 0;
                for (size_t k = 0; k < g.out[v].size(); ++k)
                    failures += *(GCObject **)((char *)obj + classes().field[k]) == nullptr;
                obj->synchronisation = nullptr;
            }
            _exit(checked == 0 ? 2 : failures ? 1 : 0);
        });
        EXPECT_EQ(r.status, 0) << f.name << ": " << r.err;
    }
}

} // namespace
