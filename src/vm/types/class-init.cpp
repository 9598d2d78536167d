// Class constructors under type-initialisation locks. See class-init.h.
#include "vm/types/class-init.h"

#include <cstring>
#include <mutex>

#include "eglib/glib.h"
#include "metadata/class/class-internals.h"
#include "metadata/class/class-lookup.h"
#include "metadata/class/class-methods-slots.h"
#include "metadata/image/image-storage.h"
#include "metadata/image/image.h"
#include "utils/locks/vorn-coop-sync.h"
#include "vm/exceptions/error-exception.h"
#include "utils/diagnostics/vorn-logger.h"
#include "vm/exceptions/exception.h"
#include "vm/tables/gc-hash-table.h"
#include "vm/tables/handle-stack.h"
#include "metadata/types/type-names.h"
#include "vm/objects/runtime-invoke.h"
#include "vm/types/vtable.h"
#include "vm/threads/threads.h"

// Runs each class's static constructor under a per-vtable lock record, so that other threads wait
// for the result instead of running it again. vorn_runtime_class_init_full runs the module
// constructor first and then enters cctor_loop, where a thread either creates the record and runs
// the constructor, waits on it, or passes through to break a deadlock. A failure is marked on the
// vtable and its exception cached for later callers. The section mutex guards both hash tables and
// the record reference counts; vorn_release_type_locks_for gives up a thread's unfinished records.
struct VornTypeInitLock {
    VornNativeThreadId initializing_tid;
    // One reference for the initialising thread and one for each waiter; changed with the section
    // held.
    int32_t refcount;
    // Says that the constructor is over, not that it succeeded; success or failure is read from
    // the vtable.
    int32_t done;
    VornCoopMutex mutex;
    VornCoopCond cond;
};

static VornCoopMutex type_initialization_section;
// Vtable to the lock record of its constructor, present until the record's last reference is
// dropped.
static GHashTable *type_initialization_hash;
// Thread id to the record that thread is waiting on. plan_wait follows these entries to find
// deadlocks.
static GHashTable *blocked_thread_hash;
// Class -> the TypeInitializationException of its failed constructor (values are roots).
static VornGHashTable *type_init_exceptions;
static VornCoopMutex type_init_exceptions_lock;

static void *tid_key(VornNativeThreadId tid) { return reinterpret_cast<void *>((uintptr_t)tid); }

void vorn_type_initialization_init(void)
{
    static std::once_flag once;
    std::call_once(once, [] {
        vorn_coop_mutex_init_recursive(&type_initialization_section);
        vorn_coop_mutex_init(&type_init_exceptions_lock);
        type_initialization_hash = vorneg_g_hash_table_new(nullptr, nullptr);
        blocked_thread_hash = vorneg_g_hash_table_new(nullptr, nullptr);
        type_init_exceptions = vorn_g_hash_table_new_type_internal(nullptr, nullptr, VORN_HASH_VALUE_GC,
                                                                   VORN_ROOT_SOURCE_DOMAIN, nullptr,
                                                                   "Domain Type Initialization Exception Table");
    });
}

static void section_lock() { vorn_coop_mutex_lock(&type_initialization_section); }
static void section_unlock() { vorn_coop_mutex_unlock(&type_initialization_section); }

// flags2 is written with the section held, so callers that need an exact answer read it there.
static bool init_failed(VornVtable *vt) { return (vt->flags2 & VORN_VT_FLAG2_INIT_FAILED) != 0; }

static char *type_name_of(VornClass *klass)
{
    if (klass->name_space && *klass->name_space)
        return vorneg_g_strdup_printf("%s.%s", klass->name_space, klass->name);
    return vorneg_g_strdup_printf("%s", klass->name);
}

// The cached exception of a failed vtable, or a new one without inner exception when the
// constructor's thread died before storing one.
static VornObject *get_type_init_exception(VornVtable *vt)
{
    if (!init_failed(vt))
        g_error("Trying to get the init exception for a non-failed vtable of class %s", vt->klass->name);
    vorn_coop_mutex_lock(&type_init_exceptions_lock);
    auto *exc = static_cast<VornObject *>(vorn_g_hash_table_lookup(type_init_exceptions, vt->klass));
    vorn_coop_mutex_unlock(&type_init_exceptions_lock);
    if (exc)
        return exc;
    VornHandleFrame frame;
    char *name = type_name_of(vt->klass);
    VornError error;
    exc = *vorn_get_exception_type_initialization_handle(name, nullptr, &error);
    vorneg_g_free(name);
    vorn_error_cleanup(&error);
    return exc;
}

// Puts the exception into error and returns false, so callers can return its result directly.
static bool report_failure(VornVtable *vt, VornError *error)
{
    auto *exc = reinterpret_cast<VornException *>(get_type_init_exception(vt));
    if (exc) {
        // The cached object can be reported many times; clearing the traces keeps those of an
        // earlier throw out of this one.
        exc->trace_ips = nullptr;
        exc->stack_trace = nullptr;
    }
    vorn_error_set_exception_instance(error, reinterpret_cast<VornObject *>(exc));
    return false;
}

static VornTypeInitLock *lock_new(VornNativeThreadId tid)
{
    VornTypeInitLock *lock = g_new0(VornTypeInitLock, 1);
    lock->initializing_tid = tid;
    lock->refcount = 1;
    vorn_coop_mutex_init_recursive(&lock->mutex);
    vorn_coop_cond_init(&lock->cond);
    return lock;
}

// Drops one reference (section held); the last one removes and frees the record.
static void lock_unref(VornVtable *vt, VornTypeInitLock *lock)
{
    if (--lock->refcount > 0)
        return;
    vorneg_g_hash_table_remove(type_initialization_hash, vt);
    vorn_coop_mutex_destroy(&lock->mutex);
    vorn_coop_cond_destroy(&lock->cond);
    vorneg_g_free(lock);
}

// Singles out the one class whose failure cannot be wrapped, because wrapping means creating an
// instance of that same class.
static bool is_type_init_exception_class(VornClass *klass)
{
    return klass->image == vorn_defaults.corlib && strcmp(klass->name_space, "System") == 0 &&
           strcmp(klass->name, "TypeInitializationException") == 0;
}

// Wraps the thrown object as the inner exception of a new TypeInitializationException and stores
// it by class. The handle frame keeps both objects reachable while the new one is built.
static void cache_failure(VornVtable *vt, VornObject *thrown)
{
    VornHandleFrame frame;
    VornObject **inner = vorn_handle_new(thrown, nullptr);
    char *name = type_name_of(vt->klass);
    VornError error;
    VornObject **exc = vorn_get_exception_type_initialization_handle(name, inner, &error);
    vorneg_g_free(name);
    g_assert(is_ok(&error) && "is_ok (error)");
    vorn_coop_mutex_lock(&type_init_exceptions_lock);
    vorn_g_hash_table_insert_internal(type_init_exceptions, vt->klass, *exc);
    vorn_coop_mutex_unlock(&type_init_exceptions_lock);
}

// This thread runs the constructor; the lock record is already in the table.
static bool run_cctor(VornVtable *vt, VornMethod *cctor, VornTypeInitLock *lock, VornError *error)
{
    VornClass *klass = vt->klass;
    if (vorn_trace_level_and_mask_pass(G_LOG_LEVEL_DEBUG, VORN_TRACE_TYPE)) {
        char *name = vorn_type_get_full_name(klass);
        vorn_trace(G_LOG_LEVEL_DEBUG, VORN_TRACE_TYPE, "Running class .cctor for %s from '%s'", name,
                   vorn_image_get_name(klass->image));
        vorneg_g_free(name);
    }
    VornObject *exc = nullptr;
    // An abort requested while the constructor runs waits for it to finish: a half-run
    // constructor would leave the class neither initialised nor failed.
    vorn_threads_begin_abort_protected_block();
    vorn_runtime_try_invoke(cctor, nullptr, nullptr, &exc, error);
    vorn_threads_end_abort_protected_block();
    // A failure may come back as a thrown object or only in error; the second kind is converted so
    // that one path below handles both. On the other branch error is just cleaned up.
    if (!exc && !is_ok(error))
        exc = vorn_error_convert_to_exception(error);
    else
        vorn_error_cleanup(error);
    // Starts error afresh, because report_failure may fill it again at the end.
    error_init(error);
    if (exc && !is_type_init_exception_class(klass)) {
        section_lock();
        // The failed flag and the cached exception are stored before done is set, so a waiter that
        // sees done also finds the failure and its cause.
        vt->flags2 |= VORN_VT_FLAG2_INIT_FAILED;
        section_unlock();
        cache_failure(vt, exc);
    }
    // A waiter tests done under this mutex before sleeping, so taking it here keeps the broadcast
    // from being missed.
    vorn_coop_mutex_lock(&lock->mutex);
    lock->done = 1;
    vorn_coop_cond_broadcast(&lock->cond);
    vorn_coop_mutex_unlock(&lock->mutex);
    section_lock();
    // Dropping the record and setting initialized share one hold of the section. If they were
    // split, another thread could find neither and run the constructor a second time.
    lock_unref(vt, lock);
    if (!init_failed(vt))
        vt->initialized = 1;
    bool failed = init_failed(vt);
    section_unlock();
    return failed ? report_failure(vt, error) : true;
}

// Wait sleeps and is entered in blocked_thread_hash; WaitUnrecorded sleeps without an entry;
// Proceed uses the class while its constructor is still running.
enum class WaitPlan { Wait, WaitUnrecorded, Proceed };

// Follows the chain of threads blocked on each other from the lock's initialiser (section
// held). A chain that comes back to this thread is a deadlock: the caller proceeds while the
// constructor still runs, or waits unrecorded when it has finished.
static WaitPlan plan_wait(VornVtable *vt, VornTypeInitLock *lock, VornNativeThreadId self)
{
    // Example: thread 1 runs A's constructor and waits for B, thread 2 runs B's and now needs A.
    // A's initialiser is 1, thread 1 is blocked on B's record, and that record's initialiser is 2,
    // the caller, so thread 2 proceeds.
    VornNativeThreadId tid = lock->initializing_tid;
    for (;;) {
        auto *pending = static_cast<VornTypeInitLock *>(vorneg_g_hash_table_lookup(blocked_thread_hash, tid_key(tid)));
        // The chain ends at a thread that is not blocked, so it can finish its constructor and
        // waiting is sound.
        if (!pending)
            return WaitPlan::Wait;
        if (vorn_native_thread_id_equals(pending->initializing_tid, self)) {
            if (vorn_trace_level_and_mask_pass(G_LOG_LEVEL_DEBUG, VORN_TRACE_TYPE)) {
                char *name = vorn_type_get_full_name(vt->klass);
                vorn_trace(G_LOG_LEVEL_DEBUG, VORN_TRACE_TYPE, "Detected deadlock for class .cctor for %s from '%s'",
                           name, vorn_image_get_name(vt->klass->image));
                vorneg_g_free(name);
            }
            // With done set, the other thread is about to wake, so waiting is possible. It stays
            // unrecorded because an entry would close a loop in the table, and another thread
            // following the chain could go round it without end.
            return pending->done ? WaitPlan::WaitUnrecorded : WaitPlan::Proceed;
        }
        tid = pending->initializing_tid;
    }
}

// Waits one round; true when the constructor is done, false to start over.
static bool wait_round(VornVtable *vt, VornTypeInitLock *lock, bool recorded, VornNativeThreadId self)
{
    vorn_coop_mutex_lock(&lock->mutex);
    if (!lock->done) {
        int res = vorn_coop_cond_timedwait(&lock->cond, &lock->mutex, VORN_TYPE_INIT_WAIT_MS);
        // Only 0 for a wake-up and -1 for a timeout are expected. After a timeout cctor_loop
        // starts over and plans again, since the chain of blocked threads may have changed.
        if (res != 0 && res != -1)
            g_assert_not_reached();
    }
    // Copied while the record is still held, because lock_unref below may free it.
    bool done = lock->done != 0;
    // Released before the section is taken: release_one locks this mutex while holding the
    // section, so the opposite order here could deadlock.
    vorn_coop_mutex_unlock(&lock->mutex);
    section_lock();
    if (recorded)
        vorneg_g_hash_table_remove(blocked_thread_hash, tid_key(self));
    lock_unref(vt, lock);
    section_unlock();
    return done;
}

// Decides under the section what this thread does, and repeats until the class is settled or may
// be used. The vtable's flags are tested before the record, because a record can outlast its
// constructor while waiters still hold references.
static bool cctor_loop(VornVtable *vt, VornMethod *cctor, VornError *error)
{
    VornNativeThreadId self = vorn_native_thread_id_get();
    for (;;) {
        section_lock();
        if (vt->initialized) {
            section_unlock();
            return true;
        }
        if (init_failed(vt)) {
            section_unlock();
            return report_failure(vt, error);
        }
        auto *lock = static_cast<VornTypeInitLock *>(vorneg_g_hash_table_lookup(type_initialization_hash, vt));
        if (!lock) {
            lock = lock_new(self);
            // Inserted before the section is released, so the next thread to arrive finds the
            // record and waits.
            vorneg_g_hash_table_insert_replace(type_initialization_hash, vt, lock, false);
            section_unlock();
            return run_cctor(vt, cctor, lock, error);
        }
        // The constructor, or code it calls, has come back to its own class; waiting would block
        // the thread on itself.
        if (vorn_native_thread_id_equals(lock->initializing_tid, self)) {
            section_unlock();
            return true;
        }
        WaitPlan plan = plan_wait(vt, lock, self);
        if (plan == WaitPlan::Proceed) {
            section_unlock();
            return true;
        }
        // Counted before the section is released, otherwise the initialising thread could free the
        // record before this one sleeps on it.
        lock->refcount++;
        if (plan == WaitPlan::Wait)
            vorneg_g_hash_table_insert_replace(blocked_thread_hash, tid_key(self), lock, false);
        section_unlock();
        if (!wait_round(vt, lock, plan == WaitPlan::Wait, self))
            continue;
        section_lock();
        bool failed = init_failed(vt);
        section_unlock();
        return failed ? report_failure(vt, error) : true;
    }
}

// Returns true when the class may be used, which includes a class this thread is still
// initialising, and false with error set otherwise.
bool vorn_runtime_class_init_full(VornVtable *vt, VornError *error)
{
    error_init(error);
    // A quick test without the lock; cctor_loop repeats it with the section held.
    if (vt->initialized)
        return true;
    vorn_type_initialization_init();
    VornClass *klass = vt->klass;
    // The image's module constructor comes before any constructor of its classes, and its failure
    // stops the class from being initialised.
    if (!vorn_runtime_run_module_cctor(klass->image, error))
        return false;
    VornMethod *cctor = vorn_class_get_cctor(klass);
    if (!cctor) {
        vt->initialized = 1;
        return true;
    }
    VornHandleFrame frame;
    return cctor_loop(vt, cctor, error);
}

bool vorn_runtime_run_module_cctor(VornImage *image, VornError *error)
{
    error_init(error);
    // Checked once: the module type's own initialisation comes back here and must pass.
    if (image->checked_module_cctor)
        return true;
    vorn_image_check_for_module_cctor(image);
    if (!image->has_module_cctor)
        return true;
    vorn_trace(G_LOG_LEVEL_DEBUG, VORN_TRACE_TYPE, "Running module .cctor for '%s'", vorn_image_get_name(image));
    // Token 0x02000001 is the first row of the type definition table, which holds the module type.
    VornClass *module_class = vorn_class_get_checked(image, 0x02000001, error);
    if (!module_class)
        return false;
    VornVtable *vt = vorn_class_vtable_checked(module_class, error);
    return vt && vorn_runtime_class_init_full(vt, error);
}

struct ReleaseData {
    VornNativeThreadId tid;
};

// Table callback, run with the section held; returning true makes the table drop the entry. It
// cannot use lock_unref, which would remove from the table during the walk.
static bool release_one(void *key, void *value, void *user_data)
{
    auto *vt = static_cast<VornVtable *>(key);
    auto *lock = static_cast<VornTypeInitLock *>(value);
    auto *data = static_cast<ReleaseData *>(user_data);
    if (!vorn_native_thread_id_equals(lock->initializing_tid, data->tid) || lock->done)
        return false;
    lock->done = 1;
    vorn_coop_mutex_lock(&lock->mutex);
    // Marked failed with no exception cached, so get_type_init_exception builds one without an
    // inner exception.
    vt->flags2 |= VORN_VT_FLAG2_INIT_FAILED;
    vorn_coop_cond_broadcast(&lock->cond);
    vorn_coop_mutex_unlock(&lock->mutex);
    // With two waiters the count goes from 3 to 2 and the record stays for the last of them to
    // free; with none it goes from 1 to 0 and is freed here.
    if (--lock->refcount > 0)
        return false;
    vorn_coop_mutex_destroy(&lock->mutex);
    vorn_coop_cond_destroy(&lock->cond);
    vorneg_g_free(lock);
    return true;
}

void vorn_release_type_locks_for(VornNativeThreadId tid)
{
    // Creates the tables if no class has been initialised yet, so the walk below has one to work
    // on.
    vorn_type_initialization_init();
    ReleaseData data{tid};
    section_lock();
    vorneg_g_hash_table_foreach_remove(type_initialization_hash, release_one, &data);
    section_unlock();
}
