// Grow-only chunked array and the lock-free stack on it. Chunks are one page each, installed
// by compare-and-swap (a thread that loses the race gives its page back) and never freed
// while the array lives, so an entry's address stays valid for good.
#include "utils/lock-free/lock-free-array-queue.h"

#include <cstring>

#include "eglib/glib.h"

// Keeps a list of page-sized chunks and uses a shared counter as the top of a stack laid over it.
// A push raises the counter and claims the entry at the old count; a pop lowers it and claims the
// entry at the new one. Counter and entry state change in separate steps, so either side may meet
// an entry it cannot claim and then tries another.
struct VornLockFreeArrayChunk {
    VornLockFreeArrayChunk* next;
    int32_t num_entries;
    int32_t padding; // entries start 8-byte aligned
    char entries[];
};

namespace {

enum : int32_t { STATE_FREE = 0, STATE_USED = 1, STATE_BUSY = 2 };

VornLockFreeArrayChunk* alloc_chunk(VornLockFreeArray* arr)
{
    int size = vorn_pagesize();
    auto* chunk = static_cast<VornLockFreeArrayChunk*>(
        vorn_valloc(nullptr, size, VORN_MMAP_READ | VORN_MMAP_WRITE, arr->account_type));
    g_assert(chunk);
    // With 8-byte pointers, a 4096-byte page and 24-byte entries this is (4096 - 16) / 24 = 170.
    // The next link and the entry states are not written here, so the pages must arrive zeroed:
    // zero means no next chunk and STATE_FREE.
    chunk->num_entries = static_cast<int32_t>((size - sizeof(VornLockFreeArrayChunk)) / arr->entry_size);
    return chunk;
}

void free_chunk(VornLockFreeArrayChunk* chunk, VornMemAccountType type)
{
    vorn_vfree(chunk, vorn_pagesize(), type);
}

// Installs a fresh chunk in *link unless another thread did first; answers what is there.
VornLockFreeArrayChunk* install_chunk(VornLockFreeArray* arr, VornLockFreeArrayChunk** link)
{
    VornLockFreeArrayChunk* chunk = alloc_chunk(arr);
    VornLockFreeArrayChunk* expected = nullptr;
    if (__atomic_compare_exchange_n(link, &expected, chunk, false, __ATOMIC_SEQ_CST, __ATOMIC_SEQ_CST))
        return chunk;
    // The failed swap left the winner's chunk in expected; no other thread ever saw this one, so
    // it can go at once.
    free_chunk(chunk, arr->account_type);
    return expected;
}

int32_t* entry_state(void* entry) { return static_cast<int32_t*>(entry); }
char* entry_payload(void* entry) { return static_cast<char*>(entry) + VORN_LOCK_FREE_ARRAY_ENTRY_HEAD_SIZE; }

bool cas_i32(int32_t* target, int32_t expected, int32_t desired)
{
    return __atomic_compare_exchange_n(target, &expected, desired, false, __ATOMIC_SEQ_CST, __ATOMIC_SEQ_CST);
}

} // namespace

void* vorn_lock_free_array_nth(VornLockFreeArray* arr, int index)
{
    g_assert(index >= 0);
    VornLockFreeArrayChunk* chunk = __atomic_load_n(&arr->chunk_list, __ATOMIC_ACQUIRE);
    if (!chunk) {
        chunk = install_chunk(arr, &arr->chunk_list);
        g_assert(chunk);
    }
    while (index >= chunk->num_entries) {
        // Makes index relative to the next chunk: at 170 entries a chunk, 200 becomes entry 30 of
        // the second.
        index -= chunk->num_entries;
        VornLockFreeArrayChunk* next = __atomic_load_n(&chunk->next, __ATOMIC_ACQUIRE);
        if (!next) {
            next = install_chunk(arr, &chunk->next);
            g_assert(next);
        }
        chunk = next;
    }
    return &chunk->entries[arr->entry_size * index];
}

void vorn_lock_free_array_cleanup(VornLockFreeArray* arr)
{
    VornLockFreeArrayChunk* chunk = arr->chunk_list;
    arr->chunk_list = nullptr;
    while (chunk) {
        VornLockFreeArrayChunk* next = chunk->next;
        free_chunk(chunk, arr->account_type);
        chunk = next;
    }
}

void vorn_lock_free_array_queue_push(VornLockFreeArrayQueue* q, const void* entry_data_ptr)
{
    int32_t index;
    void* entry;
    do {
        index = __atomic_fetch_add(&q->num_used_entries, 1, __ATOMIC_SEQ_CST);
        entry = vorn_lock_free_array_nth(&q->array, index);
    } while (!cas_i32(entry_state(entry), STATE_FREE, STATE_BUSY));
    memcpy(entry_payload(entry), entry_data_ptr, q->array.entry_size - VORN_LOCK_FREE_ARRAY_ENTRY_HEAD_SIZE);
    __atomic_thread_fence(__ATOMIC_SEQ_CST);
    // A popper copies the payload as soon as it wins the used state, so the payload must be
    // complete first.
    __atomic_store_n(entry_state(entry), STATE_USED, __ATOMIC_SEQ_CST);
    __atomic_thread_fence(__ATOMIC_SEQ_CST);
    // A popper may have lowered the count past this entry while it was busy, leaving it out of
    // reach. With index 4 and the count down to 4, it goes back to 5; a higher count is left
    // alone.
    for (;;) {
        int32_t used = __atomic_load_n(&q->num_used_entries, __ATOMIC_SEQ_CST);
        if (used > index || cas_i32(&q->num_used_entries, used, index + 1))
            break;
    }
}

bool vorn_lock_free_array_queue_pop(VornLockFreeArrayQueue* q, void* entry_data_ptr)
{
    void* entry;
    for (;;) {
        int32_t index = __atomic_load_n(&q->num_used_entries, __ATOMIC_SEQ_CST);
        if (index <= 0)
            return false;
        if (!cas_i32(&q->num_used_entries, index, index - 1))
            continue;
        entry = vorn_lock_free_array_nth(&q->array, index - 1);
        // A busy entry is passed over with the count left lowered; its pusher raises the count
        // again if needed.
        if (cas_i32(entry_state(entry), STATE_USED, STATE_BUSY))
            break;
    }
    __atomic_thread_fence(__ATOMIC_SEQ_CST);
    memcpy(entry_data_ptr, entry_payload(entry), q->array.entry_size - VORN_LOCK_FREE_ARRAY_ENTRY_HEAD_SIZE);
    __atomic_thread_fence(__ATOMIC_SEQ_CST);
    // Freeing the entry before the copy is done would let a pusher overwrite the payload.
    __atomic_store_n(entry_state(entry), STATE_FREE, __ATOMIC_SEQ_CST);
    return true;
}

int32_t vorn_lock_free_array_queue_length(VornLockFreeArrayQueue* q)
{
    int32_t used = __atomic_load_n(&q->num_used_entries, __ATOMIC_SEQ_CST);
    return used > 0 ? used : 0;
}

void vorn_lock_free_array_queue_cleanup(VornLockFreeArrayQueue* q)
{
    vorn_lock_free_array_cleanup(&q->array);
    q->num_used_entries = 0;
}
