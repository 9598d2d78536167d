// The conditions emitters check on an instruction before writing it (fixed registers, two-address
// forms, 32-bit immediates and displacements, operand ranges, the cmov option, frame slots): each
// broken one ends the process with the assertion report naming the condition as written.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "amd64int-support.h"
#include "eglib/glib.h"
#include "jit/amd64/amd64-emit-eh.h"
#include "jit/amd64/amd64-emit-int.h"
#include "jit/amd64/amd64-emit-simd.h"
#include "jit/amd64/amd64-emit.h"
#include "jit/ir/jit-cfg.h"
#include "metadata/types/metadata-types.h"
#include "support/amd64-registers.h"

namespace {

using namespace amd64_regs;

// Vector operands are xmm registers; their numbers are all emitters read.
constexpr int VEC1 = 1, VEC2 = 2;

struct CheckCase {
    const char *name;
    int opcode;
    int dreg, sreg1, sreg2, sreg3;
    int64_t c0, c1; // inst_c0 (also inst_offset) and inst_c1 (also inst_imm)
    bool cmov;
    const char *condition;
};

constexpr int64_t FAR = int64_t(1) << 40;

const CheckCase check_cases[] = {
    {"two-address add", OP_INT_ADD, RBX, RCX, RDX, -1, 0, 0, true, "ins->dreg == ins->sreg1"},
    {"shift count outside rcx", OP_INT_SHL, RBX, RBX, RDX, -1, 0, 0, true, "ins->sreg2 == AMD64_RCX"},
    {"dividend outside rax", OP_INT_DIV, RAX, RBX, RCX, -1, 0, 0, true, "ins->sreg1 == AMD64_RAX"},
    {"card barrier address outside rax", OP_CARD_TABLE_WBARRIER, -1, RBX, RCX, -1, 0, 0, true,
     "ins->sreg1 == AMD64_RAX"},
    {"comparand outside rax", OP_ATOMIC_CAS_I4, RAX, RBX, RCX, RDX, 0, 0, true, "ins->sreg3 == AMD64_RAX"},
    {"address in rax", OP_ATOMIC_CAS_I8, RAX, RAX, RCX, RAX, 0, 0, true, "ins->sreg1 != AMD64_RAX"},
    {"address equals value", OP_ATOMIC_CAS_I4, RAX, RBX, RBX, RAX, 0, 0, true, "ins->sreg1 != ins->sreg2"},
    {"class-init vtable outside rdi", OP_GENERIC_CLASS_INIT, -1, RAX, -1, -1, 0, 0, true,
     "ins->sreg1 == VORN_AMD64_ARG_REG1"},
    {"thrown object outside rdi", OP_THROW, -1, RSI, -1, -1, 0, 0, true, "ins->sreg1 == VORN_AMD64_ARG_REG1"},
    {"immediate beyond 32 bits", OP_LONG_ADD_IMM, RBX, RBX, -1, -1, 0, FAR, true, "amd64_is_imm32 (ins->inst_imm)"},
    {"displacement beyond 32 bits", OP_LOADI8_MEMBASE, RBX, RCX, -1, -1, FAR, 0, true,
     "amd64_is_imm32 (ins->inst_offset)"},
    {"min without cmov", OP_INT_MIN, RBX, RBX, RCX, -1, 0, 0, false, "cfg->opt & VORN_OPT_CMOV"},
    {"shuffle immediate beyond a byte", OP_PSHUFLED, VEC1, VEC2, -1, -1, 0x100, 0, true,
     "ins->inst_c0 >= 0 && ins->inst_c0 <= 0xFF"},
    {"pair compare beyond 3", OP_SHUFPD, VEC1, VEC1, VEC2, -1, 4, 0, true,
     "ins->inst_c0 >= 0 && ins->inst_c0 <= 0x3"},
    {"compare predicate beyond 7", OP_COMPPS, VEC1, VEC1, VEC2, -1, 8, 0, true,
     "ins->inst_c0 >= 0 && ins->inst_c0 <= 7"},
    {"lane mask of 8 lanes", OP_XEXTRACT, RAX, VEC1, -1, -1, 0, 8, true, "ins->inst_c1 == 16"},
    {"float negate not in place", OP_NEGATE, VEC1, VEC2, -1, -1, 0, VORN_TYPE_R8, true, "ins->sreg1 == ins->dreg"},
};

// The text as a death-test pattern: the extended-regex operators in it escaped (escaping any
// other character would give it a meaning of its own).
std::string literal_pattern(const std::string &text)
{
    std::string out;
    for (char c : text) {
        if (std::string(".[]()*+?{}|^$\\").find(c) != std::string::npos)
            out += '\\';
        out += c;
    }
    return out;
}

void emit_case(const CheckCase &k)
{
    amd64_register_int_emitters();
    amd64_register_simd_emitters();
    amd64_register_eh_emitters();
    EmitUnit u;
    u.cfg->opt = k.cmov ? (uint32_t)VORN_OPT_CMOV : 0u;
    VornInst *ins = u.ins(k.opcode, k.dreg, k.sreg1, k.sreg2);
    ins->sreg3 = k.sreg3;
    ins->inst_c0 = k.c0;
    ins->inst_c1 = k.c1;
    Amd64Emitter emit = amd64_get_emitter(k.opcode);
    ASSERT_NE(emit, nullptr) << k.name;
    uint8_t *code = u.cfg->native_code;
    emit(u.cfg, u.bb, ins, code);
}

TEST(Amd64EmitCheckDeathTest, BrokenInstructionConditionsNameTheCondition)
{
    // The engine runs threads of its own: the child starts afresh instead of forking them.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    for (const CheckCase &k : check_cases) {
        std::string pattern = "condition " + literal_pattern(std::string("`") + k.condition + "' not met");
        EXPECT_DEATH(emit_case(k), pattern) << k.name;
    }
}

} // namespace
