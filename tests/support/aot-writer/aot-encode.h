// The writing side of a precompiled module's data encodings, for the test-only module writer and
// the loader's tests: compressed integers, offset tables, little-endian words. Each encoder is the
// exact inverse of the engine's decoder of the same name, so a table written here reads back
// unchanged.
#pragma once

#include <cstdint>
#include <vector>

namespace aot_writer {

using Bytes = std::vector<uint8_t>;

// A compressed integer: below 0x80 one byte; below 0x4000 two (10xxxxxx); below 0x20000000 four
// (110xxxxx); otherwise 0xFF and the value big-endian.
inline void encode_value(Bytes &out, uint32_t v)
{
    if (v < 0x80) {
        out.push_back(uint8_t(v));
    } else if (v < 0x4000) {
        out.push_back(uint8_t(0x80 | v >> 8));
        out.push_back(uint8_t(v));
    } else if (v < 0x20000000) {
        out.push_back(uint8_t(0xC0 | v >> 24));
        out.push_back(uint8_t(v >> 16));
        out.push_back(uint8_t(v >> 8));
        out.push_back(uint8_t(v));
    } else {
        out.push_back(0xFF);
        for (int shift = 24; shift >= 0; shift -= 8)
            out.push_back(uint8_t(v >> shift));
    }
}

inline void encode_u32_le(Bytes &out, uint32_t v)
{
    for (int shift = 0; shift < 32; shift += 8)
        out.push_back(uint8_t(v >> shift));
}

// An offset table: count, group size, group count and index width (u32 each), one group start per
// group (relative to the data), then per group its first value and the deltas to the next ones
// (differences modulo 2^32, so values need not ascend).
inline Bytes encode_offset_table(const std::vector<uint32_t> &values, uint32_t group_size, uint32_t width)
{
    uint32_t ngroups = uint32_t((values.size() + group_size - 1) / group_size);
    Bytes data;
    std::vector<uint32_t> starts;
    for (size_t i = 0; i < values.size(); i++) {
        if (i % group_size == 0) {
            starts.push_back(uint32_t(data.size()));
            encode_value(data, values[i]);
        } else {
            encode_value(data, values[i] - values[i - 1]);
        }
    }
    Bytes out;
    encode_u32_le(out, uint32_t(values.size()));
    encode_u32_le(out, group_size);
    encode_u32_le(out, ngroups);
    encode_u32_le(out, width);
    for (uint32_t start : starts) {
        out.push_back(uint8_t(start));
        out.push_back(uint8_t(start >> 8));
        if (width == 4) {
            out.push_back(uint8_t(start >> 16));
            out.push_back(uint8_t(start >> 24));
        }
    }
    out.insert(out.end(), data.begin(), data.end());
    return out;
}

} // namespace aot_writer
