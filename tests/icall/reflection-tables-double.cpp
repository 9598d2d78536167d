// Test double of the runtime core's reflection tables of a memory manager: the concurrent
// object table and the weak table of collectible managers, each a list of (key, value) pairs
// compared with the cache's own key equality under one mutex. Tables are made on first use.
#include <mutex>
#include <utility>
#include <vector>

#include "icall/icall-services.h"
#include "icall/reflection-cache.h"
#include "metadata/mem-manager.h"

// Linear-scan tables standing in for the runtime's hash tables. The init function gives a memory
// manager the one table that fits its kind, and the table functions then each hold that table's
// mutex for their whole scan. The two kinds differ on an equal key: the concurrent table keeps its
// first value, the weak one takes the new value. Keys and values are stored as bare pointers and
// are not freed on removal.
struct ReflectionTableDouble {
    std::mutex mutex;
    std::vector<std::pair<void *, void *>> entries;

    // Takes no lock itself, so the caller must hold the mutex for as long as it uses the result: a
    // later insert or erase can move the entries.
    std::pair<void *, void *> *find(const void *key)
    {
        for (auto &entry : entries)
            if (vorn_reflected_equal(entry.first, key))
                return &entry;
        return nullptr;
    }
};
struct VornConcGHashTable : ReflectionTableDouble {};
struct VornWeakHashTable : ReflectionTableDouble {};

void vorn_mem_manager_init_reflection_hashes(VornMemManager *mm)
{
    // Makes check and creation one step, so threads racing here end up with the same table.
    vorn_mem_manager_lock(mm);
    if (!mm->collectible && !mm->refobject_hash)
        mm->refobject_hash = new VornConcGHashTable;
    if (mm->collectible && !mm->weak_refobject_hash)
        mm->weak_refobject_hash = new VornWeakHashTable;
    vorn_mem_manager_unlock(mm);
}

void *vorn_conc_g_hash_table_lookup(VornConcGHashTable *table, const void *key)
{
    std::lock_guard<std::mutex> guard(table->mutex);
    auto *entry = table->find(key);
    return entry ? entry->second : nullptr;
}

// Unlike the plain lookup, tells a stored null value from a missing key. On a miss the outputs
// stay untouched.
bool vorn_conc_g_hash_table_lookup_extended(VornConcGHashTable *table, const void *key, void **orig_key,
                                            void **value)
{
    std::lock_guard<std::mutex> guard(table->mutex);
    auto *entry = table->find(key);
    if (!entry)
        return false;
    *orig_key = entry->first;
    *value = entry->second;
    return true;
}

void *vorn_conc_g_hash_table_insert(VornConcGHashTable *table, void *key, void *value)
{
    std::lock_guard<std::mutex> guard(table->mutex);
    // The first value wins: a thread that inserts second gets the earlier value back, while null
    // means its own was stored.
    if (auto *entry = table->find(key))
        return entry->second;
    table->entries.emplace_back(key, value);
    return nullptr;
}

void *vorn_conc_g_hash_table_remove(VornConcGHashTable *table, const void *key)
{
    std::lock_guard<std::mutex> guard(table->mutex);
    for (auto it = table->entries.begin(); it != table->entries.end(); ++it)
        if (vorn_reflected_equal(it->first, key)) {
            // Read before the erase, which invalidates the iterator.
            void *old = it->second;
            table->entries.erase(it);
            return old;
        }
    return nullptr;
}

void *vorn_weak_hash_table_lookup(VornWeakHashTable *table, void *key)
{
    std::lock_guard<std::mutex> guard(table->mutex);
    auto *entry = table->find(key);
    return entry ? entry->second : nullptr;
}

void vorn_weak_hash_table_insert(VornWeakHashTable *table, void *key, void *value)
{
    std::lock_guard<std::mutex> guard(table->mutex);
    if (auto *entry = table->find(key))
        entry->second = value;
    else
        table->entries.emplace_back(key, value);
}
