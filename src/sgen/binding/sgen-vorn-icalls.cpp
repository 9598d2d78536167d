// The collector's internal calls as checked functions. See the header.
#include "sgen/binding/sgen-vorn-icalls.h"

#include <mutex>
#include <unordered_set>

#include "metadata/class/class-internals.h"
#include "metadata/class/class-services.h"
#include "sgen/collection/sgen-fin-weak-hash.h"
#include "sgen/binding/sgen-finalizer-thread.h"
#include "sgen/collection/sgen-gc-requests.h"
#include "sgen/api/sgen-vorn-finalize.h"
#include "sgen/api/sgen-vorn-gchandles.h"
#include "sgen/api/sgen-vorn-info.h"
#include "utils/threads/vorn-threads-coop.h"
#include "vm/tables/gc-handles-public.h"

// The core library's text for a handle value that names no handle of its own.
static const char HANDLE_NOT_INITIALIZED[] = "Handle is not initialized.";

// The runtime handle values InternalAlloc made and InternalFree has not freed.
static std::mutex managed_handles_mutex;
// Callers hold managed_handles_mutex while they use the returned set. It is made on first use and
// never deleted, so no destructor at exit can take it from a thread still working with handles.
static std::unordered_set<intptr_t> &managed_handles()
{
    static auto *handles = new std::unordered_set<intptr_t>;
    return *handles;
}

static void set_argument_out_of_range(VornError *error, const char *param)
{
    vorn_error_set_error(error, VORN_ERROR_ARGUMENT_OUT_OF_RANGE, "%s", "");
    vorn_error_set_first_argument(error, param);
}

void vorn_gc_icall_collect(int32_t generation, VornError *error)
{
    // Only the lower bound is checked; a number above the highest generation goes to
    // vorn_gc_collect as it is.
    if (generation < 0) {
        set_argument_out_of_range(error, "generation");
        return;
    }
    vorn_gc_collect(generation);
}

int64_t vorn_gc_icall_get_total_memory(bool force)
{
    // The collection of the highest generation is requested first, so the size returned is read
    // after it.
    if (force)
        vorn_gc_collect(vorn_gc_max_generation());
    return vorn_gc_get_used_size();
}

void vorn_gc_icall_reregister_for_finalize(GCObject *obj, VornError *error)
{
    if (!obj) {
        vorn_error_set_argument_null(error, "obj", "%s", "");
        return;
    }
    vorn_object_register_finalizer(obj);
}

static bool is_delegate(GCObject *obj)
{
    VornClass *delegate = vorn_defaults.delegate_class;
    // Climbs from the object's own class through its parents, so instances of subclasses count
    // too. While delegate_class is null the loop body never runs and the answer is false.
    for (VornClass *klass = SGEN_LOAD_VTABLE(obj)->klass; delegate && klass; klass = klass->parent)
        if (klass == delegate)
            return true;
    return false;
}

// A delegate keeps its finalization: that is what frees its native trampoline.
void vorn_gc_icall_suppress_finalize(GCObject *obj, VornError *error)
{
    if (!obj) {
        vorn_error_set_argument_null(error, "obj", "%s", "");
        return;
    }
    // A delegate is skipped without an error, so the managed caller sees an ordinary return.
    if (!is_delegate(obj))
        vorn_gc_register_for_finalization(obj, nullptr);
}

void vorn_gc_icall_register_ephemeron_array(GCObject *array, VornError *error)
{
    if (!array) {
        vorn_error_set_argument_null(error, "array", "%s", "");
        return;
    }
    if (!vorn_gc_ephemeron_array_add(array))
        vorn_error_set_out_of_memory(error, "%s", "");
}

static VornGCHandle new_handle(GCObject *obj, int32_t type)
{
    switch (type) {
    case VORN_MANAGED_HANDLE_WEAK:
        return vorn_gchandle_new_weakref_internal((VornObject *)obj, false);
    case VORN_MANAGED_HANDLE_WEAK_TRACK:
        return vorn_gchandle_new_weakref_internal((VornObject *)obj, true);
    case VORN_MANAGED_HANDLE_NORMAL:
        return vorn_gchandle_new_internal((VornObject *)obj, false);
    // Stands for the pinned type alone, because vorn_gc_icall_handle_alloc has already refused
    // values outside 0 to 3. A type added to the enum needs its own case, or it would silently
    // give a pinned handle.
    default:
        return vorn_gchandle_new_internal((VornObject *)obj, true);
    }
}

intptr_t vorn_gc_icall_handle_alloc(GCObject *obj, int32_t type, VornError *error)
{
    if (type < VORN_MANAGED_HANDLE_WEAK || type > VORN_MANAGED_HANDLE_PINNED) {
        set_argument_out_of_range(error, "type");
        return 0;
    }
    auto handle = (intptr_t)new_handle(obj, type);
    // The handle is made before the lock is taken, so the lock covers only the insertion.
    // Recording it before the return means managed code never receives a value the set lacks.
    std::lock_guard<std::mutex> lock(managed_handles_mutex);
    managed_handles().insert(handle);
    return handle;
}

// The caller must hold managed_handles_mutex and keep it until it has finished with the handle;
// otherwise another thread could free the handle between this lookup and its use.
static bool known_handle(intptr_t handle, VornError *error)
{
    if (managed_handles().count(handle))
        return true;
    vorn_error_set_invalid_operation(error, "%s", HANDLE_NOT_INITIALIZED);
    return false;
}

void vorn_gc_icall_handle_free(intptr_t handle, VornError *error)
{
    std::lock_guard<std::mutex> lock(managed_handles_mutex);
    if (!known_handle(handle, error))
        return;
    // Once erased, the same value fails in known_handle if it is freed again before being issued
    // anew.
    managed_handles().erase(handle);
    vorn_gchandle_free_internal((VornGCHandle)handle);
}

GCObject *vorn_gc_icall_handle_get(intptr_t handle, VornError *error)
{
    std::lock_guard<std::mutex> lock(managed_handles_mutex);
    // An unknown handle gives null with the error set; callers must test the error, since null by
    // itself does not say which case it was.
    if (!known_handle(handle, error))
        return nullptr;
    return (GCObject *)vorn_gchandle_get_target_internal((VornGCHandle)handle);
}

void vorn_gc_icall_handle_set(intptr_t handle, GCObject *obj, VornError *error)
{
    std::lock_guard<std::mutex> lock(managed_handles_mutex);
    if (known_handle(handle, error))
        vorn_gchandle_set_target((VornGCHandle)handle, (VornObject *)obj);
}

void vorn_gc_managed_handle_share(VornGCHandle handle)
{
    // Keeps a failed creation from putting zero into the set, where known_handle would then accept
    // it.
    if (!handle)
        return;
    std::lock_guard<std::mutex> lock(managed_handles_mutex);
    managed_handles().insert((intptr_t)handle);
}

void vorn_gc_managed_handle_free(VornGCHandle handle)
{
    std::lock_guard<std::mutex> lock(managed_handles_mutex);
    // Unlike vorn_gc_icall_handle_free this does not ask for membership: erasing an absent value
    // does nothing, and the free below runs either way.
    managed_handles().erase((intptr_t)handle);
    vorn_gchandle_free_internal(handle);
}

namespace {

// A handle the embedding interface makes, inside a GC-unsafe region, shared with managed code so
// its GCHandle calls accept it.
template <typename Make> VornGCHandle new_shared_handle(const char *name, Make make)
{
    VORN_STACKDATA_NAMED(stackdata, name);
    // The region must be open before make runs, as that call works on a raw object pointer.
    // Sharing follows the exit, so any wait for the mutex happens outside the region.
    void *cookie = vorn_threads_enter_gc_unsafe_region_internal(&stackdata);
    VornGCHandle handle = make();
    vorn_threads_exit_gc_unsafe_region_internal(cookie, &stackdata);
    vorn_gc_managed_handle_share(handle);
    return handle;
}

}  // namespace

VornGCHandle vorn_gchandle_new(VornObject *obj, bool pinned)
{
    return new_shared_handle("vorn_gchandle_new", [&] { return vorn_gchandle_new_internal(obj, pinned); });
}

VornGCHandle vorn_gchandle_new_weakref(VornObject *obj, bool track_resurrection)
{
    return new_shared_handle("vorn_gchandle_new_weakref",
                             [&] { return vorn_gchandle_new_weakref_internal(obj, track_resurrection); });
}

void vorn_gchandle_free(VornGCHandle gchandle) { vorn_gc_managed_handle_free(gchandle); }
