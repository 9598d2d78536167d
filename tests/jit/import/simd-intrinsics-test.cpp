// Vector and x86 instruction-set calls the importer expands (class Imp.Simd of tests/jit/il/simd.il):
// support answers and counts as constants, another assembly's "Vector128" left alone, the SSE4.1
// gate of the Vector128 statics, and the instruction shapes of Abs, Dot, Sum, Ceiling and Floor,
// the most significant bits of 16-bit lanes, an out-of-range constant lane and Lzcnt.X64 typed as
// its signature says; which of the members with bodies of their own expand and which stay calls;
// the trace lines of a verbose unit, and the platform-not-supported call that an unsupported
// instruction method's self-calling body gets.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "eglib/goutput.h"
#include "engine/compile/optimization-flags.h"
#include "import-test-support.h"
#include "jit/amd64/amd64-emit-simd.h"
#include "jit/driver/jit-driver.h"
#include "jit/front/jit-simd-families.h"
#include "jit/ir/jit-ir.h"
#include "jit/ir/jit-print.h"
#include "metadata/class/class-lookup.h"
#include "metadata/class/class-methods-slots.h"
#include "metadata/class/class-services.h"
#include "metadata/class/method-sig-body.h"
#include "metadata/types/metadata-types.h"
#include "utils/os/vorn-hwcap.h"

using namespace import_test;

namespace {

struct JitImportSimd : ::testing::Test {
    static void SetUpTestSuite() { ASSERT_TRUE(load_fixture()); }
};

struct SimdUnit {
    VornCfg *cfg;
    explicit SimdUnit(const char *method, uint32_t extra_opts = 0)
    {
        VornMethod *m = fixture_method("Simd", method);
        EXPECT_NE(m, nullptr) << method;
        cfg = compile(m, extra_opts);
        EXPECT_EQ(failure_text(cfg), "") << method;
    }
    ~SimdUnit() { vorn_destroy_compile(cfg); }
    std::vector<VornInst *> all() const
    {
        std::vector<VornInst *> out;
        for (VornBasicBlock *bb = cfg->entry_bb; bb; bb = bb->next_bb)
            for (VornInst *ins = bb->code; ins; ins = ins->next)
                out.push_back(ins);
        return out;
    }
    int count(int opcode) const
    {
        int n = 0;
        for (VornInst *ins : all())
            n += ins->opcode == opcode;
        return n;
    }
    VornInst *first(int opcode) const
    {
        for (VornInst *ins : all())
            if (ins->opcode == opcode)
                return ins;
        return nullptr;
    }
    bool calls() const
    {
        for (VornInst *ins : all())
            if (std::string(vorn_inst_name(ins->opcode)).find("call") != std::string::npos)
                return true;
        return false;
    }
    bool has_iconst(int64_t value) const
    {
        for (VornInst *ins : all())
            if (ins->opcode == OP_ICONST && ins->inst_c0 == value)
                return true;
        return false;
    }
};

// The processor's SSE4.1 flag forced for one scope.
struct Sse41 {
    int32_t old = vorn_hwcap_x86_has_sse41;
    explicit Sse41(bool on) { vorn_hwcap_x86_has_sse41 = on; }
    ~Sse41() { vorn_hwcap_x86_has_sse41 = old; }
};

TEST_F(JitImportSimd, SupportAnswersAndCounts)
{
    struct Case {
        const char *method;
        bool stays_call;
        int64_t constant;
    };
    bool sse41 = vorn_hwcap_x86_has_sse41 != 0;
    const Case cases[] = {
        {"ForeignAccelerated", true, -1}, {"BoolCount", true, -1}, {"IntCount", false, 4}, {"Sse2Supported", false, 0},
        {"PopcntSupported", false, vorn_hwcap_x86_has_popcnt ? 1 : 0},
        {"LzcntSupported", false, vorn_hwcap_x86_has_lzcnt ? 1 : 0},
        // 256-bit types answer their support properties though no 256-bit code is generated
        {"ByteCount256", false, 32}, {"LongSupported256", false, 1},
        // char and bool are no vector element types
        {"CharSupported", true, -1}, {"NumericsBoolCount", true, -1},
        {"Vector128Accelerated", !sse41, sse41 ? 1 : -1}, {"NumericsAccelerated", false, 1},
        {"SseSupported", false, 0}, {"Sse41Supported", false, 0}, {"AesSupported", false, 0},
        {"X86BaseSupported", false, 0},
    };
    for (const Case &c : cases) {
        SimdUnit u(c.method);
        EXPECT_EQ(u.calls(), c.stays_call) << c.method;
        if (c.constant >= 0) {
            EXPECT_TRUE(u.has_iconst(c.constant)) << c.method;
        }
    }
}

TEST_F(JitImportSimd, WithoutSse41TheStaticsStayCallsAndCountsStillFold)
{
    Sse41 off(false);
    SimdUnit create("CreateOne");
    EXPECT_TRUE(create.calls());
    // the vector expansion declines; the fallback chain's core-library constant answers 0
    SimdUnit accelerated("Vector128Accelerated");
    EXPECT_FALSE(accelerated.calls());
    EXPECT_TRUE(accelerated.has_iconst(0));
    EXPECT_FALSE(accelerated.has_iconst(1));
    SimdUnit count("IntCount");
    EXPECT_FALSE(count.calls());
    EXPECT_TRUE(count.has_iconst(4));
}

TEST_F(JitImportSimd, InstructionShapes)
{
    if (!vorn_hwcap_x86_has_sse41 || !vorn_hwcap_x86_has_ssse3)
        GTEST_SKIP() << "the Vector128 statics need SSE4.1 and SSSE3";
    SimdUnit abs_f("AbsFloat");
    EXPECT_FALSE(abs_f.calls());
    EXPECT_EQ(abs_f.count(OP_XZERO), 1);
    EXPECT_EQ(abs_f.count(OP_NEGATE), 1);
    EXPECT_EQ(abs_f.count(OP_VECTOR_ANDNOT), 1);
    SimdUnit abs_i("AbsInt");
    EXPECT_TRUE(abs_i.calls());
    SimdUnit dot("DotFloat");
    ASSERT_NE(dot.first(OP_SSE41_DPPS_IMM), nullptr);
    EXPECT_EQ(dot.first(OP_SSE41_DPPS_IMM)->inst_c0, 0xF1);
    SimdUnit sum_f("SumFloat");
    EXPECT_EQ(sum_f.count(OP_XOP_X_X_X), 2);
    EXPECT_EQ(sum_f.first(OP_XOP_X_X_X)->inst_c0, SIMD_OP_SSE3_HADDPS);
    SimdUnit sum_s("SumShort");
    EXPECT_EQ(sum_s.count(OP_XOP_X_X_X), 3);
    EXPECT_EQ(sum_s.first(OP_XOP_X_X_X)->inst_c0, SIMD_OP_SSSE3_PHADDW);
    SimdUnit sum_b("SumByte");
    EXPECT_TRUE(sum_b.calls());
    SimdUnit msb("MsbUshort");
    VornInst *mask = msb.first(OP_XCONST);
    ASSERT_NE(mask, nullptr);
    const uint8_t gather[16] = {1, 3, 5, 7, 9, 11, 13, 15, 0x80, 0x80, 0x80, 0x80, 0x80, 0x80, 0x80, 0x80};
    EXPECT_EQ(std::memcmp(mask->inst_p0, gather, 16), 0);
    EXPECT_EQ(msb.count(OP_SSSE3_SHUFFLE), 1);
    ASSERT_NE(msb.first(OP_SSE_MOVMSK), nullptr);
    EXPECT_EQ(msb.first(OP_SSE_MOVMSK)->inst_c1, VORN_TYPE_U1);
}

// Ceiling and Floor round the whole vector: one roundp with the direction's immediate, and in the
// compiled code a roundps / roundpd of a vector register (the vector-bank form, 66 0F 3A 08 / 09).
TEST_F(JitImportSimd, CeilingAndFloorRoundEveryLane)
{
    if (!vorn_hwcap_x86_has_sse41)
        GTEST_SKIP() << "the Vector128 statics need SSE4.1";
    struct Case {
        const char *method;
        int mode, type;
        uint8_t opcode;
    };
    const Case cases[] = {{"CeilingFloat", 0xA, VORN_TYPE_R4, 0x08}, {"FloorDouble", 0x9, VORN_TYPE_R8, 0x09}};
    for (const Case &c : cases) {
        SimdUnit u(c.method);
        EXPECT_FALSE(u.calls()) << c.method;
        ASSERT_EQ(u.count(OP_ROUNDP), 1) << c.method;
        EXPECT_EQ(u.first(OP_ROUNDP)->inst_c0, c.mode) << c.method;
        EXPECT_EQ(u.first(OP_ROUNDP)->inst_c1, c.type) << c.method;
        VornCfg *native = compile_native(fixture_method("Simd", c.method));
        ASSERT_EQ(failure_text(native), "") << c.method;
        int rounds = 0;
        for (int i = 0; i + 4 < native->code_length; i++) {
            const uint8_t *b = native->native_code + i;
            bool reg_form = b[0] == 0x0F && b[1] == 0x3A && b[2] == c.opcode && (b[3] & 0xC0) == 0xC0;
            rounds += reg_form && b[4] == c.mode;
        }
        EXPECT_EQ(rounds, 1) << c.method;
        destroy_native(native);
    }
}

// Lane 2 of a two-lane vector: the range check and its throw, and no insert.
TEST_F(JitImportSimd, AnOutOfRangeConstantLaneThrowsWithoutALaneInstruction)
{
    if (!vorn_hwcap_x86_has_sse41)
        GTEST_SKIP() << "the Vector128 statics need SSE4.1";
    SimdUnit u("WithElementTwoOfDoubles");
    EXPECT_EQ(u.count(OP_INSERT_R8), 0);
    int throws = u.count(OP_COND_EXC_GE_UN) + u.count(OP_COND_EXC_IGE_UN);
    EXPECT_GE(throws, 1);
}

TEST_F(JitImportSimd, WideLeadingZeroCountIsTypedAsItsSignature)
{
    if (!vorn_hwcap_x86_has_lzcnt)
        GTEST_SKIP() << "no LZCNT";
    SimdUnit u("LzcntWide");
    VornInst *lz = u.first(OP_LZCNT64);
    ASSERT_NE(lz, nullptr);
    EXPECT_EQ(lz->type, EVAL_STACK_INT64);
}

// Members that have bodies of their own: the listed ones expand with the shape named (every other
// opcode of the call's result left out), the others (the array form of Create, the indexer,
// Vector256 multiplies of integer lanes and Vector2) stay calls; Vector256 adds each half.
TEST_F(JitImportSimd, MembersWithBodiesExpandOrStayCalls)
{
    if (!vorn_hwcap_x86_has_sse41)
        GTEST_SKIP() << "the Vector128 statics need SSE4.1";
    struct Case {
        const char *method;
        bool stays_call;
        int opcode;   // present exactly `times` times when not a call
        int times;
    };
    const Case cases[] = {
        {"GreaterThanAllInts", false, OP_XEXTRACT, 1},   {"AsIntToFloat", false, OP_XCAST, 1},
        {"MultiplyFloatByScalar", false, OP_EXPAND_R4, 1}, {"ScalarTimesFloatVector", false, OP_EXPAND_R4, 1},
        {"CreateScalarUnsafeFloat", false, OP_INSERT_R4, 1}, {"VectorIntAsFloat", false, OP_XCAST, 1},
        // the constructor stores its broadcast through a receiver that is a pointer
        {"CtorThroughPointer", false, OP_STOREX_MEMBASE, 1},
        {"MultiplyIntByScalar", true, 0, 0},              {"CreateFromArray", true, 0, 0},
        {"ItemOfInts", true, 0, 0},                       {"Vector256Add", false, OP_XBINOP, 2},
        {"Vector256MultiplyInts", true, 0, 0},
        {"Vector2Add", true, 0, 0},
        // a scalar in first place is no vector: declined, not an abort
        {"StaticScalarFirstMultiply", true, 0, 0},
        // a name the Vector128 list does not hold
        {"LoadUnsafeFloat", true, 0, 0},
    };
    for (const Case &c : cases) {
        SimdUnit u(c.method);
        EXPECT_EQ(u.calls(), c.stays_call) << c.method;
        if (!c.stays_call) {
            EXPECT_EQ(u.count(c.opcode), c.times) << c.method;
        }
    }
}

std::string simd_trace_text;
void collect_trace(const char *text) { simd_trace_text += text; }

// In a child whose VORN_VERBOSE_METHOD names the two methods (verbosity 4): bit 0 when the
// Vector128<int>.Count fold printed its "SIMD intrinsic" line with the member's name, bit 1 when
// Sse2.IsSupported printed its " false" answer.
int simd_traces()
{
    setenv("VORN_VERBOSE_METHOD", "IntCount;Sse2Supported", 1);
    if (!load_fixture())
        return 255;
    GPrintFunc saved = vorneg_set_print_handler(collect_trace);
    for (const char *method : {"IntCount", "Sse2Supported"})
        vorn_destroy_compile(compile(fixture_method("Simd", method)));
    vorneg_set_print_handler(saved);
    size_t line = simd_trace_text.find("  SIMD intrinsic ");
    bool count_traced = line != std::string::npos && simd_trace_text.find("get_Count", line) != std::string::npos;
    bool answer_traced = simd_trace_text.find("\t->  false\n") != std::string::npos;
    return (count_traced ? 1 : 0) | (answer_traced ? 2 : 0);
}

TEST(JitImportSimdDeathTest, VerboseUnitsTraceRecognisedMembers)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(std::exit(simd_traces()), testing::ExitedWithCode(3), "");
}

// An instruction-set method that is not supported, met in its own body (a body that calls itself),
// first gets a call of the platform-not-supported thrower (helper 270) and is then declined, so the
// call itself follows; met anywhere else it is only declined. Lzcnt stands in, with LZCNT masked.
TEST_F(JitImportSimd, UnsupportedInstructionInItsOwnBodyCallsTheThrower)
{
    VornClass *lzcnt = vorn_class_from_name(vorn_defaults.corlib, "System.Runtime.Intrinsics.X86", "Lzcnt");
    ASSERT_NE(lzcnt, nullptr);
    VornMethod *m = vorn_class_get_method_from_name(lzcnt, "LeadingZeroCount", 1);
    ASSERT_NE(m, nullptr);
    VornMethodSignature *sig = vorn_method_signature(m);
    int32_t had_lzcnt = vorn_hwcap_x86_has_lzcnt;
    vorn_hwcap_x86_has_lzcnt = 0;
    for (bool own_body : {true, false}) {
        SimdUnit u("IntCount");  // a compiled unit lends its pool and a block
        VornMethod *compiled = u.cfg->method;
        VornBasicBlock *bb = u.cfg->entry_bb;
        u.cfg->cbb = bb;
        if (own_body)
            u.cfg->method = m;
        VornInst *arg = vorn_jit_simd_iconst(u.cfg, 7);
        VornInst *args[1] = {arg};
        EXPECT_EQ(emit_x86_intrinsics(u.cfg, m, sig, args), nullptr) << own_body;
        VornInst *last = bb->last_ins;
        if (own_body) {
            ASSERT_NE(last, arg);
            ASSERT_TRUE(vorn_op_is_call(last->opcode)) << vorn_inst_name(last->opcode);
            EXPECT_EQ(reinterpret_cast<VornCallInst *>(last)->icall_id, 270);
        } else {
            EXPECT_EQ(last, arg) << "nothing but the test's constant was appended";
        }
        u.cfg->method = compiled;
    }
    vorn_hwcap_x86_has_lzcnt = had_lzcnt;
}

// A Vector256 that never leaves the method's own code lives in two xmm values: the loop's
// accumulator, the loaded vector and the sum's operand take no variable address, no 32-byte copy
// and no call; one that reaches a call stays in memory, read and written through its address.
TEST_F(JitImportSimd, Vector256HalvesStayInRegisters)
{
    if (!vorn_hwcap_x86_has_sse41)
        GTEST_SKIP() << "the Vector256 statics need SSE4.1";
    SimdUnit loop("Vector256Loop");
    EXPECT_FALSE(loop.calls());
    EXPECT_EQ(loop.count(OP_LDADDR), 0);
    EXPECT_EQ(loop.count(OP_VMOVE), 0);
    EXPECT_EQ(loop.count(OP_LOADV_MEMBASE), 0);
    EXPECT_EQ(loop.count(OP_LOADX_MEMBASE), 2);  // the two halves of each step's load
    EXPECT_EQ(loop.count(OP_STOREX_MEMBASE), 0);
    SimdUnit escapes("Vector256Escapes");
    EXPECT_TRUE(escapes.calls());
    EXPECT_EQ(escapes.count(OP_XBINOP), 2);  // the multiply, one per half
    EXPECT_GT(escapes.count(OP_LDADDR), 0);
    // the local holding the product stays split; each of the call's two arguments is a kept copy
    // that receives both halves
    EXPECT_EQ(escapes.count(OP_STOREX_MEMBASE), 4);
}

} // namespace
