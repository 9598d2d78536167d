// GHashTable (see ghashtable.h). New entries go to the head of their bucket; a rebuild moves
// the existing nodes (no reallocation) and calls the hash function once per node. Equality is
// always called as (stored key, probe key).
#include "eglib/ghashtable.h"

#include <cmath>
#include <cstdlib>
#include <cstring>

#include "eglib/gmem.h"
#include "eglib/goutput.h"

namespace {

// Maps keys to values through chains of nodes hung from a bucket array. Lookups, inserts and
// removals hash the key, derive its bucket and walk the chain in find_link; as that returns a link
// rather than a node, a removal can unhook the entry without a second walk. Only inserts and
// vorneg_g_hash_table_foreach_remove resize the bucket array, which relinks nodes but keeps their
// addresses. No lock is taken, so callers must serialise use, and a stored key must keep its hash
// and equality.
constexpr int32_t kInitialTableSize = 11;

constexpr uint32_t spaced_primes[] = {
    11, 19, 37, 73, 109, 163, 251, 367, 557, 823, 1237, 1861, 2777, 4177, 6247, 9371, 14057,
    21089, 31627, 47431, 71143, 106721, 160073, 240101, 360163, 540217, 810343, 1215497,
    1823231, 2734867, 4102283, 6153409, 9230113, 13845163,
};
static_assert(G_N_ELEMENTS(spaced_primes) == 34);

// Trial division by odd numbers below floor(sqrt(n)); the bound itself is not tried.
bool passes_prime_test(uint32_t n)
{
    auto limit = static_cast<uint32_t>(std::sqrt(static_cast<double>(n)));
    for (uint32_t j = 3; j < limit; j += 2) {
        if (n % j == 0)
            return false;
    }
    return true;
}

// For 32-bit values and divisors, (reciprocal × h) taken as a fraction of 2^64 and scaled by
// the divisor gives exactly h % divisor.
uint64_t reciprocal_of(int32_t table_size)
{
    // Gives 2^64 divided by the size, rounded up. 2^64 itself does not fit in the type, hence the
    // maximum plus the final 1. The size must not be 0.
    return UINT64_MAX / static_cast<uint32_t>(table_size) + 1;
}

uint32_t bucket_of_hash(const GHashTable *hash, uint32_t key_hash)
{
    // This product is meant to wrap: the whole quotient drops out and the remainder stays as a
    // fraction. Hash 25 with size 11 leaves about 3/11 of 2^64, and scaling by 11 gives bucket 3,
    // the same as 25 % 11.
    uint64_t fraction = hash->size_reciprocal * key_hash;
    return static_cast<uint32_t>((static_cast<unsigned __int128>(fraction) * static_cast<uint32_t>(hash->table_size)) >> 64);
}

// The two fields must change together, because bucket_of_hash combines them and a mismatched pair
// picks wrong buckets. Replacing the bucket array is left to the caller.
void set_table_size(GHashTable *hash, int32_t table_size)
{
    hash->table_size = table_size;
    hash->size_reciprocal = reciprocal_of(table_size);
}

void rehash_if_needed(GHashTable *hash)
{
    // A new table has size 11 and last_rehash 11. With 40 entries the drift is 29 and 21.75 stays
    // below 22; with 41 it is 30 and 22.5 exceeds it, so the next insert rebuilds the table with
    // 73 buckets.
    int32_t drift = std::abs(hash->last_rehash - hash->in_use);
    if (!(drift * 0.75 > 2.0 * hash->table_size))
        return;
    GHashSlot **old_table = hash->table;
    int32_t old_size = hash->table_size;
    // Later drift is measured from the size before the change: after going from 11 to 73 buckets,
    // the next growth comes once 206 entries are stored, a drift of 195.
    hash->last_rehash = old_size;
    set_table_size(hash, static_cast<int32_t>(vorneg_g_spaced_primes_closest(static_cast<uint32_t>(hash->in_use))));
    hash->table = g_new0(GHashSlot *, static_cast<size_t>(hash->table_size));
    for (int32_t i = 0; i < old_size; i++) {
        GHashSlot *next;
        for (GHashSlot *node = old_table[i]; node; node = next) {
            // Read first, because relinking the node overwrites its next pointer.
            next = node->next;
            node->key_hash = hash->hash_func(node->key);
            uint32_t bucket = bucket_of_hash(hash, node->key_hash);
            node->next = hash->table[bucket];
            hash->table[bucket] = node;
        }
    }
    vorneg_g_free(old_table);
}

bool string_keys_equal(const void *a, const void *b)
{
    // Identical pointers answer without reading the strings, which also makes two null keys equal.
    return a == b || strcmp(static_cast<const char *>(a), static_cast<const char *>(b)) == 0;
}

// The stock string equality is called directly, sparing the common string tables an
// indirect call per visited entry.
bool keys_equal(const GHashTable *hash, const void *stored, const void *probe)
{
    if (hash->key_equal_func == vorneg_g_str_equal)
        return string_keys_equal(stored, probe);
    return hash->key_equal_func(stored, probe);
}

// The link that points at the entry of key (the bucket head or a node's next), or the null
// link at the end of its chain.
GHashSlot **find_link(GHashTable *hash, const void *key, uint32_t key_hash)
{
    GHashSlot **link = &hash->table[bucket_of_hash(hash, key_hash)];
    for (GHashSlot *node = *link; node; link = &node->next, node = *link) {
        // Comparing the stored hashes first spares the equality call for keys that merely share a
        // bucket.
        if (node->key_hash == key_hash && keys_equal(hash, node->key, key))
            break;
    }
    return link;
}

GHashSlot *find_slot(GHashTable *hash, const void *key)
{
    return *find_link(hash, key, hash->hash_func(key));
}

// Without a destroy function the key or value is left alone. Unlinking and freeing the node is the
// caller's part. The callbacks must not change this table, since callers hold a link or a next
// pointer across this call.
void destroy_entry(GHashTable *hash, GHashSlot *node)
{
    if (hash->key_destroy_func)
        hash->key_destroy_func(node->key);
    if (hash->value_destroy_func)
        hash->value_destroy_func(node->value);
}

}  // namespace

GHashTable *vorneg_g_hash_table_new(GHashFunc hash_func, GEqualFunc key_equal_func)
{
    return vorneg_g_hash_table_new_full(hash_func, key_equal_func, nullptr, nullptr);
}

GHashTable *vorneg_g_hash_table_new_full(GHashFunc hash_func, GEqualFunc key_equal_func,
                                         GDestroyNotify key_destroy_func,
                                         GDestroyNotify value_destroy_func)
{
    GHashTable *hash = g_new0(GHashTable, 1);
    // Null functions select identity: keys are then hashed and compared as pointers.
    hash->hash_func = hash_func ? hash_func : vorneg_g_direct_hash;
    hash->key_equal_func = key_equal_func ? key_equal_func : vorneg_g_direct_equal;
    set_table_size(hash, kInitialTableSize);
    hash->last_rehash = kInitialTableSize;
    hash->table = g_new0(GHashSlot *, kInitialTableSize);
    hash->key_destroy_func = key_destroy_func;
    hash->value_destroy_func = value_destroy_func;
    return hash;
}

// Adds an entry, or overwrites the value of an equal key. With replace false the stored key stays,
// and the key passed in is neither kept nor destroyed, so it remains the caller's.
void vorneg_g_hash_table_insert_replace(GHashTable *hash, void *key, void *value, bool replace)
{
    g_return_if_fail(hash != NULL);
    // Comes before the lookup, because a rebuild would make the found link and bucket stale. It
    // can also run when the call only overwrites a value.
    rehash_if_needed(hash);
    uint32_t key_hash = hash->hash_func(key);
    if (GHashSlot *node = *find_link(hash, key, key_hash)) {
        if (replace) {
            if (hash->key_destroy_func)
                hash->key_destroy_func(node->key);
            node->key = key;
        }
        if (hash->value_destroy_func)
            hash->value_destroy_func(node->value);
        node->value = value;
        return;
    }
    uint32_t bucket = bucket_of_hash(hash, key_hash);
    GHashSlot *node = g_new(GHashSlot, 1);
    node->key = key;
    node->value = value;
    node->key_hash = key_hash;
    node->next = hash->table[bucket];
    hash->table[bucket] = node;
    hash->in_use++;
}

// Null means either a missing key or a stored null value; vorneg_g_hash_table_lookup_extended
// tells them apart.
void *vorneg_g_hash_table_lookup(GHashTable *hash, const void *key)
{
    g_return_val_if_fail(hash != NULL, nullptr);
    GHashSlot *node = find_slot(hash, key);
    return node ? node->value : nullptr;
}

bool vorneg_g_hash_table_lookup_extended(GHashTable *hash, const void *key, void **out_key,
                                         void **out_value)
{
    g_return_val_if_fail(hash != NULL, false);
    GHashSlot *node = find_slot(hash, key);
    if (!node)
        return false;
    if (out_key)
        *out_key = node->key;
    if (out_value)
        *out_value = node->value;
    return true;
}

bool vorneg_g_hash_table_contains(GHashTable *hash, const void *key)
{
    // The lookups pass a null key on to the hash function, whereas this test refuses it, even when
    // null is stored.
    g_return_val_if_fail(key != NULL, false);
    g_return_val_if_fail(hash != NULL, false);
    return find_slot(hash, key) != nullptr;
}

uint32_t vorneg_g_hash_table_size(GHashTable *hash)
{
    g_return_val_if_fail(hash != NULL, 0);
    return static_cast<uint32_t>(hash->in_use);
}

void vorneg_g_hash_table_foreach(GHashTable *hash, GHFunc func, void *user_data)
{
    g_return_if_fail(hash != NULL);
    g_return_if_fail(func != NULL);
    for (int32_t i = 0; i < hash->table_size; i++) {
        // func must neither remove nor insert entries: the next pointer is read after the call,
        // and an insert may replace the bucket array.
        for (GHashSlot *node = hash->table[i]; node; node = node->next)
            func(node->key, node->value, user_data);
    }
}

bool vorneg_g_hash_table_remove(GHashTable *hash, const void *key)
{
    g_return_val_if_fail(hash != NULL, false);
    GHashSlot **link = find_link(hash, key, hash->hash_func(key));
    GHashSlot *node = *link;
    if (!node)
        return false;
    // key may be the stored key itself, as in vorneg_g_hash_table_remove_all, and may be freed
    // here, so it must not be read after this point.
    destroy_entry(hash, node);
    *link = node->next;
    vorneg_g_free(node);
    hash->in_use--;
    return true;
}

uint32_t vorneg_g_hash_table_foreach_remove(GHashTable *hash, GHRFunc func, void *user_data)
{
    g_return_val_if_fail(hash != NULL, 0);
    g_return_val_if_fail(func != NULL, 0);
    uint32_t removed = 0;
    for (int32_t i = 0; i < hash->table_size; i++) {
        GHashSlot **link = &hash->table[i];
        // link advances only past a kept entry. After a removal it already leads to the successor,
        // and advancing would skip that one.
        while (GHashSlot *node = *link) {
            if (!func(node->key, node->value, user_data)) {
                link = &node->next;
                continue;
            }
            destroy_entry(hash, node);
            *link = node->next;
            vorneg_g_free(node);
            hash->in_use--;
            removed++;
        }
    }
    // Resizing waits for the end of the walk, because it replaces the array that link points into.
    if (removed > 0)
        rehash_if_needed(hash);
    return removed;
}

void vorneg_g_hash_table_remove_all(GHashTable *hash)
{
    g_return_if_fail(hash != NULL);
    for (int32_t i = 0; i < hash->table_size; i++) {
        // The head is looked up again by its key, so the key must still hash and compare as it did
        // on insertion, or the loop would not end. The bucket array keeps its size.
        while (GHashSlot *head = hash->table[i])
            vorneg_g_hash_table_remove(hash, head->key);
    }
}

// Null is accepted and ignored. Nodes are freed without being unlinked, so the destroy functions
// must not use the table.
void vorneg_g_hash_table_destroy(GHashTable *hash)
{
    if (!hash)
        return;
    for (int32_t i = 0; i < hash->table_size; i++) {
        GHashSlot *next;
        for (GHashSlot *node = hash->table[i]; node; node = next) {
            next = node->next;
            destroy_entry(hash, node);
            vorneg_g_free(node);
        }
    }
    vorneg_g_free(hash->table);
    vorneg_g_free(hash);
}

void vorneg_g_hash_table_iter_init(GHashTableIter *iter, GHashTable *hash)
{
    iter->hash = hash;
    // -1 stands before the first bucket; the first step raises it to 0. The value -2 marks a
    // finished walk.
    iter->slot_index = -1;
    iter->current = nullptr;
}

bool vorneg_g_hash_table_iter_next(GHashTableIter *iter, void **out_key, void **out_value)
{
    // Stops a call made after the walk has already returned false; vorneg_g_hash_table_iter_init
    // starts a new one.
    g_assert(iter->slot_index != -2);
    GHashTable *hash = iter->hash;
    while (!iter->current) {
        iter->slot_index++;
        if (iter->slot_index >= hash->table_size) {
            iter->slot_index = -2;
            return false;
        }
        iter->current = hash->table[iter->slot_index];
    }
    if (out_key)
        *out_key = iter->current->key;
    if (out_value)
        *out_value = iter->current->value;
    // The iterator already stands past the returned entry, so vorneg_g_hash_table_remove on that
    // entry does not lose the place. An insert may resize the table and upset the walk.
    iter->current = iter->current->next;
    return true;
}

uint32_t vorneg_g_spaced_primes_closest(uint32_t x)
{
    for (uint32_t prime : spaced_primes) {
        if (prime >= x)
            return prime;
    }
    // Past the list, odd numbers are tried from just below x. The bound keeps a number found here
    // within the int32_t that set_table_size takes.
    for (uint32_t n = (x & ~1u) - 1; n < 0x7fffffffu; n += 2) {
        if (passes_prime_test(n))
            return n;
    }
    return x;
}

uint32_t vorneg_g_direct_hash(const void *key)
{
    // Pointers that differ only above the low 32 bits collide and are told apart by the equality
    // function.
    return static_cast<uint32_t>(reinterpret_cast<uintptr_t>(key));
}

bool vorneg_g_direct_equal(const void *a, const void *b)
{
    return a == b;
}

// hash = hash × 31 - byte over every byte after the first, terminator included. Eight steps
// are folded into one with the powers of 31, so the chain of dependent multiplies is an
// eighth as long; the byte products are independent of each other.
uint32_t vorneg_g_str_hash(const void *key)
{
    const auto *p = static_cast<const unsigned char *>(key);
    if (!*p)
        return 0;
    const unsigned char *q = p + 1;
    // The added 1 counts the terminator, so no block reads beyond it. For "abcdefghij", 10 bytes
    // follow the first: one block of eight and two single steps.
    size_t remaining = strlen(reinterpret_cast<const char *>(q)) + 1;
    constexpr uint32_t p1 = 31, p2 = p1 * 31, p3 = p2 * 31, p4 = p3 * 31;
    // p7 and p8 wrap, which does no harm because the whole hash is computed modulo 2^32.
    constexpr uint32_t p5 = p4 * 31, p6 = p5 * 31, p7 = p6 * 31, p8 = p7 * 31;
    uint32_t hash = 0;
    for (; remaining >= 8; q += 8, remaining -= 8) {
        uint32_t high = q[0] * p7 + q[1] * p6 + q[2] * p5 + q[3] * p4;
        uint32_t low = q[4] * p3 + q[5] * p2 + q[6] * p1 + q[7];
        hash = hash * p8 - (high + low);
    }
    // For "ab" the steps are 0 * 31 - 98 = -98 and then -98 * 31 - 0 = -3038, held as 4294964258.
    for (; remaining > 0; q++, remaining--)
        hash = hash * 31 - *q;
    return hash;
}

bool vorneg_g_str_equal(const void *a, const void *b)
{
    return string_keys_equal(a, b);
}
