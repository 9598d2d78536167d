// What the metadata library takes from subsystems that are neither the runtime core's object
// model nor built yet, for the runtime-core tests that load the core library: start-up's table
// of core classes and core library, reflection emit (no builders), the load contexts' managed
// resolve callbacks (none), and the hot-reload and debugger components as shipped (no update
// ever applied). The reflection objects are reflection-objects-double.cpp's, for the binaries
// without the internal-call library.
#include <cstring>

#include "eglib/glib.h"
#include "metadata/assembly-load-context.h"
#include "metadata/class-internals.h"
#include "metadata/class-lookup.h"
#include "metadata/custom-attrs-services.h"
#include "metadata/custom-attrs.h"
#include "metadata/image-storage.h"
#include "metadata/metadata-update.h"
#include "metadata/method-sig-body.h"
#include "metadata/method-signature.h"
#include "metadata/type-relations-services.h"
#include "support/runtime-core-double.h"
#include "vm/object-layout.h"
#include "vm/exception-errors.h"
#include "vm/field-access.h"

#include "metadata/class-services.h"
// Gives the metadata library the globals, fixed answers and component tables it links against, so
// that the core library can be loaded without a full runtime. During static initialisation the
// hot-reload and debugger pointers are aimed at the tables built here. Later fill_defaults looks
// up the core classes in a loaded core library and stores them in vorn_defaults, which the two
// getters below read at each call; before that, and after clear_defaults, they return null. No
// lock guards vorn_defaults, so filling and clearing must not overlap with readers on other
// threads.
VornDefaults vorn_defaults;
VornStats vorn_stats;
int64_t vorn_inflated_methods_size;
int vorn_simd_register_size = 16;
int vorn_align_small_structs;

VornImage *vorn_get_corlib(void) { return vorn_defaults.corlib; }
VornClass *vorn_get_typed_reference_class(void) { return vorn_defaults.typed_reference_class; }
bool vorn_runtime_is_shutting_down(void) { return false; }
bool vorn_runtime_get_no_exec(void) { return false; }
char *vorn_runtime_get_aotid(void) { return nullptr; }

VornAssembly *vorn_alc_invoke_resolve_using_load_nofail(VornAssemblyLoadContext *, VornAssemblyName *) { return nullptr; }
VornAssembly *vorn_alc_invoke_resolve_using_resolving_event_nofail(VornAssemblyLoadContext *, VornAssemblyName *)
{
    return nullptr;
}
VornAssembly *vorn_alc_invoke_resolve_using_resolve_satellite_nofail(VornAssemblyLoadContext *, VornAssemblyName *)
{
    return nullptr;
}

void vorn_dynamic_image_free(VornDynamicImage *) {}
void vorn_dynamic_image_free_image(VornDynamicImage *) {}

// Each token fails the same way: the error is set and null returned, so a token of 0x0a000001
// yields the message "no dynamic token 0x0a000001". The class and context out-parameters are left
// unwritten, so a caller must look at the error before it reads them.
void *vorn_reflection_lookup_dynamic_token(VornImage *, uint32_t token, bool, VornClass **, VornGenericContext *,
                                           VornError *error)
{
    vorn_error_set_bad_image(error, nullptr, "no dynamic token 0x%08x", token);
    return nullptr;
}
// Both outputs are written even though there is nothing to report, so a caller that loops up to
// the count runs zero times and never touches the null array. The error stays as the caller
// initialised it.
void vorn_reflection_get_dynamic_overrides(VornClass *, VornMethod ***overrides, int32_t *num_overrides, VornError *)
{
    *overrides = nullptr;
    *num_overrides = 0;
}
void vorn_reflection_call_is_assignable_to(VornClass *, VornClass *, bool *result, VornError *) { *result = false; }

void vorn_field_set_value_internal(VornObject *, VornClassField *, void *) {}
void vorn_property_set_value_handle(VornProperty *, VornObject **, void **, VornError *) {}
VornType *vorn_reflection_type_handle_vorn_type(VornObject **, VornError *) { return nullptr; }
VornArray *vorn_reflection_builder_get_cattrs(VornObject **) { return nullptr; }
VornImage *vorn_reflection_builder_get_image(VornObject **) { return nullptr; }
VornMethod *vorn_reflection_cattr_builder_get_ctor(VornObject **) { return nullptr; }
VornArray *vorn_reflection_cattr_builder_get_data(VornObject **) { return nullptr; }
uint32_t vorn_reflection_resolution_scope_from_image(VornDynamicImage *, VornImage *) { return 0; }
// The zeroed block comes from one of two allocators: the general heap when image is null, the
// image's own storage otherwise. A caller must therefore keep track of which one it asked for
// before it releases anything.
void *vorn_image_g_malloc0(VornImage *image, uint32_t size)
{
    if (!image)
        return vorneg_malloc0(size);
    void *block = vorn_image_alloc(image, size);
    // Clearing here keeps the zeroed result independent of whether the image allocator clears its
    // memory.
    memset(block, 0, size);
    return block;
}

// ---- components as shipped: no update is ever applied ----

static bool no(void) { return false; }
static void set_fastpath(uint32_t *) {}
// The mode is optional: a null pointer is skipped, and the returned false alone tells the caller
// that updates are off.
static bool update_enabled(int *mode)
{
    if (mode)
        *mode = 0;
    return false;
}
static bool no_inline(VornMethod *, VornMethod *) { return false; }
static void nothing(void) {}
static uint32_t generation(void) { return 0; }
static void on_image(VornImage *) {}
// Being noreturn, it lets the value-returning entries below consist of this call alone, with no
// made-up return value. Those entries stop the process when reached, whereas their neighbours
// answer zero, null or false because callers may ask them with no update applied.
[[noreturn]] static void unreachable(void) { g_assert_not_reached(); }
static void effective_table(const VornTableInfo **, int) { unreachable(); }
static void apply_changes(VornImage *, const void *, uint32_t, const void *, uint32_t, const void *, uint32_t,
                          VornError *error)
{
    // The function returns void, so the error is the only sign that the changes were refused.
    vorn_error_set_not_supported(error, "Hot reload not supported in this runtime.");
}
static const char *updated_rva(VornImage *, uint32_t) { unreachable(); }
static bool bounds(VornImage *, int, int) { unreachable(); }
static bool delta_heap(VornImage *, VornMetadataHeapGetter, uint32_t, VornImage **, uint32_t *) { unreachable(); }
static void *ppdb(VornImage *, uint32_t) { unreachable(); }
static bool modified_rows(const VornTableInfo *) { return false; }
static uint32_t num_rows(VornImage *, int) { unreachable(); }
static uint32_t parent(VornImage *, uint32_t) { return 0; }
// Null means that no row matched; the comparer is never called.
static void *linear_search(VornImage *, const VornTableInfo *, const void *, VornBinarySearchComparer) { return nullptr; }
static uint32_t field_idx(VornClassField *) { return 0; }
static VornClassField *get_field(VornClass *, uint32_t) { return nullptr; }
static void *static_addr(VornClassField *) { return nullptr; }
// Null with the error untouched reads as a plain miss, not as a failure.
static VornMethod *find_method(VornClass *, const char *, int, int, VornError *) { return nullptr; }
// False comes back with none of the outputs written, so they hold nothing a caller may use. The
// shorter variant below follows the same rule.
static bool skeleton(VornImage *, uint32_t, uint32_t *, uint32_t *, uint32_t *, uint32_t *) { return false; }
static bool skeleton2(VornImage *, uint32_t, uint32_t *, uint32_t *) { return false; }
// Null on the first call ends the iteration at once, and the cursor is left as it was. The field,
// property and event iterators behave alike.
static VornMethod *methods_iter(VornClass *, void **) { return nullptr; }
static VornClassField *fields_iter(VornClass *, bool, void **) { return nullptr; }
static uint32_t count(VornClass *) { return 0; }
static const char *capabilities(void) { return ""; }
static uint32_t method_params(VornImage *, uint32_t, uint32_t *) { return 0; }
static void *ldflda(VornObject *, VornType *, uint32_t, VornError *) { return nullptr; }
static VornProperty *properties_iter(VornClass *, void **) { return nullptr; }
static uint32_t property_idx(VornProperty *) { return 0; }
static VornEvent *events_iter(VornClass *, void **) { return nullptr; }
static uint32_t event_idx(VornEvent *) { return 0; }

static bool unavailable(void) { return false; }

// The entries are positional and must follow the member order of VornComponentHotReload. The
// compiler catches a shift only where the signatures differ: on_image fills three slots, and
// parent, skeleton2 and count two each, so a swap among slots of the same type would go unnoticed.
static VornComponentHotReload hot_reload = {
    {1, no},          set_fastpath, update_enabled, no_inline,     nothing,     generation,
    on_image,      effective_table, apply_changes, on_image,    on_image,      updated_rva, bounds,
    delta_heap,    ppdb,          modified_rows, num_rows,      parent,        linear_search, parent,
    field_idx,     get_field,     static_addr,  find_method,    skeleton,      skeleton2,   skeleton2,
    methods_iter,  fields_iter,   count,        count,          capabilities,  method_params, ldflda,
    properties_iter, property_idx, events_iter, event_idx,
};
static void send_enc_delta(VornImage *, const void *, int32_t, const void *, int32_t) {}
static VornComponentDebugger make_debugger()
{
    // The empty braces make the members that are not assigned below null instead of indeterminate.
    // Only the component header and send_enc_delta are set up for use.
    VornComponentDebugger table {};
    table.component = {1, unavailable};
    table.send_enc_delta = send_enc_delta;
    return table;
}
// Must stay above components_installed: initialisers within one source file run in order of
// definition, so the table is complete before its address is published.
static VornComponentDebugger debugger = make_debugger();

// The registry's pointers (vm/components.cpp) start at these tables, as if the registry had run.
[[maybe_unused]] static const bool components_installed = [] {
    // The lambda exists for these assignments, and the bool only gives it a reason to run during
    // static initialisation. Static constructors in other source files have no fixed order
    // relative to this one, so they must not count on the pointers being set.
    vorn_component_hot_reload_private_ptr = &hot_reload;
    vorn_component_debugger_private_ptr = &debugger;
    return true;
}();

// ---- the table of core classes, filled when the test host loads the core library ----

static VornClass *core(VornImage *corlib, const char *name_space, const char *name)
{
    return vorn_class_try_load_from_name(corlib, name_space, name);
}

namespace runtime_double {

// Forgets the pointers without freeing what they refer to.
void clear_defaults() { memset(&vorn_defaults, 0, sizeof(vorn_defaults)); }

void fill_defaults(VornImage *corlib)
{
    // Starting from zero means a second call with another core library keeps nothing from the
    // first, and members without a row below stay zero.
    clear_defaults();
    VornDefaults &d = vorn_defaults;
    d.corlib = corlib;
    // Each row pairs the address of a vorn_defaults member with the name to look up, so supporting
    // another class takes one more row. The suffix `1 is part of the metadata name of a generic
    // type with one parameter.
    const struct {
        VornClass **slot;
        const char *name_space, *name;
    } classes[] = {
        {&d.object_class, "System", "Object"},        {&d.byte_class, "System", "Byte"},
        {&d.void_class, "System", "Void"},            {&d.boolean_class, "System", "Boolean"},
        {&d.sbyte_class, "System", "SByte"},          {&d.int16_class, "System", "Int16"},
        {&d.uint16_class, "System", "UInt16"},        {&d.int32_class, "System", "Int32"},
        {&d.uint32_class, "System", "UInt32"},        {&d.int_class, "System", "IntPtr"},
        {&d.uint_class, "System", "UIntPtr"},         {&d.int64_class, "System", "Int64"},
        {&d.uint64_class, "System", "UInt64"},        {&d.single_class, "System", "Single"},
        {&d.double_class, "System", "Double"},        {&d.char_class, "System", "Char"},
        {&d.string_class, "System", "String"},        {&d.enum_class, "System", "Enum"},
        {&d.array_class, "System", "Array"},          {&d.typed_reference_class, "System", "TypedReference"},
        {&d.runtimetype_class, "System", "RuntimeType"}, {&d.systemtype_class, "System", "Type"},
        {&d.attribute_class, "System", "Attribute"},  {&d.typehandle_class, "System", "RuntimeTypeHandle"},
        {&d.fieldhandle_class, "System", "RuntimeFieldHandle"},
        {&d.methodhandle_class, "System", "RuntimeMethodHandle"},
        {&d.generic_ilist_class, "System.Collections.Generic", "IList`1"},
        {&d.generic_ireadonlylist_class, "System.Collections.Generic", "IReadOnlyList`1"},
    };
    // Rows are resolved from top to bottom and stored at once: object_class is already filled when
    // System.Byte is looked up, and vorn_get_corlib already answers with this image.
    for (const auto &c : classes)
        *c.slot = core(corlib, c.name_space, c.name);
}

} // namespace runtime_double
