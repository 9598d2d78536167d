// Uncontended monitor enter and exit (thin and inflated lock words) against std::mutex.
#include <benchmark/benchmark.h>

#include <condition_variable>
#include <mutex>
#include <thread>

#include "vm/monitor.h"
#include "vm/object-layout.h"
#include "vm/support/engine-double.h"
#include "vm/support/gc-double.h"

namespace {

// A runtime always runs several threads (the finalizer at least). While a process has a single
// thread the C library takes its locks without atomic instructions, which would compare the
// monitor's atomic operations with plain stores: a parked second thread keeps the comparison fair.
const bool second_thread_started = [] {
    std::thread([] {
        std::mutex m;
        std::condition_variable cv;
        std::unique_lock<std::mutex> lock(m);
        cv.wait(lock, [] { return false; });
    }).detach();
    return true;
}();

// The monitor fast paths read only the lock word: a bare header stands in for an object.
void set_up()
{
    static std::once_flag once;
    std::call_once(once, [] {
        gc_double::attach_thread();
        // The engine double stands in for the root domain: referenced first, its definitions win.
        benchmark::DoNotOptimize(engine_double::invocations(nullptr));
        vorn_monitor_init();
    });
}

void BM_StdMutexLockUnlock(benchmark::State &state)
{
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
    VornObject obj = {};
    for (auto _ : state) {
        benchmark::DoNotOptimize(vorn_monitor_enter_fast(&obj));
        vorn_monitor_exit_icall(&obj);
    }
}
BENCHMARK(BM_MonitorThinEnterExit);

void BM_MonitorInflatedEnterExit(benchmark::State &state)
{
    set_up();
    static VornObject obj = {};
    vorn_monitor_enter_fast(&obj);
    vorn_object_hash_internal(&obj); // a hash on a locked object inflates it
    vorn_monitor_exit_icall(&obj);
    for (auto _ : state) {
        benchmark::DoNotOptimize(vorn_monitor_enter_fast(&obj));
        vorn_monitor_exit_icall(&obj);
    }
}
BENCHMARK(BM_MonitorInflatedEnterExit);

} // namespace

BENCHMARK_MAIN();
