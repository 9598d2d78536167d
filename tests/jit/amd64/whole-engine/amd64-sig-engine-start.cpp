// The engine of the binaries that run the placement tests' struct fixture on the whole engine (the
// target-model, allocation and code-generation tests): started once per process, before the first
// test, as the host starts it (the real collector, the runtime core, the JIT's start-up with the
// fixture of the binary's AMD64_FIXTURE_DIR as the entry assembly). The test thread then leaves
// the GC-safe state start-up left it in for good: it runs the runtime's class and signature
// services and calls the code the tests build.
#include <gtest/gtest.h>

#include "jit/amd64/amd64-sig-fixture.h"
#include "support/host-start.h"

extern "C" const char *__lsan_default_suppressions()
{
    return VORN_TEST_START_UP_LEAKS;
}

namespace {

constexpr char STRUCT_FIXTURE[] = AMD64_FIXTURE_DIR "/Amd64CallInfo.dll";

class StructFixtureEngineEnvironment : public ::testing::Environment {
public:
    void SetUp() override
    {
        test_host_start::start_engine_as_host(AMD64_FIXTURE_DIR, STRUCT_FIXTURE);
        test_host_start::enter_managed_thread();
    }
};

const ::testing::Environment *const struct_fixture_engine_environment =
    ::testing::AddGlobalTestEnvironment(new StructFixtureEngineEnvironment);

} // namespace

namespace amd64_sig {

// Start-up loaded the core library; the fixture opens through the default load context.
VornImage *load_fixture_image() { return test_host_start::open_assembly_image(STRUCT_FIXTURE); }

} // namespace amd64_sig
