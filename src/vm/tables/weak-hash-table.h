// VornWeakHashTable: a table whose managed arrays hang off a holder object (a two-element
// object array reached through a GC handle), so everything the table holds dies with the
// holder. Keys that are not managed live in a heap array; values are always managed (the only
// kind lookup and insert accept). No lock of its own: users hold the lock of the data they
// index. A rehash moves the entries while no stop-the-world can fall in between (see
// vorn_gc_hash_run_unstoppable), under every suspend policy.
#pragma once

#include <cstdint>

#include "vm/tables/gc-hash-table.h"

struct VornWeakHashTable {
    GHashFunc hash_func;
    GEqualFunc key_equal_func;
    void **keys;
    void **values;
    int32_t size;
    int32_t in_use;
    VornGHashGCType gc_type;
    VornGCHandle holder;
};

VornWeakHashTable *vorn_weak_hash_table_new(GHashFunc hash_func, GEqualFunc key_equal_func, VornGHashGCType type,
                                            VornGCHandle holder);
void *vorn_weak_hash_table_lookup(VornWeakHashTable *hash, void *key);
void vorn_weak_hash_table_insert(VornWeakHashTable *hash, void *key, void *value);
void vorn_weak_hash_table_destroy(VornWeakHashTable *hash);
