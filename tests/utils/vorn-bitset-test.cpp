// Tests of the bit sets and the binary search: sizes and rounding, word-boundary searches,
// heap versus caller memory, clone and subtraction, and the fatal and precondition paths.
#include "utils/data/vorn-bitset.h"
#include "utils/data/vorn-bsearch.h"

#include <gtest/gtest.h>

#include <vector>

#include "captured-log.h"
#include "eglib/gmem.h"

namespace {

struct BitSetDeleter {
    void operator()(VornBitSet *set) const { vorn_bitset_free(set); }
};
using BitSetPtr = std::unique_ptr<VornBitSet, BitSetDeleter>;

// The bits must lie below the rounded-up size, because vorn_bitset_set is fatal beyond it.
BitSetPtr make_set(uint32_t size, std::initializer_list<uint32_t> bits = {}) {
    BitSetPtr set(vorn_bitset_new(size, 0));
    for (uint32_t bit : bits)
        vorn_bitset_set(set.get(), bit);
    return set;
}

TEST(BitSetSize, RoundsUpToWholeWords) {
    struct Case {
        uint32_t request, size, bytes;
    };
    // The bytes are 16 for the header plus 8 for each 64-bit word. A request for 65 bits rounds up
    // to 128, which is two words and 32 bytes; 1000 rounds up to 1024, which is 16 words and 144
    // bytes.
    for (Case c : {Case{0, 0, 16}, Case{1, 64, 24}, Case{64, 64, 24}, Case{65, 128, 32}, Case{1000, 1024, 144}}) {
        EXPECT_EQ(vorn_bitset_alloc_size(c.request, 0), c.bytes) << c.request;
        BitSetPtr set = make_set(c.request);
        EXPECT_EQ(vorn_bitset_size(set.get()), c.size) << c.request;
        EXPECT_EQ(vorn_bitset_count(set.get()), 0u);
        EXPECT_EQ(vorn_bitset_find_start(set.get()), -1);
    }
}

TEST(BitSetBits, SetClearTestAndCountAcrossWords) {
    // The bits sit on both edges of words 0 and 1, plus one in word 3 (199 / 64 = 3).
    BitSetPtr set = make_set(200, {0, 63, 64, 127, 199});
    EXPECT_EQ(vorn_bitset_count(set.get()), 5u);
    for (uint32_t bit : {0u, 63u, 64u, 127u, 199u})
        EXPECT_TRUE(vorn_bitset_test(set.get(), bit)) << bit;
    EXPECT_FALSE(vorn_bitset_test(set.get(), 1));
    EXPECT_FALSE(vorn_bitset_test(set.get(), 128));
    // Bit 0 is the lowest bit of its word and bit 63 the highest, so the two together give this
    // value.
    EXPECT_EQ(set->data[0], 0x8000000000000001ull);
    vorn_bitset_clear(set.get(), 63);
    EXPECT_FALSE(vorn_bitset_test(set.get(), 63));
    EXPECT_EQ(vorn_bitset_count(set.get()), 4u);
    vorn_bitset_clear_all(set.get());
    EXPECT_EQ(vorn_bitset_count(set.get()), 0u);
}

TEST(BitSetBits, TestSafeAnswersFalseOutside) {
    BitSetPtr set = make_set(64, {63});
    EXPECT_TRUE(vorn_bitset_test_safe(set.get(), 63));
    EXPECT_FALSE(vorn_bitset_test_safe(set.get(), 64));
    EXPECT_FALSE(vorn_bitset_test_safe(nullptr, 0));
}

// Testing a bit past the end logs a critical message and answers false, while the writers end the
// process in the same situation.
TEST(BitSetBits, TestBeyondSizeIsPreconditionFailure) {
    BitSetPtr set = make_set(64);
    // Has to exist before the failing call in order to catch its message.
    CapturedLog log;
    EXPECT_FALSE(vorn_bitset_test(set.get(), 64));
    EXPECT_TRUE(log.contains(G_LOG_LEVEL_CRITICAL, "assertion 'pos < set->size' failed"));
}

TEST(BitSetSearch, FindFirstAbovePosition) {
    struct Case {
        std::vector<uint32_t> bits;
        int pos, expected;
    };
    // The search starts strictly above pos: with bits 5 and 130, position 5 gives 130 and position
    // 4 gives 5. Any negative position searches from bit 0, and {64} from 63 crosses into the next
    // word.
    const std::vector<Case> cases = {
        {{64}, 63, 64}, {{63}, 63, -1}, {{0}, -1, 0}, {{0}, -5, 0}, {{5, 130}, 5, 130}, {{5, 130}, 4, 5}, {{}, -1, -1}, {{191}, 190, 191},
    };
    for (const Case &c : cases) {
        BitSetPtr set(vorn_bitset_new(192, 0));
        for (uint32_t bit : c.bits)
            vorn_bitset_set(set.get(), bit);
        EXPECT_EQ(vorn_bitset_find_first(set.get(), c.pos), c.expected) << c.pos;
    }
    // Nothing lies above the last bit, so the search must answer -1 and not go on to a word past
    // the end.
    BitSetPtr last = make_set(128, {127});
    EXPECT_EQ(vorn_bitset_find_first(last.get(), 127), -1);
}

TEST(BitSetSearch, FindFirstUnsetSkipsFullWords) {
    BitSetPtr set = make_set(128);
    set->data[0] = ~uint64_t(0);
    // Fills the second word except for bit 6, which is bit 70 of the set and the only clear one.
    set->data[1] = ~uint64_t(0) & ~(uint64_t(1) << (70 - 64));
    EXPECT_EQ(vorn_bitset_find_first_unset(set.get(), -1), 70);
    // Bit 70 itself does not count, and bits 71 to 127 are all set.
    EXPECT_EQ(vorn_bitset_find_first_unset(set.get(), 70), -1);
    EXPECT_EQ(vorn_bitset_find_first_unset(set.get(), 10), 70);
    set->data[1] = ~uint64_t(0);
    EXPECT_EQ(vorn_bitset_find_first_unset(set.get(), -1), -1);
}

TEST(BitSetSearch, FindFirstUnsetBeyondSizeIsPreconditionFailure) {
    BitSetPtr set = make_set(64);
    CapturedLog log;
    EXPECT_EQ(vorn_bitset_find_first_unset(set.get(), 64), -1);
    EXPECT_TRUE(log.contains(G_LOG_LEVEL_CRITICAL, "assertion 'GINT_TO_UINT(pos) < set->size' failed"));
}

TEST(BitSetMemory, CallerMemoryIsNeverFreed) {
    // 100 bits round up to 128, so the storage has four 64-bit entries: two for the header and two
    // for the bits. Bit 127 is therefore the top bit of storage[3].
    std::vector<uint64_t> storage(vorn_bitset_alloc_size(100, 0) / sizeof(uint64_t), 0);
    VornBitSet *set = vorn_bitset_mem_new(storage.data(), 100, 0x100);
    EXPECT_EQ(set->size, 128u);
    // The caller's flag is kept and VORN_BITSET_DONT_FREE is added, which makes vorn_bitset_free
    // leave the memory alone.
    EXPECT_EQ(set->flags, 0x100u | VORN_BITSET_DONT_FREE);
    vorn_bitset_set(set, 127);
    EXPECT_EQ(storage[3], uint64_t(1) << 63);
    vorn_bitset_free(set); // the sanitizer build reports a bad free if this frees
    vorn_bitset_free(nullptr);
    // The set is still readable, since its memory belongs to the vector.
    EXPECT_TRUE(vorn_bitset_test(set, 127));
}

TEST(BitSetMemory, CloneIsIndependentAndDropsDontFree) {
    std::vector<uint64_t> storage(vorn_bitset_alloc_size(128, 0) / sizeof(uint64_t), 0);
    VornBitSet *source = vorn_bitset_mem_new(storage.data(), 128, 0x40);
    vorn_bitset_set(source, 3);
    vorn_bitset_set(source, 100);
    // A size of 0 is below the source's 128, so the clone keeps 128. The clone owns heap memory
    // and must lose the don't-free flag, or it would leak.
    BitSetPtr copy(vorn_bitset_clone(source, 0));
    EXPECT_EQ(copy->size, 128u);
    EXPECT_EQ(copy->flags, 0x40u);
    EXPECT_TRUE(vorn_bitset_equal(copy.get(), source));
    vorn_bitset_clear(copy.get(), 3);
    EXPECT_TRUE(vorn_bitset_test(source, 3));
    EXPECT_FALSE(vorn_bitset_equal(copy.get(), source));

    // 300 rounds up to 320, which is five words. The bits are carried over and the added ones are
    // clear.
    BitSetPtr bigger(vorn_bitset_clone(source, 300));
    EXPECT_EQ(bigger->size, 320u);
    EXPECT_TRUE(vorn_bitset_test(bigger.get(), 100));
    EXPECT_EQ(vorn_bitset_count(bigger.get()), 2u);
    // Both sets hold bits 3 and 100, but sets of different sizes are not equal.
    EXPECT_FALSE(vorn_bitset_equal(bigger.get(), source));
}

TEST(BitSetMemory, SubClearsSourceBitsOnly) {
    BitSetPtr dest = make_set(256, {1, 2, 70, 200});
    BitSetPtr src = make_set(128, {2, 70, 71});
    // Removes 2 and 70. Bit 71 was not set in dest, so it changes nothing, and bit 200 lies past
    // the source's 128 bits and stays.
    vorn_bitset_sub(dest.get(), src.get());
    EXPECT_EQ(vorn_bitset_count(dest.get()), 2u);
    EXPECT_TRUE(vorn_bitset_test(dest.get(), 1));
    EXPECT_TRUE(vorn_bitset_test(dest.get(), 200));
}

TEST(BitSetDeathTest, WritersAndFindFirstAreFatalBeyondSize) {
    BitSetPtr set = make_set(64);
    EXPECT_DEATH(vorn_bitset_set(set.get(), 64), "pos < set->size");
    EXPECT_DEATH(vorn_bitset_clear(set.get(), 1000), "pos < set->size");
    EXPECT_DEATH(vorn_bitset_find_first(set.get(), 64), "GINT_TO_UINT\\(pos\\) < set->size");
    // The source of a subtraction may be smaller than the destination but not larger, so the roles
    // are reversed here.
    BitSetPtr big = make_set(128);
    EXPECT_DEATH(vorn_bitset_sub(set.get(), big.get()), "src->size <= dest->size");
}

// Compares instead of subtracting, because a difference of two ints can overflow. The last part
// yields 1 or 0.
int compare_ints(const void *key, const void *element) {
    int a = *static_cast<const int *>(key), b = *static_cast<const int *>(element);
    return a < b ? -1 : a > b;
}

int compare_calls = 0;
int counting_compare(const void *key, const void *element) {
    compare_calls++;
    return compare_ints(key, element);
}

TEST(BinarySearch, FindsEveryElementAndRejectsGaps) {
    for (size_t count = 0; count < 40; count++) {
        std::vector<int> values;
        for (size_t i = 0; i < count; i++)
            values.push_back(int(i * 2));
        // The cast to int matters: compared with a size_t, -1 would turn into a huge number and
        // the loop would not run. For count 3 the values are 0, 2, 4 and the keys run from -1 to
        // 6, which covers the gaps and both outsides.
        for (int key = -1; key <= int(count * 2); key++) {
            auto *found = static_cast<const int *>(
                vorn_binary_search(&key, values.data(), count, sizeof(int), compare_ints));
            if (key >= 0 && key % 2 == 0 && key < int(count * 2)) {
                ASSERT_NE(found, nullptr) << count << " " << key;
                EXPECT_EQ(*found, key);
            } else {
                EXPECT_EQ(found, nullptr) << count << " " << key;
            }
        }
    }
}

TEST(BinarySearch, EmptyArrayCallsNoCompare) {
    compare_calls = 0;
    int key = 1;
    // With a count of 0 the array may be null, as no element is looked at.
    EXPECT_EQ(vorn_binary_search(&key, nullptr, 0, sizeof(int), counting_compare), nullptr);
    EXPECT_EQ(compare_calls, 0);
}

TEST(BinarySearch, FirstProbeThatHitsWinsAmongEquals) {
    const int values[] = {1, 5, 5, 5, 9};
    int key = 5;
    // The first probe of five elements is the middle one, index 2, and it matches at once. The
    // result is thus neither the first nor the last of the equal values.
    EXPECT_EQ(vorn_binary_search(&key, values, 5, sizeof(int), compare_ints), &values[2]);
}

}  // namespace
