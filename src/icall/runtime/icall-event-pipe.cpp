// The event-pipe internal calls (see icall-event-pipe.h). Every call but the runtime counters
// forwards to the component table installed at start-up; texts from managed code are converted
// to UTF-8 copies that die with the call.
#include "icall/runtime/icall-event-pipe.h"

#include "eglib/glib.h"
#include "eglib/gutf8.h"
#include "icall/registry/icall-wrappers.h"
#include "metadata/assembly/assembly.h"
#include "sgen/api/sgen-vorn-info.h"
#include "vm/domain/components.h"
#include "metadata/hooks/runtime-callbacks.h"
#include "vm/objects/string.h"

namespace {

// Turns managed tracing calls into calls on the function table that pipe() fetches afresh each
// time, so no state is held here between calls. A provider handle from CreateProvider feeds
// DefineEvent, whose event handle feeds WriteEventData; a session id from Enable feeds the session
// calls until Disable. These handles are component pointers cast to integers and back, with no
// lookup table between. Runtime counters take another path: they pull numbers from the assembly
// count, the garbage collector and the runtime callbacks.
VornComponentEventPipe *pipe(void) { return vorn_component_event_pipe(); }

// Session and provider handles cross to managed code as integers.
VornEventPipeSession session_of(uint64_t id) { return reinterpret_cast<VornEventPipeSession>(id); }

// The length of -1 means the text must end in a zero unit. Null gives null, and the conversion's
// error details are not requested, so a caller sees a failure only as a null result. The caller
// owns the copy and must release it with vorneg_g_free.
char *utf8_of(const char16_t *text)
{
    return text ? vorneg_g_utf16_to_utf8(text, -1, nullptr, nullptr, nullptr) : nullptr;
}

// Enable's session types: a file session writes to its path, a listener session has none.
constexpr int kFileSession = 0;
constexpr int kListenerSession = 1;
// Formats 0, 1 and 2 pass Enable's check; raising this lets further ones through to the component.
constexpr uint32_t kLastSerializationFormat = 2;
// Passed to the component along with activity_id, so the caller's buffer must hold at least 16
// bytes.
constexpr uint32_t kActivityIdSize = 16;

uint64_t gc_time_percentage(void)
{
    // max is fetched only because the query fills three values; the percentage needs just the last
    // pause and the time between collection starts.
    uint64_t last = 0, since_last = 0, max = 0;
    vorn_gc_get_gctimeinfo(&last, &since_last, &max);
    return vorn_gc_time_percentage(last, since_last);
}

// The values double as indexes into the array in jit_stat, so they must stay contiguous from 0 and
// below its size of 4. The native byte count has a slot although no counter id asks for it.
enum JitStat { kJitMethods, kJitIlBytes, kJitNativeBytes, kJitTime };

uint64_t jit_stat(JitStat which)
{
    VornRuntimeCallbacks *callbacks = vorn_get_runtime_callbacks();
    // The execution engine may leave this callback unset; the JIT counters then read 0.
    if (!callbacks->get_jit_stats)
        return 0;
    int64_t values[4] = {};
    // One call fills all four slots, and the requested one is picked afterwards. The argument
    // order is the callback's, so only the indexes may follow a reordered enum.
    callbacks->get_jit_stats(&values[kJitMethods], &values[kJitIlBytes], &values[kJitNativeBytes], &values[kJitTime]);
    return static_cast<uint64_t>(values[which]);
}

uint64_t exception_count(void)
{
    VornRuntimeCallbacks *callbacks = vorn_get_runtime_callbacks();
    // Stays 0 when the callback is unset, so the counter needs no separate failure value.
    uint32_t count = 0;
    if (callbacks->get_exception_stats)
        callbacks->get_exception_stats(&count);
    return count;
}

} // namespace

// The result is a whole percentage with the fraction dropped: a pause of 5 in an interval of 200
// gives 500 / 200 = 2. The order of the tests matters, since each one establishes what the next
// step relies on: first a non-zero divisor, then a pause shorter than the interval.
uint64_t vorn_gc_time_percentage(uint64_t last_pause, uint64_t since_last_start)
{
    if (!since_last_start)
        return 0;
    // Caps the answer at 100 even for a pause longer than the interval, and leaves last_pause
    // below since_last_start for the steps that follow.
    if (last_pause >= since_last_start)
        return 100;
    // Multiplying by 100 would wrap around 64 bits here, so the interval is divided instead. It is
    // larger than last_pause and thus far above 100, which keeps since_last_start / 100 from being
    // 0.
    if (last_pause > UINT64_MAX / 100)
        return last_pause / (since_last_start / 100);
    return last_pause * 100 / since_last_start;
}

intptr_t ves_icall_System_Diagnostics_Tracing_EventPipeInternal_CreateProvider(VornObject **provider_name,
                                                                               void *callback, void *callback_context,
                                                                               VornError *error)
{
    // Both the slot and the object in it can be null; either one records an argument-null error
    // and answers 0 before the component is reached.
    if (!provider_name || !*provider_name) {
        vorn_error_set_argument_null(error, "providerName", "%s", "");
        return 0;
    }
    // A failed conversion is recorded in error by the callee, so the 0 returned next needs no
    // further report.
    char *name = vorn_string_to_utf8_checked_internal(reinterpret_cast<VornString *>(*provider_name), error);
    if (!is_ok(error))
        return 0;
    VornEventPipeProvider provider = pipe()->create_provider(name, callback, callback_context);
    // The copy is released as soon as create_provider returns, so the component cannot go on using
    // this pointer for the provider's name.
    vorneg_g_free(name);
    return reinterpret_cast<intptr_t>(provider);
}

// The body takes a VornError last and this signature does not; the VornIcallRaw template bridges
// the two. A changed parameter in the body must be changed here as well.
intptr_t ves_icall_System_Diagnostics_Tracing_EventPipeInternal_CreateProvider_raw(VornObject **provider_name,
                                                                                   void *callback,
                                                                                   void *callback_context)
{
    return VornIcallRaw<ves_icall_System_Diagnostics_Tracing_EventPipeInternal_CreateProvider>::call(
        provider_name, callback, callback_context);
}

intptr_t ves_icall_System_Diagnostics_Tracing_EventPipeInternal_DefineEvent(intptr_t provider_handle, uint32_t event_id,
                                                                            int64_t keywords, uint32_t event_version,
                                                                            uint32_t level, const uint8_t *metadata,
                                                                            uint32_t metadata_len)
{
    // The string is always true in the condition; it only puts readable text into the assertion
    // message.
    g_assert(provider_handle != 0 && "provider_handle != 0");
    // The cast of keywords keeps the bit pattern, so a mask with the top bit set, negative in
    // managed code, reaches the component unchanged.
    VornEventPipeEvent event =
        pipe()->provider_add_event(reinterpret_cast<VornEventPipeProvider>(provider_handle), event_id,
                                   static_cast<uint64_t>(keywords), event_version, level, true, metadata, metadata_len);
    // A refused event stops the process here, so the managed caller never sees an event handle of
    // 0.
    g_assert(event != nullptr && "ep_event != NULL");
    return reinterpret_cast<intptr_t>(event);
}

// Unlike DefineEvent, a handle of 0 is accepted and does nothing. The integer handle is not
// cleared, so the caller must drop its own copy after this call.
void ves_icall_System_Diagnostics_Tracing_EventPipeInternal_DeleteProvider(intptr_t provider_handle)
{
    if (provider_handle)
        pipe()->delete_provider(reinterpret_cast<VornEventPipeProvider>(provider_handle));
}

uint64_t ves_icall_System_Diagnostics_Tracing_EventPipeInternal_Enable(const char16_t *output_file, int32_t format,
                                                                       uint32_t circular_buffer_size_mb,
                                                                       const void *providers, uint32_t num_providers)
{
    // The unsigned cast folds two range checks into one: a format of -1 becomes 4294967295, which
    // is above 2 and is rejected like any other format that is too large.
    if (!providers || static_cast<uint32_t>(format) > kLastSerializationFormat || circular_buffer_size_mb == 0 ||
        num_providers == 0)
        return 0;
    char *path = utf8_of(output_file);
    // The session type follows from output_file alone: a null file asks for a listener session,
    // whose events are fetched through GetNextEvent, and any other value for a file session.
    VornEventPipeSession session = pipe()->enable(path, circular_buffer_size_mb, providers, num_providers,
                                                  output_file ? kFileSession : kListenerSession,
                                                  static_cast<uint32_t>(format), true, nullptr, nullptr);
    // Streaming is started before the id is handed out, so the managed caller has no separate
    // start call to make.
    pipe()->start_streaming(session);
    // path is null for a listener session, which the free function accepts.
    vorneg_g_free(path);
    return reinterpret_cast<uint64_t>(session);
}

// The id is cast straight back to a pointer without a check, so it must be one that Enable
// returned and that has not been disabled yet.
void ves_icall_System_Diagnostics_Tracing_EventPipeInternal_Disable(uint64_t session_id)
{
    pipe()->disable(session_of(session_id));
}

int32_t ves_icall_System_Diagnostics_Tracing_EventPipeInternal_EventActivityIdControl(uint32_t control_code,
                                                                                      uint8_t *activity_id)
{
    // The sense is flipped on the way out: true from the component becomes 0 for success, and
    // false becomes 1.
    return pipe()->thread_ctrl_activity_id(static_cast<int>(control_code), activity_id, kActivityIdSize) ? 0 : 1;
}

bool ves_icall_System_Diagnostics_Tracing_EventPipeInternal_GetNextEvent(uint64_t session_id, void *instance)
{
    return pipe()->get_next_event(session_of(session_id), instance);
}

// There is no error record here, so a null name, a name that fails to convert and an unknown
// provider can all end as 0.
intptr_t ves_icall_System_Diagnostics_Tracing_EventPipeInternal_GetProvider(const char16_t *provider_name)
{
    if (!provider_name)
        return 0;
    char *name = utf8_of(provider_name);
    // The lookup is skipped when the conversion gave null, so the component is never asked for a
    // provider without a name.
    VornEventPipeProvider provider = name ? pipe()->get_provider(name) : nullptr;
    vorneg_g_free(name);
    return reinterpret_cast<intptr_t>(provider);
}

bool ves_icall_System_Diagnostics_Tracing_EventPipeInternal_GetSessionInfo(uint64_t session_id, void *session_info)
{
    return pipe()->get_session_info(session_of(session_id), session_info);
}

bool ves_icall_System_Diagnostics_Tracing_EventPipeInternal_SignalSession(uint64_t session_id)
{
    return pipe()->signal_session(session_of(session_id));
}

bool ves_icall_System_Diagnostics_Tracing_EventPipeInternal_WaitForSessionSignal(uint64_t session_id, int32_t timeout)
{
    // The cast carries negative timeouts over as large values: -1 arrives as 4294967295.
    return pipe()->wait_for_session_signal(session_of(session_id), static_cast<uint32_t>(timeout));
}

void ves_icall_System_Diagnostics_Tracing_EventPipeInternal_WriteEventData(intptr_t event_handle, void *event_data,
                                                                           uint32_t data_count,
                                                                           const uint8_t *activity_id,
                                                                           const uint8_t *related_activity_id)
{
    // Needs the handle that DefineEvent returned. The data and both activity id pointers are
    // passed on without a check.
    g_assert(event_handle && "event_handle");
    pipe()->write_event_2(reinterpret_cast<VornEventPipeEvent>(event_handle), event_data, data_count, activity_id,
                          related_activity_id);
}

// Each id maps to one source. An id outside the enum gives 0, which a caller cannot tell from a
// counter that really stands at 0.
uint64_t ves_icall_System_Diagnostics_Tracing_EventPipeInternal_GetRuntimeCounterValue(int32_t id)
{
    switch (id) {
    case VORN_COUNTER_ASSEMBLY_COUNT:
        return static_cast<uint64_t>(vorn_assembly_get_count());
    case VORN_COUNTER_EXCEPTION_COUNT:
        return exception_count();
    case VORN_COUNTER_GC_NURSERY_SIZE:
        // The collector is asked by generation number: 0 for the nursery, 1 for the major heap and
        // 3 for large objects. The numbers are not consecutive, so they cannot be derived from the
        // counter id.
        return static_cast<uint64_t>(vorn_gc_get_generation_size(0));
    case VORN_COUNTER_GC_MAJOR_SIZE:
        return static_cast<uint64_t>(vorn_gc_get_generation_size(1));
    case VORN_COUNTER_GC_LARGE_OBJECT_SIZE:
        return static_cast<uint64_t>(vorn_gc_get_generation_size(3));
    case VORN_COUNTER_GC_TIME_PERCENTAGE:
        return gc_time_percentage();
    case VORN_COUNTER_JIT_IL_BYTES:
        return jit_stat(kJitIlBytes);
    case VORN_COUNTER_JIT_METHODS:
        return jit_stat(kJitMethods);
    case VORN_COUNTER_JIT_TIME:
        return jit_stat(kJitTime);
    default:
        return 0;
    }
}

// Both counts share one type, so swapping them would compile silently; the same holds for the stop
// and wait events.
bool ves_icall_System_Diagnostics_Tracing_NativeRuntimeEventSource_LogThreadPoolWorkerThreadStart(
    uint32_t active_count, uint32_t retired_count, uint16_t clr_instance_id)
{
    return pipe()->write_event_threadpool_worker_thread_start(active_count, retired_count, clr_instance_id);
}

bool ves_icall_System_Diagnostics_Tracing_NativeRuntimeEventSource_LogThreadPoolWorkerThreadStop(
    uint32_t active_count, uint32_t retired_count, uint16_t clr_instance_id)
{
    return pipe()->write_event_threadpool_worker_thread_stop(active_count, retired_count, clr_instance_id);
}

bool ves_icall_System_Diagnostics_Tracing_NativeRuntimeEventSource_LogThreadPoolWorkerThreadWait(
    uint32_t active_count, uint32_t retired_count, uint16_t clr_instance_id)
{
    return pipe()->write_event_threadpool_worker_thread_wait(active_count, retired_count, clr_instance_id);
}

// Four adjacent 16-bit limits go out as worker minimum and maximum, then I/O minimum and maximum.
// The compiler cannot catch a change in that order.
bool ves_icall_System_Diagnostics_Tracing_NativeRuntimeEventSource_LogThreadPoolMinMaxThreads(
    uint16_t min_worker_threads, uint16_t max_worker_threads, uint16_t min_io_threads, uint16_t max_io_threads,
    uint16_t clr_instance_id)
{
    return pipe()->write_event_threadpool_min_max_threads(min_worker_threads, max_worker_threads, min_io_threads,
                                                          max_io_threads, clr_instance_id);
}

bool ves_icall_System_Diagnostics_Tracing_NativeRuntimeEventSource_LogThreadPoolWorkerThreadAdjustmentSample(
    double throughput, uint16_t clr_instance_id)
{
    return pipe()->write_event_threadpool_worker_thread_adjustment_sample(throughput, clr_instance_id);
}

bool ves_icall_System_Diagnostics_Tracing_NativeRuntimeEventSource_LogThreadPoolWorkerThreadAdjustmentAdjustment(
    double average_throughput, uint32_t new_worker_thread_count, uint32_t reason, uint16_t clr_instance_id)
{
    return pipe()->write_event_threadpool_worker_thread_adjustment_adjustment(
        average_throughput, new_worker_thread_count, reason, clr_instance_id);
}

// Nine doubles in a row make this the call most easily broken by a reordering; the list must match
// the component's entry position by position.
bool ves_icall_System_Diagnostics_Tracing_NativeRuntimeEventSource_LogThreadPoolWorkerThreadAdjustmentStats(

    double duration, double throughput, double thread_wait, double throughput_wave, double throughput_error_estimate,
    double average_throughput_error_estimate, double throughput_ratio, double confidence, double new_control_setting,
    uint16_t new_thread_wave_magnitude, uint16_t clr_instance_id)
{
    return pipe()->write_event_threadpool_worker_thread_adjustment_stats(
        duration, throughput, thread_wait, throughput_wave, throughput_error_estimate,
        average_throughput_error_estimate, throughput_ratio, confidence, new_control_setting, new_thread_wave_magnitude,
        clr_instance_id);
}

bool ves_icall_System_Diagnostics_Tracing_NativeRuntimeEventSource_LogThreadPoolIOEnqueue(intptr_t native_overlapped,
                                                                                          intptr_t overlapped,
                                                                                          bool multi_dequeues,
                                                                                          uint16_t clr_instance_id)
{
    // A managed bool may carry any non-zero byte: the component gets 0 or 1.
    return pipe()->write_event_threadpool_io_enqueue(native_overlapped, overlapped, multi_dequeues ? 1 : 0,
                                                     clr_instance_id);
}

bool ves_icall_System_Diagnostics_Tracing_NativeRuntimeEventSource_LogThreadPoolIODequeue(intptr_t native_overlapped,
                                                                                          intptr_t overlapped,
                                                                                          uint16_t clr_instance_id)
{
    return pipe()->write_event_threadpool_io_dequeue(native_overlapped, overlapped, clr_instance_id);
}

bool ves_icall_System_Diagnostics_Tracing_NativeRuntimeEventSource_LogThreadPoolWorkingThreadCount(
    uint16_t count, uint16_t clr_instance_id)
{
    return pipe()->write_event_threadpool_working_thread_count(count, clr_instance_id);
}

bool ves_icall_System_Diagnostics_Tracing_NativeRuntimeEventSource_LogThreadPoolIOPack(intptr_t native_overlapped,
                                                                                       intptr_t overlapped,
                                                                                       uint16_t clr_instance_id)
{
    return pipe()->write_event_threadpool_io_pack(native_overlapped, overlapped, clr_instance_id);
}

bool ves_icall_System_Diagnostics_Tracing_NativeRuntimeEventSource_LogContentionLockCreated(
    intptr_t lock_id, intptr_t associated_object_id, uint16_t clr_instance_id)
{
    return pipe()->write_event_contention_lock_created(lock_id, associated_object_id, clr_instance_id);
}

// Here the instance id comes second, right after the flags, and not last as in the thread-pool
// events.
bool ves_icall_System_Diagnostics_Tracing_NativeRuntimeEventSource_LogContentionStart(uint8_t contention_flags,
                                                                                      uint16_t clr_instance_id,
                                                                                      intptr_t lock_id,
                                                                                      intptr_t associated_object_id,
                                                                                      uint64_t lock_owner_thread_id)
{
    return pipe()->write_event_contention_start(contention_flags, clr_instance_id, lock_id, associated_object_id,
                                                lock_owner_thread_id);
}

bool ves_icall_System_Diagnostics_Tracing_NativeRuntimeEventSource_LogContentionStop(uint8_t contention_flags,
                                                                                     uint16_t clr_instance_id,
                                                                                     double duration_ns)
{
    return pipe()->write_event_contention_stop(contention_flags, clr_instance_id, duration_ns);
}
