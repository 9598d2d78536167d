// Intrusive chained hash table. New values go to the head of their chain; a resize to the
// spaced prime nearest the entry count re-links every value, taking each chain from its head,
// so nothing but the bucket array is allocated.
#include "utils/data/vorn-internal-hash.h"

#include "eglib/ghashtable.h"
#include "eglib/gmem.h"
#include "eglib/goutput.h"

namespace {

// With 11 buckets and a chain length of 3, the first resize comes with the 33rd entry.
constexpr int32_t initial_buckets = 11;
constexpr int32_t resize_chain_length = 3;

// Size is a parameter because resize needs buckets for the new array while table->size still
// describes the old one. The unsigned modulo keeps the index within 0 to size - 1 even when the
// hash has its top bit set.
uint32_t bucket_of(const VornInternalHashTable *table, void *key, int32_t size) {
    return table->hash_func(key) % uint32_t(size);
}

void resize(VornInternalHashTable *table) {
    int32_t new_size = int32_t(vorneg_g_spaced_primes_closest(uint32_t(table->num_entries)));
    void **new_table = g_new0(void *, size_t(new_size));
    for (int32_t i = 0; i < table->size; i++) {
        void *value = table->table[i];
        while (value) {
            void **link = table->next_value(value);
            // Saved before the link is overwritten: the same field joins the value to its new
            // chain, so the rest of the old chain would otherwise be lost.
            void *next = *link;
            uint32_t bucket = bucket_of(table, table->key_extract(value), new_size);
            *link = new_table[bucket];
            new_table[bucket] = value;
            value = next;
        }
    }
    vorneg_g_free(table->table);
    table->table = new_table;
    table->size = new_size;
}

}  // namespace

void vorn_internal_hash_table_init(VornInternalHashTable *table, VornInternalHashKeyFunc hash_func,
                                   VornInternalHashKeyExtractFunc key_extract,
                                   VornInternalHashNextValueFunc next_value) {
    table->hash_func = hash_func;
    table->key_extract = key_extract;
    table->next_value = next_value;
    table->size = initial_buckets;
    table->table = g_new0(void *, size_t(initial_buckets));
}

// Only the bucket pointer is reset, which lets the assertion in lookup catch later use; size and
// num_entries keep their old values.
void vorn_internal_hash_table_destroy(VornInternalHashTable *table) {
    vorneg_g_free(table->table);
    table->table = nullptr;
}

void *vorn_internal_hash_table_lookup(VornInternalHashTable *table, void *key) {
    g_assert(table->table != NULL);
    for (void *value = table->table[bucket_of(table, key, table->size)]; value; value = *table->next_value(value))
        if (table->key_extract(value) == key)
            return value;
    return nullptr;
}

void vorn_internal_hash_table_insert(VornInternalHashTable *table, void *key, void *value) {
    g_assert(table->key_extract(value) == key);
    g_assert(*(table->next_value (value)) == NULL);
    // Identity decides what counts as a duplicate, so two distinct pointers to equal contents both
    // pass.
    g_assert(vorn_internal_hash_table_lookup (table, key) == NULL);
    uint32_t bucket = bucket_of(table, key, table->size);
    *table->next_value(value) = table->table[bucket];
    table->table[bucket] = value;
    table->num_entries++;
    if (table->num_entries >= resize_chain_length * table->size)
        resize(table);
}

// The callback must leave the value's memory and link intact. It must not insert either, since a
// resize re-links values during the walk and some could be visited twice or missed.
void vorn_internal_hash_table_apply(VornInternalHashTable *table, VornInternalHashApplyFunc func, void *user_data) {
    for (int32_t i = 0; i < table->size; i++) {
        for (void *value = table->table[i]; value;) {
            func(value, user_data);
            value = *table->next_value(value);
        }
    }
}

bool vorn_internal_hash_table_remove(VornInternalHashTable *table, void *key) {
    // The link is the slot that points at the current value, either the bucket itself or the
    // previous value's link field, so removing a chain's head needs no separate case. Removal does
    // not shrink the bucket array.
    void **link = &table->table[bucket_of(table, key, table->size)];
    for (void *value = *link; value; value = *link) {
        if (table->key_extract(value) == key) {
            *link = *table->next_value(value);
            table->num_entries--;
            return true;
        }
        link = table->next_value(value);
    }
    return false;
}
