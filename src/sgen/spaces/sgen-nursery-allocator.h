// The nursery: its bounds and section record with scan starts, the free ranges left between
// surviving objects kept as fragments that mutators bump-allocate from without locks, filler
// objects that keep the nursery walkable, the rebuild of fragments after a collection and the
// resizing of a dynamic nursery.
// Invariant: fragment records are recycled only while the world is stopped, so a thread still
// walking the allocation list never follows a reused record; no fragment straddles the usable
// limit.
#pragma once

#include <cstddef>
#include <cstdint>

#include "sgen/core/sgen-gc.h"

constexpr size_t SGEN_MAX_NURSERY_WASTE = 512;
constexpr size_t SGEN_SCAN_START_SIZE = 8192;
constexpr size_t SGEN_TO_SPACE_GRANULE_SIZE = 512;
constexpr size_t SGEN_SPACE_BITMAP_BYTE_SPAN = 4096;

enum NurseryClearPolicy : int {
    CLEAR_AT_GC = 0,
    CLEAR_AT_TLAB_CREATION = 1,
    CLEAR_AT_TLAB_CREATION_DEBUG = 2,
};

struct SgenFragment {
    SgenFragment *volatile next;
    char *fragment_start;
    char *volatile fragment_next;
    char *fragment_end;
    SgenFragment *next_in_order;
};

struct SgenFragmentAllocator {
    SgenFragment *volatile alloc_head;
    SgenFragment *region_head;
};

struct GCMemSection {
    char *data;
    char *end_data;
    char **scan_starts;
    uint64_t pin_queue_first_entry;
    uint64_t pin_queue_last_entry;
    size_t num_scan_start;
};

extern char *sgen_nursery_start;
extern char *sgen_nursery_end;
extern size_t sgen_nursery_size;
extern size_t sgen_nursery_min_size;
extern size_t sgen_nursery_max_size;
extern int sgen_nursery_bits;
extern char *sgen_space_bitmap;
extern size_t sgen_space_bitmap_size;
extern GCMemSection *sgen_nursery_section;
extern SgenFragmentAllocator mutator_allocator;
extern size_t fragment_total;
extern int sgen_nursery_clear_policy;

inline bool sgen_ptr_in_nursery(const void *p)
{
    return ((uintptr_t)p >> sgen_nursery_bits << sgen_nursery_bits) == (uintptr_t)sgen_nursery_start;
}
inline int sgen_get_nursery_clear_policy(void) { return sgen_nursery_clear_policy; }
inline char *sgen_nursery_usable_end(void) { return sgen_nursery_start + sgen_nursery_size; }

void sgen_init_nursery_allocator(void);
void sgen_nursery_allocator_set_nursery_bounds(char *start, size_t min_size, size_t max_size);
void *sgen_nursery_alloc(size_t size);
void *sgen_nursery_alloc_range(size_t desired_size, size_t minimum_size, size_t *out_alloc_size);
void sgen_nursery_retire_region(void *address, ptrdiff_t size);
bool sgen_can_alloc_size(size_t size);
void sgen_clear_range(char *start, char *end);
void sgen_clear_nursery_fragments(void);
void sgen_nursery_allocator_prepare_for_pinning(void);
void sgen_clear_allocator_fragments(SgenFragmentAllocator *allocator);
size_t sgen_build_nursery_fragments(GCMemSection *nursery_section);
void sgen_nursery_alloc_prepare_for_minor(void);
void sgen_nursery_alloc_prepare_for_major(void);
void sgen_resize_nursery(bool need_shrink);
// Records an object start in the nursery section's scan starts.
void sgen_set_nursery_scan_start(char *p);

SgenFragment *sgen_fragment_allocator_add(SgenFragmentAllocator *allocator, char *start, char *end);
SgenFragment *sgen_fragment_allocator_alloc(void);
void sgen_fragment_allocator_release(SgenFragmentAllocator *allocator);
void *sgen_fragment_allocator_serial_range_alloc(SgenFragmentAllocator *allocator, size_t desired_size,
                                                 size_t minimum_size, size_t *out_alloc_size);
