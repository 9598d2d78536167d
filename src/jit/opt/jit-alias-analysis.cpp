// Local alias analysis (jit-alias-analysis.h). Per block, a table maps each register known to
// hold the address of a local (an ldaddr, or a move of one) to that ldaddr; a typed access at
// offset 0 through such a register whose width and kind are exactly the local's becomes a move
// from or to the local's register (a narrow local gets its store coerced), and an immediate store
// becomes a constant. A variable stays in memory while any ldaddr of it survives, so a rewritten
// access always sees the same value the memory access would have: the address-taken flags are
// recomputed only from the ldaddrs left after dead-code elimination.
#include "jit/opt/jit-alias-analysis.h"

#include "eglib/glib.h"
#include "jit/ir/jit-cfg.h"
#include "jit/regalloc/jit-global-vregs.h"
#include "jit/front/jit-import-state.h"
#include "jit/ir/jit-ir.h"
#include "jit/opt/jit-local-propagation.h"
#include "jit/front/jit-memory-access.h"
#include "jit/ir/jit-print.h"
#include "metadata/class/class-internals.h"
#include "metadata/types/method-full-name.h"
#include "metadata/types/type-names.h"
#include "metadata/types/metadata-types.h"
#include "engine/compile/optimization-flags.h"

namespace {

struct AliasState {
    VornCfg *cfg;
    GHashTable *addresses; // address register -> the OP_LDADDR that produced it
    bool changed;
};

bool verbose(AliasState &st, int level) { return st.cfg->verbose > level; }

void *key_of(int32_t reg) { return reinterpret_cast<void *>(static_cast<intptr_t>(reg)); }
int32_t reg_of(void *key) { return static_cast<int32_t>(reinterpret_cast<intptr_t>(key)); }

void trace(AliasState &st, const char *text, VornInst *ins)
{
    if (!verbose(st, 2))
        return;
    vorneg_g_print("%s", text);
    vorn_print_ins(ins);
}

VornInst *recorded(AliasState &st, int32_t reg)
{
    return reg < 0 ? nullptr : static_cast<VornInst *>(vorneg_g_hash_table_lookup(st.addresses, key_of(reg)));
}

VornInst *var_of(VornInst *ldaddr) { return static_cast<VornInst *>(ldaddr->inst_p0); }

VornType *var_type(VornInst *var) { return var->klass ? m_class_get_byval_arg(var->klass) : var->inst_vtype; }

bool is_load(int op)
{
    switch (op) {
    case OP_LOAD_MEMBASE: case OP_LOADI1_MEMBASE: case OP_LOADU1_MEMBASE: case OP_LOADI2_MEMBASE:
    case OP_LOADU2_MEMBASE: case OP_LOADI4_MEMBASE: case OP_LOADU4_MEMBASE: case OP_LOADI8_MEMBASE:
    case OP_LOADR4_MEMBASE: case OP_LOADR8_MEMBASE: case OP_LOADV_MEMBASE:
        return true;
    default:
        return false;
    }
}

bool is_store_reg(int op)
{
    switch (op) {
    case OP_STORE_MEMBASE_REG: case OP_STOREI1_MEMBASE_REG: case OP_STOREI2_MEMBASE_REG:
    case OP_STOREI4_MEMBASE_REG: case OP_STOREI8_MEMBASE_REG: case OP_STORER4_MEMBASE_REG:
    case OP_STORER8_MEMBASE_REG: case OP_STOREV_MEMBASE:
        return true;
    default:
        return false;
    }
}

bool is_store_imm(int op)
{
    return op == OP_STORE_MEMBASE_IMM || op == OP_STOREI4_MEMBASE_IMM || op == OP_STOREI8_MEMBASE_IMM;
}

char *class_name(VornClass *klass) { return klass ? vorn_type_get_full_name(klass) : vorneg_strdup("(none)"); }

void print_mismatch(AliasState &st, const char *format, const char *a, const char *b)
{
    if (verbose(st, 2))
        vorneg_g_print(format, a, b);
}

bool vtype_classes_match(AliasState &st, VornInst *ins, VornInst *var, const char *format, bool store)
{
    if (ins->klass == var->klass)
        return true;
    if (verbose(st, 2)) {
        char *a = class_name(ins->klass), *b = class_name(store ? ins->klass : var->klass);
        vorneg_g_print(format, a, b);
        vorneg_g_free(a);
        vorneg_g_free(b);
    }
    return false;
}

void count(VornAliasCounter counter) { vorn_jit_count_alias(counter, 1); }

// A load at offset 0 through a local's address: a move from the local's register when the load
// is the one the local's type uses.
bool rewrite_load(AliasState &st, VornInst *ins, VornInst *var)
{
    trace(st, "Found candidate load:", ins);
    if (ins->opcode == OP_LOADV_MEMBASE &&
        !vtype_classes_match(st, ins, var, "Incompatible load_vtype classes %s x %s\n", false))
        return false;
    VornType *type = var_type(var);
    int expected = vorn_type_to_load_membase(st.cfg, type);
    if (ins->opcode != expected) {
        print_mismatch(st, "Incompatible load type: expected %s but got %s\n", vorn_inst_name(expected),
                       vorn_inst_name(ins->opcode));
        return false;
    }
    trace(st, "mem2reg replacing: ", ins);
    ins->opcode = static_cast<uint16_t>(vorn_type_to_regmove(st.cfg, type));
    ins->sreg1 = var->dreg;
    mini_type_to_eval_stack_type(st.cfg, type, ins);
    count(VORN_ALIASED_LOADS_ELIMINATED);
    return true;
}

// A register store at offset 0 into a local: the local's register is written instead, narrowed
// first when the local is narrower than its stack slot.
bool rewrite_store(AliasState &st, VornInst *ins, VornInst *var)
{
    trace(st, "Found candidate store:", ins);
    if (ins->opcode == OP_STOREV_MEMBASE &&
        !vtype_classes_match(st, ins, var, "Incompatible store_vtype classes %s x %s\n", true))
        return false;
    VornType *type = var_type(var);
    int expected = vorn_type_to_store_membase(st.cfg, type);
    if (ins->opcode != expected) {
        print_mismatch(st, "Incompatible store_reg type: expected %s but got %s\n", vorn_inst_name(expected),
                       vorn_inst_name(ins->opcode));
        return false;
    }
    trace(st, "mem2reg replacing: ", ins);
    int coerce = vorn_type_to_stloc_coerce(type);
    ins->opcode = static_cast<uint16_t>(coerce ? coerce : vorn_type_to_regmove(st.cfg, type));
    ins->dreg = var->dreg;
    mini_type_to_eval_stack_type(st.cfg, type, ins);
    count(VORN_ALIASED_STORES_ELIMINATED);
    return true;
}

// An immediate store at offset 0 into a local: a constant in the local's register, only when
// the store writes the local's whole width (a 4-byte store into a narrower local stays a store,
// so no value outside the local's range reaches its register).
bool rewrite_store_imm(AliasState &st, VornInst *ins, VornInst *var)
{
    trace(st, "Found candidate store-imm:", ins);
    int store = vorn_type_to_store_membase(st.cfg, var_type(var));
    if (store == OP_STOREX_MEMBASE || store == OP_STOREV_MEMBASE)
        return false;
    int64_t value = ins->inst_imm;
    if (ins->opcode == OP_STOREI4_MEMBASE_IMM) {
        if (var->type != EVAL_STACK_INT32 || store != OP_STOREI4_MEMBASE_REG) {
            if (verbose(st, 2))
                vorneg_g_print("Incompatible variable of size != 4\n");
            return false;
        }
        ins->opcode = OP_ICONST;
        ins->type = EVAL_STACK_INT32;
    } else {
        bool wide = var->type == EVAL_STACK_INT64 || var->type == EVAL_STACK_NATIVE_INT ||
                    var->type == EVAL_STACK_MANAGED_PTR;
        if (!wide || (store != OP_STOREI8_MEMBASE_REG && store != OP_STORE_MEMBASE_REG)) {
            if (verbose(st, 2))
                vorneg_g_print("Incompatible variable of size != 8\n");
            return false;
        }
        ins->opcode = OP_I8CONST;
        ins->type = EVAL_STACK_INT64;
    }
    trace(st, "mem2reg replacing: ", ins);
    ins->inst_c0 = value;
    ins->dreg = var->dreg;
    ins->sreg1 = ins->sreg2 = -1;
    count(VORN_ALIASED_STORES_ELIMINATED);
    return true;
}

// A callee may write any variable whose address it can reach, so after a call no register
// known to hold an address keeps that knowledge when the register is itself an address-taken
// variable (its value in memory may have changed); the registers that carried addresses to the
// callee are dropped as well.
bool held_in_memory(void *key, void *, void *user_data)
{
    auto *cfg = static_cast<VornCfg *>(user_data);
    int32_t reg = reg_of(key);
    VornInst *var = reg < cfg->vreg_to_var_size ? cfg->vreg_to_var_map[reg] : nullptr;
    return var && (var->flags & (VORN_INST_INDIRECT | VORN_INST_VOLATILE));
}

void forget_call_arguments(AliasState &st, VornInst *ins)
{
    auto *call = reinterpret_cast<VornCallInst *>(ins);
    for (GSList *l = call->int_reg_args; l; l = l->next) {
        int32_t reg = static_cast<int32_t>(reinterpret_cast<uintptr_t>(l->data) & 0xffffff);
        if (recorded(st, reg)) {
            if (verbose(st, 2))
                vorneg_g_print("Killed alias %d\n", reg);
            vorneg_g_hash_table_remove(st.addresses, key_of(reg));
        }
    }
    vorneg_g_hash_table_foreach_remove(st.addresses, held_in_memory, st.cfg);
}

// One instruction; true when it was rewritten into an opcode that must be looked at again.
bool handle_ins(AliasState &st, VornInst *ins)
{
    int op = ins->opcode;
    if (op == OP_LDADDR) {
        if (var_of(ins)->flags & VORN_INST_VOLATILE) {
            trace(st, "Found address to volatile var, can't take it: ", ins);
        } else {
            g_hash_table_insert(st.addresses, key_of(ins->dreg), ins);
            trace(st, "New address: ", ins);
        }
        return false;
    }
    if (op == OP_MOVE) {
        if (VornInst *addr = recorded(st, ins->sreg1)) {
            g_hash_table_insert(st.addresses, key_of(ins->dreg), addr);
            trace(st, "New alias: ", ins);
        } else if (recorded(st, ins->dreg)) {
            vorneg_g_hash_table_remove(st.addresses, key_of(ins->dreg));
            trace(st, "Killed alias: ", ins);
        }
        return false;
    }
    if (is_load(op) && ins->inst_offset == 0) {
        VornInst *addr = recorded(st, ins->sreg1);
        return addr && rewrite_load(st, ins, var_of(addr));
    }
    if (op == OP_STOREV_MEMBASE && recorded(st, ins->dreg))
        ins->flags |= VORN_INST_STACK_STORE;
    if (is_store_reg(op) && ins->inst_offset == 0) {
        VornInst *addr = recorded(st, ins->dreg);
        return addr && rewrite_store(st, ins, var_of(addr));
    }
    if (is_store_imm(op) && ins->inst_offset == 0) {
        if (VornInst *addr = recorded(st, ins->dreg))
            st.changed |= rewrite_store_imm(st, ins, var_of(addr));
        return false;
    }
    if ((op == OP_CHECK_THIS || op == OP_NOT_NULL) && recorded(st, ins->sreg1)) {
        trace(st, "Found null check over local: ", ins);
        vorn_nullify_ins(ins);
        st.changed = true;
        return false;
    }
    if (vorn_op_is_call(op))
        forget_call_arguments(st, ins);
    return false;
}

void rewrite_blocks(AliasState &st)
{
    for (VornBasicBlock *bb = st.cfg->entry_bb; bb; bb = bb->next_bb) {
        vorneg_g_hash_table_remove_all(st.addresses);
        for (VornInst *ins = bb->code; ins; ins = ins->next) {
            while (handle_ins(st, ins))
                st.changed = true;
        }
    }
}

// Clears the address-taken flag everywhere and sets it again on the variables the remaining
// ldaddrs name; true when another round may free more variables.
bool recompute_address_taken(AliasState &st)
{
    VornCfg *cfg = st.cfg;
    int kills = 0, adds = 0;
    for (uint32_t i = 0; i < cfg->num_vars; ++i) {
        VornInst *var = cfg->var_insts[i];
        if (var->flags & VORN_INST_INDIRECT) {
            if (verbose(st, 2)) {
                vorneg_g_print("Killing :");
                vorn_print_ins(var);
            }
            ++kills;
        }
        var->flags &= static_cast<uint8_t>(~VORN_INST_INDIRECT);
    }
    if (!kills)
        return false;
    for (VornBasicBlock *bb = cfg->entry_bb; bb; bb = bb->next_bb)
        for (VornInst *ins = bb->code; ins; ins = ins->next) {
            if (ins->opcode != OP_LDADDR || (var_of(ins)->flags & VORN_INST_INDIRECT))
                continue;
            var_of(ins)->flags |= VORN_INST_INDIRECT;
            ++adds;
            trace(st, "Found op :", ins);
            if (verbose(st, 1)) {
                vorneg_g_print("Restoring :");
                vorn_print_ins(var_of(ins));
            }
        }
    vorn_jit_count_alias(VORN_ALIASES_FOUND, kills);
    vorn_jit_count_alias(VORN_ALIASES_ELIMINATED, kills - adds);
    if (adds >= kills)
        return false;
    if (verbose(st, 2)) {
        char *name = vorn_method_full_name(cfg->method, true);
        vorneg_g_print("Method: %s\n", name);
        vorneg_g_free(name);
        vorneg_g_print("Kills %d Adds %d\n", kills, adds);
    }
    vorn_handle_global_vregs(cfg);
    if (cfg->opt & VORN_OPT_DEADCE)
        vorn_local_deadce(cfg);
    return adds > 0;
}

}  // namespace

void vorn_local_alias_analysis(VornCfg *cfg)
{
    if (!cfg->address_taken)
        return;
    if (cfg->verbose > 2)
        vorn_print_code(cfg, "BEFORE ALIAS_ANALYSIS");
    AliasState st {cfg, vorneg_g_hash_table_new(vorneg_g_direct_hash, nullptr), false};
    rewrite_blocks(st);
    vorneg_g_hash_table_destroy(st.addresses);
    if (st.changed) {
        if (cfg->opt & VORN_OPT_DEADCE)
            vorn_local_deadce(cfg);
        for (int round = 0; round < 3 && recompute_address_taken(st); ++round) {
        }
    }
    if (cfg->verbose > 2)
        vorn_print_code(cfg, "AFTER ALIAS_ANALYSIS");
}
