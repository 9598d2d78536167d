// Memory managers: creation and registration with their load contexts, the arena and code
// allocators, the lock-free chunk allocator, and the lookup of the manager shared by a set of
// load contexts. The set cache is read and written without a lock (whole pointers; a stale
// entry costs a miss); creating a manager for a set is serialised by one process-wide mutex so
// one set never gets two managers, which would split interned records between them.
#include "metadata/image/mem-manager.h"

#include <cstring>

#include "eglib/glib.h"
#include "metadata/image/image.h"
#include "utils/diagnostics/vorn-error-services.h"
#include "utils/memory/vorn-mmap.h"
#include "metadata/assembly/assembly-load-context.h"
#include "metadata/hooks/metadata-upcalls.h"
#include "metadata/class/class-services.h"

namespace {

// Slots start null, and a null slot simply fails the match. Sets that hash to the same slot
// overwrite each other, which costs a list search but cannot give a wrong answer, because a hit is
// accepted only after its contexts are compared.
VornMemManager *alcs_cache[VORN_MEM_MANAGER_CACHE_SIZE];
int64_t alcs_cache_hits;
int64_t alcs_cache_misses;

// Created on first call; C++ runs a function-local static initialiser once even when threads race
// here. The mutex lives on the heap and is not destroyed, so it stays usable during process exit.
vorn_mutex_t *set_creation_mutex(void)
{
    static vorn_mutex_t *mutex = [] {
        auto *m = g_new0(vorn_mutex_t, 1);
        vorn_os_mutex_init(m);
        return m;
    }();
    return mutex;
}

// Bytes from a chunk's start to its first usable byte (the header rounded up to 16).
constexpr uint32_t LOCK_FREE_DATA_OFFSET = 32;
// The header must fit in front of the data offset: 24 bytes rounded up to a multiple of 16 gives
// 32.
static_assert(sizeof(VornLockFreeMempoolChunk) == 24);

// Adds the manager to the list of each of its contexts, so a search may start from whichever
// member of the set it likes. Only one list lock is held at a time, so the order of the contexts
// cannot cause a deadlock here.
void register_with_alcs(VornMemManager *mm)
{
    for (int i = 0; i < mm->n_alcs; i++) {
        VornAssemblyLoadContext *alc = mm->alcs[i];
        vorn_alc_memory_managers_lock(alc);
        vorneg_g_ptr_array_add(vorn_alc_get_generic_memory_managers(alc), mm);
        vorn_alc_memory_managers_unlock(alc);
    }
}

VornMemManager *default_mem_manager(void) { return vorn_alc_get_memory_manager(vorn_alc_get_default()); }

bool mm_has_alc(VornMemManager *mm, VornAssemblyLoadContext *alc)
{
    for (int i = 0; i < mm->n_alcs; i++)
        if (mm->alcs[i] == alc)
            return true;
    return false;
}

// Compares as sets, ignoring order. Equal counts plus one-way containment are enough only because
// the arrays hold no duplicates: with {A, A} against {A, B} both tests would pass, so callers must
// remove repeats first. A null manager, as from an empty cache slot, does not match.
bool mm_matches_alcs(VornMemManager *mm, VornAssemblyLoadContext **alcs, int nalcs)
{
    if (!mm || mm->n_alcs != nalcs)
        return false;
    for (int i = 0; i < nalcs; i++)
        if (!mm_has_alc(mm, alcs[i]))
            return false;
    return true;
}

// Needs at least one context. Looking in the first context's list suffices, since a manager is
// registered with all of its contexts. The list may be null, which counts as empty.
VornMemManager *find_in_alc_list(VornAssemblyLoadContext **alcs, int nalcs)
{
    VornMemManager *found = nullptr;
    vorn_alc_memory_managers_lock(alcs[0]);
    GPtrArray *list = vorn_alc_get_generic_memory_managers(alcs[0]);
    for (uint32_t i = 0; list && i < list->len && !found; i++) {
        auto *mm = static_cast<VornMemManager *>(list->pdata[i]);
        if (mm_matches_alcs(mm, alcs, nalcs))
            found = mm;
    }
    vorn_alc_memory_managers_unlock(alcs[0]);
    return found;
}

uint32_t mix_alc(VornAssemblyLoadContext *alc)
{
    // Widening to 64 bits first keeps the shift by 32 defined where pointers have only 32 bits;
    // the high half is then zero.
    uint64_t p = reinterpret_cast<uintptr_t>(alc);
    uint32_t low = static_cast<uint32_t>(p);
    uint32_t high = static_cast<uint32_t>(p >> 32);
    return (low * 0x1bd200u) ^ high ^ ((low * 0x349c9u) >> 16);
}

// Maps a chunk with room for at least size bytes and pushes it on the pool's list, without making
// it current. Until the caller does that, no other thread allocates from it.
VornLockFreeMempoolChunk *lock_free_chunk_new(VornMemManager *mm, uint32_t size)
{
    size_t page = static_cast<size_t>(vorn_pagesize());
    // Rounds header plus payload up to whole pages. With 4096-byte pages, a request of 100 gives
    // (100 + 32 + 4095) / 4096 = 1 page, leaving 4096 - 32 = 4064 usable bytes.
    size_t region = (static_cast<size_t>(size) + LOCK_FREE_DATA_OFFSET + page - 1) / page * page;
    auto *chunk = static_cast<VornLockFreeMempoolChunk *>(
        vorn_valloc(nullptr, region, VORN_MMAP_READ | VORN_MMAP_WRITE, VORN_MEM_ACCOUNT_MEM_MANAGER));
    g_assert(chunk);
    auto *base = reinterpret_cast<uint8_t *>(chunk);
    // Adding 39 (the 24-byte header plus 15) and clearing the low four bits gives the first
    // 16-byte boundary after the header, which is base + 32 for a page-aligned base.
    chunk->data = reinterpret_cast<uint8_t *>((reinterpret_cast<uintptr_t>(base) + 39) & ~static_cast<uintptr_t>(15));
    chunk->size = static_cast<uint32_t>(base + region - chunk->data);
    chunk->pos = 0;
    VornLockFreeMempool *pool = mm->lock_free_chunks;
    VornLockFreeMempoolChunk *head = __atomic_load_n(&pool->chunks, __ATOMIC_ACQUIRE);
    // A failed exchange reloads head with the current list head, so next has to be set again on
    // each try. It is written before the exchange publishes the chunk, so a reader of the list
    // does not see an unset link.
    do {
        chunk->next = head;
    } while (!__atomic_compare_exchange_n(&pool->chunks, &head, chunk, false, __ATOMIC_ACQ_REL, __ATOMIC_ACQUIRE));
    return chunk;
}

} // namespace

// The context array is copied into the manager's own arena, so the caller may pass a stack or
// temporary array and release it afterwards. Registration comes last because it makes the manager
// visible to other threads, which must find it fully built.
VornMemManager *vorn_mem_manager_new(VornAssemblyLoadContext **alcs, int nalcs, bool collectible)
{
    auto *mm = g_new0(VornMemManager, 1);
    mm->collectible = collectible;
    mm->n_alcs = nalcs;
    // Recursive, so a thread already holding the manager lock can call the code functions below,
    // which take it again. The arena has its own mutex, so arena allocations do not wait for the
    // manager lock.
    vorn_coop_mutex_init_recursive(&mm->lock);
    vorn_os_mutex_init(&mm->alloc_mutex);
    mm->mempool = vorn_mempool_new();
    mm->code_manager = vorn_runtime_get_no_exec() ? vorn_code_manager_new_aot() : vorn_code_manager_new();
    mm->lock_free_chunks = g_new0(VornLockFreeMempool, 1);
    mm->alcs = static_cast<VornAssemblyLoadContext **>(
        vorn_mempool_alloc0(mm->mempool, static_cast<uint32_t>(sizeof(VornAssemblyLoadContext *) * nalcs)));
    if (nalcs > 0)
        memcpy(mm->alcs, alcs, sizeof(VornAssemblyLoadContext *) * nalcs);
    mm->vtable_list = vorneg_g_ptr_array_new();
    register_with_alcs(mm);
    return mm;
}

void vorn_mem_manager_lock(VornMemManager *memory_manager) { vorn_coop_mutex_lock(&memory_manager->lock); }

void vorn_mem_manager_unlock(VornMemManager *memory_manager) { vorn_coop_mutex_unlock(&memory_manager->lock); }

void *vorn_mem_manager_alloc(VornMemManager *memory_manager, uint32_t size)
{
    vorn_os_mutex_lock(&memory_manager->alloc_mutex);
    void *res = vorn_mempool_alloc(memory_manager->mempool, size);
    vorn_os_mutex_unlock(&memory_manager->alloc_mutex);
    return res;
}

void *vorn_mem_manager_alloc0(VornMemManager *memory_manager, uint32_t size)
{
    vorn_os_mutex_lock(&memory_manager->alloc_mutex);
    void *res = vorn_mempool_alloc0(memory_manager->mempool, size);
    vorn_os_mutex_unlock(&memory_manager->alloc_mutex);
    return res;
}

char *vorn_mem_manager_strdup(VornMemManager *memory_manager, const char *s)
{
    vorn_os_mutex_lock(&memory_manager->alloc_mutex);
    char *res = vorn_mempool_strdup(memory_manager->mempool, s);
    vorn_os_mutex_unlock(&memory_manager->alloc_mutex);
    return res;
}

// Bumps an atomic position in the current chunk and takes no lock. Nothing here clears the memory,
// so the zeroes come from the freshly mapped pages, and a range is handed out only once.
void *vorn_mem_manager_alloc0_lock_free(VornMemManager *memory_manager, uint32_t size)
{
    // Keeps the rounding to 8 from wrapping to a tiny size; for example, 13 becomes 16.
    g_assert(size <= UINT32_MAX - 7);
    size = (size + 7) & ~7u;
    VornLockFreeMempool *pool = memory_manager->lock_free_chunks;
    VornLockFreeMempoolChunk *chunk = __atomic_load_n(&pool->current, __ATOMIC_ACQUIRE);
    if (!chunk) {
        chunk = lock_free_chunk_new(memory_manager, size);
        // If the exchange fails, expected receives the winner's chunk. That chunk was sized for
        // the winner's request and may be too small for this one, which the bounds check below
        // handles.
        VornLockFreeMempoolChunk *expected = nullptr;
        if (!__atomic_compare_exchange_n(&pool->current, &expected, chunk, false, __ATOMIC_ACQ_REL, __ATOMIC_ACQUIRE))
            chunk = expected; // another thread installed one; ours stays on the list unused
    }
    uint32_t old = __atomic_fetch_add(&chunk->pos, size, __ATOMIC_ACQ_REL);
    // The sum is taken in 64 bits so it cannot wrap. In a chunk of 4064 bytes, old = 4040 and size
    // = 32 give 4072, so the request moves to a new chunk and the remaining tail is left unused.
    if (static_cast<uint64_t>(old) + size <= chunk->size)
        return chunk->data + old;
    chunk = lock_free_chunk_new(memory_manager, size);
    g_assert(chunk->pos + size <= chunk->size);
    // This request's range is claimed before the chunk becomes current, so a plain write is enough
    // and later callers start after it. If several threads get here together, each keeps its own
    // block and the last store decides which chunk stays current.
    chunk->pos = size;
    vorn_memory_barrier();
    __atomic_store_n(&pool->current, chunk, __ATOMIC_RELEASE);
    return chunk->data;
}

void *vorn_mem_manager_code_reserve(VornMemManager *memory_manager, int size)
{
    vorn_mem_manager_lock(memory_manager);
    void *res = vorn_code_manager_reserve(memory_manager->code_manager, size);
    vorn_mem_manager_unlock(memory_manager);
    return res;
}

void *vorn_mem_manager_code_reserve_align(VornMemManager *memory_manager, int size, int alignment)
{
    vorn_mem_manager_lock(memory_manager);
    void *res = vorn_code_manager_reserve_align(memory_manager->code_manager, size, alignment);
    vorn_mem_manager_unlock(memory_manager);
    return res;
}

void vorn_mem_manager_code_commit(VornMemManager *memory_manager, void *data, int size, int newsize)
{
    vorn_mem_manager_lock(memory_manager);
    vorn_code_manager_commit(memory_manager->code_manager, data, size, newsize);
    vorn_mem_manager_unlock(memory_manager);
}

// The callback runs with the manager lock held, so other threads' code reservations and commits
// wait until the walk ends.
void vorn_mem_manager_code_foreach(VornMemManager *memory_manager, VornCodeManagerFunc func, void *user_data)
{
    vorn_mem_manager_lock(memory_manager);
    vorn_code_manager_foreach(memory_manager->code_manager, func, user_data);
    vorn_mem_manager_unlock(memory_manager);
}

// Summing the mixed pointers makes the hash independent of order, so {A, B} and {B, A} reach the
// same slot, in line with the order-free match.
uint32_t vorn_mem_manager_alcs_hash(VornAssemblyLoadContext **alcs, int nalcs)
{
    uint32_t hash = 0;
    for (int i = 0; i < nalcs; i++)
        hash += mix_alc(alcs[i]);
    return hash;
}

// Expects distinct contexts. An empty set or one without a collectible context gets the default
// manager, and a single context gets its own; only larger sets with a collectible member reach the
// cache and its counters.
VornMemManager *get_mem_manager_for_alcs(VornAssemblyLoadContext **alcs, int nalcs)
{
    if (nalcs == 0)
        return default_mem_manager();
    if (nalcs == 1)
        return vorn_alc_get_memory_manager(alcs[0]);
    bool collectible = false;
    for (int i = 0; i < nalcs && !collectible; i++)
        collectible = vorn_alc_is_collectible(alcs[i]);
    if (!collectible)
        return default_mem_manager();

    uint32_t slot = vorn_mem_manager_alcs_hash(alcs, nalcs) % VORN_MEM_MANAGER_CACHE_SIZE;
    VornMemManager *cached = __atomic_load_n(&alcs_cache[slot], __ATOMIC_ACQUIRE);
    if (mm_matches_alcs(cached, alcs, nalcs)) {
        __atomic_fetch_add(&alcs_cache_hits, 1, __ATOMIC_RELAXED);
        return cached;
    }
    __atomic_fetch_add(&alcs_cache_misses, 1, __ATOMIC_RELAXED);

    // The list is searched again under the mutex, because another thread may have created the
    // manager since the cache miss. The context list locks are taken inside this mutex; taking
    // them in the opposite order elsewhere could deadlock.
    vorn_os_mutex_lock(set_creation_mutex());
    VornMemManager *mm = find_in_alc_list(alcs, nalcs);
    if (!mm) {
        mm = vorn_mem_manager_new(alcs, nalcs, true);
        vorn_memory_barrier();
    }
    // Stored even when the manager was found in the list, so a slot lost to another set is
    // refilled.
    __atomic_store_n(&alcs_cache[slot], mm, __ATOMIC_RELEASE);
    vorn_os_mutex_unlock(set_creation_mutex());
    return mm;
}

// Reduces the images to their distinct load contexts, skipping null images and images without a
// context: contexts A, null, A, B become {A, B}. There are never more contexts than images, so an
// array of nimages entries is large enough.
VornMemManager *vorn_mem_manager_get_generic(VornImage **images, int nimages)
{
    VornAssemblyLoadContext *inline_alcs[64];
    VornAssemblyLoadContext **alcs = nimages <= 64 ? inline_alcs : g_new(VornAssemblyLoadContext *, nimages);
    int nalcs = 0;
    for (int i = 0; i < nimages; i++) {
        VornAssemblyLoadContext *alc = images[i] ? images[i]->alc : nullptr;
        bool seen = false;
        for (int j = 0; j < nalcs && !seen; j++)
            seen = alcs[j] == alc;
        if (alc && !seen)
            alcs[nalcs++] = alc;
    }
    VornMemManager *res = get_mem_manager_for_alcs(alcs, nalcs);
    if (alcs != inline_alcs)
        vorneg_g_free(alcs);
    return res;
}

// Builds the union of both context sets and looks it up, so the result may be neither argument:
// {A, B} with {B, C} fills 3 of the 4 entries allocated.
VornMemManager *vorn_mem_manager_merge(VornMemManager *mm1, VornMemManager *mm2)
{
    if (mm1 == mm2)
        return mm1;
    int total = mm1->n_alcs + mm2->n_alcs;
    auto **alcs = g_new(VornAssemblyLoadContext *, total > 0 ? total : 1);
    int n = 0;
    for (int i = 0; i < mm1->n_alcs; i++)
        alcs[n++] = mm1->alcs[i];
    for (int i = 0; i < mm2->n_alcs; i++)
        if (!mm_has_alc(mm1, mm2->alcs[i]))
            alcs[n++] = mm2->alcs[i];
    VornMemManager *res = get_mem_manager_for_alcs(alcs, n);
    vorneg_g_free(alcs);
    return res;
}

uint32_t vorn_mem_manager_get_loader_alloc(VornMemManager *memory_manager)
{
    if (!memory_manager->collectible)
        return 0;
    // No load context of this runtime is collectible, so no LoaderAllocator object is ever made;
    // the weak handle stays as the reflection layer leaves it.
    return __atomic_load_n(&memory_manager->loader_allocator_weak_handle, __ATOMIC_ACQUIRE);
}

void vorn_mem_manager_start_unload(VornMemManager *memory_manager)
{
    uint32_t handle = memory_manager->loader_allocator_handle;
    // Cleared before the handle is freed, so a later call finds zero and does not free it twice.
    memory_manager->loader_allocator_handle = 0;
    if (handle)
        vorn_metadata_upcalls()->gchandle_free(handle);
}

int64_t vorn_mem_manager_cache_hits(void) { return __atomic_load_n(&alcs_cache_hits, __ATOMIC_RELAXED); }

int64_t vorn_mem_manager_cache_misses(void) { return __atomic_load_n(&alcs_cache_misses, __ATOMIC_RELAXED); }
