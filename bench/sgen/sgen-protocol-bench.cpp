// One binary-protocol entry appended from 4 threads at once against appending the same two-byte
// record to a std::vector under a std::mutex from 4 threads. Each round starts the threads at a
// barrier and has each append kPerThread entries; the protocol's buffers are flushed to its file
// and the vector is emptied (keeping its capacity) between rounds, outside the timing.
#include <benchmark/benchmark.h>

#include <atomic>
#include <cstdint>
#include <mutex>
#include <string>
#include <thread>
#include <unistd.h>
#include <vector>

#include "sgen-bench-heap.h"
#include "sgen/core/sgen-protocol.h"

namespace {

constexpr int kThreads = 4;
constexpr int kPerThread = 100000;

// Runs body(thread index) on kThreads threads released together.
template <typename Body> void run_together(Body body)
{
    std::atomic<int> ready{0};
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t)
        threads.emplace_back([&, t] {
            ready.fetch_add(1);
            while (ready.load() < kThreads) {
            }
            body(t);
        });
    for (std::thread &t : threads)
        t.join();
}

void BM_ProtocolEntryFrom4Threads(benchmark::State &state)
{
    sgen_bench::start_engine();
    if (!sgen_binary_protocol_is_enabled()) {
        std::string path = "/tmp/sgen-protocol-bench." + std::to_string(getpid()) + ".bin";
        unlink(path.c_str());
        sgen_binary_protocol_init(path.c_str(), 0);
        unlink(path.c_str());
    }
    for (auto _ : state) {
        run_together([](int) {
            for (int i = 0; i < kPerThread; ++i)
                sgen_binary_protocol_cement_reset();
        });
        state.PauseTiming();
        sgen_binary_protocol_flush_buffers(false);
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * kThreads * kPerThread);
}
BENCHMARK(BM_ProtocolEntryFrom4Threads)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_MutexVectorFrom4Threads(benchmark::State &state)
{
    std::mutex lock;
    std::vector<uint16_t> entries;
    entries.reserve((size_t)kThreads * kPerThread);
    for (auto _ : state) {
        run_together([&](int t) {
            for (int i = 0; i < kPerThread; ++i) {
                std::lock_guard<std::mutex> guard(lock);
                entries.push_back((uint16_t)(43 | t << 8));
            }
        });
        state.PauseTiming();
        benchmark::DoNotOptimize(entries.data());
        entries.clear();
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * kThreads * kPerThread);
}
BENCHMARK(BM_MutexVectorFrom4Threads)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace
