// The write barriers the runtime and the JIT call for copies: value-type copies, object copies
// and reference-array copies. Each does a plain copy where no card can be needed (a nursery or
// current-stack destination, or data without references) and otherwise goes through the
// remembered set, which copies inside the thread's critical region and marks the cards. The
// reference stores into a field or an array element mark the slot's card unless the slot lies in
// the nursery.
#pragma once

#include "sgen/core/sgen-gc.h"

struct VornArray;
struct VornClass;

void vorn_gc_wbarrier_set_field_internal(VornObject *obj, void *field_ptr, VornObject *value);
void vorn_gc_wbarrier_set_arrayref_internal(VornArray *arr, void *slot_ptr, VornObject *value);

void vorn_gc_wbarrier_value_copy_internal(void *dest, const void *src, int count, VornClass *klass);
void vorn_gc_wbarrier_object_copy_internal(GCObject *obj, GCObject *src);
void vorn_gc_wbarrier_object_copy_handle(GCObject **obj, GCObject **src);
void vorn_gc_wbarrier_arrayref_copy_internal(void *dest_ptr, const void *src_ptr, int count);
// The remembered set's range-copy barrier (destination, source, size in bytes, a multiple of 8),
// for copies of structures with references; set once the collector is initialised.
void *vorn_gc_get_range_copy_func(void);
