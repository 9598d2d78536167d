// Copy and zero routines for the collector that never tear a pointer-sized slot: every aligned
// 8-byte word changes by one 8-byte store, so a thread scanning the memory at the same time
// sees the old or the new value of a slot, never a mixture. Bytes of a trailing partial word
// may change one at a time.
#pragma once

#include <cstddef>

// dest must be 8-byte aligned (fatal assertion otherwise).
void vorn_gc_bzero_aligned(void* dest, size_t size);
// The same for an aligned dest; a plain memset otherwise.
void vorn_gc_bzero_atomic(void* dest, size_t size);
// Overlapping copy; dest and src must both be 8-byte aligned (fatal assertion otherwise).
void vorn_gc_memmove_aligned(void* dest, const void* src, size_t size);
// The same for aligned addresses; a plain memmove otherwise.
void vorn_gc_memmove_atomic(void* dest, const void* src, size_t size);
