// GHashTable: the general-purpose chained hash map. Bucket counts come from a fixed list of
// spaced primes; the table rebuilds (never shrinks) when its entry count has moved far from
// the count it had at the last rebuild. Keys and values are owned by the table only when
// destroy functions are given. Not thread-safe: every user guards its tables with its own lock.
#pragma once

#include <cstdint>

typedef uint32_t (*GHashFunc)(const void *key);
typedef bool (*GEqualFunc)(const void *a, const void *b);
typedef void (*GDestroyNotify)(void *data);
typedef void (*GHFunc)(void *key, void *value, void *user_data);
typedef bool (*GHRFunc)(void *key, void *value, void *user_data);

// One entry. The key's hash is kept beside it so a chain walk calls the equality function
// only on entries whose full hash matches.
struct GHashSlot {
    void *key;
    void *value;
    GHashSlot *next;
    uint32_t key_hash;
};

struct GHashTable {
    GHashFunc hash_func;
    GEqualFunc key_equal_func;
    GHashSlot **table;
    int32_t table_size;
    int32_t in_use;
    int32_t last_rehash;
    GDestroyNotify value_destroy_func;
    GDestroyNotify key_destroy_func;
    uint64_t size_reciprocal;  // 2^64 / table_size rounded up: bucket = hash % table_size without a divide
};

struct GHashTableIter {
    GHashTable *hash;
    int32_t slot_index;  // -1 before the first step, -2 once the walk has ended
    GHashSlot *current;
};

GHashTable *vorneg_g_hash_table_new(GHashFunc hash_func, GEqualFunc key_equal_func);
GHashTable *vorneg_g_hash_table_new_full(GHashFunc hash_func, GEqualFunc key_equal_func,
                                         GDestroyNotify key_destroy_func,
                                         GDestroyNotify value_destroy_func);
void vorneg_g_hash_table_insert_replace(GHashTable *hash, void *key, void *value, bool replace);
void *vorneg_g_hash_table_lookup(GHashTable *hash, const void *key);
bool vorneg_g_hash_table_lookup_extended(GHashTable *hash, const void *key, void **out_key,
                                         void **out_value);
bool vorneg_g_hash_table_contains(GHashTable *hash, const void *key);
uint32_t vorneg_g_hash_table_size(GHashTable *hash);
void vorneg_g_hash_table_foreach(GHashTable *hash, GHFunc func, void *user_data);
bool vorneg_g_hash_table_remove(GHashTable *hash, const void *key);
uint32_t vorneg_g_hash_table_foreach_remove(GHashTable *hash, GHRFunc func, void *user_data);
void vorneg_g_hash_table_remove_all(GHashTable *hash);
void vorneg_g_hash_table_destroy(GHashTable *hash);

void vorneg_g_hash_table_iter_init(GHashTableIter *iter, GHashTable *hash);
bool vorneg_g_hash_table_iter_next(GHashTableIter *iter, void **out_key, void **out_value);

#define g_hash_table_insert(hash, key, value) vorneg_g_hash_table_insert_replace((hash), (key), (value), false)
#define g_hash_table_replace(hash, key, value) vorneg_g_hash_table_insert_replace((hash), (key), (value), true)

// The first spaced prime not below x; past the list, a prime near x found by trial division.
uint32_t vorneg_g_spaced_primes_closest(uint32_t x);

uint32_t vorneg_g_direct_hash(const void *key);
bool vorneg_g_direct_equal(const void *a, const void *b);
uint32_t vorneg_g_str_hash(const void *key);
bool vorneg_g_str_equal(const void *a, const void *b);
