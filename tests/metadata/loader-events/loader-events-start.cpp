// The loader-event tests' engine: the whole engine started once per process, before the first
// test, as the host starts it, with the test thread then managed for good. Each test starts with
// the recording profiler registered and its log empty.
#include <gtest/gtest.h>

#include "image-test-support.h"
#include "support/host-start.h"
#include "support/loader-event-recorder.h"

extern "C" const char *__lsan_default_suppressions()
{
    return VORN_TEST_START_UP_LEAKS;
}

namespace {

class LoaderEventsEngineEnvironment : public ::testing::Environment {
public:
    void SetUp() override
    {
        test_host_start::start_engine_as_host(VORN_CORELIB_DIR, VORN_CORELIB_DLL);
        test_host_start::enter_managed_thread();
        loader_events::install();
    }
};

const ::testing::Environment *const loader_events_engine_environment =
    ::testing::AddGlobalTestEnvironment(new LoaderEventsEngineEnvironment);

} // namespace

namespace image_test {

void prepare() { loader_events::clear(); }

} // namespace image_test
