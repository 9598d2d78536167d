// Objects, boxes, arrays and instance tests on real classes: every size limit managed code can
// reach, bounds records, clones, nullable and by-ref-like boxing.
#include <cstring>
#include <vector>

#include "metadata/class/class-constructed.h"
#include "metadata/class/class-internals.h"
#include "metadata/types/generic-inst.h"
#include "metadata/types/inflate.h"
#include "vm-types-fixture.h"
#include "eglib/glist.h"
#include "vm/objects/object-helpers.h"
#include "vm/objects/object.h"
#include "vm/types/vtable.h"
#include "vm/tables/handle-stack.h"
#include "sgen/spaces/sgen-nursery-allocator.h"
#include "metadata/class/class-members-query.h"

namespace vm_test {
namespace {

// Allocates, clones, boxes, copies and type-tests real objects, and compares the resulting layout
// or error with exact values. Sizes are chosen at the edge of what the allocator accepts, so that
// each kind of refusal can be told apart by its error code and message. Arrays are the main
// subject: vectors have no bounds, other shapes carry one bounds record per dimension. Functions
// that return handles report failure as null inside the slot, so those results are dereferenced
// before being tested.
class Objects : public TypesTest {};

// Rank 1 through this call gives the plain vector type. The general rank-one array with bounds
// comes from vorn_class_create_bounded_array instead.
VornClass *vector_of(VornClass *element) { return vorn_class_create_array(element, 1); }

TEST_F(Objects, VectorLengthAndByteSizeLimits)
{
    // A length of 0x80000000 or more is refused as an overflow before any size counts. The other
    // two lengths are acceptable, but their byte sizes are not: 0x3FFFFFF8 × 4 is 0xFFFFFFE0, and
    // the 32-byte header brings it to exactly 2^32. For int64, 0x20000000 × 8 is 2^32 even without
    // the header.
    struct Case {
        VornClass *element;
        uintptr_t length;
        int code;              // 0: allocated
        const char *message;   // expected message
    } cases[] = {
        {vorn_defaults.byte_class, 16, 0, ""},
        {vorn_defaults.byte_class, 0x80000000u, VORN_ERROR_GENERIC, ""},
        {vorn_defaults.byte_class, ~(uintptr_t)0, VORN_ERROR_GENERIC, ""},
        {vorn_defaults.int32_class, 0x3FFFFFF8, VORN_ERROR_OUT_OF_MEMORY, "Could not allocate -1 bytes"},
        {vorn_defaults.int64_class, 0x20000000, VORN_ERROR_OUT_OF_MEMORY, "Could not allocate -1 bytes"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.length);
        Error error;
        VornVtable *vt = vorn_class_vtable_checked(vector_of(c.element), error.get());
        ASSERT_NE(vt, nullptr);
        VornArray *array = vorn_array_new_specific_checked(vt, c.length, error.get());
        EXPECT_EQ(array == nullptr, c.code != 0);
        EXPECT_EQ(error.code(), c.code);
        if (c.code) {
            EXPECT_EQ(error.message(), c.message);
        }
        // The generic code does not say which exception it stands for, so the class name stored in
        // the record is checked as well.
        if (c.code == VORN_ERROR_GENERIC) {
            EXPECT_STREQ(vorn_error_get_exception_name(&error.error), "OverflowException");
        }
        if (array) {
            EXPECT_EQ(array->max_length, c.length);
            EXPECT_EQ(array->bounds, nullptr);
        }
    }
}

TEST_F(Objects, RankOneWithBoundsIsAVectorOnlyAtLowerBoundZero)
{
    // The last argument asks for the general rank-one array, which is a different type from the
    // vector even though both have rank 1.
    VornClass *bounded = vorn_class_create_bounded_array(vorn_defaults.int32_class, 1, true);
    ASSERT_NE(m_class_get_byval_arg(bounded)->type, VORN_TYPE_SZARRAY);
    uintptr_t length = 7;
    intptr_t zero = 0, one = 1;
    Error error;
    VornArray *vector = vorn_array_new_full_checked(bounded, &length, &zero, error.get());
    ASSERT_NE(vector, nullptr) << error.message();
    // With lower bound 0 the array gets no bounds record and has the layout of a vector.
    EXPECT_EQ(vector->bounds, nullptr);
    EXPECT_EQ(vector->max_length, 7u);
    VornArray *shifted = vorn_array_new_full_checked(bounded, &length, &one, error.get());
    ASSERT_NE(shifted, nullptr) << error.message();
    // A lower bound of 1 has to be stored somewhere, so this array does get a record.
    ASSERT_NE(shifted->bounds, nullptr);
    EXPECT_EQ(shifted->bounds[0].length, 7u);
    EXPECT_EQ(shifted->bounds[0].lower_bound, 1);
}

TEST_F(Objects, MultiDimensionalArraysKeepOneRecordPerRankAfterTheData)
{
    VornClass *klass = vorn_class_create_array(vorn_defaults.int16_class, 2);
    // One empty dimension makes the total 0 × 5 = 0 elements, yet both lengths must survive in the
    // records.
    uintptr_t lengths[] = {0, 5};
    Error error;
    VornArray *empty = vorn_array_new_full_checked(klass, lengths, nullptr, error.get());
    ASSERT_NE(empty, nullptr) << error.message();
    EXPECT_EQ(empty->max_length, 0u);
    ASSERT_NE(empty->bounds, nullptr);
    EXPECT_EQ(empty->bounds[0].length, 0u);
    EXPECT_EQ(empty->bounds[1].length, 5u);
    // 3 × 3 shorts: 32 + 18 bytes, rounded to 52, then two records.
    uintptr_t square[] = {3, 3};
    intptr_t lower[] = {-2, 10};
    VornArray *array = vorn_array_new_full_checked(klass, square, lower, error.get());
    ASSERT_NE(array, nullptr);
    EXPECT_EQ(reinterpret_cast<char *>(array->bounds) - reinterpret_cast<char *>(array), 52);
    EXPECT_EQ(array->bounds[0].lower_bound, -2);
    EXPECT_EQ(array->bounds[1].lower_bound, 10);
    // Each dimension is acceptable alone, but the product is 2^32 elements, so the refusal is
    // about size.
    uintptr_t huge[] = {0x10000, 0x10000};
    EXPECT_EQ(vorn_array_new_full_checked(klass, huge, nullptr, error.get()), nullptr);
    EXPECT_EQ(error.message(), "Could not allocate -1 bytes");
    // The total is again 2^32 elements, but here one dimension is itself over the length limit.
    // The overflow code shows that this limit is reported ahead of the total size.
    uintptr_t too_long[] = {2, 0x80000000u};
    EXPECT_EQ(vorn_array_new_full_checked(klass, too_long, nullptr, error.get()), nullptr);
    EXPECT_EQ(error.code(), VORN_ERROR_GENERIC);
}

TEST_F(Objects, ClonesKeepBoundsAndData)
{
    VornClass *klass = vorn_class_create_array(vorn_defaults.int32_class, 2);
    uintptr_t lengths[] = {2, 3};
    intptr_t lower[] = {5, -1};
    Error error;
    VornArray *array = vorn_array_new_full_checked(klass, lengths, lower, error.get());
    ASSERT_NE(array, nullptr);
    for (int i = 0; i < 6; i++)
        reinterpret_cast<int32_t *>(array->vector)[i] = i * 11;
    // The clone function takes a handle, and the address of this local variable serves as one.
    VornArray *source = array;
    VornArray **copy = vorn_array_clone_in_domain(&source, error.get());
    ASSERT_TRUE(error.ok()) << error.message();
    ASSERT_NE(*copy, array);
    EXPECT_EQ((*copy)->max_length, 6u);
    ASSERT_NE((*copy)->bounds, nullptr);
    // The records lie inside the array's own memory block, after the data. A copied pointer would
    // still refer to the original's block, so the clone needs its own.
    EXPECT_NE((*copy)->bounds, array->bounds);
    for (int d = 0; d < 2; d++) {
        EXPECT_EQ((*copy)->bounds[d].length, array->bounds[d].length);
        EXPECT_EQ((*copy)->bounds[d].lower_bound, array->bounds[d].lower_bound);
    }
    // 2 × 3 elements of 4 bytes make 24 bytes.
    EXPECT_EQ(memcmp((*copy)->vector, array->vector, 24), 0);
}

TEST_F(Objects, JaggedArraysFillEveryLevel)
{
    VornClass *inner = vector_of(vorn_defaults.byte_class);
    VornClass *outer = vector_of(inner);
    // The first length is for the outer array and the second for its elements: three byte vectors
    // of length 4.
    uintptr_t lengths[] = {3, 4};
    Error error;
    VornArray *array = vorn_array_new_jagged_checked(outer, 2, lengths, error.get());
    ASSERT_NE(array, nullptr) << error.message();
    EXPECT_EQ(array->max_length, 3u);
    for (uintptr_t i = 0; i < 3; i++) {
        // The outer elements are references, 8 bytes apart. The call gives the address of the
        // slot, which is then loaded to reach the child.
        auto *child = *reinterpret_cast<VornArray **>(vorn_array_addr_with_size(array, 8, i));
        ASSERT_NE(child, nullptr);
        EXPECT_EQ(child->max_length, 4u);
    }
}

TEST_F(Objects, ObjectsAndClonesOfTheFixture)
{
    VornClass *plain = fixture_class("Plain");
    Error error;
    VornObject **obj = vorn_object_new_handle(plain, error.get());
    ASSERT_NE(*obj, nullptr) << error.message();
    EXPECT_EQ(vorn_object_get_class(*obj), plain);
    // A new object starts without any synchronisation data.
    EXPECT_EQ((*obj)->synchronisation, nullptr);
    VornObject **copy = vorn_object_clone_handle(obj, error.get());
    ASSERT_NE(*copy, nullptr);
    EXPECT_NE(*copy, *obj);
    // The clone is a separate object but shares the vtable, and with it the class.
    EXPECT_EQ((*copy)->vtable, (*obj)->vtable);
}

// The handle forms return their object in the newest slot of the calling thread's handle stack:
// a pinned object outside the nursery, a vector with its length; a refusal leaves the handle
// holding null with the error set.
TEST_F(Objects, HandleFormsOfPinnedObjectsAndVectors)
{
    VornHandleStack *stack = vorn_thread_handle_stack(nullptr);
    ASSERT_NE(stack, nullptr);
    // Looks the top up again on each call, because every new handle moves it.
    auto newest_slot = [stack] { return &stack->top->elems[stack->top->size - 1]; };
    VornClass *plain = fixture_class("Plain");
    {
        VornHandleFrame frame;
        Error error;
        VornObject **obj = vorn_object_new_pinned_handle(plain, error.get());
        EXPECT_EQ(obj, newest_slot());
        ASSERT_NE(*obj, nullptr) << error.message();
        EXPECT_EQ(error.code(), 0);
        EXPECT_EQ(vorn_object_get_class(*obj), plain);
        // The collector moves objects out of the nursery, so an object with a fixed address has to
        // be allocated elsewhere.
        EXPECT_FALSE(sgen_ptr_in_nursery(*obj));
    }
    // Length 0 gives a real, empty array. Null is the answer only for the refused length.
    struct Case {
        uintptr_t length;
        int code;
    } cases[] = {{0, 0}, {7, 0}, {0x80000000u, VORN_ERROR_GENERIC}};
    Error vt_error;
    VornVtable *vt = vorn_class_vtable_checked(vector_of(vorn_defaults.int32_class), vt_error.get());
    ASSERT_NE(vt, nullptr);
    for (const Case &c : cases) {
        SCOPED_TRACE(c.length);
        VornHandleFrame frame;
        Error error;
        VornArray **array = vorn_array_new_specific_handle(vt, c.length, error.get());
        // A refused allocation still takes a slot, so the handle is valid even when it holds null.
        EXPECT_EQ(reinterpret_cast<VornObject **>(array), newest_slot());
        EXPECT_EQ(error.code(), c.code);
        EXPECT_EQ(*array == nullptr, c.code != 0);
        if (*array) {
            EXPECT_EQ((*array)->object.vtable, vt);
            EXPECT_EQ((*array)->max_length, c.length);
        }
    }
}

TEST_F(Objects, BoxingValuesNullablesAndByRefLikes)
{
    Error error;
    int32_t value = 0x12345678;
    VornObject *box = vorn_value_box_checked(vorn_defaults.int32_class, &value, error.get());
    ASSERT_NE(box, nullptr) << error.message();
    EXPECT_EQ(*static_cast<int32_t *>(vorn_object_unbox_internal(box)), value);

    VornClass *spanlike = fixture_class("Spanlike");
    ASSERT_TRUE(spanlike->is_byreflike);
    // A by-ref-like value must not reach the heap, so boxing answers null with an error naming the
    // type.
    EXPECT_EQ(vorn_value_box_checked(spanlike, &value, error.get()), nullptr);
    EXPECT_EQ(error.message(), "Cannot box IsByRefLike type Vm.Spanlike");

    VornClass *nullable_gtd = corlib_class("System", "Nullable`1");
    ASSERT_NE(nullable_gtd, nullptr);
    VornType *arg = m_class_get_byval_arg(vorn_defaults.int32_class);
    VornGenericContext context{};
    context.class_inst = vorn_metadata_get_generic_inst(1, &arg);
    VornClass *nullable = vorn_class_inflate_generic_class_checked(nullable_gtd, &context, error.get());
    ASSERT_NE(nullable, nullptr) << error.message();
    // For a nullable, cast_class is the underlying type, and the boxes checked below are of that
    // class.
    ASSERT_EQ(nullable->cast_class, vorn_defaults.int32_class);
    // The storage has the size of the unboxed nullable and starts zeroed, which reads as having no
    // value.
    std::vector<uint8_t> storage((size_t)vorn_class_value_size(nullable, nullptr));
    // An empty nullable boxes to null without an error. Null alone therefore does not mean
    // failure, and the error record has to be consulted.
    EXPECT_EQ(vorn_value_box_checked(nullable, storage.data(), error.get()), nullptr);
    EXPECT_TRUE(error.ok());
    // Fills the storage from the boxed integer, so it now has a value, 0x12345678.
    vorn_nullable_init_unboxed(storage.data(), box, nullable);
    VornObject *reboxed = vorn_value_box_checked(nullable, storage.data(), error.get());
    ASSERT_NE(reboxed, nullptr);
    // The box is a plain Int32, not a boxed Nullable.
    EXPECT_EQ(vorn_object_get_class(reboxed), vorn_defaults.int32_class);
    EXPECT_EQ(*static_cast<int32_t *>(vorn_object_unbox_internal(reboxed)), value);
    // A null object sets the storage back to having no value, even though it held one before.
    vorn_nullable_init_unboxed(storage.data(), nullptr, nullable);
    EXPECT_EQ(vorn_nullable_box(storage.data(), nullable, error.get()), nullptr);
}

TEST_F(Objects, InstanceTestsOfClassesAndInterfaces)
{
    Error error;
    VornObject *small = vorn_object_new_checked(fixture_class("SmallImpl"), error.get());
    VornObject *plain = vorn_object_new_checked(fixture_class("Plain"), error.get());
    ASSERT_TRUE(small && plain);
    VornClass *ismall = fixture_class("ISmall");
    // A successful test returns the object itself, and a failed one returns null without throwing.
    EXPECT_EQ(vorn_object_isinst_checked(small, ismall, error.get()), small);
    EXPECT_EQ(vorn_object_isinst_checked(plain, ismall, error.get()), nullptr);
    EXPECT_EQ(vorn_object_isinst_checked(plain, vorn_defaults.object_class, error.get()), plain);
    EXPECT_EQ(vorn_object_isinst_checked(plain, fixture_class("SmallImpl"), error.get()), nullptr);
    // Null is an instance of nothing, so the answer is null here too.
    EXPECT_EQ(vorn_object_isinst_checked(nullptr, ismall, error.get()), nullptr);
    // This form needs no object, since the vtable alone tells which interfaces are implemented.
    EXPECT_TRUE(vorn_object_isinst_vtable_mbyref(small->vtable, ismall));
}

} // namespace
} // namespace vm_test

namespace vm_test {
namespace {

TEST_F(Objects, ValueCopiesIntoArraysAndListsIntoArrays)
{
    Error error;
    VornArray *pairs = vorn_array_new_checked(fixture_class("Pair"), 4, error.get());
    ASSERT_NE(pairs, nullptr);
    EXPECT_EQ(vorn_array_length(pairs), 4u);
    int32_t source[4] = {1, 2, 3, 4};
    // The position and count are in elements. A Pair is 8 bytes, so index 2 starts at byte 16,
    // which is data + 4, and two elements fill the remaining 16 bytes.
    vorn_value_copy_array_internal(pairs, 2, source, 2);
    auto *data = reinterpret_cast<int32_t *>(pairs->vector);
    // The two elements before the target index must keep the zeros they were allocated with.
    EXPECT_EQ(memcmp(data, "\0\0\0\0\0\0\0\0\0\0\0\0\0\0\0\0", 16), 0);
    EXPECT_EQ(memcmp(data + 4, source, 16), 0);

    // An empty list gives null rather than an array of length 0.
    EXPECT_EQ(vorn_glist_to_array(nullptr, vorn_defaults.int_class, error.get()), nullptr);
    GList *list = nullptr;
    // The list stores pointer-sized data, so the numbers themselves are kept as pointers and
    // nothing is allocated for them.
    for (uintptr_t v : {0x10u, 0x20u, 0x30u})
        list = vorneg_g_list_append(list, reinterpret_cast<void *>(v));
    VornArray *ips = vorn_glist_to_array(list, vorn_defaults.int_class, error.get());
    // The array has its own copy of the values, so the list can be freed before they are read.
    vorneg_g_list_free(list);
    ASSERT_NE(ips, nullptr);
    ASSERT_EQ(ips->max_length, 3u);
    EXPECT_EQ(reinterpret_cast<uintptr_t *>(ips->vector)[2], 0x30u);
}

// A value copy of a struct that was never given a vtable first gives its class the collector
// descriptor the write barrier reads; without it the references would be copied unseen.
TEST_F(Objects, ValueCopyOfAStructWithoutAVtableGivesItsClassADescriptor)
{
    VornClass *klass = fixture_class("RefsNeverBoxed");
    ASSERT_NE(klass, nullptr);
    // The test depends on this class being untouched. Boxing it or making its vtable anywhere
    // earlier in the process would set the descriptor and leave nothing to check.
    ASSERT_FALSE(klass->gc_descr_inited) << "the fixture class must not have been given a vtable";
    Error error;
    VornObject *held = vorn_object_new_checked(fixture_class("Plain"), error.get());
    ASSERT_NE(held, nullptr);
    // The struct is laid out as one reference followed by one plain word, so the copy has to carry
    // both kinds of data.
    uintptr_t source[2] = {reinterpret_cast<uintptr_t>(held), 7};
    uintptr_t dest[2] = {};
    vorn_value_copy_internal(dest, source, klass);
    EXPECT_TRUE(klass->gc_descr_inited);
    EXPECT_EQ(dest[0], source[0]);
    EXPECT_EQ(dest[1], 7u);
}

TEST_F(Objects, StringAllocationForCompiledCodeRefusesNegativeLengths)
{
    Error error;
    VornString **s = ves_icall_string_alloc_impl(3, error.get());
    ASSERT_NE(*s, nullptr);
    EXPECT_EQ((*s)->length, 3);
    // The refusal comes back as null inside a valid handle. The text gives -1 bytes whatever the
    // length was, the same as for oversized arrays.
    EXPECT_EQ(*ves_icall_string_alloc_impl(-5, error.get()), nullptr);
    EXPECT_EQ(error.message(), "Could not allocate -1 bytes");
}

} // namespace
} // namespace vm_test
