// Test double of what the reflection objects use of the runtime core: a memory manager's
// reflection tables (the type table, the concurrent object table and the weak table of
// collectible managers, each a list of (key, value) pairs compared with the table's own key
// equality under one mutex, made on first use) and pinned objects and strings (the double's
// objects never move). Without the runtime core no class gets a runtime vtable, so the runtime
// core's inline vtable query answers null here.
#include <cstring>
#include <mutex>
#include <utility>
#include <vector>

#include "icall/icall-services.h"
#include "icall/reflection-cache.h"
#include "metadata/mem-manager.h"
#include "metadata/type-equality.h"
#include "vm/conc-gc-hash-table.h"
#include "vm/gc-hash-table.h"
#include "vm/object.h"
#include "vm/string.h"
#include "vm/vtable.h"
#include "vm/weak-hash-table.h"

struct ReflectionTableDouble {
    std::mutex mutex;
    std::vector<std::pair<void *, void *>> entries;

    std::pair<void *, void *> *find(const void *key)
    {
        for (auto &entry : entries)
            if (vorn_reflected_equal(entry.first, key))
                return &entry;
        return nullptr;
    }
};
// The runtime core's table records are declared by its headers; the double's tables stand behind
// their pointers.
static ReflectionTableDouble *reflection_table(VornConcGHashTable *hash)
{
    return reinterpret_cast<ReflectionTableDouble *>(hash);
}

static ReflectionTableDouble *reflection_table(VornWeakHashTable *hash)
{
    return reinterpret_cast<ReflectionTableDouble *>(hash);
}

struct TypeTableDouble {
    std::mutex mutex;
    std::vector<std::pair<void *, void *>> entries;
};

void vorn_mem_manager_init_reflection_hashes(VornMemManager *mm)
{
    vorn_mem_manager_lock(mm);
    if (!mm->collectible && !mm->refobject_hash)
        mm->refobject_hash = new ReflectionTableDouble;
    if (!mm->collectible && !mm->type_hash)
        mm->type_hash = new TypeTableDouble;
    if (mm->collectible && !mm->weak_refobject_hash)
        mm->weak_refobject_hash = new ReflectionTableDouble;
    vorn_mem_manager_unlock(mm);
}

void *vorn_conc_g_hash_table_lookup(VornConcGHashTable *hash, const void *key)
{
    auto *table = reflection_table(hash);
    std::lock_guard<std::mutex> guard(table->mutex);
    auto *entry = table->find(key);
    return entry ? entry->second : nullptr;
}

bool vorn_conc_g_hash_table_lookup_extended(VornConcGHashTable *hash, const void *key, void **orig_key,
                                            void **value)
{
    auto *table = reflection_table(hash);
    std::lock_guard<std::mutex> guard(table->mutex);
    auto *entry = table->find(key);
    if (!entry)
        return false;
    *orig_key = entry->first;
    *value = entry->second;
    return true;
}

void *vorn_conc_g_hash_table_insert(VornConcGHashTable *hash, void *key, void *value)
{
    auto *table = reflection_table(hash);
    std::lock_guard<std::mutex> guard(table->mutex);
    if (auto *entry = table->find(key))
        return entry->second;
    table->entries.emplace_back(key, value);
    return nullptr;
}

void *vorn_conc_g_hash_table_remove(VornConcGHashTable *hash, const void *key)
{
    auto *table = reflection_table(hash);
    std::lock_guard<std::mutex> guard(table->mutex);
    for (auto it = table->entries.begin(); it != table->entries.end(); ++it)
        if (vorn_reflected_equal(it->first, key)) {
            void *old = it->second;
            table->entries.erase(it);
            return old;
        }
    return nullptr;
}

void *vorn_weak_hash_table_lookup(VornWeakHashTable *hash, void *key)
{
    auto *table = reflection_table(hash);
    std::lock_guard<std::mutex> guard(table->mutex);
    auto *entry = table->find(key);
    return entry ? entry->second : nullptr;
}

void vorn_weak_hash_table_insert(VornWeakHashTable *hash, void *key, void *value)
{
    auto *table = reflection_table(hash);
    std::lock_guard<std::mutex> guard(table->mutex);
    if (auto *entry = table->find(key))
        entry->second = value;
    else
        table->entries.emplace_back(key, value);
}

void *vorn_g_hash_table_lookup(VornGHashTable *hash, const void *key)
{
    auto *table = reinterpret_cast<TypeTableDouble *>(hash);
    std::lock_guard<std::mutex> guard(table->mutex);
    for (auto &entry : table->entries)
        if (vorn_metadata_type_equal(static_cast<VornType *>(entry.first), static_cast<VornType *>(const_cast<void *>(key))))
            return entry.second;
    return nullptr;
}

void vorn_g_hash_table_insert_internal(VornGHashTable *hash, void *key, void *value)
{
    auto *table = reinterpret_cast<TypeTableDouble *>(hash);
    std::lock_guard<std::mutex> guard(table->mutex);
    table->entries.emplace_back(key, value);
}

VornObject *vorn_object_new_pinned(VornClass *klass, VornError *error) { return vorn_object_new_checked(klass, error); }

VornString *vorn_string_new_checked(const char *text, VornError *error)
{
    return vorn_string_new_wtf8_len_checked(text, static_cast<uint32_t>(strlen(text)), error);
}
