// Creating and starting managed threads, names, priorities, Join, exit callbacks and OS-level
// joins (see threads.h). The creator returns only after the new thread has attached: it waits
// on a POSIX semaphore the new thread posts once registered (unless asked not to wait, when the
// start record belongs to whichever side lets go of it last). A runtime-started thread is
// pending-joinable from its detach until its thread record goes away, then joinable; whoever
// joins it (the finalizer, a later creation or Thread.Join) records the join in progress, so an
// OS thread is joined exactly once. A thread that waits for joinable_threads_mutex does so in a
// GC-safe region (the cooperative lock): a holder may stop for a collection with the mutex held
// (entering or leaving a GC-safe region is a safepoint), and a waiter the collector cannot stop
// would hold up that collection for ever. The one plain lock is taken under the suspend lock,
// where no collection can be under way.
#include <cerrno>
#include <cmath>
#include <cstring>
#include <pthread.h>
#include <sched.h>
#include <semaphore.h>

#include "eglib/ghashtable.h"
#include "eglib/glib.h"
#include "eglib/gslist.h"
#include "metadata/class/class-methods-slots.h"
#include "metadata/class/class-services.h"
#include "utils/locks/vorn-coop-sync.h"
#include "utils/diagnostics/vorn-error-services.h"
#include "utils/locks/vorn-os-event.h"
#include "utils/threads/vorn-thread-create.h"
#include "utils/threads/vorn-thread-interrupt.h"
#include "utils/threads/vorn-threads-coop.h"
#include "utils/threads/vorn-threads-posix.h"
#include "utils/os/vorn-time.h"
#include "vm/exceptions/error-exception.h"
#include "metadata/errors/exception-errors.h"
#include "vm/exceptions/exception-handling.h"
#include "vm/exceptions/exception.h"
#include "vm/tables/handle-stack.h"
#include "vm/objects/object-layout.h"
#include "vm/objects/object-services.h"
#include "metadata/profiler/profiler.h"
#include "vm/objects/runtime-invoke.h"
#include "vm/domain/runtime-main.h"
#include "vm/domain/runtime-shutdown.h"
#include "vm/objects/string.h"
#include "vm/threads/thread-internals.h"
#include "vm/threads/threads.h"

namespace {

// One heap block shared by the creator and the new thread. Its count starts at 2, one reference
// for each side, and either may be the last to use it: whoever brings the count to 0 in
// start_info_unref destroys the semaphore and frees the block, so neither side may touch it after
// its own unref.
struct VornThreadStartInfo {
    int32_t ref;
    VornThreadInternal *thread;
    VornThreadStartFunc start_func;
    void *start_func_arg;
    int32_t force_attach;
    int32_t external_eventloop;
    // Set by the new thread before it posts registered and read by the creator after its wait, so
    // the semaphore orders the two accesses.
    int32_t failed;
    sem_t registered;
};

vorn_mutex_t joinable_threads_mutex;
vorn_cond_t pending_native_thread_join_calls_event;
vorn_cond_t zero_pending_joinable_thread_event;
GHashTable *joinable_threads;
int32_t joinable_thread_count;
GHashTable *pending_joinable_threads;
int32_t pending_joinable_thread_count;
GHashTable *pending_native_thread_join_calls;
vorn_mutex_t exiting_threads_mutex;
GSList *exiting_threads;
void (*finalizer_wakeup)(void);
VornMethod *start_callback_method;
VornMethod *thread_exiting_method;

// Ids serve as both key and value in the tables, so nothing is allocated per entry. The value has
// to be non-null, since vorn_thread_join takes a null lookup result to mean absent.
void *tid_key(uint64_t tid) { return reinterpret_cast<void *>((uintptr_t)tid); }

void start_info_unref(VornThreadStartInfo *info)
{
    if (__atomic_sub_fetch(&info->ref, 1, __ATOMIC_SEQ_CST) == 0) {
        sem_destroy(&info->registered);
        vorneg_g_free(info);
    }
}

// The creator's wait for the new thread's registration, GC-safe, retried after signals.
void wait_registered(VornThreadStartInfo *info)
{
    VORN_STACKDATA(stackdata);
    void *cookie = vorn_threads_enter_gc_safe_region_internal(&stackdata);
    // sem_wait fails with EINTR when a signal handler interrupts it; without the retry the creator
    // could read failed before the new thread had decided it.
    while (sem_wait(&info->registered) != 0 && errno == EINTR) {
    }
    vorn_threads_exit_gc_safe_region_internal(cookie, &stackdata);
}

// Each cache slot must belong to one method name, because once it is filled, name and param_count
// no longer affect the result.
VornMethod *thread_method(VornMethod **cache, const char *name, int param_count)
{
    VornMethod *method = __atomic_load_n(cache, __ATOMIC_ACQUIRE);
    if (!method) {
        VornError error;
        error_init(&error);
        method = vorn_class_get_method_from_name_checked(vorn_defaults.thread_class, name, param_count, 0, &error);
        g_assert(is_ok(&error) && "is_ok (error)");
        g_assert(method && name);
        __atomic_store_n(cache, method, __ATOMIC_RELEASE);
    }
    return method;
}

// A native start function runs directly, with no managed invocation and no exception handling
// here. Without one, the managed StartCallback runs on the thread object, and an exception that
// escapes it is reported as unhandled and then passed to the hook.
void run_start(VornThreadInternal *thread, VornThreadStartFunc func, void *arg)
{
    if (func) {
        func(arg);
        return;
    }
    VornHandleFrame frame;
    VornError error;
    error_init(&error);
    vorn_runtime_invoke_checked(thread_method(&start_callback_method, "StartCallback", 0), thread, nullptr, &error);
    if (!is_ok(&error)) {
        VornObject *exc = vorn_error_convert_to_exception(&error);
        g_assert(exc && "ex != NULL");
        vorn_unhandled_exception_internal(exc);
        vorn_invoke_unhandled_exception_hook(exc);
    }
}

void *start_wrapper(void *data)
{
    auto *info = static_cast<VornThreadStartInfo *>(data);
    g_assert(info && "start_info");
    vorn_thread_info_attach();
    vorn_thread_set_runtime_started();
    VornThreadInternal *thread = info->thread;
    // After a refused attach the creator still has to be released, so failed is set first, then
    // the semaphore is posted, then the reference dropped. The thread ends without running its
    // start function.
    if (!vorn_thread_attach_internal(thread, info->force_attach)) {
        info->failed = 1;
        sem_post(&info->registered);
        start_info_unref(info);
        vorn_thread_info_exit(0);
    }
    vorn_thread_internal_set_priority(thread, thread->priority);
    uint8_t *staddr = nullptr;
    size_t stsize = 0;
    vorn_threads_platform_get_stack_bounds(&staddr, &stsize);
    vorn_thread_run_start_callback((intptr_t)thread->tid, staddr + stsize);
    if (thread->apartment_state == 2)
        thread->apartment_state = 1;
    // Copied out while this thread still holds its reference: after start_info_unref the block may
    // be gone, and run_start needs both values.
    VornThreadStartFunc func = info->start_func;
    void *arg = info->start_func_arg;
    // A waiting creator may go on from here, and it can hold the thread's lock through the whole
    // wait, as vorn_thread_create_internal and the StartInternal call do. vorn_thread_apply_name
    // takes that lock, so it has to come after the post; before it, each side would wait for the
    // other.
    sem_post(&info->registered);
    start_info_unref(info);
    vorn_profiler_raise_thread_started((uintptr_t)thread->tid);
    vorn_thread_report_roots(thread, true);
    vorn_thread_apply_name(thread);
    run_start(thread, func, arg);
    vorn_thread_detach_internal(thread);
    vorn_thread_info_exit(0);
}

void raise_start_failure(VornError *error)
{
    static VornMethod *throw_method;
    VornMethod *method = thread_method(&throw_method, "ThrowThreadStartException", 1);
    VornObject *cause = vorn_get_exception_execution_engine("vorn_thread_platform_create_thread() failed");
    void *args[1] = {cause};
    VornHandleFrame frame;
    vorn_runtime_invoke_checked(method, nullptr, args, error);
}

// Joins one OS thread outside the lock, recording the join in progress.
void join_one_locked(uint64_t tid)
{
    // Called with joinable_threads_mutex held exactly once: the mutex is recursive, so with a
    // second hold the unlock below would leave it locked during the join. The id is recorded
    // before the unlock, so vorn_thread_join cannot find it in neither table while the join is
    // still to be done.
    g_hash_table_insert(pending_native_thread_join_calls, tid_key(tid), tid_key(tid));
    vorn_os_mutex_unlock(&joinable_threads_mutex);
    if ((VornNativeThreadId)tid != vorn_native_thread_id_get()) {
        VORN_STACKDATA(stackdata);
        void *cookie = vorn_threads_enter_gc_safe_region_internal(&stackdata);
        // Taken inside the GC-safe region, since getting it can mean waiting for another thread's
        // whole join.
        vorn_threads_join_lock();
        vorn_native_thread_join((VornNativeThreadId)tid);
        vorn_threads_join_unlock();
        vorn_threads_exit_gc_safe_region_internal(cookie, &stackdata);
    }
    vorn_coop_mutex_lock(&joinable_threads_mutex);
    vorneg_g_hash_table_remove(pending_native_thread_join_calls, tid_key(tid));
    vorn_os_cond_broadcast(&pending_native_thread_join_calls_event);
}

// Removing the entry is what claims the join: with the mutex held, one caller gets true for an
// entry and must then pass the id to join_one_locked. False means that the id is not joinable, or
// that the table does not exist yet.
bool take_joinable_locked(uint64_t tid)
{
    if (!joinable_threads || !vorneg_g_hash_table_remove(joinable_threads, tid_key(tid)))
        return false;
    joinable_thread_count--;
    return true;
}

} // namespace

// A non-null pending_joinable_threads is what vorn_threads_add_joinable_runtime_thread takes as
// the sign that this state exists. With null hash and equality functions the tables compare the
// pointers themselves, which suits ids cast by tid_key.
void vorn_thread_joining_init(void)
{
    vorn_os_mutex_init_recursive(&joinable_threads_mutex);
    vorn_os_cond_init(&pending_native_thread_join_calls_event);
    vorn_os_cond_init(&zero_pending_joinable_thread_event);
    joinable_threads = vorneg_g_hash_table_new(nullptr, nullptr);
    pending_joinable_threads = vorneg_g_hash_table_new(nullptr, nullptr);
    pending_native_thread_join_calls = vorneg_g_hash_table_new(nullptr, nullptr);
    vorn_os_mutex_init(&exiting_threads_mutex);
}

void vorn_threads_set_finalizer_wakeup(void (*wakeup)(void)) { finalizer_wakeup = wakeup; }

void vorn_threads_wake_finalizer(void)
{
    if (finalizer_wakeup)
        finalizer_wakeup();
}

// --- creation ---

bool vorn_thread_create(VornThreadInternal *thread, VornThreadStartFunc start_func, void *arg, size_t stack_size,
                        uint32_t flags, VornError *error)
{
    if (flags & VORN_THREAD_CREATE_FLAGS_THREADPOOL) {
        g_assert(!(flags & VORN_THREAD_CREATE_FLAGS_DEBUGGER) && "!(flags & VORN_THREAD_CREATE_FLAGS_DEBUGGER)");
        g_assert(!(flags & VORN_THREAD_CREATE_FLAGS_FORCE_CREATE) &&
                 "!(flags & VORN_THREAD_CREATE_FLAGS_FORCE_CREATE)");
    }
    if (flags & VORN_THREAD_CREATE_FLAGS_DEBUGGER)
        g_assert(!(flags & VORN_THREAD_CREATE_FLAGS_FORCE_CREATE) &&
                 "!(flags & VORN_THREAD_CREATE_FLAGS_FORCE_CREATE)");
    vorn_threads_join_threads();
    error_init(error);
    // The shutdown test and the entry among the starting threads are one step under the threads
    // lock, with no gap in which another holder of the lock could find this thread missing. The
    // lock is dropped before the call that ends the calling thread, which could not release it
    // afterwards.
    vorn_threads_lock();
    if (vorn_threads_is_shutting_down() && !(flags & VORN_THREAD_CREATE_FLAGS_FORCE_CREATE)) {
        vorn_threads_unlock();
        vorn_threads_set_shutting_down(); // ends the calling thread
        return false;
    }
    vorn_thread_starting_up_add(thread);
    vorn_threads_unlock();
    thread->debugger_thread = (flags & VORN_THREAD_CREATE_FLAGS_DEBUGGER) != 0;

    auto *info = static_cast<VornThreadStartInfo *>(vorneg_malloc0(sizeof(VornThreadStartInfo)));
    info->ref = 2;
    info->thread = thread;
    info->start_func = start_func;
    info->start_func_arg = arg;
    info->force_attach = (flags & VORN_THREAD_CREATE_FLAGS_FORCE_CREATE) != 0;
    info->external_eventloop = (flags & VORN_THREAD_CREATE_FLAGS_EXTERNAL_EVENTLOOP) != 0;
    if (sem_init(&info->registered, 0, 0) != 0)
        g_error("%s: sem_init failed with error %d", __func__, errno);
    if (flags == VORN_THREAD_CREATE_FLAGS_SMALL_STACK)
        stack_size = 0;
    VornNativeThreadId tid;
    if (vorn_thread_platform_create_thread(start_wrapper, info, &stack_size, &tid)) {
        // Without the wait, true says just that the OS thread was created; an attach refused later
        // is not reported to the caller.
        if (flags & VORN_THREAD_CREATE_FLAGS_NO_WAIT) {
            start_info_unref(info);
            return true;
        }
        wait_registered(info);
        bool ok = !info->failed;
        start_info_unref(info);
        return ok;
    }
    // No new thread exists to do its share, so this side takes back the starting-up entry and
    // drops both references: 2 to 1, then 1 to 0, which frees the block.
    vorn_thread_starting_up_remove(thread);
    raise_start_failure(error);
    start_info_unref(info);
    start_info_unref(info);
    return false;
}

VornThreadInternal *vorn_thread_create_internal(VornThreadStartFunc func, void *arg, uint32_t flags,
                                                VornError *error)
{
    VornThreadInternal *thread = vorn_thread_object_new(error);
    if (!thread)
        return nullptr;
    vorn_thread_lock(thread);
    bool ok = vorn_thread_create(thread, func, arg, 0, flags, error);
    vorn_thread_unlock(thread);
    return ok && is_ok(error) ? thread : nullptr;
}

void ves_icall_System_Threading_Thread_InitInternal(VornThreadInternal *thread)
{
    vorn_thread_init_object(thread);
    thread->state = ThreadState_Unstarted;
    thread->internal_thread = thread;
}

void ves_icall_System_Threading_Thread_StartInternal(VornThreadInternal *thread, int32_t stack_size, VornError *error)
{
    if (!thread->longlived) {
        vorn_error_set_generic_error(error, "System.Threading", "ThreadStateException", "%s",
                                     "Thread has not been started.");
        return;
    }
    vorn_thread_lock(thread);
    // The state is tested and cleared under the thread's lock, which stays held through the
    // creation, so of two concurrent starts that both could succeed, the second finds Unstarted
    // gone and gets the exception.
    if (!(thread->state & ThreadState_Unstarted)) {
        vorn_thread_unlock(thread);
        vorn_error_set_generic_error(error, "System.Threading", "ThreadStateException", "%s",
                                     "Thread has already been started.");
        return;
    }
    if (!(thread->state & ThreadState_Aborted)) {
        size_t size = stack_size > 0 ? (size_t)stack_size : 0;
        uint32_t flags = thread->external_eventloop ? (uint32_t)VORN_THREAD_CREATE_FLAGS_EXTERNAL_EVENTLOOP : 0u;
        if (vorn_thread_create(thread, nullptr, nullptr, size, flags, error))
            thread->state &= ~ThreadState_Unstarted;
    }
    vorn_thread_unlock(thread);
}

void ves_icall_System_Threading_InternalThread_Thread_free_internal(VornThreadInternal *thread)
{
    vorn_thread_object_free(thread);
}

// --- exit callbacks and joins ---

void vorn_thread_joining_detach(VornThreadInternal *thread, bool runtime_started)
{
    // Entered as pending before the thread's record goes away, because
    // vorn_threads_add_joinable_runtime_thread recognises runtime-started threads by this entry. A
    // thread the runtime did not start gets none, so it does not become joinable.
    if (runtime_started) {
        vorn_coop_mutex_lock(&joinable_threads_mutex);
        g_hash_table_insert(pending_joinable_threads, tid_key(thread->tid), tid_key(thread->tid));
        pending_joinable_thread_count++;
        vorn_os_mutex_unlock(&joinable_threads_mutex);
    }
    uintptr_t gchandle = vorn_gchandle_new_internal(&thread->object, false);
    vorn_os_mutex_lock(&exiting_threads_mutex);
    exiting_threads = vorneg_g_slist_prepend(exiting_threads, reinterpret_cast<void *>(gchandle));
    vorn_os_mutex_unlock(&exiting_threads_mutex);
    vorn_threads_wake_finalizer();
}

void vorn_threads_exiting(void)
{
    // The whole list is taken in one step, so the managed callbacks run without the mutex and
    // threads that exit meanwhile start a new list. Entries were prepended, so the last to be
    // added is called first.
    vorn_os_mutex_lock(&exiting_threads_mutex);
    GSList *list = exiting_threads;
    exiting_threads = nullptr;
    vorn_os_mutex_unlock(&exiting_threads_mutex);
    for (GSList *l = list; l; l = l->next) {
        auto gchandle = (VornGCHandle)reinterpret_cast<uintptr_t>(l->data);
        if (!vorn_runtime_get_no_exec()) {
            VornHandleFrame frame;
            VornError error;
            error_init(&error);
            void *args[1] = {vorn_gchandle_get_target_internal(gchandle)};
            vorn_runtime_invoke_checked(thread_method(&thread_exiting_method, "OnThreadExiting", -1), nullptr, args,
                                        &error);
            vorn_error_cleanup(&error);
        }
        vorn_gchandle_free_internal(gchandle);
    }
    vorneg_g_slist_free(list);
}

void vorn_threads_add_joinable_runtime_thread(VornThreadInfo *thread_info)
{
    g_assert(thread_info && "thread_info");
    if (!__atomic_load_n(&pending_joinable_threads, __ATOMIC_ACQUIRE))
        return; // the thread layer of the runtime is not initialised: nothing was started by it
    uint64_t tid = (uint64_t)vorn_thread_info_get_tid(thread_info);
    // Called while detaching under the suspend lock: no thread can be stopped meanwhile, so the
    // holder will release the mutex, and this thread cannot enter a GC-safe region here.
    vorn_os_mutex_lock(&joinable_threads_mutex);
    if (!vorneg_g_hash_table_remove(pending_joinable_threads, tid_key(tid))) {
        vorn_os_mutex_unlock(&joinable_threads_mutex);
        return; // not started by the runtime
    }
    // The id leaves one table and enters the other in a single hold of the mutex, so
    // vorn_threads_joinable_count does not miss it: 2 joinable and 1 pending give 3, and after the
    // move 3 and 0 still give 3.
    if (--pending_joinable_thread_count == 0)
        vorn_os_cond_broadcast(&zero_pending_joinable_thread_event);
    g_hash_table_insert(joinable_threads, tid_key(tid), tid_key(tid));
    joinable_thread_count++;
    vorn_os_mutex_unlock(&joinable_threads_mutex);
    vorn_threads_wake_finalizer();
}

void vorn_threads_join_threads(void)
{
    if (__atomic_load_n(&joinable_thread_count, __ATOMIC_ACQUIRE) == 0)
        return;
    vorn_coop_mutex_lock(&joinable_threads_mutex);
    // join_one_locked releases the mutex, so the table may have changed by the time it returns and
    // an old iterator would be invalid. Each round therefore starts a new iterator and takes the
    // first entry, until the table is empty.
    for (;;) {
        GHashTableIter iter;
        void *key = nullptr;
        vorneg_g_hash_table_iter_init(&iter, joinable_threads);
        if (!vorneg_g_hash_table_iter_next(&iter, &key, nullptr))
            break;
        uint64_t tid = (uint64_t)reinterpret_cast<uintptr_t>(key);
        take_joinable_locked(tid);
        join_one_locked(tid);
    }
    vorn_os_mutex_unlock(&joinable_threads_mutex);
}

void vorn_thread_join(uint64_t tid)
{
    // An id that is neither joinable nor being joined returns at once, for example one that was
    // already joined, one still pending, or one the runtime did not start.
    vorn_coop_mutex_lock(&joinable_threads_mutex);
    if (take_joinable_locked(tid)) {
        join_one_locked(tid);
    } else {
        // Another thread is joining it: wait for that join to end, GC-safe.
        while (vorneg_g_hash_table_lookup(pending_native_thread_join_calls, tid_key(tid)))
            vorn_coop_cond_wait(&pending_native_thread_join_calls_event, &joinable_threads_mutex);
    }
    vorn_os_mutex_unlock(&joinable_threads_mutex);
}

int32_t vorn_threads_joinable_count(void)
{
    vorn_coop_mutex_lock(&joinable_threads_mutex);
    int32_t n = joinable_thread_count + pending_joinable_thread_count;
    vorn_os_mutex_unlock(&joinable_threads_mutex);
    return n;
}

// --- Join ---

// The alertable wait on a thread's handle, in a GC-safe region: the joined thread may need a
// collection before it can end, and a joiner blocked in GC-unsafe code would keep that collection
// from ever starting.
static int wait_for_thread_handle(VornThreadHandle *handle, uint32_t timeout)
{
    VORN_STACKDATA(stackdata);
    void *cookie = vorn_threads_enter_gc_safe_region_internal(&stackdata);
    int ret = vorn_thread_info_wait_one_handle(handle, timeout, true);
    vorn_threads_exit_gc_safe_region_internal(cookie, &stackdata);
    return ret;
}

bool ves_icall_System_Threading_Thread_Join_internal(VornThreadInternal *thread, int32_t ms, VornError *error)
{
    if (ms < -1) {
        vorn_error_set_argument_out_of_range(error, "millisecondsTimeout", "%s",
                                             "Number must be either non-negative or -1.");
        return false;
    }
    // StartInternal holds this lock through the creation, so Join sees the thread before or after
    // its start, not half-way. The handle and id are copied because the wait below must run
    // without the lock: the joined thread may need it, for instance in vorn_thread_apply_name.
    vorn_thread_lock(thread);
    bool unstarted = !thread->longlived || (thread->state & ThreadState_Unstarted) || !thread->handle;
    VornThreadHandle *handle = thread->handle;
    uint64_t tid = thread->tid;
    vorn_thread_unlock(thread);
    if (unstarted) {
        vorn_error_set_generic_error(error, "System.Threading", "ThreadStateException", "%s",
                                     "Thread has not been started.");
        return false;
    }
    VornThreadInternal *self = vorn_thread_internal_current();
    g_assert(self && "Join is called from managed code, on a managed thread");
    vorn_thread_set_state(self, ThreadState_WaitSleepJoin);
    uint32_t timeout = ms == -1 ? VORN_INFINITE_WAIT : (uint32_t)ms;
    int64_t start = ms == -1 ? 0 : vorn_msec_ticks();
    int ret;
    for (;;) {
        ret = wait_for_thread_handle(handle, timeout);
        if (ret != VORN_OS_EVENT_WAIT_RET_ALERTED)
            break;
        // An alert need not bring an exception; when there is none, the wait goes on. The time
        // already spent is taken off, or repeated alerts could stretch the wait without end: with
        // ms 1000 and an alert after 300, the next timeout is 700, and an alert at 1000 or later
        // counts as a timeout.
        VornObject *exc = nullptr;
        vorn_thread_execute_interruption(&exc);
        if (exc) {
            vorn_error_set_exception_instance(error, exc);
            vorn_thread_qzr_state(self, ThreadState_WaitSleepJoin);
            return false;
        }
        if (ms != -1) {
            int64_t elapsed = vorn_msec_ticks() - start;
            if (elapsed >= ms) {
                ret = VORN_OS_EVENT_WAIT_RET_TIMEOUT;
                break;
            }
            timeout = (uint32_t)(ms - elapsed);
        }
    }
    vorn_thread_qzr_state(self, ThreadState_WaitSleepJoin);
    if (ret != VORN_OS_EVENT_WAIT_RET_SUCCESS_0)
        return false;
    g_assert(is_ok(error) && "is_ok (error)");
    vorn_thread_join(tid);
    return true;
}

// --- names and priorities ---

void vorn_thread_apply_name(VornThreadInternal *thread)
{
    vorn_thread_lock(thread);
    if (thread->name_chars && thread->tid) {
        vorn_profiler_raise_thread_name((uintptr_t)thread->tid, thread->name_chars);
        vorn_native_thread_set_name((VornNativeThreadId)thread->tid, thread->name_chars);
    }
    vorn_thread_unlock(thread);
}

// Takes ownership of name unless the CONSTANT flag is given: the text is either stored, to be
// freed when it is replaced, or freed here when the change is refused. The caller must not free it
// afterwards. A repeated call with the pointer already stored changes nothing.
void vorn_thread_set_name(VornThreadInternal *thread, char *name, int32_t length, uint32_t flags, VornError *error)
{
    if ((flags & VORN_THREAD_NAME_REPEATED) && name == thread->name_chars)
        return;
    vorn_thread_lock(thread);
    if (flags & VORN_THREAD_NAME_RESET) {
        thread->flags &= ~VORN_THREAD_FLAG_NAME_SET;
    } else if (thread->flags & VORN_THREAD_FLAG_NAME_SET) {
        vorn_thread_unlock(thread);
        if (error)
            vorn_error_set_invalid_operation(error, "%s", "Thread.Name can only be set once.");
        if (!(flags & VORN_THREAD_NAME_CONSTANT))
            vorneg_g_free(name);
        return;
    }
    if (thread->name_free)
        vorneg_g_free(thread->name_chars);
    thread->name_chars = name;
    thread->name_length = length;
    thread->name_free = name && !(flags & VORN_THREAD_NAME_CONSTANT);
    if (flags & VORN_THREAD_NAME_PERMANENT)
        thread->flags |= VORN_THREAD_FLAG_NAME_SET;
    bool stopped = (thread->state & ThreadState_Stopped) != 0;
    vorn_thread_unlock(thread);
    if (name && thread->tid && !stopped)
        vorn_thread_apply_name(thread);
}

// A null name clears the current one. RESET drops an earlier permanent mark and PERMANENT is not
// passed, so a thread can be renamed through this call any number of times.
void ves_icall_System_Threading_Thread_SetName_icall(VornThreadInternal *thread, const uint16_t *name,
                                                     int32_t length, VornError *error)
{
    char *utf8 = nullptr;
    int32_t utf8_length = 0;
    if (name) {
        if (length < 0) {
            vorn_error_set_argument(error, "name", "Negative length");
            return;
        }
        intptr_t written = 0;
        utf8 = vorn_utf16_to_utf8len(name, length, &written, error);
        if (!is_ok(error))
            return;
        // UTF-8 can need three bytes for one UTF-16 unit, so a valid input length can give an
        // output length beyond int32: 800,000,000 such units make 2,400,000,000 bytes, above the
        // limit of 2,147,483,647.
        if (written > INT32_MAX) {
            vorneg_g_free(utf8);
            vorn_error_set_out_of_memory(error, "%s", "Thread name too long");
            return;
        }
        utf8_length = (int32_t)written;
    }
    vorn_thread_set_name(thread, utf8, utf8_length, VORN_THREAD_NAME_RESET, error);
}

bool vorn_thread_priority_to_os(int policy, int min, int max, int32_t priority, int *os_priority)
{
    // Scales priorities 0 to 4 linearly onto the policy's range, rounding down. With min 1 and max
    // 99, priority 0 gives 1, 1 gives 1 + (int)24.5 = 25, 2 gives 50 and 4 gives 99. A range of 0
    // to 0, which Linux reports for SCHED_OTHER, fails this test and takes the policy's fixed
    // value below.
    if (max > 0 && min >= 0 && max > min) {
        *os_priority = min + (int)((max - min) * (priority * 0.25));
        return true;
    }
    switch (policy) {
    case SCHED_OTHER:
        *os_priority = 0;
        return true;
    case SCHED_RR:
    case SCHED_FIFO:
        *os_priority = 50;
        return true;
    default:
        g_warning("%s: unknown policy %d", __func__, policy);
        return false;
    }
}

void vorn_thread_internal_set_priority(VornThreadInternal *thread, int32_t priority)
{
    g_assert(thread && "internal");
    g_assert(priority >= VORN_THREAD_PRIORITY_LOWEST && priority <= VORN_THREAD_PRIORITY_HIGHEST &&
             "priority <= VORN_THREAD_PRIORITY_HIGHEST");
    pthread_t tid = (pthread_t)thread->tid;
    int policy;
    struct sched_param param;
    int res = pthread_getschedparam(tid, &policy, &param);
    if (res != 0)
        g_error("%s: pthread_getschedparam failed, error: \"%s\" (%d)", __func__, vorneg_g_strerror(res), res);
    int min = sched_get_priority_min(policy);
    int max = sched_get_priority_max(policy);
    if (min == -1 || max == -1)
        return;
    if (!vorn_thread_priority_to_os(policy, min, max, priority, &param.sched_priority))
        return;
    // The policy is the one just read, so only the priority changes. EPERM, usual for a process
    // without the privilege to raise it, gets a warning; another error is fatal.
    res = pthread_setschedparam(tid, policy, &param);
    if (res == EPERM)
        g_warning("%s: pthread_setschedparam failed, error: \"%s\" (%d)", __func__, vorneg_g_strerror(res), res);
    else if (res != 0)
        g_error("%s: pthread_setschedparam failed, error: \"%s\" (%d)", __func__, vorneg_g_strerror(res), res);
}

void ves_icall_System_Threading_Thread_SetPriority(VornThreadInternal *thread, int32_t priority, VornError *error)
{
    if (priority < VORN_THREAD_PRIORITY_LOWEST || priority > VORN_THREAD_PRIORITY_HIGHEST) {
        vorn_error_set_argument(error, "priority", "Priority must be between 0 and 4.");
        return;
    }
    // Without a thread_info the value is just stored, and start_wrapper applies it once the thread
    // has attached; an attached thread gets it at once, after the unlock.
    vorn_thread_lock(thread);
    thread->priority = priority;
    bool attached = thread->thread_info != nullptr;
    vorn_thread_unlock(thread);
    if (attached)
        vorn_thread_internal_set_priority(thread, priority);
}

// The exit code doubles as a once-only mark: 1 becomes 255 and the hook runs, and a later call
// that finds 255 skips both. With an exit code other than 1 the hook does not run here, unlike in
// run_start, which calls it without a test.
void vorn_thread_internal_unhandled_exception(VornObject *exc)
{
    vorn_unhandled_exception_internal(exc);
    if (vorn_environment_exitcode_get() == 1) {
        vorn_environment_exitcode_set(255);
        vorn_invoke_unhandled_exception_hook(exc);
    }
}
