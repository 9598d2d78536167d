// Double of the collector's card-table and nursery answers (amd64int-gc-double.h): a card table
// and a nursery owned by the test, and a switch for the nursery check.
#include "amd64int-gc-double.h"

#include "jit/amd64-emit-int.h"

namespace gc_double {
uint8_t card_table[card_count];
alignas(nursery_bytes) uint8_t nursery[nursery_bytes];
int nursery_check = 1;
uint8_t *nursery_start = nursery;
} // namespace gc_double

uint8_t *vorn_gc_get_card_table(int *shift, uintptr_t *mask)
{
    *shift = gc_double::card_shift;
    *mask = gc_double::card_count - 1;
    return gc_double::card_table;
}

void *vorn_gc_get_nursery(int *shift, size_t *size)
{
    *shift = gc_double::nursery_shift;
    *size = gc_double::nursery_bytes;
    return gc_double::nursery_start;
}

bool vorn_gc_card_table_nursery_check(void) { return gc_double::nursery_check != 0; }
