// Fixed-size bit sets in 64-bit words. A set is one block: a two-word header followed by the
// words, on the heap or in memory the caller provides (VORN_BITSET_DONT_FREE marks the
// latter). Sizes are always whole words; scans work a word at a time. No locking: the owner
// serialises access.
#pragma once

#include <cstddef>
#include <cstdint>

constexpr uintptr_t VORN_BITSET_DONT_FREE = 1;

struct VornBitSet {
    uintptr_t size;  // bits, a multiple of 64
    uintptr_t flags; // bit 0: VORN_BITSET_DONT_FREE; the other bits are the caller's
    uint64_t data[]; // size / 64 words; bit n is bit n % 64 of word n / 64
};
static_assert(offsetof(VornBitSet, size) == 0);
static_assert(offsetof(VornBitSet, flags) == 8);
static_assert(offsetof(VornBitSet, data) == 16);

// Bytes a set of max_size bits needs, header included.
uint32_t vorn_bitset_alloc_size(uint32_t max_size, uint32_t flags);
// A zeroed heap set of max_size bits rounded up to 64.
VornBitSet *vorn_bitset_new(uint32_t max_size, uint32_t flags);
// Places a set in caller memory of vorn_bitset_alloc_size bytes (expected zeroed; the words
// are not cleared) and marks it VORN_BITSET_DONT_FREE.
VornBitSet *vorn_bitset_mem_new(void *memory, uint32_t max_size, uint32_t flags);
// Frees a heap set; null and caller-memory sets are left alone.
void vorn_bitset_free(VornBitSet *set);

void vorn_bitset_set(VornBitSet *set, uint32_t pos);
void vorn_bitset_clear(VornBitSet *set, uint32_t pos);
// pos beyond the set is a precondition failure answering false.
bool vorn_bitset_test(const VornBitSet *set, uint32_t pos);
// False for a null set or a position beyond it.
bool vorn_bitset_test_safe(const VornBitSet *set, uint32_t pos);
void vorn_bitset_clear_all(VornBitSet *set);
uint32_t vorn_bitset_size(const VornBitSet *set);
uint32_t vorn_bitset_count(const VornBitSet *set);

// Searches answer -1 when nothing is found; a negative pos searches from bit 0.
int vorn_bitset_find_start(const VornBitSet *set);
int vorn_bitset_find_first(const VornBitSet *set, int pos);
int vorn_bitset_find_first_unset(const VornBitSet *set, int pos);

// A heap copy of new_size bits (0: the same size; otherwise at least the source's size).
VornBitSet *vorn_bitset_clone(const VornBitSet *set, uint32_t new_size);
// Clears in dest every bit set in src; src may not be larger than dest.
void vorn_bitset_sub(VornBitSet *dest, const VornBitSet *src);
bool vorn_bitset_equal(const VornBitSet *a, const VornBitSet *b);
