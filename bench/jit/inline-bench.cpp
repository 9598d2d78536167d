// Inlining of a one-line getter (ldarg.0; ldfld; ret): 10^9 reads of a field through the inlined
// getter against the same loop with the field read in place, one run each, and the getter called
// without inlining (10^7 reads: on this set-up every call goes through the call-site resolver, so
// it measures that path rather than a patched call). The loops come from tests/jit/il/inline.il
// and run on the end-to-end JIT set-up.
#include <benchmark/benchmark.h>

#include <cstdint>

#include "jit/e2e/e2e-support.h"

namespace {

constexpr int64_t inline_reads = 1'000'000'000;
constexpr int64_t called_reads = 10'000'000;

struct Pt {
    int32_t x;
};
using Loop = int64_t (*)(Pt *, int64_t);

void run(benchmark::State &state, const char *method, uint32_t opts, int64_t reads)
{
    e2e::start();
    auto loop = reinterpret_cast<Loop>(e2e::compile_unpublished_in("Inl", "Bench", method, 2, opts));
    if (!loop) {
        state.SkipWithError("the loop does not compile");
        return;
    }
    Pt p{3};
    for (auto _ : state) {
        int64_t sum = loop(&p, reads);
        if (sum != 3 * reads)
            state.SkipWithError("wrong sum");
        benchmark::DoNotOptimize(sum);
    }
    state.counters["ns_per_read"] =
        benchmark::Counter(static_cast<double>(reads) * static_cast<double>(state.iterations()),
                           benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

void BM_FieldInPlace(benchmark::State &state) { run(state, "FieldLoop", VORN_OPT_BUILTIN_DEFAULT, inline_reads); }
void BM_GetterInlined(benchmark::State &state)
{
    run(state, "GetterLoop", VORN_OPT_BUILTIN_DEFAULT, inline_reads);
}
void BM_GetterCalled(benchmark::State &state)
{
    run(state, "GetterLoop", VORN_OPT_BUILTIN_DEFAULT & ~VORN_OPT_INLINE, called_reads);
}
BENCHMARK(BM_FieldInPlace)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_GetterInlined)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_GetterCalled)->Iterations(1)->Unit(benchmark::kMillisecond);

} // namespace
