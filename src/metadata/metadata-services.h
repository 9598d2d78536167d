// What the image and metadata reader uses of other layers. The runtime core (profiler events,
// error setters, shutdown flag), the marshalling layer (wrapper caches) and reflection emit
// (dynamic images) define theirs outside this directory. The rest are defined by later layers
// of this directory: the load contexts' image registries (assembly-load-context.cpp), the
// assemblies' close steps (assembly.cpp), and the type system's class, method, type and
// marshalling-descriptor parsers (class-lookup.cpp, loader.cpp, type-signature.cpp,
// metadata-types.cpp, marshal-descriptor.cpp).
#pragma once

#include <cstdint>

#include "eglib/ghashtable.h"
#include "utils/vorn-error.h"

struct VornAssembly;
struct VornAssemblyLoadContext;
struct VornClass;
struct VornDynamicImage;
struct VornGenericContainer;
struct VornGenericContext;
struct VornImage;
struct VornLoadedImages;
struct VornMarshalSpec;
struct VornMethod;
struct VornType;
struct VornWrapperCaches;

// Runtime core: profiler events of the image's life. Each raises the event to every profiler
// that has a callback for it and does nothing when none has.
void vorn_profiler_raise_image_loading(VornImage *image);
void vorn_profiler_raise_image_loaded(VornImage *image);
void vorn_profiler_raise_image_failed(VornImage *image);
void vorn_profiler_raise_image_unloading(VornImage *image);
void vorn_profiler_raise_image_unloaded(VornImage *image);

// Runtime core: a bad-image error (code 5) whose first argument is the image's assembly name
// (or the given name); and the shutting-down flag.
void vorn_error_set_bad_image(VornError *error, VornImage *image, const char *format, ...) G_GNUC_PRINTF(3, 4);
void vorn_error_set_bad_image_by_name(VornError *error, const char *image_name, const char *format, ...)
    G_GNUC_PRINTF(3, 4);
bool vorn_runtime_is_shutting_down(void);

// Load contexts: each holds one registry of loaded images, a table by image name and a table
// by assembly name (string keys, neither keys nor values owned). Removal drops one reference
// of the image under the images lock and answers true when it was the last.
VornAssemblyLoadContext *vorn_alc_get_default(void);
VornLoadedImages *vorn_alc_get_loaded_images(VornAssemblyLoadContext *alc);
GHashTable *vorn_loaded_images_get_hash(VornLoadedImages *li);
GHashTable *vorn_loaded_images_get_by_name_hash(VornLoadedImages *li);
bool vorn_loaded_images_remove_image(VornImage *image);

// Assemblies: the two close steps, and the image an assembly was loaded from. A reference
// slot that could not be loaded holds REFERENCE_MISSING.
#define REFERENCE_MISSING ((VornAssembly *)(intptr_t)-1)
bool vorn_assembly_close_except_image_pools(VornAssembly *assembly);
void vorn_assembly_close_finish(VornAssembly *assembly);
VornImage *vorn_assembly_get_image_internal(VornAssembly *assembly);

// Marshalling layer: destroys each wrapper hash table of the record that exists.
void vorn_wrapper_caches_free(VornWrapperCaches *cache);

// Reflection emit: frees the dynamic parts of an image it built (first close step), then the
// record itself (second step).
void vorn_dynamic_image_free(VornDynamicImage *image);
void vorn_dynamic_image_free_image(VornDynamicImage *image);

// Type system: classes and methods by token, transient type parsing for method locals, and
// marshalling descriptors.
VornClass *vorn_class_get_checked(VornImage *image, uint32_t type_token, VornError *error);
VornClass *vorn_class_get_and_inflate_typespec_checked(VornImage *image, uint32_t type_token,
                                                       VornGenericContext *context, VornError *error);
VornMethod *vorn_get_method_checked(VornImage *image, uint32_t token, VornClass *klass,
                                    VornGenericContext *context, VornError *error);
VornType *vorn_metadata_parse_type_internal(VornImage *image, VornGenericContainer *container, uint16_t attrs,
                                            bool transient, const char *ptr, const char **rptr, VornError *error);
void vorn_metadata_free_type(VornType *type);
const char *vorn_metadata_get_marshal_info(VornImage *image, uint32_t idx, bool is_field);
VornMarshalSpec *vorn_metadata_parse_marshal_spec_full(VornImage *image, VornImage *parent_image, const char *ptr);
