// The lock-free array list: buckets and capacity are published by compare-and-swap, a slot is
// claimed by the list's setter, and next_slot only rises (except through remove-nulls, which
// owners call only while nobody adds).
#include "sgen/core/sgen-array-list.h"

#include <cstring>

#include "eglib/gmem.h"
#include "eglib/goutput.h"
#include "sgen/core/sgen-internal.h"

// Implements an array split into buckets, so growing adds a bucket and never moves existing slots.
// sgen_array_list_add picks a candidate slot, claims it through the optional setter and raises
// next_slot, growing and retrying when no slot is free. sgen_array_list_grow installs the bucket
// first and raises the capacity second, so an index below the capacity has its bucket in place.
// Threads may add side by side only on a list with a set_slot_func; block allocation and null
// removal write next_slot plainly and need the caller to keep others out.
static bool cas_u32(volatile uint32_t *target, uint32_t expected, uint32_t value)
{
    return __atomic_compare_exchange_n(target, &expected, value, false, __ATOMIC_SEQ_CST, __ATOMIC_SEQ_CST);
}

volatile void **sgen_array_list_get_slot(SgenArrayList *array, uint32_t index)
{
    if (index >= __atomic_load_n(&array->capacity, __ATOMIC_ACQUIRE))
        g_error("Why are we accessing an entry that is not allocated");
    uint32_t bucket = sgen_array_list_index_bucket(index);
    return &array->buckets[bucket][sgen_array_list_bucket_offset(index)];
}

static void *alloc_bucket(SgenArrayList *array, size_t bytes)
{
    // A mem_type of -1 selects the general heap. free_bucket chooses by the same test, so mem_type
    // must not change while the list has buckets.
    if (array->mem_type == -1)
        return vorneg_malloc0(bytes);
    return sgen_alloc_internal_dynamic(bytes, array->mem_type, true);
}

static void free_bucket(SgenArrayList *array, void *bucket, size_t bytes)
{
    if (array->mem_type == -1)
        vorneg_g_free(bucket);
    else
        sgen_free_internal_dynamic(bucket, bytes, array->mem_type);
}

void sgen_array_list_grow(SgenArrayList *array, uint32_t old_capacity)
{
    // old_capacity is the first index without storage, so the bucket it falls in is the one to
    // add.
    uint32_t bucket = sgen_array_list_index_bucket(old_capacity);
    uint32_t new_bucket_size = sgen_array_list_bucket_size(bucket);
    uint32_t new_capacity = old_capacity + new_bucket_size;
    if (__atomic_load_n(&array->capacity, __ATOMIC_ACQUIRE) >= new_capacity)
        return;
    size_t bytes = sizeof(void *) * new_bucket_size;
    volatile void **entries = (volatile void **)alloc_bucket(array, bytes);
    if (array->bucket_alloc_callback)
        array->bucket_alloc_callback((void *)entries, bytes, true);
    volatile void **expected = nullptr;
    // Only one thread can replace the null. A loser undoes its callback and frees its bucket, and
    // sgen_array_list_add then reloads the capacity and tries again.
    if (!__atomic_compare_exchange_n(&array->buckets[bucket], &expected, entries, false, __ATOMIC_SEQ_CST,
                                     __ATOMIC_SEQ_CST)) {
        if (array->bucket_alloc_callback)
            array->bucket_alloc_callback((void *)entries, bytes, false);
        free_bucket(array, (void *)entries, bytes);
        return;
    }
    // Only the thread that installed the bucket gets here, so the capacity must still be
    // old_capacity.
    g_assert(cas_u32(&array->capacity, old_capacity, new_capacity));
    array->slot_hint = old_capacity;
}

static uint32_t find_free_slot(SgenArrayList *array, uint32_t capacity, bool *found)
{
    *found = false;
    if (!array->is_slot_set_func) {
        uint32_t next = array->next_slot;
        *found = next < capacity;
        return next;
    }
    // The hint only decides where the search begins, so a stale one costs time, not correctness.
    // With hint 5 and capacity 32 the passes cover 5 to 31, then 0 to 4.
    uint32_t hint = array->slot_hint < capacity ? array->slot_hint : 0;
    for (uint32_t pass = 0; pass < 2; ++pass) {
        uint32_t from = pass ? 0 : hint, to = pass ? hint : capacity;
        for (uint32_t index = from; index < to; ++index) {
            if (!array->is_slot_set_func(sgen_array_list_get_slot(array, index))) {
                *found = true;
                return index;
            }
        }
    }
    return 0;
}

static void raise_next_slot(SgenArrayList *array, uint32_t index)
{
    if (!array->set_slot_func) {
        if (array->next_slot < index + 1)
            array->next_slot = index + 1;
        return;
    }
    for (;;) {
        uint32_t next = __atomic_load_n(&array->next_slot, __ATOMIC_ACQUIRE);
        // The value only rises: threads finishing with indexes 7 and 4 leave next_slot at 8 in
        // either order.
        if (next >= index + 1 || cas_u32(&array->next_slot, next, index + 1))
            return;
    }
}

uint32_t sgen_array_list_add(SgenArrayList *array, void *ptr, int data, bool increase_size_before_set)
{
    if (!array->capacity)
        sgen_array_list_grow(array, 0);
    for (;;) {
        uint32_t capacity = __atomic_load_n(&array->capacity, __ATOMIC_ACQUIRE);
        bool found;
        uint32_t index = find_free_slot(array, capacity, &found);
        if (!found) {
            sgen_array_list_grow(array, capacity);
            continue;
        }
        array->slot_hint = index;
        // Raising first means a walk bounded by next_slot cannot miss a stored value but may meet
        // a slot still empty; raising afterwards turns this round.
        if (increase_size_before_set)
            raise_next_slot(array, index);
        volatile void **slot = sgen_array_list_get_slot(array, index);
        if (array->set_slot_func) {
            // The setter refused, as when another thread took the slot since the search, so search
            // again.
            if (!array->set_slot_func(slot, ptr, data))
                continue;
        } else {
            *slot = ptr;
        }
        if (!increase_size_before_set)
            raise_next_slot(array, index);
        return index;
    }
}

uint32_t sgen_array_list_alloc_block(SgenArrayList *array, uint32_t slots_to_add)
{
    uint32_t new_index = array->next_slot;
    while (array->capacity - new_index < slots_to_add) {
        uint32_t old_capacity = array->capacity;
        sgen_array_list_grow(array, old_capacity);
        // The block must lie in one bucket, so it restarts at the new one: with capacity 32,
        // next_slot 30 and 4 slots wanted, 30 and 31 stay unused and the block starts at 32 if
        // that bucket holds 4.
        new_index = old_capacity;
    }
    uint32_t last = new_index + slots_to_add - 1;
    // For a block of 0 slots, last can wrap around, so the check is skipped.
    if (slots_to_add && sgen_array_list_index_bucket(new_index) != sgen_array_list_index_bucket(last))
        g_error("We failed to allocate a continuous block of slots");
    array->next_slot = new_index + slots_to_add;
    return new_index;
}

void sgen_array_list_remove_nulls(SgenArrayList *array)
{
    uint32_t write = 0;
    bool skipped = false;
    if (array->capacity) {
        sgen_array_list_foreach(array, [&](volatile void **slot, uint32_t) {
            void *value = (void *)*slot;
            if (!value) {
                skipped = true;
                return;
            }
            *sgen_array_list_get_slot(array, write++) = value;
            // Before the first null each value is written back to its own slot, and clearing that
            // would lose it. A, null, B becomes A, B, null with next_slot 2, so the index handed
            // out for B is no longer valid.
            if (skipped)
                *slot = nullptr;
        });
    }
    array->next_slot = write;
    array->slot_hint = write;
}

bool sgen_array_list_default_cas_setter(volatile void **slot, void *ptr, int)
{
    void *expected = nullptr;
    return __atomic_compare_exchange_n((void **)slot, &expected, ptr, false, __ATOMIC_SEQ_CST, __ATOMIC_SEQ_CST);
}

// Null stands for a free slot, so a list using this test cannot hold null as an entry.
bool sgen_array_list_default_is_slot_set(volatile void **slot) { return *slot != nullptr; }
