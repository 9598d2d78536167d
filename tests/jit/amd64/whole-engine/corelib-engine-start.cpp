// The engine of the back-end binaries that need no fixture of their own (the integer emitters',
// the call emitters' and the low-level helpers' tests): started once per process, before the
// first test, as the host starts it (the real collector, the runtime core, the JIT's start-up
// with our core library as the entry assembly). The test thread then leaves the GC-safe state
// start-up left it in for good: it runs the runtime's class services and calls the code the tests
// build.
#include <gtest/gtest.h>

#include "support/host-start.h"

// The engine keeps its process-wide records (the threads start-up attached, their objects) until
// the process ends, as a runtime does: the leak check leaves start-up's allocations out.
extern "C" const char *__lsan_default_suppressions()
{
    return "leak:vorn_jit_init_version\nleak:vorn_thread_internal_attach\nleak:vorn_alloc_static_data\n";
}

namespace {

class CorelibEngineEnvironment : public ::testing::Environment {
public:
    void SetUp() override
    {
        test_host_start::start_engine_as_host(VORN_CORELIB_DIR, VORN_CORELIB_DLL);
        test_host_start::enter_managed_thread();
    }
};

const ::testing::Environment *const corelib_engine_environment =
    ::testing::AddGlobalTestEnvironment(new CorelibEngineEnvironment);

} // namespace
