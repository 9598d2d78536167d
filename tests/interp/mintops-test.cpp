// The instruction set's tables and lookups: the opcode count and the transform-only tail, lengths
// of the special shapes, the single-precision Math opcodes' distance from their twins, the walker
// over "switch", and one printed line per kind of data.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <set>
#include <string>
#include <vector>

#include "interp-test-support.h"
#include "interp/core/interp-types.h"
#include "interp/opcodes/mintops.h"
#include "metadata/class/class-internals.h"
#include "vm/types/vtable.h"

using namespace interp_test;

// Checks the tables indexed by opcode number and the helpers that walk, read and print a stream of
// 16-bit units. The tests on counts, shapes, lengths and immediates need no loaded program and
// compare constants or small hand-built arrays. The printing test loads the fixture, because some
// operands print through real method, class and vtable pointers. It takes the end of each
// instruction from the same length helper that the switch test checks, so a wrong length can show
// up in both.
TEST(InterpOpcodes, CountAndTransformOnlyTail)
{
    // The two numbers fix the tail: 670 - 663 = 7 opcodes, numbered 663 to 669, which is why the
    // list of tail names has seven entries. Adding an opcode before the tail shifts these numbers
    // and the index of the last ordinary name, 662.
    EXPECT_EQ(MINT_OPCODE_COUNT, 670);
    EXPECT_EQ(MINT_FIRST_TRANSFORM_ONLY, 663);
    EXPECT_STREQ(vorn_interp_opname(0), "niy");
    EXPECT_STREQ(vorn_interp_opname(662), "metadata_update.ldflda");
    const char *tail[] = {"nop", "def", "il_seq_point", "dummy_use", "tier_patchpoint_data", "mov.src.off", "mov.dst.off"};
    for (int i = 0; i < 7; ++i)
        EXPECT_STREQ(vorn_interp_opname(663 + i), tail[i]);
    // Insertion into the set reports false for a name already present, so two opcodes that share a
    // printed name fail here, with that name in the message.
    std::set<std::string> names;
    for (int op = 0; op < MINT_OPCODE_COUNT; ++op)
        EXPECT_TRUE(names.insert(vorn_interp_opname(op)).second) << vorn_interp_opname(op);
}

TEST(InterpOpcodes, ShapesOfTheSpecialOpcodes)
{
    struct Row {
        int opcode;
        // Lengths count 16-bit units and include the opcode itself: ldc.i8 is 1 opcode + 1
        // destination + 4 units of value = 6, and mov.8.4 is 1 + 8 = 9. The switch has 0 because
        // its length depends on its number of targets.
        int len, dregs, sregs, kind;
    } rows[] = {
        {MINT_MOV_SRC_OFF, 6, 1, 1, MINT_ARG_TWO_SHORTS}, {MINT_MOV_DST_OFF, 6, 1, 1, MINT_ARG_TWO_SHORTS},
        {MINT_DEF, 2, 1, 0, MINT_ARG_NONE},               {MINT_NOP, 1, 0, 0, MINT_ARG_NONE},
        {MINT_SWITCH, 0, 0, 1, MINT_ARG_SWITCH},          {MINT_MOV_8_4, 9, 0, 0, MINT_ARG_PAIR4},
        {MINT_CALL_HANDLER, 4, 0, 0, MINT_ARG_BRANCH},    {MINT_LDC_I8, 6, 1, 0, MINT_ARG_LONG},
        {MINT_SIMD_V128_LDC, 10, 1, 0, MINT_ARG_NONE},    {MINT_BEQ_I4_IMM_SP, 4, 0, 1, MINT_ARG_SHORT_AND_SHORT_BRANCH},
    };
    for (const Row &r : rows) {
        SCOPED_TRACE(vorn_interp_opname(r.opcode));
        EXPECT_EQ(vorn_interp_oplen[r.opcode], r.len);
        EXPECT_EQ(vorn_interp_op_dregs[r.opcode], r.dregs);
        EXPECT_EQ(vorn_interp_op_sregs[r.opcode], r.sregs);
        EXPECT_EQ(vorn_interp_opargtype[r.opcode], r.kind);
    }
}

TEST(InterpOpcodes, MathFTwinsFollowAt27)
{
    int checked = 0;
    for (int op = MINT_ASIN; op <= MINT_MAX_D; ++op) {
        std::string name = vorn_interp_opname(op);
        // A name ending in "_d" swaps that ending for "_f", and any other name gains an "f". The
        // size test comes first so that size() - 2 cannot wrap below zero on a short name.
        std::string twin = name.size() > 2 && name.substr(name.size() - 2) == "_d" ? name.substr(0, name.size() - 2) + "_f"
                                                                                   : name + "f";
        EXPECT_EQ(twin, vorn_interp_opname(op + MINT_MATHF_DISTANCE));
        ++checked;
    }
    // Guards the loop's range: an opcode inserted between the two bounds changes the count even if
    // its twin is in place.
    EXPECT_EQ(checked, 27);
}

TEST(InterpOpcodes, SwitchLengthDependsOnItsCount)
{
    // The counts cover a switch without targets and one of 70000, which does not fit in 16 bits
    // and so fails if just one unit of the count is read.
    for (uint32_t n : {0u, 1u, 3u, 70000u}) {
        // Four units hold the opcode, the source and the 32-bit count, then come two units per
        // target. For n = 3 the instruction takes 4 + 6 = 10 units, and the spare eleventh is
        // where the next one would begin.
        std::vector<uint16_t> code(4 + 2 * n + 1, 0);
        code[0] = MINT_SWITCH;
        vorn_interp_write32(code.data() + 2, static_cast<int32_t>(n));
        EXPECT_EQ(vorn_interp_dis_mintop_len(code.data()), code.data() + 4 + 2 * n) << n;
    }
    uint16_t ret = MINT_RET_VOID;
    EXPECT_EQ(vorn_interp_dis_mintop_len(&ret), &ret + 1);
}

TEST(InterpOpcodes, ImmediatesAreReadUnaligned)
{
    // Units are 2 bytes, so the 64-bit value starts 2 bytes into the array and the 32-bit one 6
    // bytes in. The second write covers half of the first value, which has been checked by then.
    uint16_t units[5] = {};
    vorn_interp_write64(units + 1, INT64_C(-1234567890123));
    EXPECT_EQ(vorn_interp_read64(units + 1), INT64_C(-1234567890123));
    vorn_interp_write32(units + 3, -7);
    EXPECT_EQ(vorn_interp_read32(units + 3), -7);
}

namespace {

// One whole instruction starting at unit 0, and the line it prints, without the newline that the
// comparison adds.
struct PrintCase {
    std::vector<uint16_t> code;
    const char *expected;
};

// The instruction head followed by the bytes of value, as the code stores 32- and 64-bit operands.
template <typename T>
std::vector<uint16_t> with_bits(std::initializer_list<uint16_t> head, T value)
{
    std::vector<uint16_t> code(head);
    size_t at = code.size();
    // A 4-byte value adds 2 units and an 8-byte value adds 4. The bytes are copied, not assigned,
    // since the position need not suit the alignment of T.
    code.resize(at + sizeof(T) / 2);
    memcpy(code.data() + at, &value, sizeof(T));
    return code;
}

} // namespace

TEST(InterpOpcodes, OnePrintedLinePerDataKind)
{
    ASSERT_TRUE(load_fixture());
    VornMethod *callee = fixture_method("Golden", "Callee");
    VornClass *triple = fixture_class("Triple");
    VornError error;
    error_init(&error);
    VornVtable *vtable = vorn_class_vtable_checked(triple, &error);
    ASSERT_TRUE(vtable);
    // The call, castclass.common and box rows give an index into this array as their last unit: 0
    // is the method's record, 1 the class and 2 its vtable. Reordering the array breaks those
    // rows.
    void *items[] = {vorn_interp_get_imethod(callee), triple, vtable};
    std::vector<uint16_t> sw = {MINT_SWITCH, 8};
    sw.resize(8);
    vorn_interp_write32(sw.data() + 2, 2);
    vorn_interp_write32(sw.data() + 4, 6);
    vorn_interp_write32(sw.data() + 6, 4);
    std::vector<uint16_t> pair3 = {MINT_MOV_8_3, 1, 2, 3, 4, 5, 6};
    // Similar units print differently by kind: -5 stored as 65531 prints signed for ldc.i4.s,
    // while 40000 stays unsigned for ldloca.s. In ldsfld.w the low half of the 64-bit value,
    // 70000, prints first.
    std::vector<PrintCase> cases = {
        {{MINT_RET_VOID}, "IR_0000: ret.void       [nil <- nil],"},
        {{MINT_LDC_I4_S, 16, static_cast<uint16_t>(-5)}, "IR_0000: ldc.i4.s       [16 <- nil], -5"},
        {{MINT_LDLOCA_S, 16, 40000}, "IR_0000: ldloca.s       [16 <- nil], 40000"},
        {with_bits({MINT_LDC_I4, 8}, int32_t{-123456}), "IR_0000: ldc.i4         [8 <- nil], -123456"},
        {with_bits({MINT_LDC_I8, 8}, INT64_C(-9000000000)), "IR_0000: ldc.i8         [8 <- nil], -9000000000"},
        {with_bits({MINT_LDC_R4, 8}, 1.5f), "IR_0000: ldc.r4         [8 <- nil], 1.5"},
        {with_bits({MINT_LDC_R8, 8}, 2.25), "IR_0000: ldc.r8         [8 <- nil], 2.25"},
        {with_bits({MINT_BR}, int32_t{6}), "IR_0000: br             [nil <- nil], IR_0006"},
        {{MINT_BR_S, static_cast<uint16_t>(-0)}, "IR_0000: br.s           [nil <- nil], IR_0000"},
        {sw, "IR_0000: switch         [nil <- 8],(IR_0006, IR_0004)"},
        {{MINT_CALL, 8, 16, 0}, "IR_0000: call           [8 <- 16], Itp.Golden:Callee (int)"},
        {{MINT_CASTCLASS_COMMON, 8, 16, 1}, "IR_0000: castclass.common [8 <- 16], Itp.Triple"},
        {{MINT_BOX, 8, 16, 2}, "IR_0000: box            [8 <- 16], Itp.Triple"},
        {{MINT_LDSFLDA, 8, 3, static_cast<uint16_t>(-4)}, "IR_0000: ldsflda        [8 <- nil], 3,-4"},
        {with_bits({MINT_LDSFLD_W, 8}, (INT64_C(70001) << 32) | 70000), "IR_0000: ldsfld.w       [8 <- nil], 70000,70001"},
        {with_bits({MINT_PROF_EXIT, 8, 2}, int32_t{24}), "IR_0000: prof_exit      [nil <- 8], 2,24"},
        {{MINT_BEQ_I4_IMM_SP, 8, 7, 2}, "IR_0000: beq.i4.imm.sp  [nil <- 8], 7, IR_0002"},
        {{MINT_MOV_8_2, 1, 2, 3, 4}, "IR_0000: mov.8.2        [nil <- nil], 1 <- 2, 3 <- 4"},
        {pair3, "IR_0000: mov.8.3        [nil <- nil], 1 <- 2, 3 <- 4, 5 <- 6"},
        {{MINT_MOV_8_4, 1, 2, 3, 4, 5, 6, 7, 8}, "IR_0000: mov.8.4        [nil <- nil], 1 <- 2, 3 <- 4, 5 <- 6, 7 <- 8"},
    };
    // There are twenty rows and twenty kinds expected, so each row must bring a kind of its own; a
    // row changed to a kind already present makes the final count fail.
    std::set<int> kinds;
    for (PrintCase &c : cases) {
        kinds.insert(vorn_interp_opargtype[c.code[0]]);
        std::string text = captured_print([&] { dump_interp_code(c.code.data(), vorn_interp_dis_mintop_len(c.code.data()), items); });
        EXPECT_EQ(text, std::string(c.expected) + "\n");
    }
    EXPECT_EQ(kinds.size(), 20u); // every kind but the reserved one
}
