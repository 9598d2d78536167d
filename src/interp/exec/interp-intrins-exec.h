// The string and hashing helpers behind the execution loop's intrinsic opcodes: each works on
// UTF-16 characters packed into 32- or 64-bit words, or on plain byte and unit arrays.
#pragma once

#include <cstdint>

// One block step of the Marvin32 string hash over the two state words.
void interp_intrins_marvin_block(uint32_t *p0, uint32_t *p1);
// Two packed ASCII characters with 'a'..'z' turned upper case.
uint32_t interp_intrins_ascii_chars_to_uppercase(uint32_t v);
// Whether two (four) packed ASCII characters are equal ignoring case.
bool interp_intrins_ordinal_ignore_case_ascii(uint32_t a, uint32_t b);
bool interp_intrins_64ordinal_ignore_case_ascii(uint64_t a, uint64_t b);
// Copies bytes as UTF-16 units while they are ASCII; returns how many were copied.
uint64_t interp_intrins_widen_ascii_to_utf16(const uint8_t *source, uint16_t *destination, uint64_t count);
