// The engine of the runtime-core test binaries: the whole engine started once per process, before
// the first test, as the host starts it (the real collector with a small nursery, the runtime
// core, the JIT's start-up with the binary's fixture as the entry assembly; the core library when
// the binary names none). The test thread then leaves the GC-safe state start-up left it in for
// good: it calls the runtime core directly and may hold object references on its stack. A
// death test's child aborts without the engine's crash report.
#include <gtest/gtest.h>

#include "support/death-test-child.h"
#include "support/host-start.h"

#ifndef VM_ENGINE_FIXTURE_DIR
#define VM_ENGINE_FIXTURE_DIR VORN_CORELIB_DIR
#define VM_ENGINE_FIXTURE VORN_CORELIB_DLL
#endif

// Besides start-up's records: the native records of a managed thread object (those its
// construction, naming and start make, its chunk of thread-static data) are referenced from that
// object, in the collector's heap where the leak check does not look, and go with its finalizer,
// which need not run before the process ends.
extern "C" const char *__lsan_default_suppressions()
{
    return VORN_TEST_START_UP_LEAKS
           "leak:vorn_thread_init_object\n"
           "leak:ves_icall_System_Threading_Thread_SetName_icall\nleak:start_wrapper\n";
}

namespace {

class RuntimeCoreEngineEnvironment : public ::testing::Environment {
public:
    void SetUp() override
    {
        test_host_start::start_engine_as_host(VM_ENGINE_FIXTURE_DIR, VM_ENGINE_FIXTURE);
        test_host_start::enter_managed_thread();
        test_death_child::abort_quietly_in_death_test_child();
    }
};

const ::testing::Environment *const runtime_core_engine_environment =
    ::testing::AddGlobalTestEnvironment(new RuntimeCoreEngineEnvironment);

} // namespace
