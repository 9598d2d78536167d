// The nursery collection: pinning from roots, pinning the nursery objects the pin queue points
// into, the scans of the old generation's cards and of the roots, and the finishing sequence of
// the gray stack, which the major collection reuses.
// Invariant: runs with the world stopped under the GC lock; sgen_current_collection_generation
// is the nursery from the start of the collection to its end, and the pin queue is sorted and
// free of duplicates from the end of pinning until fragments are rebuilt.
#pragma once

#include <cstddef>
#include <cstdint>

#include "sgen/core/sgen-gray.h"

// Nursery collections are parallel from this usable nursery size up.
constexpr size_t SGEN_PARALLEL_NURSERY_MIN_SIZE = 16 * 1024 * 1024;

// Settings of the collection that the collector's options set.
extern bool disable_minor_collections;
extern int sgen_max_pause_time;
extern float sgen_max_pause_margin;

// Time spent in the phases of nursery collections, in ticks.
extern int64_t time_minor_pre_collection_fragment_clear;
extern int64_t time_minor_pinning;
extern int64_t time_minor_scan_remsets;
extern int64_t time_minor_scan_major_blocks;
extern int64_t time_minor_scan_los;
extern int64_t time_minor_scan_pinned;
extern int64_t time_minor_scan_roots;
extern int64_t time_minor_finish_gray_stack;
extern int64_t time_minor_fragment_creation;
// Objects pinned by nursery collections, summed over all of them.
extern uint64_t stat_pinned_objects;

void pin_from_roots(void *start_nursery, void *end_nursery, ScanCopyContext ctx);
void pin_objects_in_nursery(bool do_scan_objects, ScanCopyContext ctx);
// The root scans of the generation being collected as deferred jobs of its worker context, run
// at once unless enqueue: registered normal roots, in a major collection also write-barrier
// roots, the threads' precise data, and the two finalizer queues.
void enqueue_scan_from_roots_jobs(SgenGrayQueue *queue, char *heap_start, char *heap_end, SgenObjectOperations *ops,
                                  bool enqueue);
void finish_gray_stack(int generation, ScanCopyContext ctx);
