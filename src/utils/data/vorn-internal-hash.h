// Chained hash table whose links live inside the stored values: inserting allocates nothing
// but the bucket array on a resize. Keys are compared by pointer identity. The table is
// embedded in its owner, whose record must be zeroed before set-up. No locking: the owner
// serialises access.
#pragma once

#include <cstdint>

typedef uint32_t (*VornInternalHashKeyFunc)(void *key);
typedef void *(*VornInternalHashKeyExtractFunc)(void *value);
typedef void **(*VornInternalHashNextValueFunc)(void *value);
typedef void (*VornInternalHashApplyFunc)(void *value, void *user_data);

struct VornInternalHashTable {
    VornInternalHashKeyFunc hash_func;
    VornInternalHashKeyExtractFunc key_extract;
    VornInternalHashNextValueFunc next_value; // address of the link field inside a value
    int32_t size;                             // buckets
    int32_t num_entries;
    void **table;
};

// Stores the functions and allocates 11 empty buckets (num_entries is left as it is).
void vorn_internal_hash_table_init(VornInternalHashTable *table, VornInternalHashKeyFunc hash_func,
                                   VornInternalHashKeyExtractFunc key_extract,
                                   VornInternalHashNextValueFunc next_value);
// Frees the buckets; the values are untouched.
void vorn_internal_hash_table_destroy(VornInternalHashTable *table);
void *vorn_internal_hash_table_lookup(VornInternalHashTable *table, void *key);
// The value must carry key, be unlinked (link field null) and the key must be new. Resizes
// when the average chain reaches three values.
void vorn_internal_hash_table_insert(VornInternalHashTable *table, void *key, void *value);
// Calls func for every value, bucket 0 first; each value's link is read after func returns.
void vorn_internal_hash_table_apply(VornInternalHashTable *table, VornInternalHashApplyFunc func, void *user_data);
// Unlinks the first value with key; its own link field is left as it was.
bool vorn_internal_hash_table_remove(VornInternalHashTable *table, void *key);
