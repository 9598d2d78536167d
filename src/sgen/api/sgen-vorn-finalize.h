// The runtime binding's part of finalization: the host's finalization callbacks, the early
// finalization of weak-reference objects, and ephemeron arrays (key/value pairs whose values
// live only while their keys do).
// Invariant: the ephemeron list changes only under the GC lock or during a collection; a node
// leaves it only when its array died.
#pragma once

#include <cstdint>

#include "sgen/core/sgen-gray.h"

struct VornClass;

struct VornGCFinalizerCallbacks {
    int32_t version;
    bool (*is_class_finalization_aware)(VornClass *klass);
    void (*object_queued_for_finalization)(GCObject *obj);
};
constexpr int32_t VORN_GC_FINALIZER_EXTENSION_VERSION = 1;

// One {key, value} pair of an ephemeron array.
struct VornEphemeron {
    GCObject *key;
    GCObject *value;
};
static_assert(sizeof(VornEphemeron) == 16);

void vorn_gc_register_finalizer_callbacks(VornGCFinalizerCallbacks *callbacks);
// Queues the object for finalization when it dies (its finalizer runs through
// sgen_client_run_finalize); obj must not be null.
void vorn_object_register_finalizer(GCObject *obj);
// The same for the object a handle holds.
void vorn_object_register_finalizer_handle(GCObject **obj);
// Whether the host wants to hear about the class's instances being queued (the vtable bit).
bool sgen_client_class_is_finalization_aware(VornClass *klass);
bool sgen_client_object_finalize_eagerly(GCObject *obj);
void sgen_client_object_queued_for_finalization(GCObject *obj);

bool vorn_gc_ephemeron_array_add(GCObject *array);
bool sgen_client_mark_ephemerons(ScanCopyContext ctx);
void sgen_client_clear_unreachable_ephemerons(ScanCopyContext ctx);
// The value of every pair of a live ephemeron array whose key lives (for the root report).
void sgen_client_foreach_ephemeron_value(void (*report)(GCObject *value, void *data), void *data);
