// In-place quicksort over records of any width: no heap memory, recursion only into the smaller
// part, so the stack depth stays logarithmic in the count. Not stable.
#pragma once

#include <cstddef>

void sgen_qsort(void *base, size_t nel, size_t width, int (*compare)(const void *, const void *));
