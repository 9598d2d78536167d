// Index extension removal (see jit-index-extension.h). A counter variable qualifies when every
// write to it is a constant in [0, INT32_MAX] or an increment by one that is reached only while
// the value is below INT32_MAX: on every path into the increment the last thing known of the
// variable is a signed "v < x" branch edge (which excludes INT32_MAX whatever x is) or a
// constant below INT32_MAX. Every value it ever holds is then in [0, INT32_MAX], and each write
// is a 32-bit operation or a constant, so its register's upper half is zero and the register
// already is the extension; a spill slot reloads to the same value whether sign- or
// zero-extended. An extension is dropped only where the variable is written on every path from
// the method's entry before it (an argument's or an uninitialised local's first value is
// unknown), and only when the variable is not written again before the extension's last reader.
// The readers allowed are the address computation and the 32-bit compares: each reads the same
// value from the variable that it read from the extension. Walks share one budget, so the pass
// stays linear in the method's size.
#include "jit/opt/jit-index-extension.h"

#include <cstdint>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "eglib/glib.h"
#include "jit/ir/jit-cfg.h"
#include "jit/ir/jit-ir.h"
#include "jit/opt/jit-loop-facts.h"

namespace {

using BlockSet = std::unordered_set<VornBasicBlock *>;

struct Def {
    VornBasicBlock *bb;
    VornInst *ins;
};

struct Ctx {
    VornCfg *cfg;
    int64_t budget;
    std::unordered_map<int32_t, std::vector<Def>> defs; // variable vreg -> its writes
    std::unordered_map<int32_t, bool> qualifies;        // counter variables, decided once
    std::unordered_map<int32_t, std::unordered_map<VornBasicBlock *, bool>> written_on_entry;
};

VornInst *var_of(VornCfg *cfg, int32_t vreg) { return vorn_var_of_vreg(cfg, vreg); }

bool has_dest(const VornInst *ins) { return vorn_ins_writes_dreg(ins); }

bool writes(const VornInst *ins, int32_t vreg) { return has_dest(ins) && ins->dreg == vreg; }

bool is_entry_like(VornCfg *cfg, VornBasicBlock *bb) { return vorn_bb_is_entry_like(cfg, bb); }

void collect_defs(Ctx &c)
{
    for (VornBasicBlock *bb = c.cfg->entry_bb; bb; bb = bb->next_bb)
        for (VornInst *ins = bb->code; ins; ins = ins->next)
            if (has_dest(ins) && var_of(c.cfg, ins->dreg))
                c.defs[ins->dreg].push_back({bb, ins});
}

// --- the counter's values -------------------------------------------------------------------------

bool is_constant_in(const VornInst *ins, int64_t low, int64_t high)
{
    return ins->opcode == OP_ICONST && ins->inst_c0 >= low && ins->inst_c0 <= high;
}

bool is_increment(const VornInst *ins, int32_t v)
{
    return ins->opcode == OP_INT_ADD_IMM && ins->sreg1 == v && ins->dreg == v && ins->inst_imm == 1;
}

VornInst *prev_real(VornInst *ins)
{
    while (ins && (ins->opcode == OP_NOP || ins->opcode == OP_IL_SEQ_POINT))
        ins = ins->prev;
    return ins;
}

// Whether reg holds v's value where `at` runs: reg is v, or a copy of v made earlier in the block
// with neither written since. A loop tested at its bottom compares such a copy: the front end
// reads the counter again after writing it back.
bool holds_value_of(VornInst *at, int32_t reg, int32_t v)
{
    if (reg == v)
        return true;
    for (VornInst *ins = at->prev; ins; ins = ins->prev) {
        if (writes(ins, reg))
            return ins->opcode == OP_MOVE && ins->sreg1 == v;
        if (writes(ins, v))
            return false;
    }
    return false;
}

// Whether going from p to q means p's last compare found v < x (signed).
bool is_below_edge(VornBasicBlock *p, VornBasicBlock *q, int32_t v)
{
    VornInst *branch = prev_real(p->last_ins);
    if (!branch || (branch->opcode != OP_INT_BLT && branch->opcode != OP_INT_BGE && branch->opcode != OP_INT_BGT &&
                    branch->opcode != OP_INT_BLE))
        return false;
    VornInst *cmp = prev_real(branch->prev);
    if (!cmp || (cmp->opcode != OP_ICOMPARE && cmp->opcode != OP_ICOMPARE_IMM))
        return false;
    bool taken = branch->inst_true_bb == q && branch->inst_false_bb != q;
    bool fallen = branch->inst_false_bb == q && branch->inst_true_bb != q;
    bool v_left = holds_value_of(cmp, cmp->sreg1, v);
    bool v_right = cmp->opcode == OP_ICOMPARE && holds_value_of(cmp, cmp->sreg2, v);
    switch (branch->opcode) {
    case OP_INT_BLT: return taken && v_left;
    case OP_INT_BGE: return fallen && v_left;
    case OP_INT_BGT: return taken && v_right;
    case OP_INT_BLE: return fallen && v_right;
    default: return false;
    }
}

enum class Last { NONE, BELOW_MAX, UNKNOWN };

// What the last write to v before `from` (walking back to the block's start) says.
Last last_write_before(VornInst *from, int32_t v)
{
    for (VornInst *ins = from; ins; ins = ins->prev)
        if (writes(ins, v))
            return is_constant_in(ins, 0, INT32_MAX - 1) ? Last::BELOW_MAX : Last::UNKNOWN;
    return Last::NONE;
}

// Whether v < INT32_MAX whenever the increment `inc` of block bb runs.
bool increment_cannot_overflow(Ctx &c, VornBasicBlock *bb, VornInst *inc, int32_t v)
{
    Last here = last_write_before(inc->prev, v);
    if (here != Last::NONE)
        return here == Last::BELOW_MAX;
    struct Edge {
        VornBasicBlock *from, *to;
    };
    std::vector<Edge> work;
    for (int i = 0; i < bb->in_count; ++i)
        work.push_back({bb->in_bb[i], bb});
    if (is_entry_like(c.cfg, bb))
        return false;
    BlockSet seen;
    while (!work.empty()) {
        Edge e = work.back();
        work.pop_back();
        if (is_below_edge(e.from, e.to, v) || !seen.insert(e.from).second)
            continue;
        if (--c.budget < 0)
            return false;
        Last last = last_write_before(e.from->last_ins, v);
        if (last == Last::UNKNOWN)
            return false;
        if (last == Last::BELOW_MAX)
            continue;
        if (is_entry_like(c.cfg, e.from))
            return false;
        for (int i = 0; i < e.from->in_count; ++i)
            work.push_back({e.from->in_bb[i], e.from});
    }
    return true;
}

bool is_plain_int32_var(VornCfg *cfg, int32_t v)
{
    VornInst *var = var_of(cfg, v);
    return var && var->type == EVAL_STACK_INT32 && !(var->flags & (VORN_INST_VOLATILE | VORN_INST_INDIRECT));
}

bool decide_counter(Ctx &c, int32_t v)
{
    if (!is_plain_int32_var(c.cfg, v))
        return false;
    auto found = c.defs.find(v);
    if (found == c.defs.end())
        return false;
    for (const Def &d : found->second) {
        bool ok = is_constant_in(d.ins, 0, INT32_MAX) ||
                  (is_increment(d.ins, v) && increment_cannot_overflow(c, d.bb, d.ins, v));
        if (!ok)
            return false;
    }
    return true;
}

bool is_counter(Ctx &c, int32_t v)
{
    auto found = c.qualifies.find(v);
    if (found != c.qualifies.end())
        return found->second;
    bool result = decide_counter(c, v);
    c.qualifies[v] = result;
    return result;
}

// --- written before it is read ----------------------------------------------------------------------

// Per block, whether v has been written on every path from the entry to the block's start: a
// must-analysis from "yes" everywhere, each block falling to "no" at most once.
std::unordered_map<VornBasicBlock *, bool> compute_written_on_entry(Ctx &c, int32_t v)
{
    BlockSet writes_v;
    for (const Def &d : c.defs[v])
        writes_v.insert(d.bb);
    std::unordered_map<VornBasicBlock *, bool> in, out;
    std::vector<VornBasicBlock *> work;
    for (VornBasicBlock *bb = c.cfg->entry_bb; bb; bb = bb->next_bb) {
        in[bb] = out[bb] = true;
        work.push_back(bb);
    }
    while (!work.empty()) {
        VornBasicBlock *bb = work.back();
        work.pop_back();
        if (--c.budget < 0)
            return {};
        bool entered = !is_entry_like(c.cfg, bb);
        for (int i = 0; entered && i < bb->in_count; ++i) {
            auto p = out.find(bb->in_bb[i]);
            entered = p != out.end() && p->second;
        }
        in[bb] = entered;
        bool left = entered || writes_v.count(bb);
        if (left == out[bb])
            continue;
        out[bb] = left;
        for (int i = 0; i < bb->out_count; ++i)
            work.push_back(bb->out_bb[i]);
    }
    return in;
}

bool written_before(Ctx &c, VornBasicBlock *bb, VornInst *use, int32_t v)
{
    if (last_write_before(use->prev, v) != Last::NONE)
        return true;
    auto cached = c.written_on_entry.find(v);
    if (cached == c.written_on_entry.end())
        cached = c.written_on_entry.emplace(v, compute_written_on_entry(c, v)).first;
    auto found = cached->second.find(bb);
    return found != cached->second.end() && found->second;
}

// --- the extension's readers ----------------------------------------------------------------------

// Readers that take the extension's value as an address index or compare its low 32 bits.
bool reads_as_index(int opcode)
{
    switch (opcode) {
    case OP_X86_LEA:
    case OP_ICOMPARE:
    case OP_ICOMPARE_IMM:
    case OP_AMD64_ICOMPARE_MEMBASE_REG:
        return true;
    default:
        return false;
    }
}

int32_t *sreg_slot(VornInst *ins, int pos) { return pos == 0 ? &ins->sreg1 : (pos == 1 ? &ins->sreg2 : &ins->sreg3); }

bool reads_through_call(VornInst *ins, int32_t vreg)
{
    if (!vorn_op_is_call(ins->opcode))
        return false;
    auto *call = reinterpret_cast<VornCallInst *>(ins);
    for (GSList *list : {call->int_reg_args, call->float_reg_args})
        for (GSList *l = list; l; l = l->next)
            if ((static_cast<int32_t>(reinterpret_cast<uintptr_t>(l->data)) & 0xffffff) == vreg)
                return true;
    return false;
}

// The instructions after ext that read its result, when all may read v instead; empty otherwise.
std::vector<VornInst *> index_readers(VornInst *ext, int32_t v)
{
    std::vector<VornInst *> readers;
    bool v_written = false;
    for (VornInst *ins = ext->next; ins; ins = ins->next) {
        bool reads = false;
        for (int pos = 0; pos < mini_op_sreg_count(ins->opcode); ++pos)
            reads |= *sreg_slot(ins, pos) == ext->dreg;
        if ((vorn_is_store_membase(ins->opcode) && ins->dreg == ext->dreg) || reads_through_call(ins, ext->dreg))
            return {};
        if (reads) {
            if (v_written || !reads_as_index(ins->opcode))
                return {};
            readers.push_back(ins);
        }
        if (writes(ins, ext->dreg))
            break;
        v_written |= writes(ins, v);
    }
    return readers;
}

bool try_drop(Ctx &c, VornBasicBlock *bb, VornInst *ext)
{
    int32_t v = ext->sreg1;
    if (var_of(c.cfg, ext->dreg) || !is_counter(c, v) || !written_before(c, bb, ext, v))
        return false;
    std::vector<VornInst *> readers = index_readers(ext, v);
    if (readers.empty())
        return false;
    for (VornInst *ins : readers)
        for (int pos = 0; pos < mini_op_sreg_count(ins->opcode); ++pos)
            if (*sreg_slot(ins, pos) == ext->dreg)
                *sreg_slot(ins, pos) = v;
    vorn_nullify_ins(ext);
    return true;
}

} // namespace

int vorn_drop_index_extensions(VornCfg *cfg)
{
    int64_t blocks = 0;
    for (VornBasicBlock *bb = cfg->entry_bb; bb; bb = bb->next_bb)
        ++blocks;
    Ctx c{cfg, 32 * blocks + 256, {}, {}, {}};
    collect_defs(c);
    int dropped = 0;
    for (VornBasicBlock *bb = cfg->entry_bb; bb && c.budget >= 0; bb = bb->next_bb)
        for (VornInst *ins = bb->code; ins; ins = ins->next)
            if (ins->opcode == OP_SEXT_I4 && try_drop(c, bb, ins))
                ++dropped;
    return dropped;
}
