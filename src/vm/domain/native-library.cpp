// The resolver of platform-invoke targets. In order: the engine's QCall table, the globalisation
// library's export table, the host's override, then the library itself ("__Internal" is the
// program; otherwise the load context's cache, the class library's DllImport resolver, the
// context's LoadUnmanagedDll, the global cache, file-system probing and the Resolving event),
// then the symbol. A resolved address is stored in the method's platform-invoke record and
// reused; failures are reported only through the lookup status. Import data (ImplMap rows,
// module references, names) comes from untrusted images: a row or name that does not read is
// a failure to find the entry, never an assertion.
#include "vm/domain/native-library.h"

#include <cstring>

#include "eglib/glib.h"
#include "metadata/hooks/metadata-upcalls.h"
#include "metadata/class/method-aux.h"
#include "metadata/assembly/assembly-load-context.h"
#include "metadata/assembly/assembly.h"
#include "metadata/class/class-internals.h"
#include "metadata/class/class-lookup.h"
#include "metadata/class/class-methods-slots.h"
#include "metadata/attrs/custom-attrs-blob.h"
#include "metadata/attrs/custom-attrs.h"
#include "metadata/image/image-storage.h"
#include "metadata/image/image.h"
#include "metadata/image/metadata-flags.h"
#include "metadata/image/metadata-tables.h"
#include "utils/os/vorn-dl.h"
#include "utils/diagnostics/vorn-error-services.h"
#include "utils/diagnostics/vorn-logger.h"
#include "vm/tables/handle-stack.h"
#include "vm/domain/native-library-cache.h"
#include "vm/objects/object-services.h"
#include "vm/domain/root-domain.h"
#include "vm/objects/runtime-invoke.h"
#include "vm/objects/string.h"
#include "vm/objects/reflection-object-hooks.h"

namespace {

constexpr char kInternalLibrary[] = "__Internal";
// Where a symbol the program lacks is looked for next; the name stays as the platform's
// bundles spell it.
constexpr char kInternalFallbackLibrary[] = "libzendrix.dylib";
constexpr char kQCallLibrary[] = "QCall";
constexpr char kGlobalizationLibrary[] = "libSystem.Globalization.Native";
constexpr char kInteropServices[] = "System.Runtime.InteropServices";

VornPInvokeOverride pinvoke_override;
VornLinkedLibraryResolver globalization_resolver;

// A managed resolver of the class library, looked up by name once; absent ones stay null.
struct ManagedResolver {
    const char *name_space;
    const char *klass;
    const char *method;
    bool looked_up;
    VornMethod *found;
};

ManagedResolver load_library_callback = {kInteropServices, "NativeLibrary", "VornLoadLibraryCallbackStub", false,
                                         nullptr};
ManagedResolver resolve_unmanaged_dll = {"System.Runtime.Loader", "AssemblyLoadContext", "VornResolveUnmanagedDll",
                                         false, nullptr};
ManagedResolver resolve_unmanaged_dll_using_event = {"System.Runtime.Loader", "AssemblyLoadContext",
                                                     "VornResolveUnmanagedDllUsingEvent", false, nullptr};

// A race looks the method up twice and stores the same value.
VornMethod *resolver_method(ManagedResolver *resolver)
{
    if (__atomic_load_n(&resolver->looked_up, __ATOMIC_ACQUIRE))
        return resolver->found;
    VornMethod *method = nullptr;
    VornClass *klass = vorn_class_try_load_from_name(vorn_defaults.corlib, resolver->name_space, resolver->klass);
    if (klass) {
        VornError error;
        error_init(&error);
        method = vorn_class_get_method_from_name_checked(klass, resolver->method, -1, 0, &error);
        vorn_error_cleanup(&error);
    }
    resolver->found = method;
    __atomic_store_n(&resolver->looked_up, true, __ATOMIC_RELEASE);
    return method;
}

bool is_default_alc(VornAssemblyLoadContext *alc) { return !alc || alc == vorn_alc_get_default(); }

intptr_t alc_handle(VornAssemblyLoadContext *alc)
{
    return is_default_alc(alc) ? 0 : static_cast<intptr_t>(alc->gchandle);
}

// Runs a managed resolver that answers a native handle through its last (out) parameter; the
// record of that handle, or null. An error or managed exception is traced with `what` and
// dropped.
VornDl *invoke_resolver(ManagedResolver *resolver, const char *what, const char *lib_name,
                        void **(*fill)(void **params, VornObject *name, void *context), void *context)
{
    if (vorn_runtime_get_no_exec())
        return nullptr;
    VornMethod *method = resolver_method(resolver);
    if (!method)
        return nullptr;
    VornHandleFrame frame;
    VornError error;
    error_init(&error);
    void *handle = nullptr;
    VornObject **name = vorn_string_new_handle(lib_name, &error);
    if (is_ok(&error)) {
        void *params[5];
        void **out = fill(params, *name, context);
        *out = &handle;
        vorn_runtime_invoke_checked(method, nullptr, params, &error);
    }
    if (!is_ok(&error)) {
        vorn_trace(G_LOG_LEVEL_DEBUG, VORN_TRACE_DLL, "Error while invoking ALC %s(\"%s\") %s: '%s'", what, lib_name,
                   resolver == &load_library_callback ? "delegate" : resolver == &resolve_unmanaged_dll ? "method" : "event",
                   vorn_error_get_message(&error));
        vorn_error_cleanup(&error);
        return nullptr;
    }
    vorn_error_cleanup(&error);
    return handle ? native_handle_lookup_wrapper(handle) : nullptr;
}

struct DllImportResolverArgs {
    VornObject *assembly;
    bool has_flags;
    uint32_t flags;
};

void **fill_dllimport_resolver(void **params, VornObject *name, void *context)
{
    auto *args = static_cast<DllImportResolverArgs *>(context);
    params[0] = name;
    params[1] = args->assembly;
    params[2] = &args->has_flags;
    params[3] = &args->flags;
    return &params[4];
}

struct AlcResolverArgs {
    VornObject *assembly;
    intptr_t gchandle;
};

void **fill_load_unmanaged_dll(void **params, VornObject *name, void *context)
{
    auto *args = static_cast<AlcResolverArgs *>(context);
    params[0] = name;
    params[1] = &args->gchandle;
    return &params[2];
}

void **fill_resolving_event(void **params, VornObject *name, void *context)
{
    auto *args = static_cast<AlcResolverArgs *>(context);
    params[0] = name;
    params[1] = args->assembly;
    params[2] = &args->gchandle;
    return &params[3];
}

// The first argument of the first DefaultDllImportSearchPathsAttribute of the list; negative
// when there is none or it does not decode.
int32_t search_flags_of(VornCustomAttrInfo *attrs, VornClass *attr)
{
    for (int i = 0; attrs && i < attrs->num_attrs; i++) {
        VornCustomAttrEntry &entry = attrs->attrs[i];
        if (!entry.ctor || entry.ctor->klass != attr)
            continue;
        VornError error;
        error_init(&error);
        VornDecodeCustomAttr *args = vorn_reflection_create_custom_attr_data_args_noalloc(
            attrs->image, entry.ctor, entry.data, entry.data_size, &error);
        int32_t flags = -4;
        if (is_ok(&error) && args && args->typed_args_num >= 1 && args->typed_args[0] &&
            args->typed_args[0]->value && args->typed_args[0]->type != VORN_TYPE_STRING &&
            args->typed_args[0]->type != VORN_TYPE_CLASS && args->typed_args[0]->type != VORN_TYPE_SZARRAY)
            memcpy(&flags, args->typed_args[0]->value, sizeof(flags));
        vorn_reflection_free_custom_attr_data_args_noalloc(args);
        vorn_error_cleanup(&error);
        return flags;
    }
    return -3;
}

// The search-path flags of the method, else of its assembly; the assembly-directory flag when
// neither gives any.
int32_t dllimport_search_flags(VornMethod *method)
{
    VornClass *attr =
        vorn_class_try_load_from_name(vorn_defaults.corlib, kInteropServices, "DefaultDllImportSearchPathsAttribute");
    if (!attr)
        return VORN_DLLIMPORT_SEARCH_ASSEMBLY_DIRECTORY;
    VornError error;
    error_init(&error);
    VornCustomAttrInfo *attrs = vorn_custom_attrs_from_method_checked(method, &error);
    vorn_error_cleanup(&error);
    int32_t flags = attrs ? search_flags_of(attrs, attr) : -2;
    vorn_custom_attrs_free(attrs);
    VornAssembly *assembly = method->klass->image->assembly;
    if (flags < 0 && assembly) {
        error_init(&error);
        attrs = vorn_custom_attrs_from_assembly_checked(assembly, true, &error);
        vorn_error_cleanup(&error);
        flags = attrs ? search_flags_of(attrs, attr) : -2;
        vorn_custom_attrs_free(attrs);
    }
    return flags < 0 ? VORN_DLLIMPORT_SEARCH_ASSEMBLY_DIRECTORY : flags;
}

// The entry and library names reflection emit kept with a method of a dynamic image (heap
// copies); false when it kept none.
bool emitted_import_names(VornMethod *method, char **entry, char **library)
{
    auto method_aux = vorn_metadata_upcalls()->method_aux;
    VornMethodAuxInfo *aux = method_aux ? method_aux(method->klass->image, method) : nullptr;
    if (!aux || !aux->dllentry || !aux->dll)
        return false;
    *entry = vorneg_strdup(aux->dllentry);
    *library = vorneg_strdup(aux->dll);
    return true;
}

// The entry and library names of the method's ImplMap row, or of its emitted import data in a
// dynamic image (heap copies); false when the row, its module reference or a name does not read.
bool import_names(VornMethod *method, char **entry, char **library)
{
    auto *piinfo = reinterpret_cast<VornMethodPInvoke *>(method);
    VornImage *image = method->klass->image;
    if (vorn_image_is_dynamic(image))
        return emitted_import_names(method, entry, library);
    const VornTableInfo *implmaps = &image->tables[VORN_TABLE_IMPLMAP];
    uint32_t row = piinfo->implmap_idx;
    if (!row || row > table_info_get_rows(implmaps))
        return false;
    uint32_t cols[VORN_IMPLMAP_SIZE];
    VornError error;
    error_init(&error);
    bool ok = vorn_metadata_decode_row_checked(image, implmaps, static_cast<int>(row - 1), cols, VORN_IMPLMAP_SIZE,
                                               &error);
    uint32_t scope = cols[VORN_IMPLMAP_IMPORT_SCOPE];
    const VornTableInfo *modulerefs = &image->tables[VORN_TABLE_MODULEREF];
    ok = ok && scope && scope <= table_info_get_rows(modulerefs);
    uint32_t scope_cols[VORN_MODULEREF_SIZE];
    ok = ok && vorn_metadata_decode_row_checked(image, modulerefs, static_cast<int>(scope - 1), scope_cols,
                                                VORN_MODULEREF_SIZE, &error);
    const char *entry_name = ok ? vorn_metadata_string_heap_checked(image, cols[VORN_IMPLMAP_IMPORT_NAME], &error) : nullptr;
    const char *library_name =
        entry_name ? vorn_metadata_string_heap_checked(image, scope_cols[VORN_MODULEREF_NAME], &error) : nullptr;
    vorn_error_cleanup(&error);
    if (!entry_name || !library_name)
        return false;
    piinfo->piflags = cols[VORN_IMPLMAP_FLAGS];
    *entry = vorneg_strdup(entry_name);
    *library = vorneg_strdup(library_name);
    return true;
}

void set_status(VornLookupNativeStatus *status, VornLookupNativeKind kind, const char *name)
{
    status->kind = kind;
    vorneg_g_free(status->name);
    status->name = vorneg_strdup(name);
}

// One resolution of the library named by the method; whether the record came from a source the
// context caches (the resolver, LoadUnmanagedDll, the global cache, probing).
struct FoundLibrary {
    VornDl *module;
    bool cache;
};

FoundLibrary find_library(VornMethod *method, const char *lib_name, int32_t flags)
{
    if (strcmp(lib_name, kInternalLibrary) == 0) {
        VornDl *self = native_library_internal_module();
        if (self)
            vorn_trace(G_LOG_LEVEL_DEBUG, VORN_TRACE_DLL, "Native library found via __Internal.");
        return {self, false};
    }
    VornImage *image = method->klass->image;
    VornAssemblyLoadContext *alc = image->alc ? image->alc : vorn_alc_get_default();
    vorn_coop_mutex_lock(&alc->pinvoke_lock);
    VornDl *module = kestova_check_alc_cache(alc, lib_name);
    vorn_coop_mutex_unlock(&alc->pinvoke_lock);
    if (module) {
        vorn_trace(G_LOG_LEVEL_DEBUG, VORN_TRACE_DLL, "Native library found in the active ALC cache: '%s'.", lib_name);
        return {module, false};
    }
    VornHandleFrame frame;
    const VornReflectionObjectHooks *reflection = vorn_reflection_object_hooks();
    VornObject **assembly = vorn_handle_new(image->assembly ? reflection->assembly_get_object(image->assembly) : nullptr,
                                            nullptr);
    DllImportResolverArgs resolver_args{*assembly, flags != 0, static_cast<uint32_t>(flags)};
    module = invoke_resolver(&load_library_callback, "DllImportResolver", lib_name, fill_dllimport_resolver,
                             &resolver_args);
    if (module) {
        vorn_trace(G_LOG_LEVEL_DEBUG, VORN_TRACE_DLL, "Native library found via DllImportResolver: '%s'.", lib_name);
        return {module, true};
    }
    AlcResolverArgs alc_args{*assembly, alc_handle(alc)};
    if (!is_default_alc(alc)) {
        module = invoke_resolver(&resolve_unmanaged_dll, "LoadUnmanagedDll", lib_name, fill_load_unmanaged_dll,
                                 &alc_args);
        if (module) {
            vorn_trace(G_LOG_LEVEL_DEBUG, VORN_TRACE_DLL, "Native library found via LoadUnmanagedDll: '%s'.", lib_name);
            return {module, true};
        }
    }
    module = native_library_global_cache_lookup(lib_name);
    if (module) {
        vorn_trace(G_LOG_LEVEL_DEBUG, VORN_TRACE_DLL, "Native library found in the global cache: '%s'.", lib_name);
        return {module, true};
    }
    VornError error;
    error_init(&error);
    module = kestova_probe_for_module(image, lib_name, flags, &error);
    vorn_error_cleanup(&error);
    if (module) {
        vorn_trace(G_LOG_LEVEL_DEBUG, VORN_TRACE_DLL, "Native library found via filesystem probing: '%s'.", lib_name);
        return {vorn_loader_register_module_locking(lib_name, module), true};
    }
    module = invoke_resolver(&resolve_unmanaged_dll_using_event, "ResolvingUnmangedDll", lib_name, fill_resolving_event,
                             &alc_args);
    if (module)
        vorn_trace(G_LOG_LEVEL_DEBUG, VORN_TRACE_DLL, "Native library found via the Resolving event: '%s'.", lib_name);
    return {module, false};
}

// The context's entry for the name wins over the record found.
VornDl *cache_in_alc(VornMethod *method, const char *lib_name, VornDl *module)
{
    VornImage *image = method->klass->image;
    VornAssemblyLoadContext *alc = image->alc ? image->alc : vorn_alc_get_default();
    vorn_coop_mutex_lock(&alc->pinvoke_lock);
    if (!alc->pinvoke_scopes)
        alc->pinvoke_scopes = vorneg_g_hash_table_new_full(vorneg_g_str_hash, vorneg_g_str_equal, vorneg_g_free, nullptr);
    auto *existing = static_cast<VornDl *>(vorneg_g_hash_table_lookup(alc->pinvoke_scopes, lib_name));
    if (existing)
        module = existing;
    else
        vorneg_g_hash_table_insert_replace(alc->pinvoke_scopes, vorneg_strdup(lib_name), module, false);
    vorn_coop_mutex_unlock(&alc->pinvoke_lock);
    return module;
}

// Steps from the library to the symbol for one library name; null with the status set.
void *resolve_in_library(VornMethod *method, const char *reported_lib, const char *lib_name, const char *entry,
                         int32_t flags, VornLookupNativeStatus *status)
{
    vorn_trace(G_LOG_LEVEL_DEBUG, VORN_TRACE_DLL, "DllImport attempting to load: '%s'.", lib_name);
    FoundLibrary found = find_library(method, lib_name, flags);
    if (!found.module) {
        vorn_trace(G_LOG_LEVEL_WARNING, VORN_TRACE_DLL, "DllImport unable to load library '%s'.", reported_lib);
        set_status(status, VORN_LOOKUP_NATIVE_LIBRARY_NOT_FOUND, reported_lib);
        return nullptr;
    }
    VornDl *module = found.cache ? cache_in_alc(method, lib_name, found.module) : found.module;
    vorn_trace(G_LOG_LEVEL_DEBUG, VORN_TRACE_DLL, "DllImport searching in: '%s' ('%s').", lib_name,
               module->full_name ? module->full_name : "");
    vorn_trace(G_LOG_LEVEL_DEBUG, VORN_TRACE_DLL, "Searching for '%s'.", entry);
    VornError error;
    error_init(&error);
    void *addr = vorn_dl_symbol(module, entry, &error);
    vorn_error_cleanup(&error);
    if (!addr)
        set_status(status, VORN_LOOKUP_NATIVE_ENTRY_NOT_FOUND, entry);
    return addr;
}

void *resolve_import(VornMethod *method, const char *entry, const char *lib_name, VornLookupNativeStatus *status)
{
    auto *piinfo = reinterpret_cast<VornMethodPInvoke *>(method);
    if (strcmp(lib_name, kQCallLibrary) == 0) {
        void *addr = vorn_lookup_pinvoke_qcall_internal(entry);
        if (!addr) {
            vorn_trace(G_LOG_LEVEL_WARNING, VORN_TRACE_DLL, "Unable to find qcall for '%s'.", entry);
            set_status(status, VORN_LOOKUP_NATIVE_ENTRY_NOT_FOUND, entry);
        }
        piinfo->addr = addr;
        return addr;
    }
    if (strcmp(lib_name, kGlobalizationLibrary) == 0 && globalization_resolver)
        if (const void *addr = globalization_resolver(entry))
            return const_cast<void *>(addr);
    if (pinvoke_override)
        if (void *addr = pinvoke_override(lib_name, entry))
            return addr;
    int32_t flags = dllimport_search_flags(method);
    void *addr = resolve_in_library(method, lib_name, lib_name, entry, flags, status);
    // A symbol the program lacks is looked for once more in the fallback library; when that
    // library is absent too, the entry point is what was not found.
    if (!addr && status->kind == VORN_LOOKUP_NATIVE_ENTRY_NOT_FOUND && strcmp(lib_name, kInternalLibrary) == 0) {
        VornLookupNativeStatus retry{VORN_LOOKUP_NATIVE_NONE, nullptr};
        addr = resolve_in_library(method, lib_name, kInternalFallbackLibrary, entry, flags, &retry);
        if (retry.kind == VORN_LOOKUP_NATIVE_ENTRY_NOT_FOUND)
            set_status(status, retry.kind, retry.name);
        vorneg_g_free(retry.name);
    }
    if (addr) {
        status->kind = VORN_LOOKUP_NATIVE_NONE;
        piinfo->addr = addr;
    }
    return addr;
}

}  // namespace

void vorn_loader_install_pinvoke_override(VornPInvokeOverride override_function)
{
    pinvoke_override = override_function;
}

void vorn_loader_install_globalization_resolver(VornLinkedLibraryResolver resolver)
{
    globalization_resolver = resolver;
}

void *vorn_lookup_pinvoke_qcall_internal(const char *) { return nullptr; }

void *lookup_pinvoke_call_impl(VornMethod *method, VornLookupNativeStatus *status)
{
    g_assert(method->flags & METHOD_ATTRIBUTE_PINVOKE_IMPL);
    g_assert(status);
    auto *piinfo = reinterpret_cast<VornMethodPInvoke *>(method);
    if (piinfo->addr)
        return piinfo->addr;
    char *entry = nullptr, *lib_name = nullptr;
    if (!import_names(method, &entry, &lib_name))
        return nullptr;
    void *addr = resolve_import(method, entry, lib_name, status);
    vorneg_g_free(entry);
    vorneg_g_free(lib_name);
    return addr;
}

void *vorn_lookup_pinvoke_call_internal(VornMethod *method, VornError *error)
{
    VornLookupNativeStatus status{VORN_LOOKUP_NATIVE_NONE, nullptr};
    void *addr = lookup_pinvoke_call_impl(method, &status);
    switch (status.kind) {
    case VORN_LOOKUP_NATIVE_NONE:
        // A row or name that does not read names no entry point.
        if (!addr)
            vorn_error_set_generic_error(error, "System", "EntryPointNotFoundException", "%s", method->name);
        break;
    case VORN_LOOKUP_NATIVE_LIBRARY_NOT_FOUND:
        vorn_error_set_generic_error(error, "System", "DllNotFoundException", "%s", status.name);
        break;
    case VORN_LOOKUP_NATIVE_ENTRY_NOT_FOUND:
        vorn_error_set_generic_error(error, "System", "EntryPointNotFoundException", "%s", status.name);
        break;
    default:
        g_assert_not_reached();
    }
    vorneg_g_free(status.name);
    return addr;
}
