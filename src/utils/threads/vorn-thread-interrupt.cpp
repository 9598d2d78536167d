// Interruption tokens, interruptible sleep, thread handles and the join lock (see the
// header). Token words change only by compare-and-swap or exchange. All interruptible
// sleepers share one mutex and condition: an interrupt wakes every sleeper, and each finds
// out from its own token word whether it was the one interrupted.
#include "utils/threads/vorn-thread-interrupt.h"

#include <cerrno>
#include <climits>
#include <ctime>
#include <unistd.h>

#include "eglib/genv.h"
#include "eglib/glib.h"
#include "eglib/gstring.h"
#include "utils/locks/vorn-coop-sync.h"
#include "utils/locks/vorn-os-event.h"
#include "utils/locks/vorn-os-mutex.h"
#include "utils/threads/vorn-threads-coop.h"
#include "utils/os/vorn-time.h"

// Shared record of a thread's exit. ref counts the owners, and the close that takes it from 1 to 0
// runs destroy, so whoever uses the event must hold a reference.
struct VornThreadHandle {
    uint32_t ref;
    void (*destroy)(void* data);
    VornOSEvent thread_exited;
};

namespace {

// The state only moves forward, from 0 through 1 to 2, and the mutex and condition may be used
// only at 2.
enum : int32_t {
    VORN_LAZY_INIT_STATUS_NOT_INITIALIZED = 0,
    VORN_LAZY_INIT_STATUS_INITIALIZING = 1,
    VORN_LAZY_INIT_STATUS_INITIALIZED = 2,
};

vorn_mutex_t join_mutex;
VornCoopMutex sleep_mutex;
VornCoopCond sleep_cond;
int32_t sleep_init;

// The word holds one of three things: null when there is no wait and no interrupt,
// INTERRUPT_STATE, or a heap token belonging to the current wait.
VornInterruptToken** token_word(VornThreadInfo* info)
{
    return reinterpret_cast<VornInterruptToken**>(&info->interrupt_token);
}

VornInterruptToken* cas_token(VornThreadInfo* info, VornInterruptToken* expected, VornInterruptToken* desired)
{
    __atomic_compare_exchange_n(token_word(info), &expected, desired, false, __ATOMIC_SEQ_CST, __ATOMIC_SEQ_CST);
    // The exchange overwrites expected with what it found on failure, so the result equals the
    // caller's expected value exactly when the swap took place.
    return expected;
}

// Moves the word to the interrupted state and hands over the token it displaced, which the caller
// must now run and free. Null means there is nobody to wake: either no token was installed or an
// earlier interrupt had already set the state.
VornInterruptToken* set_interrupt_state(VornThreadInfo* info)
{
    g_assertf(info, "%s", "");
    for (;;) {
        VornInterruptToken* previous = __atomic_load_n(token_word(info), __ATOMIC_SEQ_CST);
        if (previous == INTERRUPT_STATE)
            return nullptr;
        // A mismatch means the word changed after it was loaded, for instance through an install
        // or uninstall, so the loop reads it again.
        if (cas_token(info, previous, INTERRUPT_STATE) == previous)
            return previous;
    }
}

int32_t vorn_atomic_load_i32(int32_t* word) { return __atomic_load_n(word, __ATOMIC_SEQ_CST); }

void sleep_initialize(void)
{
    int32_t* lazy_init = &sleep_init;
    int32_t expected = VORN_LAZY_INIT_STATUS_NOT_INITIALIZED;
    // Exactly one thread swaps 0 for 1 and builds the mutex and condition. The others yield below
    // until it stores 2, so none of them locks a half-built mutex.
    if (__atomic_compare_exchange_n(lazy_init, &expected, VORN_LAZY_INIT_STATUS_INITIALIZING, false, __ATOMIC_SEQ_CST,
                                    __ATOMIC_SEQ_CST)) {
        vorn_os_mutex_init(&sleep_mutex);
        vorn_os_cond_init(&sleep_cond);
        __atomic_store_n(lazy_init, VORN_LAZY_INIT_STATUS_INITIALIZED, __ATOMIC_SEQ_CST);
        return;
    }
    while (vorn_atomic_load_i32(lazy_init) == VORN_LAZY_INIT_STATUS_INITIALIZING)
        vorn_thread_info_yield();
    __atomic_thread_fence(__ATOMIC_SEQ_CST);
    g_assert(vorn_atomic_load_i32 (lazy_init) >= VORN_LAZY_INIT_STATUS_INITIALIZED);
}

void sleep_interrupt(void*)
{
    // A sleeper holds this mutex from before it installs its token until the condition wait
    // releases it. Taking it here means the broadcast cannot fall between the install and the
    // wait, where it would be lost.
    vorn_coop_mutex_lock(&sleep_mutex);
    vorn_coop_cond_broadcast(&sleep_cond);
    vorn_coop_mutex_unlock(&sleep_mutex);
}

// Sleeps the interval; a signal handler that interrupts it sleeps only what is left.
void sleep_uninterruptibly(uint32_t ms)
{
    if (ms == VORN_INFINITE_WAIT) {
        // sleep returns early when a signal handler runs, hence the endless loop.
        for (;;)
            sleep(UINT_MAX);
    }
    // 1500 ms is split into 1 s and 500,000,000 ns, since nanosleep rejects a nanosecond part of a
    // full second or more.
    struct timespec req = {static_cast<time_t>(ms / 1000), static_cast<long>(ms % 1000) * 1000000L};
    struct timespec rem;
    while (nanosleep(&req, &rem) == -1 && errno == EINTR)
        req = rem;
}

int32_t sleep_interruptible(uint32_t ms, bool* alerted)
{
    // The deadline is fixed once, so wake-ups meant for other sleepers do not lengthen the sleep.
    // If a 100 ms sleep is woken after 30 ms by someone else's interrupt, the next pass waits 70
    // ms.
    int64_t end = ms == VORN_INFINITE_WAIT ? 0 : vorn_msec_ticks() + ms;
    sleep_initialize();
    vorn_coop_mutex_lock(&sleep_mutex);
    int32_t result = 0;
    for (;;) {
        int64_t now = 0;
        if (ms != VORN_INFINITE_WAIT) {
            now = vorn_msec_ticks();
            if (now >= end)
                break;
        }
        bool interrupted;
        // The token goes in before the wait, so an interrupt that came earlier ends the sleep
        // here. In that case no token stays installed and the uninstall below is rightly skipped.
        vorn_thread_info_install_interrupt(sleep_interrupt, nullptr, &interrupted);
        if (interrupted) {
            *alerted = true;
            result = WAIT_IO_COMPLETION;
            break;
        }
        if (ms == VORN_INFINITE_WAIT)
            vorn_coop_cond_wait(&sleep_cond, &sleep_mutex);
        else
            vorn_coop_cond_timedwait(&sleep_cond, &sleep_mutex, static_cast<uint32_t>(end - now));
        // The token is taken out on every pass, because the next install accepts only an empty
        // word or the interrupted state. An interrupt that arrives just as the time runs out is
        // still reported as an interruption.
        vorn_thread_info_uninstall_interrupt(&interrupted);
        if (interrupted) {
            *alerted = true;
            result = WAIT_IO_COMPLETION;
            break;
        }
    }
    vorn_coop_mutex_unlock(&sleep_mutex);
    return result;
}

void thread_handle_destroy(void* data)
{
    auto* handle = static_cast<VornThreadHandle*>(data);
    vorn_os_event_destroy(&handle->thread_exited);
    vorneg_g_free(handle);
}

} // namespace

void vorn_thread_info_install_interrupt(VornThreadInterruptCallback callback, void* data, bool* interrupted)
{
    g_assert(callback);
    g_assert(interrupted);
    *interrupted = false;
    VornThreadInfo* info = vorn_thread_info_current();
    auto* token = static_cast<VornInterruptToken*>(vorneg_malloc0(sizeof(VornInterruptToken)));
    // Both fields are filled before the swap publishes the token, because another thread may take
    // it and call it at once.
    token->callback = callback;
    token->data = data;
    VornInterruptToken* previous_token = cas_token(info, nullptr, token);
    if (!previous_token)
        return;
    // Any other value is a token from a wait that has not been uninstalled. A thread can have only
    // one interruptible wait at a time, so this is fatal.
    if (previous_token != INTERRUPT_STATE)
        g_error("vorn_thread_info_install_interrupt: previous_token should be INTERRUPT_STATE (%p), but it was %p",
                static_cast<void*>(INTERRUPT_STATE), static_cast<void*>(previous_token));
    // The token was never published, so it is freed here. The word keeps the interrupted state
    // until an uninstall or vorn_thread_info_clear_self_interrupt resets it.
    vorneg_g_free(token);
    *interrupted = true;
}

void vorn_thread_info_uninstall_interrupt(bool* interrupted)
{
    g_assert(interrupted);
    *interrupted = false;
    VornThreadInfo* info = vorn_thread_info_current();
    // A single exchange decides who owns the token. Getting it back means no interrupter saw it
    // and it is freed below; finding the interrupted state means the interrupter frees it. Either
    // way the word ends up null, which also consumes the interrupt.
    VornInterruptToken* previous_token = __atomic_exchange_n(token_word(info), nullptr, __ATOMIC_SEQ_CST);
    if (previous_token == INTERRUPT_STATE) {
        *interrupted = true;
        return;
    }
    // Null would mean an uninstall without a matching install.
    g_assert(previous_token);
    vorneg_g_free(previous_token);
}

// First half of interrupting another thread. A token returned here must go to
// vorn_thread_info_finish_interrupt, or the waiter is not woken and the token leaks.
VornInterruptToken* vorn_thread_info_prepare_interrupt(VornThreadInfo* info)
{
    return set_interrupt_state(info);
}

void vorn_thread_info_finish_interrupt(VornInterruptToken* token)
{
    if (!token)
        return;
    g_assert(token->callback);
    // The waiter may already have woken by itself and uninstalled, as the uninstall does not wait
    // for this call. The callback's data must therefore stay valid until the callback has run.
    token->callback(token->data);
    vorneg_g_free(token);
}

void vorn_thread_info_self_interrupt(void)
{
    VornInterruptToken* token = set_interrupt_state(vorn_thread_info_current_unchecked());
    // A thread interrupting itself is not inside a wait, so it can have no token installed.
    g_assert(!token);
}

void vorn_thread_info_clear_self_interrupt(void)
{
    // Swapping only from the interrupted state leaves a plain null word alone, and the assertion
    // catches a call made while a token is installed.
    VornInterruptToken* previous_token = cas_token(vorn_thread_info_current(), INTERRUPT_STATE, nullptr);
    g_assert(previous_token == NULL || previous_token == INTERRUPT_STATE);
}

void vorn_thread_info_describe_interrupt_token(VornThreadInfo* info, GString* text)
{
    g_assertf(info, "%s", "");
    // Swapping null for null changes nothing and serves as an atomic read. The token is only
    // compared, not dereferenced, since its owner may free it at any moment.
    VornInterruptToken* token = cas_token(info, nullptr, nullptr);
    if (!token)
        vorneg_g_string_append(text, "not waiting");
    else if (token == INTERRUPT_STATE)
        vorneg_g_string_append(text, "interrupted state");
    else
        vorneg_g_string_append(text, "waiting");
}

bool vorn_thread_info_is_interrupt_state(VornThreadInfo* info)
{
    g_assertf(info, "%s", "");
    return __atomic_load_n(token_word(info), __ATOMIC_SEQ_CST) == INTERRUPT_STATE;
}

int32_t vorn_thread_info_sleep(uint32_t ms, bool* alerted)
{
    if (ms == 0) {
        vorn_thread_info_yield();
        // This only looks at the state, so a pending interrupt stays set for the next wait.
        return vorn_thread_info_is_interrupt_state(vorn_thread_info_current_unchecked()) ? WAIT_IO_COMPLETION : 0;
    }
    // Passing alerted is what makes the sleep interruptible; without it, the full interval is
    // slept and the result is 0.
    if (alerted) {
        *alerted = false;
        return sleep_interruptible(ms, alerted);
    }
    VORN_STACKDATA_NAMED(stackdata, "vorn_thread_info_sleep");
    // The region lets the collector proceed while this thread is blocked. The exit needs the same
    // cookie and stack data.
    void* cookie = vorn_threads_enter_gc_safe_region_internal(&stackdata);
    sleep_uninterruptibly(ms);
    vorn_threads_exit_gc_safe_region_internal(cookie, &stackdata);
    return 0;
}

void vorn_thread_info_usleep(uint64_t us)
{
    VORN_STACKDATA_NAMED(stackdata, "vorn_thread_info_usleep");
    void* cookie = vorn_threads_enter_gc_safe_region_internal(&stackdata);
    vorneg_g_usleep(us);
    vorn_threads_exit_gc_safe_region_internal(cookie, &stackdata);
}

VornThreadHandle* vorn_thread_handle_new(void)
{
    auto* handle = static_cast<VornThreadHandle*>(vorneg_malloc0(sizeof(VornThreadHandle)));
    // This first reference belongs to the caller, who gives it up with
    // vorn_threads_close_thread_handle.
    handle->ref = 1;
    handle->destroy = thread_handle_destroy;
    vorn_os_event_init(&handle->thread_exited, false);
    return handle;
}

void vorn_thread_handle_set_event(VornThreadHandle* handle)
{
    vorn_os_event_set(&handle->thread_exited);
}

VornThreadHandle* vorn_threads_open_thread_handle(VornThreadHandle* handle)
{
    VornThreadHandle* refcount = handle;
    g_assert(refcount);
    uint32_t old_ref;
    do {
        old_ref = __atomic_load_n(&handle->ref, __ATOMIC_SEQ_CST);
        // A count of 0 means the handle is already being destroyed. The compare-and-swap loop,
        // unlike a plain increment, cannot revive it; callers must already hold a reference.
        if (old_ref == 0)
            g_error("%s: cannot increment a ref with value 0", "vorn_refcount_increment");
    } while (!__atomic_compare_exchange_n(&handle->ref, &old_ref, old_ref + 1, false, __ATOMIC_SEQ_CST, __ATOMIC_SEQ_CST));
    return handle;
}

void vorn_threads_close_thread_handle(VornThreadHandle* handle)
{
    if (!handle)
        return;
    uint32_t old_ref;
    do {
        old_ref = __atomic_load_n(&handle->ref, __ATOMIC_SEQ_CST);
        if (old_ref == 0)
            g_error("%s: cannot decrement a ref with value 0", "vorn_refcount_decrement");
    } while (!__atomic_compare_exchange_n(&handle->ref, &old_ref, old_ref - 1, false, __ATOMIC_SEQ_CST, __ATOMIC_SEQ_CST));
    // old_ref is the count before the decrement, so only the call that went from 1 to 0 destroys
    // the handle. Going from 2 to 1 leaves it alive.
    if (old_ref == 1 && handle->destroy)
        handle->destroy(handle);
}

void* vorn_threads_open_native_thread_handle(void)
{
    return nullptr;
}

void vorn_threads_close_native_thread_handle(void*) {}

int vorn_thread_info_wait_one_handle(VornThreadHandle* handle, uint32_t timeout, bool alertable)
{
    // No reference is taken for the wait, so the caller must hold one until it returns.
    int32_t res = vorn_os_event_wait_one(&handle->thread_exited, timeout, alertable);
    switch (res) {
    case VORN_OS_EVENT_WAIT_RET_SUCCESS_0:
    case VORN_OS_EVENT_WAIT_RET_ALERTED:
    case VORN_OS_EVENT_WAIT_RET_TIMEOUT:
        return res;
    default:
        g_error("%s: unknown res value %d", "vorn_thread_info_wait_one_handle", res);
    }
}

void vorn_threads_join_mutex_init(void)
{
    // Must run before the first vorn_threads_join_lock.
    vorn_os_mutex_init(&join_mutex);
}

void vorn_threads_join_lock(void)
{
    vorn_os_mutex_lock(&join_mutex);
}

void vorn_threads_join_unlock(void)
{
    vorn_os_mutex_unlock(&join_mutex);
}
