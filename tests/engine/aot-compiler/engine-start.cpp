// The engine these tests run in: the whole engine, started once per process as the host starts
// it, before the first test, with the core library as the fixture assembly.
#include <gtest/gtest.h>

#include "support/host-start.h"

extern "C" const char *__lsan_default_suppressions()
{
    return VORN_TEST_START_UP_LEAKS;
}

namespace {

class AotCompilerEngineEnvironment : public ::testing::Environment {
public:
    void SetUp() override { test_host_start::start_engine_as_host(VORN_TEST_BINARY_DIR, VORN_CORELIB_DLL); }
};

const ::testing::Environment *const aot_compiler_engine_environment =
    ::testing::AddGlobalTestEnvironment(new AotCompilerEngineEnvironment);

}  // namespace
