// How images come into being and go away: the raw bytes in a reference-counted storage shared
// by key (resolved path, given name, or "data-%p"), registration per load context, the
// two-step close (everything but the pool, then pool and record; VORN_DEBUG_ASSEMBLY_UNLOAD
// keeps both, poisoned), image-owned allocation under the image lock, the property table,
// files and modules of multi-file assemblies, resources, the public key, the module-constructor
// check and the unload hooks.
#pragma once

#include <cstdint>

#include "eglib/glist.h"
#include "eglib/gslist.h"
#include "metadata/image/image.h"
#include "utils/diagnostics/vorn-error.h"

struct VornClass;
struct VornLoadedImages;

struct VornImageStorage {
    uint32_t ref_count; // atomic; never raised from zero
    void (*destructor)(VornImageStorage *storage);
    char *key;
    void *raw_data_handle;
    char *raw_data;
    uint32_t raw_data_len;
    uint8_t raw_buffer_used : 1;
    uint8_t raw_data_allocated : 1;
    uint8_t fileio_used : 1;
};

struct VornImageOpenOptions {
    bool not_executable;
    bool metadata_only;
};

typedef void (*VornImageUnloadFunc)(VornImage *image, void *user_data);

void vorn_images_init(void);
void vorn_images_lock(void);
void vorn_images_unlock(void);
// The loader tables consulted by image loading, from the head.
GSList *vorn_image_loaders(void);
bool vorn_image_debug_assembly_unload(void);

void vorn_image_init(VornImage *image);

bool vorn_image_storage_trypublish(VornImageStorage *candidate, VornImageStorage **out_storage);
bool vorn_image_storage_tryaddref(const char *key, VornImageStorage **found);
void vorn_image_storage_dtor(VornImageStorage *storage);
void vorn_image_storage_unref(VornImageStorage *storage);
VornImageStorage *vorn_image_storage_new_raw_data(char *datac, uint32_t data_len, bool raw_data_allocated,
                                                  const char *name);

VornImage *vorn_image_open_a_lot(VornAssemblyLoadContext *alc, const char *fname, VornImageOpenStatus *status,
                                 const VornImageOpenOptions *options);
VornImage *do_vorn_image_open(VornAssemblyLoadContext *alc, const char *fname, VornImageOpenStatus *status,
                              const VornImageOpenOptions *options);
VornImage *vorn_image_open_metadata_only(VornAssemblyLoadContext *alc, const char *fname,
                                         VornImageOpenStatus *status);
VornImage *vorn_image_open_from_data_internal(VornAssemblyLoadContext *alc, char *data, uint32_t data_len,
                                              bool need_copy, VornImageOpenStatus *status, bool metadata_only,
                                              const char *name, const char *filename);
VornImage *register_image(VornLoadedImages *li, VornImage *image);

void vorn_image_addref(VornImage *image);
void vorn_image_close(VornImage *image);
bool vorn_image_close_except_pools(VornImage *image);
void vorn_image_close_finish(VornImage *image);
void vorn_install_image_unload_hook(VornImageUnloadFunc func, void *user_data);

void vorn_image_lock(VornImage *image);
void vorn_image_unlock(VornImage *image);
void *vorn_image_alloc(VornImage *image, uint32_t size);
void *vorn_image_alloc0(VornImage *image, uint32_t size);
// Zeroed memory from the image's pool, or from the heap without an image.
void *vorn_image_g_malloc0(VornImage *image, uint32_t size);
char *vorn_image_strdup(VornImage *image, const char *s);
GList *vorn_g_list_prepend_image(VornImage *image, GList *list, void *data);
GSList *vorn_g_slist_append_image(VornImage *image, GSList *list, void *data);
void *vorn_image_property_lookup(VornImage *image, void *subject, uint32_t property);
void vorn_image_property_insert(VornImage *image, void *subject, uint32_t property, void *value);
void vorn_image_property_remove(VornImage *image, void *subject);
void vorn_image_append_class_to_reflection_info_set(VornClass *klass);

VornImage *vorn_image_load_file_for_image_checked(VornImage *image, uint32_t fileidx, VornError *error);
VornImage *vorn_image_load_module_checked(VornImage *image, uint32_t idx, VornError *error);
void vorn_image_check_for_module_cctor(VornImage *image);
const char *vorn_image_get_resource(VornImage *image, uint32_t offset, uint32_t *size);
const char *vorn_image_get_public_key(VornImage *image, uint32_t *size);

const char *vorn_image_get_name(VornImage *image);
const char *vorn_image_get_filename(VornImage *image);
VornAssembly *vorn_image_get_assembly(VornImage *image);
bool vorn_image_is_dynamic(VornImage *image);
