// The host's bundle lookup on real file trees: the order of a root's candidates, the roots of an
// assembly, names and cultures that would leave the bundle, the preload hook's file names, the
// precompiled-data mapping and the platform-invoke override.
#include <gtest/gtest.h>

#include <dlfcn.h>

#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "bridge-test-support.h"
#include "bundle-tree.h"
#include "bridge/catching-sends.h"
#include "bridge/host-bundle.h"
#include "bridge/host-lookup.h"
#include "bridge/settings.h"
#include "metadata/assembly/assembly-name.h"
#include "metadata/assembly/assembly.h"

namespace {

using bridge_test::BundleTree;

// Ends in a slash so that a file name can be appended directly: kRid + "R" and "fr/" + kRid + "R"
// are both complete relative paths.
constexpr char kRid[] = ".quorvex/maccatalyst-x64/";

// Where one root's search ends for the files present (relative paths; "" = not found).
struct RootCase {
    // Goes into the failure trace, which is what tells the table's rows apart.
    const char *what;
    // Only presence counts here. The files are created in list order, but the expected winner
    // follows from the lookup's own order of candidates.
    std::vector<std::string> files;
    const char *culture;
    // An empty string doubles as the flag for "not found": the test compares the lookup's result
    // with !expected.empty().
    std::string expected;
};

// Each row creates the expected winner next to candidates of lower rank, and together the rows
// form a chain. With culture "fr", the root's per-identifier file beats the one under "fr/", and
// that one beats the plain file.
TEST(HostLookup, RootCandidatesInOrder)
{
    const std::string rid = kRid;
    const RootCase cases[] = {
        {"suffixed over plain", {"R", "R.x86_64"}, nullptr, "R.x86_64"},
        {"architecture directory, suffixed first", {".brackwell-64/R", ".brackwell-64/R.x86_64", "R"}, nullptr,
         ".brackwell-64/R.x86_64"},
        {"architecture directory over plain", {".brackwell-64/R", "R"}, nullptr, ".brackwell-64/R"},
        {"per-identifier over plain", {rid + "R", "R"}, nullptr, rid + "R"},
        {"culture directory first", {"fr/R", "R.x86_64", "R"}, "fr", "fr/R"},
        {"per-identifier before the culture's", {"fr/" + rid + "R", rid + "R"}, "fr", rid + "R"},
        {"culture's per-identifier before plain", {"fr/" + rid + "R", "R"}, "fr", "fr/" + rid + "R"},
        {"empty culture is none", {"R"}, "", "R"},
        {"no culture skips culture directories", {"fr/R"}, nullptr, ""},
        {"nothing", {}, nullptr, ""},
    };
    for (const RootCase &c : cases) {
        SCOPED_TRACE(c.what);
        // A new tree for each row, since a file left from an earlier row could win the next
        // search.
        BundleTree tree;
        for (const std::string &file : c.files)
            tree.file(file);
        char path[QUORVEX_PATH_BUFFER_SIZE];
        bool found = quorvex_locate_assembly_resource_for_root(tree.root().c_str(), c.culture, "R", path, sizeof path);
        // An assertion, not an expectation: a wrong result ends the test here. The buffer starts
        // uninitialized, so it is read only after a successful lookup.
        ASSERT_EQ(found, !c.expected.empty());
        if (found) {
            EXPECT_EQ(std::string(path), tree.path(c.expected));
        }
    }
}

// The plain file R exists in the root, so the rows that ask for "R" with a bad culture also show
// that such a culture fails the whole lookup. It is not ignored in favour of the plain file.
TEST(HostLookup, NamesAndCulturesLeavingTheRootAreNotFound)
{
    BundleTree tree;
    // "inner/R" really exists below the root, so its row can fail only because a resource name
    // with a directory part is refused.
    tree.file("inner/R");
    tree.file("R");
    // Leads out of the root and back in through the root's own directory name. "../" + outside
    // therefore names an existing file, and a miss comes from refusing the name.
    std::string outside = std::filesystem::path(tree.root()).filename().string() + "/R";
    // All letters, so the characters are acceptable and the length alone is left to refuse it. The
    // 2000-character resource name works the same way. The string must outlive the table, which
    // keeps its c_str() pointer.
    std::string long_culture(300, 'a');
    struct {
        const char *culture;
        std::string resource;
    } cases[] = {
        {nullptr, "inner/R"}, {nullptr, "../" + outside}, {nullptr, ".."}, {nullptr, ""},
        {"../inner", "R"},    {"in/ner", "R"},           {"f r", "R"},   {nullptr, std::string(2000, 'a')},
        {long_culture.c_str(), "R"},
    };
    for (const auto &c : cases) {
        // The long inputs are cut to 40 and 10 characters to keep the trace readable, and a null
        // culture shows as "-".
        SCOPED_TRACE(c.resource.substr(0, 40) + " culture " + (c.culture ? std::string(c.culture).substr(0, 10) : "-"));
        char path[QUORVEX_PATH_BUFFER_SIZE];
        EXPECT_FALSE(quorvex_locate_assembly_resource_for_root(tree.root().c_str(), c.culture, c.resource.c_str(),
                                                               path, sizeof path));
    }
    // A culture of letters, digits and '-' is fine.
    tree.file("zh-Hant-2/R2");
    char path[QUORVEX_PATH_BUFFER_SIZE];
    EXPECT_TRUE(quorvex_locate_assembly_resource_for_root(tree.root().c_str(), "zh-Hant-2", "R2", path, sizeof path));
}

// Each tree holds a single file, so the returned path shows which root the search reached.
TEST(HostLookup, AssemblyRootsInOrder)
{
    struct {
        const char *what;
        const char *file;  // relative to the bundle path
        // The assembly name may come with ".dll", with ".exe" or bare. "A.dll" and "A" both lead
        // to A.framework, so the extension is dropped before the framework directory is formed.
        const char *name;
    } cases[] = {
        {"bundle path", "A.dll", "A.dll"},
        {"framework simulator directory", "Frameworks/A.framework/VornBundle/simulator/A.dll", "A.dll"},
        {"framework directory", "Frameworks/A.framework/VornBundle/A.dll", "A"},
        {"custom bundle directory", "Contents/VornBundle/A.dll", "A.exe"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        BundleTree tree;
        tree.file(c.file);
        // The lookup takes no root argument and works from the paths set here, so they must be set
        // again for each new tree.
        quorvex_set_bundle_paths(tree.root().c_str(), tree.root().c_str());
        char path[QUORVEX_PATH_BUFFER_SIZE];
        ASSERT_TRUE(quorvex_locate_assembly_resource(c.name, nullptr, "A.dll", path, sizeof path));
        EXPECT_EQ(std::string(path), tree.path(c.file));
    }
    BundleTree tree;
    tree.file("Frameworks/x/VornBundle/A.dll");
    quorvex_set_bundle_paths(tree.root().c_str(), tree.root().c_str());
    char path[QUORVEX_PATH_BUFFER_SIZE];
    EXPECT_FALSE(quorvex_locate_assembly_resource("../../x", nullptr, "A.dll", path, sizeof path));
    EXPECT_FALSE(quorvex_locate_assembly_resource(std::string(256, 'a').c_str(), nullptr, "A.dll", path, sizeof path));
}

// The size is checked against the whole input, not the shortened result. "App.dll" needs 7
// characters and a terminator, so size 8 gives "App" and size 7 gives "", although "App" itself
// would fit. The extension match is case-sensitive, and ".dll" stays whole because nothing would
// remain of it.
TEST(HostLookup, NameWithoutExtension)
{
    struct {
        const char *name;
        // The size passed to the function, which may be smaller than the 64 bytes the test really
        // provides.
        size_t size;
        const char *expected;
    } cases[] = {
        {"App.dll", 64, "App"}, {"App.exe", 64, "App"}, {"App.EXE", 64, "App.EXE"}, {".dll", 64, ".dll"},
        {"a.dll", 64, "a"},     {"App", 64, "App"},     {"App.dll", 8, "App"},      {"App.dll", 7, ""},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        char buffer[64];
        // Filled with a visible character so that a buffer left untouched cannot pass for the
        // empty result.
        memset(buffer, '?', sizeof buffer);
        quorvex_get_assembly_name_without_extension(c.name, buffer, c.size);
        EXPECT_STREQ(buffer, c.expected);
    }
}

// The preload hook's result for a request, with the fixture assembly copied under file names.
class PreloadHook : public ::testing::Test {
protected:
    void SetUp() override
    {
        bridge_test::start();
        // The entry name is a process-wide global that the tests overwrite, so the old value is
        // kept for TearDown.
        saved_entry_ = quorvex_executable_name;
        quorvex_set_bundle_paths(tree_.root().c_str(), tree_.root().c_str());
    }
    void TearDown() override { quorvex_executable_name = saved_entry_; }

    // copy_file throws when the target already exists, so a test can copy the fixture to a given
    // name once.
    void copy_fixture_as(const std::string &file)
    {
        std::filesystem::copy_file(BRIDGE_FIXTURE_DLL, tree_.path(file));
    }
    // Reduces the hook's answer to whether an assembly came back. The request is zeroed first, so
    // the fields other than name and culture are zero, and the name is borrowed from the caller
    // for the call.
    bool preload(const char *name, const char *culture = nullptr)
    {
        VornAssemblyName aname{};
        aname.name = name;
        aname.culture = culture;
        return quorvex_assembly_preload_hook(&aname, nullptr, nullptr) != nullptr;
    }

    BundleTree tree_;
    const char *saved_entry_ = nullptr;
};

TEST_F(PreloadHook, DllThenExeWithoutEntryName)
{
    quorvex_executable_name = nullptr;
    // Nothing is in the tree yet. This miss shows that the later success comes from the copied
    // file and not from an assembly found elsewhere.
    EXPECT_FALSE(preload("BridgeClasses"));
    copy_fixture_as("BridgeClasses.exe");
    EXPECT_TRUE(preload("BridgeClasses"));
    // A garbage .dll is found first and its failed open is the answer: no .exe fallback then.
    tree_.file("BridgeClasses.dll", "not an image");
    EXPECT_FALSE(preload("BridgeClasses"));
}

TEST_F(PreloadHook, ExactFileNameAndEntryAssemblyExtension)
{
    copy_fixture_as("BridgeClasses.exe");
    // Only the .exe file exists. The bare request succeeds because it matches the entry name
    // without its extension, and so takes the extension from there.
    quorvex_executable_name = "BridgeClasses.exe";
    EXPECT_TRUE(preload("BridgeClasses.exe"));
    EXPECT_TRUE(preload("BridgeClasses"));
    // Another entry assembly: a request without extension is tried as ".dll" only.
    quorvex_executable_name = "Other.exe";
    EXPECT_FALSE(preload("BridgeClasses"));
    EXPECT_FALSE(preload("../BridgeClasses.exe"));
}

// The fixture assembly ("BridgeClasses") for precompiled-data requests.
VornAssembly *fixture_assembly()
{
    // The runtime has to be running before an assembly can be opened.
    bridge_test::start();
    VornImageOpenStatus status;
    // The status is not passed on; callers recognize a failed open by the null result.
    return vorn_assembly_open(BRIDGE_FIXTURE_DLL, &status);
}

TEST(HostLookup, PrecompiledDataMapped)
{
    VornAssembly *assembly = fixture_assembly();
    ASSERT_NE(assembly, nullptr);
    BundleTree tree;
    quorvex_set_bundle_paths(tree.root().c_str(), tree.root().c_str());
    // A non-null start value, so that finding null afterwards proves the failed load cleared the
    // handle.
    void *handle = reinterpret_cast<void *>(1);
    EXPECT_EQ(quorvex_load_aot_data(assembly, 4, nullptr, &handle), nullptr);
    EXPECT_EQ(handle, nullptr);
    // The file is named after the assembly and holds exactly four bytes, which makes 4 the largest
    // size that can be asked for.
    tree.file("BridgeClasses.aotdata", "DATA");
    void *data = quorvex_load_aot_data(assembly, 4, nullptr, &handle);
    ASSERT_NE(data, nullptr);
    EXPECT_EQ(handle, data);
    EXPECT_EQ(memcmp(data, "DATA", 4), 0);
    // Released with the same size and handle as the load, before the handle variable is reused
    // below.
    quorvex_free_aot_data(assembly, 4, nullptr, handle);
    // Asking for more than the file holds would map pages past its end.
    handle = reinterpret_cast<void *>(1);
    EXPECT_EQ(quorvex_load_aot_data(assembly, 5, nullptr, &handle), nullptr);
    EXPECT_EQ(handle, nullptr);
}

class PInvokeOverride : public ::testing::Test {
protected:
    void SetUp() override
    {
        saved_libraries_ = quorvex_runtime_libraries;
        saved_mode_ = quorvex_libvorn_native_link_mode;
        saved_objc_mode_ = quorvex_marshal_objectivec_exception_mode;
        // The table is a member of the fixture, so the global must be set back in TearDown, before
        // the fixture is destroyed and the pointer dangles.
        quorvex_runtime_libraries = libraries_;
    }
    void TearDown() override
    {
        quorvex_runtime_libraries = saved_libraries_;
        quorvex_libvorn_native_link_mode = saved_mode_;
        quorvex_marshal_objectivec_exception_mode = saved_objc_mode_;
    }

    // The table carries no count, so a null entry marks its end.
    const char *libraries_[3] = {"libSystem.Native", "libicuuc", nullptr};
    const char **saved_libraries_ = nullptr;
    int32_t saved_mode_ = 0;
    int32_t saved_objc_mode_ = 0;
};

// A library matches by its whole name, with or without ".dylib". "libSystem.Nativ" is one letter
// short, "libSystem.Native2" one too long, and "libicu" is a mere prefix of "libicuuc". A null
// result means the override does not supply the symbol.
TEST_F(PInvokeOverride, OwnSymbolsForInternalAndTableLibraries)
{
    // The address that the process itself resolves, used as the reference for the rows that must
    // match.
    void *own = dlsym(RTLD_DEFAULT, "strlen");
    ASSERT_NE(own, nullptr);
    struct {
        const char *library;
        bool own;
    } cases[] = {
        {"__Internal", true},        {"libSystem.Native", true},  {"libSystem.Native.dylib", true},
        {"libicuuc.dylib", true},    {"libSystem.Nativ", false},  {"libSystem.Native.so", false},
        {"libSystem.Native2", false}, {"libicu", false},          {"libz", false},
        {".dylib", false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.library);
        EXPECT_EQ(quorvex_pinvoke_override(c.library, "strlen"), c.own ? own : nullptr);
    }
    EXPECT_EQ(quorvex_pinvoke_override("__Internal", "no_such_symbol_anywhere"), nullptr);
    // The table counts in mode 0 alone among the modes tried here: 1 and 7 both switch it off.
    // "__Internal" is answered in mode 1 as well, because it does not depend on the table.
    quorvex_libvorn_native_link_mode = 1;
    EXPECT_EQ(quorvex_pinvoke_override("libSystem.Native", "strlen"), nullptr);
    EXPECT_EQ(quorvex_pinvoke_override("__Internal", "strlen"), own);
    quorvex_libvorn_native_link_mode = 7;
    EXPECT_EQ(quorvex_pinvoke_override("libSystem.Native", "strlen"), nullptr);
    quorvex_runtime_libraries = nullptr;
    // Back to the mode in which the table counts, so the null table is what causes this miss.
    quorvex_libvorn_native_link_mode = 0;
    EXPECT_EQ(quorvex_pinvoke_override("libSystem.Native", "strlen"), nullptr);
}

TEST_F(PInvokeOverride, ObjectiveCSendsRedirected)
{
    const char *objc = "/usr/lib/libobjc.dylib";
    struct {
        const char *entry;
        // Null marks an entry point that is not redirected, as with objc_getClass and
        // objc_msgSend_fpret.
        void (*expected)(void);
    } sends[] = {
        {"objc_msgSend", quorvex_dyn_objc_msgSend},
        {"objc_msgSendSuper", quorvex_dyn_objc_msgSendSuper},
        {"objc_msgSend_stret", quorvex_dyn_objc_msgSend_stret},
        {"objc_msgSendSuper_stret", quorvex_dyn_objc_msgSendSuper_stret},
        {"objc_getClass", nullptr},
        {"objc_msgSend_fpret", nullptr},
    };
    quorvex_marshal_objectivec_exception_mode = QUORVEX_OBJC_EXCEPTION_MODE_THROW_MANAGED;
    for (const auto &send : sends) {
        SCOPED_TRACE(send.entry);
        EXPECT_EQ(quorvex_pinvoke_override(objc, send.entry), reinterpret_cast<void *>(send.expected));
    }
    // The same entries again: with the mode disabled, even the four redirected sends must come
    // back null.
    quorvex_marshal_objectivec_exception_mode = QUORVEX_OBJC_EXCEPTION_MODE_DISABLE;
    for (const auto &send : sends)
        EXPECT_EQ(quorvex_pinvoke_override(objc, send.entry), nullptr) << send.entry;
}

}  // namespace
