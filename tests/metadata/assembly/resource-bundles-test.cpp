// The bundle registry: an empty registry answers nothing and leaves statuses alone; entries
// with no bytes count as absent; an assembly and a satellite registered in memory are opened
// and set up from the registry, before the file system.
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "metadata/assembly/assembly-test-support.h"
#include "metadata/image/resource-bundles.h"

namespace {

std::vector<uint8_t> read_file(const std::string &path)
{
    std::ifstream in(path, std::ios::binary);
    return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), {});
}

class Bundles : public ::testing::Test {
protected:
    void SetUp() override { assembly_test::prepare(); }
    void TearDown() override
    {
        vorn_bundled_resources_clear_for_tests();
        assembly_test::reset();
    }
};

TEST_F(Bundles, EmptyRegistryAnswersNothing)
{
    const uint8_t *data = nullptr;
    uint32_t size = 77;
    EXPECT_FALSE(vorn_bundled_resources_contains_assemblies());
    EXPECT_FALSE(vorn_bundled_resources_contains_satellite_assemblies());
    EXPECT_FALSE(vorn_bundled_resources_get_assembly_resource_values("ChainC.dll", &data, &size));
    EXPECT_FALSE(vorn_bundled_resources_get_assembly_resource_symbol_values("ChainC.dll", &data, &size));
    EXPECT_FALSE(vorn_bundled_resources_get_satellite_assembly_resource_values("fr/App.resources.dll", &data, &size));
    EXPECT_EQ(data, nullptr);
    EXPECT_EQ(size, 77u);
    VornImageOpenStatus status = VORN_IMAGE_NOT_SUPPORTED;
    EXPECT_EQ(vorn_assembly_open_from_bundle(vorn_alc_get_default(), "ChainC.dll", &status, nullptr), nullptr);
    EXPECT_EQ(vorn_assembly_open_from_bundle(vorn_alc_get_default(), "App.resources.dll", &status, "fr"), nullptr);
    EXPECT_EQ(status, VORN_IMAGE_NOT_SUPPORTED);
    assembly_test::ParsedName wanted("ChainC");
    EXPECT_EQ(search_bundle_for_assembly(vorn_alc_get_default(), &wanted.aname), nullptr);
}

TEST_F(Bundles, EntriesWithoutBytesAreAbsent)
{
    static const uint8_t byte = 0;
    VornBundledAssemblyResource empty{{VORN_BUNDLED_ASSEMBLY, "Empty.dll", nullptr, nullptr},
                                      {"Empty.dll", &byte, 0},
                                      {nullptr, nullptr, 0}};
    VornBundledResource *entries[] = {&empty.resource};
    vorn_bundled_resources_add_for_tests(entries, 1);
    EXPECT_TRUE(vorn_bundled_resources_contains_assemblies());
    const uint8_t *data = nullptr;
    EXPECT_FALSE(vorn_bundled_resources_get_assembly_resource_values("Empty.dll", &data, nullptr));
    EXPECT_FALSE(vorn_bundled_resources_get_assembly_resource_symbol_values("Empty.dll", &data, nullptr));
    EXPECT_EQ(data, nullptr);
}

TEST_F(Bundles, AssemblyAndSatelliteComeFromTheRegistry)
{
    // Bundled bytes are used in place and the assemblies opened from them stay loaded: they live
    // as long as the process, as a host's bundle does.
    static std::vector<uint8_t> chain_c = read_file(assembly_test::fixture("lib/ChainC.dll"));
    static std::vector<uint8_t> satellite = read_file(assembly_test::fixture("app/fr/App.resources.dll"));
    ASSERT_FALSE(chain_c.empty());
    ASSERT_FALSE(satellite.empty());
    static const uint8_t symbols[] = {1, 2, 3};
    VornBundledAssemblyResource assembly{{VORN_BUNDLED_ASSEMBLY, "ChainC.dll", nullptr, nullptr},
                                         {"ChainC.dll", chain_c.data(), uint32_t(chain_c.size())},
                                         {"ChainC.pdb", symbols, 3}};
    VornBundledSatelliteAssemblyResource sat{{VORN_BUNDLED_SATELLITE_ASSEMBLY, "fr/App.resources.dll", nullptr, nullptr},
                                             {"App.resources.dll", satellite.data(), uint32_t(satellite.size())}};
    VornBundledResource *entries[] = {&assembly.resource, &sat.resource};
    vorn_bundled_resources_add_for_tests(entries, 2);

    const uint8_t *data = nullptr;
    uint32_t size = 0;
    ASSERT_TRUE(vorn_bundled_resources_get_assembly_resource_symbol_values("ChainC.dll", &data, &size));
    EXPECT_EQ(data, symbols);
    EXPECT_EQ(size, 3u);
    ASSERT_TRUE(vorn_bundled_resources_get_satellite_assembly_resource_values("fr/App.resources.dll", &data, &size));
    EXPECT_EQ(data, satellite.data());
    // An entry of the other kind is an internal error.
    EXPECT_DEATH(vorn_bundled_resources_get_satellite_assembly_resource_values("ChainC.dll", &data, &size), "");

    VornAssemblyLoadContext *alc = assembly_test::new_context();
    assembly_test::ParsedName wanted("ChainC");
    VornAssembly *c = search_bundle_for_assembly(alc, &wanted.aname);
    ASSERT_NE(c, nullptr);
    EXPECT_STREQ(c->aname.name, "ChainC");
    // Bundled bytes are used in place, not copied.
    EXPECT_EQ(c->image->raw_data, reinterpret_cast<const char *>(chain_c.data()));

    // A file open asks the registry first: the last path component is the key.
    VornAssembly *opened = assembly_test::open_in(assembly_test::new_context(), "/nowhere/ChainC.dll");
    ASSERT_NE(opened, nullptr);
    EXPECT_STREQ(opened->aname.name, "ChainC");

    assembly_test::ParsedName wanted_satellite("App.resources, Culture=fr");
    VornAssembly *s = search_bundle_for_assembly(alc, &wanted_satellite.aname);
    ASSERT_NE(s, nullptr);
    EXPECT_STREQ(s->aname.culture, "fr");

    // A neutral by-name request finds the bundle before any probe.
    VornAssemblyByNameRequest req;
    vorn_assembly_request_prepare_byname(&req, vorn_alc_get_default());
    assembly_test::log().clear();
    EXPECT_NE(vorn_assembly_request_byname(&wanted.aname, &req, nullptr), nullptr);
    EXPECT_EQ(assembly_test::preload_calls(), 0);
}

} // namespace
