// Starting the whole engine in a fuzz target as the host starts it: the real collector, the
// runtime core and the JIT's start-up with the given assembly as the entry assembly (the core
// library and that assembly are the trusted assemblies, its directory the application's), once
// per process, from the target's first input. The calling thread then leaves the GC-safe state
// start-up left it in: it runs the engine's services, which may allocate managed objects.
#pragma once

#include "support/host-start.h"

namespace fuzz_engine {

inline void start(const char *app_dir, const char *entry_assembly)
{
    static const bool started = [&] {
        test_host_start::start_engine_as_host(app_dir, entry_assembly);
        return true;
    }();
    (void)started;
    test_host_start::enter_managed_thread();
}

} // namespace fuzz_engine
