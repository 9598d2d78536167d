// Plain counting semaphores over the Mach semaphore calls (first-in-first-out policy). Waits
// take unsigned 32-bit millisecond timeouts (VORN_INFINITE_WAIT for none) and answer success,
// alerted or timed out. A wait that the platform aborts is retried unless it is alertable.
// Timed waits measure the remaining time on the monotonic clock, so a retry never restarts
// the full timeout and wall-clock changes do not affect it. Unexpected answers are fatal.
#pragma once

#include <cstdint>

#include "platform/mach-semaphore.h"
#include "utils/locks/vorn-os-mutex.h"

typedef semaphore_t VornSemType;

enum VornSemTimedwaitRet : int32_t {
    VORN_SEM_TIMEDWAIT_RET_SUCCESS = 0,
    VORN_SEM_TIMEDWAIT_RET_ALERTED = -1,
    VORN_SEM_TIMEDWAIT_RET_TIMEDOUT = -2,
};

enum VornSemFlags : uint32_t {
    VORN_SEM_FLAGS_NONE = 0,
    VORN_SEM_FLAGS_ALERTABLE = 1 << 0,
};

void vorn_os_sem_init(VornSemType* sem, int value);
void vorn_os_sem_destroy(VornSemType* sem);
void vorn_os_sem_post(VornSemType* sem);
int vorn_os_sem_wait(VornSemType* sem, uint32_t flags);
int vorn_os_sem_timedwait(VornSemType* sem, uint32_t timeout_ms, uint32_t flags);
