// Spilling global variables (see jit-spill.h). Per block, lvreg[v] names the vreg that already
// holds variable v's value (0: none); the vregs entered are listed so the table is cleared per
// block and after calls without a sweep. Memory-operand forms follow this back end's operand
// layout: a memory destination keeps its base in dreg and its value in sreg1; a memory source is
// the base in the source's own position, with the slot offset in inst_offset.
#include "jit/regalloc/jit-spill.h"

#include <cstdint>
#include <vector>

#include "eglib/glib.h"
#include "jit/ir/jit-cfg.h"
#include "jit/ir/jit-options.h"
#include "jit/ir/jit-print.h"
#include "metadata/image/mempool.h"

namespace {

enum LoadWidth : uint8_t { LOAD_32, LOAD_64, LOAD_PTR32 };

// Load fusion: opcode, the load width it accepts, and the fused form.
struct FuseRow {
    uint16_t op;
    LoadWidth width;
    uint16_t to;
};
constexpr FuseRow kFuseSrc1[] = {
    {OP_X86_PUSH, LOAD_64, OP_X86_PUSH_MEMBASE},
    {OP_ICOMPARE_IMM, LOAD_32, OP_AMD64_ICOMPARE_MEMBASE_IMM},
    {OP_COMPARE, LOAD_PTR32, OP_AMD64_ICOMPARE_MEMBASE_REG},
    {OP_LCOMPARE, LOAD_PTR32, OP_AMD64_ICOMPARE_MEMBASE_REG},
    {OP_COMPARE, LOAD_64, OP_AMD64_COMPARE_MEMBASE_REG},
    {OP_LCOMPARE, LOAD_64, OP_AMD64_COMPARE_MEMBASE_REG},
    {OP_ICOMPARE, LOAD_32, OP_AMD64_ICOMPARE_MEMBASE_REG},
};
constexpr FuseRow kFuseSrc2[] = {
    {OP_ICOMPARE, LOAD_32, OP_AMD64_ICOMPARE_REG_MEMBASE},
    {OP_INT_ADD, LOAD_32, OP_X86_ADD_REG_MEMBASE}, {OP_INT_SUB, LOAD_32, OP_X86_SUB_REG_MEMBASE},
    {OP_INT_AND, LOAD_32, OP_X86_AND_REG_MEMBASE}, {OP_INT_OR, LOAD_32, OP_X86_OR_REG_MEMBASE},
    {OP_INT_XOR, LOAD_32, OP_X86_XOR_REG_MEMBASE},
    {OP_COMPARE, LOAD_64, OP_AMD64_COMPARE_REG_MEMBASE}, {OP_LCOMPARE, LOAD_64, OP_AMD64_COMPARE_REG_MEMBASE},
    {OP_LONG_ADD, LOAD_64, OP_AMD64_ADD_REG_MEMBASE}, {OP_LONG_SUB, LOAD_64, OP_AMD64_SUB_REG_MEMBASE},
    {OP_LONG_AND, LOAD_64, OP_AMD64_AND_REG_MEMBASE}, {OP_LONG_OR, LOAD_64, OP_AMD64_OR_REG_MEMBASE},
    {OP_LONG_XOR, LOAD_64, OP_AMD64_XOR_REG_MEMBASE},
};

bool load_has_width(VornCfg *cfg, int load, LoadWidth width)
{
    bool ilp32 = cfg->backend.caps & VORN_BACKEND_ILP32;
    switch (width) {
    case LOAD_32: return load == OP_LOADI4_MEMBASE || load == OP_LOADU4_MEMBASE || (ilp32 && load == OP_LOAD_MEMBASE);
    case LOAD_64: return load == OP_LOADI8_MEMBASE || (!ilp32 && load == OP_LOAD_MEMBASE);
    case LOAD_PTR32: return ilp32 && load == OP_LOAD_MEMBASE;
    }
    return false;
}

template <size_t N>
int fuse_load(VornCfg *cfg, const FuseRow (&table)[N], int op, int load)
{
    for (const FuseRow &r : table)
        if (r.op == op && load_has_width(cfg, load, r.width))
            return r.to;
    return -1;
}

bool is_real_move(int op) { return op == OP_MOVE || op == OP_FMOVE || op == OP_RMOVE || op == OP_XMOVE; }

VornStackType stack_type_of_kind(char kind)
{
    switch (kind) {
    case VORN_KIND_IREG: return EVAL_STACK_NATIVE_INT;
    case 'l': return EVAL_STACK_INT64;
    case VORN_KIND_FREG: return EVAL_STACK_FLOAT64;
    case VORN_KIND_XREG: case VORN_KIND_VREG: return EVAL_STACK_VALUETYPE;
    default: g_assert_not_reached();
    }
}

void nullify(VornInst *ins)
{
    ins->opcode = OP_NOP;
    ins->dreg = ins->sreg1 = ins->sreg2 = ins->sreg3 = -1;
}

struct Spill {
    VornCfg *cfg;
    int32_t orig_count; // vregs at entry: the tables' size
    int32_t *lvreg;     // variable vreg -> the vreg holding its value in this block (0: none)
    std::vector<int32_t> entered;
    bool need_local_opts = false;

    VornInst *var_of(int32_t vreg) const
    {
        return vreg >= 0 && vreg < cfg->vreg_to_var_size ? cfg->vreg_to_var_map[vreg] : nullptr;
    }
    int32_t cached(int32_t vreg) const { return vreg < orig_count ? lvreg[vreg] : 0; }
    void cache(int32_t vreg, int32_t holder)
    {
        if (vreg >= orig_count)
            return;
        lvreg[vreg] = holder;
        entered.push_back(vreg);
    }
    void forget_all()
    {
        for (int32_t v : entered)
            lvreg[v] = 0;
        entered.clear();
    }
};

// What one instruction's processing carries from its destination to its sources.
struct InsState {
    char kinds[4];
    bool store = false;
    bool no_lvreg = false;
    int32_t prev_dreg = -1;          // the variable's vreg a new dreg replaced
    int32_t dest_membase_vreg = -1;  // the variable updated in memory by this instruction
    int32_t new_lvreg = -1;          // the new dreg that holds the variable after this instruction
};

bool slot_free(const VornInst *var) { return !(var->flags & (VORN_INST_VOLATILE | VORN_INST_INDIRECT)); }

void insert_gc_mark(VornCfg *cfg, VornBasicBlock *bb, VornInst *after, int op, int32_t vreg)
{
    VornInst *mark = vorn_inst_new(cfg, op);
    mark->inst_c1 = vreg;
    vorn_bblock_insert_after_ins(bb, after, mark);
}

bool gc_tracked(VornCfg *cfg, const VornInst *var) { return cfg->compute_gc_maps && (var->flags & VORN_INST_GC_TRACKED); }

// A new vreg holding a pointer-sized variable: its register, or a load from its slot before ins.
int32_t read_pointer_var(Spill &s, VornBasicBlock *bb, VornInst *before, const VornInst *var)
{
    if (var->opcode == OP_REGVAR)
        return var->dreg;
    g_assert(var->opcode == OP_REGOFFSET);
    VornInst *load = vorn_inst_new(s.cfg, OP_LOAD_MEMBASE);
    load->dreg = alloc_dreg(s.cfg, EVAL_STACK_NATIVE_INT);
    load->inst_basereg = var->inst_basereg;
    load->inst_offset = var->inst_offset;
    vorn_bblock_insert_before_ins(bb, before, load);
    return load->dreg;
}

// The address of a variable-size local: its locals area plus the offset the runtime info holds
// for its entry (word 1 + entry).
void lower_gsharedvt_local_addr(Spill &s, VornBasicBlock *bb, VornInst *ins, int32_t idx)
{
    VornCfg *cfg = s.cfg;
    g_assertf(cfg->gsharedvt_info_var, "%s", "info_var");
    g_assertf(cfg->gsharedvt_locals_var, "%s", "locals_var");
    cfg->gsharedvt_locals_var_ins = nullptr;
    int32_t info = read_pointer_var(s, bb, ins, cfg->gsharedvt_info_var);
    VornInst *offset = vorn_inst_new(cfg, OP_LOADI4_MEMBASE);
    offset->dreg = alloc_dreg(cfg, EVAL_STACK_NATIVE_INT);
    offset->inst_basereg = info;
    offset->inst_offset = (int64_t)sizeof(void *) * idx;
    vorn_bblock_insert_before_ins(bb, ins, offset);
    int32_t area = read_pointer_var(s, bb, ins, cfg->gsharedvt_locals_var);
    if (area == cfg->gsharedvt_locals_var->dreg && cfg->gsharedvt_locals_var->opcode == OP_REGVAR) {
        VornInst *move = vorn_inst_new(cfg, OP_MOVE);
        move->dreg = alloc_dreg(cfg, EVAL_STACK_NATIVE_INT);
        move->sreg1 = area;
        vorn_bblock_insert_before_ins(bb, ins, move);
        area = move->dreg;
    }
    ins->opcode = OP_LONG_ADD;
    ins->sreg1 = area;
    ins->sreg2 = offset->dreg;
}

void lower_ldaddr(Spill &s, VornBasicBlock *bb, VornInst *ins)
{
    VornInst *var = ins->data[0].var;
    int32_t gsharedvt_idx = s.cfg->gsharedvt && s.cfg->gsharedvt_vreg_to_idx ? s.cfg->gsharedvt_vreg_to_idx[var->dreg]
                                                                               : 0;
    if (gsharedvt_idx < 0) {
        // An argument of variable size arrives by reference: its slot holds the address.
        g_assert(var->opcode == OP_GSHAREDVT_ARG_REGOFFSET);
        ins->opcode = OP_LOAD_MEMBASE;
        ins->inst_basereg = var->inst_basereg;
        ins->inst_offset = var->inst_offset;
    } else if (gsharedvt_idx > 0) {
        g_assert(var->opcode == OP_GSHAREDVT_LOCAL);
        lower_gsharedvt_local_addr(s, bb, ins, gsharedvt_idx);
    } else if (var->opcode == OP_VTARG_ADDR) {
        VornInst *inner = var->data[0].var;
        if (inner->opcode == OP_REGOFFSET) {
            ins->opcode = OP_LOAD_MEMBASE;
            ins->inst_basereg = inner->inst_basereg;
            ins->inst_offset = inner->inst_offset;
        } else {
            g_assert(inner->opcode == OP_REGVAR);
            ins->opcode = OP_MOVE;
            ins->sreg1 = inner->dreg;
        }
    } else {
        g_assert(var->opcode == OP_REGOFFSET);
        int32_t base = var->inst_basereg;
        int64_t offset = var->inst_offset;
        ins->opcode = OP_ADD_IMM;
        ins->sreg1 = base;
        ins->inst_imm = offset;
    }
    s.need_local_opts = true;
}

void point_at_slot(VornInst *ins, const VornInst *var)
{
    ins->inst_destbasereg = var->inst_basereg;
    ins->inst_offset = var->inst_offset;
}

// The definitions that become one memory instruction: a constant becomes an immediate store, a
// move the store itself (processed as a store from here on), a compare result a setcc to memory.
bool fuse_definition(VornInst *ins, InsState &st, const VornInst *var, int store_op)
{
    if (ins->opcode == OP_ICONST || (ins->opcode == OP_I8CONST && ins->inst_c0 == 0)) {
        g_assert(store_op >= OP_STORE_MEMBASE_REG && store_op <= OP_STOREI8_MEMBASE_REG);
        ins->opcode = static_cast<uint16_t>(store_op - OP_STORE_MEMBASE_REG + OP_STORE_MEMBASE_IMM);
        ins->inst_imm = ins->inst_c0;
        point_at_slot(ins, var);
        return true;
    }
    if (ins->opcode == OP_MOVE || ins->opcode == OP_LMOVE || ins->opcode == OP_FMOVE || ins->opcode == OP_RMOVE) {
        ins->opcode = static_cast<uint16_t>(store_op);
        point_at_slot(ins, var);
        st.no_lvreg = true;
        st.store = true;
        std::swap(ins->dreg, ins->sreg2);
        st.kinds[2] = st.kinds[0];
        st.kinds[0] = st.kinds[3] = VORN_KIND_NONE;
        return true;
    }
    if ((ins->opcode == OP_INT_CEQ || ins->opcode == OP_CNE) && store_op == OP_STOREI1_MEMBASE_REG) {
        ins->opcode = ins->opcode == OP_INT_CEQ ? OP_X86_SETEQ_MEMBASE : OP_X86_SETNE_MEMBASE;
        point_at_slot(ins, var);
        return true;
    }
    return false;
}

// A variable in a frame slot defined by ins: ins gets a new dreg, then is fused into a memory
// instruction or followed by a store of that dreg. Returns the definition.
VornInst *spill_definition(Spill &s, VornBasicBlock *bb, VornInst *ins, InsState &st, VornInst *var, int store_op)
{
    VornCfg *cfg = s.cfg;
    g_assert(var->opcode == OP_REGOFFSET);
    st.prev_dreg = ins->dreg;
    if (st.prev_dreg < s.orig_count)
        s.lvreg[st.prev_dreg] = 0;
    ins->dreg = alloc_dreg(cfg, stack_type_of_kind(st.kinds[0]));
    g_assertf(store_op != OP_STOREV_MEMBASE, "%s", "store_opcode != OP_STOREV_MEMBASE");
    if (fuse_definition(ins, st, var, store_op))
        return ins;
    VornInst *store = vorn_inst_new(cfg, store_op);
    point_at_slot(store, var);
    store->sreg1 = ins->dreg;
    if (store_op == OP_STOREX_MEMBASE)
        store->klass = var->klass;
    vorn_bblock_insert_after_ins(bb, ins, store);
    if (slot_free(var))
        st.new_lvreg = ins->dreg;
    return store;
}

void process_dest(Spill &s, VornBasicBlock *bb, VornInst *ins, InsState &st)
{
    char regtype = st.kinds[0];
    g_assertf((ins->dreg == -1 && regtype == ' ') || (ins->dreg != -1 && regtype != ' '), "%s",
              "((ins->dreg == -1) && (regtype == ' ')) || ((ins->dreg != -1) && (regtype != ' '))");
    VornInst *var = ins->dreg == -1 ? nullptr : s.var_of(ins->dreg);
    if (!var)
        return;
    int32_t vreg = ins->dreg;
    int store_op = vorn_type_to_store_membase(s.cfg, var->inst_vtype);
    VornInst *def = nullptr;
    int dest_form = op_to_op_dest_membase(store_op, ins->opcode);
    if (var->opcode == OP_REGVAR) {
        ins->dreg = var->dreg;
        def = ins;
    } else if (ins->dreg == ins->sreg1 && st.kinds[0] == VORN_KIND_IREG && st.kinds[1] == VORN_KIND_IREG &&
               !s.cached(vreg) && dest_form != -1) {
        g_assert(var->opcode == OP_REGOFFSET);
        if (ins->opcode == OP_MOVE) {
            nullify(ins);
            return;
        }
        // Base in dreg, the other operand (if any) as the value in sreg1.
        ins->opcode = static_cast<uint16_t>(dest_form);
        ins->sreg1 = ins->sreg2;
        ins->sreg2 = -1;
        point_at_slot(ins, var);
        const char *op_kinds = ins_get_spec(dest_form);
        st.kinds[0] = VORN_KIND_NONE;
        st.kinds[1] = op_kinds[1];
        st.kinds[2] = op_kinds[2];
        st.dest_membase_vreg = vreg;
        def = ins;
    } else {
        def = spill_definition(s, bb, ins, st, var, store_op);
    }
    if (def && gc_tracked(s.cfg, var))
        insert_gc_mark(s.cfg, bb, def, OP_GC_LIVENESS_DEF, vreg);
}

int32_t *sreg_slot(VornInst *ins, int i) { return i == 0 ? &ins->sreg1 : i == 1 ? &ins->sreg2 : &ins->sreg3; }

// The vreg a slot load of source i goes into: a move's own destination (the move disappears), or
// a new vreg, cached for the block's later reads when the variable allows it.
int32_t load_target(Spill &s, VornInst *ins, InsState &st, int i, VornInst *var, int32_t vreg)
{
    if (is_real_move(ins->opcode)) {
        ins->opcode = OP_NOP;
        return ins->dreg;
    }
    int32_t target = alloc_dreg(s.cfg, stack_type_of_kind(st.kinds[i + 1]));
    if (!slot_free(var) || st.no_lvreg)
        return target;
    if (vreg == st.prev_dreg)
        s.cache(vreg, ins->dreg); // the new dreg holds the value stored right after ins
    else if (vreg != st.dest_membase_vreg)
        s.cache(vreg, target);
    else if (s.cfg->verbose > 2)
        vorneg_g_print("\tCan't cache R%d because it's part of a dreg dest_membase optimization\n", vreg);
    return target;
}

void insert_slot_load(VornCfg *cfg, VornBasicBlock *bb, VornInst *before, int load_op, int32_t dreg, VornInst *var)
{
    VornInst *load = vorn_inst_new(cfg, load_op);
    load->dreg = dreg;
    load->inst_basereg = var->inst_basereg;
    load->inst_offset = var->inst_offset;
    if (load_op == OP_LOADX_MEMBASE)
        load->klass = var->klass;
    vorn_bblock_insert_before_ins(bb, before, load);
    if (cfg->verbose > 2)
        vorn_print_ins(load);
}

// A source in a frame slot: the block's cached vreg, a fused memory operand, or a load before ins.
void spill_source(Spill &s, VornBasicBlock *bb, VornInst *ins, InsState &st, int i, VornInst *var)
{
    VornCfg *cfg = s.cfg;
    int32_t *slot = sreg_slot(ins, i);
    int32_t vreg = *slot;
    g_assert(var->opcode == OP_REGOFFSET);
    int load_op = vorn_type_to_load_membase(cfg, var->inst_vtype);
    g_assertf(load_op != OP_LOADV_MEMBASE, "%s", "load_opcode != OP_LOADV_MEMBASE");
    if (int32_t held = s.cached(vreg)) {
        g_assertf(held != -1, "%s", "vreg_to_lvreg [sreg] != -1");
        if (cfg->verbose > 2)
            vorneg_g_print("\t\tUse lvreg R%d for R%d.\n", held, vreg);
        *slot = held;
        return;
    }
    int fused = i == 0 ? fuse_load(cfg, kFuseSrc1, ins->opcode, load_op)
                       : i == 1 ? fuse_load(cfg, kFuseSrc2, ins->opcode, load_op) : -1;
    if (fused != -1) {
        ins->opcode = static_cast<uint16_t>(fused);
        *slot = var->inst_basereg;
        ins->inst_offset = var->inst_offset;
    } else {
        int32_t target = load_target(s, ins, st, i, var, vreg);
        if (ins->opcode != OP_NOP)
            *slot = target;
        insert_slot_load(cfg, bb, ins, load_op, target, var);
    }
    if (gc_tracked(cfg, var))
        insert_gc_mark(cfg, bb, ins, OP_GC_LIVENESS_USE, vreg);
}

void process_sources(Spill &s, VornBasicBlock *bb, VornInst *ins, InsState &st)
{
    for (int i = 0; i < VORN_MAX_SRC_REGS; ++i) {
        int32_t sreg = *sreg_slot(ins, i);
        char regtype = st.kinds[i + 1];
        g_assertf((sreg == -1 && regtype == ' ') || (sreg != -1 && regtype != ' '), "%s",
                  "((sreg == -1) && (regtype == ' ')) || ((sreg != -1) && (regtype != ' '))");
        VornInst *var = sreg == -1 ? nullptr : s.var_of(sreg);
        if (!var)
            continue;
        if (var->opcode == OP_REGVAR) {
            *sreg_slot(ins, i) = var->dreg;
            if (gc_tracked(s.cfg, var) && sreg < s.orig_count)
                insert_gc_mark(s.cfg, bb, ins, OP_GC_LIVENESS_USE, sreg);
            continue;
        }
        spill_source(s, bb, ins, st, i, var);
    }
}

void spill_ins(Spill &s, VornBasicBlock *bb, VornInst *ins)
{
    VornCfg *cfg = s.cfg;
    if (ins->opcode == OP_LDADDR)
        lower_ldaddr(s, bb, ins);
    if (ins->opcode < VORN_CEE_LAST) {
        vorn_print_ins(ins);
        g_assert_not_reached();
    }
    g_assert(!(ins->opcode >= OP_STORE_MEMINDEX && ins->opcode <= OP_STORER8_MEMINDEX));
    const char *op_kinds = ins_get_spec(ins->opcode);
    InsState st{{op_kinds[0], op_kinds[1], op_kinds[2], op_kinds[3]}};
    // Every store keeps its base in dreg, the immediate forms too: a base is a read, never a
    // definition of the variable it names.
    if (vorn_is_store_membase(ins->opcode)) {
        std::swap(ins->dreg, ins->sreg2);
        st.store = true;
        st.kinds[2] = op_kinds[0];
        st.kinds[0] = st.kinds[3] = VORN_KIND_NONE;
    }
    if (cfg->verbose > 2) {
        vorneg_g_print("\t %.3s %d", st.kinds, ins->dreg);
        for (int i = 0; i < VORN_MAX_SRC_REGS; ++i)
            if (*sreg_slot(ins, i) != -1)
                vorneg_g_print(" %d", *sreg_slot(ins, i));
        vorneg_g_print("\n");
    }
    process_dest(s, bb, ins, st);
    if (ins->opcode != OP_NOP)
        process_sources(s, bb, ins, st);
    if (st.new_lvreg != -1) {
        g_assert(ins->dreg != -1);
        s.cache(st.prev_dreg, st.new_lvreg);
    }
    if (st.store)
        std::swap(ins->dreg, ins->sreg2);
    if (vorn_op_is_call(ins->opcode))
        s.forget_all();
    if (ins->opcode == OP_NOP)
        nullify(ins);
    if (cfg->verbose > 2)
        vorn_print_ins(ins);
}

} // namespace

int op_to_op_dest_membase(int store_opcode, int opcode)
{
    switch (store_opcode) {
    case OP_STOREI4_MEMBASE_REG:
        return opcode == OP_MOVE ? OP_NOP : vorn_op_to_mem_dest(opcode, 4);
    case OP_STORE_MEMBASE_REG: case OP_STOREI8_MEMBASE_REG:
        return opcode == OP_MOVE ? OP_NOP : vorn_op_to_mem_dest(opcode, 8);
    default:
        return -1;
    }
}

void vorn_spill_global_vars(VornCfg *cfg, bool *need_local_opts)
{
    *need_local_opts = false;
    Spill s{cfg, cfg->vreg_counter, nullptr, {}};
    s.lvreg = static_cast<int32_t *>(
        vorn_mempool_alloc0(cfg->mempool, static_cast<uint32_t>(sizeof(int32_t) * (s.orig_count + 1))));
    s.entered.reserve(1024);
    if (cfg->compute_gc_maps)
        for (uint32_t i = 0; i < cfg->num_vars; ++i)
            if (cfg->var_insts[i]->opcode == OP_REGVAR)
                cfg->var_insts[i]->flags |= VORN_INST_GC_TRACKED;
    for (VornBasicBlock *bb = cfg->entry_bb; bb; bb = bb->next_bb) {
        if (cfg->verbose > 2)
            vorneg_g_print("\nSPILL BLOCK %d:\n", bb->block_number);
        s.forget_all();
        cfg->cbb = bb;
        // next is taken first: what is inserted after ins (stores, liveness marks) is final.
        for (VornInst *ins = bb->code, *next; ins; ins = next) {
            next = ins->next;
            if (ins->opcode != OP_NOP)
                spill_ins(s, bb, ins);
        }
    }
    // No address of a variable-size local was taken: the locals area is never allocated.
    if (VornInst *alloc = cfg->gsharedvt_locals_var_ins) {
        alloc->opcode = OP_I8CONST;
        alloc->inst_c0 = 0;
        alloc->sreg1 = -1;
        cfg->gsharedvt_locals_var_ins = nullptr;
    }
    *need_local_opts = s.need_local_opts;
}
