// The load contexts' managed resolve callbacks: static methods of the managed context class,
// looked up once by name, called with the context's GC handle value (0 for the default context)
// and the wanted name's display text. Nothing managed runs in no-exec mode, so there they answer
// NULL before any lookup. Errors and managed exceptions are traced and dropped.
#include "vm/domain/alc-managed-callbacks.h"

#include "eglib/glib.h"
#include "vm/objects/reflection-object-layout.h"
#include "metadata/assembly/assembly-load-context.h"
#include "metadata/assembly/assembly-name.h"
#include "metadata/class/class-methods-slots.h"
#include "utils/diagnostics/vorn-error-services.h"
#include "utils/diagnostics/vorn-logger.h"
#include "vm/tables/handle-stack.h"
#include "vm/objects/object-services.h"
#include "vm/domain/root-domain.h"
#include "vm/objects/runtime-invoke.h"
#include "vm/objects/string.h"

namespace {

struct AlcCallback {
    const char *name;
    const char *what;   // how the trace names the call
    bool required;      // a core library without the method is a fatal error
    bool looked_up;
    VornMethod *method;
};

AlcCallback resolve_using_load = {"VornResolveUsingLoad", "Load", true, false, nullptr};
AlcCallback resolve_using_resolving_event = {"VornResolveUsingResolvingEvent", "Resolving", false, false, nullptr};
AlcCallback resolve_using_satellite = {"VornResolveUsingResolveSatelliteAssembly", "ResolveSatelliteAssembly", true,
                                       false, nullptr};

// A race looks the method up twice and stores the same value.
VornMethod *alc_callback_method(AlcCallback *callback)
{
    if (__atomic_load_n(&callback->looked_up, __ATOMIC_ACQUIRE))
        return callback->method;
    VornMethod *method = nullptr;
    if (VornClass *klass = vorn_class_get_assembly_load_context_class()) {
        VornError error;
        error_init(&error);
        method = vorn_class_get_method_from_name_checked(klass, callback->name, -1, 0, &error);
        vorn_error_cleanup(&error);
    }
    if (!method && callback->required)
        g_error("Could not find %s in System.Runtime.Loader.AssemblyLoadContext", callback->name);
    callback->method = method;
    __atomic_store_n(&callback->looked_up, true, __ATOMIC_RELEASE);
    return method;
}

VornAssembly *invoke_alc_callback(AlcCallback *callback, VornAssemblyLoadContext *alc, VornAssemblyName *aname)
{
    if (vorn_runtime_get_no_exec())
        return nullptr;
    VornMethod *method = alc_callback_method(callback);
    if (!method)
        return nullptr;
    VornHandleFrame frame;
    VornError error;
    error_init(&error);
    VornAssembly *result = nullptr;
    char *display = vorn_stringify_assembly_name(aname);
    VornObject **name = vorn_string_new_handle(display, &error);
    vorneg_g_free(display);
    if (is_ok(&error)) {
        intptr_t handle = alc->gchandle == vorn_alc_get_default()->gchandle ? 0 : static_cast<intptr_t>(alc->gchandle);
        void *params[2] = {&handle, *name};
        // A managed exception comes back as the error.
        VornObject *found = vorn_runtime_invoke_checked(method, nullptr, params, &error);
        if (found)
            result = reinterpret_cast<VornReflectionAssembly *>(found)->assembly;
    }
    if (!is_ok(&error))
        vorn_trace(G_LOG_LEVEL_DEBUG, VORN_TRACE_ASM, "Error while invoking ALC %s(\"%s\") %s: '%s'", callback->what,
                   aname->name, callback == &resolve_using_resolving_event ? "event" : "method",
                   vorn_error_get_message(&error));
    vorn_error_cleanup(&error);
    return result;
}

}  // namespace

VornAssembly *vorn_alc_invoke_resolve_using_load_nofail(VornAssemblyLoadContext *alc, VornAssemblyName *aname)
{
    return invoke_alc_callback(&resolve_using_load, alc, aname);
}
VornAssembly *vorn_alc_invoke_resolve_using_resolving_event_nofail(VornAssemblyLoadContext *alc,
                                                                   VornAssemblyName *aname)
{
    return invoke_alc_callback(&resolve_using_resolving_event, alc, aname);
}
VornAssembly *vorn_alc_invoke_resolve_using_resolve_satellite_nofail(VornAssemblyLoadContext *alc,
                                                                     VornAssemblyName *aname)
{
    return invoke_alc_callback(&resolve_using_satellite, alc, aname);
}
