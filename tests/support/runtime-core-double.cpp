// Test double of the services the metadata library takes from subsystems not built yet.
// See runtime-core-double.h.
#include "support/runtime-core-double.h"

#include <atomic>
#include <cstdarg>
#include <cstring>
#include <map>
#include <mutex>

#include "eglib/glib.h"
#include "metadata/assembly-services.h"
#include "metadata/class-layout.h"
#include "metadata/class-lookup.h"
#include "metadata/class-members-query.h"
#include "metadata/image-storage.h"
#include "metadata/image.h"
#include "metadata/metadata-update.h"
#include "vm/root-domain.h"
#include "metadata/method-signature.h"
#include "metadata/type-names.h"
#include "metadata/type-relations-services.h"
#include "icall/icall-services.h"
#include "metadata/custom-attrs-services.h"
#include "support/object-services-double.h"
#include "utils/vorn-error-services.h"
#include "metadata/class-internals.h"
#include "metadata/class-services.h"
#include "vm/exception-errors.h"
#include "vm/object-services.h"

#include "vm/handle-pin.h"
// Supplies the runtime-core globals, callbacks, events and error texts that the metadata library
// links against, with answers that tests can steer and read back. Calls from the library count
// events, append to a log or run a callback set through runtime_double, and tests then inspect the
// same process-wide state. Error setters build their whole message here before storing it in the
// error record. Component tables are installed during static initialisation, so they are in place
// before main. The reset function leaves the defaults, the class events and the class-init hook
// alone, since each has its own function.
VornDefaults vorn_defaults;
VornStats vorn_stats;
int64_t vorn_inflated_methods_size;
// In bytes, the width of one 128-bit register.
int vorn_simd_register_size = 16;
int vorn_align_small_structs;

namespace {

runtime_double::Counters counter_values;
runtime_double::AssemblyEvents assembly_counts;
bool shutting_down;
std::vector<runtime_double::EncDelta> deltas;
std::vector<std::string> log_entries;
runtime_double::ResolveFunc load_callback, resolving_callback, satellite_callback;

// Logs before it calls, so an attempt shows up even with no callback set, and a resolve nested
// inside the callback is logged after its outer one. An entry reads like "Load(Foo)"; a null name
// leaves the parentheses empty.
VornAssembly *run_resolve(const char *label, const runtime_double::ResolveFunc &func, VornAssemblyLoadContext *alc,
                          VornAssemblyName *aname)
{
    log_entries.push_back(std::string(label) + "(" + (aname->name ? aname->name : "") + ")");
    return func ? func(alc, aname) : nullptr;
}

// Plain fields raised with atomic adds, so threads loading classes at once lose no count. The
// relaxed order is enough because the counts guard no other data. Resetting is a plain assignment
// and belongs where no class is being loaded.
runtime_double::ClassEvents events;
std::atomic<bool> events_enabled;

// Passes the message as an argument of "%s", so percent signs in type names are not read as format
// directives. It answers true whatever the call before it did.
bool deferred_type_load_failure(VornClass *klass, const char *message)
{
    vorn_class_set_type_load_failure(klass, "%s", message);
    return true;
}

// Marks the corlib's vector types as SIMD types. It sits in the callback table only while
// set_init_class_hook has installed it, and relies on vorn_defaults.corlib to tell corlib classes
// from user classes of the same name.
void simd_hook(VornClass *klass)
{
    if (klass->image != vorn_defaults.corlib)
        return;
    if (vorn_class_is_ginst(klass)) {
        static const char *const names[] = {"Vector`1", "Vector64`1", "Vector128`1", "Vector256`1", "Vector512`1"};
        VornGenericInst *inst = vorn_class_get_generic_class(klass)->context.class_inst;
        VornType *arg = inst->type_argv[0];
        // Instances count only over a primitive element other than bool: Vector128`1 over int is
        // marked, over bool or over a type parameter it is not.
        bool primitive = vorn_type_is_primitive(arg) && arg->type != VORN_TYPE_BOOLEAN;
        for (const char *n : names)
            if (primitive && strcmp(klass->name, n) == 0)
                vorn_class_set_is_simd_type(klass, true);
        // Generic instances stop here, marked or not; the name test below is for the non-generic
        // types.
        return;
    }
    if (strcmp(klass->name_space, "System.Numerics") == 0 &&
        (strcmp(klass->name, "Vector4") == 0 || strcmp(klass->name, "Quaternion") == 0 ||
         strcmp(klass->name, "Plane") == 0))
        vorn_class_set_is_simd_type(klass, true);
}

// Value initialisation leaves every other callback null, including init_class.
VornRuntimeCallbacks make_callbacks()
{
    VornRuntimeCallbacks table{};
    table.set_type_load_failure = deferred_type_load_failure;
    return table;
}
VornRuntimeCallbacks callbacks = make_callbacks();

// vorn_type_get_name hands over an allocated string; the append copies it, so it is freed here.
void append_type(GString *str, VornType *type)
{
    char *name = vorn_type_get_name(type);
    vorneg_g_string_append(str, name);
    vorneg_g_free(name);
}

// Writes "Namespace.Class.member", leaving out the namespace and its dot when it is null or empty.
// A null class becomes "<unknown type>" and a null member the caller's placeholder, so partly
// resolved references still give a readable text.
void append_member(GString *str, VornClass *klass, const char *member, const char *unknown_member)
{
    if (klass && klass->name_space && *klass->name_space)
        vorneg_g_string_append_printf(str, "%s.", klass->name_space);
    vorneg_g_string_append_printf(str, "%s.%s", klass ? klass->name : "<unknown type>", member ? member : unknown_member);
}

// Adds nothing for a null or empty format, which is how callers say that no reason is known. It
// consumes args; the caller still owns va_start and va_end.
void append_due_to(GString *str, const char *format, va_list args)
{
    if (!format || !*format)
        return;
    vorneg_g_string_append(str, " Due to: ");
    vorneg_g_string_append_vprintf(str, format, args);
}

// Drops the lookup error and returns the lookup's result, so a small test corlib that lacks a type
// yields null in fill_defaults instead of a failure.
VornClass *core(VornImage *corlib, const char *nspace, const char *name)
{
    VornError error;
    error_init(&error);
    VornClass *klass = vorn_class_from_name_checked(corlib, nspace, name, &error);
    vorn_error_cleanup(&error);
    return klass;
}

} // namespace

// Hands out the one mutable table, so a pointer obtained earlier also sees a hook that is
// installed or removed later.
VornRuntimeCallbacks *vorn_get_runtime_callbacks(void) { return &callbacks; }

bool vorn_profiler_class_events_enabled(void) { return events_enabled.load(); }
void vorn_profiler_raise_class_loading(VornClass *) { __atomic_fetch_add(&events.loading, 1, __ATOMIC_RELAXED); }
void vorn_profiler_raise_class_loaded(VornClass *) { __atomic_fetch_add(&events.loaded, 1, __ATOMIC_RELAXED); }
void vorn_profiler_raise_class_failed(VornClass *) { __atomic_fetch_add(&events.failed, 1, __ATOMIC_RELAXED); }

// Reads the defaults on each call, so the answer is null before fill_defaults and again after
// clear_defaults.
VornImage *vorn_get_corlib(void) { return vorn_defaults.corlib; }
VornClass *vorn_get_typed_reference_class(void) { return vorn_defaults.typed_reference_class; }

void vorn_error_set_field_missing(VornError *error, VornClass *klass, const char *field_name, VornType *sig,
                                  const char *format, ...)
{
    GString *str = vorneg_g_string_new("Field not found: ");
    if (sig) {
        append_type(str, sig);
        vorneg_g_string_append_c(str, ' ');
    }
    append_member(str, klass, field_name, "<unknown field>");
    va_list args;
    va_start(args, format);
    append_due_to(str, format, args);
    va_end(args);
    // Freeing with false releases only the GString wrapper and returns its character buffer, which
    // becomes the error's message.
    vorn_error_set_specific(error, VORN_ERROR_MISSING_FIELD, vorneg_g_string_free(str, false));
}

void vorn_error_set_method_missing(VornError *error, VornClass *klass, const char *method_name,
                                   VornMethodSignature *sig, const char *format, ...)
{
    GString *str = vorneg_g_string_new("Method not found: ");
    if (sig) {
        append_type(str, sig->ret);
        vorneg_g_string_append_c(str, ' ');
    }
    append_member(str, klass, method_name, "<unknown method>");
    // Generic parameters appear by position, as their names are not in the signature: two of them
    // give "<!0,!1>".
    if (sig && sig->generic_param_count) {
        vorneg_g_string_append_c(str, '<');
        for (int i = 0; i < sig->generic_param_count; i++)
            vorneg_g_string_append_printf(str, "%s!%d", i ? "," : "", i);
        vorneg_g_string_append_c(str, '>');
    }
    // A signature without parameters still prints "()", while a missing signature prints no
    // parentheses, so the two cases can be told apart in the message.
    if (sig) {
        vorneg_g_string_append_c(str, '(');
        for (int i = 0; i < sig->param_count; i++) {
            if (i)
                vorneg_g_string_append_c(str, ',');
            append_type(str, sig->params[i]);
        }
        vorneg_g_string_append_c(str, ')');
    }
    va_list args;
    va_start(args, format);
    append_due_to(str, format, args);
    va_end(args);
    vorn_error_set_specific(error, VORN_ERROR_MISSING_METHOD, vorneg_g_string_free(str, false));
}

void vorn_error_set_simple_file_not_found(VornError *error, const char *assembly_name)
{
    vorn_error_set_error(error, VORN_ERROR_FILE_NOT_FOUND, "Could not load file or assembly '%s' or one of its dependencies.",
                         assembly_name);
}


// No dynamic token can be resolved here. For a token the caller calls valid, g_error ends the
// process; otherwise the caller gets null and an execution engine error.
void *vorn_reflection_lookup_dynamic_token(VornImage *, uint32_t token, bool valid_token, VornClass **, VornGenericContext *,
                                           VornError *error)
{
    if (valid_token)
        g_error("Could not find required dynamic token 0x%08x", token);
    vorn_error_set_execution_engine(error, "Could not find dynamic token 0x%08x", token);
    return nullptr;
}

// ---- runtime core: profiler events, error texts, flags ----

void vorn_profiler_raise_image_loading(VornImage *) { counter_values.image_loading++; }
void vorn_profiler_raise_image_loaded(VornImage *) { counter_values.image_loaded++; }
void vorn_profiler_raise_image_failed(VornImage *) { counter_values.image_failed++; }
void vorn_profiler_raise_image_unloading(VornImage *) { counter_values.image_unloading++; }
void vorn_profiler_raise_image_unloaded(VornImage *) { counter_values.image_unloaded++; }

void vorn_profiler_raise_assembly_loading(VornAssembly *) { assembly_counts.loading++; }
void vorn_profiler_raise_assembly_loaded(VornAssembly *) { assembly_counts.loaded++; }
void vorn_profiler_raise_assembly_unloading(VornAssembly *) { assembly_counts.unloading++; }
void vorn_profiler_raise_assembly_unloaded(VornAssembly *) { assembly_counts.unloaded++; }

// Formats first and then passes the result through "%s", so percent signs that came in with the
// arguments are not interpreted a second time. The image name goes in as the first argument after
// the error is set, and is left out when null.
static void set_bad_image_v(VornError *error, const char *name, const char *format, va_list args)
{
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

// Follows set_shutting_down; reset puts it back to false.
bool vorn_runtime_is_shutting_down(void) { return shutting_down; }
bool vorn_runtime_get_no_exec(void) { return false; }
// No precompiled module exists, so there is no precompiled-code id.
char *vorn_runtime_get_aotid(void) { return nullptr; }

// ---- load contexts: the managed resolve callbacks ----

VornAssembly *vorn_alc_invoke_resolve_using_load_nofail(VornAssemblyLoadContext *alc, VornAssemblyName *aname)
{
    return run_resolve("Load", load_callback, alc, aname);
}

// The default context and the others share one callback; only the log label tells them apart,
// "DefaultResolving" against "Resolving".
VornAssembly *vorn_alc_invoke_resolve_using_resolving_event_nofail(VornAssemblyLoadContext *alc,
                                                                   VornAssemblyName *aname)
{
    return run_resolve(vorn_alc_is_default(alc) ? "DefaultResolving" : "Resolving", resolving_callback, alc, aname);
}

VornAssembly *vorn_alc_invoke_resolve_using_resolve_satellite_nofail(VornAssemblyLoadContext *alc,
                                                                     VornAssemblyName *aname)
{
    return run_resolve("ResolveSatellite", satellite_callback, alc, aname);
}

// ---- runtime core: pinning handles, over the collector's handles ----

VornGCHandle vorn_gchandle_from_handle(VornObject **handle, bool pinned)
{
    // The new handle is made over the object, not over the stack slot it was read from. A null
    // slot pointer is treated like a slot that holds null.
    return vorn_gchandle_new_internal(handle ? *handle : nullptr, pinned);
}

// ---- marshalling layer, reflection emit ----

void vorn_dynamic_image_free(VornDynamicImage *) { counter_values.dynamic_freed++; }

// Counted apart from vorn_dynamic_image_free, so tests can check both steps of the teardown. This
// step releases the record itself, so the image must not be touched afterwards.
void vorn_dynamic_image_free_image(VornDynamicImage *image)
{
    counter_values.dynamic_record_freed++;
    vorneg_g_free(image);
}


// No dynamic overrides and no managed answer for classes under construction: no reflection
// emit exists to have built any.
void vorn_reflection_get_dynamic_overrides(VornClass *, VornMethod ***overrides, int32_t *num_overrides, VornError *)
{
    *overrides = nullptr;
    *num_overrides = 0;
}

void vorn_reflection_call_is_assignable_to(VornClass *, VornClass *, bool *result, VornError *) { *result = false; }

// ---- components: the shipped hot-reload stub, and a recording debugger ----

static bool stub_false(void) { return false; }
static void stub_set_fastpath(uint32_t *) {}
// The mode pointer is optional; when given it gets 0, matching the false answer.
static bool stub_update_enabled(int *mode)
{
    if (mode)
        *mode = 0;
    return false;
}
static bool stub_no_inline(VornMethod *, VornMethod *) { return false; }
static void stub_void(void) {}
static uint32_t stub_generation(void) { return 0; }
static void stub_image(VornImage *) {}
// For queries that make sense only once an image has been updated. As no update can be applied
// here, reaching one is a bug in the caller, and aborting shows it at the call instead of passing
// on invented data. Being noreturn, it also lets the non-void stubs below end without a return
// value.
[[noreturn]] static void stub_unreachable(void) { g_assert_not_reached(); }
static void stub_effective_table(const VornTableInfo **, int) { stub_unreachable(); }
// Unlike those queries, applying a change is something a caller may try, so it gets an ordinary
// error it can handle.
static void stub_apply_changes(VornImage *, const void *, uint32_t, const void *, uint32_t, const void *, uint32_t,
                               VornError *error)
{
    vorn_error_set_not_supported(error, "Hot reload not supported in this runtime.");
}
static const char *stub_updated_rva(VornImage *, uint32_t) { stub_unreachable(); }
static bool stub_bounds(VornImage *, int, int) { stub_unreachable(); }
static bool stub_delta_heap(VornImage *, VornMetadataHeapGetter, uint32_t, VornImage **, uint32_t *)
{
    stub_unreachable();
}
static void *stub_ppdb(VornImage *, uint32_t) { stub_unreachable(); }
static bool stub_modified_rows(const VornTableInfo *) { return false; }
static uint32_t stub_num_rows(VornImage *, int) { stub_unreachable(); }
static uint32_t stub_parent(VornImage *, uint32_t) { return 0; }
// Null means that no row was found.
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
// This and the other iterators answer null on the first call and leave the iterator state
// untouched, so a loop over added members ends without running its body.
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

// The entries are positional and must follow the field order of VornComponentHotReload. Several
// functions fill more than one slot, such as stub_image with three, and exchanging two entries of
// the same signature would still compile, so check the order against the struct after any change
// to it.
static VornComponentHotReload hot_reload_stub = {
    {1, stub_false},                   stub_set_fastpath,  stub_update_enabled, stub_no_inline,
    stub_void,     stub_generation,    stub_image,         stub_effective_table, stub_apply_changes,
    stub_image,    stub_image,         stub_updated_rva,   stub_bounds,          stub_delta_heap,
    stub_ppdb,     stub_modified_rows, stub_num_rows,      stub_parent,          stub_linear_search,
    stub_parent,   stub_field_idx,     stub_get_field,     stub_static_addr,     stub_find_method,
    stub_skeleton, stub_skeleton2,     stub_skeleton2,     stub_methods_iter,    stub_fields_iter,
    stub_count,    stub_count,         stub_capabilities,  stub_method_params,   stub_ldflda,
    stub_properties_iter, stub_property_idx, stub_events_iter, stub_event_idx,
};

// Keeps the image pointer and the two lengths but not the delta bytes, so the caller's buffers
// need not outlive the call. The first length is the metadata delta's, the second the debug
// information's.
static void record_enc_delta(VornImage *image, const void *, int32_t dmeta_len, const void *, int32_t dpdb_len)
{
    counter_values.enc_deltas_sent++;
    deltas.push_back({image, dmeta_len, dpdb_len});
}

// Only the component header and send_enc_delta are set; the other entries are null, so a test that
// reaches another debugger call must fill in that entry first.
static VornComponentDebugger make_debugger_double()
{
    VornComponentDebugger table{};
    table.component = {1, stub_false};
    table.send_enc_delta = record_enc_delta;
    return table;
}
static VornComponentDebugger debugger_double = make_debugger_double();

// The root domain (the runtime core's layout, which the reflection objects write) and its
// managed type-resolve event.
static VornDomain root_domain;
// An empty function means that nobody handles the event, and vorn_domain_has_type_resolve reports
// exactly that. It lives outside runtime_double, hence the leading :: where that namespace uses
// it.
static runtime_double::TypeResolveFunc type_resolve;

VornDomain *vorn_get_root_domain(void) { return &root_domain; }

bool vorn_domain_has_type_resolve(VornDomain *domain) { return domain && type_resolve != nullptr; }

// Logs the requested name, for example "TypeResolve(N.T)", before asking the callback. When there
// is no callback, or it finds no assembly, the answer is null and the error stays untouched, so
// callers must read null as "not found" too.
VornObject **vorn_domain_try_type_resolve_name(VornAssembly *, VornObject **name, VornError *error)
{
    const std::string text = object_double::string_text(*name);
    log_entries.push_back("TypeResolve(" + text + ")");
    VornAssembly *assembly = type_resolve ? type_resolve(text) : nullptr;
    return assembly ? vorn_assembly_get_object_handle(assembly, error) : nullptr;
}

// The registry's pointers (vm/components.cpp) start at these tables, as if the registry had
// run; a binary that runs the real registry replaces them.
[[maybe_unused]] static const bool components_installed = [] {
    // Statics of one file are initialised in the order of their definition, so debugger_double is
    // already filled in when its address is published here. Keep this block below both tables.
    vorn_component_hot_reload_private_ptr = &hot_reload_stub;
    vorn_component_debugger_private_ptr = &debugger_double;
    return true;
}();

namespace runtime_double {

Counters &counters() { return counter_values; }
AssemblyEvents &assembly_events() { return assembly_counts; }
ClassEvents &class_events() { return events; }
// Separate from reset, so a test that compares class event counts must call this itself.
void reset_class_events() { events = {}; }
void set_class_events_enabled(bool enabled) { events_enabled.store(enabled); }

// A mutable reference to the live log: a test can clear it between steps, and entries made later
// show up through the same reference.
std::vector<std::string> &call_log() { return log_entries; }
void set_load_callback(ResolveFunc func) { load_callback = std::move(func); }
void set_resolving_callback(ResolveFunc func) { resolving_callback = std::move(func); }
void set_satellite_callback(ResolveFunc func) { satellite_callback = std::move(func); }

void set_shutting_down(bool value) { shutting_down = value; }
const std::vector<EncDelta> &enc_deltas() { return deltas; }

// Call it between tests, as all of this state outlives a single test. Setting the callbacks to
// null also destroys whatever their lambdas captured.
void reset()
{
    counter_values = {};
    assembly_counts = {};
    log_entries.clear();
    load_callback = nullptr;
    resolving_callback = nullptr;
    satellite_callback = nullptr;
    deltas.clear();
    shutting_down = false;
    ::type_resolve = nullptr;
}

void set_type_resolve(TypeResolveFunc func) { ::type_resolve = std::move(func); }



// Switches the entry in the shared table, so it affects only later calls through the table.
// Passing false restores the initial null.
void set_init_class_hook(bool installed) { callbacks.init_class = installed ? simd_hook : nullptr; }

void clear_defaults() { memset(&vorn_defaults, 0, sizeof(vorn_defaults)); }

// Clears first, so types missing from this corlib do not keep classes of the corlib used before.
// The caller keeps the image alive for as long as the defaults are in use.
void fill_defaults(VornImage *corlib)
{
    clear_defaults();
    // Set before the lookups: loading a class may run simd_hook, which skips each class whose
    // image is not the one stored here.
    vorn_defaults.corlib = corlib;
    VornDefaults &d = vorn_defaults;
    d.object_class = core(corlib, "System", "Object");
    d.byte_class = core(corlib, "System", "Byte");
    d.void_class = core(corlib, "System", "Void");
    d.boolean_class = core(corlib, "System", "Boolean");
    d.sbyte_class = core(corlib, "System", "SByte");
    d.int16_class = core(corlib, "System", "Int16");
    d.uint16_class = core(corlib, "System", "UInt16");
    d.int32_class = core(corlib, "System", "Int32");
    d.uint32_class = core(corlib, "System", "UInt32");
    d.int_class = core(corlib, "System", "IntPtr");
    d.uint_class = core(corlib, "System", "UIntPtr");
    d.int64_class = core(corlib, "System", "Int64");
    d.uint64_class = core(corlib, "System", "UInt64");
    d.single_class = core(corlib, "System", "Single");
    d.double_class = core(corlib, "System", "Double");
    d.char_class = core(corlib, "System", "Char");
    d.string_class = core(corlib, "System", "String");
    d.enum_class = core(corlib, "System", "Enum");
    d.array_class = core(corlib, "System", "Array");
    d.typed_reference_class = core(corlib, "System", "TypedReference");
    d.runtimetype_class = core(corlib, "System", "RuntimeType");
    d.systemtype_class = core(corlib, "System", "Type");
    d.attribute_class = core(corlib, "System", "Attribute");
    d.typehandle_class = core(corlib, "System", "RuntimeTypeHandle");
    d.fieldhandle_class = core(corlib, "System", "RuntimeFieldHandle");
    d.methodhandle_class = core(corlib, "System", "RuntimeMethodHandle");
    // Generic definitions carry their parameter count in the metadata name, so the lookup needs
    // the "`1" suffix.
    d.generic_ilist_class = core(corlib, "System.Collections.Generic", "IList`1");
    d.generic_ireadonlylist_class = core(corlib, "System.Collections.Generic", "IReadOnlyList`1");
}

} // namespace runtime_double
