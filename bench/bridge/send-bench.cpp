// Message-send costs: a gobjc-compiled send, the shim's objc_msgSend and the catching send, each
// 1000 sends per iteration to a method that adds to a counter (checked, so no send is lost).
#include <benchmark/benchmark.h>

#include "send-loops.h"

namespace {

constexpr long SENDS = 1000;

template <void (*Loop)(id, long)>
void sends(benchmark::State &state)
{
    id target = bench_new_target();
    long expected = 0;
    for (auto _ : state) {
        Loop(target, SENDS);
        expected += SENDS;
    }
    if (bench_target_ticks(target) != expected)
        state.SkipWithError("a send was lost");
    state.SetItemsProcessed(state.iterations() * SENDS);
}

BENCHMARK(sends<bench_compiled_sends>)->Name("CompiledSend");
BENCHMARK(sends<bench_shim_sends>)->Name("ShimObjcMsgSend");
BENCHMARK(sends<bench_catching_sends>)->Name("CatchingSend");

}  // namespace
