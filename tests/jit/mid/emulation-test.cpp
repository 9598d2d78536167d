// The opcode-emulation registry (in child processes: it is process-wide and grows only) and the
// pass that replaces emulated instructions by helper calls.
#include <gtest/gtest.h>

#include <cstdlib>
#include <vector>

#include "eglib/glib.h"
#include "icall/registry/jit-icall-reg.h"
#include "jit/opt/jit-decompose.h"
#include "jit/opt/jit-emulation.h"
#include "jit/ir/jit-print.h"
#include "metadata/types/method-signature.h"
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

// Exits 0 when every check holds, else with the number of the failing check. Start-up has made
// its registrations already: the registry grows by half when the registration past its capacity
// comes, and not before.
void registry_grows_by_half()
{
    if (!import_test::load_fixture())
        std::exit(9);
    int capacity = vorn_emul_opcode_capacity();
    int count = vorn_emul_opcode_count();
    std::vector<int> ops;
    for (int op = OP_LOAD + 100; static_cast<int>(ops.size()) <= capacity - count && ops.size() < 20; op += 8)
        if (!vorn_find_jit_opcode_emulation(op))
            ops.push_back(op);
    if (static_cast<int>(ops.size()) != capacity - count + 1)
        std::exit(8);
    for (size_t i = 0; i < ops.size(); ++i) {
        int expect = count + static_cast<int>(i) < capacity ? capacity : (capacity == 0 ? 16 : capacity + capacity / 2);
        register_op(ops[i], static_cast<int>(i), 1);
        if (vorn_emul_opcode_capacity() != expect || vorn_emul_opcode_count() != count + static_cast<int>(i) + 1)
            std::exit(10 + static_cast<int>(i));
    }
    for (size_t i = 0; i < ops.size(); ++i)
        if (vorn_find_jit_opcode_emulation(ops[i]) != &infos[i])
            std::exit(40 + static_cast<int>(i));
    if (infos[0].func != reinterpret_cast<void *>(helper) || !infos[0].name)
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

TEST(JitEmulation, RegistrationPastTheCapacityGrowsTheArraysByHalf)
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
    // The opcodes start-up emulates keep their helpers; the others get one in a free registry slot.
    VornMethodSignature *sig = import_test::helper_signature(import_test::HELPER_PTR, 2);
    auto emulation = [sig](int op, int32_t slot, const char *name) {
        if (!vorn_find_jit_opcode_emulation(op))
            mini_register_opcode_emulation(op, vorn_find_jit_icall_info(static_cast<uint32_t>(slot)), name, sig,
                                           reinterpret_cast<void *>(helper), name, true);
        return static_cast<int32_t>(vorn_jit_icall_info_id(vorn_find_jit_opcode_emulation(op)));
    };
    int32_t rem_id = emulation(OP_FLOAT_REM, VORN_JIT_ICALL_count - 2, "__emul_test_rem");
    int32_t div_id = emulation(OP_LONG_DIV, VORN_JIT_ICALL_count - 1, "__emul_test_div");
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
    if (call_ids != std::vector<int32_t>{rem_id, div_id} || !divisor_loaded)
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
