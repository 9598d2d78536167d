// Doubles of the services the middle passes call that are not built yet: call emission's helper
// call (an OP_CALL carrying the helper record and its arguments' registers, into the current
// block).
#include "jit/jit-cfg.h"
#include "jit/jit-emulation.h"

VornInst *vorn_emit_jit_icall_by_info(VornCfg *cfg, int, VornJitICallInfo *info, VornInst **args)
{
    VornInst *call = vorn_inst_new(cfg, OP_CALL);
    call->inst_p0 = info;
    call->sreg1 = args[0] ? args[0]->dreg : -1;
    call->sreg2 = args[1] ? args[1]->dreg : -1;
    add_ins(cfg->cbb, call);
    return call;
}
