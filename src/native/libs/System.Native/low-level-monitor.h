// The low-level monitor the managed thread pool and wait handles build on: a mutex and a
// condition variable in one heap block, addressed by managed code from create to destroy.
#pragma once

#include <pthread.h>

#include <cstdint>

struct LowLevelMonitor {
    pthread_mutex_t mutex;
    pthread_cond_t condition;
};

extern "C" {
LowLevelMonitor *SystemNative_LowLevelMonitor_Create(void);
void SystemNative_LowLevelMonitor_Destroy(LowLevelMonitor *monitor);
void SystemNative_LowLevelMonitor_Acquire(LowLevelMonitor *monitor);
void SystemNative_LowLevelMonitor_Release(LowLevelMonitor *monitor);
void SystemNative_LowLevelMonitor_Wait(LowLevelMonitor *monitor);
int32_t SystemNative_LowLevelMonitor_TimedWait(LowLevelMonitor *monitor, int32_t timeoutMilliseconds);
void SystemNative_LowLevelMonitor_Signal_Release(LowLevelMonitor *monitor);
}
