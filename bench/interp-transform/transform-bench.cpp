// Transform speed: every core-library method transformed into interpreter code (optimized, the
// passes as built) and, in the same iteration, compiled by the JIT with its result discarded.
// Reports microseconds per method for each (the thread's CPU time of the fastest iteration, which
// a loaded machine disturbs least), the median over iterations of their ratio (transform over
// JIT), and code units per IL byte of what the transform emitted. Each transform works on a copy of the method's record,
// so every iteration transforms afresh; the code it leaves stays in the methods' memory managers,
// so the iterations are few.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <ctime>
#include <vector>

#include "interp/transform/transform.h"
#include "jit/e2e/e2e-support.h"
#include "jit/driver/jit-driver.h"
#include "metadata/class/class-internals.h"
#include "utils/diagnostics/vorn-error.h"
#include "vm/tables/jit-info.h"

namespace {

// The calling thread's CPU time in microseconds.
double thread_micros()
{
    timespec now;
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) * 1e6 + static_cast<double>(now.tv_nsec) / 1e3;
}

struct TransformTotals {
    int64_t code_units = 0;
    int failed = 0;
};

__attribute__((noinline)) TransformTotals transform_all(const std::vector<VornMethod *> &methods)
{
    TransformTotals t;
    for (VornMethod *m : methods) {
        InterpMethod record = *vorn_interp_get_imethod(m);
        record.next = nullptr;
        record.transformed = 0;
        record.optimized = 1;
        VornError error;
        vorn_interp_transform_method(&record, nullptr, &error);
        if (!is_ok(&error)) {
            t.failed++;
            vorn_error_cleanup(&error);
            continue;
        }
        if (record.jinfo)
            t.code_units += record.jinfo->code_size / 2;
    }
    return t;
}

__attribute__((noinline)) int compile_all(const std::vector<VornMethod *> &methods)
{
    int failed = 0;
    for (VornMethod *m : methods) {
        VornCfg *cfg = mini_method_compile(m, VORN_OPT_BUILTIN_DEFAULT, VORN_JIT_FLAG_DISCARD_RESULT, 0, -1);
        failed += cfg->exception_type != VORN_EXCEPTION_NONE;
        vorn_destroy_compile(cfg);
    }
    return failed;
}

void BM_TransformVersusJitCoreLibrary(benchmark::State &state)
{
    e2e::start();
    const e2e::CoreLibrary &c = e2e::core_library();
    // Once outside the timing: class initialisation and the lookups the first pass makes.
    transform_all(c.methods);
    compile_all(c.methods);
    double transform_us = 1e300, jit_us = 1e300;
    std::vector<double> ratios;
    TransformTotals totals;
    int jit_failed = 0;
    for (auto _ : state) {
        double start = thread_micros();
        totals = transform_all(c.methods);
        double middle = thread_micros();
        jit_failed = compile_all(c.methods);
        double end = thread_micros();
        transform_us = std::min(transform_us, middle - start);
        jit_us = std::min(jit_us, end - middle);
        ratios.push_back((middle - start) / (end - middle));
    }
    std::sort(ratios.begin(), ratios.end());
    double runs = static_cast<double>(c.methods.size());
    state.counters["methods"] = static_cast<double>(c.methods.size());
    state.counters["transform_us_per_method"] = transform_us / runs;
    state.counters["jit_us_per_method"] = jit_us / runs;
    // The two halves of one iteration meet the same machine: the median of their ratios.
    state.counters["transform_over_jit"] = ratios.empty() ? 0 : ratios[ratios.size() / 2];
    // Failed methods add no code: the figure is over the whole library's IL either way.
    state.counters["code_units_per_il_byte"] =
        c.il_bytes ? static_cast<double>(totals.code_units) / static_cast<double>(c.il_bytes) : 0;
    state.counters["transform_failed"] = totals.failed;
    state.counters["jit_failed"] = jit_failed;
}
BENCHMARK(BM_TransformVersusJitCoreLibrary)->Unit(benchmark::kMillisecond)->Iterations(15);

} // namespace
