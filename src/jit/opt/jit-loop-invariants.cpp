// Loop-invariant hoisting (see jit-loop-invariants.h). Loops are found afresh from the block
// links, without the dominator information earlier passes may have outdated: a loop of header h
// is the set of blocks that reach h backwards from its predecessors without leaving through a
// block nothing enters; every block of it but h then has all its predecessors inside, so h
// dominates the loop. An instruction is hoisted only when its operands are variables the loop
// never writes (nor anything through their address) and its result is a block-local vreg; its
// place in the loop becomes a move from the new variable, whose value is then read directly by
// the rest of the block. An array's length never changes, so its loads cannot alias a store; a
// load that faults on a null array moves only when the loop header reads the same length before
// doing anything a program could see, so the NullReferenceException is raised at the same point
// of the program's visible behaviour, or when a block on every path to the loop already
// dereferenced the array. Walks share one budget proportional to the block count, so
// the pass stays linear on any graph.
#include "jit/opt/jit-loop-invariants.h"

#include <algorithm>
#include <cstddef>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "eglib/glib.h"
#include "jit/ir/jit-cfg.h"
#include "jit/ir/jit-ir.h"
#include "jit/ir/jit-options.h"
#include "jit/opt/jit-loop-facts.h"
#include "metadata/class/class-internals.h"
#include "metadata/class/class-services.h"
#include "metadata/types/metadata-types.h"
#include "vm/objects/object-layout.h"

namespace {

constexpr int64_t ARRAY_LENGTH_OFFSET = offsetof(VornArray, max_length);

using BlockSet = std::unordered_set<VornBasicBlock *>;

struct Loop {
    VornBasicBlock *header;
    VornBasicBlock *preheader;
    BlockSet blocks;
    std::vector<VornBasicBlock *> order; // the blocks by block number: a deterministic walk
};

struct Walk {
    VornCfg *cfg;
    int64_t budget;
};

// A loop cannot extend backwards through an entry-like block.
bool is_entry_like(VornCfg *cfg, VornBasicBlock *bb) { return vorn_bb_is_entry_like(cfg, bb); }

// Adds the blocks from which `from` is reached without passing h; false when the walk meets an
// entry-like block (from is no back edge's source) or the budget runs out.
bool add_back_edge_body(Walk &w, VornBasicBlock *h, VornBasicBlock *from, BlockSet &body)
{
    BlockSet seen;
    std::vector<VornBasicBlock *> work{from};
    while (!work.empty()) {
        VornBasicBlock *bb = work.back();
        work.pop_back();
        if (bb == h || body.count(bb) || !seen.insert(bb).second)
            continue;
        if (--w.budget < 0 || is_entry_like(w.cfg, bb))
            return false;
        for (int i = 0; i < bb->in_count; ++i)
            work.push_back(bb->in_bb[i]);
    }
    body.insert(seen.begin(), seen.end());
    return true;
}

bool is_branch_family(int op)
{
    int base = vorn_op_branch_family(op);
    return (op >= VORN_CEE_BEQ && op < VORN_CEE_BEQ + 10) || (base != -1 && base != OP_R4_BEQ);
}

bool ends_control(int op)
{
    switch (op) {
    case OP_BR_REG:
    case OP_SWITCH:
    case OP_CALL_HANDLER:
    case OP_ENDFINALLY:
    case OP_ENDFILTER:
    case OP_THROW:
    case OP_RETHROW:
    case OP_NOT_REACHED:
        return true;
    default:
        return is_branch_family(op);
    }
}

// The one block outside the loop that enters it, when code appended to it runs exactly on the
// way into the loop: it only goes to the header, by a plain branch or by falling through.
VornBasicBlock *find_preheader(VornCfg *cfg, VornBasicBlock *h, const BlockSet &body)
{
    VornBasicBlock *pre = nullptr;
    for (int i = 0; i < h->in_count; ++i) {
        VornBasicBlock *p = h->in_bb[i];
        if (body.count(p))
            continue;
        if (pre && pre != p)
            return nullptr;
        pre = p;
    }
    if (!pre || pre == cfg->entry_bb || pre->out_count != 1 || pre->region != h->region)
        return nullptr;
    VornInst *last = pre->last_ins;
    if (last && last->opcode == OP_BR)
        return last->inst_target_bb == h ? pre : nullptr;
    if (pre->next_bb != h || (last && ends_control(last->opcode)))
        return nullptr;
    return pre;
}

bool find_loop(Walk &w, VornBasicBlock *h, Loop &loop)
{
    if (h->flags & BB_EXCEPTION_HANDLER)
        return false;
    loop.header = h;
    loop.blocks.clear();
    bool has_back_edge = false;
    for (int i = 0; i < h->in_count; ++i) {
        VornBasicBlock *p = h->in_bb[i];
        BlockSet body;
        if (p == h || add_back_edge_body(w, h, p, body)) {
            has_back_edge = true;
            loop.blocks.insert(body.begin(), body.end());
        }
        if (w.budget < 0)
            return false;
    }
    if (!has_back_edge)
        return false;
    loop.blocks.insert(h);
    for (VornBasicBlock *bb : loop.blocks)
        if (bb->region != h->region)
            return false;
    loop.preheader = find_preheader(w.cfg, h, loop.blocks);
    if (!loop.preheader)
        return false;
    loop.order.assign(loop.blocks.begin(), loop.blocks.end());
    std::sort(loop.order.begin(), loop.order.end(),
              [](VornBasicBlock *a, VornBasicBlock *b) { return a->block_number < b->block_number; });
    return true;
}

// --- what the loop writes -------------------------------------------------------------------------

VornInst *var_of(VornCfg *cfg, int32_t vreg) { return vorn_var_of_vreg(cfg, vreg); }

bool has_dest(const VornInst *ins) { return vorn_ins_writes_dreg(ins); }

std::unordered_set<int32_t> written_vregs(const Loop &loop)
{
    std::unordered_set<int32_t> written;
    for (VornBasicBlock *bb : loop.order)
        for (VornInst *ins = bb->code; ins; ins = ins->next)
            if (has_dest(ins))
                written.insert(ins->dreg);
    return written;
}

// A variable the loop reads the same value of on every iteration: not written in it, not
// reachable through an address, not volatile.
bool is_invariant_var(VornCfg *cfg, const std::unordered_set<int32_t> &written, int32_t vreg)
{
    VornInst *var = var_of(cfg, vreg);
    return var && !(var->flags & (VORN_INST_VOLATILE | VORN_INST_INDIRECT)) && !written.count(vreg);
}

bool is_array_var(VornCfg *cfg, int32_t vreg)
{
    VornInst *var = var_of(cfg, vreg);
    VornType *type = var ? (var->klass ? m_class_get_byval_arg(var->klass) : var->inst_vtype) : nullptr;
    return type && (type->type == VORN_TYPE_SZARRAY || type->type == VORN_TYPE_ARRAY);
}

// --- candidates -----------------------------------------------------------------------------------

enum class Kind { NONE, LENGTH_LOAD, LENGTH_COMPARE, LENGTH_COMPARE_IMM, SIGN_EXTENSION };

struct Ctx {
    VornCfg *cfg;
    const Loop *loop;
    std::unordered_set<int32_t> written;
    std::unordered_set<int32_t> length_safe; // arrays whose length the preheader may load
    std::unordered_map<int32_t, VornInst *> lengths;   // array vreg -> variable of its length
    std::unordered_map<int32_t, VornInst *> extended;  // int32 vreg -> variable of its extension
    int hoisted = 0;
};

bool reads_length_of(const VornInst *ins, Kind kind)
{
    return kind != Kind::NONE && kind != Kind::SIGN_EXTENSION && ins->inst_offset == ARRAY_LENGTH_OFFSET;
}

Kind kind_of(const Ctx &c, const VornInst *ins)
{
    switch (ins->opcode) {
    case OP_LOADI4_MEMBASE:
    case OP_LOADU4_MEMBASE:
        return var_of(c.cfg, ins->dreg) ? Kind::NONE : Kind::LENGTH_LOAD;
    case OP_AMD64_ICOMPARE_MEMBASE_REG: return Kind::LENGTH_COMPARE;
    case OP_AMD64_ICOMPARE_MEMBASE_IMM: return Kind::LENGTH_COMPARE_IMM;
    case OP_SEXT_I4: return var_of(c.cfg, ins->dreg) ? Kind::NONE : Kind::SIGN_EXTENSION;
    default: return Kind::NONE;
    }
}

bool is_length_read(const Ctx &c, const VornInst *ins)
{
    Kind kind = kind_of(c, ins);
    return reads_length_of(ins, kind) && is_invariant_var(c.cfg, c.written, ins->sreg1) && is_array_var(c.cfg, ins->sreg1);
}

// Instructions that may run before the header's first length read without the read's fault
// moving past anything a program observes.
bool is_unobservable(const Ctx &c, const VornInst *ins)
{
    switch (ins->opcode) {
    case OP_NOP:
    case OP_IL_SEQ_POINT:
    case OP_GC_SAFE_POINT:
    case OP_ICONST:
    case OP_I8CONST:
    case OP_MOVE:
    case OP_SEXT_I4:
    case OP_NOT_NULL:
        return true;
    default:
        return is_length_read(c, ins);
    }
}

// An instruction that would have raised NullReferenceException unless the variable `reg` it
// names held an object: a read of an array's length word, or a recorded non-null fact.
int32_t dereferenced_var(const Ctx &c, const VornInst *ins)
{
    if (ins->opcode == OP_NOT_NULL || ins->opcode == OP_CHECK_THIS)
        return ins->sreg1;
    Kind kind = kind_of(c, ins);
    return reads_length_of(ins, kind) ? ins->sreg1 : -1;
}

// Blocks scanned upwards from the preheader for a dereference of the array: each dominates the
// preheader (the chain follows single predecessors), and a bound keeps the walk short.
constexpr int DOMINATING_BLOCKS_SCANNED = 8;

// Arrays known to hold an object when the loop is entered: dereferenced in a block that
// dominates the preheader, and not written between there and the loop.
void find_dereferenced_before(Ctx &c)
{
    std::unordered_set<int32_t> written_after;
    VornBasicBlock *bb = c.loop->preheader;
    for (int n = 0; bb && n < DOMINATING_BLOCKS_SCANNED; ++n) {
        for (VornInst *ins = bb->last_ins; ins; ins = ins->prev) {
            int32_t var = dereferenced_var(c, ins);
            if (var >= 0 && !written_after.count(var) && !c.written.count(var) && is_array_var(c.cfg, var))
                c.length_safe.insert(var);
            if (has_dest(ins))
                written_after.insert(ins->dreg);
        }
        bb = bb->in_count == 1 && !(bb->flags & BB_EXCEPTION_HANDLER) ? bb->in_bb[0] : nullptr;
    }
}

// The arrays whose length the preheader may load: those the header reads before anything
// observable (the load faults exactly where the loop would have), and those known not null.
void find_length_safe_arrays(Ctx &c)
{
    for (VornInst *ins = c.loop->header->code; ins && is_unobservable(c, ins); ins = ins->next)
        if (is_length_read(c, ins))
            c.length_safe.insert(ins->sreg1);
    find_dereferenced_before(c);
}

// --- hoisting -------------------------------------------------------------------------------------

VornType *int_type(bool wide)
{
    return m_class_get_byval_arg(wide ? vorn_defaults.int64_class : vorn_defaults.int32_class);
}

void add_to_preheader(const Ctx &c, VornInst *ins)
{
    VornBasicBlock *pre = c.loop->preheader;
    if (pre->last_ins && pre->last_ins->opcode == OP_BR)
        vorn_bblock_insert_before_ins(pre, pre->last_ins, ins);
    else
        add_ins(pre, ins);
}

// The variable holding op(sreg1) computed in the preheader, made on first request.
VornInst *hoisted_var(Ctx &c, std::unordered_map<int32_t, VornInst *> &cache, int32_t sreg1, bool length)
{
    auto found = cache.find(sreg1);
    if (found != cache.end())
        return found->second;
    VornInst *var = vorn_compile_create_var(c.cfg, int_type(!length), OP_LOCAL);
    if (!var)
        return nullptr;
    VornInst *def = vorn_inst_new(c.cfg, length ? OP_LOADI4_MEMBASE : OP_SEXT_I4);
    def->dreg = var->dreg;
    def->sreg1 = sreg1;
    def->type = length ? EVAL_STACK_INT32 : EVAL_STACK_INT64;
    if (length) {
        def->inst_offset = ARRAY_LENGTH_OFFSET;
        def->flags |= VORN_INST_FAULT;
    }
    add_to_preheader(c, def);
    cache[sreg1] = var;
    return var;
}

// Later readers of vreg in the block read var instead, until the block writes vreg again.
void forward_to_var(VornInst *from, int32_t vreg, int32_t var)
{
    for (VornInst *ins = from->next; ins; ins = ins->next) {
        for (int pos = 0; pos < mini_op_sreg_count(ins->opcode); ++pos) {
            int32_t *slot = pos == 0 ? &ins->sreg1 : (pos == 1 ? &ins->sreg2 : &ins->sreg3);
            if (*slot == vreg)
                *slot = var;
        }
        if (vorn_is_store_membase(ins->opcode) && ins->dreg == vreg)
            ins->dreg = var;
        if (has_dest(ins) && ins->dreg == vreg)
            return;
    }
}

bool block_reads(VornInst *from, int32_t vreg)
{
    for (VornInst *ins = from->next; ins; ins = ins->next) {
        if (ins->sreg1 == vreg || ins->sreg2 == vreg || ins->sreg3 == vreg)
            return true;
        if (vorn_is_store_membase(ins->opcode) && ins->dreg == vreg)
            return true;
        if (vorn_op_is_call(ins->opcode)) {
            auto *call = reinterpret_cast<VornCallInst *>(ins);
            for (GSList *list : {call->int_reg_args, call->float_reg_args})
                for (GSList *l = list; l; l = l->next)
                    if ((static_cast<int32_t>(reinterpret_cast<uintptr_t>(l->data)) & 0xffffff) == vreg)
                        return true;
        }
        if (has_dest(ins) && ins->dreg == vreg)
            return false;
    }
    return false;
}

// The instruction becomes a read of var: a move for a load or an extension (dropped once no
// reader is left), a register compare for a compare with memory.
void rewrite_as_read(VornInst *ins, Kind kind, VornInst *var)
{
    switch (kind) {
    case Kind::LENGTH_COMPARE:
        ins->opcode = OP_ICOMPARE;
        ins->sreg1 = var->dreg;
        return;
    case Kind::LENGTH_COMPARE_IMM:
        ins->opcode = OP_ICOMPARE_IMM;
        ins->sreg1 = var->dreg;
        return;
    default: {
        int32_t result = ins->dreg;
        ins->opcode = OP_MOVE;
        ins->sreg1 = var->dreg;
        ins->flags &= static_cast<uint8_t>(~VORN_INST_FAULT);
        forward_to_var(ins, result, var->dreg);
        if (!block_reads(ins, result))
            vorn_nullify_ins(ins);
        return;
    }
    }
}

bool try_hoist(Ctx &c, VornInst *ins)
{
    Kind kind = kind_of(c, ins);
    if (kind == Kind::NONE || !is_invariant_var(c.cfg, c.written, ins->sreg1))
        return false;
    VornInst *var;
    if (kind == Kind::SIGN_EXTENSION) {
        var = hoisted_var(c, c.extended, ins->sreg1, false);
    } else {
        if (!reads_length_of(ins, kind) || !is_array_var(c.cfg, ins->sreg1))
            return false;
        // Even a read marked as not faulting may rely on a null check inside the loop.
        if (!c.length_safe.count(ins->sreg1))
            return false;
        var = hoisted_var(c, c.lengths, ins->sreg1, true);
    }
    if (!var)
        return false;
    rewrite_as_read(ins, kind, var);
    ++c.hoisted;
    return true;
}

int hoist_from(VornCfg *cfg, const Loop &loop)
{
    Ctx c{cfg, &loop, written_vregs(loop), {}, {}, {}, 0};
    find_length_safe_arrays(c);
    for (VornBasicBlock *bb : loop.order)
        for (VornInst *ins = bb->code; ins; ins = ins->next)
            if (try_hoist(c, ins) && cfg->exception_type != VORN_EXCEPTION_NONE)
                return c.hoisted;
    return c.hoisted;
}

} // namespace

int vorn_hoist_loop_invariants(VornCfg *cfg)
{
    int64_t blocks = 0;
    for (VornBasicBlock *bb = cfg->entry_bb; bb; bb = bb->next_bb)
        ++blocks;
    Walk w{cfg, 16 * blocks + 64};
    // Inner loops first: a loop's blocks are found before any outer loop takes its preheader.
    std::vector<Loop> loops;
    for (VornBasicBlock *bb = cfg->entry_bb; bb && w.budget >= 0; bb = bb->next_bb) {
        Loop loop;
        if (find_loop(w, bb, loop))
            loops.push_back(std::move(loop));
    }
    std::stable_sort(loops.begin(), loops.end(),
                     [](const Loop &a, const Loop &b) { return a.blocks.size() < b.blocks.size(); });
    int hoisted = 0;
    for (const Loop &loop : loops) {
        hoisted += hoist_from(cfg, loop);
        if (cfg->exception_type != VORN_EXCEPTION_NONE)
            break;
    }
    return hoisted;
}
