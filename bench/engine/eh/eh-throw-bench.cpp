// Exception dispatch cost: a throw at the bottom of 10 compiled frames caught by the outermost,
// against the C++ runtime's throw and catch across 10 noinline frames. The ratio of the two is
// the figure to watch.
#include <benchmark/benchmark.h>

#include <stdexcept>

#include "engine/exceptions/exception-dispatch.h"
#include "engine/eh/eh-fixture.h"
#include "arch/amd64/amd64-encoder.h"
#include "metadata/class/class-services.h"
#include "vm/exceptions/exception.h"
#include "vm/tables/gc-handles-public.h"

using namespace eh_fixture;

namespace {

constexpr int kFrames = 10;

VornObject *thrown;

// kFrames methods: the innermost throws, the outermost catches.
AsmMethod build_chain(void)
{
    VornMethod *method = corlib_method("System", "Object", "ToString", 0);
    AsmMethod m = emit_method(method, [](uint8_t *&code) {
        amd64_mov_reg_imm64(code, RDI, (uint64_t)(uintptr_t)thrown);
        amd64_mov_reg_imm64(code, R11, (uint64_t)(uintptr_t)vorn_get_throw_exception());
        amd64_call_reg(code, R11);
    }, nullptr);
    for (int i = 1; i < kFrames - 1; i++)
        m = emit_method(method, call_body(m.code), nullptr);
    return emit_method(method, call_body(m.code), corlib_class("System", "Exception"));
}

void BM_CompiledThrowCatch10Frames(benchmark::State &state)
{
    int here = 0;
    start_thread(&here);
    thrown = vorn_exception_from_name_msg(vorn_get_corlib(), "System", "Exception", nullptr);
    // The emitted code holds the exception's address: pinned, it stays put through collections.
    vorn_gchandle_new(thrown, true);
    AsmMethod outer = build_chain();
    auto run = reinterpret_cast<int64_t (*)(void)>(outer.code);
    for (auto _ : state)
        benchmark::DoNotOptimize(run());
}
BENCHMARK(BM_CompiledThrowCatch10Frames);

__attribute__((noinline)) int cxx_frame(int depth)
{
    if (depth == 0)
        throw std::runtime_error("thrown");
    int r = cxx_frame(depth - 1);
    benchmark::DoNotOptimize(r);
    return r + 1;
}

void BM_CxxThrowCatch10Frames(benchmark::State &state)
{
    for (auto _ : state) {
        try {
            benchmark::DoNotOptimize(cxx_frame(kFrames - 1));
        } catch (const std::runtime_error &e) {
            benchmark::DoNotOptimize(&e);
        }
    }
}
BENCHMARK(BM_CxxThrowCatch10Frames);

} // namespace
