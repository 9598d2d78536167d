// GArray and GByteArray (see garray.h). Capacities are unsigned 32-bit element counts; a need
// whose grown capacity would not fit is a fatal allocation failure rather than a wrapped
// count and an undersized buffer.
#include "eglib/garray.h"

#include <cstring>

#include "eglib/gmem.h"
#include "eglib/goutput.h"

namespace {

// Growth is concentrated in one place: creation, appends and resizes all pass through
// ensure_capacity, which alone moves data and raises capacity. Pointers into data may therefore be
// stale after a call that grows the array. The byte-array functions forward to the array functions
// with one-byte elements, so both follow the same rules.
constexpr uint32_t kInitialNeed = 16;

// Adds half of the need and rounds up to a multiple of 64: 16 becomes 24 and then 64, 65 becomes
// 97 and then 128. The sum is 64-bit, so a need near UINT32_MAX does not wrap before the caller
// checks the range.
uint64_t grown_capacity(uint64_t need)
{
    return (need + need / 2 + 63) & ~uint64_t{63};
}

void ensure_capacity(GArray *array, uint64_t need)
{
    if (array->capacity >= need)
        return;
    uint64_t capacity = grown_capacity(need);
    // Must precede the narrowing casts below, which would cut a larger capacity down to a small
    // number.
    if (capacity > UINT32_MAX)
        g_error("Could not allocate %llu (%llu * %u) bytes",
                static_cast<unsigned long long>(capacity * array->element_size),
                static_cast<unsigned long long>(capacity), array->element_size);
    size_t old_bytes = size_t{array->capacity} * array->element_size;
    size_t new_bytes = size_t{static_cast<uint32_t>(capacity)} * array->element_size;
    array->data = static_cast<char *>(vorneg_realloc(array->data, new_bytes));
    // Only the part past old_bytes is zeroed, so stored elements keep their values.
    if (array->clear && new_bytes > old_bytes)
        memset(array->data + old_bytes, 0, new_bytes - old_bytes);
    array->capacity = static_cast<uint32_t>(capacity);
}

GArray *create(bool zero_terminated, bool clear, uint32_t element_size, uint32_t need)
{
    GArray *array = g_new0(GArray, 1);
    array->zero_terminated = zero_terminated;
    array->clear = clear;
    array->element_size = element_size;
    // With a need of 0, data stays null until a later call needs room, hence the null test below.
    if (need > 0)
        ensure_capacity(array, need);
    // An empty zero-terminated array already reads as terminated.
    if (zero_terminated && array->data)
        memset(array->data, 0, element_size);
    return array;
}

}  // namespace

GArray *vorneg_g_array_new(bool zero_terminated, bool clear, uint32_t element_size)
{
    return create(zero_terminated, clear, element_size, kInitialNeed);
}

GArray *vorneg_g_array_sized_new(bool zero_terminated, bool clear, uint32_t element_size, uint32_t reserved)
{
    return create(zero_terminated, clear, element_size, reserved);
}

GArray *vorneg_g_array_append_vals(GArray *array, const void *values, uint32_t count)
{
    g_return_val_if_fail(array != NULL, nullptr);
    // The terminator takes room but does not count in len: 64 elements appended to an empty
    // terminated array of capacity 64 need 65 and raise it to 128. values must not point into this
    // array, since growth may move the storage before the copy.
    ensure_capacity(array, uint64_t{array->len} + count + (array->zero_terminated ? 1 : 0));
    size_t element_size = array->element_size;
    if (count > 0)
        memcpy(array->data + array->len * element_size, values, count * element_size);
    array->len += count;
    if (array->zero_terminated)
        memset(array->data + array->len * element_size, 0, element_size);
    return array;
}

GArray *vorneg_g_array_set_size(GArray *array, int32_t length)
{
    g_return_val_if_fail(array != NULL, nullptr);
    g_return_val_if_fail(length >= 0, nullptr);
    ensure_capacity(array, static_cast<uint32_t>(length));
    array->len = static_cast<uint32_t>(length);
    return array;
}

// The record is freed in both cases, so a caller that keeps the segment must read len beforehand.
char *vorneg_g_array_free(GArray *array, bool free_segment)
{
    g_return_val_if_fail(array != NULL, nullptr);
    char *data = array->data;
    if (free_segment) {
        vorneg_g_free(data);
        data = nullptr;
    }
    vorneg_g_free(array);
    return data;
}

GByteArray *vorneg_g_byte_array_new(void)
{
    return vorneg_g_array_new(false, true, 1);
}

GByteArray *vorneg_g_byte_array_append(GByteArray *array, const uint8_t *bytes, uint32_t count)
{
    return vorneg_g_array_append_vals(array, bytes, count);
}

GByteArray *vorneg_g_byte_array_set_size(GByteArray *array, int32_t length)
{
    return vorneg_g_array_set_size(array, length);
}

uint8_t *vorneg_g_byte_array_free(GByteArray *array, bool free_segment)
{
    return reinterpret_cast<uint8_t *>(vorneg_g_array_free(array, free_segment));
}
