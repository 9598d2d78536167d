// The assembly tests' engine: the whole engine started once per process, before the first test,
// as the host starts it (the core library as the entry assembly, the trusted assemblies the core
// library alone). The test thread then leaves the GC-safe state start-up left it in for good: it
// loads assemblies, which may allocate managed objects. A process started for one of the
// start-up children (assembly_test::CHILD_VARIABLE set) starts nothing here: the child's test
// starts the engine itself with the settings it checks.
#include <cstdlib>

#include <gtest/gtest.h>

#include "metadata/assembly/assembly-test-support.h"
#include "support/host-start.h"

// Besides start-up's records: the records of the start-ups the child processes run themselves.
extern "C" const char *__lsan_default_suppressions()
{
    return VORN_TEST_START_UP_LEAKS "leak:vornvm_initialize\n";
}

namespace {

class AssemblyEngineEnvironment : public ::testing::Environment {
public:
    void SetUp() override
    {
        // Death tests run in a fresh process that starts its own engine.
        GTEST_FLAG_SET(death_test_style, "threadsafe");
        if (getenv(assembly_test::CHILD_VARIABLE))
            return;
        test_host_start::start_engine_as_host(VORN_CORELIB_DIR, VORN_CORELIB_DLL);
        test_host_start::enter_managed_thread();
    }
};

const ::testing::Environment *const assembly_engine_environment =
    ::testing::AddGlobalTestEnvironment(new AssemblyEngineEnvironment);

} // namespace
