// Refused allocations of objects, strings and vectors report the size asked for: the collector
// double refuses the next request on demand and every request above 256 MiB, which the real
// collector cannot be made to do (it grants these vectors).
#include <string>

#include "vm-types-fixture.h"
#include "metadata/class-constructed.h"
#include "vm/object.h"
#include "vm/vtable.h"
#include "vm/string.h"
#include "vm/support/gc-double.h"

namespace vm_test {
namespace {

class RefusedAllocation : public TypesTest {};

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

// Vectors that pass every size check but that the collector refuses.
TEST_F(RefusedAllocation, VectorsPastTheSizeChecksReportTheirByteSize)
{
    struct Case {
        VornClass *element;
        uintptr_t length;
        const char *message;
    } cases[] = {
        {vorn_defaults.byte_class, 0x7FFFFFFF, "Could not allocate 2147483679d bytes"},
        {vorn_defaults.int32_class, 0x3FFFFFF7, "Could not allocate 4294967292d bytes"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.length);
        Error error;
        VornVtable *vt = vorn_class_vtable_checked(vorn_class_create_array(c.element, 1), error.get());
        ASSERT_NE(vt, nullptr);
        EXPECT_EQ(vorn_array_new_specific_checked(vt, c.length, error.get()), nullptr);
        EXPECT_EQ(error.code(), VORN_ERROR_OUT_OF_MEMORY);
        EXPECT_EQ(error.message(), c.message);
    }
}

} // namespace
} // namespace vm_test
