// Randomised stress of the collector on the runtime core's classes: per option string, in a forked
// child that starts the whole engine as the host does with those options, a shadow graph of the
// fixture's classes grows, loses edges and is checked after every collection, with old
// collections mixed in, every fifth object finalizable (finalized by the engine's finalizer
// thread), and the option's sweep, cementing, evacuation, collect-before-allocs or small maximum
// heap in force; and four mutator threads on graphs of their own while another thread collects.
// Bounded: a fixed number of collections per configuration (fewer under the sanitizer).
// Invariant: the parent never starts the engine, so every child starts it afresh.
#include <gtest/gtest.h>

#include <cstdio>
#include <ostream>
#include <string>
#include <vector>

#include "metadata/class/class-constructed.h"
#include "metadata/class/class-services.h"
#include "sgen/init/sgen-child.h"
#include "sgen/jit/sgen-jit-engine.h"
#include "sgen/jit/sgen-runtime-classes.h"
#include "sgen/spaces/sgen-alloc.h"
#include "sgen/binding/sgen-finalizer-thread.h"
#include "sgen/collection/sgen-gc-requests.h"
#include "sgen/spaces/sgen-nursery-allocator.h"
#include "sgen/collection/sgen-roots.h"
#include "sgen/api/sgen-vorn-alloc.h"
#include "sgen/api/sgen-vorn-barriers.h"
#include "sgen/binding/sgen-vorn-gc-icalls.h"
#include "sgen/api/sgen-vorn-info.h"
#include "support/sgen-shadow-graph.h"
#include "utils/diagnostics/vorn-error.h"
#include "utils/threads/vorn-threads.h"
#include "vm/objects/object-layout.h"
#include "vm/types/vtable.h"

namespace {

#if defined(__SANITIZE_ADDRESS__)
constexpr int COLLECTIONS = 1000;
#else
constexpr int COLLECTIONS = 10000;
#endif

int collections() { return vorn_gc_stats.minor_gc_count + vorn_gc_stats.major_gc_count; }

// Starts the engine with the options; exits 3 when the fixture or the checker's classes do not load.
const sgen_test::ShadowClasses &start_engine(const char *params)
{
    if (!sgen_jit::fixture_image(params)) {
        fprintf(stderr, "the fixture did not load\n");
        _exit(3);
    }
    const sgen_test::ShadowClasses &classes = sgen_jit::runtime_shadow_classes();
    if (!classes.plain[1][0] || !classes.ref_array || !classes.struct_array || !classes.string) {
        fprintf(stderr, "the checker's classes did not load\n");
        _exit(3);
    }
    return classes;
}

GCVTable *byte_array_vtable()
{
    VornError error;
    error_init(&error);
    VornVtable *vtable = vorn_class_vtable_checked(vorn_class_create_array(vorn_defaults.byte_class, 1), &error);
    vorn_error_cleanup(&error);
    return vtable;
}

// Large byte arrays held from a root for the whole run, filling most of a small maximum heap, so
// the graph's promotions and allocations meet the limit.
GCObject *ballast[32];

void hold_ballast(int mib)
{
    sgen_register_root((char *)ballast, sizeof ballast, vorn_gc_make_root_descr_all_refs(32), ROOT_TYPE_NORMAL, 0,
                       nullptr, "stress ballast");
    GCVTable *vt = byte_array_vtable();
    const size_t length = 1024 * 1024 - VORN_SIZEOF_VORN_ARRAY;
    for (int i = 0; i < mib && i < 32; ++i)
        ballast[i] = (GCObject *)vorn_gc_alloc_vector(vt, VORN_SIZEOF_VORN_ARRAY + length, length);
}

// What a run under heap pressure must have met: collections after which promotions had failed
// (objects pinned in place), and collections that left the nursery in degraded mode.
struct Pressure {
    int failed_promotions = 0;
    int degraded = 0;
    void note()
    {
        failed_promotions += bytes_pinned_from_failed_allocation != 0;
        degraded += sgen_degraded_mode != 0;
    }
};

GCObject *pressure_list[1];

// Allocates up to four nurseries of 32-byte Shadow10 objects (id, one reference) in one list held
// from a root, with the heap nearly full: the collections this runs cannot promote the list, so
// its objects stay pinned in the nursery until it fills and allocation goes on in degraded mode
// (the round ends there). Then drops the list.
void nursery_pressure(const sgen_test::ShadowClasses &classes, Pressure &pressure)
{
    static bool registered;
    if (!registered)
        sgen_register_root((char *)pressure_list, sizeof pressure_list, vorn_gc_make_root_descr_all_refs(1),
                           ROOT_TYPE_NORMAL, 0, nullptr, "stress pressure list");
    registered = true;
    GCVTable *vt = classes.plain[1][0];
    for (size_t i = 0; i < sgen_nursery_size / 8; ++i) {
        int before = collections(), degraded = pressure.degraded;
        GCObject *obj = sgen_alloc_obj(vt, 32);
        if (collections() != before)
            pressure.note();
        if (!obj || pressure.degraded != degraded)
            break;
        // The object may be old (a degraded allocation): the store goes through the barrier.
        vorn_gc_wbarrier_set_field_internal((VornObject *)obj, (GCObject **)obj + 3, (VornObject *)pressure_list[0]);
        pressure_list[0] = obj;
    }
    pressure_list[0] = nullptr;
}

// Runs the shadow graph until limit collections were counted; exits 1 with the first
// difference on standard error. With ballast, exits 2 unless the limit caused failed promotions
// and degraded mode. Pending finalizers have run before each check and each step: the finalizer
// thread runs managed code, whose allocations could collect in the middle of either.
void run_stress(const char *params, uint32_t seed, int major_every, int ballast_mib, int limit)
{
    // Rounds between nursery pressure rounds under a heap limit: about twenty per run.
    const int pressure_every = limit / 20;
    const sgen_test::ShadowClasses &classes = start_engine(params);
    sgen_jit::in_managed([&] {
        if (ballast_mib)
            hold_ballast(ballast_mib);
        sgen_test::ShadowGraph graph(seed, classes);
        graph.register_every(5);
        Pressure pressure;
        for (int round = 0; collections() < limit; ++round) {
            graph.grow(40);
            graph.cut(30);
            if (ballast_mib && round % pressure_every == pressure_every / 2)
                nursery_pressure(classes, pressure);
            vorn_gc_collect(round % major_every == 0 ? GENERATION_OLD : GENERATION_NURSERY);
            ves_icall_System_GC_WaitForPendingFinalizers();
            std::vector<std::string> errors = graph.check();
            if (!errors.empty()) {
                fprintf(stderr, "round %d: %zu differences, first: %s\n", round, errors.size(), errors[0].c_str());
                _exit(1);
            }
        }
        if (ballast_mib && (!pressure.failed_promotions || !pressure.degraded)) {
            fprintf(stderr, "the limit was never met: %d collections after failed promotions, %d in degraded mode\n",
                    pressure.failed_promotions, pressure.degraded);
            _exit(2);
        }
    });
}

// Four mutator threads grow and cut graphs of their own through the barriers while this thread
// collects, every collection checked against all four shadows; finalizers run (before the
// check) while the mutators wait for their locks. A nursery large enough for a round of all four graphs keeps
// their allocations from collecting.
void run_mutator_stress(const char *params, uint32_t seed, int major_every, int limit)
{
    const sgen_test::ShadowClasses &classes = start_engine(params);
    sgen_jit::in_managed([&] {
        sgen_test::ShadowGraphMutators mutators(4, seed, 7, [] { vorn_thread_info_attach(); }, classes);
        for (int round = 0; collections() < limit; ++round) {
            mutators.lock_all();
            vorn_gc_collect(round % major_every == 0 ? GENERATION_OLD : GENERATION_NURSERY);
            ves_icall_System_GC_WaitForPendingFinalizers();
            std::string failure = mutators.check_all();
            if (!failure.empty()) {
                fprintf(stderr, "round %d %s\n", round, failure.c_str());
                _exit(1);
            }
            mutators.unlock_all();
        }
    });
}

struct Config {
    const char *params;
    const char *debug;
    uint32_t seed;
    int major_every;
    int mutators; // 1: this thread mutates and collects; 4: run_mutator_stress
    int ballast_mib;
    int share; // when set, the run stops after COLLECTIONS / share collections
};

// Every configuration's graphs hold large objects (about one object in 25), so each one churns
// the large object space too. The small maximum heap is filled close to its limit by ballast
// (the engine's own start-up objects take the rest), and nursery pressure rounds (about twenty
// per run) make promotions fail and the nursery degrade.
const Config CONFIGS[] = {
    {"major=marksweep", nullptr, 21, 7, 1, 0, 0},
    {"major=marksweep,no-concurrent-sweep", nullptr, 22, 5, 1, 0, 0},
    {"major=marksweep,no-lazy-sweep", nullptr, 23, 5, 1, 0, 0},
    {"major=marksweep,no-cementing", nullptr, 24, 9, 1, 0, 0},
    {"major=marksweep,evacuation-threshold=100", nullptr, 25, 3, 1, 0, 0},
    {"major=marksweep", "collect-before-allocs=97", 26, 11, 1, 0, 0},
    {"major=marksweep", "collect-before-allocs=7", 27, 13, 1, 0, 0},
    {"major=marksweep,max-heap-size=16m", nullptr, 28, 6, 1, 10, 0},
    {"major=marksweep,nursery-size=16m", nullptr, 29, 5, 4, 0, 0},
    {"major=marksweep,nursery-size=16m,no-concurrent-sweep,no-cementing", nullptr, 30, 3, 4, 0, 0},
    // The concurrent default, concurrent marking on several workers with parallel promotion
    // (parallel nursery collections from 16 MiB), and parallel promotion beside the serial major
    // collector; the large nurseries with four mutators storing through the barriers while
    // workers mark between the two pauses.
    {"", nullptr, 31, 7, 1, 0, 0},
    {"major=marksweep-conc", "mod-union-consistency-check,check-concurrent", 32, 13, 1, 0, 0},
    {"major=marksweep-conc-par,minor=simple-par", nullptr, 33, 7, 1, 0, 0},
    // A quarter of the collections each: a collection of a 16 MiB nursery full of four graphs is
    // the slowest of all, and these three add worker threads to it.
    {"major=marksweep-conc,nursery-size=16m", nullptr, 34, 9, 4, 0, 4},
    {"major=marksweep-conc-par,minor=simple-par,nursery-size=16m", nullptr, 35, 9, 4, 0, 4},
    {"major=marksweep,minor=simple-par,nursery-size=16m", nullptr, 36, 5, 4, 0, 4},
    // The split nursery beside the serial and the concurrent major collector, with the default
    // ages and with a late promotion into a small aging space; a full heap pins what neither
    // the aging space nor the major heap takes.
    {"major=marksweep,minor=split", nullptr, 37, 7, 1, 0, 0},
    {"minor=split,promotion-age=5,alloc-ratio=85", nullptr, 38, 5, 1, 0, 0},
    {"major=marksweep,minor=split,max-heap-size=16m", nullptr, 39, 6, 1, 10, 0},
    {"minor=split,nursery-size=16m", nullptr, 40, 9, 4, 0, 4},
    // Parallel promotion into a full heap: workers refused a block keep the object in place
    // (pinned in the nursery) instead of ending the process, beside the serial and the
    // concurrent-parallel major collector; a quarter of the collections each (the pressure
    // rounds fill 16 MiB nurseries).
    {"major=marksweep,minor=simple-par,nursery-size=16m,max-heap-size=16m", nullptr, 41, 6, 1, 10, 4},
    {"major=marksweep-conc-par,minor=simple-par,nursery-size=16m,max-heap-size=16m", nullptr, 42, 6, 1, 10, 4},
};

class SgenRuntimeStress : public ::testing::TestWithParam<Config> {};

TEST_P(SgenRuntimeStress, EveryCollectionMatchesTheShadowGraph)
{
    const Config &c = GetParam();
    ChildResult r = run_child(
        c.params, c.debug,
        [&] {
            int limit = COLLECTIONS / (c.share ? c.share : 1);
            c.mutators == 1 ? run_stress(c.params, c.seed, c.major_every, c.ballast_mib, limit)
                            : run_mutator_stress(c.params, c.seed, c.major_every, limit);
        },
        560);
    EXPECT_EQ(r.status, 0) << c.params << " " << (c.debug ? c.debug : "") << ": " << r.err;
}

// Test names and failure reports name the configuration by its seed and options.
void PrintTo(const Config &c, std::ostream *os) { *os << c.params << (c.debug ? " " : "") << (c.debug ? c.debug : ""); }

INSTANTIATE_TEST_SUITE_P(Configurations, SgenRuntimeStress, ::testing::ValuesIn(CONFIGS),
                         [](const ::testing::TestParamInfo<Config> &info) {
                             return "Seed" + std::to_string(info.param.seed);
                         });

} // namespace
