// quorvex_initialize and the start-up steps it runs, in the order of initialize.h.
#include "bridge/initialize.h"

#include <cstdlib>

#include "bridge/class-checks.h"
#include "bridge/delegates.h"
#include "bridge/exceptions.h"
#include "bridge/gchandles.h"
#include "bridge/output.h"
#include "bridge/peers.h"
#include "bridge/settings.h"
#include "reflection/reflection-objects.h"
#include "metadata/assembly/assembly-name.h"
#include "metadata/assembly/assembly.h"
#include "metadata/class/class-lookup.h"
#include "metadata/class/class-methods-slots.h"
#include "sgen/api/sgen-vorn-finalize.h"
#include "utils/diagnostics/vorn-logger.h"
#include "utils/threads/vorn-threads-coop.h"
#include "vm/objects/object-public.h"
#include "metadata/profiler/profiler.h"

// Brings up the bridge between the engine and the managed platform binding. It installs the log,
// print and finalizer callbacks, fills the options block, has the managed Runtime.Initialize run
// with it, and then registers the platform assembly. The two managed steps share the global
// entry_assembly: the first opens the assembly and looks up the binding's classes, the second
// registers it and clears the global, so their order is fixed. Exceptions travel as handles, with
// 0 for none, to the fatal-exception routine.
extern "C" void NSSetUncaughtExceptionHandler(void (*handler)(id exception));

namespace {

// The host's profiler record: it only carries the collection-event callback.
struct HostProfiler {
    int unused;
};
// Static storage keeps the address given to the profiler valid for the life of the process.
HostProfiler host_profiler;

void log_callback(const char *, const char *log_level, const char *message, int32_t fatal, void *)
{
    // The message is written before the abort, so the reason for a fatal log entry is not lost.
    quorvex_printf("%s: %s", log_level, message);
    if (fatal)
        abort();
}

// The text is passed as an argument, not as the format, so a '%' in it is printed as it stands.
// The flag is ignored: normal and error prints go to the same output.
void print_callback(const char *text, bool) { quorvex_printf("%s", text); }

// Classes whose vtables are built before the platform binding is loaded cannot derive from its
// NSObject: they answer false instead of ending the process.
bool is_class_finalization_aware(VornClass *klass) { return nsobject_class && quorvex_is_class_nsobject(klass); }

void object_queued_for_finalization(GCObject *object)
{
    // Sets one bit and keeps the object's other flags. The write assumes the NSObject layout, so
    // it is valid only for instances of the classes that is_class_finalization_aware accepts; on
    // another object it would change unrelated memory.
    reinterpret_cast<uint8_t *>(object)[QUORVEX_NSOBJECT_FLAGS_OFFSET] |= QUORVEX_NSOBJECT_FLAG_FINALIZER_QUEUED;
}

// A missing required class ends the process; a missing optional one gives null, which users of
// that class global must expect.
VornClass *binding_class(VornImage *image, const char *name_space, const char *name, bool required)
{
    VornClass *klass = vorn_class_from_name(image, name_space, name);
    if (!klass && required)
        quorvex_assertion_message("Fatal error: failed to load the class '%s.%s'\n.", name_space, name);
    return klass;
}

// The handle starts at 0 for each step, and the fatal-exception routine is called whether or not
// the step set it, so it receives 0 after a step without an exception.
void fatal_on_exception(void (*step)(GCHandle *), const char *message)
{
    GCHandle exception = 0;
    step(&exception);
    quorvex_process_fatal_exception_gchandle(exception, message);
}

// Gives the initialisation the one-argument form that fatal_on_exception takes, by supplying the
// global options.
void call_runtime_initialize(GCHandle *exception_gchandle)
{
    quorvex_bridge_call_runtime_initialize(&quorvex_initialization_options, exception_gchandle);
}


}  // namespace

void quorvex_initialize(void)
{
    // The handlers are set first so that messages from the later steps already go through the
    // bridge's output.
    vorn_trace_set_log_handler(log_callback, nullptr);
    vorn_trace_set_print_handler(print_callback);
    vorn_trace_set_printerr_handler(print_callback);
    // Static, so the record registered with the collector outlives this call.
    static VornGCFinalizerCallbacks finalizer_callbacks = {VORN_GC_FINALIZER_EXTENSION_VERSION,
                                                           is_class_finalization_aware, object_queued_for_finalization};
    vorn_gc_register_finalizer_callbacks(&finalizer_callbacks);
    if (!quorvex_is_gc_coop)
        NSSetUncaughtExceptionHandler(exception_handler);
    // The block must be complete before call_runtime_initialize passes its address to managed
    // code. The two marshalling modes are copied here, so a setting changed later does not reach
    // the block.
    QuorvexInitializationOptions &options = quorvex_initialization_options;
    options.size = QUORVEX_INITIALIZATION_OPTIONS_SIZE;
    options.delegates = &quorvex_delegates;
    options.trampolines = &quorvex_trampolines;
    options.marshal_objectivec_exception_mode = quorvex_marshal_objectivec_exception_mode;
    options.marshal_managed_exception_mode = quorvex_marshal_managed_exception_mode;
    fatal_on_exception(call_runtime_initialize, "An exception occurred while calling Runtime.Initialize");
    // Needs entry_assembly, which the step before it has set.
    fatal_on_exception(quorvex_bridge_register_product_assembly,
                       "An exception occurred while registering the product assembly");
    vorn_profiler_install(reinterpret_cast<VornLegacyProfiler *>(&host_profiler), nullptr);
    quorvex_install_nsautoreleasepool_hooks();
    quorvex_framework_peer_release_lock_init();
    quorvex_enable_new_refcount();
}

void quorvex_bridge_call_runtime_initialize(QuorvexInitializationOptions *options, GCHandle *exception_gchandle)
{
    entry_assembly = quorvex_open_assembly(QUORVEX_PLATFORM_ASSEMBLY);
    if (!entry_assembly)
        quorvex_assertion_message("Failed to load %s.", QUORVEX_PLATFORM_ASSEMBLY);
    VornImage *image = vorn_assembly_get_image(entry_assembly);
    runtime_class = binding_class(image, "ObjCRuntime", "Runtime", true);
    inativeobject_class = binding_class(image, "ObjCRuntime", "INativeObject", true);
    nativehandle_class = binding_class(image, "ObjCRuntime", "NativeHandle", true);
    nsobject_class = binding_class(image, "Foundation", "NSObject", true);
    nsnumber_class = binding_class(image, "Foundation", "NSNumber", false);
    nsvalue_class = binding_class(image, "Foundation", "NSValue", false);
    nsstring_class = binding_class(image, "Foundation", "NSString", false);
    // The 1 is the parameter count: only an Initialize taking a single argument is accepted, and
    // that argument is the options block.
    VornMethod *initialize = vorn_class_get_method_from_name(runtime_class, "Initialize", 1);
    if (!initialize)
        quorvex_assertion_message("Fatal error: failed to load the %s.%s method", "Runtime", "Initialize");
    void *params[1] = {options};
    VORN_STACKDATA(stackdata);
    // The raw exception pointer is used only between entering and leaving this region; it is
    // turned into a handle before the exit, and the handle is what the caller may keep.
    void *cookie = vorn_threads_enter_gc_unsafe_region_internal(&stackdata);
    VornObject *exception = nullptr;
    vorn_runtime_invoke(initialize, nullptr, params, &exception);
    // The caller's handle is written only when something was thrown, so it must be 0 on entry.
    if (exception)
        *exception_gchandle = quorvex_gchandle_new(exception, false);
    vorn_threads_exit_gc_unsafe_region_internal(cookie, &stackdata);
}

void quorvex_bridge_register_product_assembly(GCHandle *exception_gchandle)
{
    quorvex_register_vornassembly(entry_assembly, exception_gchandle);
    // The global only carries the assembly from the initialisation to this step, so this must run
    // once, after it.
    entry_assembly = nullptr;
}

bool quorvex_register_vornassembly(VornAssembly *assembly, GCHandle *exception_gchandle)
{
    // Skipping registration counts as success: the result is true and the exception handle is left
    // untouched.
    if (!quorvex_supports_dynamic_registration) {
        if (quorvex_log_level > 0)
            quorvex_printf("Halvergen.MacCatalyst: Skipping assembly registration for %s since it's not needed (dynamic "
                           "registration is not supported)",
                           vorn_assembly_get_name(assembly)->name);
        return true;
    }
    quorvex_register_assembly(vorn_assembly_get_object(assembly), exception_gchandle);
    // Success is read from the handle, so the caller must pass one that is not null and holds 0;
    // an older exception left in it would look like a failure of this registration.
    return *exception_gchandle == 0;
}

void quorvex_install_nsautoreleasepool_hooks(void) {}
