// What assembly loading uses of other layers that no header of theirs declares: the runtime
// core's profiler events for assemblies, which the runtime core defines; and the raw walk over an
// assembly's custom attribute rows, which the custom-attribute layer of this directory defines
// (custom-attrs-walk.cpp). The root context's hooks and the file-not-found error are reached
// through the runtime core's headers, included by each caller.
#pragma once

#include <cstdint>

#include "utils/diagnostics/vorn-error.h"

struct VornAssembly;
struct VornImage;

// Runtime core: profiler events of an assembly's life.
void vorn_profiler_raise_assembly_loading(VornAssembly *assembly);
void vorn_profiler_raise_assembly_loaded(VornAssembly *assembly);
void vorn_profiler_raise_assembly_unloading(VornAssembly *assembly);
void vorn_profiler_raise_assembly_unloaded(VornAssembly *assembly);

// Custom attributes: the raw rows of an assembly, without resolving anything. The callback gets
// (image, TypeRef resolution scope or 0, namespace, name, constructor token, the row's three
// columns, user data) and returns true to stop.
typedef bool (*VornAssemblyMetadataCustomAttrIterFunc)(VornImage *image, uint32_t typeref_scope_token,
                                                       const char *nspace, const char *name, uint32_t method_token,
                                                       uint32_t *cols, void *user_data);
void vorn_assembly_metadata_foreach_custom_attr(VornAssembly *assembly, VornAssemblyMetadataCustomAttrIterFunc func,
                                                void *user_data);
