// Randomised stress of the collector as start-up configures it: per option string, in a forked
// child, a shadow graph grows, loses edges and is checked after every collection, with old
// collections mixed in, finalizable objects finalized on a finalizer thread, and the option's
// sweep, cementing, evacuation or collect-before-allocs behaviour in force. Bounded: a fixed
// number of collections per configuration (fewer under the sanitizer).
#include <gtest/gtest.h>

#include <cstdio>
#include <pthread.h>

#include "sgen/gc-init.h"
#include "sgen/init/sgen-child.h"
#include "sgen/sgen-finalizer-thread.h"
#include "sgen/sgen-gc-requests.h"
#include "sgen/sgen-vorn-info.h"
#include "support/sgen-shadow-graph.h"
#include "utils/vorn-threads.h"

namespace {

#if defined(__SANITIZE_ADDRESS__)
constexpr int COLLECTIONS = 1000;
#else
constexpr int COLLECTIONS = 10000;
#endif

struct LoopStart {
    void (*loop)(void *);
    void *arg;
};

void *finalizer_main(void *data)
{
    LoopStart start = *(LoopStart *)data;
    delete (LoopStart *)data;
    vorn_thread_info_attach();
    start.loop(start.arg);
    return nullptr;
}

bool create_thread(void (*loop)(void *), void *arg)
{
    pthread_t thread;
    return pthread_create(&thread, nullptr, finalizer_main, new LoopStart{loop, arg}) == 0;
}

void finalize(GCObject *) {}

const SgenFinalizerRuntime stress_runtime = {create_thread, nullptr, nullptr, nullptr,
                                             nullptr,       nullptr, nullptr, finalize};

// Runs the shadow graph until COLLECTIONS collections were counted; exits 1 with the first
// difference on standard error.
void run_stress(uint32_t seed, int major_every)
{
    vorn_gc_base_init();
    sgen_finalizer_thread_init(&stress_runtime);
    sgen_test::ShadowGraph graph(seed);
    graph.register_every(5);
    auto collections = [] { return vorn_gc_stats.minor_gc_count + vorn_gc_stats.major_gc_count; };
    for (int round = 0; collections() < COLLECTIONS; ++round) {
        graph.grow(40);
        graph.cut(30);
        vorn_gc_collect(round % major_every == 0 ? GENERATION_OLD : GENERATION_NURSERY);
        std::vector<std::string> errors = graph.check();
        if (!errors.empty()) {
            fprintf(stderr, "round %d: %zu differences, first: %s\n", round, errors.size(), errors[0].c_str());
            _exit(1);
        }
        if (round % 64 == 0)
            ves_icall_System_GC_WaitForPendingFinalizers();
    }
}

struct Config {
    const char *params;
    const char *debug;
    uint32_t seed;
    int major_every;
};

const Config CONFIGS[] = {
    {"major=marksweep", nullptr, 21, 7},
    {"major=marksweep,no-concurrent-sweep", nullptr, 22, 5},
    {"major=marksweep,no-lazy-sweep", nullptr, 23, 5},
    {"major=marksweep,no-cementing", nullptr, 24, 9},
    {"major=marksweep,evacuation-threshold=100", nullptr, 25, 3},
    {"major=marksweep", "collect-before-allocs=97", 26, 11},
};

class SgenStress : public ::testing::TestWithParam<Config> {};

TEST_P(SgenStress, EveryCollectionMatchesTheShadowGraph)
{
    const Config &c = GetParam();
    ChildResult r = run_child(c.params, c.debug, [&] { run_stress(c.seed, c.major_every); }, 280);
    EXPECT_EQ(r.status, 0) << c.params << " " << (c.debug ? c.debug : "") << ": " << r.err;
}

INSTANTIATE_TEST_SUITE_P(Configurations, SgenStress, ::testing::ValuesIn(CONFIGS));

} // namespace
