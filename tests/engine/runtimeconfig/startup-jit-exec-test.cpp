// vorn_jit_exec's start failures and its run of the entry point, on the whole engine started as
// the host starts it: an assembly without an entry point, a module constructor that throws, an
// entry-point token that names no method, entry points of every shape, and a normal run whose
// result comes back as the exit value. A counter in front of the JIT tells whether any method of
// the application was compiled, which running its entry point needs.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <fstream>
#include <iterator>
#include <map>
#include <mutex>
#include <string>
#include <vector>

#include "engine/compile/jit-compile-on-demand.h"
#include "engine/runtimeconfig/engine-start.h"
#include "host/startup.h"
#include "jit/driver/jit-driver.h"
#include "metadata/assembly/assembly-load-context.h"
#include "metadata/class/class-internals.h"
#include "metadata/class/class-lookup.h"
#include "metadata/class/class-members-query.h"
#include "metadata/class/class-methods-slots.h"
#include "metadata/image/image-storage.h"
#include "metadata/image/metadata-services.h"
#include "support/host-start.h"
#include "support/load-image.h"
#include "utils/diagnostics/vorn-error-services.h"
#include "vm/objects/object-layout.h"
#include "vm/domain/runtime-main.h"
#include "vm/domain/runtime-shutdown.h"
#include "vm/types/vtable.h"

namespace {

constexpr int32_t MAIN_RESULT = 17;  // what the fixtures' int-returning entry points return

std::string printed;
std::mutex compiled_mutex;
std::map<VornImage *, int> compiled;

void capture_print(const char *text) { printed += text; }

// Counts the methods compiled per image, then lets the JIT compile them.
void *counting_compile(VornMethod *method, uint32_t opt, VornError *error)
{
    {
        std::lock_guard<std::mutex> lock(compiled_mutex);
        compiled[m_class_get_image(method->klass)]++;
    }
    return vorn_jit_compile_method_inner(method, opt, error);
}

int compiled_in(VornAssembly *assembly)
{
    std::lock_guard<std::mutex> lock(compiled_mutex);
    return compiled[vorn_assembly_get_image_internal(assembly)];
}

class JitExec : public ::testing::Test {
protected:
    void SetUp() override
    {
        runtimeconfig_engine::start();
        printed.clear();
        vorn_jit_install_compile_method_inner(counting_compile);
        previous = vorneg_set_print_handler(capture_print);
        vorn_environment_exitcode_set(0);
    }
    void TearDown() override
    {
        vorneg_set_print_handler(previous);
        vorn_jit_install_compile_method_inner(vorn_jit_compile_method_inner);
    }
    static VornAssembly *open(const std::string &path)
    {
        VornAssemblyOpenRequest request;
        vorn_assembly_request_prepare_open(&request, vorn_alc_get_default());
        VornImageOpenStatus status;
        return vorn_assembly_request_open(path.c_str(), &request, &status);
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
        return test_host_start::load_image_from_memory(bytes.data(), static_cast<uint32_t>(bytes.size()),
                                                       std::string(name) + ".exe");
    }
    GPrintFunc previous;
};

// The runs EntryApp's Main counted.
int32_t entry_app_runs(VornAssembly *assembly)
{
    VornClass *klass = vorn_class_from_name(vorn_assembly_get_image_internal(assembly), "EntryApp", "Program");
    EXPECT_NE(klass, nullptr);
    VornError error;
    error_init(&error);
    VornVtable *vtable = vorn_class_vtable_checked(klass, &error);
    EXPECT_TRUE(is_ok(&error));
    VornClassField *field = vorn_class_get_field_from_name_full(klass, "runs", nullptr);
    EXPECT_NE(field, nullptr);
    if (!vtable || !field)
        return -1;
    return *reinterpret_cast<int32_t *>(static_cast<char *>(vorn_vtable_get_static_field_data(vtable)) + field->offset);
}

TEST_F(JitExec, AssemblyWithoutEntryPoint)
{
    std::string path = std::string(STARTUP_FIXTURE_DIR) + "/NoEntry.dll";
    VornAssembly *assembly = open(path);
    ASSERT_NE(assembly, nullptr);
    EXPECT_EQ(vorn_jit_exec(nullptr, assembly, 0, nullptr), 1);
    EXPECT_EQ(printed, "Assembly '" + std::string(vorn_image_get_filename(vorn_assembly_get_image_internal(assembly))) +
                           "' doesn't have an entry point.\n");
    EXPECT_EQ(vorn_environment_exitcode_get(), 1);
    EXPECT_EQ(compiled_in(assembly), 0);
}

TEST_F(JitExec, FailingModuleConstructorLeavesTheExitCode)
{
    VornAssembly *assembly = open(std::string(STARTUP_FIXTURE_DIR) + "/CctorApp.exe");
    ASSERT_NE(assembly, nullptr);
    EXPECT_EQ(vorn_jit_exec(nullptr, assembly, 0, nullptr), 1);
    EXPECT_EQ(printed.rfind("Failed to run module constructor due to ", 0), 0u) << printed;
    EXPECT_EQ(printed.back(), '\n');
    EXPECT_EQ(vorn_environment_exitcode_get(), 0);
    // Only the module constructor was compiled; Main never was.
    VornClass *program = vorn_class_from_name(vorn_assembly_get_image_internal(assembly), "CctorApp", "Program");
    ASSERT_NE(program, nullptr);
    VornError error;
    error_init(&error);
    VornMethod *main = vorn_class_get_method_from_name_checked(program, "Main", 0, 0, &error);
    ASSERT_NE(main, nullptr);
    EXPECT_EQ(vorn_jit_find_compiled_method(main), nullptr);
}

TEST_F(JitExec, EntryPointResultComesBack)
{
    VornAssembly *assembly = open(std::string(STARTUP_FIXTURE_DIR) + "/EntryApp.exe");
    ASSERT_NE(assembly, nullptr);
    char arg0[] = "first";
    char *argv[] = {arg0, nullptr};
    EXPECT_EQ(vorn_jit_exec(nullptr, assembly, 1, argv), MAIN_RESULT);
    EXPECT_EQ(entry_app_runs(assembly), 1);
    EXPECT_EQ(vorn_environment_exitcode_get(), MAIN_RESULT);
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
    EXPECT_EQ(compiled_in(vorn_image_get_assembly(image)), 0);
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
            EXPECT_EQ(result, void_main ? 0 : MAIN_RESULT);
            EXPECT_GE(compiled_in(assembly), 1);
            EXPECT_EQ(printed, "");
        } else {
            EXPECT_EQ(result, 1);
            EXPECT_EQ(compiled_in(assembly), 0);
            EXPECT_EQ(printed.rfind("The entry point method could not be loaded due to ", 0), 0u) << printed;
            EXPECT_EQ(vorn_environment_exitcode_get(), 1);
        }
    }
}

}  // namespace
