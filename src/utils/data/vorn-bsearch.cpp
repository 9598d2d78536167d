// Binary search: probe the middle element; on a greater key continue past it with
// (count - 1) / 2 elements, on a smaller key with the count / 2 elements before it.
#include "utils/data/vorn-bsearch.h"

const void *vorn_binary_search(const void *key, const void *base, size_t count, size_t element_size,
                               VornBinarySearchCompareFunc compare) {
    const char *low = static_cast<const char *>(base);
    while (count != 0) {
        const char *probe = low + (count / 2) * element_size;
        int order = compare(key, probe);
        if (order == 0)
            return probe;
        if (order > 0) {
            low = probe + element_size;
            count = (count - 1) / 2;
        } else {
            count = count / 2;
        }
    }
    return nullptr;
}
