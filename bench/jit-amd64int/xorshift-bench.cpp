// The integer loop of the code-quality measurement: n dependent xorshift steps, as code emitted
// from IR by the x86-64 back end and as the same loop compiled by the C++ compiler.
#include <benchmark/benchmark.h>

#include <cstdint>

#include "jit/amd64int/amd64int-pipeline.h"
#include "support/host-start.h"

namespace {

// The whole engine, started once as the host starts it (the real collector, the runtime core, the
// JIT's start-up with our core library as the entry assembly).
void start_engine()
{
    static const bool started =
        (test_host_start::start_engine_as_host(VORN_CORELIB_DIR, VORN_CORELIB_DLL, "major=marksweep"), true);
    (void)started;
}

constexpr int64_t steps = 1 << 20;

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

Loop emitted_loop()
{
    static PipelineUnit *unit = [] {
        auto *u = new PipelineUnit(true, 0);
        build_xorshift_loop(*u);
        return u;
    }();
    static Loop loop = unit->compile_as<Loop>();
    return loop;
}

void BM_XorshiftEmitted(benchmark::State &state)
{
    start_engine();
    Loop f = emitted_loop();
    uint64_t x = 0x9E3779B97F4A7C15ULL;
    for (auto _ : state)
        benchmark::DoNotOptimize(x = f(x, steps));
    state.SetItemsProcessed(state.iterations() * steps);
}

void BM_XorshiftCxx(benchmark::State &state)
{
    start_engine();
    uint64_t x = 0x9E3779B97F4A7C15ULL;
    for (auto _ : state)
        benchmark::DoNotOptimize(x = xorshift_native(x, steps));
    state.SetItemsProcessed(state.iterations() * steps);
}

BENCHMARK(BM_XorshiftEmitted);
BENCHMARK(BM_XorshiftCxx);

} // namespace
