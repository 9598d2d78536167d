// Variables of variable size in code shared over value types, over hand-built units: arguments
// become slots holding their address, locals get an info entry for their offset in the locals
// area, and spilling turns the address of each into a load or into locals area + offset read
// from the runtime info; an area no address reaches is never allocated.
#include <gtest/gtest.h>

#include "engine/generic-sharing/generic-sharing.h"
#include "jit/ir/jit-print.h"
#include "jit/regalloc/jit-global-vregs.h"
#include "jit/regalloc/jit-spill.h"
#include "metadata/class/class-internals.h"
#include "metadata/class/class-lookup.h"
#include "metadata/class/class-services.h"
#include "metadata/image/mempool.h"
#include "mid-unit.h"
#include "support/amd64-registers.h"

namespace {

using namespace amd64_regs;

struct JitGsharedvtVars : ::testing::Test {
    static void SetUpTestSuite() { ASSERT_TRUE(load_core_library_once()); }
};

VornType *int32_type() { return m_class_get_byval_arg(vorn_defaults.int32_class); }
VornType *native_int_type() { return m_class_get_byval_arg(vorn_defaults.int_class); }

VornType *gsharedvt_type()
{
    VornClass *nullable = vorn_class_from_name(vorn_defaults.corlib, "System", "Nullable`1");
    VornType *t = vorn_class_get_generic_container(nullable)->context.class_inst->type_argv[0];
    return mini_get_shared_gparam(t, m_class_get_byval_arg(vorn_defaults.typehandle_class));
}

VornInst *frame_var(MidUnit &u, VornType *type, int vreg, int opcode, int offset)
{
    VornInst *var = vorn_compile_create_var_for_vreg(u.cfg, type, opcode, vreg);
    var->opcode = OP_REGOFFSET;
    var->inst_basereg = RBP;
    var->inst_offset = offset;
    return var;
}

// A gsharedvt unit: argument 0 (vreg 50) and local 1 (vreg 60) of variable size, local 2 (vreg
// 61) an int, the info variable in rbx and the locals-area variable at rbp - 40.
struct GsharedvtUnit {
    MidUnit u;
    VornInst *arg, *local, *plain, *info_var, *locals_var;

    GsharedvtUnit()
    {
        VornCfg *cfg = u.cfg;
        cfg->vreg_counter = 100;
        cfg->gshared = 1;
        cfg->gsharedvt = 1;
        cfg->gsharedvt_info = static_cast<VornGSharedMethodInfo *>(
            vorn_mempool_alloc0(cfg->mempool, sizeof(VornGSharedMethodInfo)));
        arg = frame_var(u, gsharedvt_type(), 50, OP_ARG, 16);
        cfg->locals_start = cfg->num_vars;
        local = frame_var(u, gsharedvt_type(), 60, OP_LOCAL, -16);
        plain = frame_var(u, int32_type(), 61, OP_LOCAL, -24);
        info_var = vorn_compile_create_var_for_vreg(cfg, native_int_type(), OP_LOCAL, 70);
        info_var->opcode = OP_REGVAR;
        info_var->dreg = RBX;
        locals_var = frame_var(u, native_int_type(), 71, OP_LOCAL, -40);
        cfg->gsharedvt_info_var = info_var;
        cfg->gsharedvt_locals_var = locals_var;
        cfg->gsharedvt_locals_var_ins = u.add(0, OP_LOCALLOC, 80, 81);
    }
};

TEST_F(JitGsharedvtVars, VariableSizeArgumentsAndLocalsAreMarked)
{
    GsharedvtUnit g;
    VornCfg *cfg = g.u.cfg;
    vorn_allocate_gsharedvt_vars(cfg);
    EXPECT_EQ(g.arg->opcode, OP_GSHAREDVT_ARG_REGOFFSET);
    EXPECT_EQ(cfg->gsharedvt_vreg_to_idx[50], -1);
    EXPECT_EQ(g.local->opcode, OP_GSHAREDVT_LOCAL);
    EXPECT_EQ(g.local->inst_imm, 0);
    EXPECT_EQ(cfg->gsharedvt_vreg_to_idx[60], 1);
    EXPECT_EQ(g.plain->opcode, OP_REGOFFSET);
    EXPECT_EQ(cfg->gsharedvt_vreg_to_idx[61], 0);
    ASSERT_EQ(cfg->gsharedvt_info->num_entries, 1u);
    EXPECT_EQ(cfg->gsharedvt_info->entries[0].info_type, (uint32_t)VORN_RGCTX_INFO_LOCAL_OFFSET);
    EXPECT_EQ(cfg->gsharedvt_info->entries[0].data, gsharedvt_type());
}

TEST_F(JitGsharedvtVars, AddressesComeFromTheArgumentSlotAndTheLocalsArea)
{
    GsharedvtUnit g;
    VornCfg *cfg = g.u.cfg;
    vorn_allocate_gsharedvt_vars(cfg);
    g.u.add(0, OP_LDADDR, 21)->data[0].var = g.arg;
    VornInst *local_addr = g.u.add(0, OP_LDADDR, 22);
    local_addr->data[0].var = g.local;
    bool need = false;
    vorn_spill_global_vars(cfg, &need);
    EXPECT_TRUE(need);
    // The argument's slot holds its address; the local is area + the 32-bit offset of its entry
    // (word 1 of the runtime info), the info read from rbx and the area from its slot.
    EXPECT_EQ(g.u.ops(0), (std::vector<int>{OP_LOCALLOC, OP_LOAD_MEMBASE, OP_LOADI4_MEMBASE, OP_LOAD_MEMBASE,
                                             OP_LONG_ADD}));
    VornInst *ins = g.u.bbs[0]->code->next;
    EXPECT_EQ(ins->dreg, 21);
    EXPECT_EQ(ins->inst_basereg, RBP);
    EXPECT_EQ(ins->inst_offset, 16);
    VornInst *offset = ins->next;
    EXPECT_EQ(offset->inst_basereg, RBX);
    EXPECT_EQ(offset->inst_offset, 8);
    VornInst *area = offset->next;
    EXPECT_EQ(area->inst_basereg, RBP);
    EXPECT_EQ(area->inst_offset, -40);
    EXPECT_EQ(local_addr->opcode, OP_LONG_ADD);
    EXPECT_EQ(local_addr->sreg1, area->dreg);
    EXPECT_EQ(local_addr->sreg2, offset->dreg);
    EXPECT_EQ(cfg->gsharedvt_locals_var_ins, nullptr);
}

TEST_F(JitGsharedvtVars, AnAreaNoAddressReachesIsNotAllocated)
{
    GsharedvtUnit g;
    VornCfg *cfg = g.u.cfg;
    VornInst *alloc = cfg->gsharedvt_locals_var_ins;
    vorn_allocate_gsharedvt_vars(cfg);
    bool need = false;
    vorn_spill_global_vars(cfg, &need);
    EXPECT_EQ(alloc->opcode, OP_I8CONST);
    EXPECT_EQ(alloc->inst_c0, 0);
    EXPECT_EQ(cfg->gsharedvt_locals_var_ins, nullptr);
}

} // namespace
