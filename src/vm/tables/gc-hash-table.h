// Open-addressing tables whose keys and/or values are managed references, kept in arrays that
// are registered as collector roots and written through the write barrier. VornGHashTable has no
// lock: its users hold the lock of the data they index. Rehashing never lets the collector see a
// half-filled array: the thread either cannot be stopped (coop, hybrid) or holds the collector's
// interruption lock (preemptive). The GC type of a table says which arrays are roots.
#pragma once

#include <cstdint>

#include "eglib/ghashtable.h"
#include "vm/tables/gc-services.h"

enum VornGHashGCType : int32_t {
    VORN_HASH_CONSERVATIVE_GC = 0,
    VORN_HASH_KEY_GC = 1,
    VORN_HASH_VALUE_GC = 2,
    VORN_HASH_KEY_VALUE_GC = VORN_HASH_KEY_GC | VORN_HASH_VALUE_GC,
};

// The load above which an insert rehashes, and the growth of a rehash.
constexpr float VORN_GC_HASH_MAX_LOAD = 0.7f;

struct VornGHashTable {
    GHashFunc hash_func;
    GEqualFunc key_equal_func;
    void **keys;
    void **values;
    int32_t table_size;
    int32_t in_use;
    GDestroyNotify value_destroy_func;
    GDestroyNotify key_destroy_func;
    VornGHashGCType gc_type;
    VornGCRootSource source;
    void *key;
    const char *msg;
};


// The longest probe distance any table has seen.
extern int32_t vorn_g_hash_table_max_chain_length;

VornGHashTable *vorn_g_hash_table_new_type_internal(GHashFunc hash_func, GEqualFunc key_equal_func,
                                                    VornGHashGCType type, VornGCRootSource source, void *key,
                                                    const char *msg);
void vorn_g_hash_table_set_destroy_funcs(VornGHashTable *hash, GDestroyNotify key_destroy,
                                         GDestroyNotify value_destroy);
void *vorn_g_hash_table_lookup(VornGHashTable *hash, const void *key);
bool vorn_g_hash_table_lookup_extended(VornGHashTable *hash, const void *key, void **orig_key, void **value);
void vorn_g_hash_table_insert_replace(VornGHashTable *hash, void *key, void *value, bool replace);
void vorn_g_hash_table_insert_internal(VornGHashTable *hash, void *key, void *value);
void vorn_g_hash_table_insert(VornGHashTable *hash, void *key, void *value);
bool vorn_g_hash_table_remove(VornGHashTable *hash, const void *key);
void vorn_g_hash_table_foreach(VornGHashTable *hash, GHFunc func, void *user_data);
uint32_t vorn_g_hash_table_foreach_remove(VornGHashTable *hash, GHRFunc func, void *user_data);
void vorn_g_hash_table_destroy(VornGHashTable *hash);

// The rehash of both tables that follow the foundation's primes: size for the given use.
int32_t vorn_gc_hash_rehash_size(int32_t in_use);
// Runs func(data) so that no stop-the-world falls in the middle: directly when the thread cannot
// be stopped (coop and hybrid policies), else under the collector's interruption lock.
void vorn_gc_hash_run_unstoppable(VornGCLockedCallbackFunc func, void *data);
