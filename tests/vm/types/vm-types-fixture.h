// Shared set-up of the object-model tests on real classes: the core library and VmFix are
// loaded once per process, and each test runs inside a handle frame. The images and thread
// attachment come from the binary's host: the whole engine started as the host starts it
// (engine-host.cpp, ../engine/engine-main.cpp).
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "metadata/class/class-internals.h"
#include "support/bounded-wait.h"
#include "utils/diagnostics/vorn-error.h"
#include "vm/tables/handle-stack.h"

namespace vm_test {

// The binary's host.
VornImage *corlib();
VornImage *fixture();
VornImage *second_fixture();
// Makes the test's own thread ready to run a test (called by every SetUp).
void prepare_test_thread();
// A thread the test starts attaches before it touches objects and detaches before it ends.
void attach_thread();
void detach_thread();
// Waits until done() holds, at most 60 s (false then), and joins threads: on the engine from a
// GC-safe region, so that collections other threads start can stop the waiting one.
bool wait_until(const std::function<bool()> &done);
void join_all(std::vector<std::thread> &threads);
// The bounded wait itself, as the hosts' wait_until runs it.
using test_wait::wait_bounded;

// The #US index of the first ldstr in the method's body.
uint32_t first_literal_index(VornMethod *method);
VornClass *corlib_class(const char *name_space, const char *name);
VornClass *fixture_class(const char *name);
VornMethod *method_named(VornClass *klass, const char *name);

// An error record for one call after another: get() cleans up what the previous call left
// before handing the record out again, and the destructor cleans up the last. message() drops
// the names some kinds of error append to their text.
struct Error {
    VornError error;
    Error() { error_init(&error); }
    ~Error() { vorn_error_cleanup(&error); }
    VornError *get()
    {
        vorn_error_cleanup(&error);
        error_init(&error);
        return &error;
    }
    int code() const { return error.error_code; }
    bool ok() const { return is_ok(&error); }
    std::string message();
};

class TypesTest : public testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;
    VornHandleStackMark mark{};
};

} // namespace vm_test
