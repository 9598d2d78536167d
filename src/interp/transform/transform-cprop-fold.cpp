// The constant rules of propagation: learning the value of constant loads, rewriting an
// instruction into a constant load, folding integer unops, binops, conditional branches (cutting
// the block edge that can no longer be taken) and vector creations from constant elements. No
// floating-point operation is ever evaluated, and an operation that would raise at run time
// (division by zero, the overflowing division, a failing checked conversion) is left alone.
// A pointer becomes an immediate only when it can never move: an object in the nursery would.
#include <cstring>

#include "eglib/glib.h"
#include "interp/core/interp-options.h"
#include "interp/transform/transform-cprop.h"
#include "sgen/spaces/sgen-nursery-allocator.h"

namespace {

// The result of an evaluation, kept apart from the var records so that nothing is changed until
// folding has succeeded. For VAR_VALUE_I4 the value is the 32-bit result sign-extended to 64 bits,
// so narrowing it again loses nothing.
struct Folded {
    int32_t kind; // VAR_VALUE_I4 or VAR_VALUE_I8
    int64_t value;
};

// Writes the kind and the member of value that the kind selects. The def and use_count fields stay
// as they were, so callers set those themselves.
void set_constant(InterpVarValue *v, const Folded &f)
{
    v->kind = f.kind;
    if (f.kind == VAR_VALUE_I4)
        v->value.i = static_cast<int32_t>(f.value);
    else
        v->value.l = f.value;
}

// Callers must carry on with the returned instruction: the rewrite may have put the constant in a
// new instruction and cleared ins.
InterpInstr *rewrite_as_constant(CpropState *s, InterpInstr *ins, const Folded &f, int dreg)
{
    if (f.kind == VAR_VALUE_I4)
        return interp_get_ldc_i4_from_const(s->td, ins, static_cast<int32_t>(f.value), dreg);
    return cprop_rewrite_const_i8(s, ins, f.value, dreg);
}

// The source width of a unop (true: 64 bits); ".i8" and ".u8" sources are the odd opcodes of the
// paired families and a few named conversions.
bool unop_source_is_wide(int op)
{
    // The answer decides both how the source constant is read and how eval_unop zero-extends it. A
    // 64-bit opcode left out here would be evaluated as if its source had 32 bits. Opcodes without
    // a row in eval_unop also end in the default, which does no harm because they are refused
    // there.
    switch (op) {
    case MINT_ADD1_I8: case MINT_SUB1_I8: case MINT_NEG_I8: case MINT_NOT_I8:
    case MINT_CONV_I1_I8: case MINT_CONV_U1_I8: case MINT_CONV_I2_I8: case MINT_CONV_U2_I8:
    case MINT_CONV_OVF_I1_I8: case MINT_CONV_OVF_I1_U8: case MINT_CONV_OVF_U1_I8: case MINT_CONV_OVF_I2_I8:
    case MINT_CONV_OVF_I2_U8: case MINT_CONV_OVF_U2_I8: case MINT_CONV_OVF_I4_I8: case MINT_CONV_OVF_I4_U8:
    case MINT_CONV_OVF_U4_I8: case MINT_CONV_OVF_I8_U8: case MINT_CONV_OVF_U8_I8:
        return true;
    default:
        return false;
    }
}

// The folded value of a unop, or false when the row does not fold (or the opcode has no row).
bool eval_unop(int op, int64_t v, Folded *out)
{
    auto u32 = static_cast<uint32_t>(v);
    auto u64 = static_cast<uint64_t>(v);
    auto i32 = static_cast<int32_t>(v);
    // Both helpers return true, so a checked row can be written as "range test && i4(v)": when the
    // test fails, the helper never runs, *out stays unset and the row reports no fold.
    auto i4 = [&](int64_t r) { *out = {VAR_VALUE_I4, static_cast<int32_t>(static_cast<uint32_t>(r))}; return true; };
    auto i8 = [&](int64_t r) { *out = {VAR_VALUE_I8, r}; return true; };
    // A 32-bit source is zero-extended here. A 32-bit -1 becomes 4294967295 and fails "<= 127", as
    // an unsigned source must.
    uint64_t unsigned_v = unop_source_is_wide(op) ? u64 : u32;
    switch (op) {
    // The arithmetic is done on unsigned values because signed overflow is undefined in C++.
    // Adding 1 to 2147483647 gives 0x80000000, which i4 turns into -2147483648.
    case MINT_ADD1_I4: return i4(static_cast<int64_t>(u32 + 1u));
    case MINT_ADD1_I8: return i8(static_cast<int64_t>(u64 + 1u));
    case MINT_SUB1_I4: return i4(static_cast<int64_t>(u32 - 1u));
    case MINT_SUB1_I8: return i8(static_cast<int64_t>(u64 - 1u));
    case MINT_NEG_I4: return i4(static_cast<int64_t>(0u - u32));
    case MINT_NEG_I8: return i8(static_cast<int64_t>(0u - u64));
    case MINT_NOT_I4: return i4(static_cast<int64_t>(~u32));
    case MINT_NOT_I8: return i8(static_cast<int64_t>(~u64));
    // Unchecked conversions keep the low bits and then extend by the signedness of the target: 200
    // becomes -56 for I1, and 300 becomes 44 for U1.
    case MINT_CONV_I1_I4: case MINT_CONV_I1_I8: return i4(static_cast<int8_t>(v));
    case MINT_CONV_U1_I4: case MINT_CONV_U1_I8: return i4(static_cast<uint8_t>(v));
    case MINT_CONV_I2_I4: case MINT_CONV_I2_I8: return i4(static_cast<int16_t>(v));
    case MINT_CONV_U2_I4: case MINT_CONV_U2_I8: return i4(static_cast<uint16_t>(v));
    // The two widenings differ only for negative sources: -1 stays -1 here and becomes 4294967295
    // in the U4 row.
    case MINT_CONV_I8_I4: return i8(i32);
    case MINT_CONV_I8_U4: return i8(u32);
    case MINT_CONV_OVF_I1_I4: case MINT_CONV_OVF_I1_I8: return v >= -128 && v <= 127 && i4(v);
    case MINT_CONV_OVF_I1_U4: case MINT_CONV_OVF_I1_U8: return unsigned_v <= 127 && i4(v);
    case MINT_CONV_OVF_U1_I4: case MINT_CONV_OVF_U1_I8: return unsigned_v <= 255 && i4(v);
    case MINT_CONV_OVF_I2_I4: case MINT_CONV_OVF_I2_I8: return v >= -32768 && v <= 32767 && i4(v);
    case MINT_CONV_OVF_I2_U4: case MINT_CONV_OVF_I2_U8: return unsigned_v <= 32767 && i4(v);
    case MINT_CONV_OVF_U2_I4: case MINT_CONV_OVF_U2_I8: return unsigned_v <= 65535 && i4(v);
    // One sign-bit test serves both directions: a negative I4 has no U4 value, and a U4 with its
    // top bit set has no I4 value.
    case MINT_CONV_OVF_I4_U4: case MINT_CONV_OVF_U4_I4: return i32 >= 0 && i4(v);
    case MINT_CONV_OVF_I4_I8: return v >= INT32_MIN && v <= INT32_MAX && i4(v);
    case MINT_CONV_OVF_I4_U8: case MINT_CONV_OVF_U4_I8: return u64 <= 0x7FFFFFFFu && i4(v);
    case MINT_CONV_OVF_I8_U8: case MINT_CONV_OVF_U8_I8: return v >= 0 && i8(v);
    case MINT_CONV_OVF_U8_I4: return i32 >= 0 && i8(u32);
    case MINT_CEQ0_I4: return i4(i32 == 0 ? 1 : 0);
    default: return false;
    }
}

// The order matters. eval_binop takes a family at or after CEQ for a comparison, so arithmetic
// must stay in front. NO_FOLD also sorts after CEQ and has to be rejected before that test.
enum BinopFamily { ADD, SUB, MUL, DIV, DIV_UN, REM, REM_UN, AND, OR, XOR, SHL, SHR, SHR_UN,
                   CEQ, CNE, CGT, CGE, CLT, CLE, CGT_UN, CGE_UN, CLT_UN, CLE_UN, NO_FOLD };

struct BinopRow {
    BinopFamily family;
    bool wide;
};

BinopRow binop_row(int op)
{
    switch (op) {
// Each ROW yields two cases, the I4 opcode as narrow and the I8 opcode as wide, both mapped to the
// same family.
#define ROW(name, family) \
    case MINT_##name##_I4: return {family, false}; \
    case MINT_##name##_I8: return {family, true};
    ROW(ADD, ADD) ROW(SUB, SUB) ROW(MUL, MUL) ROW(DIV, DIV) ROW(DIV_UN, DIV_UN) ROW(REM, REM)
    ROW(REM_UN, REM_UN) ROW(AND, AND) ROW(OR, OR) ROW(XOR, XOR) ROW(SHL, SHL) ROW(SHR, SHR)
    ROW(SHR_UN, SHR_UN) ROW(CEQ, CEQ) ROW(CNE, CNE) ROW(CGT, CGT) ROW(CGE, CGE) ROW(CLT, CLT)
    ROW(CLE, CLE) ROW(CGT_UN, CGT_UN) ROW(CGE_UN, CGE_UN) ROW(CLT_UN, CLT_UN) ROW(CLE_UN, CLE_UN)
#undef ROW
    default: return {NO_FOLD, false};
    }
}

// Comparisons of the integer families; `family` is one of CEQ to CLE_UN.
bool compare(BinopFamily family, int64_t a, int64_t b, bool wide)
{
    // The signed families compare a and b directly, so narrow operands must arrive sign-extended.
    // The unsigned ones use these copies, cut to 32 bits when narrow: for -1 and 1, CGT is false
    // but CGT_UN is true, since 4294967295 > 1.
    uint64_t ua = wide ? static_cast<uint64_t>(a) : static_cast<uint32_t>(a);
    uint64_t ub = wide ? static_cast<uint64_t>(b) : static_cast<uint32_t>(b);
    switch (family) {
    case CEQ: return a == b;
    case CNE: return a != b;
    case CGT: return a > b;
    case CGE: return a >= b;
    case CLT: return a < b;
    case CLE: return a <= b;
    case CGT_UN: return ua > ub;
    case CGE_UN: return ua >= ub;
    case CLT_UN: return ua < ub;
    default: return ua <= ub;
    }
}

// Integer arithmetic of the families ADD to SHR_UN at one width, wrapping; false for the
// divisions that would raise.
bool arith(BinopFamily family, int64_t a, int64_t b, bool wide, int64_t *out)
{
    int bits = wide ? 64 : 32;
    uint64_t mask = wide ? ~uint64_t{0} : 0xFFFFFFFFu;
    // Masked copies serve the operations that wrap or are unsigned. The signed divisions and SHR
    // use a and b themselves, because they need the sign.
    uint64_t ua = static_cast<uint64_t>(a) & mask, ub = static_cast<uint64_t>(b) & mask;
    int64_t smallest = wide ? INT64_MIN : INT32_MIN;
    uint64_t r;
    switch (family) {
    case ADD: r = ua + ub; break;
    case SUB: r = ua - ub; break;
    case MUL: r = ua * ub; break;
    case DIV: case REM:
        // The smallest value divided by -1 has no result at its width: for 32 bits it would be
        // 2147483648. The remainder is refused for the same operands.
        if (b == 0 || (a == smallest && b == -1))
            return false;
        r = static_cast<uint64_t>(family == DIV ? a / b : a % b);
        break;
    case DIV_UN: case REM_UN:
        // Only zero is excluded, as an unsigned quotient always fits. A narrow -1 divided by 2 is
        // 4294967295 / 2 = 2147483647.
        if (ub == 0)
            return false;
        r = family == DIV_UN ? ua / ub : ua % ub;
        break;
    case AND: r = ua & ub; break;
    case OR: r = ua | ub; break;
    case XOR: r = ua ^ ub; break;
    // The count is reduced to its low 5 or 6 bits, which also keeps the C++ shift defined: a
    // 32-bit shift by 33 shifts by 1.
    case SHL: r = ua << (ub & static_cast<uint64_t>(bits - 1)); break;
    // Shifting the signed a brings in copies of the sign bit, so -8 by 1 gives -4. The default
    // case, SHR_UN, shifts the masked value and gives 2147483644 for the same 32-bit operands.
    case SHR: r = static_cast<uint64_t>(a >> (ub & static_cast<uint64_t>(bits - 1))); break;
    default: r = ua >> (ub & static_cast<uint64_t>(bits - 1)); break;
    }
    // Drops carries above the width before the narrow result is sign-extended, which gives the
    // form that Folded expects: 2147483647 + 1 becomes -2147483648.
    r &= mask;
    *out = wide ? static_cast<int64_t>(r) : static_cast<int32_t>(static_cast<uint32_t>(r));
    return true;
}

bool eval_binop(int op, const InterpVarValue *x, const InterpVarValue *y, Folded *out)
{
    BinopRow row = binop_row(op);
    if (row.family == NO_FOLD)
        return false;
    // Both operands are read at the width of the opcode, not at the width of the recorded
    // constant.
    int64_t a = cprop_constant_value(x, row.wide), b = cprop_constant_value(y, row.wide);
    // A comparison produces a 32-bit 0 or 1 even when its operands are 64 bits wide.
    if (row.family >= CEQ) {
        *out = {VAR_VALUE_I4, compare(row.family, a, b, row.wide) ? 1 : 0};
        return true;
    }
    int64_t r;
    if (!arith(row.family, a, b, row.wide, &r))
        return false;
    *out = {row.wide ? VAR_VALUE_I8 : VAR_VALUE_I4, r};
    return true;
}

void apply_branch_outcome(InterpBlock *bb, InterpInstr *ins, bool taken)
{
    // Read before the instruction is changed, because the untaken path clears it and still needs
    // the target.
    InterpBlock *target = ins->info.target_bb;
    if (taken) {
        ins->opcode = MINT_BR;
        // When the target is also the next block, both outcomes share that edge, so it must stay.
        // The untaken path makes the same check.
        if (bb->next_bb && bb->next_bb != target)
            interp_unlink_bblocks(bb, bb->next_bb);
        // Nothing behind an unconditional branch in the same block can run. The loop relies on a
        // cleared instruction keeping its next link.
        for (InterpInstr *after = ins->next; after; after = after->next)
            interp_clear_ins(after);
    } else {
        interp_clear_ins(ins);
        if (target != bb->next_bb)
            interp_unlink_bblocks(bb, target);
    }
}

// Whether a two-source branch is taken; false in *known when it is not an integer long form.
bool branch_taken(int op, int64_t a, int64_t b, bool *known)
{
    *known = true;
    bool wide = false;
    BinopFamily family;
    switch (op) {
// The I8 label sets wide and falls through to the I4 label, so both share the assignment of the
// family.
#define BRANCH(name, fam) \
    case MINT_##name##_I8: wide = true; [[fallthrough]]; \
    case MINT_##name##_I4: family = fam; break;
    BRANCH(BEQ, CEQ) BRANCH(BGE, CGE) BRANCH(BGT, CGT) BRANCH(BLT, CLT) BRANCH(BLE, CLE)
    BRANCH(BNE_UN, CNE) BRANCH(BGE_UN, CGE_UN) BRANCH(BGT_UN, CGT_UN) BRANCH(BLE_UN, CLE_UN)
    BRANCH(BLT_UN, CLT_UN)
#undef BRANCH
    default: *known = false; return false;
    }
    // The caller reads both constants as 64 bits because the width is known only here. A 32-bit
    // branch looks at the low half alone: 4294967296 counts as 0. The signed cast also gives
    // compare the sign-extended form it needs.
    if (!wide) {
        a = static_cast<int32_t>(a);
        b = static_cast<int32_t>(b);
    }
    return compare(family, a, b, wide);
}

} // namespace

void cprop_record_constant(CpropState *s, InterpInstr *ins)
{
    // Sets only the kind and value of the destination's record; def and use_count are not touched
    // here.
    InterpVarValue *d = &s->values[ins->dreg];
    switch (ins->opcode) {
    case MINT_LDC_I8_0: d->kind = VAR_VALUE_I8; d->value.l = 0; return;
    // The short form holds a signed 16-bit immediate, so a data word of 0xFFFF means -1.
    case MINT_LDC_I8_S: d->kind = VAR_VALUE_I8; d->value.l = static_cast<int16_t>(ins->data[0]); return;
    case MINT_LDC_I8: d->kind = VAR_VALUE_I8; d->value.l = vorn_interp_read64(ins->data); return;
    // The float is kept as its raw bits, so no conversion can alter it.
    case MINT_LDC_R4: d->kind = VAR_VALUE_R4; d->value.f_bits = static_cast<uint32_t>(vorn_interp_read32(ins->data)); return;
    case MINT_VORN_LDPTR: {
        void *item = s->td->data_slots[ins->data[0]];
        // Checked at this point because the pointer is recorded as a plain VAR_VALUE_I8, and later
        // rules cannot tell it from a number when they copy it into other instructions.
        g_assert(!sgen_ptr_in_nursery(item));
        d->kind = VAR_VALUE_I8;
        d->value.l = reinterpret_cast<intptr_t>(item);
        return;
    }
    default:
        // Callers may pass only constant loads; any other opcode stops here.
        if (!interp_ins_is_ldc_i4(ins))
            g_assert_not_reached();
        d->kind = VAR_VALUE_I4;
        d->value.i = interp_get_const_from_ldc_i4(ins);
        return;
    }
}

InterpInstr *cprop_rewrite_const_i8(CpropState *s, InterpInstr *ins, int64_t value, int dreg)
{
    // The value fills four 16-bit data words, so the instruction is reused only if its present
    // opcode is long enough. The length has to be looked up before the opcode is overwritten.
    // Otherwise a new instruction takes over and the old one is cleared.
    if (vorn_interp_oplen[ins->opcode] >= 5) {
        ins->opcode = MINT_LDC_I8;
    } else {
        InterpInstr *old = ins;
        ins = interp_insert_ins(s->td, old, MINT_LDC_I8);
        interp_clear_ins(old);
    }
    ins->dreg = dreg;
    // A constant load reads no vars, so operands left from the old opcode must not remain. The
    // caller adjusts their reference counts.
    ins->sregs[0] = ins->sregs[1] = ins->sregs[2] = -1;
    vorn_interp_write64(ins->data, value);
    return ins;
}

InterpInstr *cprop_fold_unop(CpropState *s, InterpInstr *ins)
{
    // Copied first, since the rewrite may overwrite or clear these fields of ins.
    int src = ins->sregs[0], dreg = ins->dreg;
    InterpVarValue *v = &s->values[src];
    Folded f;
    if (!cprop_is_constant(v) || !eval_unop(ins->opcode, cprop_constant_value(v, unop_source_is_wide(ins->opcode)), &f))
        return ins;
    vorn_interp_stats.constant_folds++;
    InterpInstr *result = rewrite_as_constant(s, ins, f, dreg);
    // The constant load no longer reads the source. Lowering its count can leave the source's own
    // definition without readers.
    s->ref_count[src]--;
    InterpVarValue *d = &s->values[dreg];
    set_constant(d, f);
    // The definition has to be the returned instruction, as ins may have been cleared. The use
    // count restarts with the new definition.
    d->def = result;
    d->use_count = 0;
    cprop_trace_ins(s, "Fold unop :\n\t", result);
    return result;
}

InterpInstr *cprop_fold_binop(CpropState *s, InterpInstr *ins, bool *folded)
{
    // The folded flag is needed beside the return value: a rewrite in place returns the same
    // pointer as no rewrite at all.
    int a = ins->sregs[0], b = ins->sregs[1], dreg = ins->dreg;
    InterpVarValue *x = &s->values[a], *y = &s->values[b];
    Folded f;
    *folded = cprop_is_constant(x) && cprop_is_constant(y) && eval_binop(ins->opcode, x, y, &f);
    if (!*folded)
        return ins;
    vorn_interp_stats.constant_folds++;
    InterpInstr *result = rewrite_as_constant(s, ins, f, dreg);
    cprop_trace_ins(s, "Fold binop :\n\t", result);
    // If both operands are the same var, its count drops twice, once for each operand slot.
    s->ref_count[a]--;
    s->ref_count[b]--;
    InterpVarValue *d = &s->values[dreg];
    set_constant(d, f);
    d->def = result;
    d->use_count = 0;
    return result;
}

void cprop_fold_unop_branch(CpropState *s, InterpBlock *bb, InterpInstr *ins)
{
    int op = ins->opcode;
    if (op != MINT_BRFALSE_I4 && op != MINT_BRFALSE_I8 && op != MINT_BRTRUE_I4 && op != MINT_BRTRUE_I8)
        return;
    int src = ins->sregs[0];
    InterpVarValue *v = &s->values[src];
    // The branch is taken when "nonzero" equals this flag: for a brfalse on 0 both are false, so
    // it is taken.
    bool on_true = op == MINT_BRTRUE_I4 || op == MINT_BRTRUE_I8;
    bool nonzero;
    // A zero test needs less than a full constant: a var known only to be non-null also settles
    // it.
    if (cprop_is_constant(v))
        nonzero = cprop_constant_value(v, op == MINT_BRFALSE_I8 || op == MINT_BRTRUE_I8) != 0;
    else if (v->kind == VAR_VALUE_NON_NULL)
        nonzero = true;
    else
        return;
    // Traced before the outcome is applied, because an untaken branch is cleared.
    cprop_trace_ins(s, "Fold unop cond br :\n\t", ins);
    apply_branch_outcome(bb, ins, nonzero == on_true);
    vorn_interp_stats.constant_folds++;
    s->ref_count[src]--;
}

void cprop_fold_binop_branch(CpropState *s, InterpBlock *bb, InterpInstr *ins)
{
    int a = ins->sregs[0], b = ins->sregs[1];
    InterpVarValue *x = &s->values[a], *y = &s->values[b];
    if (!cprop_is_constant(x) || !cprop_is_constant(y))
        return;
    bool known;
    // Read at full width; branch_taken narrows both values for the I4 opcodes.
    bool taken = branch_taken(ins->opcode, cprop_constant_value(x, true), cprop_constant_value(y, true), &known);
    if (!known)
        return;
    cprop_trace_ins(s, "Fold binop cond br :\n\t", ins);
    apply_branch_outcome(bb, ins, taken);
    vorn_interp_stats.constant_folds++;
    s->ref_count[a]--;
    s->ref_count[b]--;
}

InterpInstr *cprop_fold_simd_create(CpropState *s, InterpInstr *ins)
{
    InterpCallSite *site = interp_ins_is_call(ins) ? ins->info.call_site : nullptr;
    int32_t *args = site ? site->arg_vars : nullptr;
    if (!args)
        return ins;
    int n = 0;
    // The argument list ends at -1. Every element is checked before anything is changed, so a
    // single unknown element leaves the instruction intact.
    for (; args[n] != -1; ++n) {
        int32_t kind = s->values[args[n]].kind;
        if (kind != VAR_VALUE_I4 && kind != VAR_VALUE_I8 && kind != VAR_VALUE_R4)
            return ins;
    }
    // The elements must fill the 16 bytes evenly, so three elements are left alone. Testing for
    // zero first keeps the remainder from dividing by zero.
    if (n == 0 || 16 % n != 0)
        return ins;
    int element_size = 16 / n;
    InterpInstr *ldc = interp_insert_ins(s->td, ins, MINT_SIMD_V128_LDC);
    interp_clear_ins(ins);
    ldc->dreg = ins->dreg;
    auto *bytes = reinterpret_cast<uint8_t *>(ldc->data);
    for (int i = 0; i < n; ++i) {
        InterpVarValue *v = &s->values[args[i]];
        // Takes the raw bits of each constant, with floats supplied as stored. Only the low
        // element_size bytes are used below.
        uint64_t bits = v->kind == VAR_VALUE_R4 ? v->value.f_bits
                        : v->kind == VAR_VALUE_I8 ? static_cast<uint64_t>(v->value.l)
                                                  : static_cast<uint32_t>(v->value.i);
        // Stores each element with its lowest byte first. With 8 elements of 2 bytes, the value
        // 0x0102 in element 1 puts 0x02 in byte 2 and 0x01 in byte 3.
        for (int k = 0; k < element_size; ++k)
            bytes[i * element_size + k] = static_cast<uint8_t>(bits >> (8 * k));
        // Counts go down once per argument slot, so a var that fills several elements gives up
        // that many uses.
        v->use_count--;
        s->ref_count[args[i]]--;
    }
    cprop_trace_ins(s, "Fold simd create:\n\t", ldc);
    InterpVarValue *d = &s->values[ldc->dreg];
    // The vector is not recorded as a constant: the kind becomes VAR_VALUE_NONE, so later rules do
    // not read a value from this record.
    d->def = ldc;
    d->kind = VAR_VALUE_NONE;
    return ldc;
}
