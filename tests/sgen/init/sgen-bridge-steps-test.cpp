// The bridge framework's and the two finders' reports and refusals on the whole engine, each case
// in a child process: the class kinds in the vtables' bits, the finders' statistics lines, the depth-first finder's accounting lines
// and unopenable graph dump, a heavy color looked through when bridgeless components are off,
// compare mode stopping the process when the two finders disagree, the option handlers refusing
// to run once the bridge has started, the usage text, the description of a registered object, a
// weak handle read by another thread while the client decides, and the weak links a nursery
// collection leaves alone.
#include <gtest/gtest.h>

#include <atomic>
#include <cerrno>
#include <cstring>
#include <ctime>
#include <fstream>
#include <sys/syscall.h>

#include "metadata/class/class-constructed.h"
#include "metadata/class/class-services.h"
#include "sgen/binding/sgen-vorn-client.h"
#include "sgen/collection/sgen-gc-requests.h"
#include "sgen/core/sgen-descriptor.h"
#include "sgen/spaces/sgen-nursery-allocator.h"
#include "sgen/init/sgen-bridge-graph.h"
#include "sgen/init/sgen-child.h"

namespace bridge_steps {

const char NEW_FINDER[] = "major=marksweep,bridge-implementation=new";
const char TARJAN_FINDER[] = "major=marksweep,bridge-implementation=tarjan";
const char COMPARE_FINDERS[] = "major=marksweep,bridge-implementation=tarjan,bridge-require-precise-merge";

void trace_gc_lines(void)
{
    setenv("VORN_LOG_LEVEL", "debug", 1);
    setenv("VORN_LOG_MASK", "gc", 1);
}

Graph graph_of(std::initializer_list<NodeKind> kinds, std::initializer_list<std::pair<int, int>> edges)
{
    Graph g;
    for (NodeKind k : kinds)
        g.add(k);
    for (auto [a, b] : edges)
        g.edge(a, b);
    return g;
}

// Builds the graph and drops its roots in a frame gone before the collection.
__attribute__((noinline)) void build_and_drop(const Graph &g)
{
    std::vector<SgenGCHandle> handles = build_graph(g);
    release_graph(g, handles);
}

void sleep_ms(long ms)
{
    struct timespec ts = {ms / 1000, (ms % 1000) * 1000000L};
    nanosleep(&ts, nullptr);
}

// After the engine started: an abort ends the child without the crash report on standard output
// (the fatal message still reaches standard error).
void abort_without_report(void)
{
    struct sigaction action {};
    action.sa_handler = SIG_DFL;
    sigemptyset(&action.sa_mask);
    sigaction(SIGABRT, &action, nullptr);
}

// ---- class kinds ----

GCVTable *vtable_of(VornClass *klass)
{
    VornError error;
    error_init(&error);
    VornVtable *vtable = vorn_class_vtable_checked(klass, &error);
    vorn_error_cleanup(&error);
    return vtable;
}

// The kinds both finders give, as the vtables' bits show them: the client's bridged class keeps
// the bridge bit; a class without reference fields, and a one-dimensional array of a sealed
// class without them, are opaque; other arrays and classes are transparent.
TEST(SgenBridgeSteps, ClassKindsReachTheVtableBits)
{
    for (const char *params : {NEW_FINDER, TARJAN_FINDER}) {
        ChildResult r = run_child(params, "bridge=BridgeNode", [] {
            start_engine_in_child();
            struct {
                const char *what;
                VornClass *klass;
            } classes_[] = {
                {"BridgeNode", fixture_vtable("BridgeNode")->klass},
                {"PlainNode", fixture_vtable("PlainNode")->klass},
                {"Pinned", fixture_vtable("Pinned")->klass},
                {"string[]", vorn_class_create_array(vorn_get_string_class(), 1)},
                {"char[]", vorn_class_create_array(vorn_get_char_class(), 1)},
                {"string[,]", vorn_class_create_array(vorn_get_string_class(), 2)},
                {"object[]", vorn_class_create_array(vorn_get_object_class(), 1)},
                {"PlainNode[]", vorn_class_create_array(fixture_vtable("PlainNode")->klass, 1)},
            };
            for (auto &c : classes_)
                fprintf(stderr, "%s %u\n", c.what, sgen_bridge_vtable_gc_bits(vtable_of(c.klass)));
        });
        ASSERT_EQ(r.status, 0) << params << r.err;
        EXPECT_EQ(r.err, "BridgeNode 1\nPlainNode 0\nPinned 2\nstring[] 2\nchar[] 2\nstring[,] 0\nobject[] 0\n"
                         "PlainNode[] 0\n")
            << params;
    }
}

// ---- the depth-first finder's statistics line ----

struct StatsCase {
    const char *what;
    Graph (*make)(void);
    const char *want; // a piece of the statistics line
};

const StatsCase stats_cases[] = {
    {"no bridge objects", [] { return Graph(); },
     "GC_NEW_BRIDGE num-objects 0 num_hash_entries 0 sccs size 0 init 0.00ms"},
    // X has one link and is bypassed: two entries, one source, one reference.
    {"A->X->B", [] { return graph_of({BRIDGE, PLAIN, BRIDGE}, {{0, 1}, {1, 2}}); },
     "GC_NEW_BRIDGE num-objects 2 num_hash_entries 2 sccs size 2 init 0.00ms"},
    {"A->X->B links", [] { return graph_of({BRIDGE, PLAIN, BRIDGE}, {{0, 1}, {1, 2}}); }, "links 1/1/1/1 dfs passes"},
};

TEST(SgenBridgeSteps, TheDepthFirstFinderReportsItsStatistics)
{
    for (const StatsCase &c : stats_cases) {
        static const StatsCase *current;
        current = &c;
        ChildResult r = run_child(NEW_FINDER, "do-not-finalize", [] {
            trace_gc_lines();
            start_engine_in_child();
            bridge_recorder::install({is_bridge_node_class, node_identity, nullptr, nullptr});
            build_and_drop(current->make());
            sgen_gc_collect(GENERATION_OLD);
        });
        ASSERT_EQ(r.status, 0) << c.what << r.err;
        EXPECT_NE(r.err.find(c.want), std::string::npos) << c.what << ": " << r.err;
    }
}

// The opaque object reached from a bridge is skipped and counted once; the link count stays 0.
TEST(SgenBridgeSteps, AnOpaqueObjectIsCountedAsIgnored)
{
    ChildResult r = run_child(NEW_FINDER, "do-not-finalize", [] {
        trace_gc_lines();
        start_engine_in_child();
        bridge_recorder::install({is_bridge_node_class, node_identity, nullptr, nullptr});
        build_and_drop(graph_of({BRIDGE, OPAQUE}, {{0, 1}}));
        sgen_gc_collect(GENERATION_OLD);
    });
    ASSERT_EQ(r.status, 0) << r.err;
    size_t line = r.err.find("GC_NEW_BRIDGE num-objects 1");
    ASSERT_NE(line, std::string::npos) << r.err;
    std::string text = r.err.substr(line, r.err.find('\n', line) - line);
    EXPECT_NE(text.find("links 0/0/0/0 "), std::string::npos) << text;
    EXPECT_EQ(text.substr(text.size() - 10), " ignored 1") << text;
}

// ---- the Tarjan finder's statistics line ----

const char TARJAN_PRECISE[] = "major=marksweep,bridge-implementation=tarjan,bridge-require-precise-merge";

// Bridges 0 and 1 each reach a plain object (2 and 3) that references the bridges from 4 on.
Graph two_plain_objects_over(int bridges)
{
    Graph g;
    for (int i = 0; i < 2; ++i)
        g.add(BRIDGE);
    g.add(PLAIN);
    g.add(PLAIN);
    for (int i = 0; i < bridges; ++i)
        g.add(BRIDGE);
    for (int i = 0; i < 2; ++i) {
        g.edge(i, 2 + i);
        for (int b = 0; b < bridges; ++b)
            g.edge(2 + i, 4 + b);
    }
    return g;
}

struct TarjanStatsCase {
    const char *what, *params;
    Graph (*make)(void);
    const char *want;
};

const TarjanStatsCase tarjan_stats_cases[] = {
    {"an opaque object", TARJAN_FINDER, [] { return graph_of({BRIDGE, OPAQUE}, {{0, 1}}); },
     "GC_TAR_BRIDGE bridges 1 objects 1 opaque 1 colors 1 colors-bridged 1 colors-visible 1 xref 0 cache-hit 0 "
     "cache-semihit 0 cache-miss 0 setup "},
    // The second plain object's two colors are found in the cache and compared one by one.
    {"two colors shared", TARJAN_FINDER, [] { return two_plain_objects_over(2); },
     "GC_TAR_BRIDGE bridges 4 objects 6 opaque 0 colors 5 colors-bridged 4 colors-visible 4 xref 4 cache-hit 1 "
     "cache-semihit 0 cache-miss 1 setup "},
    // Four colors: the cache compares only hash and size.
    {"four colors shared", TARJAN_FINDER, [] { return two_plain_objects_over(4); },
     "GC_TAR_BRIDGE bridges 6 objects 8 opaque 0 colors 7 colors-bridged 6 colors-visible 6 xref 8 cache-hit 0 "
     "cache-semihit 1 cache-miss 1 setup "},
    // Precise merging never merges four colors through the cache.
    {"four colors, precise", TARJAN_PRECISE, [] { return two_plain_objects_over(4); },
     "GC_TAR_BRIDGE bridges 6 objects 8 opaque 0 colors 8 colors-bridged 6 colors-visible 6 xref 8 cache-hit 0 "
     "cache-abstain 2 cache-miss 0 setup "},
    {"two colors, precise", TARJAN_PRECISE, [] { return two_plain_objects_over(2); },
     "cache-hit 1 cache-abstain 0 cache-miss 1 setup "},
};

TEST(SgenBridgeSteps, TheTarjanFinderReportsItsStatistics)
{
    for (const TarjanStatsCase &c : tarjan_stats_cases) {
        static const TarjanStatsCase *current;
        current = &c;
        ChildResult r = run_child(c.params, "do-not-finalize", [] {
            trace_gc_lines();
            start_engine_in_child();
            bridge_recorder::install({is_bridge_node_class, node_identity, nullptr, nullptr});
            build_and_drop(current->make());
            sgen_gc_collect(GENERATION_OLD);
        });
        ASSERT_EQ(r.status, 0) << c.what << r.err;
        EXPECT_NE(r.err.find(c.want), std::string::npos) << c.what << ": " << r.err;
    }
}

// The hub of AHeavyColorIsAComponentWithoutObjects (three bridges reaching a plain object that
// references twenty bridges) with components without bridges turned off: the hub stays
// invisible and each of the three reaches the twenty directly.
__attribute__((noinline)) void build_hub_of_three_over_twenty(void)
{
    Graph g;
    for (int i = 0; i < 23; ++i)
        g.add(BRIDGE);
    std::vector<SgenGCHandle> handles = build_graph(g);
    GCVTable *wide = fixture_vtable("Wide");
    GCObject *hub = sgen_alloc_obj(wide, (size_t)wide->klass->instance_size);
    int32_t first = field_offset(wide->klass, "f0");
    for (int i = 0; i < 20; ++i)
        vorn_gc_wbarrier_set_field_internal(hub, (char *)hub + first + 8 * i, sgen_gchandle_get_target(handles[3 + i]));
    for (int i = 0; i < 3; ++i) {
        GCObject *src = sgen_gchandle_get_target(handles[i]);
        vorn_gc_wbarrier_set_field_internal(src, (char *)src + classes().field[0], hub);
    }
    release_graph(g, handles);
}

TEST(SgenBridgeSteps, WithoutBridgelessComponentsAHeavyColorIsLookedThrough)
{
    ChildResult r = run_child(COMPARE_FINDERS, "do-not-finalize,bridge-compare-to=new", [] {
        start_engine_in_child();
        bridge_recorder::install({is_bridge_node_class, node_identity, nullptr, nullptr});
        build_hub_of_three_over_twenty();
        scrub_stack();
        sgen_gc_collect(GENERATION_OLD);
        if (bridge_recorder::calls.size() != 1)
            _exit(3);
        const bridge_recorder::Call &call = bridge_recorder::calls[0];
        int empty = 0;
        for (const std::vector<int> &ids : call.sccs)
            empty += ids.empty();
        fprintf(stderr, "%zu %d %zu\n", call.sccs.size(), empty, call.xrefs.size());
    });
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.err.substr(0, r.err.find('\n')), "23 0 60") << r.err;
}

// ---- accounting ----

struct Verdict {
    GCObject *obj;
    int identity, index;
    bool alive;
};
std::vector<Verdict> verdicts;

int identity_zero_alive(int index, const VornBridgeScc *scc)
{
    bool alive = node_identity(scc->objs[0]) == 0;
    for (int32_t j = 0; j < scc->num_objs; ++j)
        verdicts.push_back({scc->objs[j], node_identity(scc->objs[j]), index, alive});
    return alive;
}

size_t count_of(const std::string &text, const std::string &piece)
{
    size_t n = 0;
    for (size_t at = text.find(piece); at != std::string::npos; at = text.find(piece, at + 1))
        ++n;
    return n;
}

// Two lone bridges, identity 0 kept: one verdict line each after the callback, as the client
// decided. Bridge 1's only reference is a plain object that references nothing: it weighs its own
// size plus that object's; bridge 0 its own size.
TEST(SgenBridgeSteps, AccountingWeighsBridgesAndReportsEachVerdict)
{
    ChildResult r = run_child(NEW_FINDER, "do-not-finalize,enable-bridge-accounting", [] {
        trace_gc_lines();
        start_engine_in_child();
        bridge_recorder::install({is_bridge_node_class, node_identity, identity_zero_alive, nullptr});
        build_and_drop(graph_of({BRIDGE, BRIDGE, PLAIN}, {{1, 2}}));
        sgen_gc_collect(GENERATION_OLD);
        GCVTable *bridge = fixture_vtable("BridgeNode"), *plain = fixture_vtable("PlainNode");
        double bridge_size = (double)sgen_safe_object_get_size(sgen_alloc_obj(bridge, (size_t)bridge->klass->instance_size));
        double plain_size = (double)sgen_safe_object_get_size(sgen_alloc_obj(plain, (size_t)plain->klass->instance_size));
        for (const Verdict &v : verdicts) {
            fprintf(stderr, "WANT OBJECT Test.BridgeNode (%p) SCC [%d] %s\n", (void *)v.obj, v.index,
                    v.alive ? "ALIVE" : "DEAD");
            fprintf(stderr, "WANT OBJECT Test::BridgeNode (%p) weight %f\n", (void *)v.obj,
                    v.identity == 1 ? bridge_size + plain_size : bridge_size);
        }
    });
    ASSERT_EQ(r.status, 0) << r.err;
    std::vector<std::string> wants;
    for (size_t at = r.err.find("WANT "); at != std::string::npos; at = r.err.find("WANT ", at + 1))
        wants.push_back(r.err.substr(at + 5, r.err.find('\n', at) - at - 4));
    ASSERT_EQ(wants.size(), 4u) << r.err;
    EXPECT_EQ(count_of(r.err, " ALIVE\n"), 2u) << r.err; // one trace line, one wanted line
    for (const std::string &want : wants)
        EXPECT_EQ(count_of(r.err, want), 2u) << want << r.err;
}

// ---- the graph dump ----

TEST(SgenBridgeSteps, AnUnopenableDumpFileOnlyWarns)
{
    ChildResult r = run_child(NEW_FINDER, "do-not-finalize,bridge-dump=/nonexistent-bridge-dir/g", [] {
        start_engine_in_child();
        bridge_recorder::install({is_bridge_node_class, node_identity, nullptr, nullptr});
        build_and_drop(graph_of({BRIDGE, BRIDGE}, {}));
        sgen_gc_collect(GENERATION_OLD);
        fprintf(stderr, "calls %zu\n", bridge_recorder::calls.size());
    });
    ASSERT_EQ(r.status, 0) << r.err;
    std::string want = std::string("Warning: Could not open bridge dump file `/nonexistent-bridge-dir/g.0.gexf` for "
                                   "writing: ") + strerror(ENOENT) + "\n";
    EXPECT_NE(r.err.find(want), std::string::npos) << r.err;
    EXPECT_NE(r.err.find("calls 1\n"), std::string::npos) << r.err;
}

// A second "bridge-dump=" replaces the first prefix.
TEST(SgenBridgeSteps, TheLastDumpPrefixIsTheOneUsed)
{
    char tmpl[] = "/tmp/sgen-bridge-prefix-XXXXXX";
    static std::string dir;
    dir = mkdtemp(tmpl);
    static std::string debug;
    debug = "do-not-finalize,bridge-dump=" + dir + "/first,bridge-dump=" + dir + "/second";
    ChildResult r = run_child(NEW_FINDER, debug.c_str(), [] {
        start_engine_in_child();
        bridge_recorder::install({is_bridge_node_class, node_identity, nullptr, nullptr});
        build_and_drop(graph_of({BRIDGE}, {}));
        sgen_gc_collect(GENERATION_OLD);
    });
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(access((dir + "/second.0.gexf").c_str(), F_OK), 0);
    EXPECT_NE(access((dir + "/first.0.gexf").c_str(), F_OK), 0);
    std::string cmd = "rm -rf " + dir;
    EXPECT_EQ(system(cmd.c_str()), 0);
}

// ---- compare mode ----

struct CompareCase {
    const char *what;
    bool active; // tamper with the active finder's records, else with the compare finder's
    void (*tamper)(SgenBridgeOps *);
    const char *message;
};

const CompareCase *compare_case;
void (*original_build)(int);

void tampered_build(int generation)
{
    original_build(generation);
    SgenBridgeOps *ops = compare_case->active ? &bridge_processor : &compare_to_bridge_processor;
    if (ops->num_sccs)
        compare_case->tamper(ops);
}

// A->X->B: two components and one reference from A's to B's, in both finders.
const CompareCase compare_cases[] = {
    {"a component fewer", false, [](SgenBridgeOps *b) { --b->num_sccs; }, "SCCS count expected 2 but got 1"},
    {"a reference fewer", false, [](SgenBridgeOps *b) { --b->num_xrefs; }, "xrefs count expected 1 but got 0"},
    {"a reference reversed", false,
     [](SgenBridgeOps *b) { std::swap(b->api_xrefs[0].src_scc_index, b->api_xrefs[0].dst_scc_index); },
     "a_xrefs [i].src_scc_index == b_xrefs [i].src_scc_index"},
    {"a reference to itself", false,
     [](SgenBridgeOps *b) { b->api_xrefs[0].dst_scc_index = b->api_xrefs[0].src_scc_index; },
     "xref->src_scc_index != xref->dst_scc_index"},
    {"an object the active finder never handed over", false,
     [](SgenBridgeOps *b) { b->api_sccs[1]->objs[0] = (GCObject *)&compare_case; }, "a_scc_index_ptr"},
    {"a component without objects", false, [](SgenBridgeOps *b) { b->api_sccs[1]->num_objs = 0; },
     "scc->num_objs > 0"},
    {"an object in two components of the active finder", true,
     [](SgenBridgeOps *a) { a->api_sccs[1]->objs[0] = a->api_sccs[0]->objs[0]; }, "new_entry"},
};

TEST(SgenBridgeSteps, CompareModeStopsWhenTheFindersDisagree)
{
    for (const CompareCase &c : compare_cases) {
        compare_case = &c;
        ChildResult r = run_child(COMPARE_FINDERS, "do-not-finalize,bridge-compare-to=new", [] {
            start_engine_in_child();
            bridge_recorder::install({is_bridge_node_class, node_identity, nullptr, nullptr});
            abort_without_report();
            SgenBridgeOps *ops = compare_case->active ? &bridge_processor : &compare_to_bridge_processor;
            original_build = ops->processing_build_callback_data;
            ops->processing_build_callback_data = tampered_build;
            build_and_drop(graph_of({BRIDGE, PLAIN, BRIDGE}, {{0, 1}, {1, 2}}));
            sgen_gc_collect(GENERATION_OLD);
            fprintf(stderr, "survived\n");
        });
        EXPECT_NE(r.status, 0) << c.what << r.err;
        EXPECT_NE(r.err.find(std::string(c.message) + "\n"), std::string::npos) << c.what << ": " << r.err;
        EXPECT_EQ(r.err.find("survived"), std::string::npos) << c.what;
    }
}

// ---- options once started, and the usage text ----

TEST(SgenBridgeSteps, OptionHandlersRefuseToRunOnceStarted)
{
    static bool (*const handlers[])(const char *) = {sgen_bridge_handle_gc_param, sgen_bridge_handle_gc_debug};
    for (auto handler : handlers) {
        static bool (*current)(const char *);
        current = handler;
        ChildResult r = run_child("major=marksweep", "bridge=BridgeNode", [] {
            start_engine_in_child();
            abort_without_report();
            current("bridge-require-precise-merge");
            fprintf(stderr, "survived\n");
        });
        EXPECT_NE(r.status, 0) << r.err;
        EXPECT_NE(r.err.find("!bridge_processor_started ()"), std::string::npos) << r.err;
        EXPECT_EQ(r.err.find("survived"), std::string::npos);
    }
}

TEST(SgenBridgeSteps, TheUsageTextListsTheFourDebugOptions)
{
    ChildResult r = run_child("major=marksweep", nullptr, [] {
        fprintf(stderr, "[");
        sgen_bridge_print_gc_debug_usage();
        fprintf(stderr, "]");
    });
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.err, "[  bridge=<class-name>\n  enable-bridge-accounting\n  bridge-dump=<filename-prefix>\n"
                     "  bridge-compare-to=<implementation>\n]");
}

// ---- the finders' pointer descriptions ----

// An object registered in this collection is described as a registered bridge object by both
// finders; another object is not. Emptying the registrations ends that.
TEST(SgenBridgeSteps, ARegisteredObjectIsDescribedAsABridgeObject)
{
    for (const char *params : {NEW_FINDER, TARJAN_FINDER}) {
        ChildResult r = run_child(params, nullptr, [] {
            dup2(2, 1);
            setvbuf(stdout, nullptr, _IONBF, 0);
            start_engine_in_child();
            bridge_recorder::install({is_bridge_node_class, node_identity, nullptr, nullptr});
            GCVTable *vt = fixture_vtable("BridgeNode");
            GCObject *registered = sgen_alloc_obj(vt, (size_t)vt->klass->instance_size);
            GCObject *other = sgen_alloc_obj(vt, (size_t)vt->klass->instance_size);
            sgen_bridge_register_finalized_object(registered);
            printf("[registered]\n");
            sgen_client_describe_invalid_pointer(registered);
            printf("[other]\n");
            sgen_client_describe_invalid_pointer(other);
            sgen_bridge_reset_data();
            printf("[reset]\n");
            sgen_client_describe_invalid_pointer(registered);
            printf("[end]\n");
        });
        ASSERT_EQ(r.status, 0) << params << r.err;
        EXPECT_NE(r.err.find("[registered]\nPointer is a registered bridge object.\n[other]\n[reset]\n[end]\n"),
                  std::string::npos)
            << params << ": " << r.err;
    }
}

// ---- a weak handle read while the client decides ----

SgenGCHandle read_probe;
std::atomic<int> reader_go, reader_passed, reader_done;
std::atomic<long> reader_tid;
GCObject *reader_saw = (GCObject *)1;

void *read_probe_later(void *)
{
    reader_tid = syscall(SYS_gettid);
    for (int i = 0; i < 10000 && !reader_go; ++i)
        sleep_ms(1);
    reader_passed = 1;
    reader_saw = sgen_gchandle_get_target(read_probe);
    reader_done = 1;
    return nullptr;
}

// Whether the thread is asleep (state S in its stat line).
bool thread_sleeps(long tid)
{
    std::ifstream stat("/proc/self/task/" + std::to_string(tid) + "/stat");
    std::string line;
    std::getline(stat, line);
    size_t paren = line.rfind(')');
    return paren != std::string::npos && paren + 2 < line.size() && line[paren + 2] == 'S';
}

// Inside the callback: lets the reader go and waits (bounded) until it sleeps on the GC lock.
void release_reader(void)
{
    reader_go = 1;
    for (int i = 0; i < 5000 && !reader_passed; ++i)
        sleep_ms(1);
    for (int i = 0; i < 5000 && !reader_done && !thread_sleeps(reader_tid); ++i)
        sleep_ms(1);
    sleep_ms(20);
    fprintf(stderr, "reader done inside %d\n", (int)reader_done);
}

__attribute__((noinline)) void build_lone_bridge_with_probe(void)
{
    Graph g = graph_of({BRIDGE}, {});
    std::vector<SgenGCHandle> handles = build_graph(g);
    read_probe = sgen_gchandle_new_weakref(sgen_gchandle_get_target(handles[0]), false);
    release_graph(g, handles);
}

// Another thread reading a weak handle while the bridge is in progress waits for the collection:
// it reads the target only after the dead component's weak links were cleared.
TEST(SgenBridgeSteps, AWeakHandleReadElsewhereWaitsForTheVerdicts)
{
    ChildResult r = run_child(NEW_FINDER, "do-not-finalize", [] {
        trace_gc_lines();
        start_engine_in_child();
        bridge_recorder::install({is_bridge_node_class, node_identity, nullptr, release_reader});
        build_lone_bridge_with_probe();
        pthread_t reader;
        pthread_create(&reader, nullptr, read_probe_later, nullptr);
        while (!reader_tid)
            sleep_ms(1);
        sgen_gc_collect(GENERATION_OLD);
        pthread_join(reader, nullptr);
        fprintf(stderr, "reader saw %s\n", reader_saw ? "an object" : "null");
    });
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_TRUE(in_order(r.err, {"GC_BRIDGE waiting for bridge processing to finish", "reader done inside 0",
                                 "GC_BRIDGE: Complete", "reader saw null"}))
        << r.err;
}

// ---- nursery collections ----

__attribute__((noinline)) SgenGCHandle weak_handle_of_a_dropped_bridge(void)
{
    Graph g = graph_of({BRIDGE}, {});
    std::vector<SgenGCHandle> handles = build_graph(g);
    SgenGCHandle weak = sgen_gchandle_new_weakref(sgen_gchandle_get_target(handles[0]), false);
    release_graph(g, handles);
    return weak;
}

// A nursery collection promotes the dead component's object out of the nursery before the
// verdicts: only handles whose targets still lie in the nursery are examined, so this one keeps
// its target. A major collection clears such handles.
TEST(SgenBridgeSteps, ANurseryCollectionLeavesPromotedDeadObjectsWeakLinks)
{
    ChildResult r = run_child(NEW_FINDER, "do-not-finalize", [] {
        start_engine_in_child();
        bridge_recorder::install({is_bridge_node_class, node_identity, nullptr, nullptr});
        SgenGCHandle weak = weak_handle_of_a_dropped_bridge();
        scrub_stack();
        sgen_gc_collect(GENERATION_NURSERY);
        GCObject *target = sgen_gchandle_get_target(weak);
        fprintf(stderr, "calls %zu dead %zu target %s in nursery %d\n", bridge_recorder::calls.size(),
                bridge_recorder::calls.empty() ? 0 : bridge_recorder::calls[0].sccs.size(), target ? "kept" : "null",
                target ? (int)sgen_ptr_in_nursery(target) : -1);
    });
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_NE(r.err.find("calls 1 dead 1 target kept in nursery 0\n"), std::string::npos) << r.err;
}

} // namespace bridge_steps
