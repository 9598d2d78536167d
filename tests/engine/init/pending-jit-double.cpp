// Doubles of what the JIT front end's field, object and array emitters call that no src library
// defines yet: the collector's barrier and allocator answers and the store-opcode choice. Start-up never
// compiles a method, so none is reached; when a subsystem lands, its entries go.
#include "jit/jit-calls.h"
#include "marshal/native-layout.h"
#include "sgen/sgen-vorn-info.h"

#define WEAK __attribute__((weak))

WEAK uint8_t *vorn_gc_get_card_table(int *, mword *) { return nullptr; }
WEAK void *vorn_gc_get_nursery(int *, size_t *) { return nullptr; }
WEAK VornMethod *vorn_gc_get_write_barrier(void) { return nullptr; }
WEAK VornMethod *vorn_gc_get_managed_allocator(VornClass *, bool, bool) { return nullptr; }
WEAK int vorn_type_to_stind(VornType *) { return 0; }
