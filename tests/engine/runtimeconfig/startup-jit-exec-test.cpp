// vorn_jit_exec's start failures and its run of the entry point: an assembly without an entry
// point, a failing module constructor, an entry-point token that names no method, entry points
// of every shape, and a
// normal run whose result comes back as the exit value (Main and the module initialiser run
// through the engine double's runtime invoke).
#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "engine/startup.h"
#include "marshal/marshal-init.h"
#include "metadata/assembly-load-context.h"
#include "metadata/class-members-query.h"
#include "metadata/method-sig-body.h"
#include "metadata/image-storage.h"
#include "metadata/metadata-services.h"
#include "support/test-host.h"
#include "vm/support/gc-double.h"
#include "vm/class-init.h"
#include "vm/runtime-invoke.h"
#include "vm/runtime-main.h"
#include "vm/runtime-callbacks.h"
#include "vm/runtime-shutdown.h"
#include "utils/vorn-error-services.h"
#include "metadata/class-services.h"
#include "metadata/custom-attrs-services.h"
#include "metadata/method-signature.h"
#include "metadata/metadata-types.h"
#include "vm/object-layout.h"
#include "vm/object.h"

namespace {

std::string printed;
int main_result = 17;
std::vector<std::string> main_calls;

void capture_print(const char *text) { printed += text; }

// The engine's runtime invoke as these tests see it: a module initialiser fails with an
// engine error; Main records the length of the string[] it receives and returns main_result
// boxed when it returns a value; anything else returns null.
VornObject *invoke(VornMethod *method, void *, void **params, VornObject **, VornError *error)
{
    if (strcmp(vorn_method_get_name(method), ".cctor") == 0 &&
        strcmp(vorn_class_get_name(vorn_method_get_class(method)), "<Module>") == 0)
        vorn_error_set_execution_engine(error, "module initializer threw");
    if (strcmp(vorn_method_get_name(method), "Main") != 0)
        return nullptr;
    auto *args = static_cast<VornArray *>(params[0]);
    main_calls.push_back("Main args=" + std::to_string(args->max_length));
    if (vorn_method_signature(method)->ret->type == VORN_TYPE_VOID)
        return nullptr;
    return vorn_value_box_checked(vorn_defaults.int32_class, &main_result, error);
}

class JitExec : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        gc_double::attach_thread();
        ASSERT_NE(test_host::load_corlib(VORN_CORELIB_DLL), nullptr);
        vorn_marshal_init();  // Main's string[] needs the array-store wrapper
        vorn_marshal_lightweight_init();
    }
    void SetUp() override
    {
        printed.clear();
        main_calls.clear();
        vorn_get_runtime_callbacks()->runtime_invoke = invoke;
        previous = vorneg_set_print_handler(capture_print);
        vorn_environment_exitcode_set(0);
    }
    void TearDown() override { vorneg_set_print_handler(previous); }
    static VornAssembly *open(const std::string &path)
    {
        return test_host::open_assembly(vorn_alc_get_default(), path);
    }
    // Loads fixture NAME.exe with the entry-point token's row (a MethodDef) replaced by row.
    static VornImage *load_with_entry_row(const char *name, uint8_t row)
    {
        std::ifstream in(std::string(STARTUP_FIXTURE_DIR) + "/" + name + ".exe", std::ios::binary);
        std::vector<char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        // The CLI header begins with its size (72) and runtime version 2.5; the entry-point
        // token is its sixth word.
        const char cli_header[] = {0x48, 0, 0, 0, 2, 0, 5, 0};
        auto at = std::search(bytes.begin(), bytes.end(), std::begin(cli_header), std::end(cli_header));
        if (at == bytes.end())
            return nullptr;
        size_t token_offset = static_cast<size_t>(at - bytes.begin()) + 20;
        if (static_cast<uint8_t>(bytes[token_offset + 3]) != 0x06)
            return nullptr;
        bytes[token_offset] = static_cast<char>(row);
        return test_host::load_image(bytes.data(), static_cast<uint32_t>(bytes.size()), (std::string(name) + ".exe").c_str());
    }
    GPrintFunc previous;
};

TEST_F(JitExec, AssemblyWithoutEntryPoint)
{
    std::string path = std::string(STARTUP_FIXTURE_DIR) + "/NoEntry.dll";
    VornAssembly *assembly = open(path);
    ASSERT_NE(assembly, nullptr);
    EXPECT_EQ(vorn_jit_exec(nullptr, assembly, 0, nullptr), 1);
    EXPECT_EQ(printed, "Assembly '" + std::string(vorn_image_get_filename(vorn_assembly_get_image_internal(assembly))) +
                           "' doesn't have an entry point.\n");
    EXPECT_EQ(vorn_environment_exitcode_get(), 1);
    EXPECT_TRUE(main_calls.empty());
}

TEST_F(JitExec, FailingModuleConstructorLeavesTheExitCode)
{
    VornAssembly *assembly = open(std::string(STARTUP_FIXTURE_DIR) + "/CctorApp.exe");
    ASSERT_NE(assembly, nullptr);
    EXPECT_EQ(vorn_jit_exec(nullptr, assembly, 0, nullptr), 1);
    EXPECT_EQ(printed.rfind("Failed to run module constructor due to ", 0), 0u) << printed;
    EXPECT_EQ(printed.back(), '\n');
    EXPECT_EQ(vorn_environment_exitcode_get(), 0);
    EXPECT_TRUE(main_calls.empty());
}

TEST_F(JitExec, EntryPointResultComesBack)
{
    VornAssembly *assembly = open(std::string(STARTUP_FIXTURE_DIR) + "/EntryApp.exe");
    ASSERT_NE(assembly, nullptr);
    char arg0[] = "first";
    char *argv[] = {arg0, nullptr};
    EXPECT_EQ(vorn_jit_exec(nullptr, assembly, 1, argv), main_result);
    EXPECT_EQ(main_calls, std::vector<std::string>{"Main args=0"});
    EXPECT_EQ(vorn_environment_exitcode_get(), main_result);
    EXPECT_EQ(printed, "");
}

TEST_F(JitExec, UnloadableEntryPoint)
{
    VornImage *image = load_with_entry_row("BadEntryApp", 0x63);
    ASSERT_NE(image, nullptr);
    ASSERT_NE(vorn_image_get_assembly(image), nullptr);
    EXPECT_EQ(vorn_jit_exec(nullptr, vorn_image_get_assembly(image), 0, nullptr), 1);
    EXPECT_EQ(printed.rfind("The entry point method could not be loaded due to ", 0), 0u) << printed;
    EXPECT_EQ(printed.back(), '\n');
    EXPECT_EQ(vorn_environment_exitcode_get(), 1);
    EXPECT_TRUE(main_calls.empty());
}

// Entry points of every shape: the allowed ones run, the others end like an entry point that
// cannot be loaded (message, 1, exit code 1) and Main never runs.
TEST_F(JitExec, EntryPointShapes)
{
    const struct {
        const char *fixture;
        uint8_t entry_row;  // 0: the entry point as assembled
        bool allowed;
    } shapes[] = {
        {"VoidNoArgs", 0, true},   {"UIntArgs", 0, true},       {"Instance", 2, false},
        {"LongResult", 0, false},  {"IntParam", 0, false},      {"StringParam", 0, false},
        {"TwoParams", 0, false},   {"GenericMethod", 0, false}, {"GenericClass", 0, false},
    };
    for (const auto &shape : shapes) {
        SCOPED_TRACE(shape.fixture);
        printed.clear();
        main_calls.clear();
        vorn_environment_exitcode_set(0);
        VornAssembly *assembly = nullptr;
        if (shape.entry_row) {
            VornImage *image = load_with_entry_row(shape.fixture, shape.entry_row);
            ASSERT_NE(image, nullptr);
            assembly = vorn_image_get_assembly(image);
        } else {
            assembly = open(std::string(STARTUP_FIXTURE_DIR) + "/" + shape.fixture + ".exe");
        }
        ASSERT_NE(assembly, nullptr);
        int result = vorn_jit_exec(nullptr, assembly, 0, nullptr);
        if (shape.allowed) {
            bool void_main = strcmp(shape.fixture, "VoidNoArgs") == 0;
            EXPECT_EQ(result, void_main ? 0 : main_result);
            EXPECT_EQ(main_calls.size(), 1u);
            EXPECT_EQ(printed, "");
        } else {
            EXPECT_EQ(result, 1);
            EXPECT_TRUE(main_calls.empty());
            EXPECT_EQ(printed.rfind("The entry point method could not be loaded due to ", 0), 0u) << printed;
            EXPECT_EQ(vorn_environment_exitcode_get(), 1);
        }
    }
}

}  // namespace
