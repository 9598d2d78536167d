// Base-128 variable-length encoders (see vorn-leb128.h).
#include "utils/vorn-leb128.h"

// Both encoders emit seven bits a round and advance the caller's cursor; zero still takes one
// byte.
void vorn_leb128_encode_unsigned(uint32_t value, uint8_t **p)
{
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
        // Stops only once bit 6 matches the sign: 64 becomes C0 00, -64 just 40.
        if ((value == 0 && !(b & 0x40)) || (value == -1 && (b & 0x40)))
            more = false;
        else
            b |= 0x80;
        *(*p)++ = b;
    }
}
