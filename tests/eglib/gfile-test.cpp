// Tests of the file helpers: each file test on real files, directories and links, the errno
// table, and temporary files with their template errors.
#include "eglib/gfile.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>

#include "eglib/genv.h"
#include "eglib/gmem.h"
#include "log-capture.h"
#include "owned-text.h"

namespace fs = std::filesystem;

namespace {

// Builds a small directory tree for each file test and checks the helpers' answers against it,
// then covers error codes and temporary file creation. SetUp makes one entry of each kind under a
// unique root, path turns a short name into a full one, and TearDown deletes the whole root. The
// temporary file tests work in the directory given by vorneg_g_get_tmp_dir, which is fixed at its
// first use in a process. For that reason the case needing a bad directory runs in a child.
class FileTree : public ::testing::Test {
protected:
    void SetUp() override {
        // A writable array, because mkdtemp replaces the six X characters in place.
        char pattern[] = "/tmp/vorn-gfile-XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        root_ = pattern;
        // The unnamed stream closes at the end of the statement, so the content is on file before
        // a test looks at it.
        std::ofstream(root_ + "/file") << "x";
        std::ofstream(root_ + "/exe") << "#!/bin/sh\n";
        fs::permissions(root_ + "/exe", fs::perms::owner_all);
        fs::create_directory(root_ + "/dir");
        fs::create_symlink(root_ + "/file", root_ + "/link");
        // The target is never created, which leaves a link that exists itself but leads nowhere.
        fs::create_symlink(root_ + "/nowhere", root_ + "/dangling");
    }
    // Removes the links themselves without following them.
    void TearDown() override { fs::remove_all(root_); }
    std::string path(const char *name) const { return root_ + "/" + name; }
    std::string root_;
};

TEST_F(FileTree, EachTestOnEachKind) {
    struct Case {
        const char *name;
        int flags;
        bool expected;
    };
    // Flags combine as "any of": a directory passes IS_REGULAR | IS_DIR though it is not a regular
    // file, and no flags at all give false. IS_SYMLINK looks at the link itself, the other tests
    // at its target, so "link" is both a symlink and a regular file while "dangling" is a symlink
    // that does not exist.
    const Case cases[] = {
        {"file", G_FILE_TEST_IS_REGULAR, true},
        {"file", G_FILE_TEST_IS_DIR, false},
        {"file", G_FILE_TEST_EXISTS, true},
        {"exe", G_FILE_TEST_IS_EXECUTABLE, true},
        {"dir", G_FILE_TEST_IS_REGULAR | G_FILE_TEST_IS_DIR, true},
        {"dir", G_FILE_TEST_IS_REGULAR, false},
        {"link", G_FILE_TEST_IS_SYMLINK, true},
        {"link", G_FILE_TEST_IS_REGULAR, true},
        {"file", G_FILE_TEST_IS_SYMLINK, false},
        {"dangling", G_FILE_TEST_IS_SYMLINK, true},
        {"dangling", G_FILE_TEST_EXISTS, false},
        {"missing", G_FILE_TEST_EXISTS | G_FILE_TEST_IS_SYMLINK | G_FILE_TEST_IS_REGULAR, false},
        {"file", 0, false},
    };
    for (const Case &c : cases)
        EXPECT_EQ(vorneg_g_file_test(path(c.name).c_str(), c.flags), c.expected) << c.name << " " << c.flags;
    EXPECT_FALSE(vorneg_g_file_test(nullptr, G_FILE_TEST_EXISTS));
}

TEST(FileError, MapsEveryKnownErrno) {
    // The codes are fixed numbers that callers can compare with, so their order matters. Code 24
    // is the general failure, returned for values without an entry of their own, such as 0 and -1.
    const std::pair<int, int> table[] = {
        {EEXIST, 0}, {EISDIR, 1}, {EACCES, 2}, {ENAMETOOLONG, 3}, {ENOENT, 4}, {ENOTDIR, 5}, {ENXIO, 6},
        {ENODEV, 7}, {EROFS, 8}, {ETXTBSY, 9}, {EFAULT, 10}, {ELOOP, 11}, {ENOSPC, 12}, {ENOMEM, 13},
        {EMFILE, 14}, {ENFILE, 15}, {EBADF, 16}, {EINVAL, 17}, {EPIPE, 18}, {EAGAIN, 19}, {EINTR, 20},
        {EIO, 21}, {EPERM, 22}, {ENOSYS, 23}, {EDOM, 24}, {0, 24}, {-1, 24}};
    for (auto [err_no, code] : table)
        EXPECT_EQ(vorneg_g_file_error_from_errno(err_no), code) << err_no;
}

TEST(OpenTmp, TemplateErrors) {
    // The six X characters must be the very end: "XXXXX" is one short and "XXXXXXa" has a
    // character after them. A slash is refused even when the ending is right.
    const std::pair<const char *, const char *> cases[] = {
        {"abc", "Template should end with XXXXXX"},
        {"XXXXX", "Template should end with XXXXXX"},
        {"XXXXXXa", "Template should end with XXXXXX"},
        {"a/XXXXXX", "Template should not have any /"},
    };
    for (auto [tmpl, message] : cases) {
        GError *raw = nullptr;
        char *name = nullptr;
        EXPECT_EQ(vorneg_g_file_open_tmp(tmpl, &name, &raw), -1);
        // Takes ownership before the first assertion that can leave the test, so the error is
        // released on that path too.
        std::unique_ptr<GError, ErrorDeleter> error(raw);
        ASSERT_NE(error, nullptr) << tmpl;
        EXPECT_EQ(error->domain, nullptr);
        // The same general code as in the errno table, since no system call has failed at this
        // point. The name output also stays null.
        EXPECT_EQ(error->code, 24);
        EXPECT_STREQ(error->message, message);
        EXPECT_EQ(name, nullptr);
    }
    // Callers may pass null for both outputs; the failure then shows only in the return value.
    EXPECT_EQ(vorneg_g_file_open_tmp("abc", nullptr, nullptr), -1);
}

TEST(OpenTmp, CreatesFileInTemporaryDirectory) {
    char *name = nullptr;
    GError *error = nullptr;
    int fd = vorneg_g_file_open_tmp("vorn-test-XXXXXX", &name, &error);
    ASSERT_GE(fd, 0);
    EXPECT_EQ(error, nullptr);
    ASSERT_NE(name, nullptr);
    std::string expected_prefix = std::string(vorneg_g_get_tmp_dir()) + "/vorn-test-";
    // A search limited to position 0 is a prefix test. The characters after the prefix are chosen
    // by mkstemp and cannot be predicted.
    EXPECT_EQ(std::string(name).rfind(expected_prefix, 0), 0u) << name;
    EXPECT_EQ(write(fd, "hi", 2), 2);
    EXPECT_TRUE(fs::is_regular_file(name));
    // The caller owns all three results: the descriptor, the file on disk and the name string,
    // each released in its own way.
    close(fd);
    unlink(name);
    vorneg_g_free(name);

    // The template is optional as well, and a null one still yields an open file.
    int second = vorneg_g_file_open_tmp(nullptr, nullptr, nullptr);
    ASSERT_GE(second, 0);
    close(second);
}

TEST(OpenTmp, MkstempFailureReportsErrnoCode) {
    // A fresh process: the temporary directory is computed once per process.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // The directory does not exist, so mkstemp fails with ENOENT, which the errno table turns into
    // code 4. The template itself is valid, one "x" followed by the six required characters, so
    // the failure can't come from the template check.
    EXPECT_EXIT(
        {
            setenv("TMPDIR", "/nonexistent-vorn-dir", 1);
            GError *error = nullptr;
            int fd = vorneg_g_file_open_tmp("xXXXXXX", nullptr, &error);
            bool ok = fd == -1 && error && error->code == 4 && strcmp(error->message, "Error in mkstemp()") == 0;
            exit(ok ? 0 : 1);
        },
        ::testing::ExitedWithCode(0), "");
}

TEST(OpenTmp, ExistingErrorIsPreconditionFailure) {
    // The error slot must be empty on entry. A filled one makes the call log the failed condition
    // and return -1 without overwriting it, so the earlier error is neither lost nor leaked and is
    // still the test's to free.
    GError *existing = vorneg_g_error_new(nullptr, 3, "earlier");
    GError *error = existing;
    UnifiedLogCapture log;
    EXPECT_EQ(vorneg_g_file_open_tmp(nullptr, nullptr, &error), -1);
    EXPECT_EQ(error, existing);
    ASSERT_EQ(log.entries().size(), 1u);
    EXPECT_NE(log.entries()[0].message.find("assertion 'gerror == NULL || *gerror == NULL' failed"), std::string::npos);
    vorneg_g_error_free(existing);
}

}  // namespace
