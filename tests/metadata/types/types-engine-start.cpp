// The signature-layer tests' engine: the whole engine started once per process, before the first
// test, as the host starts it (the real collector, the runtime core, the JIT's start-up with
// TypesFix as the entry assembly, so the core library and TypesFix are the trusted assemblies).
// The test thread then leaves the GC-safe state start-up left it in for good: it runs the type
// system's services, which may allocate managed objects.
#include <gtest/gtest.h>

#include "support/host-start.h"

namespace {

class TypesEngineEnvironment : public ::testing::Environment {
public:
    void SetUp() override
    {
        test_host_start::start_engine_as_host(TYPES_FIXTURE_DIR, TYPES_FIXTURE_DIR "/TypesFix.dll");
        test_host_start::enter_managed_thread();
    }
};

const ::testing::Environment *const types_engine_environment =
    ::testing::AddGlobalTestEnvironment(new TypesEngineEnvironment);

} // namespace
