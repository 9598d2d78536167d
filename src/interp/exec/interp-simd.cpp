// The 128-bit vector lane functions and their three tables (see the header). Each function loads
// its sources into lane arrays, computes the result lanes, then stores them: aliasing between
// destination and sources is harmless. Integer lanes are computed in unsigned types (wrapping),
// signed ones only where the sign matters (comparisons, arithmetic shifts).
#include "interp/exec/interp-simd.h"

#include <cmath>
#include <cstring>
#include <type_traits>

namespace {

// Size in bytes of a vector; lane counts, loads, stores and the whole-vector memcmp all derive
// from it.
constexpr int V128 = 16;

// One vector seen as an array of T, 16 bytes whatever T is: 16 lanes of uint8_t, 4 of float, 2 of
// uint64_t. The size of T must divide 16.
template <typename T>
struct Lanes {
    static constexpr int count = V128 / static_cast<int>(sizeof(T));
    T v[count];
};

// Takes the vector by memcpy, so p needs no alignment and the same bytes can be read as a
// different lane type by each caller.
template <typename T>
Lanes<T> load(const void *p)
{
    Lanes<T> lanes;
    memcpy(lanes.v, p, V128);
    return lanes;
}

template <typename T>
void store(void *p, const Lanes<T> &lanes)
{
    memcpy(p, lanes.v, V128);
}

// Reads just sizeof(T) bytes at p, which on a little-endian layout are the low ones: a variable
// holding 0x1234 read as uint8_t gives 0x34.
template <typename T>
T load_scalar(const void *p)
{
    T v;
    memcpy(&v, p, sizeof v);
    return v;
}

// All ones when the condition holds, else zero: the lane of a comparison.
template <typename T>
T mask_of(bool cond)
{
    using U = std::make_unsigned_t<T>;
    // For 8- and 16-bit types ~U{0} is promoted to int and yields -1; the inner cast brings it
    // back to 0xFF or 0xFFFF before the change to T.
    return static_cast<T>(cond ? static_cast<U>(~U{0}) : U{0});
}

// T cannot be deduced from the void pointers, so callers name it; it alone decides how the 16
// bytes are split and whether f sees signed lanes.
template <typename T, typename F>
void map1(void *res, const void *a, F f)
{
    Lanes<T> x = load<T>(a), r;
    for (int i = 0; i < Lanes<T>::count; ++i)
        r.v[i] = f(x.v[i]);
    store(res, r);
}

template <typename T, typename F>
void map2(void *res, const void *a, const void *b, F f)
{
    Lanes<T> x = load<T>(a), y = load<T>(b), r;
    for (int i = 0; i < Lanes<T>::count; ++i)
        r.v[i] = f(x.v[i], y.v[i]);
    store(res, r);
}

// Each lane of a shifted by the 32-bit count at b, masked to the lane's width.
template <typename T, typename F>
void shift(void *res, const void *a, const void *b, F f)
{
    // The mask keeps the count within the lane, since a C++ shift by the operand's width or more,
    // or by a negative count, is undefined. With 8-bit lanes a count of 9 shifts by 1; with 32-bit
    // lanes -1 shifts by 31.
    int count = load_scalar<int32_t>(b) & (static_cast<int>(sizeof(T)) * 8 - 1);
    // Narrow lanes are shifted as int after promotion, and the cast drops what leaves the lane:
    // 0x81 << 1 is 0x102, stored as 0x02.
    map1<T>(res, a, [&](T x) { return static_cast<T>(f(x, count)); });
}

template <typename T>
void splat(void *res, const void *scalar)
{
    Lanes<T> r;
    T value = load_scalar<T>(scalar);
    for (T &lane : r.v)
        lane = value;
    store(res, r);
}

template <typename T>
void create_scalar(void *res, const void *scalar)
{
    // The braces zero every lane, so those above lane 0 are stored as zero, not as indeterminate
    // bytes.
    Lanes<T> r{};
    r.v[0] = load_scalar<T>(scalar);
    store(res, r);
}

// Packs the top bit of lane i into bit i of a 32-bit result. T must be unsigned, as a signed shift
// would smear the sign over the higher bits. 8-bit lanes 0x80, 0x01, 0xFF followed by zeros give
// binary 101.
template <typename T>
void extract_msb(void *res, const void *a)
{
    Lanes<T> x = load<T>(a);
    uint32_t bits = 0;
    for (int i = 0; i < Lanes<T>::count; ++i)
        bits |= static_cast<uint32_t>(x.v[i] >> (sizeof(T) * 8 - 1)) << i;
    // Four bytes are written, not a whole vector; what follows them at res stays as it was.
    memcpy(res, &bits, sizeof bits);
}

// Lane i of a at the index lane i of b, or zero for an index past the lanes.
template <typename T>
void shuffle(void *res, const void *a, const void *b)
{
    Lanes<T> x = load<T>(a), index = load<T>(b), r;
    // With the unsigned lane types used here one comparison is enough to bound the index: a byte
    // index of 0xFF is 255, not -1, and selects zero. For 32-bit lanes, index 3 takes the last
    // lane and index 4 gives zero.
    for (int i = 0; i < Lanes<T>::count; ++i)
        r.v[i] = index.v[i] < static_cast<T>(Lanes<T>::count) ? x.v[index.v[i]] : T{0};
    store(res, r);
}

// Eight bytes of a from first on, zero-extended into 16-bit lanes.
void widen_bytes(void *res, const void *a, int first)
{
    // Reads in place, not through load, but gathers into r before storing, so res may still be a.
    // Being unsigned, byte 0xFF becomes 0x00FF.
    const auto *bytes = static_cast<const uint8_t *>(a);
    Lanes<uint16_t> r;
    for (int i = 0; i < Lanes<uint16_t>::count; ++i)
        r.v[i] = bytes[first + i];
    store(res, r);
}

// Value equality except for NaN: +0 and -0 match, and two NaNs match even if their bits differ.
// One differing lane settles the answer as false.
template <typename T>
bool lanes_equal_or_both_nan(const void *a, const void *b)
{
    Lanes<T> x = load<T>(a), y = load<T>(b);
    for (int i = 0; i < Lanes<T>::count; ++i)
        if (!(x.v[i] == y.v[i] || (std::isnan(x.v[i]) && std::isnan(y.v[i]))))
            return false;
    return true;
}

// Stores a 32-bit result; the equalities pass a bool, which arrives here as 1 or 0.
void store_i4(void *res, int32_t value) { memcpy(res, &value, sizeof value); }

// --- one source ------------------------------------------------------------------------------------

#define SIMD_NEGATION(name, T)                                                                                     \
    void interp_v128_##name(void *res, const void *a) { map1<T>(res, a, [](T x) { return static_cast<T>(0u - x); }); }
// Subtracting from 0u wraps in unsigned arithmetic, so the smallest signed value is safe from
// overflow: byte 0x01 becomes 0xFF and 0x80 stays 0x80.
SIMD_NEGATION(i1_op_negation, uint8_t)
SIMD_NEGATION(i2_op_negation, uint16_t)
SIMD_NEGATION(i4_op_negation, uint32_t)

void interp_v128_op_ones_complement(void *res, const void *a)
{
    // Lane width does not matter to a bitwise operation, so the widest lanes serve every element
    // type.
    map1<uint64_t>(res, a, [](uint64_t x) { return ~x; });
}
void interp_v128_u2_widen_lower(void *res, const void *a) { widen_bytes(res, a, 0); }
void interp_v128_u2_widen_upper(void *res, const void *a) { widen_bytes(res, a, 8); }
void interp_v128_i1_create_scalar(void *res, const void *a) { create_scalar<uint8_t>(res, a); }
void interp_v128_i2_create_scalar(void *res, const void *a) { create_scalar<uint16_t>(res, a); }
void interp_v128_i4_create_scalar(void *res, const void *a) { create_scalar<uint32_t>(res, a); }
void interp_v128_i8_create_scalar(void *res, const void *a) { create_scalar<uint64_t>(res, a); }
void interp_v128_i1_extract_msb(void *res, const void *a) { extract_msb<uint8_t>(res, a); }
void interp_v128_i2_extract_msb(void *res, const void *a) { extract_msb<uint16_t>(res, a); }
void interp_v128_i4_extract_msb(void *res, const void *a) { extract_msb<uint32_t>(res, a); }
void interp_v128_i8_extract_msb(void *res, const void *a) { extract_msb<uint64_t>(res, a); }
void interp_v128_i1_create(void *res, const void *a) { splat<uint8_t>(res, a); }
void interp_v128_i2_create(void *res, const void *a) { splat<uint16_t>(res, a); }
void interp_v128_i4_create(void *res, const void *a) { splat<uint32_t>(res, a); }
void interp_v128_i8_create(void *res, const void *a) { splat<uint64_t>(res, a); }

// --- two sources -----------------------------------------------------------------------------------

// Lane-wise a OP b in T; integer products and sums are taken in 64 bits and truncated.
#define SIMD_LANEWISE(name, T, OP)                                                                                 \
    void interp_v128_##name(void *res, const void *a, const void *b)                                              \
    {                                                                                                              \
        map2<T>(res, a, b, [](T x, T y) { return static_cast<T>(x OP y); });                                      \
    }
// The 64-bit step is needed because uint16_t operands would promote to signed int, where 0xFFFF *
// 0xFFFF overflows. The cast then wraps to the lane: bytes 200 + 100 make 300, stored as 44. The
// braces reject a signed T at compile time, as a narrowing conversion.
#define SIMD_WRAPPING(name, T, OP)                                                                                 \
    void interp_v128_##name(void *res, const void *a, const void *b)                                              \
    {                                                                                                              \
        map2<T>(res, a, b, [](T x, T y) { return static_cast<T>(uint64_t{x} OP uint64_t{y}); });                  \
    }
// The signedness of T picks the ordering: byte 0xFF is above 1 as uint8_t but below it as int8_t.
// T must be an integer type, because mask_of forms its unsigned counterpart.
#define SIMD_COMPARE(name, T, OP)                                                                                  \
    void interp_v128_##name(void *res, const void *a, const void *b)                                              \
    {                                                                                                              \
        map2<T>(res, a, b, [](T x, T y) { return mask_of<T>(x OP y); });                                          \
    }
// n arrives already masked by shift. T chooses the kind of right shift: byte 0x80 shifted by 1
// gives 0xC0 as int8_t, sign kept, and 0x40 as uint8_t.
#define SIMD_SHIFT(name, T, OP)                                                                                    \
    void interp_v128_##name(void *res, const void *a, const void *b)                                              \
    {                                                                                                              \
        shift<T>(res, a, b, [](T x, int n) { return x OP n; });                                                    \
    }

// Each first argument must match a name in the header's lists, since the tables below paste the
// same interp_v128_ prefix onto it; a listed name without a function does not compile. The type
// argument, not the name's prefix, sets the arithmetic, which is why i1 sums run on uint8_t.
SIMD_WRAPPING(i1_op_addition, uint8_t, +)
SIMD_WRAPPING(i2_op_addition, uint16_t, +)
SIMD_WRAPPING(i4_op_addition, uint32_t, +)
SIMD_LANEWISE(r4_op_addition, float, +)
SIMD_WRAPPING(i1_op_subtraction, uint8_t, -)
SIMD_WRAPPING(i2_op_subtraction, uint16_t, -)
SIMD_WRAPPING(i4_op_subtraction, uint32_t, -)
SIMD_LANEWISE(r4_op_subtraction, float, -)
SIMD_LANEWISE(op_bitwise_and, uint64_t, &)
SIMD_LANEWISE(op_bitwise_or, uint64_t, |)
SIMD_LANEWISE(op_exclusive_or, uint64_t, ^)
SIMD_WRAPPING(i1_op_multiply, uint8_t, *)
SIMD_WRAPPING(i2_op_multiply, uint16_t, *)
SIMD_WRAPPING(i4_op_multiply, uint32_t, *)
SIMD_LANEWISE(r4_op_multiply, float, *)
SIMD_LANEWISE(r4_op_division, float, /)
SIMD_SHIFT(i1_op_left_shift, uint8_t, <<)
SIMD_SHIFT(i2_op_left_shift, uint16_t, <<)
SIMD_SHIFT(i4_op_left_shift, uint32_t, <<)
SIMD_SHIFT(i8_op_left_shift, uint64_t, <<)
SIMD_SHIFT(i1_op_right_shift, int8_t, >>)
SIMD_SHIFT(i2_op_right_shift, int16_t, >>)
SIMD_SHIFT(i4_op_right_shift, int32_t, >>)
SIMD_SHIFT(i1_op_uright_shift, uint8_t, >>)
SIMD_SHIFT(i2_op_uright_shift, uint16_t, >>)
SIMD_SHIFT(i4_op_uright_shift, uint32_t, >>)
SIMD_SHIFT(i8_op_uright_shift, uint64_t, >>)
SIMD_COMPARE(u1_greater_than, uint8_t, >)
SIMD_COMPARE(i1_less_than, int8_t, <)
SIMD_COMPARE(u1_less_than, uint8_t, <)
SIMD_COMPARE(i2_less_than, int16_t, <)
SIMD_COMPARE(i1_equals, uint8_t, ==)
SIMD_COMPARE(i2_equals, uint16_t, ==)
SIMD_COMPARE(i4_equals, uint32_t, ==)
SIMD_COMPARE(i8_equals, uint64_t, ==)
SIMD_COMPARE(u2_less_than_equal, uint16_t, <=)

void interp_v128_r4_equals(void *res, const void *a, const void *b)
{
    // Separate from SIMD_COMPARE because the mask lanes must be integers while the operands are
    // floats. A NaN lane gives zero even against itself, unlike in r4_float_equality.
    Lanes<float> x = load<float>(a), y = load<float>(b);
    Lanes<uint32_t> r;
    for (int i = 0; i < Lanes<float>::count; ++i)
        r.v[i] = mask_of<uint32_t>(x.v[i] == y.v[i]);
    store(res, r);
}
void interp_v128_op_bitwise_equality(void *res, const void *a, const void *b)
{
    // Compares bits, not values: identical NaNs are equal here, while +0 and -0 differ.
    store_i4(res, memcmp(a, b, V128) == 0);
}
void interp_v128_op_bitwise_inequality(void *res, const void *a, const void *b)
{
    store_i4(res, memcmp(a, b, V128) != 0);
}
void interp_v128_r4_float_equality(void *res, const void *a, const void *b)
{
    store_i4(res, lanes_equal_or_both_nan<float>(a, b));
}
void interp_v128_r8_float_equality(void *res, const void *a, const void *b)
{
    store_i4(res, lanes_equal_or_both_nan<double>(a, b));
}
void interp_v128_and_not(void *res, const void *a, const void *b)
{
    // The second source is the one complemented, so operand order matters: binary 1100 with 1010
    // gives 0100.
    map2<uint64_t>(res, a, b, [](uint64_t x, uint64_t y) { return x & ~y; });
}
// Bytes 0..7 from the 16-bit lanes of a, bytes 8..15 from those of b.
void interp_v128_u1_narrow(void *res, const void *a, const void *b)
{
    Lanes<uint16_t> x = load<uint16_t>(a), y = load<uint16_t>(b);
    Lanes<uint8_t> r;
    for (int i = 0; i < Lanes<uint16_t>::count; ++i) {
        // Narrowing truncates and does not saturate: 0x1234 becomes 0x34, and 0x0100 becomes 0.
        r.v[i] = static_cast<uint8_t>(x.v[i]);
        r.v[i + Lanes<uint16_t>::count] = static_cast<uint8_t>(y.v[i]);
    }
    store(res, r);
}
void interp_v128_i1_shuffle(void *res, const void *a, const void *b) { shuffle<uint8_t>(res, a, b); }
void interp_v128_i2_shuffle(void *res, const void *a, const void *b) { shuffle<uint16_t>(res, a, b); }
void interp_v128_i4_shuffle(void *res, const void *a, const void *b) { shuffle<uint32_t>(res, a, b); }
void interp_v128_i8_shuffle(void *res, const void *a, const void *b) { shuffle<uint64_t>(res, a, b); }

// --- three sources ---------------------------------------------------------------------------------

void interp_v128_conditional_select(void *res, const void *m, const void *a, const void *b)
{
    // Selects bit by bit, so a mask lane need not be all ones or all zeros: mask 0xF0 with a 0xAB
    // and b 0xCD gives 0xAD, the high half from a and the low half from b.
    Lanes<uint64_t> mask = load<uint64_t>(m), x = load<uint64_t>(a), y = load<uint64_t>(b), r;
    for (int i = 0; i < Lanes<uint64_t>::count; ++i)
        r.v[i] = (mask.v[i] & x.v[i]) | (y.v[i] & ~mask.v[i]);
    store(res, r);
}

} // namespace

// Uses only the function name of each pair. The header builds its index enums from the same lists,
// so entry and index stay in step when a list changes.
#define INTERP_SIMD_ENTRY(id, name) interp_v128_##name,
const InterpSimdP_P interp_simd_p_p_table[INTERP_SIMD_P_P_COUNT] = {INTERP_SIMD_P_P_OPS(INTERP_SIMD_ENTRY)};
const InterpSimdP_PP interp_simd_p_pp_table[INTERP_SIMD_P_PP_COUNT] = {INTERP_SIMD_P_PP_OPS(INTERP_SIMD_ENTRY)};
const InterpSimdP_PPP interp_simd_p_ppp_table[INTERP_SIMD_P_PPP_COUNT] = {INTERP_SIMD_P_PPP_OPS(INTERP_SIMD_ENTRY)};
#undef INTERP_SIMD_ENTRY

// lane_size must be 1, 2, 4 or 8: it has to divide 16 and fit within a slot. With lane_size 2,
// eight slots are read, and lane 3 copies bytes 24 and 25 of the slots to bytes 6 and 7 of the
// result.
void interp_v128_create_from_slots(void *res, const void *first_slot, int lane_size)
{
    // Lanes are gathered here first because res may overlap the slots; writing straight to res
    // could overwrite a slot not yet read.
    uint8_t lanes[V128];
    const auto *slots = static_cast<const uint8_t *>(first_slot);
    for (int i = 0; i < V128 / lane_size; ++i)
        memcpy(lanes + i * lane_size, slots + i * 8, static_cast<size_t>(lane_size));
    memcpy(res, lanes, V128);
}
