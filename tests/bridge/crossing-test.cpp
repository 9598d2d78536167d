// Objective-C exception mode 1 across managed frames: native code calls a managed method, which
// calls native code that sends a message raising an NSException; the catching send throws it on,
// it unwinds through the compiled frames (described to the system unwinder) and reaches the
// native @try above them as the same object; the thread's engine state is as before, so it runs
// managed code and a collection afterwards.
#include <gtest/gtest.h>

#include "bridge-objc-fixtures.h"
#include "bridge-test-support.h"
#include "bridge/catching-sends.h"
#include "bridge/objc-send.h"
#include "engine/runtime/jit-tls.h"
#include "metadata/class/class-methods-slots.h"
#include "platform/objc/objc-refcount.h"
#include "sgen/api/sgen-vorn-info.h"
#include "utils/threads/vorn-threads-coop.h"
#include "utils/threads/vorn-threads-state-machine.h"
#include "vm/objects/object-public.h"

namespace {


// The native callee of the managed method: a catching send past the end of an empty array.
void send_past_an_empty_array()
{
    id array = objc_send(objc_send(QUORVEX_CLASS("NSMutableArray"), QUORVEX_SELECTOR("alloc")), QUORVEX_SELECTOR("init"));
    objc_function_cast<id (*)(id, SEL, unsigned long)>(quorvex_dyn_objc_msgSend)(array, sel_registerName("objectAtIndex:"), 2UL);
    ADD_FAILURE() << "the send returned";
}

VornMethod *crossing(const char *name, int parameters)
{
    return vorn_class_get_method_from_name(bridge_test::fixture_class("Fixture", "Crossing"), name, parameters);
}

void call_native_through_managed(void *)
{
    void *callee = reinterpret_cast<void *>(send_past_an_empty_array);
    void *params[] = {&callee};
    VornObject *exception = nullptr;
    vorn_runtime_invoke(crossing("CallNative", 1), nullptr, params, &exception);
    ADD_FAILURE() << "the managed call returned";
}

int32_t invoke_int(const char *name, int parameters, void **params)
{
    VornObject *exception = nullptr;
    VornObject *boxed = vorn_runtime_invoke(crossing(name, parameters), nullptr, params, &exception);
    EXPECT_EQ(nullptr, exception);
    return boxed ? *static_cast<int32_t *>(vorn_object_unbox(boxed)) : -1;
}

TEST(BridgeCrossing, Mode1UnwindsThroughManagedFramesToTheNativeTry)
{
    bridge_test::start();
    bridge_test::callbacks.objc_exception_mode = 1;
    VornLmf *lmf_before = vorn_get_lmf();
    bool unsafe_before = vorn_thread_is_gc_unsafe_mode();
    id caught = bridge_catch(call_native_through_managed, nullptr);
    ASSERT_NE(nil, caught);
    EXPECT_STREQ("NSRangeException", bridge_exception_name(caught));
    EXPECT_EQ(lmf_before, vorn_get_lmf());
    EXPECT_EQ(unsafe_before, vorn_thread_is_gc_unsafe_mode());
    EXPECT_EQ(42, invoke_int("Answer", 0, nullptr));
    int32_t count = 20000;
    void *params[] = {&count};
    EXPECT_EQ(20000, invoke_int("Allocate", 1, params));
    {
        VORN_STACKDATA(stackdata);
        void *cookie = vorn_threads_enter_gc_unsafe_region_internal(&stackdata);
        vorn_gc_collect(1);
        vorn_threads_exit_gc_unsafe_region_internal(cookie, &stackdata);
    }
    EXPECT_EQ(42, invoke_int("Answer", 0, nullptr));
    caught = bridge_catch(call_native_through_managed, nullptr);
    EXPECT_STREQ("NSRangeException", bridge_exception_name(caught)) << "and again";
}

}  // namespace
