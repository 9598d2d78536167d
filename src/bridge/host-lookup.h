// Finding the application's files in its bundle: resources of an assembly under a fixed set of
// roots and name variants, assemblies opened (and registered with the managed registrar), the
// engine's assembly preload and precompiled-data hooks, and the platform-invoke override that
// binds targets inside the executable itself. Names and cultures come from metadata and managed
// code: a name holding '/' or "..", a culture holding anything but letters, digits and '-', or a
// name too long for the lookup's buffers is never found, so no path leaves the bundle's roots.
// The functions keep no state besides the cached bundle paths and use only stack buffers.
#pragma once

#include <stddef.h>

#include "bridge/bridge-types.h"

struct VornAssemblyName;

QUORVEX_BEGIN_DECLS

// The runtime identifier of this platform: per-identifier directories of the bundle are named so.
#define QUORVEX_RUNTIME_IDENTIFIER "maccatalyst-x64"
// Every path buffer of the lookup has this size.
#define QUORVEX_PATH_BUFFER_SIZE 1024
// Assembly names of this length or more are not found by the bundle search.
#define QUORVEX_ASSEMBLY_NAME_BUFFER_SIZE 256

bool quorvex_locate_assembly_resource_for_root(const char *root, const char *culture, const char *resource, char *path,
                                               size_t path_size);
bool quorvex_locate_assembly_resource(const char *assembly_name, const char *culture, const char *resource, char *path,
                                      size_t path_size);
bool quorvex_locate_assembly_resource_for_name(struct VornAssemblyName *name, const char *resource, char *path,
                                               size_t path_size);
bool quorvex_locate_app_resource(const char *resource, char *path, size_t path_size);
// Copies name into buffer without a final ".exe" or ".dll"; copies nothing (buffer[0] = 0 when
// size > 0) when the name does not fit.
void quorvex_get_assembly_name_without_extension(const char *name, char *buffer, size_t size);

// Finds and opens an assembly of the application; the process ends when it cannot.
struct VornAssembly *quorvex_open_assembly(const char *name);
struct VornAssembly *quorvex_open_and_register(const char *name, GCHandle *exception_gchandle);

struct VornAssembly *quorvex_assembly_preload_hook(struct VornAssemblyName *name, char **assemblies_path,
                                                   void *user_data);
void *quorvex_load_aot_data(struct VornAssembly *assembly, int size, void *user_data, void **out_handle);
void quorvex_free_aot_data(struct VornAssembly *assembly, int size, void *user_data, void *handle);
// The engine's precompiled-code loader takes these hooks; while it is not linked in, nothing is
// installed and no precompiled data is asked for.
void quorvex_install_aot_data_hooks(void);

void *quorvex_pinvoke_override(const char *library_name, const char *entry_point);

QUORVEX_END_DECLS
