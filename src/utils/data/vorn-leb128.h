// Base-128 variable-length encoding of integers (LEB128, as DWARF and the debug records use it):
// seven bits a byte, least significant first, the top bit set on every byte but the last. The
// writer must leave room for five bytes a value.
#pragma once

#include <cstdint>

// Writes value at *p and advances *p past it.
void vorn_leb128_encode_unsigned(uint32_t value, uint8_t **p);
// The signed form: the last byte's bit 6 is the sign, extended by the reader.
void vorn_leb128_encode_signed(int32_t value, uint8_t **p);

// Readers bounded by end: each advances *p past the value; a value running past end clears *ok
// and gives 0 (*ok is never set to true). Bits past the 32nd are dropped.
uint32_t vorn_leb128_decode_unsigned(const uint8_t **p, const uint8_t *end, bool *ok);
int32_t vorn_leb128_decode_signed(const uint8_t **p, const uint8_t *end, bool *ok);
