// Refused allocations of a small object, a string and an exception object, and a conversion whose
// fallback cannot be built either: the collector double refuses the next requests on demand,
// which the real collector cannot be made to do for requests this small. The refusals of
// requests larger than the heap run on the whole engine (../allocation-failure-test.cpp).
#include <cstring>
#include <string>

#include "metadata/class-members-query.h"
#include "vm-types-fixture.h"
#include "vm/error-exception.h"
#include "vm/exception.h"
#include "vm/object.h"
#include "vm/root-domain.h"
#include "vm/string.h"
#include "vm/support/engine-double.h"
#include "vm/support/gc-double.h"
#include "vm/vtable.h"

namespace vm_test {
namespace {

class RefusedAllocation : public TypesTest {
protected:
    void TearDown() override
    {
        gc_double::fail_next_allocations(0);
        TypesTest::TearDown();
    }
};

TEST_F(RefusedAllocation, AnObjectReportsItsInstanceSize)
{
    VornClass *plain = fixture_class("Plain");
    Error error;
    gc_double::fail_next_allocations(1);
    EXPECT_EQ(*vorn_object_new_handle(plain, error.get()), nullptr);
    EXPECT_EQ(error.message(), "Could not allocate " + std::to_string(plain->instance_size) + " bytes");
}

TEST_F(RefusedAllocation, AStringReportsItsByteSize)
{
    Error error;
    gc_double::fail_next_allocations(1);
    EXPECT_EQ(vorn_string_new_size_checked(5, error.get()), nullptr);
    EXPECT_EQ(error.message(), "Could not allocate 32 bytes");
}

// A new OutOfMemoryException to stand in for the domain's pre-allocated one.
VornObject *new_out_of_memory()
{
    Error error;
    VornObject **exc = vorn_exception_new_by_name_msg(corlib(), "System", "OutOfMemoryException", nullptr, error.get());
    EXPECT_TRUE(error.ok()) << error.message();
    return *exc;
}

TEST_F(RefusedAllocation, AnExceptionObjectThatCannotBeMadeFallsBackToTheFailureException)
{
    int constructed = 0;
    void *iter = nullptr;
    while (VornMethod *m = vorn_class_get_methods(corlib_class("System", "NotSupportedException"), &iter)) {
        if (strcmp(m->name, ".ctor") == 0)
            engine_double::register_method(m, [&constructed](void *, void **, VornObject **, VornError *) {
                constructed++;
                return static_cast<VornObject *>(nullptr);
            });
    }
    VornDomain *domain = vorn_domain_get();
    VornObject *saved = domain->out_of_memory_ex;
    domain->out_of_memory_ex = new_out_of_memory();
    VornError error;
    error_init(&error);
    vorn_error_set_not_supported(&error, "x");
    gc_double::fail_next_allocations(1); // the exception object
    EXPECT_EQ(vorn_error_convert_to_exception(&error), domain->out_of_memory_ex);
    EXPECT_EQ(constructed, 0);
    domain->out_of_memory_ex = saved;
}

using RefusedAllocationDeathTest = RefusedAllocation;

TEST_F(RefusedAllocationDeathTest, AConversionWhoseFailureCannotBeBuiltIsFatal)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // The exception for the record's failure (an execution-engine error, which allocates
    // nothing until then) cannot be built either.
    VornError error;
    error_init(&error);
    vorn_error_set_generic_error(&error, nullptr, nullptr, "x");
    EXPECT_DEATH(
        {
            gc_double::fail_next_allocations(1000);
            vorn_error_convert_to_exception(&error);
        },
        "is_ok \\(second_chance\\)");
    vorn_error_cleanup(&error);
}

} // namespace
} // namespace vm_test
