// The internal allocator: slab geometry per page size, fixed and dynamic allocation, misuse,
// and concurrent use from eight threads, in a process whose collector is the engine's.
#include <gtest/gtest.h>

#include <atomic>
#include <set>
#include <thread>
#include <vector>

#include "sgen/core/sgen-internal.h"
#include "sgen/parts/sgen-parts-engine.h"
#include "utils/lock-free/lock-free-alloc.h"
#include "support/bounded-wait.h"

using sgen_parts::as_registered_thread;

namespace {

// Checks the internal allocator on three levels: geometry computed from a page size passed in,
// calls on the allocator the running engine already uses, and child processes for steps that abort
// or set the allocator up again. The fixture class is empty because the state belongs to the
// process, so a type registered by one test stays registered for the tests after it. The caller
// keeps the size of a dynamic block and hands the same size and type back when freeing it.
class InternalAllocatorTest : public ::testing::Test {};

// One expected result. The page size comes first here, while the function under test takes the
// slot size first.
struct BlockSizeCase {
    size_t page_size;
    size_t slot_size;
    size_t block_size;
};

TEST(InternalAllocatorGeometry, BlockSizesFollowThePageSize)
{
    // The edges lie where two slots and 16 more bytes just fill a block: 2 * 2040 + 16 = 4096, so
    // 2041 needs 8192, and 2 * 4088 + 16 = 8192, so 4089 needs 16384. Pages of 64 KiB still give
    // 16 KiB blocks.
    const BlockSizeCase cases[] = {
        {4096, 8, 4096},      {4096, 2040, 4096},   {4096, 2041, 8192},   {4096, 2728, 8192},
        {4096, 4088, 8192},   {4096, 4089, 16384},  {4096, 5456, 16384},  {4096, 8184, 16384},
        {16384, 8, 16384},    {16384, 8184, 16384}, {65536, 8, 16384},    {65536, 8184, 16384},
    };
    for (const BlockSizeCase &c : cases)
        EXPECT_EQ(sgen_internal_block_size(c.slot_size, c.page_size), c.block_size)
            << c.page_size << "/" << c.slot_size;
}

TEST(InternalAllocatorGeometry, EveryClassHoldsTwoSlotsOnEveryPageSize)
{
    for (size_t page : {4096u, 16384u, 65536u}) {
        for (int i = 0; i < NUM_ALLOCATORS; ++i) {
            // The largest class is the tight case: two slots of 8184 bytes take 16368 of the
            // block's 16384.
            size_t block = sgen_internal_block_size((size_t)allocator_sizes[i], page);
            EXPECT_LE((size_t)allocator_sizes[i] * 2, LOCK_FREE_ALLOC_SB_USABLE_SIZE(block));
        }
    }
}

TEST(InternalAllocatorGeometry, InitialisationChecksPassForEachPageSize)
{
    // The threadsafe style starts the test program anew for the child, rather than going on in a
    // fork that has lost the engine's other threads.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // Exit code 0 needs both a round trip of the largest size and a 16 KiB block for the last
    // class; code 3 reports a different block size.
    for (size_t page : {4096u, 16384u, 65536u}) {
        // The fresh process's collector is running: its exit handlers stay out of an allocator
        // the child set up again.
        EXPECT_EXIT(
            {
                sgen_init_internal_allocator_with_page_size(page);
                void *p = sgen_alloc_internal_dynamic(8184, INTERNAL_MEM_TEMPORARY, true);
                sgen_free_internal_dynamic(p, 8184, INTERNAL_MEM_TEMPORARY);
                _exit(sgen_internal_allocator_block_size_of_class(NUM_ALLOCATORS - 1) == 16384 ? 0 : 3);
            },
            ::testing::ExitedWithCode(0), "");
    }
}

TEST_F(InternalAllocatorTest, IndexForSize)
{
    // Size 0 shares the smallest class, and a size between two classes goes to the larger: 9 lands
    // in class 1, 81 in class 8.
    EXPECT_EQ(index_for_size(0), 0);
    EXPECT_EQ(index_for_size(8), 0);
    EXPECT_EQ(index_for_size(9), 1);
    EXPECT_EQ(index_for_size(80), 7);
    EXPECT_EQ(index_for_size(81), 8);
    EXPECT_EQ(index_for_size(8184), NUM_ALLOCATORS - 1);
}

TEST_F(InternalAllocatorTest, DynamicAllocationsAreZeroedAndAligned)
{
    // The sizes run across the 8184-byte limit, and size 0 must still give a block that can be
    // freed.
    for (size_t size : {0u, 1u, 24u, 1000u, 8184u, 8185u, 100000u}) {
        unsigned char *p = (unsigned char *)sgen_alloc_internal_dynamic(size, INTERNAL_MEM_TEMPORARY, true);
        ASSERT_NE(p, nullptr);
        EXPECT_EQ((uintptr_t)p & 7, 0u);
        for (size_t i = 0; i < size; ++i)
            ASSERT_EQ(p[i], 0) << size;
        // Dirty bytes make a later allocation that reuses this memory fail its zero check if the
        // allocator hands it out uncleared.
        memset(p, 0xab, size);
        sgen_free_internal_dynamic(p, size, INTERNAL_MEM_TEMPORARY);
    }
    // Null must be accepted by both ways of freeing, by size and by fixed type.
    sgen_free_internal_dynamic(nullptr, 100, INTERNAL_MEM_TEMPORARY);
    sgen_free_internal(nullptr, INTERNAL_MEM_FRAGMENT);
}

TEST_F(InternalAllocatorTest, TheLargestClassServes8184AndTheSystem8185)
{
    // 8184 bytes come from a 16 KiB slab (its block header lies at the slab start); 8185 bytes
    // are operating-system pages.
    void *slab = sgen_alloc_internal_dynamic(8184, INTERNAL_MEM_TEMPORARY, true);
    void *os = sgen_alloc_internal_dynamic(8185, INTERNAL_MEM_TEMPORARY, true);
    EXPECT_NE((uintptr_t)slab % 16384, 0u);
    // Pages larger than 4 KiB pass as well, since their addresses are also multiples of 4096.
    EXPECT_EQ((uintptr_t)os % 4096, 0u);
    sgen_free_internal_dynamic(slab, 8184, INTERNAL_MEM_TEMPORARY);
    sgen_free_internal_dynamic(os, 8185, INTERNAL_MEM_TEMPORARY);
}

TEST_F(InternalAllocatorTest, FixedTypesRegisterOnce)
{
    sgen_register_fixed_internal_mem_type(INTERNAL_MEM_STAT_GCHANDLE_CLASS, 73);
    // 73 and 80 bytes fall into the same class, so registering the type again is accepted; only a
    // change of class is fatal.
    sgen_register_fixed_internal_mem_type(INTERNAL_MEM_STAT_GCHANDLE_CLASS, 80);
    void *p = sgen_alloc_internal(INTERNAL_MEM_STAT_GCHANDLE_CLASS);
    EXPECT_EQ(((char *)p)[79], 0);
    sgen_free_internal(p, INTERNAL_MEM_STAT_GCHANDLE_CLASS);
}

TEST_F(InternalAllocatorTest, MisuseIsFatal)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // Both registrations happen in the child, so the type stays untouched in this process. The
    // slots in the message are the classes of 80 and 81 bytes.
    EXPECT_DEATH(
        {
            sgen_register_fixed_internal_mem_type(INTERNAL_MEM_BRIDGE_DEBUG, 80);
            sgen_register_fixed_internal_mem_type(INTERNAL_MEM_BRIDGE_DEBUG, 81);
        },
        "Invalid double registration of type 29 old slot 7 new slot 8");
    // A fixed type needs a registered size before its first allocation; without one its class
    // index fails the range check.
    EXPECT_DEATH(sgen_alloc_internal(INTERNAL_MEM_DISLINK), "index >= 0 && index < NUM_ALLOCATORS");
    EXPECT_DEATH(sgen_register_fixed_internal_mem_type(INTERNAL_MEM_MAX, 8), "type >= 0 && type < INTERNAL_MEM_MAX");
    // One byte more than the largest class holds: fixed types have no fallback to system pages.
    EXPECT_DEATH(sgen_register_fixed_internal_mem_type(INTERNAL_MEM_DISLINK, 8185),
                 "size <= GINT_TO_UINT\\(allocator_sizes \\[NUM_ALLOCATORS - 1\\]\\)");
    EXPECT_DEATH(description_for_type(40), "Unknown internal mem type");
}

TEST_F(InternalAllocatorTest, Descriptions)
{
    EXPECT_STREQ(description_for_type(INTERNAL_MEM_PIN_QUEUE), "pin-queue");
    EXPECT_STREQ(description_for_type(INTERNAL_MEM_GRAY_QUEUE), "gray-queue");
    EXPECT_STREQ(description_for_type(INTERNAL_MEM_COMPLEX_DESCRIPTORS), "complex-descriptors");
    // These two names belong to the runtime binding's own types, which its client hook also
    // describes.
    EXPECT_STREQ(description_for_type(INTERNAL_MEM_EPHEMERON_LINK), "ephemeron-link");
    EXPECT_STREQ(description_for_type(INTERNAL_MEM_MOVED_OBJECT), "moved-object");
}

TEST_F(InternalAllocatorTest, EightThreadsAllocateAndFreeWithoutSharingMemory)
{
    constexpr int kThreads = 8, kRounds = 2000;
    // Counts words found nonzero in a new block or changed while held; both mean that two owners
    // shared memory or that a block was not cleared.
    std::atomic<int> overlaps{0};
    std::atomic<int> started{0};
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t) {
        threads.emplace_back([&, t] {
            as_registered_thread([&] {
                // All workers wait here for each other, so that their rounds really overlap.
                test_wait::arrive_and_wait(started, kThreads);
                std::vector<std::pair<uint64_t *, size_t>> held;
                for (int i = 0; i < kRounds; ++i) {
                    // Sizes are multiples of 8 from 8 to 4800, shifted per thread: round 16 of
                    // thread 1 gives (592 + 11) % 600 = 3, so 32 bytes.
                    size_t size = 8 + (size_t)((i * 37 + t * 11) % 600) * 8;
                    uint64_t *p = (uint64_t *)sgen_alloc_internal_dynamic(size, INTERNAL_MEM_TEMPORARY, true);
                    for (size_t w = 0; w < size / 8; ++w) {
                        if (p[w])
                            ++overlaps;
                        // The tag is never 0, so even thread 0's words differ from cleared memory.
                        p[w] = (uint64_t)t + 1;
                    }
                    held.emplace_back(p, size);
                    // Keeping 16 blocks back leaves time for other threads to write into a block
                    // handed out twice before its tags are checked.
                    if (held.size() > 16) {
                        auto [q, qsize] = held.front();
                        for (size_t w = 0; w < qsize / 8; ++w) {
                            if (q[w] != (uint64_t)t + 1)
                                ++overlaps;
                        }
                        sgen_free_internal_dynamic(q, qsize, INTERNAL_MEM_TEMPORARY);
                        held.erase(held.begin());
                    }
                }
                for (auto [q, qsize] : held)
                    sgen_free_internal_dynamic(q, qsize, INTERNAL_MEM_TEMPORARY);
            });
        });
    }
    // The workers use this frame's counters by reference, so they must end before the result is
    // read and the frame is left.
    for (auto &th : threads)
        th.join();
    EXPECT_EQ(overlaps.load(), 0);
}

} // namespace
