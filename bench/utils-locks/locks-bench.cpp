// Uncontended lock and unlock of the plain and the cooperative mutex (target: under 30 ns).
#include "utils/vorn-coop-sync.h"
#include "utils/vorn-os-mutex.h"

#include <benchmark/benchmark.h>

namespace {

void BM_PlainMutexLockUnlock(benchmark::State& state)
{
    vorn_mutex_t mutex;
    vorn_os_mutex_init(&mutex);
    for (auto _ : state) {
        vorn_os_mutex_lock(&mutex);
        vorn_os_mutex_unlock(&mutex);
    }
    vorn_os_mutex_destroy(&mutex);
}
BENCHMARK(BM_PlainMutexLockUnlock);

void BM_CoopMutexLockUnlock(benchmark::State& state)
{
    VornCoopMutex mutex;
    vorn_coop_mutex_init(&mutex);
    for (auto _ : state) {
        vorn_coop_mutex_lock(&mutex);
        vorn_coop_mutex_unlock(&mutex);
    }
    vorn_coop_mutex_destroy(&mutex);
}
BENCHMARK(BM_CoopMutexLockUnlock);

void BM_RecursiveMutexLockUnlock(benchmark::State& state)
{
    vorn_mutex_t mutex;
    vorn_os_mutex_init_recursive(&mutex);
    for (auto _ : state) {
        vorn_os_mutex_lock(&mutex);
        vorn_os_mutex_unlock(&mutex);
    }
    vorn_os_mutex_destroy(&mutex);
}
BENCHMARK(BM_RecursiveMutexLockUnlock);

} // namespace
