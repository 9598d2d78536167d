// Assembly loading: opening files, setting up assemblies for open images, loading by name in
// the fixed order of hooks and load-context callbacks, the core library, reference slots and
// closing. The list of loaded assemblies is newest first and is guarded by the
// recursive assemblies mutex.
#include "metadata/assembly/assembly.h"

#include <cstdlib>
#include <cstring>

#include "eglib/glib.h"
#include "metadata/assembly/assembly-hooks.h"
#include "metadata/assembly/assembly-load-context.h"
#include "metadata/assembly/assembly-services.h"
#include "metadata/image/image-storage.h"
#include "metadata/image/resource-bundles.h"
#include "metadata/hooks/metadata-upcalls.h"
#include "utils/diagnostics/vorn-logger.h"
#include "utils/locks/vorn-os-mutex.h"
#include "utils/threads/vorn-threads-coop.h"

// Turns file names, open images and assembly names into loaded assembly records. Requests by file
// open an image and pass it to vorn_assembly_request_load_from, which builds a private record,
// lets hooks and checks replace or refuse it, then publishes it under the assemblies mutex.
// Requests by name go through an early and a late sequence of lookups where the first hit wins,
// and reference slots are filled through that same path. Closing has two steps:
// vorn_assembly_close_except_image_pools takes the record off the list, and
// vorn_assembly_close_finish frees what is left afterwards.
static const char CORLIB_NAME[] = "System.Private.CoreLib";

static vorn_mutex_t assemblies_mutex;
static bool assemblies_mutex_ready;
static GList *loaded_assemblies; // newest first
// Kept beside the list so that vorn_assembly_get_count needs neither the mutex nor a walk. It
// changes under the mutex, together with the list.
static int32_t loaded_assembly_count;
// Null until vorn_assembly_load_corlib has succeeded. From then on vorn_assembly_request_load_from
// answers this record for an image whose assembly has the core library's name.
static VornAssembly *corlib;
static VornAssembly *main_assembly;

static void ensure_assemblies_mutex(void)
{
    // The initialiser of a function-local static runs once even when several threads arrive
    // together, so the mutex is ready before the first lock and needs no separate start-up call.
    static bool once = [] {
        vorn_os_mutex_init_recursive(&assemblies_mutex);
        return true;
    }();
    assemblies_mutex_ready = once;
}

void vorn_assemblies_lock(void)
{
    ensure_assemblies_mutex();
    vorn_os_mutex_lock(&assemblies_mutex);
}

// Needs no check that the mutex exists, because the matching lock call has already created it.
void vorn_assemblies_unlock(void) { vorn_os_mutex_unlock(&assemblies_mutex); }

namespace {

// Enters the region on construction and leaves it on destruction, so the return expression of the
// enclosing function is still evaluated inside. The member order matters: cookie's initialiser
// uses stackdata, which must therefore be declared first.
struct GcUnsafeRegion {
    VornStackData stackdata{&stackdata, "vorn_assembly"};
    void *cookie = vorn_threads_enter_gc_unsafe_region_internal(&stackdata);
    ~GcUnsafeRegion() { vorn_threads_exit_gc_unsafe_region_internal(cookie, &stackdata); }
};

} // namespace

// ---- requests ----

void vorn_assembly_request_prepare_load(VornAssemblyLoadRequest *req, VornAssemblyLoadContext *alc)
{
    // Zeroing gives the defaults: no predicate, loaded assemblies are searched, and the load event
    // is not suppressed. Callers set other options after this call, since it would wipe them.
    memset(req, 0, sizeof(*req));
    req->alc = alc;
}

void vorn_assembly_request_prepare_open(VornAssemblyOpenRequest *req, VornAssemblyLoadContext *alc)
{
    memset(req, 0, sizeof(*req));
    req->request.alc = alc;
}

void vorn_assembly_request_prepare_byname(VornAssemblyByNameRequest *req, VornAssemblyLoadContext *alc)
{
    // Besides the embedded load request, this leaves requesting_assembly null and
    // no_postload_search off, so the final search hook is allowed unless the caller says
    // otherwise.
    memset(req, 0, sizeof(*req));
    req->request.alc = alc;
}

// ---- names and directories ----

bool vorn_assembly_name_is_plain_component(const char *name)
{
    // Refuses null, the empty string, both kinds of slash and two dots in a row wherever they
    // stand. "System.Private.CoreLib" passes, while "a/b" and "a..b" do not. Names that pass can
    // be put into a file name without changing the directory.
    return name && *name && !strchr(name, '/') && !strchr(name, '\\') && !strstr(name, "..");
}

// Joins the components of an absolute path, dropping "." and letting ".." remove the previous
// component unless only one is left; the last component (the file name) is dropped.
static char *normalised_directory(const char *absolute)
{
    // An absolute path starts with a slash, so the first part is an empty string, and joining it
    // again gives the leading slash. "/w/x/../lib/a.dll" keeps "", "w", "lib" and "a.dll", and the
    // result is "/w/lib/".
    char **parts = vorneg_g_strsplit(absolute, "/", 0);
    GPtrArray *kept = vorneg_g_ptr_array_new();
    for (char **part = parts; *part; part++) {
        if (strcmp(*part, ".") == 0)
            continue;
        if (strcmp(*part, "..") == 0) {
            // The entry that stays is the empty root part, so "/../a.dll" gives "/" and does not
            // climb above the root. The fast removal moves the last element into the gap, which
            // keeps the order here because the last element is the one removed.
            if (kept->len > 1)
                vorneg_g_ptr_array_remove_index_fast(kept, kept->len - 1);
            continue;
        }
        vorneg_g_ptr_array_add(kept, *part);
    }
    GString *dir = vorneg_g_string_new(nullptr);
    for (uint32_t i = 0; i + 1 < kept->len; i++) {
        vorneg_g_string_append(dir, static_cast<char *>(kept->pdata[i]));
        vorneg_g_string_append(dir, "/");
    }
    // Frees the pointer array but not the strings, which belong to parts and go with the next
    // call. Both must come after the join, which still reads them.
    vorneg_g_ptr_array_free(kept, true);
    vorneg_g_strfreev(parts);
    if (dir->len == 0)
        vorneg_g_string_append(dir, ".");
    // Releases the GString but hands its character buffer to the caller, who must free it.
    return vorneg_g_string_free(dir, false);
}

// The result is a new string owned by the caller. An absolute name is cut at its directory without
// being normalised, so "/a/../b/c.dll" gives "/a/../b/"; a relative name is joined to the current
// directory and normalised.
char *vorn_assembly_compute_basedir(const char *filename)
{
    if (vorneg_g_path_is_absolute(filename)) {
        char *dir = vorneg_g_path_get_dirname(filename);
        // The directory of "/c.dll" is "/", which already ends in a slash; adding another would
        // give "//".
        char *result = vorneg_g_str_has_suffix(dir, "/") ? vorneg_strdup(dir) : vorneg_g_strconcat(dir, "/", nullptr);
        vorneg_g_free(dir);
        return result;
    }
    char *cwd = vorneg_g_get_current_dir();
    char *joined = vorneg_g_strconcat(cwd, "/", filename, nullptr);
    char *result = normalised_directory(joined);
    vorneg_g_free(joined);
    vorneg_g_free(cwd);
    return result;
}

// ---- accessors ----

int32_t vorn_assembly_addref(VornAssembly *assembly)
{
    // Returns the count after the increment, which store_reference prints in its trace.
    return __atomic_add_fetch(&assembly->ref_count, 1, __ATOMIC_ACQ_REL);
}

extern "C" VornImage *vorn_assembly_get_image(VornAssembly *assembly)
{
    GcUnsafeRegion region;
    return assembly->image;
}

extern "C" VornAssemblyName *vorn_assembly_get_name(VornAssembly *assembly)
{
    GcUnsafeRegion region;
    // Points into the record itself, so the caller must not free it and may use it only while the
    // assembly lives.
    return &assembly->aname;
}

VornImage *vorn_assembly_get_image_internal(VornAssembly *assembly) { return assembly->image; }

VornAssemblyName *vorn_assembly_get_name_internal(VornAssembly *assembly) { return &assembly->aname; }

// Reads without the mutex, so the number may be out of date as soon as another thread loads or
// closes an assembly.
int32_t vorn_assembly_get_count(void) { return __atomic_load_n(&loaded_assembly_count, __ATOMIC_ACQUIRE); }

void vorn_assembly_set_main(VornAssembly *assembly) { main_assembly = assembly; }

VornAssembly *vorn_assembly_get_main(void) { return main_assembly; }

static const char *alc_kind(VornImage *image)
{
    // An image without a context is reported as belonging to the default one, which matches the
    // fallback in load_reference_by_name.
    return vorn_alc_is_default(image->alc) || !image->alc ? "default ALC" : "custom ALC";
}

// ---- opening a file ----

static VornImage *open_image_for_request(const char *fname, const VornAssemblyOpenRequest *open_req,
                                         VornImageOpenStatus *status, bool *from_bundle)
{
    VornAssemblyLoadContext *alc = open_req->request.alc;
    VornImage *image = nullptr;
    *from_bundle = false;
    // The bundle is asked first, and a hit there means the file system is not touched.
    if (vorn_bundled_resources_contains_assemblies()) {
        image = vorn_assembly_open_from_bundle(alc, fname, status, nullptr);
        *from_bundle = image != nullptr;
    }
    if (!image) {
        *status = VORN_IMAGE_ERROR_ERRNO;
        image = vorn_image_open_a_lot(alc, fname, status, nullptr);
        // Keeps a null image from being paired with a success status, since
        // vorn_assembly_load_corlib picks its message by the status.
        if (!image && *status == VORN_IMAGE_OK)
            *status = VORN_IMAGE_ERROR_ERRNO;
    }
    return image;
}

// The image already carries an assembly: hand that one out unless the strict check rejects it.
static VornAssembly *reuse_image_assembly(VornImage *image, const VornAssemblyOpenRequest *open_req)
{
    VornAssembly *existing = image->assembly;
    const VornAssemblyLoadRequest *req = &open_req->request;
    // For an image that already has an assembly, the predicate counts only while the strict check
    // is on. With it off, the existing assembly is returned without asking. A new record, in
    // contrast, faces its predicate in accept_new_assembly whatever the setting.
    if (vorn_loader_get_strict_assembly_name_check() && req->predicate &&
        !req->predicate(existing, req->predicate_data)) {
        vorn_image_close(image);
        return nullptr;
    }
    // The load hooks run again for an assembly that was loaded earlier, this time with the context
    // of the present request.
    vorn_assembly_invoke_load_hook_internal(req->alc, existing);
    // Gives back the reference taken by opening the image. The existing assembly holds its own,
    // taken in vorn_assembly_request_load_from.
    vorn_image_close(image);
    return existing;
}

VornAssembly *vorn_assembly_request_open(const char *filename, const VornAssemblyOpenRequest *open_req,
                                         VornImageOpenStatus *status)
{
    g_return_val_if_fail(filename != NULL, nullptr);
    VornImageOpenStatus local_status = VORN_IMAGE_OK;
    // With a local stand-by, the helpers below can write the status without testing for null.
    if (!status)
        status = &local_status;
    *status = VORN_IMAGE_OK;
    char *fname = vorneg_strdup(filename);
    vorn_trace(G_LOG_LEVEL_DEBUG, VORN_TRACE_ASM, "Assembly Loader probing location: '%s'.", fname);
    bool from_bundle;
    VornImage *image = open_image_for_request(fname, open_req, status, &from_bundle);
    VornAssembly *result = nullptr;
    if (image && image->assembly) {
        result = reuse_image_assembly(image, open_req);
    } else if (image) {
        result = vorn_assembly_request_load_from(image, fname, &open_req->request, status);
        // For a bundled image, fname is just the key it was asked for under, so no file location
        // is reported.
        if (result && !from_bundle)
            vorn_trace(G_LOG_LEVEL_DEBUG, VORN_TRACE_ASM, "Assembly Loader loaded assembly from location: '%s'.",
                       fname);
        // Drops the reference from the open on success and failure alike. A newly published
        // assembly keeps the image through the separate reference it took while loading.
        vorn_image_close(image);
    }
    vorneg_g_free(fname);
    return result;
}

extern "C" VornAssembly *vorn_assembly_open(const char *filename, VornImageOpenStatus *status)
{
    GcUnsafeRegion region;
    VornAssemblyOpenRequest req;
    vorn_assembly_request_prepare_open(&req, vorn_alc_get_default());
    return vorn_assembly_request_open(filename, &req, status);
}

// ---- setting up from an open image ----

static bool has_reference_assembly_attribute(VornAssembly *assembly)
{
    bool has_attr = false;
    // The walk reads raw rows without resolving types, so it can run on a record that is not
    // published yet.
    vorn_assembly_metadata_foreach_custom_attr(assembly, has_reference_assembly_attribute_iterator, &has_attr);
    return has_attr;
}

// For records that were not published. The strings in aname are not freed because they point into
// the image's heaps, and a reference already taken on the image is left for the caller to close.
static void discard_record(VornAssembly *assembly)
{
    vorneg_g_free(assembly->basedir);
    vorneg_g_free(assembly);
}

// Checks that may reject the new record (reference assemblies, the request's predicate).
static bool accept_new_assembly(VornAssembly *assembly, VornImage *image, const VornAssemblyLoadRequest *req)
{
    // Reference assemblies describe an API for compilers and are not meant to be executed, so they
    // are refused before the predicate is asked.
    if (has_reference_assembly_attribute(assembly)) {
        vorn_trace(G_LOG_LEVEL_DEBUG, VORN_TRACE_ASM,
                   "Image for assembly '%s' (%s) has ReferenceAssemblyAttribute, skipping", assembly->aname.name,
                   image->name);
        return false;
    }
    if (req->predicate && !req->predicate(assembly, req->predicate_data)) {
        vorn_trace(G_LOG_LEVEL_DEBUG, VORN_TRACE_ASM, "Predicate returned FALSE, skipping '%s' (%s)\n",
                   assembly->aname.name, image->name);
        return false;
    }
    return true;
}

// Publishes the record, or answers the assembly another thread set up for the image meanwhile.
static VornAssembly *register_assembly(VornAssembly *assembly, VornImage *image, const VornAssemblyLoadRequest *req)
{
    vorn_assemblies_lock();
    // Looks again under the mutex, since another thread may have published a record for the same
    // image after the earlier search. A request with skip_loaded_search passes this test and adds
    // its own record to the list.
    if (image->assembly && !req->skip_loaded_search) {
        VornAssembly *existing = image->assembly;
        vorn_assemblies_unlock();
        return existing;
    }
    vorn_trace(G_LOG_LEVEL_DEBUG, VORN_TRACE_ASM, "Prepared to set up assembly '%s' (%s)", assembly->aname.name,
               image->name);
    // The first record stays the image's assembly. A second one, possible with skip_loaded_search,
    // is on the list but is not reachable from the image.
    if (!image->assembly)
        image->assembly = assembly;
    loaded_assemblies = vorneg_g_list_prepend(loaded_assemblies, assembly);
    __atomic_add_fetch(&loaded_assembly_count, 1, __ATOMIC_ACQ_REL);
    vorn_assemblies_unlock();
    return assembly;
}

// The record is zeroed, so its reference count starts at 0; reference slots raise it later. The
// loading event comes before the name is filled in, so listeners see an empty name, and it is also
// raised for records that are discarded afterwards.
static VornAssembly *new_assembly_record(VornImage *image, const char *fname, const VornAssemblyLoadRequest *req)
{
    auto *assembly = static_cast<VornAssembly *>(vorneg_malloc0(sizeof(VornAssembly)));
    assembly->basedir = vorn_assembly_compute_basedir(fname);
    assembly->image = image;
    assembly->context_suppress_load_event = req->suppress_load_event ? 1 : 0;
    vorn_profiler_raise_assembly_loading(assembly);
    // Without copying, the name's strings live in the image, which is why the record must hold a
    // reference on the image for as long as it exists.
    vorn_assembly_fill_assembly_name_full(image, &assembly->aname, false);
    return assembly;
}

// The caller keeps its own reference on the image whatever the outcome. The result may be an
// existing assembly instead of a new one, and *status is set on each way out.
VornAssembly *vorn_assembly_request_load_from(VornImage *image, const char *fname,
                                              const VornAssemblyLoadRequest *req, VornImageOpenStatus *status)
{
    g_assert(status);
    // An image without a row in the Assembly table is a bare module and has no identity to load.
    if (table_info_get_rows(&image->tables[VORN_TABLE_ASSEMBLY]) == 0) {
        *status = VORN_IMAGE_IMAGE_INVALID;
        return nullptr;
    }
    VornAssembly *assembly = new_assembly_record(image, fname, req);
    // A second copy of the core library gets no record of its own. This test stands before the
    // reference on the new image is taken, so there is none to give back here.
    if (corlib && assembly->aname.name && strcmp(assembly->aname.name, CORLIB_NAME) == 0) {
        discard_record(assembly);
        vorn_image_addref(corlib->image);
        *status = VORN_IMAGE_OK;
        return corlib;
    }
    // The record's own reference. Each later exit that discards the record must close it again,
    // and for a published record vorn_assembly_close_except_image_pools does so.
    vorn_image_addref(image);
    vorn_trace(G_LOG_LEVEL_DEBUG, VORN_TRACE_ASM, "Image addref %s[%p] (%s) -> %s[%p]: %d", assembly->aname.name,
               static_cast<void *>(assembly), alc_kind(image), image->name, static_cast<void *>(image),
               image->ref_count);
    if (!req->skip_loaded_search) {
        // Looks for a loaded assembly by identity, which catches the same assembly opened through
        // a different image. register_assembly can only notice a clash on the same image.
        VornAssembly *hit = vorn_assembly_invoke_search_hook_internal(req->alc, nullptr, &assembly->aname, false);
        if (hit) {
            vorn_trace(G_LOG_LEVEL_DEBUG, VORN_TRACE_ASM, "Image %s[%p] reusing existing assembly %s[%p]",
                       assembly->aname.name, static_cast<void *>(assembly), hit->aname.name, static_cast<void *>(hit));
            discard_record(assembly);
            vorn_image_close(image);
            *status = VORN_IMAGE_OK;
            return hit;
        }
    }
    g_assert(!image->dynamic);
    // A refusal by the predicate is reported with the same status as an invalid image, so the
    // caller cannot tell the two apart by it.
    if (!accept_new_assembly(assembly, image, req)) {
        discard_record(assembly);
        vorn_image_close(image);
        *status = VORN_IMAGE_IMAGE_INVALID;
        return nullptr;
    }
    VornAssembly *published = register_assembly(assembly, image, req);
    // Another thread published first. Its record is returned, and the hook and event below are
    // left to that thread, so that they are not raised a second time for this attempt.
    if (published != assembly) {
        discard_record(assembly);
        vorn_image_close(image);
        *status = VORN_IMAGE_OK;
        return published;
    }
    *status = VORN_IMAGE_OK;
    // Runs after publishing and outside the assemblies mutex, so hooks find the assembly on the
    // list and may load others without holding up other threads.
    vorn_assembly_invoke_load_hook_internal(req->alc, assembly);
    vorn_profiler_raise_assembly_loaded(assembly);
    return assembly;
}

// ---- loading by name ----

static bool is_satellite_request(const VornAssemblyName *aname) { return aname->culture && *aname->culture; }

// Passes its argument through and traces only when it is not null, which lets a lookup, its trace
// and the test stand in one condition. The message must hold exactly one %s, for the name.
static VornAssembly *hit(VornAssembly *assembly, const char *message, const VornAssemblyName *aname)
{
    if (assembly)
        vorn_trace(G_LOG_LEVEL_DEBUG, VORN_TRACE_ASM, message, aname->name);
    return assembly;
}

// A retargetable name is looked up as version 4.0.0.0 without the flag; the copy lands in *copy.
static VornAssemblyName *remap_retargetable(VornAssemblyName *aname, VornAssemblyName *copy)
{
    if (!(aname->flags & VORN_ASSEMBLYREF_RETARGETABLE))
        return aname;
    *copy = *aname;
    copy->major = 4;
    copy->minor = 0;
    copy->build = 0;
    copy->revision = 0;
    copy->flags &= ~static_cast<uint32_t>(VORN_ASSEMBLYREF_RETARGETABLE);
    vorn_trace(G_LOG_LEVEL_DEBUG, VORN_TRACE_ASM,
               "The request to load the retargetable assembly %s v%d.%d.%d.%d was remapped to %s v%d.%d.%d.%d",
               aname->name, aname->major, aname->minor, aname->build, aname->revision, copy->name, copy->major,
               copy->minor, copy->build, copy->revision);
    return copy;
}

// The satellite's parent is opened by file name, so its simple name must be one plain component.
static VornAssembly *search_satellite_bundle(VornAssemblyName *aname, const VornAssemblyByNameRequest *req)
{
    size_t len = strlen(aname->name);
    // Ten is the length of ".resources", the suffix the caller has checked. "App.resources" has 13
    // characters, so the first 3 give "App.dll"; a name of just the suffix would leave no parent.
    if (!vorn_assembly_name_is_plain_component(aname->name) || len <= 10)
        return nullptr;
    char *parent_file = vorneg_g_strdup_printf("%.*s.dll", static_cast<int>(len - 10), aname->name);
    VornAssemblyOpenRequest open_req;
    vorn_assembly_request_prepare_open(&open_req, req->request.alc);
    VornImageOpenStatus status;
    VornAssembly *parent = vorn_assembly_request_open(parent_file, &open_req, &status);
    vorneg_g_free(parent_file);
    if (!parent)
        return nullptr;
    // The satellite is looked up in the context its parent was loaded into, which may differ from
    // the requesting one. The request's context serves if the parent's image has none.
    VornAssemblyLoadContext *parent_alc = parent->image->alc ? parent->image->alc : req->request.alc;
    return search_bundle_for_assembly(parent_alc, aname);
}

// The steps up to the satellite callbacks of a non-default context. A neutral request that the
// bundle misses goes on with the preload hooks; *skip_to_resolving is set when a satellite
// request of a non-default context must go straight to its Resolving event.
static VornAssembly *byname_early_steps(VornAssemblyName *aname, const VornAssemblyByNameRequest *req,
                                        bool *skip_to_resolving)
{
    VornAssemblyLoadContext *alc = req->request.alc;
    VornAssemblyLoadContext *default_ctx = vorn_alc_get_default();
    bool satellite = is_satellite_request(aname);
    bool is_default = vorn_alc_is_default(alc);
    // Asking for loaded assemblies first keeps a repeated request from running the load callbacks
    // again.
    VornAssembly *found = hit(vorn_assembly_invoke_search_hook_internal(alc, req->requesting_assembly, aname, false),
                              "Assembly already loaded in the active ALC: '%s'.", aname);
    if (found)
        return found;
    if (!is_default) {
        if ((found = hit(vorn_metadata_upcalls()->alc_resolve_using_load(alc, aname), "Assembly found using Load method: '%s'.",
                         aname)))
            return found;
        // A satellite request skips the default context here, so what is loaded there does not
        // hide the satellite callback of the requesting context below.
        if (!satellite &&
            (found = hit(vorn_assembly_invoke_search_hook_internal(default_ctx, req->requesting_assembly, aname, false),
                         "Assembly already loaded in the default ALC: '%s'.", aname)))
            return found;
    }
    if (!satellite && vorn_bundled_resources_contains_assemblies()) {
        // Returning a miss directly is fine because the remaining steps here are for satellites,
        // and the flag is still false, so the late steps begin with the preload hooks.
        return hit(search_bundle_for_assembly(default_ctx, aname), "Assembly found in the bundle: '%s'.", aname);
    }
    if (satellite && vorneg_g_str_has_suffix(aname->name, ".resources") &&
        vorn_bundled_resources_contains_satellite_assemblies()) {
        if ((found = hit(search_satellite_bundle(aname, req), "Assembly found in the satellite bundle: '%s'.", aname)))
            return found;
    }
    if (satellite && !is_default) {
        if ((found = hit(vorn_metadata_upcalls()->alc_resolve_using_resolve_satellite(alc, aname),
                         "Assembly found with ResolveSatelliteAssembly method: '%s'.", aname)))
            return found;
        *skip_to_resolving = true;
    }
    return nullptr;
}

// Runs when the early steps found nothing: preload hooks, the satellite callback, the Resolving
// events and last the postload search. Changing the order changes which assembly wins when several
// steps could answer.
static VornAssembly *byname_late_steps(VornAssemblyName *aname, const VornAssemblyByNameRequest *req,
                                       bool skip_to_resolving)
{
    VornAssemblyLoadContext *alc = req->request.alc;
    VornAssemblyLoadContext *default_ctx = vorn_alc_get_default();
    bool satellite = is_satellite_request(aname);
    VornAssembly *found;
    if (!skip_to_resolving) {
        // The hooks are given the default context even when the request came from another one.
        if ((found = hit(invoke_assembly_preload_hook(default_ctx, aname, vorn_assemblies_get_path()),
                         "Assembly found with the filesystem probing logic: '%s'.", aname)))
            return found;
        // Only the default context gets here with a satellite. For the others the early steps have
        // already made this call and set skip_to_resolving, so it is not made twice.
        if (satellite && (found = hit(vorn_metadata_upcalls()->alc_resolve_using_resolve_satellite(alc, aname),
                                      "Assembly found with the filesystem probing logic: '%s'.", aname)))
            return found;
    }
    // A neutral request from a non-default context offers the default context's event first and
    // its own event after that.
    if (!satellite && !vorn_alc_is_default(alc) &&
        (found = hit(vorn_metadata_upcalls()->alc_resolve_using_resolving_event(default_ctx, aname),
                     "Assembly found with the Resolving event (default ALC): '%s'.", aname)))
        return found;
    if ((found = hit(vorn_metadata_upcalls()->alc_resolve_using_resolving_event(alc, aname),
                     "Assembly found with the Resolving event: '%s'.", aname)))
        return found;
    bool corlib_resources = satellite && strcmp(aname->name, "System.Private.CoreLib.resources") == 0;
    // The last argument true marks the postload search, unlike the earlier searches, which pass
    // false. The core library's own resources are left out of it and simply count as not found.
    if (!req->no_postload_search && !corlib_resources)
        return hit(vorn_assembly_invoke_search_hook_internal(alc, req->requesting_assembly, aname, true),
                   "Assembly found with AssemblyResolve event: '%s'.", aname);
    return nullptr;
}

// A miss returns null with *status still VORN_IMAGE_OK, so callers must test the pointer. The
// assembly is returned without raising its reference count; store_reference does that when it
// keeps one.
VornAssembly *vorn_assembly_request_byname(VornAssemblyName *aname, const VornAssemblyByNameRequest *req,
                                           VornImageOpenStatus *status)
{
    if (status)
        *status = VORN_IMAGE_OK;
    g_assert(req->request.alc);
    char *text = vorn_stringify_assembly_name(aname);
    vorn_trace(G_LOG_LEVEL_DEBUG, VORN_TRACE_ASM, "Request to load %s in alc %p", text,
               static_cast<void *>(req->request.alc));
    vorneg_g_free(text);
    // Also refuses a null or empty name, which the later steps rely on when they measure and
    // compare it. The culture is checked only if it is present, because a neutral name has none.
    if (!vorn_assembly_name_is_plain_component(aname->name) ||
        (is_satellite_request(aname) && !vorn_assembly_name_is_plain_component(aname->culture)))
        return nullptr;
    VornAssemblyName remapped;
    // wanted may point at remapped in this frame, so neither may be kept beyond the call.
    VornAssemblyName *wanted = remap_retargetable(aname, &remapped);
    bool skip_to_resolving = false;
    VornAssembly *found = byname_early_steps(wanted, req, &skip_to_resolving);
    if (found)
        return found;
    return byname_late_steps(wanted, req, skip_to_resolving);
}

// Asks the search hooks and loads nothing. The remapping matches vorn_assembly_request_byname, so
// a retargetable name finds the assembly that a load request would have found.
VornAssembly *vorn_assembly_loaded_internal(VornAssemblyLoadContext *alc, VornAssemblyName *aname)
{
    VornAssemblyName remapped;
    VornAssemblyName *wanted = remap_retargetable(aname, &remapped);
    return vorn_assembly_invoke_search_hook_internal(alc, nullptr, wanted, false);
}

// ---- the core library ----

static VornAssembly *open_corlib_file(const char *path, VornImageOpenStatus *status)
{
    VornAssemblyOpenRequest req;
    vorn_assembly_request_prepare_open(&req, vorn_alc_get_default());
    return vorn_assembly_request_open(path, &req, status);
}

// Tries the preload hooks, then the search directories in order, then the bare file name. Each
// attempt at a file overwrites *status, so after a complete miss it describes the bare name.
static VornAssembly *find_corlib(VornImageOpenStatus *status)
{
    VornAssemblyName aname;
    vorn_assembly_name_parse(CORLIB_NAME, &aname);
    VornAssembly *found = invoke_assembly_preload_hook(vorn_alc_get_default(), &aname, nullptr);
    // A parsed name owns its strings, unlike one filled from an image, so it must be freed here
    // once the hooks have run.
    vorn_assembly_name_free_internal(&aname);
    if (found)
        return found;
    char *file = vorneg_g_strdup_printf("%s.dll", CORLIB_NAME);
    for (char **dir = vorn_assemblies_get_path(); dir && *dir && !found; dir++) {
        char *path = vorneg_g_build_path("/", *dir, file, nullptr);
        found = open_corlib_file(path, status);
        vorneg_g_free(path);
    }
    if (!found)
        found = open_corlib_file(file, status);
    vorneg_g_free(file);
    return found;
}

// Ends the process, as no managed code can run without the core library. The status chooses the
// message; values without one of their own go to g_error.
[[noreturn]] static void corlib_missing(VornImageOpenStatus status)
{
    switch (status) {
    case VORN_IMAGE_ERROR_ERRNO:
        vorneg_g_print("The assembly System.Private.CoreLib.dll was not found or could not be loaded.\n");
        break;
    case VORN_IMAGE_MISSING_ASSEMBLYREF:
        vorneg_g_print("Missing assembly reference in System.Private.CoreLib.dll\n");
        break;
    case VORN_IMAGE_IMAGE_INVALID:
        vorneg_g_print("The file System.Private.CoreLib.dll is an invalid CIL image\n");
        break;
    default:
        g_error("Unexpected status %d while loading System.Private.CoreLib.dll", static_cast<int>(status));
    }
    exit(1);
}

VornAssembly *vorn_assembly_load_corlib(void)
{
    if (corlib)
        return corlib;
    VornImageOpenStatus status = VORN_IMAGE_ERROR_ERRNO;
    VornAssembly *found = find_corlib(&status);
    if (!found)
        corlib_missing(status);
    // Set after the search has ended. While find_corlib runs, the shortcut in
    // vorn_assembly_request_load_from is therefore still off, and the core library is set up like
    // other assemblies.
    corlib = found;
    return corlib;
}

// ---- references ----

static void warn_missing_reference(VornImage *image, int index, const VornAssemblyName *aname)
{
    g_warning("The following assembly referenced from %s could not be loaded:\n     Assembly:   %s    "
              "(assemblyref_index=%d)\n     Version:    %d.%d.%d.%d\n     Public Key: %s\n%s",
              image->name, aname->name, index, aname->major, aname->minor, aname->build, aname->revision,
              aname->public_key_token[0] ? aname->public_key_token : "(none)", "");
}

// Returns null both when the row cannot be decoded and when the assembly is not found.
// store_reference turns either result into a missing slot.
static VornAssembly *load_reference_by_name(VornImage *image, int index, int count)
{
    VornAssemblyName aname;
    memset(&aname, 0, sizeof(aname));
    VornError error;
    error_init(&error);
    if (!vorn_assembly_get_assemblyref_checked(image, index, &aname, &error)) {
        vorn_trace(G_LOG_LEVEL_WARNING, VORN_TRACE_ASM, "Decoding assembly reference %d (of %d) of %s failed due to: %s",
                   index, count, image->name, vorn_error_get_message(&error));
        vorn_error_cleanup(&error);
        return nullptr;
    }
    g_assert(image->assembly || image->not_executable);
    // Tests the trace level first, so the name is not turned into text when nobody will see it.
    if (vorn_trace_is_traced(G_LOG_LEVEL_INFO, VORN_TRACE_ASM)) {
        char *wanted = vorn_stringify_assembly_name(&aname);
        vorn_trace(G_LOG_LEVEL_INFO, VORN_TRACE_ASM, "Loading reference %d of %s (%s), looking for %s", index,
                   image->name, alc_kind(image), wanted);
        vorneg_g_free(wanted);
    }
    VornAssemblyByNameRequest req;
    vorn_assembly_request_prepare_byname(&req, image->alc ? image->alc : vorn_alc_get_default());
    req.requesting_assembly = image->assembly;
    VornAssembly *found = vorn_assembly_request_byname(&aname, &req, nullptr);
    if (!found)
        warn_missing_reference(image, index, &aname);
    return found;
}

static void store_reference(VornImage *image, int index, VornAssembly *found)
{
    vorn_image_lock(image);
    // The load ran without the image lock, so another thread may have filled the slot meanwhile.
    // The first result stays, and the reference count is raised only for an assembly that is
    // really stored.
    if (!image->references[index]) {
        if (found) {
            int32_t count = vorn_assembly_addref(found);
            vorn_trace(G_LOG_LEVEL_DEBUG, VORN_TRACE_ASM, "Assembly Ref addref %s[%p] -> %s[%p]: %d",
                       image->assembly ? image->assembly->aname.name : image->name, static_cast<void *>(image->assembly),
                       found->aname.name, static_cast<void *>(found), count);
            image->references[index] = found;
        } else {
            vorn_trace(G_LOG_LEVEL_INFO, VORN_TRACE_ASM, "Failed to load assembly %s[%p].",
                       image->assembly ? image->assembly->aname.name : image->name,
                       static_cast<void *>(image->assembly));
            // A marker other than null, so later calls see a settled slot and do not search again.
            // Code that reads slots must test for it before using the pointer.
            image->references[index] = REFERENCE_MISSING;
        }
    }
    vorn_image_unlock(image);
}

// Has no return value: the outcome is read from image->references[index]. An index outside the
// table is ignored and creates no slots.
void vorn_assembly_load_reference(VornImage *image, int index)
{
    int count = static_cast<int>(table_info_get_rows(&image->tables[VORN_TABLE_ASSEMBLYREF]));
    if (index < 0 || index >= count)
        return;
    vorn_image_lock(image);
    // On the process heap, not in the image's pool: the image's second close step frees it.
    if (!image->references) {
        // Zeroed slots mean "not tried yet". There is one entry more than there are rows, so 2
        // references give 3 pointers, the last of which stays null.
        image->references = static_cast<VornAssembly **>(vorneg_malloc0(sizeof(VornAssembly *) * (count + 1)));
        image->nreferences = count;
    }
    VornAssembly *slot = image->references[index];
    // Released before loading, because hooks and load-context callbacks run during the load and
    // should not do so under the image lock.
    vorn_image_unlock(image);
    if (slot)
        return;
    vorn_trace(G_LOG_LEVEL_DEBUG, VORN_TRACE_ASM, "Requesting loading reference %d (of %d) of %s", index, count,
               image->name);
    store_reference(image, index, load_reference_by_name(image, index, count));
}

// ---- modules ----

VornImage *vorn_assembly_load_module_checked(VornAssembly *assembly, uint32_t idx, VornError *error)
{
    VornImage *image = assembly->image;
    const VornTableInfo *files = &image->tables[VORN_TABLE_FILE];
    // File rows are numbered from 1 while the decoder counts from 0, so idx 1 reads row 0. An idx
    // outside the table skips the name check and is left to the image loader to judge.
    if (idx >= 1 && idx <= table_info_get_rows(files)) {
        uint32_t name_index = vorn_metadata_decode_row_col(files, static_cast<int>(idx - 1), VORN_FILE_NAME);
        const char *name = vorn_metadata_string_heap(image, name_index);
        if (!vorn_assembly_name_is_plain_component(name))
            return nullptr;
    }
    return vorn_image_load_module_checked(image, idx, error);
}

// ---- closing ----

static void free_name_list(GSList *list)
{
    // Frees what the nodes hold but not the nodes, so l->next stays readable until the list itself
    // is freed.
    for (GSList *l = list; l; l = l->next)
        free_assembly_name_item(l->data, nullptr);
    vorneg_g_slist_free(list);
}

// First step of closing. True means the assembly was torn down and vorn_assembly_close_finish must
// follow; false means there is nothing to finish. A missing-reference marker is accepted, so
// callers can pass reference slots as they are.
bool vorn_assembly_close_except_image_pools(VornAssembly *assembly)
{
    if (assembly == REFERENCE_MISSING)
        return false;
    g_return_val_if_fail(assembly != NULL, false);
    // A count of 2 drops to 1 and the assembly stays. A count of 1 drops to 0 and closing goes on,
    // as it does for a record that was not referenced at all.
    if (__atomic_sub_fetch(&assembly->ref_count, 1, __ATOMIC_ACQ_REL) > 0)
        return false;
    vorn_profiler_raise_assembly_unloading(assembly);
    vorn_trace(G_LOG_LEVEL_DEBUG, VORN_TRACE_ASM, "Unloading assembly %s [%p].", assembly->aname.name,
               static_cast<void *>(assembly));
    vorn_assemblies_lock();
    // The count is lowered only if the record was on the list, which keeps the two in agreement.
    if (vorneg_g_list_find(loaded_assemblies, assembly)) {
        loaded_assemblies = vorneg_g_list_remove(loaded_assemblies, assembly);
        __atomic_sub_fetch(&loaded_assembly_count, 1, __ATOMIC_ACQ_REL);
    }
    vorn_assemblies_unlock();
    VornImage *image = assembly->image;
    if (image) {
        // With skip_loaded_search the image may carry a different record, whose link must stay.
        if (image->assembly == assembly)
            image->assembly = nullptr;
        // On false the image needs no second step from this record, and clearing the pointer keeps
        // vorn_assembly_close_finish from closing it again.
        if (!vorn_image_close_except_pools(image))
            assembly->image = nullptr;
    }
    free_name_list(assembly->friend_assembly_names);
    free_name_list(assembly->ignores_checks_assembly_names);
    assembly->friend_assembly_names = nullptr;
    assembly->ignores_checks_assembly_names = nullptr;
    vorneg_g_free(assembly->basedir);
    assembly->basedir = nullptr;
    vorn_profiler_raise_assembly_unloaded(assembly);
    return true;
}

// Second step, to be called after the first returned true. The image pointer is null if the first
// step left nothing to finish there.
void vorn_assembly_close_finish(VornAssembly *assembly)
{
    g_assert(assembly && assembly != REFERENCE_MISSING);
    if (assembly->image)
        vorn_image_close_finish(assembly->image);
    // For a dynamic assembly only the culture string is freed here and the record is left alone;
    // otherwise the record itself is released.
    if (assembly->dynamic)
        vorneg_g_free(const_cast<char *>(assembly->aname.culture));
    else
        vorneg_g_free(assembly);
}
