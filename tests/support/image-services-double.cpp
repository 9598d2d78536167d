// Test double of the services the image and metadata reader takes from later subsystems.
// See image-services-double.h.
#include "support/image-services-double.h"

#include <cstdarg>
#include <cstring>
#include <set>

#include "eglib/glib.h"
#include "metadata/image-storage.h"
#include "metadata/image.h"
#include "utils/vorn-error-services.h"

// Stands in for the load contexts, assemblies, profiler events and components that image code
// calls, recording calls in plain counters and lists that tests inspect and reset() clears. Each
// context embeds a pair of hash tables, one by image name and one by assembly name; image code
// fills them through the accessors, and vorn_loaded_images_remove_image() takes entries out when
// the last reference goes. Assemblies are FakeAssembly records cast to the opaque type. Hot reload
// answers as if no update was ever applied, while the debugger component records the deltas it is
// sent. Apart from the image removal, nothing here locks.
struct VornLoadedImages {
    VornAssemblyLoadContext *owner;
    GHashTable *loaded_images_hash;
    GHashTable *loaded_images_by_name_hash;
};

struct VornAssemblyLoadContext {
    VornLoadedImages loaded_images;
};

namespace image_double {
namespace {

image_double::Counters counter_values;
bool shutting_down;
std::vector<EncDelta> deltas;

// Contexts live until the process ends, as real ones do; the list frees them at exit so leak
// checkers see no loss.
struct ContextList {
    std::vector<VornAssemblyLoadContext *> contexts;
    // Destroys the tables and contexts but not the images still registered in them, which the
    // tables only point to.
    ~ContextList()
    {
        for (VornAssemblyLoadContext *alc : contexts) {
            vorneg_g_hash_table_destroy(alc->loaded_images.loaded_images_hash);
            vorneg_g_hash_table_destroy(alc->loaded_images.loaded_images_by_name_hash);
            delete alc;
        }
    }
};
ContextList context_list;

// The tables are made without destroy functions, so they borrow both key and value: a name used as
// a key must stay allocated until its entry is removed, and removal frees neither.
VornAssemblyLoadContext *make_context()
{
    auto *alc = new VornAssemblyLoadContext;
    context_list.contexts.push_back(alc);
    alc->loaded_images.owner = alc;
    alc->loaded_images.loaded_images_hash = vorneg_g_hash_table_new(vorneg_g_str_hash, vorneg_g_str_equal);
    alc->loaded_images.loaded_images_by_name_hash = vorneg_g_hash_table_new(vorneg_g_str_hash, vorneg_g_str_equal);
    return alc;
}

VornAssemblyLoadContext *default_context()
{
    // Made on the first call and then shared, so images registered by one test are still there for
    // the next, even after reset().
    static VornAssemblyLoadContext *alc = make_context();
    return alc;
}

} // namespace

void reset()
{
    counter_values = {};
    shutting_down = false;
    deltas.clear();
}

Counters &counters() { return counter_values; }


// Null when the name is not registered. The lookup takes no images lock, so call it while no other
// thread is loading or closing images.
VornImage *registered(VornAssemblyLoadContext *alc, const std::string &name)
{
    return static_cast<VornImage *>(vorneg_g_hash_table_lookup(alc->loaded_images.loaded_images_hash, name.c_str()));
}

VornImage *registered_by_assembly(VornAssemblyLoadContext *alc, const std::string &assembly_name)
{
    return static_cast<VornImage *>(
        vorneg_g_hash_table_lookup(alc->loaded_images.loaded_images_by_name_hash, assembly_name.c_str()));
}

// The caller owns the record. The close functions only count and never delete it, so a test can
// still read its counts after the last close.
FakeAssembly *new_assembly(VornImage *image, int32_t ref_count) { return new FakeAssembly{ref_count, image, 0, 0}; }

// Only the functions in this file that cast back may look inside the result; code expecting a real
// assembly's layout would read the wrong fields.
VornAssembly *as_assembly(FakeAssembly *assembly) { return reinterpret_cast<VornAssembly *>(assembly); }

void set_shutting_down(bool value) { shutting_down = value; }

const std::vector<EncDelta> &enc_deltas() { return deltas; }

} // namespace image_double

using namespace image_double;

// ---- runtime core ----

void vorn_profiler_raise_image_loading(VornImage *) { counter_values.image_loading++; }
void vorn_profiler_raise_image_loaded(VornImage *) { counter_values.image_loaded++; }
void vorn_profiler_raise_image_failed(VornImage *) { counter_values.image_failed++; }
void vorn_profiler_raise_image_unloading(VornImage *) { counter_values.image_unloading++; }
void vorn_profiler_raise_image_unloaded(VornImage *) { counter_values.image_unloaded++; }

static void set_bad_image_v(VornError *error, const char *name, const char *format, va_list args)
{
    // The text is expanded first and then passed as an argument to "%s", so a percent sign that
    // came from a name is not taken for a format directive.
    char *message = vorneg_g_strdup_vprintf(format, args);
    vorn_error_set_error(error, VORN_ERROR_BAD_IMAGE, "%s", message);
    vorneg_g_free(message);
    if (name)
        vorn_error_set_first_argument(error, name);
}

void vorn_error_set_bad_image(VornError *error, VornImage *image, const char *format, ...)
{
    va_list args;
    va_start(args, format);
    // With no image there is no name to give, and the error is then set without a first argument.
    set_bad_image_v(error, image ? vorn_image_get_name(image) : nullptr, format, args);
    va_end(args);
}

void vorn_error_set_bad_image_by_name(VornError *error, const char *image_name, const char *format, ...)
{
    va_list args;
    va_start(args, format);
    set_bad_image_v(error, image_name, format, args);
    va_end(args);
}

bool vorn_runtime_is_shutting_down(void) { return shutting_down; }

// ---- load contexts ----

VornAssemblyLoadContext *vorn_alc_get_default(void) { return default_context(); }

VornAssemblyLoadContext *vorn_alc_create(void) { return make_context(); }

// This and the two accessors below hand out the live tables, not copies, so what a caller inserts
// is what registered() finds.
VornLoadedImages *vorn_alc_get_loaded_images(VornAssemblyLoadContext *alc) { return &alc->loaded_images; }

GHashTable *vorn_loaded_images_get_hash(VornLoadedImages *li) { return li->loaded_images_hash; }

GHashTable *vorn_loaded_images_get_by_name_hash(VornLoadedImages *li) { return li->loaded_images_by_name_hash; }

// Drops one reference and returns true only when it was the last: a count of 2 becomes 1,
// returning false with the tables untouched; a count of 1 becomes 0 and the entries go. The images
// lock spans both steps, so no thread holding it can find an image whose count has already reached
// zero.
bool vorn_loaded_images_remove_image(VornImage *image)
{
    vorn_images_lock();
    if (__atomic_sub_fetch(&image->ref_count, 1, __ATOMIC_ACQ_REL) > 0) {
        vorn_images_unlock();
        return false;
    }
    // An image that carries no context is looked up in the default one.
    VornLoadedImages *li = &(image->alc ? image->alc : default_context())->loaded_images;
    // The entry goes only if it is this very image. Another image may be registered under the same
    // name, and its entry must survive this one's close.
    if (image->name && vorneg_g_hash_table_lookup(li->loaded_images_hash, image->name) == image)
        vorneg_g_hash_table_remove(li->loaded_images_hash, image->name);
    if (image->assembly_name &&
        vorneg_g_hash_table_lookup(li->loaded_images_by_name_hash, image->assembly_name) == image)
        vorneg_g_hash_table_remove(li->loaded_images_by_name_hash, image->assembly_name);
    vorn_images_unlock();
    return true;
}

// ---- assemblies, wrappers, dynamic images ----

bool vorn_assembly_close_except_image_pools(VornAssembly *assembly)
{
    auto *fake = reinterpret_cast<FakeAssembly *>(assembly);
    fake->close_except_calls++;
    // True only when the count lands exactly on zero: a record made with 2 gives false, then true.
    // One made with 0 drops to -1 and gives false.
    return --fake->ref_count == 0;
}

void vorn_assembly_close_finish(VornAssembly *assembly) { reinterpret_cast<FakeAssembly *>(assembly)->close_finish_calls++; }

VornImage *vorn_assembly_get_image_internal(VornAssembly *assembly)
{
    return reinterpret_cast<FakeAssembly *>(assembly)->image;
}

void vorn_wrapper_caches_free(VornWrapperCaches *) { counter_values.wrapper_caches_freed++; }

void vorn_dynamic_image_free(VornDynamicImage *) { counter_values.dynamic_freed++; }

void vorn_dynamic_image_free_image(VornDynamicImage *image)
{
    // Unlike the step above, which only counts, this one releases the record itself, so the image
    // must come from the matching vorneg_g_ allocator and must not be touched afterwards.
    counter_values.dynamic_record_freed++;
    vorneg_g_free(image);
}

// ---- fallbacks for builds without the engine's marshalling descriptors and method names ----
// Weak: wherever the engine's own definitions are linked, they win.

__attribute__((weak)) const char *vorn_metadata_get_marshal_info(VornImage *, uint32_t, bool) { return nullptr; }

__attribute__((weak)) VornMarshalSpec *vorn_metadata_parse_marshal_spec_full(VornImage *, VornImage *, const char *)
{
    return nullptr;
}

// Returns a fresh heap copy on each call, so the caller can free it as its own.
__attribute__((weak)) char *vorn_method_full_name(VornMethod *, bool) { return vorneg_strdup("method"); }

// Reflection services the linked type system refers to and the image layer never reaches.
struct VornCustomAttrInfo;
__attribute__((weak)) void vorn_custom_attrs_free(VornCustomAttrInfo *) {}
__attribute__((weak)) VornType *vorn_reflection_type_from_name_checked(char *, VornAssemblyLoadContext *, VornImage *,
                                                                       VornError *)
{
    return nullptr;
}

// ---- names the error records use ----

VornClass *vorn_object_get_class(VornObject *) { return nullptr; }
// Every object gets handle 0 and every handle resolves to null, so an object stored through a
// handle cannot be read back in these binaries.
VornGCHandle vorn_gchandle_new_internal(VornObject *, bool) { return 0; }
void vorn_gchandle_free_internal(VornGCHandle) {}
VornObject *vorn_gchandle_get_target_internal(VornGCHandle) { return nullptr; }
VornGCHandle vorn_gchandle_from_handle(VornObject **, bool) { return 0; }

// ---- components: the shipped stubs, with a recording debugger ----

static bool stub_false(void) { return false; }
static void stub_set_fastpath(uint32_t *) {}
static bool stub_update_enabled(int *mode)
{
    // The mode pointer is optional; when given, it is set to 0 to agree with the false result.
    if (mode)
        *mode = 0;
    return false;
}
static bool stub_no_inline(VornMethod *, VornMethod *) { return false; }
static void stub_void(void) {}
static uint32_t stub_generation(void) { return 0; }
static void stub_image(VornImage *) {}
// Ends the process for queries that make sense only once an update exists. Being noreturn, it lets
// the stubs below that have a result type end without a return statement.
[[noreturn]] static void stub_unreachable(void) { g_assert_not_reached(); }
static void stub_effective_table(const VornTableInfo **, int) { stub_unreachable(); }
static void stub_apply_changes(VornImage *, const void *, uint32_t, const void *, uint32_t, const void *, uint32_t,
                               VornError *error)
{
    // Applying an update is a request a caller can make, so it fails through the error record
    // instead of aborting.
    vorn_error_set_not_supported(error, "Hot reload not supported in this runtime.");
}
static const char *stub_updated_rva(VornImage *, uint32_t) { stub_unreachable(); }
static bool stub_bounds(VornImage *, int, int) { stub_unreachable(); }
static bool stub_delta_heap(VornImage *, VornMetadataHeapGetter, uint32_t, VornImage **, uint32_t *)
{
    stub_unreachable();
}
static void *stub_ppdb(VornImage *, uint32_t) { stub_unreachable(); }
// No table ever counts as modified, which matches the aborting stubs around it: a caller that asks
// this first has no reason to go on to them.
static bool stub_modified_rows(const VornTableInfo *) { return false; }
static uint32_t stub_num_rows(VornImage *, int) { stub_unreachable(); }
static uint32_t stub_parent(VornImage *, uint32_t) { return 0; }
static void *stub_linear_search(VornImage *, const VornTableInfo *, const void *, VornBinarySearchComparer)
{
    return nullptr;
}
static uint32_t stub_field_idx(VornClassField *) { return 0; }
static VornClassField *stub_get_field(VornClass *, uint32_t) { return nullptr; }
static void *stub_static_addr(VornClassField *) { return nullptr; }
static VornMethod *stub_find_method(VornClass *, const char *, int, int, VornError *) { return nullptr; }
static bool stub_skeleton(VornImage *, uint32_t, uint32_t *, uint32_t *, uint32_t *, uint32_t *) { return false; }
static bool stub_skeleton2(VornImage *, uint32_t, uint32_t *, uint32_t *) { return false; }
static VornMethod *stub_methods_iter(VornClass *, void **) { return nullptr; }
static VornClassField *stub_fields_iter(VornClass *, bool, void **) { return nullptr; }
static uint32_t stub_count(VornClass *) { return 0; }
static const char *stub_capabilities(void) { return ""; }
static uint32_t stub_method_params(VornImage *, uint32_t, uint32_t *) { return 0; }
static void *stub_ldflda(VornObject *, VornType *, uint32_t, VornError *) { return nullptr; }
static VornProperty *stub_properties_iter(VornClass *, void **) { return nullptr; }
static uint32_t stub_property_idx(VornProperty *) { return 0; }
static VornEvent *stub_events_iter(VornClass *, void **) { return nullptr; }
static uint32_t stub_event_idx(VornEvent *) { return 0; }

// Filled by position, so the order must follow the struct's members. The compiler catches a shift
// only where signatures differ; stub_image fills three slots, and stub_parent, stub_skeleton2 and
// stub_count two each.
static VornComponentHotReload hot_reload_stub = {
    {1},           stub_false,         stub_set_fastpath,  stub_update_enabled, stub_no_inline,
    stub_void,     stub_generation,    stub_image,         stub_effective_table, stub_apply_changes,
    stub_image,    stub_image,         stub_updated_rva,   stub_bounds,          stub_delta_heap,
    stub_ppdb,     stub_modified_rows, stub_num_rows,      stub_parent,          stub_linear_search,
    stub_parent,   stub_field_idx,     stub_get_field,     stub_static_addr,     stub_find_method,
    stub_skeleton, stub_skeleton2,     stub_skeleton2,     stub_methods_iter,    stub_fields_iter,
    stub_count,    stub_count,         stub_capabilities,  stub_method_params,   stub_ldflda,
    stub_properties_iter, stub_property_idx, stub_events_iter, stub_event_idx,
};

// Keeps the image and the two lengths but not the delta bytes, so tests can check sizes, not
// contents. The counter and the list grow together and reset() clears both.
static void record_enc_delta(VornImage *image, const void *, int32_t dmeta_len, const void *, int32_t dpdb_len)
{
    counter_values.enc_deltas_sent++;
    deltas.push_back({image, dmeta_len, dpdb_len});
}

static VornComponentDebugger debugger_double = {{1}, record_enc_delta};

// Both pointers are set at load time, so image code can call through them without any component
// start-up.
VornComponentHotReload *vorn_component_hot_reload_private_ptr = &hot_reload_stub;
VornComponentDebugger *vorn_component_debugger_private_ptr = &debugger_double;
