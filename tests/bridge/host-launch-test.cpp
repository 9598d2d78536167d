// The host's start-up pieces that do not need a whole process: the argument vector, the default
// entry assembly name, the trusted-assembly list and native search directories of a bundle tree,
// and the launch modes that run no managed code.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <sstream>
#include <string>
#include <vector>

#include "bundle-tree.h"
#include "bridge/host-launch.h"
#include "support/child-process.h"

namespace {

using bridge_test::BundleTree;

// std::getline yields no part after a final colon and none for an empty text, but a doubled colon
// gives an empty part: "a::b" becomes three.
std::vector<std::string> split_on_colons(const std::string &text)
{
    std::vector<std::string> parts;
    std::stringstream stream(text);
    for (std::string part; std::getline(stream, part, ':');)
        parts.push_back(part);
    return parts;
}

// Takes over a heap string and frees it. Null becomes "<null>", so a comparison with "" tells a
// null answer from an empty one.
std::string take(char *heap)
{
    std::string text = heap ? heap : "<null>";
    free(heap);
    return text;
}

// The vector needs room for the count plus two: two arguments fill four slots, the last two null.
// A negative count is treated as 0. The checks compare addresses, so the argument pointers
// themselves are copied, not their text.
TEST(HostLaunch, ArgumentVectorKeepsTwoNullSlots)
{
    char *vector[4] = {nullptr, nullptr, nullptr, nullptr};
    EXPECT_EQ(quorvex_copy_arguments(0, nullptr, vector), 0);
    EXPECT_EQ(vector[0], nullptr);
    EXPECT_EQ(vector[1], nullptr);
    EXPECT_EQ(quorvex_copy_arguments(-1, nullptr, vector), 0);
    char first[] = "app", second[] = "--flag";
    char *argv[] = {first, second, nullptr};
    EXPECT_EQ(quorvex_copy_arguments(2, argv, vector), 2);
    EXPECT_EQ(vector[0], first);
    EXPECT_EQ(vector[1], second);
    EXPECT_EQ(vector[2], nullptr);
    EXPECT_EQ(vector[3], nullptr);
}

// The name is whatever follows the last slash, with ".exe" added. "dir/" has nothing after its
// slash, which leaves the bare suffix.
TEST(HostLaunch, DefaultExecutableNameFromArgv0)
{
    EXPECT_EQ(take(quorvex_default_executable_name("dir/app")), "app.exe");
    EXPECT_EQ(take(quorvex_default_executable_name("/a/b/Demo")), "Demo.exe");
    EXPECT_EQ(take(quorvex_default_executable_name("app")), "app.exe");
    EXPECT_EQ(take(quorvex_default_executable_name("dir/")), ".exe");
}

// Suffixes match in any letter case, and a bare ".dll" counts. "dll" without a dot, "lib.dll.bak"
// and the directory d.dll are left out. That makes two bundle .dll files, one .dll from the
// identifier directory, two bundle .exe files and one more .exe: six entries.
TEST(HostLaunch, TrustedListTakesDllsThenExes)
{
    BundleTree tree;
    for (const char *file : {"a.DLL", "b.exe", "C.Exe", ".dll", "abc", "x.txt", "dll", "lib.dll.bak"})
        tree.file(file);
    tree.directory("d.dll");
    tree.file(".quorvex/maccatalyst-x64/e.dll");
    tree.file(".quorvex/maccatalyst-x64/f.exe");
    std::vector<std::string> list = split_on_colons(take(quorvex_trusted_platform_assemblies_in(tree.root().c_str())));
    ASSERT_EQ(list.size(), 6u);
    // Each directory in its own order: the bundle's .dll files, the per-identifier .dll, then the
    // .exe files likewise.
    std::vector<std::string> bundle_dlls(list.begin(), list.begin() + 2);
    // Files within one directory may be listed in any order, so each group is sorted before
    // comparing. Sorting goes by byte value, which puts ".dll" before "a.DLL" and "C.Exe" before
    // "b.exe".
    std::sort(bundle_dlls.begin(), bundle_dlls.end());
    EXPECT_EQ(bundle_dlls, (std::vector<std::string>{tree.path(".dll"), tree.path("a.DLL")}));
    EXPECT_EQ(list[2], tree.path(".quorvex/maccatalyst-x64/e.dll"));
    std::vector<std::string> bundle_exes(list.begin() + 3, list.begin() + 5);
    std::sort(bundle_exes.begin(), bundle_exes.end());
    EXPECT_EQ(bundle_exes, (std::vector<std::string>{tree.path("C.Exe"), tree.path("b.exe")}));
    EXPECT_EQ(list[5], tree.path(".quorvex/maccatalyst-x64/f.exe"));
}

// Both cases give an empty string and not null, which take would have turned into "<null>".
TEST(HostLaunch, TrustedListOfEmptyOrMissingBundle)
{
    BundleTree tree;
    EXPECT_EQ(take(quorvex_trusted_platform_assemblies_in(tree.root().c_str())), "");
    EXPECT_EQ(take(quorvex_trusted_platform_assemblies_in(tree.path("missing").c_str())), "");
}

// The list starts with "/" and then gains the bundle and the lib directory under resources, each
// only if it exists as a directory. Resources itself is not listed. The last case passes a plain
// file as the bundle and null resources, leaving "/" alone.
TEST(HostLaunch, NativeSearchDirectoriesThatExist)
{
    BundleTree tree;
    std::string bundle = tree.directory("App.app/Contents/VornBundle");
    std::string resources = tree.directory("App.app/Contents/Resources");
    EXPECT_EQ(take(quorvex_native_dll_search_directories_for(bundle.c_str(), resources.c_str())), "/:" + bundle);
    std::string lib = tree.directory("App.app/Contents/Resources/lib");
    EXPECT_EQ(take(quorvex_native_dll_search_directories_for(bundle.c_str(), resources.c_str())),
              "/:" + bundle + ":" + lib);
    tree.file("App.app/Contents/Plain");
    EXPECT_EQ(take(quorvex_native_dll_search_directories_for(tree.path("App.app/Contents/Plain").c_str(), nullptr)),
              "/");
}

// Framework mode returns 0 even with null arguments, so it can run in the test process. Mode 3
// aborts and therefore needs a child.
TEST(HostLaunch, FrameworkModeRunsNothingAndUnknownModeEndsTheProcess)
{
    EXPECT_EQ(quorvex_run_launch_mode(QUORVEX_LAUNCH_MODE_FRAMEWORK, nullptr, 0, nullptr, 0, nullptr), 0);
    child::End end = child::run([] { return quorvex_run_launch_mode(3, nullptr, 0, nullptr, 0, nullptr); });
    EXPECT_TRUE(child::died_by(end, SIGABRT)) << end.output;
    EXPECT_TRUE(child::has(end.output, "Invalid launch mode: 3.")) << end.output;
}

}  // namespace
