// The concurrent hash table (see the header). Readers protect the table record they probe
// with hazard slot 0 and notice a replaced table when a probe ends on an empty pair.
// Insert looks for the key along the whole probe path, past tombstones, before it reuses the
// first tombstone it met: stopping at the first tombstone could store a key twice.
#include "utils/lock-free/vorn-conc-hashtable.h"

#include "eglib/glib.h"
#include "utils/lock-free/hazard-pointer.h"

namespace {

// Stores the pairs in one array that is replaced as a whole, so a reader stays in a single
// ConcTable for the length of a probe. Lookup, insert and remove share the same first slot and
// step, and a null key ends the probe in each. Writers call check_rehash, which keeps slots empty
// so that this end exists and sweeps out tombstones. Only writers change the counters; readers
// depend on the order in which value, key and table pointer are stored.
struct KeyValuePair {
    void* key;
    void* value;
};

struct ConcTable {
    int32_t table_size;
    KeyValuePair* kvs;
};

constexpr int32_t INITIAL_SIZE = 32;

} // namespace

struct VornConcurrentHashTable {
    ConcTable* table;
    GHashFunc hash_func;
    GEqualFunc equal_func;
    // Occupied slots, tombstones included, so the live pairs number element_count -
    // tombstone_count.
    int32_t element_count;
    // Reaching this many occupied slots triggers a rehash; it is three quarters of the table size,
    // 24 for 32 slots.
    int32_t overflow_count;
    int32_t tombstone_count;
    GDestroyNotify key_destroy_func;
    GDestroyNotify value_destroy_func;
};

namespace {

ConcTable* conc_table_new(int32_t size)
{
    auto* table = static_cast<ConcTable*>(vorneg_malloc0(sizeof(ConcTable)));
    table->table_size = size;
    table->kvs = static_cast<KeyValuePair*>(vorneg_g_calloc(static_cast<size_t>(size), sizeof(KeyValuePair)));
    return table;
}

void conc_table_free(void* pointer)
{
    auto* table = static_cast<ConcTable*>(pointer);
    vorneg_g_free(table->kvs);
    vorneg_g_free(table);
}

// The factor 1823232 is a multiple of 512, so the low nine bits of b are zero, and in tables of up
// to 512 slots the shifted product alone picks the slot. Hash 1 gives 215497 >> 16 = 3, hash 2
// gives 6.
int32_t mix_hash(uint32_t hash)
{
    int32_t a = static_cast<int32_t>(hash * 215497u);
    uint32_t b = hash * 1823232u;
    return static_cast<int32_t>(static_cast<uint32_t>(a >> 16) ^ b);
}

int32_t first_slot(uint32_t hash, int32_t table_size)
{
    // The size must be a power of two: 32 gives mask 31, which also turns a negative mix into a
    // valid slot.
    return mix_hash(hash) & (table_size - 1);
}

void* load_ptr(void** p) { return __atomic_load_n(p, __ATOMIC_ACQUIRE); }
void store_ptr(void** p, void* v) { __atomic_store_n(p, v, __ATOMIC_RELEASE); }

bool keys_equal(VornConcurrentHashTable* ht, void* wanted, void* stored)
{
    return ht->equal_func ? ht->equal_func(wanted, stored) : wanted == stored;
}

// The new table is still private to the writer, so plain stores do. The old keys are already
// distinct, so the probe looks only for an empty slot.
void insert_rehashed(VornConcurrentHashTable* ht, ConcTable* table, void* key, void* value)
{
    int32_t mask = table->table_size - 1;
    int32_t i = first_slot(ht->hash_func(key), table->table_size);
    while (table->kvs[i].key)
        i = (i + 1) & mask;
    table->kvs[i].value = value;
    table->kvs[i].key = key;
}

void rehash_table(VornConcurrentHashTable* ht)
{
    ConcTable* old_table = ht->table;
    // When tombstones dominate, a sweep at the same size is enough. With 24 of 32 slots occupied,
    // 13 tombstones keep the size at 32 with 11 live pairs, while 12 tombstones double it to 64.
    int factor = ht->tombstone_count > ht->element_count / 2 ? 1 : 2;
    ConcTable* new_table = conc_table_new(old_table->table_size * factor);
    for (int32_t i = 0; i < old_table->table_size; i++) {
        KeyValuePair& kv = old_table->kvs[i];
        if (kv.key && kv.key != TOMBSTONE)
            insert_rehashed(ht, new_table, kv.key, kv.value);
    }
    __atomic_thread_fence(__ATOMIC_SEQ_CST);
    // Published only once it is filled. The old table is left unchanged and retired after this
    // store, so a reader still probing it finds its pairs.
    __atomic_store_n(&ht->table, new_table, __ATOMIC_RELEASE);
    ht->overflow_count = static_cast<int32_t>(static_cast<float>(new_table->table_size) * 0.75f);
    ht->element_count -= ht->tombstone_count;
    ht->tombstone_count = 0;
    vorn_thread_hazardous_try_free(old_table, conc_table_free);
}

void check_rehash(VornConcurrentHashTable* ht)
{
    if (ht->element_count >= ht->overflow_count)
        rehash_table(ht);
}

// One probe of the table in hazard slot 0; false when the table was replaced meanwhile and
// the probe must start again.
bool probe_for_lookup(VornConcurrentHashTable* ht, VornThreadHazardPointers* hp, void* key, uint32_t hash, void** result)
{
    auto* table = static_cast<ConcTable*>(vorn_get_hazardous_pointer(reinterpret_cast<void* volatile*>(&ht->table), hp, 0));
    int32_t mask = table->table_size - 1;
    int32_t i = first_slot(hash, table->table_size);
    for (;;) {
        void* stored = load_ptr(&table->kvs[i].key);
        if (!stored)
            break;
        if (stored != TOMBSTONE && keys_equal(ht, key, stored)) {
            __atomic_thread_fence(__ATOMIC_SEQ_CST);
            void* value = load_ptr(&table->kvs[i].value);
            if (!value) // a remover is at work
                return false;
            *result = value;
            return true;
        }
        i = (i + 1) & mask;
    }
    __atomic_thread_fence(__ATOMIC_SEQ_CST);
    // The key may have been added to a newer table after this one was replaced, so a miss counts
    // only if the table is still current.
    if (table != __atomic_load_n(&ht->table, __ATOMIC_ACQUIRE))
        return false;
    *result = nullptr;
    return true;
}

} // namespace

VornConcurrentHashTable* vorn_conc_hashtable_new(GHashFunc hash_func, GEqualFunc key_equal_func)
{
    auto* ht = static_cast<VornConcurrentHashTable*>(vorneg_malloc0(sizeof(VornConcurrentHashTable)));
    // A null hash_func falls back to hashing the pointer; a null key_equal_func makes keys_equal
    // compare pointers.
    ht->hash_func = hash_func ? hash_func : vorneg_g_direct_hash;
    ht->equal_func = key_equal_func;
    ht->table = conc_table_new(INITIAL_SIZE);
    ht->overflow_count = static_cast<int32_t>(INITIAL_SIZE * 0.75);
    return ht;
}

VornConcurrentHashTable* vorn_conc_hashtable_new_full(GHashFunc hash_func, GEqualFunc key_equal_func,
                                                      GDestroyNotify key_destroy_func,
                                                      GDestroyNotify value_destroy_func)
{
    VornConcurrentHashTable* ht = vorn_conc_hashtable_new(hash_func, key_equal_func);
    ht->key_destroy_func = key_destroy_func;
    ht->value_destroy_func = value_destroy_func;
    return ht;
}

void vorn_conc_hashtable_destroy(VornConcurrentHashTable* ht)
{
    // The table is freed directly, without the hazard layer, so no reader or writer may still be
    // using it.
    ConcTable* table = ht->table;
    if (ht->key_destroy_func || ht->value_destroy_func) {
        for (int32_t i = 0; i < table->table_size; i++) {
            KeyValuePair& kv = table->kvs[i];
            if (!kv.key || kv.key == TOMBSTONE)
                continue;
            if (ht->key_destroy_func)
                ht->key_destroy_func(kv.key);
            if (ht->value_destroy_func)
                ht->value_destroy_func(kv.value);
        }
    }
    conc_table_free(table);
    vorneg_g_free(ht);
}

void* vorn_conc_hashtable_lookup(VornConcurrentHashTable* ht, void* key)
{
    VornThreadHazardPointers* hp = vorn_hazard_pointer_get();
    uint32_t hash = ht->hash_func(key);
    void* result;
    while (!probe_for_lookup(ht, hp, key, hash, &result))
        vorn_hazard_pointer_clear(hp, 0);
    vorn_hazard_pointer_clear(hp, 0);
    return result;
}

void* vorn_conc_hashtable_insert(VornConcurrentHashTable* ht, void* key, void* value)
{
    g_assert(key != NULL && key != TOMBSTONE);
    g_assert(value != NULL);
    uint32_t hash = ht->hash_func(key);
    // This must run before the table pointer is read, because it may replace the table. It also
    // lets the probe below end: with 32 slots, an insert starts with at most 23 occupied.
    check_rehash(ht);

    ConcTable* table = ht->table;
    int32_t mask = table->table_size - 1;
    int32_t i = first_slot(hash, table->table_size);
    int32_t reuse = -1;
    for (;;) {
        void* stored = table->kvs[i].key;
        if (!stored)
            break;
        if (stored == TOMBSTONE) {
            if (reuse < 0)
                reuse = i;
        } else if (keys_equal(ht, key, stored)) {
            // An existing key wins: its value is returned and neither argument is stored, so both
            // stay with the caller.
            return table->kvs[i].value;
        }
        i = (i + 1) & mask;
    }
    KeyValuePair& kv = table->kvs[reuse >= 0 ? reuse : i];
    store_ptr(&kv.value, value);
    __atomic_thread_fence(__ATOMIC_SEQ_CST);
    // A reused tombstone is already counted in element_count, so only the tombstone count falls.
    if (reuse >= 0)
        --ht->tombstone_count;
    else
        ++ht->element_count;
    store_ptr(&kv.key, key);
    return nullptr;
}

void* vorn_conc_hashtable_remove(VornConcurrentHashTable* ht, void* key)
{
    g_assert(key != NULL && key != TOMBSTONE);
    uint32_t hash = ht->hash_func(key);
    ConcTable* table = ht->table;
    int32_t mask = table->table_size - 1;
    int32_t i = first_slot(hash, table->table_size);
    for (;;) {
        void* stored = table->kvs[i].key;
        if (!stored)
            return nullptr;
        if (stored != TOMBSTONE && keys_equal(ht, key, stored))
            break;
        i = (i + 1) & mask;
    }
    KeyValuePair& kv = table->kvs[i];
    void* stored_key = kv.key;
    void* value = kv.value;
    store_ptr(&kv.value, nullptr);
    __atomic_thread_fence(__ATOMIC_SEQ_CST);
    // Making the key null instead would end probes here and hide keys stored further along the
    // path.
    store_ptr(&kv.key, TOMBSTONE);
    ++ht->tombstone_count;
    if (ht->key_destroy_func)
        ht->key_destroy_func(stored_key);
    if (ht->value_destroy_func)
        ht->value_destroy_func(value);
    // Removal does not change element_count, but an earlier insert may have brought it to the
    // limit, so the table can be replaced here too.
    check_rehash(ht);
    return value;
}

void vorn_conc_hashtable_foreach(VornConcurrentHashTable* ht, GHFunc func, void* user_data)
{
    // The walk keeps the array it started with, so func must not insert or remove: either may
    // replace that array and retire it.
    ConcTable* table = ht->table;
    for (int32_t i = 0; i < table->table_size; i++) {
        void* key = table->kvs[i].key;
        if (key && key != TOMBSTONE)
            func(key, table->kvs[i].value, user_data);
    }
}

int32_t vorn_conc_hashtable_table_size(VornConcurrentHashTable* ht) { return ht->table->table_size; }
int32_t vorn_conc_hashtable_element_count(VornConcurrentHashTable* ht) { return ht->element_count; }
int32_t vorn_conc_hashtable_tombstone_count(VornConcurrentHashTable* ht) { return ht->tombstone_count; }
