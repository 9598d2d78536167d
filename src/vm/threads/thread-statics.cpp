// Thread-static storage: every attached thread owns up to eight chunks of growing size; a
// thread-static field is the same encoded offset (chunk index in bits 0..5, byte offset in
// bits 6..30) in every thread. Chunk 0 is collector root memory whose first 64 bytes hold the
// eight chunk pointers; the collector reaches references in every chunk through mark_tls_slots
// and one reference bitmap per chunk. Allocation and the attach of a new thread both run under
// the threads mutex, so a thread never misses a chunk. A field goes to the first chunk, from the
// current one on, that holds it; one too big for the last chunk fails (the class then fails to
// load) instead of ending the process.
#include "eglib/glib.h"
#include "utils/threads/vorn-tls.h"
#include "vm/tables/gc-services.h"
#include "vm/objects/object-layout.h"
#include "vm/objects/object-services.h"
#include "vm/threads/thread-internals.h"
#include "vm/threads/threads.h"

namespace {

constexpr int NUM_STATIC_DATA_IDX = 8;
constexpr uint32_t static_data_size[NUM_STATIC_DATA_IDX] = {1024,   4096,    16384,   65536,
                                                             262144, 1048576, 4194304, 16777216};
// The first data byte of chunk 0: the chunk pointers come before it.
constexpr uint32_t CHUNK0_DATA_START = NUM_STATIC_DATA_IDX * sizeof(void *);
constexpr uint32_t SPECIAL_STATIC_OFFSET_TYPE_BIT = 0x80000000u;
constexpr int OFFSET_INDEX_BITS = 6;
constexpr uint32_t OFFSET_INDEX_MASK = (1u << OFFSET_INDEX_BITS) - 1;

struct StaticDataInfo {
    int32_t idx;
    int32_t offset;
};

StaticDataInfo thread_static_info;
bool any_allocated;
// One bit per pointer-sized slot of each chunk that holds a reference.
uint64_t *thread_reference_bitmaps[NUM_STATIC_DATA_IDX];
SgenRootDescriptor tls_descriptor;

uint32_t encode(int32_t idx, int32_t offset) { return ((uint32_t)offset << OFFSET_INDEX_BITS) | (uint32_t)idx; }
int32_t index_of(uint32_t encoded) { return (int32_t)(encoded & OFFSET_INDEX_MASK); }
uint32_t byte_offset_of(uint32_t encoded) { return (encoded & ~SPECIAL_STATIC_OFFSET_TYPE_BIT) >> OFFSET_INDEX_BITS; }

void mark_references(int32_t idx, uint32_t offset, const uintptr_t *bitmap, int numbits)
{
    if (!bitmap || numbits <= 0)
        return;
    size_t words = static_data_size[idx] / sizeof(void *) / 64;
    if (!thread_reference_bitmaps[idx])
        thread_reference_bitmaps[idx] = static_cast<uint64_t *>(vorneg_malloc0(words * sizeof(uint64_t)));
    for (int i = 0; i < numbits; i++) {
        if (!(bitmap[i / 64] & ((uintptr_t)1 << (i % 64))))
            continue;
        size_t slot = offset / sizeof(void *) + (size_t)i;
        thread_reference_bitmaps[idx][slot / 64] |= (uint64_t)1 << (slot % 64);
    }
}

// The chunk that takes size bytes at the given alignment, from the current position on;
// false when even the last chunk cannot.
bool place(int32_t size, uint32_t align, int32_t *idx, int32_t *offset)
{
    int32_t i = thread_static_info.idx;
    uint64_t at = (uint64_t)thread_static_info.offset;
    if (i == 0 && at < CHUNK0_DATA_START)
        at = CHUNK0_DATA_START;
    for (; i < NUM_STATIC_DATA_IDX; i++, at = 0) {
        at = (at + align - 1) & ~((uint64_t)align - 1);
        if (at + (uint64_t)size < static_data_size[i]) {
            *idx = i;
            *offset = (int32_t)at;
            return true;
        }
    }
    return false;
}

void alloc_for_thread(VornThreadInternal *thread, void *data)
{
    vorn_alloc_static_data(reinterpret_cast<void ***>(&thread->static_data), *static_cast<uint32_t *>(data),
                           (uint64_t)thread->tid);
}

} // namespace

void mark_tls_slots(void *addr, VornGCMarkFunc mark_func, void *gc_data)
{
    auto **chunks = static_cast<void **>(addr);
    for (int idx = 0; idx < NUM_STATIC_DATA_IDX; idx++) {
        auto *chunk = static_cast<uint8_t *>(chunks[idx]);
        uint64_t *bitmap = thread_reference_bitmaps[idx];
        if (!chunk || !bitmap)
            continue;
        size_t words = static_data_size[idx] / sizeof(void *) / 64;
        for (size_t w = 0; w < words; w++) {
            for (uint64_t bits = bitmap[w]; bits; bits &= bits - 1) {
                size_t slot = w * 64 + (size_t)__builtin_ctzll(bits);
                auto **ref = reinterpret_cast<VornObject **>(chunk + slot * sizeof(void *));
                if (*ref)
                    mark_func(ref, gc_data);
            }
        }
    }
}

void vorn_thread_statics_init(void) { tls_descriptor = vorn_gc_make_root_descr_user(mark_tls_slots); }

uint32_t vorn_alloc_special_static_data(uint32_t static_type, int32_t size, uint32_t align, uintptr_t *bitmap,
                                        int numbits)
{
    g_assert(static_type == SPECIAL_STATIC_THREAD && "static_type == SPECIAL_STATIC_THREAD");
    if (align == 0 || (align & (align - 1)) != 0)
        align = sizeof(void *);
    int32_t idx, offset;
    vorn_threads_lock();
    if (size < 0 || !place(size, align, &idx, &offset)) {
        vorn_threads_unlock();
        return VORN_SPECIAL_STATIC_NONE;
    }
    thread_static_info.idx = idx;
    thread_static_info.offset = offset + size;
    any_allocated = true;
    mark_references(idx, (uint32_t)offset, bitmap, numbits);
    uint32_t encoded = encode(idx, offset);
    vorn_threads_foreach_locked(alloc_for_thread, &encoded);
    vorn_threads_unlock();
    return encoded;
}

void vorn_alloc_static_data(void ***static_data_ptr, uint32_t offset, uint64_t tid)
{
    int32_t idx = index_of(offset);
    auto **chunks = *static_data_ptr;
    if (!chunks) {
        chunks = static_cast<void **>(vorn_gc_alloc_fixed(static_data_size[0], tls_descriptor,
                                                          VORN_ROOT_SOURCE_THREAD_STATIC,
                                                          reinterpret_cast<void *>((uintptr_t)tid),
                                                          "ThreadStatic Fields"));
        g_assert(chunks && "static data");
        chunks[0] = chunks;
        *static_data_ptr = chunks;
    }
    for (int32_t i = 1; i <= idx; i++)
        if (!chunks[i])
            chunks[i] = vorneg_malloc0(static_data_size[i]);
}

void *vorn_get_special_static_data(uint32_t offset)
{
    g_assert(!(offset & SPECIAL_STATIC_OFFSET_TYPE_BIT) &&
             "static_type == SPECIAL_STATIC_OFFSET_TYPE_THREAD");
    VornThreadInternal *thread = vorn_thread_internal_current();
    g_assert(thread && thread->static_data);
    auto **chunks = static_cast<void **>(thread->static_data);
    return static_cast<uint8_t *>(chunks[index_of(offset)]) + byte_offset_of(offset);
}

void vorn_thread_statics_attach(VornThreadInternal *thread)
{
    if (!any_allocated)
        return;
    uint32_t current = encode(thread_static_info.idx, 0);
    vorn_alloc_static_data(reinterpret_cast<void ***>(&thread->static_data), current, (uint64_t)thread->tid);
}

void vorn_thread_statics_detach(VornThreadInternal *thread)
{
    auto **chunks = static_cast<void **>(thread->static_data);
    if (!chunks)
        return;
    // The chunk array is a root the collector scans, chunk by chunk, possibly while this thread
    // is GC-safe: it stops being one (under the collector's lock, after any collection in
    // progress) before the chunks are freed.
    void *detached[NUM_STATIC_DATA_IDX];
    for (int i = 0; i < NUM_STATIC_DATA_IDX; i++)
        detached[i] = chunks[i];
    thread->static_data = nullptr;
    vorn_gc_free_fixed(chunks);
    for (int i = 1; i < NUM_STATIC_DATA_IDX; i++)
        vorneg_g_free(detached[i]);
}
