// Starting the whole engine in a child of the collector's start-up tests as the host starts it
// (the collector options from the child's environment), and the vtables of the classes of the
// tests' IL fixture (init/sgen-init-fixture.il).
#pragma once

#include <string>

#include "engine/runtime/debug-options.h"
#include "host/host-entry.h"
#include "host/startup.h"
#include "metadata/class/class-lookup.h"
#include "sgen/core/sgen-gc.h"
#include "support/host-start.h"
#include "utils/diagnostics/vorn-error.h"
#include "vm/types/vtable.h"

namespace {

constexpr char INIT_FIXTURE[] = SGEN_INIT_FIXTURE_DIR "/SgenInitFix.dll";

// Starts the engine as the host starts it, with the collector options the child's environment
// holds (none when VORN_GC_PARAMS is unset) and the fixture as the entry assembly; the calling
// thread then stays GC-unsafe, as managed code runs.
inline void start_engine_in_child()
{
    mini_parse_debug_option("no-gdb-backtrace");
    std::string tpa = std::string(VORN_CORELIB_DLL) + ":" + INIT_FIXTURE;
    const char *keys[] = {"APP_CONTEXT_BASE_DIRECTORY", "APP_PATHS", "NATIVE_DLL_SEARCH_DIRECTORIES",
                          "TRUSTED_PLATFORM_ASSEMBLIES"};
    const char *values[] = {SGEN_INIT_FIXTURE_DIR, SGEN_INIT_FIXTURE_DIR, SGEN_INIT_FIXTURE_DIR, tpa.c_str()};
    vornvm_initialize(4, keys, values);
    vorn_jit_init_version(INIT_FIXTURE, "v4.0.30319");
    test_host_start::enter_managed_thread();
}

// The vtable of the fixture's class Test.name (after start_engine_in_child); null when the
// class does not load.
inline GCVTable *fixture_vtable(const char *name)
{
    static VornImage *image = test_host_start::open_assembly_image(INIT_FIXTURE);
    VornClass *klass = image ? vorn_class_from_name(image, "Test", name) : nullptr;
    if (!klass)
        return nullptr;
    VornError error;
    error_init(&error);
    VornVtable *vtable = vorn_class_vtable_checked(klass, &error);
    vorn_error_cleanup(&error);
    return vtable;
}

} // namespace
