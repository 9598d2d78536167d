// Plain semaphores over the Mach semaphore calls. The non-alertable timed wait keeps its
// start on the monotonic clock and, after each aborted wait, waits only for what remains
// (zero once the deadline has passed), then maps the final answer.
#include "utils/locks/vorn-os-semaphore.h"

#include "eglib/glib.h"

#include <cerrno>
#include <ctime>

namespace {

// Builds waiting and posting on kernel semaphore handles and turns kernel answers into the
// VORN_SEM_TIMEDWAIT_RET values. Both waits share one rule: an aborted call is repeated unless the
// alertable flag is set, in which case the abort is returned as alerted. The timed wait reads the
// clock once before its first call and derives each retry from that same start, so repeated aborts
// do not lengthen it.
struct timespec monotonic_now()
{
    struct timespec now;
    if (clock_gettime(CLOCK_MONOTONIC, &now) != 0)
        g_error("%s: clock_gettime failed with \"%s\" (%d)", "vorn_os_sem_timedwait", vorneg_g_strerror(errno), errno);
    return now;
}

// The part of `wait` that remains `elapsed` after the start, never negative.
mach_timespec_t remaining_time(mach_timespec_t wait, const struct timespec& start, const struct timespec& now)
{
    int64_t total_ns = int64_t(wait.tv_sec) * 1000000000 + wait.tv_nsec;
    // The nanosecond difference may be negative and the sum still comes out right. For a 2.5 s
    // wait, start 10.9 s and now 12.1 s give 2000000000 - 800000000 = 1200000000 elapsed, leaving
    // {1, 300000000}.
    int64_t elapsed_ns = int64_t(now.tv_sec - start.tv_sec) * 1000000000 + (now.tv_nsec - start.tv_nsec);
    int64_t left = total_ns - elapsed_ns;
    if (left <= 0)
        return mach_timespec_t{0, 0};
    return mach_timespec_t{static_cast<unsigned int>(left / 1000000000), static_cast<int>(left % 1000000000)};
}

int timedwait_result(kern_return_t res)
{
    switch (res) {
    case KERN_SUCCESS:
        return VORN_SEM_TIMEDWAIT_RET_SUCCESS;
    // Reached only for alertable waits, since the caller's loop repeats the others until they end
    // differently.
    case KERN_ABORTED:
        return VORN_SEM_TIMEDWAIT_RET_ALERTED;
    case KERN_OPERATION_TIMED_OUT:
        return VORN_SEM_TIMEDWAIT_RET_TIMEDOUT;
    default:
        g_error("%s: semaphore_timedwait failed with error %d", "vorn_os_sem_timedwait", res);
    }
}

} // namespace

void vorn_os_sem_init(VornSemType* sem, int value)
{
    // Writes the new handle through sem; value is the initial count, the number of waits that can
    // pass before a post is needed.
    kern_return_t res = semaphore_create(mach_task_self(), sem, SYNC_POLICY_FIFO, value);
    if (res != KERN_SUCCESS)
        g_error("%s: semaphore_create failed with error %d", "vorn_os_sem_init", res);
}

void vorn_os_sem_destroy(VornSemType* sem)
{
    kern_return_t res = semaphore_destroy(mach_task_self(), *sem);
    if (res != KERN_SUCCESS)
        g_error("%s: semaphore_destroy failed with error %d", "vorn_os_sem_destroy", res);
}

void vorn_os_sem_post(VornSemType* sem)
{
    kern_return_t res = semaphore_signal(*sem);
    if (res != KERN_SUCCESS)
        g_error("%s: semaphore_signal failed with error %d", "vorn_os_sem_post", res);
}

int vorn_os_sem_wait(VornSemType* sem, uint32_t flags)
{
    kern_return_t res;
    do {
        res = semaphore_wait(*sem);
    } while (res == KERN_ABORTED && !(flags & VORN_SEM_FLAGS_ALERTABLE));
    if (res == KERN_SUCCESS)
        return VORN_SEM_TIMEDWAIT_RET_SUCCESS;
    if (res == KERN_ABORTED)
        return VORN_SEM_TIMEDWAIT_RET_ALERTED;
    g_error("%s: semaphore_wait failed with error %d", "vorn_os_sem_wait", res);
}

int vorn_os_sem_timedwait(VornSemType* sem, uint32_t timeout_ms, uint32_t flags)
{
    // The no-limit value goes to the untimed wait, which applies the same flags.
    if (timeout_ms == VORN_INFINITE_WAIT)
        return vorn_os_sem_wait(sem, flags);
    struct timespec start = monotonic_now();
    // The remainder is at most 999, so its product, at most 999000000, fits both the unsigned
    // arithmetic and the int field.
    mach_timespec_t first = {timeout_ms / 1000, static_cast<int>((timeout_ms % 1000) * 1000000)};
    kern_return_t res = semaphore_timedwait(*sem, first);
    // Each retry subtracts the time since start from the full first wait, not from the previous
    // remainder, which would count earlier elapsed time twice.
    if (!(flags & VORN_SEM_FLAGS_ALERTABLE)) {
        while (res == KERN_ABORTED)
            res = semaphore_timedwait(*sem, remaining_time(first, start, monotonic_now()));
    }
    return timedwait_result(res);
}
