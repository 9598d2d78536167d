// The thread suspend state machine: one 32-bit word per record (state in bits 0-6,
// no_safepoints in bit 7, the suspend count in bits 8-15) changed by twelve named transitions.
// Each transition is a compare-and-swap loop preceded by a full fence; it checks the invariants
// of the row matching the present state in a fixed order and returns a code that tells the
// caller what to do next. A broken invariant or a transition not listed for the present state
// ends the process: it would mean a thread runs while the collector thinks it stopped.
//
// Own stores. DO_BLOCKING and DONE_BLOCKING, made around every native call, first try to move
// the plain word (no count, no flag) RUNNING <-> STATE_BLOCKING with plain stores instead:
//   owner:      window = open; [compiler barrier] load requests; if 0 and the word is the plain
//               word being left: store the new plain word (release); window = closed (release).
//   initiator:  requests += 1; process-wide barrier; read the word, then the window: while the
//               word is plain and the window open, read both again; else swap against the word
//               read (a store since makes the swap fail and the loop read again); requests -= 1.
// The process-wide barrier (membarrier, private expedited) runs a full fence on every thread
// of the process, which orders the owner's "open, then load" as the initiator's "add, then
// load" is ordered, so at least one sees the other: either the owner sees a request and takes
// the full loop, or the initiator sees the window open (or the store it guarded). Invariant:
// only an initiator in REQUEST_SUSPENSION changes a plain word of another thread, and it does
// so only while requests is non-zero, after the barrier, with the owner's window seen closed;
// so no own store ever overwrites a swap, and a thread the initiator sees in STATE_BLOCKING
// has made its last access to managed objects before that store. A window left open with a
// word that is not plain stores nothing, so the initiator waits only on plain words (a thread
// stopped by a signal never holds a plain word). While a global suspend is under way it holds
// one request, fenced once, so each thread's request needs no barrier of its own. Without the
// barrier (kernel too old, or not registered) requests stays at one for good and every
// transition takes the full loop.
#pragma once

#include <cstdint>

#include "utils/threads/vorn-threads.h"

enum VornThreadState : uint32_t {
    STATE_STARTING = 0,
    STATE_DETACHED = 1,
    STATE_RUNNING = 2,
    STATE_ASYNC_SUSPENDED = 3,
    STATE_SELF_SUSPENDED = 4,
    STATE_ASYNC_SUSPEND_REQUESTED = 5,
    STATE_BLOCKING = 6,
    STATE_BLOCKING_ASYNC_SUSPENDED = 7,
    STATE_BLOCKING_SELF_SUSPENDED = 8,
    STATE_BLOCKING_SUSPEND_REQUESTED = 9,
    STATE_MAX = 9,
};

constexpr uint32_t THREAD_STATE_MASK = 0x7F;
constexpr uint32_t THREAD_SUSPEND_NO_SAFEPOINTS_MASK = 0x80;
constexpr uint32_t THREAD_SUSPEND_COUNT_SHIFT = 8;
constexpr uint32_t THREAD_SUSPEND_COUNT_MASK = 0xFF00;
constexpr uint32_t THREAD_SUSPEND_COUNT_MAX = 0xFF;

enum VornRequestSuspendResult : int {
    ReqSuspendAlreadySuspended = 0,
    ReqSuspendAlreadySuspendedBlocking = 1,
    ReqSuspendInitSuspendRunning = 2,
    ReqSuspendInitSuspendBlocking = 3,
};

enum VornSelfSuspendResult : int {
    SelfSuspendResumed = 0,
    SelfSuspendNotifyAndWait = 1,
};

enum VornResumeResult : int {
    ResumeError = 0,
    ResumeOk = 1,
    ResumeInitSelfResume = 2,
    ResumeInitAsyncResume = 3,
    ResumeInitBlockingResume = 4,
};

enum VornPulseResult : int {
    PulseInitAsyncPulse = 0,
};

enum VornDoBlockingResult : int {
    DoBlockingContinue = 0,
    DoBlockingPollAndRetry = 1,
};

enum VornDoneBlockingResult : int {
    DoneBlockingOk = 0,
    DoneBlockingWait = 1,
};

enum VornAbortBlockingResult : int {
    AbortBlockingIgnore = 0,
    AbortBlockingIgnoreAndPoll = 1,
    AbortBlockingOk = 2,
    AbortBlockingWait = 3,
};

void vorn_threads_transition_attach(VornThreadInfo* info);
bool vorn_threads_transition_detach(VornThreadInfo* info);
VornRequestSuspendResult vorn_threads_transition_request_suspension(VornThreadInfo* info);
bool vorn_threads_transition_peek_blocking_suspend_requested(VornThreadInfo* info);
VornSelfSuspendResult vorn_threads_transition_state_poll(VornThreadInfo* info);
VornResumeResult vorn_threads_transition_request_resume(VornThreadInfo* info);
VornPulseResult vorn_threads_transition_request_pulse(VornThreadInfo* info);
bool vorn_threads_transition_abort_async_suspend(VornThreadInfo* info);
bool vorn_threads_transition_finish_async_suspend(VornThreadInfo* info);
VornDoBlockingResult vorn_threads_transition_do_blocking(VornThreadInfo* info, const char* func);
VornDoneBlockingResult vorn_threads_transition_done_blocking(VornThreadInfo* info, const char* func);
VornAbortBlockingResult vorn_threads_transition_abort_blocking(VornThreadInfo* info, const char* func);

VornThreadState vorn_thread_info_current_state(VornThreadInfo* info);
int vorn_thread_info_suspend_count(VornThreadInfo* info);
bool vorn_thread_info_is_running(VornThreadInfo* info);
bool vorn_thread_info_is_live(VornThreadInfo* info);
bool vorn_thread_is_gc_unsafe_mode(void);
int vorn_thread_info_will_not_safepoint(VornThreadInfo* info);
const char* vorn_thread_state_name(int state);

// The state field alone, as the assertion of the suspend initiator names it.
static inline VornThreadState vorn_thread_info_run_state(VornThreadInfo* info)
{
    return static_cast<VornThreadState>(__atomic_load_n(&info->thread_state, __ATOMIC_RELAXED) & THREAD_STATE_MASK);
}

// Word packing, for callers and tests that build or read whole words.
static inline uint32_t vorn_thread_state_build(uint32_t state, bool no_safepoints, uint32_t suspend_count)
{
    return state | (no_safepoints ? THREAD_SUSPEND_NO_SAFEPOINTS_MASK : 0) | (suspend_count << THREAD_SUSPEND_COUNT_SHIFT);
}

// Pending initiators, plus one for good when own stores are off (see the top of this file).
extern uint32_t vorn_threads_transition_requests;

// Registers the process for the process-wide barrier and, when that works, turns own stores
// on. Once, at thread-layer initialisation, before other threads attach.
void vorn_threads_transition_own_stores_init(void);
bool vorn_threads_transition_own_stores_enabled(void);
// A global suspend holds one fenced request from its start to its end.
void vorn_threads_transition_hold_requests(void);
void vorn_threads_transition_release_requests(void);

// The first step of DO_BLOCKING (RUNNING to STATE_BLOCKING) and DONE_BLOCKING (the reverse),
// inline for the region operations around native calls: the owner's store of the plain word
// (see the top of this file). False leaves the word unchanged and the caller makes the full
// transition. The window nests, as a signal handler may transition inside it.
static inline bool vorn_threads_transition_store_own_plain_word(VornThreadInfo* info, VornThreadState from,
                                                                VornThreadState to)
{
    uint32_t outer = __atomic_load_n(&info->own_store_window, __ATOMIC_RELAXED);
    __atomic_store_n(&info->own_store_window, outer + 1, __ATOMIC_RELAXED);
    __atomic_signal_fence(__ATOMIC_SEQ_CST);
    bool stored = false;
    if (__atomic_load_n(&vorn_threads_transition_requests, __ATOMIC_ACQUIRE) == 0 &&
        __atomic_load_n(&info->thread_state, __ATOMIC_RELAXED) == vorn_thread_state_build(from, false, 0)) {
        __atomic_store_n(&info->thread_state, vorn_thread_state_build(to, false, 0), __ATOMIC_RELEASE);
        stored = true;
    }
    __atomic_store_n(&info->own_store_window, outer, __ATOMIC_RELEASE);
    return stored;
}
