// Property hash: property ids are small integers stored directly as pointer keys of the
// outer table; each inner table is created on the first insert for its property.
#include "utils/data/vorn-property-hash.h"

#include "eglib/gmem.h"

namespace {

// The pointer is only a number in disguise and must not be dereferenced; the direct hash and
// equality functions work on its value.
void *property_key(uint32_t property) { return reinterpret_cast<void *>(uintptr_t(property)); }

void destroy_inner(void *key, void *value, void *user_data) {
    (void)key;
    (void)user_data;
    vorneg_g_hash_table_destroy(static_cast<GHashTable *>(value));
}

// The walk's user data is the object to remove. Only the inner table changes, so the outer table
// is not modified while it is being iterated, and an emptied inner table stays for later inserts.
void remove_from_inner(void *key, void *value, void *object) {
    (void)key;
    vorneg_g_hash_table_remove(static_cast<GHashTable *>(value), object);
}

}  // namespace

VornPropertyHash *vorn_property_hash_new(void) {
    VornPropertyHash *hash = g_new0(VornPropertyHash, 1);
    hash->hash = vorneg_g_hash_table_new(vorneg_g_direct_hash, vorneg_g_direct_equal);
    return hash;
}

void vorn_property_hash_destroy(VornPropertyHash *hash) {
    // The outer table is created without a destructor for its values, so the inner tables have to
    // be destroyed while it can still reach them. The stored objects and values are not freed.
    vorneg_g_hash_table_foreach(hash->hash, destroy_inner, nullptr);
    vorneg_g_hash_table_destroy(hash->hash);
    vorneg_g_free(hash);
}

void vorn_property_hash_insert(VornPropertyHash *hash, void *object, uint32_t property, void *value) {
    auto *inner = static_cast<GHashTable *>(vorneg_g_hash_table_lookup(hash->hash, property_key(property)));
    if (!inner) {
        inner = vorneg_g_hash_table_new(vorneg_g_direct_hash, vorneg_g_direct_equal);
        g_hash_table_insert(hash->hash, property_key(property), inner);
    }
    g_hash_table_insert(inner, object, value);
}

void *vorn_property_hash_lookup(VornPropertyHash *hash, void *object, uint32_t property) {
    auto *inner = static_cast<GHashTable *>(vorneg_g_hash_table_lookup(hash->hash, property_key(property)));
    // A stored null value looks the same to the caller as a missing entry.
    return inner ? vorneg_g_hash_table_lookup(inner, object) : nullptr;
}

void vorn_property_hash_remove_object(VornPropertyHash *hash, void *object) {
    vorneg_g_hash_table_foreach(hash->hash, remove_from_inner, object);
}
