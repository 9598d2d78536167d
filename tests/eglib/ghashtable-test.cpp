// GHashTable: identity and string maps, replacement rules, destroy callbacks, the rebuild
// schedule, walks, removal, and the spaced-prime helper.
#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <random>
#include <string>
#include <unordered_map>
#include <vector>

#include "eglib/glib.h"
#include "log-capture.h"

namespace {

// Turns a plain integer into a pointer-sized key or value. The tests compare these pointers and
// cast them back but do not dereference them, so any number will do, and 0 gives the null pointer.
void *as_key(uintptr_t value)
{
    return reinterpret_cast<void *>(value);
}

// Log of the strings handed to destroy_string, in call order. It outlives a single test, so a test
// that reads it must clear it first, or entries from an earlier test would be counted too.
std::vector<std::string> destroyed;
// Copies the text before freeing it, since the log must not point into released memory. A table
// using this callback must own heap strings from the matching allocator; a string literal stored
// in it would be passed to the free function.
void destroy_string(void *text)
{
    destroyed.push_back(static_cast<char *>(text));
    vorneg_g_free(text);
}

TEST(GHashTable, NullFunctionsMapPointersByIdentityAndAllowTheNullKey)
{
    GHashTable *hash = vorneg_g_hash_table_new(nullptr, nullptr);
    int a = 0, b = 0;
    g_hash_table_insert(hash, &a, as_key(1));
    g_hash_table_insert(hash, &b, as_key(2));
    // Insert and lookup accept a null key, while contains refuses it further down with a logged
    // assertion and a false result, even though the key is present.
    g_hash_table_insert(hash, nullptr, as_key(3));
    EXPECT_EQ(vorneg_g_hash_table_lookup(hash, &a), as_key(1));
    EXPECT_EQ(vorneg_g_hash_table_lookup(hash, &b), as_key(2));
    EXPECT_EQ(vorneg_g_hash_table_lookup(hash, nullptr), as_key(3));
    EXPECT_EQ(hash->table[0]->key, nullptr) << "the null key hashes to bucket 0";
    EXPECT_EQ(vorneg_g_hash_table_size(hash), 3u);

    UnifiedLogCapture log;
    EXPECT_FALSE(vorneg_g_hash_table_contains(hash, nullptr));
    ASSERT_EQ(log.entries().size(), 1u);
    EXPECT_NE(log.entries()[0].message.find("assertion 'key != NULL' failed"), std::string::npos);
    EXPECT_TRUE(vorneg_g_hash_table_contains(hash, &a));
    vorneg_g_hash_table_destroy(hash);
}

TEST(GHashTable, InsertKeepsTheFirstKeyAndReplaceTakesTheNewOne)
{
    destroyed.clear();
    GHashTable *hash = vorneg_g_hash_table_new_full(vorneg_g_str_hash, vorneg_g_str_equal,
                                                    destroy_string, destroy_string);
    char *first_key = vorneg_strdup("k");
    g_hash_table_insert(hash, first_key, vorneg_strdup("v1"));

    char *second_key = vorneg_strdup("k");
    // The key already exists, so the table keeps first_key and swaps the value. It does not take
    // over second_key, which is why the test has to free that copy itself.
    g_hash_table_insert(hash, second_key, vorneg_strdup("v2"));
    EXPECT_EQ(destroyed, std::vector<std::string>{"v1"}) << "insert destroys only the old value";
    void *stored_key = nullptr;
    void *stored_value = nullptr;
    ASSERT_TRUE(vorneg_g_hash_table_lookup_extended(hash, "k", &stored_key, &stored_value));
    // Both key copies have the same text, so comparing addresses is the way to tell which one the
    // table kept.
    EXPECT_EQ(stored_key, first_key);
    EXPECT_STREQ(static_cast<char *>(stored_value), "v2");
    vorneg_g_free(second_key);  // neither stored nor destroyed by the table

    destroyed.clear();
    char *third_key = vorneg_strdup("k");
    // Replace takes over both new pointers and destroys the old pair, the key before the value.
    // The log therefore reads k, v2, where k is the text of first_key.
    g_hash_table_replace(hash, third_key, vorneg_strdup("v3"));
    EXPECT_EQ(destroyed, (std::vector<std::string>{"k", "v2"}));
    // The value output may be null when the caller wants the stored key alone.
    ASSERT_TRUE(vorneg_g_hash_table_lookup_extended(hash, "k", &stored_key, nullptr));
    EXPECT_EQ(stored_key, third_key);
    EXPECT_EQ(vorneg_g_hash_table_size(hash), 1u);

    destroyed.clear();
    // Destroying the table runs the callbacks on the remaining pair, again key first. A null table
    // is accepted as well, as the last call of this test requires.
    vorneg_g_hash_table_destroy(hash);
    EXPECT_EQ(destroyed, (std::vector<std::string>{"k", "v3"}));
    vorneg_g_hash_table_destroy(nullptr);
}

TEST(GHashTable, LookupOfAbsentKeyLeavesOutPointersAlone)
{
    GHashTable *hash = vorneg_g_hash_table_new(vorneg_g_str_hash, vorneg_g_str_equal);
    g_hash_table_insert(hash, const_cast<char *>("present"), nullptr);
    // Non-null start values make a stray write visible: a failed lookup that cleared its outputs
    // would turn 7 and 8 into null.
    void *key = as_key(7), *value = as_key(8);
    EXPECT_FALSE(vorneg_g_hash_table_lookup_extended(hash, "absent", &key, &value));
    EXPECT_EQ(key, as_key(7));
    EXPECT_EQ(value, as_key(8));
    // The key is stored with a null value, so the true result is what tells it apart from a
    // missing key. The plain lookup returns null in both cases.
    EXPECT_TRUE(vorneg_g_hash_table_lookup_extended(hash, "present", &key, &value));
    EXPECT_EQ(value, nullptr);
    EXPECT_EQ(vorneg_g_hash_table_lookup(hash, "present"), nullptr) << "a stored null looks absent";
    vorneg_g_hash_table_destroy(hash);
}

TEST(GHashTable, RebuildScheduleFollowsTheDriftRule)
{
    // Insertion n (1-based) finds n - 1 entries; the rebuilds come at 41, 206 and 743 entries.
    struct Step {
        // The rows come in pairs on either side of a rebuild. With 41 entries the table still has
        // 11 buckets; the 42nd insertion takes it to 73 and moves the old size, 11, into
        // last_rehash. In the same way 207 entries give 251 and 73, and 744 give 823 and 251.
        uintptr_t entries_after;
        int32_t table_size;
        int32_t last_rehash;
    } steps[] = {
        {41, 11, 11}, {42, 73, 11}, {206, 73, 11}, {207, 251, 73}, {743, 251, 73}, {744, 823, 251},
    };
    GHashTable *hash = vorneg_g_hash_table_new(nullptr, nullptr);
    uintptr_t inserted = 0;
    // The count carries over from row to row, so entries_after must rise down the table. The keys
    // 1, 2, 3 and so on are all new, which keeps inserted equal to the number of entries.
    for (const Step &step : steps) {
        while (inserted < step.entries_after) {
            ++inserted;
            g_hash_table_insert(hash, as_key(inserted), as_key(inserted));
        }
        EXPECT_EQ(hash->table_size, step.table_size) << step.entries_after;
        EXPECT_EQ(hash->last_rehash, step.last_rehash) << step.entries_after;
    }
    // A rebuild has to move the existing entries to new buckets, so all 744 keys are looked up
    // again after three rebuilds.
    for (uintptr_t k = 1; k <= inserted; k++)
        ASSERT_EQ(vorneg_g_hash_table_lookup(hash, as_key(k)), as_key(k)) << "lost after rebuild: " << k;
    vorneg_g_hash_table_destroy(hash);
}

TEST(GHashTable, ForeachWalksBucketsInOrderFromEachChainHead)
{
    GHashTable *hash = vorneg_g_hash_table_new(nullptr, nullptr);
    // With 11 buckets, 1, 12 and 23 share bucket 1, since 12 % 11 and 23 % 11 are both 1. New
    // entries go to the head of the chain, so that bucket reads 23, 12, 1, between key 0 in bucket
    // 0 and key 5 in bucket 5.
    for (uintptr_t key : {1, 12, 0, 23, 5})
        g_hash_table_insert(hash, as_key(key), as_key(key * 10));
    std::vector<uintptr_t> order;
    // The callback is a plain function pointer, so the lambda cannot capture anything and receives
    // the vector through the user-data argument.
    vorneg_g_hash_table_foreach(
        hash, [](void *key, void *, void *seen) {
            static_cast<std::vector<uintptr_t> *>(seen)->push_back(reinterpret_cast<uintptr_t>(key));
        },
        &order);
    EXPECT_EQ(order, (std::vector<uintptr_t>{0, 23, 12, 1, 5}));

    std::vector<uintptr_t> iterated;
    GHashTableIter iter;
    vorneg_g_hash_table_iter_init(&iter, hash);
    void *key, *value;
    while (vorneg_g_hash_table_iter_next(&iter, &key, &value)) {
        EXPECT_EQ(reinterpret_cast<uintptr_t>(value), reinterpret_cast<uintptr_t>(key) * 10);
        iterated.push_back(reinterpret_cast<uintptr_t>(key));
    }
    EXPECT_EQ(iterated, order);
    // A slot index of -2 marks an iterator that has already reported the end. Asking it for
    // another entry is a fatal assertion, not a second false, so a loop must stop at the first
    // false.
    EXPECT_EQ(iter.slot_index, -2);
    EXPECT_DEATH(vorneg_g_hash_table_iter_next(&iter, nullptr, nullptr),
                 "condition `iter->slot_index != -2' not met");

    GHashTable *empty = vorneg_g_hash_table_new(nullptr, nullptr);
    // A finished iterator can be used again once it is initialised, here for a different table.
    // Null outputs are accepted by iter_next.
    vorneg_g_hash_table_iter_init(&iter, empty);
    EXPECT_FALSE(vorneg_g_hash_table_iter_next(&iter, nullptr, nullptr));
    vorneg_g_hash_table_destroy(empty);
    vorneg_g_hash_table_destroy(hash);
}

TEST(GHashTable, RemovalCallsDestroyFunctionsAndNeverShrinks)
{
    destroyed.clear();
    // The values are integers dressed as pointers, so there is no value callback; destroy_string
    // would try to read and free them.
    GHashTable *hash = vorneg_g_hash_table_new_full(vorneg_g_str_hash, vorneg_g_str_equal,
                                                    destroy_string, nullptr);
    for (int i = 0; i < 100; i++)
        g_hash_table_insert(hash, vorneg_g_strdup_printf("key%d", i), as_key(i));
    int32_t size_before = hash->table_size;

    // The literal matches by content, and the callback receives the table's own heap copy of the
    // key. The second attempt finds nothing and must not run the callback again, so the log still
    // has one entry.
    EXPECT_TRUE(vorneg_g_hash_table_remove(hash, "key7"));
    EXPECT_FALSE(vorneg_g_hash_table_remove(hash, "key7"));
    EXPECT_EQ(destroyed, std::vector<std::string>{"key7"});
    EXPECT_EQ(vorneg_g_hash_table_size(hash), 99u);

    // Entries for which the callback returns true are removed. Of the values 0 to 99 without 7, 50
    // are even, which leaves 49 odd ones.
    uint32_t removed = vorneg_g_hash_table_foreach_remove(
        hash, [](void *, void *value, void *) { return reinterpret_cast<uintptr_t>(value) % 2 == 0; },
        nullptr);
    EXPECT_EQ(removed, 50u) << "the even values 0 to 98";
    EXPECT_EQ(vorneg_g_hash_table_size(hash), 49u);
    EXPECT_EQ(vorneg_g_hash_table_lookup(hash, "key8"), nullptr);
    EXPECT_EQ(vorneg_g_hash_table_lookup(hash, "key9"), as_key(9));

    removed = vorneg_g_hash_table_foreach_remove(hash, [](void *, void *, void *) { return true; }, nullptr);
    EXPECT_EQ(removed, 49u);
    EXPECT_EQ(vorneg_g_hash_table_size(hash), 0u);
    EXPECT_EQ(hash->table_size, size_before);
    // The log was not cleared in between: 1 single removal, 50 even entries and 49 odd ones make
    // 100 destroyed keys.
    EXPECT_EQ(destroyed.size(), 100u);

    for (int i = 0; i < 10; i++)
        g_hash_table_insert(hash, vorneg_g_strdup_printf("again%d", i), nullptr);
    // Removing everything also runs the key callback, taking the log from 100 to 110, and leaves
    // the bucket count as it was, so the table can be filled again without growing from the start.
    vorneg_g_hash_table_remove_all(hash);
    EXPECT_EQ(vorneg_g_hash_table_size(hash), 0u);
    EXPECT_EQ(destroyed.size(), 110u);
    EXPECT_EQ(hash->table_size, size_before);
    vorneg_g_hash_table_destroy(hash);
}

TEST(GHashTable, PreconditionsOnANullTable)
{
    UnifiedLogCapture log;
    g_hash_table_insert(nullptr, as_key(1), as_key(1));
    EXPECT_EQ(vorneg_g_hash_table_lookup(nullptr, as_key(1)), nullptr);
    EXPECT_EQ(vorneg_g_hash_table_size(nullptr), 0u);
    EXPECT_FALSE(vorneg_g_hash_table_remove(nullptr, as_key(1)));
    // Four refused calls give four entries, one for each, along with the neutral results null, 0
    // and false.
    ASSERT_EQ(log.entries().size(), 4u);
    for (const CapturedLogEntry &entry : log.entries())
        EXPECT_NE(entry.message.find("assertion 'hash != NULL' failed"), std::string::npos) << entry.message;
}

TEST(GHashTable, WalksWithoutAFunctionAreRefused)
{
    GHashTable *hash = vorneg_g_hash_table_new(nullptr, nullptr);
    g_hash_table_insert(hash, as_key(1), as_key(1));
    // Capturing starts after the table is filled, so the two entries expected below belong to the
    // two refused walks.
    UnifiedLogCapture log;
    vorneg_g_hash_table_foreach(hash, nullptr, nullptr);
    EXPECT_EQ(vorneg_g_hash_table_foreach_remove(hash, nullptr, nullptr), 0u);
    ASSERT_EQ(log.entries().size(), 2u);
    for (const CapturedLogEntry &entry : log.entries())
        EXPECT_NE(entry.message.find("assertion 'func != NULL' failed"), std::string::npos) << entry.message;
    EXPECT_EQ(vorneg_g_hash_table_size(hash), 1u) << "nothing was removed";
    vorneg_g_hash_table_destroy(hash);
}

// A long random mix of operations checked against a standard map.
TEST(GHashTable, AgreesWithAReferenceMapUnderRandomOperations)
{
    // The table owns its key copies and frees them itself. The values are integers, so they get no
    // destroy function.
    GHashTable *hash = vorneg_g_hash_table_new_full(vorneg_g_str_hash, vorneg_g_str_equal, vorneg_g_free, nullptr);
    std::unordered_map<std::string, uintptr_t> reference;
    // The fixed seed repeats the same sequence in each run, so a failure can be reproduced.
    std::mt19937 random(1234);
    for (int step = 0; step < 20000; step++) {
        // With 3000 possible keys and 20000 steps a key comes up between six and seven times on
        // average, so replacing, removing and missing all occur often.
        std::string key = "k" + std::to_string(random() % 3000);
        switch (random() % 3) {
        case 0:
            // Replace takes ownership of the new key copy even when the key exists; insert would
            // leave that copy with the caller and leak it here. Storing step + 1 keeps values
            // non-null, because lookup returns null for a missing key.
            g_hash_table_replace(hash, vorneg_strdup(key.c_str()), as_key(step + 1));
            reference[key] = step + 1;
            break;
        case 1:
            EXPECT_EQ(vorneg_g_hash_table_remove(hash, key.c_str()), reference.erase(key) == 1);
            break;
        default: {
            auto found = reference.find(key);
            void *expected = found == reference.end() ? nullptr : as_key(found->second);
            ASSERT_EQ(vorneg_g_hash_table_lookup(hash, key.c_str()), expected) << key;
        }
        }
        ASSERT_EQ(vorneg_g_hash_table_size(hash), reference.size());
    }
    vorneg_g_hash_table_destroy(hash);
}

// Independent check of the trial-division rule: odd divisors below floor(sqrt(n)).
bool accepted_by_rule(uint32_t n)
{
    auto limit = static_cast<uint32_t>(std::floor(std::sqrt(static_cast<double>(n))));
    // The divisor 2 is not tried, so even numbers can pass: for 16 the limit is 4, only 3 is
    // tried, and 16 is accepted. Callers must therefore pass odd candidates.
    for (uint32_t j = 3; j < limit; j += 2)
        if (n % j == 0)
            return false;
    return true;
}

TEST(SpacedPrimes, ClosestFromTheListAndBeyondIt)
{
    struct Case {
        uint32_t x, expected;
    } cases[] = {
        {0, 11}, {11, 11}, {12, 19}, {74, 109}, {13845162, 13845163}, {13845163, 13845163},
        // Past the list the search starts just below x.
        {13845164, 13845163},
        // 4999 is prime and its square passes, since floor(sqrt(n)) itself is not tried.
        {24990002, 24990001},
        {0x7fffffffu, 0x7fffffffu}, {0x80000000u, 0x80000000u}, {0xffffffffu, 0xffffffffu},
    };
    // In the listed range the result is x or the next larger entry: 11 stays 11, while 12 gives
    // 19. Past the list it can fall below x, and the three largest inputs come back unchanged.
    for (const Case &c : cases)
        EXPECT_EQ(vorneg_g_spaced_primes_closest(c.x), c.expected) << c.x;

    uint32_t x = 50000000;
    // The start value is even, so x - 1 is odd, and steps of 2 keep it odd as accepted_by_rule
    // needs.
    uint32_t expected = x - 1;
    while (!accepted_by_rule(expected))
        expected += 2;
    EXPECT_EQ(vorneg_g_spaced_primes_closest(x), expected);
}

// The string hash as a plain loop: hash × 31 - byte over the bytes after the first and the
// terminator.
uint32_t reference_str_hash(const std::string &text)
{
    if (text.empty())
        return 0;
    uint32_t hash = 0;
    // The index runs up to size() itself, where c_str() holds the terminator. That adds a last
    // multiplication by 31. A one-character string has nothing but the terminator to process and
    // hashes to 0.
    for (size_t i = 1; i <= text.size(); i++)
        hash = hash * 31 - static_cast<unsigned char>(text.c_str()[i]);
    return hash;
}

TEST(HashFunctions, StringHashMatchesTheByteLoopAtEveryLength)
{
    std::mt19937 random(5);
    // Lengths 0 to 69 cover the short cases as well as many remainders, should the hash work on
    // several bytes at a time.
    for (size_t length = 0; length < 70; length++) {
        std::string text;
        // Bytes range from 1 to 255. A zero byte would end the C string early, while the reference
        // loop would go on to the full length.
        for (size_t i = 0; i < length; i++)
            text += static_cast<char>(1 + random() % 255);
        ASSERT_EQ(vorneg_g_str_hash(text.c_str()), reference_str_hash(text)) << "length " << length;
    }
}

TEST(HashFunctions, StringAndDirect)
{
    EXPECT_EQ(vorneg_g_str_hash(""), 0u);
    // The first byte does not enter the hash, so strings that differ only there collide by design
    // of the formula and must be told apart by the equality function.
    EXPECT_EQ(vorneg_g_str_hash("abc"), vorneg_g_str_hash("xbc"));
    EXPECT_NE(vorneg_g_str_hash("abc"), vorneg_g_str_hash("acb"));
    // hash = hash × 31 - byte over "b" and the terminator.
    EXPECT_EQ(vorneg_g_str_hash("ab"), static_cast<uint32_t>((0u * 31 - 'b') * 31 - 0));
    EXPECT_EQ(vorneg_g_str_hash("a\xff"), static_cast<uint32_t>((0u - 0xffu) * 31)) << "bytes are unsigned";

    char copy[] = "same";
    EXPECT_TRUE(vorneg_g_str_equal("same", copy));
    EXPECT_FALSE(vorneg_g_str_equal("same", "Same"));
    EXPECT_TRUE(vorneg_g_direct_equal(copy, copy));
    EXPECT_FALSE(vorneg_g_direct_equal(copy, copy + 1));
    // The direct hash keeps the low 32 bits of the pointer and drops 0x12345678.
    EXPECT_EQ(vorneg_g_direct_hash(as_key(0x1234567890abcdefull)), 0x90abcdefu);
}

}  // namespace
