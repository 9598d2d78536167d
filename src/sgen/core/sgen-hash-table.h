// The collector's chained hash table with values stored inline in the entries. Bucket arrays
// and entries come from the internal allocator; the table grows when its entries reach twice
// its buckets (checked on replace and remove) and never shrinks. No locking.
#pragma once

#include <cstddef>
#include <cstdint>

typedef uint32_t (*SgenHashFunc)(const void *key);
typedef bool (*SgenEqualFunc)(const void *stored_key, const void *key);

struct SgenHashTableEntry {
    SgenHashTableEntry *next;
    void *key;
    char data[]; // data_size bytes
};

struct SgenHashTable {
    int32_t table_mem_type;
    int32_t entry_mem_type;
    size_t data_size;
    SgenHashFunc hash_func;
    SgenEqualFunc equal_func;
    SgenHashTableEntry **table;
    uint32_t size;
    uint32_t num_entries;
};

// A static initialiser for an empty table.
constexpr SgenHashTable sgen_hash_table_init(int table_type, int entry_type, size_t data_size, SgenHashFunc hash,
                                             SgenEqualFunc equal)
{
    return SgenHashTable{table_type, entry_type, data_size, hash, equal, nullptr, 0, 0};
}

void *sgen_hash_table_lookup(SgenHashTable *table, const void *key);
bool sgen_hash_table_replace(SgenHashTable *table, void *key, const void *new_value, void *old_value);
bool sgen_hash_table_set_key(SgenHashTable *table, const void *old_key, void *new_key);
bool sgen_hash_table_remove(SgenHashTable *table, const void *key, void *data_return);
void sgen_hash_table_clean(SgenHashTable *table);
void sgen_init_hash_table(void);

inline void *sgen_hash_table_entry_data(SgenHashTableEntry *entry) { return entry->data; }
