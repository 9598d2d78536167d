// Shared set-up of the object-model tests on real classes: the core library and VmFix are
// loaded once per process, the calling thread is attached to the collector double, and each
// test runs inside a handle frame.
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "metadata/class-internals.h"
#include "utils/vorn-error.h"
#include "vm/handle-stack.h"

namespace vm_test {

VornImage *corlib();
VornImage *fixture();
VornImage *second_fixture();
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
