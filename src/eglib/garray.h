// GArray: a growable array of fixed-size elements, and GByteArray, the same record with
// one-byte elements. Capacity grows to about 1.5 times the need, in multiples of 64 elements,
// so appending is amortised constant time. With clear set every newly allocated part of the
// storage is zero; with zero_terminated set one zeroed element follows the last after each
// append. Elements are plain bytes: the array never owns what they point to.
#pragma once

#include <cstdint>

struct GArray {
    char *data;          // public: capacity × element_size bytes
    uint32_t len;        // public: elements in use
    bool clear;
    uint32_t element_size;
    bool zero_terminated;
    uint32_t capacity;
};

typedef GArray GByteArray;

GArray *vorneg_g_array_new(bool zero_terminated, bool clear, uint32_t element_size);
GArray *vorneg_g_array_sized_new(bool zero_terminated, bool clear, uint32_t element_size, uint32_t reserved);
GArray *vorneg_g_array_append_vals(GArray *array, const void *values, uint32_t count);
GArray *vorneg_g_array_set_size(GArray *array, int32_t length);
// Frees the record; hands data to the caller when free_segment is false, else frees it too.
char *vorneg_g_array_free(GArray *array, bool free_segment);

GByteArray *vorneg_g_byte_array_new(void);
GByteArray *vorneg_g_byte_array_append(GByteArray *array, const uint8_t *bytes, uint32_t count);
GByteArray *vorneg_g_byte_array_set_size(GByteArray *array, int32_t length);
uint8_t *vorneg_g_byte_array_free(GByteArray *array, bool free_segment);

#define g_array_append_val(array, value) vorneg_g_array_append_vals((array), &(value), 1)
#define g_array_index(array, type, index) (reinterpret_cast<type *>((array)->data)[(index)])
