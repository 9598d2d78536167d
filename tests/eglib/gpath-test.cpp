// Tests of the path helpers: joining, splitting, canonical forms, symlink resolution over a
// real directory tree (including a link cycle), and the PATH search run in child processes.
#include "eglib/gpath.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <unistd.h>

#include "eglib/genv.h"

#include "log-capture.h"
#include "owned-text.h"

namespace fs = std::filesystem;

namespace {

TEST(BuildPath, JoinsWithSingleSeparators) {
    EXPECT_EQ(take(vorneg_g_build_path("/", "a/", "/b", nullptr)), "a/b");
    EXPECT_EQ(take(vorneg_g_build_path("/", "a", "", "b", nullptr)), "a/b");
    EXPECT_EQ(take(vorneg_g_build_path("/", "/a", "b/", nullptr)), "/a/b/");
    EXPECT_EQ(take(vorneg_g_build_path("/", "a", "/", nullptr)), "a");
    EXPECT_EQ(take(vorneg_g_build_path("/", "//a//", "//b//", "c", nullptr)), "//a/b/c");
    EXPECT_EQ(take(vorneg_g_build_path("/", "/", "usr", nullptr)), "/usr");
    EXPECT_EQ(take(vorneg_g_build_path("/", nullptr, nullptr)), "");
    EXPECT_EQ(take(vorneg_g_build_path("/", "only", nullptr)), "only");
}

TEST(BuildPath, MultiByteAndEmptySeparators) {
    EXPECT_EQ(take(vorneg_g_build_path("::", "a::::", "::b", nullptr)), "a::b");
    EXPECT_EQ(take(vorneg_g_build_path("", "a", "b", nullptr)), "ab");
}

TEST(PathParts, Dirname) {
    const std::pair<const char *, const char *> cases[] = {
        {"/a", "/"}, {"a", "."}, {"a//b", "a/"}, {"/a/b/c", "/a/b"}, {"a/b/", "a/b"}, {"", "."}, {"/", "/"}};
    for (auto [path, expected] : cases)
        EXPECT_EQ(take(vorneg_g_path_get_dirname(path)), expected) << path;
}

TEST(PathParts, Basename) {
    const std::pair<const char *, const char *> cases[] = {
        {"", "."}, {"abc", "abc"}, {"/a/b", "b"}, {"a/b/", "b"}, {"/", "/"}, {"ab/", "ab"}, {"/x/", "x"},
        {"a//", "a"}, {"//", "/"}};
    for (auto [path, expected] : cases)
        EXPECT_EQ(take(vorneg_g_path_get_basename(path)), expected) << path;
}

TEST(PathParts, IsAbsolute) {
    EXPECT_TRUE(vorneg_g_path_is_absolute("/x"));
    EXPECT_FALSE(vorneg_g_path_is_absolute("x/y"));
    EXPECT_FALSE(vorneg_g_path_is_absolute(""));
}

// A null argument is a precondition failure: a critical line naming the condition, and the
// default result.
TEST(PathParts, NullArgumentsLogThePreconditionAndGiveTheDefault) {
    UnifiedLogCapture log;
    EXPECT_FALSE(vorneg_g_path_is_absolute(nullptr));
    EXPECT_EQ(vorneg_g_build_path(nullptr, "a", nullptr), nullptr);
    EXPECT_EQ(vorneg_g_path_get_dirname(nullptr), nullptr);
    EXPECT_EQ(vorneg_g_path_get_basename(nullptr), nullptr);
    EXPECT_EQ(vorneg_g_find_program_in_path(nullptr), nullptr);
    const char *conditions[] = {"filename != NULL", "separator != NULL", "filename != NULL", "filename != NULL",
                                "program != NULL"};
    ASSERT_EQ(log.entries().size(), std::size(conditions));
    for (size_t i = 0; i < std::size(conditions); i++) {
        EXPECT_EQ(log.entries()[i].type, OS_LOG_TYPE_ERROR) << i;
        EXPECT_EQ(log.entries()[i].message.rfind("critical: ", 0), 0u) << log.entries()[i].message;
        EXPECT_NE(log.entries()[i].message.find(std::string("assertion '") + conditions[i] + "' failed"),
                  std::string::npos)
            << log.entries()[i].message;
    }
}

TEST(Canonicalize, RemovesDotsAndEmptyComponents) {
    const std::pair<const char *, const char *> cases[] = {
        {"/a/./b/../c", "/a/c"}, {"/..", "/"}, {"/a//b/", "/a/b"}, {"/a/b/../../..", "/"},
        {"/", "/"}, {"/a/../../b", "/b"}, {"/x/y/z/../..", "/x"}};
    for (auto [path, expected] : cases)
        EXPECT_EQ(take(vorn_path_canonicalize(path)), expected) << path;
}

TEST(Canonicalize, RelativePathsStartAtWorkingDirectory) {
    std::string cwd = take(vorneg_g_get_current_dir());
    std::string expected = take(vorn_path_canonicalize((cwd + "/sub/file").c_str()));
    EXPECT_EQ(take(vorn_path_canonicalize("sub/./x/../file")), expected);
}

class SymlinkTree : public ::testing::Test {
protected:
    void SetUp() override {
        char pattern[] = "/tmp/vorn-gpath-XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        root_ = take(vorn_path_canonicalize(pattern)); // /tmp itself may not be a link, but be sure
        fs::create_directories(root_ + "/real/dir");
        std::ofstream(root_ + "/real/dir/file") << "x";
        fs::create_directory_symlink(root_ + "/real", root_ + "/abs");
        fs::create_directory_symlink("real/dir", root_ + "/rel");
        fs::create_symlink("rel/file", root_ + "/chain");
        fs::create_symlink("loop_b", root_ + "/loop_a");
        fs::create_symlink("loop_a", root_ + "/loop_b");
    }
    void TearDown() override { fs::remove_all(root_); }
    std::string root_;
};

TEST_F(SymlinkTree, FollowsAbsoluteRelativeAndChainedLinks) {
    EXPECT_EQ(take(vorn_path_resolve_symlinks((root_ + "/abs/dir/file").c_str())), root_ + "/real/dir/file");
    EXPECT_EQ(take(vorn_path_resolve_symlinks((root_ + "/rel/file").c_str())), root_ + "/real/dir/file");
    // The target of a link is made canonical but its own inner components are not followed.
    EXPECT_EQ(take(vorn_path_resolve_symlinks((root_ + "/chain").c_str())), root_ + "/rel/file");
    EXPECT_EQ(take(vorn_path_resolve_symlinks((root_ + "/abs/./dir/../dir/file").c_str())), root_ + "/real/dir/file");
}

TEST_F(SymlinkTree, KeepsMissingComponentsAndStopsOnCycles) {
    EXPECT_EQ(take(vorn_path_resolve_symlinks((root_ + "/abs/missing").c_str())), root_ + "/real/missing");
    std::string cycle = take(vorn_path_resolve_symlinks((root_ + "/loop_a").c_str()));
    EXPECT_TRUE(cycle == root_ + "/loop_a" || cycle == root_ + "/loop_b") << cycle;
}

TEST_F(SymlinkTree, OverlongTargetIsNotFollowed) {
    std::string target = "/" + std::string(1100, 'x');
    fs::create_symlink(target, root_ + "/long");
    EXPECT_EQ(take(vorn_path_resolve_symlinks((root_ + "/long").c_str())), root_ + "/long");
}

TEST_F(SymlinkTree, FindsProgramInPath) {
    std::string bin = root_ + "/bin";
    fs::create_directory(bin);
    std::ofstream(bin + "/tool") << "#!/bin/sh\n";
    fs::permissions(bin + "/tool", fs::perms::owner_all);
    std::ofstream(bin + "/plain") << "data";
    std::string path_value = "::" + root_ + "/real:" + bin;
    EXPECT_EXIT(
        {
            setenv("PATH", path_value.c_str(), 1);
            std::string found = take(vorneg_g_find_program_in_path("tool"));
            bool ok = found == bin + "/tool" && vorneg_g_find_program_in_path("plain") == nullptr &&
                      vorneg_g_find_program_in_path("absent") == nullptr;
            exit(ok ? 0 : 1);
        },
        ::testing::ExitedWithCode(0), "");
}

TEST_F(SymlinkTree, EmptyPathSearchesWorkingDirectory) {
    std::string bin = root_ + "/bin";
    fs::create_directory(bin);
    std::ofstream(bin + "/tool") << "#!/bin/sh\n";
    fs::permissions(bin + "/tool", fs::perms::owner_all);
    EXPECT_EXIT(
        {
            setenv("PATH", "", 1);
            if (chdir(bin.c_str()) != 0)
                exit(2);
            std::string found = take(vorneg_g_find_program_in_path("tool"));
            exit(found == bin + "/tool" ? 0 : 1);
        },
        ::testing::ExitedWithCode(0), "");
}

}  // namespace
