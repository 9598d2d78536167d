// Starting the whole engine in a test binary as the host starts it: the serial collector with a
// small nursery (collections come often), the host's properties naming the core library and one
// fixture assembly as the trusted assemblies, then the JIT's start-up with the fixture as the
// entry assembly. Once per process, before any other thread runs.
#pragma once

#include <cstdlib>
#include <string>

#include "engine/debug-options.h"
#include "engine/host-entry.h"
#include "engine/startup.h"

namespace test_host_start {

// The collector options tests start with unless they name others.
constexpr char HOST_TEST_GC_PARAMS[] = "major=marksweep,nursery-size=256k";

inline void start_engine_as_host(const char *fixture_dir, const char *fixture,
                                 const char *gc_params = HOST_TEST_GC_PARAMS)
{
    setenv("VORN_GC_PARAMS", gc_params, 1);
    mini_parse_debug_option("no-gdb-backtrace");
    std::string tpa = std::string(VORN_CORELIB_DLL) + ":" + fixture;
    const char *keys[] = {"APP_CONTEXT_BASE_DIRECTORY", "APP_PATHS", "NATIVE_DLL_SEARCH_DIRECTORIES",
                          "TRUSTED_PLATFORM_ASSEMBLIES"};
    const char *values[] = {fixture_dir, fixture_dir, fixture_dir, tpa.c_str()};
    vornvm_initialize(4, keys, values);
    vorn_jit_init_version(fixture, "v4.0.30319");
}

} // namespace test_host_start
