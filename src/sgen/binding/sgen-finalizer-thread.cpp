// The finalizer thread, its semaphore and pending-done handshake, and the running of one
// finalizer. See the header.
#include "sgen/binding/sgen-finalizer-thread.h"

#include <cstdlib>
#include <cstring>

#include "eglib/glib.h"
#include "eglib/gmem.h"
#include "sgen/collection/sgen-fin-weak-hash.h"
#include "sgen/binding/sgen-vorn-client.h"
#include "sgen/binding/sgen-vorn-gc-icalls.h"
#include "sgen/binding/sgen-vorn-init.h"
#include "sgen/binding/sgen-vorn-refqueue.h"
#include "utils/lock-free/hazard-pointer.h"
#include "utils/locks/vorn-coop-sync.h"
#include "utils/locks/vorn-os-semaphore.h"
#include "utils/threads/vorn-thread-interrupt.h"
#include "utils/threads/vorn-threads-coop.h"
#include "utils/threads/vorn-threads.h"

#include "vm/domain/root-domain.h"
// A hazard-pointer queue this long asks for a round.
constexpr uint32_t HAZARD_QUEUE_WAKE_LENGTH = 20;

static VornCoopSem finalizer_sem;
// Set with release order once the semaphore exists and read with acquire order before a post, so a
// notification that comes too early is dropped instead of touching an uninitialized semaphore.
static bool finalizer_sem_created;
static const SgenFinalizerRuntime *runtime;
static bool thread_started;
// Thread-local, so each thread reads its own copy; only finalizer_loop sets it to true.
static __thread bool on_finalizer_thread;
static uint64_t rounds;
static uint64_t quiet_rounds;

static VornCoopMutex pending_done_mutex;
static VornCoopCond pending_done_cond;
// Guarded by pending_done_mutex. A waiter sets it to false, and the next quiet round sets it to
// true.
static bool pending_done;
// Is 1 from the moment a long hazard queue asks for a round until the end of a round, so that
// further reports in between add no posts.
static int32_t finalizer_thread_pulsed;

void vorn_gc_finalize_notify(void)
{
    if (__atomic_load_n(&finalizer_sem_created, __ATOMIC_ACQUIRE))
        vorn_coop_sem_post(&finalizer_sem);
}

void sgen_client_finalize_notify(void) { vorn_gc_finalize_notify(); }

bool sgen_finalizer_thread_started(void) { return __atomic_load_n(&thread_started, __ATOMIC_ACQUIRE); }
bool sgen_is_finalizer_thread(void) { return on_finalizer_thread; }
uint64_t sgen_finalizer_rounds(void) { return __atomic_load_n(&rounds, __ATOMIC_ACQUIRE); }
uint64_t sgen_finalizer_quiet_rounds(void) { return __atomic_load_n(&quiet_rounds, __ATOMIC_ACQUIRE); }

void vorn_gc_hazard_free_queue_is_too_big(size_t size)
{
    // The plain load keeps the common case cheap, and the exchange then lets just one thread post.
    // A size of 19 does nothing; if three threads report 20 at the same time, one wins the change
    // from 0 to 1 and the other two do nothing.
    if (size < HAZARD_QUEUE_WAKE_LENGTH || __atomic_load_n(&finalizer_thread_pulsed, __ATOMIC_ACQUIRE))
        return;
    int32_t expected = 0;
    if (__atomic_compare_exchange_n(&finalizer_thread_pulsed, &expected, 1, false, __ATOMIC_ACQ_REL,
                                    __ATOMIC_ACQUIRE))
        vorn_gc_finalize_notify();
}

static void hazard_queue_size(uint32_t size) { vorn_gc_hazard_free_queue_is_too_big(size); }

// A post that arrived while it ran starts the next round at once;
// otherwise the round was quiet and waiters hear of it.
static bool round_was_quiet(void)
{
    // A timeout of 0 takes a post if there is one and never blocks. The post is used up here, so
    // the loop must run the next round without waiting. With three posts queued, the wait takes
    // one and this line takes two, giving three rounds of which only the last is quiet.
    if (vorn_coop_sem_timedwait(&finalizer_sem, 0, VORN_SEM_FLAGS_NONE) == VORN_SEM_TIMEDWAIT_RET_SUCCESS)
        return false;
    vorn_coop_mutex_lock(&pending_done_mutex);
    __atomic_add_fetch(&quiet_rounds, 1, __ATOMIC_ACQ_REL);
    pending_done = true;
    vorn_coop_cond_signal(&pending_done_cond);
    vorn_coop_mutex_unlock(&pending_done_mutex);
    return true;
}

static void run_round(bool first_round)
{
    if (runtime->round_start)
        runtime->round_start(first_round);
    vorn_gc_invoke_finalizers();
    if (runtime->round_end)
        runtime->round_end();
    vorn_gc_reference_queues_process();
    vorn_thread_hazardous_try_free_all();
    // Cleared only after the hazard queue has been worked off. Clearing it earlier would let the
    // frees of this same round ask for another one.
    __atomic_store_n(&finalizer_thread_pulsed, 0, __ATOMIC_RELEASE);
}

static void finalizer_loop(void *)
{
    on_finalizer_thread = true;
    if (runtime->thread_started)
        runtime->thread_started();
    // Installed on the finalizer thread itself, so queue reports start only when there is a thread
    // to act on them.
    vorn_hazard_pointer_install_free_queue_size_callback(hazard_queue_size);
    bool wait = true;
    for (bool first_round = true;; first_round = false) {
        if (runtime->in_root_domain && !runtime->in_root_domain())
            vorn_assertion_message(__FILE__, __LINE__, "vorn_domain_get () == vorn_get_root_domain ()");
        // While it waits the thread takes no part in collections.
        vorn_thread_info_set_flags(VORN_THREAD_INFO_FLAGS_NO_GC);
        if (wait)
            vorn_coop_sem_wait(&finalizer_sem, VORN_SEM_FLAGS_NONE);
        // Must come before the round: finalizers handle managed objects, so the thread has to take
        // part in collections again.
        vorn_thread_info_set_flags(0);
        run_round(first_round);
        wait = round_was_quiet();
        __atomic_add_fetch(&rounds, 1, __ATOMIC_ACQ_REL);
    }
}

void sgen_finalizer_thread_init(const SgenFinalizerRuntime *finalizer_runtime)
{
    // The order matters: the runtime table, the mutex, the condition and the semaphore must be
    // ready before the flag allows posts and before the new thread uses them. If managed code may
    // not run, no thread is created, and waiting for pending finalizers returns at once.
    runtime = finalizer_runtime;
    vorn_coop_mutex_init(&pending_done_mutex);
    vorn_coop_cond_init(&pending_done_cond);
    vorn_coop_sem_init(&finalizer_sem, 0);
    __atomic_store_n(&finalizer_sem_created, true, __ATOMIC_RELEASE);
    if (runtime->may_execute_managed_code && !runtime->may_execute_managed_code())
        return;
    if (!runtime->create_thread(finalizer_loop, nullptr))
        vorn_assertion_message(__FILE__, __LINE__, "is_ok (error)");
    __atomic_store_n(&thread_started, true, __ATOMIC_RELEASE);
}

// --- running one finalizer ---

// An entry "Namespace.Name" names the class: the namespace, a full stop, then the name.
static bool class_listed(const char *name_space, const char *name)
{
    size_t ns_len = strlen(name_space);
    // For namespace "System" and name "Foo" the entry "System.Foo" matches: the first 6 characters
    // agree, character 6 is the full stop, and the rest from 7 on equals the name. The size test
    // comes before the index, so an entry that is just the namespace is passed over.
    for (const std::string &entry : do_not_finalize_class_names)
        if (!entry.compare(0, ns_len, name_space) && entry.size() > ns_len && entry[ns_len] == '.' &&
            !strcmp(entry.c_str() + ns_len + 1, name))
            return true;
    return false;
}

static bool finalizer_suppressed(GCVTable *vtable)
{
    if (!do_not_finalize)
        return false;
    // The switch without a list of names suppresses every finalizer; with a list, only those of
    // the classes named.
    if (do_not_finalize_class_names.empty())
        return true;
    return class_listed(sgen_client_vtable_get_namespace(vtable), sgen_client_vtable_get_name(vtable));
}

#define LOG_FINALIZER(level, fmt, name, obj)                                                                         \
    do {                                                                                                             \
        if (log_finalizers)                                                                                          \
            vorneg_g_log("vorn-gc-finalizers", level, fmt, name, obj);                                                     \
    } while (0)

void sgen_client_run_finalize(GCObject *obj)
{
    // Gives a waiting suspension its chance before each finalizer, so a long run of them does not
    // hold it up.
    if (vorn_threads_are_safepoints_enabled())
        vorn_threads_safepoint();
    GCVTable *vtable = SGEN_LOAD_VTABLE(obj);
    if (finalizer_suppressed(vtable))
        return;
    const char *name = sgen_client_vtable_get_name(vtable);
    LOG_FINALIZER(G_LOG_LEVEL_DEBUG, "<%s at %p> Starting finalizer checks.", name, (void *)obj);
    // A resurrected object is not finalized again unless it registers anew.
    sgen_object_register_for_finalization(obj, nullptr);
    LOG_FINALIZER(G_LOG_LEVEL_MESSAGE, "<%s at %p> Registered finalizer as processed.", name, (void *)obj);
    // From here on the object's registration is already removed, so each early return below means
    // that its finalizer is not run for this registration.
    if (!runtime)
        return;
    if (runtime->is_finalizer_thread_object && runtime->is_finalizer_thread_object(obj))
        return;
    if (runtime->may_execute_managed_code && !runtime->may_execute_managed_code())
        return;
    LOG_FINALIZER(G_LOG_LEVEL_MESSAGE, "<%s at %p> Calling finalizer.", name, (void *)obj);
    runtime->finalize(obj);
    LOG_FINALIZER(G_LOG_LEVEL_MESSAGE, "<%s at %p> Returned from finalizer.", name, (void *)obj);
}

void vorn_gc_run_finalize(void *base, void *offset)
{
    // The offset is a plain byte count carried in a pointer: base 0x1000 with offset 0x10 gives
    // the object at 0x1010.
    sgen_client_run_finalize((GCObject *)((char *)base + (uintptr_t)offset));
}

void vorn_gc_register_for_finalization(GCObject *obj, void *user_data)
{
    sgen_object_register_for_finalization(obj, user_data);
}

int vorn_gc_invoke_finalizers(void) { return sgen_gc_invoke_finalizers(); }
bool vorn_gc_pending_finalizers(void) { return sgen_have_pending_finalizers(); }

// --- waiting for pending finalizers ---

// The record an interruption of the wait signals; whoever ends the wait's interest frees it.
struct BreakCoopAlertableWaitUD {
    VornCoopCond *cond;
    VornCoopMutex *mutex;
};

static void break_coop_alertable_wait(void *user_data)
{
    auto *ud = (BreakCoopAlertableWaitUD *)user_data;
    // Taking the mutex keeps the signal from falling between the waiter's install and its wait,
    // because the waiter holds the mutex until the condition wait releases it.
    vorn_coop_mutex_lock(ud->mutex);
    vorn_coop_cond_signal(ud->cond);
    vorn_coop_mutex_unlock(ud->mutex);
    vorneg_g_free(ud);
}

// One wait for pending-done; false when the thread was interrupted (stop waiting).
static bool wait_once(void)
{
    auto *ud = (BreakCoopAlertableWaitUD *)vorneg_malloc(sizeof(BreakCoopAlertableWaitUD));
    ud->cond = &pending_done_cond;
    ud->mutex = &pending_done_mutex;
    bool interrupted = false;
    vorn_thread_info_install_interrupt(break_coop_alertable_wait, ud, &interrupted);
    // The thread was interrupted before the callback could be installed, so the callback will not
    // run and the record is freed here.
    if (interrupted) {
        vorneg_g_free(ud);
        return false;
    }
    vorn_coop_cond_wait(&pending_done_cond, &pending_done_mutex);
    vorn_thread_info_uninstall_interrupt(&interrupted);
    // The interruption has claimed the record, and break_coop_alertable_wait frees it; freeing it
    // here as well would be a double free.
    if (interrupted)
        return false;
    vorneg_g_free(ud);
    return true;
}

void ves_icall_System_GC_WaitForPendingFinalizers(void)
{
    // The finalizer thread must not wait here, since it would be waiting for its own round to end.
    if (!vorn_gc_pending_finalizers() || sgen_is_finalizer_thread() || !sgen_finalizer_thread_started())
        return;
    vorn_coop_mutex_lock(&pending_done_mutex);
    // Reset before the post and under the mutex. A round started by the post cannot report its end
    // until the condition wait releases the mutex, so its signal is not missed.
    pending_done = false;
    vorn_gc_finalize_notify();
    // The flag is tested again after each wake, because a condition wait can also return without a
    // quiet round having ended.
    while (!pending_done && wait_once()) {
    }
    vorn_coop_mutex_unlock(&pending_done_mutex);
}
