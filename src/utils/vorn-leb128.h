// Base-128 variable-length encoding of integers (LEB128, as DWARF and the debug records use it):
// seven bits a byte, least significant first, the top bit set on every byte but the last. The
// writer must leave room for five bytes a value.
#pragma once

#include <cstdint>

// Writes value at *p and advances *p past it.
void vorn_leb128_encode_unsigned(uint32_t value, uint8_t **p);
// The signed form: the last byte's bit 6 is the sign, extended by the reader.
void vorn_leb128_encode_signed(int32_t value, uint8_t **p);
