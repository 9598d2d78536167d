// The load-context internal calls that load assemblies: a file path must be given and absolute,
// a file that is no assembly is an invalid image and a missing one is not found; bytes that are
// no assembly are refused as an in-memory image, and the same assembly bytes loaded twice give
// two assemblies. Loading by display name finds an assembly the default context holds; a name
// that does not parse, or none, gives null and no error.
#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine-test.h"
#include "icall-test-support.h"
#include "icall/reflection/icall-load-context.h"
#include "metadata/assembly/assembly-load-context.h"
#include "metadata/assembly/assembly.h"
#include "vm/objects/reflection-object-layout.h"
#include "utils/diagnostics/vorn-error.h"
#include "vm/objects/string.h"
#include "vm/tables/handle-stack.h"

namespace load_context_icalls_test {

// What one load left behind, read out while the handle frame and the VornError are still live, so
// the tests can check a result after both are gone.
struct Outcome {
    VornObject *assembly;
    int code;
    // Empty after a load that succeeded. It is a copy, so it stays readable after
    // vorn_error_cleanup.
    std::string message;
};

Outcome load_file(const char *path)
{
    VornHandleFrame frame;
    VornError error;
    error_init(&error);
    VornObject *text = path ? reinterpret_cast<VornObject *>(vorn_string_new_checked(path, &error)) : nullptr;
    // The handle is made for a null path too, so the internal call gets a handle that holds null,
    // as it would for a null managed argument, and not a null handle.
    VornObject **path_object = vorn_handle_new(text, nullptr);
    VornObject **result = ves_icall_System_Runtime_Loader_AssemblyLoadContext_InternalLoadFile(
        vorn_alc_get_default(), path_object, nullptr, &error);
    // Read before the cleanup below: the code and the message come from error, and the object is
    // read through a handle of this call's frame.
    Outcome outcome{result ? *result : nullptr, vorn_error_get_error_code(&error),
                    is_ok(&error) ? "" : vorn_error_get_message(&error)};
    vorn_error_cleanup(&error);
    return outcome;
}

Outcome load_bytes(const std::vector<char> &bytes)
{
    VornHandleFrame frame;
    VornError error;
    error_init(&error);
    VornObject **result = ves_icall_System_Runtime_Loader_AssemblyLoadContext_InternalLoadFromStream(
        vorn_alc_get_default(), bytes.data(), static_cast<int32_t>(bytes.size()), nullptr, 0, &error);
    Outcome outcome{result ? *result : nullptr, vorn_error_get_error_code(&error),
                    is_ok(&error) ? "" : vorn_error_get_message(&error)};
    vorn_error_cleanup(&error);
    return outcome;
}

TEST(LoadContextIcalls, LoadFileRefusesPathsItCannotUse)
{
    icall_test::load_fixture();
    std::string garbage = testing::TempDir() + "vorn-not-an-assembly.dll";
    {
        // The block closes the stream, so all 512 bytes are on disk before the load opens the
        // file.
        std::ofstream out(garbage, std::ios::binary);
        out << std::string(512, 'x');
    }
    std::string missing = testing::TempDir() + "vorn-no-such-assembly.dll";
    // A file left under this name by an earlier run would change the expected error from not found
    // to something else.
    std::remove(missing.c_str());
    // message is the start of the expected text. An empty one means that only the code is checked,
    // as for the null path and the missing file.
    struct Case {
        const char *path;
        int code;
        std::string message;
    } cases[] = {
        {nullptr, VORN_ERROR_ARGUMENT_NULL, ""},
        {"", VORN_ERROR_ARGUMENT, "Absolute path information is required."},
        {"relative/Lib.dll", VORN_ERROR_ARGUMENT, "Absolute path information is required."},
        {garbage.c_str(), VORN_ERROR_BAD_IMAGE, "Invalid Image: " + garbage},
        {missing.c_str(), VORN_ERROR_FILE_NOT_FOUND, ""},
    };
    for (const Case &c : cases) {
        Outcome outcome = load_file(c.path);
        EXPECT_EQ(outcome.assembly, nullptr) << (c.path ? c.path : "(null)");
        EXPECT_EQ(outcome.code, c.code) << (c.path ? c.path : "(null)");
        if (!c.message.empty()) {
            // rfind from position 0 can match only at index 0, so this is a starts-with test, and
            // the runtime may add detail after the prefix.
            EXPECT_EQ(outcome.message.rfind(c.message, 0), 0u) << outcome.message;
        }
    }
    std::remove(garbage.c_str());
}

TEST(LoadContextIcalls, BytesLoadAsNewAssembliesEachTime)
{
    icall_test::load_fixture();
    std::ifstream in(ICALL_FIXTURE_DIR "/IcallFix.dll", std::ios::binary);
    // The extra parentheses around the first iterator keep this from being parsed as a function
    // declaration. The stream-buffer iterators copy every byte, whitespace included.
    std::vector<char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    ASSERT_FALSE(bytes.empty());
    Outcome first = load_bytes(bytes);
    Outcome second = load_bytes(bytes);
    ASSERT_NE(first.assembly, nullptr) << first.message;
    ASSERT_NE(second.assembly, nullptr) << second.message;
    // The native assemblies are compared, not the managed objects, since two different objects
    // could still stand for one assembly.
    EXPECT_NE(reinterpret_cast<VornReflectionAssembly *>(first.assembly)->assembly,
              reinterpret_cast<VornReflectionAssembly *>(second.assembly)->assembly);

    Outcome refused = load_bytes(std::vector<char>(256, 'x'));
    EXPECT_EQ(refused.assembly, nullptr);
    EXPECT_EQ(refused.code, VORN_ERROR_BAD_IMAGE);
    // Bytes have no path to report, so this message starts with "0x", where the file load above
    // names the file after "Invalid Image: ".
    EXPECT_EQ(refused.message.rfind("0x", 0), 0u) << refused.message;
}

TEST(LoadContextIcalls, LoadByNameFindsLoadedAssembliesAndIgnoresBadNames)
{
    icall_test::load_fixture();
    // Only the first name is found. The second has a version of six parts, where an assembly
    // version has at most four, and the third is a comma with no name before it.
    struct Case {
        const char *name;
        bool found;
    } cases[] = {
        {"IcallFix", true},
        {"IcallFix, Version=1.2.3.4.5.6", false},
        {",", false},
        {nullptr, false},
    };
    for (const Case &c : cases) {
        VornHandleFrame frame;
        VornError error;
        error_init(&error);
        VornObject *text = c.name ? reinterpret_cast<VornObject *>(vorn_string_new_checked(c.name, &error)) : nullptr;
        VornObject **name = vorn_handle_new(text, nullptr);
        VornObject **result = ves_icall_System_Reflection_Assembly_InternalLoad(name, nullptr, nullptr, &error);
        // Checked for every row: a name that cannot be used shows only in the null result, not in
        // the error.
        EXPECT_TRUE(is_ok(&error)) << (c.name ? c.name : "(null)");
        // A null handle and a handle that holds null both count as not found.
        VornObject *object = result ? *result : nullptr;
        EXPECT_EQ(object != nullptr, c.found) << (c.name ? c.name : "(null)");
        if (object) {
            VornAssembly *assembly = reinterpret_cast<VornReflectionAssembly *>(object)->assembly;
            EXPECT_STREQ(assembly->aname.name, "IcallFix");
        }
        vorn_error_cleanup(&error);
    }
}

} // namespace load_context_icalls_test
