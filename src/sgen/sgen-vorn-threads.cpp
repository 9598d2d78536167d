// Attach and detach of the collector's thread record, the engine's callback table and the
// degraded-allocation warning, which is given at most once per major-collection period.
#include "sgen/sgen-vorn-threads.h"

#include <cstring>

#include "eglib/glib.h"
#include "sgen/sgen-alloc.h"
#include "sgen/sgen-gc-requests.h"
#include "sgen/sgen-protocol.h"
#include "utils/vorn-logger.h"

// Prepares the per-thread record that the allocator bumps its buffer pointers in, publishes it in
// a thread-local slot, and on detach folds the thread's bytes into the total for departed threads.
// The outer entry points cast the runtime's record to the collector's and pass it down to the
// client functions, which call the optional hooks held here. The table is copied by value and
// starts out all null, so a thread that attaches before it is set gets no runtime_data from a
// hook.
static VornGCCallbacks gc_callbacks;
static int degraded_warnings;
// Starts below any real count, so the period before the first major collection (count 0) can warn
// too.
static int32_t last_major_num_warned = -1;

void vorn_gc_set_gc_callbacks(const VornGCCallbacks *callbacks) { gc_callbacks = *callbacks; }
VornGCCallbacks *vorn_gc_get_gc_callbacks(void) { return &gc_callbacks; }

static void *thread_tid(SgenClientThreadInfo *info) { return (void *)vorn_thread_info_get_tid(&info->info); }

void sgen_client_thread_attach(SgenClientThreadInfo *info)
{
    info->tlab_start = info->tlab_next = info->tlab_temp_end = info->tlab_real_end = NULL;
    // Set before the attach hook runs, so the hook already finds this record in the thread's slot.
    vorn_tls_set(TLS_KEY_SGEN_THREAD_INFO, info);
    info->skip = 0;
    info->stack_start = NULL;
    memset(&info->ctx, 0, sizeof info->ctx);
    if (gc_callbacks.thread_attach_func)
        info->runtime_data = gc_callbacks.thread_attach_func();
    sgen_binary_protocol_thread_register(thread_tid(info));
}

void sgen_client_thread_detach_with_lock(SgenClientThreadInfo *info)
{
    vorn_tls_set(TLS_KEY_SGEN_THREAD_INFO, NULL);
    // The running total leaves out the current buffer, so its used part is added here: a total of
    // 10000 with 512 bytes used hands over 10512. Without a buffer both pointers are null and the
    // difference is 0.
    sgen_increment_bytes_allocated_detached(info->total_bytes_allocated +
                                            (uint64_t)(info->tlab_next - info->tlab_start));
    if (gc_callbacks.thread_detach_func) {
        gc_callbacks.thread_detach_func(info->runtime_data);
        info->runtime_data = NULL;
    }
    sgen_binary_protocol_thread_unregister(thread_tid(info));
}

void sgen_thread_attach(SgenClientThreadInfo *info)
{
    info->tlab_start = info->tlab_next = info->tlab_temp_end = info->tlab_real_end = NULL;
    sgen_client_thread_attach(info);
}

void sgen_thread_detach_with_lock(SgenClientThreadInfo *info) { sgen_client_thread_detach_with_lock(info); }

void *vorn_gc_thread_attach(VornThreadInfo *info)
{
    // The cast needs the runtime's record to sit at the very start of a full SgenClientThreadInfo.
    sgen_thread_attach((SgenClientThreadInfo *)info);
    return info;
}

void vorn_gc_thread_detach(VornThreadInfo *) {}

void vorn_gc_thread_detach_with_lock(VornThreadInfo *info) { sgen_thread_detach_with_lock((SgenClientThreadInfo *)info); }

// Takes the GC lock and returns holding it; vorn_gc_skip_thread_changed releases it, so the two
// calls must be paired.
void vorn_gc_skip_thread_changing(bool) { sgen_gc_lock(); }
void vorn_gc_skip_thread_changed(bool) { sgen_gc_unlock(); }

bool vorn_gc_thread_in_critical_region(VornThreadInfo *info)
{
    return ((SgenClientThreadInfo *)info)->in_critical_region != 0;
}

uint64_t vorn_gc_get_allocated_bytes_for_current_thread(void)
{
    SgenClientThreadInfo *info = sgen_thread_info_current();
    return info->total_bytes_allocated + (uint64_t)(info->tlab_next - info->tlab_start);
}

void sgen_client_degraded_allocation(void)
{
    int32_t major_count = (int32_t)vorn_gc_stats.major_gc_count;
    int32_t last = __atomic_load_n(&last_major_num_warned, __ATOMIC_SEQ_CST);
    if (last >= major_count)
        return;
    // Counts passes through the check above, not allocations; the first, third and tenth pass log
    // a message and the others stay silent.
    int warnings = __atomic_add_fetch(&degraded_warnings, 1, __ATOMIC_SEQ_CST);
    if (warnings == 1 || warnings == 3)
        vorn_trace(G_LOG_LEVEL_WARNING, VORN_TRACE_GC,
                   "Warning: Degraded allocation.  Consider increasing nursery-size if the warning persists.");
    else if (warnings == 10)
        vorn_trace(G_LOG_LEVEL_WARNING, VORN_TRACE_GC, "Warning: Repeated degraded allocation.  Consider increasing nursery-size.");
    // A failed exchange reloads last, so the loop ends as soon as this or another thread has
    // stored a count at least as new; the stored value never moves backwards.
    while (last < major_count &&
           !__atomic_compare_exchange_n(&last_major_num_warned, &last, major_count, false, __ATOMIC_SEQ_CST,
                                        __ATOMIC_SEQ_CST)) {
    }
}

int sgen_degraded_warning_count(void) { return degraded_warnings; }
