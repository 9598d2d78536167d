// Invoke of a delegate over a static method and of a delegate closed over an instance, beside a
// direct call of the same one-line method: each loop of delegate-invoke.il runs 10^8 steps in a
// child `vorn` (the whole engine, call sites patched as in any program), and the run of the
// same loop with the step added in place is subtracted, so the figure is the cost of the call
// path alone (start-up and compilation cancel out). Reported as ns per call; one run each.
#include <benchmark/benchmark.h>

#include "vorn-child.h"

namespace {

constexpr double steps = 1e8;

double run_seconds(const char *mode) { return vorn_child::run_seconds(VORN_PATH, DELEGATE_INVOKE_EXE, mode); }

void per_call(benchmark::State &state, const char *mode)
{
    for (auto _ : state) {
        double in_place = run_seconds("none");
        double through = run_seconds(mode);
        if (in_place < 0 || through < 0) {
            state.SkipWithError("the program did not exit 100");
            return;
        }
        state.SetIterationTime(through > in_place ? through - in_place : 0);
        state.counters["ns_per_call"] = (through - in_place) * 1e9 / steps;
    }
}

void BM_DirectCall(benchmark::State &state) { per_call(state, "direct"); }
void BM_StaticDelegateInvoke(benchmark::State &state) { per_call(state, "static"); }
void BM_ClosedDelegateInvoke(benchmark::State &state) { per_call(state, "closed"); }
BENCHMARK(BM_DirectCall)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_StaticDelegateInvoke)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ClosedDelegateInvoke)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);

} // namespace
