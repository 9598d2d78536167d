// The host's runtime properties: path lists counted up to the first empty entry, the trusted
// platform assemblies list, the keys start-up acts on (matched by length and bytes), and the
// trusted-assembly preload hook: file names compared by length then ignoring ASCII case, a
// missing file skipped for the next entry with the same name. The hook's loads run on the whole
// engine started as the host starts it.
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

#include "eglib/glib.h"
#include "host/host-entry.h"
#include "metadata/assembly/assembly-hooks.h"
#include "metadata/assembly/assembly-name.h"
#include "metadata/image/image-storage.h"
#include "metadata/image/metadata-services.h"
#include "engine/runtimeconfig/engine-start.h"

namespace {

std::vector<std::string> entries_of(char **entries)
{
    std::vector<std::string> result;
    for (char **entry = entries; entry && *entry; entry++)
        result.emplace_back(*entry);
    return result;
}

struct PathCase {
    const char *value;
    uint32_t count;
    std::vector<std::string> entries;
};

TEST(StartupProperties, PathListsCountLeadingNonEmptyEntries)
{
    const PathCase cases[] = {
        {"a::b", 1, {"a", "", "b"}}, {"a:b", 2, {"a", "b"}}, {"", 0, {}}, {":a", 0, {"", "a"}},
        {"/x/y:/z:", 2, {"/x/y", "/z", ""}},
    };
    for (const PathCase &c : cases) {
        SCOPED_TRACE(c.value);
        VornPathList list{};
        vorn_path_list_build(&list, c.value);
        EXPECT_EQ(list.count, c.count);
        EXPECT_EQ(entries_of(list.entries), c.entries);
        vorneg_g_strfreev(list.entries);
    }
}

TEST(StartupProperties, TrustedListKeepsBaseNamesAndLengths)
{
    VornTrustedAssemblies *list = vorn_trusted_assemblies_build("/lib/A.dll::/other/Bee.dll");
    ASSERT_EQ(list->count, 1u);
    EXPECT_STREQ(list->basenames[0], "A.dll");
    EXPECT_EQ(list->basenames[1], nullptr);
    EXPECT_EQ(list->basename_lens[0], 5);
    EXPECT_EQ(list->basename_lens[1], 0);
    EXPECT_EQ(entries_of(list->assembly_filepaths), (std::vector<std::string>{"/lib/A.dll", "", "/other/Bee.dll"}));
    vorn_trusted_assemblies_free(list);
}

// The native search directories are the last list given; the platform-invoke override address
// goes to native library resolution, which keeps no record of it yet. A call without the trusted
// list leaves the one the host gave before.
TEST(StartupProperties, KeysStartUpActsOn)
{
    VornTrustedAssemblies *trusted = vorn_host_trusted_assemblies();
    const char *keys[] = {"APP_PATHS", "PINVOKE_OVERRIDE", "NATIVE_DLL_SEARCH_DIRECTORIES", "APP_PATHSX",
                          "NATIVE_DLL_SEARCH_DIRECTORIES", "OTHER"};
    const char *values[] = {"/app/a:/app/b", "0x1234", "/first", "/ignored", "/n1:/n2", "x"};
    vornvm_initialize(6, keys, values);
    EXPECT_EQ(entries_of(vorn_host_native_search_directories()->entries), (std::vector<std::string>{"/n1", "/n2"}));
    EXPECT_EQ(vorn_host_native_search_directories()->count, 2u);
    EXPECT_EQ(vorn_host_app_paths()->count, 2u);
    EXPECT_EQ(entries_of(vorn_assemblies_get_path()), (std::vector<std::string>{"/app/a", "/app/b"}));
    EXPECT_EQ(vorn_host_trusted_assemblies(), trusted);
}

class TrustedPreloadHook : public ::testing::Test {
protected:
    void SetUp() override
    {
        runtimeconfig_engine::start();
        char dir[] = "/tmp/startup-tpa-XXXXXX";
        ASSERT_NE(mkdtemp(dir), nullptr);
        root = dir;
        mkdir((root + "/real").c_str(), 0755);
        mkdir((root + "/deleted").c_str(), 0755);
        std::ifstream in(std::string(STARTUP_FIXTURE_DIR) + "/System.Runtime.dll", std::ios::binary);
        std::ofstream out(root + "/real/SYSTEM.RUNTIME.DLL", std::ios::binary);
        out << in.rdbuf();
    }
    void TearDown() override
    {
        unlink((root + "/real/SYSTEM.RUNTIME.DLL").c_str());
        rmdir((root + "/real").c_str());
        rmdir((root + "/deleted").c_str());
        rmdir(root.c_str());
    }
    VornAssembly *request(VornTrustedAssemblies *list, const char *name)
    {
        VornAssemblyName aname{};
        aname.name = name;
        return vorn_core_preload_hook(nullptr, &aname, nullptr, list, nullptr);
    }
    std::string root;
};

TEST_F(TrustedPreloadHook, MatchesByLengthIgnoringCaseAndSkipsMissingFiles)
{
    std::string value = root + "/deleted/System.Runtime.dll:" + root + "/real/SYSTEM.RUNTIME.DLL";
    VornTrustedAssemblies *list = vorn_trusted_assemblies_build(value.c_str());
    EXPECT_EQ(request(list, "System"), nullptr);
    EXPECT_EQ(request(list, "System.Runtime.Extra"), nullptr);
    EXPECT_EQ(request(nullptr, "System.Runtime"), nullptr);
    VornAssembly *assembly = request(list, "System.Runtime");
    vorn_trusted_assemblies_free(list);
    ASSERT_NE(assembly, nullptr);
    EXPECT_EQ(std::string(vorn_image_get_filename(vorn_assembly_get_image_internal(assembly))),
              root + "/real/SYSTEM.RUNTIME.DLL");
}

TEST_F(TrustedPreloadHook, EntriesAfterAnEmptyOneAreNotSearched)
{
    std::string value = root + "/deleted/Other.dll::" + root + "/real/SYSTEM.RUNTIME.DLL";
    VornTrustedAssemblies *list = vorn_trusted_assemblies_build(value.c_str());
    EXPECT_EQ(list->count, 1u);
    EXPECT_EQ(request(list, "System.Runtime"), nullptr);
    vorn_trusted_assemblies_free(list);
}

}  // namespace
