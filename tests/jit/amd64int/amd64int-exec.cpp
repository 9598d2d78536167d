// The builder of runnable emitted code (amd64int-exec.h).
#include "amd64int-exec.h"

#include <gtest/gtest.h>

#include <cstring>

#include "engine/patch/jump-info.h"
#include "jit/amd64/amd64-emit-int.h"
#include "arch/amd64/amd64-encoder.h"
#include "jit/amd64/amd64-patch.h"
#include "utils/memory/vorn-codeman.h"

// Appends machine code at a moving cursor in the unit's fixed buffer, then makes a runnable copy
// of it. Branches may be emitted before their target is placed, because targets are looked up when
// finish() walks the patch list; each block that a patch names must therefore be placed by then.
// The cursor is initialised from the buffer's storage, which relies on u being declared before
// code.
ExecBuilder::ExecBuilder() : code(u.buffer.data()) {}

void ExecBuilder::emit(VornInst *ins)
{
    // ret() moves only the cursor, so the unit's length is brought up to date before the emitter
    // runs.
    u.cfg->code_length = (int32_t)(code - u.buffer.data());
    EXPECT_TRUE(amd64_emit_int_ins(u.cfg, u.bb, ins, code)) << "no emitter for opcode " << ins->opcode;
}

void ExecBuilder::emit(int opcode, int dreg, int sreg1, int sreg2, int64_t imm)
{
    VornInst *i = u.ins(opcode, dreg, sreg1, sreg2);
    i->inst_imm = imm;
    if (opcode == OP_ICONST || opcode == OP_I8CONST)
        i->inst_c0 = imm;
    emit(i);
}

VornBasicBlock *ExecBuilder::block() { return new_bb(u.cfg); }

void ExecBuilder::place(VornBasicBlock *bb) { bb->native_offset = (int32_t)(code - u.buffer.data()); }

void ExecBuilder::ret() { amd64_ret(code); }

void *ExecBuilder::finish()
{
    uint8_t *base = u.buffer.data();
    // The landing follows all emitted code; register 0 is rax, so a jump here returns the
    // sentinel.
    uint8_t *landing = code;
    amd64_mov_reg_imm64(code, 0, exec_exception_sentinel);
    amd64_ret(code);
    size_t size = (size_t)(code - base);
    // The engine's start-up initialised the code manager.
    static VornCodeManager *cman = vorn_code_manager_new();
    auto *dest = static_cast<uint8_t *>(vorn_code_manager_reserve(cman, (int)size));
    EXPECT_NE(dest, nullptr);
    vorn_codeman_enable_write();
    std::memcpy(dest, base, size);
    // Patching follows the copy because sites and targets are both addresses within dest.
    for (VornJumpInfo *ji = u.cfg->patches; ji; ji = ji->next) {
        if (ji->type == VORN_PATCH_INFO_BB)
            vorn_amd64_patch(dest + ji->ip.i, dest + ji->data.bb->native_offset);
        else if (ji->type == VORN_PATCH_INFO_EXC)
            vorn_amd64_patch(dest + ji->ip.i, dest + (landing - base));
        else
            ADD_FAILURE() << "unexpected patch kind " << ji->type;
    }
    vorn_codeman_disable_write();
    return dest;
}
