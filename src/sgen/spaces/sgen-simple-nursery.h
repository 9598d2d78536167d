// The simple nursery: the minor collector that promotes every reachable, unpinned nursery object
// straight into the major heap, leaving a forwarding pointer behind, and keeps pinned objects in
// place. Its object-operations tables are instances of one tracing template with the slot rule,
// the promotion and the drain compiled in.
// Invariant: a promoted object's old place holds its copy's address with the forwarded tag; a
// reference to a pinned nursery object from outside the nursery is remembered unless cemented.
#pragma once

#include "sgen/spaces/sgen-minor-collector.h"

// Fills the table with the simple nursery; parallel promotion only with a CPU limit of at least
// 2, and then with the nursery's worker context of one worker per CPU.
void sgen_simple_nursery_init(SgenMinorCollector *collector, bool parallel);
// Adds what the calling worker promoted since its last flush to sgen_total_promoted_size.
void sgen_simple_nursery_flush_worker_tally(void);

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
void simple_par_nursery_copy_object(GCObject **slot, SgenGrayQueue *queue);
void simple_par_nursery_serial_scan_object(GCObject *obj, SgenDescriptor desc, SgenGrayQueue *queue);
void simple_par_nursery_serial_scan_vtype(GCObject *full_object, char *start, SgenDescriptor desc, SgenGrayQueue *queue);
void simple_par_nursery_serial_scan_ptr_field(GCObject *full_object, GCObject **slot, SgenGrayQueue *queue);
bool simple_par_nursery_serial_drain_gray_stack(SgenGrayQueue *queue);
void simple_par_nursery_with_concurrent_major_copy_object(GCObject **slot, SgenGrayQueue *queue);
void simple_par_nursery_serial_with_concurrent_major_scan_object(GCObject *obj, SgenDescriptor desc,
                                                                 SgenGrayQueue *queue);
void simple_par_nursery_serial_with_concurrent_major_scan_vtype(GCObject *full_object, char *start,
                                                                SgenDescriptor desc, SgenGrayQueue *queue);
void simple_par_nursery_serial_with_concurrent_major_scan_ptr_field(GCObject *full_object, GCObject **slot,
                                                                    SgenGrayQueue *queue);
bool simple_par_nursery_serial_with_concurrent_major_drain_gray_stack(SgenGrayQueue *queue);
