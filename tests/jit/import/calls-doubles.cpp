// Doubles of the back-end services call emission uses until the back end defines them: a call
// lowering that binds the first six arguments' vregs to rdi, rsi, rdx, rcx, r8, r9 and counts
// 8 stack bytes for every further argument (it emits no instructions), and the return store as a
// move into the unit's return variable.
#include "eglib/glib.h"
#include "jit/jit-calls.h"
#include "metadata/mempool.h"
#include "metadata/method-signature.h"

void vorn_arch_emit_call(VornCfg *cfg, VornCallInst *call)
{
    static const int int_regs[] = {7, 6, 2, 1, 8, 9}; // rdi, rsi, rdx, rcx, r8, r9
    VornMethodSignature *sig = call->signature;
    int n = sig->param_count + (sig->hasthis ? 1 : 0);
    int used = 0;
    uint32_t stack = 0;
    for (int i = 0; i < n; ++i) {
        VornInst *arg = call->args[i];
        if (!arg)
            continue;
        if (used < 6) {
            vorn_call_inst_add_outarg_reg(cfg, call, arg->dreg, int_regs[used++], VORN_REG_BANK_INT);
        } else {
            stack += 8;
        }
    }
    call->stack_usage = stack;
}

void vorn_arch_emit_setret(VornCfg *cfg, VornMethod *, VornInst *val)
{
    VornInst *move = vorn_inst_new(cfg, vorn_type_to_regmove(cfg, cfg->ret->inst_vtype));
    move->dreg = cfg->ret->dreg;
    move->sreg1 = val->dreg;
    move->klass = cfg->ret->klass;
    add_ins(cfg->cbb, move);
}
