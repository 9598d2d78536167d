// Diagnostics of bad input ("file:line:column: error: message"), hostile nesting, the
// command line's exit codes, deterministic output and PE headers as objdump reads them.
#include "ilasm-test-support.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <unistd.h>

using namespace ilasm_test;

namespace {

const char *errors_prelude = ".assembly extern System.Private.CoreLib { }\n.assembly Test { }\n";  // lines 1-2

// Source is a std::string and not a literal because one case builds its text at run time, with
// 20000 ampersands.
struct ErrorCase {
    std::string source;      // appended after the two errors_prelude lines
    const char *diagnostic;  // expected exactly
};

// Each case is assembled separately and its diagnostic compared in full, so wording, line and
// column are all fixed here. Rewording a message in the assembler means changing the matching row.
TEST(IlasmErrors, DiagnosticsNameTheSpot)
{
    // Columns count from 1: in ".class A extends Missing" 17 characters come before the name,
    // hence 3:18. The spot depends on the error. An undefined label is reported at the operand
    // (4:6 for "  br Missing"), but an undefined local or an operand out of range at the
    // instruction (4:3). A duplicate is reported at the second declaration, and input that ends
    // early one column past its last character. With the 20000 ampersands the second one, at
    // column 21, is already refused.
    const ErrorCase cases[] = {
        {".class A extends Missing { }", "test.il:3:18: error: undefined type 'Missing'"},
        {".class A extends [Nowhere]X { }",
         "test.il:3:18: error: undefined assembly reference 'Nowhere' (declare it with .assembly extern)"},
        {".class A { }\n.class A { }", "test.il:4:8: error: duplicate class 'A'"},
        {".class A { .field int32 x\n .field int32 x }", "test.il:4:15: error: duplicate field 'x'"},
        {".class A { .method void M() { ret }\n.method void M() { ret } }", "test.il:4:14: error: duplicate method 'M'"},
        {".method static void M() {\n  br Missing\n}", "test.il:4:6: error: undefined label 'Missing'"},
        {".method static void M() {\nL: nop\nL: ret }", "test.il:5:1: error: duplicate label 'L'"},
        {".method static void M() {\n  ldc.i4.s 300 ret }", "test.il:4:3: error: operand out of range for ldc.i4.s"},
        {".method static void M() {\n  frobnicate ret }", "test.il:4:3: error: unknown instruction 'frobnicate'"},
        {".method static void M() {\n  ldarg.s 0 ret }", "test.il:4:3: error: variable index out of range for ldarg.s"},
        {".method static void M() {\n  ldloc nope ret }", "test.il:4:3: error: undefined local 'nope'"},
        {".method static void M() {\n  call void Missing() ret }",
         "test.il:4:13: error: undefined method 'Missing' in '<Module>' (no definition with this signature)"},
        {".method static void M() {\n  ldsfld int32 Nope ret }",
         "test.il:4:16: error: undefined field 'Nope' in '<Module>' (no definition with this type)"},
        {".method static void M() {\n  ldstr \"open\n ret }", "test.il:4:9: error: unterminated string"},
        {".method static void M() {\n  ret", "test.il:4:6: error: expected '}', found end of input"},
        {".method static void M() {\n  ret }\n.field static int32 F at Nowhere", "test.il:5:26: error: undefined data label 'Nowhere'"},
        {".method static void M() { }", "test.il:3:21: error: method 'M' has no body"},
        {".class A { .method void M<T>(!!U x) { ret } }", "test.il:3:30: error: undefined generic parameter '!!U'"},
        {".class A { .field public int32 x = int32(1 }", "test.il:3:44: error: expected ')', found '}'"},
        {".bogus", "test.il:3:1: error: unsupported or unknown directive '.bogus'"},
        {"/* never closed", "test.il:3:1: error: unterminated comment"},
        {".class A { ldc.i4.0 }", "test.il:3:12: error: expected a class member declaration, found 'ldc.i4.0'"},
        {".method static void M() {\n  .try { nop } ret }", "test.il:4:16: error: expected catch, filter, finally or fault, found 'ret'"},
        {".class A { .method public abstract virtual void M() { ret } }",
         "test.il:3:49: error: method 'M' is abstract, platform-invoke, internal-call or runtime-implemented and cannot have a body"},
        {".class A { .method public void M() { .entrypoint ret } }", "test.il:3:32: error: the entry point 'M' must be static"},
        {".class A { .method instance int32 get_P() { ldc.i4.0 ret }\n.property instance int32 P() { }\n"
         ".property instance int32 P() { } }",
         "test.il:5:26: error: duplicate property 'P'"},
        {".class A { .event [System.Private.CoreLib]System.EventHandler E { }\n"
         ".event [System.Private.CoreLib]System.EventHandler E { } }",
         "test.il:4:52: error: duplicate event 'E'"},
        {".class A { .property instance int32 P() { .get instance int32 A::get_P() } }",
         "test.il:3:66: error: undefined method 'get_P' in 'A' (no definition with this signature)"},
        {".class A { .property instance int32 P() { .addon instance void A::M() } }",
         "test.il:3:43: error: unknown property directive '.addon'"},
        {".class A { .property instance int32 P() { nop } }",
         "test.il:3:43: error: expected a property directive, found 'nop'"},
        {".class A { .event [System.Private.CoreLib]System.EventHandler E { .get instance void A::M() } }",
         "test.il:3:67: error: unknown event directive '.get'"},
        {".class A { .event [System.Private.CoreLib]System.EventHandler E { nop } }",
         "test.il:3:67: error: expected an event directive, found 'nop'"},
        {".class A<T> { .field !U x }", "test.il:3:22: error: undefined generic parameter '!U'"},
        {".class A { .field int32 x at D }\n.data D = int32(1)\n.data D = int32(2)", "test.il:5:7: error: duplicate data label 'D'"},
        {".assembly extern System.Private.CoreLib { }", "test.il:3:18: error: duplicate .assembly extern 'System.Private.CoreLib'"},
        {".method static void M() {\n  ldc.i4.0 ret\n  .try L1 to L2 finally handler L2 to L1\nL1: L2: }",
         "test.il:5:17: error: empty or invalid protected block"},
        // Constants that do not fit their type, and by-refs of by-refs, instead of silent results.
        {".field static literal int8 F = int8(300)", "test.il:3:37: error: constant 300 out of range for int8"},
        {".field static literal int8 F = int8(-129)", "test.il:3:37: error: constant -129 out of range for int8"},
        {".field static literal uint16 F = uint16(65536)",
         "test.il:3:41: error: constant 65536 out of range for uint16"},
        {".field static literal int32 F = int32(4294967296)",
         "test.il:3:39: error: constant 4294967296 out of range for int32"},
        {".field static literal char F = char(70000)", "test.il:3:37: error: constant 70000 out of range for char"},
        {".data D = int8(256)", "test.il:3:16: error: constant 256 out of range for int8"},
        {".field static literal float32 F = float32(1e40)",
         "test.il:3:35: error: floating-point constant out of range for float32"},
        {".field static literal float64 F = float64(1e400)", "test.il:3:43: error: floating-point constant out of range"},
        {".data D = float32(-3.5e38)", "test.il:3:11: error: floating-point constant out of range for float32"},
        {".method static void M() {\n  ldc.r4 1e39 pop ret }",
         "test.il:4:3: error: floating-point constant out of range for float32"},
        {".method static void M() {\n  ldc.r8 -2e308 pop ret }", "test.il:4:10: error: floating-point constant out of range"},
        {".field static int32&& F", "test.il:3:21: error: a by-ref type cannot be the target of a by-ref"},
        {".method static void M(int32& & x) { ret }", "test.il:3:30: error: a by-ref type cannot be the target of a by-ref"},
        {".field static int32" + std::string(20000, '&').append(" F"), "test.il:3:21: error: a by-ref type cannot be the target of a by-ref"},
    };
    for (const ErrorCase &c : cases) {
        // The literal has to become a std::string first, since two char pointers cannot be added.
        Assembled a = assemble_text(std::string(errors_prelude) + c.source);
        // The source is cut to 80 characters in failure messages, or the case with 20000
        // ampersands would flood the log.
        EXPECT_FALSE(a.ok) << c.source.substr(0, 80);
        EXPECT_EQ(a.diagnostic, c.diagnostic) << c.source.substr(0, 80);
    }
}

// Constants at the edges of their types still assemble: a value fits when it fits the type
// read as signed or as unsigned.
TEST(IlasmErrors, ConstantsAtTheEdgesOfTheirTypesAssemble)
{
    // These are the accepting side of the range cases above. An 8-bit type takes -128 to 255, so
    // int8(255) passes here while int8(256) and int8(-129) are refused there; int32 likewise ends
    // at 4294967295. The floating-point values lie just below the largest finite float32 and
    // float64. 1e-50 is too small for float32 to represent, which shows that underflow is accepted
    // although overflow is an error.
    const char *fields[] = {
        ".field static literal int8 F = int8(255)",         ".field static literal int8 F = int8(-128)",
        ".field static literal uint8 F = uint8(-1)",         ".field static literal char F = char(65535)",
        ".field static literal int32 F = int32(4294967295)", ".field static literal int64 F = int64(-9223372036854775808)",
        ".field static literal float32 F = float32(3.4e38)", ".field static literal float64 F = float64(1.7e308)",
        ".field static literal float32 F = float32(1e-50)",
    };
    for (const char *field : fields) {
        Assembled a = assemble_text(std::string(errors_prelude) + field);
        // The diagnostic is printed as well, because a failure here means that the assembler
        // refused a valid constant and its message says why.
        EXPECT_TRUE(a.ok) << field << ": " << a.diagnostic;
    }
}

// A leading UTF-8 byte order mark must be skipped, and a carriage return with its line feed must
// count as one line end.
TEST(IlasmErrors, ByteOrderMarkAndLineEndings)
{
    Assembled a = assemble_text("\xEF\xBB\xBF" + std::string(errors_prelude) + ".method static void M()\r\n{\r\n  br Nowhere\r\n}\r\n");
    EXPECT_FALSE(a.ok);
    EXPECT_EQ(a.diagnostic, "test.il:5:6: error: undefined label 'Nowhere'");
    // The same text with a valid body has to assemble, which shows that the error above came from
    // the label and not from the mark or the carriage returns.
    a = assemble_text("\xEF\xBB\xBF" + std::string(errors_prelude) + ".method static void M()\r\n{\r\n  ret\r\n}\r\n");
    EXPECT_TRUE(a.ok) << a.diagnostic;
}

// br.s stores its distance as a signed byte counted from the end of the instruction, so it reaches
// at most 127 bytes forward.
TEST(IlasmErrors, ShortBranchOutOfRange)
{
    std::string nops;
    // A nop is one byte, so the label ends up 200 bytes after the branch: too far for the short
    // form, no trouble for the 4-byte distance of br.
    for (int i = 0; i < 200; i++) nops += "nop ";
    Assembled a = assemble_text(std::string(errors_prelude) + ".method static void M() {\n br.s Far " + nops + "\nFar: ret }");
    EXPECT_FALSE(a.ok);
    EXPECT_EQ(a.diagnostic, "test.il:4:2: error: branch target out of range for br.s");
    // The long form reaches.
    a = assemble_text(std::string(errors_prelude) + ".method static void M() {\n br Far " + nops + "\nFar: ret }");
    EXPECT_TRUE(a.ok) << a.diagnostic;
}

TEST(IlasmErrors, ExecutableNeedsEntryPoint)
{
    // Passing false asks for an executable. The calls that leave the argument out assemble sources
    // with no entry point, so the default is a library.
    Assembled a = assemble_text(std::string(errors_prelude) + ".method static void M() { ret }", false);
    EXPECT_FALSE(a.ok);
    // No single spot in the source is to blame for something absent, so the position is the start
    // of the input.
    EXPECT_EQ(a.diagnostic, "test.il:1:1: error: an executable needs a method marked .entrypoint");
    a = assemble_text(std::string(errors_prelude) + ".method static void M() { .entrypoint ret }", false);
    EXPECT_TRUE(a.ok) << a.diagnostic;
    // A metadata token holds the table number in its top byte and the row in the lower 24 bits.
    // 0x06 is the method table and M is its first row.
    EXPECT_EQ(a.image.entry_point, 0x06000001u);
}

// Code that recurses once per nesting level can exhaust the stack, which would end the whole test
// process. The three inputs nest blocks, generic arguments and array types 5000 deep, and each
// must come back as an ordinary diagnostic. Only part of the message is compared, so the depth
// limits can change without touching this test.
TEST(IlasmErrors, HostileNestingIsRejectedNotFatal)
{
    // The braces are never closed. The depth limit has to be hit before the end of the input,
    // otherwise the message would be about a missing brace.
    std::string blocks = ".method static void M() {";
    for (int i = 0; i < 5000; i++) blocks += "{";
    Assembled a = assemble_text(std::string(errors_prelude) + blocks);
    EXPECT_FALSE(a.ok);
    EXPECT_NE(a.diagnostic.find("nesting too deep"), std::string::npos) << a.diagnostic;

    // Here too the input stops inside the innermost argument list, so the nesting error must come
    // before any complaint about the unfinished type.
    std::string generic = ".class A { .field class [System.Private.CoreLib]G`1<";
    for (int i = 0; i < 5000; i++) generic += "class [System.Private.CoreLib]G`1<";
    a = assemble_text(std::string(errors_prelude) + generic);
    EXPECT_FALSE(a.ok);
    EXPECT_NE(a.diagnostic.find("nesting too deep"), std::string::npos) << a.diagnostic;

    // Array brackets are suffixes, and this source is complete and well formed. What is refused is
    // the depth of the resulting type, with a message of its own.
    std::string arrays = ".class A { .field int32";
    for (int i = 0; i < 5000; i++) arrays += "[]";
    a = assemble_text(std::string(errors_prelude) + arrays + " f }");
    EXPECT_FALSE(a.ok);
    EXPECT_NE(a.diagnostic.find("too deeply nested"), std::string::npos) << a.diagnostic;
}

// Fragments cut off in the middle of a construct, stray control bytes and impossible numbers. The
// test does not say which of them assemble: it asks that the call returns, and that a refusal
// comes with a diagnostic.
TEST(IlasmErrors, GarbageNeverCrashes)
{
    // The empty string stands for the prelude on its own.
    const char *inputs[] = {"", "{", "}", ".class", ".class A extends", ".method", "\x01\x02\xff", "'",
                            ".assembly extern X { .ver 99999:0:0:0 }", ".data D = int8[-1]",
                            ".class A { .method void M() { ldc.r8 ( 01 02 ) ret } }",
                            ".class A<T,T> { }", ".class A { .field int32[0...-1] x }", "0x", "1e", "-",
                            ".method static void M() { switch ( ret }"};
    for (const char *input : inputs) {
        Assembled a = assemble_text(std::string(errors_prelude) + input);
        if (!a.ok) {
            // This marker separates a formatted diagnostic from an empty or half-built message.
            EXPECT_NE(a.diagnostic.find(": error: "), std::string::npos) << input;
        }
    }
}

// The process id keeps test programs running at the same time apart. Within one process the same
// name gives the same path, so tests need different names, and each removes its own files. No
// separator is added, so TempDir has to end in one.
std::string temp_path(const std::string &name) { return testing::TempDir() + "ilasm-" + std::to_string(getpid()) + "-" + name; }

// Binary mode keeps line ends exactly as given. An existing file is replaced, which lets a test
// rewrite an input between runs. The stream closes on return, so a command started afterwards
// reads the complete text.
void write_text(const std::string &path, const std::string &text)
{
    std::ofstream out(path, std::ios::binary);
    out << text;
}

// Runs the real program, where the tests above call the assembler in process. Failures exit with 1
// whether the source, the command line or a file is at fault; success and --help exit with 0.
TEST(IlasmCommandLine, ExitCodesAndDiagnostics)
{
    std::string bad = temp_path("bad.il"), good = temp_path("good.il"), out = temp_path("out.dll");
    write_text(bad, std::string(errors_prelude) + ".class A extends Missing { }\n");
    write_text(good, std::string(errors_prelude) + ".class public A extends [System.Private.CoreLib]System.Object { }\n");
    std::string output;
    EXPECT_EQ(run_command(std::string(VORN_ILASM_PATH) + " --dll -o " + out + " " + bad, output), 1);
    // The whole output is compared: one line and nothing else, starting with the path exactly as
    // it was given on the command line.
    EXPECT_EQ(output, bad + ":3:18: error: undefined type 'Missing'\n");
    EXPECT_EQ(run_command(std::string(VORN_ILASM_PATH) + " --dll -o " + out + " " + good, output), 0) << output;
    // Exit code 0 alone would not prove that a usable file was written, so the image is read back.
    EXPECT_EQ(read_image(read_file_bytes(out)).error, "");
    // An output but no input is a usage error.
    EXPECT_EQ(run_command(std::string(VORN_ILASM_PATH) + " -o " + out, output), 1);
    EXPECT_NE(output.find("usage:"), std::string::npos);
    // The input is valid here, so the unknown option alone must cause the refusal.
    EXPECT_EQ(run_command(std::string(VORN_ILASM_PATH) + " --frobnicate -o " + out + " " + good, output), 1);
    EXPECT_NE(output.find("usage:"), std::string::npos);
    EXPECT_EQ(run_command(std::string(VORN_ILASM_PATH) + " --help", output), 0);
    EXPECT_NE(output.find("--pe32"), std::string::npos);
    EXPECT_EQ(run_command(std::string(VORN_ILASM_PATH) + " -o " + out + " " + temp_path("absent.il"), output), 1);
    std::remove(bad.c_str());
    std::remove(good.c_str());
    std::remove(out.c_str());
}

// Class A in the first file extends B from the second, so names must be resolved after all inputs
// are read. The second file also uses the assembly reference that only the first one declares.
TEST(IlasmCommandLine, SeveralInputsAreOneSource)
{
    std::string a = temp_path("a.il"), b = temp_path("b.il"), out = temp_path("ab.dll");
    write_text(a, std::string(errors_prelude) + ".class public A extends B { }\n");
    write_text(b, ".class public B extends [System.Private.CoreLib]System.Object { }\n.class public A { }\n");
    std::string output;
    EXPECT_EQ(run_command(std::string(VORN_ILASM_PATH) + " -o " + out + " " + a + " " + b, output), 1);
    // Although the inputs form one source, the position names the file holding the second
    // declaration, and its lines count from 1 again.
    EXPECT_EQ(output, b + ":2:15: error: duplicate class 'A'\n");
    write_text(b, ".class public B extends [System.Private.CoreLib]System.Object { }\n");
    // No --dll is given and there is no entry point, yet the run must succeed, so a library has to
    // be built here. The only hint on the command line is the .dll ending of the output.
    EXPECT_EQ(run_command(std::string(VORN_ILASM_PATH) + " -o " + out + " " + a + " " + b, output), 0) << output;
    Image img = read_image(read_file_bytes(out));
    // Metadata rows count from 1, which leaves 0 free to mean that the type was not found.
    EXPECT_NE(find_typedef(img, "", "A"), 0u);
    EXPECT_NE(find_typedef(img, "", "B"), 0u);
    std::remove(a.c_str());
    std::remove(b.c_str());
    std::remove(out.c_str());
}

// The timestamp check reads fixed offsets: with the PE signature at 0x80, the COFF timestamp
// follows 8 bytes later, after the 4-byte signature, the 2-byte machine and the 2-byte section
// count. Its four bytes are OR-ed together, so the result is 0 only if each of them is 0.
TEST(IlasmDeterminism, SameSourceSameBytes)
{
    std::string src = std::string(errors_prelude) + ".class public A extends [System.Private.CoreLib]System.Object {\n"
                                             ".method public static void M() { ldstr \"x\" pop ret } }\n";
    Assembled first = assemble_text(src), second = assemble_text(src);
    // Fatal, because the offsets used below mean nothing for a failed assembly.
    ASSERT_TRUE(first.ok && second.ok);
    EXPECT_EQ(first.bytes, second.bytes);
    // Timestamp 0, MVID set from the content, and a different source gives another MVID.
    EXPECT_EQ(first.image.bytes[0x80 + 8] | first.image.bytes[0x80 + 9] | first.image.bytes[0x80 + 10] | first.image.bytes[0x80 + 11], 0);
    // One GUID takes 16 bytes, so this size means that the heap holds a single one, and it must be
    // the MVID.
    ASSERT_EQ(first.image.guid_size, 16u);
    std::vector<uint8_t> mvid(first.bytes.begin() + static_cast<long>(first.image.guid),
                              first.bytes.begin() + static_cast<long>(first.image.guid + 16));
    // An MVID left unset would also be identical in both runs, so equality alone would not catch
    // it.
    EXPECT_NE(mvid, std::vector<uint8_t>(16, 0));
    Assembled other = assemble_text(src + ".class public B extends [System.Private.CoreLib]System.Object { }\n");
    ASSERT_TRUE(other.ok);
    std::vector<uint8_t> other_mvid(other.bytes.begin() + static_cast<long>(other.image.guid),
                                    other.bytes.begin() + static_cast<long>(other.image.guid + 16));
    EXPECT_NE(mvid, other_mvid);
}

// Assembles a fixture source again in a separate process and compares it with the image from the
// build. The output path differs from the fixture's, so it must not influence the bytes. The
// options here also have to stay equivalent to those the build uses for types.dll.
TEST(IlasmDeterminism, FixtureRebuildIsIdentical)
{
    std::string out = temp_path("again.dll");
    std::string output;
    ASSERT_EQ(run_command(std::string(VORN_ILASM_PATH) + " --dll -o " + out + " " + ILASM_SOURCE_DIR "/types.il", output), 0) << output;
    EXPECT_EQ(read_file_bytes(out), read_file_bytes(ILASM_FIXTURE_DIR "/types.dll"));
    std::remove(out.c_str());
}

// The magic also decides whether the PE32-only checks apply, and the ending of the file name
// whether the image must be marked as a DLL.
struct ObjdumpCase {
    const char *file;
    const char *format;
    const char *magic;
};

TEST(IlasmPeHeaders, ObjdumpParsesBothFormats)
{
    std::string output;
    // objdump is an optional tool, so a machine without it skips the test instead of failing it.
    if (run_command("objdump --version", output) != 0) GTEST_SKIP() << "objdump is not installed";
    const ObjdumpCase cases[] = {
        {"methods.exe", "file format pei-x86-64", "(PE32+)"},
        {"methods32.exe", "file format pei-i386", "(PE32)"},
        {"types.dll", "file format pei-x86-64", "(PE32+)"},
    };
    for (const ObjdumpCase &c : cases) {
        std::string path = std::string(ILASM_FIXTURE_DIR) + "/" + c.file;
        ASSERT_EQ(run_command("objdump -p " + path, output), 0) << output;
        EXPECT_NE(output.find(c.format), std::string::npos) << output;
        EXPECT_NE(output.find(c.magic), std::string::npos) << output;
        EXPECT_NE(output.find("CLR Runtime Header"), std::string::npos) << output;
        // objdump can exit with 0 and still print warnings about a header it finds odd, so the
        // text is searched as well.
        EXPECT_EQ(output.find("Warning"), std::string::npos) << output;
        bool dll = std::string(c.file).find(".dll") != std::string::npos;
        // The surrounding tab and newlines pick out the line in the list of characteristics. A
        // plain search for DLL would also match "DLL Name:" in the import listing.
        EXPECT_EQ(output.find("\n\tDLL\n") != std::string::npos, dll) << output;
        // PE32 images import the runtime start routine and relocate their jump stub.
        bool pe32 = std::string(c.magic) == "(PE32)";
        // Comparing two booleans checks both directions: the import must be present in a PE32
        // image and absent from a PE32+ one. The two checks below work the same way.
        EXPECT_EQ(output.find("DLL Name: mscoree.dll") != std::string::npos, pe32) << output;
        EXPECT_EQ(output.find("_CorExeMain") != std::string::npos, pe32) << output;
        // HIGHLOW is the relocation type for a 32-bit absolute address, which the jump stub
        // contains.
        EXPECT_EQ(output.find("HIGHLOW") != std::string::npos, pe32) << output;
    }
}

} // namespace
