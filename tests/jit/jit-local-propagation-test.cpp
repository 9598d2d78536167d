// Local propagation and dead-code elimination on hand-built blocks. Rewritten division and
// remainder sequences are run on a small evaluator whose 32-bit results leave garbage in the
// upper half of the register, so a sequence that depended on those bits would compute wrongly.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <map>
#include <string>
#include <vector>

#include "eglib/glib.h"
#include "jit-test-support.h"
#include "jit/opt/jit-local-propagation.h"
#include "jit/ir/jit-options.h"
#include "jit/ir/jit-print.h"
#include "metadata/types/metadata-types.h"

namespace {

// The back end's immediate test as x86-64 answers it: a signed 32-bit value.
bool imm32(int, int, int64_t imm) { return imm == static_cast<int32_t>(imm); }

// Every test here runs with a back end that takes 32-bit immediates.
struct WithImmediates {
    // Installs a back end whose only callback is imm32, for as long as this object lives. The
    // table is static because the setter is given its address, not a copy made here.
    WithImmediates()
    {
        static VornBackendInfo info{nullptr, nullptr, nullptr, nullptr, nullptr, imm32};
        vorn_ir_set_backend_info(&info);
    }
    // Takes the back end away again, so that a test without this guard starts with none and sees
    // no immediates.
    ~WithImmediates() { vorn_ir_set_backend_info(nullptr); }
};

// --- evaluator -------------------------------------------------------------------------------------

struct Machine {
    // Maps a vreg to its 64-bit contents. A missing entry means that nothing has written the
    // register yet, which is different from holding zero.
    std::map<int, uint64_t> regs;

    // Reading a register that was never written is reported as a failure, since it means that a
    // rewritten sequence uses a temporary before defining it. Zero is returned so that the run can
    // finish and the block dump be printed.
    uint64_t get(int reg)
    {
        auto it = regs.find(reg);
        EXPECT_NE(it, regs.end()) << "R" << reg << " read before it was set";
        return it == regs.end() ? 0 : it->second;
    }
    uint32_t lo(int reg) { return static_cast<uint32_t>(get(reg)); }
    int32_t slo(int reg) { return static_cast<int32_t>(lo(reg)); }
    // A 32-bit write fills the upper half with a fixed pattern: 7 is stored as 0xA5A5A5A500000007.
    // A 64-bit step that reads this without extending it first gives a visibly wrong answer.
    void set32(int reg, uint32_t v) { regs[reg] = (uint64_t(0xA5A5A5A5u) << 32) | v; }
    void set64(int reg, uint64_t v) { regs[reg] = v; }

    // Executes one 32-bit operation and returns false for an opcode it does not know, so that run
    // can offer it to step_long. Additions and multiplications are done unsigned, which wraps
    // without undefined behaviour, and shift counts are masked to 0..31.
    bool step_int(VornInst *ins)
    {
        int d = ins->dreg, a = ins->sreg1, b = ins->sreg2;
        int64_t imm = ins->inst_imm;
        switch (ins->opcode) {
        case OP_ICONST: set32(d, static_cast<uint32_t>(ins->inst_c0)); return true;
        case OP_INT_ADD: set32(d, lo(a) + lo(b)); return true;
        case OP_INT_SUB: set32(d, lo(a) - lo(b)); return true;
        case OP_INT_NEG: set32(d, 0u - lo(a)); return true;
        case OP_INT_ADD_IMM: set32(d, lo(a) + static_cast<uint32_t>(imm)); return true;
        case OP_INT_SUB_IMM: set32(d, lo(a) - static_cast<uint32_t>(imm)); return true;
        case OP_INT_AND_IMM: set32(d, lo(a) & static_cast<uint32_t>(imm)); return true;
        case OP_INT_MUL_IMM: set32(d, lo(a) * static_cast<uint32_t>(imm)); return true;
        case OP_INT_SHL_IMM: set32(d, lo(a) << (imm & 31)); return true;
        case OP_INT_SHR_IMM: set32(d, static_cast<uint32_t>(slo(a) >> (imm & 31))); return true;
        case OP_INT_SHR_UN_IMM: set32(d, lo(a) >> (imm & 31)); return true;
        // The division is carried out by the host, so an immediate of 0, or INT32_MIN divided by
        // -1, would bring down the test itself. Callers must skip those pairs.
        case OP_INT_DIV_IMM: set32(d, static_cast<uint32_t>(slo(a) / static_cast<int32_t>(imm))); return true;
        case OP_INT_REM_IMM: set32(d, static_cast<uint32_t>(slo(a) % static_cast<int32_t>(imm))); return true;
        case OP_INT_DIV_UN_IMM: set32(d, lo(a) / static_cast<uint32_t>(imm)); return true;
        case OP_INT_REM_UN_IMM: set32(d, lo(a) % static_cast<uint32_t>(imm)); return true;
        default: return false;
        }
    }

    // Executes the operations on full registers. A move copies all 64 bits, garbage included,
    // while the two extensions read only the low half and define the upper one; that is what makes
    // a 32-bit value fit for the 64-bit steps that follow. Shift counts are masked to 0..63.
    bool step_long(VornInst *ins)
    {
        int d = ins->dreg, a = ins->sreg1, b = ins->sreg2;
        int64_t imm = ins->inst_imm;
        switch (ins->opcode) {
        case OP_I8CONST: set64(d, static_cast<uint64_t>(ins->inst_c0)); return true;
        case OP_MOVE: set64(d, get(a)); return true;
        case OP_SEXT_I4: set64(d, static_cast<uint64_t>(int64_t(slo(a)))); return true;
        case OP_ZEXT_I4: set64(d, lo(a)); return true;
        case OP_AND_IMM: case OP_LONG_AND_IMM: set64(d, get(a) & static_cast<uint64_t>(imm)); return true;
        case OP_SHL_IMM: case OP_LONG_SHL_IMM: set64(d, get(a) << (imm & 63)); return true;
        case OP_LONG_ADD: set64(d, get(a) + get(b)); return true;
        case OP_LONG_SUB: set64(d, get(a) - get(b)); return true;
        case OP_LONG_MUL: set64(d, get(a) * get(b)); return true;
        case OP_LONG_MUL_IMM: set64(d, get(a) * static_cast<uint64_t>(imm)); return true;
        case OP_LONG_ADD_IMM: set64(d, get(a) + static_cast<uint64_t>(imm)); return true;
        case OP_LONG_NEG: set64(d, 0 - get(a)); return true;
        case OP_LONG_SHR_IMM: set64(d, static_cast<uint64_t>(static_cast<int64_t>(get(a)) >> (imm & 63))); return true;
        case OP_LONG_SHR_UN_IMM: set64(d, get(a) >> (imm & 63)); return true;
        case OP_LONG_REM_IMM: set64(d, static_cast<uint64_t>(static_cast<int64_t>(get(a)) % imm)); return true;
        default: return false;
        }
    }

    // Runs a block from top to bottom, with no support for branches. No-ops are skipped because
    // the passes leave nullified instructions in place, and an opcode that neither step function
    // knows fails the test instead of being ignored.
    void run(VornBasicBlock *bb)
    {
        for (VornInst *ins = bb->code; ins; ins = ins->next)
            if (ins->opcode != OP_NOP && !step_int(ins) && !step_long(ins))
                ADD_FAILURE() << "no evaluation of " << vorn_inst_name(ins->opcode);
    }
};

std::vector<int> block_opcodes(VornBasicBlock *bb)
{
    std::vector<int> out;
    for (VornInst *ins = bb->code; ins; ins = ins->next)
        out.push_back(ins->opcode);
    return out;
}

// Prints one instruction per line for failure messages. Each string is allocated by the printer
// and released here together with its text.
std::string dump(VornBasicBlock *bb)
{
    std::string text;
    for (VornInst *ins = bb->code; ins; ins = ins->next) {
        GString *s = vorn_print_ins_index_strbuf(-1, ins);
        text += s->str;
        text += "\n";
        vorneg_g_string_free(s, true);
    }
    return text;
}

// Adds an instruction to the entry block and raises vreg_counter above every register it names.
// The passes take new vregs from that counter: if a test used R21 while the counter stood at 10, a
// fresh temporary could later collide with it.
VornInst *append(TestUnit &unit, int op, int dreg = -1, int sreg1 = -1, int sreg2 = -1, int64_t imm = 0)
{
    VornInst *ins = unit.ins(op, dreg, sreg1, sreg2);
    ins->inst_imm = imm;
    add_ins(unit.cfg->entry_bb, ins);
    for (int reg : {dreg, sreg1, sreg2}) // vregs in use are below the counter
        if (reg >= unit.cfg->vreg_counter)
            unit.cfg->vreg_counter = reg + 1;
    return ins;
}

VornInst *append_const(TestUnit &unit, int dreg, int64_t value, int op = OP_ICONST)
{
    VornInst *ins = append(unit, op, dreg);
    // The value is written after append has stored its default immediate of 0, so it holds whether
    // or not the two fields share storage.
    ins->inst_c0 = value;
    return ins;
}

// --- division and remainder by constants -----------------------------------------------------

struct DivCase {
    // The last field says whether the pass has to replace the instruction. False covers divisors
    // that would trap, and remainders that are not by a power of two.
    int op;
    int64_t divisor;
    bool rewritten;
};

const int32_t dividends32[] = {0, 1, -1, 2, -2, 3, 7, -7, 8, -8, 9, 100, -100, 12345678, -12345678,
                               INT32_MAX, INT32_MIN, INT32_MIN + 1, INT32_MAX - 1, 0x40000000, -0x40000000};

// Computes the reference result with the host's own operators. Unsigned results are converted back
// to int32_t because the caller compares them with slo: dividing -1 by 16 as unsigned gives
// 0x0fffffff. The long remainder uses the full 64-bit operands.
int64_t expected(int op, int64_t x, int64_t divisor)
{
    auto sx = static_cast<int32_t>(x), sd = static_cast<int32_t>(divisor);
    auto ux = static_cast<uint32_t>(x), ud = static_cast<uint32_t>(divisor);
    switch (op) {
    case OP_INT_DIV_IMM: return sx / sd;
    case OP_INT_REM_IMM: return sx % sd;
    case OP_INT_DIV_UN_IMM: return static_cast<int32_t>(ux / ud);
    case OP_INT_REM_UN_IMM: return static_cast<int32_t>(ux % ud);
    default: return x % divisor; // OP_LONG_REM_IMM
    }
}

// Checks two separate things for each divisor: whether the instruction was replaced, and whether
// the resulting block still computes the right value for every dividend. The second check also
// runs on blocks left alone, so a false entry in the table is evaluated too unless it would trap.
TEST(JitLocalCprop, DivisionAndRemainderByConstants)
{
    const DivCase cases[] = {
        {OP_INT_DIV_IMM, 2, true},           {OP_INT_DIV_IMM, 4, true},          {OP_INT_DIV_IMM, 1 << 30, true},
        {OP_INT_DIV_IMM, 3, true},           {OP_INT_DIV_IMM, 7, true},          {OP_INT_DIV_IMM, -7, true},
        {OP_INT_DIV_IMM, -3, true},          {OP_INT_DIV_IMM, 100, true},        {OP_INT_DIV_IMM, INT32_MAX, true},
        {OP_INT_DIV_IMM, INT32_MIN, true},   {OP_INT_DIV_IMM, -2, true},         {OP_INT_DIV_IMM, 1, true},
        {OP_INT_DIV_IMM, -1, false},         {OP_INT_DIV_IMM, 0, false},         {OP_INT_DIV_UN_IMM, 16, true},
        {OP_INT_DIV_UN_IMM, 3, true},        {OP_INT_DIV_UN_IMM, 7, true},       {OP_INT_DIV_UN_IMM, 10, true},
        {OP_INT_DIV_UN_IMM, -1, true},       {OP_INT_DIV_UN_IMM, -0x7fffffff, true}, {OP_INT_DIV_UN_IMM, 0, false},
        {OP_INT_REM_IMM, 1, true},           {OP_INT_REM_IMM, 2, true},          {OP_INT_REM_IMM, 8, true},
        {OP_INT_REM_IMM, 1 << 30, true},     {OP_INT_REM_IMM, 7, false},         {OP_INT_REM_UN_IMM, 8, true},
        {OP_INT_REM_UN_IMM, 1, true},        {OP_INT_REM_UN_IMM, 7, false},
    };
    for (const DivCase &c : cases) {
        // Tried both as the first instruction of the block and behind another one. New
        // instructions go in before the rewritten one, and at the head that also means moving the
        // block's code pointer.
        for (bool at_head : {true, false}) {
            TestUnit unit;
            if (!at_head)
                append_const(unit, 25, 1);
            append(unit, c.op, 21, 20, -1, c.divisor);
            vorn_local_cprop(unit.cfg);
            VornBasicBlock *bb = unit.cfg->entry_bb;
            std::string label = std::string(vorn_inst_name(c.op)) + " by " + std::to_string(c.divisor);
            // A replacement sequence ends with a different opcode, so finding the original one in
            // last place means that nothing was rewritten.
            bool unchanged = block_opcodes(bb).back() == c.op;
            EXPECT_EQ(!unchanged, c.rewritten) << label << "\n" << dump(bb);
            for (int32_t x : dividends32) {
                // These divisors were already checked above for being left alone; only running
                // them is skipped, since the evaluator would divide by zero or overflow on
                // INT32_MIN / -1.
                if (c.divisor == 0 || (c.op == OP_INT_DIV_IMM && c.divisor == -1))
                    continue;
                Machine m;
                m.set32(20, static_cast<uint32_t>(x));
                m.run(bb);
                EXPECT_EQ(m.slo(21), expected(c.op, x, c.divisor)) << label << " of " << x << "\n" << dump(bb);
            }
        }
    }
}

// A remainder takes the sign of the dividend, so a bare mask is not enough: -17 % 16 is -1, but
// -17 & 15 is 15. The negative dividends and INT64_MIN catch a sequence that lacks the correction,
// and 1 << 31 is a divisor that is no longer a positive 32-bit number.
TEST(JitLocalCprop, LongRemainderByPowerOfTwo)
{
    const int64_t dividends[] = {0, 1, -1, 17, -17, INT64_MAX, INT64_MIN, int64_t(1) << 40, -(int64_t(1) << 40) - 3};
    for (int64_t divisor : {int64_t(1), int64_t(2), int64_t(16), int64_t(1) << 31}) {
        TestUnit unit;
        append(unit, OP_LONG_REM_IMM, 21, 20, -1, divisor);
        vorn_local_cprop(unit.cfg);
        EXPECT_NE(block_opcodes(unit.cfg->entry_bb).back(), OP_LONG_REM_IMM) << divisor;
        for (int64_t x : dividends) {
            Machine m;
            m.set64(20, static_cast<uint64_t>(x));
            m.run(unit.cfg->entry_bb);
            EXPECT_EQ(static_cast<int64_t>(m.get(21)), x % divisor) << x << " % " << divisor;
        }
    }
}

// x / 7: sign extension, 64-bit multiply by the magic number, shift 32, add, shift 2, sign fix;
// unsigned: zero extension, multiply, shift 32, add, shift 3. Each counts once.
TEST(JitLocalCprop, MagicDivisionBySeven)
{
    // The signed multiplier is negative as an int32_t, which is why the dividend is added back.
    // For 100: the upper half of the product is -43, plus 100 is 57, shifted right by 2 is 14, and
    // the sign bit adds 0. For -7: 2 - 7 = -5, shifted is -2, and the sign bit adds 1, giving -1.
    VornSignedMagic s = vorn_signed_magic(7);
    EXPECT_EQ(static_cast<uint32_t>(s.multiplier), 0x92492493u);
    EXPECT_EQ(s.shift, 2);
    // For the unsigned case the upper half of 100 * 0x24924925 is 14; adding 100 gives 114, and
    // 114 >> 3 = 14. The add can need a 33rd bit, which the 64-bit operations keep.
    VornUnsignedMagic u = vorn_unsigned_magic(7);
    EXPECT_EQ(u.multiplier, 0x24924925u);
    EXPECT_EQ(u.shift, 3);
    EXPECT_TRUE(u.add);

    // The counter belongs to the process and not to the unit, so only its increase is compared.
    uint32_t before = vorn_stat_optimized_divisions;
    TestUnit unit;
    append(unit, OP_INT_DIV_IMM, 21, 20, -1, 7);
    append(unit, OP_INT_DIV_UN_IMM, 22, 20, -1, 7);
    vorn_local_cprop(unit.cfg);
    EXPECT_EQ(vorn_stat_optimized_divisions, before + 2);
    const std::vector<int> want = {
        OP_I8CONST, OP_SEXT_I4, OP_LONG_MUL, OP_LONG_SHR_IMM, OP_LONG_ADD, OP_LONG_SHR_IMM, OP_LONG_SHR_UN_IMM, OP_LONG_ADD,
        OP_I8CONST, OP_ZEXT_I4, OP_LONG_MUL, OP_LONG_SHR_UN_IMM, OP_LONG_ADD, OP_LONG_SHR_UN_IMM,
    };
    EXPECT_EQ(block_opcodes(unit.cfg->entry_bb), want) << dump(unit.cfg->entry_bb);
    // The multiplier is stored sign-extended, as the 64-bit multiply needs it. Zero-extended, it
    // would be a large positive number and give a different upper half.
    EXPECT_EQ(unit.cfg->entry_bb->code->inst_c0, int64_t(int32_t(0x92492493u)));
    EXPECT_LE(vorn_stat_optimized_divisions, before + 2 + 64); // other tests may run in between
}

// With OPTIMIZED_DIV both signed divisions and the signed remainder stay as they are. With
// DISABLE_DIV_WITH_MUL only the division by 7 stays, because it alone needs a multiply; 8 is
// handled with shifts. The division by 7 is therefore in front in both runs, and the unsigned
// remainder becomes a mask in both.
TEST(JitLocalCprop, BackEndDivisionFlags)
{
    for (uint32_t caps : {uint32_t{VORN_BACKEND_OPTIMIZED_DIV}, uint32_t{VORN_BACKEND_DISABLE_DIV_WITH_MUL}}) {
        TestUnit unit;
        unit.cfg->backend.caps = caps;
        append(unit, OP_INT_DIV_IMM, 21, 20, -1, 7);
        append(unit, OP_INT_DIV_IMM, 22, 20, -1, 8);
        append(unit, OP_INT_REM_IMM, 23, 20, -1, 8);
        append(unit, OP_INT_REM_UN_IMM, 24, 20, -1, 8);
        vorn_local_cprop(unit.cfg);
        std::vector<int> ops = block_opcodes(unit.cfg->entry_bb);
        bool fast = caps == VORN_BACKEND_OPTIMIZED_DIV;
        EXPECT_EQ(ops.front(), OP_INT_DIV_IMM) << dump(unit.cfg->entry_bb);
        EXPECT_EQ(std::count(ops.begin(), ops.end(), OP_INT_DIV_IMM), fast ? 2 : 1);
        EXPECT_EQ(std::count(ops.begin(), ops.end(), OP_INT_REM_IMM), fast ? 1 : 0);
        EXPECT_EQ(ops.back(), OP_INT_AND_IMM); // unconditional
    }
}

// --- strength reduction and identities ----------------------------------------------------------

struct RewriteCase {
    // One immediate operation and what it has to turn into. A row whose wanted opcode equals its
    // own states that the pass must leave it alone, as with a multiply by 6.
    int op;
    int64_t imm;
    int want_op;
    int64_t want_value; // imm of the result, or its constant
};

// Each rewrite happens in place: the block must still begin with the same instruction, with the
// same destination. Examples: times 8 becomes a shift by 3, and an unsigned remainder by 8 becomes
// a mask with 7. 0x80000000 counts as a power of two for a 32-bit multiply, shift 31, although it
// is negative as an int32_t.
TEST(JitLocalCprop, ImmediateIdentities)
{
    const RewriteCase cases[] = {
        {OP_INT_MUL_IMM, 8, OP_INT_SHL_IMM, 3},   {OP_INT_MUL_IMM, -1, OP_INT_NEG, -1},
        {OP_INT_MUL_IMM, 0, OP_ICONST, 0},        {OP_LONG_MUL_IMM, 0, OP_I8CONST, 0},
        {OP_LONG_MUL_IMM, -1, OP_LONG_NEG, -1},   {OP_LONG_MUL_IMM, 1 << 20, OP_LONG_SHL_IMM, 20},
        {OP_MUL_IMM, 4, OP_SHL_IMM, 2},           {OP_MUL_IMM, -1, OP_MUL_IMM, -1},
        {OP_INT_MUL_IMM, 1, OP_MOVE, 1},          {OP_INT_MUL_IMM, 6, OP_INT_MUL_IMM, 6},
        {OP_INT_MUL_IMM, 0x80000000ll, OP_INT_SHL_IMM, 31},
        {OP_INT_ADD_IMM, 0, OP_MOVE, 0},          {OP_LONG_SUB_IMM, 0, OP_MOVE, 0},
        {OP_ADD_IMM, 0, OP_MOVE, 0},              {OP_INT_REM_IMM, 1, OP_ICONST, 0},
        {OP_LONG_REM_IMM, 1, OP_I8CONST, 0},      {OP_INT_REM_UN_IMM, 8, OP_INT_AND_IMM, 7},
        {OP_INT_DIV_UN_IMM, 8, OP_INT_SHR_UN_IMM, 3},
    };
    for (const RewriteCase &c : cases) {
        TestUnit unit;
        VornInst *ins = append(unit, c.op, 21, 20, -1, c.imm);
        vorn_local_cprop(unit.cfg);
        const char *name = vorn_inst_name(c.op);
        ASSERT_EQ(unit.cfg->entry_bb->code, ins) << name;
        EXPECT_EQ(ins->opcode, c.want_op) << name << " " << c.imm;
        // Constants carry their value in inst_c0 and must no longer name a source. Moves and
        // negations are left out of the value check below, since they have no immediate that means
        // anything.
        if (c.want_op == OP_ICONST || c.want_op == OP_I8CONST) {
            EXPECT_EQ(ins->inst_c0, c.want_value) << name;
            EXPECT_EQ(ins->sreg1, -1) << name;
        } else if (c.want_op != OP_MOVE && c.want_op != OP_INT_NEG && c.want_op != OP_LONG_NEG) {
            EXPECT_EQ(ins->inst_imm, c.want_value) << name;
        }
        EXPECT_EQ(ins->dreg, 21);
    }
    TestUnit unit;
    VornInst *self = append(unit, OP_MOVE, 20, 20);
    vorn_local_cprop(unit.cfg);
    EXPECT_EQ(self->opcode, OP_NOP);
    EXPECT_EQ(self->dreg, -1);
    EXPECT_EQ(unit.cfg->entry_bb->code, self); // nullified, not unlinked
}

// An int32 add of an immediate read by a subtraction of one (or the reverse) right after it
// becomes one operation on the first source. The combined immediate is the 32-bit wrap of the
// difference, so it always fits the immediate form, and the result is the two steps' result.
TEST(JitLocalCprop, AddThenSubtractImmediatesCombineIn32Bits)
{
    struct Case {
        int first, second;
        int64_t imm1, imm2;
    };
    const Case cases[] = {
        {OP_INT_ADD_IMM, OP_INT_SUB_IMM, INT32_MAX, -1000885054}, {OP_INT_SUB_IMM, OP_INT_ADD_IMM, INT32_MIN, INT32_MAX},
        {OP_INT_ADD_IMM, OP_INT_SUB_IMM, INT32_MIN, 1},           {OP_INT_SUB_IMM, OP_INT_ADD_IMM, 5, 7},
        {OP_INT_ADD_IMM, OP_INT_SUB_IMM, -1, INT32_MAX},          {OP_INT_ADD_IMM, OP_INT_SUB_IMM, 3, 3},
    };
    const int32_t inputs[] = {0, 1, -1, INT32_MIN, INT32_MAX, 123456789};
    // Subtracting 5 and then adding 7 becomes one step of +2. Adding INT32_MAX and then
    // subtracting -1000885054 would need 3148368701, which does not fit and wraps to -1146598595;
    // modulo 2^32 the result is the same. Reading R20 directly shows that the pair was combined.
    for (const Case &c : cases) {
        TestUnit unit;
        append(unit, c.first, 21, 20, -1, c.imm1);
        VornInst *second = append(unit, c.second, 22, 21, -1, c.imm2);
        vorn_local_cprop(unit.cfg);
        SCOPED_TRACE(dump(unit.cfg->entry_bb));
        EXPECT_EQ(second->sreg1, 20);
        // Adding 3 and subtracting 3 cancel out, and an add of 0 may end up as a move, which has
        // no immediate to check.
        if (second->opcode != OP_MOVE) {
            EXPECT_EQ(second->inst_imm, static_cast<int32_t>(second->inst_imm));
        }
        for (int32_t x : inputs) {
            Machine m;
            m.set32(20, static_cast<uint32_t>(x));
            m.run(unit.cfg->entry_bb);
            // The reference is computed in two unsigned steps, exactly as the original pair would
            // run, so overflow in either step wraps as it does in the register.
            uint32_t step = static_cast<uint32_t>(x);
            step = c.first == OP_INT_ADD_IMM ? step + uint32_t(c.imm1) : step - uint32_t(c.imm1);
            step = c.second == OP_INT_ADD_IMM ? step + uint32_t(c.imm2) : step - uint32_t(c.imm2);
            EXPECT_EQ(m.lo(22), step) << x;
        }
    }
}

// Constants reach their readers: an int add of a constant becomes the immediate form, then the
// multiply by 8 a shift; two constants fold; a compare of constants before a branch marks it.
TEST(JitLocalCprop, ConstantsPropagateAndFold)
{
    WithImmediates imm;
    TestUnit unit;
    // The constants 8 and INT32_MAX feed everything below. Their sum wraps to INT32_MIN + 7, and
    // the store then takes that folded value as its immediate, which shows that a result folded in
    // this pass reaches later readers in the same pass. The compare 8 < INT32_MAX holds, so the
    // branch is marked as taken.
    append_const(unit, 20, 8);
    append_const(unit, 21, INT32_MAX);
    VornInst *mul = append(unit, OP_INT_MUL, 22, 23, 20);
    VornInst *add = append(unit, OP_INT_ADD, 24, 21, 20);
    VornInst *cmp = append(unit, OP_ICOMPARE, -1, 20, 21);
    VornInst *blt = append(unit, OP_INT_BLT);
    VornInst *store = append(unit, OP_STOREI4_MEMBASE_REG, 30, 24);
    vorn_local_cprop(unit.cfg);
    EXPECT_EQ(mul->opcode, OP_INT_SHL_IMM) << dump(unit.cfg->entry_bb);
    EXPECT_EQ(mul->sreg1, 23);
    EXPECT_EQ(mul->inst_imm, 3);
    EXPECT_EQ(add->opcode, OP_ICONST);
    EXPECT_EQ(add->inst_c0, int64_t(INT32_MIN) + 7); // wrapped
    EXPECT_EQ(cmp->opcode, OP_ICOMPARE_IMM); // the compare stays for the branch
    EXPECT_EQ(blt->flags, VORN_INST_CFOLD_TAKEN);
    EXPECT_EQ(store->opcode, OP_STOREI4_MEMBASE_IMM);
    EXPECT_EQ(store->inst_imm, int64_t(INT32_MIN) + 7);
    // For a store, dreg is the base address and not a result, so it must survive the change to the
    // immediate form.
    EXPECT_EQ(store->dreg, 30);

    TestUnit ceq_unit;
    append_const(ceq_unit, 20, 3);
    VornInst *c2 = append(ceq_unit, OP_ICOMPARE_IMM, -1, 20, -1, 3);
    VornInst *ceq = append(ceq_unit, OP_INT_CEQ, 21);
    vorn_local_cprop(ceq_unit.cfg);
    EXPECT_EQ(ceq->opcode, OP_ICONST);
    EXPECT_EQ(ceq->inst_c0, 1);
    EXPECT_EQ(c2->opcode, OP_NOP); // nullified; the next run unlinks it
    // The first run leaves the compare as a no-op between the constant and its former reader. The
    // second run takes it out of the list, and the two become neighbours.
    vorn_local_cprop(ceq_unit.cfg);
    EXPECT_EQ(ceq_unit.cfg->entry_bb->code->next, ceq);
}

// Without a back end's answer no constant becomes an immediate; folding still happens.
TEST(JitLocalCprop, NoImmediatesWithoutBackEnd)
{
    // The multiply has one unknown operand, so it could only change through an immediate form, and
    // that needs the back end's consent. The addition has two known operands and becomes 3 + 8 =
    // 11 with no immediate involved.
    TestUnit unit;
    append_const(unit, 20, 8);
    append_const(unit, 21, 3);
    VornInst *mul = append(unit, OP_INT_MUL, 22, 23, 20);
    VornInst *add = append(unit, OP_INT_ADD, 24, 21, 20);
    vorn_local_cprop(unit.cfg);
    EXPECT_EQ(mul->opcode, OP_INT_MUL);
    EXPECT_EQ(add->opcode, OP_ICONST);
    EXPECT_EQ(add->inst_c0, 11);
}

// INT32_MIN / -1 overflows and a remainder by 0 is undefined, and both must raise their exception
// when the program runs. Replacing either with a constant would lose the exception.
TEST(JitLocalCprop, NoFoldOfTrappingDivision)
{
    WithImmediates imm;
    TestUnit unit;
    append_const(unit, 20, INT32_MIN);
    append_const(unit, 21, -1);
    append_const(unit, 22, 0);
    VornInst *ovf = append(unit, OP_INT_DIV, 23, 20, 21);
    VornInst *zero = append(unit, OP_INT_REM, 24, 20, 22);
    vorn_local_cprop(unit.cfg);
    // The operands may become immediates, but the divisions stay divisions.
    EXPECT_TRUE(ovf->opcode == OP_INT_DIV || ovf->opcode == OP_INT_DIV_IMM) << vorn_inst_name(ovf->opcode);
    EXPECT_TRUE(zero->opcode == OP_INT_REM || zero->opcode == OP_INT_REM_IMM) << vorn_inst_name(zero->opcode);
}

// --- copies ---------------------------------------------------------------------------------------

VornInst *make_variable(TestUnit &unit, int32_t vreg, uint8_t flags)
{
    // One shared type serves every variable made here; it is static so that a variable can refer
    // to it for as long as it lives.
    static VornType native_int = [] {
        VornType t{};
        t.type = VORN_TYPE_I;
        return t;
    }();
    // The counter must be above the vreg before the variable is created, as append does for its
    // operands, so that no later allocation hands out the same number.
    if (unit.cfg->vreg_counter <= vreg)
        unit.cfg->vreg_counter = vreg + 1;
    VornInst *var = vorn_compile_create_var_for_vreg(unit.cfg, &native_int, OP_LOCAL, vreg);
    var->flags |= flags;
    return var;
}

struct CallCase {
    bool source_is_variable;
    uint8_t flags;
    bool propagated;
};

// b = a; call; use b: a block-local a defined before the call is not carried across it; a
// variable is, unless volatile or indirect.
TEST(JitLocalCprop, CopiesAcrossCalls)
{
    const CallCase cases[] = {
        {false, 0, false}, {true, 0, true}, {true, VORN_INST_VOLATILE, false}, {true, VORN_INST_INDIRECT, false},
    };
    for (const CallCase &c : cases) {
        TestUnit unit;
        unit.cfg->vreg_counter = 40;
        if (c.source_is_variable)
            make_variable(unit, 20, c.flags);
        append(unit, OP_LOAD_MEMBASE, 20, 30);
        append(unit, OP_ICONST, 31)->inst_c0 = 0; // keeps the move from following a's definition
        append(unit, OP_MOVE, 21, 20);
        // The call is allocated by the test and freed after the last check, because the block
        // holds a pointer to it. Its registers are set to -1 by hand: the zeroes left by calloc
        // would name register 0.
        auto *call = static_cast<VornCallInst *>(calloc(1, sizeof(VornCallInst)));
        call->inst.opcode = OP_VOIDCALL;
        call->inst.dreg = call->inst.sreg1 = call->inst.sreg2 = call->inst.sreg3 = -1;
        add_ins(unit.cfg->entry_bb, &call->inst);
        VornInst *use = append(unit, OP_INT_ADD_IMM, 22, 21, -1, 5);
        vorn_local_cprop(unit.cfg);
        EXPECT_EQ(use->sreg1, c.propagated ? 20 : 21) << c.source_is_variable << " " << int(c.flags);
        free(call);
    }
    // Without a call the copy propagates; right after its source's definition it is left for
    // reverse copy propagation.
    TestUnit unit;
    // R21 is copied from R20 directly after R20's definition, so its reader keeps R21. A constant
    // stands between the definition of R23 and its copy, so the reader of R24 is redirected to
    // R23. R26 also copies R23, but R23 is loaded again before the reader, which must go on
    // reading R26 to get the old value.
    append(unit, OP_LOAD_MEMBASE, 20, 30);
    append(unit, OP_MOVE, 21, 20);
    VornInst *kept = append(unit, OP_INT_ADD_IMM, 22, 21, -1, 5);
    append(unit, OP_LOAD_MEMBASE, 23, 30);
    append(unit, OP_ICONST, 31);
    append(unit, OP_MOVE, 24, 23);
    VornInst *use = append(unit, OP_INT_ADD_IMM, 25, 24, -1, 5);
    VornInst *redefined_source = append(unit, OP_MOVE, 26, 23);
    append(unit, OP_LOAD_MEMBASE, 23, 31);
    VornInst *stale = append(unit, OP_INT_ADD_IMM, 27, 26, -1, 1);
    vorn_local_cprop(unit.cfg);
    EXPECT_EQ(kept->sreg1, 21);
    EXPECT_EQ(use->sreg1, 23);
    (void)redefined_source;
    EXPECT_EQ(stale->sreg1, 26); // R23 changed after the move
}

TEST(JitLocalCprop, AddressArithmeticAndBases)
{
    TestUnit unit;
    // R5 serves as the frame register. An address built from it stays valid anywhere in the block,
    // so its users are rebased even with other instructions in between: 16 + 8 = 24 for the load
    // and 16 + 4 = 20 for the store, whose base is in dreg.
    unit.cfg->frame_reg = 5;
    append(unit, OP_ADD_IMM, 20, 5, -1, 16);
    append(unit, OP_ICONST, 29);
    VornInst *load = append(unit, OP_LOAD_MEMBASE, 21, 20);
    load->inst_offset = 8;
    VornInst *store = append(unit, OP_STOREI4_MEMBASE_REG, 20, 21);
    store->inst_offset = 4;
    append(unit, OP_LOAD_MEMBASE, 22, 30);
    append(unit, OP_ICONST, 28);
    append(unit, OP_MOVE, 23, 22);
    VornInst *through_move = append(unit, OP_STORE_MEMBASE_REG, 23, 21);
    // With an ordinary base, the offset is folded only into the instruction right behind the add:
    // next_load reads R22 at 32. The constant before far_load breaks that adjacency, and the load
    // keeps its computed address.
    append(unit, OP_ADD_IMM, 24, 22, -1, 32);
    VornInst *next_load = append(unit, OP_LOADI4_MEMBASE, 25, 24);
    append(unit, OP_ADD_IMM, 26, 22, -1, 32);
    append(unit, OP_ICONST, 27);
    VornInst *far_load = append(unit, OP_LOADI4_MEMBASE, 28, 26);
    vorn_local_cprop(unit.cfg);
    EXPECT_EQ(load->sreg1, 5);
    EXPECT_EQ(load->inst_offset, 24);
    EXPECT_EQ(store->dreg, 5);
    EXPECT_EQ(store->inst_offset, 20);
    EXPECT_EQ(through_move->dreg, 22);
    EXPECT_EQ(next_load->sreg1, 22);
    EXPECT_EQ(next_load->inst_offset, 32);
    EXPECT_EQ(far_load->sreg1, 26); // not the next instruction, not the frame
}

TEST(JitLocalCprop, NarrowingStoresAndAddresses)
{
    TestUnit unit;
    unit.cfg->vreg_counter = 40;
    VornInst *var = make_variable(unit, 35, 0);
    append(unit, OP_LOAD_MEMBASE, 20, 30);
    // A 16-bit store writes only the low 16 bits, so narrowing its source to 16 bits first changes
    // nothing and the store can read R20 directly. The byte store below follows a narrowing of a
    // different width and keeps it.
    append(unit, OP_INT_CONV_TO_I2, 21, 20);
    VornInst *store2 = append(unit, OP_STOREI2_MEMBASE_REG, 31, 21);
    append(unit, OP_INT_CONV_TO_I2, 22, 20);
    VornInst *store1 = append(unit, OP_STOREI1_MEMBASE_REG, 31, 22); // a 16-bit narrowing: kept
    VornInst *addr = append(unit, OP_LDADDR, 23);
    addr->inst_p0 = var;
    addr->klass = nullptr;
    // A copy of a variable's address becomes a second address instruction and no longer depends on
    // R23. The address of a variable is never null, so the compare with 0 decides the branch as
    // not taken.
    VornInst *copy = append(unit, OP_MOVE, 24, 23);
    VornInst *cmp = append(unit, OP_COMPARE_IMM, -1, 24, -1, 0);
    VornInst *beq = append(unit, OP_INT_BEQ);
    vorn_local_cprop(unit.cfg);
    EXPECT_EQ(store2->sreg1, 20);
    EXPECT_EQ(store1->sreg1, 22);
    EXPECT_EQ(copy->opcode, OP_LDADDR);
    EXPECT_EQ(copy->inst_p0, var);
    EXPECT_EQ(copy->sreg1, -1);
    EXPECT_EQ(cmp->sreg1, 24);
    EXPECT_EQ(beq->flags, VORN_INST_CFOLD_NOT_TAKEN); // the rewritten copy is an address too
    // The same null test without a copy in between, so that the original address instruction is
    // the one recognised.
    TestUnit direct;
    VornInst *var2 = make_variable(direct, 35, 0);
    VornInst *addr2 = append(direct, OP_LDADDR, 23);
    addr2->inst_p0 = var2;
    append(direct, OP_COMPARE_IMM, -1, 23, -1, 0);
    VornInst *beq2 = append(direct, OP_INT_BEQ);
    vorn_local_cprop(direct.cfg);
    EXPECT_EQ(beq2->flags, VORN_INST_CFOLD_NOT_TAKEN);
}

// An index sign-extended (or zero-extended) twice in one block is widened once: the second
// extension reads the first's result, unless the index or that result changed in between, a call
// lies between, a hardware register is involved, or the two extensions differ.
TEST(JitLocalCprop, RepeatedIndexExtensionReusesTheFirst)
{
    // Names what stands between the two extensions. STORE_THROUGH_INDEX puts the index in dreg,
    // where a store keeps its base: the register is read there, not written, so the first result
    // may still be reused.
    enum Between { NOTHING, INDEX_WRITTEN, FIRST_WRITTEN, CALL, STORE_THROUGH_INDEX };
    struct Case {
        Between between;
        int32_t index;
        bool reused;
    };
    const Case cases[] = {
        {NOTHING, 20, true},         {INDEX_WRITTEN, 20, false}, {FIRST_WRITTEN, 20, false},
        {CALL, 20, false},           {STORE_THROUGH_INDEX, 20, true}, {NOTHING, 2, false},
    };
    // sign and zero extension alike, each reusing only its own kind
    struct Pair {
        int first, second;
    };
    // The third pair mixes the two kinds. For a negative index the sign-extended and zero-extended
    // values differ in the upper half, so no case of that pair may reuse the first result.
    for (Pair kinds : {Pair{OP_SEXT_I4, OP_SEXT_I4}, Pair{OP_ZEXT_I4, OP_ZEXT_I4}, Pair{OP_SEXT_I4, OP_ZEXT_I4}}) {
        bool same = kinds.first == kinds.second;
        for (const Case &c : cases) {
            TestUnit unit;
            unit.cfg->vreg_counter = 50;
            append(unit, kinds.first, 21, c.index);
            append(unit, OP_LOADI4_MEMINDEX, 22, 30, 21);
            // Stays null except in the CALL case, which lets one free at the end of the loop body
            // serve every case. The call must outlive the pass and the checks, as it is part of
            // the block.
            VornCallInst *call = nullptr;
            switch (c.between) {
            case NOTHING: break;
            case INDEX_WRITTEN: append(unit, OP_INT_ADD_IMM, c.index, c.index, -1, 1); break;
            case FIRST_WRITTEN: append_const(unit, 21, 0, OP_I8CONST); break;
            case CALL:
                call = static_cast<VornCallInst *>(calloc(1, sizeof(VornCallInst)));
                call->inst.opcode = OP_VOIDCALL;
                call->inst.dreg = call->inst.sreg1 = call->inst.sreg2 = call->inst.sreg3 = -1;
                add_ins(unit.cfg->entry_bb, &call->inst);
                break;
            case STORE_THROUGH_INDEX: append(unit, OP_STOREI4_MEMBASE_REG, c.index, 22); break;
            }
            VornInst *second = append(unit, kinds.second, 23, c.index);
            VornInst *use = append(unit, OP_LOADI4_MEMINDEX, 24, 31, 23);
            append(unit, OP_STOREI4_MEMBASE_REG, 32, 24);
            vorn_local_cprop(unit.cfg);
            bool reused = c.reused && same;
            std::string what = std::string(vorn_inst_name(kinds.first)) + "/" + vorn_inst_name(kinds.second) + " case " +
                               std::to_string(int(c.between)) + " index " + std::to_string(c.index);
            // The index operand of the load is sreg2: 21 is the result of the first extension, 23
            // that of the second. When nothing is reused, the second extension must also keep its
            // own opcode.
            EXPECT_EQ(use->sreg2, reused ? 21 : 23) << what;
            if (!reused) {
                EXPECT_EQ(second->opcode, kinds.second) << what;
            }
            free(call);
        }
    }
}

// --- dead-code elimination -------------------------------------------------------------------------

TEST(JitLocalDeadce, DeadConstantsAndVariables)
{
    // Liveness is judged within the block. R20 has no reader and goes. For variable R40, the
    // definition that is overwritten unread goes, while the last one stays because another block
    // may read it. A volatile variable keeps even its overwritten definition, and an unused load
    // stays because it can fault.
    TestUnit unit;
    unit.cfg->vreg_counter = 50;
    make_variable(unit, 40, 0);
    make_variable(unit, 41, VORN_INST_VOLATILE);
    VornInst *dead = append_const(unit, 20, 1);
    VornInst *live = append_const(unit, 21, 2);
    VornInst *v_first = append_const(unit, 40, 3);  // overwritten below without a read
    VornInst *v_read = append_const(unit, 40, 4);   // read by the store
    append(unit, OP_STOREI4_MEMBASE_REG, 30, 40);
    VornInst *v_last = append_const(unit, 40, 5);   // the block's last definition
    VornInst *vol_first = append_const(unit, 41, 6);
    append_const(unit, 41, 7);
    VornInst *load = append(unit, OP_LOAD_MEMBASE, 22, 30); // unused, but a load
    append(unit, OP_STOREI4_MEMBASE_REG, 31, 21);
    vorn_local_deadce(unit.cfg);
    EXPECT_EQ(dead->opcode, OP_NOP);
    EXPECT_EQ(live->opcode, OP_ICONST);
    EXPECT_EQ(v_first->opcode, OP_NOP);
    EXPECT_EQ(v_read->opcode, OP_ICONST);
    EXPECT_EQ(v_last->opcode, OP_ICONST);
    EXPECT_EQ(vol_first->opcode, OP_ICONST);
    EXPECT_EQ(load->opcode, OP_LOAD_MEMBASE);
    for (VornInst *ins = unit.cfg->entry_bb->code; ins; ins = ins->next)
        EXPECT_NE(ins->opcode, OP_NOP) << "deleted instructions are unlinked";

    // In a block marked as extended, an overwritten definition of a variable is kept, although the
    // same pair in an ordinary block loses its first instruction.
    TestUnit extended;
    extended.cfg->vreg_counter = 50;
    extended.cfg->entry_bb->extended = 1;
    make_variable(extended, 40, 0);
    VornInst *kept = append_const(extended, 40, 3);
    append_const(extended, 40, 4);
    vorn_local_deadce(extended.cfg);
    EXPECT_EQ(kept->opcode, OP_ICONST);
}

// B <- FOO; A <- B becomes A <- FOO when B is read nowhere else in the block and is neither a
// variable nor a hardware register.
TEST(JitLocalDeadce, ReverseCopyPropagation)
{
    struct Case {
        int32_t b;
        bool b_variable, b_read_later;
        bool folded;
    };
    const Case cases[] = {{20, false, false, true}, {20, true, false, false}, {20, false, true, false}, {3, false, false, false}};
    // The sequence point between the sum and the move must not hinder the rewrite. If B is read
    // again later, writing the sum straight into A would leave that reader without its value;
    // variables and hardware registers can have readers outside this block.
    for (const Case &c : cases) {
        TestUnit unit;
        unit.cfg->vreg_counter = 50;
        if (c.b_variable)
            make_variable(unit, c.b, 0);
        VornInst *foo = append(unit, OP_INT_ADD, c.b, 30, 31);
        append(unit, OP_IL_SEQ_POINT);
        VornInst *move = append(unit, OP_MOVE, 25, c.b);
        append(unit, OP_STOREI4_MEMBASE_REG, 32, 25);
        if (c.b_read_later)
            append(unit, OP_STOREI4_MEMBASE_REG, 33, c.b);
        vorn_local_deadce(unit.cfg);
        EXPECT_EQ(foo->dreg, c.folded ? 25 : c.b) << c.b << c.b_variable << c.b_read_later;
        EXPECT_EQ(move->opcode, c.folded ? OP_NOP : OP_MOVE);
    }
}

// B <- FOO; ...; A <- B, the move further down the block (as the copies that leave SSA form
// stand at a block's end): FOO takes A only when every instruction in between is pure, cannot
// fault and leaves A and B alone, A is an ordinary soft register and the move is near enough.
TEST(JitLocalDeadce, ReverseCopyPropagationAcrossInstructions)
{
    // Each value is one kind of obstacle between the sum and the move. Moving the write of A up to
    // the sum is wrong if something in between reads the old A, overwrites A or still needs B. It
    // is also refused across a load that can fault or across a store.
    enum Between { PURE, READS_A, WRITES_A, READS_B, LOAD, STORE, FAR };
    struct Case {
        Between between;
        int32_t a;
        uint8_t a_flags; // A is a variable with these flags when non-zero
        bool folded;
    };
    const Case cases[] = {
        {PURE, 25, 0, true},      {READS_A, 25, 0, false}, {WRITES_A, 25, 0, false},
        {READS_B, 25, 0, false},  {LOAD, 25, 0, false},    {STORE, 25, 0, false},
        {FAR, 25, 0, false},      {PURE, 3, 0, false},     {PURE, 25, VORN_INST_VOLATILE, false},
        {PURE, 25, VORN_INST_INDIRECT, false},
    };
    for (const Case &c : cases) {
        TestUnit unit;
        unit.cfg->vreg_counter = 50;
        if (c.a_flags)
            make_variable(unit, c.a, c.a_flags);
        VornInst *foo = append(unit, OP_LONG_ADD, 20, 30, 31);
        switch (c.between) {
        case PURE: append(unit, OP_INT_ADD_IMM, 32, 32, -1, 1); break;
        case READS_A: append(unit, OP_INT_ADD_IMM, 32, c.a, -1, 1); break;
        case WRITES_A: append_const(unit, c.a, 7); break;
        case READS_B: append(unit, OP_STOREI4_MEMBASE_REG, 33, 20); break;
        case LOAD: append(unit, OP_LOADI4_MEMBASE, 34, 33)->flags |= VORN_INST_FAULT; break;
        case STORE: append(unit, OP_STOREI4_MEMBASE_REG, 33, 32); break;
        // Nine pure additions, each harmless by itself, put the move too far from the sum: the
        // search back from the move is limited.
        case FAR:
            for (int i = 0; i < 9; ++i)
                append(unit, OP_INT_ADD_IMM, 32, 32, -1, 1);
            break;
        }
        append(unit, OP_IL_SEQ_POINT);
        VornInst *move = append(unit, OP_MOVE, c.a, 20);
        append(unit, OP_STOREI4_MEMBASE_REG, 35, c.a);
        // Reads R32 at the end, so that the additions between the sum and the move are live and
        // cannot simply be removed as dead before they count as obstacles.
        append(unit, OP_STOREI4_MEMBASE_REG, 35, 32);
        vorn_local_deadce(unit.cfg);
        EXPECT_EQ(foo->dreg, c.folded ? c.a : 20) << "case " << int(c.between) << " A " << c.a;
        EXPECT_EQ(move->opcode, c.folded ? OP_NOP : OP_MOVE) << "case " << int(c.between) << " A " << c.a;
    }
}

// The two halves of a vector accumulator: each half's sum is computed into a temporary, copied
// to dead stack temporaries, then moved into the accumulator variable. Both sums end up written
// straight into the accumulator (past the other half's pure vector add and the dead copies),
// unless a temporary is still read afterwards.
TEST(JitLocalDeadce, VectorHalvesAccumulateInPlace)
{
    // Runs all four combinations of dead copies and a late reader. The store reads R21, so only
    // the second half is blocked: its sum stays in the temporary and its move remains, while the
    // first half is written into R40 in every variant. R22 and R23 are never read, so the copies
    // into them must not count as uses of the sums.
    for (bool copies : {false, true}) {
        for (bool temp_read_later : {false, true}) {
            TestUnit unit;
            unit.cfg->vreg_counter = 60;
            make_variable(unit, 40, 0);
            make_variable(unit, 41, 0);
            VornInst *lo = append(unit, OP_XBINOP, 20, 40, 30);
            VornInst *hi = append(unit, OP_XBINOP, 21, 41, 31);
            if (copies) {
                append(unit, OP_XMOVE, 22, 20);
                append(unit, OP_XMOVE, 23, 21);
            }
            VornInst *m_lo = append(unit, OP_XMOVE, 40, 20);
            VornInst *m_hi = append(unit, OP_XMOVE, 41, 21);
            if (temp_read_later)
                append(unit, OP_STOREX_MEMBASE, 35, 21);
            vorn_local_deadce(unit.cfg);
            std::string what = std::string(copies ? "copies" : "no copies") + (temp_read_later ? ", read later" : "");
            EXPECT_EQ(lo->dreg, 40) << what;
            EXPECT_EQ(m_lo->opcode, OP_NOP) << what;
            EXPECT_EQ(hi->dreg, temp_read_later ? 21 : 41) << what;
            EXPECT_EQ(m_hi->opcode, temp_read_later ? OP_XMOVE : OP_NOP) << what;
        }
    }
}

// Removal has to cascade: nothing reads the conditional move's result, so it goes, and then the
// compare has lost its only reader and goes as well.
TEST(JitLocalDeadce, CompareOfRemovedConditionalMoveAndCallArguments)
{
    TestUnit unit;
    unit.cfg->vreg_counter = 50;
    VornInst *cmp = append(unit, OP_ICOMPARE_IMM, -1, 30, -1, 0);
    VornInst *cmov = append(unit, OP_CMOV_IGE, 20, 31, 32);
    VornInst *arg = append_const(unit, 21, 9);
    auto *call = static_cast<VornCallInst *>(calloc(1, sizeof(VornCallInst)));
    call->inst.opcode = OP_VOIDCALL;
    call->inst.dreg = call->inst.sreg1 = call->inst.sreg2 = call->inst.sreg3 = -1;
    // Register arguments are not in the call's source fields but in this list, with the vreg in
    // the low 24 bits and 7 above them. R21 is read only through the list, so a pass that ignored
    // it would delete the constant.
    call->int_reg_args = vorneg_g_slist_append(nullptr, reinterpret_cast<void *>(uintptr_t(21) + (uintptr_t(7) << 24)));
    add_ins(unit.cfg->entry_bb, &call->inst);
    vorn_local_deadce(unit.cfg);
    EXPECT_EQ(cmov->opcode, OP_NOP);
    EXPECT_EQ(cmp->opcode, OP_NOP);
    EXPECT_EQ(arg->opcode, OP_ICONST);
    // The argument list was allocated separately from the call, so both are released here, the
    // list first because its pointer is kept in the call.
    vorneg_g_slist_free(call->int_reg_args);
    free(call);
}

} // namespace

namespace {

// The print handler takes no context argument, so the text is collected in a variable that trace
// and run_traced share.
std::string traced;
void trace(const char *text) { traced += text; }

// Runs a pass with the engine's print output collected.
std::string run_traced(void (*pass)(VornCfg *), VornCfg *cfg)
{
    // Clears the text of any earlier run, then swaps the handler only for the duration of the
    // pass; the saved one is back before the caller makes its checks.
    traced.clear();
    GPrintFunc saved = vorneg_set_print_handler(trace);
    pass(cfg);
    vorneg_set_print_handler(saved);
    return traced;
}

// Traces at verbosity 3: the copied base and source, and each reverse copy propagation.
TEST(JitLocalPasses, VerboseTraces)
{
    TestUnit unit;
    unit.cfg->verbose = 3;
    append(unit, OP_LOAD_MEMBASE, 20, 30);
    // Separates the load from the move. Directly behind the definition of R20 the copy would be
    // left alone, and no copy trace would be printed.
    append(unit, OP_ICONST, 31);
    append(unit, OP_MOVE, 21, 20);
    // Uses R21 as a base, which gives the CCOPY line; the addition below reads it as an ordinary
    // source, which gives the CCOPY/2 line.
    append(unit, OP_STOREI4_MEMBASE_REG, 21, 31);
    append(unit, OP_INT_ADD_IMM, 22, 21, -1, 1);
    std::string cprop = run_traced(vorn_local_cprop, unit.cfg);
    EXPECT_NE(cprop.find("CCOPY: R21 -> R20\n"), std::string::npos) << cprop;
    EXPECT_NE(cprop.find("CCOPY/2: R21 -> R20\n"), std::string::npos) << cprop;

    TestUnit dce;
    dce.cfg->verbose = 3;
    append(dce, OP_INT_ADD, 20, 30, 31);
    append(dce, OP_MOVE, 25, 20);
    append(dce, OP_STOREI4_MEMBASE_REG, 32, 25);
    std::string out = run_traced(vorn_local_deadce, dce.cfg);
    EXPECT_NE(out.find("\tReverse copyprop in BB0 on  move R25 <- R20"), std::string::npos) << out;
}

// An IL opcode left in the IR is a broken invariant of either pass, reported with the pass's
// source file and the condition.
TEST(JitLocalPassesDeathTest, IlOpcodeInIr)
{
    TestUnit unit;
    append(unit, VORN_CEE_ADD, 20, 21, 22);
    // Each death statement runs in a child process, so the block is still intact for the second
    // pass.
    EXPECT_DEATH(vorn_local_cprop(unit.cfg), "jit/opt/jit-local-propagation\\.cpp:[0-9]+.*ins->opcode > VORN_CEE_LAST");
    EXPECT_DEATH(vorn_local_deadce(unit.cfg), "jit/opt/jit-local-propagation\\.cpp:[0-9]+.*ins->opcode > VORN_CEE_LAST");
}

// Rewrites that make new vregs grow the propagation tables; propagation goes on past them.
TEST(JitLocalCprop, TablesGrowWithNewVregs)
{
    TestUnit unit;
    WithImmediates imm;
    // The divisors are the odd numbers 7 to 85, none a power of two, so each division needs
    // temporaries with new numbers. Every addition comes after such a rewrite and still has to
    // pick up its constant, which fails if the tables stop at the vregs known when the pass began.
    for (int i = 0; i < 40; ++i) {
        append(unit, OP_INT_DIV_IMM, 100 + i, 20, -1, 7 + 2 * i);
        append_const(unit, 200 + i, i);
        append(unit, OP_INT_ADD, 300 + i, 100 + i, 200 + i);
    }
    int32_t before = unit.cfg->vreg_counter;
    vorn_local_cprop(unit.cfg);
    EXPECT_GE(unit.cfg->vreg_counter, before + 40);
    int immediates = 0;
    for (VornInst *ins = unit.cfg->entry_bb->code; ins; ins = ins->next)
        immediates += ins->dreg >= 300 && ins->dreg < 340 &&
                      (ins->opcode == OP_INT_ADD_IMM || ins->opcode == OP_MOVE); // + 0 is a move
    EXPECT_EQ(immediates, 40) << dump(unit.cfg->entry_bb);
    // Evaluates the whole block once and checks all 40 sums, so a temporary shared by mistake
    // between two rewrites would show as a wrong value.
    Machine m;
    m.set32(20, static_cast<uint32_t>(-123456789));
    m.run(unit.cfg->entry_bb);
    for (int i = 0; i < 40; ++i)
        EXPECT_EQ(m.slo(300 + i), -123456789 / (7 + 2 * i) + i) << i;
}

// After global allocation an integer and a float variable can hold the hardware registers of
// the same number (r13 and xmm13): a copy into one of them is no copy of the other.
struct BankCase {
    // use_pos selects the operand that reads register 13: 0 for sreg1 and 1 for sreg2.
    // expected_source is what that operand must name after the pass.
    const char *label;
    int use_op;
    int use_pos;
    int32_t expected_source;
};

TEST(JitLocalCprop, HardwareRegisterCopiesStayInTheirBank)
{
    constexpr int32_t hreg = 13, copied = 40;
    const BankCase cases[] = {
        {"fmove reading xmm13", OP_FMOVE, 0, hreg},
        {"float_add reading xmm13 first", OP_FLOAT_ADD, 0, hreg},
        {"float_add reading xmm13 second", OP_FLOAT_ADD, 1, hreg},
        {"long_add reading r13", OP_LONG_ADD, 0, copied},
    };
    for (const BankCase &c : cases) {
        TestUnit unit;
        unit.cfg->vreg_counter = 50;
        // An integer move, so the fact it records concerns r13 only. The long add may read R40
        // instead, but the float operations mean xmm13, and redirecting them to R40 would make
        // them read an integer value.
        append(unit, OP_MOVE, hreg, copied);
        VornInst *use = c.use_pos == 0 ? append(unit, c.use_op, 41, hreg, 42) : append(unit, c.use_op, 41, 42, hreg);
        // The helper line above also passes 42 as a second source, which a float move does not
        // have.
        if (c.use_op == OP_FMOVE)
            use->sreg2 = -1;
        vorn_local_cprop(unit.cfg);
        int32_t source = c.use_pos == 0 ? use->sreg1 : use->sreg2;
        EXPECT_EQ(source, c.expected_source) << c.label << "\n" << dump(unit.cfg->entry_bb);
    }
}

} // namespace

namespace {

// Taking a variable's address forgets what the block knew of it: it may change through the
// pointer. The pass leaves its (empty) scratch block as the current block.
TEST(JitLocalCprop, AddressTakenVariableForgotten)
{
    // Without the address instruction, the constant 12 becomes the addition's immediate. With it,
    // the value known for R40 is dropped at that point and the addition keeps reading the
    // register.
    for (bool address_taken : {false, true}) {
        TestUnit unit;
        WithImmediates imm;
        unit.cfg->vreg_counter = 50;
        VornInst *var = make_variable(unit, 40, 0);
        append_const(unit, 40, 12);
        if (address_taken)
            append(unit, OP_LDADDR, 41)->inst_p0 = var;
        VornInst *use = append(unit, OP_INT_ADD, 42, 43, 40);
        vorn_local_cprop(unit.cfg);
        EXPECT_EQ(use->opcode, address_taken ? OP_INT_ADD : OP_INT_ADD_IMM);
        // Any instruction emitted into the current block after the pass would land in this scratch
        // block and not in the method, so a later step has to choose its own block first.
        EXPECT_NE(unit.cfg->cbb, unit.cfg->entry_bb);
        EXPECT_EQ(unit.cfg->cbb->code, nullptr);
    }
}

} // namespace
