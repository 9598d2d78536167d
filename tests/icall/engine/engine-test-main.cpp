// The engine binary's main and its loading of the core library and the fixture (see
// engine-test.h); the finders of icall-test-support.h come from icall-finders.cpp.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "icall-test-support.h"
#include "engine-test.h"
#include "support/host-start.h"
#include "metadata/assembly/assembly-load-context.h"
#include "metadata/assembly/assembly.h"
#include "metadata/class/class-services.h"
#include "vm/objects/string.h"
#include "utils/threads/vorn-threads.h"
#include "vm/threads/threads.h"

// The engine keeps its process-wide records until the process ends, as a runtime does; the
// records of a detached foreign thread go with its managed thread object's finalizer, which need
// not run before the process ends.
extern "C" const char *__lsan_default_suppressions()
{
    return "leak:vorn_jit_init_version\nleak:vorn_thread_internal_attach\n";
}

namespace {

constexpr char FIXTURE[] = ICALL_FIXTURE_DIR "/IcallFix.dll";

bool start_engine()
{
    test_host_start::start_engine_as_host(ICALL_FIXTURE_DIR, FIXTURE);
    return vorn_defaults.corlib != nullptr;
}

bool started;

} // namespace

namespace icall_engine_test {

bool engine_started() { return started; }

void in_foreign_thread_body(void (*body)(void *), void *data)
{
    void *marker = nullptr;
    vorn_threads_attach_coop(nullptr, &marker);
    body(data);
    // As a thread that ends detaches: from the GC-unsafe state, the managed thread, then the
    // thread record.
    vorn_thread_detach_internal(vorn_thread_internal_current());
    vorn_thread_info_detach();
}

} // namespace icall_engine_test

namespace icall_test {

VornImage *load_corlib()
{
    EXPECT_TRUE(started);
    return vorn_defaults.corlib;
}

VornImage *load_fixture()
{
    static VornImage *image = [] {
        VornAssemblyOpenRequest request;
        vorn_assembly_request_prepare_open(&request, vorn_alc_get_default());
        VornImageOpenStatus status;
        VornAssembly *assembly = vorn_assembly_request_open(FIXTURE, &request, &status);
        return assembly ? vorn_assembly_get_image(assembly) : nullptr;
    }();
    EXPECT_NE(image, nullptr);
    return image;
}

// Start-up ran the internal-call layer's.
void start_icall() {}

VornObject *new_string(const char *text)
{
    VornError error;
    VornString *s = vorn_string_new_checked(text, &error);
    EXPECT_TRUE(is_ok(&error));
    return reinterpret_cast<VornObject *>(s);
}

} // namespace icall_test

int main(int argc, char **argv)
{
    testing::InitGoogleTest(&argc, argv);
    if (testing::GTEST_FLAG(list_tests))
        return RUN_ALL_TESTS();
    started = start_engine();
    VORN_STACKDATA(stackdata);
    void *cookie = vorn_threads_enter_gc_unsafe_region_internal(&stackdata);
    int status = RUN_ALL_TESTS();
    vorn_threads_exit_gc_unsafe_region_internal(cookie, &stackdata);
    return status;
}
