// An array of pointer-sized slots that grows without moving a slot: storage is up to 32
// buckets, bucket b holding 32 * 2^b slots, so a slot's index alone gives its bucket and offset
// and its address stays valid for the life of the process. Adding is lock-free when the list
// has a compare-and-swap setter; lists without one are used under their owner's lock.
#pragma once

#include <cstddef>
#include <cstdint>

typedef void (*SgenArrayListBucketAllocCallback)(void *bucket, size_t size, bool alloc);
typedef bool (*SgenArrayListIsSlotSetFunc)(volatile void **slot);
typedef bool (*SgenArrayListSetSlotFunc)(volatile void **slot, void *ptr, int data);

constexpr int SGEN_ARRAY_LIST_MAX_BUCKETS = 32;
constexpr uint32_t SGEN_ARRAY_LIST_MIN_BUCKET_BITS = 5;
constexpr uint32_t SGEN_ARRAY_LIST_MIN_BUCKET_SIZE = 1u << SGEN_ARRAY_LIST_MIN_BUCKET_BITS;

struct SgenArrayList {
    volatile void **volatile buckets[SGEN_ARRAY_LIST_MAX_BUCKETS];
    volatile uint32_t capacity;
    volatile uint32_t slot_hint;
    volatile uint32_t next_slot;
    SgenArrayListBucketAllocCallback bucket_alloc_callback;
    SgenArrayListIsSlotSetFunc is_slot_set_func;
    SgenArrayListSetSlotFunc set_slot_func;
    int32_t mem_type;
};

// The static initialiser of a list: no buckets yet, and its four fixed fields.
#define SGEN_ARRAY_LIST_INIT(bucket_callback, is_slot_set, set_slot, mem_type) \
    {{}, 0, 0, 0, (bucket_callback), (is_slot_set), (set_slot), (mem_type)}

// Bucket and offset of an index: h = highest set bit of index + 32.
inline uint32_t sgen_array_list_index_bucket(uint32_t index)
{
    return 31u - (uint32_t)__builtin_clz(index + SGEN_ARRAY_LIST_MIN_BUCKET_SIZE) - SGEN_ARRAY_LIST_MIN_BUCKET_BITS;
}
inline uint32_t sgen_array_list_bucket_size(uint32_t bucket) { return 1u << (bucket + SGEN_ARRAY_LIST_MIN_BUCKET_BITS); }
inline uint32_t sgen_array_list_bucket_offset(uint32_t index)
{
    uint32_t bucket = sgen_array_list_index_bucket(index);
    return index + SGEN_ARRAY_LIST_MIN_BUCKET_SIZE - sgen_array_list_bucket_size(bucket);
}

// Address of a slot; an index at or beyond the capacity is fatal.
volatile void **sgen_array_list_get_slot(SgenArrayList *array, uint32_t index);

void sgen_array_list_grow(SgenArrayList *array, uint32_t old_capacity);
uint32_t sgen_array_list_add(SgenArrayList *array, void *ptr, int data, bool increase_size_before_set);
uint32_t sgen_array_list_alloc_block(SgenArrayList *array, uint32_t slots_to_add);
void sgen_array_list_remove_nulls(SgenArrayList *array);

bool sgen_array_list_default_cas_setter(volatile void **slot, void *ptr, int data);
bool sgen_array_list_default_is_slot_set(volatile void **slot);

// Calls f(slot address, index) for every slot of [0, next_slot), bucket by bucket.
template <typename F> inline void sgen_array_list_foreach(SgenArrayList *array, F &&f)
{
    uint32_t end = array->next_slot;
    uint32_t index = 0;
    for (uint32_t bucket = 0; index < end; ++bucket) {
        volatile void **slots = array->buckets[bucket];
        uint32_t size = sgen_array_list_bucket_size(bucket);
        for (uint32_t offset = 0; offset < size && index < end; ++offset, ++index)
            f(&slots[offset], index);
    }
}
