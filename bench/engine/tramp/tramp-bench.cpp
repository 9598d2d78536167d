// A call site patched by the first call through a JIT trampoline costs what a directly
// emitted call does: both call the same emitted target from one C++ loop; a plain C++ call of
// a non-inlined function stands beside them. The first call (handler and patch) is measured
// on fresh sites. The emitted code lives in the code region of the whole engine, started as the
// host starts it.
#include <benchmark/benchmark.h>

#include <vector>

#include "engine/runtime/global-codeman.h"
#include "engine/trampolines/tramp-info.h"
#include "engine/tramp/tramp-support.h"
#include "engine/trampolines/trampolines-amd64.h"
#include "arch/amd64/amd64-encoder.h"

namespace {

using namespace tramp_test;

thread_local VornLmf *bench_lmf;
VornLmf **bench_lmf_addr(void) { return &bench_lmf; }
void *no_exception(void) { return nullptr; }

void *patching_handler(uint64_t *, uint8_t *code, void *arg, uint8_t *)
{
    vorn_arch_patch_callsite(nullptr, code, static_cast<uint8_t *>(arg));
    return arg;
}

uint8_t *jit_generic()
{
    static uint8_t *code = [] {
        VornGenericTrampolineCalls calls = vorn_amd64_generic_trampoline_calls(patching_handler);
        calls.get_lmf_addr = reinterpret_cast<void *>(bench_lmf_addr);
        calls.interruption_checkpoint = reinterpret_cast<void *>(no_exception);
        VornTrampInfo *info = nullptr;
        uint8_t *generic = vorn_amd64_emit_generic_trampoline(VORN_TRAMPOLINE_JIT, calls, &info);
        vorn_tramp_info_free(info);
        return generic;
    }();
    return code;
}

// lea rax, [rdi + 1]; ret, in the code region.
uint8_t *emitted_increment()
{
    static uint8_t *code = [] {
        auto *start = static_cast<uint8_t *>(vorn_global_codeman_reserve(16));
        uint8_t *p = start;
        amd64_lea_membase(p, 0, 7, 1);
        amd64_ret(p);
        return start;
    }();
    return code;
}

using IntFn = uint64_t (*)(uint64_t);

__attribute__((noinline)) uint64_t cpp_increment(uint64_t v)
{
    benchmark::DoNotOptimize(v);
    return v + 1;
}

template <typename F>
void run_loop(benchmark::State &state, F fn)
{
    uint64_t v = 0;
    for (auto _ : state)
        v = fn(v);
    benchmark::DoNotOptimize(v);
}

void BM_PatchedSite(benchmark::State &state)
{
    start_runtime();
    uint8_t *tramp = vorn_amd64_emit_specific_trampoline(emitted_increment(), jit_generic(), nullptr, nullptr);
    auto fn = reinterpret_cast<IntFn>(emit_near_caller(tramp).entry);
    fn(0);  // patches the site
    run_loop(state, fn);
}
BENCHMARK(BM_PatchedSite);

void BM_DirectEmittedCall(benchmark::State &state)
{
    start_runtime();
    run_loop(state, reinterpret_cast<IntFn>(emit_near_caller(emitted_increment()).entry));
}
BENCHMARK(BM_DirectEmittedCall);

void BM_PlainCppCall(benchmark::State &state)
{
    run_loop(state, cpp_increment);
}
BENCHMARK(BM_PlainCppCall);

void BM_FirstCallThroughTrampoline(benchmark::State &state)
{
    start_runtime();
    uint64_t v = 0;
    for (auto _ : state) {
        state.PauseTiming();
        uint8_t *tramp = vorn_amd64_emit_specific_trampoline(emitted_increment(), jit_generic(), nullptr, nullptr);
        auto fn = reinterpret_cast<IntFn>(emit_near_caller(tramp).entry);
        state.ResumeTiming();
        v = fn(v);
    }
    benchmark::DoNotOptimize(v);
}
BENCHMARK(BM_FirstCallThroughTrampoline)->Iterations(20000);

} // namespace
