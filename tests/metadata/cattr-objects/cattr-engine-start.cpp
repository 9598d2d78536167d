// The engine the attribute object tests run on: started once per process, before the first test,
// as the host starts it (the real collector, the runtime core, the JIT's start-up with CattrFix
// as the entry assembly). The test thread then leaves the GC-safe state start-up left it in for
// good: it holds object references on its stack. After start-up the binary registers the
// fixture's internal call that counts the roots of attribute constructor arguments while a
// constructor runs, and a profiler that counts the GC handles the engine makes and frees.
#include <gtest/gtest.h>

#include <atomic>

#include "icall/registry/icall.h"
#include "metadata/cattr-objects/cattr-test-support.h"
#include "metadata/class/class-services.h"
#include "metadata/il-typesys/typesys-fixture.h"
#include "support/host-start.h"
#include "metadata/profiler/profiler.h"

extern "C" const char *__lsan_default_suppressions()
{
    return VORN_TEST_START_UP_LEAKS;
}

namespace {

std::atomic<int> gc_handles_made{0};
std::atomic<int> gc_handles_freed{0};

void handle_created(void *, uint32_t, uint32_t, VornObject *) { gc_handles_made.fetch_add(1); }
void handle_deleted(void *, uint32_t, uint32_t) { gc_handles_freed.fetch_add(1); }

// Cattr.Probe::ParameterRoots, called by the fixture's constructors while they run.
int32_t parameter_roots_icall() { return cattr_test::parameter_roots(); }

class CattrEngineEnvironment : public ::testing::Environment {
public:
    void SetUp() override
    {
        test_host_start::start_engine_as_host(TYPESYS_FIXTURE_DIR, TYPESYS_FIXTURE_DIR "/CattrFix.dll");
        test_host_start::enter_managed_thread();
        static int profiler;
        vorn_profiler_install(reinterpret_cast<VornLegacyProfiler *>(&profiler), nullptr);
        VornProfilerRecord *record = vorn_profiler_list();
        record->callbacks.gc_handle_created = handle_created;
        record->callbacks.gc_handle_deleted = handle_deleted;
        __atomic_fetch_add(&vorn_profiler_counters.gc_handle_created_count, 1, __ATOMIC_ACQ_REL);
        __atomic_fetch_add(&vorn_profiler_counters.gc_handle_deleted_count, 1, __ATOMIC_ACQ_REL);
        vorn_add_internal_call("Cattr.Probe::ParameterRoots", reinterpret_cast<const void *>(parameter_roots_icall));
    }
};

const ::testing::Environment *const cattr_engine_environment =
    ::testing::AddGlobalTestEnvironment(new CattrEngineEnvironment);

} // namespace

namespace typesys_test {

// Start-up loaded the core library and filled the table of core classes from it.
VornImage *started_corlib() { return vorn_defaults.corlib; }

} // namespace typesys_test

namespace cattr_test {

int live_gc_handles() { return gc_handles_made.load() - gc_handles_freed.load(); }

} // namespace cattr_test
