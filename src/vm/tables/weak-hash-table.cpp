// The weak hash table. See weak-hash-table.h.
#include "vm/tables/weak-hash-table.h"

#include "eglib/glib.h"
#include "metadata/class/class-internals.h"
#include "vm/objects/object.h"
#include "sgen/api/sgen-vorn-barriers.h"

// Open-addressing hash table whose key and value arrays can each live on the managed heap or the
// plain heap. Managed arrays are reached through a holder array behind a GC handle, keys at index
// 0 and values at index 1; plain ones hang off the table itself. Lookup and insert accept only
// tables with plain keys and managed values. An insert first grows a crowded table: new arrays are
// allocated, then the entries move in a step during which the thread cannot be stopped. There is
// no locking here, so callers must serialise access.
static VornArray *holder_of(VornWeakHashTable *hash)
{
    auto *holder = reinterpret_cast<VornArray *>(vorn_gchandle_get_target_internal(hash->holder));
    g_assert(holder && "holder");
    return holder;
}

static VornArray *holder_array(VornWeakHashTable *hash, int index)
{
    return *reinterpret_cast<VornArray **>(vorn_array_addr_with_size(holder_of(hash), sizeof(void *), (uintptr_t)index));
}

// The result points into the current arrays, so it must be fetched again after a rehash has
// replaced them.
static void **slots_of(VornWeakHashTable *hash, bool values)
{
    bool managed = values ? (hash->gc_type & VORN_HASH_VALUE_GC) : (hash->gc_type & VORN_HASH_KEY_GC);
    if (!managed)
        return values ? hash->values : hash->keys;
    return reinterpret_cast<void **>(holder_array(hash, values ? 1 : 0)->vector);
}

// The arrays of a table of the given size: managed ones (returned, not yet stored into the
// holder) for the managed kinds, zeroed heap arrays otherwise.
struct WeakArrays {
    VornArray *managed_keys, *managed_values;
    void **keys, **values;
};

static WeakArrays new_arrays(VornWeakHashTable *hash, int32_t size)
{
    // Zeroed, so the fields of the kind not chosen stay null; install_arrays uses that to tell
    // which arrays are managed.
    WeakArrays arrays{};
    VornError error;
    if (hash->gc_type & VORN_HASH_KEY_GC) {
        arrays.managed_keys = vorn_array_new_checked(vorn_defaults.object_class, (uintptr_t)size, &error);
        g_assert(is_ok(&error));
    } else {
        arrays.keys = g_new0(void *, (size_t)size);
    }
    if (hash->gc_type & VORN_HASH_VALUE_GC) {
        arrays.managed_values = vorn_array_new_checked(vorn_defaults.object_class, (uintptr_t)size, &error);
        g_assert(is_ok(&error));
    } else {
        arrays.values = g_new0(void *, (size_t)size);
    }
    return arrays;
}

// Managed arrays are stored with a write barrier, as the collector must learn of the new
// reference. For a managed kind the plain pointer in the table becomes null.
static void install_arrays(VornWeakHashTable *hash, const WeakArrays &arrays)
{
    VornArray *holder = holder_of(hash);
    if (arrays.managed_keys)
        vorn_gc_wbarrier_set_arrayref_internal(holder, vorn_array_addr_with_size(holder, sizeof(void *), 0),
                                               &arrays.managed_keys->object);
    if (arrays.managed_values)
        vorn_gc_wbarrier_set_arrayref_internal(holder, vorn_array_addr_with_size(holder, sizeof(void *), 1),
                                               &arrays.managed_values->object);
    hash->keys = arrays.keys;
    hash->values = arrays.values;
}

// The holder must already refer to an array with room for two elements. A null key_equal_func
// means keys are compared by address. Type, holder and size are set before the arrays are made,
// because making and installing them reads these fields.
VornWeakHashTable *vorn_weak_hash_table_new(GHashFunc hash_func, GEqualFunc key_equal_func, VornGHashGCType type,
                                            VornGCHandle holder)
{
    g_assert((uint32_t)type <= VORN_HASH_KEY_VALUE_GC && "type <= VORN_HASH_KEY_VALUE_GC");
    g_assert(holder && "holder");
    VornWeakHashTable *hash = g_new0(VornWeakHashTable, 1);
    hash->hash_func = hash_func ? hash_func : vorneg_g_direct_hash;
    hash->key_equal_func = key_equal_func;
    hash->gc_type = type;
    hash->holder = holder;
    hash->size = (int32_t)vorneg_g_spaced_primes_closest(1);
    install_arrays(hash, new_arrays(hash, hash->size));
    return hash;
}

// Linear probing: returns the slot that holds the key or the first empty one. With size 7, a hash
// of 20 starts at slot 6 and wraps to 0 if another key is there. A null key marks an empty slot,
// so keys must not be null, and one slot must stay empty for the loop to end.
static int32_t find_slot(VornWeakHashTable *hash, void **keys, int32_t size, const void *key)
{
    int32_t i = (int32_t)(hash->hash_func(key) % (uint32_t)size);
    GEqualFunc equal = hash->key_equal_func;
    while (keys[i] && !(equal ? equal(keys[i], key) : keys[i] == key))
        i = i + 1 == size ? 0 : i + 1;
    return i;
}

void *vorn_weak_hash_table_lookup(VornWeakHashTable *hash, void *key)
{
    g_assert(hash->gc_type == VORN_HASH_VALUE_GC);
    void **keys = slots_of(hash, false);
    int32_t slot = find_slot(hash, keys, hash->size, key);
    return keys[slot] ? slots_of(hash, true)[slot] : nullptr;
}

struct WeakRehash {
    VornWeakHashTable *hash;
    WeakArrays arrays;
    int32_t new_size;
};

// Moves every entry into the new arrays and installs them: nothing may stop the thread here.
static void *move_entries(void *user_data)
{
    auto *data = static_cast<WeakRehash *>(user_data);
    VornWeakHashTable *hash = data->hash;
    void **old_keys = slots_of(hash, false), **old_values = slots_of(hash, true);
    void **new_keys = data->arrays.keys;
    auto **new_values = reinterpret_cast<VornObject **>(data->arrays.managed_values->vector);
    for (int32_t i = 0; i < hash->size; i++) {
        if (!old_keys[i])
            continue;
        // Keys are unique in the old arrays, so this always ends at an empty slot.
        int32_t slot = find_slot(hash, new_keys, data->new_size, old_keys[i]);
        new_keys[slot] = old_keys[i];
        vorn_gc_wbarrier_set_arrayref_internal(data->arrays.managed_values, &new_values[slot],
                                               static_cast<VornObject *>(old_values[i]));
    }
    // Saved first, because install_arrays overwrites hash->keys. The size changes only after the
    // loop above, which still walks the old arrays.
    void **freed_keys = hash->keys;
    install_arrays(hash, data->arrays);
    hash->size = data->new_size;
    vorneg_g_free(freed_keys);
    return nullptr;
}

static void rehash(VornWeakHashTable *hash)
{
    // The new arrays are allocated before the unstoppable step, which then has only to copy and
    // install.
    WeakRehash data{hash, {}, vorn_gc_hash_rehash_size(hash->in_use)};
    data.arrays = new_arrays(hash, data.new_size);
    vorn_gc_hash_run_unstoppable(move_entries, &data);
}

void vorn_weak_hash_table_insert(VornWeakHashTable *hash, void *key, void *value)
{
    g_assert(hash->gc_type == VORN_HASH_VALUE_GC);
    // Checked before the slot is looked up, since a rehash moves every slot.
    if (hash->in_use > hash->size * VORN_GC_HASH_MAX_LOAD)
        rehash(hash);
    void **keys = slots_of(hash, false);
    int32_t slot = find_slot(hash, keys, hash->size, key);
    VornArray *values = holder_array(hash, 1);
    // A key that is already present keeps its slot and the count; only its value is replaced
    // below.
    if (!keys[slot]) {
        keys[slot] = key;
        hash->in_use++;
    }
    vorn_gc_wbarrier_set_arrayref_internal(values, vorn_array_addr_with_size(values, sizeof(void *), (uintptr_t)slot),
                                           static_cast<VornObject *>(value));
}

// Frees the plain memory only. The holder handle is not released here and remains the caller's
// concern.
void vorn_weak_hash_table_destroy(VornWeakHashTable *hash)
{
    vorneg_g_free(hash->keys);
    vorneg_g_free(hash->values);
    vorneg_g_free(hash);
}
