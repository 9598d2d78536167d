// A grow-only array of fixed-size entries in page-sized chunks that are never freed or moved,
// and on it a lock-free stack (the hazard layer keeps its deferred frees in one). Each entry
// starts with an 8-byte head whose first 32 bits are its state (free, used, busy); the
// payload follows. Pushers claim a free entry, poppers a used one, both by compare-and-swap.
#pragma once

#include <cstddef>
#include <cstdint>

#include "utils/memory/vorn-mmap.h"

struct VornLockFreeArrayChunk;

struct VornLockFreeArray {
    size_t entry_size; // including the 8-byte entry head
    VornLockFreeArrayChunk* chunk_list;
    VornMemAccountType account_type;
};

struct VornLockFreeArrayQueue {
    VornLockFreeArray array;
    int32_t num_used_entries;
};

constexpr size_t VORN_LOCK_FREE_ARRAY_ENTRY_HEAD_SIZE = 8;

#define VORN_LOCK_FREE_ARRAY_INIT(entry_size, account_type) {(entry_size), nullptr, (account_type)}
#define VORN_LOCK_FREE_ARRAY_QUEUE_INIT(payload_size, account_type) \
    {VORN_LOCK_FREE_ARRAY_INIT((payload_size) + VORN_LOCK_FREE_ARRAY_ENTRY_HEAD_SIZE, (account_type)), 0}

// The address of entry `index` (its head), adding chunks as needed.
void* vorn_lock_free_array_nth(VornLockFreeArray* arr, int index);
// Frees every chunk; no other thread may use the array then.
void vorn_lock_free_array_cleanup(VornLockFreeArray* arr);

void vorn_lock_free_array_queue_push(VornLockFreeArrayQueue* q, const void* entry_data_ptr);
bool vorn_lock_free_array_queue_pop(VornLockFreeArrayQueue* q, void* entry_data_ptr);
// The number of entries now counted as used (a snapshot).
int32_t vorn_lock_free_array_queue_length(VornLockFreeArrayQueue* q);
void vorn_lock_free_array_queue_cleanup(VornLockFreeArrayQueue* q);
