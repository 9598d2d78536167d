// Core-library calls the importer expands inline (class Imp.Intrins of tests/jit/il/intrinsics.il):
// Object.GetType as two loads, Object's constructor as nothing, Math of a double constant folded
// when its argument is in range, Math.Sqrt and Abs as one instruction, integer Min and Max as a
// conditional move, Round, Floor and Ceiling of a double as one SSE4.1 rounding; each stays a
// call without the intrinsics option, and what no table names stays a call with it. Also span
// checks under abcrem, HasFlag over two boxes, bitwise equatability, spans over a field's image
// data, and the vector element checks of ThrowHelper.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <initializer_list>
#include <string>
#include <vector>

#include "engine/runtime/debug-options.h"
#include "engine/compile/optimization-flags.h"
#include "icall/registry/jit-icall-reg.h"
#include "import-test-support.h"
#include "jit/driver/jit-driver.h"
#include "jit/front/jit-import-helpers.h"
#include "jit/front/jit-intrinsics.h"
#include "jit/ir/jit-cfg.h"
#include "jit/ir/jit-ir.h"
#include "jit/ir/jit-print.h"
#include "engine/generic-sharing/generic-sharing.h"
#include "metadata/class/class-lookup.h"
#include "metadata/class/class-methods-slots.h"
#include "metadata/class/method-sig-body.h"
#include "metadata/class/class-services.h"
#include "metadata/class/class-members-query.h"
#include "metadata/types/metadata-types.h"
#include "utils/os/vorn-hwcap.h"
#include "vm/objects/object-layout.h"

using namespace import_test;

namespace {

struct JitImportIntrinsics : ::testing::Test {
    static void SetUpTestSuite() { ASSERT_TRUE(load_fixture()); }
};

struct IntrinsUnit {
    VornCfg *cfg;
    IntrinsUnit(const char *method, uint32_t extra_opts, bool intrins = true)
    {
        VornMethod *m = fixture_method("Intrins", method);
        EXPECT_NE(m, nullptr) << method;
        cfg = compile(m, extra_opts);
        if (!intrins) {
            vorn_destroy_compile(cfg);
            // compile()'s option set less the intrinsics (inlining stays off).
            constexpr uint32_t off = VORN_OPT_CONSPROP | VORN_OPT_COPYPROP | VORN_OPT_DEADCE | VORN_OPT_INLINE |
                                     VORN_OPT_BRANCH | VORN_OPT_CMOV | VORN_OPT_INTRINS;
            cfg = mini_method_compile(m, (VORN_OPT_BUILTIN_DEFAULT & ~off) | extra_opts, 0, 1, -1);
        }
        EXPECT_EQ(failure_text(cfg), "") << method;
    }
    ~IntrinsUnit() { vorn_destroy_compile(cfg); }
    std::vector<VornInst *> all() const
    {
        std::vector<VornInst *> out;
        for (VornBasicBlock *bb = cfg->entry_bb; bb; bb = bb->next_bb)
            for (VornInst *ins = bb->code; ins; ins = ins->next)
                out.push_back(ins);
        return out;
    }
    bool has(int opcode) const
    {
        for (VornInst *ins : all())
            if (ins->opcode == opcode)
                return true;
        return false;
    }
    bool calls() const
    {
        for (VornInst *ins : all())
            if (std::string(vorn_inst_name(ins->opcode)).find("call") != std::string::npos)
                return true;
        return false;
    }
    // The values of the double constants the unit holds.
    std::vector<double> r8_constants() const
    {
        std::vector<double> out;
        for (VornInst *ins : all())
            if (ins->opcode == OP_R8CONST)
                out.push_back(*static_cast<double *>(ins->inst_p0));
        return out;
    }
};

// Lets a fixture method call the core library's assembly-internal methods (Array's generic element
// access, IsBitwiseEquatable, ThrowHelper), as the library's own code does.
void skip_access_checks(std::initializer_list<const char *> methods)
{
    for (const char *name : methods) {
        VornMethod *m = fixture_method("Intrins", name);
        ASSERT_NE(m, nullptr) << name;
        m->skip_visibility = 1;
    }
}

TEST_F(JitImportIntrinsics, ExpandedMethodsBecomeTheirInstructionAndStayCallsWithoutTheOption)
{
    const struct {
        const char *method;
        int opcode;
        uint32_t extra;
    } cases[] = {
        {"SqrtOf", OP_SQRT, 0},
        {"AbsOf", OP_ABS, 0},
        {"SqrtOfMinusOne", OP_SQRT, 0},
        {"AsinOfTwo", -1, 0},
        {"AtanhOfOne", -1, 0},
        {"SinOf", -1, 0},
        {"MinOf", OP_INT_MIN, VORN_OPT_CMOV},
        {"MaxOfUnsigned", OP_INT_MAX_UN, VORN_OPT_CMOV},
        {"MaxOfLong", OP_LONG_MAX, VORN_OPT_CMOV},
        {"MinOfUnsignedLong", OP_LONG_MIN_UN, VORN_OPT_CMOV},
        {"MinOfDouble", -1, VORN_OPT_CMOV},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.method);
        {
            IntrinsUnit unit(c.method, c.extra);
            if (c.opcode >= 0) {
                EXPECT_TRUE(unit.has(c.opcode));
                EXPECT_FALSE(unit.calls());
            } else {
                EXPECT_TRUE(unit.calls()) << "not in any table: stays a call";
            }
        }
        if (c.opcode >= 0) {
            IntrinsUnit plain(c.method, c.extra, false);
            EXPECT_FALSE(plain.has(c.opcode));
            EXPECT_TRUE(plain.calls());
        }
    }
    // Without the conditional-move option integer Min and Max stay calls.
    IntrinsUnit min("MinOf", 0);
    EXPECT_FALSE(min.has(OP_INT_MIN));
}

TEST_F(JitImportIntrinsics, MathOfAnInRangeConstantFoldsToTheLibraryResult)
{
    const struct {
        const char *method;
        double expected;
    } cases[] = {
        {"SqrtOfFour", std::sqrt(4.0)},
        {"AcoshOfOne", std::acosh(1.0)},
        {"RoundOfTwoAndAHalf", 2.0},
        {"RoundOfMinusPointFour", -0.0},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.method);
        IntrinsUnit unit(c.method, 0);
        EXPECT_FALSE(unit.calls());
        std::vector<double> constants = unit.r8_constants();
        ASSERT_EQ(constants.size(), 1u) << "the argument's constant is gone";
        EXPECT_EQ(std::memcmp(&constants[0], &c.expected, sizeof(double)), 0) << constants[0];
    }
}

// Each folding row at an argument inside its range gives the math library's value as the only
// constant left; at an argument outside it (or an infinite one for the periodic functions, or a
// method no row names) the call and its argument stay. NaN passes the "not infinite" test only.
// Round of a value just below one half and of 2^64 pins the exact rounding: x + 0.5 would carry
// the first up to 1, and 2^64 has no 64-bit integer to round-trip through.
TEST_F(JitImportIntrinsics, EveryFoldingRowFoldsInsideItsRangeOnly)
{
    // The arguments are read through volatile so that the expected values come from the math
    // library at run time, as the folded ones do, not from the host compiler's own evaluation.
    static volatile double half_v = 0.5, two_v = 2.0, twenty_seven_v = 27.0;
    const double half = half_v, two = two_v, twenty_seven = twenty_seven_v;
    const double nan = std::nan("");
    const double two_to_64 = 18446744073709551616.0;
    const struct {
        const char *method;
        double expected;
    } folded[] = {
        {"FoldAbsOfMinusThree", 3.0},
        {"FoldAsinOfHalf", std::asin(half)},
        {"FoldAsinhOfTwo", std::asinh(two)},
        {"FoldAcosOfHalf", std::acos(half)},
        {"FoldAtanOfTwo", std::atan(two)},
        {"FoldAtanhOfHalf", std::atanh(half)},
        {"FoldCosOfTwo", std::cos(two)},
        {"FoldCbrtOfTwentySeven", std::cbrt(twenty_seven)},
        {"FoldCoshOfTwo", std::cosh(two)},
        {"FoldSinOfTwo", std::sin(two)},
        {"FoldSinhOfTwo", std::sinh(two)},
        {"FoldTanOfTwo", std::tan(two)},
        {"FoldTanhOfTwo", std::tanh(two)},
        {"FoldSinOfNaN", nan},
        {"FoldRoundOfThreeAndAHalf", 4.0},
        {"FoldRoundOfMinusTwoAndAHalf", -2.0},
        {"FoldRoundOfMinusPointThree", -0.0},
        {"FoldRoundOfJustBelowAHalf", 0.0},
        {"FoldRoundOfTwoToTheSixtyFour", two_to_64},
    };
    for (const auto &c : folded) {
        SCOPED_TRACE(c.method);
        IntrinsUnit unit(c.method, 0);
        EXPECT_FALSE(unit.calls());
        std::vector<double> constants = unit.r8_constants();
        ASSERT_EQ(constants.size(), 1u) << "the argument's constant is gone";
        if (std::isnan(c.expected))
            EXPECT_TRUE(std::isnan(constants[0]));
        else
            EXPECT_EQ(std::memcmp(&constants[0], &c.expected, sizeof(double)), 0) << constants[0];
    }
    const struct {
        const char *method;
        double argument;
    } kept[] = {
        {"AsinOfTwo", 2.0},
        {"AtanhOfOne", 1.0},
        {"KeepAcosOfTwo", 2.0},
        {"KeepAcoshOfHalf", 0.5},
        {"KeepAsinOfNaN", nan},
        {"KeepSinOfInfinity", HUGE_VAL},
        {"KeepCosOfMinusInfinity", -HUGE_VAL},
        {"KeepTanOfInfinity", HUGE_VAL},
        {"KeepExpOfOne", 1.0},
        {"RoundWithDigitsOfTwoAndAHalf", 2.5},
    };
    for (const auto &c : kept) {
        SCOPED_TRACE(c.method);
        IntrinsUnit unit(c.method, 0);
        EXPECT_TRUE(unit.calls());
        std::vector<double> constants = unit.r8_constants();
        ASSERT_EQ(constants.size(), 1u) << "the argument stays the only constant";
        if (std::isnan(c.argument))
            EXPECT_TRUE(std::isnan(constants[0]));
        else
            EXPECT_EQ(constants[0], c.argument);
    }
}

// Math.Round with a digit count and Math.Abs of an Int32 are neither folded nor turned into an
// instruction: each stays a call, whatever its argument and whatever the CPU offers.
TEST_F(JitImportIntrinsics, RoundWithDigitsAndIntegerAbsStayCalls)
{
    const struct {
        const char *method;
        int absent;
    } cases[] = {
        {"RoundWithDigitsOf", OP_ROUNDP},
        {"AbsOfInt", OP_ABS},
        {"AbsOfIntConstant", OP_ABS},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.method);
        IntrinsUnit unit(c.method, VORN_OPT_CMOV);
        EXPECT_TRUE(unit.calls());
        EXPECT_FALSE(unit.has(c.absent));
        EXPECT_FALSE(unit.has(OP_EXTRACT_R8));
        EXPECT_TRUE(unit.r8_constants().empty());
    }
}

// Round, Floor and Ceiling of a double: with SSE4.1 the value goes through lane 0 of a vector
// register rounded by the mode's immediate; without it (the detected flag cleared) each stays a
// call, as does the float32 Floor of MathF and anything without the intrinsics option.
TEST_F(JitImportIntrinsics, RoundingOfADoubleIsOneRoundingInstructionWithSse41)
{
    const struct {
        const char *method;
        int mode;
    } cases[] = {{"RoundOf", VORN_ROUND_NEAREST_EVEN}, {"FloorOf", VORN_ROUND_DOWN}, {"CeilingOf", VORN_ROUND_UP}};
    bool detected = vorn_hwcap_x86_has_sse41 != 0;
    for (const auto &c : cases) {
        SCOPED_TRACE(c.method);
        if (detected) {
            IntrinsUnit unit(c.method, 0);
            EXPECT_FALSE(unit.calls());
            std::vector<VornInst *> all = unit.all();
            auto round = std::find_if(all.begin(), all.end(), [](VornInst *i) { return i->opcode == OP_ROUNDP; });
            ASSERT_NE(round, all.end());
            EXPECT_EQ((*round)->inst_c0, c.mode);
            EXPECT_EQ((*round)->inst_c1, VORN_TYPE_R8);
            EXPECT_EQ((*round)->dreg, (*round)->sreg1) << "rounded in place";
            ASSERT_NE(round + 1, all.end());
            EXPECT_EQ(round[1]->opcode, OP_EXTRACT_R8);
            EXPECT_EQ(round[1]->inst_c0, 0);
            EXPECT_EQ(round[1]->sreg1, (*round)->dreg);
            IntrinsUnit plain(c.method, 0, false);
            EXPECT_FALSE(plain.has(OP_ROUNDP));
            EXPECT_TRUE(plain.calls());
        }
        int32_t saved = vorn_hwcap_x86_has_sse41;
        vorn_hwcap_x86_has_sse41 = 0;
        {
            IntrinsUnit without(c.method, 0);
            EXPECT_FALSE(without.has(OP_ROUNDP));
            EXPECT_TRUE(without.calls());
        }
        vorn_hwcap_x86_has_sse41 = saved;
    }
    IntrinsUnit single("FloorOfSingle", 0);
    EXPECT_FALSE(single.has(OP_ROUNDP));
    EXPECT_TRUE(single.calls());
}

// String, Array, RuntimeHelpers, Interlocked and Volatile calls expanded inline: no call is left,
// the instruction that carries the operation is there, and each is a call without the option.
TEST_F(JitImportIntrinsics, CoreLibraryCallsBecomeLoadsConstantsAndAtomicInstructions)
{
    const struct {
        const char *method;
        int opcode;  // -1: a constant, no instruction of its own
    } cases[] = {
        {"StringLength", OP_STRLEN},             {"StringChar", OP_LOADU2_MEMBASE},
        {"ArrayLength", OP_LOADI4_MEMBASE},      {"ArrayRank", OP_LOADU1_MEMBASE},
        {"RefsOfInt", -1},                       {"VectorAccelerated", -1},
        {"Increment", OP_ATOMIC_ADD_I4},         {"AddLong", OP_ATOMIC_ADD_I8},
        {"ExchangeInt", OP_ATOMIC_EXCHANGE_I4},  {"CasObject", OP_ATOMIC_CAS_I8},
        {"ReadLong", OP_ATOMIC_LOAD_I8},         {"VolatileReadInt", OP_ATOMIC_LOAD_I4},
        {"VolatileWriteBool", OP_ATOMIC_STORE_U1}, {"Barrier", OP_MEMORY_BARRIER},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.method);
        IntrinsUnit unit(c.method, 0);
        EXPECT_FALSE(unit.calls());
        if (c.opcode >= 0) {
            EXPECT_TRUE(unit.has(c.opcode)) << vorn_inst_name(c.opcode);
        }
        IntrinsUnit plain(c.method, 0, false);
        EXPECT_TRUE(plain.calls());
    }
    // Barrier kinds: the interlocked 64-bit read is full, a volatile read acquires, a volatile
    // write releases; a reference compare-and-swap is preceded by a release barrier.
    const struct {
        const char *method;
        int opcode;
        uint64_t kind;
    } kinds[] = {{"ReadLong", OP_ATOMIC_LOAD_I8, 3},
                 {"VolatileReadInt", OP_ATOMIC_LOAD_I4, 1},
                 {"VolatileWriteBool", OP_ATOMIC_STORE_U1, 2},
                 {"CasObject", OP_MEMORY_BARRIER, 2}};
    for (const auto &k : kinds) {
        SCOPED_TRACE(k.method);
        IntrinsUnit unit(k.method, 0);
        bool found = false;
        for (VornInst *ins : unit.all())
            if (ins->opcode == k.opcode && ins->backend == k.kind)
                found = true;
        EXPECT_TRUE(found);
    }
}

// Two well-known static fields load as constants, with or without the intrinsics option: the
// little-endian flag as int32 1, IntPtr.Zero as a pointer-sized 0; no static data is read.
TEST_F(JitImportIntrinsics, KnownStaticFieldsAreConstants)
{
    const struct {
        const char *method;
        int opcode;
        int64_t value;
        VornStackType type;
    } cases[] = {{"LittleEndian", OP_ICONST, 1, EVAL_STACK_INT32},
                 {"ZeroPointer", OP_I8CONST, 0, EVAL_STACK_NATIVE_INT}};
    for (const auto &c : cases) {
        for (bool intrins : {true, false}) {
            SCOPED_TRACE(std::string(c.method) + (intrins ? "" : " without intrins"));
            IntrinsUnit unit(c.method, 0, intrins);
            std::vector<VornInst *> all = unit.all();
            auto constant = std::find_if(all.begin(), all.end(), [&](VornInst *i) { return i->opcode == c.opcode; });
            ASSERT_NE(constant, all.end());
            EXPECT_EQ((*constant)->inst_c0, c.value);
            EXPECT_EQ((*constant)->type, c.type);
            for (VornInst *ins : all) {
                std::string name = vorn_inst_name(ins->opcode);
                EXPECT_EQ(name.find("load"), std::string::npos) << name;
            }
        }
    }
}

TEST_F(JitImportIntrinsics, GetTypeReadsTheVtablesTypeWordAndObjectsConstructorIsNothing)
{
    IntrinsUnit get_type("TypeOf", 0);
    EXPECT_FALSE(get_type.calls());
    std::vector<VornInst *> loads;
    for (VornInst *ins : get_type.all())
        if (ins->opcode == OP_LOAD_MEMBASE)
            loads.push_back(ins);
    ASSERT_GE(loads.size(), 2u);
    VornInst *vtable = loads[loads.size() - 2], *type = loads.back();
    EXPECT_EQ(vtable->inst_offset, 0);
    EXPECT_NE(vtable->flags & VORN_INST_FAULT, 0) << "a null receiver faults on the vtable load";
    EXPECT_EQ(type->sreg1, vtable->dreg);
    EXPECT_EQ(type->inst_offset, (int64_t)offsetof(VornVtable, type));
    EXPECT_EQ(type->type, EVAL_STACK_OBJECT);

    IntrinsUnit ctor(".ctor", 0);
    EXPECT_FALSE(ctor.calls());
    IntrinsUnit ctor_call(".ctor", 0, false);
    EXPECT_TRUE(ctor_call.calls());
}

// Monitor entry: the fast helper, a 32-bit compare of its answer with 0, a branch around the
// blocking helper when it is non-zero, then the blocking helper with the same argument registers;
// the lock-taken form uses the v4 pair. Exit is not expanded; nothing is expanded without the option.
TEST_F(JitImportIntrinsics, MonitorEnterTriesTheFastHelperBeforeTheBlockingOne)
{
    const struct {
        const char *method;
        VornJitICallId fast, slow;
        int args;
    } cases[] = {
        {"MonitorEnter", VORN_JIT_ICALL_vorn_monitor_enter_fast, VORN_JIT_ICALL_vorn_monitor_enter_internal, 1},
        {"MonitorEnterFlag", VORN_JIT_ICALL_vorn_monitor_enter_v4_fast, VORN_JIT_ICALL_vorn_monitor_enter_v4_internal,
         2},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.method);
        IntrinsUnit unit(c.method, 0);
        std::vector<VornCallInst *> helper_calls;
        VornInst *compare = nullptr, *branch = nullptr;
        for (VornInst *ins : unit.all()) {
            std::string name = vorn_inst_name(ins->opcode);
            if (name.find("call") != std::string::npos)
                helper_calls.push_back(reinterpret_cast<VornCallInst *>(ins));
            if (ins->opcode == OP_ICOMPARE_IMM && !helper_calls.empty() && !compare)
                compare = ins;
            if (ins->opcode == OP_INT_BNE_UN && compare && !branch)
                branch = ins;
        }
        ASSERT_EQ(helper_calls.size(), 2u);
        EXPECT_EQ(helper_calls[0]->icall_id, (int32_t)c.fast);
        EXPECT_EQ(helper_calls[1]->icall_id, (int32_t)c.slow);
        ASSERT_NE(compare, nullptr);
        EXPECT_EQ(compare->sreg1, helper_calls[0]->inst.dreg);
        EXPECT_EQ(compare->inst_imm, 0);
        ASSERT_NE(branch, nullptr);
        VornBasicBlock *end = branch->inst_true_bb;
        ASSERT_NE(end, nullptr);
        // The blocking call lies between the branch and its target: only the fast path skips it.
        bool slow_before_end = false;
        for (VornBasicBlock *bb = unit.cfg->entry_bb; bb && bb != end; bb = bb->next_bb)
            for (VornInst *ins = bb->code; ins; ins = ins->next)
                slow_before_end |= ins == &helper_calls[1]->inst;
        EXPECT_TRUE(slow_before_end);
        IntrinsUnit plain(c.method, 0, false);
        for (VornInst *ins : plain.all()) {
            if (std::string(vorn_inst_name(ins->opcode)).find("call") != std::string::npos) {
                EXPECT_NE(reinterpret_cast<VornCallInst *>(ins)->icall_id, (int32_t)c.fast);
            }
        }
    }
    IntrinsUnit exit("MonitorExit", 0);
    EXPECT_TRUE(exit.calls());
}

// Thread.SpinWait's hint becomes the relaxed no-op (pause) instead of a call.
TEST_F(JitImportIntrinsics, SpinWaitHintIsARelaxedNop)
{
    VornMethod *spin = vorn_class_get_method_from_name(vorn_defaults.thread_class, "SpinWait", 1);
    ASSERT_NE(spin, nullptr);
    VornCfg *cfg = compile(spin, 0);
    ASSERT_EQ(failure_text(cfg), "");
    bool relaxed = false, calls = false;
    for (VornBasicBlock *bb = cfg->entry_bb; bb; bb = bb->next_bb)
        for (VornInst *ins = bb->code; ins; ins = ins->next) {
            relaxed |= ins->opcode == OP_RELAXED_NOP;
            calls |= std::string(vorn_inst_name(ins->opcode)).find("call") != std::string::npos;
        }
    vorn_destroy_compile(cfg);
    EXPECT_TRUE(relaxed);
    EXPECT_FALSE(calls);
}

// Type-object equality decided by the classes where they settle it and
// Activator.CreateInstance<T> of a value type as constants; what the classes leave open stays a
// pointer compare or a call.
TEST_F(JitImportIntrinsics, TypeAndActivatorQueriesFoldWhereTheClassesDecide)
{
    const struct {
        const char *method;
        int64_t folded;  // -1: a run-time compare stays
        int compare_result;
    } cases[] = {
        {"TypeEqIntInt", 1, -1},     {"TypeEqIntLong", 0, -1},   {"TypeNeIntLong", 1, -1},
        {"TypeEqIntStruct", 0, -1},  {"TypeEqStringObject", -1, OP_LONG_CEQ},
        {"CreateInt", 0, -1},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.method);
        IntrinsUnit unit(c.method, 0);
        EXPECT_FALSE(unit.calls());
        if (c.folded >= 0) {
            EXPECT_FALSE(unit.has(OP_COMPARE));
            std::vector<VornInst *> all = unit.all();
            bool constant = std::any_of(all.begin(), all.end(), [&](VornInst *i) {
                return i->opcode == OP_ICONST && i->inst_c0 == c.folded;
            });
            EXPECT_TRUE(constant);
        } else {
            EXPECT_TRUE(unit.has(OP_COMPARE));
            EXPECT_TRUE(unit.has(c.compare_result));
        }
        IntrinsUnit plain(c.method, 0, false);
        EXPECT_TRUE(plain.calls());
    }
    IntrinsUnit of_class("CreatePlain", 0);
    EXPECT_TRUE(of_class.calls()) << "a class's instance is made by the call";
}

// An unaligned block copy of a constant 16 bytes is sixteen byte loads and stores; 24 bytes is more
// than alignment 1 allows inline and calls the copy helper.
TEST_F(JitImportIntrinsics, UnalignedBlockCopyIsBytePairsUpToSixteen)
{
    IntrinsUnit sixteen("CopyUnaligned16", 0);
    EXPECT_FALSE(sixteen.calls());
    int loads = 0, stores = 0;
    for (VornInst *ins : sixteen.all()) {
        loads += ins->opcode == OP_LOADI1_MEMBASE;
        stores += ins->opcode == OP_STOREI1_MEMBASE_REG;
    }
    EXPECT_EQ(loads, 16);
    EXPECT_EQ(stores, 16);
    IntrinsUnit twenty_four("CopyUnaligned24", 0);
    EXPECT_TRUE(twenty_four.calls());
    EXPECT_FALSE(twenty_four.has(OP_LOADI1_MEMBASE));
}

// Span indexing: an unsigned compare of the length field against the index raising
// IndexOutOfRangeException; with `unsafe` no check at all; with abcrem one removable check.
TEST_F(JitImportIntrinsics, SpanIndexingChecksTheLengthUnlessUnsafe)
{
    IntrinsUnit checked("SpanItem", 0);
    EXPECT_FALSE(checked.calls());
    EXPECT_TRUE(checked.has(OP_AMD64_ICOMPARE_MEMBASE_REG));
    EXPECT_TRUE(checked.has(OP_COND_EXC_LE_UN));
    IntrinsUnit unchecked("SpanItem", VORN_OPT_UNSAFE);
    EXPECT_FALSE(unchecked.calls());
    EXPECT_FALSE(unchecked.has(OP_COND_EXC_LE_UN));
    EXPECT_FALSE(unchecked.has(OP_BOUNDS_CHECK));
    EXPECT_FALSE(unchecked.has(OP_AMD64_ICOMPARE_MEMBASE_REG));
}

// With abcrem the span's check is one removable instruction carrying the exception's name, not
// the compare and conditional throw.
TEST_F(JitImportIntrinsics, SpanIndexingUnderAbcremIsOneRemovableCheck)
{
    IntrinsUnit unit("SpanItem", VORN_OPT_ABCREM);
    EXPECT_FALSE(unit.calls());
    std::vector<VornInst *> all = unit.all();
    auto check = std::find_if(all.begin(), all.end(), [](VornInst *i) { return i->opcode == OP_BOUNDS_CHECK; });
    ASSERT_NE(check, all.end());
    EXPECT_STREQ(static_cast<const char *>((*check)->inst_p0), "IndexOutOfRangeException");
    EXPECT_NE((*check)->flags & VORN_INST_FAULT, 0);
    EXPECT_FALSE(unit.has(OP_COND_EXC_LE_UN));
    EXPECT_NE(unit.cfg->flags & CFG_NEEDS_DECOMPOSE, 0u) << "decomposed later if it stays";
}

// Array's generic element access: the element's address checked against the length, then a typed
// load and store; a reference stored into an array gets the release barrier (unless the weak memory
// model is chosen) and the collector's write barrier.
TEST_F(JitImportIntrinsics, GenericArrayValuesAreCheckedLoadsAndStores)
{
    skip_access_checks({"GenericGetInt", "GenericSetObject"});
    IntrinsUnit get("GenericGetInt", 0);
    EXPECT_FALSE(get.calls());
    EXPECT_TRUE(get.has(OP_LOADI4_MEMBASE));
    EXPECT_TRUE(get.has(OP_COND_EXC_LE_UN)) << "an index outside the array throws";
    for (bool weak : {false, true}) {
        SCOPED_TRACE(weak ? "weak memory model" : "default memory model");
        int32_t saved = mini_debug_options.weak_memory_model;
        mini_debug_options.weak_memory_model = weak;
        {
            IntrinsUnit set("GenericSetObject", 0);
            EXPECT_FALSE(set.calls());
            EXPECT_TRUE(set.has(OP_COND_EXC_LE_UN));
            EXPECT_TRUE(set.has(OP_CARD_TABLE_WBARRIER));
            bool release = false;
            for (VornInst *ins : set.all())
                release |= ins->opcode == OP_MEMORY_BARRIER && ins->backend == 2;
            EXPECT_EQ(release, !weak);
        }
        mini_debug_options.weak_memory_model = saved;
    }
    IntrinsUnit plain("GenericGetInt", 0, false);
    EXPECT_TRUE(plain.calls());
}

// Enum.HasFlag over `box value` and `box constant` of one enum: the boxes go and the test is an
// and, a compare and an equality on the unboxed value; without the option it is the call.
TEST_F(JitImportIntrinsics, HasFlagOverTwoBoxesTestsTheUnboxedValue)
{
    IntrinsUnit unit("HasFlagOfBoxes", 0);
    EXPECT_FALSE(unit.calls());
    EXPECT_FALSE(unit.has(OP_BOX));
    EXPECT_FALSE(unit.has(OP_BOX_ICONST));
    std::vector<VornInst *> all = unit.all();
    auto and_op = std::find_if(all.begin(), all.end(), [](VornInst *i) { return i->opcode == OP_INT_AND; });
    ASSERT_NE(and_op, all.end());
    auto flag = std::find_if(all.begin(), all.end(), [&](VornInst *i) { return i->dreg == (*and_op)->sreg2; });
    ASSERT_NE(flag, all.end());
    EXPECT_EQ((*flag)->opcode, OP_ICONST) << "the boxed constant became a plain constant";
    EXPECT_EQ((*flag)->inst_c0, 2);
    EXPECT_TRUE(unit.has(OP_INT_CEQ));
    IntrinsUnit plain("HasFlagOfBoxes", 0, false);
    EXPECT_TRUE(plain.calls());
}

// IsBitwiseEquatable: a float has two zeros and many NaNs, so 0; an enum goes by its base type.
TEST_F(JitImportIntrinsics, BitwiseEquatabilityIsAConstantByTheUnderlyingType)
{
    skip_access_checks({"BitwiseOfSingle", "BitwiseOfSmall"});
    const struct {
        const char *method;
        int64_t value;
    } cases[] = {{"BitwiseOfSingle", 0}, {"BitwiseOfSmall", 1}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.method);
        IntrinsUnit unit(c.method, 0);
        EXPECT_FALSE(unit.calls());
        std::vector<VornInst *> all = unit.all();
        EXPECT_TRUE(std::any_of(all.begin(), all.end(),
                                [&](VornInst *i) { return i->opcode == OP_ICONST && i->inst_c0 == c.value; }));
        IntrinsUnit plain(c.method, 0, false);
        EXPECT_TRUE(plain.calls());
    }
}

// CreateSpan over a field whose data lies inside the image: the span is built in a local from the
// data's address and the element count (16 bytes of int32: 4). A field whose size would run past
// the image is never expanded: the call stays, and its body refuses the field.
TEST_F(JitImportIntrinsics, CreateSpanExpandsOnlyOverDataInsideTheImage)
{
    IntrinsUnit unit("SpanOfData", 0);
    EXPECT_FALSE(unit.calls());
    std::vector<VornInst *> all = unit.all();
    auto length = std::find_if(all.begin(), all.end(), [](VornInst *i) { return i->opcode == OP_STOREI4_MEMBASE_IMM; });
    ASSERT_NE(length, all.end());
    EXPECT_EQ((*length)->inst_imm, 4);
    VornClass *klass = fixture_method("Intrins", "SpanOfData")->klass;
    VornClassField *field = vorn_class_get_field_from_name_full(klass, "SpanData", nullptr);
    ASSERT_NE(field, nullptr);
    const char *data = vorn_field_get_rva(field, sizeof(int32_t)); // the data as int32 elements
    ASSERT_NE(data, nullptr);
    EXPECT_TRUE(std::any_of(all.begin(), all.end(), [&](VornInst *i) {
        return i->opcode == OP_I8CONST && i->inst_c0 == (int64_t)(intptr_t)data;
    })) << "the span points at the field's own data";
    IntrinsUnit past("SpanPastTheImage", 0);
    EXPECT_TRUE(past.calls());
    EXPECT_FALSE(past.has(OP_STOREI4_MEMBASE_IMM));
    IntrinsUnit plain("SpanOfData", 0, false);
    EXPECT_TRUE(plain.calls());
}

// ThrowHelper's vector element checks are nothing for the twelve vector element types and stay
// calls (which throw) for any other type argument.
TEST_F(JitImportIntrinsics, VectorElementChecksVanishForVectorElementTypes)
{
    skip_access_checks({"VectorCheckOfInt", "VectorCheckOfBool", "VectorCheckOfChar"});
    IntrinsUnit supported("VectorCheckOfInt", 0);
    EXPECT_FALSE(supported.calls());
    for (const char *method : {"VectorCheckOfBool", "VectorCheckOfChar"}) {
        SCOPED_TRACE(method);
        IntrinsUnit unit(method, 0);
        EXPECT_TRUE(unit.calls());
    }
    IntrinsUnit plain("VectorCheckOfInt", 0, false);
    EXPECT_TRUE(plain.calls());
}

// An exchange of a reference is a release barrier, the 8-byte exchange and the collector's write
// barrier; with "weak-memory-model" the release barrier goes. And and Or have no instruction on
// this machine and stay calls.
TEST_F(JitImportIntrinsics, ReferenceExchangeBarriersAndUnsupportedAtomicsStayCalls)
{
    for (bool weak : {false, true}) {
        SCOPED_TRACE(weak ? "weak memory model" : "default memory model");
        int32_t saved = mini_debug_options.weak_memory_model;
        mini_debug_options.weak_memory_model = weak;
        {
            IntrinsUnit unit("ExchangeObject", 0);
            EXPECT_TRUE(unit.has(OP_ATOMIC_EXCHANGE_I8));
            bool release = false;
            for (VornInst *ins : unit.all())
                release |= ins->opcode == OP_MEMORY_BARRIER && ins->backend == 2;
            EXPECT_EQ(release, !weak);
            EXPECT_TRUE(unit.has(OP_CARD_TABLE_WBARRIER)) << "the write barrier follows";
            EXPECT_FALSE(unit.calls());
        }
        mini_debug_options.weak_memory_model = saved;
    }
    for (const char *method : {"AndInt", "OrInt"}) {
        SCOPED_TRACE(method);
        IntrinsUnit unit(method, 0);
        EXPECT_TRUE(unit.calls());
        EXPECT_FALSE(unit.has(OP_ATOMIC_AND_I4));
        EXPECT_FALSE(unit.has(OP_ATOMIC_OR_I4));
    }
}

// The opcodes of a unit in emission order, for checking that a sequence appears in it.
bool appears_in_order(const IntrinsUnit &unit, std::initializer_list<int> opcodes)
{
    auto want = opcodes.begin();
    for (VornInst *ins : unit.all())
        if (want != opcodes.end() && ins->opcode == *want)
            ++want;
    return want == opcodes.end();
}

VornInst *first_of(const IntrinsUnit &unit, int opcode)
{
    for (VornInst *ins : unit.all())
        if (ins->opcode == opcode)
            return ins;
    return nullptr;
}

// A floating-point exchange works on the value's bits: the value moves into an integer register
// of its width, that register is exchanged, and the old bits move back into a floating-point
// register, which is the result.
TEST_F(JitImportIntrinsics, FloatingPointExchangeGoesThroughIntegerRegisters)
{
    const struct {
        const char *method;
        int to_int, exchange, to_float;
    } cases[] = {
        {"ExchangeDouble", OP_MOVE_F_TO_I8, OP_ATOMIC_EXCHANGE_I8, OP_MOVE_I8_TO_F},
        {"ExchangeSingle", OP_MOVE_F_TO_I4, OP_ATOMIC_EXCHANGE_I4, OP_MOVE_I4_TO_F},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.method);
        IntrinsUnit unit(c.method, 0);
        EXPECT_FALSE(unit.calls());
        ASSERT_TRUE(appears_in_order(unit, {c.to_int, c.exchange, c.to_float}));
        VornInst *to_int = first_of(unit, c.to_int), *exchange = first_of(unit, c.exchange);
        VornInst *to_float = first_of(unit, c.to_float);
        EXPECT_EQ(exchange->sreg2, to_int->dreg) << "the value's bits are exchanged";
        EXPECT_EQ(exchange->inst_offset, 0);
        EXPECT_EQ(to_float->sreg1, exchange->dreg) << "the old bits come back as the result";
        IntrinsUnit plain(c.method, 0, false);
        EXPECT_FALSE(plain.has(c.exchange));
    }
}

// Thread's volatile accesses are plain loads and stores fenced by full barriers: the read loads
// then fences, the write fences then stores, and a reference store is followed by the collector's
// write barrier. Volatile.Read of a Boolean is an unsigned byte atomic load that acquires.
TEST_F(JitImportIntrinsics, VolatileAccessesCarryTheirBarriers)
{
    {
        IntrinsUnit read("ThreadVolatileReadSByte", 0);
        EXPECT_FALSE(read.calls());
        EXPECT_TRUE(appears_in_order(read, {OP_LOADI1_MEMBASE, OP_MEMORY_BARRIER}));
        EXPECT_EQ(first_of(read, OP_MEMORY_BARRIER)->backend, (uint64_t)VORN_MEMORY_BARRIER_SEQ);
    }
    {
        IntrinsUnit write("ThreadVolatileWriteObject", 0);
        EXPECT_FALSE(write.calls());
        EXPECT_TRUE(appears_in_order(write, {OP_MEMORY_BARRIER, OP_STORE_MEMBASE_REG, OP_CARD_TABLE_WBARRIER}));
        EXPECT_EQ(first_of(write, OP_MEMORY_BARRIER)->backend, (uint64_t)VORN_MEMORY_BARRIER_SEQ);
    }
    {
        IntrinsUnit boolean("VolatileReadBool", 0);
        EXPECT_FALSE(boolean.calls());
        VornInst *load = first_of(boolean, OP_ATOMIC_LOAD_U1);
        ASSERT_NE(load, nullptr);
        EXPECT_EQ(load->backend, (uint64_t)VORN_MEMORY_BARRIER_ACQ);
    }
    for (const char *method : {"ThreadVolatileReadSByte", "ThreadVolatileWriteObject", "VolatileReadBool"}) {
        SCOPED_TRACE(method);
        IntrinsUnit plain(method, 0, false);
        EXPECT_TRUE(plain.calls());
    }
}

// Unsafe.Add scales the offset by the element's size (12 for a struct of three Int32 fields)
// before adding it; Unsafe.As over a source and a target type is a move of the same reference.
// EnumCompareTo over a Byte-based enum subtracts; over a UInt32-based one it is the difference of
// an unsigned greater-than and an unsigned less-than (-1, 0 or 1).
TEST_F(JitImportIntrinsics, UnsafeArithmeticAndEnumComparisonAreInline)
{
    skip_access_checks({"CompareBytes", "CompareUnsigned"});
    {
        IntrinsUnit add("AddTwelve", 0);
        EXPECT_FALSE(add.calls());
        EXPECT_TRUE(appears_in_order(add, {OP_LONG_MUL, OP_LONG_ADD}));
        bool twelve = false;
        for (VornInst *ins : add.all())
            twelve |= (ins->opcode == OP_ICONST || ins->opcode == OP_I8CONST) && ins->inst_c0 == 12;
        EXPECT_TRUE(twelve) << "the element size of the 12-byte struct";
    }
    {
        IntrinsUnit as("AsLongRef", 0);
        EXPECT_FALSE(as.calls());
        EXPECT_TRUE(as.has(OP_MOVE));
    }
    {
        IntrinsUnit bytes("CompareBytes", 0);
        EXPECT_FALSE(bytes.calls());
        EXPECT_TRUE(bytes.has(OP_INT_SUB));
        EXPECT_FALSE(bytes.has(OP_INT_CGT_UN) || bytes.has(OP_INT_CGT));
    }
    {
        IntrinsUnit unsigned_("CompareUnsigned", 0);
        EXPECT_FALSE(unsigned_.calls());
        EXPECT_TRUE(appears_in_order(unsigned_, {OP_INT_CGT_UN, OP_INT_CLT_UN, OP_INT_SUB}));
        EXPECT_FALSE(unsigned_.has(OP_INT_CGT) || unsigned_.has(OP_INT_CLT));
    }
    for (const char *method : {"AddTwelve", "AsLongRef", "CompareBytes", "CompareUnsigned"}) {
        SCOPED_TRACE(method);
        IntrinsUnit plain(method, 0, false);
        EXPECT_TRUE(plain.calls());
    }
}

// In shared code over a type parameter T with an Int32 sharing constraint, T's type object
// differs from Int64's and from any reference type's; against Int32's it stays open (a run-time
// compare). Each answer over the constrained T sets the value-type-constrained flag. A parameter
// shared as object differs from every value type.
TEST_F(JitImportIntrinsics, ASharedParametersTypeObjectIsComparedByItsConstraint)
{
    VornClass *unsafe = vorn_class_try_load_from_name(vorn_defaults.corlib, "System.Runtime.CompilerServices", "Unsafe");
    ASSERT_NE(unsafe, nullptr);
    VornMethod *read = vorn_class_get_method_from_name(unsafe, "ReadUnaligned", 1);
    ASSERT_NE(read, nullptr);
    VornType *t = vorn_method_signature(read)->ret;
    ASSERT_EQ(t->type, VORN_TYPE_MVAR);
    auto type_object = [](VornClass *klass) {
        VornInst ins{};
        ins.opcode = OP_RTTYPE;
        ins.inst_p0 = klass;
        return ins;
    };
    VornClass *int_shared = vorn_class_from_vorn_type(mini_get_shared_gparam(t, m_class_get_byval_arg(vorn_defaults.int32_class)));
    VornClass *object_shared = vorn_class_from_vorn_type(mini_get_shared_gparam(t, m_class_get_byval_arg(vorn_defaults.object_class)));
    ASSERT_NE(int_shared, nullptr);
    ASSERT_NE(object_shared, nullptr);
    const struct {
        VornClass *first, *second;
        VornRttypeRelation relation;
        bool constrained;
    } cases[] = {
        {int_shared, vorn_defaults.int64_class, VORN_RTTYPE_NOT_EQUAL, true},
        {int_shared, vorn_defaults.int32_class, VORN_RTTYPE_UNKNOWN, true},
        {int_shared, vorn_defaults.string_class, VORN_RTTYPE_NOT_EQUAL, true},
        {object_shared, vorn_defaults.int32_class, VORN_RTTYPE_NOT_EQUAL, false},
        {object_shared, vorn_defaults.string_class, VORN_RTTYPE_UNKNOWN, false},
        {vorn_defaults.int32_class, vorn_defaults.int32_class, VORN_RTTYPE_EQUAL, false},
        {vorn_defaults.string_class, vorn_defaults.object_class, VORN_RTTYPE_UNKNOWN, false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(std::string(c.first->name) + " vs " + c.second->name);
        VornInst a = type_object(c.first), b = type_object(c.second);
        bool constrained = false;
        EXPECT_EQ(get_rttype_ins_relation(nullptr, &a, &b, &constrained), c.relation);
        EXPECT_EQ(constrained, c.constrained);
    }
}

// The reflection rows answer only for the other code generator, so here they stay calls;
// Debugger.Break is the debugger's user-break helper where breakpoints are kept (the default
// policy), never a call of its own body; PtrToStructure of a blittable type is one load;
// an array's data reference is the array plus the elements' offset.
TEST_F(JitImportIntrinsics, ReflectionStaysACallAndInteropQueriesAreLoadsAndOffsets)
{
    const struct {
        const char *method;
        int opcode;  // -1: stays a call
    } cases[] = {
        {"ExecutingAssembly", -1},          {"CurrentMethod", -1},
        {"PtrToInt", OP_LOADI4_MEMBASE},
        {"ArrayDataReference", OP_LONG_ADD_IMM},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.method);
        IntrinsUnit unit(c.method, 0);
        EXPECT_EQ(unit.calls(), c.opcode < 0);
        if (c.opcode >= 0) {
            EXPECT_TRUE(unit.has(c.opcode)) << vorn_inst_name(c.opcode);
            IntrinsUnit plain(c.method, 0, false);
            EXPECT_TRUE(plain.calls());
        }
    }
    IntrinsUnit debugger_break("DebuggerBreak", 0);
    int helper_calls = 0;
    for (VornInst *ins : debugger_break.all())
        if (std::string(vorn_inst_name(ins->opcode)).find("call") != std::string::npos) {
            EXPECT_EQ(reinterpret_cast<VornCallInst *>(ins)->icall_id, (int32_t)VORN_JIT_ICALL_vorn_debugger_agent_user_break);
            ++helper_calls;
        }
    EXPECT_EQ(helper_calls, 1);
    IntrinsUnit data("ArrayDataReference", 0);
    for (VornInst *ins : data.all())
        if (ins->opcode == OP_LONG_ADD_IMM) {
            EXPECT_EQ(ins->inst_imm, (int64_t)VORN_SIZEOF_VORN_ARRAY);
        }
}

} // namespace
