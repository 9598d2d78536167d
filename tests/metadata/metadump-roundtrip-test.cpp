// Round trips through the assembler and the reader: IL fixtures are assembled with vorn-ilasm,
// dumped with vorn-metadump, and the type, method and field names and counts of the dump are
// compared with the declarations of the source. Malformed files make the dumper fail cleanly.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <map>
#include <regex>
#include <sstream>
#include <string>
#include <unistd.h>
#include <vector>

namespace metadump_roundtrip_test {

// These paths are built in declaration order from directories that the build passes in as macros.
const std::string binary_dir = VORN_TEST_BINARY_DIR;
const std::string source_dir = VORN_TEST_SOURCE_DIR;
const std::string ilasm = binary_dir + "/tools/ilasm/vorn-ilasm";
const std::string metadump = binary_dir + "/tools/metadump/vorn-metadump";

std::string read_file(const std::string &path)
{
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// Here out holds stdout and stderr together, so error messages are looked for in it as well.
struct RunResult {
    int status;
    std::string out;
};

// Runs a command with its output captured in a temporary file; every tool ends by itself.
RunResult run(const std::string &command)
{
    // mkstemp creates the file and fills in its name. The descriptor is closed at once because the
    // shell opens the path again for the redirection.
    char path[] = "/tmp/vorn-metadump-out-XXXXXX";
    int fd = mkstemp(path);
    close(fd);
    int status = std::system((command + " > " + path + " 2>&1").c_str());
    // The output is read before the unlink below removes it; a command ended by a signal gives -1.
    RunResult result{WIFEXITED(status) ? WEXITSTATUS(status) : -1, read_file(path)};
    unlink(path);
    return result;
}

// Simple names in source order, repeats kept, so the sizes can be compared with the table counts.
struct Declarations {
    std::vector<std::string> classes, methods, fields;
};

// Keeps the last word and cuts a generic parameter list: "Box`1<T>" gives "Box`1". The list must
// hold no blank, or the last word would start inside it. Blank text gives an empty name.
std::string last_name(const std::string &text)
{
    std::istringstream words(text);
    std::string word, last;
    while (words >> word)
        last = word;
    return last.substr(0, last.find('<'));
}

// The declared names of an IL source: .class, .method and .field lines.
Declarations declarations_of(const std::string &il)
{
    Declarations d;
    std::istringstream lines(il);
    std::string line;
    // The leftmost name directly before a parenthesis is the method's, and a leading dot lets
    // .ctor match. Name and parenthesis must be on the .method line, else the method is not
    // counted.
    std::regex method_name(R"(([A-Za-z_.$`][A-Za-z0-9_.$`]*)\s*\()");
    while (std::getline(lines, line)) {
        // On a blank line find_first_not_of gives npos, and substr would throw; the min turns that
        // into an empty string. Only spaces are skipped, so fixtures must not indent with tabs.
        std::string trimmed = line.substr(std::min(line.find_first_not_of(' '), line.size()));
        if (trimmed.rfind(".class", 0) == 0) {
            // npos is the largest value, so min picks whichever clause comes first and keeps the
            // whole line when there is neither.
            std::string head = trimmed.substr(0, std::min(trimmed.find(" extends"), trimmed.find(" implements")));
            d.classes.push_back(last_name(head));
        } else if (trimmed.rfind(".method", 0) == 0) {
            std::smatch m;
            if (std::regex_search(trimmed, m, method_name))
                d.methods.push_back(m[1]);
        } else if (trimmed.rfind(".field", 0) == 0) {
            // An initial value is cut off first, otherwise its last word would be taken for the
            // field's name.
            d.fields.push_back(last_name(trimmed.substr(0, trimmed.find(" ="))));
        }
    }
    return d;
}

// Name column values of one table's rows in the dump.
std::vector<std::string> dumped_names(const std::string &dump, const std::string &table, const std::string &column)
{
    std::vector<std::string> names;
    // The column is matched without a boundary before it, and the greedy part makes the last match
    // on a line win. "Name" would also accept TypeName, so callers pass the full column name for
    // types. The second raw string needs its own delimiter because its text contains a parenthesis
    // followed by a quote.
    std::regex row("^  " + table + R"(\[\d+\] .*)" + column + R"re(="([^"]*)")re");
    std::istringstream lines(dump);
    std::string line;
    while (std::getline(lines, line)) {
        std::smatch m;
        if (std::regex_search(line, m, row))
            names.push_back(m[1]);
    }
    return names;
}

// A table without a "table NAME COUNT" line gets no entry, and the caller's operator[] then reads
// it as 0.
std::map<std::string, int> table_counts(const std::string &dump)
{
    std::map<std::string, int> counts;
    std::regex line_re(R"(^table (\w+) (\d+)$)");
    std::istringstream lines(dump);
    std::string line;
    while (std::getline(lines, line)) {
        std::smatch m;
        if (std::regex_match(line, m, line_re))
            counts[m[1]] = std::stoi(m[2]);
    }
    return counts;
}

// Takes a copy, so the caller's order survives. Comparing two sorted lists ignores row order but
// still notices a missing or doubled name.
std::vector<std::string> sorted(std::vector<std::string> v)
{
    std::sort(v.begin(), v.end());
    return v;
}

// ASSERT returns from this function only. When SetUp calls it, gtest sees the fatal failure and
// skips the test body.
void expect_tools()
{
    ASSERT_EQ(access(ilasm.c_str(), X_OK), 0) << "build vorn-ilasm first: " << ilasm;
    ASSERT_EQ(access(metadump.c_str(), X_OK), 0) << "build vorn-metadump first: " << metadump;
}

// The parameter is the path of an IL source, relative to the source directory.
class MetadumpRoundTrip : public ::testing::TestWithParam<const char *> {
protected:
    void SetUp() override { expect_tools(); }
};

TEST_P(MetadumpRoundTrip, NamesAndCountsMatchTheSource)
{
    std::string source = source_dir + "/" + GetParam();
    // The process id keeps test processes that run at the same time from overwriting each other's
    // image.
    std::string image = "/tmp/vorn-roundtrip-" + std::to_string(getpid()) + ".dll";
    RunResult assembled = run(ilasm + " --dll -o " + image + " " + source);
    ASSERT_EQ(assembled.status, 0) << assembled.out;
    RunResult dump = run(metadump + " " + image);
    // Removed before the status is checked, so a failing assertion leaves no file behind.
    unlink(image.c_str());
    ASSERT_EQ(dump.status, 0) << dump.out;

    Declarations declared = declarations_of(read_file(source));
    std::map<std::string, int> counts = table_counts(dump.out);
    // The assembler adds the <Module> row, which no .class line declares, hence one more than the
    // source has.
    EXPECT_EQ(counts["TypeDef"], int(declared.classes.size()) + 1);
    EXPECT_EQ(counts["MethodDef"], int(declared.methods.size()));
    EXPECT_EQ(counts["Field"], int(declared.fields.size()));
    EXPECT_EQ(counts["Module"], 1);
    EXPECT_EQ(counts["Assembly"], 1);

    std::vector<std::string> types = dumped_names(dump.out, "TypeDef", "TypeName");
    // front and erase below need at least one row, so an empty list has to stop the test.
    ASSERT_FALSE(types.empty());
    EXPECT_EQ(types.front(), "<Module>");
    types.erase(types.begin());
    EXPECT_EQ(sorted(types), sorted(declared.classes));
    EXPECT_EQ(sorted(dumped_names(dump.out, "MethodDef", "Name")), sorted(declared.methods));
    EXPECT_EQ(sorted(dumped_names(dump.out, "Field", "Name")), sorted(declared.fields));
}

// A source added here must keep each declaration's name on the line of its directive, as
// declarations_of reads single lines.
INSTANTIATE_TEST_SUITE_P(Fixtures, MetadumpRoundTrip,
                         ::testing::Values("tests/metadata/il/roundtrip.il", "tests/metadata/il/wide.il"));

TEST(Metadump, HeadersAndStreams)
{
    expect_tools();
    std::string image = "/tmp/vorn-roundtrip-h-" + std::to_string(getpid()) + ".dll";
    ASSERT_EQ(run(ilasm + " --dll -o " + image + " " + source_dir + "/tests/metadata/il/roundtrip.il").status, 0);
    RunResult dump = run(metadump + " " + image);
    unlink(image.c_str());
    ASSERT_EQ(dump.status, 0);
    // The leading newline ties a text to the start of a line. The row texts pin row numbers as
    // well: <Module> is TypeDef[1], so the numbers depend on the order of the classes in
    // roundtrip.il.
    for (const char *expected : {"\nsection .text ", "\ncli runtime 2.", "\nmetadata version v4.0.30319",
                                 "\nstream #~ ", "\nstream #Strings ", "\nstream #Blob ", "\nstream #GUID ",
                                 "NestedClass[1] NestedClass=TypeDef[5] EnclosingClass=TypeDef[4]",
                                 "GenericParam[1] Number=0x0 Flags=0x0 Owner=TypeDef[6] Name=\"T\"",
                                 "ClassLayout[1] PackingSize=0x4 ClassSize=0x10 Parent=TypeDef[3]"})
        EXPECT_NE(dump.out.find(expected), std::string::npos) << expected;
}

TEST(Metadump, BadFilesFailCleanly)
{
    expect_tools();
    std::string junk = "/tmp/vorn-metadump-junk-" + std::to_string(getpid());
    // 400 bytes are more than the 128 that the reader asks for at least, so this file is refused
    // for its content and not for its length.
    std::ofstream(junk) << std::string(400, 'Z');
    RunResult bad = run(metadump + " " + junk);
    unlink(junk.c_str());
    EXPECT_EQ(bad.status, 1);
    EXPECT_NE(bad.out.find("not a valid image"), std::string::npos);
    RunResult missing = run(metadump + " /nonexistent/file.dll");
    EXPECT_EQ(missing.status, 1);
    EXPECT_NE(missing.out.find("cannot open file"), std::string::npos);
    // A missing argument is a usage error with status 2, apart from the 1 given for files that
    // cannot be read.
    EXPECT_EQ(run(metadump).status, 2);
}

} // namespace
