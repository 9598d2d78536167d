// Code manager: bump reservations in chunks, per-size free lists of page chunks under one
// recursive plain mutex, dynamic chunks from the private heap. Chunk creation and destruction
// go to the hooks the profiler installs (read with acquire loads, so a hook is seen whole).
#include "utils/memory/vorn-codeman.h"

#include "eglib/glib.h"
#include "eglib/ghashtable.h"
#include "eglib/gslist.h"
#include "utils/diagnostics/vorn-counters.h"
#include "utils/memory/vorn-mmap.h"
#include "utils/locks/vorn-os-mutex.h"
#include "utils/memory/vorn-private-heap.h"

#include <atomic>
#include <cstring>
#include <mutex>

namespace {

std::atomic<VornCodeChunkCreatedHook> chunk_created_hook{nullptr};
std::atomic<VornCodeChunkDestroyedHook> chunk_destroyed_hook{nullptr};

// The cap holds per size in each of the two tables, so one size can have 16 executable and 16
// non-executable chunks parked at once.
constexpr int kMaxFreeChunksPerSize = 16;
constexpr int kNearlyFullBytes = 64;
constexpr uint32_t kChunkFlagBit = 0x100;
// Larger requests cannot be met (their chunk size would not fit the 32-bit size field).
constexpr int kLargestReservation = 1 << 30;

// Counts chunks that belong to a manager. A chunk parked in a free list has already been
// subtracted, although the virtual-memory accounting for code still includes it.
std::atomic<int64_t> code_memory_used{0};
int32_t dynamic_code_alloc_count;
int64_t dynamic_code_bytes_count;
int32_t dynamic_code_frees_count;

std::once_flag free_lists_once;
vorn_mutex_t valloc_mutex;
// Executable and writable-only chunks are kept apart, so a chunk never changes its
// protection by being reused.
GHashTable* valloc_freelists;
GHashTable* valloc_freelists_no_exec;

void create_free_lists()
{
    vorn_os_mutex_init_recursive(&valloc_mutex);
    valloc_freelists = vorneg_g_hash_table_new(nullptr, nullptr);
    valloc_freelists_no_exec = vorneg_g_hash_table_new(nullptr, nullptr);
}

GHashTable* free_lists_for(bool no_exec) { return no_exec ? valloc_freelists_no_exec : valloc_freelists; }

// The size itself is the key, stored in the pointer value, so there is no key object to allocate
// or free. Going through uint32_t avoids sign extension.
void* size_key(int32_t size) { return reinterpret_cast<void*>(static_cast<uintptr_t>(static_cast<uint32_t>(size))); }

// Works only for a power-of-two align, since the mask clears the low bits: align_up(20, 16) is 35
// & ~15, which is 32.
int32_t align_up(int32_t value, int32_t align) { return (value + align - 1) & ~(align - 1); }

// A free chunk of exactly this size (zeroed), else new memory near the hint, else anywhere.
void* codechunk_valloc(void* hint, int32_t size, bool no_exec)
{
    std::call_once(free_lists_once, create_free_lists);
    vorn_os_mutex_lock(&valloc_mutex);
    void* ptr = nullptr;
    GHashTable* lists = free_lists_for(no_exec);
    auto* freelist = static_cast<GSList*>(vorneg_g_hash_table_lookup(lists, size_key(size)));
    if (freelist) {
        ptr = freelist->data;
        // The list node is separate from the chunk, so clearing the chunk leaves the list intact.
        // The chunk has to be writable here, which holds because parked chunks keep their
        // protection.
        memset(ptr, 0, static_cast<size_t>(size));
        freelist = vorneg_g_slist_delete_link(freelist, freelist);
        // The new head replaces the old one even when it is null; the next lookup of this size
        // then finds an empty list and maps fresh memory.
        vorneg_g_hash_table_insert_replace(lists, size_key(size), freelist, true);
    } else {
        uint32_t flags = no_exec ? VORN_MMAP_READ | VORN_MMAP_WRITE | kChunkFlagBit
                                 : VORN_MMAP_READ | VORN_MMAP_WRITE | VORN_MMAP_EXEC | VORN_MMAP_JIT | kChunkFlagBit;
        ptr = vorn_valloc(hint, static_cast<size_t>(size), flags, VORN_MEM_ACCOUNT_CODE);
        if (!ptr && hint)
            ptr = vorn_valloc(nullptr, static_cast<size_t>(size), flags, VORN_MEM_ACCOUNT_CODE);
    }
    vorn_os_mutex_unlock(&valloc_mutex);
    return ptr;
}

void codechunk_vfree(void* ptr, int32_t size, bool no_exec)
{
    // No call_once is needed: a chunk that arrives here came from codechunk_valloc, which has
    // already created the mutex and both tables.
    vorn_os_mutex_lock(&valloc_mutex);
    GHashTable* lists = free_lists_for(no_exec);
    auto* freelist = static_cast<GSList*>(vorneg_g_hash_table_lookup(lists, size_key(size)));
    if (vorneg_g_slist_length(freelist) >= kMaxFreeChunksPerSize) {
        vorn_vfree(ptr, static_cast<size_t>(size), VORN_MEM_ACCOUNT_CODE);
    } else {
        freelist = vorneg_g_slist_prepend(freelist, ptr);
        vorneg_g_hash_table_insert_replace(lists, size_key(size), freelist, true);
    }
    vorn_os_mutex_unlock(&valloc_mutex);
}

// The size of a page chunk that serves a request of `size` bytes.
int32_t page_chunk_size(int32_t size)
{
    int32_t granule = vorn_valloc_granule();
    int32_t chunk_size = 16 * vorn_pagesize();
    if (chunk_size <= granule)
        chunk_size = granule;
    if (size >= chunk_size)
        chunk_size = align_up(align_up(size, MIN_ALIGN), granule);
    return chunk_size;
}

CodeChunk* new_codechunk(VornCodeManager* cman, int32_t size)
{
    int32_t chunk_size;
    void* ptr;
    if (cman->dynamic) {
        chunk_size = size;
        // The extra 15 bytes let reserve_in_chunk round the start up to a 16-byte boundary. They
        // are not recorded in the chunk's size: a request for 100 bytes allocates 115 but the
        // chunk says 100.
        ptr = vorn_dlmemalign(MIN_ALIGN, static_cast<size_t>(size) + MIN_ALIGN - 1);
    } else {
        chunk_size = page_chunk_size(size);
        // The hint is the address just past the previous chunk. That chunk may sit on the full
        // list by now, but it is still live because chunks are freed only when the manager is
        // destroyed.
        CodeChunk* last = cman->last;
        ptr = codechunk_valloc(last ? last->data + last->size : nullptr, chunk_size, cman->no_exec);
    }
    if (!ptr)
        return nullptr;
    auto* chunk = static_cast<CodeChunk*>(vorneg_try_malloc(sizeof(CodeChunk)));
    if (!chunk) {
        if (cman->dynamic)
            vorn_dlfree(ptr);
        else
            vorn_vfree(ptr, static_cast<size_t>(chunk_size), VORN_MEM_ACCOUNT_CODE);
        return nullptr;
    }
    *chunk = CodeChunk{static_cast<uint8_t*>(ptr), nullptr, 0, chunk_size, 0};
    if (auto created = chunk_created_hook.load(std::memory_order_acquire))
        created(chunk->data, static_cast<uintptr_t>(chunk->size));
    // fetch_add returns the value before the addition, so chunk_size is added again to give the
    // limit check a total that includes this chunk.
    int64_t in_use = code_memory_used.fetch_add(chunk_size) + chunk_size;
    vorn_runtime_resource_check_limit(0, static_cast<uintptr_t>(in_use));
    return chunk;
}

void free_chunklist(VornCodeManager* cman, CodeChunk* chunk)
{
    while (chunk) {
        CodeChunk* dead = chunk;
        // The successor is read first because the record is freed at the end of this pass. The
        // hook runs while the chunk's memory is still held, before another manager could receive
        // the same address.
        chunk = chunk->next;
        if (auto destroyed = chunk_destroyed_hook.load(std::memory_order_acquire))
            destroyed(dead->data);
        if (cman->dynamic)
            vorn_dlfree(dead->data);
        else
            codechunk_vfree(dead->data, dead->size, cman->no_exec);
        code_memory_used.fetch_sub(dead->size);
        vorneg_g_free(dead);
    }
}

// Serves the reservation from the chunk when it fits there.
void* reserve_in_chunk(CodeChunk* chunk, int size, int alignment)
{
    // In an aligned chunk with pos 20, a request for 100 bytes at alignment 16 starts at 32 and
    // leaves pos at 132. The end is computed in 64 bits so that a large size cannot overflow the
    // comparison.
    int32_t offset = align_up(chunk->pos, alignment);
    if (int64_t(offset) + size > chunk->size)
        return nullptr;
    // Page chunks are already aligned, so this changes nothing for them. A heap chunk may start
    // off a boundary; pos is therefore taken from the final pointer and includes the skipped
    // bytes, which can push it past the chunk's size into the slack.
    uintptr_t base = (reinterpret_cast<uintptr_t>(chunk->data) + alignment - 1) & ~uintptr_t(alignment - 1);
    auto* ptr = reinterpret_cast<uint8_t*>(base + static_cast<uintptr_t>(offset));
    chunk->pos = static_cast<int32_t>(ptr - chunk->data) + size;
    return ptr;
}

// Moves the first chunk of the current list with fewer than 64 bytes free to the full list.
void set_aside_nearly_full_chunk(VornCodeManager* cman)
{
    // Walking the links rather than the chunks lets the head and a middle chunk be unlinked the
    // same way. In a 65536-byte chunk, pos 65480 leaves 56 bytes and the chunk moves; pos 65472
    // leaves 64 and it stays.
    for (CodeChunk **link = &cman->current; *link; link = &(*link)->next) {
        CodeChunk* chunk = *link;
        if (chunk->size - chunk->pos < kNearlyFullBytes) {
            *link = chunk->next;
            chunk->next = cman->full;
            cman->full = chunk;
            return;
        }
    }
}

VornCodeManager* new_manager(bool dynamic, bool no_exec)
{
    // Zeroed memory gives empty lists and no placement hint; the first chunk is created by the
    // first reservation.
    auto* cman = g_new0(VornCodeManager, 1);
    cman->dynamic = dynamic;
    cman->no_exec = no_exec;
    return cman;
}

} // namespace

void vorn_code_manager_init(void)
{
    vorn_counters_register("Dynamic code allocs", 260, &dynamic_code_alloc_count);
    vorn_counters_register("Dynamic code bytes", 260, &dynamic_code_bytes_count);
    vorn_counters_register("Dynamic code frees", 260, &dynamic_code_frees_count);
}

VornCodeManager* vorn_code_manager_new(void) { return new_manager(false, false); }

VornCodeManager* vorn_code_manager_new_dynamic(void) { return new_manager(true, false); }

VornCodeManager* vorn_code_manager_new_aot(void) { return new_manager(false, true); }

// Every pointer reserved from this manager becomes invalid here. Null is accepted. Both lists must
// be released, since a chunk is on exactly one of them.
void vorn_code_manager_destroy(VornCodeManager* cman)
{
    if (!cman)
        return;
    free_chunklist(cman, cman->full);
    free_chunklist(cman, cman->current);
    vorneg_g_free(cman);
}

// Nothing here clears the flag again, and later reservations fail the assertion. Walking and
// destroying the manager still work.
void vorn_code_manager_set_read_only(VornCodeManager* cman) { cman->read_only = 1; }

void* vorn_code_manager_reserve_align(VornCodeManager* cman, int size, int alignment)
{
    g_assert(!cman->read_only);
    g_assert(alignment <= MIN_ALIGN);
    if (size < 0 || size > kLargestReservation)
        return nullptr;
    if (cman->dynamic) {
        // Managers are serialised individually, so two dynamic managers may count at the same time
        // on different threads; the shared counters need atomic additions.
        __atomic_fetch_add(&dynamic_code_alloc_count, 1, __ATOMIC_RELAXED);
        __atomic_fetch_add(&dynamic_code_bytes_count, size, __ATOMIC_RELAXED);
    }
    if (!cman->current) {
        cman->current = new_codechunk(cman, size);
        if (!cman->current)
            return nullptr;
        cman->last = cman->current;
    }
    // All current chunks are tried, not just the newest, so space left in an older chunk can still
    // serve a smaller request.
    for (CodeChunk* chunk = cman->current; chunk; chunk = chunk->next) {
        if (void* ptr = reserve_in_chunk(chunk, size, alignment))
            return ptr;
    }
    // At most one chunk is set aside per new chunk, which keeps the scan above from growing with
    // chunks that have little left to give.
    set_aside_nearly_full_chunk(cman);
    CodeChunk* chunk = new_codechunk(cman, size);
    if (!chunk)
        return nullptr;
    chunk->next = cman->current;
    cman->current = chunk;
    cman->last = chunk;
    // This fits because the new chunk is empty and at least size bytes long.
    return reserve_in_chunk(chunk, size, alignment);
}

void* vorn_code_manager_reserve(VornCodeManager* cman, int size)
{
    return vorn_code_manager_reserve_align(cman, size, MIN_ALIGN);
}

void vorn_code_manager_commit(VornCodeManager* cman, void* data, int size, int newsize)
{
    g_assert(newsize <= size);
    CodeChunk* head = cman->current;
    if (newsize == size || !head)
        return;
    // Only the reservation that ends at the head chunk's pos can shrink. With pos 200, a 100-byte
    // reservation at offset 100 committed to 40 bytes lowers pos to 140, and the next 16-byte
    // aligned one starts at 144. Otherwise the tail simply stays reserved.
    if (static_cast<uint8_t*>(data) + size == head->data + head->pos)
        head->pos -= size - newsize;
}

// The callback gets the chunk's whole size, not the part in use. The next link is read after it
// returns, so it must not destroy the manager. A non-zero result ends the walk across both lists.
void vorn_code_manager_foreach(VornCodeManager* cman, VornCodeManagerFunc func, void* user_data)
{
    for (CodeChunk* chunk = cman->current; chunk; chunk = chunk->next) {
        if (func(chunk->data, chunk->size, static_cast<int>(chunk->reserved), user_data))
            return;
    }
    for (CodeChunk* chunk = cman->full; chunk; chunk = chunk->next) {
        if (func(chunk->data, chunk->size, static_cast<int>(chunk->reserved), user_data))
            return;
    }
}

void vorn_codeman_enable_write(void) {}

void vorn_codeman_disable_write(void) {}

int64_t vorn_code_manager_memory_in_use(void) { return code_memory_used.load(); }

// The two hooks are published separately, not as a pair. Null turns reporting off. Chunks that
// already exist are not announced, yet their destruction will be reported.
void vorn_code_manager_install_chunk_hooks(VornCodeChunkCreatedHook created, VornCodeChunkDestroyedHook destroyed)
{
    chunk_created_hook.store(created, std::memory_order_release);
    chunk_destroyed_hook.store(destroyed, std::memory_order_release);
}
