// Hook lists (installation order, the legacy preload form, post-load separation, NULL
// functions, error records), the search path (splitting, canonical entries, the warning,
// VORN_PATH read at start-up) and the reference-assembly attribute callback. The hook-list
// tests remove every hook, the engine's own too, so each runs in a child forked from the started
// engine; VORN_PATH is read by the engine's start-up, so that test starts an engine of its own.
#include <unistd.h>

#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "eglib/glib.h"
#include "metadata/assembly/assembly-test-support.h"
#include "support/child-process.h"
#include "utils/diagnostics/vorn-logger.h"

namespace {

// Drives the engine's hook lists, its search path and its reference-assembly attribute callback
// through small fake hooks that record their own labels. Each fake hook receives its label as user
// data and appends it to the shared calls vector, so a test compares the run order with a literal
// list. Hook tests go through with_no_hooks, which turns failures in the forked child into an exit
// code the parent checks. Search path tests set the path, read it back as a vector and drop it in
// TearDown. The start-up tests come in pairs: a child test that skips itself in a normal run, and
// a parent that launches it in a fresh process.
std::vector<std::string> calls;

// Every foundation log line written while it lives.
struct LogLines {
    // Declared before previous because members are built in order: the vector must exist before
    // the handler that writes to it is registered.
    std::vector<std::string> all;
    // The handler keeps this object's address, so a LogLines must stay where it was built and must
    // not be copied.
    GLogFunc previous = vorneg_log_set_default_handler(record, this);
    ~LogLines() { vorneg_log_set_default_handler(previous, nullptr); }
    static void record(const char *, uint32_t, const char *message, void *self)
    {
        static_cast<LogLines *>(self)->all.push_back(message ? message : "");
    }
    // Counts lines, not occurrences: a line holding the text twice adds one.
    int containing(const std::string &text) const
    {
        int count = 0;
        for (const std::string &line : all)
            count += line.find(text) != std::string::npos;
        return count;
    }
};

// An invented address, only compared for identity or handed to hooks that ignore it. Code that
// dereferenced it would crash, which is why it is used only with the engine's own hooks removed.
VornAssembly *const HIT = reinterpret_cast<VornAssembly *>(0x1000);

// Returns HIT only when path[0] equals the hook's label, so a test picks the answering hook
// through the path argument. With a null path or null first entry it returns null and the walk
// goes on.
VornAssembly *preload_named(VornAssemblyLoadContext *, VornAssemblyName *, char **path, void *user_data,
                            VornError *error)
{
    calls.push_back(static_cast<const char *>(user_data));
    EXPECT_TRUE(is_ok(error));
    // Leaves an error set on purpose: the is_ok check in the next hook fails if the caller passes
    // the same record on without clearing it.
    vorn_error_set_error(error, VORN_ERROR_GENERIC, "left behind by %s", static_cast<const char *>(user_data));
    return path && path[0] && std::string(path[0]) == static_cast<const char *>(user_data) ? HIT : nullptr;
}

// Has no error parameter and answers null, so it never ends the walk.
VornAssembly *legacy_preload(VornAssemblyName *, char **, void *user_data)
{
    calls.push_back(static_cast<const char *>(user_data));
    return nullptr;
}

// The "+post" suffix records which value of postload the hook was given, not how it was installed.
VornAssembly *search_named(VornAssemblyLoadContext *, VornAssembly *, VornAssemblyName *, bool postload,
                           void *user_data, VornError *error)
{
    EXPECT_TRUE(is_ok(error));
    calls.push_back(std::string(static_cast<const char *>(user_data)) + (postload ? "+post" : ""));
    return nullptr;
}

// Sets an error although a load hook returns nothing; the next hook must still start with a clear
// record.
void load_named(VornAssemblyLoadContext *, VornAssembly *, void *user_data, VornError *error)
{
    EXPECT_TRUE(is_ok(error));
    vorn_error_set_error(error, VORN_ERROR_GENERIC, "ignored");
    calls.push_back(static_cast<const char *>(user_data));
}

class AssemblyHooks : public ::testing::Test {
protected:
    void SetUp() override { assembly_test::prepare(); }

    // Runs body in a forked child whose hook lists start empty; the child's failures fail the test.
    static void with_no_hooks(const std::function<void()> &body)
    {
        // The child works on a copy of the memory, so the parent's hook lists and calls vector are
        // untouched. Expectations that fail there are not seen by the parent either, hence the
        // exit code.
        child::End end = child::run([&] {
            vorn_assembly_hooks_reset_for_tests();
            calls.clear();
            body();
            return ::testing::Test::HasFailure() ? 1 : 0;
        });
        EXPECT_EQ(child::exit_code(end), 0) << end.output;
    }
};

TEST_F(AssemblyHooks, PreloadHooksRunFromTheHeadAndLegacyOnesGoFirst)
{
    with_no_hooks([] {
        // The last argument chooses the end of the list: false puts the hook at the head, true at
        // the tail. The list grows from first, to first, appended, to head, first, appended.
        vorn_install_assembly_preload_hook_v2(preload_named, const_cast<char *>("first"), false);
        vorn_install_assembly_preload_hook_v2(preload_named, const_cast<char *>("appended"), true);
        vorn_install_assembly_preload_hook_v2(preload_named, const_cast<char *>("head"), false);
        vorn_install_assembly_preload_hook(legacy_preload, const_cast<char *>("legacy"));
        assembly_test::ParsedName wanted("Lib");
        EXPECT_EQ(invoke_assembly_preload_hook(vorn_alc_get_default(), &wanted.aname, nullptr), nullptr);
        EXPECT_EQ(calls, (std::vector<std::string>{"legacy", "head", "first", "appended"}));
        // The first hit wins and stops the walk; each hook got a clear error record of its own.
        calls.clear();
        // The legacy hook answers null, "head" differs from "first" and answers null, then "first"
        // matches and gives HIT, so "appended" is not called.
        char *path[] = {const_cast<char *>("first"), nullptr};
        EXPECT_EQ(invoke_assembly_preload_hook(vorn_alc_get_default(), &wanted.aname, path), HIT);
        EXPECT_EQ(calls, (std::vector<std::string>{"legacy", "head", "first"}));
    });
}

TEST_F(AssemblyHooks, SameHookInstalledTwiceRunsTwice)
{
    with_no_hooks([] {
        // Function and user data are identical in both calls, so the test shows that nothing is
        // merged; it can't show which entry ran first.
        vorn_install_assembly_load_hook_v2(load_named, const_cast<char *>("load"), false);
        vorn_install_assembly_load_hook_v2(load_named, const_cast<char *>("load"), true);
        vorn_assembly_invoke_load_hook_internal(vorn_alc_get_default(), HIT);
        EXPECT_EQ(calls, (std::vector<std::string>{"load", "load"}));
    });
}

TEST_F(AssemblyHooks, SearchHooksAreAskedOnlyForTheirOwnKind)
{
    with_no_hooks([] {
        // The third argument marks a post-load hook and the fourth appends. The list becomes
        // plain, post, plain2, so the plain search must step over the entry in the middle.
        vorn_install_assembly_search_hook_v2(search_named, const_cast<char *>("plain"), false, false);
        vorn_install_assembly_search_hook_v2(search_named, const_cast<char *>("post"), true, true);
        vorn_install_assembly_search_hook_v2(search_named, const_cast<char *>("plain2"), false, true);
        assembly_test::ParsedName wanted("Lib");
        EXPECT_EQ(vorn_assembly_invoke_search_hook_internal(vorn_alc_get_default(), nullptr, &wanted.aname, false), nullptr);
        EXPECT_EQ(calls, (std::vector<std::string>{"plain", "plain2"}));
        calls.clear();
        EXPECT_EQ(vorn_assembly_invoke_search_hook_internal(vorn_alc_get_default(), nullptr, &wanted.aname, true), nullptr);
        // The first "post" is the label, the second comes from the postload argument.
        EXPECT_EQ(calls, (std::vector<std::string>{"post+post"}));
    });
}

TEST_F(AssemblyHooks, NullFunctionsAreRefused)
{
    with_no_hooks([] {
        LogLines lines;
        vorn_install_assembly_load_hook_v2(nullptr, nullptr, false);
        vorn_install_assembly_search_hook_v2(nullptr, nullptr, false, false);
        vorn_install_assembly_preload_hook_v2(nullptr, nullptr, false);
        vorn_install_assembly_preload_hook(nullptr, nullptr);
        assembly_test::ParsedName wanted("Lib");
        // The three invocations show that nothing was stored: a null function left in a list would
        // be called here.
        vorn_assembly_invoke_load_hook_internal(vorn_alc_get_default(), HIT);
        EXPECT_EQ(vorn_assembly_invoke_search_hook_internal(vorn_alc_get_default(), nullptr, &wanted.aname, false), nullptr);
        EXPECT_EQ(invoke_assembly_preload_hook(vorn_alc_get_default(), &wanted.aname, nullptr), nullptr);
        // The load and preload installers complain; the search installer returns silently.
        EXPECT_EQ(lines.containing("func != NULL"), 3);
    });
}

// ---- search path ----

class SearchPath : public ::testing::Test {
protected:
    void SetUp() override { assembly_test::prepare(); }
    // The path is process-wide, so it is dropped to keep one test's directories from reaching the
    // next.
    void TearDown() override { vorn_set_assemblies_path_direct(nullptr); }

    // Copies the null-terminated vector; an unset path and one without entries both come back
    // empty.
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
    // Splits into lib, an empty entry, app/../app/. and another empty entry. The empty ones go and
    // the third becomes app.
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
    // Set between two calls in one process, so the setter has to consult the variable on each
    // call. It is unset again to keep later tests unaffected.
    setenv("VORN_DEBUG", "1", 1);
    vorn_set_assemblies_path("/nonexistent-vorn-dir");
    unsetenv("VORN_DEBUG");
    EXPECT_EQ(lines.all.size(), 1u);
}

TEST_F(SearchPath, DirectVectorIsTakenOver)
{
    // The engine gets a duplicate and owns it from then on. The original string is freed before
    // the path is read, so the result can't lean on it. The relative entry also shows that this
    // setter does not make entries canonical.
    char *dirs[] = {vorneg_strdup("relative/stays"), nullptr};
    vorn_set_assemblies_path_direct(vorneg_g_strdupv(dirs));
    vorneg_g_free(dirs[0]);
    EXPECT_EQ(path(), (std::vector<std::string>{"relative/stays"}));
}

// Runs only in the fresh process the next test starts: the engine starts as the host starts it,
// without the application paths, so its start-up reads VORN_PATH.
TEST(AssemblyStartChild, VornPathReadAtStartUp)
{
    if (!assembly_test::is_start_child("vorn-path"))
        GTEST_SKIP() << "runs as a child of VornPathIsReadByStartUpWhenNoPathIsSet";
    // The strict name check is off until the host turns it on.
    bool ok = !vorn_loader_get_strict_assembly_name_check();
    std::string lib = assembly_test::fixture("lib");
    std::string value = lib + ":" + lib + "/..";
    // Must come before the engine starts, since start-up is what reads it.
    setenv("VORN_PATH", value.c_str(), 1);
    assembly_test::start_engine_with({{"TRUSTED_PLATFORM_ASSEMBLIES", VORN_CORELIB_DLL}});
    char **path = vorn_assemblies_get_path();
    // The && chain guards the reads: path[1] is looked at only once path[0] is known to be
    // non-null. The second entry, lib/.., must come out as the fixture root, compared without the
    // trailing slash that fixture("") ends with.
    ok = ok && path && path[0] && path[1] && !path[2] && lib == path[0] &&
         assembly_test::fixture("").substr(0, assembly_test::fixture("").size() - 1) == path[1];
    ok = ok && vorn_loader_get_strict_assembly_name_check();
    // Leaves at once with the verdict as exit code, without returning to the test runner.
    _exit(ok ? 0 : 1);
}

// Runs only in the fresh process the next test starts: a path set before start-up is kept.
TEST(AssemblyStartChild, PathSetBeforeStartUpIsKept)
{
    if (!assembly_test::is_start_child("path-first"))
        GTEST_SKIP() << "runs as a child of VornPathIsReadByStartUpWhenNoPathIsSet";
    std::string lib = assembly_test::fixture("lib");
    vorn_set_assemblies_path(lib.c_str());
    // A value that differs from lib, so reading the variable at start-up would show in the result.
    setenv("VORN_PATH", "/elsewhere", 1);
    assembly_test::start_engine_with({{"TRUSTED_PLATFORM_ASSEMBLIES", VORN_CORELIB_DLL}});
    char **path = vorn_assemblies_get_path();
    _exit(path && path[0] && lib == path[0] && !path[1] ? 0 : 1);
}

TEST(SearchPathStartUp, VornPathIsReadByStartUpWhenNoPathIsSet)
{
    // The first argument must equal the tag the child test passes to is_start_child, otherwise
    // that test skips itself and checks nothing.
    assembly_test::ChildRun read = assembly_test::run_start_child("vorn-path", "VornPathReadAtStartUp");
    EXPECT_EQ(read.exit_code, 0) << read.output;
    assembly_test::ChildRun kept = assembly_test::run_start_child("path-first", "PathSetBeforeStartUpIsKept");
    EXPECT_EQ(kept.exit_code, 0) << kept.output;
}

// Both namespace and name have to match. One flag serves all three calls and is not reset, so the
// matching call comes last.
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
