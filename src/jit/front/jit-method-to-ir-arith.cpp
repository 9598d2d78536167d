// Importer handlers for arithmetic, overflow-checked arithmetic, unary operations, conversions,
// comparisons into a value and the finiteness check. type_from_op types every result; a result
// kind it rejects is invalid IL. Overflow-checked operations and checked conversions accept
// only integer results: float32 and float64 operands have no overflow-checked arithmetic.
#include <initializer_list>

#include "eglib/glib.h"
#include "arch/amd64/amd64-cpu.h"
#include "jit/opt/jit-decompose.h"
#include "jit/opt/jit-emulation.h"
#include "jit/front/jit-import-state.h"
#include "metadata/class/class-internals.h"
#include "metadata/class/class-services.h"
#include "metadata/il/opcodes.h"

// Serves both sides of a checked operation: op_ovf applies it to the result kind to reject floats,
// the checked conversions apply it to the operand to decide whether a first step to 64 bits is
// needed.
static bool is_float_kind(uint8_t kind) { return kind == EVAL_STACK_FLOAT32 || kind == EVAL_STACK_FLOAT64; }

static bool is_const(VornInst *ins) { return ins->opcode == OP_ICONST || ins->opcode == OP_I8CONST; }

// Turns the constant operand into nothing once the operation carries it as an immediate.
static void cancel_constant(VornInst *c)
{
    // The instruction is neutralised in place rather than unlinked, so its neighbours in the block
    // keep their links. With the registers at -1 it neither defines nor reads anything.
    // op_compare_value uses this on a float compare too.
    c->opcode = OP_NOP;
    c->dreg = c->sreg1 = c->sreg2 = c->sreg3 = -1;
}

// Folds a constant second operand into ins when an immediate form exists and the target can encode
// the value; otherwise ins stays as it was. It must run before ins is appended: a null c->next
// then means that nothing, in particular no widening conversion, follows the constant in its
// block.
static void try_immediate(VornCfg *cfg, VornInst *ins, VornInst *c, bool mul)
{
    // Multiplication folds only 32-bit constants; with an I8CONST operand it stays in its
    // two-register form.
    if (mul ? c->opcode != OP_ICONST : !is_const(c))
        return;
    int imm_op = vorn_op_to_op_imm(ins->opcode);
    // The -1 test comes first, so the target is never asked about an opcode that does not exist.
    if (imm_op == -1 || !vorn_arch_is_inst_imm(ins->opcode, imm_op, c->inst_c0))
        return;
    ins->opcode = static_cast<uint16_t>(imm_op);
    ins->inst_imm = c->inst_c0;
    // The value now comes from inst_imm. A register left here would be read although the constant
    // defining it may be cancelled just below.
    ins->sreg2 = -1;
    // A constant that a widening conversion reads stays: the conversion follows it.
    if (!c->next)
        cancel_constant(c);
    (void)cfg;
}

static VornImportResult binary(VornImportState *st, bool mul)
{
    VornCfg *cfg = st->cfg;
    // The operands are popped here, but both slots are still read through st->sp[0] and st->sp[1]
    // until the result overwrites the first, so nothing in between may push.
    st->sp -= 2;
    VornInst *ins = vorn_inst_new(cfg, st->opcode);
    ins->sreg1 = st->sp[0]->dreg;
    ins->sreg2 = st->sp[1]->dreg;
    type_from_op(cfg, ins, st->sp[0], st->sp[1]);
    if (ins->type == EVAL_STACK_INVALID)
        return IMPORT_UNVERIFIED;
    // Kept before widening, because add_widen_op gets the addresses of the slots and can put a
    // conversion there; try_immediate needs the constant itself.
    VornInst *second = st->sp[1];
    // mul widens too: a float32 operand beside a float64 one, or an int32 beside a native int,
    // would otherwise enter the multiplication in its narrower register form.
    add_widen_op(cfg, ins, &st->sp[0], &st->sp[1]);
    ins->dreg = alloc_dreg(cfg, static_cast<VornStackType>(ins->type));
    try_immediate(cfg, ins, second, mul);
    // Appended after add_widen_op so that conversions come before their use. The value pushed is
    // what decomposition returns, which need not be ins.
    add_ins(cfg->cbb, ins);
    *st->sp++ = vorn_decompose_opcode(cfg, ins);
    return IMPORT_OK;
}

static VornImportResult op_binary(VornImportState *st) { return binary(st, false); }
static VornImportResult op_mul(VornImportState *st) { return binary(st, true); }

// A remapped exception name reaches an emulated unsigned multiplication through its _OOM form;
// no other emulated overflow opcode takes one.
static int remapped_emulation(int opcode)
{
    if (opcode == OP_INT_MUL_OVF_UN)
        return OP_INT_MUL_OVF_UN_OOM;
    if (opcode == OP_LONG_MUL_OVF_UN)
        return OP_LONG_MUL_OVF_UN_OOM;
    // A pending exception name on another emulated overflow opcode stops the compiler here instead
    // of raising the wrong class at run time.
    g_assert_not_reached();
}

// Works like binary but without folding constants, and it consumes st->overflow_exception_name:
// the name applies to one operation and is cleared on success, so the next one raises
// OverflowException again.
static VornImportResult op_ovf(VornImportState *st)
{
    VornCfg *cfg = st->cfg;
    st->sp -= 2;
    VornInst *ins = vorn_inst_new(cfg, st->opcode);
    ins->sreg1 = st->sp[0]->dreg;
    ins->sreg2 = st->sp[1]->dreg;
    type_from_op(cfg, ins, st->sp[0], st->sp[1]);
    if (ins->type == EVAL_STACK_INVALID || is_float_kind(ins->type))
        return IMPORT_UNVERIFIED;
    // The class to raise rides in data word 0 until decomposition moves it onto the condition.
    ins->data[0].p = const_cast<char *>(st->overflow_exception_name ? st->overflow_exception_name : "OverflowException");
    // Done after type_from_op, since remapped_emulation matches the typed int and long opcodes and
    // not the IL opcode that ins started with.
    if (st->overflow_exception_name && vorn_find_jit_opcode_emulation(ins->opcode))
        ins->opcode = static_cast<uint16_t>(remapped_emulation(ins->opcode));
    add_widen_op(cfg, ins, &st->sp[0], &st->sp[1]);
    ins->dreg = alloc_dreg(cfg, static_cast<VornStackType>(ins->type));
    add_ins(cfg->cbb, ins);
    st->overflow_exception_name = nullptr;
    *st->sp++ = vorn_decompose_opcode(cfg, ins);
    return IMPORT_OK;
}

// The unary step: opcode applied to the top value, which it replaces.
static bool unary(VornImportState *st, int opcode)
{
    // The stack depth does not change. On a rejected operand it returns false before anything is
    // appended, and the old value is still on top.
    VornCfg *cfg = st->cfg;
    VornInst *value = st->sp[-1];
    VornInst *ins = vorn_inst_new(cfg, opcode);
    ins->sreg1 = value->dreg;
    type_from_op(cfg, ins, value, nullptr);
    if (ins->type == EVAL_STACK_INVALID)
        return false;
    ins->dreg = alloc_dreg(cfg, static_cast<VornStackType>(ins->type));
    add_ins(cfg->cbb, ins);
    st->sp[-1] = vorn_decompose_opcode(cfg, ins);
    return true;
}

static VornImportResult op_unary(VornImportState *st)
{
    VornInst *top = st->sp[-1];
    bool widen = st->opcode == VORN_CEE_CONV_I8 || st->opcode == VORN_CEE_CONV_U8;
    // Widening an int32 constant rewrites the constant itself and emits no conversion. For -1,
    // conv.i8 gives -1, while conv.u8 goes through uint32_t and gives 4294967295.
    if (widen && top->opcode == OP_ICONST) {
        int32_t v = static_cast<int32_t>(top->inst_c0);
        top->opcode = OP_I8CONST;
        top->type = EVAL_STACK_INT64;
        // The value changes from an int32 to an int64 kind, so it gets a register of the wider
        // kind in place of its old one.
        top->dreg = vorn_alloc_lreg(st->cfg);
        top->inst_c0 = st->opcode == VORN_CEE_CONV_I8 ? static_cast<int64_t>(v) : static_cast<int64_t>(static_cast<uint32_t>(v));
        return IMPORT_OK;
    }
    if (!unary(st, st->opcode))
        return IMPORT_UNVERIFIED;
    // Read after unary, because decomposing the instruction can record an exception on the unit
    // even when the types were accepted.
    return st->cfg->exception_type != VORN_EXCEPTION_NONE ? IMPORT_EXCEPTION : IMPORT_OK;
}

// Checked conversions: a float operand is first converted to (unsigned) int64 with a check.
static int signed_follow_up(int op)
{
    // Once a float has become a signed int64, the _UN forms would misread negatives. For -1.0 the
    // first step yields -1, which conv.ovf.i1 accepts; read as unsigned it would be 2^64-1 and
    // overflow. Zero means that the first step already produced the final result.
    switch (op) {
    case VORN_CEE_CONV_OVF_I1_UN: return VORN_CEE_CONV_OVF_I1;
    case VORN_CEE_CONV_OVF_I2_UN: return VORN_CEE_CONV_OVF_I2;
    case VORN_CEE_CONV_OVF_I4_UN: return VORN_CEE_CONV_OVF_I4;
    case VORN_CEE_CONV_OVF_I8_UN: return 0;
    default: return op;
    }
}

static VornImportResult op_conv_ovf_signed(VornImportState *st)
{
    int op = st->opcode;
    if (is_float_kind(st->sp[-1]->type)) {
        if (!unary(st, VORN_CEE_CONV_OVF_I8))
            return IMPORT_UNVERIFIED;
        op = signed_follow_up(op);
        if (!op)
            return IMPORT_OK;
    }
    return unary(st, op) ? IMPORT_OK : IMPORT_UNVERIFIED;
}

static VornImportResult op_conv_ovf_unsigned(VornImportState *st)
{
    if (is_float_kind(st->sp[-1]->type)) {
        // The first step rejects what does not fit an unsigned 64-bit integer; the requested
        // conversion then checks the narrower range. 300.0 passes here as 300 and overflows in
        // conv.ovf.u1.
        if (!unary(st, VORN_CEE_CONV_OVF_U8))
            return IMPORT_UNVERIFIED;
        if (st->opcode == VORN_CEE_CONV_OVF_U) {
            // Native int is 64 bits wide on this target, so the converted value needs only a new
            // stack kind and no second instruction.
            st->sp[-1]->type = EVAL_STACK_NATIVE_INT;
            return IMPORT_OK;
        }
    }
    return unary(st, st->opcode) ? IMPORT_OK : IMPORT_UNVERIFIED;
}

// Takes the operand kind after widening. Pointers and references compare as 64-bit integers, and
// int32 falls to the default.
static int compare_opcode(uint8_t kind)
{
    switch (kind) {
    case EVAL_STACK_INT64: case EVAL_STACK_NATIVE_INT: case EVAL_STACK_MANAGED_PTR: case EVAL_STACK_OBJECT:
        return OP_LCOMPARE;
    case EVAL_STACK_FLOAT64: return OP_FCOMPARE;
    case EVAL_STACK_FLOAT32: return OP_RCOMPARE;
    default: return OP_ICOMPARE;
    }
}

// Builds a pair: cmp compares, and ins turns the condition into an int32. For floats the pair
// collapses into ins alone, which then reads both operands itself.
static VornImportResult op_compare_value(VornImportState *st)
{
    VornCfg *cfg = st->cfg;
    // Relies on the OP_CEQ group having the same order as the IL opcodes: cgt, one after ceq,
    // becomes OP_CEQ + 1.
    int generic = OP_CEQ + (st->opcode - VORN_CEE_CEQ);
    st->sp -= 2;
    VornInst *cmp = vorn_inst_new(cfg, generic);
    VornInst *ins = vorn_inst_new(cfg, generic);
    cmp->sreg1 = st->sp[0]->dreg;
    cmp->sreg2 = st->sp[1]->dreg;
    // cmp still carries the generic opcode here so that the operand pair is checked as a
    // comparison; the real compare opcode replaces it below.
    type_from_op(cfg, cmp, st->sp[0], st->sp[1]);
    if (cmp->type == EVAL_STACK_INVALID)
        return IMPORT_UNVERIFIED;
    add_widen_op(cfg, cmp, &st->sp[0], &st->sp[1]);
    // Chosen after widening: an int32 beside a native int has been extended by now, so the pair
    // gets the 64-bit compare.
    cmp->opcode = static_cast<uint16_t>(compare_opcode(st->sp[0]->type));
    add_ins(cfg->cbb, cmp);
    ins->type = EVAL_STACK_INT32;
    ins->dreg = vorn_alloc_ireg(cfg);
    type_from_op(cfg, ins, st->sp[0], st->sp[1]);
    // The registers must be copied before cancel_constant sets those of cmp to -1.
    if (cmp->opcode == OP_FCOMPARE || cmp->opcode == OP_RCOMPARE) {
        ins->sreg1 = cmp->sreg1;
        ins->sreg2 = cmp->sreg2;
        cancel_constant(cmp);
    }
    // For integers this must directly follow cmp, whose condition it reads.
    add_ins(cfg->cbb, ins);
    *st->sp++ = ins;
    return IMPORT_OK;
}

static VornImportResult op_ckfinite(VornImportState *st)
{
    VornCfg *cfg = st->cfg;
    // A float32 is widened to float64 first, so one opcode serves both; a value that is not
    // float64 after that is invalid IL.
    VornInst *value = convert_value(cfg, m_class_get_byval_arg(vorn_defaults.double_class), st->sp[-1]);
    if (value->type != EVAL_STACK_FLOAT64)
        return IMPORT_UNVERIFIED;
    VornInst *ins = vorn_inst_new(cfg, OP_CKFINITE);
    ins->sreg1 = value->dreg;
    ins->type = EVAL_STACK_FLOAT64;
    ins->dreg = vorn_alloc_freg(cfg);
    add_ins(cfg->cbb, ins);
    st->sp[-1] = vorn_decompose_opcode(cfg, ins);
    return IMPORT_OK;
}

// Fills the table by opcode ranges, so it depends on the IL numbering being contiguous within each
// range.
void vorn_import_register_arith(VornImportHandler *t)
{
    for (int op = VORN_CEE_ADD; op <= VORN_CEE_SHR_UN; ++op)
        t[op] = op_binary;
    // Must follow the loop above, whose range includes mul and would overwrite this entry.
    t[VORN_CEE_MUL] = op_mul;
    for (int op = VORN_CEE_ADD_OVF; op <= VORN_CEE_SUB_OVF_UN; ++op)
        t[op] = op_ovf;
    for (int op = VORN_CEE_NEG; op <= VORN_CEE_CONV_U8; ++op)
        t[op] = op_unary;
    // conv.ovf.i8 and conv.ovf.u8 belong here because they are themselves the 64-bit step that the
    // other checked conversions take first for a float.
    for (int op : {VORN_CEE_CONV_R_UN, VORN_CEE_CONV_OVF_I8, VORN_CEE_CONV_OVF_U8, VORN_CEE_CONV_U2, VORN_CEE_CONV_U1,
                   VORN_CEE_CONV_I, VORN_CEE_CONV_U})
        t[op] = op_unary;
    for (int op : {VORN_CEE_CONV_OVF_I1_UN, VORN_CEE_CONV_OVF_I2_UN, VORN_CEE_CONV_OVF_I4_UN, VORN_CEE_CONV_OVF_I8_UN,
                   VORN_CEE_CONV_OVF_I_UN, VORN_CEE_CONV_OVF_I1, VORN_CEE_CONV_OVF_I2, VORN_CEE_CONV_OVF_I4,
                   VORN_CEE_CONV_OVF_I})
        t[op] = op_conv_ovf_signed;
    for (int op : {VORN_CEE_CONV_OVF_U1_UN, VORN_CEE_CONV_OVF_U2_UN, VORN_CEE_CONV_OVF_U4_UN, VORN_CEE_CONV_OVF_U8_UN,
                   VORN_CEE_CONV_OVF_U_UN, VORN_CEE_CONV_OVF_U1, VORN_CEE_CONV_OVF_U2, VORN_CEE_CONV_OVF_U4,
                   VORN_CEE_CONV_OVF_U})
        t[op] = op_conv_ovf_unsigned;
    for (int op = VORN_CEE_CEQ; op <= VORN_CEE_CLT_UN; ++op)
        t[op] = op_compare_value;
    t[VORN_CEE_CKFINITE] = op_ckfinite;
}
