// Plain operating-system mutexes and condition variables: they never change the calling
// thread's runtime state, also while they block, so the thread layer, the collector's inner
// workings and signal-related code use them. Every mutex is created with the
// priority-inheritance protocol. Every platform answer that an operation does not expect is
// fatal, with the operation's name, the error text and the number.
// Lock and unlock are inline: the uncontended path is one call into the C library.
#pragma once

#include <cstdint>
#include <pthread.h>

typedef pthread_mutex_t vorn_mutex_t;
typedef pthread_cond_t vorn_cond_t;

// Millisecond timeouts are unsigned 32-bit; this one means no limit.
constexpr uint32_t VORN_INFINITE_WAIT = 0xFFFFFFFFu;

// Reports an unexpected platform answer and ends the process.
[[noreturn]] void vorn_os_lock_fatal(const char* name, const char* call, int res);

void vorn_os_mutex_init_type(vorn_mutex_t* mutex, int type);
void vorn_os_mutex_init(vorn_mutex_t* mutex);
void vorn_os_mutex_init_recursive(vorn_mutex_t* mutex);
void vorn_os_mutex_destroy(vorn_mutex_t* mutex);

inline void vorn_os_mutex_lock(vorn_mutex_t* mutex)
{
    int res = pthread_mutex_lock(mutex);
    if (__builtin_expect(res != 0, 0))
        vorn_os_lock_fatal("vorn_os_mutex_lock", "pthread_mutex_lock", res);
}

// 0 when taken, EBUSY when held elsewhere.
int vorn_os_mutex_trylock(vorn_mutex_t* mutex);

inline void vorn_os_mutex_unlock(vorn_mutex_t* mutex)
{
    int res = pthread_mutex_unlock(mutex);
    if (__builtin_expect(res != 0, 0))
        vorn_os_lock_fatal("vorn_os_mutex_unlock", "pthread_mutex_unlock", res);
}

void vorn_os_cond_init(vorn_cond_t* cond);
void vorn_os_cond_destroy(vorn_cond_t* cond);
void vorn_os_cond_wait(vorn_cond_t* cond, vorn_mutex_t* mutex);
// 0 when woken, -1 when the timeout (milliseconds, measured on the monotonic clock) ran out.
int vorn_os_cond_timedwait(vorn_cond_t* cond, vorn_mutex_t* mutex, uint32_t timeout_ms);
void vorn_os_cond_signal(vorn_cond_t* cond);
void vorn_os_cond_broadcast(vorn_cond_t* cond);

// A full memory fence: loads and stores on both sides are ordered.
inline void vorn_memory_barrier(void) { __atomic_thread_fence(__ATOMIC_SEQ_CST); }
