// The lock-free slab allocator of the collector's internal allocator: superblocks of
// fixed-size slots, each described by a descriptor whose 32-bit anchor (first free slot,
// free count, state) changes only by one compare-and-swap. An allocator owns at most one
// active descriptor, taken exclusively by swapping the pointer to null; other descriptors with
// free slots wait in the size class's partial queue. Descriptors are made 64 at a time and
// never unmapped; a superblock is unmapped as soon as all its slots are free again.
#pragma once

#include <cstdint>

#include "utils/lock-free/lock-free-queue.h"
#include "utils/memory/vorn-mmap.h"

constexpr uint32_t LOCK_FREE_ALLOC_SB_HEADER_SIZE = 8;
#define LOCK_FREE_ALLOC_SB_USABLE_SIZE(block_size) ((block_size) - LOCK_FREE_ALLOC_SB_HEADER_SIZE)

enum : uint32_t { STATE_FULL = 0, STATE_PARTIAL = 1, STATE_EMPTY = 2 };

union VornLockFreeAllocAnchor {
    uint32_t value;
    struct {
        uint32_t avail : 15;
        uint32_t count : 15;
        uint32_t state : 2;
    } data;
};
static_assert(sizeof(VornLockFreeAllocAnchor) == 4);

struct VornLockFreeAllocator;

struct VornLockFreeAllocDescriptor {
    VornLockFreeQueueNode node;
    VornLockFreeAllocator* heap;
    VornLockFreeAllocAnchor anchor;
    uint32_t slot_size;
    uint32_t block_size;
    uint32_t max_count;
    void* sb;
    VornLockFreeAllocDescriptor* next;
    int32_t in_use;
};

struct VornLockFreeAllocSizeClass {
    VornLockFreeQueue partial;
    uint32_t slot_size;
    uint32_t block_size;
};

struct VornLockFreeAllocator {
    VornLockFreeAllocDescriptor* active;
    VornLockFreeAllocSizeClass* sc;
    VornMemAccountType account_type;
};

void vorn_lock_free_allocator_init_size_class(VornLockFreeAllocSizeClass* sc, uint32_t slot_size, uint32_t block_size);
void vorn_lock_free_allocator_init_allocator(VornLockFreeAllocator* heap, VornLockFreeAllocSizeClass* sc,
                                             VornMemAccountType account_type);
// A free slot; never null (running out of memory is fatal).
void* vorn_lock_free_alloc(VornLockFreeAllocator* heap);
void vorn_lock_free_free(void* ptr, uint32_t block_size);
