// Monitors and identity hash codes (see monitor.h). Every change of a lock word or a record's
// status is a compare-and-swap; `nest` is touched only by the owner. monitor_mutex guards the
// record pool alone; a record's entry mutex only serialises sleeping and waking on it, and an
// owner re-checks the status under it before sleeping so no wake-up is lost.
#include "vm/threads/monitor.h"

#include "eglib/glib.h"
#include "utils/locks/vorn-coop-sync.h"
#include "utils/diagnostics/vorn-error-services.h"
#include "utils/threads/vorn-thread-interrupt.h"
#include "utils/threads/vorn-threads-coop.h"
#include "utils/threads/vorn-threads.h"
#include "utils/os/vorn-time.h"
#include "metadata/errors/exception-errors.h"
#include "vm/exceptions/exception.h"
#include "vm/tables/gc-services.h"
#include "vm/objects/object-layout.h"
#include "metadata/profiler/profiler.h"
#include "vm/icalls/thread-icall-entries.h"
#include "vm/threads/threads.h"
#include "vm/threads/w32event.h"
#include "vm/threads/w32handle.h"

namespace {

// One array of pooled records: {next array, count, records}.
struct MonitorArray {
    // Arrays are linked in and never unlinked or freed, so a record pointer stored in a lock word
    // stays valid memory for as long as the process runs.
    MonitorArray *next;
    int32_t num_monitors;
    VornMonitorRecord monitors[];
};

constexpr int32_t FIRST_MONITOR_ARRAY_SIZE = 16;
constexpr uint32_t THREAD_STATE_WAIT_SLEEP_JOIN = 32;
constexpr uint32_t THREAD_STATE_ABORT_OR_SUSPEND_REQUESTED = 128 | 2;
constexpr const char *NOT_SYNCHRONIZED_MESSAGE =
    "Object synchronization method was called from an unsynchronized block of code.";

vorn_mutex_t monitor_mutex;
// Free records are chained through their data field, which holds the weak handle while a record is
// in use. monitor_mutex guards the chain.
VornMonitorRecord *monitor_freelist;
MonitorArray *monitor_allocated;
// The size of the next array to allocate: 16 records at first, then 32, 64 and so on, doubled by
// grow_pool under monitor_mutex.
int32_t array_size = FIRST_MONITOR_ARRAY_SIZE;
int64_t thread_contentions;
int32_t records_in_use;

uintptr_t *word_of(VornObject *obj) { return reinterpret_cast<uintptr_t *>(&obj->synchronisation); }
uintptr_t load_word(VornObject *obj) { return __atomic_load_n(word_of(obj), __ATOMIC_ACQUIRE); }
// The expected value is passed by value, so a failed swap does not hand back the current word.
// Callers must load it again before they decide what to do next.
bool cas_word(VornObject *obj, uintptr_t expected, uintptr_t desired)
{
    return __atomic_compare_exchange_n(word_of(obj), &expected, desired, false, __ATOMIC_SEQ_CST, __ATOMIC_SEQ_CST);
}
bool cas_status(VornMonitorRecord *mon, uint32_t expected, uint32_t desired)
{
    return __atomic_compare_exchange_n(&mon->status, &expected, desired, false, __ATOMIC_SEQ_CST, __ATOMIC_SEQ_CST);
}
uint32_t load_status(VornMonitorRecord *mon) { return __atomic_load_n(&mon->status, __ATOMIC_ACQUIRE); }

// Meaningful only for a record in use. On a free record the same field is the free-list link, and
// reading it as a handle would give nonsense.
VornGCHandle weak_handle_of(VornMonitorRecord *mon) { return (VornGCHandle)reinterpret_cast<uintptr_t>(mon->data); }

// The small id of the calling thread's record (one thread-local read on the fast paths).
uint32_t current_id(void)
{
    VornThreadInfo *info = vorn_thread_info_current_unchecked();
    g_assert(info && info->small_id > 0 && "the thread is registered");
    return info->small_id;
}

// Failures: into the error record when there is one, else the thread's pending exception.
void raise_error(VornError *target, void (*set)(VornError *))
{
    // With an error record the setter writes straight into it and the thread's pending exception
    // is left alone. Without one, a local record is filled and turned into the pending exception.
    if (target) {
        set(target);
        return;
    }
    VornError error;
    error_init(&error);
    set(&error);
    vorn_error_set_pending_exception(&error);
}
void set_obj_null(VornError *error) { vorn_error_set_argument_null(error, "obj", "%s", ""); }
void set_not_synchronized(VornError *error)
{
    vorn_error_set_generic_error(error, "System.Threading", "SynchronizationLockException", "%s",
                                 NOT_SYNCHRONIZED_MESSAGE);
}
void set_no_wait_event(VornError *error)
{
    vorn_error_set_generic_error(error, "System.Threading", "SynchronizationLockException", "%s",
                                 "Failed to set up wait event");
}
void set_lock_taken(VornError *error) { vorn_error_set_argument(error, "lockTaken", "lockTaken is already true"); }
void set_bad_timeout(VornError *error)
{
    vorn_error_set_argument_out_of_range(error, "millisecondsTimeout", "%s",
                                         "Number must be either non-negative or -1.");
}

// --- the record pool ---

void close_wait_events(VornMonitorRecord *mon)
{
    for (GSList *l = mon->wait_list; l; l = l->next)
        vorn_w32event_close(l->data);
    vorneg_g_slist_free(mon->wait_list);
    mon->wait_list = nullptr;
}

// The caller holds monitor_mutex and has already freed the weak handle, because the link written
// here overwrites it. Status must be 0 by then, as that is how the reclaim scan recognises a free
// record.
void push_free(VornMonitorRecord *mon)
{
    mon->data = monitor_freelist;
    monitor_freelist = mon;
    records_in_use--;
}

// Returns the records of dead objects to the free list; stops after the first array that gave any.
void reclaim_dead_records(void)
{
    for (MonitorArray *array = monitor_allocated; array; array = array->next) {
        bool reclaimed = false;
        for (int32_t i = 0; i < array->num_monitors; i++) {
            VornMonitorRecord *mon = &array->monitors[i];
            if (load_status(mon) == 0)
                continue; // free: never handed out, or on the free list (in use, the entry count is set)
            // A handle that still has a target means the object is alive, so its lock word may
            // point at this record and the record must stay.
            if (!mon->data || vorn_gchandle_get_target_internal(weak_handle_of(mon)))
                continue;
            close_wait_events(mon);
            vorn_gchandle_free_internal(weak_handle_of(mon));
            // The entry mutex and condition are left in place: the next object to use this record
            // finds them already installed and install_once returns them as they are.
            mon->status = 0;
            mon->nest = 0;
            mon->hash_code = 0;
            push_free(mon);
            reclaimed = true;
        }
        if (reclaimed)
            return;
    }
}

void grow_pool(void)
{
    // Header and records share one block. With a 16-byte header and 48-byte records the first
    // array takes 16 + 16 * 48 = 784 bytes. It is zeroed, so new records have status 0 and count
    // as free.
    size_t bytes = sizeof(MonitorArray) + sizeof(VornMonitorRecord) * (size_t)array_size;
    auto *array = static_cast<MonitorArray *>(vorneg_malloc0(bytes));
    array->num_monitors = array_size;
    // Pushing from the last index down leaves record 0 at the head of the list, so records are
    // handed out in ascending order.
    for (int32_t i = array_size - 1; i >= 0; i--) {
        array->monitors[i].data = monitor_freelist;
        monitor_freelist = &array->monitors[i];
    }
    // New arrays go to the tail, so the reclaim scan visits the oldest and smallest arrays first.
    MonitorArray **tail = &monitor_allocated;
    while (*tail)
        tail = &(*tail)->next;
    *tail = array;
    array_size *= 2;
}

// The record is filled in under monitor_mutex: reclaim_dead_records reads every record of the
// arrays and must never see one half taken off the free list.
VornMonitorRecord *alloc_mon(VornObject *obj, uint32_t id)
{
    // The handle is weak so that the pool does not keep the object alive. Its target going null is
    // the signal that lets reclaim_dead_records take the record back.
    void *weak = reinterpret_cast<void *>((uintptr_t)vorn_gchandle_new_weakref_internal(obj, true));
    vorn_os_mutex_lock(&monitor_mutex);
    // Dead objects' records are tried before new memory is allocated. The list is tested again
    // afterwards because the scan may have found nothing.
    if (!monitor_freelist)
        reclaim_dead_records();
    if (!monitor_freelist)
        grow_pool();
    VornMonitorRecord *mon = monitor_freelist;
    // The link has to be read before data is overwritten with the weak handle below.
    monitor_freelist = static_cast<VornMonitorRecord *>(mon->data);
    records_in_use++;
    // For id 64 the status becomes 0x7FFF0040: owner 64, nobody sleeping. For id 0 it is
    // 0x7FFF0000, which is unowned yet still not 0, so the record does not look free.
    mon->status = MONITOR_ENTRY_COUNT_ZERO | id;
    // Nest is 1 even for an unowned record. try_take_owner relies on this and does not set the
    // count itself.
    mon->nest = 1;
    mon->hash_code = 0;
    mon->wait_list = nullptr;
    mon->data = weak;
    vorn_os_mutex_unlock(&monitor_mutex);
    return mon;
}

// A record that lost an inflation race. It goes back whole under monitor_mutex: with its weak
// handle freed but still counted in use, reclaim_dead_records would take it for a dead object's.
void discard_mon(VornMonitorRecord *mon)
{
    // The entry objects may be left over from an earlier use of the record. No thread can be
    // sleeping on them, because this record was never published in a lock word.
    if (mon->entry_cond) {
        vorn_os_cond_destroy(mon->entry_cond);
        vorneg_g_free(mon->entry_cond);
        mon->entry_cond = nullptr;
    }
    if (mon->entry_mutex) {
        vorn_os_mutex_destroy(mon->entry_mutex);
        vorneg_g_free(mon->entry_mutex);
        mon->entry_mutex = nullptr;
    }
    g_assert(mon->wait_list == NULL && "mon->wait_list == NULL");
    vorn_os_mutex_lock(&monitor_mutex);
    vorn_gchandle_free_internal(weak_handle_of(mon));
    mon->status = 0;
    mon->nest = 0;
    push_free(mon);
    vorn_os_mutex_unlock(&monitor_mutex);
}

// --- inflation ---

// Installs a fresh record for whatever the word holds now (hash, thin lock or free).
void vorn_monitor_inflate(VornObject *obj)
{
    // Allocated with owner 0, since the caller need not own the lock. The real owner, if there is
    // one, is copied from the word inside the loop.
    VornMonitorRecord *mon = alloc_mon(obj, 0);
    uintptr_t mon_word = reinterpret_cast<uintptr_t>(mon);
    for (;;) {
        // The word is decoded afresh on each pass, because a failed swap means the state copied
        // into the record is out of date. Until the swap succeeds no other thread can reach the
        // record through the object, so plain writes are enough.
        uintptr_t old = load_word(obj);
        if (lock_word_is_inflated(old))
            break;
        uintptr_t desired = mon_word | LOCK_WORD_INFLATED;
        // The hash moves from the word to the record. A hash of 0x12345678 is stored as
        // 0x48D159E1, and shifting right by 2 gives it back. The flag is kept in the new word so
        // that readers know the record's hash_code is valid.
        if (lock_word_has_hash(old)) {
            mon->hash_code = (int32_t)(uint32_t)(old >> LOCK_WORD_HASH_SHIFT);
            mon->status = load_status(mon) & ~MONITOR_OWNER_MASK;
            mon->nest = 1;
            desired |= LOCK_WORD_HAS_HASH;
        } else if (lock_word_is_thin(old)) {
            // The lock stays with its owner, who takes no part in this. A word of 0x10004 (owner
            // 64, two levels) becomes status 0x7FFF0040 and nest 2. The owner notices when its own
            // next swap on the word fails and carries on with the record.
            mon->status = (mon->status & ~MONITOR_OWNER_MASK) | lock_word_get_owner(old);
            mon->nest = lock_word_get_nest(old);
        } else {
            mon->status &= ~MONITOR_OWNER_MASK;
            mon->nest = 1;
        }
        if (cas_word(obj, old, desired))
            return;
    }
    discard_mon(mon);
}

// The caller owns a thin lock on the object: the record takes over its nest count.
void vorn_monitor_inflate_owned(VornObject *obj, uint32_t id)
{
    // One attempt is enough. While the caller holds the thin lock, other threads can change the
    // word only by inflating it, so a failed swap means that an inflated record carrying this
    // owner and nest count is already installed.
    uintptr_t old = load_word(obj);
    if (lock_word_is_inflated(old))
        return;
    VornMonitorRecord *mon = alloc_mon(obj, id);
    mon->nest = lock_word_get_nest(old);
    if (!cas_word(obj, old, reinterpret_cast<uintptr_t>(mon) | LOCK_WORD_INFLATED))
        discard_mon(mon);
}

// The word must already be inflated. Since it never goes back, the result stays right for as long
// as the object lives.
VornMonitorRecord *inflated_record(VornObject *obj) { return lock_word_get_inflated_lock(load_word(obj)); }

// --- entering ---

// Installs *slot by compare-and-swap; the loser destroys its copy.
template <typename T, void (*Init)(T *), void (*Destroy)(T *)>
T *install_once(T **slot)
{
    // The acquire load pairs with the swap below, so a thread that sees the pointer also sees the
    // initialised object behind it.
    T *current = __atomic_load_n(slot, __ATOMIC_ACQUIRE);
    if (current)
        return current;
    T *fresh = static_cast<T *>(vorneg_malloc0(sizeof(T)));
    Init(fresh);
    T *expected = nullptr;
    if (__atomic_compare_exchange_n(slot, &expected, fresh, false, __ATOMIC_SEQ_CST, __ATOMIC_SEQ_CST))
        return fresh;
    Destroy(fresh);
    vorneg_g_free(fresh);
    // The failed swap has stored the winner's pointer in expected, so both threads end up using
    // the same object.
    return expected;
}

void init_plain_mutex(vorn_mutex_t *m) { vorn_os_mutex_init(m); }

// Takes an unowned record; true when it became ours.
bool try_take_owner(VornMonitorRecord *mon, uint32_t id)
{
    for (;;) {
        uint32_t old = load_status(mon);
        // A record owned by the calling thread also gives false here, so recursion has to be
        // handled by the caller.
        if (monitor_status_owner(old) != 0)
            return false;
        // The entry count is preserved: with one sleeper, 0x80000000 becomes 0x80000040 for id 64.
        // The swap can fail just because a sleeper changed the count, hence the loop.
        if (cas_status(mon, old, (old & ~MONITOR_OWNER_MASK) | id)) {
            // The last owner gave the record up with nest 1, because exit_record clears the owner
            // only at that level.
            g_assert(mon->nest == 1 && "mon->nest == 1");
            return true;
        }
    }
}

// Runs on the interrupting thread, GC-unsafe: an exiting owner may be parked for a collection
// holding the entry mutex, so a contended mutex is waited for GC-safe.
void entry_interrupted(void *data)
{
    auto *mon = static_cast<VornMonitorRecord *>(data);
    // The sleeper installs this callback while holding the entry mutex, so the lock here is
    // granted only once that thread is waiting on the condition or has finished its sleep. The
    // broadcast therefore cannot fall just before the wait begins.
    vorn_coop_mutex_lock(mon->entry_mutex);
    // The condition is shared by all threads entering this monitor, and a single signal could wake
    // the wrong one. The others wake too, try for the lock and go back to sleep.
    vorn_os_cond_broadcast(mon->entry_cond);
    vorn_os_mutex_unlock(mon->entry_mutex);
}

// With all three false the thread simply woke up, through a signal, a broadcast meant for another
// thread or a spurious wake-up, and should try for the lock again.
struct SleepResult {
    bool timed_out;
    bool interrupted;
    bool retry; // the owner left before this thread could register as waiting
};

// The sleep itself, inside the caller's GC-safe region.
SleepResult sleep_on_entry_safe(VornMonitorRecord *mon, uint32_t ms)
{
    SleepResult result = {false, false, false};
    vorn_os_mutex_lock(mon->entry_mutex);
    for (;;) {
        uint32_t old = load_status(mon);
        if (monitor_status_owner(old) == 0) {
            vorn_os_mutex_unlock(mon->entry_mutex);
            result.retry = true;
            return result;
        }
        // Registering and checking for an owner are one atomic step. Either the owner's release
        // sees the raised count and signals, or this thread sees owner 0 and retries. The first
        // sleeper turns 0x7FFF0040 into 0x80000040, which sets the sign bit that exit_record
        // tests.
        if (cas_status(mon, old, old + MONITOR_ENTRY_COUNT_UNIT))
            break;
    }
    VornThreadInternal *thread = vorn_thread_internal_current();
    if (thread)
        vorn_thread_set_state(thread, THREAD_STATE_WAIT_SLEEP_JOIN);
    vorn_thread_info_install_interrupt(entry_interrupted, mon, &result.interrupted);
    // Installing can itself report an interruption. Sleeping then could miss it, as the callback
    // may not run again for it.
    if (!result.interrupted) {
        if (ms == VORN_INFINITE_WAIT)
            vorn_os_cond_wait(mon->entry_cond, mon->entry_mutex);
        else
            result.timed_out = vorn_os_cond_timedwait(mon->entry_cond, mon->entry_mutex, ms) != 0;
    }
    // An interruption can also arrive after the install, during or just after the wait. It is
    // merged with the earlier flag so that neither is lost.
    bool interrupted_later;
    vorn_thread_info_uninstall_interrupt(&interrupted_later);
    result.interrupted = result.interrupted || interrupted_later;
    if (thread)
        vorn_thread_qzr_state(thread, THREAD_STATE_WAIT_SLEEP_JOIN);
    // Undoes the registration above on every path that made it. The subtraction is atomic because
    // an owner may be changing the low half of the same word. A count left too high would make
    // later exits signal when nobody sleeps.
    __atomic_fetch_sub(&mon->status, MONITOR_ENTRY_COUNT_UNIT, __ATOMIC_SEQ_CST);
    vorn_os_mutex_unlock(mon->entry_mutex);
    return result;
}

// One sleep on the entry condition, counted in the status's entry count. The whole sleep, from
// taking the entry mutex to releasing it, is one GC-safe region: a thread that woke up holding
// the mutex must not park for a collection before releasing it, or an owner leaving the lock
// (GC-unsafe, blocked on the mutex) would keep the collection from ever starting.
SleepResult sleep_on_entry(VornMonitorRecord *mon, uint32_t ms)
{
    VORN_STACKDATA(stackdata);
    void *cookie = vorn_threads_enter_gc_safe_region_internal(&stackdata);
    SleepResult result = sleep_on_entry_safe(mon, ms);
    vorn_threads_exit_gc_safe_region_internal(cookie, &stackdata);
    return result;
}

// When the caller does not allow interruption, only a pending abort or suspend request ends the
// wait. Any other interruption sends the thread back to try again.
bool interruption_ends_wait(bool allow_interruption)
{
    if (allow_interruption)
        return true;
    VornThreadInternal *thread = vorn_thread_internal_current();
    return thread && vorn_thread_test_state(thread, THREAD_STATE_ABORT_OR_SUSPEND_REQUESTED);
}

int contended_enter(VornObject *obj, VornMonitorRecord *mon, uint32_t ms, bool allow_interruption, uint32_t id)
{
    // Both objects must exist before this thread raises the entry count, because exit_record and
    // entry_interrupted use them without a null check.
    install_once<vorn_mutex_t, init_plain_mutex, vorn_os_mutex_destroy>(&mon->entry_mutex);
    install_once<vorn_cond_t, vorn_os_cond_init, vorn_os_cond_destroy>(&mon->entry_cond);
    for (;;) {
        // Waking up does not hand over the lock. A woken thread competes here with newcomers and
        // may have to sleep again.
        if (try_take_owner(mon, id)) {
            vorn_profiler_raise_monitor_acquired(obj);
            return 1;
        }
        int64_t then = ms == VORN_INFINITE_WAIT ? 0 : vorn_msec_ticks();
        SleepResult slept = sleep_on_entry(mon, ms);
        if (slept.retry)
            continue;
        if (slept.timed_out || (slept.interrupted && interruption_ends_wait(allow_interruption))) {
            vorn_profiler_raise_monitor_failed(obj);
            return slept.interrupted ? -1 : 0;
        }
        if (ms != VORN_INFINITE_WAIT) {
            int64_t now = vorn_msec_ticks();
            g_assert(now >= then && "now >= then");
            uint64_t elapsed = (uint64_t)(now - then);
            // The time slept is taken off the remaining budget: 100 ms with 30 elapsed leaves 70,
            // and 120 elapsed gives 0 instead of wrapping around to a huge unsigned value.
            ms = elapsed >= ms ? 0 : ms - (uint32_t)elapsed;
        }
    }
}

// Expects an inflated word. The cases are tried from cheapest to dearest: an unowned record,
// recursion by the same thread, then contention, which may sleep.
int vorn_monitor_try_enter_inflated(VornObject *obj, uint32_t ms, bool allow_interruption, uint32_t id)
{
    if (!obj) {
        raise_error(nullptr, set_obj_null);
        return 0;
    }
    VornMonitorRecord *mon = inflated_record(obj);
    if (try_take_owner(mon, id))
        return 1;
    // This test needs no retry. A thread's own id is not put in or taken out by others once the
    // record is published, so if it is there it stays there, and nest may be changed without an
    // atomic operation.
    if (monitor_status_owner(load_status(mon)) == id) {
        mon->nest++;
        return 1;
    }
    // Counted before the timeout is looked at, so a contended attempt with timeout 0 counts as
    // well.
    __atomic_fetch_add(&thread_contentions, 1, __ATOMIC_RELAXED);
    if (ms == 0)
        return 0;
    vorn_profiler_raise_monitor_contention(obj);
    return contended_enter(obj, mon, ms, allow_interruption, id);
}

// --- exiting ---

void exit_record(VornMonitorRecord *mon)
{
    // The caller must own the record. Inner levels just lower the count: from nest 3 the first two
    // calls leave 2 and 1, and the third releases the lock.
    if (mon->nest > 1) {
        mon->nest--;
        return;
    }
    uint32_t now;
    for (;;) {
        uint32_t old = load_status(mon);
        now = old & ~MONITOR_OWNER_MASK;
        if (cas_status(mon, old, now))
            break;
    }
    // Negative means someone is sleeping: 0x80000040 becomes 0x80000000 and one sleeper is
    // signalled, while 0x7FFF0040 becomes 0x7FFF0000 and the mutex is not touched. Taking the
    // mutex makes sure that a registered sleeper has reached its wait before the signal is sent.
    if ((int32_t)now < 0) {
        vorn_coop_mutex_lock(mon->entry_mutex);
        vorn_os_cond_signal(mon->entry_cond);
        vorn_os_mutex_unlock(mon->entry_mutex);
    }
}

bool owns_word(uintptr_t lw, uint32_t id)
{
    if (lock_word_is_inflated(lw))
        return monitor_status_owner(load_status(lock_word_get_inflated_lock(lw))) == id;
    return lock_word_is_thin(lw) && lock_word_get_owner(lw) == id;
}

// The caller owns the lock (thin or inflated): the inflated record, inflating a thin lock.
VornMonitorRecord *owned_record(VornObject *obj, uint32_t id)
{
    // Even if another thread inflates first, its record carries the same owner and nest count, so
    // the word is read again instead of relying on the record allocated here.
    vorn_monitor_inflate_owned(obj, id);
    return inflated_record(obj);
}

} // namespace

void vorn_monitor_init(void)
{
    // Has to run before the first inflation, since alloc_mon locks this mutex.
    vorn_os_mutex_init_recursive(&monitor_mutex);
}

// --- hash codes ---

int32_t vorn_object_try_get_hash_internal(VornObject *obj)
{
    if (!obj)
        return 0;
    uintptr_t lw = load_word(obj);
    if (!lock_word_has_hash(lw))
        return 0;
    // The inflated case must come first: such a word holds a record pointer, and shifting it would
    // return address bits as the hash.
    if (lock_word_is_inflated(lw))
        return lock_word_get_inflated_lock(lw)->hash_code;
    return (int32_t)(uint32_t)(lw >> LOCK_WORD_HASH_SHIFT);
}

int32_t vorn_object_hash_internal(VornObject *obj)
{
    if (!obj)
        return 0;
    int32_t stored = vorn_object_try_get_hash_internal(obj);
    if (stored)
        return stored;
    // The low three address bits are dropped and the rest is multiplied modulo 2^32. Address
    // 0x1000 gives 0x200 * 0x9E3779B1 = 0x6EF36200. The result is stored below, so later calls
    // return it without looking at the address again.
    uint32_t h = (uint32_t)(((uint32_t)reinterpret_cast<uintptr_t>(obj) >> 3) * 0x9E3779B1u);
    // 0 means that no hash is stored, so it cannot be used as a hash.
    if (h == 0)
        h = 1;
    uintptr_t lw = load_word(obj);
    if (lock_word_is_free(lw)) {
        if (cas_word(obj, 0, ((uintptr_t)h << LOCK_WORD_HASH_SHIFT) | LOCK_WORD_HAS_HASH))
            return (int32_t)h;
        // The swap was lost to another thread that stored a hash, took the lock or inflated. Only
        // the first case already gives an answer.
        stored = vorn_object_try_get_hash_internal(obj);
        if (stored)
            return stored;
        lw = load_word(obj);
    }
    VornThreadInfo *info = vorn_thread_info_current_unchecked();
    // info may be null here, so an unregistered thread can still ask for a hash, through the
    // general inflation.
    if (lock_word_is_thin(lw) && info && lock_word_get_owner(lw) == info->small_id)
        vorn_monitor_inflate_owned(obj, lock_word_get_owner(lw));
    else
        vorn_monitor_inflate(obj);
    lw = load_word(obj);
    VornMonitorRecord *mon = lock_word_get_inflated_lock(lw);
    if (lock_word_has_hash(lw))
        return mon->hash_code;
    // The code is written before the flag is set, because readers use hash_code as soon as they
    // see the flag in the word.
    mon->hash_code = (int32_t)h;
    for (;;) {
        lw = load_word(obj);
        if (lock_word_has_hash(lw) || cas_word(obj, lw, lw | LOCK_WORD_HAS_HASH))
            break;
    }
    // Returns what the record holds, which may have been put there by another thread.
    return mon->hash_code;
}

// --- entering and exiting ---

int vorn_monitor_try_enter_internal(VornObject *obj, uint32_t ms, bool allow_interruption)
{
    uint32_t id = current_id();
    if (!obj) {
        raise_error(nullptr, set_obj_null);
        return 0;
    }
    uintptr_t lw = load_word(obj);
    if (lock_word_is_free(lw)) {
        // A nest field of 0 stands for one level, so a first entry by id 64 stores just 64 << 10 =
        // 0x10000.
        if (cas_word(obj, 0, (uintptr_t)id << LOCK_WORD_OWNER_SHIFT))
            return 1;
        vorn_monitor_inflate(obj);
    } else if (!lock_word_is_inflated(lw)) {
        // A stored hash leaves no room for an owner in the word, and a thin lock held by another
        // thread has nothing to sleep on. Both need a record.
        if (lock_word_has_hash(lw) || lock_word_get_owner(lw) != id) {
            vorn_monitor_inflate(obj);
        } else if (lock_word_get_nest(lw) < LOCK_WORD_MAX_THIN_NEST) {
            // Adds one level: 0x10000 becomes 0x10004. At 256 levels the 8-bit field is full, and
            // one more would carry into the owner id, so that case inflates instead.
            if (cas_word(obj, lw, lw + ((uintptr_t)1 << LOCK_WORD_NEST_SHIFT)))
                return 1;
            g_assert(lock_word_is_inflated(load_word(obj)) && "lock_word_is_inflated (old_lw)");
        } else {
            vorn_monitor_inflate_owned(obj, id);
        }
    }
    // Every path that reaches this line has left the word inflated, which the callee requires.
    return vorn_monitor_try_enter_inflated(obj, ms, allow_interruption, id);
}

bool vorn_monitor_try_enter_loop_if_interrupted(VornObject *obj, int32_t ms, bool allow_interruption,
                                                uint8_t *lock_taken, VornError *error)
{
    if (!obj) {
        raise_error(error, set_obj_null);
        return false;
    }
    if (ms < -1) {
        raise_error(error, set_bad_timeout);
        return false;
    }
    uint32_t timeout = ms == -1 ? VORN_INFINITE_WAIT : (uint32_t)ms;
    int res = vorn_monitor_try_enter_internal(obj, timeout, allow_interruption);
    while (res == -1) {
        // No exception means there is nothing to deliver, so the entry is tried again, this time
        // with ordinary interruptions not allowed to end it.
        VornObject *exc = vorn_thread_interruption_checkpoint();
        if (exc) {
            if (error)
                vorn_error_set_exception_instance(error, exc);
            else
                vorn_set_pending_exception(exc);
            res = 0;
            break;
        }
        res = vorn_monitor_try_enter_internal(obj, timeout, false);
    }
    // The flag is written for success and failure alike, but the argument errors above return
    // without touching it.
    if (lock_taken)
        *lock_taken = res == 1;
    return res == 1;
}

int32_t vorn_monitor_enter_internal(VornObject *obj)
{
    return vorn_monitor_try_enter_loop_if_interrupted(obj, -1, true, nullptr, nullptr) ? 1 : 0;
}

void vorn_monitor_exit_internal(VornObject *obj)
{
    if (!obj) {
        raise_error(nullptr, set_obj_null);
        return;
    }
    uint32_t id = current_id();
    // A failed swap on an owned thin lock means it was inflated, and that does not revert, so the
    // next pass ends in the record branch.
    for (;;) {
        uintptr_t lw = load_word(obj);
        if (lock_word_is_inflated(lw)) {
            VornMonitorRecord *mon = lock_word_get_inflated_lock(lw);
            if (monitor_status_owner(load_status(mon)) != id)
                break;
            exit_record(mon);
            return;
        }
        if (!lock_word_is_thin(lw) || lock_word_get_owner(lw) != id)
            break;
        // Leaving drops one level, 0x10004 to 0x10000, and the last level stores 0, making the
        // word free again.
        uintptr_t desired = lock_word_get_nest(lw) > 1 ? lw - ((uintptr_t)1 << LOCK_WORD_NEST_SHIFT) : 0;
        if (cas_word(obj, lw, desired))
            return;
        // Inflated meanwhile (a hash request or a contender): exit the record.
    }
    raise_error(nullptr, set_not_synchronized);
}

bool vorn_monitor_is_owned_by_current(VornObject *obj)
{
    return obj && owns_word(load_word(obj), current_id());
}

int64_t vorn_monitor_contention_count(void) { return __atomic_load_n(&thread_contentions, __ATOMIC_RELAXED); }

int32_t vorn_monitor_records_in_use(void)
{
    vorn_os_mutex_lock(&monitor_mutex);
    int32_t n = records_in_use;
    vorn_os_mutex_unlock(&monitor_mutex);
    return n;
}

// --- JIT helpers ---

int32_t vorn_monitor_enter_fast(VornObject *obj)
{
    // Answers 0 without raising anything, as it does for a lock it cannot get at once.
    // vorn_monitor_enter_internal raises the exception for null.
    if (!obj)
        return 0;
    // Timeout 0 means this never sleeps, though a contended attempt still inflates the word.
    return vorn_monitor_try_enter_internal(obj, 0, false) == 1 ? 1 : 0;
}

// The lock-taken flag's address comes from managed code: a null one is a NullReferenceException,
// as reading the flag in managed code would be.
void vorn_monitor_enter_v4_internal(VornObject *obj, uint8_t *lock_taken)
{
    if (!lock_taken) {
        vorn_set_pending_exception(vorn_get_exception_null_reference());
        return;
    }
    // Checked before the lock is touched, so a rejected call leaves both the lock and the flag
    // unchanged.
    if (*lock_taken == 1) {
        raise_error(nullptr, set_lock_taken);
        return;
    }
    vorn_monitor_try_enter_loop_if_interrupted(obj, -1, false, lock_taken, nullptr);
}

int32_t vorn_monitor_enter_v4_fast(VornObject *obj, uint8_t *lock_taken)
{
    if (!obj || !lock_taken || *lock_taken == 1)
        return 0;
    bool taken = vorn_monitor_try_enter_internal(obj, 0, false) == 1;
    *lock_taken = taken;
    return taken ? 1 : 0;
}

void vorn_monitor_exit_icall(VornObject *obj) { vorn_monitor_exit_internal(obj); }

// --- wait and pulse ---

namespace {

// The record of a lock the caller owns, or null after setting the exception.
VornMonitorRecord *record_for_owner(VornObject *obj, VornError *error)
{
    if (!obj) {
        raise_error(error, set_obj_null);
        return nullptr;
    }
    uint32_t id = current_id();
    if (!owns_word(load_word(obj), id)) {
        raise_error(error, set_not_synchronized);
        return nullptr;
    }
    // A thin lock is inflated because the wait list exists only in a record.
    return owned_record(obj, id);
}

// Called after the lock was fully released. An interruption does not end the loop, so the thread
// owns the monitor again on return, with the saved nest count in place of the 1 that a fresh entry
// has.
void regain(VornObject *obj, VornMonitorRecord *mon, int32_t nest, bool allow_interruption)
{
    int res;
    do {
        res = vorn_monitor_try_enter_inflated(obj, VORN_INFINITE_WAIT, allow_interruption, current_id());
    } while (res == -1);
    g_assert(res == 1 && "regain == 1");
    mon->nest = nest;
}

void pulse(VornObject *obj, bool all, VornError *error)
{
    if (!obj) {
        raise_error(error, set_obj_null);
        return;
    }
    uintptr_t lw = load_word(obj);
    if (!owns_word(lw, current_id())) {
        raise_error(error, set_not_synchronized);
        return;
    }
    if (!lock_word_is_inflated(lw))
        return; // a thin lock has no waiters
    VornMonitorRecord *mon = lock_word_get_inflated_lock(lw);
    // The list needs no lock of its own: pulsing and waiting change it only while owning the
    // monitor. Waiters are appended at the tail and taken from the head, so the longest-waiting
    // one is pulsed first.
    while (mon->wait_list) {
        void *event = mon->wait_list->data;
        // The event leaves the list before it is set, so a second pulse goes to the next waiter
        // and not to the same one.
        mon->wait_list = vorneg_g_slist_remove(mon->wait_list, event);
        vorn_w32event_set(event);
        if (!all)
            break;
    }
}

} // namespace

bool ves_icall_System_Threading_Monitor_Monitor_wait(VornObject **obj_handle, int32_t ms, bool allow_interruption,
                                                     VornError *error)
{
    VornObject *obj = obj_handle ? *obj_handle : nullptr;
    if (ms < -1) {
        raise_error(error, set_bad_timeout);
        return false;
    }
    VornMonitorRecord *mon = record_for_owner(obj, error);
    if (!mon)
        return false;
    // Created while the lock is still held and before any state changes, so on failure the caller
    // keeps its lock as it was.
    void *event = vorn_w32event_create(false, false);
    if (!event) {
        raise_error(error, set_no_wait_event);
        return false;
    }
    VornThreadInternal *thread = vorn_thread_internal_current();
    if (thread)
        vorn_thread_set_state(thread, THREAD_STATE_WAIT_SLEEP_JOIN);
    // Queued before the lock is released. A thread that takes the lock next and pulses finds this
    // waiter even if it has not started to wait yet.
    mon->wait_list = vorneg_g_slist_append(mon->wait_list, event);
    int32_t nest = mon->nest;
    // Setting nest to 1 makes one exit_record call release all levels. A lock held three deep is
    // given up at once, and regain puts the 3 back.
    mon->nest = 1;
    exit_record(mon);
    uint32_t timeout = ms == -1 ? VORN_INFINITE_WAIT : (uint32_t)ms;
    VornW32HandleWaitRet ret = vorn_w32handle_wait_one(event, timeout, true);
    if (thread)
        vorn_thread_qzr_state(thread, THREAD_STATE_WAIT_SLEEP_JOIN);
    // The lock must be held again before the code below looks at the wait list.
    regain(obj, mon, nest, allow_interruption);
    bool success = ret == VORN_W32HANDLE_WAIT_RET_SUCCESS_0;
    if (!success) {
        // A pulse may have come while the lock was being regained.
        success = vorn_w32handle_wait_one(event, 0, false) == VORN_W32HANDLE_WAIT_RET_SUCCESS_0;
        // Still unpulsed, and with the lock held no pulse can come in between. The event must
        // leave the list before it is closed, or a later pulse would set a closed event.
        if (!success)
            mon->wait_list = vorneg_g_slist_remove(mon->wait_list, event);
    }
    vorn_w32event_close(event);
    return success;
}

void ves_icall_System_Threading_Monitor_Monitor_pulse(VornObject **obj, VornError *error)
{
    pulse(obj ? *obj : nullptr, false, error);
}

void ves_icall_System_Threading_Monitor_Monitor_pulse_all(VornObject **obj, VornError *error)
{
    pulse(obj ? *obj : nullptr, true, error);
}

void ves_icall_System_Threading_Monitor_Monitor_Enter(VornObject **obj, VornError *error)
{
    vorn_monitor_try_enter_loop_if_interrupted(obj ? *obj : nullptr, -1, true, nullptr, error);
}

void ves_icall_System_Threading_Monitor_InternalExit(VornObject **obj, VornError *error)
{
    VornObject *o = obj ? *obj : nullptr;
    if (!o) {
        raise_error(error, set_obj_null);
        return;
    }
    // Ownership is tested here so that the failure goes into error. vorn_monitor_exit_internal
    // would report it as the pending exception.
    if (!vorn_monitor_is_owned_by_current(o)) {
        raise_error(error, set_not_synchronized);
        return;
    }
    vorn_monitor_exit_internal(o);
}

void ves_icall_System_Threading_Monitor_Monitor_try_enter_with_atomic_var(VornObject **obj, int32_t ms,
                                                                          bool allow_interruption, uint8_t *lock_taken,
                                                                          VornError *error)
{
    if (lock_taken && *lock_taken) {
        raise_error(error, set_lock_taken);
        return;
    }
    vorn_monitor_try_enter_loop_if_interrupted(obj ? *obj : nullptr, ms, allow_interruption, lock_taken, error);
}

int64_t ves_icall_System_Threading_Monitor_Monitor_LockContentionCount(void)
{
    return vorn_monitor_contention_count();
}
