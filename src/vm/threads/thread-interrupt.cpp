// The interruption protocol, pending exceptions and abort-protected blocks (see threads.h).
// A thread's interruption word holds a synchronous request bit (asked by the thread itself), an
// asynchronous one (asked by another thread) and the protected-block depth; it changes only by
// compare-and-swap. vorn_thread_interruption_request_flag counts deliverable requests, so compiled
// code polls one process-wide word; an asynchronous request inside a protected block is masked
// (not counted) until the outermost block ends. Requests are consumed under the thread's
// synch_cs, so each is delivered once. Depths past the word's 255 go to a per-thread overflow
// count: nested class constructors may legitimately go deeper.
#include "eglib/glib.h"
#include "vm/exceptions/error-exception.h"
#include "utils/diagnostics/vorn-logger.h"
#include "utils/locks/vorn-os-event.h"
#include "utils/threads/vorn-thread-interrupt.h"
#include "utils/threads/vorn-threads-coop.h"
#include "utils/threads/vorn-threads-suspend.h"
#include "metadata/class/class-internals.h"
#include "metadata/types/method-desc.h"
#include "vm/exceptions/exception-handling.h"
#include "vm/exceptions/exception.h"
#include "vm/tables/gc-services.h"
#include "vm/tables/handle-stack.h"
#include "vm/objects/object-layout.h"
#include "vm/threads/thread-internals.h"
#include "vm/threads/threads.h"

// Delivers pending exceptions, aborts, suspensions and wait interruptions to threads at points
// where they can act on them. A setter of a pending exception stores the object first and then
// sets a request bit in the thread's word; a checkpoint later has vorn_thread_execute_interruption
// consume one request and turn the recorded reason into an exception object or a wait. The word
// and the process-wide count are separate atomics, so a change that makes a request deliverable or
// masks it must also adjust the count, judged by the values of the successful compare-and-swap.
// Interrupting another thread also breaks its wait or queues a call on it.
int32_t vorn_thread_interruption_request_flag;

namespace {

// With no hooks installed the pointers are null, so each call through this table is preceded by a
// null test. A missing hook picks a default: no wrapper on top, not above the abort threshold, no
// way to recognise managed code.
VornThreadEngineHooks engine_hooks;
// Needs no atomics because a thread touches only its own copy. It is non-zero only while the
// word's depth stands at DEPTH_MAX, which is why the end of a block drains it before lowering the
// word.
thread_local int32_t protected_overflow;

intptr_t *word_of(VornThreadInternal *thread) { return &thread->thread_state; }
intptr_t load_word(VornThreadInternal *thread) { return __atomic_load_n(word_of(thread), __ATOMIC_SEQ_CST); }
// expected is a by-value copy, so the value the builtin writes back on failure is lost; callers
// loop and reload the word themselves.
bool cas_word(VornThreadInternal *thread, intptr_t expected, intptr_t desired)
{
    return __atomic_compare_exchange_n(word_of(thread), &expected, desired, false, __ATOMIC_SEQ_CST,
                                       __ATOMIC_SEQ_CST);
}
intptr_t depth_of(intptr_t word) { return (word & ABORT_PROT_BLOCK_MASK) >> ABORT_PROT_BLOCK_SHIFT; }
constexpr intptr_t DEPTH_UNIT = (intptr_t)1 << ABORT_PROT_BLOCK_SHIFT;
constexpr intptr_t DEPTH_MAX = ((intptr_t)1 << ABORT_PROT_BLOCK_BITS) - 1;

// A synchronous request counts at any depth, an asynchronous one only at depth 0. With depth 2,
// the synchronous bit gives true and the asynchronous bit alone gives false.
bool deliverable(intptr_t word)
{
    return (word & INTERRUPT_SYNC_REQUESTED_BIT) || ((word & INTERRUPT_ASYNC_REQUESTED_BIT) && depth_of(word) == 0);
}

void flag_increment(void) { __atomic_add_fetch(&vorn_thread_interruption_request_flag, 1, __ATOMIC_SEQ_CST); }
void flag_decrement(void)
{
    if (__atomic_sub_fetch(&vorn_thread_interruption_request_flag, 1, __ATOMIC_SEQ_CST) < 0)
        g_warning("bad vorn_thread_interruption_request_flag state");
}

// Entered with synch_cs held and returns with it released. The state bits change and the event
// pointer is read before the unlock, so another thread taking the lock sees either the request or
// the finished switch to Suspended.
void self_suspend_internal(VornThreadInternal *thread)
{
    thread->self_suspended = 1;
    thread->state = (thread->state & ~ThreadState_SuspendRequested) | ThreadState_Suspended;
    auto *event = static_cast<VornOSEvent *>(thread->suspended);
    vorn_thread_unlock(thread);
    VORN_STACKDATA(stackdata);
    // The wait has no time limit, so it runs in a GC-safe region; otherwise a collection would
    // have to wait for this thread to be resumed.
    void *cookie = vorn_threads_enter_gc_safe_region_internal(&stackdata);
    int res = vorn_os_event_wait_one(event, VORN_INFINITE_WAIT, true);
    vorn_threads_exit_gc_safe_region_internal(cookie, &stackdata);
    g_assert((res == VORN_OS_EVENT_WAIT_RET_SUCCESS_0 || res == VORN_OS_EVENT_WAIT_RET_ALERTED) &&
             "res == VORN_OS_EVENT_WAIT_RET_SUCCESS_0 || res == VORN_OS_EVENT_WAIT_RET_ALERTED");
}

VornObject *vorn_thread_interruption_checkpoint_request(bool bypass_abort_protection)
{
    VornThreadInternal *thread = vorn_thread_internal_current();
    if (!thread || !deliverable(load_word(thread)))
        return nullptr;
    // With a runtime-invoke wrapper on top the request is left in the word, not consumed, so a
    // later checkpoint can still deliver it. A pending exception is exempt from this delay, as is
    // a caller that bypasses protection.
    if (!bypass_abort_protection && !thread->pending_exception && engine_hooks.runtime_invoke_wrapper_on_top &&
        engine_hooks.runtime_invoke_wrapper_on_top())
        return nullptr;
    VornObject *exc = nullptr;
    vorn_thread_execute_interruption(&exc);
    return exc;
}

// The field holds a managed reference, so the store goes through the collector's write barrier,
// also when it clears the field.
void store_pending(VornThreadInternal *thread, VornObject *exc)
{
    vorn_gc_wbarrier_generic_store_internal(&thread->pending_exception, exc);
}

} // namespace

void vorn_threads_set_engine_hooks(const VornThreadEngineHooks *hooks)
{
    engine_hooks = hooks ? *hooks : VornThreadEngineHooks{};
}

const VornThreadEngineHooks *vorn_threads_get_engine_hooks(void) { return &engine_hooks; }

// --- requests ---

bool vorn_thread_request_interruption_internal(VornThreadInternal *thread)
{
    bool current = vorn_thread_internal_is_current(thread);
    intptr_t bit = current ? INTERRUPT_SYNC_REQUESTED_BIT : INTERRUPT_ASYNC_REQUESTED_BIT;
    intptr_t old;
    do {
        old = load_word(thread);
        if (old & bit)
            return false;
    } while (!cas_word(thread, old, old | bit));
    // The depth comes from the word the swap replaced, so it is the depth at the moment the bit
    // went in. The masked request stays in the word, and ending the outermost block counts it.
    if (!current && depth_of(old) != 0)
        return false;
    flag_increment();
    if (current)
        vorn_thread_info_self_interrupt();
    return true;
}

// Takes the synchronous bit first and one bit per call, so a word with both set at depth 0 needs
// two calls. The count drops by one only after a successful swap, matching the increment made when
// the request became deliverable.
bool vorn_thread_clear_interruption_request(VornThreadInternal *thread)
{
    intptr_t old, desired;
    do {
        old = load_word(thread);
        if (old & INTERRUPT_SYNC_REQUESTED_BIT)
            desired = old & ~INTERRUPT_SYNC_REQUESTED_BIT;
        else if ((old & INTERRUPT_ASYNC_REQUESTED_BIT) && depth_of(old) == 0)
            desired = old & ~INTERRUPT_ASYNC_REQUESTED_BIT;
        else
            return false;
    } while (!cas_word(thread, old, desired));
    flag_decrement();
    return true;
}

bool vorn_thread_request_interruption_native(void)
{
    VornThreadInternal *thread = vorn_thread_internal_current();
    return thread && vorn_thread_request_interruption_internal(thread);
}

// Consumes one request and looks for its reason in a fixed order: pending exception, abort,
// suspension. Only one is served per call; if a pending exception wins over an abort,
// AbortRequested stays set and vorn_thread_resume_interruption can ask again. With no reason
// found, exc receives null and the result is false; when no request was consumed or the thread
// suspended itself, exc is not written.
bool vorn_thread_execute_interruption(VornObject **exc)
{
    VornThreadInternal *thread = vorn_thread_internal_current();
    if (!thread)
        return false;
    VornHandleFrame frame;
    vorn_thread_lock(thread);
    if (!vorn_thread_clear_interruption_request(thread)) {
        vorn_thread_unlock(thread);
        return false;
    }
    vorn_thread_info_clear_self_interrupt();
    VornObject *found = nullptr;
    if (thread->pending_exception) {
        found = thread->pending_exception;
        store_pending(thread, nullptr);
    } else if (thread->state & ThreadState_AbortRequested) {
        // The abort object is created once and kept, so repeated deliveries return the same
        // exception until vorn_thread_internal_reset_abort drops it.
        if (!thread->abort_exc) {
            VornError error;
            error_init(&error);
            VornObject **abort = vorn_exception_new_thread_abort(&error);
            g_assert(is_ok(&error) && "is_ok (error)");
            vorn_gc_wbarrier_generic_store_internal(&thread->abort_exc, *abort);
        }
        found = thread->abort_exc;
    } else if (thread->state & ThreadState_SuspendRequested) {
        self_suspend_internal(thread); // releases synch_cs
        return false;
    }
    vorn_thread_unlock(thread);
    if (exc)
        *exc = found;
    return found != nullptr;
}

// Asks again for an abort whose request was already consumed. With exec false the request is only
// left in the word and the result is false; with exec true it is executed at once, and the
// exception found is stored as pending, which makes a new request.
bool vorn_thread_resume_interruption(bool exec)
{
    VornThreadInternal *thread = vorn_thread_internal_current();
    if (!thread || !vorn_thread_test_state(thread, ThreadState_AbortRequested))
        return false;
    vorn_thread_request_interruption_internal(thread);
    if (!exec)
        return false;
    VornObject *exc = nullptr;
    vorn_thread_execute_interruption(&exc);
    if (exc)
        vorn_set_pending_exception(exc);
    return exc != nullptr;
}

VornObject *vorn_thread_interruption_checkpoint(void)
{
    return vorn_thread_interruption_checkpoint_request(false);
}

VornObject *vorn_thread_force_interruption_checkpoint_noraise(void)
{
    return vorn_thread_interruption_checkpoint_request(true);
}

// The thread's pending abort, to be rethrown at the end of a handler: only when no runtime-invoke
// wrapper is on top and the engine says the stack is above the abort threshold.
VornObject *vorn_thread_get_undeniable_exception(void)
{
    VornThreadInternal *thread = vorn_thread_internal_current();
    if (!thread || !thread->abort_exc)
        return nullptr;
    if (engine_hooks.runtime_invoke_wrapper_on_top && engine_hooks.runtime_invoke_wrapper_on_top())
        return nullptr;
    if (!engine_hooks.above_abort_threshold || !engine_hooks.above_abort_threshold())
        return nullptr;
    auto *exc = reinterpret_cast<VornException *>(thread->abort_exc);
    // The same abort object is handed out each time, so the traces of its earlier throw are
    // dropped before it is thrown again.
    vorn_gc_wbarrier_generic_store_internal(&exc->trace_ips, nullptr);
    vorn_gc_wbarrier_generic_store_internal(&exc->stack_trace, nullptr);
    return thread->abort_exc;
}

// --- pending exceptions ---

void vorn_set_pending_exception(VornObject *exc)
{
    VornThreadInternal *thread = vorn_thread_internal_current();
    if (!thread)
        return;
    // Stored before the request, so a checkpoint that sees the request finds the exception. If a
    // synchronous request is already outstanding, no new one is counted and that one delivers this
    // object. An earlier pending exception is overwritten.
    store_pending(thread, exc);
    vorn_thread_request_interruption_internal(thread);
}

void vorn_set_pending_exception_handle(VornObject **exc) { vorn_set_pending_exception(exc ? *exc : nullptr); }

// With overwrite false the first pending exception wins, and the caller learns from false that its
// own was not stored.
bool vorn_runtime_set_pending_exception(VornObject *exc, bool overwrite)
{
    VornThreadInternal *thread = vorn_thread_internal_current();
    if (!thread || (thread->pending_exception && !overwrite))
        return false;
    store_pending(thread, exc);
    vorn_thread_request_interruption_internal(thread);
    return true;
}

bool vorn_error_set_pending_exception_slow(VornError *error)
{
    if (is_ok(error))
        return false;
    // Conversion cleans the record; it is left clear, so the caller may reuse or clean it again.
    VornObject *exc = vorn_error_convert_to_exception(error);
    error_init(error);
    if (!exc)
        return false;
    vorn_set_pending_exception_handle(&exc);
    return true;
}

void vorn_error_set_pending_exception(VornError *error)
{
    if (!is_ok(error))
        vorn_error_set_pending_exception_slow(error);
}

VornObject *vorn_thread_pending_exception(void)
{
    VornThreadInternal *thread = vorn_thread_internal_current();
    return thread ? thread->pending_exception : nullptr;
}

// --- abort-protected blocks ---

void vorn_threads_begin_abort_protected_block(void)
{
    VornThreadInternal *thread = vorn_thread_internal_current();
    if (!thread)
        return;
    intptr_t old;
    do {
        old = load_word(thread);
        // At DEPTH_MAX one more unit would carry out of the depth field into other bits of the
        // word. The 256th nested block therefore sets protected_overflow to 1, and its end brings
        // it back to 0 with the word still at 255.
        if (depth_of(old) == DEPTH_MAX) {
            protected_overflow++;
            return;
        }
    } while (!cas_word(thread, old, old + DEPTH_UNIT));
    // Entering the outermost block masks a request that was already counted. With one asynchronous
    // request waiting the count goes from 1 to 0 here, and back to 1 when the block ends.
    if (depth_of(old) == 0 && (old & INTERRUPT_ASYNC_REQUESTED_BIT))
        flag_decrement();
}

// Returns true when a request is deliverable after the block, so the caller knows to run a
// checkpoint. Must pair with a begin on the same thread; an unmatched end trips the assertion
// before the word is changed.
bool vorn_threads_end_abort_protected_block(void)
{
    VornThreadInternal *thread = vorn_thread_internal_current();
    if (!thread)
        return false;
    if (protected_overflow > 0) {
        protected_overflow--;
        return (load_word(thread) & INTERRUPT_SYNC_REQUESTED_BIT) != 0;
    }
    intptr_t old, desired;
    do {
        old = load_word(thread);
        desired = old - DEPTH_UNIT;
        g_assert(depth_of(old) > 0 && "new_val >= 0");
    } while (!cas_word(thread, old, desired));
    bool unmasked = depth_of(desired) == 0 && (desired & INTERRUPT_ASYNC_REQUESTED_BIT);
    if (unmasked)
        flag_increment();
    return (desired & INTERRUPT_SYNC_REQUESTED_BIT) || unmasked;
}

bool vorn_threads_is_current_thread_in_protected_block(void)
{
    VornThreadInternal *thread = vorn_thread_internal_current();
    return thread && depth_of(load_word(thread)) != 0;
}

int32_t vorn_threads_protected_overflow_depth(void) { return protected_overflow; }

// Leaves the interruption word alone: a request made for the abort is still consumed later, and
// execution then finds no abort to raise.
void vorn_thread_internal_reset_abort(VornThreadInternal *thread)
{
    vorn_thread_lock(thread);
    thread->state &= ~ThreadState_AbortRequested;
    if (thread->abort_exc) {
        if (engine_hooks.clear_abort_threshold)
            engine_hooks.clear_abort_threshold();
        thread->abort_exc = nullptr;
        if (thread->abort_state_handle)
            vorn_gchandle_free_internal((VornGCHandle)thread->abort_state_handle);
        thread->abort_state_handle = 0;
    }
    vorn_thread_unlock(thread);
}

// --- interrupting another thread ---

namespace {

struct AbortData {
    VornThreadInternal *thread;
    VornInterruptToken *token;
};

// Runs on the interrupted thread as the call queued by async_abort_critical. Without a raise hook
// the exception becomes pending and waits for the next checkpoint.
void self_interrupt_thread(void *)
{
    VornObject *exc = nullptr;
    vorn_thread_execute_interruption(&exc);
    if (exc && engine_hooks.raise_from_async_call)
        engine_hooks.raise_from_async_call(exc);
    else if (exc)
        vorn_set_pending_exception(exc);
}

// Makes the request first; if it is a duplicate or masked by a protected block, nothing more is
// done to the target. Managed code gets a queued call, other code gets its wait broken through the
// token, which the caller finishes after the target resumes.
int async_abort_critical(VornThreadInfo *info, void *user_data)
{
    auto *data = static_cast<AbortData *>(user_data);
    if (!vorn_thread_request_interruption_internal(data->thread))
        return ResumeThread;
    if (engine_hooks.suspended_in_managed_code && engine_hooks.suspended_in_managed_code(info))
        vorn_thread_info_setup_async_call(info, self_interrupt_thread, nullptr);
    else
        data->token = vorn_thread_info_prepare_interrupt(info);
    return ResumeThread;
}

// Without the engine nothing can tell managed code from a blocking wait, and only a thread in
// wait-sleep-join is interrupted: its wait is broken directly. The target's record is used under
// its synch_cs, which detach takes before the record goes away.
void interrupt_blocked_thread(VornThreadInternal *thread)
{
    vorn_thread_lock(thread);
    VornInterruptToken *token = nullptr;
    if (thread->thread_info && vorn_thread_request_interruption_internal(thread))
        token = vorn_thread_info_prepare_interrupt(thread->thread_info);
    vorn_thread_unlock(thread);
    vorn_thread_info_finish_interrupt(token);
}

} // namespace

void ves_icall_System_Threading_Thread_Interrupt_internal(VornThreadInternal *thread)
{
    if (!thread || vorn_thread_internal_is_current(thread))
        return;
    // A thread that is not waiting is left alone, and no request is kept for its next wait.
    if (!vorn_thread_test_state(thread, ThreadState_WaitSleepJoin))
        return;
    g_assert(thread != vorn_thread_internal_current() && "thread != vorn_thread_internal_current ()");
    if (!engine_hooks.suspended_in_managed_code) {
        interrupt_blocked_thread(thread);
        return;
    }
    vorn_thread_lock(thread);
    uint64_t tid = thread->tid;
    bool attached = thread->thread_info != nullptr;
    vorn_thread_unlock(thread);
    if (!attached)
        return;
    AbortData data = {thread, nullptr};
    vorn_thread_info_safe_suspend_and_run((VornNativeThreadId)tid, true, async_abort_critical, &data);
    vorn_thread_info_finish_interrupt(data.token);
}

// --- shutdown ---

void vorn_threads_set_shutting_down(void)
{
    vorn_threads_lock();
    bool first = vorn_threads_mark_shutting_down();
    vorn_threads_unlock();
    if (first)
        return;
    VornThreadInternal *thread = vorn_thread_internal_current();
    if (thread) {
        if (vorn_thread_test_state(thread, ThreadState_AbortRequested | ThreadState_SuspendRequested))
            vorn_thread_execute_interruption(nullptr);
        vorn_thread_detach_internal(thread);
    }
    vorn_thread_info_exit(0);
}

void ves_icall_thread_finish_async_abort(void)
{
    VornRuntimeExceptionHandlingCallbacks *eh = vorn_get_eh_callbacks();
    if (eh->uninstall_current_handler_block_guard)
        eh->uninstall_current_handler_block_guard();
    VornThreadInternal *thread = vorn_thread_internal_current();
    if (!thread)
        return;
    // Sets the asynchronous bit on the current thread itself, where
    // vorn_thread_request_interruption_internal would pick the synchronous one, so a protected
    // block still masks this abort.
    intptr_t old;
    do {
        old = load_word(thread);
        if (old & INTERRUPT_ASYNC_REQUESTED_BIT)
            return; // requested already: counted once
    } while (!cas_word(thread, old, old | INTERRUPT_ASYNC_REQUESTED_BIT));
    if (depth_of(old) == 0)
        flag_increment();
}

bool vorn_threads_is_critical_method(VornMethod *method)
{
    return method && method->wrapper_type == VORN_WRAPPER_RUNTIME_INVOKE;
}
