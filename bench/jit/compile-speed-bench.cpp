// Compile speed of the whole JIT through vorn_jit_compile_method_inner (compile only, nothing
// runs) over every non-generic core-library method with IL, on one thread, on the end-to-end
// set-up: IL bytes and methods per second, native bytes per IL byte, and each pass's share of
// the time by its "JIT/" counter. Methods the JIT refuses are counted, not timed apart. Rates are
// per second of the compiling thread's CPU time (the machine it runs on is shared).
#include <benchmark/benchmark.h>

#include <cstdint>
#include <vector>

#include "jit/e2e/e2e-support.h"
#include "jit/driver/jit-driver.h"
#include "utils/diagnostics/vorn-error.h"
#include "vm/tables/jit-info.h"

namespace {

void BM_CompileCoreLibrary(benchmark::State &state)
{
    e2e::start();
    const e2e::CoreLibrary &c = e2e::core_library();
    if (c.methods.empty()) {
        state.SkipWithError("no core-library method");
        return;
    }
    std::vector<int64_t> before(vorn_jit_pass_count);
    for (int i = 0; i < vorn_jit_pass_count; ++i)
        before[i] = vorn_jit_pass_time(i);
    int failed = 0;
    int64_t native_bytes = 0;
    for (auto _ : state) {
        failed = 0;
        native_bytes = 0;
        for (VornMethod *m : c.methods) {
            VornError error;
            error_init(&error);
            void *code = vorn_jit_compile_method_inner(m, e2e::default_opts(), &error);
            vorn_error_cleanup(&error);
            VornJitInfo *ji = code ? vorn_jit_info_table_find_internal(code, false, false) : nullptr;
            failed += !code;
            native_bytes += ji ? ji->code_size : 0;
        }
    }
    int64_t total = 0;
    for (int i = 0; i < vorn_jit_pass_count; ++i)
        total += vorn_jit_pass_time(i) - before[i];
    for (int i = 0; i < vorn_jit_pass_count; ++i) {
        int64_t spent = vorn_jit_pass_time(i) - before[i];
        if (spent && vorn_jit_passes[i].counter)
            state.counters[vorn_jit_passes[i].counter] = total ? 100.0 * static_cast<double>(spent) / static_cast<double>(total) : 0;
    }
    int64_t iterations = static_cast<int64_t>(state.iterations());
    state.SetBytesProcessed(iterations * c.il_bytes);
    state.counters["methods_per_s"] = benchmark::Counter(static_cast<double>(iterations) * static_cast<double>(c.methods.size()),
                                                         benchmark::Counter::kIsRate);
    state.counters["methods"] = static_cast<double>(c.methods.size());
    state.counters["failed"] = failed;
    state.counters["native_per_il_byte"] = static_cast<double>(native_bytes) / static_cast<double>(c.il_bytes);
}
BENCHMARK(BM_CompileCoreLibrary)->Iterations(3)->Unit(benchmark::kMillisecond);

} // namespace
