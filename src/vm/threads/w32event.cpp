// Events on the emulated handle table (see w32event.h).
#include "vm/threads/w32event.h"

#include "eglib/glib.h"
#include "utils/diagnostics/vorn-logger.h"
#include "vm/threads/w32handle.h"

namespace {

// Supplies the event type of the handle table and the calls that create, set and close event
// handles. vorn_w32event_init has to run before the first create, because vorn_w32handle_new asks
// the registered operations for the data size. Setting an event goes through event_handle_signal
// to the table, which wakes waiters; a woken waiter then takes the event through event_handle_own.
// After creation, the signalled flag and set_count change under the entry's mutex.
VornW32HandleEvent *event_of(VornW32Handle *h)
{
    return static_cast<VornW32HandleEvent *>(h->specific);
}

// Sets the event: a manual one wakes every waiter, an auto-reset one a single waiter.
void event_handle_signal(VornW32Handle *h)
{
    VornW32HandleEvent *event = event_of(h);
    vorn_trace(G_LOG_LEVEL_DEBUG, VORN_TRACE_IO_LAYER_EVENT, "%s: signalling %s handle %p", __func__,
               vorn_w32handle_get_typename(h->type), (void *)h);
    if (event->manual) {
        vorn_w32handle_set_signal_state(h, true, true);
    } else {
        // Assigned rather than incremented: two sets before a wait still leave 1, so one waiter is
        // released.
        event->set_count = 1;
        vorn_w32handle_set_signal_state(h, true, false);
    }
}

// Reached from own_it in the wait path, with the entry's mutex held and the signalled flag already
// seen true. A manual event is left untouched, so later waits succeed too.
bool event_handle_own(VornW32Handle *h, bool *abandoned)
{
    VornW32HandleEvent *event_handle = event_of(h);
    *abandoned = false;
    vorn_trace(G_LOG_LEVEL_DEBUG, VORN_TRACE_IO_LAYER_EVENT, "%s: owning %s handle %p", __func__,
               vorn_w32handle_get_typename(h->type), (void *)h);
    if (!event_handle->manual) {
        g_assert(event_handle->set_count > 0);
        if (--event_handle->set_count == 0)
            vorn_w32handle_set_signal_state(h, false, false);
    }
    return true;
}

void event_details(VornW32Handle *h)
{
    VornW32HandleEvent *event = event_of(h);
    vorneg_g_print("manual: %s, set_count: %d", event->manual ? "TRUE" : "FALSE", event->set_count);
}

const char *event_typename(void)
{
    return "Event";
}

size_t event_typesize(void)
{
    return sizeof(VornW32HandleEvent);
}

const VornW32HandleOps event_ops = {
    nullptr, event_handle_signal, event_handle_own, nullptr, nullptr, nullptr, event_details, event_typename,
    event_typesize,
};

} // namespace

void vorn_w32event_init(void)
{
    vorn_w32handle_register_ops(VORN_W32TYPE_EVENT, &event_ops);
    // Without the OWN and SPECIAL_WAIT capabilities, vorn_w32handle_wait_one uses its ordinary
    // loop on the signalled flag.
    vorn_w32handle_register_capabilities(VORN_W32TYPE_EVENT, VORN_W32HANDLE_CAP_WAIT | VORN_W32HANDLE_CAP_SIGNAL);
}

void *vorn_w32event_create(bool manual, bool initial)
{
    // create(false, true) gives {0, 1}, ready for one waiter; a manual event keeps set_count at 0
    // because its flag alone decides.
    VornW32HandleEvent data {manual, !manual && initial ? 1 : 0};
    vorn_trace(G_LOG_LEVEL_DEBUG, VORN_TRACE_IO_LAYER_EVENT, "%s: creating %s handle", __func__, "Event");
    void *handle = vorn_w32handle_new(VORN_W32TYPE_EVENT, &data);
    if (handle == INVALID_HANDLE_VALUE) {
        g_warning("%s: error creating %s handle", __func__, "Event");
        return nullptr;
    }
    VornW32Handle *h = nullptr;
    if (!vorn_w32handle_lookup_and_ref(handle, &h))
        g_error("%s: unknown handle %p", __func__, handle);
    if (h->type != VORN_W32TYPE_EVENT)
        g_error("%s: unknown event handle %p", __func__, handle);
    // The flag is set without a wake-up, since the handle has not been returned yet and has no
    // waiters.
    if (initial) {
        vorn_w32handle_lock(h);
        h->signalled = true;
        vorn_w32handle_unlock(h);
    }
    vorn_trace(G_LOG_LEVEL_DEBUG, VORN_TRACE_IO_LAYER_EVENT, "%s: created %s handle %p", __func__, "Event", handle);
    vorn_w32handle_unref(h);
    return handle;
}

void vorn_w32event_set(void *handle)
{
    VornW32Handle *h = nullptr;
    if (!vorn_w32handle_lookup_and_ref(handle, &h)) {
        g_warning("%s: unknown handle %p", __func__, handle);
        return;
    }
    if (h->type != VORN_W32TYPE_EVENT) {
        g_warning("%s: unknown event handle %p", __func__, handle);
        vorn_w32handle_unref(h);
        return;
    }
    vorn_trace(G_LOG_LEVEL_DEBUG, VORN_TRACE_IO_LAYER_EVENT, "%s: setting %s handle %p", __func__, "Event", handle);
    vorn_w32handle_lock(h);
    event_handle_signal(h);
    vorn_w32handle_unlock(h);
    vorn_w32handle_unref(h);
}

void vorn_w32event_close(void *handle)
{
    // Gives up the creator's reference; a thread still waiting holds its own, so the entry
    // outlives the wait.
    vorn_w32handle_close(handle);
}
