// A growable array of pointers used as stack, set and sorted sequence, in internal memory.
// No locking: the owner serialises access.
#pragma once

#include <cstddef>
#include <cstdint>

struct SgenPointerQueue {
    void **data;
    size_t size;
    size_t next_slot;
    int32_t mem_type;
};

void sgen_pointer_queue_init(SgenPointerQueue *queue, int mem_type);
void sgen_pointer_queue_add(SgenPointerQueue *queue, void *ptr);
void *sgen_pointer_queue_pop(SgenPointerQueue *queue);
size_t sgen_pointer_queue_search(SgenPointerQueue *queue, void *addr);
void sgen_pointer_queue_sort_uniq(SgenPointerQueue *queue);
void sgen_pointer_queue_remove_nulls(SgenPointerQueue *queue);
bool sgen_pointer_queue_is_empty(SgenPointerQueue *queue);
void sgen_pointer_queue_clear(SgenPointerQueue *queue);
void sgen_pointer_queue_free(SgenPointerQueue *queue);
// Ascending sort of addresses as unsigned words.
void sgen_sort_addresses(void **array, size_t size);
