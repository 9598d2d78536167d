// What the runtime binding tells the JIT and the runtime about the collector: generations and
// sizes, the nursery and card-table layout compiled barriers and allocators rely on, the
// vtable GC bits, explicit collections, memory pressure and the interruption-lock call.
#pragma once

#include <cstddef>
#include <cstdint>

#include "sgen/core/sgen-gc.h"

struct VornClass;
struct VornMethod;

// Bits of a vtable's GC-bits field.
enum VornGCVtableBits : uint32_t {
    SGEN_GC_BIT_BRIDGE_OBJECT = 1,
    SGEN_GC_BIT_BRIDGE_OPAQUE_OBJECT = 2,
    SGEN_GC_BIT_FINALIZER_AWARE = 4,
    SGEN_GC_BIT_WEAKREF = 8,
};

// Whether the collector moves objects (it does: the nursery is copied).
bool vorn_gc_is_moving(void);
uint8_t *vorn_gc_get_card_table(int *shift_bits, mword *card_mask);
uint8_t *vorn_gc_get_target_card_table(int *shift_bits, mword *card_mask);
bool vorn_gc_card_table_nursery_check(void);
void *vorn_gc_get_nursery(int *shift_bits, size_t *size);
int vorn_gc_get_generation(GCObject *obj);
int vorn_gc_max_generation(void);
int vorn_gc_collection_count(int generation);
int64_t vorn_gc_get_generation_size(int generation);
int64_t vorn_gc_get_used_size(void);
// The memory governor's last figures, in this order.
void vorn_gc_get_gcmemoryinfo(int64_t *high_memory_load_threshold_bytes, int64_t *memory_load_bytes,
                              int64_t *total_available_memory_bytes, int64_t *total_committed_bytes,
                              int64_t *heap_size_bytes, int64_t *fragmented_bytes);
// The last collection's pause, the time between the starts of the last two collections and the
// longest pause.
void vorn_gc_get_gctimeinfo(uint64_t *time_last, uint64_t *time_since_last, uint64_t *time_max);
const char *vorn_gc_get_gc_name(void);
int vorn_gc_is_disabled(void);
int vorn_gc_is_null(void);
int vorn_gc_user_markers_supported(void);
// The thread layer's suspend and restart signals; -1 when it suspends without signals.
int vorn_gc_get_suspend_signal(void);
int vorn_gc_get_restart_signal(void);
uint32_t vorn_gc_get_vtable_bits(VornClass *klass);
// The string descriptor, whatever bitmap the runtime computed for the class.
uintptr_t vorn_gc_make_descr_for_string(uintptr_t *bitmap, int numbits);
void vorn_gc_collect(int generation);
void vorn_gc_add_memory_pressure(int64_t value);
void vorn_gc_remove_memory_pressure(int64_t value);
typedef void *(*VornGCLockedCallbackFunc)(void *data);
void *vorn_gc_invoke_with_gc_lock(VornGCLockedCallbackFunc func, void *data);
uint64_t vorn_gc_get_total_allocated_bytes(bool precise);
// Managed code the JIT calls for collector work: the write-barrier method taking the address of a
// stored reference, and the allocation method for klass (null when there is none); with
// known_instance_size the method takes the vtable and the size, else the vtable alone.
VornMethod *vorn_gc_get_write_barrier(void);
VornMethod *vorn_gc_get_managed_allocator(VornClass *klass, bool for_box, bool known_instance_size);
// The vector allocation method for a rank-1 array class, taking the vtable and the length (null
// when there is none).
VornMethod *vorn_gc_get_managed_array_allocator(VornClass *klass);
