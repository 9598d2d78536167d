// Tests of the lock-free queue, the slab allocator and the array queue: their edge cases and
// eight-thread runs in which nothing may be lost or handed out twice.
#include <gtest/gtest.h>

#include <sys/mman.h>

#include <atomic>
#include <set>
#include <thread>
#include <vector>

#include "utils/lock-free/hazard-pointer.h"
#include "utils/lock-free/lock-free-alloc.h"
#include "utils/lock-free/lock-free-array-queue.h"
#include "utils/lock-free/lock-free-queue.h"
#include "utils/threads/threads-doubles.h"

namespace {

#if defined(__SANITIZE_ADDRESS__)
// Drives three lock-free structures, first on one thread for exact order, addresses and
// assertions, then on eight threads at once. In the stress runs each item or slot carries a value
// that identifies it, so a loss or a double hand-out shows up as a wrong count or an overwritten
// stamp. The queue and the allocator defer work through hazard pointers, so their threads attach
// first and the tests drain the deferred frees; the array queue is used without either step. Death
// tests run in child processes, which keeps a lowered memory limit or a broken structure away from
// the other tests.
constexpr int kStressScale = 1;
#else
// Makes the runs ten times longer without the address sanitizer: 2000 * 10 = 20000 items per
// thread, or 160000 for eight threads.
constexpr int kStressScale = 10;
#endif

struct Item {
    // Must stay the first field, because dequeued nodes are cast back to Item.
    VornLockFreeQueueNode node;
    int value;
};

// Relies on msync failing for an address with no mapping. It needs a page-aligned address, so the
// low 12 bits are dropped: 0x12348 becomes 0x12000. True only means that something is mapped
// there, not that it is still the same block.
bool is_mapped(void* addr)
{
    uintptr_t page = reinterpret_cast<uintptr_t>(addr) & ~static_cast<uintptr_t>(4095);
    return msync(reinterpret_cast<void*>(page), 4096, MS_ASYNC) == 0;
}

TEST(LockFreeQueue, SingleRealNodeComesOutOnceThenNull)
{
    threads_test_init();
    VornLockFreeQueue q;
    vorn_lock_free_queue_init(&q);
    EXPECT_EQ(vorn_lock_free_queue_dequeue(&q), nullptr);
    Item item;
    // False leaves the node free to be enqueued; true would poison it as if it had just been
    // dequeued.
    vorn_lock_free_queue_node_init(&item.node, false);
    vorn_lock_free_queue_enqueue(&q, &item.node);
    EXPECT_EQ(vorn_lock_free_queue_dequeue(&q), &item.node);
    // The dequeue poisons the node, so putting it back without unpoisoning it first would fail an
    // assertion.
    EXPECT_EQ(item.node.next, INVALID_NEXT);
    EXPECT_EQ(vorn_lock_free_queue_dequeue(&q), nullptr);
    // Deferred work from this queue is finished before q, a local, goes out of scope.
    vorn_thread_hazardous_try_free_all();
}

TEST(LockFreeQueue, FifoOrderAndPoisonRules)
{
    threads_test_init();
    VornLockFreeQueue q;
    vorn_lock_free_queue_init(&q);
    Item items[5];
    for (int i = 0; i < 5; i++) {
        items[i].value = i;
        vorn_lock_free_queue_node_init(&items[i].node, false);
        vorn_lock_free_queue_enqueue(&q, &items[i].node);
    }
    for (int i = 0; i < 5; i++) {
        auto* node = vorn_lock_free_queue_dequeue(&q);
        ASSERT_NE(node, nullptr);
        EXPECT_EQ(reinterpret_cast<Item*>(node)->value, i);
    }
    EXPECT_EQ(vorn_lock_free_queue_dequeue(&q), nullptr);
    // A taken node is poisoned until unpoisoned; then it can go in again.
    vorn_lock_free_queue_node_unpoison(&items[0].node);
    vorn_lock_free_queue_enqueue(&q, &items[0].node);
    EXPECT_EQ(vorn_lock_free_queue_dequeue(&q), &items[0].node);
    vorn_thread_hazardous_try_free_all();
}

// The two checks mirror each other: a poisoned node cannot be enqueued, and a node that is not
// poisoned cannot be unpoisoned.
TEST(LockFreeQueueDeathTest, EnqueueOfNodeNotFreeFails)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_DEATH(
        {
            threads_test_init();
            VornLockFreeQueue q;
            vorn_lock_free_queue_init(&q);
            Item item;
            vorn_lock_free_queue_node_init(&item.node, true);
            vorn_lock_free_queue_enqueue(&q, &item.node);
        },
        "node->next == FREE_NEXT");
    EXPECT_DEATH(
        {
            threads_test_init();
            Item item;
            vorn_lock_free_queue_node_init(&item.node, false);
            vorn_lock_free_queue_node_unpoison(&item.node);
        },
        "node->next == INVALID_NEXT");
}

TEST(LockFreeQueue, EightThreadsLoseAndDuplicateNothing)
{
    threads_test_init();
    constexpr int kThreads = 8;
    const int per_thread = 2000 * kStressScale;
    VornLockFreeQueue q;
    vorn_lock_free_queue_init(&q);
    // Sized once, before the threads start, because the queue links the nodes in place and the
    // vector must not move them.
    std::vector<Item> items(static_cast<size_t>(kThreads * per_thread));
    std::vector<std::atomic<int>> seen(items.size());
    std::atomic<int> taken{0}, started{0};
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; t++) {
        threads.emplace_back([&, t] {
            vorn_thread_info_attach();
            // Holds each thread until the eight have arrived, so that their work overlaps.
            test_wait::arrive_and_wait(started, kThreads);
            for (int i = 0; i < per_thread; i++) {
                // Each thread fills its own slice. With 20000 items per thread, thread 2 at i = 5
                // uses item 40005, and the value equals the index, so it later finds the right
                // counter in seen.
                Item& item = items[static_cast<size_t>(t * per_thread + i)];
                item.value = t * per_thread + i;
                vorn_lock_free_queue_node_init(&item.node, false);
                vorn_lock_free_queue_enqueue(&q, &item.node);
                // May return another thread's item, or null although items are present, so some
                // can be left over for the drain below.
                if (auto* node = vorn_lock_free_queue_dequeue(&q)) {
                    seen[static_cast<size_t>(reinterpret_cast<Item*>(node)->value)]++;
                    taken++;
                }
            }
            vorn_thread_info_detach();
        });
    }
    for (auto& th : threads)
        th.join();
    // Drain what is left; a null may only mean a dummy is being released, so retry a while.
    for (int idle = 0; idle < 1000 && taken.load() < static_cast<int>(items.size());) {
        if (auto* node = vorn_lock_free_queue_dequeue(&q)) {
            seen[static_cast<size_t>(reinterpret_cast<Item*>(node)->value)]++;
            taken++;
            idle = 0;
        } else {
            vorn_thread_hazardous_try_free_all();
            idle++;
        }
    }
    EXPECT_EQ(taken.load(), static_cast<int>(items.size()));
    // A count of 0 means the item was lost, 2 or more that it was handed out again.
    for (size_t i = 0; i < seen.size(); i++)
        ASSERT_EQ(seen[i].load(), 1) << "item " << i;
    vorn_thread_hazardous_try_free_all();
}

TEST(LockFreeAllocator, SlotsComeInOrderAfterTheHeader)
{
    threads_test_init();
    static VornLockFreeAllocSizeClass sc;
    static VornLockFreeAllocator heap;
    // After the 8-byte header, 4088 bytes remain, which is room for 63 slots of 64 bytes with 56
    // bytes left over. The loops below rely on that 63.
    vorn_lock_free_allocator_init_size_class(&sc, 64, 4096);
    vorn_lock_free_allocator_init_allocator(&heap, &sc, VORN_MEM_ACCOUNT_SGEN_INTERNAL);
    std::vector<char*> slots;
    for (int i = 0; i < 63; i++)
        slots.push_back(static_cast<char*>(vorn_lock_free_alloc(&heap)));
    // A superblock is aligned to its size, so clearing the low 12 bits of a slot's address gives
    // the start of its block.
    char* block = reinterpret_cast<char*>(reinterpret_cast<uintptr_t>(slots[0]) & ~static_cast<uintptr_t>(4095));
    for (int i = 0; i < 63; i++)
        EXPECT_EQ(slots[static_cast<size_t>(i)], block + 8 + 64 * i);
    // The 64th slot no longer fits, so it has to come from a second superblock, which becomes the
    // active one.
    char* next_block = static_cast<char*>(vorn_lock_free_alloc(&heap));
    EXPECT_NE(reinterpret_cast<uintptr_t>(next_block) & ~static_cast<uintptr_t>(4095), reinterpret_cast<uintptr_t>(block));

    // The first superblock is full and not active: freeing all its slots retires it when the
    // partial queue is cleaned.
    for (char* slot : slots)
        vorn_lock_free_free(slot, 4096);
    vorn_thread_hazardous_try_free_all();
    EXPECT_FALSE(is_mapped(block));

    // The active superblock goes at once when its last slot comes back.
    vorn_lock_free_free(next_block, 4096);
    vorn_thread_hazardous_try_free_all();
    EXPECT_FALSE(is_mapped(next_block));
}

TEST(LockFreeAllocator, LargerBlocksAreAlignedToTheirSize)
{
    threads_test_init();
    static VornLockFreeAllocSizeClass sc;
    static VornLockFreeAllocator heap;
    vorn_lock_free_allocator_init_size_class(&sc, 1000, 16384);
    vorn_lock_free_allocator_init_allocator(&heap, &sc, VORN_MEM_ACCOUNT_SGEN_INTERNAL);
    void* a = vorn_lock_free_alloc(&heap);
    // The first slot follows the 8-byte header, so the address less 8 must be a multiple of the
    // whole 16384 bytes, not just of a page.
    EXPECT_EQ((reinterpret_cast<uintptr_t>(a) - 8) % 16384, 0u);
    vorn_lock_free_free(a, 16384);
}

TEST(LockFreeAllocatorDeathTest, BadSizeClassesFail)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    VornLockFreeAllocSizeClass sc;
    // A superblock must hold at least two slots. Of 4096 bytes 4088 are usable, and 2 * 2045 =
    // 4090 is just too much; 2044 would still fit.
    EXPECT_DEATH(vorn_lock_free_allocator_init_size_class(&sc, 2045, 4096),
                 "slot_size \\* 2 <= LOCK_FREE_ALLOC_SB_USABLE_SIZE \\(block_size\\)");
    // 3000 & 2999 is 2992 and not 0, so 3000 is no power of two.
    EXPECT_DEATH(vorn_lock_free_allocator_init_size_class(&sc, 16, 3000),
                 "\\(block_size & \\(block_size - 1\\)\\) == 0");
    // Zero needs a check of its own, since 0 & (0 - 1) is 0 and would pass as a power of two.
    EXPECT_DEATH(vorn_lock_free_allocator_init_size_class(&sc, 16, 0), "condition `block_size > 0' not met");
}

// A slot handed back with another block size than its superblock's, an entry index below 0,
// and exhausted address space for descriptors, superblocks and array chunks all end the
// process with their assertion; none returns an out-of-memory result.
TEST(LockFreeAllocatorDeathTest, MisuseAndExhaustionAreFatal)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    struct Case {
        const char* name;
        void (*run)();
        const char* message;
    } cases[] = {
        {"free with a foreign block size",
         [] {
             static VornLockFreeAllocSizeClass sc;
             static VornLockFreeAllocator heap;
             vorn_lock_free_allocator_init_size_class(&sc, 64, 16384);
             vorn_lock_free_allocator_init_allocator(&heap, &sc, VORN_MEM_ACCOUNT_SGEN_INTERNAL);
             // The slot is the first in its 16384-byte superblock, so rounding down by 4096 still
             // reaches the right header, and the size recorded there does not match.
             vorn_lock_free_free(vorn_lock_free_alloc(&heap), 4096);
         },
         "condition `block_size == desc->block_size' not met"},
        {"negative array index",
         [] {
             static VornLockFreeArray arr = VORN_LOCK_FREE_ARRAY_INIT(64, VORN_MEM_ACCOUNT_OTHER);
             vorn_lock_free_array_nth(&arr, -1);
         },
         "condition `index >= 0' not met"},
        {"no memory for descriptors",
         [] {
             static VornLockFreeAllocSizeClass sc;
             static VornLockFreeAllocator heap;
             vorn_lock_free_allocator_init_size_class(&sc, 64, 4096);
             vorn_lock_free_allocator_init_allocator(&heap, &sc, VORN_MEM_ACCOUNT_SGEN_INTERNAL);
             // The limit comes before the first allocation, so the descriptors are the first
             // memory that cannot be had.
             vorn_valloc_set_limit(1);
             vorn_lock_free_alloc(&heap);
         },
         "condition `desc' not met, function:desc_alloc, Failed to allocate memory for the lock free allocator"},
        {"no memory for a superblock",
         [] {
             static VornLockFreeAllocSizeClass sc;
             static VornLockFreeAllocator heap;
             vorn_lock_free_allocator_init_size_class(&sc, 1024, 4096);
             vorn_lock_free_allocator_init_allocator(&heap, &sc, VORN_MEM_ACCOUNT_SGEN_INTERNAL);
             // Three slots of 1024 bytes fit in the 4088 usable bytes, so the fourth allocation
             // needs a new superblock but still finds a spare descriptor.
             for (int i = 0; i < 3; i++) // fills the first superblock; descriptors are left over
                 vorn_lock_free_alloc(&heap);
             vorn_valloc_set_limit(1);
             vorn_lock_free_alloc(&heap);
         },
         "condition `sb_header' not met, function:alloc_sb, Failed to allocate memory for the lock free allocator"},
        {"no memory for an array chunk",
         [] {
             static VornLockFreeArray arr = VORN_LOCK_FREE_ARRAY_INIT(64, VORN_MEM_ACCOUNT_OTHER);
             // The array has no chunk until an entry is first asked for, so the limit set here
             // hits that first chunk.
             vorn_valloc_set_limit(1);
             vorn_lock_free_array_nth(&arr, 0);
         },
         "condition `chunk' not met"},
    };
    for (const Case& c : cases) {
        // Each case gets its own child, so neither the memory limit nor the damaged state carries
        // over to the next.
        EXPECT_DEATH(
            {
                threads_test_init();
                c.run();
            },
            c.message)
            << c.name;
    }
}

TEST(LockFreeAllocator, EightThreadsNeverShareASlot)
{
    threads_test_init();
    static VornLockFreeAllocSizeClass sc;
    static VornLockFreeAllocator heap;
    vorn_lock_free_allocator_init_size_class(&sc, 32, 4096);
    vorn_lock_free_allocator_init_allocator(&heap, &sc, VORN_MEM_ACCOUNT_SGEN_INTERNAL);
    constexpr int kThreads = 8;
    const int rounds = 300 * kStressScale;
    std::atomic<bool> failed{false};
    std::atomic<int> started{0};
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; t++) {
        threads.emplace_back([&, t] {
            vorn_thread_info_attach();
            test_wait::arrive_and_wait(started, kThreads);
            std::vector<uint64_t*> mine;
            for (int r = 0; r < rounds; r++) {
                // With eight threads holding 40 slots each, up to 320 are in use at once. A
                // superblock has room for 127 of 32 bytes, so the threads work across several.
                for (int k = 0; k < 40; k++) {
                    auto* slot = static_cast<uint64_t*>(vorn_lock_free_alloc(&heap));
                    // The stamp is the thread number in the upper half and the index in the lower:
                    // thread 3 at index 7 writes 0x300000007. No two slots held at the same time
                    // get the same stamp.
                    slot[1] = static_cast<uint64_t>(t) << 32 | static_cast<uint64_t>(mine.size());
                    mine.push_back(slot);
                }
                // Checked only after the 40 slots are stamped, so a slot handed out twice has had
                // time to be overwritten by its second owner.
                for (size_t i = 0; i < mine.size(); i++) {
                    if (mine[i][1] != (static_cast<uint64_t>(t) << 32 | i))
                        failed = true;
                }
                // Returning the slots in each round lets another thread receive them next, which
                // is where a double hand-out could arise.
                for (uint64_t* slot : mine)
                    vorn_lock_free_free(slot, 4096);
                mine.clear();
            }
            vorn_thread_info_detach();
        });
    }
    for (auto& th : threads)
        th.join();
    EXPECT_FALSE(failed.load()) << "two threads were handed the same slot";
    vorn_thread_hazardous_try_free_all();
}

// Despite its name the array queue gives back the newest entry first: pushes of 1, 2, 3 come out
// as 3, 2, 1.
TEST(LockFreeArrayQueue, PopsInReverseOrderThenAnswersFalse)
{
    VornLockFreeArrayQueue q = VORN_LOCK_FREE_ARRAY_QUEUE_INIT(sizeof(int), VORN_MEM_ACCOUNT_OTHER);
    for (int v : {1, 2, 3})
        vorn_lock_free_array_queue_push(&q, &v);
    int out = 0;
    for (int expected : {3, 2, 1}) {
        ASSERT_TRUE(vorn_lock_free_array_queue_pop(&q, &out));
        EXPECT_EQ(out, expected);
    }
    // An empty queue is reported by the return value, as any int could be a real entry.
    EXPECT_FALSE(vorn_lock_free_array_queue_pop(&q, &out));
    vorn_lock_free_array_queue_cleanup(&q);
}

// Entry 500 lies 32000 bytes into the array. Asking for entries 0 and 500 again gives the same
// addresses, so growing the array does not move entries already handed out.
TEST(LockFreeArrayQueue, EntriesSpanChunksAndStayPut)
{
    VornLockFreeArray arr = VORN_LOCK_FREE_ARRAY_INIT(64, VORN_MEM_ACCOUNT_OTHER);
    void* first = vorn_lock_free_array_nth(&arr, 0);
    void* far = vorn_lock_free_array_nth(&arr, 500);
    EXPECT_NE(first, far);
    EXPECT_EQ(vorn_lock_free_array_nth(&arr, 0), first);
    EXPECT_EQ(vorn_lock_free_array_nth(&arr, 500), far);
    // Within a chunk neighbouring entries lie exactly one entry size apart.
    EXPECT_EQ(static_cast<char*>(vorn_lock_free_array_nth(&arr, 1)) - static_cast<char*>(first), 64);
    vorn_lock_free_array_cleanup(&arr);
}

TEST(LockFreeArrayQueue, EightThreadsLoseAndDuplicateNothing)
{
    VornLockFreeArrayQueue q = VORN_LOCK_FREE_ARRAY_QUEUE_INIT(sizeof(int), VORN_MEM_ACCOUNT_OTHER);
    constexpr int kThreads = 8;
    const int per_thread = 2000 * kStressScale;
    std::vector<std::atomic<int>> seen(static_cast<size_t>(kThreads * per_thread));
    std::atomic<int> started{0};
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; t++) {
        threads.emplace_back([&, t] {
            test_wait::arrive_and_wait(started, kThreads);
            for (int i = 0; i < per_thread; i++) {
                // Unique across the threads, so it serves directly as the index in seen.
                int v = t * per_thread + i;
                vorn_lock_free_array_queue_push(&q, &v);
                int out;
                // Pops only in odd rounds, so at least half the entries remain: of 160000 pushed,
                // 80000 or more are left for the final loop.
                if ((i & 1) && vorn_lock_free_array_queue_pop(&q, &out))
                    seen[static_cast<size_t>(out)]++;
            }
        });
    }
    for (auto& th : threads)
        th.join();
    int out;
    // With the other threads joined, false can only mean empty, so this drain needs no retries.
    while (vorn_lock_free_array_queue_pop(&q, &out))
        seen[static_cast<size_t>(out)]++;
    for (size_t i = 0; i < seen.size(); i++)
        ASSERT_EQ(seen[i].load(), 1) << "entry " << i;
    vorn_lock_free_array_queue_cleanup(&q);
}

} // namespace
