// VornConcGHashTable: power-of-two buckets probed linearly from a mixed hash. See
// conc-gc-hash-table.h.
#include "vm/tables/conc-gc-hash-table.h"

#include "eglib/glib.h"
#include "utils/lock-free/hazard-pointer.h"
#include "vm/objects/object-services.h"

// Keys of tables whose keys are not managed references are marked removed with this value.
static void *const kPlainTombstone = reinterpret_cast<void *>(~(uintptr_t)0);

// Callers mask the result down to its low bits, so the mixing has to bring higher hash bits there;
// aligned pointers would otherwise crowd onto a few slots. With h = 8 the first product is
// 1723976, which shifted right by 16 gives 26, and the second product has zeros in its low bits,
// so in 32 buckets the probe starts at slot 26.
static inline int32_t mix_hash(uint32_t h)
{
    int32_t hash = (int32_t)h;
    // The products wrap, so they are taken unsigned; the shift works on the signed value, so the
    // result can be negative. Masking with size - 1 still gives a valid index.
    return (int32_t)((uint32_t)((int32_t)((uint32_t)hash * 215497u) >> 16) ^ ((uint32_t)hash * 1823232u));
}

static void *tombstone(VornGHashGCType type)
{
    // A KEY_GC key array is scanned by the collector, so its removed marker has to be a managed
    // object. Other tables use an all-ones pointer and therefore cannot hold that value as a key.
    return (type & VORN_HASH_KEY_GC) ? vorn_get_ephemeron_tombstone() : kPlainTombstone;
}

static bool key_root(VornGHashGCType type) { return (type & VORN_HASH_KEY_GC) != 0; }
static bool value_root(VornGHashGCType type) { return (type & VORN_HASH_VALUE_GC) != 0; }

static void register_slots(void **slots, int32_t size, const VornConcGHashTable *hash)
{
    vorn_gc_register_root_wbarrier(reinterpret_cast<char *>(slots), sizeof(void *) * (size_t)size,
                                   vorn_gc_make_vector_descr(), hash->source, hash->key, hash->msg);
}

static VornConcGHashBuckets *buckets_new(int32_t size, const VornConcGHashTable *hash)
{
    VornConcGHashBuckets *table = g_new0(VornConcGHashBuckets, 1);
    table->table_size = size;
    // Copied because buckets_free receives only this record and may run after the table that owned
    // it is gone.
    table->gc_type = hash->gc_type;
    table->keys = g_new0(void *, (size_t)size);
    table->values = g_new0(void *, (size_t)size);
    // Registration happens while the slots are still zero, so the collector finds nothing but
    // nulls until entries are stored.
    if (key_root(hash->gc_type))
        register_slots(table->keys, size, hash);
    if (value_root(hash->gc_type))
        register_slots(table->values, size, hash);
    return table;
}

static void buckets_free(void *ptr)
{
    auto *table = static_cast<VornConcGHashBuckets *>(ptr);
    // The roots are deregistered before the arrays are freed, or the collector would scan freed
    // memory.
    if (key_root(table->gc_type))
        vorn_gc_deregister_root(reinterpret_cast<char *>(table->keys));
    if (value_root(table->gc_type))
        vorn_gc_deregister_root(reinterpret_cast<char *>(table->values));
    vorneg_g_free(table->keys);
    vorneg_g_free(table->values);
    vorneg_g_free(table);
}

static void store(void **slot, void *value, bool root)
{
    // A registered slot must be written through the barrier so the collector learns of the
    // reference; a plain slot needs only release order for the readers.
    if (root)
        vorn_gc_wbarrier_generic_store_internal(slot, static_cast<VornObject *>(value));
    else
        __atomic_store_n(slot, value, __ATOMIC_RELEASE);
}

VornConcGHashTable *vorn_conc_g_hash_table_new_type(GHashFunc hash_func, GEqualFunc key_equal_func,
                                                    VornGHashGCType type, VornGCRootSource source, void *key,
                                                    const char *msg)
{
    // The unsigned cast makes negative values fail this check as well.
    if ((uint32_t)type > VORN_HASH_KEY_VALUE_GC)
        g_error("wrong type for gc hashtable");
    VornConcGHashTable *hash = g_new0(VornConcGHashTable, 1);
    hash->hash_func = hash_func ? hash_func : vorneg_g_direct_hash;
    hash->equal_func = key_equal_func;
    hash->gc_type = type;
    hash->source = source;
    hash->key = key;
    hash->msg = msg;
    hash->table = buckets_new(VORN_CONC_HASH_INITIAL_SIZE, hash);
    // The limit is 24 of the first 32 slots. Keeping empty slots is what ends each probe loop, as
    // none of them counts its steps.
    hash->overflow_count = (int32_t)(VORN_CONC_HASH_INITIAL_SIZE * 0.75);
    return hash;
}

void vorn_conc_g_hash_table_set_destroy_funcs(VornConcGHashTable *hash, GDestroyNotify key_destroy,
                                              GDestroyNotify value_destroy)
{
    hash->key_destroy_func = key_destroy;
    hash->value_destroy_func = value_destroy;
}

static bool keys_equal(const VornConcGHashTable *hash, const void *stored, const void *key)
{
    return hash->equal_func ? hash->equal_func(stored, key) : stored == key;
}

// The default hash of pointer keys, without the indirect call.
static inline uint32_t key_hash(const VornConcGHashTable *hash, const void *key)
{
    return hash->hash_func == vorneg_g_direct_hash ? (uint32_t)(uintptr_t)key : hash->hash_func(key);
}

// Probes from the key's home slot until it meets the key or an empty slot, restarting from the
// current bucket record whenever what it read may be out of date. The outputs are written only on
// success, and either may be null.
static inline bool lookup_slot(VornConcGHashTable *hash, const void *key, void **orig_key, void **value)
{
    VornThreadHazardPointers *hp = vorn_hazard_pointer_get();
    void *dead = tombstone(hash->gc_type);
    int32_t hashed = mix_hash(key_hash(hash, key));
retry:
    // Hazard pointer 0 keeps this record from being freed during the probe, so each way out must
    // clear it. A retry loads the table afresh, since the record may have been replaced.
    auto *table = static_cast<VornConcGHashBuckets *>(
        vorn_get_hazardous_pointer_light(reinterpret_cast<void *volatile *>(&hash->table), hp, 0));
    int32_t mask = table->table_size - 1;
    for (int32_t i = hashed & mask;; i = (i + 1) & mask) {
        void *stored = __atomic_load_n(&table->keys[i], __ATOMIC_ACQUIRE);
        // An empty slot ends the search, because removal leaves a tombstone and never a null. The
        // miss counts only if this record is still current: the key may have been added to its
        // replacement.
        if (!stored) {
            // Loads after this one see at least the table the key's absence was read from.
            __atomic_thread_fence(__ATOMIC_ACQUIRE);
            if (table != __atomic_load_n(&hash->table, __ATOMIC_ACQUIRE))
                goto retry;
            vorn_hazard_pointer_clear(hp, 0);
            return false;
        }
        // Tombstones are skipped before the comparison, so equal_func is never handed one.
        if (stored == dead || !keys_equal(hash, stored, key))
            continue;
        // The writer stored the value, fenced, then released the key: the acquire above
        // orders this load after it.
        void *found = __atomic_load_n(&table->values[i], __ATOMIC_ACQUIRE);
        // A key without its value is being removed, or its table replaced: look again.
        if (!found)
            goto retry;
        // Once this is cleared the record may be freed, so only the copies in stored and found are
        // used below.
        vorn_hazard_pointer_clear(hp, 0);
        if (orig_key)
            *orig_key = stored;
        if (value)
            *value = found;
        return true;
    }
}

bool vorn_conc_g_hash_table_lookup_extended(VornConcGHashTable *hash, const void *key, void **orig_key,
                                            void **value)
{
    return lookup_slot(hash, key, orig_key, value);
}

void *vorn_conc_g_hash_table_lookup(VornConcGHashTable *hash, const void *key)
{
    void *value = nullptr;
    // Null can only mean a missing key, since insert refuses null values.
    return lookup_slot(hash, key, nullptr, &value) ? value : nullptr;
}

// The first empty slot of the key's probe sequence in a bucket record no reader sees yet.
static int32_t free_slot(VornConcGHashTable *hash, VornConcGHashBuckets *table, const void *key)
{
    int32_t mask = table->table_size - 1;
    int32_t i = mix_hash(key_hash(hash, key)) & mask;
    // No keys are compared: the old record holds each key once, and the new one has no tombstones.
    while (table->keys[i])
        i = (i + 1) & mask;
    return i;
}

// Copies the live entries into a new record of multiplier times the size and drops the tombstones;
// a multiplier of 1 is purely a cleanup.
static void resize(VornConcGHashTable *hash, int32_t multiplier)
{
    VornConcGHashBuckets *old_table = hash->table;
    VornConcGHashBuckets *table = buckets_new(old_table->table_size * multiplier, hash);
    void *dead = tombstone(hash->gc_type);
    for (int32_t i = 0; i < old_table->table_size; i++) {
        void *key = old_table->keys[i];
        if (!key || key == dead)
            continue;
        int32_t slot = free_slot(hash, table, key);
        store(&table->keys[slot], key, key_root(hash->gc_type));
        store(&table->values[slot], old_table->values[i], value_root(hash->gc_type));
    }
    // The entries must be visible before the record is, or a reader could miss a key that is
    // present.
    __atomic_thread_fence(__ATOMIC_SEQ_CST);
    __atomic_store_n(&hash->table, table, __ATOMIC_RELEASE);
    hash->overflow_count = (int32_t)(table->table_size * 0.75);
    // element_count includes tombstones, and none were copied.
    hash->element_count -= hash->tombstone_count;
    hash->tombstone_count = 0;
    vorn_thread_hazardous_queue_free(old_table, buckets_free);
}

static void resize_if_needed(VornConcGHashTable *hash)
{
    if (hash->element_count < hash->overflow_count)
        return;
    // With 24 slots used, 13 tombstones give 12 < 13, so the size stays 32 and the count drops to
    // 11; with 12 tombstones the size doubles to 64 and the limit becomes 48.
    resize(hash, hash->element_count / 2 < hash->tombstone_count ? 1 : 2);
}

// Returns null when the entry was added. If an equal key exists, its value is returned and the
// table keeps its old key and value.
void *vorn_conc_g_hash_table_insert(VornConcGHashTable *hash, void *key, void *value)
{
    if (G_UNLIKELY(!key))
        vorn_assertion_message(__FILE__, __LINE__, "key != NULL");
    if (G_UNLIKELY(!value))
        vorn_assertion_message(__FILE__, __LINE__, "value != NULL");
    // This must come before the table is read and probed, since it can replace the record.
    resize_if_needed(hash);
    VornConcGHashBuckets *table = hash->table;
    void *dead = tombstone(hash->gc_type);
    int32_t mask = table->table_size - 1;
    int32_t reusable = -1;
    int32_t i = mix_hash(key_hash(hash, key)) & mask;
    for (; table->keys[i]; i = (i + 1) & mask) {
        if (table->keys[i] == dead) {
            // The first tombstone is only remembered, as the key itself may still lie further
            // along the probe sequence.
            if (reusable < 0)
                reusable = i;
        } else if (keys_equal(hash, table->keys[i], key)) {
            return table->values[i];
        }
    }
    if (reusable >= 0) {
        i = reusable;
        // element_count stays as it is, because it already counted this slot as a tombstone.
        hash->tombstone_count--;
    } else {
        hash->element_count++;
    }
    store(&table->values[i], value, value_root(hash->gc_type));
    __atomic_thread_fence(__ATOMIC_SEQ_CST);
    store(&table->keys[i], key, key_root(hash->gc_type));
    return nullptr;
}

// Returns the removed value, already passed to value_destroy_func if one is set, or null when the
// key is missing.
void *vorn_conc_g_hash_table_remove(VornConcGHashTable *hash, const void *key)
{
    VornConcGHashBuckets *table = hash->table;
    void *dead = tombstone(hash->gc_type);
    int32_t mask = table->table_size - 1;
    for (int32_t i = mix_hash(key_hash(hash, key)) & mask; table->keys[i]; i = (i + 1) & mask) {
        void *stored = table->keys[i];
        if (stored == dead || !keys_equal(hash, stored, key))
            continue;
        void *value = table->values[i];
        store(&table->values[i], nullptr, value_root(hash->gc_type));
        __atomic_thread_fence(__ATOMIC_SEQ_CST);
        store(&table->keys[i], dead, key_root(hash->gc_type));
        // element_count is left alone: the slot stays in use until a resize, so removals do not
        // postpone the next one.
        hash->tombstone_count++;
        if (hash->key_destroy_func)
            hash->key_destroy_func(stored);
        if (hash->value_destroy_func)
            hash->value_destroy_func(value);
        resize_if_needed(hash);
        return value;
    }
    return nullptr;
}

void vorn_conc_g_hash_table_destroy(VornConcGHashTable *hash)
{
    VornConcGHashBuckets *table = hash->table;
    void *dead = tombstone(hash->gc_type);
    for (int32_t i = 0; i < table->table_size; i++) {
        void *key = table->keys[i];
        if (!key || key == dead)
            continue;
        if (hash->key_destroy_func)
            hash->key_destroy_func(key);
        if (hash->value_destroy_func)
            hash->value_destroy_func(table->values[i]);
    }
    // The record may still be held by a reader, in which case its release is queued. The table
    // itself is freed at once, so callers must have finished with it.
    if (!vorn_thread_hazardous_try_free_barriered(table, buckets_free))
        vorn_thread_hazardous_queue_free(table, buckets_free);
    vorneg_g_free(hash);
}
