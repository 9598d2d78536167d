// The public GC-handle, barrier and table entry points the platform bridge calls: each runs the
// collector's (or the table's) internal function inside a GC-unsafe region labelled with its
// own name, except the handle free, which needs none. The handles they make are an embedder's,
// who may hand them to managed code: GCHandle's internal calls accept them until they are freed.
#pragma once

#include "utils/diagnostics/vorn-error-services.h"
#include "vm/tables/gc-hash-table.h"
#include "vm/objects/object-layout.h"

VornGCHandle vorn_gchandle_new(VornObject *obj, bool pinned);
VornGCHandle vorn_gchandle_new_weakref(VornObject *obj, bool track_resurrection);
VornObject *vorn_gchandle_get_target(VornGCHandle gchandle);
void vorn_gchandle_free(VornGCHandle gchandle);
void vorn_gc_wbarrier_set_arrayref(VornArray *arr, void *slot_ptr, VornObject *value);
VornGHashTable *vorn_g_hash_table_new_type(GHashFunc hash_func, GEqualFunc key_equal_func, VornGHashGCType type,
                                           VornGCRootSource source, void *key, const char *msg);
