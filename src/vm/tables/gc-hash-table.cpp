// VornGHashTable: linear probing over two parallel arrays, backward-shift removal, and rehash
// into fresh root arrays. See gc-hash-table.h.
#include "vm/tables/gc-hash-table.h"

#include "eglib/glib.h"
#include "utils/threads/vorn-threads-coop.h"

// Stores keys and values in parallel arrays, where a null key marks an empty slot. Lookup, insert
// and remove all go through find_slot, which walks from the key's home slot to the key or the
// first empty slot. Removal closes the gap by shifting entries back, so no tombstones are needed
// and that walk can stop at a null. An insert into a table that is too full, or a bulk removal
// that leaves it nearly empty, first fills new arrays and then swaps them in. This counter is
// shared by the tables and updated by find_slot, even on lookups.
int32_t vorn_g_hash_table_max_chain_length;

static bool is_root(VornGHashGCType type, VornGHashGCType part) { return (type & part) != 0; }

static void **new_slots(int32_t size, bool root, const VornGHashTable *hash)
{
    // The slots are zeroed before registration, so the collector sees only nulls. The table's
    // source, key and msg must already be set, as they label the root.
    void **slots = g_new0(void *, (size_t)size);
    if (root)
        vorn_gc_register_root_wbarrier(reinterpret_cast<char *>(slots), sizeof(void *) * (size_t)size,
                                       vorn_gc_make_vector_descr(), hash->source, hash->key, hash->msg);
    return slots;
}

static void free_slots(void **slots, bool root)
{
    // The root goes before its memory, so the collector never scans a freed array. Entries are not
    // destroyed here.
    if (root)
        vorn_gc_deregister_root(reinterpret_cast<char *>(slots));
    vorneg_g_free(slots);
}

static void store(void **slot, void *value, bool root)
{
    if (root)
        vorn_gc_wbarrier_generic_store_internal(slot, static_cast<VornObject *>(value));
    else
        *slot = value;
}

VornGHashTable *vorn_g_hash_table_new_type_internal(GHashFunc hash_func, GEqualFunc key_equal_func,
                                                    VornGHashGCType type, VornGCRootSource source, void *key,
                                                    const char *msg)
{
    if ((uint32_t)type > VORN_HASH_KEY_VALUE_GC)
        g_error("wrong type for gc hashtable");
    VornGHashTable *hash = g_new0(VornGHashTable, 1);
    hash->hash_func = hash_func ? hash_func : vorneg_g_direct_hash;
    hash->key_equal_func = key_equal_func;
    hash->table_size = (int32_t)vorneg_g_spaced_primes_closest(1);
    hash->gc_type = type;
    hash->source = source;
    hash->key = key;
    hash->msg = msg;
    hash->keys = new_slots(hash->table_size, is_root(type, VORN_HASH_KEY_GC), hash);
    hash->values = new_slots(hash->table_size, is_root(type, VORN_HASH_VALUE_GC), hash);
    return hash;
}

void vorn_g_hash_table_set_destroy_funcs(VornGHashTable *hash, GDestroyNotify key_destroy,
                                         GDestroyNotify value_destroy)
{
    hash->key_destroy_func = key_destroy;
    hash->value_destroy_func = value_destroy;
}

static int32_t home_slot(const VornGHashTable *hash, const void *key, int32_t size)
{
    // The remainder is taken unsigned, so hashes above the int32_t range still give an index from
    // 0 to size - 1.
    return (int32_t)(hash->hash_func(key) % (uint32_t)size);
}

// The slot holding the key, or the empty slot where it would go.
static int32_t find_slot(VornGHashTable *hash, const void *key)
{
    int32_t start = home_slot(hash, key, hash->table_size);
    int32_t i = start;
    GEqualFunc equal = hash->key_equal_func;
    // This loop ends only at a match or an empty slot; the load check in insert is what keeps
    // empty slots available.
    while (hash->keys[i] && !(equal ? equal(hash->keys[i], key) : hash->keys[i] == key)) {
        i++;
        if (i == hash->table_size)
            i = 0;
    }
    // With 13 slots, a walk from 11 that wraps to 2 has gone 13 - 11 + 2 = 4 steps.
    int32_t distance = i >= start ? i - start : hash->table_size - start + i;
    if (distance > vorn_g_hash_table_max_chain_length)
        vorn_g_hash_table_max_chain_length = distance;
    return i;
}

int32_t vorn_gc_hash_rehash_size(int32_t in_use)
{
    // For 70 entries this asks for a prime near 300, so the new load is about 0.23. The size
    // depends on use alone, so the same formula grows a full table and shrinks a sparse one.
    return (int32_t)vorneg_g_spaced_primes_closest((uint32_t)((float)in_use / VORN_GC_HASH_MAX_LOAD * 3));
}

void vorn_gc_hash_run_unstoppable(VornGCLockedCallbackFunc func, void *data)
{
    if (vorn_threads_suspend_policy() == VORN_THREADS_SUSPEND_FULL_PREEMPTIVE)
        vorn_gc_invoke_with_gc_lock(func, data);
    else
        func(data);
}

// Carries the arguments of move_entries through its single pointer. The arrays are the new ones on
// entry and the old ones on return.
struct RehashData {
    VornGHashTable *hash;
    int32_t new_size;
    void **keys;
    void **values;
};

static void *move_entries(void *user_data)
{
    auto *data = static_cast<RehashData *>(user_data);
    VornGHashTable *hash = data->hash;
    bool key_root = is_root(hash->gc_type, VORN_HASH_KEY_GC);
    bool value_root = is_root(hash->gc_type, VORN_HASH_VALUE_GC);
    for (int32_t i = 0; i < hash->table_size; i++) {
        void *key = hash->keys[i];
        if (!key)
            continue;
        // hash_func runs here, under the collector's lock in the full preemptive policy, so it
        // must be able to run there. Keys are already unique, so the first empty slot will do.
        int32_t slot = home_slot(hash, key, data->new_size);
        while (data->keys[slot])
            slot = slot + 1 == data->new_size ? 0 : slot + 1;
        store(&data->keys[slot], key, key_root);
        store(&data->values[slot], hash->values[i], value_root);
    }
    void **old_keys = hash->keys, **old_values = hash->values;
    // Arrays and size change together inside the callback, since an index is only meaningful for
    // the size it was computed with.
    hash->keys = data->keys;
    hash->values = data->values;
    hash->table_size = data->new_size;
    data->keys = old_keys;
    data->values = old_values;
    return nullptr;
}

static void rehash(VornGHashTable *hash)
{
    RehashData data = {hash, vorn_gc_hash_rehash_size(hash->in_use), nullptr, nullptr};
    // The new arrays are registered before the callback and the old ones released after it, which
    // keeps that work out of the section that may hold the collector's lock.
    data.keys = new_slots(data.new_size, is_root(hash->gc_type, VORN_HASH_KEY_GC), hash);
    data.values = new_slots(data.new_size, is_root(hash->gc_type, VORN_HASH_VALUE_GC), hash);
    vorn_gc_hash_run_unstoppable(move_entries, &data);
    free_slots(data.keys, is_root(hash->gc_type, VORN_HASH_KEY_GC));
    free_slots(data.values, is_root(hash->gc_type, VORN_HASH_VALUE_GC));
}

void *vorn_g_hash_table_lookup(VornGHashTable *hash, const void *key)
{
    void *value = nullptr;
    // A stored null value looks the same as a missing key here; lookup_extended tells them apart.
    return vorn_g_hash_table_lookup_extended(hash, key, nullptr, &value) ? value : nullptr;
}

bool vorn_g_hash_table_lookup_extended(VornGHashTable *hash, const void *key, void **orig_key, void **value)
{
    g_return_val_if_fail(hash != NULL, false);
    int32_t slot = find_slot(hash, key);
    if (!hash->keys[slot])
        return false;
    if (orig_key)
        *orig_key = hash->keys[slot];
    if (value)
        *value = hash->values[slot];
    return true;
}

// With replace false, an existing entry keeps its old key and only the value changes; the key
// passed in is neither stored nor destroyed. Keys must not be null, as null marks an empty slot.
void vorn_g_hash_table_insert_replace(VornGHashTable *hash, void *key, void *value, bool replace)
{
    g_return_if_fail(hash != NULL);
    // Checked before find_slot because a rehash would make the slot index stale. With 20 slots the
    // limit is 14, so an insert that finds 15 in use rehashes first.
    if (hash->in_use > hash->table_size * VORN_GC_HASH_MAX_LOAD)
        rehash(hash);
    int32_t slot = find_slot(hash, key);
    bool key_root = is_root(hash->gc_type, VORN_HASH_KEY_GC);
    if (hash->keys[slot]) {
        if (replace) {
            if (hash->key_destroy_func)
                hash->key_destroy_func(hash->keys[slot]);
            store(&hash->keys[slot], key, key_root);
        }
        if (hash->value_destroy_func)
            hash->value_destroy_func(hash->values[slot]);
    } else {
        store(&hash->keys[slot], key, key_root);
        hash->in_use++;
    }
    store(&hash->values[slot], value, is_root(hash->gc_type, VORN_HASH_VALUE_GC));
}

void vorn_g_hash_table_insert_internal(VornGHashTable *hash, void *key, void *value)
{
    vorn_g_hash_table_insert_replace(hash, key, value, false);
}

void vorn_g_hash_table_insert(VornGHashTable *hash, void *key, void *value)
{
    VORN_STACKDATA(stackdata);
    void *cookie = vorn_threads_enter_gc_unsafe_region_internal(&stackdata);
    vorn_g_hash_table_insert_internal(hash, key, value);
    vorn_threads_exit_gc_unsafe_region_internal(cookie, &stackdata);
}

// Whether home lies cyclically in (hole, slot]: then the entry at slot may not move to hole.
static bool home_between(int32_t home, int32_t hole, int32_t slot)
{
    // For hole 9 and slot 1 after a wrap, homes 10, 0 and 1 keep the entry in place, while home 5
    // lets it move.
    return hole <= slot ? (hole < home && home <= slot) : (home > hole || home <= slot);
}

static void remove_slot(VornGHashTable *hash, int32_t hole)
{
    bool key_root = is_root(hash->gc_type, VORN_HASH_KEY_GC);
    bool value_root = is_root(hash->gc_type, VORN_HASH_VALUE_GC);
    // The callbacks run while the entry is still in place, and must not change this table, or hole
    // would no longer be the right slot.
    if (hash->key_destroy_func)
        hash->key_destroy_func(hash->keys[hole]);
    if (hash->value_destroy_func)
        hash->value_destroy_func(hash->values[hole]);
    store(&hash->keys[hole], nullptr, key_root);
    store(&hash->values[hole], nullptr, value_root);
    hash->in_use--;
    // Walks the run after the hole up to the next empty slot. Say slots 3 and 4 hold entries with
    // home 3 and slot 5 one with home 5: removing slot 3 moves slot 4 into it, the hole becomes 4,
    // and slot 5 stays.
    for (int32_t slot = hole + 1 == hash->table_size ? 0 : hole + 1; hash->keys[slot];
         slot = slot + 1 == hash->table_size ? 0 : slot + 1) {
        if (home_between(home_slot(hash, hash->keys[slot], hash->table_size), hole, slot))
            continue;
        // The entry is copied before its old slot is cleared, so a managed reference stays in a
        // registered array throughout.
        store(&hash->keys[hole], hash->keys[slot], key_root);
        store(&hash->values[hole], hash->values[slot], value_root);
        store(&hash->keys[slot], nullptr, key_root);
        store(&hash->values[slot], nullptr, value_root);
        hole = slot;
    }
}

bool vorn_g_hash_table_remove(VornGHashTable *hash, const void *key)
{
    g_return_val_if_fail(hash != NULL, false);
    int32_t slot = find_slot(hash, key);
    if (!hash->keys[slot])
        return false;
    remove_slot(hash, slot);
    return true;
}

void vorn_g_hash_table_foreach(VornGHashTable *hash, GHFunc func, void *user_data)
{
    g_return_if_fail(hash != NULL);
    g_return_if_fail(func != NULL);
    // func must not insert or remove here: a rehash or a shift could make the walk skip or repeat
    // entries.
    for (int32_t i = 0; i < hash->table_size; i++)
        if (hash->keys[i])
            func(hash->keys[i], hash->values[i], user_data);
}

// func can be asked twice about a kept entry: with 11 slots, removing slot 10 can pull an entry
// back from slot 0, which was already visited.
uint32_t vorn_g_hash_table_foreach_remove(VornGHashTable *hash, GHRFunc func, void *user_data)
{
    g_return_val_if_fail(hash != NULL, 0);
    g_return_val_if_fail(func != NULL, 0);
    uint32_t count = 0;
    for (int32_t i = 0; i < hash->table_size; i++) {
        // A removal can shift a later entry into this slot: look at it again.
        while (hash->keys[i] && func(hash->keys[i], hash->values[i], user_data)) {
            remove_slot(hash, i);
            count++;
        }
    }
    // Only this bulk removal shrinks the table. With 1000 slots and 49 left, 50 > 49 triggers a
    // rehash to a size near 210.
    if (hash->table_size * 0.05f > hash->in_use)
        rehash(hash);
    return count;
}

void vorn_g_hash_table_destroy(VornGHashTable *hash)
{
    g_return_if_fail(hash != NULL);
    for (int32_t i = 0; i < hash->table_size; i++) {
        if (!hash->keys[i])
            continue;
        if (hash->key_destroy_func)
            hash->key_destroy_func(hash->keys[i]);
        if (hash->value_destroy_func)
            hash->value_destroy_func(hash->values[i]);
    }
    // The arrays are released only after the callbacks, which read their entries from them.
    free_slots(hash->keys, is_root(hash->gc_type, VORN_HASH_KEY_GC));
    free_slots(hash->values, is_root(hash->gc_type, VORN_HASH_VALUE_GC));
    vorneg_g_free(hash);
}
