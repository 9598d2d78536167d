// LIFO semaphore. A wait keeps one deadline on the steady clock: a wake-up without a signal
// waits again only for the time that remains, never for the whole timeout again.
#include "utils/locks/vorn-lifo-semaphore.h"

#include "eglib/glib.h"
#include "utils/os/vorn-time.h"

namespace {

// Keeps a linked list of stack entries and a count of unclaimed signals, both guarded by the
// semaphore's mutex. A wait first takes a pending signal; failing that, it pushes its entry and
// sleeps on the entry's own condition. A release pops entries from the head and adds what is left
// over to the count. The count grows only when the list is empty and a waiter queues only when the
// count is zero, so the two are never both non-empty.
void push_waiter(VornLifoSemaphore* semaphore, LifoSemaphoreWaitEntry* entry)
{
    entry->previous = nullptr;
    entry->next = semaphore->head;
    if (semaphore->head)
        semaphore->head->previous = entry;
    semaphore->head = entry;
}

void unlink_waiter(VornLifoSemaphore* semaphore, LifoSemaphoreWaitEntry* entry)
{
    if (semaphore->head == entry)
        semaphore->head = entry->next;
    if (entry->next)
        entry->next->previous = entry->previous;
    if (entry->previous)
        entry->previous->next = entry->next;
}

// Waits until signalled or the deadline passes; 0 when woken, -1 when the time ran out.
int wait_until_signaled(VornLifoSemaphore* semaphore, LifoSemaphoreWaitEntry* entry, uint32_t timeout_ms)
{
    int64_t deadline = timeout_ms == VORN_INFINITE_WAIT ? 0 : vorn_msec_ticks() + timeout_ms;
    int res = 0;
    // The flag is tested before the clock, so a signal that arrives together with the deadline
    // still counts. With a timeout of 100 begun at tick 1000, a stray wake-up at 1040 waits
    // another 60.
    while (res == 0 && !entry->signaled) {
        uint32_t wait_ms = VORN_INFINITE_WAIT;
        if (timeout_ms != VORN_INFINITE_WAIT) {
            int64_t left = deadline - vorn_msec_ticks();
            if (left <= 0)
                return -1;
            wait_ms = static_cast<uint32_t>(left);
        }
        res = vorn_coop_cond_timedwait(&entry->condition, &semaphore->mutex, wait_ms);
    }
    return res;
}

} // namespace

VornLifoSemaphore* vorn_lifo_semaphore_init(void)
{
    auto* semaphore = g_new0(VornLifoSemaphore, 1);
    semaphore->kind = 1;
    vorn_coop_mutex_init(&semaphore->mutex);
    return semaphore;
}

void vorn_lifo_semaphore_delete(VornLifoSemaphore* semaphore)
{
    // Queued entries live on their waiters' stacks and use this mutex, so the list must be empty
    // here.
    g_assert(semaphore->head == NULL);
    vorn_coop_mutex_destroy(&semaphore->mutex);
    vorneg_g_free(semaphore);
}

int32_t vorn_lifo_semaphore_timed_wait(VornLifoSemaphore* semaphore, int32_t timeout_ms)
{
    LifoSemaphoreWaitEntry wait_entry = {};
    vorn_coop_cond_init(&wait_entry.condition);
    vorn_coop_mutex_lock(&semaphore->mutex);
    if (semaphore->pending_signals > 0) {
        --semaphore->pending_signals;
        vorn_coop_cond_destroy(&wait_entry.condition);
        vorn_coop_mutex_unlock(&semaphore->mutex);
        return 1;
    }
    push_waiter(semaphore, &wait_entry);
    // A timeout of -1 becomes 0xFFFFFFFF, which is VORN_INFINITE_WAIT. If a release popped the
    // entry while the timed-out wait was retaking the mutex, its links are already null and
    // unlinking changes nothing; the result is then still 1.
    if (wait_until_signaled(semaphore, &wait_entry, static_cast<uint32_t>(timeout_ms)) != 0)
        unlink_waiter(semaphore, &wait_entry);
    vorn_coop_cond_destroy(&wait_entry.condition);
    vorn_coop_mutex_unlock(&semaphore->mutex);
    return wait_entry.signaled;
}

void vorn_lifo_semaphore_release(VornLifoSemaphore* semaphore, uint32_t count)
{
    vorn_coop_mutex_lock(&semaphore->mutex);
    while (count > 0) {
        LifoSemaphoreWaitEntry* wait_entry = semaphore->head;
        if (!wait_entry) {
            // A release of 5 with two waiters wakes both and leaves 3 pending.
            semaphore->pending_signals += count;
            break;
        }
        semaphore->head = wait_entry->next;
        if (semaphore->head)
            semaphore->head->previous = nullptr;
        wait_entry->previous = nullptr;
        wait_entry->next = nullptr;
        wait_entry->signaled = 1;
        // Signalling under the mutex keeps the entry alive: its waiter cannot return and give up
        // its stack frame before the mutex is released.
        vorn_coop_cond_signal(&wait_entry->condition);
        --count;
    }
    vorn_coop_mutex_unlock(&semaphore->mutex);
}
