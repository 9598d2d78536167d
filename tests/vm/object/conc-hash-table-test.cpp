// VornConcGHashTable: growth at three quarters, same-size rebuilds that drop tombstones, the
// value-then-key publication, tombstones by key kind, and readers racing one writer on both
// hazard read paths.
#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <thread>
#include <vector>

#include "utils/lock-free/hazard-pointer.h"
#include "vm/tables/conc-gc-hash-table.h"
#include "vm/objects/object-services.h"
#include "collector-roots.h"
#include "support/bounded-wait.h"
#include "support/host-start.h"
#include "utils/threads/vorn-threads.h"

namespace {

void *key_of(uintptr_t n) { return reinterpret_cast<void *>(n * 8); }
void *value_of(uintptr_t n) { return reinterpret_cast<void *>(n * 8 + 0x100000); }

class ConcGHashTable : public testing::Test {
protected:
    void SetUp() override { test_host_start::enter_managed_thread(); }
    VornConcGHashTable *make(VornGHashGCType type = VORN_HASH_CONSERVATIVE_GC)
    {
        return vorn_conc_g_hash_table_new_type(nullptr, nullptr, type, VORN_ROOT_SOURCE_DOMAIN, nullptr, "Conc Table");
    }
};

TEST_F(ConcGHashTable, DoublesOnTheInsertAfterTwentyFourElements)
{
    VornConcGHashTable *hash = make();
    EXPECT_EQ(hash->table->table_size, 32);
    EXPECT_EQ(hash->overflow_count, 24);
    for (uintptr_t i = 1; i <= 24; i++)
        EXPECT_EQ(vorn_conc_g_hash_table_insert(hash, key_of(i), value_of(i)), nullptr);
    EXPECT_EQ(hash->table->table_size, 32);
    vorn_conc_g_hash_table_insert(hash, key_of(25), value_of(25));
    EXPECT_EQ(hash->table->table_size, 64);
    EXPECT_EQ(hash->overflow_count, 48);
    for (uintptr_t i = 1; i <= 25; i++)
        EXPECT_EQ(vorn_conc_g_hash_table_lookup(hash, key_of(i)), value_of(i));
    vorn_conc_g_hash_table_destroy(hash);
}

TEST_F(ConcGHashTable, RebuildsAtTheSameSizeWhenTombstonesExceedHalf)
{
    VornConcGHashTable *hash = make();
    for (uintptr_t i = 1; i <= 23; i++)
        vorn_conc_g_hash_table_insert(hash, key_of(i), value_of(i));
    for (uintptr_t i = 1; i <= 13; i++)
        EXPECT_EQ(vorn_conc_g_hash_table_remove(hash, key_of(i)), value_of(i));
    EXPECT_EQ(hash->tombstone_count, 13);
    EXPECT_EQ(hash->element_count, 23);
    // The 24th slot filled reaches the threshold; the insert after it rebuilds.
    vorn_conc_g_hash_table_insert(hash, key_of(100), value_of(100));
    EXPECT_EQ(hash->element_count, 24);
    VornConcGHashBuckets *before = hash->table;
    vorn_conc_g_hash_table_insert(hash, key_of(101), value_of(101));
    EXPECT_NE(hash->table, before);
    EXPECT_EQ(hash->table->table_size, 32);
    EXPECT_EQ(hash->tombstone_count, 0);
    EXPECT_EQ(hash->element_count, 12);
    for (uintptr_t i = 1; i <= 23; i++)
        EXPECT_EQ(vorn_conc_g_hash_table_lookup(hash, key_of(i)), i <= 13 ? nullptr : value_of(i));
    EXPECT_EQ(vorn_conc_g_hash_table_lookup(hash, key_of(101)), value_of(101));
    vorn_conc_g_hash_table_destroy(hash);
}

TEST_F(ConcGHashTable, AnExistingKeyKeepsItsValueAndATombstoneIsReused)
{
    VornConcGHashTable *hash = make();
    vorn_conc_g_hash_table_insert(hash, key_of(1), value_of(1));
    EXPECT_EQ(vorn_conc_g_hash_table_insert(hash, key_of(1), value_of(2)), value_of(1));
    EXPECT_EQ(vorn_conc_g_hash_table_lookup(hash, key_of(1)), value_of(1));
    EXPECT_EQ(vorn_conc_g_hash_table_remove(hash, key_of(1)), value_of(1));
    EXPECT_EQ(vorn_conc_g_hash_table_remove(hash, key_of(1)), nullptr);
    vorn_conc_g_hash_table_insert(hash, key_of(1), value_of(3));
    EXPECT_EQ(hash->tombstone_count, 0);
    EXPECT_EQ(hash->element_count, 1);
    void *orig = nullptr, *value = nullptr;
    EXPECT_TRUE(vorn_conc_g_hash_table_lookup_extended(hash, key_of(1), &orig, &value));
    EXPECT_EQ(orig, key_of(1));
    EXPECT_EQ(value, value_of(3));
    vorn_conc_g_hash_table_destroy(hash);
}

TEST_F(ConcGHashTable, TombstoneKeyIsTheDomainObjectOnlyForManagedKeys)
{
    for (VornGHashGCType type : {VORN_HASH_CONSERVATIVE_GC, VORN_HASH_KEY_GC, VORN_HASH_VALUE_GC, VORN_HASH_KEY_VALUE_GC}) {
        SCOPED_TRACE(type);
        VornConcGHashTable *hash = make(type);
        vorn_conc_g_hash_table_insert(hash, key_of(5), value_of(5));
        vorn_conc_g_hash_table_remove(hash, key_of(5));
        void *expected = (type & VORN_HASH_KEY_GC) ? static_cast<void *>(vorn_get_ephemeron_tombstone())
                                                   : reinterpret_cast<void *>(~(uintptr_t)0);
        int found = 0;
        for (int32_t i = 0; i < hash->table->table_size; i++)
            found += hash->table->keys[i] == expected;
        EXPECT_EQ(found, 1);
        EXPECT_EQ(collector_roots::root_size(hash->table->keys), (type & VORN_HASH_KEY_GC) ? 32 * sizeof(void *) : 0);
        EXPECT_EQ(collector_roots::root_size(hash->table->values), (type & VORN_HASH_VALUE_GC) ? 32 * sizeof(void *) : 0);
        vorn_conc_g_hash_table_destroy(hash);
    }
}

// Readers take the bucket record with the light hazard read: with the compiler barrier while
// the system grants the process barrier, and with the fence after switching it off.
class ConcGHashTableRace : public ConcGHashTable, public testing::WithParamInterface<bool> {};

TEST_P(ConcGHashTableRace, ReadersRacingAWriterNeverMissAPresentKey)
{
    // Keys 1..64 stay present throughout; the writer churns other keys through inserts,
    // removals, doublings and same-size rebuilds while eight readers look the stable ones up,
    // and frees the replaced bucket records while they read.
    bool previous = vorn_hazard_pointer_set_process_barrier(GetParam());
    constexpr int kReaders = 8;
    constexpr uintptr_t kStable = 64;
    constexpr int kRounds = 400;
    VornConcGHashTable *hash = make(VORN_HASH_VALUE_GC);
    for (uintptr_t i = 1; i <= kStable; i++)
        vorn_conc_g_hash_table_insert(hash, key_of(i), value_of(i));
    std::atomic<bool> done{false};
    std::atomic<long> misses{0}, lookups{0};
    std::atomic<int> readers_started{0};
    std::vector<std::thread> readers;
    for (int r = 0; r < kReaders; r++) {
        readers.emplace_back([&, r] {
            // A thread of the thread layer, with its own hazard slots; the keys and values are
            // no managed objects, so it needs no managed thread.
            vorn_thread_info_attach();
            uintptr_t i = (uintptr_t)r;
            bool counted = false;
            while (!done.load(std::memory_order_acquire)) {
                uintptr_t k = i++ % kStable + 1;
                if (vorn_conc_g_hash_table_lookup(hash, key_of(k)) != value_of(k))
                    misses++;
                lookups++;
                if (!counted)
                    readers_started++;
                counted = true;
            }
            vorn_thread_info_detach();
        });
    }
    // A start barrier: on two cores the writer could otherwise finish before any reader runs.
    test_host_start::in_gc_safe([&] { test_wait::wait_or_abort([&] { return readers_started.load() == kReaders; }); });
    for (int round = 0; round < kRounds; round++) {
        uintptr_t base = 1000 + (uintptr_t)round * 50;
        for (uintptr_t i = 0; i < 50; i++)
            vorn_conc_g_hash_table_insert(hash, key_of(base + i), value_of(base + i));
        for (uintptr_t i = 0; i < 50; i++)
            vorn_conc_g_hash_table_remove(hash, key_of(base + i));
        if (round % 8 == 0)
            vorn_thread_hazardous_try_free_all();
    }
    done = true;
    test_host_start::in_gc_safe([&] {
        for (std::thread &t : readers)
            t.join();
    });
    EXPECT_EQ(misses.load(), 0);
    EXPECT_GT(lookups.load(), 0);
    vorn_conc_g_hash_table_destroy(hash);
    vorn_thread_hazardous_try_free_all();
    EXPECT_EQ(vorn_hazard_pointer_delayed_free_count(), 0u);
    vorn_hazard_pointer_set_process_barrier(previous);
}

INSTANTIATE_TEST_SUITE_P(ReadPaths, ConcGHashTableRace, testing::Values(true, false),
                         [](const testing::TestParamInfo<bool> &info) {
                             return std::string(info.param ? "LightReads" : "FencedReads");
                         });

} // namespace
