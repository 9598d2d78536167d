// Throw and catch across 10 compiled IL frames against the C++ runtime's throw and catch across
// 10 noinline frames, in the same run. The IL half: throw-catch.il runs 10^5 rounds in a child
// `vorn` with the throw, less the same rounds returning normally, so start-up, compilation and
// the calls cancel out. The C++ half runs here. Reported: ns per throw of each and the ratio
// IL / C++ (the aim is 1.0). Each half's time is the best of three runs.
#include <benchmark/benchmark.h>

#include <chrono>
#include <stdexcept>

#include "vorn-child.h"

namespace {

constexpr int rounds = 100000;
constexpr int frames = 10;

__attribute__((noinline)) int cxx_frame(int depth)
{
    if (depth == 0)
        throw std::runtime_error("thrown");
    int r = cxx_frame(depth - 1);
    benchmark::DoNotOptimize(r);
    return r + 1;
}

double cxx_once(void)
{
    auto start = std::chrono::steady_clock::now();
    for (int i = 0; i < rounds; i++) {
        try {
            benchmark::DoNotOptimize(cxx_frame(frames - 1));
        } catch (const std::runtime_error &e) {
            benchmark::DoNotOptimize(&e);
        }
    }
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

double cxx_seconds(void)
{
    double best = cxx_once();
    for (int i = 1; i < 3; i++) {
        double t = cxx_once();
        best = t < best ? t : best;
    }
    return best;
}

void BM_IlThrowAgainstCxx(benchmark::State &state)
{
    for (auto _ : state) {
        double returned = vorn_child::best_seconds(VORN_PATH, THROW_CATCH_EXE, "none", 3);
        double thrown = vorn_child::best_seconds(VORN_PATH, THROW_CATCH_EXE, "throw", 3);
        if (returned < 0 || thrown < 0) {
            state.SkipWithError("the program did not exit 100");
            return;
        }
        double il = thrown > returned ? thrown - returned : 0;
        double cxx = cxx_seconds();
        state.SetIterationTime(il);
        state.counters["ns_il_throw"] = il * 1e9 / rounds;
        state.counters["ns_cxx_throw"] = cxx * 1e9 / rounds;
        state.counters["il_over_cxx"] = cxx > 0 ? il / cxx : 0;
    }
}
BENCHMARK(BM_IlThrowAgainstCxx)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);

} // namespace
