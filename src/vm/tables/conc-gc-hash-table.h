// VornConcGHashTable: lookups without locks (hazard pointer 0 guards the bucket record), one
// writer at a time (callers serialise writers). A slot is filled value first, then a full
// barrier, then the key, so a reader that sees a key sees its value; a removed slot keeps a
// tombstone key until the next resize. The bucket record is replaced whole on resize and the old
// one freed only once no reader holds it: readers take it with the light hazard read, so every
// free of a bucket record goes through the delayed queue or the barriered try-free.
#pragma once

#include <cstdint>

#include "vm/tables/gc-hash-table.h"

constexpr int32_t VORN_CONC_HASH_INITIAL_SIZE = 32;

struct VornConcGHashBuckets {
    int32_t table_size;
    VornGHashGCType gc_type;
    void **keys;
    void **values;
};

struct VornConcGHashTable {
    VornConcGHashBuckets *volatile table;
    GHashFunc hash_func;
    GEqualFunc equal_func;
    int32_t element_count;
    int32_t tombstone_count;
    int32_t overflow_count;
    GDestroyNotify key_destroy_func;
    GDestroyNotify value_destroy_func;
    VornGHashGCType gc_type;
    VornGCRootSource source;
    void *key;
    const char *msg;
};

VornConcGHashTable *vorn_conc_g_hash_table_new_type(GHashFunc hash_func, GEqualFunc key_equal_func,
                                                    VornGHashGCType type, VornGCRootSource source, void *key,
                                                    const char *msg);
void vorn_conc_g_hash_table_set_destroy_funcs(VornConcGHashTable *hash, GDestroyNotify key_destroy,
                                              GDestroyNotify value_destroy);
void *vorn_conc_g_hash_table_lookup(VornConcGHashTable *hash, const void *key);
bool vorn_conc_g_hash_table_lookup_extended(VornConcGHashTable *hash, const void *key, void **orig_key,
                                            void **value);
void *vorn_conc_g_hash_table_insert(VornConcGHashTable *hash, void *key, void *value);
void *vorn_conc_g_hash_table_remove(VornConcGHashTable *hash, const void *key);
void vorn_conc_g_hash_table_destroy(VornConcGHashTable *hash);
