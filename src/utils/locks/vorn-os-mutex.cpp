// Plain mutexes and conditions with every platform answer checked. The timed condition wait
// hands a relative time to the platform's relative wait, which measures it on the monotonic
// clock.
#include "utils/locks/vorn-os-mutex.h"

#include "eglib/glib.h"
#include "platform/pthread-np.h"

#include <cerrno>
#include <ctime>

// Wraps the pthread calls so that callers see only the answers they can act on. These calls return
// their error number instead of setting errno, so each result goes directly to the fatal report
// with the operation's and the call's names. Just two failures come back to callers: EBUSY from a
// trylock and a timeout, as -1, from the timed wait. Both kinds of mutex are built by one shared
// initializer.
void vorn_os_lock_fatal(const char* name, const char* call, int res)
{
    g_error("%s: %s failed with \"%s\" (%d)", name, call, vorneg_g_strerror(res), res);
}

void vorn_os_mutex_init_type(vorn_mutex_t* mutex, int type)
{
    const char* name = "vorn_os_mutex_init_type";
    pthread_mutexattr_t attr;
    int res = pthread_mutexattr_init(&attr);
    if (res != 0)
        vorn_os_lock_fatal(name, "pthread_mutexattr_init", res);
    res = pthread_mutexattr_settype(&attr, type);
    if (res != 0)
        vorn_os_lock_fatal(name, "pthread_mutexattr_settype", res);
    // ENOTSUP is let through: on a platform without priority inheritance the attribute keeps its
    // default protocol and the mutex is still created.
    res = pthread_mutexattr_setprotocol(&attr, PTHREAD_PRIO_INHERIT);
    if (res != 0 && res != ENOTSUP)
        vorn_os_lock_fatal(name, "pthread_mutexattr_setprotocol", res);
    res = pthread_mutex_init(mutex, &attr);
    if (res != 0)
        vorn_os_lock_fatal(name, "pthread_mutex_init", res);
    // The mutex has taken over the settings by now, so destroying the attribute object does not
    // affect it.
    res = pthread_mutexattr_destroy(&attr);
    if (res != 0)
        vorn_os_lock_fatal(name, "pthread_mutexattr_destroy", res);
}

void vorn_os_mutex_init(vorn_mutex_t* mutex) { vorn_os_mutex_init_type(mutex, PTHREAD_MUTEX_NORMAL); }

void vorn_os_mutex_init_recursive(vorn_mutex_t* mutex) { vorn_os_mutex_init_type(mutex, PTHREAD_MUTEX_RECURSIVE); }

void vorn_os_mutex_destroy(vorn_mutex_t* mutex)
{
    int res = pthread_mutex_destroy(mutex);
    if (res != 0)
        vorn_os_lock_fatal("vorn_os_mutex_destroy", "pthread_mutex_destroy", res);
}

// A normal mutex answers EBUSY to its own holder too, whereas a recursive one lets the holder take
// it again and returns 0.
int vorn_os_mutex_trylock(vorn_mutex_t* mutex)
{
    int res = pthread_mutex_trylock(mutex);
    if (res != 0 && res != EBUSY)
        vorn_os_lock_fatal("vorn_os_mutex_trylock", "pthread_mutex_trylock", res);
    return res;
}

void vorn_os_cond_init(vorn_cond_t* cond)
{
    int res = pthread_cond_init(cond, nullptr);
    if (res != 0)
        vorn_os_lock_fatal("vorn_os_cond_init", "pthread_cond_init", res);
}

void vorn_os_cond_destroy(vorn_cond_t* cond)
{
    int res = pthread_cond_destroy(cond);
    if (res != 0)
        vorn_os_lock_fatal("vorn_os_cond_destroy", "pthread_cond_destroy", res);
}

// The caller must hold the mutex and holds it again on return. Wake-ups may come without a signal,
// so the caller has to test its condition in a loop.
void vorn_os_cond_wait(vorn_cond_t* cond, vorn_mutex_t* mutex)
{
    int res = pthread_cond_wait(cond, mutex);
    if (res != 0)
        vorn_os_lock_fatal("vorn_os_cond_wait", "pthread_cond_wait", res);
}

int vorn_os_cond_timedwait(vorn_cond_t* cond, vorn_mutex_t* mutex, uint32_t timeout_ms)
{
    // The no-limit value must be caught before the split below, which would turn it into a finite
    // wait of about 49.7 days.
    if (timeout_ms == VORN_INFINITE_WAIT) {
        vorn_os_cond_wait(cond, mutex);
        return 0;
    }
    struct timespec ts;
    // 2500 ms becomes 2 s and 500000000 ns; the remainder is at most 999, so the nanoseconds stay
    // below one second.
    ts.tv_sec = timeout_ms / 1000;
    ts.tv_nsec = (timeout_ms % 1000) * 1000000L;
    int res = pthread_cond_timedwait_relative_np(cond, mutex, &ts);
    // A wake-up without a signal also gives 0, so 0 does not prove that the awaited state holds.
    if (res == 0)
        return 0;
    if (res == ETIMEDOUT)
        return -1;
    // Prints the first pointer-sized word stored in each object, not the object's address.
    vorneg_g_print("cond: %p mutex: %p\n", *reinterpret_cast<void**>(cond), *reinterpret_cast<void**>(mutex));
    g_error("%s: pthread_cond_timedwait_relative_np failed with \"%s\" (%d) %ld %ld %d", "vorn_os_cond_timedwait",
            vorneg_g_strerror(res), res, static_cast<long>(ts.tv_sec), static_cast<long>(ts.tv_nsec),
            static_cast<int>(timeout_ms));
}

void vorn_os_cond_signal(vorn_cond_t* cond)
{
    int res = pthread_cond_signal(cond);
    if (res != 0)
        vorn_os_lock_fatal("vorn_os_cond_signal", "pthread_cond_signal", res);
}

void vorn_os_cond_broadcast(vorn_cond_t* cond)
{
    int res = pthread_cond_broadcast(cond);
    if (res != 0)
        vorn_os_lock_fatal("vorn_os_cond_broadcast", "pthread_cond_broadcast", res);
}
