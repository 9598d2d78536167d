// A map from pointer-sized keys to pointer-sized values whose lookups take no lock and may run
// while one writer inserts or removes. Open addressing with linear probing in a power-of-two
// array; removed pairs become tombstones; a full array is replaced as a whole and the old one
// freed through the hazard layer once no reader can be in it. Writers are serialised by the
// caller. A value is written before its key and cleared before its key becomes a tombstone,
// so a reader that sees a key sees the right value or null.
#pragma once

#include <cstdint>

#include "eglib/ghashtable.h"

struct VornConcurrentHashTable;

#define TOMBSTONE (reinterpret_cast<void*>(static_cast<intptr_t>(-1)))

VornConcurrentHashTable* vorn_conc_hashtable_new(GHashFunc hash_func, GEqualFunc key_equal_func);
VornConcurrentHashTable* vorn_conc_hashtable_new_full(GHashFunc hash_func, GEqualFunc key_equal_func,
                                                      GDestroyNotify key_destroy_func,
                                                      GDestroyNotify value_destroy_func);
void vorn_conc_hashtable_destroy(VornConcurrentHashTable* hash_table);
void* vorn_conc_hashtable_lookup(VornConcurrentHashTable* hash_table, void* key);
void* vorn_conc_hashtable_insert(VornConcurrentHashTable* hash_table, void* key, void* value);
void* vorn_conc_hashtable_remove(VornConcurrentHashTable* hash_table, void* key);
// Calls func on each live pair; the caller holds off writers (the writers' view).
void vorn_conc_hashtable_foreach(VornConcurrentHashTable* hash_table, GHFunc func, void* user_data);

// Sizes and counts, for tests and diagnostics (writers' view).
int32_t vorn_conc_hashtable_table_size(VornConcurrentHashTable* hash_table);
int32_t vorn_conc_hashtable_element_count(VornConcurrentHashTable* hash_table);
int32_t vorn_conc_hashtable_tombstone_count(VornConcurrentHashTable* hash_table);
