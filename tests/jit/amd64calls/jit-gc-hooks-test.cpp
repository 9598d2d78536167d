// The JIT's per-compile collector hooks over the real collector, which moves objects: every unit
// gets write barriers and separate reference slots; the GC-map entry points leave the unit as it
// was.
#include <gtest/gtest.h>

#include "eglib/glib.h"
#include "jit/ir/jit-cfg.h"
#include "jit/codegen/jit-gc-hooks.h"
#include "metadata/image/mempool.h"
#include "vm/tables/gc-services.h"

namespace {

TEST(JitGcHooks, MovingCollectorTurnsWriteBarriersOn)
{
    ASSERT_TRUE(vorn_gc_is_moving());
    VornCfg *cfg = g_new0(VornCfg, 1);
    cfg->mempool = vorn_mempool_new();
    EXPECT_FALSE(cfg->gen_write_barriers);
    EXPECT_FALSE(cfg->disable_reuse_ref_stack_slots);
    mini_gc_init_cfg(cfg);
    EXPECT_TRUE(cfg->gen_write_barriers);
    EXPECT_TRUE(cfg->disable_reuse_ref_stack_slots);
    mini_gc_create_gc_map(cfg);
    mini_gc_set_slot_type_from_fp(cfg, -8, 1);
    mini_gc_set_slot_type_from_cfa(cfg, -16, 2);
    EXPECT_EQ(cfg->patches, nullptr);
    EXPECT_TRUE(cfg->gen_write_barriers);
    EXPECT_TRUE(cfg->disable_reuse_ref_stack_slots);
    vorn_destroy_compile(cfg);
}

} // namespace
