// The class library's Interlocked operations, its LIFO semaphore calls and the internal-call
// table's handle-style entries of Monitor and Thread (thread-icall-entries.h). Every location and
// semaphore value comes from managed code: a null location becomes a pending
// NullReferenceException (the call answers 0), and a semaphore value is used only while it is
// registered as live (InitInternal registers, DeleteInternal unregisters), so a forged or deleted
// value gets an ArgumentException and touches no memory. A semaphore deleted while waiters still
// use it is freed when the last of them leaves.
#include "eglib/ghashtable.h"
#include "eglib/glib.h"
#include "utils/locks/vorn-lifo-semaphore.h"
#include "utils/locks/vorn-os-mutex.h"
#include "utils/threads/vorn-threads-posix.h"
#include "metadata/errors/exception-errors.h"
#include "vm/exceptions/exception.h"
#include "vm/tables/gc-services.h"
#include "vm/tables/handle-stack.h"
#include "vm/icalls/icall-frame.h"
#include "vm/threads/monitor.h"
#include "vm/objects/object-layout.h"
#include "vm/icalls/thread-icall-entries.h"
#include "vm/threads/threads.h"

namespace {

// Answers true when the location is null, after making the exception pending. Nothing is thrown
// here, so the caller must return at once without touching the location.
template <typename T>
bool null_location(T *location)
{
    if (location)
        return false;
    vorn_set_pending_exception(vorn_get_exception_null_reference());
    return true;
}

} // namespace

int32_t ves_icall_System_Threading_Interlocked_Increment_Int(int32_t *location)
{
    // The result is the new value, so 41 gives 42. A 0 may also be a real result, from -1, so only
    // the pending exception marks a null location.
    return null_location(location) ? 0 : __atomic_add_fetch(location, 1, __ATOMIC_SEQ_CST);
}
int64_t ves_icall_System_Threading_Interlocked_Increment_Long(int64_t *location)
{
    return null_location(location) ? 0 : __atomic_add_fetch(location, 1, __ATOMIC_SEQ_CST);
}
int32_t ves_icall_System_Threading_Interlocked_Decrement_Int(int32_t *location)
{
    // Like the increment, this answers the value after the change: 1 gives 0.
    return null_location(location) ? 0 : __atomic_sub_fetch(location, 1, __ATOMIC_SEQ_CST);
}
int64_t ves_icall_System_Threading_Interlocked_Decrement_Long(int64_t *location)
{
    return null_location(location) ? 0 : __atomic_sub_fetch(location, 1, __ATOMIC_SEQ_CST);
}
int32_t ves_icall_System_Threading_Interlocked_Add_Int(int32_t *location, int32_t value)
{
    // Wrapping addition, as managed code defines it.
    return null_location(location) ? 0 : (int32_t)__atomic_add_fetch((uint32_t *)location, (uint32_t)value, __ATOMIC_SEQ_CST);
}
int64_t ves_icall_System_Threading_Interlocked_Add_Long(int64_t *location, int64_t value)
{
    // The addition is done on unsigned values, so passing the largest int64_t wraps to the
    // smallest instead of overflowing a signed type.
    return null_location(location) ? 0 : (int64_t)__atomic_add_fetch((uint64_t *)location, (uint64_t)value, __ATOMIC_SEQ_CST);
}
int32_t ves_icall_System_Threading_Interlocked_Exchange_Int(int32_t *location, int32_t value)
{
    // Unlike the add and increment calls, an exchange answers the value that was there before.
    return null_location(location) ? 0 : __atomic_exchange_n(location, value, __ATOMIC_SEQ_CST);
}
int64_t ves_icall_System_Threading_Interlocked_Exchange_Long(int64_t *location, int64_t value)
{
    return null_location(location) ? 0 : __atomic_exchange_n(location, value, __ATOMIC_SEQ_CST);
}
int32_t ves_icall_System_Threading_Interlocked_CompareExchange_Int(int32_t *location, int32_t value, int32_t comparand)
{
    if (null_location(location))
        return 0;
    // On a mismatch the builtin writes the value it found into comparand, and on a match comparand
    // already equals it, so comparand is the old value either way. With 5 stored and value 9,
    // comparand 5 stores 9 and answers 5, while comparand 3 stores nothing and also answers 5. The
    // false asks for the strong form: a weak one could fail on equal values and look like a
    // success to the caller.
    __atomic_compare_exchange_n(location, &comparand, value, false, __ATOMIC_SEQ_CST, __ATOMIC_SEQ_CST);
    return comparand;
}
int32_t ves_icall_System_Threading_Interlocked_CompareExchange_Int_Success(int32_t *location, int32_t value,
                                                                           int32_t comparand, uint8_t *success)
{
    if (null_location(location))
        return 0;
    // Works on a copy of the comparand, which ends up holding the old value as in the plain form.
    int32_t old = comparand;
    bool swapped = __atomic_compare_exchange_n(location, &old, value, false, __ATOMIC_SEQ_CST, __ATOMIC_SEQ_CST);
    // The flag is optional, and it is left unwritten when the location is null.
    if (success)
        *success = swapped;
    return old;
}
int64_t ves_icall_System_Threading_Interlocked_CompareExchange_Long(int64_t *location, int64_t value, int64_t comparand)
{
    if (null_location(location))
        return 0;
    __atomic_compare_exchange_n(location, &comparand, value, false, __ATOMIC_SEQ_CST, __ATOMIC_SEQ_CST);
    return comparand;
}
void ves_icall_System_Threading_Interlocked_Exchange_Object(VornObject **location, VornObject **value,
                                                           VornObject **result)
{
    // Only a null location raises an exception; a null value or result slot makes the call return
    // quietly with the location unchanged.
    if (null_location(location) || !value || !result)
        return;
    *result = __atomic_exchange_n(location, *value, __ATOMIC_SEQ_CST);
    vorn_gc_wbarrier_generic_store_internal(location, *location);
}
void ves_icall_System_Threading_Interlocked_CompareExchange_Object(VornObject **location, VornObject **value,
                                                                  VornObject **comparand, VornObject **result)
{
    if (null_location(location) || !value || !comparand || !result)
        return;
    // The builtin overwrites its expected value on a mismatch, so it is given a local copy and the
    // caller's comparand slot stays as it was.
    VornObject *old = *comparand;
    __atomic_compare_exchange_n(location, &old, *value, false, __ATOMIC_SEQ_CST, __ATOMIC_SEQ_CST);
    *result = old;
    vorn_gc_wbarrier_generic_store_internal(location, *location);
}
int64_t ves_icall_System_Threading_Interlocked_Read_Long(int64_t *location)
{
    if (null_location(location))
        return 0;
    // Reads by comparing with 0 and storing 0, which makes the 64-bit read atomic even where a
    // plain load would take two steps. A stored 7 does not match, so it is copied into zero and
    // answered; a stored 0 is replaced by the same 0. The location must be writable although its
    // value never changes.
    int64_t zero = 0;
    __atomic_compare_exchange_n(location, &zero, 0, false, __ATOMIC_SEQ_CST, __ATOMIC_SEQ_CST);
    return zero;
}
void ves_icall_System_Threading_Interlocked_MemoryBarrierProcessWide(void) { vorn_memory_barrier_process_wide(); }

// --- LIFO semaphores ---

namespace {

// The bookkeeping for one semaphore handed to managed code. While registered it is reachable
// through the table; once deleted it belongs to the calls still using it, and the last one to
// leave frees both the record and the semaphore.
struct LiveSemaphore {
    VornLifoSemaphore *semaphore;
    // Calls now between use_semaphore and leave_semaphore; read and changed only under
    // live_semaphores_lock.
    int32_t users;
    // Set once the record is out of the table; from then on a user count of 0 means it must be
    // freed.
    bool deleted;
};

// Guards the table and the users and deleted fields of its records. The static initialiser makes
// it usable before vorn_thread_icalls_init has run.
vorn_mutex_t live_semaphores_lock = PTHREAD_MUTEX_INITIALIZER;
GHashTable *live_semaphores; // VornLifoSemaphore * -> LiveSemaphore *

void set_bad_semaphore(VornError *error) { vorn_error_set_argument(error, "semaphore", "Invalid semaphore handle."); }

// The live record of a value, with one more user; null (and the error) when it is not live.
LiveSemaphore *use_semaphore(intptr_t value, VornError *error)
{
    // The lookup and the count share one hold of the lock; otherwise a delete could free the
    // record between them. The value serves only as a key and is not dereferenced. Each non-null
    // result must be matched by one leave_semaphore.
    vorn_os_mutex_lock(&live_semaphores_lock);
    auto *live = live_semaphores ? static_cast<LiveSemaphore *>(vorneg_g_hash_table_lookup(
                                       live_semaphores, reinterpret_cast<void *>(value)))
                                 : nullptr;
    if (live)
        live->users++;
    vorn_os_mutex_unlock(&live_semaphores_lock);
    if (!live)
        set_bad_semaphore(error);
    return live;
}

// Gives back one use. After the call the caller must not touch the record, which may be gone.
void leave_semaphore(LiveSemaphore *live)
{
    vorn_os_mutex_lock(&live_semaphores_lock);
    // The decrement stands first so that it happens whether or not the semaphore is deleted.
    bool last = --live->users == 0 && live->deleted;
    vorn_os_mutex_unlock(&live_semaphores_lock);
    // Freeing outside the lock is sound because the record has left the table and has no users, so
    // no other call can reach it.
    if (last) {
        vorn_lifo_semaphore_delete(live->semaphore);
        vorneg_g_free(live);
    }
}

void create_live_semaphores(void)
{
    vorn_os_mutex_lock(&live_semaphores_lock);
    // Run both at start-up and by each InitInternal, so only the first call creates the table.
    // With no hash or equality function given, keys are compared as plain pointers.
    if (!live_semaphores)
        live_semaphores = vorneg_g_hash_table_new(nullptr, nullptr);
    vorn_os_mutex_unlock(&live_semaphores_lock);
}

void delete_semaphore(intptr_t semaphore, VornError *error)
{
    // Deleting counts as a use itself, which keeps the record alive through the steps below. With
    // no waiter the count goes 0, 1, 0 and the semaphore is freed at once; with one waiter it goes
    // 1, 2, 1 and the waiter frees it on leaving. Nothing here wakes a waiter.
    LiveSemaphore *live = use_semaphore(semaphore, error);
    if (!live)
        return;
    vorn_os_mutex_lock(&live_semaphores_lock);
    // Removal and the deleted mark happen under one lock, so no call can find a record already
    // marked. Later calls with the same value get the argument error.
    vorneg_g_hash_table_remove(live_semaphores, live->semaphore);
    live->deleted = true;
    vorn_os_mutex_unlock(&live_semaphores_lock);
    leave_semaphore(live);
}

bool timed_wait_semaphore(intptr_t semaphore, int32_t timeout_ms, VornError *error)
{
    // The timeout is checked before a use is taken, so this early return has nothing to give back;
    // -1 is the lowest value let through.
    if (timeout_ms < -1) {
        vorn_error_set_argument_out_of_range(error, "timeoutMs", "%s", "Number must be either non-negative or -1.");
        return false;
    }
    LiveSemaphore *live = use_semaphore(semaphore, error);
    if (!live)
        return false;
    g_assert(live->semaphore->kind == 1 && "sem->base.kind == LIFO_SEMAPHORE_NORMAL");
    // The use is held for the whole wait, which is what keeps the semaphore from being freed under
    // a blocked thread. Only a result of 1 counts as taken.
    bool taken = vorn_lifo_semaphore_timed_wait(live->semaphore, timeout_ms) == 1;
    leave_semaphore(live);
    return taken;
}

void release_semaphore(intptr_t semaphore, int32_t count, VornError *error)
{
    if (count < 0) {
        vorn_error_set_argument_out_of_range(error, "releaseCount", "%s", "Non-negative number required.");
        return;
    }
    LiveSemaphore *live = use_semaphore(semaphore, error);
    if (!live)
        return;
    // A count of 0 still validates the semaphore value but releases nothing. Negative counts were
    // refused above, so the cast keeps the number.
    if (count > 0)
        vorn_lifo_semaphore_release(live->semaphore, (uint32_t)count);
    leave_semaphore(live);
}

using PendingError = VornPendingErrorFrame;
using IcallFrame = VornIcallEntryFrame;

} // namespace

void vorn_thread_icalls_init(void) { create_live_semaphores(); }

intptr_t ves_icall_System_Threading_LowLevelLifoSemaphore_InitInternal(void)
{
    // The zeroed record starts with no users and not deleted.
    auto *live = static_cast<LiveSemaphore *>(vorneg_malloc0(sizeof(LiveSemaphore)));
    live->semaphore = vorn_lifo_semaphore_init();
    // Makes sure the table exists before the insert, whatever the start-up order; it must be
    // called without the lock held, as it takes the lock itself.
    create_live_semaphores();
    vorn_os_mutex_lock(&live_semaphores_lock);
    g_hash_table_insert(live_semaphores, live->semaphore, live);
    vorn_os_mutex_unlock(&live_semaphores_lock);
    // The semaphore's address is the managed value, and it is returned only after being
    // registered, so it is usable as soon as the caller has it.
    return reinterpret_cast<intptr_t>(live->semaphore);
}

void ves_icall_System_Threading_LowLevelLifoSemaphore_DeleteInternal(intptr_t semaphore)
{
    // These entries take no object arguments, so they use the pending-error frame rather than the
    // handle frame of the entries below.
    PendingError frame;
    delete_semaphore(semaphore, &frame.error);
}

bool ves_icall_System_Threading_LowLevelLifoSemaphore_TimedWaitInternal(intptr_t semaphore, int32_t timeout_ms)
{
    PendingError frame;
    return timed_wait_semaphore(semaphore, timeout_ms, &frame.error);
}

void ves_icall_System_Threading_LowLevelLifoSemaphore_ReleaseInternal(intptr_t semaphore, int32_t count)
{
    PendingError frame;
    release_semaphore(semaphore, count, &frame.error);
}

// --- handle-style entries of Monitor and Thread ---

void ves_icall_System_Threading_Monitor_Monitor_Enter_raw(VornObject **obj)
{
    IcallFrame frame;
    // The Monitor entries pass the handle on as it came; unlike the Thread entries, they make no
    // null check of their own.
    ves_icall_System_Threading_Monitor_Monitor_Enter(obj, &frame.error);
}

void vorn_monitor_exit_icall_raw(VornObject **obj)
{
    IcallFrame frame;
    ves_icall_System_Threading_Monitor_InternalExit(obj, &frame.error);
}

void ves_icall_System_Threading_Monitor_Monitor_pulse_raw(VornObject **obj)
{
    IcallFrame frame;
    ves_icall_System_Threading_Monitor_Monitor_pulse(obj, &frame.error);
}

void ves_icall_System_Threading_Monitor_Monitor_pulse_all_raw(VornObject **obj)
{
    IcallFrame frame;
    ves_icall_System_Threading_Monitor_Monitor_pulse_all(obj, &frame.error);
}

bool ves_icall_System_Threading_Monitor_Monitor_wait_raw(VornObject **obj, int32_t ms, bool allow_interruption)
{
    IcallFrame frame;
    return ves_icall_System_Threading_Monitor_Monitor_wait(obj, ms, allow_interruption, &frame.error);
}

void ves_icall_System_Threading_Monitor_Monitor_try_enter_with_atomic_var_raw(VornObject **obj, int32_t ms,
                                                                              bool allow_interruption,
                                                                              uint8_t *lock_taken)
{
    IcallFrame frame;
    ves_icall_System_Threading_Monitor_Monitor_try_enter_with_atomic_var(obj, ms, allow_interruption, lock_taken,
                                                                         &frame.error);
}

namespace {

// The thread object of a handle from managed code; null (and ArgumentNullException) for none.
VornThreadInternal *thread_of(VornObject **handle, VornError *error)
{
    // A null handle and a handle holding null are treated alike.
    VornObject *obj = handle ? *handle : nullptr;
    if (!obj)
        vorn_error_set_argument_null(error, "thread", "%s", "");
    // The object is reinterpreted without a class check, so the handle must hold a thread object.
    return reinterpret_cast<VornThreadInternal *>(obj);
}

} // namespace

void ves_icall_System_Threading_InternalThread_Thread_free_internal_raw(VornObject **thread)
{
    IcallFrame frame;
    // With no thread the body is skipped and the frame carries the argument error out; the other
    // Thread entries that take a handle follow the same pattern.
    if (VornThreadInternal *t = thread_of(thread, &frame.error))
        ves_icall_System_Threading_InternalThread_Thread_free_internal(t);
}

uint64_t ves_icall_System_Threading_Thread_GetCurrentOSThreadId_raw(void)
{
    IcallFrame frame;
    return ves_icall_System_Threading_Thread_GetCurrentOSThreadId(&frame.error);
}

uint32_t ves_icall_System_Threading_Thread_GetState_raw(VornObject **thread)
{
    IcallFrame frame;
    VornThreadInternal *t = thread_of(thread, &frame.error);
    // With no thread the answer is 0, accompanied by the argument error.
    return t ? ves_icall_System_Threading_Thread_GetState(t) : 0;
}

void ves_icall_System_Threading_Thread_InitInternal_raw(VornObject **thread)
{
    IcallFrame frame;
    if (VornThreadInternal *t = thread_of(thread, &frame.error))
        ves_icall_System_Threading_Thread_InitInternal(t);
}

void ves_icall_System_Threading_Thread_Interrupt_internal_raw(VornObject **thread)
{
    IcallFrame frame;
    if (VornThreadInternal *t = thread_of(thread, &frame.error))
        ves_icall_System_Threading_Thread_Interrupt_internal(t);
}

bool ves_icall_System_Threading_Thread_Join_internal_raw(VornObject **thread, int32_t ms)
{
    IcallFrame frame;
    VornThreadInternal *t = thread_of(thread, &frame.error);
    // The short circuit keeps a null thread from reaching the join, so false can mean either a
    // failed argument or a join that answered false.
    return t && ves_icall_System_Threading_Thread_Join_internal(t, ms, &frame.error);
}

void ves_icall_System_Threading_Thread_QzrState_raw(VornObject **thread, uint32_t state)
{
    IcallFrame frame;
    if (VornThreadInternal *t = thread_of(thread, &frame.error))
        ves_icall_System_Threading_Thread_QzrState(t, state);
}

void ves_icall_System_Threading_Thread_SetName_icall_raw(VornObject **thread, const uint16_t *name, int32_t length)
{
    IcallFrame frame;
    // Name and length are passed on unchecked; only the thread handle is tested here.
    if (VornThreadInternal *t = thread_of(thread, &frame.error))
        ves_icall_System_Threading_Thread_SetName_icall(t, name, length, &frame.error);
}

void ves_icall_System_Threading_Thread_SetPriority_raw(VornObject **thread, int32_t priority)
{
    IcallFrame frame;
    if (VornThreadInternal *t = thread_of(thread, &frame.error))
        ves_icall_System_Threading_Thread_SetPriority(t, priority, &frame.error);
}

void ves_icall_System_Threading_Thread_SetState_raw(VornObject **thread, uint32_t state)
{
    IcallFrame frame;
    if (VornThreadInternal *t = thread_of(thread, &frame.error))
        ves_icall_System_Threading_Thread_SetState(t, state);
}

void ves_icall_System_Threading_Thread_StartInternal_raw(VornObject **thread, int32_t stack_size)
{
    IcallFrame frame;
    if (VornThreadInternal *t = thread_of(thread, &frame.error))
        ves_icall_System_Threading_Thread_StartInternal(t, stack_size, &frame.error);
}
