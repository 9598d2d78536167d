// The call-emission test fixture (amd64-calls-support.h).
#include "amd64-calls-support.h"

#include <gtest/gtest.h>

#include <cstring>

#include "eglib/glib.h"
#include "engine/jump-info.h"
#include "jit/amd64-emit-call.h"
#include "jit/amd64-emit.h"
#include "jit/amd64-patch.h"
#include "metadata/mempool.h"
#include "support/jit-backend-double.h"
#include "utils/vorn-codeman.h"

CallUnit::CallUnit()
{
    jit_backend_double::reset();
    amd64_register_call_emitters();
    cfg = g_new0(VornCfg, 1);
    cfg->mempool = vorn_mempool_new();
    cfg->vreg_counter = 16;
    jit_backend_double::alloc_code(cfg, 4096);
    bb = new_bb(cfg);
    r4_type.type = VORN_TYPE_R4;
    r8_type.type = VORN_TYPE_R8;
    void_type.type = VORN_TYPE_VOID;
    sig.ret = &void_type;
}

CallUnit::~CallUnit()
{
    jit_backend_double::free_code(cfg);
    vorn_destroy_compile(cfg);
}

VornCallInst *CallUnit::call(int opcode)
{
    auto *c = static_cast<VornCallInst *>(vorn_mempool_alloc0(cfg->mempool, sizeof(VornCallInst)));
    c->inst.opcode = (uint16_t)opcode;
    c->inst.dreg = c->inst.sreg1 = c->inst.sreg2 = c->inst.sreg3 = -1;
    c->signature = &sig;
    add_ins(bb, &c->inst);
    return c;
}

VornInst *CallUnit::ins(int opcode, int dreg, int sreg1, int sreg2)
{
    VornInst *i = vorn_inst_new(cfg, opcode);
    i->dreg = dreg;
    i->sreg1 = sreg1;
    i->sreg2 = sreg2;
    add_ins(bb, i);
    return i;
}

std::vector<uint8_t> CallUnit::emit(int start)
{
    cfg->code_length = start;
    bb->native_offset = start;
    vorn_arch_output_basic_block(cfg, bb);
    return {cfg->native_code + start, cfg->native_code + cfg->code_length};
}

void *CallUnit::finish()
{
    static VornCodeManager *cman = [] {
        vorn_code_manager_init();
        return vorn_code_manager_new();
    }();
    auto size = (size_t)cfg->code_length;
    auto *dest = static_cast<uint8_t *>(vorn_code_manager_reserve(cman, (int)size));
    EXPECT_NE(dest, nullptr);
    vorn_codeman_enable_write();
    std::memcpy(dest, cfg->native_code, size);
    for (VornJumpInfo *ji = cfg->patches; ji; ji = ji->next) {
        if (ji->type == VORN_PATCH_INFO_ABS)
            vorn_amd64_patch(dest + ji->ip.i, static_cast<const uint8_t *>(ji->data.target));
        else
            ADD_FAILURE() << "unexpected patch kind " << ji->type;
    }
    vorn_codeman_disable_write();
    return dest;
}

VornInst *frame_slot(VornCfg *cfg, int base, int32_t offset)
{
    VornInst *slot = vorn_inst_new(cfg, OP_REGOFFSET);
    slot->inst_basereg = base;
    slot->inst_offset = offset;
    return slot;
}
