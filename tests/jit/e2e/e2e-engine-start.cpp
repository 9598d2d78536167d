// The end-to-end tests' engine: the whole engine started once per process as the host starts it
// (the real collector with a small nursery, the runtime core, the JIT's start-up with the fixture
// as the entry assembly). Start-up leaves the starting thread GC-safe, as a host's thread between
// calls into the runtime; a test thread becomes GC-unsafe for good once attached, since it runs
// compiled code and holds object references on its stack from then on.
#include "e2e-support.h"

#include "support/host-start.h"
#include "utils/vorn-threads-coop.h"
#include "utils/vorn-threads.h"
#include "vm/threads.h"

// The fixture assembly; a test directory reusing this set-up names its own.
#ifndef JIT_E2E_FIXTURE_DLL
#define JIT_E2E_FIXTURE_DLL JIT_E2E_FIXTURE_DIR "/JitE2e.dll"
#endif

// The engine keeps its process-wide records (the threads start-up attached, their objects) until
// the process ends, as a runtime does: the leak check leaves start-up's allocations out. The
// records of a detached thread go with its managed thread object's finalizer, which need not run
// before the process ends; its chunk of thread-static data is referenced from that object.
extern "C" const char *__lsan_default_suppressions()
{
    return "leak:vorn_jit_init_version\nleak:vorn_thread_internal_attach\nleak:vorn_alloc_static_data\n";
}

namespace e2e {

void start_engine()
{
    test_host_start::start_engine_as_host(JIT_E2E_FIXTURE_DIR, JIT_E2E_FIXTURE_DLL);
}

void attach_thread() { test_host_start::enter_managed_thread(); }

void detach_thread() { test_host_start::leave_managed_thread(); }

} // namespace e2e
