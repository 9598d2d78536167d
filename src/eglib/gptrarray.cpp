// GPtrArray (see gptrarray.h). Removal clears the slot it vacates, so stale pointers never
// linger past len.
#include "eglib/gptrarray.h"

#include <cstring>

#include "eglib/gmem.h"
#include "eglib/goutput.h"

namespace {

// Smallest capacity allocated: reserving 3 pointers gets 16, reserving 17 gets 32.
constexpr uint32_t kMinimumSize = 16;

// Doubling restarts from the minimum, so need must exceed the current capacity or the block would
// shrink.
void grow_to(GPtrArray *array, uint64_t need)
{
    uint64_t size = kMinimumSize;
    while (size < need)
        size *= 2;
    // The largest size that fits is 2^31; a greater need doubles to 2^32, which the 32-bit size
    // field cannot hold.
    if (size > UINT32_MAX)
        g_error("Could not allocate %llu (%llu * %zu) bytes",
                static_cast<unsigned long long>(size * sizeof(void *)),
                static_cast<unsigned long long>(size), sizeof(void *));
    array->pdata = g_renew(void *, array->pdata, size);
    array->size = static_cast<uint32_t>(size);
}

}  // namespace

GPtrArray *vorneg_g_ptr_array_new(void)
{
    return g_new0(GPtrArray, 1);
}

GPtrArray *vorneg_g_ptr_array_sized_new(uint32_t reserved)
{
    GPtrArray *array = g_new0(GPtrArray, 1);
    if (reserved > 0)
        grow_to(array, reserved);
    return array;
}

void vorneg_g_ptr_array_add(GPtrArray *array, void *data)
{
    g_assert(array);
    // Widened to 64 bits so that a len of UINT32_MAX gives 2^32 instead of wrapping to 0 and
    // skipping the growth.
    if (uint64_t{array->len} + 1 > array->size)
        grow_to(array, uint64_t{array->len} + 1);
    array->pdata[array->len++] = data;
}

// Constant time, but order is lost: removing index 0 from A B C leaves C B.
void *vorneg_g_ptr_array_remove_index_fast(GPtrArray *array, uint32_t index)
{
    g_assert(array);
    g_return_val_if_fail(index < array->len, nullptr);
    void *removed = array->pdata[index];
    array->len--;
    array->pdata[index] = array->pdata[array->len];
    array->pdata[array->len] = nullptr;
    return removed;
}

// Removes the first match only and keeps the order of the rest; false means data was not found.
bool vorneg_g_ptr_array_remove(GPtrArray *array, void *data)
{
    g_assert(array);
    for (uint32_t i = 0; i < array->len; i++) {
        if (array->pdata[i] != data)
            continue;
        memmove(array->pdata + i, array->pdata + i + 1, (array->len - i - 1) * sizeof(void *));
        array->len--;
        array->pdata[array->len] = nullptr;
        return true;
    }
    return false;
}

void vorneg_g_ptr_array_foreach(GPtrArray *array, GFunc func, void *user_data)
{
    g_assert(array);
    // len and pdata are read again on each pass, so pointers that func adds are visited too.
    for (uint32_t i = 0; i < array->len; i++)
        func(array->pdata[i], user_data);
}

// With free_segment false the caller takes over the pointer block, which is null if nothing was
// ever reserved or added.
void **vorneg_g_ptr_array_free(GPtrArray *array, bool free_segment)
{
    g_assert(array);
    void **data = array->pdata;
    if (free_segment) {
        vorneg_g_free(data);
        data = nullptr;
    }
    vorneg_g_free(array);
    return data;
}
