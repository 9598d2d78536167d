// The engine this binary runs beside: the whole engine, started once per process as the host
// starts it, before the first test, so the decoder is exercised in the process it serves. The
// decoder itself touches no other layer.
#include <gtest/gtest.h>

#include "support/host-start.h"

// The engine keeps its process-wide records (the threads start-up attached, their objects) until
// the process ends, as a runtime does: the leak check leaves start-up's allocations out.
extern "C" const char *__lsan_default_suppressions()
{
    return "leak:vorn_jit_init_version\nleak:vorn_thread_internal_attach\nleak:vorn_alloc_static_data\n";
}

namespace {

class DecoderEngineEnvironment : public ::testing::Environment {
public:
    void SetUp() override { test_host_start::start_engine_as_host(VORN_TEST_BINARY_DIR, VORN_CORELIB_DLL); }
};

const ::testing::Environment *const decoder_engine_environment =
    ::testing::AddGlobalTestEnvironment(new DecoderEngineEnvironment);

}  // namespace
