// Allocation wrappers of the foundation library. Every wrapper except vorneg_try_malloc
// either returns memory or ends the process through g_error with a fixed message, so callers
// never test for null after a non-zero request. A zero request gives null.
#pragma once

#include <cstddef>
#include <cstdint>

void *vorneg_malloc(size_t size);
void *vorneg_malloc0(size_t size);
void *vorneg_g_calloc(size_t count, size_t size);
void *vorneg_realloc(void *block, size_t size);
void *vorneg_g_memdup(const void *block, uint32_t size);
void *vorneg_try_malloc(size_t size);
void vorneg_g_free(void *block);

// Typed shorthands: n zeroed (or uninitialised) elements of a type; the multiplication is
// checked by the C library's calloc, or by the reallocation helper below.
#define g_new0(type, n) (static_cast<type *>(vorneg_g_calloc((n), sizeof(type))))
#define g_new(type, n) (static_cast<type *>(vorneg_realloc_n(nullptr, (n), sizeof(type))))
#define g_renew(type, block, n) (static_cast<type *>(vorneg_realloc_n((block), (n), sizeof(type))))

// Reallocates block to count × size bytes; an overflowing product is a fatal allocation failure.
void *vorneg_realloc_n(void *block, size_t count, size_t size);

#define G_N_ELEMENTS(array) (sizeof(array) / sizeof((array)[0]))
