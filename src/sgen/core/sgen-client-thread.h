// The collector's per-thread record. The thread layer allocates every thread record at this
// size; compiled allocators and barriers reach it through the collector's thread-local slot
// (TLS key 3) and read its fields at the offsets pinned below.
// Invariant: the record starts with the thread layer's own record, so either pointer names it.
#pragma once

#include <cstddef>
#include <cstdint>

#include "utils/vorn-context.h"
#include "utils/vorn-threads.h"
#include "utils/vorn-tls.h"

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

// Brackets code that must not be stopped halfway: the flag is set with a full fence (an
// exchange, which fences like mfence at a lower cost) and cleared with a plain store. A thread
// without a record has nothing to bracket.
inline void sgen_enter_critical_region(SgenClientThreadInfo *info)
{
    if (!info)
        return;
    __atomic_exchange_n(&info->in_critical_region, 1, __ATOMIC_SEQ_CST);
}
inline void sgen_exit_critical_region(SgenClientThreadInfo *info)
{
    if (info)
        info->in_critical_region = 0;
}
