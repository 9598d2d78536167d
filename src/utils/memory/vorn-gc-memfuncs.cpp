// Tear-free copy and zero. Words move through relaxed 8-byte atomic loads and stores, which
// the compiler may neither split nor turn into a library call; sizes of 8 to 39 bytes are
// zeroed by a fixed sequence of one to four word stores.
#include "utils/memory/vorn-gc-memfuncs.h"

#include "eglib/glib.h"

#include <cstdint>
#include <cstring>

namespace {

size_t unaligned_bytes(const void* ptr) { return reinterpret_cast<uintptr_t>(ptr) & 7; }

void store_word(uint64_t* p, uint64_t value) { __atomic_store_n(p, value, __ATOMIC_RELAXED); }

uint64_t load_word(const uint64_t* p) { return __atomic_load_n(p, __ATOMIC_RELAXED); }

void store_byte(volatile char* p, char value) { *p = value; }

uint64_t* zero_words(uint64_t* p, size_t words)
{
    switch (words) {
    case 4:
        store_word(p + 3, 0);
        [[fallthrough]];
    case 3:
        store_word(p + 2, 0);
        [[fallthrough]];
    case 2:
        store_word(p + 1, 0);
        [[fallthrough]];
    case 1:
        store_word(p, 0);
        [[fallthrough]];
    case 0:
        return p + words;
    default:
        for (size_t i = 0; i < words; i++)
            store_word(p + i, 0);
        return p + words;
    }
}

void copy_forwards(char* dest, const char* src, size_t size)
{
    size_t words = size / 8;
    auto* d = reinterpret_cast<uint64_t*>(dest);
    auto* s = reinterpret_cast<const uint64_t*>(src);
    for (size_t i = 0; i < words; i++)
        store_word(d + i, load_word(s + i));
    for (size_t i = words * 8; i < size; i++)
        store_byte(dest + i, src[i]);
}

// dest lies above src within the copy: bytes above the destination's last word boundary
// first, from the top, then whole words from the highest down.
void copy_backwards(char* dest, const char* src, size_t size)
{
    size_t whole = size & ~size_t(7);
    for (size_t i = size; i > whole; i--)
        store_byte(dest + i - 1, src[i - 1]);
    auto* d = reinterpret_cast<uint64_t*>(dest);
    auto* s = reinterpret_cast<const uint64_t*>(src);
    for (size_t i = whole / 8; i > 0; i--)
        store_word(d + i - 1, load_word(s + i - 1));
}

} // namespace

void vorn_gc_bzero_aligned(void* dest, size_t size)
{
    g_assert(unaligned_bytes (dest) == 0);
    char* tail = reinterpret_cast<char*>(zero_words(static_cast<uint64_t*>(dest), size / 8));
    for (size_t i = 0; i < size % 8; i++)
        store_byte(tail + i, 0);
}

void vorn_gc_bzero_atomic(void* dest, size_t size)
{
    if (unaligned_bytes(dest))
        memset(dest, 0, size);
    else
        vorn_gc_bzero_aligned(dest, size);
}

void vorn_gc_memmove_aligned(void* dest, const void* src, size_t size)
{
    g_assert(unaligned_bytes (dest) == 0);
    g_assert(unaligned_bytes (src) == 0);
    if (size <= 7) {
        memmove(dest, src, size);
        return;
    }
    char* d = static_cast<char*>(dest);
    const char* s = static_cast<const char*>(src);
    if (d > s && static_cast<size_t>(d - s) < size)
        copy_backwards(d, s, size);
    else
        copy_forwards(d, s, size);
}

void vorn_gc_memmove_atomic(void* dest, const void* src, size_t size)
{
    if (unaligned_bytes(dest) || unaligned_bytes(src))
        memmove(dest, src, size);
    else
        vorn_gc_memmove_aligned(dest, src, size);
}
