// Cooperative mutexes, condition variables and semaphores: the same platform objects as the
// plain forms, but every operation that may block runs inside a GC-safe region of the calling
// thread, so a thread waiting here never holds up a stop-the-world. A free mutex is taken by
// one trylock with no thread-state change; only a mutex held elsewhere costs the two region
// transitions.
#pragma once

#include <cerrno>

#include "utils/locks/vorn-os-mutex.h"
#include "utils/locks/vorn-os-semaphore.h"

typedef vorn_mutex_t VornCoopMutex;
typedef vorn_cond_t VornCoopCond;
typedef VornSemType VornCoopSem;

inline void vorn_coop_mutex_init(VornCoopMutex* mutex) { vorn_os_mutex_init(mutex); }
inline void vorn_coop_mutex_init_recursive(VornCoopMutex* mutex) { vorn_os_mutex_init_recursive(mutex); }
inline void vorn_coop_mutex_destroy(VornCoopMutex* mutex) { vorn_os_mutex_destroy(mutex); }
inline int vorn_coop_mutex_trylock(VornCoopMutex* mutex) { return vorn_os_mutex_trylock(mutex); }
inline void vorn_coop_mutex_unlock(VornCoopMutex* mutex) { vorn_os_mutex_unlock(mutex); }

// The blocking path of vorn_coop_mutex_lock: the plain lock inside a GC-safe region.
void vorn_coop_mutex_lock_slow(VornCoopMutex* mutex);

inline void vorn_coop_mutex_lock(VornCoopMutex* mutex)
{
    int res = pthread_mutex_trylock(mutex);
    if (__builtin_expect(res == 0, 1))
        return;
    if (res != EBUSY)
        vorn_os_lock_fatal("vorn_os_mutex_trylock", "pthread_mutex_trylock", res);
    vorn_coop_mutex_lock_slow(mutex);
}

// Holds a cooperative mutex for the life of a scope.
struct VornCoopMutexHold {
    explicit VornCoopMutexHold(VornCoopMutex* mutex) : mutex(mutex) { vorn_coop_mutex_lock(mutex); }
    ~VornCoopMutexHold() { vorn_coop_mutex_unlock(mutex); }
    VornCoopMutexHold(const VornCoopMutexHold&) = delete;
    VornCoopMutexHold& operator=(const VornCoopMutexHold&) = delete;

  private:
    VornCoopMutex* mutex;
};

inline void vorn_coop_cond_init(VornCoopCond* cond) { vorn_os_cond_init(cond); }
inline void vorn_coop_cond_destroy(VornCoopCond* cond) { vorn_os_cond_destroy(cond); }
void vorn_coop_cond_wait(VornCoopCond* cond, VornCoopMutex* mutex);
// 0 when woken, -1 when the timeout (milliseconds) ran out.
int vorn_coop_cond_timedwait(VornCoopCond* cond, VornCoopMutex* mutex, uint32_t timeout_ms);
void vorn_coop_cond_signal(VornCoopCond* cond);
void vorn_coop_cond_broadcast(VornCoopCond* cond);

inline void vorn_coop_sem_init(VornCoopSem* sem, int value) { vorn_os_sem_init(sem, value); }
inline void vorn_coop_sem_destroy(VornCoopSem* sem) { vorn_os_sem_destroy(sem); }
inline void vorn_coop_sem_post(VornCoopSem* sem) { vorn_os_sem_post(sem); }
// Semaphore wait results as the plain forms give them.
int vorn_coop_sem_wait(VornCoopSem* sem, uint32_t flags);
int vorn_coop_sem_timedwait(VornCoopSem* sem, uint32_t timeout_ms, uint32_t flags);
