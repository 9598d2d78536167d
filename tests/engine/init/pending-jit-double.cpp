// Doubles of what the JIT front end's field, object and array emitters and code generation call
// that no src library defines yet: the collector's barrier and allocator answers, the
// store-opcode choice, line records and jump sites. Start-up never compiles a
// method, so none is reached; when a subsystem lands, its entries go.
#include "jit/amd64-emit-services.h"
#include "jit/jit-calls.h"
#include "jit/jit-codegen.h"
#include "marshal/native-layout.h"
#include "sgen/sgen-vorn-info.h"

#define WEAK __attribute__((weak))

WEAK uint8_t *vorn_gc_get_card_table(int *, mword *) { return nullptr; }
WEAK void *vorn_gc_get_nursery(int *, size_t *) { return nullptr; }
WEAK VornMethod *vorn_gc_get_write_barrier(void) { return nullptr; }
WEAK VornMethod *vorn_gc_get_managed_allocator(VornClass *, bool, bool) { return nullptr; }
WEAK VornMethod *vorn_gc_get_managed_array_allocator(VornClass *) { return nullptr; }
WEAK bool vorn_gc_card_table_nursery_check(void) { return false; }
WEAK void vorn_debug_open_block(VornCfg *, VornBasicBlock *, int) {}
WEAK void vorn_debug_record_line_number(VornCfg *, VornInst *, int) {}
