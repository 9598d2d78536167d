// Copying an object out of its place, as every moving tracer does it: promotion of a nursery
// object (into the major heap, or into the split nursery's aging space) and evacuation of an
// object out of a sparse major block. The destination comes from the installed minor collector,
// which also accounts promoted bytes. The serial copy runs on one thread; the parallel copy lets
// several workers race for one object and settles the race on the object's vtable word.
// Invariant: an object is copied at most once per collection; once its vtable word holds a
// forwarding address or the pinned tag, every later copier takes that outcome.
#pragma once

#include "sgen/core/sgen-gray.h"

// Single-threaded copy of an object that is neither forwarded nor pinned; returns the copy, or
// the object itself when no space could be had. A nursery object is then pinned in place (and
// pushed); an evacuee is pinned in its block unless the major collector marks concurrently, in
// which case the caller marks and pushes it.
GCObject *copy_object_no_checks(GCObject *obj, SgenGrayQueue *queue);

// The copy several workers may attempt at once: returns the address that is in force after the
// call (the winning copy), or the object itself when a copier whose space was refused claimed it
// in place. The claimant pushes it (a nursery object always, an evacuee after marking it) and
// records it; the collecting thread settles the records once the workers are done.
GCObject *copy_object_no_checks_par(GCObject *obj, SgenGrayQueue *queue);

// With the workers done: stages the nursery objects that workers kept in place in the pin queue,
// as the serial copy's pinning does, and takes the pinned tag off kept evacuees (already marked).
// Their bytes count as pinned because of failed allocation.
void sgen_settle_objects_kept_by_workers(void);

// Array bounds live inside the object, so a copy's bounds pointer must follow the copy.
void sgen_move_array_bounds(GCVTable *vtable, GCObject *from, GCObject *to);
