// Image storage, registry and lifetime. Storages are deduplicated by key under
// images_storage_mutex and images by name per load context under images_mutex; reference
// counts are atomic and a storage count is never raised from zero, so a dying storage still in
// the table is invisible and replaced by the next publisher. No lock of this file is held while
// another is taken.
#include "metadata/image/image-storage.h"

#include <cstring>

#include "eglib/glib.h"
#include "metadata/class/class-members-query.h"
#include "metadata/errors/error-callbacks.h"
#include "metadata/relations/interface-offsets.h"
#include "metadata/image/metadata-services.h"
#include "metadata/image/metadata-update.h"
#include "utils/diagnostics/vorn-error-services.h"
#include "utils/diagnostics/vorn-logger.h"
#include "utils/memory/vorn-mmap.h"
#include "utils/data/vorn-property-hash.h"
#include "metadata/assembly/assembly-load-context.h"
#include "metadata/errors/exception-errors.h"
#include "metadata/hooks/metadata-upcalls.h"

// Opens images from files or memory buffers, shares their bytes, and closes them again. Opening
// obtains a storage, wraps it in a new image, has do_vorn_image_load parse it and, except for
// metadata-only file opens, passes it to register_image, where a duplicate gives way to the image
// already there. Closing has two phases: vorn_image_close_except_pools releases what the image
// holds, then vorn_image_close_finish frees its pool and record. vorn_images_init must run first,
// since it creates the mutexes and the storage table. The remaining functions serve pool memory,
// properties and lazily opened files under the image's own lock.
struct UnloadHook {
    VornImageUnloadFunc func;
    void *user_data;
};

static vorn_mutex_t images_mutex;
static vorn_mutex_t images_storage_mutex;
// Maps a key to its storage. The key strings belong to the storages, and an entry does not count
// as a reference; the destructor takes its own entry out.
static GHashTable *images_storage_hash;
static GSList *image_loaders;
static GSList *image_unload_hooks;
// When set, closing keeps the image record, its renamed name, its version and its guid instead of
// freeing them, and the pool is invalidated rather than destroyed.
static bool debug_assembly_unload;
static bool images_initialised;

void vorn_images_init(void)
{
    if (images_initialised)
        return;
    vorn_metadata_install_error_callbacks();
    // This mutex may be taken again by the thread that holds it; the storage mutex below may not.
    // Code running under storage_lock must therefore use storage_tryaddref_locked and not
    // vorn_image_storage_tryaddref, which would lock a second time.
    vorn_os_mutex_init_recursive(&images_mutex);
    vorn_os_mutex_init(&images_storage_mutex);
    images_storage_hash = vorneg_g_hash_table_new(vorneg_g_str_hash, vorneg_g_str_equal);
    debug_assembly_unload = vorneg_g_hasenv("VORN_DEBUG_ASSEMBLY_UNLOAD");
    image_loaders = vorneg_g_slist_prepend(image_loaders, const_cast<VornImageLoader *>(&pe_loader));
    // Stored last, because the lock helpers start using the mutexes as soon as they see the flag
    // set.
    __atomic_store_n(&images_initialised, true, __ATOMIC_RELEASE);
}

// Does nothing before vorn_images_init, when the mutex does not exist yet. Lock and unlock each
// test the flag on their own, so initialisation must not happen between the two calls of a pair.
void vorn_images_lock(void)
{
    if (images_initialised)
        vorn_os_mutex_lock(&images_mutex);
}

void vorn_images_unlock(void)
{
    if (images_initialised)
        vorn_os_mutex_unlock(&images_mutex);
}

static void storage_lock(void)
{
    if (images_initialised)
        vorn_os_mutex_lock(&images_storage_mutex);
}

static void storage_unlock(void)
{
    if (images_initialised)
        vorn_os_mutex_unlock(&images_storage_mutex);
}

GSList *vorn_image_loaders(void)
{
    // Before initialisation the PE loader is still the only one.
    static GSList fallback = {const_cast<VornImageLoader *>(&pe_loader), nullptr};
    // The fallback node is static, so callers must neither free the returned list nor change it.
    return image_loaders ? image_loaders : &fallback;
}

bool vorn_image_debug_assembly_unload(void) { return debug_assembly_unload; }

// Prepares the locks, pool and property table that the image functions below rely on. A pool that
// is already set is kept. The closing phases undo this: the locks and the table go in the first,
// the pool in the second.
void vorn_image_init(VornImage *image)
{
    vorn_os_mutex_init_recursive(&image->lock);
    vorn_os_mutex_init_recursive(&image->szarray_cache_lock);
    if (!image->mempool)
        image->mempool = vorn_mempool_new_size(VORN_MEMPOOL_MIN_SIZE);
    image->property_hash = vorn_property_hash_new();
}

// ---- storage ----

static bool storage_tryaddref_locked(VornImageStorage *storage)
{
    uint32_t count = __atomic_load_n(&storage->ref_count, __ATOMIC_ACQUIRE);
    // A failed exchange reloads count with the current value, so the zero test is repeated before
    // every new attempt and a storage that has just died is never revived.
    while (count != 0) {
        if (__atomic_compare_exchange_n(&storage->ref_count, &count, count + 1, false, __ATOMIC_ACQ_REL,
                                        __ATOMIC_ACQUIRE))
            return true;
    }
    return false;
}

// True means that the candidate is now in the table and stays with the caller. False means that
// *out_storage is a live storage with one reference added for the caller, who must still release
// the candidate.
bool vorn_image_storage_trypublish(VornImageStorage *candidate, VornImageStorage **out_storage)
{
    storage_lock();
    auto *existing = static_cast<VornImageStorage *>(vorneg_g_hash_table_lookup(images_storage_hash, candidate->key));
    bool published;
    if (existing && storage_tryaddref_locked(existing)) {
        *out_storage = existing;
        published = false;
    } else {
        // The final true replaces the stored key as well as the value. A dying storage's entry is
        // keyed by that storage's own string, which its destructor frees, so keeping the old key
        // would leave the table with a dangling pointer.
        vorneg_g_hash_table_insert_replace(images_storage_hash, candidate->key, candidate, true);
        *out_storage = candidate;
        published = true;
    }
    storage_unlock();
    return published;
}

// On success the caller holds a new reference and must release it with vorn_image_storage_unref. A
// storage whose count has reached zero is treated as not found, and *found is then NULL.
bool vorn_image_storage_tryaddref(const char *key, VornImageStorage **found)
{
    storage_lock();
    auto *existing = static_cast<VornImageStorage *>(vorneg_g_hash_table_lookup(images_storage_hash, key));
    bool ok = existing && storage_tryaddref_locked(existing);
    storage_unlock();
    *found = ok ? existing : nullptr;
    return ok;
}

void vorn_image_storage_dtor(VornImageStorage *storage)
{
    g_assert(__atomic_load_n(&storage->ref_count, __ATOMIC_ACQUIRE) == 0);
    storage_lock();
    // A newer storage may have taken over this key while the count was already zero, so the entry
    // is removed only if it still points here.
    if (vorneg_g_hash_table_lookup(images_storage_hash, storage->key) == storage)
        vorneg_g_hash_table_remove(images_storage_hash, storage->key);
    storage_unlock();
    // Three kinds of bytes end here: file data is unmapped by the function that matches how it was
    // loaded, an owned heap buffer is freed, and a borrowed buffer, with neither flag set, is left
    // to its owner.
    if (storage->raw_buffer_used && storage->raw_data) {
        if (storage->fileio_used)
            vorn_file_unmap_fileio(storage->raw_data, storage->raw_data_handle);
        else
            vorn_file_unmap(storage->raw_data, storage->raw_data_handle);
    }
    if (storage->raw_data_allocated)
        vorneg_g_free(storage->raw_data);
    vorneg_g_free(storage->key);
    vorneg_g_free(storage);
}

void vorn_image_storage_unref(VornImageStorage *storage)
{
    // The thread that brings the count to zero runs the destructor, and storage must not be
    // touched after that.
    if (__atomic_sub_fetch(&storage->ref_count, 1, __ATOMIC_ACQ_REL) == 0)
        storage->destructor(storage);
}

// Takes ownership of key, which the destructor frees, and starts with the one reference that
// belongs to the caller.
static VornImageStorage *storage_new(char *key)
{
    auto *storage = static_cast<VornImageStorage *>(vorneg_malloc0(sizeof(VornImageStorage)));
    storage->ref_count = 1;
    storage->destructor = vorn_image_storage_dtor;
    storage->key = key;
    return storage;
}

// Maps the whole file read-only, or reads it when mapping fails. Files of 4 GiB or more
// cannot be images (lengths are 32-bit) and are left without data.
static bool storage_load_file(VornImageStorage *storage, VornFileMap *fmap)
{
    uint64_t size = vorn_file_map_size(fmap);
    storage->raw_buffer_used = 1;
    if (size == 0 || size > UINT32_MAX)
        return false;
    storage->raw_data_len = static_cast<uint32_t>(size);
    int fd = vorn_file_map_fd(fmap);
    void *handle = nullptr;
    void *data = vorn_file_map(size, VORN_MMAP_READ | VORN_MMAP_PRIVATE, fd, 0, &handle);
    if (!data) {
        // The second loader's result needs its own release function, so fileio_used records which
        // of the two produced the data.
        data = vorn_file_map_fileio(size, VORN_MMAP_READ | VORN_MMAP_PRIVATE, fd, 0, &handle);
        storage->fileio_used = data != nullptr;
    }
    storage->raw_data = static_cast<char *>(data);
    storage->raw_data_handle = handle;
    return data != nullptr;
}

static VornImageStorage *storage_open_file(const char *key, VornImageOpenStatus *status)
{
    VornImageStorage *storage;
    // Tried before the file is opened, so a path that is already in use costs no second mapping.
    if (vorn_image_storage_tryaddref(key, &storage))
        return storage;
    VornFileMap *fmap = vorn_file_map_open(key);
    if (!fmap) {
        if (status)
            *status = VORN_IMAGE_ERROR_ERRNO;
        return nullptr;
    }
    storage = storage_new(vorneg_strdup(key));
    // A storage whose load failed is still returned and published, with NULL data and length 0.
    // do_vorn_image_open turns that into an invalid-image status, while NULL from this function
    // means that the file could not be opened.
    if (!storage_load_file(storage, fmap))
        storage->raw_data_len = 0;
    vorn_file_map_close(fmap);
    VornImageStorage *published;
    // Another thread may have published the same path since the lookup above. Its storage wins,
    // already referenced for this caller, and the mapping made here is released.
    if (!vorn_image_storage_trypublish(storage, &published)) {
        vorn_image_storage_unref(storage);
        storage = published;
    }
    return storage;
}

// A live storage for the key, reused only when it holds the very same bytes: a second buffer
// opened under an existing name must not be silently replaced by the first one's contents.
static VornImageStorage *storage_reuse_same_bytes(const char *key, const char *data, uint32_t len)
{
    VornImageStorage *found;
    if (!vorn_image_storage_tryaddref(key, &found))
        return nullptr;
    // An equal pointer saves the comparison. The length test comes first, so memcmp never reads
    // past the stored bytes, and a storage whose load failed, having length 0, cannot match a
    // non-empty buffer.
    if (found->raw_data_len == len && (found->raw_data == data || memcmp(found->raw_data, data, len) == 0))
        return found;
    vorn_image_storage_unref(found);
    return nullptr;
}

// Takes over datac when raw_data_allocated is set and may free it at once, if a storage with the
// same bytes exists. After the call, use the returned storage's raw_data and not the pointer
// passed in. A buffer that is not owned must outlive the storage.
VornImageStorage *vorn_image_storage_new_raw_data(char *datac, uint32_t data_len, bool raw_data_allocated,
                                                  const char *name)
{
    char *key = name ? vorneg_strdup(name) : vorneg_g_strdup_printf("data-%p", static_cast<void *>(datac));
    if (VornImageStorage *reused = storage_reuse_same_bytes(key, datac, data_len)) {
        vorneg_g_free(key);
        if (raw_data_allocated)
            vorneg_g_free(datac);
        return reused;
    }
    VornImageStorage *live;
    if (name && vorn_image_storage_tryaddref(key, &live)) {
        // Different bytes under a name already in use: keep them apart by address.
        vorn_image_storage_unref(live);
        vorneg_g_free(key);
        key = vorneg_g_strdup_printf("data-%p", static_cast<void *>(datac));
    }
    VornImageStorage *storage = storage_new(key);
    storage->raw_data_handle = datac;
    storage->raw_data = datac;
    storage->raw_data_len = data_len;
    storage->raw_data_allocated = raw_data_allocated;
    VornImageStorage *published;
    if (!vorn_image_storage_trypublish(storage, &published)) {
        vorn_image_storage_unref(storage);
        return published;
    }
    return storage;
}

// ---- opening and registration ----

static VornImage *image_new(VornImageStorage *storage, VornAssemblyLoadContext *alc)
{
    auto *image = static_cast<VornImage *>(vorneg_malloc0(sizeof(VornImage)));
    image->ref_count = 1;
    // The image takes over the caller's storage reference, and drop_storage gives it back. The
    // data pointer and length are copied into the image and do not follow later changes to the
    // storage.
    image->storage = storage;
    image->raw_data = storage->raw_data;
    image->raw_data_len = storage->raw_data_len;
    image->image_info = static_cast<VornCLIImageInfo *>(vorneg_malloc0(sizeof(VornCLIImageInfo)));
    image->alc = alc;
    return image;
}

// Builds a new image on each call and does not look for a registered one; only the storage is
// shared between opens of the same path. Registration is left to the caller.
VornImage *do_vorn_image_open(VornAssemblyLoadContext *alc, const char *fname, VornImageOpenStatus *status,
                              const VornImageOpenOptions *options)
{
    char *resolved = vorn_path_resolve_symlinks(fname);
    VornImageStorage *storage = storage_open_file(resolved, status);
    if (!storage) {
        vorneg_g_free(resolved);
        return nullptr;
    }
    // Covers a file that is empty, too large for 32-bit lengths, or could not be loaded. The
    // reference just obtained has to be returned here because no image owns it yet.
    if (!storage->raw_data) {
        vorn_image_storage_unref(storage);
        vorneg_g_free(resolved);
        if (status)
            *status = VORN_IMAGE_IMAGE_INVALID;
        return nullptr;
    }
    VornImage *image = image_new(storage, alc);
    image->not_executable = options && options->not_executable;
    image->metadata_only = options && options->metadata_only;
    // The image takes over resolved, so it is not freed on this path. filename gets its own copy
    // because the two strings are released at different points of closing.
    image->name = resolved;
    image->filename = vorneg_strdup(resolved);
    return do_vorn_image_load(image, status);
}

static VornLoadedImages *loaded_images_of(VornAssemblyLoadContext *alc)
{
    return vorn_alc_get_loaded_images(alc ? alc : vorn_alc_get_default());
}

// Consumes the caller's reference to image and answers the image to use instead. If the path is
// already registered, that image comes back with a reference added and the argument is closed, so
// callers must continue with the result only.
VornImage *register_image(VornLoadedImages *li, VornImage *image)
{
    vorn_images_lock();
    GHashTable *by_path = vorn_loaded_images_get_hash(li);
    auto *registered = static_cast<VornImage *>(vorneg_g_hash_table_lookup(by_path, image->name));
    if (registered) {
        vorn_image_addref(registered);
        vorn_images_unlock();
        // Closed after the lock is released, because closing runs unload hooks and profiler
        // callbacks.
        vorn_image_close(image);
        return registered;
    }
    vorneg_g_hash_table_insert_replace(by_path, image->name, image, false);
    GHashTable *by_name = vorn_loaded_images_get_by_name_hash(li);
    // The first image with a given assembly name keeps the by-name entry; a later one from another
    // path is found by path only.
    if (image->assembly_name && !vorneg_g_hash_table_lookup(by_name, image->assembly_name))
        vorneg_g_hash_table_insert_replace(by_name, const_cast<char *>(image->assembly_name), image, false);
    vorn_images_unlock();
    return image;
}

// Looks up the resolved path under the lock but loads without it, so two threads can load the same
// file at once. register_image settles that: the second to arrive closes its own copy and gets the
// first one's image.
VornImage *vorn_image_open_a_lot(VornAssemblyLoadContext *alc, const char *fname, VornImageOpenStatus *status,
                                 const VornImageOpenOptions *options)
{
    g_return_val_if_fail(fname != NULL, nullptr);
    char *resolved = vorn_path_resolve_symlinks(fname);
    VornLoadedImages *li = loaded_images_of(alc);
    vorn_images_lock();
    auto *image = static_cast<VornImage *>(vorneg_g_hash_table_lookup(vorn_loaded_images_get_hash(li), resolved));
    if (image)
        vorn_image_addref(image);
    vorn_images_unlock();
    vorneg_g_free(resolved);
    if (image) {
        // A registered image is a success; the status must not be left as the caller set it.
        if (status)
            *status = VORN_IMAGE_OK;
        return image;
    }
    image = do_vorn_image_open(alc, fname, status, options);
    if (!image)
        return nullptr;
    return register_image(li, image);
}

// The image is not registered, so a later vorn_image_open_a_lot of the same path does not find it,
// and each call here loads a separate image over the shared storage.
VornImage *vorn_image_open_metadata_only(VornAssemblyLoadContext *alc, const char *fname,
                                         VornImageOpenStatus *status)
{
    VornImageOpenOptions options = {false, true};
    return do_vorn_image_open(alc, fname, status, &options);
}

VornImage *vorn_image_open_from_data_internal(VornAssemblyLoadContext *alc, char *data, uint32_t data_len,
                                              bool need_copy, VornImageOpenStatus *status, bool metadata_only,
                                              const char *name, const char *filename)
{
    if (!data || data_len == 0) {
        if (status)
            *status = VORN_IMAGE_IMAGE_INVALID;
        return nullptr;
    }
    char *datac = data;
    if (need_copy) {
        // A failed allocation comes back as NULL and is reported through status, as the length is
        // whatever the caller passed.
        datac = static_cast<char *>(vorneg_try_malloc(data_len));
        if (!datac) {
            if (status)
                *status = VORN_IMAGE_ERROR_ERRNO;
            return nullptr;
        }
        memcpy(datac, data, data_len);
    }
    // filename identifies the storage, while name identifies the image in the registry. Since the
    // call may have freed datac in favour of equal bytes, the generated name below is built from
    // the storage's own pointer.
    VornImageStorage *storage = vorn_image_storage_new_raw_data(datac, data_len, need_copy, filename);
    VornImage *image = image_new(storage, alc);
    image->name = name ? vorneg_strdup(name) : vorneg_g_strdup_printf("data-%p", static_cast<void *>(storage->raw_data));
    image->filename = filename ? vorneg_strdup(filename) : nullptr;
    image->metadata_only = metadata_only;
    image = do_vorn_image_load(image, status);
    if (!image)
        return nullptr;
    return register_image(loaded_images_of(alc), image);
}

// ---- lifetime ----

void vorn_image_addref(VornImage *image) { __atomic_add_fetch(&image->ref_count, 1, __ATOMIC_ACQ_REL); }

void vorn_install_image_unload_hook(VornImageUnloadFunc func, void *user_data)
{
    g_return_if_fail(func != NULL);
    auto *hook = static_cast<UnloadHook *>(vorneg_malloc(sizeof(UnloadHook)));
    hook->func = func;
    hook->user_data = user_data;
    // Prepending means that run_unload_hooks calls the newest hook first.
    image_unload_hooks = vorneg_g_slist_prepend(image_unload_hooks, hook);
}

static void run_unload_hooks(VornImage *image)
{
    for (GSList *l = image_unload_hooks; l; l = l->next) {
        auto *hook = static_cast<UnloadHook *>(l->data);
        hook->func(image, hook->user_data);
    }
}

static void close_references(VornImage *image)
{
    if (!image->references)
        return;
    // A dynamic image gives up only the array here; its referenced assemblies are not closed.
    if (image->dynamic) {
        vorneg_g_free(image->references);
        image->references = nullptr;
        return;
    }
    for (int32_t i = 0; i < image->nreferences; i++) {
        VornAssembly *assembly = image->references[i];
        if (!assembly || assembly == REFERENCE_MISSING)
            continue;
        // False means that no second phase is due for this assembly, so its slot is cleared. The
        // slots left standing are exactly the ones vorn_image_close_finish completes later.
        if (!vorn_assembly_close_except_image_pools(assembly))
            image->references[i] = nullptr;
    }
}

// Pointers into a heap buffer owned by the storage die with it.
static void drop_storage(VornImage *image)
{
    if (!image->storage)
        return;
    if (image->storage->raw_data_allocated) {
        image->raw_metadata = nullptr;
        VornCLIImageInfo *iinfo = image->image_info;
        if (iinfo && iinfo->cli_sections)
            for (int i = 0; i < iinfo->cli_section_count; i++)
                iinfo->cli_sections[i] = nullptr;
    }
    // Comes after the pointers are cleared, because this may be the last reference and would then
    // free the bytes they point into.
    vorn_image_storage_unref(image->storage);
    image->storage = nullptr;
}

static void close_image_list(VornImage **images, uint32_t count)
{
    // An image that declines the first phase is dropped from the list, so finish_image_list does
    // not finish it by mistake. The array itself must survive until then.
    for (uint32_t i = 0; images && i < count; i++)
        if (images[i] && !vorn_image_close_except_pools(images[i]))
            images[i] = nullptr;
}

static void free_image_info(VornImage *image)
{
    VornCLIImageInfo *iinfo = image->image_info;
    if (!iinfo)
        return;
    // Frees the arrays of section pointers and tables but not the section contents, which are part
    // of the image's data.
    vorneg_g_free(iinfo->cli_section_tables);
    vorneg_g_free(iinfo->cli_sections);
    vorneg_g_free(iinfo);
    image->image_info = nullptr;
}

static void rename_or_free_name(VornImage *image)
{
    if (debug_assembly_unload) {
        char *old = image->name;
        image->name = vorneg_g_strdup_printf("%s - UNLOADED", old ? old : "");
        vorneg_g_free(old);
        return;
    }
    vorneg_g_free(image->name);
    image->name = nullptr;
    vorneg_g_free(image->version);
    image->version = nullptr;
}

// First phase of closing. False means that vorn_loaded_images_remove_image kept the image alive;
// nothing has been released, and vorn_image_close_finish must not be called. True obliges the
// caller to call it, after finishing the first phase for any other images being closed together.
bool vorn_image_close_except_pools(VornImage *image)
{
    g_return_val_if_fail(image != NULL, false);
    if (!vorn_loaded_images_remove_image(image))
        return false;
    // The profiler, the trace and the hooks run before anything is released, so they still see the
    // name, the storage and the tables.
    vorn_profiler_raise_image_unloading(image);
    vorn_trace(G_LOG_LEVEL_DEBUG, VORN_TRACE_ASM, "Unloading image %s [%p].", image->name, static_cast<void *>(image));
    run_unload_hooks(image);
    vorn_metadata_update_cleanup_on_close(image);
    close_references(image);
    if (!(image->dynamic && !image->storage))
        drop_storage(image);
    rename_or_free_name(image);
    if (image->wrapper_caches) {
        vorn_metadata_upcalls()->wrapper_caches_free(image->wrapper_caches);
        image->wrapper_caches = nullptr;
    }
    if (image->property_hash) {
        vorn_property_hash_destroy(image->property_hash);
        image->property_hash = nullptr;
    }
    // Classes may remain in this set only while the runtime is shutting down; at any other time
    // they must have been taken out before the image closes.
    g_assert(image->reflection_info_unregister_classes == nullptr || vorn_metadata_upcalls()->runtime_is_shutting_down());
    vorneg_g_slist_free(image->reflection_info_unregister_classes);
    image->reflection_info_unregister_classes = nullptr;
    vorn_image_unload_interface_ids(image);
    free_image_info(image);
    vorneg_g_free(image->referenced_table_rows);
    image->referenced_table_rows = nullptr;
    // Files and modules go through their first phase here, but both arrays stay in place because
    // the second phase walks them again.
    close_image_list(image->files, image->file_count);
    close_image_list(image->modules, image->module_count);
    vorneg_g_free(image->modules_loaded);
    image->modules_loaded = nullptr;
    if (image->has_updates)
        vorn_metadata_update_image_close_except_pools_all(image);
    // From here on the functions that take the image's lock, such as vorn_image_alloc and the
    // property calls, can no longer be used, although the pool itself still exists.
    vorn_os_mutex_destroy(&image->lock);
    vorn_os_mutex_destroy(&image->szarray_cache_lock);
    if (image->dynamic)
        vorn_metadata_upcalls()->dynamic_image_free(reinterpret_cast<VornDynamicImage *>(image));
    // Raised before filename is freed, so a profiler can still read it; name has already been
    // freed or renamed by then.
    vorn_profiler_raise_image_unloaded(image);
    vorneg_g_free(image->filename);
    image->filename = nullptr;
    if (!debug_assembly_unload) {
        vorneg_g_free(image->guid);
        image->guid = nullptr;
    }
    return true;
}

static void finish_image_list(VornImage **images, uint32_t count)
{
    for (uint32_t i = 0; images && i < count; i++)
        if (images[i])
            vorn_image_close_finish(images[i]);
    // Frees the array as well, so the caller has to clear its own field afterwards.
    vorneg_g_free(images);
}

// Second phase, valid only after vorn_image_close_except_pools answered true. It completes the
// referenced assemblies, files and modules kept by the first phase, then gives up the pool and the
// record. Memory from vorn_image_alloc is invalid afterwards.
void vorn_image_close_finish(VornImage *image)
{
    // For a dynamic image close_references has already freed the array.
    if (image->references && !image->dynamic) {
        for (int32_t i = 0; i < image->nreferences; i++) {
            VornAssembly *assembly = image->references[i];
            if (assembly && assembly != REFERENCE_MISSING)
                vorn_assembly_close_finish(assembly);
        }
        vorneg_g_free(image->references);
        image->references = nullptr;
    }
    finish_image_list(image->files, image->file_count);
    image->files = nullptr;
    finish_image_list(image->modules, image->module_count);
    image->modules = nullptr;
    vorn_metadata_update_image_close_all(image);
    // In debug mode the record and the invalidated pool stay allocated, so a stale image pointer
    // still leads to a name ending in "- UNLOADED".
    if (debug_assembly_unload) {
        vorn_mempool_invalidate(image->mempool);
        return;
    }
    vorn_mempool_destroy(image->mempool);
    image->mempool = nullptr;
    // A dynamic image is released by the upcall as a VornDynamicImage; any other record came from
    // image_new and goes back to the same allocator.
    if (image->dynamic)
        vorn_metadata_upcalls()->dynamic_image_free_image(reinterpret_cast<VornDynamicImage *>(image));
    else
        vorneg_g_free(image);
}

// Drops one reference. Linked images need the phases apart, as close_references and
// close_image_list do: the first phase for the whole group, then the second.
void vorn_image_close(VornImage *image)
{
    if (vorn_image_close_except_pools(image))
        vorn_image_close_finish(image);
}

// ---- image-owned memory and tables ----

void vorn_image_lock(VornImage *image) { vorn_os_mutex_lock(&image->lock); }
void vorn_image_unlock(VornImage *image) { vorn_os_mutex_unlock(&image->lock); }

// The pool has no lock of its own here, so each allocation holds the image's lock. The memory is
// not cleared, cannot be freed singly, and lives until the pool is destroyed in
// vorn_image_close_finish.
void *vorn_image_alloc(VornImage *image, uint32_t size)
{
    vorn_image_lock(image);
    void *result = vorn_mempool_alloc(image->mempool, size);
    vorn_image_unlock(image);
    return result;
}

void *vorn_image_alloc0(VornImage *image, uint32_t size)
{
    vorn_image_lock(image);
    void *result = vorn_mempool_alloc0(image->mempool, size);
    vorn_image_unlock(image);
    return result;
}

// Ownership depends on the argument: with an image the memory belongs to its pool and must not be
// freed, while without one it comes from the heap and the caller must free it.
void *vorn_image_g_malloc0(VornImage *image, uint32_t size)
{
    return image ? vorn_image_alloc0(image, size) : vorneg_malloc0(size);
}

char *vorn_image_strdup(VornImage *image, const char *s)
{
    vorn_image_lock(image);
    char *result = vorn_mempool_strdup(image->mempool, s);
    vorn_image_unlock(image);
    return result;
}

// Inserts before list even when list is in the middle: given A and C linked, prepending N at C
// yields A, N, C. The result is the new node, which is then not the head. Only the allocation is
// locked, so callers must guard the list itself.
GList *vorn_g_list_prepend_image(VornImage *image, GList *list, void *data)
{
    auto *node = static_cast<GList *>(vorn_image_alloc(image, sizeof(GList)));
    node->data = data;
    node->next = list;
    node->prev = list ? list->prev : nullptr;
    if (list) {
        if (list->prev)
            list->prev->next = node;
        list->prev = node;
    }
    return node;
}

// Walks to the tail, so each append costs time in proportion to the list's length. The head
// changes only when the list was empty. As with the prepend, the links are changed outside the
// lock.
GSList *vorn_g_slist_append_image(VornImage *image, GSList *list, void *data)
{
    auto *node = static_cast<GSList *>(vorn_image_alloc(image, sizeof(GSList)));
    node->data = data;
    node->next = nullptr;
    if (!list)
        return node;
    GSList *last = list;
    while (last->next)
        last = last->next;
    last->next = node;
    return list;
}

// Values are filed under the subject's address together with the property number, so one object
// can carry several. The lock covers the lookup only, not later use of the value.
void *vorn_image_property_lookup(VornImage *image, void *subject, uint32_t property)
{
    vorn_image_lock(image);
    void *value = vorn_property_hash_lookup(image->property_hash, subject, property);
    vorn_image_unlock(image);
    return value;
}

void vorn_image_property_insert(VornImage *image, void *subject, uint32_t property, void *value)
{
    vorn_image_lock(image);
    vorn_property_hash_insert(image->property_hash, subject, property, value);
    vorn_image_unlock(image);
}

// Takes no property number: the removal goes by the subject alone.
void vorn_image_property_remove(VornImage *image, void *subject)
{
    vorn_image_lock(image);
    vorn_property_hash_remove_object(image->property_hash, subject);
    vorn_image_unlock(image);
}

// For classes of dynamic images only. What is added here must be gone again before the image
// closes, or the assertion in vorn_image_close_except_pools fails, except during shutdown.
void vorn_image_append_class_to_reflection_info_set(VornClass *klass)
{
    VornImage *image = vorn_class_get_image(klass);
    g_assert(image->dynamic);
    vorn_image_lock(image);
    image->reflection_info_unregister_classes =
        vorneg_g_slist_prepend(image->reflection_info_unregister_classes, klass);
    vorn_image_unlock(image);
}

// ---- multi-file assemblies, modules, resources, keys ----

// A File row's name must name a file beside the image: no directory part and no "..".
static bool safe_file_name(const char *name)
{
    // "part.dll" passes, while "sub/part.dll", "..", "." and the empty name are refused. The check
    // is needed because open_file_row joins the name to the image's directory.
    return name[0] != 0 && !strchr(name, '/') && strcmp(name, ".") != 0 && strcmp(name, "..") != 0;
}

static VornImage *open_file_row(VornImage *image, uint32_t fileidx)
{
    uint32_t name_idx = vorn_metadata_decode_row_col(&image->tables[VORN_TABLE_FILE], static_cast<int>(fileidx - 1),
                                                     VORN_FILE_NAME);
    const char *fname = vorn_metadata_string_heap(image, name_idx);
    if (!safe_file_name(fname))
        return nullptr;
    // The directory comes from the image's name: "/app/main.dll" with a row naming "part.dll"
    // opens "/app/part.dll". The caller receives a reference, or NULL with no status to explain
    // it.
    char *base_dir = vorneg_g_path_get_dirname(image->name);
    char *path = vorneg_g_build_path("/", base_dir, fname, nullptr);
    VornImage *res = vorn_image_open_a_lot(vorn_alc_get_default(), path, nullptr, nullptr);
    vorneg_g_free(path);
    vorneg_g_free(base_dir);
    return res;
}

static bool adopt_file_image(VornImage *image, VornImage *res, VornError *error)
{
    VornAssembly *expected = nullptr;
    // Claims the file image only if no assembly owns it. A failed exchange leaves the present
    // owner in expected, so finding the same assembly there counts as success and only a different
    // one is an error.
    if (!__atomic_compare_exchange_n(&res->assembly, &expected, image->assembly, false, __ATOMIC_ACQ_REL,
                                     __ATOMIC_ACQUIRE) &&
        expected != image->assembly) {
        VornImage *owner = vorn_assembly_get_image_internal(expected);
        vorn_error_set_bad_image(error, res,
                                 "Attempted to load module %s which has already been loaded by assembly %s. This is "
                                 "not supported in Vorn.",
                                 res->name, owner ? owner->name : "");
        return false;
    }
    // Modules of the adopted image that have no assembly yet get the same one; those already owned
    // are left alone.
    for (uint32_t i = 0; i < res->module_count; i++)
        if (res->modules[i] && !res->modules[i]->assembly)
            res->modules[i]->assembly = image->assembly;
    return true;
}

// Loads a file on first use and caches it under its 1-based row number. The image keeps the
// reference, so the caller must not close the result. NULL comes without an error for a bad index
// or a file that cannot be opened; the error is set only when another assembly owns the file.
VornImage *vorn_image_load_file_for_image_checked(VornImage *image, uint32_t fileidx, VornError *error)
{
    uint32_t file_rows = table_info_get_rows(&image->tables[VORN_TABLE_FILE]);
    if (fileidx < 1 || fileidx > file_rows)
        return nullptr;
    vorn_image_lock(image);
    if (image->files && image->files[fileidx - 1]) {
        VornImage *loaded = image->files[fileidx - 1];
        vorn_image_unlock(image);
        return loaded;
    }
    // Released while the file is opened, since opening does file work and takes the registry lock.
    // The slot must therefore be checked again afterwards.
    vorn_image_unlock(image);
    VornImage *res = open_file_row(image, fileidx);
    if (!res)
        return nullptr;
    vorn_image_lock(image);
    if (image->files && image->files[fileidx - 1]) {
        VornImage *stored = image->files[fileidx - 1];
        vorn_image_unlock(image);
        // Another thread filled the slot first. Its image is the answer, and the reference
        // obtained here is given back once the lock is free.
        vorn_image_close(res);
        return stored;
    }
    if (!adopt_file_image(image, res, error)) {
        vorn_image_unlock(image);
        vorn_image_close(res);
        return nullptr;
    }
    if (!image->files) {
        // Allocated on the first successful load with one slot per row, so every valid index fits
        // and unopened files stay NULL.
        image->files = static_cast<VornImage **>(vorneg_malloc0(sizeof(VornImage *) * file_rows));
        image->file_count = file_rows;
    }
    image->files[fileidx - 1] = res;
    vorn_image_unlock(image);
    return res;
}

VornImage *vorn_image_load_module_checked(VornImage *image, uint32_t idx, VornError *)
{
    // Modules are never loaded from files here; an index whose module is not loaded answers NULL.
    if (idx < 1 || idx > image->module_count || !image->modules)
        return nullptr;
    // A module counts as loaded only when its flag is set, whatever its slot holds. The error
    // parameter is unnamed and is never filled.
    if (image->modules_loaded && image->modules_loaded[idx - 1])
        return image->modules[idx - 1];
    return nullptr;
}

static bool methods_include_cctor(VornImage *image, uint32_t first, uint32_t last)
{
    const VornTableInfo *methods = &image->tables[VORN_TABLE_METHOD];
    uint32_t rows = table_info_get_rows(methods);
    if (first < 1)
        return false;
    // The range excludes last and is cut off at the table's end, so an oversized bound from the
    // metadata cannot lead past it: with 10 rows, first 1 and last 3 examine rows 1 and 2. A first
    // of 0 was refused because rows start at 1.
    for (uint32_t i = first; i < last && i <= rows; i++) {
        uint32_t name = vorn_metadata_decode_row_col(methods, static_cast<int>(i - 1), VORN_METHOD_NAME);
        if (strcmp(vorn_metadata_string_heap(image, name), ".cctor") == 0)
            return true;
    }
    return false;
}

// Looks for a static constructor on the type in the first row and stores the answer on the image.
// checked_module_cctor is set on every path, so has_module_cctor can be read afterwards. For a
// dynamic image it keeps the value it had.
void vorn_image_check_for_module_cctor(VornImage *image)
{
    if (image->dynamic) {
        image->checked_module_cctor = 1;
        return;
    }
    const VornTableInfo *types = &image->tables[VORN_TABLE_TYPEDEF];
    uint32_t type_rows = table_info_get_rows(types);
    bool found = false;
    if (type_rows >= 1) {
        uint32_t name = vorn_metadata_decode_row_col(types, 0, VORN_TYPEDEF_NAME);
        if (strcmp(vorn_metadata_string_heap(image, name), "<Module>") == 0) {
            uint32_t first = vorn_metadata_decode_row_col(types, 0, VORN_TYPEDEF_METHOD_LIST);
            // A type's methods run up to the next type's first method. When there is no next type,
            // the end is one past the last row: 4 method rows give 5, so rows 1 to 4 are searched.
            uint32_t last = type_rows > 1 ? vorn_metadata_decode_row_col(types, 1, VORN_TYPEDEF_METHOD_LIST)
                                          : table_info_get_rows(&image->tables[VORN_TABLE_METHOD]) + 1;
            found = methods_include_cctor(image, first, last);
        }
    }
    image->has_module_cctor = found;
    image->checked_module_cctor = 1;
}

const char *vorn_image_get_resource(VornImage *image, uint32_t offset, uint32_t *size)
{
    const VornPEDirEntry *dir = &image->image_info->cli_cli_header.ch_resources;
    // The 64-bit sum matters: offset 0xfffffffe plus 4 would wrap to 2 in 32 bits and pass the
    // check.
    if (!dir->rva || !dir->size || uint64_t(offset) + 4 > dir->size)
        return nullptr;
    // Maps the whole resource directory at once, so every later check can be made against
    // dir->size alone.
    const char *data = vorn_image_rva_map_size(image, dir->rva, dir->size);
    if (!data)
        return nullptr;
    uint32_t length;
    memcpy(&length, data + offset, 4);
    // The four-byte length in front of the resource is read from the file and must fit too: in a
    // directory of 100 bytes, a resource at offset 80 can hold at most 16. *size is written only
    // on success.
    if (uint64_t(offset) + 4 + length > dir->size)
        return nullptr;
    if (size)
        *size = length;
    return data + offset + 4;
}

const char *vorn_image_get_public_key(VornImage *image, uint32_t *size)
{
    if (image->dynamic)
        return nullptr; // the dynamic image's own key is answered by reflection emit
    const VornTableInfo *assembly = &image->tables[VORN_TABLE_ASSEMBLY];
    // Without exactly one assembly row there is no key to report. A blob index of 0 below likewise
    // means that none is stored. The returned pointer is not a copy, so it must not be freed.
    if (table_info_get_rows(assembly) != 1)
        return nullptr;
    uint32_t blob = vorn_metadata_decode_row_col(assembly, 0, VORN_ASSEMBLY_PUBLIC_KEY);
    if (!blob)
        return nullptr;
    const char *data;
    uint32_t length;
    if (!vorn_metadata_blob_get(image, blob, &data, &length))
        return nullptr;
    if (size)
        *size = length;
    return data;
}

const char *vorn_image_get_name(VornImage *image) { return image->assembly_name; }
// Answers name, the string under which the image is registered, and not the filename field, which
// is NULL for a buffer opened without one.
const char *vorn_image_get_filename(VornImage *image) { return image->name; }
VornAssembly *vorn_image_get_assembly(VornImage *image) { return image->assembly; }
bool vorn_image_is_dynamic(VornImage *image) { return image->dynamic; }
