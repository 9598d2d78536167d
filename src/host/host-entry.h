// The host's entry points into the engine before managed code runs: the runtime properties
// (path lists, the trusted platform assemblies, the platform-invoke override), the runtime
// configuration argument, and the preload hook that finds assemblies in the trusted list.
// Everything built here lives for the whole process and is immutable after vornvm_initialize.
#pragma once

#include <cstdint>

#include "utils/diagnostics/vorn-error.h"
#include "vm/domain/runtimeconfig.h"

struct VornAssembly;
struct VornAssemblyLoadContext;
struct VornAssemblyName;

// A value split at ':': count is the number of leading entries that are non-empty (an empty
// entry ends it, although entries holds what follows, then a null).
struct VornPathList {
    uint32_t count;
    char **entries;
};

struct VornTrustedAssemblies {
    uint32_t count;
    char **basenames;             // count file names, then null
    int32_t *basename_lens;       // count lengths, then 0
    char **assembly_filepaths;    // the value split at ':'
};

// Builds list from value, freeing what list held (a zeroed list holds nothing).
void vorn_path_list_build(VornPathList *list, const char *value);
VornTrustedAssemblies *vorn_trusted_assemblies_build(const char *value);
void vorn_trusted_assemblies_free(VornTrustedAssemblies *list);

extern "C" int vornvm_initialize(int propertyCount, const char **propertyKeys, const char **propertyValues);
extern "C" int vornvm_runtimeconfig_initialize(VornvmRuntimeConfigArguments *arg, VornvmRuntimeConfigCleanup cleanup,
                                               void *user_data);

// The preload hook over the trusted list (user data); load context and search path ignored.
VornAssembly *vorn_core_preload_hook(VornAssemblyLoadContext *alc, VornAssemblyName *aname, char **assemblies_path,
                                     void *user_data, VornError *error);

// The lists vornvm_initialize kept (count 0 when the property was absent).
const VornPathList *vorn_host_app_paths(void);
const VornPathList *vorn_host_native_search_directories(void);
const VornPathList *vorn_host_platform_resource_roots(void);
VornTrustedAssemblies *vorn_host_trusted_assemblies(void);
