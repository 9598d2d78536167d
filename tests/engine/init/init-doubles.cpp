// Start-up once per process (see init-doubles.h), and the executable's "log" profiler.
#include "engine/init/init-doubles.h"

#include <cstdlib>
#include <string>

#include "engine/host-entry.h"
#include "engine/startup.h"
#include "vm/support/gc-double.h"
#include "vm/support/pending-subsystems-double.h"

namespace {

std::vector<std::string> startup_log;
std::vector<std::string> descriptions;

}  // namespace

namespace init_double {

std::vector<std::string> &profiler_descriptions() { return descriptions; }

VornDomain *start_once(const char *name)
{
    static VornDomain *started = [name] {
        // The host's thread, attached as the collector attaches it.
        gc_double::attach_thread();
        setenv("VORN_DEBUG", "casts,,weak-memory-model", 1);
        setenv("VORN_PROFILE", "log:calls", 1);
        std::string tpa = std::string("/nonexistent/System.Private.CoreLib.dll:") + VORN_CORELIB_DLL;
        const char *keys[] = {"TRUSTED_PLATFORM_ASSEMBLIES"};
        const char *values[] = {tpa.c_str()};
        vornvm_initialize(1, keys, values);
        pending_double::clear_calls();
        VornDomain *result = vorn_jit_init_version(name, "ignored-version");
        startup_log = pending_double::calls();
        return result;
    }();
    return started;
}

const std::vector<std::string> &startup_calls() { return startup_log; }

}  // namespace init_double

// The executable's "log" profiler, found by VORN_PROFILE.
extern "C" __attribute__((visibility("default"))) void vorn_profiler_init_log(const char *description)
{
    descriptions.emplace_back(description);
}
