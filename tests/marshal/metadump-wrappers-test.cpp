// vorn-metadump --wrappers over the core library and the wrapper-test fixture: one line per
// MethodDef row, shared wrappers named once per normalised signature, open generic methods
// marked, and with --il each wrapper's IL listed with the runtime's own opcodes by name.
#include <gtest/gtest.h>

#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "dump-wrappers.h"
#include "marshal-fixture.h"
#include "metadata/image/image.h"
#include "metadata/image/metadata-tables.h"

namespace {

std::vector<std::string> lines_of(const std::string &text)
{
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);)
        lines.push_back(line);
    return lines;
}

std::string dump(VornImage *image, bool il)
{
    testing::internal::CaptureStdout();
    int status = vorn_metadump_wrappers(image, il);
    std::string out = testing::internal::GetCapturedStdout();
    EXPECT_EQ(status, 0);
    return out;
}

// "wrapper <method> <wrapper name>": the method text holds spaces, the wrapper name does not.
std::map<std::string, std::string> wrapper_of(const std::vector<std::string> &lines)
{
    std::map<std::string, std::string> names;
    for (const std::string &line : lines) {
        if (line.rfind("wrapper ", 0) != 0)
            continue;
        size_t last = line.rfind(' ');
        names[line.substr(8, last - 8)] = line.substr(last + 1);
    }
    return names;
}

TEST(MetadumpWrappers, OneLinePerMethodWithSharedNames)
{
    const marshal_fixture::Images &im = marshal_fixture::start();
    ASSERT_NE(im.corlib, nullptr);
    for (VornImage *image : {im.corlib, im.fixture}) {
        ASSERT_NE(image, nullptr);
        std::vector<std::string> lines = lines_of(dump(image, false));
        EXPECT_EQ(lines.size(), table_info_get_rows(&image->tables[VORN_TABLE_METHOD])) << image->name;
        for (const std::string &line : lines)
            EXPECT_EQ(line.rfind("wrapper ", 0), 0u) << line;
    }
    std::map<std::string, std::string> names = wrapper_of(lines_of(dump(im.corlib, false)));
    const struct {
        const char *method, *wrapper;
    } cases[] = {
        {"object:ToString ()", "runtime_invoke_object__this__"},
        {"object:GetHashCode ()", "runtime_invoke_int__this__"},
        {"object:Equals (object)", "runtime_invoke_bool__this___object"},
        {"object:.ctor ()", "runtime_invoke_void__this__"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(names[c.method], c.wrapper) << c.method;
    // Every instance method of a reference type answering an object without parameters shares one.
    EXPECT_EQ(names["string:ToString ()"], names["object:ToString ()"]);
    int open = 0;
    for (const auto &entry : names)
        open += entry.second == "open";
    EXPECT_GT(open, 0); // the core library has generic methods and classes
}

TEST(MetadumpWrappers, IlListsTheRuntimeOpcodesByName)
{
    const marshal_fixture::Images &im = marshal_fixture::start();
    ASSERT_NE(im.corlib, nullptr);
    std::vector<std::string> lines = lines_of(dump(im.corlib, true));
    std::string first_listing;
    size_t wrappers = 0;
    for (size_t i = 0; i < lines.size(); i++) {
        if (lines[i].rfind("wrapper ", 0) == 0) {
            wrappers++;
            continue;
        }
        EXPECT_EQ(lines[i].rfind("IL_", 0), 0u) << lines[i];
        if (wrappers == 1)
            first_listing += lines[i] + "\n";
    }
    EXPECT_EQ(wrappers, table_info_get_rows(&im.corlib->tables[VORN_TABLE_METHOD]));
    // The first method (Object's constructor) is called through calli inside a clause, after the
    // interruption request test the runtime-invoke body opens with.
    EXPECT_NE(first_listing.find("vorn_ldptr_int_req_flag"), std::string::npos) << first_listing;
    EXPECT_NE(first_listing.find("calli"), std::string::npos) << first_listing;
    EXPECT_NE(first_listing.find("leave"), std::string::npos) << first_listing;
}

} // namespace
