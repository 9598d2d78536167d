// What assembly loading uses of other layers: the runtime core's profiler events for
// assemblies, its root-context hooks and file-not-found error, which the runtime core defines;
// and the raw walk over an assembly's custom attribute rows, which the custom-attribute layer of
// this directory defines (custom-attrs-walk.cpp).
#pragma once

#include <cstdint>

#include "utils/vorn-error.h"

struct VornAssembly;
struct VornAssemblyLoadContext;
struct VornAssemblyName;
struct VornImage;

// Runtime core: profiler events of an assembly's life.
void vorn_profiler_raise_assembly_loading(VornAssembly *assembly);
void vorn_profiler_raise_assembly_loaded(VornAssembly *assembly);
void vorn_profiler_raise_assembly_unloading(VornAssembly *assembly);
void vorn_profiler_raise_assembly_unloaded(VornAssembly *assembly);

// Runtime core: the root load context's hooks, installed by runtime initialisation.
void vorn_domain_fire_assembly_load(VornAssemblyLoadContext *alc, VornAssembly *assembly, void *user_data,
                                    VornError *error);
VornAssembly *vorn_domain_assembly_search(VornAssemblyLoadContext *alc, VornAssembly *requesting,
                                          VornAssemblyName *aname, bool postload, void *user_data, VornError *error);
VornAssembly *vorn_domain_assembly_postload_search(VornAssemblyLoadContext *alc, VornAssembly *requesting,
                                                   VornAssemblyName *aname, bool postload, void *user_data,
                                                   VornError *error);
VornAssembly *vorn_domain_assembly_preload(VornAssemblyLoadContext *alc, VornAssemblyName *aname,
                                           char **assemblies_path, void *user_data, VornError *error);
void vorn_error_set_simple_file_not_found(VornError *error, const char *assembly_name);

// Custom attributes: the raw rows of an assembly, without resolving anything. The callback gets
// (image, TypeRef resolution scope or 0, namespace, name, constructor token, the row's three
// columns, user data) and returns true to stop.
typedef bool (*VornAssemblyMetadataCustomAttrIterFunc)(VornImage *image, uint32_t typeref_scope_token,
                                                       const char *nspace, const char *name, uint32_t method_token,
                                                       uint32_t *cols, void *user_data);
void vorn_assembly_metadata_foreach_custom_attr(VornAssembly *assembly, VornAssemblyMetadataCustomAttrIterFunc func,
                                                void *user_data);
