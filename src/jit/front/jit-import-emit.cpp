// The importer's shared small emitters (see jit-import-emit.h).
#include "jit/front/jit-import-emit.h"

#include "engine/generic-sharing/generic-sharing.h"
#include "metadata/image/mempool.h"

// Builds single IR instructions for the importer's opcode handlers and appends them to the current
// block, cfg->cbb. An emitter that yields a stack value sets its eval-stack type itself; the
// general one leaves the type to its caller. The branch emitter replaces cbb, so whatever is
// emitted after it lands in the fall-through block. To take a value's address, a caller first gets
// a variable for its vreg and then has that variable's address loaded.
VornInst *vorn_jit_import_emit(VornCfg *cfg, int op, int32_t dreg, int32_t sreg1, int32_t sreg2, int64_t imm)
{
    VornInst *ins = vorn_inst_new(cfg, op);
    ins->dreg = dreg;
    ins->sreg1 = sreg1;
    ins->sreg2 = sreg2;
    ins->inst_imm = imm;
    add_ins(cfg->cbb, ins);
    return ins;
}

VornInst *vorn_jit_import_emit_load(VornCfg *cfg, int op, int32_t base, int64_t offset)
{
    VornInst *ins = vorn_jit_import_emit(cfg, op, vorn_alloc_preg(cfg), base, -1, 0);
    ins->inst_offset = offset;
    ins->type = EVAL_STACK_NATIVE_INT;
    return ins;
}

void vorn_jit_import_emit_cond_exc(VornCfg *cfg, int op, const char *name)
{
    VornInst *exc = vorn_inst_new(cfg, op);
    exc->inst_exc_name = name;
    add_ins(cfg->cbb, exc);
}

VornInst *vorn_jit_import_emit_iconst(VornCfg *cfg, int32_t value)
{
    VornInst *ins = vorn_inst_new(cfg, OP_ICONST);
    ins->dreg = vorn_alloc_ireg(cfg);
    ins->inst_c0 = value;
    ins->type = EVAL_STACK_INT32;
    add_ins(cfg->cbb, ins);
    return ins;
}

VornInst *vorn_jit_import_emit_pconst(VornCfg *cfg, const void *p)
{
    VornInst *ins = vorn_inst_new(cfg, OP_I8CONST);
    ins->dreg = vorn_alloc_preg(cfg);
    ins->inst_c0 = reinterpret_cast<intptr_t>(p);
    ins->type = EVAL_STACK_NATIVE_INT;
    add_ins(cfg->cbb, ins);
    return ins;
}

VornInst *vorn_jit_import_variable_of(VornCfg *cfg, VornInst *value, VornType *type)
{
    // The range test comes before the lookup because dreg indexes the map, and a dreg of -1 or one
    // past the map's size has no entry. A new local is created on the value's own vreg, so no copy
    // is emitted.
    if (value->dreg >= 0 && value->dreg < cfg->vreg_to_var_size && cfg->vreg_to_var_map[value->dreg])
        return cfg->vreg_to_var_map[value->dreg];
    return vorn_compile_create_var_for_vreg(cfg, type, OP_LOCAL, value->dreg);
}

VornInst *vorn_jit_import_emit_ldaddr(VornCfg *cfg, VornInst *var)
{
    VornInst *ins = vorn_inst_new(cfg, OP_LDADDR);
    ins->inst_p0 = var;
    var->flags |= VORN_INST_INDIRECT;
    ins->type = EVAL_STACK_MANAGED_PTR;
    ins->klass = var->klass;
    ins->dreg = vorn_alloc_preg(cfg);
    if (cfg->compute_gc_maps)
        vorn_mark_vreg_as_mp(cfg, ins->dreg);
    cfg->address_taken = 1;
    add_ins(cfg->cbb, ins);
    if (cfg->gsharedvt && cfg->gsharedvt_info_var && mini_is_gsharedvt_variable_type(var->inst_vtype))
        handle_gsharedvt_ldaddr(cfg);
    return ins;
}

void handle_gsharedvt_ldaddr(VornCfg *cfg)
{
    // Neither instruction defines a register; the read through sreg1 is their whole effect.
    vorn_jit_import_emit(cfg, OP_DUMMY_USE, -1, cfg->gsharedvt_info_var->dreg, -1, 0);
    vorn_jit_import_emit(cfg, OP_DUMMY_USE, -1, cfg->gsharedvt_locals_var->dreg, -1, 0);
}

void vorn_jit_import_emit_branch_block(VornCfg *cfg, int op, VornBasicBlock *target)
{
    VornInst *br = vorn_inst_new(cfg, op);
    auto **targets = static_cast<VornBasicBlock **>(vorn_mempool_alloc0(cfg->mempool, 2 * sizeof(VornBasicBlock *)));
    targets[0] = target;
    br->inst_many_bb = targets;
    add_ins(cfg->cbb, br);
    // This must run while cbb is still the branching block, since start_bb below makes the
    // fall-through block current.
    vorn_link_bblock(cfg, cfg->cbb, target);
    VornBasicBlock *next = new_bb(cfg);
    next->region = -1;
    start_bb(cfg, next);
}

VornInst *vorn_jit_import_emit_object_constant(VornCfg *cfg, int patch_type, const void *target, const void *value)
{
    // JIT code runs in this process, so the address can be embedded; ahead of time it would mean
    // nothing in a later run, so value is ignored there.
    if (!cfg->aot_mode)
        return vorn_jit_import_emit_pconst(cfg, value);
    VornInst *ins = vorn_inst_new(cfg, OP_AOTCONST);
    ins->inst_p0 = const_cast<void *>(target);
    ins->inst_c1 = patch_type;
    ins->type = EVAL_STACK_NATIVE_INT;
    ins->dreg = vorn_alloc_preg(cfg);
    add_ins(cfg->cbb, ins);
    return ins;
}
