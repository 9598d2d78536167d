// Uncontended lock and unlock of the plain and the cooperative mutex (target: under 30 ns).
// The cooperative one is taken by a thread attached to the thread layer, as the runtime's
// threads take it.
#include "utils/locks/vorn-coop-sync.h"
#include "utils/locks/vorn-os-mutex.h"
#include "utils/threads/vorn-threads.h"

#include <benchmark/benchmark.h>

#include <mutex>

namespace {

// Attaches the calling thread for as long as it lives, setting the thread layer up first.
class BenchAttachedThread {
public:
    BenchAttachedThread()
    {
        static std::once_flag once;
        std::call_once(once, [] { vorn_thread_info_init(static_cast<int>(sizeof(VornThreadInfo))); });
        vorn_thread_info_attach();
    }
    ~BenchAttachedThread() { vorn_thread_info_detach(); }
};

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
    BenchAttachedThread attached;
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
