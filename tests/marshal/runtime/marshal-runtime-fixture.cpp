// Shared set-up of the marshalling tests on the runtime core. See marshal-runtime-fixture.h.
#include "marshal-runtime-fixture.h"

#include <mutex>

#include "metadata/assembly/assembly.h"
#include "metadata/class/class-internals.h"
#include "metadata/class/class-lookup.h"
#include "support/host-start.h"
#include "utils/threads/vorn-threads-coop.h"
#include "vm/objects/object-layout.h"
#include "vm/threads/threads.h"
#include "metadata/assembly/assembly-load-context.h"

extern "C" const char *__lsan_default_suppressions()
{
    return VORN_TEST_START_UP_LEAKS;
}

namespace marshal_runtime {

namespace {

constexpr char FIXTURE[] = MARSHAL_RUNTIME_FIXTURE_DIR "/MarshalRuntime.dll";

struct Images {
    VornImage *corlib = nullptr;
    VornImage *fixture = nullptr;
};

// The whole engine, started once as the host starts it (start-up starts the marshalling layer),
// with the fixture as the entry assembly.
Images &images()
{
    static Images im;
    static std::once_flag once;
    std::call_once(once, [] {
        test_host_start::start_engine_as_host(MARSHAL_RUNTIME_FIXTURE_DIR, FIXTURE);
        im.corlib = vorn_defaults.corlib;
        im.fixture = test_host_start::open_assembly_image(FIXTURE);
    });
    return im;
}

// Whether the calling thread already left the GC-safe state start-up left it in.
thread_local bool unsafe;

}  // namespace

VornImage *corlib() { return images().corlib; }

VornClass *fixture_class(const char *name) { return vorn_class_try_load_from_name(images().fixture, "Interop", name); }

std::string take_pending_name()
{
    VornObject *exc = nullptr;
    vorn_thread_execute_interruption(&exc);
    if (!exc)
        return "";
    VornClass *klass = exc->vtable->klass;
    return std::string(klass->name_space) + "." + klass->name;
}

void RuntimeTest::SetUp()
{
    ASSERT_NE(corlib(), nullptr);
    ASSERT_NE(images().fixture, nullptr);
    // Start-up attached the test thread as a managed thread; it holds object references on its
    // stack from now on, so it stays GC-unsafe.
    if (!unsafe) {
        void *marker = nullptr;
        vorn_threads_enter_gc_unsafe_region_unbalanced(&marker);
        unsafe = true;
    }
    ASSERT_NE(vorn_thread_internal_current(), nullptr);
    vorn_stack_mark_record(nullptr, &mark);
}

void RuntimeTest::TearDown()
{
    EXPECT_EQ(take_pending_name(), "") << "a test left an exception pending";
    vorn_stack_mark_pop(nullptr, &mark);
}

}  // namespace marshal_runtime
