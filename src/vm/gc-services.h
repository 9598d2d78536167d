// What the runtime core takes from the collector: raw allocation, write barriers, roots, the
// interruption lock, finalization and pinning GC handles. The collector defines these functions;
// the runtime core only calls them. Allocation answers null on failure and fresh memory is zero.
#pragma once

#include <cstddef>
#include <cstdint>

#include "metadata/custom-attrs-services.h"
#include "utils/vorn-error-services.h"

struct VornArray;
struct VornClass;
struct VornObject;
struct VornString;
struct VornVtable;

// Root sources the runtime core files its tables under.
constexpr VornGCRootSource VORN_ROOT_SOURCE_HANDLE = 8;

VornObject *vorn_gc_alloc_obj(VornVtable *vtable, size_t size);
VornObject *vorn_gc_alloc_pinned_obj(VornVtable *vtable, size_t size);
VornObject *vorn_gc_alloc_mature(VornVtable *vtable, size_t size);
// Stores `max_length`.
VornArray *vorn_gc_alloc_vector(VornVtable *vtable, size_t size, uintptr_t max_length);
VornArray *vorn_gc_alloc_pinned_vector(VornVtable *vtable, size_t size, uintptr_t max_length);
// Stores `max_length` and points `bounds` at the last bounds_size bytes of the block.
VornArray *vorn_gc_alloc_array(VornVtable *vtable, size_t size, uintptr_t max_length, uintptr_t bounds_size);
// Stores the length.
VornString *vorn_gc_alloc_string(VornVtable *vtable, size_t size, int32_t len);

void vorn_gc_wbarrier_generic_store_internal(void volatile *ptr, VornObject *value);
void vorn_gc_wbarrier_arrayref_copy_internal(void *dest_ptr, const void *src_ptr, int count);
void vorn_gc_wbarrier_value_copy_internal(void *dest, const void *src, int count, VornClass *klass);
// Copies an object's fields after the header.
void vorn_gc_wbarrier_object_copy_handle(VornObject **obj, VornObject **src);
bool vorn_gc_is_moving(void);

SgenRootDescriptor vorn_gc_make_vector_descr(void);
int vorn_gc_register_root_wbarrier(char *start, size_t size, SgenRootDescriptor descr, VornGCRootSource source,
                                   void *key, const char *msg);
void vorn_gc_deregister_root(char *addr);

// Runs func while holding the collector's interruption mutex, which every stop-the-world takes.
typedef void *(*VornGCLockedCallbackFunc)(void *data);
void *vorn_gc_invoke_with_gc_lock(VornGCLockedCallbackFunc func, void *data);

void vorn_object_register_finalizer(VornObject *obj);
VornGCHandle vorn_gchandle_new_weakref_internal(VornObject *obj, bool track_resurrection);
