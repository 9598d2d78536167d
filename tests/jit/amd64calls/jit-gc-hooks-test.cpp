// The JIT's per-compile collector hooks: write barriers and separate reference slots for a moving
// collector only; the GC-map entry points leave the unit as it was. The collector's answer is a
// double here.
#include <gtest/gtest.h>

#include "eglib/glib.h"
#include "jit/jit-cfg.h"
#include "jit/jit-gc-hooks.h"
#include "metadata/mempool.h"
#include "vm/gc-services.h"

namespace {

bool moving_collector;

TEST(JitGcHooks, MovingCollectorTurnsWriteBarriersOn)
{
    for (bool moving : {false, true}) {
        moving_collector = moving;
        VornCfg *cfg = g_new0(VornCfg, 1);
        cfg->mempool = vorn_mempool_new();
        mini_gc_init_cfg(cfg);
        EXPECT_EQ((bool)cfg->gen_write_barriers, moving);
        EXPECT_EQ((bool)cfg->disable_reuse_ref_stack_slots, moving);
        mini_gc_create_gc_map(cfg);
        mini_gc_set_slot_type_from_fp(cfg, -8, 1);
        mini_gc_set_slot_type_from_cfa(cfg, -16, 2);
        EXPECT_EQ(cfg->patches, nullptr);
        vorn_destroy_compile(cfg);
    }
}

} // namespace

bool vorn_gc_is_moving(void) { return moving_collector; }
