// Allocation wrappers (see gmem.h). Failure messages go through g_error at the error level,
// which never returns. Sizes are shown in full: a request above 2 GiB must not be reported as
// a negative or truncated number.
#include "eglib/gmem.h"

#include <cstdlib>
#include <cstring>

#include "eglib/goutput.h"

void *vorneg_malloc(size_t size)
{
    if (size == 0)
        return nullptr;
    void *block = malloc(size);
    if (!block)
        g_error("Could not allocate %zu bytes", size);
    return block;
}

void *vorneg_malloc0(size_t size)
{
    if (size == 0)
        return nullptr;
    void *block = calloc(1, size);
    if (!block)
        g_error("Could not allocate %zu (%i * %zu) bytes", size, 1, size);
    return block;
}

void *vorneg_g_calloc(size_t count, size_t size)
{
    if (count == 0 || size == 0)
        return nullptr;
    void *block = calloc(count, size);
    if (!block)
        g_error("Could not allocate %zu (%zu * %zu) bytes", count * size, count, size);
    return block;
}

void *vorneg_realloc(void *block, size_t size)
{
    if (size == 0) {
        free(block);
        return nullptr;
    }
    void *moved = realloc(block, size);
    if (!moved)
        g_error("Could not allocate %zu bytes", size);
    return moved;
}

void *vorneg_realloc_n(void *block, size_t count, size_t size)
{
    size_t total = 0;
    if (__builtin_mul_overflow(count, size, &total))
        g_error("Could not allocate %zu (%zu * %zu) bytes", count * size, count, size);
    return vorneg_realloc(block, total);
}

void *vorneg_g_memdup(const void *block, uint32_t size)
{
    if (size == 0 || !block)
        return nullptr;
    void *copy = malloc(size);
    if (!copy)
        g_error("Could not allocate %u bytes", size);
    memcpy(copy, block, size);
    return copy;
}

void *vorneg_try_malloc(size_t size)
{
    if (size == 0)
        return nullptr;
    return malloc(size);
}

void vorneg_g_free(void *block)
{
    free(block);
}
