// String and hashing helpers of the intrinsic opcodes (see the header). The character tests use
// the packed-word arithmetic that handles every character of the word at once.
#include "interp/exec/interp-intrins-exec.h"

#include <bit>

void interp_intrins_marvin_block(uint32_t *p0, uint32_t *p1)
{
    uint32_t a = *p0, b = *p1;
    b ^= a;
    a = std::rotl(a, 20) + b;
    b = std::rotl(b, 9) ^ a;
    a = std::rotl(a, 27) + b;
    b = std::rotl(b, 19);
    *p0 = a;
    *p1 = b;
}

uint32_t interp_intrins_ascii_chars_to_uppercase(uint32_t v)
{
    return v ^ ((((v + 0x001F001Fu) ^ (v + 0x00050005u)) >> 2) & 0x00200020u);
}

bool interp_intrins_ordinal_ignore_case_ascii(uint32_t a, uint32_t b)
{
    uint32_t mask = (((a + 0x00050005u) | 0x00A000A0u) + 0x001A001Au) | 0xFF7FFF7Cu;
    return (mask & ((a ^ b) << 2)) == 0;
}

bool interp_intrins_64ordinal_ignore_case_ascii(uint64_t a, uint64_t b)
{
    uint64_t mask = (((a + 0x0005000500050005ull) | 0x00A000A000A000A0ull) + 0x001A001A001A001Aull) |
                    0xFF7FFF7FFF7FFF7Cull;
    return (mask & ((a ^ b) << 2)) == 0;
}

uint64_t interp_intrins_widen_ascii_to_utf16(const uint8_t *source, uint16_t *destination, uint64_t count)
{
    uint64_t i = 0;
    for (; i < count && source[i] < 0x80; ++i)
        destination[i] = source[i];
    return i;
}
