// Bit sets: header of size and flags, then the words. Counting uses the population count
// and searches count trailing zeros, one word at a time. Out-of-range positions are fatal for
// the writers and for vorn_bitset_find_first, and precondition failures for the testers.
#include "utils/data/vorn-bitset.h"

#include <cstring>

#include "eglib/gmem.h"
#include "eglib/goutput.h"

namespace {

constexpr uint32_t bits_per_word = 64;

// The division is exact, because both constructors store a size already rounded up to whole words.
uintptr_t word_count(const VornBitSet *set) { return set->size / bits_per_word; }

// Rounds up to a multiple of 64: 65 gives (65 + 63) / 64 = 2 words, so 128 bits, while 64 stays 64
// and 0 stays 0.
uint32_t round_up_bits(uint32_t max_size) {
    uint64_t words = (uint64_t(max_size) + bits_per_word - 1) / bits_per_word;
    return uint32_t(words * bits_per_word);
}

uint64_t bit_of(uint32_t pos) { return uint64_t(1) << (pos % bits_per_word); }

// Logged like a failed g_return_val_if_fail, with the condition text the callers know.
void report_precondition(const char *file, int line, const char *condition) {
    vorneg_g_log(nullptr, G_LOG_LEVEL_CRITICAL, "%s:%d: assertion '%s' failed\n", file, line, condition);
}

// Lowest bit set in the words from bit start on, or -1.
int scan_from(const VornBitSet *set, uint32_t start, bool want_set) {
    uintptr_t words = word_count(set);
    for (uintptr_t i = start / bits_per_word; i < words; i++) {
        uint64_t word = want_set ? set->data[i] : ~set->data[i];
        // Only the first word is masked, to hide positions below start. For start 70 that is word
        // 1 with bits 0-5 cleared. The mask comes after the inversion, so a search for clear bits
        // skips them too.
        if (i == start / bits_per_word)
            word &= ~uint64_t(0) << (start % bits_per_word);
        // The zero test must come first, since counting trailing zeros of 0 is undefined.
        if (word)
            return int(i * bits_per_word + uint32_t(__builtin_ctzll(word)));
    }
    return -1;
}

}  // namespace

uint32_t vorn_bitset_alloc_size(uint32_t max_size, uint32_t flags) {
    (void)flags;
    return round_up_bits(max_size) / 8 + uint32_t(offsetof(VornBitSet, data));
}

VornBitSet *vorn_bitset_new(uint32_t max_size, uint32_t flags) {
    auto *set = static_cast<VornBitSet *>(vorneg_malloc0(vorn_bitset_alloc_size(max_size, flags)));
    // The rounded size is stored, so a set created for 65 bits accepts positions up to 127.
    set->size = round_up_bits(max_size);
    set->flags = flags;
    return set;
}

VornBitSet *vorn_bitset_mem_new(void *memory, uint32_t max_size, uint32_t flags) {
    // Only the header is written here. The words keep what the memory held, so an empty set needs
    // zeroed memory of at least vorn_bitset_alloc_size bytes.
    auto *set = static_cast<VornBitSet *>(memory);
    set->size = round_up_bits(max_size);
    // The added flag makes vorn_bitset_free leave the caller's memory alone.
    set->flags = flags | VORN_BITSET_DONT_FREE;
    return set;
}

void vorn_bitset_free(VornBitSet *set) {
    if (set && !(set->flags & VORN_BITSET_DONT_FREE))
        vorneg_g_free(set);
}

void vorn_bitset_set(VornBitSet *set, uint32_t pos) {
    g_assert(pos < set->size);
    set->data[pos / bits_per_word] |= bit_of(pos);
}

void vorn_bitset_clear(VornBitSet *set, uint32_t pos) {
    g_assert(pos < set->size);
    set->data[pos / bits_per_word] &= ~bit_of(pos);
}

bool vorn_bitset_test(const VornBitSet *set, uint32_t pos) {
    g_return_val_if_fail(pos < set->size, false);
    return (set->data[pos / bits_per_word] & bit_of(pos)) != 0;
}

bool vorn_bitset_test_safe(const VornBitSet *set, uint32_t pos) {
    if (!set || pos >= set->size)
        return false;
    return (set->data[pos / bits_per_word] & bit_of(pos)) != 0;
}

void vorn_bitset_clear_all(VornBitSet *set) { memset(set->data, 0, word_count(set) * sizeof(uint64_t)); }

uint32_t vorn_bitset_size(const VornBitSet *set) { return uint32_t(set->size); }

uint32_t vorn_bitset_count(const VornBitSet *set) {
    uint32_t count = 0;
    for (uintptr_t i = 0; i < word_count(set); i++)
        count += uint32_t(__builtin_popcountll(set->data[i]));
    return count;
}

int vorn_bitset_find_start(const VornBitSet *set) { return scan_from(set, 0, true); }

// Searches strictly after pos, so feeding each result back walks the set bits in ascending order:
// with bits 3 and 70 set, -1 gives 3, 3 gives 70 and 70 gives -1.
int vorn_bitset_find_first(const VornBitSet *set, int pos) {
    if (pos < 0)
        return scan_from(set, 0, true);
    if (uint32_t(pos) >= set->size)
        vorn_assertion_message(__FILE__, __LINE__, "GINT_TO_UINT(pos) < set->size");
    if (uint32_t(pos) + 1 >= set->size)
        return -1;
    return scan_from(set, uint32_t(pos) + 1, true);
}

int vorn_bitset_find_first_unset(const VornBitSet *set, int pos) {
    if (pos < 0)
        return scan_from(set, 0, false);
    if (uint32_t(pos) >= set->size) {
        report_precondition(__FILE__, __LINE__, "GINT_TO_UINT(pos) < set->size");
        // This -1 looks the same to the caller as finding no clear bit; only the log tells them
        // apart.
        return -1;
    }
    if (uint32_t(pos) + 1 >= set->size)
        return -1;
    return scan_from(set, uint32_t(pos) + 1, false);
}

VornBitSet *vorn_bitset_clone(const VornBitSet *set, uint32_t new_size) {
    if (new_size == 0)
        new_size = uint32_t(set->size);
    g_assert(new_size >= set->size);
    // The copy is heap memory whatever the source was, so the flag is dropped to let
    // vorn_bitset_free release it.
    VornBitSet *copy = vorn_bitset_new(new_size, uint32_t(set->flags & ~VORN_BITSET_DONT_FREE));
    // Copies the source's words only; extra words in a larger copy stay zero from the allocation.
    memcpy(copy->data, set->data, word_count(set) * sizeof(uint64_t));
    return copy;
}

void vorn_bitset_sub(VornBitSet *dest, const VornBitSet *src) {
    // A shorter src is allowed, and the words of dest beyond it stay unchanged.
    g_assert(src->size <= dest->size);
    for (uintptr_t i = 0; i < word_count(src); i++)
        dest->data[i] &= ~src->data[i];
}

bool vorn_bitset_equal(const VornBitSet *a, const VornBitSet *b) {
    // Rounded sizes are compared, so sets created for 65 and 100 bits can be equal, both being
    // 128. Flags play no part.
    if (a->size != b->size)
        return false;
    return memcmp(a->data, b->data, word_count(a) * sizeof(uint64_t)) == 0;
}
