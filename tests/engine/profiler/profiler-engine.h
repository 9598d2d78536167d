// The whole engine of the profiler tests, started once per process as the host starts it, on
// the first test that needs a running engine (the tests of a fresh profiler list run in child
// processes started afresh, before any start-up).
#pragma once

#include "support/host-start.h"

namespace profiler_test {

inline void start_engine()
{
    static bool started = [] {
        test_host_start::start_engine_as_host(VORN_TEST_BINARY_DIR, VORN_CORELIB_DLL);
        return true;
    }();
    (void)started;
}

} // namespace profiler_test
