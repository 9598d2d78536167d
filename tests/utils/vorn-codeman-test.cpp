// Code manager: bump reservations and their alignment, chunk sizes, the per-size free lists
// with zeroed reuse, commit, dynamic managers on the private heap, the walk over chunks, the
// profiler's chunk events, and generated code that runs and reaches the executable.
#include "utils/memory/vorn-codeman.h"

#include "utils/memory/vorn-code-region.h"
#include "utils/memory/vorn-mmap.h"
#include "utils/memory/vorn-private-heap.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <set>
#include <vector>

// The chunk hooks, recorded here in the profiler's place.
namespace {
// The two recorders append in call order. The profiler test clears both lists before it installs
// the hooks, so entries from an earlier run in the same process do not count.
std::vector<std::pair<const uint8_t*, uintptr_t>> created_chunks;
std::vector<const uint8_t*> destroyed_chunks;

void record_chunk_created(const uint8_t* chunk, uintptr_t size) { created_chunks.emplace_back(chunk, size); }

void record_chunk_destroyed(const uint8_t* chunk) { destroyed_chunks.push_back(chunk); }
} // namespace

// Lives in the test executable, so generated code that calls it with a rel32 displacement proves
// that the executable is within reach. It returns 7, which cannot be mistaken for the 42 of the
// generated function.
extern "C" int vorn_codeman_test_target(void) { return 7; }

namespace {

struct ChunkSeen {
    uint8_t* data;
    int size;
};

// Returning 0 lets the walk go on. A non-zero result ends it, as the visit count in the full-list
// test shows.
int collect_chunk(void* data, int csize, int reserved, void* user_data)
{
    EXPECT_EQ(reserved, 0);
    static_cast<std::vector<ChunkSeen>*>(user_data)->push_back({static_cast<uint8_t*>(data), csize});
    return 0;
}

// Keeps the order of the walk, which the tests rely on when they index the result: the current
// chunk comes first, and chunks set aside follow it.
std::vector<ChunkSeen> chunks_of(VornCodeManager* cman)
{
    std::vector<ChunkSeen> seen;
    vorn_code_manager_foreach(cman, collect_chunk, &seen);
    return seen;
}

class VornCodeManagerTest : public ::testing::Test {
protected:
    // A failed assertion here keeps the test body from running. The page size matters because
    // expected sizes are written as numbers: 100000 bytes need 25 pages of 4096, which is 102400.
    void SetUp() override
    {
        vorn_code_manager_init();
        ASSERT_EQ(vorn_pagesize(), 4096) << "the chunk-size expectations assume 4 KiB pages";
    }
};

TEST_F(VornCodeManagerTest, SmallReservationsShareOneChunkAtSixteenByteSteps)
{
    VornCodeManager* cman = vorn_code_manager_new();
    uint8_t* previous = nullptr;
    for (int i = 0; i < 100; i++) {
        auto* p = static_cast<uint8_t*>(vorn_code_manager_reserve(cman, 100));
        ASSERT_NE(p, nullptr);
        EXPECT_EQ(reinterpret_cast<uintptr_t>(p) % 16, 0u);
        if (previous) {
            // 100 rounds up to 7 * 16 = 112. The hundredth reservation starts at 99 * 112 = 11088,
            // so all of them fit in one 65536-byte chunk.
            EXPECT_EQ(p - previous, 112);
        }
        previous = p;
    }
    std::vector<ChunkSeen> seen = chunks_of(cman);
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_EQ(seen[0].size, 65536);
    EXPECT_TRUE(vorn_code_region_contains(seen[0].data, 65536));
    vorn_code_manager_destroy(cman);
    // Destroying a null manager must be accepted without a crash.
    vorn_code_manager_destroy(nullptr);
}

TEST_F(VornCodeManagerTest, LargeRequestsGetARoundedChunkAndAlignmentIsHonoured)
{
    VornCodeManager* cman = vorn_code_manager_new();
    ASSERT_NE(vorn_code_manager_reserve(cman, 100000), nullptr);
    std::vector<ChunkSeen> seen = chunks_of(cman);
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_EQ(seen[0].size, 102400);
    // The first reservation ends at offset 100000, leaving 2400 bytes of the chunk. With alignment
    // 1 the three bytes start right there and end at 100003; alignment 8 then moves the next start
    // up to 100008.
    auto* odd = static_cast<uint8_t*>(vorn_code_manager_reserve_align(cman, 3, 1));
    auto* eight = static_cast<uint8_t*>(vorn_code_manager_reserve_align(cman, 8, 8));
    EXPECT_EQ(odd, seen[0].data + 100000);
    EXPECT_EQ(eight, seen[0].data + 100008);
    vorn_code_manager_destroy(cman);
}

TEST_F(VornCodeManagerTest, DestroyedChunksAreKeptSixteenPerSizeAndReusedZeroed)
{
    const int request = 200000; // a chunk size of 200704 bytes, used by no other test
    VornCodeManager* cman = vorn_code_manager_new();
    std::set<uint8_t*> first_chunks;
    // Each chunk has 704 bytes left after its reservation, too few for the next request, so 17
    // requests make 17 chunks: one more than the free list keeps.
    for (int i = 0; i < 17; i++) {
        auto* p = static_cast<uint8_t*>(vorn_code_manager_reserve(cman, request));
        ASSERT_NE(p, nullptr);
        // Dirties the memory, so that the zeros read after reuse must come from the manager's
        // clearing and not from pages never written.
        memset(p, 0xAB, request);
        first_chunks.insert(p);
    }
    ASSERT_EQ(chunks_of(cman).size(), 17u);
    // The two counters part on destroy. The account follows memory held from the system, so it
    // drops by the one chunk that the full free list turns away; the in-use figure drops by all
    // 17, since kept chunks belong to no manager.
    int64_t account = vorn_mem_account_get(VORN_MEM_ACCOUNT_CODE);
    int64_t in_use = vorn_code_manager_memory_in_use();
    vorn_code_manager_destroy(cman);
    EXPECT_EQ(vorn_mem_account_get(VORN_MEM_ACCOUNT_CODE), account - 200704);
    EXPECT_EQ(vorn_code_manager_memory_in_use(), in_use - 17 * 200704);

    VornCodeManager* again = vorn_code_manager_new();
    for (int i = 0; i < 16; i++) {
        auto* p = static_cast<uint8_t*>(vorn_code_manager_reserve(again, request));
        ASSERT_NE(p, nullptr);
        EXPECT_EQ(first_chunks.count(p), 1u);
        // Samples every 997th byte. The last offset read is 201 * 997 = 200397, which lies past
        // the requested 200000 bytes, so the chunk's tail is checked as well.
        for (int at = 0; at < 200704; at += 997)
            ASSERT_EQ(p[at], 0) << "chunk " << i << " byte " << at;
    }
    // Sixteen reservations came from the free list and took nothing new from the system. The
    // seventeenth finds the list empty, so the account rises by one chunk to its earlier value.
    EXPECT_EQ(vorn_mem_account_get(VORN_MEM_ACCOUNT_CODE), account - 200704);
    ASSERT_NE(vorn_code_manager_reserve(again, request), nullptr);
    EXPECT_EQ(vorn_mem_account_get(VORN_MEM_ACCOUNT_CODE), account);
    vorn_code_manager_destroy(again);
}

TEST_F(VornCodeManagerTest, CommitShrinksOnlyTheLatestReservation)
{
    VornCodeManager* cman = vorn_code_manager_new();
    auto* a = static_cast<uint8_t*>(vorn_code_manager_reserve(cman, 256));
    auto* b = static_cast<uint8_t*>(vorn_code_manager_reserve(cman, 256));
    vorn_code_manager_commit(cman, a, 256, 16); // not the latest: keeps its size
    // Committing at the full size gives nothing back and leaves b the latest reservation, so the
    // next commit can still shrink it.
    vorn_code_manager_commit(cman, b, 256, 256);
    vorn_code_manager_commit(cman, b, 256, 40);
    auto* c = static_cast<uint8_t*>(vorn_code_manager_reserve(cman, 16));
    EXPECT_EQ(b - a, 256);
    EXPECT_EQ(c, b + 48); // 40 rounded up to the next 16-byte boundary
    vorn_code_manager_destroy(cman);
}

TEST_F(VornCodeManagerTest, NearlyFullChunksMoveToTheFullListAndTheWalkVisitsCurrentFirst)
{
    VornCodeManager* cman = vorn_code_manager_new();
    // Leaves 32 of the chunk's 65536 bytes. The next request for 100 does not fit, so a new chunk
    // becomes current and the old one moves to the full list, second in the walk.
    ASSERT_NE(vorn_code_manager_reserve(cman, 65536 - 32), nullptr);
    std::vector<ChunkSeen> before = chunks_of(cman);
    ASSERT_NE(vorn_code_manager_reserve(cman, 100), nullptr);
    std::vector<ChunkSeen> after = chunks_of(cman);
    ASSERT_EQ(after.size(), 2u);
    EXPECT_NE(after[0].data, before[0].data);
    EXPECT_EQ(after[1].data, before[0].data);

    int visits = 0;
    // The callback returns the count it has just raised, 1 on the first chunk. That is non-zero,
    // so the walk stops before the second chunk.
    vorn_code_manager_foreach(
        cman, [](void*, int, int, void* count) { return ++*static_cast<int*>(count); }, &visits);
    EXPECT_EQ(visits, 1);
    vorn_code_manager_destroy(cman);
}

TEST_F(VornCodeManagerTest, DynamicManagerTakesOneExactChunkPerReservation)
{
    // Taken as a baseline, because the counter covers the whole process and not one manager.
    int64_t in_use = vorn_code_manager_memory_in_use();
    VornCodeManager* cman = vorn_code_manager_new_dynamic();
    const int sizes[] = {40, 1000, 3, 5000};
    for (int size : sizes) {
        auto* p = static_cast<uint8_t*>(vorn_code_manager_reserve(cman, size));
        ASSERT_NE(p, nullptr);
        EXPECT_EQ(reinterpret_cast<uintptr_t>(p) % 16, 0u);
        EXPECT_TRUE(vorn_code_region_contains(p, static_cast<size_t>(size)));
        memset(p, 0xCC, static_cast<size_t>(size));
    }
    std::vector<ChunkSeen> seen = chunks_of(cman);
    ASSERT_EQ(seen.size(), 4u);
    // The walk meets the newest chunk first: seen[0] is the 5000-byte one and seen[3] the 40-byte
    // one. Sizes are not rounded to pages, so the in-use figure grows by exactly 6043.
    for (size_t i = 0; i < 4; i++)
        EXPECT_EQ(seen[i].size, sizes[3 - i]);
    EXPECT_EQ(vorn_code_manager_memory_in_use(), in_use + 40 + 1000 + 3 + 5000);
    vorn_code_manager_destroy(cman);
    EXPECT_EQ(vorn_code_manager_memory_in_use(), in_use);
}

// Holds the virtual-memory layer at its present total, so that no new reservation succeeds
// until the scope ends.
struct NoMoreMemory {
    // Adding 1 keeps the limit from being 0, the value with which the destructor lifts it. The
    // destructor does not restore an earlier limit, so these scopes must not be nested: the end of
    // an inner one would lift the outer one's limit too.
    NoMoreMemory() { vorn_valloc_set_limit(static_cast<uint64_t>(vorn_mem_account_get_total()) + 1); }
    ~NoMoreMemory() { vorn_valloc_set_limit(0); }
};

// A chunk size no other test uses, so that no free chunk can serve it.
const int kUnservedRequest = 500000;

TEST_F(VornCodeManagerTest, ReservationWithoutMemoryFailsAndLeavesTheManagerAsItWas)
{
    int64_t in_use = vorn_code_manager_memory_in_use();
    // The baseline was read before these managers were made and must still match after the failed
    // reservation, so neither step may count any memory as in use.
    VornCodeManager* kinds[] = {vorn_code_manager_new(), vorn_code_manager_new_aot(), vorn_code_manager_new_dynamic()};
    for (VornCodeManager* cman : kinds) {
        {
            NoMoreMemory limit;
            // Larger than the free space the private heap keeps, so it too must ask the system.
            EXPECT_EQ(vorn_code_manager_reserve(cman, cman->dynamic ? 4 << 20 : kUnservedRequest), nullptr);
        }
        EXPECT_TRUE(chunks_of(cman).empty());
        EXPECT_EQ(cman->last, nullptr);
        EXPECT_EQ(vorn_code_manager_memory_in_use(), in_use);
        ASSERT_NE(vorn_code_manager_reserve(cman, 64), nullptr); // the manager is still usable
        vorn_code_manager_destroy(cman);
    }
    EXPECT_EQ(vorn_code_manager_memory_in_use(), in_use);
}

TEST_F(VornCodeManagerTest, FailedReservationStillSetsANearlyFullChunkAside)
{
    VornCodeManager* cman = vorn_code_manager_new();
    auto* first = static_cast<uint8_t*>(vorn_code_manager_reserve(cman, 65536 - 32));
    ASSERT_NE(first, nullptr);
    {
        NoMoreMemory limit;
        EXPECT_EQ(vorn_code_manager_reserve(cman, kUnservedRequest), nullptr);
    }
    ASSERT_EQ(chunks_of(cman).size(), 1u);
    // The nearly full chunk is moved to the full list before memory for the new one is sought.
    // When that fails, the manager has no current chunk, but the old one is still reachable for
    // the walk and for destroy.
    EXPECT_EQ(cman->current, nullptr);
    ASSERT_NE(cman->full, nullptr);
    EXPECT_EQ(cman->full->data, first);
    // The 32 bytes left in the set-aside chunk serve no more reservations.
    auto* next = static_cast<uint8_t*>(vorn_code_manager_reserve(cman, 16));
    ASSERT_NE(next, nullptr);
    EXPECT_TRUE(next < first || next >= first + 65536);
    std::vector<ChunkSeen> seen = chunks_of(cman);
    ASSERT_EQ(seen.size(), 2u);
    EXPECT_EQ(seen[1].data, first);
    vorn_code_manager_destroy(cman);
}

TEST_F(VornCodeManagerTest, ProfilerSeesEveryChunkCreatedAndDestroyed)
{
    created_chunks.clear();
    destroyed_chunks.clear();
    vorn_code_manager_install_chunk_hooks(record_chunk_created, record_chunk_destroyed);
    VornCodeManager* cman = vorn_code_manager_new();
    // 300000 rounds up to 74 pages, 303104 bytes, and the 3104 left cannot hold the second
    // request, so each reservation creates its own chunk.
    vorn_code_manager_reserve(cman, 300000);
    vorn_code_manager_reserve(cman, 300000);
    // Must be read before destroy, which ends the chunks. The destroy events are then expected in
    // the same order as the walk.
    std::vector<ChunkSeen> seen = chunks_of(cman);
    vorn_code_manager_destroy(cman);
    // Takes the recorders out again, so that chunks of later tests do not reach the two lists.
    vorn_code_manager_install_chunk_hooks(nullptr, nullptr);
    ASSERT_EQ(created_chunks.size(), 2u);
    EXPECT_EQ(created_chunks[0].second, 303104u);
    ASSERT_EQ(destroyed_chunks.size(), 2u);
    EXPECT_EQ(destroyed_chunks[0], seen[0].data);
    EXPECT_EQ(destroyed_chunks[1], seen[1].data);
}

TEST_F(VornCodeManagerTest, NoExecManagerHandsOutWritableMemoryOutsideTheRegion)
{
    VornCodeManager* cman = vorn_code_manager_new_aot();
    auto* p = static_cast<uint8_t*>(vorn_code_manager_reserve(cman, 64));
    ASSERT_NE(p, nullptr);
    memset(p, 1, 64);
    // The opposite of what the other managers' reservations show: this memory is writable but does
    // not come from the code region.
    EXPECT_FALSE(vorn_code_region_contains(p, 64));
    vorn_code_manager_destroy(cman);
}

typedef int (*IntFunction)(void);

// A rel32 call adds its displacement to the address of the instruction after it, so the distance
// is measured from there; a target 4096 bytes lower gives -4096. The range is checked before the
// cast, which would drop the upper bits.
int32_t rel32_to(const uint8_t* after_instruction, const void* target)
{
    intptr_t distance = reinterpret_cast<intptr_t>(target) - reinterpret_cast<intptr_t>(after_instruction);
    EXPECT_LT(distance, INT32_MAX);
    EXPECT_GT(distance, INT32_MIN);
    return static_cast<int32_t>(distance);
}

// sub rsp,8; call rel32 target; add rsp,8; ret
void emit_call_thunk(uint8_t* code, const void* target)
{
    // The last byte is the call's opcode, so the displacement fills bytes 5 to 8 and the next
    // instruction starts at 9. The whole thunk takes 14 bytes and fits a 16-byte reservation.
    // Moving rsp by 8 restores the 16-byte stack alignment that the System V ABI asks for at a
    // call.
    const uint8_t prologue[] = {0x48, 0x83, 0xEC, 0x08, 0xE8};
    memcpy(code, prologue, sizeof prologue);
    int32_t rel = rel32_to(code + 9, target);
    memcpy(code + 5, &rel, 4);
    const uint8_t epilogue[] = {0x48, 0x83, 0xC4, 0x08, 0xC3};
    memcpy(code + 9, epilogue, sizeof epilogue);
}

TEST_F(VornCodeManagerTest, ReservedCodeRunsAndFarChunksReachEachOtherAndTheExecutable)
{
    VornCodeManager* near_manager = vorn_code_manager_new();
    auto* ret = static_cast<uint8_t*>(vorn_code_manager_reserve(near_manager, 1));
    ASSERT_NE(ret, nullptr);
    // The write to code memory is bracketed by the enable and disable calls, and the code runs
    // after writing is disabled again.
    vorn_codeman_enable_write();
    *ret = 0xC3;
    vorn_codeman_disable_write();
    reinterpret_cast<void (*)(void)>(ret)();

    // A second manager whose code lies far away: one end of a 64 MiB chunk is at least
    // 32 MiB from the first reservation.
    VornCodeManager* far_manager = vorn_code_manager_new();
    // The request leaves 64 bytes of a 64 MiB chunk, so the 16-byte reservation lands at its far
    // end, 67108800 bytes from the start.
    auto* big_start = static_cast<uint8_t*>(vorn_code_manager_reserve(far_manager, (64 << 20) - 64));
    auto* big_end = static_cast<uint8_t*>(vorn_code_manager_reserve(far_manager, 16));
    ASSERT_NE(big_start, nullptr);
    ASSERT_EQ(big_end, big_start + (64 << 20) - 64);
    // The first manager's chunk lies wholly on one side of the big one, so the farther end is more
    // than 67108800 bytes from ret, well past the 32 MiB checked below.
    uint8_t* answer = std::abs(big_start - ret) > std::abs(big_end - ret) ? big_start : big_end;
    // The 42 is a little-endian 32-bit immediate loaded into eax, the register in which an int is
    // returned.
    const uint8_t mov_eax_42_ret[] = {0xB8, 42, 0, 0, 0, 0xC3};
    memcpy(answer, mov_eax_42_ret, sizeof mov_eax_42_ret);
    EXPECT_GT(std::abs(answer - ret), 32 << 20);

    auto* to_far = static_cast<uint8_t*>(vorn_code_manager_reserve(near_manager, 16));
    emit_call_thunk(to_far, answer);
    EXPECT_EQ(reinterpret_cast<IntFunction>(to_far)(), 42);

    auto* to_executable = static_cast<uint8_t*>(vorn_code_manager_reserve(far_manager, 16));
    emit_call_thunk(to_executable, reinterpret_cast<const void*>(&vorn_codeman_test_target));
    EXPECT_EQ(reinterpret_cast<IntFunction>(to_executable)(), 7);

    uint8_t* start;
    size_t size;
    vorn_code_region_bounds(&start, &size);
    uintptr_t low, high;
    vorn_code_region_executable_bounds(&low, &high);
    // Takes the smallest span covering both the executable and the code region. Below 2 GiB, the
    // distance between two points in it fits a signed 32-bit displacement in either direction.
    uintptr_t span_low = std::min(low, reinterpret_cast<uintptr_t>(start));
    uintptr_t span_high = std::max(high, reinterpret_cast<uintptr_t>(start) + size);
    EXPECT_LT(span_high - span_low, uintptr_t(1) << 31);
    vorn_code_manager_destroy(far_manager);
    vorn_code_manager_destroy(near_manager);
}

TEST_F(VornCodeManagerTest, MisuseFailsItsAssertions)
{
    VornCodeManager* cman = vorn_code_manager_new();
    // The death checks run their statement in a child process, so this manager is unharmed and can
    // be used by the lines that follow.
    EXPECT_DEATH(vorn_code_manager_reserve_align(cman, 16, 32), "alignment <= MIN_ALIGN");
    void* p = vorn_code_manager_reserve(cman, 32);
    EXPECT_DEATH(vorn_code_manager_commit(cman, p, 32, 33), "newsize <= size");
    // Sizes that cannot be served, too large or negative, give null instead of failing an
    // assertion.
    EXPECT_EQ(vorn_code_manager_reserve(cman, INT32_MAX), nullptr);
    EXPECT_EQ(vorn_code_manager_reserve(cman, -5), nullptr);
    // Set last, since reservations are refused from here on. Destroying a read-only manager is
    // still allowed.
    vorn_code_manager_set_read_only(cman);
    EXPECT_DEATH(vorn_code_manager_reserve(cman, 16), "!cman->read_only");
    vorn_code_manager_destroy(cman);
}

TEST(VornPrivateHeap, AllocationsAreAlignedExecutableAndDisjoint)
{
    std::vector<std::pair<uint8_t*, size_t>> blocks;
    // A fixed seed makes each run draw the same sequence. Sizes run from 1 to 3000 and skip the
    // generator's low eight bits, which repeat with short periods.
    unsigned seed = 12345;
    for (int i = 0; i < 2000; i++) {
        seed = seed * 1103515245 + 12345;
        size_t size = 1 + (seed >> 8) % 3000;
        auto* p = static_cast<uint8_t*>(vorn_dlmemalign(16, size));
        ASSERT_NE(p, nullptr);
        ASSERT_EQ(reinterpret_cast<uintptr_t>(p) % 16, 0u);
        ASSERT_TRUE(vorn_code_region_contains(p, size));
        // Fills each block with one byte value, so that a write from an overlapping block shows up
        // as a byte that differs from the block's first.
        memset(p, static_cast<int>(i & 0xFF), size);
        blocks.emplace_back(p, size);
        if (seed % 3 == 0) { // free a random earlier block, checking its bytes first
            size_t victim = (seed >> 4) % blocks.size();
            auto [q, qsize] = blocks[victim];
            size_t index = victim;
            for (size_t at = 0; at < qsize; at++)
                ASSERT_EQ(q[at], q[0]) << index;
            vorn_dlfree(q);
            blocks.erase(blocks.begin() + static_cast<long>(victim));
        }
    }
    for (auto [p, size] : blocks) {
        for (size_t at = 0; at < size; at++)
            ASSERT_EQ(p[at], p[0]);
        vorn_dlfree(p);
    }
}

TEST(VornPrivateHeap, LargeAlignmentsLargeBlocksAndImpossibleRequests)
{
    for (size_t alignment : {32, 64, 100, 4096}) {
        auto* p = static_cast<uint8_t*>(vorn_dlmemalign(alignment, 200));
        ASSERT_NE(p, nullptr);
        // An alignment that is not a power of two is rounded up to the next one, so 100 becomes
        // 128.
        size_t expected = alignment == 100 ? 128 : alignment;
        EXPECT_EQ(reinterpret_cast<uintptr_t>(p) % expected, 0u) << alignment;
        memset(p, 1, 200);
        vorn_dlfree(p);
    }
    int64_t before = vorn_mem_account_get(VORN_MEM_ACCOUNT_CODE);
    auto* big = static_cast<uint8_t*>(vorn_dlmalloc(1 << 20));
    ASSERT_NE(big, nullptr);
    memset(big, 2, 1 << 20);
    EXPECT_GT(vorn_mem_account_get(VORN_MEM_ACCOUNT_CODE), before);
    vorn_dlfree(big);
    // Unlike small blocks, whose memory may be kept for reuse, this 1 MiB block goes back in full
    // on free: the account returns to its exact earlier value.
    EXPECT_EQ(vorn_mem_account_get(VORN_MEM_ACCOUNT_CODE), before);

    // Cleared first, so that ENOMEM must come from this call. Adding the alignment of 64 to
    // SIZE_MAX - 16 would wrap round to 47, so the heap must refuse the request and not serve a
    // tiny block.
    errno = 0;
    EXPECT_EQ(vorn_dlmemalign(64, SIZE_MAX - 16), nullptr);
    EXPECT_EQ(errno, ENOMEM);
    vorn_dlfree(nullptr);
}

TEST(VornPrivateHeap, WhollyFreeSegmentsBeyondTwoMebibytesAreGivenBack)
{
    int64_t before = vorn_mem_account_get(VORN_MEM_ACCOUNT_CODE);
    std::vector<void*> blocks;
    for (int i = 0; i < 4000; i++) // about 8 MiB in 2 KiB blocks
        blocks.push_back(vorn_dlmalloc(2000));
    // The blocks hold 8000000 bytes, but free space kept from earlier tests may serve up to about
    // 2 MiB of them. The bound of 5 MiB leaves room for that.
    EXPECT_GT(vorn_mem_account_get(VORN_MEM_ACCOUNT_CODE), before + (5 << 20));
    for (void* block : blocks)
        vorn_dlfree(block);
    EXPECT_LE(vorn_mem_account_get(VORN_MEM_ACCOUNT_CODE), before + (2 << 20) + (256 << 10));
    void* again = vorn_dlmalloc(2000); // kept free space serves new requests
    ASSERT_NE(again, nullptr);
    vorn_dlfree(again);
}

TEST(VornPrivateHeapDeathTest, FreeingAForeignAddressAborts)
{
    // The alignment makes the address a multiple of 16 like the heap's own blocks, so it is
    // refused for being foreign and not for being misaligned. The empty pattern accepts whatever
    // message is printed.
    alignas(16) static uint8_t not_from_the_heap[64];
    EXPECT_DEATH(vorn_dlfree(not_from_the_heap + 16), "");
}

} // namespace
