// Tear-free copy and zero: results equal the C library's for every size and overlap, nothing
// outside the range changes, and misaligned arguments to the aligned forms are fatal.
#include "utils/memory/vorn-gc-memfuncs.h"
#include "utils/data/vorn-size-option.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <vector>

namespace {

// Each byte is i * 7 + 3 modulo 256: byte 0 is 3, byte 36 is 255 and byte 37 wraps to 6. As 7 is
// odd, values repeat only after 256 bytes, so data copied from a nearby wrong offset does not
// match by accident.
std::vector<unsigned char> pattern(size_t size)
{
    std::vector<unsigned char> bytes(size);
    for (size_t i = 0; i < size; i++)
        bytes[i] = static_cast<unsigned char>(i * 7 + 3);
    return bytes;
}

TEST(VornGcBzero, ClearsExactlyTheRangeForEverySize)
{
    for (size_t size = 0; size <= 100; size++) {
        // Sizes stop at 100, so at least 28 bytes past the range stay 0xAB and expose an overrun.
        alignas(8) unsigned char buffer[128];
        memset(buffer, 0xAB, sizeof buffer);
        vorn_gc_bzero_aligned(buffer, size);
        for (size_t i = 0; i < sizeof buffer; i++)
            ASSERT_EQ(buffer[i], i < size ? 0 : 0xAB) << "size " << size << " byte " << i;
    }
}

TEST(VornGcBzero, AtomicFormAcceptsUnalignedDestinations)
{
    alignas(8) unsigned char buffer[64];
    memset(buffer, 0xCD, sizeof buffer);
    // Bytes 3 to 15 are cleared: five up to the 8-byte boundary, then one full word. The start is
    // unaligned while the end is aligned.
    vorn_gc_bzero_atomic(buffer + 3, 13);
    for (size_t i = 0; i < sizeof buffer; i++)
        EXPECT_EQ(buffer[i], (i >= 3 && i < 16) ? 0 : 0xCD) << i;
}

TEST(VornGcMemmove, MatchesMemmoveInBothOverlapDirections)
{
    // Multiples of 8 keep both addresses equally aligned. A shift of 104 is clear of the source up
    // to size 101 but overlaps it by 23 bytes at size 127.
    const ptrdiff_t shifts[] = {-24, -16, -8, 0, 8, 16, 24, 104};
    for (size_t size : {0, 1, 7, 8, 9, 13, 16, 100, 101, 127}) {
        for (ptrdiff_t shift : shifts) {
            std::vector<unsigned char> expected = pattern(512), actual = pattern(512);
            // The start at 192 leaves room on both sides: the lowest write is at 168 and the
            // highest ends before 423 of 512.
            unsigned char* base_e = expected.data() + 192;
            unsigned char* base_a = actual.data() + 192;
            memmove(base_e + shift, base_e, size);
            vorn_gc_memmove_aligned(base_a + shift, base_a, size);
            ASSERT_EQ(expected, actual) << "size " << size << " shift " << shift;
        }
    }
}

TEST(VornGcMemmove, AtomicFormFallsBackForUnalignedAddresses)
{
    std::vector<unsigned char> expected = pattern(128), actual = pattern(128);
    memmove(expected.data() + 5, expected.data() + 16, 50);
    vorn_gc_memmove_atomic(actual.data() + 5, actual.data() + 16, 50);
    EXPECT_EQ(expected, actual);
    // This second move works on the result of the first. Both offsets are multiples of 8 and the
    // ranges share 48 bytes, with the destination above the source.
    memmove(expected.data() + 16, expected.data(), 64);
    vorn_gc_memmove_atomic(actual.data() + 16, actual.data(), 64);
    EXPECT_EQ(expected, actual);
}

TEST(VornGcMemfuncsDeathTest, MisalignedArgumentsToTheAlignedFormsAreFatal)
{
    alignas(8) static unsigned char buffer[64];
    EXPECT_DEATH(vorn_gc_bzero_aligned(buffer + 1, 8), "unaligned_bytes \\(dest\\) == 0");
    EXPECT_DEATH(vorn_gc_memmove_aligned(buffer + 4, buffer + 16, 8), "unaligned_bytes \\(dest\\) == 0");
    // The destination is aligned here, so the check on the source is the one that fires.
    EXPECT_DEATH(vorn_gc_memmove_aligned(buffer, buffer + 17, 8), "unaligned_bytes \\(src\\) == 0");
}

struct SizeCase {
    const char* text;
    bool accepted;
    uint64_t value;
};

TEST(VornSizeOption, ParsesSuffixesAndRefusesMalformedNumbers)
{
    // The limit is the signed 64-bit maximum, though the result is unsigned. 8589934591g is 2^63 -
    // 2^30 and fits, while 17179869184g is 2^34 * 2^30 = 2^64 and is refused.
    const SizeCase cases[] = {
        {"10k", true, 10240},
        {"1G", true, 1073741824},
        {"64m", true, 67108864},
        {"512", true, 512},
        {"2K", true, 2048},
        {"3M", true, 3145728},
        {"12abc3", true, 12},
        {" 7", true, 7},
        {"9223372036854775807", true, 9223372036854775807ull},
        {"8589934591g", true, 8589934591ull << 30},
        {"", false, 0},
        {"k", false, 0},
        {"10x", false, 0},
        {"10kb", false, 0},
        {"1 k", false, 0},
        {"9223372036854775808", false, 0},
        {"17179869184g", false, 0},
        {"abc", false, 0},
    };
    for (const SizeCase& c : cases) {
        // A refused text must leave the caller's variable untouched, which this marker value
        // reveals.
        uint64_t value = 0xDEADBEEF;
        EXPECT_EQ(vorn_gc_parse_environment_string_extract_number(c.text, &value), c.accepted) << c.text;
        EXPECT_EQ(value, c.accepted ? c.value : 0xDEADBEEF) << c.text;
    }
}

} // namespace
