// The collector's per-thread record. The thread layer allocates every thread record at this
// size; compiled allocators and barriers reach it through the collector's thread-local slot
// (TLS key 3) and read its fields at the offsets pinned below.
// Invariant: the record starts with the thread layer's own record, so either pointer names it.
#pragma once

#include <cstddef>
#include <cstdint>

#include "utils/threads/vorn-context.h"
#include "utils/threads/vorn-threads.h"
#include "utils/threads/vorn-tls.h"

struct SgenClientThreadInfo {
    VornThreadInfo info;
    int32_t skip;
    int32_t suspend_done;
    volatile int32_t in_critical_region;
    void *runtime_data;
    void *stack_start;
    VornContext ctx;
    char *tlab_start;
    char *tlab_next;
    char *tlab_temp_end;
    char *tlab_real_end;
    uint64_t total_bytes_allocated;
};

constexpr size_t SGEN_CLIENT_THREAD_INFO_BASE = sizeof(VornThreadInfo);
static_assert(offsetof(SgenClientThreadInfo, info) == 0);
static_assert(offsetof(SgenClientThreadInfo, skip) == SGEN_CLIENT_THREAD_INFO_BASE);
static_assert(offsetof(SgenClientThreadInfo, suspend_done) == SGEN_CLIENT_THREAD_INFO_BASE + 4);
static_assert(offsetof(SgenClientThreadInfo, in_critical_region) == SGEN_CLIENT_THREAD_INFO_BASE + 8);
static_assert(offsetof(SgenClientThreadInfo, runtime_data) == SGEN_CLIENT_THREAD_INFO_BASE + 16);
static_assert(offsetof(SgenClientThreadInfo, stack_start) == SGEN_CLIENT_THREAD_INFO_BASE + 24);
static_assert(offsetof(SgenClientThreadInfo, ctx) == SGEN_CLIENT_THREAD_INFO_BASE + 32);
static_assert(offsetof(SgenClientThreadInfo, tlab_start) == SGEN_CLIENT_THREAD_INFO_BASE + 32 + sizeof(VornContext));
static_assert(offsetof(SgenClientThreadInfo, tlab_next) == offsetof(SgenClientThreadInfo, tlab_start) + 8);
static_assert(offsetof(SgenClientThreadInfo, tlab_temp_end) == offsetof(SgenClientThreadInfo, tlab_start) + 16);
static_assert(offsetof(SgenClientThreadInfo, tlab_real_end) == offsetof(SgenClientThreadInfo, tlab_start) + 24);
static_assert(offsetof(SgenClientThreadInfo, total_bytes_allocated) == offsetof(SgenClientThreadInfo, tlab_start) + 32);

// The calling thread's record, or null for a thread the collector does not know.
inline SgenClientThreadInfo *sgen_thread_info_current(void)
{
    return (SgenClientThreadInfo *)vorn_tls_get_sgen_thread_info_extern();
}

// Brackets code that must not be stopped halfway. The flag is read only of a thread already
// stopped (by its signal handler or at its own safepoint, both ordered after the thread's earlier
// stores by the suspend handshake), so a compiler barrier on each side is enough, as in the
// compiled allocator: no hardware fence on the allocation path. A thread without a record has
// nothing to bracket.
inline void sgen_enter_critical_region(SgenClientThreadInfo *info)
{
    if (!info)
        return;
    info->in_critical_region = 1;
    __atomic_signal_fence(__ATOMIC_SEQ_CST);
}
inline void sgen_exit_critical_region(SgenClientThreadInfo *info)
{
    if (!info)
        return;
    __atomic_signal_fence(__ATOMIC_SEQ_CST);
    info->in_critical_region = 0;
}
