// The runtime's allocation entry points: plain, pinned and mature objects, vectors, arrays
// with bounds and strings, and root registration. Each returns a zeroed object with its vtable
// and length fields set, or null; none throws.
// Invariant: the length fields are stored before the allocating thread leaves its critical
// region (or releases the GC lock), so no collection ever sees an array without its length.
#pragma once

#include <cstddef>
#include <cstdint>

#include "metadata/attrs/custom-attrs-services.h"
#include "sgen/core/sgen-descriptor.h"

struct VornArray;
struct VornMethod;
struct VornString;

// A root descriptor marking the first `words` words of the area as precise references.
uintptr_t vorn_gc_make_root_descr_refs(int words);

GCObject *vorn_gc_alloc_obj(GCVTable *vtable, size_t size);
GCObject *vorn_gc_alloc_pinned_obj(GCVTable *vtable, size_t size);
GCObject *vorn_gc_alloc_mature(GCVTable *vtable, size_t size);
VornArray *vorn_gc_alloc_vector(GCVTable *vtable, size_t size, uintptr_t max_length);
VornArray *vorn_gc_alloc_pinned_vector(GCVTable *vtable, size_t size, uintptr_t max_length);
VornArray *vorn_gc_alloc_array(GCVTable *vtable, size_t size, uintptr_t max_length, uintptr_t bounds_size);
VornString *vorn_gc_alloc_string(GCVTable *vtable, size_t size, int32_t len);

int vorn_gc_register_root(char *start, size_t size, SgenRootDescriptor descr, VornGCRootSource source, void *key,
                          const char *msg);
int vorn_gc_register_root_wbarrier(char *start, size_t size, SgenRootDescriptor descr, VornGCRootSource source,
                                   void *key, const char *msg);
void vorn_gc_deregister_root(char *addr);
// vorn_gc_alloc_fixed and vorn_gc_free_fixed are declared with the metadata layer's services.
