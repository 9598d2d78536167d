// vorn-metadump --types on the fixtures: one line per class with sizes, field lines, failures in
// place, and the usage errors.
#include <gtest/gtest.h>

#include <string>

#include "metadata/il-typesys/typesys-fixture.h"
#include "support/child-process.h"

#ifdef VORN_METADUMP_PATH
namespace {

struct ToolRun {
    std::string out;
    int exit_code;
};

ToolRun run_tool(const std::string &args)
{
    child::End end = child::shell(std::string(VORN_METADUMP_PATH) + " " + args + " 2>/dev/null");
    return {end.output, child::exit_code(end)};
}

std::string corlib_dir()
{
    std::string path = typesys_test::corlib_path();
    return path.substr(0, path.rfind('/'));
}

TEST(MetadumpTypes, PrintsClassesFieldsAndFailures)
{
    ToolRun r = run_tool("--types -L " + corlib_dir() + " " + typesys_test::fixture_path("TypesysFix"));
    ASSERT_EQ(r.exit_code, 0) << r.out;
    const char *expected[] = {
        "class Fix.RefFirst kind=def instance_size=32 align=8 static_size=0\n"
        "  field a offset=24\n  field o offset=16\n  field b offset=28\n",
        "class Fix.Outer+Inner+Deeper kind=def instance_size=20 align=4 static_size=0\n  field depth offset=16\n",
        "class Fix.Base`1[T] kind=gtd ",
        "class Fix.GenLoop`1 failed: Parent extends generic instance of this type\n",
        "class Fix.TooBig failed: Value type instance size (1048593) cannot be zero, negative, or bigger than 1Mb\n",
        "class Fix.Widget kind=def instance_size=20 align=4 static_size=0\n",
    };
    for (const char *line : expected)
        EXPECT_NE(r.out.find(line), std::string::npos) << line << "\nin:\n" << r.out;
}

TEST(MetadumpTypes, CoreLibraryAndUsage)
{
    ToolRun r = run_tool("--types " + typesys_test::corlib_path());
    ASSERT_EQ(r.exit_code, 0);
    EXPECT_NE(r.out.find("class System.String kind=def instance_size=24 align=4 static_size=8\n"
                         "  field _stringLength offset=16\n  field _firstChar offset=20\n"),
              std::string::npos)
        << r.out.substr(0, 2000);
    EXPECT_EQ(run_tool("--types").exit_code, 2);
    EXPECT_EQ(run_tool("--types -L").exit_code, 2);
    EXPECT_EQ(run_tool("--types /nonexistent/Absent.dll").exit_code, 1);
}

// Generic expansion through fields ends in a class line or a failure line, never a crash.
TEST(MetadumpTypes, GenericExpansionEndsInLinesNotACrash)
{
    ToolRun r = run_tool("--types -L " + corlib_dir() + " " + typesys_test::fixture_path("TypesysExpansion"));
    ASSERT_EQ(r.exit_code, 0) << r.out;
    const char *expected[] = {
        "class Exp.StaticNested`1[T] kind=gtd instance_size=20 align=4 static_size=4\n",
        "class Exp.StaticArray`1[T] kind=gtd instance_size=24 align=8 static_size=8\n",
        "class Exp.InstanceNested`1[T] failed: Recursive type definition detected Exp.InstanceNested`1\n",
        "class Exp.Wraps`1[T] failed: Could not set up field 'd' due to: ",
    };
    for (const char *line : expected)
        EXPECT_NE(r.out.find(line), std::string::npos) << line << "\nin:\n" << r.out.substr(0, 3000);
}

// Wrappers are built over the core library's classes: without one on the search path the tool
// says so and fails, whatever the image holds.
TEST(MetadumpTypes, WrappersWithoutTheCoreLibraryFailCleanly)
{
    EXPECT_EQ(run_tool("--wrappers " + typesys_test::fixture_path("TypesysFix")).exit_code, 1);
    EXPECT_EQ(run_tool("--wrappers --il " + typesys_test::fixture_path("TypesysFix")).exit_code, 1);
    ToolRun with_corlib = run_tool("--wrappers -L " + corlib_dir() + " " + typesys_test::fixture_path("TypesysFix"));
    EXPECT_EQ(with_corlib.exit_code, 0);
    EXPECT_NE(with_corlib.out.find("wrapper "), std::string::npos) << with_corlib.out.substr(0, 2000);
}

#ifdef TOOLS_FIXTURE_DIR
// A parameter's modifier names a class the core library does not have: each wrapper line is
// still printed, the modifier marked unresolved, and the tool ends normally.
TEST(MetadumpTypes, WrappersOverAnUnresolvedModifierStillPrint)
{
    ToolRun run = run_tool("--wrappers -L " + corlib_dir() + " " TOOLS_FIXTURE_DIR "/methods.exe");
    EXPECT_EQ(run.exit_code, 0) << run.out.substr(0, 2000);
    EXPECT_NE(run.out.find("wrapper "), std::string::npos) << run.out.substr(0, 2000);
}
#endif

} // namespace
#endif
