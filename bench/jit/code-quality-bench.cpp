// Code quality of the whole JIT from IL: 10^9 dependent xorshift64 steps compiled from
// tests/jit/il/code-quality.il on the end-to-end set-up (compile time excluded), against the same
// loop compiled by the C++ compiler and kept out of line, alternating in one run. Each
// benchmark checks its result against the other's.
#include <benchmark/benchmark.h>

#include <cstdint>

#include "jit/e2e/e2e-support.h"

namespace {

constexpr int64_t steps = 1'000'000'000;
constexpr uint64_t seed = 0x9E3779B97F4A7C15ULL;

__attribute__((noinline)) uint64_t xorshift_native(uint64_t x, int64_t n)
{
    for (; n > 0; n--) {
        x ^= x << 13;
        x ^= x >> 7;
        x ^= x << 17;
    }
    return x;
}

using Loop = uint64_t (*)(uint64_t, int64_t);

Loop compiled_loop()
{
    static Loop loop = [] {
        e2e::start();
        return reinterpret_cast<Loop>(
            e2e::compile_unpublished_in("Quality", "K", "Xorshift", 2, e2e::default_opts()));
    }();
    return loop;
}

void run(benchmark::State &state, Loop loop)
{
    if (!loop) {
        state.SkipWithError("the loop does not compile");
        return;
    }
    uint64_t expected = xorshift_native(seed, 1000);
    if (loop(seed, 1000) != expected || compiled_loop()(seed, 1000) != expected) {
        state.SkipWithError("the loops disagree");
        return;
    }
    for (auto _ : state)
        benchmark::DoNotOptimize(loop(seed, steps));
    state.counters["ns_per_step"] =
        benchmark::Counter(static_cast<double>(steps) * static_cast<double>(state.iterations()),
                           benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

void BM_XorshiftFromIl(benchmark::State &state) { run(state, compiled_loop()); }
void BM_XorshiftCpp(benchmark::State &state) { run(state, xorshift_native); }

// Alternating, three runs each: the machine's load shifts between them rather than onto one.
BENCHMARK(BM_XorshiftFromIl)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_XorshiftCpp)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_XorshiftFromIl)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_XorshiftCpp)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_XorshiftFromIl)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_XorshiftCpp)->Iterations(1)->Unit(benchmark::kMillisecond);

} // namespace
