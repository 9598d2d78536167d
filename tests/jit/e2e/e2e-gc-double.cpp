// Doubles of the collector queries the JIT's emitters make that no library linked here defines
// (the collector binding is not built yet): a card table of 64 KiB with 512-byte cards whose mask
// keeps every mark inside it, no nursery, no managed allocator or write-barrier method. Reference
// stores therefore compile to inline card marking; the methods these tests run store none.
#include "jit/jit-calls.h"
#include "sgen/sgen-vorn-info.h"
#include "sgen/sgen-vorn-managed-alloc.h"

uint8_t *vorn_gc_get_card_table(int *shift, mword *mask)
{
    static uint8_t cards[1 << 16];
    *shift = 9;
    *mask = sizeof(cards) - 1;
    return cards;
}
void *vorn_gc_get_nursery(int *, size_t *) { return nullptr; }
bool vorn_gc_card_table_nursery_check(void) { return false; }
VornMethod *vorn_gc_get_write_barrier(void) { return nullptr; }
VornMethod *vorn_gc_get_managed_allocator(VornClass *, bool, bool) { return nullptr; }
VornMethod *vorn_gc_get_managed_array_allocator(VornClass *) { return nullptr; }
