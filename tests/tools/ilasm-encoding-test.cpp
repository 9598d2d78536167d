// Golden encodings of small images, checked by hand against the metadata and file format
// rules: a TypeDef row, compressed signatures, tiny and fat method headers with their
// exception sections, and the instruction encodings.
#include "ilasm-test-support.h"

#include <gtest/gtest.h>

#include <cstring>

using namespace ilasm_test;

namespace {

// Two complete lines, so text appended by a test starts on the third line of the source; the
// diagnostics checked in ImageSettingsReachTheHeaders ("test.il:3:12") depend on that. It also
// makes the core library AssemblyRef 1, the row the expected ResolutionScope values are built on.
const char *prelude = ".assembly extern System.Private.CoreLib { .ver 1:0:0:0 }\n.assembly Test { }\n";

// Finds a name by scanning #Strings, since the tests do not fix where the assembler puts a name.
// Returns the offset from the start of the heap, or 0 when the name is absent; no real match can
// be 0 because the scan starts at 1.
uint32_t string_offset(const Image &img, const std::string &s)
{
    // The bound leaves room for the terminating zero. The byte before a match must be zero as
    // well, so only a whole entry counts: "Foo" is not found in the tail of "BarFoo".
    for (uint32_t i = 1; i + s.size() < img.strings_size; i++)
        if (heap_string(img, i) == s && img.bytes[img.strings + i - 1] == 0) return i;
    return 0;
}

// Table 0x06 is MethodDef and its column 4 the Signature blob index. Rows count from 1 in
// declaration order, with the methods of all classes in one sequence.
std::vector<uint8_t> method_sig(const Image &img, uint32_t row) { return heap_blob(img, table_row(img, 0x06, row)[4]); }

// Looks the method up by a class name in the empty namespace and decodes the body at its RVA
// (MethodDef column 0). A failed step is recorded as a test failure and the body comes back as it
// stands, so the caller still runs its own checks on it.
MethodBody body_of(const Image &img, const std::string &cls, const std::string &method)
{
    MethodBody body;
    uint32_t m = find_method(img, find_typedef(img, "", cls), method);
    // EXPECT rather than ASSERT, because the fatal gtest macros return without a value and so do
    // not compile in a function that returns one.
    EXPECT_NE(m, 0u) << method;
    if (m) {
        EXPECT_TRUE(read_method_body(img, table_row(img, 0x06, m)[0], body));
    }
    return body;
}

// Pins the 14 bytes of one TypeDef row: four of flags, then five 2-byte columns. The layout holds
// only while the heaps and tables are small; WideIndexesWhenHeapsAndTablesGrow covers the 4-byte
// forms.
TEST(IlasmEncoding, TypeDefRowMatchesHandEncoding)
{
    Assembled a = assemble_text(std::string(prelude) +
                                ".class public auto ansi sealed Foo extends [System.Private.CoreLib]System.Object\n"
                                "{ .field public int32 x\n .method public instance void M() cil managed { ret } }\n");
    ASSERT_TRUE(a.ok) << a.diagnostic;
    ASSERT_EQ(a.image.error, "");
    ASSERT_EQ(a.image.rows[0x02], 2u);  // <Module>, Foo
    uint32_t name = string_offset(a.image, "Foo");
    // Offset 0 is the "not found" result of string_offset. Stopping here keeps a missing name from
    // turning up as a puzzling byte mismatch in the row below.
    ASSERT_NE(name, 0u);
    // Flags public|sealed, Name, Namespace "", Extends TypeRef 1 (tag 1), FieldList 1, MethodList 1.
    std::vector<uint8_t> expected = {0x01, 0x01, 0x00, 0x00, static_cast<uint8_t>(name), static_cast<uint8_t>(name >> 8),
                                     0x00, 0x00, 0x05, 0x00, 0x01, 0x00, 0x01, 0x00};
    // The flags 0x00000101 are public (0x1) plus sealed (0x100); auto and ansi are zero bits and
    // add nothing. Extends is row 1 shifted by the two tag bits, plus tag 1: (1 << 2) | 1 = 5.
    EXPECT_EQ(table_row_bytes(a.image, 0x02, 2), expected);
    // <Module> comes first and extends nothing.
    std::vector<uint32_t> module = table_row(a.image, 0x02, 1);
    EXPECT_EQ(heap_string(a.image, module[1]), "<Module>");
    EXPECT_EQ(module[3], 0u);
    // The TypeRef names System.Object in AssemblyRef 1 (ResolutionScope tag 2).
    std::vector<uint32_t> ref = table_row(a.image, 0x01, 1);
    EXPECT_EQ(ref[0], (1u << 2) | 2u);
    EXPECT_EQ(heap_string(a.image, ref[1]), "Object");
    EXPECT_EQ(heap_string(a.image, ref[2]), "System");
}

// Covers each compressed form in one signature. Class references are a row shifted left by 2 with
// tag 0 for TypeDef: Foo is row 2, giving 0x08, and Bar is row 3, giving 0x0C, although Bar is
// declared only after the method that uses it.
TEST(IlasmEncoding, MethodSignatureIsCompressed)
{
    Assembled a = assemble_text(std::string(prelude) +
                                ".class public Foo extends [System.Private.CoreLib]System.Object {\n"
                                ".method public instance int64 M<T>(int32 a, string[] b, class Foo c, valuetype Bar& d, !!0 e,"
                                " native int f, int32[-5...100] g, int32[1000] h, object i, typedref j) cil managed { ldc.i8 0 ret } }\n"
                                ".class public sealed Bar extends [System.Private.CoreLib]System.ValueType { }\n");
    ASSERT_TRUE(a.ok) << a.diagnostic;
    // An array shape is rank, number of sizes, sizes, number of lower bounds, bounds. -5...100 has
    // 106 elements (0x6A), and -5 is stored as a signed value rotated left within 7 bits: 1111011
    // becomes 1110111, or 0x77. 1000 does not fit in 7 bits, so it takes two bytes, 0x8000 | 0x3E8
    // = 0x83E8, and its lower bound 0 is written out.
    std::vector<uint8_t> expected = {0x30, 0x01, 0x0A, 0x0A,                        // HASTHIS|GENERIC, 1, 10 params, int64
                                     0x08, 0x1D, 0x0E, 0x12, 0x08,                  // int32, string[], class Foo (TypeDef 2)
                                     0x10, 0x11, 0x0C, 0x1E, 0x00, 0x18,            // Bar& (TypeDef 3), !!0, native int
                                     0x14, 0x08, 0x01, 0x01, 0x6A, 0x01, 0x77,      // int32[-5...100]
                                     0x14, 0x08, 0x01, 0x01, 0x83, 0xE8, 0x01, 0x00,  // int32[1000]
                                     0x1C, 0x16};
    EXPECT_EQ(method_sig(a.image, 1), expected);
}

// Method rows follow the source: V is 1, Caller 2 and P 3. The order in which the assembler
// encodes signatures matters too, because it decides which TypeRef gets row 1.
TEST(IlasmEncoding, SignatureKindsAndModifiers)
{
    Assembled a = assemble_text(std::string(prelude) +
                                ".class public Foo extends [System.Private.CoreLib]System.Object {\n"
                                ".field public static int32 modopt([System.Private.CoreLib]System.IsConst) F\n"
                                ".method public static vararg void V(int32) cil managed { ret }\n"
                                ".method public static void Caller() cil managed {\n"
                                "  ldc.i4.1 ldc.r8 2.0 call vararg void Foo::V(int32, ..., float64) ret }\n"
                                ".method public static void P(method int32 *(int32) f, int32** pp) cil managed { ret }\n"
                                ".property instance int32 Item(int32) { }\n"
                                "}\n");
    ASSERT_TRUE(a.ok) << a.diagnostic;
    // Field: FIELD, CMOD_OPT TypeRef 1 (coded 1<<2|1 = 5), I4. Member signatures are encoded
    // before the classes' base types, so the modifier's TypeRef comes first.
    std::vector<uint32_t> field = table_row(a.image, 0x04, 1);
    // The modifier follows int32 in the source but comes before it in the blob.
    EXPECT_EQ(heap_blob(a.image, field[2]), (std::vector<uint8_t>{0x06, 0x20, 0x05, 0x08}));
    EXPECT_EQ(heap_string(a.image, table_row(a.image, 0x01, 1)[1]), "IsConst");
    // The definition of V carries the vararg convention (0x05) and its single fixed parameter,
    // with no sentinel; only a call site has one.
    EXPECT_EQ(method_sig(a.image, 1), (std::vector<uint8_t>{0x05, 0x01, 0x01, 0x08}));
    // The vararg call site is a MemberRef on the MethodDef (MemberRefParent tag 3) with a sentinel.
    ASSERT_EQ(a.image.rows[0x0A], 1u);
    std::vector<uint32_t> ref = table_row(a.image, 0x0A, 1);
    EXPECT_EQ(ref[0], (1u << 3) | 3u);
    // The count of 2 takes in the fixed and the extra argument but not the sentinel 0x41, which
    // stands between int32 (0x08) and float64 (0x0D).
    EXPECT_EQ(heap_blob(a.image, ref[2]), (std::vector<uint8_t>{0x05, 0x02, 0x01, 0x08, 0x41, 0x0D}));
    // A function pointer (0x1B) embeds a whole method signature: convention 0, one parameter, then
    // return type and parameter, both int32. The second parameter of P starts right after it, as
    // pointer to pointer to int32.
    EXPECT_EQ(method_sig(a.image, 3), (std::vector<uint8_t>{0x00, 0x02, 0x01, 0x1B, 0x00, 0x01, 0x08, 0x08, 0x0F, 0x0F, 0x08}));
    std::vector<uint32_t> prop = table_row(a.image, 0x17, 1);
    // 0x28 is the property marker 0x08 plus HASTHIS 0x20, which comes from the "instance" keyword.
    // The index parameter count precedes the property type.
    EXPECT_EQ(heap_blob(a.image, prop[2]), (std::vector<uint8_t>{0x28, 0x01, 0x08, 0x08}));
}

// The one-byte header is possible only for code under 64 bytes with no locals, no exception
// clauses and a stack of at most 8. The size sits in the upper six bits, above the two format
// bits.
TEST(IlasmEncoding, TinyHeaderForSmallBodies)
{
    Assembled a = assemble_text(std::string(prelude) +
                                ".class public Foo extends [System.Private.CoreLib]System.Object {\n"
                                ".method public static int32 Seven() cil managed { ldc.i4.7 ret } }\n");
    ASSERT_TRUE(a.ok) << a.diagnostic;
    MethodBody body = body_of(a.image, "Foo", "Seven");
    EXPECT_TRUE(body.tiny);
    EXPECT_EQ(body.header, (std::vector<uint8_t>{0x0A}));  // 2 bytes << 2 | tiny
    EXPECT_EQ(body.code, (std::vector<uint8_t>{0x1D, 0x2A}));
}

// Locals and an exception clause each rule out the tiny header. The clause itself stays in the
// 12-byte small form, since its offsets fit in 16 bits and its lengths in 8.
TEST(IlasmEncoding, FatHeaderWithSmallClause)
{
    Assembled a = assemble_text(std::string(prelude) +
                                ".class public Foo extends [System.Private.CoreLib]System.Object {\n"
                                ".method public static void M() cil managed {\n"
                                "  .maxstack 3\n  .locals init (int32 i)\n"
                                "  .try { ldnull throw }\n"
                                "  catch [System.Private.CoreLib]System.Exception { pop leave.s Out }\n"
                                "Out: ret } }\n");
    ASSERT_TRUE(a.ok) << a.diagnostic;
    MethodBody body = body_of(a.image, "Foo", "M");
    ASSERT_FALSE(body.tiny);
    // Flags: fat (3), more sections (8), init locals (0x10), header size 3 dwords.
    EXPECT_EQ(body.header, (std::vector<uint8_t>{0x1B, 0x30, 0x03, 0x00, 0x06, 0x00, 0x00, 0x00, 0x01, 0x00, 0x00, 0x11}));
    // ldnull and throw fill offsets 0 and 1, pop and leave.s offsets 2 to 4. Out is at 5, directly
    // after leave.s, so the displacement is 0. These offsets give the try range (0, length 2) and
    // the handler range (2, length 3) in the clause.
    EXPECT_EQ(body.code, (std::vector<uint8_t>{0x14, 0x7A, 0x26, 0xDE, 0x00, 0x2A}));
    // Small EH section: kind 1, size 4 + 12, then one clause.
    ASSERT_EQ(body.sections.size(), 16u);
    std::vector<uint8_t> expected = {0x01, 0x10, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x02, 0x02, 0x00, 0x03,
                                     0x02, 0x00, 0x00, 0x01};
    EXPECT_EQ(body.sections, expected);
    // The clause ends in token 0x01000002, so TypeRef row 2 has to be the caught type.
    std::vector<uint32_t> catch_type = table_row(a.image, 0x01, 2);
    EXPECT_EQ(heap_string(a.image, catch_type[1]), "Exception");
    // The locals signature: LOCAL_SIG, 1, int32.
    EXPECT_EQ(heap_blob(a.image, table_row(a.image, 0x11, 1)[0]), (std::vector<uint8_t>{0x07, 0x01, 0x08}));
}

// 300 one-byte nops and endfinally make a handler of 301 bytes. A small clause has one byte for
// the length, at most 255, so the section must switch to the fat form.
TEST(IlasmEncoding, FatClausesWhenHandlerIsLong)
{
    std::string nops;
    for (int i = 0; i < 300; i++) nops += "nop\n";
    Assembled a = assemble_text(std::string(prelude) +
                                ".class public Foo extends [System.Private.CoreLib]System.Object {\n"
                                ".method public static void M() cil managed {\n"
                                "  .try { leave End } finally { " + nops + " endfinally }\nEnd: ret } }\n");
    ASSERT_TRUE(a.ok) << a.diagnostic;
    MethodBody body = body_of(a.image, "Foo", "M");
    ASSERT_TRUE(body.fat_sections);
    // Kind 0x01 is an exception table and 0x40 marks the fat format.
    EXPECT_EQ(body.sections[0], 0x41);
    ASSERT_EQ(body.clauses.size(), 1u);
    MethodBody::Clause c = body.clauses[0];
    EXPECT_EQ(c.flags, 2u);
    EXPECT_EQ(c.try_offset, 0u);
    // The long leave takes 5 bytes, an opcode and a 32-bit displacement. It is the whole try
    // block, so the handler also begins at 5.
    EXPECT_EQ(c.try_length, 5u);
    EXPECT_EQ(c.handler_offset, 5u);
    EXPECT_EQ(c.handler_length, 301u);
    EXPECT_EQ(body.header[0] & 0x10, 0);  // no locals to initialise
}

// One instruction as source text and the bytes it must become, without the ret that the test
// appends to both.
struct InstrCase {
    const char *text;
    std::vector<uint8_t> bytes;
};

// Assembles each case alone in a method and compares the complete code, so a wrong operand width
// shows up as well as a wrong opcode.
TEST(IlasmEncoding, InstructionEncodings)
{
    // Multi-byte operands are little-endian: 300 is 0x012C and is written 2C 01. A number given to
    // a branch is the raw displacement, not a label, so "br.s -2" is 2B FE. Several spellings
    // share an opcode: ldc.i4.m1 and ldc.i4.M1, endfault and endfinally.
    const InstrCase cases[] = {
        {"nop", {0x00}},
        {"ldarg.0", {0x02}},
        {"ldarg.s 4", {0x0E, 0x04}},
        {"ldarg 300", {0xFE, 0x09, 0x2C, 0x01}},
        {"ldloca.s 1", {0x12, 0x01}},
        {"ldc.i4.m1", {0x15}},
        {"ldc.i4.M1", {0x15}},
        {"ldc.i4.s -2", {0x1F, 0xFE}},
        {"ldc.i4 0x12345678", {0x20, 0x78, 0x56, 0x34, 0x12}},
        {"ldc.i4 -1", {0x20, 0xFF, 0xFF, 0xFF, 0xFF}},
        {"ldc.i8 0x0102030405060708", {0x21, 0x08, 0x07, 0x06, 0x05, 0x04, 0x03, 0x02, 0x01}},
        {"ldc.r4 1.0", {0x22, 0x00, 0x00, 0x80, 0x3F}},
        {"ldc.r4 float32(0x40490FDB)", {0x22, 0xDB, 0x0F, 0x49, 0x40}},
        {"ldc.r8 -2.0", {0x23, 0, 0, 0, 0, 0, 0, 0, 0xC0}},
        {"ldc.r8 (00 00 00 00 00 00 F0 3F)", {0x23, 0, 0, 0, 0, 0, 0, 0xF0, 0x3F}},
        {"dup", {0x25}},
        {"ldind.u8", {0x4C}},
        {"ldelem.u8", {0x96}},
        {"conv.ovf.u.un", {0x8B}},
        {"conv.ovf.u8.un", {0x89}},
        {"ckfinite", {0xC3}},
        {"arglist", {0xFE, 0x00}},
        {"ceq", {0xFE, 0x01}},
        {"cgt.un", {0xFE, 0x03}},
        {"localloc", {0xFE, 0x0F}},
        {"volatile.", {0xFE, 0x13}},
        {"tail.", {0xFE, 0x14}},
        {"unaligned. 4", {0xFE, 0x12, 0x04}},
        {"no. 1", {0xFE, 0x19, 0x01}},
        {"readonly.", {0xFE, 0x1E}},
        {"cpblk", {0xFE, 0x17}},
        {"initblk", {0xFE, 0x18}},
        {"rethrow", {0xFE, 0x1A}},
        {"refanytype", {0xFE, 0x1D}},
        {"endfault", {0xDC}},
        {"endfinally", {0xDC}},
        {"brnull.s 0", {0x2C, 0x00}},
        {"brinst 0", {0x3A, 0, 0, 0, 0}},
        {"br.s -2", {0x2B, 0xFE}},
        {"leave 0", {0xDD, 0, 0, 0, 0}},
        {"stelem.ref", {0xA2}},
        {"ldlen", {0x8E}},
    };
    std::string params;
    // 301 parameters, p0 to p300, keep the operand of "ldarg 300" in range. The method is static,
    // so no hidden "this" shifts the numbering; the two locals in the source do the same for
    // "ldloca.s 1".
    for (int i = 0; i < 301; i++) params += (i ? ", int32 p" : "int32 p") + std::to_string(i);
    for (const InstrCase &c : cases) {
        Assembled a = assemble_text(std::string(prelude) +
                                    ".class public Foo extends [System.Private.CoreLib]System.Object {\n"
                                    ".method public static void M(" + params + ") cil managed { .locals (int32 a, int32 b) " +
                                    c.text + "\n ret } }\n");
        // Some bodies underflow the stack, for instance dup with nothing pushed. They must still
        // assemble, because only the encoding is under test here.
        ASSERT_TRUE(a.ok) << c.text << ": " << a.diagnostic;
        MethodBody body = body_of(a.image, "Foo", "M");
        std::vector<uint8_t> expected = c.bytes;
        expected.push_back(0x2A);
        EXPECT_EQ(body.code, expected) << c.text;
    }
}

// A token is the table number in its top byte and the row below it, stored little-endian: Field 1
// is 0x04000001 and appears as 01 00 00 04. User strings use 0x70 and a heap offset in place of a
// table and row.
TEST(IlasmEncoding, TokensOfOperands)
{
    Assembled a = assemble_text(std::string(prelude) +
                                ".class public Foo extends [System.Private.CoreLib]System.Object {\n"
                                ".field static int32 F\n"
                                ".method public static void M() cil managed {\n"
                                "  ldsfld int32 Foo::F pop\n"
                                "  ldstr \"A\\u\" pop\n"
                                "  ldc.i4.0 newarr int32 pop\n"
                                "  ldtoken int32[] pop\n"
                                "  ldc.i4.0 switch (L0, L1) L0: L1: ret } }\n");
    // "\u" is not an escape this syntax has.
    EXPECT_FALSE(a.ok);
    a = assemble_text(std::string(prelude) +
                      ".class public Foo extends [System.Private.CoreLib]System.Object {\n"
                      ".field static int32 F\n"
                      ".method public static void M() cil managed {\n"
                      "  ldsfld int32 Foo::F pop\n"
                      "  ldstr \"A'\" pop\n"
                      "  ldc.i4.0 newarr int32 pop\n"
                      "  ldtoken int32[] pop\n"
                      "  ldc.i4.0 switch (L0, L1) L0: L1: ret } }\n");
    ASSERT_TRUE(a.ok) << a.diagnostic;
    MethodBody body = body_of(a.image, "Foo", "M");
    // The switch holds a count of 2 and two 32-bit offsets measured from the end of the
    // instruction. L0 and L1 both mark the ret that follows it, so both offsets are 0.
    std::vector<uint8_t> expected = {0x7E, 0x01, 0x00, 0x00, 0x04, 0x26,   // ldsfld Field 1
                                     0x72, 0x01, 0x00, 0x00, 0x70, 0x26,   // ldstr #US 1
                                     0x16, 0x8D, 0x02, 0x00, 0x00, 0x01, 0x26,  // newarr TypeRef 2 (Int32)
                                     0xD0, 0x01, 0x00, 0x00, 0x1B, 0x26,   // ldtoken TypeSpec 1
                                     0x16, 0x45, 0x02, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0x2A};
    EXPECT_EQ(body.code, expected);
    // "A'" contains 0x27, so the final byte of the user string is 1.
    EXPECT_EQ(user_string(a.image, 1), u"A'");
    // The entry at #US offset 1 begins with its length, 5: two UTF-16 characters of two bytes each
    // and the final flag byte. The flag is therefore 5 bytes after the length byte.
    EXPECT_EQ(a.image.bytes[a.image.us + 1 + 5], 1);
    // The TypeSpec behind ldtoken is a single-dimension array (0x1D) of int32 (0x08).
    EXPECT_EQ(heap_blob(a.image, table_row(a.image, 0x1B, 1)[0]), (std::vector<uint8_t>{0x1D, 0x08}));
}

} // namespace

namespace {

// Reads a little-endian 32-bit value; the caller must make sure that four bytes exist at the
// offset. The top byte is widened to unsigned before the shift, since shifting it by 24 as an int
// could reach the sign bit.
uint32_t rd32(const std::vector<uint8_t> &b, size_t o)
{
    return b[o] | (b[o + 1] << 8) | (b[o + 2] << 16) | (static_cast<uint32_t>(b[o + 3]) << 24);
}

// Follows the loader's path in a PE32 image: entry point, jump stub, import address table slot,
// hint/name entry. Run for both a DLL and an executable, as the two import different start
// routines.
TEST(IlasmEncoding, Pe32StubJumpsThroughImportTable)
{
    for (bool dll : {true, false}) {
        Assembled a = assemble_text(std::string(prelude) + ".method static void M() { .entrypoint ret }", dll, true);
        ASSERT_TRUE(a.ok) << a.diagnostic;
        ASSERT_FALSE(a.image.pe32plus);
        const std::vector<uint8_t> &b = a.bytes;
        // The word at 0x3C locates the PE signature. Its 4 bytes and the 20-byte COFF header
        // precede the optional header, hence 24.
        size_t opt = rd32(b, 0x3C) + 24;
        uint32_t entry = rd32(b, opt + 16), image_base = rd32(b, opt + 28);
        // In PE32 the data directories begin at offset 96 of the optional header, 8 bytes each;
        // index 12 is the import address table.
        uint32_t iat = rd32(b, opt + 96 + 12 * 8);
        size_t stub = rva_to_offset(a.image, entry);
        ASSERT_NE(stub, SIZE_MAX);
        // FF 25 is an indirect jump through a 32-bit absolute address. The operand must therefore
        // be the image base plus the slot's RVA, not the RVA alone.
        EXPECT_EQ(b[stub], 0xFF);
        EXPECT_EQ(b[stub + 1], 0x25);
        EXPECT_EQ(rd32(b, stub + 2), image_base + iat);
        // The IAT entry names the start routine through a hint/name entry.
        size_t hint = rva_to_offset(a.image, rd32(b, rva_to_offset(a.image, iat)));
        ASSERT_NE(hint, SIZE_MAX);
        // A hint/name entry starts with a 2-byte hint, and the zero-terminated name follows it.
        EXPECT_EQ(std::string(reinterpret_cast<const char *>(&b[hint + 2])), dll ? "_CorDllMain" : "_CorExeMain");
        // The CLI header follows the IAT; the PE32+ form has neither IAT nor stub.
        EXPECT_EQ(a.image.cli_rva, iat + 8);
    }
    Assembled plus = assemble_text(std::string(prelude) + ".method static void M() { ret }");
    ASSERT_TRUE(plus.ok);
    size_t opt = rd32(plus.bytes, 0x3C) + 24;
    // The entry point field is at offset 16 in PE32 and PE32+ alike, so the same read serves here,
    // and it must be 0.
    EXPECT_EQ(rd32(plus.bytes, opt + 16), 0u);
    EXPECT_EQ(plus.image.sections.size(), 1u);
}

// An ellipsis with nothing after it adds no argument types, so the call needs no MemberRef and
// uses the MethodDef token 0x06000001 directly. Compare SignatureKindsAndModifiers, where one
// extra argument forces a MemberRef.
TEST(IlasmEncoding, VarargCallWithoutExtrasUsesTheDefinition)
{
    Assembled a = assemble_text(std::string(prelude) +
                                ".method public static vararg void V(int32) { ret }\n"
                                ".method public static void Caller() { ldc.i4.1 call vararg void V(int32, ...) ret }\n");
    ASSERT_TRUE(a.ok) << a.diagnostic;
    EXPECT_EQ(a.image.rows[0x0A], 0u);
    MethodBody body = body_of(a.image, "<Module>", "Caller");
    EXPECT_EQ(body.code, (std::vector<uint8_t>{0x17, 0x28, 0x01, 0x00, 0x00, 0x06, 0x2A}));
}

} // namespace

namespace {

// Each index width is chosen separately from the size of what it points into. A HasCustomAttribute
// index spends 5 of its 16 bits on the tag, leaving 11 for the row, so 2048 rows or more make it
// wide.
TEST(IlasmEncoding, WideIndexesWhenHeapsAndTablesGrow)
{
    // 2100 classes: TypeDef rows pass 2048, so HasCustomAttribute indexes take 4 bytes; the
    // long names push #Strings past 64 KiB, so string indexes take 4 bytes as well.
    std::string src = prelude;
    // With the padding each class name takes at least 49 bytes including its terminator, so 2100
    // of them need over 100,000 bytes, well past 65,536.
    const std::string padding(40, 'x');
    for (int i = 0; i < 2100; i++) {
        std::string name = "Class_" + padding + "_" + std::to_string(i);
        src += ".class public " + name + " extends [System.Private.CoreLib]System.Object {\n"
               "  .custom instance void [System.Private.CoreLib]System.ObsoleteAttribute::.ctor() = ( 01 00 00 00 )\n"
               "  .field public int32 f" + std::to_string(i) + "\n}\n";
    }
    Assembled a = assemble_text(src);
    ASSERT_TRUE(a.ok) << a.diagnostic;
    ASSERT_EQ(a.image.error, "");
    // Bit 0 of the heap sizes byte marks 4-byte #Strings indexes.
    EXPECT_EQ(a.image.heap_sizes & 1, 1);
    EXPECT_EQ(a.image.col_width[0x0C][0], 4);  // CustomAttribute.Parent
    EXPECT_EQ(a.image.col_width[0x0C][1], 2);  // CustomAttribute.Type: few MemberRefs
    EXPECT_EQ(a.image.rows[0x0C], 2100u);
    for (int i : {0, 1500, 2099}) {
        uint32_t row = find_typedef(a.image, "", "Class_" + padding + "_" + std::to_string(i));
        // Class i is in row i + 2, because rows count from 1 and <Module> holds the first. The
        // samples include the first and the last class.
        ASSERT_EQ(row, static_cast<uint32_t>(i + 2));
        // Column 4 of TypeDef is FieldList, the row of the class's first field. Following it also
        // checks that the table reads correctly with wide string indexes.
        std::vector<uint32_t> field = table_row(a.image, 0x04, table_row(a.image, 0x02, row)[4]);
        EXPECT_EQ(heap_string(a.image, field[1]), "f" + std::to_string(i));
        // Custom attribute rows are sorted by parent: row i + 1 belongs to class i.
        EXPECT_EQ(table_row(a.image, 0x0C, static_cast<uint32_t>(i + 1))[0], (row << 5) | 3u);
    }
}

// A .custom belongs to the declaration before it or, at the start of a body, to the one being
// defined. After a member's closing brace it goes back to the class, and after the class's brace
// to the module.
TEST(IlasmEncoding, CustomAttributesAttachToThePrecedingDeclaration)
{
    const char *ctor = ".custom instance void [System.Private.CoreLib]System.ObsoleteAttribute::.ctor() = ( 01 00 00 00 )\n";
    Assembled a = assemble_text(std::string(prelude) + ".class public A extends [System.Private.CoreLib]System.Object {\n" +
                                ctor + ".field public int32 x\n" + ctor +
                                ".method public void M() { " + ctor + ".param [1] " + ctor + " ret }\n" + ctor +
                                ".property instance int32 P() { " + ctor + "}\n" + ctor + "}\n" + ctor);
    // ".param [1]" of a method without parameters is out of range.
    EXPECT_FALSE(a.ok);
    a = assemble_text(std::string(prelude) + ".class public A extends [System.Private.CoreLib]System.Object {\n" + ctor +
                      ".field public int32 x\n" + ctor + ".method public void M(int32 p) { " + ctor + ".param [1] " +
                      ctor + " ret }\n" + ctor + ".property instance int32 P() { " + ctor + "}\n" + ctor + "}\n" + ctor);
    ASSERT_TRUE(a.ok) << a.diagnostic;
    // Only the Parent column is collected. It holds row << 5 plus a tag, so method 1 is 32, field
    // 1 is 33, param 1 is 36, the module 39, property 1 is 41 and class A 67, which gives the
    // ascending order expected below.
    std::vector<uint32_t> parents;
    for (uint32_t r = 1; r <= a.image.rows[0x0C]; r++) parents.push_back(table_row(a.image, 0x0C, r)[0]);
    // Sorted by the encoded parent: method M, field x, param p, the module, property P, then
    // class A (row 2) three times: before the field, after the method and after the property.
    const uint32_t method = (1u << 5) | 0, field = (1u << 5) | 1, type = (2u << 5) | 3, param = (1u << 5) | 4,
                   module = (1u << 5) | 7, property = (1u << 5) | 9;
    EXPECT_EQ(parents, (std::vector<uint32_t>{method, field, param, module, property, type, type, type}));
}

} // namespace

namespace {

// A core library class written by name must become its one-byte element type, as the keyword
// would: System.String gives 0x0E and System.IntPtr 0x18. The assembly decides, not the name
// alone, so the same name from Other keeps its class form.
TEST(IlasmEncoding, CoreClassesByNameUseElementTypes)
{
    Assembled a = assemble_text(std::string(prelude) +
                                ".assembly extern Other { }\n"
                                ".class public Foo extends [System.Private.CoreLib]System.Object {\n"
                                ".method public static void M(class [System.Private.CoreLib]System.String a,"
                                " valuetype [System.Private.CoreLib]System.Int32 b, class [System.Private.CoreLib]System.Object c,"
                                " valuetype [System.Private.CoreLib]System.IntPtr d, class [Other]System.String e,"
                                " valuetype [System.Private.CoreLib]System.Void* f) { ret } }\n");
    ASSERT_TRUE(a.ok) << a.diagnostic;
    // Other's System.String stays a class (TypeRef 1); System.Void has no element type here (TypeRef 2).
    EXPECT_EQ(method_sig(a.image, 1), (std::vector<uint8_t>{0x00, 0x06, 0x01, 0x0E, 0x08, 0x1C, 0x18, 0x12, 0x05, 0x0F, 0x11, 0x09}));
    // Only the TypeRefs the image uses: Other's String, Void and Object (the base type).
    ASSERT_EQ(a.image.rows[0x01], 3u);
    EXPECT_EQ(heap_string(a.image, table_row(a.image, 0x01, 1)[1]), "String");
    EXPECT_EQ(table_row(a.image, 0x01, 1)[0], (2u << 2) | 2u);
    EXPECT_EQ(heap_string(a.image, table_row(a.image, 0x01, 3)[1]), "Object");
}

} // namespace

namespace {

// A native type as written inside marshal( ) and the descriptor blob expected for it.
struct MarshalCase {
    const char *native;
    std::vector<uint8_t> blob;
};

TEST(IlasmEncoding, MarshallingDescriptors)
{
    // The source gives an array's element count before the parameter number, but the blob stores
    // the parameter first: "int32[4+1]" ends in 01 04, and "int32[10]" needs a 00 in the
    // parameter's place. With no element type given, 0x50 fills in. The element of safearray is a
    // variant type, so bstr is 0x08 there.
    const MarshalCase cases[] = {
        {"bool", {0x02}},
        {"unsigned int8", {0x04}},
        {"int", {0x1F}},
        {"lpwstr", {0x15}},
        {"lputf8str", {0x30}},
        {"variant bool", {0x25}},
        {"ansi bstr", {0x23}},
        {"as any", {0x28}},
        {"fixed sysstring[32]", {0x17, 0x20}},
        {"fixed array[300] uint16", {0x1E, 0x81, 0x2C, 0x06}},
        {"lpstr[]", {0x2A, 0x14}},
        {"int32[10]", {0x2A, 0x07, 0x00, 0x0A}},
        {"int32[+2]", {0x2A, 0x07, 0x02}},
        {"int32[4+1]", {0x2A, 0x07, 0x01, 0x04}},
        {"[]", {0x2A, 0x50}},
        {"safearray bstr", {0x1D, 0x08}},
        {"custom(\"Marshaller\", \"cookie\")", {0x2C, 0x00, 0x00, 0x0A, 'M', 'a', 'r', 's', 'h', 'a', 'l', 'l', 'e', 'r', 0x06,
                                               'c', 'o', 'o', 'k', 'i', 'e'}},
    };
    for (const MarshalCase &c : cases) {
        Assembled a = assemble_text(std::string(prelude) + ".class public A extends [System.Private.CoreLib]System.Object {\n"
                                    ".field public marshal(" + c.native + ") int32 f }\n");
        ASSERT_TRUE(a.ok) << c.native << ": " << a.diagnostic;
        ASSERT_EQ(a.image.rows[0x0D], 1u) << c.native;
        std::vector<uint32_t> row = table_row(a.image, 0x0D, 1);
        EXPECT_EQ(row[0], 1u << 1) << c.native;  // Field 1, tag 0
        EXPECT_EQ(heap_blob(a.image, row[1]), c.blob) << c.native;
        // The descriptor lives in a separate table, so the field's own flags must carry 0x1000 to
        // announce that it has one.
        EXPECT_TRUE(table_row(a.image, 0x04, 1)[0] & 0x1000) << c.native;
    }
}

} // namespace

namespace {

// Sets the values through directives and reads them back from both header formats. Only the image
// base differs in position and width among the fields read here; offsets 36, 68 and 72 are common
// to both.
TEST(IlasmEncoding, ImageSettingsReachTheHeaders)
{
    for (bool pe32 : {false, true}) {
        Assembled a = assemble_text(std::string(prelude) +
                                    ".subsystem 2\n.corflags 3\n.imagebase 0x10000000\n.file alignment 0x1000\n"
                                    ".stackreserve 0x200000\n.method static void M() { ret }\n",
                                    true, pe32);
        ASSERT_TRUE(a.ok) << a.diagnostic;
        const std::vector<uint8_t> &b = a.bytes;
        size_t opt = rd32(b, 0x3C) + 24;
        // PE32 stores a 32-bit base at offset 28. PE32+ has a 64-bit one at 24, put together here
        // from two halves.
        uint64_t base = pe32 ? rd32(b, opt + 28) : (rd32(b, opt + 24) | (static_cast<uint64_t>(rd32(b, opt + 28)) << 32));
        EXPECT_EQ(base, 0x10000000u);
        EXPECT_EQ(rd32(b, opt + 36), 0x1000u);                 // FileAlignment
        EXPECT_EQ(b[opt + 68] | (b[opt + 69] << 8), 2);       // Subsystem
        EXPECT_EQ(rd32(b, opt + 72), 0x200000u);               // SizeOfStackReserve (low word)
        EXPECT_EQ(a.image.cli_flags, 3u);
        // The alignment has to shape the layout as well as fill the header field: the last section
        // starts on a 0x1000 boundary and the file length is a multiple of it.
        EXPECT_EQ(a.image.sections.back().raw_offset % 0x1000, 0u);
        EXPECT_EQ(b.size() % 0x1000, 0u);
    }
    Assembled bad = assemble_text(std::string(prelude) + ".imagebase 0x12345\n");
    EXPECT_FALSE(bad.ok);
    // The position is that of the offending value, not of the directive: ".imagebase " takes 11
    // characters, so the number is in column 12.
    EXPECT_EQ(bad.diagnostic, "test.il:3:12: error: image base must be a positive multiple of 0x10000");
    bad = assemble_text(std::string(prelude) + ".file alignment 3\n");
    EXPECT_EQ(bad.diagnostic, "test.il:3:17: error: file alignment must be a power of two from 512 to 65536");
}

} // namespace
