// Coalescing of block-local values into global registers (see jit-regalloc-coalesce.h). Runs on
// instructions whose global variables are already hard registers and whose block-local values
// are still vregs. The renamed vreg must have one definition in the block, no use after the
// instruction that ends in G, and no call anywhere from its definition on (call arguments name
// vregs outside the source fields). One pass records where each vreg is mentioned and the walk
// back to a definition is bounded, so a long block costs linear time.
#include "jit/regalloc/jit-regalloc-coalesce.h"

#include <cstdint>
#include <unordered_map>

#include "arch/amd64/amd64-cpu.h"
#include "eglib/goutput.h"
#include "jit/amd64/amd64-desc.h"
#include "jit/ir/jit-cfg.h"
#include "jit/ir/jit-ir.h"
#include "jit/ir/jit-print.h"
#include "jit/regalloc/jit-regalloc.h"
#include "metadata/il/method-header.h"

namespace {

constexpr int WALK_LIMIT = 32;

const char *spec_of(const VornInst *ins) { return vorn_amd64_ins_spec(ins->opcode); }
bool is_call(const VornInst *ins) { return spec_of(ins) && spec_of(ins)[VORN_INST_CLOB] == 'c'; }
bool is_global_ireg(int r) { return r >= 0 && r < VORN_MAX_IREGS && (VORN_GLOBAL_IREGS & (uint64_t(1) << r)); }
int32_t *source(VornInst *ins, int j) { return &ins->sreg1 + j; }

// Whether the instruction writes an integer register of its own choosing into dreg.
bool writes_free_ireg(const VornInst *ins)
{
    const char *spec = spec_of(ins);
    return spec && spec[0] == 'i';
}

// A store names its base register in dreg.
bool dreg_is_base(const VornInst *ins) { return spec_of(ins) && spec_of(ins)[0] == 'b'; }
bool writes_dreg(const VornInst *ins) { return spec_of(ins) && spec_of(ins)[0] && !dreg_is_base(ins); }

bool reads(VornInst *ins, int32_t reg)
{
    for (int j = 0, n = mini_op_sreg_count(ins->opcode); j < n; j++)
        if (*source(ins, j) == reg)
            return true;
    return dreg_is_base(ins) && ins->dreg == reg;
}

bool mentions(VornInst *ins, int32_t reg) { return ins->dreg == reg || reads(ins, reg); }

// Sources other than the first that name `reg`.
bool later_source_is(VornInst *ins, int32_t reg)
{
    for (int j = 1, n = mini_op_sreg_count(ins->opcode); j < n; j++)
        if (*source(ins, j) == reg)
            return true;
    return false;
}

// The instruction that ends the vreg's life in G: a copy, or a two-address operation whose first
// source is the vreg (dest and first source become one register).
bool ends_in_global(VornInst *ins)
{
    const char *spec = spec_of(ins);
    bool two_address = spec && spec[0] == 'i' && spec[VORN_INST_CLOB] == '1';
    if (!(ins->opcode == OP_MOVE || two_address) || !is_global_ireg(ins->dreg) || ins->sreg1 < VORN_MAX_IREGS)
        return false;
    return !later_source_is(ins, ins->sreg1) && !later_source_is(ins, ins->dreg);
}

// A definition may read G itself only where its code reads every source before writing dest:
// as the first source of a two-address operation, a copy or a three-operand multiply.
bool may_write_over_source(VornInst *def, int32_t g)
{
    if (!reads(def, g))
        return true;
    if (def->sreg1 != g || later_source_is(def, g))
        return false;
    const char *spec = spec_of(def);
    return spec[VORN_INST_CLOB] == '1' || def->opcode == OP_MOVE || def->opcode == OP_INT_MUL_IMM ||
           def->opcode == OP_LONG_MUL_IMM;
}

// The vreg's definition above `end`, with nothing between touching G or calling; null if none.
VornInst *definition_above(VornInst *end, int32_t vreg, int32_t g)
{
    int steps = 0;
    for (VornInst *ins = end->prev; ins && steps < WALK_LIMIT; ins = ins->prev, steps++) {
        if (ins->dreg == vreg && writes_free_ireg(ins))
            return may_write_over_source(ins, g) && spec_of(ins)[VORN_INST_CLOB] != 'c' ? ins : nullptr;
        if (mentions(ins, g) || is_call(ins) || (ins->dreg == vreg && writes_dreg(ins)))
            return nullptr;
    }
    return nullptr;
}

// Where each vreg of the block is mentioned, from one pass over it, so that checking a candidate
// costs no second walk (a block may hold a hundred thousand instructions).
struct Mentions {
    int defs = 0;
    int32_t first = -1, last = -1;
};

struct BlockFacts {
    std::unordered_map<int32_t, Mentions> vregs;
    std::unordered_map<const VornInst *, int32_t> position;
    int32_t last_call = -1;
};

void note(BlockFacts &facts, int32_t vreg, int32_t pos, bool def)
{
    if (vreg < VORN_MAX_IREGS)
        return;
    Mentions &m = facts.vregs[vreg];
    if (m.first < 0)
        m.first = pos;
    m.last = pos;
    m.defs += def;
}

BlockFacts gather(VornBasicBlock *bb)
{
    BlockFacts facts;
    int32_t pos = 0;
    for (VornInst *ins = bb->code; ins; ins = ins->next, pos++) {
        facts.position[ins] = pos;
        if (is_call(ins))
            facts.last_call = pos;
        for (int j = 0, n = mini_op_sreg_count(ins->opcode); j < n; j++)
            note(facts, *source(ins, j), pos, false);
        if (spec_of(ins) && spec_of(ins)[0])
            note(facts, ins->dreg, pos, writes_dreg(ins));
    }
    return facts;
}

// One definition in the block, no use of the vreg above it or below `end`, no call below it.
bool confined(const BlockFacts &facts, VornInst *def, VornInst *end, int32_t vreg)
{
    auto m = facts.vregs.find(vreg);
    int32_t def_pos = facts.position.at(def), end_pos = facts.position.at(end);
    return m != facts.vregs.end() && m->second.defs == 1 && m->second.first == def_pos &&
           m->second.last == end_pos && facts.last_call < def_pos;
}

void rename(VornInst *def, VornInst *end, int32_t vreg, int32_t g)
{
    def->dreg = g;
    for (VornInst *ins = def->next; ins != end; ins = ins->next) {
        for (int j = 0, n = mini_op_sreg_count(ins->opcode); j < n; j++)
            if (*source(ins, j) == vreg)
                *source(ins, j) = g;
        if (dreg_is_base(ins) && ins->dreg == vreg)
            ins->dreg = g;
    }
    end->sreg1 = g;
}

} // namespace

void vorn_regalloc_coalesce_global_dests(VornCfg *cfg, VornBasicBlock *bb)
{
    if (cfg->method_header && cfg->method_header->num_clauses)
        return;
    bool any = false;
    for (VornInst *ins = bb->code; ins && !any; ins = ins->next)
        any = ends_in_global(ins);
    if (!any)
        return;
    BlockFacts facts = gather(bb);
    for (VornInst *ins = bb->code; ins; ins = ins->next) {
        if (!ends_in_global(ins))
            continue;
        int32_t vreg = ins->sreg1, g = ins->dreg;
        VornInst *def = definition_above(ins, vreg, g);
        if (!def || !confined(facts, def, ins, vreg))
            continue;
        if (cfg->verbose > 2)
            vorneg_g_print("COALESCE R%d INTO %s\n", vreg, vorn_arch_regname(g));
        rename(def, ins, vreg, g);
    }
}
