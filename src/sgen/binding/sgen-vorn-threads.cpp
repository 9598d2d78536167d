// Attach and detach of the collector's thread record (a record owns its handle stack from attach
// to detach), the thread-data scan, the engine's callback table and the degraded-allocation
// warning, which is given at most once per major-collection period.
#include "sgen/binding/sgen-vorn-threads.h"

#include <cstdio>
#include <cstring>

#include "eglib/glib.h"
#include "sgen/spaces/sgen-alloc.h"
#include "sgen/collection/sgen-gc-requests.h"
#include "sgen/core/sgen-log.h"
#include "sgen/collection/sgen-pinning-stats.h"
#include "sgen/core/sgen-protocol.h"
#include "sgen/collection/sgen-roots.h"
#include "sgen/collection/sgen-stw.h"
#include "utils/lock-free/vorn-linked-list-set.h"
#include "utils/threads/vorn-thread-create.h"
#include "utils/threads/vorn-thread-interrupt.h"
#include "utils/threads/vorn-threads-coop.h"
#include "utils/threads/vorn-threads-state-machine.h"
#include "utils/diagnostics/vorn-logger.h"
#include "vm/tables/handle-stack.h"
#include "vm/threads/threads.h"

// Keeps a thread's collector record in step with the thread's life and reads the records of
// stopped threads during a collection. Attach resets the record, publishes it in TLS, runs the
// engine's hook and gives it a handle stack; detach takes these down and saves the allocation
// total. sgen_client_scan_thread_data walks the thread list and, depending on precise, pins what
// stacks, registers and handles name or passes them to precise marking. The callback table is
// shared by attach, detach and scan, and its hooks for attach, detach and marking are optional, so
// it must be filled before the first thread that needs them.
static VornGCCallbacks gc_callbacks;
static int degraded_warnings;
// Below any real count, so a degraded allocation before the first major collection, at count 0, is
// still counted.
static int32_t last_major_num_warned = -1;

// The table is copied whole, so the caller's structure need not outlive the call.
void vorn_gc_set_gc_callbacks(const VornGCCallbacks *callbacks) { gc_callbacks = *callbacks; }
VornGCCallbacks *vorn_gc_get_gc_callbacks(void) { return &gc_callbacks; }

static void *thread_tid(SgenClientThreadInfo *info) { return (void *)vorn_thread_info_get_tid(&info->info); }

void sgen_client_thread_attach(SgenClientThreadInfo *info)
{
    info->tlab_start = info->tlab_next = info->tlab_temp_end = info->tlab_real_end = NULL;
    vorn_tls_set(TLS_KEY_SGEN_THREAD_INFO, info);
    info->skip = 0;
    // A null stack start makes the scan and the root report pass this thread over.
    info->stack_start = NULL;
    memset(&info->ctx, 0, sizeof info->ctx);
    if (gc_callbacks.thread_attach_func)
        info->runtime_data = gc_callbacks.thread_attach_func();
    sgen_binary_protocol_thread_register(thread_tid(info));
    info->info.handle_stack = vorn_handle_stack_alloc();
}

void sgen_client_thread_detach_with_lock(SgenClientThreadInfo *info)
{
    vorn_tls_set(TLS_KEY_SGEN_THREAD_INFO, NULL);
    // Adds the used part of the current buffer, which total_bytes_allocated does not yet contain:
    // 4096 counted bytes and 512 used in the buffer hand over 4608. Without this the thread's
    // allocations would vanish from the totals with its record.
    sgen_increment_bytes_allocated_detached(info->total_bytes_allocated +
                                            (uint64_t)(info->tlab_next - info->tlab_start));
    vorn_threads_add_joinable_runtime_thread(&info->info);
    if (gc_callbacks.thread_detach_func) {
        gc_callbacks.thread_detach_func(info->runtime_data);
        info->runtime_data = NULL;
    }
    sgen_binary_protocol_thread_unregister(thread_tid(info));
    auto *stack = static_cast<VornHandleStack *>(info->info.handle_stack);
    // Cleared before the free, so the record does not point at a freed stack; the scan helpers
    // accept null as having no handles.
    info->info.handle_stack = NULL;
    vorn_handle_stack_free(stack);
}

void sgen_thread_attach(SgenClientThreadInfo *info)
{
    info->tlab_start = info->tlab_next = info->tlab_temp_end = info->tlab_real_end = NULL;
    sgen_client_thread_attach(info);
}

void sgen_thread_detach_with_lock(SgenClientThreadInfo *info) { sgen_client_thread_detach_with_lock(info); }

void *vorn_gc_thread_attach(VornThreadInfo *info)
{
    sgen_thread_attach((SgenClientThreadInfo *)info);
    return info;
}

// Does nothing: the record is taken down in vorn_gc_thread_detach_with_lock.
void vorn_gc_thread_detach(VornThreadInfo *) {}

void vorn_gc_thread_detach_with_lock(VornThreadInfo *info) { sgen_thread_detach_with_lock((SgenClientThreadInfo *)info); }

// Takes the collector's lock, which vorn_gc_skip_thread_changed releases, so the flag change
// between the two calls happens under it. The calls must be paired on one thread; the argument
// plays no part.
void vorn_gc_skip_thread_changing(bool) { sgen_gc_lock(); }
void vorn_gc_skip_thread_changed(bool) { sgen_gc_unlock(); }

bool vorn_gc_thread_in_critical_region(VornThreadInfo *info)
{
    return ((SgenClientThreadInfo *)info)->in_critical_region != 0;
}

// The calling thread must be attached, since its record is read directly. Bytes used in the
// current buffer are added because the running total lacks them.
uint64_t vorn_gc_get_allocated_bytes_for_current_thread(void)
{
    SgenClientThreadInfo *info = sgen_thread_info_current();
    return info->total_bytes_allocated + (uint64_t)(info->tlab_next - info->tlab_start);
}

void sgen_client_degraded_allocation(void)
{
    int32_t major_count = (int32_t)vorn_gc_stats.major_gc_count;
    int32_t last = __atomic_load_n(&last_major_num_warned, __ATOMIC_SEQ_CST);
    // This major-collection period has already been counted.
    if (last >= major_count)
        return;
    int warnings = __atomic_add_fetch(&degraded_warnings, 1, __ATOMIC_SEQ_CST);
    // Only the first, third and tenth counted occurrences print; the others just raise the
    // counter.
    if (warnings == 1 || warnings == 3)
        vorn_trace(G_LOG_LEVEL_WARNING, VORN_TRACE_GC,
                   "Warning: Degraded allocation.  Consider increasing nursery-size if the warning persists.");
    else if (warnings == 10)
        vorn_trace(G_LOG_LEVEL_WARNING, VORN_TRACE_GC, "Warning: Repeated degraded allocation.  Consider increasing nursery-size.");
    // A failed exchange reloads last, and the loop ends once another thread has stored this count
    // or a later one, so the stored value does not move backwards.
    while (last < major_count &&
           !__atomic_compare_exchange_n(&last_major_num_warned, &last, major_count, false, __ATOMIC_SEQ_CST,
                                        __ATOMIC_SEQ_CST)) {
    }
}

// Includes occurrences that printed nothing: after four counted periods this is 4, though two
// messages were printed.
int sgen_degraded_warning_count(void) { return degraded_warnings; }

// While true, native stacks are pinned conservatively even if the engine supplies a precise
// marker.
bool conservative_stack_mark = true;
static bool disable_native_stack_scan;
// Bounds of the area whose objects may be pinned. Kept here because the slot callbacks have no
// parameter for them; sgen_client_scan_thread_data sets them before any pinning.
static void *scan_area_arg_start, *scan_area_arg_end;

void sgen_disable_native_stack_scan(void) { disable_native_stack_scan = true; }

static void pin_range(void *start, void *end)
{
    sgen_conservatively_pin_objects_from((void **)start, (void **)end, scan_area_arg_start, scan_area_arg_end,
                                         PIN_KIND_STACK);
}

static void *align_up_8(void *p) { return (void *)(((uintptr_t)p + 7) & ~(uintptr_t)7); }

// The one slot an interpreter frame or handle-stack walker hands over, pinned conservatively.
static void pin_one_slot(void *addr, void *)
{
    // Rounds down to the word containing addr, unlike align_up_8, so exactly that one word is
    // examined.
    void **slot = (void **)((uintptr_t)addr & ~(uintptr_t)7);
    pin_range(slot, slot + 1);
}

static void pin_handle_slot(void **slot, void *) { pin_one_slot(slot, NULL); }

// The slot's address is passed rather than its value, so the operation can update the slot if the
// object moves.
static void copy_or_mark_handle_slot(void **slot, void *gc_data)
{
    auto *ctx = (ScanCopyContext *)gc_data;
    ctx->ops->copy_or_mark_object((GCObject **)slot, ctx->queue);
}

// Handles are only ever pinned: the precise scan of a handle stack visits nothing.
static void scan_handle_stack(SgenClientThreadInfo *info, bool precise, ScanCopyContext *ctx)
{
    auto *stack = (VornHandleStack *)info->info.handle_stack;
    if (!stack)
        return;
    if (precise)
        vorn_handle_stack_scan(stack, copy_or_mark_handle_slot, ctx, true, true);
    else
        vorn_handle_stack_scan(stack, pin_handle_slot, NULL, false, false);
}

static bool handle_stack_is_empty(SgenClientThreadInfo *info)
{
    auto *stack = (VornHandleStack *)info->info.handle_stack;
    return stack == NULL || vorn_handle_stack_is_empty(stack);
}

// The collecting thread's stack-data area was saved by a GC-safe region it entered inside the
// collector (waiting for a lock): stale words of the collector's frames, below where it entered
// the collector. Its live stack above that point is scanned instead.
static void pin_registers_and_stack_data(SgenClientThreadInfo *info)
{
    pin_range(&info->ctx, (char *)&info->ctx + sizeof(VornContext));
    if (sgen_is_stopping_thread(info))
        return;
    VornThreadUnwindState *saved = &info->info.thread_saved_state[SELF_SUSPEND_STATE_INDEX];
    // The end is computed from the unrounded start, so aligning the start does not shift it.
    if (saved->gc_stackdata && saved->gc_stackdata_size > 0)
        pin_range(align_up_8(saved->gc_stackdata), (char *)saved->gc_stackdata + saved->gc_stackdata_size);
}

static void scan_native_stack(SgenClientThreadInfo *info, bool precise, ScanCopyContext ctx)
{
    // The engine's marker is called in both passes. It sees only the stack, so registers and saved
    // stack data are still pinned here, in the pinning pass alone.
    if (gc_callbacks.thread_mark_func && !conservative_stack_mark) {
        gc_callbacks.thread_mark_func(info->runtime_data, (uint8_t *)align_up_8(info->stack_start),
                                      (uint8_t *)info->info.stack_end, precise, &ctx);
        if (!precise)
            pin_registers_and_stack_data(info);
        return;
    }
    // Without an engine marker the pinning pass has covered the whole stack, leaving nothing for
    // the precise one.
    if (precise)
        return;
    // Precise marking was asked for but no marker exists. The switch flips for good, so the
    // message appears once and later threads go straight to pinning.
    if (!conservative_stack_mark) {
        fprintf(stderr, "Precise stack mark not supported - disabling.\n");
        conservative_stack_mark = true;
    }
    pin_range(align_up_8(info->stack_start), info->info.stack_end);
    pin_registers_and_stack_data(info);
}

void sgen_client_scan_thread_data(void *start_nursery, void *end_nursery, bool precise, ScanCopyContext ctx)
{
    scan_area_arg_start = start_nursery;
    scan_area_arg_end = end_nursery;
    int64_t start = sgen_timestamp();
    if (gc_callbacks.interp_mark_func)
        __atomic_thread_fence(__ATOMIC_SEQ_CST);
    vorn_lls_foreach(&thread_list, [&](VornLinkedListSetNode *node) {
        SgenClientThreadInfo *info = (SgenClientThreadInfo *)node;
        if (vorn_thread_info_get_flags(&info->info) & VORN_THREAD_INFO_FLAGS_NO_GC)
            return;
        // Such a thread has no stack to scan. Its handle stack is not visited either, so the
        // precise pass insists that it is empty; a handle left there would go unseen.
        if (info->skip || !vorn_thread_info_is_live(&info->info) || !info->stack_start) {
            if (precise)
                g_assertf(handle_stack_is_empty(info), "%s", "stack == NULL || vorn_handle_stack_is_empty (stack)");
            return;
        }
        g_assertf(info->info.stack_end, "%s", "info->client_info.info.stack_end");
        // A thread still running could change its stack and registers while they are read.
        g_assertf(info->suspend_done, "%s", "info->client_info.suspend_done");
        // Turning off the native scan leaves interpreter frames and handle stacks scanned.
        if (!disable_native_stack_scan)
            scan_native_stack(info, precise, ctx);
        if (gc_callbacks.interp_mark_func)
            gc_callbacks.interp_mark_func(info, pin_one_slot, NULL, precise);
        scan_handle_stack(info, precise, &ctx);
    });
    int64_t elapsed = sgen_timestamp() - start;
    // Timestamps count tenths of a microsecond, hence the division: 1230 ticks print as 123.
    sgen_debug_log(2, "Scanning thread data: %lld usecs\n", (long long)(elapsed / 10));
}

// Applies the same filter as sgen_client_scan_thread_data; the two must change together, or the
// root report would cover other threads than the scan.
void sgen_client_foreach_reported_thread(void (*visit)(SgenClientThreadInfo *info, void *data), void *data)
{
    vorn_lls_foreach(&thread_list, [&](VornLinkedListSetNode *node) {
        SgenClientThreadInfo *info = (SgenClientThreadInfo *)node;
        if ((vorn_thread_info_get_flags(&info->info) & VORN_THREAD_INFO_FLAGS_NO_GC) || info->skip ||
            !vorn_thread_info_is_live(&info->info) || !info->stack_start)
            return;
        g_assertf(info->info.stack_end, "%s", "info->client_info.info.stack_end");
        g_assertf(info->suspend_done, "%s", "info->client_info.suspend_done");
        visit(info, data);
    });
}

// The join lock is held across the creation so the join logic never sees a half-made thread.
int vorn_gc_pthread_create(pthread_t *new_thread, const pthread_attr_t *attr, VornThreadStart start_routine, void *arg)
{
    VORN_STACKDATA_NAMED(stackdata, "vorn_gc_pthread_create");
    // The region is entered before waiting for the join lock, so a collection need not wait for
    // this thread meanwhile. The lock is released before leaving, since leaving may itself wait
    // for a collection. The result of pthread_create is returned unchanged, errors included.
    void *cookie = vorn_threads_enter_gc_safe_region_internal(&stackdata);
    vorn_threads_join_lock();
    int result = pthread_create(new_thread, attr, start_routine, arg);
    vorn_threads_join_unlock();
    vorn_threads_exit_gc_safe_region_internal(cookie, &stackdata);
    return result;
}
