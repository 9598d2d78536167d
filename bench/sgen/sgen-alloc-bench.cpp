// The runtime's 32-byte object allocation in a touched nursery, no collection inside the timing
// (a nursery collection outside it empties the nursery when the next batch might not fit),
// against malloc(32) + free; and the collector's stop and restart of eight running
// threads against the thread layer's bare stop and restart of the same threads.
#include <benchmark/benchmark.h>

#include <atomic>
#include <cstdlib>
#include <thread>
#include <vector>

#include "sgen-bench-heap.h"
#include "sgen/spaces/sgen-alloc.h"
#include "sgen/collection/sgen-gc-requests.h"
#include "sgen/collection/sgen-stw.h"
#include "sgen/spaces/sgen-nursery-allocator.h"
#include "sgen/api/sgen-vorn-alloc.h"
#include "support/host-start.h"
#include "utils/lock-free/vorn-linked-list-set.h"
#include "utils/threads/vorn-threads-coop.h"
#include "utils/threads/vorn-threads-state-machine.h"
#include "utils/threads/vorn-threads-suspend.h"

namespace {

constexpr int kBatch = 100000;

void BM_VornGcAllocObj32(benchmark::State &state)
{
    sgen_bench::start_engine();
    GCVTable *vt = sgen_bench::data_vtable();
    // Empties the nursery so that counting used from zero matches its real state.
    sgen_gc_collect(GENERATION_NURSERY);
    size_t used = 0;
    for (auto _ : state) {
        // Asks for twice the bytes a batch needs as a margin. A batch takes 3.2 MB but 6.4 MB must
        // be free by this count, so a 4 MiB nursery is collected before every batch, while a 16
        // MiB one takes four batches between collections.
        if (used + (size_t)kBatch * 64 > sgen_nursery_size) {
            state.PauseTiming();
            sgen_gc_collect(GENERATION_NURSERY);
            used = 0;
            state.ResumeTiming();
        }
        for (int i = 0; i < kBatch; ++i)
            benchmark::DoNotOptimize(vorn_gc_alloc_obj(vt, 32));
        used += (size_t)kBatch * 32;
    }
    state.SetItemsProcessed(state.iterations() * kBatch);
}
BENCHMARK(BM_VornGcAllocObj32)->Unit(benchmark::kMicrosecond);

void BM_Malloc32Free(benchmark::State &state)
{
    for (auto _ : state) {
        for (int i = 0; i < kBatch; ++i) {
            void *p = malloc(32);
            // Letting the pointer escape stops the compiler from removing the malloc and free
            // pair. As each block is freed at once, the allocator can hand the same one back every
            // time.
            benchmark::DoNotOptimize(p);
            free(p);
        }
    }
    state.SetItemsProcessed(state.iterations() * kBatch);
}
BENCHMARK(BM_Malloc32Free)->Unit(benchmark::kMicrosecond);

// Eight attached threads spinning through safepoint polls for the duration of a benchmark.
struct RunningThreads {
    std::atomic<bool> stop{false};
    std::atomic<int> started{0};
    std::vector<std::thread> threads;
    // Returns only when all eight threads have attached, so a benchmark never times a stop with
    // some still starting.
    RunningThreads()
    {
        for (int i = 0; i < 8; ++i)
            threads.emplace_back([this] {
                test_host_start::enter_managed_thread();
                ++started;
                // Relaxed order is enough, as the flag only ends the loop and carries no other
                // data.
                while (!stop.load(std::memory_order_relaxed))
                    vorn_threads_safepoint();
                test_host_start::leave_managed_thread();
            });
        // The waiting thread polls as well, so it can still answer a suspend request while it
        // spins.
        while (started < 8)
            vorn_threads_safepoint();
    }
    // The flag is set before joining, or the threads would spin for ever and join would never
    // return.
    ~RunningThreads()
    {
        stop = true;
        VORN_STACKDATA(stackdata);
        // A thread blocked in join cannot reach a safepoint poll. Entering the GC-safe region
        // first means a collection need not wait for it; the cookie and stack marker are handed
        // back on leaving.
        void *cookie = vorn_threads_enter_gc_safe_region_internal(&stackdata);
        for (auto &t : threads)
            t.join();
        vorn_threads_exit_gc_safe_region_internal(cookie, &stackdata);
    }
};

void BM_SgenStopRestartWorld(benchmark::State &state)
{
    sgen_bench::start_engine();
    RunningThreads running;
    for (auto _ : state) {
        // The collector's lock is held across the whole stop and restart, and its cost is part of
        // the time measured.
        sgen_gc_lock();
        sgen_stop_world(GENERATION_NURSERY, true);
        sgen_restart_world(GENERATION_NURSERY, true);
        sgen_gc_unlock();
    }
}
BENCHMARK(BM_SgenStopRestartWorld)->Unit(benchmark::kMicrosecond);

// The thread layer alone: suspend every other live thread (two phases), wait, resume.
void bare_stop_restart(std::vector<VornThreadInfo *> &stopped)
{
    VornThreadInfo *self = vorn_thread_info_current();
    // clear keeps the vector's capacity for the next round.
    stopped.clear();
    vorn_thread_info_suspend_lock();
    vorn_threads_begin_global_suspend();
    bool next_phase = false;
    vorn_lls_foreach(&thread_list, [&](VornLinkedListSetNode *node) {
        VornThreadInfo *info = (VornThreadInfo *)node;
        // The calling thread must be left out, or it would suspend itself and never reach the
        // resume.
        if (info == self || !vorn_thread_info_is_live(info))
            return;
        VornThreadBeginSuspendResult result = vorn_thread_info_begin_suspend(info, VORN_THREAD_SUSPEND_PHASE_INITIAL);
        if (result == VORN_THREAD_BEGIN_SUSPEND_SKIP)
            return;
        // One thread asking for the second phase is enough to run it. Skipped threads never enter
        // the list, so they are neither waited on again nor resumed.
        next_phase |= result == VORN_THREAD_BEGIN_SUSPEND_NEXT_PHASE;
        stopped.push_back(info);
    });
    // The first phase's requests must be settled before the second phase begins or anything is
    // resumed.
    vorn_threads_wait_pending_operations();
    if (next_phase) {
        for (VornThreadInfo *info : stopped)
            vorn_thread_info_begin_suspend(info, VORN_THREAD_SUSPEND_PHASE_MOPUP);
        vorn_threads_wait_pending_operations();
    }
    // Resumes exactly the threads recorded above, then waits before the global suspend ends and
    // the lock is released, in the reverse of the order they were taken.
    for (VornThreadInfo *info : stopped)
        vorn_thread_info_begin_resume(info);
    vorn_threads_wait_pending_operations();
    vorn_threads_end_global_suspend();
    vorn_thread_info_suspend_unlock();
}

void BM_ThreadLayerStopRestart(benchmark::State &state)
{
    sgen_bench::start_engine();
    RunningThreads running;
    std::vector<VornThreadInfo *> stopped;
    // Reserving up front keeps push_back from allocating, for up to 64 threads, while others are
    // suspended. A suspended thread could hold the allocator's lock, and the allocation would then
    // wait for ever.
    stopped.reserve(64);
    for (auto _ : state)
        bare_stop_restart(stopped);
}
BENCHMARK(BM_ThreadLayerStopRestart)->Unit(benchmark::kMicrosecond);

} // namespace
