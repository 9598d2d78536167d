// Import throughput ("JIT/method_to_ir"): set-up plus import of every core-library method, of
// 20,000 generated bodies of 10 to 2,000 IL bytes (locals, arithmetic, conversions, branches and
// switches), and of 10,000 call-dense bodies (calls, virtual calls, newobj), counted in IL bytes
// per second on one thread; the whole pipeline's pass shares over the generated bodies; and the
// compile time of large but legal bodies (a huge switch, many locals, deep nesting). Runs
// on the end-to-end set-up: the engine, the runtime core and the JIT as start-up makes them, the
// importer fixture's classes loaded beside the end-to-end fixture.
#include <benchmark/benchmark.h>

#include "eglib/glib.h"

#include <memory>
#include <string>
#include <vector>

#include "jit/e2e/e2e-support.h"
#include "jit/import/generated-corpus.h"
#include "jit/import/large-bodies.h"
#include "jit/driver/jit-driver.h"
#include "jit/front/jit-import.h"
#include "metadata/assembly/assembly-load-context.h"
#include "metadata/assembly/assembly.h"
#include "metadata/class/class-internals.h"
#include "metadata/class/class-lookup.h"
#include "metadata/class/class-members-query.h"
#include "metadata/class/class-methods-slots.h"
#include "metadata/class/class-services.h"
#include "metadata/il/method-header.h"
#include "metadata/class/method-sig-body.h"
#include "support/host-start.h"
#include "utils/diagnostics/vorn-error.h"

using import_test::Corpus;

namespace {

// The engine started and the importer fixture (namespace Imp) loaded, once; null when absent.
VornImage *fixture_image()
{
    static VornImage *image = [] {
        e2e::start();
        return test_host_start::open_assembly_image(JIT_IMPORT_FIXTURE_DIR "/JitImport.dll");
    }();
    return image;
}

bool load_fixture() { return fixture_image() != nullptr; }

VornMethod *fixture_method(const char *klass, const char *name)
{
    VornClass *c = vorn_class_from_name(fixture_image(), "Imp", klass);
    return c ? vorn_class_get_method_from_name(c, name, -1) : nullptr;
}

// 20,000 arithmetic bodies of 10 to 2,000 IL bytes, modelled on a static void (int32).
const Corpus &generated()
{
    static Corpus g = import_test::arithmetic_corpus(fixture_method("Golden", "Switch0"), {20000, 10, 2000, 25, false});
    return g;
}

void import_all(benchmark::State &state, const std::vector<VornMethod *> &methods, size_t bytes)
{
    int failed = 0;
    for (auto _ : state) {
        failed = 0;
        for (VornMethod *m : methods) {
            VornCfg *cfg = mini_create_compile_unit(m, VORN_OPT_BUILTIN_DEFAULT, 0);
            if (!cfg->exception_type)
                failed += vorn_method_to_ir(cfg, m, nullptr, nullptr, nullptr, nullptr, 0, false) < 0;
            vorn_destroy_compile(cfg);
        }
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * bytes));
    state.counters["methods"] = static_cast<double>(methods.size());
    state.counters["failed"] = failed;
}

void BM_ImportCoreLibrary(benchmark::State &state)
{
    if (!load_fixture()) {
        state.SkipWithError("no fixture");
        return;
    }
    const e2e::CoreLibrary &c = e2e::core_library();
    import_all(state, c.methods, static_cast<size_t>(c.il_bytes));
}
BENCHMARK(BM_ImportCoreLibrary)->Unit(benchmark::kMillisecond);

void BM_ImportGenerated(benchmark::State &state)
{
    if (!load_fixture()) {
        state.SkipWithError("no fixture");
        return;
    }
    const Corpus &g = generated();
    import_all(state, g.methods, g.bytes);
}
BENCHMARK(BM_ImportGenerated)->Unit(benchmark::kMillisecond);

// The whole pipeline as far as it is built, with each pass's share of the time.
void BM_PipelineShares(benchmark::State &state)
{
    if (!load_fixture()) {
        state.SkipWithError("no fixture");
        return;
    }
    const Corpus &g = generated();
    std::vector<int64_t> before(vorn_jit_pass_count);
    for (int i = 0; i < vorn_jit_pass_count; ++i)
        before[i] = vorn_jit_pass_time(i);
    for (auto _ : state)
        for (VornMethod *m : g.methods)
            vorn_destroy_compile(mini_method_compile(m, VORN_OPT_BUILTIN_DEFAULT, VORN_JIT_FLAG_DISCARD_RESULT, 0, -1));
    int64_t total = 0;
    for (int i = 0; i < vorn_jit_pass_count; ++i)
        total += vorn_jit_pass_time(i) - before[i];
    for (int i = 0; i < vorn_jit_pass_count; ++i) {
        int64_t spent = vorn_jit_pass_time(i) - before[i];
        if (spent && vorn_jit_passes[i].counter)
            state.counters[vorn_jit_passes[i].counter] = total ? 100.0 * static_cast<double>(spent) / static_cast<double>(total) : 0;
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * g.bytes));
}
BENCHMARK(BM_PipelineShares)->Unit(benchmark::kMillisecond);

// 10,000 call-dense bodies: 20 sites each, rotating a static call with two arguments, a
// virtual call through a vtable slot and a newobj of a class with a constructor call.
const Corpus &call_dense()
{
    static Corpus g = import_test::call_dense_corpus(
        fixture_method("Golden", "Switch0"),
        {fixture_method("Callee", "Add"), fixture_method("Base", "V"), fixture_method("Leaf", ".ctor")},
        10000);
    return g;
}

// Call-dense import next to the arithmetic corpus of BM_ImportGenerated in the same run.
void BM_ImportCallDense(benchmark::State &state)
{
    if (!load_fixture()) {
        state.SkipWithError("no fixture");
        return;
    }
    const Corpus &g = call_dense();
    import_all(state, g.methods, g.bytes);
}
BENCHMARK(BM_ImportCallDense)->Unit(benchmark::kMillisecond);

// Compile time of one large but legal method through the whole pipeline (code discarded): a
// 100,000-target switch, 60,000 locals, 10,000 and 20,000 nested try/finally blocks, 20,000
// if/else blocks and 5,000 nested loops. Argument 0 is the shape, argument 1 the repetitions.
void BM_CompileLargeBody(benchmark::State &state)
{
    if (!load_fixture()) {
        state.SkipWithError("no fixture");
        return;
    }
    auto shape = static_cast<import_test::LargeShape>(state.range(0));
    std::unique_ptr<import_test::Synthetic> body = import_test::large_body(shape, static_cast<uint32_t>(state.range(1)));
    VornMethod *method = body->build(fixture_method("Golden", "Switch0"));
    uint32_t blocks = 0;
    for (auto _ : state) {
        VornCfg *cfg = mini_method_compile(method, VORN_OPT_BUILTIN_DEFAULT, VORN_JIT_FLAG_DISCARD_RESULT, 0, -1);
        blocks = cfg->num_bblocks;
        if (cfg->exception_type != VORN_EXCEPTION_NONE)
            state.SkipWithError("the body did not compile");
        vorneg_g_free(cfg->jit_info); // a dynamic method's, unpublished
        vorn_destroy_compile(cfg);
    }
    state.SetLabel(import_test::large_shape_name(shape));
    state.counters["blocks"] = blocks;
}
BENCHMARK(BM_CompileLargeBody)
    ->Args({static_cast<int>(import_test::LargeShape::switch_targets), 100000})
    ->Args({static_cast<int>(import_test::LargeShape::locals), 60000})
    ->Args({static_cast<int>(import_test::LargeShape::nested_try_finally), 10000})
    ->Args({static_cast<int>(import_test::LargeShape::nested_try_finally), 20000})
    ->Args({static_cast<int>(import_test::LargeShape::if_else_blocks), 20000})
    ->Args({static_cast<int>(import_test::LargeShape::nested_loops), 5000})
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1);

} // namespace
