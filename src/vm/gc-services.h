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
struct VornMethod;
struct VornObject;
struct VornString;
struct VornVtable;

// Root sources the runtime core files its roots under, and those of the roots without an
// address reported to a profiler (finalizer queues, ephemerons, toggle references).
constexpr VornGCRootSource VORN_ROOT_SOURCE_FINALIZER_QUEUE = 2;
constexpr VornGCRootSource VORN_ROOT_SOURCE_EPHEMERON = 15;
constexpr VornGCRootSource VORN_ROOT_SOURCE_TOGGLEREF = 16;
constexpr VornGCRootSource VORN_ROOT_SOURCE_STATIC = 3;
constexpr VornGCRootSource VORN_ROOT_SOURCE_THREAD_STATIC = 4;
constexpr VornGCRootSource VORN_ROOT_SOURCE_THREADING = 8;
constexpr VornGCRootSource VORN_ROOT_SOURCE_DOMAIN = 9;
constexpr VornGCRootSource VORN_ROOT_SOURCE_REFLECTION_TYPE = 10;

// Whether the method is one of the collector's allocator or write-barrier wrappers (a thread
// stopped inside one is in a critical location).
bool vorn_gc_is_critical_method(VornMethod *method);

// The collector's side of a thread record, reached from the thread layer's callbacks
// (vorn_thread_callbacks_init): attach (answers the record), detach, detach under the
// collector's lock, the per-thread in-allocation flag, and the collector's lock around a change
// of the thread's flags (skip: the no-GC flag is being set).
struct VornThreadInfo;
void *vorn_gc_thread_attach(VornThreadInfo *info);
void vorn_gc_thread_detach(VornThreadInfo *info);
void vorn_gc_thread_detach_with_lock(VornThreadInfo *info);
bool vorn_gc_thread_in_critical_region(VornThreadInfo *info);
void vorn_gc_skip_thread_changing(bool skip);
void vorn_gc_skip_thread_changed(bool skip);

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
// The range-copy barrier (destination, source, size in bytes, a multiple of 8) compiled code
// calls for copies of structures with references.
void *vorn_gc_get_range_copy_func(void);
bool vorn_gc_is_moving(void);

// A user root: the collector calls the marker with the root's address, and the marker calls
// mark_func on every reference slot it holds.
typedef void (*VornGCMarkFunc)(VornObject **addr, void *gc_data);
typedef void (*VornGCRootMarkFunc)(void *addr, VornGCMarkFunc mark_func, void *gc_data);
SgenRootDescriptor vorn_gc_make_root_descr_user(VornGCRootMarkFunc marker);
SgenRootDescriptor vorn_gc_make_vector_descr(void);
SgenRootDescriptor vorn_gc_make_descr_from_bitmap(const uintptr_t *bitmap, int numbits);
SgenRootDescriptor vorn_gc_make_root_descr_all_refs(int numbits);
uintptr_t vorn_gc_make_descr_for_string(uintptr_t *bitmap, int numbits);
uintptr_t vorn_gc_make_descr_for_object(const uintptr_t *bitmap, int numbits, size_t obj_size);
uintptr_t vorn_gc_make_descr_for_array(int vector, const uintptr_t *elem_bitmap, int numbits, size_t elem_size);
// The collector's bits for a new vtable of the class (at most VORN_VTABLE_AVAILABLE_GC_BITS).
uint32_t vorn_gc_get_vtable_bits(VornClass *klass);
// A root area scanned precisely at every collection (its stores need no barrier).
int vorn_gc_register_root(char *start, size_t size, SgenRootDescriptor descr, VornGCRootSource source, void *key,
                          const char *msg);
int vorn_gc_register_root_wbarrier(char *start, size_t size, SgenRootDescriptor descr, VornGCRootSource source,
                                   void *key, const char *msg);
void vorn_gc_deregister_root(char *addr);

// Runs func while holding the collector's interruption mutex, which every stop-the-world takes.
typedef void *(*VornGCLockedCallbackFunc)(void *data);
void *vorn_gc_invoke_with_gc_lock(VornGCLockedCallbackFunc func, void *data);

void vorn_object_register_finalizer(VornObject *obj);
VornGCHandle vorn_gchandle_new_weakref_internal(VornObject *obj, bool track_resurrection);
void vorn_gchandle_set_target(VornGCHandle gchandle, VornObject *obj);

// The engine's callbacks into the collector, six pointer-sized slots in this order; the engine
// fills only get_provenance_func (the method responsible for an allocation) and, with the
// interpreter, interp_mark_func. The collector copies the table.
struct VornContext;
struct VornGCCallbacks {
    void *(*thread_attach_func)(void);
    void (*thread_detach_func)(void *runtime_data);
    void (*thread_suspend_func)(void *runtime_data, void *sigctx, VornContext *ctx);
    void (*thread_mark_func)(void *runtime_data, uint8_t *stack_start, uint8_t *stack_end, bool precise,
                             void *gc_data);
    void *(*get_provenance_func)(void);
    void (*interp_mark_func)(void *thread_info, void (*pin_func)(void *addr, void *user_data), void *gc_data,
                             bool precise);
};
static_assert(sizeof(VornGCCallbacks) == 6 * sizeof(void *));
static_assert(offsetof(VornGCCallbacks, get_provenance_func) == 4 * sizeof(void *));
static_assert(offsetof(VornGCCallbacks, interp_mark_func) == 5 * sizeof(void *));
void vorn_gc_set_gc_callbacks(const VornGCCallbacks *callbacks);
VornGCCallbacks *vorn_gc_get_gc_callbacks(void);
