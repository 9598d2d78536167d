// Managed threads: thread objects, attach and detach of the calling native thread, the thread
// table, the current thread and the state bits (see threads.h). threads_mutex (recursive) guards
// the tables and the shutdown flag; a thread's synch_cs may be held while taking it, never the
// reverse. The current managed thread is the thread-local TLS_KEY_THREAD value.
#include "vm/threads/threads.h"

#include <cstdlib>

#include "eglib/glib.h"
#include "utils/diagnostics/vorn-error-services.h"
#include "utils/locks/vorn-os-event.h"
#include "utils/threads/vorn-thread-interrupt.h"
#include "utils/threads/vorn-threads-coop.h"
#include "utils/threads/vorn-threads-posix.h"
#include "utils/threads/vorn-threads-state-machine.h"
#include "utils/threads/vorn-tls.h"
#include "metadata/class/class-services.h"
#include "vm/types/class-init.h"
#include "vm/tables/gc-hash-table.h"
#include "vm/tables/gc-services.h"
#include "vm/objects/object-layout.h"
#include "vm/objects/object-services.h"
#include "vm/objects/object.h"
#include "metadata/profiler/profiler.h"
#include "vm/domain/root-domain.h"
#include "vm/domain/components.h"
#include "vm/domain/runtime-main.h"
#include "vm/domain/runtime-shutdown.h"
#include "vm/threads/thread-internals.h"
#include "vm/icalls/thread-icall-entries.h"
#include "vm/types/vtable.h"

namespace {

vorn_mutex_t threads_mutex;
VornGHashTable *threads;
VornGHashTable *threads_starting_up;
bool shutting_down;
int32_t managed_thread_id_counter;
VornThreadStartCB thread_start_cb;
VornThreadAttachCB thread_attach_cb;
VornThreadCleanupFunc thread_cleanup_fn;
thread_local bool current_is_runtime_started;
// Set when a thread's background bit changes and when shutdown starts.
VornOSEvent background_change_event;

void free_longlived_thread_data(VornLongLivedThreadData *lltd)
{
    g_assert(lltd->synch_cs && "synch_cs");
    vorn_os_mutex_destroy(lltd->synch_cs);
    vorneg_g_free(lltd->synch_cs);
    vorneg_g_free(lltd);
}

void longlived_inc(VornLongLivedThreadData *lltd) { __atomic_fetch_add(&lltd->ref, 1, __ATOMIC_SEQ_CST); }

void longlived_dec(VornLongLivedThreadData *lltd)
{
    int32_t old = __atomic_fetch_sub(&lltd->ref, 1, __ATOMIC_SEQ_CST);
    if (old <= 0)
        g_error("%s: cannot decrement a ref with value 0", __func__);
    if (old == 1)
        lltd->destructor(lltd);
}

// The thread's current domain (the root domain while attached), mirrored in its record.
void set_thread_domain(VornThreadInfo *info, VornDomain *domain)
{
    vorn_tls_set(TLS_KEY_DOMAIN, domain);
    if (info)
        vorn_thread_info_tls_set(info, TLS_KEY_DOMAIN, domain);
}

void *tid_key(uint64_t tid) { return reinterpret_cast<void *>((uintptr_t)tid); }

} // namespace

void vorn_thread_init_object(VornThreadInternal *thread)
{
    auto *lltd = static_cast<VornLongLivedThreadData *>(vorneg_malloc0(sizeof(VornLongLivedThreadData)));
    lltd->ref = 1;
    lltd->destructor = free_longlived_thread_data;
    longlived_inc(lltd);
    lltd->synch_cs = static_cast<vorn_mutex_t *>(vorneg_malloc0(sizeof(vorn_mutex_t)));
    vorn_os_mutex_init_recursive(lltd->synch_cs);
    thread->longlived = lltd;
    thread->apartment_state = 2;
    thread->managed_id = __atomic_add_fetch(&managed_thread_id_counter, 1, __ATOMIC_SEQ_CST);
    // The collector moves objects: the thread pins itself through a root for as long as it lives.
    // The root is conservative (no descriptor), so the object it names is pinned, never moved: the
    // thread-local record of the attached thread holds the object's address too, and a major
    // collection that evacuated its block would leave that record stale.
    thread->thread_pinning_ref = &thread->object;
    vorn_gc_register_root(reinterpret_cast<char *>(&thread->thread_pinning_ref), sizeof(void *), 0,
                          VORN_ROOT_SOURCE_THREADING, nullptr, "Thread Pinning Reference");
    thread->priority = VORN_THREAD_PRIORITY_NORMAL;
    auto *suspended = static_cast<VornOSEvent *>(vorneg_malloc0(sizeof(VornOSEvent)));
    vorn_os_event_init(suspended, true);
    thread->suspended = suspended;
}

namespace {

VornGHashTable *new_thread_table(VornGHashGCType type, const char *name)
{
    return vorn_g_hash_table_new_type_internal(nullptr, nullptr, type, VORN_ROOT_SOURCE_THREADING, nullptr, name);
}

// The threads mutex and each thread's synch_cs can be held by a thread that is parked for a
// collection or waits GC-safe for one: the creator of a thread holds the new thread's synch_cs
// across its GC-safe wait for the start handshake, and an attaching thread holds the threads
// mutex while its thread-static chunks are registered with the collector. A GC-unsafe thread that
// finds such a lock taken therefore waits for it GC-safe; blocked while running, it could never
// be stopped and the collection would never start. A thread already GC-safe, or one that must
// not reach a safepoint now, just waits.
void lock_waiting_gc_safe(vorn_mutex_t *mutex)
{
    if (vorn_os_mutex_trylock(mutex) == 0)
        return;
    VornThreadInfo *info = vorn_thread_info_current_unchecked();
    VornThreadState state = info ? vorn_thread_info_current_state(info) : STATE_BLOCKING;
    bool gc_unsafe = state == STATE_RUNNING || state == STATE_ASYNC_SUSPEND_REQUESTED;
    if (!gc_unsafe || vorn_thread_info_will_not_safepoint(info)) {
        vorn_os_mutex_lock(mutex);
        return;
    }
    VORN_STACKDATA(stackdata);
    void *cookie = vorn_threads_enter_gc_safe_region_with_info(info, &stackdata);
    vorn_os_mutex_lock(mutex);
    vorn_threads_exit_gc_safe_region_internal(cookie, &stackdata);
}

void free_info_gchandle(VornThreadInfo *info)
{
    uintptr_t gchandle;
    if (!vorn_thread_info_try_get_internal_thread_gchandle(info, &gchandle))
        g_error("%s: failed to get gchandle, info = %p", __func__, (void *)info);
    vorn_gchandle_free_internal((VornGCHandle)gchandle);
    vorn_thread_info_unset_internal_thread_gchandle(info);
}

} // namespace

void vorn_thread_init(VornThreadStartCB start_cb, VornThreadAttachCB attach_cb)
{
    vorn_os_mutex_init_recursive(&threads_mutex);
    vorn_os_event_init(&background_change_event, false);
    vorn_thread_joining_init();
    vorn_thread_statics_init();
    vorn_thread_icalls_init();
    thread_start_cb = start_cb;
    thread_attach_cb = attach_cb;
}

void vorn_threads_install_cleanup(VornThreadCleanupFunc func) { thread_cleanup_fn = func; }

void vorn_thread_run_start_callback(intptr_t tid, void *stack_start)
{
    if (thread_start_cb)
        thread_start_cb(tid, stack_start, nullptr);
}

void vorn_threads_lock(void) { lock_waiting_gc_safe(&threads_mutex); }
void vorn_threads_unlock(void) { vorn_os_mutex_unlock(&threads_mutex); }
bool vorn_threads_is_shutting_down(void) { return __atomic_load_n(&shutting_down, __ATOMIC_ACQUIRE); }
bool vorn_threads_mark_shutting_down(void)
{
    bool first = !__atomic_exchange_n(&shutting_down, true, __ATOMIC_SEQ_CST);
    if (first)
        vorn_os_event_set(&background_change_event);
    return first;
}

VornThreadInternal *vorn_thread_object_new(VornError *error)
{
    VornVtable *vtable = vorn_class_vtable_checked(vorn_defaults.thread_class, error);
    if (!is_ok(error))
        return nullptr;
    auto *thread = reinterpret_cast<VornThreadInternal *>(vorn_object_new_mature(vtable, error));
    if (!thread)
        return nullptr;
    vorn_thread_init_object(thread);
    thread->internal_thread = thread;
    return thread;
}

void vorn_thread_starting_up_add(VornThreadInternal *thread)
{
    vorn_threads_lock();
    if (!threads_starting_up)
        threads_starting_up = new_thread_table(VORN_HASH_KEY_VALUE_GC, "Thread Starting Table");
    vorn_g_hash_table_insert(threads_starting_up, thread, thread);
    vorn_threads_unlock();
}

void vorn_thread_starting_up_remove(VornThreadInternal *thread)
{
    vorn_threads_lock();
    if (threads_starting_up)
        vorn_g_hash_table_remove(threads_starting_up, thread);
    vorn_threads_unlock();
}

// A profiler listening for roots hears of an attached thread's stack and handle stack, keyed by
// its tid, and of their end when the thread detaches.
void vorn_thread_report_roots(VornThreadInternal *thread, bool attached)
{
    VornThreadInfo *info = thread->thread_info;
    const uint8_t *stack = static_cast<const uint8_t *>(info->stack_start_limit);
    const uint8_t *handles = static_cast<const uint8_t *>(info->handle_stack);
    if (!attached) {
        if (vorn_profiler_counters.gc_root_unregister_count) {
            vorn_profiler_raise_gc_root_unregister(stack);
            vorn_profiler_raise_gc_root_unregister(handles);
        }
        return;
    }
    if (!vorn_profiler_counters.gc_root_register_count)
        return;
    void *key = reinterpret_cast<void *>(thread->tid);
    uintptr_t stack_size = static_cast<uintptr_t>(static_cast<const uint8_t *>(info->stack_end) - stack);
    vorn_profiler_raise_gc_root_register(stack, stack_size, VORN_ROOT_SOURCE_STACK, key, "Thread Stack");
    vorn_profiler_raise_gc_root_register(handles, 1, VORN_ROOT_SOURCE_HANDLE, key, "Handle Stack");
}

bool vorn_thread_attach_internal(VornThreadInternal *thread, bool force_attach)
{
    g_assert(thread && "thread");
    VornThreadInfo *info = vorn_thread_info_current();
    g_assert(info && "info");
    vorn_thread_info_set_internal_thread_gchandle(info, vorn_gchandle_new_internal(&thread->object, false));
    thread->handle = vorn_threads_open_thread_handle(info->handle);
    thread->native_handle = 0;
    thread->tid = (uint64_t)vorn_native_thread_id_get();
    thread->thread_info = info;
    thread->small_id = info->small_id;
    vorn_tls_set(TLS_KEY_THREAD, thread);
    set_thread_domain(info, vorn_get_root_domain());

    vorn_threads_lock();
    if (vorn_threads_is_shutting_down() && !force_attach) {
        if (threads_starting_up)
            vorn_g_hash_table_remove(threads_starting_up, thread);
        vorn_threads_unlock();
        free_info_gchandle(info);
        vorn_tls_set(TLS_KEY_THREAD, nullptr);
        return false;
    }
    if (threads_starting_up)
        vorn_g_hash_table_remove(threads_starting_up, thread);
    if (!threads)
        threads = new_thread_table(VORN_HASH_VALUE_GC, "Thread Table");
    vorn_g_hash_table_insert(threads, tid_key(thread->tid), thread);
    vorn_thread_statics_attach(thread);
    vorn_threads_unlock();
    // Before start-up has its components there is no published generation to see.
    if (VornComponentHotReload *hot_reload = vorn_component_hot_reload())
        hot_reload->thread_expose_published();
    return true;
}

VornThreadInternal *vorn_thread_internal_attach(VornDomain *)
{
    if (VornThreadInternal *existing = vorn_thread_internal_current())
        return existing;
    if (!vorn_thread_info_current_unchecked()) {
        VornThreadInfo *info = vorn_thread_info_attach();
        g_assert(info && "info");
    } else if (vorn_threads_is_blocking_transition_enabled()) {
        VORN_STACKDATA(stackdata);
        vorn_threads_enter_gc_unsafe_region_unbalanced_internal(&stackdata);
    }
    if (vorn_runtime_get_no_exec())
        return nullptr;
    VornError error;
    error_init(&error);
    VornThreadInternal *thread = vorn_thread_object_new(&error);
    g_assert(thread && is_ok(&error) && "is_ok (error)");
    while (!vorn_thread_attach_internal(thread, false))
        vorn_thread_info_sleep(10000, nullptr);
    uint8_t *staddr = nullptr;
    size_t stsize = 0;
    vorn_threads_platform_get_stack_bounds(&staddr, &stsize);
    if (thread_attach_cb)
        thread_attach_cb((intptr_t)thread->tid, staddr + stsize);
    vorn_profiler_raise_thread_started((uintptr_t)thread->tid);
    vorn_thread_report_roots(thread, true);
    return thread;
}

VornThreadInternal *vorn_thread_attach_external_native_thread(VornDomain *domain, bool background)
{
    VornThreadInternal *thread = vorn_thread_internal_attach(domain);
    if (thread && background)
        vorn_thread_set_state(thread, ThreadState_Background);
    return thread;
}

void *vorn_threads_attach_coop(VornDomain *domain, void **stackdata)
{
    bool blocking = vorn_threads_is_blocking_transition_enabled();
    // Fresh: the thread has no record yet, so no region of it can be open.
    bool fresh = blocking && !vorn_thread_info_current_unchecked();
    if (!vorn_thread_internal_current()) {
        VornThreadInternal *thread = vorn_thread_internal_attach(domain);
        if (thread)
            vorn_thread_set_state(thread, ThreadState_Background);
    }
    if (!blocking)
        return nullptr;
    return fresh ? vorn_threads_enter_gc_unsafe_region_cookie() : vorn_threads_enter_gc_unsafe_region_unbalanced(stackdata);
}

void vorn_threads_detach_coop(void *cookie, void **stackdata)
{
    if (vorn_threads_is_blocking_transition_enabled())
        vorn_threads_exit_gc_unsafe_region_unbalanced(cookie, stackdata);
}

void vorn_thread_set_runtime_started(void) { current_is_runtime_started = true; }
bool vorn_thread_current_is_runtime_started(void) { return current_is_runtime_started; }

void vorn_thread_detach_internal(VornThreadInternal *thread)
{
    g_assert(thread && "internal");
    g_assert(vorn_thread_internal_is_current(thread) && "vorn_thread_internal_is_current (thread)");
    VornThreadInfo *info = thread->thread_info;
    g_assert(info && "info");
    uint64_t tid = thread->tid;
    vorn_profiler_raise_thread_stopping((uintptr_t)tid);
    vorn_thread_joining_detach(thread, current_is_runtime_started);

    if (thread->abort_state_handle) {
        vorn_gchandle_free_internal((VornGCHandle)thread->abort_state_handle);
        thread->abort_state_handle = 0;
    }
    thread->abort_exc = nullptr;
    vorn_thread_clear_and_set_state(thread, ThreadState_Background, ThreadState_Stopped);
    vorn_thread_clear_interruption_request(thread);

    vorn_threads_lock();
    g_assert(threads && "threads");
    void *value = nullptr;
    if (!vorn_g_hash_table_lookup_extended(threads, tid_key(tid), nullptr, &value))
        g_error("%s: thread %p (tid: %p) should not have been removed yet from threads", __func__, (void *)thread,
                tid_key(tid));
    if (value != thread)
        g_error("%s: thread %p (tid: %p) do not match with value %p (tid: %p)", __func__, (void *)thread,
                tid_key(tid), value, tid_key(static_cast<VornThreadInternal *>(value)->tid));
    bool removed = vorn_g_hash_table_remove(threads, tid_key(tid));
    g_assert(removed && "removed");
    vorn_threads_unlock();

    vorn_release_type_locks_for((VornNativeThreadId)tid);
    vorn_profiler_raise_thread_stopped((uintptr_t)tid);
    vorn_thread_report_roots(thread, false);
    set_thread_domain(info, nullptr);
    vorn_thread_statics_detach(thread);
    auto *suspended = static_cast<VornOSEvent *>(thread->suspended);
    g_assert(suspended && "thread->suspended");
    vorn_os_event_destroy(suspended);
    vorneg_g_free(suspended);
    thread->suspended = nullptr;
    if (thread_cleanup_fn)
        thread_cleanup_fn((intptr_t)tid);
    vorn_gc_deregister_root(reinterpret_cast<char *>(&thread->thread_pinning_ref));
    thread->thread_pinning_ref = nullptr;
    vorn_tls_set(TLS_KEY_THREAD, nullptr);
    free_info_gchandle(info);
    vorn_thread_lock(thread);
    thread->thread_info = nullptr; // Interrupt uses the record only under synch_cs
    vorn_thread_unlock(thread);
    longlived_dec(thread->longlived);
    vorn_profiler_raise_thread_exited((uintptr_t)tid);
}

// The main thread's end is the process's: it exits with the stored exit code rather than
// leaving the process to the threads that remain.
void vorn_thread_exit(void)
{
    VornThreadInternal *thread = vorn_thread_internal_current();
    bool is_main = thread && thread == vorn_thread_get_main();
    if (thread)
        vorn_thread_detach_internal(thread);
    if (is_main)
        exit(vorn_environment_exitcode_get());
    vorn_thread_info_exit(0);
}

VornThreadInternal *vorn_thread_internal_current(void)
{
    return static_cast<VornThreadInternal *>(vorn_tls_get(TLS_KEY_THREAD));
}

VornThreadInternal *vorn_thread_current(void) { return vorn_thread_internal_current(); }

bool vorn_thread_internal_is_current(VornThreadInternal *thread)
{
    return thread && thread == vorn_thread_internal_current();
}

void vorn_threads_foreach_locked(void (*func)(VornThreadInternal *thread, void *data), void *data)
{
    if (!threads)
        return;
    struct Visit {
        void (*func)(VornThreadInternal *, void *);
        void *data;
    } visit = {func, data};
    vorn_g_hash_table_foreach(
        threads,
        [](void *, void *value, void *user) {
            auto *v = static_cast<Visit *>(user);
            v->func(static_cast<VornThreadInternal *>(value), v->data);
        },
        &visit);
}

VornThreadInternal *vorn_thread_lookup(uint64_t tid)
{
    vorn_threads_lock();
    VornThreadInternal *thread =
        threads ? static_cast<VornThreadInternal *>(vorn_g_hash_table_lookup(threads, tid_key(tid))) : nullptr;
    vorn_threads_unlock();
    return thread;
}

void vorn_thread_object_free(VornThreadInternal *thread)
{
    if (thread->handle) {
        vorn_threads_close_thread_handle(thread->handle);
        thread->handle = nullptr;
    }
    if (thread->longlived) {
        // A thread that never started never attaches: its attachment's reference goes too.
        if (thread->state & ThreadState_Unstarted)
            longlived_dec(thread->longlived);
        longlived_dec(thread->longlived);
        thread->longlived = nullptr;
    }
    if (thread->name_free)
        vorneg_g_free(thread->name_chars);
    thread->name_chars = nullptr;
    thread->name_length = 0;
}

// --- state ---

// Managed code can hand over a Thread whose constructor never ran (no long-lived record): its
// fields are then guarded by one process-wide lock instead of a missing synch_cs.
static vorn_mutex_t *synch_cs_of(VornThreadInternal *thread)
{
    static vorn_mutex_t unconstructed_threads_lock = PTHREAD_RECURSIVE_MUTEX_INITIALIZER_NP;
    return thread->longlived ? thread->longlived->synch_cs : &unconstructed_threads_lock;
}

void vorn_thread_lock(VornThreadInternal *thread) { lock_waiting_gc_safe(synch_cs_of(thread)); }
void vorn_thread_unlock(VornThreadInternal *thread) { vorn_os_mutex_unlock(synch_cs_of(thread)); }

void vorn_thread_clear_and_set_state(VornThreadInternal *thread, uint32_t clear, uint32_t set)
{
    vorn_thread_lock(thread);
    uint32_t old = thread->state;
    thread->state = (old & ~clear) | set;
    bool background_changed = ((old ^ thread->state) & ThreadState_Background) != 0;
    vorn_thread_unlock(thread);
    if (background_changed)
        vorn_os_event_set(&background_change_event);
}

void vorn_thread_set_state(VornThreadInternal *thread, uint32_t state)
{
    vorn_thread_clear_and_set_state(thread, 0, state);
}

bool vorn_thread_test_state(VornThreadInternal *thread, uint32_t test)
{
    vorn_thread_lock(thread);
    bool any = (thread->state & test) != 0;
    vorn_thread_unlock(thread);
    return any;
}

uint32_t ves_icall_System_Threading_Thread_GetState(VornThreadInternal *thread)
{
    vorn_thread_lock(thread);
    uint32_t state = thread->state;
    vorn_thread_unlock(thread);
    return state;
}

void ves_icall_System_Threading_Thread_SetState(VornThreadInternal *thread, uint32_t state)
{
    vorn_thread_set_state(thread, state);
}

void ves_icall_System_Threading_Thread_QzrState(VornThreadInternal *thread, uint32_t state)
{
    vorn_thread_qzr_state(thread, state);
}

void vorn_thread_init_apartment_state(void) {}

bool vorn_thread_detach_if_exiting(void)
{
    if (!vorn_thread_info_is_exiting())
        return false;
    VornThreadInternal *thread = vorn_thread_internal_current();
    if (!thread)
        return false;
    VORN_STACKDATA(stackdata);
    vorn_threads_enter_gc_unsafe_region_unbalanced_internal(&stackdata);
    vorn_thread_detach_internal(thread);
    vorn_thread_info_detach();
    return true;
}

void vorn_thread_qzr_state(VornThreadInternal *thread, uint32_t state)
{
    vorn_thread_clear_and_set_state(thread, state, 0);
}

VornThreadInternal *ves_icall_System_Threading_Thread_GetCurrentThread(void) { return vorn_thread_internal_current(); }

uint64_t ves_icall_System_Threading_Thread_GetCurrentOSThreadId(VornError *)
{
    return (uint64_t)vorn_native_thread_id_get();
}

bool ves_icall_System_Threading_Thread_YieldInternal(void)
{
    vorn_threads_platform_yield();
    return true;
}
