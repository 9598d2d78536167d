// The functions the internal-call table holds for System.GC and GCHandle. Flag-0 entries take the
// managed signature; the `_raw` entries take object arguments in handles. A failure becomes the
// calling thread's pending exception.
#pragma once

#include <cstdint>

struct VornObject;

void ves_icall_System_GC_AddPressure(uint64_t bytes_allocated);
int64_t ves_icall_System_GC_GetAllocatedBytesForCurrentThread(void);
int32_t ves_icall_System_GC_GetCollectionCount(int32_t generation);
int32_t ves_icall_System_GC_GetMaxGeneration(void);
void ves_icall_System_GC_InternalCollect(int32_t generation);
void ves_icall_System_GC_RemovePressure(uint64_t bytes_allocated);
int64_t ves_icall_System_GC_GetTotalMemory(bool force);
void ves_icall_System_GC_GetGCMemoryInfo(int64_t *high_memory_load_threshold_bytes,
                                         int64_t *memory_load_bytes,
                                         int64_t *total_available_memory_bytes,
                                         int64_t *total_committed_bytes, int64_t *heap_size_bytes,
                                         int64_t *fragmented_bytes);
// Returns at once when nothing waits for finalization, on the finalizer thread, or without one;
// otherwise asks for a round and waits until a quiet round ended or the thread is interrupted.
void ves_icall_System_GC_WaitForPendingFinalizers(void);
// The generation of the object in the slot (null accepted), and the bytes allocated so far.
int32_t ves_icall_System_GC_GetGeneration_raw(VornObject **obj);
int64_t ves_icall_System_GC_GetTotalAllocatedBytes_raw(bool precise);
void ves_icall_System_GC_ReRegisterForFinalize_raw(VornObject **obj);
void ves_icall_System_GC_SuppressFinalize_raw(VornObject **obj);
void ves_icall_System_GC_register_ephemeron_array_raw(VornObject **array);
VornObject *ves_icall_System_GC_get_ephemeron_tombstone_raw(void);
intptr_t ves_icall_System_GCHandle_InternalAlloc_raw(VornObject **obj, int32_t type);
void ves_icall_System_GCHandle_InternalFree_raw(intptr_t handle);
VornObject *ves_icall_System_GCHandle_InternalGet_raw(intptr_t handle);
void ves_icall_System_GCHandle_InternalSet_raw(intptr_t handle, VornObject **obj);
