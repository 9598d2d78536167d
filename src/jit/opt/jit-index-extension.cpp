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
// value from the variable that it read from the extension. An int64 counter truncated to an
// index has its own section below. Walks share one budget, so the pass stays linear in the
// method's size.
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
    std::unordered_map<int32_t, bool> wide_qualifies;   // 64-bit counters, decided once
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

// The opcodes of one width's signed compare-and-branch.
struct CompareOps {
    int compare, compare_imm, blt, bge, bgt, ble;
};
constexpr CompareOps INT32_COMPARES{OP_ICOMPARE, OP_ICOMPARE_IMM, OP_INT_BLT, OP_INT_BGE, OP_INT_BGT, OP_INT_BLE};
constexpr CompareOps INT64_COMPARES{OP_LCOMPARE, OP_LCOMPARE_IMM, OP_LONG_BLT, OP_LONG_BGE, OP_LONG_BGT, OP_LONG_BLE};

// The compare whose "v < x" (signed, of the width of `ops`) going from p to q means, or null;
// `x` is the other operand's vreg, or -1 for the compare's immediate.
VornInst *below_edge_compare(VornBasicBlock *p, VornBasicBlock *q, int32_t v, const CompareOps &ops, int32_t *x)
{
    VornInst *branch = prev_real(p->last_ins);
    if (!branch || (branch->opcode != ops.blt && branch->opcode != ops.bge && branch->opcode != ops.bgt &&
                    branch->opcode != ops.ble))
        return nullptr;
    VornInst *cmp = prev_real(branch->prev);
    if (!cmp || (cmp->opcode != ops.compare && cmp->opcode != ops.compare_imm))
        return nullptr;
    bool taken = branch->inst_true_bb == q && branch->inst_false_bb != q;
    bool fallen = branch->inst_false_bb == q && branch->inst_true_bb != q;
    bool v_left = holds_value_of(cmp, cmp->sreg1, v);
    bool v_right = cmp->opcode == ops.compare && holds_value_of(cmp, cmp->sreg2, v);
    bool left_below = branch->opcode == ops.blt ? taken : (branch->opcode == ops.bge ? fallen : false);
    bool right_below = branch->opcode == ops.bgt ? taken : (branch->opcode == ops.ble ? fallen : false);
    if (left_below && v_left) {
        *x = cmp->opcode == ops.compare ? cmp->sreg2 : -1;
        return cmp;
    }
    if (right_below && v_right) {
        *x = cmp->sreg1;
        return cmp;
    }
    return nullptr;
}

// Whether going from p to q means p's last compare found v < x (signed 32-bit).
bool is_below_edge(VornBasicBlock *p, VornBasicBlock *q, int32_t v)
{
    int32_t x;
    return below_edge_compare(p, q, v, INT32_COMPARES, &x) != nullptr;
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

bool is_plain_var(VornCfg *cfg, int32_t v, int stack_type)
{
    VornInst *var = var_of(cfg, v);
    return var && var->type == stack_type && !(var->flags & (VORN_INST_VOLATILE | VORN_INST_INDIRECT));
}

bool decide_counter(Ctx &c, int32_t v)
{
    if (!is_plain_var(c.cfg, v, EVAL_STACK_INT32))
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

// --- a 64-bit counter truncated to an index ------------------------------------------------------
// A 64-bit variable j qualifies when every write leaves it non-negative: a constant >= 0, the
// square of a sign-extended int32 (at most 2^62), or j + d for d a sign-extended counter or a
// constant in [0, INT32_MAX], reached only after j was written and while j < x (signed) for an
// x in int32 range, so the sum stays below 2^32. Where j is read after such an edge with no
// write between, j lies in [0, INT32_MAX): the sign extension of its low half is j itself, and
// every reader of that extension may read j.

enum class Range { UNKNOWN, INT32, NONNEGATIVE_INT32 };

constexpr int RANGE_DEPTH = 4; // copies followed; a chain of moves longer than this is unknown

Range range_of_write(Ctx &c, VornBasicBlock *bb, VornInst *def, int depth);

// What reg holds where `at` of block bb runs: its last write in the block says, else, for a
// variable written on every path before, the weakest of all its writes.
Range range_at(Ctx &c, VornBasicBlock *bb, VornInst *at, int32_t reg, int depth)
{
    if (depth > RANGE_DEPTH)
        return Range::UNKNOWN;
    for (VornInst *ins = at->prev; ins; ins = ins->prev)
        if (writes(ins, reg))
            return range_of_write(c, bb, ins, depth + 1);
    auto found = c.defs.find(reg);
    if (!var_of(c.cfg, reg) || found == c.defs.end() || !written_before(c, bb, at, reg))
        return Range::UNKNOWN;
    Range weakest = Range::NONNEGATIVE_INT32;
    for (const Def &d : found->second) {
        Range r = range_of_write(c, d.bb, d.ins, depth + 1);
        if (r == Range::UNKNOWN)
            return r;
        if (r == Range::INT32)
            weakest = r;
    }
    return weakest;
}

Range range_of_write(Ctx &c, VornBasicBlock *bb, VornInst *def, int depth)
{
    switch (def->opcode) {
    case OP_I8CONST:
        if (def->inst_c0 >= 0 && def->inst_c0 <= INT32_MAX)
            return Range::NONNEGATIVE_INT32;
        return def->inst_c0 >= INT32_MIN && def->inst_c0 <= INT32_MAX ? Range::INT32 : Range::UNKNOWN;
    case OP_SEXT_I4:
        return is_counter(c, def->sreg1) && written_before(c, bb, def, def->sreg1) ? Range::NONNEGATIVE_INT32
                                                                                   : Range::INT32;
    case OP_MOVE: return range_at(c, bb, def, def->sreg1, depth);
    default: return Range::UNKNOWN;
    }
}

// Whether going from p to q means v < x (signed 64-bit) for an x in int32 range.
bool is_wide_below_edge(Ctx &c, VornBasicBlock *p, VornBasicBlock *q, int32_t v)
{
    int32_t x;
    VornInst *cmp = below_edge_compare(p, q, v, INT64_COMPARES, &x);
    if (!cmp)
        return false;
    if (x < 0)
        return cmp->inst_imm <= INT32_MAX;
    return range_at(c, p, cmp, x, 0) != Range::UNKNOWN;
}

// Whether on every path to `at` of block bb the last thing known of v is a wide below edge.
bool below_int32_max_at(Ctx &c, VornBasicBlock *bb, VornInst *at, int32_t v)
{
    if (last_write_before(at->prev, v) != Last::NONE || is_entry_like(c.cfg, bb))
        return false;
    struct Edge {
        VornBasicBlock *from, *to;
    };
    std::vector<Edge> work;
    for (int i = 0; i < bb->in_count; ++i)
        work.push_back({bb->in_bb[i], bb});
    BlockSet seen;
    while (!work.empty()) {
        Edge e = work.back();
        work.pop_back();
        if (is_wide_below_edge(c, e.from, e.to, v) || !seen.insert(e.from).second)
            continue;
        if (--c.budget < 0 || last_write_before(e.from->last_ins, v) != Last::NONE || is_entry_like(c.cfg, e.from))
            return false;
        for (int i = 0; i < e.from->in_count; ++i)
            work.push_back({e.from->in_bb[i], e.from});
    }
    return true;
}

// Whether the write keeps v non-negative.
bool keeps_non_negative(Ctx &c, const Def &d, int32_t v)
{
    VornInst *ins = d.ins;
    switch (ins->opcode) {
    case OP_I8CONST: return ins->inst_c0 >= 0;
    case OP_LONG_MUL: return ins->sreg1 == ins->sreg2 && range_at(c, d.bb, ins, ins->sreg1, 0) != Range::UNKNOWN;
    case OP_LONG_ADD_IMM:
        return ins->sreg1 == v && ins->inst_imm >= 0 && ins->inst_imm <= INT32_MAX &&
               written_before(c, d.bb, ins, v) && below_int32_max_at(c, d.bb, ins, v);
    case OP_LONG_ADD: {
        int32_t step = ins->sreg1 == v ? ins->sreg2 : (ins->sreg2 == v ? ins->sreg1 : -1);
        return step >= 0 && step != v && range_at(c, d.bb, ins, step, 0) == Range::NONNEGATIVE_INT32 &&
               written_before(c, d.bb, ins, v) && below_int32_max_at(c, d.bb, ins, v);
    }
    default: return false;
    }
}

bool is_wide_counter(Ctx &c, int32_t v)
{
    auto cached = c.wide_qualifies.find(v);
    if (cached != c.wide_qualifies.end())
        return cached->second;
    bool result = false;
    auto found = c.defs.find(v);
    if (is_plain_var(c.cfg, v, EVAL_STACK_INT64) && found != c.defs.end()) {
        result = true;
        for (const Def &d : found->second)
            result = result && keeps_non_negative(c, d, v);
    }
    c.wide_qualifies[v] = result;
    return result;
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

// The instructions after ext that read its result before v changes, when all may read v instead;
// empty when v changes first, or the result is a store's base or a call's argument. With
// index_only, a reader that does not use the result as an index (address or 32-bit compare)
// empties the list too.
std::vector<VornInst *> readers_before_v_changes(VornInst *ext, int32_t v, bool index_only)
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
            if (v_written || (index_only && !reads_as_index(ins->opcode)))
                return {};
            readers.push_back(ins);
        }
        if (writes(ins, ext->dreg))
            break;
        v_written |= writes(ins, v);
    }
    return readers;
}

void read_var_instead(VornInst *ext, const std::vector<VornInst *> &readers, int32_t v)
{
    for (VornInst *ins : readers)
        for (int pos = 0; pos < mini_op_sreg_count(ins->opcode); ++pos)
            if (*sreg_slot(ins, pos) == ext->dreg)
                *sreg_slot(ins, pos) = v;
    vorn_nullify_ins(ext);
}

// ext truncates the 64-bit variable v and extends the result back.
bool try_drop_truncation(Ctx &c, VornBasicBlock *bb, VornInst *ext, int32_t v)
{
    if (!is_wide_counter(c, v) || !written_before(c, bb, ext, v) || !below_int32_max_at(c, bb, ext, v))
        return false;
    std::vector<VornInst *> readers = readers_before_v_changes(ext, v, false);
    if (readers.empty())
        return false;
    read_var_instead(ext, readers, v);
    return true;
}

bool try_drop(Ctx &c, VornBasicBlock *bb, VornInst *ext)
{
    int32_t v = ext->sreg1;
    if (var_of(c.cfg, ext->dreg))
        return false;
    if (is_plain_var(c.cfg, v, EVAL_STACK_INT64))
        return try_drop_truncation(c, bb, ext, v);
    if (!is_counter(c, v) || !written_before(c, bb, ext, v))
        return false;
    std::vector<VornInst *> readers = readers_before_v_changes(ext, v, true);
    if (readers.empty())
        return false;
    read_var_instead(ext, readers, v);
    return true;
}

} // namespace

int vorn_drop_index_extensions(VornCfg *cfg)
{
    int64_t blocks = 0;
    for (VornBasicBlock *bb = cfg->entry_bb; bb; bb = bb->next_bb)
        ++blocks;
    Ctx c{cfg, 32 * blocks + 256, {}, {}, {}, {}};
    collect_defs(c);
    int dropped = 0;
    for (VornBasicBlock *bb = cfg->entry_bb; bb && c.budget >= 0; bb = bb->next_bb)
        for (VornInst *ins = bb->code; ins; ins = ins->next)
            if (ins->opcode == OP_SEXT_I4 && try_drop(c, bb, ins))
                ++dropped;
    return dropped;
}
