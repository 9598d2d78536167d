// Allocation wrappers: zero requests, zeroing and copying, fatal messages on exhaustion.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>

#include "eglib/glib.h"
#include "log-capture.h"

namespace {

// 2 to the power of 62 is 4611686018427387904, the number the death tests expect in the message.
// It fits a 64-bit size_t but is far more than can be allocated.
constexpr size_t kImpossible = size_t{1} << 62;

TEST(GMem, ZeroRequestsGiveNullWithoutLogging)
{
    UnifiedLogCapture log;
    int byte = 7;
    EXPECT_EQ(vorneg_malloc(0), nullptr);
    EXPECT_EQ(vorneg_malloc0(0), nullptr);
    EXPECT_EQ(vorneg_g_calloc(0, 8), nullptr);
    EXPECT_EQ(vorneg_g_calloc(8, 0), nullptr);
    EXPECT_EQ(vorneg_g_memdup(&byte, 0), nullptr);
    EXPECT_EQ(vorneg_g_memdup(nullptr, 4), nullptr);
    EXPECT_EQ(vorneg_try_malloc(0), nullptr);
    EXPECT_TRUE(log.entries().empty());
}

TEST(GMem, ReallocToZeroFreesTheBlock)
{
    // Under AddressSanitizer a block that were not freed here is reported as a leak.
    void *block = vorneg_malloc(64);
    // The block is gone once null comes back, so the old pointer must not be freed again.
    EXPECT_EQ(vorneg_realloc(block, 0), nullptr);
}

TEST(GMem, ZeroedAndCopiedBlocks)
{
    auto *zeroed = static_cast<unsigned char *>(vorneg_malloc0(100));
    auto *counted = static_cast<uint32_t *>(vorneg_g_calloc(25, sizeof(uint32_t)));
    for (int i = 0; i < 100; i++)
        ASSERT_EQ(zeroed[i], 0) << i;
    for (int i = 0; i < 25; i++)
        ASSERT_EQ(counted[i], 0u) << i;

    const char source[] = "copy me";
    // The size of the array is 8, with the terminator, so the copy is a complete C string.
    auto *copy = static_cast<char *>(vorneg_g_memdup(source, sizeof(source)));
    EXPECT_NE(copy, source);
    EXPECT_STREQ(copy, source);

    copy = static_cast<char *>(vorneg_realloc(copy, 4096));
    EXPECT_STREQ(copy, source) << "growing keeps the contents";
    vorneg_g_free(copy);
    vorneg_g_free(counted);
    vorneg_g_free(zeroed);
    vorneg_g_free(nullptr);
}

TEST(GMem, TypedShorthands)
{
    uint64_t *values = g_new0(uint64_t, 3);
    EXPECT_EQ(values[0] | values[1] | values[2], 0u);
    values = g_renew(uint64_t, values, 300);
    // Writes the last of the 300 elements, which lies outside the block if the resize did not
    // scale by the element size.
    values[299] = 1;
    vorneg_g_free(values);
}

TEST(GMem, TryMallocReportsExhaustionByNull)
{
    UnifiedLogCapture log;
    EXPECT_EQ(vorneg_try_malloc(kImpossible), nullptr);
    EXPECT_TRUE(log.entries().empty());
}

TEST(GMemDeathTest, ExhaustionIsFatalWithTheRequestedSize)
{
    EXPECT_DEATH(vorneg_malloc(kImpossible), "error: Could not allocate 4611686018427387904 bytes");
    EXPECT_DEATH(vorneg_realloc(nullptr, kImpossible), "error: Could not allocate 4611686018427387904 bytes");
    EXPECT_DEATH(vorneg_malloc0(kImpossible),
                 "error: Could not allocate 4611686018427387904 \\(1 \\* 4611686018427387904\\) bytes");
    // The product is 2 to the power of 70 and does not fit a 64-bit size_t. The pattern fixes the
    // two factors and leaves the printed total open.
    EXPECT_DEATH(vorneg_g_calloc(size_t{1} << 40, size_t{1} << 30),
                 "error: Could not allocate [0-9]+ \\(1099511627776 \\* 1073741824\\) bytes");
    // SIZE_MAX / 4 elements of 8 bytes come to about twice SIZE_MAX, so the typed macro must end
    // in the fatal path too.
    EXPECT_DEATH(vorneg_g_free(g_new(uint64_t, SIZE_MAX / 4)), "error: Could not allocate");
}

}  // namespace
