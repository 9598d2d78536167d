// The metadata tests' engine: the whole engine started once per process, before the first test,
// as the host starts it (the real collector, the runtime core, the JIT's start-up with the core
// library as the entry assembly; the images the tests build are opened from bytes or from files
// of their own). The test thread then leaves the GC-safe state start-up left it in for good: it
// runs the metadata services, which may allocate managed objects.
#include <gtest/gtest.h>

#include "image-test-support.h"
#include "support/host-start.h"

extern "C" const char *__lsan_default_suppressions()
{
    return VORN_TEST_START_UP_LEAKS;
}

namespace {

class MetadataEngineEnvironment : public ::testing::Environment {
public:
    void SetUp() override
    {
        test_host_start::start_engine_as_host(VORN_CORELIB_DIR, VORN_CORELIB_DLL);
        test_host_start::enter_managed_thread();
    }
};

const ::testing::Environment *const metadata_engine_environment =
    ::testing::AddGlobalTestEnvironment(new MetadataEngineEnvironment);

} // namespace

namespace image_test {

// Start-up made the image layer, load contexts and assemblies ready.
void prepare() {}

} // namespace image_test
