// If-conversion (jit-branch-opts.h): a diamond or triangle whose arms each set one integer
// register with one side-effect-free instruction becomes straight-line code with a conditional
// move, and a two-sided range check (below 0, above a limit) becomes one unsigned compare. The
// arms' instructions run before the compare, so they may neither read a value the compare
// produces nor change a compare source; their results go to fresh registers until the move.
#include "jit/opt/jit-branch-opts.h"

#include <initializer_list>

#include "eglib/glib.h"
#include "jit/ir/jit-cfg.h"
#include "jit/regalloc/jit-global-vregs.h"
#include "jit/opt/jit-local-propagation.h"
#include "jit/ir/jit-print.h"

namespace {

// Conditional moves by relation (EQ, NE, LE, GE, LT, GT, then the unsigned four).
const uint16_t int_cmov_opcodes[10] = {OP_CMOV_IEQ, OP_CMOV_INE_UN, OP_CMOV_ILE,    OP_CMOV_IGE,    OP_CMOV_ILT,
                                       OP_CMOV_IGT, OP_CMOV_ILE_UN, OP_CMOV_IGE_UN, OP_CMOV_ILT_UN, OP_CMOV_IGT_UN};
// Kept in the same order as the int table, because new_cmov indexes either one with the same
// relation value.
const uint16_t long_cmov_opcodes[10] = {OP_CMOV_LEQ, OP_CMOV_LNE_UN, OP_CMOV_LLE,    OP_CMOV_LGE,    OP_CMOV_LLT,
                                        OP_CMOV_LGT, OP_CMOV_LLE_UN, OP_CMOV_LGE_UN, OP_CMOV_LLT_UN, OP_CMOV_LGT_UN};

constexpr int SKIP_BOTH = VORN_FIRST_FILTER_IL_SEQ_POINT | VORN_FIRST_FILTER_NOP;

VornInst *first_real(VornInst *ins) { return vorn_bb_first_inst(ins, SKIP_BOTH); }

// Floating-point compares are absent on purpose of the tables above, which hold integer moves
// only; final_condition turns down a block whose branch follows some other instruction.
bool is_compare(int op)
{
    return op == OP_COMPARE || op == OP_COMPARE_IMM || op == OP_ICOMPARE || op == OP_ICOMPARE_IMM ||
           op == OP_LCOMPARE || op == OP_LCOMPARE_IMM;
}

// Nothing but nops, sequence points and a final br after ins.
bool alone_in_block(VornInst *ins)
{
    // The arm is emptied and thrown away once its instruction has moved, so anything else found in
    // it would be lost.
    VornInst *next = first_real(ins->next);
    return !next || (next->opcode == OP_BR && !first_real(next->next));
}

// An arm's instruction that may run unconditionally: one integer result, no side effects.
bool movable(VornInst *ins)
{
    // After conversion the instruction runs whichever way the branch would have gone, hence the
    // side-effect test. The result must be an integer register because the conditional moves here
    // handle no other kind.
    return ins && ins->dreg != -1 && alone_in_block(ins) && vorn_ins_no_side_effects(ins) &&
           ins_get_spec(ins->opcode)[VORN_INST_DEST] == VORN_KIND_IREG;
}

// A block's closing test. A null branch means there is no usable one, and the other two fields
// then carry no meaning, so callers check branch first.
struct Cond {
    VornInst *branch;
    VornInst *compare;
    VornCompType type;
};

// bb's final integer compare-and-branch, or a null branch.
Cond final_condition(VornBasicBlock *bb)
{
    Cond c{vorn_bb_last_inst(bb->last_ins), nullptr, CMP_TYPE_F};
    if (!c.branch || !vorn_is_int_cond_branch(c.branch->opcode))
        return {nullptr, nullptr, CMP_TYPE_F};
    c.compare = vorn_bb_last_inst(c.branch->prev);
    if (!c.compare || !is_compare(c.compare->opcode))
        return {nullptr, nullptr, CMP_TYPE_F};
    // The generic compares do not state a width, so branch and compare are judged together. Only
    // the 32-bit and 64-bit integer types pass, one for each conditional-move table.
    c.type = vorn_opcode_to_type(c.branch->opcode, c.compare->opcode);
    if (c.type != CMP_TYPE_I && c.type != CMP_TYPE_L)
        return {nullptr, nullptr, CMP_TYPE_F};
    return c;
}

// Unlinks ins but leaves its opcode and operands intact, so the same instruction can be inserted
// into another block. Its own links are cleared only after both neighbours, or the block's ends,
// have been patched from them.
void take_out(VornBasicBlock *bb, VornInst *ins)
{
    if (ins->prev)
        ins->prev->next = ins->next;
    else
        bb->code = ins->next;
    if (ins->next)
        ins->next->prev = ins->prev;
    else
        bb->last_ins = ins->prev;
    ins->prev = ins->next = nullptr;
}

// The move is two-address: dreg is also the first source, so it keeps its old value when rel does
// not hold and takes src when it does. It must follow the compare directly, since it consumes that
// result.
VornInst *new_cmov(VornCfg *cfg, const Cond &c, VornCompRelation rel, int32_t dreg, int32_t src)
{
    const uint16_t *table = c.type == CMP_TYPE_L ? long_cmov_opcodes : int_cmov_opcodes;
    VornInst *cmov = vorn_inst_new(cfg, table[rel]);
    cmov->dreg = cmov->sreg1 = dreg;
    cmov->sreg2 = src;
    cmov->cil_code = c.branch->cil_code;
    return cmov;
}

void print_candidates(const char *title, VornBasicBlock *bb, std::initializer_list<VornInst *> list)
{
    vorneg_g_print(title, bb->block_number);
    for (VornInst *ins : list)
        vorn_print_ins(ins);
}

// Callers unlink the block's edges first. Because next_bb ends up null, a walk over the blocks
// must stand on the converted block and never on a removed arm.
void clear_block(VornCfg *cfg, VornBasicBlock *b)
{
    vorn_remove_bblock(cfg, b);
    b->code = b->last_ins = nullptr;
    b->next_bb = nullptr;
}

// The join merges into bb when bb now is its only way in.
bool merge_join(VornCfg *cfg, VornBasicBlock *bb, VornBasicBlock *join)
{
    // With another predecessor left, the join has to stay a block of its own and bb reaches it
    // through its br. The exit block and a block of a different region are likewise never
    // absorbed.
    if (join->in_count != 1 || join == cfg->exit_bb || join->region != bb->region)
        return false;
    vorn_merge_basic_blocks(cfg, bb, join);
    return true;
}

// Overwrites the branch's opcode and target, so a caller must have read the relation and the true
// and false targets before this call.
void branch_to(VornCfg *cfg, VornBasicBlock *bb, VornInst *branch, VornBasicBlock *target)
{
    branch->opcode = OP_BR;
    branch->inst_target_bb = target;
    vorn_link_bblock(cfg, bb, target);
}

// Whether the branch's two targets are a and b.
bool targets_are(const VornInst *branch, const VornBasicBlock *a, const VornBasicBlock *b)
{
    return (branch->inst_true_bb == a && branch->inst_false_bb == b) ||
           (branch->inst_true_bb == b && branch->inst_false_bb == a);
}

// Both arms set the same register r. For "if (a < b) r = 1; else r = 2;" the result is t = 1, r =
// 2, compare a with b, then a less-than move of t into r. With a = 3 and b = 7 the move fires and
// r is 1; with a = 7 and b = 3 it stays 2.
bool diamond(VornCfg *cfg, VornBasicBlock *bb, VornBasicBlock *b1, VornBasicBlock *b2)
{
    Cond c = final_condition(bb);
    if (!c.branch || !targets_are(c.branch, b1, b2))
        return false;
    // i1 comes from the true edge whatever the order of out_bb, which is why the branch's relation
    // can be used below without negating it. The compare may not read the shared register, because
    // i2 writes it ahead of the compare.
    VornInst *i1 = first_real(c.branch->inst_true_bb->code), *i2 = first_real(c.branch->inst_false_bb->code);
    if (!movable(i1) || !movable(i2) || i1->dreg != i2->dreg || c.compare->sreg1 == i1->dreg ||
        c.compare->sreg2 == i1->dreg)
        return false;
    if (cfg->verbose > 2)
        print_candidates("\tBranch -> CMove optimization in BB%d on\n", bb, {c.compare, c.branch, i1, i2});
    int32_t r = i1->dreg;
    // When r is the return variable's register, the work is done in a fresh register d and only
    // the plain move at the end writes r.
    int32_t d = cfg->ret && cfg->ret->dreg == r ? vorn_alloc_ireg_copy(cfg, r) : r;
    int32_t t = vorn_alloc_ireg_copy(cfg, r);
    i1->dreg = t;
    i2->dreg = d;
    take_out(c.branch->inst_true_bb, i1);
    take_out(c.branch->inst_false_bb, i2);
    // The final order is i1, i2, compare. i1 has to precede i2 because i1 may read the old r,
    // which i2 overwrites when d is r; i2 can still read it, as i1 writes only t.
    vorn_bblock_insert_before_ins(bb, c.compare, i2);
    vorn_bblock_insert_before_ins(bb, i2, i1);
    bb->has_array_access |= b1->has_array_access | b2->has_array_access;
    VornInst *cmov = new_cmov(cfg, c, vorn_opcode_to_cond(c.branch->opcode), d, t);
    vorn_bblock_insert_after_ins(bb, c.compare, cmov);
    if (d != r) {
        VornInst *move = vorn_inst_new(cfg, OP_MOVE);
        move->dreg = r;
        move->sreg1 = d;
        vorn_bblock_insert_after_ins(bb, cmov, move);
    }
    // Fetched before the edges are unlinked, since afterwards b1 no longer leads to the join.
    VornBasicBlock *join = b1->out_bb[0];
    branch_to(cfg, bb, c.branch, join);
    vorn_unlink_bblock(cfg, bb, b1);
    vorn_unlink_bblock(cfg, bb, b2);
    vorn_unlink_bblock(cfg, b1, join);
    vorn_unlink_bblock(cfg, b2, join);
    clear_block(cfg, b1);
    clear_block(cfg, b2);
    merge_join(cfg, bb, join);
    return true;
}

// Only one arm sets r; on the other edge r keeps its earlier value. The arm's result goes to t, so
// the compare may read r here: r is not written until the conditional move after it.
bool triangle(VornCfg *cfg, VornBasicBlock *bb, VornBasicBlock *code, VornBasicBlock *join)
{
    Cond c = final_condition(bb);
    VornInst *i1 = first_real(code->code);
    if (!c.branch || !targets_are(c.branch, code, join) || !movable(i1) || (cfg->ret && i1->dreg == cfg->ret->dreg) || !(cfg->opt & VORN_OPT_DEADCE))
        return false;
    if (cfg->verbose > 2)
        print_candidates("\tBranch -> CMove optimization (2) in BB%d on\n", bb, {c.compare, c.branch, i1});
    int32_t r = i1->dreg;
    int32_t t = vorn_alloc_ireg_copy(cfg, r);
    i1->dreg = t;
    take_out(code, i1);
    vorn_bblock_insert_before_ins(bb, c.compare, i1);
    bb->has_array_access |= code->has_array_access;
    // The move must fire when control would have entered the arm. If the arm is the false target,
    // the relation is negated: for "if (a >= 0) goto join; r = 5;" GE becomes LT, so a = -2 gives
    // 5 and a = 3 leaves r alone.
    VornCompRelation rel = vorn_opcode_to_cond(c.branch->opcode);
    if (c.branch->inst_false_bb == code)
        rel = vorn_negate_cond(rel);
    vorn_bblock_insert_after_ins(bb, c.compare, new_cmov(cfg, c, rel, r, t));
    vorn_unlink_bblock(cfg, bb, code);
    vorn_unlink_bblock(cfg, code, join);
    branch_to(cfg, bb, c.branch, join);
    clear_block(cfg, code);
    if (merge_join(cfg, bb, join)) {
        VornInst *last = vorn_bb_last_inst(bb->last_ins);
        // The join may have ended by falling through to the block laid out after it. Now that its
        // code sits at the end of bb, that successor need not be next, so an explicit br keeps the
        // control flow.
        if (bb->out_count == 1 && !(last && vorn_is_branch(last->opcode)) && bb->out_bb[0] != bb->next_bb) {
            VornInst *br = vorn_inst_new(cfg, OP_BR);
            br->inst_target_bb = bb->out_bb[0];
            add_ins(bb, br);
        }
    }
    return true;
}

// True for a triangle's arm: nothing else enters it, so it can be removed, and it leads nowhere
// but to the join.
bool single_way(const VornBasicBlock *b, const VornBasicBlock *to)
{
    return b->in_count == 1 && b->out_count == 1 && b->out_bb[0] == to;
}

// Matches the shape around bb and converts it at most once. An arm or join that starts a try block
// is refused, as is a branch back to bb itself.
bool convert_once(VornCfg *cfg, VornBasicBlock *bb)
{
    if (bb->out_count != 2 || bb->extended)
        return false;
    VornBasicBlock *b1 = bb->out_bb[0], *b2 = bb->out_bb[1];
    if (b1->starts_try || b2->starts_try || b1 == bb || b2 == bb)
        return false;
    if (b1->in_count == 1 && b2->in_count == 1 && b1->out_count == 1 && b2->out_count == 1 &&
        b1->out_bb[0] == b2->out_bb[0])
        return diamond(cfg, bb, b1, b2);
    if (single_way(b2, b1))
        return triangle(cfg, bb, b2, b1);
    if (single_way(b1, b2))
        return triangle(cfg, bb, b1, b2);
    return false;
}

// --- range checks ------------------------------------------------------------------------------

bool is_long_branch(int op) { return op >= OP_LONG_BEQ && op <= OP_LONG_BLT_UN; }

// branch2 tests "above the limit" into branch1's target. Both branches and both compares have
// one width: an unsigned 32-bit test of a 64-bit index would pass a negative one.
bool second_half(VornInst *branch1, VornInst *branch2)
{
    if (is_long_branch(branch1->opcode) != is_long_branch(branch2->opcode))
        return false;
    VornBasicBlock *fail = branch1->inst_true_bb;
    if (branch2->opcode == OP_INT_BGT || branch2->opcode == OP_LONG_BGT)
        return branch2->inst_true_bb == fail;
    if (branch2->opcode == OP_INT_BLE || branch2->opcode == OP_LONG_BLE)
        return branch2->inst_false_bb == fail;
    return false;
}

// Checks that b2 holds nothing but the limit test on the same index. The limit must be
// non-negative, or the unsigned compare would give other answers: an immediate is tested for it,
// and array and string lengths are never negative. A length load that overwrites the index
// register is refused.
bool limit_test(VornInst *compare1, VornInst *branch2, VornBasicBlock *b2, bool wide)
{
    VornInst *first = first_real(b2->code);
    if (!first)
        return false;
    int imm_op = wide ? OP_LCOMPARE_IMM : OP_ICOMPARE_IMM;
    if (first->opcode == imm_op)
        return first->sreg1 == compare1->sreg1 && first->inst_imm >= 0 && first_real(first->next) == branch2;
    if (wide || (first->opcode != OP_LDLEN && first->opcode != OP_STRLEN) || first->dreg == compare1->sreg1)
        return false;
    VornInst *cmp = first_real(first->next);
    return cmp && cmp->opcode == OP_ICOMPARE && cmp->sreg1 == compare1->sreg1 && cmp->sreg2 == first->dreg &&
           first_real(cmp->next) == branch2;
}

// Folds "i < 0 or i > limit" into one unsigned compare. With a limit of 9, i = -1 reads as
// 4294967295 and fails, 5 passes and 10 fails, exactly as with the two signed tests.
bool range_check(VornCfg *cfg, VornBasicBlock *bb)
{
    if (bb->out_count != 2 || bb->extended)
        return false;
    VornBasicBlock *b1 = bb->out_bb[0], *b2 = bb->out_bb[1];
    // The failure block b1 must be entered from exactly these two tests, and b2 from bb alone, so
    // that b2 can be merged into bb.
    if (b1->in_count != 2 || b2->in_count != 1 || b2->out_count != 2 || b2 == bb ||
        !((b1->in_bb[0] == bb && b1->in_bb[1] == b2) || (b1->in_bb[0] == b2 && b1->in_bb[1] == bb)))
        return false;
    VornInst *branch1 = vorn_bb_last_inst(bb->last_ins), *branch2 = vorn_bb_last_inst(b2->last_ins);
    if (!branch1 || (branch1->opcode != OP_INT_BLT && branch1->opcode != OP_LONG_BLT) || branch1->inst_false_bb != b2 ||
        branch1->inst_true_bb != b1 ||
        !branch2 || !second_half(branch1, branch2))
        return false;
    bool wide = is_long_branch(branch1->opcode);
    VornInst *compare1 = vorn_bb_last_inst(branch1->prev);
    if (!compare1 || compare1->opcode != (wide ? OP_LCOMPARE_IMM : OP_ICOMPARE_IMM) || compare1->inst_imm != 0 ||
        !limit_test(compare1, branch2, b2, wide))
        return false;
    if (cfg->verbose > 2)
        print_candidates("\tSigned->unsigned compare optimization in BB%d on\n", bb, {compare1, branch1, branch2});
    // The zero test disappears and bb runs straight into b2. Only the second branch becomes
    // unsigned; its targets and its compare stay as they were.
    vorn_delete_ins(bb, compare1);
    vorn_unlink_bblock(cfg, bb, b1);
    vorn_unlink_bblock(cfg, bb, b2);
    branch_to(cfg, bb, branch1, b2);
    branch2->opcode = static_cast<uint16_t>(br_to_br_un(branch2->opcode));
    vorn_merge_basic_blocks(cfg, bb, b2);
    return true;
}

// Merging blocks can leave a register that used to cross block borders inside a single one, so the
// global registers are worked out again before the local passes use them.
void rerun_local_passes(VornCfg *cfg)
{
    if (cfg->opt & VORN_OPT_BRANCH)
        vorn_optimize_branches(cfg);
    vorn_handle_global_vregs(cfg);
    if (cfg->opt & (VORN_OPT_CONSPROP | VORN_OPT_COPYPROP))
        vorn_local_cprop(cfg);
    if (cfg->opt & VORN_OPT_DEADCE)
        vorn_local_deadce(cfg);
}

} // namespace

// The CMOV option gates the range checks as well as the conditional moves.
void vorn_if_conversion(VornCfg *cfg)
{
    if (!(cfg->opt & VORN_OPT_CMOV))
        return;
    bool changed = false;
    for (VornBasicBlock *bb = cfg->entry_bb; bb; bb = bb->next_bb)
        while (convert_once(cfg, bb))
            changed = true;
    for (VornBasicBlock *bb = cfg->entry_bb; bb; bb = bb->next_bb)
        if (range_check(cfg, bb))
            changed = true;
    if (changed)
        rerun_local_passes(cfg);
}
