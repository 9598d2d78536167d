// The host of the object-model tests on the whole engine: main starts the engine as the host
// starts it with VmFix as the entry assembly, puts the stand-in runtime invoke in front of the
// engine's, and runs every test on the main thread inside a GC-unsafe region. Threads a test
// starts attach as foreign threads do. See vm-types-fixture.h.
#include <gtest/gtest.h>

#include "invoke-standins.h"
#include "metadata/assembly/assembly-load-context.h"
#include "metadata/assembly/assembly.h"
#include "metadata/class/class-services.h"
#include "support/host-start.h"
#include "utils/threads/vorn-threads-coop.h"
#include "utils/threads/vorn-threads.h"
#include "vm-types-fixture.h"
#include "vm/threads/threads.h"

// The engine keeps its process-wide records until the process ends, as a runtime does; the
// records of a detached foreign thread go with its managed thread object's finalizer, which need
// not run before the process ends.
extern "C" const char *__lsan_default_suppressions()
{
    return "leak:vorn_jit_init_version\nleak:vorn_thread_internal_attach\n";
}

namespace {

constexpr char FIXTURE[] = VM_FIXTURE_DIR "/VmFix.dll";

bool started;

} // namespace

namespace vm_test {

VornImage *corlib() { return started ? vorn_defaults.corlib : nullptr; }

VornImage *fixture()
{
    static VornImage *image = started ? test_host_start::open_assembly_image(FIXTURE) : nullptr;
    return image;
}

VornImage *second_fixture()
{
    static VornImage *image = started ? test_host_start::open_assembly_image(VM_FIXTURE_DIR "/VmFix2.dll") : nullptr;
    return image;
}

// main attached the test thread and entered its GC-unsafe region.
void prepare_test_thread() {}

void attach_thread()
{
    void *marker = nullptr;
    vorn_threads_attach_coop(nullptr, &marker);
}

// As a thread that ends detaches: from the GC-unsafe state, the managed thread, then the thread
// record.
void detach_thread()
{
    vorn_thread_detach_internal(vorn_thread_internal_current());
    vorn_thread_info_detach();
}

using test_host_start::in_gc_safe;

bool wait_until(const std::function<bool()> &done)
{
    bool held = false;
    in_gc_safe([&] { held = wait_bounded(done); });
    return held;
}

void join_all(std::vector<std::thread> &threads)
{
    in_gc_safe([&] {
        for (std::thread &t : threads)
            t.join();
    });
}

} // namespace vm_test

int main(int argc, char **argv)
{
    testing::InitGoogleTest(&argc, argv);
    if (testing::GTEST_FLAG(list_tests))
        return RUN_ALL_TESTS();
    test_host_start::start_engine_as_host(VM_FIXTURE_DIR, FIXTURE);
    started = vorn_defaults.corlib != nullptr;
    if (started)
        invoke_standins::install();
    VORN_STACKDATA(stackdata);
    void *cookie = vorn_threads_enter_gc_unsafe_region_internal(&stackdata);
    int status = RUN_ALL_TESTS();
    vorn_threads_exit_gc_unsafe_region_internal(cookie, &stackdata);
    return status;
}
