// Starting the whole engine in a test binary as the host starts it: the serial collector with a
// small nursery (collections come often), the host's properties naming the core library and one
// fixture assembly as the trusted assemblies, then the JIT's start-up with the fixture as the
// entry assembly. Once per process, before any other thread runs. Also what such binaries share
// once the engine runs: opening an assembly through the default load context, and running code
// in a GC-safe region of the calling managed thread, and attaching and detaching test threads.
#pragma once

#include <cstdlib>
#include <string>

#include "engine/runtime/debug-options.h"
#include "host/host-entry.h"
#include "host/startup.h"
#include "metadata/assembly/assembly-load-context.h"
#include "metadata/assembly/assembly.h"
#include "utils/threads/vorn-threads-coop.h"
#include "utils/threads/vorn-threads.h"
#include "vm/threads/threads.h"

// The leak-check suppressions of a binary that starts the engine: the engine keeps its
// process-wide records (the threads start-up attached, their objects) until the process ends, as
// a runtime does, so the check leaves start-up's allocations out. A binary's
// __lsan_default_suppressions returns this, followed by its own entries.
#define VORN_TEST_START_UP_LEAKS \
    "leak:vorn_jit_init_version\nleak:vorn_thread_internal_attach\nleak:vorn_alloc_static_data\n"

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

// The image of the assembly at path, opened through the default load context; null when it
// does not open.
inline VornImage *open_assembly_image(const char *path)
{
    VornAssemblyOpenRequest request;
    vorn_assembly_request_prepare_open(&request, vorn_alc_get_default());
    VornImageOpenStatus status;
    VornAssembly *assembly = vorn_assembly_request_open(path, &request, &status);
    return assembly ? vorn_assembly_get_image(assembly) : nullptr;
}

// Runs f in a GC-safe region of the calling (managed) thread, so that a collection another
// thread starts can stop it while it waits.
template <typename F>
void in_gc_safe(F f)
{
    VORN_STACKDATA(stackdata);
    void *cookie = vorn_threads_enter_gc_safe_region_internal(&stackdata);
    f();
    vorn_threads_exit_gc_safe_region_internal(cookie, &stackdata);
}

// Whether the calling thread left its GC-safe state through enter_managed_thread().
inline thread_local bool thread_left_gc_safe = false;

// Attaches the calling thread unless start-up already did (it attached the first) and leaves it
// GC-unsafe: it holds object references on its stack from then on. Once per thread until it
// leaves.
inline void enter_managed_thread()
{
    if (thread_left_gc_safe)
        return;
    void *marker = nullptr;
    if (vorn_thread_internal_current())
        vorn_threads_enter_gc_unsafe_region_unbalanced(&marker);
    else
        vorn_threads_attach_coop(nullptr, &marker);
    thread_left_gc_safe = true;
}

// As a thread that ends detaches: from the GC-unsafe state, the managed thread, then the thread
// record.
inline void leave_managed_thread()
{
    vorn_thread_detach_internal(vorn_thread_internal_current());
    vorn_thread_info_detach();
    thread_left_gc_safe = false;
}

} // namespace test_host_start
