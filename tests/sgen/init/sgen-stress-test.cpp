// Randomised stress of the collector as start-up configures it: per option string, in a forked
// child, a shadow graph grows, loses edges and is checked after every collection, with old
// collections mixed in, finalizable objects finalized on a finalizer thread, and the option's
// sweep, cementing, evacuation, collect-before-allocs or small maximum heap in force; and four
// mutator threads on graphs of their own while another thread collects. Bounded: a fixed number
// of collections per configuration (fewer under the sanitizer).
#include <gtest/gtest.h>

#include <atomic>
#include <cstdio>
#include <memory>
#include <mutex>
#include <pthread.h>
#include <thread>
#include <vector>

#include "sgen/gc-init.h"
#include "sgen/init/sgen-child.h"
#include "sgen/sgen-finalizer-thread.h"
#include "sgen/sgen-gc-requests.h"
#include "sgen/sgen-vorn-info.h"
#include "support/sgen-shadow-graph.h"
#include "utils/vorn-threads-coop.h"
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

// Four mutator threads grow and cut graphs of their own through the barriers while this thread
// collects, every collection checked against all four shadows. Only this thread collects, with
// every graph's lock held: a collection run from inside another graph's step would leave that
// graph's mirror addresses stale (the mirror is not a root). A nursery large enough for a round
// of all four graphs keeps their allocations from collecting.
void run_mutator_stress(uint32_t seed, int major_every)
{
    constexpr int MUTATORS = 4;
    vorn_gc_base_init();
    sgen_finalizer_thread_init(&stress_runtime);
    std::vector<std::unique_ptr<sgen_test::ShadowGraph>> graphs;
    std::vector<std::unique_ptr<std::mutex>> locks;
    for (int i = 0; i < MUTATORS; ++i) {
        graphs.push_back(std::make_unique<sgen_test::ShadowGraph>(seed + (uint32_t)i));
        graphs.back()->register_every(7);
        locks.push_back(std::make_unique<std::mutex>());
    }
    std::atomic<bool> stop{false};
    std::atomic<int> attached{0};
    std::vector<std::thread> threads;
    for (int i = 0; i < MUTATORS; ++i)
        threads.emplace_back([&, i] {
            vorn_thread_info_attach();
            ++attached;
            while (!stop) {
                // Waiting for the lock blocks: the runtime brackets that in a GC-safe region.
                VORN_STACKDATA(stackdata);
                void *cookie = vorn_threads_enter_gc_safe_region_internal(&stackdata);
                locks[i]->lock();
                vorn_threads_exit_gc_safe_region_internal(cookie, &stackdata);
                if (graphs[i]->live_count() < 1500)
                    graphs[i]->grow(8);
                graphs[i]->cut(4);
                locks[i]->unlock();
                vorn_threads_safepoint();
                std::this_thread::yield();
            }
            vorn_thread_info_detach();
        });
    while (attached < MUTATORS)
        std::this_thread::yield();
    auto collections = [] { return vorn_gc_stats.minor_gc_count + vorn_gc_stats.major_gc_count; };
    for (int round = 0; collections() < COLLECTIONS; ++round) {
        for (auto &lock : locks)
            lock->lock();
        vorn_gc_collect(round % major_every == 0 ? GENERATION_OLD : GENERATION_NURSERY);
        for (int i = 0; i < MUTATORS; ++i) {
            std::vector<std::string> errors = graphs[i]->check();
            if (!errors.empty()) {
                fprintf(stderr, "round %d graph %d: %zu differences, first: %s\n", round, i, errors.size(),
                        errors[0].c_str());
                _exit(1);
            }
        }
        for (auto &lock : locks)
            lock->unlock();
        if (round % 64 == 0)
            ves_icall_System_GC_WaitForPendingFinalizers();
    }
    stop = true;
    for (std::thread &t : threads)
        t.join();
}

struct Config {
    const char *params;
    const char *debug;
    uint32_t seed;
    int major_every;
    int mutators; // 1: this thread mutates and collects; 4: run_mutator_stress
};

// Every configuration's graphs hold large objects (about one object in 25), so each one churns
// the large object space too.
const Config CONFIGS[] = {
    {"major=marksweep", nullptr, 21, 7, 1},
    {"major=marksweep,no-concurrent-sweep", nullptr, 22, 5, 1},
    {"major=marksweep,no-lazy-sweep", nullptr, 23, 5, 1},
    {"major=marksweep,no-cementing", nullptr, 24, 9, 1},
    {"major=marksweep,evacuation-threshold=100", nullptr, 25, 3, 1},
    {"major=marksweep", "collect-before-allocs=97", 26, 11, 1},
    {"major=marksweep", "collect-before-allocs=7", 27, 13, 1},
    {"major=marksweep,max-heap-size=16m", nullptr, 28, 6, 1},
    {"major=marksweep,nursery-size=16m", nullptr, 29, 5, 4},
    {"major=marksweep,nursery-size=16m,no-concurrent-sweep,no-cementing", nullptr, 30, 3, 4},
};

class SgenStress : public ::testing::TestWithParam<Config> {};

TEST_P(SgenStress, EveryCollectionMatchesTheShadowGraph)
{
    const Config &c = GetParam();
    ChildResult r = run_child(
        c.params, c.debug,
        [&] { c.mutators == 1 ? run_stress(c.seed, c.major_every) : run_mutator_stress(c.seed, c.major_every); }, 560);
    EXPECT_EQ(r.status, 0) << c.params << " " << (c.debug ? c.debug : "") << ": " << r.err;
}

INSTANTIATE_TEST_SUITE_P(Configurations, SgenStress, ::testing::ValuesIn(CONFIGS));

} // namespace
