// Tests of the base-128 encoders: the byte sequences the DWARF format gives for small, boundary
// and negative values, and the largest and smallest 32-bit values, which take five bytes.
#include "utils/data/vorn-leb128.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

template <typename T>
std::vector<uint8_t> encoded(void (*encode)(T, uint8_t **), T value)
{
    uint8_t buffer[8] = {};
    uint8_t *p = buffer;
    encode(value, &p);
    return std::vector<uint8_t>(buffer, p);
}

struct UnsignedCase {
    uint32_t value;
    std::vector<uint8_t> bytes;
};

struct SignedCase {
    int32_t value;
    std::vector<uint8_t> bytes;
};

TEST(Leb128, UnsignedValuesTakeSevenBitsAByteLowFirst)
{
    const UnsignedCase cases[] = {
        {0, {0x00}}, {2, {0x02}}, {127, {0x7f}}, {128, {0x80, 0x01}}, {129, {0x81, 0x01}},
        {130, {0x82, 0x01}}, {12857, {0xb9, 0x64}}, {0xffffffffu, {0xff, 0xff, 0xff, 0xff, 0x0f}},
    };
    for (const UnsignedCase &c : cases)
        EXPECT_EQ(encoded(vorn_leb128_encode_unsigned, c.value), c.bytes) << c.value;
}

TEST(Leb128, SignedValuesEndWithTheSignInBitSix)
{
    const SignedCase cases[] = {
        {0, {0x00}}, {2, {0x02}}, {-2, {0x7e}}, {63, {0x3f}}, {64, {0xc0, 0x00}}, {127, {0xff, 0x00}},
        {-127, {0x81, 0x7f}}, {128, {0x80, 0x01}}, {-128, {0x80, 0x7f}}, {129, {0x81, 0x01}},
        {-129, {0xff, 0x7e}}, {INT32_MIN, {0x80, 0x80, 0x80, 0x80, 0x78}},
        {INT32_MAX, {0xff, 0xff, 0xff, 0xff, 0x07}},
    };
    for (const SignedCase &c : cases)
        EXPECT_EQ(encoded(vorn_leb128_encode_signed, c.value), c.bytes) << c.value;
}

}  // namespace
