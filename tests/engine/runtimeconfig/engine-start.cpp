// The engine of this directory's tests (see engine-start.h).
#include "engine/runtimeconfig/engine-start.h"

#include <mutex>

#include "support/host-start.h"
#include "metadata/hooks/runtime-callbacks.h"

// Starts the engine once per process, keeps the runtime invoke found in the callback table right
// afterwards, and lets tests swap that entry and put it back.
extern "C" const char *__lsan_default_suppressions()
{
    return VORN_TEST_START_UP_LEAKS;
}

namespace {

runtimeconfig_engine::InvokeFunc engine_runtime_invoke;

}  // namespace

void runtimeconfig_engine::start()
{
    static std::once_flag once;
    std::call_once(once, [] {
        test_host_start::start_engine_as_host(STARTUP_FIXTURE_DIR, STARTUP_FIXTURE_DIR "/EntryApp.exe");
        engine_runtime_invoke = vorn_get_runtime_callbacks()->runtime_invoke;
    });
    // Outside the call_once because each calling thread must be attached, not just the one that
    // started the engine.
    test_host_start::enter_managed_thread();
}

runtimeconfig_engine::InvokeFunc runtimeconfig_engine::engine_invoke() { return engine_runtime_invoke; }

void runtimeconfig_engine::install_invoke(InvokeFunc recorder)
{
    vorn_get_runtime_callbacks()->runtime_invoke = recorder;
}

// Needs an earlier start(): until then the saved pointer is null, and null would go into the
// table.
void runtimeconfig_engine::restore_invoke() { vorn_get_runtime_callbacks()->runtime_invoke = engine_runtime_invoke; }
