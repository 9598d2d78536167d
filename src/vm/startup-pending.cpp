// Placeholders for the entries of this directory's subsystem that have not landed yet, so that
// start-up links into a program on the engine libraries alone (only programs link this file,
// never the library or its tests). An initialiser or a start-up setting does nothing; an entry
// that hands out code hands out code that ends the process with "<name> is not built yet"; any
// other entry ends the process with that message when it is called. Each entry goes when its
// subsystem lands.
#include "eglib/glib.h"
#include "metadata/assembly-load-context.h"
#include "metadata/assembly-services.h"
#include "metadata/class-services.h"
#include "metadata/custom-attrs-services.h"
#include "metadata/metadata-flags.h"
#include "metadata/metadata-services.h"
#include "utils/vorn-error-services.h"
#include "vm/domain-object-services.h"
#include "vm/field-access.h"
#include "metadata/class-internals.h"
#include "metadata/metadata-types.h"
#include "vm/gc-services.h"
#include "vm/native-library.h"
#include "vm/root-domain.h"
#include "vm/runtime-callbacks.h"
#include "vm/runtime-main.h"
#include "vm/thread-internals.h"
#include "vm/threads.h"
#include "vm/object-services.h"
#include "metadata/assembly-name.h"
#include "metadata/class-methods-slots.h"
#include "utils/vorn-logger.h"
#include "vm/handle-stack.h"
#include "vm/runtime-invoke.h"
#include "vm/string.h"
#include "icall/reflection-objects.h"

#pragma GCC diagnostic ignored "-Wunused-parameter"

namespace {

[[noreturn]] void not_built(const char *name)
{
    g_error("%s is not built yet", name);
}

VornRuntimeCallbacks runtime_callbacks;
bool runtime_no_exec;

}  // namespace

int vorn_align_small_structs;
VornDefaults vorn_defaults;
void vorn_loader_install_pinvoke_override(VornPInvokeOverride override_function) {}
void *vorn_lookup_pinvoke_call_internal(VornMethod *method, VornError *error)
{
    not_built("vorn_lookup_pinvoke_call_internal");
}
// Not a placeholder: a property's value is set by running its setter on the object (an exception
// it throws becomes the error). It is kept with the start-up entries, linked only into programs,
// because the runtime core's own tests still define it themselves.
void vorn_property_set_value_handle(VornProperty *prop, VornObject **obj, void **params, VornError *error)
{
    vorn_runtime_try_invoke_handle(prop->set, obj, params, error);
}
void vorn_set_pinvoke_search_directories(int dir_count, char **dirs) { vorneg_g_strfreev(dirs); }
int vorn_simd_register_size;
VornStats vorn_stats;

// Complete entries: defined here, outside the library, while test doubles still define them.
void vorn_field_set_value_internal(VornObject *obj, VornClassField *field, void *value)
{
    if (field->type->attrs & FIELD_ATTRIBUTE_STATIC)
        return;
    uint8_t kind = field->type->type;
    vorn_copy_value(field->type, vorn_field_get_instance_addr(obj, field), value,
                    kind == VORN_TYPE_PTR || kind == VORN_TYPE_FNPTR);
}
VornImage *vorn_get_corlib(void) { return vorn_defaults.corlib; }
VornClass *vorn_get_typed_reference_class(void) { return vorn_defaults.typed_reference_class; }
// Shutdown raises the thread layer's flag in the same step as the runtime's own.
bool vorn_runtime_is_shutting_down(void) { return vorn_threads_is_shutting_down(); }
// The table is copied: start-up fills it on its own stack.
VornRuntimeCallbacks *vorn_get_runtime_callbacks(void) { return &runtime_callbacks; }
void vorn_install_callbacks(VornRuntimeCallbacks *callbacks) { runtime_callbacks = *callbacks; }
bool vorn_runtime_get_no_exec(void) { return runtime_no_exec; }
void vorn_runtime_set_no_exec(bool no_exec) { runtime_no_exec = no_exec; }

// The load contexts' managed resolve callbacks: static methods of the managed context class,
// looked up once by name, called with the context's GC handle value (0 for the default context)
// and the wanted name's display text. Nothing managed runs in no-exec mode, so there they
// answer NULL before any lookup. Errors and managed exceptions are traced and dropped. They are
// complete, not placeholders: they live in this program-only file while the tests' runtime-core
// double still defines the same entries, and move into the library when that double goes.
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

VornClass *vorn_class_get_assembly_load_context_class(void)
{
    return vorn_defaults.alc_class;
}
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

// No precompiled module is ever loaded, so the entry assembly has no precompiled-code id: this
// answer is final. (Declared by its only caller, the debug-information layer.)
char *vorn_runtime_get_aotid(void);
char *vorn_runtime_get_aotid(void) { return nullptr; }
