// The major collection: pinning from every root over the whole heap, marking from the roots
// with the major collector's operations, the finishing sequence, rebuilding the nursery and
// sweeping the large object space and the major heap; serial, or concurrent in two pauses with
// the old generation's workers marking in between.
// Invariant: runs with the world stopped under the GC lock; sgen_current_collection_generation
// is the old generation from the start of the collection to the memory governor's end report.
#pragma once

#include <cstddef>
#include <cstdint>

#include "sgen/core/sgen-gray.h"

enum CopyOrMarkFromRootsMode : int {
    COPY_OR_MARK_FROM_ROOTS_SERIAL = 0,
    COPY_OR_MARK_FROM_ROOTS_START_CONCURRENT = 1,
    COPY_OR_MARK_FROM_ROOTS_FINISH_CONCURRENT = 2,
};

// Settings of the collection that the collector's options set.
extern bool disable_major_collections;
extern bool precleaning_enabled;

// Time spent in the phases of major collections, in ticks.
extern int64_t time_major_pre_collection_fragment_clear;
extern int64_t time_major_pinning;
extern int64_t time_major_scan_pinned;
extern int64_t time_major_scan_roots;
extern int64_t time_major_scan_mod_union_blocks;
extern int64_t time_major_scan_mod_union_los;
extern int64_t time_major_finish_gray_stack;
extern int64_t time_major_fragment_creation;
extern int64_t time_major_free_bigobjs;
extern int64_t time_major_los_sweep;
extern int64_t time_major_sweep;

void major_start_collection(SgenGrayQueue *queue, const char *reason, bool concurrent, size_t *old_next_pin_slot);
void major_copy_or_mark_from_roots(SgenGrayQueue *queue, size_t *old_next_pin_slot, int mode,
                                   SgenObjectOperations *object_ops, SgenObjectOperations *object_ops_par);
void major_finish_collection(SgenGrayQueue *queue, const char *reason, bool is_overflow, long old_next_pin_slot,
                             bool forced);
