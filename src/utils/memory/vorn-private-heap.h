// The code manager's private heap: readable, writable and executable memory for the code of
// dynamic methods, one allocation per method, freed with the method. A compact boundary-tag
// allocator (size-class bins, coalescing on free) over segments taken from the virtual-memory
// layer as generated-code memory, so everything it hands out lies in the executable region.
// One global heap under one lock; a corrupted heap or the free of a foreign address aborts.
#pragma once

#include <cstddef>

void* vorn_dlmalloc(size_t size);
// Memory aligned to `alignment`; alignments of 16 or less are plain allocations, larger ones
// are raised to a power of two. Null with ENOMEM in errno when the request cannot be met.
void* vorn_dlmemalign(size_t alignment, size_t size);
void vorn_dlfree(void* mem);
