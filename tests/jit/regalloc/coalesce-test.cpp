// Coalescing of block-local values into global registers, then the local allocator, on hand-built
// blocks: which values are renamed to the global register, and that the block computes the same
// outputs and leaves the same value in every global register as before.
#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <string>
#include <vector>

#include "jit/ir/jit-print.h"
#include "jit/regalloc/jit-regalloc-coalesce.h"
#include "jit/regalloc/jit-regalloc.h"
#include "metadata/il/method-header.h"
#include "metadata/image/mempool.h"
#include "regalloc-unit.h"
#include "support/amd64-registers.h"

namespace {

using namespace amd64_regs;

// Builds one block for a case. The member bb is initialised from u, so u has to be declared before
// it.
struct CoalesceBlock {
    RaUnit u{1};
    VornBasicBlock *bb = u.blocks[0];
    int outputs = 0;

    int vreg() { return vorn_alloc_ireg(u.cfg); }
    VornInst *emit(int op, int d = -1, int s1 = -1, int s2 = -1) { return u.emit(0, op, d, s1, s2); }
    VornInst *iconst(int d, int64_t v)
    {
        VornInst *ins = emit(OP_ICONST, d);
        ins->inst_c0 = v;
        return ins;
    }
    VornInst *mul_imm(int d, int s, int64_t k)
    {
        VornInst *ins = emit(OP_INT_MUL_IMM, d, s);
        ins->inst_imm = k;
        return ins;
    }
    // An output: stored through rbx, which the cases never coalesce into.
    void out(int s) { emit(OP_STORE_MEMBASE_REG, RBX, s)->inst_offset = 8 * outputs++; }
    // The call record is larger than a plain instruction, so it is allocated directly. Zeroed
    // register fields would name register 0, hence the explicit -1 for "none".
    void call()
    {
        auto *c = static_cast<VornCallInst *>(vorn_mempool_alloc0(u.cfg->mempool, sizeof(VornCallInst)));
        c->inst.opcode = OP_VOIDCALL;
        c->inst.dreg = c->inst.sreg1 = c->inst.sreg2 = c->inst.sreg3 = -1;
        add_ins(bb, &c->inst);
    }
};

// The outputs and the final global registers of a block, global registers starting at 100 + n;
// stores through any other base are the allocator's spills.
std::map<int64_t, uint64_t> coalesce_run(VornBasicBlock *bb)
{
    // Distinct start values (r12 holds 112, r13 holds 113) make a mixed-up register show in the
    // result. Every other register starts absent, so reading it early is reported.
    std::map<int, uint64_t> regs;
    for (int r : {R12, R13, R14, R15, RBP})
        regs[r] = 100 + (uint64_t)r;
    std::map<int64_t, uint64_t> effects, spills;
    for (VornInst *ins = bb->code; ins; ins = ins->next) {
        // A missing register records a test failure, then regs[r] inserts 0 and the evaluation
        // carries on.
        auto get = [&](int r) {
            EXPECT_TRUE(regs.count(r)) << "register " << r << " read before written";
            return regs[r];
        };
        // Arithmetic is done in uint64_t, even for the int opcodes, so overflow wraps the same way
        // in the runs before and after the pass.
        switch (ins->opcode) {
        case OP_ICONST: regs[ins->dreg] = (uint64_t)ins->inst_c0; break;
        case OP_MOVE: regs[ins->dreg] = get(ins->sreg1); break;
        case OP_INT_ADD: regs[ins->dreg] = get(ins->sreg1) + get(ins->sreg2); break;
        case OP_INT_MUL_IMM: regs[ins->dreg] = get(ins->sreg1) * (uint64_t)ins->inst_imm; break;
        case OP_STORE_MEMBASE_REG:
            // For a store, dreg is the base register, not a result.
            if (ins->dreg == RBX)
                effects[ins->inst_offset] = get(ins->sreg1);
            else
                spills[ins->inst_offset] = get(ins->sreg1);
            break;
        case OP_LOAD_MEMBASE:
            EXPECT_TRUE(spills.count(ins->inst_offset)) << "reload of an unwritten slot";
            regs[ins->dreg] = spills[ins->inst_offset];
            break;
        case OP_VOIDCALL:
            // A call destroys the local registers. Erasing them makes a value wrongly left in one
            // across the call fail as read before written. Virtual registers have higher numbers
            // and survive, so the block can also be evaluated before allocation.
            for (int r = 0; r < 16; r++)
                if (VORN_LOCAL_IREGS & (1u << r))
                    regs.erase(r);
            break;
        default: ADD_FAILURE() << "no evaluation for " << vorn_inst_name(ins->opcode);
        }
    }
    // Final registers share the map with the outputs under negative keys (r12 is -13), which
    // cannot meet the store offsets 0, 8, 16 and so on.
    for (int r : {R12, R13, R14, R15, RBP})
        effects[-1 - r] = regs[r];
    return effects;
}

struct CoalesceCase {
    const char *name;
    // Builds the block; returns the instruction whose dest is the candidate value.
    std::function<VornInst *(CoalesceBlock &)> build;
    bool coalesced;
    bool clauses = false;
};

const CoalesceCase coalesce_cases[] = {
    {"multiply then add into the global",
     [](CoalesceBlock &b) {
         // The definition itself reads r12, and nothing needs the old value afterwards, so t can
         // live there: 112 * 3 = 336, then 336 + 5 = 341.
         int t = b.vreg(), c = b.vreg();
         VornInst *def = b.mul_imm(t, R12, 3);
         b.iconst(c, 5);
         b.emit(OP_INT_ADD, R12, t, c);
         return def;
     },
     true},
    {"a copy into the global, the value read on the way",
     [](CoalesceBlock &b) {
         // Reading t on the way is harmless, since r14 would already hold it: 113 + 7 = 120 is
         // both the output and the final r14.
         int t = b.vreg(), c = b.vreg();
         b.iconst(c, 7);
         VornInst *def = b.emit(OP_INT_ADD, t, R13, c);
         b.out(t);
         b.emit(OP_MOVE, R14, t);
         return def;
     },
     true},
    {"the global read in between",
     [](CoalesceBlock &b) {
         // With t in r12, the store would write 113 * 3 = 339 instead of the old 112.
         int t = b.vreg(), c = b.vreg();
         VornInst *def = b.mul_imm(t, R13, 3);
         b.out(R12);
         b.iconst(c, 1);
         b.emit(OP_INT_ADD, R12, t, c);
         return def;
     },
     false},
    {"the global written in between",
     [](CoalesceBlock &b) {
         // With t in r12, the constant would overwrite it and the block would end with 9 instead
         // of 339.
         int t = b.vreg();
         VornInst *def = b.mul_imm(t, R13, 3);
         b.iconst(R12, 9);
         b.emit(OP_MOVE, R12, t);
         return def;
     },
     false},
    {"the value used after",
     [](CoalesceBlock &b) {
         int t = b.vreg();
         VornInst *def = b.mul_imm(t, R13, 3);
         b.emit(OP_MOVE, R12, t);
         b.out(t);
         return def;
     },
     false},
    {"a call after the definition",
     [](CoalesceBlock &b) {
         // The value is live across the call, which wipes the local registers in coalesce_run, so
         // the allocator has to keep it elsewhere meanwhile.
         int t = b.vreg();
         VornInst *def = b.mul_imm(t, R13, 3);
         b.call();
         b.emit(OP_MOVE, R12, t);
         return def;
     },
     false},
    {"the global as the definition's second source",
     [](CoalesceBlock &b) {
         // An amd64 add overwrites its first operand. Copying c into r12 first would destroy the
         // second source, giving 2 + 2 = 4 instead of 2 + 112 = 114.
         int t = b.vreg(), c = b.vreg();
         b.iconst(c, 2);
         VornInst *def = b.emit(OP_INT_ADD, t, c, R12);
         b.emit(OP_MOVE, R12, t);
         return def;
     },
     false},
    {"the global as the last instruction's second source",
     [](CoalesceBlock &b) {
         // The last add still needs the old r12: 339 + 112 = 451. With t renamed it would compute
         // 339 + 339 = 678.
         int t = b.vreg();
         VornInst *def = b.mul_imm(t, R13, 3);
         b.emit(OP_INT_ADD, R12, t, R12);
         return def;
     },
     false},
    {"a method with exception clauses",
     [](CoalesceBlock &b) {
         // The same block as the first case, so the clause count alone decides the outcome.
         int t = b.vreg(), c = b.vreg();
         VornInst *def = b.mul_imm(t, R12, 3);
         b.iconst(c, 5);
         b.emit(OP_INT_ADD, R12, t, c);
         return def;
     },
     false, true},
};

TEST(CoalesceGlobalDests, RenamesOnlyWhereTheGlobalIsUntouched)
{
    for (const CoalesceCase &c : coalesce_cases) {
        CoalesceBlock b;
        VornMethodHeader header{};
        if (c.clauses) {
            header.num_clauses = 1;
            b.u.cfg->method_header = &header;
        }
        VornInst *def = c.build(b);
        // Saved before the pass, which may rewrite def->dreg in place.
        int value = def->dreg;
        auto before = coalesce_run(b.bb);
        vorn_regalloc_coalesce_global_dests(b.u.cfg, b.bb);
        EXPECT_EQ(def->dreg < VORN_MAX_IREGS, c.coalesced) << c.name;
        if (!c.coalesced) {
            EXPECT_EQ(def->dreg, value) << c.name;
        }
        // Taken after the case is built, so that the bound covers every vreg in the block.
        b.bb->max_vreg = b.u.cfg->vreg_counter;
        vorn_local_regalloc(b.u.cfg, b.bb);
        EXPECT_EQ(coalesce_run(b.bb), before) << c.name;
        if (c.coalesced) {
            // Shows that the renaming pays off: the value is computed in the global register, with
            // no move into it left over. The opcode is tested first, so the shifts are evaluated
            // only for moves.
            int copies = 0; // of a local register into a global one
            for (VornInst *ins = b.bb->code; ins; ins = ins->next)
                copies += ins->opcode == OP_MOVE && (VORN_LOCAL_IREGS & (1u << ins->sreg1)) &&
                          (VORN_GLOBAL_IREGS & (1u << ins->dreg));
            EXPECT_EQ(copies, 0) << c.name;
        }
    }
}

} // namespace

namespace {

// A long chain of values each folded into the global: every one is renamed, and the pass looks
// at each instruction a bounded number of times (a quadratic pass would outrun the timeout).
TEST(CoalesceGlobalDests, LongChainIsRenamedThroughout)
{
    CoalesceBlock b;
    int c = b.vreg();
    b.iconst(c, 1);
    std::vector<VornInst *> defs;
    for (int i = 0; i < 200000; i++) {
        int t = b.vreg();
        // Each round reads r12 and folds back into it, so each t qualifies by itself: 112 becomes
        // 337, then 1012, and later values wrap modulo 2^64.
        defs.push_back(b.mul_imm(t, R12, 3));
        b.emit(OP_INT_ADD, R12, t, c);
    }
    auto before = coalesce_run(b.bb);
    vorn_regalloc_coalesce_global_dests(b.u.cfg, b.bb);
    int renamed = 0;
    // Stricter than the check in the cases above: the destination must be r12 itself, not just
    // some hard register.
    for (VornInst *def : defs)
        renamed += def->dreg == R12;
    EXPECT_EQ(renamed, 200000);
    // The local allocator is not run here, so c is still a virtual register, which coalesce_run
    // evaluates like the others.
    EXPECT_EQ(coalesce_run(b.bb), before);
}

} // namespace
