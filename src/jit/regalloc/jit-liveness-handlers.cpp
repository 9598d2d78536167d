// Handler volatility: every variable read or written in a block an exception handler can reach
// stays in memory. Try bodies of clauses not nested in a handler are exempt. The walk over
// successors keeps its own stack, so a long chain of blocks cannot exhaust the thread's stack.
#include "jit/regalloc/jit-liveness.h"

#include <unordered_set>
#include <vector>

#include "eglib/glib.h"
#include "jit/ir/jit-cfg.h"
#include "jit/regalloc/jit-liveness-internal.h"
#include "metadata/il/method-header.h"

namespace {

// Per clause: true while the clause's try body is not inside a filter, finally or fault handler
// (as the try of a typed catch).
std::vector<uint8_t> outer_try_flags(const VornMethodHeader *header)
{
    uint32_t n = header ? header->num_clauses : 0;
    std::vector<uint8_t> outer(n, 1);
    for (int32_t i = (int32_t)n - 1; i >= 0; i--) {
        const VornExceptionClause &c = header->clauses[i];
        if (c.flags == 0)
            continue;
        for (int32_t j = i - 1; j >= 0; j--) {
            const VornExceptionClause &p = header->clauses[j];
            if (p.flags == 0 && c.handler_offset <= p.try_offset &&
                p.try_offset < c.handler_offset + c.handler_len) {
                outer[(size_t)j] = 0;
                break;
            }
            if (p.try_offset < c.try_offset)
                break;
        }
    }
    return outer;
}

// Visited blocks: the first few in a small array, then a hash set.
struct VisitedSet {
    static constexpr size_t SMALL = 16;
    VornBasicBlock *small[SMALL];
    size_t count = 0;
    std::unordered_set<VornBasicBlock *> big;

    bool contains(VornBasicBlock *bb) const
    {
        if (count <= SMALL) {
            for (size_t i = 0; i < count; i++) {
                if (small[i] == bb)
                    return true;
            }
            return false;
        }
        return big.count(bb) != 0;
    }
    void insert(VornBasicBlock *bb)
    {
        if (count < SMALL) {
            small[count++] = bb;
            return;
        }
        if (count == SMALL)
            big.insert(small, small + SMALL);
        big.insert(bb);
        count = SMALL + 1;
    }
};

void make_volatile(VornCfg *cfg, int32_t vreg)
{
    if (VornInst *var = vorn_jit_liveness_var_of_vreg(cfg, vreg))
        var->flags |= VORN_INST_VOLATILE;
}

void pessimize_block(VornCfg *cfg, VornBasicBlock *bb)
{
    for (VornInst *ins = bb->code; ins; ins = ins->next) {
        if (ins->opcode == OP_NOP)
            continue;
        const char *op_kinds = ins_get_spec(ins->opcode);
        if ((ins->dreg == -1) != (op_kinds[0] == VORN_KIND_NONE))
            vorn_assertion_message(__FILE__, __LINE__,
                                   "((ins->dreg == -1) && (regtype == ' ')) || ((ins->dreg != -1) && (regtype != ' '))");
        make_volatile(cfg, ins->dreg);
        const int32_t sregs[3] = {ins->sreg1, ins->sreg2, ins->sreg3};
        for (int i = 0; i < 3; i++) {
            if (op_kinds[1 + i] == VORN_KIND_NONE)
                continue;
            if (sregs[i] == -1)
                vorn_assertion_message(__FILE__, __LINE__, "sreg != -1");
            make_volatile(cfg, sregs[i]);
        }
    }
}

void visit_from(VornCfg *cfg, VornBasicBlock *start, VisitedSet &visited, std::vector<VornBasicBlock *> &stack)
{
    stack.push_back(start);
    while (!stack.empty()) {
        VornBasicBlock *bb = stack.back();
        stack.pop_back();
        if (visited.contains(bb))
            continue;
        pessimize_block(cfg, bb);
        visited.insert(bb);
        for (int i = bb->out_count - 1; i >= 0; i--)
            stack.push_back(bb->out_bb[i]);
    }
}

} // namespace

void vorn_liveness_handle_exception_clauses(VornCfg *cfg)
{
    std::vector<uint8_t> outer = outer_try_flags(cfg->method_header);
    VisitedSet visited;
    std::vector<VornBasicBlock *> stack;
    for (VornBasicBlock *bb = cfg->entry_bb; bb; bb = bb->next_bb) {
        // -1 outside clauses; a region naming no clause of the header is no handler either.
        int32_t clause = (bb->region >> 8) - 1;
        if (bb->region == -1 || clause < 0 || (size_t)clause >= outer.size())
            continue;
        if ((bb->region & 0xf0) == VORN_EH_REGION_TRY && outer[(size_t)clause])
            continue;
        if (cfg->verbose > 2)
            vorneg_g_print("pessimize variables in bb %d.\n", bb->block_number);
        visit_from(cfg, bb, visited, stack);
    }
}
