// The pointer queue: storage grows to 1024 entries, then by half again each time it fills.
#include "sgen/core/sgen-pointer-queue.h"

#include <cstring>

#include "eglib/goutput.h"
#include "sgen/core/sgen-internal.h"
#include "sgen/core/sgen-qsort.h"

// Keeps pointers in one contiguous array where next_slot is both the count and the index of the
// next free entry. Adding grows the array when it is full, and popping takes the newest entry. The
// search needs ascending order, so entries must be sorted after the last add and before it is
// called. The compacting functions work in place and only lower next_slot.
void sgen_pointer_queue_init(SgenPointerQueue *queue, int mem_type)
{
    queue->data = nullptr;
    queue->size = 0;
    queue->next_slot = 0;
    queue->mem_type = mem_type;
}

static void realloc_queue(SgenPointerQueue *queue)
{
    // A new queue has size 0, so sizes run 1024, 1536, 2304 and so on.
    size_t new_size = queue->size ? queue->size + queue->size / 2 : 1024;
    void **new_data = (void **)sgen_alloc_internal_dynamic(sizeof(void *) * new_size, queue->mem_type, true);
    if (queue->next_slot)
        memcpy(new_data, queue->data, sizeof(void *) * queue->next_slot);
    sgen_free_internal_dynamic(queue->data, sizeof(void *) * queue->size, queue->mem_type);
    queue->data = new_data;
    queue->size = new_size;
}

void sgen_pointer_queue_add(SgenPointerQueue *queue, void *ptr)
{
    if (queue->next_slot >= queue->size)
        realloc_queue(queue);
    queue->data[queue->next_slot++] = ptr;
}

void *sgen_pointer_queue_pop(SgenPointerQueue *queue)
{
    // Without this check, popping an empty queue would wrap next_slot round to a huge index.
    g_assert(queue->next_slot);
    return queue->data[--queue->next_slot];
}

size_t sgen_pointer_queue_search(SgenPointerQueue *queue, void *addr)
{
    // Finds the first entry not below addr. In {10, 20, 30}, 20 gives 1, 25 gives 2 and 40 gives
    // 3, which equals next_slot, so check the result before indexing with it.
    size_t first = 0, last = queue->next_slot;
    while (first < last) {
        size_t middle = first + ((last - first) >> 1);
        if ((uintptr_t)addr <= (uintptr_t)queue->data[middle])
            last = middle;
        else
            first = middle + 1;
    }
    g_assert(first == last);
    return first;
}

static int compare_addresses(const void *a, const void *b)
{
    uintptr_t x = *(const uintptr_t *)a, y = *(const uintptr_t *)b;
    // Compares instead of subtracting, because the difference of two addresses may not fit an int.
    return x < y ? -1 : x > y ? 1 : 0;
}

void sgen_sort_addresses(void **array, size_t size) { sgen_qsort(array, size, sizeof(void *), compare_addresses); }

void sgen_pointer_queue_sort_uniq(SgenPointerQueue *queue)
{
    if (queue->next_slot <= 1)
        return;
    sgen_sort_addresses(queue->data, queue->next_slot);
    // Entry 0 always stays; {5, 5, 7} ends as {5, 7} with kept = 2.
    size_t kept = 1;
    for (size_t i = 1; i < queue->next_slot; ++i) {
        if (queue->data[i] != queue->data[kept - 1])
            queue->data[kept++] = queue->data[i];
    }
    queue->next_slot = kept;
}

void sgen_pointer_queue_remove_nulls(SgenPointerQueue *queue)
{
    size_t kept = 0;
    for (size_t i = 0; i < queue->next_slot; ++i) {
        if (queue->data[i])
            queue->data[kept++] = queue->data[i];
    }
    queue->next_slot = kept;
}

bool sgen_pointer_queue_is_empty(SgenPointerQueue *queue) { return !queue->next_slot; }

void sgen_pointer_queue_clear(SgenPointerQueue *queue) { queue->next_slot = 0; }

void sgen_pointer_queue_free(SgenPointerQueue *queue)
{
    sgen_free_internal_dynamic(queue->data, sizeof(void *) * queue->size, queue->mem_type);
    // Back to the state after init, with mem_type kept, so the queue can be filled again.
    queue->data = nullptr;
    queue->size = 0;
    queue->next_slot = 0;
}
