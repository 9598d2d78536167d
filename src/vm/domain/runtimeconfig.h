// The runtime properties handed to the managed AppContext: the host's key/value strings and the
// pairs of the binary runtime configuration (runtimeconfig.bin), registered before the runtime
// starts and installed once by runtime initialisation (decoding: vm/runtimeconfig-pairs.h).
#pragma once

#include <cstddef>
#include <cstdint>

enum : uint32_t {
    VORNVM_RUNTIMECONFIG_FILE = 0,
    VORNVM_RUNTIMECONFIG_DATA = 1,
};

// The host's record; it owns the record and the path until the clean-up callback runs.
struct VornvmRuntimeConfigArguments {
    uint32_t kind;
    union {
        const char *path;
        const char *data;
    } runtimeconfig;
    uint32_t data_len;  // kind 1 only
};
static_assert(offsetof(VornvmRuntimeConfigArguments, runtimeconfig) == 8);
static_assert(offsetof(VornvmRuntimeConfigArguments, data_len) == 16);

typedef void (*VornvmRuntimeConfigCleanup)(VornvmRuntimeConfigArguments *args, void *user_data);

// Keeps copies of count UTF-8 keys and values (a null entry stays null).
void vorn_runtime_register_appctx_properties(int count, const char **keys, const char **values);
// Keeps the three pointers unchanged.
void vorn_runtime_register_runtimeconfig_json_properties(VornvmRuntimeConfigArguments *args,
                                                         VornvmRuntimeConfigCleanup cleanup, void *user_data);
// Hands everything registered to AppContext.Setup, then releases it.
void vorn_runtime_install_appctx_properties(void);
