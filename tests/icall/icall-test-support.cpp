// Starts the whole engine once for every test of this binary, as the host starts it, with the
// core library and the fixture on the trusted list (the finders are in icall-finders.cpp); the
// test thread then stays GC-unsafe, as internal calls run.
#include "icall-test-support.h"

#include <gtest/gtest.h>

#include "eglib/glib.h"
#include "metadata/class/class-services.h"
#include "support/host-start.h"
#include "vm/tables/handle-stack.h"
#include "vm/objects/object-layout.h"
#include "vm/objects/string.h"
#include "vm/threads/threads.h"

extern "C" const char *__lsan_default_suppressions()
{
    return VORN_TEST_START_UP_LEAKS;
}

namespace {

constexpr char FIXTURE[] = ICALL_FIXTURE_DIR "/IcallFix.dll";

class IcallEngineEnvironment : public ::testing::Environment {
public:
    void SetUp() override
    {
        // The engine's threads run from start-up on: death tests run their child afresh.
        GTEST_FLAG_SET(death_test_style, "threadsafe");
        test_host_start::start_engine_as_host(ICALL_FIXTURE_DIR, FIXTURE);
        test_host_start::enter_managed_thread();
    }
};

const ::testing::Environment *const icall_engine_environment =
    ::testing::AddGlobalTestEnvironment(new IcallEngineEnvironment);

} // namespace

namespace icall_test {

VornImage *load_corlib()
{
    EXPECT_NE(vorn_defaults.corlib, nullptr) << "the engine did not start";
    return vorn_defaults.corlib;
}

VornImage *load_fixture()
{
    static VornImage *image = test_host_start::open_assembly_image(FIXTURE);
    EXPECT_NE(image, nullptr);
    return image;
}

// Start-up ran the internal-call layer's and reflection's.
void start_icall() { load_corlib(); }

size_t handle_count()
{
    VornHandleStack *stack = vorn_thread_handle_stack(nullptr);
    if (!stack)
        return 0;
    size_t count = 0;
    for (VornHandleChunk *chunk = stack->bottom; chunk; chunk = chunk->next) {
        count += static_cast<size_t>(chunk->size);
        if (chunk == stack->top)
            break;
    }
    return count;
}

bool take_pending_exception(std::string *message)
{
    if (message)
        message->clear();
    VornObject *exc = nullptr;
    if (!vorn_thread_pending_exception() || !vorn_thread_execute_interruption(&exc) || !exc)
        return false;
    if (message)
        *message = string_text(reinterpret_cast<VornException *>(exc)->message);
    return true;
}

VornObject *new_string(const char *text)
{
    VornError error;
    error_init(&error);
    VornString *str = vorn_string_new_checked(text, &error);
    EXPECT_TRUE(is_ok(&error));
    vorn_error_cleanup(&error);
    return reinterpret_cast<VornObject *>(str);
}

std::string string_text(VornObject *str)
{
    if (!str)
        return "<null>";
    char *utf8 = vorn_string_to_utf8(reinterpret_cast<VornString *>(str));
    std::string text = utf8 ? utf8 : "";
    vorneg_g_free(utf8);
    return text;
}

std::string string_text(VornString *str) { return string_text(reinterpret_cast<VornObject *>(str)); }

} // namespace icall_test
