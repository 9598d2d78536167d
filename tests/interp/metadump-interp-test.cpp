// vorn-metadump --interp: each method's code (optimized unless --unoptimized) or why it cannot be
// transformed, with the exit status telling whether every method transformed.
#include <gtest/gtest.h>

#include <string>

#include "support/child-process.h"

namespace {

struct MetadumpRun {
    int status;
    std::string out;
};

// The tool starts the engine and runs class constructors, and the engine keeps its process-wide
// records until the process ends, as a runtime does: under the sanitizers the tool is checked
// for memory errors, not for what it still holds at exit (as the end-to-end programs are).
MetadumpRun run_metadump(const std::string &args)
{
    child::End end = child::shell("ASAN_OPTIONS=detect_leaks=0 " + std::string(VORN_METADUMP_PATH) + " --interp " +
                                  args + " -L " VORN_CORELIB_DIR " 2>&1");
    return {child::exit_code(end), end.output};
}

} // namespace

TEST(InterpMetadump, CodeOfEachMethodOrItsFailure)
{
    MetadumpRun optimized = run_metadump(INTERP_FIXTURE_DIR "/InterpTransform.dll");
    EXPECT_EQ(optimized.status, 1) << "the fixture's broken methods fail";
    // Propagation reads the argument where the import copied it.
    EXPECT_NE(optimized.out.find("method Itp.Golden:CeqZero (int)\nIR_0000: ceq0.i4        [16 <- 0],\nIR_0003: ret.u1"),
              std::string::npos)
        << optimized.out.substr(0, 2000);
    EXPECT_NE(optimized.out.find("method Itp.Bad:StoreLocalMismatch ()\n  error: System.InvalidProgramException: "
                                 "Bad.StoreLocalMismatch: Store local stack type mismatch 0 1\n"),
              std::string::npos);
    EXPECT_NE(optimized.out.find("method Itp.Open`1:Count () (open)\n"), std::string::npos);
    EXPECT_EQ(optimized.out.find("tier_enter_method"), std::string::npos);
    MetadumpRun unoptimized = run_metadump(INTERP_FIXTURE_DIR "/InterpTransform.dll --unoptimized");
    EXPECT_NE(unoptimized.out.find("method Itp.Golden:CeqZero (int)\nIR_0000: tier_enter_method"), std::string::npos);
}

TEST(InterpMetadump, CoreLibraryAndProgramsTransformWithoutError)
{
    for (const char *mode : {"", " --unoptimized"}) {
        MetadumpRun corelib = run_metadump(std::string(VORN_CORELIB_DLL) + mode);
        EXPECT_EQ(corelib.status, 0) << mode;
        EXPECT_EQ(corelib.out.find("error:"), std::string::npos) << mode;
        MetadumpRun program = run_metadump(std::string(INTERP_FIXTURE_DIR "/programs/exception-flow.exe") + mode);
        EXPECT_EQ(program.status, 0) << program.out.substr(0, 2000);
    }
}

TEST(InterpMetadump, Usage)
{
    MetadumpRun run = run_metadump("");
    EXPECT_EQ(run.status, 2);
    EXPECT_NE(run.out.find("usage: vorn-metadump --interp FILE"), std::string::npos);
}
