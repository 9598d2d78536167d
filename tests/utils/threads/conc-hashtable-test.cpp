// Tests of the concurrent hash table: rebuild sizes, tombstones, the insert that looks past
// tombstones for a present key, destroy functions, invalid keys, and readers racing rebuilds.
#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

#include "utils/threads/threads-doubles.h"
#include "utils/lock-free/vorn-conc-hashtable.h"

namespace {

// Drives the table through its public calls, with small integers cast to pointers as keys and
// values, so nothing has to be allocated or freed for them. The single-threaded tests fix the
// exact insert or removal at which a rebuild happens, and steer the slots either with a constant
// hash or with keys picked to avoid collisions. The last test runs one writer against several
// readers. Each test calls threads_test_init() before it creates a table.
void* key(uintptr_t k) { return reinterpret_cast<void*>(k); }

// Every key lands in slot 0: collisions make probe paths (and tombstones on them) certain.
uint32_t same_hash(const void*) { return 0; }

TEST(ConcHashTable, NewTableRebuildsTo64OnTheInsertThatFinds24)
{
    threads_test_init();
    VornConcurrentHashTable* ht = vorn_conc_hashtable_new(nullptr, nullptr);
    EXPECT_EQ(vorn_conc_hashtable_table_size(ht), 32);
    for (uintptr_t k = 1; k <= 24; k++)
        EXPECT_EQ(vorn_conc_hashtable_insert(ht, key(k), key(k + 100)), nullptr);
    // 24 of 32 slots are taken and the size is unchanged; only the next insert, which finds 24 on
    // arrival, doubles it.
    EXPECT_EQ(vorn_conc_hashtable_table_size(ht), 32);
    vorn_conc_hashtable_insert(ht, key(25), key(125));
    EXPECT_EQ(vorn_conc_hashtable_table_size(ht), 64);
    for (uintptr_t k = 1; k <= 25; k++)
        EXPECT_EQ(vorn_conc_hashtable_lookup(ht, key(k)), key(k + 100));
    vorn_conc_hashtable_destroy(ht);
    vorn_thread_hazardous_try_free_all();
}

// The slot rule of the table, for picking keys that never collide.
int32_t slot_of(uintptr_t k, int32_t size)
{
    // With 32 slots, key 1 gives 215497 >> 16 = 3 and key 2 gives 430994 >> 16 = 6. The second
    // product is a multiple of 512, so it does not affect the slot at this size. The mask needs
    // size to be a power of two.
    uint32_t h = static_cast<uint32_t>(k);
    int32_t a = static_cast<int32_t>(h * 215497u) >> 16;
    uint32_t b = h * 1823232u;
    return static_cast<int32_t>((static_cast<uint32_t>(a) ^ b) & static_cast<uint32_t>(size - 1));
}

// Walks the keys upwards from 1 and keeps the first one for each free slot, so keys 1, 2 and 3
// take slots 3, 6 and 9. The count must not exceed 32, or the loop would run out of slots and
// never end.
std::vector<uintptr_t> keys_with_distinct_slots(int count)
{
    std::vector<uintptr_t> keys;
    std::vector<bool> used(32);
    for (uintptr_t k = 1; static_cast<int>(keys.size()) < count; k++) {
        int32_t slot = slot_of(k, 32);
        if (!used[static_cast<size_t>(slot)]) {
            used[static_cast<size_t>(slot)] = true;
            keys.push_back(k);
        }
    }
    return keys;
}

struct TombstoneCase {
    int live;
    int expected_size;
};

class ConcHashTableTombstones : public testing::TestWithParam<TombstoneCase> {};

// `live` keys stay; the others are inserted and removed one by one, each leaving a
// tombstone. The removal that brings the count to 24 rebuilds.
TEST_P(ConcHashTableTombstones, RebuildSizeFollowsTheTombstoneShare)
{
    threads_test_init();
    const TombstoneCase& c = GetParam();
    VornConcurrentHashTable* ht = vorn_conc_hashtable_new(nullptr, nullptr);
    // Without collisions no insert lands on an earlier tombstone and reuses it, so each key uses
    // up one more slot until 24 are taken.
    std::vector<uintptr_t> keys = keys_with_distinct_slots(24);
    for (int i = 0; i < c.live; i++)
        vorn_conc_hashtable_insert(ht, key(keys[static_cast<size_t>(i)]), key(7));
    for (int i = c.live; i < 24; i++) {
        vorn_conc_hashtable_insert(ht, key(keys[static_cast<size_t>(i)]), key(7));
        // Checked between insert and removal: even the 24th key leaves the size at 32, which ties
        // the rebuild to the removal that follows.
        ASSERT_EQ(vorn_conc_hashtable_table_size(ht), 32);
        EXPECT_EQ(vorn_conc_hashtable_remove(ht, key(keys[static_cast<size_t>(i)])), key(7));
    }
    EXPECT_EQ(vorn_conc_hashtable_table_size(ht), c.expected_size);
    EXPECT_EQ(vorn_conc_hashtable_element_count(ht), c.live);
    // The rebuild carries over only live pairs, so no tombstone remains at either size.
    EXPECT_EQ(vorn_conc_hashtable_tombstone_count(ht), 0);
    for (int i = 0; i < 24; i++)
        EXPECT_EQ(vorn_conc_hashtable_lookup(ht, key(keys[static_cast<size_t>(i)])), i < c.live ? key(7) : nullptr);
    vorn_conc_hashtable_destroy(ht);
    vorn_thread_hazardous_try_free_all();
}

// 13 tombstones of 24 rebuild at the same size; 12 of 24 double it.
INSTANTIATE_TEST_SUITE_P(Shares, ConcHashTableTombstones, testing::Values(TombstoneCase{11, 32}, TombstoneCase{12, 64}));

TEST(ConcHashTable, InsertOfPresentKeyAnswersTheStoredValue)
{
    threads_test_init();
    VornConcurrentHashTable* ht = vorn_conc_hashtable_new(nullptr, nullptr);
    vorn_conc_hashtable_insert(ht, key(7), key(70));
    // The second insert answers the old value and does not overwrite it, as the lookup below
    // confirms.
    EXPECT_EQ(vorn_conc_hashtable_insert(ht, key(7), key(71)), key(70));
    EXPECT_EQ(vorn_conc_hashtable_lookup(ht, key(7)), key(70));
    EXPECT_EQ(vorn_conc_hashtable_element_count(ht), 1);
    // Removing an absent key answers null and must change neither the element count nor the
    // tombstone count.
    EXPECT_EQ(vorn_conc_hashtable_remove(ht, key(8)), nullptr);
    EXPECT_EQ(vorn_conc_hashtable_element_count(ht), 1);
    EXPECT_EQ(vorn_conc_hashtable_tombstone_count(ht), 0);
    vorn_conc_hashtable_destroy(ht);
}

TEST(ConcHashTable, InsertLooksPastTombstonesBeforeReusingOne)
{
    threads_test_init();
    // A constant hash puts all keys on one probe path, so key 3 can only be reached by passing the
    // slots of keys 1 and 2.
    VornConcurrentHashTable* ht = vorn_conc_hashtable_new(same_hash, nullptr);
    vorn_conc_hashtable_insert(ht, key(1), key(10));
    vorn_conc_hashtable_insert(ht, key(2), key(20));
    vorn_conc_hashtable_insert(ht, key(3), key(30));
    vorn_conc_hashtable_remove(ht, key(1)); // a tombstone before key 3 on the probe path
    EXPECT_EQ(vorn_conc_hashtable_insert(ht, key(3), key(31)), key(30)) << "key 3 would be stored twice";
    EXPECT_EQ(vorn_conc_hashtable_remove(ht, key(3)), key(30));
    EXPECT_EQ(vorn_conc_hashtable_lookup(ht, key(3)), nullptr);
    // A new key takes the first tombstone.
    EXPECT_EQ(vorn_conc_hashtable_insert(ht, key(4), key(40)), nullptr);
    // Removing keys 1 and 3 left two tombstones; key 4 reused one of them, so one is left.
    EXPECT_EQ(vorn_conc_hashtable_tombstone_count(ht), 1);
    EXPECT_EQ(vorn_conc_hashtable_lookup(ht, key(4)), key(40));
    EXPECT_EQ(vorn_conc_hashtable_lookup(ht, key(2)), key(20));
    vorn_conc_hashtable_destroy(ht);
}

// The walk meets every live pair once, across a rebuild, and skips removed ones.
TEST(ConcHashTable, ForeachVisitsEachLivePairOnce)
{
    threads_test_init();
    VornConcurrentHashTable* ht = vorn_conc_hashtable_new(nullptr, nullptr);
    // 40 pairs cannot fit in the initial 32 slots, so the table has been rebuilt before the walk.
    for (uintptr_t k = 1; k <= 40; k++)
        vorn_conc_hashtable_insert(ht, key(k), key(k * 10));
    vorn_conc_hashtable_remove(ht, key(5));
    vorn_conc_hashtable_remove(ht, key(6));
    // 41 entries let a key serve directly as its index; entry 0 stays unused.
    std::vector<int> seen(41, 0);
    vorn_conc_hashtable_foreach(
        ht,
        [](void* k, void* v, void* data) {
            // The callback captures nothing, so the counters arrive through the data pointer. A
            // pair with a wrong value is not counted and shows up as 0 below.
            auto* counts = static_cast<std::vector<int>*>(data);
            uintptr_t n = reinterpret_cast<uintptr_t>(k);
            if (n < counts->size() && reinterpret_cast<uintptr_t>(v) == n * 10)
                (*counts)[n]++;
        },
        &seen);
    for (uintptr_t k = 1; k <= 40; k++)
        EXPECT_EQ(seen[k], k == 5 || k == 6 ? 0 : 1) << k;
    vorn_conc_hashtable_destroy(ht);
}

TEST(ConcHashTable, EqualityFunctionAndDestroyFunctions)
{
    threads_test_init();
    // Static, so that the destroy lambdas can reach the counters without capturing. They are set
    // to zero separately because a static keeps its value if the test is repeated in one process.
    static int keys_destroyed, values_destroyed;
    keys_destroyed = values_destroyed = 0;
    // Hash and equality both look at the last digit, so keys that compare equal also hash alike:
    // 13 finds the pair of 3, and 25 removes the pair of 5.
    auto hash = [](const void* k) -> uint32_t { return static_cast<uint32_t>(reinterpret_cast<uintptr_t>(k) % 10); };
    auto equal = [](const void* a, const void* b) {
        return reinterpret_cast<uintptr_t>(a) % 10 == reinterpret_cast<uintptr_t>(b) % 10;
    };
    VornConcurrentHashTable* ht = vorn_conc_hashtable_new_full(
        hash, equal, [](void*) { keys_destroyed++; }, [](void*) { values_destroyed++; });
    vorn_conc_hashtable_insert(ht, key(3), key(300));
    vorn_conc_hashtable_insert(ht, key(5), key(500));
    vorn_conc_hashtable_insert(ht, key(8), key(800));
    EXPECT_EQ(vorn_conc_hashtable_lookup(ht, key(13)), key(300));
    EXPECT_EQ(vorn_conc_hashtable_remove(ht, key(25)), key(500));
    EXPECT_EQ(keys_destroyed, 1);
    EXPECT_EQ(values_destroyed, 1);
    // Two pairs are still stored, so destroying the table raises both counters from 1 to 3.
    vorn_conc_hashtable_destroy(ht);
    EXPECT_EQ(keys_destroyed, 3);
    EXPECT_EQ(values_destroyed, 3);
}

TEST(ConcHashTableDeathTest, InvalidKeysAndValuesFail)
{
    // In this style the child process runs the test binary afresh instead of continuing from a
    // bare fork, so the thread layer is set up inside the death statement.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    struct Case {
        void* k;
        void* v;
        const char* message;
    };
    // Null and TOMBSTONE are refused as keys. A stored null value would look like a miss, since
    // lookup answers null for an absent key.
    for (const Case& c : {Case{nullptr, key(1), "key != NULL && key != TOMBSTONE"},
                          Case{TOMBSTONE, key(1), "key != NULL && key != TOMBSTONE"},
                          Case{key(1), nullptr, "value != NULL"}}) {
        EXPECT_DEATH(
            {
                threads_test_init();
                vorn_conc_hashtable_insert(vorn_conc_hashtable_new(nullptr, nullptr), c.k, c.v);
            },
            c.message);
    }
}

// One writer keeps inserting new keys (forcing rebuilds) and removing the newest ones while
// readers check that every key inserted before they looked is found with its value.
TEST(ConcHashTable, ReadersRacingRebuildsFindEveryPriorKey)
{
    threads_test_init();
    VornConcurrentHashTable* ht = vorn_conc_hashtable_new(nullptr, nullptr);
#if defined(__SANITIZE_ADDRESS__)
    constexpr uintptr_t kKeys = 6000;
#else
    constexpr uintptr_t kKeys = 60000;
#endif
    // The highest key whose insert has completed; readers only probe keys from 1 up to it.
    std::atomic<uintptr_t> published{0};
    std::atomic<bool> stop{false}, missing{false};
    constexpr int kReaders = 7;
    std::atomic<int> readers_started{0};
    std::vector<std::thread> readers;
    for (int t = 0; t < kReaders; t++) {
        readers.emplace_back([&, t] {
            // Each reader attaches before its first lookup and detaches after its last.
            vorn_thread_info_attach();
            readers_started++;
            uintptr_t probe = static_cast<uintptr_t>(t);
            while (!stop.load()) {
                uintptr_t limit = published.load();
                // Nothing is published yet; going on would also divide by zero in the modulo
                // below.
                if (!limit)
                    continue;
                // A linear congruential step that wraps at 64 bits, seeded differently for each
                // reader. Its low bits repeat quickly, so the next line shifts them out.
                probe = probe * 6364136223846793005ull + 1442695040888963407ull;
                // The result lies in 1..limit: with limit 5 and a shifted value of 12 it is 1 + 2
                // = 3.
                uintptr_t k = 1 + (probe >> 11) % limit;
                // The value follows from the key, so a reader can check it without shared data. A
                // failure is only flagged here and asserted after the join.
                if (vorn_conc_hashtable_lookup(ht, key(k)) != key(k * 2))
                    missing = true;
            }
            vorn_thread_info_detach();
        });
    }
    // A start barrier: with few cores the writer could otherwise finish before any reader runs.
    wait_or_abort([&] { return readers_started.load() == kReaders; });
    for (uintptr_t k = 1; k <= kKeys; k++) {
        vorn_conc_hashtable_insert(ht, key(k), key(k * 2));
        // Must come after the insert: published first, a reader could look up a key that is not
        // stored yet and report it missing.
        published.store(k);
        // Churn: a short-lived key that leaves a tombstone behind.
        vorn_conc_hashtable_insert(ht, key(k + 1000000000), key(1));
        // The offset keeps these keys far above kKeys, so the removal never touches a key that
        // readers probe.
        vorn_conc_hashtable_remove(ht, key(k + 1000000000));
    }
    // The readers must have stopped and been joined before the table they use is destroyed.
    stop = true;
    for (auto& r : readers)
        r.join();
    EXPECT_FALSE(missing.load());
    // Shows that the table grew during the run, so the readers did race at least one rebuild.
    EXPECT_GT(vorn_conc_hashtable_table_size(ht), 32);
    vorn_conc_hashtable_destroy(ht);
    vorn_thread_hazardous_try_free_all();
}

} // namespace
