// The calls the type system makes into the layers above it (the collector, the runtime core,
// reflection, the dynamic-code builders and marshalling), as one table start-up installs before
// the first image is loaded. The metadata library calls those layers only through this table.
// Invariant: every entry is non-null once installed; before that (test binaries that never start
// the runtime) each call answers as if the layer above had nothing to say (no handle, no
// assembly, no wrapper, no overrides), and the few that cannot answer are fatal.
#pragma once

#include <cstdint>

#include "utils/diagnostics/vorn-error-services.h"

struct VornAssembly;
struct VornAssemblyLoadContext;
struct VornAssemblyName;
struct VornClass;
struct VornContext;
struct VornDynamicImage;
struct VornGenericContext;
struct VornImage;
struct VornMethod;
struct VornMethodSignature;
struct VornMethodAuxInfo;
struct VornObject;
struct VornType;
struct VornWrapperCaches;

struct VornMetadataUpcalls {
    // The collector: strong handles held by load contexts and memory managers.
    VornGCHandle (*gchandle_new)(VornObject *obj, bool pinned);
    void (*gchandle_free)(VornGCHandle handle);

    // The runtime core.
    void (*walk_stack_with_ctx)(void *func, VornContext *ctx, int flags, void *user_data);
    char *(*runtime_get_aotid)(void);
    bool (*runtime_is_shutting_down)(void);
    // The managed load context's three resolve callbacks; null when managed code found nothing.
    VornAssembly *(*alc_resolve_using_load)(VornAssemblyLoadContext *alc, VornAssemblyName *aname);
    VornAssembly *(*alc_resolve_using_resolving_event)(VornAssemblyLoadContext *alc, VornAssemblyName *aname);
    VornAssembly *(*alc_resolve_using_resolve_satellite)(VornAssemblyLoadContext *alc, VornAssemblyName *aname);

    // Reflection: a type named in a custom-attribute blob.
    VornType *(*type_from_name)(char *name, VornAssemblyLoadContext *alc, VornImage *image, VornError *error);

    // The dynamic-code builders: images built at run time and the classes they define.
    void (*dynamic_image_free)(VornDynamicImage *image);
    void (*dynamic_image_free_image)(VornDynamicImage *image);
    void *(*lookup_dynamic_token)(VornImage *image, uint32_t token, bool valid_token, VornClass **handle_class,
                                  VornGenericContext *context, VornError *error);
    void (*call_is_assignable_to)(VornClass *klass, VornClass *oklass, bool *result, VornError *error);
    void (*get_dynamic_overrides)(VornClass *klass, VornMethod ***overrides, int32_t *num_overrides, VornError *error);
    // The auxiliary record of a method built into a dynamic image, or null.
    VornMethodAuxInfo *(*method_aux)(VornImage *image, VornMethod *method);
    // The signature a call site of a dynamic image calls a method with (its own, or the one a
    // variable-argument call site was given); null with the error set.
    VornMethodSignature *(*lookup_signature)(VornImage *image, VornMethod *method, uint32_t token, VornError *error);

    // Marshalling: the wrappers arrays carry and an image's wrapper caches.
    VornMethod *(*get_virtual_stelemref)(VornClass *array_class);
    VornMethod *(*get_generic_array_helper)(VornClass *klass, const char *name, VornMethod *method);
    void (*wrapper_caches_free)(VornWrapperCaches *caches);
    // The parameter names a wrapper was built with (one per parameter), or null.
    const char **(*get_wrapper_param_names)(VornMethod *method);
};

// Copies the table; start-up calls it before loading the first image.
void vorn_metadata_install_upcalls(const VornMetadataUpcalls *upcalls);
// The installed table, or one whose entries give the neutral answers above.
const VornMetadataUpcalls *vorn_metadata_upcalls(void);
