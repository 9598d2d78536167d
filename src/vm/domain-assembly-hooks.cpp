// Assembly search and load hooks of the root load context, and the start-up hooks. The cached
// managed methods are looked up without a lock: a race looks one up twice and stores the same
// value.
#include "vm/domain-assembly-hooks.h"

#include "eglib/glib.h"
#include "metadata/assembly-load-context.h"
#include "metadata/assembly-name.h"
#include "metadata/assembly.h"
#include "metadata/class-lookup.h"
#include "metadata/class-methods-slots.h"
#include "metadata/class-services.h"
#include "metadata/custom-attrs-services.h"
#include "metadata/type-system-services.h"
#include "utils/vorn-logger.h"
#include "vm/root-domain.h"
#include "vm/startup-runtime-calls.h"

namespace {

// Connects assembly loading and start-up to managed code. The search hook looks a name up in a
// load context; the load hook registers the assembly there and then, if managed code can run,
// raises the managed load event. The start-up function invokes the managed hook processor. Both
// managed calls find their target through cached_method, which keeps one CachedMethod per target.
struct CachedMethod {
    bool looked_up;
    VornMethod *method;
};

CachedMethod on_assembly_load;
CachedMethod process_startup_hooks;

// Looks a method up once (any parameter count), swallowing lookup errors.
VornMethod *cached_method(CachedMethod *cache, const char *name_space, const char *class_name, const char *name)
{
    // This acquire load pairs with the release store below, so a thread that sees the flag set
    // also sees the method pointer.
    if (__atomic_load_n(&cache->looked_up, __ATOMIC_ACQUIRE))
        return cache->method;
    VornMethod *method = nullptr;
    if (VornClass *klass = vorn_class_try_load_from_name(vorn_get_corlib(), name_space, class_name)) {
        VornError error;
        error_init(&error);
        method = vorn_class_get_method_from_name_checked(klass, name, -1, 0, &error);
        vorn_error_cleanup(&error);
    }
    // A failed lookup is cached as null too, so a missing class or method is not searched for
    // again and callers must handle null.
    cache->method = method;
    __atomic_store_n(&cache->looked_up, true, __ATOMIC_RELEASE);
    return method;
}

}  // namespace

VornAssembly *vorn_domain_assembly_search(VornAssemblyLoadContext *alc, VornAssembly *, VornAssemblyName *aname,
                                          bool, void *, VornError *)
{
    g_assert(aname != nullptr);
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
    // Registration comes before the early returns, so an assembly that raises no event can still
    // be found in its context.
    vorn_alc_add_assembly(alc, assembly);
    // Without a managed domain object, or in no-exec mode, the managed event is not raised.
    if (!domain->domain_object || vorn_runtime_get_no_exec() || assembly->context_suppress_load_event)
        return;
    VornMethod *method = cached_method(&on_assembly_load, "System.Runtime.Loader", "AssemblyLoadContext",
                                       "OnAssemblyLoad");
    if (!method || assembly->dynamic)
        return;
    VornObject **reflection = vorn_assembly_get_object_handle(assembly, error);
    if (!is_ok(error))
        return;
    // The invoke takes the object reference itself, so the handle is dereferenced here. The null
    // instance below means a static call, and its failure reaches the caller through error.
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
    // There is no error parameter to report through, so a failure from the hooks is raised here as
    // a managed exception.
    vorn_error_raise_exception_deprecated(&error);
}
