// Test double of the services the type system takes from the runtime core, the marshalling
// layer, reflection and the engine (metadata/class-services.h): a real lock-free property bag,
// a table of core classes the tests fill from a loaded core library, the runtime callbacks with
// the engine's deferred type-load-failure hook, counted profiler class events, the
// missing-member error texts, and generated helper methods for arrays. Every record lives in
// this one object file.
#pragma once

#include <cstdint>

#include "metadata/class-internals.h"

namespace typesys_double {

struct ClassEvents {
    int loading, loaded, failed;
};
ClassEvents &class_events();
void reset_class_events();
// Profiler class events are raised only while enabled (off by default).
void set_class_events_enabled(bool enabled);

// Fills vorn_defaults from the core library image (classes looked up by name).
void fill_defaults(VornImage *corlib);
// Clears vorn_defaults.
void clear_defaults();

// The engine's class hook (marks the core library's vector types as SIMD types) on or off.
void set_init_class_hook(bool installed);
// Number of generic array helper wrappers made.
int array_helpers_made();

} // namespace typesys_double
