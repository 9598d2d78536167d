// Refused allocations of vectors report the size asked for: the engine runs on a heap of at most
// 64 MiB (engine-host.cpp), and the collector refuses these vectors, which pass every size check
// of the runtime core. Refusals of small requests run on a full heap, in children of their own
// (refusals/).
#include <string>

#include "vm-types-fixture.h"
#include "metadata/class/class-constructed.h"
#include "vm/objects/object.h"
#include "vm/types/vtable.h"
#include "vm/objects/string.h"

namespace vm_test {
namespace {

class RefusedAllocation : public TypesTest {};

// Vectors that pass every size check but that the collector refuses: they exceed the heap.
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
