// What the image and metadata reader uses of other layers that no header of theirs declares: the
// runtime core's profiler events and shutdown flag and reflection emit's dynamic images, defined
// outside this directory, and the assemblies' close steps, defined by a later layer of this
// directory (assembly.cpp). Functions a defining header declares (the load contexts' image
// registries, the type system's parsers, the error setters, the wrapper caches) are reached
// through that header, included by each caller.
#pragma once

#include <cstdint>

#include "eglib/ghashtable.h"
#include "utils/diagnostics/vorn-error.h"

struct VornAssembly;
struct VornDynamicImage;
struct VornImage;

// Runtime core: profiler events of the image's life. Each raises the event to every profiler
// that has a callback for it and does nothing when none has.
void vorn_profiler_raise_image_loading(VornImage *image);
void vorn_profiler_raise_image_loaded(VornImage *image);
void vorn_profiler_raise_image_failed(VornImage *image);
void vorn_profiler_raise_image_unloading(VornImage *image);
void vorn_profiler_raise_image_unloaded(VornImage *image);

// Assemblies: the two close steps, and the image an assembly was loaded from. A reference
// slot that could not be loaded holds REFERENCE_MISSING.
#define REFERENCE_MISSING ((VornAssembly *)(intptr_t)-1)
bool vorn_assembly_close_except_image_pools(VornAssembly *assembly);
void vorn_assembly_close_finish(VornAssembly *assembly);
VornImage *vorn_assembly_get_image_internal(VornAssembly *assembly);

