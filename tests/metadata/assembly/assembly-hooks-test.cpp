// Hook lists (installation order, the legacy preload form, post-load separation, NULL
// functions, error records), the search path (splitting, canonical entries, the warning,
// VORN_PATH read at start-up) and the reference-assembly attribute callback. Tests that install
// hooks of their own remove every hook afterwards and put the shared recording hooks back.
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "eglib/glib.h"
#include "metadata/assembly/assembly-test-support.h"
#include "utils/vorn-logger.h"

namespace {

std::vector<std::string> calls;

// Every foundation log line written while it lives.
struct LogLines {
    std::vector<std::string> all;
    GLogFunc previous = vorneg_log_set_default_handler(record, this);
    ~LogLines() { vorneg_log_set_default_handler(previous, nullptr); }
    static void record(const char *, uint32_t, const char *message, void *self)
    {
        static_cast<LogLines *>(self)->all.push_back(message ? message : "");
    }
    int containing(const std::string &text) const
    {
        int count = 0;
        for (const std::string &line : all)
            count += line.find(text) != std::string::npos;
        return count;
    }
};

VornAssembly *const HIT = reinterpret_cast<VornAssembly *>(0x1000);

VornAssembly *preload_named(VornAssemblyLoadContext *, VornAssemblyName *, char **path, void *user_data,
                            VornError *error)
{
    calls.push_back(static_cast<const char *>(user_data));
    EXPECT_TRUE(is_ok(error));
    vorn_error_set_error(error, VORN_ERROR_GENERIC, "left behind by %s", static_cast<const char *>(user_data));
    return path && path[0] && std::string(path[0]) == static_cast<const char *>(user_data) ? HIT : nullptr;
}

VornAssembly *legacy_preload(VornAssemblyName *, char **, void *user_data)
{
    calls.push_back(static_cast<const char *>(user_data));
    return nullptr;
}

VornAssembly *search_named(VornAssemblyLoadContext *, VornAssembly *, VornAssemblyName *, bool postload,
                           void *user_data, VornError *error)
{
    EXPECT_TRUE(is_ok(error));
    calls.push_back(std::string(static_cast<const char *>(user_data)) + (postload ? "+post" : ""));
    return nullptr;
}

void load_named(VornAssemblyLoadContext *, VornAssembly *, void *user_data, VornError *error)
{
    EXPECT_TRUE(is_ok(error));
    vorn_error_set_error(error, VORN_ERROR_GENERIC, "ignored");
    calls.push_back(static_cast<const char *>(user_data));
}

class AssemblyHooks : public ::testing::Test {
protected:
    void SetUp() override
    {
        assembly_test::prepare();
        vorn_assembly_hooks_reset_for_tests();
        calls.clear();
    }
    void TearDown() override
    {
        vorn_assembly_hooks_reset_for_tests();
        assembly_test::reinstall_hooks();
    }
};

TEST_F(AssemblyHooks, PreloadHooksRunFromTheHeadAndLegacyOnesGoFirst)
{
    vorn_install_assembly_preload_hook_v2(preload_named, const_cast<char *>("first"), false);
    vorn_install_assembly_preload_hook_v2(preload_named, const_cast<char *>("appended"), true);
    vorn_install_assembly_preload_hook_v2(preload_named, const_cast<char *>("head"), false);
    vorn_install_assembly_preload_hook(legacy_preload, const_cast<char *>("legacy"));
    assembly_test::ParsedName wanted("Lib");
    EXPECT_EQ(invoke_assembly_preload_hook(vorn_alc_get_default(), &wanted.aname, nullptr), nullptr);
    EXPECT_EQ(calls, (std::vector<std::string>{"legacy", "head", "first", "appended"}));
    // The first hit wins and stops the walk; each hook got a clear error record of its own.
    calls.clear();
    char *path[] = {const_cast<char *>("first"), nullptr};
    EXPECT_EQ(invoke_assembly_preload_hook(vorn_alc_get_default(), &wanted.aname, path), HIT);
    EXPECT_EQ(calls, (std::vector<std::string>{"legacy", "head", "first"}));
}

TEST_F(AssemblyHooks, SameHookInstalledTwiceRunsTwice)
{
    vorn_install_assembly_load_hook_v2(load_named, const_cast<char *>("load"), false);
    vorn_install_assembly_load_hook_v2(load_named, const_cast<char *>("load"), true);
    vorn_assembly_invoke_load_hook_internal(vorn_alc_get_default(), HIT);
    EXPECT_EQ(calls, (std::vector<std::string>{"load", "load"}));
}

TEST_F(AssemblyHooks, SearchHooksAreAskedOnlyForTheirOwnKind)
{
    vorn_install_assembly_search_hook_v2(search_named, const_cast<char *>("plain"), false, false);
    vorn_install_assembly_search_hook_v2(search_named, const_cast<char *>("post"), true, true);
    vorn_install_assembly_search_hook_v2(search_named, const_cast<char *>("plain2"), false, true);
    assembly_test::ParsedName wanted("Lib");
    EXPECT_EQ(vorn_assembly_invoke_search_hook_internal(vorn_alc_get_default(), nullptr, &wanted.aname, false), nullptr);
    EXPECT_EQ(calls, (std::vector<std::string>{"plain", "plain2"}));
    calls.clear();
    EXPECT_EQ(vorn_assembly_invoke_search_hook_internal(vorn_alc_get_default(), nullptr, &wanted.aname, true), nullptr);
    EXPECT_EQ(calls, (std::vector<std::string>{"post+post"}));
}

TEST_F(AssemblyHooks, NullFunctionsAreRefused)
{
    LogLines lines;
    vorn_install_assembly_load_hook_v2(nullptr, nullptr, false);
    vorn_install_assembly_search_hook_v2(nullptr, nullptr, false, false);
    vorn_install_assembly_preload_hook_v2(nullptr, nullptr, false);
    vorn_install_assembly_preload_hook(nullptr, nullptr);
    assembly_test::ParsedName wanted("Lib");
    vorn_assembly_invoke_load_hook_internal(vorn_alc_get_default(), HIT);
    EXPECT_EQ(vorn_assembly_invoke_search_hook_internal(vorn_alc_get_default(), nullptr, &wanted.aname, false), nullptr);
    EXPECT_EQ(invoke_assembly_preload_hook(vorn_alc_get_default(), &wanted.aname, nullptr), nullptr);
    // The load and preload installers complain; the search installer returns silently.
    EXPECT_EQ(lines.containing("func != NULL"), 3);
}

// ---- search path ----

class SearchPath : public ::testing::Test {
protected:
    void SetUp() override { assembly_test::prepare(); }
    void TearDown() override { vorn_set_assemblies_path_direct(nullptr); }

    static std::vector<std::string> path()
    {
        std::vector<std::string> out;
        for (char **entry = vorn_assemblies_get_path(); entry && *entry; entry++)
            out.push_back(*entry);
        return out;
    }
};

TEST_F(SearchPath, EmptyEntriesAreDroppedAndTheRestMadeCanonical)
{
    std::string lib = assembly_test::fixture("lib");
    std::string app = assembly_test::fixture("app");
    std::string text = lib + "::" + app + "/../app/.:";
    vorn_set_assemblies_path(text.c_str());
    EXPECT_EQ(path(), (std::vector<std::string>{lib, app}));
    // The last value wins.
    vorn_set_assemblies_path(lib.c_str());
    EXPECT_EQ(path(), (std::vector<std::string>{lib}));
    vorn_set_assemblies_path("");
    EXPECT_TRUE(path().empty());
}

TEST_F(SearchPath, MissingDirectoriesAreWarnedAboutUnlessDebugging)
{
    LogLines lines;
    vorn_set_assemblies_path(("/nonexistent-vorn-dir:" + assembly_test::fixture("lib")).c_str());
    ASSERT_EQ(lines.all.size(), 1u);
    EXPECT_EQ(lines.all[0], "'/nonexistent-vorn-dir' in VORN_PATH doesn't exist or has wrong permissions.");
    setenv("VORN_DEBUG", "1", 1);
    vorn_set_assemblies_path("/nonexistent-vorn-dir");
    unsetenv("VORN_DEBUG");
    EXPECT_EQ(lines.all.size(), 1u);
}

TEST_F(SearchPath, DirectVectorIsTakenOver)
{
    char *dirs[] = {vorneg_strdup("relative/stays"), nullptr};
    vorn_set_assemblies_path_direct(vorneg_g_strdupv(dirs));
    vorneg_g_free(dirs[0]);
    EXPECT_EQ(path(), (std::vector<std::string>{"relative/stays"}));
}

TEST(SearchPathStartUp, VornPathIsReadByInitWhenNoPathIsSet)
{
    pid_t pid = fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
        vorn_set_assemblies_path_direct(nullptr); // as at start-up, whatever earlier tests set
        std::string lib = assembly_test::fixture("lib");
        std::string value = lib + ":" + lib + "/..";
        setenv("VORN_PATH", value.c_str(), 1);
        vorn_assemblies_init();
        char **path = vorn_assemblies_get_path();
        bool ok = path && path[0] && path[1] && !path[2] && lib == path[0] &&
                  assembly_test::fixture("").substr(0, assembly_test::fixture("").size() - 1) == path[1];
        // A path set before init is kept.
        vorn_set_assemblies_path(lib.c_str());
        setenv("VORN_PATH", "/elsewhere", 1);
        vorn_assemblies_init();
        ok = ok && vorn_assemblies_get_path()[0] == lib && !vorn_assemblies_get_path()[1];
        _exit(ok ? 0 : 1);
    }
    int status = 0;
    ASSERT_EQ(waitpid(pid, &status, 0), pid);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0);
}

TEST(ReferenceAssemblyAttribute, RecognisedByNamespaceAndName)
{
    bool flag = false;
    EXPECT_FALSE(has_reference_assembly_attribute_iterator(nullptr, 0, "System.Runtime.CompilerServices",
                                                           "OtherAttribute", 0, nullptr, &flag));
    EXPECT_FALSE(flag);
    EXPECT_FALSE(has_reference_assembly_attribute_iterator(nullptr, 0, "Other", "ReferenceAssemblyAttribute", 0,
                                                           nullptr, &flag));
    EXPECT_FALSE(flag);
    EXPECT_TRUE(has_reference_assembly_attribute_iterator(nullptr, 0, "System.Runtime.CompilerServices",
                                                          "ReferenceAssemblyAttribute", 0, nullptr, &flag));
    EXPECT_TRUE(flag);
}

} // namespace
