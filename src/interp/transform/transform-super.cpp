// Super-instructions: after propagation, pairs of instructions that the execution loop can do in
// one dispatch are fused into the combined opcodes (a constant into an immediate, an address
// computation into a load or store, a comparison into a branch, a safepoint poll into a branch).
// Only a var read exactly once (propagation's `local_ref_count`) that is not in a fixed slot is
// fused, so its definition goes with its one use. A definition is fused only while the vars it
// reads still hold what it read: none was redefined between it and the use.
#include "eglib/glib.h"
#include "interp/core/interp-options.h"
#include "interp/transform/transform.h"
#include "jit/opt/jit-cfold.h"
#include "metadata/class/class-internals.h"

namespace {

// Walks the blocks of a method in list order and rewrites instructions in place, trying one rule
// per instruction by its opcode. A rule asks for the definition of a source var, checks that it
// has a fusable opcode, inserts the combined instruction and turns the old instruction and the
// definition into nops. Because the walk goes forward, a definition has already had its own rule
// applied when its use is reached, so fusions can build on one another. The state shared by the
// rules is the per-var position table, each var's def_ins and the read counts, which must be kept
// in step with each rewrite. Read counts and code-size estimates must exist before the walk
// starts.
struct SuperState {
    InterpTransformState *td;
    InterpBlock *bb;
    int32_t estimate;   // running code-size estimate of the instruction being looked at
    int32_t position;   // position of the instruction in its block
    int32_t *def_position; // per var: the position of its latest definition in the block, or -1
};

bool is_fixed(const SuperState &s, int var) { return s.td->locals[var].flags & INTERP_LOCAL_FLAG_FIXED_SLOT; }

// These get no rule and advance neither the position nor the size estimate, so a definition that
// was fused away leaves no gap in the numbering of what follows it.
bool skipped(int opcode)
{
    return opcode == MINT_NOP || opcode == MINT_DEF || opcode == MINT_IL_SEQ_POINT || opcode == MINT_DUMMY_USE;
}

void trace(const SuperState &s, const char *text, InterpInstr *ins)
{
    if (!s.td->verbose)
        return;
    vorneg_g_print("%s", text);
    dump_interp_inst(ins, s.td->data_slots);
}

// Calls f for each var an instruction reads (a call's arguments for CALL_ARGS_SREG).
template <typename F>
void for_each_read(InterpInstr *ins, F f)
{
    for (int i = 0; i < vorn_interp_op_sregs[ins->opcode]; ++i) {
        if (ins->sregs[i] == CALL_ARGS_SREG) {
            // info is a union, so call_site may be read only for a call; for a branch the same
            // storage holds its target. A call site without an argument list yields no reads.
            InterpCallSite *site = interp_ins_is_call(ins) ? ins->info.call_site : nullptr;
            for (int32_t *a = site ? site->arg_vars : nullptr; a && *a != -1; ++a)
                f(*a);
        } else if (ins->sregs[i] >= 0) {
            f(ins->sregs[i]);
        }
    }
}

// The definition of var when it is read once, is not in a fixed slot, and what the definition
// reads is unchanged since; else null.
InterpInstr *single_use_def(const SuperState &s, int var)
{
    // Testing for a negative var first keeps the array accesses below in range, since unused
    // sources are negative.
    if (var < 0 || is_fixed(s, var) || s.td->local_ref_count[var] != 1)
        return nullptr;
    InterpInstr *def = s.td->locals[var].def_ins;
    // def_ins is not reset when a definition is removed, so it may point at an instruction that is
    // now a nop.
    if (!def || def->opcode == MINT_NOP || def->dreg != var)
        return nullptr;
    // Positions grow through the block, so a source defined later than the definition no longer
    // holds what it read. With "t = a + 4" at position 2, "a" redefined at 3 and a load through t
    // at 4, def_position[a] is 3 > 2, and folding a into the load would read the new value.
    int32_t at = s.def_position[var];
    bool stale = false;
    for_each_read(def, [&](int src) { stale |= s.def_position[src] > at; });
    return stale ? nullptr : def;
}

// Removes a fused definition: the var it defined has lost its one read.
void remove_def(SuperState &s, InterpInstr *def)
{
    // The count must drop before the clear, while dreg is still there to read. The counts of the
    // vars the definition read stay as they are, because the fused instruction takes over those
    // reads.
    s.td->local_ref_count[def->dreg]--;
    interp_clear_ins(def);
}

// Replaces ins by a new instruction of opcode right after it, keeping its destination and branch
// target; the destination's definition becomes the new instruction.
InterpInstr *replace(SuperState &s, InterpInstr *ins, int opcode)
{
    // Inserting after ins lets the walk go on from the new instruction's successor. Callers still
    // read the sources and data of ins after this function returns, so clearing must change
    // nothing they use.
    InterpInstr *n = interp_insert_ins(s.td, ins, opcode);
    n->dreg = vorn_interp_op_dregs[opcode] ? ins->dreg : -1;
    n->info = ins->info;
    // Without this, a later rule looking up the destination would find the cleared instruction and
    // give up the fusion.
    if (n->dreg >= 0 && !is_fixed(s, n->dreg))
        s.td->locals[n->dreg].def_ins = n;
    interp_clear_ins(ins);
    return n;
}

// Gives the nearest earlier instruction in the block that is not a nop, or null at the block's
// start. Rules use it when nothing may execute between the two halves of a pair, which the var
// positions alone cannot tell.
InterpInstr *previous_real(InterpInstr *ins)
{
    InterpInstr *prev = ins->prev;
    while (prev && interp_ins_is_nop(prev))
        prev = prev->prev;
    return prev;
}

// Depends on the i4 constant loads being numbered without a gap from MINT_LDC_I4_M1 to
// MINT_LDC_I4.
bool is_ldc_i4_form(int op) { return op >= MINT_LDC_I4_M1 && op <= MINT_LDC_I4; }

bool fits16(int64_t v) { return v >= INT16_MIN && v <= INT16_MAX; }

bool branch_fits(const SuperState &s, InterpInstr *ins)
{
    // The subtraction is done in 64 bits so that it cannot wrap. With the branch estimated at
    // 7233, a target at 40000 is 32767 units away and fits; with the branch at 7232 the distance
    // is 32768 and the branch is left alone.
    return fits16(static_cast<int64_t>(ins->info.target_bb->estimated_offset) - s.estimate);
}

InterpInstr *fuse_ret(SuperState &s, InterpInstr *ins)
{
    int range;
    // The range tells get_sreg_imm which narrow type the constant has to suit: signed or unsigned
    // 8 bits, or signed or unsigned 16 bits. The plain return shares the signed 16-bit range with
    // MINT_RET_I2.
    switch (ins->opcode) {
    case MINT_RET_I1: range = 0; break;
    case MINT_RET_U1: range = 1; break;
    case MINT_RET_U2: range = 3; break;
    default: range = 2; break;
    }
    int src = ins->sregs[0];
    int16_t imm;
    if (src < 0 || is_fixed(s, src) || !get_sreg_imm(s.td, src, &imm, range))
        return ins;
    InterpInstr *def = s.td->locals[src].def_ins;
    // The plain return opcode does not say how wide its value is, so the width is taken from the
    // opcode that loaded the constant.
    InterpInstr *n = replace(s, ins, is_ldc_i4_form(def->opcode) ? MINT_RET_I4_IMM : MINT_RET_I8_IMM);
    n->data[0] = static_cast<uint16_t>(imm);
    remove_def(s, def);
    trace(s, "superins: ", n);
    return n;
}

// A constant operand of 16 bits read once, or false.
bool constant_operand(SuperState &s, int var, int16_t *imm)
{
    return var >= 0 && !is_fixed(s, var) && single_use_def(s, var) && get_sreg_imm(s.td, var, imm, 2);
}

InterpInstr *fuse_add_mul(SuperState &s, InterpInstr *ins)
{
    static const uint16_t imm_forms[] = {MINT_ADD_I4_IMM, MINT_ADD_I8_IMM, MINT_MUL_I4_IMM, MINT_MUL_I8_IMM};
    int op = ins->opcode;
    // The index must follow the order of imm_forms.
    int which = op == MINT_ADD_I4 ? 0 : op == MINT_ADD_I8 ? 1 : op == MINT_MUL_I4 ? 2 : 3;
    int16_t imm;
    int constant, other;
    // Addition and multiplication commute, so the constant may stand on either side: "5 + a" and
    // "a + 5" both become an add of a with the immediate 5. When both sides qualify, the left one
    // becomes the immediate.
    if (constant_operand(s, ins->sregs[0], &imm)) {
        constant = ins->sregs[0];
        other = ins->sregs[1];
    } else if (constant_operand(s, ins->sregs[1], &imm)) {
        constant = ins->sregs[1];
        other = ins->sregs[0];
    } else {
        return ins;
    }
    InterpInstr *def = s.td->locals[constant].def_ins;
    InterpInstr *n = replace(s, ins, imm_forms[which]);
    n->sregs[0] = other;
    n->data[0] = static_cast<uint16_t>(imm);
    remove_def(s, def);
    trace(s, "superins: ", n);
    return n;
}

InterpInstr *fuse_sub(SuperState &s, InterpInstr *ins)
{
    int16_t imm;
    int constant = ins->sregs[1];
    // Only the right operand can be folded, as "a - 10" equals "a + (-10)" while "10 - a" has no
    // such form. INT16_MIN is refused because its negation, 32768, does not fit the signed 16-bit
    // immediate.
    if (!constant_operand(s, constant, &imm) || imm == INT16_MIN)
        return ins;
    InterpInstr *def = s.td->locals[constant].def_ins;
    InterpInstr *n = replace(s, ins, ins->opcode == MINT_SUB_I4 ? MINT_ADD_I4_IMM : MINT_ADD_I8_IMM);
    n->sregs[0] = ins->sregs[0];
    n->data[0] = static_cast<uint16_t>(static_cast<int16_t>(-imm));
    remove_def(s, def);
    trace(s, "superins: ", n);
    return n;
}

InterpInstr *fuse_mul_imm(SuperState &s, InterpInstr *ins)
{
    int add_op = ins->opcode == MINT_MUL_I4_IMM ? MINT_ADD_I4_IMM : MINT_ADD_I8_IMM;
    // The addition may itself have been turned into its immediate form earlier in this walk;
    // replace has then already pointed def_ins at that new form.
    InterpInstr *add = single_use_def(s, ins->sregs[0]);
    if (!add || add->opcode != add_op)
        return ins;
    InterpInstr *n = replace(s, ins, ins->opcode == MINT_MUL_I4_IMM ? MINT_ADD_MUL_I4_IMM : MINT_ADD_MUL_I8_IMM);
    n->sregs[0] = add->sregs[0];
    // The addend goes first and the multiplier second, and the addition is done first: "(a + 3) *
    // 8" gives data 3 and 8. fuse_ldind_off relies on the same layout.
    n->data[0] = add->data[0];
    n->data[1] = ins->data[0];
    remove_def(s, add);
    vorn_interp_stats.super_instructions++;
    trace(s, "superins: ", n);
    return n;
}

InterpInstr *fuse_shift(SuperState &s, InterpInstr *ins)
{
    int op = ins->opcode;
    int16_t imm;
    int count = ins->sregs[1];
    if (constant_operand(s, count, &imm)) {
        InterpInstr *def = s.td->locals[count].def_ins;
        // The immediate shifts must be numbered in the same order as the register shifts, since
        // the opcode is found by its distance from the first of them.
        InterpInstr *n = replace(s, ins, MINT_SHR_UN_I4_IMM + (op - MINT_SHR_UN_I4));
        n->sregs[0] = ins->sregs[0];
        n->data[0] = static_cast<uint16_t>(imm);
        remove_def(s, def);
        trace(s, "superins: ", n);
        return n;
    }
    if (op != MINT_SHL_I4 && op != MINT_SHL_I8)
        return ins;
    InterpInstr *mask_and = single_use_def(s, count);
    int16_t mask;
    // A left shift absorbs "count & 31" for i4 or "count & 63" for i8, and no other mask. The mask
    // must be the right operand of the "and" and be read once, because its load is removed as
    // well.
    if (!mask_and || mask_and->opcode != MINT_AND_I4 || !constant_operand(s, mask_and->sregs[1], &mask) ||
        mask != (op == MINT_SHL_I4 ? 31 : 63))
        return ins;
    InterpInstr *mask_def = s.td->locals[mask_and->sregs[1]].def_ins;
    InterpInstr *n = replace(s, ins, op == MINT_SHL_I4 ? MINT_SHL_I4_AND : MINT_SHL_I8_AND);
    n->sregs[0] = ins->sregs[0];
    n->sregs[1] = mask_and->sregs[0];
    // Two definitions go here, the mask's load and the "and". The unmasked count var keeps its
    // read count, as its read moves from the "and" to the shift.
    remove_def(s, mask_def);
    remove_def(s, mask_and);
    trace(s, "superins: ", n);
    return n;
}

// The divisor of "div.un" as an unsigned 32-bit value, or false when it has none.
bool unsigned_divisor(InterpInstr *def, uint32_t *value)
{
    // The bits are reinterpreted, not range-checked: an i4 constant of -2147483648 is the unsigned
    // divisor 2147483648, which is 2 to the 31st.
    if (is_ldc_i4_form(def->opcode)) {
        *value = static_cast<uint32_t>(interp_get_const_from_ldc_i4(def));
        return true;
    }
    int64_t v;
    // A negative i8 constant would be an unsigned divisor above 32 bits, so it is refused, as are
    // positive values from 0xffffffff up. What remains converts to uint32_t without loss.
    switch (def->opcode) {
    case MINT_LDC_I8_0: v = 0; break;
    case MINT_LDC_I8_S: v = static_cast<int16_t>(def->data[0]); if (v < 0) return false; break;
    case MINT_LDC_I8: v = vorn_interp_read64(def->data); if (v < 0 || v >= 0xffffffffLL) return false; break;
    default: return false;
    }
    *value = static_cast<uint32_t>(v);
    return true;
}

InterpInstr *fuse_div_un(SuperState &s, InterpInstr *ins)
{
    InterpInstr *def = single_use_def(s, ins->sregs[1]);
    uint32_t divisor;
    if (!def || !unsigned_divisor(def, &divisor))
        return ins;
    // The result is used directly as the shift count: a divisor of 8 gives 3, so "x / 8" becomes
    // "x >> 3" unsigned. A divisor of 1 would give 0 and stays a division.
    int exponent = vorn_is_power_of_two(divisor);
    if (exponent < 1)
        return ins;
    InterpInstr *n = replace(s, ins, ins->opcode == MINT_DIV_UN_I4 ? MINT_SHR_UN_I4_IMM : MINT_SHR_UN_I8_IMM);
    n->sregs[0] = ins->sregs[0];
    n->data[0] = static_cast<uint16_t>(exponent);
    remove_def(s, def);
    vorn_interp_stats.super_instructions++;
    trace(s, "lower div.un: ", n);
    return n;
}

// Loads and stores whose address is an addition.
InterpInstr *fuse_indirect(SuperState &s, InterpInstr *ins, bool store)
{
    InterpInstr *add = single_use_def(s, ins->sregs[0]);
    if (!add || (add->opcode != MINT_ADD_I8_IMM && add->opcode != MINT_ADD_I8))
        return ins;
    bool imm = add->opcode == MINT_ADD_I8_IMM;
    int first = store ? MINT_STIND_I1 : MINT_LDIND_I1;
    // Picks one of four opcode families, by load or store and by constant or register offset. Each
    // must list its element types in the order of the plain loads or stores, because the type is
    // carried over as a distance from the I1 form.
    int base = store ? (imm ? MINT_STIND_OFF_IMM_I1 : MINT_STIND_OFF_I1) : (imm ? MINT_LDIND_OFF_IMM_I1 : MINT_LDIND_OFF_I1);
    int value = ins->sregs[1];
    InterpInstr *n = replace(s, ins, base + (ins->opcode - first));
    n->sregs[0] = add->sregs[0];
    // Sources are packed without gaps. A register-offset store reads base, offset and value, while
    // an immediate store reads base and value with the offset in data[0]; next is the slot where
    // the value belongs.
    int next = 1;
    if (imm)
        n->data[0] = add->data[0];
    else
        n->sregs[next++] = add->sregs[1];
    if (store)
        n->sregs[next] = value;
    remove_def(s, add);
    vorn_interp_stats.super_instructions++;
    trace(s, "superins: ", n);
    return n;
}

InterpInstr *fuse_ldind_off(SuperState &s, InterpInstr *ins)
{
    InterpInstr *def = single_use_def(s, ins->sregs[1]);
    if (!def)
        return ins;
    uint16_t addend, multiplier;
    // The three shapes are all brought to "(index + addend) * multiplier", added to the base. "i +
    // 16" gives 16 and 1, "(i + 3) * 8" gives 3 and 8, and "i * 8" gives 0 and 8.
    switch (def->opcode) {
    case MINT_ADD_I8_IMM: addend = def->data[0]; multiplier = 1; break;
    case MINT_ADD_MUL_I8_IMM: addend = def->data[0]; multiplier = def->data[1]; break;
    case MINT_MUL_I8_IMM: addend = 0; multiplier = def->data[0]; break;
    default: return ins;
    }
    InterpInstr *n = replace(s, ins, MINT_LDIND_OFF_ADD_MUL_IMM_I1 + (ins->opcode - MINT_LDIND_OFF_I1));
    n->sregs[0] = ins->sregs[0];
    n->sregs[1] = def->sregs[0];
    n->data[0] = addend;
    n->data[1] = multiplier;
    remove_def(s, def);
    vorn_interp_stats.super_instructions++;
    if (s.td->verbose) {
        vorneg_g_print("method %s:%s, superins: ", m_class_get_name(s.td->method->klass), s.td->method->name);
        dump_interp_inst(n, s.td->data_slots);
    }
    return n;
}

InterpInstr *fuse_ldfld_cknull(SuperState &s, InterpInstr *ins)
{
    InterpInstr *check = single_use_def(s, ins->sregs[0]);
    // The check must directly precede the load, so that no other instruction's effect can come
    // between the point where null was tested and the load.
    if (!check || check->opcode != MINT_CKNULL || previous_real(ins) != check)
        return ins;
    // The load keeps its opcode and destination, so it is edited in place and its def_ins entry
    // stays valid; it now reads the var that the check read.
    ins->sregs[0] = check->sregs[0];
    if (s.td->verbose) {
        vorneg_g_print("remove redundant cknull (%s): ", s.td->method->name);
        dump_interp_inst(check, s.td->data_slots);
    }
    remove_def(s, check);
    vorn_interp_stats.super_instructions++;
    return ins;
}

// The order must match the long branch opcodes, which come in groups of four per family, and the
// safepoint forms, which come in groups of two; opcodes are computed from these values.
enum BranchFamily { F_BEQ, F_BGE, F_BGT, F_BLT, F_BLE, F_BNE_UN, F_BGE_UN, F_BGT_UN, F_BLE_UN, F_BLT_UN };

// The long branch that "brtrue.i4" (on_true) or "brfalse.i4" of the comparison becomes, or -1.
int branch_for_compare(int cmp, bool on_true)
{
    struct Row { int first; int count; BranchFamily int_true, int_false, float_true, float_false; };
    // For floats the negated branch switches between the ordered and unordered form. When an
    // operand is NaN, "a > b" is false, so "brfalse" of cgt must jump: that takes F_BLE_UN, as
    // F_BLE would not jump. Integers have no such case, and there the .un forms compare unsigned.
    static const Row rows[] = {
        {MINT_CEQ_I4, 4, F_BEQ, F_BNE_UN, F_BEQ, F_BNE_UN},
        {MINT_CGT_I4, 4, F_BGT, F_BLE, F_BGT, F_BLE_UN},
        {MINT_CGT_UN_I4, 4, F_BGT_UN, F_BLE_UN, F_BGT_UN, F_BLE},
        {MINT_CLT_I4, 4, F_BLT, F_BGE, F_BLT, F_BGE_UN},
        {MINT_CLT_UN_I4, 4, F_BLT_UN, F_BGE_UN, F_BLT_UN, F_BGE},
    };
    for (const Row &r : rows) {
        if (cmp < r.first || cmp >= r.first + r.count)
            continue;
        int kind = cmp - r.first; // i4, i8, r4, r8
        BranchFamily family = kind < 2 ? (on_true ? r.int_true : r.int_false) : (on_true ? r.float_true : r.float_false);
        // For "brfalse.i4" of a cgt on r8, kind is 3 and the family is F_BLE_UN, which is 8, so
        // the result is MINT_BEQ_I4 + 35.
        return MINT_BEQ_I4 + 4 * family + kind;
    }
    return -1;
}

// Declared ahead because fuse_test_branch and fuse_branch call each other. The recursion ends
// because each round removes one more definition.
InterpInstr *fuse_branch(SuperState &s, InterpInstr *ins);

InterpInstr *fuse_test_branch(SuperState &s, InterpInstr *ins)
{
    int op = ins->opcode;
    if (!branch_fits(s, ins))
        return ins;
    if (op == MINT_BRFALSE_I4 || op == MINT_BRTRUE_I4) {
        InterpInstr *cmp = single_use_def(s, ins->sregs[0]);
        bool on_true = op == MINT_BRTRUE_I4;
        int fused = -1;
        // Testing "x == 0" for true is testing x for false, so the branch is inverted and reads x
        // directly.
        if (cmp && cmp->opcode == MINT_CEQ0_I4)
            fused = on_true ? MINT_BRFALSE_I4 : MINT_BRTRUE_I4;
        else if (cmp)
            fused = branch_for_compare(cmp->opcode, on_true);
        if (fused >= 0) {
            InterpInstr *n = replace(s, ins, fused);
            n->sregs[0] = cmp->sregs[0];
            n->sregs[1] = cmp->opcode == MINT_CEQ0_I4 ? -1 : cmp->sregs[1];
            remove_def(s, cmp);
            vorn_interp_stats.super_instructions++;
            trace(s, "superins: ", n);
            // The new branch may fuse further. "brtrue (ceq0 (ceq a, b))" first becomes "brfalse
            // (ceq a, b)", then "bne.un a, b", and that may still take an immediate or absorb a
            // safepoint.
            return fuse_branch(s, n);
        }
    }
    // Reached only when no comparison was fused. The poll has to be the instruction right before
    // the branch, since fusing moves it into the branch.
    InterpInstr *prev = previous_real(ins);
    if (!prev || prev->opcode != MINT_SAFEPOINT)
        return ins;
    InterpInstr *n = replace(s, ins, MINT_BRFALSE_I4_SP + (op - MINT_BRFALSE_I4));
    n->sregs[0] = ins->sregs[0];
    interp_clear_ins(prev);
    trace(s, "superins: ", n);
    return n;
}

InterpInstr *fuse_compare_branch(SuperState &s, InterpInstr *ins)
{
    int index = ins->opcode - MINT_BEQ_I4, family = index / 4, kind = index % 4;
    // Kinds 2 and 3 are r4 and r8, which are not fused here. For i8 "bgt" the index is 9, so the
    // family is 2 and the kind 1, and the fused tables below are entered at 2 * 2 + 1 = 5.
    if (kind >= 2 || !branch_fits(s, ins))
        return ins;
    InterpInstr *prev = previous_real(ins);
    bool safepoint = prev && prev->opcode == MINT_SAFEPOINT;
    int16_t imm;
    int constant = ins->sregs[1];
    InterpInstr *n;
    // A constant right operand is enough to use the immediate form, with or without a poll ahead
    // of the branch. The register form is used only when there is a poll to absorb.
    if (constant_operand(s, constant, &imm)) {
        InterpInstr *def = s.td->locals[constant].def_ins;
        n = replace(s, ins, MINT_BEQ_I4_IMM_SP + 2 * family + kind);
        n->sregs[0] = ins->sregs[0];
        n->data[0] = static_cast<uint16_t>(imm);
        remove_def(s, def);
    } else if (safepoint) {
        n = replace(s, ins, MINT_BEQ_I4_SP + 2 * family + kind);
        n->sregs[0] = ins->sregs[0];
        n->sregs[1] = ins->sregs[1];
    } else {
        return ins;
    }
    // The fused branch takes the poll over in both forms, so the separate one is cleared.
    if (safepoint)
        interp_clear_ins(prev);
    trace(s, "superins: ", n);
    return n;
}

InterpInstr *fuse_branch(SuperState &s, InterpInstr *ins)
{
    int op = ins->opcode;
    if (op >= MINT_BRFALSE_I4 && op <= MINT_BRTRUE_I8)
        return fuse_test_branch(s, ins);
    if (op >= MINT_BEQ_I4 && op <= MINT_BLT_UN_R8)
        return fuse_compare_branch(s, ins);
    return ins;
}

InterpInstr *fuse_block_copy(SuperState &s, InterpInstr *ins)
{
    InterpInstr *load = single_use_def(s, ins->sregs[1]);
    // The two must be adjacent because the position table follows vars, not memory: a store in
    // between could change the bytes the load had copied. Their data[0] must also agree, as the
    // single copy carries one such operand.
    if (!load || load->opcode != MINT_LDOBJ_VT || previous_real(ins) != load || load->data[0] != ins->data[0])
        return ins;
    InterpInstr *n = replace(s, ins, MINT_CPOBJ_VT_NOREF);
    n->sregs[0] = ins->sregs[0];
    n->sregs[1] = load->sregs[0];
    n->data[0] = ins->data[0];
    remove_def(s, load);
    vorn_interp_stats.super_instructions++;
    trace(s, "superins: ", n);
    return n;
}

// The first rule of the table that matches; returns the instruction the walk continues after.
InterpInstr *apply_rule(SuperState &s, InterpInstr *ins)
{
    int op = ins->opcode;
    switch (op) {
    case MINT_RET: case MINT_RET_I1: case MINT_RET_U1: case MINT_RET_I2: case MINT_RET_U2: return fuse_ret(s, ins);
    case MINT_ADD_I4: case MINT_ADD_I8: case MINT_MUL_I4: case MINT_MUL_I8: return fuse_add_mul(s, ins);
    case MINT_SUB_I4: case MINT_SUB_I8: return fuse_sub(s, ins);
    case MINT_MUL_I4_IMM: case MINT_MUL_I8_IMM: return fuse_mul_imm(s, ins);
    case MINT_DIV_UN_I4: case MINT_DIV_UN_I8: return fuse_div_un(s, ins);
    case MINT_STOBJ_VT_NOREF: return fuse_block_copy(s, ins);
    default: break;
    }
    // From here on opcodes are matched by range, so a new opcode numbered inside one of these
    // ranges would be sent to that rule.
    if (op >= MINT_SHR_UN_I4 && op <= MINT_SHR_I8)
        return fuse_shift(s, ins);
    if (op >= MINT_LDIND_I1 && op <= MINT_LDIND_I8)
        return fuse_indirect(s, ins, false);
    if (op >= MINT_STIND_I1 && op <= MINT_STIND_I8)
        return fuse_indirect(s, ins, true);
    if (op >= MINT_LDIND_OFF_I1 && op <= MINT_LDIND_OFF_I8)
        return fuse_ldind_off(s, ins);
    if (op >= MINT_LDFLD_I1 && op <= MINT_LDFLD_O)
        return fuse_ldfld_cknull(s, ins);
    // Also the fallback for whatever matched nothing above; it returns an instruction that is no
    // fusable branch unchanged.
    return fuse_branch(s, ins);
}

void walk_block(SuperState &s, InterpBlock *bb)
{
    s.td->cur_block = bb;
    s.bb = bb;
    // Starts from the same estimate that branch targets are measured with, so the two can be
    // subtracted in branch_fits.
    s.estimate = bb->estimated_offset;
    s.position = 0;
    for (InterpInstr *ins = bb->first_ins; ins; ins = ins->next) {
        if (skipped(ins->opcode))
            continue;
        // This is set before the rule runs, so an instruction that overwrites its own source finds
        // itself as that var's definition, not the earlier one.
        if (vorn_interp_op_dregs[ins->opcode] && ins->dreg >= 0 && !is_fixed(s, ins->dreg))
            s.td->locals[ins->dreg].def_ins = ins;
        // The result may be a new instruction. The bookkeeping below and the loop's step use it,
        // so it is not matched again by the walk.
        ins = apply_rule(s, ins);
        // Recorded after the rule, so that the rule sees the positions as they were before this
        // instruction. Fixed-slot vars are included, unlike for def_ins: they are never fused, but
        // a definition that is may read them.
        if (vorn_interp_op_dregs[ins->opcode] && ins->dreg >= 0)
            s.def_position[ins->dreg] = s.position;
        s.position++;
        s.estimate += interp_ins_len(ins);
    }
    // Positions restart at 0 in the next block, so those of the instructions left in this one are
    // withdrawn. Going over the block again avoids refilling the whole table for each block.
    for (InterpInstr *ins = bb->first_ins; ins; ins = ins->next)
        if (vorn_interp_op_dregs[ins->opcode] && ins->dreg >= 0)
            s.def_position[ins->dreg] = -1;
}

} // namespace

void interp_super_instructions(InterpTransformState *td)
{
    // Without read counts there is no telling whether a definition has a single use, so nothing is
    // fused.
    if (!td->local_ref_count)
        return;
    // Must come before the walk, which reads the estimated offset of its own block and of branch
    // targets, including blocks it has not reached yet.
    compute_native_offset_estimates(td);
    SuperState s{td, nullptr, 0, 0, nullptr};
    size_t count = static_cast<size_t>(td->locals_count) + 1;
    s.def_position = static_cast<int32_t *>(interp_arena_alloc0(td, sizeof(int32_t) * count));
    // The arena hands out zeroed memory, but 0 is the valid position of a block's first
    // instruction, so "not defined here" has to be filled in as -1.
    for (size_t i = 0; i < count; ++i)
        s.def_position[i] = -1;
    for (InterpBlock *bb = td->entry_block; bb; bb = bb->next_bb)
        walk_block(s, bb);
}
