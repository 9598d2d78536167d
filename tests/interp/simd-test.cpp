// The vector expansion: the lane functions of the three tables, entry by entry, on lanes chosen
// to show wrapping, signedness, NaN and out-of-range behaviour (expected lanes worked out by
// hand); the slot-reading create; and the transform of the fixture's Itp.Simd bodies, whose calls
// become one vector instruction or stay calls when the member, its element type or its operands
// do not allow the expansion.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <initializer_list>
#include <limits>
#include <string>
#include <vector>

#include "interp-test-support.h"
#include "interp/exec/interp-simd.h"

using namespace interp_test;

namespace {

// A 16-byte vector (or a scalar in its low bytes) as the lane functions read it.
struct V16 {
    // Starts as zero, so lanes that a case does not name are zero. Many expected values below
    // depend on that.
    uint8_t bytes[16] = {};
    bool operator==(const V16 &other) const { return memcmp(bytes, other.bytes, 16) == 0; }
};

// Copies the values side by side from the lowest byte up: two 16-bit values fill bytes 0 to 3 and
// the other twelve stay zero. The values together must not exceed 16 bytes, since nothing here
// checks it.
template <typename T>
V16 lanes(std::initializer_list<T> values)
{
    V16 v;
    size_t i = 0;
    for (T value : values)
        memcpy(v.bytes + sizeof(T) * i++, &value, sizeof(T));
    return v;
}
// Repeats one value through the whole vector: 16 copies of a byte, 8 of a 16-bit value, 2 of a
// double.
template <typename T>
V16 splat(T value)
{
    V16 v;
    for (size_t i = 0; i < 16 / sizeof(T); ++i)
        memcpy(v.bytes + sizeof(T) * i, &value, sizeof(T));
    return v;
}
V16 u8(std::initializer_list<uint8_t> v) { return lanes<uint8_t>(v); }
V16 u16(std::initializer_list<uint16_t> v) { return lanes<uint16_t>(v); }
V16 u32(std::initializer_list<uint32_t> v) { return lanes<uint32_t>(v); }
V16 u64(std::initializer_list<uint64_t> v) { return lanes<uint64_t>(v); }
V16 f32(std::initializer_list<float> v) { return lanes<float>(v); }
V16 f64(std::initializer_list<double> v) { return lanes<double>(v); }
// A 32-bit scalar in the low four bytes with zeros above. The cases use it both for shift counts
// and for results that are a single number.
V16 i4(int32_t value) { return lanes<int32_t>({value}); }

// Two digits per byte, lowest address first, so the 32-bit value 1 reads "01000000". Comparing
// these texts compares bits, which lets equal NaN patterns match and tells -0 from +0, and a
// failing check prints both vectors.
std::string hex(const V16 &v)
{
    std::string text;
    // Two digits and the terminating zero need three of the four bytes.
    char buffer[4];
    for (uint8_t b : v.bytes) {
        snprintf(buffer, sizeof buffer, "%02x", b);
        text += buffer;
    }
    return text;
}

// Negating this value sets its sign bit and leaves it a NaN, so the cases can use NaNs of either
// sign.
const float nan_f = std::numeric_limits<float>::quiet_NaN();
const double nan_d = std::numeric_limits<double>::quiet_NaN();
const float inf_f = std::numeric_limits<float>::infinity();

// The index selects the entry of the one-source table, and a is its operand. For a scalar result
// just the low four bytes of expected count.
struct UnaryCase {
    int index;
    V16 a, expected;
};

// Negating the smallest value wraps to itself, as 0x80 does for bytes. The MSB rows gather the top
// bit of each lane into an integer, lane 0 lowest: bytes 0, 2 and 15 are set, so 1 + 4 + 0x8000 =
// 0x8005. For singles the sign of -0 and of a negated NaN counts too, giving lanes 0 and 2, or 5.
// The create rows cut the source to the lane width first: 0x1FF becomes 0xFF in every byte.
const UnaryCase unary_cases[] = {
    {INTERP_SIMD_I1_OP_NEGATION, u8({1, 0x80, 0, 0xFF}), u8({0xFF, 0x80, 0, 1})},
    {INTERP_SIMD_I2_OP_NEGATION, u16({1, 0x8000, 2}), u16({0xFFFF, 0x8000, 0xFFFE})},
    {INTERP_SIMD_I4_OP_NEGATION, u32({5, 0x80000000u}), u32({0xFFFFFFFBu, 0x80000000u})},
    {INTERP_SIMD_OP_ONES_COMPLEMENT, u64({0, 0xF0F0F0F0F0F0F0F0ull}), u64({~0ull, 0x0F0F0F0F0F0F0F0Full})},
    {INTERP_SIMD_U2_WIDEN_LOWER, u8({0xFF, 1, 2, 3, 4, 5, 6, 0x80, 9, 9}), u16({0xFF, 1, 2, 3, 4, 5, 6, 0x80})},
    {INTERP_SIMD_U2_WIDEN_UPPER, u8({0, 0, 0, 0, 0, 0, 0, 0, 0xFE, 7, 0, 0, 0, 0, 0, 0x81}),
     u16({0xFE, 7, 0, 0, 0, 0, 0, 0x81})},
    {INTERP_SIMD_I1_CREATE_SCALAR, u64({0x1234567890ABCDEFull}), u8({0xEF})},
    {INTERP_SIMD_I2_CREATE_SCALAR, u64({0x1234567890ABCDEFull}), u16({0xCDEF})},
    {INTERP_SIMD_I4_CREATE_SCALAR, u64({0x1234567890ABCDEFull}), u32({0x90ABCDEFu})},
    {INTERP_SIMD_I8_CREATE_SCALAR, u64({0x1234567890ABCDEFull}), u64({0x1234567890ABCDEFull})},
    {INTERP_SIMD_I1_EXTRACT_MSB, u8({0x80, 0x7F, 0xFF, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0x90}), i4(0x8005)},
    {INTERP_SIMD_I2_EXTRACT_MSB, u16({0x8000, 0x7FFF, 0, 0, 0, 0, 0, 0xFFFF}), i4(0x81)},
    {INTERP_SIMD_I4_EXTRACT_MSB, f32({-0.0f, 1.0f, -nan_f, 2.0f}), i4(0x5)},
    {INTERP_SIMD_I8_EXTRACT_MSB, u64({1, 0x8000000000000000ull}), i4(0x2)},
    {INTERP_SIMD_I1_CREATE, u64({0x1FF}), splat<uint8_t>(0xFF)},
    {INTERP_SIMD_I2_CREATE, u64({0x12345}), splat<uint16_t>(0x2345)},
    {INTERP_SIMD_I4_CREATE, f32({-1.5f}), splat<float>(-1.5f)},
    {INTERP_SIMD_I8_CREATE, f64({nan_d}), splat<double>(nan_d)},
};

// As in the one-source case, with a second operand. For shifts, b holds one 32-bit count in its
// low bytes that applies to all lanes of a.
struct BinaryCase {
    int index;
    V16 a, b, expected;
};

// Lanes not named are zero in both operands, so equality and less-or-equal rows expect all ones
// there. A count of 36 on 32-bit lanes is masked to 36 & 31 = 4, so 16 becomes 1 and 0x80000000
// becomes 0xF8000000 with its sign copied down; a count of -1 becomes 31. Narrowing keeps the low
// byte and does not saturate: 0x1FF gives 0xFF and 0x100 gives 0. The result takes its low eight
// bytes from a and its high eight from b.
const BinaryCase binary_cases[] = {
    {INTERP_SIMD_I1_OP_ADDITION, u8({0x7F, 0xFF, 0x80}), u8({1, 1, 0x80}), u8({0x80, 0, 0})},
    {INTERP_SIMD_I2_OP_ADDITION, u16({0x7FFF, 0xFFFF}), u16({1, 2}), u16({0x8000, 1})},
    {INTERP_SIMD_I4_OP_ADDITION, u32({0x7FFFFFFFu, 0xFFFFFFFFu}), u32({1, 1}), u32({0x80000000u, 0})},
    {INTERP_SIMD_R4_OP_ADDITION, f32({1.5f, inf_f, 0.1f, -0.0f}), f32({2.0f, 1.0f, 0.2f, -0.0f}),
     f32({3.5f, inf_f, 0.1f + 0.2f, -0.0f})},
    {INTERP_SIMD_I1_OP_SUBTRACTION, u8({0, 0x80}), u8({1, 1}), u8({0xFF, 0x7F})},
    {INTERP_SIMD_I2_OP_SUBTRACTION, u16({0, 0x8000}), u16({1, 1}), u16({0xFFFF, 0x7FFF})},
    {INTERP_SIMD_I4_OP_SUBTRACTION, u32({0, 10}), u32({1, 3}), u32({0xFFFFFFFFu, 7})},
    {INTERP_SIMD_R4_OP_SUBTRACTION, f32({1.0f, 0.0f}), f32({3.0f, 0.0f}), f32({-2.0f, 0.0f})},
    {INTERP_SIMD_OP_BITWISE_AND, u64({0xFF00FF00FF00FF00ull, 3}), u64({0x0FF00FF00FF00FF0ull, 6}),
     u64({0x0F000F000F000F00ull, 2})},
    {INTERP_SIMD_OP_BITWISE_OR, u64({0xF0, 1ull << 63}), u64({0x0F, 1}), u64({0xFF, (1ull << 63) | 1})},
    {INTERP_SIMD_OP_BITWISE_EQUALITY, u8({1, 2, 3}), u8({1, 2, 3}), i4(1)},
    {INTERP_SIMD_OP_BITWISE_EQUALITY, u8({1, 2, 3}), u8({1, 2, 3, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1}), i4(0)},
    {INTERP_SIMD_OP_BITWISE_INEQUALITY, u8({1}), u8({2}), i4(1)},
    {INTERP_SIMD_OP_BITWISE_INEQUALITY, splat<uint8_t>(9), splat<uint8_t>(9), i4(0)},
    // The floating equalities take NaN lanes as equal, and -0 as equal to +0.
    {INTERP_SIMD_R4_FLOAT_EQUALITY, f32({nan_f, -0.0f, 1.0f, 2.0f}), f32({-nan_f, 0.0f, 1.0f, 2.0f}), i4(1)},
    {INTERP_SIMD_R4_FLOAT_EQUALITY, f32({nan_f, 0.0f, 1.0f, 2.0f}), f32({1.0f, 0.0f, 1.0f, 2.0f}), i4(0)},
    {INTERP_SIMD_R8_FLOAT_EQUALITY, f64({nan_d, -0.0}), f64({nan_d, 0.0}), i4(1)},
    {INTERP_SIMD_R8_FLOAT_EQUALITY, f64({1.0, 2.0}), f64({1.0, 3.0}), i4(0)},
    {INTERP_SIMD_OP_EXCLUSIVE_OR, u64({0xFF, 0}), u64({0x0F, 5}), u64({0xF0, 5})},
    {INTERP_SIMD_I1_OP_MULTIPLY, u8({16, 0xFF, 3}), u8({16, 0xFF, 5}), u8({0, 1, 15})},
    {INTERP_SIMD_I2_OP_MULTIPLY, u16({0xFFFF, 0x100}), u16({0xFFFF, 0x100}), u16({1, 0})},
    {INTERP_SIMD_I4_OP_MULTIPLY, u32({0xFFFFFFFFu, 0x10000u}), u32({0xFFFFFFFFu, 0x10000u}), u32({1, 0})},
    {INTERP_SIMD_R4_OP_MULTIPLY, f32({1.5f, -2.0f, 0.0f}), f32({2.0f, 3.0f, -1.0f}), f32({3.0f, -6.0f, -0.0f})},
    {INTERP_SIMD_R4_OP_DIVISION, f32({1.0f, -1.0f, -0.0f, 9.0f}), f32({0.0f, 0.0f, 1.0f, 3.0f}),
     f32({inf_f, -inf_f, -0.0f, 3.0f})},
    // Shift counts are masked to the lane width.
    {INTERP_SIMD_I1_OP_LEFT_SHIFT, u8({0x81, 3}), i4(9), u8({0x02, 6})},
    {INTERP_SIMD_I2_OP_LEFT_SHIFT, u16({0x8001}), i4(17), u16({0x0002})},
    {INTERP_SIMD_I4_OP_LEFT_SHIFT, u32({0x80000001u}), i4(33), u32({2})},
    {INTERP_SIMD_I8_OP_LEFT_SHIFT, u64({0x8000000000000001ull}), i4(65), u64({2})},
    {INTERP_SIMD_I1_OP_RIGHT_SHIFT, u8({0x80, 0x40}), i4(7), u8({0xFF, 0})},
    {INTERP_SIMD_I2_OP_RIGHT_SHIFT, u16({0x8000, 0x4000}), i4(31), u16({0xFFFF, 0})},
    {INTERP_SIMD_I4_OP_RIGHT_SHIFT, u32({0x80000000u, 16}), i4(36), u32({0xF8000000u, 1})},
    {INTERP_SIMD_I1_OP_URIGHT_SHIFT, u8({0x80}), i4(15), u8({0x01})},
    {INTERP_SIMD_I2_OP_URIGHT_SHIFT, u16({0x8000}), i4(15), u16({0x0001})},
    {INTERP_SIMD_I4_OP_URIGHT_SHIFT, u32({0x80000000u}), i4(-1), u32({1})},
    {INTERP_SIMD_I8_OP_URIGHT_SHIFT, u64({0x8000000000000000ull}), i4(63), u64({1})},
    {INTERP_SIMD_U1_NARROW, u16({0x1FF, 0x80, 2, 3, 4, 5, 6, 7}), u16({0x100, 9, 10, 11, 12, 13, 14, 0xABCD}),
     u8({0xFF, 0x80, 2, 3, 4, 5, 6, 7, 0, 9, 10, 11, 12, 13, 14, 0xCD})},
    {INTERP_SIMD_U1_GREATER_THAN, u8({0x80, 1, 5}), u8({0x7F, 1, 6}), u8({0xFF, 0, 0})},
    {INTERP_SIMD_I1_LESS_THAN, u8({0x80, 1, 5}), u8({0x7F, 1, 6}), u8({0xFF, 0, 0xFF})},
    {INTERP_SIMD_U1_LESS_THAN, u8({0x80, 1, 5}), u8({0x7F, 1, 6}), u8({0, 0, 0xFF})},
    {INTERP_SIMD_I2_LESS_THAN, u16({0x8000, 2}), u16({0x7FFF, 1}), u16({0xFFFF, 0, 0, 0, 0, 0, 0, 0})},
    {INTERP_SIMD_I1_EQUALS, u8({1, 2}), u8({1, 3}), u8({0xFF, 0, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF,
                                                           0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF})},
    {INTERP_SIMD_I2_EQUALS, u16({1, 2}), u16({1, 0x102}), u16({0xFFFF, 0, 0xFFFF, 0xFFFF, 0xFFFF, 0xFFFF, 0xFFFF,
                                                                 0xFFFF})},
    {INTERP_SIMD_I4_EQUALS, u32({1, 2, 3, 4}), u32({1, 0x10002, 3, 5}), u32({~0u, 0, ~0u, 0})},
    // The ordered comparison: NaN is never equal, not even to itself; -0 equals +0.
    {INTERP_SIMD_R4_EQUALS, f32({nan_f, -0.0f, 1.0f, 2.0f}), f32({nan_f, 0.0f, 1.0f, 3.0f}), u32({0, ~0u, ~0u, 0})},
    {INTERP_SIMD_I8_EQUALS, u64({1ull << 40, 7}), u64({1ull << 40, 7 | 1ull << 32}), u64({~0ull, 0})},
    {INTERP_SIMD_AND_NOT, u64({0xFF, ~0ull}), u64({0x0F, 1}), u64({0xF0, ~1ull})},
    {INTERP_SIMD_U2_LESS_THAN_EQUAL, u16({0x8000, 1, 2}), u16({0x7FFF, 1, 1}), u16({0, 0xFFFF, 0, 0xFFFF, 0xFFFF,
                                                                                     0xFFFF, 0xFFFF, 0xFFFF})},
    // Shuffle indexes are unsigned lanes; one past the last lane (or "negative") gives a zero lane.
    {INTERP_SIMD_I1_SHUFFLE, u8({10, 11, 12, 13, 14, 15, 16, 17, 18, 19, 20, 21, 22, 23, 24, 25}),
     u8({15, 0, 16, 0xFF, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 2}),
     u8({25, 10, 0, 0, 11, 11, 11, 11, 11, 11, 11, 11, 11, 11, 11, 12})},
    {INTERP_SIMD_I2_SHUFFLE, u16({10, 11, 12, 13, 14, 15, 16, 17}), u16({7, 8, 0xFFFF, 0, 1, 2, 3, 4}),
     u16({17, 0, 0, 10, 11, 12, 13, 14})},
    {INTERP_SIMD_I4_SHUFFLE, f32({1.0f, 2.0f, 3.0f, 4.0f}), u32({3, 4, 0xFFFFFFFFu, 0}), f32({4.0f, 0.0f, 0.0f, 1.0f})},
    {INTERP_SIMD_I8_SHUFFLE, u64({5, 6}), u64({1, 2}), u64({6, 0})},
};

TEST(InterpSimd, OneSourceLaneFunctions)
{
    for (const UnaryCase &c : unary_cases) {
        V16 result;
        // The filler makes a byte that the function leaves unwritten visible as cc in the
        // comparison.
        memset(result.bytes, 0xCC, 16);
        interp_simd_p_p_table[c.index](result.bytes, c.a.bytes);
        // A copy, because the table is constant and the expected upper bytes of a scalar result
        // have to be replaced by the filler.
        V16 expected = c.expected;
        // A scalar result has its 32 bits; the rest of the destination is not written.
        if (c.index >= INTERP_SIMD_I1_EXTRACT_MSB && c.index <= INTERP_SIMD_I8_EXTRACT_MSB)
            memset(expected.bytes + 4, 0xCC, 12);
        EXPECT_EQ(hex(result), hex(expected)) << "p_p index " << c.index;
    }
}

// These functions write one 32-bit 0 or 1 instead of a vector. A further function of that sort
// must be added here, or its row fails on the twelve bytes it leaves alone.
bool is_scalar_result(int index)
{
    return index == INTERP_SIMD_OP_BITWISE_EQUALITY || index == INTERP_SIMD_OP_BITWISE_INEQUALITY ||
           index == INTERP_SIMD_R4_FLOAT_EQUALITY || index == INTERP_SIMD_R8_FLOAT_EQUALITY;
}

TEST(InterpSimd, TwoSourceLaneFunctions)
{
    // One flag per table entry, so the loop at the end can demand that each function has at least
    // one row. An entry added to the table without a case fails there with its index.
    bool covered[INTERP_SIMD_P_PP_COUNT] = {};
    for (const BinaryCase &c : binary_cases) {
        V16 result;
        memset(result.bytes, 0xCC, 16);
        interp_simd_p_pp_table[c.index](result.bytes, c.a.bytes, c.b.bytes);
        V16 expected = c.expected;
        // The function must leave bytes 4 to 15 as they were, so the filler is expected in them.
        if (is_scalar_result(c.index))
            memset(expected.bytes + 4, 0xCC, 12);
        EXPECT_EQ(hex(result), hex(expected)) << "p_pp index " << c.index;
        covered[c.index] = true;
    }
    for (int i = 0; i < INTERP_SIMD_P_PP_COUNT; ++i)
        EXPECT_TRUE(covered[i]) << "no case for p_pp index " << i;
}

// Every two-source function gives the same result when its destination is one of its sources.
TEST(InterpSimd, DestinationMayBeASource)
{
    for (const BinaryCase &c : binary_cases) {
        // A scalar result overwrites four bytes, and the other twelve would still hold the source,
        // which the expected value does not describe.
        if (is_scalar_result(c.index))
            continue;
        // Each call destroys the operand it writes to, so each gets its own copy and takes the
        // other operand from the constant table. A function that stored a lane before reading all
        // it needs, a shuffle for instance, would fail one of the two checks.
        V16 in_a = c.a, in_b = c.b;
        interp_simd_p_pp_table[c.index](in_a.bytes, in_a.bytes, c.b.bytes);
        interp_simd_p_pp_table[c.index](in_b.bytes, c.a.bytes, in_b.bytes);
        EXPECT_EQ(hex(in_a), hex(c.expected)) << "p_pp index " << c.index << " into a";
        EXPECT_EQ(hex(in_b), hex(c.expected)) << "p_pp index " << c.index << " into b";
    }
}

TEST(InterpSimd, ConditionalSelectTakesMaskedBitsOfEach)
{
    // Set mask bits take a and clear bits take b. The low lane's bytes alternate between FF and
    // 00, so it mixes to 0x1122112211221122, while the zero mask of the high lane gives b
    // unchanged.
    V16 mask = u64({0xFF00FF00FF00FF00ull, 0}), a = splat<uint64_t>(0x1111111111111111ull),
        b = splat<uint64_t>(0x2222222222222222ull), result;
    interp_simd_p_ppp_table[INTERP_SIMD_CONDITIONAL_SELECT](result.bytes, mask.bytes, a.bytes, b.bytes);
    EXPECT_EQ(hex(result), hex(u64({0x1122112211221122ull, 0x2222222222222222ull})));
    // The mask now serves as the destination too, and has to end up with the same bits as the
    // separate result.
    interp_simd_p_ppp_table[INTERP_SIMD_CONDITIONAL_SELECT](mask.bytes, mask.bytes, a.bytes, b.bytes);
    EXPECT_EQ(hex(mask), hex(result));
}

// "simd_v128_iN_create" reads the low lane bytes of consecutive 8-byte slots, even when the
// destination overlaps them (unoptimized code places the result where the arguments were).
TEST(InterpSimd, CreateFromSlots)
{
    struct Case {
        // The lane size in bytes also fixes how many slots are read, 16 / lane_size: sixteen slots
        // for bytes but two for 8-byte lanes.
        int lane_size;
        V16 expected;
    };
    const Case cases[] = {
        {1, u8({0x00, 0x11, 0x22, 0x33, 0x44, 0x55, 0x66, 0x77, 0x88, 0x99, 0xAA, 0xBB, 0xCC, 0xDD, 0xEE, 0xFF})},
        {2, u16({0xFF00, 0xFF11, 0xFF22, 0xFF33, 0xFF44, 0xFF55, 0xFF66, 0xFF77})},
        {4, u32({0xFFFFFF00u, 0xFFFFFF11u, 0xFFFFFF22u, 0xFFFFFF33u})},
        {8, u64({0x80000000FFFFFF00ull, 0x80000000FFFFFF11ull})},
    };
    for (const Case &c : cases) {
        uint64_t slots[16];
        // Slot i differs from the others in its low byte alone, 0x11 * i, which reaches 0xFF at i
        // = 15. The bytes above are FF FF FF and then 0x80000000, so a lane read from the wrong
        // part of a slot shows up.
        for (int i = 0; i < 16; ++i)
            slots[i] = 0x80000000FFFFFF00ull | static_cast<uint64_t>(i * 0x11);
        // The call with a separate destination comes first, because the one in place overwrites
        // the first two slots. The slots are filled anew for each lane size.
        V16 separate;
        interp_v128_create_from_slots(separate.bytes, slots, c.lane_size);
        EXPECT_EQ(hex(separate), hex(c.expected)) << c.lane_size;
        interp_v128_create_from_slots(slots, slots, c.lane_size);
        // The vector covers the first 16 bytes, so the remaining slots are left out of the
        // comparison.
        EXPECT_EQ(memcmp(slots, c.expected.bytes, 16), 0) << c.lane_size << " in place";
    }
}

// --- the transform -------------------------------------------------------------------------------

struct TransformCase {
    // A method of the fixture's Simd class, looked up by this name.
    const char *method;
    std::vector<const char *> present; // opcodes of the import
    // Opcodes that must not occur in the import. Together with the list above it tells an expanded
    // call from one that stayed a call.
    std::vector<const char *> absent;
    const char *line; // a text of the line of the first present opcode, or null
};

// Rows that require "call" and forbid the vector instruction are calls the expansion has to leave
// alone, such as AddDouble or AddScalarOperand. The others require the replacement and forbid
// "call". CountInt32 needs no vector at all: 16 bytes / 4 bytes per lane is the constant 4.
// AddSingle and AddVector4 expect the same number on their line, since both add singles.
const TransformCase transform_cases[] = {
    {"AddSingle", {"simd_intrins_p_pp"}, {"call"}, " 3"},
    {"AddDouble", {"call"}, {"simd_intrins_p_pp"}, nullptr},
    {"SubInt16", {"simd_intrins_p_pp"}, {"call"}, " 5"},
    {"EqualInt32", {"simd_intrins_p_pp"}, {"call"}, " 10"},
    {"EqualSingle", {"call"}, {"simd_intrins_p_pp"}, nullptr},
    {"CountInt32", {"ldc.i4.s"}, {"call"}, " 4"},
    // No vector holds characters: the member's own body throws NotSupportedException.
    {"CountChar", {"call"}, {"ldc.i4.s"}, nullptr},
    {"OneByte", {"simd_v128_ldc"}, {"call"}, nullptr},
    {"ZeroInt64", {"initlocal"}, {"call"}, " 16"},
    {"SplatByte", {"simd_intrins_p_p"}, {"call"}, " 14"},
    {"CreateBytes", {"simd_v128_i1_create"}, {"call"}, nullptr},
    {"CreateSingles", {"simd_v128_i4_create", "conv.r4.r8"}, {"call"}, nullptr},
    {"CreateConstants", {"simd_v128_i4_create"}, {"call"}, nullptr},
    {"ShuffleBytes", {"simd_intrins_p_pp"}, {"call"}, " 43"},
    {"Accelerated", {"ldc.i4.1"}, {"call"}, nullptr},
    {"AddVector4", {"simd_intrins_p_pp"}, {"call"}, " 3"},
    {"MultiplyVector4", {"call"}, {"simd_intrins_p_pp"}, nullptr},
    {"AddWrongClass", {"call"}, {"simd_intrins_p_pp"}, nullptr},
    {"AddScalarOperand", {"call"}, {"simd_intrins_p_pp"}, nullptr},
    {"NewVector4", {"simd_v128_i4_create"}, {"newobj.vt", "call"}, nullptr},
    {"InitVector4", {"simd_v128_i4_create", "stobj.vt.noref"}, {"call"}, nullptr},
};

std::string ir_line_of(const std::string &code, const std::string &opcode)
{
    // The colon in front and the space behind make the whole opcode name match, so a longer name
    // that starts the same way is not taken for it. Just the first such line is returned.
    size_t at = code.find(": " + opcode + " ");
    if (at == std::string::npos)
        return "";
    // On a last line without a newline the computed length is huge, and substr stops at the end of
    // the text.
    return code.substr(at, code.find('\n', at) - at);
}

TEST(InterpSimd, CallsBecomeVectorInstructionsOrStayCalls)
{
    ASSERT_TRUE(load_fixture());
    // Stays in force until the test ends. With inlining on, a call meant to stay could be replaced
    // by the callee's body, and the rows that require "call" would fail.
    InliningOff inlining_off;
    for (const TransformCase &c : transform_cases) {
        VornMethod *method = fixture_method("Simd", c.method);
        ASSERT_NE(method, nullptr) << c.method;
        Transformed t = transform(method, true);
        ASSERT_TRUE(t.ok) << c.method << ": " << t.message;
        // An empty string means that the checker found nothing to object to in the finished code.
        EXPECT_EQ(check_code(t.record), "") << c.method;
        // The rows describe the code as imported, so the names come from t.ir. The optimized
        // result in t.code may differ, as the constant folding test below shows.
        std::vector<std::string> ir = opcode_names(t.ir);
        for (const char *name : c.present)
            EXPECT_GE(count_of(ir, name), 1) << c.method << " lacks " << name << "\n" << t.ir;
        for (const char *name : c.absent)
            EXPECT_EQ(count_of(ir, name), 0) << c.method << " has " << name << "\n" << t.ir;
        // The operand is looked for on the line of the first required opcode, so in a row with
        // several opcodes the one whose operand matters has to be listed first. A null text skips
        // the check.
        if (c.line) {
            EXPECT_NE(ir_line_of(t.ir, c.present[0]).find(c.line), std::string::npos) << c.method << "\n" << t.ir;
        }
    }
}

// A vector member called with too few operands fails the transform as invalid IL.
TEST(InterpSimd, MissingOperandIsInvalidProgram)
{
    ASSERT_TRUE(load_fixture());
    // Both modes must report the error, so neither may rely on a later optimizing step to notice
    // the missing operand.
    for (bool optimized : {true, false}) {
        Transformed t = transform(fixture_method("SimdBad", "AddOneOperand"), optimized);
        EXPECT_FALSE(t.ok) << optimized;
        // The kind of failure matters as well: a transform that failed for another reason would
        // pass the check before this one.
        EXPECT_EQ(t.error_name, "System.InvalidProgramException") << optimized << ": " << t.message;
    }
}

// A vector built from constants becomes one constant once propagation has run.
TEST(InterpSimd, CreateOfConstantsFoldsToOneConstant)
{
    ASSERT_TRUE(load_fixture());
    Transformed t = transform(fixture_method("Simd", "CreateConstants"), true);
    ASSERT_TRUE(t.ok) << t.message;
    // This looks at the final code, unlike the table test, which finds simd_v128_i4_create in the
    // import of this same method. The create must be gone by the end and exactly one constant left
    // in its place.
    std::vector<std::string> code = opcode_names(t.code);
    EXPECT_EQ(count_of(code, "simd_v128_ldc"), 1) << t.code;
    EXPECT_EQ(count_of(code, "simd_v128_i4_create"), 0) << t.code;
}

// Unoptimized code expands the same calls (all but newobj, which only optimized code expands).
TEST(InterpSimd, UnoptimizedCodeExpandsToo)
{
    ASSERT_TRUE(load_fixture());
    // The three methods cover a two-operand function, a create from sixteen slots and a
    // constructor call on an existing variable. NewVector4 is left out because its newobj is not
    // expanded in this mode.
    for (const char *name : {"AddSingle", "CreateBytes", "InitVector4"}) {
        Transformed t = transform(fixture_method("Simd", name), false);
        ASSERT_TRUE(t.ok) << name << ": " << t.message;
        EXPECT_EQ(check_code(t.record), "") << name;
        // The absence of "call" in the import is what shows the expansion here; which instruction
        // replaced it is checked for optimized code by the table test.
        EXPECT_EQ(count_of(opcode_names(t.ir), "call"), 0) << name << "\n" << t.ir;
    }
}

} // namespace
