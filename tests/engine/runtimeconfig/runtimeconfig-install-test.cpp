// Installing the runtime properties: AppContext.Setup of our core library is found and handed
// the host's pairs then the configuration's (from a mapped file or from memory), through the
// engine's runtime invoke, with a recorder in front of it that keeps the arguments Setup receives
// and whether the file is mapped then; the host's clean-up runs once, after Setup, with the file
// already unmapped; everything registered is forgotten afterwards. Setup itself runs for real.
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>
#include <unistd.h>
#include <vector>

#include "eglib/glib.h"
#include "metadata/class/class-members-query.h"
#include "metadata/class/method-sig-body.h"
#include "engine/runtimeconfig/engine-start.h"
#include "vm/types/class-init.h"
#include "metadata/hooks/runtime-callbacks.h"
#include "vm/objects/runtime-invoke.h"
#include "vm/domain/runtimeconfig.h"
#include "vm/objects/object-layout.h"
#include "vm/objects/object.h"
#include "vm/objects/string.h"
#include "vm/types/vtable.h"
#include "metadata/class/class-lookup.h"
#include "utils/diagnostics/vorn-error-services.h"
#include "utils/diagnostics/vorn-error.h"

namespace {

struct SetupCall {
    std::string method;
    std::vector<std::string> keys, values;
    int32_t count;
};
std::vector<std::string> events;
std::vector<SetupCall> setup_calls;
std::string config_path;

std::string text_of(const char16_t *text)
{
    if (!text)
        return "<null>";
    char *utf8 = vorneg_g_utf16_to_utf8(text, -1, nullptr, nullptr, nullptr);
    std::string result = utf8 ? utf8 : "";
    vorneg_g_free(utf8);
    return result;
}

// The strings of AppContext's static string[] field name, as the managed Setup stored them.
std::vector<std::string> app_context_strings(const char *name)
{
    VornClass *app_context = vorn_class_from_name(vorn_defaults.corlib, "System", "AppContext");
    VornError error;
    error_init(&error);
    VornVtable *vtable = vorn_class_vtable_checked(app_context, &error);
    EXPECT_TRUE(is_ok(&error));
    VornClassField *field = vorn_class_get_field_from_name_full(app_context, name, nullptr);
    EXPECT_NE(field, nullptr) << name;
    std::vector<std::string> result;
    if (!vtable || !field)
        return result;
    auto *array = *reinterpret_cast<VornArray **>(static_cast<char *>(vorn_vtable_get_static_field_data(vtable)) +
                                                 field->offset);
    if (!array)
        return result;
    for (uintptr_t i = 0; i < array->max_length; i++) {
        auto *string = *reinterpret_cast<VornString **>(vorn_array_addr_with_size(array, sizeof(void *), i));
        char *text = string ? vorn_string_to_utf8(string) : nullptr;
        result.emplace_back(string ? (text ? text : "") : "<null>");
        vorneg_g_free(text);
    }
    return result;
}

bool path_is_mapped(const std::string &path)
{
    std::ifstream maps("/proc/self/maps");
    std::string line;
    while (std::getline(maps, line))
        if (line.find(path) != std::string::npos)
            return true;
    return false;
}

// In front of the engine's runtime invoke: Setup's three arguments are the key array, the value
// array and the address of the count.
VornObject *record_setup(VornMethod *method, void *obj, void **params, VornObject **exc, VornError *error)
{
    SetupCall call;
    VornClass *klass = vorn_method_get_class(method);
    call.method = std::string(vorn_class_get_namespace(klass)) + "." + vorn_class_get_name(klass) + ":" +
                  vorn_method_get_name(method);
    auto **keys = static_cast<char16_t **>(params[0]);
    auto **values = static_cast<char16_t **>(params[1]);
    call.count = *static_cast<int32_t *>(params[2]);
    EXPECT_NE(keys, nullptr);
    EXPECT_NE(values, nullptr);
    for (int32_t i = 0; i < call.count; i++) {
        call.keys.push_back(text_of(keys[i]));
        call.values.push_back(text_of(values[i]));
    }
    setup_calls.push_back(call);
    events.push_back(path_is_mapped(config_path) ? "setup mapped" : "setup unmapped");
    return runtimeconfig_engine::engine_invoke()(method, obj, params, exc, error);
}

void record_cleanup(VornvmRuntimeConfigArguments *args, void *user_data)
{
    events.push_back(std::string("cleanup ") + static_cast<const char *>(user_data) + " kind " +
                     std::to_string(args->kind) + (path_is_mapped(config_path) ? " mapped" : " unmapped"));
}

class RuntimeConfigInstall : public ::testing::Test {
protected:
    void SetUp() override
    {
        runtimeconfig_engine::start();
        // Start-up tests of this binary register properties they never install: forget them, so
        // each test sees only what it registers.
        vorn_runtime_register_appctx_properties(0, nullptr, nullptr);
        vorn_runtime_register_runtimeconfig_json_properties(nullptr, nullptr, nullptr);
        events.clear();
        setup_calls.clear();
        runtimeconfig_engine::install_invoke(record_setup);
        char name[] = "/tmp/runtimeconfig-test-XXXXXX";
        int fd = mkstemp(name);
        ASSERT_GE(fd, 0);
        close(fd);
        config_path = name;
    }
    void TearDown() override
    {
        runtimeconfig_engine::restore_invoke();
        unlink(config_path.c_str());
    }
    void write_config(const std::vector<uint8_t> &bytes)
    {
        std::ofstream out(config_path, std::ios::binary);
        out.write(reinterpret_cast<const char *>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    }
};

const std::vector<uint8_t> two_pairs = {0x02, 0x03, 'd', 'u', 'p', 0x04, 'f', 'i', 'l', 'e',
                                        0x01, 'z', 0x00};

TEST_F(RuntimeConfigInstall, FileAndHostPairsReachSetupOnce)
{
    write_config(two_pairs);
    const char *keys[] = {"dup", "APP_PATHS"};
    const char *values[] = {"host", nullptr};
    vorn_runtime_register_appctx_properties(2, keys, values);
    VornvmRuntimeConfigArguments args{};
    args.kind = VORNVM_RUNTIMECONFIG_FILE;
    args.runtimeconfig.path = config_path.c_str();
    static char user_data[] = "ud";
    vorn_runtime_register_runtimeconfig_json_properties(&args, record_cleanup, user_data);
    vorn_runtime_install_appctx_properties();

    ASSERT_EQ(setup_calls.size(), 1u);
    const SetupCall &call = setup_calls[0];
    EXPECT_EQ(call.method, "System.AppContext:Setup");
    EXPECT_EQ(call.count, 4);
    EXPECT_EQ(call.keys, (std::vector<std::string>{"dup", "APP_PATHS", "dup", "z"}));
    EXPECT_EQ(call.values, (std::vector<std::string>{"host", "<null>", "file", ""}));
    EXPECT_EQ(events, (std::vector<std::string>{"setup mapped", "cleanup ud kind 0 unmapped"}));
    // The managed Setup kept the keys.
    EXPECT_EQ(app_context_strings("property_keys"), (std::vector<std::string>{"dup", "APP_PATHS", "dup", "z"}));

    // Everything was forgotten: a second install passes nothing and calls no clean-up.
    events.clear();
    vorn_runtime_install_appctx_properties();
    ASSERT_EQ(setup_calls.size(), 2u);
    EXPECT_EQ(setup_calls[1].count, 0);
    EXPECT_EQ(events, (std::vector<std::string>{"setup unmapped"}));
}

TEST_F(RuntimeConfigInstall, DataInMemoryIsBoundedByItsLength)
{
    // The count claims three pairs and a second pair follows in memory past the stated length.
    std::vector<uint8_t> bytes = {0x03, 0x01, 'a', 0x01, '1', 0x01, 'b', 0x01, '2'};
    VornvmRuntimeConfigArguments args{};
    args.kind = VORNVM_RUNTIMECONFIG_DATA;
    args.runtimeconfig.data = reinterpret_cast<const char *>(bytes.data());
    args.data_len = 5;
    static char user_data[] = "mem";
    vorn_runtime_register_runtimeconfig_json_properties(&args, record_cleanup, user_data);
    vorn_runtime_install_appctx_properties();
    ASSERT_EQ(setup_calls.size(), 1u);
    EXPECT_EQ(setup_calls[0].keys, (std::vector<std::string>{"a"}));
    EXPECT_EQ(setup_calls[0].values, (std::vector<std::string>{"1"}));
    EXPECT_EQ(events, (std::vector<std::string>{"setup unmapped", "cleanup mem kind 1 unmapped"}));
}

TEST_F(RuntimeConfigInstall, NothingRegisteredPassesEmptyArrays)
{
    vorn_runtime_install_appctx_properties();
    ASSERT_EQ(setup_calls.size(), 1u);
    EXPECT_EQ(setup_calls[0].count, 0);
    EXPECT_TRUE(events == std::vector<std::string>{"setup unmapped"});
}

VornObject *failing_setup(VornMethod *, void *, void **, VornObject **, VornError *error)
{
    vorn_error_set_execution_engine(error, "setup refused");
    return nullptr;
}

// A configuration argument the runtime cannot read, or a Setup that fails, ends the process with
// the condition it checks; each case runs in its own child.
TEST_F(RuntimeConfigInstall, UnreadableArgumentOrFailingSetupIsFatal)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    struct Case {
        uint32_t kind;
        const char *path;
        bool failing_setup;
        const char *message;
    };
    std::string missing = config_path + ".absent";
    const Case cases[] = {
        {VORNVM_RUNTIMECONFIG_FILE, missing.c_str(), false, "condition `\\*file_map' not met"},
        {VORNVM_RUNTIMECONFIG_FILE, config_path.c_str(), false, "condition `file_len > 0' not met"},
        {7, config_path.c_str(), false, "should not be reached"},
        {VORNVM_RUNTIMECONFIG_DATA, nullptr, true,
         "condition `is_ok \\(error\\)' not met, function:vorn_runtime_install_appctx_properties, setup refused"},
    };
    for (const Case &c : cases) {
        auto child = [&c] {
            static VornvmRuntimeConfigArguments args{};
            args.kind = c.kind;
            args.runtimeconfig.path = c.path;
            vorn_runtime_register_runtimeconfig_json_properties(&args, nullptr, nullptr);
            if (c.failing_setup)
                runtimeconfig_engine::install_invoke(failing_setup);
            vorn_runtime_install_appctx_properties();
        };
        // The file at config_path is empty here.
        EXPECT_DEATH(child(), c.message) << c.kind;
    }
}

}  // namespace

