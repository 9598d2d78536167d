// Load contexts: creation, the process-wide lists of contexts and of added assemblies, each
// context's assembly list and its by-name search, the memory-manager accessors, and the
// per-context registry of loaded images. An image without a context belongs to the default
// one, which vorn_alcs_init creates before any image is opened.
#include "metadata/assembly/assembly-load-context.h"

#include <cstring>

#include "eglib/glib.h"
#include "metadata/assembly/assembly.h"
#include "metadata/image/image-storage.h"
#include "metadata/image/mem-manager.h"
#include "metadata/hooks/metadata-upcalls.h"
#include "utils/diagnostics/vorn-logger.h"

// Guards alcs and all_loaded_assemblies. vorn_alcs_init must initialise it before any context is
// created or listed.
static VornCoopMutex alc_list_lock;
static GSList *alcs;                    // newest first
static GPtrArray *all_loaded_assemblies; // in order of addition
static VornAssemblyLoadContext *default_alc;

// Neither table gets a destroy function, so a key string must stay alive for as long as its entry
// does.
void vorn_loaded_images_init(VornLoadedImages *li, VornAssemblyLoadContext *owner)
{
    li->owner = owner;
    li->loaded_images_hash = vorneg_g_hash_table_new(vorneg_g_str_hash, vorneg_g_str_equal);
    li->loaded_images_by_name_hash = vorneg_g_hash_table_new(vorneg_g_str_hash, vorneg_g_str_equal);
}

GHashTable *vorn_loaded_images_get_hash(VornLoadedImages *li)
{
    return li->loaded_images_hash;
}

GHashTable *vorn_loaded_images_get_by_name_hash(VornLoadedImages *li)
{
    return li->loaded_images_by_name_hash;
}

// The registry is embedded in the context, so the pointer lives exactly as long as the context.
VornLoadedImages *vorn_alc_get_loaded_images(VornAssemblyLoadContext *alc)
{
    g_assert(alc);
    return &alc->loaded_images;
}

// Another image may be registered under the same name. The entry goes only if it maps to this
// image, so dropping a duplicate does not hide the registered one.
static void remove_if_this_image(GHashTable *table, const char *key, VornImage *image)
{
    if (key && vorneg_g_hash_table_lookup(table, key) == image)
        vorneg_g_hash_table_remove(table, key);
}

// A count going from 2 to 1 leaves the tables alone and answers false; from 1 to 0 it unregisters
// the image and answers true. The image is not freed here, which is left to the caller.
bool vorn_loaded_images_remove_image(VornImage *image)
{
    vorn_images_lock();
    // The count drops inside the images lock so that a thread looking up under that lock cannot
    // find an image whose count has already reached zero.
    if (__atomic_sub_fetch(&image->ref_count, 1, __ATOMIC_ACQ_REL) > 0) {
        vorn_images_unlock();
        return false;
    }
    VornAssemblyLoadContext *alc = image->alc ? image->alc : default_alc;
    if (alc) {
        remove_if_this_image(alc->loaded_images.loaded_images_hash, image->name, image);
        remove_if_this_image(alc->loaded_images.loaded_images_by_name_hash, image->assembly_name, image);
    }
    vorn_images_unlock();
    return true;
}

VornAssemblyLoadContext *vorn_alc_get_default(void)
{
    g_assert(default_alc);
    return default_alc;
}

// The null test also makes the answer false for a null context before the default one exists.
bool vorn_alc_is_default(VornAssemblyLoadContext *alc) { return alc && alc == default_alc; }

void vorn_alc_set_name(VornAssemblyLoadContext *alc, const char *name)
{
    vorneg_g_free(alc->name);
    alc->name = vorneg_strdup(name ? name : "<default>");
}

// The context is built completely before it is linked into alcs, because another thread can see it
// as soon as the list lock is released.
static VornAssemblyLoadContext *create_context(void)
{
    auto *alc = static_cast<VornAssemblyLoadContext *>(vorneg_malloc0(sizeof(VornAssemblyLoadContext)));
    vorn_loaded_images_init(&alc->loaded_images, alc);
    alc->generic_memory_managers = vorneg_g_ptr_array_new();
    vorn_coop_mutex_init(&alc->memory_managers_lock);
    // The table frees its scope-name keys but not its values.
    alc->pinvoke_scopes = vorneg_g_hash_table_new_full(vorneg_g_str_hash, vorneg_g_str_equal, vorneg_g_free, nullptr);
    vorn_coop_mutex_init(&alc->assemblies_lock);
    vorn_coop_mutex_init(&alc->pinvoke_lock);
    // The manager takes an array of contexts with its length; the address of the local pointer
    // serves as an array of one.
    alc->memory_manager = vorn_mem_manager_new(&alc, 1, false);
    vorn_coop_mutex_lock(&alc_list_lock);
    alcs = vorneg_g_slist_prepend(alcs, alc);
    vorn_coop_mutex_unlock(&alc_list_lock);
    return alc;
}

VornAssemblyLoadContext *vorn_alc_create(void) { return create_context(); }

void vorn_alcs_init(void)
{
    g_assert(!default_alc);
    // The lock has to exist before create_context runs, since that function takes it to link the
    // new context.
    vorn_coop_mutex_init(&alc_list_lock);
    all_loaded_assemblies = vorneg_g_ptr_array_new();
    default_alc = create_context();
    // Only the default context gets a handle here, and it starts with no managed object. A context
    // from vorn_alc_create keeps the zero from its allocation.
    default_alc->gchandle = vorn_metadata_upcalls()->gchandle_new(nullptr, false);
}

// Returns a snapshot that the caller must free, so the caller can walk it without holding the list
// lock.
GPtrArray *vorn_alc_get_all(void)
{
    GPtrArray *result = vorneg_g_ptr_array_new();
    vorn_coop_mutex_lock(&alc_list_lock);
    for (GSList *l = alcs; l; l = l->next)
        vorneg_g_ptr_array_add(result, l->data);
    vorn_coop_mutex_unlock(&alc_list_lock);
    return result;
}

// Also a snapshot for the caller to free. It adds no references to the assemblies, and one added
// to two contexts appears twice.
GPtrArray *vorn_alc_get_all_loaded_assemblies(void)
{
    GPtrArray *result = vorneg_g_ptr_array_new();
    vorn_coop_mutex_lock(&alc_list_lock);
    for (uint32_t i = 0; all_loaded_assemblies && i < all_loaded_assemblies->len; i++)
        vorneg_g_ptr_array_add(result, all_loaded_assemblies->pdata[i]);
    vorn_coop_mutex_unlock(&alc_list_lock);
    return result;
}

// An assembly without a name is ignored, and so is one already in this context's list.
void vorn_alc_add_assembly(VornAssemblyLoadContext *alc, VornAssembly *assembly)
{
    g_assert(assembly);
    if (!assembly->aname.name)
        return;
    vorn_coop_mutex_lock(&alc->assemblies_lock);
    // This test comes before the addref, so adding the same assembly again takes no second
    // reference.
    if (vorneg_g_slist_find(alc->loaded_assemblies, assembly)) {
        vorn_coop_mutex_unlock(&alc->assemblies_lock);
        return;
    }
    int32_t count = vorn_assembly_addref(assembly);
    alc->loaded_assemblies = vorneg_g_slist_append(alc->loaded_assemblies, assembly);
    vorn_trace(G_LOG_LEVEL_DEBUG, VORN_TRACE_ASM, "Assembly %s[%p] added to ALC '%s'[%p], ref_count=%d",
               assembly->aname.name, static_cast<void *>(assembly), alc->name ? alc->name : "",
               static_cast<void *>(alc), count);
    vorn_coop_mutex_unlock(&alc->assemblies_lock);

    // The first lock is released before this one is taken. For a moment the assembly can be found
    // in its context but is not yet in the process-wide array.
    vorn_coop_mutex_lock(&alc_list_lock);
    vorneg_g_ptr_array_add(all_loaded_assemblies, assembly);
    vorn_coop_mutex_unlock(&alc_list_lock);
}

VornAssembly *vorn_alc_find_assembly(VornAssemblyLoadContext *alc, VornAssemblyName *aname)
{
    const uint32_t flags = VORN_ANAME_COMPARE_NO_TOKEN | VORN_ANAME_COMPARE_NO_VERSION | VORN_ANAME_COMPARE_NO_CASE;
    VornAssembly *found = nullptr;
    vorn_coop_mutex_lock(&alc->assemblies_lock);
    for (GSList *l = alc->loaded_assemblies; l && !found; l = l->next) {
        auto *assembly = static_cast<VornAssembly *>(l->data);
        if (!assembly->dynamic && vorn_assembly_names_equal_flags(aname, &assembly->aname, flags))
            found = assembly;
    }
    vorn_coop_mutex_unlock(&alc->assemblies_lock);
    return found;
}

void vorn_alc_memory_managers_lock(VornAssemblyLoadContext *alc) { vorn_coop_mutex_lock(&alc->memory_managers_lock); }

void vorn_alc_memory_managers_unlock(VornAssemblyLoadContext *alc)
{
    vorn_coop_mutex_unlock(&alc->memory_managers_lock);
}

VornMemManager *vorn_alc_get_memory_manager(VornAssemblyLoadContext *alc) { return alc->memory_manager; }

bool vorn_alc_is_collectible(VornAssemblyLoadContext *alc) { return alc->collectible != 0; }

// Hands out the live array, not a copy, so the caller should hold the memory-managers lock while
// using it.
GPtrArray *vorn_alc_get_generic_memory_managers(VornAssemblyLoadContext *alc)
{
    return alc->generic_memory_managers;
}
