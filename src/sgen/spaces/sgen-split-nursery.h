// The split nursery: the minor collector that divides the nursery at a promotion barrier into an
// allocation space (below, where mutators allocate) and an aging space (above), into which a
// nursery collection copies survivors younger than the promotion age, one age buffer per target
// age. Ages are kept per 512-byte granule; the to-space bitmap marks the free aging room of the
// current collection, so an object found there is a copy this collection made.
// Invariant: between collections the mutator's fragments lie wholly below the barrier and the
// collector's wholly above it, and the two allocators never share a fragment record.
#pragma once

#include <cstddef>
#include <cstdint>

#include "sgen/spaces/sgen-minor-collector.h"

constexpr int SGEN_SPLIT_MAX_AGE = 14;
constexpr int SGEN_SPLIT_AGE_COUNT = SGEN_SPLIT_MAX_AGE + 1;

void sgen_split_nursery_init(SgenMinorCollector *collector);

// What the tests and the heap checks read: the barrier, the age of a nursery address's granule,
// the settings and the collector's fragments.
char *sgen_split_nursery_promotion_barrier(void);
int sgen_split_nursery_age_of(const void *addr);
int sgen_split_nursery_promote_age(void);
float sgen_split_nursery_alloc_ratio(void);
SgenFragmentAllocator *sgen_split_nursery_collector_allocator(void);

void split_nursery_serial_copy_object(GCObject **slot, SgenGrayQueue *queue);
void split_nursery_serial_scan_object(GCObject *obj, SgenDescriptor desc, SgenGrayQueue *queue);
void split_nursery_serial_scan_vtype(GCObject *full_object, char *start, SgenDescriptor desc, SgenGrayQueue *queue);
void split_nursery_serial_scan_ptr_field(GCObject *full_object, GCObject **slot, SgenGrayQueue *queue);
bool split_nursery_serial_drain_gray_stack(SgenGrayQueue *queue);
void split_nursery_serial_with_concurrent_major_copy_object(GCObject **slot, SgenGrayQueue *queue);
void split_nursery_serial_with_concurrent_major_scan_object(GCObject *obj, SgenDescriptor desc, SgenGrayQueue *queue);
void split_nursery_serial_with_concurrent_major_scan_vtype(GCObject *full_object, char *start, SgenDescriptor desc,
                                                           SgenGrayQueue *queue);
void split_nursery_serial_with_concurrent_major_scan_ptr_field(GCObject *full_object, GCObject **slot,
                                                               SgenGrayQueue *queue);
bool split_nursery_serial_with_concurrent_major_drain_gray_stack(SgenGrayQueue *queue);
