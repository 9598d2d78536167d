// Doubles of the collector queries the JIT's emitters make that no library linked here defines
// (the collector binding is not built yet): no card table, no nursery, no managed allocator or
// write-barrier method. The integer and float methods of these tests store no references, so
// none of these answers shapes their code.
#include "jit/jit-calls.h"
#include "sgen/sgen-vorn-info.h"

uint8_t *vorn_gc_get_card_table(int *, mword *) { return nullptr; }
void *vorn_gc_get_nursery(int *, size_t *) { return nullptr; }
bool vorn_gc_card_table_nursery_check(void) { return false; }
VornMethod *vorn_gc_get_write_barrier(void) { return nullptr; }
VornMethod *vorn_gc_get_managed_allocator(VornClass *, bool, bool) { return nullptr; }
VornMethod *vorn_gc_get_managed_array_allocator(VornClass *) { return nullptr; }
