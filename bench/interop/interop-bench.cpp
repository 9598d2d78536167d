// Platform-invoke call costs, each managed loop against its C++ counterpart in the same run:
// BM_PInvokeEmpty and BM_PInvokeEmptySuppressed (the GC transition skipped) against
// BM_PointerCallEmpty; BM_PInvokeText minus BM_PInvokeInt is a 64-character string argument's
// extra cost, against BM_Utf16ToUtf8AndFree. Every benchmark reports the time of one call.
#include <benchmark/benchmark.h>

#include <string>

#include "eglib/gmem.h"
#include "eglib/gutf8.h"
#include "metadata/class/class-lookup.h"
#include "metadata/class/class-methods-slots.h"
#include "support/host-start.h"
#include "utils/diagnostics/vorn-error-services.h"
#include "vm/objects/object-services.h"
#include "vm/objects/runtime-invoke.h"
#include "vm/objects/string.h"

extern "C" {
// Default visibility and C linkage keep the plain name available to a lookup by symbol. The empty
// asm counts as a side effect, so the compiler can't drop calls to a function that otherwise does
// nothing.
__attribute__((visibility("default"), noinline)) void bench_native_empty(void) { __asm__ volatile(""); }
__attribute__((visibility("default"), noinline)) int32_t bench_native_int(int32_t v) { return v; }
// Reads just the first byte, so the callee's own cost doesn't grow with the string; for kText64 it
// returns '0', which is 48.
__attribute__((visibility("default"), noinline)) int32_t bench_native_text(const char *s) { return s ? s[0] : 0; }
}

namespace {

// One runtime invoke covers this many calls, so its own overhead adds only 1/1024 of itself to the
// time of each.
constexpr int32_t kCallsPerIteration = 1024;
const char kText64[] = "0123456789abcdef0123456789abcdef0123456789abcdef0123456789abcdef";

// Starts the engine and enters the managed thread before opening the image, once per process. A
// null result is kept too: a failed load isn't retried, and run_loop reports it in each benchmark
// that asks.
VornClass *bench_class()
{
    static VornClass *klass = [] {
        std::string fixture = std::string(BENCH_FIXTURE_DIR) + "/InteropBench.dll";
        test_host_start::start_engine_as_host(BENCH_FIXTURE_DIR, fixture.c_str(), "major=marksweep");
        test_host_start::enter_managed_thread();
        VornImage *image = test_host_start::open_assembly_image(fixture.c_str());
        return image ? vorn_class_try_load_from_name(image, "", "InteropBench") : nullptr;
    }();
    return klass;
}

// Runs the loop method once per iteration; the reported time is per call.
void run_loop(benchmark::State &state, const char *name, VornObject *text)
{
    VornClass *klass = bench_class();
    // The loop methods take the call count, and the text loop takes the string before it, hence
    // two parameters with text and one without.
    VornMethod *loop = klass ? vorn_class_get_method_from_name(klass, name, text ? 2 : 1) : nullptr;
    if (!loop) {
        state.SkipWithError("the benchmark assembly did not load");
        return;
    }
    int32_t count = kCallsPerIteration;
    // An integer argument is passed by its address and an object as the reference itself, so with
    // text the array becomes {text, &count}.
    void *args[2] = {&count, nullptr};
    if (text) {
        args[0] = text;
        args[1] = &count;
    }
    VornError error;
    for (auto _ : state) {
        error_init(&error);
        vorn_runtime_invoke_checked(loop, nullptr, args, &error);
        if (!is_ok(&error)) {
            state.SkipWithError(vorn_error_get_message(&error));
            vorn_error_cleanup(&error);
            return;
        }
    }
    state.SetItemsProcessed(state.iterations() * kCallsPerIteration);
    // kIsRate divides the calls by the elapsed seconds and kInvert turns that into seconds per
    // call: 1,024,000 calls in 0.002048 s give 2e-9, shown as 2n.
    state.counters["ns_per_call"] = benchmark::Counter(static_cast<double>(state.iterations() * kCallsPerIteration),
                                                       benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

void BM_PInvokeEmpty(benchmark::State &state) { run_loop(state, "LoopEmpty", nullptr); }
BENCHMARK(BM_PInvokeEmpty);

void BM_PInvokeEmptySuppressed(benchmark::State &state) { run_loop(state, "LoopEmptySuppressed", nullptr); }
BENCHMARK(BM_PInvokeEmptySuppressed);

void BM_PInvokeInt(benchmark::State &state) { run_loop(state, "LoopInt", nullptr); }
BENCHMARK(BM_PInvokeInt);

void BM_PInvokeText(benchmark::State &state)
{
    // Called for its effect: the engine must be running and the thread entered before a managed
    // string can be allocated.
    bench_class();
    VornError error;
    error_init(&error);
    VornString *text = vorn_string_new_checked(kText64, &error);
    if (!text) {
        state.SkipWithError("no string");
        return;
    }
    // Pinned for the whole run: collections may run while the loop does.
    VornGCHandle pin = vorn_gchandle_new_internal(reinterpret_cast<VornObject *>(text), true);
    // run_loop stores this address in its argument array once and reuses it in every iteration, so
    // the handle may be freed only after it returns.
    run_loop(state, "LoopText", vorn_gchandle_get_target_internal(pin));
    vorn_gchandle_free_internal(pin);
}
BENCHMARK(BM_PInvokeText);

void BM_PointerCallEmpty(benchmark::State &state)
{
    // The volatile pointer is reloaded for every call, which keeps the compiler from turning it
    // into a known direct call.
    void (*volatile empty)(void) = bench_native_empty;
    for (auto _ : state)
        for (int32_t i = 0; i < kCallsPerIteration; i++)
            empty();
    state.counters["ns_per_call"] = benchmark::Counter(static_cast<double>(state.iterations() * kCallsPerIteration),
                                                       benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_PointerCallEmpty);

void BM_Utf16ToUtf8AndFree(benchmark::State &state)
{
    // Holds no terminating zero, so the conversion below is given the length 64 explicitly. The
    // text is ASCII, so widening each char yields the right UTF-16 unit.
    char16_t units[64];
    for (int i = 0; i < 64; i++)
        units[i] = static_cast<char16_t>(kText64[i]);
    for (auto _ : state)
        for (int32_t i = 0; i < kCallsPerIteration; i++) {
            char *text = vorneg_g_utf16_to_utf8(units, 64, nullptr, nullptr, nullptr);
            benchmark::DoNotOptimize(text);
            // Freed inside the loop, so each counted call is one conversion with its allocation
            // and its release.
            vorneg_g_free(text);
        }
    state.counters["ns_per_call"] = benchmark::Counter(static_cast<double>(state.iterations() * kCallsPerIteration),
                                                       benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_Utf16ToUtf8AndFree);

} // namespace

BENCHMARK_MAIN();
