// The runtime core's collector hooks for binaries on the runtime-core double. See
// collector-client-double.h.
#include "support/collector-client-double.h"

#include "sgen/sgen-client.h"
#include "sgen/sgen-vorn-client.h"
#include "sgen/sgen-vorn-threads.h"
#include "utils/vorn-threads.h"
#include "vm/threads.h"

namespace sgen_test {

// Keeps one process-wide record of what the collector reports, which tests read through
// client_calls() and clear between scenarios. Each sgen_client_* hook does no more than count a
// call or store the pointers it was given. The handle and joinable-thread hooks take
// client_calls_mutex(); the others write without it. vorn_thread_callbacks_init() has to run for
// the thread callbacks to be in place.
static ClientCalls calls;

ClientCalls &client_calls() { return calls; }
// Takes no lock, so no thread may be reporting meanwhile. It also zeroes both handle counts: with
// 3 handles live across a reset, freeing them later makes created minus destroyed -3.
void reset_client_calls() { calls = ClientCalls(); }

std::mutex &client_calls_mutex()
{
    static std::mutex lock;
    return lock;
}

} // namespace sgen_test

using namespace sgen_test;

// The runtime core's thread callbacks, as it installs them, minus the compiled-code lookup of
// critical locations (these binaries run no compiled code).
void vorn_thread_callbacks_init(void)
{
    // Static, so the table outlives this call. The two lambdas ignore the first flags word and
    // pass on just the NO_GC bit of the new flags, nonzero when it is set.
    static const VornThreadInfoCallbacks callbacks = {
        vorn_gc_thread_attach,
        vorn_gc_thread_detach,
        vorn_gc_thread_detach_with_lock,
        nullptr,
        vorn_gc_thread_in_critical_region,
        [](uint32_t, uint32_t new_flags) { vorn_gc_skip_thread_changing(new_flags & VORN_THREAD_INFO_FLAGS_NO_GC); },
        [](uint32_t, uint32_t new_flags) { vorn_gc_skip_thread_changed(new_flags & VORN_THREAD_INFO_FLAGS_NO_GC); }};
    vorn_thread_info_callbacks_init(&callbacks);
}

void vorn_threads_add_joinable_runtime_thread(VornThreadInfo *thread_info)
{
    std::lock_guard<std::mutex> guard(client_calls_mutex());
    calls.joinable.push_back(thread_info);
}

void sgen_client_total_allocated_heap_changed(size_t allocated_heap) { calls.last_allocated_heap = allocated_heap; }

void vorn_sgen_gc_event_resize(void) { ++calls.resize_reports; }

void sgen_client_binary_protocol_collection_begin(int, int) { ++calls.collection_begin; }

void sgen_client_binary_protocol_collection_end(int, int, long long, long long) { ++calls.collection_end; }

void sgen_client_pinned_los_object(GCObject *obj) { calls.pinned_los_objects.push_back(obj); }

void sgen_client_pinning_start(void) { ++calls.pinning_starts; }

void sgen_client_pinned_cemented_object(GCObject *obj) { calls.pinned_cemented_objects.push_back(obj); }

void sgen_client_pinning_end(void) { ++calls.pinning_ends; }

void sgen_client_gchandle_created(int, GCObject *, uint32_t)
{
    std::lock_guard<std::mutex> guard(client_calls_mutex());
    ++calls.gchandles_created;
}

void sgen_client_gchandle_destroyed(int, uint32_t)
{
    std::lock_guard<std::mutex> guard(client_calls_mutex());
    ++calls.gchandles_destroyed;
}

void sgen_client_nursery_objects_pinned(void **definitely_pinned, size_t count)
{
    // Replaces the previous list, while the major-heap and large-object lists keep growing until a
    // reset. A count of 0 leaves it empty.
    calls.pinned_nursery_objects.assign((GCObject **)definitely_pinned, (GCObject **)definitely_pinned + count);
}

void sgen_client_pinned_major_heap_object(GCObject *obj) { calls.pinned_major_objects.push_back(obj); }
