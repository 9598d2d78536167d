// Assembly search and load hooks of the root load context, and the start-up hooks. The cached
// managed methods are looked up without a lock: a race looks one up twice and stores the same
// value.
#include "vm/domain/domain-assembly-hooks.h"

#include "eglib/glib.h"
#include "metadata/assembly/assembly-load-context.h"
#include "metadata/assembly/assembly-name.h"
#include "metadata/assembly/assembly.h"
#include "metadata/class/class-lookup.h"
#include "metadata/class/class-methods-slots.h"
#include "metadata/class/class-services.h"
#include "metadata/attrs/custom-attrs-services.h"
#include "utils/diagnostics/vorn-logger.h"
#include "utils/diagnostics/vorn-error-services.h"
#include "vm/domain/domain-assembly-probe.h"
#include "vm/domain/domain-object-services.h"
#include "vm/domain/root-domain.h"
#include "vm/types/class-init.h"
#include "vm/exceptions/exception.h"
#include "vm/objects/runtime-invoke.h"
#include "vm/tables/handle-stack.h"
#include "vm/objects/object-services.h"

#include "vm/objects/string.h"
#include "vm/objects/reflection-object-hooks.h"
namespace {

// Connects native assembly and type lookup to managed code in the core library. The load hook
// records an assembly in its context and then raises the load event; preload probes directories,
// the search hook asks the context, and the postload search falls back on the managed resolve
// event. Managed methods are found through one cache slot per method, and a call is skipped when
// the method is missing or managed code may not run. Errors go back through the caller's
// VornError, except that the postload search drops them and the start-up hooks raise them.
struct CachedMethod {
    bool looked_up;
    VornMethod *method;
};

CachedMethod on_assembly_load;
CachedMethod on_assembly_resolve;
CachedMethod on_type_resolve;
CachedMethod get_base_directory;
CachedMethod process_startup_hooks;

// Looks a method up once (any parameter count), swallowing lookup errors.
VornMethod *cached_method(CachedMethod *cache, const char *name_space, const char *class_name, const char *name)
{
    // Pairs with the release store below: a thread that sees looked_up set also sees the method
    // stored before it.
    if (__atomic_load_n(&cache->looked_up, __ATOMIC_ACQUIRE))
        return cache->method;
    VornMethod *method = nullptr;
    if (VornClass *klass = vorn_class_try_load_from_name(vorn_get_corlib(), name_space, class_name)) {
        VornError error;
        error_init(&error);
        method = vorn_class_get_method_from_name_checked(klass, name, -1, 0, &error);
        vorn_error_cleanup(&error);
    }
    // A null result is cached too, so a method the core library lacks is not searched for again.
    // The flag must be set after this store, or another thread could take an unset method for a
    // missing one.
    cache->method = method;
    __atomic_store_n(&cache->looked_up, true, __ATOMIC_RELEASE);
    return method;
}

// The managed application base directory as UTF-8 (heap), or null. The call runs in its own
// handle frame: the managed string is dropped once it is copied out.
char *application_base(VornError *error)
{
    VornHandleFrame frame;
    VornClass *app_context = vorn_class_try_load_from_name(vorn_get_corlib(), "System", "AppContext");
    // A core library without the class is fatal, while a missing getter only means that there is
    // no base directory.
    g_assert(app_context);
    VornMethod *method = cached_method(&get_base_directory, "System", "AppContext", "get_BaseDirectory");
    if (!method)
        return nullptr;
    VornObject *result = vorn_runtime_invoke_checked(method, nullptr, nullptr, error);
    // A null return covers both a failed call and a call that returned nothing; only error tells
    // them apart.
    if (!is_ok(error) || !result)
        return nullptr;
    char *text = vorn_string_to_utf8_checked_internal(reinterpret_cast<VornString *>(result), error);
    if (text)
        vorn_trace(G_LOG_LEVEL_DEBUG, VORN_TRACE_ASM, "ApplicationBase is %s", text);
    return text;
}

// The native assembly a reflection assembly object holds (its first field after the header).
VornAssembly *native_assembly_of(VornObject *reflection)
{
    // With 8-byte pointers this reads the pointer at offset 16, just past a two-word object
    // header, so it depends on the managed class keeping that field first.
    return reflection ? *reinterpret_cast<VornAssembly **>(reinterpret_cast<char *>(reflection) + 2 * sizeof(void *))
                      : nullptr;
}

}  // namespace

VornAssembly *vorn_domain_assembly_preload(VornAssemblyLoadContext *alc, VornAssemblyName *aname,
                                           char **assemblies_path, void *, VornError *error)
{
    g_assert(alc);
    VornAssemblyOpenRequest req;
    vorn_assembly_request_prepare_open(&req, alc);
    // Under strict checking the request carries a predicate with the wanted name as its data, so
    // matching the file name alone is not enough. The request points at aname itself, which must
    // stay alive through the probes below.
    if (vorn_loader_get_strict_assembly_name_check()) {
        req.request.predicate = vorn_assembly_candidate_predicate_sn_same_name;
        req.request.predicate_data = aname;
    }
    VornAssembly *result = nullptr;
    if (!vorn_runtime_get_no_exec()) {
        if (char *base = application_base(error)) {
            // The probe takes a null-terminated list, so the single base directory is wrapped in
            // one; base is freed only after the probe has used it.
            char *dirs[] = {base, nullptr};
            result = vorn_domain_assembly_probe(&req, dirs, aname->culture, aname->name);
            vorneg_g_free(base);
        }
    }
    // Reached only when the base directory gave nothing, so an assembly there wins over one of the
    // same name on the search paths.
    if (!result && assemblies_path && assemblies_path[0])
        result = vorn_domain_assembly_probe(&req, assemblies_path, aname->culture, aname->name);
    return result;
}

// Passes the requesting assembly first and the name second, then unwraps the returned reflection
// object into its native assembly. Null without an error means that managed code may not run, the
// method is missing, or no handler supplied an assembly.
VornAssembly *vorn_try_assembly_resolve_handle(VornAssemblyLoadContext *, VornObject **name, VornAssembly *requesting,
                                               VornError *error)
{
    if (vorn_runtime_get_no_exec())
        return nullptr;
    VornMethod *method = cached_method(&on_assembly_resolve, "System.Runtime.Loader", "AssemblyLoadContext",
                                       "OnAssemblyResolve");
    if (!method)
        return nullptr;
    VornObject *requesting_object = nullptr;
    if (requesting) {
        VornObject **handle = vorn_reflection_object_hooks()->assembly_get_object_handle(requesting, error);
        if (!is_ok(error))
            return nullptr;
        requesting_object = *handle;
    }
    void *params[2] = {requesting_object, *name};
    VornObject *result = vorn_runtime_invoke_checked(method, nullptr, params, error);
    return is_ok(error) ? native_assembly_of(result) : nullptr;
}

VornAssembly *vorn_domain_assembly_postload_search(VornAssemblyLoadContext *, VornAssembly *requesting,
                                                   VornAssemblyName *aname, bool, void *, VornError *)
{
    char *display = vorn_stringify_assembly_name(aname);
    // A local error takes failures of both the name conversion and the handler, so the caller's
    // error is never touched and a failure looks like an assembly that was not found.
    VornError local;
    error_init(&local);
    VornAssembly *result = nullptr;
    VornObject **name = vorn_string_new_handle(display, &local);
    if (is_ok(&local))
        result = vorn_try_assembly_resolve_handle(nullptr, name, requesting, &local);
    vorn_error_cleanup(&local);
    vorneg_g_free(display);
    return result;
}

VornAssembly *vorn_domain_assembly_search(VornAssemblyLoadContext *alc, VornAssembly *, VornAssemblyName *aname,
                                          bool, void *, VornError *)
{
    if (!aname)
        vorn_assertion_message(__FILE__, __LINE__, "aname != NULL");
    return vorn_alc_find_assembly(alc, aname);
}

void vorn_domain_fire_assembly_load(VornAssemblyLoadContext *alc, VornAssembly *assembly, void *, VornError *error)
{
    VornDomain *domain = vorn_get_root_domain();
    g_assert(assembly);
    g_assert(domain);
    vorn_trace(G_LOG_LEVEL_DEBUG, VORN_TRACE_ASM, "Loading assembly %s (%p) into domain %s (%p) and ALC %p",
               assembly->aname.name, static_cast<void *>(assembly), domain->friendly_name,
               static_cast<void *>(domain), static_cast<void *>(alc));
    // Comes before the early returns so that the context knows the assembly even when no event is
    // raised: before the domain object exists, in no-exec mode, for a suppressed event, or for a
    // dynamic assembly.
    vorn_alc_add_assembly(alc, assembly);
    if (!domain->domain_object || vorn_runtime_get_no_exec() || assembly->context_suppress_load_event)
        return;
    VornMethod *method = cached_method(&on_assembly_load, "System.Runtime.Loader", "AssemblyLoadContext",
                                       "OnAssemblyLoad");
    if (!method || assembly->dynamic)
        return;
    // The reflection object's handle goes with the event: every load would otherwise leave one
    // on the loading thread's handle stack for as long as the thread lives.
    VornHandleFrame frame;
    VornObject **reflection = vorn_reflection_object_hooks()->assembly_get_object_handle(assembly, error);
    if (!is_ok(error))
        return;
    void *params[1] = {*reflection};
    vorn_runtime_invoke_checked(method, nullptr, params, error);
}

void vorn_runtime_run_startup_hooks(void)
{
    if (vorn_runtime_get_no_exec())
        return;
    VornMethod *method = cached_method(&process_startup_hooks, "System", "StartupHookProvider", "ProcessStartupHooks");
    if (!method)
        return;
    VornDomain *domain = vorn_domain_get();
    void *params[1] = {domain ? domain->empty_string : nullptr};
    VornError error;
    error_init(&error);
    vorn_runtime_invoke_checked(method, nullptr, params, &error);
    // There is no caller's error to fill here, so a failing hook is turned into a raised
    // exception.
    vorn_error_raise_exception_deprecated(&error);
}

bool vorn_domain_has_type_resolve(VornDomain *domain) { return domain->domain_object != nullptr; }

VornObject **vorn_domain_try_type_resolve_name(VornAssembly *assembly, VornObject **name, VornError *error)
{
    // Both a null handle and a handle holding null stop here, because the name is dereferenced
    // below.
    if (!name || !*name)
        vorn_assertion_message(__FILE__, __LINE__, "VORN_HANDLE_BOOL (name)");
    VornMethod *method = cached_method(&on_type_resolve, "System.Runtime.Loader", "AssemblyLoadContext",
                                       "OnTypeResolve");
    if (!method || vorn_runtime_get_no_exec())
        return nullptr;
    VornObject *assembly_object = nullptr;
    if (assembly) {
        VornObject **handle = vorn_reflection_object_hooks()->assembly_get_object_handle(assembly, error);
        if (!is_ok(error))
            return nullptr;
        assembly_object = *handle;
    }
    void *params[2] = {assembly_object, *name};
    VornObject *result = vorn_runtime_invoke_checked(method, nullptr, params, error);
    // Null is returned both for a failure and for a handler that found nothing; the caller must
    // look at error to tell which.
    if (!is_ok(error) || !result)
        return nullptr;
    return vorn_handle_new(result, nullptr);
}
