// Code quality of the whole JIT from IL: 10^9 dependent xorshift64 steps and recursive fib(38)
// compiled from tests/jit/il/code-quality.il on the end-to-end set-up (compile time excluded),
// against the same functions compiled by the C++ compiler and kept out of line, alternating in
// one run. Each benchmark checks its result against the other's.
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

constexpr int32_t fib_n = 38;
constexpr int32_t fib_38 = 39088169;

__attribute__((noinline)) int32_t fib_native(int32_t n) { return n < 2 ? n : fib_native(n - 1) + fib_native(n - 2); }

// The C++ compiler turns the second recursive call of fib_native into a loop, so it makes about
// half the calls the IL makes. This copy keeps both calls: the same call count as the compiled
// IL, for telling the cost of the call structure from the cost of each call.
__attribute__((noinline, optimize("no-optimize-sibling-calls"))) int32_t fib_two_calls(int32_t n)
{
    return n < 2 ? n : fib_two_calls(n - 1) + fib_two_calls(n - 2);
}

using Fib = int32_t (*)(int32_t);

// The recursive calls go through the published code, which the first call compiles; this copy is
// warmed up by the check below before the timing starts.
Fib compiled_fib()
{
    static Fib fib = [] {
        e2e::start();
        return reinterpret_cast<Fib>(e2e::compile_unpublished_in("Quality", "K", "Fib", 1, e2e::default_opts()));
    }();
    return fib;
}

void run_fib(benchmark::State &state, Fib fib)
{
    if (!fib) {
        state.SkipWithError("fib does not compile");
        return;
    }
    if (fib(25) != 75025 || compiled_fib()(25) != fib_native(25)) {
        state.SkipWithError("the fibs disagree");
        return;
    }
    int32_t result = 0;
    for (auto _ : state)
        benchmark::DoNotOptimize(result = fib(fib_n));
    if (result != fib_38)
        state.SkipWithError("fib(38) is wrong");
}

void BM_Fib38FromIl(benchmark::State &state) { run_fib(state, compiled_fib()); }
void BM_Fib38Cpp(benchmark::State &state) { run_fib(state, fib_native); }
void BM_Fib38CppTwoCalls(benchmark::State &state) { run_fib(state, fib_two_calls); }

BENCHMARK(BM_Fib38FromIl)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Fib38Cpp)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Fib38CppTwoCalls)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Fib38FromIl)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Fib38Cpp)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Fib38CppTwoCalls)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Fib38FromIl)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Fib38Cpp)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Fib38CppTwoCalls)->Iterations(1)->Unit(benchmark::kMillisecond);

} // namespace
