// The end-to-end tests' engine: the whole engine started once per process as the host starts it
// (the real collector with a small nursery, the runtime core, the JIT's start-up with the fixture
// as the entry assembly). Start-up leaves the starting thread GC-safe, as a host's thread between
// calls into the runtime; a test thread becomes GC-unsafe for good once attached, since it runs
// compiled code and holds object references on its stack from then on.
#include "e2e-support.h"

#include "support/host-start.h"
#include "utils/threads/vorn-threads-coop.h"
#include "utils/threads/vorn-threads.h"
#include "vm/threads/threads.h"

// The fixture assembly; a test directory reusing this set-up names its own.
#ifndef JIT_E2E_FIXTURE_DLL
#define JIT_E2E_FIXTURE_DLL JIT_E2E_FIXTURE_DIR "/JitE2e.dll"
#endif

extern "C" const char *__lsan_default_suppressions()
{
    return VORN_TEST_START_UP_LEAKS;
}

namespace e2e {

void start_engine()
{
    test_host_start::start_engine_as_host(JIT_E2E_FIXTURE_DIR, JIT_E2E_FIXTURE_DLL);
}

void attach_thread() { test_host_start::enter_managed_thread(); }

void detach_thread() { test_host_start::leave_managed_thread(); }

} // namespace e2e
