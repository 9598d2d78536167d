// Loading real assemblies built by our assembler on the started engine: the core library
// through the search path (and the exit when it is missing, both in engines the tests start in
// child processes), an application and its references, a reference chain of
// three assemblies, a satellite, a reference assembly and a module without a manifest (both
// refused), a missing reference recorded once, and names from metadata that try to leave
// their directory.
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "eglib/glib.h"
#include "metadata/assembly/assembly-test-support.h"
#include "metadata/class/class-services.h"
#include "metadata/image/image-storage.h"
#include "utils/diagnostics/vorn-logger.h"

using assembly_test::fixture;
using assembly_test::log;

namespace {

class AssemblyLoad : public ::testing::Test {
protected:
    void SetUp() override { assembly_test::prepare(); }
    void TearDown() override { assembly_test::reset(); }

    static VornAssembly *corlib()
    {
        assembly_test::set_probe_dirs({"/nonexistent-dir", assembly_test::corelib_dir()});
        return vorn_assembly_load_corlib();
    }

    static int references_count(VornImage *image)
    {
        return static_cast<int>(table_info_get_rows(&image->tables[VORN_TABLE_ASSEMBLYREF]));
    }
};

TEST_F(AssemblyLoad, CoreLibraryIsLoadedOnce)
{
    VornAssembly *first = corlib();
    ASSERT_NE(first, nullptr);
    EXPECT_STREQ(first->aname.name, "System.Private.CoreLib");
    EXPECT_EQ(std::string(first->basedir), assembly_test::corelib_dir() + "/");
    EXPECT_EQ(vorn_assembly_load_corlib(), first);
    // A second image named System.Private.CoreLib is redirected to the loaded one.
    VornImageOpenStatus status = VORN_IMAGE_ERROR_ERRNO;
    VornImage *image = vorn_image_open_a_lot(assembly_test::new_context(),
                                             (assembly_test::corelib_dir() + "/System.Private.CoreLib.dll").c_str(),
                                             &status, nullptr);
    ASSERT_NE(image, nullptr);
    VornAssemblyLoadRequest req;
    vorn_assembly_request_prepare_load(&req, image->alc);
    int32_t refs_before = first->image->ref_count;
    EXPECT_EQ(vorn_assembly_request_load_from(image, "System.Private.CoreLib.dll", &req, &status), first);
    EXPECT_EQ(status, VORN_IMAGE_OK);
    EXPECT_EQ(first->image->ref_count, refs_before + 1);
    vorn_image_close(image);
}

// The host properties of an engine whose trusted assemblies leave the core library out: only
// the application paths (and the working directory) can give it.
std::vector<std::pair<std::string, std::string>> without_trusted_core_library(const std::string &app_paths)
{
    return {{"APP_CONTEXT_BASE_DIRECTORY", "/nonexistent-dir"},
            {"APP_PATHS", app_paths},
            {"TRUSTED_PLATFORM_ASSEMBLIES", assembly_test::fixture("lib/ChainC.dll")}};
}

// Runs only in the fresh process CoreLibraryIsFoundThroughTheSearchPath starts.
TEST(AssemblyStartChild, CoreLibraryFromTheSearchPath)
{
    if (!assembly_test::is_start_child("corlib-path"))
        GTEST_SKIP() << "runs as a child of CoreLibraryIsFoundThroughTheSearchPath";
    if (chdir("/") != 0)
        _exit(3);
    assembly_test::start_engine_with(without_trusted_core_library("/nonexistent-dir:" + assembly_test::corelib_dir()));
    VornAssembly *corlib = vorn_assembly_load_corlib();
    bool ok = corlib && !strcmp(corlib->aname.name, "System.Private.CoreLib") &&
              std::string(corlib->basedir) == assembly_test::corelib_dir() + "/" &&
              vorn_assembly_get_image(corlib) == vorn_get_corlib();
    _exit(ok ? 0 : 1);
}

TEST_F(AssemblyLoad, CoreLibraryIsFoundThroughTheSearchPath)
{
    assembly_test::ChildRun run = assembly_test::run_start_child("corlib-path", "CoreLibraryFromTheSearchPath");
    EXPECT_EQ(run.exit_code, 0) << run.output;
}

// Runs only in the fresh process the next test starts (the core library is loaded once per
// process): the trusted assemblies have no core library, the search path has no copy of it,
// and the working directory has none either.
TEST(AssemblyStartChild, StartWhereThereIsNoCoreLibrary)
{
    if (!assembly_test::is_start_child("no-corlib"))
        GTEST_SKIP() << "runs as a child of MissingCoreLibraryEndsTheProcessWithItsMessage";
    if (chdir("/") != 0)
        _exit(3);
    assembly_test::start_engine_with(without_trusted_core_library("/nonexistent-dir"));
    _exit(0);
}

TEST_F(AssemblyLoad, MissingCoreLibraryEndsTheProcessWithItsMessage)
{
    assembly_test::ChildRun run = assembly_test::run_start_child("no-corlib", "StartWhereThereIsNoCoreLibrary");
    EXPECT_EQ(run.exit_code, 1) << run.output;
    // The test runner's own buffered lines surround the loader's message.
    EXPECT_NE(run.output.find("The assembly System.Private.CoreLib.dll was not found or could not be loaded.\n"),
              std::string::npos)
        << run.output;
}

TEST_F(AssemblyLoad, ReferenceChainLoadsLinkByLink)
{
    assembly_test::set_probe_dirs({fixture("lib")});
    // Links an earlier test already loaded into the default context are found there instead.
    assembly_test::ParsedName name_b("ChainB"), name_c("ChainC");
    int expected_probes = !vorn_alc_find_assembly(vorn_alc_get_default(), &name_b.aname) +
                          !vorn_alc_find_assembly(vorn_alc_get_default(), &name_c.aname);
    VornAssemblyLoadContext *alc = assembly_test::new_context();
    VornAssembly *a = assembly_test::open_in(alc, fixture("lib/ChainA.dll"));
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(std::string(a->basedir), fixture("lib") + "/");
    vorn_assembly_load_reference(a->image, 0);
    VornAssembly *b = a->image->references[0];
    ASSERT_NE(b, nullptr);
    ASSERT_NE(b, REFERENCE_MISSING);
    EXPECT_STREQ(b->aname.name, "ChainB");
    vorn_assembly_load_reference(b->image, 0);
    VornAssembly *c = b->image->references[0];
    ASSERT_NE(c, REFERENCE_MISSING);
    ASSERT_NE(c, nullptr);
    EXPECT_STREQ(c->aname.name, "ChainC");
    EXPECT_EQ(c->aname.major, 3);
    // The preload hook found B and C, always through the default context.
    EXPECT_EQ(assembly_test::preload_calls(), expected_probes);
    EXPECT_EQ(vorn_alc_find_assembly(vorn_alc_get_default(), &name_c.aname), c);
    // Each reference slot and the context's list hold one reference each.
    EXPECT_EQ(b->ref_count, 2);
    // Loading a slot again asks nobody.
    log().clear();
    vorn_assembly_load_reference(a->image, 0);
    EXPECT_TRUE(log().empty());
    EXPECT_EQ(a->image->references[0], b);
}

TEST_F(AssemblyLoad, MissingReferenceIsRecordedAndNotRetried)
{
    assembly_test::set_probe_dirs({fixture("lib")});
    VornAssembly *app = assembly_test::open_in(vorn_alc_get_default(), fixture("app/App.exe"));
    ASSERT_NE(app, nullptr);
    ASSERT_EQ(references_count(app->image), 4);
    vorn_assembly_load_reference(app->image, 1);
    EXPECT_EQ(app->image->references[1], REFERENCE_MISSING);
    int preloads = assembly_test::preload_calls();
    EXPECT_EQ(preloads, 1);
    vorn_assembly_load_reference(app->image, 1);
    EXPECT_EQ(assembly_test::preload_calls(), preloads);
    EXPECT_EQ(app->image->references[1], REFERENCE_MISSING);
    // The chain is reachable from the application as well.
    vorn_assembly_load_reference(app->image, 3);
    ASSERT_NE(app->image->references[3], REFERENCE_MISSING);
    EXPECT_STREQ(app->image->references[3]->aname.name, "ChainA");
    // Out-of-range indexes are ignored.
    vorn_assembly_load_reference(app->image, 4);
    vorn_assembly_load_reference(app->image, -1);
}

TEST_F(AssemblyLoad, ReferenceNameLeavingItsDirectoryIsNotFound)
{
    // A file that the name would reach if it were joined to a probe directory.
    assembly_test::set_probe_dirs({fixture("lib")});
    VornAssembly *app = assembly_test::open_in(vorn_alc_get_default(), fixture("app/App.exe"));
    ASSERT_NE(app, nullptr);
    log().clear();
    vorn_assembly_load_reference(app->image, 2);
    EXPECT_EQ(app->image->references[2], REFERENCE_MISSING);
    EXPECT_TRUE(log().empty()) << "no hook may be asked for a name with a path in it";

    const char *bad[] = {"../Escape", "a/b", "a\\b", ".."};
    for (const char *name : bad) {
        VornAssemblyName aname;
        memset(&aname, 0, sizeof(aname));
        aname.name = name;
        VornAssemblyByNameRequest req;
        vorn_assembly_request_prepare_byname(&req, vorn_alc_get_default());
        EXPECT_EQ(vorn_assembly_request_byname(&aname, &req, nullptr), nullptr) << name;
    }
    VornAssemblyName satellite;
    memset(&satellite, 0, sizeof(satellite));
    satellite.name = "App.resources";
    satellite.culture = "../fr";
    VornAssemblyByNameRequest req;
    vorn_assembly_request_prepare_byname(&req, vorn_alc_get_default());
    EXPECT_EQ(vorn_assembly_request_byname(&satellite, &req, nullptr), nullptr);
    EXPECT_TRUE(log().empty());
}

TEST_F(AssemblyLoad, SatelliteIsProbedUnderItsCulture)
{
    assembly_test::set_probe_dirs({fixture("app")});
    assembly_test::ParsedName wanted("App.resources, Culture=fr");
    VornAssemblyByNameRequest req;
    vorn_assembly_request_prepare_byname(&req, vorn_alc_get_default());
    VornImageOpenStatus status = VORN_IMAGE_ERROR_ERRNO;
    VornAssembly *satellite = vorn_assembly_request_byname(&wanted.aname, &req, &status);
    ASSERT_NE(satellite, nullptr);
    EXPECT_EQ(status, VORN_IMAGE_OK);
    EXPECT_STREQ(satellite->aname.culture, "fr");
    EXPECT_EQ(std::string(satellite->basedir), fixture("app/fr") + "/");
}

TEST_F(AssemblyLoad, ReferenceAssemblyAndModuleWithoutManifestAreRefused)
{
    VornImageOpenStatus status = VORN_IMAGE_OK;
    EXPECT_EQ(assembly_test::open_in(vorn_alc_get_default(), fixture("other/RefOnly.dll"), &status), nullptr);
    EXPECT_EQ(status, VORN_IMAGE_IMAGE_INVALID);
    status = VORN_IMAGE_OK;
    EXPECT_EQ(assembly_test::open_in(vorn_alc_get_default(), fixture("other/Loose.dll"), &status), nullptr);
    EXPECT_EQ(status, VORN_IMAGE_IMAGE_INVALID);
    status = VORN_IMAGE_OK;
    EXPECT_EQ(assembly_test::open_in(vorn_alc_get_default(), fixture("other/Absent.dll"), &status), nullptr);
    EXPECT_EQ(status, VORN_IMAGE_ERROR_ERRNO);
}

TEST_F(AssemblyLoad, OpeningTwiceGivesOneAssemblyAndRunsLoadHooksTwice)
{
    VornAssemblyLoadContext *alc = assembly_test::new_context();
    int32_t count = vorn_assembly_get_count();
    VornAssembly *first = assembly_test::open_in(alc, fixture("lib/ChainC.dll"));
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(vorn_assembly_get_count(), count + 1);
    VornAssembly *second = assembly_test::open_in(alc, fixture("lib/ChainC.dll"));
    EXPECT_EQ(first, second);
    EXPECT_EQ(vorn_assembly_get_count(), count + 1);
    int hooks = 0;
    for (const std::string &entry : log())
        hooks += entry == "LoadHook(ChainC)";
    EXPECT_EQ(hooks, 2);
    // The engine's load hook put it in the context's list once, with one reference, and in the
    // process-wide list of loaded assemblies once.
    EXPECT_EQ(vorneg_g_slist_length(alc->loaded_assemblies), 1u);
    EXPECT_EQ(first->ref_count, 1);
    GPtrArray *all = vorn_alc_get_all_loaded_assemblies();
    int listed = 0;
    for (uint32_t i = 0; i < all->len; i++)
        listed += all->pdata[i] == first;
    vorneg_g_ptr_array_free(all, true);
    EXPECT_EQ(listed, 1);
    EXPECT_EQ(first->image->assembly, first);
    EXPECT_EQ(vorn_alc_find_assembly(alc, &first->aname), first);
}

TEST_F(AssemblyLoad, NullFileNameIsAPreconditionFailure)
{
    VornAssemblyOpenRequest req;
    vorn_assembly_request_prepare_open(&req, vorn_alc_get_default());
    VornImageOpenStatus status = VORN_IMAGE_NOT_SUPPORTED;
    EXPECT_EQ(vorn_assembly_request_open(nullptr, &req, &status), nullptr);
    EXPECT_EQ(status, VORN_IMAGE_NOT_SUPPORTED);
}

TEST_F(AssemblyLoad, StrictCheckAppliesThePredicateToAnImageAlreadyCarryingAnAssembly)
{
    VornAssemblyLoadContext *alc = assembly_test::new_context();
    VornAssembly *c = assembly_test::open_in(alc, fixture("lib/ChainC.dll"));
    ASSERT_NE(c, nullptr);
    assembly_test::ParsedName wanted("ChainC, Version=9.0.0.0");
    VornAssemblyOpenRequest req;
    vorn_assembly_request_prepare_open(&req, alc);
    req.request.predicate = vorn_assembly_candidate_predicate_sn_same_name;
    req.request.predicate_data = &wanted.aname;
    // The host turned the strict check on; it is off for this first open and put back after.
    bool strict = vorn_loader_get_strict_assembly_name_check();
    vorn_loader_set_strict_assembly_name_check(false);
    EXPECT_EQ(vorn_assembly_request_open(fixture("lib/ChainC.dll").c_str(), &req, nullptr), c);
    vorn_loader_set_strict_assembly_name_check(true);
    EXPECT_EQ(vorn_assembly_request_open(fixture("lib/ChainC.dll").c_str(), &req, nullptr), nullptr);
    VornAssemblyName lower = assembly_test::parsed("ChainC, Version=3.0.0.0");
    req.request.predicate_data = &lower;
    EXPECT_EQ(vorn_assembly_request_open(fixture("lib/ChainC.dll").c_str(), &req, nullptr), c);
    vorn_loader_set_strict_assembly_name_check(strict);
    vorn_assembly_name_free_internal(&lower);
}

TEST_F(AssemblyLoad, PredicateRejectingANewAssemblyGivesInvalidImage)
{
    assembly_test::ParsedName wanted("ChainB, Version=5.0.0.0");
    VornAssemblyOpenRequest req;
    vorn_assembly_request_prepare_open(&req, assembly_test::new_context());
    req.request.predicate = vorn_assembly_candidate_predicate_sn_same_name;
    req.request.predicate_data = &wanted.aname;
    VornImageOpenStatus status = VORN_IMAGE_OK;
    EXPECT_EQ(vorn_assembly_request_open(fixture("lib/ChainB.dll").c_str(), &req, &status), nullptr);
    EXPECT_EQ(status, VORN_IMAGE_IMAGE_INVALID);
}

TEST(AssemblyBaseDirectory, RelativeNamesAreNormalised)
{
    char *cwd = vorneg_g_get_current_dir();
    struct Case {
        const char *file;
        std::string dir;
    } cases[] = {
        {"./a/../lib/x.dll", std::string(cwd) + "/lib/"},
        {"x.dll", std::string(cwd) + "/"},
        {"/abs/dir/x.dll", "/abs/dir/"},
        {"/x.dll", "/"},
    };
    for (const Case &c : cases) {
        char *dir = vorn_assembly_compute_basedir(c.file);
        EXPECT_EQ(std::string(dir), c.dir) << c.file;
        vorneg_g_free(dir);
    }
    vorneg_g_free(cwd);
}

TEST_F(AssemblyLoad, ClosingTheLastReferenceUnloads)
{
    VornAssemblyLoadContext *alc = assembly_test::new_context();
    VornAssembly *b = assembly_test::open_in(alc, fixture("lib/ChainB.dll"));
    ASSERT_NE(b, nullptr);
    int32_t count = vorn_assembly_get_count();
    vorn_assembly_addref(b);
    EXPECT_FALSE(vorn_assembly_close_except_image_pools(b));
    EXPECT_EQ(vorn_assembly_get_count(), count);
    EXPECT_EQ(b->image->assembly, b);
    EXPECT_FALSE(vorn_assembly_close_except_image_pools(REFERENCE_MISSING));
    EXPECT_FALSE(vorn_assembly_close_except_image_pools(nullptr));
    // The context's reference is the last one (contexts never let go; a test does it here).
    EXPECT_TRUE(vorn_assembly_close_except_image_pools(b));
    EXPECT_EQ(vorn_assembly_get_count(), count - 1);
    alc->loaded_assemblies = vorneg_g_slist_remove(alc->loaded_assemblies, b);
    vorn_assembly_close_finish(b);
}

} // namespace
