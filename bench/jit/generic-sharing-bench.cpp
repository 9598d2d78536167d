// Shared generic code against the same IL written over one type: the loops of
// generic-sharing.il run 10^7 calls each in a child `vorn`, less the loop without the call, so
// start-up and compilation cancel out. Reported: ns per call of each, and the ratio
// shared / plain (the goal is at most 1.5). Each mode's time is the best of three runs.
#include <benchmark/benchmark.h>

#include "vorn-child.h"

namespace {

constexpr double calls = 1e7;

double run_seconds(const char *mode) { return vorn_child::best_seconds(VORN_PATH, GENERIC_SHARING_EXE, mode, 3); }

void BM_SharedAgainstPlain(benchmark::State &state)
{
    for (auto _ : state) {
        double none = run_seconds("none");
        double plain = run_seconds("plain");
        double generic = run_seconds("generic");
        if (none < 0 || plain < 0 || generic < 0) {
            state.SkipWithError("the program did not exit 100");
            return;
        }
        double plain_cost = plain > none ? plain - none : 0;
        double generic_cost = generic > none ? generic - none : 0;
        state.SetIterationTime(generic_cost);
        state.counters["ns_plain"] = plain_cost * 1e9 / calls;
        state.counters["ns_shared"] = generic_cost * 1e9 / calls;
        state.counters["shared_over_plain"] = plain_cost > 0 ? generic_cost / plain_cost : 0;
    }
}
BENCHMARK(BM_SharedAgainstPlain)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);

} // namespace
