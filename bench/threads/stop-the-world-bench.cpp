// Full stop-the-world and restart of eight running threads under the default (hybrid)
// policy: the threads run managed-style loops with safepoint polls, or native code inside
// GC-safe regions, and the initiator stops and restarts all of them per iteration.
#include <benchmark/benchmark.h>

#include <atomic>
#include <thread>
#include <vector>

#include "utils/threads/threads-doubles.h"
#include "utils/threads/world.h"
#include "utils/threads/vorn-threads-coop.h"

namespace {

// The threads use this object's members through the captured this, so the destructor joins them
// before those members go away.
struct Workers {
    std::atomic<bool> stop{false};
    std::atomic<int> attached{0};
    std::vector<std::thread> threads;

    Workers(int count, bool gc_safe)
    {
        for (int i = 0; i < count; i++) {
            threads.emplace_back([this, gc_safe] {
                vorn_thread_info_attach();
                // Counted only after the attach, so a count of 8 means eight threads the runtime
                // already knows.
                attached++;
                uint64_t work = 0;
                while (!stop.load(std::memory_order_relaxed)) {
                    if (gc_safe) {
                        VORN_STACKDATA(stackdata);
                        void* cookie = vorn_threads_enter_gc_safe_region_internal(&stackdata);
                        for (int k = 0; k < 1000; k++)
                            benchmark::DoNotOptimize(work += k);
                        vorn_threads_exit_gc_safe_region_internal(cookie, &stackdata);
                    } else {
                        benchmark::DoNotOptimize(++work);
                    }
                    // Polled in both modes, but in the polling mode this is the loop's only call
                    // into the runtime, so a cooperative stop takes effect here.
                    vorn_threads_safepoint();
                }
                vorn_thread_info_detach();
            });
        }
        // Without this wait the first timed stops could find fewer than count threads attached.
        while (attached.load() < count)
            std::this_thread::yield();
    }
    ~Workers()
    {
        // The workers see this only while running, so the world must have been restarted before
        // the joins below.
        stop = true;
        for (auto& t : threads)
            t.join();
    }
};

void run(benchmark::State& state, bool gc_safe)
{
    threads_test_init();
    Workers workers(static_cast<int>(state.range(0)), gc_safe);
    World world;
    for (auto _ : state) {
        // Each stop is paired with a restart in the same iteration, so the workers are running
        // again when run returns and destroys them.
        world_stop(world);
        world_restart(world);
    }
}

void BM_StopTheWorldPollingThreads(benchmark::State& state) { run(state, false); }
void BM_StopTheWorldGcSafeThreads(benchmark::State& state) { run(state, true); }

// Wall time is measured because the initiator's CPU time would leave out any time it spends
// blocked waiting for the other threads.
BENCHMARK(BM_StopTheWorldPollingThreads)->Arg(8)->UseRealTime()->Repetitions(7)->ReportAggregatesOnly(true)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_StopTheWorldGcSafeThreads)->Arg(8)->UseRealTime()->Repetitions(7)->ReportAggregatesOnly(true)->Unit(benchmark::kMicrosecond);

} // namespace
