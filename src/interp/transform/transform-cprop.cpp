// Copy and constant propagation over the instructions of an optimized transform: per block it
// learns what each var holds (a copy, a constant, a non-null reference), propagates copies into
// uses, applies the constant and forwarding rules, and deletes definitions nobody reads; the
// whole walk repeats until an iteration enables nothing more. Instructions are never unlinked:
// a deleted one becomes "nop". The method-wide use counts of the last iteration stay in
// `local_ref_count` for the super-instruction pass. A definition that a handler may read (one
// followed by a throwing instruction inside a protected range) is never deleted for being
// redefined later in its block.
#include "interp/transform/transform-cprop.h"

#include <cstring>

#include "eglib/glib.h"
#include "interp/core/interp-options.h"
#include "metadata/il/method-header.h"

namespace {

// Calls f with a reference to each source operand of ins (each argument of a call list).
template <typename F>
void for_each_source_slot(InterpInstr *ins, F f)
{
    int count = vorn_interp_op_sregs[ins->opcode];
    for (int i = 0; i < count; ++i) {
        if (ins->sregs[i] == CALL_ARGS_SREG) {
            InterpCallSite *site = interp_ins_is_call(ins) ? ins->info.call_site : nullptr;
            for (int32_t *a = site ? site->arg_vars : nullptr; a && *a != -1; ++a)
                f(*a);
        } else if (ins->sregs[i] >= 0) {
            f(ins->sregs[i]);
        }
    }
}

bool has_dreg(const InterpInstr *ins) { return vorn_interp_op_dregs[ins->opcode] && ins->dreg >= 0; }

void reset_value(InterpVarValue *v)
{
    v->kind = VAR_VALUE_NONE;
    v->def = nullptr;
    v->use_count = 0;
}

void reset_block_values(CpropState *s, InterpBlock *bb)
{
    for (InterpInstr *ins = bb->first_ins; ins; ins = ins->next) {
        for_each_source_slot(ins, [&](int32_t &var) { reset_value(&s->values[var]); });
        if (has_dreg(ins))
            reset_value(&s->values[ins->dreg]);
    }
}

void print_edges(const char *title, InterpBlock **edges, int32_t count)
{
    if (!count) {
        vorneg_g_print("%s (nil)", title);
        return;
    }
    vorneg_g_print("%s (%d", title, edges[0]->index);
    for (int32_t i = 1; i < count; ++i)
        vorneg_g_print(" %d", edges[i]->index);
    vorneg_g_print(")");
}

void trace_block(InterpBlock *bb)
{
    vorneg_g_print("\nBB%d: ", bb->index);
    print_edges("IN", bb->in_bb, bb->in_count);
    vorneg_g_print(", ");
    print_edges("OUT", bb->out_bb, bb->out_count);
    vorneg_g_print("\n");
}

void delete_def(CpropState *s, InterpInstr *def)
{
    for_each_source_slot(def, [&](int32_t &var) { s->ref_count[var]--; });
    interp_clear_ins(def);
}

// Marvin's block step writes its two sources in place: they are never replaced by the vars
// they copy, or the step would update those instead.
bool writes_sources(const InterpInstr *ins) { return ins->opcode == MINT_INTRINS_MARVIN_BLOCK; }

// Counts the sources and replaces a copy by the var it copies while that var still holds
// the copied value.
void propagate_sources(CpropState *s, InterpInstr *ins)
{
    InterpTransformState *td = s->td;
    bool in_place = writes_sources(ins);
    for_each_source_slot(ins, [&](int32_t &var) {
        int32_t src = var;
        InterpVarValue *v = &s->values[src];
        s->ref_count[src]++;
        v->use_count++;
        if (v->kind == VAR_VALUE_COPY && !in_place) {
            int32_t copied = v->value.copy_of;
            InterpVarValue *c = &s->values[copied];
            if (c->def && c->def_index > v->def_index)
                return;
            if (cprop_tracing(s))
                vorneg_g_print("cprop %d -> %d:\n\t", src, copied);
            s->ref_count[src]--;
            var = copied;
            s->ref_count[copied]++;
            if (cprop_tracing(s))
                dump_interp_inst(ins, td->data_slots);
        } else if (!v->def) {
            td->locals[src].flags |= INTERP_LOCAL_FLAG_UNDEFINED_USE;
        }
    });
}

// A redefinition deletes an unread pure definition before it in the block, unless a
// handler may read the earlier value.
void record_destination(CpropState *s, InterpInstr *ins)
{
    int32_t dreg = ins->dreg;
    InterpVarValue *d = &s->values[dreg];
    InterpInstr *previous = d->def;
    if (previous && d->use_count == 0 && s->td->locals[dreg].indirects == 0 && ins->opcode != MINT_MOV_DST_OFF &&
        cprop_is_pure_def(previous->opcode) && d->def_index > s->protected_throw_index)
        delete_def(s, previous);
    d->kind = VAR_VALUE_NONE;
    d->def = ins;
    d->def_index = s->index;
}

bool in_range(int opcode, int first, int last) { return opcode >= first && opcode <= last; }

// The rule of the first table row that matches; returns the instruction after which the
// walk continues.
InterpInstr *apply_rules(CpropState *s, InterpBlock *bb, InterpInstr *ins)
{
    int op = ins->opcode;
    // A narrowing load stays: a store into a narrow var writes the whole 32-bit value, so the
    // load's extension is what cuts it to the var's width.
    if (in_range(op, MINT_MOV_I4_I1, MINT_MOV_I4_U2))
        return ins;
    if (op == MINT_MOV_4 || op == MINT_MOV_8 || op == MINT_MOV_VT)
        return cprop_move(s, ins);
    if (op == MINT_LDLOCA_S) {
        s->ref_count[ins->sregs[0]]++;
        return ins;
    }
    if (in_range(op, MINT_LDC_I4_M1, MINT_LDC_R4) || op == MINT_VORN_LDPTR) {
        cprop_record_constant(s, ins);
        return ins;
    }
    if (in_range(op, MINT_ADD1_I4, MINT_CEQ0_I4))
        return cprop_fold_unop(s, ins);
    if (in_range(op, MINT_BRFALSE_I4, MINT_BRTRUE_I8_S)) {
        cprop_fold_unop_branch(s, bb, ins);
        return ins;
    }
    if (in_range(op, MINT_SIMD_V128_I1_CREATE, MINT_SIMD_V128_I8_CREATE))
        return cprop_fold_simd_create(s, ins);
    if (in_range(op, MINT_ADD_I4, MINT_CLT_UN_R8)) {
        bool folded = false;
        InterpInstr *result = cprop_fold_binop(s, ins, &folded);
        if (!folded)
            cprop_idempotent_binop(s, ins);
        return result;
    }
    if (in_range(op, MINT_BEQ_I4, MINT_BLT_UN_R8_S)) {
        cprop_fold_binop_branch(s, bb, ins);
        return ins;
    }
    if (op == MINT_BOX) {
        s->values[ins->dreg].kind = VAR_VALUE_NON_NULL;
        return ins;
    }
    return cprop_forward_address(s, ins);
}

// Whether an instruction may raise an exception a handler of this method can catch: anything but
// pure definitions, address loads, unconditional branches and markers counts.
bool may_throw_in_protected_range(CpropState *s, const InterpInstr *ins)
{
    int op = ins->opcode;
    if (cprop_is_pure_def(op) || op == MINT_LDLOCA_S || op == MINT_BR || op == MINT_IL_SEQ_POINT)
        return false;
    VornMethodHeader *header = s->td->header;
    return ins->il_offset >= 0 && header->num_clauses && is_ip_protected(header, ins->il_offset);
}

// At the end of each block, the last pure definition of a local-only var that nothing in the
// block reads any more is deleted.
void kill_unused_local_defs(CpropState *s, InterpBlock *bb)
{
    InterpTransformState *td = s->td;
    auto visit = [&](int32_t var) {
        InterpVarValue *v = &s->values[var];
        if (!(td->locals[var].flags & INTERP_LOCAL_FLAG_LOCAL_ONLY) || td->locals[var].indirects || !v->def ||
            v->use_count || !cprop_is_pure_def(v->def->opcode))
            return;
        InterpInstr *def = v->def;
        for_each_source_slot(def, [&](int32_t &src) { s->ref_count[src]--; });
        cprop_trace_ins(s, "kill unused local def:\n\t", def);
        interp_clear_ins(def);
        v->def = nullptr;
    };
    for (InterpInstr *ins = bb->first_ins; ins; ins = ins->next) {
        for_each_source_slot(ins, [&](int32_t &var) { visit(var); });
        if (has_dreg(ins))
            visit(ins->dreg);
    }
}

void walk_block(CpropState *s, InterpBlock *bb)
{
    InterpTransformState *td = s->td;
    td->cur_block = bb;
    reset_block_values(s, bb);
    if (cprop_tracing(s))
        trace_block(bb);
    s->index = 0;
    s->protected_throw_index = -1;
    for (InterpInstr *ins = bb->first_ins; ins; ins = ins->next) {
        if (ins->opcode == MINT_NOP)
            continue;
        if (cprop_tracing(s) && ins->opcode != MINT_IL_SEQ_POINT)
            dump_interp_inst(ins, td->data_slots);
        propagate_sources(s, ins);
        if (has_dreg(ins))
            record_destination(s, ins);
        bool throws = may_throw_in_protected_range(s, ins);
        ins = apply_rules(s, bb, ins);
        if (throws)
            s->protected_throw_index = s->index;
        s->index++;
    }
    kill_unused_local_defs(s, bb);
}

// Marks vars dead or local-only; answers whether a var became dead, and sets
// *changed when one became local-only.
bool classify_vars(CpropState *s, bool *changed)
{
    InterpTransformState *td = s->td;
    bool became_dead = false;
    for (int32_t i = 0; i < td->locals_count; ++i) {
        InterpVarInfo *var = &td->locals[i];
        if (s->ref_count[i] < 0)
            vorn_assertion_message(__FILE__, __LINE__, "local_ref_count [i] >= 0");
        if (var->indirects < 0)
            vorn_assertion_message(__FILE__, __LINE__, "td->locals [i].indirects >= 0");
        if (var->indirects != 0 || (var->flags & INTERP_LOCAL_FLAG_DEAD))
            continue;
        if (s->ref_count[i] == 0) {
            var->flags |= INTERP_LOCAL_FLAG_DEAD;
            became_dead = true;
        } else if (!(var->flags & (INTERP_LOCAL_FLAG_UNDEFINED_USE | INTERP_LOCAL_FLAG_LOCAL_ONLY))) {
            var->flags |= INTERP_LOCAL_FLAG_LOCAL_ONLY;
            *changed = true;
            if (cprop_tracing(s))
                vorneg_g_print("Var %d is local only\n", i);
        }
        var->flags &= ~INTERP_LOCAL_FLAG_UNDEFINED_USE;
    }
    return became_dead;
}

// Deletes the pure definitions and address loads of dead vars.
bool kill_dead_instructions(CpropState *s)
{
    InterpTransformState *td = s->td;
    bool killed = false;
    for (InterpBlock *bb = td->entry_block; bb; bb = bb->next_bb) {
        for (InterpInstr *ins = bb->first_ins; ins; ins = ins->next) {
            int op = ins->opcode;
            if (!(cprop_is_pure_def(op) || op == MINT_LDLOCA_S) || !has_dreg(ins) ||
                !(td->locals[ins->dreg].flags & INTERP_LOCAL_FLAG_DEAD))
                continue;
            cprop_trace_ins(s, "kill dead ins:\n\t", ins);
            if (op == MINT_LDLOCA_S) {
                vorn_interp_stats.ldlocas_removed++;
                td->locals[ins->sregs[0]].indirects--;
            }
            interp_clear_ins(ins);
            vorn_interp_stats.killed_instructions++;
            killed = true;
        }
    }
    return killed;
}

} // namespace

bool cprop_tracing(const CpropState *s) { return s->td->verbose != 0; }

void cprop_trace_ins(const CpropState *s, const char *text, InterpInstr *ins)
{
    if (!cprop_tracing(s))
        return;
    vorneg_g_print("%s", text);
    dump_interp_inst(ins, s->td->data_slots);
}

bool cprop_is_pure_def(int opcode)
{
    switch (opcode) {
    case MINT_MOV_I4_I1: case MINT_MOV_I4_U1: case MINT_MOV_I4_I2: case MINT_MOV_I4_U2:
    case MINT_MOV_1: case MINT_MOV_2: case MINT_MOV_4: case MINT_MOV_8: case MINT_MOV_VT:
    case MINT_VORN_LDPTR: case MINT_BOX:
        return true;
    default:
        return opcode >= MINT_LDC_I4_M1 && opcode <= MINT_LDC_R8;
    }
}

bool cprop_is_constant(const InterpVarValue *v) { return v->kind == VAR_VALUE_I4 || v->kind == VAR_VALUE_I8; }

int64_t cprop_constant_value(const InterpVarValue *v, bool wide)
{
    if (wide)
        return v->kind == VAR_VALUE_I8 ? v->value.l : static_cast<int64_t>(v->value.i);
    return v->kind == VAR_VALUE_I8 ? static_cast<int32_t>(v->value.l) : v->value.i;
}

void interp_cprop(InterpTransformState *td)
{
    CpropState s{};
    s.td = td;
    size_t count = static_cast<size_t>(td->locals_count) + 1;
    s.values = static_cast<InterpVarValue *>(vorneg_malloc(sizeof(InterpVarValue) * count));
    s.ref_count = static_cast<int32_t *>(interp_arena_alloc0(td, sizeof(int32_t) * count));
    td->local_ref_count = s.ref_count;
    int iteration = 0;
    bool again = true;
    while (again) {
        memset(s.ref_count, 0, sizeof(int32_t) * count);
        s.retry = false;
        if (cprop_tracing(&s))
            vorneg_g_print("\ncprop iteration %d\n", iteration++);
        for (InterpBlock *bb = td->entry_block; bb; bb = bb->next_bb)
            walk_block(&s, bb);
        bool changed = false;
        bool killed = classify_vars(&s, &changed) && kill_dead_instructions(&s);
        again = changed || killed || s.retry;
        if ((vorn_interp_opt & INTERP_OPT_BBLOCKS) && interp_optimize_bblocks(td))
            again = true;
    }
    vorneg_g_free(s.values);
}
