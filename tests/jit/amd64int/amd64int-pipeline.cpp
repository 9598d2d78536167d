// Whole-method compilation for tests and benchmarks (amd64int-pipeline.h).
#include "amd64int-pipeline.h"

#include <cstring>

#include "eglib/glib.h"
#include "engine/patch/jump-info.h"
#include "jit/amd64/amd64-emit-int.h"
#include "jit/amd64/amd64-emit.h"
#include "jit/amd64/amd64-prolog.h"
#include "jit/amd64/amd64-throw.h"
#include "metadata/image/mempool.h"
#include "utils/memory/vorn-codeman.h"
#include "support/amd64-registers.h"

namespace {
using namespace amd64_regs;
}

PipelineUnit::PipelineUnit(bool omit_fp, int32_t stack_offset)
{
    cfg = g_new0(VornCfg, 1);
    cfg->mempool = vorn_mempool_new();
    cfg->opt = VORN_OPT_CMOV | VORN_OPT_BRANCH;
    cfg->arch.omit_fp = omit_fp;
    // Hardware register numbers: 4 is rsp and 5 is rbp, so a method without a frame pointer
    // addresses its frame from the stack pointer.
    cfg->frame_reg = omit_fp ? 4 : 5;
    cfg->stack_offset = stack_offset;
}

// The code that compile() returned is a separate copy in the code manager's memory and is not
// released here. The pool is reached through cfg, so cfg is freed last.
PipelineUnit::~PipelineUnit()
{
    vorneg_g_free(cfg->native_code);
    vorn_mempool_destroy(cfg->mempool);
    vorneg_g_free(cfg);
}

// Creation order is layout order: each new block is linked behind the previous one and numbered
// from 0. After three calls the last block has number 2, and max_block_num is 2 as well.
VornBasicBlock *PipelineUnit::block()
{
    VornBasicBlock *bb = new_bb(cfg);
    if (!blocks.empty())
        blocks.back()->next_bb = bb;
    blocks.push_back(bb);
    bb->block_number = (int32_t)blocks.size() - 1;
    cfg->max_block_num = bb->block_number;
    return bb;
}

VornInst *PipelineUnit::add(VornBasicBlock *bb, int opcode, int dreg, int sreg1, int sreg2, int64_t imm)
{
    VornInst *i = vorn_inst_new(cfg, opcode);
    i->dreg = dreg;
    i->sreg1 = sreg1;
    i->sreg2 = sreg2;
    // Constant loads carry their value in inst_c0, other opcodes in inst_imm.
    if (opcode == OP_ICONST || opcode == OP_I8CONST)
        i->inst_c0 = imm;
    else
        i->inst_imm = imm;
    add_ins(bb, i);
    return i;
}

VornInst *PipelineUnit::branch(VornBasicBlock *bb, int opcode, VornBasicBlock *taken, VornBasicBlock *other)
{
    VornInst *i = vorn_inst_new(cfg, opcode);
    // Slot 0 is the taken target and slot 1 the fall-through; the array lives as long as the
    // unit's pool.
    auto **targets = static_cast<VornBasicBlock **>(vorn_mempool_alloc0(cfg->mempool, 2 * sizeof(VornBasicBlock *)));
    targets[0] = taken;
    targets[1] = other;
    i->inst_many_bb = targets;
    add_ins(bb, i);
    return i;
}

VornInst *PipelineUnit::jump(VornBasicBlock *bb, VornBasicBlock *target)
{
    VornInst *i = vorn_inst_new(cfg, OP_BR);
    i->inst_target_bb = target;
    add_ins(bb, i);
    return i;
}

VornInst *PipelineUnit::cond_exc(VornBasicBlock *bb, int opcode, const char *exception)
{
    VornInst *i = vorn_inst_new(cfg, opcode);
    // The instruction keeps the caller's pointer, so the name must stay valid until compile() has
    // run.
    i->inst_p1 = const_cast<char *>(exception);
    add_ins(bb, i);
    return i;
}

void *PipelineUnit::compile(const void *throw_helper)
{
    // The static's initialiser registers the emitters once per process, on the first compile.
    static bool registered = (amd64_register_int_emitters(), true);
    (void)registered;
    // At least one block must exist, as front() and back() are undefined on an empty vector.
    cfg->entry_bb = blocks.front();
    cfg->exit_bb = blocks.back();
    vorn_arch_emit_prolog(cfg);
    for (VornBasicBlock *bb : blocks) {
        // The offset is taken before the block is output; the patch loop below adds it to dest to
        // find branch targets.
        bb->native_offset = cfg->code_length;
        vorn_arch_output_basic_block(cfg, bb);
    }
    vorn_arch_emit_epilog(cfg);
    vorn_arch_emit_exceptions(cfg);

    // The engine's start-up initialised the code manager.
    static VornCodeManager *cman = vorn_code_manager_new();
    // Space is reserved only now because the epilog and the exception code also count towards
    // code_length.
    auto *dest = static_cast<uint8_t *>(vorn_code_manager_reserve_align(cman, cfg->code_length, 16));
    if (!dest)
        return nullptr;
    vorn_codeman_enable_write();
    std::memcpy(dest, cfg->native_code, (size_t)cfg->code_length);
    // Other patch kinds, and helper patches when throw_helper is null, are left as emitted.
    for (VornJumpInfo *ji = cfg->patches; ji; ji = ji->next) {
        if (ji->type == VORN_PATCH_INFO_BB)
            vorn_arch_patch_code_new(cfg, dest, ji, dest + ji->data.bb->native_offset);
        else if (ji->type == VORN_PATCH_INFO_JIT_ICALL_ID && throw_helper)
            vorn_arch_patch_code_new(cfg, dest, ji, static_cast<const uint8_t *>(throw_helper));
    }
    vorn_codeman_disable_write();
    return dest;
}

// Each pass does x ^= x << 13, x ^= x >> 7 (unsigned) and x ^= x << 17. From x = 1 the values are
// 8193, 8257 and 1082269761. The entry block stays empty and falls through to the loop head.
void build_xorshift_loop(PipelineUnit &u)
{
    VornBasicBlock *entry = u.block();
    VornBasicBlock *head = u.block();
    VornBasicBlock *body = u.block();
    VornBasicBlock *done = u.block();
    (void)entry;
    // The test precedes the body and is signed, so n <= 0 returns x unchanged.
    u.add(head, OP_LCOMPARE_IMM, -1, RSI, -1, 0);
    u.branch(head, OP_LONG_BLE, done, body);
    const struct {
        int shift_op;
        int amount;
    } steps[] = {{OP_LONG_SHL_IMM, 13}, {OP_LONG_SHR_UN_IMM, 7}, {OP_LONG_SHL_IMM, 17}};
    for (auto step : steps) {
        // The shift works on a copy in rax because the xor still needs the old x in rdi.
        u.add(body, OP_MOVE, RAX, RDI);
        u.add(body, step.shift_op, RAX, RAX, -1, step.amount);
        u.add(body, OP_LONG_XOR, RDI, RDI, RAX);
    }
    u.add(body, OP_LONG_SUB_IMM, RSI, RSI, -1, 1);
    u.jump(body, head);
    u.add(done, OP_MOVE, RAX, RDI);
}
