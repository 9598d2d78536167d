// POSIX side of the thread layer (see the header). The stack bounds come from the
// non-portable stack calls; on the main thread a reported 512 KiB stack counts as 2048 pages.
#include "utils/threads/vorn-threads-posix.h"

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <sched.h>
#include <sys/syscall.h>
#include <unistd.h>

#include "eglib/glib.h"
#include "platform/pthread-np.h"
#include "utils/memory/vorn-mmap.h"

namespace {

// Puts the pthread calls behind the layer's own thread id type, casting between VornNativeThreadId
// and pthread_t at each boundary. Creation, joining and yielding report failure as false, while an
// unexpected signal error goes to g_error and a failed barrier step to an assertion. Only the
// process-wide barrier keeps state: one page, mapped on first use and kept for later calls, which
// this mutex guards together with its protection changes.
pthread_mutex_t memory_barrier_process_wide_mutex = PTHREAD_MUTEX_INITIALIZER;
void* memory_barrier_process_wide_helper_page;

} // namespace

// The id is stored only after pthread_create succeeds, and the new thread may already be running
// by then, so func must not count on finding *tid filled in.
bool vorn_native_thread_create(VornNativeThreadId* tid, VornThreadStart func, void* arg)
{
    pthread_t thread;
    if (pthread_create(&thread, nullptr, func, arg) != 0)
        return false;
    *tid = static_cast<VornNativeThreadId>(thread);
    return true;
}

VornNativeThreadId vorn_native_thread_id_get(void)
{
    return static_cast<VornNativeThreadId>(pthread_self());
}

bool vorn_native_thread_id_equals(VornNativeThreadId id1, VornNativeThreadId id2)
{
    return pthread_equal(static_cast<pthread_t>(id1), static_cast<pthread_t>(id2)) != 0;
}

uint64_t vorn_native_thread_os_id_get(void)
{
    uint64_t id = 0;
    pthread_threadid_np(pthread_self(), &id);
    return id;
}

void vorn_native_thread_set_name(VornNativeThreadId tid, const char* name)
{
    // A name can be set only from the thread that will carry it; a call for another thread's id
    // does nothing.
    if (!vorn_native_thread_id_equals(tid, vorn_native_thread_id_get()))
        return;
    // The zeroed extra byte keeps the name terminated when strncpy fills all 15 bytes: a 20-byte
    // name keeps its first 15. A null name leaves the buffer empty.
    char buffer[VORN_THREAD_NAME_MAX_BYTES + 1] = {};
    if (name)
        strncpy(buffer, name, VORN_THREAD_NAME_MAX_BYTES);
    pthread_setname_np(pthread_self(), buffer);
}

bool vorn_native_thread_join(VornNativeThreadId tid)
{
    void* result;
    return pthread_join(static_cast<pthread_t>(tid), &result) == 0;
}

bool vorn_threads_platform_yield(void)
{
    return sched_yield() == 0;
}

void vorn_threads_platform_exit(void* exit_code)
{
    pthread_exit(exit_code);
}

int vorn_threads_pthread_kill(VornThreadInfo* info, int signum)
{
    int result = pthread_kill(static_cast<pthread_t>(vorn_thread_info_get_tid(info)), signum);
    // ESRCH and ENOTSUP go back to the caller as results to handle.
    if (result != 0 && result != ESRCH && result != ENOTSUP)
        g_error("%s: pthread_kill failed with error %d - potential kernel OOM or signal queue overflow",
                "vorn_threads_pthread_kill", result);
    return result;
}

void vorn_threads_platform_init(void) {}

bool vorn_threads_platform_in_critical_region(VornThreadInfo*)
{
    return false;
}

bool vorn_thread_platform_external_eventloop_keepalive_check(void)
{
    return false;
}

void vorn_threads_platform_get_stack_bounds(uint8_t** staddr, size_t* stsize)
{
    pthread_t self = pthread_self();
    uint8_t* high = static_cast<uint8_t*>(pthread_get_stackaddr_np(self));
    size_t size = pthread_get_stacksize_np(self);
    // With 4096-byte pages the replacement size is 8 MiB. The stack address obtained above is the
    // high end, so the low bound handed out is that address minus the size.
    if (pthread_main_np() && size == 0x80000)
        size = static_cast<size_t>(vorn_pagesize()) * 2048;
    *stsize = size;
    *staddr = high - size;
}

void vorn_memory_barrier_process_wide(void)
{
    // Without the lock, one caller could take away access to the page just as another is about to
    // write to it, and that write would fault.
    int status = pthread_mutex_lock(&memory_barrier_process_wide_mutex);
    g_assert(status == 0);
    size_t pagesize = static_cast<size_t>(vorn_pagesize());
    // The page comes from a mapping of its own rather than the heap: heap blocks are read by
    // leak checkers, and this one is made inaccessible between uses.
    if (!memory_barrier_process_wide_helper_page) {
        memory_barrier_process_wide_helper_page =
            vorn_valloc(nullptr, pagesize, VORN_MMAP_READ | VORN_MMAP_WRITE, VORN_MEM_ACCOUNT_OTHER);
        status = memory_barrier_process_wide_helper_page ? 0 : -1;
        g_assert(status == 0);
    }
    status = vorn_mprotect(memory_barrier_process_wide_helper_page, pagesize, VORN_MMAP_READ | VORN_MMAP_WRITE);
    g_assert(status == 0);
    // Writing to the page makes its writable mapping live on this processor, so that removing
    // access next obliges the kernel to invalidate it on the processors running this process. The
    // barrier's effect on other threads rests on that step.
    __atomic_fetch_add(static_cast<uint64_t*>(memory_barrier_process_wide_helper_page), 1, __ATOMIC_SEQ_CST);
    status = vorn_mprotect(memory_barrier_process_wide_helper_page, pagesize, VORN_MMAP_NONE);
    g_assert(status == 0);
    status = pthread_mutex_unlock(&memory_barrier_process_wide_mutex);
    g_assert(status == 0);
}
