// VornMemManager: the memory whose lifetime is that of one load context or of a set of load
// contexts, with its locks, its allocators (an arena, a code manager, lock-free chunks) and
// the tables of records interned in it (generic instances and classes, inflated signatures,
// aggregate modifier lists, array and pointer class caches). Each load context owns one
// manager; a manager for a set of contexts is found through a 163-entry cache or the first
// context's list, else created and registered with every context of the set. Managers are
// never freed. Lock order: the loader lock before a manager's lock, never the reverse.
#pragma once

#include <cstddef>
#include <cstdint>

#include "eglib/ghashtable.h"
#include "eglib/gptrarray.h"
#include "metadata/image/mempool.h"
#include "utils/memory/vorn-codeman.h"
#include "utils/locks/vorn-coop-sync.h"
#include "utils/locks/vorn-os-mutex.h"

struct VornAssemblyLoadContext;
struct VornConcurrentHashTable;
struct VornImage;
struct VornWrapperCaches;

// One region of whole pages handed out by an atomic bump of pos.
struct VornLockFreeMempoolChunk {
    uint8_t *data; // first usable byte: chunk address + 39, rounded down to 16
    VornLockFreeMempoolChunk *next;
    uint32_t size; // usable bytes from data to the end of the region
    uint32_t pos;  // bytes handed out
};

struct VornLockFreeMempool {
    VornLockFreeMempoolChunk *current;
    VornLockFreeMempoolChunk *chunks;
};

struct VornMemManager {
    int32_t collectible;
    VornCoopMutex lock;
    VornMemPool *mempool;
    VornCodeManager *code_manager;
    VornLockFreeMempool *lock_free_chunks;
    vorn_mutex_t alloc_mutex;
    GPtrArray *vtable_list;
    GHashTable *generic_virtual_cases;
    GHashTable *special_static_fields;
    void *runtime_info; // the engine's per-manager record
    uint32_t loader_allocator_handle;
    uint32_t loader_allocator_weak_handle;
    // Reflection tables; the GC-aware tables are made by the runtime core's reflection layer.
    void *type_hash;
    void *refobject_hash;
    void *type_init_exception_hash;
    void *weak_type_hash;
    void *weak_refobject_hash;
    void *weak_type_init_exception_hash;
    int32_t n_alcs;
    VornAssemblyLoadContext **alcs;

    // Tables of the records interned here.
    GHashTable *ginst_cache;             // VornGenericInst, under the loader lock
    VornConcurrentHashTable *gclass_cache; // VornGenericClass, created under lock, read lock-free
    GHashTable *gsignature_cache;        // inflated signatures, under lock
    GHashTable *aggregate_modifiers_cache; // VornAmodList, under the loader lock
    GHashTable *gmethod_cache;           // inflated methods, owned by the type system
    GHashTable *szarray_cache;           // element class -> single-dimension array class
    GHashTable *array_cache;             // element class -> list of array classes
    GHashTable *ptr_cache;               // pointed-to class -> pointer class
    VornWrapperCaches *wrapper_caches;   // made by the marshalling layer
    void *debug_data;                    // the debug registry's per-manager table
};

VornMemManager *vorn_mem_manager_new(VornAssemblyLoadContext **alcs, int nalcs, bool collectible);
void vorn_mem_manager_lock(VornMemManager *memory_manager);
void vorn_mem_manager_unlock(VornMemManager *memory_manager);

void *vorn_mem_manager_alloc(VornMemManager *memory_manager, uint32_t size);
void *vorn_mem_manager_alloc0(VornMemManager *memory_manager, uint32_t size);
char *vorn_mem_manager_strdup(VornMemManager *memory_manager, const char *s);
void *vorn_mem_manager_alloc0_lock_free(VornMemManager *memory_manager, uint32_t size);

void *vorn_mem_manager_code_reserve(VornMemManager *memory_manager, int size);
void *vorn_mem_manager_code_reserve_align(VornMemManager *memory_manager, int size, int alignment);
void vorn_mem_manager_code_commit(VornMemManager *memory_manager, void *data, int size, int newsize);
void vorn_mem_manager_code_foreach(VornMemManager *memory_manager, VornCodeManagerFunc func, void *user_data);

VornMemManager *get_mem_manager_for_alcs(VornAssemblyLoadContext **alcs, int nalcs);
VornMemManager *vorn_mem_manager_get_generic(VornImage **images, int nimages);
VornMemManager *vorn_mem_manager_merge(VornMemManager *mm1, VornMemManager *mm2);

uint32_t vorn_mem_manager_get_loader_alloc(VornMemManager *memory_manager);
void vorn_mem_manager_start_unload(VornMemManager *memory_manager);

// The order-independent hash of a set of load contexts, and the cache's hit and miss counts.
uint32_t vorn_mem_manager_alcs_hash(VornAssemblyLoadContext **alcs, int nalcs);
constexpr int VORN_MEM_MANAGER_CACHE_SIZE = 163;
int64_t vorn_mem_manager_cache_hits(void);
int64_t vorn_mem_manager_cache_misses(void);
