// VornAssembly, an image with an Assembly row plus its identity, directory and reference
// count, and the loader that makes them: opening from a path, setting up from an open image,
// loading by name through the fixed order of search hooks, load-context callbacks, the bundle
// registry and preload hooks, the core library's load, per-image reference slots, and closing.
// The assemblies lock guards the list of loaded assemblies, image->assembly during set-up and
// the friend lists; it is never held while load hooks run, so a hook may load further
// assemblies. Names that come from metadata (AssemblyRef names and cultures) never name a file
// outside the directory they are probed in: one holding a path separator or ".." is not found.
#pragma once

#include <cstdint>

#include "eglib/gslist.h"
#include "metadata/assembly/assembly-name.h"
#include "metadata/image/image.h"
#include "metadata/image/metadata-services.h"
#include "utils/diagnostics/vorn-error.h"

struct VornAssemblyLoadContext;

struct VornAssembly {
    int32_t ref_count; // atomic
    char *basedir;
    VornAssemblyName aname;
    VornImage *image;
    GSList *friend_assembly_names;
    GSList *ignores_checks_assembly_names;
    uint8_t friend_assembly_names_inited;
    uint8_t dynamic;
    uint8_t context_suppress_load_event : 1;
    uint8_t wrap_non_exception_throws;
    uint8_t wrap_non_exception_throws_inited;
    uint8_t jit_optimizer_disabled;
    uint8_t jit_optimizer_disabled_inited;
    uint8_t runtime_marshalling_enabled;
    uint8_t runtime_marshalling_enabled_inited;
};

typedef bool (*VornAssemblyCandidatePredicate)(VornAssembly *candidate, void *user_data);

struct VornAssemblyLoadRequest {
    VornAssemblyLoadContext *alc;
    VornAssemblyCandidatePredicate predicate;
    void *predicate_data;
    int32_t skip_loaded_search;
    int32_t suppress_load_event;
};

struct VornAssemblyOpenRequest {
    VornAssemblyLoadRequest request;
    VornAssembly *requesting_assembly;
};

struct VornAssemblyByNameRequest {
    VornAssemblyLoadRequest request;
    VornAssembly *requesting_assembly;
    int32_t no_postload_search;
};

void vorn_assembly_request_prepare_load(VornAssemblyLoadRequest *req, VornAssemblyLoadContext *alc);
void vorn_assembly_request_prepare_open(VornAssemblyOpenRequest *req, VornAssemblyLoadContext *alc);
void vorn_assembly_request_prepare_byname(VornAssemblyByNameRequest *req, VornAssemblyLoadContext *alc);

VornAssembly *vorn_assembly_request_open(const char *filename, const VornAssemblyOpenRequest *open_req,
                                         VornImageOpenStatus *status);
extern "C" VornAssembly *vorn_assembly_open(const char *filename, VornImageOpenStatus *status);
VornAssembly *vorn_assembly_request_load_from(VornImage *image, const char *fname,
                                              const VornAssemblyLoadRequest *req, VornImageOpenStatus *status);
VornAssembly *vorn_assembly_request_byname(VornAssemblyName *aname, const VornAssemblyByNameRequest *req,
                                           VornImageOpenStatus *status);
VornAssembly *vorn_assembly_loaded_internal(VornAssemblyLoadContext *alc, VornAssemblyName *aname);
VornAssembly *vorn_assembly_load_corlib(void);
void vorn_assembly_load_reference(VornImage *image, int index);

int32_t vorn_assembly_addref(VornAssembly *assembly);
VornImage *vorn_assembly_load_module_checked(VornAssembly *assembly, uint32_t idx, VornError *error);

extern "C" VornImage *vorn_assembly_get_image(VornAssembly *assembly);
extern "C" VornAssemblyName *vorn_assembly_get_name(VornAssembly *assembly);
VornAssemblyName *vorn_assembly_get_name_internal(VornAssembly *assembly);
int32_t vorn_assembly_get_count(void);
void vorn_assembly_set_main(VornAssembly *assembly);
VornAssembly *vorn_assembly_get_main(void);

// The directory part of a file name, made absolute and normalised, ending in '/'.
char *vorn_assembly_compute_basedir(const char *filename);
// Whether a name read from metadata may be used as one component of a probed file name.
bool vorn_assembly_name_is_plain_component(const char *name);

// The assemblies lock, for the friend lists (assembly hooks) and tests.
void vorn_assemblies_lock(void);
void vorn_assemblies_unlock(void);
