// The event-pipe internal calls of System.Diagnostics.Tracing: EventPipeInternal's sessions,
// providers and events, forwarded to the event-pipe component (the stub in this program, so
// tracing is inert), its runtime counters, computed here, and NativeRuntimeEventSource's
// thread-pool and contention events. A provider or event handle of 0 is a fatal assertion:
// the core library never passes one.
#pragma once

#include <cstdint>

#include "utils/diagnostics/vorn-error.h"

// Declares the native side of managed tracing: calls for providers, events and sessions, counter
// queries, and one log call for each thread-pool or contention event. Providers go from
// CreateProvider through DefineEvent to WriteEventData, while sessions go from Enable through the
// session calls to Disable. Handles and ids travel as plain integers, so the compiler cannot tell
// a provider from an event. Only CreateProvider reports failure through a VornError; the others
// signal it through their result or an assertion, if at all.
struct VornObject;

// EventPipeInternal.
intptr_t ves_icall_System_Diagnostics_Tracing_EventPipeInternal_CreateProvider(VornObject **provider_name,
                                                                               void *callback, void *callback_context,
                                                                               VornError *error);
// Has no error parameter, so this is the form to use where the caller cannot supply an error
// record.
intptr_t ves_icall_System_Diagnostics_Tracing_EventPipeInternal_CreateProvider_raw(VornObject **provider_name,
                                                                                   void *callback,
                                                                                   void *callback_context);
// provider_handle must come from CreateProvider. The result is never 0, because a failed
// definition is a fatal assertion as well.
intptr_t ves_icall_System_Diagnostics_Tracing_EventPipeInternal_DefineEvent(intptr_t provider_handle, uint32_t event_id,
                                                                            int64_t keywords, uint32_t event_version,
                                                                            uint32_t level, const uint8_t *metadata,
                                                                            uint32_t metadata_len);
// A handle of 0 is ignored here and does not assert.
void ves_icall_System_Diagnostics_Tracing_EventPipeInternal_DeleteProvider(intptr_t provider_handle);
// 0 without the component's involvement for no providers, a format above 2 or no buffer.
uint64_t ves_icall_System_Diagnostics_Tracing_EventPipeInternal_Enable(const char16_t *output_file, int32_t format,
                                                                       uint32_t circular_buffer_size_mb,
                                                                       const void *providers, uint32_t num_providers);
// session_id is the value Enable returned; it must not be used in the other session calls
// afterwards.
void ves_icall_System_Diagnostics_Tracing_EventPipeInternal_Disable(uint64_t session_id);
// Answers 0 on success and 1 on failure, the reverse of the bool calls around it. activity_id must
// point to at least 16 bytes.
int32_t ves_icall_System_Diagnostics_Tracing_EventPipeInternal_EventActivityIdControl(uint32_t control_code,
                                                                                      uint8_t *activity_id);
// instance is handed to the component as it is; the result is the component's own answer.
bool ves_icall_System_Diagnostics_Tracing_EventPipeInternal_GetNextEvent(uint64_t session_id, void *instance);
// Answers 0 for a null name and for one that cannot be converted to UTF-8, without raising a
// managed error.
intptr_t ves_icall_System_Diagnostics_Tracing_EventPipeInternal_GetProvider(const char16_t *provider_name);
// session_info is an untyped buffer of the caller's, and its size is not passed, so both sides
// must agree on its layout.
bool ves_icall_System_Diagnostics_Tracing_EventPipeInternal_GetSessionInfo(uint64_t session_id, void *session_info);
bool ves_icall_System_Diagnostics_Tracing_EventPipeInternal_SignalSession(uint64_t session_id);
// timeout is signed here but reaches the component as unsigned, so a negative value turns into a
// very long one.
bool ves_icall_System_Diagnostics_Tracing_EventPipeInternal_WaitForSessionSignal(uint64_t session_id, int32_t timeout);
// event_handle must be a result of DefineEvent; 0 is fatal. Both activity id pointers are
// forwarded unchecked.
void ves_icall_System_Diagnostics_Tracing_EventPipeInternal_WriteEventData(intptr_t event_handle, void *event_data,
                                                                           uint32_t data_count,
                                                                           const uint8_t *activity_id,
                                                                           const uint8_t *related_activity_id);

// The runtime counters by id; 0 for an id this runtime does not count.
enum VornRuntimeCounter : int32_t {
    // Ids arrive from managed code as bare integers, so these values are a contract: add new ones
    // at the end and do not renumber.
    VORN_COUNTER_ASSEMBLY_COUNT = 0,
    // Reads 0 while the runtime has no exception statistics callback installed.
    VORN_COUNTER_EXCEPTION_COUNT = 1,
    // The nursery, the major heap and the large objects are three separate counters, and none of
    // them includes another.
    VORN_COUNTER_GC_NURSERY_SIZE = 2,
    VORN_COUNTER_GC_MAJOR_SIZE = 3,
    VORN_COUNTER_GC_LARGE_OBJECT_SIZE = 4,
    // Derived on each query from the collector's timing and not stored, so it changes only when
    // that timing does.
    VORN_COUNTER_GC_TIME_PERCENTAGE = 5,
    // The three JIT counters come from one runtime callback and read 0 when it is not installed.
    VORN_COUNTER_JIT_IL_BYTES = 6,
    VORN_COUNTER_JIT_METHODS = 7,
    VORN_COUNTER_JIT_TIME = 8,
};
// Takes a plain int32_t and not the enum, since the caller may pass an id that is not listed.
uint64_t ves_icall_System_Diagnostics_Tracing_EventPipeInternal_GetRuntimeCounterValue(int32_t id);
// Counter 5: the last collection's pause as a percentage (0 to 100) of the time between the
// starts of the last two collections; 0 before there were two. Computed in 64 bits: a ratio cut
// to 32 bits and sign-extended could come out as a huge number.
uint64_t vorn_gc_time_percentage(uint64_t last_pause, uint64_t since_last_start);

// NativeRuntimeEventSource: each answers the component's result.
bool ves_icall_System_Diagnostics_Tracing_NativeRuntimeEventSource_LogThreadPoolWorkerThreadStart(
    uint32_t active_count, uint32_t retired_count, uint16_t clr_instance_id);
bool ves_icall_System_Diagnostics_Tracing_NativeRuntimeEventSource_LogThreadPoolWorkerThreadStop(
    uint32_t active_count, uint32_t retired_count, uint16_t clr_instance_id);
bool ves_icall_System_Diagnostics_Tracing_NativeRuntimeEventSource_LogThreadPoolWorkerThreadWait(
    uint32_t active_count, uint32_t retired_count, uint16_t clr_instance_id);
// Limits are 16 bits wide, so 65535 is the largest that can be reported.
bool ves_icall_System_Diagnostics_Tracing_NativeRuntimeEventSource_LogThreadPoolMinMaxThreads(
    uint16_t min_worker_threads, uint16_t max_worker_threads, uint16_t min_io_threads, uint16_t max_io_threads,
    uint16_t clr_instance_id);
bool ves_icall_System_Diagnostics_Tracing_NativeRuntimeEventSource_LogThreadPoolWorkerThreadAdjustmentSample(
    double throughput, uint16_t clr_instance_id);
// reason is passed as a raw number and is not checked against a list of known values.
bool ves_icall_System_Diagnostics_Tracing_NativeRuntimeEventSource_LogThreadPoolWorkerThreadAdjustmentAdjustment(
    double average_throughput, uint32_t new_worker_thread_count, uint32_t reason, uint16_t clr_instance_id);
// new_thread_wave_magnitude is the only 16-bit measurement; the nine before it are doubles.
bool ves_icall_System_Diagnostics_Tracing_NativeRuntimeEventSource_LogThreadPoolWorkerThreadAdjustmentStats(
    double duration, double throughput, double thread_wait, double throughput_wave, double throughput_error_estimate,
    double average_throughput_error_estimate, double throughput_ratio, double confidence, double new_control_setting,
    uint16_t new_thread_wave_magnitude, uint16_t clr_instance_id);
// multi_dequeues is normalised to 0 or 1 before it is forwarded.
bool ves_icall_System_Diagnostics_Tracing_NativeRuntimeEventSource_LogThreadPoolIOEnqueue(intptr_t native_overlapped,
                                                                                          intptr_t overlapped,
                                                                                          bool multi_dequeues,
                                                                                          uint16_t clr_instance_id);
bool ves_icall_System_Diagnostics_Tracing_NativeRuntimeEventSource_LogThreadPoolIODequeue(intptr_t native_overlapped,
                                                                                          intptr_t overlapped,
                                                                                          uint16_t clr_instance_id);
bool ves_icall_System_Diagnostics_Tracing_NativeRuntimeEventSource_LogThreadPoolWorkingThreadCount(
    uint16_t count, uint16_t clr_instance_id);
bool ves_icall_System_Diagnostics_Tracing_NativeRuntimeEventSource_LogThreadPoolIOPack(intptr_t native_overlapped,
                                                                                       intptr_t overlapped,
                                                                                       uint16_t clr_instance_id);
bool ves_icall_System_Diagnostics_Tracing_NativeRuntimeEventSource_LogContentionLockCreated(
    intptr_t lock_id, intptr_t associated_object_id, uint16_t clr_instance_id);
// Argument order differs from the thread-pool calls: the instance id precedes the lock's details.
bool ves_icall_System_Diagnostics_Tracing_NativeRuntimeEventSource_LogContentionStart(uint8_t contention_flags,
                                                                                      uint16_t clr_instance_id,
                                                                                      intptr_t lock_id,
                                                                                      intptr_t associated_object_id,
                                                                                      uint64_t lock_owner_thread_id);
// The duration is a double, so fractions of its unit survive the call.
bool ves_icall_System_Diagnostics_Tracing_NativeRuntimeEventSource_LogContentionStop(uint8_t contention_flags,
                                                                                     uint16_t clr_instance_id,
                                                                                     double duration_ns);
