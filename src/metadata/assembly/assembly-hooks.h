// The three process-wide hook lists loading consults (preload, search and load hooks), the
// assembly search path (VORN_PATH and the host's directories), and the raw-attribute callback
// that recognises reference assemblies. The friend and JIT-optimizer answers come with it
// (metadata/assembly-friends.h).
// Hook lists are written during start-up only and read without a lock; they are consulted from
// the head, and a hook goes to the head unless installed with the append flag.
#pragma once

#include <cstdint>

#include "metadata/assembly/assembly-friends.h"
#include "utils/diagnostics/vorn-error.h"

struct VornAssembly;
struct VornAssemblyLoadContext;
struct VornAssemblyName;
struct VornImage;

typedef void (*VornAssemblyLoadFunc)(VornAssemblyLoadContext *alc, VornAssembly *assembly, void *user_data,
                                     VornError *error);
typedef VornAssembly *(*VornAssemblySearchFunc)(VornAssemblyLoadContext *alc, VornAssembly *requesting,
                                                VornAssemblyName *aname, bool postload, void *user_data,
                                                VornError *error);
typedef VornAssembly *(*VornAssemblyPreLoadFunc)(VornAssemblyLoadContext *alc, VornAssemblyName *aname,
                                                 char **assemblies_path, void *user_data, VornError *error);
typedef VornAssembly *(*VornAssemblyLegacyPreLoadFunc)(VornAssemblyName *aname, char **assemblies_path,
                                                       void *user_data);

void vorn_install_assembly_load_hook_v2(VornAssemblyLoadFunc func, void *user_data, bool append);
void vorn_install_assembly_search_hook_v2(VornAssemblySearchFunc func, void *user_data, bool postload, bool append);
void vorn_install_assembly_preload_hook_v2(VornAssemblyPreLoadFunc func, void *user_data, bool append);
extern "C" void vorn_install_assembly_preload_hook(VornAssemblyLegacyPreLoadFunc func, void *user_data);

void vorn_assembly_invoke_load_hook_internal(VornAssemblyLoadContext *alc, VornAssembly *assembly);
VornAssembly *vorn_assembly_invoke_search_hook_internal(VornAssemblyLoadContext *alc, VornAssembly *requesting,
                                                        VornAssemblyName *aname, bool postload);
VornAssembly *invoke_assembly_preload_hook(VornAssemblyLoadContext *alc, VornAssemblyName *aname,
                                           char **assemblies_path);

// Removes every installed hook; only for tests, which install their own recording hooks.
void vorn_assembly_hooks_reset_for_tests(void);

extern "C" void vorn_set_assemblies_path(const char *path);
void vorn_set_assemblies_path_direct(char **path);
// The current search path (NULL-terminated, or NULL when none is set); owned by this module.
char **vorn_assemblies_get_path(void);
void vorn_assemblies_init(void);

// The raw-attribute callback that recognises a reference assembly: for an attribute of class
// "ReferenceAssemblyAttribute" in "System.Runtime.CompilerServices" it sets *(bool *)user_data
// and stops the walk.
bool has_reference_assembly_attribute_iterator(VornImage *image, uint32_t typeref_scope_token, const char *nspace,
                                               const char *name, uint32_t method_token, uint32_t *cols,
                                               void *user_data);
