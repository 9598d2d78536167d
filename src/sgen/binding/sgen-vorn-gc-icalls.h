// The functions the internal-call table holds for System.GC and GCHandle. Flag-0 entries take the
// managed signature; the `_raw` entries take object arguments in handles. A failure becomes the
// calling thread's pending exception.
//
// VORN_GC_ICALL_ENTRY prefixes each declaration. The table declares them weak: binaries without
// the collector see these entries empty (a missing internal call); vorn_gc_init keeps the
// object defining them linked.
#pragma once

#include <cstdint>

#ifndef VORN_GC_ICALL_ENTRY
#define VORN_GC_ICALL_ENTRY
#endif

struct VornObject;

VORN_GC_ICALL_ENTRY void ves_icall_System_GC_AddPressure(uint64_t bytes_allocated);
VORN_GC_ICALL_ENTRY int64_t ves_icall_System_GC_GetAllocatedBytesForCurrentThread(void);
VORN_GC_ICALL_ENTRY int32_t ves_icall_System_GC_GetCollectionCount(int32_t generation);
VORN_GC_ICALL_ENTRY int32_t ves_icall_System_GC_GetMaxGeneration(void);
VORN_GC_ICALL_ENTRY void ves_icall_System_GC_InternalCollect(int32_t generation);
VORN_GC_ICALL_ENTRY void ves_icall_System_GC_RemovePressure(uint64_t bytes_allocated);
VORN_GC_ICALL_ENTRY int64_t ves_icall_System_GC_GetTotalMemory(bool force);
VORN_GC_ICALL_ENTRY void ves_icall_System_GC_GetGCMemoryInfo(int64_t *high_memory_load_threshold_bytes,
                                                             int64_t *memory_load_bytes,
                                                             int64_t *total_available_memory_bytes,
                                                             int64_t *total_committed_bytes, int64_t *heap_size_bytes,
                                                             int64_t *fragmented_bytes);
// Returns at once when nothing waits for finalization, on the finalizer thread, or without one;
// otherwise asks for a round and waits until a quiet round ended or the thread is interrupted.
VORN_GC_ICALL_ENTRY void ves_icall_System_GC_WaitForPendingFinalizers(void);
// The generation of the object in the slot (null accepted), and the bytes allocated so far.
VORN_GC_ICALL_ENTRY int32_t ves_icall_System_GC_GetGeneration_raw(VornObject **obj);
VORN_GC_ICALL_ENTRY int64_t ves_icall_System_GC_GetTotalAllocatedBytes_raw(bool precise);
VORN_GC_ICALL_ENTRY void ves_icall_System_GC_ReRegisterForFinalize_raw(VornObject **obj);
VORN_GC_ICALL_ENTRY void ves_icall_System_GC_SuppressFinalize_raw(VornObject **obj);
VORN_GC_ICALL_ENTRY void ves_icall_System_GC_register_ephemeron_array_raw(VornObject **array);
VORN_GC_ICALL_ENTRY VornObject *ves_icall_System_GC_get_ephemeron_tombstone_raw(void);
VORN_GC_ICALL_ENTRY intptr_t ves_icall_System_GCHandle_InternalAlloc_raw(VornObject **obj, int32_t type);
VORN_GC_ICALL_ENTRY void ves_icall_System_GCHandle_InternalFree_raw(intptr_t handle);
VORN_GC_ICALL_ENTRY VornObject *ves_icall_System_GCHandle_InternalGet_raw(intptr_t handle);
VORN_GC_ICALL_ENTRY void ves_icall_System_GCHandle_InternalSet_raw(intptr_t handle, VornObject **obj);
