// Low-level monitor over POSIX threads, both parts with default attributes. Timed waits go
// through the platform's relative condition wait, which measures on a monotonic clock, so a
// wait "at most N milliseconds from now" is neither stretched nor cut short when the wall clock
// is set.
#include "native/libs/System.Native/low-level-monitor.h"

#include "platform/pthread-np.h"

#include <cstdlib>
#include <ctime>

extern "C" LowLevelMonitor *SystemNative_LowLevelMonitor_Create(void)
{
    auto *monitor = static_cast<LowLevelMonitor *>(malloc(sizeof(LowLevelMonitor)));
    if (!monitor)
        return nullptr;
    if (pthread_mutex_init(&monitor->mutex, nullptr) != 0) {
        free(monitor);
        return nullptr;
    }
    if (pthread_cond_init(&monitor->condition, nullptr) != 0) {
        pthread_mutex_destroy(&monitor->mutex);
        free(monitor);
        return nullptr;
    }
    return monitor;
}

extern "C" void SystemNative_LowLevelMonitor_Destroy(LowLevelMonitor *monitor)
{
    if (!monitor)
        return;
    pthread_cond_destroy(&monitor->condition);
    pthread_mutex_destroy(&monitor->mutex);
    free(monitor);
}

extern "C" int32_t SystemNative_LowLevelMonitor_Acquire(LowLevelMonitor *monitor)
{
    return pthread_mutex_lock(&monitor->mutex);
}

extern "C" int32_t SystemNative_LowLevelMonitor_Release(LowLevelMonitor *monitor)
{
    return pthread_mutex_unlock(&monitor->mutex);
}

extern "C" int32_t SystemNative_LowLevelMonitor_Wait(LowLevelMonitor *monitor)
{
    return pthread_cond_wait(&monitor->condition, &monitor->mutex);
}

extern "C" int32_t SystemNative_LowLevelMonitor_TimedWait(LowLevelMonitor *monitor, int32_t timeoutMilliseconds)
{
    // A negative time-out has already run out.
    int32_t timeout = timeoutMilliseconds < 0 ? 0 : timeoutMilliseconds;
    struct timespec relative = {timeout / 1000, (timeout % 1000) * 1000000L};
    return pthread_cond_timedwait_relative_np(&monitor->condition, &monitor->mutex, &relative) == 0 ? 1 : 0;
}

// The mutex is released even when the signal fails; the first failure is reported.
extern "C" int32_t SystemNative_LowLevelMonitor_Signal_Release(LowLevelMonitor *monitor)
{
    int signalled = pthread_cond_signal(&monitor->condition);
    int released = pthread_mutex_unlock(&monitor->mutex);
    return signalled != 0 ? signalled : released;
}
