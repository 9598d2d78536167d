// Binary search over a sorted array of fixed-size elements, used by the sorted metadata
// tables. The comparison gets (key, element) and answers negative, 0 or positive.
#pragma once

#include <cstddef>

typedef int (*VornBinarySearchCompareFunc)(const void *key, const void *element);

// The address of an element that compares equal (the first probe that hits), or null.
const void *vorn_binary_search(const void *key, const void *base, size_t count, size_t element_size,
                               VornBinarySearchCompareFunc compare);
