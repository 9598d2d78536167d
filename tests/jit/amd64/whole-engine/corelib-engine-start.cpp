// The engine of the back-end binaries that need no fixture of their own (the integer emitters',
// the call emitters' and the low-level helpers' tests): started once per process, before the
// first test, as the host starts it (the real collector, the runtime core, the JIT's start-up
// with our core library as the entry assembly). The test thread then leaves the GC-safe state
// start-up left it in for good: it runs the runtime's class services and calls the code the tests
// build.
#include <gtest/gtest.h>

#include "support/host-start.h"

extern "C" const char *__lsan_default_suppressions()
{
    return VORN_TEST_START_UP_LEAKS;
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
