// The collector's internal calls of System.GC and System.Runtime.InteropServices.GCHandle, as
// functions over raw objects with an error record; the internal-call table's entries wrap them
// (sgen-vorn-gc.cpp). Every value arriving from managed code is checked: a null object, a
// negative generation, an unknown handle type, or a handle value that names no handle made by
// InternalAlloc sets the error and touches nothing.
// Invariant: InternalFree, InternalGet and InternalSet act only on handles InternalAlloc or the
// public handle entry points made (an embedder hands those to managed code) and that have not been
// freed yet, so managed code can never free or retarget one of the runtime's own handles.
#pragma once

#include <cstdint>

#include "sgen/core/sgen-gc.h"
#include "utils/diagnostics/vorn-error-services.h"
#include "utils/diagnostics/vorn-error.h"

// The managed handle types of InternalAlloc.
enum VornManagedHandleType : int32_t {
    VORN_MANAGED_HANDLE_WEAK = 0,
    VORN_MANAGED_HANDLE_WEAK_TRACK = 1,
    VORN_MANAGED_HANDLE_NORMAL = 2,
    VORN_MANAGED_HANDLE_PINNED = 3,
};

void vorn_gc_icall_collect(int32_t generation, VornError *error);
int64_t vorn_gc_icall_get_total_memory(bool force);
void vorn_gc_icall_reregister_for_finalize(GCObject *obj, VornError *error);
void vorn_gc_icall_suppress_finalize(GCObject *obj, VornError *error);
void vorn_gc_icall_register_ephemeron_array(GCObject *array, VornError *error);

intptr_t vorn_gc_icall_handle_alloc(GCObject *obj, int32_t type, VornError *error);
void vorn_gc_icall_handle_free(intptr_t handle, VornError *error);
GCObject *vorn_gc_icall_handle_get(intptr_t handle, VornError *error);
void vorn_gc_icall_handle_set(intptr_t handle, GCObject *obj, VornError *error);

// A handle made for an embedder becomes one managed code may use; freeing it takes it back out
// of managed reach before its slot can be reused.
void vorn_gc_managed_handle_share(VornGCHandle handle);
void vorn_gc_managed_handle_free(VornGCHandle handle);
