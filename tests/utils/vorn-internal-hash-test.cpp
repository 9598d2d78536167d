// Tests of the intrusive hash table (insertion order within chains, resizing at an average
// chain of three, removal and re-insertion, apply, and the fatal misuse checks) and of the
// two-level property hash.
#include "utils/data/vorn-internal-hash.h"
#include "utils/data/vorn-property-hash.h"

#include <gtest/gtest.h>

#include <set>
#include <vector>

namespace {

// The table links the items themselves through next and stores pointers to them, so an item must
// stay at its address while it is in the table.
struct Item {
    void *key;
    Item *next;
    int id;
};

// The hash is the low 32 bits of the key, so a test can choose its bucket: with 11 buckets, key 14
// lands in 14 % 11 = 3.
uint32_t hash_key(void *key) { return uint32_t(reinterpret_cast<uintptr_t>(key)); }
void *extract_key(void *value) { return static_cast<Item *>(value)->key; }
// Returns the address of the link rather than its value, so the table can rewrite the chain as
// well as follow it.
void **next_of(void *value) { return reinterpret_cast<void **>(&static_cast<Item *>(value)->next); }
void *key_of(uintptr_t n) { return reinterpret_cast<void *>(n); }

class InternalHash : public ::testing::Test {
protected:
    void SetUp() override {
        table_ = VornInternalHashTable{};
        vorn_internal_hash_table_init(&table_, hash_key, extract_key, next_of);
    }
    // Also runs after MisuseIsFatal, which has already destroyed the table itself, so a second
    // destroy has to be harmless.
    void TearDown() override { vorn_internal_hash_table_destroy(&table_); }
    void insert(Item &item) { vorn_internal_hash_table_insert(&table_, item.key, &item); }
    VornInternalHashTable table_;
};

TEST_F(InternalHash, StartsWithElevenBuckets) {
    EXPECT_EQ(table_.size, 11);
    EXPECT_EQ(table_.num_entries, 0);
    EXPECT_EQ(vorn_internal_hash_table_lookup(&table_, key_of(5)), nullptr);
}

TEST_F(InternalHash, ResizesOnThirtyThirdInsertToThirtySeven) {
    // Sized up front because the table holds pointers to the elements; growing the vector later
    // would move them.
    std::vector<Item> items(40);
    for (int i = 0; i < 40; i++) {
        items[i] = Item{key_of(uintptr_t(i) * 7 + 1), nullptr, i};
        insert(items[i]);
        EXPECT_EQ(table_.num_entries, i + 1);
        // 32 entries still fit 11 buckets. The 33rd makes 33 / 11 = 3 and triggers the growth
        // within that same insert.
        EXPECT_EQ(table_.size, i + 1 < 33 ? 11 : 37) << "after insert " << i + 1;
    }
    // Looks up the items again after the growth, so one lost while the chains were rebuilt would
    // show.
    for (const Item &item : items)
        EXPECT_EQ(vorn_internal_hash_table_lookup(&table_, item.key), &item);
}

TEST_F(InternalHash, NewValuesGoToChainHead) {
    Item first{key_of(3), nullptr, 1}, second{key_of(14), nullptr, 2}; // same bucket of 11
    insert(first);
    insert(second);
    EXPECT_EQ(table_.table[3], &second);
    EXPECT_EQ(second.next, &first);
}

TEST_F(InternalHash, RemoveUnlinksAndCounts) {
    // Keys 3, 14 and 25 all leave 3 modulo 11. The chain is therefore 25, 14, 3, and removing 14
    // unlinks from the middle.
    Item a{key_of(3), nullptr, 1}, b{key_of(14), nullptr, 2}, c{key_of(25), nullptr, 3};
    insert(a);
    insert(b);
    insert(c);
    EXPECT_TRUE(vorn_internal_hash_table_remove(&table_, key_of(14)));
    // A failed removal, whether of a key already taken out or of one never stored, returns false
    // and must not lower the count.
    EXPECT_FALSE(vorn_internal_hash_table_remove(&table_, key_of(14)));
    EXPECT_FALSE(vorn_internal_hash_table_remove(&table_, key_of(99)));
    EXPECT_EQ(table_.num_entries, 2);
    EXPECT_EQ(vorn_internal_hash_table_lookup(&table_, key_of(14)), nullptr);
    EXPECT_EQ(vorn_internal_hash_table_lookup(&table_, key_of(3)), &a);
    EXPECT_EQ(vorn_internal_hash_table_lookup(&table_, key_of(25)), &c);
    EXPECT_EQ(b.next, &a); // the removed value's own link is left alone
    // Insert demands a null link, so a removed value has to be reset by its owner before it goes
    // back in.
    b.next = nullptr;
    insert(b);
    EXPECT_EQ(vorn_internal_hash_table_lookup(&table_, key_of(14)), &b);
}

void collect(void *value, void *user_data) { static_cast<std::vector<int> *>(user_data)->push_back(static_cast<Item *>(value)->id); }

TEST_F(InternalHash, ApplyVisitsEveryValueBucketOrder) {
    Item a{key_of(12), nullptr, 1}, b{key_of(1), nullptr, 2}, c{key_of(23), nullptr, 3}, d{key_of(5), nullptr, 4};
    for (Item *item : {&a, &b, &c, &d})
        insert(*item);
    std::vector<int> seen;
    vorn_internal_hash_table_apply(&table_, collect, &seen);
    EXPECT_EQ(seen, (std::vector<int>{3, 2, 1, 4})); // bucket 1 (23, 1, 12), then bucket 5
}

using InternalHashDeathTest = InternalHash;

TEST_F(InternalHashDeathTest, MisuseIsFatal) {
    Item a{key_of(3), nullptr, 1};
    insert(a);
    Item wrong_key{key_of(4), nullptr, 2};
    // The death-test statement runs in a child process, so the table in this process still holds
    // only the first item afterwards.
    EXPECT_DEATH(vorn_internal_hash_table_insert(&table_, key_of(5), &wrong_key), "table->key_extract\\(value\\) == key");
    Item duplicate{key_of(3), nullptr, 3};
    EXPECT_DEATH(vorn_internal_hash_table_insert(&table_, key_of(3), &duplicate),
                 "vorn_internal_hash_table_lookup \\(table, key\\) == NULL");
    // Key 3 has to be gone first; otherwise the later insert would stop at the duplicate check and
    // not reach the check of the link.
    ASSERT_TRUE(vorn_internal_hash_table_remove(&table_, key_of(3)));
    Item other{key_of(9), nullptr, 4};
    a.next = &other; // still carries its old link
    EXPECT_DEATH(insert(a), "\\*\\(table->next_value \\(value\\)\\) == NULL");
    vorn_internal_hash_table_destroy(&table_);
    EXPECT_DEATH(vorn_internal_hash_table_lookup(&table_, key_of(3)), "table->table != NULL");
}

class PropertyHash : public ::testing::Test {
protected:
    void SetUp() override { hash_ = vorn_property_hash_new(); }
    void TearDown() override { vorn_property_hash_destroy(hash_); }
    VornPropertyHash *hash_;
    // Only the addresses of these elements matter, as object keys and stored values; their
    // contents are not read.
    int objects_[3] = {};
    int values_[4] = {};
};

TEST_F(PropertyHash, StoresPerPropertyAndObject) {
    vorn_property_hash_insert(hash_, &objects_[0], 1, &values_[0]);
    vorn_property_hash_insert(hash_, &objects_[0], 2, &values_[1]);
    vorn_property_hash_insert(hash_, &objects_[1], 1, &values_[2]);
    EXPECT_EQ(vorn_property_hash_lookup(hash_, &objects_[0], 1), &values_[0]);
    EXPECT_EQ(vorn_property_hash_lookup(hash_, &objects_[0], 2), &values_[1]);
    EXPECT_EQ(vorn_property_hash_lookup(hash_, &objects_[1], 1), &values_[2]);
    EXPECT_EQ(vorn_property_hash_lookup(hash_, &objects_[1], 2), nullptr);
    // Three kinds of miss give null: a known object without that property, an object never stored,
    // and a property never used.
    EXPECT_EQ(vorn_property_hash_lookup(hash_, &objects_[2], 1), nullptr);
    EXPECT_EQ(vorn_property_hash_lookup(hash_, &objects_[0], 7), nullptr);
    // Inserting again for the same object and property replaces the value, unlike the table above,
    // where a duplicate key is fatal.
    vorn_property_hash_insert(hash_, &objects_[0], 1, &values_[3]);
    EXPECT_EQ(vorn_property_hash_lookup(hash_, &objects_[0], 1), &values_[3]);
}

TEST_F(PropertyHash, RemoveObjectClearsEveryProperty) {
    for (uint32_t property = 0; property < 5; property++) {
        vorn_property_hash_insert(hash_, &objects_[0], property, &values_[0]);
        vorn_property_hash_insert(hash_, &objects_[1], property, &values_[1]);
    }
    vorn_property_hash_remove_object(hash_, &objects_[0]);
    // This object was never stored, so removing it must change nothing, as the lookups for the
    // second object confirm.
    vorn_property_hash_remove_object(hash_, &objects_[2]);
    for (uint32_t property = 0; property < 5; property++) {
        EXPECT_EQ(vorn_property_hash_lookup(hash_, &objects_[0], property), nullptr);
        EXPECT_EQ(vorn_property_hash_lookup(hash_, &objects_[1], property), &values_[1]);
    }
}

}  // namespace
