// Non-portable thread calls answered from glibc: monotonic relative condition waits, kernel
// thread ids and stack bounds from pthread_getattr_np. A thread's own stack never moves while it
// lives, so its bounds are read once per thread and kept; for the main thread the read parses the
// process's memory map, which thread attach would otherwise repeat several times.
#include "platform/pthread-np.h"

#include <cerrno>
#include <sys/syscall.h>
#include <unistd.h>

namespace {

struct StackBounds {
    void* low = nullptr;
    size_t size = 0;
};

thread_local StackBounds own_stack;

bool read_stack(pthread_t thread, void** low, size_t* size)
{
    pthread_attr_t attr;
    if (pthread_getattr_np(thread, &attr) != 0)
        return false;
    bool ok = pthread_attr_getstack(&attr, low, size) == 0;
    pthread_attr_destroy(&attr);
    return ok;
}

bool stack_of(pthread_t thread, void** low, size_t* size)
{
    if (!pthread_equal(thread, pthread_self()))
        return read_stack(thread, low, size);
    if (!own_stack.low && !read_stack(thread, &own_stack.low, &own_stack.size))
        return false;
    *low = own_stack.low;
    *size = own_stack.size;
    return true;
}

} // namespace

extern "C" {

int pthread_cond_timedwait_relative_np(pthread_cond_t* cond, pthread_mutex_t* mutex,
                                       const struct timespec* relative)
{
    if (!relative || relative->tv_sec < 0 || relative->tv_nsec < 0 || relative->tv_nsec >= 1000000000)
        return EINVAL;
    struct timespec deadline;
    clock_gettime(CLOCK_MONOTONIC, &deadline);
    deadline.tv_sec += relative->tv_sec;
    deadline.tv_nsec += relative->tv_nsec;
    if (deadline.tv_nsec >= 1000000000) {
        deadline.tv_sec++;
        deadline.tv_nsec -= 1000000000;
    }
    return pthread_cond_clockwait(cond, mutex, CLOCK_MONOTONIC, &deadline);
}

int pthread_threadid_np(pthread_t thread, uint64_t* out_id)
{
    if (!out_id)
        return EINVAL;
    if (thread && !pthread_equal(thread, pthread_self()))
        return ESRCH;
    *out_id = static_cast<uint64_t>(syscall(SYS_gettid));
    return 0;
}

void* pthread_get_stackaddr_np(pthread_t thread)
{
    void* low;
    size_t size;
    if (!stack_of(thread, &low, &size))
        return nullptr;
    return static_cast<char*>(low) + size;
}

size_t pthread_get_stacksize_np(pthread_t thread)
{
    void* low;
    size_t size;
    return stack_of(thread, &low, &size) ? size : 0;
}

int pthread_main_np(void) { return syscall(SYS_gettid) == getpid() ? 1 : 0; }

} // extern "C"
