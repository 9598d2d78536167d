// The move rules of propagation and the forwarding of accesses through a local's address. A move
// records a copy, becomes a constant load, disappears when it moves a var to itself, or hands its
// destination to the instruction that computed its source. An access whose address operand was
// produced by "ldloca.s" earlier in the block becomes a move to or from the local itself; once
// no use of the address is left the "ldloca.s" goes and the local joins propagation. A store is
// forwarded only at the width it writes: a narrower store than the local becomes a partial move
// ("mov.dst.off"), so the bytes it does not write keep their value. An access reaching past the
// local's bytes is left as it is.
#include "eglib/glib.h"
#include "interp/core/interp-options.h"
#include "interp/transform/transform-cprop.h"
#include "metadata/class/class-members-query.h"

namespace {

// Bytes of a value of a scalar mint type.
int mint_type_width(int mt)
{
    switch (mt) {
    case MINT_TYPE_I1: case MINT_TYPE_U1: return 1;
    case MINT_TYPE_I2: case MINT_TYPE_U2: return 2;
    case MINT_TYPE_I4: case MINT_TYPE_R4: return 4;
    default: return 8;
    }
}

// The var whose address the first source holds, or -1.
int addressed_local(CpropState *s, InterpInstr *ins)
{
    int a = ins->sregs[0];
    if (a < 0)
        return -1;
    InterpInstr *def = s->values[a].def;
    return def && def->opcode == MINT_LDLOCA_S ? def->sregs[0] : -1;
}

InterpInstr *address_def(CpropState *s, InterpInstr *ins) { return s->values[ins->sregs[0]].def; }

// The bookkeeping of a rewrite that dropped the address operand.
void address_consumed(CpropState *s, int address_var)
{
    s->ref_count[address_var]--;
    s->retry = true;
}

InterpInstr *insert_partial_move(CpropState *s, InterpInstr *ins, int opcode, int dreg, int src, int offset, int mt,
                                 int size)
{
    InterpInstr *move = interp_insert_ins(s->td, ins, opcode);
    move->dreg = dreg;
    move->sregs[0] = src;
    move->data[0] = static_cast<uint16_t>(offset);
    move->data[1] = static_cast<uint16_t>(mt);
    move->data[2] = static_cast<uint16_t>(size);
    interp_clear_ins(ins);
    return move;
}

void trace_result(CpropState *s, const char *text, InterpInstr *result) { cprop_trace_ins(s, text, result); }

InterpInstr *forward_ldind(CpropState *s, InterpInstr *ins, int x)
{
    static const uint16_t narrow[] = {MINT_CONV_I1_I4, MINT_CONV_U1_I4, MINT_CONV_I2_I4, MINT_CONV_U2_I4};
    int op = ins->opcode;
    if (s->td->locals[x].mint_type == MINT_TYPE_VT)
        return ins;
    address_consumed(s, ins->sregs[0]);
    if (op <= MINT_LDIND_U2)
        ins->opcode = narrow[op - MINT_LDIND_I1];
    else
        ins->opcode = (op == MINT_LDIND_I4 || op == MINT_LDIND_R4) ? MINT_MOV_4 : MINT_MOV_8;
    ins->sregs[0] = x;
    trace_result(s, "Replace ldloca/ldind pair :\n\t", ins);
    return ins;
}

// A forwarded store now defines the local itself. The block's start did not reset the local's
// record when nothing else in the block names it, so the whole record is set here.
void define_local(CpropState *s, int x, InterpInstr *def)
{
    InterpVarValue *v = &s->values[x];
    v->kind = VAR_VALUE_NONE;
    v->def = def;
    v->def_index = s->index;
    v->use_count = 0;
}

// Whether a field of the given width at offset lies within the local's bytes.
bool within_local(CpropState *s, int x, int offset, int width)
{
    return offset + width <= s->td->locals[x].size;
}

InterpInstr *forward_ldfld(CpropState *s, InterpInstr *ins, int x)
{
    int mt = MINT_TYPE_I1 + (ins->opcode - MINT_LDFLD_I1), offset = ins->data[0];
    if (!within_local(s, x, offset, mint_type_width(mt)))
        return ins;
    address_consumed(s, ins->sregs[0]);
    InterpInstr *result = ins;
    if (s->td->locals[x].mint_type == mt && offset == 0) {
        ins->opcode = static_cast<uint16_t>(get_mov_for_type(mt, true));
        ins->sregs[0] = x;
    } else {
        result = insert_partial_move(s, ins, MINT_MOV_SRC_OFF, ins->dreg, x, offset, mt, 0);
    }
    trace_result(s, "Replace ldloca/ldfld pair :\n\t", result);
    return result;
}

InterpInstr *forward_ldobj_vt(CpropState *s, InterpInstr *ins, int x)
{
    int size = ins->data[0];
    if (!within_local(s, x, 0, size))
        return ins;
    InterpInstr *result = ins;
    if (s->td->locals[x].size == size) {
        address_consumed(s, ins->sregs[0]);
        ins->opcode = MINT_MOV_VT;
        ins->sregs[0] = x;
    } else {
        s->ref_count[ins->sregs[0]]--;
        result = insert_partial_move(s, ins, MINT_MOV_SRC_OFF, ins->dreg, x, 0, MINT_TYPE_VT, size);
    }
    trace_result(s, "Replace ldloca/ldobj_vt pair :\n\t", result);
    return result;
}

// Only an initobj of the whole local is forwarded: a smaller one would leave the rest of the
// local looking like part of a known constant.
InterpInstr *forward_initobj(CpropState *s, InterpInstr *ins, int x)
{
    int size = ins->data[0];
    if (s->td->locals[x].size != size)
        return ins;
    address_consumed(s, ins->sregs[0]);
    ins->opcode = size < 5 ? MINT_LDC_I4_0 : size < 9 ? MINT_LDC_I8_0 : MINT_INITLOCAL;
    ins->dreg = x;
    ins->sregs[0] = -1;
    define_local(s, x, ins);
    trace_result(s, "Replace ldloca/initobj pair :\n\t", ins);
    return ins;
}

InterpInstr *forward_stobj_vt(CpropState *s, InterpInstr *ins, int x)
{
    auto *klass = static_cast<VornClass *>(s->td->data_slots[ins->data[0]]);
    int size = vorn_class_value_size(klass, nullptr);
    if (s->td->locals[x].size != size)
        return ins;
    address_consumed(s, ins->sregs[0]);
    ins->opcode = MINT_MOV_VT;
    ins->dreg = x;
    ins->sregs[0] = ins->sregs[1];
    ins->sregs[1] = -1;
    ins->data[0] = static_cast<uint16_t>(size);
    define_local(s, x, ins);
    trace_result(s, "Replace ldloca/stobj_vt pair :\n\t", ins);
    return ins;
}

int stind_mint_type(int op)
{
    static const int types[] = {MINT_TYPE_I1, MINT_TYPE_I2, MINT_TYPE_I4, MINT_TYPE_I8, MINT_TYPE_R4, MINT_TYPE_R8,
                                MINT_TYPE_O};
    return types[op - MINT_STIND_I1];
}
static_assert(MINT_STIND_REF - MINT_STIND_I1 == 6);

InterpInstr *forward_stind(CpropState *s, InterpInstr *ins, int x)
{
    int local_mt = s->td->locals[x].mint_type;
    if (local_mt == MINT_TYPE_VT)
        return ins;
    int store_mt = stind_mint_type(ins->opcode);
    address_consumed(s, ins->sregs[0]);
    InterpInstr *result = ins;
    if (mint_type_width(store_mt) >= mint_type_width(local_mt)) {
        ins->opcode = static_cast<uint16_t>(get_mov_for_type(local_mt, true));
        ins->dreg = x;
        ins->sregs[0] = ins->sregs[1];
        ins->sregs[1] = -1;
    } else {
        result = insert_partial_move(s, ins, MINT_MOV_DST_OFF, x, ins->sregs[1], 0, store_mt, 0);
    }
    define_local(s, x, result);
    trace_result(s, "Replace ldloca/stind pair :\n\t", result);
    return result;
}

InterpInstr *forward_stfld(CpropState *s, InterpInstr *ins, int x)
{
    int mt = MINT_TYPE_I1 + (ins->opcode - MINT_STFLD_I1), offset = ins->data[0];
    if (!within_local(s, x, offset, mint_type_width(mt)))
        return ins;
    InterpInstr *ldloca = address_def(s, ins);
    address_consumed(s, ins->sregs[0]);
    InterpInstr *result = ins;
    if (s->td->locals[x].mint_type == mt && offset == 0) {
        ins->opcode = static_cast<uint16_t>(get_mov_for_type(mt, false));
        ins->dreg = x;
        ins->sregs[0] = ins->sregs[1];
        ins->sregs[1] = -1;
    } else {
        result = insert_partial_move(s, ins, MINT_MOV_DST_OFF, x, ins->sregs[1], offset, mt, 0);
    }
    define_local(s, x, result);
    if (cprop_tracing(s)) {
        vorneg_g_print("Replace ldloca/stfld pair (off %p) :\n\t",
                       reinterpret_cast<void *>(static_cast<intptr_t>(ldloca->il_offset)));
        dump_interp_inst(result, s->td->data_slots);
    }
    return result;
}

// The instruction before ins in its block that is neither "nop" nor "il_seq_point".
InterpInstr *previous_real_ins(InterpInstr *ins)
{
    InterpInstr *prev = ins->prev;
    while (prev && interp_ins_is_nop(prev))
        prev = prev->prev;
    return prev;
}

bool exchange_destination(CpropState *s, InterpInstr *ins, int d, int src)
{
    InterpTransformState *td = s->td;
    InterpVarValue *sv = &s->values[src], *dv = &s->values[d];
    InterpInstr *def = sv->def;
    if (!def || !(td->locals[src].flags & INTERP_LOCAL_FLAG_EXECUTION_STACK) ||
        (td->locals[d].flags & INTERP_LOCAL_FLAG_EXECUTION_STACK) || previous_real_ins(ins) != def ||
        (def->flags & INTERP_INST_FLAG_PROTECTED_ALLOC) || def->opcode == MINT_MOV_DST_OFF)
        return false;
    def->dreg = d;
    ins->dreg = src;
    ins->sregs[0] = d;
    dv->kind = VAR_VALUE_NONE;
    dv->def = def;
    dv->def_index = sv->def_index;
    dv->use_count++;
    sv->kind = VAR_VALUE_COPY;
    sv->value.copy_of = d;
    sv->def = ins;
    sv->def_index = s->index;
    sv->use_count--;
    s->ref_count[src]--;
    s->ref_count[d]++;
    if (cprop_tracing(s)) {
        cprop_trace_ins(s, "cprop dreg:\n\t", def);
        cprop_trace_ins(s, "\t", ins);
    }
    return true;
}

} // namespace

InterpInstr *cprop_move(CpropState *s, InterpInstr *ins)
{
    InterpTransformState *td = s->td;
    int d = ins->dreg, src = ins->sregs[0];
    if (d == src) {
        if (cprop_tracing(s))
            vorneg_g_print("clear redundant mov\n");
        interp_clear_ins(ins);
        s->ref_count[src]--;
        return ins;
    }
    if (td->locals[src].indirects || td->locals[d].indirects)
        return ins;
    InterpVarValue *sv = &s->values[src], *dv = &s->values[d];
    if (cprop_is_constant(sv)) {
        dv->kind = sv->kind;
        dv->value = sv->value;
        InterpInstr *result = sv->kind == VAR_VALUE_I4 ? interp_get_ldc_i4_from_const(td, ins, sv->value.i, d)
                                                       : cprop_rewrite_const_i8(s, ins, sv->value.l, d);
        dv->def = result;
        s->ref_count[src]--;
        vorn_interp_stats.copy_propagations++;
        if (cprop_tracing(s)) {
            vorneg_g_print("cprop loc %d -> ct :\n\t", src);
            dump_interp_inst(result, td->data_slots);
        }
        return result;
    }
    if (exchange_destination(s, ins, d, src))
        return ins;
    if (cprop_tracing(s))
        vorneg_g_print("local copy %d <- %d\n", d, src);
    dv->kind = VAR_VALUE_COPY;
    dv->value.copy_of = src;
    return ins;
}

void cprop_idempotent_binop(CpropState *s, InterpInstr *ins)
{
    int op = ins->opcode;
    bool wide = op == MINT_MUL_I8 || op == MINT_DIV_I8;
    if (!wide && op != MINT_MUL_I4 && op != MINT_DIV_I4)
        return;
    int32_t one_kind = wide ? VAR_VALUE_I8 : VAR_VALUE_I4;
    auto is_one = [&](int var) {
        const InterpVarValue *v = &s->values[var];
        return v->kind == one_kind && cprop_constant_value(v, wide) == 1;
    };
    bool is_mul = op == MINT_MUL_I4 || op == MINT_MUL_I8;
    int remaining;
    if (is_one(ins->sregs[1]))
        remaining = ins->sregs[0];
    else if (is_mul && is_one(ins->sregs[0]))
        remaining = ins->sregs[1];
    else
        return;
    ins->opcode = wide ? MINT_MOV_8 : MINT_MOV_4;
    if (remaining != -1)
        ins->sregs[0] = remaining;
    ins->sregs[1] = -1;
    s->retry = true;
    cprop_trace_ins(s, "Replace idempotent binop :\n\t", ins);
}

InterpInstr *cprop_forward_address(CpropState *s, InterpInstr *ins)
{
    int op = ins->opcode;
    bool handled = (op >= MINT_LDIND_I1 && op <= MINT_LDIND_R8) || (op >= MINT_LDFLD_I1 && op <= MINT_LDFLD_O) ||
                   op == MINT_LDOBJ_VT || op == MINT_INITOBJ || op == MINT_STOBJ_VT ||
                   (op >= MINT_STIND_I1 && op <= MINT_STIND_REF) || (op >= MINT_STFLD_I1 && op <= MINT_STFLD_O) ||
                   op == MINT_GETITEM_SPAN || op == MINT_CKNULL;
    int x = handled ? addressed_local(s, ins) : -1;
    if (x < 0)
        return ins;
    if (op <= MINT_LDIND_R8 && op >= MINT_LDIND_I1)
        return forward_ldind(s, ins, x);
    if (op >= MINT_LDFLD_I1 && op <= MINT_LDFLD_O)
        return forward_ldfld(s, ins, x);
    if (op >= MINT_STIND_I1 && op <= MINT_STIND_REF)
        return forward_stind(s, ins, x);
    if (op >= MINT_STFLD_I1 && op <= MINT_STFLD_O)
        return forward_stfld(s, ins, x);
    switch (op) {
    case MINT_LDOBJ_VT: return forward_ldobj_vt(s, ins, x);
    case MINT_INITOBJ: return forward_initobj(s, ins, x);
    case MINT_STOBJ_VT: return forward_stobj_vt(s, ins, x);
    case MINT_GETITEM_SPAN:
        address_consumed(s, ins->sregs[0]);
        ins->opcode = MINT_GETITEM_LOCALSPAN;
        ins->sregs[0] = x;
        return ins;
    default: // "cknull": the address of a local is never null
        ins->opcode = MINT_MOV_8;
        s->retry = true;
        return ins;
    }
}
