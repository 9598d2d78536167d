// Uncontended monitor enter and exit (thin and inflated lock words) against std::mutex, on the
// whole engine started as the host starts it.
#include <benchmark/benchmark.h>

#include <mutex>

#include "metadata/class/class-services.h"
#include "support/host-start.h"
#include "utils/diagnostics/vorn-error.h"
#include "vm/threads/monitor.h"
#include "vm/objects/object-layout.h"
#include "vm/objects/object.h"

namespace {

// The engine, started once before the first benchmark, std::mutex's included: a runtime always
// runs several threads (the finalizer at least), and while a process has a single thread the C
// library takes its locks without atomic instructions, which would compare the monitor's atomic
// operations with plain stores. The benchmark thread stays GC-unsafe: it holds objects.
void set_up()
{
    static std::once_flag once;
    std::call_once(once, [] {
        test_host_start::start_engine_as_host(VORN_CORELIB_DIR, VORN_CORELIB_DLL, "major=marksweep");
        test_host_start::enter_managed_thread();
    });
}

// A fresh System.Object; the caller keeps it on its stack, where the collector finds it.
VornObject *new_object()
{
    VornError error;
    error_init(&error);
    VornObject *obj = vorn_object_new_checked(vorn_defaults.object_class, &error);
    vorn_error_cleanup(&error);
    return obj;
}

void BM_StdMutexLockUnlock(benchmark::State &state)
{
    set_up();
    std::mutex mutex;
    for (auto _ : state) {
        mutex.lock();
        mutex.unlock();
    }
}
BENCHMARK(BM_StdMutexLockUnlock);

void BM_MonitorThinEnterExit(benchmark::State &state)
{
    set_up();
    VornObject *volatile obj = new_object();
    if (!obj) {
        state.SkipWithError("no object");
        return;
    }
    for (auto _ : state) {
        benchmark::DoNotOptimize(vorn_monitor_enter_fast(obj));
        vorn_monitor_exit_icall(obj);
    }
}
BENCHMARK(BM_MonitorThinEnterExit);

void BM_MonitorInflatedEnterExit(benchmark::State &state)
{
    set_up();
    VornObject *volatile obj = new_object();
    if (!obj) {
        state.SkipWithError("no object");
        return;
    }
    vorn_monitor_enter_fast(obj);
    vorn_object_hash_internal(obj); // a hash on a locked object inflates it
    vorn_monitor_exit_icall(obj);
    for (auto _ : state) {
        benchmark::DoNotOptimize(vorn_monitor_enter_fast(obj));
        vorn_monitor_exit_icall(obj);
    }
}
BENCHMARK(BM_MonitorInflatedEnterExit);

} // namespace

BENCHMARK_MAIN();
