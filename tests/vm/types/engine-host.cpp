// The host of the object-model tests on real classes: the whole engine started once per process,
// before the first test, as the host starts it with VmFix as the entry assembly, on a heap of at
// most 64 MiB (a host's limit: larger requests are refused). The stand-ins (invoke-standins.h)
// and the recording thunk builder (engine-observer.h) go in front of the engine's callbacks. The
// test thread stays GC-unsafe; threads a test starts attach as foreign threads do. See
// vm-types-fixture.h.
#include <gtest/gtest.h>

#include "engine-observer.h"
#include "invoke-standins.h"
#include "metadata/class/class-services.h"
#include "support/host-start.h"
#include "vm-types-fixture.h"

extern "C" const char *__lsan_default_suppressions()
{
    return VORN_TEST_START_UP_LEAKS;
}

namespace {

constexpr char FIXTURE[] = VM_FIXTURE_DIR "/VmFix.dll";

class TypesEngineEnvironment : public ::testing::Environment {
public:
    void SetUp() override
    {
        test_host_start::start_engine_as_host(VM_FIXTURE_DIR, FIXTURE,
                                              "major=marksweep,nursery-size=256k,max-heap-size=64m");
        test_host_start::enter_managed_thread();
        if (vorn_defaults.corlib) {
            invoke_standins::install();
            engine_observer::install();
        }
    }
};

const ::testing::Environment *const types_engine_environment =
    ::testing::AddGlobalTestEnvironment(new TypesEngineEnvironment);

} // namespace

namespace vm_test {

VornImage *corlib() { return vorn_defaults.corlib; }

VornImage *fixture()
{
    static VornImage *image = corlib() ? test_host_start::open_assembly_image(FIXTURE) : nullptr;
    return image;
}

VornImage *second_fixture()
{
    static VornImage *image = corlib() ? test_host_start::open_assembly_image(VM_FIXTURE_DIR "/VmFix2.dll") : nullptr;
    return image;
}

void prepare_test_thread() { test_host_start::enter_managed_thread(); }
void attach_thread() { test_host_start::enter_managed_thread(); }
void detach_thread() { test_host_start::leave_managed_thread(); }

bool wait_until(const std::function<bool()> &done)
{
    bool held = false;
    test_host_start::in_gc_safe([&] { held = wait_bounded(done); });
    return held;
}

void join_all(std::vector<std::thread> &threads)
{
    test_host_start::in_gc_safe([&] {
        for (std::thread &t : threads)
            t.join();
    });
}

} // namespace vm_test
