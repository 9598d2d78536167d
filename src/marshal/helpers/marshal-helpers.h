// Helper calls of marshalling bodies that need no managed object besides arrays: native heap
// blocks, BSTR blocks, the per-thread last platform-invoke error, native arrays and the release
// of what a native structure's fields own.
#pragma once

#include <cstddef>

struct VornArray;
struct VornClass;

// A heap block of size bytes (4 when 0); null with OutOfMemoryException pending on failure.
void *ves_icall_marshal_alloc(size_t size);
void vorn_marshal_free(void *ptr);
// Frees each of the count pointers (not the array holding them).
void vorn_marshal_free_array(void **ptr, int count);

// A zeroed BSTR block with room for bytes of text and a two-byte terminator; the answer points
// at the text, the length prefix holds bytes. Null when the block cannot be allocated.
void *vorn_marshal_alloc_bstr(size_t bytes);
// Frees a BSTR block given its text pointer; nothing for null.
void vorn_free_bstr(void *bstr);

// The last platform-invoke error of this thread: stored from errno after a call that asks for it.
void vorn_marshal_set_last_error(void);
void vorn_marshal_set_last_error_windows(int error);
void vorn_marshal_clear_last_error(void);
int ves_icall_System_Runtime_InteropServices_Marshal_GetLastPInvokeError(void);
void ves_icall_System_Runtime_InteropServices_Marshal_SetLastPInvokeError(int error);

// The address of an array's first element (no copy); null for null. Releasing it does nothing.
void *vorn_array_to_lparray(VornArray *array);
void vorn_free_lparray(VornArray *array, void *native);

// Releases what the fields of a native copy of the class own (BSTR blocks and heap strings),
// recursing into nested structures; nothing for blittable classes.
void vorn_struct_delete_old(VornClass *klass, char *ptr);
