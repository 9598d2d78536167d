// Test double of what the metadata library takes from the subsystems that are not built yet:
// the runtime core (profiler events, error texts, the shutdown and no-exec flags, the table of
// core classes, the runtime callbacks), the
// marshalling layer's wrappers, reflection emit, the load contexts' managed resolve callbacks
// and the engine's component stubs (hot reload, debugger). It defines nothing that src/
// defines, so every binary links the real metadata library beside it.
// Object services (objects, strings, handles, attribute objects) are in object-services-double.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "metadata/assembly-load-context.h"
#include "metadata/assembly-name.h"
#include "metadata/class-internals.h"

namespace runtime_double {

// Image and assembly life events, marshalling wrapper caches and dynamic images freed, and
// metadata deltas sent to the debugger.
struct Counters {
    int image_loading, image_loaded, image_failed, image_unloading, image_unloaded;
    int wrapper_caches_freed, dynamic_freed, dynamic_record_freed;
    int enc_deltas_sent;
};
Counters &counters();

struct AssemblyEvents {
    int loading, loaded, unloading, unloaded;
};
AssemblyEvents &assembly_events();

// Profiler class events are raised only while enabled (off by default).
struct ClassEvents {
    int loading, loaded, failed;
};
ClassEvents &class_events();
void reset_class_events();
void set_class_events_enabled(bool enabled);

// The managed resolve callbacks of load contexts: one log entry per call, e.g. "Load(ChainA)",
// "Resolving(ChainA)", "DefaultResolving(ChainA)", "ResolveSatellite(App.resources)"; tests
// append their own hooks' entries to the same log. An empty function answers NULL.
std::vector<std::string> &call_log();
using ResolveFunc = std::function<VornAssembly *(VornAssemblyLoadContext *, VornAssemblyName *)>;
void set_load_callback(ResolveFunc func);
void set_resolving_callback(ResolveFunc func);
void set_satellite_callback(ResolveFunc func);

void set_shutting_down(bool value);

// Debugger notifications recorded by the debugger double.
struct EncDelta {
    VornImage *image;
    int32_t dmeta_len, dpdb_len;
};
const std::vector<EncDelta> &enc_deltas();

// Clears counters, assembly events, the call log, programmed callbacks, deltas and the
// shutdown flag (class events have their own reset).
void reset();

// The root domain's managed type-resolve event: none by default. An installed handler gets the
// type name the lookup asks for (logged as "TypeResolve(<name>)") and answers an assembly or
// NULL.
using TypeResolveFunc = std::function<VornAssembly *(const std::string &name)>;
void set_type_resolve(TypeResolveFunc func);

// Takes the calling thread's pending exception (an error converted by a handle-style wrapper):
// whether there was one, and its error message.
bool take_pending_exception(std::string *message);

// Fills vorn_defaults from the core library image (classes looked up by name); clears it.
void fill_defaults(VornImage *corlib);
void clear_defaults();

// The engine's class hook (marks the core library's vector types as SIMD types) on or off.
void set_init_class_hook(bool installed);
// Number of generic array helper wrappers made.
int array_helpers_made();

} // namespace runtime_double
