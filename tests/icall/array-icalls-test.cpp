// The array shape queries on hand-built arrays (a header whose vtable names the array class,
// bounds or none): the length and lower bound of each dimension, and the errors for a
// dimension outside the rank or a length that does not fit in 31 bits.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "icall-test-support.h"
#include "icall/runtime/icall-array.h"
#include "metadata/class/class-constructed.h"
#include "metadata/class/class-internals.h"
#include "metadata/class/class-services.h"
#include "utils/diagnostics/vorn-error-services.h"
#include "vm/objects/object-layout.h"

using namespace icall_test;

namespace {

struct ArrayIcalls : ::testing::Test {
    static void SetUpTestSuite() { load_corlib(); }
};

// An array header of class eclass[rank] with the given bounds (null for a vector).
struct FakeArray {
    // A vtable header with no slots (the queries read only its class).
    alignas(VornVtable) uint8_t vtable_bytes[sizeof(VornVtable)] {};
    alignas(VornArray) uint8_t array_bytes[sizeof(VornArray)] {};
    VornArray *slot = reinterpret_cast<VornArray *>(array_bytes);
    FakeArray(int rank, VornArrayBounds *bounds, uint32_t count)
    {
        auto *vtable = reinterpret_cast<VornVtable *>(vtable_bytes);
        vtable->klass = vorn_class_create_array(vorn_defaults.int32_class, rank);
        slot->object.vtable = vtable;
        slot->bounds = bounds;
        slot->max_length = count;
    }
};

std::string error_name(VornError *error)
{
    return is_ok(error) ? "" : vorn_error_get_exception_name(error);
}

TEST_F(ArrayIcalls, LengthAndLowerBoundPerDimension)
{
    VornArrayBounds bounds[2] = {{3, -2}, {5, 7}};
    FakeArray matrix(2, bounds, 15);
    FakeArray vector(1, nullptr, 9);
    const struct {
        FakeArray *arr;
        int32_t dimension, length, lower;
        const char *error;
    } cases[] = {
        {&vector, 0, 9, 0, ""},
        {&vector, 1, 0, 0, "IndexOutOfRangeException"},
        {&vector, -1, 0, 0, "IndexOutOfRangeException"},
        {&matrix, 0, 3, -2, ""},
        {&matrix, 1, 5, 7, ""},
        {&matrix, 2, 0, 0, "IndexOutOfRangeException"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.dimension);
        VornError error;
        error_init(&error);
        EXPECT_EQ(ves_icall_System_Array_GetLengthInternal(&c.arr->slot, c.dimension, &error), c.length);
        EXPECT_EQ(error_name(&error), c.error);
        vorn_error_cleanup(&error);
        error_init(&error);
        EXPECT_EQ(ves_icall_System_Array_GetLowerBoundInternal(&c.arr->slot, c.dimension, &error), c.lower);
        EXPECT_EQ(error_name(&error), c.error);
        vorn_error_cleanup(&error);
    }
}

TEST_F(ArrayIcalls, ALengthBeyondInt32IsAnOverflow)
{
    VornArrayBounds bounds[2] = {{0x80000000u, 0}, {1, 0}};
    FakeArray matrix(2, bounds, 0);
    VornError error;
    error_init(&error);
    EXPECT_EQ(ves_icall_System_Array_GetLengthInternal(&matrix.slot, 0, &error), 0);
    EXPECT_EQ(error_name(&error), "OverflowException");
    vorn_error_cleanup(&error);
}

} // namespace
