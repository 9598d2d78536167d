// Test double of the services assembly loading takes from later subsystems
// (metadata/assembly-services.h and the load contexts' managed callbacks): the profiler's
// assembly events are counted; the three managed resolve callbacks record each call in a
// shared call log and answer what the test programmed. Load contexts made by the image
// layer's double get their memory managers from a table here; builds that link the engine's
// load contexts ahead of this double use the contexts' own.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "metadata/assembly-load-context.h"
#include "metadata/assembly-name.h"
#include "metadata/assembly-services.h"

namespace assembly_double {

struct ProfilerCounts {
    int loading, loaded, unloading, unloaded;
};
ProfilerCounts &profiler_counts();

// One entry per call, e.g. "Load(ChainA)", "Resolving(ChainA)", "ResolveSatellite(App.resources)";
// tests append their own hooks' entries to the same log.
std::vector<std::string> &call_log();

using ResolveFunc = std::function<VornAssembly *(VornAssemblyLoadContext *, VornAssemblyName *)>;
// Programs the answer of each callback; an empty function answers NULL.
void set_load_callback(ResolveFunc func);
void set_resolving_callback(ResolveFunc func);
void set_satellite_callback(ResolveFunc func);

// Clears the counts, the log and the programmed callbacks.
void reset();

} // namespace assembly_double
