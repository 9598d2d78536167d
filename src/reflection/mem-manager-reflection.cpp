// The reflection tables of a memory manager: the type-object table ("Domain Reflection Type
// Table", keyed by type structure) and the reflection-object table ("Domain Reflection Object
// Table", keyed by reflected entry). The metadata layer cannot make GC-aware tables, so a manager
// gets them on first use, under its lock; once made they live as long as the manager. No load
// context of this runtime is collectible, so the weak tables of collectible managers are never
// needed.
#include "eglib/glib.h"
#include "reflection/reflection-cache.h"
#include "metadata/image/mem-manager.h"
#include "metadata/types/type-equality.h"
#include "vm/tables/conc-gc-hash-table.h"
#include "vm/tables/gc-hash-table.h"

namespace {

uint32_t type_hash(const void *type) { return vorn_metadata_type_hash(static_cast<VornType *>(const_cast<void *>(type))); }

bool type_equal(const void *a, const void *b)
{
    return vorn_metadata_type_equal(static_cast<VornType *>(const_cast<void *>(a)),
                                    static_cast<VornType *>(const_cast<void *>(b)));
}

} // namespace

void vorn_mem_manager_init_reflection_hashes(VornMemManager *memory_manager)
{
    if (__atomic_load_n(&memory_manager->refobject_hash, __ATOMIC_ACQUIRE))
        return;
    if (memory_manager->collectible)
        g_error("a collectible memory manager has no reflection tables: no load context is collectible");
    vorn_mem_manager_lock(memory_manager);
    if (!memory_manager->refobject_hash) {
        memory_manager->type_hash = vorn_g_hash_table_new_type_internal(
            type_hash, type_equal, VORN_HASH_VALUE_GC, VORN_ROOT_SOURCE_DOMAIN, memory_manager,
            "Domain Reflection Type Table");
        auto *objects = vorn_conc_g_hash_table_new_type(vorn_reflected_hash, vorn_reflected_equal, VORN_HASH_VALUE_GC,
                                                        VORN_ROOT_SOURCE_DOMAIN, memory_manager,
                                                        "Domain Reflection Object Table");
        __atomic_store_n(&memory_manager->refobject_hash, objects, __ATOMIC_RELEASE);
    }
    vorn_mem_manager_unlock(memory_manager);
}
