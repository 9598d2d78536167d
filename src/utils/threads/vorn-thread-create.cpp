// Thread creation with a requested stack size (see the header). A size of 0 or none gives
// 2 MiB; a smaller request is raised to the minimum, larger ones are taken as they are. The
// creation function is read atomically: a thread may be created while another registers it.
#include "utils/threads/vorn-thread-create.h"

#include <atomic>
#include <climits>

#include "eglib/glib.h"

namespace {

constexpr size_t DEFAULT_STACK_SIZE = 0x200000;
constexpr size_t REQUESTED_MIN_STACK_SIZE = 8192;

using CreateFunc = int (*)(pthread_t*, const pthread_attr_t*, VornThreadStart, void*);
std::atomic<CreateFunc> create_func{pthread_create};

void check_attr(int res, const char* format)
{
    if (res != 0)
        g_error(format, "vorn_thread_platform_create_thread", vorneg_g_strerror(res), res);
}

} // namespace

size_t vorn_thread_min_stack_size(void)
{
    return REQUESTED_MIN_STACK_SIZE > static_cast<size_t>(PTHREAD_STACK_MIN) ? REQUESTED_MIN_STACK_SIZE
                                                                           : static_cast<size_t>(PTHREAD_STACK_MIN);
}

bool vorn_thread_platform_create_thread(VornThreadStart thread_fn, void* thread_data, size_t* stack_size,
                                        VornNativeThreadId* tid)
{
    pthread_attr_t attr;
    check_attr(pthread_attr_init(&attr), "%s: pthread_attr_init failed, error: \"%s\" (%d)");
    size_t size = stack_size && *stack_size ? *stack_size : DEFAULT_STACK_SIZE;
    if (size < vorn_thread_min_stack_size())
        size = vorn_thread_min_stack_size();
    check_attr(pthread_attr_setstacksize(&attr, size), "%s: pthread_attr_setstacksize failed, error: \"%s\" (%d)");

    pthread_t thread;
    if (create_func.load(std::memory_order_acquire)(&thread, &attr, thread_fn, thread_data) != 0) {
        check_attr(pthread_attr_destroy(&attr), "%s: pthread_attr_destroy failed, error: \"%s\" (%d)");
        return false;
    }
    if (tid)
        *tid = static_cast<VornNativeThreadId>(thread);
    if (stack_size)
        check_attr(pthread_attr_getstacksize(&attr, stack_size), "%s: pthread_attr_getstacksize failed, error: \"%s\" (%d)");
    check_attr(pthread_attr_destroy(&attr), "%s: pthread_attr_destroy failed, error: \"%s\" (%d)");
    return true;
}

void vorn_thread_create_install_callbacks(const VornThreadCreateCallbacks* callbacks)
{
    CreateFunc func = callbacks && callbacks->pthread_create ? callbacks->pthread_create : pthread_create;
    create_func.store(func, std::memory_order_release);
}
