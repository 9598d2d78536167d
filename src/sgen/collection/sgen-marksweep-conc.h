// The concurrent and parallel variants of the major tracing operations. Concurrent: one worker
// marks while the program runs; it never copies, forwards or writes a slot, ignores nursery
// objects and evacuating blocks, and records a slot that refers to either as a mod-union card of
// the object holding it, for the finishing pause. Concurrent-parallel: the same on several
// workers, with mark bits and large-object marks claimed by compare-and-swap. Parallel: the
// finishing pause's workers, evacuating and promoting with the racing copy. All drains are
// bounded (32 objects per call), since workers return to their pool between calls.
// Invariant: during the concurrent phase the marker writes only mark bits, large-object marks,
// mod-union card bytes and its own gray queue.
#pragma once

#include "sgen/core/sgen-gray.h"
#include "sgen/spaces/sgen-marksweep.h"

// Fills ops_concurrent_start, and for a parallel collector ops_concurrent_par_start and
// ops_concurrent_par_finish.
void sgen_marksweep_fill_concurrent_operations(SgenMajorCollector *collector);

// Marks the mod-union card of slot in the card table of the object holding it (a block's or a
// large object's own); the referenced object is not used.
void mark_mod_union_card(GCObject *full_object, void **slot, GCObject *value);

void major_copy_or_mark_object_concurrent_canonical(GCObject **ptr, SgenGrayQueue *queue);
void major_scan_object_concurrent_with_evacuation(GCObject *obj, SgenDescriptor desc, SgenGrayQueue *queue);
void major_scan_vtype_concurrent_with_evacuation(GCObject *full_object, char *start, SgenDescriptor desc,
                                                 SgenGrayQueue *queue);
void major_scan_ptr_field_concurrent_with_evacuation(GCObject *full_object, GCObject **ptr, SgenGrayQueue *queue);
bool drain_gray_stack_concurrent(SgenGrayQueue *queue);

void major_copy_or_mark_object_concurrent_par_canonical(GCObject **ptr, SgenGrayQueue *queue);
void major_scan_object_concurrent_par_with_evacuation(GCObject *obj, SgenDescriptor desc, SgenGrayQueue *queue);
void major_scan_vtype_concurrent_par_with_evacuation(GCObject *full_object, char *start, SgenDescriptor desc,
                                                     SgenGrayQueue *queue);
void major_scan_ptr_field_concurrent_par_with_evacuation(GCObject *full_object, GCObject **ptr,
                                                         SgenGrayQueue *queue);
bool drain_gray_stack_concurrent_par(SgenGrayQueue *queue);

void major_copy_or_mark_object_concurrent_par_finish_canonical(GCObject **ptr, SgenGrayQueue *queue);
void major_scan_object_par_with_evacuation(GCObject *obj, SgenDescriptor desc, SgenGrayQueue *queue);
void major_scan_vtype_par_with_evacuation(GCObject *full_object, char *start, SgenDescriptor desc,
                                          SgenGrayQueue *queue);
void major_scan_ptr_field_par_with_evacuation(GCObject *full_object, GCObject **ptr, SgenGrayQueue *queue);
bool drain_gray_stack_par(SgenGrayQueue *queue);
