// Registration and installation of the runtime properties: the host's copies and the
// configuration argument are kept until runtime initialisation maps (or takes) the
// configuration bytes, hands everything to AppContext.Setup, unmaps, runs the host's clean-up
// and forgets it all. Mapped files and in-memory data are both bounded by their length.
#include "vm/domain/runtimeconfig.h"

#include <cstring>

#include "eglib/glib.h"
#include "metadata/class/class-lookup.h"
#include "metadata/class/class-methods-slots.h"
#include "metadata/class/class-services.h"
#include "utils/memory/vorn-mmap.h"
#include "vm/types/class-init.h"
#include "vm/objects/runtime-invoke.h"
#include "vm/domain/runtimeconfig-pairs.h"

namespace {

// Collects what the host registers before start-up and delivers it in one pass to the managed
// setup method. The two register functions fill one shared record, in either order; installation
// reads the configuration bytes from a mapped file or from memory, builds the UTF-16 arrays,
// invokes the method and then releases everything. The key and value strings are owned copies,
// while the configuration argument, callback and user data stay the host's pointers.
struct RegisteredProperties {
    int count;
    char **keys;
    char **values;
    VornvmRuntimeConfigArguments *args;
    VornvmRuntimeConfigCleanup cleanup;
    void *user_data;
};
RegisteredProperties registered;

VornClass *appcontext_class;

// A non-null file means the bytes are a mapping that must be undone; for in-memory data file stays
// null and the bytes remain the host's.
struct ConfigBytes {
    const uint8_t *data;
    size_t length;
    VornFileMap *file;
    void *mapping;
    void *mapping_handle;
};

ConfigBytes map_config(VornvmRuntimeConfigArguments *args)
{
    ConfigBytes bytes{};
    if (!args)
        return bytes;
    if (args->kind == VORNVM_RUNTIMECONFIG_DATA) {
        bytes.data = reinterpret_cast<const uint8_t *>(args->runtimeconfig.data);
        // A null data pointer forces the length to 0, whatever data_len says, so the decoder sees
        // no configuration.
        bytes.length = bytes.data ? args->data_len : 0;
        return bytes;
    }
    if (args->kind != VORNVM_RUNTIMECONFIG_FILE)
        g_assert_not_reached();
    VornFileMap *file_map = vorn_file_map_open(args->runtimeconfig.path);
    if (!file_map)
        vorn_assertion_message(__FILE__, __LINE__, "*file_map");
    uint64_t file_len = vorn_file_map_size(file_map);
    // An empty file stops here, before a mapping of length zero is attempted.
    g_assert(file_len > 0);
    void *buffer = vorn_file_map(file_len, VORN_MMAP_READ | VORN_MMAP_PRIVATE, vorn_file_map_fd(file_map), 0,
                                 &bytes.mapping_handle);
    g_assert(buffer);
    bytes.data = static_cast<const uint8_t *>(buffer);
    bytes.length = file_len;
    bytes.file = file_map;
    bytes.mapping = buffer;
    return bytes;
}

// Does nothing for in-memory or absent configuration. Clearing file at the end makes a second call
// harmless.
void unmap_config(ConfigBytes *bytes)
{
    if (!bytes->file)
        return;
    vorn_file_unmap(bytes->mapping, bytes->mapping_handle);
    vorn_file_map_close(bytes->file);
    bytes->file = nullptr;
}

VornMethod *appcontext_setup_method(void)
{
    if (!appcontext_class)
        appcontext_class = vorn_class_load_from_name(vorn_get_corlib(), "System", "AppContext");
    VornError error;
    error_init(&error);
    VornMethod *setup = vorn_class_get_method_from_name_checked(appcontext_class, "Setup", 3, 0, &error);
    // The lookup error's details are dropped; a failed lookup shows up as a null method in the
    // assertion below.
    vorn_error_cleanup(&error);
    g_assert(setup);
    return setup;
}

// Frees only the copied strings and their arrays. The reset also forgets the host's three pointers
// without freeing them, and leaves a record that can be freed again or refilled.
void free_registered(void)
{
    for (int i = 0; i < registered.count; i++) {
        vorneg_g_free(registered.keys[i]);
        vorneg_g_free(registered.values[i]);
    }
    vorneg_g_free(registered.keys);
    vorneg_g_free(registered.values);
    registered = RegisteredProperties{};
}

}  // namespace

void vorn_runtime_register_appctx_properties(int count, const char **keys, const char **values)
{
    // A repeated registration replaces the earlier copies, which nothing else holds.
    VornvmRuntimeConfigArguments *args = registered.args;
    VornvmRuntimeConfigCleanup cleanup = registered.cleanup;
    void *user_data = registered.user_data;
    // This clears the whole record, so the configuration pointers are saved before it and put back
    // after it; otherwise registering properties second would lose the configuration.
    free_registered();
    registered.args = args;
    registered.cleanup = cleanup;
    registered.user_data = user_data;
    registered.count = count > 0 ? count : 0;
    // One extra zeroed slot keeps the array non-empty: a count of 0 gives one null slot, a count
    // of 2 gives three with the last null.
    registered.keys = g_new0(char *, registered.count + 1);
    registered.values = g_new0(char *, registered.count + 1);
    for (int i = 0; i < registered.count; i++) {
        registered.keys[i] = keys[i] ? vorneg_strdup(keys[i]) : nullptr;
        registered.values[i] = values[i] ? vorneg_strdup(values[i]) : nullptr;
    }
}

void vorn_runtime_register_runtimeconfig_json_properties(VornvmRuntimeConfigArguments *args,
                                                         VornvmRuntimeConfigCleanup cleanup, void *user_data)
{
    registered.args = args;
    registered.cleanup = cleanup;
    registered.user_data = user_data;
}

void vorn_runtime_install_appctx_properties(void)
{
    ConfigBytes bytes = map_config(registered.args);
    VornMethod *setup = appcontext_setup_method();
    VornAppContextProperties properties;
    vorn_appctx_properties_build(registered.count, registered.keys, registered.values, bytes.data, bytes.length,
                                 &properties);
    // The two arrays are passed as the pointers they are, while the integer count is passed by its
    // address.
    void *params[3] = {properties.keys, properties.values, &properties.count};
    VornError error;
    error_init(&error);
    vorn_runtime_invoke_checked(setup, nullptr, params, &error);
    if (!is_ok(&error))
        vorneg_assertion_message("* Assertion at %s:%d, condition `is_ok (error)' not met, function:%s, %s\n", __FILE__,
                                 __LINE__, "vorn_runtime_install_appctx_properties", vorn_error_get_message(&error));
    // The order matters: the bytes are needed until the build above is done, and the mapping must
    // go before the host's callback, which may release the record and path. The callback reads its
    // arguments from the registered record, so that is reset last.
    unmap_config(&bytes);
    if (registered.cleanup)
        registered.cleanup(registered.args, registered.user_data);
    vorn_appctx_properties_free(&properties);
    free_registered();
}
