// Code-manager reservations of 100 bytes (target: under 100 ns). The manager is replaced
// every 500 reservations, so the figure includes taking (and zeroing) a chunk from the free
// lists, amortised over the reservations it serves.
#include "utils/memory/vorn-codeman.h"

#include <benchmark/benchmark.h>

namespace {

void BM_CodeManagerReserve100(benchmark::State& state)
{
    VornCodeManager* cman = vorn_code_manager_new();
    int in_manager = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(vorn_code_manager_reserve(cman, 100));
        if (++in_manager == 500) {
            vorn_code_manager_destroy(cman);
            cman = vorn_code_manager_new();
            in_manager = 0;
        }
    }
    vorn_code_manager_destroy(cman);
}
BENCHMARK(BM_CodeManagerReserve100);

void BM_DynamicCodeManagerReserve100(benchmark::State& state)
{
    VornCodeManager* cman = vorn_code_manager_new_dynamic();
    int in_manager = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(vorn_code_manager_reserve(cman, 100));
        if (++in_manager == 500) {
            vorn_code_manager_destroy(cman);
            cman = vorn_code_manager_new_dynamic();
            in_manager = 0;
        }
    }
    vorn_code_manager_destroy(cman);
}
BENCHMARK(BM_DynamicCodeManagerReserve100);

} // namespace
