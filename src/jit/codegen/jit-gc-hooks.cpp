// The JIT's per-compile collector hooks (see jit-gc-hooks.h): a moving collector needs write
// barriers and reference slots of their own; GC maps are not built, so their calls record nothing.
#include "jit/codegen/jit-gc-hooks.h"

#include "jit/ir/jit-cfg.h"
#include "vm/tables/gc-services.h"

void mini_gc_init_cfg(VornCfg *cfg)
{
    if (!vorn_gc_is_moving())
        return;
    cfg->disable_reuse_ref_stack_slots = 1;
    cfg->gen_write_barriers = 1;
}

void mini_gc_create_gc_map(VornCfg *) {}
void mini_gc_set_slot_type_from_fp(VornCfg *, int, int) {}
void mini_gc_set_slot_type_from_cfa(VornCfg *, int, int) {}
