// Native libraries: opening by name and the executable itself, the C library's alias, symbol
// hits and misses, libtool descriptions (and the ones refused because they would lead out of
// their place), candidate file names, flag translation and address lookup.
#include "utils/os/vorn-dl.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <dlfcn.h>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace {

// A directory of libtool descriptions whose libraries are links to the system's maths library.
class VornDlTest : public ::testing::Test {
protected:
    // Builds the two places a description can lead to: .libs for an uninstalled library and lib
    // for an installed one. The path of the maths library is asked of the loader through the
    // address of cos, because it differs between systems.
    void SetUp() override
    {
        error_init(&error_);
        // Must be a writable array, since mkdtemp puts the final name into it.
        char pattern[] = "/tmp/vorn-dl-test-XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        dir_ = pattern;
        Dl_info info;
        void* maths = dlopen("libm.so.6", RTLD_NOW);
        ASSERT_NE(maths, nullptr);
        ASSERT_NE(dladdr(dlsym(maths, "cos"), &info), 0);
        maths_path_ = info.dli_fname;
        mkdir((dir_ + "/.libs").c_str(), 0700);
        mkdir((dir_ + "/lib").c_str(), 0700);
        link_maths(dir_ + "/.libs/libfoo.0.so");
        link_maths(dir_ + "/lib/libbar.0.so");
    }
    // Removing the tree deletes the links themselves and leaves the system library they point to.
    void TearDown() override
    {
        vorn_error_cleanup(&error_);
        std::string command = "rm -rf '" + dir_ + "'";
        ASSERT_EQ(system(command.c_str()), 0);
    }
    // Each link has its own path, so the opened library's full_name tells which place the search
    // ended in, though the code behind every link is the same.
    void link_maths(const std::string& path) { ASSERT_EQ(symlink(maths_path_.c_str(), path.c_str()), 0); }
    // Replaces the contents of an existing file, which lets a loop of cases reuse one description
    // name.
    void write_file(const std::string& name, const std::string& text)
    {
        FILE* file = fopen((dir_ + "/" + name).c_str(), "w");
        ASSERT_NE(file, nullptr);
        fputs(text.c_str(), file);
        fclose(file);
    }
    // Needed before error_ is used again after a possible failure: a symbol hit with an error
    // already set fails an assertion, and a stale code would hide the result of the next call.
    void reset_error()
    {
        vorn_error_cleanup(&error_);
        error_init(&error_);
    }
    VornError error_;
    std::string dir_, maths_path_;
};

TEST_F(VornDlTest, OpensTheCLibraryUnderItsAliasAndFindsSymbols)
{
    VornDl* libc = vorn_dl_open("libc", VORN_DL_LAZY, &error_);
    ASSERT_NE(libc, nullptr) << vorn_error_get_message(&error_);
    EXPECT_EQ(libc->ref, 1u);
    EXPECT_EQ(libc->destructor, nullptr);
    EXPECT_FALSE(libc->main_module);
    EXPECT_STREQ(libc->full_name, "libc.so.6");
    // The hit comes before the miss on purpose, because the miss leaves error_ set and a later hit
    // would then fail its assertion.
    EXPECT_NE(vorn_dl_symbol(libc, "strlen", &error_), nullptr);
    EXPECT_TRUE(is_ok(&error_));

    EXPECT_EQ(vorn_dl_symbol(libc, "vorn_no_such_symbol", &error_), nullptr);
    // A missing symbol carries the generic code and is told apart by its exception,
    // System.EntryPointNotFoundException, with the symbol's name in the message. A missing library
    // has a code of its own.
    EXPECT_EQ(vorn_error_get_error_code(&error_), VORN_ERROR_GENERIC);
    EXPECT_STREQ(vorn_error_get_exception_name_space(&error_), "System");
    EXPECT_STREQ(vorn_error_get_exception_name(&error_), "EntryPointNotFoundException");
    EXPECT_NE(std::string(vorn_error_get_message(&error_)).find("vorn_no_such_symbol"), std::string::npos);
    vorn_dl_close(libc);
}

TEST_F(VornDlTest, OpensTheExecutableItself)
{
    VornDl* self = vorn_dl_open_self(&error_);
    ASSERT_NE(self, nullptr);
    EXPECT_TRUE(self->main_module);
    EXPECT_EQ(self->full_name, nullptr);
    // The executable's handle also finds symbols of the libraries loaded with it, such as malloc
    // from the C library.
    EXPECT_NE(vorn_dl_symbol(self, "malloc", &error_), nullptr);
    vorn_dl_close(self);
}

TEST_F(VornDlTest, MissingLibraryIsFileNotFoundWithThePlatformsText)
{
    EXPECT_EQ(vorn_dl_open("vorn-no-such-library", VORN_DL_LAZY, &error_), nullptr);
    EXPECT_EQ(vorn_error_get_error_code(&error_), VORN_ERROR_FILE_NOT_FOUND);
    EXPECT_NE(std::string(vorn_error_get_message(&error_)).find("vorn-no-such-library"), std::string::npos);
}

TEST_F(VornDlTest, UninstalledDescriptionLeadsToItsLibsDirectory)
{
    // There is no file named plain libfoo, so the open has to go through libfoo.la. With
    // installed=no the library is sought in .libs beside the description, and libdir is not
    // needed.
    write_file("libfoo.la", "# libfoo.la - a libtool library file\n\n  dlname='libfoo.0.so'\ninstalled=no\n");
    VornDl* dl = vorn_dl_open((dir_ + "/libfoo").c_str(), 0, &error_);
    ASSERT_NE(dl, nullptr) << vorn_error_get_message(&error_);
    EXPECT_EQ(std::string(dl->full_name), dir_ + "/.libs/libfoo.0.so");
    EXPECT_NE(vorn_dl_symbol(dl, "cos", &error_), nullptr);
    vorn_dl_close(dl);

    // A name already ending in .la is read as the description itself.
    dl = vorn_dl_open((dir_ + "/libfoo.la").c_str(), 0, &error_);
    ASSERT_NE(dl, nullptr);
    EXPECT_EQ(std::string(dl->full_name), dir_ + "/.libs/libfoo.0.so");
    vorn_dl_close(dl);
}

TEST_F(VornDlTest, InstalledDescriptionLeadsToItsLibraryDirectory)
{
    // With installed=yes the library comes from libdir, joined with dlname: lib/libbar.0.so. The
    // spaces and double quotes around the first value also have to be accepted.
    write_file("libbar.la", "dlname = \"libbar.0.so\"\nlibdir='" + dir_ + "/lib'\ninstalled=yes\n");
    VornDl* dl = vorn_dl_open((dir_ + "/libbar").c_str(), VORN_DL_GLOBAL, &error_);
    ASSERT_NE(dl, nullptr) << vorn_error_get_message(&error_);
    EXPECT_EQ(std::string(dl->full_name), dir_ + "/lib/libbar.0.so");
    vorn_dl_close(dl);
}

// The forms a description's lines may take: white space around the key, an optional "=",
// quoted or bare values, comments, and a later line replacing an earlier one.
TEST_F(VornDlTest, DescriptionLinesAreReadInEveryForm)
{
    struct Case {
        std::string text;
        std::string library; // relative to the test directory
    };
    // Wrong values are planted where they must be ignored: a commented-out dlname, an earlier
    // dlname or libdir that a later line replaces, and a libdir that does not matter when
    // installed is no. The fifth case has no installed line and is treated as installed, so it
    // opens from lib.
    const Case cases[] = {
        {"dlname 'libfoo.0.so'\ninstalled no\n", "/.libs/libfoo.0.so"},
        {"   # dlname='elsewhere.so'\n\t\n\tdlname\t=\tlibfoo.0.so\ninstalled=no\n", "/.libs/libfoo.0.so"},
        {"dlname='elsewhere.so'\ninstalled=no\ndlname='libfoo.0.so'\n", "/.libs/libfoo.0.so"},
        {"dlname=\"libfoo.0.so\" # the file to open\ninstalled='no'\nlibdir='/nonexistent'\n", "/.libs/libfoo.0.so"},
        {"dlname='libbar.0.so'\nlibdir=" + dir_ + "/lib\n", "/lib/libbar.0.so"},
        {"dlname='libbar.0.so'\ninstalled=yes\nlibdir='/nonexistent'\nlibdir='" + dir_ + "/lib'\n", "/lib/libbar.0.so"},
    };
    for (const Case& c : cases) {
        write_file("libform.la", c.text);
        reset_error();
        VornDl* dl = vorn_dl_open((dir_ + "/libform").c_str(), 0, &error_);
        ASSERT_NE(dl, nullptr) << c.text << vorn_error_get_message(&error_);
        EXPECT_EQ(std::string(dl->full_name), dir_ + c.library) << c.text;
        EXPECT_FALSE(dl->main_module);
        vorn_dl_close(dl);
    }
}

TEST_F(VornDlTest, DescriptionsThatLeadElsewhereOrAreMalformedAreRefused)
{
    // A real library one level above .libs and lib. Following '../escaped.so' or 'lib/..' would
    // find it, so those refusals come from the path check and not from a missing file.
    link_maths(dir_ + "/escaped.so");
    // In order: a dlname that climbs out, an absolute dlname, a libdir with '..', a relative
    // libdir, an unclosed quote, no dlname and an empty one. The unclosed quote names a library
    // that does exist in lib, so the syntax alone causes the refusal.
    const std::string descriptions[] = {
        "dlname='../escaped.so'\ninstalled=no\n",
        "dlname='" + dir_ + "/escaped.so'\ninstalled=no\n",
        "dlname='escaped.so'\nlibdir='" + dir_ + "/lib/..'\n",
        "dlname='escaped.so'\nlibdir='relative/dir'\n",
        "dlname='libbar.0.so\nlibdir='" + dir_ + "/lib'\n",
        "libdir='" + dir_ + "/lib'\n",
        "dlname=\n",
    };
    for (const std::string& text : descriptions) {
        write_file("libbad.la", text);
        reset_error();
        EXPECT_EQ(vorn_dl_open((dir_ + "/libbad").c_str(), 0, &error_), nullptr) << text;
        EXPECT_EQ(vorn_error_get_error_code(&error_), VORN_ERROR_FILE_NOT_FOUND) << text;
    }
}

TEST_F(VornDlTest, CandidateNamesFollowThePrefixAndSuffixSteps)
{
    struct Case {
        const char* directory;
        const char* name;
        std::vector<std::string> expected;
    };
    // Six steps: the name as given, then with .dylib and .so, then with the lib prefix and .dylib,
    // .so and .bundle. A prefix already there is not doubled, nor is the .so of foo.so, so some
    // candidates repeat; a.so.b.so does get another .so. A null or empty directory gives bare
    // names.
    const Case cases[] = {
        {"/x", "foo", {"/x/foo", "/x/foo.dylib", "/x/foo.so", "/x/libfoo.dylib", "/x/libfoo.so", "/x/libfoo.bundle"}},
        {nullptr, "libfoo", {"libfoo", "libfoo.dylib", "libfoo.so", "libfoo.dylib", "libfoo.so", "libfoo.bundle"}},
        {"", "foo.so", {"foo.so", "foo.so.dylib", "foo.so", "libfoo.so.dylib", "libfoo.so", "libfoo.so.bundle"}},
        {"/d", "a.so.b.so", {"/d/a.so.b.so", "/d/a.so.b.so.dylib", "/d/a.so.b.so.so", "/d/liba.so.b.so.dylib",
                             "/d/liba.so.b.so.so", "/d/liba.so.b.so.bundle"}},
    };
    for (const Case& c : cases) {
        // A null iterator starts the sequence, each call advances it, and a null result ends it.
        // The caller owns each returned string and frees it.
        void* iter = nullptr;
        std::vector<std::string> got;
        while (char* candidate = vorn_dl_build_path(c.directory, c.name, &iter)) {
            got.push_back(candidate);
            free(candidate);
            // Stops the loop if the sequence fails to end after its six candidates.
            ASSERT_LT(got.size(), 10u);
        }
        EXPECT_EQ(got, c.expected) << c.name;
    }
    EXPECT_EQ(vorn_dl_build_path("/x", "foo", nullptr), nullptr);
    EXPECT_STREQ(vorn_dl_get_so_prefix(), "lib");
    EXPECT_STREQ(vorn_dl_get_so_suffixes()[3], "");
}

TEST(VornDlFlags, TranslateToThePlatformsFlags)
{
    // Without the lazy flag, binding is immediate. Symbols are local unless global is asked for,
    // and local wins when both are given. The second argument holds platform flags that are added
    // as they are.
    EXPECT_EQ(vorn_dl_convert_flags(VORN_DL_LAZY, 0), RTLD_LAZY | RTLD_LOCAL);
    EXPECT_EQ(vorn_dl_convert_flags(0, 0), RTLD_NOW | RTLD_LOCAL);
    EXPECT_EQ(vorn_dl_convert_flags(VORN_DL_GLOBAL, 0), RTLD_NOW | RTLD_GLOBAL);
    EXPECT_EQ(vorn_dl_convert_flags(VORN_DL_GLOBAL | VORN_DL_LOCAL, 0), RTLD_NOW | RTLD_LOCAL);
    EXPECT_EQ(vorn_dl_convert_flags(VORN_DL_LAZY | VORN_DL_GLOBAL, RTLD_NODELETE), RTLD_LAZY | RTLD_GLOBAL | RTLD_NODELETE);
}

TEST(VornDlAddress, NamesTheImageAndSymbolOfAnAddress)
{
    char file[512], sym[128];
    void *base = nullptr, *sym_addr = nullptr;
    void* target = dlsym(RTLD_DEFAULT, "dlopen");
    ASSERT_NE(target, nullptr);
    ASSERT_TRUE(vorneg_g_module_address(target, file, sizeof file, &base, sym, sizeof sym, &sym_addr));
    EXPECT_NE(std::string(file).find("lib"), std::string::npos);
    EXPECT_NE(base, nullptr);
    // The address asked about is the start of the function, so the symbol's address must equal it.
    EXPECT_EQ(sym_addr, target);
    EXPECT_NE(std::string(sym).find("dlopen"), std::string::npos);
    char tiny[4];
    // A short buffer is no failure: the file name is cut to three characters and a terminator. The
    // base and symbol outputs may be null when not wanted.
    EXPECT_TRUE(vorneg_g_module_address(target, tiny, sizeof tiny, nullptr, nullptr, 0, nullptr));
    EXPECT_EQ(strlen(tiny), 3u);
    // Address 16 belongs to no loaded image, so the lookup reports failure.
    EXPECT_FALSE(vorneg_g_module_address(reinterpret_cast<void*>(uintptr_t(16)), file, sizeof file, &base, sym,
                                         sizeof sym, &sym_addr));
}

TEST(VornDlDeathTest, SymbolHitWithAnErrorAlreadySetFailsItsAssertion)
{
    VornError error;
    error_init(&error);
    VornDl* libc = vorn_dl_open("libc", VORN_DL_LAZY, &error);
    ASSERT_NE(libc, nullptr);
    vorn_error_set_not_supported(&error, "earlier failure");
    // The pattern expects the failed condition, the function and the earlier message, in that
    // order. The call dies in a child process, so the error here is still set and needs its
    // cleanup.
    EXPECT_DEATH(vorn_dl_symbol(libc, "strlen", &error), "is_ok \\(error\\).*vorn_dl_symbol.*earlier failure");
    vorn_error_cleanup(&error);
    vorn_dl_close(libc);
}

} // namespace
