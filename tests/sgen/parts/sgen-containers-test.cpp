// The collector's hash table, pointer queue, quicksort and lock-free array list, on private
// instances in a process whose collector is the engine's.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <random>
#include <set>
#include <thread>
#include <vector>

#include "eglib/gmem.h"
#include "sgen/core/sgen-array-list.h"
#include "sgen/core/sgen-hash-table.h"
#include "sgen/core/sgen-internal.h"
#include "sgen/core/sgen-pointer-queue.h"
#include "sgen/parts/sgen-parts-engine.h"
#include "sgen/core/sgen-qsort.h"
#include "support/bounded-wait.h"
#include "support/death-test-child.h"

using sgen_parts::as_registered_thread;

namespace {

class ContainersTest : public ::testing::Test {};

// The test keys are multiples of 8, so the shift drops their three zero bits and key(i) hashes to
// i.
uint32_t address_hash(const void *key) { return (uint32_t)((uintptr_t)key >> 3); }

// Makes a distinct, 8-aligned address out of a small number. It points at nothing and is only
// compared or hashed. key(0) would be null, so the tests count from 1.
void *key(uintptr_t i) { return (void *)(i * 8); }

TEST_F(ContainersTest, HashTableGrowsAtTwiceItsBuckets)
{
    // The 32 is the size of each stored value in bytes; the value and old buffers below must be
    // that long, since whole values are copied in and out.
    SgenHashTable table = sgen_hash_table_init(INTERNAL_MEM_ROOTS_TABLE, INTERNAL_MEM_ROOT_RECORD, 32, address_hash, nullptr);
    EXPECT_EQ(sgen_hash_table_lookup(&table, key(1)), nullptr);
    // A lookup in a fresh table leaves it without buckets, while the remove that follows sets up
    // the first 13 although it finds nothing.
    EXPECT_EQ(table.table, nullptr);
    EXPECT_FALSE(sgen_hash_table_remove(&table, key(1), nullptr));
    EXPECT_EQ(table.size, 13u);
    char value[32] = {};
    // 26 entries are exactly twice the 13 buckets and still fit; the 27th insertion makes the
    // table grow to 37.
    for (uintptr_t i = 1; i <= 26; ++i) {
        value[0] = (char)i;
        EXPECT_TRUE(sgen_hash_table_replace(&table, key(i), value, nullptr));
    }
    EXPECT_EQ(table.size, 13u);
    EXPECT_TRUE(sgen_hash_table_replace(&table, key(27), value, nullptr));
    EXPECT_EQ(table.size, 37u);
    EXPECT_EQ(table.num_entries, 27u);
    // Growing moves the entries to new buckets, so each earlier key must still lead to its own
    // value.
    for (uintptr_t i = 1; i <= 26; ++i)
        EXPECT_EQ(((char *)sgen_hash_table_lookup(&table, key(i)))[0], (char)i);
    char old[32] = {};
    value[0] = 99;
    // Replacing a key that is present returns false, as no entry was added, and hands the previous
    // value back through old: 5 comes out and 99 goes in.
    EXPECT_FALSE(sgen_hash_table_replace(&table, key(5), value, old));
    EXPECT_EQ(old[0], 5);
    EXPECT_EQ(((char *)sgen_hash_table_lookup(&table, key(5)))[0], 99);
    // The stored key is exchanged for an equal one, which succeeds only if the key is in the
    // table; key(500) never was.
    EXPECT_TRUE(sgen_hash_table_set_key(&table, key(5), key(5)));
    EXPECT_FALSE(sgen_hash_table_set_key(&table, key(500), key(501)));
    EXPECT_TRUE(sgen_hash_table_remove(&table, key(5), old));
    EXPECT_EQ(old[0], 99);
    EXPECT_EQ(sgen_hash_table_lookup(&table, key(5)), nullptr);
    sgen_hash_table_clean(&table);
    EXPECT_EQ(table.table, nullptr);
    EXPECT_EQ(table.size, 0u);
    EXPECT_EQ(table.num_entries, 0u);
    // Cleaning a table that is already clean must be harmless.
    sgen_hash_table_clean(&table);
}

TEST_F(ContainersTest, PointerQueueSortUniqAndSearch)
{
    SgenPointerQueue q;
    sgen_pointer_queue_init(&q, INTERNAL_MEM_PIN_QUEUE);
    // The search returns the first position whose element is not below the one sought, which is 0
    // in an empty queue. In {1, 3, 5} below, 4 gives 2 and 9 gives 3, one past the end, so a
    // caller must check the element before taking it as found.
    EXPECT_EQ(sgen_pointer_queue_search(&q, key(4)), 0u);
    for (uintptr_t v : {5, 3, 5, 1, 3})
        sgen_pointer_queue_add(&q, (void *)v);
    sgen_pointer_queue_sort_uniq(&q);
    ASSERT_EQ(q.next_slot, 3u);
    EXPECT_EQ(q.data[0], (void *)1);
    EXPECT_EQ(q.data[1], (void *)3);
    EXPECT_EQ(q.data[2], (void *)5);
    EXPECT_EQ(sgen_pointer_queue_search(&q, (void *)4), 2u);
    EXPECT_EQ(sgen_pointer_queue_search(&q, (void *)9), 3u);
    EXPECT_EQ(sgen_pointer_queue_search(&q, (void *)1), 0u);
    // The queue goes from 1, 3, 5, null, 7 to 1, 3, 5, 7: the order is kept, and the pop then
    // returns 7.
    sgen_pointer_queue_add(&q, nullptr);
    sgen_pointer_queue_add(&q, (void *)7);
    sgen_pointer_queue_remove_nulls(&q);
    EXPECT_EQ(q.next_slot, 4u);
    EXPECT_EQ(sgen_pointer_queue_pop(&q), (void *)7);
    sgen_pointer_queue_clear(&q);
    EXPECT_TRUE(sgen_pointer_queue_is_empty(&q));
    sgen_pointer_queue_free(&q);
}

// A record left inconsistent by its owner, and a pop of an empty queue, stop with the check
// that names them.
TEST_F(ContainersTest, MisuseOfTheHashTableAndPointerQueueIsFatal)
{
    // The threadsafe style runs the test binary afresh for the child instead of continuing from a
    // bare fork, which matters in a process that may have other threads.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    static const test_death_child::FatalCase cases[] = {
        {"pop of an empty queue",
         [] {
             SgenPointerQueue q;
             sgen_pointer_queue_init(&q, INTERNAL_MEM_TEMPORARY);
             sgen_pointer_queue_pop(&q);
         },
         "queue->next_slot"},
        {"clean of a table with buckets but no size",
         [] {
             SgenHashTable table = sgen_hash_table_init(INTERNAL_MEM_ROOTS_TABLE, INTERNAL_MEM_ROOT_RECORD, 32,
                                                        address_hash, nullptr);
             // A new table has size zero, so giving it a bucket array alone creates the
             // contradiction that the clean must catch.
             static SgenHashTableEntry *buckets[1];
             table.table = buckets;
             sgen_hash_table_clean(&table);
         },
         "clean should reset hash_table->table"},
        {"clean of a table with entries but no size",
         [] {
             SgenHashTable table = sgen_hash_table_init(INTERNAL_MEM_ROOTS_TABLE, INTERNAL_MEM_ROOT_RECORD, 32,
                                                        address_hash, nullptr);
             // Here the entry count alone disagrees with the zero size; the bucket pointer stays
             // null, so the other check is not the one that fires.
             table.num_entries = 1;
             sgen_hash_table_clean(&table);
         },
         "clean should reset hash_table->num_entries"},
    };
    test_death_child::expect_each_fatal(cases);
}

TEST_F(ContainersTest, PointerQueueGrowsTo1024ThenByHalf)
{
    SgenPointerQueue q;
    sgen_pointer_queue_init(&q, INTERNAL_MEM_TEMPORARY);
    sgen_pointer_queue_add(&q, key(1));
    EXPECT_EQ(q.size, 1024u);
    // The first 1024 pointers fill the initial block, and the 1025th makes it grow by half, to
    // 1024 + 512 = 1536.
    for (uintptr_t i = 2; i <= 1025; ++i)
        sgen_pointer_queue_add(&q, key(i));
    EXPECT_EQ(q.size, 1536u);
    // Popping returns the pointers last in, first out, which also shows that growing kept every
    // element in its place.
    for (uintptr_t i = 1025; i >= 1; --i)
        ASSERT_EQ(sgen_pointer_queue_pop(&q), key(i));
    sgen_pointer_queue_free(&q);
}

int compare_ints(const void *a, const void *b)
{
    int x = *(const int *)a, y = *(const int *)b;
    // Comparing instead of subtracting avoids overflow for ints far apart; x > y yields 1 or 0.
    return x < y ? -1 : x > y;
}

// A record of 25 bytes, padded to 28 with a 4-byte int, so the sort has to move elements that are
// not the size of a single machine word. The key must stay first, because compare_wide reads it
// through the record's own address.
struct Wide {
    int key;
    char payload[21];
};

int compare_wide(const void *a, const void *b) { return compare_ints(a, b); }

TEST_F(ContainersTest, QsortAgreesWithStdSort)
{
    // The fixed seed makes a failing round repeatable.
    std::mt19937 rng(1234);
    for (int round = 0; round < 200; ++round) {
        size_t n = rng() % 300;
        // With at most 50 different values among up to 299 elements, duplicates are common. The
        // shift by half the range brings in negatives: a range of 50 gives -25 to 24. A length of
        // 0 can occur too.
        int range = 1 + (int)(rng() % 50);
        std::vector<int> v(n);
        for (int &x : v)
            x = (int)(rng() % (unsigned)range) - range / 2;
        std::vector<int> expected = v;
        std::sort(expected.begin(), expected.end());
        sgen_qsort(v.data(), v.size(), sizeof(int), compare_ints);
        ASSERT_EQ(v, expected) << "round " << round;
    }
    std::vector<Wide> wide(500);
    for (size_t i = 0; i < wide.size(); ++i) {
        wide[i].key = (int)(rng() % 100);
        // Every payload byte repeats the key, which is below 100 and so fits a char. After the
        // sort the last byte shows whether the record travelled whole with its key.
        memset(wide[i].payload, wide[i].key, sizeof(wide[i].payload));
    }
    sgen_qsort(wide.data(), wide.size(), sizeof(Wide), compare_wide);
    for (size_t i = 0; i < wide.size(); ++i) {
        if (i) {
            ASSERT_LE(wide[i - 1].key, wide[i].key);
        }
        ASSERT_EQ(wide[i].payload[20], (char)wide[i].key);
    }
    // Sorted input is the classic worst case for a quicksort that picks its pivot from an end,
    // where both time and recursion depth suffer.
    std::vector<int> sorted(10000);
    for (int i = 0; i < 10000; ++i)
        sorted[(size_t)i] = i;
    sgen_qsort(sorted.data(), sorted.size(), sizeof(int), compare_ints);
    EXPECT_TRUE(std::is_sorted(sorted.begin(), sorted.end()));
}

// The comparator is a plain function and can't carry state, so the count lives here and the test
// resets it before use.
int calls_on_empty;
int counting_compare(const void *a, const void *b)
{
    ++calls_on_empty;
    return compare_ints(a, b);
}

TEST_F(ContainersTest, QsortOfZeroOrOneRecordComparesNothing)
{
    calls_on_empty = 0;
    // With a count of zero the null base must not be read.
    sgen_qsort(nullptr, 0, sizeof(int), counting_compare);
    int one = 1;
    sgen_qsort(&one, 1, sizeof(int), counting_compare);
    EXPECT_EQ(calls_on_empty, 0);
    int two[2] = {9, 3};
    sgen_qsort(two, 2, sizeof(int), compare_ints);
    EXPECT_EQ(two[0], 3);
    EXPECT_EQ(two[1], 9);
}

TEST(ArrayListGeometry, IndexesMapToBucketsAndOffsets)
{
    struct Case {
        uint32_t index, bucket, offset;
    } cases[] = {{0, 0, 0}, {31, 0, 31}, {32, 1, 0}, {95, 1, 63}, {96, 2, 0}, {223, 2, 127}, {224, 3, 0}};
    for (const Case &c : cases) {
        EXPECT_EQ(sgen_array_list_index_bucket(c.index), c.bucket) << c.index;
        EXPECT_EQ(sgen_array_list_bucket_offset(c.index), c.offset) << c.index;
    }
}

TEST_F(ContainersTest, ArrayListAppendsAndGrows)
{
    SgenArrayList list = SGEN_ARRAY_LIST_INIT(nullptr, nullptr, nullptr, INTERNAL_MEM_PIN_QUEUE);
    EXPECT_EQ(sgen_array_list_add(&list, key(1), 0, false), 0u);
    EXPECT_EQ(list.capacity, 32u);
    EXPECT_EQ(list.next_slot, 1u);
    EXPECT_EQ(list.slot_hint, 0u);
    for (uintptr_t i = 1; i < 32; ++i)
        sgen_array_list_add(&list, key(i + 1), 0, false);
    // The 33rd element does not fit the first bucket, so a second one of 64 slots is added and the
    // capacity becomes 32 + 64 = 96. Index 32 is that bucket's first slot.
    EXPECT_EQ(sgen_array_list_add(&list, key(33), 0, false), 32u);
    EXPECT_EQ(list.capacity, 96u);
    EXPECT_EQ(*sgen_array_list_get_slot(&list, 32), key(33));
}

TEST_F(ContainersTest, ArrayListBlocksStayInOneBucket)
{
    SgenArrayList list = SGEN_ARRAY_LIST_INIT(nullptr, nullptr, nullptr, INTERNAL_MEM_PIN_QUEUE);
    for (int i = 0; i < 20; ++i)
        sgen_array_list_add(&list, key(1), 0, false);
    // Slots 20 to 31 leave room for 12, too few for a block of 20. The block therefore starts at
    // the next bucket, index 32, and next_slot ends at 32 + 20 = 52, past the skipped slots.
    EXPECT_EQ(sgen_array_list_alloc_block(&list, 20), 32u);
    EXPECT_EQ(list.next_slot, 52u);
}

TEST_F(ContainersTest, ArrayListRemoveNullsCompacts)
{
    SgenArrayList list = SGEN_ARRAY_LIST_INIT(nullptr, nullptr, nullptr, INTERNAL_MEM_PIN_QUEUE);
    for (uintptr_t v : {1, 0, 2, 0, 3})
        sgen_array_list_add(&list, (void *)v, 0, false);
    sgen_array_list_remove_nulls(&list);
    EXPECT_EQ(list.next_slot, 3u);
    EXPECT_EQ(list.slot_hint, 3u);
    // 1, 0, 2, 0, 3 becomes 1, 2, 3, and the two slots left over at the end must read null rather
    // than keep old values.
    for (uint32_t i = 0; i < 5; ++i)
        EXPECT_EQ(*sgen_array_list_get_slot(&list, i), i < 3 ? (void *)(uintptr_t)(i + 1) : nullptr);
    SgenArrayList empty = SGEN_ARRAY_LIST_INIT(nullptr, nullptr, nullptr, INTERNAL_MEM_PIN_QUEUE);
    sgen_array_list_remove_nulls(&empty);
    EXPECT_EQ(empty.next_slot, 0u);
}

TEST_F(ContainersTest, ArrayListReusesFreedSlotsAfterTheHint)
{
    SgenArrayList list = SGEN_ARRAY_LIST_INIT(nullptr, sgen_array_list_default_is_slot_set,
                                              sgen_array_list_default_cas_setter, -1);
    for (uintptr_t i = 0; i < 6; ++i)
        sgen_array_list_add(&list, key(i + 1), 0, true);
    *sgen_array_list_get_slot(&list, 1) = nullptr;
    // Slot 1 is free but lies before the hint. The search starts at 5, which is taken, and so
    // returns 6.
    list.slot_hint = 5;
    EXPECT_EQ(sgen_array_list_add(&list, key(100), 0, true), 6u);
    for (uint32_t i = 7; i < 32; ++i)
        sgen_array_list_add(&list, key(i + 1), 0, true);
    // The loop has filled slots 7 to 31, so nothing is free from the hint to the end of the
    // bucket. The add then takes the freed slot 1 instead of growing the list.
    EXPECT_EQ(sgen_array_list_add(&list, key(200), 0, true), 1u);
    // This list was set up with -1 in place of an internal memory type, and its buckets are
    // released here with the general heap's free.
    for (auto bucket : list.buckets)
        vorneg_g_free((void *)bucket);
}

TEST_F(ContainersTest, ArrayListAccessBeyondCapacityIsFatal)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    SgenArrayList list = SGEN_ARRAY_LIST_INIT(nullptr, nullptr, nullptr, INTERNAL_MEM_PIN_QUEUE);
    // Nothing has been added, so the capacity is zero and even index 0 is out of range.
    EXPECT_DEATH(sgen_array_list_get_slot(&list, 0), "Why are we accessing an entry that is not allocated");
}

std::atomic<int> buckets_discarded;
void count_buckets(void *, size_t, bool allocated)
{
    // Adding threads can report at the same moment, which is why the counter is atomic.
    if (!allocated)
        ++buckets_discarded;
}

TEST_F(ContainersTest, EightThreadsAddingNeverShareAnIndex)
{
    constexpr int kThreads = 8, kPerThread = 3000;
    SgenArrayList list = SGEN_ARRAY_LIST_INIT(count_buckets, sgen_array_list_default_is_slot_set,
                                              sgen_array_list_default_cas_setter, INTERNAL_MEM_PIN_QUEUE);
    // Each thread appends only to its own inner vector, and the outer one is never resized while
    // they run, so no lock is needed.
    std::vector<std::vector<uint32_t>> indexes(kThreads);
    std::atomic<int> started{0};
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t) {
        threads.emplace_back([&, t] {
            as_registered_thread([&] {
                // All threads gather here before the first add, so that their adds overlap and
                // compete for the same slots.
                test_wait::arrive_and_wait(started, kThreads);
                for (int i = 0; i < kPerThread; ++i)
                    indexes[(size_t)t].push_back(
                        sgen_array_list_add(&list, key((uintptr_t)(t * kPerThread + i + 1)), 0, true));
            });
        });
    }
    for (auto &th : threads)
        th.join();
    std::set<uint32_t> all;
    for (int t = 0; t < kThreads; ++t) {
        for (int i = 0; i < kPerThread; ++i) {
            uint32_t index = indexes[(size_t)t][(size_t)i];
            // insert reports false for an index already in the set, which would mean that two adds
            // were given the same slot.
            EXPECT_TRUE(all.insert(index).second) << index;
            EXPECT_EQ(*sgen_array_list_get_slot(&list, index), key((uintptr_t)(t * kPerThread + i + 1)));
        }
    }
    EXPECT_EQ(all.size(), (size_t)kThreads * kPerThread);
    // Nothing is removed during the run, so 24000 adds must use up exactly the indexes 0 to 23999,
    // without a gap.
    EXPECT_EQ(list.next_slot, (uint32_t)(kThreads * kPerThread));
}

} // namespace
