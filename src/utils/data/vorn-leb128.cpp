// Base-128 variable-length encoders and bounded readers (see vorn-leb128.h).
#include "utils/data/vorn-leb128.h"

void vorn_leb128_encode_unsigned(uint32_t value, uint8_t **p)
{
    // The body runs before the test so that 0 still produces one byte. For 300 the bytes are 0xAC
    // and 0x02.
    do {
        uint8_t b = value & 0x7f;
        value >>= 7;
        if (value)
            b |= 0x80;
        *(*p)++ = b;
    } while (value);
}

void vorn_leb128_encode_signed(int32_t value, uint8_t **p)
{
    bool more = true;
    while (more) {
        uint8_t b = value & 0x7f;
        value >>= 7;
        // Stopping needs bit 6 to agree with the sign, because the reader extends from it: -64
        // fits in 0x40, while 64 needs 0xC0 0x00.
        if ((value == 0 && !(b & 0x40)) || (value == -1 && (b & 0x40)))
            more = false;
        else
            b |= 0x80;
        *(*p)++ = b;
    }
}

uint32_t vorn_leb128_decode_unsigned(const uint8_t **p, const uint8_t *end, bool *ok)
{
    uint32_t value = 0;
    for (int shift = 0; *p < end; shift += 7) {
        uint8_t b = *(*p)++;
        // Shifting by 32 or more is undefined, so later bytes are consumed but add nothing.
        if (shift < 32)
            value |= (uint32_t)(b & 0x7f) << shift;
        if (!(b & 0x80))
            return value;
    }
    *ok = false;
    return 0;
}

int32_t vorn_leb128_decode_signed(const uint8_t **p, const uint8_t *end, bool *ok)
{
    int64_t value = 0;
    int shift = 0;
    uint8_t b = 0;
    do {
        if (*p >= end) {
            *ok = false;
            return 0;
        }
        b = *(*p)++;
        if (shift < 64)
            value |= (int64_t)(b & 0x7f) << shift;
        shift += 7;
    } while (b & 0x80);
    // Fills the bits above the last group with ones: 0x7F reads as 127, and OR with -128 gives -1.
    if (shift < 64 && (b & 0x40))
        value |= -((int64_t)1 << shift);
    return (int32_t)value;
}
