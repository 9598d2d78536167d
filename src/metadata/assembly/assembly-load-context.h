// VornAssemblyLoadContext, the native side of a managed load context: its registry of loaded
// images (filled by the image layer), its assembly list (oldest first, each entry holding one
// reference), its memory manager and the shared managers that involve it, and its scope of
// native libraries. The process keeps every context (newest first) and every assembly ever
// added to one, both under the context-list lock. A context's assemblies lock is never held
// while the list lock is taken. No context is collectible, so none is ever destroyed.
#pragma once

#include <cstdint>

#include "eglib/ghashtable.h"
#include "eglib/gptrarray.h"
#include "eglib/gslist.h"
#include "utils/locks/vorn-coop-sync.h"
#include "utils/diagnostics/vorn-error-services.h"

struct VornAssembly;
struct VornAssemblyLoadContext;
struct VornAssemblyName;
struct VornClass;
struct VornImage;
struct VornMemManager;

struct VornLoadedImages {
    VornAssemblyLoadContext *owner;
    GHashTable *loaded_images_hash;         // image name -> VornImage
    GHashTable *loaded_images_by_name_hash; // assembly name -> first VornImage registered with it
};

struct VornAssemblyLoadContext {
    VornLoadedImages loaded_images;
    GSList *loaded_assemblies; // oldest first
    VornCoopMutex assemblies_lock;
    VornMemManager *memory_manager;
    GPtrArray *generic_memory_managers;
    VornCoopMutex memory_managers_lock;
    VornGCHandle gchandle;
    int32_t collectible;
    int32_t unloading;
    VornCoopMutex pinvoke_lock;
    GHashTable *pinvoke_scopes;
    char *name;
};

void vorn_alcs_init(void);
VornAssemblyLoadContext *vorn_alc_create(void);
VornAssemblyLoadContext *vorn_alc_get_default(void);
bool vorn_alc_is_default(VornAssemblyLoadContext *alc);
GPtrArray *vorn_alc_get_all(void);
GPtrArray *vorn_alc_get_all_loaded_assemblies(void);
void vorn_alc_add_assembly(VornAssemblyLoadContext *alc, VornAssembly *assembly);
VornAssembly *vorn_alc_find_assembly(VornAssemblyLoadContext *alc, VornAssemblyName *aname);
// The context's memory-managers lock guards the array of shared memory managers that involve it.
void vorn_alc_memory_managers_lock(VornAssemblyLoadContext *alc);
void vorn_alc_memory_managers_unlock(VornAssemblyLoadContext *alc);
VornMemManager *vorn_alc_get_memory_manager(VornAssemblyLoadContext *alc);
bool vorn_alc_is_collectible(VornAssemblyLoadContext *alc);
GPtrArray *vorn_alc_get_generic_memory_managers(VornAssemblyLoadContext *alc);
// Names the context; NULL names it "<default>".
void vorn_alc_set_name(VornAssemblyLoadContext *alc, const char *name);

void vorn_loaded_images_init(VornLoadedImages *li, VornAssemblyLoadContext *owner);
// Each context holds one registry of loaded images, a table by image name and a table by
// assembly name (string keys, neither keys nor values owned). Removal drops one reference of the
// image under the images lock and answers true when it was the last.
GHashTable *vorn_loaded_images_get_hash(VornLoadedImages *li);
GHashTable *vorn_loaded_images_get_by_name_hash(VornLoadedImages *li);
VornLoadedImages *vorn_alc_get_loaded_images(VornAssemblyLoadContext *alc);
bool vorn_loaded_images_remove_image(VornImage *image);

VornClass *vorn_class_get_assembly_load_context_class(void);
