// Thread records and the registry (see the header). The current thread's record, its small id
// and its exiting mark live in POSIX thread-specific keys, whose destructors detach a thread
// that ends while attached and keep the exiting mark set during its teardown.
#include "utils/threads/vorn-threads.h"

#include <cerrno>
#include <cstdlib>

#include "eglib/genv.h"
#include "eglib/glib.h"
#include "utils/memory/vorn-mmap.h"
#include "utils/locks/vorn-os-semaphore.h"
#include "utils/threads/vorn-thread-interrupt.h"
#include "utils/threads/vorn-threads-coop.h"
#include "utils/threads/vorn-threads-current.h"
#include "utils/threads/vorn-threads-mach.h"
#include "utils/threads/vorn-threads-posix.h"
#include "utils/threads/vorn-threads-state-machine.h"
#include "utils/threads/vorn-threads-suspend.h"

// Keeps one record for each attached thread. Attaching builds the record, makes it current and
// inserts it into the list under the suspend lock; detaching removes it under the same lock, so
// the set of threads can't change while an initiator holds it. Lookups walk the list under hazard
// pointers instead, which is why a removed record is freed through the hazard-pointer code.
// vorn_thread_info_init must come before any attach or detach, since it creates the keys, the list
// and the lock they use.
VornLinkedListSet thread_list;
VornThreadInfoCallbacks threads_callbacks;
VornThreadInfoRuntimeCallbacks* vorn_runtime_callbacks;
bool vorn_threads_inited;
// Mirror of thread_info_key for the fast current-record read; the key stays for its destructor.
__attribute__((tls_model("initial-exec"))) __thread VornThreadInfo* vorn_thread_info_current_record;

namespace {

pthread_key_t thread_info_key;
pthread_key_t small_id_key;
// Mirror of small_id_key (the id plus one, 0: none) for the hazard-pointer fast path, which reads
// it on every protected load.
__attribute__((tls_model("initial-exec"))) thread_local intptr_t current_small_id_plus_one;
pthread_key_t thread_exited_key;
int thread_info_size;

void unregister_thread(VornThreadInfo* info);

// Mirror and key change together. A null key value also keeps thread_info_key_dtor from running
// for a thread that has already detached.
void set_current(VornThreadInfo* info)
{
    vorn_thread_info_current_record = info;
    pthread_setspecific(thread_info_key, info);
}

void thread_info_key_dtor(void* arg)
{
    auto* info = static_cast<VornThreadInfo*>(arg);
    // The thread library sets the key to null before it calls the destructor, so the record is put
    // back for detach code that asks for the current thread.
    set_current(info);
    unregister_thread(info);
    set_current(nullptr);
}

void thread_exited_dtor(void*)
{
    // Storing a value from within a destructor makes the thread library run another pass, up to
    // its fixed limit, so the mark is still there for destructors that run later.
    pthread_setspecific(thread_exited_key, reinterpret_cast<void*>(1));
}

void create_key(pthread_key_t* key, void (*destructor)(void*))
{
    bool res = pthread_key_create(key, destructor) == 0;
    g_assert(res);
}

void read_sleep_abort_limit(void)
{
    if (!vorneg_g_hasenv("VORN_SLEEP_ABORT_LIMIT"))
        return;
    char* value = vorneg_g_getenv("VORN_SLEEP_ABORT_LIMIT");
    // strtol reports overflow only through errno and does not clear it on success, so an old error
    // would make a good number look malformed.
    errno = 0;
    char* end = nullptr;
    long threshold = value ? strtol(value, &end, 10) : 0;
    // Text that is not a number (nothing converted, or junk after the digits) is refused too.
    bool malformed = errno || !value || end == value || *end != '\0' || threshold > INT32_MAX;
    // "40" is accepted; "39" and "500ms" are refused with a warning and leave the limit at -1,
    // which means no limit.
    if (malformed || threshold < 40)
        g_warning("VORN_SLEEP_ABORT_LIMIT must be a number >= 40");
    else
        sleepAbortDuration = static_cast<int32_t>(threshold);
    vorneg_g_free(value);
}

// Runs once no hazard pointer names the record any more. unregister_thread has already released
// the handle and the stack data, so only the rest is freed here.
void free_thread_info(void* pointer)
{
    auto* info = static_cast<VornThreadInfo*>(pointer);
    vorn_os_sem_destroy(&info->resume_semaphore);
    vorn_threads_suspend_free(info);
    vorneg_g_free(info);
}

// A fresh thread's zeroed variable gives 0 - 1 = -1, no id, while id 0 is stored as 1 and so stays
// distinct from none.
int current_small_id(void)
{
    return static_cast<int>(current_small_id_plus_one) - 1;
}

void store_small_id(int id)
{
    current_small_id_plus_one = static_cast<intptr_t>(id) + 1;
    pthread_setspecific(small_id_key, reinterpret_cast<void*>(current_small_id_plus_one));
}

void set_stack_bounds(VornThreadInfo* info)
{
    uint8_t* staddr = nullptr;
    size_t stsize = 0;
    uint8_t current;
    vorn_threads_platform_get_stack_bounds(&staddr, &stsize);
    g_assert(staddr);
    // The address of a local lies on the running stack, so it checks that the platform's bounds
    // belong to this thread.
    uint8_t* here = &current;
    if (!((here > staddr) && (here < staddr + stsize)))
        vorn_assertion_message(__FILE__, __LINE__, "(current > *staddr) && (current < *staddr + *stsize)");
    uintptr_t pagesize = static_cast<uintptr_t>(vorn_pagesize());
    // Rounds the start down to a page boundary, which needs a page size that is a power of two:
    // with 4096-byte pages, 0x7f1234 becomes 0x7f1000.
    staddr = reinterpret_cast<uint8_t*>(reinterpret_cast<uintptr_t>(staddr) & ~(pagesize - 1));
    g_assert(staddr);
    g_assert(stsize);
    info->stack_start_limit = staddr;
    info->stack_end = staddr + stsize;
}

// Undoes register_thread up to the attach callback. The record was never in the list, so no other
// thread can have found it there and it is freed directly. The small id stays with the thread for
// a later attach.
void release_refused_record(VornThreadInfo* info)
{
    set_current(nullptr);
    vorn_threads_close_thread_handle(info->handle);
    vorn_os_sem_destroy(&info->resume_semaphore);
    vorneg_g_byte_array_free(info->stackdata, true);
    vorn_threads_suspend_free(info);
    vorneg_g_free(info);
}

VornThreadInfo* register_thread(void)
{
    auto* info = static_cast<VornThreadInfo*>(vorneg_malloc0(static_cast<size_t>(thread_info_size)));
    // The thread may already have an id from vorn_thread_info_register_small_id; it is kept,
    // because the thread's hazard pointers go by it.
    int small_id = current_small_id();
    if (small_id < 0) {
        small_id = vorn_thread_small_id_alloc();
        store_small_id(small_id);
    }
    info->small_id = static_cast<uint32_t>(small_id);
    info->node.key = vorn_native_thread_id_get();
    info->handle = vorn_thread_handle_new();
    vorn_os_sem_init(&info->resume_semaphore, 0);
    set_current(info);
    set_stack_bounds(info);
    info->stackdata = vorneg_g_byte_array_new();
    info->internal_thread_gchandle = 0;
    info->profiler_signal_ack = 1;
    vorn_threads_suspend_register(info);

    // The callback is asked before the state transition and the list insertion, so a refusal has
    // neither to undo. The current record is already set when it runs.
    if (threads_callbacks.thread_attach && !threads_callbacks.thread_attach(info)) {
        release_refused_record(info);
        return nullptr;
    }
    vorn_threads_transition_attach(info);

    // Waiting for the lock keeps a new thread out of the list while a stop is in progress, so an
    // initiator's set of threads does not grow under it.
    vorn_thread_info_suspend_lock();
    VornThreadHazardPointers* hp = vorn_hazard_pointer_get();
    bool result = vorn_lls_insert(&thread_list, hp, &info->node);
    vorn_hazard_pointer_clear_all(hp);
    // An insertion fails only if this thread's id is already listed.
    g_assert(result);
    vorn_thread_info_suspend_unlock();
    return info;
}

void unregister_thread(VornThreadInfo* info)
{
    g_assertf(info, "%s", "");
    g_assert(vorn_thread_info_is_current (info));
    g_assert(vorn_thread_info_is_live (info));

    VORN_STACKDATA_NAMED(stackdata, "unregister_thread");
    // The region is entered and not left again, because the thread gives up its state altogether
    // in the detach transition below.
    vorn_threads_enter_gc_unsafe_region_unbalanced_with_info(info, &stackdata);
    vorn_thread_hazardous_try_free_some();

    int small_id = static_cast<int>(info->small_id);
    // The exiting mark is set before the detach callbacks, so they already see the thread as
    // exiting.
    pthread_setspecific(thread_exited_key, reinterpret_cast<void*>(1));
    store_small_id(small_id);

    VornThreadHandle* handle = info->handle;
    // An extra reference keeps the handle alive after the record's own is closed, so its event can
    // still be set at the end.
    vorn_threads_open_thread_handle(handle);

    if (threads_callbacks.thread_detach)
        threads_callbacks.thread_detach(info);
    // From here to the unlock no initiator can run, so list removal and state change appear to it
    // as one step.
    vorn_thread_info_suspend_lock_with_info(info);
    if (threads_callbacks.thread_detach_with_lock)
        threads_callbacks.thread_detach_with_lock(info);
    vorn_threads_close_thread_handle(info->handle);
    info->handle = nullptr;

    VornThreadHazardPointers* hp = vorn_hazard_pointer_get();
    bool result = vorn_lls_remove(&thread_list, hp, &info->node);
    vorn_hazard_pointer_clear_all(hp);
    g_assert(result);
    // A suspend pending here would mean an initiator runs without the lock.
    bool detached = vorn_threads_transition_detach(info);
    g_assert(detached);
    vorn_thread_info_suspend_unlock();

    vorneg_g_byte_array_free(info->stackdata, true);
    info->stackdata = nullptr;
    // Another thread may have looked the record up before its removal and still hold a hazard
    // pointer to it, so freeing is put off until none does.
    vorn_thread_hazardous_try_free(info, free_thread_info);

    // Given back only after the last hazard-pointer work above; a new thread could otherwise take
    // the same id and share its slots.
    vorn_thread_small_id_free(small_id);
    store_small_id(-1);
    // Set after the record is gone from the list, so whoever waits on the handle finds the thread
    // no longer registered.
    vorn_thread_handle_set_event(handle);
    vorn_threads_close_thread_handle(handle);
    set_current(nullptr);
}

} // namespace

void vorn_thread_info_callbacks_init(const VornThreadInfoCallbacks* callbacks)
{
    // Copied by value, so the caller's structure need not outlive the call. Callbacks left null
    // are skipped where they would be called.
    threads_callbacks = *callbacks;
}

void vorn_thread_info_init(int size)
{
    // The runtime may ask for a larger record with its own fields after these, but never gets one
    // smaller than VornThreadInfo.
    thread_info_size = size < static_cast<int>(sizeof(VornThreadInfo)) ? static_cast<int>(sizeof(VornThreadInfo)) : size;
    vorn_threads_suspend_policy_init();
    create_key(&thread_info_key, thread_info_key_dtor);
    create_key(&thread_exited_key, thread_exited_dtor);
    create_key(&small_id_key, nullptr);
    read_sleep_abort_limit();
    vorn_threads_suspend_globals_init();
    vorn_threads_join_mutex_init();
    vorn_lls_init(&thread_list, nullptr);
    vorn_thread_smr_init();
    vorn_threads_suspend_init();
    vorn_threads_coop_init();
    vorn_threads_platform_init();
    vorn_threads_transition_own_stores_init();
    // Set last, so the assertions in attach and detach hold only once everything above exists.
    vorn_threads_inited = true;
    __atomic_thread_fence(__ATOMIC_SEQ_CST);
}

void vorn_thread_info_runtime_init(VornThreadInfoRuntimeCallbacks* callbacks)
{
    // Only the pointer is kept, so unlike the thread callbacks this structure must stay alive.
    vorn_runtime_callbacks = callbacks;
}

void vorn_thread_info_signals_init(void)
{
    vorn_threads_suspend_init_signals();
}

// Attaching twice returns the same record. The result is null when the attach callback refuses the
// thread.
VornThreadInfo* vorn_thread_info_attach(void)
{
    g_assert(vorn_threads_inited);
    if (vorn_thread_info_current_record)
        return vorn_thread_info_current_record;
    return register_thread();
}

// Does nothing for a thread that is not attached, so it may be called twice.
void vorn_thread_info_detach(void)
{
    g_assert(vorn_threads_inited);
    if (vorn_thread_info_current_record)
        unregister_thread(vorn_thread_info_current_record);
}

void vorn_thread_info_exit(intptr_t)
{
    vorn_thread_info_detach();
    vorn_threads_platform_exit(nullptr);
}

bool vorn_thread_info_is_exiting(void)
{
    return pthread_getspecific(thread_exited_key) == reinterpret_cast<void*>(1);
}

VornThreadInfo* vorn_thread_info_current_unchecked(void)
{
    return vorn_thread_info_current_inline();
}

VornThreadInfo* vorn_thread_info_current(void)
{
    if (vorn_thread_info_current_record)
        return vorn_thread_info_current_record;
    // With no current record set, the list is searched by native id. Slot 1 can be cleared at
    // once, because a thread's record is removed only by that thread itself.
    VornThreadInfo* info = vorn_thread_info_lookup(vorn_native_thread_id_get());
    vorn_hazard_pointer_clear(vorn_hazard_pointer_get(), 1);
    g_assertf(info, "%s", "");
    return info;
}

// On success hazard slot 1 still protects the record, and the caller must clear it when done. When
// nothing is found all slots are cleared and the result is null.
VornThreadInfo* vorn_thread_info_lookup(VornNativeThreadId id)
{
    VornThreadHazardPointers* hp = vorn_hazard_pointer_get();
    if (!vorn_lls_find(&thread_list, hp, id)) {
        vorn_hazard_pointer_clear_all(hp);
        return nullptr;
    }
    auto* info = static_cast<VornThreadInfo*>(hp->hazard_pointers[1]);
    vorn_hazard_pointer_clear(hp, 0);
    vorn_hazard_pointer_clear(hp, 2);
    return info;
}

uintptr_t* vorn_thread_info_list_head(void)
{
    return &thread_list.head;
}

bool vorn_thread_info_is_current(VornThreadInfo* info)
{
    return vorn_thread_info_get_tid(info) == vorn_native_thread_id_get();
}

// Gives a thread an id without attaching it, so that it can use hazard pointers; a later attach
// keeps the same id.
int vorn_thread_info_register_small_id(void)
{
    int small_id = current_small_id();
    if (small_id >= 0)
        return small_id;
    small_id = vorn_thread_small_id_alloc();
    store_small_id(small_id);
    return small_id;
}

int vorn_thread_info_get_small_id(void)
{
    if (!vorn_threads_inited)
        return -1;
    return current_small_id();
}

uint32_t vorn_thread_info_get_flags(VornThreadInfo* info)
{
    __atomic_thread_fence(__ATOMIC_SEQ_CST);
    return __atomic_load_n(&info->flags, __ATOMIC_SEQ_CST);
}

// A thread changes only its own flags, so the old value can't go stale between the load and the
// exchange. The callbacks run on either side of the change and get the same pair of values.
void vorn_thread_info_set_flags(uint32_t flags)
{
    VornThreadInfo* info = vorn_thread_info_current();
    __atomic_thread_fence(__ATOMIC_SEQ_CST);
    uint32_t old = __atomic_load_n(&info->flags, __ATOMIC_SEQ_CST);
    if (threads_callbacks.thread_flags_changing)
        threads_callbacks.thread_flags_changing(old, flags);
    __atomic_exchange_n(&info->flags, flags, __ATOMIC_SEQ_CST);
    if (threads_callbacks.thread_flags_changed)
        threads_callbacks.thread_flags_changed(old, flags);
}

void* vorn_thread_info_tls_get(VornThreadInfo* info, VornTlsKey key)
{
    return info->tls[key];
}

void vorn_thread_info_tls_set(VornThreadInfo* info, VornTlsKey key, void* value)
{
    info->tls[key] = value;
}

void vorn_thread_info_set_internal_thread_gchandle(VornThreadInfo* info, uintptr_t gchandle)
{
    g_assertf(info, "%s", "");
    g_assert(vorn_thread_info_is_current (info));
    info->internal_thread_gchandle = gchandle;
}

void vorn_thread_info_unset_internal_thread_gchandle(VornThreadInfo* info)
{
    g_assertf(info, "%s", "");
    g_assert(vorn_thread_info_is_current (info));
    info->internal_thread_gchandle = 0;
}

// Zero stands for no handle; in that case the output is left untouched.
bool vorn_thread_info_try_get_internal_thread_gchandle(VornThreadInfo* info, uintptr_t* gchandle)
{
    g_assertf(info, "%s", "");
    g_assert(vorn_thread_info_is_current (info));
    if (info->internal_thread_gchandle == 0)
        return false;
    *gchandle = info->internal_thread_gchandle;
    return true;
}

void vorn_thread_info_set_is_async_context(bool async_context)
{
    VornThreadInfo* info = vorn_thread_info_current();
    // The mark does not nest: setting it twice trips the assertion, while clearing it twice is
    // allowed.
    g_assert(!async_context || !info->is_async_context);
    info->is_async_context = async_context;
}

bool vorn_thread_info_is_async_context(void)
{
    VornThreadInfo* info = vorn_thread_info_current_unchecked();
    // Uses the unchecked read, so a thread without a record gets false rather than an assertion.
    return info && info->is_async_context;
}

bool vorn_thread_info_yield(void)
{
    return vorn_threads_platform_yield();
}

int vorn_thread_info_get_size(void)
{
    return thread_info_size;
}
