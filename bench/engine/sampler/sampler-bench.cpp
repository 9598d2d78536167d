// The sampling profiler's cost: fib(32) compiled, run with the sampler idle and with the sampler
// signalling every thread at 1000 Hz, alternately in the same run. The sampled benchmark reports
// the signals the busy thread received per second (the target is 1000 ± 1%); the figure to
// watch is the ratio of the two times (the target is at most 1.05).
#include <benchmark/benchmark.h>

#include <pthread.h>

#include <atomic>
#include <chrono>

#include "metadata/class/class-lookup.h"
#include "metadata/class/class-methods-slots.h"
#include "metadata/profiler/profiler.h"
#include "support/host-start.h"
#include "vm/objects/runtime-invoke.h"

namespace {

constexpr uint32_t kFrequency = 1000;
constexpr uint32_t kSampleModeProcess = 1;
VornProfilerRecord *profiler;
std::atomic<uint64_t> busy_thread_hits{0};
pthread_t busy_thread;

void on_sample_hit(void *, const uint8_t *, const void *)
{
    if (pthread_equal(pthread_self(), busy_thread))
        busy_thread_hits.fetch_add(1, std::memory_order_relaxed);
}

}  // namespace

// Loaded by start-up (VORN_PROFILE=bench): owns sampling, idle until a benchmark asks.
extern "C" __attribute__((visibility("default"))) void vorn_profiler_init_bench(const char *)
{
    profiler = vorn_profiler_create(nullptr);
    vorn_profiler_set_sample_hit_callback(profiler, on_sample_hit);
    vorn_profiler_enable_sampling(profiler);
    vorn_profiler_set_sample_mode(profiler, VORN_PROFILER_SAMPLE_MODE_NONE, kFrequency);
}

namespace {

VornMethod *fib_method()
{
    static VornMethod *method = [] {
        setenv("VORN_PROFILE", "bench", 1);
        test_host_start::start_engine_as_host(SAMPLER_BENCH_DIR, SAMPLER_BENCH_FIXTURE);
        test_host_start::enter_managed_thread();
        VornImage *image = test_host_start::open_assembly_image(SAMPLER_BENCH_FIXTURE);
        VornClass *klass = vorn_class_from_name(image, "Bench", "Fib");
        return klass ? vorn_class_get_method_from_name(klass, "Fib", 1) : nullptr;
    }();
    return method;
}

int32_t fib(int32_t n)
{
    void *params[] = {&n};
    VornError error;
    error_init(&error);
    VornObject *boxed = vorn_runtime_invoke_checked(fib_method(), nullptr, params, &error);
    vorn_error_cleanup(&error);
    return boxed ? *reinterpret_cast<int32_t *>(reinterpret_cast<uint8_t *>(boxed) + sizeof(VornObject)) : -1;
}

void run_fib32(benchmark::State &state, uint32_t mode)
{
    if (!fib_method()) {
        state.SkipWithError("the fixture's Fib was not found");
        return;
    }
    fib(10);  // compiles it
    busy_thread = pthread_self();
    vorn_profiler_set_sample_mode(profiler, mode, kFrequency);
    uint64_t hits_before = busy_thread_hits.load();
    auto start = std::chrono::steady_clock::now();
    for (auto _ : state)
        benchmark::DoNotOptimize(fib(32));
    double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    vorn_profiler_set_sample_mode(profiler, VORN_PROFILER_SAMPLE_MODE_NONE, kFrequency);
    if (mode != VORN_PROFILER_SAMPLE_MODE_NONE)
        state.counters["signals_per_s"] = static_cast<double>(busy_thread_hits.load() - hits_before) / seconds;
}

void BM_Fib32Unsampled(benchmark::State &state) { run_fib32(state, VORN_PROFILER_SAMPLE_MODE_NONE); }
void BM_Fib32Sampled1000Hz(benchmark::State &state) { run_fib32(state, kSampleModeProcess); }
BENCHMARK(BM_Fib32Unsampled)->Unit(benchmark::kMillisecond)->Repetitions(5);
BENCHMARK(BM_Fib32Sampled1000Hz)->Unit(benchmark::kMillisecond)->Repetitions(5);

}  // namespace
