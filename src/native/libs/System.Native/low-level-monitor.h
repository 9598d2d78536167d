// The low-level monitor the managed thread pool and wait handles build on: a mutex and a
// condition variable in one heap block, addressed by managed code from create to destroy.
#pragma once

#include <pthread.h>

#include <cstdint>

struct LowLevelMonitor {
    pthread_mutex_t mutex;
    pthread_cond_t condition;
};

// Acquire, release, wait and signal-and-release return the platform call's status (0 on
// success); the managed callers do not use it.
extern "C" {
LowLevelMonitor *SystemNative_LowLevelMonitor_Create(void);
void SystemNative_LowLevelMonitor_Destroy(LowLevelMonitor *monitor);
int32_t SystemNative_LowLevelMonitor_Acquire(LowLevelMonitor *monitor);
int32_t SystemNative_LowLevelMonitor_Release(LowLevelMonitor *monitor);
int32_t SystemNative_LowLevelMonitor_Wait(LowLevelMonitor *monitor);
int32_t SystemNative_LowLevelMonitor_TimedWait(LowLevelMonitor *monitor, int32_t timeoutMilliseconds);
int32_t SystemNative_LowLevelMonitor_Signal_Release(LowLevelMonitor *monitor);
}
