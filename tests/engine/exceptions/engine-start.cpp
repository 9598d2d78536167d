#include "engine-start.h"

#include <mutex>

#include "metadata/assembly-load-context.h"
#include "metadata/assembly.h"
#include "support/host-start.h"
#include "utils/vorn-threads-coop.h"
#include "utils/vorn-threads.h"
#include "vm/threads.h"

// The engine keeps its process-wide records (the threads start-up attached, their objects) until
// the process ends, as a runtime does: the leak check leaves start-up's allocations out.
extern "C" const char *__lsan_default_suppressions()
{
    return "leak:vorn_jit_init_version\nleak:vorn_thread_internal_attach\nleak:vorn_alloc_static_data\n";
}

void start_engine_for_tests(void)
{
    static std::once_flag once;
    std::call_once(once, [] {
        test_host_start::start_engine_as_host(DISPATCH_FIXTURE_DIR, DISPATCH_FIXTURE_DIR "/DispatchWraps.dll");
    });
    test_host_start::enter_managed_thread();
}

VornAssembly *open_fixture_assembly(const char *path)
{
    VornAssemblyOpenRequest request;
    vorn_assembly_request_prepare_open(&request, vorn_alc_get_default());
    VornImageOpenStatus status;
    return vorn_assembly_request_open(path, &request, &status);
}
