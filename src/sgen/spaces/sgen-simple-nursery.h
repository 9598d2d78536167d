// The simple nursery: the minor collector that promotes every reachable, unpinned nursery object
// straight into the major heap, leaving a forwarding pointer behind, and keeps pinned objects in
// place. Its object-operations tables are instances of one tracing template with the slot rule,
// the promotion and the drain compiled in.
// Invariant: a promoted object's old place holds its copy's address with the forwarded tag; a
// reference to a pinned nursery object from outside the nursery is remembered unless cemented.
#pragma once

#include "sgen/spaces/sgen-minor-collector.h"

// Fills the table with the simple nursery. Parallel promotion is not offered yet: the request
// is taken as serial, and the two parallel tables stay empty.
void sgen_simple_nursery_init(SgenMinorCollector *collector, bool parallel);

// Single-threaded promotion of a nursery object that is neither forwarded nor pinned; returns
// the copy, or the object itself, pinned, when the major heap refused the copy.
GCObject *copy_object_no_checks(GCObject *obj, SgenGrayQueue *queue);

void simple_nursery_serial_copy_object(GCObject **slot, SgenGrayQueue *queue);
void simple_nursery_serial_scan_object(GCObject *obj, SgenDescriptor desc, SgenGrayQueue *queue);
void simple_nursery_serial_scan_vtype(GCObject *full_object, char *start, SgenDescriptor desc, SgenGrayQueue *queue);
void simple_nursery_serial_scan_ptr_field(GCObject *full_object, GCObject **slot, SgenGrayQueue *queue);
bool simple_nursery_serial_drain_gray_stack(SgenGrayQueue *queue);
void simple_nursery_serial_with_concurrent_major_copy_object(GCObject **slot, SgenGrayQueue *queue);
void simple_nursery_serial_with_concurrent_major_scan_object(GCObject *obj, SgenDescriptor desc, SgenGrayQueue *queue);
void simple_nursery_serial_with_concurrent_major_scan_vtype(GCObject *full_object, char *start, SgenDescriptor desc,
                                                            SgenGrayQueue *queue);
void simple_nursery_serial_with_concurrent_major_scan_ptr_field(GCObject *full_object, GCObject **slot,
                                                                SgenGrayQueue *queue);
bool simple_nursery_serial_with_concurrent_major_drain_gray_stack(SgenGrayQueue *queue);
