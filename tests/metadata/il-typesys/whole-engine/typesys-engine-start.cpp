// The engine of the binaries that run the type-system fixture helpers on the whole engine (the
// type-system and vtable tests): started once per process, before the first test, as the host
// starts it (the real collector, the runtime core, the JIT's start-up with the binary's
// TYPESYS_ENTRY_FIXTURE of TYPESYS_FIXTURE_DIR as the entry assembly). The test thread then
// leaves the GC-safe state start-up left it in for good: it runs the type system's services,
// which may allocate managed objects.
#include <gtest/gtest.h>

#include "metadata/class/class-services.h"
#include "metadata/il-typesys/typesys-fixture.h"
#include "support/host-start.h"

extern "C" const char *__lsan_default_suppressions()
{
    return VORN_TEST_START_UP_LEAKS;
}

namespace {

class TypesysEngineEnvironment : public ::testing::Environment {
public:
    void SetUp() override
    {
        test_host_start::start_engine_as_host(TYPESYS_FIXTURE_DIR, TYPESYS_FIXTURE_DIR "/" TYPESYS_ENTRY_FIXTURE);
        test_host_start::enter_managed_thread();
    }
};

const ::testing::Environment *const typesys_engine_environment =
    ::testing::AddGlobalTestEnvironment(new TypesysEngineEnvironment);

} // namespace

namespace typesys_test {

// Start-up loaded the core library and filled the table of core classes from it.
VornImage *started_corlib() { return vorn_defaults.corlib; }

} // namespace typesys_test
