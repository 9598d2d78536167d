// A thread that dies inside a class constructor fails the threads waiting for it, with no
// inner exception. The dying thread ends without detaching: the thread layer detaches it as its
// thread-local records go, as for any attached native thread that ends.
#include <pthread.h>

#include <atomic>
#include <chrono>
#include <cstring>
#include <thread>

#include "metadata/class/class-members-query.h"
#include "metadata/class/class-methods-slots.h"
#include "utils/threads/vorn-threads.h"
#include "vm-types-fixture.h"
#include "vm/types/class-init.h"
#include "vm/exceptions/exception.h"
#include "vm/objects/object.h"
#include "vm/objects/runtime-invoke.h"
#include "invoke-standins.h"
#include "support/host-start.h"
#include "vm/types/vtable.h"
#include "support/polling-wait.h"

namespace vm_test {
namespace {

class ClassInitThreadDeath : public TypesTest {};

TEST_F(ClassInitThreadDeath, AThreadDyingInsideAConstructorFailsItsWaitersWithoutInner)
{
    Error lookup;
    VornVtable *vt = vorn_class_vtable_checked(fixture_class("CctorDies"), lookup.get());
    ASSERT_NE(vt, nullptr) << lookup.message();
    std::atomic<bool> running{false}, waiter_blocked{false};
    invoke_standins::register_method(vorn_class_get_cctor(vt->klass), [&](void *, void **, VornObject **, VornError *) -> VornObject * {
        running = true;
        while (!waiter_blocked.load())
            test_wait::poll_and_yield();
        // Give the waiter time to block on the lock, then die as a detaching thread does.
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
        vorn_release_type_locks_for(vorn_native_thread_id_get());
        pthread_exit(nullptr);
    });
    pthread_t dying;
    ASSERT_EQ(pthread_create(
                  &dying, nullptr,
                  [](void *arg) -> void * {
                      attach_thread();
                      VornError error;
                      error_init(&error);
                      vorn_runtime_class_init_full(static_cast<VornVtable *>(arg), &error);
                      return nullptr;
                  },
                  vt),
              0);
    // Bounded: a constructor that already failed (a repeated run in one process) never runs again.
    ASSERT_TRUE(test_wait::polling_wait_bounded([&] { return running.load(); }, std::chrono::seconds(30)));
    waiter_blocked = true;
    Error error;
    EXPECT_FALSE(vorn_runtime_class_init_full(vt, error.get()));
    test_host_start::in_gc_safe([&] { pthread_join(dying, nullptr); });
    VornObject *exc = vorn_error_exception_instance(&error.error);
    ASSERT_NE(exc, nullptr);
    EXPECT_EQ(vorn_object_get_class(exc), corlib_class("System", "TypeInitializationException"));
    EXPECT_EQ(reinterpret_cast<VornException *>(exc)->inner_exception, nullptr);
    EXPECT_NE(vt->flags2 & VORN_VT_FLAG2_INIT_FAILED, 0);
}

} // namespace
} // namespace vm_test
