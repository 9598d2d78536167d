// Marking of the stopped world in a serial major collection: copy-or-mark with evacuation, the
// object, value-type and single-slot scanners, and the drain loop, which picks once per call
// whether any size class is evacuating.
// Invariant: every object the collection reaches ends marked (blocks), pinned (large object
// space and nursery pins) or copied with its old copy forwarded.
#pragma once

#include "sgen/core/sgen-gray.h"
#include "sgen/spaces/sgen-marksweep.h"

// Fills the serial operations table of the major collector record, and for a concurrent
// collector the finishing table of its collecting thread.
void sgen_marksweep_fill_serial_operations(SgenMajorCollector *collector);

void major_copy_or_mark_object_canonical(GCObject **ptr, SgenGrayQueue *queue);
void major_scan_object_with_evacuation(GCObject *obj, SgenDescriptor desc, SgenGrayQueue *queue);
void major_scan_vtype_with_evacuation(GCObject *full_object, char *start, SgenDescriptor desc, SgenGrayQueue *queue);
void major_scan_ptr_field_with_evacuation(GCObject *full_object, GCObject **ptr, SgenGrayQueue *queue);
bool drain_gray_stack(SgenGrayQueue *queue);
// The finishing pause's copy-or-mark: exactly the serial one.
void major_copy_or_mark_object_concurrent_finish_canonical(GCObject **ptr, SgenGrayQueue *queue);

bool sgen_safe_object_is_small(GCObject *obj, int type);
// The object's granule bit in the nursery's to-space bitmap.
bool sgen_nursery_is_to_space(GCObject *obj);
