/*
 * Boots the engine behind a process-wide once flag and opens fixture assemblies through the
 * default load context, so that separate test suites can each ask for a started engine.
 */
#include "engine-start.h"

#include <mutex>

#include "metadata/assembly/assembly-load-context.h"
#include "metadata/assembly/assembly.h"
#include "support/host-start.h"
#include "utils/threads/vorn-threads-coop.h"
#include "utils/threads/vorn-threads.h"
#include "vm/threads/threads.h"

extern "C" const char *__lsan_default_suppressions()
{
    return VORN_TEST_START_UP_LEAKS;
}

void start_engine_for_tests(void)
{
    static std::once_flag once;
    std::call_once(once, [] {
        test_host_start::start_engine_as_host(DISPATCH_FIXTURE_DIR, DISPATCH_FIXTURE_DIR "/DispatchWraps.dll");
    });
    // Kept outside call_once, because each calling thread has to be attached, not just the one
    // that started the engine.
    test_host_start::enter_managed_thread();
}

VornAssembly *open_fixture_assembly(const char *path)
{
    VornAssemblyOpenRequest request;
    vorn_assembly_request_prepare_open(&request, vorn_alc_get_default());
    VornImageOpenStatus status;
    return vorn_assembly_request_open(path, &request, &status);
}
