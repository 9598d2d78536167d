// GPtrArray: a growable array of pointers. Capacity doubles (16, 32, 64, ...), so adding is
// amortised constant time; no null entry follows the last pointer. The array never owns what
// its pointers point to. A null array is a broken invariant (fatal), not a precondition.
#pragma once

#include <cstdint>

typedef void (*GFunc)(void *data, void *user_data);

struct GPtrArray {
    void **pdata;   // null while size is 0
    uint32_t len;   // pointers in use
    uint32_t size;  // capacity in pointers
};

GPtrArray *vorneg_g_ptr_array_new(void);
GPtrArray *vorneg_g_ptr_array_sized_new(uint32_t reserved);
void vorneg_g_ptr_array_add(GPtrArray *array, void *data);
void *vorneg_g_ptr_array_remove_index_fast(GPtrArray *array, uint32_t index);
bool vorneg_g_ptr_array_remove(GPtrArray *array, void *data);
void vorneg_g_ptr_array_foreach(GPtrArray *array, GFunc func, void *user_data);
void **vorneg_g_ptr_array_free(GPtrArray *array, bool free_segment);

#define g_ptr_array_index(array, index) ((array)->pdata[(index)])
