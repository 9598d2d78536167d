// Exception-to-branch (amd64-lower-branch.h). IL offsets of blocks are their cil_code positions
// relative to the unit's IL start; the handler block is looked up by IL offset and checked, with
// every later block of its region, for a use of the exception object that forbids the branch.
#include "jit/amd64/amd64-lower-branch.h"

#include "jit/ir/jit-cfg.h"
#include "metadata/relations/assignability.h"
#include "metadata/class/class-lookup.h"
#include "metadata/class/class-services.h"
#include "metadata/il/method-header.h"

namespace {

bool in_try_region(const VornBasicBlock *bb)
{
    return bb->region != -1 && (bb->region & 0xf0) == VORN_EH_REGION_TRY;
}

const VornExceptionClause *first_clause_holding(const VornMethodHeader *header, uint32_t il_offset)
{
    for (uint32_t i = 0; i < header->num_clauses; i++) {
        const VornExceptionClause *c = &header->clauses[i];
        if (il_offset >= c->try_offset && il_offset - c->try_offset < c->try_len)
            return c;
    }
    return nullptr;
}

VornBasicBlock *block_at(VornCfg *cfg, uint32_t il_offset)
{
    if (!cfg->block_at_il_offset || il_offset >= cfg->block_at_il_offset_len)
        return nullptr;
    return cfg->block_at_il_offset[il_offset];
}

// The handler ignores the exception object and nothing in its region uses it unsafely.
bool handler_drops_exception(const VornBasicBlock *handler)
{
    if (!(handler->flags & BB_HANDLER_DROPS_EXCEPTION) || (handler->flags & BB_UNSAFE_HANDLER))
        return false;
    for (const VornBasicBlock *b = handler->next_bb; b && b->region == handler->region; b = b->next_bb)
        if (b->flags & BB_UNSAFE_HANDLER)
            return false;
    return true;
}

} // namespace

VornInst *vorn_branch_optimize_exception_target(VornCfg *cfg, VornBasicBlock *bb, const char *exc_name)
{
    if (!(cfg->opt & VORN_OPT_EXCEPTION) || !in_try_region(bb) || !cfg->method_header || !bb->cil_code ||
        !cfg->il_code_start || bb->cil_code < cfg->il_code_start)
        return nullptr;
    VornClass *exc = vorn_class_load_from_name(vorn_defaults.corlib, "System", exc_name);
    if (!exc)
        return nullptr;
    const VornExceptionClause *clause =
        first_clause_holding(cfg->method_header, (uint32_t)(bb->cil_code - cfg->il_code_start));
    if (!clause || clause->flags != VORN_EXCEPTION_CLAUSE_NONE || !clause->data.catch_class ||
        !vorn_class_is_assignable_from(clause->data.catch_class, exc))
        return nullptr;
    VornBasicBlock *handler = block_at(cfg, clause->handler_offset);
    if (!handler || !handler_drops_exception(handler))
        return nullptr;
    VornInst *br = vorn_inst_new(cfg, OP_BR);
    br->inst_target_bb = handler;
    return br;
}
