// The initiator's side of stopping threads: the suspend lock that serialises stop-the-world,
// safe suspension and thread attach and detach; the semaphore through which threads that
// stopped themselves report back; the bounded wait for those reports with its diagnostic dump;
// the decisions that turn a state-machine answer into a post, a platform suspend or resume, or
// a wait; the critical-location test; safe suspend-and-run; and planted asynchronous calls.
#pragma once

#include <cstdint>

#include "utils/threads/vorn-threads.h"

enum VornThreadBeginSuspendResult : int {
    VORN_THREAD_BEGIN_SUSPEND_SKIP = 0,
    VORN_THREAD_BEGIN_SUSPEND_SUSPENDED = 1,
    VORN_THREAD_BEGIN_SUSPEND_NEXT_PHASE = 2,
};

enum VornThreadSuspendPhase : int {
    VORN_THREAD_SUSPEND_PHASE_INITIAL = 0,
    VORN_THREAD_SUSPEND_PHASE_MOPUP = 1,
};

enum : int { KeepSuspended = 0x4321, ResumeThread = 0x1234 };

typedef int (*VornSuspendThreadCallback)(VornThreadInfo* info, void* user_data);

extern int32_t sleepAbortDuration;

// Creates the suspend lock and the report semaphore (thread-layer initialisation).
void vorn_threads_suspend_globals_init(void);

void vorn_thread_info_suspend_lock(void);
void vorn_thread_info_suspend_lock_with_info(VornThreadInfo* info);
void vorn_thread_info_suspend_unlock(void);

void vorn_threads_begin_global_suspend(void);
void vorn_threads_end_global_suspend(void);
VornThreadBeginSuspendResult vorn_thread_info_begin_suspend(VornThreadInfo* info, VornThreadSuspendPhase phase);
bool vorn_thread_info_begin_resume(VornThreadInfo* info);
bool vorn_thread_info_begin_pulse_resume_and_request_suspension(VornThreadInfo* info);
bool vorn_thread_info_core_resume(VornThreadInfo* info);
bool vorn_threads_wait_pending_operations(void);
bool vorn_thread_info_in_critical_location(VornThreadInfo* info);
VornThreadUnwindState* vorn_thread_info_get_suspend_state(VornThreadInfo* info);
void vorn_thread_info_safe_suspend_and_run(VornNativeThreadId id, bool interrupt_kernel,
                                           VornSuspendThreadCallback callback, void* user_data);
void vorn_thread_info_setup_async_call(VornThreadInfo* info, void (*target_func)(void*), void* user_data);

void vorn_threads_notify_initiator_of_suspend(VornThreadInfo* info);
void vorn_thread_info_wait_for_resume(VornThreadInfo* info);

// The number of reports the initiator is still to wait for (tests).
int64_t vorn_threads_pending_suspends(void);
