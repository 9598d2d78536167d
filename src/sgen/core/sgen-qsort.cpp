// The collector's quicksort: median of three, two one-record scratch buffers on the stack
// (records wider than the buffer limit take them from alloca), signed inclusive index ranges.
#include "sgen/core/sgen-qsort.h"

#include <alloca.h>
#include <cstdint>
#include <cstring>

namespace {

// Sorts records of any width by swapping their bytes through scratch space. The entry function
// fills one state object, which the recursion shares, so a single pivot copy and a single swap
// buffer serve every level. They must be separate, because swaps happen while the pivot is held.
struct SortState {
    uint8_t *base;
    size_t width;
    int (*compare)(const void *, const void *);
    uint8_t *pivot;
    uint8_t *swap_tmp;
};

uint8_t *elem(const SortState &s, ptrdiff_t i) { return s.base + (size_t)i * s.width; }

void swap_elems(const SortState &s, ptrdiff_t a, ptrdiff_t b)
{
    if (a == b)
        return;
    memcpy(s.swap_tmp, elem(s, a), s.width);
    memcpy(elem(s, a), elem(s, b), s.width);
    memcpy(elem(s, b), s.swap_tmp, s.width);
}

bool less(const SortState &s, ptrdiff_t a, ptrdiff_t b) { return s.compare(elem(s, a), elem(s, b)) < 0; }

void qsort_rec(const SortState &s, ptrdiff_t lo, ptrdiff_t hi)
{
    while (lo < hi) {
        ptrdiff_t mid = lo + (hi - lo) / 2;
        // With two records mid equals lo, so this swap is left out.
        if (less(s, mid, lo) && hi - lo + 1 >= 3)
            swap_elems(s, mid, lo);
        if (less(s, hi, lo))
            swap_elems(s, hi, lo);
        if (hi != mid && less(s, hi, mid))
            swap_elems(s, hi, mid);
        memcpy(s.pivot, elem(s, mid), s.width);
        ptrdiff_t i = lo, j = hi;
        for (;;) {
            while (i <= j && s.compare(elem(s, i), s.pivot) <= 0)
                ++i;
            while (j >= i && s.compare(elem(s, j), s.pivot) > 0)
                --j;
            if (j < i)
                break;
            swap_elems(s, i, j);
            // The pivot's own record has moved, so follow it; its slot is needed after the loop.
            if (mid == j)
                mid = i;
            ++i;
            --j;
        }
        memcpy(elem(s, mid), elem(s, j), s.width);
        // The pivot is now in its final place. This must precede the recursion, which overwrites
        // the pivot buffer.
        memcpy(elem(s, j), s.pivot, s.width);
        // With lo 0, j 3, i 4 and hi 9, 2 < 5 holds: recurse into 0..2, then loop on 4..9.
        if (j - 1 - lo < hi - i) {
            qsort_rec(s, lo, j - 1);
            lo = i;
        } else {
            qsort_rec(s, i, hi);
            hi = j - 1;
        }
    }
}

} // namespace

void sgen_qsort(void *base, size_t nel, size_t width, int (*compare)(const void *, const void *))
{
    if (nel < 2 || !width)
        return;
    SortState s = {(uint8_t *)base, width, compare, (uint8_t *)alloca(width), (uint8_t *)alloca(width)};
    qsort_rec(s, 0, (ptrdiff_t)nel - 1);
}
