// The runtime's side of collector start-up (vorn_gc_init): the reference-queue mutex, the
// collector's counters, the finalizer thread over the runtime core's threads, domains and
// runtime invoke, and the internal-call table's entries of System.GC and GCHandle, which turn
// the checked functions' errors into the calling thread's pending exception.
// Invariant: this file is the only part of the collector that calls into the runtime core's
// thread, domain and invoke services and into the marshalling layer's release of a delegate's
// native pointer; the finalizer thread reaches them through the table below.
#include <cstdint>

#include "eglib/glib.h"
#include "icall/registry/icall-signatures.h"
#include "icall/registry/jit-icall-reg.h"
#include "marshal/wrappers/function-pointers.h"
#include "marshal/core/marshal-init.h"
#include "metadata/class/class-internals.h"
#include "metadata/class/class-methods-slots.h"
#include "metadata/class/class-services.h"
#include "sgen/binding/gc-init.h"
#include "sgen/binding/sgen-finalizer-thread.h"
#include "sgen/collection/sgen-gc-requests.h"
#include "sgen/binding/sgen-vorn-gc-icalls.h"
#include "sgen/binding/sgen-vorn-icalls.h"
#include "sgen/api/sgen-vorn-alloc.h"
#include "sgen/binding/sgen-vorn-client.h"
#include "sgen/api/sgen-vorn-info.h"
#include "sgen/binding/sgen-vorn-refqueue.h"
#include "sgen/binding/sgen-vorn-threads.h"
#include "utils/diagnostics/vorn-counters.h"
#include "vm/exceptions/error-exception.h"
#include "vm/types/class-init.h"
#include "vm/tables/handle-stack.h"
#include "vm/objects/object-layout.h"
#include "vm/objects/object-services.h"
#include "metadata/profiler/profiler.h"
#include "vm/domain/root-domain.h"
#include "vm/objects/runtime-invoke.h"
#include "vm/domain/runtime-main.h"
#include "vm/threads/threads.h"
#include "vm/threads/thread-autorelease.h"

// The counters' types: integers and 64-bit times of the collector's section.
constexpr int COUNTER_GC_INT = (1 << 11) | 0;
constexpr int COUNTER_GC_TIME = (1 << 11) | 6;

static VornThreadInternal *finalizer_thread;

namespace {

bool create_thread(void (*loop)(void *), void *arg)
{
    VornError error;
    error_init(&error);
    // Start-up does not wait for the thread to attach: the semaphore it serves exists before it
    // is created and counts every notification, so none made meanwhile is lost.
    finalizer_thread = vorn_thread_create_internal(loop, arg, VORN_THREAD_CREATE_FLAGS_NO_WAIT, &error);
    bool ok = finalizer_thread && is_ok(&error);
    vorn_error_cleanup(&error);
    return ok;
}

void thread_started(void)
{
    VornError error;
    error_init(&error);
    static char name[] = "Finalizer";
    vorn_thread_set_name(vorn_thread_internal_current(), name, (int32_t)sizeof(name) - 1,
                         VORN_THREAD_NAME_CONSTANT | VORN_THREAD_NAME_PERMANENT, &error);
    vorn_error_cleanup(&error);
}

bool may_execute_managed_code(void) { return !vorn_runtime_get_no_exec(); }
bool in_root_domain(void) { return vorn_domain_get() == vorn_get_root_domain(); }

void round_start(bool first_round)
{
    if (first_round)
        vorn_thread_init_from_native();
    vorn_threads_perform_thread_dump();
    vorn_threads_exiting();
    if (vorn_profiler_counters.gc_finalizing_count)
        vorn_profiler_raise_gc_finalizing();
}

void round_end(void)
{
    if (vorn_profiler_counters.gc_finalized_count)
        vorn_profiler_raise_gc_finalized();
    vorn_threads_join_threads();
}

bool is_finalizer_thread_object(GCObject *obj) { return (void *)obj == (void *)finalizer_thread; }

bool is_delegate_class(VornClass *klass)
{
    for (VornClass *k = klass; k; k = k->parent)
        if (k == vorn_defaults.delegate_class)
            return true;
    return false;
}

// Class initialisation, then Finalize; what either raises is this finalizer's exception.
VornObject *call_finalizer(VornObject *obj, VornMethod *finalizer)
{
    VornError error;
    error_init(&error);
    VornObject *exc = nullptr;
    if (vorn_runtime_class_init_full(obj->vtable, &error)) {
        if (vorn_profiler_counters.gc_finalizing_object_count)
            vorn_profiler_raise_gc_finalizing_object(obj);
        vorn_runtime_try_invoke(finalizer, obj, nullptr, &exc, &error);
        if (vorn_profiler_counters.gc_finalized_object_count)
            vorn_profiler_raise_gc_finalized_object(obj);
    }
    if (!exc && !is_ok(&error))
        exc = vorn_error_convert_to_exception(&error);
    vorn_error_cleanup(&error);
    return exc;
}

void finalize(GCObject *gc_obj)
{
    auto *obj = (VornObject *)gc_obj;
    VornDomain *caller = vorn_domain_get();
    if (obj->vtable->domain)
        vorn_domain_set_internal_with_options(obj->vtable->domain, false);
    VornClass *klass = obj->vtable->klass;
    // A delegate's finalization only gives back the native pointer made for it.
    bool delegate = is_delegate_class(klass);
    if (delegate && ((VornDelegate *)obj)->native_ftnptr)
        vorn_delegate_free_ftnptr(obj);
    VornMethod *finalizer = delegate ? nullptr : vorn_class_get_finalizer(klass);
    // Freeing a COM-callable wrapper is all the finalization of an object that has one and no
    // finalizer: with the finalizer null, nothing more runs below.
    if (!delegate)
        vorn_marshal_free_ccw(obj);
    VornObject *exc = finalizer ? call_finalizer(obj, finalizer) : nullptr;
    if (exc)
        vorn_thread_internal_unhandled_exception(exc);
    if (caller)
        vorn_domain_set_internal_with_options(caller, false);
}

const SgenFinalizerRuntime finalizer_runtime = {create_thread,  thread_started, may_execute_managed_code,
                                                in_root_domain, round_start,    round_end,
                                                is_finalizer_thread_object,     finalize};

// The frame of an entry: the error record, whose error becomes the pending exception, and the
// handles the call made.
struct IcallFrame {
    VornError error;
    VornHandleFrame handles;
    IcallFrame() { error_init(&error); }
    ~IcallFrame()
    {
        if (!is_ok(&error))
            vorn_error_set_pending_exception(&error);
    }
    IcallFrame(const IcallFrame &) = delete;
    IcallFrame &operator=(const IcallFrame &) = delete;
};

GCObject *target(VornObject **handle) { return handle ? (GCObject *)*handle : nullptr; }

} // namespace

void vorn_gc_init(void)
{
    vorn_gc_reference_queue_init();
    vorn_counters_register("Minor GC collections", COUNTER_GC_INT, &vorn_gc_stats.minor_gc_count);
    vorn_counters_register("Major GC collections", COUNTER_GC_INT, &vorn_gc_stats.major_gc_count);
    vorn_counters_register("Minor GC time", COUNTER_GC_TIME, &vorn_gc_stats.minor_gc_time);
    vorn_counters_register("Major GC time", COUNTER_GC_TIME, &vorn_gc_stats.major_gc_time);
    vorn_counters_register("Major GC time concurrent", COUNTER_GC_TIME, &vorn_gc_stats.major_gc_time_concurrent);
    vorn_gc_base_init();
    vorn_threads_set_finalizer_wakeup(vorn_gc_finalize_notify);
    sgen_finalizer_thread_init(&finalizer_runtime);
    // The filler type is made now, while no other thread runs: made on first use it would take
    // the loader lock inside a collection, where a stopped thread may be holding it.
    if (vorn_get_root_domain())
        sgen_client_array_fill_vtable();
}

// The allocation helpers the allocator methods call, as JIT runtime calls.
void vorn_gc_init_icalls(void)
{
    vorn_register_jit_icall(vorn_gc_alloc_obj, vorn_icall_sig_object_ptr_sizet, false);
    vorn_register_jit_icall(vorn_gc_alloc_vector, vorn_icall_sig_object_ptr_sizet_ptr, false);
    vorn_register_jit_icall(vorn_gc_alloc_string, vorn_icall_sig_object_ptr_sizet_int32, false);
    vorn_register_jit_icall(vorn_profiler_raise_gc_allocation, vorn_icall_sig_void_object, false);
}

// --- internal-call table entries ---

void ves_icall_System_GC_InternalCollect(int32_t generation)
{
    IcallFrame frame;
    vorn_gc_icall_collect(generation, &frame.error);
}

// Pressure beyond what a signed count holds is the largest count.
static int64_t pressure_bytes(uint64_t bytes) { return bytes > (uint64_t)INT64_MAX ? INT64_MAX : (int64_t)bytes; }
void ves_icall_System_GC_AddPressure(uint64_t bytes) { vorn_gc_add_memory_pressure(pressure_bytes(bytes)); }
void ves_icall_System_GC_RemovePressure(uint64_t bytes) { vorn_gc_remove_memory_pressure(pressure_bytes(bytes)); }
int64_t ves_icall_System_GC_GetAllocatedBytesForCurrentThread(void)
{
    return (int64_t)vorn_gc_get_allocated_bytes_for_current_thread();
}
int32_t ves_icall_System_GC_GetCollectionCount(int32_t generation) { return vorn_gc_collection_count(generation); }
int32_t ves_icall_System_GC_GetMaxGeneration(void) { return vorn_gc_max_generation(); }

int32_t ves_icall_System_GC_GetGeneration_raw(VornObject **obj) { return vorn_gc_get_generation(*obj); }

int64_t ves_icall_System_GC_GetTotalAllocatedBytes_raw(bool precise)
{
    return static_cast<int64_t>(vorn_gc_get_total_allocated_bytes(precise));
}

int64_t ves_icall_System_GC_GetTotalMemory(bool force) { return vorn_gc_icall_get_total_memory(force); }

void ves_icall_System_GC_GetGCMemoryInfo(int64_t *high_memory_load_threshold_bytes, int64_t *memory_load_bytes,
                                         int64_t *total_available_memory_bytes, int64_t *total_committed_bytes,
                                         int64_t *heap_size_bytes, int64_t *fragmented_bytes)
{
    vorn_gc_get_gcmemoryinfo(high_memory_load_threshold_bytes, memory_load_bytes, total_available_memory_bytes,
                             total_committed_bytes, heap_size_bytes, fragmented_bytes);
}

void ves_icall_System_GC_ReRegisterForFinalize_raw(VornObject **obj)
{
    IcallFrame frame;
    vorn_gc_icall_reregister_for_finalize(target(obj), &frame.error);
}

void ves_icall_System_GC_SuppressFinalize_raw(VornObject **obj)
{
    IcallFrame frame;
    vorn_gc_icall_suppress_finalize(target(obj), &frame.error);
}

void ves_icall_System_GC_register_ephemeron_array_raw(VornObject **array)
{
    IcallFrame frame;
    vorn_gc_icall_register_ephemeron_array(target(array), &frame.error);
}

VornObject *ves_icall_System_GC_get_ephemeron_tombstone_raw(void) { return vorn_get_ephemeron_tombstone(); }

intptr_t ves_icall_System_GCHandle_InternalAlloc_raw(VornObject **obj, int32_t type)
{
    IcallFrame frame;
    return vorn_gc_icall_handle_alloc(target(obj), type, &frame.error);
}

void ves_icall_System_GCHandle_InternalFree_raw(intptr_t handle)
{
    IcallFrame frame;
    vorn_gc_icall_handle_free(handle, &frame.error);
}

VornObject *ves_icall_System_GCHandle_InternalGet_raw(intptr_t handle)
{
    IcallFrame frame;
    return (VornObject *)vorn_gc_icall_handle_get(handle, &frame.error);
}

void ves_icall_System_GCHandle_InternalSet_raw(intptr_t handle, VornObject **obj)
{
    IcallFrame frame;
    vorn_gc_icall_handle_set(handle, target(obj), &frame.error);
}
