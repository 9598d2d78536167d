// Sparse conditional constant propagation over int32 constants and SSA dead-code elimination
// (jit-ssa-cprop.h). Lattice values only rise (unknown -> constant -> not constant), so each
// variable re-enters the work list at most twice; BB_REACHABLE marks the blocks found executable
// and stays set for SSA removal, which unlinks the others.
#include "jit/opt/jit-ssa-cprop.h"

#include <vector>

#include "eglib/glib.h"
#include "engine/patch/jump-info.h"
#include "jit/ir/jit-cfg.h"
#include "jit/ir/jit-ir.h"
#include "jit/ir/jit-print.h"
#include "jit/codegen/jit-codegen.h"
#include "jit/opt/jit-cfold.h"
#include "jit/opt/jit-ssa.h"

namespace {

// The order of the numbers is the order of the lattice. change_varstate and record_result compare
// states with >= and >, so a new state has to fit into this ranking.
constexpr uint8_t CP_UNKNOWN = 0, CP_CONSTANT = 1, CP_VARYING = 2;

// Each range runs from BEQ to BLT_UN and relies on the opcode enumeration keeping the conditional
// branches of one kind contiguous, with those two at its ends.
bool is_cond_branch(int op)
{
    return (op >= OP_LONG_BEQ && op <= OP_LONG_BLT_UN) || (op >= OP_INT_BEQ && op <= OP_INT_BLT_UN) ||
           (op >= OP_FLOAT_BEQ && op <= OP_FLOAT_BLT_UN);
}

bool is_move(int op)
{
    return op == OP_MOVE || op == OP_FMOVE || op == OP_VMOVE || op == OP_RMOVE || op == OP_XMOVE;
}

// A store can pass this test although its dreg is an address it reads, so code that treats dreg as
// a definition also has to check vorn_is_store_membase.
bool has_dest(const VornInst *ins) { return ins_get_spec(ins->opcode)[0] != VORN_KIND_NONE; }

// The jump table of a switch sequence, or null when the instruction yields none.
VornSwitchTable *switch_table(const VornInst *ins)
{
    // An OP_GOT_ENTRY does not carry the table itself. Its inst_p1 points to the instruction that
    // does, and that one is tested below.
    const VornInst *yield = ins;
    if (ins->opcode == OP_GOT_ENTRY)
        yield = static_cast<const VornInst *>(ins->inst_p1);
    if (!yield)
        return nullptr;
    bool is_table = yield->opcode == OP_SWITCH || yield->opcode == OP_JUMP_TABLE ||
                    (yield->opcode == OP_AOTCONST && yield->inst_c1 == VORN_PATCH_INFO_SWITCH);
    return is_table ? static_cast<VornSwitchTable *>(yield->inst_p0) : nullptr;
}

// Working state of one propagation run. Tracked variables have their lattice state in
// var_records[].cpstate and their value in carray; other registers have the carray entry alone,
// where null means no known constant.
struct Cprop {
    VornCfg *cfg;
    std::vector<VornInst *> carray; // per vreg: the constant it holds
    // Reachable blocks still to be evaluated, taken from the back. record_result can put a block
    // here again after its first visit.
    std::vector<VornBasicBlock *> blocks;
    std::vector<uint32_t> vars; // variable indexes, newest last
    std::vector<bool> var_queued;

    VornInst *constant(int32_t vreg) const
    {
        return vreg >= 0 && (size_t)vreg < carray.size() ? carray[vreg] : nullptr;
    }
    // Passing null withdraws a constant. The array is sized from vreg_counter when the run starts,
    // so a register numbered beyond that grows it here.
    void set_constant(int32_t vreg, VornInst *k)
    {
        if (vreg < 0)
            return;
        if ((size_t)vreg >= carray.size())
            carray.resize((size_t)vreg + 1);
        carray[vreg] = k;
    }
    VornMethodVar &rec(uint32_t index) { return cfg->var_records[index]; }
};

// BB_REACHABLE doubles as the "already queued" mark, so a block enters the list once through this
// function. A block that carries the flag before the run begins would therefore not be evaluated.
void add_cprop_bb(Cprop &cp, VornBasicBlock *bb)
{
    if (cp.cfg->verbose >= 2)
        vorneg_g_print("\tAdd BB%d to worklist\n", bb->block_number);
    if (bb->flags & BB_REACHABLE)
        return;
    bb->flags |= BB_REACHABLE;
    cp.blocks.push_back(bb);
}

// Puts the variable on the list whose uses propagate re-evaluates. The bit in var_queued keeps a
// variable from being listed twice at the same time.
void queue_var(Cprop &cp, uint32_t index)
{
    if (index >= cp.var_queued.size())
        cp.var_queued.resize(index + 1);
    if (cp.var_queued[index])
        return;
    cp.var_queued[index] = true;
    cp.vars.push_back(index);
}

// Raises a variable's state and queues its uses. A request for the same or a lower state is
// ignored, which is what makes the propagation end: after unknown to constant 5 to varying,
// nothing can move the variable again.
void change_varstate(Cprop &cp, VornInst *var, uint8_t state, VornInst *k)
{
    VornMethodVar &rec = cp.rec((uint32_t)var->inst_c0);
    if (rec.cpstate >= state)
        return;
    rec.cpstate = state;
    if (cp.cfg->verbose >= 2)
        vorneg_g_print("\tState of R%d set to %d\n", var->dreg, state);
    if (state == CP_CONSTANT)
        g_assertf(k, "%s", "c0");
    // Going to varying has to erase the old constant, because source_state looks at carray before
    // it looks at cpstate.
    cp.set_constant(var->dreg, state == CP_CONSTANT ? k : nullptr);
    queue_var(cp, (uint32_t)var->inst_c0);
}

// The meet over the phi's arguments whose definitions can execute.
void visit_phi(Cprop &cp, VornInst *phi)
{
    VornCfg *cfg = cp.cfg;
    VornInst *phi_var = vorn_ssa_tracked_var(cfg, phi->dreg); // the version the phi defines
    if (!phi_var)
        return;
    VornInst *candidate = nullptr;
    for (int32_t i = 1; i <= phi->inst_phi_args[0]; ++i) {
        VornInst *arg = vorn_ssa_tracked_var(cfg, phi->inst_phi_args[i]);
        if (!arg) {
            change_varstate(cp, phi_var, CP_VARYING, nullptr);
            return;
        }
        VornMethodVar &rec = cp.rec((uint32_t)arg->inst_c0);
        // A definition in a block not yet reached is left out of the meet. With arguments 5 from a
        // reached block and 7 from an unreached one the phi is constant 5; when the second block
        // is reached, its definition rises to 7, the phi is visited again as a use and becomes
        // varying.
        if (rec.def_bb && !(rec.def_bb->flags & BB_REACHABLE))
            continue;
        // A variable without a defining instruction has a value unknown to this pass, so it rules
        // out a constant just as a varying argument does.
        if (!rec.def || rec.cpstate == CP_VARYING) {
            change_varstate(cp, phi_var, CP_VARYING, nullptr);
            return;
        }
        // Skipping an unknown argument is optimistic. It is sound because the argument's later
        // rise queues its uses, this phi among them.
        if (rec.cpstate == CP_UNKNOWN)
            continue;
        VornInst *k = cp.constant(arg->dreg);
        g_assertf(k, "%s", "carray [var->dreg]");
        if (!candidate) {
            candidate = k;
        } else if (candidate->opcode != OP_ICONST || k->opcode != OP_ICONST || candidate->inst_c0 != k->inst_c0) {
            change_varstate(cp, phi_var, CP_VARYING, nullptr);
            return;
        }
    }
    // All arguments were unknown or unreached, so the phi stays unknown and waits for one of them
    // to rise.
    if (!candidate)
        return;
    g_assertf(candidate->opcode == OP_ICONST, "%s", "c0->opcode == OP_ICONST");
    change_varstate(cp, phi_var, CP_CONSTANT, candidate);
}

// Queues the successors a branch can still take. The fold flags come from visit_inst, which sets
// them on a conditional branch when it evaluates the instruction in front; with neither flag set,
// both targets are queued.
void visit_branch(Cprop &cp, VornInst *ins)
{
    if (ins->opcode == OP_BR) {
        add_cprop_bb(cp, ins->inst_target_bb);
    } else if (is_cond_branch(ins->opcode)) {
        if (!(ins->flags & VORN_INST_CFOLD_NOT_TAKEN))
            add_cprop_bb(cp, ins->inst_true_bb);
        if (!(ins->flags & VORN_INST_CFOLD_TAKEN))
            add_cprop_bb(cp, ins->inst_false_bb);
    }
}

// A register that is not a tracked variable has no unknown state: without a recorded constant it
// counts as varying, which errs on the side of not folding.
uint8_t source_state(Cprop &cp, int32_t sreg)
{
    if (cp.constant(sreg))
        return CP_CONSTANT;
    if (VornInst *var = vorn_ssa_tracked_var(cp.cfg, sreg))
        return cp.rec((uint32_t)var->inst_c0).cpstate;
    return CP_VARYING;
}

// The lattice value of one instruction with one or two sources, or none, or three.
uint8_t evaluate(Cprop &cp, VornInst *ins, VornInst **k)
{
    *k = nullptr;
    if (ins->opcode == OP_ICONST) {
        *k = ins;
        return CP_CONSTANT;
    }
    int count = mini_op_sreg_count(ins->opcode);
    // Opcodes without sources, other than OP_ICONST, and those with three sources are not folded,
    // so their results go straight to varying.
    if (count == 0 || count == 3)
        return CP_VARYING;
    uint8_t s1 = source_state(cp, ins->sreg1);
    // For a one-source opcode the missing operand is treated as constant, so that sreg1 alone
    // decides.
    uint8_t s2 = count == 2 ? source_state(cp, ins->sreg2) : CP_CONSTANT;
    // Varying wins over unknown. An unknown source next to a constant one leaves the result
    // unknown, to be settled when that source rises.
    if (s1 != CP_CONSTANT || s2 != CP_CONSTANT)
        return s1 == CP_VARYING || s2 == CP_VARYING ? CP_VARYING : CP_UNKNOWN;
    // A destination that already holds a constant keeps it and is not folded again on a repeated
    // visit.
    if (has_dest(ins) && cp.constant(ins->dreg)) {
        *k = cp.constant(ins->dreg);
        return CP_CONSTANT;
    }
    *k = vorn_constant_fold_ins(cp.cfg, ins, cp.constant(ins->sreg1), count == 2 ? cp.constant(ins->sreg2) : nullptr,
                                false);
    if (*k && (*k)->opcode != OP_ICONST)
        *k = nullptr; // the lattice holds int32 constants only (a 64-bit or float fold is not one)
    if (*k && cp.cfg->verbose >= 2) {
        vorneg_g_print("\t cfold -> ");
        vorn_print_ins(*k);
    }
    return *k ? CP_CONSTANT : CP_VARYING;
}

// Stores an evaluation result by kind of destination: a tracked variable goes through
// change_varstate and wakes its uses, while any other register only has its carray entry updated.
void record_result(Cprop &cp, VornBasicBlock *bb, VornInst *ins, uint8_t v, VornInst *k)
{
    if (!has_dest(ins) || ins->dreg == -1)
        return;
    VornInst *var = vorn_ssa_tracked_var(cp.cfg, ins->dreg);
    if (!var) {
        if (cp.cfg->vreg_to_var_map && ins->dreg < cp.cfg->vreg_to_var_size && cp.cfg->vreg_to_var_map[ins->dreg])
            return; // an excluded variable: never a constant
        if (v == CP_CONSTANT) {
            cp.set_constant(ins->dreg, k);
        } else if (cp.constant(ins->dreg)) {
            // The register has lost a constant that later instructions may have read. It has no
            // use list to follow, so its whole block is evaluated again. The push bypasses
            // add_cprop_bb, which would return at once because the block is already marked
            // reachable.
            cp.set_constant(ins->dreg, nullptr);
            bool queued = false;
            for (VornBasicBlock *b : cp.blocks)
                queued |= b == bb;
            if (!queued)
                cp.blocks.push_back(bb);
        }
        return;
    }
    // A varying variable cannot change any more. When the result is unknown, neither case below
    // applies and the variable is left as it is.
    if (cp.rec((uint32_t)var->inst_c0).cpstate > CP_CONSTANT)
        return;
    if (v == CP_VARYING)
        change_varstate(cp, var, CP_VARYING, nullptr);
    else if (v == CP_CONSTANT)
        change_varstate(cp, var, CP_CONSTANT, k);
}

// The targets of a switch sequence that can execute.
void visit_switch(Cprop &cp, VornInst *ins, VornSwitchTable *table)
{
    VornInst *add = ins->next;
    if (!add || add->opcode != OP_LONG_ADD) {
        for (int32_t i = 0; i < table->table_size; ++i)
            add_cprop_bb(cp, table->table[i]);
        return;
    }
    g_assertf(add->sreg1 == ins->dreg, "%s", "ins->next->sreg1 == ins->dreg");
    VornInst *c = cp.constant(add->sreg2);
    if (!c) {
        for (int32_t i = 0; i < table->table_size; ++i)
            add_cprop_bb(cp, table->table[i]);
        return;
    }
    // The added value is a byte offset with eight bytes per entry, so 16 selects table[2]. An
    // offset outside the table makes none of its targets reachable.
    int32_t index = (int32_t)(c->inst_c0 >> 3);
    if (index >= 0 && index < table->table_size)
        add_cprop_bb(cp, table->table[index]);
}

// Evaluates one instruction, and goes on to the next one only when that is a conditional branch. A
// comparison and its branch must be handled together, since the comparison has no destination
// whose uses could bring the branch back.
void visit_inst(Cprop &cp, VornBasicBlock *bb, VornInst *ins)
{
    for (; ins; ins = ins->next) {
        if (cp.cfg->verbose >= 2)
            vorn_print_ins(ins);
        if (ins->opcode == OP_NOP)
            return;
        // Phis leave before the operand checks below because their inputs are in inst_phi_args and
        // not in the source registers.
        if (vorn_is_phi(ins->opcode)) {
            visit_phi(cp, ins);
            return;
        }
        if (vorn_is_store_membase(ins->opcode))
            return;
        if (ins->sreg1 == -1 && ins->sreg2 == -1 && !has_dest(ins)) {
            visit_branch(cp, ins);
            return;
        }
        VornInst *k;
        uint8_t v = evaluate(cp, ins, &k);
        record_result(cp, bb, ins, v, k);
        if (VornSwitchTable *table = switch_table(ins))
            visit_switch(cp, ins, table);
        // An OP_SWITCH marks all its targets reachable, whatever visit_switch found out about the
        // index.
        if (ins->opcode == OP_SWITCH && ins->inst_p0) {
            auto *table = static_cast<VornSwitchTable *>(ins->inst_p0);
            for (int32_t i = 0; i < table->table_size; ++i)
                add_cprop_bb(cp, table->table[i]);
        }
        VornInst *next = ins->next;
        if (!next || !is_cond_branch(next->opcode))
            return;
        // Flags from an earlier visit are cleared first, because the comparison may have folded
        // then and no longer do so. A loop test that was constant on the first pass must end with
        // neither flag, so that visit_branch queues both sides.
        next->flags &= (uint8_t)~(VORN_INST_CFOLD_TAKEN | VORN_INST_CFOLD_NOT_TAKEN);
        if (k) {
            g_assertf(k->opcode == OP_ICONST, "%s", "c0->opcode == OP_ICONST");
            // A nonzero fold result means the condition holds and the branch goes to inst_true_bb.
            next->flags |= k->inst_c0 ? VORN_INST_CFOLD_TAKEN : VORN_INST_CFOLD_NOT_TAKEN;
        }
    }
}

// Tells propagate whether the last instruction picks the successors. If it does not, control falls
// through and all outgoing edges count as executable.
bool ends_in_branch(const VornBasicBlock *bb)
{
    const VornInst *last = bb->last_ins;
    return last && (last->opcode == OP_SWITCH || last->opcode == OP_BR || last->opcode == OP_BR_REG ||
                    is_cond_branch(last->opcode));
}

// Evaluates one block, then drains the variable list before taking the next block. Both lists grow
// while they are processed, and the run ends when both are empty.
void propagate(Cprop &cp)
{
    VornCfg *cfg = cp.cfg;
    while (!cp.blocks.empty()) {
        VornBasicBlock *bb = cp.blocks.back();
        cp.blocks.pop_back();
        g_assert(bb->flags & BB_REACHABLE);
        if (!ends_in_branch(bb))
            for (int32_t i = 0; i < bb->out_count; ++i)
                add_cprop_bb(cp, bb->out_bb[i]);
        if (cfg->verbose >= 2)
            vorneg_g_print("\nSSA CONSPROP BB%d:\n", bb->block_number);
        for (VornInst *ins = bb->code; ins; ins = ins->next)
            visit_inst(cp, bb, ins);
        while (!cp.vars.empty()) {
            uint32_t index = cp.vars.back();
            cp.vars.pop_back();
            // Cleared before the uses are visited, so that a variable whose state rises during
            // those visits can be queued again.
            cp.var_queued[index] = false;
            for (auto *use = static_cast<VornSsaUse *>(cp.rec(index).uses); use; use = use->next)
                if (use->bb->flags & BB_REACHABLE)
                    visit_inst(cp, use->bb, use->ins);
        }
    }
}

// Removes the edge from bb to target with target's phi arguments for it.
void drop_edge(VornCfg *cfg, VornBasicBlock *bb, VornBasicBlock *target)
{
    int32_t i = 0;
    while (i < target->in_count && target->in_bb[i] != bb)
        ++i;
    if (i >= target->in_count)
        return; // already dropped (a table naming the target twice)
    // The phi argument goes first, because i is the edge's position in in_bb and loses its meaning
    // once the edge is unlinked.
    vorn_ssa_drop_phi_arg(target, i);
    vorn_unlink_bblock(cfg, bb, target);
}

// Turns a conditional branch with a known outcome into OP_BR. Without a fold flag the branch is
// left alone.
void fold_branch(VornCfg *cfg, VornBasicBlock *bb, VornInst *ins)
{
    bool taken = ins->flags & VORN_INST_CFOLD_TAKEN;
    if (!taken && !(ins->flags & VORN_INST_CFOLD_NOT_TAKEN))
        return;
    VornBasicBlock *keep = taken ? ins->inst_true_bb : ins->inst_false_bb;
    VornBasicBlock *drop = taken ? ins->inst_false_bb : ins->inst_true_bb;
    // When both sides name the same block there is one edge to keep, and dropping it would cut off
    // the target that is still needed.
    if (drop != keep)
        drop_edge(cfg, bb, drop);
    ins->opcode = OP_BR;
    ins->inst_target_bb = keep;
    ins->flags &= (uint8_t)~(VORN_INST_CFOLD_TAKEN | VORN_INST_CFOLD_NOT_TAKEN);
}

// Replaces a table jump with a constant index by a direct branch. The expected sequence is table
// address, OP_LONG_ADD of the scaled index, OP_LOAD_MEMBASE, then the jump.
void fold_switch(Cprop &cp, VornBasicBlock *bb, VornInst *ins, VornSwitchTable *table)
{
    VornCfg *cfg = cp.cfg;
    VornInst *add = ins->next;
    if (!add || add->opcode != OP_LONG_ADD)
        return;
    g_assertf(add->sreg1 == ins->dreg, "%s", "ins->next->sreg1 == ins->dreg");
    g_assertf(add->next && add->next->opcode == OP_LOAD_MEMBASE, "%s", "ins->next->next->opcode == OP_LOAD_MEMBASE");
    VornInst *c = cp.constant(add->sreg2);
    VornInst *jump = add->next->next;
    if (!c) {
        if (cfg->verbose >= 2) {
            vorneg_g_print("\tNo cfold on ");
            vorn_print_ins(ins);
        }
        return;
    }
    int32_t index = (int32_t)(c->inst_c0 >> 3);
    if (index < 0 || index >= table->table_size) {
        for (int32_t i = 0; i < table->table_size; ++i)
            drop_edge(cfg, bb, table->table[i]);
        vorn_nullify_ins(ins);
        vorn_nullify_ins(add);
        if (jump)
            vorn_nullify_ins(jump);
        return;
    }
    // Checked before any edge is touched, so a sequence ending in something else is left whole.
    if (!jump || jump->opcode != OP_BR_REG)
        return;
    if (cfg->verbose >= 2) {
        vorneg_g_print("\tcfold on ");
        vorn_print_ins(ins);
    }
    VornBasicBlock *target = table->table[index];
    // Entries are compared by block and not by position, since several entries may share the
    // chosen block. With the table A, B, A and offset 16, index 2 selects A and only the edge to B
    // is dropped, although entry 0 is not the selected one.
    for (int32_t i = 0; i < table->table_size; ++i)
        if (table->table[i] != target)
            drop_edge(cfg, bb, table->table[i]);
    jump->opcode = OP_BR;
    jump->sreg1 = -1;
    jump->inst_target_bb = target;
    vorn_nullify_ins(ins);
    vorn_nullify_ins(add);
}

// Rewrites one instruction from the final lattice: a constant result becomes OP_ICONST, a constant
// right operand becomes an immediate, and decided branches and switches are folded.
void apply_to_instruction(Cprop &cp, VornBasicBlock *bb, VornInst *ins)
{
    VornCfg *cfg = cp.cfg;
    const char *spec = ins_get_spec(ins->opcode);
    if (!has_dest(ins)) {
        if (is_cond_branch(ins->opcode))
            fold_branch(cfg, bb, ins);
        return;
    }
    if (vorn_is_store_membase(ins->opcode))
        return;
    VornInst *k = cp.constant(ins->dreg);
    // The rewrite is limited to integer destinations numbered 16 or higher; lower registers keep
    // the instruction that writes them.
    if (k && spec[0] == VORN_KIND_IREG && ins->dreg >= 16) {
        g_assertf(k->opcode == OP_ICONST, "%s", "carray [ins->dreg]->opcode == OP_ICONST");
        ins->opcode = OP_ICONST;
        ins->inst_c0 = k->inst_c0;
        // OP_ICONST reads nothing, so the old operands are cleared.
        ins->sreg1 = ins->sreg2 = ins->sreg3 = -1;
        return;
    }
    // The result is not constant but the second operand is. If R19 holds 5, an operation on R18
    // and R19 takes its immediate form with inst_imm 5 and reads R18 alone; -1 from the lookup
    // means that the opcode has no such form.
    if (mini_op_sreg_count(ins->opcode) == 2 && cp.constant(ins->sreg2)) {
        int imm = vorn_op_to_op_imm(ins->opcode);
        if (imm != -1) {
            ins->opcode = (uint16_t)imm;
            ins->inst_imm = cp.constant(ins->sreg2)->inst_c0;
            ins->sreg2 = -1;
        }
    }
    // This happens at the table instruction, before the walk reaches the add behind it. Were the
    // add handled first, the step above could give it an immediate opcode and fold_switch would no
    // longer recognise the sequence.
    if (VornSwitchTable *table = switch_table(ins))
        fold_switch(cp, bb, ins, table);
}

void apply(Cprop &cp)
{
    for (VornBasicBlock *bb = cp.cfg->entry_bb->next_bb; bb; bb = bb->next_bb)
        for (VornInst *ins = bb->code; ins; ins = ins->next)
            if (ins->opcode != OP_NOP)
                apply_to_instruction(cp, bb, ins);
}

// The rewriting above removes reads without updating the use lists, so the lists are discarded and
// the flag is cleared. vorn_ssa_deadce then sees the missing flag and rebuilds them.
void clear_def_use(VornCfg *cfg)
{
    for (uint32_t i = 0; i < cfg->num_vars; ++i) {
        cfg->var_records[i].def = nullptr;
        cfg->var_records[i].uses = nullptr;
    }
    cfg->comp_done &= ~VORN_COMP_SSA_DEF_USE;
}

// --- dead-code elimination -----------------------------------------------------------------------

VornInst *def_of(VornCfg *cfg, uint32_t index) { return static_cast<VornInst *>(cfg->var_records[index].def); }

// Replaces one operand per call. The lists hold one entry per operand, so an instruction reading
// R5 twice is listed twice and gets its second operand replaced on the second call.
void rewrite_use(VornCfg *cfg, VornInst *use, int32_t from, int32_t to)
{
    const char *spec = ins_get_spec(use->opcode);
    int32_t *slots[3] = {&use->sreg1, &use->sreg2, &use->sreg3};
    for (int i = 0; i < VORN_MAX_SRC_REGS; ++i) {
        if (spec[1 + i] != VORN_KIND_NONE && *slots[i] == from) {
            *slots[i] = to;
            return;
        }
    }
    // The dreg of a store is the address it reads, so it counts as a use here.
    if (vorn_is_store_membase(use->opcode) && use->dreg == from) {
        use->dreg = to;
        return;
    }
    if (!vorn_is_phi(use->opcode))
        g_assert_not_reached();
    int32_t i = use->inst_phi_args[0];
    while (i > 0 && use->inst_phi_args[i] != from)
        --i;
    g_assert(i > 0);
    use->inst_phi_args[i] = to;
    (void)cfg;
}

// Uses of a copy read its source instead.
void propagate_copies(VornCfg *cfg)
{
    for (uint32_t i = 0; i < cfg->num_vars; ++i) {
        VornInst *def = def_of(cfg, i);
        if (!def || !is_move(def->opcode))
            continue;
        VornInst *src = vorn_ssa_tracked_var(cfg, def->sreg1);
        if (!src || !def_of(cfg, (uint32_t)src->inst_c0) || vorn_is_phi(def_of(cfg, (uint32_t)src->inst_c0)->opcode))
            continue;
        int32_t from = cfg->var_insts[i]->dreg;
        for (auto *use = static_cast<VornSsaUse *>(cfg->var_records[i].uses); use; use = use->next) {
            rewrite_use(cfg, use->ins, from, src->dreg);
            vorn_ssa_add_use(cfg, (uint32_t)src->inst_c0, use->bb, use->ins);
        }
        // With its uses gone, the copy looks dead to remove_dead_definitions, which deletes it.
        cfg->var_records[i].uses = nullptr;
    }
}

// Unlinks the first entry for the instruction and no more. A phi that names the variable in two
// arguments calls this twice.
void forget_use(VornCfg *cfg, uint32_t index, VornInst *ins)
{
    auto **link = reinterpret_cast<VornSsaUse **>(&cfg->var_records[index].uses);
    while (*link && (*link)->ins != ins)
        link = &(*link)->next;
    if (*link)
        *link = (*link)->next;
}

// A phi in a loop may name its own result as an argument. If that is the one remaining use, no
// other instruction reads the value and the phi can go.
bool only_self_used(VornCfg *cfg, uint32_t index, VornInst *def)
{
    auto *uses = static_cast<VornSsaUse *>(cfg->var_records[index].uses);
    return !uses || (!uses->next && uses->ins == def);
}

// Definitions nothing reads go, and what they read is looked at again.
void remove_dead_definitions(VornCfg *cfg)
{
    std::vector<uint32_t> work;
    for (uint32_t i = 0; i < cfg->num_vars; ++i)
        work.push_back(i);
    while (!work.empty()) {
        uint32_t index = work.back();
        work.pop_back();
        VornInst *def = def_of(cfg, index);
        if (!def || def->opcode == OP_NOP || !only_self_used(cfg, index, def))
            continue;
        if (vorn_is_phi(def->opcode)) {
            for (int32_t i = def->inst_phi_args[0]; i >= 1; --i) {
                if (VornInst *arg = vorn_ssa_tracked_var(cfg, def->inst_phi_args[i])) {
                    work.push_back((uint32_t)arg->inst_c0);
                    forget_use(cfg, (uint32_t)arg->inst_c0, def);
                }
            }
        } else if (is_move(def->opcode)) {
            if (VornInst *src = vorn_ssa_tracked_var(cfg, def->sreg1)) {
                work.push_back((uint32_t)src->inst_c0);
                forget_use(cfg, (uint32_t)src->inst_c0, def);
            }
        } else if (def->opcode != OP_ICONST && def->opcode != OP_I8CONST && def->opcode != OP_VZERO &&
                   def->opcode != OP_XZERO) {
            continue;
        }
        vorn_nullify_ins(def);
        cfg->var_records[index].reg = -1;
    }
}

} // namespace

// The lists are built by prepending and are not emptied first, so the old ones must have been
// discarded; the assertion on the flag guards against recording each use twice.
void vorn_ssa_create_def_use(VornCfg *cfg)
{
    g_assert(!(cfg->comp_done & VORN_COMP_SSA_DEF_USE));
    for (VornBasicBlock *bb = cfg->entry_bb; bb; bb = bb->next_bb) {
        for (VornInst *ins = bb->code; ins; ins = ins->next) {
            if (ins->opcode == OP_NOP)
                continue;
            const char *spec = ins_get_spec(ins->opcode);
            int32_t sregs[3] = {ins->sreg1, ins->sreg2, ins->sreg3};
            for (int i = 0; i < VORN_MAX_SRC_REGS; ++i)
                if (spec[1 + i] != VORN_KIND_NONE)
                    if (VornInst *var = vorn_ssa_tracked_var(cfg, sregs[i]))
                        vorn_ssa_add_use(cfg, (uint32_t)var->inst_c0, bb, ins);
            // A store reads its dreg as an address, so it is entered as a use here and kept out of
            // the definitions further down.
            bool store = vorn_is_store_membase(ins->opcode);
            if (store)
                if (VornInst *var = vorn_ssa_tracked_var(cfg, ins->dreg))
                    vorn_ssa_add_use(cfg, (uint32_t)var->inst_c0, bb, ins);
            if (vorn_is_phi(ins->opcode)) {
                for (int32_t i = ins->inst_phi_args[0]; i >= 1; --i) {
                    // insert_phi fills the arguments with -1, so one that is still -1 belongs to
                    // an edge the renaming walk did not fill in.
                    g_assertf(ins->inst_phi_args[i] != -1, "%s", "ins->inst_phi_args [i] != -1");
                    if (VornInst *var = vorn_ssa_tracked_var(cfg, ins->inst_phi_args[i]))
                        vorn_ssa_add_use(cfg, (uint32_t)var->inst_c0, bb, ins);
                }
            }
            if (!store && spec[0] != VORN_KIND_NONE)
                if (VornInst *var = vorn_ssa_tracked_var(cfg, ins->dreg)) {
                    cfg->var_records[var->inst_c0].def = ins;
                    cfg->var_records[var->inst_c0].def_bb = bb;
                }
        }
    }
    cfg->comp_done |= VORN_COMP_SSA_DEF_USE;
}

// Runs the analysis to its end before apply changes any instruction, because a constant found
// early may still turn varying.
void vorn_ssa_cprop(VornCfg *cfg)
{
    Cprop cp{cfg, std::vector<VornInst *>((size_t)cfg->vreg_counter + 1), {}, {}, {}};
    if (!(cfg->comp_done & VORN_COMP_SSA_DEF_USE))
        vorn_ssa_create_def_use(cfg);
    // Variables with a definition start optimistically as unknown. One without a defining
    // instruction, such as an argument still holding its incoming value, can have any value and
    // starts as varying.
    for (uint32_t i = 0; i < cfg->num_vars; ++i)
        cfg->var_records[i].cpstate = cfg->var_records[i].def ? CP_UNKNOWN : CP_VARYING;
    add_cprop_bb(cp, cfg->entry_bb);
    // Blocks with a nonzero region are taken as reachable from the start, without waiting for an
    // edge from an evaluated block.
    for (VornBasicBlock *bb = cfg->entry_bb->next_bb; bb; bb = bb->next_bb)
        if (bb->region != 0)
            add_cprop_bb(cp, bb);
    propagate(cp);
    apply(cp);
    clear_def_use(cfg);
    // Tells vorn_ssa_remove that BB_REACHABLE can be relied on, so that it unlinks the blocks
    // without it.
    cfg->comp_done |= VORN_COMP_REACHABILITY;
}

// Copies are forwarded first, since that is what leaves the moves without uses for the removal
// that follows.
void vorn_ssa_deadce(VornCfg *cfg)
{
    g_assert(cfg->comp_done & VORN_COMP_SSA);
    if (!(cfg->comp_done & VORN_COMP_SSA_DEF_USE))
        vorn_ssa_create_def_use(cfg);
    g_assertf(cfg->comp_done & VORN_COMP_SSA_DEF_USE, "%s", "(cfg->comp_done & VORN_COMP_SSA_DEF_USE)");
    propagate_copies(cfg);
    if (cfg->verbose >= 4)
        for (VornBasicBlock *bb = cfg->entry_bb; bb; bb = bb->next_bb)
            vorn_print_bb(bb, "AFTER SSA COPYPROP");
    remove_dead_definitions(cfg);
}
