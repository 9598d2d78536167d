// Shared set-up of the marshalling tests on the runtime core. See marshal-runtime-fixture.h.
#include "marshal-runtime-fixture.h"

#include <mutex>

#include "marshal/marshal-init.h"
#include "metadata/assembly.h"
#include "metadata/class-internals.h"
#include "metadata/class-lookup.h"
#include "support/test-host.h"
#include "utils/vorn-threads-coop.h"
#include "vm/object-layout.h"
#include "vm/support/gc-double.h"
#include "vm/threads.h"
#include "metadata/assembly-load-context.h"

namespace marshal_runtime {

namespace {

struct Images {
    VornImage *corlib = nullptr;
    VornImage *fixture = nullptr;
};

Images &images()
{
    static Images im;
    static std::once_flag once;
    std::call_once(once, [] {
        gc_double::attach_thread();
        vorn_thread_callbacks_init();
        vorn_threads_suspend_policy_init();
        im.corlib = test_host::load_corlib(VORN_CORELIB_DLL);
        if (im.corlib && !vorn_defaults.thread_class)
            vorn_defaults.thread_class = vorn_class_try_load_from_name(im.corlib, "System.Threading", "Thread");
        VornAssembly *assembly = test_host::open_assembly(vorn_alc_get_default(),
                                                          MARSHAL_RUNTIME_FIXTURE_DIR "/MarshalRuntime.dll");
        im.fixture = assembly ? vorn_assembly_get_image_internal(assembly) : nullptr;
        vorn_marshal_init();
        vorn_marshal_lightweight_init();
    });
    return im;
}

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
    gc_double::attach_thread();
    ASSERT_NE(vorn_thread_internal_attach(nullptr), nullptr);
    vorn_stack_mark_record(nullptr, &mark);
}

void RuntimeTest::TearDown()
{
    EXPECT_EQ(take_pending_name(), "") << "a test left an exception pending";
    vorn_stack_mark_pop(nullptr, &mark);
}

}  // namespace marshal_runtime
