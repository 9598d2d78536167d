// Runtime-invoke wrapper costs: the cached lookup (cache set, slot table, marshalling mutex)
// next to an unordered_map lookup under a std::mutex, the marshalling mutex alone (recursive,
// priority-inheriting: most of the lookup's cost), and building one wrapper from scratch, on the
// whole engine started as the host starts it.
#include <benchmark/benchmark.h>

#include <mutex>
#include <unordered_map>

#include "marshal/bodies/marshal-lightweight.h"
#include "marshal/core/marshal-services.h"
#include "marshal/bodies/method-builder.h"
#include "marshal/wrappers/runtime-invoke.h"
#include "marshal/wrappers/wrapper-caches.h"
#include "marshal/wrappers/wrapper-types.h"
#include "metadata/class/class-methods-slots.h"
#include "metadata/class/method-sig-body.h"
#include "eglib/gmem.h"
#include "support/host-start.h"

namespace {

// The function-local static's initialiser runs on the first call and later calls do nothing, so
// every benchmark can call this itself and any subset of them can be run alone.
void start_engine()
{
    static bool started = [] {
        test_host_start::start_engine_as_host(VORN_CORELIB_DIR, VORN_CORELIB_DLL, "major=marksweep");
        return true;
    }();
    benchmark::DoNotOptimize(started);
}

VornMethod *bench_method()
{
    start_engine();
    return vorn_class_get_method_from_name(vorn_defaults.string_class, "Concat", 2);
}

void BM_CachedRuntimeInvoke(benchmark::State &state)
{
    VornMethod *m = bench_method();
    if (!m) {
        state.SkipWithError("no method");
        return;
    }
    // The first request may have to build the wrapper. Making it before the loop leaves repeated
    // lookups of the same method with the same flag in the timing.
    vorn_marshal_get_runtime_invoke(m, false);
    for (auto _ : state)
        benchmark::DoNotOptimize(vorn_marshal_get_runtime_invoke(m, false));
}
BENCHMARK(BM_CachedRuntimeInvoke);

void BM_UnorderedMapUnderMutex(benchmark::State &state)
{
    std::unordered_map<const void *, void *> map;
    std::mutex mutex;
    // Only the addresses of these ints matter: each is both key and value of its entry, so the map
    // holds 64 distinct pointers and the lookup of keys[17] below always finds one.
    static int keys[64];
    for (int &k : keys)
        map[&k] = &k;
    for (auto _ : state) {
        // The guard lives for one iteration, so every pass pays for a lock, a find and an unlock,
        // with no other thread competing.
        std::lock_guard<std::mutex> guard(mutex);
        benchmark::DoNotOptimize(map.find(&keys[17])->second);
    }
}
BENCHMARK(BM_UnorderedMapUnderMutex);

const char *param_names[] = {"this", "params", "exc", "method"};

void BM_BuildRuntimeInvokeWrapper(benchmark::State &state)
{
    VornMethod *m = bench_method();
    if (!m) {
        state.SkipWithError("no method");
        return;
    }
    // The method's own signature is read once and shared by all iterations. Only what is derived
    // from it is made again in each pass, and the clean-up at the end of the loop body is timed
    // too.
    VornMethodSignature *sig = vorn_method_signature(m);
    for (auto _ : state) {
        VornMethodSignature *callsig = vorn_marshal_get_runtime_invoke_sig(sig);
        char *name = vorn_signature_to_name(callsig, "runtime_invoke");
        VornMethodBuilder *mb = vorn_mb_new_dynamic(vorn_defaults.object_class, name, VORN_WRAPPER_RUNTIME_INVOKE);
        vorn_marshal_get_lightweight_callbacks()->emit_runtime_invoke_body(mb, param_names, vorn_defaults.corlib, m, sig,
                                                                           callsig, false, false);
        // The body must already have been emitted into the builder. The last argument grows with
        // the signature: two parameters give 18.
        VornMethod *w = vorn_mb_create_method(mb, callsig, sig->param_count + 16);
        // The builder goes as soon as the method exists, while the name is kept until the method
        // has been freed.
        vorn_mb_free(mb);
        benchmark::DoNotOptimize(w);
        vorn_free_method(w); // a dynamic method owns its signature
        vorneg_g_free(name);
    }
}
BENCHMARK(BM_BuildRuntimeInvokeWrapper)->Repetitions(5)->ReportAggregatesOnly(true);

} // namespace

namespace {
void BM_MarshalLockPair(benchmark::State &state)
{
    // Starting the engine before the loop keeps its cost out of the first lock and unlock pair.
    start_engine();
    for (auto _ : state) {
        vorn_marshal_lock();
        vorn_marshal_unlock();
    }
}
BENCHMARK(BM_MarshalLockPair);
}

BENCHMARK_MAIN();
