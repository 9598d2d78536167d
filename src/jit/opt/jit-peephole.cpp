// Relations and operand types of conditional opcodes, and the machine-independent peephole rules
// applied to one instruction after the back end's own. A deleted instruction becomes OP_NOP with
// no registers and is unlinked from its block, but keeps its own links so a walk can continue.
#include "eglib/glib.h"
#include "jit/ir/jit-cfg.h"
#include "jit/ir/jit-print.h"

// Relation of the ten-entry branch and set-on-condition families, by offset.
static const VornCompRelation branch_relations[10] = {CMP_EQ, CMP_GE, CMP_GT, CMP_LE, CMP_LT,
                                                      CMP_NE, CMP_GE_UN, CMP_GT_UN, CMP_LE_UN, CMP_LT_UN};
// The five-entry compare families mix signed and unsigned forms, unlike the branch order: offset 2
// is CMP_GT_UN here but CMP_GT above.
static const VornCompRelation ceq_relations[5] = {CMP_EQ, CMP_GT, CMP_GT_UN, CMP_LT, CMP_LT_UN};
static const VornCompRelation cmov_relations[10] = {CMP_EQ, CMP_GE, CMP_GT, CMP_LE, CMP_LT,
                                                    CMP_NE, CMP_GE_UN, CMP_GT_UN, CMP_LE_UN, CMP_LT_UN};
// Families whose members do not all have a relation, in family order (-1: none).
static const int cond_exc_relations[14] = {CMP_EQ, -1, CMP_GT, -1, CMP_LT, CMP_NE, CMP_GE_UN, CMP_GT_UN,
                                           CMP_LE_UN, CMP_LT_UN, -1, -1, -1, -1};
// Not a copy of the table above: entry 6 has no relation here, so the two cannot share one array.
static const int cond_exc_i_relations[14] = {CMP_EQ, -1, CMP_GT, -1, CMP_LT, CMP_NE, -1, CMP_GT_UN,
                                             CMP_LE_UN, CMP_LT_UN, -1, -1, -1, -1};
// Same order as the branch table, but only five offsets have a relation; the others yield -1 and
// end in the assertion of vorn_opcode_to_cond.
static const int r4_branch_relations[10] = {CMP_EQ, -1, CMP_GT, -1, CMP_LT, -1, -1, CMP_GT_UN, -1, CMP_LT_UN};

// Uses an opcode's distance from the first member of its family as a table index, so each family
// must stay contiguous and numbered in table order. The result is -1 both for an opcode of no
// family and for a member without a relation.
static int relation_in_family(int opcode)
{
    int branch_base = vorn_op_branch_family(opcode);
    // Must come before the general branch case, whose table would give a relation to the members
    // that have none here.
    if (branch_base == OP_R4_BEQ)
        return r4_branch_relations[opcode - branch_base];
    if (branch_base != -1)
        return branch_relations[opcode - branch_base];
    static const int ceq_families[] = {OP_CEQ, OP_LONG_CEQ, OP_INT_CEQ, OP_FLOAT_CEQ, OP_R4_CEQ};
    for (int base : ceq_families)
        if (opcode >= base && opcode < base + 5)
            return ceq_relations[opcode - base];
    // The range is made of groups of ten in one order, so the remainder selects the relation:
    // offset 12 gives entry 2, CMP_GT.
    if (opcode >= OP_CMOV_IEQ && opcode <= OP_CMOV_LLT_UN)
        return cmov_relations[(opcode - OP_CMOV_IEQ) % 10];
    if (opcode >= OP_COND_EXC_EQ && opcode <= OP_COND_EXC_NC)
        return cond_exc_relations[opcode - OP_COND_EXC_EQ];
    if (opcode >= OP_COND_EXC_IEQ && opcode <= OP_COND_EXC_INC)
        return cond_exc_i_relations[opcode - OP_COND_EXC_IEQ];
    return -1;
}

// The five-entry families have no slot for not-equal or the or-equal relations, so these opcodes
// are matched one by one.
static int relation_of_extra_compare(int opcode)
{
    switch (opcode) {
    case OP_INT_CNEQ: case OP_FLOAT_CNEQ: case OP_R4_CNEQ: return CMP_NE;
    case OP_INT_CLE: case OP_FLOAT_CLE: return CMP_LE;
    case OP_INT_CGE: case OP_FLOAT_CGE: return CMP_GE;
    case OP_INT_CLE_UN: return CMP_LE_UN;
    case OP_INT_CGE_UN: return CMP_GE_UN;
    default: return -1;
    }
}

// Precondition: the opcode has a relation in a family table or among the extra compares. Otherwise
// its name is printed and the assertion fires, so this cannot be used to probe whether an opcode
// is conditional.
VornCompRelation vorn_opcode_to_cond(int opcode)
{
    int rel = relation_in_family(opcode);
    if (rel < 0)
        rel = relation_of_extra_compare(opcode);
    if (rel < 0) {
        vorneg_g_print("%s\n", vorn_inst_name(opcode));
        g_assert_not_reached();
    }
    return static_cast<VornCompRelation>(rel);
}

VornCompRelation vorn_negate_cond(VornCompRelation cond)
{
    // Indexed by the numeric value of the relation, so the entries must follow the declaration
    // order of VornCompRelation; reordering that enum means reordering this table.
    static const VornCompRelation negated[10] = {CMP_NE, CMP_EQ, CMP_GT, CMP_LT, CMP_GE,
                                                 CMP_LE, CMP_GT_UN, CMP_LT_UN, CMP_GE_UN, CMP_LE_UN};
    if (cond < 0 || cond >= 10)
        g_assert_not_reached();
    return negated[cond];
}

// The type follows from the range the opcode falls in; cmp_opcode matters only for the last range.
// An opcode in no range ends in g_error, which does not return, so no value follows it.
VornCompType vorn_opcode_to_type(int opcode, int cmp_opcode)
{
    if ((opcode >= OP_CEQ && opcode <= OP_CLT_UN) || (opcode >= OP_LONG_CEQ && opcode <= OP_LONG_CLT_UN) ||
        (opcode >= OP_LONG_BEQ && opcode <= OP_LONG_BLT_UN))
        return CMP_TYPE_L;
    if ((opcode >= OP_INT_CEQ && opcode <= OP_INT_CLT_UN) || (opcode >= OP_INT_BEQ && opcode <= OP_INT_BLT_UN) ||
        (opcode >= OP_COND_EXC_IEQ && opcode <= OP_COND_EXC_ILT_UN))
        return CMP_TYPE_I;
    if ((opcode >= OP_FLOAT_BEQ && opcode <= OP_FLOAT_BLT_UN) || (opcode >= OP_FLOAT_CEQ && opcode <= OP_FLOAT_CLT_UN))
        return CMP_TYPE_F;
    // These opcodes do not carry their operand width, so the compare that set the flags decides:
    // OP_ICOMPARE or its immediate form means CMP_TYPE_I, and everything else CMP_TYPE_L.
    if (opcode >= OP_COND_EXC_EQ && opcode <= OP_COND_EXC_LT_UN)
        return cmp_opcode == OP_ICOMPARE || cmp_opcode == OP_ICOMPARE_IMM ? CMP_TYPE_I : CMP_TYPE_L;
    g_error("Unknown opcode '%s' in opcode_to_type", vorn_inst_name(opcode));
}

// --- peephole ------------------------------------------------------------------------------------

static void become_move(VornInst *ins, int opcode, int32_t src)
{
    // The dreg is left alone, so later readers of the result need no change.
    ins->opcode = static_cast<uint16_t>(opcode);
    ins->sreg1 = src;
}

// The rules pair an instruction with the one before it, across sequence points; past a long run
// of them (the points of statements whose code went) none is sought, so a block stays linear.
constexpr int SEQ_POINTS_SKIPPED = 16;

// Sixteen sequence points are stepped over and a seventeenth gives null, as does reaching the
// start of the block, so callers must test the result before using it.
static VornInst *previous_real_ins(VornInst *ins)
{
    VornInst *prev = ins->prev;
    for (int skipped = 0; prev && prev->opcode == OP_IL_SEQ_POINT; ++skipped) {
        if (skipped == SEQ_POINTS_SKIPPED)
            return nullptr;
        prev = prev->prev;
    }
    return prev;
}

static bool same_slot(VornInst *a, VornInst *b)
{
    return a->inst_basereg == b->inst_basereg && a->inst_offset == b->inst_offset;
}

// Comparing register numbers is enough because the two instructions are neighbours and the store
// writes no register, so the base cannot change between them. The exact store opcode ties the
// stored width to the load.
static bool is_store_to(VornInst *store, int store_op, VornInst *load)
{
    return store->opcode == store_op && store->inst_destbasereg == load->inst_basereg &&
           store->inst_offset == load->inst_offset;
}

// Here value is a register already holding the result of ins. When that is also its dreg nothing
// remains to be done and the instruction goes; otherwise a move copies it over.
static void replace_by_value(VornBasicBlock *bb, VornInst *ins, int move_op, int32_t value)
{
    if (ins->dreg == value)
        vorn_delete_ins(bb, ins);
    else
        become_move(ins, move_op, value);
}

// Right after a store to or a load from the same slot, the value is still in a register and memory
// need not be read again. An earlier load counts only if it left its base intact: once [r1+8] is
// loaded into r1, a second load of [r1+8] names another address.
static void peephole_word_load(VornBasicBlock *bb, VornInst *ins, VornInst *prev)
{
    if (prev->opcode == OP_GC_LIVENESS_DEF)
        return;
    int store_op = ins->opcode == OP_LOAD_MEMBASE ? OP_STORE_MEMBASE_REG : OP_STOREI4_MEMBASE_REG;
    if (is_store_to(prev, store_op, ins)) {
        replace_by_value(bb, ins, OP_MOVE, prev->sreg1);
    } else if ((prev->opcode == OP_LOAD_MEMBASE || prev->opcode == OP_LOADI4_MEMBASE) && same_slot(prev, ins) &&
               prev->dreg != prev->inst_basereg) {
        replace_by_value(bb, ins, OP_MOVE, prev->dreg);
    }
}

// The stored register may hold more bits than reached memory, so the load becomes a conversion and
// is never dropped: after a byte store of 0x1FF, an unsigned load gives 0xFF and a signed one -1.
static void peephole_narrow_load(VornInst *ins, VornInst *prev, int store_op, int conv_op)
{
    if (is_store_to(prev, store_op, ins))
        become_move(ins, conv_op, prev->sreg1);
}

// Applies at most one rule, chosen by opcode, and may unlink ins; prev is null at the start of a
// block, so the rules that pair instructions check it.
void vorn_peephole_ins(VornBasicBlock *bb, VornInst *ins)
{
    VornInst *prev = previous_real_ins(ins);
    switch (ins->opcode) {
    case OP_MUL_IMM:
        if (ins->inst_imm == 1)
            replace_by_value(bb, ins, OP_MOVE, ins->sreg1);
        break;
    case OP_LOAD_MEMBASE: case OP_LOADI4_MEMBASE:
        if (prev)
            peephole_word_load(bb, ins, prev);
        break;
    case OP_LOADI1_MEMBASE: case OP_LOADU1_MEMBASE:
        if (prev)
            peephole_narrow_load(ins, prev, OP_STOREI1_MEMBASE_REG,
                                 ins->opcode == OP_LOADI1_MEMBASE ? OP_LONG_CONV_TO_I1 : OP_LONG_CONV_TO_U1);
        break;
    case OP_LOADI2_MEMBASE: case OP_LOADU2_MEMBASE:
        if (prev)
            peephole_narrow_load(ins, prev, OP_STOREI2_MEMBASE_REG,
                                 ins->opcode == OP_LOADI2_MEMBASE ? OP_LONG_CONV_TO_I2 : OP_LONG_CONV_TO_U2);
        break;
    case OP_LOADX_MEMBASE:
        if (prev && is_store_to(prev, OP_STOREX_MEMBASE, ins))
            replace_by_value(bb, ins, OP_XMOVE, prev->sreg1);
        break;
    case OP_MOVE: case OP_FMOVE:
        // A move onto itself does nothing, and neither does one that undoes its predecessor: after
        // a = b both registers are equal, so b = a can go. Equal opcodes keep integer and
        // floating-point registers from being paired.
        if (ins->dreg == ins->sreg1 ||
            (prev && prev->opcode == ins->opcode && prev->dreg == ins->sreg1 && prev->sreg1 == ins->dreg))
            vorn_delete_ins(bb, ins);
        break;
    case OP_NOP:
        // Unlinking matters to the pairing rules too: previous_real_ins skips only sequence
        // points, so a no-op left in the block would hide the instruction before it.
        vorn_delete_ins(bb, ins);
        break;
    default:
        break;
    }
}
