// The test's card table (256 cards of 512 bytes, masked) and 64 KiB nursery aligned to its size.
#pragma once

#include <cstddef>
#include <cstdint>

namespace gc_double {
constexpr int card_shift = 9;
constexpr size_t card_count = 256;
constexpr int nursery_shift = 16;
constexpr size_t nursery_bytes = size_t{1} << nursery_shift;
extern uint8_t card_table[card_count];
extern uint8_t nursery[nursery_bytes];
extern int nursery_check;
// What the nursery query answers as its start (the nursery above unless a test moves it).
extern uint8_t *nursery_start;
} // namespace gc_double
