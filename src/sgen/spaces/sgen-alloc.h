// The collector's allocator for new objects: thread-local allocation buffers bumped without a
// lock inside the thread's critical region, direct nursery ranges, large objects, degraded
// allocation in the major heap, pinned and mature objects, and the allocation byte totals.
// Invariant: a thread's allocation total is total_bytes_allocated + tlab_next - tlab_start at
// every moment; retiring a buffer moves its used bytes from the second term to the first.
#pragma once

#include <cstddef>
#include <cstdint>

#include "sgen/core/sgen-gc.h"

constexpr int32_t SGEN_TLAB_SIZE = 4096;
constexpr int SGEN_SCAN_START_CHUNK = 8192;
// The bytes written after every nursery object while canaries are on.
constexpr char CANARY_STRING[] = "koupepia";

extern int32_t sgen_tlab_size;
extern volatile mword sgen_degraded_mode;
extern int sgen_has_per_allocation_action;
extern int sgen_collect_before_allocs;
extern int sgen_verify_before_allocs;

GCObject *sgen_alloc_obj(GCVTable *vtable, size_t size);
GCObject *sgen_try_alloc_obj_nolock(GCVTable *vtable, size_t size);
GCObject *sgen_alloc_obj_nolock(GCVTable *vtable, size_t size);
GCObject *sgen_alloc_obj_pinned(GCVTable *vtable, size_t size);
GCObject *sgen_alloc_obj_mature(GCVTable *vtable, size_t size);
void sgen_clear_tlabs(void);
void sgen_increment_bytes_allocated_detached(uint64_t bytes);
uint64_t sgen_get_total_allocated_bytes(bool precise);
void sgen_init_allocator(void);
void zero_tlab_if_necessary(void *start, size_t size);
// Resets the two per-allocation counters (tests).
void sgen_alloc_reset_counters(void);
