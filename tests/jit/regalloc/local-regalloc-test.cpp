// The local register allocator on hand-built blocks over the real x86-64 description. Blocks are
// run on a small evaluator before allocation (on vregs) and after (on hard registers, a frame
// and spill slots, with division clobbering rdx and calls clobbering every local register): the
// values stored and passed to calls must agree. Structural cases check the fixed-register rules.
#include <gtest/gtest.h>

#include <cstring>
#include <map>
#include <ostream>
#include <random>
#include <string>
#include <vector>

#include "../amd64/amd64-sig-fixture.h"
#include "arch/amd64/amd64-cpu.h"
#include "eglib/glib.h"
#include "jit/amd64/amd64-desc.h"
#include "jit/ir/jit-print.h"
#include "jit/regalloc/jit-regalloc-internal.h"
#include "jit/regalloc/jit-regalloc.h"
#include "metadata/image/mempool.h"
#include "regalloc-unit.h"
#include "support/amd64-registers.h"

namespace {

using namespace amd64_regs;
// A hard-register run writes this into each register that a call or division destroys. A value
// wrongly kept there then reaches an output as this pattern, and the comparison with the vreg run
// fails.
constexpr uint64_t CLOBBERED = 0xdeadbeefdeadbeefull;

// A single basic block under construction. A test creates its vregs and instructions first, calls
// allocate() once, then inspects the instructions it kept pointers to, because allocation rewrites
// their register fields in place. The frame register is rbp, which is how the tests tell spill
// code (base rbp) from outputs (base rbx).
struct Block {
    RaUnit u{1};
    VornBasicBlock *bb;

    Block()
    {
        bb = u.blocks[0];
        u.cfg->frame_reg = RBP;
    }
    int vreg() { return vorn_alloc_ireg(u.cfg); }
    // An operand of -1 means the instruction does not use it. The third source is set separately
    // because RaUnit::emit takes only two.
    VornInst *emit(int op, int d = -1, int s1 = -1, int s2 = -1, int s3 = -1)
    {
        VornInst *ins = u.emit(0, op, d, s1, s2);
        ins->sreg3 = s3;
        return ins;
    }
    VornInst *iconst(int d, int64_t v)
    {
        VornInst *ins = emit(OP_ICONST, d);
        ins->inst_c0 = v;
        return ins;
    }
    // An output: stored through rbx, which no allocator touches.
    VornInst *out(int s, int slot)
    {
        // For a store the dreg field holds the base address register, which is read, not written.
        // Slot 3 becomes offset 24, and that offset is the key under which run() records the
        // value.
        VornInst *ins = emit(OP_STORE_MEMBASE_REG, RBX, s);
        ins->inst_offset = 8 * slot;
        return ins;
    }
    // Builds the call by hand because it needs the larger VornCallInst, then binds each argument
    // vreg to its hard register before appending the call. Code that computes the arguments must
    // already have been emitted.
    VornCallInst *call(const std::vector<std::pair<int, int>> &args) // (vreg, hreg)
    {
        auto *c = static_cast<VornCallInst *>(vorn_mempool_alloc0(u.cfg->mempool, sizeof(VornCallInst)));
        c->inst.opcode = OP_VOIDCALL;
        // The memory is zeroed and 0 is the number of rax, so unused operands have to be set to -1
        // or the call would appear to read and write rax.
        c->inst.dreg = c->inst.sreg1 = c->inst.sreg2 = c->inst.sreg3 = -1;
        for (auto [v, h] : args)
            vorn_call_inst_add_outarg_reg(u.cfg, c, v, h, VORN_REG_INT);
        add_ins(bb, &c->inst);
        return c;
    }
    void allocate()
    {
        // Read at this point so that it covers the vregs the test has created. A vreg made after
        // this would lie beyond the limit.
        bb->max_vreg = u.cfg->vreg_counter;
        vorn_local_regalloc(u.cfg, bb);
    }
    // A snapshot of the list in program order. Take it after allocate() to see the inserted moves,
    // spill stores and reloads.
    std::vector<VornInst *> code() const
    {
        std::vector<VornInst *> v;
        for (VornInst *i = bb->code; i; i = i->next)
            v.push_back(i);
        return v;
    }
};

// What a block does: the values it stores through rbx and the arguments of each call.
struct Effects {
    // Keyed by byte offset, so a second store to the same slot replaces the first. The order of
    // stores to different slots is not compared, while calls are compared in program order with
    // their arguments in list order.
    std::map<int64_t, uint64_t> outputs;
    std::vector<std::vector<uint64_t>> call_args;
    bool operator==(const Effects &o) const { return outputs == o.outputs && call_args == o.call_args; }
};

// Found by GoogleTest through argument-dependent lookup, so a failed comparison of two Effects
// shows the values instead of raw bytes.
void PrintTo(const Effects &e, std::ostream *os)
{
    for (auto [k, v] : e.outputs)
        *os << k << "=" << v << " ";
    for (auto &c : e.call_args) {
        *os << "call(";
        for (uint64_t v : c)
            *os << v << ",";
        *os << ") ";
    }
}

std::string dump(VornBasicBlock *bb)
{
    std::string s;
    for (VornInst *i = bb->code; i; i = i->next)
        s += std::string(vorn_inst_name(i->opcode)) + " d" + std::to_string(i->dreg) + " s" + std::to_string(i->sreg1) + " s" +
             std::to_string(i->sreg2) + " s" + std::to_string(i->sreg3) + " @" + std::to_string(i->inst_offset) + "\n";
    return s;
}

// Float registers live beside the integer ones: their numbers are offset by this.
constexpr int FLOAT_KEY = 1000;

// Without the offset xmm0 and rax would both be 0 and overwrite each other in the evaluator's
// single register map. With it xmm0 is 1000 and rax stays 0.
int key(int reg, char kind) { return kind == VORN_KIND_FREG ? FLOAT_KEY + reg : reg; }

// Interprets the block once from top to bottom and collects its Effects. With hard false nothing
// is clobbered and call arguments are looked up by vreg; with hard true the destroyed registers
// are overwritten and arguments are looked up by hard register. The vreg run has to come before
// allocate(), since the vreg numbers are gone afterwards.
Effects run(VornBasicBlock *bb, bool hard)
{
    Effects e;
    std::map<int, uint64_t> regs;
    std::map<std::pair<int, int64_t>, uint64_t> mem;
    for (VornInst *ins = bb->code; ins; ins = ins->next) {
        // The description string gives the register kind of the destination at index 0, of the
        // first source at 1 and of the second at 2. It decides which half of the register map an
        // operand belongs to.
        const char *kinds = ins_get_spec(ins->opcode);
        auto get = [&](int j) {
            int k = key(j == 0 ? ins->sreg1 : ins->sreg2, kinds[1 + j]);
            // The failure is not fatal: evaluation goes on with 0, the value the map inserts for a
            // missing key.
            EXPECT_TRUE(regs.count(k)) << "register " << k << " read before written";
            return regs[k];
        };
        int d = key(ins->dreg, kinds[0]);
        switch (ins->opcode) {
        // Float constants are carried as plain integers in inst_c0. Only the movement of values
        // matters here, so no real floating-point arithmetic is done.
        case OP_ICONST: case OP_R8CONST: regs[d] = (uint64_t)ins->inst_c0; break;
        case OP_MOVE: case OP_FMOVE: regs[d] = get(0); break;
        case OP_INT_ADD: regs[d] = get(0) + get(1); break;
        case OP_FLOAT_SUB: regs[d] = get(0) - get(1); break; // on the bits: order matters
        case OP_INT_DIV: {
            // Setting the low bit keeps the divisor non-zero, so random operands cannot trap: 6
            // divides as 7, and 0 as 1. Both runs do the same, so their results stay comparable.
            // The operands are read before rdx is overwritten; that the divisor stays out of rdx
            // is asserted in DivisionUsesRaxAndKeepsRdxFree.
            uint64_t q = get(0) / (get(1) | 1);
            if (hard)
                regs[RDX] = CLOBBERED;
            regs[d] = q;
            break;
        }
        case OP_STORE_MEMBASE_REG: case OP_STORER8_MEMBASE_REG:
            // A store based on rbx is an output. Any other base is taken as a spill slot and
            // remembered by base and offset for a later reload.
            if (ins->dreg == RBX)
                e.outputs[ins->inst_offset] = get(0);
            else
                mem[{ins->dreg, ins->inst_offset}] = get(0);
            break;
        case OP_LOAD_MEMBASE: case OP_LOADR8_MEMBASE:
            // The base register is used only as part of the key and its contents are never read,
            // so rbp needs no value in the map.
            EXPECT_TRUE(mem.count({ins->sreg1, ins->inst_offset})) << "reload of an unwritten slot";
            regs[d] = mem[{ins->sreg1, ins->inst_offset}];
            break;
        case OP_VOIDCALL: {
            auto *c = reinterpret_cast<VornCallInst *>(ins);
            std::vector<uint64_t> args;
            for (GSList *l = c->int_reg_args; l; l = l->next) {
                // Each list entry packs the hard register in the top 8 bits and the vreg in the
                // low 24. For (7 << 24) + 20 the hard run reads register 7 (rdi) and the vreg run
                // reads vreg 20.
                auto packed = (uint32_t)reinterpret_cast<uintptr_t>(l->data);
                int r = hard ? (int)(packed >> 24) : (int)(packed & 0xffffff);
                EXPECT_TRUE(regs.count(r));
                args.push_back(regs[r]);
            }
            e.call_args.push_back(args);
            // Done after the arguments are collected, because they sit in registers the call
            // destroys. The registers are overwritten, not erased, so a stale read passes the
            // read-before-written check and shows up as a wrong value in the comparison.
            for (int r = 0; hard && r < 16; r++) {
                if (VORN_LOCAL_IREGS & (1u << r))
                    regs[r] = CLOBBERED;
                if (VORN_LOCAL_XREGS & (1u << r))
                    regs[FLOAT_KEY + r] = CLOBBERED;
            }
            break;
        }
        default: ADD_FAILURE() << "no evaluation for opcode " << ins->opcode;
        }
    }
    return e;
}

// Vreg numbers start at VORN_MAX_IREGS, so a register field at or above it is one the allocator
// left behind. Unused operands are -1 and pass.
bool all_hard(const Block &b)
{
    for (VornInst *i : b.code()) {
        for (int r : {i->dreg, i->sreg1, i->sreg2, i->sreg3}) {
            if (r >= VORN_MAX_IREGS)
                return false;
        }
    }
    return true;
}

TEST(LocalRegalloc, EmptyBlockUntouched)
{
    Block b;
    b.allocate();
    EXPECT_EQ(b.bb->code, nullptr);
}

TEST(LocalRegalloc, UnusedDefinitionFreedAtOnce)
{
    Block b;
    int v1 = b.vreg(), v2 = b.vreg();
    VornInst *d1 = b.iconst(v1, 1);
    VornInst *d2 = b.iconst(v2, 2);
    b.allocate();
    EXPECT_EQ(d1->dreg, RAX);
    EXPECT_EQ(d2->dreg, RAX); // the first definition's register was released at once
}

TEST(LocalRegalloc, MoveOntoItsOwnRegister)
{
    Block b;
    int v1 = b.vreg(), v2 = b.vreg();
    b.iconst(v1, 7);
    VornInst *mv = b.emit(OP_MOVE, v2, v1);
    b.out(v2, 0);
    Effects before = run(b.bb, false);
    b.allocate();
    // The move is the only use of v1, so its register is free for v2 to take over.
    EXPECT_EQ(mv->dreg, mv->sreg1);
    EXPECT_EQ(run(b.bb, true), before);
}

TEST(LocalRegalloc, DivisionUsesRaxAndKeepsRdxFree)
{
    // The dividend must be in rax and the quotient appears there too, yet a is read again
    // afterwards, so it needs a second home. The expected outputs are 142 (1000 / 7) at offset 0,
    // 0x1234 at 8 and 1000 at 16.
    Block b;
    int a = b.vreg(), c = b.vreg(), live = b.vreg(), q = b.vreg();
    b.iconst(live, 0x1234);
    b.iconst(a, 1000);
    b.iconst(c, 7);
    VornInst *div = b.emit(OP_INT_DIV, q, a, c);
    b.out(q, 0);
    b.out(live, 1);
    b.out(a, 2); // a stays live across the division too
    Effects before = run(b.bb, false);
    b.allocate();
    EXPECT_TRUE(all_hard(b));
    EXPECT_EQ(div->sreg1, RAX);
    EXPECT_EQ(div->dreg, RAX);
    EXPECT_NE(div->sreg2, RDX);
    EXPECT_NE(div->sreg2, RAX);
    EXPECT_EQ(run(b.bb, true), before);
}

TEST(LocalRegalloc, ClobberOfRaxKeepsSecondSourceOutOfBitTwo)
{
    // Remainder: dest rdx, src1 rax, clobber rax; the second source never gets register 2 (the
    // rule the float compares with clobber 'a' rely on to keep xmm2 free).
    Block b;
    // Only register choices are checked: run() has no case for OP_INT_REM and would report a
    // failure. Storing c afterwards keeps the divisor live past the instruction.
    int a = b.vreg(), c = b.vreg(), r = b.vreg();
    b.iconst(a, 100);
    b.iconst(c, 7);
    VornInst *rem = b.emit(OP_INT_REM, r, a, c);
    b.out(r, 0);
    b.out(c, 1);
    b.allocate();
    EXPECT_TRUE(all_hard(b));
    EXPECT_EQ(rem->sreg1, RAX);
    EXPECT_EQ(rem->dreg, RDX);
    EXPECT_NE(rem->sreg2, RDX);
    EXPECT_NE(rem->sreg2, RAX);
}

TEST(LocalRegalloc, CompareAndSwapComparandInRax)
{
    Block b;
    // Checks registers only, since run() evaluates neither this opcode nor a third source. The
    // address and the new value must avoid rax, because the comparand occupies it when the
    // instruction executes.
    int base = b.vreg(), value = b.vreg(), comparand = b.vreg(), old = b.vreg();
    b.iconst(comparand, 5);
    b.iconst(base, 0x1000);
    b.iconst(value, 6);
    VornInst *cas = b.emit(OP_ATOMIC_CAS_I4, old, base, value, comparand);
    b.out(old, 0);
    b.out(comparand, 1); // keep the comparand live below, in a register of its own
    b.allocate();
    EXPECT_TRUE(all_hard(b));
    EXPECT_EQ(cas->sreg3, RAX);
    EXPECT_NE(cas->sreg1, RAX);
    EXPECT_NE(cas->sreg2, RAX);
}

TEST(LocalRegalloc, ShiftCountInRcx)
{
    Block b;
    // x86 takes a variable shift count in cl, so n is tied to rcx. The result overwrites the first
    // source, so that shared register must not be rcx, or the count and the shifted value would
    // collide. The count is stored afterwards to keep it live.
    int x = b.vreg(), n = b.vreg(), r = b.vreg();
    b.iconst(x, 1);
    b.iconst(n, 3);
    VornInst *shl = b.emit(OP_INT_SHL, r, x, n);
    b.out(r, 0);
    b.out(n, 1);
    b.allocate();
    EXPECT_EQ(shl->sreg2, RCX);
    EXPECT_EQ(shl->dreg, shl->sreg1); // two-address form
    EXPECT_NE(shl->dreg, RCX);
}

TEST(LocalRegalloc, ValuesLiveAcrossACallAreReloadedAndArgumentsBound)
{
    Block b;
    // The arguments are separate vregs so that each can be bound to its register while keep1 lives
    // on. The expected effects are call(11, 33), then 11 at offset 0 and 22 at offset 8.
    int keep1 = b.vreg(), keep2 = b.vreg(), a0 = b.vreg(), a1 = b.vreg();
    b.iconst(keep1, 11);
    b.iconst(keep2, 22);
    b.emit(OP_MOVE, a0, keep1);
    b.iconst(a1, 33);
    VornCallInst *call = b.call({{a0, RDI}, {a1, RSI}});
    b.out(keep1, 0);
    b.out(keep2, 1);
    Effects before = run(b.bb, false);
    b.allocate();
    EXPECT_TRUE(all_hard(b));
    EXPECT_EQ(run(b.bb, true), before);
    // Every value read below the call comes from a reload placed after it.
    int reloads = 0;
    // Loads based on the frame register are reloads. Exactly two are expected, one for each kept
    // value.
    for (VornInst *i = call->inst.next; i; i = i->next)
        reloads += i->opcode == OP_LOAD_MEMBASE && i->sreg1 == RBP;
    EXPECT_EQ(reloads, 2);
}

TEST(LocalRegalloc, RandomBlocksKeepTheirMeaning)
{
    // Many values live at once force spills; divisions and calls force fixed registers; float
    // values share the xmm file through the double bank and die at calls too.
    for (unsigned seed = 1; seed <= 300; seed++) {
        // Each step adds exactly one value to live or flive and none is removed, so 6 starting
        // values and 60 steps give 66, which are all stored at the end. That is far more than the
        // registers can hold. The order in which the two pick() arguments of one emit are
        // evaluated is up to the compiler, so a seed may build a different block elsewhere; both
        // runs still see the same one.
        std::mt19937 rng(seed);
        Block b;
        std::vector<int> live, flive;
        int outputs = 0;
        // Both pools are filled before the first pick and never shrink, so the modulus is never
        // zero.
        auto pick = [&] { return live[rng() % live.size()]; };
        auto fpick = [&] { return flive[rng() % flive.size()]; };
        for (int i = 0; i < 2; i++) {
            flive.push_back(vorn_alloc_freg(b.u.cfg));
            b.emit(OP_R8CONST, flive.back())->inst_c0 = (int64_t)(rng() % 100000);
        }
        for (int i = 0; i < 4; i++) {
            live.push_back(b.vreg());
            b.iconst(live.back(), (int64_t)(rng() % 1000) + 1);
        }
        for (int step = 0; step < 60; step++) {
            // Out of 13 kinds, 0 to 3 add, 4 and 5 divide, 6 moves, 7 calls, 8 stores an output, 9
            // makes a constant, and 10 to 12 are the float operations.
            int kind = (int)(rng() % 13);
            if (kind >= 10) {
                int f = vorn_alloc_freg(b.u.cfg);
                if (kind == 10)
                    b.emit(OP_FLOAT_SUB, f, fpick(), fpick());
                else if (kind == 11)
                    b.emit(OP_FMOVE, f, fpick());
                else
                    b.emit(OP_R8CONST, f)->inst_c0 = (int64_t)(rng() % 100000);
                flive.push_back(f);
                continue;
            }
            int d = b.vreg();
            if (kind < 4) {
                b.emit(OP_INT_ADD, d, pick(), pick());
            } else if (kind < 6) {
                b.emit(OP_INT_DIV, d, pick(), pick());
            } else if (kind < 7) {
                b.emit(OP_MOVE, d, pick());
            } else if (kind < 8) {
                std::vector<std::pair<int, int>> args;
                const int arg_regs[] = {RDI, RSI, RDX, RCX};
                for (int k = 0, n = (int)(rng() % 4); k < n; k++) {
                    // Each argument gets its own copy, so the same value can be picked for two
                    // argument registers without one vreg being bound twice.
                    int v = b.vreg();
                    b.emit(OP_MOVE, v, pick());
                    args.push_back({v, arg_regs[k]});
                }
                b.call(args);
                // The call returns nothing, so d is given a constant here; otherwise a vreg
                // without a definition would enter the pool.
                b.iconst(d, (int64_t)(rng() % 1000));
            } else if (kind < 9) {
                b.out(pick(), outputs++);
                b.iconst(d, (int64_t)(rng() % 1000));
            } else {
                b.iconst(d, (int64_t)(rng() % 1000));
            }
            live.push_back(d);
        }
        for (int v : live)
            b.out(v, outputs++);
        for (int f : flive) {
            // Based on rbx like the integer outputs, so run() records it as an output. The shared
            // counter keeps its offset distinct from theirs.
            VornInst *st = b.emit(OP_STORER8_MEMBASE_REG, RBX, f);
            st->inst_offset = 8 * outputs++;
        }
        Effects before = run(b.bb, false);
        // The text has to be taken before allocation rewrites the block. It is built only when
        // RA_DUMP is set in the environment, which keeps ordinary failure messages short.
        std::string original = getenv("RA_DUMP") ? dump(b.bb) : "";
        b.allocate();
        ASSERT_TRUE(all_hard(b)) << seed;
        EXPECT_EQ(run(b.bb, true), before) << seed << "\n" << original << "----\n" << (getenv("RA_DUMP") ? dump(b.bb) : "");
    }
}

// At namespace scope because GPrintFunc is a plain function pointer: a lambda converts to it only
// if it captures nothing. Each test that uses it clears it first and restores the previous handler
// afterwards.
std::string spill_trace;

TEST(LocalRegalloc, VerbosityThreeTracesSpills)
{
    Block b;
    std::vector<int> vs;
    // The ten constants are all defined before the first one is stored, so they are live together.
    for (int i = 0; i < 10; i++) { // more values than local registers
        vs.push_back(b.vreg());
        b.iconst(vs.back(), i);
    }
    for (size_t i = 0; i < vs.size(); i++)
        b.out(vs[i], (int)i);
    b.u.cfg->verbose = 3;
    spill_trace.clear();
    GPrintFunc old = vorneg_set_print_handler([](const char *text) { spill_trace += text; });
    Effects before = run(b.bb, false);
    b.allocate();
    vorneg_set_print_handler(old);
    EXPECT_NE(spill_trace.find("SPILLED LOAD"), std::string::npos);
    EXPECT_NE(spill_trace.find("SPILLED STORE"), std::string::npos);
    EXPECT_EQ(run(b.bb, true), before);
}

// The trace of one block at verbosity 3 and what the block computes, checked before and after.
std::string traced_allocation(Block &b)
{
    Effects before = run(b.bb, false);
    b.u.cfg->verbose = 3;
    spill_trace.clear();
    GPrintFunc old = vorneg_set_print_handler([](const char *text) { spill_trace += text; });
    b.allocate();
    vorneg_set_print_handler(old);
    EXPECT_EQ(run(b.bb, true), before);
    return spill_trace;
}

// Call this before allocation if the vreg form is wanted, since the instruction is printed as it
// stands. The text is copied out first because freeing the string with true also frees its buffer.
std::string printed(int index, VornInst *ins)
{
    GString *s = vorn_print_ins_index_strbuf(index, ins);
    std::string text = std::string(s->str) + "\n";
    vorneg_g_string_free(s, true);
    return text;
}

TEST(LocalRegalloc, VerbosityThreeTracesTheScanAndEachChoice)
{
    // A quotient, defined in rax, asks for rax again at its use. Then eight values live across an
    // addition of two fresh ones: the second source finds no free register and a holder is
    // spilled, the first source and the destination kept out of the choice.
    Block b;
    int first = b.vreg(), c = b.vreg(), q = b.vreg();
    VornInst *def1 = b.iconst(first, 1000);
    b.iconst(c, 7);
    b.emit(OP_INT_DIV, q, first, c);
    b.out(q, 0);
    std::vector<int> live;
    for (int i = 0; i < 8; i++) {
        live.push_back(b.vreg());
        b.iconst(live.back(), 10 + i);
    }
    int x = b.vreg(), y = b.vreg(), sum = b.vreg();
    b.iconst(x, 100);
    b.iconst(y, 200);
    b.emit(OP_INT_ADD, sum, x, y);
    b.out(sum, 1);
    for (size_t i = 0; i < live.size(); i++)
        b.out(live[i], (int)i + 2);
    std::string scan_line = printed(1, def1);
    std::string trace = traced_allocation(b);
    // Instructions count from 1, so the quotient, third in the block, reads [3 - 3]. The first
    // constant reads [1 - 1] although the division uses it later: the line shows the range as it
    // stands at the definition. Entries that stop before a mask or register name leave out the
    // part that depends on the allocator's state at that moment.
    const std::string lines[] = {
        "\nLOCAL REGALLOC BLOCK " + std::to_string(b.bb->block_number) + ":\n",
        scan_line,
        "liveness: R" + std::to_string(first) + " [1 - 1]\n",
        "liveness: R" + std::to_string(q) + " [3 - 3]\n",
        "\tallocated preferred reg R" + std::to_string(q) + " to " + vorn_arch_regname(RAX) + "\n",
        "\tstart regmask to assign R" + std::to_string(y) + ": 0x",
        "\t\texcluding sreg1 ",
        "\t\texcluding dreg ",
        "\t\tavailable regmask: 0x",
        "\t\tselected register ",
        "\tSPILLED LOAD (",
        "\tSPILLED STORE (",
    };
    for (const std::string &line : lines)
        EXPECT_NE(trace.find(line), std::string::npos) << line << "\n" << trace;
}

TEST(LocalRegalloc, QuietBelowVerbosityThree)
{
    Block b;
    int v = b.vreg();
    b.iconst(v, 1);
    b.out(v, 0);
    b.u.cfg->verbose = 2;
    spill_trace.clear();
    GPrintFunc old = vorneg_set_print_handler([](const char *text) { spill_trace += text; });
    b.allocate();
    vorneg_set_print_handler(old);
    EXPECT_EQ(spill_trace, "");
}

TEST(LocalRegalloc, FixedDestinationCopiedBeforeTheSpillStore)
{
    // The quotient is wanted in rax below, but a value read between the division and a call
    // holds rax there: the quotient gets another register, copied from rax right after the
    // division, and its spill store (it lives across the call) follows the copy.
    Block b;
    // The value held is defined before the division and read after it, and q is read only after
    // the call. The outputs must be 5 at offset 0 and 142 at offset 8.
    int a = b.vreg(), c = b.vreg(), held = b.vreg(), q = b.vreg();
    b.iconst(a, 1000);
    b.iconst(c, 7);
    b.iconst(held, 5);
    VornInst *div = b.emit(OP_INT_DIV, q, a, c);
    b.out(held, 0);
    VornCallInst *call = b.call({});
    b.out(q, 1);
    Effects before = run(b.bb, false);
    b.allocate();
    EXPECT_TRUE(all_hard(b));
    EXPECT_EQ(run(b.bb, true), before);
    EXPECT_EQ(div->dreg, RAX);
    VornInst *copy = div->next;
    ASSERT_EQ(copy->opcode, OP_MOVE);
    EXPECT_EQ(copy->sreg1, RAX);
    EXPECT_NE(copy->dreg, RAX);
    bool stored = false;
    // The store must save the register the copy wrote; placed ahead of the copy it would save a
    // stale value. The search stops at the call because the call destroys that register.
    for (VornInst *i = copy->next; i && i != &call->inst; i = i->next)
        stored |= i->opcode == OP_STORE_MEMBASE_REG && i->dreg == RBP && i->sreg1 == copy->dreg;
    EXPECT_TRUE(stored) << dump(b.bb);
}

TEST(LocalRegalloc, ReferenceAndInteriorSpillsKeepTheirOwnSlotsAndMarkThem)
{
    // Ten values across a call: references and interior pointers go to slots of their own banks,
    // and with precise maps each such store is followed by its slot's liveness definition.
    const struct {
        bool ref;
        const char *prefix;
        int bank;
    } cases[] = {{true, "\tREF SPILLED STORE (", VORN_REG_REF}, {false, "\tMP SPILLED STORE (", VORN_REG_MP}};
    for (const auto &k : cases) {
        // Three values are defined before the call and read after it, so each needs one spill
        // store. They are marked as references or interior pointers before allocation, since that
        // marking selects the bank.
        Block b;
        b.u.cfg->compute_gc_maps = 1;
        std::vector<int> vs;
        for (int i = 0; i < 3; i++) {
            vs.push_back(b.vreg());
            if (k.ref)
                vorn_mark_vreg_as_ref(b.u.cfg, vs.back());
            else
                vorn_mark_vreg_as_mp(b.u.cfg, vs.back());
            b.iconst(vs.back(), i);
        }
        b.call({});
        for (size_t i = 0; i < vs.size(); i++)
            b.out(vs[i], (int)i);
        b.u.cfg->verbose = 3;
        spill_trace.clear();
        GPrintFunc old = vorneg_set_print_handler([](const char *text) { spill_trace += text; });
        b.allocate();
        vorneg_set_print_handler(old);
        EXPECT_NE(spill_trace.find(k.prefix), std::string::npos) << spill_trace;
        int marked = 0;
        // The marker after a frame store carries the slot number in inst_c0 and the bank in
        // inst_c1. Looking that pair up in spill_info must give the offset the store used, or the
        // map would describe another slot.
        for (VornInst *i : b.code()) {
            if (i->opcode != OP_STORE_MEMBASE_REG || i->dreg != RBP)
                continue;
            ASSERT_NE(i->next, nullptr);
            EXPECT_EQ(i->next->opcode, OP_GC_SPILL_SLOT_LIVENESS_DEF);
            EXPECT_EQ(i->next->inst_c1, k.bank);
            EXPECT_EQ(b.u.cfg->spill_info[k.bank][i->next->inst_c0].offset, i->inst_offset);
            marked++;
        }
        // The exact count also keeps the loop from passing when it finds no frame store at all.
        EXPECT_EQ(marked, 3);
    }
}

TEST(LocalRegalloc, DescriptionCharactersNameFixedRegisters)
{
    vorn_local_regalloc_init();
    // Walks the whole table, so a character without a fixed register must hold -1 and not 0, which
    // would mean rax.
    for (int c = 0; c < 256; c++) {
        int want = c == 'a' ? RAX : c == 'd' ? RDX : c == 's' ? RCX : c == 'A' ? RDI : -1;
        EXPECT_EQ(desc_to_fixed_reg[c], want) << c;
    }
}

TEST(SpillSlots, TableGrowsAndOffsetsStay)
{
    RaUnit u;
    u.cfg->stack_offset = 20;
    std::vector<int32_t> offsets;
    for (int n = 1; n <= 15; n++)
        offsets.push_back(vorn_spill_slot_offset(u.cfg, n, VORN_REG_INT));
    // Slot numbers index the table directly, so length 16 covers slots up to 15. Slot 16 doubles
    // it to 32, and slot 40 takes it to 64.
    EXPECT_EQ(u.cfg->spill_info_len[VORN_REG_INT], 16);
    EXPECT_EQ(offsets[0], -32); // 20 rounded to 24, then one 8-byte slot below it
    EXPECT_EQ(offsets[1], -40);
    EXPECT_EQ(vorn_spill_slot_offset(u.cfg, 16, VORN_REG_INT), -(32 + 15 * 8));
    EXPECT_EQ(u.cfg->spill_info_len[VORN_REG_INT], 32);
    // Asking again for a known slot returns its first offset and reserves nothing new, even after
    // the table has grown.
    for (int n = 1; n <= 15; n++)
        EXPECT_EQ(vorn_spill_slot_offset(u.cfg, n, VORN_REG_INT), offsets[(size_t)n - 1]);
    vorn_spill_slot_offset(u.cfg, 40, VORN_REG_INT);
    EXPECT_EQ(u.cfg->spill_info_len[VORN_REG_INT], 64);
    // Vector slots are 16 bytes, aligned 16; upward slots when spilling up.
    RaUnit up;
    up.cfg->flags |= CFG_SPILL_UP;
    up.cfg->stack_offset = 4;
    // 4 rounds up to 16 and the slot covers 16 to 31, leaving stack_offset at 32. That is already
    // aligned for the 8-byte integer slot that follows. Slot numbers are separate for each bank,
    // so slot 1 exists in both.
    EXPECT_EQ(vorn_spill_slot_offset(up.cfg, 1, VORN_REG_XMM), 16);
    EXPECT_EQ(up.cfg->stack_offset, 32);
    EXPECT_EQ(vorn_spill_slot_offset(up.cfg, 1, VORN_REG_INT), 32);
    EXPECT_EQ(vorn_spill_slot_offset(up.cfg, 1, VORN_REG_XMM), 16);
}

TEST(SpillSlotsDeathTest, BankOutOfRange)
{
    RaUnit u;
    EXPECT_DEATH(vorn_spill_slot_offset(u.cfg, 1, VORN_NUM_REGBANKS), "bank < VORN_NUM_REGBANKS");
}

TEST(RegState, MirroredBanks)
{
    VornRegState *rs = vorn_regstate_new();
    EXPECT_EQ(rs->vreg_limit, 16);
    // Doubles and vectors share the xmm registers, so both banks start from the same free mask.
    // Taking or freeing a register through one bank must show in the other.
    rs->bank_hreg_owner[VORN_REG_DOUBLE] = rs->float_hreg_owner;
    rs->bank_hreg_owner[VORN_REG_XMM] = rs->xmm_hreg_owner;
    rs->bank_free_mask[VORN_REG_DOUBLE] = rs->bank_free_mask[VORN_REG_XMM] = VORN_LOCAL_XREGS;
    EXPECT_EQ(vorn_regstate_alloc_general(rs, ~0ull, VORN_REG_DOUBLE), 0);
    EXPECT_EQ(vorn_regstate_alloc_general(rs, ~0ull, VORN_REG_XMM), 1); // xmm0 taken through doubles
    EXPECT_EQ(vorn_regstate_alloc_general(rs, 1ull << 15, VORN_REG_XMM), -1); // xmm15 never
    // Register 0 was taken through the double bank and is released through the vector bank; both
    // masks must get the bit back.
    vorn_regstate_free_general(rs, 0, VORN_REG_XMM);
    EXPECT_EQ(rs->bank_free_mask[VORN_REG_DOUBLE], rs->bank_free_mask[VORN_REG_XMM]);
    EXPECT_TRUE(rs->bank_free_mask[VORN_REG_DOUBLE] & 1);
    // Freeing -1, meaning no register, must be accepted.
    vorn_regstate_free_general(rs, -1, VORN_REG_XMM);
    vorn_regstate_free(rs);
}

TEST(RegState, OutargRegisters)
{
    RaUnit u;
    auto *c = static_cast<VornCallInst *>(vorn_mempool_alloc0(u.cfg->mempool, sizeof(VornCallInst)));
    vorn_call_inst_add_outarg_reg(u.cfg, c, 20, RDI, VORN_REG_INT);
    vorn_call_inst_add_outarg_reg(u.cfg, c, 21, RSI, VORN_REG_INT);
    vorn_call_inst_add_outarg_reg(u.cfg, c, 22, 1, VORN_REG_DOUBLE);
    std::vector<uint32_t> ints;
    for (GSList *l = c->int_reg_args; l; l = l->next)
        ints.push_back((uint32_t)reinterpret_cast<uintptr_t>(l->data));
    // rdi is 7 and rsi is 6, and the list keeps the order in which arguments were added. The float
    // mask below is 2 because xmm1 sets bit 1.
    EXPECT_EQ(ints, (std::vector<uint32_t>{(7u << 24) + 20, (6u << 24) + 21}));
    EXPECT_EQ(c->used_int_regs, (1u << RDI) | (1u << RSI));
    EXPECT_EQ(c->used_float_regs, 2u);
    EXPECT_EQ((uint32_t)reinterpret_cast<uintptr_t>(c->float_reg_args->data), (1u << 24) + 22);
    EXPECT_DEATH(vorn_call_inst_add_outarg_reg(u.cfg, c, 3, RDI, VORN_REG_INT), "vreg >= VORN_MAX_IREGS");
    EXPECT_DEATH(vorn_call_inst_add_outarg_reg(u.cfg, c, 30, 16, VORN_REG_INT), "hreg < VORN_MAX_IREGS");
}

// Reducing strings, booleans and chars reads the core library's classes.
struct RegsizeTypes : testing::Test {
    // A fatal failure in SetUp makes GoogleTest skip the test body, so no type is reduced unless
    // preparation succeeded.
    void SetUp() override { ASSERT_TRUE(amd64_sig::prepare()); }
};

TEST_F(RegsizeTypes, ByReducedKind)
{
    const struct {
        uint8_t type;
        bool regsize;
    } cases[] = {{VORN_TYPE_I4, true},      {VORN_TYPE_U8, true},       {VORN_TYPE_OBJECT, true},
                 {VORN_TYPE_STRING, true},  {VORN_TYPE_I, true},        {VORN_TYPE_PTR, true},
                 {VORN_TYPE_BOOLEAN, true}, {VORN_TYPE_CHAR, true},    {VORN_TYPE_R8, false},
                 {VORN_TYPE_R4, false}};
    for (const auto &c : cases)
        EXPECT_EQ(vorn_is_regsize_var(ra_prim(c.type)), c.regsize) << int(c.type);
}

TEST(LocalRegallocDeathTest, OpcodeWithoutDescriptionRow)
{
    // Searches for the first opcode without a description row instead of naming one, so the test
    // keeps working when rows are added. If every opcode in the range has a row, the assertion
    // after the loop fails.
    int op = OP_LOAD;
    while (op < OP_LAST && vorn_amd64_ins_spec(op))
        op++;
    ASSERT_LT(op, (int)OP_LAST);
    Block b;
    b.emit(op);
    EXPECT_DEATH(b.allocate(), "missing from machine description file");
}

TEST(LocalRegallocDeathTest, UseBeforeDefinitionInTheBlock)
{
    Block b;
    int v = b.vreg();
    // The value is read but nothing in the block defines it. Instructions are numbered from 1, so
    // a born_in that is not positive means no definition was seen.
    b.out(v, 0);
    EXPECT_DEATH(b.allocate(), "born_in > 0");
}

TEST(LocalRegallocDeathTest, MalformedInstructionsAndBindings)
{
    // In this style GoogleTest starts a fresh process that runs the test again up to the death
    // statement, instead of continuing from a plain fork. Each Block is built inside its
    // statement, so only the child handles the malformed code.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_DEATH(
        {
            Block b;
            int v = b.vreg();
            b.iconst(v, 1);
            b.emit(OP_INT_ADD, b.vreg(), v, -1);
            b.allocate();
        },
        "sregs \\[j\\] != -1");
    EXPECT_DEATH(
        {
            Block b;
            b.iconst(-1, 1);
            b.allocate();
        },
        "ins->dreg != -1");
    EXPECT_DEATH(vorn_regname_full(0, VORN_NUM_REGBANKS + 2), "bank == VORN_REG_DOUBLE");
    // Argument lists packed by hand with a hard register number where a vreg belongs.
    const struct {
        int bank;
        const char *message;
    } bindings[] = {{VORN_REG_INT, "reg >= VORN_MAX_IREGS"}, {VORN_REG_DOUBLE, "reg >= regbank_size \\[bank\\]"}};
    for (const auto &k : bindings)
        EXPECT_DEATH(
            {
                Block b;
                VornCallInst *c = b.call({});
                auto *cell = static_cast<GSList *>(vorn_mempool_alloc0(b.u.cfg->mempool, sizeof(GSList)));
                cell->data = reinterpret_cast<void *>((uintptr_t)((1u << 24) + 3));
                (k.bank == VORN_REG_INT ? c->int_reg_args : c->float_reg_args) = cell;
                b.allocate();
            },
            k.message)
            << k.bank;
}

} // namespace
