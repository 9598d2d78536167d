// The thread pool's semaphore: waiters queue most recent first and a release hands each signal
// straight to one waiter (setting its flag before waking it), so the most recent waiter is
// served first and a woken waiter never competes for its signal. Signals with no waiter are
// kept as a pending count. A wait allocates nothing: its entry lives on the waiter's stack.
#pragma once

#include <cstdint>

#include "utils/locks/vorn-coop-sync.h"

struct LifoSemaphoreWaitEntry {
    LifoSemaphoreWaitEntry* previous; // nearer the head
    LifoSemaphoreWaitEntry* next;     // older
    VornCoopCond condition;
    int32_t signaled;
};

struct VornLifoSemaphore {
    VornCoopMutex mutex;
    uint32_t pending_signals;
    uint8_t kind; // 1: normal
    LifoSemaphoreWaitEntry* head;
};

VornLifoSemaphore* vorn_lifo_semaphore_init(void);
void vorn_lifo_semaphore_delete(VornLifoSemaphore* semaphore);
// 1 when a signal was taken, 0 when the timeout (milliseconds) ran out.
int32_t vorn_lifo_semaphore_timed_wait(VornLifoSemaphore* semaphore, int32_t timeout_ms);
void vorn_lifo_semaphore_release(VornLifoSemaphore* semaphore, uint32_t count);
