// vorn-metadump's modes as a new user meets them: --help, search directories in every mode, the
// disassembly of methods whose locals name classes that do not resolve, attribute arguments of
// every kind with bounded output, and the reason given for a file that is no valid image.
// Fixtures are assembled with vorn-ilasm into a fresh directory per test.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>
#include <unistd.h>
#include <vector>

namespace metadump_modes_test {

// Both directories come from macros the build defines. The paths below are built from them during
// static initialization, in declaration order, so binary_dir and source_dir have to stay above
// their users.
const std::string binary_dir = VORN_TEST_BINARY_DIR;
const std::string source_dir = VORN_TEST_SOURCE_DIR;
const std::string ilasm = binary_dir + "/tools/ilasm/vorn-ilasm";
const std::string metadump = binary_dir + "/tools/metadump/vorn-metadump";
const std::string corlib_dir = binary_dir + "/managed/System.Private.CoreLib";

// Status is the exit code, or -1 when the command did not exit by itself. Out holds stdout only;
// stderr goes to the fixture's err.
struct RunResult {
    int status;
    std::string out;
};

// A file that cannot be opened reads as an empty string, with no error raised.
std::string read_file(const std::string &path)
{
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// Every test gets its own directory with lib and user apart, so that a reference from user/ to
// lib/ resolves only when the test passes -L for lib.
class MetadumpModes : public ::testing::Test {
protected:
    void SetUp() override
    {
        // A fatal failure in SetUp makes gtest skip the test body, so a tool that was not built
        // shows up as this one message.
        ASSERT_EQ(access(ilasm.c_str(), X_OK), 0) << ilasm;
        ASSERT_EQ(access(metadump.c_str(), X_OK), 0) << metadump;
        // mkdtemp writes the chosen name over the X's, so the pattern has to be a writable array.
        char pattern[] = "/tmp/vorn-metadump-modes-XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        dir = pattern;
        ASSERT_EQ(mkdir_in("lib"), 0);
        ASSERT_EQ(mkdir_in("user"), 0);
    }
    void TearDown() override { std::system(("rm -rf " + dir).c_str()); }

    int mkdir_in(const std::string &name) { return std::system(("mkdir -p " + dir + "/" + name).c_str()); }

    // Runs a command with stdout only (stderr apart, in err) captured.
    RunResult run(const std::string &command)
    {
        // Each run overwrites both files and err, so a test must check err before it starts the
        // next command.
        std::string out = dir + "/out.txt", errors = dir + "/err.txt";
        int status = std::system((command + " > " + out + " 2> " + errors).c_str());
        err = read_file(errors);
        return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, read_file(out)};
    }

    // The function returns a value, so it can only use EXPECT: after a failed assembly the test
    // goes on with the path of a file that may not exist.
    std::string assemble(const std::string &il, const std::string &output)
    {
        std::string path = dir + "/" + output;
        RunResult r = run(ilasm + " --dll -o " + path + " " + source_dir + "/tests/metadata/il/" + il);
        EXPECT_EQ(r.status, 0) << err;
        return path;
    }

    std::string dir, err;
};

TEST_F(MetadumpModes, HelpPrintsTheUsageAndUnknownModesAreUsageErrors)
{
    RunResult help = run(metadump + " --help");
    EXPECT_EQ(help.status, 0);
    for (const char *mode : {"--disasm", "--attributes", "--signatures", "--types", "--assembly", "-L DIR"})
        EXPECT_NE(help.out.find(mode), std::string::npos) << mode << "\n" << help.out;
    EXPECT_EQ(run(metadump + " -h").out, help.out);
    // In turn: no arguments, an unknown mode, a mode without its file, -L without its directory,
    // and one file too many. Each must exit with 2 and put the usage on stderr.
    for (const char *args : {"", " --bogus x.dll", " --disasm", " --attributes -L", " --disasm a.dll b.dll"}) {
        RunResult r = run(metadump + args);
        EXPECT_EQ(r.status, 2) << args;
        EXPECT_NE(err.find("usage: vorn-metadump"), std::string::npos) << args;
    }
}

TEST_F(MetadumpModes, DisasmListsMethodsWhoseLocalsDoNotResolve)
{
    assemble("disasm-lib.il", "lib/DisasmLib.dll");
    std::string user = assemble("disasm-user.il", "user/DisasmUser.dll");
    // Mnemonics are padded to ten columns, even at the end of a line, so the trailing blanks
    // belong to the expected text.
    const std::string thing_code = "IL_0000: ldnull    \nIL_0001: stloc.0   \nIL_0002: ldc.i4.7  \nIL_0003: ret       \n";
    const std::string gone_code = "IL_0000: ldc.i4.5  \nIL_0001: ret       \n";
    const std::string assembly = "'DisasmLib, Version=1.0.0.0, Culture=neutral, PublicKeyToken=null'";
    // With lib/ searched, the first method's locals resolve and only Lib.Gone is missing. Without
    // it the whole assembly fails to load, and both methods carry the reason. The code is listed
    // in either case.
    struct Case {
        std::string search;
        std::string thing_locals, gone_locals; // the locals line, "" when they resolve
    } cases[] = {
        {" -L " + dir + "/lib", "",
         "  locals not resolved: Could not resolve type with token 01000003 from typeref (expected class "
         "'Lib.Gone' in assembly " + assembly + ")\n"},
        {"", "  locals not resolved: Could not load file or assembly " + assembly + " or one of its dependencies.\n",
         "  locals not resolved: Could not load file or assembly " + assembly + " or one of its dependencies.\n"},
    };
    for (const Case &c : cases) {
        RunResult r = run(metadump + " --disasm -L " + corlib_dir + c.search + " " + user);
        ASSERT_EQ(r.status, 0) << err;
        // The RVAs are pinned too. A body with locals needs the 12-byte fat header, so 12 + 4 code
        // bytes put the second method at 0x2048 + 0x10 = 0x2058.
        std::string expected = "method 0x06000001 UsesThing (rva 0x2048)\n" + c.thing_locals + thing_code +
                               "method 0x06000002 UsesGone (rva 0x2058)\n" + c.gone_locals + gone_code;
        EXPECT_EQ(r.out, expected) << c.search;
        EXPECT_EQ(r.out.find("could not disassemble"), std::string::npos);
    }
}

TEST_F(MetadumpModes, AttributesDecodeEveryArgumentKindWithBoundedOutput)
{
    std::string image = assemble("attr-kinds.il", "user/AttrKinds.dll");
    RunResult r = run(metadump + " --attributes -L " + corlib_dir + " " + image);
    ASSERT_EQ(r.status, 0) << err;
    // Each entry is one unbroken run of output, so the order of the arguments inside it is
    // checked, while the order of the entries is not.
    const char *expected[] = {
        ("  arg typeof(Att.Color)\n  arg Att.Color 0x2\n  arg {0x1, 0x2, 0x3}\n  arg Att.Color 0x1\n  arg \"hi\"\n"
         "  named 1\n  named Field Count = 0x7\n"),
        "  arg null\n  arg Att.Color 0x0\n  arg null\n  arg {\"a\", \"b\"}\n  arg null\n  named 0\n",
        "... (320 bytes)\n  arg null\n  arg Att.Color 0x0\n  arg null\n  arg (System.Int32)0xffffffff\n",
        // The type-name lookup answers a missing type with no error of its own.
        "  (not decoded: Could not load type Att.C while decoding custom attribute: )\n",
    };
    for (const char *text : expected)
        EXPECT_NE(r.out.find(text), std::string::npos) << text << "\nin:\n" << r.out;
    // A blob of 320 bytes prints 256 of them; a string of 300 characters prints 256.
    size_t long_blob = r.out.find("... (320 bytes)\n");
    ASSERT_NE(long_blob, std::string::npos);
    // Searching backwards from the size note finds the blob that the note belongs to; 5 is the
    // length of "blob=".
    size_t hex = r.out.rfind("blob=", long_blob) + 5;
    // Two digits a byte: 256 * 2 = 512.
    EXPECT_EQ(long_blob - hex, 512u) << "256 bytes of hex";
    EXPECT_NE(r.out.find("  arg \"" + std::string(256, 'x') + "\"...\n"), std::string::npos) << r.out;
    // The widest dump is the 512 digits plus its labels, so 600 bounds every line. After a final
    // newline getline yields one empty line, which passes.
    for (std::istringstream lines(r.out); !lines.eof();) {
        std::string line;
        std::getline(lines, line);
        EXPECT_LE(line.size(), 600u) << line.substr(0, 80);
    }
}

// The bytes of an image with one field patched; the offset is found by walking its headers.
struct ImageBytes {
    std::string bytes;

    // memcpy allows unaligned offsets. The value is in host byte order, which agrees with the
    // file's on a little-endian machine. The caller keeps the four bytes inside the image.
    uint32_t u32(size_t at) const
    {
        uint32_t v;
        memcpy(&v, bytes.data() + at, 4);
        return v;
    }
    void put32(size_t at, uint32_t v) { memcpy(&bytes[at], &v, 4); }
    // The DOS header stores the file offset of the PE signature at 0x3C.
    size_t pe() const { return u32(0x3C); }
    // The fifteenth of the data directories that end the optional header.
    size_t cli_directory() const { return pe() + 24 + (u32(pe() + 20) & 0xFFFF) - 16; }
    size_t tables_rows() const
    {
        size_t root = bytes.find("BSJB");
        // The explicit length keeps the terminating zero in the search key. In a stream header the
        // offset and the size, four bytes each, come before the name, so the offset sits 8 bytes
        // before the match.
        size_t tables = bytes.find(std::string("#~\0", 3), root);
        return root + u32(tables - 8) + 24; // the stream header's offset, then the row counts
    }
};

TEST_F(MetadumpModes, InvalidImagesSayWhichCheckFailed)
{
    std::string image = assemble("disasm-lib.il", "lib/DisasmLib.dll");
    ImageBytes good{read_file(image)};
    // The last two cases start with empty bytes and are filled in below by index, so a new case
    // must not shift them.
    struct Case {
        const char *name;
        std::string bytes;
        const char *reason;
    } cases[] = {
        {"truncated", good.bytes.substr(0, 100), "shorter than the 128 bytes"},
        {"no-mz", "XY" + good.bytes.substr(2), "\"MZ\" signature"},
        {"bad-cli-rva", "", "the CLI header RVA 0x7ffffff0 lies in no section"},
        {"bad-row-count", "", "the table rows do not fit the #~ stream"},
    };
    ImageBytes cli = good;
    cli.put32(cli.cli_directory(), 0x7FFFFFF0);
    cases[2].bytes = cli.bytes;
    ImageBytes rows = good;
    rows.put32(rows.tables_rows(), 0x00FFFFFF);
    cases[3].bytes = rows.bytes;
    for (const Case &c : cases) {
        std::string path = dir + "/" + c.name + ".dll";
        // The temporary stream is closed at the end of the statement, so the file is complete
        // before the tool opens it.
        std::ofstream(path, std::ios::binary) << c.bytes;
        RunResult r = run(metadump + " " + path);
        EXPECT_EQ(r.status, 1) << c.name;
        EXPECT_NE(err.find(path + ": not a valid image: "), std::string::npos) << err;
        EXPECT_NE(err.find(c.reason), std::string::npos) << c.name << ": " << err;
    }
}

} // namespace
