// Compares with a constant (tests/jit/il/compare-imm.il): the compiled unit compares against an
// immediate, with no compare of two registers left, and the code agrees with C++ around the
// constant.
#include <gtest/gtest.h>

#include <cstdint>
#include <limits>

#include "e2e-support.h"
#include "jit/ir/jit-cfg.h"
#include "metadata/class/class-lookup.h"
#include "metadata/class/class-methods-slots.h"
#include "utils/diagnostics/vorn-error.h"

namespace {

// Checks compares with a constant from two sides, on the IR and on the results. compares_of()
// finds a method through method_of(), compiles it with the code discarded and walks the unit's
// blocks to count compares by kind. The results test compiles the same three methods to callable
// code and runs them on values next to each constant. The fixture starts the runtime first, as
// both paths need the fixture image.
struct JitE2eCompareImm : ::testing::Test {
    void SetUp() override { e2e::start(); }
};

// Looks for an overload with exactly one parameter. A failed lookup shows only as null, because
// the error is cleaned up here.
VornMethod *method_of(const char *name)
{
    VornClass *klass = vorn_class_from_name(e2e::fixture_image(), "CmpImm", "K");
    if (!klass)
        return nullptr;
    VornError error;
    error_init(&error);
    VornMethod *method = vorn_class_get_method_from_name_checked(klass, name, 1, 0, &error);
    vorn_error_cleanup(&error);
    return method;
}

// last_imm is overwritten by each immediate compare met, so it identifies the constant only when
// immediate is 1. It stays 0 when there is none.
struct Compares {
    int immediate = 0, registers = 0;
    int64_t last_imm = 0;
};

// Register and immediate compares, including the forms whose first operand stayed in its stack
// slot (its immediate rides in inst_imm too).
bool is_register_compare(int op)
{
    // The membase forms listed here pair a stack slot with a register, so they count as compares
    // without a constant.
    return op == OP_ICOMPARE || op == OP_LCOMPARE || op == OP_COMPARE || op == OP_AMD64_ICOMPARE_MEMBASE_REG ||
           op == OP_AMD64_COMPARE_MEMBASE_REG || op == OP_AMD64_ICOMPARE_REG_MEMBASE ||
           op == OP_AMD64_COMPARE_REG_MEMBASE;
}
bool is_immediate_compare(int op)
{
    return op == OP_ICOMPARE_IMM || op == OP_LCOMPARE_IMM || op == OP_COMPARE_IMM ||
           op == OP_AMD64_ICOMPARE_MEMBASE_IMM || op == OP_AMD64_COMPARE_MEMBASE_IMM;
}

Compares compares_of(const char *name)
{
    Compares c;
    VornMethod *method = method_of(name);
    EXPECT_NE(method, nullptr) << name;
    if (!method)
        return c;
    VornCfg *cfg = mini_method_compile(method, e2e::default_opts(), VORN_JIT_FLAG_DISCARD_RESULT, 0, -1);
    EXPECT_EQ(cfg->exception_type, VORN_EXCEPTION_NONE) << name;
    for (VornBasicBlock *bb = cfg->entry_bb; bb; bb = bb->next_bb) {
        for (VornInst *ins = bb->code; ins; ins = ins->next) {
            // No opcode is in both predicates, so an instruction is counted at most once.
            c.registers += is_register_compare(ins->opcode);
            if (is_immediate_compare(ins->opcode)) {
                ++c.immediate;
                c.last_imm = ins->inst_imm;
            }
        }
    }
    vorn_destroy_compile(cfg);
    return c;
}

TEST_F(JitE2eCompareImm, ConstantBecomesTheImmediate)
{
    const struct {
        const char *name;
        int64_t imm;
    } cases[] = {{"GtK", 1000}, {"LongLtK", -5}, {"EqK", 77}};
    for (const auto &c : cases) {
        Compares seen = compares_of(c.name);
        EXPECT_EQ(seen.registers, 0) << c.name;
        EXPECT_EQ(seen.immediate, 1) << c.name;
        // The constant must survive unchanged: rewriting x > 1000 as x >= 1001 would give the same
        // results but fail here.
        EXPECT_EQ(seen.last_imm, c.imm) << c.name;
    }
}

TEST_F(JitE2eCompareImm, ResultsMatchCpp)
{
    uint32_t opts = e2e::default_opts();
    auto gt = reinterpret_cast<int32_t (*)(int32_t)>(e2e::compile_unpublished_in("CmpImm", "K", "GtK", 1, opts));
    auto lt = reinterpret_cast<int32_t (*)(int64_t)>(e2e::compile_unpublished_in("CmpImm", "K", "LongLtK", 1, opts));
    auto eq = reinterpret_cast<int32_t (*)(int32_t)>(e2e::compile_unpublished_in("CmpImm", "K", "EqK", 1, opts));
    ASSERT_TRUE(gt && lt && eq);
    // Each constant appears with both neighbours, such as 76, 77, 78. All values fit in int32, so
    // the casts for gt and eq lose nothing.
    const int64_t xs[] = {std::numeric_limits<int32_t>::min(), -6, -5, -4, 0, 76, 77, 78, 999, 1000, 1001,
                          std::numeric_limits<int32_t>::max()};
    for (int64_t x : xs) {
        // The bool promotes to 0 or 1, so a true result must be exactly 1, not just nonzero.
        EXPECT_EQ(gt(int32_t(x)), x > 1000) << x;
        EXPECT_EQ(eq(int32_t(x)), x == 77) << x;
        EXPECT_EQ(lt(x), x < -5) << x;
    }
    // These extremes do not fit in int32 and go to lt alone. The low half of the minimum is 0, so
    // a 32-bit compare with -5 would return 0 here.
    EXPECT_EQ(lt(std::numeric_limits<int64_t>::min()), 1);
    EXPECT_EQ(lt(std::numeric_limits<int64_t>::max()), 0);
}

} // namespace
