// The constant folder (see jit-cfold.h). An OP_ICONST holds a 32-bit value; every integer fold
// computes in 32 bits and stores the result sign-extended, so a folded constant equals what the
// unfolded instruction leaves in the low half of its register, and two constants of the same
// 32-bit value always have the same word. Divisions that trap at run time are never folded.
#include "jit/opt/jit-cfold.h"

#include "eglib/glib.h"
#include "jit/ir/jit-cfg.h"
#include "jit/ir/jit-ir.h"
#include "jit/ir/jit-print.h"
#include "metadata/image/mem-manager.h"

// fold_binop_imm turns an immediate opcode into its register form by adding a constant distance.
// This check compares the two ends of the ranges, so an opcode inserted into one range and not the
// other breaks the build.
static_assert(OP_INT_SHR_UN_IMM - OP_INT_ADD_IMM == OP_INT_SHR_UN - OP_INT_ADD);

// Drops the upper half and reads the rest as signed: 0x100000005 gives 5 and 0x80000000 gives
// -2147483648.
static int32_t low32(int64_t word) { return static_cast<int32_t>(static_cast<uint32_t>(word)); }

// A null ins counts as "not this opcode", so the folders can pass on a missing definition or
// successor without testing it first.
static bool is_op(const VornInst *ins, int opcode) { return ins && ins->opcode == opcode; }

// The instruction that receives the folded value: ins itself, or a new one with ins's dreg.
static VornInst *result_ins(VornCfg *cfg, VornInst *ins, bool overwrite)
{
    if (overwrite)
        return ins;
    // The new instruction starts as a NOP and is not added to a block here. The caller still has
    // to fill in its opcode and value.
    VornInst *dest = vorn_inst_new(cfg, OP_NOP);
    dest->dreg = ins->dreg;
    dest->klass = ins->klass;
    dest->backend = 0;
    return dest;
}

static VornInst *become_constant(VornInst *dest, int opcode, int64_t word)
{
    dest->opcode = static_cast<uint16_t>(opcode);
    dest->inst_c0 = word;
    // Without this the constant would still appear to read the registers of the operation it
    // replaced.
    dest->sreg1 = dest->sreg2 = dest->sreg3 = -1;
    return dest;
}

static VornInst *int_result(VornCfg *cfg, VornInst *ins, bool overwrite, int32_t value)
{
    // The int32_t argument widens to the 64-bit word with its sign, so a result of 0xffffffff is
    // stored as -1.
    return become_constant(result_ins(cfg, ins, overwrite), OP_ICONST, value);
}

// Neither a zero divisor nor INT32_MIN / -1: both raise an exception at run time.
static bool division_foldable(int64_t dividend, int64_t divisor)
{
    // Only the low halves count, so a divisor word of 0x100000000 is treated as zero. The unsigned
    // opcodes pass through the same test and therefore also leave 0x80000000 / 0xffffffff
    // unfolded.
    auto d = static_cast<uint32_t>(divisor);
    return d != 0 && !(static_cast<uint32_t>(dividend) == 0x80000000u && d == 0xffffffffu);
}

static bool is_division(int op)
{
    return op == OP_INT_DIV || op == OP_INT_DIV_UN || op == OP_INT_REM || op == OP_INT_REM_UN;
}

// The 32-bit result of a register-form binary opcode; the opcode must be one of the table's.
static int32_t int_binop(int op, int64_t a, int64_t b)
{
    // Callers pass whole constant words. From here on only the low halves are used, once as signed
    // and once as unsigned values.
    int32_t x = low32(a), y = low32(b);
    uint32_t ux = static_cast<uint32_t>(x), uy = static_cast<uint32_t>(y);
    switch (op) {
    // Add, subtract and multiply run on unsigned values because signed overflow is undefined in
    // C++. 0x7fffffff + 1 wraps to 0x80000000, returned as INT32_MIN.
    case OP_INT_ADD: return static_cast<int32_t>(ux + uy);
    case OP_INT_SUB: return static_cast<int32_t>(ux - uy);
    case OP_INT_MUL: return static_cast<int32_t>(ux * uy);
    case OP_INT_AND: return x & y;
    case OP_INT_OR: return x | y;
    case OP_INT_XOR: return x ^ y;
    // The mask also keeps the C++ shift defined, since a count of 32 or more is not. A count of 33
    // shifts by 1.
    case OP_INT_SHL: return static_cast<int32_t>(ux << (uy & 31));
    // x is signed here and ux is unsigned in the next case: -8 shifted by 1 gives -4 here and
    // 0x7ffffffc there.
    case OP_INT_SHR: return x >> (uy & 31);
    case OP_INT_SHR_UN: return static_cast<int32_t>(ux >> (uy & 31));
    // The caller must have asked division_foldable first. A zero divisor or INT32_MIN / -1 would
    // be undefined behaviour inside the compiler itself.
    case OP_INT_DIV: return x / y;
    case OP_INT_REM: return x % y;
    case OP_INT_DIV_UN: return static_cast<int32_t>(ux / uy);
    case OP_INT_REM_UN: return static_cast<int32_t>(ux % uy);
    default: g_assert_not_reached();
    }
}

// The 32-bit register-form opcodes whose sources may be swapped.
static bool is_commutative(int op) { return vorn_op_is_commutative(op) && op >= OP_INT_ADD && op <= OP_INT_SHR_UN; }

// An opcode let through here needs a case in int_binop, which asserts on others.
static bool in_binop_table(int op)
{
    return is_commutative(op) || is_division(op) || op == OP_INT_SUB || op == OP_INT_SHL || op == OP_INT_SHR ||
           op == OP_INT_SHR_UN;
}

static VornInst *fold_binop(VornCfg *cfg, VornInst *ins, VornInst *arg1, VornInst *arg2, bool overwrite)
{
    int op = ins->opcode;
    // Both operands known: the whole operation becomes a constant, except for a division that has
    // to stay and trap at run time.
    if (is_op(arg1, OP_ICONST) && is_op(arg2, OP_ICONST)) {
        if (is_division(op) && !division_foldable(arg1->inst_c0, arg2->inst_c0))
            return nullptr;
        return int_result(cfg, ins, overwrite, int_binop(op, arg1->inst_c0, arg2->inst_c0));
    }
    // A constant first operand of a commutative operation becomes the immediate.
    if (is_op(arg1, OP_ICONST) && is_commutative(op) && vorn_op_to_op_imm(op) != -1) {
        VornInst *dest = result_ins(cfg, ins, overwrite);
        // Read before dest is written, because with overwrite dest is ins itself. For 5 + r7 the
        // result is the immediate add with sreg1 = r7 and inst_imm = 5.
        int32_t other = ins->sreg2;
        dest->opcode = static_cast<uint16_t>(vorn_op_to_op_imm(op));
        dest->sreg1 = other;
        dest->sreg2 = -1;
        dest->inst_imm = arg1->inst_c0;
        return dest;
    }
    // With overwrite an instruction that did not fold comes back unchanged, so a non-null result
    // does not prove a rewrite. A constant in the second operand alone also ends here.
    return overwrite ? ins : nullptr;
}

static VornInst *fold_binop_imm(VornCfg *cfg, VornInst *ins, VornInst *arg1, bool overwrite)
{
    // The offset within the immediate range is reapplied to the register range, so int_binop can
    // serve both forms.
    int op = ins->opcode - OP_INT_ADD_IMM + OP_INT_ADD;
    if (!is_op(arg1, OP_ICONST))
        return overwrite ? ins : nullptr;
    if (is_division(op) && !division_foldable(arg1->inst_c0, ins->inst_imm))
        return nullptr;
    return int_result(cfg, ins, overwrite, int_binop(op, arg1->inst_c0, ins->inst_imm));
}

static VornInst *fold_unary(VornCfg *cfg, VornInst *ins, VornInst *arg1, bool overwrite)
{
    if (!is_op(arg1, OP_ICONST))
        return overwrite ? ins : nullptr;
    // Negation works on this unsigned copy, so INT32_MIN wraps to itself instead of overflowing.
    auto x = static_cast<uint32_t>(arg1->inst_c0);
    switch (ins->opcode) {
    case OP_INT_NEG: return int_result(cfg, ins, overwrite, static_cast<int32_t>(0u - x));
    case OP_INT_NOT: return int_result(cfg, ins, overwrite, static_cast<int32_t>(~x));
    // The result is an OP_I8CONST because it may need more than 32 bits: 0x40000000 shifted by 3
    // is 0x200000000. The count is taken modulo 64.
    case OP_SHL_IMM: // a pointer-size shift: its value is 64-bit
        return become_constant(result_ins(cfg, ins, overwrite), OP_I8CONST,
                               static_cast<int64_t>(static_cast<uint64_t>(arg1->inst_c0) << (ins->inst_imm & 63)));
    case OP_SEXT_I4:
        // Folded only in place and only for values from 0 to 65535. Other values leave the
        // instruction as it is.
        if (!overwrite || arg1->inst_c0 < 0 || arg1->inst_c0 > 65535)
            return overwrite ? ins : nullptr;
        return become_constant(ins, OP_I8CONST, arg1->inst_c0);
    default: g_assert_not_reached();
    }
}

// A move of a constant becomes the constant (pointer-held values keep their pointer).
static VornInst *fold_move(VornCfg *cfg, VornInst *ins, VornInst *arg1, bool overwrite)
{
    // -1 stands for an unknown source and matches none of the constant opcodes below.
    int from = arg1 ? arg1->opcode : -1;
    bool folds = false;
    switch (ins->opcode) {
    case OP_MOVE: folds = from == OP_ICONST || from == OP_I8CONST; break;
    case OP_FMOVE: folds = from == OP_R8CONST; break;
    case OP_RMOVE: folds = from == OP_R4CONST; break;
    case OP_VMOVE: folds = from == OP_VZERO; break;
    case OP_XMOVE: folds = from == OP_XZERO || from == OP_XONES || from == OP_XCONST; break;
    default: break;
    }
    if (!folds)
        return overwrite ? ins : nullptr;
    // The word is copied as it stands, so a moved floating-point constant refers to the same value
    // cell as its source.
    return become_constant(result_ins(cfg, ins, overwrite), from, arg1->inst_c0);
}

static VornInst *fold_float(VornCfg *cfg, VornInst *ins, VornInst *arg1, VornInst *arg2, bool overwrite)
{
    bool r4 = ins->opcode == OP_R4_ADD || ins->opcode == OP_R4_MUL;
    int constant = r4 ? OP_R4CONST : OP_R8CONST;
    // A floating-point constant refers to its value by pointer, so a fold needs the unit's memory
    // manager to hold the new cell.
    if (!is_op(arg1, constant) || !is_op(arg2, constant) || !cfg->mem_manager)
        return overwrite ? ins : nullptr;
    bool add = ins->opcode == OP_R4_ADD || ins->opcode == OP_FLOAT_ADD;
    void *cell;
    if (r4) {
        // Single-precision operands are read, combined and stored as float, so the cell has the
        // width an OP_R4CONST reader expects.
        float a = *static_cast<float *>(arg1->inst_p0), b = *static_cast<float *>(arg2->inst_p0);
        auto *f = static_cast<float *>(vorn_mem_manager_alloc(cfg->mem_manager, sizeof(float)));
        *f = add ? a + b : a * b;
        cell = f;
    } else {
        double a = *static_cast<double *>(arg1->inst_p0), b = *static_cast<double *>(arg2->inst_p0);
        auto *d = static_cast<double *>(vorn_mem_manager_alloc(cfg->mem_manager, sizeof(double)));
        *d = add ? a + b : a * b;
        cell = d;
    }
    VornInst *dest = result_ins(cfg, ins, overwrite);
    // become_constant writes the constant's word, so the pointer has to be stored after it.
    become_constant(dest, constant, 0);
    dest->inst_p0 = cell;
    return dest;
}

static bool relation_holds(VornCompRelation rel, int64_t a, int64_t b)
{
    // The relation chooses the signed or the unsigned view. For a = -1 and b = 1, CMP_LT holds,
    // while CMP_LT_UN compares 0xffffffff with 1 and does not.
    int32_t x = low32(a), y = low32(b);
    uint32_t ux = static_cast<uint32_t>(x), uy = static_cast<uint32_t>(y);
    switch (rel) {
    case CMP_EQ: return x == y;
    case CMP_NE: return x != y;
    case CMP_LE: return x <= y;
    case CMP_GE: return x >= y;
    case CMP_LT: return x < y;
    case CMP_GT: return x > y;
    case CMP_LE_UN: return ux <= uy;
    case CMP_GE_UN: return ux >= uy;
    case CMP_LT_UN: return ux < uy;
    case CMP_GT_UN: return ux > uy;
    }
    g_assert_not_reached();
}

static bool is_set_on_condition(int op)
{
    return (op >= OP_CEQ && op <= OP_CLT_UN) || (op >= OP_INT_CEQ && op <= OP_INT_CLT_UN);
}

// The successor of a compare of two int constants decides what the compare becomes.
static VornInst *fold_int_compare(VornCfg *cfg, VornInst *ins, VornInst *next, int64_t a, int64_t b,
                                  bool overwrite)
{
    int op = next->opcode;
    if (is_set_on_condition(op) || (op >= OP_INT_BEQ && op <= OP_INT_BLT_UN)) {
        bool holds = relation_holds(vorn_opcode_to_cond(op), a, b);
        // The constant is the 0 or 1 that the successor would produce, although the new
        // instruction carries the dreg of the compare.
        if (!overwrite)
            return int_result(cfg, ins, false, holds);
        // A set instruction becomes the constant, so its compare can go. A branch keeps its opcode
        // and its compare, and a flag records which way it goes.
        if (is_set_on_condition(op)) {
            vorn_nullify_ins(ins);
            become_constant(next, OP_ICONST, holds);
        } else {
            next->flags |= holds ? VORN_INST_CFOLD_TAKEN : VORN_INST_CFOLD_NOT_TAKEN;
        }
        return ins;
    }
    if (op == OP_BR || op == OP_NOP) {
        if (!overwrite)
            return nullptr;
        // The compare is removed only when next ends the block. Otherwise a later instruction
        // could still use its outcome.
        if (!next->next)
            vorn_nullify_ins(ins);
        return ins;
    }
    if (op == OP_COND_EXC_EQ) {
        // Equal operands mean the exception is raised, so the compare and the check both stay.
        // With unequal operands neither has an effect and both are removed.
        if (low32(a) == low32(b))
            return overwrite ? ins : nullptr;
        if (!overwrite)
            return int_result(cfg, ins, false, 0);
        vorn_nullify_ins(ins);
        vorn_nullify_ins(next);
        return ins;
    }
    return nullptr;
}

static VornInst *fold_compare(VornCfg *cfg, VornInst *ins, VornInst *arg1, VornInst *arg2, bool overwrite)
{
    VornInst imm{};
    // An sreg2 of -1 marks the immediate form. Its operand is wrapped in a temporary OP_ICONST so
    // that both forms share the path below. The temporary is read during this call and not kept.
    if (ins->sreg2 == -1) {
        imm.opcode = OP_ICONST;
        imm.inst_c0 = ins->inst_imm;
        arg2 = &imm;
    }
    VornInst *next = ins->next;
    if (is_op(arg1, OP_ICONST) && is_op(arg2, OP_ICONST) && next)
        return fold_int_compare(cfg, ins, next, arg1->inst_c0, arg2->inst_c0, overwrite);
    // Two 64-bit constants fold only for an equality set, and their whole words are compared.
    if (is_op(arg1, OP_I8CONST) && is_op(arg2, OP_I8CONST) && is_op(next, OP_LONG_CEQ)) {
        bool equal = arg1->inst_c0 == arg2->inst_c0;
        if (!overwrite)
            return int_result(cfg, ins, false, equal);
        vorn_nullify_ins(ins);
        become_constant(next, OP_ICONST, equal);
        return ins;
    }
    return overwrite ? ins : nullptr;
}

VornInst *vorn_constant_fold_ins(VornCfg *cfg, VornInst *ins, VornInst *arg1, VornInst *arg2, bool overwrite)
{
    int op = ins->opcode;
    // The register-form opcodes are tested first, then the immediate range, then the single
    // opcodes. Anything else yields null.
    if (in_binop_table(op))
        return fold_binop(cfg, ins, arg1, arg2, overwrite);
    if (op >= OP_INT_ADD_IMM && op <= OP_INT_SHR_UN_IMM)
        return fold_binop_imm(cfg, ins, arg1, overwrite);
    switch (op) {
    case OP_INT_NEG: case OP_INT_NOT: case OP_SHL_IMM: case OP_SEXT_I4:
        return fold_unary(cfg, ins, arg1, overwrite);
    case OP_MOVE: case OP_FMOVE: case OP_RMOVE: case OP_VMOVE: case OP_XMOVE:
        return fold_move(cfg, ins, arg1, overwrite);
    case OP_FLOAT_ADD: case OP_FLOAT_MUL: case OP_R4_ADD: case OP_R4_MUL:
        return fold_float(cfg, ins, arg1, arg2, overwrite);
    case OP_COMPARE: case OP_COMPARE_IMM: case OP_ICOMPARE: case OP_ICOMPARE_IMM:
        return fold_compare(cfg, ins, arg1, arg2, overwrite);
    default:
        return nullptr;
    }
}

int vorn_is_power_of_two(uint32_t v)
{
    // v & (v - 1) clears the lowest set bit, so it is zero for a single bit: 8 & 7 is 0 and gives
    // 3, while 12 & 11 is 8 and gives -1. Zero is refused first because __builtin_ctz is undefined
    // for it.
    if (v == 0 || (v & (v - 1)) != 0)
        return -1;
    return __builtin_ctz(v);
}
