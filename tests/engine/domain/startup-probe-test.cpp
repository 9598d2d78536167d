// The root load context's directory probe: Name.dll before Name.exe before Name/Name.dll, a
// directory that carries a candidate's name is skipped, empty directories in the list are
// passed over, and a culture adds its own directory level.
#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <sys/stat.h>
#include <vector>

#include "engine/domain/domain-fixture.h"
#include "metadata/assembly/assembly-load-context.h"
#include "metadata/assembly/assembly.h"
#include "metadata/image/image-storage.h"
#include "metadata/image/metadata-services.h"
#include "vm/domain/domain-assembly-probe.h"
#include "vm/domain/root-domain.h"

namespace {

void copy_file(const std::string &from, const std::string &to)
{
    // Both streams are binary so that the assembly's bytes arrive unchanged.
    std::ifstream in(from, std::ios::binary);
    std::ofstream out(to, std::ios::binary);
    out << in.rdbuf();
}

std::string fixture(const char *name) { return std::string(DOMAIN_FIXTURE_DIR) + "/" + name + ".dll"; }

std::string opened_path(VornAssembly *assembly)
{
    return assembly ? vorn_image_get_filename(vorn_assembly_get_image_internal(assembly)) : "<none>";
}

class DomainProbe : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_NE(domain_fixture::start(), nullptr);
        // mkdtemp writes the unique suffix over the X characters, so the template has to be a
        // writable array. Each test gets a directory of its own.
        char dir[] = "/tmp/startup-probe-XXXXXX";
        ASSERT_NE(mkdtemp(dir), nullptr);
        root = dir;
    }
    // The list holds pointers into the strings of dirs. As dirs is passed by value, they can be
    // handed out as mutable and live until the probe has returned. The null added last ends the
    // list.
    VornAssembly *probe(std::vector<std::string> dirs, const char *culture, const char *name)
    {
        std::vector<char *> list;
        for (std::string &dir : dirs)
            list.push_back(dir.data());
        list.push_back(nullptr);
        VornAssemblyOpenRequest req;
        vorn_assembly_request_prepare_open(&req, vorn_alc_get_default());
        return vorn_domain_assembly_probe(&req, list.data(), culture, name);
    }
    std::string root;
};

TEST_F(DomainProbe, ExeBeforeNestedAndDirectoriesSkipped)
{
    // The directory ProbeExe.dll occupies the first candidate's name and the nested copy is the
    // third candidate, so only the order under test yields ProbeExe.exe.
    mkdir((root + "/ProbeExe.dll").c_str(), 0755);
    copy_file(fixture("ProbeExe"), root + "/ProbeExe.exe");
    mkdir((root + "/ProbeExe").c_str(), 0755);
    copy_file(fixture("ProbeExe"), root + "/ProbeExe/ProbeExe.dll");
    EXPECT_EQ(opened_path(probe({"", "/nonexistent", root}, "", "ProbeExe")), root + "/ProbeExe.exe");
}

TEST_F(DomainProbe, NestedDirectoryWhenNoFileBesideIt)
{
    mkdir((root + "/ProbeNested.dll").c_str(), 0755);
    mkdir((root + "/ProbeNested").c_str(), 0755);
    copy_file(fixture("ProbeNested"), root + "/ProbeNested/ProbeNested.dll");
    // A null culture here and the empty one in the next probe both add no directory level.
    EXPECT_EQ(opened_path(probe({root}, nullptr, "ProbeNested")), root + "/ProbeNested/ProbeNested.dll");
    EXPECT_EQ(probe({root}, "", "Absent"), nullptr);
}

TEST_F(DomainProbe, CultureAddsItsDirectory)
{
    copy_file(fixture("ProbeCulture"), root + "/ProbeCulture.dll");
    mkdir((root + "/fr").c_str(), 0755);
    // The file directly in root already exists, so null shows that a culture probe does not fall
    // back to it. This check has to come before the copy into fr.
    EXPECT_EQ(probe({root}, "fr", "ProbeCulture"), nullptr);
    copy_file(fixture("ProbeCulture"), root + "/fr/ProbeCulture.dll");
    EXPECT_EQ(opened_path(probe({root}, "fr", "ProbeCulture")), root + "/fr/ProbeCulture.dll");
}

}  // namespace
