// Cooperative suspension and GC-safe regions. A thread known to the runtime is GC-unsafe
// (RUNNING: may touch managed objects) or GC-safe (STATE_BLOCKING: native code or a wait).
// The policy, read once from VORN_THREADS_SUSPEND, decides whether threads stop themselves at
// safepoints (coop), are stopped from outside (preemptive), or both (hybrid, the default).
// Region entries hand out a cookie (the record when the mode changed, else null) that the
// matching exit takes back, so regions nest. On entry to a GC-safe region the thread saves its
// registers and the stack between the operation and the caller's marker before it becomes
// GC-safe, so the collector can scan it while it runs native code. The entry compiled wrappers
// call around native calls, vorn_threads_enter_gc_safe_region_unbalanced, instead records its
// caller's callee-saved registers and stack pointer as the call found them, which cover the
// same objects with nothing to copy.
// Threads without a record (not attached) pass through every region operation unchanged.
#pragma once

#include <cstddef>
#include <cstdint>

#include "utils/threads/vorn-threads.h"

enum VornThreadsSuspendPolicy : uint8_t {
    VORN_THREADS_SUSPEND_FULL_PREEMPTIVE = 1,
    VORN_THREADS_SUSPEND_FULL_COOP = 2,
    VORN_THREADS_SUSPEND_HYBRID = 3,
};

// The marker a caller builds on its own stack: its stack position (the marker's own address)
// and its function name.
struct VornStackData {
    void* stackpointer;
    const char* function_name;
};

static_assert(offsetof(VornStackData, stackpointer) == 0);
static_assert(offsetof(VornStackData, function_name) == 8);

#define VORN_STACKDATA(x) VornStackData x = {&x, __func__}
#define VORN_STACKDATA_NAMED(x, name) VornStackData x = {&x, (name)}

extern uint8_t vorn_threads_suspend_policy_hidden_dont_modify;
extern uint8_t vorn_threads_is_runtime_startup_finished_hidden_do_not_modify;
extern int64_t vorn_polling_required;

void vorn_threads_suspend_policy_init(void);
VornThreadsSuspendPolicy vorn_threads_suspend_policy(void);
// Tests only: runs the given policy from now on.
void vorn_threads_suspend_override_policy(VornThreadsSuspendPolicy policy);
bool vorn_threads_is_blocking_transition_enabled(void);
bool vorn_threads_are_safepoints_enabled(void);
bool vorn_threads_is_cooperative_suspension_enabled(void);
bool vorn_threads_is_hybrid_suspension_enabled(void);

void vorn_threads_coop_init(void);
void vorn_threads_coop_begin_global_suspend(void);
void vorn_threads_coop_end_global_suspend(void);
void vorn_threads_set_runtime_startup_finished(void);

void vorn_threads_state_poll(void);
void vorn_threads_state_poll_with_info(VornThreadInfo* info);

// The poll compiled code runs: a call only while a global suspend is under way.
static inline void vorn_threads_safepoint(void)
{
    if (__builtin_expect(__atomic_load_n(&vorn_polling_required, __ATOMIC_RELAXED) != 0, 0))
        vorn_threads_state_poll();
}

void* vorn_threads_enter_gc_safe_region_internal(VornStackData* stackdata);
void* vorn_threads_enter_gc_safe_region_with_info(VornThreadInfo* info, VornStackData* stackdata);
void* vorn_threads_enter_gc_safe_region_unbalanced_with_info(VornThreadInfo* info, VornStackData* stackdata);
void* vorn_threads_enter_gc_safe_region_unbalanced_internal(VornStackData* stackdata);
extern "C" void* vorn_threads_enter_gc_safe_region_unbalanced(void** stackdata);
void vorn_threads_exit_gc_safe_region_internal(void* cookie, VornStackData* stackdata);
extern "C" void vorn_threads_exit_gc_safe_region_unbalanced(void* cookie, void** stackdata);

void* vorn_threads_enter_gc_unsafe_region_internal(VornStackData* stackdata);
void* vorn_threads_enter_gc_unsafe_region_unbalanced_with_info(VornThreadInfo* info, VornStackData* stackdata);
void* vorn_threads_enter_gc_unsafe_region_unbalanced_internal(VornStackData* stackdata);
extern "C" void* vorn_threads_enter_gc_unsafe_region_unbalanced(void** stackdata);
void* vorn_threads_enter_gc_unsafe_region_cookie(void);
void vorn_threads_exit_gc_unsafe_region_internal(void* cookie, VornStackData* stackdata);
void vorn_threads_exit_gc_unsafe_region_unbalanced_internal(void* cookie, VornStackData* stackdata);
extern "C" void vorn_threads_exit_gc_unsafe_region_unbalanced(void* cookie, void** stackdata);

// Counters of the cooperative layer (plain increments).
extern int32_t coop_reset_blocking_count;
extern int32_t coop_try_blocking_count;
extern int32_t coop_do_blocking_count;
extern int32_t coop_do_polling_count;
extern int32_t coop_save_count;
