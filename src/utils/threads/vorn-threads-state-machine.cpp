// The twelve transitions of the suspend state word (see the header). Every transition reads
// the word after a full fence, decodes it, checks the row of its present state in the order
// the messages are listed, and swaps the new word in; a lost swap starts over. The two a thread
// makes around every native call first try the owner's plain store; REQUEST_SUSPENSION is the
// initiator's side of that protocol (see the header).
#include "utils/threads/vorn-threads-state-machine.h"

#include <cerrno>

#include <linux/membarrier.h>
#include <sys/syscall.h>
#include <unistd.h>

#include "eglib/glib.h"
#include "utils/threads/vorn-threads-posix.h"

// Moves a thread's state word between its running, blocking and suspended forms for the thread
// itself and for those who stop and restart it. A stop starts in request_suspension, is settled by
// state_poll, done_blocking, abort_blocking or finish_async_suspend, and ends when request_resume
// has counted its requests down. These functions neither park nor wake a thread: the returned code
// leaves that to the caller. The request counter starts at one, which keeps owners on the full
// loop until vorn_threads_transition_own_stores_init takes that one away.
uint32_t vorn_threads_transition_requests = 1;

namespace {

// Set once, by the init function, and not cleared again; while it is false no barrier is issued
// and no window is waited for.
bool own_stores_enabled;
// Requests held by global suspends, each fenced when taken.
uint32_t fenced_holds;

int membarrier_call(int command)
{
    return static_cast<int>(syscall(__NR_membarrier, command, 0, 0));
}

void process_wide_barrier()
{
    // A failure here cannot fall back to the full loop, because owners may already be storing
    // without a swap and this initiator could not tell whether they saw its request.
    if (membarrier_call(MEMBARRIER_CMD_PRIVATE_EXPEDITED) != 0)
        g_error("membarrier failed after registration (errno %d)", errno);
}

// An initiator's request: the owner takes the full loop from its next window on.
void add_request()
{
    // The add has to come before the barrier: an owner whose window opens after the barrier must
    // find the counter non-zero.
    __atomic_fetch_add(&vorn_threads_transition_requests, 1, __ATOMIC_SEQ_CST);
    // A non-zero fenced_holds means a holder's request was counted and fenced earlier, so owners
    // already see a non-zero counter and a second barrier would add nothing.
    if (own_stores_enabled && __atomic_load_n(&fenced_holds, __ATOMIC_SEQ_CST) == 0)
        process_wide_barrier();
}

void drop_request()
{
    // No barrier is needed on the way down: an owner that still reads the old count merely takes
    // the slower full loop.
    __atomic_fetch_sub(&vorn_threads_transition_requests, 1, __ATOMIC_SEQ_CST);
}

bool is_plain_own_word(uint32_t raw)
{
    // The two plain words are 2 and 6. A RUNNING word with the no-safepoints flag is 0x82 and does
    // not count as plain.
    return raw == vorn_thread_state_build(STATE_RUNNING, false, 0) ||
           raw == vorn_thread_state_build(STATE_BLOCKING, false, 0);
}

// With a request in place and fenced, and the word just read: true while the owner may still
// store over a swap of that word, in a window opened before the barrier (later windows see the
// request). A window over a word that is not plain stores nothing.
bool owner_may_store_over(VornThreadInfo* info, uint32_t raw)
{
    // The caller has read the word before this reads the window. If the acquire load sees the
    // window closed by its release store, the store made inside is visible too, so a swap against
    // the older word fails instead of being overwritten.
    return own_stores_enabled && is_plain_own_word(raw) &&
           __atomic_load_n(&info->own_store_window, __ATOMIC_ACQUIRE) != 0;
}

// The owner's window is a few instructions long, but its thread may be descheduled in it.
void wait_a_little(int round)
{
    __builtin_ia32_pause();
    // Rounds 63, 127 and so on give up the processor, so an owner descheduled inside its window
    // gets a chance to run and close it.
    if (round % 64 == 63)
        vorn_threads_platform_yield();
}

// Indexed by the numeric state, so the order must follow VornThreadState, and a new state needs a
// name here as well as a new STATE_MAX.
const char* const state_names[] = {
    "STARTING",
    "DETACHED",
    "RUNNING",
    "ASYNC_SUSPENDED",
    "SELF_SUSPENDED",
    "ASYNC_SUSPEND_REQUESTED",
    "STATE_BLOCKING",
    "STATE_BLOCKING_ASYNC_SUSPENDED",
    "STATE_BLOCKING_SELF_SUSPENDED",
    "STATE_BLOCKING_SUSPEND_REQUESTED",
};

// One decoded reading of the state word. The raw value is kept because the later swap must compare
// against exactly what was checked. For example, 0x0209 decodes to state 9
// (STATE_BLOCKING_SUSPEND_REQUESTED), no flag and a count of 2.
struct Word {
    uint32_t raw;
    uint32_t state;
    bool no_safepoints;
    int count;
};

Word read_word(VornThreadInfo* info)
{
    __atomic_thread_fence(__ATOMIC_SEQ_CST);
    uint32_t raw = __atomic_load_n(&info->thread_state, __ATOMIC_SEQ_CST);
    return {raw, raw & THREAD_STATE_MASK, (raw & THREAD_SUSPEND_NO_SAFEPOINTS_MASK) != 0,
            static_cast<int>((raw & THREAD_SUSPEND_COUNT_MASK) >> THREAD_SUSPEND_COUNT_SHIFT)};
}

// Installs the new word only if the word still equals the one that was decoded. False means it
// changed in between, and the caller must read and check again, since a different row may now
// apply.
bool swap_word(VornThreadInfo* info, const Word& old, uint32_t state, bool no_safepoints, int count)
{
    uint32_t expected = old.raw;
    uint32_t desired = vorn_thread_state_build(state, no_safepoints, static_cast<uint32_t>(count));
    return __atomic_compare_exchange_n(&info->thread_state, &expected, desired, false, __ATOMIC_SEQ_CST,
                                       __ATOMIC_SEQ_CST);
}

const char* name_of(uint32_t state)
{
    // The state field is seven bits wide and can hold values up to 127, so the bound keeps a
    // corrupt word from indexing past the table while an error is being reported.
    return state <= STATE_MAX ? state_names[state] : "UNKNOWN";
}

void* tid_of(VornThreadInfo* info)
{
    return reinterpret_cast<void*>(vorn_thread_info_get_tid(info));
}

void check_count_zero(const Word& w)
{
    if (w.count != 0)
        g_error("suspend_count = %d, but should be == 0", w.count);
}

void check_count_positive(const Word& w)
{
    if (w.count <= 0)
        g_error("suspend_count = %d, but should be > 0", w.count);
}

void check_count_in_range(const Word& w)
{
    // The upper bound is exclusive because these callers may add one. A count of 254 can still
    // rise to 255; raising 255 would give 256, which shifted by 8 is 0x10000 and falls outside the
    // count field.
    if (w.count <= 0 || w.count >= static_cast<int>(THREAD_SUSPEND_COUNT_MAX))
        g_error("suspend_count = %d, but should be > 0 and < THREAD_SUSPEND_COUNT_MAX", w.count);
}

void check_no_safepoints(const Word& w)
{
    if (w.no_safepoints)
        g_error("no_safepoints = TRUE, but should be FALSE");
}

void check_not_current(VornThreadInfo* info)
{
    // Requesting, resuming, pulsing and peeking are for threads other than the caller. Aborting or
    // finishing a suspend does not make this check.
    if (info == vorn_thread_info_current_unchecked())
        vorn_assertion_message(__FILE__, __LINE__, "info != vorn_thread_info_current ()");
}

// Resumes and aborts count a request down; the last one leaves the suspended states.
int lowered_count(const Word& w) { return w.count - 1; }

} // namespace

// Takes a fresh record from STARTING to RUNNING. Any other state is fatal, so a record cannot be
// attached twice.
void vorn_threads_transition_attach(VornThreadInfo* info)
{
    for (;;) {
        Word w = read_word(info);
        if (w.state != STATE_STARTING)
            g_error("Cannot transition current thread from %s with ATTACH", name_of(w.state));
        check_count_zero(w);
        check_no_safepoints(w);
        if (swap_word(info, w, STATE_RUNNING, false, 0))
            return;
    }
}

bool vorn_threads_transition_detach(VornThreadInfo* info)
{
    for (;;) {
        Word w = read_word(info);
        switch (w.state) {
        case STATE_RUNNING:
        case STATE_BLOCKING:
            check_count_zero(w);
            check_no_safepoints(w);
            // A detached word carries no count, which is why only a thread without outstanding
            // requests may take this step.
            if (swap_word(info, w, STATE_DETACHED, false, 0))
                return true;
            break;
        case STATE_ASYNC_SUSPEND_REQUESTED:
        case STATE_BLOCKING_SUSPEND_REQUESTED:
            // The word stays as it is, so the pending request is not lost; the thread remains
            // attached and has to deal with the request before it can detach.
            return false;
        default:
            g_error("Cannot transition current thread %p from %s with DETACH", static_cast<void*>(info),
                    name_of(w.state));
        }
    }
}

void vorn_threads_transition_own_stores_init(void)
{
    // A second pass must not reach drop_request: the counter would go from 0 to 0xFFFFFFFF and
    // hold owners on the full loop.
    if (own_stores_enabled)
        return;
    // The query returns a bit mask of supported commands, or a negative value when the kernel
    // lacks the call. On either kind of refusal the counter keeps its initial one and plain stores
    // stay off.
    int supported = membarrier_call(MEMBARRIER_CMD_QUERY);
    if (supported < 0 || !(supported & MEMBARRIER_CMD_PRIVATE_EXPEDITED))
        return;
    if (membarrier_call(MEMBARRIER_CMD_REGISTER_PRIVATE_EXPEDITED) != 0)
        return;
    // The flag goes up before the counter comes down. In the opposite order an owner could already
    // store plainly while an initiator still skipped the barrier.
    __atomic_store_n(&own_stores_enabled, true, __ATOMIC_SEQ_CST);
    drop_request();
}

bool vorn_threads_transition_own_stores_enabled(void)
{
    return __atomic_load_n(&own_stores_enabled, __ATOMIC_SEQ_CST);
}

void vorn_threads_transition_hold_requests(void)
{
    add_request();
    // Counted only after add_request has returned, so an initiator that sees the hold and skips
    // its own barrier can rely on the hold's request having been fenced.
    __atomic_fetch_add(&fenced_holds, 1, __ATOMIC_SEQ_CST);
}

void vorn_threads_transition_release_requests(void)
{
    // The reverse order of taking the hold: it stops vouching for the barrier before its request
    // is withdrawn, so no initiator relies on a request that is already gone.
    __atomic_fetch_sub(&fenced_holds, 1, __ATOMIC_SEQ_CST);
    drop_request();
}

namespace {

// REQUEST_SUSPENSION once this initiator's request is in place and fenced.
VornRequestSuspendResult request_suspension_fenced(VornThreadInfo* info)
{
    for (int round = 0;; round++) {
        Word w = read_word(info);
        // After waiting, the word is read afresh, since the owner may have moved it between
        // RUNNING and STATE_BLOCKING, or another initiator may have swapped it.
        if (owner_may_store_over(info, w.raw)) {
            wait_a_little(round);
            continue;
        }
        switch (w.state) {
        case STATE_RUNNING:
            check_count_zero(w);
            // The no-safepoints flag is accepted and carried over here, unlike in the other rows.
            // State_poll and finish_async_suspend refuse it later, so the thread cannot be stopped
            // while it is set.
            if (swap_word(info, w, STATE_ASYNC_SUSPEND_REQUESTED, w.no_safepoints, 1))
                return ReqSuspendInitSuspendRunning;
            break;
        case STATE_ASYNC_SUSPENDED:
        case STATE_SELF_SUSPENDED:
        case STATE_BLOCKING_ASYNC_SUSPENDED:
        case STATE_BLOCKING_SELF_SUSPENDED:
            check_no_safepoints(w);
            if (w.count <= 0 || w.count >= static_cast<int>(THREAD_SUSPEND_COUNT_MAX))
                g_error("suspend_count = %d, but should be > 0 and < THREAD_SUSPEND_COUNT_MAX, for thread %d",
                        w.count, static_cast<int>(vorn_thread_info_get_tid(info)));
            // Requests on a stopped thread stack: a count of 1 becomes 2, and two resumes are then
            // needed before the thread leaves the suspended state.
            if (swap_word(info, w, w.state, w.no_safepoints, w.count + 1))
                return ReqSuspendAlreadySuspended;
            break;
        case STATE_BLOCKING:
            check_count_zero(w);
            check_no_safepoints(w);
            // The thread may go on running native code with this word. The request takes effect
            // when it tries to come back, since done_blocking then parks it instead of returning
            // it to RUNNING.
            if (swap_word(info, w, STATE_BLOCKING_SUSPEND_REQUESTED, false, 1))
                return ReqSuspendInitSuspendBlocking;
            break;
        case STATE_BLOCKING_SUSPEND_REQUESTED:
            check_count_in_range(w);
            check_no_safepoints(w);
            if (swap_word(info, w, w.state, false, w.count + 1))
                return ReqSuspendAlreadySuspendedBlocking;
            break;
        // STATE_ASYNC_SUSPEND_REQUESTED also lands here: a second request on a running thread is
        // fatal until the first has been settled or withdrawn, so initiators must not overlap
        // there.
        default:
            g_error("Cannot transition thread %p from %s with SUSPEND_INIT_REQUESTED", tid_of(info),
                    name_of(w.state));
        }
    }
}

} // namespace

VornRequestSuspendResult vorn_threads_transition_request_suspension(VornThreadInfo* info)
{
    check_not_current(info);
    add_request();
    VornRequestSuspendResult result = request_suspension_fenced(info);
    // The request can go as soon as the swap is in. The word is no longer plain, so the owner's
    // shortcut refuses it by its value alone.
    drop_request();
    return result;
}

// Tells whether a thread asked to stop in blocking mode has still not been stopped or parked. It
// only reads, so a true answer may be out of date by the time the caller acts on it. A thread with
// no request at all is fatal here.
bool vorn_threads_transition_peek_blocking_suspend_requested(VornThreadInfo* info)
{
    check_not_current(info);
    Word w = read_word(info);
    switch (w.state) {
    case STATE_BLOCKING_ASYNC_SUSPENDED:
    case STATE_BLOCKING_SELF_SUSPENDED:
    case STATE_BLOCKING_SUSPEND_REQUESTED:
        check_count_in_range(w);
        check_no_safepoints(w);
        return w.state == STATE_BLOCKING_SUSPEND_REQUESTED;
    case STATE_ASYNC_SUSPENDED:
    case STATE_SELF_SUSPENDED:
        return false;
    default:
        g_error("Thread %p in unexpected state %s with PEEK_BLOCKING_SUSPEND_REQUESTED", tid_of(info),
                name_of(w.state));
    }
}

VornSelfSuspendResult vorn_threads_transition_state_poll(VornThreadInfo* info)
{
    g_assert(vorn_thread_info_is_current (info));
    for (;;) {
        Word w = read_word(info);
        switch (w.state) {
        case STATE_ASYNC_SUSPEND_REQUESTED:
            if (w.no_safepoints)
                g_error("no_safepoints = TRUE, but should be FALSE in ASYNS_SUSPEND_REQUESTED with STATE_POLL");
            check_count_positive(w);
            // The count is carried over unchanged, because each initiator that raised it still
            // owes a resume. The caller must then notify the initiator and wait.
            if (swap_word(info, w, STATE_SELF_SUSPENDED, false, w.count))
                return SelfSuspendNotifyAndWait;
            break;
        case STATE_RUNNING:
            if (w.no_safepoints)
                g_error("no_safepoints = TRUE, but should be FALSE in RUNNING with STATE_POLL");
            check_count_zero(w);
            // No request is pending, for instance because it was withdrawn before the thread got
            // here, so the thread carries on.
            return SelfSuspendResumed;
        default:
            g_error("Cannot transition thread %p from %s with STATE_POLL", tid_of(info), name_of(w.state));
        }
    }
}

// Takes back one request, and the thread becomes free to run only when the last one goes. With
// SELF_SUSPENDED and a count of 2, the first call leaves SELF_SUSPENDED with 1 and returns
// ResumeOk; the second stores RUNNING with 0 and returns ResumeInitSelfResume. The code tells the
// caller which way the thread was stopped, and so how to restart it.
VornResumeResult vorn_threads_transition_request_resume(VornThreadInfo* info)
{
    check_not_current(info);
    for (;;) {
        Word w = read_word(info);
        switch (w.state) {
        case STATE_RUNNING:
            check_count_zero(w);
            // Resuming a thread that nobody suspended is reported to the caller and leaves the
            // word alone.
            return ResumeError;
        case STATE_BLOCKING:
            check_count_zero(w);
            check_no_safepoints(w);
            return ResumeError;
        case STATE_ASYNC_SUSPENDED:
        case STATE_SELF_SUSPENDED:
        case STATE_BLOCKING_SELF_SUSPENDED: {
            check_no_safepoints(w);
            check_count_positive(w);
            bool last = w.count == 1;
            // A BLOCKING_SELF_SUSPENDED thread also goes to RUNNING: it parked itself on its way
            // out of blocking, in done_blocking or abort_blocking, so the resume completes that
            // exit.
            uint32_t to = last ? STATE_RUNNING : w.state;
            if (!swap_word(info, w, to, false, lowered_count(w)))
                break;
            if (!last)
                return ResumeOk;
            if (w.state == STATE_ASYNC_SUSPENDED)
                return ResumeInitAsyncResume;
            return w.state == STATE_SELF_SUSPENDED ? ResumeInitSelfResume : ResumeInitBlockingResume;
        }
        case STATE_BLOCKING_ASYNC_SUSPENDED: {
            check_count_positive(w);
            check_no_safepoints(w);
            bool last = w.count == 1;
            // This thread was stopped from outside while in native code, so it goes back to
            // STATE_BLOCKING and still has to make its own done_blocking transition.
            if (swap_word(info, w, last ? STATE_BLOCKING : w.state, false, lowered_count(w)))
                return last ? ResumeInitAsyncResume : ResumeOk;
            break;
        }
        case STATE_BLOCKING_SUSPEND_REQUESTED: {
            check_count_positive(w);
            check_no_safepoints(w);
            bool last = w.count == 1;
            if (swap_word(info, w, last ? STATE_BLOCKING : w.state, false, lowered_count(w)))
                return ResumeOk;
            break;
        }
        default:
            g_error("Cannot transition thread %p from %s with REQUEST_RESUME", tid_of(info), name_of(w.state));
        }
    }
}

// Lets a thread that was stopped in blocking mode run again without giving up the request. The
// word returns to STATE_BLOCKING_SUSPEND_REQUESTED with its count of 1, so the thread can proceed
// in native code but still parks if it tries to leave. The word is never plain in between, which
// keeps the owner's shortcut shut.
VornPulseResult vorn_threads_transition_request_pulse(VornThreadInfo* info)
{
    check_not_current(info);
    for (;;) {
        Word w = read_word(info);
        if (w.state != STATE_BLOCKING_ASYNC_SUSPENDED)
            g_error("Cannot transition thread %p from %s with REQUEST_PULSE", tid_of(info), name_of(w.state));
        if (w.count != 1)
            g_error("suspend_count = %d, but should be == 1", w.count);
        check_no_safepoints(w);
        if (swap_word(info, w, STATE_BLOCKING_SUSPEND_REQUESTED, false, 1))
            return PulseInitAsyncPulse;
    }
}

bool vorn_threads_transition_abort_async_suspend(VornThreadInfo* info)
{
    for (;;) {
        Word w = read_word(info);
        switch (w.state) {
        case STATE_ASYNC_SUSPEND_REQUESTED:
        case STATE_BLOCKING_SUSPEND_REQUESTED: {
            check_count_positive(w);
            check_no_safepoints(w);
            // The last withdrawn request returns the thread to the mode it runs in: a GC-safe
            // thread stays GC-safe (it is still in native code).
            bool last = w.count == 1;
            uint32_t to = !last ? w.state : w.state == STATE_BLOCKING_SUSPEND_REQUESTED ? STATE_BLOCKING : STATE_RUNNING;
            if (swap_word(info, w, to, false, lowered_count(w)))
                return true;
            break;
        }
        case STATE_SELF_SUSPENDED:
        case STATE_BLOCKING_SELF_SUSPENDED:
            check_no_safepoints(w);
            // The thread answered the request by parking itself before it could be withdrawn. The
            // count is kept, so it still needs a resume.
            return false;
        default:
            g_error("Cannot transition thread %p from %s with ABORT_ASYNC_SUSPEND", tid_of(info),
                    name_of(w.state));
        }
    }
}

bool vorn_threads_transition_finish_async_suspend(VornThreadInfo* info)
{
    for (;;) {
        Word w = read_word(info);
        switch (w.state) {
        case STATE_ASYNC_SUSPEND_REQUESTED:
            check_count_positive(w);
            if (w.no_safepoints)
                g_error("no_safepoints = TRUE, but should be FALSE in ASYNC_SUSPEND_REQUESTED with FINISH_ASYNC_SUSPEND");
            // Only the state changes, from requested to suspended; the count stays with the
            // initiators who raised it.
            if (swap_word(info, w, STATE_ASYNC_SUSPENDED, false, w.count))
                return true;
            break;
        case STATE_BLOCKING_SUSPEND_REQUESTED:
            check_count_positive(w);
            check_no_safepoints(w);
            if (swap_word(info, w, STATE_BLOCKING_ASYNC_SUSPENDED, false, w.count))
                return true;
            break;
        case STATE_SELF_SUSPENDED:
        case STATE_BLOCKING_SELF_SUSPENDED:
            check_no_safepoints(w);
            // The thread parked itself between the request and this call, so its word already
            // records the stop and must not be relabelled as an outside one, or the resume would
            // restart it the wrong way.
            return false;
        default:
            g_error("Cannot transition thread %p from %s with FINISH_ASYNC_SUSPEND", tid_of(info),
                    name_of(w.state));
        }
    }
}

VornDoBlockingResult vorn_threads_transition_do_blocking(VornThreadInfo* info, const char* func)
{
    // False may mean a pending request, the no-safepoints flag or a wrong state; the loop below
    // tells them apart and raises the error where one is due.
    if (vorn_threads_transition_store_own_plain_word(info, STATE_RUNNING, STATE_BLOCKING))
        return DoBlockingContinue;
    for (;;) {
        Word w = read_word(info);
        switch (w.state) {
        case STATE_RUNNING:
            check_count_zero(w);
            if (w.no_safepoints)
                g_error("no_safepoints = TRUE, but should be FALSE in state RUNNING with DO_BLOCKING");
            if (swap_word(info, w, STATE_BLOCKING, false, 0))
                return DoBlockingContinue;
            break;
        case STATE_ASYNC_SUSPEND_REQUESTED:
            check_count_positive(w);
            if (w.no_safepoints)
                g_error("no_safepoints = TRUE, but should be FALSE in state ASYNC_SUSPEND_REQUESTED with DO_BLOCKING");
            // The word is not changed. The thread must first answer the request through a state
            // poll and then try to enter blocking again; entering now would hide a request made
            // against a running thread.
            return DoBlockingPollAndRetry;
        default:
            g_error("%s Cannot transition thread %p from %s with DO_BLOCKING", func, tid_of(info), name_of(w.state));
        }
    }
}

VornDoneBlockingResult vorn_threads_transition_done_blocking(VornThreadInfo* info, const char* func)
{
    if (vorn_threads_transition_store_own_plain_word(info, STATE_BLOCKING, STATE_RUNNING))
        return DoneBlockingOk;
    for (;;) {
        Word w = read_word(info);
        switch (w.state) {
        case STATE_BLOCKING_SUSPEND_REQUESTED:
            check_count_positive(w);
            check_no_safepoints(w);
            // With a request outstanding the thread may not reach RUNNING, where it could touch
            // managed objects. It parks with the count intact, and the last resume moves it to
            // RUNNING, so the caller need not repeat this transition after waiting.
            if (swap_word(info, w, STATE_BLOCKING_SELF_SUSPENDED, false, w.count))
                return DoneBlockingWait;
            break;
        case STATE_BLOCKING:
            if (w.count != 0)
                g_error("%s suspend_count = %d, but should be == 0", func, w.count);
            check_no_safepoints(w);
            if (swap_word(info, w, STATE_RUNNING, false, 0))
                return DoneBlockingOk;
            break;
        default:
            g_error("Cannot transition thread %p from %s with DONE_BLOCKING", tid_of(info), name_of(w.state));
        }
    }
}

// Leaves blocking mode early, and unlike done_blocking accepts a thread that is not blocking at
// all. It goes straight to the checked loop without trying the owner's plain store.
VornAbortBlockingResult vorn_threads_transition_abort_blocking(VornThreadInfo* info, const char* func)
{
    (void)func;
    for (;;) {
        Word w = read_word(info);
        switch (w.state) {
        case STATE_RUNNING:
            if (w.no_safepoints)
                g_error("no_safepoints = TRUE, but should be FALSE in state RUNNING with ABORT_BLOCKING");
            // There is nothing to undo, because the thread is already out of blocking mode.
            return AbortBlockingIgnore;
        case STATE_ASYNC_SUSPEND_REQUESTED:
            if (w.no_safepoints)
                g_error("no_safepoints = TRUE, but should be FALSE in state ASYNC_SUSPEND_REQUESTED with ABORT_BLOCKING");
            // Also not blocking, but a request is waiting, so the caller is told to poll.
            return AbortBlockingIgnoreAndPoll;
        case STATE_BLOCKING:
            if (w.count != 0)
                g_error("suspend_count = %d,  but should be == 0", w.count);
            check_no_safepoints(w);
            if (swap_word(info, w, STATE_RUNNING, false, 0))
                return AbortBlockingOk;
            break;
        case STATE_BLOCKING_SUSPEND_REQUESTED:
            check_count_positive(w);
            check_no_safepoints(w);
            // The same parking step as in done_blocking: the count is kept and the last resume
            // brings the thread to RUNNING.
            if (swap_word(info, w, STATE_BLOCKING_SELF_SUSPENDED, false, w.count))
                return AbortBlockingWait;
            break;
        default:
            g_error("Cannot transition thread %p from %s with ABORT_BLOCKING", tid_of(info), name_of(w.state));
        }
    }
}

VornThreadState vorn_thread_info_current_state(VornThreadInfo* info)
{
    return vorn_thread_info_run_state(info);
}

// A relaxed snapshot without the fence the transitions use: for another thread's record the count
// may change right after it is read.
int vorn_thread_info_suspend_count(VornThreadInfo* info)
{
    return static_cast<int>((__atomic_load_n(&info->thread_state, __ATOMIC_RELAXED) & THREAD_SUSPEND_COUNT_MASK) >>
                            THREAD_SUSPEND_COUNT_SHIFT);
}

// True for a thread that has not stopped yet, so both requested states count, as does a thread in
// native code.
bool vorn_thread_info_is_running(VornThreadInfo* info)
{
    switch (vorn_thread_info_current_state(info)) {
    case STATE_RUNNING:
    case STATE_ASYNC_SUSPEND_REQUESTED:
    case STATE_BLOCKING:
    case STATE_BLOCKING_SUSPEND_REQUESTED:
        return true;
    default:
        return false;
    }
}

// Live means attached, not running: a suspended thread counts as live too.
bool vorn_thread_info_is_live(VornThreadInfo* info)
{
    VornThreadState state = vorn_thread_info_current_state(info);
    return state != STATE_STARTING && state != STATE_DETACHED;
}

bool vorn_thread_is_gc_unsafe_mode(void)
{
    VornThreadInfo* info = vorn_thread_info_current();
    VornThreadState state = vorn_thread_info_current_state(info);
    // A requested suspend has not stopped the thread yet, so it is still in unsafe mode; all the
    // blocking states count as safe.
    return state == STATE_RUNNING || state == STATE_ASYNC_SUSPEND_REQUESTED;
}

int vorn_thread_info_will_not_safepoint(VornThreadInfo* info)
{
    return (__atomic_load_n(&info->thread_state, __ATOMIC_RELAXED) & THREAD_SUSPEND_NO_SAFEPOINTS_MASK) != 0;
}

const char* vorn_thread_state_name(int state)
{
    // The argument is signed, so negative values are turned away as well before they can index the
    // table.
    return state >= 0 && state <= static_cast<int>(STATE_MAX) ? state_names[state] : "UNKNOWN";
}
