// Opcode table and instruction readers: numbering of the three encodings, operand sizes for
// every opcode, truncated and invalid instructions, and the switch count limit.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "metadata/il/opcodes.h"
#include "support/pe-image-builder.h"

namespace {

using pe_builder::Bytes;

// The size counts from the first byte, prefix included, and is -1 when the instruction can't be
// read whole.
struct DecodedOpcode {
    int value;
    int size;
};

// The reader takes the cursor by address and may move it, so it gets a local copy, and its
// movement is dropped here. PrefixedOpcodeLeavesCursorOnSecondByte checks the cursor of
// vorn_opcode_value.
DecodedOpcode decode(const Bytes &bytes)
{
    const unsigned char *ip = bytes.data();
    DecodedOpcode d{};
    d.size = vorn_opcode_value_and_size(&ip, bytes.data() + bytes.size(), &d.value);
    return d;
}

struct SizeCase {
    const char *what;
    Bytes bytes;
    int value;
    int size;
};

class OpcodeSizeTest : public ::testing::TestWithParam<SizeCase> {};

TEST_P(OpcodeSizeTest, DecodesNumberAndSize)
{
    const SizeCase &c = GetParam();
    DecodedOpcode d = decode(c.bytes);
    EXPECT_EQ(d.value, c.value) << c.what;
    EXPECT_EQ(d.size, c.size) << c.what;
    // The size-only reader must agree with the combined one on every case, failures included.
    EXPECT_EQ(vorn_opcode_size(c.bytes.data(), c.bytes.data() + c.bytes.size()), c.size) << c.what;
}

// Two failures are kept apart. If the opcode itself is incomplete, value and size are both -1; if
// the operand is cut or the number lies past the table, the number is still reported and just the
// size is -1. A switch takes 1 + 4 + 4 * count bytes, so two targets give 13. Counts 0x3fffffff
// and 0xffffffff would both wrap to a total of 1 in 32-bit arithmetic, so a reader that multiplies
// before checking the limit would accept them.
INSTANTIATE_TEST_SUITE_P(
    Cases, OpcodeSizeTest,
    ::testing::Values(
        SizeCase{"ceq", {0xFE, 0x01}, 257, 2},
        SizeCase{"vorn_icall", {0xF0, 0x00, 1, 2, 3, 4}, 293, 6},
        SizeCase{"lone FE", {0xFE}, -1, -1},
        SizeCase{"lone F0", {0xF0}, -1, -1},
        SizeCase{"empty", {}, -1, -1},
        SizeCase{"nop", {0x00}, 0, 1},
        SizeCase{"ldarg.s", {0x0E, 3}, 0x0E, 2},
        SizeCase{"ldc.i4", {0x20, 1, 0, 0, 0}, 0x20, 5},
        SizeCase{"ldc.i4 truncated", {0x20, 1, 0, 0}, 0x20, -1},
        SizeCase{"ldc.i8", {0x21, 0, 0, 0, 0, 0, 0, 0, 0}, 0x21, 9},
        SizeCase{"ldc.r8 truncated", {0x23, 0, 0, 0, 0, 0, 0, 0}, 0x23, -1},
        SizeCase{"ldarg (InlineVar)", {0xFE, 0x09, 1, 0}, 265, 4},
        SizeCase{"ldarg short operand", {0xFE, 0x09, 1}, 265, -1},
        SizeCase{"unaligned.", {0xFE, 0x12, 4}, 274, 3},
        SizeCase{"no.", {0xFE, 0x19, 1}, 281, 3},
        SizeCase{"0xF0 beyond the internal opcodes", {0xF0, 0x25}, 330, -1},
        SizeCase{"0xFE beyond the two-byte opcodes", {0xFE, 0xFF}, 511, -1},
        SizeCase{"switch of two", {0x45, 2, 0, 0, 0, 1, 0, 0, 0, 2, 0, 0, 0}, 0x45, 13},
        SizeCase{"switch of zero", {0x45, 0, 0, 0, 0}, 0x45, 5},
        SizeCase{"switch count cut", {0x45, 2, 0, 0}, 0x45, -1},
        SizeCase{"switch targets cut", {0x45, 2, 0, 0, 0, 1, 0, 0, 0}, 0x45, -1},
        SizeCase{"switch count 0x3fffffff", {0x45, 0xFF, 0xFF, 0xFF, 0x3F}, 0x45, -1},
        SizeCase{"switch count 0xffffffff", {0x45, 0xFF, 0xFF, 0xFF, 0xFF}, 0x45, -1}));

// After a successful read the cursor stands on the last opcode byte, which is the second one for
// FE 01 and the same one for 2A. Callers can therefore step one byte to reach the operand in
// either encoding. A cursor already at the end gives -1.
TEST(OpcodeValue, PrefixedOpcodeLeavesCursorOnSecondByte)
{
    const unsigned char bytes[] = {0xFE, 0x01, 0x2A};
    const unsigned char *ip = bytes;
    EXPECT_EQ(vorn_opcode_value(&ip, bytes + 3), VORN_CEE_CEQ);
    EXPECT_EQ(ip, bytes + 1);
    ip = bytes + 2;
    EXPECT_EQ(vorn_opcode_value(&ip, bytes + 3), VORN_CEE_RET);
    EXPECT_EQ(ip, bytes + 2);
    ip = bytes + 3;
    EXPECT_EQ(vorn_opcode_value(&ip, bytes + 3), -1);
}

// The table holds VORN_CEE_LAST + 1 entries, the extra one being all zero. The upper bound on
// argument also matters to the round-trip test below, which uses that field as an array index.
TEST(OpcodeTable, EntriesAreNumberedByIndexAndEndWithZeroEntry)
{
    for (int i = 0; i < VORN_CEE_LAST; ++i) {
        EXPECT_EQ(vorn_opcodes[i].opval, i);
        EXPECT_LE(vorn_opcodes[i].argument, InlineI8);
        EXPECT_LE(vorn_opcodes[i].flow_type, VORN_FLOW_META);
    }
    const VornOpcode &last = vorn_opcodes[VORN_CEE_LAST];
    EXPECT_EQ(last.argument, 0);
    EXPECT_EQ(last.flow_type, 0);
    EXPECT_EQ(last.opval, 0);
}

// Holes in the numbering keep a named entry, such as unused99 at 0x24, so that index and opcode
// number stay equal. The cases sit in the single-byte range, the FE range from 256 and the F0
// range from 293.
TEST(OpcodeTable, NamesOfEachEncodingRange)
{
    struct {
        int number;
        const char *name;
    } cases[] = {
        {0, "nop"},
        {0x24, "unused99"},
        {0x45, "switch"},
        {0xA6, "unused5"},
        {0xB2, "unused17"},
        {0xD0, "ldtoken"},
        {0xE1, "unused26"},
        {0xF7, "unused48"},
        {0xF8, "prefix7"},
        {0xFE, "prefix1"},
        {0xFF, "prefixref"},
        {256, "arglist"},
        {257, "ceq"},
        {281, "no."},
        {283, "unused"},
        {292, "endmac"},
        {293, "vorn_icall"},
        {310, "unused71"},
        {317, "vorn_calli_extra_arg"},
        {329, "vorn_ldvirtftn_delegate"},
    };
    for (const auto &c : cases)
        EXPECT_STREQ(vorn_opcode_name(c.number), c.name) << c.number;
}

// Pins entries that are easy to get wrong by analogy: no. has the operand kind of unaligned. but
// flows to the next instruction instead of being a prefix, and rethrow counts as an error exit,
// not as a return.
TEST(OpcodeTable, ArgumentAndFlowKinds)
{
    struct {
        int number;
        uint8_t argument;
        uint8_t flow;
    } cases[] = {
        {VORN_CEE_BREAK, InlineNone, VORN_FLOW_ERROR},
        {VORN_CEE_JMP, InlineMethod, VORN_FLOW_CALL},
        {VORN_CEE_CALLI, InlineSig, VORN_FLOW_CALL},
        {VORN_CEE_RET, InlineNone, VORN_FLOW_RETURN},
        {VORN_CEE_BR_S, ShortInlineBrTarget, VORN_FLOW_BRANCH},
        {VORN_CEE_BRFALSE_S, ShortInlineBrTarget, VORN_FLOW_COND_BRANCH},
        {VORN_CEE_BLT_UN, InlineBrTarget, VORN_FLOW_COND_BRANCH},
        {VORN_CEE_SWITCH, InlineSwitch, VORN_FLOW_COND_BRANCH},
        {VORN_CEE_LDSTR, InlineString, VORN_FLOW_NEXT},
        {VORN_CEE_LDTOKEN, InlineTok, VORN_FLOW_NEXT},
        {VORN_CEE_LEAVE, InlineBrTarget, VORN_FLOW_BRANCH},
        {VORN_CEE_LEAVE_S, ShortInlineBrTarget, VORN_FLOW_BRANCH},
        {VORN_CEE_ENDFINALLY, InlineNone, VORN_FLOW_RETURN},
        {VORN_CEE_ENDFILTER, InlineNone, VORN_FLOW_RETURN},
        {VORN_CEE_CONSTRAINED, InlineType, VORN_FLOW_META},
        {VORN_CEE_UNALIGNED, ShortInlineI, VORN_FLOW_META},
        {VORN_CEE_NO, ShortInlineI, VORN_FLOW_NEXT},
        {VORN_CEE_RETHROW, InlineNone, VORN_FLOW_ERROR},
        {VORN_CEE_VORN_RETOBJ, InlineType, VORN_FLOW_RETURN},
        {VORN_CEE_VORN_RETHROW, InlineNone, VORN_FLOW_ERROR},
        {VORN_CEE_VORN_CALLI_EXTRA_ARG, InlineSig, VORN_FLOW_CALL},
        {VORN_CEE_PREFIXREF, InlineNone, VORN_FLOW_META},
    };
    for (const auto &c : cases) {
        EXPECT_EQ(vorn_opcodes[c.number].argument, c.argument) << vorn_opcode_name(c.number);
        EXPECT_EQ(vorn_opcodes[c.number].flow_type, c.flow) << vorn_opcode_name(c.number);
    }
}

// Every opcode, encoded with a zeroed operand of its kind, reads back as itself with the size
// its kind implies; one byte less is refused.
TEST(OpcodeTable, EveryOpcodeRoundTripsWithItsOperandSize)
{
    // Indexed by the argument kind of the table entry. For a switch the size is that of the count
    // alone, because a zeroed count has no targets after it.
    static const int operand_bytes[] = {0, 4, 4, 4, 4, 4, 4, 2, 1, 4, 1, 4, 8, 4, 4, 1, 8};
    for (int number = 0; number < VORN_CEE_LAST; ++number) {
        Bytes bytes;
        // The highest range has to be tested first, since its numbers also satisfy the FE test:
        // 293 would otherwise be encoded as FE 25 instead of F0 00.
        if (number >= VORN_CEE_INTERNAL_FIRST) {
            bytes = {VORN_CEE_PREFIX_INTERNAL, static_cast<unsigned char>(number - VORN_CEE_INTERNAL_FIRST)};
        } else if (number >= VORN_CEE_FE_FIRST) {
            bytes = {VORN_CEE_PREFIX_FE, static_cast<unsigned char>(number - VORN_CEE_FE_FIRST)};
        } else if (number == VORN_CEE_PREFIX_FE || number == VORN_CEE_PREFIX_INTERNAL) {
            continue; // a prefix byte alone is the start of a longer opcode
        } else {
            bytes = {static_cast<unsigned char>(number)};
        }
        size_t expected = bytes.size() + operand_bytes[vorn_opcodes[number].argument];
        bytes.resize(expected, 0);
        DecodedOpcode d = decode(bytes);
        EXPECT_EQ(d.value, number);
        EXPECT_EQ(d.size, static_cast<int>(expected)) << vorn_opcode_name(number);
        bytes.pop_back();
        // A one-byte opcode without operand has nothing left to cut. A prefixed one without
        // operand is cut to its lone prefix, which reads as value -1, so the size is compared and
        // the value is not.
        if (!bytes.empty() && expected > 1) {
            DecodedOpcode cut = decode(bytes);
            EXPECT_EQ(cut.size, -1) << vorn_opcode_name(number);
        }
    }
}

} // namespace
