// Numbers with an optional size suffix (k, m, g) in collector options.
#pragma once

#include <cstdint>

// Parses a decimal number with an optional k/K, m/M or g/G suffix; true with the value stored,
// false (nothing stored) for an empty or malformed text, an out-of-range number, or a suffixed
// value whose shift loses bits.
bool vorn_gc_parse_environment_string_extract_number(const char* str, uint64_t* out);
