// The emulation pass (see jit-emulation.h): every instruction whose opcode, or whose immediate
// form's register form, has a registered helper is replaced by a call to it, emitted into a scratch
// block and spliced in. Kept apart from the registry so that decomposition, which only looks
// opcodes up, does not pull in call emission.
#include <cstdint>

#include "eglib/glib.h"
#include "icall/registry/jit-icall-reg.h"
#include "jit/ir/jit-cfg.h"
#include "jit/opt/jit-decompose.h"
#include "jit/front/jit-calls.h"
#include "jit/opt/jit-emulation.h"
#include "jit/opt/jit-local-propagation.h"
#include "jit/ir/jit-replace-ins.h"
#include "metadata/image/mempool.h"
#include "metadata/types/method-signature.h"

static bool is_float_branch_or_compare(int op)
{
    return (op >= OP_FLOAT_BEQ && op <= OP_FLOAT_BLT_UN) || (op >= OP_FLOAT_CEQ && op <= OP_FLOAT_CLT_UN);
}

static VornJitICallInfo *emulation_of(int op)
{
    int reg_form = vorn_op_imm_to_op(op);
    return vorn_find_jit_opcode_emulation(reg_form != -1 ? reg_form : op);
}

static void reset_scratch(VornBasicBlock *scratch)
{
    scratch->code = scratch->last_ins = nullptr;
    scratch->in_count = scratch->out_count = 0;
}

// Replaces ins by the helper call; returns the instruction the scan goes on after.
static VornInst *emulate_one(VornCfg *cfg, VornBasicBlock *bb, VornInst *ins, VornJitICallInfo *info,
                             VornBasicBlock *scratch)
{
    g_assert(!info->sig->hasthis);
    g_assert(info->sig->param_count <= VORN_MAX_SRC_REGS);
    if (vorn_op_imm_to_op(ins->opcode) != -1)
        vorn_decompose_op_imm(cfg, bb, ins);
    int num_sregs = mini_op_sreg_count(ins->opcode);
    g_assert(num_sregs == info->sig->param_count);
    const int32_t sregs[VORN_MAX_SRC_REGS] = {ins->sreg1, ins->sreg2, ins->sreg3};
    VornInst *args[VORN_MAX_SRC_REGS] = {};
    for (int i = 0; i < num_sregs; ++i) {
        args[i] = vorn_inst_new(cfg, OP_ARG);
        args[i]->dreg = sregs[i];
    }
    reset_scratch(scratch);
    cfg->cbb = scratch;
    int il_offset = bb->cil_code && cfg->il_code_start ? static_cast<int>(bb->cil_code - cfg->il_code_start) : -1;
    VornInst *call = &vorn_emit_jit_icall_by_info(cfg, il_offset, info, args)->inst;
    if (!call || !scratch->code)
        g_error("Failed to emit emulation code");
    call->dreg = ins->dreg;
    VornInst *before = ins->prev;
    VornInst *last = nullptr;
    vorn_replace_ins(cfg, bb, ins, &last, scratch, cfg->cbb);
    reset_scratch(scratch);
    return before;
}

static bool emulate_block(VornCfg *cfg, VornBasicBlock *bb, VornBasicBlock *scratch)
{
    bool replaced = false;
    VornInst *ins = bb->code;
    while (ins) {
        VornJitICallInfo *info = is_float_branch_or_compare(ins->opcode) ? nullptr : emulation_of(ins->opcode);
        if (!info) {
            ins = ins->next;
            continue;
        }
        VornInst *before = emulate_one(cfg, bb, ins, info, scratch);
        replaced = true;
        ins = before ? before->next : bb->code;
    }
    return replaced;
}

void vorn_local_emulate_ops(VornCfg *cfg)
{
    auto *scratch = static_cast<VornBasicBlock *>(vorn_mempool_alloc0(cfg->mempool, sizeof(VornBasicBlock)));
    bool replaced = false;
    for (VornBasicBlock *bb = cfg->entry_bb; bb; bb = bb->next_bb)
        replaced |= emulate_block(cfg, bb, scratch);
    if (replaced && (cfg->opt & (VORN_OPT_CONSPROP | VORN_OPT_COPYPROP)))
        vorn_local_cprop(cfg);
}
