// The main bundle answered from the executable's path: application bundles, plain tools, paths
// that are not absolute and answers that do not fit.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "platform/main-bundle.h"

namespace {

struct BundleCase {
    const char *exe;
    const char *bundle;     // null: no answer
    const char *resources;  // null: no answer
};

const BundleCase kCases[] = {
    {"/apps/Demo.app/Contents/MacOS/Demo", "/apps/Demo.app", "/apps/Demo.app/Contents/Resources"},
    // A different executable name inside the same bundle.
    {"/apps/Demo.app/Contents/MacOS/other", "/apps/Demo.app", "/apps/Demo.app/Contents/Resources"},
    // Not inside Contents/MacOS of an ".app": the executable's directory.
    {"/opt/tools/run", "/opt/tools", "/opt/tools/Resources"},
    {"/apps/Demo/Contents/MacOS/Demo", "/apps/Demo/Contents/MacOS", "/apps/Demo/Contents/MacOS/Resources"},
    {"/apps/.app/Contents/MacOS/x", "/apps/.app/Contents/MacOS", "/apps/.app/Contents/MacOS/Resources"},
    {"/Contents/MacOS/x", "/Contents/MacOS", "/Contents/MacOS/Resources"},
    {"/run", "/", "/Resources"},
    {"relative/Demo.app/Contents/MacOS/Demo", nullptr, nullptr},
    {"", nullptr, nullptr},
};

TEST(MainBundle, AnswersFromTheExecutablePath)
{
    for (const BundleCase &c : kCases) {
        SCOPED_TRACE(c.exe);
        char buffer[256];
        bool found = vorn_bundle_path_of_executable(c.exe, buffer, sizeof buffer);
        ASSERT_EQ(found, c.bundle != nullptr);
        if (found) {
            EXPECT_STREQ(buffer, c.bundle);
        }
        found = vorn_bundle_resource_path_of_executable(c.exe, buffer, sizeof buffer);
        ASSERT_EQ(found, c.resources != nullptr);
        if (found) {
            EXPECT_STREQ(buffer, c.resources);
        }
    }
}

TEST(MainBundle, AnswerThatDoesNotFitIsRefused)
{
    const char *exe = "/apps/Demo.app/Contents/MacOS/Demo";
    char exact[sizeof "/apps/Demo.app"];
    EXPECT_TRUE(vorn_bundle_path_of_executable(exe, exact, sizeof exact));
    char short_buffer[sizeof "/apps/Demo.app" - 1];
    EXPECT_FALSE(vorn_bundle_path_of_executable(exe, short_buffer, sizeof short_buffer));
    EXPECT_FALSE(vorn_bundle_resource_path_of_executable(exe, exact, sizeof exact));
    EXPECT_FALSE(vorn_bundle_path_of_executable(nullptr, exact, sizeof exact));
}

TEST(MainBundle, RunningExecutableIsItsOwnBundle)
{
    // The test binary is a plain tool: its bundle is its directory.
    char *bundle = vorn_main_bundle_path();
    ASSERT_NE(bundle, nullptr);
    char *resources = vorn_main_bundle_resource_path();
    ASSERT_NE(resources, nullptr);
    EXPECT_EQ(std::string(resources), std::string(bundle) + "/Resources");
    free(bundle);
    free(resources);
}

}  // namespace
