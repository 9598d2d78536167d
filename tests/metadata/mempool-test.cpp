// Memory pool: rounding, the strict fast-path bound, dedicated large chunks, the growth rule,
// string copies, emptying a pool for reuse, and the per-pool and process-wide byte counts.
#include <gtest/gtest.h>

#include <cstring>

#include "metadata/image/mempool.h"

namespace {

// Checks a bump allocator through the addresses it returns and the byte totals it reports.
// Requests are rounded up to 8 bytes and served from the current chunk; larger ones open a new
// chunk or get their own. Most tests hold the pool in an owning pointer that destroys it on exit,
// and since totals include chunk headers, expected values are built from whole chunk sizes.
struct PoolDeleter {
    void operator()(VornMemPool *pool) const { vorn_mempool_destroy(pool); }
};
using PoolPtr = std::unique_ptr<VornMemPool, PoolDeleter>;

uint8_t *as_bytes(void *p) { return static_cast<uint8_t *>(p); }

TEST(MemPool, SmallInitialSizeIsRaisedTo512)
{
    PoolPtr pool(vorn_mempool_new_size(100));
    EXPECT_EQ(vorn_mempool_get_allocated(pool.get()), 512u);
    PoolPtr standard(vorn_mempool_new());
    EXPECT_EQ(vorn_mempool_get_allocated(standard.get()), 8192u);
}

TEST(MemPool, ZeroByteRequestDoesNotAdvance)
{
    PoolPtr pool(vorn_mempool_new_size(512));
    void *a = vorn_mempool_alloc(pool.get(), 0);
    // The zero-byte request returned the current position without moving it, so this one gets the
    // same address.
    void *b = vorn_mempool_alloc(pool.get(), 1);
    EXPECT_EQ(a, b);
    void *c = vorn_mempool_alloc(pool.get(), 1);
    EXPECT_EQ(as_bytes(c) - as_bytes(b), 8);
    EXPECT_EQ(reinterpret_cast<uintptr_t>(c) % 8, 0u);
}

TEST(MemPool, LargeRequestGetsDedicatedChunkAndBumpChunkKeepsServing)
{
    PoolPtr pool(vorn_mempool_new_size(512));
    void *small = vorn_mempool_alloc(pool.get(), 16);
    void *large = vorn_mempool_alloc(pool.get(), 8192);
    // The dedicated chunk is the request plus a header, and the first chunk stays current, so the
    // next small block follows directly.
    EXPECT_EQ(vorn_mempool_get_allocated(pool.get()), 512u + 8192u + VORN_MEMPOOL_HEADER_SIZE);
    memset(large, 0x55, 8192);
    void *next = vorn_mempool_alloc(pool.get(), 8);
    EXPECT_EQ(as_bytes(next) - as_bytes(small), 16);
}

TEST(MemPool, ExactFillOpensNewChunk)
{
    PoolPtr pool(vorn_mempool_new_size(512));
    // The header takes part of the 512 bytes, so after the first 8 bytes exactly usable - 8
    // remain.
    uint32_t usable = 512 - VORN_MEMPOOL_HEADER_SIZE;
    uint8_t *first = as_bytes(vorn_mempool_alloc(pool.get(), 8));
    uint8_t *fill = as_bytes(vorn_mempool_alloc(pool.get(), usable - 8));
    // The rest exactly matched the chunk end: served from a new 768-byte chunk.
    EXPECT_NE(fill, first + 8);
    EXPECT_EQ(vorn_mempool_get_allocated(pool.get()), 512u + 768u);
}

TEST(MemPool, GrowthSequenceThenCap)
{
    PoolPtr pool(vorn_mempool_new_size(512));
    // Each size is 1.5 times the one before, starting from 512: 768, 1152 and so on. After 5832
    // the rule would give 8748, which is cut to 8192.
    const uint32_t expected[] = {768, 1152, 1728, 2592, 3888, 5832, 8192, 8192};
    uint32_t total = 512;
    for (uint32_t size : expected) {
        // A request larger than what is left forces exactly one new chunk.
        vorn_mempool_alloc(pool.get(), pool->end - pool->pos > 0 ? uint32_t(pool->end - pool->pos) : 8);
        total += size;
        EXPECT_EQ(vorn_mempool_get_allocated(pool.get()), total) << "chunk of " << size;
    }
}

TEST(MemPool, ChunkAfterLargeChunkIsCapped)
{
    PoolPtr pool(vorn_mempool_new_size(512));
    // The oversized chunk influences the growth rule: the next ordinary chunk is 8192 bytes and
    // not the 768 that would follow 512.
    vorn_mempool_alloc(pool.get(), 10000);
    uint32_t before = vorn_mempool_get_allocated(pool.get());
    vorn_mempool_alloc(pool.get(), 600); // does not fit the first chunk
    EXPECT_EQ(vorn_mempool_get_allocated(pool.get()) - before, 8192u);
}

TEST(MemPool, StrdupRoundsPastTerminator)
{
    PoolPtr pool(vorn_mempool_new_size(512));
    struct Case {
        const char *text;
        // Length plus terminator, rounded up to 8: "12345678" needs 9 bytes and takes 16.
        ptrdiff_t consumed;
    } cases[] = {{"", 8}, {"1234567", 8}, {"12345678", 16}, {"123456789012345", 16}};
    for (const Case &c : cases) {
        char *copy = vorn_mempool_strdup(pool.get(), c.text);
        EXPECT_STREQ(copy, c.text);
        // A zero-byte request reads the current position without changing it.
        char *after = static_cast<char *>(vorn_mempool_alloc(pool.get(), 0));
        EXPECT_EQ(after - copy, c.consumed) << c.text;
    }
    EXPECT_EQ(vorn_mempool_strdup(pool.get(), nullptr), nullptr);
}

TEST(MemPool, Alloc0ZeroesRoundedSize)
{
    PoolPtr pool(vorn_mempool_new_size(512));
    // Dirty the whole first chunk's free space, then start over in a poisoned region.
    memset(pool->pos, 0xEE, size_t(pool->end - pool->pos));
    auto *zeroed = as_bytes(vorn_mempool_alloc0(pool.get(), 13));
    for (int i = 0; i < 16; i++)
        EXPECT_EQ(zeroed[i], 0);
    // 13 rounds up to 16, so byte 16 is the first that must keep the poison.
    EXPECT_EQ(zeroed[16], 0xEE);
}

TEST(MemPool, ProcessWideCountDropsByPoolTotal)
{
    // A raw pointer is used because the pool is destroyed in the middle of the test.
    VornMemPool *pool = vorn_mempool_new_size(512);
    vorn_mempool_alloc(pool, 9000);
    vorn_mempool_alloc(pool, 700);
    uint32_t allocated = vorn_mempool_get_allocated(pool);
    // Read just before the destroy, so the difference covers this pool alone.
    uint64_t before = vorn_mempool_get_bytes_allocated();
    vorn_mempool_destroy(pool);
    EXPECT_EQ(before - vorn_mempool_get_bytes_allocated(), allocated);
}

TEST(MemPool, EmptyKeepsTheFirstChunkOnly)
{
    VornMemPool *pool = vorn_mempool_new_size(1024);
    uint8_t *first = as_bytes(vorn_mempool_alloc(pool, 16));
    vorn_mempool_alloc(pool, 9000);
    vorn_mempool_alloc(pool, 1000);
    EXPECT_GT(vorn_mempool_get_allocated(pool), 1024u);
    uint64_t before = vorn_mempool_get_bytes_allocated();
    // Must be computed before emptying, which resets the pool's total to its first chunk.
    uint32_t extra = vorn_mempool_get_allocated(pool) - 1024u;
    vorn_mempool_empty(pool);
    EXPECT_EQ(vorn_mempool_get_allocated(pool), 1024u);
    EXPECT_EQ(before - vorn_mempool_get_bytes_allocated(), extra);
    EXPECT_EQ(pool->next, nullptr);
    // Allocation starts over at the first chunk's start.
    EXPECT_EQ(as_bytes(vorn_mempool_alloc(pool, 16)), first);
    vorn_mempool_destroy(pool);
}

} // namespace
