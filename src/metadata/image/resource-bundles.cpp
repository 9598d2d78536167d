// The bundle registry and the two operations that turn an entry into an image and an
// assembly. Queries read the table without a lock: it is filled before any load consults it.
#include "metadata/image/resource-bundles.h"

#include <cstring>

#include "eglib/glib.h"
#include "metadata/assembly/assembly.h"
#include "metadata/image/image-storage.h"
#include "utils/diagnostics/vorn-logger.h"
#include "utils/threads/vorn-threads-coop.h"

// Finds assemblies in an in-memory table and opens images directly over the stored bytes. A search
// checks the two flags, validates the requested name, builds a key, looks it up and hands any
// image found to the assembly loader. Plain assemblies are keyed by file name and satellites by
// culture, slash and file name, yet both kinds share one table. The flags and the table must
// change together, because the flags decide whether a lookup is attempted at all. The table
// borrows its keys and records, so they must stay alive while they are registered.
static GHashTable *bundled_resources;
static bool bundle_contains_assemblies;
static bool bundle_contains_satellite_assemblies;

bool vorn_bundled_resources_contains_assemblies(void) { return bundle_contains_assemblies; }

bool vorn_bundled_resources_contains_satellite_assemblies(void) { return bundle_contains_satellite_assemblies; }

// A missing table, a null id and an unknown id all give null. The callers may cast the result to
// the larger record because VornBundledResource is its first member.
static VornBundledResource *lookup(const char *id, VornBundledResourceType type)
{
    if (!bundled_resources || !id)
        return nullptr;
    auto *resource = static_cast<VornBundledResource *>(vorneg_g_hash_table_lookup(bundled_resources, id));
    // Both kinds share one key space, so an id registered as the other kind is treated as a
    // programming error and not as a miss.
    if (resource)
        g_assert(resource->type == type);
    return resource;
}

// An entry with null data or size zero counts as absent, and the outputs then stay untouched.
// Either output pointer may be null when the caller needs only the other value.
static bool answer(const uint8_t *data, uint32_t size, const uint8_t **data_out, uint32_t *size_out)
{
    if (!data || size == 0)
        return false;
    if (data_out)
        *data_out = data;
    if (size_out)
        *size_out = size;
    return true;
}

bool vorn_bundled_resources_get_assembly_resource_values(const char *id, const uint8_t **data_out, uint32_t *size_out)
{
    auto *resource = reinterpret_cast<VornBundledAssemblyResource *>(lookup(id, VORN_BUNDLED_ASSEMBLY));
    return resource && answer(resource->assembly.data, resource->assembly.size, data_out, size_out);
}

// Symbols live in the assembly's own record, so they are looked up by the assembly's id; an
// assembly without symbols answers false.
bool vorn_bundled_resources_get_assembly_resource_symbol_values(const char *id, const uint8_t **data_out,
                                                                uint32_t *size_out)
{
    auto *resource = reinterpret_cast<VornBundledAssemblyResource *>(lookup(id, VORN_BUNDLED_ASSEMBLY));
    return resource && answer(resource->symbol_data.data, resource->symbol_data.size, data_out, size_out);
}

bool vorn_bundled_resources_get_satellite_assembly_resource_values(const char *id, const uint8_t **data_out,
                                                                   uint32_t *size_out)
{
    auto *resource =
        reinterpret_cast<VornBundledSatelliteAssemblyResource *>(lookup(id, VORN_BUNDLED_SATELLITE_ASSEMBLY));
    return resource && answer(resource->satellite_assembly.data, resource->satellite_assembly.size, data_out, size_out);
}

static VornImage *open_bundle_entry(VornAssemblyLoadContext *alc, const char *filename, VornImageOpenStatus *status,
                                    const char *culture)
{
    char *key;
    const uint8_t *data = nullptr;
    uint32_t size = 0;
    bool found;
    if (culture && *culture) {
        // Both flag tests return before a key is allocated, so these early exits have nothing to
        // free.
        if (!bundle_contains_satellite_assemblies)
            return nullptr;
        // Culture "de" and file name "Foo.dll" give the key "de/Foo.dll".
        key = vorneg_g_strconcat(culture, "/", filename, nullptr);
        found = vorn_bundled_resources_get_satellite_assembly_resource_values(key, &data, &size);
    } else {
        if (!bundle_contains_assemblies)
            return nullptr;
        // Any directory part is dropped, so "lib/Foo.dll" is looked up as "Foo.dll". The result is
        // a new string, as in the other branch, which lets one free below serve both.
        key = vorneg_g_path_get_basename(filename);
        found = vorn_bundled_resources_get_assembly_resource_values(key, &data, &size);
    }
    VornImage *image = nullptr;
    if (found)
        image = vorn_image_open_from_data_internal(alc, reinterpret_cast<char *>(const_cast<uint8_t *>(data)), size,
                                                   false, status, false, key, nullptr);
    vorneg_g_free(key);
    return image;
}

VornImage *vorn_assembly_open_from_bundle(VornAssemblyLoadContext *alc, const char *filename,
                                          VornImageOpenStatus *status, const char *culture)
{
    // stackdata and cookie pair the enter call with the exit call, so this function must not
    // return between them. The opening work sits in a helper whose early returns cannot skip the
    // exit.
    VORN_STACKDATA(stackdata);
    void *cookie = vorn_threads_enter_gc_unsafe_region_internal(&stackdata);
    VornImage *image = open_bundle_entry(alc, filename, status, culture);
    if (image) {
        vorn_image_addref(image);
        vorn_trace(G_LOG_LEVEL_DEBUG, VORN_TRACE_ASM, "Assembly Loader loaded assembly from bundle: '%s'.", filename);
    }
    vorn_threads_exit_gc_unsafe_region_internal(cookie, &stackdata);
    return image;
}

VornAssembly *search_bundle_for_assembly(VornAssemblyLoadContext *alc, VornAssemblyName *aname)
{
    if (!bundle_contains_assemblies && !bundle_contains_satellite_assemblies)
        return nullptr;
    // Name and culture are checked before they become parts of a key. A null or empty culture
    // means a plain assembly and skips the second check.
    if (!vorn_assembly_name_is_plain_component(aname->name) ||
        (aname->culture && *aname->culture && !vorn_assembly_name_is_plain_component(aname->culture)))
        return nullptr;
    VornImageOpenStatus status = VORN_IMAGE_OK;
    VornImage *image = vorn_assembly_open_from_bundle(alc, aname->name, &status, aname->culture);
    // "Foo" is tried first and then "Foo.dll", while "Foo.dll" is tried only once. The suffix test
    // is case-sensitive, so "Foo.DLL" leads to a second try with "Foo.DLL.dll".
    if (!image && !vorneg_g_str_has_suffix(aname->name, ".dll")) {
        char *with_suffix = vorneg_g_strdup_printf("%s.dll", aname->name);
        image = vorn_assembly_open_from_bundle(alc, with_suffix, &status, aname->culture);
        vorneg_g_free(with_suffix);
    }
    if (!image)
        return nullptr;
    VornAssemblyLoadRequest req;
    vorn_assembly_request_prepare_load(&req, alc);
    // The load gets the name as requested, even when the image was found under the name with the
    // suffix added.
    return vorn_assembly_request_load_from(image, aname->name, &req, &status);
}

void vorn_bundled_resources_add_for_tests(VornBundledResource **resources, uint32_t count)
{
    if (!bundled_resources)
        bundled_resources = vorneg_g_hash_table_new(vorneg_g_str_hash, vorneg_g_str_equal);
    for (uint32_t i = 0; i < count; i++) {
        // Ids and records are stored by pointer, not copied. A later record with the same id
        // replaces the earlier one.
        vorneg_g_hash_table_insert_replace(bundled_resources, const_cast<char *>(resources[i]->id), resources[i], true);
        if (resources[i]->type == VORN_BUNDLED_ASSEMBLY)
            bundle_contains_assemblies = true;
        else
            bundle_contains_satellite_assemblies = true;
    }
}

void vorn_bundled_resources_clear_for_tests(void)
{
    // The table was created without destroy functions, so this releases the table alone; the
    // records and their free_func callbacks are left to the caller.
    if (bundled_resources)
        vorneg_g_hash_table_destroy(bundled_resources);
    bundled_resources = nullptr;
    bundle_contains_assemblies = false;
    bundle_contains_satellite_assemblies = false;
}
