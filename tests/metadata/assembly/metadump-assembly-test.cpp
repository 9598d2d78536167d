// vorn-metadump --assembly on the assembled fixtures: names, tokens, references, and what the
// loading path finds in the search directories.
#include <string>

#include <gtest/gtest.h>

#include "metadata/assembly/assembly-test-support.h"
#include "support/child-process.h"

namespace {

#ifdef VORN_METADUMP_PATH

// Runs the vorn-metadump tool as a child process and checks its exit code and printed text. Each
// test builds an argument string, run_tool turns it into a shell command, and ToolRun carries the
// result back. Without VORN_METADUMP_PATH defined, none of these tests are compiled.
struct ToolRun {
    int exit_code;
    std::string out;
};

ToolRun run_tool(const std::string &args)
{
    // Error output is discarded, so the text comparisons see standard output alone.
    child::End end = child::shell(std::string(VORN_METADUMP_PATH) + " " + args + " 2>/dev/null");
    return {child::exit_code(end), end.output};
}

TEST(MetadumpAssembly, PrintsNameTokenAndReferences)
{
    ToolRun r = run_tool("--assembly " + assembly_test::fixture("app/App.exe"));
    EXPECT_EQ(r.exit_code, 0);
    // The whole output is compared, so without search directories no "found" or "not found" line
    // may follow a reference.
    EXPECT_EQ(r.out, "assembly: App, Version=2.5.0.1, Culture=neutral, PublicKeyToken=d17415435839777c\n"
                     "public key token: d17415435839777c\n"
                     "reference 0: System.Private.CoreLib, Version=1.0.0.0, Culture=neutral, PublicKeyToken=null\n"
                     "reference 1: MissingLib, Version=1.2.3.4, Culture=neutral, PublicKeyToken=0123456789abcdef\n"
                     "reference 2: ../Escape, Version=1.0.0.0, Culture=neutral, PublicKeyToken=null\n"
                     "reference 3: ChainA, Version=1.0.0.0, Culture=neutral, PublicKeyToken=null\n");
}

TEST(MetadumpAssembly, SearchDirectoriesSayWhatWasFoundWhere)
{
    // The first directory does not exist, so finding ChainA also shows that the search goes on to
    // the next one.
    ToolRun r = run_tool("--assembly -L /nonexistent -L " + assembly_test::fixture("lib") + " " +
                assembly_test::fixture("app/App.exe"));
    EXPECT_EQ(r.exit_code, 0);
    // The reference and its outcome are matched as one string, which ties "not found" to this very
    // reference.
    EXPECT_NE(r.out.find("reference 1: MissingLib, Version=1.2.3.4, Culture=neutral, "
                         "PublicKeyToken=0123456789abcdef\n  not found\n"),
              std::string::npos)
        << r.out;
    EXPECT_NE(r.out.find("reference 2: ../Escape, Version=1.0.0.0, Culture=neutral, PublicKeyToken=null\n  not found\n"),
              std::string::npos);
    EXPECT_NE(r.out.find("  found ChainA, Version=1.0.0.0, Culture=neutral, PublicKeyToken=null at " +
                         assembly_test::fixture("lib/ChainA.dll") + "\n"),
              std::string::npos)
        << r.out;
}

TEST(MetadumpAssembly, RefusedFilesAndBadArgumentsFail)
{
    EXPECT_EQ(run_tool("--assembly " + assembly_test::fixture("other/RefOnly.dll")).exit_code, 1);
    EXPECT_EQ(run_tool("--assembly " + assembly_test::fixture("other/Absent.dll")).exit_code, 1);
    // Exit code 2 marks incomplete arguments, here a missing file and then a missing directory
    // after -L; files that cannot be loaded give 1.
    EXPECT_EQ(run_tool("--assembly").exit_code, 2);
    EXPECT_EQ(run_tool("--assembly -L").exit_code, 2);
}

#endif

} // namespace
