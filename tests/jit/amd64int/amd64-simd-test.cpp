// Vector compare builders under forced SSE4.1 / SSE4.2 flags: the sequences the issue names, and
// every builder, element type and flag combination run lane by lane by a small evaluator (SSE
// intrinsics per built instruction) against the scalar relation, edge values included. Native-int
// lanes without SSE4.1 and SSE4.2 terminate and compare correctly.
#include <gtest/gtest.h>

#include <immintrin.h>

#include <cstring>
#include <map>
#include <random>
#include <string>
#include <vector>

#include "amd64int-support.h"
#include "jit/amd64/amd64-lower.h"
#include "jit/amd64/amd64-simd.h"
#include "jit/ir/jit-print.h"
#include "metadata/types/metadata-types.h"
#include "utils/os/vorn-hwcap.h"

namespace {

// Overrides the two global CPU flags for one scope and puts the earlier values back on exit. The
// flags only steer which instructions the builders pick; they do not change what the host CPU can
// execute. A scope must be open before a Built or Lowered is constructed, because the choice is
// made in their constructors.
struct Features {
    Features(bool sse41, bool sse42) : old41(vorn_hwcap_x86_has_sse41), old42(vorn_hwcap_x86_has_sse42)
    {
        vorn_hwcap_x86_has_sse41 = sse41;
        vorn_hwcap_x86_has_sse42 = sse42;
    }
    ~Features()
    {
        vorn_hwcap_x86_has_sse41 = old41;
        vorn_hwcap_x86_has_sse42 = old42;
    }
    int32_t old41, old42;
};

enum Builder { EQ, GT, GTU };

// Runs one builder in front of a placeholder OP_XCOMPARE and keeps what it inserted. Operands are
// vregs 1 and 2 and the result is vreg 3. The element type handed to the builder and the one
// stored on the instruction are separate arguments, so a test can make them differ.
struct Built {
    EmitUnit u;
    VornInst *ins;
    std::vector<VornInst *> seq;
    Built(Builder which, int type, int ins_type)
    {
        // Starts new vregs well above 1, 2 and 3, so a temporary the builder allocates cannot
        // overwrite an operand or the result in the evaluator's register map.
        u.cfg->vreg_counter = 100;
        ins = u.ins(OP_XCOMPARE, 3, 1, 2);
        ins->inst_c1 = ins_type;
        add_ins(u.bb, ins);
        auto fn = which == EQ ? emit_simd_comp_op : which == GT ? emit_simd_gt_op : emit_simd_gt_un_op;
        fn(u.cfg, u.bb, ins, type, 3, 1, 2);
        // The builder inserts ahead of the placeholder, so the walk stops there and the compare
        // itself is not part of the sequence. An empty sequence means the builder emitted nothing.
        for (VornInst *i = u.bb->code; i != ins; i = i->next)
            seq.push_back(i);
    }
    std::string names() const
    {
        std::string s;
        for (VornInst *i : seq)
            s += (s.empty() ? "" : " ") + std::string(vorn_inst_name(i->opcode));
        return s;
    }
};

// The target attribute lets this one function use SSE4.1 and SSE4.2 intrinsics without raising the
// instruction set of the whole file. An opcode a builder starts to emit needs a case here.
__attribute__((target("sse4.2"))) __m128i eval_op(const VornInst *i, __m128i a, __m128i b)
{
    switch (i->opcode) {
    case OP_PCMPEQB: return _mm_cmpeq_epi8(a, b);
    case OP_PCMPEQW: return _mm_cmpeq_epi16(a, b);
    case OP_PCMPEQD: return _mm_cmpeq_epi32(a, b);
    case OP_PCMPEQQ: return _mm_cmpeq_epi64(a, b);
    case OP_PCMPGTB: return _mm_cmpgt_epi8(a, b);
    case OP_PCMPGTW: return _mm_cmpgt_epi16(a, b);
    case OP_PCMPGTD: return _mm_cmpgt_epi32(a, b);
    case OP_PCMPGTQ: return _mm_cmpgt_epi64(a, b);
    case OP_PMAXB_UN: return _mm_max_epu8(a, b);
    case OP_PMAXW_UN: return _mm_max_epu16(a, b);
    case OP_PMAXD_UN: return _mm_max_epu32(a, b);
    case OP_PSUBW: return _mm_sub_epi16(a, b);
    case OP_PSUBD: return _mm_sub_epi32(a, b);
    case OP_PSUBQ: return _mm_sub_epi64(a, b);
    case OP_PSHLW: return _mm_sll_epi16(a, _mm_cvtsi32_si128((int)i->inst_imm));
    case OP_PSHLD: return _mm_sll_epi32(a, _mm_cvtsi32_si128((int)i->inst_imm));
    case OP_PSHLQ: return _mm_sll_epi64(a, _mm_cvtsi32_si128((int)i->inst_imm));
    case OP_ANDPD: return _mm_and_si128(a, b);
    case OP_PAND: return _mm_and_si128(a, b);
    // The first operand is the one inverted: the result is ~a & b, so swapping the sources changes
    // the answer.
    case OP_PANDN: return _mm_andnot_si128(a, b);
    case OP_POR: return _mm_or_si128(a, b);
    case OP_PMINW: return _mm_min_epi16(a, b);
    case OP_PMAXW: return _mm_max_epi16(a, b);
    case OP_PMINW_UN: return _mm_min_epu16(a, b);
    case OP_PMINB: return _mm_min_epi8(a, b);
    case OP_PMAXB: return _mm_max_epi8(a, b);
    case OP_PMINB_UN: return _mm_min_epu8(a, b);
    case OP_PMIND: return _mm_min_epi32(a, b);
    case OP_PMAXD: return _mm_max_epi32(a, b);
    case OP_PMIND_UN: return _mm_min_epu32(a, b);
    case OP_ORPD: return _mm_or_si128(a, b);
    case OP_XORPD: return _mm_xor_si128(a, b);
    case OP_XONES: return _mm_set1_epi32(-1);
    case OP_PSHUFLED: {
        // pshufd with the immediate in inst_c0, decoded lane by lane.
        uint32_t in[4], out[4];
        std::memcpy(in, &a, 16);
        // Each two-bit field of the immediate names the source lane for one output lane. For 0xB1
        // the fields, lowest first, are 1, 0, 3, 2, which swaps the two 32-bit halves inside each
        // 64-bit lane.
        for (int l = 0; l < 4; l++)
            out[l] = in[(i->inst_c0 >> (2 * l)) & 3];
        __m128i r;
        std::memcpy(&r, out, 16);
        return r;
    }
    default:
        // A non-fatal failure: evaluation goes on with the first operand, so a lane mismatch
        // reported after this message may only be its consequence.
        ADD_FAILURE() << "evaluator has no " << vorn_inst_name(i->opcode);
        return a;
    }
}

// A vector value as a container element (the vector type's attributes do not survive templates).
struct Lanes {
    __m128i v;
};

// Interprets the sequence over a map from vreg to value, seeded with the two operands. A negative
// source means the operand is absent and reads as zero. Reading a vreg that was not written, or a
// sequence that leaves vreg 3 unset, makes at() throw and fails the test.
__m128i run(const Built &b, __m128i x, __m128i y)
{
    std::map<int, Lanes> regs{{1, {x}}, {2, {y}}};
    for (VornInst *i : b.seq) {
        __m128i a = i->sreg1 >= 0 ? regs.at(i->sreg1).v : _mm_setzero_si128();
        __m128i c = i->sreg2 >= 0 ? regs.at(i->sreg2).v : _mm_setzero_si128();
        regs[i->dreg] = {eval_op(i, a, c)};
    }
    return regs.at(3).v;
}

int lane_bytes(int type)
{
    switch (type) {
    case VORN_TYPE_I1: case VORN_TYPE_U1: return 1;
    case VORN_TYPE_I2: case VORN_TYPE_U2: return 2;
    case VORN_TYPE_I4: case VORN_TYPE_U4: return 4;
    default: return 8;
    }
}

bool is_unsigned(int type)
{
    return type == VORN_TYPE_U1 || type == VORN_TYPE_U2 || type == VORN_TYPE_U4 || type == VORN_TYPE_U8 ||
           type == VORN_TYPE_U;
}

// The lane's value, sign- or zero-extended by its type.
__int128 lane(const uint8_t *p, int n, bool uns)
{
    uint64_t v = 0;
    std::memcpy(&v, p, (size_t)n);
    if (uns || n == 8)
        return uns ? (__int128)v : (__int128)(int64_t)v;
    int shift = 64 - 8 * n;
    return (__int128)((int64_t)(v << shift) >> shift);
}

// Builds and evaluates one compare, then demands that each byte of a lane is 0xFF where the scalar
// relation holds and 0x00 where it does not. ASSERT_EQ leaves only this function, so a caller's
// loop continues after a failure.
void check(Builder which, int type, bool sse41, bool sse42, __m128i x, __m128i y)
{
    Features f(sse41, sse42);
    Built b(which, type, type);
    // The unsigned builder emits nothing for signed element types. Returning here is required,
    // since run would find no value in vreg 3.
    if (which == GTU && !is_unsigned(type)) {
        EXPECT_TRUE(b.seq.empty());
        return;
    }
    __m128i r = run(b, x, y);
    uint8_t xb[16], yb[16], rb[16];
    std::memcpy(xb, &x, 16);
    std::memcpy(yb, &y, 16);
    std::memcpy(rb, &r, 16);
    int n = lane_bytes(type);
    // Signedness follows the builder, not the element type: GT on U4 lanes is expected to compare
    // them as signed. For EQ the choice makes no difference, as equal bytes extend to equal values
    // either way.
    bool uns = which == GTU;
    for (int at = 0; at < 16; at += n) {
        __int128 a = lane(xb + at, n, uns), c = lane(yb + at, n, uns);
        bool holds = which == EQ ? a == c : a > c;
        for (int k = 0; k < n; k++)
            ASSERT_EQ(rb[at + k], holds ? 0xFF : 0x00)
                << "builder " << which << " type " << type << " sse4.1 " << sse41 << " sse4.2 " << sse42 << " lane "
                << at / n << " (" << b.names() << ")";
    }
}

// Takes the low lane first, the reverse of _mm_set_epi64x, so arguments read in lane order.
__m128i q(uint64_t lo, uint64_t hi) { return _mm_set_epi64x((long long)hi, (long long)lo); }

const int all_types[] = {VORN_TYPE_I1, VORN_TYPE_U1, VORN_TYPE_I2, VORN_TYPE_U2, VORN_TYPE_I4,
                         VORN_TYPE_U4, VORN_TYPE_I8, VORN_TYPE_U8, VORN_TYPE_I,  VORN_TYPE_U};

TEST(SimdCompare, NamedSequences)
{
    {
        Features f(true, false);
        // The 64-bit equality is built from 32-bit halves: compare, swap the halves of the mask,
        // and AND. For 0x100000000 against 0 only the low halves match, giving mask
        // 0x00000000FFFFFFFF; ANDed with its swapped copy this is 0, so the lane is unequal. This
        // form is expected even with SSE4.1 set, as long as SSE4.2 is not.
        EXPECT_EQ(Built(EQ, VORN_TYPE_I8, VORN_TYPE_I8).names(), "pcmpeqd pshufled andpd");
        Built b(EQ, VORN_TYPE_I8, VORN_TYPE_I8);
        EXPECT_EQ(b.seq[1]->inst_c0, 0xB1);
    }
    {
        Features f(true, true);
        EXPECT_EQ(Built(EQ, VORN_TYPE_I8, VORN_TYPE_I8).names(), "pcmpeqq");
    }
    for (bool s41 : {false, true}) {
        Features f(s41, s41);
        // There is no unsigned byte greater-than in SSE, so it is derived: max(a, b) equals b
        // exactly when a <= b, and XOR with all ones inverts that. With a = 200 and b = 100 the
        // maximum is 200, the equality gives 0x00, and the inversion gives 0xFF.
        EXPECT_EQ(Built(GTU, VORN_TYPE_U1, VORN_TYPE_U1).names(), "pmaxb_un pcmpeqb xones xorpd");
    }
    for (int t : {VORN_TYPE_I1, VORN_TYPE_I2, VORN_TYPE_I4, VORN_TYPE_I8, VORN_TYPE_I}) {
        Features f(false, false);
        EXPECT_TRUE(Built(GTU, t, t).seq.empty()) << t;
    }
}

TEST(SimdCompare, IssueEdges)
{
    for (bool s41 : {false, true})
        for (bool s42 : {false, true}) {
            // 2^63 is above 1 as an unsigned value but negative as a signed one, so a signed
            // compare would get the low lane wrong. The high lane holds equal zeros.
            check(GTU, VORN_TYPE_U, s41, s42, q(0x8000000000000000ULL, 0), q(1, 0));
            // Two traps for a compare built from 32-bit halves. In the low lane the high halves (1
            // against 0) must decide although the low halves point the other way. In the high lane
            // the high halves tie, and 0xFFFFFFFF against 1 must be compared as unsigned, since
            // signed it would be -1.
            check(GT, VORN_TYPE_I8, s41, s42, q(0x0000000100000000ULL, 0x00000000FFFFFFFFULL),
                  q(0x00000000FFFFFFFFULL, 0x0000000000000001ULL));
        }
    Features f(false, false);
    __m128i r = run(Built(GTU, VORN_TYPE_U, VORN_TYPE_U), q(0x8000000000000000ULL, 5), q(1, 5));
    uint64_t lanes[2];
    std::memcpy(lanes, &r, 16);
    EXPECT_EQ(lanes[0], ~0ULL);
    EXPECT_EQ(lanes[1], 0ULL);
}

// Native-int lanes: the builders chose their 64-bit emulation by the type given, so the 32-bit
// helpers they call never come back to it (keyed on the instruction's type they would).
TEST(SimdCompare, NativeIntLanesWithoutSse41Terminate)
{
    Features f(false, false);
    Built gt(GT, VORN_TYPE_I, VORN_TYPE_I);
    Built gtu(GTU, VORN_TYPE_U, VORN_TYPE_U);
    Built u4_in_native(GTU, VORN_TYPE_U4, VORN_TYPE_U);
    // The bounds are deliberately loose: they check that a finite, short sequence came out, not
    // its exact shape.
    EXPECT_LT(gt.seq.size(), 20u);
    EXPECT_LT(gtu.seq.size(), 30u);
    // Here the given type is U4 while the instruction says U, so 32-bit code shows that the
    // argument decides. The shifted ones form a sign-bit bias that is subtracted from both sides,
    // after which a signed compare orders unsigned values: 0xFFFFFFFF becomes 0x7FFFFFFF and 1
    // becomes 0x80000001, which is negative.
    EXPECT_EQ(u4_in_native.names(), "xones pshld psubd psubd pcmpgtd");
}

TEST(SimdCompare, EveryBuilderTypeAndFeatureSetAgreesWithScalarLanes)
{
    // A fixed seed keeps the random vectors the same on each run, so a failure can be repeated.
    std::mt19937_64 rng(12345);
    const uint64_t edges[] = {0, 1, 0x7F, 0x80, 0xFF, 0x7FFF, 0x8000, 0xFFFF, 0x7FFFFFFF, 0x80000000, 0xFFFFFFFF,
                              0x100000000ULL, 0x7FFFFFFFFFFFFFFFULL, 0x8000000000000000ULL, ~0ULL};
    std::vector<Lanes> values;
    for (uint64_t a : edges)
        for (uint64_t b : edges)
            values.push_back({q(a, b)});
    for (int i = 0; i < 24; i++)
        values.push_back({q(rng(), rng())});
    // There are 225 edge pairs and 24 random vectors; the strides of 7 and 5 thin out the cross
    // product, leaving 36 by 50 pairs for each builder, type and flag setting.
    for (Builder which : {EQ, GT, GTU})
        for (int type : all_types)
            for (bool s41 : {false, true})
                for (bool s42 : {false, true})
                    for (size_t i = 0; i < values.size(); i += 7)
                        for (size_t j = 0; j < values.size(); j += 5) {
                            check(which, type, s41, s42, values[i].v, values[j].v);
                            // Comparing a vector with itself guarantees lanes that are equal
                            // throughout, which the strided pairs rarely give; there EQ must be
                            // all ones and both greater-than builders all zeros.
                            check(which, type, s41, s42, values[i].v, values[i].v);
                        }
}

// The lowering pass over one vector instruction, then its block evaluated (result in vreg 3).
struct Lowered {
    EmitUnit u;
    Lowered(int opcode, int64_t c0, int type)
    {
        u.cfg->vreg_counter = 100;
        VornInst *i = u.ins(opcode, 3, 1, 2);
        i->inst_c0 = c0;
        i->inst_c1 = type;
        add_ins(u.bb, i);
        vorn_arch_lowering_pass(u.cfg, u.bb);
    }
    __m128i run(__m128i x, __m128i y)
    {
        std::map<int, Lanes> regs{{1, {x}}, {2, {y}}};
        for (VornInst *i = u.bb->code; i; i = i->next) {
            // Nops left in the block produce no value, and the evaluator has no case for them.
            if (i->opcode == OP_NOP)
                continue;
            __m128i a = i->sreg1 >= 0 ? regs.at(i->sreg1).v : _mm_setzero_si128();
            __m128i c = i->sreg2 >= 0 ? regs.at(i->sreg2).v : _mm_setzero_si128();
            regs[i->dreg] = {eval_op(i, a, c)};
        }
        return regs.at(3).v;
    }
};

// Lane-wise relation or min/max on values of the element type.
__int128 lane_of(const uint8_t *p, int n, int type) { return lane(p, n, is_unsigned(type)); }

// Signedness comes from the element type alone, and the signed and unsigned forms of a relation
// share a case. Callers therefore have to pair relation and type consistently.
void check_lowered(int opcode, int64_t c0, int type, bool s41, bool s42, __m128i x, __m128i y)
{
    Features f(s41, s42);
    Lowered l(opcode, c0, type);
    __m128i r = l.run(x, y);
    uint8_t xb[16], yb[16], rb[16];
    std::memcpy(xb, &x, 16);
    std::memcpy(yb, &y, 16);
    std::memcpy(rb, &r, 16);
    int n = lane_bytes(type);
    for (int at = 0; at < 16; at += n) {
        __int128 a = lane_of(xb + at, n, type), b = lane_of(yb + at, n, type);
        std::vector<uint8_t> want((size_t)n);
        if (opcode == OP_XCOMPARE) {
            bool holds = false;
            switch (c0) {
            case CMP_EQ: holds = a == b; break;
            case CMP_NE: holds = a != b; break;
            case CMP_LE: case CMP_LE_UN: holds = a <= b; break;
            case CMP_GE: case CMP_GE_UN: holds = a >= b; break;
            case CMP_LT: case CMP_LT_UN: holds = a < b; break;
            default: holds = a > b; break;
            }
            std::fill(want.begin(), want.end(), holds ? 0xFF : 0);
        } else {
            // On a tie the bytes come from y, which is harmless because equal lanes have identical
            // bytes. Any c0 other than OP_INT_MIN counts as a maximum.
            const uint8_t *src = (c0 == OP_INT_MIN ? (a < b) : (a > b)) ? xb + at : yb + at;
            std::memcpy(want.data(), src, (size_t)n);
        }
        for (int k = 0; k < n; k++)
            ASSERT_EQ(rb[at + k], want[(size_t)k])
                << vorn_inst_name(opcode) << " " << c0 << " type " << type << " sse4.1 " << s41 << " sse4.2 " << s42
                << " lane " << at / n;
    }
}

std::vector<Lanes> edge_vectors()
{
    const uint64_t edges[] = {0, 1, 0x7F, 0x80, 0xFF, 0x7FFF, 0x8000, 0xFFFF, 0x7FFFFFFF, 0x80000000,
                              0xFFFFFFFF, 0x100000000ULL, 0x7FFFFFFFFFFFFFFFULL, 0x8000000000000000ULL, ~0ULL};
    std::vector<Lanes> v;
    for (uint64_t a : edges)
        for (uint64_t b : edges)
            v.push_back({q(a, b)});
    return v;
}

TEST(SimdLowering, EveryRelationOfEveryIntegerType)
{
    std::vector<Lanes> values = edge_vectors();
    // Relies on the enum order: relations are contiguous from CMP_EQ to CMP_GT_UN, with the
    // unsigned ones from CMP_LE_UN on. Inserting a value elsewhere would break the filter below.
    for (int rel = CMP_EQ; rel <= CMP_GT_UN; rel++)
        for (int type : all_types) {
            bool unsigned_rel = rel >= CMP_LE_UN;
            // Ordered relations run only on types of their own signedness, while CMP_EQ and CMP_NE
            // run on all of them.
            if (unsigned_rel != is_unsigned(type) && rel != CMP_EQ && rel != CMP_NE)
                continue;
            for (bool s41 : {false, true})
                for (bool s42 : {false, true})
                    for (size_t i = 0; i < values.size(); i += 11)
                        for (size_t j = 0; j < values.size(); j += 13)
                            check_lowered(OP_XCOMPARE, rel, type, s41, s42, values[i].v, values[j].v);
        }
}

// Min and max: direct forms where the CPU has them, else the blend (U2 without SSE4.1 included,
// and unsigned lanes masked by the unsigned compare, so U values above 2^63 order correctly).
TEST(SimdLowering, MinMaxOfEveryIntegerType)
{
    std::vector<Lanes> values = edge_vectors();
    for (int op : {OP_INT_MIN, OP_INT_MAX})
        for (int type : all_types)
            for (bool s41 : {false, true})
                for (size_t i = 0; i < values.size(); i += 11)
                    for (size_t j = 0; j < values.size(); j += 13)
                        check_lowered(OP_XBINOP, op, type, s41, s41, values[i].v, values[j].v);
    Features f(false, false);
    // Opening with all ones shows that the blend path was taken: pminuw needs SSE4.1, whereas the
    // signed pminsw is already in SSE2.
    EXPECT_EQ(Lowered(OP_XBINOP, OP_INT_MIN, VORN_TYPE_U2).u.bb->code->opcode, OP_XONES);
}

TEST(SimdLowering, ArithmeticAndCasts)
{
    struct Case {
        int op, type, becomes;
    };
    const Case cases[] = {{OP_INT_ADD, VORN_TYPE_U1, OP_PADDB}, {OP_INT_ADD, VORN_TYPE_I, OP_PADDQ},
                          {OP_INT_SUB, VORN_TYPE_I2, OP_PSUBW}, {OP_INT_SUB, VORN_TYPE_U4, OP_PSUBD},
                          {OP_INT_XOR, VORN_TYPE_I8, OP_XORPD}, {OP_FLOAT_MUL, VORN_TYPE_R8, OP_MULPD},
                          {OP_FLOAT_DIV, VORN_TYPE_R4, OP_DIVPS}, {OP_FMIN, VORN_TYPE_R4, OP_MINPS},
                          {OP_INT_MIN, VORN_TYPE_I2, OP_PMINW}};
    for (const Case &c : cases) {
        Lowered l(OP_XBINOP, c.op, c.type);
        EXPECT_STREQ(vorn_inst_name(l.u.bb->code->opcode), vorn_inst_name(c.becomes));
        // The scalar operation number must be cleared from inst_c0 once the opcode has been
        // replaced.
        EXPECT_EQ(l.u.bb->code->inst_c0, 0);
    }
    Lowered cast(OP_XCAST, 0, 0);
    EXPECT_EQ(cast.u.bb->code->opcode, OP_XMOVE);
    // a >= b is b <= a (cmppd predicate 2, operands swapped): a NaN lane compares false.
    Lowered fp(OP_XCOMPARE_FP, CMP_GE, VORN_TYPE_R8);
    EXPECT_EQ(fp.u.bb->code->opcode, OP_COMPPD);
    EXPECT_EQ(fp.u.bb->code->inst_c0, 2);
    EXPECT_EQ(fp.u.bb->code->sreg1, 2);
    EXPECT_EQ(fp.u.bb->code->sreg2, 1);
    Lowered gt(OP_XCOMPARE_FP, CMP_GT, VORN_TYPE_R4);
    EXPECT_EQ(gt.u.bb->code->opcode, OP_COMPPS);
    // Predicate 1 is less-than: a > b is tested as b < a, hence the swapped operand.
    EXPECT_EQ(gt.u.bb->code->inst_c0, 1);
    EXPECT_EQ(gt.u.bb->code->sreg1, 2);
    Lowered eq(OP_XEQUAL, 0, VORN_TYPE_I4);
    std::string names;
    for (VornInst *i = eq.u.bb->code; i; i = i->next)
        names += std::string(vorn_inst_name(i->opcode)) + " ";
    // Whole-vector equality ends in a scalar: the lane mask is gathered into an integer, compared
    // with an immediate, and turned into a flag by ceq. The loop adds a space after each name, so
    // the expected text ends with one.
    EXPECT_EQ(names, "pcmpeqd extract_mask compare_imm ceq ");
}

} // namespace
