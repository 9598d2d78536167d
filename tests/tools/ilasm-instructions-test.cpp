// Every instruction of the instruction set, assembled with an operand of its kind: the
// opcode bytes must match the table below (taken from the opcode list of the standard),
// and the operand must have the width and token table its kind demands.
#include "ilasm-test-support.h"

#include <gtest/gtest.h>

#include <cstring>

using namespace ilasm_test;

namespace {

// Tests an IL assembler by feeding it text and decoding the image it returns. One test walks the
// opcode table twice: first to build a method that holds each row's instruction with a sample
// operand, then to step through the emitted bytes in the same order. The operand kind in a row
// selects both the text to write and the width and token table to expect, which keeps the two
// passes aligned. The other test assembles pairs of spellings separately and compares their code
// bytes.
enum class K {
    InlineNone, InlineBrTarget, ShortInlineBrTarget, InlineField, InlineI, ShortInlineI, InlineI8, InlineMethod,
    InlineR, ShortInlineR, InlineSig, InlineString, InlineSwitch, InlineTok, InlineType, InlineVar, ShortInlineVar,
};

// One row serves both passes: name goes into the source text, while prefix and code are the bytes
// the image must hold. A row with prefix 0xFE therefore takes two bytes ahead of its operand, the
// others one.
struct Op {
    const char *name;
    int prefix;  // -1: one-byte opcode
    int code;
    K kind;
};

// Row order is the order of instructions in the generated method, so it needs no sorting by code;
// the last rows return to 0xA3 after the 0xFE group without harm. A new row is picked up by both
// passes, but its kind must be right: a wrong kind gives text that may not assemble, or a wrong
// width that shifts the check of the rows after it.
const Op all_opcodes[] = {
    {"nop", -1, 0x00, K::InlineNone},
    {"break", -1, 0x01, K::InlineNone},
    {"ldarg.0", -1, 0x02, K::InlineNone},
    {"ldarg.1", -1, 0x03, K::InlineNone},
    {"ldarg.2", -1, 0x04, K::InlineNone},
    {"ldarg.3", -1, 0x05, K::InlineNone},
    {"ldloc.0", -1, 0x06, K::InlineNone},
    {"ldloc.1", -1, 0x07, K::InlineNone},
    {"ldloc.2", -1, 0x08, K::InlineNone},
    {"ldloc.3", -1, 0x09, K::InlineNone},
    {"stloc.0", -1, 0x0A, K::InlineNone},
    {"stloc.1", -1, 0x0B, K::InlineNone},
    {"stloc.2", -1, 0x0C, K::InlineNone},
    {"stloc.3", -1, 0x0D, K::InlineNone},
    {"ldarg.s", -1, 0x0E, K::ShortInlineVar},
    {"ldarga.s", -1, 0x0F, K::ShortInlineVar},
    {"starg.s", -1, 0x10, K::ShortInlineVar},
    {"ldloc.s", -1, 0x11, K::ShortInlineVar},
    {"ldloca.s", -1, 0x12, K::ShortInlineVar},
    {"stloc.s", -1, 0x13, K::ShortInlineVar},
    {"ldnull", -1, 0x14, K::InlineNone},
    {"ldc.i4.m1", -1, 0x15, K::InlineNone},
    {"ldc.i4.0", -1, 0x16, K::InlineNone},
    {"ldc.i4.1", -1, 0x17, K::InlineNone},
    {"ldc.i4.2", -1, 0x18, K::InlineNone},
    {"ldc.i4.3", -1, 0x19, K::InlineNone},
    {"ldc.i4.4", -1, 0x1A, K::InlineNone},
    {"ldc.i4.5", -1, 0x1B, K::InlineNone},
    {"ldc.i4.6", -1, 0x1C, K::InlineNone},
    {"ldc.i4.7", -1, 0x1D, K::InlineNone},
    {"ldc.i4.8", -1, 0x1E, K::InlineNone},
    {"ldc.i4.s", -1, 0x1F, K::ShortInlineI},
    {"ldc.i4", -1, 0x20, K::InlineI},
    {"ldc.i8", -1, 0x21, K::InlineI8},
    {"ldc.r4", -1, 0x22, K::ShortInlineR},
    {"ldc.r8", -1, 0x23, K::InlineR},
    {"dup", -1, 0x25, K::InlineNone},
    {"pop", -1, 0x26, K::InlineNone},
    {"jmp", -1, 0x27, K::InlineMethod},
    {"call", -1, 0x28, K::InlineMethod},
    {"calli", -1, 0x29, K::InlineSig},
    {"ret", -1, 0x2A, K::InlineNone},
    {"br.s", -1, 0x2B, K::ShortInlineBrTarget},
    {"brfalse.s", -1, 0x2C, K::ShortInlineBrTarget},
    {"brtrue.s", -1, 0x2D, K::ShortInlineBrTarget},
    {"beq.s", -1, 0x2E, K::ShortInlineBrTarget},
    {"bge.s", -1, 0x2F, K::ShortInlineBrTarget},
    {"bgt.s", -1, 0x30, K::ShortInlineBrTarget},
    {"ble.s", -1, 0x31, K::ShortInlineBrTarget},
    {"blt.s", -1, 0x32, K::ShortInlineBrTarget},
    {"bne.un.s", -1, 0x33, K::ShortInlineBrTarget},
    {"bge.un.s", -1, 0x34, K::ShortInlineBrTarget},
    {"bgt.un.s", -1, 0x35, K::ShortInlineBrTarget},
    {"ble.un.s", -1, 0x36, K::ShortInlineBrTarget},
    {"blt.un.s", -1, 0x37, K::ShortInlineBrTarget},
    {"br", -1, 0x38, K::InlineBrTarget},
    {"brfalse", -1, 0x39, K::InlineBrTarget},
    {"brtrue", -1, 0x3A, K::InlineBrTarget},
    {"beq", -1, 0x3B, K::InlineBrTarget},
    {"bge", -1, 0x3C, K::InlineBrTarget},
    {"bgt", -1, 0x3D, K::InlineBrTarget},
    {"ble", -1, 0x3E, K::InlineBrTarget},
    {"blt", -1, 0x3F, K::InlineBrTarget},
    {"bne.un", -1, 0x40, K::InlineBrTarget},
    {"bge.un", -1, 0x41, K::InlineBrTarget},
    {"bgt.un", -1, 0x42, K::InlineBrTarget},
    {"ble.un", -1, 0x43, K::InlineBrTarget},
    {"blt.un", -1, 0x44, K::InlineBrTarget},
    {"switch", -1, 0x45, K::InlineSwitch},
    {"ldind.i1", -1, 0x46, K::InlineNone},
    {"ldind.u1", -1, 0x47, K::InlineNone},
    {"ldind.i2", -1, 0x48, K::InlineNone},
    {"ldind.u2", -1, 0x49, K::InlineNone},
    {"ldind.i4", -1, 0x4A, K::InlineNone},
    {"ldind.u4", -1, 0x4B, K::InlineNone},
    {"ldind.i8", -1, 0x4C, K::InlineNone},
    {"ldind.i", -1, 0x4D, K::InlineNone},
    {"ldind.r4", -1, 0x4E, K::InlineNone},
    {"ldind.r8", -1, 0x4F, K::InlineNone},
    {"ldind.ref", -1, 0x50, K::InlineNone},
    {"stind.ref", -1, 0x51, K::InlineNone},
    {"stind.i1", -1, 0x52, K::InlineNone},
    {"stind.i2", -1, 0x53, K::InlineNone},
    {"stind.i4", -1, 0x54, K::InlineNone},
    {"stind.i8", -1, 0x55, K::InlineNone},
    {"stind.r4", -1, 0x56, K::InlineNone},
    {"stind.r8", -1, 0x57, K::InlineNone},
    {"add", -1, 0x58, K::InlineNone},
    {"sub", -1, 0x59, K::InlineNone},
    {"mul", -1, 0x5A, K::InlineNone},
    {"div", -1, 0x5B, K::InlineNone},
    {"div.un", -1, 0x5C, K::InlineNone},
    {"rem", -1, 0x5D, K::InlineNone},
    {"rem.un", -1, 0x5E, K::InlineNone},
    {"and", -1, 0x5F, K::InlineNone},
    {"or", -1, 0x60, K::InlineNone},
    {"xor", -1, 0x61, K::InlineNone},
    {"shl", -1, 0x62, K::InlineNone},
    {"shr", -1, 0x63, K::InlineNone},
    {"shr.un", -1, 0x64, K::InlineNone},
    {"neg", -1, 0x65, K::InlineNone},
    {"not", -1, 0x66, K::InlineNone},
    {"conv.i1", -1, 0x67, K::InlineNone},
    {"conv.i2", -1, 0x68, K::InlineNone},
    {"conv.i4", -1, 0x69, K::InlineNone},
    {"conv.i8", -1, 0x6A, K::InlineNone},
    {"conv.r4", -1, 0x6B, K::InlineNone},
    {"conv.r8", -1, 0x6C, K::InlineNone},
    {"conv.u4", -1, 0x6D, K::InlineNone},
    {"conv.u8", -1, 0x6E, K::InlineNone},
    {"callvirt", -1, 0x6F, K::InlineMethod},
    {"cpobj", -1, 0x70, K::InlineType},
    {"ldobj", -1, 0x71, K::InlineType},
    {"ldstr", -1, 0x72, K::InlineString},
    {"newobj", -1, 0x73, K::InlineMethod},
    {"castclass", -1, 0x74, K::InlineType},
    {"isinst", -1, 0x75, K::InlineType},
    {"conv.r.un", -1, 0x76, K::InlineNone},
    {"unbox", -1, 0x79, K::InlineType},
    {"throw", -1, 0x7A, K::InlineNone},
    {"ldfld", -1, 0x7B, K::InlineField},
    {"ldflda", -1, 0x7C, K::InlineField},
    {"stfld", -1, 0x7D, K::InlineField},
    {"ldsfld", -1, 0x7E, K::InlineField},
    {"ldsflda", -1, 0x7F, K::InlineField},
    {"stsfld", -1, 0x80, K::InlineField},
    {"stobj", -1, 0x81, K::InlineType},
    {"conv.ovf.i1.un", -1, 0x82, K::InlineNone},
    {"conv.ovf.i2.un", -1, 0x83, K::InlineNone},
    {"conv.ovf.i4.un", -1, 0x84, K::InlineNone},
    {"conv.ovf.i8.un", -1, 0x85, K::InlineNone},
    {"conv.ovf.u1.un", -1, 0x86, K::InlineNone},
    {"conv.ovf.u2.un", -1, 0x87, K::InlineNone},
    {"conv.ovf.u4.un", -1, 0x88, K::InlineNone},
    {"conv.ovf.u8.un", -1, 0x89, K::InlineNone},
    {"conv.ovf.i.un", -1, 0x8A, K::InlineNone},
    {"conv.ovf.u.un", -1, 0x8B, K::InlineNone},
    {"box", -1, 0x8C, K::InlineType},
    {"newarr", -1, 0x8D, K::InlineType},
    {"ldlen", -1, 0x8E, K::InlineNone},
    {"ldelema", -1, 0x8F, K::InlineType},
    {"ldelem.i1", -1, 0x90, K::InlineNone},
    {"ldelem.u1", -1, 0x91, K::InlineNone},
    {"ldelem.i2", -1, 0x92, K::InlineNone},
    {"ldelem.u2", -1, 0x93, K::InlineNone},
    {"ldelem.i4", -1, 0x94, K::InlineNone},
    {"ldelem.u4", -1, 0x95, K::InlineNone},
    {"ldelem.i8", -1, 0x96, K::InlineNone},
    {"ldelem.i", -1, 0x97, K::InlineNone},
    {"ldelem.r4", -1, 0x98, K::InlineNone},
    {"ldelem.r8", -1, 0x99, K::InlineNone},
    {"ldelem.ref", -1, 0x9A, K::InlineNone},
    {"stelem.i", -1, 0x9B, K::InlineNone},
    {"stelem.i1", -1, 0x9C, K::InlineNone},
    {"stelem.i2", -1, 0x9D, K::InlineNone},
    {"stelem.i4", -1, 0x9E, K::InlineNone},
    {"stelem.i8", -1, 0x9F, K::InlineNone},
    {"stelem.r4", -1, 0xA0, K::InlineNone},
    {"stelem.r8", -1, 0xA1, K::InlineNone},
    {"stelem.ref", -1, 0xA2, K::InlineNone},
    {"conv.ovf.i1", -1, 0xB3, K::InlineNone},
    {"conv.ovf.u1", -1, 0xB4, K::InlineNone},
    {"conv.ovf.i2", -1, 0xB5, K::InlineNone},
    {"conv.ovf.u2", -1, 0xB6, K::InlineNone},
    {"conv.ovf.i4", -1, 0xB7, K::InlineNone},
    {"conv.ovf.u4", -1, 0xB8, K::InlineNone},
    {"conv.ovf.i8", -1, 0xB9, K::InlineNone},
    {"conv.ovf.u8", -1, 0xBA, K::InlineNone},
    {"refanyval", -1, 0xC2, K::InlineType},
    {"ckfinite", -1, 0xC3, K::InlineNone},
    {"mkrefany", -1, 0xC6, K::InlineType},
    {"ldtoken", -1, 0xD0, K::InlineTok},
    {"conv.u2", -1, 0xD1, K::InlineNone},
    {"conv.u1", -1, 0xD2, K::InlineNone},
    {"conv.i", -1, 0xD3, K::InlineNone},
    {"conv.ovf.i", -1, 0xD4, K::InlineNone},
    {"conv.ovf.u", -1, 0xD5, K::InlineNone},
    {"add.ovf", -1, 0xD6, K::InlineNone},
    {"add.ovf.un", -1, 0xD7, K::InlineNone},
    {"mul.ovf", -1, 0xD8, K::InlineNone},
    {"mul.ovf.un", -1, 0xD9, K::InlineNone},
    {"sub.ovf", -1, 0xDA, K::InlineNone},
    {"sub.ovf.un", -1, 0xDB, K::InlineNone},
    {"endfinally", -1, 0xDC, K::InlineNone},
    {"leave", -1, 0xDD, K::InlineBrTarget},
    {"leave.s", -1, 0xDE, K::ShortInlineBrTarget},
    {"stind.i", -1, 0xDF, K::InlineNone},
    {"conv.u", -1, 0xE0, K::InlineNone},
    {"arglist", 0xFE, 0x00, K::InlineNone},
    {"ceq", 0xFE, 0x01, K::InlineNone},
    {"cgt", 0xFE, 0x02, K::InlineNone},
    {"cgt.un", 0xFE, 0x03, K::InlineNone},
    {"clt", 0xFE, 0x04, K::InlineNone},
    {"clt.un", 0xFE, 0x05, K::InlineNone},
    {"ldftn", 0xFE, 0x06, K::InlineMethod},
    {"ldvirtftn", 0xFE, 0x07, K::InlineMethod},
    {"ldarg", 0xFE, 0x09, K::InlineVar},
    {"ldarga", 0xFE, 0x0A, K::InlineVar},
    {"starg", 0xFE, 0x0B, K::InlineVar},
    {"ldloc", 0xFE, 0x0C, K::InlineVar},
    {"ldloca", 0xFE, 0x0D, K::InlineVar},
    {"stloc", 0xFE, 0x0E, K::InlineVar},
    {"localloc", 0xFE, 0x0F, K::InlineNone},
    {"endfilter", 0xFE, 0x11, K::InlineNone},
    {"unaligned.", 0xFE, 0x12, K::ShortInlineI},
    {"volatile.", 0xFE, 0x13, K::InlineNone},
    {"tail.", 0xFE, 0x14, K::InlineNone},
    {"initobj", 0xFE, 0x15, K::InlineType},
    {"cpblk", 0xFE, 0x17, K::InlineNone},
    {"initblk", 0xFE, 0x18, K::InlineNone},
    {"rethrow", 0xFE, 0x1A, K::InlineNone},
    {"sizeof", 0xFE, 0x1C, K::InlineType},
    {"refanytype", 0xFE, 0x1D, K::InlineNone},
    {"ldelem", -1, 0xA3, K::InlineType},
    {"stelem", -1, 0xA4, K::InlineType},
    {"unbox.any", -1, 0xA5, K::InlineType},
    {"constrained.", 0xFE, 0x16, K::InlineType},
    {"no.", 0xFE, 0x19, K::ShortInlineI},
    {"readonly.", 0xFE, 0x1E, K::InlineNone},
};

// A sample operand as source text together with what its encoding must look like. The three fields
// have to agree, since the test writes the first and measures by the other two.
struct Operand {
    const char *text;
    // Bytes the operand takes after the opcode, without the opcode or its prefix.
    int size;
    int token_table;  // top byte of a token operand, or -1
};

// Gives the same answer for the same kind each time, which matters because the test calls it once
// while writing the source and again while decoding. The names used in the texts, Program, Target
// and F, must be declared in the source that the test builds.
Operand operand_of(K kind)
{
    // There is no default label, so a compiler that warns about unhandled enumerators can point
    // here when a kind is added.
    switch (kind) {
    case K::InlineNone: return {"", 0, -1};
    // Index 0 has to exist both as an argument and as a local, because this kind covers ldarg.s as
    // well as ldloc.s. The generated method declares one of each for that reason.
    case K::ShortInlineVar: return {"0", 1, -1};
    case K::InlineVar: return {"0", 2, -1};
    // The value 1 is also an alignment that the unaligned. prefix accepts, so one text does for
    // each instruction of this kind.
    case K::ShortInlineI: return {"1", 1, -1};
    case K::InlineI: return {"1", 4, -1};
    case K::InlineI8: return {"1", 8, -1};
    case K::ShortInlineR: return {"1.0", 4, -1};
    case K::InlineR: return {"1.0", 8, -1};
    // A numeric target avoids having to define labels in the generated body. The test checks the
    // room the target takes, one byte here and four in the long form, not its value.
    case K::ShortInlineBrTarget: return {"0", 1, -1};
    case K::InlineBrTarget: return {"0", 4, -1};
    // A token is four bytes with the table number on top. Target is defined in the same assembly,
    // so the token must point to the MethodDef table, 0x06, and not to a member reference.
    case K::InlineMethod: return {"void Program::Target()", 4, 0x06};
    case K::InlineField: return {"int32 Program::F", 4, 0x04};
    case K::InlineType: return {"Program", 4, 0x02};
    // 0x70 is no metadata table but the marker that a token refers to the user string heap.
    case K::InlineString: return {"\"s\"", 4, 0x70};
    // A call site signature is stored in the StandAloneSig table, 0x11.
    case K::InlineSig: return {"void()", 4, 0x11};
    // ldtoken also takes methods and fields; the expected table is TypeDef because the sample text
    // names a type.
    case K::InlineTok: return {"Program", 4, 0x02};
    // A switch has a four-byte count followed by four bytes per target, so the single target gives
    // 4 + 4 = 8.
    case K::InlineSwitch: return {"(0)", 8, -1};
    }
    // Reached just for a value outside the enumerators; it keeps a return on every path.
    return {"", 0, -1};
}

// The generated method is decoded but not run, so its instructions need not form a meaningful
// program: the stack does not balance and no ret is added at the end.
TEST(IlasmInstructions, EveryOpcodeEncodes)
{
    std::string body;
    // One instruction per line. Kinds without an operand leave a trailing blank, as in "nop ", and
    // "ldarg.s" becomes "ldarg.s 0".
    for (const Op &op : all_opcodes) body += std::string(op.name) + " " + operand_of(op.kind).text + "\n";
    // Program, F and Target are defined here rather than referenced from outside, which is what
    // makes the expected tokens TypeDef, Field and MethodDef. All is static, so argument 0 is p,
    // and l supplies local 0.
    Assembled a = assemble_text(".assembly extern System.Private.CoreLib { }\n.assembly Ops { }\n"
                                ".class public Program extends [System.Private.CoreLib]System.Object {\n"
                                ".field public static int32 F\n"
                                ".method public static void Target() { ret }\n"
                                ".method public static void All(int32 p) { .locals (int32 l) \n" + body + "} }\n");
    // Stops the test with the assembler's own message, as there is no parsed image to look at
    // after a failure.
    ASSERT_TRUE(a.ok) << a.diagnostic;
    MethodBody m;
    // Type row 1 is the module's pseudo type for global members, so Program is row 2. Column 0 of
    // a method row is the RVA of its body.
    ASSERT_TRUE(read_method_body(a.image, table_row(a.image, 0x06, find_method(a.image, 2, "All"))[0], m));
    // Offset of the next byte not yet accounted for; it must stand at the start of an instruction
    // each time the loop begins.
    size_t at = 0;
    for (const Op &op : all_opcodes) {
        // Ends the test if the code runs out before the table does, since indexing the vector does
        // no bounds check.
        ASSERT_LT(at, m.code.size()) << op.name;
        // Two-byte opcodes store the prefix first. For ceq the bytes are FE 01, so this step
        // consumes FE and the next one compares 01.
        if (op.prefix >= 0) {
            EXPECT_EQ(m.code[at++], op.prefix) << op.name;
        }
        EXPECT_EQ(m.code[at++], op.code) << op.name;
        Operand operand = operand_of(op.kind);
        // The whole operand must lie inside the code before single bytes of it are read below.
        ASSERT_LE(at + static_cast<size_t>(operand.size), m.code.size()) << op.name;
        // Tokens are little-endian, so the table number is the fourth byte. A token 0x06000001 is
        // stored as 01 00 00 06, and offset 3 gives 06. The row number is left unchecked.
        if (operand.token_table >= 0) {
            EXPECT_EQ(m.code[at + 3], operand.token_table) << op.name;
        }
        // Low byte of the target count, which is 1 for the operand "(0)".
        if (op.kind == K::InlineSwitch) {
            EXPECT_EQ(m.code[at], 1) << op.name;
        }
        // Advances by the expected width, not by one found in the image. If the assembler emits
        // two bytes where one is expected, the next row is compared with the surplus byte, so a
        // failure may be reported under the name after the one at fault.
        at += static_cast<size_t>(operand.size);
    }
    // Catches surplus bytes after the last instruction, which has no following row to expose them.
    EXPECT_EQ(at, m.code.size());
}

// Aliases encode as the instruction they stand for.
TEST(IlasmInstructions, AliasesEncodeAsTheirTarget)
{
    // The operand is part of the text, so both sides of a pair must carry the same one or the
    // bytes would differ for that reason alone.
    const std::pair<const char *, const char *> aliases[] = {
        {"brnull 0", "brfalse 0"}, {"brnull.s 0", "brfalse.s 0"}, {"brzero 0", "brfalse 0"},
        {"brzero.s 0", "brfalse.s 0"}, {"brinst 0", "brtrue 0"}, {"brinst.s 0", "brtrue.s 0"},
        {"ldind.u8", "ldind.i8"}, {"ldelem.u8", "ldelem.i8"}, {"ldc.i4.M1", "ldc.i4.m1"}, {"endfault", "endfinally"},
    };
    // The comparison shows that two spellings agree, not which opcode they produce; the opcode of
    // the target spelling is covered by the table test.
    for (const auto &[alias, target] : aliases) {
        std::vector<uint8_t> codes[2];
        // Pass 0 assembles the alias and pass 1 the target, each in an assembly of its own, so the
        // two bodies have the same surroundings.
        for (int i = 0; i < 2; i++) {
            Assembled a = assemble_text(".assembly extern System.Private.CoreLib { }\n.assembly Ops { }\n"
                                        ".method public static void M() { " + std::string(i ? target : alias) + "\n ret }\n");
            // A spelling that is rejected ends the whole test, so later pairs are not tried; a
            // mere difference in bytes further down lets the loop go on.
            ASSERT_TRUE(a.ok) << a.diagnostic;
            MethodBody m;
            // M is a global method and the only one in the source, so it is row 1 of the method
            // table and needs no lookup by name.
            ASSERT_TRUE(read_method_body(a.image, table_row(a.image, 0x06, 1)[0], m));
            codes[i] = m.code;
        }
        EXPECT_EQ(codes[0], codes[1]) << alias;
    }
}

} // namespace
