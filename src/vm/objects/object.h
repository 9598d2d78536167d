// Creating objects, boxes, clones and arrays, unboxing and instance tests. Every creator sizes
// its request, checks it against the limits managed code may reach (lengths of 2^31 and more,
// byte sizes that overflow 32 bits), and reports a refusal through the error record with a
// null result: no partial object escapes. Handle forms return their result in a new handle.
#pragma once

#include <cstddef>
#include <cstdint>

#include "utils/diagnostics/vorn-error.h"
#include "vm/objects/object-layout.h"

struct VornClass;

VornObject **vorn_object_new_handle(VornClass *klass, VornError *error);
VornObject *vorn_object_new_checked(VornClass *klass, VornError *error);
VornObject *vorn_object_new_pinned(VornClass *klass, VornError *error);
VornObject **vorn_object_new_pinned_handle(VornClass *klass, VornError *error);
VornObject *vorn_object_new_mature(VornVtable *vtable, VornError *error);
VornObject *vorn_object_new_alloc_by_vtable(VornVtable *vtable, VornError *error);
VornObject **vorn_object_clone_handle(VornObject **obj, VornError *error);
VornObject **vorn_value_box_handle(VornClass *klass, void *value, VornError *error);
VornObject *vorn_value_box_checked(VornClass *klass, void *value, VornError *error);
void vorn_value_copy_internal(void *dest, const void *src, VornClass *klass);
// The address of a boxed value's data (just past the object header).
void *vorn_object_unbox_internal(VornObject *obj);
VornClass *vorn_object_get_class(VornObject *obj);

void vorn_nullable_init_unboxed(uint8_t *buf, VornObject *value, VornClass *klass);
VornObject *vorn_nullable_box(void *vbuf, VornClass *klass, VornError *error);

VornArray *vorn_array_new_specific_internal(VornVtable *vtable, uintptr_t n, bool pinned, VornError *error);
VornArray *vorn_array_new_specific_checked(VornVtable *vtable, uintptr_t n, VornError *error);
VornArray **vorn_array_new_specific_handle(VornVtable *vtable, uintptr_t n, VornError *error);
VornArray *vorn_array_new_checked(VornClass *eclass, uintptr_t n, VornError *error);
VornArray *vorn_array_new_full_checked(VornClass *array_class, uintptr_t *lengths, intptr_t *lower_bounds,
                                       VornError *error);
VornArray *vorn_array_new_jagged_checked(VornClass *klass, int n, uintptr_t *lengths, VornError *error);
VornArray **vorn_array_clone_in_domain(VornArray **array, VornError *error);
void vorn_array_full_copy_unchecked_size(VornArray *src, VornArray *dest, VornClass *klass, uintptr_t size);
uintptr_t vorn_array_length_internal(VornArray *array);
char *vorn_array_addr_with_size(VornArray *array, int size, uintptr_t idx);

bool vorn_object_isinst_vtable_mbyref(VornVtable *vt, VornClass *klass);
VornObject *vorn_object_isinst_checked(VornObject *obj, VornClass *klass, VornError *error);
