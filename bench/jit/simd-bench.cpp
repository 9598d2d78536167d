// Vector128<float> and Vector256<float> from IL against SSE intrinsics (Vector256 against two __m128
// halves): the dot product and the sum of two 4096-float arrays, repeated, compiled from
// tests/jit/il/simd-kernels.il on the end-to-end set-up (compile time excluded) beside the same
// loops written with __m128 (SSE4.1 target) and, untargeted, with __m256 (AVX2 target, run only
// where the processor has AVX2), alternating in one run. Each benchmark checks its result against
// its SSE peer bit for bit (same lane order and adds).
#include <benchmark/benchmark.h>
#include <immintrin.h>

#include <cstdint>
#include <cstring>
#include <vector>

#include "engine/compile/jit-runtime.h"
#include "jit/e2e/e2e-support.h"
#include "metadata/class/class-lookup.h"
#include "metadata/class/class-methods-slots.h"
#include "utils/diagnostics/vorn-error.h"

namespace {

// The kernels step by 4 or 8 floats with whole-vector loads and have no scalar tail, so the length
// must stay a multiple of 8: 4096 is 512 steps of 8. Any other length would make the last load
// read past the arrays.
constexpr int n = 4096;
constexpr int repeats = 1000;

// Inputs are small multiples of a power of two: at i = 2, a is 14 % 13 * 0.25 = 0.25 and b is 10 %
// 11 * 0.5 = 5. Products are multiples of 0.125 no larger than 15, so a whole dot product stays
// below 61,440 and every partial sum is exact in a float. Rounding therefore cannot make two
// kernels differ on this data.
struct Arrays {
    std::vector<float> a, b;
    Arrays() : a(n), b(n)
    {
        for (int i = 0; i < n; i++) {
            a[i] = (float)((i * 7) % 13) * 0.25f;
            b[i] = (float)((i * 5) % 11) * 0.5f;
        }
    }
};
const Arrays &arrays()
{
    // Built on the first call, which run makes before its timed loop, and shared by all the
    // benchmarks.
    static Arrays data;
    return data;
}

__attribute__((noinline, target("sse4.1"))) float dot_sse(const float *a, const float *b, int count)
{
    // Each lane keeps its own partial sum: lane 0 adds elements 0, 4, 8 and so on.
    __m128 acc = _mm_setzero_ps();
    for (int i = 0; i < count; i += 4)
        acc = _mm_add_ps(acc, _mm_mul_ps(_mm_loadu_ps(a + i), _mm_loadu_ps(b + i)));
    // Two horizontal adds fold the four lanes into lane 0: 1, 2, 3, 4 becomes 3, 7, 0, 0 and then
    // 10, 0, 0, 0.
    acc = _mm_hadd_ps(acc, _mm_setzero_ps());
    acc = _mm_hadd_ps(acc, _mm_setzero_ps());
    return _mm_cvtss_f32(acc);
}

// The unused second array gives the sum the same signature as the dot product, so both fit Kernel.
__attribute__((noinline, target("sse4.1"))) float sum_sse(const float *a, const float *, int count)
{
    __m128 acc = _mm_setzero_ps();
    for (int i = 0; i < count; i += 4)
        acc = _mm_add_ps(acc, _mm_loadu_ps(a + i));
    acc = _mm_hadd_ps(acc, _mm_setzero_ps());
    acc = _mm_hadd_ps(acc, _mm_setzero_ps());
    return _mm_cvtss_f32(acc);
}

// Vector256's peers: two __m128 accumulators, the halves added before the horizontal adds.
__attribute__((noinline, target("sse4.1"))) float dot_sse_halves(const float *a, const float *b, int count)
{
    __m128 lo = _mm_setzero_ps(), hi = _mm_setzero_ps();
    for (int i = 0; i < count; i += 8) {
        // Of every eight elements, the first four go to lo and the last four to hi, as the lower
        // and upper halves of a 256-bit accumulator would take them.
        lo = _mm_add_ps(lo, _mm_mul_ps(_mm_loadu_ps(a + i), _mm_loadu_ps(b + i)));
        hi = _mm_add_ps(hi, _mm_mul_ps(_mm_loadu_ps(a + i + 4), _mm_loadu_ps(b + i + 4)));
    }
    __m128 acc = _mm_add_ps(lo, hi);
    acc = _mm_hadd_ps(acc, _mm_setzero_ps());
    acc = _mm_hadd_ps(acc, _mm_setzero_ps());
    return _mm_cvtss_f32(acc);
}

__attribute__((noinline, target("sse4.1"))) float sum_sse_halves(const float *a, const float *, int count)
{
    __m128 lo = _mm_setzero_ps(), hi = _mm_setzero_ps();
    for (int i = 0; i < count; i += 8) {
        lo = _mm_add_ps(lo, _mm_loadu_ps(a + i));
        hi = _mm_add_ps(hi, _mm_loadu_ps(a + i + 4));
    }
    __m128 acc = _mm_add_ps(lo, hi);
    acc = _mm_hadd_ps(acc, _mm_setzero_ps());
    acc = _mm_hadd_ps(acc, _mm_setzero_ps());
    return _mm_cvtss_f32(acc);
}

// The target attribute lets this one function use AVX2 while the rest of the file is built without
// it, so callers must test the processor first.
__attribute__((noinline, target("avx2"))) float dot_avx2(const float *a, const float *b, int count)
{
    __m256 acc = _mm256_setzero_ps();
    for (int i = 0; i < count; i += 8)
        acc = _mm256_add_ps(acc, _mm256_mul_ps(_mm256_loadu_ps(a + i), _mm256_loadu_ps(b + i)));
    // The upper 128 bits are added onto the lower ones, leaving four lanes for the horizontal
    // adds. Here both operands are the same, so 1, 2, 3, 4 becomes 3, 7, 3, 7 and then 10 in every
    // lane.
    __m128 half = _mm_add_ps(_mm256_castps256_ps128(acc), _mm256_extractf128_ps(acc, 1));
    half = _mm_hadd_ps(half, half);
    half = _mm_hadd_ps(half, half);
    return _mm_cvtss_f32(half);
}

__attribute__((noinline, target("avx2"))) float sum_avx2(const float *a, const float *, int count)
{
    __m256 acc = _mm256_setzero_ps();
    for (int i = 0; i < count; i += 8)
        acc = _mm256_add_ps(acc, _mm256_loadu_ps(a + i));
    __m128 half = _mm_add_ps(_mm256_castps256_ps128(acc), _mm256_extractf128_ps(acc, 1));
    half = _mm_hadd_ps(half, half);
    half = _mm_hadd_ps(half, half);
    return _mm_cvtss_f32(half);
}

using DotIl = float (*)(const float *, const float *, int);
using SumIl = float (*)(const float *, int);
using Kernel = float (*)(const float *, const float *, int);

// Compiled and published through the engine's compile entry, as a running program's methods are:
// the Vector256 kernels call the halves' members, and only published code has its calls patched
// to their targets (an unpublished copy would pass through the compile trampoline on every call).
void *compiled(const char *name, int params)
{
    e2e::start();
    VornClass *klass = vorn_class_from_name(e2e::fixture_image(), "Quality", "Simd");
    VornError error;
    // Initialised before the lookups because the cleanup below runs on every path, including a
    // class or method that is not found, where the result is null.
    error_init(&error);
    VornMethod *method = klass ? vorn_class_get_method_from_name_checked(klass, name, params, 0, &error) : nullptr;
    void *code = method ? vorn_jit_compile_method(method, &error) : nullptr;
    vorn_error_cleanup(&error);
    return code;
}
float dot_il(const float *a, const float *b, int count)
{
    // The static is set on the first call, which is the result check in run, so compilation falls
    // outside the timed loop. Later calls pay only for the initialisation guard and an indirect
    // call, spread over 4096 elements.
    static auto code = reinterpret_cast<DotIl>(compiled("Dot", 3));
    return code(a, b, count);
}
float sum_il(const float *a, const float *, int count)
{
    // The IL method takes only the array and the count, hence two parameters here and the dropped
    // second array.
    static auto code = reinterpret_cast<SumIl>(compiled("Sum", 2));
    return code(a, count);
}

float dot256_il(const float *a, const float *b, int count)
{
    static auto code = reinterpret_cast<DotIl>(compiled("Dot256", 3));
    return code(a, b, count);
}
float sum256_il(const float *a, const float *, int count)
{
    static auto code = reinterpret_cast<SumIl>(compiled("Sum256", 2));
    return code(a, count);
}

void run(benchmark::State &state, Kernel kernel, Kernel reference, bool exact)
{
    const Arrays &d = arrays();
    float expected = reference(d.a.data(), d.b.data(), n), got = kernel(d.a.data(), d.b.data(), n);
    // The exact comparison looks at the four bytes, so it tells 0 from -0 and accepts identical
    // NaNs, where != would do the opposite.
    if (exact ? std::memcmp(&expected, &got, 4) != 0 : expected != got) {
        state.SkipWithError("the loops disagree");
        return;
    }
    for (auto _ : state)
        for (int r = 0; r < repeats; r++)
            benchmark::DoNotOptimize(kernel(d.a.data(), d.b.data(), n));
    // Rate and invert together give time divided by elements. With 20 iterations that is 4096 *
    // 1000 * 20 = 81,920,000 elements, so 81.92 ms of measured time reads as 1 ns.
    state.counters["ns_per_element"] = benchmark::Counter(
        (double)n * repeats * (double)state.iterations(), benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

void BM_DotVector128FromIl(benchmark::State &state) { run(state, dot_il, dot_sse, true); }
void BM_DotSse(benchmark::State &state) { run(state, dot_sse, dot_sse, true); }
void BM_SumVector128FromIl(benchmark::State &state) { run(state, sum_il, sum_sse, true); }
void BM_SumSse(benchmark::State &state) { run(state, sum_sse, sum_sse, true); }
void BM_DotVector256FromIl(benchmark::State &state) { run(state, dot256_il, dot_sse_halves, true); }
void BM_DotSseHalves(benchmark::State &state) { run(state, dot_sse_halves, dot_sse_halves, true); }
void BM_SumVector256FromIl(benchmark::State &state) { run(state, sum256_il, sum_sse_halves, true); }
void BM_SumSseHalves(benchmark::State &state) { run(state, sum_sse_halves, sum_sse_halves, true); }
void BM_DotAvx2(benchmark::State &state)
{
    // The test has to come before run, which calls the kernel at once for its check; without AVX2
    // that call would hit an illegal instruction.
    if (!__builtin_cpu_supports("avx2"))
        state.SkipWithError("no AVX2");
    else
        run(state, dot_avx2, dot_avx2, true);
}
void BM_SumAvx2(benchmark::State &state)
{
    if (!__builtin_cpu_supports("avx2"))
        state.SkipWithError("no AVX2");
    else
        run(state, sum_avx2, sum_avx2, true);
}

// Alternating, three runs each.
BENCHMARK(BM_DotVector128FromIl)->Iterations(20)->Repetitions(3)->Unit(benchmark::kMillisecond);
// The iteration count is fixed, so every kernel processes the same number of elements in each
// repetition, whatever its speed.
BENCHMARK(BM_DotSse)->Iterations(20)->Repetitions(3)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DotAvx2)->Iterations(20)->Repetitions(3)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SumVector128FromIl)->Iterations(20)->Repetitions(3)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SumSse)->Iterations(20)->Repetitions(3)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SumAvx2)->Iterations(20)->Repetitions(3)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DotVector256FromIl)->Iterations(20)->Repetitions(3)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DotSseHalves)->Iterations(20)->Repetitions(3)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SumVector256FromIl)->Iterations(20)->Repetitions(3)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SumSseHalves)->Iterations(20)->Repetitions(3)->Unit(benchmark::kMillisecond);

} // namespace
