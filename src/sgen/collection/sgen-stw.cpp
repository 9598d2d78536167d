// Stop-the-world over the thread layer's unified suspend: two suspend rounds, then a retry loop
// that lets threads stopped in a critical location run on briefly (0, 10, 20, ... microsecond
// back-off after a first yield), then a final pass recording each stopped thread's registers
// and stack start. Restart resumes the same threads and accounts the pause.
// Invariant: the GC lock, then sgen_interruption_mutex, then the thread layer's suspend lock
// are held from the start of a stop to the end of its restart.
#include "sgen/core/sgen-client.h"
#include "sgen/collection/sgen-stw.h"

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstring>
#include <sys/syscall.h>
#include <unistd.h>

#include "eglib/glib.h"
#include "platform/mach-thread.h"
#include "sgen/collection/sgen-gc-requests.h"
#include "sgen/collection/sgen-heap-check.h"
#include "sgen/core/sgen-log.h"
#include "sgen/spaces/sgen-memory-governor.h"
#include "sgen/spaces/sgen-nursery-allocator.h"
#include "sgen/core/sgen-protocol.h"
#include "sgen/core/sgen-thread-pool.h"
#include "sgen/collection/sgen-toggleref.h"
#include "utils/locks/vorn-coop-sync.h"
#include "utils/diagnostics/vorn-counters.h"
#include "utils/lock-free/vorn-linked-list-set.h"
#include "utils/threads/vorn-threads-posix.h"
#include "utils/threads/vorn-threads-state-machine.h"
#include "utils/threads/vorn-threads-suspend.h"
#include "utils/os/vorn-time.h"
#include "sgen/core/gc-profiler-hooks.h"
#include "metadata/profiler/profiler-gc-events.h"

// Brings the other threads to a standstill and lets them go again. Collections use
// sgen_stop_world, which adds events, timing and register recording; vorn_stop_world is the bare
// form for callers that only need the threads still. Both run through unified_suspend_all and
// unified_resume_all, which keep their state in each thread's skip and suspend_done marks, so a
// restart must pass the same excluded flags as its stop. The held-range search at the end uses the
// bare form. This flag is set and cleared by the collection form alone.
uint8_t world_is_stopped;
int sgen_global_stop_count;
int64_t time_stop_world;
int64_t time_restart_world;
int64_t max_stw_pause_time;
// Taken once the locks are held and the toggle references processed, so the pause does not count
// the wait for either.
static int64_t stop_world_time;
// Zero until the first restart, which vorn_time_since_last_stw reads as "no stop yet".
static int64_t end_of_last_stw;
static VornCoopMutex sgen_interruption_mutex;
static bool stw_inited;

// On x86-64 System V a function may keep data up to 128 bytes below its stack pointer without
// moving it. A stopped thread's scan therefore starts that much lower, or references held there
// would be missed.
constexpr ptrdiff_t RED_ZONE_SIZE = 128;
// The counters registry keeps nothing in this system, so the type bits are not interpreted.
constexpr int COUNTER_TYPE_NOT_KEPT = 0;

typedef void (*ThreadStopCallback)(SgenClientThreadInfo *info);

// The registers this thread had on entering sgen_gc_lock. Kept per thread, so a thread waiting for
// the lock cannot overwrite the holder's entry.
static thread_local SgenCollectorEntry collector_entry;
static thread_local bool collector_entry_known;
// The thread that stopped the world, from its stop to its restart.
static SgenClientThreadInfo *stopping_thread;

// The null test matters between stops, when stopping_thread is null too and a null info would
// otherwise compare equal.
bool sgen_is_stopping_thread(SgenClientThreadInfo *info) { return info && info == stopping_thread; }

// sgen_gc_lock: the callee-saved registers, the stack pointer and the return address exactly as
// the caller left them, in a SgenCollectorEntry on this stub's frame, then the lock itself. Only
// an entry stub can see them unchanged: compiled code may reuse them before its first call.
__asm__(".text\n"
        ".globl _Z12sgen_gc_lockv\n"
        ".type _Z12sgen_gc_lockv, @function\n"
        "_Z12sgen_gc_lockv:\n"
        ".cfi_startproc\n"
        "subq $72, %rsp\n"
        ".cfi_adjust_cfa_offset 72\n"
        "movq %rbx, 0(%rsp)\n"
        "movq %rbp, 8(%rsp)\n"
        "movq %r12, 16(%rsp)\n"
        "movq %r13, 24(%rsp)\n"
        "movq %r14, 32(%rsp)\n"
        "movq %r15, 40(%rsp)\n"
        "leaq 72(%rsp), %rax\n"
        "movq %rax, 48(%rsp)\n"
        "movq 72(%rsp), %rax\n"
        "movq %rax, 56(%rsp)\n"
        "movq %rsp, %rdi\n"
        "call _Z21sgen_gc_lock_at_entryPKm@PLT\n"
        "addq $72, %rsp\n"
        ".cfi_adjust_cfa_offset -72\n"
        "ret\n"
        ".cfi_endproc\n"
        ".size _Z12sgen_gc_lockv, .-_Z12sgen_gc_lockv\n");

// The stub above passes eight words in the order rbx, rbp, r12, r13, r14, r15, rsp, rip, at
// offsets 0 to 56 of its frame. SgenCollectorEntry must keep that layout, because it is filled by
// a raw copy. The saved rsp is the address of the return address, 72 bytes above the stub's own
// stack pointer.
void sgen_gc_lock_at_entry(const uint64_t *entry)
{
    sgen_gc_take_lock();
    memcpy(&collector_entry, entry, sizeof collector_entry);
    collector_entry_known = true;
}

// Affects the calling thread only. Its next stop is then recorded from a local of record_own_state
// instead of the lock's entry point.
void sgen_forget_collector_entry(void) { collector_entry_known = false; }

void vorn_sgen_init_stw(void)
{
    vorn_counters_register("World stop", COUNTER_TYPE_NOT_KEPT, &time_stop_world);
    vorn_counters_register("World restart", COUNTER_TYPE_NOT_KEPT, &time_restart_world);
}

static void ensure_interruption_mutex(void)
{
    if (!__atomic_load_n(&stw_inited, __ATOMIC_ACQUIRE)) {
        vorn_coop_mutex_init(&sgen_interruption_mutex);
        __atomic_store_n(&stw_inited, true, __ATOMIC_RELEASE);
    }
}

bool sgen_is_world_stopped(void) { return world_is_stopped != 0; }

int64_t vorn_time_since_last_stw(void) { return end_of_last_stw ? sgen_timestamp() - end_of_last_stw : 0; }

// A thread id of 0 counts as ended. Otherwise signal 0 is sent, which delivers nothing and only
// checks that the thread exists: ESRCH means it is gone, while another error leaves it counted as
// alive.
bool sgen_thread_has_terminated(SgenClientThreadInfo *info)
{
    int32_t tid = vorn_mach_thread_port_tid(info->info.native_handle);
    if (tid == 0)
        return true;
    return syscall(SYS_tgkill, (long)getpid(), (long)tid, 0L) != 0 && errno == ESRCH;
}

template <typename Visit>
static void foreach_listed_thread(Visit visit)
{
    // The cast from list node to thread record relies on the node being at the very start of the
    // record.
    vorn_lls_foreach(&thread_list, [&](VornLinkedListSetNode *node) { visit((SgenClientThreadInfo *)node); });
}

static bool is_excluded(SgenClientThreadInfo *info, uint32_t excluded_flags)
{
    return (vorn_thread_info_get_flags(&info->info) & excluded_flags) != 0;
}

// Decides whether a stop concerns a thread. The stopping thread must go on running, and so must
// the pool threads, since they do the collector's work. In a later round, threads already settled
// (suspend_done) or given up (skip) are left out too.
static bool takes_part(SgenClientThreadInfo *info, uint32_t excluded_flags, bool later_round)
{
    if (is_excluded(info, excluded_flags) || vorn_thread_info_is_current(&info->info) ||
        sgen_thread_pool_is_thread_pool_thread(vorn_thread_info_get_tid(&info->info)) ||
        !vorn_thread_info_is_live(&info->info))
        return false;
    return !later_round || (!info->skip && !info->suspend_done);
}

// Returns only for a thread that has ended, and marks it so that later rounds and the restart pass
// it by. A living thread that cannot be stopped would go on changing references under the
// collector, so the process ends instead.
void sgen_thread_could_not_stop(SgenClientThreadInfo *info, const char *what)
{
    if (!sgen_thread_has_terminated(info))
        g_error("Could not %s thread %p (tid %ld): a collection cannot run beside it", what,
                (void *)vorn_thread_info_get_tid(&info->info),
                (long)vorn_mach_thread_port_tid(info->info.native_handle));
    info->skip = 1;
}

static void note_begin_suspend(SgenClientThreadInfo *info, VornThreadBeginSuspendResult result, bool *next_phase,
                               bool next_phase_allowed)
{
    switch (result) {
    case VORN_THREAD_BEGIN_SUSPEND_SKIP:
        sgen_thread_could_not_stop(info, "suspend");
        break;
    case VORN_THREAD_BEGIN_SUSPEND_SUSPENDED:
        // Suspended does not yet mean done: the thread may be in a critical location.
        // release_critical_threads checks that and sets suspend_done.
        info->skip = 0;
        break;
    // The thread needs a second request. The caller runs another round if it permits this answer;
    // suspend_again does not, and the answer is then fatal.
    case VORN_THREAD_BEGIN_SUSPEND_NEXT_PHASE:
        if (!next_phase_allowed)
            g_assert_not_reached();
        *next_phase = true;
        break;
    default:
        g_assert_not_reached();
    }
}

static void suspend_first_rounds(uint32_t excluded_flags)
{
    bool next_phase = false;
    foreach_listed_thread([&](SgenClientThreadInfo *info) {
        if (is_excluded(info, excluded_flags))
            return;
        // Both marks are cleared even for threads that will not take part, so nothing left from
        // the previous stop can mislead the later rounds or the checks of the final pass.
        info->skip = 0;
        info->suspend_done = 0;
        if (takes_part(info, excluded_flags, false))
            note_begin_suspend(info, vorn_thread_info_begin_suspend(&info->info, VORN_THREAD_SUSPEND_PHASE_INITIAL),
                               &next_phase, true);
    });
    // Marks the stopping thread as settled; the final pass accepts this mark on a thread outside
    // the stop only when it is the stopping thread itself.
    sgen_thread_info_current()->suspend_done = 1;
    // A suspend request may only have been sent so far. The states examined afterwards are
    // reliable only once the pending operations have completed.
    vorn_threads_wait_pending_operations();
    if (!next_phase)
        return;
    bool unused = false;
    // No other thread has suspend_done set yet, so this round asks every participant that was not
    // skipped, not just those that answered with the next phase.
    foreach_listed_thread([&](SgenClientThreadInfo *info) {
        if (takes_part(info, excluded_flags, true))
            note_begin_suspend(info, vorn_thread_info_begin_suspend(&info->info, VORN_THREAD_SUSPEND_PHASE_MOPUP),
                               &unused, true);
    });
    sgen_thread_info_current()->suspend_done = 1;
    vorn_threads_wait_pending_operations();
}

// Marks stopped threads done and lets those in a critical location run on; the count restarted.
static int release_critical_threads(uint32_t excluded_flags)
{
    int restarted = 0;
    foreach_listed_thread([&](SgenClientThreadInfo *info) {
        if (!takes_part(info, excluded_flags, true))
            return;
        if (!vorn_thread_info_in_critical_location(&info->info)) {
            info->suspend_done = 1;
            return;
        }
        int count = vorn_thread_info_suspend_count(&info->info);
        // The thread must be held by this stop alone. With a higher count one resume would not set
        // it running, and it could not leave its critical location.
        if (count != 1)
            g_error("[%p] suspend_count = %d, but should be 1", (void *)vorn_thread_info_get_tid(&info->info), count);
        // The thread is resumed with a new suspend request already attached. If the resume fails,
        // the thread must have ended, and it is not counted as restarted.
        if (!vorn_thread_info_begin_pulse_resume_and_request_suspension(&info->info))
            sgen_thread_could_not_stop(info, "briefly resume");
        else
            ++restarted;
    });
    return restarted;
}

static void suspend_again(uint32_t excluded_flags)
{
    foreach_listed_thread([&](SgenClientThreadInfo *info) {
        // Only threads found running are asked again; one that has already stopped on its attached
        // request needs no second one.
        if (!takes_part(info, excluded_flags, true) || !vorn_thread_info_is_running(&info->info))
            return;
        bool unused = false;
        note_begin_suspend(info, vorn_thread_info_begin_suspend(&info->info, VORN_THREAD_SUSPEND_PHASE_MOPUP), &unused,
                           false);
    });
    vorn_threads_wait_pending_operations();
}

static void unified_suspend_all(uint32_t excluded_flags, ThreadStopCallback callback)
{
    SgenClientThreadInfo *self = sgen_thread_info_current();
    // The stopping thread waits for others below, so it must not be in a state in which it would
    // itself refuse to reach a safepoint.
    g_assert(!vorn_thread_info_will_not_safepoint(&self->info));
    vorn_threads_begin_global_suspend();
    suspend_first_rounds(excluded_flags);
    // With three threads, one of them critical, the first pass marks two done and restarts the
    // third; after the yield it is suspended again, and the second pass marks it done, restarts
    // none and ends the loop.
    for (int sleep_us = -1;;) {
        int restarted = release_critical_threads(excluded_flags);
        vorn_threads_wait_pending_operations();
        if (restarted == 0)
            break;
        if (sleep_us < 0) {
            vorn_threads_platform_yield();
            sleep_us = 0;
        } else {
            vorneg_g_usleep((uint64_t)sleep_us);
            sleep_us += 10;
        }
        suspend_again(excluded_flags);
    }
    // The callback runs in a pass of its own, after the loop has settled the threads, so it does
    // not see a register state that a brief resume then makes stale.
    foreach_listed_thread([&](SgenClientThreadInfo *info) {
        if (is_excluded(info, excluded_flags))
            return;
        if (takes_part(info, excluded_flags, false) && !info->skip) {
            g_assert(info->suspend_done);
            if (callback)
                callback(info);
        } else {
            // A thread outside the stop, or skipped in it, must not carry the done mark, apart
            // from the stopping thread.
            g_assert(!info->suspend_done || info == self);
        }
    });
}

static void unified_resume_all(uint32_t excluded_flags, ThreadStopCallback callback)
{
    foreach_listed_thread([&](SgenClientThreadInfo *info) {
        // Depends on the skip marks left by the stop: a thread that was given up was never
        // suspended, and resuming it would fail the assertion below.
        if (!takes_part(info, excluded_flags, false) || info->skip)
            return;
        bool resumed = vorn_thread_info_begin_resume(&info->info);
        g_assertf(resumed, "%s", "vorn_thread_info_begin_resume (info)");
        // The thread may already be running at this point, so the callback must not rely on its
        // stack or registers.
        if (callback)
            callback(info);
    });
    vorn_threads_wait_pending_operations();
    vorn_threads_end_global_suspend();
}

// The lower limit belongs to the stack and the upper end does not, so a pointer equal to stack_end
// is outside.
static bool in_stack(SgenClientThreadInfo *info, char *p)
{
    return p >= (char *)info->info.stack_start_limit && p < (char *)info->info.stack_end;
}

void sgen_client_stop_world_thread_stopped_callback(SgenClientThreadInfo *info)
{
    info->ctx = vorn_thread_info_get_suspend_state(&info->info)->ctx;
    char *sp = (char *)info->ctx.gregs[VORN_AMD64_RSP] - RED_ZONE_SIZE;
    // With a stack from 0x1000 to 0x9000, a stack pointer of 0x5000 gives a start of 0x4f80. A
    // stack pointer of 0x1040 gives 0xfc0, below the limit, and the start becomes null, as it does
    // for a thread stopped on some other stack.
    info->stack_start = in_stack(info, sp) ? sp : NULL;
    sgen_binary_protocol_thread_suspend((void *)vorn_thread_info_get_tid(&info->info),
                                        (void *)info->ctx.gregs[VORN_AMD64_RIP]);
}

void sgen_client_stop_world_thread_restarted_callback(SgenClientThreadInfo *info)
{
    sgen_binary_protocol_thread_restart((void *)vorn_thread_info_get_tid(&info->info));
}

// The callee-saved registers, stack pointer and a return address of the stopping thread; the
// caller-saved ones hold nothing the collector must find across this call.
__attribute__((noinline)) static void save_own_context(VornContext *ctx)
{
    // Clears what an earlier stop left, so the registers not saved below read as zero and not as
    // old references.
    memset(ctx, 0, sizeof *ctx);
    __asm__ volatile("movq %%rbx, %0\n\tmovq %%rbp, %1\n\tmovq %%r12, %2\n\tmovq %%r13, %3\n\t"
                     "movq %%r14, %4\n\tmovq %%r15, %5\n\tmovq %%rsp, %6"
                     : "=m"(ctx->gregs[VORN_AMD64_RBX]), "=m"(ctx->gregs[VORN_AMD64_RBP]),
                       "=m"(ctx->gregs[VORN_AMD64_R12]), "=m"(ctx->gregs[VORN_AMD64_R13]),
                       "=m"(ctx->gregs[VORN_AMD64_R14]), "=m"(ctx->gregs[VORN_AMD64_R15]),
                       "=m"(ctx->gregs[VORN_AMD64_RSP]));
    // This is an address in the calling function, which holds only because the function is kept
    // from being inlined.
    ctx->gregs[VORN_AMD64_RIP] = (uint64_t)__builtin_return_address(0);
}

// Trylock returns 0 when it got the mutex, so the blocking call is made only when another thread
// holds it.
void sgen_lock_interruption_mutex(void)
{
    ensure_interruption_mutex();
    if (vorn_coop_mutex_trylock(&sgen_interruption_mutex) != 0)
        vorn_coop_mutex_lock(&sgen_interruption_mutex);
}

void sgen_unlock_interruption_mutex(void) { vorn_coop_mutex_unlock(&sgen_interruption_mutex); }

// The order is fixed, and release_stop_locks undoes it in reverse; a path taking the two locks the
// other way round could deadlock with a stop.
static void take_stop_locks(void)
{
    sgen_lock_interruption_mutex();
    vorn_thread_info_suspend_lock();
}

static void release_stop_locks(void)
{
    vorn_thread_info_suspend_unlock();
    sgen_unlock_interruption_mutex();
}

// The collecting thread is scanned from where it entered the collector when it took the GC lock
// there; otherwise (a stop outside the lock's bookkeeping) from a local of this function.
static void record_own_state(void)
{
    SgenClientThreadInfo *self = sgen_thread_info_current();
    g_assert(self);
    char local;
    // Rounded down to a multiple of 8, since the stack is read as 8-byte words: an address ending
    // in 0x37 becomes one ending in 0x30.
    char *start = (char *)((uintptr_t)&local & ~(uintptr_t)7);
    g_assert(start && in_stack(self, start));
    stopping_thread = self;
    char *entry_sp = (char *)collector_entry.rsp;
    // The stack grows down, so the frame that entered the lock lies above this one. An entry at or
    // below start comes from a frame that has since returned, and one outside the stack bounds is
    // of no use; both fall back to the local.
    if (collector_entry_known && entry_sp > start && in_stack(self, entry_sp)) {
        self->stack_start = (char *)((uintptr_t)entry_sp & ~(uintptr_t)7);
        // The caller-saved registers were not recorded at the lock's entry and stay zero.
        memset(&self->ctx, 0, sizeof self->ctx);
        self->ctx.gregs[VORN_AMD64_RBX] = collector_entry.rbx;
        self->ctx.gregs[VORN_AMD64_RBP] = collector_entry.rbp;
        self->ctx.gregs[VORN_AMD64_R12] = collector_entry.r12;
        self->ctx.gregs[VORN_AMD64_R13] = collector_entry.r13;
        self->ctx.gregs[VORN_AMD64_R14] = collector_entry.r14;
        self->ctx.gregs[VORN_AMD64_R15] = collector_entry.r15;
        self->ctx.gregs[VORN_AMD64_RSP] = collector_entry.rsp;
        self->ctx.gregs[VORN_AMD64_RIP] = collector_entry.rip;
        return;
    }
    self->stack_start = start;
    save_own_context(&self->ctx);
}

void sgen_client_stop_world(int generation, bool serial)
{
    vorn_sgen_gc_event_stop_world(VORN_GC_EVENT_PRE_STOP_WORLD, generation, serial);
    take_stop_locks();
    vorn_sgen_gc_event_stop_world(VORN_GC_EVENT_PRE_STOP_WORLD_LOCKED, generation, serial);
    // Done before the other threads are suspended. From here until the restart
    // sgen_is_stopping_thread recognises this thread.
    record_own_state();
    // The host's callback runs while the other threads still run.
    sgen_process_togglerefs();
    ++sgen_global_stop_count;
    stop_world_time = sgen_timestamp();
    // Threads flagged NO_GC are neither suspended here nor resumed by the restart, which passes
    // the same flag.
    unified_suspend_all(VORN_THREAD_INFO_FLAGS_NO_GC, sgen_client_stop_world_thread_stopped_callback);
    vorn_sgen_gc_event_stop_world(VORN_GC_EVENT_POST_STOP_WORLD, generation, serial);
    int64_t elapsed = sgen_timestamp() - stop_world_time;
    // Timestamps count tenths of a microsecond, hence the division: 25000 ticks print as 2500
    // usec.
    sgen_debug_log(2, "stopping world (time: %d usec)\n", (int)(elapsed / 10));
    time_stop_world += elapsed;
    sgen_memgov_collection_start(generation);
    if (sgen_client().need_bridge_processing())
        sgen_client().bridge_reset_data();
}

void sgen_stop_world(int generation, bool serial_collection)
{
    if (world_is_stopped)
        g_error("Why are we stopping a stopped world?");
    sgen_binary_protocol_world_stopping(generation, sgen_timestamp(), (void *)vorn_thread_info_get_tid(vorn_thread_info_current()));
    sgen_client_stop_world(generation, serial_collection);
    // Set only after the threads have stopped, so the flag does not read as stopped while some may
    // still run.
    world_is_stopped = 1;
    sgen_binary_protocol_world_stopped(generation, sgen_timestamp(), -1, -1, -1, -1);
}

void sgen_client_restart_world(int generation, bool serial, int64_t *stw_time)
{
    vorn_sgen_gc_event_moves();
    vorn_sgen_gc_event_resize();
    vorn_sgen_gc_event_stop_world(VORN_GC_EVENT_PRE_START_WORLD, generation, serial);
    // The recorded stack starts and registers are wiped before the threads resume, because they
    // describe frames that change as soon as a thread runs.
    foreach_listed_thread([](SgenClientThreadInfo *info) {
        info->stack_start = NULL;
        memset(&info->ctx, 0, sizeof info->ctx);
    });
    int64_t t0 = sgen_timestamp();
    unified_resume_all(VORN_THREAD_INFO_FLAGS_NO_GC, sgen_client_stop_world_thread_restarted_callback);
    int64_t t1 = sgen_timestamp();
    sgen_debug_log(2, "restarting world (time: %d usec)\n", (int)((t1 - t0) / 10));
    time_restart_world += t1 - t0;
    // Covers suspending, the work done in between and resuming: a stop begun at tick 1000 whose
    // resume ends at tick 61000 is a pause of 60000 ticks, or 6000 usec.
    int64_t pause = t1 - stop_world_time;
    max_stw_pause_time = std::max(max_stw_pause_time, pause);
    end_of_last_stw = t1;
    sgen_debug_log(1, "restarted (pause time: %d usec, max: %d usec)\n", (int)(pause / 10),
                   (int)(max_stw_pause_time / 10));
    // Cleared while the stop locks are still held; after their release another thread could begin
    // a stop, and its entry here would be lost.
    stopping_thread = nullptr;
    vorn_sgen_gc_event_stop_world(VORN_GC_EVENT_POST_START_WORLD, generation, serial);
    release_stop_locks();
    vorn_sgen_gc_event_stop_world(VORN_GC_EVENT_POST_START_WORLD_UNLOCKED, generation, serial);
    *stw_time = pause;
}

void sgen_restart_world(int generation, bool serial_collection)
{
    if (!world_is_stopped)
        g_error("Why are we restarting a running world?");
    sgen_binary_protocol_world_restarting(generation, sgen_timestamp(), -1, -1, -1, -1);
    // Cleared before the threads resume, so a thread set running does not find the world still
    // marked as stopped.
    world_is_stopped = 0;
    int64_t stw_time = 0;
    sgen_client_restart_world(generation, serial_collection, &stw_time);
    sgen_binary_protocol_world_restarted(generation, sgen_timestamp());
    // Bridge processing finishes after the resume, so its time is not part of the pause passed to
    // the memory governor below.
    if (sgen_client().need_bridge_processing())
        sgen_client().bridge_processing_finish(generation);
    sgen_memgov_collection_end(generation, stw_time);
}

void sgen_check_whole_heap_stw(void)
{
    sgen_stop_world(GENERATION_NURSERY, false);
    sgen_clear_nursery_fragments();
    sgen_check_whole_heap(true);
    sgen_restart_world(GENERATION_NURSERY, false);
}

// Takes the GC lock itself. It neither sets world_is_stopped nor records registers or stack
// starts, so sgen_is_world_stopped does not report this stop, and info->ctx must not be used
// during it. End it with vorn_restart_world and the same flags.
void vorn_stop_world(uint32_t excluded_flags)
{
    sgen_gc_lock();
    take_stop_locks();
    unified_suspend_all(excluded_flags, NULL);
}

void vorn_restart_world(uint32_t excluded_flags)
{
    unified_resume_all(excluded_flags, NULL);
    release_stop_locks();
    sgen_gc_unlock();
}

// The range word points into, or null (binary search over sorted, disjoint ranges).
static const VornAddressRange *range_holding(const VornAddressRange *ranges, size_t count, uintptr_t word)
{
    const VornAddressRange *end = ranges + count;
    // Finds the first range starting above word; only the range before it can hold word. With
    // [0x1000, 0x2000) and [0x3000, 0x4000), the word 0x3000 selects the second and is inside,
    // 0x2500 selects the first but is past its end, and 0x800 has no range before it. An empty
    // array also returns null here.
    const VornAddressRange *after = std::upper_bound(
        ranges, end, word, [](uintptr_t w, const VornAddressRange &r) { return w < r.start; });
    if (after == ranges)
        return nullptr;
    const VornAddressRange *candidate = after - 1;
    return word < candidate->end ? candidate : nullptr;
}

// Other threads' stacks hold frames the address sanitizer has poisoned; they are read as words.
__attribute__((no_sanitize_address)) static void mark_held(const VornAddressRange *ranges, size_t count, bool *held,
                                                           const uint64_t *words, size_t n)
{
    // A word counts by its value alone, so an integer that happens to look like an address also
    // marks a range. Entries are only set, never cleared, which lets several calls add to one
    // result.
    for (size_t i = 0; i < n; i++)
        if (const VornAddressRange *r = range_holding(ranges, count, (uintptr_t)words[i]))
            held[r - ranges] = true;
}

// What the search looks for, handed through a thread-memory callback.
struct HeldSearch {
    const VornAddressRange *ranges;
    size_t count;
    bool *held;
};

static void search_reported_words(const void *start, size_t size, void *search)
{
    auto *s = (HeldSearch *)search;
    // The size is in bytes, and a remainder shorter than a word is dropped: 20 bytes are read as
    // two words.
    mark_held(s->ranges, s->count, s->held, (const uint64_t *)start, size / sizeof(uint64_t));
}

static void search_stopped_thread(SgenClientThreadInfo *info, const VornAddressRange *ranges, size_t count,
                                  bool *held, VornThreadMemoryFunc thread_memory)
{
    if (thread_memory) {
        HeldSearch search{ranges, count, held};
        thread_memory(&info->info, search_reported_words, &search);
    }
    // Read from the suspend state and not from info->ctx, because vorn_stop_world passes no
    // callback that would fill the latter.
    const VornContext &ctx = vorn_thread_info_get_suspend_state(&info->info)->ctx;
    mark_held(ranges, count, held, ctx.gregs, sizeof ctx.gregs / sizeof ctx.gregs[0]);
    char *sp = (char *)ctx.gregs[VORN_AMD64_RSP] - RED_ZONE_SIZE;
    if (!in_stack(info, sp)) {
        // Without a stack pointer inside the known stack there is no telling which words are live,
        // so every range is reported as held; a missed reference would be worse than a range kept
        // too long.
        std::fill(held, held + count, true);
        return;
    }
    // Rounds down to a word border, so the scan may include a few bytes below the red zone but
    // does not leave out a word at its edge.
    char *start = (char *)((uintptr_t)sp & ~(uintptr_t)(sizeof(uint64_t) - 1));
    char *end = (char *)info->info.stack_end;
    mark_held(ranges, count, held, (const uint64_t *)start, (size_t)(end - start) / sizeof(uint64_t));
}

// The held array needs room for count entries and is overwritten. The calling thread, pool threads
// and threads with excluded flags are not searched, so a reference found only there goes
// unreported.
void vorn_threads_find_held_ranges(uint32_t excluded_flags, const VornAddressRange *ranges, size_t count, bool *held,
                                   VornThreadMemoryFunc thread_memory)
{
    std::fill(held, held + count, false);
    vorn_stop_world(excluded_flags);
    foreach_listed_thread([&](SgenClientThreadInfo *info) {
        // The suspended threads may hold locks of their own, so code run here, thread_memory
        // included, must not wait for one of them.
        if (takes_part(info, excluded_flags, false) && !info->skip && info->suspend_done)
            search_stopped_thread(info, ranges, count, held, thread_memory);
    });
    vorn_restart_world(excluded_flags);
}
