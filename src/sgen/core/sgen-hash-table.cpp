// Chained hash table: the first growth registers the entry type and makes 13 buckets; later
// growths take the spaced prime closest to the entry count. Entries move to the head of their
// new bucket's chain on rehash.
#include "sgen/core/sgen-hash-table.h"

#include <cstring>

#include "eglib/ghashtable.h"
#include "eglib/goutput.h"
#include "sgen/core/sgen-internal.h"

// The table must already have buckets, because a size of 0 would make the modulo divide by zero.
// find_link tests for that itself, and replace gets there only after rehash_if_necessary.
static uint32_t bucket_of(SgenHashTable *table, const void *key) { return table->hash_func(key) % table->size; }

// Relinks the existing entries rather than copying them, so pointers into an entry's data stay
// valid across growth. On the first call there are no old buckets: size is 0, the loop does
// nothing and the final free receives null, which it ignores.
static void rehash(SgenHashTable *table)
{
    uint32_t new_size;
    if (!table->table) {
        // An entry takes its inline data plus the next and key words, so 8 bytes of data make a
        // 24-byte entry. A table that was cleaned comes through here again, and registering the
        // same size twice is accepted.
        sgen_register_fixed_internal_mem_type(table->entry_mem_type, table->data_size + 2 * sizeof(void *));
        new_size = 13;
    } else {
        new_size = vorneg_g_spaced_primes_closest(table->num_entries);
    }
    SgenHashTableEntry **new_buckets = (SgenHashTableEntry **)sgen_alloc_internal_dynamic(
        sizeof(SgenHashTableEntry *) * new_size, table->table_mem_type, true);
    for (uint32_t i = 0; i < table->size; ++i) {
        SgenHashTableEntry *entry = table->table[i];
        while (entry) {
            SgenHashTableEntry *next = entry->next;
            uint32_t hash = table->hash_func(entry->key) % new_size;
            entry->next = new_buckets[hash];
            new_buckets[hash] = entry;
            entry = next;
        }
    }
    sgen_free_internal_dynamic(table->table, sizeof(SgenHashTableEntry *) * table->size, table->table_mem_type);
    table->table = new_buckets;
    table->size = new_size;
}

// An empty table satisfies the test as 0 >= 0 and so gets its first 13 buckets. Those are replaced
// once a call finds 26 entries.
static void rehash_if_necessary(SgenHashTable *table)
{
    if (table->num_entries >= table->size * 2)
        rehash(table);
    if (!table->size)
        g_error("rehash guarantees size > 0");
}

// Without an equal_func, keys match by pointer identity.
static bool keys_equal(SgenHashTable *table, const void *stored, const void *key)
{
    return table->equal_func ? table->equal_func(stored, key) : stored == key;
}

// Returns the address of the pointer that leads to the match, either a bucket slot or the previous
// entry's next field. Remove can therefore unlink any entry by one store, with no special case for
// the chain's head.
static SgenHashTableEntry **find_link(SgenHashTable *table, const void *key)
{
    if (!table->size)
        return nullptr;
    SgenHashTableEntry **link = &table->table[bucket_of(table, key)];
    for (; *link; link = &(*link)->next) {
        if (keys_equal(table, (*link)->key, key))
            return link;
    }
    return nullptr;
}

void *sgen_hash_table_lookup(SgenHashTable *table, const void *key)
{
    SgenHashTableEntry **link = find_link(table, key);
    return link ? (*link)->data : nullptr;
}

// Returns true for a new entry and false for an overwritten one, which keeps its stored key.
// old_value is written only in the second case.
bool sgen_hash_table_replace(SgenHashTable *table, void *key, const void *new_value, void *old_value)
{
    // Growth must come before the search and the bucket computation, since both depend on the
    // current size.
    rehash_if_necessary(table);
    SgenHashTableEntry **link = find_link(table, key);
    if (link) {
        if (old_value)
            memcpy(old_value, (*link)->data, table->data_size);
        memcpy((*link)->data, new_value, table->data_size);
        return false;
    }
    SgenHashTableEntry *entry = (SgenHashTableEntry *)sgen_alloc_internal(table->entry_mem_type);
    entry->key = key;
    if (table->data_size)
        memcpy(entry->data, new_value, table->data_size);
    uint32_t hash = bucket_of(table, key);
    entry->next = table->table[hash];
    table->table[hash] = entry;
    ++table->num_entries;
    return true;
}

// The entry stays in its present chain, so new_key must fall in the same bucket as old_key or
// later lookups would search the wrong chain.
bool sgen_hash_table_set_key(SgenHashTable *table, const void *old_key, void *new_key)
{
    SgenHashTableEntry **link = find_link(table, old_key);
    if (!link)
        return false;
    (*link)->key = new_key;
    return true;
}

bool sgen_hash_table_remove(SgenHashTable *table, const void *key, void *data_return)
{
    rehash_if_necessary(table);
    SgenHashTableEntry **link = find_link(table, key);
    if (!link)
        return false;
    SgenHashTableEntry *entry = *link;
    *link = entry->next;
    --table->num_entries;
    // The data lives inside the entry, so it has to be copied out before the entry is freed.
    if (data_return)
        memcpy(data_return, entry->data, table->data_size);
    sgen_free_internal(entry, table->entry_mem_type);
    return true;
}

void sgen_hash_table_clean(SgenHashTable *table)
{
    if (!table->size) {
        if (table->table)
            g_error("clean should reset hash_table->table");
        if (table->num_entries)
            g_error("clean should reset hash_table->num_entries");
        return;
    }
    for (uint32_t i = 0; i < table->size; ++i) {
        SgenHashTableEntry *entry = table->table[i];
        while (entry) {
            SgenHashTableEntry *next = entry->next;
            sgen_free_internal(entry, table->entry_mem_type);
            entry = next;
        }
    }
    sgen_free_internal_dynamic(table->table, sizeof(SgenHashTableEntry *) * table->size, table->table_mem_type);
    // With the table pointer null and size 0, the next replace or remove starts over at 13
    // buckets.
    table->table = nullptr;
    table->size = 0;
    table->num_entries = 0;
}

void sgen_init_hash_table(void) {}
