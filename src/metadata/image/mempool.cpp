// The arena allocator. A chunk's usable space begins VORN_MEMPOOL_HEADER_SIZE bytes after its
// start, so every returned address is 8-byte aligned relative to a heap block. Requests of
// 8192 rounded bytes or more get a dedicated chunk and leave the bump chunk in place; a small
// request that does not fit strictly below the end opens a new bump chunk sized by the
// growth rule (x1.5 from the newest chunk, capped at 8192 when the request fits there).
#include "metadata/image/mempool.h"

#include <cstring>

#include "eglib/gmem.h"
#include "eglib/goutput.h"

static uint64_t total_bytes_allocated;

static void account(int64_t delta)
{
    __atomic_add_fetch(&total_bytes_allocated, static_cast<uint64_t>(delta), __ATOMIC_RELAXED);
}

static uint32_t round_request(uint32_t size)
{
    // Sizes close to 4 GiB would wrap; they are clamped so that the allocator fails loudly
    // instead of returning a tiny block.
    if (size > UINT32_MAX - (VORN_MEMPOOL_GRANULE - 1) - VORN_MEMPOOL_HEADER_SIZE)
        return UINT32_MAX - (VORN_MEMPOOL_GRANULE - 1) - VORN_MEMPOOL_HEADER_SIZE;
    return (size + VORN_MEMPOOL_GRANULE - 1) & ~(VORN_MEMPOOL_GRANULE - 1);
}

VornMemPool *vorn_mempool_new_size(int initial_size)
{
    uint32_t size = initial_size < static_cast<int>(VORN_MEMPOOL_MIN_SIZE) ? VORN_MEMPOOL_MIN_SIZE
                                                                          : static_cast<uint32_t>(initial_size);
    auto *pool = static_cast<VornMemPool *>(vorneg_malloc(size));
    pool->next = nullptr;
    pool->size = static_cast<int32_t>(size);
    pool->pos = reinterpret_cast<uint8_t *>(pool) + VORN_MEMPOOL_HEADER_SIZE;
    pool->end = reinterpret_cast<uint8_t *>(pool) + size;
    pool->allocated = size;
    account(size);
    return pool;
}

VornMemPool *vorn_mempool_new(void) { return vorn_mempool_new_size(VORN_MEMPOOL_CHUNK_SIZE); }

void vorn_mempool_destroy(VornMemPool *pool)
{
    if (!pool)
        return;
    account(-static_cast<int64_t>(pool->allocated));
    // Chunks are listed newest first; they are freed oldest first, so a large pool returns its
    // memory below the heap top instead of shrinking the heap once per freed chunk.
    VornMemPool *oldest_first = nullptr;
    for (VornMemPool *chunk = pool->next; chunk;) {
        VornMemPool *next = chunk->next;
        chunk->next = oldest_first;
        oldest_first = chunk;
        chunk = next;
    }
    vorneg_g_free(pool);
    while (oldest_first) {
        VornMemPool *next = oldest_first->next;
        vorneg_g_free(oldest_first);
        oldest_first = next;
    }
}

void vorn_mempool_empty(VornMemPool *pool)
{
    for (VornMemPool *chunk = pool->next; chunk;) {
        VornMemPool *next = chunk->next;
        uint32_t size = static_cast<uint32_t>(chunk->size);
        pool->allocated -= size;
        account(-static_cast<int64_t>(size));
        vorneg_g_free(chunk);
        chunk = next;
    }
    pool->next = nullptr;
    pool->pos = reinterpret_cast<uint8_t *>(pool) + VORN_MEMPOOL_HEADER_SIZE;
    pool->end = reinterpret_cast<uint8_t *>(pool) + pool->size;
}

void vorn_mempool_invalidate(VornMemPool *pool)
{
    // The list is read before each chunk is overwritten, headers included.
    VornMemPool *chunk = pool;
    while (chunk) {
        VornMemPool *next = chunk->next;
        memset(chunk, 0x2A, static_cast<size_t>(chunk->size));
        chunk = next;
    }
}

static void link_chunk(VornMemPool *pool, VornMemPool *chunk, uint32_t size)
{
    chunk->size = static_cast<int32_t>(size);
    chunk->next = pool->next;
    pool->next = chunk;
    pool->allocated += size;
    account(size);
}

static uint32_t grown_chunk_size(VornMemPool *pool, uint32_t rounded)
{
    const VornMemPool *newest = pool->next ? pool->next : pool;
    uint64_t start = static_cast<uint32_t>(newest->size);
    uint64_t need = uint64_t(rounded) + VORN_MEMPOOL_HEADER_SIZE;
    uint64_t target = start + start / 2;
    while (target < need)
        target += target / 2;
    if (target > VORN_MEMPOOL_CHUNK_SIZE && need <= VORN_MEMPOOL_CHUNK_SIZE)
        return VORN_MEMPOOL_CHUNK_SIZE;
    return target > UINT32_MAX ? static_cast<uint32_t>(need) : static_cast<uint32_t>(target);
}

static void *alloc_slow(VornMemPool *pool, uint32_t rounded)
{
    if (rounded >= VORN_MEMPOOL_CHUNK_SIZE) {
        uint32_t size = rounded + VORN_MEMPOOL_HEADER_SIZE;
        auto *chunk = static_cast<VornMemPool *>(vorneg_malloc(size));
        link_chunk(pool, chunk, size);
        return reinterpret_cast<uint8_t *>(chunk) + VORN_MEMPOOL_HEADER_SIZE;
    }
    uint32_t size = grown_chunk_size(pool, rounded);
    auto *chunk = static_cast<VornMemPool *>(vorneg_malloc(size));
    link_chunk(pool, chunk, size);
    uint8_t *start = reinterpret_cast<uint8_t *>(chunk) + VORN_MEMPOOL_HEADER_SIZE;
    pool->end = reinterpret_cast<uint8_t *>(chunk) + size;
    pool->pos = start + rounded;
    return start;
}

void *vorn_mempool_alloc(VornMemPool *pool, uint32_t size)
{
    uint32_t rounded = round_request(size);
    if (G_LIKELY(static_cast<size_t>(pool->end - pool->pos) > rounded)) {
        void *result = pool->pos;
        pool->pos += rounded;
        return result;
    }
    return alloc_slow(pool, rounded);
}

void *vorn_mempool_alloc0(VornMemPool *pool, uint32_t size)
{
    void *result = vorn_mempool_alloc(pool, size);
    memset(result, 0, round_request(size));
    return result;
}

char *vorn_mempool_strdup(VornMemPool *pool, const char *s)
{
    if (!s)
        return nullptr;
    size_t len = strlen(s);
    // (L & ~7) + 8: the terminator always fits, rounded to the granule.
    auto *copy = static_cast<char *>(vorn_mempool_alloc(pool, static_cast<uint32_t>((len & ~size_t(7)) + 8)));
    memcpy(copy, s, len + 1);
    return copy;
}

uint32_t vorn_mempool_get_allocated(VornMemPool *pool) { return pool->allocated; }

uint64_t vorn_mempool_get_bytes_allocated(void) { return __atomic_load_n(&total_bytes_allocated, __ATOMIC_RELAXED); }
