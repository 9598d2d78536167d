// Decomposition of arithmetic and conversion opcodes (see jit-decompose.h). The rewrites are
// tables: in-place opcode changes, checked conversions (up to two compare + conditional
// exception pairs, then one instruction writing the destination) and the immediate-to-register
// map. New instructions are always appended to cfg->cbb after the rewritten one.
#include "jit/opt/jit-decompose.h"

#include <cstdint>

#include "eglib/glib.h"
#include "engine/runtime/component-stubs.h"
#include "jit/ir/jit-cfg.h"
#include "jit/opt/jit-emulation.h"
#include "jit/ir/jit-options.h"
#include "jit/ir/jit-print.h"

namespace {

// emit_cond_exc stores the bare pointer in the instruction, so an exception name has to outlive
// the IR; string literals do.
constexpr const char *kOverflow = "OverflowException";
constexpr const char *kDivideByZero = "DivideByZeroException";

// An in-place row changes nothing but the opcode. It therefore suits only conversions whose dreg
// and sreg1 already fit the new opcode and which need no check.
struct InPlace {
    uint16_t op, to;
};

// These conversions cannot fail, so a move or an extension is enough. The choice of extension
// decides the upper half: int32 -1 becomes 0xFFFFFFFFFFFFFFFF through OP_SEXT_I4 and
// 0x00000000FFFFFFFF through OP_ZEXT_I4.
constexpr InPlace kInPlace[] = {
    {OP_INT_CONV_TO_I4, OP_MOVE}, {OP_INT_CONV_TO_U4, OP_MOVE}, {OP_INT_CONV_TO_OVF_U4_UN, OP_MOVE},
    {OP_INT_CONV_TO_OVF_I4, OP_MOVE}, {OP_LONG_CONV_TO_I8, OP_MOVE}, {OP_LONG_CONV_TO_U8, OP_MOVE},
    {OP_LONG_CONV_TO_I, OP_MOVE}, {OP_LONG_CONV_TO_U, OP_MOVE}, {OP_LONG_CONV_TO_OVF_I, OP_MOVE},
    {OP_LONG_CONV_TO_OVF_I8, OP_MOVE}, {OP_LONG_CONV_TO_OVF_U8_UN, OP_MOVE}, {OP_LONG_CONV_TO_OVF_U_UN, OP_MOVE},
    {OP_INT_CONV_TO_I, OP_SEXT_I4}, {OP_INT_CONV_TO_I8, OP_SEXT_I4}, {OP_INT_CONV_TO_OVF_I, OP_SEXT_I4},
    {OP_INT_CONV_TO_OVF_I8, OP_SEXT_I4}, {OP_LONG_CONV_TO_I4, OP_SEXT_I4},
    {OP_INT_CONV_TO_U, OP_ZEXT_I4}, {OP_INT_CONV_TO_U8, OP_ZEXT_I4},
    {OP_FLOAT_CONV_TO_R8, OP_FMOVE},
};

// One range check: compare the source with constant, raise when cond holds.
struct Check {
    int64_t constant;
    uint16_t cond;
};

struct CheckedConv {
    uint16_t op;
    uint16_t compare; // compare opcode of both checks
    // Number of leading entries of checks that are used. Zero means the conversion cannot raise
    // and just the result instruction is emitted.
    uint8_t nchecks;
    Check checks[2];
    uint16_t result;  // writes the destination from the source
    int64_t imm;      // the result's immediate, for its _IMM forms
};

// Bounds are the last accepted values. A signed range takes two checks: for I1, 200 fails the
// first (200 > 127) and -129 the second (-129 < -128). Where negatives are invalid too, one
// unsigned compare covers both ends: int32 -1 reads as 0xFFFFFFFF, which is above 255, so it
// raises just as 256 does.
constexpr CheckedConv kCheckedConv[] = {
    // 32-bit sources.
    {OP_INT_CONV_TO_OVF_I1, OP_ICOMPARE_IMM, 2, {{127, OP_COND_EXC_IGT}, {-128, OP_COND_EXC_ILT}}, OP_INT_CONV_TO_I1, 0},
    {OP_INT_CONV_TO_OVF_I1_UN, OP_ICOMPARE_IMM, 1, {{127, OP_COND_EXC_IGT_UN}, {}}, OP_INT_CONV_TO_I1, 0},
    {OP_INT_CONV_TO_OVF_I2, OP_ICOMPARE_IMM, 2, {{32767, OP_COND_EXC_IGT}, {-32768, OP_COND_EXC_ILT}}, OP_INT_CONV_TO_I2, 0},
    {OP_INT_CONV_TO_OVF_I2_UN, OP_ICOMPARE_IMM, 1, {{32767, OP_COND_EXC_IGT_UN}, {}}, OP_INT_CONV_TO_I2, 0},
    {OP_INT_CONV_TO_OVF_U1, OP_COMPARE_IMM, 1, {{255, OP_COND_EXC_IGT_UN}, {}}, OP_INT_AND_IMM, 255},
    {OP_INT_CONV_TO_OVF_U1_UN, OP_COMPARE_IMM, 1, {{255, OP_COND_EXC_IGT_UN}, {}}, OP_INT_AND_IMM, 255},
    {OP_INT_CONV_TO_OVF_U2, OP_ICOMPARE_IMM, 1, {{65535, OP_COND_EXC_IGT_UN}, {}}, OP_INT_AND_IMM, 65535},
    {OP_INT_CONV_TO_OVF_U2_UN, OP_ICOMPARE_IMM, 1, {{65535, OP_COND_EXC_IGT_UN}, {}}, OP_INT_AND_IMM, 65535},
    {OP_INT_CONV_TO_OVF_I4_UN, OP_ICOMPARE_IMM, 1, {{0, OP_COND_EXC_ILT}, {}}, OP_MOVE, 0},
    {OP_INT_CONV_TO_OVF_U4, OP_ICOMPARE_IMM, 1, {{0, OP_COND_EXC_ILT}, {}}, OP_MOVE, 0},
    // The sign test of an int32 is a 32-bit compare: the register's upper half is not its sign.
    {OP_INT_CONV_TO_OVF_U, OP_ICOMPARE_IMM, 1, {{0, OP_COND_EXC_ILT}, {}}, OP_ZEXT_I4, 0},
    {OP_INT_CONV_TO_OVF_U8, OP_ICOMPARE_IMM, 1, {{0, OP_COND_EXC_ILT}, {}}, OP_ZEXT_I4, 0},
    {OP_INT_CONV_TO_OVF_I8_UN, OP_LCOMPARE_IMM, 0, {}, OP_ZEXT_I4, 0},
    {OP_INT_CONV_TO_OVF_U8_UN, OP_LCOMPARE_IMM, 0, {}, OP_ZEXT_I4, 0},
    {OP_INT_CONV_TO_OVF_I_UN, OP_LCOMPARE_IMM, 0, {}, OP_ZEXT_I4, 0},
    {OP_INT_CONV_TO_OVF_U_UN, OP_LCOMPARE_IMM, 0, {}, OP_ZEXT_I4, 0},
    // 64-bit sources.
    {OP_LONG_CONV_TO_U4, OP_LCOMPARE_IMM, 0, {}, OP_INT_SHR_UN_IMM, 0},
    {OP_LONG_CONV_TO_OVF_I1, OP_LCOMPARE_IMM, 2, {{127, OP_COND_EXC_GT}, {-128, OP_COND_EXC_LT}}, OP_LONG_CONV_TO_I1, 0},
    {OP_LONG_CONV_TO_OVF_I1_UN, OP_LCOMPARE_IMM, 1, {{127, OP_COND_EXC_GT_UN}, {}}, OP_LONG_CONV_TO_I1, 0},
    {OP_LONG_CONV_TO_OVF_I2, OP_LCOMPARE_IMM, 2, {{32767, OP_COND_EXC_GT}, {-32768, OP_COND_EXC_LT}}, OP_LONG_CONV_TO_I2, 0},
    {OP_LONG_CONV_TO_OVF_I2_UN, OP_LCOMPARE_IMM, 1, {{32767, OP_COND_EXC_GT_UN}, {}}, OP_LONG_CONV_TO_I2, 0},
    {OP_LONG_CONV_TO_OVF_I4, OP_LCOMPARE_IMM, 2, {{INT32_MAX, OP_COND_EXC_GT}, {INT32_MIN, OP_COND_EXC_LT}}, OP_MOVE, 0},
    {OP_LONG_CONV_TO_OVF_I4_UN, OP_LCOMPARE_IMM, 1, {{INT32_MAX, OP_COND_EXC_GT_UN}, {}}, OP_MOVE, 0},
    {OP_LONG_CONV_TO_OVF_U1, OP_LCOMPARE_IMM, 1, {{255, OP_COND_EXC_GT_UN}, {}}, OP_AND_IMM, 255},
    {OP_LONG_CONV_TO_OVF_U1_UN, OP_LCOMPARE_IMM, 1, {{255, OP_COND_EXC_GT_UN}, {}}, OP_AND_IMM, 255},
    {OP_LONG_CONV_TO_OVF_U2, OP_LCOMPARE_IMM, 1, {{65535, OP_COND_EXC_GT_UN}, {}}, OP_AND_IMM, 65535},
    {OP_LONG_CONV_TO_OVF_U2_UN, OP_LCOMPARE_IMM, 1, {{65535, OP_COND_EXC_GT_UN}, {}}, OP_AND_IMM, 65535},
    // The signed greater-than after an unsigned-range constant: negatives fail the second check.
    {OP_LONG_CONV_TO_OVF_U4, OP_LCOMPARE_IMM, 2, {{UINT32_MAX, OP_COND_EXC_GT}, {0, OP_COND_EXC_LT}}, OP_MOVE, 0},
    {OP_LONG_CONV_TO_OVF_U4_UN, OP_LCOMPARE_IMM, 1, {{UINT32_MAX, OP_COND_EXC_GT_UN}, {}}, OP_MOVE, 0},
    {OP_LONG_CONV_TO_OVF_U, OP_LCOMPARE_IMM, 1, {{0, OP_COND_EXC_LT}, {}}, OP_MOVE, 0},
    {OP_LONG_CONV_TO_OVF_U8, OP_LCOMPARE_IMM, 1, {{0, OP_COND_EXC_LT}, {}}, OP_MOVE, 0},
    {OP_LONG_CONV_TO_OVF_I8_UN, OP_LCOMPARE_IMM, 1, {{0, OP_COND_EXC_LT}, {}}, OP_MOVE, 0},
    {OP_LONG_CONV_TO_OVF_I_UN, OP_LCOMPARE_IMM, 1, {{0, OP_COND_EXC_LT}, {}}, OP_MOVE, 0},
};

// Checked 64-bit add/sub: the flag-setting arithmetic (plain, or long with 32-bit pointers) and
// the condition; both raise the class the instruction carries.
struct CheckedLong {
    // arith_ilp32 replaces arith when the back end has VORN_BACKEND_ILP32. The result stays 64
    // bits wide either way; cond is shared by both.
    uint16_t op, arith, arith_ilp32, cond;
};
// Signed forms test overflow and unsigned forms test carry, and the two differ. INT64_MAX + 1
// overflows without a carry, while UINT64_MAX + 1 carries without a signed overflow, since it
// reads as -1 + 1. An unsigned 0 - 1 borrows, which x86-64 also reports as carry.
constexpr CheckedLong kCheckedLong[] = {
    {OP_LONG_ADD_OVF, OP_ADDCC, OP_LADDCC, OP_COND_EXC_OV},
    {OP_LONG_ADD_OVF_UN, OP_ADDCC, OP_LADDCC, OP_COND_EXC_C},
    {OP_LONG_SUB_OVF, OP_SUBCC, OP_LSUBCC, OP_COND_EXC_OV},
    {OP_LONG_SUB_OVF_UN, OP_SUBCC, OP_LSUBCC, OP_COND_EXC_C},
};

// Works for each of the row types because all of them name their key field op. The scan returns
// the first match, so a second row for the same opcode would be dead. The result points into the
// static table, or is null when the opcode has no row.
template <typename Row, size_t N>
const Row *find_row(const Row (&table)[N], int op)
{
    for (const Row &r : table)
        if (r.op == op)
            return &r;
    return nullptr;
}

// OP_NOP is also the signal vorn_decompose_opcode tests to learn that ins was replaced. Clearing
// dreg keeps the dead instruction from looking like a second writer of the value. Callers must
// read the registers they still need before calling this.
void nullify(VornInst *ins)
{
    ins->opcode = OP_NOP;
    ins->dreg = ins->sreg1 = ins->sreg2 = ins->sreg3 = -1;
}

// Appends to the end of cfg->cbb, so the order of emit calls is the order of execution. Register
// -1 means the operand is unused.
VornInst *emit(VornCfg *cfg, int op, int dreg, int sreg1, int sreg2 = -1)
{
    VornInst *i = vorn_inst_new(cfg, op);
    i->dreg = dreg;
    i->sreg1 = sreg1;
    i->sreg2 = sreg2;
    add_ins(cfg->cbb, i);
    return i;
}

// The compare has no destination: its outcome is the flags. The instruction that consumes them has
// to be emitted next, with nothing between that changes flags.
VornInst *emit_compare_imm(VornCfg *cfg, int op, int sreg, int64_t imm)
{
    VornInst *c = emit(cfg, op, -1, sreg);
    c->inst_imm = imm;
    return c;
}

// Raises the named class if cond holds for the flags left by the instruction just before it. The
// cast is there because inst_p1 is not a const pointer; the name is not modified here.
void emit_cond_exc(VornCfg *cfg, int cond, const char *name)
{
    emit(cfg, cond, -1, -1)->inst_p1 = const_cast<char *>(name);
}

// The class a checked addition or subtraction raises: the name it carries, else the default.
const char *carried_exception(const VornInst *ins)
{
    const char *name = static_cast<const char *>(ins->data[0].p);
    return name ? name : kOverflow;
}

// All checks read the source before the destination is written, so dreg may equal sreg1 and a
// raised exception leaves dreg unchanged. For OP_INT_CONV_TO_OVF_I1, 200 raises at the first
// check, while 100 passes both and reaches OP_INT_CONV_TO_I1. The result instruction must come
// last, because vorn_decompose_opcode takes the last instruction as the writer of dreg.
void decompose_checked_conv(VornCfg *cfg, VornInst *ins, const CheckedConv &row)
{
    int s = ins->sreg1, d = ins->dreg;
    for (int i = 0; i < row.nchecks; ++i) {
        emit_compare_imm(cfg, row.compare, s, row.checks[i].constant);
        emit_cond_exc(cfg, row.checks[i].cond, kOverflow);
    }
    emit(cfg, row.result, d, s)->inst_imm = row.imm;
    nullify(ins);
}

// Returns the arithmetic instruction because the conditional exception follows it and writes no
// register, so the caller cannot find the writer of dreg at the end of the block. Unlike the
// conversions, dreg is already overwritten when the exception is raised.
VornInst *decompose_checked_long(VornCfg *cfg, VornInst *ins, const CheckedLong &row)
{
    bool ilp32 = cfg->backend.caps & VORN_BACKEND_ILP32;
    VornInst *arith = emit(cfg, ilp32 ? row.arith_ilp32 : row.arith, ins->dreg, ins->sreg1, ins->sreg2);
    emit_cond_exc(cfg, row.cond, carried_exception(ins));
    nullify(ins);
    return arith;
}

bool is_division(int op)
{
    switch (op) {
    case OP_INT_DIV: case OP_INT_DIV_UN: case OP_INT_REM: case OP_INT_REM_UN:
    case OP_LONG_DIV: case OP_LONG_DIV_UN: case OP_LONG_REM: case OP_LONG_REM_UN:
        return true;
    default:
        return false;
    }
}

bool is_imm_division(int op)
{
    switch (op) {
    case OP_DIV_IMM: case OP_REM_IMM: case OP_INT_DIV_IMM: case OP_INT_DIV_UN_IMM: case OP_INT_REM_IMM:
    case OP_INT_REM_UN_IMM:
        return true;
    default:
        return false;
    }
}

// Signed forms need the extra check because the minimum value divided by -1 has no representable
// quotient. Unsigned forms can fail on a zero divisor alone.
bool is_signed_division(int op)
{
    return op == OP_INT_DIV || op == OP_INT_REM || op == OP_LONG_DIV || op == OP_LONG_REM || op == OP_DIV_IMM ||
           op == OP_REM_IMM || op == OP_INT_DIV_IMM || op == OP_INT_REM_IMM;
}

// Relies on OP_LONG_DIV and OP_LONG_REM_UN bounding the four long forms in the opcode numbering;
// is_division filters out anything else inside that range.
bool is_long_division(int op) { return op >= OP_LONG_DIV && op <= OP_LONG_REM_UN && is_division(op); }

// The checks were appended after ins, so leaving ins in place would run the division before them.
// The division is therefore emitted again behind the checks and the original is turned into a
// no-op. Just the opcode, the destination, two sources and the immediate are carried over.
void append_copy(VornCfg *cfg, VornInst *ins)
{
    VornInst *copy = emit(cfg, ins->opcode, ins->dreg, ins->sreg1, ins->sreg2);
    copy->inst_imm = ins->inst_imm;
    nullify(ins);
}

// Explicit zero and INT_MIN / -1 checks before a register division.
void emit_division_checks(VornCfg *cfg, VornInst *ins)
{
    bool wide = is_long_division(ins->opcode);
    emit_compare_imm(cfg, wide ? OP_LCOMPARE_IMM : OP_ICOMPARE_IMM, ins->sreg2, 0);
    emit_cond_exc(cfg, OP_COND_EXC_IEQ, kDivideByZero);
    if (!is_signed_division(ins->opcode))
        return;
    // r1 becomes 1 when the divisor is -1 and r2 becomes 1 when the dividend is the minimum value;
    // their AND is 1 just when both hold. INT_MIN / 7 gives 0 & 1 = 0 and goes on, INT_MIN / -1
    // gives 1 & 1 = 1 and raises.
    int r1 = vorn_alloc_ireg(cfg), r2 = vorn_alloc_ireg(cfg);
    if (wide) {
        // INT64_MIN does not fit the sign-extended 32-bit immediate of an x86-64 compare, so the
        // constants go through a register. r3 can be loaded again because the first compare has
        // already consumed -1.
        int r3 = vorn_alloc_lreg(cfg);
        emit(cfg, OP_I8CONST, r3, -1)->inst_c0 = -1;
        emit(cfg, OP_LCOMPARE, -1, ins->sreg2, r3);
        emit(cfg, OP_LONG_CEQ, r1, -1);
        emit(cfg, OP_I8CONST, r3, -1)->inst_c0 = INT64_MIN;
        emit(cfg, OP_LCOMPARE, -1, ins->sreg1, r3);
        emit(cfg, OP_LONG_CEQ, r2, -1);
    } else {
        emit_compare_imm(cfg, OP_ICOMPARE_IMM, ins->sreg2, -1);
        emit(cfg, OP_INT_CEQ, r1, -1);
        // The cast to int32_t makes the 64-bit immediate -2147483648; without it the constant
        // would widen to +2147483648.
        emit_compare_imm(cfg, OP_ICOMPARE_IMM, ins->sreg1, static_cast<int32_t>(0x80000000u));
        emit(cfg, OP_INT_CEQ, r2, -1);
    }
    emit(cfg, OP_INT_AND, r1, r1, r2);
    emit_compare_imm(cfg, OP_ICOMPARE_IMM, r1, 1);
    emit_cond_exc(cfg, OP_COND_EXC_IEQ, kOverflow);
}

// False when the division is left as it is (or for emulation).
bool decompose_division(VornCfg *cfg, VornInst *ins)
{
    // Tested before any instruction is emitted: returning false with ins untouched lets
    // vorn_decompose_opcode look up the emulation for the same opcode.
    if ((cfg->backend.caps & VORN_BACKEND_EMULATE_DIV) &&
        vorn_arch_opcode_needs_emulation(reinterpret_cast<VornCompile *>(cfg), ins->opcode))
        return false;
    if (!(cfg->backend.caps & VORN_BACKEND_NEED_DIV_CHECK))
        return false;
    emit_division_checks(cfg, ins);
    append_copy(cfg, ins);
    return true;
}

// The divisor is known while compiling, so just the checks that can fail are emitted. Dividing by
// 7 yields the copied division alone, and a signed division by -1 still has to test the dividend.
bool decompose_imm_division(VornCfg *cfg, VornInst *ins)
{
    if (!(cfg->backend.caps & VORN_BACKEND_NEED_DIV_CHECK))
        return false;
    if (ins->inst_imm == 0) {
        // Loads 0 and compares it with 0, so the condition holds on each execution and the
        // exception is raised at run time, when this point is reached, not during compilation. The
        // division still follows, giving dreg its writer.
        int r = vorn_alloc_ireg(cfg);
        emit(cfg, OP_ICONST, r, -1)->inst_c0 = 0;
        emit_compare_imm(cfg, OP_ICOMPARE_IMM, r, 0);
        emit_cond_exc(cfg, OP_COND_EXC_IEQ, kDivideByZero);
    }
    if (is_signed_division(ins->opcode) && ins->inst_imm == -1) {
        emit_compare_imm(cfg, OP_ICOMPARE_IMM, ins->sreg1, static_cast<int32_t>(0x80000000u));
        emit_cond_exc(cfg, OP_COND_EXC_IEQ, kOverflow);
    }
    append_copy(cfg, ins);
    return true;
}

// The 32-bit checked add/sub rewrites: the flag-setting form in place, then the condition, which
// raises the class the instruction carries (a wrapper may have remapped it), as the 64-bit forms do.
bool decompose_checked_int(VornCfg *cfg, VornInst *ins)
{
    switch (ins->opcode) {
    case OP_INT_ADD_OVF:
        // ins is the last instruction of cfg->cbb, so the appended condition lands directly behind
        // it and reads its flags. As ins keeps a real opcode, vorn_decompose_opcode returns ins
        // itself as the writer of dreg.
        ins->opcode = OP_INT_ADDCC;
        emit_cond_exc(cfg, OP_COND_EXC_IOV, carried_exception(ins));
        return true;
    case OP_INT_ADD_OVF_UN:
        // The same addition serves both signednesses and the condition alone differs: 0x7FFFFFFF +
        // 1 trips OP_COND_EXC_IOV, 0xFFFFFFFF + 1 trips OP_COND_EXC_IC.
        ins->opcode = OP_INT_ADDCC;
        emit_cond_exc(cfg, OP_COND_EXC_IC, carried_exception(ins));
        return true;
    case OP_INT_SUB_OVF:
        ins->opcode = OP_INT_SUBCC;
        emit_cond_exc(cfg, OP_COND_EXC_IOV, carried_exception(ins));
        return true;
    case OP_INT_SUB_OVF_UN:
        ins->opcode = OP_INT_SUBCC;
        emit_cond_exc(cfg, OP_COND_EXC_IC, carried_exception(ins));
        return true;
    default:
        return false;
    }
}

// Everything but the checked 64-bit forms; returns false for an opcode left unhandled.
bool decompose_by_table(VornCfg *cfg, VornInst *ins)
{
    // No opcode is in more than one of these groups, so their order does not change the outcome. A
    // new row must keep it that way, or the earlier group hides it.
    if (const InPlace *row = find_row(kInPlace, ins->opcode)) {
        ins->opcode = row->to;
        return true;
    }
    if (decompose_checked_int(cfg, ins))
        return true;
    if (const CheckedConv *row = find_row(kCheckedConv, ins->opcode)) {
        decompose_checked_conv(cfg, ins, *row);
        return true;
    }
    // A false from either division helper passes straight to the caller, which then treats the
    // opcode as unhandled and tries emulation.
    if (is_division(ins->opcode))
        return decompose_division(cfg, ins);
    if (is_imm_division(ins->opcode))
        return decompose_imm_division(cfg, ins);
    return false;
}

} // namespace

VornInst *vorn_decompose_opcode(VornCfg *cfg, VornInst *ins)
{
    // Saved first because nullify clears ins->dreg, and the assertion at the end still needs the
    // original register.
    uint8_t type = ins->type;
    int32_t dreg = ins->dreg;
    VornInst *repl = nullptr;
    // The target's hook runs before the tables, so they match on whatever opcode it leaves in ins.
    vorn_arch_decompose_opts(reinterpret_cast<VornCompile *>(cfg), ins);
    if (const CheckedLong *row = find_row(kCheckedLong, ins->opcode))
        repl = decompose_checked_long(cfg, ins, *row);
    else if (!decompose_by_table(cfg, ins) && vorn_find_jit_opcode_emulation(ins->opcode))
        cfg->has_emulated_ops = 1;
    // A live opcode means ins was changed in place or left alone; either way it is still the
    // instruction that stands for the value.
    if (ins->opcode != OP_NOP)
        return ins;
    if (repl) {
        repl->type = type;
        return repl;
    }
    // For the remaining rewrites the writer of dreg is the last instruction appended. The
    // assertion below holds each rewrite to that: a sequence ending in a compare or a condition,
    // whose dreg is -1, would stop here.
    VornInst *last = cfg->cbb->last_ins;
    g_assert(last);
    last->type = type;
    g_assert(last->dreg == dreg);
    return last;
}

void vorn_decompose_op_imm(VornCfg *cfg, VornBasicBlock *bb, VornInst *ins)
{
    int op = vorn_op_imm_to_op(ins->opcode);
    int r = vorn_alloc_ireg(cfg);
    VornInst *load = vorn_inst_new(cfg, OP_ICONST);
    load->dreg = r;
    load->inst_c0 = ins->inst_imm;
    // Goes directly before ins and not to the end of the block, since ins may stand anywhere in
    // bb.
    vorn_bblock_insert_before_ins(bb, ins, load);
    // Must be tested before the narrowing below, where -1 would turn into the opcode number 65535.
    if (op == -1)
        g_error("vorn_op_imm_to_op failed for %s\n", vorn_inst_name(ins->opcode));
    ins->opcode = static_cast<uint16_t>(op);
    // OP_LOCALLOC takes its single operand, the size, in sreg1; the other register forms expect
    // the former immediate as their second source.
    if (op == OP_LOCALLOC)
        ins->sreg1 = r;
    else
        ins->sreg2 = r;
    // The new register has to stay within the bound the block records for its registers, so the
    // bound is raised along with the counter.
    if (cfg->vreg_counter > bb->max_vreg)
        bb->max_vreg = cfg->vreg_counter;
}

void vorn_decompose_long_opts(VornCfg *) {}
