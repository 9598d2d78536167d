// Facts the loop passes read off the vreg IR (see jit-loop-facts.h).
#include "jit/opt/jit-loop-facts.h"

#include "jit/ir/jit-cfg.h"
#include "jit/ir/jit-ir.h"

// A vreg outside the map, negative or past its end, counts as having no variable, so callers can
// pass an unset register without checking it first.
VornInst *vorn_var_of_vreg(VornCfg *cfg, int32_t vreg)
{
    return vreg >= 0 && vreg < cfg->vreg_to_var_size ? cfg->vreg_to_var_map[vreg] : nullptr;
}

bool vorn_ins_writes_dreg(const VornInst *ins)
{
    // A store by base and offset keeps its address register in dreg, so a set dreg alone proves no
    // write.
    return ins->dreg != -1 && ins_get_spec(ins->opcode)[0] != VORN_KIND_NONE && !vorn_is_store_membase(ins->opcode);
}

bool vorn_bb_is_entry_like(VornCfg *cfg, VornBasicBlock *bb)
{
    return bb == cfg->entry_bb || bb->in_count == 0 || (bb->flags & BB_EXCEPTION_HANDLER);
}
