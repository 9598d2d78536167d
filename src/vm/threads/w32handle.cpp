// The emulated handle table (see w32handle.h).
//
// Reference counts change only by compare-and-swap. scan_mutex serialises creating and
// destroying entries; one entry's signal state and type data are guarded by its own mutex. A
// waiter holds its entry's mutex except while asleep on the entry's condition, so a signal between
// its check and its sleep is not lost. Lock order: entry mutex before global_signal_mutex.
#include "vm/threads/w32handle.h"

#include <atomic>
#include <cstring>
#include <mutex>

#include "eglib/glib.h"
#include "utils/diagnostics/vorn-logger.h"
#include "utils/locks/vorn-os-mutex.h"
#include "utils/threads/vorn-thread-interrupt.h"
#include "utils/os/vorn-time.h"

namespace {

// Hands out, counts, signals and waits on the entries of a process-wide handle table. An entry is
// claimed from a linked list of slots under scan_mutex, starts with one reference, and is wiped
// for reuse when the last reference goes. Signalling sets the entry's flag and wakes sleepers on
// its condition; vorn_w32handle_wait_one loops on that flag and lets the type's own operation take
// the handle. Type operations have to be registered before an entry with type data is created.
constexpr int kSlotSize = 240;

struct HandleSlot {
    HandleSlot *next;
    VornW32Handle entries[kSlotSize];
};

std::once_flag init_once;
vorn_mutex_t scan_mutex;
VornCoopMutex global_signal_mutex;
VornCoopCond global_signal_cond;
HandleSlot *handles_slots_first;
HandleSlot *handles_slots_last;
// Where the next search for a free entry starts.
HandleSlot *search_slot;
// May equal kSlotSize after the last entry of a slot was handed out; the next search then falls
// through to the following slot.
int search_index;
const VornW32HandleOps *handle_ops[VORN_W32TYPE_COUNT];
uint32_t handle_caps[VORN_W32TYPE_COUNT];

// Wraps the plain ref field for atomic access, so the entry stays a simple struct that destroy can
// clear with memset.
std::atomic_ref<uint32_t> ref_of(VornW32Handle *h)
{
    return std::atomic_ref<uint32_t>(h->ref);
}

// Tolerates unregistered and out-of-range types, unlike vorn_w32handle_get_typename, so the trace
// calls in this table can use it for any entry.
const char *type_name_of(VornW32Handle *h)
{
    const VornW32HandleOps *ops = h->type < VORN_W32TYPE_COUNT ? handle_ops[h->type] : nullptr;
    return ops && ops->type_name ? ops->type_name() : "unused";
}

bool has_cap(VornW32Type type, uint32_t cap)
{
    return type < VORN_W32TYPE_COUNT && (handle_caps[type] & cap);
}

HandleSlot *slot_new(void)
{
    return g_new0(HandleSlot, 1);
}

// The first free entry from (slot, index) to the end of the list; null when there is none.
VornW32Handle *find_free_from(HandleSlot *slot, int index)
{
    for (; slot; slot = slot->next, index = 0) {
        for (int i = index; i < kSlotSize; i++) {
            // A zero type marks a free entry. The caller holds scan_mutex until it has written the
            // new type, otherwise two creators could claim the same entry.
            if (slot->entries[i].type == VORN_W32TYPE_UNUSED) {
                search_slot = slot;
                // Handing out entry 239 stores 240, so the next search skips this slot's inner
                // loop and goes on at index 0 of the next slot.
                search_index = i + 1;
                return &slot->entries[i];
            }
        }
    }
    return nullptr;
}

// Searches in three steps: from the remembered position to the end, then from the first slot to
// pick up entries freed behind that position, and last by appending a new slot. Slots are only
// added at the tail, so entry addresses stay valid.
VornW32Handle *find_free_locked(void)
{
    if (VornW32Handle *h = find_free_from(search_slot, search_index))
        return h;
    if (VornW32Handle *h = find_free_from(handles_slots_first, 0))
        return h;
    HandleSlot *slot = slot_new();
    handles_slots_last->next = slot;
    handles_slots_last = slot;
    return find_free_from(slot, 0);
}

// Runs once the last reference is gone. The assertion holds because a waiter clears in_use before
// dropping its own reference.
void destroy(VornW32Handle *handle_data)
{
    g_assert(!handle_data->in_use);
    // Type and data pointer are copied out first, because the memset below zeroes the entry and so
    // makes it free for another creator.
    VornW32Type type = handle_data->type;
    void *specific = handle_data->specific;
    vorn_os_mutex_lock(&scan_mutex);
    vorn_trace(G_LOG_LEVEL_DEBUG, VORN_TRACE_W32HANDLE, "%s: destroy %s handle %p", __func__, type_name_of(handle_data),
               (void *)handle_data);
    vorn_coop_mutex_destroy(&handle_data->signal_mutex);
    vorn_coop_cond_destroy(&handle_data->signal_cond);
    memset(handle_data, 0, sizeof(*handle_data));
    vorn_os_mutex_unlock(&scan_mutex);
    const VornW32HandleOps *ops = handle_ops[type];
    if (specific) {
        // Works on the saved pointer with scan_mutex released, so a type's close operation does
        // not run under the table lock.
        if (ops && ops->close)
            ops->close(specific);
        memset(specific, 0, ops && ops->typesize ? ops->typesize() : 0);
        vorneg_g_free(specific);
    }
}

// The interrupt callback of a sleeping waiter: wakes it under the entry's mutex, then drops the
// lookup reference and the waiter's extra one.
void signal_handle_and_unref(void *handle)
{
    VornW32Handle *h = nullptr;
    if (!vorn_w32handle_lookup_and_ref(handle, &h))
        g_error("%s: unknown handle %p", __func__, handle);
    // The waiter holds this mutex from its check until it sleeps, so the broadcast cannot fall
    // between the two and be missed.
    vorn_coop_mutex_lock(&h->signal_mutex);
    vorn_coop_cond_broadcast(&h->signal_cond);
    vorn_coop_mutex_unlock(&h->signal_mutex);
    // Two drops: one for the lookup just above, one for the reference that
    // vorn_w32handle_timedwait_signal_handle took for this callback.
    vorn_w32handle_unref(h);
    vorn_w32handle_unref(h);
}

void init_tables(void)
{
    vorn_os_mutex_init(&scan_mutex);
    vorn_coop_mutex_init(&global_signal_mutex);
    vorn_coop_cond_init(&global_signal_cond);
    // One slot has to exist from the start, because find_free_locked appends through
    // handles_slots_last without a null check.
    handles_slots_first = handles_slots_last = search_slot = slot_new();
    search_index = 0;
}

} // namespace

void vorn_w32handle_init(void)
{
    std::call_once(init_once, init_tables);
}

void vorn_w32handle_register_ops(VornW32Type type, const VornW32HandleOps *ops)
{
    handle_ops[type] = ops;
}

void vorn_w32handle_register_capabilities(VornW32Type type, uint32_t caps)
{
    handle_caps[type] = caps;
}

// Returns the entry's address as the handle, holding one reference for the caller. When
// handle_specific is given, the type's typesize bytes are copied into a heap block owned by the
// entry, so the caller's data may live on its stack.
void *vorn_w32handle_new(VornW32Type type, void *handle_specific)
{
    vorn_w32handle_init();
    vorn_os_mutex_lock(&scan_mutex);
    VornW32Handle *handle_data = find_free_locked();
    // Free entries were zeroed by g_new0 or by destroy, so a nonzero count here means a reference
    // outlived its entry.
    g_assert(handle_data->ref == 0);
    handle_data->type = type;
    handle_data->signalled = false;
    handle_data->ref = 1;
    vorn_coop_cond_init(&handle_data->signal_cond);
    vorn_coop_mutex_init(&handle_data->signal_mutex);
    if (handle_specific) {
        if (G_UNLIKELY(type >= VORN_W32TYPE_COUNT || !handle_ops[type] || !handle_ops[type]->typesize))
            vorn_assertion_message(__FILE__, __LINE__, "handle_ops [type]->typesize");
        size_t size = handle_ops[type]->typesize();
        handle_data->specific = vorneg_malloc(size);
        memcpy(handle_data->specific, handle_specific, size);
    }
    vorn_os_mutex_unlock(&scan_mutex);
    vorn_trace(G_LOG_LEVEL_DEBUG, VORN_TRACE_W32HANDLE, "%s: create %s handle %p", __func__, type_name_of(handle_data),
               (void *)handle_data);
    return handle_data;
}

// Adds a reference for a caller that already holds one, which is why a count of 0 is a fatal error
// here and not a failed lookup.
void *vorn_w32handle_duplicate(VornW32Handle *h)
{
    uint32_t old = ref_of(h).load();
    do {
        if (old == 0)
            g_error("%s: unknown handle %p", __func__, (void *)h);
    } while (!ref_of(h).compare_exchange_weak(old, old + 1));
    vorn_trace(G_LOG_LEVEL_DEBUG, VORN_TRACE_W32HANDLE, "%s: ref %s handle %p, ref: %d -> %d", __func__,
               type_name_of(h), (void *)h, old, old + 1);
    return h;
}

// Turns a handle value into an entry with an extra reference that the caller has to drop. Null,
// INVALID_HANDLE_VALUE, a count of 0 and an unused type all give false with *handle_data left
// null. The type is not matched against an expected one; callers do that themselves.
bool vorn_w32handle_lookup_and_ref(void *handle, VornW32Handle **handle_data)
{
    g_assert(handle_data);
    *handle_data = nullptr;
    if (handle == INVALID_HANDLE_VALUE || !handle)
        return false;
    auto *h = static_cast<VornW32Handle *>(handle);
    uint32_t old = ref_of(h).load();
    do {
        if (old == 0)
            return false;
    } while (!ref_of(h).compare_exchange_weak(old, old + 1));
    if (h->type == VORN_W32TYPE_UNUSED) {
        vorn_w32handle_unref(h);
        return false;
    }
    *handle_data = h;
    return true;
}

// Returns true for the caller that takes the count from 1 to 0; that caller alone has to destroy
// the entry, as vorn_w32handle_unref does.
bool vorn_w32handle_unref_core(VornW32Handle *h)
{
    uint32_t old = ref_of(h).load();
    do {
        if (old == 0)
            g_error("%s: handle %p has ref %d, it should be >= 1", __func__, (void *)h, old);
    } while (!ref_of(h).compare_exchange_weak(old, old - 1));
    vorn_trace(G_LOG_LEVEL_DEBUG, VORN_TRACE_W32HANDLE, "%s: unref %s handle %p, ref: %d -> %d destroy: %s", __func__,
               type_name_of(h), (void *)h, old, old - 1, old - 1 == 0 ? "true" : "false");
    return old - 1 == 0;
}

void vorn_w32handle_unref(VornW32Handle *h)
{
    if (vorn_w32handle_unref_core(h))
        destroy(h);
}

// Gives up the reference that came with creation. The entry is destroyed at once only if nobody
// else, such as a waiting thread, still holds one.
bool vorn_w32handle_close(void *handle)
{
    if (handle == INVALID_HANDLE_VALUE || !handle)
        return false;
    auto *h = static_cast<VornW32Handle *>(handle);
    if (h->type == VORN_W32TYPE_UNUSED)
        return false;
    vorn_w32handle_unref(h);
    return true;
}

void vorn_w32handle_lock(VornW32Handle *h)
{
    vorn_coop_mutex_lock(&h->signal_mutex);
}

void vorn_w32handle_unlock(VornW32Handle *h)
{
    vorn_coop_mutex_unlock(&h->signal_mutex);
}

void vorn_w32handle_set_signal_state(VornW32Handle *h, bool state, bool broadcast)
{
    // Clearing wakes nobody, so it needs neither the global mutex nor the conditions.
    if (!state) {
        h->signalled = false;
        return;
    }
    vorn_coop_mutex_lock(&global_signal_mutex);
    // The flag is set before the wake-up, so a woken waiter finds it true when it checks again.
    h->signalled = true;
    if (broadcast)
        vorn_coop_cond_broadcast(&h->signal_cond);
    else
        vorn_coop_cond_signal(&h->signal_cond);
    vorn_coop_cond_broadcast(&global_signal_cond);
    vorn_coop_mutex_unlock(&global_signal_mutex);
}

const char *vorn_w32handle_get_typename(VornW32Type type)
{
    if (G_UNLIKELY(type >= VORN_W32TYPE_COUNT || !handle_ops[type]))
        vorn_assertion_message(__FILE__, __LINE__, "handle_ops [type]");
    if (G_UNLIKELY(!handle_ops[type]->type_name))
        vorn_assertion_message(__FILE__, __LINE__, "handle_ops [type]->type_name");
    return handle_ops[type]->type_name();
}

// Sleeps once on the entry's condition, with the entry's mutex held on entry and on return. A
// result of 0 means woken, not signalled, so the caller has to test the flag again. With alerted
// given, the sleep can also be ended by a thread interrupt.
int vorn_w32handle_timedwait_signal_handle(VornW32Handle *h, uint32_t timeout, bool *alerted)
{
    if (!alerted) {
        if (timeout == VORN_INFINITE_WAIT_MS) {
            vorn_coop_cond_wait(&h->signal_cond, &h->signal_mutex);
            return 0;
        }
        return vorn_coop_cond_timedwait(&h->signal_cond, &h->signal_mutex, timeout);
    }
    *alerted = false;
    // The extra reference belongs to the interrupt callback. Exactly one side drops it: the
    // callback if it runs, otherwise this function.
    vorn_w32handle_duplicate(h);
    bool interrupted = false;
    vorn_thread_info_install_interrupt(signal_handle_and_unref, h, &interrupted);
    // The interrupt was already pending, so the callback was not installed and its reference is
    // returned here without sleeping.
    if (interrupted) {
        vorn_w32handle_unref(h);
        *alerted = true;
        return 0;
    }
    int res = 0;
    if (timeout == VORN_INFINITE_WAIT_MS)
        vorn_coop_cond_wait(&h->signal_cond, &h->signal_mutex);
    else
        res = vorn_coop_cond_timedwait(&h->signal_cond, &h->signal_mutex, timeout);
    vorn_thread_info_uninstall_interrupt(&interrupted);
    if (interrupted)
        *alerted = true; // the callback ran and dropped the extra reference
    else
        vorn_w32handle_unref(h);
    return res;
}

// Takes a signalled handle for the caller: 0, or 64 when the own operation reports abandonment.
static VornW32HandleWaitRet own_it(VornW32Handle *h)
{
    bool abandoned = false;
    const VornW32HandleOps *ops = handle_ops[h->type];
    if (ops && ops->own_handle)
        ops->own_handle(h, &abandoned);
    return abandoned ? VORN_W32HANDLE_WAIT_RET_ABANDONED_0 : VORN_W32HANDLE_WAIT_RET_SUCCESS_0;
}

// Waits until the handle is signalled and takes it, or reports timeout, alert or failure. The
// lookup reference is held throughout, so a close by another thread cannot destroy the entry under
// the waiter.
VornW32HandleWaitRet vorn_w32handle_wait_one(void *handle, uint32_t timeout, bool alertable)
{
    VornW32Handle *h = nullptr;
    if (!vorn_w32handle_lookup_and_ref(handle, &h))
        return VORN_W32HANDLE_WAIT_RET_FAILED;
    const VornW32HandleOps *ops = handle_ops[h->type];
    if (has_cap(h->type, VORN_W32HANDLE_CAP_SPECIAL_WAIT)) {
        VornW32HandleWaitRet ret = VORN_W32HANDLE_WAIT_RET_FAILED;
        if (ops && ops->special_wait)
            ret = ops->special_wait(h, timeout, nullptr);
        vorn_w32handle_unref(h);
        return ret;
    }
    if (!has_cap(h->type, VORN_W32HANDLE_CAP_WAIT)) {
        vorn_w32handle_unref(h);
        return VORN_W32HANDLE_WAIT_RET_FAILED;
    }
    vorn_w32handle_lock(h);
    VornW32HandleWaitRet ret;
    // A type that reports the handle as already owned takes it again at once, whatever the
    // signalled flag says.
    if (has_cap(h->type, VORN_W32HANDLE_CAP_OWN) && ops->is_owned && ops->is_owned(h)) {
        ret = own_it(h);
    } else {
        h->in_use = 1;
        int64_t start = vorn_msec_ticks();
        for (;;) {
            // Tested before the timeout, so a wait of 0 ms still succeeds on a signalled handle.
            // After a wake-up it is tested again, since another waiter may have taken an
            // auto-reset event first.
            if (h->signalled) {
                ret = own_it(h);
                break;
            }
            if (ops && ops->prewait)
                ops->prewait(h);
            uint32_t left = timeout;
            if (timeout != VORN_INFINITE_WAIT_MS) {
                int64_t elapsed = vorn_msec_ticks() - start;
                if (elapsed >= (int64_t)timeout) {
                    ret = VORN_W32HANDLE_WAIT_RET_TIMEOUT;
                    break;
                }
                // Each round sleeps only for what is left: with a timeout of 100 and 30 ms gone,
                // 70. Early wake-ups therefore do not lengthen the total wait.
                left = (uint32_t)((int64_t)timeout - elapsed);
            }
            bool alerted = false;
            int res = vorn_w32handle_timedwait_signal_handle(h, left, alertable ? &alerted : nullptr);
            if (alerted) {
                ret = VORN_W32HANDLE_WAIT_RET_ALERTED;
                break;
            }
            if (res != 0) {
                ret = VORN_W32HANDLE_WAIT_RET_TIMEOUT;
                break;
            }
        }
        h->in_use = 0;
    }
    vorn_w32handle_unlock(h);
    vorn_w32handle_unref(h);
    return ret;
}
