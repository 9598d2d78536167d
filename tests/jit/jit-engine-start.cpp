// The engine of the JIT's IR-layer tests: started once per process, before the first test, as
// the host starts it (the real collector, the runtime core, the JIT's start-up with the types
// fixture as the entry assembly). The test thread then leaves the GC-safe state start-up left it
// in for good: it runs the runtime's class services.
#include <gtest/gtest.h>

#include "jit/ir/jit-print.h"
#include "support/host-start.h"

extern "C" const char *__lsan_default_suppressions()
{
    return VORN_TEST_START_UP_LEAKS;
}

namespace {

class JitTypesEngineEnvironment : public ::testing::Environment {
public:
    void SetUp() override
    {
        test_host_start::start_engine_as_host(JIT_FIXTURE_DIR, JIT_FIXTURE_DIR "/JitTypes.dll");
        test_host_start::enter_managed_thread();
        // These tests describe instructions without a target, as the IR layer does before a back
        // end installs its tables: start-up installed the x86-64 ones, which are taken away again.
        // A test that wants a back end's answers sets its own and takes it away when it ends.
        vorn_ir_set_backend_info(nullptr);
        // The engine runs threads of its own: a death test's child starts afresh instead of
        // forking them.
        GTEST_FLAG_SET(death_test_style, "threadsafe");
    }
};

const ::testing::Environment *const jit_types_engine_environment =
    ::testing::AddGlobalTestEnvironment(new JitTypesEngineEnvironment);

} // namespace
