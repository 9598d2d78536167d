// The functions the internal-call table holds for the class library's Interlocked,
// LowLevelLifoSemaphore, Monitor and Thread classes. Flag-0 entries are the bodies themselves,
// with the managed signature; a failure becomes the calling thread's pending exception. The
// `_raw` entries are the handle-style ones: object arguments arrive in handles, the entry runs
// its body inside a handle frame with an error record whose exception becomes pending.
#pragma once

#include <cstdint>

struct VornObject;
struct VornThreadInternal;

// Interlocked: a null location sets a pending NullReferenceException and answers 0.
int32_t ves_icall_System_Threading_Interlocked_Increment_Int(int32_t *location);
int64_t ves_icall_System_Threading_Interlocked_Increment_Long(int64_t *location);
int32_t ves_icall_System_Threading_Interlocked_Decrement_Int(int32_t *location);
int64_t ves_icall_System_Threading_Interlocked_Decrement_Long(int64_t *location);
int32_t ves_icall_System_Threading_Interlocked_Add_Int(int32_t *location, int32_t value);
int64_t ves_icall_System_Threading_Interlocked_Add_Long(int64_t *location, int64_t value);
int32_t ves_icall_System_Threading_Interlocked_Exchange_Int(int32_t *location, int32_t value);
int64_t ves_icall_System_Threading_Interlocked_Exchange_Long(int64_t *location, int64_t value);
int32_t ves_icall_System_Threading_Interlocked_CompareExchange_Int(int32_t *location,
                                                                 int32_t value,
                                                                 int32_t comparand);
int32_t ves_icall_System_Threading_Interlocked_CompareExchange_Int_Success(
    int32_t *location, int32_t value, int32_t comparand, uint8_t *success);
int64_t ves_icall_System_Threading_Interlocked_CompareExchange_Long(int64_t *location,
                                                                  int64_t value,
                                                                  int64_t comparand);
void ves_icall_System_Threading_Interlocked_Exchange_Object(VornObject **location,
                                                           VornObject **value,
                                                           VornObject **result);
void ves_icall_System_Threading_Interlocked_CompareExchange_Object(VornObject **location,
                                                                  VornObject **value,
                                                                  VornObject **comparand,
                                                                  VornObject **result);
int64_t ves_icall_System_Threading_Interlocked_Read_Long(int64_t *location);
void ves_icall_System_Threading_Interlocked_MemoryBarrierProcessWide(void);

// The thread pool's LIFO semaphore: a value not answered by InitInternal, or deleted, gets an
// ArgumentException; a negative timeout other than -1 or a negative count an
// ArgumentOutOfRangeException.
intptr_t ves_icall_System_Threading_LowLevelLifoSemaphore_InitInternal(void);
void ves_icall_System_Threading_LowLevelLifoSemaphore_DeleteInternal(intptr_t semaphore);
bool ves_icall_System_Threading_LowLevelLifoSemaphore_TimedWaitInternal(intptr_t semaphore,
                                                                       int32_t timeout_ms);
void ves_icall_System_Threading_LowLevelLifoSemaphore_ReleaseInternal(intptr_t semaphore,
                                                                     int32_t count);

// Monitor.
void ves_icall_System_Threading_Monitor_Monitor_Enter_raw(VornObject **obj);
void vorn_monitor_exit_icall_raw(VornObject **obj);
void ves_icall_System_Threading_Monitor_Monitor_pulse_raw(VornObject **obj);
void ves_icall_System_Threading_Monitor_Monitor_pulse_all_raw(VornObject **obj);
bool ves_icall_System_Threading_Monitor_Monitor_wait_raw(VornObject **obj, int32_t ms,
                                                        bool allow_interruption);
int64_t ves_icall_System_Threading_Monitor_Monitor_LockContentionCount(void);
void ves_icall_System_Threading_Monitor_Monitor_try_enter_with_atomic_var_raw(
    VornObject **obj, int32_t ms, bool allow_interruption, uint8_t *lock_taken);

// Thread. A null thread handle gets an ArgumentNullException.
void ves_icall_System_Threading_InternalThread_Thread_free_internal_raw(VornObject **thread);
uint64_t ves_icall_System_Threading_Thread_GetCurrentOSThreadId_raw(void);
VornThreadInternal *ves_icall_System_Threading_Thread_GetCurrentThread(void);
uint32_t ves_icall_System_Threading_Thread_GetState_raw(VornObject **thread);
void ves_icall_System_Threading_Thread_InitInternal_raw(VornObject **thread);
void ves_icall_System_Threading_Thread_Interrupt_internal_raw(VornObject **thread);
bool ves_icall_System_Threading_Thread_Join_internal_raw(VornObject **thread, int32_t ms);
void ves_icall_System_Threading_Thread_QzrState_raw(VornObject **thread, uint32_t state);
void ves_icall_System_Threading_Thread_SetName_icall_raw(VornObject **thread,
                                                        const uint16_t *name, int32_t length);
void ves_icall_System_Threading_Thread_SetPriority_raw(VornObject **thread, int32_t priority);
void ves_icall_System_Threading_Thread_SetState_raw(VornObject **thread, uint32_t state);
void ves_icall_System_Threading_Thread_StartInternal_raw(VornObject **thread,
                                                        int32_t stack_size);
// Yields the processor; always true.
bool ves_icall_System_Threading_Thread_YieldInternal(void);

// Sets up the semaphore registry; vorn_thread_init calls it.
void vorn_thread_icalls_init(void);
