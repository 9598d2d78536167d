// The bridge's options and its built-in test clients on the whole engine, each case in a child
// process: the "bridge=" values and the clients they install, the implementation names, the
// trace lines with and without a client, the graph dump's numbering, and a heavy component.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include "sgen/collection/sgen-gc-requests.h"
#include "sgen/init/sgen-bridge-graph.h"
#include "sgen/init/sgen-child.h"

namespace {

Graph shape_of_two(void)
{
    Graph g;
    g.add(BRIDGE);
    g.add(BRIDGE);
    return g;
}

std::string read_whole_file(const std::string &path)
{
    std::string s;
    FILE *f = fopen(path.c_str(), "r");
    if (!f)
        return s;
    char buf[4096];
    size_t n;
    while ((n = fread(buf, 1, sizeof buf, f)) > 0)
        s.append(buf, n);
    fclose(f);
    return s;
}

void trace_gc(void)
{
    setenv("VORN_LOG_LEVEL", "debug", 1);
    setenv("VORN_LOG_MASK", "gc", 1);
}

// Two lone bridge objects: node 0 with __test 1, node 1 with __test 0. Whether each one's weak
// handle still names it after a major collection: "10" for node 0 only, and so on.
// Builds them in a frame of its own, gone before the collection, so no slot of it keeps a node
// alive through the conservative stack scan.
__attribute__((noinline)) std::vector<SgenGCHandle> weak_handles_of_two_lone_bridges(void)
{
    Graph g = shape_of_two();
    std::vector<SgenGCHandle> handles = build_graph(g), weak;
    int32_t test_offset = field_offset(classes().bridge->klass, "__test");
    for (int v = 0; v < 2; ++v) {
        GCObject *obj = sgen_gchandle_get_target(handles[v]);
        *(int32_t *)((char *)obj + test_offset) = v == 0;
        weak.push_back(sgen_gchandle_new_weakref(obj, false));
    }
    release_graph(g, handles);
    return weak;
}

std::string survivors_of_two_lone_bridges(void)
{
    std::vector<SgenGCHandle> weak = weak_handles_of_two_lone_bridges();
    scrub_stack();
    sgen_gc_collect(GENERATION_OLD);
    std::string s;
    for (SgenGCHandle h : weak)
        s += sgen_gchandle_get_target(h) ? '1' : '0';
    return s;
}

TEST(SgenBridgeOptions, BridgeValuesInstallTheirClients)
{
    struct Case {
        const char *debug, *want;
    } cases[] = {
        {"do-not-finalize,bridge=3BridgeNode", "10"}, // alive by a positive __test
        {"do-not-finalize,bridge=2BridgeNode", "11"}, // every component alive
        {"do-not-finalize,bridge=BridgeNode", "odd"}, // odd-numbered components alive
        {"do-not-finalize,bridge=", "00"},            // no class is bridged
        {"do-not-finalize,bridge=3", "00"},
    };
    for (const Case &c : cases) {
        ChildResult r = run_child("major=marksweep", c.debug, [] {
            start_engine_in_child();
            uint32_t bits = sgen_bridge_vtable_gc_bits(classes().bridge);
            fprintf(stderr, "%s %u\n", survivors_of_two_lone_bridges().c_str(), bits);
        });
        ASSERT_EQ(r.status, 0) << c.debug << r.err;
        std::string got = r.err.substr(0, 2);
        if (!strcmp(c.want, "odd")) {
            EXPECT_TRUE(got == "10" || got == "01") << c.debug << ": " << r.err;
        } else {
            EXPECT_EQ(got, c.want) << c.debug << ": " << r.err;
        }
        bool bridged = strcmp(c.want, "00") != 0;
        EXPECT_EQ(r.err.substr(3, 1), bridged ? "1" : "0") << c.debug << ": " << r.err;
    }
}

TEST(SgenBridgeOptions, ImplementationNamesSelectOrWarn)
{
    struct Case {
        const char *params, *debug;
        int selection;
        const char *warning;
    } cases[] = {
        {"major=marksweep,bridge-implementation=old", "bridge=X", 1,
         "The 'old' bridge processor implementation is no longer supported, falling back to the 'new' bridge."},
        {"major=marksweep,bridge-implementation=new", "bridge=X", 1, nullptr},
        {"major=marksweep,bridge-implementation=tarjan", "bridge=X", 2, nullptr},
        {"major=marksweep,bridge-implementation=bogus", "bridge=X", 2,
         "Invalid value for bridge processor implementation, valid values are: 'new' or 'tarjan'."},
        {"major=marksweep", "bridge=X,bridge-compare-to=bogus", 2,
         "Invalid bridge implementation to compare against - ignoring."},
        {"major=marksweep", "bridge=X,bridge-compare-to=old", 2,
         "The 'old' bridge processor implementation is no longer supported, falling back to the 'new' bridge."},
    };
    for (const Case &c : cases) {
        ChildResult r = run_child(c.params, c.debug, [] {
            start_engine_in_child();
            fprintf(stderr, "selection %d started %d\n", bridge_processor_selection, bridge_processor.reset_data != nullptr);
        });
        ASSERT_EQ(r.status, 0) << c.params << r.err;
        EXPECT_NE(r.err.find("selection " + std::to_string(c.selection) + " started 1"), std::string::npos) << r.err;
        if (c.warning) {
            EXPECT_NE(r.err.find(c.warning), std::string::npos) << r.err;
        } else {
            EXPECT_EQ(r.err.find("bridge"), std::string::npos) << r.err;
        }
    }
}

// Without a client: no vtable bits, no trace lines, no wait. With one: a pause without
// registrations still runs the finish step and writes its lines.
TEST(SgenBridgeOptions, TraceLinesOnlyWithAClient)
{
    ChildResult r = run_child("major=marksweep", nullptr, [] {
        trace_gc();
        start_engine_in_child();
        uint32_t bits = sgen_bridge_vtable_gc_bits(classes().bridge);
        sgen_gc_collect(GENERATION_OLD);
        vorn_gc_wait_for_bridge_processing_internal();
        fprintf(stderr, "bits %u\n", bits);
    });
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_NE(r.err.find("bits 0\n"), std::string::npos) << r.err;
    EXPECT_EQ(r.err.find("GC_BRIDGE"), std::string::npos) << r.err;
    EXPECT_EQ(r.err.find("GC_TAR_BRIDGE"), std::string::npos) << r.err;

    r = run_child("major=marksweep", "bridge=BridgeNode", [] {
        trace_gc();
        start_engine_in_child();
        sgen_gc_collect(GENERATION_NURSERY);
    });
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_NE(r.err.find("GC_BRIDGE: Complete, was running for "), std::string::npos) << r.err;
    EXPECT_NE(r.err.find("GC_TAR_BRIDGE bridges 0 objects 0"), std::string::npos) << r.err;
}

// The graph dump of the depth-first finder: one file per walk with registrations, from 0.
TEST(SgenBridgeOptions, GraphDumpsAreNumberedFromZero)
{
    static std::string dir;
    char tmpl[] = "/tmp/sgen-bridge-dump-XXXXXX";
    dir = mkdtemp(tmpl);
    static std::string debug;
    debug = "do-not-finalize,bridge-dump=" + dir + "/g";
    ChildResult r = run_child("major=marksweep,bridge-implementation=new", debug.c_str(), [] {
        start_engine_in_child();
        bridge_recorder::install({is_bridge_node_class, node_identity, nullptr, nullptr});
        for (int i = 0; i < 2; ++i) {
            Graph g = shape_of_two();
            std::vector<SgenGCHandle> handles = build_graph(g);
            release_graph(g, handles);
            sgen_gc_collect(GENERATION_OLD);
        }
    });
    ASSERT_EQ(r.status, 0) << r.err;
    std::string first = read_whole_file(dir + "/g.0.gexf"), second = read_whole_file(dir + "/g.1.gexf");
    EXPECT_EQ(first.rfind("<gexf xmlns=", 0), 0u) << first;
    EXPECT_NE(first.find("value=\"Test.BridgeNode\"/><attvalue for=\"1\" value=\"true\"/>"), std::string::npos);
    EXPECT_NE(first.find("</graph></gexf>\n"), std::string::npos);
    EXPECT_FALSE(second.empty());
    struct stat st;
    EXPECT_NE(stat((dir + "/g.2.gexf").c_str(), &st), 0);
    std::string cmd = "rm -rf " + dir;
    EXPECT_EQ(system(cmd.c_str()), 0);
}

// Node i < 3 references a Wide hub that references nodes 3 to 22.
__attribute__((noinline)) void wire_hub(const std::vector<SgenGCHandle> &handles)
{
    GCVTable *wide = fixture_vtable("Wide");
    GCObject *hub = sgen_alloc_obj(wide, (size_t)wide->klass->instance_size);
    int32_t first = field_offset(wide->klass, "f0");
    for (int i = 0; i < 20; ++i)
        vorn_gc_wbarrier_set_field_internal(hub, (char *)hub + first + 8 * i, sgen_gchandle_get_target(handles[3 + i]));
    for (int i = 0; i < 3; ++i) {
        GCObject *src = sgen_gchandle_get_target(handles[i]);
        vorn_gc_wbarrier_set_field_internal(src, (char *)src + classes().field[0], hub);
    }
}

// Three bridges reaching one plain object that references twenty bridges: that object's color
// has 3 incoming and 20 outgoing colors and is handed over as a component without objects.
// 23 bridges wired into a hub (node 0) with its graph released, in a frame gone before the
// collection.
__attribute__((noinline)) void build_hub_of_23_bridges(void)
{
    Graph g;
    for (int i = 0; i < 23; ++i)
        g.add(BRIDGE);
    std::vector<SgenGCHandle> handles = build_graph(g);
    wire_hub(handles);
    release_graph(g, handles);
}

TEST(SgenBridgeOptions, AHeavyColorIsAComponentWithoutObjects)
{
    ChildResult r = run_child("major=marksweep", "do-not-finalize", [] {
        start_engine_in_child();
        bridge_recorder::install({is_bridge_node_class, node_identity, nullptr, nullptr});
        build_hub_of_23_bridges();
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
    EXPECT_EQ(r.err.substr(0, r.err.find('\n')), "24 1 23") << r.err;
}

} // namespace
