// OS events. A waiter adds a condition variable of its own stack to every event it waits on
// and is signalled through it; timed waits measure elapsed time on the steady millisecond
// clock and wait only for what remains. An alertable wait shares a reference-counted record
// with the interrupt callback, so whichever of the two finishes last frees it, exactly once.
#include "utils/locks/vorn-os-event.h"

#include "eglib/glib.h"
#include "utils/locks/vorn-os-mutex.h"
#include "utils/threads/vorn-thread-interrupt.h"
#include "utils/threads/vorn-threads.h"
#include "utils/os/vorn-time.h"

#include <atomic>

namespace {

enum : int32_t {
    VORN_LAZY_INIT_STATUS_NOT_INITIALIZED = 0,
    VORN_LAZY_INIT_STATUS_INITIALIZING = 1,
    VORN_LAZY_INIT_STATUS_INITIALIZED = 2,
};

int32_t status;
vorn_mutex_t signal_mutex;

struct OSEventWaitData {
    int32_t ref;
    VornOSEvent event;
};

int32_t vorn_atomic_load_i32(int32_t* word) { return __atomic_load_n(word, __ATOMIC_SEQ_CST); }

bool vorn_lazy_is_initialized(int32_t* lazy_init)
{
    vorn_memory_barrier();
    return vorn_atomic_load_i32(lazy_init) == VORN_LAZY_INIT_STATUS_INITIALIZED;
}

void initialize_signal_mutex(int32_t* lazy_init)
{
    int32_t expected = VORN_LAZY_INIT_STATUS_NOT_INITIALIZED;
    if (vorn_atomic_load_i32(lazy_init) == expected &&
        __atomic_compare_exchange_n(lazy_init, &expected, VORN_LAZY_INIT_STATUS_INITIALIZING, false,
                                    __ATOMIC_SEQ_CST, __ATOMIC_SEQ_CST)) {
        vorn_os_mutex_init(&signal_mutex);
        __atomic_store_n(lazy_init, VORN_LAZY_INIT_STATUS_INITIALIZED, __ATOMIC_SEQ_CST);
        return;
    }
    while (vorn_atomic_load_i32(lazy_init) == VORN_LAZY_INIT_STATUS_INITIALIZING)
        vorn_thread_info_yield();
    vorn_memory_barrier();
    g_assert(vorn_atomic_load_i32 (lazy_init) >= VORN_LAZY_INIT_STATUS_INITIALIZED);
}

void destroy_private_event_and_free(OSEventWaitData* data)
{
    vorn_os_event_destroy(&data->event);
    vorneg_g_free(data);
}

void signal_and_unref(void* user_data)
{
    auto* data = static_cast<OSEventWaitData*>(user_data);
    vorn_os_event_set(&data->event);
    if (__atomic_sub_fetch(&data->ref, 1, __ATOMIC_SEQ_CST) == 0)
        destroy_private_event_and_free(data);
}

// Counts the signalled events; the lowest signalled index or -1.
int lowest_signalled(VornOSEvent** events, size_t nevents, size_t* count)
{
    int lowest = -1;
    *count = 0;
    for (size_t i = 0; i < nevents; i++) {
        if (events[i]->signalled) {
            ++*count;
            if (lowest == -1)
                lowest = static_cast<int>(i);
        }
    }
    return lowest;
}

// Waits under the event mutex until the wait condition holds or the time runs out.
int wait_signalled(VornOSEvent** events, size_t nevents, bool waitall, uint32_t timeout_ms,
                   OSEventWaitData* data, vorn_cond_t* cond, int64_t start)
{
    for (;;) {
        size_t count;
        int lowest = lowest_signalled(events, nevents, &count);
        bool alerted = data && data->event.signalled;
        if (alerted || (waitall ? count == nevents : count > 0))
            return lowest;
        if (timeout_ms == VORN_INFINITE_WAIT) {
            vorn_os_cond_wait(cond, &signal_mutex);
            continue;
        }
        int64_t elapsed = vorn_msec_ticks() - start;
        if (elapsed >= static_cast<int64_t>(timeout_ms))
            return VORN_OS_EVENT_WAIT_RET_TIMEOUT;
        if (vorn_os_cond_timedwait(cond, &signal_mutex, timeout_ms - static_cast<uint32_t>(elapsed)) != 0)
            return VORN_OS_EVENT_WAIT_RET_TIMEOUT;
    }
}

// Installs the interrupt callback with a new shared record; false when the thread is already
// interrupted (the record is gone again).
bool begin_alertable_wait(OSEventWaitData** out)
{
    auto* data = g_new0(OSEventWaitData, 1);
    data->ref = 2;
    vorn_os_event_init(&data->event, false);
    bool interrupted;
    vorn_thread_info_install_interrupt(signal_and_unref, data, &interrupted);
    if (interrupted) {
        destroy_private_event_and_free(data);
        return false;
    }
    *out = data;
    return true;
}

// Removes the callback; true when the interrupt came. The side that drops the last
// reference frees the record; without an interrupt the callback never runs, so the waiter does.
bool end_alertable_wait(OSEventWaitData* data)
{
    bool interrupted;
    vorn_thread_info_uninstall_interrupt(&interrupted);
    if (!interrupted) {
        destroy_private_event_and_free(data);
        return false;
    }
    if (__atomic_sub_fetch(&data->ref, 1, __ATOMIC_SEQ_CST) == 0)
        destroy_private_event_and_free(data);
    return true;
}

} // namespace

void vorn_os_event_init(VornOSEvent* event, bool initial)
{
    g_assert(event);
    initialize_signal_mutex(&status);
    event->conds = vorneg_g_ptr_array_new();
    event->signalled = initial;
}

void vorn_os_event_destroy(VornOSEvent* event)
{
    g_assert(vorn_lazy_is_initialized (&status));
    g_assert(event);
    if (event->conds->len > 0)
        g_error("%s: cannot destroy osevent, there are still %d threads waiting on it", "vorn_os_event_destroy",
                event->conds->len);
    vorneg_g_ptr_array_free(event->conds, true);
}

void vorn_os_event_set(VornOSEvent* event)
{
    g_assert(vorn_lazy_is_initialized (&status));
    g_assert(event);
    vorn_os_mutex_lock(&signal_mutex);
    event->signalled = true;
    for (uint32_t i = 0; i < event->conds->len; i++)
        vorn_os_cond_signal(static_cast<vorn_cond_t*>(g_ptr_array_index(event->conds, i)));
    vorn_os_mutex_unlock(&signal_mutex);
}

int vorn_os_event_wait_one(VornOSEvent* event, uint32_t timeout_ms, bool alertable)
{
    return vorn_os_event_wait_multiple(&event, 1, true, timeout_ms, alertable);
}

int vorn_os_event_wait_multiple(VornOSEvent** events, size_t nevents, bool waitall, uint32_t timeout_ms,
                                bool alertable)
{
    g_assert(vorn_lazy_is_initialized (&status));
    g_assert(events);
    g_assert(nevents > 0);
    g_assert(nevents <= VORN_OS_EVENT_WAIT_MAXIMUM_OBJECTS);
    for (size_t i = 0; i < nevents; ++i)
        g_assert(events [i]);

    OSEventWaitData* data = nullptr;
    if (alertable && !begin_alertable_wait(&data))
        return VORN_OS_EVENT_WAIT_RET_ALERTED;

    int64_t start = timeout_ms != VORN_INFINITE_WAIT ? vorn_msec_ticks() : 0;
    vorn_cond_t signal_cond;
    vorn_os_cond_init(&signal_cond);
    vorn_os_mutex_lock(&signal_mutex);
    for (size_t i = 0; i < nevents; i++)
        vorneg_g_ptr_array_add(events[i]->conds, &signal_cond);
    if (data)
        vorneg_g_ptr_array_add(data->event.conds, &signal_cond);

    int ret = wait_signalled(events, nevents, waitall, timeout_ms, data, &signal_cond, start);

    for (size_t i = 0; i < nevents; i++)
        vorneg_g_ptr_array_remove(events[i]->conds, &signal_cond);
    if (data)
        vorneg_g_ptr_array_remove(data->event.conds, &signal_cond);
    vorn_os_mutex_unlock(&signal_mutex);
    vorn_os_cond_destroy(&signal_cond);

    if (data && end_alertable_wait(data))
        return VORN_OS_EVENT_WAIT_RET_ALERTED;
    return ret;
}
