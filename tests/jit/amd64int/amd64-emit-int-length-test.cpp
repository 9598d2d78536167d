// The description rows of the integer emitters against what the emitters write: every opcode with
// an emitter has a row, and each one, emitted with every register its row allows (r8-r15, rsp and
// rbp bases included), the widest displacement and the immediates that select its longest forms,
// writes no more bytes than the row's maximum.
#include <gtest/gtest.h>

#include <vector>

#include "amd64int-support.h"
#include "jit/amd64/amd64-desc.h"
#include "jit/amd64/amd64-emit-int.h"
#include "icall/registry/jit-icall-reg.h"
#include "jit/ir/jit-print.h"
#include "support/amd64-registers.h"

namespace {

using namespace amd64_regs;

const int value_regs[] = {0, 3, 6, 7, 8, 12, 13, 15};
const int base_regs[] = {0, 4, 5, 7, 8, 12, 13, 15};
const int float_regs[] = {0, 9, 15};

// The registers a description column allows; {-1} for none.
std::vector<int> regs_for(char kind)
{
    switch (kind) {
    case 0:
        return {-1};
    case 'a':
        return {RAX};
    case 'd':
        return {RDX};
    case 's':
        return {RCX};
    case 'A':
        return {7};
    case 'b':
        return {std::begin(base_regs), std::end(base_regs)};
    case 'f':
    case 'x':
        return {std::begin(float_regs), std::end(float_regs)};
    default:
        return {std::begin(value_regs), std::end(value_regs)};
    }
}

const int64_t imms[] = {0, 2, 3, 33, 300, 0x12345, INT32_MAX - 15, -1};
const int64_t addresses[] = {0x1000, 0x80000000, 0x123456789abcLL};
const int32_t offsets[] = {0, INT32_MIN};

bool is_branch_with_targets(int op)
{
    return (op >= OP_INT_BEQ && op <= OP_INT_BLT_UN) || (op >= OP_LONG_BEQ && op <= OP_LONG_BLT_UN);
}
bool is_cond_exc(int op) { return op >= OP_COND_EXC_EQ && op <= OP_COND_EXC_INC; }
bool is_absolute_load(int op) { return op >= OP_LOAD_MEM && op <= OP_LOADI8_MEM; }

// Register combinations the emitters' assertions accept.
bool acceptable(int op, const char *row, int d, int s1, int s2)
{
    if (row[VORN_INST_CLOB] == '1' && d != s1)
        return false;
    if ((op == OP_ATOMIC_CAS_I4 || op == OP_ATOMIC_CAS_I8) && (s1 == RAX || s1 == s2 || s2 == RAX))
        return false;
    return true;
}

int longest_form(EmitUnit &u, int op, const char *row)
{
    int longest = 0;
    static VornBasicBlock *targets[2];
    targets[0] = new_bb(u.cfg);
    // The LMF store addresses the unit's LMF variable: a frame slot off rsp, the longer base.
    static VornInst lmf_var;
    lmf_var.inst_basereg = RSP;
    lmf_var.inst_offset = 0x7ff0;
    u.cfg->lmf_var = &lmf_var;
    std::vector<int64_t> imm_values = is_absolute_load(op) ? std::vector<int64_t>(std::begin(addresses), std::end(addresses))
                                                           : std::vector<int64_t>(std::begin(imms), std::end(imms));
    for (int d : regs_for(row[VORN_INST_DEST]))
        for (int s1 : regs_for(row[VORN_INST_SRC1]))
            for (int s2 : regs_for(row[VORN_INST_SRC2]))
                for (int32_t off : offsets)
                    for (int64_t imm : imm_values)
                        for (uint8_t flags : {0, (int)VORN_INST_INIT}) {
                        if (!acceptable(op, row, d, s1, s2))
                            continue;
                        VornInst *i = u.ins(op, d, s1, s2);
                        i->flags = flags;
                        i->sreg3 = row[VORN_INST_SRC3] ? RAX : -1;
                        i->backend = 3;
                        if (is_branch_with_targets(op)) {
                            i->inst_many_bb = targets;
                        } else if (is_cond_exc(op)) {
                            i->inst_p1 = const_cast<char *>("OverflowException");
                        } else {
                            i->inst_offset = op == OP_ICONST || op == OP_I8CONST ? -1 : off;
                            i->inst_imm = imm;
                        }
                        if (op == OP_X86_LEA)
                            i->backend = 3;
                        int n = (int)u.emit(i).size();
                        longest = n > longest ? n : longest;
                    }
    return longest;
}

// The emitters of helper calls ask for the helper's wrapper, which only a started runtime can
// compile: the sweep's helpers are their own wrappers.
void helper_stand_in(void) {}

void helpers_call_directly(void)
{
    for (int id : {(int)VORN_JIT_ICALL_vorn_generic_class_init}) {
        VornJitICallInfo *info = vorn_find_jit_icall_info(id);
        if (!info->wrapper)
            vorn_register_jit_icall_info(info, reinterpret_cast<void *>(helper_stand_in), "helper", nullptr, true,
                                         nullptr);
    }
}

TEST(EmitIntLength, EveryEmitterHasARowThatBoundsIt)
{
    helpers_call_directly();
    int checked = 0;
    for (int op = OP_LOAD; op < OP_LAST; op++) {
        if (!amd64_has_int_emitter(op))
            continue;
        const char *row = vorn_amd64_ins_spec(op);
        ASSERT_NE(row, nullptr) << vorn_inst_name(op) << " has an emitter but no description row";
        EmitUnit u;
        u.cfg->opt |= VORN_OPT_CMOV;
        u.cfg->param_area = 0x200;
        int longest = longest_form(u, op, row);
        EXPECT_LE(longest, vorn_amd64_max_len(op)) << vorn_inst_name(op);
        checked++;
    }
    EXPECT_GT(checked, 250);
}

} // namespace
