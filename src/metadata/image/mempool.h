// VornMemPool: the arena allocator behind images, memory managers and compile units. Requests
// are rounded to 8 bytes and carved from chunks by bumping a pointer; nothing is freed alone,
// the whole pool goes at once. The pool record is the header of its first chunk; further
// chunks are linked directly behind it, newest first. The pool takes no lock: its owner
// serialises every call.
#pragma once

#include <cstddef>
#include <cstdint>

struct VornMemPool {
    VornMemPool *next; // first chunk: newest further chunk; further chunk: the one added before it
    int32_t size;      // bytes of this chunk, header included
    uint8_t *pos;      // first chunk only: next free byte of the current bump chunk
    uint8_t *end;      // first chunk only: one past the current bump chunk
    uint32_t allocated; // first chunk only: sum of the sizes of all chunks
};

constexpr uint32_t VORN_MEMPOOL_GRANULE = 8;
constexpr uint32_t VORN_MEMPOOL_CHUNK_SIZE = 8192;
constexpr uint32_t VORN_MEMPOOL_MIN_SIZE = 512;
constexpr uint32_t VORN_MEMPOOL_HEADER_SIZE = (sizeof(VornMemPool) + 7) & ~7u;

VornMemPool *vorn_mempool_new(void);
VornMemPool *vorn_mempool_new_size(int initial_size);
void vorn_mempool_destroy(VornMemPool *pool);
// Frees every chunk but the first and rewinds the pool to empty, for a pool used again: what was
// allocated from it is gone.
void vorn_mempool_empty(VornMemPool *pool);
void vorn_mempool_invalidate(VornMemPool *pool);
void *vorn_mempool_alloc(VornMemPool *pool, uint32_t size);
void *vorn_mempool_alloc0(VornMemPool *pool, uint32_t size);
char *vorn_mempool_strdup(VornMemPool *pool, const char *s);
uint32_t vorn_mempool_get_allocated(VornMemPool *pool);
uint64_t vorn_mempool_get_bytes_allocated(void);
