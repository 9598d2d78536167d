// The cost of the native debugger records: every non-generic core-library method compiled by
// vorn_jit_compile_method_inner with the records off, then again after they are switched on (they
// cannot be switched off again), each pass timed on the compiling thread's CPU clock, the fastest
// of three kept. Reports the ratio of the two (the target is at most 1.10) and microseconds per
// record written.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <ctime>
#include <vector>

#include "engine/debugger/native-debugger-records.h"
#include "jit/e2e/e2e-support.h"
#include "jit/driver/jit-driver.h"
#include "utils/diagnostics/vorn-error.h"

namespace {

double thread_micros()
{
    timespec now;
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) * 1e6 + static_cast<double>(now.tv_nsec) / 1e3;
}

size_t entry_count()
{
    size_t n = 0;
    for (const VornJitDebugEntry *e = __vorn_jit_debug_descriptor.all_entries; e; e = e->next)
        n++;
    return n;
}

double fastest_compile_all(const std::vector<VornMethod *> &methods)
{
    double best = 1e300;
    for (int round = 0; round < 3; round++) {
        double start = thread_micros();
        for (VornMethod *m : methods) {
            VornError error;
            error_init(&error);
            vorn_jit_compile_method_inner(m, e2e::default_opts(), &error);
            vorn_error_cleanup(&error);
        }
        best = std::min(best, thread_micros() - start);
    }
    return best;
}

void BM_CompileCoreLibraryWithDebuggerRecords(benchmark::State &state)
{
    e2e::start();
    const e2e::CoreLibrary &c = e2e::core_library();
    if (c.methods.empty() || vorn_lldb_enabled()) {
        state.SkipWithError(c.methods.empty() ? "no core-library method" : "the records are already on");
        return;
    }
    double without = 0, with = 0;
    size_t records = 0;
    for (auto _ : state) {
        without = fastest_compile_all(c.methods);
        vorn_lldb_init(nullptr);
        size_t before = entry_count();
        with = fastest_compile_all(c.methods);
        records = (entry_count() - before) / 3;
    }
    state.counters["methods"] = static_cast<double>(c.methods.size());
    state.counters["ms_without"] = without / 1e3;
    state.counters["ms_with"] = with / 1e3;
    state.counters["ratio"] = with / without;
    state.counters["records_per_pass"] = static_cast<double>(records);
    state.counters["us_per_record"] = records ? (with - without) / static_cast<double>(records) : 0;
}
BENCHMARK(BM_CompileCoreLibraryWithDebuggerRecords)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace
