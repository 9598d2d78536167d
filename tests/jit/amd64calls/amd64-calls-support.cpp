// The call-emission test fixture (amd64-calls-support.h).
#include "amd64-calls-support.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>

#include "eglib/glib.h"
#include "engine/patch/jump-info.h"
#include "jit/amd64/amd64-emit-call.h"
#include "jit/amd64/amd64-emit-float.h"
#include "jit/amd64/amd64-emit.h"
#include "arch/amd64/amd64-encoder.h"
#include "jit/amd64/amd64-patch.h"
#include "metadata/image/mempool.h"
#include "utils/memory/vorn-codeman.h"

// Builds small blocks of back-end instructions by hand, runs the block emitter over them and turns
// the resulting bytes into a callable function. The constructor sets up a compile unit with one
// block, call and ins append to that block, emit writes its code into the unit's heap buffer, and
// finish copies the buffer to executable memory and resolves the recorded patches there. The
// block, the buffer and the code length are shared state, so instructions must be added before
// emit, and emit must run before finish.
CallUnit::CallUnit()
{
    amd64_register_call_emitters();
    amd64_register_float_emitters();
    cfg = g_new0(VornCfg, 1);
    cfg->mempool = vorn_mempool_new();
    cfg->vreg_counter = 16;
    // A zeroed heap buffer the block driver may grow.
    cfg->code_size = 4096;
    cfg->native_code = static_cast<uint8_t *>(std::calloc(1, (size_t)cfg->code_size));
    bb = new_bb(cfg);
    r4_type.type = VORN_TYPE_R4;
    r8_type.type = VORN_TYPE_R8;
    void_type.type = VORN_TYPE_VOID;
    sig.ret = &void_type;
}

CallUnit::~CallUnit()
{
    // The constructor took this buffer from calloc, so it is freed here, and the pointer is
    // cleared before the unit itself is destroyed.
    std::free(cfg->native_code);
    cfg->native_code = nullptr;
    vorn_destroy_compile(cfg);
}

VornCallInst *CallUnit::call(int opcode)
{
    auto *c = static_cast<VornCallInst *>(vorn_mempool_alloc0(cfg->mempool, sizeof(VornCallInst)));
    c->inst.opcode = (uint16_t)opcode;
    // Zeroed memory would leave 0, which is a real register number, so unused operands have to be
    // set to -1.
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
    // native_code is read again here because the driver may have replaced the buffer while growing
    // it.
    return {cfg->native_code + start, cfg->native_code + cfg->code_length};
}

// rip-relative constants: the displacement ends the instruction, which is 9 bytes long when a
// REX byte follows its first prefix, else 8.
static void place_constant(uint8_t *dest, VornJumpInfo *ji, uint8_t *data)
{
    size_t size = ji->type == VORN_PATCH_INFO_R8 ? 8 : 4;
    std::memcpy(data, ji->data.target, size);
    uint8_t *ins = dest + ji->ip.i;
    bool rex = ins[1] >= 0x40 && ins[1] <= 0x4F;
    auto disp = (int32_t)(data - ins - (rex ? 9 : 8));
    std::memcpy(ins + (rex ? 5 : 4), &disp, 4);
}

void *CallUnit::finish()
{
    // The engine's start-up initialised the code manager.
    static VornCodeManager *cman = vorn_code_manager_new();
    // The landing goes right after the counted code, so anything a test appends by hand must
    // already be included in code_length or it is overwritten here.
    uint8_t *p = cfg->native_code + cfg->code_length;
    uint8_t *landing = p;
    amd64_mov_reg_imm64(p, 0, exec_exception_sentinel);
    amd64_ret(p);
    auto code_size = (size_t)(p - cfg->native_code);
    // Rounds up to a multiple of 16, so 37 bytes of code put the first constant at offset 48.
    size_t data_at = (code_size + 15) & ~(size_t)15;
    int constants = 0;
    for (VornJumpInfo *ji = cfg->patches; ji; ji = ji->next)
        constants += ji->type == VORN_PATCH_INFO_R8 || ji->type == VORN_PATCH_INFO_R4;
    size_t size = data_at + 16 * (size_t)constants;
    auto *dest = static_cast<uint8_t *>(vorn_code_manager_reserve_align(cman, (int)size, 16));
    EXPECT_NE(dest, nullptr);
    vorn_codeman_enable_write();
    // The copy comes before patching because relative displacements depend on the final address;
    // patch offsets count from the start of the buffer and so hold in both places.
    std::memcpy(dest, cfg->native_code, code_size);
    uint8_t *data = dest + data_at;
    for (VornJumpInfo *ji = cfg->patches; ji; ji = ji->next) {
        if (ji->type == VORN_PATCH_INFO_ABS) {
            vorn_amd64_patch(dest + ji->ip.i, static_cast<const uint8_t *>(ji->data.target));
        } else if (ji->type == VORN_PATCH_INFO_BB) {
            vorn_amd64_patch(dest + ji->ip.i, dest + ji->data.bb->native_offset);
        } else if (ji->type == VORN_PATCH_INFO_EXC) {
            EXPECT_STREQ(static_cast<const char *>(ji->data.target), expected_exception);
            vorn_amd64_patch(dest + ji->ip.i, dest + (landing - cfg->native_code));
        } else if (ji->type == VORN_PATCH_INFO_R8 || ji->type == VORN_PATCH_INFO_R4) {
            place_constant(dest, ji, data);
            // Each constant takes a 16-byte slot whatever its size, matching the space reserved
            // above.
            data += 16;
        } else {
            ADD_FAILURE() << "unexpected patch kind " << ji->type;
        }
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
