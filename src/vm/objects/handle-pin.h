// Handle-based GC handles and pinning: GC handles made from, compared with and stored into
// handles, and the addresses of array elements, string characters and boxed data kept in place
// by a pinned GC handle that the caller frees.
#pragma once

#include <cstdint>

#include "utils/diagnostics/vorn-error-services.h"
#include "vm/objects/object-layout.h"

VornGCHandle vorn_gchandle_from_handle(VornObject **handle, bool pinned);
VornGCHandle vorn_gchandle_new_weakref_from_handle(VornObject **handle);
VornGCHandle vorn_gchandle_new_weakref_from_handle_track_resurrection(VornObject **handle);
VornObject **vorn_gchandle_get_target_handle(VornGCHandle gchandle);
bool vorn_gchandle_target_equal(VornGCHandle gchandle, VornObject **equal);
void vorn_gchandle_set_target_handle(VornGCHandle gchandle, VornObject **obj);

// The address of an element, kept in place by the pinning GC handle returned through gchandle.
void *vorn_array_handle_pin_with_size(VornArray **array, int size, uintptr_t idx, VornGCHandle *gchandle);
uint16_t *vorn_string_handle_pin_chars(VornString **s, VornGCHandle *gchandle);
void *vorn_object_handle_pin_unbox(VornObject **obj, VornGCHandle *gchandle);
void vorn_array_handle_memcpy_refs(VornArray **dest, uintptr_t dest_idx, VornArray **src, uintptr_t src_idx,
                                   uintptr_t len);
void vorn_handle_array_getref(VornObject **dest, VornArray **array, uintptr_t index);
