// The non-portable POSIX thread calls of the other platform, built on glibc.
// The relative timed condition wait measures on CLOCK_MONOTONIC whatever clock the condition
// was created with (pthread_cond_clockwait), so wall-clock changes never stretch or cut it.
// pthread_threadid_np answers only for the calling thread (a null thread or pthread_self()).
#pragma once

#include <cstddef>
#include <cstdint>
#include <pthread.h>
#include <ctime>

extern "C" {
// Waits at most `relative` on the condition; 0 when woken, ETIMEDOUT when the time ran out,
// EINVAL for a malformed time.
int pthread_cond_timedwait_relative_np(pthread_cond_t* cond, pthread_mutex_t* mutex,
                                       const struct timespec* relative);
// The kernel's id of the calling thread; ESRCH for any other thread.
int pthread_threadid_np(pthread_t thread, uint64_t* out_id);
// The high end of a thread's stack, and its size.
void* pthread_get_stackaddr_np(pthread_t thread);
size_t pthread_get_stacksize_np(pthread_t thread);
// 1 on the process's main thread, else 0.
int pthread_main_np(void);
}
