// The opcode-emulation registry (in child processes: it is process-wide and grows only) and the
// pass that replaces emulated instructions by helper calls.
#include <gtest/gtest.h>

#include <cstdlib>
#include <vector>

#include "eglib/glib.h"
#include "icall/jit-icall-reg.h"
#include "jit/jit-decompose.h"
#include "jit/jit-emulation.h"
#include "jit/jit-print.h"
#include "metadata/method-signature.h"
#include "mid-unit.h"
#include "jit/import/import-test-support.h"

namespace {

VornJitICallInfo infos[20];

VornMethodSignature *sig_of(uint16_t params)
{
    auto *sig = static_cast<VornMethodSignature *>(calloc(1, sizeof(VornMethodSignature) + 2 * sizeof(VornType *)));
    sig->param_count = params;
    return sig;
}

void helper() {}

void register_op(int op, int index, uint16_t params)
{
    mini_register_opcode_emulation(op, &infos[index], "__emul_test", sig_of(params), reinterpret_cast<void *>(helper),
                                   "__emul_test", false);
}

// Exits 0 when every check holds, else with the number of the failing check.
void registry_grows_by_half()
{
    const int expect_capacity[] = {16, 16, 16, 16, 16, 16, 16, 16, 16, 16, 16, 16, 16, 16, 16, 16, 24};
    for (int i = 0; i < 17; ++i) {
        register_op(OP_LOAD + 100 + 8 * i, i, 1);
        if (vorn_emul_opcode_capacity() != expect_capacity[i] || vorn_emul_opcode_count() != i + 1)
            std::exit(10 + i);
    }
    for (int i = 0; i < 17; ++i)
        if (vorn_find_jit_opcode_emulation(OP_LOAD + 100 + 8 * i) != &infos[i])
            std::exit(40 + i);
    if (infos[3].func != reinterpret_cast<void *>(helper) || !infos[3].name)
        std::exit(60);
    std::exit(0);
}

// Two opcodes of one 64-opcode group with the same low three bits share a filter bit: the
// unregistered one is found absent by the search, not by the filter.
void shared_filter_bit()
{
    int reg = (OP_FLOAT_REM & ~63) | (OP_FLOAT_REM & 7);
    int other = reg + 8;
    if ((reg >> 6) != (other >> 6) || (reg & 7) != (other & 7))
        std::exit(1);
    register_op(reg, 0, 2);
    if (vorn_find_jit_opcode_emulation(reg) != &infos[0])
        std::exit(2);
    if (vorn_find_jit_opcode_emulation(other) != nullptr)
        std::exit(3);
    if (vorn_find_jit_opcode_emulation(reg + 1) != nullptr)
        std::exit(4);
    std::exit(0);
}

TEST(JitEmulation, SeventeenRegistrationsGrowTheArraysTo24)
{
    EXPECT_EXIT(registry_grows_by_half(), ::testing::ExitedWithCode(0), "");
}

TEST(JitEmulation, OpcodesSharingAFilterBit)
{
    EXPECT_EXIT(shared_filter_bit(), ::testing::ExitedWithCode(0), "");
}

// Decomposition marks the unit when it meets an emulated opcode; the pass then replaces the
// instruction (an immediate form through its register form) by a call of the registered helper,
// emitted by call emission, whose result lands in the instruction's dreg. The helpers are slots of
// the real helper registry, so call emission can name them by id.
void emulation_pass()
{
    if (!import_test::load_fixture())
        std::exit(10);
    VornJitICallInfo *rem_info = vorn_find_jit_icall_info(VORN_JIT_ICALL_count - 2);
    VornJitICallInfo *div_info = vorn_find_jit_icall_info(VORN_JIT_ICALL_count - 1);
    VornMethodSignature *sig = import_test::helper_signature(import_test::HELPER_PTR, 2);
    mini_register_opcode_emulation(OP_FLOAT_REM, rem_info, "__emul_test_rem", sig, reinterpret_cast<void *>(helper),
                                   "__emul_test_rem", true);
    mini_register_opcode_emulation(OP_LONG_DIV, div_info, "__emul_test_div", sig, reinterpret_cast<void *>(helper),
                                   "__emul_test_div", true);
    MidUnit u;
    u.cfg->vreg_counter = 100;
    u.add(0, OP_ICONST, 30)->inst_c0 = 1;
    VornInst *rem = u.add(0, OP_FLOAT_REM, 31, 20, 21);
    if (vorn_decompose_opcode(u.cfg, rem) != rem || !u.cfg->has_emulated_ops)
        std::exit(1);
    u.add(0, OP_LONG_DIV_IMM, 32, 31)->inst_imm = 9;
    u.add(0, OP_FLOAT_BEQ);
    vorn_local_emulate_ops(u.cfg);
    // Every emulated instruction is gone; two calls name the two helpers, in order, and the
    // immediate's divisor was materialised as a constant first.
    std::vector<int32_t> call_ids;
    bool divisor_loaded = false;
    for (VornInst *ins = u.bbs[0]->code; ins; ins = ins->next) {
        if (ins->opcode == OP_FLOAT_REM || ins->opcode == OP_LONG_DIV || ins->opcode == OP_LONG_DIV_IMM)
            std::exit(2);
        if (ins->opcode == OP_ICONST && ins->inst_c0 == 9)
            divisor_loaded = true;
        if (ins->opcode == OP_CALL || ins->opcode == OP_LCALL || ins->opcode == OP_FCALL)
            call_ids.push_back(reinterpret_cast<VornCallInst *>(ins)->icall_id);
    }
    if (call_ids != std::vector<int32_t>{VORN_JIT_ICALL_count - 2, VORN_JIT_ICALL_count - 1} || !divisor_loaded)
        std::exit(3);
    if (u.bbs[0]->last_ins->opcode != OP_FLOAT_BEQ)
        std::exit(4);
    std::exit(0);
}

TEST(JitEmulation, PassReplacesByHelperCalls)
{
    EXPECT_EXIT(emulation_pass(), ::testing::ExitedWithCode(0), "");
}

} // namespace
