// GArray, GByteArray and GPtrArray: growth rules, zero termination, clearing, removal.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "eglib/glib.h"
#include "log-capture.h"

namespace garray_test {

// Drives the three eglib array types through their C calls and compares length, capacity, contents
// and logged messages with fixed numbers. GArray and GByteArray round their storage to multiples
// of 64 elements, while GPtrArray uses powers of two from 16 up. An array is released through its
// own free call, whose second argument decides whether the storage goes too or is returned for
// vorneg_g_free. Rejected arguments are observed through UnifiedLogCapture, and failures that end
// the process run in death tests.
TEST(GArray, CapacityFollowsTheGrowthRule)
{
    GArray *array = vorneg_g_array_new(true, false, 4);
    EXPECT_EQ(array->capacity, 64u);
    EXPECT_EQ(array->len, 0u);
    for (uint32_t i = 0; i < 63; i++)
        g_array_append_val(array, i);
    EXPECT_EQ(array->capacity, 64u) << "63 elements and the terminator fit";
    // A need of 64 still fits, so this 64th element is the first to force growth, because the
    // terminator then takes slot 65.
    uint32_t last = 63;
    g_array_append_val(array, last);
    EXPECT_EQ(array->capacity, 128u) << "a need of 65 gives (65 + 32 + 63) & ~63";
    for (uint32_t i = 0; i < 64; i++)
        ASSERT_EQ(g_array_index(array, uint32_t, i), i);
    EXPECT_EQ(g_array_index(array, uint32_t, 64), 0u) << "zero terminator";
    vorneg_g_array_free(array, true);

    // The reserved count goes through the same formula, without an extra slot for the terminator:
    // 43 + 21 + 63 = 127 gives 64, but 44 + 22 + 63 = 129 gives 128. Reserving 0 allocates
    // nothing, even for a zero-terminated array.
    struct Case {
        uint32_t reserved, capacity;
    } cases[] = {{0, 0}, {1, 64}, {43, 64}, {44, 128}, {100, 192}, {1000, 1536}};
    for (const Case &c : cases) {
        GArray *sized = vorneg_g_array_sized_new(true, true, 8, c.reserved);
        EXPECT_EQ(sized->capacity, c.capacity) << c.reserved;
        EXPECT_EQ(sized->data == nullptr, c.reserved == 0) << c.reserved;
        vorneg_g_array_free(sized, true);
    }
}

TEST(GArray, AppendToUnreservedArrayAndHandOverTheData)
{
    // Starts with no storage, so the first append has to allocate: 3 + 1 + 63 = 67 rounds down to
    // 64. Appending zero elements must leave the length at 3.
    GArray *array = vorneg_g_array_sized_new(false, false, 2, 0);
    const uint16_t values[] = {1, 2, 3};
    vorneg_g_array_append_vals(array, values, 3);
    vorneg_g_array_append_vals(array, values, 0);
    EXPECT_EQ(array->len, 3u);
    EXPECT_EQ(array->capacity, 64u);
    // Passing false frees only the array header. The returned storage now belongs to the caller.
    char *data = vorneg_g_array_free(array, false);
    ASSERT_NE(data, nullptr);
    EXPECT_EQ(memcmp(data, values, sizeof(values)), 0);
    vorneg_g_free(data);
}

TEST(GArray, SetSizeGrowsClearedStorageAndShrinksOnlyTheLength)
{
    GArray *array = vorneg_g_array_new(false, true, 4);
    // Kept to detect a move of the storage: without zero termination a size of 64 needs 64 slots,
    // not 65.
    char *before = array->data;
    vorneg_g_array_set_size(array, 64);
    EXPECT_EQ(array->len, 64u);
    EXPECT_EQ(array->capacity, 64u);
    EXPECT_EQ(array->data, before) << "exactly the capacity needs no reallocation";

    // A marker in the old part, to show that the reallocation below carries existing elements
    // over.
    g_array_index(array, uint32_t, 5) = 99;
    vorneg_g_array_set_size(array, 300);
    EXPECT_EQ(array->capacity, 512u);  // (300 + 150 + 63) & ~63
    EXPECT_EQ(g_array_index(array, uint32_t, 5), 99u);
    // Reads past the length of 300 up to the capacity on purpose, since clearing covers all the
    // newly allocated storage and not just the elements in use.
    for (uint32_t i = 64; i < 512; i++)
        ASSERT_EQ(g_array_index(array, uint32_t, i), 0u) << "grown part is zero: " << i;

    vorneg_g_array_set_size(array, 2);
    EXPECT_EQ(array->len, 2u);
    EXPECT_EQ(array->capacity, 512u);

    // Both bad calls return null and log one message each that quotes the failed condition, so the
    // entries can be checked by position. The array keeps its length of 2.
    UnifiedLogCapture log;
    EXPECT_EQ(vorneg_g_array_set_size(array, -1), nullptr);
    EXPECT_EQ(vorneg_g_array_append_vals(nullptr, "x", 1), nullptr);
    ASSERT_EQ(log.entries().size(), 2u);
    EXPECT_NE(log.entries()[0].message.find("'length >= 0'"), std::string::npos);
    EXPECT_NE(log.entries()[1].message.find("'array != NULL'"), std::string::npos);
    EXPECT_EQ(array->len, 2u);
    vorneg_g_array_free(array, true);
}

TEST(GArrayDeathTest, CapacityOverflowIsFatalNotWrapped)
{
    // The sum 10 + (UINT32_MAX - 5) is 2^32 + 4, which would wrap to 4 in 32 bits and seem to fit
    // the present capacity. The append must end the process before it copies. The death happens in
    // a child process, so the parent still has to free its array.
    GArray *array = vorneg_g_array_sized_new(false, false, 1, 0);
    vorneg_g_array_set_size(array, 10);
    EXPECT_DEATH(vorneg_g_array_append_vals(array, "", UINT32_MAX - 5), "error: Could not allocate");
    vorneg_g_array_free(array, true);
}

TEST(GByteArray, IsAClearedArrayOfBytes)
{
    GByteArray *bytes = vorneg_g_byte_array_new();
    EXPECT_EQ(bytes->element_size, 1u);
    EXPECT_TRUE(bytes->clear);
    EXPECT_FALSE(bytes->zero_terminated);
    const uint8_t data[] = {0xde, 0xad, 0xbe, 0xef};
    vorneg_g_byte_array_append(bytes, data, 4);
    vorneg_g_byte_array_set_size(bytes, 100);
    EXPECT_EQ(bytes->len, 100u);
    EXPECT_EQ(memcmp(bytes->data, data, 4), 0);
    // Byte 50 lies past the four appended bytes but below the new length, so only clearing can
    // have made it zero.
    EXPECT_EQ(bytes->data[50], 0);
    uint8_t *kept = vorneg_g_byte_array_free(bytes, false);
    EXPECT_EQ(kept[3], 0xef);
    vorneg_g_free(kept);
}

// Makes a recognizable pointer out of a small number. The tests only store and compare these
// pointers; dereferencing one would crash.
void *item(uintptr_t value)
{
    return reinterpret_cast<void *>(value);
}

TEST(GPtrArray, CapacityDoublesFromSixteen)
{
    GPtrArray *array = vorneg_g_ptr_array_new();
    // No slots exist until the first add, which allocates 16 at once.
    EXPECT_EQ(array->pdata, nullptr);
    EXPECT_EQ(array->size, 0u);
    vorneg_g_ptr_array_add(array, item(1));
    EXPECT_EQ(array->size, 16u);
    for (uintptr_t i = 2; i <= 16; i++)
        vorneg_g_ptr_array_add(array, item(i));
    EXPECT_EQ(array->size, 16u);
    vorneg_g_ptr_array_add(array, item(17));
    EXPECT_EQ(array->size, 32u);
    for (uintptr_t i = 1; i <= 17; i++)
        ASSERT_EQ(g_ptr_array_index(array, i - 1), item(i));
    vorneg_g_ptr_array_free(array, true);

    // A nonzero reservation is raised to the next power of two, at least 16: 17 gives 32 and 100
    // gives 128, while 1024 already is one and stays.
    struct Case {
        uint32_t reserved, size;
    } cases[] = {{0, 0}, {1, 16}, {16, 16}, {17, 32}, {100, 128}, {1024, 1024}};
    for (const Case &c : cases) {
        GPtrArray *sized = vorneg_g_ptr_array_sized_new(c.reserved);
        EXPECT_EQ(sized->size, c.size) << c.reserved;
        EXPECT_EQ(sized->pdata == nullptr, c.reserved == 0);
        vorneg_g_ptr_array_free(sized, true);
    }
}

TEST(GPtrArray, RemovalFastAndOrdered)
{
    GPtrArray *array = vorneg_g_ptr_array_new();
    for (uintptr_t i = 1; i <= 3; i++)
        vorneg_g_ptr_array_add(array, item(i));
    // Fast removal fills the hole with the last element instead of shifting: 1 2 3 becomes 3 2.
    // Code that relies on order must use the ordered removal tested below.
    EXPECT_EQ(vorneg_g_ptr_array_remove_index_fast(array, 0), item(1));
    ASSERT_EQ(array->len, 2u);
    EXPECT_EQ(array->pdata[0], item(3));
    EXPECT_EQ(array->pdata[1], item(2));
    EXPECT_EQ(array->pdata[2], nullptr) << "vacated slot cleared";

    UnifiedLogCapture log;
    // With two elements left, index 2 is the first invalid one. It is logged and answered with
    // null, and the array is unchanged.
    EXPECT_EQ(vorneg_g_ptr_array_remove_index_fast(array, 2), nullptr);
    ASSERT_EQ(log.entries().size(), 1u);
    EXPECT_NE(log.entries()[0].message.find("'index < array->len'"), std::string::npos);

    for (uintptr_t i = 4; i <= 6; i++)
        vorneg_g_ptr_array_add(array, item(i));  // 3 2 4 5 6
    // Ordered removal searches by pointer value and shifts the rest down, giving 3 4 5 6. The
    // second call finds no match and returns false.
    EXPECT_TRUE(vorneg_g_ptr_array_remove(array, item(2)));
    EXPECT_FALSE(vorneg_g_ptr_array_remove(array, item(2)));
    std::vector<uintptr_t> seen;
    // The callback has no captures, so it converts to a plain function pointer; the vector reaches
    // it through the user data argument.
    vorneg_g_ptr_array_foreach(
        array, [](void *data, void *out) { static_cast<std::vector<uintptr_t> *>(out)->push_back(reinterpret_cast<uintptr_t>(data)); },
        &seen);
    EXPECT_EQ(seen, (std::vector<uintptr_t>{3, 4, 5, 6}));
    EXPECT_EQ(array->pdata[4], nullptr);

    void **kept = vorneg_g_ptr_array_free(array, false);
    EXPECT_EQ(kept[0], item(3));
    vorneg_g_free(kept);
}

TEST(GPtrArrayDeathTest, NullArrayIsFatal)
{
    // A null array ends the process here, unlike vorneg_g_array_append_vals, which logs and
    // returns null.
    EXPECT_DEATH(vorneg_g_ptr_array_add(nullptr, nullptr), "condition `array' not met");
    EXPECT_DEATH(vorneg_g_ptr_array_remove(nullptr, nullptr), "condition `array' not met");
}

}  // namespace
