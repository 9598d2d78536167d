// Suspension and resumption from the initiator's side (see the header). Holding the suspend
// lock, the initiator is the only writer of pending_suspends and the only thread issuing
// initiator transitions; reports cross threads only through suspend_semaphore and the
// per-thread resume semaphores.
#include "utils/threads/vorn-threads-suspend.h"

#include <pthread.h>

#include "eglib/genv.h"
#include "eglib/glib.h"
#include "utils/locks/vorn-os-semaphore.h"
#include "utils/os/vorn-proclib.h"
#include "utils/threads/vorn-threads-coop.h"
#include "utils/threads/vorn-threads-mach.h"
#include "utils/threads/vorn-threads-posix.h"
#include "utils/threads/vorn-threads-state-machine.h"
#include "utils/os/vorn-time.h"

// Turns the state machine's answers into action: a request finds a thread already stopped, counts
// a report to wait for, or starts an asynchronous suspend. vorn_threads_wait_pending_operations
// then takes one post for each counted report and sets the count back to zero, which
// check_balanced demands at both ends of a global suspend. The initiator's calls nest: suspend
// lock, begin, requests and waits, resumes, end, unlock. Threads that stop meet this code from the
// other side, posting their report and sleeping on their own resume semaphore until
// vorn_thread_info_core_resume posts it.
int32_t sleepAbortDuration = -1;

namespace {

// A full spin is at most 250 x 16 = 4000 pauses, with a yield after rounds 4, 8 and so on up to
// 248, 62 in all.
constexpr int SPIN_ROUNDS = 250;
constexpr int PAUSES_PER_ROUND = 16;
constexpr int ROUNDS_PER_YIELD = 4;

// A stop is often short: rather than sleep at once, the waiting side first watches (without
// system calls, but giving the processor up now and then, since the thread it waits for may
// need it) for the sign that its post is coming, so that a quick stop and restart need no
// wake-ups. On a single processor the poster cannot run meanwhile, so there is no spin.
template <typename Ready>
void spin_until(Ready ready)
{
    // Each lambda type gets its own copy of this static, so the processor count is read once per
    // calling site. With zero rounds the condition is never tested. The caller can't tell whether
    // it came true, so it must wait on its semaphore in either case.
    static const int rounds = vorn_cpu_count() > 1 ? SPIN_ROUNDS : 0;
    for (int i = 0; i < rounds && !ready(); i++) {
        for (int k = 0; k < PAUSES_PER_ROUND; k++)
            __builtin_ia32_pause();
        if (i % ROUNDS_PER_YIELD == ROUNDS_PER_YIELD - 1)
            vorn_threads_platform_yield();
    }
}

} // namespace

namespace {

VornSemType global_suspend_semaphore;
VornSemType suspend_semaphore;
// Reports owed since the last wait. A wait does not count it down but clears it at the end, so the
// timeout dump can still print the full total.
int64_t pending_suspends;
// Running total that is never reset, so it is compared with waits_done and not with
// pending_suspends.
int32_t suspend_posts;
int32_t resume_posts;
int32_t abort_posts;
// Counts waits as they begin, not as they end; the new value also serves as the number of the post
// being waited for.
int32_t waits_done;

// Stops the process unless every counted report has been waited for and the running totals agree.
// After three reports and three waits both sides read 3; a difference means a post nobody took, or
// a wait whose post was never counted.
void check_balanced(void)
{
    if (pending_suspends != 0)
        g_error("pending_suspends = %d, but must be 0", static_cast<int>(pending_suspends));
    int32_t posts = __atomic_load_n(&suspend_posts, __ATOMIC_SEQ_CST) + __atomic_load_n(&resume_posts, __ATOMIC_SEQ_CST) +
                    __atomic_load_n(&abort_posts, __ATOMIC_SEQ_CST);
    if (posts != __atomic_load_n(&waits_done, __ATOMIC_SEQ_CST))
        vorn_assertion_message(__FILE__, __LINE__, "(suspend_posts + resume_posts + abort_posts) == waits_done");
}

// Counts only threads asked to stop themselves; the asynchronous suspends started in this code do
// not come through here.
void add_pending(void) { pending_suspends++; }

struct DumpState {
    VornThreadInfo* self;
};

void dump_thread(VornLinkedListSetNode* node, void* data)
{
    // The cast holds only while the list node is the first member of VornThreadInfo.
    auto* info = reinterpret_cast<VornThreadInfo*>(node);
    auto* dump = static_cast<DumpState*>(data);
    // Zeroed first and filled to at most 255 bytes, so the last byte stays a terminator, and a
    // name that can't be read prints as empty.
    char name[256] = {};
    pthread_getname_np(static_cast<pthread_t>(vorn_thread_info_get_tid(info)), name, 255);
    vorneg_g_async_safe_printf("--thread %p id %p [%p] (%s) state %x  %s\n", static_cast<void*>(info),
                               reinterpret_cast<void*>(vorn_thread_info_get_tid(info)),
                               reinterpret_cast<void*>(static_cast<uintptr_t>(info->native_handle)), name,
                               __atomic_load_n(&info->thread_state, __ATOMIC_SEQ_CST),
                               info == dump->self ? "GC INITIATOR" : "");
}

// Ends the process after a report fails to arrive in time, first listing each registered thread
// with its raw state word so that the one that did not stop can be picked out with the table
// below.
[[noreturn]] void dump_and_abort(int64_t start, size_t received)
{
    int64_t end = vorn_100ns_ticks();
    DumpState dump = {vorn_thread_info_current_unchecked()};
    vorneg_g_async_safe_printf("STATE CUE CARD: (? means a positive number, usually 1 or 2, * means any number)\n");
    vorneg_g_async_safe_printf("\t0x0\t- starting (GOOD, unless the thread is running managed code)\n");
    vorneg_g_async_safe_printf("\t0x1\t- detached (GOOD, unless the thread is running managed code)\n");
    vorneg_g_async_safe_printf("\t0x2\t- running (BAD, unless it's the gc thread)\n");
    vorneg_g_async_safe_printf("\t0x?03\t- async suspended (GOOD)\n");
    vorneg_g_async_safe_printf("\t0x?04\t- self suspended (GOOD)\n");
    vorneg_g_async_safe_printf("\t0x?05\t- async suspend requested (BAD)\n");
    vorneg_g_async_safe_printf("\t0x6\t- blocking (BAD, unless there's no suspend initiator)\n");
    vorneg_g_async_safe_printf("\t0x?07\t- blocking async suspended (GOOD)\n");
    vorneg_g_async_safe_printf("\t0x?08\t- blocking self suspended (GOOD)\n");
    vorneg_g_async_safe_printf("\t0x?09\t- blocking suspend requested (GOOD in coop; BAD in hybrid)\n");
    vorn_lls_foreach_safe_impl(&thread_list, vorn_hazard_pointer_get(), dump_thread, &dump);
    vorneg_g_async_safe_printf("WAITING for %d threads, got %zu suspended\n", static_cast<int>(pending_suspends), received);
    // Ticks are 100 ns, so dividing by 10 gives microseconds, and adding 500 before dividing by
    // 1000 rounds to the nearest millisecond: 20006000 ticks become 2000600 us and print as 2001
    // ms.
    g_error("suspend_thread suspend took %d ms, which is more than the allowed %d ms",
            static_cast<int>(((end - start) / 10 + 500) / 1000), sleepAbortDuration);
}

bool suspend_sync_or_skip(VornThreadInfo* info, bool interrupt_kernel)
{
    return vorn_threads_suspend_begin_async_suspend(info, interrupt_kernel);
}

// Stops a thread from outside during a safe suspension; false when the run must end.
bool safe_suspend_from_outside(VornThreadInfo* info, bool interrupt_kernel)
{
    if (!suspend_sync_or_skip(info, interrupt_kernel))
        return false;
    // Outstanding reports are taken before the result is checked, so the check does not look at a
    // suspension still under way.
    vorn_threads_wait_pending_operations();
    if (vorn_threads_suspend_check_suspend_result(info))
        return true;
    // The stop did not take hold, but safe_suspend_one has already put the request into the state
    // machine. It is withdrawn here, so a false result leaves the caller no resume to make.
    vorn_thread_info_core_resume(info);
    vorn_threads_wait_pending_operations();
    return false;
}

// Stops the thread for a safe suspension; false when the run must end without the callback.
bool safe_suspend_one(VornThreadInfo* info, bool interrupt_kernel, VornThreadHazardPointers* hp)
{
    switch (vorn_threads_transition_request_suspension(info)) {
    case ReqSuspendAlreadySuspended:
        vorn_hazard_pointer_clear(hp, 1);
        return true;
    case ReqSuspendAlreadySuspendedBlocking:
        // A blocking thread can already count as suspended only when blocking transitions are on
        // and hybrid suspension is off; in hybrid mode it is stopped from outside instead.
        if (!(vorn_threads_is_blocking_transition_enabled() && !vorn_threads_is_hybrid_suspension_enabled()))
            vorn_assertion_message(__FILE__, __LINE__,
                                   "vorn_threads_is_blocking_transition_enabled () && !vorn_threads_is_hybrid_suspension_enabled ()");
        if (interrupt_kernel)
            vorn_threads_suspend_abort_syscall(info);
        return true;
    case ReqSuspendInitSuspendRunning:
        // With blocking transitions a running thread stops itself and reports, so one report is
        // counted and waited for at once. Without them it has to be stopped from outside.
        if (vorn_threads_is_blocking_transition_enabled()) {
            add_pending();
            vorn_threads_wait_pending_operations();
            return true;
        }
        return safe_suspend_from_outside(info, interrupt_kernel);
    case ReqSuspendInitSuspendBlocking:
        g_assert(vorn_threads_is_blocking_transition_enabled ());
        // In cooperative mode a blocking thread counts as stopped where it is and sends no report,
        // so nothing is added to the pending count. It may be sitting in a system call, which
        // interrupt_kernel breaks off.
        if (vorn_threads_is_cooperative_suspension_enabled()) {
            if (interrupt_kernel)
                vorn_threads_suspend_abort_syscall(info);
            return true;
        }
        return safe_suspend_from_outside(info, interrupt_kernel);
    default:
        g_assert_not_reached();
    }
}

} // namespace

// The lock starts at 1, so the first wait takes it; the report semaphore starts at 0, so a wait
// there blocks until some thread posts.
void vorn_threads_suspend_globals_init(void)
{
    vorn_os_sem_init(&global_suspend_semaphore, 1);
    vorn_os_sem_init(&suspend_semaphore, 0);
}

void vorn_thread_info_suspend_lock(void)
{
    VornThreadInfo* info = vorn_thread_info_current_unchecked();
    // A thread without a live record has no state to switch and waits on the semaphore directly; a
    // live one must go through the GC safe region.
    if (info && vorn_thread_info_is_live(info)) {
        vorn_thread_info_suspend_lock_with_info(info);
        return;
    }
    vorn_os_sem_wait(&global_suspend_semaphore, VORN_SEM_FLAGS_NONE);
}

void vorn_thread_info_suspend_lock_with_info(VornThreadInfo* info)
{
    g_assert(vorn_thread_info_is_current (info));
    g_assert(vorn_thread_info_is_live (info));
    VORN_STACKDATA_NAMED(stackdata, "vorn_thread_info_suspend_lock_with_info");
    // The lock's holder may be stopping all threads, this one included. Blocking here while still
    // marked as running would leave the holder waiting for a report that can't come, and both
    // would hang.
    void* cookie = vorn_threads_enter_gc_safe_region_internal(&stackdata);
    vorn_os_sem_wait(&global_suspend_semaphore, VORN_SEM_FLAGS_NONE);
    vorn_threads_exit_gc_safe_region_internal(cookie, &stackdata);
}

// A semaphore has no owner, so an unlock without its matching lock would raise the count to 2 and
// let two initiators in.
void vorn_thread_info_suspend_unlock(void)
{
    vorn_os_sem_post(&global_suspend_semaphore);
}

// The caller must hold the suspend lock. Nothing may be pending from earlier work, or its posts
// would be taken for reports of this suspend.
void vorn_threads_begin_global_suspend(void)
{
    check_balanced();
    vorn_threads_transition_hold_requests();
    vorn_threads_coop_begin_global_suspend();
}

// Undoes the two steps of the begin in reverse order, after checking that the reports of both
// suspends and resumes were waited for.
void vorn_threads_end_global_suspend(void)
{
    check_balanced();
    vorn_threads_coop_end_global_suspend();
    vorn_threads_transition_release_requests();
}

// SUSPENDED also covers a thread that has only been asked to stop, so the caller must run
// vorn_threads_wait_pending_operations before relying on it. SKIP means the asynchronous suspend
// could not be started. NEXT_PHASE leaves a blocking thread for the mopup call.
VornThreadBeginSuspendResult vorn_thread_info_begin_suspend(VornThreadInfo* info, VornThreadSuspendPhase phase)
{
    // The mopup phase makes no new request. A thread that has left the blocking-suspend-requested
    // state since the first phase counts as suspended; one still in it is now stopped
    // asynchronously.
    if (phase == VORN_THREAD_SUSPEND_PHASE_MOPUP && vorn_threads_is_hybrid_suspension_enabled()) {
        if (!vorn_threads_transition_peek_blocking_suspend_requested(info))
            return VORN_THREAD_BEGIN_SUSPEND_SUSPENDED;
        return vorn_threads_suspend_begin_async_suspend(info, false) ? VORN_THREAD_BEGIN_SUSPEND_SUSPENDED
                                                                      : VORN_THREAD_BEGIN_SUSPEND_SKIP;
    }
    switch (vorn_threads_transition_request_suspension(info)) {
    case ReqSuspendAlreadySuspended:
        return VORN_THREAD_BEGIN_SUSPEND_SUSPENDED;
    case ReqSuspendAlreadySuspendedBlocking:
        g_assert(vorn_threads_is_blocking_transition_enabled ());
        if (vorn_threads_is_hybrid_suspension_enabled())
            g_assert_not_reached();
        return VORN_THREAD_BEGIN_SUSPEND_SUSPENDED;
    case ReqSuspendInitSuspendRunning:
        if (vorn_threads_is_blocking_transition_enabled()) {
            // No wait here, so stops overlap: after requests to five running threads the count is
            // 5, and a single wait call takes all five posts.
            add_pending();
            return VORN_THREAD_BEGIN_SUSPEND_SUSPENDED;
        }
        return vorn_threads_suspend_begin_async_suspend(info, false) ? VORN_THREAD_BEGIN_SUSPEND_SUSPENDED
                                                                      : VORN_THREAD_BEGIN_SUSPEND_SKIP;
    case ReqSuspendInitSuspendBlocking:
        g_assert(vorn_threads_is_blocking_transition_enabled ());
        return vorn_threads_is_hybrid_suspension_enabled() ? VORN_THREAD_BEGIN_SUSPEND_NEXT_PHASE
                                                          : VORN_THREAD_BEGIN_SUSPEND_SUSPENDED;
    default:
        g_assert_not_reached();
    }
}

// Returns false only when the state machine refuses the resume. How the thread was stopped decides
// how it is woken: by a post if it sleeps on its own semaphore, by the platform if it was stopped
// from outside.
bool vorn_thread_info_core_resume(VornThreadInfo* info)
{
    switch (vorn_threads_transition_request_resume(info)) {
    case ResumeError:
        return false;
    case ResumeOk:
        return true;
    case ResumeInitSelfResume:
    case ResumeInitBlockingResume:
        vorn_os_sem_post(&info->resume_semaphore);
        return true;
    case ResumeInitAsyncResume:
        if (vorn_threads_is_cooperative_suspension_enabled())
            g_assert_not_reached();
        // The platform resume itself happens inside this assertion.
        g_assert(vorn_threads_suspend_begin_async_resume (info));
        return true;
    default:
        g_assert_not_reached();
    }
}

bool vorn_thread_info_begin_resume(VornThreadInfo* info)
{
    return vorn_thread_info_core_resume(info);
}

// Outside hybrid mode this is a plain resume with no second stop requested. In hybrid mode the
// state word changes before the thread is let go, so the thread finds the pulse already recorded
// when it runs.
bool vorn_thread_info_begin_pulse_resume_and_request_suspension(VornThreadInfo* info)
{
    if (!vorn_threads_is_hybrid_suspension_enabled())
        return vorn_thread_info_core_resume(info);
    vorn_threads_transition_request_pulse(info);
    g_assert(vorn_threads_suspend_begin_async_resume (info));
    return true;
}

void vorn_threads_notify_initiator_of_suspend(VornThreadInfo* info)
{
    // Reading the saved state fails for a thread that is not suspended, so the stopping thread
    // must have changed its state before it reports.
    g_assert(vorn_thread_info_get_suspend_state (info) != NULL);
    // Counting after the post would let the initiator wake, finish its waits and reach
    // check_balanced while the total is still one short.
    __atomic_fetch_add(&suspend_posts, 1, __ATOMIC_SEQ_CST);
    vorn_os_sem_post(&suspend_semaphore);
}

void vorn_thread_info_wait_for_resume(VornThreadInfo* info)
{
    // The resume changes the state word just before it posts the semaphore.
    spin_until([info] {
        VornThreadState state = vorn_thread_info_current_state(info);
        return state != STATE_SELF_SUSPENDED && state != STATE_BLOCKING_SELF_SUSPENDED;
    });
    // The wait runs even when the spin saw the resume, because it consumes the post. A post left
    // behind would let the next suspension fall straight through.
    vorn_os_sem_wait(&info->resume_semaphore, VORN_SEM_FLAGS_NONE);
}

// Returns whether anything was pending; with a zero count it touches no semaphore.
bool vorn_threads_wait_pending_operations(void)
{
    int64_t pending = pending_suspends;
    if (pending != 0) {
        int64_t start = vorn_100ns_ticks();
        size_t received = 0;
        // A negative limit means waiting forever. The limit, in milliseconds, applies to each post
        // and not to the whole loop: with five pending and a limit of 2000, nearly 10 seconds can
        // pass without an abort.
        uint32_t timeout = sleepAbortDuration < 0 ? VORN_INFINITE_WAIT : static_cast<uint32_t>(sleepAbortDuration);
        while (static_cast<int64_t>(received) < pending_suspends) {
            // Waits and posts are matched by number: after seven earlier waits this one gets 8 and
            // spins until the eighth post has been counted.
            int32_t wait_number = __atomic_add_fetch(&waits_done, 1, __ATOMIC_SEQ_CST);
            // A reporter counts its post just before it makes it.
            spin_until([wait_number] { return __atomic_load_n(&suspend_posts, __ATOMIC_SEQ_CST) >= wait_number; });
            if (vorn_os_sem_timedwait(&suspend_semaphore, timeout, VORN_SEM_FLAGS_NONE) != VORN_SEM_TIMEDWAIT_RET_SUCCESS)
                dump_and_abort(start, received);
            received++;
        }
    }
    pending_suspends = 0;
    return pending != 0;
}

// The state tells which slot holds the registers: one is for threads stopped from outside, the
// other for threads that stopped themselves. Any state without a usable slot ends the process, so
// callers must make sure the thread has stopped.
VornThreadUnwindState* vorn_thread_info_get_suspend_state(VornThreadInfo* info)
{
    VornThreadState state = vorn_thread_info_current_state(info);
    switch (state) {
    case STATE_ASYNC_SUSPENDED:
    case STATE_BLOCKING_ASYNC_SUSPENDED:
        return &info->thread_saved_state[ASYNC_SUSPEND_STATE_INDEX];
    case STATE_SELF_SUSPENDED:
    case STATE_BLOCKING_SELF_SUSPENDED:
        return &info->thread_saved_state[SELF_SUSPEND_STATE_INDEX];
    case STATE_BLOCKING_SUSPEND_REQUESTED:
        // In cooperative mode a thread with this request counts as stopped, so its self-suspend
        // slot is used. In other modes it has yet to be stopped and falls through to the error.
        if (vorn_threads_is_cooperative_suspension_enabled())
            return &info->thread_saved_state[SELF_SUSPEND_STATE_INDEX];
        [[fallthrough]];
    default:
        g_error("Cannot read suspend state when target %p is in the %s state",
                reinterpret_cast<void*>(vorn_thread_info_get_tid(info)), vorn_thread_state_name(state));
    }
}

// True means the thread must be let run on before anything is done to it. The thread must already
// be suspended, since the later tests read its saved registers.
bool vorn_thread_info_in_critical_location(VornThreadInfo* info)
{
    if (vorn_threads_platform_in_critical_region(info) || __atomic_load_n(&info->inside_critical_region, __ATOMIC_SEQ_CST))
        return true;
    if (threads_callbacks.thread_in_critical_region && threads_callbacks.thread_in_critical_region(info))
        return true;
    VornThreadUnwindState* state = vorn_thread_info_get_suspend_state(info);
    // Without a domain in the saved state the stack and instruction pointers are not examined, and
    // the location counts as not critical.
    if (!state->unwind_data[VORN_THREAD_UNWIND_DOMAIN])
        return false;
    auto* sp = reinterpret_cast<uint8_t*>(state->ctx.gregs[VORN_AMD64_RSP]);
    // The start is inclusive and the end exclusive: with bounds 0x1000 and 0x9000, 0x1000 is
    // inside and 0x9000 outside. A thread running on some other stack is treated as critical.
    if (sp < static_cast<uint8_t*>(info->stack_start_limit) || sp >= static_cast<uint8_t*>(info->stack_end))
        return true;
    if (threads_callbacks.ip_in_critical_region)
        return threads_callbacks.ip_in_critical_region(reinterpret_cast<void*>(state->ctx.gregs[VORN_AMD64_RIP]));
    return false;
}

void vorn_thread_info_safe_suspend_and_run(VornNativeThreadId id, bool interrupt_kernel,
                                           VornSuspendThreadCallback callback, void* user_data)
{
    VornThreadHazardPointers* hp = vorn_hazard_pointer_get();
    // A thread that stopped itself here could never reach the code that resumes it.
    g_assert(id != vorn_native_thread_id_get ());
    vorn_thread_info_suspend_lock();
    vorn_threads_begin_global_suspend();

    int sleep_duration = 0;
    VornThreadInfo* info;
    for (;;) {
        // Each round looks the record up afresh, which also sets hazard slot 1 again. An unknown
        // id, or a thread that can't be stopped, ends the loop without the callback.
        info = vorn_thread_info_lookup(id);
        if (!info || !safe_suspend_one(info, interrupt_kernel, hp)) {
            info = nullptr;
            break;
        }
        if (!vorn_thread_info_in_critical_location(info))
            break;
        if (!vorn_thread_info_core_resume(info)) {
            info = nullptr;
            break;
        }
        vorn_threads_wait_pending_operations();
        if (sleep_duration == 0)
            vorn_threads_platform_yield();
        else
            vorneg_g_usleep(static_cast<uint64_t>(sleep_duration));
        // Retries back off: the first only yields, the next sleep 10, 20 and 30 microseconds.
        // There is no upper limit while the thread stays in a critical location.
        sleep_duration += 10;
    }

    if (info) {
        // The callback runs with the target stopped and the suspend lock held. It must not take
        // that lock again, nor any lock the target may hold, such as the allocator's.
        int result = callback(info, user_data);
        if (result == ResumeThread) {
            // The already-suspended case cleared slot 1, so the record is protected again before
            // its thread is let go.
            vorn_hazard_pointer_set(hp, 1, info);
            vorn_thread_info_core_resume(info);
            vorn_threads_wait_pending_operations();
        } else if (result == KeepSuspended) {
            // The thread stays stopped after the lock is released, so a later resume is left to
            // others.
            g_assert(!vorn_threads_are_safepoints_enabled ());
        } else {
            g_error("Invalid suspend_and_run callback return value %d", result);
        }
    }
    // Every outcome passes through here, including a thread that was not found.
    vorn_hazard_pointer_clear(hp, 1);
    vorn_threads_end_global_suspend();
    vorn_thread_info_suspend_unlock();
}

void vorn_thread_info_setup_async_call(VornThreadInfo* info, void (*target_func)(void*), void* user_data)
{
    // Without safepoints the target must be stopped from outside, so it can't run while the two
    // fields are being written.
    if (!vorn_threads_are_safepoints_enabled())
        g_assert(vorn_thread_info_run_state (info) == STATE_ASYNC_SUSPENDED);
    // Only one call can be planted at a time; a second one before the first is cleared trips this.
    g_assert(!info->async_target);
    info->async_target = target_func;
    info->user_data = user_data;
}

int64_t vorn_threads_pending_suspends(void)
{
    return pending_suspends;
}
