// Start-up once per process (see init-start.h), and the executable's "log" profiler.
#include "engine/init/init-start.h"

#include <cstdlib>
#include <string>

#include "engine/runtime/debug-options.h"
#include "host/host-entry.h"
#include "host/startup.h"
#include "support/host-start.h"

// LeakSanitizer calls this hook by name for its built-in suppressions, hence the C linkage.
extern "C" const char *__lsan_default_suppressions()
{
    return VORN_TEST_START_UP_LEAKS;
}

namespace {

std::vector<std::string> descriptions;

}  // namespace

namespace init_start {

std::vector<std::string> &profiler_descriptions() { return descriptions; }

VornDomain *start_once(const char *name)
{
    // The function-local static runs the lambda on the first call only; later calls return the
    // same domain and their name is ignored.
    static VornDomain *started = [name] {
        setenv("VORN_GC_PARAMS", test_host_start::HOST_TEST_GC_PARAMS, 1);
        // The environment is set before either start-up call, since start-up reads it on the way.
        // The empty item between the commas must not stop weak-memory-model from being read.
        setenv("VORN_DEBUG", "casts,,weak-memory-model", 1);
        setenv("VORN_PROFILE", "log:calls", 1);
        mini_parse_debug_option("no-gdb-backtrace");
        std::string tpa = std::string("/nonexistent/System.Private.CoreLib.dll:") + VORN_CORELIB_DLL;
        const char *keys[] = {"TRUSTED_PLATFORM_ASSEMBLIES"};
        // Points into tpa, which stays alive until the lambda returns, after both start-up calls.
        const char *values[] = {tpa.c_str()};
        vornvm_initialize(1, keys, values);
        return vorn_jit_init_version(name, "ignored-version");
    }();
    return started;
}

}  // namespace init_start

// The executable's "log" profiler, found by VORN_PROFILE.
extern "C" __attribute__((visibility("default"))) void vorn_profiler_init_log(const char *description)
{
    // Stores a copy of the text, so the list does not depend on the caller's buffer.
    descriptions.emplace_back(description);
}
