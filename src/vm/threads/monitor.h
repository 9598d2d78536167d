// Monitors and identity hash codes. Both live in an object's lock word (the second header word):
// free (0), a stored hash, a thin lock (owner small id and nest count in the word itself) or an
// inflated monitor (a pooled VornMonitorRecord, low bits tagged). A word never goes back from
// inflated; a record is reused only after its object has died. Small ids are at least 64, so an
// owner id is never 0.
#pragma once

#include <cstddef>
#include <cstdint>

#include "utils/diagnostics/vorn-error.h"
#include "utils/locks/vorn-os-mutex.h"

struct GSList;
struct VornObject;

// Lock-word encoding: the two low bits say what the rest holds.
constexpr uintptr_t LOCK_WORD_HAS_HASH = 1;
constexpr uintptr_t LOCK_WORD_INFLATED = 2;
constexpr uintptr_t LOCK_WORD_STATUS_MASK = 3;
constexpr int LOCK_WORD_HASH_SHIFT = 2;
constexpr int LOCK_WORD_NEST_SHIFT = 2;
constexpr int LOCK_WORD_NEST_BITS = 8;
constexpr uintptr_t LOCK_WORD_NEST_MASK = ((uintptr_t)1 << LOCK_WORD_NEST_BITS) - 1;
constexpr int LOCK_WORD_OWNER_SHIFT = LOCK_WORD_NEST_SHIFT + LOCK_WORD_NEST_BITS;
// Thin-lock recursion beyond this many levels inflates.
constexpr int32_t LOCK_WORD_MAX_THIN_NEST = (int32_t)LOCK_WORD_NEST_MASK + 1;

// Record status: owner small id in the low half, entry count in the high half. The entry count
// starts at 0x7FFF, so the sign bit is set exactly while some thread sleeps entering.
constexpr uint32_t MONITOR_OWNER_MASK = 0x0000FFFFu;
constexpr uint32_t MONITOR_ENTRY_COUNT_UNIT = 0x00010000u;
constexpr uint32_t MONITOR_ENTRY_COUNT_ZERO = 0x7FFF0000u;

struct VornMonitorRecord {
    uint32_t status;
    int32_t nest;
    int32_t hash_code;
    GSList *wait_list;
    void *data;
    vorn_mutex_t *entry_mutex;
    vorn_cond_t *entry_cond;
};

static_assert(offsetof(VornMonitorRecord, status) == 0 && offsetof(VornMonitorRecord, nest) == 4);
static_assert(offsetof(VornMonitorRecord, hash_code) == 8 && offsetof(VornMonitorRecord, wait_list) == 16);
static_assert(offsetof(VornMonitorRecord, data) == 24 && offsetof(VornMonitorRecord, entry_mutex) == 32);
static_assert(offsetof(VornMonitorRecord, entry_cond) == 40 && sizeof(VornMonitorRecord) == 48);

// What one lock word holds, decoded.
inline bool lock_word_is_free(uintptr_t lw) { return lw == 0; }
inline bool lock_word_is_inflated(uintptr_t lw) { return (lw & LOCK_WORD_INFLATED) != 0; }
inline bool lock_word_has_hash(uintptr_t lw) { return (lw & LOCK_WORD_HAS_HASH) != 0; }
inline bool lock_word_is_thin(uintptr_t lw) { return lw != 0 && (lw & LOCK_WORD_STATUS_MASK) == 0; }
inline uint32_t lock_word_get_owner(uintptr_t lw) { return (uint32_t)(lw >> LOCK_WORD_OWNER_SHIFT); }
inline int32_t lock_word_get_nest(uintptr_t lw) { return (int32_t)((lw >> LOCK_WORD_NEST_SHIFT) & LOCK_WORD_NEST_MASK) + 1; }
inline VornMonitorRecord *lock_word_get_inflated_lock(uintptr_t lw)
{
    return reinterpret_cast<VornMonitorRecord *>(lw & ~LOCK_WORD_STATUS_MASK);
}
inline uint32_t monitor_status_owner(uint32_t status) { return status & MONITOR_OWNER_MASK; }

void vorn_monitor_init(void);

int32_t vorn_object_hash_internal(VornObject *obj);
int32_t vorn_object_try_get_hash_internal(VornObject *obj);

// 1 acquired, 0 not acquired (timeout, or timeout 0 and contended), -1 interrupted. Timeout in
// milliseconds, VORN_INFINITE_WAIT for none.
int vorn_monitor_try_enter_internal(VornObject *obj, uint32_t ms, bool allow_interruption);
// Enters, retrying after interruptions; lock_taken (may be null) gets whether it was acquired.
// A failure goes into error, or becomes the pending exception when error is null.
bool vorn_monitor_try_enter_loop_if_interrupted(VornObject *obj, int32_t ms, bool allow_interruption,
                                                uint8_t *lock_taken, VornError *error);
// The blocking entry of compiled code: 1 when the lock was taken, 0 when an interruption left
// its exception pending.
int32_t vorn_monitor_enter_internal(VornObject *obj);
void vorn_monitor_exit_internal(VornObject *obj);
// Whether the calling thread owns the object's lock.
bool vorn_monitor_is_owned_by_current(VornObject *obj);
// The number of contended entries since start-up.
int64_t vorn_monitor_contention_count(void);
// How many records the pool has handed out and not taken back (tests, statistics).
int32_t vorn_monitor_records_in_use(void);

// JIT helpers and the exit the JIT calls. The fast helpers answer 1 (taken at once) or 0 as a
// full int32: compiled code compares all 32 bits of the result with 0.
extern "C" {
int32_t vorn_monitor_enter_fast(VornObject *obj);
void vorn_monitor_enter_v4_internal(VornObject *obj, uint8_t *lock_taken);
int32_t vorn_monitor_enter_v4_fast(VornObject *obj, uint8_t *lock_taken);
void vorn_monitor_exit_icall(VornObject *obj);
}

// Internal calls of the class library's Monitor (handle style: objects arrive in handles).
void ves_icall_System_Threading_Monitor_Monitor_Enter(VornObject **obj, VornError *error);
void ves_icall_System_Threading_Monitor_InternalExit(VornObject **obj, VornError *error);
void ves_icall_System_Threading_Monitor_Monitor_try_enter_with_atomic_var(VornObject **obj, int32_t ms,
                                                                          bool allow_interruption, uint8_t *lock_taken,
                                                                          VornError *error);
void ves_icall_System_Threading_Monitor_Monitor_pulse(VornObject **obj, VornError *error);
void ves_icall_System_Threading_Monitor_Monitor_pulse_all(VornObject **obj, VornError *error);
bool ves_icall_System_Threading_Monitor_Monitor_wait(VornObject **obj, int32_t ms, bool allow_interruption,
                                                     VornError *error);
